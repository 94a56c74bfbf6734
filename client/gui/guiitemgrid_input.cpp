// The pointer side of the item grids and equipment boxes: presses that start drags, the hover
// highlight and delegate, tooltips, the drag notices that reach a grid or box as a drop target and
// the end of a drag out of one; and the gold drag.
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientcontrol/itemradialpopup.h"
#include "clientcontrol/qdcmousecursor.h"
#include "clientgui/guiequipmentbox.h"
#include "clientgui/guiitemgrid.h"
#include "clientgui/guiportraitbutton.h"
#include "clientgui/panelinventory.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobject.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"

namespace guiitemgrid_input {

constexpr int32_t kCursorDrag = 92;
constexpr int32_t kCursorHoverItem = 91;
// Compared for equality, not tested as a mask: it is the tracker's start bit 0x200 together with
// kHoverBit 0x1, and a notice carrying further bits doesn't match.
constexpr int32_t kNoticeStarted = 0x201;
constexpr int32_t kHoverBit = 0x1;
// Joined into the answer to each report that carries kDropped, whether the drop was accepted,
// refused or cancelled. Reports without kDropped hand their flags back unchanged.
constexpr int32_t kDropIconAnswer = 0x40;
// Object types of the game objects a drag can end on.
constexpr uint8_t kTypeCreature = 5;
constexpr uint8_t kTypeItem = 6;
constexpr uint8_t kTypePlaceable = 9;

// Does nothing until the client app, its internal part and the mouse cursor exist. Callers pass 0
// when a drag ends or when a grid has no item under the pointer.
void SetCursor(int32_t a_nCursor)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientAppInternal* l_pIn = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    if (l_pIn != nullptr && l_pIn->m_pMouseCursor != nullptr) {
        l_pIn->m_pMouseCursor->SetCursor(a_nCursor, 0, 0, 0);
    }
}

// The fit outlines of the panel a drag out of the kind belongs to.
void ShowFitOutlines(uint32_t a_nKind, uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    // Stays null for kinds that belong to neither panel, such as kBarter, so a drag from those
    // shows no outlines.
    CPanelInventory* l_pPanel = nullptr;
    if (a_nKind == itemkind::kInventory || a_nKind == itemkind::kContainer || a_nKind == itemkind::kOtherContainer ||
        a_nKind == itemkind::kEquip) {
        l_pPanel = l_pApp->GetInventoryPanel();
    } else if (a_nKind == itemkind::kOtherInventory || a_nKind == itemkind::kOtherEquip) {
        l_pPanel = l_pApp->GetOtherInventoryPanel();
    }
    if (l_pPanel != nullptr) {
        l_pPanel->ShowFitOutlines(a_oidItem);
    }
}

// The pointer in GUI units at the depth of the model.
bool PointerAt(const Gob* a_pModel, Vector& r_vPointer)
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || a_pModel == nullptr) {
        return false;
    }
    int32_t l_nX = 0;
    int32_t l_nY = 0;
    l_pGui->GetMousePosition(l_nX, l_nY);
    // The model's own z goes into the conversion, so the result lies in the model's plane and
    // PointerOffset can subtract the two positions directly.
    r_vPointer = l_pGui->ScreenToGui(l_nX, l_nY, a_pModel->GetPosition().z);
    return true;
}

// Takes the pointer by reference and clears it, because the box code uses a null pointer to mean
// "no box shown". Calling it with a null pointer is fine, since delete ignores null.
void DeleteModel(Gob*& r_pModel)
{
    delete r_pModel;
    r_pModel = nullptr;
}

// The size picks the model by name: 2 wide and 3 high asks for INV_BOX_2X3. PlaceBox handles a
// null result.
Gob* NewBoxModel(int32_t a_nWidth, int32_t a_nHeight)
{
    CTavString l_sName;
    l_sName.Format("INV_BOX_%dX%d", static_cast<int>(a_nWidth), static_cast<int>(a_nHeight));
    return NewGob(l_sName.CStr(), "", nullptr);
}

