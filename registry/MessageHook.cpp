#include "registry/MessageHook.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace norva {

namespace {

struct InstalledHook {
    MessageHookId id;
    std::shared_ptr<const MessageHook> hook;
};

// The hooks, oldest first, and the id the next one gets.
struct HookList {
    std::mutex mutex;
    std::vector<InstalledHook> hooks;
    MessageHookId nextId = 1;

    bool Holds(MessageHookId id)
    {
        std::lock_guard lock(mutex);
        return std::any_of(hooks.begin(), hooks.end(), [id](const InstalledHook& held) { return held.id == id; });
    }
};

HookList& Hooks()
{
    static HookList list;
    return list;
}

} // namespace

MessageHookId InstallMessageHook(MessageHook hook)
{
    HookList& list = Hooks();
    std::lock_guard lock(list.mutex);
    const MessageHookId id = list.nextId++;
    list.hooks.push_back({id, std::make_shared<const MessageHook>(std::move(hook))});
    return id;
}

void RemoveMessageHook(MessageHookId id)
{
    HookList& list = Hooks();
    std::lock_guard lock(list.mutex);
    std::erase_if(list.hooks, [id](const InstalledHook& held) { return held.id == id; });
}

bool DispatchMessageHook(const platform::EndpointMessage& message)
{
    HookList& list = Hooks();
    std::vector<InstalledHook> snapshot;
    {
        std::lock_guard lock(list.mutex);
        snapshot = list.hooks;
    }
    // A hook may install or remove hooks (a registry made or freed in a
    // handler), so the list is not held while one runs.
    for (auto hook = snapshot.rbegin(); hook != snapshot.rend(); ++hook)
        if (list.Holds(hook->id) && *hook->hook && (*hook->hook)(message))
            return true;
    return false;
}

platform::MessageEndpoint& ApplicationEndpoint()
{
    static platform::MessageEndpoint endpoint;
    return endpoint;
}

} // namespace norva
