// CGuiSpellSlot: one spell slot of the spell memorisation panel, the spell book's entries and
// character generation: the prepared spell's icon (drawn faded while the spell is used up), its
// place (class index, level, slot index) and how it was prepared (metamagic, domain). Filling or
// emptying a slot with "send" tells the server at once (Input 6/16 and 6/17), naming the slot by
// its level and index as the server reads them.
//
// While one level of the memorisation panel is highlighted for an empty slot, the slots consult
// the shared highlighted level so that a slot of that level lights up when it is emptied and goes
// dark when it is filled.
//
// Dragging: a press on a slot that holds a spell starts a drag of its icon through the GUI
// manager; the drag-begin hook (the memorisation panel's) runs first, the drag-end hook when the
// drag ends. The slot under the pointer at the release takes the spell (DropOn):
//   another slot of the same level, unlocked: an unlocked source swaps spells with it, a locked one
//     (a spell book entry) copies its spell into it; both tell the server, ready flags go to 0;
//   a slot of another level, the source itself or a locked slot: nothing changes;
//   no slot at all (anywhere else on the screen or in the world): an unlocked source is emptied
//     and tells the server; a locked one stays as it is.
// Escape or a lost capture cancels the drag: nothing changes.
//
// Ownership: the slot owns its icon model and the icon it carries when dragged. A slot that dies
// while it is dragged stops hearing the drag.
#pragma once

#include <cstdint>
#include <memory>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiobject.h"

class CGuiDragTracker;
class CHitInfo;

class CGuiSpellSlot : public CGuiObject {
public:
    // 'SpBx'
    static constexpr uint32_t kKindSpellSlot = 0x53704278;
    // The drop answer bit that says a slot took the drop.
    static constexpr int32_t kDropTaken = 0x8;

    CGuiSpellSlot(uint8_t a_nLevel, uint8_t a_nClassIndex);
    ~CGuiSpellSlot() override;

    uint32_t GetKind() override { return kKindSpellSlot; }

    void SetSpell(int32_t a_nSpell, int32_t a_bSend, int32_t a_bDomain, uint8_t a_nMetaMagic, uint8_t a_nClassIndex);
    void Clear(int32_t a_bSend);
    void SetReady(int32_t a_bReady);
    void SetHighlight(int a_bOn) override;
    // A press on a filled slot: the press hook, the drag-begin hook, then the drag.
    void OnLeftButtonDown() override;
    // A drop on this slot takes the dragged slot's spell (see DropOn).
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    // The drag's reports: a drop that no slot took empties an unlocked slot; every end of the drag
    // runs the drag-end hook.
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // The spell of the source lands here; answers whether this slot counted as a slot of the drop
    // (the source then keeps its spell).
    bool DropOn(CGuiSpellSlot* a_pSource);

    // The memorisation panel's hooks: a drag of any slot begins, a drag ends.
    struct DragHooks {
        CGuiCallback<void(CGuiSpellSlot*)> m_begin;
        CGuiCallback<void()> m_end;
    };
    static DragHooks& GlobalDragHooks();
    // The slot being dragged, null when none.
    static CGuiSpellSlot* DraggedSlot();

    // The level the panels highlight for empty slots; -1 for none.
    static int32_t& HighlightedLevel();

    int32_t m_nSpell = -1;
    // The icon keeps the model it shows on the slot's "icon".
    std::unique_ptr<CGuiIcon> m_pIcon;
    std::unique_ptr<CGuiIcon> m_pDragIcon;
    int32_t m_nSlotIndex = 0;
    uint8_t m_nLevel;
    int32_t m_bReady = 0;
    uint8_t m_nClassIndex;
    uint8_t m_nMetaMagic = 0;
    int32_t m_bDomain = 0;
    // A locked slot is never changed by dragging (the spell book's entries).
    int32_t m_bLocked = 0;
    // The state last played; tests read it.
    const char* m_pShownState = nullptr;
    // Runs before a press starts the drag (the spell book's entry selects itself).
    CGuiCallback<void()> m_pressHook;

private:
    void PlaySlotState(const char* a_pState);
    void DropIcon();
};
