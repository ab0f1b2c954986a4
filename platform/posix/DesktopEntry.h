#pragma once

#include <string>
#include <vector>

namespace norva::platform::posix {

// What a shortcut becomes on a freedesktop.org desktop: a Desktop Entry file
// of type Application. Any thread may call these.
struct TDesktopEntry {
    std::string Name;
    // The program to start; never given to a shell.
    std::string Program;
    std::vector<std::string> Arguments;
    // The working folder; left out when empty.
    std::string Path;
    // Left out when empty.
    std::string Comment;
};

// Splits a command line's arguments the way the programs it was written for
// read it: blanks separate, double quotes group and are dropped.
std::vector<std::string> SplitArguments(const std::string& commandLine);

// The Exec value: each word quoted by the Desktop Entry rules, so that the
// desktop passes exactly these words to the program and reads nothing into
// them (no field codes, no shell syntax).
std::string DesktopExecValue(const std::string& program, const std::vector<std::string>& arguments);

// The whole file, UTF-8.
std::string DesktopEntryText(const TDesktopEntry& entry);
// A menu folder's entry (type Directory) with its display name.
std::string DirectoryEntryText(const std::string& name);

// Writes the text through a fresh file that takes the name only when
// complete, so a reader never sees half an entry; an earlier file of that
// name is replaced. With executable set, the file may also be run, as
// desktops ask of launchers on the desktop. False when the file could not be
// written; an earlier file then stays as it was.
bool WriteDesktopFile(const std::string& fileName, const std::string& text, bool executable);

} // namespace norva::platform::posix
