// Reads shell links back through the shell's own IShellLinkW, as Explorer
// does, for the Windows tests; prints UTF-8 lines.
//
//   lnk-reader folders       Programs, Desktop and roaming AppData folders
//   lnk-reader read FILE     target (from the link's item list), arguments,
//                            working folder, description, show command
//
// Exit code 0, or 1 when the shell cannot give what was asked.
#include <windows.h>

#include <cstdio>
#include <knownfolders.h>
#include <objbase.h>
#include <shlguid.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <string>

namespace {

void Line(const wchar_t* label, const std::wstring& text)
{
    const std::wstring line = std::wstring(label) + L"=" + text + L"\n";
    // With length -1 the size counts the terminating null, so the string gets one byte less:
    // "show=1" and its newline need 8 and leave 7. A failed conversion gives 0 and prints nothing.
    // The second call puts its null on the string's own terminator.
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, bytes.data(), size, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

bool PrintFolder(const wchar_t* label, REFKNOWNFOLDERID id)
{
    // Starts as null and is freed whether or not the call succeeds; CoTaskMemFree accepts null.
    PWSTR path = nullptr;
    const bool found = SUCCEEDED(::SHGetKnownFolderPath(id, 0, nullptr, &path));
    if (found)
        Line(label, path);
    ::CoTaskMemFree(path);
    return found;
}

bool Read(const wchar_t* file)
{
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return false;
    // Load is tried only once the interface is there. This alone decides the result; a getter
    // failing later does not change it.
    bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))
        && SUCCEEDED(persist->Load(file, STGM_READ));
    if (read) {
        // One buffer serves every text field. It is emptied before each getter, so one that writes
        // nothing prints an empty value and not the previous field's.
        wchar_t text[INFOTIPSIZE] = {};
        PIDLIST_ABSOLUTE items = nullptr;
        // The target line is left out altogether when the item list cannot be had or has no file
        // system path.
        if (SUCCEEDED(link->GetIDList(&items)) && ::SHGetPathFromIDListW(items, text))
            Line(L"target", text);
        ::CoTaskMemFree(items);
        text[0] = L'\0';
        link->GetArguments(text, INFOTIPSIZE);
        Line(L"arguments", text);
        text[0] = L'\0';
        link->GetWorkingDirectory(text, INFOTIPSIZE);
        Line(L"folder", text);
        text[0] = L'\0';
        link->GetDescription(text, INFOTIPSIZE);
        Line(L"description", text);
        int show = 0;
        link->GetShowCmd(&show);
        Line(L"show", std::to_wstring(show));
    }
    // Still null when QueryInterface failed.
    if (persist != nullptr)
        persist->Release();
    link->Release();
    return read;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    // Must come before any use of the shell link object, and is paired with CoUninitialize below.
    if (FAILED(::CoInitialize(nullptr)))
        return 1;
    bool done = false;
    // Stops at the first folder that fails; lines already printed stay.
    if (argc == 2 && std::wstring(argv[1]) == L"folders")
        done = PrintFolder(L"programs", FOLDERID_Programs) && PrintFolder(L"desktop", FOLDERID_Desktop)
            && PrintFolder(L"appdata", FOLDERID_RoamingAppData);
    else if (argc == 3 && std::wstring(argv[1]) == L"read")
        done = Read(argv[2]);
    else
        std::fputs("usage: lnk-reader folders | read FILE\n", stderr);
    ::CoUninitialize();
    // Wrong usage leaves done false, so it ends with 1 as well.
    return done ? 0 : 1;
}
