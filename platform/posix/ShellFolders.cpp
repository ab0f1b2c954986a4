#include "platform/ShellFolders.h"

#include "platform/posix/DesktopFolders.h"

#include <cstdlib>
#include <fstream>

namespace norva::platform {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home;
}

// A base directory from its variable, or its default below the home folder.
// Relative values are invalid by the base-directory rules and are ignored.
std::string BaseFolder(const char* variable, const char* homeRelativeDefault)
{
    std::string folder = Environment(variable);
    if (!folder.empty() && folder.front() == '/') {
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        return folder;
    }
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/" + homeRelativeDefault;
}

// The value of one line `NAME="$HOME/dir"` or `NAME="/abs/dir"` of
// user-dirs.dirs; empty when the line is not of that form.
std::string UserDirValue(const std::string& line, const std::string& name, const std::string& home)
{
    const std::string prefix = name + "=\"";
    if (line.compare(0, prefix.size(), prefix) != 0 || line.size() < prefix.size() + 1 || line.back() != '"')
        return {};
    std::string value = line.substr(prefix.size(), line.size() - prefix.size() - 1);
    if (value.compare(0, 5, "$HOME") == 0) {
        if (home.empty())
            return {};
        value = home + value.substr(5);
    }
    if (value.empty() || value.front() != '/')
        return {};
    while (value.size() > 1 && value.back() == '/')
        value.pop_back();
    return value;
}

} // namespace

std::string ProgramsFolder()
{
    const std::string data = BaseFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::string() : data + "/applications";
}


std::string DesktopFolder()
{
    const std::string home = HomeFolder();
    const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
    if (!config.empty()) {
        std::ifstream in(config + "/user-dirs.dirs");
        std::string line;
        std::string found;
        // The last assignment wins, as when the shell sources the file.
        while (std::getline(in, line)) {
            const std::string value = UserDirValue(line, "XDG_DESKTOP_DIR", home);
            if (!value.empty())
                found = value;
        }
        if (!found.empty())
            return found;
    }
    return home.empty() ? std::string() : home + "/Desktop";
}

std::string QuickLaunchFolder()
{
    return {};
}

namespace posix {

std::string DirectoryEntriesFolder()
{
    const std::string data = BaseFolder("XDG_DATA_HOME", ".local/share");
    return data.empty() ? std::string() : data + "/desktop-directories";
}

std::string MenuMergeFolder()
{
    const std::string config = BaseFolder("XDG_CONFIG_HOME", ".config");
    return config.empty() ? std::string() : config + "/menus/applications-merged";
}

} // namespace posix

} // namespace norva::platform
