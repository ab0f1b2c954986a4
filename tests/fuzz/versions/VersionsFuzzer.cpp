// Reads arbitrary bytes as a program file found in a target folder: its
// Windows version resource, or else its ELF package note. A file there may
// be anything; a crash, a hang or a sanitizer report is a finding.

#include "config/Versions.h"
#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const norva::test::TempDir dir;
    const std::string file = dir.Write("program", std::string(reinterpret_cast<const char*>(data), size));
    const norva::TVersionInfo info(file);
    if (info.Valid()) {
        info.TranslationText();
        info.StringValue("CompanyName");
        info.FixedInfo();
    }
    norva::FileVersionText(file);
    return 0;
}
