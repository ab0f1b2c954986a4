/*
 * Turns the command line into an Arguments value and holds the usage text. A table gives for each
 * command word the fields its operands fill and the options it takes, so one loop in
 * ParseArguments serves all the commands in it. The loop writes options straight into the result
 * but only gathers the operands, which are counted and assigned after the last word. A refused
 * command line gives no result and a reason in error; printing is left to the caller.
 */
#include "tools/setup-pack/Arguments.h"

#include <algorithm>
#include <map>
#include <thread>

namespace norva::setuppack {

namespace {

// Bits that a command joins in its options. kPackOptions admits two switches, --solid and --level;
// each other bit admits one.
enum Option : unsigned { kPackOptions = 1, kJobs = 2, kSetup = 4, kForce = 8, kStrict = 16 };

// The operands are pointers to fields of Arguments, in the order of the words on the command line.
// Their number is also the exact number of operands the command demands.
struct CommandShape {
    Command command;
    std::vector<std::string Arguments::*> operands;
    const char* operandNames;  // for the usage error
    unsigned options;
};

const std::map<std::string, CommandShape> kCommands = {
    {"create", {Command::Create, {&Arguments::pack, &Arguments::directory}, "PACK and DIR", kPackOptions | kJobs}},
    {"list", {Command::List, {&Arguments::pack}, "PACK", 0}},
    {"test", {Command::Test, {&Arguments::pack}, "PACK", 0}},
    {"extract", {Command::Extract, {&Arguments::pack, &Arguments::directory}, "PACK and DIR", kJobs}},
    {"package",
     {Command::Package, {&Arguments::source, &Arguments::output}, "SOURCE and OUTPUT",
      kPackOptions | kJobs | kSetup | kForce | kStrict}},
    {"check", {Command::Check, {&Arguments::source}, "PACKAGE_DIR", kStrict}},
};

// Digits only, so that a sign, a blank or a trailing letter is refused, which std::stoi alone
// would accept. The length is limited before the conversion, so std::stoi cannot overflow: 064 is
// read as 64, while 0064 is refused.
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
    // These words count only when they stand alone; with a second word, --help goes on to the
    // table and ends as an unknown command.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help" || args[0] == "--version"))
    {
        Arguments alone;
        alone.command = args[0] == "--version" ? Command::Version : Command::Help;
        return alone;
    }
    const auto shape = kCommands.find(args[0]);
    if (shape == kCommands.end()) {
        error = "unknown command '" + args[0] + "'";
        return std::nullopt;
    }
    const unsigned options = shape->second.options;
    Arguments result;
    result.command = shape->second.command;
    std::vector<std::string> operands;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        // An option that the command does not take fails its bit test and falls through to the
        // branch for unknown options: list --jobs 2 is refused there. An option given twice keeps
        // its last value.
        if ((options & kPackOptions) && arg == "--solid") {
            result.solid = true;
        } else if ((options & kPackOptions) && arg == "--level") {
            // hasValue is asked first, so that nothing is read past the end when the option is the
            // last word.
            const auto level = hasValue ? ParseNumber(args[i + 1], 1, 4) : std::nullopt;
            if (!level) {
                error = "--level needs a number from 1 to 4";
                return std::nullopt;
            }
            result.level = *level;
            // Steps over the value, which the next round would otherwise take for an operand.
            ++i;
        } else if ((options & kJobs) && arg == "--jobs") {
            const auto jobs = hasValue ? ParseNumber(args[i + 1], 1, kMaxJobs) : std::nullopt;
            if (!jobs) {
                error = "--jobs needs a number from 1 to " + std::to_string(kMaxJobs);
                return std::nullopt;
            }
            result.jobs = static_cast<unsigned>(*jobs);
            ++i;
        } else if ((options & kSetup) && arg == "--setup") {
            // An empty value is refused, since an empty setupProgram already means the program
            // beside this one.
            if (!hasValue || args[i + 1].empty()) {
                error = "--setup needs the setup program";
                return std::nullopt;
            }
            result.setupProgram = args[++i];
        } else if ((options & kForce) && arg == "--force") {
            result.force = true;
        } else if ((options & kStrict) && arg == "--strict") {
            // A single dash passes as an operand. No word ends the options, so a path that begins
            // with a dash has to be given as ./-name.
            result.strict = true;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option '" + arg + "' for " + args[0];
            return std::nullopt;
        } else {
            operands.push_back(arg);
        }
    }
    const bool anyEmpty = std::find(operands.begin(), operands.end(), std::string()) != operands.end();
    if (operands.size() != shape->second.operands.size() || anyEmpty) {
        error = args[0] + " takes " + shape->second.operandNames;
        return std::nullopt;
    }
    // The counts are equal by now, so i fits both lists: for create, the first word goes to pack
    // and the second to directory.
    for (size_t i = 0; i < operands.size(); ++i)
        result.*(shape->second.operands[i]) = operands[i];
    return result;
}

unsigned DefaultJobs()
{
    // The library may answer 0 when it cannot tell the number; the lower bound makes that one
    // thread.
    return std::clamp(std::thread::hardware_concurrency(), 1u, static_cast<unsigned>(kMaxJobs));
}

std::string UsageText()
{
    return "usage:\n"
           "  setup-pack package SOURCE OUTPUT [--setup PROGRAM] [--force] [--strict]\n"
           "                                   [--solid] [--level 1-4] [--jobs N]\n"
           "      checks SOURCE (_setup.ini, _setup.txt, common/, user/) and makes the\n"
           "      package folder OUTPUT: the setup program, stripped (--setup; by default\n"
           "      the one beside setup-pack), _setup.ini, _setup.txt and _setup.dat.\n"
           "      Nothing is written when the checks find an error, or with --strict a\n"
           "      warning; an existing OUTPUT is replaced only with --force\n"
           "  setup-pack check PACKAGE_DIR [--strict]\n"
           "      the same checks on a finished package, and a test of every entry\n"
           "  setup-pack create PACK DIR [--solid] [--level 1-4] [--jobs N]\n"
           "      packs the tree below DIR into the new file PACK\n"
           "      (--solid: one stream for all files; level 3 by default)\n"
           "  setup-pack list PACK      lists the entries\n"
           "  setup-pack test PACK      checks every entry; fails on the first damaged one\n"
           "  setup-pack extract PACK DIR [--jobs N]\n"
           "      unpacks every entry below DIR\n"
           "  setup-pack --help         shows this text\n"
           "  setup-pack --version      shows the version\n"
           "--jobs N: files of a per-entry pack are compressed or decompressed on N\n"
           "  threads (default: the number of online processors, " + std::to_string(DefaultJobs()) + " here); the pack\n"
           "  and the unpacked tree are the same for every N. A solid pack is one\n"
           "  stream and always takes one thread.\n"
           "SOURCE_DATE_EPOCH set: every stored time is clamped to it and kept as UTC,\n"
           "  so that the same files give the same pack on any machine.\n";
}

} // namespace norva::setuppack
