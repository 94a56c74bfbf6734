/*
 * Exercises CTavBase, the root object, in three areas: the table that maps resource type numbers
 * to extensions and back, the listing of folders named by an alias, and the filling of the alias
 * list from an ini file. The table tests need just a local root. The others share a fixture with a
 * temporary installation and a root that g_pTavBase points at while a test runs. They create files
 * under relative paths, register or load aliases, and then compare what the root reports with what
 * was put on disk.
 */
#include "tavbase/tavbase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tavbase/tavalias.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "testsupport/tempinstall.h"

namespace {

// Gives each test a fresh root and a fresh temporary installation, so aliases added or files
// written by one test cannot show up in another.
class TavBaseRootTest : public ::testing::Test {
protected:
    void SetUp() override { g_pTavBase = &m_base; }
    // Cleared before m_base is destroyed, since TearDown runs ahead of the fixture's destructor;
    // otherwise the global would point at a dead object.
    void TearDown() override { g_pTavBase = nullptr; }

    // Starts from an empty list and copies the names into a std::vector, so a whole listing can be
    // compared in one expectation. The call's own return value is handed out through r_pResult
    // when the caller passes one.
    std::vector<std::string> List(const char* a_pAlias, uint16_t a_nType, int a_bDirectories, int a_bSorted,
                                  int* r_pResult = nullptr)
    {
        CTavArrayList<CTavString> l_list;
        int l_nResult = m_base.GetDirectoryList(l_list, CTavString(a_pAlias), a_nType, a_bDirectories, a_bSorted);
        if (r_pResult != nullptr) {
            *r_pResult = l_nResult;
        }
        std::vector<std::string> l_names;
        for (int32_t i = 0; i < l_list.num; ++i) {
            l_names.emplace_back(l_list[i].CStr());
        }
        return l_names;
    }

