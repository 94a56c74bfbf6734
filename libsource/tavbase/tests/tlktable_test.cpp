/*
 * Drives CTlkTable in three settings: plain tests use a table without files, the TlkTableTest
 * fixture writes .tlk files built by TlkWriter into its installation and opens them, and a
 * parameterised fixture repeats one font check per language. Fetch results are compared as a whole
 * after their fields were filled with marker values, so untouched fields can be told from cleared
 * ones. The current talk table, the double-byte mode and the dialog font name are globals shared
 * by all tests, so a test that changes one must put it back.
 */
#include "tavbase/tlktable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/resfixture.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/bytes.h"
#include "testsupport/tlkwriter.h"

namespace tlktable_test {

using qdv::test::TlkEntry;
using qdv::test::TlkWriter;

// The checksum starts at 0 and is not inverted at the end, so a text of no characters gives 0. The
// count is an upper limit: reading stops there or at the terminator, whichever comes first.
TEST(TlkTable, CrcOfTextStartsFromZeroWithoutFinalInversion)
{
    struct Case {
        const char* m_pText;
        int m_nCount;
        uint32_t m_nCrc;
    };
    // "FirstName_Longer_" has 17 characters, so a count of 16 drops the last underscore and must
    // give the same value as "FirstName_Longer" read with a count of 100.
    const Case l_aCases[] = {
        {"123456789", 9, 0x2DFD2D88u},
        {"a", 1, 0x3AB551CEu},
        {"a", 10, 0x3AB551CEu},  // the terminator ends the text first
        {"FirstName_Longer_", 16, 0x6B69E482u},
        {"FirstName_Longer", 100, 0x6B69E482u},
        {"", 5, 0u},
        {"abc", 0, 0u},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(CRC32OfText(l_case.m_pText, l_case.m_nCount), l_case.m_nCrc) << l_case.m_pText;
    }
}

TEST(TlkTable, CustomTokensStayInNumberOrderAndNegativeNumbersAreIgnored)
{
    CTlkTable l_table;
    l_table.PutCustomToken(5, "first");
    l_table.PutCustomToken(2, "two");
    l_table.PutCustomToken(5, "second");
    l_table.PutCustomToken(-1, "never");
    ASSERT_EQ(l_table.m_lCustomTokens.size(), 2u);
    EXPECT_EQ(l_table.m_lCustomTokens[0].m_nNumber, 2);
    EXPECT_EQ(l_table.m_lCustomTokens[1].m_nNumber, 5);
    EXPECT_EQ(l_table.m_lCustomTokens[1].m_sValue, "second");
    l_table.ClearCustomTokens();
    EXPECT_TRUE(l_table.m_lCustomTokens.empty());
}

TEST(TlkTable, TokensAreReplacedOrMarkedUnrecognized)
{
    CTlkTable l_table;
    l_table.PutCustomToken(5, "Z");
    l_table.PutCustomToken(0, "zero");  // "<CUSTOM>" must not reach it
    struct Case {
        const char* m_pText;
        const char* m_pResult;
    };
    // In "<<<CUSTOM5>>" the first two brackets become one literal "<", the third opens the token
    // that gives "Z", and the last ">" stands outside a token and is kept: "<Z>". An unclosed
    // token swallows everything to the end of the text, which is why " and the rest" disappears.
    const Case l_aCases[] = {
        {"plain text", "plain text"},
        {"a<<b", "a<b"},
        {"<<<CUSTOM5>>", "<Z>"},
        {"x<CUSTOM5>y", "xZy"},
        {"x<CUSTOM5a>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<CUSTOM6>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<CUSTOM>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<CUSTOM-5>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<CUSTOM99999999999>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<custom5>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<Nothing>y", "x<UNRECOGNIZED TOKEN>y"},
        {"x<>y", "x<UNRECOGNIZED TOKEN>y"},
        {"open <CUSTOM5 and the rest", "open <UNRECOGNIZED TOKEN>"},
        {"<CUSTOM5><CUSTOM5>", "ZZ"},
        {"end<", "end<UNRECOGNIZED TOKEN>"},
        {"a > b", "a > b"},
    };
    for (const Case& l_case : l_aCases) {
        CTavString l_sText(l_case.m_pText);
        l_table.ParseStringTokens(l_sText);
        EXPECT_EQ(l_sText, l_case.m_pResult) << l_case.m_pText;
    }
}

// In double-byte mode a lead byte such as 0x81 forms one character with the byte after it, so a
// bracket in that place neither opens nor closes a token.
TEST(TlkTable, DoubleByteCharactersHideTheBytesAfterTheirLeadByte)
{
    CTlkTable l_table;
    l_table.PutCustomToken(5, "Z");
    const std::string l_sText = "\x81<CUSTOM5>";
    CTavString l_sSingle(l_sText.c_str());
    l_table.ParseStringTokens(l_sSingle);
    EXPECT_EQ(l_sSingle, "\x81Z");

    // The mode is global. The checks from here on are EXPECTs, which do not leave the test early,
    // so the line that switches it off is reached even when one fails.
    TavSetDoubleByteMode(true);
    CTavString l_sDouble(l_sText.c_str());
    l_table.ParseStringTokens(l_sDouble);
    EXPECT_EQ(l_sDouble, l_sText.c_str());
    // Inside a token the pair "\x81>" does not close it.
    CTavString l_sInside("a<CUSTOM5\x81>b>c");
    // The token runs on to the ">" after "b". Its name is then no valid custom token, and the
    // marker replaces all of it, leaving only "a" and "c".
    l_table.ParseStringTokens(l_sInside);
    EXPECT_EQ(l_sInside, "a<UNRECOGNIZED TOKEN>c");
    TavSetDoubleByteMode(false);
}

// Constructing a table is enough to register it in g_pTlkTable. With no file open its language is
// 0, while -1 means that there is no table at all.
TEST(TlkTable, WithoutATalkTableTheLanguageIsMinusOne)
{
    ASSERT_EQ(g_pTlkTable, nullptr);
    EXPECT_EQ(TavGetTlkLanguage(), -1);
    CTlkTable l_table;
    EXPECT_EQ(TavGetTlkLanguage(), 0);
}

// ---- Files ----

class TlkTableTest : public qdv::test::ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        m_pTable = std::make_unique<CTlkTable>();
    }
    void TearDown() override
    {
        m_pTable.reset();
        ResFixture::TearDown();
    }

    void Write(const std::string& a_sPath, const TlkWriter& a_writer)
    {
        ASSERT_TRUE(m_install.WriteFile(a_sPath, a_writer.Build()));
    }

    struct Fetched {
        int m_nAnswer;
        std::string m_sText;
        std::string m_sSound;
        float m_fSoundLength;
        bool operator==(const Fetched&) const = default;
    };
    friend std::ostream& operator<<(std::ostream& r_out, const Fetched& a_fetched)
    {
        return r_out << a_fetched.m_nAnswer << " '" << a_fetched.m_sText << "' '" << a_fetched.m_sSound << "' "
                     << a_fetched.m_fSoundLength;
    }

    Fetched Fetch(uint32_t a_nStrRef, int a_bParseTokens = 1)
    {
        CTlkFetchResult l_result;
        // Marker values that no test file contains. Finding "stale" or -1 afterwards shows that
        // the call left the field alone, while an empty string or 0 shows that it was written.
        l_result.m_sText = "stale";
        l_result.m_cSound = CResRef("stale");
        l_result.m_fSoundLength = -1.0f;
        const int l_nAnswer = m_pTable->Fetch(a_nStrRef, l_result, a_bParseTokens);
        return {l_nAnswer, l_result.m_sText.CStr(), l_result.m_cSound.GetResRefStr().CStr(), l_result.m_fSoundLength};
    }

    std::unique_ptr<CTlkTable> m_pTable;
};

