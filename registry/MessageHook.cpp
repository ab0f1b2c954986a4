#include "registry/MessageHook.h"

#include <mutex>
#include <utility>

namespace norva {

namespace {

std::mutex& HookMutex()
{
    static std::mutex mutex;
    return mutex;
}

MessageHook& CurrentHook()
{
    static MessageHook hook;
    return hook;
}

} // namespace

MessageHook InstallMessageHook(MessageHook hook)
{
    std::lock_guard lock(HookMutex());
    return std::exchange(CurrentHook(), std::move(hook));
}

void RestoreMessageHook(MessageHook previous)
{
    std::lock_guard lock(HookMutex());
    CurrentHook() = std::move(previous);
}

bool DispatchMessageHook(const platform::EndpointMessage& message)
{
    MessageHook hook;
    {
        std::lock_guard lock(HookMutex());
        hook = CurrentHook();
    }
    return hook && hook(message);
}

platform::MessageEndpoint& ApplicationEndpoint()
{
    static platform::MessageEndpoint endpoint;
    return endpoint;
}

} // namespace norva
