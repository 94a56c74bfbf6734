/*
 * Checks the item and creature examine panels by feeding them small tables written as text and
 * comparing the lines they show. FixtureTables answers the item panel's requests for property
 * tables by name and counts loads against releases. ItemExamineTest prepares the tables, one item
 * and the panel; IdentifyTable runs it against stores and purses, and CreatureExamineTest adds
 * what the creature panel reads. In the expected texts a string number without wording in the talk
 * table appears as "#" and the number. Global and client pointers aim at fixture members or locals
 * and are reset before those end.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientgui/panelexamine.h"
#include "clienthud/qdctlktable.h"
#include "clientworld/qdcstore.h"
#include "gamerules/qdtwodimarrays.h"
#include "itempanelfixture.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"
#include "testsupport/tlkwriter.h"

namespace itemexamine_test {

using qdv::test::ItemPanelTest;

constexpr uint32_t kItem = 0x80000100u;

// Tables made from texts (the table text after its version line), handed out as the panel asks for them by name.
class FixtureTables : public CItemPropertyTables {
public:
    void Add(const std::string& a_sName, const std::string& a_sText)
    {
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(a_sText.c_str(), static_cast<uint32_t>(a_sText.size())), 1);
        // Adding a name again replaces its table and frees the old one, so pointers handed out for
        // it earlier become invalid.
        m_tables[a_sName] = std::move(l_pTable);
    }
    const C2DA* Acquire(const CTavString& a_sName) override
    {
        auto l_it = m_tables.find(a_sName.CStr() != nullptr ? a_sName.CStr() : "");
        if (l_it == m_tables.end()) {
            // An unknown name gives null and is not counted as acquired, so the panel owes no
            // release for it.
            return nullptr;
        }
        ++m_nAcquired;
        return l_it->second.get();
    }
    // Frees nothing: the map keeps the table for the next request. The argument is ignored, so the
    // two counts show a balance in total, not per table.
    void Release(const C2DA* /*a_pTable*/) override { ++m_nReleased; }

    std::map<std::string, std::unique_ptr<C2DA>> m_tables;
    int m_nAcquired = 0;
    int m_nReleased = 0;
};

