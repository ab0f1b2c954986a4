#pragma once

#include "config/IniFile.h"

#include <string>

namespace norva {

// One "Shortcut_n" line of the package configuration.
struct TShortcut {
    std::string LinkName;
    std::string Target;
    std::string Arguments;
    std::string Description;
};

// The package configuration "_setup.ini". It is only ever read; a missing key
// reads as the empty text.
class TSetupIniFile : public TIniFile {
public:
    using TIniFile::TIniFile;

    std::string ReadCommon(const std::string& key) const;
    std::string ReadUserCmn(const std::string& key) const;
    int CountKeys(const std::string& section) const;
    // Reads "Shortcut_<index>" of the section as comma text of quoted fields:
    // link name, target, arguments, description. False when the key is empty
    // or yields fewer than two fields; the shortcut then holds what was found.
    bool ReadShortcut(const std::string& section, int index, TShortcut& shortcut) const;

    // The product's identifier: "ProgramKey", or else the file-name part of
    // "LaunchAfterRun" up to its first dot.
    std::string ProgramKey() const;
};

} // namespace norva
