/*
 * Keeps a creature's, container's or other holder's items on a rectangular grid divided into
 * pages. The repository stores only object ids, while each item stores its own top-left cell, so
 * both must change together. Adding first turns gold into money or merges stacks, which consumes
 * the incoming object and queues script events, and only then looks for a cell, growing the grid
 * by a page where that is allowed. Every placement obeys two rules: footprints don't overlap and
 * an item doesn't cross a page border. Searches by tag, base item or id can descend into
 * containers through their own repositories.
 */
#include "serverworld/qdsitemrepository.h"

#include <algorithm>

#include "gamerules/qdtwodimarrays.h"
#include "serverarea/qdsarea.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsrepository {

constexpr uint32_t kScriptItemAcquired = 19;
constexpr uint32_t kScriptItemLost = 20;
constexpr uint32_t kScriptDisturbed = 27;
// Property looked up on the container item that owns the repository. It decides both whether a
// change of contents refreshes the carrier's encumbrance and how much of the contents' weight
// counts.
constexpr uint16_t kContainerWeightReduction = 32;

// A container item held by a creature: that creature; null otherwise.
CQDSCreature* CreatureOfContainer(uint32_t a_oidOwner, CQDSItem** r_ppContainer)
{
    CQDSItem* l_pContainer = GetServerItem(a_oidOwner);
    // The out pointer is written before the container test, so it can be set, or null, while the
    // function returns null. It is known to be a container only when a creature comes back.
    if (r_ppContainer != nullptr) {
        *r_ppContainer = l_pContainer;
    }
    if (l_pContainer == nullptr || !l_pContainer->IsContainer()) {
        return nullptr;
    }
    return CreatureById(l_pContainer->m_oidPossessor);
}

// Reads the size in cells from the base item. On false the outputs are left untouched, so callers
// must test the result before using them.
bool Footprint(CQDSItem* a_pItem, uint8_t& r_nWidth, uint8_t& r_nHeight)
{
    CQDBaseItem* l_pBase = a_pItem != nullptr ? a_pItem->GetBaseItem() : nullptr;
    if (l_pBase == nullptr) {
        return false;
    }
    r_nWidth = l_pBase->m_nInvSlotWidth;
    r_nHeight = l_pBase->m_nInvSlotHeight;
    return true;
}

// Both ends are inclusive, which is why callers pass start + size - 1. An item 2 wide at column 3
// covers 3 to 4; against one starting at column 5 the test 5 <= 4 fails, so neighbours don't
// collide.
bool RangesMeet(int a_nStartA, int a_nEndA, int a_nStartB, int a_nEndB)
{
    return a_nStartA <= a_nEndB && a_nStartB <= a_nEndA;
}

}  // namespace qdsrepository

CQDSItemRepository::CQDSItemRepository(uint32_t a_oidOwner, uint8_t a_nWidth, uint8_t a_nHeight, uint32_t a_nPageSize,
                                       int a_bExpandable)
    : m_nWidth(a_nWidth), m_nHeight(a_nHeight), m_nPageSize(a_nPageSize), m_oidOwner(a_oidOwner),
      m_bExpandable(a_bExpandable)
{
    const uint32_t l_nCells = static_cast<uint32_t>(a_nWidth) * a_nHeight;
    // A page must consist of whole rows and the grid of whole pages; otherwise the entire grid
    // becomes one page. With width 10, height 20 and page size 60 a page has 6 rows, 20 % 6 leaves
    // 2, and the page size becomes 200. The zero tests come first because the later terms divide
    // by these values.
    if (a_nWidth == 0 || a_nPageSize == 0 || a_nPageSize % a_nWidth != 0 ||
        a_nHeight % (a_nPageSize / a_nWidth) != 0) {
        m_nPageSize = l_nCells;
    }
}

// The repository owns its items and deletes those whose ids still resolve.
CQDSItemRepository::~CQDSItemRepository()
{
    std::vector<uint32_t> l_items;
    // The list is emptied before the first delete, so code that runs during a delete and looks at
    // this repository finds no items and can't disturb the loop.
    l_items.swap(m_lstItems);
    for (uint32_t l_oid : l_items) {
        if (CQDSItem* l_pItem = GetServerItem(l_oid)) {
            delete l_pItem;
        }
    }
}