// Bit 0x1 of an entry's flags enables its text, 0x2 its sound and 0x4 its sound length. A field
// whose bit is clear comes back empty or 0 even though the file stores a value: the last entry
// stores 4.0 and gives 0.0.
TEST_F(TlkTableTest, FetchGivesTextSoundAndSoundLengthByTheEntryFlags)
{
    TlkWriter l_writer(5);
    l_writer.AddText("Hello");
    l_writer.Add({0x7, "Spoken", "VS_Hello", 1.5f});
    l_writer.Add({0x2, "hidden", "snd_only", 2.0f});  // sound only: the text is not read
    l_writer.Add({0x0, "hidden", "nosound", 3.0f});
    l_writer.Add({0x1 | 0x2, "No length", "vs_x", 4.0f});
    Write("dialog.tlk", l_writer);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_EQ(m_pTable->GetLanguage(), 5);
    EXPECT_EQ(TavGetTlkLanguage(), 5);

    EXPECT_EQ(Fetch(0), (Fetched{1, "Hello", "", 0.0f}));
    EXPECT_EQ(Fetch(1), (Fetched{1, "Spoken", "vs_hello", 1.5f}));
    EXPECT_EQ(Fetch(2), (Fetched{1, "", "snd_only", 0.0f}));
    EXPECT_EQ(Fetch(3), (Fetched{1, "", "", 0.0f}));
    EXPECT_EQ(Fetch(4), (Fetched{1, "No length", "vs_x", 0.0f}));
    // Past the string count: the result is left as it was.
    EXPECT_EQ(Fetch(5), (Fetched{0, "stale", "stale", -1.0f}));
    // No string: empty text and sound, the sound length untouched.
    EXPECT_EQ(Fetch(TLK_STRREF_NONE), (Fetched{1, "", "", -1.0f}));
    // The file pair has slots 0 and 1, so gender 2 matches neither. The fetch then answers as for
    // no string: 1 with empty text and sound, and the length left alone.
    m_pTable->m_nGender = 2;
    EXPECT_EQ(Fetch(0), (Fetched{1, "", "", -1.0f}));
}

