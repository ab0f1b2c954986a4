// A Linux program that states its version the way the setup reads it.
#include "tools/demo-product/PackageNote.h"

NORVA_PACKAGE_NOTE("sample", "7.15.2")

int main()
{
    return 0;
}
