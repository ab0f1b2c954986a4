#pragma once

#include "platform/MessageEndpoint.h"

#include <cstdint>
#include <functional>

namespace norva {

// The process's message hooks: a message goes to the newest hook first, and
// on to the next older one until a hook handles it (true). The event loop
// feeds the messages that reach this process's endpoint to
// DispatchMessageHook, on its user-interface thread.
using MessageHook = std::function<bool(const platform::EndpointMessage&)>;
using MessageHookId = uint64_t;

// Installs the hook in front of the others.
MessageHookId InstallMessageHook(MessageHook hook);
// Removes exactly that hook, wherever it stands; the others stay in their
// order. An id that is not installed is ignored.
void RemoveMessageHook(MessageHookId id);
// False when no hook handled the message. A hook removed while a message is
// on its way is not called for it any more.
bool DispatchMessageHook(const platform::EndpointMessage& message);

// This process's endpoint, the "window" that registrations name; opened on
// first use, so a process that only posts never has one.
platform::MessageEndpoint& ApplicationEndpoint();

} // namespace norva