// V2.9 entries give a length of 0 even with all three flag bits set. Fetching the second entry
// also checks the entry size: stepping by a wrong size would read entry 1 from the wrong place.
TEST_F(TlkTableTest, ShortEntriesNeverGiveASoundLength)
{
    TlkWriter l_writer(0, "V2.9");
    l_writer.Add({0x7, "Old", "vs_old", 1.5f});
    l_writer.AddText("Next");
    Write("dialog.tlk", l_writer);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_EQ(Fetch(0), (Fetched{1, "Old", "vs_old", 0.0f}));
    EXPECT_EQ(Fetch(1), (Fetched{1, "Next", "", 0.0f}));
}

// Slot 0 of the file pair is the main file and slot 1 its companion, found under the same name
// with an "F" appended. Falling back from slot 1 to slot 0 has a lasting effect, because it sets
// the table's gender back to 0.
TEST_F(TlkTableTest, FeminineStringsFallBackToTheMainFileAndResetTheGender)
{
    TlkWriter l_main;
    l_main.AddText("he");
    l_main.AddText("main only");
    Write("dialog.tlk", l_main);
    TlkWriter l_feminine;
    l_feminine.AddText("she");
    Write("dialogF.tlk", l_feminine);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    ASSERT_NE(m_pTable->m_pTlkFile[1], m_pTable->m_pTlkFile[0]);

    // Index 0 exists in both files, so "she" is found and gender 1 is kept. Index 1 exists in the
    // main file only; reading it there resets the gender, and the next fetch of index 0 gives
    // "he".
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(0).m_sText, "she");
    EXPECT_EQ(m_pTable->m_nGender, 1);
    EXPECT_EQ(Fetch(1).m_sText, "main only");
    EXPECT_EQ(m_pTable->m_nGender, 0);
    EXPECT_EQ(Fetch(0).m_sText, "he");

    // Both files lack it: the gender still ends at 0.
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(7).m_nAnswer, 0);
    EXPECT_EQ(m_pTable->m_nGender, 0);
}

