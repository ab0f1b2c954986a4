/*
 * Makes a launcher folder show as a folder of its own in freedesktop menus. WriteProgramsMenu
 * derives one file stem from the folder's name, writes a directory entry under it and then a menu
 * file that names that entry and lists the launchers by their desktop-file ids.
 */
#include "install/ProgramsMenu.h"

#include "config/PathUtils.h"
#include "install/DesktopEntry.h"
#include "platform/AtomicFile.h"
#include "platform/FileSystem.h"
#include "platform/ShellFolders.h"

#include <algorithm>

namespace norva {

namespace {

std::string XmlText(const std::string& text)
{
    std::string escaped;
    for (const char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        default:
            // The cast matters where char is signed: the bytes of UTF-8 text from 0x80 up would
            // compare as negative and be dropped with the control characters.
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t')
                escaped += c;
        }
    }
    return escaped;
}

// Menus know a launcher by its path below the applications folder with
// each "/" turned into "-".
std::string DesktopFileId(const std::string& programsFolder, const std::string& launcher)
{
    // Requires a launcher below programsFolder: the prefix is cut by length, not compared. With /p
    // as the folder, /p/Tools/Edit.desktop becomes Tools-Edit.desktop.
    std::string id = launcher.substr(AddBackslash(programsFolder).size());
    std::replace(id.begin(), id.end(), platform::kPathSeparator, '-');
    return id;
}

std::string MergedMenuText(const std::string& programsFolder, const std::string& folderName,
                           const std::string& directoryFile, const std::vector<std::string>& launchers)
{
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

// Separators become dashes so that the stem stays one file name and not a path: Tools/Norva gives
// norva-Tools-Norva. Control characters are dropped.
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

bool WriteProgramsMenu(const std::string& programsFolder, const std::string& folderName,
                       const std::vector<std::string>& launchers, TRunJournal* journal)
{
    const std::string entriesFolder = platform::DirectoryEntriesFolder();
    const std::string mergeFolder = platform::MenuMergeFolder();
    // When either folder is unknown, nothing is noted in the journal and nothing written.
    if (entriesFolder.empty() || mergeFolder.empty())
        return false;
    const std::string stem = ProgramsMenuFileStem(folderName);
    const std::string directoryFile = stem + ".directory";
    const std::string entryFile = AddBackslash(entriesFolder) + directoryFile;
    const std::string menuFile = AddBackslash(mergeFolder) + stem + ".menu";
    // Noted before the first change, so that a run cut off between the writes can still be undone.
    if (journal != nullptr) {
        journal->WillCreateFolders(entriesFolder);
        journal->WillCreateFolders(mergeFolder);
        journal->WillChangeFile(entryFile);
        journal->WillChangeFile(menuFile);
    }
    // Stops at the first failure, and what was written before it stays. The menu file comes last,
    // so that it is not written when the directory entry it names could not be.
    return ForceDirs(entriesFolder) && ForceDirs(mergeFolder)
           && WriteDesktopFile(entryFile, DirectoryEntryText(folderName), false)
           && platform::ReplaceFileContents(menuFile,
                                            MergedMenuText(programsFolder, folderName, directoryFile, launchers));
}

} // namespace norva
