/*
 * Checks that replacing a file is all or nothing: after a success the target holds the new bytes,
 * after a failure the old ones, and no temporary file stays behind in either case. Content goes in
 * either as a block of bytes or through a callback that feeds a Sink and returns whether to go
 * ahead. Failures come from ScopedFailure, which makes a chosen step fail, or from a real
 * file-size limit on the process. After each attempt the tests compare the target's bytes and the
 * listing of its folder. Some tests also run the ini writer, which has to keep the same promises.
 */
#include "platform/safewrite.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ini.h"
#include "platform/os.h"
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
    // The iterator leaves out "." and ".." but does return subfolders. Its order is unspecified,
    // so a caller expecting more than one name has to sort.
    for (const auto& l_entry : std::filesystem::directory_iterator(a_sFolder)) {
        l_names.push_back(l_entry.path().filename().string());
    }
    return l_names;
}

// The id of a process that has just ended and been reaped, so that no process has it (until the
// system hands it out again, which takes a full turn of the id range).
pid_t EndedProcessId()
{
    const pid_t l_nChild = ::fork();
    // The child leaves through _exit, so it neither flushes the parent's copied output buffers nor
    // runs exit handlers of the test program.
    if (l_nChild == 0) {
        ::_exit(0);
    }
    // Waiting is what frees the id: an ended child that has not been collected remains a zombie
    // and its id still counts as existing.
    int l_nStatus = 0;
    ::waitpid(l_nChild, &l_nStatus, 0);
    return l_nChild;
}

// The file-size limit of the process lowered for the life of the object, with SIGXFSZ ignored as
// the programs ignore it.
class ScopedFileSizeLimit {
public:
    explicit ScopedFileSizeLimit(rlim_t a_nBytes)
    {
        // The default action of SIGXFSZ ends the process. With the signal ignored, the write call
        // fails with EFBIG instead, which is the error path under test.
        qdv::os::IgnoreFileSizeSignal();
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit l_limit = m_previous;
        // Only the soft limit goes down. The hard limit stays, so the destructor may raise the
        // soft one again without privileges. The limit covers every regular file the process
        // writes, so keep the object's scope short.
        l_limit.rlim_cur = a_nBytes;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &l_limit) == 0;
    }
    ~ScopedFileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_previous); }
    // A copy would restore the limit when it is destroyed, while the first object is still meant
    // to hold it down.
    ScopedFileSizeLimit(const ScopedFileSizeLimit&) = delete;
    ScopedFileSizeLimit& operator=(const ScopedFileSizeLimit&) = delete;
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_previous{};
    bool m_bSet = false;
};

// The two writers of this library, each replacing "<folder>/target.ini" with a few bytes.
struct Writer {
    const char* m_pName;
    std::function<bool(const std::string&)> m_write;
};
// Both get the same job of storing K=2 in section S. The 8 bytes of the first are "[S]", a line
// end, "K=2" and a line end.
const Writer kWriters[] = {
    {"safe writer", [](const std::string& a_sFile) { return WriteFile(a_sFile, "[S]\nK=2\n", 8); }},
    {"ini writer", [](const std::string& a_sFile) { return qdv::ini::WriteValue(a_sFile, "S", "K", "2"); }},
};

TEST(SafeWrite, TheNextWriteInAFolderSweepsTemporaryFilesOfEndedProcessesOnly)
{
    for (const Writer& l_writer : kWriters) {
        SCOPED_TRACE(l_writer.m_pName);
        qdv::test::TempInstall l_install;
        const std::string l_sEnded = std::to_string(EndedProcessId());
        const std::string l_sOwn = std::to_string(::getpid());
        // A temporary name is the target's name, ".tmp", the writer's process id, "_" and a
        // counter. With ended id 4321, save.sav.tmp4321_0 must go. The third name contains
        // ".tmp1_2" as well, so the last ".tmp" has to decide; reading the first would find the
        // running process 1 and keep the file.
        const std::vector<std::string> l_stale = {"save.sav.tmp" + l_sEnded + "_0", "a.ini.tmp" + l_sEnded + "_17",
                                                  "x.tmp1_2.tmp" + l_sEnded + "_3"};
        const std::vector<std::string> l_kept = {
            "live.sav.tmp1_0",                      // process 1 always runs
            "own.sav.tmp" + l_sOwn + "_4",          // this process, perhaps still writing it
            ".tmp" + l_sEnded + "_1",               // no name in front
            "b.tmp0" + l_sEnded + "_1",             // not as a writer prints the id
            "b.tmp" + l_sEnded + "_01",
            "b.tmp" + l_sEnded + "_",
            "b.tmp" + l_sEnded + "_1.bak",
            "b.tmp" + l_sEnded,
            "b.tmp0_1",                             // no process has id 0
            "b.tmp99999999999_1",
            "target.ini",
        };
        for (const std::string& l_sName : l_stale) {
            ASSERT_TRUE(l_install.WriteFile(l_sName, "left by a writer that was killed"));
        }
        for (const std::string& l_sName : l_kept) {
            ASSERT_TRUE(l_install.WriteFile(l_sName, "keep"));
        }
        ASSERT_TRUE(l_install.MakeDir("dir.tmp" + l_sEnded + "_5"));  // only files go

        // One write is enough to trigger the sweep of the target's folder, and the write itself
        // must succeed with all these files around.
        ASSERT_TRUE(l_writer.m_write(l_install.Path("target.ini")));
        std::vector<std::string> l_entries = FolderEntries(l_install.Root());
        std::sort(l_entries.begin(), l_entries.end());
        std::vector<std::string> l_expected = l_kept;
        l_expected.push_back("dir.tmp" + l_sEnded + "_5");
        std::sort(l_expected.begin(), l_expected.end());
        EXPECT_EQ(l_entries, l_expected);
    }
}

