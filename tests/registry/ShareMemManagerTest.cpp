/*
 * Exercises the allocator that keeps fragments inside a named block of shared memory, within one
 * process, across threads and across processes. A block begins with a 40-byte header and a table
 * of 8 bytes per fragment; the data area starts at a quarter of its size. The first user fixes the
 * size and runs the setup, later ones attach, and the last to leave removes the block. Changes
 * made under a Change object are undone when an exception or the death of the process cuts them
 * short, which the tests prove by comparing snapshots.
 */
#include "platform/Errors.h"
#include "registry/ShareMemManager.h"

#include "tests/registry/ChildProcess.h"
#include "tests/registry/RegistryFixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace norva {
namespace {

class ShareMemManagerTest : public test::RegistryFixture {};

TEST_F(ShareMemManagerTest, NewBlockHeaderFollowsItsSize)
{
    struct Case {
        int32_t size;
        int32_t dataOffset;
        int32_t capacity;
        int32_t dataArea;
    };
    // The table gets what the header leaves of the first quarter: for 32768 bytes, (8192 - 40) / 8
    // = 1019 entries, and 24576 bytes remain for data. A high-water mark of -1 means that no byte
    // is in use.
    for (const Case& c : {Case {1048576, 262144, 32763, 786432}, Case {32768, 8192, 1019, 24576}}) {
        SCOPED_TRACE(c.size);
        TShareMemManager block("C:/Данные/Profile.pvx", c.size);
        EXPECT_EQ(block.TotalSize(), c.size);
        EXPECT_EQ(block.DataAreaOffset(), c.dataOffset);
        EXPECT_EQ(block.Capacity(), c.capacity);
        EXPECT_EQ(block.FreeBytes(), c.dataArea);
        EXPECT_EQ(block.LargestFreeRun(), c.dataArea);
        EXPECT_EQ(block.FragmentCount(), 0);
        EXPECT_EQ(block.UserCount(), 1);
        EXPECT_EQ(block.HighWaterMark(), -1);
        EXPECT_EQ(block.ManagerName(), "C:/Данные");
    }
}

TEST_F(ShareMemManagerTest, BackslashesInTheNameMeanTheSameBlock)
{
    TShareMemManager first("A\\B", 4096);
    TShareMemManager second("A/B", 4096);
    EXPECT_EQ(second.UserCount(), 2);
}

// The three fragments take bytes 0 to 2999 of 3072, so 72 remain above the mark. The 30 bytes go
// there and leave 42, too few for the next 50, which therefore go into the hole that b left at
// 1000.
TEST_F(ShareMemManagerTest, AllocationsGrowAboveTheMarkAndReuseHolesOnlyWhenFull)
{
    TShareMemManager block("marks", 4096);
    const int32_t area = block.TotalSize() - block.DataAreaOffset();
    ASSERT_EQ(area, 3072);
    void* a = block.Allocate(1000);
    void* b = block.Allocate(1000);
    void* c = block.Allocate(1000);
    EXPECT_EQ(a, block.DataStart());
    EXPECT_EQ(static_cast<char*>(b), block.DataStart() + 1000);

    block.Free(b);
    EXPECT_EQ(b, nullptr);
    EXPECT_EQ(block.LargestFreeRun(), 1000);
    // Fits above the mark: the hole stays.
    void* above = block.Allocate(30);
    EXPECT_EQ(static_cast<char*>(above), block.DataStart() + 3000);
    // No room above any more: first fit finds the hole.
    void* hole = block.Allocate(50);
    EXPECT_EQ(static_cast<char*>(hole), block.DataStart() + 1000);

    block.Free(above);
    EXPECT_EQ(block.HighWaterMark(), 2999);
    block.Free(c);
    // The mark falls to the byte before the freed fragment, 2000 - 1, and not to 1049, where the
    // last fragment still in use ends.
    EXPECT_EQ(block.HighWaterMark(), 1999);
    EXPECT_EQ(block.FreeBytes(), area - 1050);
    EXPECT_EQ(block.FragmentCount(), 2);
}

TEST_F(ShareMemManagerTest, FreedBytesAreZeroedAndForeignAddressesIgnored)
{
    TShareMemManager block("zero", 4096);
    char* text = static_cast<char*>(block.AllocateText("abc"));
    EXPECT_STREQ(text, "abc");
    // Only the start of a fragment frees it. An address inside is ignored, and the pointer is not
    // set to null as it is after a real release.
    void* inside = text + 1;
    block.Free(inside);
    EXPECT_NE(inside, nullptr);
    EXPECT_EQ(block.FragmentCount(), 1);
    // Free sets the pointer it is given to null, so a copy is passed and text can still look at
    // the released bytes.
    void* whole = text;
    block.Free(whole);
    EXPECT_EQ(text[0], '\0');
    EXPECT_EQ(block.FragmentCount(), 0);
    EXPECT_EQ(block.AllocateText(""), nullptr);
}

TEST_F(ShareMemManagerTest, FullTableOrAreaRaisesTheExhaustionMessage)
{
    // A quarter of 224 bytes is 56, which holds the header and exactly two entries. The data area
    // has 168 bytes, so after two fragments of one byte the message reports 166 free: here the
    // table is full, not the area.
    TShareMemManager block("tiny", 4 * (40 + 8 * 2));
    ASSERT_EQ(block.Capacity(), 2);
    block.Allocate(1);
    block.Allocate(1);
    try {
        block.Allocate(1);
        FAIL() << "a full table must refuse";
    } catch (const Exception& error) {
        EXPECT_STREQ(error.what(), "Исчерпаны ресурсы менеджера общей памяти: \n\nИмя менеджера: «tiny»\n\n"
                                   "Фрагменты (расп./предел): 2/2\nРазмеры (всего/свободно): 224/166\n"
                                   "Максимальный непрерывный фрамгмент: 166\nЗатребован фрагмент: 1");
    }
    TShareMemManager roomy("roomy", 4096);
    EXPECT_THROW(roomy.Allocate(roomy.FreeBytes() + 1), Exception);
    EXPECT_EQ(roomy.FragmentCount(), 0);
}

TEST_F(ShareMemManagerTest, OffsetConversionRefusesWhatLiesOutside)
{
    TShareMemManager block("conv", 4096);
    EXPECT_EQ(block.ToOffset(nullptr), -1);
    // Offsets count from the start of the block, so 4096 is the first one outside and the data
    // area begins at 1024.
    EXPECT_EQ(block.ToOffset(block.Base() + 4096), -1);
    EXPECT_EQ(block.ToOffset(block.DataStart()), 1024);
    EXPECT_EQ(block.ToAddress(-1), nullptr);
    EXPECT_EQ(block.ToAddress(4096), nullptr);
    EXPECT_EQ(block.ToAddress(1024), block.DataStart());
}

TEST_F(ShareMemManagerTest, LaterUsersKeepTheFirstSizeAndTheLastTakesTheBlockAway)
{
    int initialised = 0;
    const auto init = [&](TShareMemManager& block) {
        ++initialised;
        block.Allocate(8);
    };
    {
        TShareMemManager first("shared", 8192, init);
        {
            TShareMemManager second("shared", 4096, init);
            // The 4096 asked for is ignored, and the single fragment below shows that the setup
            // did not run a second time.
            EXPECT_EQ(second.TotalSize(), 8192);
            EXPECT_EQ(second.UserCount(), 2);
            EXPECT_EQ(second.FragmentCount(), 1);
        }
        EXPECT_EQ(first.UserCount(), 1);
    }
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(LeftoverCount(), 0);
    // The name is free again, so this user counts as a first one: its own size holds and the setup
    // runs once more.
    TShareMemManager again("shared", 4096, init);
    EXPECT_EQ(again.TotalSize(), 4096);
    EXPECT_EQ(initialised, 2);
}

TEST_F(ShareMemManagerTest, FailedFirstUserSetupLeavesNoBlock)
{
    // The setup runs inside the constructor, so no object exists whose destructor could remove the
    // block; the constructor has to do it before the exception leaves.
    EXPECT_THROW(TShareMemManager("broken", 4096, [](TShareMemManager&) { throw Exception("load failed"); }),
                 Exception);
    EXPECT_EQ(LeftoverCount(), 0);
    TShareMemManager fresh("broken", 4096);
    EXPECT_EQ(fresh.UserCount(), 1);
}

TEST_F(ShareMemManagerTest, ConcurrentUsersNeverLoseAFragment)
{
    TShareMemManager owner("busy", 262144);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            // Each thread attaches with a manager of its own, as separate programs would, while
            // owner keeps the block alive for the final counts.
            TShareMemManager mine("busy", 262144);
            for (int round = 0; round < 500; ++round) {
                void* a = mine.Allocate(16);
                void* b = mine.Allocate(24);
                mine.Free(a);
                mine.Free(b);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    // Every fragment was freed, so an entry lost or left over by two threads meeting in the table
    // would show in these numbers.
    EXPECT_EQ(owner.FragmentCount(), 0);
    EXPECT_EQ(owner.FreeBytes(), owner.TotalSize() - owner.DataAreaOffset());
    EXPECT_EQ(owner.UserCount(), 1);
}

// The header, the table's entries in use and the bytes of every fragment in
// use; free bytes and table slots belong to nobody and may hold anything.
std::string Snapshot(const TShareMemManager& block)
{
    std::string bytes(block.Base(), static_cast<size_t>(40 + 8 * block.FragmentCount()));
    for (int32_t i = 0; i < block.FragmentCount(); ++i) {
        int32_t range[2];
        // An entry holds the first and the last byte of its fragment, counted from the start of
        // the data area. Both ends belong to it, hence the + 1: a range of 0 to 999 is 1000 bytes.
        std::memcpy(range, block.Base() + 40 + 8 * i, sizeof range);
        bytes.append(block.DataStart() + range[0], static_cast<size_t>(range[1] - range[0] + 1));
    }
    return bytes;
}

TEST_F(ShareMemManagerTest, AChangeLeftByAnExceptionIsUndoneWhole)
{
    TShareMemManager block("undo", 4096);
    void* a = block.AllocateText("first");
    void* b = block.AllocateText("second");
    void* c = block.AllocateText("third");
    // No room left above the mark and a hole in the middle: the next
    // allocation goes into the table's middle.
    block.Allocate(block.LargestFreeRun());
    block.Free(b);
    const std::string before = Snapshot(block);

    const struct {
        const char* what;
        std::function<void(TShareMemManager::Change&)> steps;
    } cases[] = {
        {"free and store",
         [&](TShareMemManager::Change& change) {
             // Free would set c itself to null, and the last step of the test still needs it.
             void* third = c;
             block.Free(third);
             change.StoreAt(block.ToOffset(a), 'F');
         }},
        {"allocate into the hole",
         [&](TShareMemManager::Change& change) {
             block.AllocateText("new");
             // Overwrites four bytes of "first" where the other case changes one, so stores of
             // both widths have to be undone.
             change.StoreAt(block.ToOffset(a), int32_t {-1});
         }},
    };
    // This c hides the pointer of the same name, but the steps captured the pointer before the
    // loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(
            {
                TShareMemManager::Change change(block);
                c.steps(change);
                throw Exception("stop");
            },
            Exception);
        EXPECT_TRUE(Snapshot(block) == before);
    }
    // Allocating after a free within one change is refused with a logic_error, and the free that
    // had already happened is undone as well.
    EXPECT_THROW(
        {
            TShareMemManager::Change change(block);
            block.Free(c);
            block.Allocate(1);
        },
        std::logic_error);
    EXPECT_TRUE(Snapshot(block) == before);
}

