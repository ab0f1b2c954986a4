/*
 * Decides whether the directories chosen for a setup type can be used, asking the user wherever
 * files would be installed over existing ones. ValidatePathsPage shows the waiting notice, clears
 * the findings and runs one PathCheck, whose Run picks the checks by the type's traits and then by
 * the type itself. The checks write straight into the caller's findings as they go, so the outcome
 * counts only once the whole pass has succeeded. A failed step shows its message and ends the pass
 * at once. ConfirmBuild words the question about an installed build and is shared by the
 * new-section and update checks.
 */
#include "choices/PathChecks.h"

#include "choices/Builds.h"
#include "choices/FreeSpace.h"
#include "config/Drives.h"
#include "config/PathUtils.h"
#include "platform/FileSystem.h"

namespace norva {

namespace {

constexpr const char* kCheckingPaths = "Проверка правильности путей...";

// 65284
constexpr const char* kChooseOtherFolder = "Выберите, пожалуйста, иную папку для установки программы «%s».";
// 65304, 65305, 65289
constexpr const char* kNoCommonPath = "Укажите, пожалуйста, папку общего раздела программы «%s».";
constexpr const char* kNoUserPath = "Укажите, пожалуйста, папку пользовательского раздела программы «%s».";
constexpr const char* kNoExistingCommonPath =
    "Укажите, пожалуйста, папку, в которой установлен общий раздел программы «%s».";
// 65275, 65290
constexpr const char* kCannotCreateFolder = "Ошибка создания каталога «%s».";
constexpr const char* kFolderMissing = "Каталог «%s» не найден или не доступен.";
// 65291, 65292 (both end with a blank)
constexpr const char* kNoCommonSection = "В указанном каталоге (%s) не найдено общего раздела программы «%s» ";
constexpr const char* kNoUserSection = "В указанном каталоге (%s) не найдено пользовательского раздела программы «%s» ";
// 65293
constexpr const char* kCannotWrite = "Отсутствуют права на запись в каталоге «%s».";

// 65306..65308: a folder with files that belong to no recognised installation.
constexpr const char* kNonEmptyStatement =
    "Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - он уже содержит файлы.\r"
    "Установка в этот каталог файлов программы «%s» может <color=clMaroon>привести к потере</color> имеющихся в нем "
    "<color=clMaroon>данных</color>.";
constexpr const char* kNonEmptyQuestion = "Вы действительно хотите продолжить установку в указанный каталог?";
constexpr const char* kNonEmptyConsent = "Да, следует провести установку в указанный каталог.";

// 65309: the closing tag really is a second opening one.
constexpr const char* kFoundBuildStatement =
    "Указанный для установки каталог (<color=clGrayText>«%s»</color>) не пустой - он уже содержит файлы, относящие к "
    "<color=clNavy>«%s»</color> сборки <color=clNavy><b>«%s»<b></color>\r";

// One wording of the build question for each outcome of comparing two builds. ConfirmBuild puts
// the same statement above all three, so a row holds just what differs.
struct BuildQuestion {
    TTopic topic;
    const char* question;  // with the package's build
    const char* consent;   // with the program name
};
// 65310/65281: the package is older; 65280/65283: newer; 65311/65282: the same.
constexpr BuildQuestion kOlderPackage{
    TTopic::OlderBuild,
    "Вы действительно хотите <u>заменить</u> существующие файлы файлами от более старой сборки "
    "<color=clNavy>%s</color>?",
    "Да, следует установить «%s» в указанный каталог, перезаписав существующие файлы."};
// Among the checks here this wording appears when a new section is aimed at a folder that already
// holds an older build. The update checks accept a newer package without asking.
constexpr BuildQuestion kNewerPackage{
    TTopic::UpdateBuild,
    "Вы собираетесь <u>обновить</u> существующие файлы файлами более свежей сборки <color=clNavy>%s</color>?",
    "Да, следует установить «%s» в указанный каталог, обновив существующие файлы."};
constexpr BuildQuestion kSamePackage{
    TTopic::SameBuild,
    "Вы собираетесь <u>восстановить</u> существующие файлы файлами аналогичной сборки <color=clNavy>%s</color>, но "
    "извлеченными из инсталляции?",
    "Да, следует установить «%s» в указанный каталог, восстановив существующие файлы."};

// Markers of a common section: files only an installation puts there.
constexpr const char* kProfilesFile = "Profiles/Profiles.ini";
constexpr const char* kUsersFile = "Admin/Users.dbf";

// One pass of the check; every refusal goes through Refuse.
class PathCheck {
public:
    PathCheck(const TPathCheckInput& input, TQuestions& questions, TPathFindings& findings)
        : in_(input), program_(input.Program), name_(input.Program.Name), questions_(questions), found_(findings)
    {
    }