TEST(SafeWrite, UnderAFileSizeLimitAWriteFailsAndKeepsTheOldFile)
{
    for (const Writer& l_writer : kWriters) {
        SCOPED_TRACE(l_writer.m_pName);
        qdv::test::TempInstall l_install;
        ASSERT_TRUE(l_install.WriteFile("target.ini", "[S]\nK=1\n"));
        {
            // Both writers need 8 bytes and the limit allows 4, so the failure comes during
            // writing. The old 8-byte file was made before the limit applied.
            ScopedFileSizeLimit l_limit(4);
            ASSERT_TRUE(l_limit.IsSet());
            EXPECT_FALSE(l_writer.m_write(l_install.Path("target.ini")));
        }
        EXPECT_EQ(l_install.ReadFile("target.ini"), "[S]\nK=1\n");
        EXPECT_EQ(FolderEntries(l_install.Root()), std::vector<std::string>{"target.ini"});
    }
    qdv::test::TempInstall l_install;
    std::string l_sError;
    {
        ScopedFileSizeLimit l_limit(4);
        EXPECT_FALSE(WriteFile(l_install.Path("x.sav"), "too long", 8, &l_sError));
    }
    // The error text names the step that failed and then gives the system's message for errno.
    EXPECT_EQ(l_sError, std::string("write: ") + std::strerror(EFBIG));
}

TEST(SafeWrite, CreatesAndReplacesAFileWithoutLeavingATemporaryOne)
{
    qdv::test::TempInstall l_install;
    const std::string l_sFile = l_install.Path("char.bic");
    std::string l_sError;
    ASSERT_TRUE(WriteFile(l_sFile, "first", 5, &l_sError)) << l_sError;
    EXPECT_EQ(l_install.ReadFile("char.bic"), "first");
    // The error string is optional; this call leaves it out.
    ASSERT_TRUE(WriteFile(l_sFile, "second!", 7));
    EXPECT_EQ(l_install.ReadFile("char.bic"), "second!");
    EXPECT_EQ(FolderEntries(l_install.Root()), std::vector<std::string>{"char.bic"});
}

TEST(SafeWrite, PassesLargeAndSmallPiecesThroughTheBufferInOrder)
{
    qdv::test::TempInstall l_install;
    std::string l_sExpected;
    for (size_t i = 0; i < 300000; ++i) {
        // Steps of 7 through 26 letters visit all of them before repeating (a, h, o, v, c, ...),
        // so a lost or moved piece changes the text unless it shifts by a multiple of 26.
        l_sExpected.push_back(static_cast<char>('a' + (i * 7) % 26));
    }
    // Pieces of 1 byte up to beyond the buffer size, so buffered and direct writes interleave.
    const size_t l_aPieces[] = {1, 100, 65535, 2, 70000, 65536, 3, 30000};
    ASSERT_TRUE(WriteFile(l_install.Path("big.mod"), [&](Sink& a_sink) {
        size_t l_nPos = 0;
        for (size_t i = 0; l_nPos < l_sExpected.size(); ++i) {
            // One round of the eight pieces is 231177 bytes. The second round adds 1, 100, 65535
            // and 2, and the piece of 70000 is then cut to the 3185 bytes that remain.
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
    // Longer than the 70000 bytes let through in the second case, so that failure falls in the
    // middle of the data.
    const std::string l_sNew(100000, 'n');
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        qdv::test::TempInstall l_install;
        ASSERT_TRUE(l_install.WriteFile("save.sav", "old content"));
        std::string l_sError;
        {
            // The injected failure ends with this block, before the results are examined.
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
    // Starts as true, so the check below fails if the callback never reaches its second write.
    bool l_bSecondWrite = true;
    EXPECT_FALSE(WriteFile(l_install.Path("x.utc"), [&](Sink& a_sink) {
        a_sink.Write(std::string(70000, 'x').data(), 70000);  // bypasses the buffer and fails
        // A single byte is small enough to be buffered, yet it has to be refused because an
        // earlier write failed.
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
    // The write itself is carried out, then "&& false" makes the callback report failure. The
    // caller must still get an error text, although no system call went wrong.
    EXPECT_FALSE(WriteFile(l_install.Path("x.utc"), [](Sink& a_sink) { return a_sink.Write("ab", 2) && false; },
                           &l_sError));
    EXPECT_FALSE(l_install.Exists("x.utc"));
    EXPECT_FALSE(l_sError.empty());
    EXPECT_TRUE(FolderEntries(l_install.Root()).empty());
}

TEST(SafeWrite, FailsForAMissingFolderAndKeepsTheTargetsPermissions)
{
    qdv::test::TempInstall l_install;
    // The missing folder is not created on the way; the write just fails.
    EXPECT_FALSE(WriteFile(l_install.Path("nowhere/x.utc"), "a", 1));

    ASSERT_TRUE(l_install.WriteFile("ro.ini", "old"));
    // The new content arrives in a new file renamed over the old one, so the mode has to be
    // carried across. 0640 differs from both 0600 and the common default 0644, so neither can pass
    // by accident.
    ASSERT_EQ(::chmod(l_install.Path("ro.ini").c_str(), 0640), 0);
    ASSERT_TRUE(WriteFile(l_install.Path("ro.ini"), "new", 3));
    struct stat l_info;
    ASSERT_EQ(::stat(l_install.Path("ro.ini").c_str(), &l_info), 0);
    EXPECT_EQ(l_info.st_mode & 0777, 0640u);
}

}  // namespace