// The drag-end target the radial menu and the quick bar do not care about: the GUI object last
// offered the drag, else the world under the pointer.
CItemDragEnd EndOf(CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    CItemDragEnd l_end;
    CGuiMan* l_pGui = GetGuiMan();
    // A GUI object that was offered the drag wins over anything the hit test found in the world
    // behind it.
    CGuiObject* l_pTarget = l_pGui != nullptr ? l_pGui->m_pDropTarget : nullptr;
    (void)a_pTracker;
    if (l_pTarget != nullptr) {
        l_end.m_nTarget = CItemDragEnd::TARGET_GUI;
        l_end.m_nGuiKind = l_pTarget->GetKind();
        l_end.m_nRootKind = l_pTarget->GetRoot()->GetKind();
        // A portrait stands for a creature, so the end also carries its id. The target stays
        // TARGET_GUI all the same, and code that looks only for TARGET_CREATURE will not see it.
        if (l_end.m_nGuiKind == itemkind::kPortrait) {
            if (auto* l_pPortrait = dynamic_cast<CGuiPortraitButton*>(l_pTarget)) {
                l_end.m_oidCreature = l_pPortrait->m_oidObject;
            }
        }
        return l_end;
    }
    if (a_pHit == nullptr || a_pHit->m_nResultKind == CHitInfo::kResultNothing) {
        // Nothing was hit, so the default-constructed end goes back with no target filled in.
        return l_end;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CLumObject* l_pHit = a_pHit->m_hitObject.Get();
    // The tag must be tested before the cast below: on a model tagged kGuiModelTag the user data
    // is a CGuiObject, on the others it is taken as a CQDGameObject.
    if (l_pHit != nullptr && l_pApp != nullptr &&
        reinterpret_cast<uintptr_t>(l_pHit->GetUserData2()) != CGuiObject::kGuiModelTag) {
        if (auto* l_pOwner = static_cast<CQDGameObject*>(l_pHit->GetUserData())) {
            const uint32_t l_oid = l_pOwner->m_idSelf;
            // The hit counts as a creature only if looking up its id gives back this very object.
            if (l_pApp->GetGameObject(l_oid) == l_pOwner && l_pOwner->m_nObjectType == kTypeCreature) {
                l_end.m_nTarget = CItemDragEnd::TARGET_CREATURE;
                l_end.m_oidCreature = l_oid;
                return l_end;
            }
        }
    }
    // Everything that isn't a known creature ends up here, placeables and items included. A caller
    // that must tell those from bare ground has to look at the hit object again, as the gold drag
    // does.
    l_end.m_nTarget = CItemDragEnd::TARGET_GROUND;
    l_end.m_vPosition = a_pHit->m_vHitPoint;
    return l_end;
}

}  // namespace guiitemgrid_input

// Works out what is being dragged from the tracker's source model, whose user data leads back to
// the GUI object that started the drag. The source is reset as soon as a GUI object is found,
// before its item is checked, so r_source can change even when the result is false. Callers must
// go by the return value.
bool ReadItemDragSource(CGuiDragTracker* a_pTracker, CItemDragSource& r_source)
{
    CLumObject* l_pModel = a_pTracker != nullptr ? a_pTracker->GetDragSource() : nullptr;
    // ---- dragging an item off the ground ----
    // A drag without a GUI source is the world's: the item the player pressed on the ground. It
    // counts only while that item still lies there; one the server took away meanwhile drops nowhere.
    if (l_pModel == nullptr && a_pTracker != nullptr) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDClientAppInternal* l_pIn = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
        if (l_pIn == nullptr || l_pIn->m_oidGroundDragItem == CQDClientAppInternal::kInvalidObjectId) {
            return false;
        }
        const CQDCItem* l_pItem = l_pApp->GetClientItem(l_pIn->m_oidGroundDragItem);
        // An item with a possessor no longer lies on the ground, so the drag has nothing left to
        // drop.
        if (l_pItem == nullptr || l_pItem->GetPossessor() != nullptr) {
            return false;
        }
        r_source = CItemDragSource();
        r_source.m_nKind = itemkind::kWorldItem;
        r_source.m_oidItem = l_pIn->m_oidGroundDragItem;
        return true;
    }
    // ---- end dragging an item off the ground ----
    if (l_pModel == nullptr || reinterpret_cast<uintptr_t>(l_pModel->GetUserData2()) != CGuiObject::kGuiModelTag) {
        // Only a tagged model has a CGuiObject in its user data, so the static_cast below depends
        // on this test.
        return false;
    }
    auto* l_pObject = static_cast<CGuiObject*>(l_pModel->GetUserData());
    if (l_pObject == nullptr) {
        return false;
    }
    r_source = CItemDragSource();
    r_source.m_nKind = l_pObject->GetKind();
    // Gold has an amount and no item id, so it returns before the id checks the other sources go
    // through. CGuiGoldDrag::Start has already turned away amounts below 1.
    if (auto* l_pGold = dynamic_cast<CGuiGoldDrag*>(l_pObject)) {
        r_source.m_nGold = l_pGold->m_nAmount;
        return true;
    }
    if (auto* l_pGrid = dynamic_cast<CGuiItemGrid*>(l_pObject)) {
        r_source.m_oidItem = l_pGrid->m_oidDragged;
        r_source.m_pHolder = l_pGrid;
        // Only the two container kinds name a source container; for other grids the field keeps
        // its default.
        if (r_source.m_nKind == itemkind::kContainer || r_source.m_nKind == itemkind::kOtherContainer) {
            r_source.m_oidSourceContainer = l_pGrid->m_oidContainer;
        }
        // m_oidDragged is set on the press and cleared when the drag ends, so a grid with no drag
        // under way gives false here.
        return r_source.m_oidItem != itemkind::kNoObject;
    }
    if (auto* l_pBox = dynamic_cast<CGuiEquipBox*>(l_pObject)) {
        r_source.m_oidItem = l_pBox->m_oidDragged;
        r_source.m_nSourceSlot = l_pBox->GetSlotMask();
        return r_source.m_oidItem != itemkind::kNoObject;
    }
    // A GUI object of some other class can be a drag source too, but it carries no item these
    // grids and boxes understand.
    return false;
}

