/*
 * Prints a pack's contents as a table, with one row per entry and a closing line of totals.
 * ListPack opens the pack, walks its file map by index and builds each row in a single reused
 * ListingLine, then hands the finished bytes to the stream in one write. The column widths are
 * fixed twice, in the printf header and in the calls that fill a row, so a change to one needs the
 * same change in the other. Directories get a row too, but they add nothing to the file count or
 * the byte total.
 */
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OpenPack.h"
#include "tools/setup-pack/Printable.h"

#include <charconv>
#include <cinttypes>

namespace norva::setuppack {

namespace {

// Lines are built by hand into one buffer: a pack may hold a hundred
// thousand entries, and formatting each through printf cost more than
// reading the map.
class ListingLine {
public:
    // Hands out the buffer itself, so that AppendPrintable can add a name to the row without a
    // temporary string.
    std::string& Text() { return text_; }
    void Clear() { text_.clear(); }

    // The DOS date-time as stored (local time), without any time-zone shift.
    void DosDateTime(uint32_t value)
    {
        // The year counts from 1980 in the top seven bits, and seconds are stored halved. For
        // example 0x58CF63C5 gives 2024-06-15 12:30:10. The text is 19 characters, the width of
        // the header's first column.
        Digits(1980 + (value >> 25), 4);
        text_ += '-';
        Digits((value >> 21) & 0x0F, 2);
        text_ += '-';
        Digits((value >> 16) & 0x1F, 2);
        text_ += ' ';
        Digits((value >> 11) & 0x1F, 2);
        text_ += ':';
        Digits((value >> 5) & 0x3F, 2);
        text_ += ':';
        Digits((value & 0x1F) * 2, 2);
    }
    void RightAligned(std::string_view text, size_t width)
    {
        // A text wider than its column is written whole and pushes the rest of the row right;
        // nothing is cut off.
        if (text.size() < width)
            text_.append(width - text.size(), ' ');
        text_ += text;
    }
    void RightAligned(uint64_t value, size_t width)
    {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        RightAligned(std::string_view(digits, static_cast<size_t>(end - digits)), width);
    }
    void Hex8(uint32_t value)
    {
        static constexpr char kHex[] = "0123456789ABCDEF";
        // The highest four bits go first, so leading zeros stay: 0xBEEF becomes 0000BEEF.
        for (int shift = 28; shift >= 0; shift -= 4)
            text_ += kHex[(value >> shift) & 0x0F];
    }
    void Spaces(size_t count) { text_.append(count, ' '); }
    void Char(char c) { text_ += c; }

private:
    // At least `width` digits, zero-padded.
    void Digits(uint32_t value, size_t width)
    {
        char digits[12];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const auto count = static_cast<size_t>(end - digits);
        if (count < width)
            text_.append(width - count, '0');
        text_.append(digits, count);
    }

    std::string text_;
};

} // namespace

void ListPack(const Arguments& args, std::FILE* out)
{
    const auto archive = OpenExistingPack(args.pack);
    // The map belongs to the archive, which must therefore stay open until the totals are printed.
    const TLZMAFileMap& map = archive->FileMap();
    std::fprintf(out, "%-19s %14s %14s %-8s %s\n", "Date-time", "Size", "Packed", "CRC", "Name");
    uint64_t files = 0;
    uint64_t bytes = 0;
    ListingLine line;
    for (size_t i = 0; i < map.Count(); ++i) {
        const TLZMAFileInfo& entry = *map.Items(i);
        line.Clear();
        line.DosDateTime(entry.DateTime);
        line.Char(' ');
        if (entry.IsDirectory()) {
            line.RightAligned("<DIR>", 14);
            // Blanks stand in for the packed size and the CRC with the separators around them, 25
            // in all, so that directory names line up with file names.
            line.Spaces(1 + 14 + 1 + 8 + 1);
        } else {
            line.RightAligned(entry.Size, 14);
            line.Char(' ');
            line.RightAligned(entry.PackedSize, 14);
            line.Char(' ');
            line.Hex8(entry.CRC);
            line.Char(' ');
            ++files;
            bytes += entry.Size;
        }
        AppendPrintable(line.Text(), entry.Name);
        line.Char('\n');
        std::fwrite(line.Text().data(), 1, line.Text().size(), out);
    }
    std::fprintf(out, "%" PRIu64 " files, %" PRIu64 " directories, %" PRIu64 " bytes%s\n", files,
                 static_cast<uint64_t>(map.Count()) - files, bytes,
                 archive->IsSolid() ? " (solid)" : "");
}

} // namespace norva::setuppack
