/*
 * Keeps an ordered row of check boxes that act as tabs, with one selected index or -1 for none.
 * Each box points back to its group and stores its own place, and the methods that insert or
 * remove renumber the boxes behind. A click reaches OnTabClicked through the callback that Join
 * installs; it moves the check mark, then tells the owner. Select changes the tab without telling
 * anyone.
 */
#include "guitoolkit/guitabgroup.h"

#include "guitoolkit/guicheckbox.h"
#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"

CGuiTabGroup::CGuiTabGroup()
{
    m_members.Allocate(16);
}

CGuiTabGroup::~CGuiTabGroup()
{
    // The boxes are not owned and may outlive the group. Their click callback stays set, but finds
    // no group and returns 0.
    for (int32_t i = 0; i < m_members.num; ++i) {
        m_members[i]->m_pTabGroup = nullptr;
        m_members[i]->m_nTabIndex = -1;
    }
}

// Gives null for any index outside the row, so callers can pass -1 or the place before the first
// or after the last without a test of their own.
CGuiCheckBox* CGuiTabGroup::GetAt(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_members.num ? m_members.element[a_nIndex] : nullptr;
}

void CGuiTabGroup::Join(CGuiCheckBox* a_pBox, int32_t a_nIndex)
{
    // A box belongs to one group at a time.
    if (a_pBox->m_pTabGroup != nullptr) {
        // Must come before the new index is written, because Forget finds the box by its old one.
        a_pBox->m_pTabGroup->Forget(a_pBox);
    }
    a_pBox->m_nTabIndex = a_nIndex;
    a_pBox->m_pTabGroup = this;
    // Captures the box and not the group, so the group is looked up at each click.
    a_pBox->m_toggled.SetCall(a_pBox, [a_pBox](int32_t a_bChecked) { OnTabClicked(a_pBox, a_bChecked); });
    a_pBox->m_nFlags |= CGuiObject::kFlagSilent;
}

int32_t CGuiTabGroup::Add(CGuiCheckBox* a_pBox)
{
    if (a_pBox == nullptr) {
        return m_members.num;
    }
    Join(a_pBox, m_members.num);
    return m_members.Add(a_pBox);
}

int32_t CGuiTabGroup::AddChained(CGuiCheckBox* a_pBox)
{
    if (a_pBox == nullptr) {
        return m_members.num;
    }
    CGuiCheckBox* l_pLast = GetAt(m_members.num - 1);
    const int32_t l_nCount = Add(a_pBox);
    if (l_pLast != nullptr) {
        a_pBox->AttachToNode(l_pLast, "next");
    }
    return l_nCount;
}

// An index outside the row appends. A selection at or behind the new place moves up with its box:
// with 2 selected, an insert at 1 makes it 3, while -1 stays -1.
int32_t CGuiTabGroup::InsertAt(CGuiCheckBox* a_pBox, int32_t a_nIndex)
{
    if (a_pBox == nullptr) {
        return m_members.num;
    }
    if (a_nIndex < 0 || a_nIndex >= m_members.num) {
        return Add(a_pBox);
    }
    Join(a_pBox, a_nIndex);
    m_members.Insert(a_pBox, a_nIndex);
    Renumber(a_nIndex + 1);
    if (m_nSelected >= a_nIndex) {
        ++m_nSelected;
    }
    return m_members.num;
}

// Restores the rule that a box's stored index is its place in the row, on which clicks and
// removals by box depend.
void CGuiTabGroup::Renumber(int32_t a_nFrom)
{
    for (int32_t i = a_nFrom; i < m_members.num; ++i) {
        m_members[i]->m_nTabIndex = i;
    }
}

// Takes the box out and clears its links, but leaves m_nSelected for the caller to correct.
void CGuiTabGroup::Drop(int32_t a_nIndex)
{
    CGuiCheckBox* l_pBox = m_members[a_nIndex];
    m_members.RemoveAt(a_nIndex);
    Renumber(a_nIndex);
    l_pBox->m_pTabGroup = nullptr;
    l_pBox->m_nTabIndex = -1;
}

// Closes the gap in the chain of models before the box leaves: with A, B and C, removing B hangs C
// on A. If the first box goes, the second takes over its parent. The owner is not told, even if
// the selected box went.
void CGuiTabGroup::RemoveChainedAt(int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex >= m_members.num) {
        return;
    }
    CGuiCheckBox* l_pBox = m_members[a_nIndex];
    if (CGuiCheckBox* l_pNext = GetAt(a_nIndex + 1)) {
        if (a_nIndex > 0) {
            l_pNext->AttachToNode(m_members[a_nIndex - 1], "next");
        } else {
            l_pNext->m_pParent = l_pBox->m_pParent;
        }
    }
    Drop(a_nIndex);
    l_pBox->DislodgeModel();
    if (m_nSelected == a_nIndex) {
        m_nSelected = -1;
    } else if (m_nSelected > a_nIndex) {
        // The selection stays on its member, which moved down a place: a list that loses rows
        // above the chosen one (the feats that needed a removed feat) keeps the row the player chose.
        --m_nSelected;
    }
}

