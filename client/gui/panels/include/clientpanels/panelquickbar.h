// CPanelQuickBar: the HUD's quick bar ("PNL_QUICK_BAR"), a strip of twelve buttons showing one of
// three bars of twelve entries, 36 quick-bar slots in all. Bar b holds slots 12 b to 12 b + 11;
// position p of a bar hangs on the panel node "Slot%02d" with p + 1. The plain bar shows normally,
// the second while Shift is held and the third while Control is held (the input actions choose);
// the function keys use the bar shown.
//
// The panel keeps the server in step: every change of a slot is sent as one set-slot record, and
// the server's records (the whole bar on entering, single slots later) go through the setters
// below with sending switched off, so a restore never echoes back.
//
// Set-slot record (major 30, minor 2; client to server), fields in order:
//   byte slot index 0-35, byte kind, then by kind
//     1           object id item, int32 param, bit second item present, [object id second item]
//     2           byte class slot, dword spell id, byte metamagic, byte level
//     3 4 8 10 27 28 31-34 42 43   int32 param
//     11-17       resref blueprint, string tooltip text
//     18          string label, string text
//     29 30       resref blueprint
//     39          int32 action code (signed high half of param), word selector, object id associate
//     44          dword spell id, byte level value
//     0 6 7 19-25 35 36 38 40 41   nothing
//   kinds 5, 9, 26, 37 and 45 onwards stay on the client.
//
// Ownership: the panel owns its 36 slots (members) and the end pieces model it hangs on "root".
#pragma once

#include <cstdint>
#include <memory>

#include "clientcontrol/guiquickbarslot.h"
#include "guitoolkit/panel.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class Gob;

class CPanelQuickBar : public CPanel {
public:
    static constexpr int32_t kSlots = 36;
    static constexpr int32_t kBars = 3;
    static constexpr int32_t kBarSlots = 12;
    static constexpr int32_t kPrefixStrRefs[kBars] = {-1, 68688, 68689};
    static constexpr const char* kEndPiecesModel = "GUI_QBAR_ENDS";
    // The width the bar was drawn for; wider screens centre it and add the end pieces.
    static constexpr int32_t kDesignWidth = 800;

    CPanelQuickBar();
    ~CPanelQuickBar() override;

    // Bars 0-2; 3 or more, or the bar already shown, change nothing.
    void SelectBar(int32_t a_nBar);
    // The bar shown (0-2).
    int32_t GetBar() const { return static_cast<int32_t>((m_pCurrentBar - m_aSlots) / kBarSlots); }
    // Uses position 0-11 of the bar shown; a disabled slot ignores it.
    void ActivateSlot(int32_t a_nPosition);
    // Centred on screens wider than 800 pixels, with the end pieces there.
    void Reposition() override;
    int HasEndPieces() const { return m_pEndPieces != nullptr ? 1 : 0; }

    // The slot at index 0-35, null outside.
    CGuiQuickBarSlot* GetSlot(int32_t a_nIndex) { return a_nIndex >= 0 && a_nIndex < kSlots ? &m_aSlots[a_nIndex] : nullptr; }
    // The index of one of the panel's slots; -1 for any other.
    int32_t IndexOf(const CGuiQuickBarSlot* a_pSlot) const;

