#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>

namespace norva::test {

// A fresh directory below the system's temporary folder, removed with its
// contents when the test ends.
class TempDir {
public:
    TempDir() { Make(); }
    // The folder of another process's test, which this one works in and
    // leaves to its owner; a fresh one when the name is empty.
    explicit TempDir(std::string adopted) : path_(std::move(adopted)), owned_(path_.empty())
    {
        if (owned_)
            Make();
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir()
    {
        if (!owned_)
            return;
        std::error_code ignored;
        // Read-only leftovers must not keep the folder alive.
        for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }

    const std::string& Path() const { return path_; }
    // A path below the folder; "/" in the name stands for the system's separator.
    std::string operator/(const std::string& name) const { return path_ + kSeparator + Native(name); }

    // Writes a file below the folder, creating its parents.
    std::string Write(const std::string& name, const std::string& contents) const
    {
        return WriteAt(*this / name, contents);
    }

    // The same for a file given by its full path.
    static std::string WriteAt(const std::string& file, const std::string& contents)
    {
        std::filesystem::create_directories(Utf8Path(file).parent_path());
        std::ofstream(Utf8Path(file), std::ios::binary) << contents;
        return file;
    }

    static std::string Read(const std::string& file)
    {
        std::ifstream in(Utf8Path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Paths are UTF-8 texts, as everywhere in the program; the library's
    // own narrow paths would take the system's code page on Windows.
    static std::filesystem::path Utf8Path(const std::string& path)
    {
        return std::filesystem::path(std::u8string(path.begin(), path.end()));
    }

    // The path with "/" as the system spells it ("\\" on Windows).
    static std::string Native(std::string path)
    {
        for (char& c : path)
            if (c == '/')
                c = kSeparator;
        return path;
    }

private:
#ifdef _WIN32
    static constexpr char kSeparator = '\\';
#else
    static constexpr char kSeparator = '/';
#endif

    void Make()
    {
        // A name nobody has taken: creating the folder is what claims it.
        std::random_device seed;
        for (int attempt = 0; attempt < 100; ++attempt) {
            char name[32];
            std::snprintf(name, sizeof name, "norva-test-%08x", static_cast<unsigned>(seed()));
            const std::filesystem::path candidate = std::filesystem::temp_directory_path() / name;
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate.string();
                return;
            }
        }
        throw std::runtime_error("no temporary folder");
    }

    std::string path_;
    bool owned_ = true;
};

} // namespace norva::test
