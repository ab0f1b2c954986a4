// setup-pack check: the checks of package on a finished package folder, with
// a test of every entry, as a release's last gate.

#include "config/SetupIniFile.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "tools/setup-pack/Commands.h"
#include "tools/setup-pack/OpenPack.h"
#include "tools/setup-pack/PackageChecks.h"
#include "tools/setup-pack/Programs.h"
#include "tools/setup-pack/SourceText.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <system_error>

namespace norva::setuppack {

namespace {

// A text that begins with this mark passes the encoding check in SetupFile.
constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

// A private folder for entries the checks must read, gone with the object.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // Made new, never a name that someone else placed in the shared
        // temporary folder first.
        std::random_device random;
        // A name already taken and a failed creation both leave path_ empty and lead to another
        // random name, up to 100 times.
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto path = std::filesystem::temp_directory_path() / ("setup-pack-check." + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(path, error))
                path_ = path.string();
        }
        if (path_.empty())
            throw Exception("Cannot create a temporary folder");
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all);
    }
    // A copy would remove the folder while the other object still used it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder()
    {
        // A destructor must not throw, so a folder that cannot be removed is left without a word.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// One run over one package folder. The steps add what they find to problems_ and go on, so that a
// single run reports as much as it can. Pack fills entries_, which the later checks read, and the
// files extracted for them lie in scratch_ for as long as the object lives.
class PackageCheck {
public:
    PackageCheck(const Arguments& args, ProgressLine& progress) : dir_(args.source), progress_(progress) {}

    int Run(bool strict)
    {
        if (!platform::DirectoryExists(dir_))
            throw Exception(Format("Directory not found: %s", dir_.c_str()));
        SetupProgram();
        const bool readable = SetupFile("_setup.ini", true);
        SetupFile("_setup.txt", false);
        // Has to come before the checks below, which work on the entries it gathers. They depend
        // on _setup.ini alone; a missing _setup.txt does not stop them.
        const size_t tested = Pack();
        if (readable) {
            CheckSections(entries_, problems_);
            const TSetupIniFile ini(PathOf("_setup.ini"));
            CheckConfiguration(ini, PathOf("_setup.ini"), entries_, problems_);
            CheckMapTemplate(entries_, problems_);
        }
        problems_.Print(stderr);
        // Two warnings without an error give 1 when strict; otherwise they give 0 and are counted
        // in the closing line.
        if (problems_.Errors() > 0 || (strict && problems_.Warnings() > 0)) {
            std::fprintf(stderr, "setup-pack: %s\n", problems_.Summary().c_str());
            return 1;
        }
        std::printf("%s: %zu entries tested, %s\n", dir_.c_str(), tested,
                    problems_.Warnings() > 0 ? problems_.Summary().c_str() : "no problems");
        return 0;
    }

private:
    std::string PathOf(const std::string& name) const { return dir_ + platform::kPathSeparator + name; }

    void SetupProgram()
    {
        // The first file that exists ends the search, even when it is of the wrong kind, so a
        // Windows program is looked at only when the Linux name is absent.
        for (const ProgramKind kind : {ProgramKind::Linux, ProgramKind::Windows}) {
            const std::string path = PathOf(SetupFileName(kind));
            if (!platform::FileExists(path))
                continue;
            if (KindOfProgram(path) != kind)
                problems_.Error(path, 0, kind == ProgramKind::Linux ? "is no Linux (ELF) program"
                                                                    : "is no Windows (PE) program");
            return;
        }
        problems_.Error(dir_, 0, "holds no setup program (setup or setup.exe)");
    }

    // Whether the file is there to be read; one the setup would read as
    // Windows-1251 while it is UTF-8 is an error.
    bool SetupFile(const std::string& name, bool required)
    {
        const std::optional<std::string> bytes = platform::ReadPlainFile(PathOf(name));
        if (!bytes) {
            // An optional file may be absent, but something under its name that cannot be read as
            // a plain file is an error all the same.
            if (required || platform::PathExists(PathOf(name)))
                problems_.Error(PathOf(name), 0, "missing or no plain file");
            return false;
        }
        if (!std::string_view(*bytes).starts_with(kUtf8Mark) && LooksLikeUtf8(*bytes))
            problems_.Error(PathOf(name), 0,
                            "written in UTF-8 without a byte-order mark, and the setup reads it as Windows-1251");
        // True even after an encoding error: the file can be read, so the checks that need it
        // still run.
        return true;
    }

    // Tests every entry and gathers the entries; answers how many were tested.
    size_t Pack()
    {
        const std::string pack = PathOf("_setup.dat");
        if (!platform::FileExists(pack)) {
            problems_.Error(pack, 0, "missing");
            return 0;
        }
        // An exception from here becomes an error of the pack, and Run goes on with the entries
        // gathered so far.
        try {
            const auto archive = OpenExistingPack(pack);
            const TLZMAFileInfo* failed = nullptr;
            const bool sound = TestEveryEntry(*archive, progress_, failed);
            if (!sound)
                problems_.Error(pack, 0, Format("damaged entry: %s", archive->FileMap().Label(*failed).c_str()));
            // Names and kinds come from the file map, so they are gathered from a damaged pack
            // too; files are extracted only when every entry passed.
            for (size_t i = 0; i < archive->FileMap().Count(); ++i) {
                const TLZMAFileInfo* entry = archive->FileMap().Items(i);
                entries_.Add({entry->Name, entry->IsDirectory(), pack + ": " + entry->Name, {}, std::nullopt});
            }
            if (sound)
                ExtractForChecks(*archive);
            // Counts folders as well as files.
            return archive->FileMap().Count();
        } catch (const std::exception& error) {
            progress_.Clear();
            problems_.Error(pack, 0, error.what());
            return 0;
        }
    }

    // The entries whose bytes the checks read: the map template and the
    // main program. The entries keep the place where they were put.
    void ExtractForChecks(TLZMAArchive& archive)
    {
        std::set<std::string> wanted{kMapTemplateEntry};
        const TSetupIniFile ini(PathOf("_setup.ini"));
        if (const auto program = UserSectionEntry(ini.ReadCommon("LaunchAfterRun")))
            wanted.insert(*program);
        std::map<const TLZMAFileInfo*, std::string> extracted;
        archive.BeginRead();
        for (size_t i = 0; i < archive.FileMap().Count(); ++i) {
            const TLZMAFileInfo* entry = archive.FileMap().Items(i);
            if (entry->IsDirectory())
                continue;
            // Find decides which gathered entry a wanted name means, and that entry's own spelling
            // is then compared with this one.
            const bool needed = std::any_of(wanted.begin(), wanted.end(), [&](const std::string& name) {
                return entries_.Find(name) != nullptr && entries_.Find(name)->name == entry->Name;
            });
            if (!needed) {
                // The files of a solid pack share one stream, so an unwanted one must be passed
                // through to reach the next.
                if (archive.IsSolid())
                    archive.SkipFile(entry);
                continue;
            }
            // Named by its index, so the name stored in the pack has no part in where the file
            // lands: entry 12 becomes the file 12.
            const std::string path = scratch_.Path() + platform::kPathSeparator + std::to_string(i);
            if (archive.ExtractFile(entry, path))
                extracted[entry] = path;
        }
        archive.EndRead();
        PackageEntries withFiles;
        // Works on copies: those with an extracted file take its path, the others go over
        // unchanged, and the order stays.
        for (PackageEntries::Entry entry : entries_.All()) {
            const TLZMAFileInfo* info = archive.FileMap().Find(entry.name);
            if (const auto found = extracted.find(info); found != extracted.end())
                entry.localPath = found->second;
            withFiles.Add(std::move(entry));
        }
        entries_ = std::move(withFiles);
    }

    std::string dir_;
    // Belongs to the caller and must outlive this object.
    ProgressLine& progress_;
    Problems problems_;
    PackageEntries entries_;
    ScratchFolder scratch_;
};

} // namespace

int CheckPackage(const Arguments& args, ProgressLine& progress)
{
    // The temporary object lives until Run has returned, and the scratch folder with it.
    return PackageCheck(args, progress).Run(args.strict);
}

} // namespace norva::setuppack
