// The party stage: which party members are sent again, and the party list's lifetime.
#include <gtest/gtest.h>

#include <vector>

#include "servermessages/qdslastsent.h"
#include "serverworld/qdsfaction.h"
#include "testsupport/objectrecorddecoder.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

class PartyTest : public UpdateTest {
public:
    static constexpr int32_t kParty = 7;

    PartyTest()
    {
        m_pFaction = m_server.Internal().m_pFactionManager->AddFaction(kParty, 0);
        Creature().m_vPosition[0] = 1.0f;
        Creature().m_vPosition[1] = 1.0f;
        m_pFaction->AddMember(Creature().m_idSelf, 1);
        m_pMember = NewCreature();
        m_pFaction->AddMember(m_pMember->m_idSelf, 1);
    }
    ~PartyTest() override { m_placed.clear(); }

    void MoveMember(float a_fX, float a_fY)
    {
        m_pMember->m_vPosition[0] = a_fX;
        m_pMember->m_vPosition[1] = a_fY;
    }
    // The update records of one party stage.
    std::vector<DecodedUpdate> Stage(bool a_bGameMaster = false)
    {
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            if (a_bGameMaster) {
                r_message.WritePartyMembersForGameMaster(Player());
            } else {
                r_message.WritePartyMembers(Player());
            }
        });
        std::vector<DecodedUpdate> l_records;
        while (!l_in.Failed() && l_in.BytesLeft() > 0) {
            l_records.push_back(DecodeUpdate(l_in, RecordContext()));
        }
        EXPECT_TRUE(l_records.empty() || l_in.Finished());
        return l_records;
    }
    std::vector<uint32_t> Masks(bool a_bGameMaster = false)
    {
        std::vector<uint32_t> l_masks;
        for (const DecodedUpdate& r_record : Stage(a_bGameMaster)) {
            l_masks.push_back(r_record.mask);
        }
        return l_masks;
    }

    CQDSFaction* m_pFaction = nullptr;
    CQDSCreature* m_pMember = nullptr;
};

TEST_F(PartyTest, NewMemberIsSentWithTheFirstPartyMask)
{
    const std::vector<DecodedUpdate> l_records = Stage();
    ASSERT_EQ(l_records.size(), 1u);
    EXPECT_EQ(l_records[0].id, m_pMember->m_idSelf);
    EXPECT_EQ(l_records[0].mask, 0x56660u);
    EXPECT_EQ(l_records[0].area, Area().m_idSelf);
    EXPECT_TRUE(Masks().empty()) << "nothing changed since";
}

TEST_F(PartyTest, NearMemberIsSentOnceItMovedTwoUnits)
{
    MoveMember(35.0f, 5.0f);
    Stage();
    MoveMember(36.5f, 5.0f);
    EXPECT_TRUE(Masks().empty());
    MoveMember(37.0f, 5.0f);
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x200}));
}

TEST_F(PartyTest, FarMemberIsSentOnlyWhenBothTilesChanged)
{
    MoveMember(45.0f, 5.0f);
    Stage();
    MoveMember(58.0f, 5.0f);
    EXPECT_TRUE(Masks().empty()) << "only the x tile changed";
    MoveMember(58.0f, 15.0f);
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x200}));
}

TEST_F(PartyTest, MemberChangingAreaSendsAreaAndPosition)
{
    Stage();
    CQDSArea l_other(CResRef("partyb"), 0, QD_OBJECT_INVALID);
    m_pMember->m_oidArea = l_other.m_idSelf;
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x40200}));
    m_pMember->m_oidArea = Area().m_idSelf;
}

TEST_F(PartyTest, LeavingMemberIsDroppedSilently)
{
    Stage();
    ASSERT_EQ(Player()->m_pLastUpdatePartyMembers->Count(), 1);
    m_pMember->m_bExcludedFromPartyUpdates = 1;
    EXPECT_TRUE(Masks().empty());
    EXPECT_EQ(Player()->m_pLastUpdatePartyMembers->Count(), 0);
}

TEST_F(PartyTest, GameMasterSeesEveryPlayersCreature)
{
    const std::vector<DecodedUpdate> l_records = Stage(true);
    ASSERT_EQ(l_records.size(), 1u);
    EXPECT_EQ(l_records[0].id, Creature().m_idSelf);
}

}  // namespace
}  // namespace qdv::test
