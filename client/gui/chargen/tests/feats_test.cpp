// The feat screen: picking against the counter, master-feat groups and their popup, the known
// list's order and its one entry per name, the cascading removal, Reset, Recommend, OK's next
// screen and Cancel. The rules' feat table gets two rows of the test's own: feat 14 with the
// name text of feat 0, feat 15 grouped under a master feat the master table does not hold.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "levelup_fixture.h"
#include "tavbase/tlktable.h"

namespace chargen_test {
namespace {

// Works the feat screen by pressing the arrows of its entries and compares the two lists, the
// counter and the chosen feats. A pick goes into m_aChosen and the known list and lowers
// m_nRemaining, while the character receives the feats only on OK. Entries are identified by
// m_nValue, a feat id or a master feat id with a flag, and a group opens a popup instead of being
// chosen. The feat table is built before set-up, from the demo's rows and two extra ones.
constexpr uint16_t kAlertness = 0;
constexpr uint16_t kArmourLight = 1;
constexpr uint16_t kPowerAttack = 5;
constexpr uint16_t kCleave = 6;
constexpr uint16_t kFocusLongsword = 8;
constexpr uint16_t kFocusDagger = 9;
constexpr uint16_t kAlertnessTwin = 14;
constexpr uint16_t kStrayMaster = 15;
// Master feat 1 with the flag bit set, so that a group cannot be mistaken for feat 1 in the same
// list.
constexpr int32_t kWeaponFocusGroup = 1 | CCharGenFeatEntry::kMasterFlag;

// The demo's feat table's first fourteen rows, with rows 14 and 15 made from row 0.
std::string FeatTable()
{
    std::ifstream l_in(std::string(QDV_SOURCE_DIR) + "/data/rules/feat.2da");
    std::vector<std::string> l_lines;
    for (std::string l_sLine; std::getline(l_in, l_sLine);) {
        l_lines.push_back(l_sLine);
    }
    // The third line holds the column names and the fourth is row 0. If the file could not be
    // read, at() throws here instead of building an empty table.
    std::istringstream l_header(l_lines.at(2));
    std::vector<std::string> l_columns;
    for (std::string l_sWord; l_header >> l_sWord;) {
        l_columns.push_back(l_sWord);
    }
    std::istringstream l_rowZero(l_lines.at(3));
    std::vector<std::string> l_cells;
    for (std::string l_sWord; l_rowZero >> l_sWord;) {
        // Cells are split at white space, so this relies on row 0 having no quoted cell with a
        // space in it, which would shift the cells after it.
        l_cells.push_back(l_sWord);
    }
    auto l_row = [&](const std::string& a_sRow, const std::string& a_sName, const std::string& a_sMaster) {
        std::vector<std::string> l_row = l_cells;
        l_row[0] = a_sRow;
        for (size_t i = 0; i < l_columns.size(); ++i) {
            if (l_columns[i] == "LABEL") {
                // A row starts with its number, which has no column name, so column i belongs to
                // cell i + 1.
                l_row[i + 1] = "Row" + a_sRow;
            } else if (l_columns[i] == "FEAT") {
                l_row[i + 1] = a_sName;
            } else if (l_columns[i] == "MASTERFEAT") {
                l_row[i + 1] = a_sMaster;
            }
        }
        std::string l_sOut;
        for (const std::string& r_cell : l_row) {
            l_sOut += r_cell + "  ";
        }
        return l_sOut;
    };
    std::string l_sText;
    // Three heading lines and fourteen rows make indices 0 to 16, and index 16 is row 13. An empty
    // line counts towards the seventeen but is not written out.
    constexpr size_t kHeadingAndFirstRows = 3 + 14;
    for (size_t i = 0; i < l_lines.size() && i < kHeadingAndFirstRows; ++i) {
        if (!l_lines[i].empty()) {
            l_sText += l_lines[i] + "\n";
        }
    }
    // Row 14 takes name text 100 and, with the empty marker, no master feat. Row 15 points to
    // master feat 50. The remaining cells are those of row 0, so both have the same requirements
    // as that feat.
    return l_sText + l_row("14", "100", "****") + "\n" + l_row("15", "5847", "50") + "\n";
}

class FeatScreenTest : public LevelUpScreenTest {
protected:
    // GoogleTest calls SetUp after construction, so an override added here is in place before any
    // of the set-up runs.
    FeatScreenTest() { m_overrides.emplace_back("feat", FeatTable()); }
    void SetUp() override
    {
        LevelUpScreenTest::SetUp();
        // These scores let Power Attack and Cleave be chosen but leave Dodge out, and the tests of
        // removal and Recommend depend on that.
        Stats().SetSTRBase(14);
        Stats().SetDEXBase(8);
    }
    // The counts are passed in by the test and need not match what the character's class and level
    // would give.
    CPanelCharGenFeats& Open(uint8_t a_nGeneral, uint8_t a_nBonus, int32_t a_bLevelUp = 0)
    {
        return OpenStep(new CPanelCharGenFeats(m_oid, a_bLevelUp, a_nGeneral, a_nBonus));
    }
    // Gives the position of a value or -1. The cast is unchecked, so the list must hold nothing
    // but feat entries.
    static int32_t Find(const CGuiScrollList& a_list, int32_t a_nValue)
    {
        for (int32_t i = 0; i < a_list.GetItemCount(); ++i) {
            if (static_cast<CCharGenFeatEntry*>(a_list.GetItem(i))->m_nValue == a_nValue) {
                return i;
            }
        }
        return -1;
    }
    // Presses the arrow of the available entry of the value.
    void Add(CPanelCharGenFeats& r_screen, int32_t a_nValue)
    {
        const int32_t l_nIndex = Find(r_screen.m_available, a_nValue);
        ASSERT_GE(l_nIndex, 0) << a_nValue;
        // On a feat the arrow chooses it; on a group it opens the popup and chooses nothing yet.
        r_screen.AvailableEntry(l_nIndex)->OnArrow();
    }
    void Remove(CPanelCharGenFeats& r_screen, uint16_t a_nFeat)
    {
        const int32_t l_nIndex = Find(r_screen.m_known, a_nFeat);
        ASSERT_GE(l_nIndex, 0) << a_nFeat;
        r_screen.KnownEntry(l_nIndex)->OnArrow();
    }
    static std::vector<int32_t> Values(const CGuiScrollList& a_list)
    {
        std::vector<int32_t> l_values;
        for (int32_t i = 0; i < a_list.GetItemCount(); ++i) {
            l_values.push_back(static_cast<CCharGenFeatEntry*>(a_list.GetItem(i))->m_nValue);
        }
        return l_values;
    }
    // Reads the label as shown, so that a test can catch a counter that changed without its text.
    static std::string Remaining(const CPanelCharGenFeats& a_screen)
    {
        return a_screen.m_remainLabel.m_text.GetAllText().CStr();
    }
};

TEST_F(FeatScreenTest, WithOneGeneralFeatChoosingOneSetsTheCounterToZeroAndEnablesOk)
{
    CPanelCharGenFeats& r_screen = Open(1, 0);
    EXPECT_EQ(Remaining(r_screen), "1");
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    Add(r_screen, kAlertness);
    EXPECT_EQ(r_screen.m_nRemaining, 0);
    EXPECT_EQ(Remaining(r_screen), "0");
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    // The list offers what can still be paid for and not all that the character qualifies for, so
    // it empties when the counter reaches 0.
    EXPECT_EQ(r_screen.m_available.GetItemCount(), 0) << "nothing more fits the counts";
    ASSERT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kAlertness}));
    EXPECT_TRUE(r_screen.KnownEntry(0)->m_bRemovable);
    EXPECT_TRUE(Stats().m_aFeats.empty()) << "the character gets its feats on OK";
}

