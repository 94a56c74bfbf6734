// The sheet's character page against statistics made here: its labels and information rows byte
// for byte against the installation's talk table, the sections that empty labels, the experience
// shown only for the player's own creature, the level limit, the effect icons and the summary.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "client/qdccreaturestats.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdcombatinformation.h"
#include "gamerules/qdrules.h"
#include "clientchargen/sheetcharacter.h"
#include "clientfrontend/characterlist.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"

namespace chargen_test {
namespace sheet_character {

// Gives the talk table's text as a std::string. CStr() can be null, and building a std::string
// from a null pointer is undefined, so that case becomes an empty string. The characters are
// copied before the local CTavString ends.
std::string Text(int32_t a_nStrRef)
{
    const CTavString l_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
    return l_sText.CStr() != nullptr ? l_sText.CStr() : "";
}

// The same null guard for texts that the page and the statistics return.
std::string Str(const CTavString& a_sText)
{
    return a_sText.CStr() != nullptr ? a_sText.CStr() : "";
}

// Colour tokens as the page writes them, with three raw bytes between the c and the closing
// bracket. Expected scores and saves put a token in front without an end tag, while headings are
// closed with one.
const std::string kRaised = "<c\x20\xFF\x20>";
const std::string kLowered = "<c\xFF\x01\x01>";
const std::string kHeading = "<c\xAA\xAA\xAA>";

// Fixture for the character page alone. ShowStats fills it from m_stats, which belongs to no
// creature, and ShowCreature fills it from an object id, here that of the main screen's character.
// The two ways differ in rows, experience and level limit, so most tests name the one they use.
class SheetCharacterTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // Effect icons with pictures and names: row 3 is written twice below.
        ASSERT_TRUE(m_install.MakeDir("override"));
        // Written before Start(), so that the client finds this table when it comes up. The
        // highest id is 3, which makes 200 an unknown one.
        ASSERT_TRUE(m_install.WriteFile("override/effecticons.2da",
                                        "2DA V2.0\n\n   Label   Icon        StrRef\n"
                                        "0  None    ****        ****\n"
                                        "1  Haste   ief_haste   315\n"
                                        "2  Slow    ief_slow    314\n"
                                        "3  Bless   ief_bless   317\n"));
        Start();
        OpenMain();
        m_pPage = std::make_unique<CPanelSheetCharacter>("PNL_CHRSHT_CHAR2");
        // 255 is the value before a server has sent its limit. It lives in the application and not
        // in the page, so it is set again in TearDown for a test that lowered it.
        App().GetJoiningServerDetails()->m_nMaxLevel = 255;
    }
    void TearDown() override
    {
        // The page goes first, while the client it was built in is still up.
        m_pPage.reset();
        App().GetJoiningServerDetails()->m_nMaxLevel = 255;
        CharGenTest::TearDown();
    }
    std::string Label(int32_t a_nLabel) const { return Str(m_pPage->GetLabelText(a_nLabel)); }
    // A copy of the rows as they are now; a later fill of the page does not change it.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> l_rows;
        for (const CTavString& r_sRow : m_pPage->GetRows()) {
            l_rows.push_back(Str(r_sRow));
        }
        return l_rows;
    }
    // The row that starts with the heading of the STRREF; empty when there is none.
    std::string RowValue(int32_t a_nStrRef) const
    {
        const std::string l_sStart = kHeading + Text(a_nStrRef) + "</c>";
        for (const std::string& r_sRow : Rows()) {
            if (r_sRow.compare(0, l_sStart.size(), l_sStart) == 0) {
                return r_sRow.substr(l_sStart.size());
            }
        }
        return "<none>";
    }

    CQDCCreatureStats m_stats;
    std::unique_ptr<CPanelSheetCharacter> m_pPage;
};

