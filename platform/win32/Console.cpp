#include "platform/Console.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <cstdio>
#include <iostream>
#include <streambuf>
#include <string>

namespace norva::platform {

namespace {

// Writes UTF-8 text to one standard handle: a console gets it as UTF-16
// through WriteConsoleW, anything else the bytes themselves.
class HandleBuffer : public std::streambuf {
public:
    explicit HandleBuffer(HANDLE handle) : handle_(handle)
    {
        DWORD mode = 0;
        console_ = ::GetConsoleMode(handle_, &mode) != 0;
    }
    ~HandleBuffer() override { sync(); }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            pending_ += static_cast<char>(c);
            // Whole lines go out at once; a long line in pieces.
            if (c == '\n' || pending_.size() >= 4096)
                Flush();
        }
        return traits_type::not_eof(c);
    }

    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        pending_.append(text, static_cast<size_t>(count));
        if (pending_.find('\n') != std::string::npos || pending_.size() >= 4096)
            Flush();
        return count;
    }

    int sync() override
    {
        Flush();
        return 0;
    }

private:
    void Flush()
    {
        if (pending_.empty())
            return;
        // A UTF-8 sequence cut at the end waits for the rest.
        size_t whole = pending_.size();
        size_t back = 0;
        while (back < 4 && back < whole && (static_cast<unsigned char>(pending_[whole - 1 - back]) & 0xC0) == 0x80)
            ++back;
        if (back < whole) {
            const unsigned char lead = static_cast<unsigned char>(pending_[whole - 1 - back]);
            const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > back + 1)
                whole -= back + 1;
        }
        const std::string text = pending_.substr(0, whole);
        pending_.erase(0, whole);
        if (console_) {
            const std::wstring wide = win32::Widen(text);
            DWORD written = 0;
            ::WriteConsoleW(handle_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        } else {
            DWORD written = 0;
            ::WriteFile(handle_, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        }
    }

    HANDLE handle_;
    bool console_ = false;
    std::string pending_;
};

bool Usable(HANDLE handle)
{
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A program of the window subsystem that was given no standard handles
// writes to the console it was started from, if any.
void AttachToParentConsole()
{
    if (Usable(::GetStdHandle(STD_OUTPUT_HANDLE)) || Usable(::GetStdHandle(STD_ERROR_HANDLE)))
        return;
    if (!::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
    if (!Usable(console))
        return;
    ::SetStdHandle(STD_OUTPUT_HANDLE, console);
    ::SetStdHandle(STD_ERROR_HANDLE, console);
    // The C library's streams were set up without handles; they are opened anew.
    std::freopen("CONOUT$", "w", stdout);
    std::freopen("CONOUT$", "w", stderr);
}

} // namespace

struct TConsoleStreams::State {
    UINT savedCodePage = 0;
    HandleBuffer output {::GetStdHandle(STD_OUTPUT_HANDLE)};
    HandleBuffer error {::GetStdHandle(STD_ERROR_HANDLE)};
    std::streambuf* savedOutput = nullptr;
    std::streambuf* savedError = nullptr;
};

TConsoleStreams::TConsoleStreams()
{
    AttachToParentConsole();
    state_ = std::make_unique<State>();
    state_->savedCodePage = ::GetConsoleOutputCP();
    if (state_->savedCodePage != 0)
        ::SetConsoleOutputCP(CP_UTF8);
    state_->savedOutput = std::cout.rdbuf(&state_->output);
    state_->savedError = std::cerr.rdbuf(&state_->error);
}

TConsoleStreams::~TConsoleStreams()
{
    std::cout.flush();
    std::cerr.flush();
    std::cout.rdbuf(state_->savedOutput);
    std::cerr.rdbuf(state_->savedError);
    std::fflush(stdout);
    std::fflush(stderr);
    if (state_->savedCodePage != 0)
        ::SetConsoleOutputCP(state_->savedCodePage);
}

} // namespace norva::platform
