/*
 * Checks how a list of aliases turns names of the form ALIAS:file into relative paths. The first
 * tests share a fixture with five aliases, some of whose names begin with another's name, and ask
 * it for whole file names or for the directory alone. The later ones build their own lists and
 * follow adding, removing and adding again. A name that cannot be resolved shows as an empty path,
 * not as a status or a report, so failures are compared with "".
 */
#include "tavbase/tavalias.h"

#include <gtest/gtest.h>

namespace {

class TavAliasResolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // HD0 and OVERRIDE end in a backslash and the other three do not; the expected paths have
        // a single separator either way.
        m_aliases.Add("HD0", ".\\");
        m_aliases.Add("LOGS", ".\\logs");
        m_aliases.Add("OVERRIDE", ".\\override\\");
        // Added before MUSIC, which is its prefix, so a lookup that compared only the beginning
        // would take this entry for MUSIC:.
        m_aliases.Add("MUSICINSTALL", ".\\musicinstall");
        m_aliases.Add("MUSIC", ".\\music");
    }

    CTavAliasList m_aliases;
};

TEST_F(TavAliasResolveTest, ResolvesAliasedNamesWithTheTypesExtension)
{
    struct Case {
        const char* name;
        uint16_t type;
        const char* path;
    };
    // Traced for "OVERRIDE:\x" with type 2017: the alias gives .\override\, the one leading
    // backslash of the file part is dropped and the type adds .2da. Types 0xFFFF and 12345 add no
    // extension. A forward slash inside the name stays as it is, and ..foo passes because two dots
    // matter only as a whole path component.
    const Case l_cases[] = {
        {"LOGS:qdgameLog1", 10, ".\\logs\\qdgameLog1.txt"},
        {"LOGS:", 0xFFFF, ".\\logs\\"},
        {"logs:qdgameLog1", 10, ".\\logs\\qdgameLog1.txt"},
        {"OVERRIDE:\\x", 2017, ".\\override\\x.2da"},
        {"OVERRIDE:x", 2017, ".\\override\\x.2da"},
        {"OVERRIDE:x", 12345, ".\\override\\x"},
        {"MUSIC:mus_theme", 0xFFFF, ".\\music\\mus_theme"},
        {"MUSICINSTALL:mus_theme", 0xFFFF, ".\\musicinstall\\mus_theme"},
        {"HD0:data\\2da.bif", 0xFFFF, ".\\data\\2da.bif"},
        {"HD0:data/2da.bif", 0xFFFF, ".\\data/2da.bif"},
        {"OVERRIDE:..foo", 10, ".\\override\\..foo.txt"},
    };
    for (const Case& l_case : l_cases) {
        EXPECT_STREQ(m_aliases.ResolveFileName(l_case.name, l_case.type).CStr(), l_case.path) << l_case.name;
    }
}

TEST_F(TavAliasResolveTest, NamesWithoutAnExactAliasResolveToTheEmptyPath)
{
    for (const char* l_pName : {
             "qdgameLog1",    // no colon
             ":qdgameLog1",   // colon first
             "",              //
             "NOSUCH:x",      // alias not defined
             "LOG:x",         // only the beginning of LOGS
             "MUS:x",         // only the beginning of MUSIC
             "LOGSX:x",       // longer than LOGS
             "MUSICINST:x",   // between MUSIC and MUSICINSTALL
         }) {
        // Type 10 adds .txt to a name that resolves, so the empty result also shows that a failed
        // lookup leaves no lone extension behind.
        EXPECT_STREQ(m_aliases.ResolveFileName(l_pName, 10).CStr(), "") << l_pName;
    }
}

TEST_F(TavAliasResolveTest, FileNamesThatLeaveTheirFolderResolveToTheEmptyPath)
{
    // Both kinds of slash count as separators. "sub\..\..\qdv" goes down one level and up two, so
    // it ends above the folder. Dropping one leading backslash must not help either:
    // "\/etc/passwd" is still absolute afterwards.
    for (const char* l_pName : {
             "OVERRIDE:..",
             "OVERRIDE:..\\qdv",
             "OVERRIDE:\\..\\qdv",
             "OVERRIDE:../qdv",
             "OVERRIDE:sub\\..\\..\\qdv",
             "OVERRIDE:sub/../../qdv",
             "OVERRIDE:\\\\server\\share",
             "OVERRIDE:/etc/passwd",
             "OVERRIDE:\\/etc/passwd",
             "OVERRIDE:c:\\windows\\x",
             "OVERRIDE:c:x",
         }) {
        // With type 10 a final ".." would become "...txt", an ordinary file name, so the refusal
        // has to hold with and without an extension.
        EXPECT_STREQ(m_aliases.ResolveFileName(l_pName, 0xFFFF).CStr(), "") << l_pName;
        EXPECT_STREQ(m_aliases.ResolveFileName(l_pName, 10).CStr(), "") << l_pName;
    }
}

