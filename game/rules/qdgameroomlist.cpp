/*
 * Reads the OnlineRooms table into a list of name and group pairs and answers lookups by index or
 * by group id. An index is a position in that list, which can differ from the table row because
 * incomplete rows are skipped.
 */
#include "gamerules/qdgameroomlist.h"

#include "tavbase/resref.h"
#include "tavbase/twoda.h"

void CQDGameRoomList::LoadGameRooms()
{
    // A filled list is kept; after a failed or empty load the next call tries again.
    if (!m_lstRooms.empty()) {
        return;
    }
    C2DA l_table(CResRef("OnlineRooms"));
    if (!l_table.Load2DArray()) {
        return;
    }
    for (int32_t l_nRow = 0; l_nRow < l_table.m_nNumRows; ++l_nRow) {
        int32_t l_nName = 0;
        int32_t l_nGroup = 0;
        if (l_table.GetINTEntry(l_nRow, 1, l_nName) && l_table.GetINTEntry(l_nRow, 2, l_nGroup)) {
            m_lstRooms.push_back({l_nName, l_nGroup});
        }
    }
}

int32_t CQDGameRoomList::GetGameRoomNameStrRef(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetCount() ? m_lstRooms[static_cast<size_t>(a_nIndex)].m_nNameStrRef : 0;
}

int32_t CQDGameRoomList::GetGameRoomGroupId(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetCount() ? m_lstRooms[static_cast<size_t>(a_nIndex)].m_nGroupId : 0;
}

int32_t CQDGameRoomList::FindGameRoomIndex(int32_t a_nGroupId) const
{
    for (size_t i = 0; i < m_lstRooms.size(); ++i) {
        if (m_lstRooms[i].m_nGroupId == a_nGroupId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

int32_t CQDGameRoomList::GetGameRoomNameStrRefByGroup(int32_t a_nGroupId) const
{
    // An unknown group gives index -1, which the range check turns into 0.
    return GetGameRoomNameStrRef(FindGameRoomIndex(a_nGroupId));
}