TEST_F(FeatScreenTest, AMasterFeatGroupIsOneEntryAndItsPopupOffersTheAllowedMembers)
{
    CPanelCharGenFeats& r_screen = Open(2, 0);
    const std::vector<int32_t> l_values = Values(r_screen.m_available);
    EXPECT_EQ(std::count(l_values.begin(), l_values.end(), kWeaponFocusGroup), 1);
    // A member of a group is reached through the popup and must not be listed by itself as well.
    EXPECT_EQ(Find(r_screen.m_available, kFocusLongsword), -1);
    const int32_t l_nGroup = Find(r_screen.m_available, kWeaponFocusGroup);
    ASSERT_GE(l_nGroup, 0);
    const std::string l_sMaster = g_pTlkTable->FetchText(static_cast<uint32_t>(g_pRules->m_lstMasterFeatNames[1])).CStr();
    EXPECT_EQ(std::string(r_screen.AvailableEntry(l_nGroup)->m_text.GetAllText().CStr()), l_sMaster + "...");

    Add(r_screen, kWeaponFocusGroup);
    ASSERT_NE(r_screen.m_pPopup, nullptr);
    EXPECT_EQ(r_screen.m_pPopup->m_aFeats, (std::vector<uint16_t>{kFocusLongsword, kFocusDagger}));
    EXPECT_EQ(r_screen.m_pPopup->m_okButton.IsEnabled(), 0) << "nothing is preselected among two";
    // Cancelling the popup must leave the pick undone, even though the group's arrow was pressed.
    r_screen.m_pPopup->OnCancel();
    EXPECT_TRUE(r_screen.m_aChosen.empty());
}

