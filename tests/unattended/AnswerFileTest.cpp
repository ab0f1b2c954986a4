/*
 * Feeds answer files to ParseAnswers as text and to ReadAnswerFile as paths, and compares the
 * resulting TAnswers or the exact message of EAnswerFileError. The text cases cover a full file in
 * both encodings, absent and empty keys, and a table of files to refuse. The path cases cover what
 * can go wrong before parsing, and a FIFO whose writer is slow. Source literals are UTF-8, so they
 * pass through Utf8ToCp1251 wherever a Windows-1251 file is meant, while the expected values stay
 * in UTF-8.
 */
#include "config/Cp1251.h"
#include "tests/support/TempDir.h"
#include "unattended/AnswerFile.h"

#include <gtest/gtest.h>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace norva {
namespace {

using test::TempDir;

// Every key, with the spellings an administrator may use: any letter case,
// quotes around a value, blanks around words, other sections beside.
constexpr const char* kEveryKey = "; rolled out by the configuration tool\r\n"
                                  "[Other]\r\n"
                                  "Whatever=is not looked at\r\n"
                                  "[Setup]\r\n"
                                  "type=3\r\n"
#ifdef _WIN32
                                  "CommonPath=\"\\\\srv\\Зет база\"\r\n"
                                  "USERPATH=C:\\Users\\ivan\\Зет\\\r\n"
#else
                                  "CommonPath=\"/srv/Зет база\"\r\n"
                                  "USERPATH=/home/ivan/Зет/\r\n"
#endif
                                  "ProgramFolder=Зет Бухгалтерия\r\n"
                                  "DesktopShortcuts=1\r\n"
                                  "QuickLaunchShortcuts=0\r\n"
                                  "UserName=  Иванов Иван  \r\n"
                                  "AdminPassword='пароль с пробелом'\r\n"
                                  "Accept= NonEmpty , update,,lowspace,same,older,reusefolder\r\n"
                                  "Rollback=0\r\n";

// Holds the values kEveryKey must give, whichever encoding it came in. Quotes and the blanks
// around a value are gone, but the blanks inside the password stay. Directories come back as
// written: the closing separator of UserPath is kept and none is added to CommonPath.
void ExpectEveryKey(const TAnswers& answers)
{
    EXPECT_EQ(answers.Type, stAddUser);
#ifdef _WIN32
    EXPECT_EQ(answers.CommonPath, "\\\\srv\\Зет база");
    EXPECT_EQ(answers.UserPath, "C:\\Users\\ivan\\Зет\\");
#else
    EXPECT_EQ(answers.CommonPath, "/srv/Зет база");
    EXPECT_EQ(answers.UserPath, "/home/ivan/Зет/");
#endif
    EXPECT_EQ(answers.ProgramFolder, "Зет Бухгалтерия");
    EXPECT_TRUE(answers.DesktopShortcuts);
    EXPECT_FALSE(answers.QuickLaunchShortcuts);
    EXPECT_EQ(answers.UserName, "Иванов Иван");
    EXPECT_EQ(answers.AdminPassword, "пароль с пробелом");
    // The Accept line names these topics in mixed case, with blanks around words and an empty item
    // between two commas, none of which may matter.
    const std::set<TTopic> all = {TTopic::NonEmptyFolder, TTopic::UpdateBuild, TTopic::SameBuild,
                                  TTopic::OlderBuild,     TTopic::LowSpace,    TTopic::ReuseProgramFolder};
    EXPECT_EQ(answers.Accepted, all);
    EXPECT_FALSE(answers.Rollback);
}

TEST(AnswerFileTest, ReadsEveryKeyInBothEncodings)
{
    // The first text has no mark and is read as Windows-1251; the second is UTF-8 and says so with
    // the bytes EF BB BF.
    ExpectEveryKey(ParseAnswers(Utf8ToCp1251(kEveryKey)));
    ExpectEveryKey(ParseAnswers(std::string("\xEF\xBB\xBF") + kEveryKey));
}

TEST(AnswerFileTest, MissingAndEmptyKeysLeaveTheWizardsChoices)
{
    // Type is the one key a file cannot do without. Of the flags left out, the shortcuts come out
    // off but Rollback comes out on.
    TAnswers answers = ParseAnswers("[Setup]\nType=1\n");
    EXPECT_EQ(answers.Type, stFull);
    EXPECT_FALSE(answers.CommonPath);
    EXPECT_FALSE(answers.UserPath);
    EXPECT_FALSE(answers.ProgramFolder);
    EXPECT_FALSE(answers.DesktopShortcuts);
    EXPECT_FALSE(answers.QuickLaunchShortcuts);
    EXPECT_EQ(answers.UserName, "");
    EXPECT_EQ(answers.AdminPassword, "");
    EXPECT_TRUE(answers.Accepted.empty());
    EXPECT_TRUE(answers.Rollback);

    // An empty directory is the proposal as well; an empty folder name is no folder.
    answers = ParseAnswers("[Setup]\nType=5\nCommonPath=\nUserPath=\"\"\nProgramFolder=\nRollback=\nAccept=\n");
    EXPECT_FALSE(answers.CommonPath);
    EXPECT_FALSE(answers.UserPath);
    // Set but empty, unlike the missing key above, which gave no value at all. Merging the two
    // would lose the choice of having no folder.
    EXPECT_EQ(answers.ProgramFolder, "");
    // An empty flag counts as missing and is not refused as a value other than 0 or 1.
    EXPECT_TRUE(answers.Rollback);
}

struct BadFile {
    const char* what;
    std::string text;  // UTF-8, written in Windows-1251 unless raw
    std::string message;
    // Set for the cases about the encoding itself, whose bytes must reach the parser without
    // conversion.
    bool raw = false;
};

TEST(AnswerFileTest, InvalidFilesAreRefusedNamingTheKey)
{
    // Valid on its own, so a refusal comes from the line a case appends.
    const std::string setup = "[Setup]\nType=1\n";
    const std::string encoding =
        "Файл ответов должен быть записан в кодировке Windows-1251 или в UTF-8 с меткой порядка байтов.";
    // Texts with a zero byte give their length (6 and 13), since a string built from a bare
    // literal would end at the first zero. The huge value is a slash and 1024 letters, 1025
    // characters and so one too many. The repeated key differs in case only, and the message still
    // names it in its standard spelling. UTF-8 without the mark is told by the name used: its
    // first letter is D0 98, and Windows-1251 assigns no character to 98.
    const BadFile cases[] = {
        {"no [Setup] section", "[Установка]\nType=1\n", "В разделе [Setup] файла ответов нет ключа «Type»."},
        {"no type", "[Setup]\nUserName=Иван\n", "В разделе [Setup] файла ответов нет ключа «Type»."},
        {"type 0", "[Setup]\nType=0\n", "Недопустимое значение ключа «Type»: «0». Допустимо: 1, 2, 3, 4 или 5."},
        {"type 6", "[Setup]\nType=6\n", "Недопустимое значение ключа «Type»: «6». Допустимо: 1, 2, 3, 4 или 5."},
        {"type 01", "[Setup]\nType=01\n", "Недопустимое значение ключа «Type»: «01». Допустимо: 1, 2, 3, 4 или 5."},
        {"type as a word", "[Setup]\nType=full\n",
         "Недопустимое значение ключа «Type»: «full». Допустимо: 1, 2, 3, 4 или 5."},
        {"unknown accept word", setup + "Accept=nonempty,everything\n",
         "Неизвестное слово «everything» в ключе «Accept». Допустимо: nonempty, update, same, older, lowspace, "
         "reusefolder."},
        {"a flag in words", setup + "DesktopShortcuts=yes\n",
         "Недопустимое значение ключа «DesktopShortcuts»: «yes». Допустимо: 0 или 1."},
        {"rollback in words", setup + "Rollback=false\n",
         "Недопустимое значение ключа «Rollback»: «false». Допустимо: 0 или 1."},
        {"a misspelt key", setup + "Acept=nonempty\n", "Неизвестный ключ «Acept» в разделе [Setup] файла ответов."},
        {"a key twice", setup + "UserPath=/a/\nuserpath=/b/\n", "Ключ «UserPath» указан в файле ответов дважды."},
#ifdef _WIN32
        {"a relative directory", setup + "CommonPath=Зет\\база\n",
         "Ключ «CommonPath» должен задавать полный путь к каталогу (с буквой диска или сетевой, «\\\\сервер\\ресурс»): «Зет\\база»."},
        {"a drive without its root", setup + "UserPath=C:Зет\n",
         "Ключ «UserPath» должен задавать полный путь к каталогу (с буквой диска или сетевой, «\\\\сервер\\ресурс»): «C:Зет»."},
        {"the current drive's root", setup + "UserPath=\\Зет\n",
         "Ключ «UserPath» должен задавать полный путь к каталогу (с буквой диска или сетевой, «\\\\сервер\\ресурс»): «\\Зет»."},
#else
        {"a relative directory", setup + "CommonPath=Зет/база\n",
         "Ключ «CommonPath» должен задавать полный путь к каталогу (от «/»): «Зет/база»."},
        {"a home-relative directory", setup + "UserPath=~/Зет\n",
         "Ключ «UserPath» должен задавать полный путь к каталогу (от «/»): «~/Зет»."},
#endif
        {"a control character", setup + "UserName=Иван\x1b[31m\n",
         "Значение ключа «UserName» содержит управляющие символы."},
        {"a tab inside", setup + "AdminPassword=a\tb\n",
         "Значение ключа «AdminPassword» содержит управляющие символы."},
        {"a huge value", setup + "CommonPath=/" + std::string(1024, 'a') + "\n",
         "Значение ключа «CommonPath» длиннее 1024 символов."},
        {"UTF-16", std::string("\xFF\xFE[\0S\0", 6), encoding, true},
        {"a zero byte", setup + std::string("UserName=a\0b\n", 13), encoding, true},
        {"broken UTF-8 after the mark", "\xEF\xBB\xBF" + setup + "UserName=\xD0\n", encoding, true},
        {"UTF-8 without the mark", setup + "UserName=Иван\n", encoding, true},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ParseAnswers(c.raw ? c.text : Utf8ToCp1251(c.text));
            // Reached only when parsing returned; without it a file wrongly taken would pass
            // unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const EAnswerFileError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
    // The longest value that is taken counts characters, not bytes.
    std::string longName;
    for (int i = 0; i < 1024; ++i)
        longName += "Я";
    // The parser gets 1024 bytes of Windows-1251 for the name and returns 2048 bytes of UTF-8, so
    // a limit on the bytes of the result would refuse it.
    EXPECT_EQ(ParseAnswers(Utf8ToCp1251(setup + "UserName=" + longName + "\n")).UserName, longName);
}

TEST(AnswerFileTest, FilesThatCannotBeReadAreRefusedNamingTheFile)
{
    TempDir dir;
    const std::string missing = dir / "нет такого.ini";
    // A directory exists but has no content to read, so its message must differ from the one for a
    // missing file.
    const std::string folder = dir.Path();
    // 15 bytes of valid answers and 70000 semicolons make 70015, over the limit of 65536. The
    // semicolons are only a comment, so nothing but the size is at fault.
    const std::string huge = dir.Write("huge.ini", "[Setup]\nType=1\n" + std::string(70000, ';'));
    const std::pair<std::string, std::string> cases[] = {
        {missing, "Файл ответов «" + missing + "» не найден."},
        {folder, "Не могу прочитать файл ответов «" + folder + "»."},
        {huge, "Файл ответов «" + huge + "» слишком велик: больше 65536 байтов."},
    };
    for (const auto& [file, message] : cases) {
        SCOPED_TRACE(file);
        try {
            ReadAnswerFile(file);
            ADD_FAILURE() << "accepted";
        } catch (const EAnswerFileError& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
    }
    EXPECT_EQ(ReadAnswerFile(dir.Write("good.ini", "[Setup]\r\nType=2\r\n")).Type, stCommon);
}

#ifndef _WIN32
// FIFOs are POSIX files.
// Answers written by another program through a FIFO or a pipe are waited
// for, however late they come.
TEST(AnswerFileTest, AnswersFromAPipeAreWaitedFor)
{
    TempDir dir;
    const std::string fifo = dir / "answers.fifo";
    // An ASSERT leaves the function, which is possible here only because the writer has not
    // started: destroying a joinable std::thread ends the program.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opened for reading and writing, the FIFO never waits for a reader, so a
    // reader that gave up early fails the test instead of hanging it.
    std::thread writer([&] {
        // Gives the reader time to arrive first and find no writer yet.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        const int fd = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
        // Sent in two parts with a pause between them, so a reader that takes the first part for
        // the whole file finds [Setup] without its Type.
        for (const std::string part : {"[Setup]\r\n", "Type=2\r\n"}) {
            EXPECT_EQ(::write(fd, part.data(), part.size()), static_cast<ssize_t>(part.size()));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ::close(fd);
    });
    TAnswers answers;
    // EXPECT and not ASSERT, so that join is reached even when reading throws.
    EXPECT_NO_THROW(answers = ReadAnswerFile(fifo));
    writer.join();
    EXPECT_EQ(answers.Type, stCommon);
}
#endif

} // namespace
} // namespace norva
