// The creature table's entries through the installed services table: the server's settings, the
// statistics they change and the messages that leave through the server's message object.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "creaturefixture.h"
#include "gamerules/qdplayoptions.h"
#include "net/qdmessage.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/qdsplayerrecords.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscombatround.h"

namespace qdscreature_wiring_test {

using qdv::test::CreatureTest;

struct WireMessage {
    uint32_t m_nPlayer;
    uint8_t m_nMajor;
    uint8_t m_nMinor;
    std::vector<uint8_t> m_body;
};

// Every message as it leaves the send core.
class WireRecorder : public CQDSMessage {
public:
    std::vector<WireMessage> m_sent;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        m_sent.push_back({a_nPlayerId, a_pBytes[1], a_pBytes[2], std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength)});
        return true;
    }
};

class CreatureWiringTest : public CreatureTest {
protected:
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        CreatureTest::TearDown();
    }
    WireRecorder m_messages;
};

TEST_F(CreatureWiringTest, SettingsFollowTheServerOptionsAndDebugMode)
{
    CServerCreatureServices& r_services = GetCreatureServices();
    // Without an options record the defaults hold.
    EXPECT_FALSE(r_services.IsOneParty());
    EXPECT_FALSE(r_services.IsItemLevelRestricted());
    EXPECT_EQ(r_services.GetMaxCharacterLevel(), 40);
    EXPECT_FALSE(r_services.IsDebugTextOn());

    auto* l_pOptions = new CQDPlayOptions;  // the server deletes it
    l_pOptions->m_bOnePartyOnly = 1;
    l_pOptions->m_bItemLevelRestrictions = 1;
    l_pOptions->m_nMaxLevel = 12;
    m_app.GetInternal()->m_pServerOptions = l_pOptions;
    m_app.SetDebugMode(1);
    EXPECT_TRUE(r_services.IsOneParty());
    EXPECT_TRUE(r_services.IsItemLevelRestricted());
    EXPECT_EQ(r_services.GetMaxCharacterLevel(), 12);
    EXPECT_TRUE(r_services.IsDebugTextOn());

    l_pOptions->m_bOnePartyOnly = 0;
    l_pOptions->m_bItemLevelRestrictions = 0;
    m_app.SetDebugMode(2);
    EXPECT_FALSE(r_services.IsOneParty());
    EXPECT_FALSE(r_services.IsItemLevelRestricted());
    EXPECT_FALSE(r_services.IsDebugTextOn());
}

TEST_F(CreatureWiringTest, ExperienceGoesToTheStatisticsOfCreaturesWithoutMaster)
{
    struct Case {
        const char* m_pName;
        int32_t m_nAmount;
        bool m_bAssociate;
        uint32_t m_nGained;
    };
    const Case l_aCases[] = {
        {"award", 150, false, 150},
        {"nothing", 0, false, 0},
        {"negative", -20, false, 0},
        {"associate", 150, true, 0},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CQDSCreature* l_pCreature = NewCreature();
        CQDSCreature* l_pMaster = NewCreature();
        if (r_case.m_bAssociate) {
            l_pCreature->m_oidMaster = l_pMaster->m_idSelf;
        }
        l_pCreature->m_pStats->m_nExperience = 1000;
        GetCreatureServices().GiveExperience(l_pCreature, r_case.m_nAmount);
        EXPECT_EQ(l_pCreature->m_pStats->m_nExperience, 1000u + r_case.m_nGained);
    }
}

TEST_F(CreatureWiringTest, CastingQuestionsAskTheCreature)
{
    CServerCreatureServices& r_services = GetCreatureServices();
    CQDSCreature* l_pCreature = NewCreature();
    EXPECT_EQ(r_services.CanCastSpell(l_pCreature, 10, 0, 0, 0), 0);
    EXPECT_EQ(r_services.HasSpellLikeAbility(l_pCreature, 10), 0);
    EXPECT_EQ(r_services.GetHighestSpellLevel(l_pCreature), 0);
    // A creature that casts without slots may always cast.
    l_pCreature->m_bCastWithoutSlot = 1;
    EXPECT_EQ(r_services.CanCastSpell(l_pCreature, 10, 0, 0, 0), 1);
    EXPECT_EQ(r_services.CanCastSpell(nullptr, 10, 0, 0, 0), 0);
}