TEST_F(FeatScreenTest, AOneMemberPopupHasItPreselectedAndItsOkChoosesIt)
{
    // Knowing one of the two members already leaves a single one to offer, and the popup then
    // selects it and enables its OK.
    Stats().m_aFeats.push_back(kFocusDagger);
    CPanelCharGenFeats& r_screen = Open(2, 0);
    Add(r_screen, kWeaponFocusGroup);
    ASSERT_NE(r_screen.m_pPopup, nullptr);
    EXPECT_EQ(r_screen.m_pPopup->m_aFeats, (std::vector<uint16_t>{kFocusLongsword}));
    EXPECT_EQ(r_screen.m_pPopup->GetSelectedFeat(), kFocusLongsword);
    EXPECT_EQ(r_screen.m_pPopup->m_okButton.IsEnabled(), 1);
    r_screen.m_pPopup->OnOk();
    EXPECT_EQ(r_screen.m_aChosen, (std::vector<uint16_t>{kFocusLongsword}));
    EXPECT_EQ(r_screen.m_nRemaining, 1);
    // Longsword is now chosen and Dagger was known before, so the whole group entry disappears
    // although one pick remains.
    EXPECT_EQ(Find(r_screen.m_available, kWeaponFocusGroup), -1) << "no member is left to choose";
}

TEST_F(FeatScreenTest, RemovingAPrerequisiteRemovesItsDependantsAndTheCounterRisesByTwo)
{
    CPanelCharGenFeats& r_screen = Open(3, 0);
    Add(r_screen, kPowerAttack);
    Add(r_screen, kCleave);
    Add(r_screen, kAlertness);
    ASSERT_EQ(r_screen.m_nRemaining, 0);
    // Cleave depends on Power Attack and goes with it, so two picks come back and the counter goes
    // from 0 to 2. Alertness does not depend on it and stays.
    Remove(r_screen, kPowerAttack);
    EXPECT_EQ(r_screen.m_nRemaining, 2);
    EXPECT_EQ(r_screen.m_aChosen, (std::vector<uint16_t>{kAlertness}));
    EXPECT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kAlertness}));
    EXPECT_GE(Find(r_screen.m_available, kPowerAttack), 0) << "the available list is up to date again";
}

