#include "platform/MessageEndpoint.h"

namespace norva::platform {

// No endpoint is made on Windows yet: it never opens, and posting fails, so
// registrations are not made and no change is announced.
MessageEndpoint::MessageEndpoint() = default;

MessageEndpoint::~MessageEndpoint() = default;

std::optional<EndpointMessage> MessageEndpoint::Receive(int /*timeoutMs*/)
{
    return std::nullopt;
}

bool PostEndpointMessage(uint32_t /*id*/, const EndpointMessage& /*message*/)
{
    return false;
}

} // namespace norva::platform
