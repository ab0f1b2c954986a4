/*
 * Gives named objects a common name form and common security, and makes mutexes with both. The
 * security is built once, on first use, from the SID in the process token, and callers share a
 * pointer to it.
 */
#include "platform/win32/NamedObjects.h"

#include "platform/RuntimeDirectory.h"
#include "platform/win32/Case.h"
#include "platform/win32/Wide.h"

#include <memory>
#include <sddl.h>

namespace norva::platform::win32 {

namespace {

// The account's SID as text, from the process token; empty when unknown.
std::wstring AccountSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    // The first query has no buffer and is expected to fail; it only reports the size for the
    // second.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size > 0 ? size : 1]);
    std::wstring text;
    LPWSTR sid = nullptr;
    if (size > 0 && ::GetTokenInformation(token, TokenUser, buffer.get(), size, &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.get())->User.Sid, &sid)) {
        text = sid;
        ::LocalFree(sid);
    }
    ::CloseHandle(token);
    return text;
}

// The attributes point at the descriptor, so both are kept together and copying is ruled out.
struct Security {
    SECURITY_ATTRIBUTES attributes {};
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    Security()
    {
        const std::wstring account = AccountSid();
        if (account.empty())
            return;
        // "P" keeps inherited entries out, and "NW" stops processes below medium integrity from
        // writing.
        const std::wstring sddl = L"D:P(A;;GA;;;SY)(A;;GA;;;" + account + L")S:(ML;;NW;;;ME)";
        if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor,
                                                                     nullptr))
            descriptor = nullptr;
        attributes.nLength = sizeof attributes;
        attributes.lpSecurityDescriptor = descriptor;
        attributes.bInheritHandle = FALSE;
    }
    Security(const Security&) = delete;
    Security& operator=(const Security&) = delete;
    // Lives as long as the process: objects may be made until its end.
};

} // namespace

std::wstring NamedObjectName(const std::string& name)
{
    // Only the name is upper-cased, not the prefix: "Reg/a" becomes the prefix and "REG/A".
    return Widen(SharedNamePrefix()) + MapCase(Widen(name), LCMAP_UPPERCASE | LCMAP_LINGUISTIC_CASING);
}

SECURITY_ATTRIBUTES* NamedObjectSecurity()
{
    // Initialisation of a local static is thread-safe. A failed build is kept too, so later calls
    // go on returning null.
    static Security security;
    return security.descriptor != nullptr ? &security.attributes : nullptr;
}

HANDLE CreateNamedMutex(const std::string& name)
{
    // FALSE means that the caller does not own the new mutex and must still wait for it.
    return ::CreateMutexW(NamedObjectSecurity(), FALSE, NamedObjectName(name).c_str());
}

} // namespace norva::platform::win32
