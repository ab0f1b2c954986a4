/*
 * Turns journal records into checksummed text lines and back. JournalLine escapes the fields and
 * puts the CRC in front; ParseJournal cuts the text at line feeds and hands each line to
 * ParseLine, which checks the CRC before it looks at the kind and the fields. Both directions
 * share the kKinds table, so a word or field count changed there ends the reading of older
 * journals at the first such line. Nothing is kept between calls.
 */
#include "install/JournalRecord.h"

#include "pack/Crc32.h"
#include "platform/Format.h"

#include <array>
#include <charconv>

namespace norva {

namespace {

// The first field of a run record; From refuses any other value, and ParseJournal then yields no
// records for that text.
constexpr const char* kFormat = "1";
// No path, name or value of a run comes near this; a longer line is damage.
constexpr size_t kMaxLineLength = 64 * 1024;

struct KindInfo {
    TRecordKind kind;
    const char* word;
    // Without the kind word. JournalLine does not count, so a record built with another number of
    // fields is written and then ends the journal when read.
    size_t fields;
};

constexpr std::array<KindInfo, 12> kKinds = {{
    {TRecordKind::Run, "run", 10},
    {TRecordKind::Mark, "mark", 1},
    {TRecordKind::Folder, "folder", 1},
    {TRecordKind::Intent, "intent", 5},
    {TRecordKind::Placed, "placed", 2},
    {TRecordKind::Stale, "stale", 4},
    {TRecordKind::Moved, "moved", 2},
    {TRecordKind::Saved, "saved", 2},
    {TRecordKind::Registry, "registry", 2},
    {TRecordKind::Value, "value", 4},
    {TRecordKind::Final, "final", 3},
    {TRecordKind::Closed, "closed", 1},
}};

const KindInfo& InfoOf(TRecordKind kind)
{
    for (const KindInfo& info : kKinds) {
        if (info.kind == kind)
            return info;
    }
    // A kind without a table entry would be written as a run, so a new kind needs its entry in
    // kKinds.
    return kKinds.front();
}

std::string Escaped(const std::string& field)
{
    std::string out;
    for (const char c : field) {
        switch (c) {
        // Without this, the text C:\temp would come back with a tab in place of \t.
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        default: out += c;
        }
    }
    return out;
}

std::optional<std::string> Unescaped(std::string_view field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '\\') {
            out += field[i];
            continue;
        }
        if (++i == field.size())
            return std::nullopt;
        switch (field[i]) {
        case '\\': out += '\\'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::optional<TJournalRecord> ParseLine(std::string_view line)
{
    if (line.size() < 10 || line[8] != ' ')
        return std::nullopt;
    uint32_t crc = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + 8, crc, 16);
    const std::string_view rest = line.substr(9);
    // All eight digits must be used up; the CRC covers the text while it is still escaped, without
    // the line feed.
    if (error != std::errc() || end != line.data() + 8 || crc != pack::Crc32(rest))
        return std::nullopt;
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t tab = rest.find('\t', start);
        // At the last field tab is npos, and substr cuts the huge length down to what is left.
        // Empty fields count: a placed line that ends in a tab has three parts, the last one empty
        // for no backup.
        parts.push_back(rest.substr(start, tab - start));
        if (tab == std::string_view::npos)
            break;
        start = tab + 1;
    }
    for (const KindInfo& info : kKinds) {
        if (parts.front() != info.word)
            continue;
        if (parts.size() != info.fields + 1)
            return std::nullopt;
        TJournalRecord record{info.kind, {}};
        for (size_t i = 1; i < parts.size(); ++i) {
            std::optional<std::string> field = Unescaped(parts[i]);
            if (!field)
                return std::nullopt;
            record.Fields.push_back(std::move(*field));
        }
        return record;
    }
    return std::nullopt;
}

} // namespace

const std::string& TJournalRecord::Field(size_t index) const
{
    // Static, since the caller gets a reference that must outlive the call.
    static const std::string none;
    return index < Fields.size() ? Fields[index] : none;
}

TJournalRecord TJournalHeader::Record() const
{
    return {TRecordKind::Run,
            {kFormat, ProgramKey, ProgramName, RegistryFolder, std::to_string(SetupType), CommonPath, UserPath,
             Computer, Machine, User}};
}

std::optional<TJournalHeader> TJournalHeader::From(const TJournalRecord& record)
{
    // A record too short to hold the type gives an empty field here, which is no number, so it is
    // refused.
    const std::optional<uint64_t> type = JournalNumber(record.Field(4));
    if (record.Kind != TRecordKind::Run || record.Field(0) != kFormat || !type || *type > 5)
        return std::nullopt;
    TJournalHeader header;
    header.ProgramKey = record.Field(1);
    header.ProgramName = record.Field(2);
    header.RegistryFolder = record.Field(3);
    header.SetupType = static_cast<int>(*type);
    header.CommonPath = record.Field(5);
    header.UserPath = record.Field(6);
    header.Computer = record.Field(7);
    header.Machine = record.Field(8);
    header.User = record.Field(9);
    return header;
}

std::vector<std::string> TJournalHeader::Targets() const
{
    std::vector<std::string> targets;
    for (const std::string* path : {&CommonPath, &UserPath}) {
        if (!path->empty())
            targets.push_back(*path);
    }
    return targets;
}

std::string JournalLine(const TJournalRecord& record)
{
    std::string rest = InfoOf(record.Kind).word;
    for (const std::string& field : record.Fields)
        rest += "\t" + Escaped(field);
    // The CRC is padded to eight digits, 0xabc as 00000abc, since ParseLine looks for the space at
    // a fixed place.
    return Format("%08x ", pack::Crc32(rest)) + rest + "\n";
}

std::vector<TJournalRecord> ParseJournal(std::string_view text)
{
    std::vector<TJournalRecord> records;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos || end - start > kMaxLineLength)
            break;
        std::optional<TJournalRecord> record = ParseLine(text.substr(start, end - start));
        // Reading stops at a first record that is no run, and just as well at a later one that is.
        if (!record || (records.empty() != (record->Kind == TRecordKind::Run)))
            break;
        if (records.empty() && !TJournalHeader::From(*record))
            break;
        records.push_back(std::move(*record));
        start = end + 1;
    }
    return records;
}

std::optional<uint64_t> JournalNumber(const std::string& field)
{
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // For an unsigned value from_chars takes no sign or blank, stops early at 12a and reports a
    // number over 64 bits; leading zeros pass, 007 as 7.
    if (field.empty() || error != std::errc() || end != field.data() + field.size())
        return std::nullopt;
    return value;
}

} // namespace norva
