#pragma once

#include "registry/ShareRegistry.h"
#include "tests/config/SyntheticPe.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace norva::test {

// Installations as an earlier run leaves them, made on disk for the checks to
// find. Directories are native paths ending with '/'.

inline void WriteBytes(const std::string& file, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The profiles file alone: a common section whose database map is missing.
inline void WriteProfilesFile(const std::string& commonDir)
{
    WriteBytes(commonDir + "Profiles/Profiles.ini", "[Profiles]\r\nCount=0\r\n");
}

// The users table alone: the other marker of a common section, again without a map.
inline void WriteUsersTable(const std::string& commonDir)
{
    WriteBytes(commonDir + "Admin/Users.dbf", std::string("\x03\x7c\x01\x01", 4));
}

// A database map that records a build under a value name of the version key.
// The registry object writes the file and is released before the check looks.
// A map's bytes do not depend on where it lies, so each one is made once and
// copied after that, which keeps the tables fast.
inline void WriteDatabaseMap(const std::string& commonDir, const std::string& valueName, const std::string& build)
{
    static std::map<std::string, std::string> made;
    const std::string file = commonDir + "Profiles/Profiles.map";
    const std::string key = valueName + '\n' + build;
    if (const auto known = made.find(key); known != made.end()) {
        WriteBytes(file, known->second);
        return;
    }
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
        TShareRegistry map(file);
        map.OpenKey("Норва-Софт\\%Версия%");
        map.WriteString(valueName, build);
        map.Flush();
        if (!map.WaitForFlushes())
            throw std::runtime_error("the database map was not written: " + file);
    }
    std::ifstream in(file, std::ios::binary);
    made[key] = std::string(std::istreambuf_iterator<char>(in), {});
}

// A common section as a run leaves it: profiles file and database map.
inline void WriteCommonSection(const std::string& commonDir, const std::string& programKey, const std::string& build)
{
    WriteProfilesFile(commonDir);
    WriteDatabaseMap(commonDir, programKey, build);
}

// A program file whose version resource carries the build as "FileVersion".
inline void WriteProgram(const std::string& file, const std::string& build)
{
    const std::u16string version(build.begin(), build.end());
    const std::vector<uint8_t> block =
        VersionBlock(FixedFileInfo(9, 9, 9, 9), u"041904E3", {VersionNode::Text(u"FileVersion", version)},
                     {0x19, 0x04, 0xE3, 0x04})
            .Serialise();
    const std::vector<uint8_t> image = PeWithVersion(block, false);
    WriteBytes(file, std::string(image.begin(), image.end()));
}

} // namespace norva::test
