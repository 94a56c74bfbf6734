// The root's members that only the game programs use: version texts, dated listings, starting
// programs, digests and random strings.
#include "tavbase/tavbase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

#include "tavbase/tavalias.h"
#include "tavbase/tavversion.h"
#include "testsupport/tempinstall.h"

namespace tavbase_additions_test {

// Sets (or, with null, removes) an environment variable for the life of the object.
class ScopedEnv {
public:
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned. tzset makes a new TZ count for local times at once.
    ScopedEnv(const char* a_pName, const char* a_pValue) : m_sName(a_pName)
    {
        if (const char* l_pOld = std::getenv(a_pName)) {
            m_sOld = l_pOld;
        }
        if (a_pValue != nullptr) {
            ::setenv(a_pName, a_pValue, 1);
        } else {
            ::unsetenv(a_pName);
        }
        ::tzset();
    }
    ~ScopedEnv()
    {
        if (m_sOld) {
            ::setenv(m_sName.c_str(), m_sOld->c_str(), 1);
        } else {
            ::unsetenv(m_sName.c_str());
        }
        ::tzset();
    }

private:
    std::string m_sName;
    // Empty when the variable was not set, which is different from being set to an empty text: the
    // destructor then removes the variable instead of restoring it.
    std::optional<std::string> m_sOld;
};

// Gives each test its own folder and root object and resets what the process shares: the global
// root pointer, the quit request and the five version texts. Without that, a text read by one test
// would still be there in the next.
class TavBaseAdditions : public testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        TavClearQuitRequest();
        for (CTavString* l_pText :
             {&g_sInstalledVersion, &g_sBuildNumber, &g_sProductVersion, &g_sInternalName, &g_sLegalNotice}) {
            *l_pText = "";
        }
    }
    void TearDown() override
    {
        TavClearQuitRequest();
        // m_base is destroyed after TearDown, so the global pointer is cleared first and does not
        // outlive its object.
        g_pTavBase = nullptr;
    }

    // Writes a one-byte file and sets its access and write times to a_nSeconds after the start of
    // 1970 in UTC, so that a listing shows times known beforehand.
    void Touch(const std::string& a_sRelative, int64_t a_nSeconds)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sRelative, "x"));
        const struct timespec l_aTimes[2] = {{static_cast<time_t>(a_nSeconds), 0}, {static_cast<time_t>(a_nSeconds), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, m_install.Path(a_sRelative).c_str(), l_aTimes, 0), 0);
    }

    // Declared before m_base, so the folder exists when the root object is built and is removed
    // only after it is gone.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

TEST_F(TavBaseAdditions, VersionTextsComeFromTheRegistryAndTheBuild)
{
    // The registry values are read from qdv/registry.ini below this directory, so the variable
    // keeps the user's own configuration out of the test.
    ScopedEnv l_config("XDG_CONFIG_HOME", m_install.Root().c_str());
    ASSERT_TRUE(m_install.WriteFile("qdv/registry.ini", "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=1.69\n"));
    m_base.ReadVersionInfo();
    EXPECT_EQ(g_sInstalledVersion, "1.69");
    EXPECT_EQ(g_sBuildNumber, TAV_VERSION_PRIVATE_BUILD);
    EXPECT_GT(g_sBuildNumber.AsINT(), 0);  // the handshake compares it as a number
    EXPECT_EQ(g_sProductVersion, TAV_VERSION_PRODUCT_VERSION);
    EXPECT_EQ(g_sInternalName, TAV_VERSION_INTERNAL_NAME);
    EXPECT_EQ(g_sLegalNotice, TAV_VERSION_LEGAL_NOTICE);
}

