// Installs a package of many small files without and with the setup log, and
// with the log and the run's journal, and prints wall time and peak memory,
// so that the cost of writing every log entry through at once and of
// recording every change durably before it is made stays visible.
#include "install/RunJournal.h"
#include "install/SetupProtocol.h"
#include "pack/SetupDat.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>

using namespace norva;
namespace fs = std::filesystem;

namespace {

long PeakRssKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string MakePackage(const fs::path& root, int files)
{
    const fs::path pack = root / "_setup.dat";
    TLZMAArchive archive(pack.string());
    archive.SetSolid(true);
    archive.AddDirectory("user", 0, 0);
    for (int i = 0; i < files; ++i) {
        if (i % 100 == 0)
            archive.AddDirectory("user\\Dir" + std::to_string(i / 100), 0, 0);
        const fs::path source = root / "source.txt";
        std::ofstream(source) << "file number " << i << std::string(static_cast<size_t>(i % 700), 'x');
        archive.AddFile(source.string(), "user\\Dir" + std::to_string(i / 100) + "\\file" + std::to_string(i) + ".txt");
    }
    archive.Close();
    return pack.string();
}

enum class Records { None, Log, LogAndJournal };

double Install(const std::string& pack, const fs::path& target, Records records)
{
    fs::remove_all(target);
    fs::create_directories(target / "Bin");
    TSetupDat archive(pack);
    if (records != Records::None)
        archive.Log = &OpenSetupProtocol((target / "Bin/_setup.log").string());
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TRunJournal> journal;
    if (records == Records::LogAndJournal) {
        TJournalHeader header;
        header.ProgramKey = "Bench";
        header.SetupType = 5;
        header.UserPath = target.string() + "/";
        journal = TRunJournal::Begin(header);
        archive.Journal = journal.get();
    }
    archive.ExtractSections("", target.string());
    if (journal)
        journal->Close(kJournalOutcomeInstalled);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    CloseSetupProtocol();
    return elapsed.count();
}

} // namespace

int main(int argc, char** argv)
{
    const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
    const fs::path root = fs::temp_directory_path() / ("norva-setup-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    const std::string pack = MakePackage(root, files);
    // The journals go beside the trees, on the same disk.
    ::setenv("NORVA_STATE_DIR", (root / "state").c_str(), 1);
    const double plain = Install(pack, root / "plain", Records::None);
    const double logged = Install(pack, root / "logged", Records::Log);
    const double journalled = Install(pack, root / "journalled", Records::LogAndJournal);
    const auto logSize = fs::file_size(root / "logged/Bin/_setup.log");
    std::printf("files: %d (+%d folders)\n", files, files / 100 + 1);
    std::printf("install without log: %.3f s\n", plain);
    std::printf("install with log:    %.3f s (log %ju bytes)\n", logged, static_cast<uintmax_t>(logSize));
    std::printf("install with log and journal: %.3f s\n", journalled);
    std::printf("peak RSS: %ld KiB\n", PeakRssKiB());
    fs::remove_all(root);
    return 0;
}
