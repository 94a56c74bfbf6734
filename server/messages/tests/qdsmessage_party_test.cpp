// Server state, the player list, the party panel and the party bar.
#include <string>

#include "gamerules/qdplayoptions.h"
#include "senderfixture.h"

namespace qdv::test {
namespace {

TEST_F(SenderTest, ServerStatusFollowsTheServerState)
{
    Server().m_nServerState = 0;
    EXPECT_EQ(m_message.SendServerStatus(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_SERVER_STATUS, 2);
    Server().m_nServerState = 1;
    EXPECT_EQ(m_message.SendServerStatus(kAnn), 1);
    ExpectHeaderOnly(kAnn, QD_MAJOR_SERVER_STATUS, 1);
    Server().m_nServerState = 2;
    EXPECT_EQ(m_message.SendServerStatus(kAnn), 1);
    ExpectOnly(kAnn, QD_MAJOR_SERVER_STATUS, 3, ExpectedWire().Text(""));
    Server().m_nServerState = 7;
    EXPECT_EQ(m_message.SendServerStatus(kAnn), 0);
    EXPECT_TRUE(m_message.sent.empty());
}

TEST_F(SenderTest, TheFullListSkipsPlayersWithoutAnObjectAndAppliesThePortraitRule)
{
    // Bob has no creature yet; nobody at all sends nothing.
    EXPECT_EQ(m_message.SendPlayerListAll(kAnn), 0);
    EXPECT_TRUE(m_message.sent.empty());

    CQDSCreature* l_pAnn = MakeCreature("Ann", "Arden");
    l_pAnn->m_pStats->m_nGender = 1;
    l_pAnn->m_pStats->m_cPortrait = CResRef("po_ann");
    Control(kAnn, l_pAnn);
    CQDSCreature* l_pShape = MakeCreature("Dummy", "", false);
    l_pShape->SetPortraitId(12);
    Control(kMaster, l_pShape);

    EXPECT_EQ(m_message.SendPlayerListAll(kBob), 1);
    // In the order of the server's player list, which takes the newest first.
    ExpectedWire l_wire;
    l_wire.U8(2).Bit(true);
    // The game master's creature is no player character and has no master: no character data.
    l_wire.U32(kMaster).Object(l_pShape->m_idSelf).Bit(true).Text("Gm").Bit(false);
    // A woman without a portrait row is listed with 0xfffe and her portrait's name.
    l_wire.U32(kAnn).Object(l_pAnn->m_idSelf).Bit(false).Text("Ann").Bit(true);
    l_wire.Object(l_pAnn->m_idSelf).LocText("Ann").LocText("Arden").U16(0xfffe).Name("po_ann");
    ExpectOnly(kBob, QD_MAJOR_PLAYER_LIST, 1, l_wire);
}

TEST_F(SenderTest, APossessedFamiliarIsListedWithItsMasterAndTheOptionBitIsSent)
{
    m_server.App().GetServerOptions()->m_bShowDMJoinMessage = 0;
    CQDSCreature* l_pMaster = MakeCreature("Eli", "Vorn");
    l_pMaster->m_pStats->m_nGender = 0;
    l_pMaster->m_pStats->m_cPortrait = CResRef("po_eli");
    CQDSCreature* l_pFamiliar = MakeCreature("Pip", "", false);
    l_pFamiliar->m_oidMaster = l_pMaster->m_idSelf;
    Control(kBob, l_pFamiliar);

    EXPECT_EQ(m_message.SendPlayerListAdd(QD_PLAYER_GROUP_PLAYERS, Player(kBob)), 1);
    ExpectedWire l_wire;
    l_wire.Bit(false).U32(kBob).Object(l_pFamiliar->m_idSelf).Bit(false).Text("Bob").Bit(true);
    // A man keeps 0xffff and still carries the portrait's name.
    l_wire.Object(l_pMaster->m_idSelf).LocText("Eli").LocText("Vorn").U16(0xffff).Name("po_eli");
    ExpectOnly(QD_PLAYER_GROUP_PLAYERS, QD_MAJOR_PLAYER_LIST, 2, l_wire);

    EXPECT_EQ(m_message.SendPlayerListRemove(QD_PLAYER_GROUP_GAME_MASTERS, kBob), 1);
    ExpectOnly(QD_PLAYER_GROUP_GAME_MASTERS, QD_MAJOR_PLAYER_LIST, 3, ExpectedWire().Bit(false).U32(kBob));
}

TEST_F(SenderTest, PartyListsLeaveOutTheExcludedId)
{
    const uint32_t l_aIds[] = {0x10, 0x11, 0x10, 0x12};
    EXPECT_EQ(m_message.SendPartyList(kAnn, 4, l_aIds, 1, 0x10), 1);
    ExpectOnly(kAnn, QD_MAJOR_PARTY, 1, ExpectedWire().I32(2).Object(0x11).Object(0x12));
    EXPECT_EQ(m_message.SendPartyList(kAnn, 1, l_aIds, 3, 0x10), 1);
    ExpectOnly(kAnn, QD_MAJOR_PARTY, 3, ExpectedWire().I32(0));

    EXPECT_EQ(m_message.SendPartyControl(QD_PLAYER_GROUP_GAME_MASTERS, kBob, 0x33), 1);
    ExpectOnly(QD_PLAYER_GROUP_GAME_MASTERS, QD_MAJOR_PARTY, 14, ExpectedWire().U32(kBob).Object(0x33));

    EXPECT_EQ(m_message.SendPartyBarButton(kAnn, 5, 7), 1);
    ExpectOnly(kAnn, QD_MAJOR_GUI_PARTY_BAR, 1, ExpectedWire().U8(5).Bit(true));
}

}  // namespace
}  // namespace qdv::test
