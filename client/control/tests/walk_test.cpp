// Walking to a clicked point: the throttle, refused points, drag-walking, capture, the sequence
// byte; and the object clicks that end in an order instead of a walk.
#include <gtest/gtest.h>

#include <vector>

#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "controlfixture.h"
#include "servermessages/qdsinputfields.h"
#include "servermessages/qdsmessage.h"

namespace qdv::test {
namespace {

// Walks asks for this number paired with 1. The click tests below use the same 6 paired with 2, 8
// and 11.
constexpr uint8_t kWalkInput = 6;
constexpr uint32_t kNoTarget = 0x7f000000u;

struct WalkOrder {
    uint32_t area;
    float x;
    float y;
    float z;
    uint8_t sequence;
    int run;
    int clientMove;
    uint8_t clickMode;
    uint32_t target;
};

// Each read moves the reader forward, so the reads must stay in the order of the message: area id,
// three floats, sequence byte, run and client movement flags, click mode byte, target id. Swapping
// two of them would shift every field that follows.
WalkOrder ReadWalk(const RecordedMessage& a_message)
{
    RecordedMessageReader l_reader(a_message);
    WalkOrder l_order{};
    l_order.area = l_reader.ReadObjectId();
    l_order.x = l_reader.ReadFloat();
    l_order.y = l_reader.ReadFloat();
    l_order.z = l_reader.ReadFloat();
    l_order.sequence = l_reader.ReadByte();
    l_order.run = l_reader.ReadBool();
    l_order.clientMove = l_reader.ReadBool();
    l_order.clickMode = l_reader.ReadByte();
    l_order.target = l_reader.ReadObjectId();
    return l_order;
}

class WalkTest : public ControlTest {
protected:
    void TearDown() override
    {
        // Tests that never call EnterEmptyArea arrive here with a null module, for which delete
        // does nothing. The pointer is cleared before the base teardown runs, so that it cannot
        // reach a deleted module.
        delete In().m_pModule;
        In().m_pModule = nullptr;
        ControlTest::TearDown();
    }
    std::vector<RecordedMessage> Walks() const { return m_pMessage->Sent(kWalkInput, 1); }
    // A module whose area has no walkable ground: no point of it can be reached.
    void EnterEmptyArea()
    {
        In().m_pModule = new CQDCModule();
        m_pArea = new CQDCArea();
        In().m_pModule->SetCurrentArea(m_pArea);
    }
    CQDCArea* m_pArea = nullptr;
};

// The orders fall at 0, 500, 500 and 1501 ms. The second repeats the first point after half a
// second and is swallowed; the third is 0.2 away in x and goes out at once; the fourth repeats
// that point 1001 ms later. A swallowed order still returns 1, so only the message count tells it
// from a sent one.
TEST_F(WalkTest, TheSamePointWithinASecondIsOrderedOnceAFifthOfAUnitAwayAtOnce)
{
    EXPECT_EQ(In().WalkToPoint(1.0f, 2.0f, 0.0f, 0, kNoTarget, 0), 1);
    Advance(500);
    EXPECT_EQ(In().WalkToPoint(1.0f, 2.0f, 0.0f, 0, kNoTarget, 0), 1) << "skipped, but accepted";
    EXPECT_EQ(Walks().size(), 1u);
    EXPECT_EQ(In().WalkToPoint(1.2f, 2.0f, 0.0f, 0, kNoTarget, 0), 1);
    ASSERT_EQ(Walks().size(), 2u);
    const WalkOrder l_order = ReadWalk(Walks()[1]);
    EXPECT_FLOAT_EQ(l_order.x, 1.2f);
    EXPECT_EQ(l_order.target, kNoTarget);
    Advance(1001);
    In().WalkToPoint(1.2f, 2.0f, 0.0f, 0, kNoTarget, 0);
    EXPECT_EQ(Walks().size(), 3u) << "a second later the same point goes again";
}

TEST_F(WalkTest, AnUnreachablePointSendsNothingAndKeepsTheLastTarget)
{
    // This walk is ordered while there is no module yet, which leaves x = 1 as the last target.
    // The refused walk to x = 30 must not overwrite it.
    In().WalkToPoint(1.0f, 2.0f, 0.0f, 0, kNoTarget, 0);
    EnterEmptyArea();
    EXPECT_EQ(In().WalkToPoint(30.0f, 40.0f, 0.0f, 0, kNoTarget, 0), 0);
    EXPECT_EQ(Walks().size(), 1u);
    EXPECT_FLOAT_EQ(In().m_vLastWalkTarget.x, 1.0f);
}

TEST_F(WalkTest, DragWalkingSkipsTheReachabilityTest)
{
    EnterEmptyArea();
    // The same point (30, 40) in the same empty area is refused in the test above; the click mode
    // lets it through here, and the mode also travels in the message.
    In().m_nClickMode = CQDClientAppInternal::kClickRepeat;
    EXPECT_EQ(In().WalkToPoint(30.0f, 40.0f, 0.0f, 0, kNoTarget, 1), 1);
    ASSERT_EQ(Walks().size(), 1u);
    EXPECT_EQ(ReadWalk(Walks()[0]).clickMode, CQDClientAppInternal::kClickRepeat);
}

TEST_F(WalkTest, CaptureForcesServerMovementAndTheSequenceWrapsTo0)
{
    In().m_bCapturingInput = 1;
    // The counter is raised before it is sent and is one byte wide, so 255 + 1 goes out as 0. The
    // creature's path sequence takes the same number.
    m_pCreature->m_nMovementCounter = 255;
    In().WalkToPoint(5.0f, 6.0f, 0.0f, 1, kNoTarget, 0);
    ASSERT_EQ(Walks().size(), 1u);
    const WalkOrder l_order = ReadWalk(Walks()[0]);
    EXPECT_EQ(l_order.clientMove, 0);
    EXPECT_EQ(l_order.sequence, 0);
    EXPECT_EQ(l_order.run, 1);
    EXPECT_EQ(l_order.area, kArea);
    EXPECT_EQ(m_pCreature->m_nPathSequence, 0);
}

TEST_F(WalkTest, NoCreatureNoWalk)
{
    // No object is registered under this id, so the lookup of the player's creature finds nothing
    // and the walk returns 0.
    App().SetPlayerCreatureId(kNoTarget);
    EXPECT_EQ(In().WalkToPoint(5.0f, 6.0f, 0.0f, 0, kNoTarget, 0), 0);
    EXPECT_TRUE(Walks().empty());
}

class ClickTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        m_pOther = new CQDCCreature(kOther);
        ASSERT_EQ(App().AddClientObject(m_pOther), 0);
    }
    void TearDown() override
    {
        // The fixture owns the second creature and deletes it while the application it was added
        // to still stands.
        delete m_pOther;
        ControlTest::TearDown();
    }
    // The top bit marks the client's form of an id; without it the id is 0x31, which is what the
    // server side reads in the dead body test.
    static constexpr uint32_t kOther = 0x80000031u;
    CQDCCreature* m_pOther = nullptr;
};

