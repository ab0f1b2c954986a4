#include "tools/setup-pack/Arguments.h"

#include <algorithm>
#include <map>
#include <thread>

namespace norva::setuppack {

namespace {

struct CommandShape {
    Command command;
    size_t operands;  // PACK and, for some, DIR
    bool packOptions;  // --solid, --level
    bool takesJobs;
};

const std::map<std::string, CommandShape> kCommands = {
    {"create", {Command::Create, 2, true, true}},
    {"list", {Command::List, 1, false, false}},
    {"test", {Command::Test, 1, false, false}},
    {"extract", {Command::Extract, 2, false, true}},
};

std::optional<int> ParseNumber(const std::string& text, int low, int high)
{
    if (text.empty() || text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const int value = std::stoi(text);
    if (value < low || value > high)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error)
{
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help"))
    {
        Arguments help;
        help.command = Command::Help;
        return help;
    }
    const auto shape = kCommands.find(args[0]);
    if (shape == kCommands.end()) {
        error = "unknown command '" + args[0] + "'";
        return std::nullopt;
    }
    Arguments result;
    result.command = shape->second.command;
    std::vector<std::string> operands;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (shape->second.packOptions && arg == "--solid") {
            result.solid = true;
        } else if (shape->second.packOptions && arg == "--level") {
            const auto level = i + 1 < args.size() ? ParseNumber(args[i + 1], 1, 4) : std::nullopt;
            if (!level) {
                error = "--level needs a number from 1 to 4";
                return std::nullopt;
            }
            result.level = *level;
            ++i;
        } else if (shape->second.takesJobs && arg == "--jobs") {
            const auto jobs = i + 1 < args.size() ? ParseNumber(args[i + 1], 1, kMaxJobs) : std::nullopt;
            if (!jobs) {
                error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs);
                return std::nullopt;
            }
            result.jobs = static_cast<unsigned>(*jobs);
            ++i;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' for " + args[0];
            return std::nullopt;
        } else {
            operands.push_back(arg);
        }
    }
    const bool anyEmpty = std::find(operands.begin(), operands.end(), std::string()) != operands.end();
    if (operands.size() != shape->second.operands || anyEmpty) {
        error = args[0] + " takes " + (shape->second.operands == 2 ? "PACK and DIR" : "PACK");
        return std::nullopt;
    }
    result.pack = operands[0];
    if (operands.size() == 2)
        result.directory = operands[1];
    return result;
}

unsigned DefaultJobs()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs));
}

std::string UsageText()
{
    return "usage:\n"
           "  setup-pack create PACK DIR [--solid] [--level 1-4] [--jobs N]\n"
           "      packs the tree below DIR into the new file PACK\n"
           "      (--solid: one stream for all files; level 3 by default)\n"
           "  setup-pack list PACK      lists the entries\n"
           "  setup-pack test PACK      checks every entry; fails on the first damaged one\n"
           "  setup-pack extract PACK DIR [--jobs N]\n"
           "      unpacks every entry below DIR\n"
           "  setup-pack --help         shows this text\n"
           "--jobs N: files of a per-entry pack are compressed or decompressed on N\n"
           "  threads (default: the number of online processors, " + std::to_string(DefaultJobs()) + " here); the pack\n"
           "  and the unpacked tree are the same for every N. A solid pack is one\n"
           "  stream and always takes one thread.\n";
}

} // namespace norva::setuppack
