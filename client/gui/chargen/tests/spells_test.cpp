// The spell screen: how many a wizard, bard or sorcerer picks, the cantrips a first-level wizard
// gets by itself, the opposition school, the bard's move to the next level, remove, Reset,
// Recommend, OK's results and the first-level wizard's memorized slots; and the information panels.
#include <gtest/gtest.h>

#include <strings.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "domain_fixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"

namespace chargen_test {
namespace {

// Checks the spell screen by calling its handlers directly and then comparing two things: the
// screen's own fields (lists, counter, OK button) and the spells stored on the character, read
// back through Known. A test makes the character first, because the screen works out its picks,
// its offered spells and the level it shows from the stats it finds on opening. From there Add,
// OnRemove, OnReset, OnRecommend and OnOk change both sides. Results of finished steps gather in
// m_stepResults. To look at another level, a test selects the tab and calls FillLevel.
class SpellsTest : public ClassScreenTest {
protected:
    // Pass 0 for a new character and 1 for a level-up; the mode changes what OK reports.
    CPanelCharGenSpells& OpenSpells(int32_t a_bLevelUp = 0)
    {
        return OpenStep(new CPanelCharGenSpells(m_oid, a_bLevelUp));
    }
    // Adds the offered spell by its id, as its arrow does.
    static void Add(CPanelCharGenSpells& r_screen, int32_t a_nSpell)
    {
        const std::vector<int32_t> l_offered = Values(r_screen.m_availBox);
        // Values gives the spell ids in row order, so the position found here is also the row to
        // select below.
        const auto l_it = std::find(l_offered.begin(), l_offered.end(), a_nSpell);
        // A fatal assertion leaves just the function it stands in, and that function must return
        // void. The calling test therefore goes on after a failure here, without the spell.
        ASSERT_NE(l_it, l_offered.end()) << "spell " << a_nSpell << " is not offered";
        r_screen.m_availBox.m_tabs.Select(static_cast<int32_t>(l_it - l_offered.begin()));
        // OnAdd takes no argument: it acts on the selected row, so the selection must come first.
        r_screen.OnAdd();
    }
    // Gives the captions from top to bottom, so callers can check the order too. The cast is
    // unchecked: pass just lists whose rows are CCharGenListEntry.
    static std::vector<std::string> Captions(const CGuiScrollList& a_list)
    {
        std::vector<std::string> l_captions;
        for (int32_t i = 0; i < a_list.GetItemCount(); ++i) {
            l_captions.push_back(static_cast<const CCharGenListEntry*>(a_list.GetItem(i))->m_text.GetAllText().CStr());
        }
        return l_captions;
    }
};

// The picks are 3 plus the Intelligence modifier, and a negative modifier takes nothing away: 16
// gives 3 + 3 = 6, 10 gives 3 + 0 = 3, and 8 (modifier -1) still gives 3. With 8 there are no
// cantrips either, and the screen opens at level 0 instead of 1.
struct FirstWizardCase {
    std::string name;
    uint8_t intelligence;
    int16_t toPick;
    std::vector<int32_t> cantrips;
    uint8_t levelShown;
};

// GoogleTest finds this overload by the argument's namespace, so it must stay beside the struct;
// without it a failure would print the raw bytes of the case.
void PrintTo(const FirstWizardCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class SpellsFirstWizard : public SpellsTest, public ::testing::WithParamInterface<FirstWizardCase> {};

TEST_P(SpellsFirstWizard, PicksThreePlusTheModifierAndGetsItsCantripsByItself)
{
    MakeCharacter(kWizard, 1, GetParam().intelligence);
    auto& r_screen = OpenSpells();
    EXPECT_EQ(r_screen.m_nToPick, GetParam().toPick);
    // Nothing has been added yet, so these cantrips come from opening the screen alone.
    EXPECT_EQ(Known(0), GetParam().cantrips);
    EXPECT_EQ(r_screen.m_nLevelShown, GetParam().levelShown);
    r_screen.m_tabGroup.Select(0);
    r_screen.FillLevel(0);
    // Must be fatal, since the loop below trusts the row count. With Intelligence 8 both sides are
    // 0 and the loop does not run.
    ASSERT_EQ(r_screen.m_knownBox.GetItemCount(), static_cast<int32_t>(GetParam().cantrips.size()));
    for (int32_t i = 0; i < r_screen.m_knownBox.GetItemCount(); ++i) {
        EXPECT_EQ(r_screen.m_knownBox.GetItem(i)->IsEnabled(), 0) << "a cantrip is a fixed entry";
    }
}

// The lambda turns the name into the test's suffix, so names must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Intelligence, SpellsFirstWizard,
                         ::testing::Values(FirstWizardCase{"Sixteen", 16, 6, {0, 1}, 1},
                                           FirstWizardCase{"Ten", 10, 3, {0, 1}, 1},
                                           FirstWizardCase{"Eight", 8, 3, {}, 0}),
                         [](const ::testing::TestParamInfo<FirstWizardCase>& r_info) { return r_info.param.name; });

TEST_F(SpellsTest, FixedCantripsCannotBeRemoved)
{
    MakeCharacter(kWizard, 1, 12);
    auto& r_screen = OpenSpells();
    r_screen.m_tabGroup.Select(0);
    r_screen.FillLevel(0);
    // Row 0 exists because Intelligence 12 is enough for the cantrips; OnRemove then has a real
    // selection to refuse.
    r_screen.m_knownBox.m_tabs.Select(0);
    r_screen.OnRemove();
    EXPECT_EQ(Known(0), (std::vector<int32_t>{0, 1}));
}

TEST_F(SpellsTest, LaterWizardLevelPicksTwoAndOkNeedsNothingMore)
{
    MakeCharacter(kWizard, 3, 14);
    auto& r_screen = OpenSpells(1);
    // At a level-up the modifier does not count: Intelligence 14 would add 2, yet there are 2
    // picks, not 5.
    EXPECT_EQ(r_screen.m_nToPick, 2);
    // The highest level with something to learn comes first.
    EXPECT_EQ(r_screen.m_nLevelShown, 2);
    r_screen.m_tabGroup.Select(1);
    r_screen.FillLevel(1);
    Add(r_screen, 2);
    // One of the two picks is still open, so OK stays disabled.
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    Add(r_screen, 6);
    EXPECT_EQ(r_screen.m_nToPick, 0);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1) << "level 2 still offers spells, but the wizard is done";
    EXPECT_EQ(r_screen.m_okButton.m_bEncouraged, 1);
    EXPECT_STREQ(r_screen.m_remainLabel.m_text.GetAllText().CStr(), "0");
    EXPECT_EQ(Known(1), (std::vector<int32_t>{2, 6}));
    // Nothing remains to pick: a third is refused.
    Add(r_screen, 3);
    // Add asserts that spell 3 is still listed, so the unchanged result shows the screen refusing
    // it, not a missing row.
    EXPECT_EQ(Known(1), (std::vector<int32_t>{2, 6}));
}

// The ids must be in ascending order, because the test sorts what it reads. Against the general
// list, school 1 loses spell 5 and school 4 loses spells 2 and 6.
struct OppositionCase {
    std::string name;
    uint8_t school;
    std::vector<int32_t> offered;
};

void PrintTo(const OppositionCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class SpellsOpposition : public SpellsTest, public ::testing::WithParamInterface<OppositionCase> {};

TEST_P(SpellsOpposition, TheOpposedSchoolIsNeverOffered)
{
    MakeCharacter(kWizard, 1, 14);
    // Set before the screen opens, so that the offered list is built with the school known.
    Stats().SetSchool(0, GetParam().school);
    auto& r_screen = OpenSpells();
    r_screen.m_tabGroup.Select(1);
    r_screen.FillLevel(1);
    std::vector<int32_t> l_offered = Values(r_screen.m_availBox);
    // The screen lists spells by name, so the ids arrive in another order.
    std::sort(l_offered.begin(), l_offered.end());
    EXPECT_EQ(l_offered, GetParam().offered);
}

INSTANTIATE_TEST_SUITE_P(Schools, SpellsOpposition,
                         ::testing::Values(OppositionCase{"General", 0, {2, 3, 4, 5, 6, 7, 8, 9}},
                                           OppositionCase{"AbjurerLosesIllusion", 1, {2, 3, 4, 6, 7, 8, 9}},
                                           OppositionCase{"EnchanterLosesEvocation", 4, {3, 4, 5, 7, 8, 9}}),
                         [](const ::testing::TestParamInfo<OppositionCase>& r_info) { return r_info.param.name; });

TEST_F(SpellsTest, ASpellOfAnExpansionThatIsNotInstalledIsNeverOffered)
{
    // The two assertions below prove that spell 415 exists and is a level 1 wizard spell. Its
    // absence from the wizard's list then cannot come from a missing row or a wrong level.
    const CQDSpell* l_pLater = g_pRules->m_pSpellArray->GetSpell(415);
    ASSERT_NE(l_pLater, nullptr);
    ASSERT_EQ(l_pLater->GetSpellLevel(kWizard), 1);
    for (const uint8_t l_nClass : {kWizard, kBard}) {
        SCOPED_TRACE(int(l_nClass));
        MakeCharacter(l_nClass, 2, 14, 14);
        auto& r_screen = OpenSpells(1);
        r_screen.m_tabGroup.Select(1);
        r_screen.FillLevel(1);
        const std::vector<int32_t> l_offered = Values(r_screen.m_availBox);
        // Without this check an empty list would make the search below pass for nothing.
        EXPECT_FALSE(l_offered.empty());
        EXPECT_EQ(std::find(l_offered.begin(), l_offered.end(), 415), l_offered.end());
        // Closes this class's screen before the next round makes a new character and opens
        // another.
        r_screen.CancelStep();
    }
}

TEST_F(SpellsTest, BardMovesToTheNextLevelByItselfWhenALevelIsDone)
{
    MakeCharacter(kBard, 1, 10, 12);
    auto& r_screen = OpenSpells();
    EXPECT_EQ(r_screen.m_nLevelShown, 0);
    // A bard's counter belongs to the level shown: 4 cantrips here, then 2 spells at level 1. A
    // wizard has one counter for the whole screen.
    EXPECT_EQ(r_screen.m_nToPick, 4);
    std::vector<int32_t> l_cantrips = Values(r_screen.m_availBox);
    std::sort(l_cantrips.begin(), l_cantrips.end());
    // A spell's level depends on the class: 9 and 10 are cantrips for the bard, while a wizard
    // finds 9 at level 1 and 10 at level 2.
    EXPECT_EQ(l_cantrips, (std::vector<int32_t>{0, 1, 9, 10}));
    // Walks a copy of the ids, since each Add changes the offered list. The four offered cantrips
    // are exactly the four picks, so the last one finishes the level.
    for (const int32_t l_nSpell : l_cantrips) {
        Add(r_screen, l_nSpell);
    }
    EXPECT_EQ(r_screen.m_nLevelShown, 1);
    EXPECT_EQ(r_screen.m_tabGroup.m_nSelected, 1);
    EXPECT_EQ(r_screen.m_nToPick, 2);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    // No tab is selected first: Add finds the spell because the screen has already filled the
    // lists for level 1.
    Add(r_screen, 3);
    Add(r_screen, 8);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    EXPECT_EQ(Known(1), (std::vector<int32_t>{3, 8}));
}

TEST_F(SpellsTest, RemovingASpellReturnsItInNameOrderAndRaisesTheCounter)
{
    MakeCharacter(kWizard, 1, 12);
    auto& r_screen = OpenSpells();
    Add(r_screen, 6);
    Add(r_screen, 2);
    // Intelligence 12 gives 3 + 1 = 4 picks; two are used, and the removal below brings the
    // counter back to 3.
    EXPECT_EQ(r_screen.m_nToPick, 2);
    EXPECT_EQ(Captions(r_screen.m_knownBox), (std::vector<std::string>{"Fireball", "Magic Missile"}));
    // Row 0 is Fireball, spell 6, so spell 2 must be the one that stays.
    r_screen.m_knownBox.m_tabs.Select(0);
    r_screen.OnRemove();
    EXPECT_EQ(r_screen.m_nToPick, 3);
    EXPECT_STREQ(r_screen.m_remainLabel.m_text.GetAllText().CStr(), "3");
    EXPECT_EQ(Known(1), (std::vector<int32_t>{2}));
    const std::vector<std::string> l_captions = Captions(r_screen.m_availBox);
    EXPECT_NE(std::find(l_captions.begin(), l_captions.end(), "Fireball"), l_captions.end());
    // Ignores case in the comparison; captions that differ in case alone count as equal and pass
    // in either order.
    EXPECT_TRUE(std::is_sorted(l_captions.begin(), l_captions.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    }));
}

TEST_F(SpellsTest, ResetRestoresTheSpellsKnownWhenTheScreenOpened)
{
    MakeCharacter(kWizard, 3, 14);
    // Both spells are stored before the screen opens, so they belong to the state that Reset must
    // bring back.
    Stats().AddKnownSpell(0, 2);
    Stats().AddKnownSpell(0, 10);
    auto& r_screen = OpenSpells(1);
    r_screen.m_tabGroup.Select(1);
    r_screen.FillLevel(1);
    // The spells known before the screen are not listed for a wizard.
    EXPECT_EQ(r_screen.m_knownBox.GetItemCount(), 0);
    Add(r_screen, 6);
    Add(r_screen, 3);
    r_screen.OnReset();
    // Just the picks made on this screen, 6 and 3, are gone; spell 2 of the same level stays.
    EXPECT_EQ(Known(1), (std::vector<int32_t>{2}));
    EXPECT_EQ(Known(2), (std::vector<int32_t>{10}));
    EXPECT_EQ(r_screen.m_nToPick, 2);
}

TEST_F(SpellsTest, ALevelTheCharacterCannotCastListsItsSpellsDisabledAndHoldsNothingBack)
{
    MakeCharacter(kWizard, 3, 11);
    auto& r_screen = OpenSpells(1);
    // A wizard needs Intelligence 10 plus the spell level, so 11 falls short of the 12 for level
    // 2. The level counts as done from the start, or it would hold back OK.
    EXPECT_EQ(r_screen.m_abLevelDone[2], 1);
    r_screen.m_tabGroup.Select(2);
    r_screen.FillLevel(2);
    // Keeps the loop below from passing on an empty list.
    ASSERT_GT(r_screen.m_availBox.GetItemCount(), 0);
    for (int32_t i = 0; i < r_screen.m_availBox.GetItemCount(); ++i) {
        EXPECT_EQ(r_screen.m_availBox.GetItem(i)->IsEnabled(), 0);
    }
    EXPECT_TRUE(r_screen.m_bCannotLearnShown);
    Add(r_screen, 10);
    EXPECT_EQ(Known(2), std::vector<int32_t>{}) << "a disabled entry is no choice";
    r_screen.m_tabGroup.Select(1);
    r_screen.FillLevel(1);
    // Both notes follow the level just filled: level 1 can be learned and still has spells to
    // offer.
    EXPECT_FALSE(r_screen.m_bCannotLearnShown);
    EXPECT_FALSE(r_screen.m_bEmptyShown);
}

TEST_F(SpellsTest, AnEmptiedListShowsItsNote)
{
    MakeCharacter(kBard, 1, 10, 12);
    auto& r_screen = OpenSpells();
    for (const int32_t l_nSpell : {0, 1, 9}) {
        Add(r_screen, l_nSpell);
    }
    // Spell 10 is still offered, so the note must wait for the fourth cantrip.
    EXPECT_FALSE(r_screen.m_bEmptyShown);
    Add(r_screen, 10);
    // The bard moved on; back at its cantrips nothing is left to offer.
    r_screen.m_tabGroup.Select(0);
    r_screen.FillLevel(0);
    EXPECT_TRUE(r_screen.m_bEmptyShown);
}

TEST_F(SpellsTest, RecommendTakesThePreferencesAndFillsUpWhatTheyLeave)
{
    MakeCharacter(kWizard, 1, 12);
    // The package must be in place before Recommend runs, as the preferred spells 6, 2 and 3 are
    // expected from it.
    Stats().m_nStartingPackage = 1;
    auto& r_screen = OpenSpells();
    Add(r_screen, 9);
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.m_nToPick, 0);
    const std::vector<int32_t> l_known = Known(1);
    // Intelligence 12 gives 4 picks. Three are the preferences checked below; the test leaves open
    // which spell is the fourth.
    EXPECT_EQ(l_known.size(), 4u);
    for (const int32_t l_nPreferred : {6, 2, 3}) {
        EXPECT_NE(std::find(l_known.begin(), l_known.end(), l_nPreferred), l_known.end()) << l_nPreferred;
    }
    // The automatic cantrips are neither replaced nor counted among the four picks.
    EXPECT_EQ(Known(0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
}

// The result is what the spell screen itself reports. Where familiarFollows is true, a second
// result comes from the familiar panel: the sorcerer's level-up reports 0x8011 first and 0x8016
// after that panel's OK.
struct SpellsOkCase {
    std::string name;
    uint8_t spellClass;
    int32_t levelUp;
    uint32_t result;
    bool familiarFollows;
};

void PrintTo(const SpellsOkCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class SpellsOk : public SpellsTest, public ::testing::WithParamInterface<SpellsOkCase> {};

TEST_P(SpellsOk, ReportsByClassAndModeAndOpensTheFamiliarForArcaneCasters)
{
    MakeCharacter(GetParam().spellClass, 2, 12, 12);
    auto& r_screen = OpenSpells(GetParam().levelUp);
    // Calls the handler directly, with no spells picked and no look at whether the button is
    // enabled.
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{GetParam().result}));
    auto* l_pFamiliar = TopPanel<CPanelCharGenFamiliar>();
    if (!GetParam().familiarFollows) {
        EXPECT_EQ(l_pFamiliar, nullptr);
        return;
    }
    ASSERT_NE(l_pFamiliar, nullptr);
    EXPECT_EQ(l_pFamiliar->m_nMode, CPanelCharGenFamiliar::kModeFamiliar);
    // The level is the class level given to MakeCharacter above.
    EXPECT_EQ(l_pFamiliar->m_nLevel, 2);
    EXPECT_EQ(l_pFamiliar->m_bLevelUp, GetParam().levelUp);
    l_pFamiliar->OnOk();
    // Reads the last entry, because the spell screen's own result is still in front of it.
    EXPECT_EQ(m_stepResults.back(), GetParam().levelUp != 0 ? 0x8016u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Classes, SpellsOk,
                         ::testing::Values(SpellsOkCase{"BardNew", 1, 0, 0x8011, false},
                                           SpellsOkCase{"BardLevelUpEndsHere", 1, 1, 0x8016, false},
                                           SpellsOkCase{"SorcererLevelUp", 9, 1, 0x8011, true},
                                           SpellsOkCase{"WizardNew", 10, 0, 0x8011, true}),
                         [](const ::testing::TestParamInfo<SpellsOkCase>& r_info) { return r_info.param.name; });

TEST_F(SpellsTest, FirstLevelWizardOkFillsTheMemorizedSlotsFromTheKnownSpells)
{
    MakeCharacter(kWizard, 1, 16);
    auto& r_screen = OpenSpells();
    // Intelligence 16 gives 3 + 3 = 6 picks, and this loop uses them up.
    for (const int32_t l_nSpell : {2, 3, 4, 6, 7, 8}) {
        Add(r_screen, l_nSpell);
    }
    const uint8_t l_nLevelOneSlots = Stats().GetNumMemorizedSpells(0, 1);
    ASSERT_GT(l_nLevelOneSlots, 0);
    // With fewer slots than the six known spells, the check below shows that the slots take the
    // first known ones in order.
    ASSERT_LT(l_nLevelOneSlots, 6);
    r_screen.OnOk();
    EXPECT_EQ(Stats().GetMemorizedSpell(0, 0, 0), 0);
    EXPECT_EQ(Stats().GetMemorizedSpell(0, 0, 1), 1);
    for (uint8_t i = 0; i < l_nLevelOneSlots; ++i) {
        EXPECT_EQ(Stats().GetMemorizedSpell(0, 1, i), Stats().GetKnownSpell(0, 1, i)) << int(i);
        // The spells are memorized but not yet ready to cast.
        EXPECT_EQ(Stats().GetMemorizedSpellReady(0, 1, i), 0);
    }
}

TEST_F(SpellsTest, TheHelpButtonOpensTheSpellsInformation)
{
    MakeCharacter(kWizard, 1, 12);
    auto& r_screen = OpenSpells();
    Add(r_screen, 6);
    r_screen.m_knownBox.m_tabs.Select(0);
    r_screen.OnKnownInfo();
    auto* l_pInfo = TopPanel<CPanelCharGenSpellInfo>();
    ASSERT_NE(l_pInfo, nullptr);
    EXPECT_TRUE(IsOnTop("CG_SPELLINFO"));
    EXPECT_STREQ(l_pInfo->m_titleLabel.m_text.GetAllText().CStr(), "Fireball");
    EXPECT_STREQ(l_pInfo->m_editBox.GetText().CStr(), Text(606).c_str());
    // Escape returns 1 and closes the panel, which puts the spell screen back on top.
    EXPECT_EQ(l_pInfo->OnEscape(), 1);
    EXPECT_TRUE(IsOnTop("CG_SPELLS"));
}

TEST_F(SpellsTest, AnEntrysArrowAddsItsSpellAndItsHelpButtonExplainsIt)
{
    MakeCharacter(kWizard, 1, 12);
    auto& r_screen = OpenSpells();
    auto* l_pEntry = static_cast<CCharGenIconEntry*>(r_screen.m_availBox.GetItem(0));
    // Read before the arrow is pressed, because the row then leaves the offered list and row 0 is
    // another spell.
    const int32_t l_nSpell = r_screen.m_availBox.GetValue(0);
    l_pEntry->OnArrow();
    // Checked before Update runs: the spell reaches the character within the arrow's own call.
    EXPECT_EQ(Known(1), (std::vector<int32_t>{l_nSpell}));
    r_screen.Update(0.0f);
    static_cast<CCharGenIconEntry*>(r_screen.m_knownBox.GetItem(0))->OnHelp();
    auto* l_pInfo = TopPanel<CPanelCharGenSpellInfo>();
    ASSERT_NE(l_pInfo, nullptr);
    EXPECT_EQ(l_pInfo->m_nSpell, l_nSpell);
    l_pInfo->OnClose();
}

TEST_F(SpellsTest, TheTextPanelShowsWhatItsCreatorPasses)
{
    // Needs no character and no spell id; the title, text and icon come from the arguments alone.
    // The pointer is not used again after OnClose.
    auto* l_pInfo = new CPanelCharGenInfoText("Power Attack", "Trade accuracy for damage.", CResRef("qdf_power"));
    l_pInfo->OpenOnTop();
    EXPECT_STREQ(l_pInfo->m_titleLabel.m_text.GetAllText().CStr(), "Power Attack");
    EXPECT_STREQ(l_pInfo->m_editBox.GetText().CStr(), "Trade accuracy for damage.");
    EXPECT_NE(l_pInfo->m_pIcon, nullptr);
    l_pInfo->OnClose();
    EXPECT_FALSE(IsOnTop("CG_SPELLINFO"));
}

TEST_F(SpellsTest, ACharacterThatIsGoneLeavesOnlyTheListsToMove)
{
    MakeCharacter(kWizard, 1, 12);
    auto& r_screen = OpenSpells();
    Add(r_screen, 6);
    // The character goes while the screen is still open, so the handlers below run without any
    // stats to change.
    Main().DeleteCharacter();
    r_screen.m_knownBox.m_tabs.Select(0);
    r_screen.OnRemove();
    EXPECT_EQ(r_screen.m_knownBox.GetItemCount(), 0);
    r_screen.OnReset();
    r_screen.OnRecommend();
    r_screen.OnOk();
    // OK reports nothing without a character, so the step does not count as finished. Cancel still
    // works and reports 0.
    EXPECT_TRUE(m_stepResults.empty());
    r_screen.CancelStep();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
}

}  // namespace
}  // namespace chargen_test
