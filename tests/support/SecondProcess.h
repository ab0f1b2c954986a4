#pragma once

#include "platform/ExecutablePath.h"
#include "tests/registry/ChildProcess.h"
#include "tests/support/Environment.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace norva::test {

// Names the folder of the test whose second process this program is; a
// fixture that finds it works there (RegistryFixture) instead of in a
// folder of its own, with the environment its parent gave it.
inline constexpr const char* kParentFolderVariable = "NORVA_TEST_PARENT_FOLDER";

// The parent's folder when this process is a test's second process; empty
// otherwise.
inline std::string ParentFolder()
{
    const char* folder = std::getenv(kParentFolderVariable);
    return folder != nullptr ? folder : "";
}

// This test program started again as the second process of a test, the same
// way on both systems (no fork on Windows): it runs the one test case, in
// the folder given (empty: a folder of its own), with the variables set for
// it alone. The case skips itself when its variables are missing, as in an
// ordinary run of the program.
inline std::unique_ptr<ChildProcess> StartTestCase(const std::string& testCase, const std::string& folder,
                                                   const std::vector<std::pair<std::string, std::string>>& variables)
{
    std::vector<std::pair<std::string, std::string>> all = variables;
    if (!folder.empty())
        all.emplace_back(kParentFolderVariable, folder);
    for (const auto& [name, value] : all)
        SetEnvironment(name, value);
    auto child = std::make_unique<ChildProcess>(
        std::vector<std::string> {platform::ExecutablePath(), "--gtest_filter=" + testCase});
    for (const auto& [name, value] : all)
        UnsetEnvironment(name);
    return child;
}

// The first line of the second process that is one of its answers, past what
// the test framework says first; empty when it ends without one.
inline std::string AnswerOf(ChildProcess& child, const std::vector<std::string>& answers)
{
    for (std::string line = child.ReadLine();; line = child.ReadLine()) {
        if (line.empty() || std::find(answers.begin(), answers.end(), line) != answers.end())
            return line;
    }
}

} // namespace norva::test