// Numbers cells row by row and divides by the page size. With width 10 and page size 60, cell (3,
// 7) is number 73 and lies on page 1. A page size of zero, which an empty grid gets, counts as
// page 0 instead of dividing.
uint32_t CQDSItemRepository::GetPage(uint8_t a_nX, uint8_t a_nY) const
{
    return m_nPageSize == 0 ? 0 : (static_cast<uint32_t>(a_nY) * m_nWidth + a_nX) / m_nPageSize;
}

// The two items are treated differently: a_pHeld is taken at its stored cell, a_pOther at the
// proposed cell, whatever position it has stored. An item doesn't collide with itself, and one
// without a base item collides with nothing.
int CQDSItemRepository::ItemsOverlap(CQDSItem* a_pHeld, CQDSItem* a_pOther, uint8_t a_nX, uint8_t a_nY)
{
    if (a_pHeld == nullptr || a_pOther == nullptr || a_pHeld == a_pOther) {
        return 0;
    }
    uint8_t l_nW1 = 0;
    uint8_t l_nH1 = 0;
    uint8_t l_nW2 = 0;
    uint8_t l_nH2 = 0;
    if (!qdsrepository::Footprint(a_pHeld, l_nW1, l_nH1) || !qdsrepository::Footprint(a_pOther, l_nW2, l_nH2)) {
        return 0;
    }
    const int l_nX1 = a_pHeld->m_nRepositoryPosX;
    const int l_nY1 = a_pHeld->m_nRepositoryPosY;
    return qdsrepository::RangesMeet(l_nX1, l_nX1 + l_nW1 - 1, a_nX, a_nX + l_nW2 - 1) &&
                   qdsrepository::RangesMeet(l_nY1, l_nY1 + l_nH1 - 1, a_nY, a_nY + l_nH2 - 1)
               ? 1
               : 0;
}

// Tests one exact cell without changing anything. The item may already be in this repository.
int CQDSItemRepository::CheckFit(CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY)
{
    uint8_t l_nW = 0;
    uint8_t l_nH = 0;
    if (!qdsrepository::Footprint(a_pItem, l_nW, l_nH) || l_nW == 0 || l_nH == 0 || m_nWidth == 0) {
        return 0;
    }
    // The far edges are kept in 8 bits, so a large start cell can wrap: 250 + 10 - 1 becomes 3.
    // The comparisons of the edges with a_nX and a_nY below refuse such a result.
    const uint8_t l_nRight = static_cast<uint8_t>(a_nX + l_nW - 1);
    const uint8_t l_nBottom = static_cast<uint8_t>(a_nY + l_nH - 1);
    const uint32_t l_nPageRows = m_nPageSize / m_nWidth;
    // The bottom row must stay on the page of the top-left cell. With 6 rows a page, an item 3
    // high at row 4 ends on row 6, which is not below (0 + 1) * 6, so it is refused even if the
    // grid goes on.
    if (a_nX >= m_nWidth || a_nY >= m_nHeight || l_nRight >= m_nWidth ||
        l_nBottom >= (GetPage(a_nX, a_nY) + 1) * l_nPageRows || l_nRight < a_nX || l_nBottom < a_nY) {
        return 0;
    }
    for (uint32_t l_oid : m_lstItems) {
        // The item's own footprint is ignored, so it can be moved to a cell that partly covers its
        // present place.
        if (l_oid == a_pItem->m_idSelf) {
            continue;
        }
        CQDSItem* l_pHeld = GetServerItem(l_oid);
        if (l_pHeld != nullptr && ItemsOverlap(l_pHeld, a_pItem, a_nX, a_nY) != 0) {
            return 0;
        }
    }
    return 1;
}

