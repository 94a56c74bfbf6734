/*
 * Shows check boxes as a vertical list with a scroll bar: the first item hangs on a carrier and
 * each later one on the "next" node of the item before it. Values, tab group and chain hold the
 * items in the same order, so an insertion or removal changes all three at one index. Such changes
 * start updates, and the next Update measures the items, sets the bar's range and stops. A move of
 * the bar comes back through OnScrolled, which slides the pane and, if there is a window, chooses
 * the items that stay hung.
 */
#include "guitoolkit/guiscrolllist.h"

#include <algorithm>
#include <cmath>

#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"

namespace guiscrolllist_cpp {

constexpr float kPixelsPerUnit = 100.0f;

// The whole part of v + 0.5.
int32_t RoundPixels(float a_fPixels)
{
    // Halves go up: 12.5 gives 13 and -12.5 gives -12. The value is clamped as a double, which
    // holds both int32_t limits exactly, before the cast.
    const double l_fRounded = std::floor(static_cast<double>(a_fPixels) + 0.5);
    return static_cast<int32_t>(std::clamp(l_fRounded, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

// The y of a node of the model in the model's frame; 0 when it is missing.
float NodeY(Gob* a_pModel, const char* a_pNode)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel == nullptr || a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
        return 0.0f;
    }
    return l_vPosition.y;
}

// Unlike NodeY this needs a model; a missing node is left alone.
void MoveNodeY(Gob* a_pModel, const char* a_pNode, float a_fY)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (a_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
        return;
    }
    l_vPosition.y = a_fY;
    a_pModel->SetPartTransform(a_pNode, l_vPosition, l_orientation);
}

}  // namespace guiscrolllist_cpp

namespace gsl = guiscrolllist_cpp;

CGuiScrollList::CGuiScrollList()
{
    m_values.Allocate(16);
    // The carrier needs its model before the chain uses its nodes and before the root's place is
    // read.
    m_carrier.LoadModel("GUI_EMPTY");
    m_chain.SetCarrier(&m_carrier, "root", "next");
    ReadCarrierRoot();
}

// The list owns its items and deletes those still in it. A caller who wants to keep one has to
// take it out with DetachItem first.
CGuiScrollList::~CGuiScrollList()
{
    RemoveAllItems();
    m_viewport.Hide();
}

void CGuiScrollList::CListViewport::OnParentEvent(uint32_t a_nNotice)
{
    CGuiViewport::OnParentEvent(a_nNotice);
    if (a_nNotice == CPanel::kNoticeOpenedShown) {
        // The carrier's model is added to the viewport again when the panel opens; the items hang
        // below it.
        AddModel(m_pList->m_carrier.GetModel());
    }
}

// Keeps the place of the carrier's root, to which ApplyWindow adds its shift.
void CGuiScrollList::ReadCarrierRoot()
{
    if (Gob* l_pCarrier = m_carrier.GetModel()) {
        l_pCarrier->GetPartTransform("root", &m_vRootPosition, &m_rootOrientation);
    }
}

// An index out of range gives 0, which a caller cannot tell from a stored 0.
int32_t CGuiScrollList::GetValue(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_values.num ? m_values.element[a_nIndex] : 0;
}

