#pragma once

#include <optional>
#include <string>

namespace norva {

// The mark that an open run leaves in each directory it installs into, so
// that a setup on another workplace of a shared common section sees that a
// run from here has not ended (claims bind one machine only). It names the
// machine, the user and the run's journal, and goes when the run ends: by
// success, by a whole rollback, or by the recovery of a run cut off.
inline constexpr const char* kMarkFileName = "_setup.mark";

struct TTargetMark {
    std::string Computer;
    // The machine's number, which tells machines apart where names repeat.
    std::string Machine;
    std::string User;
    // The run's journal folder on its machine.
    std::string Journal;
};

// The mark this user on this machine makes for a journal.
TTargetMark OwnMark(const std::string& journalFolder);
// Whether this user on this machine made the mark.
bool IsOwnMark(const TTargetMark& mark);
// This machine's number as marks and journals write it.
std::string MachineNumber();

// The mark in the directory; nothing when there is none. A file there that
// reads as no mark (damaged, planted) gives a mark with empty fields, which
// is nobody's here.
std::optional<TTargetMark> ReadTargetMark(const std::string& directory);
// Puts the mark into the directory, never over another; false when the name
// is taken or the file cannot be written.
bool PlaceTargetMark(const std::string& directory, const TTargetMark& mark);
// Removes the directory's mark if it names the journal folder.
void RemoveTargetMark(const std::string& directory, const std::string& journalFolder);

// The refusal of a run that finds another workplace's mark: the directory,
// then the computer, the user and the journal the mark names.
inline constexpr const char* kForeignMark =
    "В каталоге «%s» не закончена установка с другого рабочего места: компьютер «%s», пользователь «%s», "
    "журнал «%s». Закончить или отменить ее может только программа установки на том компьютере.";

} // namespace norva