CItemDragEnd ReadItemDragEnd(CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    return guiitemgrid_input::EndOf(a_pTracker, a_pHit);
}

// ---------------------------------------------------------------------------------------------
// The grid

bool CGuiItemGrid::PointerOffset(float& r_fDx, float& r_fDy) const
{
    Vector l_vPointer{0.0f, 0.0f, 0.0f};
    if (!guiitemgrid_input::PointerAt(m_pModel, l_vPointer)) {
        return false;
    }
    const Vector l_vGrid = m_pModel->GetPosition();
    r_fDx = l_vPointer.x - l_vGrid.x;
    // The y difference is taken the other way round because GUI y grows upwards while rows count
    // downwards. With the grid at y 3.0 and the pointer at 2.6, the offset is 0.4 down from the
    // grid's position.
    r_fDy = l_vGrid.y - l_vPointer.y;
    return true;
}

// Turns a press into a double-click activation or the start of a drag. A plain click is settled
// later, either by OnLeftButtonUp or by the started notice in OnDragReport.
void CGuiItemGrid::OnLeftButtonDown()
{
    float l_fDx = 0.0f;
    float l_fDy = 0.0f;
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || !PointerOffset(l_fDx, l_fDy)) {
        return;
    }
    // The cell goes into members rather than locals because OnLeftButtonUp needs the cell that was
    // pressed, not the one under the pointer at release.
    CellUnderPointer(l_fDx, l_fDy, m_nLastPressedColumn, m_nLastPressedRow);
    const uint32_t l_oidItem = GetItemIdAt(m_nLastPressedColumn, m_nLastPressedRow);
    // The second press of a double click never starts a drag, even over an empty cell.
    if (l_pGui->m_bDoubleClick != 0) {
        if (l_oidItem != kNoItem) {
            OnItemActivate(l_oidItem);
        }
        return;
    }
    CQDCItem* l_pItem = l_oidItem != kNoItem ? GetClientItemById(l_oidItem) : nullptr;
    // An item that is still pending can't be picked up, and an id with no client item behind it is
    // ignored as well.
    if (l_pItem == nullptr || l_pItem->m_bPending != 0) {
        return;
    }
    // Set before StartDrag, because ReadItemDragSource and OnDragReport both learn the dragged
    // item from this field.
    m_oidDragged = l_oidItem;
    const int32_t l_nIndex = GetEntryIndex(m_nLastPressedColumn, m_nLastPressedRow);
    // The entry's own icon comes first, and the item's icon is the fallback when the entry has
    // none.
    const CGuiIcon* l_pIcon = l_nIndex >= 0 && m_aEntries[static_cast<size_t>(l_nIndex)].m_pIcon != nullptr
                                  ? m_aEntries[static_cast<size_t>(l_nIndex)].m_pIcon.get()
                                  : l_pItem->GetIcon();
    l_pItem->PlayInventorySound();
    guiitemgrid_input::ShowFitOutlines(m_nKind, l_oidItem);
    guiitemgrid_input::SetCursor(guiitemgrid_input::kCursorDrag);
    // The grid is both the source of the drag and the receiver of its reports, which is how
    // ReadItemDragSource finds it again from the tracker.
    l_pGui->StartDrag(this, l_pIcon, this, &CGuiItemGrid::OnDragReport);
}

void CGuiItemGrid::OnLeftButtonUp()
{
    // Only a press that started no drag ends here: the tracker has the capture otherwise.
    const uint32_t l_oidItem = GetItemIdAt(m_nLastPressedColumn, m_nLastPressedRow);
    if (l_oidItem != kNoItem) {
        OnItemClick(l_oidItem);
    }
}

