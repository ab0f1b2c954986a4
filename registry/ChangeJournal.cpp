#include "registry/ChangeJournal.h"

#include <atomic>
#include <cstring>
#include <stdexcept>

namespace norva {

namespace {

PackedRange Get(const PackedRange* table, int32_t index)
{
    return std::atomic_ref<const PackedRange>(table[index]).load(std::memory_order_relaxed);
}

// One entry in one store, so that no moment shows half of it.
void Put(PackedRange* table, int32_t index, PackedRange range)
{
    std::atomic_ref<PackedRange>(table[index]).store(range, std::memory_order_relaxed);
    StoreFence();
}

void SetUsed(ChangeJournal::Area* area, uint32_t used)
{
    StoreFence();
    std::atomic_ref<uint32_t>(area->used).store(used, std::memory_order_relaxed);
    StoreFence();
}

// Where a table step that stopped half way left its entry twice: the first
// index in [from, to) whose entry equals the next one, or -1.
int32_t TwinAt(const PackedRange* table, int32_t from, int32_t to)
{
    for (int32_t j = from; j < to; ++j)
        if (Get(table, j) == Get(table, j + 1))
            return j;
    return -1;
}

void MoveDown(PackedRange* table, int32_t from, int32_t to)
{
    for (int32_t j = from; j < to; ++j)
        Put(table, j, Get(table, j + 1));
}

} // namespace

bool ChangeJournal::InProgress() const
{
    return area_ != nullptr && std::atomic_ref<uint32_t>(area_->used).load(std::memory_order_relaxed) != 0;
}

void ChangeJournal::Append(const Entry& entry)
{
    if (area_ == nullptr)
        return;
    const uint32_t used = area_->used;
    // A change that does not fit is a fault of the code that makes it; it is
    // refused before it touches anything, and the caller's change rolls back.
    if (used >= kCapacity)
        throw std::logic_error("change journal full");
    area_->entries[used] = entry;
    SetUsed(area_, used + 1);
}

ChangeJournal::Counters ChangeJournal::Read(const Target& block)
{
    return {*block.count, *block.freeBytes, *block.highWater};
}

void ChangeJournal::Write(const Target& block, const Counters& counters)
{
    *block.count = counters.count;
    *block.freeBytes = counters.freeBytes;
    *block.highWater = counters.highWater;
    StoreFence();
}

void ChangeJournal::Insert(const Target& block, uint8_t target, int32_t index, PackedRange range, const Counters& after)
{
    const Counters before = Read(block);
    if (area_ != nullptr)
        Append({kInsert, target, 0, index, range, before});
    for (int32_t j = before.count; j > index; --j)
        Put(block.table, j, Get(block.table, j - 1));
    Put(block.table, index, range);
    Write(block, after);
}

void ChangeJournal::Remove(const Target& block, uint8_t target, int32_t index, const Counters& after)
{
    const Counters before = Read(block);
    if (area_ != nullptr)
        Append({kRemove, target, 0, index, Get(block.table, index), before});
    MoveDown(block.table, index, before.count - 1);
    Write(block, after);
}

void ChangeJournal::Commit()
{
    if (area_ != nullptr)
        SetUsed(area_, 0);
}

void ChangeJournal::RollBack(const Targets& targets)
{
    for (uint32_t used = area_ != nullptr ? area_->used : 0; used > 0; --used) {
        const Entry& entry = area_->entries[used - 1];
        if (entry.target < targets.size() && targets[entry.target].base != nullptr)
            Undo(entry, targets[entry.target]);
        SetUsed(area_, used - 1);
    }
}

void ChangeJournal::Undo(const Entry& entry, const Target& block)
{
    PackedRange* table = block.table;
    const int32_t index = entry.place;
    const int32_t count = entry.before.count;
    switch (entry.what) {
    case kStore:
        std::memcpy(block.base + entry.place, &entry.bytes, entry.size);
        StoreFence();
        break;
    case kInsert: {
        // Whole, the new entry sits at index; half made, the entry where the
        // move up stopped stands twice; not begun, nothing stands twice
        // below count (a stale entry at count may equal the last one, and
        // moving down from count does nothing).
        if (Get(table, index) == entry.bytes) {
            MoveDown(table, index, count);
        } else if (const int32_t twin = TwinAt(table, index, count); twin >= 0) {
            MoveDown(table, twin + 1, count);
        }
        Write(block, entry.before);
        break;
    }
    case kRemove: {
        // Not begun, the removed entry is still at index; otherwise the entry
        // where the move down stopped stands twice, and the entries below it
        // go back up one by one.
        if (Get(table, index) != entry.bytes) {
            const int32_t twin = TwinAt(table, index, count - 1);
            for (int32_t j = twin; j > index; --j)
                Put(table, j, Get(table, j - 1));
            Put(table, index, entry.bytes);
        }
        Write(block, entry.before);
        break;
    }
    default:
        break;
    }
}

} // namespace norva