    // The first refusal ends the pass, so the order decides which message the user sees: common
    // directory before user directory, general checks before those of one type. A full
    // installation runs NewCommonSection, NewUserSection and then WholeDrive; a common update runs
    // ExistingCommonSection and then CommonUpdate.
    bool Run()
    {
        const TSetupTypeTraits& traits = Traits(in_.Type);
        if (traits.NewCommon && !NewCommonSection())
            return false;
        if (traits.ExistingCommon && !ExistingCommonSection())
            return false;
        if (traits.NewUser && !NewUserSection())
            return false;
        if (in_.Type == stUpdateCommon && !CommonUpdate())
            return false;
        if (in_.Type == stUpdateUser && !UserUpdate())
            return false;
        if (in_.Type == stFull && !WholeDrive())
            return false;
        return true;
    }

private:
    // Answers false in every case, so a check can show its message and fail in one return
    // statement. In "test || RefuseFolder()" the short circuit keeps the message away when the
    // test succeeds.
    bool Refuse(const TMarkup& message)
    {
        questions_.Tell(TBoxKind::Error, message);
        return false;
    }
    bool RefuseFolder() { return Refuse(TMarkup::Format(kChooseOtherFolder, {name_})); }

    bool RoomFor(const std::string& path, double bytes)
    {
        return CheckFreeSpace(questions_, path, bytes, program_.Name) || RefuseFolder();
    }

    // A directory the user chose for new files that already holds some: an
    // installation of the product is confirmed by its build, anything else
    // as foreign files.
    bool AcceptFilledFolder(const std::string& path, const std::string& build, bool& sectionFlag)
    {
        // Set before the user is asked, and replaced by an empty text for foreign files. In a full
        // installation with both folders filled, the user folder is checked last and its build is
        // the one that remains.
        found_.FoundBuild = build;
        if (!build.empty()) {
            if (!ConfirmBuild(questions_, path, build, program_))
                return RefuseFolder();
            // Set after the confirmation, so the flag means "accepted to install over". For an
            // accepted user section the summary then leaves out the new user's name.
            sectionFlag = true;
            return true;
        }
        // No build was recognised, so the files count as foreign. Consent lets the check go on but
        // leaves the section flag false, because no installation is being replaced.
        return questions_.ConfirmAction(TTopic::NonEmptyFolder, TMarkup::Format(kNonEmptyStatement, {path, name_}),
                                        kNonEmptyQuestion, kNonEmptyConsent) ||
               RefuseFolder();
    }

    // A missing directory counts as not filled; testing existence first means emptiness is asked
    // only of a directory that is there.
    bool IsFilled(const std::string& path) { return DirExists(path) && !IsDirEmpty(path); }

    bool NewCommonSection()
    {
        const std::string& path = in_.CommonPath;
        if (path.empty())
            return Refuse(TMarkup::Format(kNoCommonPath, {name_}));
        if (IsFilled(path) &&
            !AcceptFilledFolder(path, InstalledCommonBuild(path, program_.Key), found_.Sections.Common))
            return false;
        // A folder that had to be confirmed above exists already, so this creates just a missing
        // one. It comes before the room check, which therefore gets a path that exists.
        if (!DirExists(path) && !ForceDirs(path))
            return Refuse(TMarkup::Format(kCannotCreateFolder, {path}));
        return RoomFor(path, in_.CommonSize);
    }

    // Shared by adding a user and updating the common section. Adding a user copies no common
    // files, yet it needs write access here too, since the run writes a link file into the common
    // section.
    bool ExistingCommonSection()
    {
        const std::string& path = in_.CommonPath;
        if (path.empty())
            return Refuse(TMarkup::Format(kNoExistingCommonPath, {name_}));
        if (!DirExists(path))
            return Refuse(TMarkup::Format(kFolderMissing, {path}));
        // The path ends with a separator, so the marker names are appended directly. One marker is
        // enough: a folder with Profiles.ini but no Users.dbf passes this test and goes on to the
        // build lookup.
        if (!platform::FileExists(path + kProfilesFile) && !platform::FileExists(path + kUsersFile))
            return Refuse(TMarkup::Format(kNoCommonSection, {path, name_}));
        // When a user is added, this common build stays in the findings unless the user folder
        // turns out to be filled. Sections.Common stays false, as nothing is installed over the
        // common section.
        found_.FoundBuild = InstalledCommonBuild(path, program_.Key);
        if (found_.FoundBuild.empty())
            return Refuse(TMarkup::Format(kNoCommonSection, {path, name_}));
        if (!CanWriteDir(path))
            return Refuse(TMarkup::Format(kCannotWrite, {path}));
        return true;
    }