void CGuiItemGrid::OnRightButtonDown()
{
    float l_fDx = 0.0f;
    float l_fDy = 0.0f;
    if (m_nKind == itemkind::kBarter || !PointerOffset(l_fDx, l_fDy)) {
        return;
    }
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    CellUnderPointer(l_fDx, l_fDy, l_nColumn, l_nRow);
    const uint32_t l_oidItem = GetItemIdAt(l_nColumn, l_nRow);
    if (l_oidItem == kNoItem) {
        return;
    }
    // A container grid that doesn't allow deposits opens the menu without adding bit 1. With
    // m_nMenuFlags at 4 the menu gets 5 normally and 4 for such a container.
    const bool l_bClosedContainer = (m_nKind == itemkind::kContainer || m_nKind == itemkind::kOtherContainer) && m_bDepositAllowed == 0;
    auto* l_pPopup = new CQDItemRadialPopup();
    l_pPopup->Fill(m_nMenuFlags | (l_bClosedContainer ? 0 : 1), l_oidItem, nullptr);
}

// kNoItem tells the owner that no item is under the pointer any more. Grids without a callback
// stay silent.
void CGuiItemGrid::TellHover(uint32_t a_oidItem)
{
    if (m_pHoverCallback != nullptr) {
        m_pHoverCallback(m_pHoverOwner, a_oidItem);
    }
}

void CGuiItemGrid::RemoveHoverBox()
{
    guiitemgrid_input::DeleteModel(m_pHoverBox);
    // No real size gives the key -1, so a stale key can't match the next box.
    m_nHoverKey = -1;
}

// Removes both drop markers, the outline of the free place and the highlight on a stack, since
// OnDragNotice shows one or the other.
void CGuiItemGrid::RemovePreview()
{
    guiitemgrid_input::DeleteModel(m_pPreview);
    guiitemgrid_input::DeleteModel(m_pStackHighlight);
    m_nPreviewKey = -1;
}

// Shows a box model over a block of cells, reusing the model while the size stays the same. The
// caller owns the model pointer and its size key, and both are updated here. A failed load leaves
// the pointer null and shows nothing.
void CGuiItemGrid::PlaceBox(Gob*& r_pModel, int32_t& r_nKey, int32_t a_nWidth, int32_t a_nHeight, int32_t a_nColumn,
                            int32_t a_nRow, const char* a_pTexture)
{
    // Packs both sizes into one number so a single comparison finds a change: 2 wide and 3 high
    // gives 2 + 3 * 65536 = 196610. This stays unique while the width is below 65536.
    const int32_t l_nKey = a_nWidth + a_nHeight * 65536;
    if (r_pModel == nullptr || r_nKey != l_nKey) {
        guiitemgrid_input::DeleteModel(r_pModel);
        r_pModel = guiitemgrid_input::NewBoxModel(a_nWidth, a_nHeight);
        r_nKey = l_nKey;
        if (r_pModel == nullptr) {
            return;
        }
        // Picks on the box reach the grid.
        r_pModel->SetUserData2(reinterpret_cast<void*>(kGuiModelTag));
        r_pModel->SetUserData(this);
    }
    // One pixel is 0.01 GUI units and rows run towards negative y. If a cell were 32 pixels,
    // column 2, row 1 would sit at 0.64, -0.32. The small z keeps the box out of the grid's own
    // plane.
    const Vector l_vAt{static_cast<float>(a_nColumn * kCellPixels) * 0.01f,
                       -static_cast<float>(a_nRow * kCellPixels) * 0.01f, 0.005f};
    // Runs for a reused model too, as this is what moves the box to its new cell.
    AttachGuiModel(r_pModel, m_pModel, "root", &l_vAt);
    if (a_pTexture != nullptr) {
        r_pModel->ReplaceTexture("gui_boxes_ingame", a_pTexture);
    }
}

