/*
 * Builds the plain text that sums up the user's choices before the run. SummaryText takes a
 * template for the type from SummaryHeader, fills in paths or versions, and appends the shortcut
 * block and the new user's name where they apply. The separator is a bare carriage return
 * throughout.
 */
#include "choices/Summary.h"

#include "choices/ChoicePages.h"
#include "platform/Format.h"

namespace norva {

namespace {

// 65264, 65265
constexpr const char* kShortcutBlock =
    "Ярлыки в меню \"Программы\":\r   %s\rПапка в меню \"Программы\":\r   %s\rЯрлыки на рабочем столе:\r   %s\r"
    "Ярлыки в быстром запуске:\r   %s\r";
constexpr const char* kUserLine = "Имя нового пользователя:\r   %s";

} // namespace

std::string YesNoText(bool flag)
{
    return flag ? "Да" : "Нет";
}

// The result is a format string, and SummaryText must pass as many texts as it has placeholders:
// two paths for a full installation or an added user, one for a common section, and a path with
// two versions for the updates.
std::string SummaryHeader(TSetupType type)
{
    // Each heading is underlined with as many dashes as it has characters;
    // the update texts indent the path by two blanks, the others by three.
    switch (type) {
    case stFull:  // 65295
        return "Полная установка\r----------------\rОбщий раздел:\r   %s\rПользовательский раздел:\r   %s\r";
    case stCommon:  // 65267
        return "Установка общего раздела\r------------------------\rОбщий раздел:\r   %s\r";
    case stAddUser:  // 65269
        return "Добавление пользователя\r-----------------------\rОбщий раздел:\r   %s\rПользовательский раздел:\r   "
               "%s\r";
    case stUpdateCommon:  // 65271
        return "Обновление общего раздела\r-------------------------\rОбщий раздел:\r  %s\rСтарая версия: %s\r"
               "Новая  версия: %s\r";
    case stUpdateUser:  // 65273
        return "Обновление пользовательского раздела\r------------------------------------\rПользовательский "
               "раздел:\r  %s\rСтарая версия: %s\rНовая  версия: %s\r";
    default: return {};
    }
}

std::string SummaryText(const TSummaryInput& in)
{
    const std::string header = SummaryHeader(in.Type);
    // Built before the type is known to need it; the types that handle just the common section
    // leave it unused. It stays empty when the package skips shortcuts.
    const std::string shortcuts =
        in.Program.SkipShortcuts
            ? std::string()
            : Format(kShortcutBlock, YesNoText(in.FolderTicked).c_str(),
                     ProgramFolderName(in.FolderTicked, in.ProgramFolder).c_str(),
                     YesNoText(in.DesktopShortcuts).c_str(), YesNoText(in.QuickLaunchShortcuts).c_str());
    switch (in.Type) {
    case stFull:
    case stAddUser: {
        // The shortcut block is appended after formatting, so a percent sign in a folder name is
        // not read as a placeholder.
        std::string text = Format(header.c_str(), in.CommonPath.c_str(), in.UserPath.c_str()) + shortcuts;
        // No name line when an existing user section was accepted for overwriting, or when the
        // package skips the user name.
        if (!in.Found.User && !in.Program.SkipUserName)
            text += Format(kUserLine, UserNameOf(in.UserName).c_str());
        return text;
    }
    case stCommon: return Format(header.c_str(), in.CommonPath.c_str());
    case stUpdateCommon:
        // Old version first, then new, as in the template. With main version 4.2, installed build
        // 110 and package build 118 the lines read "сборка 110" and "4.2, сборка 118".
        return Format(header.c_str(), in.CommonPath.c_str(), FoundBuildText(in.Program, in.FoundBuild).c_str(),
                      VersionText(in.Program).c_str());
    case stUpdateUser:
        return Format(header.c_str(), in.UserPath.c_str(), FoundBuildText(in.Program, in.FoundBuild).c_str(),
                      VersionText(in.Program).c_str()) +
               shortcuts;
    default: return {};
    }
}

} // namespace norva
