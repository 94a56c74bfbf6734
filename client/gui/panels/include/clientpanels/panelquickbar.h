// CPanelQuickBar: the HUD's bar of 36 quick slots in three rows of twelve.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

// The quick bar of the HUD (model "PNL_QUICK_BAR"): its mode buttons follow the modifier key held
// (0 none, 1 the first, 2 the second).
class CPanelQuickBar : public CPanel {
public:
    CPanelQuickBar();
    // Centred at the bottom of the screen: at pixel ((width - 800) / 2, 0).
    void Reposition() override;
    int RefreshModeButtons(int32_t a_nModifier)
    {
        m_nModeButtons = a_nModifier;
        ++m_nModeButtonRefreshes;
        return 1;
    }

    int32_t m_nModeButtons = -1;

    // ---- Item entries ----
    static constexpr int kEntries = 36;
    // Refreshes every item entry of the 36 that shows the item (its count and uses).
    void RefreshItem(uint32_t a_oidItem) { m_aRefreshedItems.push_back(a_oidItem); }
    // The items refreshed, in order.
    std::vector<uint32_t> m_aRefreshedItems;
    // Empties every slot that shows the item (an item the server removed); the removals are kept
    // in order.
    void RemoveItem(uint32_t a_oidItem) { m_aRemovedItems.push_back(a_oidItem); }
    std::vector<uint32_t> m_aRemovedItems;

    // ---- Refreshes that the creature information update asks for ----
    // Each re-tests the entries of its kind against the player's creature; counted per kind.
    void RefreshModeHighlights() { ++m_nModeHighlightRefreshes; }
    void RefreshSpells() { ++m_nSpellRefreshes; }
    void RefreshClassSpells(uint8_t a_nClassSlot)
    {
        if (a_nClassSlot < 3) {
            ++m_anClassSpellRefreshes[a_nClassSlot];
        }
    }
    void RefreshFeats() { ++m_nFeatRefreshes; }
    void RefreshSpecialAbilities() { ++m_nSpecialAbilityRefreshes; }
    int32_t m_nModeHighlightRefreshes = 0;
    int32_t m_nModeButtonRefreshes = 0;
    int32_t m_nSpellRefreshes = 0;
    int32_t m_anClassSpellRefreshes[3] = {0, 0, 0};
    int32_t m_nFeatRefreshes = 0;
    int32_t m_nSpecialAbilityRefreshes = 0;
    // Every slot redrawn from the player's creature (its item-action lock and quick-bar values).
    void Refresh() override { ++m_nFullRefreshes; }
    int32_t m_nFullRefreshes = 0;

    // ---- The container the inventory panel shows ----
    // 1 while the panel lists the contents of an item (a bag), 0 for a placeable or none.
    int32_t m_bItemContainer = 0;
    // ---- The slots the server fills ----
    // One slot's entry: its kind (0 empty) and the fields its kind carries, the others left at
    // their defaults.
    struct CEntry {
        uint8_t m_nKind = 0;
        uint32_t m_oidItem = 0x7f000000;
        uint32_t m_oidSecond = 0x7f000000;
        int32_t m_nValue = 0;
        // A spell: class slot, spell, and the two bytes after it; an ability: the ability and level.
        uint8_t m_nClassSlot = 0;
        uint32_t m_nSpell = 0;
        uint8_t m_anSpellBytes[2] = {0, 0};
        CResRef m_cResRef;
        CTavString m_sText;
        CTavString m_sSecondText;
        uint16_t m_nWord = 0;
        uint32_t m_oidObject = 0x7f000000;
    };
    // The setters of the entry kinds, by the fields each kind carries. Every one changes the slot
    // and, while the send switch is on, reports it to the server; a slot outside the bar changes
    // nothing.
    void ClearSlot(uint8_t a_nSlot);
    void SetItemEntry(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nValue, uint32_t a_oidSecond);
    void SetSpellEntry(uint8_t a_nSlot, uint8_t a_nClassSlot, uint32_t a_nSpell, uint8_t a_nThird, uint8_t a_nFourth);
    // The kinds of one number (3, 4, 8, 10, 27, 28, 31-34, 37, 42, 43, 45-48).
    void SetNumberEntry(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nValue);
    // The kinds without fields (6, 7, 19-25, 35, 36, 38, 40, 41).
    void SetPlainEntry(uint8_t a_nSlot, uint8_t a_nKind);
    // The game master's creators (11-17): a blueprint and its name.
    void SetCreatorEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint, const CTavString& a_sName);
    void SetTextEntry(uint8_t a_nSlot, const CTavString& a_sFirst, const CTavString& a_sSecond);
    // Give-item (29) and take-item (30).
    void SetResRefEntry(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName);
    void SetObjectEntry(uint8_t a_nSlot, int32_t a_nNumber, uint16_t a_nWord, uint32_t a_oidObject);
    void SetAbilityEntry(uint8_t a_nSlot, uint32_t a_nAbility, uint8_t a_nLevel);
    // The entries follow the creature: item entries of items it no longer has show empty.
    void UpdateForCreature(uint32_t a_oidCreature);
    const CEntry& GetEntry(uint8_t a_nSlot) const { return m_aSlots[a_nSlot < kEntries ? a_nSlot : 0]; }

    CEntry m_aSlots[kEntries];
    // While off, slot changes are not reported to the server.
    int32_t m_bSendChanges = 1;
    // The slots reported to the server, in order.
    std::vector<uint8_t> m_aReportedSlots;
    uint32_t m_oidUpdatedFor = 0x7f000000;

private:
    // The slot's entry made empty but for its kind, or null for a slot outside the bar.
    CEntry* BeginEntry(uint8_t a_nSlot, uint8_t a_nKind);
    void ReportSlot(uint8_t a_nSlot);
};

