#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace norva {

// A fragment table entry as it lies in a block: the first byte in the low
// half and the last byte in the high half, which is the little-endian pair
// {first, last} that every process of the product family reads.
using PackedRange = uint64_t;
static_assert(std::endian::native == std::endian::little);

constexpr PackedRange PackRange(int32_t first, int32_t last)
{
    return static_cast<uint32_t>(first) | static_cast<uint64_t>(static_cast<uint32_t>(last)) << 32;
}
constexpr int32_t FirstOf(PackedRange range) { return static_cast<int32_t>(static_cast<uint32_t>(range)); }
constexpr int32_t LastOf(PackedRange range) { return static_cast<int32_t>(static_cast<uint32_t>(range >> 32)); }

// Keeps the compiler from moving stores across this point: a killed process
// has made exactly the stores that come before the instruction it stopped at.
inline void StoreFence() { std::atomic_signal_fence(std::memory_order_seq_cst); }

// The undo record of the one change of shared blocks that is in progress. A
// process that dies holding a block's lock leaves its change half made; the
// next holder of the lock undoes it from this record before it goes on, so
// that every change is seen whole or not at all.
//
// The record lives beside the block (in the side area of its lock), not in
// the block, whose layout is fixed. It is a list of steps, each logged before
// it is carried out:
//   - a store of up to eight bytes at an offset of a block, with the bytes it
//     replaces;
//   - an insertion into a fragment table at an index, with the entry and the
//     table's counters before it (length, free bytes, high-water mark);
//   - a removal from a fragment table at an index, with the same.
// A step's entry is written first and counted second; only then is the block
// touched. A crash before the count leaves the step out of the record and
// the block untouched; after it, undoing the step is harmless whether the
// step was carried out or not.
//
// Undoing runs newest first and uncounts each step once it is undone, so
// that a holder that dies while undoing leaves a record that the next one
// can undo again. A store is undone by putting its old bytes back. A table
// step moves entries one at a time with single eight-byte stores, in an
// order that keeps every earlier entry present at all moments: half done,
// it leaves one entry twice side by side. The table is sorted without
// duplicates, so that pair shows how far the step got, and the undo moves the
// entries back from there.
//
// Stores between the counted steps are kept in program order by compiler
// fences: a killed process stops between two instructions, and whatever it
// stored before is what the next holder sees.
//
// The journal may name two blocks: the one whose lock guards it and one
// satellite that shares that lock (the registry's notify block, whose lists
// hang off the data block's nodes, so that one change can span both).
//
// Requires: the lock that guards the journal is held around every call.
class ChangeJournal {
public:
    // What a table step changes besides the table's entries.
    struct Counters {
        int32_t count;
        int32_t freeBytes;
        int32_t highWater;
    };
    // A block as this process sees it: its start, its table and the header
    // fields that keep the table's counters.
    struct Target {
        char* base = nullptr;
        PackedRange* table = nullptr;
        int32_t* count = nullptr;
        int32_t* freeBytes = nullptr;
        int32_t* highWater = nullptr;
    };
    using Targets = std::array<Target, 2>;

    // The kinds of step.
    enum Step : uint8_t { kStore = 1, kInsert = 2, kRemove = 3 };
    struct Entry {
        uint8_t what;
        uint8_t target;
        uint16_t size;
        int32_t place;
        uint64_t bytes;
        Counters before;
    };
    static constexpr uint32_t kCapacity = 88;
    // The shared layout; all zero means no change in progress.
    struct Area {
        uint32_t used;
        uint32_t unused;
        Entry entries[kCapacity];
    };

    // Without an area, steps are carried out but not logged: for a block that
    // nobody else can see yet, which a crash discards whole.
    explicit ChangeJournal(Area* area) : area_(area) {}

    bool InProgress() const;
    // Writes the value at the offset of the target block.
    template <typename T>
    void Store(const Target& block, uint8_t target, int32_t offset, T value)
    {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof(uint64_t));
        if (area_ != nullptr) {
            Entry entry {kStore, target, sizeof(T), offset, 0, {}};
            std::memcpy(&entry.bytes, block.base + offset, sizeof(T));
            Append(entry);
        }
        std::memcpy(block.base + offset, &value, sizeof(T));
        StoreFence();
    }
    // Moves the entries from index on up by one, puts the range at index and
    // sets the counters.
    void Insert(const Target& block, uint8_t target, int32_t index, PackedRange range, const Counters& after);
    // Moves the entries after index down by one over it and sets the counters.
    void Remove(const Target& block, uint8_t target, int32_t index, const Counters& after);
    // The change is whole: the record is cleared in one store.
    void Commit();
    // Puts back what the logged steps changed, newest first. A step that
    // names a target this process does not see is passed over.
    void RollBack(const Targets& targets);

private:
    void Append(const Entry& entry);
    void Undo(const Entry& entry, const Target& block);
    static Counters Read(const Target& block);
    static void Write(const Target& block, const Counters& counters);

    Area* area_;
};

} // namespace norva
