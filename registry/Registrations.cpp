/*
 * Keeps a doubly linked list of window records for each node, with the head in the node and the
 * records in the notify block. Links are offsets, since processes may map the block at different
 * addresses. Each link is followed through one bounds check, whose null answer also ends a list.
 */
#include "registry/Registrations.h"

#include "platform/MessageEndpoint.h"

#include <cstddef>
#include <vector>

namespace norva {

#pragma pack(push, 1)
struct Registrations::Record {
    int32_t next;
    int32_t previous;
    uint32_t window;
};
#pragma pack(pop)

namespace {
constexpr size_t kRecordSize = 12;
}

Registrations::Record* Registrations::At(int32_t offset) const
{
    static_assert(sizeof(Record) == kRecordSize);
    // The sum is made in 64 bits so that a large offset cannot wrap. With a total size of 4096,
    // offset 4084 passes (4084 + 12 = 4096) and 4085 gives null.
    if (offset < block_.DataAreaOffset() || static_cast<int64_t>(offset) + sizeof(Record) > static_cast<size_t>(block_.TotalSize()))
        return nullptr;
    return static_cast<Record*>(block_.ToAddress(offset));
}

void Registrations::Add(int32_t node, uint32_t window)
{
    TRegistryNode* record = tree_.Node(node);
    if (record == nullptr)
        return;
    TShareMemManager::Change change(block_);
    auto* added = static_cast<Record*>(change.Allocate(sizeof(Record)));
    // With the old head at 500 and the new record at 700, 700 points on to 500, 500 gets 700 as
    // its previous, and the node's head becomes 700.
    const int32_t offset = block_.ToOffset(added);
    *added = Record {record->notifyHead, -1, window};
    if (At(record->notifyHead) != nullptr)
        change.StoreAt(record->notifyHead + static_cast<int32_t>(offsetof(Record, previous)), offset);
    tree_.SetNotifyHead(node, offset);
}

void Registrations::Unlink(int32_t node, int32_t at)
{
    TShareMemManager::Change change(block_);
    const Record* entry = At(at);
    // The first record has -1 as its previous, so this store is skipped for it and the node's head
    // moves instead.
    if (At(entry->previous) != nullptr)
        change.StoreAt(entry->previous + static_cast<int32_t>(offsetof(Record, next)), entry->next);
    if (At(entry->next) != nullptr)
        change.StoreAt(entry->next + static_cast<int32_t>(offsetof(Record, previous)), entry->previous);
    if (tree_.Node(node)->notifyHead == at)
        tree_.SetNotifyHead(node, entry->next);
    void* address = block_.ToAddress(at);
    change.Free(address);
}

void Registrations::RemoveIf(int32_t node, const std::function<bool(uint32_t window)>& doomed)
{
    const TRegistryNode* record = tree_.Node(node);
    if (record == nullptr)
        return;
    TShareMemManager::Guard guard(block_);
    // The step limit ends the walk even if damaged links form a ring.
    int32_t steps = block_.FragmentCount();
    for (int32_t at = record->notifyHead; At(at) != nullptr && steps-- > 0;) {
        // Read before Unlink frees the record that holds it.
        const int32_t next = At(at)->next;
        if (doomed(At(at)->window))
            Unlink(node, at);
        at = next;
    }
}

void Registrations::Remove(int32_t node, uint32_t window)
{
    RemoveIf(node, [window](uint32_t registered) { return registered == window; });
}

void Registrations::RemoveAll(int32_t node)
{
    RemoveIf(node, [](uint32_t) { return true; });
}

void Registrations::PostChange(int32_t node)
{
    const TRegistryNode* record = tree_.Node(node);
    // Most nodes have no registrations; their changes cost no lock of the notify block.
    if (record == nullptr || record->notifyHead < 0)
        return;
    // Windows are collected under the guard and posted to after its scope ends. A window
    // registered twice gets two messages, since Add does not look for duplicates.
    std::vector<uint32_t> windows;
    {
        TShareMemManager::Guard guard(block_);
        int32_t steps = block_.FragmentCount();
        for (int32_t at = record->notifyHead; At(at) != nullptr && steps-- > 0; at = At(at)->next)
            windows.push_back(At(at)->window);
    }
    for (const uint32_t window : windows)
        platform::PostEndpointMessage(window, {kRegistryChangedMessage, 0, node});
}

} // namespace norva
