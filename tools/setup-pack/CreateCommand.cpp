#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/InterruptCleanup.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/PackWriting.h"
#include "tools/setup-pack/SourceTree.h"

#include <cstdio>
#include <random>

namespace norva::setuppack {

namespace {

// A name beside the pack for it while it is written.
std::string UnfinishedName(const std::string& pack)
{
    std::random_device random;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.part", static_cast<unsigned>(random()));
    return pack + suffix;
}

} // namespace

int CreatePack(const Arguments& args, ProgressLine& progress)
{
    const auto taken = [&] { return Exception(Format("Pack already exists: %s", args.pack.c_str())); };
    // An existing pack is never touched: it would be opened, not replaced.
    if (platform::PathExists(args.pack))
        throw taken();
    if (!platform::DirectoryExists(args.directory))
        throw Exception(Format("Directory not found: %s", args.directory.c_str()));
    // The pack takes its name only when whole, so that no kill, however it
    // comes, leaves half a pack under the name that a release would ship.
    const std::string unfinished = UnfinishedName(args.pack);
    Problems problems;
    SourceCollector collector(StoredTimes::FromEnvironment(), unfinished, 0, problems);
    collector.AddContents(platform::FullPath(args.directory), "");
    if (problems.Errors() > 0) {
        problems.Print(stderr);
        std::fprintf(stderr, "setup-pack: %s; no pack written\n", problems.Summary().c_str());
        return 1;
    }
    const SourceTree tree = collector.Take();
    // Ctrl-C and the like leave no unfinished pack either.
    const platform::RemoveOnInterrupt removal(unfinished);
    try {
        WritePack(unfinished, tree, args, progress, nullptr);
        if (!platform::MovePath(unfinished, args.pack))
            throw taken();
    } catch (...) {
        // Whatever got written is no pack anyone should use.
        platform::RemoveFile(unfinished);
        throw;
    }
    return 0;
}

} // namespace norva::setuppack
