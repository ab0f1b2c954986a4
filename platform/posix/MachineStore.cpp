/*
 * Keeps named string values under backslash-separated keys, one text file for each key in a single
 * folder. KeyStem turns the key into the file name, and LoadKey and SaveKey translate between the
 * file's lines and a list of pairs. Changes pass through ChangeKey, which holds StoreLock over the
 * whole load, change and save, while reads go to the file without the lock. Names of keys and
 * values ignore Latin letter case.
 */
#include "platform/MachineStore.h"

#include "platform/AtomicFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace norva::platform {

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

// A variable that is set but empty counts as unset, or the key files would land in the root of the
// file system.
std::string StoreRoot()
{
    const char* overridden = std::getenv("NORVA_MACHINE_STORE");
    return overridden != nullptr && *overridden != '\0' ? overridden : "/var/lib/norva-setup/registry";
}

// A value takes one line and its name ends at the first "=", so line breaks are escaped everywhere
// and "=" only in names. Escaping "%" itself lets Unescape restore the text exactly: name "a=b"
// with value "1=2" is written as "a%3Db=1=2".
std::string Escape(const std::string& text, bool isName)
{
    std::string escaped;
    for (const char c : text) {
        if (c == '%' || c == '\n' || c == '\r' || (isName && c == '=')) {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string Unescape(const std::string& text)
{
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" without two hex digits after it is kept as it stands, so a line edited by hand
        // still loads.
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1]))
            && std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// The key names a file directly in the store's root: every byte outside a small
// safe set is escaped, so no key can reach outside the root or clash with
// another one that differs only in Latin letter case.
std::string KeyStem(const std::string& key)
{
    // Parts are joined with "+", which is itself escaped as %2B inside a part, so a "+" in the
    // stem always marks a level. "Software\My App" becomes "software+my%20app".
    std::string file;
    size_t start = 0;
    while (start <= key.size()) {
        size_t end = key.find('\\', start);
        if (end == std::string::npos)
            end = key.size();
        // Empty parts are skipped, so leading, trailing and doubled backslashes name the same key.
        // A key of nothing else gives an empty stem, which callers treat as no key.
        if (end > start) {
            if (!file.empty())
                file += '+';
            for (size_t i = start; i < end; ++i) {
                const unsigned char c = static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(key[i])));
                if (std::isalnum(c) || c == '_' || c == '-') {
                    file += static_cast<char>(c);
                } else {
                    char code[4];
                    std::snprintf(code, sizeof code, "%%%02X", c);
                    file += code;
                }
            }
        }
        // After the last part start is one past the size, which ends the loop.
        start = end + 1;
    }
    return file;
}

