#pragma once

#include "config/SetupIniFile.h"
#include "install/RunJournal.h"
#include "install/SetupProtocol.h"

#include <string>
#include <vector>

namespace norva {

// The file a shortcut's link name becomes: its ".lnk" (any letter case)
// turns into the system's shortcut extension (platform/Shortcuts.h: ".lnk"
// on Windows, ".desktop" elsewhere), a name without it gets that extension
// added, and "\" separates sub-folders. Empty for a name that would lead out
// of the folder it is meant for or that has no file name.
std::string ShortcutFileName(const std::string& linkName);

// Creates the shortcuts that one package section lists ("Shortcut_1" up to
// the section's key count) as the system's shortcut files below the folder,
// which must exist, each with its arguments and description, starting in
// the user path. A shortcut whose target ("%UserPath%" replaced by the user
// path) is no existing file with an absolute path is left out, and so is a
// line that is no shortcut. Sub-folders of link names are created and
// logged before their shortcuts; each shortcut file is logged after it was
// written. onDesktop: the folder is the desktop (platform::WriteShortcut).
// On Windows the calling thread needs COM (platform/ComApartment.h).
//
// With a journal, every folder and file is recorded in it before it is made.
//
// Never raises: a failure with one shortcut goes on with the next, any
// other failure (a log or a journal that cannot be written) ends the group
// quietly. Answers the shortcut files that were written.
std::vector<std::string> CreateGroupShortcuts(const TSetupIniFile& ini, const std::string& section,
                                              const std::string& folder, const std::string& userPath,
                                              TSetupProtocol* log, TRunJournal* journal, bool onDesktop);

} // namespace norva
