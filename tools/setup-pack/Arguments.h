#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::setuppack {

enum class Command { Help, Version, Create, List, Test, Extract, Package, Check };

inline constexpr int kMaxJobs = 64;
// The number of online processors, within 1 to kMaxJobs.
unsigned DefaultJobs();

struct Arguments {
    Command command = Command::List;
    std::string pack;       // create, list, test, extract
    std::string directory;  // create: the tree to pack; extract: the target
    std::string source;     // package: the source folder; check: the package folder
    std::string output;     // package: the package folder to make
    bool solid = false;
    int level = 3;
    unsigned jobs = DefaultJobs();
    std::string setupProgram;  // package: empty for the one beside this program
    bool force = false;        // package: replace an existing output
    bool strict = false;       // package, check: warnings fail too
};

// The parsed command line, or nothing with a reason in error.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

} // namespace norva::setuppack
