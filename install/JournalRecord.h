#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norva {

// The journal of an installation run: one line per record, written before
// the change it names, so that a run that is cut off can be undone and a
// finished one stays as the installation's record. Texts are UTF-8.
//
// A line is "<CRC-32 of the rest, 8 hex digits> <kind>" followed by the
// record's fields, each after a tab, with backslash, tab, CR and LF escaped
// as \\, \t, \r and \n, and a line feed. The first line is always the run.
enum class TRecordKind {
    Run,       // format, program key, program name, registry folder, setup type, common path, user path,
               // computer, machine, user
    Mark,      // a target directory that gets the run's mark
    Folder,    // a folder the run may create (path ends with a separator)
    Intent,    // a file the extraction writes: target, temporary name ("" for the target's own, with
               // ".~~~"), inode of what it replaces ("" none), size, CRC
    Placed,    // the file of the last intent for the target took its name: target, backup name ("" none)
    Stale,     // a file an update moves to a backup: path, inode, size, CRC as installed
    Moved,     // it went: path, backup name
    Saved,     // a file as it was before its first change: path, copy name in the journal's folder ("" none:
               // the file was missing)
    Registry,  // the same for a product registry file
    Value,     // a machine-store value as it was: key, name, "1" present or "0" missing, text
    Final,     // at the end, a file the run wrote outside the extraction: path, size, CRC
    Closed,    // the run is over: "installed" or "kept" (a failed run whose changes stay)
};

struct TJournalRecord {
    TRecordKind Kind = TRecordKind::Run;
    std::vector<std::string> Fields;

    // The field, or an empty text beyond the last one.
    const std::string& Field(size_t index) const;
};

// What the run record says.
struct TJournalHeader {
    std::string ProgramKey;
    std::string ProgramName;
    std::string RegistryFolder;
    int SetupType = 0;
    std::string CommonPath;  // with its separator at the end; empty where the type has none
    std::string UserPath;
    std::string Computer;
    std::string Machine;  // the machine's number as text
    std::string User;

    TJournalRecord Record() const;
    // Nothing for a record that is no run record of this format.
    static std::optional<TJournalHeader> From(const TJournalRecord& record);
    // The target directories, common first; the empty ones left out.
    std::vector<std::string> Targets() const;
};

inline constexpr const char* kJournalOutcomeInstalled = "installed";
inline constexpr const char* kJournalOutcomeKept = "kept";

// The line of a record, line feed included.
std::string JournalLine(const TJournalRecord& record);

// The records of a journal's text up to the first line that is cut off,
// damaged (its CRC does not match, an unknown kind, too few fields) or
// longer than any record is: nothing after such a line is believed. A text
// whose first record is no run record yields none.
std::vector<TJournalRecord> ParseJournal(std::string_view text);

// Field texts of numbers, read back strictly: nothing for anything but
// decimal digits that fit.
std::optional<uint64_t> JournalNumber(const std::string& field);

} // namespace norva