// Scans rows from the top and columns from the left, and returns the first cell where the whole
// footprint is free. The outputs are written only on success.
int CQDSItemRepository::FindFreeCell(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY)
{
    uint8_t l_nW = 0;
    uint8_t l_nH = 0;
    // Refusing an item wider than the grid also refuses a grid of width zero, which keeps the
    // division by m_nWidth further down valid.
    if (!qdsrepository::Footprint(a_pItem, l_nW, l_nH) || l_nW == 0 || l_nH == 0 || l_nW > m_nWidth ||
        l_nH > m_nHeight) {
        return 0;
    }
    // One pass over the held items marks the taken cells, so a full grid costs no more than its
    // cells and its items.
    std::vector<uint8_t> l_taken(static_cast<size_t>(m_nWidth) * m_nHeight, 0);
    for (uint32_t l_oid : m_lstItems) {
        CQDSItem* l_pHeld = l_oid != a_pItem->m_idSelf ? GetServerItem(l_oid) : nullptr;
        uint8_t l_nHeldW = 0;
        uint8_t l_nHeldH = 0;
        if (l_pHeld == nullptr || !qdsrepository::Footprint(l_pHeld, l_nHeldW, l_nHeldH)) {
            continue;
        }
        // The bounds are clipped to the grid, so a held item whose footprint reaches past the edge
        // doesn't write outside l_taken.
        for (int y = l_pHeld->m_nRepositoryPosY; y < l_pHeld->m_nRepositoryPosY + l_nHeldH && y < m_nHeight; ++y) {
            for (int x = l_pHeld->m_nRepositoryPosX; x < l_pHeld->m_nRepositoryPosX + l_nHeldW && x < m_nWidth; ++x) {
                l_taken[static_cast<size_t>(y) * m_nWidth + static_cast<size_t>(x)] = 1;
            }
        }
    }
    const uint32_t l_nPageRows = m_nPageSize / m_nWidth;
    for (int y = 0; y <= m_nHeight - l_nH; ++y) {
        for (int x = 0; x <= m_nWidth - l_nW; ++x) {
            const uint32_t l_nBottom = static_cast<uint32_t>(y + l_nH - 1);
            // Same page rule as in CheckFit; both must agree, or a cell found here would be
            // refused when the item is moved to it.
            if (l_nBottom >= (GetPage(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) + 1) * l_nPageRows) {
                continue;
            }
            bool l_bFree = true;
            for (int dy = 0; dy < l_nH && l_bFree; ++dy) {
                for (int dx = 0; dx < l_nW && l_bFree; ++dx) {
                    l_bFree = l_taken[static_cast<size_t>(y + dy) * m_nWidth + static_cast<size_t>(x + dx)] == 0;
                }
            }
            if (l_bFree) {
                r_nX = static_cast<uint8_t>(x);
                r_nY = static_cast<uint8_t>(y);
                return 1;
            }
        }
    }
    return 0;
}

// Tries a free cell first and drops held items only if a_bMakeRoom is set and the owner is a
// creature. Without that flag the failure is reported here; MakeRoom sends its own feedback.
int CQDSItemRepository::FindPosition(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY, int a_bMakeRoom)
{
    if (FindFreeCell(a_pItem, r_nX, r_nY) != 0) {
        return 1;
    }
    CQDSCreature* l_pCreature = CreatureById(m_oidOwner);
    if (a_bMakeRoom == 0 || l_pCreature == nullptr) {
        if (a_bMakeRoom == 0) {
            SendFeedback(l_pCreature, 12, QD_OBJECT_INVALID, 0);
        }
        return 0;
    }
    return MakeRoom(a_pItem, r_nX, r_nY);
}

