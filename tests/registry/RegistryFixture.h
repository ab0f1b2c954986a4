#pragma once

#include "tests/support/Environment.h"
#include "tests/support/SecondProcess.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace norva::test {

// Gives each test its own shared-memory name prefix and the test program a
// runtime folder of its own, so that tests neither meet each other nor a real
// registry of this user. The folder lasts as long as the program because the
// process's message endpoint lives there. A test's second process
// (tests/support/SecondProcess.h) works in its parent's folder instead.
class RegistryFixture : public ::testing::Test {
protected:
    RegistryFixture()
    {
        // A test's second process meets its parent's blocks and files.
        if (!ParentFolder().empty()) {
            prefix_ = std::getenv("NORVA_SHM_PREFIX") != nullptr ? std::getenv("NORVA_SHM_PREFIX") : "";
            return;
        }
        static std::atomic<int> counter {0};
        prefix_ = "norva-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-";
        test::SetEnvironment("NORVA_RUNTIME_DIR", Runtime());
        test::SetEnvironment("NORVA_SHM_PREFIX", prefix_);
    }

    // Shared segments and lock files that carry this test's prefix.
    int LeftoverCount() const
    {
        int count = 0;
        std::error_code ignored;
        for (const char* folder : {"/dev/shm", ""}) {
            const std::string path = *folder != '\0' ? std::string(folder) : Runtime();
            for (const auto& entry : std::filesystem::directory_iterator(path, ignored))
                count += entry.path().filename().string().starts_with(prefix_) ? 1 : 0;
        }
        return count;
    }

    static const std::string& Runtime()
    {
        static const TempDir runtime;
        return runtime.Path();
    }

    TempDir dir_ {ParentFolder()};
    std::string prefix_;
};

} // namespace norva::test
