// setup-pack package: a source folder becomes a package folder in one step,
// checked before anything is written.

#include "config/Cp1251.h"
#include "config/SetupIniFile.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/FileCommit.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Interrupt.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OutputFolder.h"
#include "tools/setup-pack/PackWriting.h"
#include "tools/setup-pack/PackageChecks.h"
#include "tools/setup-pack/Programs.h"
#include "tools/setup-pack/SourceText.h"
#include "tools/setup-pack/SourceTree.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

namespace norva::setuppack {

namespace {

// These names serve both ways: CollectTop matches them against the source's own files, and
// RefuseUnsafeOutput and Write use them for the package. They are compared exactly, so
// "_Setup.ini" in a source is reported as a stray file where file names keep their case.
constexpr const char* kSetupIni = "_setup.ini";
constexpr const char* kSetupTxt = "_setup.txt";
constexpr const char* kSetupDat = "_setup.dat";
// The project's removal program, which a package gets from beside setup-pack
// when its uninstall command names it and the source lacks it.
constexpr const char* kRemovalPrograms[] = {"setup-remove", "setup-remove.exe"};
// Work files inside the unfinished package, gone before it takes its name.
constexpr const char* kWorkFolder = ".work";

// Both paths must be in canonical form, as RefuseUnsafeOutput passes them. The separator is added
// so that a shared prefix is not enough: "/a/bc" does not lie within "/a/b", while "/a/b/c" does.
bool IsWithin(const std::string& path, const std::string& folder)
{
    return path == folder || path.starts_with(folder + platform::kPathSeparator);
}

// Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole name comes
// back. "user\Bin\setup-remove" gives "setup-remove".
std::string LastName(const std::string& name)
{
    return name.substr(name.find_last_of("\\/") + 1);
}

// Everything the checks found out and the writing needs.
struct Plan {
    std::string setupProgram;
    // Stays None until CheckSetupProgram recognises the setup program. It then decides the setup's
    // file name, the objcopy that strips, and which removal program fits.
    ProgramKind kind = ProgramKind::None;
    std::optional<std::string> ini;     // UTF-8, "\n" line ends
    std::optional<std::string> readMe;  // the same
    SourceTree tree;
    // Items whose bytes are made while writing: pack name -> source to strip
    // (the removal program) or bytes to write (a converted map template).
    std::map<std::string, std::string> stripped;
    std::map<std::string, std::string> written;
};

// Makes one package in two phases that meet in Plan. Check fills the plan and files problems
// without touching the output; Write runs only when those problems allow it and builds the package
// in an OutputFolder that is committed last. What cannot be carried on from is thrown instead of
// filed. The arguments and the progress line are held by reference and must outlive the maker.
class PackageMaker {
public:
    PackageMaker(const Arguments& args, ProgressLine& progress) : args_(args), progress_(progress) {}

    int Run()
    {
        // Comes first, so that an unsuitable output is refused before the source is read and
        // checked.
        RefuseUnsafeOutput();
        Plan plan;
        Problems problems;
        Check(plan, problems);
        problems.Print(stderr);
        // One error is enough to stop; warnings stop only in strict mode. With 0 errors and 2
        // warnings a plain run goes on to write, a strict one prints "2 warnings; nothing written"
        // and returns 1.
        if (problems.Errors() > 0 || (args_.strict && problems.Warnings() > 0)) {
            std::fprintf(stderr, "setup-pack: %s; nothing written\n", problems.Summary().c_str());
            return 1;
        }
        Write(plan);
        std::printf("%s: %s, %s%s and %s with %zu entries\n", args_.output.c_str(),
                    SetupFileName(plan.kind).c_str(), kSetupIni, plan.readMe ? ", _setup.txt" : "", kSetupDat,
                    plan.tree.items.size());
        return 0;
    }

private:
    // What --force may replace is a package, never a folder that merely
    // shares the name (a home folder, the source itself).
    void RefuseUnsafeOutput() const
    {
        const std::string source = platform::CanonicalPath(args_.source);
        const std::string output = platform::CanonicalPath(args_.output);
        // Tested both ways: an output inside the source would turn up among the source's own
        // entries, and a source inside the output would be lost when --force replaces that folder.
        if (IsWithin(output, source) || IsWithin(source, output))
            throw Exception(Format("%s and %s lie inside each other; give the package a folder of its own",
                                   args_.source.c_str(), args_.output.c_str()));
        if (!platform::PathExists(args_.output))
            return;
        if (!args_.force)
            throw Exception(Format("%s exists; give --force to replace it", args_.output.c_str()));
        const auto entries = platform::ListDirectory(args_.output);
        const auto packageFile = [](const platform::DirectoryEntry& e) {
            return e.name == kSetupIni || e.name == kSetupDat;
        };
        // An empty folder may be replaced too, as nothing is lost with it. When the listing fails,
        // entries is empty and the folder counts as no package, so it is refused.
        const bool package =
            entries && (entries->empty() || std::any_of(entries->begin(), entries->end(), packageFile));
        if (!package)
            throw Exception(Format("%s is no package folder (it holds neither %s nor %s): not replaced",
                                   args_.output.c_str(), kSetupIni, kSetupDat));
    }

