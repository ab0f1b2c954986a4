#pragma once

#include <string>

namespace norva {

// Where the setup archive reports what its extraction created, so that the
// setup log can record it without the archive knowing the log.
class TExtractionLog {
public:
    virtual ~TExtractionLog() = default;
    virtual void LogFileExtracted(const std::string& path) = 0;
    // The path ends with a separator.
    virtual void LogFolderCreated(const std::string& path) = 0;
};

} // namespace norva
