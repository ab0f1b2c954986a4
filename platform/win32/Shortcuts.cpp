#include "platform/Shortcuts.h"

#include "platform/FileCommit.h"
#include "platform/FileSystem.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <algorithm>
#include <cctype>
#include <objbase.h>
#include <objidl.h>
#include <shlguid.h>
#include <shobjidl.h>

namespace norva::platform {

namespace {

// A COM interface pointer that is released when it goes.
template <typename Interface>
class ComPointer {
public:
    ComPointer() = default;
    ComPointer(const ComPointer&) = delete;
    ComPointer& operator=(const ComPointer&) = delete;
    ~ComPointer()
    {
        if (pointer_ != nullptr)
            pointer_->Release();
    }
    Interface* operator->() const { return pointer_; }
    Interface* Get() const { return pointer_; }
    void** Out() { return reinterpret_cast<void**>(&pointer_); }

private:
    Interface* pointer_ = nullptr;
};

// The fields in the order the shell link is given them. The wide-character
// interface keeps Cyrillic names whatever the system's code page; the show
// command is the normal one, which a shell link's format also takes 0 for.
bool SetFields(IShellLinkW& link, const Shortcut& shortcut)
{
    return SUCCEEDED(link.SetPath(win32::Widen(FullPath(shortcut.target)).c_str()))
        && SUCCEEDED(link.SetArguments(win32::Widen(shortcut.arguments).c_str()))
        && (shortcut.workingFolder.empty()
            || SUCCEEDED(link.SetWorkingDirectory(win32::Widen(shortcut.workingFolder).c_str())))
        && SUCCEEDED(link.SetShowCmd(SW_SHOWNORMAL))
        && (shortcut.description.empty() || SUCCEEDED(link.SetDescription(win32::Widen(shortcut.description).c_str())));
}

} // namespace

bool WriteShortcut(const std::string& file, const Shortcut& shortcut, bool /*onDesktop*/)
{
    ComPointer<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.Out()))
        || !SetFields(*link.Get(), shortcut))
        return false;
    ComPointer<IPersistFile> persist;
    if (FAILED(link->QueryInterface(IID_IPersistFile, persist.Out())))
        return false;
    // Saved under a name of its own first and then renamed, so that the
    // shortcut's name never holds half a file and an earlier one stays
    // whole when the save fails.
    const std::string unfinished = file + ".~~~";
    if (FAILED(persist->Save(win32::Widen(FullPath(unfinished)).c_str(), FALSE))) {
        RemoveFile(unfinished);
        return false;
    }
    if (!ReplaceFile(unfinished, file)) {
        RemoveFile(unfinished);
        return false;
    }
    return true;
}

bool ShowMenuFolder(const std::string& /*programsFolder*/, const std::string& /*folderName*/,
                    const std::vector<std::string>& /*shortcutFiles*/)
{
    // The shell shows every folder of its Programs menu as it is.
    return true;
}

std::vector<std::string> MenuFolderFiles(const std::string& /*folderName*/)
{
    return {};
}

std::vector<std::string> MenuFolderPlaces()
{
    return {};
}

bool IsShortcutFile(const std::string& path)
{
    const std::string_view extension = kShortcutExtension;
    if (path.size() < extension.size())
        return false;
    const std::string_view end = std::string_view(path).substr(path.size() - extension.size());
    return std::equal(end.begin(), end.end(), extension.begin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    });
}

} // namespace norva::platform
