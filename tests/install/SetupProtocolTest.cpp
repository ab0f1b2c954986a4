/*
 * Pins down the format and life cycle of the setup log: six-digit event keys, a second list for
 * icons, what reopening an existing file does, and the error for a refused write. Each test writes
 * through TSetupProtocol and reads the file back, once as raw bytes and otherwise through
 * TIniFile. The last test covers the process-wide log, which exists only between OpenSetupProtocol
 * and CloseSetupProtocol.
 */
#include "config/Cp1251.h"
#include "install/SetupProtocol.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

using test::TempDir;

TEST(SetupProtocolTest, FullRunBeginningAndIcons)
{
    TempDir dir;
    const std::string user = dir / "Зет/";
    {
        // The log is constructed before its folder exists. That works because nothing is written
        // until the first entry, so the folder has only to be there by then.
        TSetupProtocol log(user + "Bin/_setup.log");
        std::filesystem::create_directories(TempDir::Utf8Path(user + "Bin"));
        log.LogFolderCreated(user);
        log.LogFolderCreated(user + "Bin/");
        log.LogFileCreated(user + "Bin/_setup.log");
        log.LogFileExtracted(user + "Bin/zet.exe");
        log.LogIconCreated("/menu/Зет");
        log.LogIconCreated("/menu/Зет/Зет.desktop");
    }
    const std::string expected = "[Events]\r\n"
                                 "000000_FolderCreated=" + user + "\r\n"
                                 "000001_FolderCreated=" + user + "Bin/\r\n"
                                 "000002_FileCreated=" + user + "Bin/_setup.log\r\n"
                                 "000003_FileExtracted=" + user + "Bin/zet.exe\r\n"
                                 "000004_IconCreated=/menu/Зет\r\n"
                                 "000005_IconCreated=/menu/Зет/Зет.desktop\r\n"
                                 "[Icons]\r\n"
                                 "Icon_000000=/menu/Зет\r\n"
                                 "Icon_000001=/menu/Зет/Зет.desktop\r\n";
    // Compares bytes: the file is in code page 1251 with CRLF line ends, so the UTF-8 text above
    // is converted first.
    EXPECT_EQ(TempDir::Read(user + "Bin/_setup.log"), Utf8ToCp1251(expected));
}

TEST(SetupProtocolTest, IconsCountApartFromEvents)
{
    TempDir dir;
    TSetupProtocol log(dir / "_setup.log");
    for (int i = 0; i < 17; ++i)
        log.LogFolderCreated("/f" + std::to_string(i) + "/");
    for (int i = 0; i < 3; ++i)
        log.LogFileExtracted("/x");
    log.LogIconCreated("/icon");
    // The log is still open here; its entries must reach the file at once and not wait for the
    // destructor.
    const TIniFile read(dir / "_setup.log");
    // 17 folders take 000000 to 000016 and three extractions 000017 to 000019, so the icon is
    // event 000020, counted in decimal, yet the first of the icons.
    EXPECT_EQ(read.ReadString("Events", "000020_IconCreated", ""), "/icon");
    EXPECT_EQ(read.ReadString("Icons", "Icon_000000", ""), "/icon");
    EXPECT_EQ(read.ReadSection("Events").size(), 21u);
}

TEST(SetupProtocolTest, ReopenedLogReplacesSameKeysAndKeepsOthers)
{
    TempDir dir;
    const std::string file = dir / "_setup.log";
    {
        TSetupProtocol first(file);
        first.LogFolderCreated("/u/");
        first.LogFileExtracted("/u/a");
        first.LogFileExtracted("/u/b");
    }
    {
        // A second log on the same file counts from zero again. Its 000000_FolderCreated meets an
        // equal key and replaces the value in place, while 000001_FileCreated differs from
        // 000001_FileExtracted and is appended.
        TSetupProtocol second(file);
        second.LogFolderCreated("/v/");
        second.LogFileCreated("/v/log");
    }
    const TIniFile read(file);
    EXPECT_EQ(read.ReadSection("Events"), (std::vector<std::string>{"000000_FolderCreated", "000001_FileExtracted",
                                                                     "000002_FileExtracted", "000001_FileCreated"}));
    EXPECT_EQ(read.ReadString("Events", "000000_FolderCreated", ""), "/v/");
    EXPECT_EQ(read.ReadString("Events", "000001_FileExtracted", ""), "/u/a");
}

TEST(SetupProtocolTest, RefusedWriteRaisesWithTheLogName)
{
    TempDir dir;
    // The missing folder does not trouble the constructor; the first write raises the error.
    TSetupProtocol log(dir / "missing/_setup.log");
    try {
        log.LogFolderCreated("/u/");
        FAIL() << "no error";
    } catch (const EIniFileException& e) {
        // The slash binds tighter than the plus, so the full path is built before it is joined to
        // the message.
        EXPECT_EQ(std::string(e.what()), "Не могу записать в " + dir / "missing/_setup.log");
    }
}

TEST(SetupProtocolTest, ProcessWideLogIsOpenOnlyBetweenOpenAndClose)
{
    TempDir dir;
    EXPECT_EQ(SetupProtocol(), nullptr);
    TSetupProtocol& log = OpenSetupProtocol(dir / "_setup.log");
    EXPECT_EQ(SetupProtocol(), &log);
    log.LogFolderCreated("/u/");
    CloseSetupProtocol();
    EXPECT_EQ(SetupProtocol(), nullptr);
    // A new run starts numbering again.
    OpenSetupProtocol(dir / "_setup.log").LogFileCreated("/u/x");
    CloseSetupProtocol();
    // Both runs numbered their entry 000000; the two survive side by side because the kind of
    // event is part of the key.
    EXPECT_EQ(TIniFile(dir / "_setup.log").ReadSection("Events"),
              (std::vector<std::string>{"000000_FolderCreated", "000000_FileCreated"}));
}

} // namespace
} // namespace norva
