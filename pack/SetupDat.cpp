#include "pack/SetupDat.h"

#include "config/PathUtils.h"
#include "config/SetupPackage.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <cmath>
#include <memory>
#include <strings.h>

namespace norva {

namespace {

bool HasPrefix(const std::string& name, const char* prefix)
{
    const size_t length = std::char_traits<char>::length(prefix);
    return name.size() >= length && ::strncasecmp(name.c_str(), prefix, length) == 0;
}

// The extension starts at the last dot of the file-name part; a name without
// one gets the new extension appended.
std::string ChangeFileExt(const std::string& path, const std::string& extension)
{
    const size_t cut = path.find_last_of(std::string(".") + platform::kPathSeparator);
    if (cut != std::string::npos && path[cut] == '.')
        return path.substr(0, cut) + extension;
    return path + extension;
}

std::string FileNamePart(const std::string& path)
{
    return path.substr(path.find_last_of(platform::kPathSeparator) + 1);
}

void RemoveIfPresent(const std::string& file)
{
    if (!file.empty() && platform::FileExists(file))
        platform::RemoveFile(file);
}

// Every way out of an extraction ends the read and leaves no temporary file.
class ExtractionGuard {
public:
    ExtractionGuard(TLZMAArchive& archive, std::string& tempName) : archive_(archive), tempName_(tempName)
    {
        archive_.BeginRead();
    }
    ExtractionGuard(const ExtractionGuard&) = delete;
    ExtractionGuard& operator=(const ExtractionGuard&) = delete;
    ~ExtractionGuard()
    {
        archive_.EndRead();
        RemoveIfPresent(tempName_);
    }

private:
    TLZMAArchive& archive_;
    std::string& tempName_;
};

std::unique_ptr<TSetupDat>& SetupDat()
{
    static std::unique_ptr<TSetupDat> instance;
    return instance;
}

} // namespace

TSetupDat::TSetupDat(const std::string& fileName) : TLZMAArchive(fileName)
{
    for (size_t i = 0; i < FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *FileMap().Items(i);
        if (entry.IsDirectory())
            continue;
        if (IsCommon(entry))
            CommonSize += static_cast<double>(entry.Size);
        else if (IsUser(entry))
            UserSize += static_cast<double>(entry.Size);
    }
}

bool TSetupDat::IsCommon(const TLZMAFileInfo& entry)
{
    return HasPrefix(entry.Name, "common");
}

bool TSetupDat::IsUser(const TLZMAFileInfo& entry)
{
    return HasPrefix(entry.Name, "user");
}

bool TSetupDat::CanReplace(const std::string&, const std::string&)
{
    return true;
}

std::string TSetupDat::TargetOf(const TLZMAFileInfo& entry, const std::string& commonPath,
                                const std::string& userPath) const
{
    const std::string name = entry.IsDirectory() ? entry.Name + "\\" : entry.Name;
    // The section's own name and the separator after it give way to the
    // section's directory.
    const auto below = [&name](const std::string& root, size_t prefix) {
        return root.empty() ? root : root + platform::ToNativePath(name.substr(std::min(prefix, name.size())));
    };
    if (IsCommon(entry))
        return below(commonPath, 7);
    if (IsUser(entry))
        return below(userPath, 5);
    return {};
}

void TSetupDat::ExtractSections(const std::string& commonPath, const std::string& userPath)
{
    std::string tempName;
    ExtractionGuard guard(*this, tempName);
    const std::string common = AddBackslash(commonPath);
    const std::string user = AddBackslash(userPath);
    Extracted.clear();
    for (size_t i = 0; i < FileMap().Count(); ++i) {
        const TLZMAFileInfo& entry = *FileMap().Items(i);
        const std::string target = TargetOf(entry, common, user);
        if (target.empty())
            SkipFile(&entry); // keeps a solid stream in step; nothing to do otherwise
        else if (entry.IsDirectory())
            InstallFolder(entry, target);
        else
            InstallFile(entry, target, tempName);
        tempName.clear();
        if (Cancelled())
            break;
    }
}

void TSetupDat::InstallFile(const TLZMAFileInfo& entry, const std::string& target, std::string& tempName)
{
    tempName = ChangeFileExt(target, ".~~~");
    RemoveIfPresent(tempName);
    if (!ExtractFile(&entry, tempName)) {
        RemoveIfPresent(tempName);
        // A quiet cancel is no error.
        if (!Cancelled())
            DoError(loExtract, &entry, Format(kExtractError, tempName.c_str()));
        return;
    }
    std::string backupName;
    if (platform::FileExists(target)) {
        if (!CanReplace(target, tempName)) {
            RemoveIfPresent(tempName);
            return;
        }
        if (!BackupFile(target, entry, backupName)) {
            RemoveIfPresent(tempName);
            DoError(loExtract, &entry, Format(kBackupError, target.c_str()));
            return;
        }
    }
    if (!platform::MovePath(tempName, target)) {
        RemoveIfPresent(tempName);
        // The replaced file must not stay hidden under its backup name: this
        // item is not recorded, so an undo would never bring it back.
        if (!backupName.empty())
            platform::MovePath(backupName, target);
        DoError(loExtract, &entry, Format(kRenameError, tempName.c_str(), FileNamePart(target).c_str()));
        return;
    }
    Extracted.push_back({target, backupName, &entry});
    if (Log != nullptr)
        Log->LogFileExtracted(target);
}

void TSetupDat::InstallFolder(const TLZMAFileInfo& entry, const std::string& target)
{
    if (platform::DirectoryExists(target))
        return;
    if (!ExtractFile(&entry, target)) {
        if (!Cancelled())
            DoError(loExtract, &entry, Format(kExtractError, target.c_str()));
        return;
    }
    Extracted.push_back({target, {}, &entry});
    if (Log != nullptr)
        Log->LogFolderCreated(target);
}

bool TSetupDat::BackupFile(const std::string& fileName, const TLZMAFileInfo& entry, std::string& backupName)
{
    backupName.clear();
    if (entry.IsDirectory() || !platform::FileExists(fileName))
        return true;
    std::string candidate = ChangeFileExt(fileName, ".bkp");
    // A name taken by anything, a folder included, cannot receive the backup.
    for (unsigned counter = 0; platform::PathExists(candidate); ++counter)
        candidate = ChangeFileExt(fileName, Format(".bk%X", counter));
    backupName = candidate;
    return platform::MovePath(fileName, backupName);
}

void TSetupDat::RestoreBackups()
{
    const size_t count = Extracted.size();
    for (size_t i = count; i-- > 0;) {
        const TBackupInfo& info = Extracted[i];
        if (info.Entry == nullptr)
            continue;
        if (info.Entry->IsDirectory() && platform::DirectoryExists(info.FileName) && IsDirEmpty(info.FileName))
            platform::RemoveDirectory(StripBackslashes(info.FileName));
        if (platform::FileExists(info.FileName) && platform::RemoveFile(info.FileName) && !info.BackupName.empty()
            && platform::FileExists(info.BackupName))
            platform::MovePath(info.BackupName, info.FileName);
        DoProgress(loMove, info.Entry, std::llround(100.0 * static_cast<double>(i) / static_cast<double>(count)));
    }
}

TSetupDat& GetSetupDat()
{
    std::unique_ptr<TSetupDat>& instance = SetupDat();
    if (!instance) {
        instance = std::make_unique<TSetupDat>(RequiredPackageFile(kSetupDatName));
    }
    return *instance;
}

void ReleaseSetupDat()
{
    SetupDat().reset();
}

} // namespace norva
