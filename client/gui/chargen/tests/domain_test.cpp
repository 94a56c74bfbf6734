// The cleric's domain screen: two of the list, given back in id order, Recommend from the package,
// the granted feats on OK; and the cancel every class screen shares.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "domain_fixture.h"

namespace chargen_test {
namespace {

// Drives the domain screen through its own handlers on a level 1 cleric and compares the remaining
// list, the chosen pair, the OK button and the character. Picks move a domain from the list to the
// chosen group, giving back reverses that, and OnOk writes the pair and its granted feats to the
// character and reports a step result. Handlers act on the current selection, so a test selects
// first and then calls. The cancel tests at the end leave this fixture and run four class screens
// through one table of cases.
class DomainTest : public ClassScreenTest {
protected:
    CPanelCharGenDomain& OpenDomains(int32_t a_bLevelUp = 0)
    {
        MakeCharacter(kCleric, 1);
        return OpenStep(new CPanelCharGenDomain(m_oid, a_bLevelUp));
    }
    // Chooses the listed domain by its id, as its arrow does.
    static void Choose(CPanelCharGenDomain& r_screen, uint8_t a_nDomain)
    {
        const int32_t l_nListed = r_screen.FindListed(a_nDomain);
        // A fatal assertion leaves only this helper, not the calling test, so the test goes on
        // without the choice and its later checks fail too.
        ASSERT_GE(l_nListed, 0) << "domain " << int(a_nDomain) << " is not listed";
        // OnChoose takes no argument and works on the selected entry, so the selection has to come
        // first.
        r_screen.m_list.m_tabs.Select(l_nListed);
        r_screen.OnChoose();
    }
};

TEST_F(DomainTest, ListsEveryNamedDomainInIdOrderAndOkWaitsForTheSecond)
{
    auto& r_screen = OpenDomains();
    // Id 1 is not listed, so ids and positions part from position 1 on: position 1 holds domain 2
    // and position 4 holds domain 5.
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{0, 2, 3, 4, 5}));
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    Choose(r_screen, 3);
    EXPECT_EQ(r_screen.m_nChosen, 1);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    // Calling the handler directly goes past the disabled button, so OnOk itself has to check that
    // two domains are chosen.
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty()) << "OK with one domain must not close";
    Choose(r_screen, 0);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    // The selection in the chosen group follows the latest pick, here domain 0 in slot 1, although
    // its id is lower than the 3 in slot 0.
    EXPECT_EQ(r_screen.m_chosenGroup.m_nSelected, 1);
    // A third cannot be chosen.
    r_screen.m_list.m_tabs.Select(0);
    // With 0 and 3 gone, position 0 is domain 2. The call has to leave it listed and the count at
    // 2.
    r_screen.OnChoose();
    EXPECT_EQ(r_screen.m_nChosen, 2);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{2, 4, 5}));
    // Giving back needs a selection in the chosen group, a separate one from that of the list.
    r_screen.m_chosenGroup.Select(0);
    r_screen.OnGiveBack();
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
}

TEST_F(DomainTest, AnEntrysArrowChoosesAndGivesBackItsOwnDomain)
{
    auto& r_screen = OpenDomains();
    // The arrow is pressed with no selection made first. The entry at position 1 is domain 2, so
    // the result shows that an arrow acts on its own entry.
    static_cast<CCharGenIconEntry*>(r_screen.m_list.GetItem(1))->OnArrow();
    EXPECT_EQ(r_screen.GetChosenDomain(0), 2);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{0, 3, 4, 5}));
    r_screen.m_apChosen[0]->OnArrow();
    EXPECT_EQ(r_screen.m_nChosen, 0);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{0, 2, 3, 4, 5}));
    // The entries the arrows took away go at the next update.
    EXPECT_EQ(r_screen.m_aGone.size(), 2u);
    // One listed and one chosen entry wait here. Each was removed from within its own OnArrow, and
    // deleting it there would destroy the object whose method was still running.
    r_screen.Update(0.0f);
    EXPECT_TRUE(r_screen.m_aGone.empty());
}

