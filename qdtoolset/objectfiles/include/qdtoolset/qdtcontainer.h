// TQDContainer: one object's inventory. A creature's backpack and equipment, a bag's contents, a
// placeable's contents or one of a store's five stocks. A blueprint container names item
// blueprints; an instance container owns item instances (which may hold containers of their own).
//
// Items lie on pages of a fixed grid; an entry's y counts rows over all pages (page x rows + row).
//
//   kind          pages  columns  rows  equipment  random list  flag fields written
//   0 creature        6       10     6  22 slots   yes          "Dropable" (1), "Pickpocketable" (2)
//   1 item            1        7     5  no         no           none
//   2 placeable     255        7     5  no         yes          none
//   3 store         255       10    10  no         no           "Infinite" (4)
//
// GFF lists: "ItemList" (struct id = list index; blueprint: "InventoryRes", instance: the item's
// own fields; then "Repos_PosX", "Repos_Posy" as WORD and the flag fields), "Equip_ItemList"
// (struct id 1 << slot; blueprint: "EquippedRes") and "RandomList" ("RandomResRef").
//
// Positions are 16 bits wide all through the placement: a store's 2550 rows do not fit 8 bits.
// Saving repacks the items first fit in list order; an entry that no longer finds room keeps its
// position and is still written, so that a save never loses a designer's item.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFStructRef;
class TQDItem;
class TQDItemInstance;

// One inventory entry: the instance form owns an item instance, the blueprint form a name.
class QDInventoryObjectRef {
public:
    static constexpr uint8_t kDroppable = 1;
    static constexpr uint8_t kPickpocketable = 2;
    static constexpr uint8_t kInfinite = 4;

    QDInventoryObjectRef();
    ~QDInventoryObjectRef();
    QDInventoryObjectRef(const QDInventoryObjectRef&) = delete;
    QDInventoryObjectRef& operator=(const QDInventoryObjectRef&) = delete;

    int16_t m_nX = -1;
    int16_t m_nY = -1;
    uint8_t m_nFlags = 0;
    std::unique_ptr<TQDItemInstance> m_pInstance;
    std::unique_ptr<CResRef> m_pResRef;
};

using TInventoryList = std::vector<std::unique_ptr<QDInventoryObjectRef>>;
using TRandomItemRefs = std::vector<std::unique_ptr<CResRef>>;
// What CollectItems gathers: the instances it points at (not owned) or names it made (owned).
struct TQDCollectedItems {
    std::vector<TQDItemInstance*> m_instances;
    std::vector<std::unique_ptr<CResRef>> m_resRefs;
};

// While one lives, blueprint inventories keep the entries whose item blueprint the resource
// manager lacks, and show no box for them: the dependency walk reads blueprints so and records
// such items as missing.
class TQDQuietInventoryRead {
public:
    TQDQuietInventoryRead();
    ~TQDQuietInventoryRead();
    TQDQuietInventoryRead(const TQDQuietInventoryRead&) = delete;
    TQDQuietInventoryRead& operator=(const TQDQuietInventoryRead&) = delete;
    static bool IsActive();
};

class TQDContainer {
public:
    static constexpr uint8_t kCreature = 0;
    static constexpr uint8_t kItem = 1;
    static constexpr uint8_t kPlaceable = 2;
    static constexpr uint8_t kStore = 3;
    static constexpr int32_t kEquipmentEntries = 22;
    static constexpr int32_t kEquipmentSlots = 18;

    TQDContainer(uint8_t a_nType, bool a_bInstance);
    ~TQDContainer();
    TQDContainer(const TQDContainer&) = delete;
    TQDContainer& operator=(const TQDContainer&) = delete;

    void ClearItems();
    void ClearEquipment();
    void ClearRandomList();

