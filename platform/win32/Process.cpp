#include "platform/Process.h"

#include "platform/FileSystem.h"
#include "platform/win32/Handles.h"
#include "platform/win32/Paths.h"
#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <vector>

namespace norva::platform {

namespace {

// One argument as the C runtime's command-line parser reads it back:
// quoted, with the backslashes before a quote (and before the closing one)
// doubled, so that blanks, quotes and trailing backslashes arrive as given.
std::wstring QuotedArgument(const std::wstring& argument)
{
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}

// A program named without any folder is looked up as the system looks up
// commands (the program's folder, the system folders, PATH), with ".exe"
// added when it has no extension; any other name is taken as it stands.
std::wstring ProgramFile(const std::string& program)
{
    if (program.find_first_of("\\/:") != std::string::npos)
        return win32::Widen(FullPath(program));
    const std::wstring name = win32::Widen(program);
    std::wstring found(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::SearchPathW(nullptr, name.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
        if (length == 0)
            return {};
        if (length < found.size()) {
            found.resize(length);
            return found;
        }
        found.resize(length);
    }
}

// The standard handles of this process as handles the child inherits, so
// that it writes where this process writes; none where this process has
// none (a program of the window subsystem without a console).
struct InheritedStandardHandles {
    HANDLE handles[3] = {};
    InheritedStandardHandles()
    {
        const DWORD which[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            const HANDLE own = ::GetStdHandle(which[i]);
            if (own != nullptr && own != INVALID_HANDLE_VALUE)
                ::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &handles[i], 0, TRUE,
                                  DUPLICATE_SAME_ACCESS);
        }
    }
    InheritedStandardHandles(const InheritedStandardHandles&) = delete;
    InheritedStandardHandles& operator=(const InheritedStandardHandles&) = delete;
    ~InheritedStandardHandles()
    {
        for (const HANDLE handle : handles)
            if (handle != nullptr)
                ::CloseHandle(handle);
    }
};

// Exit codes from 0xC0000000 up are the system's status codes of a process
// that an exception or Ctrl+C ended, the counterpart of a signal.
constexpr DWORD kFirstErrorStatus = 0xC0000000u;

} // namespace

bool StartDetachedProgram(const std::string& path, const std::vector<std::string>& arguments)
{
    if (path.empty())
        return false;
    // The plain form: the system starts no program by its long (\\?\) name.
    const std::wstring program = win32::Widen(FullPath(path));
    // The program's own name first, quoted so that it stays one argument,
    // then each argument as one word; the file itself is named apart from it, so that no
    // part of a path with blanks is ever taken for a program of its own.
    std::wstring commandLine = QuotedArgument(win32::Widen(path));
    for (const std::string& argument : arguments)
        commandLine += L" " + QuotedArgument(win32::Widen(argument));
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION started {};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                          CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr, nullptr, &startup, &started))
        return false;
    ::CloseHandle(started.hThread);
    ::CloseHandle(started.hProcess);
    return true;
}

std::optional<int> RunProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    const std::wstring file = ProgramFile(program);
    if (file.empty())
        return std::nullopt;
    std::wstring commandLine = QuotedArgument(win32::Widen(program));
    for (const std::string& argument : arguments)
        commandLine += L" " + QuotedArgument(win32::Widen(argument));

    const InheritedStandardHandles standard;
    std::vector<HANDLE> inherited;
    for (const HANDLE handle : standard.handles)
        if (handle != nullptr)
            inherited.push_back(handle);
    // Only the standard handles go to the child, whatever else of this
    // process may be inheritable.
    SIZE_T listSize = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &listSize);
    std::vector<unsigned char> list(listSize);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &listSize))
        return std::nullopt;
    const bool listed = inherited.empty()
        || ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                                       inherited.size() * sizeof(HANDLE), nullptr, nullptr);
    STARTUPINFOEXW startup {};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = standard.handles[0];
    startup.StartupInfo.hStdOutput = standard.handles[1];
    startup.StartupInfo.hStdError = standard.handles[2];
    startup.lpAttributeList = inherited.empty() ? nullptr : attributes;
    PROCESS_INFORMATION started {};
    const bool created = listed
        && ::CreateProcessW(file.c_str(), commandLine.data(), nullptr, nullptr, !inherited.empty(),
                            EXTENDED_STARTUPINFO_PRESENT, nullptr, nullptr, &startup.StartupInfo, &started);
    ::DeleteProcThreadAttributeList(attributes);
    if (!created)
        return std::nullopt;
    ::CloseHandle(started.hThread);
    const win32::ScopedHandle process(started.hProcess);
    DWORD code = 0;
    if (::WaitForSingleObject(process.Get(), INFINITE) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process.Get(), &code)
        || code >= kFirstErrorStatus)
        return std::nullopt;
    return static_cast<int>(code);
}

int CurrentProcessId()
{
    return static_cast<int>(::GetCurrentProcessId());
}

} // namespace norva::platform