// Drops held items one at a time at the creature's feet until the new item fits. The owner must be
// a creature, which FindPosition has checked, as the pointer is used here without a test. A zero
// result can also mean that a_pItem itself now lies in the area.
int CQDSItemRepository::MakeRoom(CQDSItem* a_pItem, uint8_t& r_nX, uint8_t& r_nY)
{
    CQDSCreature* l_pCreature = CreatureById(m_oidOwner);
    CQDSArea* l_pArea = l_pCreature->GetArea();
    // Works on a copy, because removing items from the creature during the loop can change
    // m_lstItems.
    const std::vector<uint32_t> l_items = m_lstItems;
    for (uint32_t l_oid : l_items) {
        CQDSItem* l_pHeld = GetServerItem(l_oid);
        // The first held item that can't be dropped, is cursed, or doesn't touch the new item's
        // footprint laid at cell (0, 0) ends the attempt. Items dropped in earlier rounds stay on
        // the ground.
        const bool l_bGiveUp = l_pHeld == nullptr || l_pHeld->m_bDropable == 0 || l_pHeld->m_bCursed != 0 ||
                               ItemsOverlap(l_pHeld, a_pItem, 0, 0) == 0;
        if (l_bGiveUp) {
            CServerTavApp* l_pApp = App();
            CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
            CQDSStore* l_pLost = l_pModule != nullptr ? StoreById(l_pModule->FindObjectByTag(CTavString("LostItems"), 0))
                                                      : nullptr;
            if (l_pLost != nullptr) {
                // The store gets a copy, since the original goes to the ground below. The copy
                // belongs to this function until AcquireItem accepts it, so both failure branches
                // delete it.
                auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
                if (l_pCopy->CopyItem(a_pItem, 0) != 0) {
                    l_pCopy->m_oidPossessor = QD_OBJECT_INVALID;
                    l_pCopy->m_bPlot = 0;
                    if (l_pLost->AcquireItem(l_pCopy) == 0) {
                        delete l_pCopy;
                    }
                } else {
                    delete l_pCopy;
                }
            }
            if (l_pArea != nullptr) {
                a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pItem->m_nStackSize);
                a_pItem->AddToArea(l_pArea, l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1],
                                   l_pCreature->m_vPosition[2], 1);
            }
            SendFeedback(l_pCreature, 96, a_pItem->m_idSelf, 0);
            return 0;
        }
        CreatureRemoveItem(l_pCreature, l_pHeld, 1, 1);
        if (l_pArea != nullptr) {
            l_pHeld->AddToArea(l_pArea, l_pCreature->m_vPosition[0], l_pCreature->m_vPosition[1],
                               l_pCreature->m_vPosition[2], 1);
        }
        SendFeedback(l_pCreature, 96, l_pHeld->m_idSelf, 0);
        // Searches again after each drop, so no more items are dropped than are needed for a place
        // to open.
        if (FindFreeCell(a_pItem, r_nX, r_nY) != 0) {
            return 1;
        }
    }
    SendFeedback(l_pCreature, 12, QD_OBJECT_INVALID, 0);
    return 0;
}

// Queues what scripts hear about a change of holder: first the old holder's loss, then the new
// owner's gain. a_oidReported is the surviving object, or invalid for gold, whose item is already
// deleted.
void CQDSItemRepository::QueueAddEvents(uint32_t a_oidOldHolder, uint32_t a_oidReported, int32_t a_nStackSize)
{
    // A move within the same holder is neither a loss nor a gain, so nothing is queued.
    if (a_oidOldHolder == m_oidOwner) {
        return;
    }
    const uint32_t l_oidModule = ModuleId();
    if (CreatureById(a_oidOldHolder) != nullptr) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = qdsrepository::kScriptItemLost;
        l_pEvent->SetObject(0, a_oidReported);
        QueueScriptEvent(a_oidOldHolder, l_oidModule, l_pEvent);
    }
    // A placeable that stays when emptied hears of gold or a stack that left it or entered it.
    const auto l_disturbed = [&](uint32_t a_oidPlaceable, uint32_t a_oidCaller, int32_t a_bRemoved) {
        CQDSPlaceable* l_pPlaceable = GetServerPlaceable(a_oidPlaceable);
        if (l_pPlaceable == nullptr || l_pPlaceable->m_bDieWhenEmpty != 0) {
            return;
        }
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = qdsrepository::kScriptDisturbed;
        l_pEvent->SetInteger(0, a_bRemoved);
        l_pEvent->SetObject(0, a_oidReported);
        QueueScriptEvent(a_oidCaller, a_oidPlaceable, l_pEvent);
    };
    // The integer tells the script the direction: 1 when something left the placeable, 0 when
    // something entered it. The caller is the other party in each case.
    l_disturbed(a_oidOldHolder, m_oidOwner, 1);
    if (CreatureById(m_oidOwner) != nullptr) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = qdsrepository::kScriptItemAcquired;
        l_pEvent->SetObject(0, a_oidReported);
        l_pEvent->SetObject(1, a_oidOldHolder);
        l_pEvent->SetInteger(0, a_nStackSize);
        l_pEvent->SetObject(2, m_oidOwner);
        QueueScriptEvent(a_oidReported, l_oidModule, l_pEvent);
    }
    l_disturbed(m_oidOwner, a_oidOldHolder, 0);
}