    std::string SourcePath(const std::string& name) const
    {
        return args_.source + platform::kPathSeparator + name;
    }

    // The order matters. The setup program's kind must be known before AddRemovalProgram compares
    // with it, and the removal program must be in the collector before Take hands the tree over,
    // so that the configuration checks find it among the entries. A problem filed on the way does
    // not end the checks, so one run can tell several.
    void Check(Plan& plan, Problems& problems)
    {
        if (!platform::DirectoryExists(args_.source))
            throw Exception(Format("Directory not found: %s", args_.source.c_str()));
        const StoredTimes times = StoredTimes::FromEnvironment();
        CheckSetupProgram(plan, problems);
        SourceCollector collector(times, {}, 1, problems);
        CollectTop(plan, collector, problems);
        // Without a configuration there is nothing to check the tree against, and plan.tree stays
        // empty. A missing file has been filed as an error by CollectTop, which keeps Run from
        // reaching Write, where plan.ini is dereferenced.
        if (plan.ini) {
            const TSetupIniFile ini(SourcePath(kSetupIni), *plan.ini);
            AddRemovalProgram(ini, plan, collector, problems);
            plan.tree = collector.Take();
            const PackageEntries entries = Entries(plan, times, problems);
            CheckConfiguration(ini, SourcePath(kSetupIni), entries, problems);
            CheckMapTemplate(entries, problems);
        }
    }

    void CheckSetupProgram(Plan& plan, Problems& problems) const
    {
        plan.setupProgram = args_.setupProgram.empty() ? BesideThisProgram("setup") : args_.setupProgram;
        if (!platform::FileExists(plan.setupProgram)) {
            problems.Error(plan.setupProgram, 0,
                           args_.setupProgram.empty() ? "no setup program beside setup-pack; name one with --setup"
                                                      : "no such setup program");
            // Returning here leaves the kind at None and spares a second error for the same path,
            // since KindOfProgram also answers None for a file it cannot open.
            return;
        }
        plan.kind = KindOfProgram(plan.setupProgram);
        if (plan.kind == ProgramKind::None)
            problems.Error(plan.setupProgram, 0, "is neither a Linux (ELF) nor a Windows (PE) program");
    }

