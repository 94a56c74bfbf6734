// The party bar's per-member values as an entry shows them: the state icon, the hit-point bar with
// its poison and disease poses, the names and the direction arrow.
#include "clientgui/partymemberentry.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "clientcontrol/qdradialpopup.h"
#include "clientgui/panelpartybar.h"
#include "lumarin/safepointer.h"
#include "partyfixture.h"

namespace partymemberentry_test {

// Differs from the player's id 0x101, so the entry under test belongs to another member.
constexpr uint32_t kAnn = 0x201;
constexpr uint32_t kHere = 0x7001;
constexpr uint32_t kThere = 0x7002;

// Holds a party bar with one member and no HUD around it. The tests change values through the bar
// by member id and read the result from the entry.
class MemberEntryTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        // The models have to be in the installation before the bar and its entry are made below.
        // This member model leaves out the name states, which these tests do not look at.
        WriteQuad("PB_PNL_MEMBER", 60, 66, {0, 0, 120}, {},
                  {{"root", 0, 0, 0}, {"Text", 0, -60, 0}, {"NextLink", 0, -66, 0}});
        // The state names are the animation names the StateCase table expects back from the entry.
        WriteQuad("PB_MBR_STATE", 10, 10, {200, 0, 0}, {"Dead", "Combat", "Resting", "default"});
        WriteModel(qdv::test::ProgressBarModel("PB_MBR_POS", 20, 4));
        m_pBar = std::make_unique<CPanelPartyBar>();
        // The null creature means the client does not know this member yet. Tests that need a
        // known one call AddCreature(kAnn) later.
        m_pBar->AddPartyMember(kAnn, nullptr);
        m_pEntry = m_pBar->FindMember(kAnn);
        // A fatal failure in SetUp keeps the test body from running, so the bodies use m_pEntry
        // without checking it.
        ASSERT_NE(m_pEntry, nullptr);
    }
    // Drops the bar before the base destructor takes down the GUI manager and the application.
    void TearDown() override { m_pBar.reset(); }

    std::unique_ptr<CPanelPartyBar> m_pBar;
    // Points into the bar, which owns the entry, so it is not to be used after m_pBar is reset.
    CPartyMemberEntry* m_pEntry = nullptr;
};

