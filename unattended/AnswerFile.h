#pragma once

#include "choices/Questions.h"
#include "choices/SetupType.h"
#include "platform/Errors.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace norva {

// The choices of an unattended installation, as its answer file gives them:
// an ini file (Windows-1251, or UTF-8 with a byte-order mark) whose section
// [Setup] holds the keys below. Anything the file leaves out is decided as
// the wizard would decide it for a user who only presses "Далее >>".
struct TAnswers {
    // "Type": 1 to 5; the only key that must be there.
    TSetupType Type = stNone;
    // "CommonPath", "UserPath": absolute directories; none when the key is
    // missing or empty (the Paths page's proposal then counts).
    std::optional<std::string> CommonPath;
    std::optional<std::string> UserPath;
    // "ProgramFolder": the Programs-menu folder; an empty value means no
    // folder, none the package's proposal.
    std::optional<std::string> ProgramFolder;
    // "DesktopShortcuts", "QuickLaunchShortcuts": "1" creates them, "0" not.
    bool DesktopShortcuts = false;
    bool QuickLaunchShortcuts = false;
    // "UserName": empty for the machine's registered owner.
    std::string UserName;
    // "AdminPassword": the initial administrator password of a new profiles file.
    std::string AdminPassword;
    // "Accept": the risky choices that are answered "Да"; every other
    // question is answered "Нет".
    std::set<TTopic> Accepted;
    // "Rollback": "0" keeps what the extraction made when the run fails.
    bool Rollback = true;
};

// A missing, unreadable or invalid answer file; the text names the key at fault.
class EAnswerFileError : public Exception {
public:
    using Exception::Exception;
};

// Reads and checks an answer file; raises EAnswerFileError. Unknown keys of
// [Setup], a key given twice, values that are not among a key's allowed
// ones, relative directories, control characters and values longer than
// kMaxAnswerCharacters are refused; other sections are not looked at.
TAnswers ReadAnswerFile(const std::string& fileName);
// The same for the file's bytes.
TAnswers ParseAnswers(std::string_view bytes);

// No directory, name or password of an installation comes near this.
inline constexpr size_t kMaxAnswerCharacters = 1024;

// The word of "Accept" that answers the topic's question "Да"; null for
// questions no word answers.
const char* AcceptWordOf(TTopic topic);

} // namespace norva
