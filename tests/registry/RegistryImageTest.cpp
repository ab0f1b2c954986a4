/*
 * Reads registry images into a tree in shared memory, writes them back and compares the bytes,
 * then feeds in damaged images and compares the error texts. RoundTrip does the reading and
 * writing, and ReadError runs it to turn a failure into its message. The images come from
 * ImageBuilder, which puts a 92-byte header before the records, so the damage cases cut at that
 * point or patch bytes below it.
 */
#include "registry/RegistryError.h"
#include "registry/RegistryImage.h"

#include "tests/registry/ImageBuilder.h"
#include "tests/registry/RegistryFixture.h"

#include <gtest/gtest.h>

namespace norva {
namespace {

class RegistryImageTest : public test::RegistryFixture {
protected:
    // Reads the image into a fresh tree and writes that tree back.
    std::string RoundTrip(const std::string& image)
    {
        // The block ends with this call, so the next image starts on a new tree and not on the
        // nodes of the last one.
        TShareMemManager block("image", 65536);
        RegistryTree tree(block);
        tree.CreateRoot();
        ReadImage(image, tree, "Profile.pvx");
        std::string out;
        WriteImage(tree, out);
        return out;
    }

    // The message of the error that reading the image raises; empty when none.
    std::string ReadError(const std::string& image)
    {
        // An empty result means that both reading and writing succeeded; an exception of another
        // type escapes and fails the test.
        try {
            RoundTrip(image);
        } catch (const ERegistryError& error) {
            return error.what();
        } catch (const EReadError& error) {
            return error.what();
        }
        return {};
    }
};

// After the 92 header bytes, 23 are left for the root: 10 for its name, one per letter, and 13 for
// the lengths, kind and child count.
TEST_F(RegistryImageTest, EmptyImageIsTheRootAloneIn115Bytes)
{
    const std::string expected = test::ImageBuilder().Node("Норва-Софт", "", 0, 0).Bytes();
    EXPECT_EQ(expected.size(), 115u);
    EXPECT_EQ(EmptyImage(), expected);
    EXPECT_EQ(RoundTrip(expected), expected);
}

// The child counts give the shape: Путь belongs to b, the last four records to a. Since b stands
// before a, sorting on reading would change the bytes.
TEST_F(RegistryImageTest, TreeComesBackByteForByteInFileOrder)
{
    const std::string image = test::ImageBuilder()
                                  .Node("Норва-Софт", "корень", 0, 2)
                                  .Node("b", "", 0, 1)
                                  .Node("Путь", "строка 1\r\nстрока 2\nx=y=z", 1, 0)
                                  .Node("a", "12", 2, 4)
                                  .Node("Флаг", "True", 3, 0)
                                  .Node("Когда", "01.02.2003 04:05:06", 4, 0)
                                  .Node("Число", "1,5", 5, 0)
                                  // Beyond a double's range and digits: kept as the text it is.
                                  .Node("Предел", "1,18973149535723176502e+4932", 5, 0)
                                  .Bytes();
    EXPECT_EQ(RoundTrip(image), image);
}

// Writing puts the standard first five bytes back, and the nameless root becomes Норва-Софт, so
// the result equals EmptyImage.
TEST_F(RegistryImageTest, FirstFiveSignatureBytesAreFreeAndEmptyRootNameIsRestored)
{
    std::string foreign = test::ImageBuilder().Node("", "", 0, 0).Bytes();
    foreign.replace(0, 5, "XXXXX");
    EXPECT_EQ(RoundTrip(foreign), EmptyImage());
}

TEST_F(RegistryImageTest, RootNameIsTakenAsItIs)
{
    const std::string image = test::ImageBuilder().Node("Альфа#Софт", "", 0, 0).Bytes();
    EXPECT_EQ(RoundTrip(image), image);
}

TEST_F(RegistryImageTest, DamagedImagesRaiseErrorsNamingTheFile)
{
    const std::string valid = test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("A", "v", 1, 0).Bytes();
    const std::string header = valid.substr(0, 92);
    std::string badSignature = valid;
    // Byte 40 lies in the checked part of the signature, past the five free bytes. Byte 91, the
    // last of the header, counts towards the version.
    badSignature[40] = '#';
    std::string badTag = valid;
    badTag[91] = '1';

    struct Case {
        const char* what;
        std::string image;
        std::string message;
    };
    const std::string damaged = "Реестр: Файл реестра Profile.pvx повреждён";
    // With 91 bytes the header itself cannot be read, which is a stream error; with 92 it is whole
    // and the missing root counts as damage. The text with a zero byte needs its explicit length
    // 3, or it would end after "a".
    const Case cases[] = {
        {"shorter than the header", valid.substr(0, 91), "Ошибка чтения потока"},
        {"wrong signature", badSignature,
         "Реестр: Файл Profile.pvx не является файлом реестра программных продуктов Норва-Софт"},
        {"other version", badTag,
         "Реестр: Файл реестра программных продуктов Норва-Софт Profile.pvx имеет версию, отличную от версии, "
         "поддерживаемой программой"},
        {"no root record", header, damaged},
        {"name longer than 1024", header + test::ImageBuilder().Int(1025).Bytes().substr(92) + std::string(1025, 'a'),
         damaged},
        {"negative length", header + test::ImageBuilder().Int(-1).Bytes().substr(92), damaged},
        {"huge length", header + test::ImageBuilder().Int(0x7fffffff).Bytes().substr(92), damaged},
        {"more children than bytes", test::ImageBuilder().Node("Норва-Софт", "", 0, 1000000).Bytes(), damaged},
        {"zero byte in a text", test::ImageBuilder().Node("Норва-Софт", std::string("a\0b", 3), 0, 0).Bytes(), damaged},
        {"negative child count", test::ImageBuilder().Node("Норва-Софт", "", 0, -1).Bytes(), damaged},
        {"empty child name", test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("", "", 0, 0).Bytes(),
         "Реестр: Попытка создания раздела с пустым именем"},
        {"bad child name", test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("a#b", "", 0, 0).Bytes(),
         "Реестр: Недопустимое имя раздела 'a#b'."},
        {"letter Ё", test::ImageBuilder().Node("Норва-Софт", "", 0, 1).Node("Ёж", "", 0, 0).Bytes(),
         "Реестр: Недопустимое имя раздела 'Ёж'."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadError(c.image), c.message);
    }
}

TEST_F(RegistryImageTest, EveryCutInsideARecordIsRefused)
{
    const std::string valid = test::ImageBuilder()
                                  .Node("Норва-Софт", "", 0, 2)
                                  .Node("Ключ", "знач", 0, 1)
                                  .Node("Имя", "текст", 1, 0)
                                  .Node("B", "", 0, 0)
                                  .Bytes();
    ASSERT_EQ(ReadError(valid), "");
    // Below 92 the message would be the stream error instead. The last cut lacks a single byte.
    for (size_t size = 92; size < valid.size(); ++size) {
        SCOPED_TRACE(size);
        EXPECT_EQ(ReadError(valid.substr(0, size)), "Реестр: Файл реестра Profile.pvx повреждён");
    }
}

} // namespace
} // namespace norva