TEST_F(TavAliasResolveTest, LookupComparesTheGivenLengthExactly)
{
    // The second argument limits how much of the name is compared: 4 characters of LOGSX are LOGS,
    // and 5 of MUSICINSTALL are MUSIC. A length beyond the end of the text, such as 10 for LOGS,
    // works like the whole text.
    EXPECT_STREQ(m_aliases.GetAliasPath("LOGSX", 4).CStr(), ".\\logs\\");
    EXPECT_STREQ(m_aliases.GetAliasPath("logs").CStr(), ".\\logs\\");
    EXPECT_STREQ(m_aliases.GetAliasPath("LOGS", 10).CStr(), ".\\logs\\");
    EXPECT_STREQ(m_aliases.GetAliasPath("LOG").CStr(), "");
    EXPECT_STREQ(m_aliases.GetAliasPath("MUSICINSTALL", 5).CStr(), ".\\music\\");
    EXPECT_STREQ(m_aliases.GetAliasPath("").CStr(), "");
}

TEST(TavAliasList, AddUpperCasesTheNameAndEndsTheDirectoryWithABackslash)
{
    CTavAliasList l_aliases;
    l_aliases.Add("temp", ".\\tmp");
    EXPECT_STREQ(l_aliases.GetAliasPath("TEMP").CStr(), ".\\tmp\\");
    // An empty directory gets no backslash, which would otherwise point at the root of the drive.
    // Names under it resolve to nothing, as with an unknown alias.
    l_aliases.Add("EMPTY", "");
    EXPECT_STREQ(l_aliases.GetAliasPath("EMPTY").CStr(), "");
    EXPECT_STREQ(l_aliases.ResolveFileName("EMPTY:x", 10).CStr(), "");
}

TEST(TavAliasList, AnAliasIsRepointedByRemovingAndAddingIt)
{
    CTavAliasList l_aliases;
    l_aliases.Add("SAVES", ".\\a");
    l_aliases.Add("B", ".\\b");
    l_aliases.Add("saves", ".\\c");
    l_aliases.Add("Z", ".\\z");
    EXPECT_STREQ(l_aliases.GetAliasPath("SAVES").CStr(), ".\\a\\");  // the later one stands behind

    // Takes out only the first match, whatever its case, and so uncovers .\c behind it. A second
    // call is needed before the alias is gone.
    l_aliases.Remove("saves");
    EXPECT_STREQ(l_aliases.GetAliasPath("SAVES").CStr(), ".\\c\\");
    l_aliases.Remove("SAVES");
    EXPECT_STREQ(l_aliases.GetAliasPath("SAVES").CStr(), "");
    EXPECT_STREQ(l_aliases.GetAliasPath("B").CStr(), ".\\b\\");
    EXPECT_STREQ(l_aliases.GetAliasPath("Z").CStr(), ".\\z\\");

    l_aliases.Add("SAVES", ".\\d");
    EXPECT_STREQ(l_aliases.GetAliasPath("SAVES").CStr(), ".\\d\\");
}

TEST(TavAliasList, RemovingWhatIsNotThereChangesNothing)
{
    CTavAliasList l_aliases;
    l_aliases.Remove("LOGS");
    l_aliases.Remove("");
    l_aliases.Add("LOGS", ".\\logs");
    // One character shorter and one longer than LOGS: removal needs the exact name, just as lookup
    // does.
    l_aliases.Remove("LOG");
    l_aliases.Remove("LOGSX");
    l_aliases.Remove("");
    EXPECT_STREQ(l_aliases.GetAliasPath("LOGS").CStr(), ".\\logs\\");
    // Removing the only alias and adding again works on the emptied list.
    l_aliases.Remove("LOGS");
    l_aliases.Add("LOGS", ".\\new");
    EXPECT_STREQ(l_aliases.GetAliasPath("LOGS").CStr(), ".\\new\\");
}

}  // namespace
