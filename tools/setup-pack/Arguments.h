#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::setuppack {

enum class Command { Help, Create, List, Test, Extract };

inline constexpr int kMaxJobs = 64;
// The number of online processors, within 1 to kMaxJobs.
unsigned DefaultJobs();

struct Arguments {
    Command command = Command::List;
    std::string pack;
    std::string directory;  // create: the tree to pack; extract: the target
    bool solid = false;
    int level = 3;
    unsigned jobs = DefaultJobs();
};

// The parsed command line, or nothing with a reason in error.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

} // namespace norva::setuppack