TEST_F(TavBaseAdditions, InstalledVersionStaysEmptyWithoutTheRegistryValueAndIsCutAt259)
{
    ScopedEnv l_config("XDG_CONFIG_HOME", m_install.Root().c_str());
    m_base.ReadVersionInfo();  // no registry file
    EXPECT_TRUE(g_sInstalledVersion.IsEmpty());
    EXPECT_FALSE(g_sBuildNumber.IsEmpty());

    // The section is there but holds another value, so finding the section alone must not fill in
    // a version.
    ASSERT_TRUE(m_install.WriteFile("qdv/registry.ini", "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nLocation=/x\n"));
    m_base.ReadVersionInfo();
    EXPECT_TRUE(g_sInstalledVersion.IsEmpty());

    ASSERT_TRUE(m_install.WriteFile("qdv/registry.ini",
                                    "[SOFTWARE\\Ambervale\\QDV\\Quarrydeep]\nVersion=" + std::string(300, '7') + "\n"));
    m_base.ReadVersionInfo();
    EXPECT_EQ(std::string(g_sInstalledVersion.CStr()), std::string(259, '7'));
}

TEST_F(TavBaseAdditions, DatedListingTakesFilesOfTheTypeWithLocalWriteTimes)
{
    // EST5 is five hours behind UTC and has no summer time, so the expected hours do not depend on
    // where the test runs.
    ScopedEnv l_zone("TZ", "EST5");
    m_base.m_pAliases->Add("SAVES", ".\\saves");
    Touch("saves/b.sav", 1700000000);
    Touch("saves/A.SAV", 946684799);
    Touch("saves/c.txt", 1234567890);
    // A folder whose name ends in the wanted extension, which the listing must pass over.
    m_install.MakeDir("saves/folder.sav");

    CTavArrayList<CTavDirEntryTime> l_list;
    CTavDirEntryTime l_kept;
    l_kept.m_sName = "B.sav";
    l_list.Add(l_kept);
    // The answer counts the entries added, not the length of the list: b.sav and A.SAV match
    // without regard to case, c.txt does not. The entry that was there before is kept and sorted
    // in with the new ones, which makes three.
    ASSERT_EQ(m_base.GetDirectoryListWithTimes(l_list, "SAVES:", 2057, 1), 2);
    ASSERT_EQ(l_list.num, 3);
    EXPECT_EQ(l_list[0].m_sName, "A.SAV");
    EXPECT_EQ(l_list[1].m_sName, "B.sav");
    EXPECT_EQ(l_list[2].m_sName, "b.sav");

    // 946684799 is one second before the year 2000 in UTC, 23:59:59, and thus 18:59:59 on 31
    // December 1999 in this zone. Months and days count from 1.
    const CTavDirEntryTime& l_first = l_list[0];
    EXPECT_EQ(l_first.m_nYear, 1999);
    EXPECT_EQ(l_first.m_nMonth, 12);
    EXPECT_EQ(l_first.m_nDay, 31);
    EXPECT_EQ(l_first.m_nHour, 18);
    EXPECT_EQ(l_first.m_nMinute, 59);
    EXPECT_EQ(l_first.m_nSecond, 59);
    // 1700000000 is 22:13:20 UTC on 14 November 2023, five hours later than the local time
    // expected here.
    const CTavDirEntryTime& l_last = l_list[2];
    EXPECT_EQ(l_last.m_nYear, 2023);
    EXPECT_EQ(l_last.m_nMonth, 11);
    EXPECT_EQ(l_last.m_nDay, 14);
    EXPECT_EQ(l_last.m_nHour, 17);
    EXPECT_EQ(l_last.m_nMinute, 13);
    EXPECT_EQ(l_last.m_nSecond, 20);

    // Without a known extension every file is taken; unsorted, they go at the end.
    CTavArrayList<CTavDirEntryTime> l_all;
    // c.txt now counts as well, while folder.sav is still left out, so the answer is 3 and not 4.
    EXPECT_EQ(m_base.GetDirectoryListWithTimes(l_all, "SAVES:", 0xFFFF, 0), 3);
    EXPECT_EQ(l_all.num, 3);
}

TEST_F(TavBaseAdditions, DatedListingOfAFolderThatCannotBeSearchedTakesNothing)
{
    m_base.m_pAliases->Add("SAVES", ".\\saves");  // the folder does not exist
    // The first name fails at the missing folder, the second already at the unknown alias. The
    // caller sees 0 and an untouched list in both cases.
    for (const char* l_pDirectory : {"SAVES:", "NOSUCHALIAS:"}) {
        CTavArrayList<CTavDirEntryTime> l_list;
        EXPECT_EQ(m_base.GetDirectoryListWithTimes(l_list, l_pDirectory, 2057, 1), 0) << l_pDirectory;
        EXPECT_EQ(l_list.num, 0);
    }
}

