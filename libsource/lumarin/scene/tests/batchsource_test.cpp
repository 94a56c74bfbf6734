/*
 * Exercises the stack of batch sources that feeds console commands, whether the lines and bytes
 * come from disk files or from blocks handed over by the host's resource hooks. Tests write files
 * into a temporary installation or entries into a map, open or run them by name, and compare what
 * arrives. Two console commands and two hook functions log their calls in namespace-level vectors,
 * which the fixture empties before each test. The fixture also swaps the global engine hooks, so
 * its teardown has to close the remaining sources before it puts the saved hooks back.
 */
#include "lumarin/batchsource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "lumarin/consolefunc.h"
#include "lumarin/enginehooks.h"
#include "testsupport/tempinstall.h"

namespace batchsource_test {

std::vector<std::string> s_ran;
std::vector<std::string> s_taken;
// Host resources by "name|extension", and the blocks given back.
std::map<std::string, std::string> s_resources;
std::vector<void*> s_freed;

// Logs the text after the command name: the line "record one" adds "one".
void Record(char* a_pArguments) { s_ran.push_back(a_pArguments); }

// Consumes the next line of the innermost source, as the text model reader does.
void TakeNextLine(char*)
{
    const char* l_pLine = NextConsoleLine();
    // A null pointer can't initialise a std::string, so the end of a source is logged as readable
    // text instead.
    s_taken.push_back(l_pLine != nullptr ? l_pLine : "(null)");
}

// The key keeps the extension exactly as passed, so "tree|.mdl" and "tree|mdl" are different
// resources. The extension is appended unchecked and must not be null. The length is written only
// on a hit.
void* LoadTestResource(const char* a_pName, const char* a_pExtension, int* r_pLength)
{
    const auto l_it = s_resources.find(std::string(a_pName) + "|" + a_pExtension);
    if (l_it == s_resources.end()) {
        return nullptr;
    }
    *r_pLength = static_cast<int>(l_it->second.size());
    // The map keeps ownership. The pointer holds as long as the entry is neither changed nor
    // erased, which lets tests compare addresses.
    return l_it->second.data();
}

// Only notes the address; the bytes belong to the map's string, so deleting them here would
// corrupt it.
void FreeTestResource(void* a_pData) { s_freed.push_back(a_pData); }

class BatchSource : public ::testing::Test {
protected:
    void SetUp() override
    {
        s_ran.clear();
        s_taken.clear();
        s_resources.clear();
        s_freed.clear();
        m_savedHooks = g_engineHooks;
        // With both hooks null, names resolve on disk until a test calls InstallHost.
        g_engineHooks.LoadResource = nullptr;
        g_engineHooks.FreeResource = nullptr;
    }
    void TearDown() override
    {
        // Some tests end with sources still open. They are closed while the test hooks are in
        // place, so host blocks go back to FreeTestResource and not to the restored hooks.
        while (CountBatchSources() > 0) {
            CloseBatchSource(nullptr);
        }
        g_engineHooks = m_savedHooks;
    }
    void InstallHost()
    {
        g_engineHooks.LoadResource = &LoadTestResource;
        g_engineHooks.FreeResource = &FreeTestResource;
    }

