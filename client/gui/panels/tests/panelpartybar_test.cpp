// The party bar over real GUI models: the member list and its lookup cache, the scroll bar's
// length, the chain's re-hanging, associates, rest and the leader mark.
#include "clientgui/panelpartybar.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "net/qdmessagemajors.h"
#include "partyfixture.h"

namespace panelpartybar_test {

using party_test::kPlayer;

// The ids run without gaps because the scroll cases count upwards from kAnn: five members are
// 0x201 to 0x205, which ends at kEve.
constexpr uint32_t kAnn = 0x201;
constexpr uint32_t kBob = 0x202;
constexpr uint32_t kCid = 0x203;
constexpr uint32_t kDee = 0x204;
constexpr uint32_t kEve = 0x205;

// The bar is built in SetUp only after the base fixture is up and the models are written, so that
// its constructor finds what it loads. The tests then drive the real bar and read its public
// fields directly, with no mock in between.
class PartyBarTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        WritePartyBarModels();
        m_pBar = std::make_unique<CPanelPartyBar>();
    }
    void TearDown() override { m_pBar.reset(); }
    void Add(std::initializer_list<uint32_t> a_ids)
    {
        for (uint32_t l_oid : a_ids) {
            m_pBar->AddPartyMember(l_oid, nullptr);
        }
    }
    // Rebuilds the list through GetMemberCount and GetMemberId, so one comparison covers the
    // number of members, their ids and their order.
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> l_ids;
        for (int32_t i = 0; i < m_pBar->GetMemberCount(); ++i) {
            l_ids.push_back(m_pBar->GetMemberId(i));
        }
        return l_ids;
    }
    void EnterArea(int32_t a_bNoRest)
    {
        auto* l_pArea = new CQDCArea();
        l_pArea->m_bNoRest = a_bNoRest;
        App().CreateModule()->SetCurrentArea(l_pArea);
    }

    std::unique_ptr<CPanelPartyBar> m_pBar;
};

// Refreshing the party is a mark and sweep: mark the whole list, add again whoever is still there,
// then remove what stayed marked. Ann is added again, so her mark drops from 1 to 0 and she keeps
// her place without a second entry; Bob keeps his mark and goes in the sweep.
TEST_F(PartyBarTest, AddingAnIdThatIsListedOnlyClearsItsDeletionMark)
{
    Add({kAnn, kBob});
    m_pBar->MarkAllForDeletion();
    m_pBar->AddPartyMember(kAnn, nullptr);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{kAnn, kBob}));
    EXPECT_EQ(m_pBar->FindMember(kAnn)->m_bDeleted, 0);
    EXPECT_EQ(m_pBar->FindMember(kBob)->m_bDeleted, 1);
    m_pBar->RemoveDeleted();
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{kAnn}));
}

TEST_F(PartyBarTest, RemovingEveryMarkedEntryEmptiesTheListAndHidesTheScrollBar)
{
    Add({kAnn, kBob, kCid});
    // Asserted first, so that the 0 expected after the sweep is a real change and not the starting
    // state.
    ASSERT_EQ(m_pBar->m_bScrollBarShown, 1);
    // A position other than 0 is needed here, or the reset checked below would pass without
    // anything having happened.
    m_pBar->m_scrollBar.SetPosition(40, 0);
    m_pBar->MarkAllForDeletion();
    m_pBar->RemoveDeleted();
    EXPECT_EQ(m_pBar->GetMemberCount(), 0);
    EXPECT_EQ(m_pBar->m_bScrollBarShown, 0);
    EXPECT_EQ(m_pBar->m_scrollBar.m_nPosition, 0);
    EXPECT_EQ(m_pBar->FindMember(kAnn), nullptr);
}

// FindMember remembers the entry it found last. If that pointer outlived the entry, the next
// lookup of the same id would return freed memory, so a removal has to drop the cache as well as
// the list entry.
TEST_F(PartyBarTest, EveryRemovalForgetsTheCachedEntry)
{
    Add({kAnn, kBob});
    // This lookup is what fills the cache with Bob; without it the null check after the removal
    // would prove nothing.
    ASSERT_NE(m_pBar->FindMember(kBob), nullptr);
    EXPECT_EQ(m_pBar->m_oidCached, kBob);
    m_pBar->RemoveMember(kBob);
    EXPECT_EQ(m_pBar->m_pCachedEntry, nullptr);
    EXPECT_EQ(m_pBar->IsMember(kBob), 0);
    EXPECT_EQ(m_pBar->GetMemberIndex(kBob), -1);
    EXPECT_EQ(m_pBar->GetMemberIndex(kAnn), 0);
    // One member is left, so index 0 is the only valid one; 1 and -1 lie just outside on either
    // side and give the invalid id instead of reading past the list.
    EXPECT_EQ(m_pBar->GetMemberId(1), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pBar->GetMemberId(-1), QD_OBJECT_INVALID);
}