class TavBaseRunProgram : public TavBaseAdditions {
protected:
    // utils/recorder.sh writes its arguments after the program name, one a line, to args.txt.
    void MakeRecorder()
    {
        // The script writes to a .tmp file and renames it when done. A rename puts the complete
        // file in place at once, so WaitForRecord cannot read half a record.
        const std::string l_sOut = m_install.Path("args.txt");
        m_install.WriteFile("utils/recorder.sh", "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + l_sOut + ".tmp'\nmv '" +
                                                     l_sOut + ".tmp' '" + l_sOut + "'\n");
        ::chmod(m_install.Path("utils/recorder.sh").c_str(), 0755);
    }

    // The started program runs beside the test, so this looks for its file up to 1000 times, 10 ms
    // apart, about ten seconds in all. If the file does not appear, the caller's comparison fails.
    std::string WaitForRecord()
    {
        for (int i = 0; i < 1000 && !m_install.Exists("args.txt"); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_install.ReadFile("args.txt");
    }
};

TEST_F(TavBaseRunProgram, StartsTheProgramWithTheSplitCommandLineAndNoShell)
{
    MakeRecorder();
    // The first word is the program's name and does not reach the script as an argument. Quotes
    // hold "a b" together, while $(touch pwned) is split at its space into two plain arguments. A
    // shell would have run it and created the file pwned.
    EXPECT_EQ(m_base.RunProgram(".\\utils\\recorder.sh", "recorder.sh \"a b\" $(touch pwned) -log", 0), 1);
    EXPECT_EQ(WaitForRecord(), "a b\n$(touch\npwned)\n-log\n");
    EXPECT_FALSE(m_install.Exists("pwned"));
    EXPECT_FALSE(TavIsQuitRequested());
}

TEST_F(TavBaseRunProgram, QuitFlagPostsTheQuitRequestOnlyWhenTheProgramStarted)
{
    MakeRecorder();
    // A program that cannot be started answers 0 and posts no quit request even with the flag set,
    // so the caller keeps running.
    EXPECT_EQ(m_base.RunProgram(".\\utils\\missing.sh", "", 1), 0);
    EXPECT_FALSE(TavIsQuitRequested());

    EXPECT_EQ(m_base.RunProgram(".\\utils\\recorder.sh", "", 1), 1);
    // Starts at -1 so that the 0 checked below must have been stored by the call.
    int l_nExitCode = -1;
    EXPECT_TRUE(TavIsQuitRequested(&l_nExitCode));
    EXPECT_EQ(l_nExitCode, 0);
    EXPECT_EQ(WaitForRecord(), "\n");  // an empty command line gives the program name alone (printf of nothing)

    TavClearQuitRequest();
    EXPECT_FALSE(TavIsQuitRequested());
}

TEST_F(TavBaseAdditions, DigestHexIsTheMD5OfTheTextsBytesInLowerCase)
{
    EXPECT_EQ(m_base.GetDigestHex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(m_base.GetDigestHex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    // The digest covers the three bytes E9 74 E9 as they stand. Converting the text to UTF-8 first
    // would make five bytes and another digest.
    EXPECT_EQ(m_base.GetDigestHex("\xE9t\xE9"), "70b06e3087350c8c4fc3f13e741879f3");
}

TEST_F(TavBaseAdditions, RandomStringHasTheAskedNumberOfNonZeroBytes)
{
    // Two independent texts of 32 random bytes have next to no chance of being equal, so the
    // comparison below does not fail by accident.
    const CTavString l_sFirst = m_base.GetRandomString(32);
    EXPECT_EQ(l_sFirst.GetLength(), 32);
    EXPECT_NE(m_base.GetRandomString(32), l_sFirst);  // the pool moves on with every draw
}

}  // namespace tavbase_additions_test