// Takes the pointer by reference because the object may not survive: on success it is null after
// gold, the held stack after a merge, or the same item when placed. Callers must read it again
// before using the item.
int CQDSItemRepository::AddItem(CQDSItem*& r_pItem, uint8_t a_nX, uint8_t a_nY, int a_bAllowStacking)
{
    CQDSItem* l_pItem = r_pItem;
    // The second test keeps a container from being put into itself.
    if (l_pItem == nullptr || l_pItem->m_idSelf == m_oidOwner) {
        return 0;
    }
    // Holder and stack size are saved now, because merging or deleting the item would lose them
    // before the events are queued.
    const uint32_t l_oidOldHolder = l_pItem->m_oidPossessor;
    const int32_t l_nStackSize = l_pItem->m_nStackSize;
    CQDSItem* l_pContainer = nullptr;
    CQDSCreature* l_pOwnerCreature = CreatureById(m_oidOwner);
    CQDSCreature* l_pBagCreature = l_pOwnerCreature == nullptr
                                       ? qdsrepository::CreatureOfContainer(m_oidOwner, &l_pContainer)
                                       : nullptr;
    CQDSCreature* l_pHolder = l_pOwnerCreature != nullptr ? l_pOwnerCreature : l_pBagCreature;
    if (ContainsItemId(l_pItem->m_idSelf)) {
        return 0;
    }
    // Gold takes no cell when a creature holds it, directly or in a carried container. In any
    // other holder it goes on as an ordinary item.
    if (l_pItem->m_nBaseItem == CQDSItem::kBaseItemGold && l_pHolder != nullptr) {
        l_pHolder->AddGold(l_pItem->m_nStackSize, 1);
        delete l_pItem;
        r_pItem = nullptr;
        QueueAddEvents(l_oidOldHolder, QD_OBJECT_INVALID, l_nStackSize);
        return 1;
    }
    // l_pContainer needs no test of its own: a bag creature is found only through an existing
    // container item.
    if (l_pBagCreature != nullptr && l_pContainer->HasItemProperty(qdsrepository::kContainerWeightReduction, 0) != 0) {
        l_pBagCreature->UpdateEncumbranceState(1);
    }
    if (a_bAllowStacking != 0) {
        const std::vector<uint32_t> l_items = m_lstItems;
        for (uint32_t l_oid : l_items) {
            CQDSItem* l_pHeld = GetServerItem(l_oid);
            // MergeItem must be the last test, since it acts on the stacks instead of just
            // comparing them. Items of another base type are passed over before it runs.
            if (l_pHeld == nullptr || l_pHeld->m_nBaseItem != l_pItem->m_nBaseItem || l_pHeld->MergeItem(l_pItem) == 0) {
                continue;
            }
            // No notice is sent when the requested cell already lies on the stack that took the
            // item.
            if (l_pHolder != nullptr && ItemsOverlap(l_pHeld, l_pItem, a_nX, a_nY) == 0) {
                // The stacked item travels as the item message of the object major.
                CQDSPlayer* l_pPlayer = PlayerByObjectId(l_pHolder->m_idSelf);
                if (CQDSMessage* l_pMessage = Message(); l_pPlayer != nullptr && l_pMessage != nullptr) {
                    l_pMessage->SendItemAcquired(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), l_pItem->m_idSelf);
                }
                SendFeedback(l_pHolder, 50, l_pItem->m_idSelf, l_pItem->m_bIdentified);
            }
            // The messages above still use the item's id and identified flag, so the delete has to
            // follow them.
            delete l_pItem;
            r_pItem = l_pHeld;
            QueueAddEvents(l_oidOldHolder, l_pHeld->m_idSelf, l_nStackSize);
            return 1;
        }
    }
    uint8_t l_nX = a_nX;
    uint8_t l_nY = a_nY;
    bool l_bFound = false;
    if (a_nX == kAnyCell && a_nY == kAnyCell) {
        l_bFound = FindPosition(l_pItem, l_nX, l_nY, 0) != 0;
    } else {
        // The requested cell is a preference: if it is blocked, the first free cell is used, so a
        // success doesn't mean the item lies where it was asked for.
        l_bFound = CheckFit(l_pItem, a_nX, a_nY) != 0 || FindPosition(l_pItem, l_nX, l_nY, 0) != 0;
    }
    if (!l_bFound) {
        if (m_bExpandable == 0 || m_nPageSize == 0) {
            return 0;
        }
        // Growth adds one page's worth of rows. A 10 by 6 grid with page size 60 has 1 page, so
        // its height becomes 6 + 6 / 1 = 12. A grid at kMaxPages doesn't grow.
        const uint8_t l_nPages = static_cast<uint8_t>(static_cast<uint32_t>(m_nWidth) * m_nHeight / m_nPageSize);
        if (l_nPages == 0 || l_nPages >= kMaxPages) {
            return 0;
        }
        const uint32_t l_nHeight = static_cast<uint32_t>(m_nHeight) + m_nHeight / l_nPages;
        // The height is stored in 8 bits; a larger sum would wrap and shrink the grid under its
        // items.
        if (l_nHeight > 255) {
            return 0;
        }
        m_nHeight = static_cast<uint8_t>(l_nHeight);
        if (FindPosition(l_pItem, l_nX, l_nY, 0) == 0) {
            return 0;
        }
    }
    l_pItem->m_nRepositoryPosX = l_nX;
    l_pItem->m_nRepositoryPosY = l_nY;
    // New items go to the front, so index 0 is the latest one placed and the searches meet newer
    // items first.
    m_lstItems.insert(m_lstItems.begin(), l_pItem->m_idSelf);
    return 1;
}