struct StateCase {
    const char* m_pName;
    uint32_t m_nFlags;
    uint32_t m_nAction;
    const char* m_pAnimation;
};
// GoogleTest finds this overload by argument type and prints the case's name in messages in place
// of the raw bytes of the struct.
void PrintTo(const StateCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// The parameter interface is mixed in because the fixture already derives from testing::Test.
// TestWithParam would bring in a second one.
class MemberStateTest : public MemberEntryTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(MemberStateTest, TheStateIconShowsWhatTheMemberDoes)
{
    const StateCase& r_case = GetParam();
    EXPECT_EQ(m_pBar->SetMemberState(kAnn, r_case.m_nFlags, r_case.m_nAction, 0, 0x99, 4), 1);
    EXPECT_STREQ(m_pEntry->m_pStateAnimation, r_case.m_pAnimation);
    // The action is kept as its low byte: 0x100 + 28 is 284, and 284 & 0xFF gives 28 again.
    EXPECT_EQ(m_pEntry->m_nActionType, r_case.m_nAction & 0xFF);
    EXPECT_EQ(m_pEntry->m_oidActionTarget, 0x99u);
    EXPECT_EQ(m_pEntry->m_nStateByte, 4);
}

// Flags of 0 give Dead even with action 14, which gives Combat once the flags are 1. Actions 2 and
// 14 share Combat, 28 is Resting and 3 falls through to default. The names become part of the test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(States, MemberStateTest,
                         ::testing::Values(StateCase{"DeadWhateverItDoes", 0, 14, "Dead"},
                                           StateCase{"Attacking", 1, 2, "Combat"},
                                           StateCase{"Fighting", 1, 14, "Combat"},
                                           StateCase{"Resting", 1, 28, "Resting"},
                                           StateCase{"Walking", 1, 3, "default"},
                                           StateCase{"OnlyTheLowByteCounts", 1, 0x100 + 28, "Resting"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// Actions 14 and 2 are different but lead to the same Combat animation, so the second call has
// nothing to switch.
TEST_F(MemberEntryTest, TheSameStateAgainDoesNotRestartItsAnimation)
{
    m_pBar->SetMemberState(kAnn, 1, 14, 0, QD_OBJECT_INVALID, 0);
    const char* l_pShown = m_pEntry->m_pStateAnimation;
    m_pBar->SetMemberState(kAnn, 1, 2, 0, QD_OBJECT_INVALID, 0);
    // Compares the two pointers themselves, unlike the EXPECT_STREQ above, which compares the
    // text.
    EXPECT_EQ(m_pEntry->m_pStateAnimation, l_pShown);
}

// A maximum of 0 is raised to 1, which avoids dividing by zero. 5 of 1 would be 500 percent and is
// held at 100, 3 of 12 gives 25, and -4 of 12 is held at 0.
TEST_F(MemberEntryTest, AMaximumOfNothingCountsAsOne)
{
    EXPECT_EQ(m_pBar->SetHitPoints(kAnn, 5, 0), 1);
    EXPECT_FLOAT_EQ(m_pEntry->m_picture.m_healthBar.m_fPercentage, 100.0f);
    EXPECT_EQ(m_pEntry->m_picture.m_nMaxHitPoints, 1);
    m_pBar->SetHitPoints(kAnn, 3, 12);
    EXPECT_FLOAT_EQ(m_pEntry->m_picture.m_healthBar.m_fPercentage, 25.0f);
    m_pBar->SetHitPoints(kAnn, -4, 12);
    EXPECT_FLOAT_EQ(m_pEntry->m_picture.m_healthBar.m_fPercentage, 0.0f);
}

// m_pFullName is the text expected on the picture, m_pTag the one on the name tag under it. They
// differ when both names are given.
struct NamesCase {
    const char* m_pName;
    const char* m_pFirst;
    const char* m_pLast;
    const char* m_pFullName;
    const char* m_pTag;
};
void PrintTo(const NamesCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class MemberNamesTest : public MemberEntryTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(MemberNamesTest, TheFullNameAndTheTagFollowTheNamesGiven)
{
    const NamesCase& r_case = GetParam();
    // Starts from a known pair whose tag is "Old". The case with two empty names can then show
    // that the tag stays while the full name is emptied.
    m_pBar->SetNames(kAnn, CTavString("Old"), CTavString("Tag"));
    EXPECT_EQ(m_pBar->SetNames(kAnn, CTavString(r_case.m_pFirst), CTavString(r_case.m_pLast)), 1);
    EXPECT_STREQ(m_pEntry->m_picture.m_sFullName.CStr(), r_case.m_pFullName);
    ASSERT_NE(m_pEntry->m_pNameTag, nullptr);
    EXPECT_STREQ(m_pEntry->m_pNameTag->m_text.GetAllText().CStr(), r_case.m_pTag);
}

// With both names the full name joins them with a space and the tag takes the first. With one name
// missing there is no stray space, and the tag falls back to the last name.
INSTANTIATE_TEST_SUITE_P(Names, MemberNamesTest,
                         ::testing::Values(NamesCase{"FirstAndLast", "Ann", "Vale", "Ann Vale", "Ann"},
                                           NamesCase{"FirstOnly", "Ann", "", "Ann", "Ann"},
                                           NamesCase{"LastOnly", "", "Vale", "Vale", "Vale"},
                                           NamesCase{"NeitherKeepsTheTag", "", "", "", "Old"}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// Poison and disease are two separate flags and the pose follows from the pair. Clearing poison
// while disease is set therefore goes from "diseasepoison" to "disease", not back to "percentage".
TEST_F(MemberEntryTest, PoisonAndDiseaseChooseTheHitPointBarsPose)
{
    m_pBar->SetPoisoned(kAnn, 1);
    EXPECT_EQ(m_pEntry->m_picture.m_healthBar.m_sAnimation, "poison");
    m_pBar->SetDiseased(kAnn, 1);
    EXPECT_EQ(m_pEntry->m_picture.m_healthBar.m_sAnimation, "diseasepoison");
    m_pBar->SetPoisoned(kAnn, 0);
    EXPECT_EQ(m_pEntry->m_picture.m_healthBar.m_sAnimation, "disease");
    m_pBar->SetDiseased(kAnn, 0);
    EXPECT_EQ(m_pEntry->m_picture.m_healthBar.m_sAnimation, "percentage");
    // The player's own portrait has its own flags, so the member's bar must keep its pose.
    m_pBar->SetPlayerDiseased(1);
    EXPECT_EQ(m_pBar->m_playerPortrait.m_healthBar.m_sAnimation, "disease");
    EXPECT_EQ(m_pEntry->m_picture.m_healthBar.m_sAnimation, "percentage");
}

// The offsets run from the player to the member, and the angle is in degrees.
struct ArrowCase {
    const char* m_pName;
    float m_fDx;
    float m_fDy;
    float m_fAngle;
};
void PrintTo(const ArrowCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// DirectionAngle is static and works on two numbers, so this needs neither the GUI nor a party
// bar.
class MemberArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(MemberArrowTest, TheArrowPointsFromThePlayerToTheMember)
{
    EXPECT_NEAR(CPartyMemberEntry::DirectionAngle(GetParam().m_fDx, GetParam().m_fDy), GetParam().m_fAngle, 0.01f);
}

// North is 0, east is negative and west positive. The length does not matter: an offset of 2, 2
// gives -45 just as 1, 1 would. South comes out as -180 rather than 180, and so does an offset of
// nothing.
INSTANTIATE_TEST_SUITE_P(Angles, MemberArrowTest,
                         ::testing::Values(ArrowCase{"East", 1.0f, 0.0f, -90.0f},
                                           ArrowCase{"NorthEast", 2.0f, 2.0f, -45.0f},
                                           ArrowCase{"West", -1.0f, 0.0f, 90.0f},
                                           ArrowCase{"NorthWest", -2.0f, 2.0f, 45.0f},
                                           ArrowCase{"North", 0.0f, 3.0f, 0.0f},
                                           ArrowCase{"South", 0.0f, -3.0f, -180.0f},
                                           ArrowCase{"OnThePlayer", 0.0f, 0.0f, -180.0f}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The second argument of UpdateDirection is the player's area. While the member's area differs
// from it the arrow is unknown, and an equal area makes it point again.
TEST_F(MemberEntryTest, AMemberInAnotherAreaShowsAnUnknownDirectionUntilItIsBack)
{
    CQDCCreature* l_pAnn = AddCreature(kAnn);
    l_pAnn->m_vPosition = Vector{0.0f, 5.0f, 0.0f};
    m_pBar->SetMemberArea(kAnn, kThere);
    m_pEntry->UpdateDirection(30.0f, kHere);
    EXPECT_EQ(m_pEntry->m_bArrowUnknown, 1);
    // A second update in the same state checks that the unknown mark stays on and is not toggled.
    m_pEntry->UpdateDirection(30.0f, kHere);
    EXPECT_EQ(m_pEntry->m_bArrowUnknown, 1);
    m_pBar->SetMemberArea(kAnn, kHere);
    m_pEntry->UpdateDirection(30.0f, kHere);
    EXPECT_EQ(m_pEntry->m_bArrowUnknown, 0);
    // The member stands due north of the player, direction 0, and the heading of 30 is taken off:
    // 0 - 30 gives -30.
    EXPECT_NEAR(m_pEntry->m_fArrowAngle, 0.0f - 30.0f, 0.01f);
    EXPECT_EQ(m_pEntry->m_bFilled, 1) << "the creature the client came to know fills the entry";
}

// Without a creature there is no position to point at, so the direction counts as 0 and the
// heading alone remains: 0 - 45 gives -45. The entry also stays unfilled.
TEST_F(MemberEntryTest, AMemberTheClientDoesNotKnowPointsAlongTheHeading)
{
    m_pBar->SetMemberArea(kAnn, kHere);
    m_pEntry->UpdateDirection(45.0f, kHere);
    EXPECT_NEAR(m_pEntry->m_fArrowAngle, -45.0f, 0.01f);
    EXPECT_EQ(m_pEntry->m_bFilled, 0);
}

// The entry keeps its pin and hands out the same one until the master changes. The first pin is
// not touched after that, since the entry may have replaced it.
TEST_F(MemberEntryTest, TheMapPinIsMadeAgainForAnotherMaster)
{
    m_pBar->SetMemberMaster(kAnn, party_test::kPlayer, 2);
    CGuiMapPin* l_pPin = m_pEntry->GetMapPin();
    ASSERT_NE(l_pPin, nullptr);
    EXPECT_EQ(m_pEntry->GetMapPin(), l_pPin);
    EXPECT_EQ(l_pPin->m_oidMaster, party_test::kPlayer);
    m_pBar->SetMemberMaster(kAnn, 0x555, 2);
    CGuiMapPin* l_pOther = m_pEntry->GetMapPin();
    EXPECT_EQ(l_pOther->m_oidMaster, 0x555u);
    EXPECT_EQ(l_pOther->GetKind(), CGuiMapPin::kKindPin);
}

// m_bKnown says whether the client has the member's creature, and m_bAssociateMenu whether the
// commands for the player's own associate are expected.
struct RightClickCase {
    const char* m_pName;
    bool m_bKnown;
    uint32_t m_oidMaster;
    bool m_bOpens;
    bool m_bAssociateMenu;
};
void PrintTo(const RightClickCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class MemberRightClickTest : public MemberEntryTest, public ::testing::WithParamInterface<RightClickCase> {};

TEST_P(MemberRightClickTest, ARightClickOpensTheAssociatesCommandsOrTheCreaturesMenuWithItsPortrait)
{
    const RightClickCase& r_case = GetParam();
    if (r_case.m_bKnown) {
        AddCreature(kAnn);
    }
    // The last argument is the associate type. It comes back below as the value 1 at menu position
    // 7.
    m_pBar->SetMemberMaster(kAnn, r_case.m_oidMaster, 1);
    m_pBar->SetPortrait(kAnn, CResRef("po_ann"));
    m_pEntry->OnPictureRightClicked();
    // The cast gives null both when no panel is open and when the top panel is of another kind, so
    // either counts as no menu.
    auto* l_pMenu = dynamic_cast<CQDRadialPopup*>(m_pGui->GetTopPanel());
    ASSERT_EQ(l_pMenu != nullptr, r_case.m_bOpens);
    // For the unknown member no menu is the expected result, already checked above, and there is
    // nothing further to look at.
    if (l_pMenu == nullptr) {
        return;
    }
    // The menu shows the portrait's name with an M appended, "po_ann" becoming "po_annM", compared
    // without regard to case.
    EXPECT_STRCASEEQ(l_pMenu->m_cPortrait.GetResRefStr().CStr(), "po_annM");
    EXPECT_EQ(l_pMenu->m_oidTarget, kAnn);
    // Only the associate's menu has its orders' submenu at position 7, for its associate type.
    EXPECT_EQ(l_pMenu->m_aBuilders[7].IsSet(), r_case.m_bAssociateMenu);
    if (r_case.m_bAssociateMenu) {
        EXPECT_EQ(l_pMenu->m_anValues[7], 1);
    }
    // Follows the popup's lifetime. Escape destroys the popup, after which l_pMenu must not be
    // dereferenced, and this pointer reads null instead.
    SafePointer<CGuiObjectLife> l_alive(&l_pMenu->m_life);
    l_pMenu->OnKeyDown(CPanelRadialMenu::kKeyEscape, 1);
    EXPECT_EQ(l_alive.Get(), nullptr) << "the popup goes with its menu";
}

// The last case has the player as master and still opens nothing, because the creature is not
// known. The master decides only which menu opens.
INSTANTIATE_TEST_SUITE_P(
    RightClicks, MemberRightClickTest,
    ::testing::Values(RightClickCase{"ThePlayersAssociate", true, party_test::kPlayer, true, true},
                      RightClickCase{"AnotherMember", true, 0x555, true, false},
                      RightClickCase{"AMemberTheClientDoesNotKnow", false, party_test::kPlayer, false, false}),
    [](const auto& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace partymemberentry_test
