// The small GameObjUpdate messages and who receives them.
#include <gtest/gtest.h>

#include <memory>

#include "serverarea/qdsarea.h"
#include "gamerules/qdrules.h"
#include "tavbase/tavresman.h"
#include "testsupport/rulesfixture.h"
#include "visualeffectstable.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "senderfixture.h"
#include "servermessages/qdslastsent.h"

namespace qdv::test {
namespace {

// The rules data set, whose visual-effect table makes 50 a beam, 51 a projectile and everything
// else play on its target.
class ObjectEventTest : public SenderTest {
public:
    // Each step builds on the one before. The data files are written first, then the resource
    // manager is created, published through its global and pointed at OVERRIDE:, and the rules and
    // the area follow.
    ObjectEventTest()
    {
        EXPECT_TRUE(InstallRulesData(m_server.Install()));
        EXPECT_TRUE(WriteVisualEffectsTable(m_server.Install()));
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pResMan->AddResourceDirectory("OVERRIDE:");
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        m_pArea = std::make_unique<CQDSArea>(CResRef("evarea"), 0, QD_OBJECT_INVALID);
    }
    // Undoes the constructor in reverse. m_creatures is inherited, so left alone it would outlive
    // this class's members; it is cleared by hand while the area the creatures were added to still
    // exists.
    ~ObjectEventTest() override
    {
        m_creatures.clear();
        m_pArea.reset();
        // The global is reset before its object is freed, so it does not point at a destroyed
        // rules object. The resource manager below is handled the same way.
        g_pRules = nullptr;
        m_pRules.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
    }
    // Passing 0 as the player id gives a creature nobody controls. Any other id also puts that
    // player in the in-game login state.
    CQDSCreature* Placed(int32_t a_nPlayerId, float a_fX, float a_fY, float a_fZ = 0.0f)
    {
        CQDSCreature* l_pCreature = MakeCreature("A", "B");
        l_pCreature->AddToArea(m_pArea.get(), a_fX, a_fY, a_fZ, 0);
        if (a_nPlayerId != 0) {
            Control(a_nPlayerId, l_pCreature);
            Player(a_nPlayerId)->m_nLoginState = CQDSPlayer::LOGIN_IN_GAME;
        }
        return l_pCreature;
    }
    // Keeps send order and duplicates, so comparing with a one-element list also proves that a
    // single message went out.
    std::vector<int32_t> Receivers() const
    {
        std::vector<int32_t> l_players;
        for (const RecordingMessage::Sent& r_sent : m_message.sent) {
            l_players.push_back(r_sent.player);
        }
        return l_players;
    }

    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CQDRules> m_pRules;
    std::unique_ptr<CQDSArea> m_pArea;
};

TEST_F(ObjectEventTest, ControlledObjectBetweenAreasIsTheInvalidId)
{
    m_message.SendControlledObject(kAnn, QD_OBJECT_INVALID);
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 2, ExpectedWire().U32(kAnn).U32(QD_OBJECT_INVALID));
}

TEST_F(ObjectEventTest, VisualEffectCarriesItsOriginOnlyForBeamsProjectilesAnd999)
{
    CQDSCreature* l_pTarget = Placed(0, 5.0f, 6.0f, 1.0f);
    CQDSCreature* l_pOrigin = Placed(0, 8.0f, 9.0f, 2.0f);
    const float l_vPoint[3] = {1.0f, 2.0f, 3.0f};

    EXPECT_TRUE(m_message.SendVisualEffectEvent(kAnn, 7, l_pTarget->m_idSelf, l_pOrigin->m_idSelf, 1, 2, l_vPoint, 4.0f));
    // Effect 7 plays on its target, so the record ends after the target's position 5, 6, 1. The
    // origin, the bytes 1 and 2, the point and the 4.0 passed in are all left out.
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 3,
               ExpectedWire().Object(l_pTarget->m_idSelf).U16(7).F32(5.0f).F32(6.0f).F32(1.0f));

    // 50 and 51 get their kind from the table. 999 is neither beam nor projectile there, so its
    // number alone earns it the origin fields.
    for (uint16_t l_nVisual : {uint16_t{50}, uint16_t{51}, uint16_t{999}}) {
        EXPECT_TRUE(m_message.SendVisualEffectEvent(kAnn, l_nVisual, l_pTarget->m_idSelf, l_pOrigin->m_idSelf, 1, 2,
                                                    l_vPoint, 4.0f));
        ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 3,
                   ExpectedWire()
                       .Object(l_pTarget->m_idSelf)
                       .U16(l_nVisual)
                       .F32(5.0f).F32(6.0f).F32(1.0f)
                       .Object(l_pOrigin->m_idSelf)
                       .U8(1).U8(2)
                       .F32(8.0f).F32(9.0f).F32(2.0f));
    }

    // Aimed at nothing: the location stands in for the target and the float goes out.
    EXPECT_TRUE(m_message.SendVisualEffectEvent(kAnn, 50, QD_OBJECT_INVALID, l_pOrigin->m_idSelf, 1, 2, l_vPoint, 4.0f));
    // The first three floats are now l_vPoint and no longer a creature's position, and 4.0 follows
    // the origin's position 8, 9, 2. With a valid target, the same effect 50 ended before that
    // float.
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 3,
               ExpectedWire()
                   .U32(QD_OBJECT_INVALID)
                   .U16(50)
                   .F32(1.0f).F32(2.0f).F32(3.0f)
                   .Object(l_pOrigin->m_idSelf)
                   .U8(1).U8(2)
                   .F32(8.0f).F32(9.0f).F32(2.0f)
                   .F32(4.0f));

    // A beam or 999 without its origin is not sent at all; a plain effect does not need one.
    EXPECT_FALSE(m_message.SendVisualEffectEvent(kAnn, 50, l_pTarget->m_idSelf, 0x7777, 1, 2, l_vPoint, 4.0f));
    EXPECT_FALSE(m_message.SendVisualEffectEvent(kAnn, 999, l_pTarget->m_idSelf, 0x7777, 1, 2, l_vPoint, 4.0f));
    // A refused send must return false and also record nothing. This works because ExpectOnly
    // leaves the recorder empty after each check above.
    EXPECT_TRUE(m_message.sent.empty());
    EXPECT_TRUE(m_message.SendVisualEffectEvent(kAnn, 7, l_pTarget->m_idSelf, 0x7777, 1, 2, l_vPoint, 4.0f));
}