// A pair chosen in the order first, second, then one of the two given back, with the list and the
// choice expected afterwards.
struct GiveBackCase {
    std::string name;
    uint8_t first;
    uint8_t second;
    // The slot in the chosen group, 0 or 1, and not a domain id.
    int32_t givenBack;
    std::vector<int32_t> listAfter;
    uint8_t chosenLeft;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const GiveBackCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class DomainGiveBack : public DomainTest, public ::testing::WithParamInterface<GiveBackCase> {};

TEST_P(DomainGiveBack, ReturnsToItsPlaceInIdOrderAndIsSelected)
{
    auto& r_screen = OpenDomains();
    Choose(r_screen, GetParam().first);
    Choose(r_screen, GetParam().second);
    r_screen.m_chosenGroup.Select(GetParam().givenBack);
    // Read before OnGiveBack, because afterwards the slot holds another domain or none.
    const uint8_t l_nReturned = r_screen.GetChosenDomain(GetParam().givenBack);
    r_screen.OnGiveBack();
    EXPECT_EQ(Values(r_screen.m_list), GetParam().listAfter);
    EXPECT_EQ(r_screen.m_nChosen, 1);
    // The one left always ends up in slot 0. After choosing 4 and 2 and giving back slot 0, domain
    // 2 moves from slot 1 to slot 0, and slot 1 becomes kNone.
    EXPECT_EQ(r_screen.GetChosenDomain(0), GetParam().chosenLeft);
    EXPECT_EQ(r_screen.GetChosenDomain(1), CPanelCharGenDomain::kNone);
    // Stops the test when nothing is selected, so that GetValue below is not asked for position
    // -1.
    ASSERT_GE(r_screen.m_list.GetSelection(), 0);
    EXPECT_EQ(r_screen.m_list.GetValue(r_screen.m_list.GetSelection()), l_nReturned);
}

// In SecondBackInTheMiddle, choosing 0 and 3 leaves 2, 4, 5. Giving back slot 1 returns 3 between
// 2 and 4, not at the end, and 0 stays chosen.
INSTANTIATE_TEST_SUITE_P(Pairs, DomainGiveBack,
                         ::testing::Values(GiveBackCase{"FirstOfTheListBack", 0, 3, 0, {0, 2, 4, 5}, 3},
                                           GiveBackCase{"SecondBackInTheMiddle", 0, 3, 1, {2, 3, 4, 5}, 0},
                                           GiveBackCase{"LastIdBackAtTheEnd", 2, 5, 1, {0, 3, 4, 5}, 2},
                                           GiveBackCase{"FirstBackSecondMovesUp", 4, 2, 0, {0, 3, 4, 5}, 2}),
                         [](const ::testing::TestParamInfo<GiveBackCase>& r_info) { return r_info.param.name; });

struct GrantedFeatCase {
    std::string name;
    uint8_t first;
    uint8_t second;
    std::vector<uint16_t> featsBefore;
    std::vector<uint16_t> featsAfter;
};

void PrintTo(const GrantedFeatCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class DomainGrantedFeats : public DomainTest, public ::testing::WithParamInterface<GrantedFeatCase> {};

// OK stores the domains in the order they were picked, unsorted: with 4 and then 3, the first
// domain is 4 and the second 3.
TEST_P(DomainGrantedFeats, OkStoresThePairAndAddsEachGrantedFeatOnce)
{
    auto& r_screen = OpenDomains();
    // Set after the screen has opened, so the feats are added to the list as it stands when OK is
    // pressed.
    Stats().m_aFeats = GetParam().featsBefore;
    Choose(r_screen, GetParam().first);
    Choose(r_screen, GetParam().second);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8013}));
    EXPECT_EQ(Stats().GetDomain1(0), GetParam().first);
    EXPECT_EQ(Stats().GetDomain2(0), GetParam().second);
    EXPECT_EQ(Stats().m_aFeats, GetParam().featsAfter);
}

// Domain 0 brings feat 0, while 2 and 3 both bring feat 5, which is stored once. Domain 4 brings
// none, and the feat of domain 5 is not stored. A known feat is not added again and the order
// stays: 7, 0 remains 7, 0.
INSTANTIATE_TEST_SUITE_P(Feats, DomainGrantedFeats,
                         ::testing::Values(GrantedFeatCase{"TwoFeats", 0, 2, {}, {0, 5}},
                                           GrantedFeatCase{"SharedFeatOnce", 2, 3, {}, {5}},
                                           GrantedFeatCase{"FeatAlreadyKnown", 0, 4, {7, 0}, {7, 0}},
                                           GrantedFeatCase{"DomainWithoutFeat", 4, 3, {}, {5}},
                                           GrantedFeatCase{"FeatBeyondTheFeatTable", 5, 0, {}, {0}}),
                         [](const ::testing::TestParamInfo<GrantedFeatCase>& r_info) { return r_info.param.name; });