void CGuiScrollList::Refresh()
{
    m_viewport.SetClip(this, "bottom", "top", 1);
    // Measured when no height is known yet, so one set by SetHeights survives a new attachment.
    // With "top" at 2 and "bottom" at -1 it is 300 pixels less kVisibleMargin.
    if (m_nVisibleHeight <= 0) {
        m_nVisibleHeight =
            gsl::RoundPixels((gsl::NodeY(m_pModel, "top") - gsl::NodeY(m_pModel, "bottom")) * gsl::kPixelsPerUnit) -
            kVisibleMargin;
    }
    m_scrollBar.LoadModels("SCROLLBAR_SIMPLE", "PB_SCRL_UP", "PB_SCRL_DOWN");
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    StartUpdates();
    m_scrollBar.SetVisibleCount(m_nVisibleHeight);
    m_scrollBar.SetPositionCallback(this, &CGuiScrollList::OnScrolled);
    m_scrollBar.SetDraggingCallback(this, &CGuiScrollList::OnScrolled);

    m_nItemHeightCopy = m_nItemHeight;
    // Hanging the carrier anew takes it out of its scene for a moment, and its items would then
    // remember the wrong layer: a carrier that hangs on this list already stays as it is.
    Gob* l_pCarrier = m_carrier.GetModel();
    // The behaviour is asked for by its type, which is what makes the cast valid.
    auto* l_pHanging = l_pCarrier != nullptr ? static_cast<CGuiAttachBehavior*>(
                                                   l_pCarrier->GetAttachBehavior(CGuiAttachBehavior::kTypeGuiAttach))
                                             : nullptr;
    if (l_pHanging == nullptr || l_pHanging->GetParent() != m_pModel) {
        m_carrier.AttachToNode(this, "listitem");
    }
    m_viewport.AddModel(l_pCarrier);
    ReadCarrierRoot();
}

// Takes the distance between "root" and "next" of the first item as the height of all items, so
// they have to be equally high. With "root" at 0 and "next" at -0.24 it is 24 pixels. Once
// positive it is not measured again; an empty list leaves it open.
int32_t CGuiScrollList::MeasureItemHeight()
{
    if (m_nItemHeight <= 0 && m_chain.GetCount() > 0) {
        Gob* l_pFirst = m_chain.GetAt(0)->GetModel();
        m_nItemHeight =
            gsl::RoundPixels((gsl::NodeY(l_pFirst, "root") - gsl::NodeY(l_pFirst, "next")) * gsl::kPixelsPerUnit);
        m_nItemHeightCopy = m_nItemHeight;
    }
    // The offset counts pixels: an arrow's step of one pixel, and a wheel's notch of three, would
    // take a player a hundred presses through a list. An arrow moves by an item.
    if (m_nItemHeight > 0) {
        m_scrollBar.m_nStep = m_nItemHeight;
    }
    return m_nItemHeight;
}

int32_t CGuiScrollList::Update(float /*a_fSeconds*/)
{
    MeasureItemHeight();
    // The range is the height of the items that does not fit, and at least 1. Ten items of 24
    // pixels in a view of 100 give 140; three items give 1.
    const int64_t l_nRange =
        static_cast<int64_t>(m_chain.GetCount()) * std::max<int32_t>(m_nItemHeight, 0) - m_nVisibleHeight;
    m_scrollBar.SetRange(static_cast<int32_t>(std::clamp<int64_t>(l_nRange, 1, INT32_MAX)));
    // A waiting scroll is applied after the range is set, so it is judged against the present
    // number of items.
    if (m_nPendingScroll >= 0) {
        const int32_t l_nPending = m_nPendingScroll;
        m_nPendingScroll = -1;
        m_scrollBar.SetPosition(l_nPending, 1);
    }
    return kUpdateStop;
}

void CGuiScrollList::OnScrolled(int32_t a_nOffset)
{
    SetScrollOffset(static_cast<float>(a_nOffset));
    ApplyWindow(a_nOffset);
}

// Keeps hung just the items of the window and moves the carrier's root down by the height of those
// left out above, so the rest stay in place. Offset 100 with a height of 24 gives first item 4; a
// window of 10 then ends at item 13 and the root moves to -0.96. Without a window the shift is
// zero.
void CGuiScrollList::ApplyWindow(int32_t a_nOffset)
{
    int32_t l_nFirst = 0;
    if (HasWindow() && m_chain.GetCount() > 0) {
        // Before the first item is measured the window starts at the top.
        l_nFirst = m_nItemHeight > 0 ? std::max<int32_t>(a_nOffset, 0) / m_nItemHeight : 0;
        m_chain.SetWindowStart(l_nFirst);
        // Read back because the chain has the last word on where the window starts; the end and
        // the shift have to go by that.
        l_nFirst = m_chain.GetWindowStart();
        const int64_t l_nLast = static_cast<int64_t>(l_nFirst) + m_nWindowSize - 1;
        m_chain.SetWindowEnd(static_cast<int32_t>(std::min<int64_t>(l_nLast, INT32_MAX)));
    }
    m_vScroll = Vector{0.0f, -static_cast<float>(static_cast<int64_t>(l_nFirst) * m_nItemHeight) * 0.01f, 0.0f};
    if (Gob* l_pCarrier = m_carrier.GetModel()) {
        l_pCarrier->SetPartTransform("root", m_vRootPosition + m_vScroll, m_rootOrientation);
    }
}

