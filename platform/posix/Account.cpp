#include "platform/Account.h"

#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace norva::platform {

std::string AccountFullName()
{
    long bufferSize = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(bufferSize > 0 ? static_cast<size_t>(bufferSize) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return {};
    // The comment field lists the full name first, then office and telephone
    // numbers separated by commas.
    const std::string comment = found->pw_gecos != nullptr ? found->pw_gecos : "";
    const std::string fullName = comment.substr(0, comment.find(','));
    if (!fullName.empty())
        return fullName;
    return found->pw_name != nullptr ? found->pw_name : "";
}

} // namespace norva::platform