// Takes the item off the list without deleting it; from then on the caller is responsible for the
// object.
int CQDSItemRepository::RemoveItem(CQDSItem* a_pItem)
{
    if (a_pItem == nullptr) {
        return 0;
    }
    auto l_it = std::find(m_lstItems.begin(), m_lstItems.end(), a_pItem->m_idSelf);
    if (l_it == m_lstItems.end()) {
        return 0;
    }
    m_lstItems.erase(l_it);
    CQDSItem* l_pContainer = nullptr;
    CQDSCreature* l_pCreature = qdsrepository::CreatureOfContainer(m_oidOwner, &l_pContainer);
    // Done after the erase, so that the carrier's encumbrance is worked out without the removed
    // item.
    if (l_pCreature != nullptr && l_pContainer->HasItemProperty(qdsrepository::kContainerWeightReduction, 0) != 0) {
        l_pCreature->UpdateEncumbranceState(1);
    }
    return 1;
}

// Moves an item already held here. Both coordinates change only after every check has passed, so a
// refused move leaves the old place intact.
int CQDSItemRepository::MoveItem(CQDSItem* a_pItem, uint8_t a_nX, uint8_t a_nY)
{
    if (a_pItem == nullptr || !ContainsItemId(a_pItem->m_idSelf) || CheckFit(a_pItem, a_nX, a_nY) == 0) {
        return 0;
    }
    a_pItem->m_nRepositoryPosX = a_nX;
    a_pItem->m_nRepositoryPosY = a_nY;
    return 1;
}

int CQDSItemRepository::ContainsItemId(uint32_t a_oidItem) const
{
    return std::find(m_lstItems.begin(), m_lstItems.end(), a_oidItem) != m_lstItems.end() ? 1 : 0;
}