TEST_F(FeatScreenTest, TheKnownListHoldsTheLevelsFeatsFixedFirstAndOneEntryPerName)
{
    Stats().m_aFeats = {kCleave, kArmourLight};
    // An index into m_aFeats: Cleave at 0 comes from an earlier level and is not shown, while
    // light armour at 1 belongs to this level and is listed as fixed.
    Stats().m_nFirstFeatOfLevel = 1;
    CPanelCharGenFeats& r_screen = Open(3, 0);
    ASSERT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kArmourLight}));
    EXPECT_FALSE(r_screen.KnownEntry(0)->m_bRemovable);
    EXPECT_EQ(r_screen.KnownEntry(0)->IsEnabled(), 0) << "a fixed entry cannot be removed";
    // The twin shares its name text with Alertness, so the second call adds nothing. The third
    // repeats the name as a fixed entry and is dropped too, leaving the removable one in place.
    r_screen.AddKnownEntry(kAlertness, true);
    r_screen.AddKnownEntry(kAlertnessTwin, true);
    r_screen.AddKnownEntry(kAlertness, false);
    EXPECT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kArmourLight, kAlertness}))
        << "removable entries after the fixed ones, a name once";
    // A fixed entry cannot be taken out by its arrow.
    Remove(r_screen, kArmourLight);
    // Still light armour and Alertness: the arrow was pressed by code despite the disabled entry,
    // and the removal was refused.
    EXPECT_EQ(r_screen.m_known.GetItemCount(), 2);
}

TEST_F(FeatScreenTest, ResetKeepsTheFixedEntriesAndRecountsTheFeats)
{
    Stats().m_aFeats = {kArmourLight};
    Stats().m_nFirstFeatOfLevel = 0;
    CPanelCharGenFeats& r_screen = Open(3, 0);
    Add(r_screen, kPowerAttack);
    Add(r_screen, kAlertness);
    r_screen.OnReset();
    EXPECT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kArmourLight}));
    EXPECT_TRUE(r_screen.m_aChosen.empty());
    uint8_t l_nGeneral = 0;
    uint8_t l_nBonus = 0;
    // Reset asks the character for its counts again and does not restore the 3 given to Open, so
    // the expected number is worked out here.
    Stats().GetFeatsToChoose(l_nGeneral, l_nBonus);
    EXPECT_EQ(r_screen.m_nRemaining, l_nGeneral + l_nBonus);
    EXPECT_EQ(Remaining(r_screen), std::to_string(l_nGeneral + l_nBonus));
}

TEST_F(FeatScreenTest, RecommendStartsAgainAndTakesThePackagesFeats)
{
    // Package 0 prefers Power Attack, Alertness, Dodge; dexterity 8 rules Dodge out.
    Stats().m_nStartingPackage = 0;
    CPanelCharGenFeats& r_screen = Open(2, 0);
    // A pick outside the package's wishes, made to prove that Recommend clears earlier choices
    // before it adds its own.
    Add(r_screen, kAlertnessTwin);
    r_screen.OnRecommend();
    EXPECT_EQ(std::count(r_screen.m_aChosen.begin(), r_screen.m_aChosen.end(), kAlertnessTwin), 0)
        << "the feat chosen by hand went first";
    EXPECT_EQ(std::count(r_screen.m_aChosen.begin(), r_screen.m_aChosen.end(), kPowerAttack), 1);
    EXPECT_EQ(std::count(r_screen.m_aChosen.begin(), r_screen.m_aChosen.end(), kAlertness), 1);
    // Recommend may fill picks beyond the two named above, so each chosen feat is checked for a
    // known entry that can be taken back.
    for (uint16_t l_nFeat : r_screen.m_aChosen) {
        const int32_t l_nIndex = Find(r_screen.m_known, l_nFeat);
        ASSERT_GE(l_nIndex, 0) << l_nFeat;
        EXPECT_TRUE(r_screen.KnownEntry(l_nIndex)->m_bRemovable);
    }
    // Compared with the counter and not a fixed number, because starting again may change the
    // count given to Open.
    EXPECT_EQ(Remaining(r_screen), std::to_string(r_screen.m_nRemaining));
}