    bool NewUserSection()
    {
        const std::string& path = in_.UserPath;
        if (path.empty())
            return Refuse(TMarkup::Format(kNoUserPath, {name_}));
        // InstalledUserBuild takes the program first and the path second, the reverse of
        // InstalledCommonBuild, and looks the build up by the main program instead of the product
        // key.
        if (IsFilled(path) &&
            !AcceptFilledFolder(path, InstalledUserBuild(program_.LaunchAfterRun, path), found_.Sections.User))
            return false;
        // A full installation makes the user folder only in its run, after
        // the common section; one more workplace needs it now.
        if (in_.Type == stAddUser && !DirExists(path) && !ForceDirs(path))
            return Refuse(TMarkup::Format(kCannotCreateFolder, {path}));
        return RoomFor(path, in_.UserSize);
    }

    // An update asks only when the package is not newer than what is there.
    bool AcceptInstalledBuild(const std::string& path)
    {
        // With package build 118 over installed build 110 the result is positive and no question
        // appears. Equal builds and an older package fall through to ConfirmBuild, which asks
        // about restoring or going back. FoundBuild must be filled before this call.
        if (CompareBuilds(program_.Version, found_.FoundBuild) > 0)
            return true;
        return ConfirmBuild(questions_, path, found_.FoundBuild, program_) || RefuseFolder();
    }

    // Relies on ExistingCommonSection having run first in the same pass: that is where the path
    // was found to be given, present and writable.
    bool CommonUpdate()
    {
        const std::string& path = in_.CommonPath;
        found_.FoundBuild = InstalledCommonBuild(path, program_.Key);
        if (found_.FoundBuild.empty())
            return Refuse(TMarkup::Format(kNoCommonSection, {path, name_}));
        if (!AcceptInstalledBuild(path) || !RoomFor(path, in_.CommonSize))
            return false;
        // Set last, after both the build and the free space were accepted.
        found_.Sections.Common = true;
        return true;
    }

    // Update of a user section has no general check before it in Run, so the tests for an empty
    // path and a missing folder are made here.
    bool UserUpdate()
    {
        const std::string& path = in_.UserPath;
        if (path.empty())
            return Refuse(TMarkup::Format(kNoUserPath, {name_}));
        if (!DirExists(path))
            return Refuse(TMarkup::Format(kFolderMissing, {path}));
        found_.FoundBuild = InstalledUserBuild(program_.LaunchAfterRun, path);
        if (found_.FoundBuild.empty())
            return Refuse(TMarkup::Format(kNoUserSection, {path, name_}));
        if (!AcceptInstalledBuild(path) || !RoomFor(path, in_.UserSize))
            return false;
        found_.Sections.User = true;
        return true;
    }

    // Both sections on one volume must also fit together.
    bool WholeDrive()
    {
        // On different drives the separate room checks are enough. On one drive each section can
        // fit alone while the pair does not: 600 MB and 500 MB both pass against 1000 MB free, but
        // their sum of 1100 MB fails.
        if (!SameDrive(in_.CommonPath, in_.UserPath))
            return true;
        return RoomFor(DrivePart(in_.CommonPath), in_.CommonSize + in_.UserSize);
    }

    // References, not copies: the input, questions and findings must outlive this object.
    // ValidatePathsPage uses it as a temporary within one statement.
    const TPathCheckInput& in_;
    const TProgramInfo& program_;
    const std::string& name_;
    TQuestions& questions_;
    TPathFindings& found_;
};

} // namespace

bool ValidatePathsPage(const TPathCheckInput& input, TQuestions& questions, TPathFindings& findings)
{
    findings = {};
    questions.BeginWait(kCheckingPaths);
    bool accepted = false;
    try {
        accepted = PathCheck(input, questions, findings).Run();
    } catch (...) {
        // Ends the notice on the failure path as well, because BeginWait and EndWait must pair up.
        // Half-filled findings are dropped before the exception goes on to the caller.
        questions.EndWait();
        findings = {};
        throw;
    }
    questions.EndWait();
    // A late refusal can follow an earlier acceptance, for example a confirmed common folder and
    // then a declined user folder. Clearing keeps Sections.Common from reaching the caller as
    // true.
    if (!accepted)
        findings = {};
    return accepted;
}

bool ConfirmBuild(TQuestions& questions, const std::string& directory, const std::string& foundBuild,
                  const TProgramInfo& program)
{
    // The sign is seen from the installed build, opposite to AcceptInstalledBuild: installed 120
    // against package 118 is positive and selects the older-package wording.
    const int order = CompareBuilds(foundBuild, program.Version);
    const BuildQuestion& ask = order > 0 ? kOlderPackage : order < 0 ? kNewerPackage : kSamePackage;
    return questions.ConfirmAction(ask.topic,
                                   TMarkup::Format(kFoundBuildStatement, {directory, program.Name, foundBuild}),
                                   TMarkup::Format(ask.question, {program.Version}),
                                   TMarkup::Format(ask.consent, {program.Name}));
}

} // namespace norva
