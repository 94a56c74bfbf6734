// CGuiTabGroup: check boxes of which at most one is selected: the tabs of page panels, radio
// buttons and the items of scroll lists. A click on a member selects it and deselects the one
// before ("gui_select" sounds, the members themselves are silent); a click on the selected member
// keeps it checked and tells nobody unless notify-always is set. Chained members hang each on the
// node "next" of the one before, so that their models form a chain.
//
// The selected index is -1 for none. Removals of chained members leave a later selection as it
// was, so every use of the selected index checks it against the member count.
//
// Ownership: the group lists its members without owning them; their owner (the panel or the
// scroll list) deletes them. A member that dies leaves the group; a group that dies lets its
// members go.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "tavbase/tavarraylist.h"

class CGuiCheckBox;
class CGuiObject;

class CGuiTabGroup {
public:
    static constexpr const char* kSound = "gui_select";

    CGuiTabGroup();
    ~CGuiTabGroup();
    CGuiTabGroup(const CGuiTabGroup&) = delete;
    CGuiTabGroup& operator=(const CGuiTabGroup&) = delete;

    // Hears the new selected index (-1 when the selected member was removed).
    using Callback = CGuiCallback<int(int32_t)>;
    template <class T>
    void SetSelectionCallback(T* a_pTarget, int (T::*a_pFunction)(int32_t))
    {
        m_selectionChanged.Set(a_pTarget, a_pFunction);
    }

    // The box joins silently with the group's click handler; the new member count.
    int32_t Add(CGuiCheckBox* a_pBox);
    // As Add, and the box hangs on the last member's "next" (the last member becomes its parent).
    int32_t AddChained(CGuiCheckBox* a_pBox);
    // Inserts the box at the index (an index at or past the end appends); later members move up.
    int32_t InsertAt(CGuiCheckBox* a_pBox, int32_t a_nIndex);
    // Takes member i out: the next one hangs on member i - 1's "next" (for i = 0 it takes over
    // the first member's parent), member i's model is dislodged; a selected i becomes -1, without
    // callback. An index outside the group changes nothing.
    void RemoveChainedAt(int32_t a_nIndex);
    // Takes the box out; removing the selected one calls back with -1, one before it moves the
    // selection down with it.
    void RemoveTab(CGuiCheckBox* a_pBox);
    // Selects without sound or callback; an index outside the group only deselects.
    void Select(int32_t a_nIndex);
    // Puts member 0 back into its parent's scene (with a_bFirstToo) and every later member into
    // the scene of the one before: after the panel that shows them was hidden.
    void RechainModels(int a_bFirstToo);
    // Member 0 hangs on the object's "tabs"; the object becomes its parent.
    void HangFirstOnTabs(CGuiObject* a_pObject);

    // The click handler of every member (the member's toggled callback).
    static int OnTabClicked(CGuiCheckBox* a_pBox, int32_t a_bChecked);

    int32_t GetCount() const { return m_members.num; }
    CGuiCheckBox* GetAt(int32_t a_nIndex) const;
    // The selected member, null when none or the index is outside the group.
    CGuiCheckBox* GetSelected() const { return GetAt(m_nSelected); }
    int32_t GetCapacity() const { return m_members.array_size; }

    // A member that dies leaves quietly: no callback, the selection follows as for RemoveTab.
    void Forget(CGuiCheckBox* a_pBox);

    Callback m_selectionChanged;
    int32_t m_nSelected = -1;
    int32_t m_nPrevious = -1;
    CTavArrayList<CGuiCheckBox*> m_members;
    int32_t m_bNotifyAlways = 0;

private:
    void Join(CGuiCheckBox* a_pBox, int32_t a_nIndex);
    // Removes member i from the array and renumbers the later ones.
    void Drop(int32_t a_nIndex);
    void Renumber(int32_t a_nFrom);
};
