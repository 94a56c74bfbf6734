// TdlgInventory: the modal "Inventory Contents" editor of what an object carries: a creature's
// equipment and backpack (kind 0), a bag's contents (1), a placeable's contents (2) or a store's
// five stock pages (3). It works on a copy of the owner's container or store and writes the copy
// back only on OK; Cancel leaves the owner as it was.
//
// Entries hold item instances (instance mode, a placed owner) or item blueprint names (blueprint
// mode). Blueprint entries whose item blueprint the resource manager lacks (a hak that is not
// loaded) are kept as they are and drawn as unknown, so that OK does not drop them from the owner.
//
// Every drop handler takes the control the drag came from (a palette tree, the backpack grid, a
// slot image), so that Qt's drag and drop and direct callers run the same code.
//
// Creature kind: 18 slot images (slots 0-17 of the 22-entry equipment list; 18-21 are carried
// unchanged), the hand, shield and feat rules, and automatic equipping on a double click in the
// backpack. Feats that the feat question grants go into FeatIds, which the creature sheet applies
// only after OK.
//
// Store kind: an item dropped from the palette goes to the page its base item's StorePanel names
// (a StorePanel outside 0-4 is refused with a message); the options show what the store sells and
// buys it for:
//   sell = MarkUp x cost x 0.01, buy = MarkDown x cost x 0.01, black-market buy = BM_MarkDown x
//   cost x 0.01, each truncated, and each below 1 raised to 1 unless the item is a plot item
//   (whose cost counts as 0).
#pragma once

#include <QDialog>
#include <QPoint>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "tavbase/resref.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class QDInventoryObjectRef;
class TQDContainer;
class TQDItem;
class TQDItemInstance;
class TQDItemTemplate;
class TQDStore;
class TQDStoreInstance;
class TQDStoreTemplate;

// The items dropped out of a placed owner's inventory; the area view places them after OK.
using TDroppedItems = std::vector<std::unique_ptr<TQDItemInstance>>;

class TdlgInventory : public QDialog {
public:
    static constexpr int32_t kCreature = 0;
    static constexpr int32_t kItem = 1;
    static constexpr int32_t kPlaceable = 2;
    static constexpr int32_t kStore = 3;
    static constexpr int32_t kSlotImages = 18;
    static constexpr int32_t kFirstNaturalSlot = 14;
    static constexpr int32_t kRightHand = 4;
    static constexpr int32_t kLeftHand = 5;
    static constexpr int32_t kPages = 5;

    // Verdicts of the equipment rules.
    enum EVerdict : int32_t { kRefused = 0, kIntoFreeSlot = 1, kDisplaceOccupant = 2, kEmptyHands = 3 };

    // a_pDropped: the owner's dropped-items list (instance mode; may be null). Either a container
    // (kinds 0-2) or store data (kind 3) is given.
    TdlgInventory(QWidget* a_pOwner, bool a_bInstance, int32_t a_nKind, char a_cGender, TDroppedItems* a_pDropped,
                  TQDStore* a_pStore, TQDContainer* a_pContainer);
    // A container without a dropped-items list (item and creature sheets).
    TdlgInventory(QWidget* a_pOwner, bool a_bInstance, int32_t a_nKind, char a_cGender, TQDContainer* a_pContainer);
    ~TdlgInventory() override;
    TdlgInventory(const TdlgInventory&) = delete;
    TdlgInventory& operator=(const TdlgInventory&) = delete;

    // Set by the caller after construction: the edited object's blueprint (Edit refuses it), and
    // for a creature its size category, model kind ('P', 'F', 'L' or 0) and its feats.
    CResRef OwnerResRef;
    int32_t SizeCategory = 0;
    char ModelKind = 0;
    std::vector<uint16_t> FeatIds;
    // The feat rule runs only when the caller handed the creature's feats.
    bool FeatListGiven = false;

    // False when the editor could not be set up (a creature container without its 22 equipment
    // entries): the problem was reported, nothing can be changed and exec() answers Rejected.
    bool IsUsable() const { return m_bUsable; }
    int exec() override;

