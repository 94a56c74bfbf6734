#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "creaturefixture.h"
#include "serverobject/qdseventrecords.h"

namespace qdv::test {
namespace {

class CreatureFeedbackTest : public CreatureTest {
protected:
    CQDSCreature* Placed(float a_fX, int32_t a_nFaction = 1)
    {
        CQDSCreature* l_pCreature = NewCreature();
        l_pCreature->m_oidArea = 0x900;
        l_pCreature->m_vPosition[0] = a_fX;
        l_pCreature->m_pStats->m_nFactionId = a_nFaction;
        return l_pCreature;
    }
};

TEST_F(CreatureFeedbackTest, MasterHearsItsAssociateWithinThirtyUnitsOnly)
{
    for (const float l_fDistance : {30.0f, 31.0f}) {
        SCOPED_TRACE(l_fDistance);
        m_messages.Clear();
        CQDSCreature* l_pMaster = Placed(0.0f);
        CQDSCreature* l_pAssociate = Placed(l_fDistance);
        l_pAssociate->m_oidMaster = l_pMaster->m_idSelf;
        AddPlayer(l_fDistance == 30.0f ? 1 : 3, l_pMaster);
        AddPlayer(l_fDistance == 30.0f ? 2 : 4, l_pAssociate);

        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetInteger(9, 123);
        l_pAssociate->SendFeedbackToSelfAndMaster(l_pRecord);

        const std::vector<SentFeedback> l_sent = m_messages.Feedback();
        if (l_fDistance == 30.0f) {
            ASSERT_EQ(l_sent.size(), 2u);
            EXPECT_EQ(l_sent[0].m_nPlayerId, 1);
            EXPECT_EQ(l_sent[1].m_nPlayerId, 2);
        } else {
            ASSERT_EQ(l_sent.size(), 1u);
            EXPECT_EQ(l_sent[0].m_nPlayerId, 4);
        }
        EXPECT_EQ(l_sent.back().m_nKind, 9);
    }
}

TEST_F(CreatureFeedbackTest, PlainFeedbackGoesToTheOwnPlayerOnly)
{
    CQDSCreature* l_pLonely = Placed(0.0f);
    l_pLonely->SendFeedbackMessage(10, new CQDFeedbackMessage, nullptr);
    l_pLonely->SendFeedbackMessage(11, nullptr, nullptr);
    EXPECT_TRUE(m_messages.Feedback().empty());

    CQDSCreature* l_pPlayer = Placed(0.0f);
    AddPlayer(7, l_pPlayer);
    l_pPlayer->SendFeedbackMessage(12, nullptr, nullptr);
    ASSERT_EQ(m_messages.Feedback().size(), 1u);
    EXPECT_EQ(m_messages.Feedback()[0].m_nPlayerId, 7);
    EXPECT_EQ(m_messages.Feedback()[0].m_nKind, 11);
    EXPECT_EQ(m_messages.Feedback()[0].m_nNumber, 12);

    // The portal state reports only a change.
    l_pPlayer->SetPortalState(0);
    l_pPlayer->SetPortalState(2);
    l_pPlayer->SetPortalState(2);
    l_pPlayer->SetPortalState(0);
    EXPECT_EQ(m_messages.FeedbackIds(7), (std::vector<int32_t>{12, 74, 75}));
}

TEST_F(CreatureFeedbackTest, WitnessesAreTheFactionAndGameMastersNearby)
{
    CQDSCreature* l_pAttacker = Placed(0.0f, 1);
    CQDSCreature* l_pVictim = Placed(40.0f, 2);
    AddPlayer(1, Placed(20.0f, 1));   // attacker's faction, near both
    AddPlayer(2, Placed(65.0f, 2));   // victim's faction, near the victim only
    AddPlayer(3, Placed(10.0f, 3));   // another faction
    AddPlayer(4, Placed(100.0f, 1));  // too far from both
    CQDSCreature* l_pGameMaster = Placed(5.0f, 9);
    l_pGameMaster->m_pStats->m_bIsDM = 1;
    AddPlayer(5, l_pGameMaster);

    // A feedback record names the attacker and the victim; the rolls shown are those of the
    // attack record, even when the attacker's round has moved on (its current attack is empty).
    CQDFeedbackMessage l_record;
    l_record.SetObjectID(0, l_pAttacker->m_idSelf);
    l_record.SetObjectID(1, l_pVictim->m_idSelf);
    CQDSAttackRecord l_attack;
    l_attack.m_nToHitRoll = 17;
    l_attack.m_nToHitModifier = 5;
    l_attack.m_nAttackResult = 1;
    l_attack.m_nAttackType = 3;
    l_pAttacker->SendAttackFeedback(&l_record, l_attack, l_pVictim);
    l_attack.m_nAttackType = 0;
    l_pAttacker->SendAttackFeedback(&l_record, l_attack, l_pVictim);
    l_attack.m_nAttackType = 3;
    l_attack.m_bCoupDeGrace = 1;
    l_pAttacker->SendAttackFeedback(&l_record, l_attack, l_pVictim);
    ASSERT_EQ(m_messages.Feedback().size(), 9u);
    std::vector<int32_t> l_players;
    for (const SentFeedback& l_sent : m_messages.Feedback()) {
        EXPECT_EQ(l_sent.m_oidFirst, l_pAttacker->m_idSelf);
        EXPECT_EQ(l_sent.m_oidSecond, l_pVictim->m_idSelf);
        EXPECT_EQ(l_sent.m_nToHitRoll, 17);
        EXPECT_EQ(l_sent.m_nToHitMod, 5);
        EXPECT_EQ(l_sent.m_nAttackResult, 1);
        l_players.push_back(l_sent.m_nPlayerId * 10 + l_sent.m_nKind);
    }
    std::sort(l_players.begin(), l_players.end());
    // Special kind 5 for attack type 0 and for the coup de grace, ordinary kind 6 otherwise.
    EXPECT_EQ(l_players, (std::vector<int32_t>{15, 15, 16, 25, 25, 26, 55, 55, 56}));

    // An untargeted record names the creature itself.
    m_messages.Clear();
    CQDFeedbackMessage l_targeted;
    l_pAttacker->SendTargetedFeedback(&l_targeted, nullptr);
    ASSERT_FALSE(m_messages.Feedback().empty());
    EXPECT_EQ(m_messages.Feedback()[0].m_nKind, 1);
    EXPECT_EQ(m_messages.Feedback()[0].m_oidFirst, l_pAttacker->m_idSelf);
    EXPECT_EQ(l_targeted.m_lstObjects[0], l_pAttacker->m_idSelf);
    EXPECT_EQ(l_targeted.m_lstIntegers[0], 512);
}

// The death effect's notice reaches the witnesses as a death, killer and dead named (kind 4), or
// the dead alone when it killed itself (kind 1); never as a damage report.
TEST_F(CreatureFeedbackTest, DeathNoticeNamesTheKillerAndTheDead)
{
    CQDSCreature* l_pKiller = Placed(0.0f, 1);
    CQDSCreature* l_pDead = Placed(2.0f, 2);
    AddPlayer(1, l_pKiller);
    AddPlayer(2, Placed(4.0f, 2));  // a friend of the dead looking on
    for (const bool l_bByOther : {true, false}) {
        SCOPED_TRACE(l_bByOther);
        m_messages.Clear();
        CQDSCreature* l_pBy = l_bByOther ? l_pKiller : l_pDead;
        // The death effect tells the witnesses with the dead creature's targeted feedback.
        CQDFeedbackMessage l_record;
        l_record.SetObjectID(0, l_pBy->m_idSelf);
        l_record.SetObjectID(1, l_pDead->m_idSelf);
        l_pDead->SendTargetedFeedback(&l_record, l_pBy);
        const std::vector<SentFeedback> l_sent = m_messages.Feedback();
        ASSERT_EQ(l_sent.size(), l_bByOther ? 2u : 1u);
        const auto l_friend = std::find_if(l_sent.begin(), l_sent.end(),
                                           [](const SentFeedback& a_sent) { return a_sent.m_nPlayerId == 2; });
        ASSERT_NE(l_friend, l_sent.end());
        const SentFeedback& r_sent = *l_friend;
        EXPECT_EQ(r_sent.m_nKind, l_bByOther ? 4 : 1);
        EXPECT_EQ(r_sent.m_oidFirst, l_pBy->m_idSelf);
        EXPECT_EQ(r_sent.m_oidSecond, l_pDead->m_idSelf);
    }
}

TEST_F(CreatureFeedbackTest, VoiceReachesThePlayersNearby)
{
    CQDSCreature* l_pSpeaker = Placed(0.0f);
    for (const auto& [l_nPlayer, l_fX] : {std::pair<int32_t, float>{1, 29.0f}, {2, 31.0f}}) {
        CQDSCreature* l_pListener = Placed(l_fX);
        l_pListener->m_bPlayerCharacter = 1;
        AddPlayer(l_nPlayer, l_pListener);
    }
    l_pSpeaker->SendVoiceToNearby(2);
    // Voice chat (major 26, minor 1): the speaker and the value.
    const std::vector<SentMessage> l_voices = m_messages.Of(QD_MAJOR_VOICE_CHAT, 1);
    ASSERT_EQ(l_voices.size(), 1u);
    EXPECT_EQ(l_voices[0].m_nPlayerId, 1);
    WireDecoder l_in = l_voices[0].Reader();
    EXPECT_EQ(l_in.ObjectId(), l_pSpeaker->m_idSelf);
    EXPECT_EQ(l_in.Byte(), 2);
}

TEST_F(CreatureFeedbackTest, IdentityAnswersComeFromTheStatistics)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->m_nGender = 1;
    l_pCreature->m_pStats->m_cConversation = CResRef("talk");
    l_pCreature->SetPortrait(CResRef("po_elf"));
    EXPECT_EQ(l_pCreature->GetGender(), 1);
    EXPECT_EQ(std::string(l_pCreature->GetDialogResRef().GetResRefStr().CStr()), "talk");
    l_pCreature->SetPortraitId(65535);
    EXPECT_TRUE(l_pCreature->GetPortrait().GetResRefStr().IsEmpty());
    EXPECT_EQ(l_pCreature->GetPortraitId(), 65535);

