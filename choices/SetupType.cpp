/*
 * Holds the fixed knowledge about the setup types in two tables and answers lookups from them. One
 * table gives the decisions the wizard and the run take by type, the other the list positions and
 * texts. The lookups by type or code check the range before indexing, so a number from outside
 * ends up as stNone and not beyond a table. A new type needs a row in both tables and wider range
 * checks.
 */
#include "choices/SetupType.h"

#include "platform/Markup.h"

#include <array>

namespace norva {

namespace {

// Returned by reference for stNone and out-of-range codes, so Traits has an object with all flags
// false to hand out.
constexpr TSetupTypeTraits kNoTraits{};

// Rows by code 1..5; columns in the order of TSetupTypeTraits.
constexpr std::array<TSetupTypeTraits, 5> kTraits{{
    //  asksC  asksU  newC   oldC   newU   icons  user   extC   extU   regU   userReg remC   remU   launch
    {true, true, true, false, true, true, true, true, true, true, true, true, true, true},            // full
    {true, false, true, false, false, false, false, true, false, false, false, true, false, false},  // common
    {true, true, false, true, true, true, true, false, true, true, true, true, true, true},           // add user
    {true, false, false, true, false, false, false, true, false, false, false, true, false, false},  // update common
    {false, true, false, false, false, true, false, false, true, false, true, false, true, true},    // update user
}};

// The position in the list is separate from the type's code, because the separator takes an index
// of its own: codes 1, 2 and 3 sit at 0, 1 and 2, while codes 4 and 5 sit at 4 and 5.
struct TypeTexts {
    int item;
    const char* itemText;
    const char* description;
};

// Indexed by code; code 0 has no item of its own.
constexpr std::array<TypeTexts, 6> kTexts{{
    // 65274
    {-1, "", "Для получения разъяснений выберите один из доступных вариантов установки (либо обновления) программы «%s»..."},
    // 65294
    {0, "Произвести полную установку «%s»",
     "Сначала программа установки сформирует на указанном Вами ресурсе общий раздел, а затем добавит к нему "
     "пользовательский раздел так, чтобы Вы могли запускать «%s» с этого компьютера..."},
    // 65266
    {1, "Установить только общий раздел «%s»",
     "Программа установки скопирует на указанный Вами сетевой ресурс файлы общего раздела «%s». Позже Вы сможете "
     "добавлять к этому разделу пользователей, в том числе и на другом компьютере..."},
    // 65268
    {2, "Добавить еще один пользовательский раздел «%s»",
     "Вы укажете где располагаются ранее установленные файлы общего раздела, а программа установки поможет Вам "
     "сформировать еще одно рабочее место «%s» на этом компьютере..."},
    // 65270
    {4, "Обновить общий раздел «%s»",
     "Программа установки обновит существующие на указанном Вами сетевом ресурсе файлы общего раздела «%s»..."},
    // 65272
    {5, "Обновить пользовательский раздел «%s»",
     "Программа установки обновит существующие в указанном Вами каталоге файлы пользовательского раздела раздела "
     "«%s»..."},
}};

} // namespace

const TSetupTypeTraits& Traits(TSetupType type)
{
    // This table has no row for stNone, hence the shift by one: stCommon, code 2, reads row 1.
    return type >= stFull && type <= stUpdateUser ? kTraits[type - 1] : kNoTraits;
}

TSetupType SetupTypeFromCode(int code)
{
    return code >= stFull && code <= stUpdateUser ? static_cast<TSetupType>(code) : stNone;
}

TSetupType SetupTypeOfItem(int itemIndex)
{
    // Starts at stFull, so the -1 of code 0 is never compared and an index of -1, no selection,
    // gives stNone.
    for (int code = stFull; code <= stUpdateUser; ++code)
        if (kTexts[code].item == itemIndex)
            return static_cast<TSetupType>(code);
    return stNone;
}

int ItemOfSetupType(TSetupType type)
{
    // Going through SetupTypeFromCode turns an out-of-range value into 0, whose row answers -1.
    return kTexts[SetupTypeFromCode(type)].item;
}

std::vector<TMarkup> SetupTypeItems(const std::string& programName)
{
    // All six entries start as the separator text and the loop overwrites five; index 3, which no
    // type claims, keeps "-".
    std::vector<TMarkup> items(6, "-");
    for (int code = stFull; code <= stUpdateUser; ++code)
        items[kTexts[code].item] = TMarkup::Format(kTexts[code].itemText, {programName});
    return items;
}

TMarkup SetupTypeDescription(TSetupType type, const std::string& programName)
{
    return TMarkup::Format(kTexts[SetupTypeFromCode(type)].description, {programName});
}

double RequiredSize(TSetupType type, double commonSize, double userSize)
{
    // Sizes count by what the run extracts, not by which directories are asked for. Adding a user
    // with sizes 500 and 200 gives 210, because the common section is just located.
    const TSetupTypeTraits& traits = Traits(type);
    double bytes = 0;
    if (traits.ExtractsCommon)
        bytes += commonSize;
    if (traits.ExtractsUser)
        bytes += userSize;
    return bytes + 10;
}

} // namespace norva
