/*
 * Builds the exact strings that a check of the paths page is expected to record, so that tests
 * compare whole boxes and not fragments. Fill puts arguments into a message, Error and Warning add
 * the prefix of a recorded box, and Confirm joins topic, statement, question and consent.
 * ChooseOther, Foreign and Build combine these for recurring cases. The only state is constants;
 * callers must pass arguments in the order of the places in the message.
 */
#pragma once

#include "tests/choices/RecordingQuestions.h"

#include <string>
#include <vector>

// The wizard's messages as the user must see them, named by their string
// ids, and the boxes RecordingQuestions records for them. "\r" is the line
// break of the texts.
namespace norva::test::texts {

inline const std::string kName = "Зет";
// The build of the package under test, against which found builds are judged: 7.1 is older, 7.3 is
// newer, and "7,20" counts as the same.
inline const std::string kVersion = "7.2";

inline constexpr const char* kCheckingPaths = "Проверка правильности путей...";

inline constexpr const char* k65275 = "Ошибка создания каталога «%s».";
inline constexpr const char* k65284 = "Выберите, пожалуйста, иную папку для установки программы «%s».";
inline constexpr const char* k65289 = "Укажите, пожалуйста, папку, в которой установлен общий раздел программы «%s».";
inline constexpr const char* k65290 = "Каталог «%s» не найден или не доступен.";
// Takes the directory first and the program name second. The space before the closing quote
// belongs to the message, and since boxes are compared whole, dropping it would fail the tests
// that expect this refusal.
inline constexpr const char* k65291 = "В указанном каталоге (%s) не найдено общего раздела программы «%s» ";
inline constexpr const char* k65292 = "В указанном каталоге (%s) не найдено пользовательского раздела программы «%s» ";
inline constexpr const char* k65293 = "Отсутствуют права на запись в каталоге «%s».";
inline constexpr const char* k65304 = "Укажите, пожалуйста, папку общего раздела программы «%s».";
inline constexpr const char* k65305 = "Укажите, пожалуйста, папку пользовательского раздела программы «%s».";

inline constexpr const char* k65306 =
    "Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - он уже содержит файлы.\r"
    "Установка в этот каталог файлов программы «%s» может <color=clMaroon>привести к потере</color> имеющихся в нем "
    "<color=clMaroon>данных</color>.";
inline constexpr const char* k65307 = "Вы действительно хотите продолжить установку в указанный каталог?";
inline constexpr const char* k65308 = "Да, следует провести установку в указанный каталог.";

inline constexpr const char* k65309 =
    "Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - он уже содержит файлы, относящие к "
    "<color=clNavy>«%s»</color> сборки <color=clNavy><b>«%s»<b></color>\r";
inline constexpr const char* k65310 =
    "Вы действительно хотите <u>заменить</u> существующие файлы файлами от более старой сборки "
    "<color=clNavy>%s</color>?";
inline constexpr const char* k65281 =
    "Да, следует установить «%s» в указанный каталог, перезаписав существующие файлы.";
inline constexpr const char* k65280 =
    "Вы собираетесь <u>обновить</u> существующие файлы файлами более свежей сборки <color=clNavy>%s</color>?";
inline constexpr const char* k65283 = "Да, следует установить «%s» в указанный каталог, обновив существующие файлы.";
inline constexpr const char* k65311 =
    "Вы собираетесь <u>восстановить</u> существующие файлы файлами аналогичной сборки <color=clNavy>%s</color>, но "
    "извлеченными из инсталляции?";
inline constexpr const char* k65282 =
    "Да, следует установить «%s» в указанный каталог, восстановив существующие файлы.";

inline constexpr const char* k65285 =
    "Системе не удалось получить информацию о количестве свободного места на устройстве «%s».\r\rДля установки "
    "необходимо, как минимум, %s свободного места на этом устройстве. Проверьте, пожалуйста, что места достаточно, "
    "самостоятельно.";
// Takes four arguments in this order: drive, free space, program name, required space.
inline constexpr const char* k65286 =
    "На устройстве «%s» свободно %s, тогда как для установки «%s» <u>необходимо %s</u>, как минимум.\r\rРекомендуем "
    "Вам освободить требуемое место или указать другой путь для установки.";
inline constexpr const char* k65287 = "Продолжить установку на устройсто «%s» ?";
inline constexpr const char* k65288 = "Да, там достаточно места.";

// Puts the arguments into the "%s" places in order.
inline std::string Fill(std::string format, const std::vector<std::string>& args)
{
    size_t at = 0;
    for (const std::string& arg : args) {
        at = format.find("%s", at);
        // A surplus argument leaves a visible mark in the text, so the comparison fails and shows
        // why. Too few arguments are not reported: the unused "%s" stays in the result.
        if (at == std::string::npos)
            return format + " <too many arguments>";
        format.replace(at, 2, arg);
        // Skips the inserted text, so a "%s" inside an argument is not taken for a place. Filling
        // "«%s» %s" with "a%s" and "b" gives "«a%s» b".
        at += arg.size();
    }
    return format;
}

inline std::string Error(const char* format, const std::vector<std::string>& args)
{
    return "Error: " + Fill(format, args);
}

inline std::string Warning(const char* format, const std::vector<std::string>& args)
{
    return "Warning: " + Fill(format, args);
}

// Unlike Error and Warning it fills nothing: the three texts must arrive with their arguments
// already in place.
inline std::string Confirm(TTopic topic, const std::string& statement, const std::string& question,
                           const std::string& consent)
{
    return "Confirm " + TopicName(topic) + ": " + statement + " | " + question + " | " + consent;
}

// The refusal after the user declined a risky folder.
inline std::string ChooseOther()
{
    return Error(k65284, {kName});
}

// The question about a folder with files of some other program.
inline std::string Foreign(const std::string& dir)
{
    return Confirm(TTopic::NonEmptyFolder, Fill(k65306, {dir, kName}), k65307, k65308);
}

// The question about an installation of the found build in the folder.
inline std::string Build(TTopic topic, const std::string& dir, const std::string& found)
{
    // A topic other than UpdateBuild and SameBuild gets the wording for an older package. With
    // UpdateBuild and found "7.1" the statement names 7.1 while the question names 7.2, the
    // package's own build.
    const char* question = topic == TTopic::UpdateBuild ? k65280 : topic == TTopic::SameBuild ? k65311 : k65310;
    const char* consent = topic == TTopic::UpdateBuild ? k65283 : topic == TTopic::SameBuild ? k65282 : k65281;
    return Confirm(topic, Fill(k65309, {dir, kName, found}), Fill(question, {kVersion}), Fill(consent, {kName}));
}

} // namespace norva::test::texts
