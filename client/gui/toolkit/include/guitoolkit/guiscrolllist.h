// CGuiScrollList: a scrolling list of check boxes (module, save, character, feat, spell and player
// entries) drawn in a clipped layer of its own and scrolled in pixels by a scroll bar. The items
// hang one below the other, the first on the "root" node of an empty carrier model that hangs on
// the list's "listitem" node; they are selected like tabs (a click selects one and deselects the
// one before, "gui_select" sounds, the items themselves are silent).
//
// Model contract: "top" and "bottom" bound the visible area (the layer's camera is clipped to
// them), "scrollmin" and "scrollmax" carry the scroll bar, "listitem" the carrier, and the list's
// node "scrollpane" moves up with the scroll offset. An item's height is the height of its "root"
// above its "next".
//
//   scroll offset s, item height h, window of w items:
//     "scrollpane".y = s x 0.01;  first shown k = s div h (0 while h is not known yet);
//     items k .. k + w - 1 hang from the carrier, whose "root" moves down by k x h, so that they
//     show where they would in the whole chain; the item after the window is dislodged, which
//     takes the rest of the chain out of the scene. Without a window (w = -1) every item stays.
//
// Heights are measured once and kept (0 means measure again): the visible height at refresh,
// the item height from the first item at the next update. The list refreshes when it is attached
// and when its panel opens (panels refresh their lists in their own Refresh).
//
// Ownership: the list owns its items (deleted when removed, and with the list; DetachItem hands an
// item back), its scroll bar, its viewport with the layer and the carrier.
#pragma once

#include <cstdint>

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guiitemchain.h"
#include "guitoolkit/guiobject.h"
#include "guitoolkit/guislider.h"
#include "guitoolkit/guitabgroup.h"
#include "guitoolkit/guiviewport.h"
#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "tavbase/tavarraylist.h"

class CGuiScrollList : public CGuiObject {
public:
    // Pixels between the visible area's nodes that are not part of the visible height.
    static constexpr int32_t kVisibleMargin = 4;

    CGuiScrollList();
    // Removes and deletes every item, last first.
    ~CGuiScrollList() override;

    // Measures the item height when it is not known, sets the scroll range and gives the scroll
    // bar a pending position; then leaves the update list.
    int32_t Update(float a_fSeconds) override;
    // Clips the viewport to the visible area, measures the visible height when it is not known,
    // builds and fits the scroll bar and hangs the carrier in the viewport's scene.
    void Refresh() override;
    // Moves the scroll bar by 3 steps a notch (a step is one item once the items are measured);
    // handled. The list then takes the keys.
    int OnMouseWheel(int32_t a_nNotches) override;
    // The list keys: Up and Down select the item before or after the selected one, Page Up and
    // Page Down the item a page away, Home and End the first and the last, each as a click on the
    // item would select it, and the selected item is scrolled into view. 1 when it was a list key.
    int OnKeyDown(int32_t a_nKey, int32_t a_nModifiers) override;
    // Scrolls as little as shows the whole item (the top of an item taller than the window).
    void ScrollItemIntoView(int32_t a_nIndex);
    // The GUI's keys come to the list (a click on an item or the wheel over it gives them too).
    void TakeKeys();

    // The GUI's key codes the list answers (the edit boxes' codes, and the two page keys).
    static constexpr int32_t kKeyPageUp = 289;
    static constexpr int32_t kKeyPageDown = 290;
    static constexpr int32_t kKeyEnd = 291;
    static constexpr int32_t kKeyHome = 292;
    static constexpr int32_t kKeyUp = 294;
    static constexpr int32_t kKeyDown = 296;

    // The item joins the list's tab group silently and hangs below the last one; the new count.
    int32_t AddItem(CGuiCheckBox* a_pItem, int32_t a_nValue);
    // The item joins at the index (clamped into 0 .. count) and the one that followed hangs on it.
    int32_t InsertItem(CGuiCheckBox* a_pItem, int32_t a_nIndex, int32_t a_nValue);
    // Takes item i out and deletes it; an index outside the list changes nothing.
    void RemoveItem(int32_t a_nIndex);
    // Takes item i out and hands it back (null for an index outside the list).
    CGuiCheckBox* DetachItem(int32_t a_nIndex);
    void RemoveAllItems();
    // Moves the nodes "bottom" and "scrollmax" to the heights (scene units) and measures the
    // visible height again.
    void SetHeights(float a_fBottom, float a_fScrollMax);

    // The scroll bar's callback: the pane follows the offset, and the window the items in view.
    void OnScrolled(int32_t a_nOffset);

    int32_t GetItemCount() const { return m_chain.GetCount(); }
    CGuiCheckBox* GetItem(int32_t a_nIndex) const { return m_tabs.GetAt(a_nIndex); }
    // The value of item i; 0 for an index outside the list.
    int32_t GetValue(int32_t a_nIndex) const;
    int32_t GetSelection() const { return m_tabs.m_nSelected; }

    // The items; its selection is the list's, its callback the list's selection callback.
    CGuiTabGroup m_tabs;
    CGuiScrollBar m_scrollBar;
    int32_t m_nItemHeight = 0;
    int32_t m_nItemHeightCopy = 0;
    int32_t m_nVisibleHeight = 0;
    // The list's own layer ("guiViewport"). Opening the panel takes the carrier, and the items on
    // it, along with the list's model into the panel's layer, where nothing clips them: whenever
    // the panel opens and the layer is listed, the layer takes the carrier back.
    class CListViewport : public CGuiViewport {
    public:
        explicit CListViewport(CGuiScrollList* a_pList) : CGuiViewport("guiViewport"), m_pList(a_pList) {}
        void OnParentEvent(uint32_t a_nNotice) override;

    private:
        CGuiScrollList* m_pList;
    };
    CListViewport m_viewport{this};
    CTavArrayList<int32_t> m_values;
    CGuiItemChain m_chain;
    CGuiObject m_carrier;
    Vector m_vRootPosition{0.0f, 0.0f, 0.0f};
    Quaternion m_rootOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector m_vScroll{0.0f, 0.0f, 0.0f};
    // Items shown at once; -1 shows them all.
    int32_t m_nWindowSize = -1;
    // Given to the scroll bar at the next update; -1 for none.
    int32_t m_nPendingScroll = -1;

private:
    // Whether a window decides what is shown.
    bool HasWindow() const { return m_nWindowSize >= 1; }
    // Every item back in one plain chain, for a change of the items.
    void LiftWindow();
    // The window and the carrier's place for the scroll offset.
    void ApplyWindow(int32_t a_nOffset);
    // Hangs item i on item i - 1's "next", or the first on the carrier's "root".
    void HangItem(int32_t a_nIndex);
    void ReadCarrierRoot();
    // The item out of the tab group, the values and the chain; null for an index outside.
    CGuiCheckBox* TakeOut(int32_t a_nIndex);
    // A click on the item selects it as a tab, and the list takes the keys.
    void ListenToClicks(CGuiCheckBox* a_pItem);
    // The item height, measured from the first item when it is not known yet.
    int32_t MeasureItemHeight();
};
