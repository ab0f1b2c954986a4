#pragma once

#include <string>

namespace norva::platform {

// The full name of the account the program runs under, as the machine's user
// database gives it; the login name when no full name is recorded; empty when
// the account is unknown.
std::string AccountFullName();

// The login name of the account the program runs under; its number when the
// user database does not know it.
std::string AccountLoginName();

} // namespace norva::platform
