#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>
#include <string>

namespace norva::test {

// The configuration of a clean package source, in UTF-8 with LF line ends;
// "@VERSION@" stands for the build.
inline constexpr const char* kSourceIni = "; Зет Бухгалтерия\n"
                                          "[Common]\n"
                                          "ProgramName=Зет Бухгалтерия\n"
                                          "ProgramKey=Zet\n"
                                          "ProgramVersion=@VERSION@\n"
                                          "ZetVersion=5.2\n"
                                          "LaunchAfterRun=%UserPath%Bin\\zet\n"
                                          "SkipShortcuts=0\n"
                                          "SkipUserName=1\n"
                                          "RegistryFolder=NorvaSoft\\Zet\n"
                                          "DefaultCommonPath=NorvaSoft\\Zet\n"
                                          "ProgramFolder=Зет\n"
                                          "UninstallCommand=\"%UserPath%Bin\\remove\" --all\n"
                                          "\n"
                                          "[UserCmn]\n"
                                          "FileName=Bin\\zet.cmn\n"
                                          "Section=Common\n"
                                          "\n"
                                          "[ProgramsFolder]\n"
                                          "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\zet\",\"\",\"Запуск\"\n"
                                          "Shortcut_2=\"Сервис\\Прочти меня.lnk\",\"%UserPath%Readme.txt\",\"\",\"\"\n"
                                          "\n"
                                          "[DesktopIcons]\n"
                                          "Shortcut_1=\"Зет.lnk\",\"%UserPath%Bin\\zet\",\"\",\"\"\n";

inline constexpr const char* kSourceTemplate = "[Норва-Софт\\Базы данных\\Зет]\n"
                                               "\"Путь\"=string:\"Data\\\"\n"
                                               "\"Периодов\"=integer:12\n";

inline constexpr const char* kSourceReadMe = "Зет Бухгалтерия: прочтите перед установкой.\n";

// A clean package source below root: the configuration for the build, the
// read-me, a map template (both in UTF-8), and the trees with the main
// program (the given stamped one), a removal program and a read-me.
inline void MakePackageSource(const TempDir& dir, const std::string& root, const std::string& version,
                              const std::string& program)
{
    std::string ini = kSourceIni;
    ini.replace(ini.find("@VERSION@"), 9, version);
    dir.Write(root + "/_setup.ini", ini);
    dir.Write(root + "/_setup.txt", kSourceReadMe);
    dir.Write(root + "/common/Profiles/Profiles.~mp", kSourceTemplate);
    dir.Write(root + "/common/Data/ledger.txt", "Year=2025\n");
    dir.Write(root + "/user/Readme.txt", "Прочти меня\n");
    dir.Write(root + "/user/Bin/remove", "#!/bin/sh\necho removed\n");
    std::filesystem::copy_file(program, dir / (root + "/user/Bin/zet"));
}

// Replaces the first occurrence of a text in a file; false when it is not there.
inline bool ReplaceInFile(const std::string& path, const std::string& from, const std::string& to)
{
    std::string text = TempDir::Read(path);
    const size_t at = text.find(from);
    if (at == std::string::npos)
        return false;
    text.replace(at, from.size(), to);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    return true;
}

} // namespace norva::test