    l_pCreature->SetScript(13, CTavString("nope"));
    l_pCreature->SetScript(12, CTavString("blocked"));
    EXPECT_EQ(std::string(l_pCreature->m_sScripts[12].CStr()), "blocked");

    l_pCreature->SetTag(CTavString("A tag-with spaces_1!"));
    EXPECT_EQ(std::string(l_pCreature->m_sTag.CStr()), "Atagwithspaces_1");
}

TEST_F(CreatureFeedbackTest, VisibleEquipmentCacheChangesOnlyWithTheItems)
{
    CQDSCreature* l_pCreature = NewCreature();
    EXPECT_EQ(l_pCreature->UpdateVisibleEquipmentCache(), 0);
    ASSERT_EQ(NewItem(0x700, 0)->m_idSelf, 0x700u);
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x10, 0x700);
    EXPECT_EQ(l_pCreature->UpdateVisibleEquipmentCache(), 1);
    EXPECT_EQ(l_pCreature->m_cAppearance.m_oidRightHand, 0x700u);
    EXPECT_EQ(l_pCreature->UpdateVisibleEquipmentCache(), 0);
    l_pCreature->m_pEquippedItems->SetItemIdInSlot(0x40, 0x700);
    EXPECT_EQ(l_pCreature->UpdateVisibleEquipmentCache(), 1);
    EXPECT_EQ(l_pCreature->m_cAppearance.m_oidCloak, 0x700u);
}

}  // namespace
}  // namespace qdv::test
