/*
 * Checks the contents of a package before it ships and reports what it finds as problems with a
 * place and a line. CheckConfiguration goes over the setup's ini file twice: first line by line as
 * text, to find what the reader would skip, then through the reader's own calls, to judge the
 * values it would get. CheckSections looks at where the entries lie, and CheckMapTemplate at the
 * text of one template. The three share no state but the entries and the problem list handed in,
 * so they can run in any order.
 */
#include "tools/setup-pack/PackageChecks.h"

#include "choices/Builds.h"
#include "config/TextUtils.h"
#include "config/Versions.h"
#include "install/Shortcuts.h"
#include "pack/EntryName.h"
#include "pack/TextCase.h"
#include "platform/Format.h"
#include "registry/TemplateText.h"
#include "tools/setup-pack/SourceText.h"

#include <algorithm>
#include <map>
#include <set>
#include <string_view>
#include <vector>

namespace norva::setuppack {

namespace {

// The reader returns at most this many characters of a value.
constexpr size_t kValueCharacters = 2047;
// Compared with letter case in MisspeltToken, unlike section and key names, which are matched with
// case aside.
constexpr std::string_view kUserPathToken = "%UserPath%";
constexpr std::string_view kShortcutKey = "Shortcut_";

// A section of shortcuts leaves its key list empty, because its valid keys depend on how many it
// holds; the flag sends it to Shortcuts instead of the unknown-key check.
struct KnownSection {
    const char* name;
    std::vector<std::string> keys;
    bool shortcuts;  // every key is a shortcut line
};

// The one list of what counts as known: it decides which keys are accepted, which names are
// suggested and which sections are read as shortcuts. A key left out here is reported as unknown.
const KnownSection kSections[] = {
    {"Common",
     {"ProgramName", "ProgramKey", "ProgramVersion", "ZetVersion", "LaunchAfterRun", "SkipShortcuts", "SkipUserName",
      "RegistryFolder", "DefaultCommonPath", "ProgramFolder", "UninstallCommand"},
     false},
    {"UserCmn", {"FileName", "Section"}, false},
    {"ProgramsFolder", {}, true},
    {"DesktopIcons", {}, true},
    {"QuickLaunchIcons", {}, true},
};
// Keys listed here must also stand under Common above, as their values are read from that section.
constexpr const char* kBooleanKeys[] = {"SkipShortcuts", "SkipUserName"};

// Changes A to Z alone and leaves other bytes as they are, whatever the locale. The length stays
// the same, so positions in the lowered text fit the original too.
char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Edits (insert, delete, replace, swap two neighbours) from a to b, letter
// case aside: a typed key is usually one or two edits from the one meant.
size_t EditDistance(std::string_view a, std::string_view b)
{
    // d[i][j] is the number of edits between the first i bytes of a and the first j of b. The
    // first column and row hold the cost against an empty text, i deletions or j insertions, and
    // each further cell builds on its neighbours.
    std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
    for (size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t cost = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Two swapped neighbours count as one edit: "Nmae" is 1 from "Name", where replacing
            // both letters would cost 2.
            if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// "; did you mean X?" for the nearest candidate close enough to be the one
// meant, else nothing.
std::string Suggestion(const std::string& name, const std::vector<std::string>& candidates, const char* open = "",
                       const char* close = "")
{
    // No name the setup reads is this long; nor is one edit or two from it.
    constexpr size_t kLongestLikely = 64;
    // Checked before any distance is computed, since the table grows with the length of the name.
    if (name.size() > kLongestLikely)
        return {};
    const std::string* best = nullptr;
    // The limit is two edits, or a quarter of the name's length if that is more. "UnistallCommand"
    // has 15 letters, so up to 3 edits pass, and "UninstallCommand" is 1 away. The added 1 makes
    // the strict comparison below accept the limit itself.
    size_t bestDistance = std::max<size_t>(2, name.size() / 4) + 1;
    for (const std::string& candidate : candidates) {
        const size_t distance = EditDistance(name, candidate);
        // On a tie the earlier candidate stays.
        if (distance < bestDistance) {
            best = &candidate;
            bestDistance = distance;
        }
    }
    return best != nullptr ? Format("; did you mean %s%s%s?", open, best->c_str(), close) : std::string();
}

// Letter case is ignored. The result points into the table above, so callers may keep it and
// compare sections by address.
const KnownSection* FindSection(const std::string& name)
{
    for (const KnownSection& section : kSections) {
        if (pack::SameText(section.name, name))
            return &section;
    }
    return nullptr;
}

// False for a section of shortcuts, whatever the key, as its list is empty.
bool HasKey(const KnownSection& section, const std::string& key)
{
    return std::any_of(section.keys.begin(), section.keys.end(),
                       [&](const std::string& known) { return pack::SameText(known, key); });
}

size_t CharacterCount(const std::string& text)
{
    // Counts the bytes that start a UTF-8 character and passes over the continuation bytes
    // (10xxxxxx), so a two-byte Cyrillic letter counts once.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// A "%UserPath%" in another letter case, which the setup does not replace.
std::optional<std::string> MisspeltToken(const std::string& value)
{
    std::string lower = value;
    std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
    // Looks at each occurrence, since a correct token may stand before a misspelt one. In
    // "%UserPath%Bin;%userpath%Lib" the first is passed over and the second returned.
    for (size_t at = lower.find("%userpath%"); at != std::string::npos; at = lower.find("%userpath%", at + 1)) {
        // Cut from the value as written, so that the message can quote the author's own spelling.
        const std::string written = value.substr(at, kUserPathToken.size());
        if (written != kUserPathToken)
            return written;
    }
    return std::nullopt;
}

// The line of each key in its section's first occurrence, which is what the
// setup reads, by folded section and key name.
class KeyLines {
public:
    explicit KeyLines(const IniDocument& document)
    {
        std::set<std::string> sectionsSeen;
        std::string section;
        bool first = false;
        const auto& lines = document.Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].kind == IniDocument::Kind::Section) {
                section = pack::FoldCase(lines[i].name);
                // False when a section name comes again, which leaves out the keys below the
                // repeated header. Keys before the first header are left out as well.
                first = sectionsSeen.insert(section).second;
            } else if (first && lines[i].kind == IniDocument::Kind::Key) {
                // try_emplace keeps the line already stored, so a repeated key points to its first
                // occurrence. Lines count from 1, which leaves 0 free to mean absent.
                lines_.try_emplace({section, pack::FoldCase(lines[i].name)}, i + 1);
            }
        }
    }
    // 0 when the key is not there.
    size_t Of(const std::string& section, const std::string& key) const
    {
        const auto found = lines_.find({pack::FoldCase(section), pack::FoldCase(key)});
        return found == lines_.end() ? 0 : found->second;
    }

private:
    std::map<std::pair<std::string, std::string>, size_t> lines_;
};

// The number of a "Shortcut_<n>" key as the setup spells it, n from 1
// without leading zeros; nothing for any other key.
std::optional<size_t> ShortcutNumber(const std::string& key)
{
    // The length test also guarantees at least one character after the prefix, which front() below
    // relies on.
    if (key.size() <= kShortcutKey.size() || !pack::SameText(key.substr(0, kShortcutKey.size()), kShortcutKey))
        return std::nullopt;
    const std::string digits = key.substr(kShortcutKey.size());
    // Nine digits at most keep the number below what stoul can hold on any platform. "Shortcut_12"
    // gives 12, while "Shortcut_0", "Shortcut_01" and "Shortcut_1a" give nothing.
    if (digits.size() > 9 || digits.front() == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<size_t>(std::stoul(digits));
}

// Ignores letter case, so "App.LNK" passes too.
bool EndsInLnk(const std::string& linkName)
{
    constexpr std::string_view kLink = ".lnk";
    return linkName.size() >= kLink.size() && pack::SameText(linkName.substr(linkName.size() - kLink.size()), kLink);
}

// One pass over one ini file. It holds references to what it was given and gathers no result of
// its own: findings go straight to the problem list, so Run is meant to be called once.
class ConfigurationCheck {
public:
    ConfigurationCheck(const TSetupIniFile& ini, const std::string& place, const PackageEntries& entries,
                       Problems& problems)
        : ini_(ini), document_(ini.Document()), keyLines_(document_), place_(place), entries_(entries),
          problems_(problems)
    {
    }

    // Structure covers the lines as written, including those the reader drops. The steps after it
    // ask the reader for values and use the line index just to say where a value stands.
    void Run()
    {
        Structure();
        Common();
        for (const KnownSection& section : kSections) {
            if (section.shortcuts)
                Shortcuts(section.name);
        }
    }

private:
    void Error(size_t line, std::string text) { problems_.Error(place_, line, std::move(text)); }
    void Warning(size_t line, std::string text) { problems_.Warning(place_, line, std::move(text)); }
    size_t Line(const std::string& section, const std::string& key) const { return keyLines_.Of(section, key); }

    // Sections, keys and lines, as the reader takes them.
    void Structure()
    {
        // Gathered once for the suggestions on unknown section names.
        std::vector<std::string> sectionNames;
        for (const KnownSection& section : kSections)
            sectionNames.emplace_back(section.name);
        std::set<std::string> sectionsSeen;
        std::set<std::string> keysSeen;
        // Null both below an unknown section and below a repeated one, so their keys are passed
        // over without a message each.
        const KnownSection* reading = nullptr;  // the known section whose keys count here
        std::string sectionName;
        bool inSection = false;
        const auto& lines = document_.Lines();
        for (size_t i = 0; i < lines.size(); ++i) {
            const IniDocument::Line& line = lines[i];
            const size_t number = i + 1;
            if (line.kind == IniDocument::Kind::Other) {
                const std::string text = Trim(line.text);
                // Blank lines and lines starting with ; or # are left alone.
                if (!text.empty() && text.front() != ';' && text.front() != '#')
                    Error(number, "neither a [section] nor a key=value line: the setup ignores it");
                continue;
            }
            if (line.kind == IniDocument::Kind::Section) {
                inSection = true;
                sectionName = line.name;
                // Duplicates are judged within one section, so the same key may stand in two
                // different ones.
                keysSeen.clear();
                const KnownSection* known = FindSection(line.name);
                const bool first = sectionsSeen.insert(line.folded).second;
                // The name goes into the seen set whether it is known or not, but a repeated
                // unknown section is reported as unknown, not as a repetition.
                reading = known != nullptr && first ? known : nullptr;
                if (known == nullptr)
                    Error(number, Format("[%s]: no section the setup reads, so it ignores the keys below it",
                                         line.name.c_str()) +
                                      Suggestion(line.name, sectionNames, "[", "]"));
                else if (!first)
                    Error(number, Format("[%s] comes again: the setup reads only the first one and ignores the "
                                         "keys below this one", line.name.c_str()));
                continue;
            }
            if (!inSection) {
                Error(number, Format("%s stands before any [section]: the setup ignores it", line.name.c_str()));
                continue;
            }
            if (reading == nullptr)
                continue;  // told at the section's line
            // A repeated key is reported once for the repetition, and its value is not looked at,
            // since the setup does not read it.
            if (!keysSeen.insert(line.folded).second) {
                Error(number, Format("%s comes again in [%s]: the setup reads only the first one",
                                     line.name.c_str(), sectionName.c_str()));
                continue;
            }
            // Values are checked even under keys that turn out to be unknown, so one line can give
            // several errors.
            Value(number, line);
            if (!reading->shortcuts && !HasKey(*reading, line.name))
                UnknownKey(number, line.name, *reading, sectionName);
        }
    }

    void Value(size_t number, const IniDocument::Line& line)
    {
        // Enclosing quotes do not count towards the limit. A value of 2047 characters passes and
        // one of 2048 is reported.
        const size_t characters = CharacterCount(WithoutEnclosingQuotes(line.value));
        if (characters > kValueCharacters)
            Error(number, Format("the value of %s is %zu characters long, and the setup reads only the first %zu",
                                 line.name.c_str(), characters, kValueCharacters));
        if (const auto token = MisspeltToken(line.value))
            Error(number, Format("%s: the setup replaces only \"%s\", spelled so, not \"%s\"", line.name.c_str(),
                                 std::string(kUserPathToken).c_str(), token->c_str()));
    }

    // A key that is known elsewhere was more likely put in the wrong section than mistyped, so
    // that is looked for first. FileName under [Common] is answered with [UserCmn], without a
    // spelling suggestion. The section's name is quoted as the file writes it.
    void UnknownKey(size_t number, const std::string& key, const KnownSection& section, const std::string& written)
    {
        for (const KnownSection& other : kSections) {
            if (&other != &section && HasKey(other, key)) {
                Error(number, Format("%s: unknown key in [%s]; it belongs in [%s]", key.c_str(), written.c_str(),
                                     other.name));
                return;
            }
        }
        Error(number, Format("%s: unknown key in [%s]", key.c_str(), written.c_str()) + Suggestion(key, section.keys));
    }

    // Judges values as the reader returns them. An empty answer stands for an absent key as well
    // as for an empty value, and both get the same message.
    void Common()
    {
        if (ini_.ReadCommon("ProgramName").empty())
            Warning(Line("Common", "ProgramName"), "no ProgramName: the wizard's texts show an empty name («»)");
        const std::string version = ini_.ReadCommon("ProgramVersion");
        if (version.empty())
            Warning(Line("Common", "ProgramVersion"),
                    "no ProgramVersion: the package's build is empty, the registry files record the build «.00», "
                    "and an installed build never counts as older");
        else if (BuildForm(version) == TBuildForm::Text)
            Warning(Line("Common", "ProgramVersion"),
                    Format("ProgramVersion «%s» is neither a decimal number (7.15) nor a dotted build (5.2.1048): "
                           "installed builds are compared with it as text", version.c_str()));
        for (const char* key : kBooleanKeys) {
            const std::string value = ini_.ReadCommon(key);
            // An empty value passes here, as the keys are optional.
            if (!value.empty() && value != "0" && value != "1")
                Warning(Line("Common", key), Format("%s=%s: only 1 counts as yes, any other value as no", key,
                                                    value.c_str()));
        }
        // Both given or both left out is fine. With just one, the error points at the line of the
        // key that is present, since the other has none.
        const bool cmnFile = !ini_.ReadUserCmn("FileName").empty();
        const bool cmnSection = !ini_.ReadUserCmn("Section").empty();
        if (cmnFile != cmnSection)
            Error(Line("UserCmn", cmnFile ? "FileName" : "Section"),
                  Format("[UserCmn] has %s but no %s: the setup writes no file that tells a workplace where its "
                         "common section is", cmnFile ? "FileName" : "Section", cmnFile ? "Section" : "FileName"));
        // Takes the version along, so that the program's build stamp can be held against it.
        MainProgram(version);
        const std::string uninstall = ini_.ReadCommon("UninstallCommand");
        // An optional key. The value is a command line, so the program is taken out of it before
        // the entry is looked up.
        if (!uninstall.empty())
            InUserSection(Line("Common", "UninstallCommand"), "UninstallCommand", CommandProgram(uninstall),
                          "the uninstall entry would name a program that is not there");
    }

    // Follows LaunchAfterRun to the program in the package and compares the build stamped into
    // that file with ProgramVersion. Each step needs the one before it, so the method returns at
    // the first that fails, after the message for it has been given.
    void MainProgram(const std::string& version)
    {
        const std::string launch = ini_.ReadCommon("LaunchAfterRun");
        if (launch.empty()) {
            Warning(0, "no LaunchAfterRun: the Finish page offers no launch, and an installed user section is "
                       "never recognised");
            // Asked only when there is no LaunchAfterRun, because the program key can be taken
            // from that value.
            if (ini_.ProgramKey().empty())
                Warning(0, "no ProgramKey, and no LaunchAfterRun to take it from: the common section's build is "
                           "recorded under no name, so an installed common section is never recognised, and no "
                           "uninstall entry is written");
            return;
        }
        const PackageEntries::Entry* program =
            InUserSection(Line("Common", "LaunchAfterRun"), "LaunchAfterRun", launch,
                          "the Finish page cannot start it, and an installed user section is never recognised");
        // No entry means the value lies outside the user section or was reported by InUserSection.
        // A folder, or an entry without a local file, has no stamp to read.
        if (program == nullptr || program->directory || program->localPath.empty())
            return;
        const std::string stamp = FileVersionText(program->localPath);
        // These two warnings name the program's own place instead of the ini file, since the stamp
        // is changed in the program.
        if (stamp.empty())
            problems_.Warning(program->place, 0,
                              "the main program carries no build stamp, so an installed user section is never "
                              "recognised: link a Linux program with -Xlinker '--package-metadata={\"type\":\"...\","
                              "\"name\":\"...\",\"version\":\"<ProgramVersion>\"}', give a Windows program a "
                              "version resource with its FileVersion");
        else if (!version.empty() && CompareBuilds(stamp, version) != 0)
            problems_.Warning(program->place, 0,
                              Format("the main program's build stamp is «%s», ProgramVersion «%s»: an installed "
                                     "user section counts as build %s", stamp.c_str(), version.c_str(), stamp.c_str()));
    }

    // The entry a value below "%UserPath%" names, when the user section
    // holds it as a file; an error otherwise. Other values are not checked.
    const PackageEntries::Entry* InUserSection(size_t line, const std::string& what, const std::string& value,
                                               const char* consequence)
    {
        const std::optional<std::string> name = UserSectionEntry(value);
        if (!name)
            return nullptr;
        // Null without an error means the value is not below the user path, and null with an error
        // that no entry has the name. A folder is reported but still returned, so a caller that
        // needs a file must test for it.
        const PackageEntries::Entry* entry = entries_.Find(*name);
        if (entry == nullptr)
            Error(line, Format("%s: the user section holds no %s: %s", what.c_str(), value.c_str(), consequence));
        else if (entry->directory)
            Error(line, Format("%s: %s is a folder of the user section: %s", what.c_str(), value.c_str(), consequence));
        return entry;
    }

    // The setup takes the number of keys in the section as the number of shortcuts and reads from
    // 1 up to it. With the keys Shortcut_1 and Shortcut_3 the count is 2: number 3 is beyond it
    // and is reported, and number 2 is not found. The first loop judges the key names, the second
    // the lines the setup would read.
    void Shortcuts(const char* section)
    {
        const std::vector<std::string> keys = ini_.ReadSection(section);
        const size_t count = keys.size();
        std::vector<std::string> expected;
        // The names that would be right for this count; expected[n - 1] holds number n. They serve
        // as suggestions and as the keys of the second loop.
        for (size_t n = 1; n <= count; ++n)
            expected.push_back(std::string(kShortcutKey) + std::to_string(n));
        for (const std::string& key : keys) {
            const size_t line = Line(section, key);
            const std::optional<size_t> number = ShortcutNumber(key);
            // A stray key is still part of the count, as it is for the setup, so it also raises
            // the highest number that is read.
            if (!number)
                Error(line, Format("%s: unknown key in [%s], where every key counts as a shortcut: only Shortcut_1 "
                                   "to Shortcut_%zu belong here", key.c_str(), section, count) +
                                Suggestion(key, expected));
            else if (*number > count)
                Error(line, Format("Shortcut_%zu is never read: [%s] holds %zu keys, so the setup reads Shortcut_1 "
                                   "to Shortcut_%zu; number shortcuts from 1 without gaps", *number, section, count,
                                   count));
        }
        for (size_t n = 1; n <= count; ++n) {
            const std::string key = expected[n - 1];
            const size_t line = Line(section, key);
            if (line == 0)
                continue;  // told as a gap above
            TShortcut shortcut;
            // The later checks need the parsed fields, so a line that does not parse gets this one
            // message.
            if (!ini_.ReadShortcut(section, static_cast<int>(n), shortcut)) {
                Error(line, Format("%s is no shortcut line: give at least the link name and the target, each in "
                                   "double quotes, separated by a comma: \"Name.lnk\",\"%%UserPath%%Bin\\App\",\"\",\"\"",
                                   key.c_str()));
                continue;
            }
            if (ShortcutFileName(shortcut.LinkName).empty())
                Error(line, Format("%s: the link name «%s» leads out of the shortcut folder or names no file: the "
                                   "setup leaves the shortcut out", key.c_str(), shortcut.LinkName.c_str()));
            else if (!EndsInLnk(shortcut.LinkName))
                Error(line, Format("%s: the link name «%s» does not end in .lnk", key.c_str(),
                                   shortcut.LinkName.c_str()));
            // Targets outside the user section give no error.
            InUserSection(line, key, shortcut.Target, "the setup leaves this shortcut out");
        }
    }

    const TSetupIniFile& ini_;
    const IniDocument& document_;
    // Built from document_, so it must stay declared after it: members are initialised in the
    // order of their declaration.
    const KeyLines keyLines_;
    // Refers to the caller's string, as the other references do to the caller's objects; they must
    // outlive the check.
    const std::string& place_;
    const PackageEntries& entries_;
    Problems& problems_;
};

} // namespace

// The place is the name under which problems in the ini file are reported.
void CheckConfiguration(const TSetupIniFile& ini, const std::string& iniPlace, const PackageEntries& entries,
                        Problems& problems)
{
    ConfigurationCheck(ini, iniPlace, entries, problems).Run();
}

void CheckSections(const PackageEntries& entries, Problems& problems)
{
    // Top folders already reported, by folded name. A hundred files below "Docs" and "docs" give
    // one error, at the first of them.
    std::set<std::string> told;
    for (const PackageEntries::Entry& entry : entries.All()) {
        const std::vector<std::string> components = pack::SplitEntryPath(entry.name);
        if (components.empty())
            continue;
        const std::string top = pack::FoldCase(components.front());
        if (!pack::SameText(components.front(), "common") && !pack::SameText(components.front(), "user")) {
            if (told.insert(top).second)
                problems.Error(entry.place, 0, "lies outside common\\ and user\\: the setup installs it nowhere");
            continue;
        }
        // Cuts the top folder and its separator: "user\Bin\App" leaves "Bin\App". The minimum
        // covers the bare entry "user", where there is no separator and the rest is empty.
        const std::string rest = entry.name.substr(std::min(entry.name.size(), components.front().size() + 1));
        // The rest is tested by itself because the setup uses it without the top folder, and a
        // name can be acceptable whole but not once it is cut.
        if (!rest.empty() && !pack::IsSafeRelativePath(rest))
            problems.Error(entry.place, 0,
                           Format("the setup refuses «%s» once «%s\\» is cut from the name", rest.c_str(),
                                  components.front().c_str()));
    }
}

// A package without the template passes, and so does one whose bytes cannot be had here: no
// problem is added for either.
void CheckMapTemplate(const PackageEntries& entries, Problems& problems)
{
    const PackageEntries::Entry* entry = entries.Find(kMapTemplateEntry);
    if (entry == nullptr || entry->directory)
        return;
    const std::optional<std::string> bytes = PackageEntries::Bytes(*entry);
    if (!bytes)
        return;
    // Tested first, and the check ends here, because template errors found in wrongly encoded text
    // would say little about the template itself.
    if (LooksLikeUtf8(*bytes)) {
        problems.Error(entry->place, 0, "written in UTF-8, and the setup reads the template as Windows-1251");
        return;
    }
    for (const TemplateProblem& problem : TemplateProblems(*bytes))
        problems.Error(entry->place, problem.line, problem.text);
}

} // namespace norva::setuppack
