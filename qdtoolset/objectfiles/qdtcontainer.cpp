/*
 * Keeps the inventory of a creature, item, placeable or store: items laid out on paged grids,
 * equipment indexed by slot, and a list of random item names. An entry holds a blueprint name or
 * owns an item instance, and m_bInstance says which form the container works with.
 * AddItemInstance, AddItemTemplate and PlaceRef find a cell through FindFreeSlot, which has
 * FillPageGrid mark the taken ones. Writing the item list repacks it first, so saving can move
 * items. Bags hold containers of their own, so the recursive walks share one depth counter per
 * thread.
 */
#include "qdtoolset/qdtcontainer.h"

#include <algorithm>
#include <cassert>

#include "gamerules/qdbaseitem.h"
#include "lumarin/lumobject.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"

namespace qdtcontainer_cpp {

constexpr int32_t kStrRefNoRoom = 67202;
constexpr int32_t kStrRefNoRoomCaption = 63838;
constexpr int32_t kStrRefMissingItem = 67203;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr uint16_t kItemResType = 2025;
constexpr uint16_t kOldItemResType = 2024;

// An empty name, or a call while there is no resource manager, counts as not existing.
bool ResourceExists(const CResRef& a_cResRef, uint16_t a_nType)
{
    return g_pTavResMan != nullptr && !a_cResRef.IsEmpty() && g_pTavResMan->Exists(a_cResRef, a_nType, nullptr) != 0;
}

void ShowNoRoom(const CTavString& a_sItem)
{
    MessageBoxHidingPreview(frmFrame, TavToQString(FormatTlkString(kStrRefNoRoom, a_sItem)),
                            TavToQString(GetTlkString(kStrRefNoRoomCaption)), qdv::forms::Icon::kInformation,
                            qdv::forms::Buttons::kOk);
}

// The cells an item covers; an item without a base item is taken as one cell.
void ItemSize(const TQDItem* a_pItem, int32_t& r_nWidth, int32_t& r_nHeight)
{
    // A null item and a base item the table lacks both end up as 1 by 1. FindFreeSlot relies on
    // sizes of at least 1 when it subtracts 1 from them.
    const CQDBaseItem* l_pBaseItem = a_pItem != nullptr ? FindToolsetBaseItem(a_pItem->BaseItem) : nullptr;
    // Every item covers at least one cell: a size of 0 in the table would let the search run
    // past the grid's last row and column.
    r_nWidth = l_pBaseItem != nullptr ? std::max<int32_t>(l_pBaseItem->m_nInvSlotWidth, 1) : 1;
    r_nHeight = l_pBaseItem != nullptr ? std::max<int32_t>(l_pBaseItem->m_nInvSlotHeight, 1) : 1;
}

// The item data an entry stands for: the instance's own, or the blueprint loaded by name.
const TQDItem* EntryItem(const QDInventoryObjectRef& a_entry, bool a_bInstance,
                         std::unique_ptr<TQDItemTemplate>& r_pLoaded)
{
    // The result points into the entry or into r_pLoaded, so the caller has to keep both alive
    // while it uses the item. Null means that the entry has neither an instance nor a name in the
    // form asked for.
    if (a_bInstance) {
        return a_entry.m_pInstance.get();
    }
    if (a_entry.m_pResRef == nullptr) {
        return nullptr;
    }
    r_pLoaded = std::make_unique<TQDItemTemplate>();
    if (r_pLoaded->Load(a_entry.m_pResRef->GetResRefStr(), kNoResType) == 0) {
        // A blueprint that is not there takes one cell, like any item without a base item.
        r_pLoaded->BaseItem = -1;
    }
    return r_pLoaded.get();
}

// Item instances hold containers of their own: a hostile file (or a bag blueprint naming itself)
// could nest them without end. No real inventory nests deeper than this.
constexpr int kMaxNesting = 8;
// The number of NestingGuard objects alive on this thread. Reading, instantiating and collecting
// all count here, so a walk that changes from one to another inside a bag keeps its depth.
thread_local int g_nNesting = 0;

// Raises the depth for as long as it lives, so early returns lower it again too. Its own level is
// included: the eighth nested call still works, and the ninth sees 9 > 8 and gives up. Copying is
// deleted because a copy would lower the counter without having raised it.
struct NestingGuard {
    NestingGuard() { ++g_nNesting; }
    ~NestingGuard() { --g_nNesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool TooDeep() const { return g_nNesting > kMaxNesting; }
};

// Equipment structs carry their slot as a single bit: id 1 is slot 0 and id 4 is slot 2. An id of
// 0, or one with several bits set such as 3, matches no slot and gives -1.
int32_t SlotOfStructId(uint32_t a_nId)
{
    for (int32_t i = 0; i < TQDContainer::kEquipmentSlots; ++i) {
        if (a_nId == (1u << i)) {
            return i;
        }
    }
    return -1;
}

// A counter rather than a flag, so that quiet reads can be nested: the warnings return when the
// last TQDQuietInventoryRead is gone.
int g_nQuietReads = 0;

}  // namespace qdtcontainer_cpp

TQDQuietInventoryRead::TQDQuietInventoryRead() { ++qdtcontainer_cpp::g_nQuietReads; }

TQDQuietInventoryRead::~TQDQuietInventoryRead() { --qdtcontainer_cpp::g_nQuietReads; }

bool TQDQuietInventoryRead::IsActive() { return qdtcontainer_cpp::g_nQuietReads > 0; }

// Constructor and destructor are defined here, where TQDItemInstance is a complete type: the
// unique_ptr member needs that to delete the instance.
QDInventoryObjectRef::QDInventoryObjectRef() = default;

QDInventoryObjectRef::~QDInventoryObjectRef() = default;

// Gives the owner's file type for the missing-item warning in ReadTemplateGFF. An unknown type
// gives an empty text, never null.
const char* ContainerOwnerFileType(uint8_t a_nType)
{
    switch (a_nType) {
    case TQDContainer::kCreature: return "UTC";
    case TQDContainer::kItem: return "UTI";
    case TQDContainer::kPlaceable: return "UTP";
    case TQDContainer::kStore: return "UTM";
    default: return "";
    }
}

// A name counts as present under either of the two item resource types. Copying and instantiating
// use this test to leave out entries whose blueprint is gone.
bool ItemBlueprintExists(const CResRef& a_cResRef)
{
    return qdtcontainer_cpp::ResourceExists(a_cResRef, qdtcontainer_cpp::kItemResType) ||
           qdtcontainer_cpp::ResourceExists(a_cResRef, qdtcontainer_cpp::kOldItemResType);
}

// The type decides the grid size and which lists exist. A null list means that the container has
// no such part, and the other methods test for that. Rows are numbered on through the pages: a
// store's 255 pages of 10 rows end at row 2549, which fits the int16_t positions.
TQDContainer::TQDContainer(uint8_t a_nType, bool a_bInstance) : m_nType(a_nType), m_bInstance(a_bInstance)
{
    switch (a_nType) {
    case kCreature:
        m_nPages = 6;
        m_nColumns = 10;
        m_nRows = 6;
        // Made at its full length with empty slots, because the index is the slot. The readers
        // assign to an index and never append.
        m_lEquipped = std::make_unique<TInventoryList>(kEquipmentEntries);
        m_lRandomItems = std::make_unique<TRandomItemRefs>();
        break;
    case kItem:
        m_nPages = 1;
        m_nColumns = 7;
        m_nRows = 5;
        break;
    case kPlaceable:
        m_nPages = 255;
        m_nColumns = 7;
        m_nRows = 5;
        m_lRandomItems = std::make_unique<TRandomItemRefs>();
        break;
    case kStore:
        m_nPages = 255;
        m_nColumns = 10;
        m_nRows = 10;
        break;
    // An unknown type gets no lists at all, so adding an item returns false and reading passes
    // over it.
    default: return;
    }
    m_lItems = std::make_unique<TInventoryList>();
}

TQDContainer::~TQDContainer()
{
    ClearItems();
    ClearEquipment();
    ClearRandomList();
}

void TQDContainer::ClearItems()
{
    if (m_lItems != nullptr) {
        m_lItems->clear();
    }
}

// Empties each slot but keeps the vector's length, since ReadTemplateGFF and ReadInstanceGFF index
// it by slot without resizing it.
void TQDContainer::ClearEquipment()
{
    if (m_lEquipped != nullptr) {
        for (auto& l_pEntry : *m_lEquipped) {
            l_pEntry.reset();
        }
    }
}

void TQDContainer::ClearRandomList()
{
    if (m_lRandomItems != nullptr) {
        m_lRandomItems->clear();
    }
}

// Marks the taken cells of one page, 1 for taken and 0 for free, in a grid it clears first. An
// entry belongs to the page its top row lies on: with 5 rows a page, a Y of 7 is page 1, row 2.
// a_bInstance says which form of the entries to take the sizes from.
void TQDContainer::FillPageGrid(int32_t a_nPage, std::vector<uint8_t>& r_grid, bool a_bInstance)
{
    const int32_t l_nColumns = m_nColumns;
    const int32_t l_nRows = m_nRows;
    r_grid.assign(static_cast<size_t>(l_nColumns) * static_cast<size_t>(l_nRows), 0);
    if (m_lItems == nullptr) {
        return;
    }
    const int32_t l_nFirstRow = a_nPage * l_nRows;
    for (const auto& l_pEntry : *m_lItems) {
        if (l_pEntry == nullptr) {
            continue;
        }
        // Positions are 16-bit cells; whatever a file says, only cells inside the page are marked.
        const int32_t l_nY = static_cast<uint16_t>(l_pEntry->m_nY);
        const int32_t l_nX = static_cast<uint16_t>(l_pEntry->m_nX);
        if (l_nY < l_nFirstRow || l_nY >= l_nFirstRow + l_nRows) {
            continue;
        }
        int32_t l_nWidth = 0;
        int32_t l_nHeight = 0;
        bool l_bCached = false;
        // Finding the size of a blueprint entry means loading the blueprint. Repack supplies a
        // cache for its run, so each entry is loaded at most once for this; at other times
        // m_pSizeCache is null and the size is found afresh.
        if (m_pSizeCache != nullptr) {
            const auto l_found = m_pSizeCache->find(l_pEntry.get());
            if (l_found != m_pSizeCache->end()) {
                l_nWidth = l_found->second.first;
                l_nHeight = l_found->second.second;
                l_bCached = true;
            }
        }
        if (!l_bCached) {
            std::unique_ptr<TQDItemTemplate> l_pLoaded;
            qdtcontainer_cpp::ItemSize(qdtcontainer_cpp::EntryItem(*l_pEntry, a_bInstance, l_pLoaded), l_nWidth,
                                       l_nHeight);
            if (m_pSizeCache != nullptr) {
                (*m_pSizeCache)[l_pEntry.get()] = {l_nWidth, l_nHeight};
            }
        }
        for (int32_t j = 0; j < l_nHeight; ++j) {
            // An item that reaches over the bottom or right edge is cut off there. Its remaining
            // cells are not carried over to the next page or row.
            const int32_t l_nRow = l_nY - l_nFirstRow + j;
            if (l_nRow >= l_nRows) {
                break;
            }
            for (int32_t k = 0; k < l_nWidth; ++k) {
                const int32_t l_nColumn = l_nX + k;
                if (l_nColumn >= l_nColumns) {
                    break;
                }
                // Cells are stored row by row: with 7 columns, row 2 and column 3 are cell 2 * 7 +
                // 3 = 17.
                r_grid[static_cast<size_t>(l_nRow * l_nColumns + l_nColumn)] = 1;
            }
        }
    }
}

// Tries the pages in order, and on each page the rows from the top and the columns from the left,
// and returns the top left cell of the place it takes. r_nX and r_nY are set on success alone.
// Nothing is reserved: the caller must add its entry before the next search, or that search can
// return the same cell.
bool TQDContainer::FindFreeSlot(const TQDItem& a_item, bool a_bInstance, int16_t& r_nX, int16_t& r_nY)
{
    int32_t l_nWidth = 0;
    int32_t l_nHeight = 0;
    qdtcontainer_cpp::ItemSize(&a_item, l_nWidth, l_nHeight);
    const int32_t l_nColumns = m_nColumns;
    const int32_t l_nRows = m_nRows;
    const int32_t w = l_nWidth - 1;
    const int32_t h = l_nHeight - 1;
    std::vector<uint8_t> l_grid;
    auto l_cell = [&](int32_t a_nRow, int32_t a_nColumn) -> uint8_t& {
        return l_grid[static_cast<size_t>(a_nRow * l_nColumns + a_nColumn)];
    };
    // An item larger than a page stops the loop before the first page, so no blueprints are loaded
    // for it and the search goes straight to the message below.
    for (int32_t l_nPage = 0; l_nPage < m_nPages && l_nWidth <= l_nColumns && l_nHeight <= l_nRows; ++l_nPage) {
        FillPageGrid(l_nPage, l_grid, a_bInstance);
        for (int32_t r = 0; r + h < l_nRows; ++r) {
            for (int32_t c = 0; c + w < l_nColumns; ++c) {
                if (l_cell(r, c) != 0) {
                    continue;
                }
                // The rectangle is checked from its bottom row upwards, and the first taken cell
                // ends both loops. l_nBlockedRow is then that row's offset from r; it stays -1
                // when every cell is free.
                int32_t l_nBlockedRow = -1;
                for (int32_t dy = h; dy >= 0 && l_nBlockedRow < 0; --dy) {
                    for (int32_t dx = w; dx >= 0; --dx) {
                        if (l_cell(r + dy, c + dx) != 0) {
                            l_nBlockedRow = dy;
                            break;
                        }
                    }
                }
                if (l_nBlockedRow < 0) {
                    r_nX = static_cast<int16_t>(c);
                    // Y counts rows from the top of the first page: row 3 of page 2, with 5 rows a
                    // page, is stored as 13. FillPageGrid reverses this with the page's first row.
                    r_nY = static_cast<int16_t>(l_nPage * l_nRows + r);
                    return true;
                }
                // These marks exist in the scratch grid alone, which FillPageGrid clears for the
                // next page. No entry is changed.
                for (int32_t l_nRow = r; l_nRow < r + l_nBlockedRow; ++l_nRow) {
                    for (int32_t l_nColumn = c; l_nColumn <= c + w; ++l_nColumn) {
                        l_cell(l_nRow, l_nColumn) = 1;
                    }
                }
            }
        }
    }
    // The user is told here, so the callers simply return false. Each failed search shows its own
    // message, those made by Repack included.
    qdtcontainer_cpp::ShowNoRoom(a_item.TemplateResRef.GetResRefStr());
    return false;
}

// Takes the instance over on success. On false r_pInstance still belongs to the caller, with its
// model and scene untouched, because the search comes before any change.
bool TQDContainer::AddItemInstance(std::unique_ptr<TQDItemInstance>& r_pInstance)
{
    if (r_pInstance == nullptr || m_lItems == nullptr) {
        return false;
    }
    int16_t l_nX = 0;
    int16_t l_nY = 0;
    if (!FindFreeSlot(*r_pInstance, true, l_nX, l_nY)) {
        return false;
    }
    // A held item is no longer part of a scene, so its model is deleted and both pointers are
    // cleared. Left set, they would refer to a deleted model and to a scene the item has left.
    delete r_pInstance->m_pModel;
    r_pInstance->m_pModel = nullptr;
    r_pInstance->m_pScene = nullptr;
    r_pInstance->SetPosition(-1.0f, -1.0f, -1.0f);
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_nX = l_nX;
    l_pEntry->m_nY = l_nY;
    l_pEntry->m_pInstance = std::move(r_pInstance);
    m_lItems->push_back(std::move(l_pEntry));
    return true;
}

// Takes the name over on success and leaves it with the caller on false. The blueprint is loaded
// just for its size: one that cannot be loaded is still added and takes a single cell.
bool TQDContainer::AddItemTemplate(std::unique_ptr<CResRef>& r_pResRef)
{
    if (r_pResRef == nullptr || m_lItems == nullptr) {
        return false;
    }
    TQDItemTemplate l_blueprint;
    if (l_blueprint.Load(r_pResRef->GetResRefStr(), kNoResType) == 0) {
        l_blueprint.BaseItem = -1;
    }
    int16_t l_nX = 0;
    int16_t l_nY = 0;
    if (!FindFreeSlot(l_blueprint, false, l_nX, l_nY)) {
        return false;
    }
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_nX = l_nX;
    l_pEntry->m_nY = l_nY;
    l_pEntry->m_pResRef = std::move(r_pResRef);
    m_lItems->push_back(std::move(l_pEntry));
    return true;
}

// Gives an existing entry a new cell and keeps its flags. The entry is moved into the list on
// success alone; Repack depends on still owning it after a failure.
bool TQDContainer::PlaceRef(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, bool a_bInstance)
{
    if (r_pEntry == nullptr || m_lItems == nullptr) {
        return false;
    }
    std::unique_ptr<TQDItemTemplate> l_pLoaded;
    const TQDItem* l_pItem = qdtcontainer_cpp::EntryItem(*r_pEntry, a_bInstance, l_pLoaded);
    // Stands in for an entry with neither name nor instance, so that it is placed as one cell
    // instead of being dereferenced as null.
    TQDItem l_none(false);
    l_none.BaseItem = -1;
    int16_t l_nX = 0;
    int16_t l_nY = 0;
    if (!FindFreeSlot(l_pItem != nullptr ? *l_pItem : l_none, a_bInstance, l_nX, l_nY)) {
        return false;
    }
    r_pEntry->m_nX = l_nX;
    r_pEntry->m_nY = l_nY;
    m_lItems->push_back(std::move(r_pEntry));
    return true;
}

// Lays all items out anew in list order, starting from an empty list, so that gaps close and
// entries that overlapped or lay outside the grid get cells of their own. The list order stays,
// apart from null entries, which are dropped. Both item list writers call this, so positions may
// differ after a save.
void TQDContainer::Repack()
{
    if (m_lItems == nullptr) {
        return;
    }
    std::unique_ptr<TInventoryList> l_pOld = std::move(m_lItems);
    m_lItems = std::make_unique<TInventoryList>();
    // Keyed by the entry's address, which does not change when its unique_ptr moves from the old
    // list to the new one. The map is local, so m_pSizeCache must be null again before this method
    // returns.
    std::map<const QDInventoryObjectRef*, std::pair<int32_t, int32_t>> l_sizes;
    m_pSizeCache = &l_sizes;
    for (auto& l_pEntry : *l_pOld) {
        if (l_pEntry == nullptr) {
            continue;
        }
        if (!PlaceRef(l_pEntry, m_bInstance)) {
            // First fit in list order can fail where the designer's own layout fitted: the item
            // keeps its place rather than being dropped from the file.
            m_lItems->push_back(std::move(l_pEntry));
        }
    }
    m_pSizeCache = nullptr;
}

// a_nIndex counts the entries with this name, not list positions: in sword, potion, sword an index
// of 1 for the sword removes the third entry. An instance container, or an index past the last
// match, gives false and changes nothing.
bool TQDContainer::RemoveTemplateItem(const CResRef& a_cResRef, int32_t a_nIndex)
{
    if (m_bInstance || m_lItems == nullptr) {
        return false;
    }
    int32_t l_nSeen = 0;
    for (auto l_it = m_lItems->begin(); l_it != m_lItems->end(); ++l_it) {
        if (*l_it == nullptr || (*l_it)->m_pResRef == nullptr || !((*l_it)->m_pResRef->IsEqual(a_cResRef))) {
            continue;
        }
        if (l_nSeen++ == a_nIndex) {
            m_lItems->erase(l_it);
            return true;
        }
    }
    return false;
}

// Appends without looking for a cell, unlike AddItemTemplate. The entry gets its place when
// WriteTemplateGFF repacks the list. A name already in the list is added again.
bool TQDContainer::AddEntry(const CResRef& a_cResRef, uint8_t a_nFlags)
{
    if (m_bInstance || m_lItems == nullptr || !a_cResRef.IsValid()) {
        return false;
    }
    auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
    l_pEntry->m_nFlags = a_nFlags;
    l_pEntry->m_pResRef = std::make_unique<CResRef>(a_cResRef);
    m_lItems->push_back(std::move(l_pEntry));
    return true;
}

bool TQDContainer::RemoveEntry(const CResRef& a_cResRef)
{
    return RemoveTemplateItem(a_cResRef, 0);
}

// Sets bits and never clears them, so it expects a fresh entry. An absent field and a field of 0
// both leave the bit unset. Items and placeables have no flags in the file.
void TQDContainer::ReadFlags(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, QDInventoryObjectRef& r_entry) const
{
    auto l_flag = [&](const char* a_pLabel, uint8_t a_nBit) {
        int32_t l_bFound = 0;
        const uint8_t l_nValue = a_pGFF->ReadFieldBYTE(a_pStruct, a_pLabel, &l_bFound, 0);
        if (l_bFound != 0 && l_nValue != 0) {
            r_entry.m_nFlags = static_cast<uint8_t>(r_entry.m_nFlags | a_nBit);
        }
    };
    if (m_nType == kCreature) {
        l_flag("Dropable", QDInventoryObjectRef::kDroppable);
        l_flag("Pickpocketable", QDInventoryObjectRef::kPickpocketable);
    } else if (m_nType == kStore) {
        l_flag("Infinite", QDInventoryObjectRef::kInfinite);
    }
}

// Writes a field for a set flag and nothing for a clear one, which ReadFlags reads back as clear.
void TQDContainer::WriteFlags(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct,
                              const QDInventoryObjectRef& a_entry) const
{
    if (m_nType == kCreature) {
        if ((a_entry.m_nFlags & QDInventoryObjectRef::kDroppable) != 0) {
            a_pGFF->WriteFieldBYTE(a_pStruct, 1, "Dropable");
        }
        if ((a_entry.m_nFlags & QDInventoryObjectRef::kPickpocketable) != 0) {
            a_pGFF->WriteFieldBYTE(a_pStruct, 1, "Pickpocketable");
        }
    } else if (m_nType == kStore && (a_entry.m_nFlags & QDInventoryObjectRef::kInfinite) != 0) {
        a_pGFF->WriteFieldBYTE(a_pStruct, 1, "Infinite");
    }
}

// Adds to the lists without clearing them, so reading into a container that already has items
// keeps those as well. a_sOwner is used for the warning text alone. Elements without a name field
// are skipped.
void TQDContainer::ReadTemplateGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const CTavString& a_sOwner)
{
    int32_t l_bFound = 0;
    CResGFFListRef l_list;
    if (m_lItems != nullptr && a_pGFF->GetList(&l_list, a_pStruct, "ItemList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
                continue;
            }
            const CResRef l_cName = a_pGFF->ReadFieldCResRef(&l_element, "InventoryRes", &l_bFound);
            if (l_bFound == 0) {
                continue;
            }
            // A missing blueprint is reported and its entry dropped in a normal read. During a
            // quiet read the condition fails, so the entry is kept without a message and survives
            // a later write.
            if (!qdtcontainer_cpp::ResourceExists(l_cName, qdtcontainer_cpp::kItemResType) &&
                !TQDQuietInventoryRead::IsActive()) {
                MessageBoxHidingPreview(
                    frmFrame,
                    TavToQString(FormatTlkString(qdtcontainer_cpp::kStrRefMissingItem, l_cName.GetResRefStr(),
                                                 CTavString("UTI"), a_sOwner,
                                                 CTavString(ContainerOwnerFileType(m_nType)))),
                    TavToQString(GetTlkString(qdtcontainer_cpp::kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                    qdv::forms::Buttons::kOk);
                continue;
            }
            auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
            l_pEntry->m_pResRef = std::make_unique<CResRef>(l_cName);
            // The file holds unsigned words and the entry int16_t, so 40000 becomes negative here.
            // FillPageGrid and the writers cast back to uint16_t, which restores the value from
            // the file.
            l_pEntry->m_nX = static_cast<int16_t>(a_pGFF->ReadFieldWORD(&l_element, "Repos_PosX", &l_bFound, 0));
            l_pEntry->m_nY = static_cast<int16_t>(a_pGFF->ReadFieldWORD(&l_element, "Repos_Posy", &l_bFound, 0));
            ReadFlags(a_pGFF, &l_element, *l_pEntry);
            m_lItems->push_back(std::move(l_pEntry));
        }
    }
    if (m_lEquipped != nullptr && a_pGFF->GetList(&l_list, a_pStruct, "Equip_ItemList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
                continue;
            }
            // Worn items are kept without looking for their blueprint, so there is no warning
            // here. When two elements name the same slot, the later one replaces the earlier.
            const CResRef l_cName = a_pGFF->ReadFieldCResRef(&l_element, "EquippedRes", &l_bFound);
            const int32_t l_nSlot = qdtcontainer_cpp::SlotOfStructId(a_pGFF->GetStructId(&l_element));
            if (l_bFound == 0 || l_nSlot < 0) {
                continue;
            }
            auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
            ReadFlags(a_pGFF, &l_element, *l_pEntry);
            l_pEntry->m_pResRef = std::make_unique<CResRef>(l_cName);
            (*m_lEquipped)[static_cast<size_t>(l_nSlot)] = std::move(l_pEntry);
        }
    }
}