// Looks through the direct contents first and then, if asked, through containers at any depth.
int CQDSItemRepository::ContainsItem(CQDSItem* a_pItem, int a_bSearchContainers)
{
    if (a_pItem == nullptr) {
        return 0;
    }
    if (ContainsItemId(a_pItem->m_idSelf) != 0) {
        return 1;
    }
    if (a_bSearchContainers != 0) {
        for (uint32_t l_oid : m_lstItems) {
            CQDSItem* l_pHeld = GetServerItem(l_oid);
            if (l_pHeld != nullptr && l_pHeld->m_pItemRepository != nullptr && l_pHeld->IsContainer() &&
                l_pHeld->m_pItemRepository->ContainsItem(a_pItem, 1) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

uint32_t CQDSItemRepository::GetItemIdAt(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < GetItemCount() ? m_lstItems[static_cast<size_t>(a_nIndex)] : QD_OBJECT_INVALID;
}

// Removes the bare id without needing the object, and unlike RemoveItem it doesn't refresh the
// carrier's encumbrance.
int CQDSItemRepository::RemoveItemId(uint32_t a_oidItem)
{
    auto l_it = std::find(m_lstItems.begin(), m_lstItems.end(), a_oidItem);
    if (l_it == m_lstItems.end()) {
        return 0;
    }
    m_lstItems.erase(l_it);
    return 1;
}

// The position is an index into the list, not a grid cell.
CQDSItem* CQDSItemRepository::GetItemAtPos(int32_t a_nPos) const
{
    return GetServerItem(GetItemIdAt(a_nPos));
}

uint32_t CQDSItemRepository::GetItemIdAtPos(int32_t a_nPos) const
{
    return GetItemIdAt(a_nPos);
}

// Matches only the top-left cell. An item 2 wide stored at (4, 1) is found at (4, 1) but not at
// (5, 1).
uint32_t CQDSItemRepository::GetItemIdAtCell(uint8_t a_nX, uint8_t a_nY) const
{
    for (uint32_t l_oid : m_lstItems) {
        CQDSItem* l_pItem = GetServerItem(l_oid);
        if (l_pItem != nullptr && l_pItem->m_nRepositoryPosX == a_nX && l_pItem->m_nRepositoryPosY == a_nY) {
            return l_oid;
        }
    }
    return QD_OBJECT_INVALID;
}

// Searches depth first: an item's own tag, then its contents, then the next item. The wanted tag
// is filtered before the comparison.
uint32_t CQDSItemRepository::FindItemWithTag(const CTavString& a_sTag)
{
    const CTavString l_sTag = a_sTag.FilterIdentifier();
    for (uint32_t l_oid : m_lstItems) {
        CQDSItem* l_pItem = GetServerItem(l_oid);
        if (l_pItem == nullptr) {
            continue;
        }
        if (l_pItem->m_sTag == l_sTag) {
            return l_oid;
        }
        if (l_pItem->m_pItemRepository != nullptr && l_pItem->IsContainer()) {
            const uint32_t l_oidFound = l_pItem->m_pItemRepository->FindItemWithTag(l_sTag);
            if (l_oidFound != QD_OBJECT_INVALID) {
                return l_oidFound;
            }
        }
    }
    return QD_OBJECT_INVALID;
}

// a_nNth counts from zero, and each repository keeps its own count. With a_nNth 1, a bag holding
// one match yields nothing and adds nothing here, so the second match lying directly in this list
// is returned.
uint32_t CQDSItemRepository::FindItemWithBaseItemId(int32_t a_nBaseItem, int32_t a_nNth)
{
    int32_t l_nCount = 0;
    for (uint32_t l_oid : m_lstItems) {
        CQDSItem* l_pItem = GetServerItem(l_oid);
        if (l_pItem == nullptr) {
            continue;
        }
        // Contents are searched before the container itself is compared, so a match inside a bag
        // comes ahead of the bag.
        if (l_pItem->m_pItemRepository != nullptr && l_pItem->IsContainer()) {
            const uint32_t l_oidFound = l_pItem->m_pItemRepository->FindItemWithBaseItemId(a_nBaseItem, a_nNth);
            if (l_oidFound != QD_OBJECT_INVALID) {
                return l_oidFound;
            }
        }
        if (l_pItem->m_nBaseItem == a_nBaseItem) {
            if (l_nCount == a_nNth) {
                return l_oid;
            }
            ++l_nCount;
        }
    }
    return QD_OBJECT_INVALID;
}

int32_t CQDSItemRepository::CalculateContentsWeight()
{
    // A negative value means that no reduction applies. A property whose table value can't be read
    // gives 0 instead, which takes the reducing branch but subtracts nothing.
    float l_fReduction = -1.0f;
    CQDSItem* l_pOwnerItem = GetServerItem(m_oidOwner);
    CQDItemProperty l_property;
    if (l_pOwnerItem != nullptr &&
        l_pOwnerItem->GetItemProperty(l_property, qdsrepository::kContainerWeightReduction, 0) != 0 &&
        g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
        float l_fValue = 0.0f;
        C2DA* l_pTable = g_pRules->GetTwoDimArrays()->GetIPRPCostTable(15);
        if (l_pTable == nullptr || l_pTable->GetFLOATEntry(l_property.m_nCostValue, CTavString("Value"), l_fValue) == 0) {
            l_fValue = 0.0f;
        }
        l_fReduction = l_fValue;
    }
    int32_t l_nTotal = 0;
    for (uint32_t l_oid : m_lstItems) {
        CQDSItem* l_pItem = GetServerItem(l_oid);
        if (l_pItem == nullptr) {
            continue;
        }
        int32_t l_nWeight = l_pItem->GetWeight();
        if (l_fReduction >= 0.0f) {
            const float l_fWeight = static_cast<float>(l_nWeight);
            // The fraction is cut off for each item, not for the sum: at a reduction of 0.5 two
            // items of weight 15 count 7 each, 14 in total.
            l_nWeight = static_cast<int32_t>(l_fWeight - l_fWeight * l_fReduction);
        }
        l_nTotal += l_nWeight;
    }
    return l_nTotal;
}
