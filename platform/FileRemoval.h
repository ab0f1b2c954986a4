#pragma once

#include <string>

namespace norva::platform {

// Whether the system lets a running program's own file, and the folder that
// holds it, be removed while the program runs. POSIX systems do (the file
// goes when the last user closes it); Windows keeps a running image, so a
// program that removes its own folder must run from a copy elsewhere.
bool RunningProgramCanBeRemoved();

// Schedules a file, or a folder that will be empty, for removal at the
// machine's next start, for what is in use now. False where the system keeps
// no such schedule or refuses it; POSIX systems never need one, since a name
// in use can go at once.
bool RemoveAtNextStart(const std::string& path);

// The folder for short-lived files of this user, without a trailing separator.
std::string TemporaryFolder();

} // namespace norva::platform
