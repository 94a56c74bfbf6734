// The action queue's order of player and server actions, removal and the cancel request, and the
// effect icons of the player's creature.
#include "clientgui/panelactionqueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientgui/panelplayerstate.h"
#include "net/qdmessagemajors.h"
#include "partyfixture.h"

namespace panelactionqueue_test {

// Feeds the queue through Server and Player and reads the result back with Shown, so each test can
// state the expected order as a list of ids.
class ActionQueueTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, and the model files are written before the panel is made,
        // so that they can be found when it loads them.
        PartyTest::SetUp();
        WriteQuad("PNL_ACTIONQUEUE", 40, 40, {30, 30, 30}, {}, {{"Current", 0, 0, 0}, {"Queue", 0, -40, 0}});
        WriteQuad("CTL_ACTIONQUEUE", 36, 36, {90, 90, 90}, {"up", "down"},
                  {{"root", 0, 0, 0}, {"icon", 0, 0, 0}, {"NextLink", 0, -36, 0}});
        WriteQuad("gui_walkto", 10, 10, {200, 200, 200}, {"default"}, {{"root", 0, 0, 0}});
        m_pQueue = std::make_unique<CPanelActionQueue>();
    }
    void TearDown() override { m_pQueue.reset(); }
    // The shown action ids, the current one first; 0 stands for an idle panel.
    std::vector<uint16_t> Shown() const
    {
        // The cast zero keeps both branches 16 bits wide; a plain 0 would make the expression an
        // int, which the braces reject as narrowing.
        std::vector<uint16_t> l_ids{m_pQueue->m_pCurrent != nullptr ? m_pQueue->m_pCurrent->m_nActionId
                                                                    : uint16_t{0}};
        for (int32_t i = 0; i < m_pQueue->m_queue.GetCount(); ++i) {
            l_ids.push_back(m_pQueue->GetQueued(i)->m_nActionId);
        }
        return l_ids;
    }
    // The tag is 100 plus the id, so action 9 has tag 109. RemoveAction needs both numbers to
    // match.
    void Server(uint16_t a_nId, uint32_t a_oidTarget = QD_OBJECT_INVALID)
    {
        m_pQueue->AddAction(a_nId, 100 + a_nId, a_oidTarget, 0.0f, 0.0f, 0.0f, CResRef());
    }
    void Player(uint16_t a_nId) { m_pQueue->AddPlayerAction(a_nId, 100 + a_nId, QD_OBJECT_INVALID); }

    std::unique_ptr<CPanelActionQueue> m_pQueue;
};

// m_nPlayerQueued counts the shown action too: one shown and two queued make 3. The queued buttons
// form a chain, each being the child of the one before it, and the shown button hangs from the
// panel itself.
TEST_F(ActionQueueTest, PlayerActionsOnAnIdlePanelShowTheFirstAndQueueTheRestInOrder)
{
    Player(1);
    Player(2);
    Player(3);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{1, 2, 3}));
    EXPECT_EQ(m_pQueue->m_nPlayerQueued, 3);
    EXPECT_EQ(m_pQueue->m_pCurrent->m_pParent, m_pQueue.get());
    EXPECT_EQ(m_pQueue->GetQueued(1)->m_pParent, m_pQueue->GetQueued(0));
}

// Server actions go to the end, player actions in front of the first server one. With 1 shown and
// 9 queued, player action 2 lands between them, and the server's 8 still goes last.
TEST_F(ActionQueueTest, TheServersActionsComeAfterThePlayersOwn)
{
    Player(1);
    Server(9);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{1, 9}));
    Player(2);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{1, 2, 9}));
    Server(8);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{1, 2, 9, 8}));
}

// The displaced server action is not lost: it moves to the head of the queue.
TEST_F(ActionQueueTest, APlayerActionTakesThePlaceOfAServersCurrentAction)
{
    Server(9);
    Player(1);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{1, 9}));
}

