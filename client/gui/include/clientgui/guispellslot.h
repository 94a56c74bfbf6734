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
// drag ends, each with the current slot naming the slot that calls it. The slot under the pointer
// at the release answers the drop (OnDragNotice) with bits the dragged slot then acts on:
//   an empty slot of the same level, unlocked: it takes the spell and answers 0xC8; the dragged
//     slot, unless locked (a spell book entry), then empties itself (the server hears the set for
//     the target, then the clear for the source);
//   a filled slot of the same level, unlocked: an unlocked source takes the target's spell (a
//     swap, answered 0x48, both icons faded to 0.4); a locked one copies its spell in (0xC8);
//   the source itself: it answers 0x48 and nothing changes;
//   a slot of another level or a locked slot: it stays as it is and answers 0x40 (nobody took the
//     spell), so that an unlocked source is emptied and tells the server, as below;
//   no slot at all (anywhere else on the screen or in the world): an unlocked source is emptied
//     and tells the server, unless the pointer is back over the source; a locked one stays as it
//     is.
// Escape or a lost capture cancels the drag: nothing changes. A click (a release on the slot
// that started no drag) empties an unlocked slot and tells the server, also an empty one.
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
    // A release that started no drag of this slot: an unlocked slot is emptied, the server told.
    void OnLeftButtonUp() override;
    // The held spell's name, unless the slot is empty or locked.
    void ShowTooltip() override;
    // A drop on this slot of the same level takes the dragged slot's spell (see DropOnBits).
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    // The drag's reports: a drop that no slot took empties an unlocked slot; every end of the drag
    // runs the drag-end hook.
    int32_t OnDragReport(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit);
    // The drop of a source of this level on this unlocked slot: 0x88 when this slot was empty or
    // the source is locked (an unlocked source is then to empty itself), 0x8 for a swap; the
    // spells land at once.
    int32_t DropOnBits(CGuiSpellSlot* a_pSource);

    // The memorisation panel's hooks: a drag of any slot begins, a drag ends.
    struct DragHooks {
        CGuiCallback<void(CGuiSpellSlot*)> m_begin;
        CGuiCallback<void()> m_end;
    };
    static DragHooks& GlobalDragHooks();
    // The slot being dragged, null when none.
    static CGuiSpellSlot* DraggedSlot();
    // The slot whose hook runs now; null outside the hooks (restored after each call).
    static CGuiSpellSlot* CurrentSlot();
    // The answer bits of a drop: taken (0x8) and "the target was empty" (0x80).
    static constexpr int32_t kDropMoved = 0x88;

    // The level the panels highlight for empty slots; -1 for none.
    static int32_t& HighlightedLevel();

    int32_t m_nSpell = -1;
    // The icon keeps the model it shows on the slot's "icon".
    std::unique_ptr<CGuiIcon> m_pIcon;
    std::unique_ptr<CGuiIcon> m_pDragIcon;
    // The position within the level; -1 until the owning panel places the slot.
    int32_t m_nSlotIndex = -1;
    uint8_t m_nLevel;
    // Drawn at full strength until the player moves a spell in.
    int32_t m_bReady = 1;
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
    // Runs a hook with this slot as the current slot; false when the hook deleted the slot.
    template <class F>
    bool RunHook(F&& a_hook);
    void PlaySlotState(const char* a_pState);
    void DropIcon();
    // Whether the object under the pointer is this slot or a part of it.
    bool IsUnderPointer() const;
};