// Not const because of Repack, which assigns new positions. An empty item list writes no
// "ItemList" at all, and an entry without a name is written with an empty one.
void TQDContainer::WriteTemplateGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    if (m_lItems != nullptr && !m_lItems->empty()) {
        Repack();
        CResGFFListRef l_list;
        a_pGFF->AddList(&l_list, a_pStruct, "ItemList");
        for (size_t i = 0; i < m_lItems->size(); ++i) {
            const QDInventoryObjectRef* l_pEntry = (*m_lItems)[i].get();
            if (l_pEntry == nullptr) {
                continue;
            }
            CResGFFStructRef l_element;
            a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i));
            a_pGFF->WriteFieldCResRef(&l_element, l_pEntry->m_pResRef != nullptr ? *l_pEntry->m_pResRef : CResRef(),
                                      "InventoryRes");
            a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_pEntry->m_nX), "Repos_PosX");
            a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_pEntry->m_nY), "Repos_Posy");
            WriteFlags(a_pGFF, &l_element, *l_pEntry);
        }
    }
    // The slot vector keeps its length when nothing is worn, so a creature gets an
    // "Equip_ItemList" even if it has no elements.
    if (m_lEquipped != nullptr && !m_lEquipped->empty()) {
        CResGFFListRef l_list;
        a_pGFF->AddList(&l_list, a_pStruct, "Equip_ItemList");
        for (size_t i = 0; i < m_lEquipped->size() && i < kEquipmentSlots; ++i) {
            const QDInventoryObjectRef* l_pEntry = (*m_lEquipped)[i].get();
            if (l_pEntry == nullptr) {
                continue;
            }
            CResGFFStructRef l_element;
            // The struct id is the slot's bit, the reverse of SlotOfStructId: slot 2 is written
            // with id 4. The element's position in the list carries no meaning.
            a_pGFF->AddListElement(&l_element, &l_list, 1u << i);
            a_pGFF->WriteFieldCResRef(&l_element, l_pEntry->m_pResRef != nullptr ? *l_pEntry->m_pResRef : CResRef(),
                                      "EquippedRes");
            WriteFlags(a_pGFF, &l_element, *l_pEntry);
        }
    }
}