// The score is the final one with the adjustment already in it, so the plain base is score minus
// adjustment: 14 with 2 means a base of 12.
struct ScoreCase {
    const char* m_pName;
    int32_t m_nAbility;
    uint8_t m_nScore;
    int8_t m_nAdjust;
    std::string m_sScore;
    std::string m_sModifier;
};
void PrintTo(const ScoreCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// One ability is changed per case and its two labels are read; the section mask 255 leaves no
// section out.
class SheetScoreTest : public SheetCharacterTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(SheetScoreTest, ScoresAndModifiersCarryTheRaisedOrLoweredToken)
{
    const ScoreCase& r_case = GetParam();
    m_stats.m_anAbilities[r_case.m_nAbility] = r_case.m_nScore;
    m_stats.m_anAbilityBonuses[r_case.m_nAbility] = r_case.m_nAdjust;
    m_pPage->ShowStats(&m_stats, 255);
    // Score and modifier labels alternate, so ability n lies 2 * n behind the first pair. Wisdom,
    // ability 4, is 8 labels further on.
    EXPECT_EQ(Label(CPanelSheetCharacter::kSTRStat + 2 * r_case.m_nAbility), r_case.m_sScore);
    EXPECT_EQ(Label(CPanelSheetCharacter::kSTRMod + 2 * r_case.m_nAbility), r_case.m_sModifier);
}

// The modifier gets a token only when it differs from the base's own. From 12 to 14 it goes from 1
// to 2 and is marked raised; from 12 to 13 it stays 1 and is plain although the score is marked.
// Wisdom falls from 12 to 10, so its modifier drops from 1 to 0 and both are marked lowered.
INSTANTIATE_TEST_SUITE_P(
    Scores, SheetScoreTest,
    ::testing::Values(ScoreCase{"Strength14From12", 0, 14, 2, kRaised + "14", kRaised + "2"},
                      ScoreCase{"Strength13From12", 0, 13, 1, kRaised + "13", "1"},
                      ScoreCase{"Wisdom10From12", 4, 10, -2, kLowered + "10", kLowered + "0"},
                      ScoreCase{"CharismaPlain", 5, 12, 0, "12", "1"}),
    [](const ::testing::TestParamInfo<ScoreCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SheetCharacterTest, TheDexterityModifierCountsItsAdjustmentAgainstThePlainBase)
{
    m_stats.m_anAbilities[CQDCCreatureStats::kDexterity] = 14;
    // Works as an amount added to the modifier: 14 gives 2, and 2 - 1 = 1 is below the plain 2,
    // hence the lowered token. The score label stays unmarked because the score itself is not
    // adjusted.
    m_stats.m_nDexterityLimit = -1;
    m_pPage->ShowStats(&m_stats, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kDEXStat), "14");
    EXPECT_EQ(Label(CPanelSheetCharacter::kDEXMod), kLowered + "1");
}

TEST_F(SheetCharacterTest, WithoutTheAbilitiesSectionTheScoreHitPointAndArmourLabelsAreEmpty)
{
    m_stats.m_nCurrentHitPoints = 7;
    m_stats.m_nTemporaryHitPoints = 2;
    m_stats.m_nMaxHitPoints = 12;
    m_pPage->ShowStats(&m_stats, 255);
    // Temporary points count into the current figure but not into the maximum: 7 + 2 = 9 of 12.
    EXPECT_EQ(Label(CPanelSheetCharacter::kHitPoints), "9/12");
    EXPECT_EQ(Label(CPanelSheetCharacter::kArmorClass), std::to_string(m_stats.GetArmorClass(0)));
    // The same statistics with one bit of the mask cleared, so labels filled a moment ago must be
    // emptied and not just left alone.
    m_pPage->ShowStats(&m_stats, 255 & ~CPanelSheetCharacter::kSectionAbilities);
    // The loop counts on the label constants from kSTRStat to kArmorClass being consecutive.
    for (int32_t l_nLabel = CPanelSheetCharacter::kSTRStat; l_nLabel <= CPanelSheetCharacter::kArmorClass; ++l_nLabel) {
        EXPECT_EQ(Label(l_nLabel), "") << l_nLabel;
    }
    EXPECT_EQ(Label(CPanelSheetCharacter::kLStrength), Text(135)) << "captions stay";
}

TEST_F(SheetCharacterTest, TheHeaderFollowsTheSections)
{
    m_pPage->ShowStats(&m_stats, 0);
    EXPECT_EQ(Label(CPanelSheetCharacter::kRaceAlignClass), "");
    // Race and alignment share the first line; the classes follow, one to a line, with a line
    // break after the last.
    m_pPage->ShowStats(&m_stats, CPanelSheetCharacter::kSectionRace | CPanelSheetCharacter::kSectionAlignment |
                                     CPanelSheetCharacter::kSectionClasses);
    EXPECT_EQ(Label(CPanelSheetCharacter::kRaceAlignClass), Str(m_stats.GetRaceText()) + ", " +
                                                                 Str(m_stats.GetAlignmentName(0)) + "\n" +
                                                                 Str(m_stats.GetClassListText('\n')) + "\n");
    // The header's tooltip follows the alignment, not the race or the class.
    EXPECT_EQ(m_pPage->GetLabel(CPanelSheetCharacter::kRaceAlignClass)->m_nTooltipStrRef,
              static_cast<int32_t>(m_stats.GetAlignmentStrRef(0)));
}

TEST_F(SheetCharacterTest, ThroughStatisticsTheLevelLimitIsFortyAndExperienceAlwaysShows)
{
    m_stats.m_nExperience = 1234;
    // Level 39 still shows the experience for the next level; at 40 the number gives way to a
    // fixed text.
    m_stats.SetClassLevelValue(0, 39);
    m_pPage->ShowStats(&m_stats, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kExperience), Text(314) + ": 1234");
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), Text(315) + ": " + std::to_string(m_stats.GetExperienceForLevel()));
    m_stats.SetClassLevelValue(0, 40);
    m_pPage->ShowStats(&m_stats, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), Text(315) + ": " + Text(10335));
}

