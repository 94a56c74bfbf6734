// The combat records of a creature's object update on the client: a round of attacks becomes the
// attacker's queued swing carrying the chained records, its target's reply waits beside it, and a
// round about a creature the client does not know moves nobody.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/programkind.h"
#include "gamerules/qdgameobjectarray.h"
#include "serverapp/qdappmanager.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {
namespace {

// All three ids have the top bit set, as ids do in a server message. The stranger is given to no
// Add call, so the client's object array holds nothing under its id.
constexpr uint32_t kAttacker = 0x80000010u;
constexpr uint32_t kTarget = 0x80000011u;
constexpr uint32_t kStranger = 0x80000099u;

// One attack, with its fields in the order RoundMessage writes them. The two lengths end in
// different places: the reply length times the target's animation, the other the attacker's own
// swing.
struct RoundAttack {
    uint32_t m_oidTarget;
    uint16_t m_nReaction;
    uint16_t m_nReplyLength;
    uint16_t m_nLength;
    uint8_t m_nResult;
};

// A game object update (major 5, minor 1) with one creature's animation 9 and its attacks.
std::vector<uint8_t> RoundMessage(uint32_t a_oidCreature, const std::vector<RoundAttack>& a_attacks)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(64, -1);
    l_writer.WriteByte('U');
    l_writer.WriteByte(QD_OBJECT_TYPE_CREATURE);
    l_writer.WriteObjectId(a_oidCreature);
    l_writer.WriteDword(0x4);
    l_writer.WriteFloat(1.0f);
    l_writer.WriteWord(9);
    // The count has two bits, so a round can carry at most three attacks; a fourth would not fit
    // the field and the reader would lose its place.
    l_writer.WriteBits(a_attacks.size(), 2);
    for (const RoundAttack& r_attack : a_attacks) {
        l_writer.WriteObjectId(r_attack.m_oidTarget);
        l_writer.WriteWord(r_attack.m_nReaction);
        l_writer.WriteWord(r_attack.m_nReplyLength);
        l_writer.WriteWord(r_attack.m_nLength);
        // The result is written in four bits, which leaves room for 0 to 15.
        l_writer.WriteBits(r_attack.m_nResult, 4);
        l_writer.WriteWord(0);
        l_writer.WriteBits(0, 9);
        l_writer.WriteBool(0);
        l_writer.WriteBool(0);
        l_writer.WriteBits(1, 4);
    }
    l_writer.WriteByte(0);
    l_writer.WriteWord(0);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are there from the start, so the header can be written below even if the writer
    // hands out nothing.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The header goes over the first three bytes of the writer's output, so the update itself has
    // to begin at the fourth.
    l_message[0] = 'P';
    l_message[1] = 5;
    l_message[2] = 1;
    return l_message;
}

// Builds a client just large enough to handle an object update: base, manager with the app, object
// array and message handler. The app gets a plain pointer to the array, while the fixture keeps
// ownership.
class CombatRecordTest : public ::testing::Test {
protected:
    CombatRecordTest()
    {
        m_pBase = std::make_unique<CTavBase>();
        g_pTavBase = m_pBase.get();
        m_pBase->LoadAliases("qdv.ini");
        m_pBase->m_pDebug->OpenLogFiles("test", 100000000);
        ProgramKind = PROGRAM_KIND_CLIENT;
        m_pManager = std::make_unique<CQDAppManager>();
        g_pAppManager = m_pManager.get();
        m_pManager->TakeClientApp(std::make_unique<CQDClientApp>());
        m_pObjects = std::make_unique<CQDGameObjectArray>(1);
        GetQDClientApp()->GetInternal()->m_pGameObjects = m_pObjects.get();
        m_pMessage = std::make_unique<CQDCMessage>(GetQDClientApp());
    }
    ~CombatRecordTest() override
    {
        // Creatures go while the array they registered with still exists. The app's pointer to the
        // array is cleared while the manager, which owns the app, is alive, and the base goes
        // last.
        m_creatures.clear();
        m_pMessage.reset();
        GetQDClientApp()->GetInternal()->m_pGameObjects = nullptr;
        m_pObjects.reset();
        m_pManager.reset();
        g_pAppManager = nullptr;
        g_pTavBase = nullptr;
        m_pBase.reset();
    }
    // The returned pointer stays good when more creatures are added, since the vector moves its
    // owning pointers and not the creatures.
    CQDCCreature* Add(uint32_t a_oidCreature, float a_fX)
    {
        m_creatures.push_back(std::make_unique<CQDCCreature>(a_oidCreature));
        CQDCCreature* l_pCreature = m_creatures.back().get();
        EXPECT_EQ(l_pCreature->Register(m_pObjects.get()), CQDGameObjectArray::RESULT_OK);
        l_pCreature->m_vPosition = Vector{a_fX, 0.0f, 0.0f};
        return l_pCreature;
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        return m_pMessage->HandleConnectedServerMessage(a_message.data(), static_cast<uint32_t>(a_message.size()));
    }

