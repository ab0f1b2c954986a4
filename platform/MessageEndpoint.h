#pragma once

#include "platform/NativeHandle.h"

#include <cstdint>
#include <optional>
#include <string>

namespace norva::platform {

// A window message as it travels between processes.
struct EndpointMessage {
    uint32_t message = 0;
    uint32_t wParam = 0;
    int32_t lParam = 0;
};

// The place where one process receives messages that other processes post to
// it: a Unix datagram socket on POSIX, a message-only window on Windows,
// whose handle is what the family's programs post to. Its 32-bit id is what
// others store to reach it. A process has at most one endpoint at a time.
// Threads: on Windows the endpoint receives only on the thread that made it,
// which must also destroy it; any thread may post.
class MessageEndpoint {
public:
    MessageEndpoint();
    MessageEndpoint(const MessageEndpoint&) = delete;
    MessageEndpoint& operator=(const MessageEndpoint&) = delete;
    ~MessageEndpoint();

    bool IsOpen() const { return handle_ != kNoHandle; }
    uint32_t Id() const { return id_; }
    // For an event loop that watches the endpoint for readability (on
    // Windows the window, whose messages the thread's loop gets anyway).
    NativeHandle Handle() const { return handle_; }
    // Waits up to timeoutMs (0: only what is already there) for one message.
    std::optional<EndpointMessage> Receive(int timeoutMs);

private:
    NativeHandle handle_ = kNoHandle;
    uint32_t id_ = 0;
    std::string path_;
};

// Posts without waiting; false when the endpoint is gone or full.
bool PostEndpointMessage(uint32_t id, const EndpointMessage& message);

} // namespace norva::platform
