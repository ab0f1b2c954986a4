#pragma once

#include <string>

namespace norva::platform {

// Where this user's setup keeps what must outlive a crash and a reboot (the
// journals of its runs): NORVA_STATE_DIR when set, taken as it is; for the
// superuser the machine-wide /var/lib/norva-setup/state; else
// $XDG_STATE_HOME/norva-setup, by default ~/.local/state/norva-setup. (On
// Windows: the local application-data folder.) A default folder is made
// when missing, with the parents it needs, readable by its owner only; one
// of that name that someone else owns, or a link, is refused. Empty when
// none can be had.
std::string StateFolder();

} // namespace norva::platform
