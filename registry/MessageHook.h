#pragma once

#include "platform/MessageEndpoint.h"

#include <functional>

namespace norva {

// The process's chain of message hooks: each hook sees a message first and
// either handles it (true) or hands it on to the hook it replaced. The event
// loop feeds the messages that reach this process's endpoint to
// DispatchMessageHook, on its user-interface thread.
using MessageHook = std::function<bool(const platform::EndpointMessage&)>;

// Installs the hook in front and answers the one it replaced.
MessageHook InstallMessageHook(MessageHook hook);
// Puts back the hook that InstallMessageHook answered.
void RestoreMessageHook(MessageHook previous);
// False when no hook handled the message.
bool DispatchMessageHook(const platform::EndpointMessage& message);

// This process's endpoint, the "window" that registrations name; opened on
// first use, so a process that only posts never has one.
platform::MessageEndpoint& ApplicationEndpoint();

} // namespace norva
