// CQDGameRoomList: the game rooms of the online services, read from the "OnlineRooms" table: per
// row a talk-table reference of the room's display name (column 1) and the online service's group
// id of the room (column 2), columns counted from 0. The server's options report names its game
// type with it; the online services keep their room list in one.
#pragma once

#include <cstdint>
#include <vector>

class CQDGameRoomList {
public:
    struct Room {
        int32_t m_nNameStrRef;
        int32_t m_nGroupId;
    };

    // Does nothing when rooms are already loaded. Otherwise reads every row whose two cells both
    // hold a value; a table that does not load leaves the list empty, so a later call tries again.
    void LoadGameRooms();
    int32_t GetCount() const { return static_cast<int32_t>(m_lstRooms.size()); }
    // 0 for an index out of range.
    int32_t GetGameRoomNameStrRef(int32_t a_nIndex) const;
    int32_t GetGameRoomGroupId(int32_t a_nIndex) const;
    // -1 when no room has that group id.
    int32_t FindGameRoomIndex(int32_t a_nGroupId) const;
    // 0 when no room has that group id.
    int32_t GetGameRoomNameStrRefByGroup(int32_t a_nGroupId) const;

private:
    std::vector<Room> m_lstRooms;
};