    qdv::test::TempInstall m_install;
    EngineHooks m_savedHooks;
    ConsoleFunc m_record{"record", &Record};
    ConsoleFunc m_take{"takeline", &TakeNextLine};
};

TEST_F(BatchSource, RunsEachCommandLineOnceTrimmed)
{
    // Blank, whitespace-only and # lines run nothing, CRLF endings are trimmed, and the last
    // command runs without a newline after it.
    ASSERT_TRUE(m_install.WriteFile("setup.txt", "\n# record comment\n   \t\n  record one  \t\r\n\r\n#\nrecord two"));
    EXPECT_STREQ(RunBatchFile("setup.txt"), "Done executing file 'setup.txt'");
    EXPECT_EQ(s_ran, (std::vector<std::string>{"one", "two"}));
    EXPECT_EQ(CountBatchSources(), 0);
}

TEST_F(BatchSource, ACommandTakesTheNextLineOfTheRunningFile)
{
    ASSERT_TRUE(m_install.WriteFile("model.mdl", "takeline\nrecord consumed\nrecord after\n"));
    EXPECT_STREQ(RunBatchFile("model.mdl"), "Done executing file 'model.mdl'");
    // The taken line comes raw, with its newline, and the runner then resumes at the line after
    // it.
    EXPECT_EQ(s_taken, (std::vector<std::string>{"record consumed\n"}));
    EXPECT_EQ(s_ran, (std::vector<std::string>{"after"}));
}

TEST_F(BatchSource, AMissingFileRunsNothing)
{
    EXPECT_STREQ(RunBatchFile("nosuch.txt"), "ERROR:  file 'nosuch.txt' doesn't exist");
    EXPECT_EQ(CountBatchSources(), 0);
    const std::string l_sLong(70, 'n');
    // 74 characters with the extension. The length error appears although no such file exists
    // either, so it takes precedence over the missing-file error.
    EXPECT_STREQ(RunBatchFile((l_sLong + ".txt").c_str()),
                 ("ERROR:  file name '" + l_sLong + ".txt' too long").c_str());
}

TEST_F(BatchSource, ALongFileLineArrivesInPiecesEachCountedAsALine)
{
    ASSERT_TRUE(m_install.WriteFile("long.txt", std::string(4000, 'a') + "\nb"));
    OpenResource* l_pSource = OpenBatchSource("long", "txt", nullptr, 0);
    ASSERT_NE(l_pSource, nullptr);
    const char* l_pLine = NextSourceLine(l_pSource);
    ASSERT_NE(l_pLine, nullptr);
    // The second piece is "a\n", so the first held 3999 of the 4000 characters.
    EXPECT_EQ(std::string(l_pLine), std::string(kBatchFileLinePiece, 'a'));
    EXPECT_EQ(l_pSource->m_nLineNumber, 1);
    EXPECT_STREQ(NextSourceLine(l_pSource), "a\n");
    EXPECT_STREQ(NextSourceLine(l_pSource), "b");
    EXPECT_EQ(NextSourceLine(l_pSource), nullptr);
    // Two pieces, "b" and the failed read at the end make four: the read that returns null is
    // counted too.
    EXPECT_EQ(l_pSource->m_nLineNumber, 4);
    CloseBatchSource(l_pSource);
}

TEST_F(BatchSource, FileNamesJoinNameAndExtension)
{
    ASSERT_TRUE(m_install.WriteFile("rock.mdl", "record rock\n"));
    ASSERT_TRUE(m_install.WriteFile("plain", "record plain\n"));
    // The dot is added only where the extension lacks one, so both spellings give "rock.mdl".
    for (const char* l_pExtension : {".mdl", "mdl"}) {
        OpenResource* l_pSource = OpenBatchSource("rock", l_pExtension, nullptr, 0);
        ASSERT_NE(l_pSource, nullptr) << l_pExtension;
        EXPECT_STREQ(l_pSource->m_aName, "rock.mdl");
        EXPECT_EQ(l_pSource->m_pFile != nullptr, true);
        CloseBatchSource(l_pSource);
    }
    OpenResource* l_pPlain = OpenBatchSource("plain", nullptr, nullptr, 0);
    ASSERT_NE(l_pPlain, nullptr);
    EXPECT_STREQ(l_pPlain->m_aName, "plain");
    CloseBatchSource(l_pPlain);
    EXPECT_STREQ(RunBatchFile("plain"), "Done executing file 'plain'");
    EXPECT_EQ(s_ran, (std::vector<std::string>{"plain"}));
}

TEST_F(BatchSource, OnlyPlainNamesInsideTheInstallationOpen)
{
    ASSERT_TRUE(m_install.WriteFile("sub/inner.txt", "record inner\n"));
    ASSERT_TRUE(m_install.WriteFile("top.txt", "record top\n"));
    const std::string l_sAbsolute = m_install.Path("top");
    // The sub/inner and top files exist, so it is the form of the name that gets these refused:
    // separators, parent steps, a drive prefix or an absolute path.
    for (const char* l_pName : {"sub/inner", "sub\\inner", "../top", "..", "c:top", l_sAbsolute.c_str()}) {
        EXPECT_EQ(OpenBatchSource(l_pName, "txt", nullptr, 0), nullptr) << l_pName;
    }
    EXPECT_EQ(CountBatchSources(), 0);
    EXPECT_EQ(OpenBatchSource(std::string(60, 'x').c_str(), "txt", nullptr, 0), nullptr);
}

TEST_F(BatchSource, HostResourcesGoLineByLineAndBackToTheHostOnce)
{
    InstallHost();
    s_resources["tree|.mdl"] = "record a\nrecord b";
    ASSERT_TRUE(m_install.WriteFile("disk.mdl", "record disk\n"));
    int l_nLength = -1;
    OpenResource* l_pSource = OpenBatchSource("tree", ".mdl", &l_nLength, 1);
    ASSERT_NE(l_pSource, nullptr);
    // 8 characters, a newline and 8 more make 17; no terminator is counted.
    EXPECT_EQ(l_nLength, 17);
    EXPECT_EQ(l_pSource->m_pFile, nullptr);
    EXPECT_EQ(l_pSource->m_nLineNumber, -1);
    EXPECT_STREQ(NextConsoleLine(), "record a\n");
    EXPECT_STREQ(NextConsoleLine(), "record b");
    EXPECT_EQ(NextConsoleLine(), nullptr);
    CloseBatchSource(nullptr);
    EXPECT_EQ(s_freed, (std::vector<void*>{s_resources["tree|.mdl"].data()}));

    // With resource only set, a file on disk is not tried; without, it is.
    EXPECT_EQ(OpenBatchSource("disk", ".mdl", nullptr, 1), nullptr);
    OpenResource* l_pDisk = OpenBatchSource("disk", ".mdl", nullptr, 0);
    ASSERT_NE(l_pDisk, nullptr);
    EXPECT_NE(l_pDisk->m_pFile, nullptr);
    CloseBatchSource(l_pDisk);

    // A batch file of the host runs like a file.
    EXPECT_STREQ(RunBatchFile("tree.mdl"), "Done executing file 'tree.mdl'");
    EXPECT_EQ(s_ran, (std::vector<std::string>{"a", "b"}));
    // One block from the explicit close and one from the run; the disk source in between returned
    // nothing to the host.
    EXPECT_EQ(s_freed.size(), 2u);
}

TEST_F(BatchSource, AHostLineLongerThanTheBufferArrivesInPieces)
{
    InstallHost();
    s_resources["wide|txt"] = std::string(kBatchResourceBufferSize + 10, 'w') + "\n";
    ASSERT_NE(OpenBatchSource("wide", "txt", nullptr, 1), nullptr);
    EXPECT_EQ(std::string(NextConsoleLine()), std::string(kBatchResourceBufferSize - 1, 'w'));
    // The first piece leaves one byte of the buffer for the terminator, so 10 + 1 characters and
    // the newline remain.
    EXPECT_EQ(std::string(NextConsoleLine()), std::string(11, 'w') + "\n");
    EXPECT_EQ(NextConsoleLine(), nullptr);
}

TEST_F(BatchSource, HostBytesAreHandedOutInPlaceWithinTheBlock)
{
    InstallHost();
    s_resources["bin|.mdl"] = std::string("\0abcdefgh", 9);
    OpenResource* l_pSource = OpenBatchSource("bin", ".mdl", nullptr, 1);
    ASSERT_NE(l_pSource, nullptr);
    const char* l_pBlock = s_resources["bin|.mdl"].data();
    // The same address as the host's block: nothing is copied, and the caller must not free it.
    EXPECT_EQ(TakeBatchBytes(4), l_pBlock);
    EXPECT_EQ(TakeBatchBytes(6, l_pSource), nullptr);  // 5 bytes are left
    // A refused take leaves the position alone, so the next read still starts at "d".
    EXPECT_EQ(l_pSource->m_nRemaining, 5);
    EXPECT_EQ(ReadBatchBytes(kBatchResourceBufferSize), nullptr);  // past the buffer
    EXPECT_STREQ(ReadBatchBytes(2), "de");
    EXPECT_STREQ(ReadBatchBytes(100), "fgh");  // fewer at the end
    EXPECT_EQ(ReadBatchBytes(1), nullptr);
    // Zero bytes is a valid request even at the end, and gives the position just past the ninth
    // byte.
    EXPECT_EQ(TakeBatchBytes(0, l_pSource), l_pBlock + 9);
    EXPECT_EQ(TakeBatchBytes(-1, l_pSource), nullptr);
}

TEST_F(BatchSource, FileBytesAreCopiedAndCountsPastTheFileRefused)
{
    ASSERT_TRUE(m_install.WriteFile("bin.mdl", std::string("\0abcdefgh", 9)));
    OpenResource* l_pSource = OpenBatchSource("bin", "mdl", nullptr, 0);
    ASSERT_NE(l_pSource, nullptr);
    // The file has 9 bytes. The refusal consumes nothing, as the next take still begins at the
    // first byte.
    EXPECT_EQ(TakeBatchBytes(10), nullptr);
    char* l_pBytes = TakeBatchBytes(4);
    ASSERT_NE(l_pBytes, nullptr);
    EXPECT_EQ(std::string(l_pBytes, 4), std::string("\0abc", 4));
    // Unlike a host block, bytes taken from a file are a new array that the caller must delete.
    delete[] l_pBytes;
    EXPECT_EQ(ReadBatchBytes(kBatchFileBufferSize + 1), nullptr);
    const char* l_pRead = ReadBatchBytes(3);
    ASSERT_NE(l_pRead, nullptr);
    EXPECT_EQ(std::string(l_pRead, 3), "def");
    EXPECT_EQ(TakeBatchBytes(3), nullptr);  // two bytes are left
    EXPECT_EQ(ReadBatchBytes(-1), nullptr);
}

TEST_F(BatchSource, SourcesStackInOpeningOrder)
{
    EXPECT_EQ(FindBatchSource(nullptr), nullptr);
    EXPECT_EQ(NextConsoleLine(), nullptr);
    EXPECT_EQ(ReadBatchBytes(1), nullptr);
    ASSERT_TRUE(m_install.WriteFile("one.txt", "first\n"));
    ASSERT_TRUE(m_install.WriteFile("two.txt", "second\n"));
    OpenResource* l_pOne = OpenBatchSource("one", "txt", nullptr, 0);
    OpenResource* l_pTwo = OpenBatchSource("two", "txt", nullptr, 0);
    FILE* l_pFile = std::fopen(m_install.Path("one.txt").c_str(), "rb");
    ASSERT_NE(l_pFile, nullptr);
    OpenResource* l_pHanded = OpenBatchFile(l_pFile);
    ASSERT_NE(l_pHanded, nullptr);
    EXPECT_STREQ(l_pHanded->m_aName, "Batch process");
    // Null stands for the innermost source, here the one opened last.
    EXPECT_EQ(FindBatchSource(nullptr), l_pHanded);
    EXPECT_EQ(FindBatchSource(l_pOne), l_pOne);

    CloseBatchSource(l_pTwo);  // from the middle
    EXPECT_EQ(FindBatchSource(l_pTwo), nullptr);
    // A closed record is no longer found on the stack, so reading through its old pointer gives
    // null.
    EXPECT_EQ(NextSourceLine(l_pTwo), nullptr);
    EXPECT_EQ(CountBatchSources(), 2);
    CloseBatchSource(nullptr);
    EXPECT_EQ(FindBatchSource(nullptr), l_pOne);
    // The handed-in stream was opened on the same file, yet this source still stands at its own
    // first line.
    EXPECT_STREQ(NextConsoleLine(), "first\n");

    // A record that is not on the stack is left alone.
    OpenResource l_stranger;
    CloseBatchSource(&l_stranger);
    EXPECT_EQ(CountBatchSources(), 1);
}

}  // namespace batchsource_test