namespace qdtcontainer_cpp {

// One held item of a placed object. An entry that names its blueprint only (the blueprint form,
// "InventoryRes" or "EquippedRes", as tools that place objects write it) becomes an instance of
// that blueprint: read as item fields it would be an empty item, and writing the instance file
// back would lose it.
std::unique_ptr<TQDItemInstance> ReadInstanceItem(CResGFF* a_pGFF, const CResGFFStructRef* a_pElement,
                                                  const char* a_pBlueprintLabel)
{
    int32_t l_bFound = 0;
    // "TemplateResRef" marks an element that has the item fields, and those win even if a
    // blueprint name is there too. An element with neither also goes to ReadGITFields.
    const bool l_bFields = a_pGFF->GetFieldByLabel(a_pElement, "TemplateResRef") >= 0;
    const CResRef l_cBlueprint = a_pGFF->ReadFieldCResRef(a_pElement, a_pBlueprintLabel, &l_bFound);
    if (!l_bFields && l_bFound != 0 && !l_cBlueprint.IsEmpty()) {
        TQDItemTemplate l_blueprint;
        if (l_blueprint.Load(l_cBlueprint.GetResRefStr(), kNoResType) != 0) {
            return std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
        }
        // The blueprint cannot be loaded, so the instance carries just its name and the reference
        // is kept. The cast is needed: a bare nullptr would fit both the Scene constructor and the
        // copying one.
        auto l_pItem = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
        l_pItem->TemplateResRef = l_cBlueprint;
        return l_pItem;
    }
    auto l_pItem = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr));
    // A held item has no struct in the comment file, hence the two nulls.
    l_pItem->ReadGITFields(a_pGFF, a_pElement, nullptr, nullptr);
    return l_pItem;
}

}  // namespace qdtcontainer_cpp

