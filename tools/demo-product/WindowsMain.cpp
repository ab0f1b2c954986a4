// The demonstration product on Windows, a program without the window
// toolkit: a box that shows where its workplace and its common section are.
// Its build is in its version resource (ZetBuh.rc), as setups read it.
#include <windows.h>

#include <string>

namespace {

std::wstring ProgramFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path.substr(0, path.find_last_of(L'\\'));
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    const std::wstring folder = ProgramFolder();
    // The setup records the common section in the workplace's link file.
    wchar_t common[MAX_PATH] = L"(не найден)";
    ::GetPrivateProfileStringW(L"Common", L"CommonFolder", L"(не найден)", common, MAX_PATH,
                               (folder + L"\\ZetBuh.cmn").c_str());
    const std::wstring text = L"Демонстрационная программа установлена.\n\nРабочее место: "
        + folder.substr(0, folder.find_last_of(L'\\')) + L"\nОбщий раздел: " + common;
    ::MessageBoxW(nullptr, text.c_str(), L"Зет Бухгалтерия 5.2, сборка 1047", MB_OK | MB_ICONINFORMATION);
    return 0;
}