class ItemExamineTest : public ItemPanelTest {
public:
    void SetUp() override
    {
        // The base class makes the install, the rules and the recorder that the lines below use.
        ItemPanelTest::SetUp();
        m_pBase->LoadAliases("qdv.ini");
        // 90000 lies above every string number the panels ask for here, the highest being 84795.
        // Numbers not listed show up as "#n", which tells the expected lines which string was
        // used.
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildNumberedTalkTable(
                                                          90000, {{500, "Bonus"}, {501, "Strength"}, {502, "+1"},
                                                                  {503, "Acid"}, {504, "Armor"}, {505, "Deflection"},
                                                                  {83389, "note"}})));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:dialog"), 1);
        g_pTlkTable = &m_talk;
        // Property 1: 500 with a subtype (501) and a cost table (502), and the armour class note;
        // 6: 503, no tables; 7: a subtype table that does not exist; 8: no text; 9: 503 again;
        // 10: 504 with the parameter table.
        const std::string l_sDef = "\n\n   Label  GameStrRef  SubTypeResRef  CostTableResRef  Param1ResRef\n"
                                   "0  Zero  ****  ****  ****  ****\n"
                                   "1  Ability  500  IPRP_ABILITIES  1  ****\n"
                                   "2  Two  ****  ****  ****  ****\n"
                                   "3  Three  ****  ****  ****  ****\n"
                                   "4  Four  ****  ****  ****  ****\n"
                                   "5  Five  ****  ****  ****  ****\n"
                                   "6  Damage  503  ****  ****  ****\n"
                                   "7  Lost  500  IPRP_GONE  ****  ****\n"
                                   "8  Nothing  ****  ****  ****  ****\n"
                                   "9  Same  503  ****  ****  ****\n"
                                   "10  Param  504  ****  ****  0\n";
        SetRulesTable(&CQDTwoDimArrays::m_pItemPropDef, l_sDef);
        // The misc base item gets armour class type 1 below, and row 1 here points to string 505.
        // That is where "(Deflection)" in the property line comes from.
        SetRulesTable(&CQDTwoDimArrays::m_pIPRP_ACMODTYPE, "\n\n   Label  Name\n0  Dodge  ****\n1  Deflect  505\n");
        m_tables.Add("IPRP_ABILITIES", "\n\n   Label  Name\n0  Str  501\n");
        // Property row 1 has 1 as its cost table, which selects row 1 here and so IPRP_BONUSCOST.
        // A cost value of 1 then takes row 1 of that table, string 502, "+1".
        m_tables.Add("IPRP_COSTTABLE", "\n\n   Name  Label\n0  ****  x\n1  IPRP_BONUSCOST  b\n");
        m_tables.Add("IPRP_BONUSCOST", "\n\n   Name\n0  ****\n1  502\n");
        // The parameter side works the same way: property row 10 names parameter table 0, row 0
        // here leads to IPRP_DAMTYPE, and its row 0 is string 503, "Acid".
        m_tables.Add("IPRP_PARAMTABLE", "\n\n   TableResRef\n0  IPRP_DAMTYPE\n");
        m_tables.Add("IPRP_DAMTYPE", "\n\n   Name\n0  503\n");
        // Name, description and statistics get three different numbers, so a line in the result
        // shows which field it was taken from.
        m_pRules->m_pBaseItemArray->m_pBaseItems[kMisc].m_nName = 700;
        m_pRules->m_pBaseItemArray->m_pBaseItems[kMisc].m_nDescription = 701;
        m_pRules->m_pBaseItemArray->m_pBaseItems[kMisc].m_nStatsString = 702;
        m_pRules->m_pBaseItemArray->m_pBaseItems[kMisc].m_nACEnchantmentType = 1;
        m_pItem = AddItem(kItem, kMisc);
        // From here the panel asks FixtureTables for its property tables. The tables are declared
        // before the panel and therefore outlive it.
        m_panel.m_pTables = &m_tables;
    }
    void TearDown() override
    {
        In().m_pStore = nullptr;
        // The global is cleared before m_talk, a member, is destroyed.
        g_pTlkTable = nullptr;
        ItemPanelTest::TearDown();
    }
    // Takes a pointer to member, so one helper can fill whichever rules table the test names; the
    // previous table is freed by the assignment.
    void SetRulesTable(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pTable, const std::string& a_sText)
    {
        auto l_pTable = std::make_unique<C2DA>();
        ASSERT_EQ(l_pTable->Load2DArrayFromText(a_sText.c_str(), static_cast<uint32_t>(a_sText.size())), 1);
        m_pRules->GetTwoDimArrays()->*a_pTable = std::move(l_pTable);
    }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> l_lines;
        const std::string l_sText = m_panel.m_sText.CStr() != nullptr ? m_panel.m_sText.CStr() : "";
        size_t l_nStart = 0;
        // A text with n line breaks gives n + 1 entries: the empty text gives one empty line, and
        // "a\n" gives "a" and "". Expected lists therefore end in "" when the panel's text ends in
        // a break.
        while (true) {
            const size_t l_nEnd = l_sText.find('\n', l_nStart);
            l_lines.push_back(l_sText.substr(l_nStart, l_nEnd == std::string::npos ? std::string::npos : l_nEnd - l_nStart));
            if (l_nEnd == std::string::npos) {
                return l_lines;
            }
            l_nStart = l_nEnd + 1;
        }
    }
    bool HasLine(const std::string& a_sLine) const
    {
        for (const std::string& r_line : Lines()) {
            // Compares whole lines, colour tags included, so a plain line does not match its
            // coloured form.
            if (r_line == a_sLine) {
                return true;
            }
        }
        return false;
    }

    CTlkTable m_talk;
    FixtureTables m_tables;
    CPanelExamineItem m_panel{nullptr};
    CQDCItem* m_pItem = nullptr;
};

