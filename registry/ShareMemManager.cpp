/*
 * Manages fragments in a named shared block: a fixed header first, a table of byte ranges sorted
 * by position next, the data area last. The constructor creates or joins the block; after that,
 * allocation and freeing go through a Change, which holds the lock and sends table updates to the
 * journal. When the outermost Change ends, EndChange commits or rolls back. A satellite block has
 * its own header and table but borrows its owner's lock, journal and change state, so one change
 * can cover both. Table ranges count from the data area, while ToAddress and ToOffset count from
 * the block's start.
 */
#include "registry/ShareMemManager.h"

#include "config/Cp1251.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <utility>
#include <vector>

namespace norva {

// highWaterMark is the position in the data area up to which fragments may reach, -1 in a fresh
// block; dataOffset counts from the block's start. The ten name bytes and the two of layoutMark
// leave no padding before the 32-bit fields, which the asserts in Head() hold fixed.
struct TShareMemManager::Header {
    char name[10];
    int16_t layoutMark;
    int32_t highWaterMark;
    int32_t totalSize;
    int32_t freeBytes;
    int32_t dataOffset;
    int32_t userCount;
    int32_t capacity;
    int32_t fragmentCount;
};

namespace {

constexpr int16_t kHighWaterLayout = 1800;

constexpr const char* kCannotOpenSharedMemory = "Не удалось открыть общую память %s";
constexpr const char* kCannotMapSharedMemory = "Не удалось открыть отображение общей памяти. Ошибка %d";
constexpr const char* kExhausted =
    "Исчерпаны ресурсы менеджера общей памяти: \n\nИмя менеджера: «%s»\n\n"
    "Фрагменты (расп./предел): %d/%d\nРазмеры (всего/свободно): %d/%d\n"
    "Максимальный непрерывный фрамгмент: %d\nЗатребован фрагмент: %d";

std::string MappingName(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

// The smallest block whose fragment table has room for one entry.
constexpr int32_t kMinimumSize = 4 * (40 + 8);

} // namespace

// The side area beside the block, outside its shared layout.
struct TShareMemManager::SideArea {
    ChangeJournal::Area journal;
    uint64_t imagesTaken;
    uint64_t imageWritten;
};

// What this process knows of the change it has open; kept by the lock's owner.
struct TShareMemManager::ChangeState {
    int depth = 0;
    int uncaughtAtStart = 0;
    bool freed = false;
    // The creator fills a block that nobody else sees yet and that a crash
    // discards whole: its changes need no undo record.
    bool unseen = false;
    // Freed fragments keep their bytes until the change commits.
    std::vector<std::pair<TShareMemManager*, Range>> zeroLater;
};

TShareMemManager::TShareMemManager(const std::string& name, int32_t size, const FirstUserInit& init,
                                   TShareMemManager* lockOwner)
    : block_(MappingName(name)), lockOwner_(lockOwner != nullptr ? lockOwner : this),
      journalTarget_(lockOwner != nullptr ? 1 : 0)
{
    const std::string mapping = MappingName(name);
    if (size < kMinimumSize)
        throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
    if (lockOwner_ == this) {
        change_ = std::make_unique<ChangeState>();
        block_.SetRepair([this] { RollBackChange(); });
    }
    const auto attached = [&](platform::SharedBlock::Attach how, int liveUsers) {
        Header& head = Head();
        // init may open a Change, whose journal steps work through these pointers, so they are set
        // before it runs.
        target_ = {Base(), Table(), &head.fragmentCount, &head.freeBytes, &head.highWaterMark};
        journalArea_ = &Side().journal;
        if (how == platform::SharedBlock::Attach::Created) {
            Initialise(mapping, size);
            Head().userCount = liveUsers;
            if (init) {
                ChangeState* state = lockOwner_->change_.get();
                // A new satellite does not make the owner's block unseen: others may already be
                // using that one, so its changes must still be logged.
                state->unseen = lockOwner_ == this;
                const struct Seen {
                    ChangeState* state;
                    ~Seen() { state->unseen = false; }
                } seen {state};
                init(*this);
            }
            return;
        }
        // Another process wrote this header; trust no size that does not fit the mapping.
        if (!HeaderIsSound())
            throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
        Head().userCount = liveUsers != platform::SharedBlock::kUncounted ? liveUsers : Head().userCount + 1;
    };
    switch (block_.AttachBlock(static_cast<size_t>(size), attached)) {
    case platform::SharedBlock::Attach::OpenFailed:
        throw Exception(Format(kCannotOpenSharedMemory, mapping.c_str()));
    case platform::SharedBlock::Attach::MapFailed:
        throw Exception(Format(kCannotMapSharedMemory, block_.LastError()));
    case platform::SharedBlock::Attach::Created:
    case platform::SharedBlock::Attach::Joined:
        break;
    }
    if (lockOwner_ != this) {
        Guard guard(*lockOwner_);
        lockOwner_->satellite_ = this;
    }
}

TShareMemManager::~TShareMemManager()
{
    // Cleared before the mapping goes, or a later rollback of the owner would reach into a
    // detached block.
    if (lockOwner_ != this && lockOwner_->block_.Lock()) {
        lockOwner_->satellite_ = nullptr;
        lockOwner_->block_.Unlock();
    }
    block_.Detach([this](int liveUsers) {
        Head().userCount =
            liveUsers != platform::SharedBlock::kUncounted ? liveUsers : std::max(Head().userCount - 1, 0);
    });
}

TShareMemManager::Guard::Guard(TShareMemManager& manager) : owner_(*manager.lockOwner_)
{
    if (!owner_.block_.Lock())
        throw Exception(Format(kCannotOpenSharedMemory, manager.ManagerName().c_str()));
}

TShareMemManager::Guard::~Guard() { owner_.block_.Unlock(); }

// guard_ is the first member: it takes the lock before the change state is touched and, destroyed
// last, releases it only after EndChange has run.
TShareMemManager::Change::Change(TShareMemManager& manager)
    : guard_(manager), manager_(manager), owner_(*manager.lockOwner_)
{
    ChangeState& state = *owner_.change_;
    if (state.depth++ == 0)
        state.uncaughtAtStart = std::uncaught_exceptions();
}

TShareMemManager::Change::~Change()
{
    ChangeState& state = *owner_.change_;
    // Compares with the count at the start, so a change opened while an exception is already in
    // flight still commits when it ends normally. With 1 uncaught at the start, 1 at the end
    // commits and 2 rolls back. An inner change whose exception is caught before the outermost one
    // ends undoes nothing.
    if (--state.depth == 0)
        owner_.EndChange(std::uncaught_exceptions() > state.uncaughtAtStart);
}

void TShareMemManager::EndChange(bool failed)
{
    ChangeState& state = *change_;
    if (failed) {
        RollBackChange();
    } else {
        // Commit comes first: zeroing earlier would leave an undo to restore fragments whose bytes
        // are gone. A crash between the two steps only leaves old bytes in free space, and
        // AllocateStep clears a fragment when it hands it out.
        Journal().Commit();
        for (const auto& [block, range] : state.zeroLater)
            std::memset(block->DataStart() + range.first, 0, static_cast<size_t>(range.last - range.first + 1));
    }
    state.zeroLater.clear();
    state.freed = false;
}

void TShareMemManager::RollBackChange()
{
    // The order of the two targets must match journalTarget_, owner first and satellite second;
    // without a satellite the second one is empty.
    Journal().RollBack({target_, satellite_ != nullptr ? satellite_->target_ : ChangeJournal::Target {}});
}

TShareMemManager::Header& TShareMemManager::Head() const
{
    // Every process of the family reads this layout.
    static_assert(offsetof(Header, layoutMark) == 10);
    static_assert(offsetof(Header, highWaterMark) == 12);
    static_assert(offsetof(Header, fragmentCount) == 36);
    static_assert(sizeof(Header) == 40);
    return *static_cast<Header*>(block_.Address());
}

PackedRange* TShareMemManager::Table() const { return reinterpret_cast<PackedRange*>(Base() + sizeof(Header)); }

TShareMemManager::SideArea& TShareMemManager::Side() const
{
    static_assert(sizeof(SideArea) <= platform::SharedBlock::kSideAreaSize);
    return *static_cast<SideArea*>(block_.SideArea());
}

ChangeJournal TShareMemManager::Journal() const
{
    return ChangeJournal(lockOwner_->change_->unseen ? nullptr : lockOwner_->journalArea_);
}

// A block that was just created is all zeros already; touching the whole of
// it would only cost time and memory.
void TShareMemManager::Initialise(const std::string& name, int32_t size)
{
    Header& head = Head();
    const std::string shortName = Utf8ToCp1251(name).substr(0, 9);
    std::memcpy(head.name, shortName.data(), shortName.size());
    head.layoutMark = kHighWaterLayout;
    head.highWaterMark = -1;
    head.totalSize = size;
    // A quarter of the block goes to header and table. For 1024 bytes the data starts at 256, 768
    // bytes are free and the table holds (256 - 40) / 8 = 27 ranges.
    head.dataOffset = size / 4;
    head.freeBytes = size - head.dataOffset;
    head.userCount = 0;
    head.capacity = (size / 4 - 40) / 8;
    head.fragmentCount = 0;
}

// The table must end before the data area begins, so capacity and dataOffset have to equal what
// Initialise derives from the size, and the stored size has to be that of the mapping.
bool TShareMemManager::HeaderIsSound() const
{
    const Header& head = Head();
    const auto size = static_cast<int64_t>(block_.Size());
    return block_.Size() >= static_cast<size_t>(kMinimumSize) && head.totalSize == size
        && head.dataOffset == head.totalSize / 4 && head.capacity == (head.totalSize / 4 - 40) / 8
        && head.fragmentCount >= 0 && head.fragmentCount <= head.capacity;
}

void* TShareMemManager::Allocate(int32_t n)
{
    Change change(*this);
    return change.Allocate(n);
}

void* TShareMemManager::AllocateText(std::string_view text)
{
    if (text.empty())
        return nullptr;
    Change change(*this);
    return change.AllocateText(text);
}

void TShareMemManager::Free(void*& address)
{
    if (address == nullptr)
        return;
    Change change(*this);
    change.Free(address);
}

void* TShareMemManager::Change::Allocate(int32_t n) { return manager_.AllocateStep(n); }

void* TShareMemManager::Change::AllocateText(std::string_view text)
{
    if (text.empty())
        return nullptr;
    if (text.size() >= static_cast<size_t>(INT32_MAX))
        manager_.RaiseExhausted(INT32_MAX);
    // Bytes of a fragment that nothing links to yet need no undo.
    void* address = manager_.AllocateStep(static_cast<int32_t>(text.size() + 1));
    std::memcpy(address, text.data(), text.size());
    return address;
}

void TShareMemManager::Change::Free(void*& address)
{
    if (address != nullptr)
        manager_.FreeStep(address);
}

// First tries the space above the high-water mark, which needs no search, then takes the first gap
// that is large enough. A request that does not fit is refused before the journal is touched, so
// it leaves the table as it was.
void* TShareMemManager::AllocateStep(int32_t n)
{
    if (lockOwner_->change_->freed)
        throw std::logic_error("allocation after a free in one change");
    Header& head = Head();
    const PackedRange* table = Table();
    const int32_t count = head.fragmentCount;
    const int32_t dataSize = head.totalSize - head.dataOffset;
    if (n <= 0 || count >= head.capacity)
        RaiseExhausted(n);

    Range place {};
    int32_t index = count;
    // Positions are inclusive and the last valid one is dataSize - 1. With the mark at 36, a
    // request for 5 bytes takes 37 to 41 and is appended to the table.
    if (head.layoutMark == kHighWaterLayout && static_cast<int64_t>(head.highWaterMark) + n < dataSize) {
        place = {head.highWaterMark + 1, head.highWaterMark + n};
    } else {
        int64_t first = 0;
        index = 0;
        for (; index < count; ++index) {
            // first is the start of the gap before this entry. With ranges 0-36 and 50-59 and n =
            // 13, entry 0 leaves no room and entry 1 begins beyond 37 + 13 - 1 = 49, so the result
            // is 37-49 at index 1 and the table stays sorted.
            if (FirstOf(table[index]) > first + n - 1)
                break;
            first = static_cast<int64_t>(LastOf(table[index])) + 1;
        }
        if (first + n - 1 >= dataSize)
            RaiseExhausted(n);
        place = {static_cast<int32_t>(first), static_cast<int32_t>(first + n - 1)};
    }

    const bool markRises = head.layoutMark == kHighWaterLayout && head.highWaterMark < place.last;
    Journal().Insert(target_, journalTarget_, index, PackRange(place.first, place.last),
                     {count + 1, head.freeBytes - n, markRises ? place.last : head.highWaterMark});
    // Free bytes belong to nobody: a change that is undone need not put them back.
    char* address = DataStart() + place.first;
    std::memset(address, 0, static_cast<size_t>(n));
    return address;
}

void TShareMemManager::FreeStep(void*& address)
{
    Header& head = Head();
    const PackedRange* table = Table();
    const int32_t count = head.fragmentCount;
    const int64_t offset = static_cast<char*>(address) - DataStart();
    int32_t index = 0;
    while (index < count && FirstOf(table[index]) < offset)
        ++index;
    if (index >= count || FirstOf(table[index]) != offset)
        return;
    const Range gone {FirstOf(table[index]), LastOf(table[index])};
    ChangeState& state = *lockOwner_->change_;
    state.zeroLater.push_back({this, gone});
    state.freed = true;
    // Freeing the topmost fragment lowers the mark to just below it, not to the end of the next
    // one: with 0-36 and 50-59, freeing the second gives 49. The mark may thus lie above the last
    // used byte, and the first-fit search can still use the gap.
    const bool markFalls = head.layoutMark == kHighWaterLayout && gone.last == head.highWaterMark;
    Journal().Remove(target_, journalTarget_, index,
                     {count - 1, head.freeBytes + gone.last - gone.first + 1, markFalls ? gone.first - 1 : head.highWaterMark});
    address = nullptr;
}

void* TShareMemManager::ToAddress(int32_t offset) const
{
    if (offset < 0 || static_cast<size_t>(offset) >= block_.Size())
        return nullptr;
    return Base() + offset;
}

int32_t TShareMemManager::ToOffset(const void* address) const
{
    const char* at = static_cast<const char*>(address);
    if (at == nullptr || at < Base() || at >= Base() + block_.Size())
        return -1;
    return static_cast<int32_t>(at - Base());
}

char* TShareMemManager::DataStart() const { return Base() + Head().dataOffset; }

std::string TShareMemManager::ManagerName() const
{
    const Header& head = Head();
    return Cp1251ToUtf8(std::string_view(head.name, strnlen(head.name, sizeof head.name)));
}

int32_t TShareMemManager::UserCount() const { return Head().userCount; }
int32_t TShareMemManager::FragmentCount() const { return Head().fragmentCount; }
int32_t TShareMemManager::Capacity() const { return Head().capacity; }
int32_t TShareMemManager::TotalSize() const { return Head().totalSize; }
int32_t TShareMemManager::FreeBytes() const { return Head().freeBytes; }
int32_t TShareMemManager::DataAreaOffset() const { return Head().dataOffset; }
int32_t TShareMemManager::HighWaterMark() const { return Head().highWaterMark; }

// Looks at the space before the first range, between neighbours and after the last. With 768 data
// bytes and ranges 0-36 and 50-59 these are 0, 13 and 708, so 708 is returned.
int32_t TShareMemManager::LargestFreeRun() const
{
    const Header& head = Head();
    const PackedRange* table = Table();
    if (head.fragmentCount == 0)
        return head.freeBytes;
    int32_t largest = FirstOf(table[0]);
    for (int32_t i = 1; i < head.fragmentCount; ++i)
        largest = std::max(largest, FirstOf(table[i]) - LastOf(table[i - 1]) - 1);
    return std::max(largest, head.totalSize - head.dataOffset - LastOf(table[head.fragmentCount - 1]) - 1);
}

uint64_t TShareMemManager::NextImageGeneration()
{
    // fetch_add returns the count before the increment, so the first image gets 1 and a written
    // generation of 0 means that none was recorded yet.
    return std::atomic_ref<uint64_t>(Side().imagesTaken).fetch_add(1) + 1;
}

uint64_t TShareMemManager::WrittenImageGeneration() const
{
    return std::atomic_ref<uint64_t>(Side().imageWritten).load();
}

void TShareMemManager::SetWrittenImageGeneration(uint64_t generation)
{
    std::atomic_ref<uint64_t>(Side().imageWritten).store(generation);
}

void TShareMemManager::RaiseExhausted(int32_t n) const
{
    throw Exception(Format(kExhausted, ManagerName().c_str(), FragmentCount(), Capacity(), TotalSize(), FreeBytes(),
                           LargestFreeRun(), n));
}

} // namespace norva