// The promoted button must be attached to the panel again, since it was part of the queue's chain.
// The count goes from 2 to 1 here and does not change when the server's action 9 is removed.
TEST_F(ActionQueueTest, RemovingTheCurrentActionPromotesTheFirstQueued)
{
    Player(1);
    Player(2);
    Server(9);
    m_pQueue->RemoveAction(1, 101);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{2, 9}));
    EXPECT_EQ(m_pQueue->m_nPlayerQueued, 1);
    EXPECT_EQ(m_pQueue->m_pCurrent->m_pParent, m_pQueue.get());
    m_pQueue->RemoveAction(9, 109);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{2}));
    m_pQueue->RemoveAction(2, 999);  // the tag tells it from the shown one
    // An id that is not in the queue changes nothing, like the wrong tag above.
    m_pQueue->RemoveAction(7, 107);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{2}));
    // With the last action gone the panel is idle, which Shown reports as a single 0.
    m_pQueue->RemoveAction(2, 102);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{0}));
    EXPECT_EQ(m_pQueue->m_nPlayerQueued, 0);
}

TEST_F(ActionQueueTest, ClearDestroysEveryActionAndTheCount)
{
    Player(1);
    Server(9);
    Player(2);
    m_pQueue->Clear();
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{0}));
    EXPECT_EQ(m_pQueue->m_nPlayerQueued, 0);
    // An action added after Clear becomes the current one, as on a new panel.
    Server(4);
    EXPECT_EQ(Shown(), (std::vector<uint16_t>{4}));
}

// The click only sends a request. The button stays until RemoveAction is called, so the queue
// keeps showing the action meanwhile.
TEST_F(ActionQueueTest, AClickAsksTheServerToCancelAndTheButtonStays)
{
    Server(9);
    CGuiActionButton* l_pButton = m_pQueue->m_pCurrent;
    {
        // The click handler learns which button was pressed from this scope, so the scope must be
        // open around the call.
        CGuiEventSourceScope l_source(l_pButton);
        l_pButton->m_click();
    }
    const std::vector<qdv::test::RecordedMessage> l_sent = m_pMessage->Sent(QD_MAJOR_INPUT, 20);
    ASSERT_EQ(l_sent.size(), 1u);
    qdv::test::RecordedMessageReader l_reader(l_sent[0]);
    // The request holds the action's id and then its tag, 16 bits each.
    EXPECT_EQ(l_reader.ReadWord(16), 9);
    EXPECT_EQ(l_reader.ReadWord(16), 109);
    EXPECT_EQ(m_pQueue->m_pCurrent, l_pButton);
}

// The player's 5 displaces both server actions, so queued entry 0 is action 9 and entry 1 is
// action 17.
TEST_F(ActionQueueTest, OnlyServerActionsWithATargetAreMarkedAtOnce)
{
    Server(9, 0x444);
    Server(17, 0x444);
    Player(5);
    // The Player helper passes no target, so one is set afterwards; this bypasses AddPlayerAction,
    // and only RefreshTargetMarkers can pick it up.
    m_pQueue->m_pCurrent->m_oidTarget = 0x444;
    EXPECT_EQ(m_pQueue->m_pCurrent->HasTargetMarker(), 0) << "a player's action waits for the refresh";
    EXPECT_EQ(m_pQueue->GetQueued(0)->HasTargetMarker(), 1);
    EXPECT_EQ(m_pQueue->GetQueued(1)->HasTargetMarker(), 0) << "action 17 never marks its target";
    m_pQueue->RefreshTargetMarkers();
    EXPECT_EQ(m_pQueue->m_pCurrent->HasTargetMarker(), 1);
    EXPECT_STREQ(m_pQueue->m_pCurrent->m_targetMarker.GetModelName().CStr(), "gui_walkto");
    // Written straight to the field, mode 0 takes effect at the next refresh, which removes the
    // markers.
    m_options.m_nTargetingFeedbackMode = 0;
    m_pQueue->RefreshTargetMarkers();
    EXPECT_EQ(m_pQueue->GetQueued(0)->HasTargetMarker(), 0);
}

