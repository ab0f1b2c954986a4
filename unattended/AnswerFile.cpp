/*
 * Turns the bytes of an answer file into a TAnswers, or raises EAnswerFileError at the first thing
 * that does not fit. ReadAnswerFile reads a bounded number of bytes and hands them to
 * ParseAnswers, which has them converted to UTF-8 and builds a SetupSection. The constructor of
 * that class settles the key names before a value is looked at; its getters then check the values
 * as they are taken. The table of "Accept" words serves both directions: Accepted turns words into
 * topics, AcceptWordOf a topic into its word.
 */
#include "unattended/AnswerFile.h"

#include "config/Cp1251.h"
#include "config/IniDocument.h"
#include "config/TextUtils.h"
#include "pack/TextCase.h"
#include "platform/File.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"
#include "platform/Text.h"

#include <algorithm>
#include <iterator>

namespace norva {

namespace {

constexpr const char* kSection = "Setup";
// An answer file is a dozen short lines; a file this large is not one.
constexpr size_t kMaxFileBytes = 64 * 1024;

constexpr const char* kFileMissing = "Файл ответов «%s» не найден.";
constexpr const char* kFileUnreadable = "Не могу прочитать файл ответов «%s».";
constexpr const char* kFileTooLarge = "Файл ответов «%s» слишком велик: больше %d байтов.";
constexpr const char* kBadEncoding =
    "Файл ответов должен быть записан в кодировке Windows-1251 или в UTF-8 с меткой порядка байтов.";
constexpr const char* kNoType = "В разделе [Setup] файла ответов нет ключа «Type».";
constexpr const char* kUnknownKey = "Неизвестный ключ «%s» в разделе [Setup] файла ответов.";
constexpr const char* kRepeatedKey = "Ключ «%s» указан в файле ответов дважды.";
constexpr const char* kBadValue = "Недопустимое значение ключа «%s»: «%s». Допустимо: %s.";
constexpr const char* kTooLong = "Значение ключа «%s» длиннее %d символов.";
constexpr const char* kControlCharacter = "Значение ключа «%s» содержит управляющие символы.";
#ifdef _WIN32
// Both platforms' texts take the key first and the value second, because Directory formats
// whichever one is compiled in with the same two arguments.
constexpr const char* kRelativePath =
    "Ключ «%s» должен задавать полный путь к каталогу (с буквой диска или сетевой, «\\\\сервер\\ресурс»): «%s».";
#else
constexpr const char* kRelativePath = "Ключ «%s» должен задавать полный путь к каталогу (от «/»): «%s».";
#endif
constexpr const char* kUnknownWord = "Неизвестное слово «%s» в ключе «Accept». Допустимо: %s.";

// Written by hand, so it has to be kept in step with the codes SetupTypeFromCode accepts.
constexpr const char* kTypeValues = "1, 2, 3, 4 или 5";
constexpr const char* kFlagValues = "0 или 1";

// A key that ParseAnswers takes must also have a row here, or the constructor of SetupSection
// refuses the file as soon as the key appears in it.
constexpr const char* kKnownKeys[] = {
    "Type", "CommonPath", "UserPath", "ProgramFolder", "DesktopShortcuts", "QuickLaunchShortcuts",
    "UserName", "AdminPassword", "Accept", "Rollback",
};

struct AcceptWord {
    const char* word;
    TTopic topic;
};
constexpr AcceptWord kAcceptWords[] = {
    {"nonempty", TTopic::NonEmptyFolder}, {"update", TTopic::UpdateBuild},
    {"same", TTopic::SameBuild},          {"older", TTopic::OlderBuild},
    {"lowspace", TTopic::LowSpace},       {"reusefolder", TTopic::ReuseProgramFolder},
};

std::string AcceptWordList()
{
    std::string list;
    for (const AcceptWord& word : kAcceptWords)
        list += (list.empty() ? "" : ", ") + std::string(word.word);
    return list;
}

bool IsAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The file's text as UTF-8. A text that reads as UTF-8 with letters beyond
// ASCII but has no byte-order mark is refused rather than taken for
// Windows-1251: names and directories would silently turn into other letters.
std::string AnswerText(std::string_view bytes)
{
    constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
    const bool utf16 = bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
    // UTF-16 without a mark is caught by the second test: its Latin letters and digits each carry
    // a zero byte.
    if (utf16 || bytes.find('\0') != std::string_view::npos)
        throw EAnswerFileError(kBadEncoding);
    if (bytes.starts_with(kUtf8Mark)) {
        bytes.remove_prefix(kUtf8Mark.size());
        if (!platform::IsValidUtf8(bytes))
            throw EAnswerFileError(kBadEncoding);
        return std::string(bytes);
    }
    // Plain ASCII reads the same in both encodings and passes on. "Ж" saved as UTF-8 is D0 96,
    // valid UTF-8 without a mark, so the file is refused; in Windows-1251 it is the single byte
    // C6, which does not form valid UTF-8 before an ASCII character, and the text is converted.
    if (!IsAscii(bytes) && platform::IsValidUtf8(bytes))
        throw EAnswerFileError(kBadEncoding);
    return Cp1251ToUtf8(bytes);
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "Да" has four bytes and
// counts as 2. The limit thus treats Cyrillic and Latin values alike.
size_t Characters(const std::string& text)
{
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

bool HasControlCharacter(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        // Tabs are refused too. Bytes from 0x80 up must pass, since they make up the Cyrillic
        // letters in UTF-8.
        return byte < 0x20 || byte == 0x7F;
    });
}

// The [Setup] section, checked key by key as the values are taken.
class SetupSection {
public:
    explicit SetupSection(std::string_view text) : document_(IniDocument::Parse(text))
    {
        std::vector<std::string> seen;
        for (const std::string& key : document_.Keys(kSection)) {
            const auto known = std::find_if(std::begin(kKnownKeys), std::end(kKnownKeys),
                                            [&](const char* name) { return pack::SameText(name, key); });
            if (known == std::end(kKnownKeys))
                throw EAnswerFileError(Format(kUnknownKey, key.c_str()));
            // The table's spelling is what is remembered and compared, so two spellings that
            // SameText matches to one row count as the same key.
            if (std::find(seen.begin(), seen.end(), *known) != seen.end())
                throw EAnswerFileError(Format(kRepeatedKey, *known));
            seen.push_back(*known);
        }
    }