    // Declared ahead of m_base, so the installation exists before the root is constructed and is
    // destroyed after it.
    qdv::test::TempInstall m_install;
    CTavBase m_base;
};

// Numbers without a row, such as 12345 and 5, give the same empty extension as 0xFFFF, the number
// held by the last row.
TEST(TavBaseTypeTable, MapsTypeNumbersToExtensionsWithTheEmptyRowAsFallback)
{
    CTavBase l_base;
    struct Case {
        uint16_t type;
        const char* extension;
    };
    const Case l_cases[] = {
        {0, "res"},    {10, "txt"},   {2017, "2da"}, {2009, "nss"}, {9999, "key"}, {2066, "ptt"},
        {2065, "ptm"}, {2068, "dat"}, {2059, "4pc"}, {12345, ""},   {5, ""},       {0xFFFF, ""},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_STREQ(l_base.GetResourceExtension(l_case.type).CStr(), l_case.extension) << l_case.type;
    }
}

// The whole extension has to match apart from case: "ns" is too short and "nsss" too long for
// "nss", so both give 0xFFFF, as does an empty extension.
TEST(TavBaseTypeTable, MapsExtensionsToTypeNumbersIgnoringCase)
{
    CTavBase l_base;
    struct Case {
        const char* extension;
        uint16_t type;
    };
    const Case l_cases[] = {
        {"NSS", 2009}, {"nss", 2009}, {"2Da", 2017}, {"ptm", 2065}, {"PTT", 2066}, {"res", 0},
        {"xyz", 0xFFFF}, {"", 0xFFFF}, {"ns", 0xFFFF}, {"nsss", 0xFFFF},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_EQ(l_base.GetResTypeFromExtension(CTavString(l_case.extension)), l_case.type) << l_case.extension;
    }
}

// Looks up both directions for each row before the last. This also catches duplicates: if two rows
// shared an extension but not a type, one lookup result could not equal both types.
TEST(TavBaseTypeTable, EveryRowMapsBackToItsOwnTypeNumber)
{
    CTavBase l_base;
    const CTavBaseInternal& l_table = *l_base.m_pInternal;
    // An assertion rather than an expectation, because index 76 is read directly at the end and
    // has to be the last row.
    ASSERT_EQ(l_table.m_nCount, 77);
    // Stops one row early: row 76 is the fallback with type 0xFFFF and is checked separately
    // below.
    for (int32_t i = 0; i < l_table.m_nCount - 1; ++i) {
        EXPECT_EQ(l_base.GetResTypeFromExtension(l_table.m_aExtensions[i]), l_table.m_aTypes[i]) << i;
        EXPECT_EQ(l_base.GetResourceExtension(l_table.m_aTypes[i]), l_table.m_aExtensions[i]) << i;
    }
    EXPECT_EQ(l_table.m_aTypes[76], 0xFFFF);
}

TEST(TavBaseRoot, OwnsItsObjectsAndStartsWithoutContentFlags)
{
    CTavBase l_base;
    EXPECT_NE(l_base.m_pIni, nullptr);
    EXPECT_NE(l_base.m_pTimers, nullptr);
    EXPECT_NE(l_base.m_pDebug, nullptr);
    EXPECT_NE(l_base.m_pAliases, nullptr);
    EXPECT_NE(l_base.m_pRand, nullptr);
    EXPECT_NE(l_base.m_pInternal, nullptr);
    EXPECT_EQ(l_base.m_nContentFlags, 0);
}

// The folder holds near misses on purpose: a file called "mod" without a dot, one where .mod is
// not the last extension, and a folder whose name ends in .mod. With type 2011 just the two real
// .mod files may remain, whatever their case.
TEST_F(TavBaseRootTest, ListsOnlyFilesWithTheTypesExtensionIgnoringCase)
{
    m_base.m_pAliases->Add("MODULES", ".\\modules");
    m_install.WriteFile("modules/b.mod", "x");
    m_install.WriteFile("modules/A.MOD", "x");
    m_install.WriteFile("modules/c.txt", "x");
    m_install.WriteFile("modules/mod", "x");
    m_install.WriteFile("modules/d.mod.bak", "x");
    m_install.MakeDir("modules/folder.mod");
    m_install.MakeDir("modules/sub");

    int l_nResult = 0;
    EXPECT_EQ(List("MODULES:", 2011, 0, 1, &l_nResult), (std::vector<std::string>{"A.MOD", "b.mod"}));
    EXPECT_EQ(l_nResult, 1);
    // Without a known extension every file is taken, still no folders.
    EXPECT_EQ(List("MODULES:", 0xFFFF, 0, 1),
              (std::vector<std::string>{"A.MOD", "b.mod", "c.txt", "d.mod.bak", "mod"}));
}

// With a_bDirectories set the type no longer filters: type 2011 still lists "Alpha.txt", which is
// a folder, while the file a.mod stays out. The exact comparison also proves that "." and ".." are
// dropped.
TEST_F(TavBaseRootTest, ListsSubfoldersWithoutDotEntriesWhateverTheType)
{
    m_base.m_pAliases->Add("MODULES", ".\\modules");
    m_install.WriteFile("modules/a.mod", "x");
    m_install.MakeDir("modules/zeta");
    m_install.MakeDir("modules/Alpha.txt");
    m_install.MakeDir("modules/beta");

    EXPECT_EQ(List("MODULES:", 2011, 1, 1), (std::vector<std::string>{"Alpha.txt", "beta", "zeta"}));
    std::vector<std::string> l_unsorted = List("MODULES:", 0xFFFF, 1, 0);
    // The order of an unsorted listing is not promised, so it is sorted here before the
    // comparison.
    std::sort(l_unsorted.begin(), l_unsorted.end());
    EXPECT_EQ(l_unsorted, (std::vector<std::string>{"Alpha.txt", "beta", "zeta"}));
}

// The list holds b.2da and n.2da beforehand. The four files found are placed among them instead of
// behind them, so m.2da lands before n.2da and x.2da after it. A name that is the beginning of
// another comes first, as c.2da does before c.2da.2da.
TEST_F(TavBaseRootTest, SortedListingMergesIntoWhatTheListAlreadyHolds)
{
    m_base.m_pAliases->Add("OVERRIDE", ".\\override");
    for (const char* l_pName : {"m.2da", "c.2da", "x.2da", "c.2da.2da"}) {
        m_install.WriteFile(std::string("override/") + l_pName, "x");
    }
    CTavArrayList<CTavString> l_list;
    l_list.Add(CTavString("b.2da"));
    l_list.Add(CTavString("n.2da"));
    ASSERT_EQ(m_base.GetDirectoryList(l_list, CTavString("OVERRIDE:"), 2017, 0, 1), 1);
    std::vector<std::string> l_names;
    for (int32_t i = 0; i < l_list.num; ++i) {
        l_names.emplace_back(l_list[i].CStr());
    }
    EXPECT_EQ(l_names, (std::vector<std::string>{"b.2da", "c.2da", "c.2da.2da", "m.2da", "n.2da", "x.2da"}));
}

// Covers three causes of failure: a known alias whose folder is missing, an unknown alias, and an
// alias name without its colon. Callers can tell failure from the returned 0, and entries they had
// collected earlier survive.
TEST_F(TavBaseRootTest, FolderThatCannotBeSearchedAnswersZeroAndLeavesTheListAlone)
{
    m_base.m_pAliases->Add("MODULES", ".\\modules");  // the folder does not exist
    for (const char* l_pAlias : {"MODULES:", "NOSUCHALIAS:", "MODULES"}) {
        CTavArrayList<CTavString> l_list;
        l_list.Add(CTavString("keep"));
        EXPECT_EQ(m_base.GetDirectoryList(l_list, CTavString(l_pAlias), 2011, 0, 1), 0) << l_pAlias;
        ASSERT_EQ(l_list.num, 1);
        EXPECT_STREQ(l_list[0].CStr(), "keep");
    }
}

// The installation's qdv.ini points LOGS elsewhere; the rest keep their defaults.
TEST_F(TavBaseRootTest, AliasesFromTheIniFileOverrideTheirDefaultsAndLogFilesFollow)
{
    // The LOGS key under [Options] is a decoy: if the section were ignored while reading, the
    // first match would be ".\wrong".
    m_install.WriteFile("qdv.ini",
                        "[Options]\nLOGS=.\\wrong\n"
                        "[Alias]\nLOGS=.\\mylogs\nOVERRIDE=.\\ov\nTEMP=\nMOVIESINSTALL=.\\elsewhere\n");
    m_install.MakeDir("mylogs");
    m_base.LoadAliases("qdv.ini");

    const CTavAliasList& l_aliases = *m_base.m_pAliases;
    // The part before the colon is replaced by the alias folder with a closing backslash, and type
    // 10 adds the extension: ".\mylogs\" + "qdgameLog1" + ".txt".
    EXPECT_STREQ(l_aliases.ResolveFileName("LOGS:qdgameLog1", 10).CStr(), ".\\mylogs\\qdgameLog1.txt");
    EXPECT_STREQ(l_aliases.GetAliasPath("OVERRIDE").CStr(), ".\\ov\\");
    EXPECT_STREQ(l_aliases.GetAliasPath("TEMP").CStr(), ".\\temp\\");             // empty value: default
    EXPECT_STREQ(l_aliases.GetAliasPath("MODULES").CStr(), ".\\modules\\");       // no key: default
    EXPECT_STREQ(l_aliases.GetAliasPath("MOVIESINSTALL").CStr(), ".\\movies\\");  // never read
    EXPECT_STREQ(l_aliases.ResolveFileName("NOSUCHALIAS:x", 10).CStr(), "");

    {
        // The inner scope destroys the file object before the text is read back from disk below.
        CTavFile l_file("LOGS:qdgameLog1", 10, "w");
        ASSERT_TRUE(l_file.IsOpen());
        EXPECT_EQ(l_file.WriteString("line"), 4);
    }
    EXPECT_EQ(m_install.ReadFile("mylogs/qdgameLog1.txt"), "line");

    m_base.m_pDebug->OpenLogFiles("qdgame", 10000000);
    ASSERT_TRUE(m_base.m_pDebug->IsOpen());
    EXPECT_TRUE(m_install.Exists("mylogs/qdgameLog1.txt"));
    EXPECT_TRUE(m_install.Exists("mylogs/qdgameError1.txt"));
    // Had the debug object used the default folder instead of the alias, opening the logs would
    // have created "logs".
    EXPECT_FALSE(m_install.Exists("logs"));
}

// The ini file exists, but its one key sits in a foreign section, so HD0 must not become
// ".\nothere\".
TEST_F(TavBaseRootTest, WithoutAnAliasSectionEveryAliasGetsItsDefault)
{
    m_install.WriteFile("qdv.ini", "[Other]\nHD0=.\\nothere\n");
    m_base.LoadAliases("qdv.ini");
    struct Case {
        const char* alias;
        const char* directory;
    };
    // Most folders are named after their alias, but not all: HD0 is the current folder itself, CD0
    // a drive, QDMFILES maps to "qdm", and the two INSTALL aliases share the folders of MOVIES and
    // MUSIC.
    const Case l_cases[] = {
        {"HD0", ".\\"},
        {"CD0", "d:\\"},
        {"OVERRIDE", ".\\override\\"},
        {"TEMP", ".\\temp\\"},
        {"MODULES", ".\\modules\\"},
        {"QDMFILES", ".\\qdm\\"},
        {"LOGS", ".\\logs\\"},
        {"LOCALVAULT", ".\\localvault\\"},
        {"DMVAULT", ".\\dmvault\\"},
        {"SERVERVAULT", ".\\servervault\\"},
        {"SAVES", ".\\saves\\"},
        {"MUSIC", ".\\music\\"},
        {"MOVIES", ".\\movies\\"},
        {"TEMPCLIENT", ".\\tempclient\\"},
        {"CURRENTGAME", ".\\currentgame\\"},
        {"HAK", ".\\hak\\"},
        {"TLK", ".\\tlk\\"},
        {"TEXTUREPACKS", ".\\texturepacks\\"},
        {"AMBIENT", ".\\ambient\\"},
        {"PATCH", ".\\patch\\"},
        {"PORTRAITS", ".\\portraits\\"},
        {"DATABASE", ".\\database\\"},
        {"PREMIUM", ".\\premium\\"},
        {"MOVIESINSTALL", ".\\movies\\"},
        {"MUSICINSTALL", ".\\music\\"},
        {"TESTSCRIPTSRC", ".\\testscriptsrc\\"},
        {"TESTSCRIPTDEST", ".\\testscriptdest\\"},
        {"TESTSCRIPTBASE", ".\\testscriptbase\\"},
        {"TESTSCRIPTRUN", ".\\testscriptrun\\"},
        {"SCREENSHOTS", ".\\screenshots\\"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_STREQ(m_base.m_pAliases->GetAliasPath(l_case.alias).CStr(), l_case.directory) << l_case.alias;
    }
}

// A second load does not replace an alias. Its entry is added behind the existing one, and lookups
// take the first.
TEST_F(TavBaseRootTest, LoadingAliasesAgainKeepsTheFirstEntries)
{
    m_install.WriteFile("qdv.ini", "[Alias]\nSAVES=.\\first\n");
    m_base.LoadAliases("qdv.ini");
    m_install.WriteFile("qdv.ini", "[Alias]\nSAVES=.\\second\n");
    m_base.LoadAliases("qdv.ini");
    EXPECT_STREQ(m_base.m_pAliases->GetAliasPath("SAVES").CStr(), ".\\first\\");
    // Removes one entry, not every entry of that name, which uncovers the value from the second
    // load. Code that wants to redirect an alias therefore has to remove it before adding it.
    m_base.m_pAliases->Remove("SAVES");
    EXPECT_STREQ(m_base.m_pAliases->GetAliasPath("SAVES").CStr(), ".\\second\\");
}

// A file that cannot be found is treated like one without an [Alias] section.
TEST_F(TavBaseRootTest, MissingIniFileGivesTheDefaults)
{
    m_base.LoadAliases("absent.ini");
    EXPECT_STREQ(m_base.m_pAliases->GetAliasPath("LOGS").CStr(), ".\\logs\\");
}

}  // namespace
