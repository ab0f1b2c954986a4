#include "platform/Account.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace norva::platform {

namespace {

// The account's entry, or null; the buffer holds its texts.
passwd* AccountEntry(passwd& entry, std::vector<char>& buffer)
{
    const long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    buffer.resize(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0)
        return nullptr;
    return found;
}

} // namespace

std::string AccountFullName()
{
    std::vector<char> buffer;
    passwd entry{};
    const passwd* found = AccountEntry(entry, buffer);
    if (found == nullptr)
        return {};
    // The comment field lists the full name first, then office and telephone
    // numbers separated by commas.
    const std::string comment = found->pw_gecos != nullptr ? found->pw_gecos : "";
    const std::string fullName = comment.substr(0, comment.find(','));
    if (!fullName.empty())
        return fullName;
    return found->pw_name != nullptr ? found->pw_name : "";
}

std::string AccountLoginName()
{
    std::vector<char> buffer;
    passwd entry{};
    const passwd* found = AccountEntry(entry, buffer);
    if (found == nullptr || found->pw_name == nullptr || *found->pw_name == '\0')
        return std::to_string(::geteuid());
    return found->pw_name;
}

} // namespace norva::platform