    // The value without the blanks and the one pair of quotes around it.
    std::optional<std::string> Value(const char* key) const
    {
        std::optional<std::string> value = document_.Value(kSection, key);
        if (!value)
            return std::nullopt;
        *value = WithoutEnclosingQuotes(*value);
        // Both checks come after the quotes are gone, so the quotes do not count towards the
        // limit. Their messages name the key alone and keep an overlong value or its control
        // characters out of the output.
        if (Characters(*value) > kMaxAnswerCharacters)
            throw EAnswerFileError(Format(kTooLong, key, static_cast<int>(kMaxAnswerCharacters)));
        if (HasControlCharacter(*value))
            throw EAnswerFileError(Format(kControlCharacter, key));
        return value;
    }

    // Missing and empty alike mean that the key says nothing.
    std::optional<std::string> NonEmptyValue(const char* key) const
    {
        std::optional<std::string> value = Value(key);
        return value && !value->empty() ? value : std::nullopt;
    }

    TSetupType Type() const
    {
        const std::optional<std::string> value = NonEmptyValue("Type");
        if (!value)
            throw EAnswerFileError(kNoType);
        // The digit gives the code: '3' - '0' is 3. "12" already fails on its size; another single
        // character gives a code that SetupTypeFromCode must answer with stNone, as "A" does with
        // 17.
        if (value->size() != 1 || SetupTypeFromCode((*value)[0] - '0') == stNone)
            throw EAnswerFileError(Format(kBadValue, "Type", value->c_str(), kTypeValues));
        return SetupTypeFromCode((*value)[0] - '0');
    }

    // The second parameter is the result for a key that is absent or empty, so "Rollback=" still
    // means true.
    bool Flag(const char* key, bool missing) const
    {
        const std::optional<std::string> value = NonEmptyValue(key);
        if (!value)
            return missing;
        if (*value != "0" && *value != "1")
            throw EAnswerFileError(Format(kBadValue, key, value->c_str(), kFlagValues));
        return *value == "1";
    }