TEST_F(ObjectEventTest, ObjectEventReachesPlayersWithin45UnitsWhoAskedForIt)
{
    CQDSCreature* l_pSource = Placed(0, 100.0f, 100.0f);
    // The offsets are 27 and 36, and 27² + 36² = 2025 = 45², so Ann stands on the limit and the
    // limit counts as inside. Bob, at 45.5, is just beyond it.
    Placed(kAnn, 127.0f, 136.0f);  // 45 units exactly
    Placed(kBob, 100.0f, 145.5f);
    // Both players ask for events, so distance is the one thing that separates them here.
    Player(kAnn)->m_bReceivesObjectEvents = 1;
    Player(kBob)->m_bReceivesObjectEvents = 1;
    m_message.SendObjectEventNearby(l_pSource->m_idSelf, 0x1234);
    // Read before ExpectOnly, which empties the recorder.
    EXPECT_EQ(Receivers(), (std::vector<int32_t>{kAnn}));
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 5, ExpectedWire().Object(l_pSource->m_idSelf).U32(0x1234));

    // Ann has not moved, so the cleared flag alone stops the message.
    Player(kAnn)->m_bReceivesObjectEvents = 0;
    m_message.SendObjectEventNearby(l_pSource->m_idSelf, 0x1234);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(ObjectEventTest, LootFlagsGoOnlyToClientsThatKnowTheCreature)
{
    CQDSCreature* l_pDead = Placed(0, 10.0f, 10.0f);
    auto l_pItem = std::make_unique<CQDSItem>();
    l_pItem->m_bDropable = 0;
    l_pDead->m_pEquippedItems->EquipItem(1u << 4, l_pItem.get());
    // Both variables start at the opposite of the expected answer, which proves that GetLootFlags
    // writes both. The empty slot 5 yields 1, the undroppable item in slot 4 yields 0.
    int32_t l_bSlot5 = 0, l_bSlot4 = 1;
    CQDSMessage::GetLootFlags(l_pDead, l_bSlot5, l_bSlot4);
    EXPECT_EQ(l_bSlot5, 1);
    EXPECT_EQ(l_bSlot4, 0);

    auto* l_pRecord = new CQDSLastSentObject();
    l_pRecord->m_nObjectId = l_pDead->m_idSelf;
    // A last-sent record in a player's list is what marks the creature as known to that client.
    // Ann has none, so the message goes to Bob alone.
    Player(kBob)->m_lstLastUpdateObjects.AddTail(l_pRecord);
    EXPECT_TRUE(m_message.SendLootFlags(l_pDead->m_idSelf, l_bSlot5, l_bSlot4));
    ExpectOnly(kBob, QD_MAJOR_GAME_OBJ_UPDATE, 6, ExpectedWire().Object(l_pDead->m_idSelf).Bit(true).Bit(false));
    // The item dies with this scope but the creature lives until the fixture is torn down, so it
    // must let go of the item first.
    l_pDead->m_pEquippedItems->UnequipItem(l_pItem.get());
}

TEST_F(ObjectEventTest, UsableFlagGoesToPlayersInThePlaceablesArea)
{
    Placed(kAnn, 1.0f, 1.0f);
    // Bob's creature stands in no area.
    Control(kBob, MakeCreature("C", "D"));
    CQDSPlaceable l_chest;
    // Setting the area id is enough; the chest is not added to the area. The sender works from
    // this id, and once it is invalid the send returns false.
    l_chest.m_oidArea = m_pArea->m_idSelf;
    EXPECT_TRUE(m_message.SendPlaceableUsable(l_chest.m_idSelf, 1));
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 8, ExpectedWire().Object(l_chest.m_idSelf).Bit(true));
    l_chest.m_oidArea = QD_OBJECT_INVALID;
    EXPECT_FALSE(m_message.SendPlaceableUsable(l_chest.m_idSelf, 1));
}

TEST_F(ObjectEventTest, ItemAcquired)
{
    // No item with id 0x42 is created, so the message must go out without the item being found.
    EXPECT_TRUE(m_message.SendItemAcquired(kAnn, 0x42));
    ExpectOnly(kAnn, QD_MAJOR_GAME_OBJ_UPDATE, 7, ExpectedWire().Object(0x42));
}

}  // namespace
}  // namespace qdv::test
