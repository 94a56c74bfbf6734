// CQDItemRadialPopup: the radial menu of one item. It opens on an item lying in the world, on one
// an inventory, container, equipment or store box shows, or on one a quick-bar slot holds, and
// offers what fits there: examine, cast a spell at the item, the item's own powers (cast-spell
// uses, trap, lock opening, healing, learning a scroll), buying or selling in a store, opening or
// closing a container, dropping, splitting a stack, picking up, equipping into the fitting slot and
// unequipping; from a quick-bar slot also emptying the slot, and a power chosen there is assigned
// to the slot instead of used.
//
// Fill flags (the caller's idea of where the item is):
//   1   the item is in an inventory the player controls
//   2   with 16: the player's creature holds it; without 16: an equipment or store box (sell/drop)
//   8   no "IR_CAST" entry; with 1 and a store open: the buy entry alone
//   16  opened from a quick-bar slot
// The quick bar passes 17 or 19, the world item 0, the inventory boxes their own flags with 1 or 2.
//
// Life: the caller creates the popup with new and hands it to Fill at once; it never deletes it.
// Fill deletes it when it opens no menu (no such item, an item on the barter panel's grids, an item
// whose request still waits for the server); otherwise the menu deletes itself when it closes.
// A stack split keeps it alive (auto-delete off) until the split panel closes, which deletes it.
//
// The popup names the item by its id and looks it up at every choice, so an item that vanished
// meanwhile does nothing; the slot and the split panel are held through their life records, so a
// slot or panel destroyed while the menu is open is never touched.
#pragma once

#include <cstdint>

#include "guitoolkit/panelradialmenu.h"
#include "lumarin/safepointer.h"

class CGuiQuickBarSlot;
class CPanelStackSplit;
class CQDCCreature;
class CQDCItem;

class CQDItemRadialPopup : public CPanelRadialMenu {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;

    static constexpr int32_t kFlagInventory = 1;
    static constexpr int32_t kFlagHeldByPlayer = 2;
    static constexpr int32_t kFlagNoCast = 8;
    static constexpr int32_t kFlagQuickBar = 16;

    // Entry places.
    static constexpr int32_t kEntryExamine = 0;
    static constexpr int32_t kEntryCast = 1;
    static constexpr int32_t kEntryTrade = 2;
    static constexpr int32_t kEntryFirstUse = 3;
    static constexpr int32_t kEntryPlace = 4;
    static constexpr int32_t kEntrySecondUse = 5;
    static constexpr int32_t kEntryHandling = 6;
    static constexpr int32_t kEntryMoreUses = 7;

    // Equipment slot bits the entries name.
    static constexpr uint32_t kSlotRightHand = 16;
    static constexpr uint32_t kSlotLeftHand = 32;
    static constexpr uint32_t kSlotPairFirst = 128;
    static constexpr uint32_t kSlotPairSecond = 256;

    // Property kinds with entries of their own.
    static constexpr uint16_t kPropertyCastSpell = 15;
    static constexpr uint16_t kPropertyUnlock = 55;
    static constexpr uint16_t kPropertyTrap = 70;
    static constexpr uint16_t kPropertyHeal = 80;
    // The high half of a use's value that names no sub-spell.
    static constexpr int32_t kNoSubSpellBits = 0xff0000;
    // A scroll a wizard may learn from.
    static constexpr uint32_t kBaseItemScroll = 75;
    static constexpr uint8_t kClassWizard = 10;

    CQDItemRadialPopup();
    // Leaves a split panel that is still open without its callbacks into this popup.
    ~CQDItemRadialPopup() override;

    // Builds the menu for the item and opens it at the mouse, or deletes the popup (see above).
    void Fill(int32_t a_nFlags, uint32_t a_oidItem, CGuiQuickBarSlot* a_pSlot);

    // The slot the menu was opened from while it still exists; null outside the quick bar.
    CGuiQuickBarSlot* GetSlot() const;
    // The split panel while it is open; null otherwise.
    CPanelStackSplit* GetSplitPanel() const;

    // ---- What every place shares (also the menu's read access for tests) ----
    // Base items whose powers are the item's own and show no count: wands and the like.
    static bool IsChargedBaseItem(uint32_t a_nBaseItem);
    // Whether the creature acts for itself: no master, or an associate of kind 7 or 8.
    static bool IsSelfDirected(const CQDCCreature* a_pCreature);
    // The slot bit an item of the mask goes into when neither hand takes it: the first bit of
    // 1, 2, 4, 8, 64, 128, 256, 512 ... 8192, where 128 and 256 give the one of the pair that is
    // empty on the creature (the other when it is taken); 0 for none.
    static uint32_t OtherEquipSlot(uint32_t a_nSlots, const CQDCCreature* a_pCreature);

    uint32_t m_oidItem = kNoObject;
    int32_t m_nFlags = 0;

private:
    // Whether the barter panel shows the item in its own cell on either grid, or a request about
    // the item still waits for the server.
    static bool IsRefused(const CQDCItem& a_item);

    void AddSellEntries(const CQDCItem& a_item);
    void AddInventoryEntries(const CQDCItem& a_item, bool a_bBuy);
    void AddGroundEntries(const CQDCItem& a_item);
    void AddEquipEntries(const CQDCItem& a_item, bool a_bHeld);
    void AddUseEntries(const CQDCItem& a_item);
    // One cast-spell use of property j on an entry of the menu: its icon, count and caption; a
    // spell with sub-spells opens them, any other is chosen directly.
    void AddSpellUse(CPanelRadialMenu* a_pMenu, int32_t a_nEntry, const CQDCItem& a_item, int32_t a_nProperty,
                     int32_t a_nPrefix, bool a_bCountOfCharges, bool a_bDisableUnready);
    // 67530 for a slot's menu on an item whose powers it may take, else 554.
    int32_t CaptionPrefix(const CQDCItem& a_item, bool a_bCountException) const;

    // ---- Submenus (the value: the builder's argument) ----
    // The spells that can be cast at the item.
    CPanelRadialMenu* BuildCastMenu(int32_t a_nValue);
    // The cast-spell uses from the a-th on.
    CPanelRadialMenu* BuildUseList(int32_t a_nStart);
    // The sub-spells of property j.
    CPanelRadialMenu* BuildSubSpells(int32_t a_nProperty);

    // ---- Choices ----
    void OnExamine(int32_t a_nValue);
    void OnEmptySlot(int32_t a_nValue);
    void OnEquip(int32_t a_nSlot);
    void OnUnequip(int32_t a_nValue);
    void OnUse(int32_t a_nValue);
    void OnLearnScroll(int32_t a_nValue);
    void OnDrop(int32_t a_nValue);
    void OnSell(int32_t a_nValue);
    void OnBuy(int32_t a_nValue);
    void OnPickUp(int32_t a_nValue);
    void OnOpenOrClose(int32_t a_nValue);
    void OnSplit(int32_t a_nValue);
    void OnSplitAmount(int32_t a_nAmount);
    void OnSplitClosed(uint32_t a_nResult);

    // The item of the menu now; null when it is gone.
    CQDCItem* Item() const;
    // The second (left-hand) item of the slot's entry; the invalid id without one.
    uint32_t SecondItem() const;

    CGuiQuickBarSlot* m_pSlot = nullptr;
    SafePointer<CGuiObjectLife> m_slotLife;
    CPanelStackSplit* m_pSplitPanel = nullptr;
    SafePointer<CGuiObjectLife> m_splitLife;
};