    std::optional<std::string> Directory(const char* key) const
    {
        const std::optional<std::string> value = NonEmptyValue(key);
        if (value && !platform::IsAbsolutePath(*value))
            throw EAnswerFileError(Format(kRelativePath, key, value->c_str()));
        return value;
    }

    std::set<TTopic> Accepted() const
    {
        std::set<TTopic> topics;
        const std::string list = Value("Accept").value_or("");
        for (size_t start = 0; start <= list.size();) {
            // Without a further comma, find gives npos and min turns it into the end of the list.
            // For "same," the first round takes "same" and sets start to 5, the list's size; the
            // second finds an empty word and sets start to 6, which ends the loop. Moving start
            // before the empty word is skipped is what keeps the loop advancing.
            const size_t comma = std::min(list.find(',', start), list.size());
            const std::string word = Trim(list.substr(start, comma - start));
            start = comma + 1;
            if (word.empty())
                continue;
            const auto known = std::find_if(std::begin(kAcceptWords), std::end(kAcceptWords),
                                            [&](const AcceptWord& w) { return pack::SameText(w.word, word); });
            if (known == std::end(kAcceptWords))
                throw EAnswerFileError(Format(kUnknownWord, word.c_str(), AcceptWordList().c_str()));
            // A word given twice does no harm, as the set keeps one entry per topic.
            topics.insert(known->topic);
        }
        return topics;
    }

private:
    IniDocument document_;
};

} // namespace

TAnswers ParseAnswers(std::string_view bytes)
{
    const SetupSection section(AnswerText(bytes));
    TAnswers answers;
    // Taken first, so a missing type is reported before a faulty value of another key.
    answers.Type = section.Type();
    answers.CommonPath = section.Directory("CommonPath");
    answers.UserPath = section.Directory("UserPath");
    // Value and not NonEmptyValue: an empty folder name is an answer of its own and must stay
    // distinct from a missing key.
    answers.ProgramFolder = section.Value("ProgramFolder");
    answers.DesktopShortcuts = section.Flag("DesktopShortcuts", false);
    answers.QuickLaunchShortcuts = section.Flag("QuickLaunchShortcuts", false);
    answers.UserName = section.Value("UserName").value_or("");
    answers.AdminPassword = section.Value("AdminPassword").value_or("");
    answers.Accepted = section.Accepted();
    answers.Rollback = section.Flag("Rollback", true);
    return answers;
}

TAnswers ReadAnswerFile(const std::string& fileName)
{
    if (!platform::PathExists(fileName))
        throw EAnswerFileError(Format(kFileMissing, fileName.c_str()));
    // Answers may come through a pipe (setup -s <(make-answers)), whose
    // reader waits for them; what is read is bounded all the same.
    platform::File file = platform::File::Open(fileName, platform::OpenMode::ReadStream);
    // The one byte beyond the limit tells a full file from an oversized one: 65536 bytes read are
    // accepted, 65537 are refused.
    std::string bytes(kMaxFileBytes + 1, '\0');
    const int64_t read = file.IsOpen() ? file.Read(bytes.data(), bytes.size()) : -1;
    if (read < 0)
        throw EAnswerFileError(Format(kFileUnreadable, fileName.c_str()));
    if (static_cast<size_t>(read) > kMaxFileBytes)
        throw EAnswerFileError(Format(kFileTooLarge, fileName.c_str(), static_cast<int>(kMaxFileBytes)));
    // The unused rest of the buffer is zero bytes, and AnswerText would refuse the text for them.
    bytes.resize(static_cast<size_t>(read));
    return ParseAnswers(bytes);
}

// Topics without a row, TTopic::None among them, give null, so callers must test the result before
// formatting it.
const char* AcceptWordOf(TTopic topic)
{
    for (const AcceptWord& word : kAcceptWords) {
        if (word.topic == topic)
            return word.word;
    }
    return nullptr;
}

} // namespace norva