    TempInstall m_install;
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    std::unique_ptr<CQDGameObjectArray> m_pObjects;
    std::unique_ptr<CQDCMessage> m_pMessage;
    std::vector<std::unique_ptr<CQDCCreature>> m_creatures;
};

TEST_F(CombatRecordTest, ARoundBecomesTheAttackersSwingWithItsChainAndTheTargetsReply)
{
    CQDCCreature* l_pAttacker = Add(kAttacker, 0.0f);
    CQDCCreature* l_pTarget = Add(kTarget, 5.0f);
    // Both attacks travel in one message. The first gives the queue entry its 900 and the reply
    // its 600; the second, with 800, hangs behind the first as its next record and takes no queue
    // place of its own.
    ASSERT_EQ(Handle(RoundMessage(kAttacker, {{kTarget, 12, 600, 900, 2}, {kTarget, 14, 500, 800, 1}})), 1);
    // Without a preferred distance the target stands far: a reach, parried on the right.
    ASSERT_EQ(l_pAttacker->GetQueueCount(), 1);
    const CQDCAnimQueueEntry& r_swing = l_pAttacker->GetQueueEntry(0);
    EXPECT_EQ(r_swing.m_nAnimation, 205);
    EXPECT_EQ(r_swing.m_nDuration, 900u);
    ASSERT_NE(r_swing.m_pData, nullptr);
    EXPECT_EQ(r_swing.m_pData->m_nKind, CQDCAnimCallbackData::kAttack);
    EXPECT_EQ(r_swing.m_pData->m_oidAttacker, kAttacker);
    EXPECT_EQ(r_swing.m_pData->m_nReactionAnimation, 207);
    ASSERT_NE(r_swing.m_pData->m_pNext, nullptr);
    EXPECT_EQ(r_swing.m_pData->m_pNext->m_nDuration, 800);
    EXPECT_EQ(r_swing.m_pData->m_pNext->m_nReactionAnimation, 14) << "the next swing chooses its reply itself";
    ASSERT_EQ(l_pTarget->GetQueueCount(), 1);
    EXPECT_EQ(l_pTarget->GetQueueEntry(0).m_nAnimation, 207);
    EXPECT_EQ(l_pTarget->GetQueueEntry(0).m_nDuration, 600u);
}

TEST_F(CombatRecordTest, ARoundOfACreatureTheClientDoesNotKnowMovesNobody)
{
    CQDCCreature* l_pTarget = Add(kTarget, 5.0f);
    // The answer is still 1: an unknown attacker does not make the message fail, it just leaves
    // the target's queue and played list empty.
    ASSERT_EQ(Handle(RoundMessage(kStranger, {{kTarget, 12, 600, 900, 2}})), 1);
    EXPECT_EQ(l_pTarget->GetQueueCount(), 0);
    EXPECT_TRUE(l_pTarget->m_aPlayedAnimations.empty());
}

}  // namespace
}  // namespace qdv::test