    // ---- Entries ----
    // The item data of an entry: the instance's, or a blueprint loaded into r_pLoaded; null for a
    // blueprint that does not exist.
    TQDItem* GetItemFromInventoryObject(const QDInventoryObjectRef* a_pEntry,
                                        std::unique_ptr<TQDItemTemplate>& r_pLoaded) const;
    void ShowSelection(QDInventoryObjectRef* a_pEntry, int32_t a_nSlot);
    QDInventoryObjectRef* SelectedEntry() const { return m_pSelected; }
    int32_t SelectedSlot() const { return m_nSelectedSlot; }
    std::unique_ptr<QDInventoryObjectRef> TakeFromBackpack(int32_t a_nRow);
    void EditEntry(QTableWidget* a_pGrid, std::vector<std::unique_ptr<QDInventoryObjectRef>>* a_pList,
                   QDInventoryObjectRef* a_pEntry);
    void WriteBackContainer();
    void WriteBackStore();

    // ---- Sources of a drag ----
    bool IsPaletteSource(QObject* a_pSource, int32_t& r_nResType, CResRef& r_cResRef) const;
    bool IsBackpackSource(QObject* a_pSource) const;
    bool IsSlotSource(QObject* a_pSource, int32_t& r_nSlot) const;

    // ---- Drops ----
    bool DropOnBackpack(QObject* a_pSource);
    bool DropOnStore(QObject* a_pSource);
    // The trash: deletes the source's entry (a grid's current row, or a slot's occupant).
    bool DropOnTrash(QObject* a_pSource);
    // A drop on a slot image from any source.
    bool DropOnSlot(QWidget* a_pImage, QObject* a_pSource);
    // The drop image (instance mode): the backpack's current item goes to the dropped items.
    void DropToGround();
    // A double click on a palette node (stores: to its page; otherwise to the backpack).
    void tvItemsDblClick(QTreeWidget* a_pTree);
    // The palette: a new item blueprint through the item wizard; Edit and Edit Copy of the
    // selected node through the main window; the node of a blueprint selected.
    void mbNewClick();
    void miEditClick(bool a_bCopy);
    void EditPaletteItem(QTreeWidgetItem* a_pNode, bool a_bCopy);
    void SelectPaletteNode(const CResRef& a_cResRef);
    void mbOkClick();
    // Random Item Templates: the item generator chooser on the working container (the button is
    // hidden in every kind).
    void mbRandomClick();

    // ---- Equipment ----
    int32_t SlotOfImage(const QObject* a_pControl) const;
    bool SlotAccepts(const QObject* a_pImage, int32_t a_nBaseItem, int32_t* r_pSlot = nullptr) const;
    int32_t CheckEquip(const QDInventoryObjectRef* a_pEntry, int32_t& r_nSlot);
    bool ApplyEquipVerdict(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, int32_t a_nSlot, int32_t a_nVerdict);
    bool PutInSlot(std::unique_ptr<QDInventoryObjectRef>& r_pEntry, int32_t a_nSlot);
    std::unique_ptr<QDInventoryObjectRef> TakeFromSlot(int32_t a_nSlot);
    bool EquipFromPalette(QWidget* a_pImage, const CResRef& a_cResRef, int32_t a_nResType);
    bool EquipFromBackpack(QWidget* a_pImage);
    bool EquipFromSlot(QWidget* a_pImage, int32_t a_nSourceSlot);
    // Moves a slot's entry into the backpack (drop on the backpack, double click on a slot).
    bool UnequipToBackpack(int32_t a_nSlot);
    void RefreshSlotImages(int32_t a_nFirst, int32_t a_nEnd);
    // A double click on the backpack's current row, then the mouse-up that completes it.
    void dgBackpackDblClick();
    void dgBackpackMouseUp();
    const QDInventoryObjectRef* SlotEntry(int32_t a_nSlot) const;
    int32_t LastSizeDifference() const { return m_nDifference; }

    // ---- Store ----
    void pcContentsChange();
    void ShowPrices(bool a_bClear, TQDItem* a_pBlueprint);
    TQDContainer* PageContainer(int32_t a_nPage) const;
    QTableWidget* PageGrid(int32_t a_nPage) const;
    TQDContainer* WorkingContainer() const { return m_pContainer.get(); }
    TQDStore* WorkingStore() const { return m_pWorkStore; }

    // Rows of a grid's list, redrawn (the row count is the entries plus one).
    void RefreshGrid(QTableWidget* a_pGrid);
    // Selects a grid's row (current row and selection), as a click on it does.
    void SelectGridRow(QTableWidget* a_pGrid, int32_t a_nRow);
    std::vector<std::unique_ptr<QDInventoryObjectRef>>* GridList(const QTableWidget* a_pGrid) const;

