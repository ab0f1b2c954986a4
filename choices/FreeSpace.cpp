/*
 * Compares the free bytes on a path's drive with the bytes an installation needs, and lets the
 * user decide when room is short.
 */
#include "choices/FreeSpace.h"

#include "config/Drives.h"
#include "config/PathUtils.h"
#include "config/TextUtils.h"

namespace norva {

namespace {

// 65285
constexpr const char* kFreeSpaceUnknown =
    "Системе не удалось получить информацию о количестве свободного места на устройстве «%s».\r\r"
    "Для установки необходимо, как минимум, %s свободного места на этом устройстве. Проверьте, пожалуйста, что "
    "места достаточно, самостоятельно.";
// 65286..65288
constexpr const char* kLowSpaceStatement =
    "На устройстве «%s» свободно %s, тогда как для установки «%s» <u>необходимо %s</u>, как минимум.\r\r"
    "Рекомендуем Вам освободить требуемое место или указать другой путь для установки.";
constexpr const char* kLowSpaceQuestion = "Продолжить установку на устройсто «%s» ?";
constexpr const char* kLowSpaceConsent = "Да, там достаточно места.";

} // namespace

bool CheckFreeSpace(TQuestions& questions, const std::string& path, double required, const std::string& programName)
{
    // A negative figure stands for unknown; a network path gets it without a query.
    const double free = IsNetworkPath(path) ? -1 : DiskFreeBytes(path);
    const std::string drive = DrivePart(path);
    // This test has to come before the comparison: with free at -1, a need of 500 bytes would
    // count as low space and raise the wrong question.
    if (free < 0) {
        questions.Tell(TBoxKind::Warning, TMarkup::Format(kFreeSpaceUnknown, {drive, FormatByteSize(required, 1)}));
        return true;
    }
    // Strictly greater, so a need exactly equal to the free space passes without a question.
    if (required > free) {
        return questions.ConfirmAction(TTopic::LowSpace,
                                       TMarkup::Format(kLowSpaceStatement, {drive, FormatByteSize(free, 1),
                                                                            programName, FormatByteSize(required, 1)}),
                                       TMarkup::Format(kLowSpaceQuestion, {drive}), kLowSpaceConsent);
    }
    return true;
}

} // namespace norva
