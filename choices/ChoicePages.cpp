/*
 * Decides whether the Icons page and the User page may be left, and turns their raw fields into
 * the values to use. ValidateIconsPage gets its name from ProgramFolderName, so the name it checks
 * is the one other callers of that function receive. Refusals and questions go through the
 * TQuestions passed in, and nothing is stored here between calls.
 */
#include "choices/ChoicePages.h"

#include "config/DefaultPaths.h"
#include "config/PathUtils.h"
#include "config/TextUtils.h"

namespace norva {

namespace {

constexpr const char* kNoFolderName = "Вы не указали имя папки в сисемном меню «Программы».";
constexpr const char* kFolderInUse = "Папка «%s» уже используется. Переназначить в ней ярлыки на новые пути?";
constexpr const char* kNoUserName =
    "Укажите, пожалуйста, Ваши имя и фамилию, с тем чтобы программа установки при добавлении нового пользхователя "
    "к общему разделу знала, как его назвать.";

} // namespace

std::string ProgramFolderName(bool folderTicked, const std::string& fieldText)
{
    return folderTicked ? Trim(fieldText) : std::string();
}

bool ValidateIconsPage(bool folderTicked, const std::string& fieldText, const std::string& programsFolder,
                       TQuestions& questions)
{
    if (!folderTicked)
        return true;
    // A name of blanks is no name, and the folder looked up and named in the
    // question is the one the run will create.
    const std::string folderName = ProgramFolderName(folderTicked, fieldText);
    if (folderName.empty()) {
        questions.Tell(TBoxKind::Error, kNoFolderName);
        return false;
    }
    // An unknown menu folder cannot be searched, so the name is accepted without a question, as it
    // is when no such folder exists.
    if (programsFolder.empty() || !DirExists(AddBackslash(programsFolder) + folderName))
        return true;
    return questions.Ask(TTopic::ReuseProgramFolder, TBoxKind::Warning, TMarkup::Format(kFolderInUse, {folderName}));
}

std::string UserNameOf(const std::string& fieldText)
{
    const std::string name = Trim(fieldText);
    // ValidateUserPage does not share this fallback: it refuses a field of blanks even though the
    // registered owner would be used here.
    return name.empty() ? RegisteredOwner() : name;
}

bool ValidateUserPage(const std::string& fieldText, TQuestions& questions)
{
    if (!Trim(fieldText).empty())
        return true;
    questions.Tell(TBoxKind::Error, kNoUserName);
    return false;
}

} // namespace norva
