// Times the product registry on 100,000 values: import from a template, flush
// to disk, open from disk, read every value; prints wall time per phase and
// the peak resident memory.
//
// usage: bench-registry [SECTIONS [VALUES_PER_SECTION]]

#include "config/Cp1251.h"
#include "registry/ShareRegistry.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Wall time and the processor time of all threads, so that figures taken on
// a busy machine can still be judged.
class Phase {
public:
    // Both clocks start at construction, so each Phase has to be declared directly before the work
    // it measures.
    Phase() : wall_(std::chrono::steady_clock::now()), cpu_(CpuSeconds()) {}

    // Reads the clocks without stopping them. The caller builds the note before they are read, so
    // that cost falls inside the phase.
    void Report(const char* name, const std::string& note) const
    {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
        std::printf("%-8s %8.3f s wall %8.3f s cpu  %s\n", name, wall, CpuSeconds() - cpu_, note.c_str());
    }

private:
    static double CpuSeconds()
    {
        timespec now {};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

// The width is a minimum, filled with zeros: number 7 at width 5 gives 00007, while 123456 keeps
// its six digits.
std::string Numbered(const char* prefix, int number, int width)
{
    char digits[16];
    std::snprintf(digits, sizeof digits, "%0*d", width, number);
    return prefix + std::string(digits);
}

std::string SectionPath(int section) { return "Норва-Софт\\Базы\\" + Numbered("Раздел ", section, 5); }
std::string ValueName(int value) { return Numbered("Значение ", value, 4); }
// Section 2, value 5 gives 2005. The numbers differ between sections as long as a section has at
// most 1000 values.
std::string ValueText(int section, int value) { return "текст " + std::to_string(section * 1000 + value); }

void WriteTemplate(const std::string& path, int sections, int values)
{
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[" + SectionPath(s) + "]\r\n";
        for (int v = 0; v < values; ++v)
            text += "\"" + ValueName(v) + "\"=string:\"" + ValueText(s, v) + "\"\r\n";
    }
    // The temporary stream is closed at the end of this statement, so the template is finished
    // before the import opens it. Binary mode keeps the line ends as they were built.
    std::ofstream(path, std::ios::binary) << norva::Utf8ToCp1251(text);
}

long PeakRssKb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

int main(int argc, char** argv)
{
    const int sections = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int values = argc > 2 ? std::atoi(argv[2]) : 100;
    // Three fragments per value (node, name, text) and about 70 bytes of data:
    // 16 MB holds the table and the data with room to spare.
    constexpr int32_t kBlockSize = 16 * 1024 * 1024;

    // mkdtemp writes the generated name over the X's, so this must be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/norva-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr)
        return 1;
    const std::string dir = pattern;
    ::setenv("NORVA_RUNTIME_DIR", (dir + "/runtime").c_str(), 1);
    ::setenv("NORVA_SHM_PREFIX", ("norva-bench-" + std::to_string(::getpid()) + "-").c_str(), 1);
    const std::string file = dir + "/Profiles.map";
    const std::string templ = dir + "/Profiles.~mp";
    WriteTemplate(templ, sections, values);

    int failures = 0;
    try {
        {
            // The inner scope destroys this registry before the second one is constructed on the
            // same file.
            norva::TShareRegistry registry(file, kBlockSize);
            const Phase import;
            registry.ImportText(templ);
            import.Report("import", std::to_string(sections * values) + " values");
            const Phase flush;
            registry.Flush();
            // Waiting before the report puts the end of the write inside the measured phase.
            const bool written = registry.WaitForFlushes();
            flush.Report("flush", std::to_string(std::filesystem::file_size(file)) + " bytes" + (written ? "" : ", NOT WRITTEN"));
            failures += written ? 0 : 1;
        }
        const Phase open;
        norva::TShareRegistry registry(file, kBlockSize);
        open.Report("open", "");
        const Phase read;
        for (int s = 0; s < sections; ++s) {
            registry.OpenKey(SectionPath(s));
            // The fallback is an empty text, which no expected text equals, so a missing value
            // counts as a failure just as a wrong one does.
            for (int v = 0; v < values; ++v)
                failures += registry.ReadString(ValueName(v), "") == ValueText(s, v) ? 0 : 1;
        }
        read.Report("read", "");
    } catch (const std::exception& error) {
        // Control goes on after the catch, so the directory is removed after this error too.
        std::fprintf(stderr, "%s\n", error.what());
        failures = 1;
    }
    std::printf("peak RSS %8.1f MB  (shared block %d MB)\n", PeakRssKb() / 1024.0, kBlockSize / (1024 * 1024));
    std::filesystem::remove_all(dir);
    if (failures != 0)
        std::fprintf(stderr, "%d values did not come back\n", failures);
    // The count is reduced to 0 or 1 because an exit status keeps only its low 8 bits: 256
    // failures would otherwise read as success.
    return failures == 0 ? 0 : 1;
}
