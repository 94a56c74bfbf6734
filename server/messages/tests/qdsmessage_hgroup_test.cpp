// A game master's group orders: whole lists act, short lists change nothing, and an ordinary
// player's group order is taken unread.
#include <vector>

#include "handlerfixture.h"
#include "servermessages/qdsinputfields.h"

namespace qdv::test {
namespace {

class GroupRequests : public HandlerTest {
protected:
    std::vector<uint8_t> GroupWalk(uint32_t a_nCount, const std::vector<uint32_t>& a_ids)
    {
        const uint32_t l_oidArea = m_pArea->m_idSelf;
        return Request(QD_MAJOR_GROUP_INPUT, 1, [=](CQDSMessage& r_message) {
            r_message.WriteObjectId(l_oidArea);
            r_message.WriteFloat(20.0f);
            r_message.WriteFloat(14.0f);
            r_message.WriteFloat(0.0f);
            r_message.WriteByte(3);
            r_message.WriteBool(0);
            r_message.WriteBool(0);
            r_message.WriteByte(0);
            r_message.WriteObjectId(QD_OBJECT_INVALID);
            r_message.WriteDword(a_nCount);
            for (uint32_t l_oid : a_ids) {
                r_message.WriteObjectId(l_oid);
            }
        });
    }
};

TEST_F(GroupRequests, OnlyGameMastersGiveGroupOrdersAndShortListsMoveNobody)
{
    CQDSCreature* l_pFirst = MakeCreature();
    CQDSCreature* l_pSecond = MakeCreature();
    MakeCreature(kMaster);
    const std::vector<uint32_t> l_ids = {l_pFirst->m_idSelf, l_pSecond->m_idSelf};

    EXPECT_EQ(Send(kAnn, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);

    EXPECT_EQ(Send(kMaster, GroupWalk(3, l_ids)), 0);
    EXPECT_EQ(Send(kMaster, GroupWalk(0xFFFFFFFFu, l_ids)), 0);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 0);

    const uint32_t l_oidControlled = Player(kMaster)->m_nGameObjectId;
    EXPECT_EQ(Send(kMaster, GroupWalk(2, l_ids)), 1);
    EXPECT_EQ(l_pFirst->GetActionQueue().Count(), 1);
    EXPECT_EQ(l_pSecond->GetActionQueue().Count(), 1);
    EXPECT_EQ(Player(kMaster)->m_nGameObjectId, l_oidControlled);
}

TEST_F(GroupRequests, GroupAttackSkipsWhatIsNoCreature)
{
    CQDSCreature* l_pFirst = MakeCreature();
    CQDSCreature* l_pTarget = MakeCreature();
    MakeCreature(kMaster);
    const uint32_t l_oidArea = m_pArea->m_idSelf;
    const auto l_attack = Request(QD_MAJOR_GROUP_INPUT, 2, [&](CQDSMessage& r_message) {
        r_message.WriteObjectId(l_pTarget->m_idSelf);
        r_message.WriteDword(2);
        r_message.WriteObjectId(l_oidArea);
        r_message.WriteObjectId(l_pFirst->m_idSelf);
        r_message.WriteBool(0);
    });
    EXPECT_EQ(Send(kMaster, l_attack), 1);
    EXPECT_GT(l_pFirst->GetActionQueue().Count(), 0);
    EXPECT_EQ(Send(kMaster, Request(QD_MAJOR_GROUP_INPUT, 99)), 0);
}

}  // namespace
}  // namespace qdv::test
