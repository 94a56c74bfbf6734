// CGuiItemGrid: a grid of square item cells in which an item covers a block of cells (its icon's
// width x height). The server addresses rows over all pages (absolute rows: page x rows + local
// row); the grid shows one page and a cell of another page is neither filled, read nor cleared.
//
// Everything the server places is range-checked first: a block that does not fit inside the grid
// is refused, so no position sent by the server writes outside the cell map.
//
// Drops: the drag machinery offers a dragged item (or gold) to the grid; NegotiateDrop decides from
// the source's kind tag, the item, the item under the pointer and the free cells whether the drop
// is a placement, a put-into-container or a merge, sends the matching request and answers the
// drag's flag bits (8 accepted, 0x10 refused, 0x80 the move was sent and the source ghosts its
// icon). Items are held by id, never by pointer, so an item that the server removes meanwhile only
// makes the operation do nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "guitoolkit/guibutton.h"
#include "guitoolkit/guiobject.h"
#include "math3d/vector.h"
#include "tavbase/tavstring.h"

class CGuiDragTracker;
class CGuiIcon;
class CHitInfo;
class CQDCItem;
class CQDClientApp;
class CQDCMessage;

// Four ASCII letters packed with the first letter in the most significant byte.
constexpr uint32_t ItemKindTag(const char (&a_text)[5])
{
    return (static_cast<uint32_t>(static_cast<uint8_t>(a_text[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(a_text[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(a_text[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(a_text[3]));
}

namespace itemkind {
constexpr uint32_t kPlain = ItemKindTag("InvM");
constexpr uint32_t kInventory = ItemKindTag("InvR");
constexpr uint32_t kOtherInventory = ItemKindTag("InvO");
constexpr uint32_t kContainer = ItemKindTag("Ctnr");
constexpr uint32_t kOtherContainer = ItemKindTag("CtnO");
constexpr uint32_t kEquip = ItemKindTag("InvB");
constexpr uint32_t kOtherEquip = ItemKindTag("InvH");
constexpr uint32_t kBarter = ItemKindTag("Bart");
constexpr uint32_t kStore = ItemKindTag("Stor");
constexpr uint32_t kGold = ItemKindTag("Gold");
// Not a holder: an item object dragged out of the scene.
constexpr uint32_t kWorldItem = 0;
// The creature portraits and the spell book panel, as drag-end targets.
constexpr uint32_t kPortrait = ItemKindTag("CrPt");
constexpr uint32_t kSpellBook = ItemKindTag("SpBk");

constexpr uint32_t kNoObject = 0x7f000000;

// Drag flag bits: the incoming notices and the answers.
constexpr int32_t kHoverTest = 0x1;
constexpr int32_t kLeft = 0x2;
constexpr int32_t kCancelled = 0x4;
constexpr int32_t kDropped = 0x40;
constexpr int32_t kAccepted = 0x8;
constexpr int32_t kRefused = 0x10;
constexpr int32_t kMoveSent = 0x80;
// Answers already given by someone else: the call passes through unchanged.
constexpr int32_t kAnswered = 0x1c;

// Feedback message of a refused move of an item that may not leave its possessor.
constexpr uint16_t kFeedbackUndroppable = 246;
constexpr float kGhostAlpha = 0.4f;

// True for the two inventory grids, the two container grids and the two equipment box kinds.
bool IsInventoryHolder(uint32_t a_nKind);
// The kinds of the second inventory panel ('InvO', 'CtnO', 'InvH').
bool IsOtherPanelKind(uint32_t a_nKind);
}  // namespace itemkind

// What is being dragged onto a control.
struct CItemDragSource {
    // The holder's kind tag; itemkind::kWorldItem for an item dragged out of the scene.
    uint32_t m_nKind = itemkind::kWorldItem;
    uint32_t m_oidItem = itemkind::kNoObject;
    // The gold amount of a 'Gold' drag.
    int32_t m_nGold = 0;
    // The grid the item comes from (null for boxes, gold and the scene); compared, never followed
    // after the drag's own call.
    const void* m_pHolder = nullptr;
    // The slot mask of the equipment box it comes from (0 for any other source).
    uint32_t m_nSourceSlot = 0;
    // The container that the source container grid shows (kNoObject for other sources).
    uint32_t m_oidSourceContainer = itemkind::kNoObject;
};

class CGuiItemGrid : public CGuiObject {
public:
    static constexpr uint32_t kNoItem = itemkind::kNoObject;
    static constexpr int32_t kCellPixels = 33;
    // State of a drop onto another item.
    static constexpr int32_t kDropPlace = 0;
    static constexpr int32_t kDropIntoContainer = 1;
    static constexpr int32_t kDropMerge = 2;

    CGuiItemGrid(uint8_t a_nColumns, uint8_t a_nRows, uint32_t a_nKind = itemkind::kPlain);
    ~CGuiItemGrid() override;

    uint32_t GetKind() override { return m_nKind; }
    void SetKind(uint32_t a_nKind) { m_nKind = a_nKind; }

    // ---- The operations the grids add, in order ----
    virtual void RemoveLastPressed();
    // A left release on an item without a drag; nonzero ends the holder's capture.
    virtual int32_t OnItemClick(uint32_t a_oidItem);
    // A double click: a container item asks the server to open it.
    virtual int32_t OnItemActivate(uint32_t a_oidItem);
    // A drop that passed the rules; column and row are local cells, -1 and -1 any free place;
    // answers flag bits for the drop result.
    virtual int32_t DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, const CItemDragSource& a_source);
    // The creature whose items the grid shows, as their icons show them worn: the player's for
    // the own inventory and container grids, the second panel's creature for that panel's grids,
    // none for the others.
    virtual uint32_t GetHolderCreature() const;

    // New dimensions (each 0 .. 255); every cell is emptied.
    void SetSize(int32_t a_nColumns, int32_t a_nRows);
    void GetSize(int32_t& r_nColumns, int32_t& r_nRows) const
    {
        r_nColumns = m_nColumns;
        r_nRows = m_nRows;
    }
    uint8_t GetColumns() const { return static_cast<uint8_t>(m_nColumns); }
    uint8_t GetRows() const { return static_cast<uint8_t>(m_nRows); }
    // The page shown; the cells are emptied when it changes.
    void SetPage(uint32_t a_nPage);
    uint32_t GetPage() const { return static_cast<uint32_t>(m_nPage); }

    // ---- Local cells ----
    // 1 when the item's block fits at the cell and now shows there (ghosted at alpha 0.4).
    int PlaceItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_bGhost);
    void RemoveAt(int32_t a_nColumn, int32_t a_nRow);
    void Clear();
    // The first cell holding the id, column by column; 1 when found.
    int RemoveItem(uint32_t a_oidItem);
    // The id covering a local cell; kNoItem for none or out of range.
    uint32_t GetItemIdAt(int32_t a_nColumn, int32_t a_nRow) const;
    // The client item covering a local cell; null for none, out of range or unknown to the client.
    CQDCItem* GetClientItemAt(int32_t a_nColumn, int32_t a_nRow) const;
    // When the cell holds that item: alpha 1.0 and the count as caption from 2 on, else none; 1.
    int SetStackCount(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, uint32_t a_nCount);
    // The block's top-left cell of the item covering the cell, or -1.
    int32_t GetEntryIndex(int32_t a_nColumn, int32_t a_nRow) const;

    // ---- Absolute rows: act only when row / rows is the page shown ----
    int PlaceItemAbs(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_bGhost);
    CQDCItem* GetItemAtAbs(int32_t a_nColumn, int32_t a_nRow) const;
    void RemoveAtAbs(int32_t a_nColumn, int32_t a_nRow);
    int SetStackCountAbs(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, uint32_t a_nCount);

    // ---- The forms the protocol handlers call (absolute rows, ids) ----
    int AddItemAt(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, int32_t a_bGhost)
    {
        return PlaceItemAbs(a_oidItem, a_nColumn, static_cast<int32_t>(a_nRow), a_bGhost);
    }
    uint32_t GetItemAt(uint8_t a_nColumn, uint32_t a_nRow) const;
    void RemoveItemAt(uint8_t a_nColumn, uint32_t a_nRow) { RemoveAtAbs(a_nColumn, static_cast<int32_t>(a_nRow)); }
    void SetStackText(uint32_t a_oidItem, uint8_t a_nColumn, uint32_t a_nRow, uint32_t a_nStackSize)
    {
        SetStackCountAbs(a_oidItem, a_nColumn, static_cast<int32_t>(a_nRow), a_nStackSize);
    }
    CTavString GetStackText(uint8_t a_nColumn, uint32_t a_nRow) const;
    float GetAlphaAt(int32_t a_nColumn, int32_t a_nRow) const;
    // The items the page shows.
    uint32_t GetItemCount() const;

    // ---- Geometry (GUI units, 100 pixels each; offsets from the grid's top-left, y down) ----
    // The cell under the pointer, clamped into the grid.
    void CellUnderPointer(float a_fDx, float a_fDy, int32_t& r_nColumn, int32_t& r_nRow) const;
    // The top-left cell for a dragged block of w x h cells (w, h 0: no icon).
    void TargetCell(float a_fDx, float a_fDy, int32_t a_nWidth, int32_t a_nHeight, int32_t& r_nColumn,
                    int32_t& r_nRow) const;
    // The cell size of an item: its icon's, else its base item's, else 1 x 1.
    static void ItemCells(uint32_t a_oidItem, int32_t& r_nWidth, int32_t& r_nHeight);

    // ---- Drops ----
    // Decides a drag over or onto the grid with the pointer at (dx, dy) from its top-left.
    int32_t NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source, float a_fDx, float a_fDy);
    // Where the last negotiation would place the block, its state and hover texture.
    int32_t m_nPreviewColumn = -1;
    int32_t m_nPreviewRow = -1;
    int32_t m_nDropState = kDropPlace;
    const char* m_pHoverTexture = nullptr;
    // The item under the pointer that a put-into or merge targets (kNoItem for none).
    uint32_t m_oidStackTarget = kNoItem;

    // ---- Pointer, hover and drags ----
    // Left press: a double click activates the item under the pointer; otherwise an item that is
    // not move-pending starts a drag (its icon on the pointer, fit outlines, pick-up sound).
    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    // The item's radial menu (every grid but the barter offer grid).
    void OnRightButtonDown() override;
    // Once a frame while the pointer rests on the grid: the hover highlight and delegate.
    int OnMouseEnter() override;
    int OnMouseExit() override;
    // The item's name under the pointer.
    void ShowTooltip() override;
    // A drag passes over or is dropped on the grid: the source is read from the tracker's drag
    // source (a holder's model, or the gold drag) and the negotiation decides.
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    // The drag-end callback of a drag out of this grid.
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // The pointer's offset from the grid's top-left in GUI units, y down; false without a model or
    // GUI manager.
    bool PointerOffset(float& r_fDx, float& r_fDy) const;
    // The cell the item's icon model hangs at and its alpha (tests and the protocol read them).
    Gob* GetIconModelAt(int32_t a_nColumn, int32_t a_nRow) const;
    // The hover delegate: called with the hovered item's id (kNoItem when none); a null callback
    // restores the default, which does nothing.
    using HoverCallback = void (*)(void* a_pOwner, uint32_t a_oidItem);
    void SetHoverDelegate(void* a_pOwner, HoverCallback a_pCallback)
    {
        m_pHoverOwner = a_pOwner;
        m_pHoverCallback = a_pCallback;
    }
    // The item being dragged out of the grid (kNoItem when none).
    uint32_t m_oidDragged = kNoItem;
    uint32_t m_oidHovered = kNoItem;
    // The drop preview and the stack highlight of the drag over the grid, the hover highlight.
    Gob* m_pPreview = nullptr;
    int32_t m_nPreviewKey = -1;
    Gob* m_pStackHighlight = nullptr;
    Gob* m_pHoverBox = nullptr;
    int32_t m_nHoverKey = -1;
    // The tooltip stands above the pointer on these first rows (the store grid's 0 and 1).
    int32_t m_nTooltipAboveRows = 0;

    // The client the grid sends through (GetQDClientApp when null).
    CQDClientApp* m_pApp = nullptr;
    // Container grids: the open container and whether the player may put items and gold into it.
    uint32_t m_oidContainer = kNoItem;
    int32_t m_bDepositAllowed = 0;
    // The radial menu flags of the grid.
    int32_t m_nMenuFlags = 0;
    int32_t m_nLastPressedColumn = 0;
    int32_t m_nLastPressedRow = 0;
    int32_t m_bContentsChanged = 0;

protected:
    CQDClientApp* App() const;
    CQDCMessage* Message() const;
    void Feedback(uint16_t a_nMessage) const;
    // Marks the item pending at the cell (absolute row; -1 stays any place) and shows it ghosted.
    int32_t ShowPending(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow);

    uint32_t m_nKind;
    void* m_pHoverOwner = nullptr;
    HoverCallback m_pHoverCallback = nullptr;

private:
    void TellHover(uint32_t a_oidItem);
    void RemoveHoverBox();
    void RemovePreview();
    // The model "INV_BOX_<w>X<h>" on the node "root" at the cell's top-left; the key is reused.
    void PlaceBox(Gob*& r_pModel, int32_t& r_nKey, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nColumn,
                  int32_t a_nRow, const char* a_pTexture);
    struct Entry {
        uint32_t m_oidItem = kNoItem;
        int32_t m_nWidth = 1;
        int32_t m_nHeight = 1;
        float m_fAlpha = 1.0f;
        CTavString m_sCaption;
        std::unique_ptr<CGuiIcon> m_pIcon;
        // The icon's model hung on the grid's model; owned by the engine through the model.
        Gob* m_pModel = nullptr;
    };
    bool InGrid(int32_t a_nColumn, int32_t a_nRow) const
    {
        return a_nColumn >= 0 && a_nRow >= 0 && a_nColumn < m_nColumns && a_nRow < m_nRows;
    }
    // The local row of an absolute row on the page shown, or -1.
    int32_t LocalRow(int32_t a_nRow) const;
    void ClearEntry(int32_t a_nIndex);
    void ShowIcon(Entry& r_entry, int32_t a_nColumn, int32_t a_nRow);
    // True when the w x h block at the cell holds only free cells or cells of the item itself and
    // is not the item's own current place.
    bool BlockFree(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, int32_t a_nWidth, int32_t a_nHeight) const;

    int32_t m_nColumns = 0;
    int32_t m_nRows = 0;
    int32_t m_nPage = 0;
    std::vector<int32_t> m_aCellMap;
    std::vector<Entry> m_aEntries;
};

// Grid subclasses whose behaviour the panels give (panelinventory.cpp, panelbarter.cpp,
// panelstore.cpp).
class CPanelInventory;

class CGuiInventoryGrid : public CGuiItemGrid {
public:
    CGuiInventoryGrid(CPanelInventory* a_pPanel, uint8_t a_nColumns, uint8_t a_nRows)
        : CGuiItemGrid(a_nColumns, a_nRows, itemkind::kInventory), m_pPanel(a_pPanel)
    {
    }
    int32_t DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, const CItemDragSource& a_source) override;
    uint32_t GetHolderCreature() const override;

    CPanelInventory* m_pPanel;
};

class CGuiContainerGrid : public CGuiItemGrid {
public:
    CGuiContainerGrid(CPanelInventory* a_pPanel, uint8_t a_nColumns, uint8_t a_nRows)
        : CGuiItemGrid(a_nColumns, a_nRows, itemkind::kContainer), m_pPanel(a_pPanel)
    {
    }
    int32_t OnItemClick(uint32_t a_oidItem) override;
    int32_t OnItemActivate(uint32_t a_oidItem) override;
    int32_t DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, const CItemDragSource& a_source) override;
    uint32_t GetHolderCreature() const override;

    CPanelInventory* m_pPanel;
};

// The player's offer grid of the barter panel: offers from the inventory grid, moves within itself.
class CGuiBarterGrid : public CGuiItemGrid {
public:
    CGuiBarterGrid(uint8_t a_nColumns, uint8_t a_nRows) : CGuiItemGrid(a_nColumns, a_nRows, itemkind::kBarter) {}
    int32_t DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, const CItemDragSource& a_source) override;
};

// The store's stock grid: a click asks to buy (the store panel's handler), an inventory item
// dropped on it is sold at once.
class CGuiStoreGrid : public CGuiItemGrid {
public:
    CGuiStoreGrid(uint8_t a_nColumns, uint8_t a_nRows) : CGuiItemGrid(a_nColumns, a_nRows, itemkind::kStore)
    {
        m_nMenuFlags = 8;
    }
    int32_t OnItemClick(uint32_t a_oidItem) override;
    int32_t DropItem(uint32_t a_oidItem, int32_t a_nColumn, int32_t a_nRow, const CItemDragSource& a_source) override;
    // Set by the store panel: the item clicked, for its buy confirmation.
    using ClickHandler = void (*)(void* a_pOwner, uint32_t a_oidItem);
    ClickHandler m_pOnClick = nullptr;
    void* m_pClickOwner = nullptr;
};

// ---- item model variants ----
// An armour item shown for a creature takes that creature's body: its icon's parts take the
// gender letter of the creature's appearance row. Other items, unknown ids and creatures without a
// model change nothing.
void RefreshItemModelVariant(uint32_t a_oidItem, uint32_t a_oidHolder);
// ---- end item model variants ----

// What a drag out of a grid or box ended on.
struct CItemDragEnd {
    enum Target : uint8_t { TARGET_NONE = 0, TARGET_GROUND = 1, TARGET_CREATURE = 2, TARGET_GUI = 3 };
    Target m_nTarget = TARGET_NONE;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};
    // The creature dropped on, or the creature of a portrait.
    uint32_t m_oidCreature = itemkind::kNoObject;
    // The GUI object's kind and the kind of its topmost parent (the spell book panel answers 'SpBk').
    uint32_t m_nGuiKind = 0;
    uint32_t m_nRootKind = 0;
    // A portrait's linked entry is flagged and holds the player's creature.
    int32_t m_bPortraitOfPlayer = 0;
};