// Updates can name someone who is not listed. The setters answer 0, and SetLeader must not store
// the id either, or the bar would hold a leader without an entry to carry the mark.
TEST_F(PartyBarTest, AnUnknownIdChangesNothing)
{
    Add({kAnn});
    EXPECT_EQ(m_pBar->SetHitPoints(kBob, 3, 10), 0);
    EXPECT_EQ(m_pBar->SetNames(kBob, CTavString("Bob"), CTavString()), 0);
    EXPECT_EQ(m_pBar->SetMemberState(kBob, 1, 2, 0, QD_OBJECT_INVALID, 0), 0);
    EXPECT_EQ(m_pBar->SetLeader(kBob, 1, 0), 0);
    EXPECT_EQ(m_pBar->m_oidLeader, QD_OBJECT_INVALID);
    m_pBar->RemoveMember(kBob);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{kAnn}));
}

struct ScrollLengthCase {
    // Also used as the test's name suffix, where GoogleTest accepts no spaces or punctuation.
    const char* m_pName;
    int32_t m_nMembers;
    float m_fLength;  // -1: from "scrollmin" to "scrollmax"
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in a
// failure instead of its raw bytes.
void PrintTo(const ScrollLengthCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PartyBarScrollTest : public PartyBarTest, public ::testing::WithParamInterface<ScrollLengthCase> {};

// A row is 66 high. While the rows fit, the length is rows * 66 - 26, so three rows give 172 and
// four give 238. A fifth row exceeds the four visible ones and the answer becomes -1. The range
// follows the members in either case: three give 3 * 66 + 1 = 199.
TEST_P(PartyBarScrollTest, TheScrollBarIsShortenedWhileAllRowsFit)
{
    // Fixed before the members are added, so the boundary does not depend on the size of the test
    // window.
    m_pBar->m_nVisibleRows = 4;
    for (int32_t i = 0; i < GetParam().m_nMembers; ++i) {
        m_pBar->AddPartyMember(kAnn + static_cast<uint32_t>(i), nullptr);
    }
    EXPECT_FLOAT_EQ(m_pBar->GetScrollBarLength(), GetParam().m_fLength);
    EXPECT_EQ(m_pBar->m_scrollBar.m_nRange, GetParam().m_nMembers * 66 + 1);
}

INSTANTIATE_TEST_SUITE_P(Lengths, PartyBarScrollTest,
                         ::testing::Values(ScrollLengthCase{"ThreeOfFourRows", 3, 3 * 66 - 26},
                                           ScrollLengthCase{"FourOfFourRows", 4, 4 * 66 - 26},
                                           ScrollLengthCase{"FiveOfFourRows", 5, -1.0f}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// The entries form a chain: the first hangs on the bar, a later one on the entry before it.
// Removing the head must hang its successor on the bar, or Bob would point at a destroyed parent;
// removing the tail leaves the others alone.
TEST_F(PartyBarTest, RemovingTheFirstEntryHangsTheSecondOnPartyMembers)
{
    Add({kAnn, kBob, kCid});
    // Both pointers are kept across Ann's removal, so the test also relies on entries staying at
    // their address when another one goes. After Cid is removed, l_pCid is not read again.
    CPartyMemberEntry* l_pBob = m_pBar->FindMember(kBob);
    CPartyMemberEntry* l_pCid = m_pBar->FindMember(kCid);
    ASSERT_EQ(l_pBob->m_pParent, m_pBar->FindMember(kAnn));
    m_pBar->RemoveMember(kAnn);
    EXPECT_EQ(l_pBob->m_pParent, m_pBar.get());
    EXPECT_EQ(l_pCid->m_pParent, l_pBob);
    m_pBar->RemoveMember(kCid);
    EXPECT_EQ(l_pBob->m_pParent, m_pBar.get());
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{kBob}));
}

TEST_F(PartyBarTest, ScrollingShowsTheWindowOfRowsFromThePosition)
{
    m_pBar->m_nVisibleRows = 1;
    Add({kAnn, kBob, kCid, kDee, kEve});
    // Position 142 lies 10 into the third row, and 142 / 66 rounds down to 2, so a row scrolled
    // partly out still counts as the first. With one visible row the window reaches two rows
    // further, to 4. The first row of the window becomes the one that hangs on the bar.
    m_pBar->OnScroll(2 * 66 + 10);
    EXPECT_EQ(m_pBar->m_memberChain.m_nFirst, 2);
    EXPECT_EQ(m_pBar->m_memberChain.m_nLast, 4);
    EXPECT_EQ(m_pBar->FindMember(kCid)->m_pParent, m_pBar.get());
    m_pBar->OnScroll(0);
    EXPECT_EQ(m_pBar->m_memberChain.m_nFirst, 0);
    EXPECT_EQ(m_pBar->m_memberChain.m_nLast, 2);
    EXPECT_EQ(m_pBar->FindMember(kAnn)->m_pParent, m_pBar.get());
}

// Ann and Cid are henchmen of the player, Dee is one of Eve's, and Bob has another type. Eve is
// listed without a creature and matches nothing. An invalid master id accepts any master, which
// raises the count from 2 to 3.
TEST_F(PartyBarTest, TheAssociateIterationWalksTheMatchesInListOrder)
{
    constexpr uint16_t kHenchman = 2;
    for (uint32_t l_oid : {kAnn, kBob, kCid, kDee}) {
        CQDCCreature* l_pCreature = AddCreature(l_oid);
        l_pCreature->m_nAssociateType = l_oid == kBob ? 3 : kHenchman;
        l_pCreature->m_oidMaster = l_oid == kDee ? kEve : kPlayer;
    }
    Add({kAnn, kBob, kCid, kDee, kEve});
    EXPECT_EQ(m_pBar->CountAssociates(kHenchman, kPlayer), 2);
    EXPECT_EQ(m_pBar->CountAssociates(kHenchman, QD_OBJECT_INVALID), 3);
    // GetFirstAssociate restarts a position that the bar keeps between calls; GetNextAssociate and
    // GetRemainingAssociates continue from it, so the order of these lines matters.
    EXPECT_EQ(m_pBar->GetFirstAssociate(kHenchman, kPlayer), kAnn);
    EXPECT_EQ(m_pBar->GetNextAssociate(kHenchman, kPlayer), kCid);
    EXPECT_EQ(m_pBar->GetRemainingAssociates(kHenchman, kPlayer), 0);
    EXPECT_EQ(m_pBar->GetNextAssociate(kHenchman, kPlayer), QD_OBJECT_INVALID);
    EXPECT_EQ(m_pBar->GetFirstAssociate(kHenchman, QD_OBJECT_INVALID), kAnn);
    EXPECT_EQ(m_pBar->GetNextAssociate(kHenchman, QD_OBJECT_INVALID), kCid);
    EXPECT_EQ(m_pBar->GetRemainingAssociates(kHenchman, QD_OBJECT_INVALID), 3 - 2);
    EXPECT_EQ(m_pBar->GetFirstAssociate(7, QD_OBJECT_INVALID), QD_OBJECT_INVALID);
}

struct RestCase {
    const char* m_pName;
    int32_t m_bNoRest;
    int32_t m_bCombat;
    std::vector<uint16_t> m_feedback;
    size_t m_nRequests;
};
void PrintTo(const RestCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class PartyBarRestTest : public PartyBarTest, public ::testing::WithParamInterface<RestCase> {};

// The area is checked before combat: with both against it, the player hears only 54 and not 17. A
// refusal sends nothing, while the allowed case sends one input message with minor 13.
TEST_P(PartyBarRestTest, RestAsksTheServerOnlyWhereAndWhenItIsAllowed)
{
    const RestCase& r_case = GetParam();
    EnterArea(r_case.m_bNoRest);
    m_pPlayer->m_bCombatMode = r_case.m_bCombat;
    // Encouraged beforehand so that the effect shows: a request that goes out clears the
    // highlight, a refused one leaves it at 1.
    m_pBar->SetButtonEncouraged(CPanelPartyBar::kButtonRest, 1);
    m_pBar->OnRestClicked();
    EXPECT_EQ(Feedback(), r_case.m_feedback);
    EXPECT_EQ(m_pMessage->Count(QD_MAJOR_INPUT, 13), r_case.m_nRequests);
    EXPECT_EQ(m_pBar->m_aButtons[CPanelPartyBar::kButtonRest].m_bEncouraged, r_case.m_nRequests == 1 ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Rest, PartyBarRestTest,
                         ::testing::Values(RestCase{"NoRestAreaInCombat", 1, 1, {54}, 0},
                                           RestCase{"NoRestArea", 1, 0, {54}, 0},
                                           RestCase{"InCombat", 0, 1, {17}, 0},
                                           RestCase{"Allowed", 0, 0, {}, 1}),
                         [](const auto& a_info) { return std::string(a_info.param.m_pName); });

// Nothing notifies the bar of combat; Update reads the state again, so the button changes only
// with the next frame. Pressing it while disabled gives its feedback message instead of a request.
TEST_F(PartyBarTest, TheRestButtonFollowsTheAreaAndTheCombatEachFrame)
{
    EnterArea(0);
    m_pBar->Update(0.0f);
    EXPECT_EQ(m_pBar->m_aButtons[CPanelPartyBar::kButtonRest].IsEnabled(), 1);
    m_pPlayer->m_bCombatMode = 1;
    m_pBar->Update(0.0f);
    EXPECT_EQ(m_pBar->m_aButtons[CPanelPartyBar::kButtonRest].IsEnabled(), 0);
    m_pBar->m_aButtons[CPanelPartyBar::kButtonRest].OnLeftButtonDown();
    EXPECT_EQ(Feedback(), (std::vector<uint16_t>{CPanelPartyBar::kFeedbackRestDisabled}));
}

TEST_F(PartyBarTest, EncouragingAButtonPastTheEightChangesNothing)
{
    // The valid indices are 0 to 7, so 8 is the first one outside and 255 the largest a byte can
    // hold.
    m_pBar->SetButtonEncouraged(8, 1);
    m_pBar->SetButtonEncouraged(255, 1);
    for (const CGuiFeedbackButton& r_button : m_pBar->m_aButtons) {
        EXPECT_EQ(r_button.m_bEncouraged, 0);
    }
}

// SetLeader returns 1 when the mark lands on a new carrier and 0 when it is already there or is
// being cleared. The mark hangs on the carrier's picture, so it has to come off before that
// member's entry is destroyed, both by RemoveMember and by the sweep.
TEST_F(PartyBarTest, TheLeaderMarkMovesClearsAndComesOffAMemberThatGoes)
{
    // The player is not in the member list; this makes the id known to the bar, so that kPlayer
    // leads to the top portrait.
    m_pBar->SetPlayerCreature(m_pPlayer);
    Add({kAnn, kBob});
    EXPECT_EQ(m_pBar->SetLeader(kAnn, 1, 0), 1);
    EXPECT_EQ(m_pBar->m_leaderMark.m_pParent, &m_pBar->FindMember(kAnn)->m_picture);
    EXPECT_EQ(m_pBar->SetLeader(kAnn, 1, 0), 0) << "the leader already carries the mark";
    EXPECT_EQ(m_pBar->SetLeader(kBob, 1, 0), 1);
    EXPECT_EQ(m_pBar->m_oidLeader, kBob);
    EXPECT_EQ(m_pBar->m_leaderMark.m_pParent, &m_pBar->FindMember(kBob)->m_picture);
    EXPECT_EQ(m_pBar->SetLeader(kBob, 0, 0), 0);
    EXPECT_EQ(m_pBar->m_oidLeader, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pBar->SetLeader(kPlayer, 1, 0), 1);
    EXPECT_EQ(m_pBar->m_leaderMark.m_pParent, &m_pBar->m_playerPortrait);

    EXPECT_EQ(m_pBar->SetLeader(kAnn, 1, 0), 1);
    m_pBar->RemoveMember(kAnn);
    EXPECT_EQ(m_pBar->m_oidLeader, QD_OBJECT_INVALID);
    EXPECT_EQ(m_pBar->m_leaderMark.m_pParent, nullptr);
    // The mark's model no longer follows a model that is gone.
    m_pBar->m_leaderMark.m_pModel->Update(0.0f);
    EXPECT_EQ(m_pBar->SetLeader(kBob, 1, 1), 1);
    m_pBar->MarkAllForDeletion();
    m_pBar->RemoveDeleted();
    EXPECT_EQ(m_pBar->m_oidLeader, QD_OBJECT_INVALID);
    m_pBar->m_leaderMark.m_pModel->Update(0.0f);
}

// 5 of 20 hit points are 25 percent. Ann is listed as a control: her bar must stay at 100, which
// shows that the values were not sent to a list entry.
TEST_F(PartyBarTest, ThePlayersOwnHitPointsGoToTheTopPortrait)
{
    m_pBar->SetPlayerCreature(m_pPlayer);
    Add({kAnn});
    EXPECT_EQ(m_pBar->SetHitPoints(kPlayer, 5, 20), 1);
    EXPECT_FLOAT_EQ(m_pBar->m_playerPortrait.m_healthBar.m_fPercentage, 25.0f);
    EXPECT_EQ(m_pBar->m_playerPortrait.m_nCurrentHitPoints, 5);
    EXPECT_FLOAT_EQ(m_pBar->FindMember(kAnn)->m_picture.m_healthBar.m_fPercentage, 100.0f);
}

}  // namespace panelpartybar_test