// The instance form of ReadTemplateGFF, also adding to what is there. Reading an item can read the
// container of a bag, which comes back here one level deeper.
void TQDContainer::ReadInstanceGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    using qdtcontainer_cpp::ReadInstanceItem;
    const qdtcontainer_cpp::NestingGuard l_guard;
    // Past the limit the container simply stays as it is: the bag itself is kept, its contents are
    // not read, and no error is returned.
    if (l_guard.TooDeep()) {
        return;
    }
    int32_t l_bFound = 0;
    CResGFFListRef l_list;
    if (m_lItems != nullptr && a_pGFF->GetList(&l_list, a_pStruct, "ItemList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
                continue;
            }
            auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
            l_pEntry->m_pInstance = ReadInstanceItem(a_pGFF, &l_element, "InventoryRes");
            l_pEntry->m_nX = static_cast<int16_t>(a_pGFF->ReadFieldWORD(&l_element, "Repos_PosX", &l_bFound, 0));
            l_pEntry->m_nY = static_cast<int16_t>(a_pGFF->ReadFieldWORD(&l_element, "Repos_Posy", &l_bFound, 0));
            ReadFlags(a_pGFF, &l_element, *l_pEntry);
            m_lItems->push_back(std::move(l_pEntry));
        }
    }
    if (m_lEquipped != nullptr && a_pGFF->GetList(&l_list, a_pStruct, "Equip_ItemList") != 0) {
        const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
        for (uint32_t i = 0; i < l_nCount; ++i) {
            CResGFFStructRef l_element;
            if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
                continue;
            }
            const int32_t l_nSlot = qdtcontainer_cpp::SlotOfStructId(a_pGFF->GetStructId(&l_element));
            if (l_nSlot < 0) {
                continue;
            }
            auto l_pEntry = std::make_unique<QDInventoryObjectRef>();
            l_pEntry->m_pInstance = ReadInstanceItem(a_pGFF, &l_element, "EquippedRes");
            ReadFlags(a_pGFF, &l_element, *l_pEntry);
            (*m_lEquipped)[static_cast<size_t>(l_nSlot)] = std::move(l_pEntry);
        }
    }
}

