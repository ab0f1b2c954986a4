#include "platform/FolderBrowser.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <float.h>
#include <ole2.h>
#include <shlobj.h>

#include <exception>
#include <vector>

namespace norva::platform {

namespace {

// The browser's window while its callback runs.
class ShellBrowserWindow final : public FolderBrowserWindow {
public:
    explicit ShellBrowserWindow(HWND window) : window_(window) {}
    void EnableOk(bool enabled) override
    {
        ::SendMessageW(window_, BFFM_ENABLEOK, 0, enabled ? TRUE : FALSE);
    }

private:
    HWND window_;
};

struct BrowseState {
    const FolderBrowserRequest& request;
    std::wstring statusText;
    std::wstring initialPath;
    std::exception_ptr failure;
};

std::string PathOfItem(PCIDLIST_ABSOLUTE item)
{
    // Long enough for any path the shell gives, not only MAX_PATH.
    std::vector<wchar_t> buffer(32768);
    if (!::SHGetPathFromIDListEx(item, buffer.data(), static_cast<DWORD>(buffer.size()), GPFIDL_DEFAULT))
        return {};
    return win32::Narrow(buffer.data());
}

void Opened(HWND window, BrowseState& state)
{
    if (!state.statusText.empty())
        ::SendMessageW(window, BFFM_SETSTATUSTEXTW, 0, reinterpret_cast<LPARAM>(state.statusText.c_str()));
    if (!state.initialPath.empty())
        ::SendMessageW(window, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(state.initialPath.c_str()));
    RECT frame {};
    if (!state.request.placing || !::GetWindowRect(window, &frame))
        return;
    int left = frame.left;
    int top = frame.top;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    state.request.placing(left, top, width, height);
    if (left != frame.left || top != frame.top)
        ::MoveWindow(window, left, top, width, height, FALSE);
}

int CALLBACK BrowseCallback(HWND window, UINT message, LPARAM parameter, LPARAM data)
{
    BrowseState& state = *reinterpret_cast<BrowseState*>(data);
    if (state.failure)
        return 0;
    // No exception may unwind through the shell's frames: the first one
    // closes the browser and is thrown again once it has returned.
    try {
        if (message == BFFM_INITIALIZED) {
            Opened(window, state);
        } else if (message == BFFM_SELCHANGED && state.request.selectionChanged) {
            ShellBrowserWindow browser(window);
            state.request.selectionChanged(browser, PathOfItem(reinterpret_cast<PCIDLIST_ABSOLUTE>(parameter)));
        }
    } catch (...) {
        state.failure = std::current_exception();
        ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
}

BOOL CALLBACK CollectEnabledWindow(HWND window, LPARAM list)
{
    if (::IsWindowVisible(window) && ::IsWindowEnabled(window))
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The thread's other windows take no input while the browser is open (its
// owner alone would be disabled by the shell), and come back as they were,
// whatever way the browser ends.
class DisabledThreadWindows {
public:
    DisabledThreadWindows() : active_(::GetActiveWindow())
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&windows_));
        for (HWND window : windows_)
            ::EnableWindow(window, FALSE);
    }
    ~DisabledThreadWindows()
    {
        for (HWND window : windows_)
            ::EnableWindow(window, TRUE);
        if (active_ != nullptr && ::IsWindow(active_))
            ::SetActiveWindow(active_);
    }
    DisabledThreadWindows(const DisabledThreadWindows&) = delete;
    DisabledThreadWindows& operator=(const DisabledThreadWindows&) = delete;

private:
    HWND active_;
    std::vector<HWND> windows_;
};

// The shell's code and the extensions it loads may change the floating-point
// control word; the program's arithmetic gets its own back, with no
// exception left pending.
class SavedFloatingPoint {
public:
    SavedFloatingPoint() : word_(::_controlfp(0, 0)) {}
    ~SavedFloatingPoint()
    {
        ::_clearfp();
        ::_controlfp(word_, ~0u);
    }
    SavedFloatingPoint(const SavedFloatingPoint&) = delete;
    SavedFloatingPoint& operator=(const SavedFloatingPoint&) = delete;

private:
    unsigned word_;
};

// The resizable style needs OLE on the thread (already COM's apartment:
// this only counts once more).
class OleForNewStyle {
public:
    explicit OleForNewStyle(bool wanted) : started_(wanted && SUCCEEDED(::OleInitialize(nullptr))) {}
    ~OleForNewStyle()
    {
        if (started_)
            ::OleUninitialize();
    }
    OleForNewStyle(const OleForNewStyle&) = delete;
    OleForNewStyle& operator=(const OleForNewStyle&) = delete;

private:
    bool started_;
};

} // namespace

bool HasSystemFolderBrowser()
{
    return true;
}

std::optional<std::string> BrowseForFolder(const FolderBrowserRequest& request)
{
    BrowseState state {request, win32::Widen(request.newDialogStyle ? std::string() : request.statusText),
                       win32::Widen(request.initialPath), nullptr};
    const std::wstring title = win32::Widen(request.title);
    PIDLIST_ABSOLUTE root = nullptr;
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, CSIDL_DESKTOP, &root)))
        root = nullptr;  // the desktop is the browser's root by default too

    BROWSEINFOW info {};
    info.hwndOwner = reinterpret_cast<HWND>(request.owner);
    info.pidlRoot = root;
    info.lpszTitle = title.empty() ? nullptr : title.c_str();
    info.ulFlags = (state.statusText.empty() ? 0 : BIF_STATUSTEXT) | (request.editBox ? BIF_EDITBOX : 0) |
                   (request.newDialogStyle ? BIF_NEWDIALOGSTYLE : 0);
    info.lpfn = BrowseCallback;
    info.lParam = reinterpret_cast<LPARAM>(&state);

    PIDLIST_ABSOLUTE chosen = nullptr;
    {
        const OleForNewStyle ole(request.newDialogStyle);
        const DisabledThreadWindows disabled;
        const SavedFloatingPoint floatingPoint;
        chosen = ::SHBrowseForFolderW(&info);
    }
    ::CoTaskMemFree(root);
    std::optional<std::string> path;
    if (chosen != nullptr) {
        std::string spelled = PathOfItem(chosen);
        ::CoTaskMemFree(chosen);
        if (!spelled.empty())
            path = std::move(spelled);
    }
    if (state.failure)
        std::rethrow_exception(state.failure);
    return path;
}

} // namespace norva::platform
