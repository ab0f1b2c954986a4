/*
 * Turns folders and files on disk into the sorted item list of a pack. A refused source is
 * reported to the shared Problems and the walk goes on, so one run can show many errors. Names
 * pass CheckName, files also RegularFileSize, and AddItem alone appends to the items, keeping the
 * index in folded_ in step. AddFolder and AddContents call each other down the tree. Take sorts
 * what was gathered and empties the collector, so it comes after the last addition.
 */
#include "tools/setup-pack/SourceTree.h"

#include "config/Cp1251.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/DosTime.h"
#include "platform/Errors.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <utility>

namespace norva::setuppack {

namespace {

// The file's size; anything but a regular file (a FIFO would never end, a
// device might not either) is refused before reading.
std::optional<uint64_t> RegularFileSize(const std::string& path, Problems& problems)
{
    const platform::File file = platform::File::Open(path, platform::OpenMode::Read);
    if (!file.IsOpen()) {
        problems.Error(path, 0, "cannot be opened");
        return std::nullopt;
    }
    if (!file.IsRegular()) {
        problems.Error(path, 0, "only regular files and folders are packed");
        return std::nullopt;
    }
    // A negative size counts as zero; cast as it is, it would become a huge unsigned number.
    return static_cast<uint64_t>(std::max<int64_t>(file.Size(), 0));
}

// A name whose byte order is pack order: compared name by name, so that a
// folder comes right before what it holds. No name holds a zero byte.
std::string PackOrderKey(std::string name)
{
    // Compared as plain bytes, "a.txt" would fall between "a" and "a\b", since "." sorts before
    // the backslash. With zero bytes as separators the order is "a", "a\b", "a.txt".
    std::replace(name.begin(), name.end(), '\\', '\0');
    return name;
}

// "a\b\c" gives "a\b", then "a", then an empty string, which ends the climb in AddFile.
std::string ParentName(const std::string& name)
{
    const size_t slash = name.rfind('\\');
    return slash == std::string::npos ? std::string() : name.substr(0, slash);
}

} // namespace

StoredTimes StoredTimes::FromEnvironment()
{
    const char* value = std::getenv("SOURCE_DATE_EPOCH");
    if (value == nullptr || *value == '\0')
        return StoredTimes(std::nullopt);
    const std::string_view text(value);
    int64_t seconds = 0;
    // from_chars stops at the first character that is no digit, so "12x" is caught only by
    // comparing end. It accepts a leading minus, hence the separate test, and reports a number too
    // large for int64_t as an error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (error != std::errc() || end != text.data() + text.size() || text.front() == '-')
        throw Exception(Format("SOURCE_DATE_EPOCH is no whole number of seconds since 1970: %s", value));
    return StoredTimes(seconds);
}

uint32_t StoredTimes::Of(const std::string& path) const
{
    // Without an epoch, a time that cannot be had is stored as 0.
    if (!epoch_)
        return platform::GetDosDateTime(path).value_or(0);
    // With an epoch of 1000, a file modified at 900 keeps 900 and one modified at 1500 gets 1000.
    // A time that cannot be read counts as the epoch itself.
    const int64_t modified = platform::GetModificationTime(path).value_or(*epoch_);
    return platform::DosDateTimeFromUtcTime(static_cast<std::time_t>(std::min(modified, *epoch_)));
}

// The skipped path is made full once here, because AddContents compares it with the full path of
// each entry. An empty one stays empty and is not resolved into a path.
SourceCollector::SourceCollector(StoredTimes times, std::string skip, size_t cutComponents, Problems& problems)
    : times_(times), skip_(skip.empty() ? skip : platform::FullPath(skip)), cutComponents_(cutComponents),
      problems_(problems)
{
}

bool SourceCollector::CheckName(const std::string& path, const std::string& entryName)
{
    // The file system's name, which may hold what the pack name cannot.
    const std::string name = path.substr(path.find_last_of(platform::kPathSeparator) + 1);
    if (name.find('\\') != std::string::npos) {
        problems_.Error(path, 0, "the name holds a backslash, which packs take for a separator");
        return false;
    }
    if (const std::optional<TCp1251Misfit> misfit = FindCp1251Misfit(name)) {
        problems_.Error(path, 0,
                        misfit->character.empty()
                            ? Format("the name is no UTF-8 text (byte 0x%02X), and a pack keeps names in "
                                     "Windows-1251", misfit->codePoint)
                            : Format("the name holds «%s» (U+%04X), which Windows-1251, the encoding of names "
                                     "in a pack, cannot hold", misfit->character.c_str(), misfit->codePoint));
        return false;
    }
    // The limit applies to Windows-1251 bytes, where a Cyrillic letter takes one byte and not the
    // two of UTF-8.
    const size_t stored = Utf8ToCp1251(entryName).size();
    if (stored > pack::kMaxEntryNameLength) {
        problems_.Error(path, 0, Format("the name in the pack would be %zu bytes long; a pack holds at most %zu",
                                        stored, pack::kMaxEntryNameLength));
        return false;
    }
    // With one component cut, "common\C:x\y" leaves "C:x\y", and its first component "C:x" is what
    // gets checked. A name with no more components than are cut leaves nothing to check, and the
    // size test also keeps erase and front() within the vector.
    std::vector<std::string> components = pack::SplitEntryPath(entryName);
    if (components.size() > cutComponents_) {
        components.erase(components.begin(), components.begin() + static_cast<std::ptrdiff_t>(cutComponents_));
        if (!pack::IsSafeEntryName(components.front())) {
            problems_.Error(path, 0, "the name begins like a drive (\"C:\"), and extraction refuses it");
            return false;
        }
    }
    return true;
}

void SourceCollector::AddItem(TPackItem item, const std::string& path)
{
    // The size before the append is the index the new item will get, so try_emplace has to come
    // before push_back. On a clash neither the map nor the list changes, and the first item stays.
    const auto [other, fresh] = folded_.try_emplace(pack::FoldCase(item.name), tree_.items.size());
    if (!fresh) {
        // A pack compares names without regard to letter case.
        const TPackItem& taken = tree_.items[other->second];
        // A folder entry that AddFile made up has no source path, so it is shown by its name in
        // the pack.
        problems_.Error(path, 0,
                        Format("differs only in letter case from %s, and a pack can hold only one of them",
                               taken.sourcePath.empty() ? taken.name.c_str() : taken.sourcePath.c_str()));
        return;
    }
    tree_.items.push_back(std::move(item));
}

void SourceCollector::AddFolder(const std::string& path, const std::string& name)
{
    if (!CheckName(path, name))
        return;
    TPackItem item;
    item.name = name;
    item.sourcePath = path;
    item.directory = true;
    item.attributes = platform::GetAttributes(path).value_or(platform::faDirectory);
    item.dosDateTime = times_.Of(path);
    AddItem(std::move(item), path);
    // AddItem gives no answer, so the contents are walked even when the folder itself was refused
    // as a clash.
    AddContents(path, name + "\\");
}

void SourceCollector::AddContents(const std::string& dir, const std::string& prefix)
{
    auto entries = platform::ListDirectory(dir);
    if (!entries) {
        problems_.Error(dir, 0, "the folder cannot be read");
        return;
    }
    // Take sorts the items anyway; this order decides which of two clashing names wins and the
    // order of the reports. "A.txt" comes before "a.txt", so the second is the one reported.
    std::sort(entries->begin(), entries->end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const auto& entry : *entries) {
        const std::string path = dir + platform::kPathSeparator + entry.name;
        if (platform::FullPath(path) == skip_)
            continue;
        if ((entry.attributes & platform::faDirectory) != 0) {
            AddFolder(path, prefix + entry.name);
            continue;
        }
        // Listing does not follow links; a linked folder would be packed as
        // an unreadable file, and following it could loop.
        if (platform::DirectoryExists(path)) {
            problems_.Error(path, 0, "links to folders are not packed");
            continue;
        }
        if (!CheckName(path, prefix + entry.name))
            continue;
        const std::optional<uint64_t> size = RegularFileSize(path, problems_);
        if (!size)
            continue;
        TPackItem item;
        item.name = prefix + entry.name;
        item.sourcePath = path;
        // Without an epoch the field keeps its default here, while AddFile fills it in either
        // case.
        if (times_.Reproducible())
            item.fileDateTime = times_.Of(path);
        tree_.bytes += *size;
        AddItem(std::move(item), path);
    }
}

void SourceCollector::AddFile(const std::string& path, const std::string& name)
{
    if (!CheckName(path, name))
        return;
    const std::optional<uint64_t> size = RegularFileSize(path, problems_);
    if (!size)
        return;
    const uint32_t time = times_.Of(path);
    // Climbs from the nearest folder and stops at the first one held: for "a\b\c.txt" with "a"
    // held, only "a\b" is added. Inner folders are added before outer ones, which Take's sorting
    // puts right.
    for (std::string folder = ParentName(name); !folder.empty() && !Holds(folder); folder = ParentName(folder)) {
        TPackItem item;
        item.name = folder;
        item.directory = true;
        item.attributes = platform::faDirectory;
        item.dosDateTime = time;
        AddItem(std::move(item), path);
    }
    TPackItem item;
    item.name = name;
    item.sourcePath = path;
    item.fileDateTime = time;
    tree_.bytes += *size;
    AddItem(std::move(item), path);
}

bool SourceCollector::Holds(const std::string& name) const
{
    return folded_.count(pack::FoldCase(name)) > 0;
}

// Grows the name one component at a time and swaps each prefix for the held spelling. With
// "Common" and "Common\Bin" held, "common\bin\x.exe" becomes "Common\Bin\x.exe". Pack order
// compares bytes, so the other spelling would sort away from its folder.
std::string SourceCollector::Spelling(const std::string& name) const
{
    std::string spelled;
    for (const std::string& component : pack::SplitEntryPath(name)) {
        const std::string next = spelled.empty() ? component : spelled + "\\" + component;
        const auto held = folded_.find(pack::FoldCase(next));
        spelled = held != folded_.end() ? tree_.items[held->second].name : next;
    }
    return spelled;
}

SourceTree SourceCollector::Take()
{
    // Sorts keys with indexes and moves each item once afterwards. AddItem keeps names unique, so
    // the index never decides the order.
    std::vector<std::pair<std::string, size_t>> order;
    order.reserve(tree_.items.size());
    for (size_t i = 0; i < tree_.items.size(); ++i)
        order.emplace_back(PackOrderKey(tree_.items[i].name), i);
    std::sort(order.begin(), order.end());
    SourceTree sorted;
    sorted.bytes = tree_.bytes;
    sorted.items.reserve(order.size());
    for (const auto& [key, index] : order)
        sorted.items.push_back(std::move(tree_.items[index]));
    // Both are emptied together, because the indexes in folded_ point into the items just moved
    // out.
    tree_ = {};
    folded_.clear();
    return sorted;
}

} // namespace norva::setuppack