// Opens the window to the whole list before an insertion or removal, so that the neighbours at
// that place are hung. ApplyWindow narrows it again afterwards.
void CGuiScrollList::LiftWindow()
{
    if (HasWindow() && m_chain.m_bMark != 0 && m_chain.GetCount() > 0) {
        m_chain.SetWindowStart(0);
        m_chain.SetWindowEnd(m_chain.GetCount() - 1);
    }
}

void CGuiScrollList::HangItem(int32_t a_nIndex)
{
    CGuiObject* l_pItem = m_chain.GetAt(a_nIndex);
    // InsertItem also asks for the item after the new one, which does not exist when the new one
    // is last.
    if (l_pItem == nullptr) {
        return;
    }
    if (a_nIndex == 0) {
        l_pItem->AttachToNode(&m_carrier, "root");
    } else {
        l_pItem->AttachToNode(m_chain.GetAt(a_nIndex - 1), "next");
    }
}

// Returns the number of items after the call, not the index of the new one. A null item changes
// nothing.
int32_t CGuiScrollList::AddItem(CGuiCheckBox* a_pItem, int32_t a_nValue)
{
    if (a_pItem == nullptr) {
        return m_chain.GetCount();
    }
    m_values.Add(a_nValue);
    m_tabs.Add(a_pItem);
    ListenToClicks(a_pItem);
    const int32_t l_nIndex = m_chain.GetCount();
    m_chain.InsertAt(a_pItem, l_nIndex);
    HangItem(l_nIndex);
    StartUpdates();
    return m_chain.GetCount();
}

int32_t CGuiScrollList::InsertItem(CGuiCheckBox* a_pItem, int32_t a_nIndex, int32_t a_nValue)
{
    if (a_pItem == nullptr) {
        return m_chain.GetCount();
    }
    // An index outside the list goes to the nearest end: with five items, -3 becomes 0 and 99
    // becomes 5, which appends.
    const int32_t l_nIndex = std::clamp<int32_t>(a_nIndex, 0, m_chain.GetCount());
    if (l_nIndex >= m_values.num) {
        m_values.Add(a_nValue);
    } else {
        m_values.Insert(a_nValue, l_nIndex);
    }
    m_tabs.InsertAt(a_pItem, l_nIndex);
    ListenToClicks(a_pItem);
    LiftWindow();
    m_chain.InsertAt(a_pItem, l_nIndex);
    HangItem(l_nIndex);
    // The item that stood here has moved down one place and now has to hang on the new item.
    HangItem(l_nIndex + 1);
    if (HasWindow() && m_chain.m_bMark != 0) {
        ApplyWindow(m_scrollBar.m_nPosition);
    }
    StartUpdates();
    return m_chain.GetCount();
}