std::string KeyFile(const std::string& key)
{
    const std::string stem = KeyStem(key);
    return stem.empty() ? stem : StoreRoot() + "/" + stem + ".key";
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// Nullopt means that the file is missing or unreadable; a file without values gives an empty list.
// ChangeKey relies on this so as not to save over a key it failed to read.
std::optional<Values> LoadKey(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Values values;
    std::string line;
    while (std::getline(in, line)) {
        // A line without "=" is skipped and so is gone after the next save.
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            values.emplace_back(Unescape(line.substr(0, equals)), Unescape(line.substr(equals + 1)));
    }
    if (in.bad())
        return std::nullopt;
    return values;
}

bool SaveKey(const std::string& file, const Values& values)
{
    std::ostringstream text;
    for (const auto& [name, value] : values)
        text << Escape(name, true) << '=' << Escape(value, false) << '\n';
    return ReplaceFileContents(file, text.str());
}

// Serialises writers of all processes, so that two programs remembering
// different values at once do not drop each other's.
class StoreLock {
public:
    explicit StoreLock(const std::string& root) : fd_(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
    }
    // A copy would close the descriptor a second time.
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;
    ~StoreLock()
    {
        // Closing the descriptor also releases the lock, as it is not shared with another one.
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool Locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

// Loads the key under the store's lock, lets the change work on its values
// and saves them; a key left without values is removed. False when the key
// could not be read or written.
template <typename Change>
bool ChangeKey(const std::string& key, Change change)
{
    const std::string file = KeyFile(key);
    if (file.empty())
        return false;
    std::error_code error;
    // A failure here shows up at the next step, as the lock needs to open the folder.
    std::filesystem::create_directories(StoreRoot(), error);
    StoreLock lock(StoreRoot());
    if (!lock.Locked())
        return false;
    // Under the lock no other writer is at work: what a writer that was cut
    // off left beside the key goes.
    for (const std::string& leftover : LeftoverFreshFiles(file))
        std::filesystem::remove(leftover, error);
    Values values;
    const bool existed = std::filesystem::exists(file, error);
    if (existed) {
        std::optional<Values> loaded = LoadKey(file);
        if (!loaded)
            return false;
        values = std::move(*loaded);
    }
    // The change returns false when it left the values as they were; that is a success with
    // nothing to write.
    if (!change(values))
        return true;
    // When the last value goes, the file goes too, and MachineSubkeys no longer lists the key.
    if (values.empty())
        return !existed || std::filesystem::remove(file, error);
    return SaveKey(file, values);
}

// The stored value, or nothing when the key or the value is missing.
std::optional<std::string> StoredValue(const std::string& key, const std::string& name)
{
    const std::string file = KeyFile(key);
    const std::optional<Values> values = file.empty() ? std::nullopt : LoadKey(file);
    if (values) {
        for (const auto& [stored, value] : *values) {
            if (SameName(stored, name))
                return value;
        }
    }
    return std::nullopt;
}

} // namespace

// Tells a missing key from a missing value: without the key the result is nullopt, while a key
// that lacks the value gives an empty string. MachineValueExists separates that from a value
// stored empty.
std::optional<std::string> ReadMachineValue(const std::string& key, const std::string& name)
{
    const std::string file = KeyFile(key);
    if (file.empty() || !LoadKey(file))
        return std::nullopt;
    return StoredValue(key, name).value_or(std::string());
}

bool MachineValueExists(const std::string& key, const std::string& name)
{
    return StoredValue(key, name).has_value();
}

bool WriteMachineValue(const std::string& key, const std::string& name, const std::string& value)
{
    return ChangeKey(key, [&](Values& values) {
        bool replaced = false;
        // A match keeps the name's stored spelling and place and takes only the new value.
        for (auto& [stored, old] : values) {
            if (SameName(stored, name)) {
                old = value;
                replaced = true;
            }
        }
        if (!replaced)
            values.emplace_back(name, value);
        return true;
    });
}

// Deleting a value that is not there succeeds, because the unchanged size makes ChangeKey stop
// without saving.
bool DeleteMachineValue(const std::string& key, const std::string& name)
{
    return ChangeKey(key, [&](Values& values) {
        const size_t before = values.size();
        std::erase_if(values, [&](const auto& value) { return SameName(value.first, name); });
        return values.size() != before;
    });
}

// Lists direct children that have a key file of their own. For "a", the file "a+b.key" gives "b",
// while "a+b+c.key" is passed over since "+" remains in the rest. Names come back in lower case,
// as KeyStem wrote them, and in no set order.
std::vector<std::string> MachineSubkeys(const std::string& key)
{
    std::vector<std::string> names;
    const std::string prefix = KeyStem(key) + "+";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(StoreRoot(), error)) {
        const std::string file = entry.path().filename().string();
        // An empty key leaves the prefix as "+" alone, which matches nothing here.
        if (prefix.size() > 1 && file.starts_with(prefix) && file.ends_with(".key")) {
            // The 4 is the length of ".key".
            const std::string rest = file.substr(prefix.size(), file.size() - prefix.size() - 4);
            if (!rest.empty() && rest.find('+') == std::string::npos)
                names.push_back(Unescape(rest));
        }
    }
    return names;
}

} // namespace norva::platform
