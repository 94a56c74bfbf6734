// CQDSItemRepository: the grid of items of a creature's inventory, a placeable, a container item,
// a store page or a trade offer. It keeps the ids of the items it holds (the newest at the head of
// its list) and lays their footprints (the base item's InvSlotWidth x InvSlotHeight cells) out on a
// grid cut into pages of page size cells; an item's cell is kept in the item itself. It merges
// stacks, finds free cells, grows by whole pages when expandable, and makes room in a creature's
// inventory by throwing droppable items to the ground.
//
// Geometries: creature 10 x 36 in pages of 60; placeable 7 x 5 (35, expandable); container item
// 7 x 5 (35); store page 10 x 10 (100, expandable, at most 25 pages); trade offer 3 x 10 (30).
//
// Ownership: the repository owns the items it holds; its destructor destroys them.
#pragma once

#include <cstdint>

#include "gamerules/qdgameobject.h"
#include <vector>

#include "tavbase/tavstring.h"

class CQDSItem;

class CQDSItemRepository {
public:
    static constexpr uint8_t kAnyCell = 255;
    static constexpr uint8_t kMaxPages = 25;

    // A page size that does not cut the grid into whole rows and pages becomes width x height.
    CQDSItemRepository(uint32_t a_oidOwner, uint8_t a_nWidth, uint8_t a_nHeight, uint32_t a_nPageSize,
                       int a_bExpandable);
    ~CQDSItemRepository();
    CQDSItemRepository(const CQDSItemRepository&) = delete;
    CQDSItemRepository& operator=(const CQDSItemRepository&) = delete;

    // 1 placed or merged (r_pItem may then name the stack that absorbed it, or be null for gold),
    // 0 refused.
    int AddItem(CQDSItem*& r_pItem, uint8_t a_nX, uint8_t a_nY, int a_bAllowStacking);
    int RemoveItem(CQDSItem* a_pItem);
    // Drops an id whose item no longer exists from the list; 1 when it was listed.
    int RemoveItemId(uint32_t a_oidItem);
    int MoveItem(CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY);
    int CheckFit(CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY);
    int ItemsOverlap(CQDSItem* a_pHeld, CQDSItem* a_pOther, uint8_t a_nX, uint8_t a_nY);
    int FindPosition(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY, int a_bMakeRoom);
    uint32_t GetPage(uint8_t a_nX, uint8_t a_nY) const;
    int ContainsItem(CQDSItem* a_pItem, int a_bSearchContainers = 0);
    int ContainsItemId(uint32_t a_oidItem) const;
    // Positions are list indexes: 0 is the head (the newest item).
    CQDSItem* GetItemAtPos(int32_t a_nPos) const;
    uint32_t GetItemIdAtPos(int32_t a_nPos) const;
    uint32_t GetItemIdAtCell(uint8_t a_nX, uint8_t a_nY) const;
    uint32_t FindItemWithTag(const CTavString& a_sTag);
    uint32_t FindItemWithBaseItemId(int32_t a_nBaseItem, int32_t a_nNth);
    int32_t CalculateContentsWeight();

    int32_t GetItemCount() const { return static_cast<int32_t>(m_lstItems.size()); }
    // The n-th id in list order (newest first); invalid past the end.
    uint32_t GetItemIdAt(int32_t a_nIndex) const;

    uint8_t m_nWidth;
    uint8_t m_nHeight;
    uint32_t m_nPageSize;
    uint32_t m_oidOwner;
    int32_t m_bExpandable;

private:
    int FindFreeCell(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY);
    int MakeRoom(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY);
    void QueueAddEvents(uint32_t a_oidOldHolder, uint32_t a_oidReported, int32_t a_nStackSize);

    std::vector<uint32_t> m_lstItems;
};