    // ---- The records ----
    // Sends the slot's record while sending is on; a slot without a place on the bar sends nothing.
    void SendSlot(CGuiQuickBarSlot* a_pSlot);
    // The setters of the server's records: each assigns the slot at the index (0-35; any other
    // index changes nothing) as a user's action would, without its sound.
    void ClearSlot(uint8_t a_nSlot);
    void SetItemSlot(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nParam, uint32_t a_oidSecond);
    void SetSpellSlot(uint8_t a_nSlot, uint8_t a_nClassSlot, uint32_t a_nSpell, uint8_t a_nMetaMagic, uint8_t a_nLevel);
    void SetSkillSlot(uint8_t a_nSlot, int32_t a_nSkill);
    void SetFeatSlot(uint8_t a_nSlot, int32_t a_nParam);
    void SetDialogSlot(uint8_t a_nSlot);
    void SetAttackSlot(uint8_t a_nSlot);
    void SetPossessFamiliarSlot(uint8_t a_nSlot);
    void SetExamineSlot(uint8_t a_nSlot);
    void SetBarterSlot(uint8_t a_nSlot);
    void SetEmoteSlot(uint8_t a_nSlot, int32_t a_nEmote);
    void SetModeSlot(uint8_t a_nSlot, int32_t a_nMode);
    void SetDmCreatorSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint, const CTavString& a_sText);
    void SetChatTextSlot(uint8_t a_nSlot, const CTavString& a_sLabel, const CTavString& a_sText);
    void SetDmCommandSlot(uint8_t a_nSlot, uint8_t a_nKind);
    void SetDmGoldSlot(uint8_t a_nSlot, int32_t a_nAmount);
    void SetDmItemSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cBlueprint);
    void SetDmXpSlot(uint8_t a_nSlot, int32_t a_nAmount);
    void SetDmLevelSlot(uint8_t a_nSlot, int32_t a_nAmount);
    void SetDiceSlot(uint8_t a_nSlot, int32_t a_nSides);
    void SetAssociateActionSlot(uint8_t a_nSlot, int32_t a_nCode, uint16_t a_nSelector, uint32_t a_oidAssociate);
    void SetAssociateCommandSlot(uint8_t a_nSlot, int32_t a_nCommand);
    void SetCancelPolymorphSlot(uint8_t a_nSlot, int32_t a_nParam);
    void SetSpecialAbilitySlot(uint8_t a_nSlot, uint32_t a_nSpell, uint8_t a_nLevel);
    // Kinds 45-48.
    void SetDmAlignmentSlot(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nAmount);

    // ---- Following the player's creature ----
    void RefreshModes();
    void RefreshPolymorph();
    void RefreshSpellCounts();
    void RefreshSpontaneous(uint8_t a_nClassSlot);
    void RefreshAbilityCounts();
    void RefreshFeats();
    void RefreshFamiliar();
    void RefreshAttackIcons();
    void RefreshEmotes();
    void RefreshEquipState();
    void UpdateItemCounts(uint32_t a_oidItem);
    // Empties (and sends) every item entry whose first item is this one.
    void RemoveItem(uint32_t a_oidItem);
    // With the flag 1, clears every associate action of that associate.
    void RemoveAssociateActions(uint32_t a_oidAssociate, int32_t a_bRemove);
    void SetFont(const char* a_pFont);

    // How often each refresh ran, for the checks of who asks for them.
    struct CRefreshCounts {
        int32_t m_nModes = 0;
        int32_t m_nPolymorph = 0;
        int32_t m_nSpellCounts = 0;
        int32_t m_anSpontaneous[3] = {0, 0, 0};
        int32_t m_nAbilityCounts = 0;
        int32_t m_nFeats = 0;
        int32_t m_nFamiliar = 0;
        int32_t m_nAttackIcons = 0;
        int32_t m_nEmotes = 0;
        int32_t m_nEquipState = 0;
        int32_t m_nItemCounts = 0;
    };
    CRefreshCounts m_refreshCounts;

    CGuiQuickBarSlot m_aSlots[kSlots];
    CGuiQuickBarSlot* m_pCurrentBar = nullptr;
    // 0 while the server's bar is read in: the setters' changes stay on the client.
    int32_t m_bSendEnabled = 1;
    // 1 while the container window shows an item the player carries: only then may its items be
    // dropped on a slot.
    int32_t m_bContainerIsItem = 0;

private:
    // The slot at the index for a setter, or null.
    CGuiQuickBarSlot* SetterSlot(uint8_t a_nSlot) { return GetSlot(a_nSlot); }
    void AttachBar(int32_t a_nBar);

    std::unique_ptr<Gob> m_pEndPieces;
};

// Sending is off for the life of the guard and back on when it ends, on every way out of a restore.
class CQuickBarRestoreScope {
public:
    explicit CQuickBarRestoreScope(CPanelQuickBar& r_panel) : r_panel(r_panel) { r_panel.m_bSendEnabled = 0; }
    ~CQuickBarRestoreScope() { r_panel.m_bSendEnabled = 1; }
    CQuickBarRestoreScope(const CQuickBarRestoreScope&) = delete;
    CQuickBarRestoreScope& operator=(const CQuickBarRestoreScope&) = delete;

private:
    CPanelQuickBar& r_panel;
};
