/*
 * Writes a mark as four prefixed text lines, reads it back by those prefixes, and compares it with
 * one built afresh from this machine and account. Removal goes through the same reading and
 * comparison, so the prefixes, the line format and the ownership test have to stay in step.
 */
#include "install/TargetMark.h"

#include "config/PathUtils.h"
#include "config/TextUtils.h"
#include "platform/Account.h"
#include "platform/AtomicFile.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Machine.h"

#include <sstream>

namespace norva {

namespace {

constexpr const char* kComputer = "Computer=";
constexpr const char* kMachine = "Machine=";
constexpr const char* kUser = "User=";
constexpr const char* kJournal = "Journal=";
// A mark is a few short lines; anything larger is no mark.
constexpr size_t kMaxMarkSize = 8192;

std::string MarkFile(const std::string& directory)
{
    return AddBackslash(directory) + kMarkFileName;
}

} // namespace

std::string MachineNumber()
{
    // Eight hex digits with leading zeros: 0x12AB becomes "000012AB". Without a serial the text is
    // empty, which makes IsOwnMark compare computer names.
    const std::optional<uint32_t> serial = platform::MachineSerial();
    return serial ? Format("%08X", *serial) : std::string();
}

TTargetMark OwnMark(const std::string& journalFolder)
{
    return {platform::ComputerName(), MachineNumber(), platform::AccountLoginName(), journalFolder};
}

bool IsOwnMark(const TTargetMark& mark)
{
    const TTargetMark own = OwnMark({});
    // The machine's number outlives a change of its name; without numbers
    // the names have to do.
    const bool sameMachine = !mark.Machine.empty() && !own.Machine.empty()
                                 ? mark.Machine == own.Machine
                                 : !mark.Computer.empty() && mark.Computer == own.Computer;
    // An empty user never matches, even if this account's name is empty too.
    return sameMachine && !mark.User.empty() && mark.User == own.User;
}

std::optional<TTargetMark> ReadTargetMark(const std::string& directory)
{
    const std::string file = MarkFile(directory);
    // A name that does not exist but resolves to another path still counts as a mark, so it is not
    // reported as absent.
    if (!platform::PathExists(file) && platform::LinkTarget(file) == file)
        return std::nullopt;
    TTargetMark mark;
    const std::optional<std::string> text = platform::ReadPlainFile(file);
    if (!text || text->size() > kMaxMarkSize)
        return mark;
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        for (const auto& [prefix, field] : {std::pair{kComputer, &mark.Computer}, std::pair{kMachine, &mark.Machine},
                                            std::pair{kUser, &mark.User}, std::pair{kJournal, &mark.Journal}}) {
            // Lines with other prefixes are ignored, and a repeated prefix overwrites the earlier
            // value. "User=anna" sets User to "anna".
            if (line.starts_with(prefix))
                *field = line.substr(std::char_traits<char>::length(prefix));
        }
    }
    return mark;
}

bool PlaceTargetMark(const std::string& directory, const TTargetMark& mark)
{
    // Each value is put on a single line, since a line break inside one could start a line that
    // reads as another field.
    const std::string text = kComputer + SingleLine(mark.Computer) + "\n" + kMachine + SingleLine(mark.Machine) + "\n"
                             + kUser + SingleLine(mark.User) + "\n" + kJournal + SingleLine(mark.Journal) + "\n";
    return platform::CreateFileContents(MarkFile(directory), text) == platform::Created::Done;
}

void RemoveTargetMark(const std::string& directory, const std::string& journalFolder)
{
    // The journal folder alone is not enough: two machines can use the same path, so the mark must
    // also be this user's here.
    const std::optional<TTargetMark> mark = ReadTargetMark(directory);
    if (mark && mark->Journal == journalFolder && IsOwnMark(*mark))
        platform::RemoveFile(MarkFile(directory));
}

} // namespace norva
