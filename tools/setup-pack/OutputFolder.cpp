#include "tools/setup-pack/OutputFolder.h"

#include "config/PathUtils.h"
#include "platform/Errors.h"
#include "platform/FileCommit.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace norva::setuppack {

namespace {

std::string RandomSuffix(const char* kind)
{
    std::random_device random;
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%08x.%s", static_cast<unsigned>(random()), kind);
    return suffix;
}

// Removes a folder with what it holds; links inside are removed, never followed.
void RemoveTree(const std::string& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

} // namespace

OutputFolder::OutputFolder(std::string output) : output_(platform::FullPath(output))
{
    const std::string parent = output_.substr(0, output_.find_last_of(platform::kPathSeparator));
    if (!parent.empty() && !ForceDirs(parent))
        throw Exception(Format("Cannot create directory %s", parent.c_str()));
    unfinished_ = output_ + RandomSuffix("part");
    if (!platform::CreateDirectory(unfinished_))
        throw Exception(Format("Cannot create directory %s", unfinished_.c_str()));
}

OutputFolder::~OutputFolder()
{
    if (!committed_)
        Discard();
}

std::string OutputFolder::PathOf(const std::string& name) const
{
    return unfinished_ + platform::kPathSeparator + name;
}

void OutputFolder::Commit(bool replace)
{
    if (platform::MovePath(unfinished_, output_)) {
        committed_ = true;
        return;
    }
    if (!platform::PathExists(output_))
        throw Exception(Format("Cannot rename %s to %s", unfinished_.c_str(), output_.c_str()));
    if (!replace)
        throw Exception(Format("%s exists; give --force to replace it", output_.c_str()));
    // The old package goes to the unfinished name and is removed from there.
    if (platform::ExchangePaths(unfinished_, output_)) {
        committed_ = true;
        RemoveTree(unfinished_);
        return;
    }
    // A file system that cannot swap names: the old package steps aside
    // first, so that the name holds the old one, nothing, or the new one.
    const std::string old = output_ + RandomSuffix("old");
    if (!platform::MovePath(output_, old))
        throw Exception(Format("Cannot replace %s", output_.c_str()));
    if (!platform::MovePath(unfinished_, output_)) {
        platform::MovePath(old, output_);
        throw Exception(Format("Cannot replace %s", output_.c_str()));
    }
    committed_ = true;
    RemoveTree(old);
}

void OutputFolder::Discard()
{
    RemoveTree(unfinished_);
}

} // namespace norva::setuppack