// With no dialogF.tlk both slots point to the same file. The feminine fetch succeeds directly
// through slot 1, so no fallback takes place and the gender stays 1.
TEST_F(TlkTableTest, WithoutACompanionTheFeminineGenderReadsTheMainFile)
{
    TlkWriter l_main;
    l_main.AddText("neutral");
    Write("dialog.tlk", l_main);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_EQ(m_pTable->m_pTlkFile[1], m_pTable->m_pTlkFile[0]);
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(0).m_sText, "neutral");
    EXPECT_EQ(m_pTable->m_nGender, 1);
    // Opening again replaces the pair without freeing the shared file twice.
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
}

// TLK_STRREF_CUSTOM is a flag within the string reference. With a custom table in place it routes
// the fetch there; without one it is disregarded and the remaining index is looked up in the main
// table.
TEST_F(TlkTableTest, CustomBitSelectsTheModulesTableOnlyWhileOneIsOpen)
{
    TlkWriter l_main;
    l_main.AddText("main 0");
    l_main.AddText("main 1");
    Write("dialog.tlk", l_main);
    TlkWriter l_custom;
    l_custom.AddText("custom 0");
    l_custom.AddText("custom 1");
    Write("tlk/mymodule.tlk", l_custom);
    TlkWriter l_customFeminine;
    l_customFeminine.AddText("custom 0 f");
    Write("tlk/mymoduleF.tlk", l_customFeminine);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);

    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 1).m_sText, "main 1");
    ASSERT_EQ(m_pTable->OpenCustomTable("TLK:mymodule"), 1);
    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 1).m_sText, "custom 1");
    EXPECT_EQ(Fetch(1).m_sText, "main 1");
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 0).m_sText, "custom 0 f");
    // The custom feminine file has only entry 0, so entry 1 falls back to the custom main file,
    // not to dialog.tlk, and resets the gender as the main pair does.
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 1).m_sText, "custom 1");
    EXPECT_EQ(m_pTable->m_nGender, 0);
    m_pTable->CloseCustomTable();
    EXPECT_EQ(m_pTable->m_pTlkFileAlternate[0], nullptr);
    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 1).m_sText, "main 1");

    // A custom table that does not open answers 0 and stays in place unopened.
    EXPECT_EQ(m_pTable->OpenCustomTable("TLK:missing"), 0);
    // A filled slot is what counts, opened or not: the custom reference is still sent to it and
    // fails, where after CloseCustomTable it gave "main 1".
    ASSERT_NE(m_pTable->m_pTlkFileAlternate[0], nullptr);
    EXPECT_EQ(Fetch(TLK_STRREF_CUSTOM | 1), (Fetched{0, "stale", "stale", -1.0f}));
}

// The two kinds of failure leave different states. A missing main file leaves an unopened object
// in slot 0, and fetches through it do not touch the result; a file with bad content leaves the
// slots null, and fetches empty the text and sound.
TEST_F(TlkTableTest, BadOrMissingFilesAreRefused)
{
    TlkWriter l_good;
    l_good.AddText("good");
    std::string l_wrongType = TlkWriter(0, "V3.0", "TLX ").Build();
    std::string l_short = l_good.Build().substr(0, 19);

    EXPECT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 0);  // missing: kept unopened
    ASSERT_NE(m_pTable->m_pTlkFile[0], nullptr);
    EXPECT_EQ(Fetch(0), (Fetched{0, "stale", "stale", -1.0f}));
    m_pTable->m_nGender = 1;
    EXPECT_EQ(Fetch(0), (Fetched{0, "", "", -1.0f}));  // the pair has no feminine file
    m_pTable->m_nGender = 0;

    for (const std::string& l_bytes : {l_wrongType, l_short}) {
        m_install.WriteFile("dialog.tlk", l_bytes);
        EXPECT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 0);
        EXPECT_EQ(m_pTable->m_pTlkFile[0], nullptr);
        EXPECT_EQ(Fetch(0), (Fetched{0, "", "", -1.0f}));
    }
    EXPECT_NE(Log().find("Talk table HD0:dialog: not a talk-table file"), std::string::npos);

    // A bad companion spoils the pair.
    Write("dialog.tlk", l_good);
    m_install.WriteFile("dialogF.tlk", l_wrongType);
    EXPECT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 0);
    EXPECT_EQ(m_pTable->m_pTlkFile[0], nullptr);
    EXPECT_EQ(m_pTable->m_pTlkFile[1], nullptr);
    EXPECT_EQ(m_pTable->GetLanguage(), 0);
}