// The end of a drag out of a holder of the kind (the holders' drag-end callback): sends what the
// target asks for and answers 8 (with 0x80 when the move was sent) or the flags unchanged.
// a_bInClosedContainer: the item lies in a container that does not allow deposit.
int32_t EndItemDrag(CQDClientApp* a_pApp, int32_t a_nFlags, uint32_t a_nSourceKind, uint32_t a_oidItem,
                    int32_t a_bInClosedContainer, const CItemDragEnd& a_end);

// The gold being handed over (kind 'Gold', icon "IR_BUY"): made by the inventory and barter gold
// buttons with the accepted amount, its drag starts at once. A drop on a grid is the grid's
// business; on the ground, on a creature or placeable, or on a container item of the scene the
// gold goes there. It deletes itself when the drag ends.
class CGuiGoldDrag : public CGuiObject {
public:
    static constexpr const char* kIcon = "IR_BUY";

    explicit CGuiGoldDrag(int32_t a_nAmount) : m_nAmount(a_nAmount) {}
    uint32_t GetKind() override { return itemkind::kGold; }
    // Loads a model (so the tracker has a source) and starts the drag; false without a GUI.
    static CGuiGoldDrag* Start(int32_t a_nAmount);
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);

    int32_t m_nAmount;
};

// What the drag tracker's source is as an item holder: the kind tag and the item (or gold); a
// source that is no item holder answers false.
bool ReadItemDragSource(CGuiDragTracker* a_pTracker, CItemDragSource& r_source);
// What a drag ended on, from the GUI object the tracker last offered it to and its hit record.
CItemDragEnd ReadItemDragEnd(CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);

// The page buttons of the inventory's container page and of the store: during a drag a left press
// on one turns the page at once (pressed and released together), so that the player can carry an
// item to another page.
class CGuiDragPageButton : public CGuiButton {
public:
    int IsSpecialTarget() override { return 1; }
    void OnLeftButtonDown() override;
};
