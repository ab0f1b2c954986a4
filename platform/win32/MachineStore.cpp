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

bool MachineValueExists(const std::string& key, const std::string& name)
{
    if (key.empty())
        return false;
    const StoreKey where = Locate(key);
    OpenKey opened;
    return ::RegOpenKeyExW(where.root, where.path.c_str(), 0, KEY_QUERY_VALUE | kView, opened.Out()) == ERROR_SUCCESS
        && ::RegQueryValueExW(opened.Get(), win32::Widen(name).c_str(), nullptr, nullptr, nullptr, nullptr)
               == ERROR_SUCCESS;
}

bool DeleteMachineValue(const std::string& key, const std::string& name)
{
    if (key.empty())
        return false;
    const StoreKey where = Locate(key);
    OpenKey opened;
    const LSTATUS status =
        ::RegOpenKeyExW(where.root, where.path.c_str(), 0, KEY_SET_VALUE | KEY_QUERY_VALUE | kView, opened.Out());
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    const LSTATUS deleted = ::RegDeleteValueW(opened.Get(), win32::Widen(name).c_str());
    if (deleted != ERROR_SUCCESS && deleted != ERROR_FILE_NOT_FOUND)
        return false;
    DWORD subkeys = 0;
    DWORD values = 0;
    if (::RegQueryInfoKeyW(opened.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values, nullptr,
                           nullptr, nullptr, nullptr) == ERROR_SUCCESS
        && subkeys == 0 && values == 0)
        ::RegDeleteKeyExW(where.root, where.path.c_str(), kView, 0);
    return true;
}

std::vector<std::string> MachineSubkeys(const std::string& key)
{
    std::vector<std::string> names;
    if (key.empty())
        return names;
    const StoreKey where = Locate(key);
    OpenKey opened;
    if (::RegOpenKeyExW(where.root, where.path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS | kView, opened.Out())
        != ERROR_SUCCESS)
        return names;
    // Key names are at most 255 characters.
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        const LSTATUS status = ::RegEnumKeyExW(opened.Get(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS)
            break;
        std::string text = win32::Narrow(std::wstring_view(name, length));
        // As the file store elsewhere keeps them, whose callers compare so.
        for (char& c : text) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        names.push_back(std::move(text));
    }
    return names;
}

} // namespace norva::platform