// Updates the highlight, cursor and owner for the cell under the pointer. While the item stays the
// same, further calls do nothing, unless m_bContentsChanged says the entries have changed and the
// box must be placed afresh.
int CGuiItemGrid::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    float l_fDx = 0.0f;
    float l_fDy = 0.0f;
    // While the tracker holds the capture, the drop preview from OnDragNotice marks the cells, so
    // the hover highlight stays out of the way.
    if (l_pGui == nullptr || l_pGui->GetCapture() == &l_pGui->m_dragTracker || !PointerOffset(l_fDx, l_fDy)) {
        return 0;
    }
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    CellUnderPointer(l_fDx, l_fDy, l_nColumn, l_nRow);
    const uint32_t l_oidItem = GetItemIdAt(l_nColumn, l_nRow);
    if (l_oidItem == m_oidHovered && m_bContentsChanged == 0) {
        return 0;
    }
    m_bContentsChanged = 0;
    m_oidHovered = l_oidItem;
    const CQDCItem* l_pItem = l_oidItem != kNoItem ? GetClientItemById(l_oidItem) : nullptr;
    const int32_t l_nIndex = GetEntryIndex(l_nColumn, l_nRow);
    if (l_pItem == nullptr || l_nIndex < 0) {
        RemoveHoverBox();
        guiitemgrid_input::SetCursor(0);
    } else {
        const Entry& r_entry = m_aEntries[static_cast<size_t>(l_nIndex)];
        // Being unidentified outranks being unusable: an item that is both gets the xid texture.
        const char* l_pTexture = l_pItem->m_bIdentified == 0 ? "gui_invm_hl_xid"
                                 : l_pItem->m_bUsable == 0   ? "gui_invm_hl_xuse"
                                                             : "gui_invm_hl";
        // The place comes from the entry's index, not from the pointer's cell, so the box lines up
        // with the whole item. With 10 columns, index 23 is column 3, row 2.
        PlaceBox(m_pHoverBox, m_nHoverKey, r_entry.m_nWidth, r_entry.m_nHeight, l_nIndex % m_nColumns,
                 l_nIndex / m_nColumns, l_pTexture);
        guiitemgrid_input::SetCursor(guiitemgrid_input::kCursorHoverItem);
    }
    TellHover(l_oidItem);
    return 0;
}

int CGuiItemGrid::OnMouseExit()
{
    RemoveHoverBox();
    // Forgetting the item lets the next OnMouseEnter over the same item highlight it again instead
    // of returning early.
    m_oidHovered = kNoItem;
    TellHover(kNoItem);
    return 0;
}

void CGuiItemGrid::ShowTooltip()
{
    CGuiMan* l_pGui = GetGuiMan();
    float l_fDx = 0.0f;
    float l_fDy = 0.0f;
    if (l_pGui == nullptr || !PointerOffset(l_fDx, l_fDy)) {
        return;
    }
    int32_t l_nColumn = 0;
    int32_t l_nRow = 0;
    CellUnderPointer(l_fDx, l_fDy, l_nColumn, l_nRow);
    const CQDCItem* l_pItem = GetClientItemAt(l_nColumn, l_nRow);
    if (l_pItem != nullptr) {
        // Rows above m_nTooltipAboveRows pass 1 and the rest 0. With a value of 2, rows 0 and 1
        // pass 1.
        l_pGui->ShowTooltip(l_pItem->GetDisplayName(1), l_nRow < m_nTooltipAboveRows ? 1 : 0);
    }
}

// Answers a drag that passes over the grid, leaves it or drops on it. NegotiateDrop gives the
// answer; this method keeps the visible markers in step with it.
int32_t CGuiItemGrid::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* /*a_pHit*/)
{
    using namespace itemkind;
    if ((a_nFlags & kLeft) != 0) {
        RemovePreview();
        // Leaving is passed on with an empty source, so the drop rules hear about it as well.
        NegotiateDrop(a_nFlags, CItemDragSource(), 0.0f, 0.0f);
        return a_nFlags;
    }
    CItemDragSource l_source;
    float l_fDx = 0.0f;
    float l_fDy = 0.0f;
    if (!ReadItemDragSource(a_pTracker, l_source) || !PointerOffset(l_fDx, l_fDy)) {
        return a_nFlags;
    }
    // The tracker's start bit is no drop rule's business.
    const int32_t l_nFlags = a_nFlags & ~0x200;
    const int32_t l_nAnswer = NegotiateDrop(l_nFlags, l_source, l_fDx, l_fDy);
    // A drop needs no marker any more, so both go whatever the answer is.
    if ((l_nFlags & kDropped) != 0) {
        RemovePreview();
        return l_nAnswer;
    }
    // A grid without a hover texture still negotiates drops but shows no markers.
    if ((l_nFlags & guiitemgrid_input::kHoverBit) != 0 && m_pHoverTexture != nullptr) {
        int32_t l_nWidth = 1;
        int32_t l_nHeight = 1;
        // Gold has no item to measure, so it keeps the size of one cell.
        if (l_source.m_nKind != kGold) {
            ItemCells(l_source.m_oidItem, l_nWidth, l_nHeight);
        }
        const bool l_bOnStack = m_oidStackTarget != kNoItem && (l_nAnswer & kRefused) == 0;
        // The whole block must lie inside the grid. With 10 columns, an item 2 wide fits at column
        // 8 (8 + 2 = 10) but not at column 9.
        const bool l_bFits = m_nPreviewColumn >= 0 && m_nPreviewRow >= 0 && m_nPreviewColumn + l_nWidth <= m_nColumns &&
                             m_nPreviewRow + l_nHeight <= m_nRows;
        if (l_bOnStack) {
            // m_nPreviewKey may keep its old value here, because PlaceBox builds a new model
            // whenever the pointer is null.
            guiitemgrid_input::DeleteModel(m_pPreview);
            // The stack highlight has no lasting size key. Starting from -1 makes PlaceBox build
            // it anew on each notice, so it fits the present target even when that has changed
            // size.
            int32_t l_nKey = -1;
            for (int32_t l_nIndex = 0; l_nIndex < static_cast<int32_t>(m_aEntries.size()); ++l_nIndex) {
                const Entry& r_entry = m_aEntries[static_cast<size_t>(l_nIndex)];
                if (r_entry.m_oidItem == m_oidStackTarget) {
                    PlaceBox(m_pStackHighlight, l_nKey, r_entry.m_nWidth, r_entry.m_nHeight, l_nIndex % m_nColumns,
                             l_nIndex / m_nColumns, "gui_invm_hl");
                    break;
                }
            }
        } else if (l_bFits) {
            guiitemgrid_input::DeleteModel(m_pStackHighlight);
            PlaceBox(m_pPreview, m_nPreviewKey, l_nWidth, l_nHeight, m_nPreviewColumn, m_nPreviewRow, m_pHoverTexture);
        } else {
            RemovePreview();
        }
    }
    return l_nAnswer;
}