// Repacks and writes like WriteTemplateGFF, but each instance writes its own fields into the
// element before the position and flags are added. Entries without an instance are left out.
void TQDContainer::WriteInstanceGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    if (m_lItems != nullptr && !m_lItems->empty()) {
        Repack();
        CResGFFListRef l_list;
        a_pGFF->AddList(&l_list, a_pStruct, "ItemList");
        for (size_t i = 0; i < m_lItems->size(); ++i) {
            QDInventoryObjectRef* l_pEntry = (*m_lItems)[i].get();
            if (l_pEntry == nullptr || l_pEntry->m_pInstance == nullptr) {
                continue;
            }
            CResGFFStructRef l_element;
            // The id is the list index, so an entry that was skipped leaves a gap in the ids.
            a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i));
            l_pEntry->m_pInstance->WriteGITFields(a_pGFF, &l_element, nullptr, nullptr);
            a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_pEntry->m_nX), "Repos_PosX");
            a_pGFF->WriteFieldWORD(&l_element, static_cast<uint16_t>(l_pEntry->m_nY), "Repos_Posy");
            WriteFlags(a_pGFF, &l_element, *l_pEntry);
        }
    }
    if (m_lEquipped != nullptr && !m_lEquipped->empty()) {
        CResGFFListRef l_list;
        a_pGFF->AddList(&l_list, a_pStruct, "Equip_ItemList");
        for (size_t i = 0; i < m_lEquipped->size() && i < kEquipmentSlots; ++i) {
            QDInventoryObjectRef* l_pEntry = (*m_lEquipped)[i].get();
            if (l_pEntry == nullptr || l_pEntry->m_pInstance == nullptr) {
                continue;
            }
            CResGFFStructRef l_element;
            a_pGFF->AddListElement(&l_element, &l_list, 1u << i);
            l_pEntry->m_pInstance->WriteGITFields(a_pGFF, &l_element, nullptr, nullptr);
            WriteFlags(a_pGFF, &l_element, *l_pEntry);
        }
    }
}

