// A product's main program carrying the build stamp that a package's checks
// and an installed user section's build are read from.
#include "tools/demo-product/PackageNote.h"

NORVA_PACKAGE_NOTE("zet", STAMPED_VERSION)

int main()
{
    return 0;
}