TEST_F(DomainTest, LevelUpOkReportsTheEndOfTheLevelUp)
{
    auto& r_screen = OpenDomains(1);
    Choose(r_screen, 0);
    Choose(r_screen, 2);
    r_screen.OnOk();
    // The same handler reports 0x8013 during creation; the flag passed to the constructor makes
    // the difference.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8016}));
}

TEST_F(DomainTest, RecommendReplacesTheChoiceByThePackagePairAndSelectsTheFirst)
{
    // The package may be set before the character is made, since MakeCharacter leaves this field
    // alone.
    Stats().m_nStartingPackage = 3;
    auto& r_screen = OpenDomains();
    // This pick must not survive. Domain 0 is back in the list below, and the package's 2 and 4
    // fill both slots.
    Choose(r_screen, 0);
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.GetChosenDomain(0), 2);
    EXPECT_EQ(r_screen.GetChosenDomain(1), 4);
    EXPECT_EQ(r_screen.m_nChosen, 2);
    // Picking by hand leaves slot 1 selected after the second domain; Recommend goes back to slot
    // 0.
    EXPECT_EQ(r_screen.m_chosenGroup.m_nSelected, 0);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
}

TEST_F(DomainTest, RecommendWithoutPackageDomainsKeepsTheCharactersOwn)
{
    // The fighter's row has no domains: the character's own pair stays chosen.
    Stats().m_nStartingPackage = 0;
    MakeCharacter(kCleric, 1);
    Stats().SetDomain1(0, 3);
    Stats().SetDomain2(0, 0);
    // The stored pair is read on opening, so it has to be set before this line. The pair is 3, 0
    // on purpose: it is out of id order, and the checks show that neither opening nor Recommend
    // sorts it.
    auto& r_screen = OpenStep(new CPanelCharGenDomain(m_oid, 0));
    r_screen.OnRecommend();
    EXPECT_EQ(r_screen.GetChosenDomain(0), 3);
    EXPECT_EQ(r_screen.GetChosenDomain(1), 0);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{2, 4, 5}));
}

TEST_F(DomainTest, OpensWithTheCharactersDomainsChosen)
{
    MakeCharacter(kCleric, 1);
    Stats().SetDomain1(0, 2);
    Stats().SetDomain2(0, 3);
    auto& r_screen = OpenStep(new CPanelCharGenDomain(m_oid, 0));
    EXPECT_EQ(r_screen.m_nChosen, 2);
    EXPECT_EQ(r_screen.GetChosenDomain(0), 2);
    EXPECT_EQ(r_screen.GetChosenDomain(1), 3);
    EXPECT_EQ(Values(r_screen.m_list), (std::vector<int32_t>{0, 4, 5}));
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
}

TEST_F(DomainTest, AStoredDomainTheRulesDoNotHoldIsNoChoice)
{
    MakeCharacter(kCleric, 1);
    Stats().SetDomain1(0, 2);
    // No listed domain has the id 200. It must not count as a pick, or OK would be enabled with
    // just one real domain.
    Stats().SetDomain2(0, 200);
    auto& r_screen = OpenStep(new CPanelCharGenDomain(m_oid, 0));
    EXPECT_EQ(r_screen.m_nChosen, 1);
    EXPECT_EQ(r_screen.GetChosenDomain(0), 2);
    EXPECT_EQ(r_screen.GetChosenDomain(1), CPanelCharGenDomain::kNone);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
}

TEST_F(DomainTest, HelpFollowsTheSelectionAndTheTitleBringsBackTheGeneralText)
{
    auto& r_screen = OpenDomains();
    EXPECT_STREQ(r_screen.m_domainName.m_text.GetAllText().CStr(), Text(6011).c_str());
    r_screen.m_list.m_tabs.Select(1);
    // Position 1 is domain 2, so the name shown changes from the general title to text 252.
    r_screen.OnListSelected(1);
    EXPECT_STREQ(r_screen.m_domainName.m_text.GetAllText().CStr(), Text(252).c_str());
    r_screen.OnTitleClicked();
    EXPECT_STREQ(r_screen.m_domainDesc.GetText().CStr(), Text(5985).c_str());
}

// ---- Cancel, shared by every class screen ----

enum class Screen { Domain, School, Spells, Familiar };

// One way of leaving a class screen. The result depends on whether the character still exists and
// on the mode, not on whether Escape or CancelStep was used.
struct CancelCase {
    std::string name;
    Screen screen;
    int32_t levelUp;
    bool characterGone;
    bool escape;
    uint32_t result;
};

