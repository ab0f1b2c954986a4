#pragma once

#include "platform/SharedBlock.h"
#include "registry/ChangeJournal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace norva {

// Hands out fragments of one named shared block, so that records linked by
// offsets mean the same in every process that attaches to the name. The
// header and the fragment table sit at the start of the block in a layout
// that every process of the product family shares.
//
// Attaching, allocating, freeing and detaching are serialised between
// processes and threads by the block's lock; callers that make a change of
// several steps hold the same lock around it (Guard), which a thread may take
// again while it holds it.
//
// Every change of the block is crash-consistent: the header, the table and
// the records are changed only inside a Change, through its StoreAt,
// Allocate and Free, which log what they do (registry/ChangeJournal.h). A
// change that leaves by an exception, or whose process dies, is undone whole.
class TShareMemManager {
public:
    // Runs with the lock held when this attach created the block, so that the
    // creator fills it before anyone else can see it. When it throws, the
    // attach is undone and the exception goes on.
    using FirstUserInit = std::function<void(TShareMemManager&)>;

    // With a lock owner, this block shares the owner's lock and change
    // journal instead of using its own, so that one change can span both.
    // Requires: the owner outlives this block, and every process attaches
    // this block with the same owner.
    TShareMemManager(const std::string& name, int32_t size, const FirstUserInit& init = {},
                     TShareMemManager* lockOwner = nullptr);
    TShareMemManager(const TShareMemManager&) = delete;
    TShareMemManager& operator=(const TShareMemManager&) = delete;
    ~TShareMemManager();

    class Guard {
    public:
        explicit Guard(TShareMemManager& manager);
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard();

    private:
        TShareMemManager& owner_;
    };

    // A change of the shared structures that other users see whole or not
    // at all. It holds the lock; a change begun while one is open joins it,
    // and the outermost one decides: it commits when it ends normally and
    // undoes every step when it ends by an exception.
    // Requires: within one change, nothing is allocated after something was
    // freed (freed bytes are kept until the commit, so that an undo finds
    // them whole); such an allocation raises std::logic_error.
    class Change {
    public:
        explicit Change(TShareMemManager& manager);
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;
        ~Change();

        // Writes a value at an offset from the start of the manager's block
        // as a step of the change. Requires: the offset lies in the block.
        template <typename T>
        void StoreAt(int32_t offset, T value)
        {
            manager_.Journal().Store(manager_.target_, manager_.journalTarget_, offset, value);
        }
        // Allocate, AllocateText and Free of the manager, as steps of this change.
        void* Allocate(int32_t n);
        void* AllocateText(std::string_view text);
        void Free(void*& address);

    private:
        Guard guard_;
        TShareMemManager& manager_;
        TShareMemManager& owner_;
    };

    // A zero-filled fragment of n bytes; raises the exhaustion error.
    void* Allocate(int32_t n);
    // The text with a terminating zero; an empty text allocates nothing.
    void* AllocateText(std::string_view text);
    // Frees the fragment that begins at the address and clears the reference;
    // any other address is left alone. The bytes are zeroed when the change
    // commits.
    void Free(void*& address);

    // The address of an offset from the block's start, or none when the offset
    // lies outside the block.
    void* ToAddress(int32_t offset) const;
    // -1 for none or for an address outside the block.
    int32_t ToOffset(const void* address) const;
    char* DataStart() const;

    // The block's start, the place that offsets count from.
    char* Base() const { return static_cast<char*>(block_.Address()); }

    std::string ManagerName() const;
    // The live users as counted when a user last attached or left; users
    // that died are not counted. On Windows the count is kept in the block
    // as the family's programs keep it: each attach adds one and each detach
    // takes one away, so a user that died stays counted until the block goes.
    int32_t UserCount() const;
    int32_t FragmentCount() const;
    int32_t Capacity() const;
    int32_t TotalSize() const;
    int32_t FreeBytes() const;
    int32_t DataAreaOffset() const;
    int32_t HighWaterMark() const;
    int32_t LargestFreeRun() const;

    // The generations of the registry's images, kept beside the block and
    // zero in a new block: each image taken gets the next one, and the
    // written one is the newest that the file received.
    // Requires for Next: the lock is held while the image is taken. For Set:
    // the file's lock is held.
    uint64_t NextImageGeneration();
    uint64_t WrittenImageGeneration() const;
    void SetWrittenImageGeneration(uint64_t generation);

private:
    struct Header;
    struct SideArea;
    struct ChangeState;
    struct Range {
        int32_t first;
        int32_t last;
    };

    Header& Head() const;
    PackedRange* Table() const;
    SideArea& Side() const;
    ChangeJournal Journal() const;
    // Requires: a change of this block is open.
    void* AllocateStep(int32_t n);
    void FreeStep(void*& address);
    void Initialise(const std::string& name, int32_t size);
    bool HeaderIsSound() const;
    void RollBackChange();
    void EndChange(bool failed);
    [[noreturn]] void RaiseExhausted(int32_t n) const;

    platform::SharedBlock block_;
    // The block whose lock and journal this one uses: itself or its owner.
    TShareMemManager* lockOwner_;
    // Kept by an owner: the satellite that shares its lock, when attached.
    TShareMemManager* satellite_ = nullptr;
    // This block's name in the journal: 0 an owner, 1 a satellite.
    uint8_t journalTarget_;
    // This block as the journal sees it, and the journal's place; they stay
    // while the block is attached.
    ChangeJournal::Target target_;
    ChangeJournal::Area* journalArea_ = nullptr;
    std::unique_ptr<ChangeState> change_;
};

} // namespace norva
