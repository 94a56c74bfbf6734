// The level-up's own screens: the class screen's hand-over (the ability screen at every fourth
// total level, else the skills), the ability point that goes to one ability only, Recommend by the
// package's "Attribute", the value texts, and the summary that sends one request.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientappinternal.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panellevelup.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiicon.h"
#include "levelup_fixture.h"
#include "testsupport/recordingmessage.h"

namespace chargen_test {
namespace {

// Adds to the level-up fixture a recorder in place of the app's client message, a way through the
// class screen and one straight to the ability screen. Results of the panels opened here collect
// in m_stepResults, in the order the panels close.
class LevelUpTest : public LevelUpScreenTest {
protected:
    void TearDown() override
    {
        // The app gets its own message back before the base class tears it down, as the recorder
        // dies with the fixture. Without a recorder nothing was saved, and restoring would put a
        // null pointer there.
        if (m_pMessage != nullptr) {
            App().GetInternal()->m_pClientMessage = m_pSavedMessage;
        }
        LevelUpScreenTest::TearDown();
    }
    // To be called once in a test, before the action that sends: a second call would save the
    // recorder as if it were the app's own message.
    void RecordMessages()
    {
        m_pMessage = std::make_unique<qdv::test::RecordingClientMessage>(&App());
        m_pSavedMessage = App().GetInternal()->m_pClientMessage;
        App().GetInternal()->m_pClientMessage = m_pMessage.get();
    }
    // A level-up taken in the class of slot 0 from the total level given.
    void LevelUpFrom(uint8_t a_nLevel)
    {
        MakeClass(kFighter, a_nLevel);
        CQDCCreatureStatsFull& r_stats = Stats();
        r_stats.SetClassAllowances(12, nullptr);
        r_stats.SetClassAllowance(kFighter, 1);
        auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 1));
        // OnOk() takes the selected entry, so the fighter must already be selected. A failed
        // assertion leaves only this helper, and the calling test goes on.
        ASSERT_EQ(r_class.m_list.GetSelection(), r_class.FindEntry(kFighter));
        r_class.OnOk();
    }
    CPanelLevelUpAbilities& OpenAbilities()
    {
        auto* l_pScreen = new CPanelLevelUpAbilities(m_oid);
        // Owner and callback are set before Open(), so a screen that closes by itself, as for a
        // deleted creature, still reports its result.
        l_pScreen->m_pOwner = m_pMain;
        Record(*l_pScreen);
        l_pScreen->Open();
        return *l_pScreen;
    }
    // The panel's results go where the step screens' go.
    void Record(CPanel& r_panel) { r_panel.SetDoneCallback<CharGenTest>(this, &LevelUpTest::OnStepClosed); }
    uint8_t Base(int a_nAbility) { return Stats().m_anBaseAbilities[a_nAbility]; }

    std::unique_ptr<qdv::test::RecordingClientMessage> m_pMessage;
    // Borrowed from the app, and meaningful only while m_pMessage is set.
    CQDCMessage* m_pSavedMessage = nullptr;
};

// m_nFrom is the total level before the level-up; m_bAbilities tells whether the ability screen is
// due after it.
struct HandOverCase {
    const char* m_pName;
    uint8_t m_nFrom;
    bool m_bAbilities;
};

void PrintTo(const HandOverCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// LevelUpTest is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface and not through TestWithParam.
class ClassHandOver : public LevelUpTest, public ::testing::WithParamInterface<HandOverCase> {};

TEST_P(ClassHandOver, EveryFourthLevelOpensTheAbilityScreenElseTheSkills)
{
    const HandOverCase& r_case = GetParam();
    LevelUpFrom(r_case.m_nFrom);
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8004}));
    // The class step has added the level by the time it hands over, so the choice of the next
    // screen goes by the new total.
    EXPECT_EQ(Stats().GetTotalLevel(), r_case.m_nFrom + 1u);
    const CPanel* l_pShown = TopPanel();
    auto* l_pSkills = TopAs<CPanelCharGenSkills>();
    if (r_case.m_bAbilities) {
        EXPECT_EQ(l_pSkills, nullptr);
        EXPECT_EQ(l_pShown, m_pMain) << "the ability screen opens beside, not on top";
    } else {
        ASSERT_NE(l_pSkills, nullptr);
        EXPECT_EQ(l_pSkills->m_bLevelUp, 1);
        EXPECT_EQ(l_pSkills->m_pOwner, m_pMain) << "the class screen's owner goes on";
        // The skill screen was opened by the class screen, not by the test, so its 2 arrives here
        // only if the callback was handed on.
        l_pSkills->OnEscape();
        EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8004, 2})) << "and its callback";
    }
}