// Adds to the names already there, and does nothing for a container type without a random list.
// Names are not checked against the resources, and duplicates are kept.
void TQDContainer::ReadRandomList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct)
{
    CResGFFListRef l_list;
    if (m_lRandomItems == nullptr || a_pGFF->GetList(&l_list, a_pStruct, "RandomList") == 0) {
        return;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        int32_t l_bFound = 0;
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        const CResRef l_cName = a_pGFF->ReadFieldCResRef(&l_element, "RandomResRef", &l_bFound);
        if (l_bFound != 0) {
            m_lRandomItems->push_back(std::make_unique<CResRef>(l_cName));
        }
    }
}

void TQDContainer::WriteRandomList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const
{
    if (m_lRandomItems == nullptr || m_lRandomItems->empty()) {
        return;
    }
    CResGFFListRef l_list;
    a_pGFF->AddList(&l_list, a_pStruct, "RandomList");
    for (size_t i = 0; i < m_lRandomItems->size(); ++i) {
        CResGFFStructRef l_element;
        a_pGFF->AddListElement(&l_element, &l_list, static_cast<uint32_t>(i));
        // A null name is written as an empty one, so the file has as many elements as the list.
        const CResRef* l_pName = (*m_lRandomItems)[i].get();
        a_pGFF->WriteFieldCResRef(&l_element, l_pName != nullptr ? *l_pName : CResRef(), "RandomResRef");
    }
}

// Makes an independent copy of an entry, with the same cell and flags. An instance is copied
// whole, so later edits to one do not reach the other. Null means there is nothing to copy: no
// name, or a missing blueprint while a_bKeepMissing is false.
std::unique_ptr<QDInventoryObjectRef> TQDContainer::CopyEntry(const QDInventoryObjectRef& a_entry,
                                                              bool a_bKeepMissing) const
{
    auto l_pCopy = std::make_unique<QDInventoryObjectRef>();
    l_pCopy->m_nX = a_entry.m_nX;
    l_pCopy->m_nY = a_entry.m_nY;
    l_pCopy->m_nFlags = a_entry.m_nFlags;
    if (a_entry.m_pInstance != nullptr) {
        l_pCopy->m_pInstance = std::make_unique<TQDItemInstance>(a_entry.m_pInstance.get());
        return l_pCopy;
    }
    if (a_entry.m_pResRef == nullptr || (!a_bKeepMissing && !ItemBlueprintExists(*a_entry.m_pResRef))) {
        return nullptr;
    }
    l_pCopy->m_pResRef = std::make_unique<CResRef>(*a_entry.m_pResRef);
    return l_pCopy;
}

void TQDContainer::CopyFrom(const TQDContainer& a_other)
{
    CopyEntries(a_other, false);
}

void TQDContainer::CopyAllFrom(const TQDContainer& a_other)
{
    CopyEntries(a_other, true);
}

// Replaces the whole contents with copies from a container of the same type and form. CopyFrom
// drops names whose blueprint is missing, and CopyAllFrom keeps them. Going between the blueprint
// and instance forms is the work of CopyFromInstance and CopyFromTemplate.
void TQDContainer::CopyEntries(const TQDContainer& a_other, bool a_bKeepMissing)
{
    assert(m_nType == a_other.m_nType && "this->m_nType == other.Type");
    assert(m_bInstance == a_other.m_bInstance && "this->m_bInstance == other.Instance");
    // Repeats the asserts for builds in which they are compiled out. A self-copy has to stop here
    // too, since the lists are cleared before they are read.
    if (m_nType != a_other.m_nType || m_bInstance != a_other.m_bInstance || this == &a_other) {
        return;
    }
    CopyRandomListFrom(a_other);
    ClearItems();
    ClearEquipment();
    m_bInstance = a_other.m_bInstance;
    if (a_other.m_lItems != nullptr) {
        if (m_lItems == nullptr) {
            m_lItems = std::make_unique<TInventoryList>();
        }
        for (const auto& l_pEntry : *a_other.m_lItems) {
            if (l_pEntry != nullptr) {
                std::unique_ptr<QDInventoryObjectRef> l_pCopy = CopyEntry(*l_pEntry, a_bKeepMissing);
                if (l_pCopy != nullptr) {
                    m_lItems->push_back(std::move(l_pCopy));
                }
            }
        }
    }
    if (a_other.m_lEquipped == nullptr) {
        m_lEquipped.reset();
        return;
    }
    if (m_lEquipped == nullptr) {
        m_lEquipped = std::make_unique<TInventoryList>(kEquipmentEntries);
    }
    // Grows to the longer of the two vectors, so that each slot of the source has the same index
    // here.
    m_lEquipped->resize(std::max(m_lEquipped->size(), a_other.m_lEquipped->size()));
    for (size_t i = 0; i < a_other.m_lEquipped->size(); ++i) {
        const QDInventoryObjectRef* l_pEntry = (*a_other.m_lEquipped)[i].get();
        if (l_pEntry != nullptr) {
            (*m_lEquipped)[i] = CopyEntry(*l_pEntry, a_bKeepMissing);
        }
    }
}

