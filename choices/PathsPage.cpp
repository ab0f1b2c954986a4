/*
 * Works out what the Paths page shows for a setup type and brings typed directories into the form
 * the checks expect. PathsPageLayout combines prompts, size hints and proposed directories into a
 * common and a user panel; it only builds values and leaves filling the window to its caller.
 * TypedDirectory goes the other way, from a field's text to a path ready for use.
 */
#include "choices/PathsPage.h"

#include "config/PathUtils.h"
#include "config/TextUtils.h"
#include "platform/FileSystem.h"
#include "platform/Format.h"

namespace norva {

namespace {

// 65325, 65326, 65327: the common prompts; 65299, 65300: the user prompts.
constexpr const char* kNewCommonPrompt = "Общий раздел «%s» следует установить в каталог:";
constexpr const char* kExistingCommonPrompt = "Укажите, где установлен общий раздел «%s»:";
constexpr const char* kUpdatedCommonPrompt = "Укажите, где установлен обновляемый общий раздел «%s»:";
constexpr const char* kNewUserPrompt = "Пользовательский раздел следует установить в каталог:";
constexpr const char* kUpdatedUserPrompt = "Укажите, где установлен обновляемый пользовательский раздел «%s»:";
// 65296, 65297, 65298, 65301, 65302
constexpr const char* kNewCommonTip =
    "Для установки общего раздела потребуется <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* kUpdatedCommonTip =
    "Для обновления общего раздела может потребоваться до <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* kExistingCommonTip =
    "Чтобы программа установки смогла добавить нового пользователя «%s», ей следует указать, где располагается "
    "общий раздел...";
constexpr const char* kNewUserTip =
    "Для установки пользовательского раздела потребуется <color=clWindowText>%s</color> дискового пространства...";
constexpr const char* kUpdatedUserTip =
    "Для обновления пользовательского раздела может потребоваться до <color=clWindowText>%s</color> дискового "
    "пространства...";

// An empty result means "no proposal", so the field is left alone instead of pointing at a section
// that is not there. Used for panels that ask for an existing section.
std::string ExistingOnly(const std::string& proposal)
{
    return DirExists(proposal) ? proposal : std::string();
}

} // namespace

std::optional<TPathsPageLayout> PathsPageLayout(TSetupType type, const std::string& programName,
                                                const TPathProposals& proposals, double commonSize,
                                                double userSize)
{
    const char* name = programName.c_str();
    const std::string common = FormatByteSize(commonSize, 1);
    const std::string user = FormatByteSize(userSize, 1);
    // Shared by the full installation and the added user, whose user panels are identical. The
    // values follow the field order of TPathPanel: shown, prompt, tip, proposal. This prompt has
    // no placeholder and is used without formatting.
    const TPathPanel newUser{true, kNewUserPrompt, TMarkup::Format(kNewUserTip, {user}), proposals.User};
    switch (type) {
    case stFull:
        // Both directories are for new sections, so the proposals are passed on even when the
        // folders do not exist yet.
        return TPathsPageLayout{
            {true, Format(kNewCommonPrompt, name), TMarkup::Format(kNewCommonTip, {common}), proposals.Common},
            newUser};
    case stCommon:
        return TPathsPageLayout{
            {true, Format(kNewCommonPrompt, name), TMarkup::Format(kNewCommonTip, {common}), proposals.Common}, {}};
    case stAddUser:
        // The common section is merely located here, so its tip names the program and gives no
        // size; the size appears in the user panel.
        return TPathsPageLayout{{true, Format(kExistingCommonPrompt, name),
                                 TMarkup::Format(kExistingCommonTip, {programName}), ExistingOnly(proposals.Common)},
                                newUser};
    case stUpdateCommon:
        return TPathsPageLayout{{true, Format(kUpdatedCommonPrompt, name), TMarkup::Format(kUpdatedCommonTip, {common}),
                                 ExistingOnly(proposals.Common)},
                                {}};
    case stUpdateUser:
        // An empty first panel keeps Shown at false, which hides the common directory.
        return TPathsPageLayout{{},
                                {true, Format(kUpdatedUserPrompt, name), TMarkup::Format(kUpdatedUserTip, {user}),
                                 ExistingOnly(proposals.User)}};
    default:
        return std::nullopt;
    }
}

std::string TypedDirectory(const std::string& typed)
{
    // Trimming comes before the empty test, so a field holding just blanks counts as empty and the
    // check can ask for a folder. Otherwise " D:\Zet " becomes "D:\Zet" and then "D:\Zet\", to
    // which file names can be appended directly.
    const std::string path = Trim(typed);
    return path.empty() ? path : AddBackslash(platform::FullPath(path));
}

} // namespace norva
