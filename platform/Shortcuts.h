#pragma once

#include <string>
#include <vector>

namespace norva::platform {

// A shortcut to a program or a document, as a package describes it.
struct Shortcut {
    // An absolute path of an existing file.
    std::string target;
    // The program's arguments as one command line, as written for the program.
    std::string arguments;
    // Where the program starts; none when empty.
    std::string workingFolder;
    // Its comment; none when empty.
    std::string description;
};

// What a shortcut file's name ends with here: a shell link on Windows, a
// Desktop Entry file on POSIX desktops.
#ifdef _WIN32
inline constexpr const char* kShortcutExtension = ".lnk";
#else
inline constexpr const char* kShortcutExtension = ".desktop";
#endif

// Writes the shortcut file, whose name ends with kShortcutExtension and whose
// folder exists; the name without that extension is what the desktop shows.
// An earlier file of that name is replaced whole; on failure it stays as it
// was and false is answered. onDesktop: for the desktop itself, whose POSIX
// launchers must be allowed to run.
//
// Windows: a shell link made through COM (IShellLinkW and IPersistFile),
// with the target, the arguments, the working folder and the description,
// shown normally; the calling thread must have COM initialised
// (ComApartment.h), else nothing is written.
//
// POSIX: a Desktop Entry of type Application whose Exec names the program
// and each argument quoted by the Desktop Entry rules, so that no shell ever
// reads them; a target that is no runnable file (a read-me) is a document,
// which the desktop's own opener (xdg-open) opens, given the document alone.
bool WriteShortcut(const std::string& file, const Shortcut& shortcut, bool onDesktop);

// Once the shortcuts of a folder of the Programs menu are written, makes the
// desktop's menus show the folder as a folder of its own. Windows shows
// every folder of its Programs menu: nothing is done there. POSIX menus need
// a directory entry that names it and a merged menu file that puts its
// shortcuts into it, both named after the folder, so that a later run for
// the same folder replaces them. Best effort: false when they could not be
// written.
bool ShowMenuFolder(const std::string& programsFolder, const std::string& folderName,
                    const std::vector<std::string>& shortcutFiles);

// The files ShowMenuFolder writes for the folder, so that whoever keeps a
// record of a run's changes can note them first: none on Windows, and none
// when the desktop's folders are unknown.
std::vector<std::string> MenuFolderFiles(const std::string& folderName);

// The folders where ShowMenuFolder writes, whatever the folder's name: none
// on Windows, and none that the desktop leaves unknown.
std::vector<std::string> MenuFolderPlaces();

// Whether a file is of a kind that shortcuts and menu folders make in the
// shell's folders: ".lnk" on Windows, desktop entries, directory entries and
// menu files on POSIX.
bool IsShortcutFile(const std::string& path);

} // namespace norva::platform
