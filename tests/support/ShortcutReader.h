#pragma once

#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shlguid.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>
#endif

namespace norva::test {

// A shortcut file read back as the desktop reads it: what it starts, with
// which arguments (as words), where, and its comment.
struct ShortcutFields {
    std::string program;
    std::vector<std::string> arguments;
    std::string workingFolder;
    std::string description;
    bool operator==(const ShortcutFields&) const = default;
};

#ifdef _WIN32
inline std::string Utf8Of(const wchar_t* text)
{
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), size, nullptr, nullptr);
    return bytes;
}

// Through the shell's own IShellLinkW, on a thread with COM. The target is
// read from the link's item list: GetPath answers in the system's code page,
// and Wine's answers "?" for Cyrillic names outside a Russian one.
inline ShortcutFields ReadShortcut(const std::string& file)
{
    ShortcutFields fields;
    IShellLinkW* link = nullptr;
    IPersistFile* persist = nullptr;
    const std::wstring name(TempDir::Utf8Path(file).wstring());
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                  reinterpret_cast<void**>(&link))))
        return {"<no shell link object>", {}, {}, {}};
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist)))
        && SUCCEEDED(persist->Load(name.c_str(), STGM_READ))) {
        wchar_t text[INFOTIPSIZE] = {};
        PIDLIST_ABSOLUTE items = nullptr;
        if (SUCCEEDED(link->GetIDList(&items)) && ::SHGetPathFromIDListW(items, text))
            fields.program = Utf8Of(text);
        ::CoTaskMemFree(items);
        text[0] = L'\0';
        link->GetArguments(text, INFOTIPSIZE);
        // The words as the started program gets them, split by the system.
        int count = 0;
        wchar_t** words = ::CommandLineToArgvW((std::wstring(L"program ") + text).c_str(), &count);
        for (int i = 1; words != nullptr && i < count; ++i)
            fields.arguments.push_back(Utf8Of(words[i]));
        ::LocalFree(words);
        text[0] = L'\0';
        link->GetWorkingDirectory(text, INFOTIPSIZE);
        fields.workingFolder = Utf8Of(text);
        text[0] = L'\0';
        link->GetDescription(text, INFOTIPSIZE);
        fields.description = Utf8Of(text);
    } else {
        fields.program = "<no shortcut>";
    }
    if (persist != nullptr)
        persist->Release();
    link->Release();
    return fields;
}
#else
inline bool ToolPresent(const char* tool)
{
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The file passes the desktop's own checker; without the checker there is
// nothing to say.
inline void ExpectValidDesktopFile(const std::string& file)
{
    if (!ToolPresent("desktop-file-validate"))
        return;
    const std::string command = "desktop-file-validate '" + file + "' >/dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << file;
}

// The value of a key of a Desktop Entry file (UTF-8, one group).
inline std::string DesktopValue(const std::string& file, const std::string& key)
{
    std::istringstream lines(TempDir::Read(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    }
    return "<missing>";
}

// An Exec value read as desktops read it: string escapes first, then field
// codes (only "%%" may stand there), then the quoting of words (every word
// quoted).
inline std::vector<std::string> ExecWords(const std::string& value)
{
    std::string unescaped;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            unescaped += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
        } else {
            unescaped += value[i];
        }
    }
    std::string expanded;
    for (size_t i = 0; i < unescaped.size(); ++i) {
        if (unescaped[i] == '%') {
            EXPECT_EQ(unescaped[i + 1], '%') << "field code in " << value;
            ++i;
        }
        expanded += unescaped[i];
    }
    std::vector<std::string> words;
    for (size_t i = 0; i < expanded.size();) {
        if (expanded[i] == ' ') {
            ++i;
            continue;
        }
        EXPECT_EQ(expanded[i], '"') << "unquoted word in " << value;
        std::string word;
        for (++i; i < expanded.size() && expanded[i] != '"'; ++i) {
            if (expanded[i] == '\\')
                ++i;
            word += expanded[i];
        }
        ++i;
        words.push_back(word);
    }
    return words;
}

// A Desktop Entry file: the Exec line's first word is the program.
inline ShortcutFields ReadShortcut(const std::string& file)
{
    std::vector<std::string> words = ExecWords(DesktopValue(file, "Exec"));
    ShortcutFields fields;
    if (!words.empty()) {
        fields.program = words.front();
        fields.arguments.assign(words.begin() + 1, words.end());
    }
    const std::string path = DesktopValue(file, "Path");
    const std::string comment = DesktopValue(file, "Comment");
    fields.workingFolder = path == "<missing>" ? "" : path;
    fields.description = comment == "<missing>" ? "" : comment;
    return fields;
}
#endif

} // namespace norva::test