// Takes over the type and grid size along with the names, which CopyEntries relies on for those
// values. A null name becomes an empty one, so the lists keep the same length.
void TQDContainer::CopyRandomListFrom(const TQDContainer& a_other)
{
    m_nPages = a_other.m_nPages;
    m_nColumns = a_other.m_nColumns;
    m_nRows = a_other.m_nRows;
    m_nType = a_other.m_nType;
    ClearRandomList();
    if (a_other.m_lRandomItems != nullptr && this != &a_other) {
        if (m_lRandomItems == nullptr) {
            m_lRandomItems = std::make_unique<TRandomItemRefs>();
        }
        for (const auto& l_pName : *a_other.m_lRandomItems) {
            m_lRandomItems->push_back(std::make_unique<CResRef>(l_pName != nullptr ? *l_pName : CResRef()));
        }
    }
}

void TQDContainer::AppendRandomList(const TQDContainer& a_other)
{
    assert(a_other.m_lRandomItems != nullptr && "ap_Container->RandomItems");
    assert(m_lRandomItems != nullptr && "this->m_lRandomItems");
    // Appending a list to itself would grow the vector while it is being walked and invalidate the
    // iterators, so that case returns at once.
    if (a_other.m_lRandomItems == nullptr || m_lRandomItems == nullptr || this == &a_other) {
        return;
    }
    for (const auto& l_pName : *a_other.m_lRandomItems) {
        m_lRandomItems->push_back(std::make_unique<CResRef>(l_pName != nullptr ? *l_pName : CResRef()));
    }
}

// Turns an instance inventory into the blueprint form: each instance is reduced to its
// TemplateResRef, and whatever else was changed on it is not carried over. Cells and flags are
// kept. Containers in any other pairing of forms are left as they are.
void TQDContainer::CopyFromInstance(const TQDContainer& a_other)
{
    if (m_bInstance || !a_other.m_bInstance) {
        return;
    }
    ClearItems();
    ClearEquipment();
    auto l_convert = [](const TInventoryList& a_list) {
        auto l_pList = std::make_unique<TInventoryList>();
        for (const auto& l_pEntry : a_list) {
            if (l_pEntry == nullptr) {
                // Empty entries are kept as nulls because the same code converts the equipment,
                // where dropping one would move the later items to wrong slots.
                l_pList->push_back(nullptr);
                continue;
            }
            auto l_pCopy = std::make_unique<QDInventoryObjectRef>();
            l_pCopy->m_nX = l_pEntry->m_nX;
            l_pCopy->m_nY = l_pEntry->m_nY;
            l_pCopy->m_nFlags = l_pEntry->m_nFlags;
            l_pCopy->m_pResRef = std::make_unique<CResRef>(
                l_pEntry->m_pInstance != nullptr ? l_pEntry->m_pInstance->TemplateResRef : CResRef());
            l_pList->push_back(std::move(l_pCopy));
        }
        return l_pList;
    };
    m_lItems = a_other.m_lItems != nullptr ? l_convert(*a_other.m_lItems) : nullptr;
    m_lEquipped = a_other.m_lEquipped != nullptr ? l_convert(*a_other.m_lEquipped) : nullptr;
}

// The reverse of CopyFromInstance: builds a full item instance from each blueprint name. A list
// that the source lacks is removed here as well, because ListsEqual treats a null list and an
// empty one as different.
void TQDContainer::CopyFromTemplate(const TQDContainer& a_other)
{
    if (!m_bInstance || a_other.m_bInstance) {
        return;
    }
    ClearItems();
    ClearEquipment();
    if (a_other.m_lItems != nullptr) {
        if (m_lItems == nullptr) {
            m_lItems = std::make_unique<TInventoryList>();
        }
        InstantiateItems(a_other);
    } else {
        m_lItems.reset();
    }
    if (a_other.m_lEquipped != nullptr) {
        if (m_lEquipped == nullptr) {
            m_lEquipped = std::make_unique<TInventoryList>(kEquipmentEntries);
        }
        InstantiateEquipment(a_other);
    } else {
        m_lEquipped.reset();
    }
}

// Appends an instance for each named entry, at the same cell and with the same flags, and does not
// clear first; CopyFromTemplate does that. A missing blueprint is reported and left out.
void TQDContainer::InstantiateItems(const TQDContainer& a_other)
{
    // Building an instance from a bag blueprint can fill a container inside it. The guard ends
    // this for a bag that contains itself: beyond the limit, the innermost bag stays empty.
    const qdtcontainer_cpp::NestingGuard l_guard;
    if (a_other.m_lItems == nullptr || this == &a_other || l_guard.TooDeep()) {
        return;
    }
    if (m_lItems == nullptr) {
        m_lItems = std::make_unique<TInventoryList>();
    }
    for (const auto& l_pEntry : *a_other.m_lItems) {
        if (l_pEntry == nullptr || l_pEntry->m_pResRef == nullptr) {
            continue;
        }
        if (!ItemBlueprintExists(*l_pEntry->m_pResRef)) {
            ReportMissingBlueprint(nullptr, *l_pEntry->m_pResRef, qdtcontainer_cpp::kItemResType);
            continue;
        }
        TQDItemTemplate l_blueprint;
        l_blueprint.Load(l_pEntry->m_pResRef->GetResRefStr(), kNoResType);
        auto l_pCopy = std::make_unique<QDInventoryObjectRef>();
        l_pCopy->m_nX = l_pEntry->m_nX;
        l_pCopy->m_nY = l_pEntry->m_nY;
        l_pCopy->m_nFlags = l_pEntry->m_nFlags;
        l_pCopy->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
        m_lItems->push_back(std::move(l_pCopy));
    }
}

// Fills the slots by index, up to the shorter of the two vectors. A slot that is empty in the
// source is not touched here. Missing blueprints are passed over without the report that
// InstantiateItems makes.
void TQDContainer::InstantiateEquipment(const TQDContainer& a_other)
{
    assert(a_other.m_lEquipped != nullptr && "ap_Container->Equipped");
    assert(m_lEquipped != nullptr && "this->m_lEquipped");
    const qdtcontainer_cpp::NestingGuard l_guard;
    if (a_other.m_lEquipped == nullptr || m_lEquipped == nullptr || this == &a_other || l_guard.TooDeep()) {
        return;
    }
    for (size_t i = 0; i < a_other.m_lEquipped->size() && i < m_lEquipped->size(); ++i) {
        const QDInventoryObjectRef* l_pEntry = (*a_other.m_lEquipped)[i].get();
        if (l_pEntry == nullptr || l_pEntry->m_pResRef == nullptr) {
            continue;
        }
        (*m_lEquipped)[i].reset();
        // The slot has already been emptied at this point, so a missing blueprint leaves nothing
        // worn there instead of the former item.
        if (!ItemBlueprintExists(*l_pEntry->m_pResRef)) {
            continue;
        }
        TQDItemTemplate l_blueprint;
        l_blueprint.Load(l_pEntry->m_pResRef->GetResRefStr(), kNoResType);
        auto l_pCopy = std::make_unique<QDInventoryObjectRef>();
        l_pCopy->m_nFlags = l_pEntry->m_nFlags;
        l_pCopy->m_pInstance = std::make_unique<TQDItemInstance>(static_cast<Scene*>(nullptr), &l_blueprint);
        (*m_lEquipped)[i] = std::move(l_pCopy);
    }
}