// From 7 the new total is 8, a multiple of four, and the ability screen is due. The neighbours 7
// and 9 lead to the skills; 8 to 9 also shows that the old level doesn't count.
INSTANTIATE_TEST_SUITE_P(Levels, ClassHandOver,
                         ::testing::Values(HandOverCase{"ToSeven", 6, false}, HandOverCase{"ToEight", 7, true},
                                           HandOverCase{"ToNine", 8, false}),
                         [](const ::testing::TestParamInfo<HandOverCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(LevelUpTest, TheClassListShowsIconsAndScrollsToASelectionFromTheSixthEntryOn)
{
    MakeClass(10, 3);
    Stats().SetClassAllowances(12, nullptr);
    Stats().SetClassAllowance(10, 1);
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 1));
    const int32_t l_nWizard = r_class.FindEntry(10);
    // The scroll is expected from index 5 on, so an earlier entry would make the next checks
    // pointless.
    ASSERT_GE(l_nWizard, 5);
    EXPECT_EQ(r_class.m_list.GetSelection(), l_nWizard);
    // Entries are 44 high and 176 is four of them, so four entries stay above the selected one:
    // index 5 gives 220 - 176 = 44.
    EXPECT_EQ(r_class.m_list.m_nPendingScroll, 44 * l_nWizard - 176);
    EXPECT_EQ(r_class.m_list.GetItemCount(), static_cast<int32_t>(r_class.m_entries.size()));
    for (const CPanelCharGenClass::Entry& r_entry : r_class.m_entries) {
        ASSERT_NE(r_entry.m_pButton->m_pIcon, nullptr) << int(r_entry.m_nClass);
        EXPECT_TRUE(r_entry.m_pButton->m_pIcon->GetIconResRef() == CResRef(g_pRules->m_lstClasses[r_entry.m_nClass].m_sIcon))
            << int(r_entry.m_nClass);
    }
}

TEST_F(LevelUpTest, AFighterSelectedBeforeTheSixthEntryDoesNotScroll)
{
    LevelUpFrom(2);
    auto* l_pSkills = TopAs<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr);
    l_pSkills->OnEscape();
    // The class step above raised the fighter to level 3; this puts him back to 2 before the class
    // screen opens again.
    MakeClass(kFighter, 2);
    auto& r_class = OpenStep(new CPanelCharGenClass(m_oid, 1));
    // -1 stands for no scroll waiting.
    EXPECT_EQ(r_class.m_list.m_nPendingScroll, -1);
}

TEST_F(LevelUpTest, TheClassStepRecordsWhereTheLevelsFeatsBegin)
{
    Stats().m_aFeats = {0, 5};
    LevelUpFrom(2);
    // Two feats are known before the level, so the first one gained by it will have index 2.
    EXPECT_EQ(Stats().m_nFirstFeatOfLevel, 2);
}

TEST_F(LevelUpTest, OnePointGoesToOneAbilityAndOnlyItsDownButtonTakesItBack)
{
    Stats().SetSTRBase(12);
    Stats().SetDEXBase(13);
    CPanelLevelUpAbilities& r_screen = OpenAbilities();
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    EXPECT_EQ(std::string(r_screen.m_points.m_text.GetAllText().CStr()), "1");
    // The only point goes to dexterity, 13 to 14. OK is enabled just while the point is spent.
    r_screen.OnRaise(CQDCCreatureStats::kDexterity);
    EXPECT_EQ(Base(CQDCCreatureStats::kDexterity), 14);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
    EXPECT_EQ(std::string(r_screen.m_points.m_text.GetAllText().CStr()), "0");
    // With the point on dexterity, strength can neither take a second one nor give back one it
    // never got.
    r_screen.OnRaise(CQDCCreatureStats::kStrength);
    r_screen.OnLower(CQDCCreatureStats::kStrength);
    EXPECT_EQ(Base(CQDCCreatureStats::kStrength), 12) << "strength's buttons do nothing now";
    EXPECT_EQ(Base(CQDCCreatureStats::kDexterity), 14);
    r_screen.OnLower(CQDCCreatureStats::kDexterity);
    EXPECT_EQ(Base(CQDCCreatureStats::kDexterity), 13);
    EXPECT_EQ(r_screen.m_nPoints, 1);
    // -1 means that no ability holds the point.
    EXPECT_EQ(r_screen.m_nRaised, -1);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 0);
    r_screen.OnOk();
    EXPECT_TRUE(m_stepResults.empty()) << "OK waits for the point";
}

// m_pAttribute is the text put into the package's "Attribute" column, m_nAbility the ability that
// must rise for it.
struct AttributeCase {
    const char* m_pName;
    const char* m_pAttribute;
    int m_nAbility;
};

