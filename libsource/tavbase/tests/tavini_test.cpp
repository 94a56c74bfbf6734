/*
 * Checks CTavIni by writing INI files into a temporary install and reading the entries back, for
 * ordinary values and for protected passwords. A read answers 1 and fills the caller's string, or
 * answers 0 and leaves it as it was, which is why the tests put a known text into the string
 * first. A write answers nonzero on success and 0 when it is refused.
 */
#include "tavbase/tavini.h"

#include <string>

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

TEST(TavIniReadIniEntry, AnswersOneOnlyForAValueWithText)
{
    qdv::test::TempInstall l_install;
    // Longer than a read returns: of these 300 characters the table below expects the first 255.
    const std::string l_sLong(300, 'v');
    // Written with other case than it is asked for: the name resolves like on the original system.
    ASSERT_TRUE(l_install.WriteFile("Qdv.INI", "[Alias]\r\n"
                                               "OVERRIDE=.\\override\r\n"
                                               "Empty=\r\n"
                                               "Quotes=\"\"\r\n"
                                               "Long=" + l_sLong + "\r\n"));
    CTavIni l_ini;

    struct Case {
        const char* file;
        const char* key;
        int answer;
        std::string value;
    };
    // Section and key are found in any case. "Quotes" holds only a pair of quotes, and once they
    // are taken off no text is left, so it counts as missing just like "Empty".
    const Case l_aCases[] = {
        {".\\qdv.ini", "override", 1, ".\\override"},
        {".\\qdv.ini", "Long", 1, std::string(255, 'v')},
        {".\\qdv.ini", "Empty", 0, "default"},
        {".\\qdv.ini", "Quotes", 0, "default"},
        {".\\qdv.ini", "Missing", 0, "default"},
        {".\\other.ini", "override", 0, "default"},
    };
    for (const Case& l_case : l_aCases) {
        // Set anew for every case, so a value left by the case before cannot pass for an untouched
        // one.
        CTavString l_sValue("default");
        EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, l_case.file, "alias", l_case.key), l_case.answer) << l_case.key;
        EXPECT_EQ(std::string(l_sValue.CStr()), l_case.value) << l_case.key;
    }
}

TEST(TavIniWriteValue, WritesKeysThatReadBackAndRefusesWhatWouldNot)
{
    qdv::test::TempInstall l_install;
    ASSERT_TRUE(l_install.WriteFile("qdvplayer.ini", "[Script Options]\r\nEnable Logging=1\r\n"));
    CTavIni l_ini;

    EXPECT_NE(l_ini.WriteValue("0", ".\\qdvplayer.ini", "Script Options", "enable logging"), 0);
    // Neither the section nor the key exists yet, so both have to be added to the file.
    EXPECT_NE(l_ini.WriteValue("5122", ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 0);
    EXPECT_NE(l_ini.WriteValue("x", ".\\new.ini", "Section", "Key"), 0);  // a missing file is created

    CTavString l_sValue;
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "Script Options", "Enable Logging"), 1);
    EXPECT_EQ(l_sValue, "0");  // replaced in place, not added after the old line
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "SERVER OPTIONS", "debugger port"), 1);
    EXPECT_EQ(l_sValue, "5122");
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\new.ini", "Section", "Key"), 1);
    EXPECT_EQ(l_sValue, "x");

    // A line break in the value would split the entry into two lines. The next three calls are
    // refused for an empty key, a folder that does not exist and an empty file name.
    EXPECT_EQ(l_ini.WriteValue("a\nb", ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 0);
    EXPECT_EQ(l_ini.WriteValue("1", ".\\qdvplayer.ini", "Server Options", ""), 0);
    EXPECT_EQ(l_ini.WriteValue("1", ".\\nofolder\\x.ini", "Section", "Key"), 0);
    EXPECT_EQ(l_ini.WriteValue("1", "", "Section", "Key"), 0);
    // The refused writes used this same file, so the old value must have survived them.
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 1);
    EXPECT_EQ(l_sValue, "5122");
}

}  // namespace

// ---- protected values (passwords) ----
#include <sys/stat.h>

#include "testsupport/scopedconfighome.h"

namespace {

TEST(TavIniProtectedValue, PasswordsAreStoredProtectedAndPlainOnesStillRead)
{
    qdv::test::TempInstall l_install;
    // Gives the test a configuration folder of its own. What protects the passwords depends on it,
    // as the second one near the end shows by making the same entry unreadable.
    qdv::test::ScopedConfigHome l_home(l_install.Path("config"));
    CTavIni l_ini;
    ASSERT_NE(l_ini.WriteProtectedValue("hunter2", ".\\qdvplayer.ini", "Server Options", "PlayerPassword"), 0);
    // Storing an empty password succeeds, although reading it back below answers 0.
    ASSERT_NE(l_ini.WriteProtectedValue("", ".\\qdvplayer.ini", "Server Options", "DMPassword"), 0);
    EXPECT_EQ(l_install.ReadFile("qdvplayer.ini").find("hunter2"), std::string::npos);
    struct stat l_info;
    ASSERT_EQ(::stat(l_install.Path("qdvplayer.ini").c_str(), &l_info), 0);
    // The mask keeps the permission bits only. The file did not exist before, so its mode comes
    // from the protected write that created it.
    EXPECT_EQ(l_info.st_mode & 0777, 0600u) << "a file made for a password is the owner's only";

    CTavString l_sValue("left");
    // Starts at -1, which is neither answer, so the check proves that the call sets it: 0 for a
    // protected value and 1 for a plain one.
    int l_bPlain = -1;
    EXPECT_EQ(l_ini.ReadProtectedEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "PlayerPassword", &l_bPlain), 1);
    EXPECT_EQ(l_sValue, "hunter2");
    EXPECT_EQ(l_bPlain, 0);
    l_sValue = CTavString("left");
    EXPECT_EQ(l_ini.ReadProtectedEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "DMPassword"), 0);
    EXPECT_EQ(l_sValue, "left") << "an empty password is a missing one";

    // Written without protection on purpose: such an entry must still be readable through
    // ReadProtectedEntry, with the flag telling the caller that it was plain.
    ASSERT_NE(l_ini.WriteValue("oldplain", ".\\qdvplayer.ini", "Server Options", "ServerAdminPassword"), 0);
    EXPECT_EQ(l_ini.ReadProtectedEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "ServerAdminPassword", &l_bPlain), 1);
    EXPECT_EQ(l_sValue, "oldplain");
    EXPECT_EQ(l_bPlain, 1);

    // A protected text of another user's key reads as nothing.
    qdv::test::ScopedConfigHome l_other(l_install.Path("other"));
    l_sValue = CTavString("left");
    // The file is unchanged and only the configuration folder differs. The answer is 0 and the
    // text stays, so the caller does not receive the unreadable protected text as if it were a
    // password.
    EXPECT_EQ(l_ini.ReadProtectedEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "PlayerPassword"), 0);
    EXPECT_EQ(l_sValue, "left");
    // A password whose protected text would be cut when read is refused.
    EXPECT_EQ(l_ini.WriteProtectedValue(CTavString(std::string(200, 'p').c_str()), ".\\qdvplayer.ini",
                                        "Server Options", "PlayerPassword"),
              0);
}

}  // namespace
