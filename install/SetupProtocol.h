#pragma once

#include "config/IniFile.h"
#include "pack/ExtractionLog.h"

#include <cstdint>
#include <string>

namespace norva {

// The setup log: what a run created on disk, in the order it happened. Every
// entry reaches the file at once; a refused write raises the ini write error.
// Both counters start at 0 whenever a log is opened, so a later run over the
// same file replaces the entries whose numbers it reuses and keeps the rest.
class TSetupProtocol : public TIniFile, public TExtractionLog {
public:
    // The file is created by the first entry.
    explicit TSetupProtocol(std::string fileName);

    void LogFileCreated(const std::string& path);
    void LogFileExtracted(const std::string& path) override;
    void LogFolderCreated(const std::string& path) override;
    // A shortcut, a folder made for shortcuts, or the product's menu folder:
    // an event and an entry of its own in "Icons".
    void LogIconCreated(const std::string& path);

private:
    void LogEvent(const char* kind, const std::string& path);

    int32_t eventCount_ = 0;
    int32_t iconCount_ = 0;
};

// The process-wide log, open only while a run that installs a user section
// goes on. Null when no log is open.
TSetupProtocol* SetupProtocol();
TSetupProtocol& OpenSetupProtocol(const std::string& fileName);
void CloseSetupProtocol();

} // namespace norva
