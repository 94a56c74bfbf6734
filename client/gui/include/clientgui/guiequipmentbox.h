// CGuiEquipBox: one equipment slot of an inventory panel: the item it shows (ghosted at alpha 0.4
// while the server has not confirmed a drop), the fit outline shown while a fitting item is
// dragged, and the drop rules of an equipment slot. The 14 rows of the slot table give each box
// its layout tag, outline model, empty icon and slot mask.
#pragma once

#include <cstdint>
#include <memory>

#include "clientgui/guiitemgrid.h"
#include "guitoolkit/guiobject.h"

struct CEquipSlotRow {
    const char* m_pTag;
    const char* m_pOutline;
    const char* m_pEmptyIcon;
    int32_t m_nWidth;
    int32_t m_nHeight;
    uint32_t m_nSlotMask;
};

constexpr int kEquipSlotRows = 14;
extern const CEquipSlotRow g_aEquipSlotTable[kEquipSlotRows];

class CGuiIcon;

class CGuiEquipBox : public CGuiObject {
public:
    static constexpr uint32_t kNoItem = itemkind::kNoObject;
    static constexpr float kDimmedAlpha = itemkind::kGhostAlpha;

    CGuiEquipBox();
    ~CGuiEquipBox() override;
    uint32_t GetKind() override { return m_nKind; }

    // ---- Pointer and drags ----
    // A press on a shown item that is not move-pending starts its drag.
    void OnLeftButtonDown() override;
    // The shown item's radial menu (the box's menu flags with 3).
    void OnRightButtonDown() override;
    int OnMouseEnter() override;
    int OnMouseExit() override;
    void ShowTooltip() override;
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // The hover delegate (the store's sell price); null restores the default, which does nothing.
    void SetHoverDelegate(void* a_pOwner, CGuiItemGrid::HoverCallback a_pCallback)
    {
        m_pHoverOwner = a_pOwner;
        m_pHoverCallback = a_pCallback;
    }
    // The row's empty icon on the model's node "icon" (after binding).
    void ShowEmptyIcon();
    // The box's texture slot "gui_boxes_ingame" shows the texture (nothing for null).
    void SetBoxTexture(const char* a_pTexture);
    // The icon model shown (the item's or the empty one); null without a model.
    Gob* GetIconModel() const { return m_pIconModel; }
    Gob* GetOutlineModel() const { return m_pOutline; }

    // Shows an item; the item already shown only changes its alpha (0.4 ghosted, else 1.0).
    void SetItem(uint32_t a_oidItem, int32_t a_bGhost);
    // Shows the empty icon again.
    void ClearItem();
    uint32_t GetItem() const { return m_oidItem; }
    int32_t IsDimmed() const { return m_fAlpha < 1.0f ? 1 : 0; }
    float GetAlpha() const { return m_fAlpha; }
    // The slot table row: mask and index.
    void SetSlot(uint32_t a_nSlotMask, int32_t a_nIndex)
    {
        m_nSlotMask = a_nSlotMask;
        m_nIndex = a_nIndex;
    }
    uint32_t GetSlotMask() const { return m_nSlotMask; }
    int32_t GetIndex() const { return m_nIndex; }

    // While a fitting, not pending item is dragged an enabled, empty box shows its outline.
    void ShowFitOutline(uint32_t a_oidItem);
    void HideFitOutline();
    int32_t IsOutlineShown() const { return m_bOutlineShown; }

    // Decides a drag over or onto the box (flags as the drag machinery gives them).
    int32_t NegotiateDrop(int32_t a_nFlags, const CItemDragSource& a_source);
    // The box texture the last negotiation chose.
    const char* m_pTexture = nullptr;

    uint32_t m_nKind = itemkind::kEquip;
    uint32_t m_oidDragged = kNoItem;
    int32_t m_nMenuFlags = 0;
    // The creature that receives an equip through an 'InvH' box (the second panel's creature).
    uint32_t m_oidOtherCreature = kNoItem;
    CQDClientApp* m_pApp = nullptr;

private:
    void ShowIconModel(const CGuiIcon* a_pIcon);

    void* m_pHoverOwner = nullptr;
    CGuiItemGrid::HoverCallback m_pHoverCallback = nullptr;
    uint32_t m_oidHovered = kNoItem;
    std::unique_ptr<CGuiIcon> m_pIcon;
    Gob* m_pIconModel = nullptr;
    Gob* m_pOutline = nullptr;
    uint32_t m_oidItem = kNoItem;
    float m_fAlpha = 1.0f;
    uint32_t m_nSlotMask = 0;
    int32_t m_nIndex = 0;
    int32_t m_bOutlineShown = 0;
};

// The name the panels and the protocol used before the box took its drop rules.
using CGuiEquipmentBox = CGuiEquipBox;
