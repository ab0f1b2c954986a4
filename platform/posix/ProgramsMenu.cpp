/*
 * Adds a submenu to the desktop's applications menu by writing two files: a directory entry with
 * the folder's title, and a menu file that lists its launchers. ProgramsMenuFiles derives both
 * paths from the folder name alone, so the same name leads to the same files again. The menu file
 * refers to the other by its bare file name and to launchers by their desktop ids.
 */
#include "platform/posix/ProgramsMenu.h"

#include "platform/AtomicFile.h"
#include "platform/posix/DesktopEntry.h"
#include "platform/posix/DesktopFolders.h"

#include <algorithm>
#include <filesystem>

namespace norva::platform::posix {

namespace {

// For text between tags only, so quotes stay as they are. Control characters other than tab are
// dropped, since line breaks are not wanted here and XML 1.0 forbids most of the others; bytes
// from 0x80 up pass, which keeps UTF-8 whole.
std::string XmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                escaped += c;
        }
    }
    return escaped;
}

// An empty folder stays empty, as a slash added to it would mean the root.
std::string WithSlash(const std::string& folder)
{
    return folder.empty() || folder.back() == '/' ? folder : folder + "/";
}

bool MakeFolders(const std::string& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The folder is tested afterwards because create_directories also returns false when it was
    // there before.
    return std::filesystem::is_directory(folder, error);
}

// Menus know a launcher by its path below the applications folder with
// each "/" turned into "-".
std::string DesktopFileId(const std::string& programsFolder, const std::string& launcher)
{
    // The launcher must lie below programsFolder, as the prefix is cut by length without being
    // compared. With "/x/apps", "/x/apps/Tools/edit.desktop" becomes "Tools-edit.desktop".
    std::string id = launcher.substr(WithSlash(programsFolder).size());
    std::replace(id.begin(), id.end(), '/', '-');
    return id;
}

std::string MergedMenuText(const std::string& programsFolder, const std::string& folderName,
                           const std::string& directoryFile, const std::vector<std::string>& launchers)
{
    // The outer menu bears the name of the existing applications menu, so merging adds the inner
    // one to it instead of making a second top-level menu.
    std::string text = "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n"
                       "    <Name>" + XmlText(folderName) + "</Name>\n"
                       "    <Directory>" + XmlText(directoryFile) + "</Directory>\n"
                       "    <Include>\n";
    for (const std::string& launcher : launchers)
        text += "      <Filename>" + XmlText(DesktopFileId(programsFolder, launcher)) + "</Filename>\n";
    text += "    </Include>\n"
            "  </Menu>\n"
            "</Menu>\n";
    return text;
}

} // namespace

// Slashes of both kinds become "-", so a nested folder name still gives one file name:
// "Tools\Edit" becomes "norva-Tools-Edit".
std::string ProgramsMenuFileStem(const std::string& folderName)
{
    std::string stem = "norva-";
    for (const char c : folderName) {
        if (c == '/' || c == '\\')
            stem += '-';
        else if (static_cast<unsigned char>(c) >= 0x20)
            stem += c;
    }
    return stem;
}

// The order is fixed, directory entry first and menu file second, and WriteProgramsMenu picks them
// by index. Without either base folder the list is empty, so a caller never gets half a pair.
std::vector<std::string> ProgramsMenuFiles(const std::string& folderName)
{
    const std::string entriesFolder = DirectoryEntriesFolder();
    const std::string mergeFolder = MenuMergeFolder();
    if (entriesFolder.empty() || mergeFolder.empty())
        return {};
    const std::string stem = ProgramsMenuFileStem(folderName);
    return {WithSlash(entriesFolder) + stem + ".directory", WithSlash(mergeFolder) + stem + ".menu"};
}

bool WriteProgramsMenu(const std::string& programsFolder, const std::string& folderName,
                       const std::vector<std::string>& launchers)
{
    const std::vector<std::string> files = ProgramsMenuFiles(folderName);
    if (files.empty())
        return false;
    const std::filesystem::path entryFile = files[0];
    const std::filesystem::path menuFile = files[1];
    // Each step runs only if the one before succeeded. The menu file comes last, so it never names
    // a directory entry that could not be written; files written before a failure stay.
    return MakeFolders(entryFile.parent_path()) && MakeFolders(menuFile.parent_path())
           && WriteDesktopFile(files[0], DirectoryEntryText(folderName), false)
           && ReplaceFileContents(files[1], MergedMenuText(programsFolder, folderName,
                                                           entryFile.filename().string(), launchers));
}

} // namespace norva::platform::posix
