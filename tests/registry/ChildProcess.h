#pragma once

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>
#ifdef _WIN32
#include "tests/support/WideText.h"

#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace norva::test {

#ifdef _WIN32
// The exit code of a process that Kill or EndAtOnce ended.
inline constexpr UINT kKilledExitCode = 0xDEAD;
#endif

// Ends this process at once, as Kill ends a child or a power loss a run: no
// handler, destructor or buffer flush has its say.
[[noreturn]] inline void EndAtOnce()
{
#ifdef _WIN32
    ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
#else
    ::raise(SIGKILL);
#endif
    std::abort();
}

// A helper program run as a real second process, with a pipe to its input
// (closing it tells the helper to end) and one from its output; or, on POSIX,
// a copy of this process that runs a function with the output pipe's
// descriptor and never returns from it. Kill ends it at once, as SIGKILL or
// TerminateProcess do.
#ifdef _WIN32
class ChildProcess {
public:
    explicit ChildProcess(const std::vector<std::string>& args)
    {
        SECURITY_ATTRIBUTES inherited {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        HANDLE inputRead = nullptr, outputWrite = nullptr;
        if (!::CreatePipe(&inputRead, &toChild_, &inherited, 0) || !::CreatePipe(&fromChild_, &outputWrite, &inherited, 0))
            return;
        // This process's ends stay its own.
        ::SetHandleInformation(toChild_, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(fromChild_, HANDLE_FLAG_INHERIT, 0);
        std::wstring commandLine;
        for (const std::string& arg : args)
            commandLine += (commandLine.empty() ? L"\"" : L" \"") + Utf16(arg) + L"\"";
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = inputRead;
        startup.hStdOutput = outputWrite;
        startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        PROCESS_INFORMATION started {};
        if (::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                             &started)) {
            ::CloseHandle(started.hThread);
            process_ = started.hProcess;
        }
        ::CloseHandle(inputRead);
        ::CloseHandle(outputWrite);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (process_ != nullptr) {
            Kill();
            Wait();
        }
        CloseInput();
        if (fromChild_ != nullptr)
            ::CloseHandle(fromChild_);
    }

    std::string ReadLine()
    {
        size_t end;
        while ((end = pending_.find('\n')) == std::string::npos) {
            char buffer[4096];
            DWORD n = 0;
            if (fromChild_ == nullptr || !::ReadFile(fromChild_, buffer, sizeof buffer, &n, nullptr) || n == 0) {
                std::string rest;
                rest.swap(pending_);
                return rest;
            }
            pending_.append(buffer, n);
        }
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        return line;
    }

    void CloseInput()
    {
        if (toChild_ != nullptr)
            ::CloseHandle(toChild_);
        toChild_ = nullptr;
    }

    void Kill()
    {
        if (process_ != nullptr)
            ::TerminateProcess(process_, kKilledExitCode);
    }

    int WaitFor(int milliseconds)
    {
        if (process_ == nullptr)
            return -1;
        if (::WaitForSingleObject(process_, static_cast<DWORD>(milliseconds)) != WAIT_OBJECT_0) {
            Kill();
            Wait();
            return -2;
        }
        return Wait();
    }

    int Wait()
    {
        if (process_ == nullptr)
            return -1;
        ::WaitForSingleObject(process_, INFINITE);
        DWORD code = 0;
        ::GetExitCodeProcess(process_, &code);
        ::CloseHandle(process_);
        process_ = nullptr;
        return code == kKilledExitCode ? -1 : static_cast<int>(code);
    }

private:
    HANDLE process_ = nullptr;
    HANDLE toChild_ = nullptr;
    HANDLE fromChild_ = nullptr;
    std::string pending_;
};
#else
class ChildProcess {
public:
    explicit ChildProcess(const std::function<void(int output)>& body)
    {
        int output[2];
        if (::pipe2(output, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(output[0]);
            body(output[1]);
            ::_exit(0);
        }
        ::close(output[1]);
        fromChild_ = output[0];
    }

    explicit ChildProcess(const std::vector<std::string>& args)
    {
        int input[2], output[2];
        if (::pipe2(input, O_CLOEXEC) != 0 || ::pipe2(output, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            std::vector<char*> argv;
            for (const std::string& arg : args)
                argv.push_back(const_cast<char*>(arg.c_str()));
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        toChild_ = input[1];
        fromChild_ = output[0];
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
        CloseInput();
        if (fromChild_ >= 0)
            ::close(fromChild_);
    }

    // One line of the helper's output, without the line break; empty at its
    // end, and what stands after the last line break there.
    std::string ReadLine()
    {
        size_t end;
        while ((end = pending_.find('\n')) == std::string::npos) {
            char buffer[4096];
            const ssize_t n = ::read(fromChild_, buffer, sizeof buffer);
            if (n <= 0) {
                std::string rest;
                rest.swap(pending_);
                return rest;
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        return line;
    }

    void CloseInput()
    {
        if (toChild_ >= 0)
            ::close(toChild_);
        toChild_ = -1;
    }

    void Kill() { ::kill(pid_, SIGKILL); }

    // Like Wait, but gives up after the time and kills the helper: -2.
    int WaitFor(int milliseconds)
    {
        for (int waited = 0; waited < milliseconds; waited += 10) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            ::usleep(10000);
        }
        Kill();
        Wait();
        return -2;
    }

    // The exit code, or -1 when the helper was killed.
    int Wait()
    {
        int status = 0;
        if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_)
            return -1;
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t pid_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string pending_;
};
#endif

} // namespace norva::test