TEST_F(CreatureWiringTest, TheSecondLevelMeasureIsTheChallengeLevel)
{
    CServerCreatureServices& r_services = GetCreatureServices();
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_pStats->m_aClasses[0].m_nLevel = 7;
    // A player character's counts the levels its experience already allows.
    l_pCreature->m_pStats->m_bIsPC = 1;
    EXPECT_EQ(r_services.GetSecondLevelMeasure(l_pCreature), l_pCreature->m_pStats->GetEffectiveCRLevel());
    l_pCreature->m_pStats->m_bIsPC = 0;
    EXPECT_EQ(r_services.GetSecondLevelMeasure(l_pCreature), 7);
    EXPECT_EQ(r_services.GetSecondLevelMeasure(nullptr), 0);
}

TEST_F(CreatureWiringTest, ANewOrderDropsTheRoundsQueuedSpecialAttacks)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSCreature* l_pOther = NewCreature();
    ASSERT_NE(l_pCreature->m_pCombatRound, nullptr);
    l_pCreature->m_pCombatRound->AddSpecialAttack(6);
    l_pOther->m_pCombatRound->AddSpecialAttack(6);
    ASSERT_EQ(l_pCreature->m_pCombatRound->GetSpecialAttackCount(), 1);

    GetServerAppServices().DropQueuedAttacks(l_pCreature);
    EXPECT_EQ(l_pCreature->m_pCombatRound->GetSpecialAttackCount(), 0);
    // Only the ordered creature's round is touched.
    EXPECT_EQ(l_pOther->m_pCombatRound->GetSpecialAttackCount(), 1);
    GetServerAppServices().DropQueuedAttacks(nullptr);
}

TEST_F(CreatureWiringTest, AnIgnoredInviterIsIgnored)
{
    CServerCreatureServices& r_services = GetCreatureServices();
    CQDSCreature* l_pTarget = NewCreature();
    CQDSCreature* l_pAsker = NewCreature();
    EXPECT_FALSE(r_services.IsIgnoring(l_pTarget, l_pAsker));
    l_pTarget->AddIgnoredInviter(l_pAsker->m_idSelf);
    EXPECT_TRUE(r_services.IsIgnoring(l_pTarget, l_pAsker));
    EXPECT_FALSE(r_services.IsIgnoring(l_pAsker, l_pTarget));
}

TEST_F(CreatureWiringTest, ObjectUpdatesResetForgetsWhatThePlayerWasSent)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(3, l_pCreature);
    l_pPlayer->m_lstLastUpdateObjects.AddTail(new CQDSLastUpdateObject);
    l_pPlayer->m_lstLastUpdateObjects.AddTail(new CQDSLastUpdateObject);
    GetCreatureServices().ResetObjectUpdates(l_pPlayer);
    EXPECT_EQ(l_pPlayer->m_lstLastUpdateObjects.Count(), 0);
}

TEST_F(CreatureWiringTest, PlayerMessagesLeaveThroughTheMessageObject)
{
    struct Case {
        const char* m_pName;
        std::function<void(CServerCreatureServices&, CQDSPlayer*, CQDSCreature*)> m_send;
        uint8_t m_nMajor;
        uint8_t m_nMinor;
    };
    const Case l_aCases[] = {
        {"timing bar", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature*) { r.SendTimingBar(p, 6000, 3); }, 48, 1},
        {"timing bar off", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature*) { r.StopTimingBar(p); }, 48, 1},
        {"client state", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature*) { r.SendClientState(p, 0); }, 4, 10},
        {"attack list", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature* c) { r.SendAttackList(p, c, 1); }, 34, 2},
        {"attack list with damage",
         [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature* c) { r.SendAttackList(p, c, 0); }, 34, 3},
        {"trap kit used", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature*) { r.SendTrapKitUsed(p, 0x55); }, 5, 7},
        {"item gone", [](CServerCreatureServices& r, CQDSPlayer* p, CQDSCreature*) { r.SendItemGone(p, 0x56); }, 5, 7},
    };
    CQDSCreature* l_pCreature = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(4, l_pCreature);
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Nothing leaves while the server has no message object.
        m_app.GetInternal()->m_pMessage = nullptr;
        r_case.m_send(GetCreatureServices(), l_pPlayer, l_pCreature);
        EXPECT_TRUE(m_messages.m_sent.empty());

        m_app.GetInternal()->m_pMessage = &m_messages;
        r_case.m_send(GetCreatureServices(), l_pPlayer, l_pCreature);
        ASSERT_EQ(m_messages.m_sent.size(), 1u);
        EXPECT_EQ(m_messages.m_sent[0].m_nPlayer, 4u);
        EXPECT_EQ(m_messages.m_sent[0].m_nMajor, r_case.m_nMajor);
        EXPECT_EQ(m_messages.m_sent[0].m_nMinor, r_case.m_nMinor);
        m_messages.m_sent.clear();
    }
}