// Takes an item out of all three lists and hands it to the caller, who owns it from then on:
// RemoveItem deletes it and DetachItem passes it on. A bad index gives null.
CGuiCheckBox* CGuiScrollList::TakeOut(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_chain.GetCount()) {
        return nullptr;
    }
    CGuiCheckBox* l_pItem = m_tabs.GetAt(a_nIndex);
    const bool l_bWindow = HasWindow() && m_chain.m_bMark != 0;
    LiftWindow();
    m_tabs.RemoveChainedAt(a_nIndex);
    // An item handed back no longer gives this list the keys.
    if (l_pItem != nullptr) {
        // The old call captured this list. The item may outlive the list, so the call is replaced
        // by one that uses the item alone.
        l_pItem->m_toggled.SetCall(l_pItem, [l_pItem](int32_t a_bChecked) { CGuiTabGroup::OnTabClicked(l_pItem, a_bChecked); });
    }
    m_values.RemoveAt(a_nIndex);
    // The chain hangs the follower where the item hung and takes the item's model out of view.
    m_chain.RemoveAt(a_nIndex);
    if (l_bWindow) {
        ApplyWindow(m_scrollBar.m_nPosition);
    }
    StartUpdates();
    return l_pItem;
}

void CGuiScrollList::RemoveItem(int32_t a_nIndex)
{
    delete TakeOut(a_nIndex);
}

CGuiCheckBox* CGuiScrollList::DetachItem(int32_t a_nIndex)
{
    return TakeOut(a_nIndex);
}

void CGuiScrollList::RemoveAllItems()
{
    // Goes from the end, so no follower has to be hung again and the remaining indices stay valid.
    for (int32_t i = m_chain.GetCount() - 1; i >= 0; --i) {
        RemoveItem(i);
    }
}

int CGuiScrollList::OnMouseWheel(int32_t a_nNotches)
{
    // Measuring first sets the bar's step to the item height, so a notch moves three items: 72
    // pixels at a height of 24.
    MeasureItemHeight();
    TakeKeys();
    return ScrollByWheel(&m_scrollBar, a_nNotches);
}

// Gives the list the focus, so that the keys reach OnKeyDown.
void CGuiScrollList::TakeKeys()
{
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr || l_pGui->GetFocus() == this) {
        return;
    }
    // An edit box that is being typed into keeps its keys.
    if (l_pGui->GetFocus() != nullptr && dynamic_cast<CGuiEditBox*>(l_pGui->GetFocus()) != nullptr) {
        return;
    }
    l_pGui->SetFocus(this);
}

// The call holds a pointer to this list, so TakeOut has to replace it before the item leaves.
void CGuiScrollList::ListenToClicks(CGuiCheckBox* a_pItem)
{
    a_pItem->m_toggled.SetCall(a_pItem, [this, a_pItem](int32_t a_bChecked) {
        TakeKeys();
        CGuiTabGroup::OnTabClicked(a_pItem, a_bChecked);
    });
}

// Scrolls no further than needed. With items of 24 pixels, a view of 100 and position 0, item 1
// stays where it is, while item 5 ends at 144 and moves the bar to 44.
void CGuiScrollList::ScrollItemIntoView(int32_t a_nIndex)
{
    const int32_t l_nHeight = MeasureItemHeight();
    if (a_nIndex < 0 || a_nIndex >= m_chain.GetCount() || l_nHeight <= 0) {
        return;
    }
    // The range follows the items at the next update; the position may be needed before it.
    const int64_t l_nRange = static_cast<int64_t>(m_chain.GetCount()) * l_nHeight - m_nVisibleHeight;
    m_scrollBar.SetRange(static_cast<int32_t>(std::clamp<int64_t>(l_nRange, 1, INT32_MAX)));
    const int64_t l_nTop = static_cast<int64_t>(a_nIndex) * l_nHeight;
    const int64_t l_nBottom = l_nTop + l_nHeight;
    const int64_t l_nShown = m_scrollBar.m_nPosition;
    int64_t l_nTo = l_nShown;
    // An item at least as high as the view is shown from its top, since both ends cannot be met.
    if (l_nTop < l_nShown || l_nHeight >= m_nVisibleHeight) {
        l_nTo = l_nTop;
    } else if (l_nBottom > l_nShown + m_nVisibleHeight) {
        l_nTo = l_nBottom - m_nVisibleHeight;
    }
    if (l_nTo != l_nShown) {
        m_scrollBar.SetPosition(static_cast<int32_t>(std::clamp<int64_t>(l_nTo, 0, INT32_MAX)), 1);
    }
}