TEST_F(FeatScreenTest, AMasterFeatBeyondTheMasterTableListsTheFeatByItself)
{
    CPanelCharGenFeats& r_screen = Open(2, 0);
    const int32_t l_nIndex = Find(r_screen.m_available, kStrayMaster);
    // Feat 15 names master feat 50, which the master table lacks. It has to appear as a plain
    // feat; looking up a group name for it would read past the table.
    ASSERT_GE(l_nIndex, 0);
    EXPECT_EQ(std::string(r_screen.AvailableEntry(l_nIndex)->m_text.GetAllText().CStr()), "Unavailable Skill");
    EXPECT_EQ(Find(r_screen.m_available, 50 | CCharGenFeatEntry::kMasterFlag), -1);
}

TEST_F(FeatScreenTest, TheHelpButtonsOpenTheInformationOfTheFeatOrItsMasterFeat)
{
    CPanelCharGenFeats& r_screen = Open(2, 0);
    // Moves Power Attack to the known list, so that the cases cover an entry from each list as
    // well as a group.
    Add(r_screen, kPowerAttack);
    const auto l_text = [](int32_t a_nStrRef) {
        return std::string(g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef)).CStr());
    };
    const CQDFeat& r_power = *g_pRules->GetFeat(kPowerAttack);
    const CQDFeat& r_alert = *g_pRules->GetFeat(kAlertness);
    struct Case {
        const char* name;
        CGuiScrollList* list;
        int32_t value;
        std::string title;
        std::string body;
        std::string icon;
    };
    // The expected texts and icons are read from the rules. For the group they come from the
    // master feat tables at index 1, not from one of its members.
    const Case l_cases[] = {
        {"KnownFeat", &r_screen.m_known, kPowerAttack, l_text(r_power.m_nNameStrref), l_text(r_power.m_nDescriptionStrref),
         r_power.m_cIcon.GetResRefStr().CStr()},
        {"AvailableFeat", &r_screen.m_available, kAlertness, l_text(r_alert.m_nNameStrref),
         l_text(r_alert.m_nDescriptionStrref), r_alert.m_cIcon.GetResRefStr().CStr()},
        {"MasterFeatGroup", &r_screen.m_available, kWeaponFocusGroup, l_text(g_pRules->m_lstMasterFeatNames[1]),
         l_text(g_pRules->m_lstMasterFeatDescriptions[1]), g_pRules->m_lstMasterFeatIcons[1].GetResRefStr().CStr()},
    };
    for (const Case& r_case : l_cases) {
        SCOPED_TRACE(r_case.name);
        const int32_t l_nIndex = Find(*r_case.list, r_case.value);
        ASSERT_GE(l_nIndex, 0);
        static_cast<CCharGenFeatEntry*>(r_case.list->GetItem(l_nIndex))->OnHelpButton();
        auto* l_pInfo = TopAs<CPanelCharGenInfoText>();
        // Fatal, because the checks below use the panel through this pointer.
        ASSERT_NE(l_pInfo, nullptr) << "the shared information panel is on top";
        EXPECT_TRUE(IsOnTop("CG_SPELLINFO"));
        EXPECT_EQ(l_pInfo->m_pOwner, &r_screen);
        EXPECT_EQ(std::string(l_pInfo->m_titleLabel.m_text.GetAllText().CStr()), r_case.title);
        EXPECT_EQ(std::string(l_pInfo->m_editBox.GetText().CStr()), r_case.body);
        EXPECT_EQ(std::string(l_pInfo->m_cIcon.GetResRefStr().CStr()), r_case.icon);
        // Closes the information panel so that the feat screen is on top again before the next
        // case presses its button.
        EXPECT_EQ(l_pInfo->OnEscape(), 1);
        EXPECT_TRUE(IsOnTop("CG_FEATS"));
    }
    EXPECT_EQ(r_screen.m_aChosen, (std::vector<uint16_t>{kPowerAttack})) << "asking for help chooses nothing";
}

