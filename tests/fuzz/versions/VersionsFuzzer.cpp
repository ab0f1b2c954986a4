// Reads arbitrary bytes as a program file found in a target folder: its
// Windows version resource, or else its ELF package note. A file there may
// be anything; a crash, a hang or a sanitizer report is a finding.

#include "config/Versions.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::string& InputFile()
{
    static const std::string file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "norva-fuzz-versions-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return pattern + "/program";
    }();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(InputFile(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    const norva::TVersionInfo info(InputFile());
    if (info.Valid()) {
        info.TranslationText();
        info.StringValue("CompanyName");
        info.FixedInfo();
    }
    norva::FileVersionText(InputFile());
    return 0;
}
