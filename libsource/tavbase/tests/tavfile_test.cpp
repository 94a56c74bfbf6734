/*
 * Checks how CTavFile and CTavOverwriteFile open, position, read and write real files. The fixture
 * creates a temporary install and a CTavBase, points the global g_pTavBase at that base and
 * registers the aliases HD0 and DATA, so that a name such as DATA:table can be resolved. Tests use
 * the file object on one side and m_install on the other, so a mistake in the class cannot hide
 * itself. Bytes on disk are compared only after the file object's scope has ended or WriteWhole
 * has returned.
 */
#include "tavbase/tavfile.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cstdio>
#include <string>

#include "platform/os.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "testsupport/tempinstall.h"

namespace {

class TavFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.m_pAliases->Add("HD0", ".\\");
        m_base.m_pAliases->Add("DATA", ".\\data");
        m_install.MakeDir("data");
    }
    // Runs before the members are destroyed, so the global does not point at m_base while that is
    // going away.
    void TearDown() override { g_pTavBase = nullptr; }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(TavFileTest, WritesThroughTheAliasAndReadsBack)
{
    {
        // The type number supplies the extension: 2017 gives table.2da here, while 10 gives .txt
        // and 2009 gives .nss further down. With 0xFFFF the tests spell the extension out in the
        // name.
        CTavFile l_file("DATA:\\table", 2017, "wb");
        ASSERT_TRUE(l_file.IsOpen());
        EXPECT_EQ(l_file.WriteString("2DA V2.0"), 8);
        const uint8_t l_aBytes[4] = {1, 2, 3, 4};
        // Transfers return bytes, not elements: two elements of 2 bytes give 4. With the 8 bytes
        // of text, written without a closing zero, the file holds 12.
        EXPECT_EQ(l_file.Write(l_aBytes, 2, 2), 4);
        EXPECT_TRUE(l_file.Flush());
    }
    EXPECT_EQ(m_install.ReadFile("data/table.2da"), std::string("2DA V2.0\x01\x02\x03\x04", 12));

    // The alias in lower case and without the backslash must reach the same file as DATA:\table
    // above.
    CTavFile l_file("data:table", 2017, "rb");
    ASSERT_TRUE(l_file.IsOpen());
    EXPECT_EQ(l_file.GetSize(), 12);
    char l_aBuffer[16] = {};
    EXPECT_EQ(l_file.Read(l_aBuffer, 4, 2), 8);
    EXPECT_EQ(std::string(l_aBuffer, 8), "2DA V2.0");
    EXPECT_TRUE(l_file.SeekBeginning());
    EXPECT_EQ(l_file.Read(l_aBuffer, 1, 3), 3);
    EXPECT_EQ(std::string(l_aBuffer, 3), "2DA");
}

TEST_F(TavFileTest, ReadCountsOnlyWholeElements)
{
    m_install.WriteFile("data/ten.bin", "0123456789");
    CTavFile l_file("DATA:ten.bin", 0xFFFF, "rb");
    ASSERT_TRUE(l_file.IsOpen());
    int32_t l_aElements[4] = {};
    // Ten bytes hold two whole 4-byte elements, so 8 is returned and not 10. The two bytes left
    // over cannot fill an element, which makes the next read return 0.
    EXPECT_EQ(l_file.Read(l_aElements, 4, 3), 8);
    EXPECT_EQ(l_file.Read(l_aElements, 4, 3), 0);  // nothing whole is left
}

TEST_F(TavFileTest, GetSizeLeavesThePositionWhereItWas)
{
    m_install.WriteFile("data/abc.bin", "abcdefgh");
    CTavFile l_file("DATA:abc.bin", 0xFFFF, "rb");
    ASSERT_TRUE(l_file.Seek(3, SEEK_SET));
    // Measuring the size may move the stream, so the old position must be put back: the read that
    // follows has to deliver the byte at offset 3, which is 'd'.
    EXPECT_EQ(l_file.GetSize(), 8);
    char l_c = 0;
    ASSERT_EQ(l_file.Read(&l_c, 1, 1), 1);
    EXPECT_EQ(l_c, 'd');
}

TEST_F(TavFileTest, GetSizeReportsFilesBeyondTwoGibibytes)
{
    // The shift is done in 64 bits because 3 << 30 is 3221225472, more than the 2147483647 a
    // 32-bit int can hold. One byte written there makes the size 3221225473.
    const int64_t l_nOffset = int64_t{3} << 30;
    CTavFile l_file("DATA:big.bin", 0xFFFF, "wb");
    ASSERT_TRUE(l_file.IsOpen());
    // A sparse file: only the last byte takes space.
    ASSERT_TRUE(l_file.Seek(static_cast<long>(l_nOffset), SEEK_SET));
    ASSERT_EQ(l_file.Write("x", 1, 1), 1);
    EXPECT_EQ(l_file.GetSize(), l_nOffset + 1);
}