class HostileFeatTables : public FeatScreenTest {
protected:
    HostileFeatTables()
    {
        // Feat numbers no row can match are mixed with valid ones: -5 is negative, 65535 is the
        // largest 16-bit value and 4000 lies far past the sixteen rows. Cut to 16 bits, -5 would
        // turn into 65531, so a check for negative numbers has to come before any such conversion.
        m_overrides.emplace_back("qd_pkfeat_fig",
                                 "2DA V2.0\n\n   Label  FeatIndex\n0  A  -5\n1  B  65535\n2  C  4000\n3  D  2\n4  E  5\n");
    }
};

TEST_F(HostileFeatTables, RecommendPassesOverFeatsTheRulesDoNotHold)
{
    Stats().m_nStartingPackage = 0;
    CPanelCharGenFeats& r_screen = Open(2, 0);
    r_screen.OnRecommend();
    // Power Attack is last in the table, so finding it chosen shows that the bad rows before it
    // were skipped and did not end the search.
    EXPECT_EQ(r_screen.m_aChosen, (std::vector<uint16_t>{kPowerAttack}));
    EXPECT_EQ(Values(r_screen.m_known), (std::vector<int32_t>{kPowerAttack}));
}

// Mode and class level together with the number OK reports for them.
struct FeatOkCase {
    const char* m_pName;
    int32_t m_bLevelUp;
    uint8_t m_nLevel;
    uint32_t m_nResult;
};

void PrintTo(const FeatOkCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class FeatOk : public FeatScreenTest, public ::testing::WithParamInterface<FeatOkCase> {};

TEST_P(FeatOk, GivesTheCharacterItsFeatsOnceAndReportsByTheTable)
{
    const FeatOkCase& r_case = GetParam();
    MakeClass(kFighter, r_case.m_nLevel);
    Stats().m_aFeats = {kAlertness};
    CPanelCharGenFeats& r_screen = Open(2, 0, r_case.m_bLevelUp);
    Add(r_screen, kPowerAttack);
    // Alertness is already known to the character, so it is pushed into the chosen feats by hand
    // to give OK a duplicate to handle.
    r_screen.m_aChosen.push_back(kAlertness);
    r_screen.OnOk();
    // The known feat keeps its place, the new one is appended, and the duplicate adds nothing.
    EXPECT_EQ(Stats().m_aFeats, (std::vector<uint16_t>{kAlertness, kPowerAttack}));
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{r_case.m_nResult}));
}

// The new level 1 fighter goes on with 0x800e, and the level-up to 3 ends with 0x8016.
INSTANTIATE_TEST_SUITE_P(Modes, FeatOk,
                         ::testing::Values(FeatOkCase{"NewFighter", 0, 1, 0x800e}, FeatOkCase{"LevelUpFighter", 1, 3, 0x8016}),
                         [](const ::testing::TestParamInfo<FeatOkCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(FeatScreenTest, CancelDuringCreationClearsThePackageChoicesAndReportsThree)
{
    Stats().m_aFeats = {kAlertness};
    // The rank and the school are not set on this screen, yet cancelling has to clear them along
    // with the feats.
    Stats().SetSkillRank(kDiscipline, 2);
    Stats().SetSchool(0, 3);
    CPanelCharGenFeats& r_screen = Open(1, 0);
    r_screen.OnEscape();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{3}));
    EXPECT_TRUE(Stats().m_aFeats.empty());
    EXPECT_EQ(Stats().GetSkillRank(kDiscipline), 0);
    // A cleared school is 255, whereas a cleared skill rank is 0.
    EXPECT_EQ(Stats().GetSchool(0), 255);
}

TEST_F(FeatScreenTest, WithTheCharacterGoneAddDoesNothingAndCancelReportsZero)
{
    CPanelCharGenFeats& r_screen = Open(1, 0);
    // The available list was filled on opening and still has entries, so selecting one works and
    // OnAdd has to find out for itself that there is no character.
    Main().DeleteCharacter();
    r_screen.m_available.m_tabs.Select(0);
    r_screen.OnAdd();
    EXPECT_TRUE(r_screen.m_aChosen.empty());
    r_screen.OnCancel();
    // Creation would normally report 3; with no character left the result is 0.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
}

}  // namespace
}  // namespace chargen_test