// A table opens even when its header promises more entries than fit, so each fetch has to check
// its own entry and text range. An entry that can be read but has an unusable text answers 0 with
// cleared fields; one that cannot be read answers 0 and leaves the result as it was.
TEST_F(TlkTableTest, OffsetsAndSizesThatLieAreCheckedAgainstTheFile)
{
    TlkWriter l_writer;
    for (int i = 0; i < 6; ++i) {
        l_writer.AddText("text" + std::to_string(i));
    }
    std::string l_bytes = l_writer.Build();
    const size_t l_nTextOffset = 28;
    const size_t l_nTextSize = 32;
    // 1: text offset past the end of the file.
    qdv::test::PutU32(l_bytes, l_writer.EntryOffset(1) + l_nTextOffset, 0xFFFFFFF0u);
    // 2: text size running past the end: cut at the end of the file.
    qdv::test::PutU32(l_bytes, l_writer.EntryOffset(2) + l_nTextSize, 0xFFFFFFFFu);
    // 3: text size 0 with the text flag set.
    qdv::test::PutU32(l_bytes, l_writer.EntryOffset(3) + l_nTextSize, 0);
    // 4: the text starts exactly at the end of the file.
    qdv::test::PutU32(l_bytes, l_writer.EntryOffset(4) + l_nTextOffset, 6 * 5);
    // The string count promises far more entries than the file holds.
    qdv::test::PutU32(l_bytes, 12, 0x00FFFFFFu);
    m_install.WriteFile("dialog.tlk", l_bytes);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_NE(Log().find("entries do not fit in the file"), std::string::npos);

    EXPECT_EQ(Fetch(0), (Fetched{1, "text0", "", 0.0f}));
    // Added to the start of the string data in 32-bit arithmetic, 0xFFFFFFF0 would wrap to 16
    // bytes before that start, a place inside the file. Expecting failure here therefore also
    // covers wrap-around in the range check.
    EXPECT_EQ(Fetch(1), (Fetched{0, "", "", 0.0f}));
    // Text 2 starts at byte 10 of the 30 bytes of string data, so its huge size is cut to the 20
    // that remain.
    EXPECT_EQ(Fetch(2), (Fetched{1, "text2text3text4text5", "", 0.0f}));
    EXPECT_EQ(Fetch(3), (Fetched{0, "", "", 0.0f}));
    // A start exactly at the end leaves zero bytes to read and counts as success, unlike a stored
    // size of 0.
    EXPECT_EQ(Fetch(4), (Fetched{1, "", "", 0.0f}));
    EXPECT_EQ(Fetch(6), (Fetched{0, "stale", "stale", -1.0f}));      // no entry bytes at all
    EXPECT_EQ(Fetch(0x00FFFFFE), (Fetched{0, "stale", "stale", -1.0f}));

    // The string data offset itself lies past the end, with the largest text offset on top.
    qdv::test::PutU32(l_bytes, 16, 0xFFFFFFFFu);
    qdv::test::PutU32(l_bytes, l_writer.EntryOffset(0) + l_nTextOffset, 0xFFFFFFFFu);
    m_install.WriteFile("dialog.tlk", l_bytes);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_EQ(Fetch(0), (Fetched{0, "", "", 0.0f}));

    // An entry cut off by the end of the file cannot be read.
    l_bytes.resize(l_writer.EntryOffset(1) + 10);
    m_install.WriteFile("dialog.tlk", l_bytes);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    EXPECT_EQ(Fetch(1), (Fetched{0, "stale", "stale", -1.0f}));
}

