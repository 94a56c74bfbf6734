#include "platform/safewrite.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "testsupport/tempinstall.h"

namespace {

using qdv::safewrite::FailurePoint;
using qdv::safewrite::ScopedFailure;
using qdv::safewrite::Sink;
using qdv::safewrite::WriteFile;

// Names of everything in the folder, so a test can see that no temporary file was left behind.
std::vector<std::string> FolderEntries(const std::string& a_sFolder)
{
    std::vector<std::string> l_names;
    for (const auto& l_entry : std::filesystem::directory_iterator(a_sFolder)) {
        l_names.push_back(l_entry.path().filename().string());
    }
    return l_names;
}

TEST(SafeWrite, CreatesAndReplacesAFileWithoutLeavingATemporaryOne)
{
    qdv::test::TempInstall l_install;
    const std::string l_sFile = l_install.Path("char.bic");
    std::string l_sError;
    ASSERT_TRUE(WriteFile(l_sFile, "first", 5, &l_sError)) << l_sError;
    EXPECT_EQ(l_install.ReadFile("char.bic"), "first");
    ASSERT_TRUE(WriteFile(l_sFile, "second!", 7));
    EXPECT_EQ(l_install.ReadFile("char.bic"), "second!");
    EXPECT_EQ(FolderEntries(l_install.Root()), std::vector<std::string>{"char.bic"});
}

TEST(SafeWrite, PassesLargeAndSmallPiecesThroughTheBufferInOrder)
{
    qdv::test::TempInstall l_install;
    std::string l_sExpected;
    for (size_t i = 0; i < 300000; ++i) {
        l_sExpected.push_back(static_cast<char>('a' + (i * 7) % 26));
    }
    // Pieces of 1 byte up to beyond the buffer size, so buffered and direct writes interleave.
    const size_t l_aPieces[] = {1, 100, 65535, 2, 70000, 65536, 3, 30000};
    ASSERT_TRUE(WriteFile(l_install.Path("big.mod"), [&](Sink& a_sink) {
        size_t l_nPos = 0;
        for (size_t i = 0; l_nPos < l_sExpected.size(); ++i) {
            const size_t l_nPiece = std::min(l_aPieces[i % 8], l_sExpected.size() - l_nPos);
            if (!a_sink.Write(l_sExpected.data() + l_nPos, l_nPiece)) {
                return false;
            }
            l_nPos += l_nPiece;
        }
        return a_sink.GetBytesWritten() == l_sExpected.size();
    }));
    EXPECT_EQ(l_install.ReadFile("big.mod"), l_sExpected);
}

TEST(SafeWrite, AnyFailingStepKeepsTheOldFileWholeAndRemovesTheTemporaryOne)
{
    struct Case {
        const char* m_pName;
        FailurePoint m_point;
        uint64_t m_nAfterBytes;
        const char* m_pErrorStart;
    };
    const Case l_aCases[] = {
        {"disk full at once", FailurePoint::kWrite, 0, "write"},
        {"disk full midway", FailurePoint::kWrite, 70000, "write"},
        {"sync", FailurePoint::kSync, 0, "fsync"},
        {"rename", FailurePoint::kRename, 0, "rename"},
    };
    const std::string l_sNew(100000, 'n');
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        qdv::test::TempInstall l_install;
        ASSERT_TRUE(l_install.WriteFile("save.sav", "old content"));
        std::string l_sError;
        {
            ScopedFailure l_failure(l_case.m_point, l_case.m_nAfterBytes);
            EXPECT_FALSE(WriteFile(l_install.Path("save.sav"), l_sNew.data(), l_sNew.size(), &l_sError));
        }
        EXPECT_EQ(l_sError.rfind(l_case.m_pErrorStart, 0), 0u) << l_sError;
        EXPECT_EQ(l_install.ReadFile("save.sav"), "old content");
        EXPECT_EQ(FolderEntries(l_install.Root()), std::vector<std::string>{"save.sav"});
    }
}

TEST(SafeWrite, AnInjectedDiskFullIsStickyForTheWriter)
{
    qdv::test::TempInstall l_install;
    ScopedFailure l_failure(FailurePoint::kWrite, 10);
    bool l_bSecondWrite = true;
    EXPECT_FALSE(WriteFile(l_install.Path("x.utc"), [&](Sink& a_sink) {
        a_sink.Write(std::string(70000, 'x').data(), 70000);  // bypasses the buffer and fails
        l_bSecondWrite = a_sink.Write("y", 1);
        return !a_sink.HasFailed();
    }));
    EXPECT_FALSE(l_bSecondWrite);
    EXPECT_FALSE(l_install.Exists("x.utc"));
}

TEST(SafeWrite, AWriterThatGivesUpLeavesNoFile)
{
    qdv::test::TempInstall l_install;
    std::string l_sError;
    EXPECT_FALSE(WriteFile(l_install.Path("x.utc"), [](Sink& a_sink) { return a_sink.Write("ab", 2) && false; },
                           &l_sError));
    EXPECT_FALSE(l_install.Exists("x.utc"));
    EXPECT_FALSE(l_sError.empty());
    EXPECT_TRUE(FolderEntries(l_install.Root()).empty());
}

TEST(SafeWrite, FailsForAMissingFolderAndKeepsTheTargetsPermissions)
{
    qdv::test::TempInstall l_install;
    EXPECT_FALSE(WriteFile(l_install.Path("nowhere/x.utc"), "a", 1));

    ASSERT_TRUE(l_install.WriteFile("ro.ini", "old"));
    ASSERT_EQ(::chmod(l_install.Path("ro.ini").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFile(l_install.Path("ro.ini"), "new", 3));
    struct stat l_info;
    ASSERT_EQ(::stat(l_install.Path("ro.ini").c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0640u);
}

}  // namespace
