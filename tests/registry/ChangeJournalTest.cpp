#include "registry/ChangeJournal.h"

#include <gtest/gtest.h>
#include <vector>

namespace norva {
namespace {

// A table step stopped after any number of its single-entry stores, written
// here by hand in the order the journal makes them, must be undone to the
// table as it was; undoing a second time (a holder that died after undoing,
// before it cleared the record) must change nothing more.
class ChangeJournalTest : public ::testing::Test {
protected:
    // Fragments with gaps before, between and after them.
    const std::vector<PackedRange> original_ = {PackRange(10, 19), PackRange(20, 29), PackRange(40, 49),
                                                PackRange(60, 69), PackRange(70, 79)};
    static constexpr int32_t kCount = 5;

    std::vector<PackedRange> Table() const
    {
        std::vector<PackedRange> table = original_;
        // Past the count stands what earlier removals left: a copy of the last entry.
        table.push_back(original_.back());
        return table;
    }

    // The step's counters as they were, and as the step may have left them.
    static constexpr ChangeJournal::Counters kBefore {kCount, 100, 79};
    static constexpr ChangeJournal::Counters kAfter {kCount + 1, 90, 89};

    void ExpectUndone(std::vector<PackedRange> table, ChangeJournal::Step step, int32_t index, PackedRange range,
                      const ChangeJournal::Counters& counters)
    {
        ChangeJournal::Counters header = counters;
        for (int round = 0; round < 2; ++round) {
            ChangeJournal::Area area {};
            area.used = 1;
            area.entries[0] = {step, 0, 0, index, range, kBefore};
            char block[1];
            const ChangeJournal::Target target {block, table.data(), &header.count, &header.freeBytes, &header.highWater};
            ChangeJournal(&area).RollBack({target, {}});
            EXPECT_EQ(area.used, 0u);
        }
        table.resize(kCount);
        EXPECT_EQ(table, original_);
        EXPECT_EQ(header.count, kBefore.count);
        EXPECT_EQ(header.freeBytes, kBefore.freeBytes);
        EXPECT_EQ(header.highWater, kBefore.highWater);
    }
};

TEST_F(ChangeJournalTest, InsertionStoppedAnywhereIsUndone)
{
    const struct {
        int32_t index;
        PackedRange range;
    } cases[] = {{0, PackRange(0, 9)}, {2, PackRange(30, 39)}, {3, PackRange(50, 59)}, {5, PackRange(80, 89)}};
    for (const auto& c : cases) {
        const int32_t moves = kCount - c.index;
        for (int32_t done = 0; done <= moves + 1; ++done) {
            SCOPED_TRACE(testing::Message() << "index " << c.index << ", stores " << done);
            std::vector<PackedRange> table = Table();
            for (int32_t step = 0; step < done; ++step) {
                if (step < moves)
                    table[static_cast<size_t>(kCount - step)] = table[static_cast<size_t>(kCount - step - 1)];
                else
                    table[static_cast<size_t>(c.index)] = c.range;
            }
            ExpectUndone(table, ChangeJournal::kInsert, c.index, c.range, done > moves ? kAfter : kBefore);
        }
    }
}

TEST_F(ChangeJournalTest, RemovalStoppedAnywhereIsUndone)
{
    for (int32_t index = 0; index < kCount; ++index) {
        const int32_t moves = kCount - 1 - index;
        for (int32_t done = 0; done <= moves; ++done) {
            SCOPED_TRACE(testing::Message() << "index " << index << ", stores " << done);
            std::vector<PackedRange> table = Table();
            for (int32_t step = 0; step < done; ++step)
                table[static_cast<size_t>(index + step)] = table[static_cast<size_t>(index + step + 1)];
            ExpectUndone(table, ChangeJournal::kRemove, index, original_[static_cast<size_t>(index)],
                         done == moves ? kAfter : kBefore);
        }
    }
}

TEST_F(ChangeJournalTest, StoresAreUndoneNewestFirst)
{
    char block[16] = "abcdefgh";
    ChangeJournal::Area area {};
    ChangeJournal journal(&area);
    const ChangeJournal::Target target {block};
    journal.Store(target, 0, 2, static_cast<uint16_t>('X' | 'Y' << 8));
    journal.Store(target, 0, 3, 'Z');
    journal.Store(target, 0, 0, static_cast<uint64_t>(0x3837363534333231));
    EXPECT_STREQ(block, "12345678");
    EXPECT_EQ(area.used, 3u);
    journal.RollBack({target, {}});
    EXPECT_STREQ(block, "abcdefgh");
    EXPECT_EQ(area.used, 0u);

    journal.Store(target, 0, 0, 'q');
    journal.Commit();
    journal.RollBack({target, {}});
    EXPECT_STREQ(block, "qbcdefgh");
}

} // namespace
} // namespace norva
