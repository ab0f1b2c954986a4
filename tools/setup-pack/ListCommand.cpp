#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OpenPack.h"
#include "tools/setup-pack/Printable.h"

#include <cinttypes>

namespace norva::setuppack {

namespace {

// The DOS date-time as stored (local time), without any time-zone shift.
std::string DosDateTimeText(uint32_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", 1980 + (value >> 25), (value >> 21) & 0x0F,
                  (value >> 16) & 0x1F, (value >> 11) & 0x1F, (value >> 5) & 0x3F, (value & 0x1F) * 2);
    return text;
}

} // namespace

void ListPack(const Arguments& args, std::FILE* out)
{
    const auto archive = OpenExistingPack(args.pack);
    const TLZMAFileMap& map = archive->FileMap();
    std::fprintf(out, "%-19s %14s %14s %-8s %s\n", "Date-time", "Size", "Packed", "CRC", "Name");
    uint64_t files = 0;
    uint64_t bytes = 0;
    for (size_t i = 0; i < map.Count(); ++i) {
        const TLZMAFileInfo& entry = *map.Items(i);
        const std::string when = DosDateTimeText(entry.DateTime);
        const std::string name = Printable(entry.Name);
        if (entry.IsDirectory()) {
            std::fprintf(out, "%-19s %14s %14s %-8s %s\n", when.c_str(), "<DIR>", "", "", name.c_str());
            continue;
        }
        std::fprintf(out, "%-19s %14" PRIu64 " %14" PRIu64 " %08X %s\n", when.c_str(), entry.Size, entry.PackedSize,
                     entry.CRC, name.c_str());
        ++files;
        bytes += entry.Size;
    }
    std::fprintf(out, "%" PRIu64 " files, %zu directories, %" PRIu64 " bytes%s\n", files, map.Count() - files, bytes,
                 archive->IsSolid() ? " (solid)" : "");
}

} // namespace norva::setuppack
