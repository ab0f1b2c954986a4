#include "platform/MessageEndpoint.h"

#include "platform/win32/System.h"

namespace norva::platform {

// The endpoint is a message-only window: what the family's programs store
// in a registration and post to is a window handle, and a window's messages
// wait in the queue of the thread that made it.

namespace {

constexpr const wchar_t* kWindowClass = L"NorvaSoft.MessageEndpoint";

bool RegisterWindowClass()
{
    static const bool registered = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = ::DefWindowProcW;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

HWND Window(NativeHandle handle)
{
    return static_cast<HWND>(handle);
}

// Window handles have 32 significant bits, so that 32-bit and 64-bit
// programs can hand them to each other; a 64-bit one widens them with
// their sign.
HWND WindowOfId(uint32_t id)
{
    return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(id)));
}

} // namespace

MessageEndpoint::MessageEndpoint()
{
    if (!RegisterWindowClass())
        return;
    const HWND window = ::CreateWindowExW(0, kWindowClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                          ::GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr)
        return;
    handle_ = window;
    id_ = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

MessageEndpoint::~MessageEndpoint()
{
    if (handle_ != kNoHandle)
        ::DestroyWindow(Window(handle_));
}

std::optional<EndpointMessage> MessageEndpoint::Receive(int timeoutMs)
{
    if (handle_ == kNoHandle)
        return std::nullopt;
    const ULONGLONG deadline = ::GetTickCount64() + static_cast<ULONGLONG>(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        MSG message {};
        if (::PeekMessageW(&message, Window(handle_), 0, 0, PM_REMOVE))
            return EndpointMessage {message.message, static_cast<uint32_t>(message.wParam),
                                    static_cast<int32_t>(message.lParam)};
        const ULONGLONG now = ::GetTickCount64();
        if (now >= deadline)
            return std::nullopt;
        // Posted messages only: nothing else is ever sent to this window.
        ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(deadline - now), QS_POSTMESSAGE,
                                      MWMO_INPUTAVAILABLE);
    }
}

bool PostEndpointMessage(uint32_t id, const EndpointMessage& message)
{
    // No window at all would post to this thread's own queue instead.
    if (id == 0)
        return false;
    return ::PostMessageW(WindowOfId(id), message.message, message.wParam, static_cast<LPARAM>(message.lParam));
}

} // namespace norva::platform
