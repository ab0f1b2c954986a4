#pragma once

#include <string>
#include <vector>

namespace norva::platform {

// The program's arguments after its own name, in UTF-8. POSIX hands them
// over as they are; Windows gives main() its arguments in the system's code
// page, so there they are read from the wide command line instead, and a
// Cyrillic path survives whatever that code page is.
std::vector<std::string> ProgramArguments(int argc, char** argv);

} // namespace norva::platform
