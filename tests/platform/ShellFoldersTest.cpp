/*
 * Checks where the desktop, menu and program folders are found from HOME, XDG_CONFIG_HOME,
 * XDG_DATA_HOME and user-dirs.dirs. Each test first sets or clears these variables through
 * ScopedEnv, so the settings of the machine running it don't leak in, then writes user-dirs.dirs
 * where needed and asks for the folders. Expected paths are written with short marks that Expand
 * replaces, because the temporary folder differs from run to run.
 */
#include "platform/ShellFolders.h"
#include "platform/posix/DesktopFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <optional>

namespace norva::platform {
namespace {

using posix::DirectoryEntriesFolder;
using posix::MenuMergeFolder;

using test::TempDir;

// Sets or clears an environment variable for one test and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name)
    {
        // The old value is copied before the variable changes, since setenv may invalidate the
        // pointer that getenv returned.
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is removed again, not left as an empty string.
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    // Kept as a pointer and read again in the destructor, so the name must outlive the object;
    // string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

struct FolderCase {
    const char* what;
    std::optional<std::string> dataHome;   // "@" stands for the temporary folder
    std::optional<std::string> userDirs;   // contents of user-dirs.dirs; nothing: no file
    std::string programs;                  // expected, "~" = HOME
    std::string desktop;
};

// Replaces a mark in the first character only: with home "/t/home", "~/Desktop" becomes
// "/t/home/Desktop". A "$HOME" inside user-dirs.dirs is left for the tested code to resolve.
std::string Expand(std::string text, const std::string& home, const std::string& temp)
{
    if (!text.empty() && text[0] == '~')
        text = home + text.substr(1);
    if (!text.empty() && text[0] == '@')
        text = temp + text.substr(1);
    return text;
}

TEST(ShellFoldersTest, FollowTheBaseAndUserDirectoryRules)
{
    // The last rows cover the parsing of user-dirs.dirs. Of two valid desktop lines the later
    // counts, and "/srv/b/" loses its trailing slash. An unquoted value, a quoted relative one and
    // a line for another folder are all passed over, which leaves ~/Desktop.
    const FolderCase cases[] = {
        {"defaults below the home folder", std::nullopt, std::nullopt, "~/.local/share/applications", "~/Desktop"},
        {"data home with a trailing slash", std::string("@/data/"), std::nullopt, "@/data/applications", "~/Desktop"},
        {"a relative data home is ignored", std::string("rel/data"), std::nullopt, "~/.local/share/applications",
         "~/Desktop"},
        {"desktop below $HOME", std::nullopt, std::string("# comment\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n"),
         "~/.local/share/applications", "~/Рабочий стол"},
        {"absolute desktop, last line wins", std::nullopt,
         std::string("XDG_DESKTOP_DIR=\"/srv/a\"\nXDG_DESKTOP_DIR=\"/srv/b/\"\n"), "~/.local/share/applications",
         "/srv/b"},
        {"malformed lines fall back to ~/Desktop", std::nullopt,
         std::string("XDG_DESKTOP_DIR=relative\nXDG_DESKTOP_DIR=\"relative\"\nXDG_DOWNLOAD_DIR=\"/srv/d\"\n"),
         "~/.local/share/applications", "~/Desktop"},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the ScopedEnv objects, so the variables are restored before the
        // temporary folder goes.
        TempDir temp;
        const std::string home = temp / "home";
        ScopedEnv homeEnv("HOME", home);
        // Cleared so that the configuration is looked for in .config below HOME, where the file is
        // written.
        ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
        ScopedEnv dataEnv("XDG_DATA_HOME",
                          c.dataHome ? std::optional<std::string>(Expand(*c.dataHome, home, temp.Path())) : std::nullopt);
        if (c.userDirs)
            temp.Write("home/.config/user-dirs.dirs", *c.userDirs);
        const std::string programs = Expand(c.programs, home, temp.Path());
        EXPECT_EQ(ProgramsFolder(), programs);
        // A sibling of the applications folder below the same data home.
        EXPECT_EQ(DirectoryEntriesFolder(), programs.substr(0, programs.rfind('/')) + "/desktop-directories");
        EXPECT_EQ(DesktopFolder(), Expand(c.desktop, home, temp.Path()));
        EXPECT_EQ(MenuMergeFolder(), home + "/.config/menus/applications-merged");
        EXPECT_EQ(QuickLaunchFolder(), "");
    }
}

TEST(ShellFoldersTest, ConfigHomeMovesUserDirsAndMenus)
{
    TempDir temp;
    ScopedEnv homeEnv("HOME", temp / "home");
    ScopedEnv configEnv("XDG_CONFIG_HOME", temp / "cfg");
    temp.Write("cfg/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Стол\"\n");
    // A decoy in the default place: if it were read despite XDG_CONFIG_HOME, the desktop would
    // come out as "/wrong".
    temp.Write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"/wrong\"\n");
    EXPECT_EQ(DesktopFolder(), temp / "home/Стол");
    EXPECT_EQ(MenuMergeFolder(), temp / "cfg/menus/applications-merged");
}

TEST(ShellFoldersTest, NoHomeMeansUnknownFolders)
{
    ScopedEnv homeEnv("HOME", std::nullopt);
    // The XDG variables are cleared as well, or a folder could still be found through them without
    // HOME.
    ScopedEnv configEnv("XDG_CONFIG_HOME", std::nullopt);
    ScopedEnv dataEnv("XDG_DATA_HOME", std::nullopt);
    EXPECT_EQ(ProgramsFolder(), "");
    EXPECT_EQ(DirectoryEntriesFolder(), "");
    EXPECT_EQ(DesktopFolder(), "");
    EXPECT_EQ(MenuMergeFolder(), "");
}

} // namespace
} // namespace norva::platform
