/*
 * Checks the journal's text form in both directions: records written with JournalLine must come
 * back from ParseJournal unchanged, and damaged or invented text must end the reading at the first
 * bad line. The helpers build a valid run record, join records into a journal and reduce a result
 * to its kinds. Bad lines are made either by damaging a real line or by giving a false one a
 * correct CRC, so the checksum and the checks on the contents are tested apart.
 */
#include "install/JournalRecord.h"
#include "pack/Crc32.h"

#include <cstdio>

#include <gtest/gtest.h>

namespace norva {
namespace {

// A valid run record, with non-ASCII text in the name and both paths so that the round trip covers
// UTF-8 too.
TJournalRecord Header()
{
    TJournalHeader header;
    header.ProgramKey = "Zet";
    header.ProgramName = "Зет";
    header.RegistryFolder = "NorvaSoft\\Zet";
    header.SetupType = 1;
    header.CommonPath = "/srv/общий/";
    header.UserPath = "/home/ivan/зет/";
    header.Computer = "ws1";
    header.Machine = "0A1B2C3D";
    header.User = "ivan";
    return header.Record();
}

std::string Text(const std::vector<TJournalRecord>& records)
{
    std::string text;
    for (const TJournalRecord& record : records)
        text += JournalLine(record);
    return text;
}

std::vector<TRecordKind> Kinds(const std::vector<TJournalRecord>& records)
{
    std::vector<TRecordKind> kinds;
    for (const TJournalRecord& record : records)
        kinds.push_back(record.Kind);
    return kinds;
}

// The fields contain what the format itself uses: a tab, a backslash and line ends. "line two\\n"
// ends in a backslash and the letter n, which must not come back as the real line feed that stands
// earlier in the same field. The empty last field must not be dropped.
TEST(JournalRecordTest, EveryFieldComesBackAsItWasWritten)
{
    const std::vector<TJournalRecord> records = {
        Header(),
        {TRecordKind::Saved, {"/srv/общий/Profiles/a\tb\\c.ini", ""}},
        {TRecordKind::Value, {"Software\\NorvaSoft\\Zet", "UserPath", "1", "line one\r\nline two\\n"}},
        {TRecordKind::Closed, {kJournalOutcomeInstalled}},
    };
    const std::vector<TJournalRecord> read = ParseJournal(Text(records));
    ASSERT_EQ(read.size(), records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(read[i].Kind, records[i].Kind);
        EXPECT_EQ(read[i].Fields, records[i].Fields);
    }
    const std::optional<TJournalHeader> header = TJournalHeader::From(read.front());
    ASSERT_TRUE(header);
    // The common path comes before the user path.
    EXPECT_EQ(header->Targets(), (std::vector<std::string>{"/srv/общий/", "/home/ivan/зет/"}));
}

// Whatever a crash, a full disk or a hand left in the file, nothing after the
// first line that is not whole and sound is believed.
TEST(JournalRecordTest, ReadingStopsAtTheFirstLineThatIsNotWholeAndSound)
{
    const std::string header = JournalLine(Header());
    const std::string first = JournalLine({TRecordKind::Folder, {"/srv/общий/Data/"}});
    const std::string second = JournalLine({TRecordKind::Saved, {"/srv/общий/Profiles/Profiles.ini", "copy-1"}});
    // A line that its own CRC vouches for, whatever it says.
    const auto vouched = [](const std::string& rest) {
        // Eight hex digits, a space and the closing zero make exactly ten.
        char crc[10];
        // The CRC covers the text after the space, without the line feed.
        std::snprintf(crc, sizeof crc, "%08x ", pack::Crc32(rest));
        return crc + rest + "\n";
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<TRecordKind> kinds;
    };
    std::string flipped = second;
    // The CRC and its space take bytes 0 to 8 and "saved" with its tab 9 to 14, so byte 20 is
    // inside the path. The stored CRC stays as it was and no longer matches.
    flipped[20] ^= 0x01;
    // Takes the line feed and four characters, so "copy-1" ends as "co".
    std::string cut = second.substr(0, second.size() - 5);
    // Where a sound line follows the bad one, its kind is missing from the expected list: reading
    // stops there and does not skip ahead. If the run record itself is refused, nothing is left,
    // however sound the rest is.
    const Case cases[] = {
        {"all sound", header + first + second, {TRecordKind::Run, TRecordKind::Folder, TRecordKind::Saved}},
        {"the last line cut off", header + first + cut, {TRecordKind::Run, TRecordKind::Folder}},
        {"a line without its line feed", header + first + second.substr(0, second.size() - 1),
         {TRecordKind::Run, TRecordKind::Folder}},
        {"a changed byte", header + flipped + first, {TRecordKind::Run}},
        {"a second run record", header + first + header + second, {TRecordKind::Run, TRecordKind::Folder}},
        {"a kind no writer makes", header + vouched("erase\t/etc/passwd") + first, {TRecordKind::Run}},
        {"too few fields", header + vouched("saved\t/srv/общий/a.ini") + first, {TRecordKind::Run}},
        {"too many fields", header + vouched("mark\t/srv/\t/etc/") + first, {TRecordKind::Run}},
        {"an escape no writer makes", header + vouched("folder\t/srv/\\q/") + first, {TRecordKind::Run}},
        {"a run record of another format", vouched("run\t2\tZet\tЗет\t\t1\t/srv/\t\tws1\t1\tivan") + first, {}},
        {"a run record of no setup type", vouched("run\t1\tZet\tЗет\t\t9\t/srv/\t\tws1\t1\tivan") + first, {}},
        {"no run record first", first + header, {}},
        {"text that is no journal", "hello\nworld\n", {}},
        {"a line longer than any record", header + std::string(70000, 'x') + "\n" + first, {TRecordKind::Run}},
        {"nothing", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Kinds(ParseJournal(c.text)), c.kinds);
    }
}

} // namespace
} // namespace norva
