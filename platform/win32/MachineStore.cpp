#include "platform/MachineStore.h"

#include "platform/win32/System.h"
#include "platform/win32/Wide.h"

#include <cstdlib>

namespace norva::platform {

// The store is HKEY_LOCAL_MACHINE itself, always in its 32-bit view: the
// family's 32-bit programs and earlier setups read and write the keys there
// (below Software\WOW6432Node on 64-bit Windows), and a 64-bit setup must
// meet them. NORVA_MACHINE_STORE, where it is set, names a key below
// HKEY_CURRENT_USER that stands in for HKEY_LOCAL_MACHINE, so that tests
// keep to a tree of their own.

namespace {

constexpr REGSAM kView = KEY_WOW64_32KEY;

struct StoreKey {
    HKEY root;
    std::wstring path;
};

StoreKey Locate(const std::string& key)
{
    const wchar_t* overridden = ::_wgetenv(L"NORVA_MACHINE_STORE");
    if (overridden != nullptr && *overridden != L'\0')
        return {HKEY_CURRENT_USER, std::wstring(overridden) + L"\\" + win32::Widen(key)};
    return {HKEY_LOCAL_MACHINE, win32::Widen(key)};
}

class OpenKey {
public:
    OpenKey() = default;
    OpenKey(const OpenKey&) = delete;
    OpenKey& operator=(const OpenKey&) = delete;
    ~OpenKey()
    {
        if (key_ != nullptr)
            ::RegCloseKey(key_);
    }
    HKEY* Out() { return &key_; }
    HKEY Get() const { return key_; }

private:
    HKEY key_ = nullptr;
};

} // namespace

std::optional<std::string> ReadMachineValue(const std::string& key, const std::string& name)
{
    if (key.empty())
        return std::nullopt;
    const StoreKey where = Locate(key);
    OpenKey opened;
    if (::RegOpenKeyExW(where.root, where.path.c_str(), 0, KEY_QUERY_VALUE | kView, opened.Out()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring valueName = win32::Widen(name);
    DWORD type = 0;
    DWORD bytes = 0;
    if (::RegQueryValueExW(opened.Get(), valueName.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS
        || (type != REG_SZ && type != REG_EXPAND_SZ))
        return std::string();
    // The size may change in between; a value that grew reads again.
    std::wstring text;
    LSTATUS status = ERROR_MORE_DATA;
    while (status == ERROR_MORE_DATA) {
        text.assign(bytes / sizeof(wchar_t) + 1, L'\0');
        bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        status = ::RegQueryValueExW(opened.Get(), valueName.c_str(), nullptr, &type,
                                    reinterpret_cast<BYTE*>(text.data()), &bytes);
    }
    if (status != ERROR_SUCCESS)
        return std::string();
    // A stored text need not end with its zero, and may end with several.
    text.resize(bytes / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0')
        text.pop_back();
    return win32::Narrow(text);
}

bool WriteMachineValue(const std::string& key, const std::string& name, const std::string& value)
{
    if (key.empty())
        return false;
    const StoreKey where = Locate(key);
    OpenKey opened;
    // An ordinary user may not write HKEY_LOCAL_MACHINE: refused here, quietly.
    if (::RegCreateKeyExW(where.root, where.path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_SET_VALUE | kView,
                          nullptr, opened.Out(), nullptr) != ERROR_SUCCESS)
        return false;
    const std::wstring text = win32::Widen(value);
    return ::RegSetValueExW(opened.Get(), win32::Widen(name).c_str(), 0, REG_SZ,
                            reinterpret_cast<const BYTE*>(text.c_str()),
                            static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

} // namespace norva::platform
