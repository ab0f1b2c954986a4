/*
 * Numbers each event into an ini key and keeps the one open log in a static pointer that the open,
 * get and close functions share.
 */
#include "install/SetupProtocol.h"

#include "platform/Format.h"

#include <memory>

namespace norva {

namespace {

std::unique_ptr<TSetupProtocol>& OpenLog()
{
    static std::unique_ptr<TSetupProtocol> log;
    return log;
}

} // namespace

TSetupProtocol::TSetupProtocol(std::string fileName) : TIniFile(std::move(fileName))
{
}

void TSetupProtocol::LogEvent(const char* kind, const std::string& path)
{
    // The first event, if a folder, gets the key "000000_FolderCreated". The number moves on only
    // after the write, so a write that raises leaves it for the next event.
    WriteString("Events", Format("%06d_%s", eventCount_, kind), path);
    ++eventCount_;
}

void TSetupProtocol::LogFileCreated(const std::string& path)
{
    LogEvent("FileCreated", path);
}

void TSetupProtocol::LogFileExtracted(const std::string& path)
{
    LogEvent("FileExtracted", path);
}

void TSetupProtocol::LogFolderCreated(const std::string& path)
{
    LogEvent("FolderCreated", path);
}

void TSetupProtocol::LogIconCreated(const std::string& path)
{
    LogEvent("IconCreated", path);
    WriteString("Icons", Format("Icon_%06d", iconCount_), path);
    ++iconCount_;
}

TSetupProtocol* SetupProtocol()
{
    return OpenLog().get();
}

TSetupProtocol& OpenSetupProtocol(const std::string& fileName)
{
    // The previous log is destroyed here, so references to it must not be kept.
    OpenLog() = std::make_unique<TSetupProtocol>(fileName);
    return *OpenLog();
}

void CloseSetupProtocol()
{
    OpenLog().reset();
}

} // namespace norva