TEST_F(TavFileTest, ReadStringTakesUpToTheMaximumAndStopsTheTextAtAZeroByte)
{
    // The length 9 is given because the text has a zero byte inside; without it the string would
    // end after "abcdef".
    m_install.WriteFile("data/x.bin", std::string("abcdef\0gh", 9));
    CTavFile l_file("DATA:x.bin", 0xFFFF, "rb");
    ASSERT_TRUE(l_file.IsOpen());

    CTavString l_sText;
    EXPECT_EQ(l_file.ReadString(l_sText, 4), 4);
    EXPECT_EQ(l_sText, "abcd");
    EXPECT_EQ(l_file.Tell(), 4);
    EXPECT_EQ(l_file.ReadString(l_sText, 100), 5);  // the rest, "ef", a zero byte and "gh"
    EXPECT_EQ(l_sText, "ef");
    EXPECT_EQ(l_file.ReadString(l_sText, 100), 0);  // at the end: the empty text
    EXPECT_TRUE(l_sText.IsEmpty());

    l_sText = "kept";
    // A negative maximum leaves the caller's text alone, unlike a read at the end of the file,
    // which empties it.
    EXPECT_EQ(l_file.ReadString(l_sText, -1), 0);
    EXPECT_EQ(l_sText, "kept");

    const std::string l_sLong(10000, 'z');  // longer than one read step
    m_install.WriteFile("data/long.txt", l_sLong);
    CTavFile l_long("DATA:long", 10, "rb");
    EXPECT_EQ(l_long.ReadString(l_sText, 9999), 9999);
    EXPECT_EQ(std::string(l_sText.CStr()), l_sLong.substr(1));
}

TEST_F(TavFileTest, WriteTextTellAndSeekToEndWorkTogether)
{
    {
        CTavFile l_file("DATA:out", 10, "wb+");
        ASSERT_TRUE(l_file.IsOpen());
        EXPECT_EQ(l_file.WriteText("hello"), 5);
        // Empty and null texts count as nothing to write and do not move the position, so Tell
        // still answers 5.
        EXPECT_EQ(l_file.WriteText(""), 0);
        EXPECT_EQ(l_file.WriteText(nullptr), 0);
        EXPECT_EQ(l_file.Tell(), 5);
        EXPECT_TRUE(l_file.SeekBeginning());
        EXPECT_EQ(l_file.Tell(), 0);
        // Without this seek the position would be 0 and " world" would overwrite "hello" instead
        // of following it.
        EXPECT_TRUE(l_file.SeekToEnd());
        EXPECT_EQ(l_file.Tell(), 5);
        EXPECT_EQ(l_file.WriteText(" world"), 6);
    }
    EXPECT_EQ(m_install.ReadFile("data/out.txt"), "hello world");
}

TEST_F(TavFileTest, NamesThatDoNotResolveNeverOpenAndEveryOperationFails)
{
    // Both files exist, so a failure to open below comes from the name and not from a missing
    // file. DATA:..\x, for example, would reach the second one if leaving the alias folder were
    // allowed.
    m_install.WriteFile("data/x.txt", "x");
    m_install.WriteFile("x.txt", "x");
    for (const char* l_pName : {"x", ":x", "NOSUCH:x", "DAT:x", "DATA:..\\x", "HD0:data\\..\\..\\x"}) {
        CTavFile l_file(l_pName, 10, "rb+");
        EXPECT_FALSE(l_file.IsOpen()) << l_pName;
        char l_aBuffer[4] = {};
        EXPECT_FALSE(l_file.Flush());
        // The size is -1 when nothing is open, which keeps this case apart from an empty file,
        // whose size is 0.
        EXPECT_EQ(l_file.GetSize(), -1);
        EXPECT_EQ(l_file.Read(l_aBuffer, 1, 1), 0);
        EXPECT_EQ(l_file.Write(l_aBuffer, 1, 1), 0);
        EXPECT_EQ(l_file.WriteString("abc"), 0);
        EXPECT_FALSE(l_file.Seek(0, SEEK_SET));
        EXPECT_FALSE(l_file.SeekBeginning());
        EXPECT_FALSE(l_file.SeekToEnd());
        EXPECT_EQ(l_file.Tell(), 0);
        CTavString l_sText("untouched");
        EXPECT_EQ(l_file.ReadString(l_sText, 4), 0);
        EXPECT_EQ(l_sText, "untouched");
        EXPECT_EQ(l_file.WriteText("abc"), 0);
    }
}

TEST_F(TavFileTest, WritingOutsideTheInstallationIsRefused)
{
    // Mode "w" creates a missing file, so the test also looks for a stray file beside the install.
    CTavFile l_file("HD0:..\\escaped", 10, "w");
    EXPECT_FALSE(l_file.IsOpen());
    EXPECT_FALSE(m_install.Exists("../escaped.txt"));
}

TEST_F(TavFileTest, AFolderDoesNotOpenAsAFile)
{
    m_install.MakeDir("data/sub");
    // On Linux fopen can open a folder for reading and only the later read fails, so a successful
    // fopen alone does not prove that this is a file.
    CTavFile l_file("DATA:sub", 0xFFFF, "rb");
    EXPECT_FALSE(l_file.IsOpen());
}

