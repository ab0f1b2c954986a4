/*
 * Drives ParseCommandLine from one table: each row gives an argument list with the command kind
 * and target expected for it, and a single loop compares both. A further rule of the parser needs
 * just another row.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

struct Case {
    std::vector<std::string> arguments;
    TCommandKind kind;
    const char* target;
};

TEST(CommandLineTest, FirstArgumentSelectsByItsSecondCharacter)
{
    // The second character decides once the first is - or /. So -test is Test through its t, and
    // so is /tmp/x, while --t gives None for its second dash and et gives None for lacking a
    // switch character.
    const Case cases[] = {
        {{}, TCommandKind::None, ""},
        {{"-"}, TCommandKind::None, ""},
        {{"t"}, TCommandKind::None, ""},
        {{"et", "/tmp/x"}, TCommandKind::None, ""},
        {{"--t"}, TCommandKind::None, ""},
        {{"-q"}, TCommandKind::None, ""},
        {{"-?"}, TCommandKind::Help, ""},
        {{"/?", "ignored"}, TCommandKind::Help, ""},
        {{"-t"}, TCommandKind::Test, ""},
        {{"-T"}, TCommandKind::Test, ""},
        {{"/t"}, TCommandKind::Test, ""},
        {{"-test"}, TCommandKind::Test, ""},
        {{"-x", "/tmp/a b"}, TCommandKind::Extract, "/tmp/a b"},
        {{"-x"}, TCommandKind::Extract, ""},
        {{"-e", "/tmp/out", "extra"}, TCommandKind::ExtractAndExit, "/tmp/out"},
        {{"/E", ""}, TCommandKind::ExtractAndExit, ""},
        {{"-e"}, TCommandKind::ExtractAndExit, ""},
        {{"/tmp/x", "-e"}, TCommandKind::Test, ""}, // only the first argument counts
        {{"-s", "/etc/zet/answers.ini"}, TCommandKind::Unattended, "/etc/zet/answers.ini"},
        {{"/S", "answers.ini"}, TCommandKind::Unattended, "answers.ini"},
        {{"-silent"}, TCommandKind::Unattended, ""},
    };
    for (const Case& c : cases) {
        const TCommand command = ParseCommandLine(c.arguments);
        // An empty list has no element 0 to print.
        const std::string shown = c.arguments.empty() ? "(none)" : c.arguments[0];
        EXPECT_EQ(command.Kind, c.kind) << shown;
        EXPECT_EQ(command.Target, c.target) << shown;
    }
}

} // namespace
} // namespace norva