TEST_F(ItemExamineTest, DetailLinesShowWeightTypeAndTheIdentifiedOnlyLines)
{
    m_panel.SetItem(kItem);
    EXPECT_STREQ(m_panel.m_sText.CStr(), "#701") << "the base description at once";
    // With an empty text the panel keeps the base description, #701. The 25 is a weight in tenths
    // and shows as 2.5.
    m_panel.ShowItemDetails(CTavString(""), 3, 25, 120, 4, 0, kPlayer);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"#701", "", "#702", "#53302 #700", "#5565 3", "#5567 2.5",
                                                 "#3048 #6407 120", "", "#6807 4", ""}));
    // The second round changes several inputs together: an unidentified item, name number 192, no
    // weight, -1 in place of 120 and a text of its own. The text replaces the description, the
    // lines with #53302, #5565 and #3048 drop out, and the weight line stays even at zero, as 0.0.
    m_pItem->m_bIdentified = 0;
    m_pRules->m_pBaseItemArray->m_pBaseItems[kMisc].m_nName = 192;
    m_panel.ShowItemDetails(CTavString("Told."), 3, 0, -1, 4, 2, kPlayer);
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Told.", "", "#702", "#5567 0.0", "", "#6806"}));
}

TEST_F(ItemExamineTest, PropertyLinesAreSortedByBytesWithTheMarkedLineFirst)
{
    m_panel.SetItem(kItem);
    // Removes the base description that SetItem put in, so that the lines compared below are the
    // property lines alone.
    m_panel.m_sText = CTavString("");
    m_panel.AddPropertyLine(6, 0, 0, 0, 0);   // "Acid"
    m_panel.AddPropertyLine(1, 0, 1, 0, 0);   // "Bonus Strength +1 (Deflection)"
    m_panel.AddPropertyLine(7, 0, 0, 0, 0);   // its subtype table is missing: no line
    m_panel.AddPropertyLine(8, 0, 0, 0, 0);   // no GameStrRef: no line
    m_panel.AddPropertyLine(9, 0, 0, 0, 1);   // marked
    m_panel.AddPropertyLine(10, 0, 0, 0, 0);  // "Armor Acid" through the parameter table
    m_panel.AddPropertyLine(9, 0, 0, 0, 0);   // equal to the first
    m_panel.AddPropertyLine(40, 0, 0, 0, 0);  // past the table
    // Eight calls less the three that give no line (7, 8 and 40) leave five texts.
    EXPECT_EQ(m_panel.m_aPropertyTexts.size(), 5u);
    EXPECT_EQ(m_tables.m_nAcquired, m_tables.m_nReleased) << "every table loaded is released";
    m_panel.FinishPropertyList();
    // Equal texts are kept, so "Acid" stands twice. "Acid" comes before "Armor Acid" because 'c'
    // (0x63) is below 'r' (0x72), and the colour tag's '<' (0x3C) is below any capital letter. The
    // '>' after \xFF also ends the escape, which would otherwise swallow the 'A' as a hex digit.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"<c\x01\x66\xFF>Acid (note)</c>", "Acid", "Acid", "Armor Acid",
                                                 "Bonus Strength +1 (Deflection)"}));
    EXPECT_TRUE(m_panel.m_aPropertyTexts.empty());
    // All eight calls leave a record, also those without a line; finishing the list empties the
    // texts but not the records.
    EXPECT_EQ(m_panel.m_aProperties.size(), 8u) << "the records stay as the message gave them";
}

TEST_F(ItemExamineTest, WithoutItemPropDefNoPropertyShows)
{
    // With the table gone the panel has nothing to look the property up in, and must add no line
    // and not fail.
    m_pRules->GetTwoDimArrays()->m_pItemPropDef.reset();
    m_panel.SetItem(kItem);
    m_panel.AddPropertyLine(2, 0, 0, 0, 0);
    EXPECT_TRUE(m_panel.m_aPropertyTexts.empty());
}

// One row of the store test: the store's state and the examiner's gold, then the button and red
// line expected from them. A price of -1 is a store that does not identify.
struct IdentifyCase {
    const char* m_pName;
    int32_t m_bStore;
    int32_t m_nPrice;
    uint32_t m_nGold;
    int32_t m_bShown;
    int32_t m_bEnabled;
    int32_t m_bRedLine;
};