TEST_F(ClickTest, AHostileIsAttackedAFriendTalkedToAndTheOwnCreatureIsNoOrder)
{
    // Reaction byte 2 makes the creature a hostile and 1 a friend; the same object serves for
    // both, so the byte alone changes the order from 6/2 to 6/8.
    m_pOther->m_nReactionByte = 2;
    EXPECT_EQ(In().ClickCreature(m_pOther), 1);
    EXPECT_EQ(m_pMessage->Count(6, 2), 1u);
    m_pOther->m_nReactionByte = 1;
    EXPECT_EQ(In().ClickCreature(m_pOther), 1);
    EXPECT_EQ(m_pMessage->Count(6, 8), 1u);
    EXPECT_EQ(In().ClickCreature(m_pCreature), 0);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 2u);
    // While drag-walking no click acts.
    In().m_nClickMode = CQDClientAppInternal::kClickRepeat;
    EXPECT_EQ(In().ClickCreature(m_pOther), 0);
    EXPECT_EQ(m_pMessage->m_aSent.size(), 2u);
}

TEST_F(ClickTest, ADeadBodyIsSearchedWithTheFormTheServerReads)
{
    m_pOther->m_nMovementWord = 0;
    m_pOther->m_bDeadBody = 1;
    // The body keeps a hostile's reaction byte, so the test also shows that being dead is looked
    // at before hostility: 6/11 is sent and the attack 6/2 is not.
    m_pOther->m_nReactionByte = 2;
    EXPECT_EQ(In().ClickCreature(m_pOther), 1);
    ASSERT_EQ(m_pMessage->Count(6, 11), 1u);
    EXPECT_EQ(m_pMessage->Count(6, 2), 0u);
    const RecordedMessage l_message = m_pMessage->Sent(6, 11)[0];
    CQDSMessage l_server;
    // The server's reader starts after the first three bytes of the recorded message, and the
    // length shrinks by the same three. The overflow check at the end then shows that the client
    // wrote at least as much as the server reads.
    l_server.SetReadMessage(l_message.m_aBytes.data() + 3, static_cast<uint32_t>(l_message.m_aBytes.size() - 3), 1);
    CQDSInputUsePlaceable l_fields;
    l_fields.Read(l_server);
    // The server takes the client's form of an id back to its own.
    EXPECT_EQ(l_fields.m_oidPlaceable, kOther & 0x7fffffffu);
    EXPECT_FALSE(l_fields.m_bOpenContainer);
    EXPECT_FALSE(l_fields.m_bSendUsedEvent);
    EXPECT_FALSE(l_server.IsReadOverflow());
}

}  // namespace
}  // namespace qdv::test