    // The source's own files and its two trees; nothing else belongs there.
    void CollectTop(Plan& plan, SourceCollector& collector, Problems& problems) const
    {
        auto top = platform::ListDirectory(args_.source);
        if (!top)
            throw Exception(Format("Cannot read directory %s", args_.source.c_str()));
        // Sorted by name, so that collecting and messages follow the same order whatever order the
        // file system lists the folder in.
        std::sort(top->begin(), top->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
        bool sections = false;
        for (const auto& entry : *top) {
            const std::string path = SourcePath(entry.name);
            const bool folder = platform::DirectoryExists(path);
            // The section names match with letter case aside, so "Common" is taken as well and
            // handed on as it is spelled. A plain file called "common" is no section and ends in
            // the error branch below, as does a folder called "_setup.ini".
            const bool section = pack::SameText(entry.name, "common") || pack::SameText(entry.name, "user");
            if (entry.name == kSetupIni && !folder) {
                if (const auto text = ReadSourceText(path, problems))
                    plan.ini = WithNewlines(*text);
            } else if (entry.name == kSetupTxt && !folder) {
                if (const auto text = ReadSourceText(path, problems))
                    plan.readMe = WithNewlines(*text);
            } else if (section && folder) {
                collector.AddFolder(path, entry.name);
                sections = true;
            } else {
                problems.Error(path, 0, "neither common/ nor user/ nor _setup.ini or _setup.txt: a package installs "
                                        "only the common/ and user/ trees");
            }
        }
        // Asks the file system and not plan.ini, so that a file which is there but gave no text is
        // not called missing.
        if (!platform::FileExists(SourcePath(kSetupIni)))
            problems.Error(SourcePath(kSetupIni), 0, "missing: the package configuration is needed");
        if (!sections)
            problems.Error(args_.source, 0, "holds neither common/ nor user/: the package would install nothing");
    }

    // When the uninstall command names the project's removal program below
    // the user section and the source lacks it, the one beside setup-pack
    // goes there, stripped, as the setup program does.
    void AddRemovalProgram(const TSetupIniFile& ini, Plan& plan, SourceCollector& collector, Problems& problems) const
    {
        // For the command "%UserPath%Bin\setup-remove.exe" /q with its program in quotes,
        // CommandProgram takes the quoted part and UserSectionEntry turns it into
        // "user\Bin\setup-remove.exe". A program outside the user section gives nothing, and the
        // source is left as it is.
        const std::optional<std::string> name =
            UserSectionEntry(CommandProgram(ini.ReadCommon("UninstallCommand")));
        // Only where extraction could place it: a name that leaves its folder
        // or the section is the command's fault, which the checks tell on its line.
        if (!name || !pack::PlacedPath(*name, name->substr(name->find('\\') + 1), false) || collector.Holds(*name))
            return;
        // The last name component picks the program, letter case aside; when no such file stands
        // beside setup-pack, nothing is added and the configuration check deals with the absent
        // entry.
        for (const char* removal : kRemovalPrograms) {
            const std::string beside = BesideThisProgram(removal);
            if (!pack::SameText(LastName(*name), removal) || !platform::FileExists(beside))
                continue;
            // A removal program of the other platform could not run where this setup does, so a
            // Windows one is not packed with a Linux setup.
            if (KindOfProgram(beside) != plan.kind) {
                problems.Error(beside, 0, Format("is %s, and the setup program %s", KindName(KindOfProgram(beside)),
                                                 KindName(plan.kind)));
                return;
            }
            // The same spelling goes to the collector and to plan.stripped, because
            // PrepareWorkFiles looks items up by their exact name. A key that differed in one
            // letter's case would leave the program packed unstripped.
            const std::string spelled = collector.Spelling(*name);
            collector.AddFile(beside, spelled);
            plan.stripped[spelled] = beside;
            return;
        }
    }

    // The entries as the checks see them; a map template in UTF-8 is
    // converted for the package here.
    PackageEntries Entries(Plan& plan, const StoredTimes& times, Problems& problems) const
    {
        PackageEntries entries;
        for (TPackItem& item : plan.tree.items) {
            // The source path serves as the place in messages. localPath is filled in for files
            // only, so that PackageEntries::Bytes has nothing to read for a directory.
            PackageEntries::Entry entry{item.name, item.directory, item.sourcePath, {}, std::nullopt};
            if (!item.directory)
                entry.localPath = item.sourcePath;
            if (!item.directory && pack::SameText(item.name, kMapTemplateEntry))
                ConvertTemplate(plan, item, entry, times, problems);
            entries.Add(std::move(entry));
        }
        return entries;
    }

    // Leaves a template that cannot be read, or does not look like UTF-8, as it is: the entry
    // keeps its local file and the checks see those bytes. Otherwise the converted bytes go both
    // to the entry, for the checks, and to plan.written, for the pack, so that what is checked is
    // what is packed.
    void ConvertTemplate(Plan& plan, TPackItem& item, PackageEntries::Entry& entry, const StoredTimes& times,
                         Problems& problems) const
    {
        const std::optional<std::string> bytes = platform::ReadPlainFile(item.sourcePath);
        if (!bytes || !LooksLikeUtf8(*bytes))
            return;
        if (const std::optional<std::string> text = ReadSourceText(item.sourcePath, problems)) {
            entry.contents = Utf8ToCp1251(*text);
            plan.written[item.name] = *entry.contents;
            // Taken from the source file now, because PrepareWorkFiles later points sourcePath at
            // a work file.
            item.fileDateTime = times.Of(item.sourcePath);
        } else {
            // Empty contents still count as present, so Bytes returns them and does not fall back
            // to the local file.
            entry.contents = std::string();  // told already; nothing more to check
        }
    }

    // Builds the package under the OutputFolder's paths and commits it as the last step.
    // PrepareWorkFiles must run before WritePack, which reads each item from its sourcePath, and
    // the work folder must be gone before Commit, or it would ship with the package.
    void Write(Plan& plan)
    {
        platform::TInterruptCatcher interrupts(true);
        OutputFolder folder(args_.output);
        try {
            CopyStripped(plan.setupProgram, plan.kind, folder.PathOf(SetupFileName(plan.kind)));
            WriteFile(folder.PathOf(kSetupIni), SetupFileBytes(*plan.ini));
            if (plan.readMe)
                WriteFile(folder.PathOf(kSetupTxt), SetupFileBytes(*plan.readMe));
            PrepareWorkFiles(plan, folder);
            const auto interrupted = [&] { return interrupts.Requested(); };
            const bool whole = WritePack(folder.PathOf(kSetupDat), plan.tree, args_, progress_, interrupted);
            // An interrupt may arrive after the pack is complete, so it is asked for once more
            // before the package goes on to take its name.
            if (!whole || interrupts.Requested())
                throw Exception("Interrupted");
            std::filesystem::remove_all(folder.PathOf(kWorkFolder));
            for (const std::string& name : {SetupFileName(plan.kind), std::string(kSetupDat)})
                Sync(folder.PathOf(name));
            folder.Commit(args_.force);
        } catch (...) {
            // The unfinished folder is discarded before EndAsRequested, which may not come back.
            // Without an interrupt the exception goes on to the caller.
            folder.Discard();
            if (interrupts.Requested())
                interrupts.EndAsRequested();
            throw;
        }
    }

    void PrepareWorkFiles(Plan& plan, const OutputFolder& folder) const
    {
        // With nothing to strip or convert no work folder is made; remove_all in Write does
        // nothing for a path that does not exist.
        if (plan.stripped.empty() && plan.written.empty())
            return;
        const std::string work = folder.PathOf(kWorkFolder);
        if (!platform::CreateDirectory(work))
            throw Exception(Format("Cannot create directory %s", work.c_str()));
        size_t n = 0;
        for (TPackItem& item : plan.tree.items) {
            const auto strip = plan.stripped.find(item.name);
            const auto write = plan.written.find(item.name);
            if (strip == plan.stripped.end() && write == plan.written.end())
                continue;
            // Work files are called "0", "1" and so on, so that equal last names from different
            // folders cannot clash. The item keeps its own name in the pack; only the place its
            // bytes come from changes.
            const std::string path = work + platform::kPathSeparator + std::to_string(n++);
            if (strip != plan.stripped.end())
                CopyStripped(strip->second, plan.kind, path);
            else
                WriteFile(path, write->second);
            item.sourcePath = path;
        }
    }

    static void WriteFile(const std::string& path, const std::string& bytes)
    {
        // Any result but Done is a failure, so a file that could not be created never passes for a
        // written one.
        if (platform::CreateFileContents(path, bytes) != platform::Created::Done)
            throw Exception(Format("Cannot write %s", path.c_str()));
    }

    // The new package reaches the disk before it takes its name.
    static void Sync(const std::string& path)
    {
        platform::File file = platform::File::Open(path, platform::OpenMode::Read);
        if (!file.IsOpen() || !platform::SyncFile(file))
            throw Exception(Format("Cannot write %s", path.c_str()));
    }

    const Arguments& args_;
    ProgressLine& progress_;
};

} // namespace

// Returns 0 for a written package and 1 when the checks stopped it; exceptions pass through to the
// caller.
int MakePackage(const Arguments& args, ProgressLine& progress)
{
    return PackageMaker(args, progress).Run();
}

} // namespace norva::setuppack