// A talk table of the game programs: a handler for two of the StringTokens names.
class CNamingTlkTable : public CTlkTable {
public:
    void HandleToken(const CTlkTableToken& a_token, CTavString& r_sReplacement) override
    {
        if (a_token.m_sToken == "FirstName") {
            r_sReplacement.Format("Aribeth(%d,%d,%d,%d,%d,%d)", a_token.m_nColumn1, a_token.m_nColumn2,
                                  a_token.m_nColumn3, a_token.m_nColumn4, a_token.m_nColumn5, a_token.m_nColumn6);
        } else if (a_token.m_sToken == "Hide") {
            // Drops the literal text that follows within the pass, while later tokens are still
            // replaced: "a<Hide>b<FirstName>c" loses "b" and "c" but keeps "a", which came before.
            m_bSuppressText = 1;
            r_sReplacement = "[hidden]";
        }
    }
};

// Opening the main table also loads the token names from the stringtokens table, so that file has
// to be written and its directory registered before the table is opened.
TEST_F(TlkTableTest, StringTokensAreLoadedWithTheMainTableAndHandedToTheHandler)
{
    m_install.WriteFile("override/stringtokens.2da",
                        "2DA V2.0\n\n   Token             A  B  C  D  E  F\n"
                        "0  FirstName         1  2  3  4  5  6\n"
                        "1  Hide              0  0  0  0  0  0\n"
                        "2  FirstName_Longer_ 0  0  0  0  0  0\n"
                        "3  ****\n");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    TlkWriter l_writer;
    l_writer.AddText("Hail, <FirstName>!");
    l_writer.AddText("<CUSTOM12> and <<FirstName>");
    Write("dialog.tlk", l_writer);
    m_pTable.reset();
    CNamingTlkTable l_table;
    ASSERT_EQ(l_table.OpenMainTable("HD0:dialog"), 1);
    ASSERT_EQ(l_table.m_lTokens.size(), 4u);
    for (size_t i = 1; i < l_table.m_lTokens.size(); ++i) {
        EXPECT_LE(l_table.m_lTokens[i - 1].m_nHash, l_table.m_lTokens[i].m_nHash);
    }
    l_table.PutCustomToken(12, "Twelve");

    struct Case {
        const char* m_pText;
        const char* m_pResult;
    };
    const Case l_aCases[] = {
        {"Hail, <FirstName>!", "Hail, Aribeth(1,2,3,4,5,6)!"},
        {"<firstname>", "<UNRECOGNIZED TOKEN>"},                   // names match with their case
        {"<FirstName_Longer_>", "<UNRECOGNIZED TOKEN>"},            // longer than 16: never found
        {"a<Hide>b<FirstName>c", "a[hidden]Aribeth(1,2,3,4,5,6)"},  // the literal text is dropped
        {"<CUSTOM12> and <<FirstName>", "Twelve and <FirstName>"},
    };
    for (const Case& l_case : l_aCases) {
        CTavString l_sText(l_case.m_pText);
        l_table.ParseStringTokens(l_sText);
        EXPECT_EQ(l_sText, l_case.m_pResult) << l_case.m_pText;
    }
    // The suppress flag starts clear on every pass.
    CTavString l_sAfter("x<FirstName>y");
    l_table.ParseStringTokens(l_sAfter);
    EXPECT_EQ(l_sAfter, "xAribeth(1,2,3,4,5,6)y");

    CTlkFetchResult l_result;
    ASSERT_EQ(l_table.Fetch(0, l_result, 1), 1);
    EXPECT_EQ(l_result.m_sText, "Hail, Aribeth(1,2,3,4,5,6)!");
    ASSERT_EQ(l_table.Fetch(0, l_result, 0), 1);
    EXPECT_EQ(l_result.m_sText, "Hail, <FirstName>!");
}

// A handler that resolves a token to a text of the table with its own tokens, to a depth of four
// as the game's client does.
class CNestingTlkTable : public CTlkTable {
public:
    // Each call fetches entry 0, which contains the same token, so this handler and
    // ParseStringTokens call each other. Calls at nesting 1 to 4 ask for parsing; at nesting 5 the
    // text is fetched raw, which ends the recursion.
    void HandleToken(const CTlkTableToken&, CTavString& r_sReplacement) override
    {
        ++m_nCalls;
        ++m_nNesting;
        CTlkFetchResult l_result;
        Fetch(0, l_result, m_nNesting <= 4 ? 1 : 0);
        --m_nNesting;
        r_sReplacement = l_result.m_sText;
    }
    int64_t m_nCalls = 0;
    int32_t m_nNesting = 0;
};

