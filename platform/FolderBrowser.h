#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace norva::platform {

// The open folder browser, as its handlers may change it.
class FolderBrowserWindow {
public:
    virtual void EnableOk(bool enabled) = 0;

protected:
    ~FolderBrowserWindow() = default;
};

// What the system's folder browser is asked to show. Texts are UTF-8.
struct FolderBrowserRequest {
    std::string title;         // above the tree; empty: none
    std::string statusText;    // empty: no status line (never with the new style)
    std::string initialPath;   // selected when the window opens; empty: none
    bool editBox = false;      // a field for typing the folder
    bool newDialogStyle = false; // the resizable window
    // The window that owns the browser, as the window toolkit names it (a
    // window handle on Windows); 0: none.
    uintptr_t owner = 0;
    // Once, when the window has opened: its frame, whose left and top the
    // handler may change; the window moves when it did.
    std::function<void(int& left, int& top, int width, int height)> placing;
    // Whenever the user points at another item: its folder ("" for an item
    // that is none, such as the computer itself); the handler decides OK.
    std::function<void(FolderBrowserWindow& window, const std::string& path)> selectionChanged;
};

// True where the system has a folder browser of its own that programs are
// expected to show (Windows: the shell's); POSIX has none, and the window
// toolkit draws one instead.
bool HasSystemFolderBrowser();

// Shows the system's folder browser, modal: every other window of this
// thread is disabled until it closes, and the one active before is active
// again afterwards. The folder chosen as the shell spells it (a drive's root
// ends with a separator, other folders have none), or nothing when the user
// cancelled or chose an item that is no folder. The handlers run on this
// thread while the browser is open; an exception from one is not let
// through the system's code: the browser closes, and it is thrown here.
// Where there is no such browser, answers nothing at once. Threads: the
// user-interface thread, with COM started for it.
std::optional<std::string> BrowseForFolder(const FolderBrowserRequest& request);

} // namespace norva::platform