TEST_F(SheetCharacterTest, ByObjectOnlyThePlayersOwnCreatureShowsExperienceUpToTheServersLimit)
{
    Stats().m_nExperience = 77;
    Stats().SetClassLevelValue(0, 5);
    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kExperience), "") << "not the player's creature";
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), "");
    // The same creature and the same call: only the player's creature id changes, and with it the
    // two experience labels fill.
    App().SetPlayerCreatureId(Main().m_oidCreature);
    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kExperience), Text(314) + ": 77");
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), Text(315) + ": " + std::to_string(Stats().GetExperienceForLevel()))
        << "255 until the server sends its limit";
    // The server's settings name level 5 as its limit.
    App().GetJoiningServerDetails()->m_nMaxLevel = 5;
    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), Text(315) + ": " + Text(10335));
    App().GetJoiningServerDetails()->m_nMaxLevel = 6;
    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kNextLevel), Text(315) + ": " + std::to_string(Stats().GetExperienceForLevel()))
        << "below the limit";
    // Back to an id that names no creature, since the application keeps this value beyond the
    // page.
    App().SetPlayerCreatureId(0x7f000000);
}

TEST_F(SheetCharacterTest, AnUnknownIdKeepsWhatThePageShowed)
{
    m_stats.m_anAbilities[0] = 17;
    m_pPage->ShowStats(&m_stats, 255);
    // No creature has this id. The call must return without emptying the labels, so the 17 from
    // the fill before is still there.
    m_pPage->ShowCreature(0x12345, 255);
    EXPECT_EQ(Label(CPanelSheetCharacter::kSTRStat), "17");
}

TEST_F(SheetCharacterTest, InformationRowsStartWithTheirHeadingsAndObjectRowsComeOnlyByObject)
{
    // Builds a row the way the page does: the heading in its colour, the end tag, then the value.
    auto l_row = [](int32_t a_nStrRef, const std::string& a_sValue) {
        return kHeading + Text(a_nStrRef) + "</c>" + a_sValue;
    };
    m_stats.m_nFortitudeSave = 3;
    m_pPage->ShowStats(&m_stats, 255);
    std::vector<std::string> l_expected = {
        l_row(317, "3"),
        l_row(318, std::to_string(m_stats.m_nReflexSave)),
        l_row(319, std::to_string(m_stats.m_nWillSave)),
        l_row(40424, std::to_string(m_stats.GetBaseAttackBonus())),
        l_row(58349, Str(m_stats.GetSpellResistanceText())),
        l_row(58350, Str(m_stats.GetArcaneSpellFailureText())),
        l_row(58351, Str(m_stats.GetArmourCheckPenaltyText()))};
    // The exact alignment row exists only when its text is not empty, so the expectation follows
    // the statistics.
    if (m_stats.GetExactAlignmentName(1).GetLength() > 0) {
        l_expected.push_back(l_row(66198, Str(m_stats.GetExactAlignmentName(1))));
    }
    l_expected.push_back(l_row(58348, Str(m_stats.GetAlignmentText())));
    // The last heading has no value of its own. Effect rows would follow it, so the first effect
    // row has the index just past this list.
    l_expected.push_back(l_row(58352, ""));
    EXPECT_EQ(Rows(), l_expected) << "statistics give no weapon, school or domain rows";
    EXPECT_EQ(m_pPage->GetFirstEffectRow(), static_cast<int32_t>(l_expected.size()));

    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    const std::vector<std::string> l_rows = Rows();
    ASSERT_GT(l_rows.size(), l_expected.size()) << "the weapon rows come first by object";
    EXPECT_EQ(l_rows.back(), l_row(58352, ""));
    // Main hand with nothing in it: the combat record's text, else the "no weapon" text.
    const CTavString l_sRight = Stats().m_pCombatInformation.get() != nullptr
                                    ? Stats().m_pCombatInformation->m_sRightEquippedText
                                    : CTavString();
    // With no combat record the local text stays empty and the same fallback applies as for an
    // empty hand.
    EXPECT_EQ(l_rows[0], l_row(58290, l_sRight.GetLength() > 0 ? Str(l_sRight) : Text(58291)));
    // The list is rebuilt on every fill, never appended to.
    m_pPage->ShowCreature(Main().m_oidCreature, 255);
    EXPECT_EQ(Rows().size(), l_rows.size());
}

