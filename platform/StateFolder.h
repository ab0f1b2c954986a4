#pragma once

#include <string>

namespace norva::platform {

// Where this user's setup keeps what must outlive a crash and a reboot (the
// journals of its runs): NORVA_STATE_DIR when set, taken as it is; for the
// superuser the machine-wide /var/lib/norva-setup/state; else
// $XDG_STATE_HOME/norva-setup, by default ~/.local/state/norva-setup. (On
// Windows: the local application-data folder.) Only looked up, not made;
// empty when the account has no such place.
std::string StateFolder();

// The same, made when missing for a writer: with the parents it needs, a
// default folder readable by its owner only (one of that name that someone
// else owns, or a link, is refused). Empty when it cannot be had.
std::string MakeStateFolder();

} // namespace norva::platform