// Receives the tracker's reports for a drag that began in this grid: first the start, which may
// turn out to be a click, then the drop. Other reports are passed back unchanged.
int32_t CGuiItemGrid::OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    using namespace itemkind;
    if (a_nFlags == guiitemgrid_input::kNoticeStarted) {
        // A release without a move: the click the grid's kind answers; a nonzero answer ends the
        // drag before it carries anything.
        const uint32_t l_oidItem = m_oidDragged;
        // When the click is taken, the id is cleared before the capture is let go, so
        // ReadItemDragSource no longer finds an item in this grid.
        if (l_oidItem != kNoItem && OnItemClick(l_oidItem) != 0) {
            m_oidDragged = kNoItem;
            if (a_pTracker != nullptr) {
                a_pTracker->ReleaseCaptureOnly();
            }
        }
        return a_nFlags;
    }
    if ((a_nFlags & kDropped) == 0) {
        return a_nFlags;
    }
    // Copied first because the member is cleared straight away, while the id is still needed for
    // EndItemDrag and the ghosting below.
    const uint32_t l_oidItem = m_oidDragged;
    m_oidDragged = kNoItem;
    guiitemgrid_input::SetCursor(0);
    const int32_t l_bClosedContainer = (m_nKind == itemkind::kContainer || m_nKind == itemkind::kOtherContainer) && m_bDepositAllowed == 0 ? 1 : 0;
    const CItemDragEnd l_end = ReadItemDragEnd(a_pTracker, a_pHit);
    const int32_t l_nAnswer = EndItemDrag(App(), a_nFlags, m_nKind, l_oidItem, l_bClosedContainer, l_end);
    // Both bits are needed: a drop that was accepted without sending a move leaves the item
    // looking as it did.
    if ((l_nAnswer & kAccepted) != 0 && (l_nAnswer & kMoveSent) != 0) {
        for (Entry& r_entry : m_aEntries) {
            if (r_entry.m_oidItem == l_oidItem) {
                // The alpha is stored in the entry as well as put on the model, so it is kept even
                // for an entry that has no model at the moment.
                r_entry.m_fAlpha = kGhostAlpha;
                if (r_entry.m_pModel != nullptr) {
                    r_entry.m_pModel->SetColorShift(1.0f, 1.0f, 1.0f, kGhostAlpha, 1);
                }
            }
        }
    }
    return l_nAnswer | guiitemgrid_input::kDropIconAnswer;
}

// ---------------------------------------------------------------------------------------------
// The equipment box

void CGuiEquipBox::OnLeftButtonDown()
{
    CGuiMan* l_pGui = GetGuiMan();
    CQDCItem* l_pItem = m_oidItem != kNoItem ? GetClientItemById(m_oidItem) : nullptr;
    if (l_pGui == nullptr || l_pItem == nullptr || l_pItem->m_bPending != 0) {
        return;
    }
    // Kept apart from m_oidItem because the box could be given another item while the drag is
    // running.
    m_oidDragged = m_oidItem;
    l_pItem->PlayInventorySound();
    guiitemgrid_input::ShowFitOutlines(m_nKind, m_oidItem);
    guiitemgrid_input::SetCursor(guiitemgrid_input::kCursorDrag);
    l_pGui->StartDrag(this, m_pIcon != nullptr ? m_pIcon.get() : l_pItem->GetIcon(), this, &CGuiEquipBox::OnDragReport);
}

