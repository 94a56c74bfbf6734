// The party stage: which party members are sent again, and the party list's lifetime.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "servermessages/qdslastsent.h"
#include "serverworld/qdsfaction.h"
#include "testsupport/objectrecorddecoder.h"
#include "updatefixture.h"

namespace qdv::test {
namespace {

class PartyRecordsTest : public UpdateTest {
public:
    static constexpr int32_t kParty = 7;

    PartyRecordsTest()
    {
        m_pFaction = m_server.Internal().m_pFactionManager->AddFaction(kParty, 0);
        Creature().m_vPosition[0] = 1.0f;
        Creature().m_vPosition[1] = 1.0f;
        m_pFaction->AddMember(Creature().m_idSelf, 1);
        m_pMember = NewCreature();
        m_pFaction->AddMember(m_pMember->m_idSelf, 1);
    }
    ~PartyRecordsTest() override { m_placed.clear(); }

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

    // The member's own records (as the creature stages write them) and then the party stage's, in
    // one message as in one update: each as its letter and, for updates, the mask and the coarse
    // position.
    struct Record {
        char letter;
        uint32_t mask;
        int32_t coarse[2];
    };
    std::vector<Record> MemberThenParty()
    {
        WireDecoder l_in = Written([&](CQDSMessage& r_message) {
            r_message.WriteObjectDiff(Player(), &Creature(), m_pMember->m_idSelf);
            r_message.WritePartyMembers(Player());
        });
        std::vector<Record> l_records;
        while (!l_in.Failed() && l_in.BytesLeft() > 0) {
            const char l_cLetter = static_cast<char>(l_in.PeekByte());
            Record l_record{l_cLetter, 0, {0, 0}};
            if (l_cLetter == 'A') {
                EXPECT_EQ(DecodeAdd(l_in, RecordContext()).id, m_pMember->m_idSelf);
            } else if (l_cLetter == 'P') {
                DecodeAppearance(l_in, RecordContext());
            } else if (l_cLetter == 'U') {
                const DecodedUpdate l_update = DecodeUpdate(l_in, RecordContext());
                EXPECT_EQ(l_update.id, m_pMember->m_idSelf);
                l_record.mask = l_update.mask;
                l_record.coarse[0] = l_update.coarse[0];
                l_record.coarse[1] = l_update.coarse[1];
            } else {
                EXPECT_EQ(l_in.Char(), 'D');
                EXPECT_EQ(l_in.Byte(), QD_OBJECT_TYPE_CREATURE);
                EXPECT_EQ(l_in.ObjectId(), m_pMember->m_idSelf);
                EXPECT_FALSE(l_in.Bit()) << "still in the area, merely out of sight";
            }
            l_records.push_back(l_record);
        }
        EXPECT_TRUE(l_records.empty() || l_in.Finished());
        return l_records;
    }
    static std::string Letters(const std::vector<Record>& a_records)
    {
        std::string l_sLetters;
        for (const Record& r_record : a_records) {
            l_sLetters += r_record.letter;
        }
        return l_sLetters;
    }

    CQDSFaction* m_pFaction = nullptr;
    CQDSCreature* m_pMember = nullptr;
};

TEST_F(PartyRecordsTest, NewMemberIsSentWithTheFirstPartyMask)
{
    const std::vector<DecodedUpdate> l_records = Stage();
    ASSERT_EQ(l_records.size(), 1u);
    EXPECT_EQ(l_records[0].id, m_pMember->m_idSelf);
    EXPECT_EQ(l_records[0].mask, 0x56660u);
    EXPECT_EQ(l_records[0].area, Area().m_idSelf);
    EXPECT_TRUE(Masks().empty()) << "nothing changed since";
}

TEST_F(PartyRecordsTest, NearMemberIsSentOnceItMovedTwoUnits)
{
    MoveMember(35.0f, 5.0f);
    Stage();
    MoveMember(36.5f, 5.0f);
    EXPECT_TRUE(Masks().empty());
    MoveMember(37.0f, 5.0f);
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x200}));
}

TEST_F(PartyRecordsTest, FarMemberIsSentOnlyWhenBothTilesChanged)
{
    MoveMember(45.0f, 5.0f);
    Stage();
    MoveMember(58.0f, 5.0f);
    EXPECT_TRUE(Masks().empty()) << "only the x tile changed";
    MoveMember(58.0f, 15.0f);
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x200}));
}

TEST_F(PartyRecordsTest, MemberChangingAreaSendsAreaAndPosition)
{
    Stage();
    CQDSArea l_other(CResRef("partyb"), 0, QD_OBJECT_INVALID);
    m_pMember->m_oidArea = l_other.m_idSelf;
    EXPECT_EQ(Masks(), (std::vector<uint32_t>{0x40200}));
    m_pMember->m_oidArea = Area().m_idSelf;
}

// A member the client also holds as an object keeps its party record whole: the party display
// reads the position from the record, so the coarse position follows the near and far rules
// whether or not the member is in sight.
TEST_F(PartyRecordsTest, AMemberInSightStillGetsItsCoarsePosition)
{
    MoveMember(20.0f, 10.0f);
    Creature().m_lstPerception.Add({m_pMember->m_idSelf, CQDSPerceptionEntry::kSeen});
    std::vector<Record> l_records = MemberThenParty();
    ASSERT_EQ(Letters(l_records), "APUU");
    EXPECT_EQ(l_records[2].mask, 0x3967u) << "the member's own first records";
    EXPECT_EQ(l_records[3].mask, 0x56660u) << "the party record with the coarse position";
    EXPECT_EQ(l_records[3].coarse[0], 20);
    EXPECT_EQ(l_records[3].coarse[1], 10);

    // Far (tiles (0, 0) and (3, 2)) and into another tile along both axes: the member's own update
    // and the party record's position.
    MoveMember(30.5f, 21.0f);
    l_records = MemberThenParty();
    ASSERT_EQ(Letters(l_records), "UU");
    EXPECT_EQ(l_records[1].mask, 0x200u);
    EXPECT_EQ(l_records[1].coarse[0], 30);
    EXPECT_EQ(l_records[1].coarse[1], 21);

    // Out of sight: the delete; the party record already holds where the member stands.
    Creature().m_lstPerception.SetSize(0);
    l_records = MemberThenParty();
    ASSERT_EQ(Letters(l_records), "D");
    EXPECT_TRUE(Letters(MemberThenParty()).empty()) << "nothing owed";
}

TEST_F(PartyRecordsTest, LeavingMemberIsDroppedSilently)
{
    Stage();
    ASSERT_EQ(Player()->m_pLastUpdatePartyMembers->Count(), 1);
    m_pMember->m_bExcludedFromPartyUpdates = 1;
    EXPECT_TRUE(Masks().empty());
    EXPECT_EQ(Player()->m_pLastUpdatePartyMembers->Count(), 0);
}

TEST_F(PartyRecordsTest, GameMasterSeesEveryPlayersCreature)
{
    const std::vector<DecodedUpdate> l_records = Stage(true);
    ASSERT_EQ(l_records.size(), 1u);
    EXPECT_EQ(l_records[0].id, Creature().m_idSelf);
}

}  // namespace
}  // namespace qdv::test
