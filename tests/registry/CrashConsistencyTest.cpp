#include "platform/FileSystem.h"
#include "registry/ShareMemManager.h"
#include "registry/ShareRegistry.h"

#include "tests/registry/ChildProcess.h"
#include "tests/registry/Churn.h"
#include "tests/registry/RegistryFixture.h"
#include "tests/registry/StructureCheck.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <thread>

namespace norva {
namespace {

// The step whose text each place holds now, read from the live tree.
std::map<std::string, long> StoredSteps(const TShareRegistry& registry)
{
    std::map<std::string, long> steps;
    std::vector<std::string> path;
    for (const RegistryEntry& entry : registry.Entries()) {
        path.resize(static_cast<size_t>(entry.depth));
        path.push_back(entry.name);
        if (!entry.value.starts_with("i="))
            continue;
        std::string place;
        for (size_t i = 1; i < path.size(); ++i)
            place += (i > 1 ? "\\" : "") + path[i];
        steps[place] = std::stol(entry.value.substr(2));
    }
    return steps;
}

class CrashConsistencyTest : public test::RegistryFixture {
protected:
    std::string File() const { return dir_ / "Profile.pvx"; }
};

// A writer (a helper process) is killed at a random moment, again and
// again, while this process keeps the shared tree alive. After each kill the tree must be sound and
// hold every value that the writer reported written; only the write in
// progress may have landed or not.
TEST_F(CrashConsistencyTest, AWriterKilledAtRandomMomentsLeavesASoundTreeWithEveryValueItWrote)
{
    TShareRegistry registry(File(), test::kChurnBlockSize);
    TShareMemManager block(platform::CanonicalPath(File()), test::kChurnBlockSize);
    std::minstd_rand random(20250611);
    std::map<std::string, long> expected;
    long next = 0;
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial << " from step " << next);
        test::ChildProcess writer({REGISTRY_HELPER, "churn", File(), std::to_string(next)});
        ASSERT_EQ(writer.ReadLine(), "ready");
        std::this_thread::sleep_for(std::chrono::microseconds(100 + random() % 6000));
        writer.Kill();
        writer.Wait();

        long reported = next - 1;
        // A line cut short by the kill is no report.
        for (std::string line = writer.ReadLine(); line == std::to_string(reported + 1); line = writer.ReadLine()) {
            ++reported;
            expected[test::ChurnPlace(reported)] = reported;
        }
        const std::vector<std::string> problems = test::CheckStructure(block, true);
        ASSERT_TRUE(problems.empty()) << problems.front();

        const long inProgress = reported + 1;
        std::map<std::string, long> stored = StoredSteps(registry);
        for (const auto& [place, step] : expected) {
            SCOPED_TRACE(place);
            ASSERT_TRUE(stored.count(place));
            if (stored[place] != step) {
                EXPECT_EQ(stored[place], inProgress);
                EXPECT_EQ(place, test::ChurnPlace(inProgress));
            }
        }
        ASSERT_LE(stored.size(), expected.size() + 1);
        expected = stored;
        next = inProgress + 1;
    }
}

} // namespace
} // namespace norva