void CGuiEquipBox::OnRightButtonDown()
{
    if (m_oidItem == kNoItem) {
        return;
    }
    auto* l_pPopup = new CQDItemRadialPopup();
    // Unlike the grid, the box adds both low bits in every case: flags of 4 become 7.
    l_pPopup->Fill(m_nMenuFlags | 3, m_oidItem, nullptr);
}

int CGuiEquipBox::OnMouseEnter()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui != nullptr && l_pGui->GetCapture() == &l_pGui->m_dragTracker) {
        return 0;
    }
    // Comes before the callback test, so a box without a hover callback still changes the cursor.
    if (m_oidItem != kNoItem) {
        guiitemgrid_input::SetCursor(guiitemgrid_input::kCursorHoverItem);
    }
    // The highlight is tied to the callback: without one the box keeps its texture. An empty box
    // entered with nothing hovered stops here too, as both ids are kNoItem.
    if (m_pHoverCallback == nullptr || m_oidHovered == m_oidItem) {
        return 0;
    }
    m_oidHovered = m_oidItem;
    m_pHoverCallback(m_pHoverOwner, m_oidItem);
    SetBoxTexture(m_oidItem != kNoItem ? "gui_inv_hilite" : "gui_boxes_ingame");
    return 0;
}

int CGuiEquipBox::OnMouseExit()
{
    // The owner is told only if OnMouseEnter reported an item before, so entering and leaving an
    // empty box causes no calls.
    if (m_pHoverCallback != nullptr && m_oidHovered != kNoItem) {
        m_pHoverCallback(m_pHoverOwner, kNoItem);
        SetBoxTexture("gui_boxes_ingame");
    }
    m_oidHovered = kNoItem;
    return 0;
}

void CGuiEquipBox::ShowTooltip()
{
    CGuiMan* l_pGui = GetGuiMan();
    const CQDCItem* l_pItem = m_oidItem != kNoItem ? GetClientItemById(m_oidItem) : nullptr;
    if (l_pGui != nullptr && l_pItem != nullptr) {
        l_pGui->ShowTooltip(l_pItem->GetDisplayName(1), 0);
    }
}

int32_t CGuiEquipBox::OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* /*a_pHit*/)
{
    if ((a_nFlags & itemkind::kLeft) != 0) {
        NegotiateDrop(a_nFlags, CItemDragSource());
        // Set after NegotiateDrop so that the box shows m_pTexture as it stands once the drop
        // rules have heard of the leaving.
        SetBoxTexture(m_pTexture);
        return a_nFlags;
    }
    CItemDragSource l_source;
    // Gold can't be worn, so the box neither negotiates nor changes its look and hands the flags
    // back.
    if (!ReadItemDragSource(a_pTracker, l_source) || l_source.m_nKind == itemkind::kGold) {
        return a_nFlags;
    }
    const int32_t l_nAnswer = NegotiateDrop(a_nFlags & ~0x200, l_source);
    // A drop puts the plain texture back at once; while the drag is still over the box, m_pTexture
    // is shown.
    SetBoxTexture((a_nFlags & itemkind::kDropped) != 0 ? "gui_boxes_ingame" : m_pTexture);
    return l_nAnswer;
}

// Acts on the drop alone. The box has no counterpart to the grid's started branch, so a press
// without a move isn't turned into an item click here.
int32_t CGuiEquipBox::OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    using namespace itemkind;
    if ((a_nFlags & kDropped) == 0) {
        return a_nFlags;
    }
    const uint32_t l_oidItem = m_oidDragged;
    m_oidDragged = kNoItem;
    guiitemgrid_input::SetCursor(0);
    const int32_t l_nAnswer =
        EndItemDrag(m_pApp, a_nFlags, m_nKind, l_oidItem, 0, ReadItemDragEnd(a_pTracker, a_pHit));
    // The item is set again only if the box still holds the one that was dragged; one that took
    // its place during the drag is left alone.
    if ((l_nAnswer & kAccepted) != 0 && (l_nAnswer & kMoveSent) != 0 && l_oidItem == m_oidItem) {
        SetItem(m_oidItem, 1);
    }
    return l_nAnswer | guiitemgrid_input::kDropIconAnswer;
}

// ---------------------------------------------------------------------------------------------
// The gold drag

