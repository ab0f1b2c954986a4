#pragma once

#include "platform/win32/System.h"

#include <string>

namespace norva::platform::win32 {

// The system name of a named object (a file mapping, a mutex) that
// processes of one session meet at: SharedNamePrefix() and the name in upper
// case, as the family's programs name the product registry's blocks (the
// registry file's name upper-cased, "/" for "\"), since object names are
// case-sensitive and file names are not. The name must hold no "\".
std::wstring NamedObjectName(const std::string& name);

// The security that every named object of this layer is made with: full
// access for this account and the system, and a medium integrity label, so
// that a setup that runs elevated makes objects that the account's ordinary
// programs can still open, and nobody else. Null (the system's default
// security) when the system cannot build it. Any thread may call it.
SECURITY_ATTRIBUTES* NamedObjectSecurity();

// A mutex of that name, made when missing; null on failure. Whether it
// existed before is GetLastError() == ERROR_ALREADY_EXISTS right after.
HANDLE CreateNamedMutex(const std::string& name);

} // namespace norva::platform::win32