// The handler's depth limit alone is not enough: with ten tokens per text the calls grow as 10 +
// 100 + 1000 + 10000 + 100000 = 111110. The table therefore caps the replacements, and nested
// passes draw on the allowance of the outermost one.
TEST_F(TlkTableTest, ATextThatNamesItselfEndsAfterABoundedNumberOfTokensPerPass)
{
    m_install.WriteFile("override/stringtokens.2da", "2DA V2.0\n\nToken\n0 Self\n");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    TlkWriter l_writer;
    std::string l_sSelf;
    for (int i = 0; i < 10; ++i) {
        l_sSelf += "x<Self>";
    }
    l_writer.AddText(l_sSelf);
    Write("dialog.tlk", l_writer);
    m_pTable.reset();
    CNestingTlkTable l_table;
    ASSERT_EQ(l_table.OpenMainTable("HD0:dialog"), 1);
    // Unbounded, ten tokens four levels deep would be 111110 replacements.
    CTavString l_sFirst(l_sSelf.c_str());
    l_table.ParseStringTokens(l_sFirst);
    EXPECT_EQ(l_table.m_nCalls, CTlkTable::kMaxTokensPerPass);
    // Every outermost pass has the whole allowance again.
    l_table.m_nCalls = 0;
    CTavString l_sSecond(l_sSelf.c_str());
    l_table.ParseStringTokens(l_sSecond);
    EXPECT_EQ(l_table.m_nCalls, CTlkTable::kMaxTokensPerPass);
    EXPECT_EQ(l_sSecond, l_sFirst);
}

TEST_F(TlkTableTest, BaseHandlerLeavesStringTokensUnrecognizedAndFetchTextParsesNothing)
{
    m_install.WriteFile("override/stringtokens.2da", "2DA V2.0\n\nToken\n0 FirstName\n");
    ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1);
    TlkWriter l_writer;
    l_writer.AddText("Hail, <FirstName>!");
    Write("dialog.tlk", l_writer);
    TlkWriter l_feminine;
    l_feminine.AddText("Hail, lady <FirstName>!");
    Write("dialogF.tlk", l_feminine);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    ASSERT_EQ(m_pTable->m_lTokens.size(), 1u);
    EXPECT_EQ(Fetch(0).m_sText, "Hail, <UNRECOGNIZED TOKEN>!");

    // The companion file has its own entry 0, so getting the main file's text with its token
    // intact shows that FetchText reads the main file, skips parsing and resets the gender even
    // when no fallback is needed.
    m_pTable->m_nGender = 1;
    EXPECT_EQ(m_pTable->FetchText(0), "Hail, <FirstName>!");
    EXPECT_EQ(m_pTable->m_nGender, 0);
    EXPECT_TRUE(m_pTable->FetchText(9).IsEmpty());
}

// An entry without text still answers 1, so an empty text, not a failed fetch, is what has to
// trigger the search among the stored strings. Language 3 has none stored, so the string of
// language 0 is used.
TEST_F(TlkTableTest, LocalizedStringWithAnEmptyTalkTableTextFallsBackToItsEnglishText)
{
    TlkWriter l_writer;
    l_writer.Add({0x0, "", "", 0.0f});  // an entry without text
    l_writer.AddText("from the talk table");
    Write("dialog.tlk", l_writer);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);

    CTavLocString l_sLoc;
    l_sLoc.m_nStringRef = 0;
    l_sLoc.AddString(0, CTavString("english"));
    CTavString l_sText;
    EXPECT_EQ(l_sLoc.GetString(3, l_sText, 0, 1), 1);
    EXPECT_EQ(l_sText, "english");
    // Without fallback the empty talk-table text is the answer.
    EXPECT_EQ(l_sLoc.GetString(3, l_sText, 0, 0), 1);
    EXPECT_TRUE(l_sText.IsEmpty());
    // A talk-table text wins over the stored texts of other languages.
    l_sLoc.m_nStringRef = 1;
    EXPECT_EQ(l_sLoc.GetString(3, l_sText, 0, 1), 1);
    EXPECT_EQ(l_sText, "from the talk table");
}