CGuiGoldDrag* CGuiGoldDrag::Start(int32_t a_nAmount)
{
    // Gives null without a GUI or for an amount below 1. The object made here deletes itself when
    // its drop is reported, so the caller must not delete it or use the pointer after that.
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || a_nAmount < 1) {
        return nullptr;
    }
    auto* l_pDrag = new CGuiGoldDrag(a_nAmount);
    // The holder needs a model, even an empty one, because a drag source is known by its model and
    // ReadItemDragSource gets back to the gold through that model's user data.
    l_pDrag->LoadModel("GUI_empty");
    const CGuiIcon l_icon{CResRef(kIcon)};
    l_pGui->StartDrag(l_pDrag, &l_icon, l_pDrag, &CGuiGoldDrag::OnDragReport);
    return l_pDrag;
}

int32_t CGuiGoldDrag::OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit)
{
    using namespace itemkind;
    if ((a_nFlags & kDropped) == 0) {
        return a_nFlags;
    }
    // Copied before the object deletes itself. From there on only locals, arguments and static
    // names may be used; reading a member would touch freed memory.
    const int32_t l_nAmount = m_nAmount;
    // The drag ends here: the holder goes once its last report is answered.
    delete this;
    if ((a_nFlags & (kCancelled | kRefused)) != 0) {
        return a_nFlags | guiitemgrid_input::kDropIconAnswer;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    const CItemDragEnd l_end = ReadItemDragEnd(a_pTracker, a_pHit);
    // A GUI target has its own drag notice to deal with the gold, so no message is sent from here
    // for it, nor when the drag ended on nothing.
    if (l_pMessage == nullptr || l_end.m_nTarget == CItemDragEnd::TARGET_GUI ||
        l_end.m_nTarget == CItemDragEnd::TARGET_NONE) {
        return a_nFlags | guiitemgrid_input::kDropIconAnswer;
    }
    const Vector l_vNone{0.0f, 0.0f, 0.0f};
    // The creature's id alone names the receiver, so the position is passed as zero.
    if (l_end.m_nTarget == CItemDragEnd::TARGET_CREATURE) {
        l_pMessage->SendGoldMessage(l_end.m_oidCreature, l_nAmount, 0, l_vNone, 0, 0);
        return a_nFlags | guiitemgrid_input::kDropIconAnswer;
    }
    // The ground, or a placeable or container item of the scene.
    CLumObject* l_pHit = a_pHit != nullptr ? a_pHit->m_hitObject.Get() : nullptr;
    auto* l_pOwner = l_pHit != nullptr && reinterpret_cast<uintptr_t>(l_pHit->GetUserData2()) != kGuiModelTag
                         ? static_cast<CQDGameObject*>(l_pHit->GetUserData())
                         : nullptr;
    // EndOf reports placeables and items as ground, so the hit object is looked at again here,
    // with the same tag test and id lookup.
    if (l_pOwner != nullptr && l_pApp->GetGameObject(l_pOwner->m_idSelf) == l_pOwner) {
        if (l_pOwner->m_nObjectType == guiitemgrid_input::kTypePlaceable) {
            l_pMessage->SendGoldMessage(l_pOwner->m_idSelf, l_nAmount, 0, l_vNone, 0, 0);
        } else if (l_pOwner->m_nObjectType == guiitemgrid_input::kTypeItem) {
            const CQDCItem* l_pItem = l_pApp->GetClientItem(l_pOwner->m_idSelf);
            const CQDBaseItem* l_pBase = l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
            // An item takes gold only if its base item is a container. Any other object of the
            // scene reaches the return below without a message, so gold dropped on an ordinary
            // item stays where it was.
            if (l_pBase != nullptr && l_pBase->m_bContainer != 0) {
                l_pMessage->SendGoldMessage(l_pOwner->m_idSelf, l_nAmount, 0, l_vNone, 0, 0);
            }
        }
        return a_nFlags | guiitemgrid_input::kDropIconAnswer;
    }
    // No scene object was hit, so kNoObject goes with the hit point and the position says where
    // the gold lands.
    l_pMessage->SendGoldMessage(itemkind::kNoObject, l_nAmount, 0, l_end.m_vPosition, 0, 0);
    return a_nFlags | guiitemgrid_input::kDropIconAnswer;
}

// ---------------------------------------------------------------------------------------------
// Page buttons during a drag

void CGuiDragPageButton::OnLeftButtonDown()
{
    CGuiMan* l_pGui = GetGuiMan();
    // Without a running drag the button behaves like any other.
    if (l_pGui == nullptr || l_pGui->GetCapture() != &l_pGui->m_dragTracker) {
        CGuiButton::OnLeftButtonDown();
        return;
    }
    if (IsEnabled() != 0) {
        // The click runs on the press itself, past the base class, and the tracker's capture isn't
        // touched. The player can thus turn a page while still holding an item.
        m_click();
    }
}
