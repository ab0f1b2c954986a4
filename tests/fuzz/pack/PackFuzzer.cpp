// Opens arbitrary bytes as a pack, tests every entry and extracts them all.
// The archive may refuse the input with its own exceptions; anything else
// escaping, a crash, a sanitizer report, or a test whose answer is not
// whether the extraction into an empty folder succeeds is a finding.

#include "pack/LzmaArchive.h"
#include "platform/Errors.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& WorkDirectory()
{
    static const std::filesystem::path dir = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "norva-fuzz-pack-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return dir;
}

void RemoveAll(const std::filesystem::path& path)
{
    std::error_code ignored;
    // Extracted read-only entries must not keep the next run's target alive.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ignored))
        std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

// Whether the work ends without the archive's own exceptions.
template <typename Work>
bool Succeeds(Work work)
{
    try {
        return work();
    } catch (const norva::Exception&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::filesystem::path pack = WorkDirectory() / "input.pack";
    const std::filesystem::path target = WorkDirectory() / "out";
    RemoveAll(pack);
    RemoveAll(target);
    std::ofstream(pack, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        norva::TLZMAArchive archive(pack.string());
        const norva::TLZMAFileInfo* failed = nullptr;
        const bool tested = Succeeds([&] { return archive.TestFiles(failed); });
        const bool extracted = Succeeds([&] {
            archive.ExtractFiles(target.string(), "*.*", true);
            return true;
        });
        if (tested != extracted)
            std::abort();
    } catch (const norva::Exception&) {
    }
    RemoveAll(target);
    RemoveAll(pack);
    return 0;
}
