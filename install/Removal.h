#pragma once

#include "install/JournalStore.h"

#include <optional>
#include <string>
#include <vector>

namespace norva {

// An installed workplace as this machine's records know it: the journals of
// the runs that installed or updated it here (and those that installed its
// common section here), and its setup log.
struct TInstallation {
    // With the separator at the end.
    std::string UserPath;
    // Empty when no record names it.
    std::string CommonPath;
    // From the journals; empty for an installation that only a setup log knows.
    std::string ProgramKey;
    std::string ProgramName;
    std::string RegistryFolder;
    // Closed journals whose user section this is, and those of other runs
    // here that installed its common section; oldest first.
    std::vector<TStoredJournal> Journals;
    // The setup log's events as "<kind>" and path, in order.
    std::vector<std::pair<std::string, std::string>> LogEvents;
};

// The installation whose user section the directory is: nothing when no
// journal of this user and no setup log names it. (A journal that recorded
// the common section stays while other workplaces use that section, so a
// workplace removed with it kept is still found, with nothing left to do.)
std::optional<TInstallation> FindInstallation(const std::string& userPath);
// The installation whose user section holds the path (a remover that lies in
// it), looking up from the path's folder.
std::optional<TInstallation> InstallationHolding(const std::string& path);

struct TRemovalOptions {
    // Never the common section.
    bool KeepCommon = false;
    // The common section also when other workplaces still use it.
    bool RemoveCommon = false;
};

struct TRemovalReport {
    // The refusal's message; nothing else was done then.
    std::string Refused;
    // Installed files changed since, which stay.
    std::vector<std::string> KeptChanged;
    // What could not be removed.
    std::vector<std::string> Remaining;
    // What the system removes when the machine next starts.
    std::vector<std::string> Scheduled;
    // The common section was meant to go and went.
    bool CommonRemoved = false;
    // The common section stays because other workplaces use it.
    bool CommonInUse = false;
};

// Removes the installation, as far as its records go:
// - the files its runs installed or created that still hold what they
//   installed (size and CRC), the backups the runs made, and a file that was
//   there before the first installation goes back under its name from the
//   backup that kept it; a changed file stays and is reported;
// - its shortcuts and menu files, its uninstall entry when that names this
//   workplace, the remembered paths that point here;
// - the workplace's section in the common section's profiles file;
// - the common section the same way, when no other enabled workplace is
//   entered in its profiles file (or RemoveCommon says so), never with
//   KeepCommon;
// - then the folders the runs made and the sections' own, once empty, the
//   setup log and the journals.
// Nothing outside the sections and the current user's shell folders is
// touched, whatever the records say. For an installation that only a setup
// log knows, what the log lists goes without the check for changes, and no
// backup is known.
//
// Refused (nothing done) while another setup holds a directory (the busy
// message) or another workplace's mark is in one. Runs of this machine cut
// off there are the caller's to recover first (RecoverInterruptedRuns).
// Can be run again after it was cut off: what is gone counts as removed.
// On the thread that runs it; the system's removal at the next start
// (platform/FileRemoval.h) takes what is in use, and then the folders that
// stay only for it, all listed in Scheduled.
TRemovalReport RemoveInstallation(const TInstallation& installation, const TRemovalOptions& options);

// The report for the user: what went, what stays and why, what remains.
std::string RemovalReportText(const TInstallation& installation, const TRemovalReport& report);

// The confirmation and the other texts of a removal.
inline constexpr const char* kRemovalQuestion = "Удалить программу «%s» из каталога «%s»?";
inline constexpr const char* kRemovalNotFound = "В каталоге «%s» не найдено установленной программы.";
inline constexpr const char* kRemovalDone = "Программа «%s» удалена из каталога «%s».";
inline constexpr const char* kRemovalIncomplete = "Программа «%s» удалена из каталога «%s» не полностью.";
inline constexpr const char* kRemovalKeptChanged = "Эти файлы изменены после установки и поэтому оставлены:";
inline constexpr const char* kRemovalRemaining = "Удалить не удалось:";
inline constexpr const char* kRemovalScheduled = "Будут удалены при следующем запуске компьютера:";
inline constexpr const char* kRemovalCommonInUse = "Общий раздел «%s» оставлен: в нем есть другие рабочие места.";

} // namespace norva