// GoogleTest finds this through the argument's namespace and prints the case by name; without it a
// failure would show the struct's raw bytes.
void PrintTo(const IdentifyCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

// WithParamInterface adds the parameter to a fixture that already derives from Test, so the item
// set-up is shared with the plain tests.
class IdentifyTable : public ItemExamineTest, public ::testing::WithParamInterface<IdentifyCase> {};

TEST_P(IdentifyTable, TheButtonFollowsTheStoreAndTheExaminersGold)
{
    const IdentifyCase& r_case = GetParam();
    CQDCStore l_store;
    l_store.m_bOpen = 1;
    l_store.m_nIdentifyPrice = r_case.m_nPrice;
    if (r_case.m_bStore != 0) {
        // The application now points at a local of this test, so the pointer is set back to null
        // before the function ends.
        In().m_pStore = &l_store;
    }
    m_pCreature->m_nGold = r_case.m_nGold;
    m_pItem->m_bIdentified = 0;
    m_panel.SetItem(kItem);
    m_panel.ShowItemDetails(CTavString(""), 0, 10, -1, 0, 0, kPlayer);
    EXPECT_EQ(m_panel.m_bIdentifyShown, r_case.m_bShown);
    EXPECT_EQ(m_panel.m_bIdentifyEnabled, r_case.m_bEnabled);
    EXPECT_EQ(HasLine("<c\xFF\x01\x01>#84795</c>"), r_case.m_bRedLine != 0);
    // The price line depends on the store alone and shows even when the gold does not suffice;
    // with price -1 or without a store it is missing.
    EXPECT_EQ(HasLine("#68669"), r_case.m_bStore != 0 && r_case.m_nPrice != -1);
    In().m_pStore = nullptr;
}

// Gold equal to the price is enough: at a price of 100, 99 gives a disabled button and the red
// line, 100 an enabled one. Without a store the button is hidden but its enabled flag stays 1, so
// the flag means something only while the button shows.
INSTANTIATE_TEST_SUITE_P(Stores, IdentifyTable,
                         ::testing::Values(IdentifyCase{"NoStore", 0, 100, 500, 0, 1, 0},
                                           IdentifyCase{"StoreDoesNotIdentify", 1, -1, 500, 1, 0, 0},
                                           IdentifyCase{"PriceAboveTheGold", 1, 100, 99, 1, 0, 1},
                                           IdentifyCase{"PriceEqualToTheGold", 1, 100, 100, 1, 1, 0}),
                         [](const ::testing::TestParamInfo<IdentifyCase>& a_info) {
                             // The name becomes part of the test's name, so it has to be unique
                             // and made of letters, digits and underscores.
                             return std::string(a_info.param.m_pName);
                         });

// The identify lines speak to the talk table's subject in its gender, the price in their token;
// without a subject creature they take the masculine form, whatever gender the table was left in.
TEST_F(ItemExamineTest, TheIdentifyLinesTakeTheSubjectsGenderAndThePrice)
{
    ASSERT_TRUE(m_install.WriteFile(
        "gendered.tlk", qdv::test::BuildNumberedTalkTable(
                            90000, {{68669, "Identify for <CUSTOM0> gold, sir."}, {84795, "You lack the gold, sir."}})));
    // The feminine table is a second file with "F" added to the name. Only the first name is
    // opened below, so the second has to lie beside it.
    ASSERT_TRUE(m_install.WriteFile(
        "genderedF.tlk",
        qdv::test::BuildNumberedTalkTable(
            90000, {{68669, "Identify for <CUSTOM0> gold, madam."}, {84795, "You lack the gold, madam."}})));
    CQDCTlkTable l_talk;
    ASSERT_EQ(l_talk.OpenMainTable(CTavString("HD0:gendered")), 1);
    // Replaces the fixture's table for this test; it is put back at the end, before l_talk goes
    // out of scope.
    g_pTlkTable = &l_talk;
    CQDCStore l_store;
    l_store.m_bOpen = 1;
    l_store.m_nIdentifyPrice = 120;
    In().m_pStore = &l_store;
    // 50 gold against a price of 120 makes the panel add the red line as well, so both texts are
    // checked in each round.
    m_pCreature->m_nGold = 50;
    m_pItem->m_bIdentified = 0;
    // The table's own gender is set against the subject's in the first two rows, so a panel that
    // used it as it was would pick the wrong text. In the third, creature and table are both
    // feminine and only the missing subject leads to "sir".
    struct Case {
        const char* name;
        bool subject;
        uint8_t gender;
        uint8_t tableGender;
        const char* price;
        const char* lack;
    } const l_cases[] = {
        {"female subject", true, 1, 0, "Identify for 120 gold, madam.", "You lack the gold, madam."},
        {"male subject", true, 0, 1, "Identify for 120 gold, sir.", "You lack the gold, sir."},
        {"no subject, feminine table", false, 1, 1, "Identify for 120 gold, sir.", "You lack the gold, sir."},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        m_pCreature->GetStats()->m_nGender = r_case.gender;
        l_talk.m_pTokenSubject = r_case.subject ? m_pCreature : nullptr;
        l_talk.m_nGender = r_case.tableGender;
        // Puts the remembered state back, so that each round starts as the first did and nothing
        // from the round before decides what is shown.
        m_panel.m_nLastIdentified = -1;
        m_panel.SetItem(kItem);
        m_panel.ShowItemDetails(CTavString(""), 0, 10, -1, 0, 0, kPlayer);
        EXPECT_TRUE(HasLine(r_case.price)) << m_panel.m_sText.CStr();
        EXPECT_TRUE(HasLine(std::string("<c\xFF\x01\x01>") + r_case.lack + "</c>")) << m_panel.m_sText.CStr();
    }
    l_talk.m_pTokenSubject = nullptr;
    In().m_pStore = nullptr;
    g_pTlkTable = &m_talk;
}

TEST_F(ItemExamineTest, IdentifyAsksTheStoreAndTheServerAgain)
{
    m_panel.SetItem(kItem);
    m_panel.OnIdentifyClicked();
    // Asserted before the two entries are read, since indexing a shorter list would be undefined.
    // The request to the store has to go out ahead of the new examine request.
    ASSERT_EQ(m_pMessage->m_aSent.size(), 2u);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMajor, 7);
    EXPECT_EQ(m_pMessage->m_aSent[0].m_nMinor, 7);
    EXPECT_EQ(m_pMessage->m_aSent[1].m_nMajor, 6);
    EXPECT_EQ(m_pMessage->m_aSent[1].m_nMinor, 5);
    // The offer is withdrawn with the click.
    EXPECT_EQ(m_panel.m_bIdentifyOffered, 0);
}