void PrintTo(const CancelCase& r_case, std::ostream* a_pOut)
{
    *a_pOut << r_case.name;
}

class ClassScreenCancel : public ClassScreenTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ClassScreenCancel, ReportsByModeAndClearsThePackageChoices)
{
    const CancelCase& r_case = GetParam();
    MakeCharacter(r_case.screen == Screen::Domain ? kCleric : kWizard, 1, 12);
    CQDCCreatureStatsFull& r_stats = Stats();
    // Every field the cancel should clear first gets a value that differs from the cleared one, so
    // that no check below can pass on a default. Domain 0 is a real domain, which is why cleared
    // domains are expected as 255 and not 0.
    r_stats.m_nSkillPoints = 5;
    r_stats.SetSkillRank(0, 2);
    r_stats.m_aFeats = {0, 5};
    r_stats.AddKnownSpell(0, 2);
    r_stats.SetDomain1(0, 0);
    r_stats.SetDomain2(0, 2);
    r_stats.SetSchool(0, 3);
    // The four screens share this base, so one pointer serves for both ways of cancelling.
    CPanelCharGenClassStep* l_pScreen = nullptr;
    switch (r_case.screen) {
    case Screen::Domain:
        l_pScreen = &OpenStep(new CPanelCharGenDomain(m_oid, r_case.levelUp));
        break;
    case Screen::School:
        l_pScreen = &OpenStep(new CPanelCharGenSchool(m_oid, r_case.levelUp));
        break;
    case Screen::Spells:
        l_pScreen = &OpenStep(new CPanelCharGenSpells(m_oid, r_case.levelUp));
        break;
    case Screen::Familiar:
        l_pScreen = &OpenStep(new CPanelCharGenFamiliar(m_oid, CPanelCharGenFamiliar::kModeFamiliar, r_case.levelUp));
        break;
    }
    if (r_case.characterGone) {
        // Deleted only after opening, so the screen has to notice the loss when it is cancelled.
        Main().DeleteCharacter();
    }
    if (r_case.escape) {
        EXPECT_EQ(l_pScreen->OnEscape(), 1);
    } else {
        l_pScreen->CancelStep();
    }
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{r_case.result}));
    EXPECT_FALSE(IsOnTop(r_case.screen == Screen::Domain ? "CG_DOMAIN" : "CG_SPELLS"));
    if (r_case.characterGone) {
        // The reference to the stats was taken before the character was deleted, so it must not be
        // read on this path.
        return;
    }
    EXPECT_EQ(r_stats.m_nSkillPoints, 0);
    EXPECT_EQ(r_stats.GetSkillRank(0), 0);
    EXPECT_TRUE(r_stats.m_aFeats.empty());
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 1), 0);
    EXPECT_EQ(r_stats.GetDomain1(0), 255);
    EXPECT_EQ(r_stats.GetDomain2(0), 255);
    EXPECT_EQ(r_stats.GetSchool(0), 255);
}

// Creation gives 3 and a level-up gives 2. A character that is gone gives 0 whatever the mode:
// SchoolCharacterGone is a level-up left by Escape and still expects 0.
INSTANTIATE_TEST_SUITE_P(Screens, ClassScreenCancel,
                         ::testing::Values(CancelCase{"DomainNew", Screen::Domain, 0, false, false, 3},
                                           CancelCase{"DomainLevelUpEscape", Screen::Domain, 1, false, true, 2},
                                           CancelCase{"DomainCharacterGone", Screen::Domain, 0, true, false, 0},
                                           CancelCase{"SchoolNewEscape", Screen::School, 0, false, true, 3},
                                           CancelCase{"SchoolLevelUp", Screen::School, 1, false, false, 2},
                                           CancelCase{"SchoolCharacterGone", Screen::School, 1, true, true, 0},
                                           CancelCase{"SpellsNew", Screen::Spells, 0, false, false, 3},
                                           CancelCase{"SpellsLevelUpEscape", Screen::Spells, 1, false, true, 2},
                                           CancelCase{"SpellsCharacterGone", Screen::Spells, 0, true, false, 0},
                                           CancelCase{"FamiliarNewEscape", Screen::Familiar, 0, false, true, 3},
                                           CancelCase{"FamiliarLevelUp", Screen::Familiar, 1, false, false, 2},
                                           CancelCase{"FamiliarCharacterGone", Screen::Familiar, 0, true, false, 0}),
                         [](const ::testing::TestParamInfo<CancelCase>& r_info) { return r_info.param.name; });

}  // namespace
}  // namespace chargen_test