    // The first free place in reading order on the lowest page for the item's size; false after
    // the no-room message. a_bInstance tells how the entries already on the pages are sized.
    bool FindFreeSlot(const TQDItem& a_item, bool a_bInstance, int16_t& r_nX, int16_t& r_nY);
    // Marks (1) the cells of the page that the item list's entries cover, clipped to the page.
    void FillPageGrid(int32_t a_nPage, std::vector<uint8_t>& r_grid, bool a_bInstance);
    // Instance containers: takes the instance (model deleted, scene cleared, position -1) when a
    // place is free; false leaves it with the caller.
    bool AddItemInstance(std::unique_ptr<TQDItemInstance>& r_pInstance);
    // Blueprint containers: takes the name when a place is free; false leaves it with the caller.
    bool AddItemTemplate(std::unique_ptr<CResRef>& r_pResRef);
    // Finds a new place for the entry and appends it; false leaves the entry with the caller.
    bool PlaceRef(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, bool a_bInstance);
    // Places every entry again, first fit in list order. An entry that finds no room stays where
    // it was (and is named in the no-room message).
    void Repack();
    bool RemoveTemplateItem(const CResRef& a_cResRef, int32_t a_nIndex);
    // Blueprint containers: an entry of the item blueprint with the flags and no place yet (both
    // coordinates -1, placed by the next Relayout or save); false for an instance container.
    bool AddEntry(const CResRef& a_cResRef, uint8_t a_nFlags);
    // Takes the first entry of that item blueprint out; false when there is none.
    bool RemoveEntry(const CResRef& a_cResRef);
    // Places every entry again (Repack).
    void Relayout() { Repack(); }

    void ReadTemplateGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const CTavString& a_sOwner);
    void WriteTemplateGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void ReadInstanceGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteInstanceGFF(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void ReadRandomList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct);
    void WriteRandomList(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct) const;

    void CopyFrom(const TQDContainer& a_other);
    // The same, but a blueprint entry whose item blueprint is missing (a hak not loaded) is kept:
    // an editor's working copy must give back everything it was given.
    void CopyAllFrom(const TQDContainer& a_other);
    void CopyRandomListFrom(const TQDContainer& a_other);
    void AppendRandomList(const TQDContainer& a_other);
    void CopyFromInstance(const TQDContainer& a_other);
    void CopyFromTemplate(const TQDContainer& a_other);
    void InstantiateItems(const TQDContainer& a_other);
    void InstantiateEquipment(const TQDContainer& a_other);

    bool IsEqual(const TQDContainer& a_other) const;
    void CollectItems(TQDCollectedItems& r_items) const;

    uint8_t GetType() const { return m_nType; }
    bool IsInstance() const { return m_bInstance; }

    std::unique_ptr<TInventoryList> m_lItems;
    std::unique_ptr<TInventoryList> m_lEquipped;
    std::unique_ptr<TRandomItemRefs> m_lRandomItems;
    uint8_t m_nPages = 0;
    uint8_t m_nColumns = 0;
    uint8_t m_nRows = 0;
    uint8_t m_nType = 0;
    bool m_bInstance = false;

private:
    void ReadFlags(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, QDInventoryObjectRef& r_entry) const;
    void WriteFlags(CResGFF* a_pGFF, const CResGFFStructRef* a_pStruct, const QDInventoryObjectRef& a_entry) const;
    std::unique_ptr<QDInventoryObjectRef> CopyEntry(const QDInventoryObjectRef& a_entry, bool a_bKeepMissing) const;
    void CopyEntries(const TQDContainer& a_other, bool a_bKeepMissing);

    // While a repack runs, the sizes of the entries already looked up: a blueprint entry's size
    // needs its blueprint loaded, and every placement looks at every entry of every page.
    std::map<const QDInventoryObjectRef*, std::pair<int32_t, int32_t>>* m_pSizeCache = nullptr;
};

// The inventory's kind letters for messages: "UTC", "UTI", "UTP", "UTM".
const char* ContainerOwnerFileType(uint8_t a_nType);
// True when the item blueprint exists as a current (uti) or, failing that, an old (bti) resource.
bool ItemBlueprintExists(const CResRef& a_cResRef);
