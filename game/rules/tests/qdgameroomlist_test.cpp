/*
 * One list goes through three loads: with no table, with the onlinerooms table, and with a changed
 * table. The first load that finds the table fills the list, rows that lack a cell are left out,
 * and room numbers follow the kept rows, not the table's.
 */
#include "gamerules/qdgameroomlist.h"

#include "testsupport/rulestest.h"

namespace qdv::test {
namespace {

class GameRoomListTest : public RulesTest {};

TEST_F(GameRoomListTest, RowsWithBothCellsBecomeRoomsAndTheTableIsReadOnce)
{
    ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    CQDGameRoomList l_rooms;
    // No table yet: the list stays empty and a later call tries again.
    l_rooms.LoadGameRooms();
    EXPECT_EQ(l_rooms.GetCount(), 0);
    EXPECT_EQ(l_rooms.GetGameRoomNameStrRefByGroup(100), 0);

    // Row 1 has an empty group and row 3 ends before its group cell. Table row 2 therefore becomes
    // room 1.
    WriteTable("onlinerooms", "Label Name GroupId\n0 Casual 500 100\n1 NoGroup 501 ****\n2 Roleplay 502 300\n"
                              "3 Short 503\n");
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    l_rooms.LoadGameRooms();
    ASSERT_EQ(l_rooms.GetCount(), 2);
    EXPECT_EQ(l_rooms.GetGameRoomNameStrRef(1), 502);
    EXPECT_EQ(l_rooms.GetGameRoomGroupId(0), 100);
    EXPECT_EQ(l_rooms.GetGameRoomNameStrRef(-1), 0);
    EXPECT_EQ(l_rooms.GetGameRoomGroupId(2), 0);
    EXPECT_EQ(l_rooms.FindGameRoomIndex(300), 1);
    // A failed search gives -1, because 0 is a real room index.
    EXPECT_EQ(l_rooms.FindGameRoomIndex(999), -1);
    EXPECT_EQ(l_rooms.GetGameRoomNameStrRefByGroup(100), 500);

    WriteTable("onlinerooms", "Label Name GroupId\n0 Other 600 700\n");
    ASSERT_EQ(m_pResMan->UpdateResourceDirectory("OVERRIDE:"), 1);
    l_rooms.LoadGameRooms();
    EXPECT_EQ(l_rooms.GetCount(), 2);
    EXPECT_EQ(l_rooms.FindGameRoomIndex(700), -1);
}

}  // namespace
}  // namespace qdv::test