// ---- Fonts by language ----

struct FontCase {
    uint32_t m_nLanguage;
    bool m_bLargeFont;
    const char* m_pAsked;
    const char* m_pAnswer;
};

void PrintTo(const FontCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << "language " << a_case.m_nLanguage << (a_case.m_bLargeFont ? " large " : " ") << a_case.m_pAsked;
}

class TlkTableFontTest : public TlkTableTest, public ::testing::WithParamInterface<FontCase> {
protected:
    // Runs even when an ASSERT ended the test early, so the global font name and mode are restored
    // in any case. The font is reset first, while the table still exists.
    void TearDown() override
    {
        m_pTable->SetLargeDialogFont(0);
        TavSetDoubleByteMode(false);
        TlkTableTest::TearDown();
    }
};

// A font is replaced only when three things meet: double-byte mode, a main table whose language
// has a font of its own, and a name that is the current dialog font or the Galahad font, in any
// letter case.
TEST_P(TlkTableFontTest, DialogAndGalahadFontsFollowTheDoubleByteLanguage)
{
    const FontCase& l_case = GetParam();
    TlkWriter l_writer(l_case.m_nLanguage);
    l_writer.AddText("x");
    Write("dialog.tlk", l_writer);
    ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
    m_pTable->SetLargeDialogFont(l_case.m_bLargeFont ? 1 : 0);
    TavSetDoubleByteMode(true);
    EXPECT_STREQ(m_pTable->GetFontForLanguage(l_case.m_pAsked), l_case.m_pAnswer);
    // Outside double-byte mode every name stays.
    TavSetDoubleByteMode(false);
    EXPECT_STREQ(m_pTable->GetFontForLanguage(l_case.m_pAsked), l_case.m_pAsked);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, TlkTableFontTest,
    ::testing::Values(FontCase{128, false, "fnt_dialog16x16", "fnt_dbcs"},
                      FontCase{129, false, "FNT_GALAHAD14", "fnt_chinatrad"},
                      FontCase{131, false, "Fnt_Dialog16x16", "fnt_japanese"},
                      FontCase{131, true, "fnt_dialog_big16", "fnt_japanese"},
                      // The normal dialog font is no longer the dialog font.
                      FontCase{131, true, "fnt_dialog16x16", "fnt_dialog16x16"},
                      FontCase{130, false, "fnt_galahad14", "fnt_galahad14"},
                      FontCase{0, false, "fnt_dialog16x16", "fnt_dialog16x16"},
                      FontCase{128, false, "fnt_other", "fnt_other"}));

TEST(TlkTable, WithoutAMainTableEveryFontNameStays)
{
    CTlkTable l_table;
    TavSetDoubleByteMode(true);
    EXPECT_STREQ(l_table.GetFontForLanguage("fnt_galahad14"), "fnt_galahad14");
    TavSetDoubleByteMode(false);
}

// The answer is 1 only when the call changes the setting. The name is a global, so the first check
// needs earlier tests to have left the normal font selected, and the last call restores it.
TEST(TlkTable, LargeDialogFontToggleAnswersWhetherItChanged)
{
    CTlkTable l_table;
    EXPECT_EQ(l_table.SetLargeDialogFont(0), 0);
    EXPECT_STREQ(g_pDialogFontName, "fnt_dialog16x16");
    EXPECT_EQ(l_table.SetLargeDialogFont(1), 1);
    EXPECT_STREQ(g_pDialogFontName, "fnt_dialog_big16");
    EXPECT_EQ(l_table.SetLargeDialogFont(1), 0);
    EXPECT_EQ(l_table.SetLargeDialogFont(0), 1);
    EXPECT_STREQ(g_pDialogFontName, "fnt_dialog16x16");
}

}  // namespace tlktable_test
