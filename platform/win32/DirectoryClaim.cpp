#include "platform/DirectoryClaim.h"

#include "platform/FileSystem.h"
#include "platform/HashedName.h"
#include "platform/Text.h"
#include "platform/win32/NamedObjects.h"
#include "platform/win32/System.h"

#include <map>
#include <mutex>

namespace norva::platform {

namespace {

// A claim is a named mutex that this process keeps open until it ends: the
// name exists while any process holds it, and the system drops it with the
// last holder, however that ends. Nobody waits on it; whoever makes it first
// holds the claim. Claims by the directories' canonical paths, case folded
// as the file system compares them.
std::mutex claimsMutex;
std::map<std::string, HANDLE> claims;

} // namespace

bool ClaimDirectory(const std::string& directory)
{
    const std::string key = FoldCase(CanonicalPath(directory));
    const std::lock_guard<std::mutex> guard(claimsMutex);
    if (claims.contains(key))
        return true;
    const HANDLE claim = win32::CreateNamedMutex("norva-claim-" + HashedName(key));
    const DWORD error = ::GetLastError();
    if (claim == nullptr) {
        // Another account's claim may refuse this one access; any other
        // failure is a system that cannot keep claims.
        return error != ERROR_ACCESS_DENIED;
    }
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(claim);
        return false;
    }
    claims.emplace(key, claim);
    return true;
}

} // namespace norva::platform