    // Controls.
    QPushButton* mbNew = nullptr;
    QTabWidget* pcPalettes = nullptr;
    QWidget* tsStandardPalette = nullptr;
    QWidget* tsCustomPalette = nullptr;
    QTreeWidget* tvItems = nullptr;
    QTreeWidget* tvCustomItems = nullptr;
    QWidget* pRight = nullptr;
    QWidget* pOptions = nullptr;
    QWidget* gbOptions = nullptr;
    QLabel* lSelected = nullptr;
    QPlainTextEdit* meSelectedName = nullptr;
    QWidget* pStoreOptions = nullptr;
    QLabel* lSell = nullptr;
    QLabel* lBuy = nullptr;
    QLabel* lBMBuy = nullptr;
    QLabel* lSellValue = nullptr;
    QLabel* lBuyValue = nullptr;
    QLabel* lBMBuyValue = nullptr;
    QLabel* lBMgp = nullptr;
    QCheckBox* cbInfinite = nullptr;
    QWidget* pCreatureOptions = nullptr;
    QCheckBox* cbDropable = nullptr;
    QCheckBox* cbPickpocketable = nullptr;
    QTabWidget* pgInventory = nullptr;
    QWidget* tsStandard = nullptr;
    QWidget* tsNatural = nullptr;
    QTabWidget* pcContents = nullptr;
    QWidget* tsContents = nullptr;
    QTableWidget* dgBackpack = nullptr;
    std::array<QWidget*, kPages> StorePages{};
    std::array<QTableWidget*, kPages> StoreGrids{};
    std::array<QLabel*, kSlotImages> SlotImages{};
    QLabel* imTrash = nullptr;
    QLabel* imDrop = nullptr;
    QPushButton* mbOk = nullptr;
    QPushButton* mbCancel = nullptr;
    QPushButton* mbRandom = nullptr;

protected:
    bool eventFilter(QObject* a_pWatched, QEvent* a_pEvent) override;

private:
    void BuildControls();
    void Localize();
    void ArrangeByKind();
    void CopyPalettes();
    int32_t BaseItemOf(const QDInventoryObjectRef* a_pEntry) const;
    int32_t BaseItemOfBlueprint(const CResRef& a_cResRef) const;
    std::unique_ptr<QDInventoryObjectRef> NewEntryFromBlueprint(const CResRef& a_cResRef) const;
    bool AddBlueprintToContainer(TQDContainer& r_container, const CResRef& a_cResRef);
    bool PlaceInBackpack(std::unique_ptr<QDInventoryObjectRef>& r_pEntry);
    int32_t CheckHands(int32_t a_nBaseItem, int32_t& r_nSlot);
    int32_t CheckShield(int32_t a_nBaseItem);
    int32_t CheckFeats(const QDInventoryObjectRef* a_pEntry, int32_t a_nBaseItem, int32_t a_nVerdict);
    void ClearSelectionControls();
    void FreeSelectionIfGone();
    void StartDrag(QWidget* a_pSource);
    void DeleteFromGrid(QTableWidget* a_pGrid);
    void Warn(int32_t a_nText, int32_t a_nCaption);

    int32_t m_nKind = 0;
    bool m_bInstance = false;
    char m_cGender = 'm';
    bool m_bUsable = true;
    TQDContainer* m_pOwnerContainer = nullptr;
    TQDStore* m_pOwnerStore = nullptr;
    std::unique_ptr<TQDContainer> m_pContainer;
    std::unique_ptr<TQDStoreInstance> m_pStoreInstance;
    std::unique_ptr<TQDStoreTemplate> m_pStoreTemplate;
    TQDStore* m_pWorkStore = nullptr;
    TDroppedItems* m_pOwnerDropped = nullptr;
    TDroppedItems m_dropped;
    QDInventoryObjectRef* m_pSelected = nullptr;
    int32_t m_nSelectedSlot = -1;
    std::array<CResRef, 22> m_emptySlotPictures{};
    int32_t m_nDifference = 0;
    bool m_bPendingDoubleClick = false;
    QWidget* m_pDragSource = nullptr;
    QPoint m_dragStart;
};