// Answers 0 for keys it does not use and 1 for its own, even in an empty list. With nothing
// selected, the arrow and page keys go to the first item.
int CGuiScrollList::OnKeyDown(int32_t a_nKey, int32_t /*a_nModifiers*/)
{
    const int32_t l_nCount = m_chain.GetCount();
    const int32_t l_nSelected = m_tabs.m_nSelected;
    const int32_t l_nHeight = MeasureItemHeight();
    // A page is the number of whole items in view, 4 for a view of 100 and a height of 24, but at
    // least 1 so that the key still moves.
    const int32_t l_nPage = l_nHeight > 0 ? std::max(m_nVisibleHeight / l_nHeight, 1) : 1;
    int64_t l_nTo = 0;
    switch (a_nKey) {
    case kKeyUp:
        l_nTo = l_nSelected < 0 ? 0 : static_cast<int64_t>(l_nSelected) - 1;
        break;
    case kKeyDown:
        l_nTo = l_nSelected < 0 ? 0 : static_cast<int64_t>(l_nSelected) + 1;
        break;
    case kKeyPageUp:
        l_nTo = l_nSelected < 0 ? 0 : static_cast<int64_t>(l_nSelected) - l_nPage;
        break;
    case kKeyPageDown:
        l_nTo = l_nSelected < 0 ? 0 : static_cast<int64_t>(l_nSelected) + l_nPage;
        break;
    case kKeyHome:
        l_nTo = 0;
        break;
    case kKeyEnd:
        l_nTo = static_cast<int64_t>(l_nCount) - 1;
        break;
    default:
        return 0;
    }
    if (l_nCount == 0) {
        return 1;
    }
    // The list is not empty here, so the limits are in order. Page Down from item 8 of ten with a
    // page of 4 aims at 12 and lands on 9.
    auto l_nIndex = static_cast<int32_t>(std::clamp<int64_t>(l_nTo, 0, l_nCount - 1));
    // A disabled item is passed over in the key's direction (Home looks down, End up).
    const int32_t l_nDirection = a_nKey == kKeyHome ? 1 : a_nKey == kKeyEnd ? -1 : l_nIndex < l_nSelected ? -1 : 1;
    const auto l_disabled = [this](int32_t a_nAt) {
        const CGuiCheckBox* l_pAt = m_tabs.GetAt(a_nAt);
        return l_pAt == nullptr || (l_pAt->m_nFlags & kFlagDisabled) != 0;
    };
    int32_t l_nFound = l_nIndex;
    // Stops at the selected item too, even a disabled one, so the search does not run past it to
    // the other side.
    while (l_nFound >= 0 && l_nFound < l_nCount && l_disabled(l_nFound) && l_nFound != l_nSelected) {
        l_nFound += l_nDirection;
    }
    // If the search ran off the list, the first target stays: it is scrolled into view but, being
    // disabled, not selected.
    if (l_nFound >= 0 && l_nFound < l_nCount) {
        l_nIndex = l_nFound;
    }
    ScrollItemIntoView(l_nIndex);
    CGuiCheckBox* l_pItem = m_tabs.GetAt(l_nIndex);
    if (l_nIndex != l_nSelected && l_pItem != nullptr && !l_disabled(l_nIndex)) {
        // As a click selects it: the sound, the look and the owner's callback.
        CGuiTabGroup::OnTabClicked(l_pItem, 1);
    }
    return 1;
}

void CGuiScrollList::SetHeights(float a_fBottom, float a_fScrollMax)
{
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->Update(0.0f);
    gsl::MoveNodeY(m_pModel, "bottom", a_fBottom);
    gsl::MoveNodeY(m_pModel, "scrollmax", a_fScrollMax);
    // Measured from the moved nodes; the update started below then works out the range from it.
    m_nVisibleHeight =
        gsl::RoundPixels((gsl::NodeY(m_pModel, "top") - gsl::NodeY(m_pModel, "bottom")) * gsl::kPixelsPerUnit) -
        kVisibleMargin;
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    StartUpdates();
}