namespace qdtcontainer_cpp {

// Two entries must agree in cell and flags before their items are compared. Two instances are
// compared by their data and two blueprint entries by name. An entry that lacks its item or name
// equals nothing, not even another such entry.
bool EntriesEqual(const QDInventoryObjectRef& a_left, bool a_bLeftInstance, const QDInventoryObjectRef& a_right,
                  bool a_bRightInstance)
{
    if (a_left.m_nX != a_right.m_nX || a_left.m_nY != a_right.m_nY || a_left.m_nFlags != a_right.m_nFlags) {
        return false;
    }
    if (a_bLeftInstance && a_bRightInstance) {
        return a_left.m_pInstance != nullptr && a_right.m_pInstance != nullptr &&
               a_left.m_pInstance->IsEqualData(*a_right.m_pInstance);
    }
    if (!a_bLeftInstance && !a_bRightInstance) {
        return a_left.m_pResRef != nullptr && a_right.m_pResRef != nullptr &&
               a_left.m_pResRef->IsEqual(*a_right.m_pResRef);
    }
    const QDInventoryObjectRef& l_instance = a_bLeftInstance ? a_left : a_right;
    const QDInventoryObjectRef& l_blueprint = a_bLeftInstance ? a_right : a_left;
    if (l_instance.m_pInstance == nullptr || l_blueprint.m_pResRef == nullptr) {
        return false;
    }
    // For a mixed pair the blueprint is loaded and compared as item data. Comment and resource
    // type are taken from the instance first, so a difference in those two does not count.
    TQDItemTemplate l_loaded;
    l_loaded.Load(l_blueprint.m_pResRef->GetResRefStr(), kNoResType);
    l_loaded.Comment = l_instance.m_pInstance->Comment;
    l_loaded.m_nResType = l_instance.m_pInstance->m_nResType;
    return l_instance.m_pInstance->IsEqualData(l_loaded);
}

// Compares position by position, so the same items in another order are not equal. Empty entries
// match empty ones, and a null list matches just another null list.
bool ListsEqual(const TInventoryList* a_pLeft, bool a_bLeftInstance, const TInventoryList* a_pRight,
                bool a_bRightInstance)
{
    if (a_pLeft == nullptr || a_pRight == nullptr) {
        return a_pLeft == a_pRight;
    }
    if (a_pLeft->size() != a_pRight->size()) {
        return false;
    }
    for (size_t i = 0; i < a_pLeft->size(); ++i) {
        const QDInventoryObjectRef* l_pLeft = (*a_pLeft)[i].get();
        const QDInventoryObjectRef* l_pRight = (*a_pRight)[i].get();
        if (l_pLeft == nullptr || l_pRight == nullptr) {
            if (l_pLeft != l_pRight) {
                return false;
            }
            continue;
        }
        if (!EntriesEqual(*l_pLeft, a_bLeftInstance, *l_pRight, a_bRightInstance)) {
            return false;
        }
    }
    return true;
}

}  // namespace qdtcontainer_cpp

// m_bInstance is deliberately not part of the test, so a placed object's inventory can be compared
// with its blueprint's. That case loads a blueprint for each pair of entries compared, so the
// cheap checks of size and random names come first.
bool TQDContainer::IsEqual(const TQDContainer& a_other) const
{
    if (m_nRows != a_other.m_nRows || m_nPages != a_other.m_nPages || m_nType != a_other.m_nType ||
        m_nColumns != a_other.m_nColumns) {
        return false;
    }
    const TRandomItemRefs* l_pLeft = m_lRandomItems.get();
    const TRandomItemRefs* l_pRight = a_other.m_lRandomItems.get();
    if (l_pLeft == nullptr || l_pRight == nullptr) {
        if (l_pLeft != l_pRight) {
            return false;
        }
    } else {
        if (l_pLeft->size() != l_pRight->size()) {
            return false;
        }
        for (size_t i = 0; i < l_pLeft->size(); ++i) {
            const CResRef* l_pA = (*l_pLeft)[i].get();
            const CResRef* l_pB = (*l_pRight)[i].get();
            if ((l_pA == nullptr) != (l_pB == nullptr) || (l_pA != nullptr && !l_pA->IsEqual(*l_pB))) {
                return false;
            }
        }
    }
    return qdtcontainer_cpp::ListsEqual(m_lEquipped.get(), m_bInstance, a_other.m_lEquipped.get(),
                                        a_other.m_bInstance) &&
           qdtcontainer_cpp::ListsEqual(m_lItems.get(), m_bInstance, a_other.m_lItems.get(), a_other.m_bInstance);
}

// Gathers the items and everything nested in them, the contents of a bag before the bag itself. An
// item that occurs twice is collected twice.
void TQDContainer::CollectItems(TQDCollectedItems& r_items) const
{
    const qdtcontainer_cpp::NestingGuard l_guard;
    if (l_guard.TooDeep()) {
        return;
    }
    for (const TInventoryList* l_pList : {m_lItems.get(), m_lEquipped.get()}) {
        if (l_pList == nullptr) {
            continue;
        }
        for (const auto& l_pEntry : *l_pList) {
            if (l_pEntry == nullptr) {
                continue;
            }
            if (l_pEntry->m_pInstance != nullptr) {
                l_pEntry->m_pInstance->Container.CollectItems(r_items);
                // A plain pointer into this container, valid as long as the entry keeps its
                // instance. The collector does not own it.
                r_items.m_instances.push_back(l_pEntry->m_pInstance.get());
            } else if (l_pEntry->m_pResRef != nullptr) {
                TQDItemTemplate l_blueprint;
                l_blueprint.Load(l_pEntry->m_pResRef->GetResRefStr(), kNoResType);
                l_blueprint.Container.CollectItems(r_items);
                // Copied, because a name found inside a bag belongs to l_blueprint of the calling
                // level, which is destroyed at the end of its step.
                r_items.m_resRefs.push_back(std::make_unique<CResRef>(*l_pEntry->m_pResRef));
            }
        }
    }
}
