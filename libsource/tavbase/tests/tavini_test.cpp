#include "tavbase/tavini.h"

#include <string>

#include <gtest/gtest.h>

#include "testsupport/tempinstall.h"

namespace {

TEST(TavIniReadIniEntry, AnswersOneOnlyForAValueWithText)
{
    qdv::test::TempInstall l_install;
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
    const Case l_aCases[] = {
        {".\\qdv.ini", "override", 1, ".\\override"},
        {".\\qdv.ini", "Long", 1, std::string(255, 'v')},
        {".\\qdv.ini", "Empty", 0, "default"},
        {".\\qdv.ini", "Quotes", 0, "default"},
        {".\\qdv.ini", "Missing", 0, "default"},
        {".\\other.ini", "override", 0, "default"},
    };
    for (const Case& l_case : l_aCases) {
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
    EXPECT_NE(l_ini.WriteValue("5122", ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 0);
    EXPECT_NE(l_ini.WriteValue("x", ".\\new.ini", "Section", "Key"), 0);  // a missing file is created

    CTavString l_sValue;
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "Script Options", "Enable Logging"), 1);
    EXPECT_EQ(l_sValue, "0");  // replaced in place, not added after the old line
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "SERVER OPTIONS", "debugger port"), 1);
    EXPECT_EQ(l_sValue, "5122");
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\new.ini", "Section", "Key"), 1);
    EXPECT_EQ(l_sValue, "x");

    EXPECT_EQ(l_ini.WriteValue("a\nb", ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 0);
    EXPECT_EQ(l_ini.WriteValue("1", ".\\qdvplayer.ini", "Server Options", ""), 0);
    EXPECT_EQ(l_ini.WriteValue("1", ".\\nofolder\\x.ini", "Section", "Key"), 0);
    EXPECT_EQ(l_ini.WriteValue("1", "", "Section", "Key"), 0);
    EXPECT_EQ(l_ini.ReadIniEntry(l_sValue, ".\\qdvplayer.ini", "Server Options", "Debugger Port"), 1);
    EXPECT_EQ(l_sValue, "5122");
}

}  // namespace