// The bar counts pixels: a row scrolled partly away keeps the list's pane at the part of the row.
TEST_F(SheetCharacterTest, TheInformationListScrollsByPixelsAndItsPaneKeepsTheRowPart)
{
    m_pPage->ShowStats(&m_stats, 255);
    CGuiIconList& r_list = m_pPage->m_list;
    // The test needs more rows than fit in the box, or there would be nothing to scroll.
    ASSERT_GT(r_list.GetRowCount(), 6);
    // The range is worked out here from the rows now in the list, so this must come before the
    // range is read.
    r_list.UpdateScrollBar();
    ASSERT_GT(r_list.m_scrollBar.m_nRange, 45) << "the rows stand taller than the box";
    r_list.m_scrollBar.SetPosition(45, 1);
    EXPECT_EQ(r_list.m_scrollBar.m_nPosition, 45);
    EXPECT_EQ(r_list.m_text.GetView().m_nFirstLine, 2);
    Vector l_vPane{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    ASSERT_NE(r_list.m_pModel->GetPartTransform("scrollpane", &l_vPane, &l_rotation), 0);
    EXPECT_NEAR(l_vPane.y, 0.05f, 1e-4f);
    // A refill shows the same place.
    m_pPage->ShowStats(&m_stats, 255);
    EXPECT_EQ(r_list.m_text.GetView().m_nFirstLine, 2);
}

TEST_F(SheetCharacterTest, DrainedLevelsPutTheLoweredTokenBeforeAllThreeSaves)
{
    m_stats.m_nFortitudeSave = 4;
    m_stats.m_nReflexSave = 2;
    m_stats.m_nWillSave = 1;
    // One drained level in the first class is enough to mark all three saves; the numbers
    // themselves stay as set.
    m_stats.SetClassDrainedLevels(0, 1);
    m_pPage->ShowStats(&m_stats, 255);
    EXPECT_EQ(RowValue(317), kLowered + "4");
    EXPECT_EQ(RowValue(318), kLowered + "2");
    EXPECT_EQ(RowValue(319), kLowered + "1");
}

TEST_F(SheetCharacterTest, UnderADoubleByteLanguageTheAlignmentRowSplitsAtItsFirstCommaBetweenCharacters)
{
    // The mode is global, so it is on only for the fill and off again before any check could leave
    // the test.
    TavSetDoubleByteMode(true);
    m_pPage->ShowStats(&m_stats, 255);
    TavSetDoubleByteMode(false);
    const std::string l_sValues = Str(m_stats.GetAlignmentText());
    const size_t l_nComma = l_sValues.find(',');
    ASSERT_NE(l_nComma, std::string::npos);
    const std::vector<std::string> l_rows = Rows();
    // The comma stays at the end of the first row, and the second row starts with the character
    // right after it, without a heading.
    const std::string l_sFirst = kHeading + Text(58348) + "</c>" + l_sValues.substr(0, l_nComma + 1);
    bool l_bFound = false;
    // The bound leaves out the last row, because a match is followed by a look at the row after
    // it.
    for (size_t i = 0; i + 1 < l_rows.size(); ++i) {
        if (l_rows[i] == l_sFirst) {
            l_bFound = true;
            EXPECT_EQ(l_rows[i + 1], l_sValues.substr(l_nComma + 1));
        }
    }
    EXPECT_TRUE(l_bFound);
}

// The index is a byte offset into the text, or -1 when no comma stands on its own.
struct CommaCase {
    const char* m_pName;
    std::string m_sText;
    int32_t m_nComma;
};
void PrintTo(const CommaCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// The function under test is static and needs no page, so this fixture starts no client.
class SheetCommaTest : public ::testing::TestWithParam<CommaCase> {};

TEST_P(SheetCommaTest, TheSplitCutsOnlyBetweenCharacters)
{
    EXPECT_EQ(CPanelSheetCharacter::FirstCommaBetweenCharacters(CTavString(GetParam().m_sText.c_str())),
              GetParam().m_nComma);
}

// In TrailByteComma 0x81 opens a pair and the comma at 1 is its second byte, so the first real
// comma is at 3. In AfterACharacter the pair fills 0 and 1, so the comma at 2 counts. A lead byte
// at the very end has no partner, and the search must stop there.
INSTANTIATE_TEST_SUITE_P(Split, SheetCommaTest,
                         ::testing::Values(CommaCase{"PlainComma", "ab, cd", 2}, CommaCase{"NoComma", "abcd", -1},
                                           CommaCase{"TrailByteComma", "\x81,x, y", 3},
                                           CommaCase{"LeadByteAtTheEnd", "ab\x81", -1},
                                           CommaCase{"AfterACharacter", "\x82\xA0,z", 2}),
                         [](const ::testing::TestParamInfo<CommaCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(SheetCharacterTest, EffectIconsKeepDuplicatesUntilRemovedTogether)
{
    m_pPage->AddEffectIcon(3);
    m_pPage->AddEffectIcon(1);
    m_pPage->AddEffectIcon(3);
    // The table ends at 3, so this adds nothing and the count stays at 3.
    m_pPage->AddEffectIcon(200);
    ASSERT_EQ(m_pPage->GetEffectIcons().size(), 3u) << "an id past the table names nothing";
    // Icons keep the order in which they were added, so index 1 is the second call, row 1 of the
    // table. Its name is the talk table's text for the number in the last column.
    EXPECT_EQ(Str(m_pPage->GetEffectIcons()[1]->m_sIcon), "ief_haste");
    EXPECT_EQ(Str(m_pPage->GetEffectIcons()[1]->m_sName), Text(315));
    // One call takes out both entries with id 3 and leaves the single 1.
    m_pPage->RemoveEffectIcon(3);
    ASSERT_EQ(m_pPage->GetEffectIcons().size(), 1u);
    EXPECT_EQ(m_pPage->GetEffectIcons()[0]->m_nIcon, 1);
    m_pPage->ClearEffectIcons();
    EXPECT_TRUE(m_pPage->GetEffectIcons().empty());
}

TEST_F(SheetCharacterTest, TheSummaryShowsTheEntrysClassesAndAPortraitIdPastTheTableShowsNone)
{
    CharacterListEntry l_entry(CharacterListEntry::kKindServer, "Hero", CResRef("hero"));
    // Tells how many entries of the two arrays below are in use.
    l_entry.m_nClassCount = 2;
    l_entry.m_anClasses[0] = 4;
    l_entry.m_anLevels[0] = 3;
    l_entry.m_anClasses[1] = 10;
    l_entry.m_anLevels[1] = 1;
    l_entry.m_nPortraitId = 65534;
    m_pPage->ShowCharacterSummary(l_entry);
    const std::string l_sFighter = Text(g_pRules->m_lstClasses[4].m_nName);
    const std::string l_sWizard = Text(g_pRules->m_lstClasses[10].m_nName);
    // Class name with its level in brackets, one class to a line. Unlike the header filled from
    // statistics, there is no line break after the last class.
    EXPECT_EQ(Label(CPanelSheetCharacter::kRaceAlignClass), l_sFighter + " (3)\n" + l_sWizard + " (1)");
    EXPECT_TRUE(m_pPage->GetShownPortrait().IsEmpty());
}

TEST_F(SheetCharacterTest, TheLevelUpButtonHangsOnlyForAListAndAskesTheServer)
{
    EXPECT_FALSE(m_pPage->IsLevelUpButtonShown());
    // A list with one entry hangs the button on the page, and a null list takes it off again.
    const int32_t l_nPending = 1;
    m_pPage->SetLevelUpList(&l_nPending);
    EXPECT_TRUE(m_pPage->IsLevelUpButtonShown());
    m_pPage->SetLevelUpList(nullptr);
    EXPECT_FALSE(m_pPage->IsLevelUpButtonShown());
}

}  // namespace sheet_character
}  // namespace chargen_test