TEST_F(ItemExamineTest, KeyCommandEighteenClosesThePanelAndIsHandled)
{
    m_panel.Open();
    ASSERT_TRUE(m_panel.IsOpen());
    // A zero second argument is the key's release and is left alone, as is command 17 when
    // pressed; both return 0 so that others may handle them. Only 18 pressed closes the panel and
    // returns 1.
    EXPECT_EQ(m_panel.OnKeyDown(18, 0), 0);
    EXPECT_EQ(m_panel.OnKeyDown(17, 1), 0);
    EXPECT_TRUE(m_panel.IsOpen());
    EXPECT_EQ(m_panel.OnKeyDown(18, 1), 1);
    EXPECT_FALSE(m_panel.IsOpen());
    m_panel.Open();
    EXPECT_EQ(m_panel.OnEscape(), 1);
    EXPECT_FALSE(m_panel.IsOpen());
}

}  // namespace itemexamine_test

namespace itemexamine_test {

// Builds on the item fixture for its talk table, rules and client, and adds the two rules tables
// the creature panel reads.
class CreatureExamineTest : public ItemExamineTest {
public:
    void SetUp() override
    {
        ItemExamineTest::SetUp();
        SetRulesTable(&CQDTwoDimArrays::m_pDamageLevels, "\n\n   STRING_REF\n0  600\n1  601\n");
        // Rows 1 and 2 each lack one of the two columns, the icon and the text, so that the effect
        // test can tell both gaps apart from the complete rows 0 and 3.
        SetRulesTable(&CQDTwoDimArrays::m_pEffectIcons,
                      "\n\n   Icon  StrRef\n0  ief_a  610\n1  ****  611\n2  ief_c  ****\n3  ief_d  613\n");
    }
    CPanelExamine m_creature{nullptr};
};

TEST_F(CreatureExamineTest, TheHeaderShowsDamageReactionAndTheChallengeLineOnlyWhenRated)
{
    // Damage level 1 takes row 1 of the table, string 601. With kNoChallengeRating the third line
    // is left out entirely, while the two closing breaks stay.
    m_creature.SetHeader(CTavString("Orc"), CResRef("po_orc"), 1, 3, CPanelExamine::kNoChallengeRating);
    EXPECT_STREQ(m_creature.m_sHeaderText.CStr(), "#601\nReaction: Unknown\n\n");
    // A rating of 0.0 still counts as a rating, so the coloured challenge line appears; it is the
    // special constant and not zero that suppresses it.
    m_creature.SetHeader(CTavString("Orc"), CResRef("po_orc"), 0, 0, 0.0f);
    EXPECT_STREQ(m_creature.m_sHeaderText.CStr(), "#600\n#6424\n<c\x01\xFF\x01>#5160: #6417</c>\n\n");
}

// ChallengeCategory is static, so no fixture is needed. Ordered by rating minus levels, the cases
// run -9.9 to category 0, -2 to 2, 0 and 0.5 to 3, 2 to 4, 4 to 5 and 5 to 6. The row with zero
// levels also makes sure that a creature without levels gets an ordinary answer.
TEST(CPanelExamine, ChallengeCategoriesAgainstTheLevelTotal)
{
    const struct {
        float m_fRating;
        int32_t m_nLevels;
        int32_t m_nCategory;
    } l_aCases[] = {{4.0f, 4, 3}, {0.1f, 10, 0}, {0.5f, 0, 3}, {2.0f, 4, 2}, {6.0f, 4, 4}, {9.0f, 4, 6}, {8.0f, 4, 5}};
    for (const auto& r_case : l_aCases) {
        EXPECT_EQ(CPanelExamine::ChallengeCategory(r_case.m_fRating, r_case.m_nLevels), r_case.m_nCategory)
            << r_case.m_fRating << " against " << r_case.m_nLevels;
    }
}

TEST_F(CreatureExamineTest, AnEffectRowWithoutIconOrTextAddsNothingAndTheNextStillShows)
{
    // Row 1 has no icon, row 2 no text and 200 lies past the table, so rows 0 and 3 remain. Row 3
    // lands at index 1 in both the lines and the icons, which shows that a skipped row leaves no
    // gap in either.
    m_creature.SetEffectIcons({0, 1, 2, 3, 200});
    ASSERT_EQ(m_creature.m_aEffectLines.size(), 2u);
    EXPECT_STREQ(m_creature.m_aEffectLines[0].CStr(), "#610");
    EXPECT_STREQ(m_creature.m_aEffectLines[1].CStr(), "#613");
    EXPECT_STREQ(m_creature.m_aEffectIcons[1].m_cImage.GetResRefStr().CStr(), "ief_d");
}

TEST_F(CreatureExamineTest, EachEffectLineStandsAtLeastEighteenPixelsHigh)
{
    m_creature.SetEffectIcons({0, 3});
    StringGob* l_pText = m_creature.m_descriptionEdit.m_text.GetString();
    ASSERT_NE(l_pText, nullptr);
    m_creature.m_descriptionEdit.m_text.SetText(CTavString("An orc."));
    // Counted before the effect lines go in, because the description may wrap. Lines are numbered
    // from zero, so this count is also the index of the first added line.
    const int32_t l_nBefore = l_pText->GetLineCount();
    m_creature.AddEffectLines();
    ASSERT_EQ(l_pText->GetLineCount(), l_nBefore + 2);
    EXPECT_STREQ(l_pText->GetLineText(l_nBefore), "#610");
    EXPECT_STREQ(l_pText->GetLineText(l_nBefore + 1), "#613");
    // Checked as a minimum, since a font with taller lines may exceed 18 pixels.
    EXPECT_GE(l_pText->GetLineHeight(l_nBefore), 18.0f);
    EXPECT_GE(l_pText->GetLineHeight(l_nBefore + 1), 18.0f);
    // Appended again with the text set anew, not twice over.
    m_creature.m_descriptionEdit.m_text.SetText(CTavString("An orc."));
    // SetText has replaced the earlier text, so two lines are added again and the total is the
    // same as after the first round, not two more.
    m_creature.AddEffectLines();
    EXPECT_EQ(l_pText->GetLineCount(), l_nBefore + 2);
}

}  // namespace itemexamine_test