TEST_F(TavFileTest, NothingOpensWithoutARoot)
{
    m_install.WriteFile("data/x.txt", "x");
    g_pTavBase = nullptr;
    CTavFile l_file("DATA:x", 10, "rb");
    EXPECT_FALSE(l_file.IsOpen());
}

TEST_F(TavFileTest, TransfersWithImpossibleSizesDoNothing)
{
    m_install.WriteFile("data/x.bin", "0123456789");
    CTavFile l_file("DATA:x.bin", 0xFFFF, "rb+");
    ASSERT_TRUE(l_file.IsOpen());
    char l_aBuffer[16] = {};
    EXPECT_EQ(l_file.Read(l_aBuffer, -1, 4), 0);
    EXPECT_EQ(l_file.Read(l_aBuffer, 4, -1), 0);
    // 0x10000 times 0x10000 is 2^32, which wraps to 0 in 32 bits and does not fit the int32 range
    // either.
    EXPECT_EQ(l_file.Read(l_aBuffer, 0x10000, 0x10000), 0);
    EXPECT_EQ(l_file.Write(l_aBuffer, -4, 2), 0);
    EXPECT_EQ(l_file.Write(l_aBuffer, 0x10000, 0x10000), 0);
    EXPECT_EQ(l_file.GetSize(), 10);
}

// Over an old file of any length, or none, the new bytes and nothing behind them; what a stream
// would not open is refused.
TEST_F(TavFileTest, AnOverwriteLeavesExactlyTheNewBytes)
{
    // The order matters: the first round finds no file, the second and third shrink the content
    // down to nothing, and the last grows it again.
    const std::string l_aContents[] = {"a longer first content", "short", "", "grown again past the first"};
    for (const std::string& l_sContent : l_aContents) {
        ASSERT_TRUE(CTavOverwriteFile::WriteWhole("DATA:out", 2009, l_sContent.data(),
                                                  static_cast<int64_t>(l_sContent.size())));
        EXPECT_EQ(m_install.ReadFile("data/out.nss"), l_sContent);
    }
    {
        // The old content is 26 bytes and the pieces add up to 9, so the remaining 17 have to be
        // cut off when the object closes.
        CTavOverwriteFile l_file("DATA:out", 2009);
        ASSERT_TRUE(l_file.IsOpen());
        EXPECT_EQ(l_file.WriteString("in "), 3);
        EXPECT_EQ(l_file.WriteString("pieces"), 6);
    }  // closed, and cut, when it goes
    EXPECT_EQ(m_install.ReadFile("data/out.nss"), "in pieces");
    m_install.MakeDir("data/sub");
    for (const char* l_pName : {"NOSUCH:out", "HD0:..\\escaped", "DATA:sub", "DATA:missing\\out"}) {
        EXPECT_FALSE(CTavOverwriteFile::WriteWhole(l_pName, 0xFFFF, "x", 1)) << l_pName;
        CTavOverwriteFile l_file(l_pName, 0xFFFF);
        EXPECT_FALSE(l_file.IsOpen()) << l_pName;
        EXPECT_FALSE(l_file.Close());
    }
    // A negative size must be refused before the file is touched, as the old content is still
    // expected afterwards.
    EXPECT_FALSE(CTavOverwriteFile::WriteWhole("DATA:out", 2009, "x", -1));
    EXPECT_EQ(m_install.ReadFile("data/out.nss"), "in pieces");
    EXPECT_FALSE(m_install.Exists("../escaped.txt"));
}

// A write stopped by the file-size limit fails and leaves no old bytes behind what it wrote.
TEST_F(TavFileTest, AFailedOverwriteIsReportedAndCutToWhatWasWritten)
{
    ASSERT_TRUE(m_install.WriteFile("data/out.nss", "0123456789abcdefghij"));
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored the write returns an error that the code can report.
    ASSERT_TRUE(qdv::os::IgnoreFileSizeSignal());
    rlimit l_previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &l_previous), 0);
    rlimit l_limit = l_previous;
    // Only the soft limit is lowered, so the process may raise it again. The result is kept in a
    // variable and checked once the old limit is back, because the limit applies to the whole
    // process.
    l_limit.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l_limit), 0);
    const bool l_bWritten = CTavOverwriteFile::WriteWhole("DATA:out", 2009, "new content too long", 20);
    ::setrlimit(RLIMIT_FSIZE, &l_previous);
    EXPECT_FALSE(l_bWritten);
    const std::string l_sLeft = m_install.ReadFile("data/out.nss");
    EXPECT_LE(l_sLeft.size(), 8u);
    // Whatever is left, from 0 to 8 bytes, must be the start of the new content. Old bytes behind
    // it, such as "89abcdefghij", would break the size check above.
    EXPECT_EQ(l_sLeft, std::string("new content too long").substr(0, l_sLeft.size()));
}

}  // namespace