TEST_F(ShareMemManagerTest, AProcessThatDiesHoldingTheLockReleasesIt)
{
    TShareMemManager owner("held", 4096);
    test::ChildProcess holder({REGISTRY_HELPER, "lockblock", "held"});
    ASSERT_EQ(holder.ReadLine(), "ready");
    EXPECT_EQ(owner.UserCount(), 2);
    holder.Kill();
    // Waiting makes sure that the holder is really gone before another process tries the lock.
    holder.Wait();
    test::ChildProcess other({REGISTRY_HELPER, "allocate", "held"});
    // The wait is limited, so a lock that stayed held fails the test instead of hanging it.
    ASSERT_EQ(other.WaitFor(5000), 0);
    EXPECT_EQ(other.ReadLine(), "1");
    owner.Allocate(8);
    // One fragment is the owner's, the other was left by a child process: fragments outlive the
    // process that made them as long as the block has a user.
    EXPECT_EQ(owner.FragmentCount(), 2);
}

// The next holder of the lock finds it left by a dead holder (EOWNERDEAD,
// WAIT_ABANDONED on Windows) and undoes the change that it left half done
// before anyone goes on.
TEST_F(ShareMemManagerTest, AChangeWhoseProcessDiesHalfWayIsUndoneByTheNextHolder)
{
    TShareMemManager block("half", 4096);
    block.AllocateText("kept");
    test::ChildProcess writer({REGISTRY_HELPER, "halfchange", "half"});
    ASSERT_EQ(writer.ReadLine(), "attached");
    // Taken only after the child has attached, so that whatever attaching alters in the block is
    // already part of the snapshot. Closing the child's input then lets it begin its change.
    const std::string before = Snapshot(block);
    writer.CloseInput();
    ASSERT_EQ(writer.ReadLine(), "changing");
    writer.Kill();
    writer.Wait();
    // Taking the lock is what triggers the undoing, so the guard must come before the comparison,
    // which reads the block's bytes directly.
    TShareMemManager::Guard guard(block);
    EXPECT_TRUE(Snapshot(block) == before);
    EXPECT_STREQ(block.DataStart(), "kept");
    EXPECT_EQ(block.FragmentCount(), 1);
}

} // namespace
} // namespace norva