TEST_F(ActionQueueTest, ChangingTheTargetingOptionRefreshesTheMarkersAtOnce)
{
    // The panel moves to the HUD, which owns it from here; m_pQueue is null afterwards, so the
    // test goes on through r_queue. The option's setter reaches the queue there without an
    // explicit refresh.
    MakeHud().m_pActionQueue.reset(m_pQueue.release());
    CPanelActionQueue& r_queue = *m_pHud->m_pActionQueue;
    r_queue.AddAction(9, 109, 0x444, 1.0f, 2.0f, 0.0f, CResRef());
    ASSERT_EQ(r_queue.m_pCurrent->HasTargetMarker(), 1);
    m_options.SetTargetingFeedbackMode(0);
    EXPECT_EQ(r_queue.m_pCurrent->HasTargetMarker(), 0);
    m_options.SetTargetingFeedbackMode(2);
    EXPECT_EQ(r_queue.m_pCurrent->HasTargetMarker(), 1);
    r_queue.RemoveAction(9, 109);
    EXPECT_EQ(r_queue.m_pCurrent, nullptr);
}

// MakeHud is left to each test and not called in SetUp, so that one test can run without the
// in-game GUI.
class EffectIconsTest : public party_test::PartyTest {
protected:
    void SetUp() override
    {
        PartyTest::SetUp();
        WriteQuad("PNL_IG_PLR_STATE", 10, 10, {0, 0, 0}, {}, {{"Queue", 0, 0, 0}});
        WriteQuad("CTL_IG_PLREFFECT", 20, 20, {0, 90, 0}, {"up", "flashing"},
                  {{"root", 0, 0, 0}, {"NextLink", 0, -20, 0}});
        m_pEffects = std::make_unique<CPanelPlayerEffects>();
    }
    void TearDown() override { m_pEffects.reset(); }
    std::vector<uint32_t> Ids() const
    {
        std::vector<uint32_t> l_ids;
        // Index 0 is the newest icon, so the list reads from newest to oldest.
        for (int32_t i = 0; i < m_pEffects->GetIconCount(); ++i) {
            l_ids.push_back(m_pEffects->GetIconId(i));
        }
        return l_ids;
    }

    std::unique_ptr<CPanelPlayerEffects> m_pEffects;
};

// 129 is the highest id accepted. 0xFFFFFFFF also checks that the comparison is unsigned: as a
// signed number it would be -1 and pass an upper limit.
TEST_F(EffectIconsTest, IconsComeNewestFirstAndAnIdPast129IsIgnored)
{
    MakeHud();
    m_pEffects->AddIcon(3);
    m_pEffects->AddIcon(129);
    m_pEffects->AddIcon(130);
    m_pEffects->AddIcon(0xFFFFFFFFu);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{129, 3}));
}

// With two icons of the same id the one at index 0 goes. The older button itself survives, and
// having been linked behind the newer one it must be attached to the panel again. An id that is
// not shown is ignored.
TEST_F(EffectIconsTest, RemovingAnIdTakesTheNewerOfTwo)
{
    MakeHud();
    m_pEffects->AddIcon(5);
    CGuiEffectIcon* l_pOlder = m_pEffects->GetIcon(0);
    m_pEffects->AddIcon(5);
    ASSERT_EQ(Ids(), (std::vector<uint32_t>{5, 5}));
    m_pEffects->RemoveIcon(5);
    ASSERT_EQ(m_pEffects->GetIconCount(), 1);
    EXPECT_EQ(m_pEffects->GetIcon(0), l_pOlder);
    EXPECT_EQ(l_pOlder->m_pParent, m_pEffects.get());
    m_pEffects->RemoveIcon(6);
    EXPECT_EQ(Ids(), (std::vector<uint32_t>{5}));
}

TEST_F(EffectIconsTest, FlashingAndRemovingAllWorkOnTheIcons)
{
    MakeHud();
    m_pEffects->AddIcon(7);
    m_pEffects->AddIcon(8);
    m_pEffects->FlashIcon(7);
    // Icon 7 is at index 1 because 8 was added after it; only the icon with the given id flashes.
    EXPECT_TRUE(m_pEffects->GetIcon(1)->IsShowing("flashing"));
    EXPECT_FALSE(m_pEffects->GetIcon(0)->IsShowing("flashing"));
    m_pEffects->RemoveAll();
    EXPECT_EQ(m_pEffects->GetIconCount(), 0);
}

// Without MakeHud the icon is dropped, not kept for later, and the call must get by with no HUD to
// look at.
TEST_F(EffectIconsTest, NoIconShowsWithoutTheInGameGui)
{
    m_pEffects->AddIcon(5);
    EXPECT_EQ(m_pEffects->GetIconCount(), 0);
}

}  // namespace panelactionqueue_test