void PrintTo(const AttributeCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AbilityRecommend : public LevelUpTest, public ::testing::WithParamInterface<AttributeCase> {
protected:
    // The table is added in the constructor because SetUp() writes the overrides before the start;
    // a test body would be too late. GetParam() is already valid here.
    AbilityRecommend()
    {
        m_overrides.emplace_back("packages", std::string("2DA V2.0\n\n   Label  ClassID  Attribute\n0  Test  4  ") +
                                   GetParam().m_pAttribute + "\n");
    }
};

TEST_P(AbilityRecommend, RaisesThePackagesAttributeAfterTakingTheOtherPointBack)
{
    const AttributeCase& r_case = GetParam();
    Stats().m_nStartingPackage = 0;
    // A copy, since the screen changes the live scores.
    const CQDCCreatureStats l_before = Stats();
    CPanelLevelUpAbilities& r_screen = OpenAbilities();
    // The point must first lie on an ability other than the expected one, so the charisma case
    // uses constitution.
    const int l_nOther = r_case.m_nAbility == CQDCCreatureStats::kCharisma ? CQDCCreatureStats::kConstitution
                                                                            : CQDCCreatureStats::kCharisma;
    r_screen.OnRaise(l_nOther);
    r_screen.OnRecommend();
    // Checking all abilities shows both halves: the expected one is up by one, and the point spent
    // by hand is back.
    for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
        EXPECT_EQ(Base(i), l_before.m_anBaseAbilities[i] + (i == r_case.m_nAbility ? 1 : 0)) << i;
    }
    EXPECT_EQ(r_screen.m_nRaised, r_case.m_nAbility);
    EXPECT_EQ(r_screen.m_okButton.IsEnabled(), 1);
}

// The match is case-sensitive: "WIS" raises wisdom, but "wis" matches nothing and falls back to
// strength, as does the empty cell "****".
INSTANTIATE_TEST_SUITE_P(Attributes, AbilityRecommend,
                         ::testing::Values(AttributeCase{"Wisdom", "WIS", CQDCCreatureStats::kWisdom},
                                           AttributeCase{"Dexterity", "DEX", CQDCCreatureStats::kDexterity},
                                           AttributeCase{"Charisma", "CHA", CQDCCreatureStats::kCharisma},
                                           AttributeCase{"LowerCaseIsStrength", "wis", CQDCCreatureStats::kStrength},
                                           AttributeCase{"EmptyIsStrength", "****", CQDCCreatureStats::kStrength}),
                         [](const ::testing::TestParamInfo<AttributeCase>& a_info) { return std::string(a_info.param.m_pName); });

// The minus comes with the number itself; a plus is put before zero and positive modifiers.
TEST(LevelUpValueText, ANegativeModifierHasNoPlusSign)
{
    EXPECT_EQ(std::string(CPanelLevelUpAbilities::ValueText(9, -1).CStr()), "9 (-1)");
    EXPECT_EQ(std::string(CPanelLevelUpAbilities::ValueText(10, 0).CStr()), "10 (+0)");
    EXPECT_EQ(std::string(CPanelLevelUpAbilities::ValueText(18, 4).CStr()), "18 (+4)");
}

TEST_F(LevelUpTest, AbilityOkOpensTheSkillsWithItsOwnCallbackAndClosesWithItsCode)
{
    MakeClass(kFighter, 8);
    CPanelLevelUpAbilities& r_screen = OpenAbilities();
    // OK does nothing while the point is unspent, so one ability is raised first.
    r_screen.OnRaise(CQDCCreatureStats::kIntelligence);
    r_screen.OnOk();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8003}));
    auto* l_pSkills = TopAs<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr);
    EXPECT_EQ(l_pSkills->m_bLevelUp, 1);
    // The skill screen reports to the callback the ability screen had, so its 2 follows the 0x8003
    // in the same list.
    l_pSkills->OnEscape();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x8003, 2}));
}

TEST_F(LevelUpTest, EscapeOnTheAbilityScreenClosesWithTwoAndKeepsTheScores)
{
    const uint8_t l_nBefore = Base(CQDCCreatureStats::kWisdom);
    CPanelLevelUpAbilities& r_screen = OpenAbilities();
    EXPECT_EQ(r_screen.OnEscape(), 1);
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{2}));
    EXPECT_EQ(Base(CQDCCreatureStats::kWisdom), l_nBefore);
}

TEST_F(LevelUpTest, TheAbilityScreenOfACreatureThatIsGoneClosesWithZero)
{
    Main().DeleteCharacter();
    OpenAbilities();
    // The screen closes itself with 0, and the result is read once the driver has run. The
    // reference returned by OpenAbilities() is left unused, as the screen doesn't stay.
    m_pDriver->Run(0.1);
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0}));
}

TEST_F(LevelUpTest, OkTwiceOnTheSummarySendsOneRequestAndLeavesItOpen)
{
    // The recorder must be in place before the first OK, or the request would go to the app's own
    // message.
    RecordMessages();
    CQDCCreatureStats l_before;
    CQDCCreatureStats l_after;
    l_after.SetClassLevel(0, 2);
    // The summary lives on the stack and not on the heap like the step screens, so it can still be
    // examined after each call.
    CPanelLevelUpSummary l_summary(CTavString("Class : Fighter"), &l_before, &l_after);
    Record(l_summary);
    l_summary.OpenOnTop();
    EXPECT_EQ(std::string(l_summary.m_edit.GetText().CStr()), "Class : Fighter");
    l_summary.OnOk();
    // The second OK finds the request already sent and adds none. The panel stays open until
    // Escape closes it with 2.
    l_summary.OnOk();
    EXPECT_EQ(m_pMessage->Count(29, 0), 1u);
    EXPECT_TRUE(l_summary.IsOpen());
    l_summary.OnEscape();
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{2}));
}

}  // namespace
}  // namespace chargen_test