TEST_F(CreatureWiringTest, TimingBarCarriesItsDurationAndKindAndHidesWithout)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(2, l_pCreature);
    m_app.GetInternal()->m_pMessage = &m_messages;
    GetCreatureServices().SendTimingBar(l_pPlayer, 6000, 3);
    GetCreatureServices().StopTimingBar(l_pPlayer);
    ASSERT_EQ(m_messages.m_sent.size(), 2u);

    CQDMessage l_reader;
    l_reader.SetReadMessage(m_messages.m_sent[0].m_body.data(), static_cast<uint32_t>(m_messages.m_sent[0].m_body.size()),
                            0);
    EXPECT_EQ(l_reader.ReadBool(), 1);
    EXPECT_EQ(l_reader.ReadDword(), 6000u);
    EXPECT_EQ(l_reader.ReadByte(), 3);
    l_reader.SetReadMessage(m_messages.m_sent[1].m_body.data(), static_cast<uint32_t>(m_messages.m_sent[1].m_body.size()),
                            0);
    EXPECT_EQ(l_reader.ReadBool(), 0);
}

TEST_F(CreatureWiringTest, AShownInventoryPageIsRecordedAndTheClientToldWhileTheGridIsSentAfresh)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(6, l_pCreature);
    CQDSPlayerInventoryPanel& r_panel = *l_pPlayer->m_pInventoryState;
    r_panel.m_pLastSentInventory->Append(CQDSLastSentInventory::LIST_INVENTORY, 0x77, 1, 2, 1, 10);
    m_app.GetInternal()->m_pMessage = &m_messages;

    GetCreatureServices().ShowInventoryPage(l_pPlayer, 2);
    EXPECT_EQ(r_panel.m_nInventoryPage, 2);
    // The client empties its grid on the page message, so no deletes are owed for the old page.
    EXPECT_EQ(r_panel.m_pLastSentInventory->GetCount(CQDSLastSentInventory::LIST_INVENTORY), 0);
    ASSERT_EQ(m_messages.m_sent.size(), 1u);
    EXPECT_EQ(m_messages.m_sent[0].m_nPlayer, 6u);
    EXPECT_EQ(m_messages.m_sent[0].m_nMajor, 13);
    EXPECT_EQ(m_messages.m_sent[0].m_nMinor, 2);
    CQDMessage l_reader;
    l_reader.SetReadMessage(m_messages.m_sent[0].m_body.data(), static_cast<uint32_t>(m_messages.m_sent[0].m_body.size()),
                            0);
    EXPECT_EQ(l_reader.ReadByte(), 2);

    // A page the grid does not have is neither shown nor told.
    GetCreatureServices().ShowInventoryPage(l_pPlayer, 6);
    EXPECT_EQ(r_panel.m_nInventoryPage, 2);
    EXPECT_EQ(m_messages.m_sent.size(), 1u);
}

TEST_F(CreatureWiringTest, AnEndedPossessionGivesThePlayerItsOwnCharacterBack)
{
    CQDSCreature* l_pOwn = NewCreature();
    CQDSCreature* l_pFamiliar = NewCreature();
    CQDSPlayer* l_pPlayer = AddPlayer(5, l_pFamiliar);
    l_pPlayer->m_nCreatureId = l_pOwn->m_idSelf;
    m_app.GetInternal()->m_pMessage = &m_messages;

    GetCreatureServices().EndPossession(l_pPlayer, l_pFamiliar->m_idSelf);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pOwn->m_idSelf);
    // The party hears of the change of control first; the client then drops the creature.
    ASSERT_FALSE(m_messages.m_sent.empty());
    EXPECT_EQ(m_messages.m_sent.back().m_nMajor, 4);
    EXPECT_EQ(m_messages.m_sent.back().m_nMinor, 10);

    // A player that controls its own character keeps it.
    GetCreatureServices().EndPossession(l_pPlayer, l_pFamiliar->m_idSelf);
    EXPECT_EQ(l_pPlayer->GetGameObjectId(), l_pOwn->m_idSelf);
}

}  // namespace qdscreature_wiring_test
