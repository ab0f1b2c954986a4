// A Windows program for the process tests: writes what it was started with
// (its command line's arguments one per line, then its current folder) into
// the file that NORVA_PROBE_OUT names, and ends with the exit code of its
// first argument when that is a number ("crash" ends it as an access
// violation would).
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <shellapi.h>
#include <string>

int main()
{
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    const wchar_t* out = ::_wgetenv(L"NORVA_PROBE_OUT");
    if (out != nullptr) {
        std::wstring text;
        for (int i = 1; i < count; ++i)
            text += std::wstring(L"[") + arguments[i] + L"]\n";
        wchar_t folder[MAX_PATH] = {};
        ::GetCurrentDirectoryW(MAX_PATH, folder);
        text += folder;
        const std::wstring temporary = std::wstring(out) + L".new";
        if (FILE* file = ::_wfopen(temporary.c_str(), L"wb")) {
            const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
            std::string bytes(static_cast<size_t>(size > 0 ? size - 1 : 0), '\0');
            ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, bytes.data(), size, nullptr, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
            // Under its name only when whole.
            ::MoveFileExW(temporary.c_str(), out, MOVEFILE_REPLACE_EXISTING);
        }
    }
    if (count > 1 && std::wstring(arguments[1]) == L"crash")
        ::ExitProcess(0xC0000005u);
    return count > 1 ? std::wcstol(arguments[1], nullptr, 10) : 0;
}
