#pragma once

#include <optional>
#include <string>
#include <vector>

namespace norva::setuppack {

enum class Command { Help, Create, List, Test, Extract };

struct Arguments {
    Command command = Command::List;
    std::string pack;
    std::string directory;  // create: the tree to pack; extract: the target
    bool solid = false;
    int level = 3;
};

// The parsed command line, or nothing with a reason in error.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error);

std::string UsageText();

} // namespace norva::setuppack