void CGuiTabGroup::RemoveTab(CGuiCheckBox* a_pBox)
{
    if (a_pBox == nullptr || a_pBox->m_pTabGroup != this) {
        return;
    }
    const int32_t l_nIndex = a_pBox->m_nTabIndex;
    if (GetAt(l_nIndex) != a_pBox) {
        return;
    }
    if (l_nIndex == m_nSelected) {
        // Cleared before the callback, so that an owner who asks for the selection from there
        // already sees none.
        m_nSelected = -1;
        m_selectionChanged(-1);
    } else if (l_nIndex < m_nSelected) {
        --m_nSelected;
    }
    // The callback may have taken the box out already.
    if (GetAt(l_nIndex) == a_pBox) {
        Drop(l_nIndex);
    }
}

// The silent form of RemoveTab, used when a box joins another group; the selection is corrected
// but no callback runs.
void CGuiTabGroup::Forget(CGuiCheckBox* a_pBox)
{
    const int32_t l_nIndex = a_pBox != nullptr ? a_pBox->m_nTabIndex : -1;
    if (GetAt(l_nIndex) != a_pBox) {
        return;
    }
    if (l_nIndex == m_nSelected) {
        m_nSelected = -1;
    } else if (l_nIndex < m_nSelected) {
        --m_nSelected;
    }
    Drop(l_nIndex);
}

// Checks and unchecks boxes without running m_selectionChanged. An index of -1 clears the
// selection. m_nPrevious is updated even when the index is unchanged.
void CGuiTabGroup::Select(int32_t a_nIndex)
{
    m_nPrevious = m_nSelected;
    if (a_nIndex == m_nSelected) {
        return;
    }
    if (CGuiCheckBox* l_pOld = GetAt(m_nSelected)) {
        l_pOld->SetChecked(0);
    }
    if (CGuiCheckBox* l_pNew = GetAt(a_nIndex)) {
        l_pNew->SetChecked(1);
    }
    m_nSelected = a_nIndex;
}

// With tab 0 selected, a click on tab 2 unchecks 0, stores 2 and reports 2. A second click on tab
// 2 finds it equal to m_nPrevious and returns 0 without a report, unless m_bNotifyAlways is set.
int CGuiTabGroup::OnTabClicked(CGuiCheckBox* a_pBox, int32_t a_bChecked)
{
    CGuiTabGroup* l_pGroup = a_pBox != nullptr ? a_pBox->m_pTabGroup : nullptr;
    if (l_pGroup == nullptr) {
        return 0;
    }
    l_pGroup->m_nPrevious = l_pGroup->m_nSelected;
    // A click on a checked member has just unchecked it: a selected tab stays selected.
    if (a_bChecked == 0) {
        a_pBox->SetChecked(1);
    }
    if (CGuiMan* l_pGui = GetGuiMan()) {
        l_pGui->PlayGuiSound(kSound);
    }
    const int32_t l_nIndex = a_pBox->m_nTabIndex;
    if (l_nIndex != l_pGroup->m_nSelected) {
        if (CGuiCheckBox* l_pOld = l_pGroup->GetAt(l_pGroup->m_nSelected)) {
            l_pOld->SetChecked(0);
        }
        a_pBox->SetChecked(1);
        l_pGroup->m_nSelected = l_nIndex;
    }
    if (l_nIndex == l_pGroup->m_nPrevious && l_pGroup->m_bNotifyAlways == 0) {
        return 0;
    }
    return l_pGroup->m_selectionChanged(l_nIndex);
}

// Gives each model the scene of the one before it. Going from front to back matters, since a scene
// handed to the first box then passes down the row.
void CGuiTabGroup::RechainModels(int a_bFirstToo)
{
    for (int32_t i = 0; i < m_members.num; ++i) {
        CGuiCheckBox* l_pBox = m_members[i];
        CGuiObject* l_pBefore = i == 0 ? l_pBox->m_pParent : m_members[i - 1];
        if (l_pBox->m_pModel == nullptr || l_pBefore == nullptr || l_pBefore->m_pModel == nullptr ||
            (i == 0 && a_bFirstToo == 0)) {
            continue;
        }
        l_pBox->m_pModel->SetScene(l_pBefore->m_pModel->GetScene());
    }
}

void CGuiTabGroup::HangFirstOnTabs(CGuiObject* a_pObject)
{
    if (CGuiCheckBox* l_pFirst = GetAt(0)) {
        l_pFirst->AttachToNode(a_pObject, "tabs");
        // RemoveChainedAt and RechainModels read the first box's parent, so it is set along with
        // the attachment.
        l_pFirst->m_pParent = a_pObject;
    }
}
