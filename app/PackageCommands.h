#pragma once

#include <string>

namespace norva {

class TSetupDat;

// The command-line options that act on the package before the wizard shows.
// Each shows the wait form while it works and removes it again, also when
// the work raises; errors are left to the caller.

// -?: the option help in an information box.
void ShowCommandLineHelp();
// -t: tests every entry, then tells the result in a box.
void TestPackage(TSetupDat& archive);
// -x: unpacks the whole package into the directory (made when missing; a
// relative path counts from the current directory). Nothing for an empty path.
void UnpackPackage(TSetupDat& archive, const std::string& target);

} // namespace norva
