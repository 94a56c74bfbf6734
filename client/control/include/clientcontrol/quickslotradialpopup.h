// CQDQuickSlotRadialPopup: the radial menu a right click opens on a quick-bar slot that holds no
// item. For a filled slot it shows what the slot holds (its icon in the centre), carries it out
// (entry 3), explains it (entry 0) or empties the slot (entry 4). For an empty slot it is where
// the user picks what goes into the slot: the game master's commands, or the player's attack,
// abilities, emotes, chat text, spells, associate commands and social skills; every choice is
// assigned to the slot and nothing is sent.
//
// Ownership: made on the heap, auto-delete; every submenu is a new auto-delete menu released with
// the tree. The slot stays the quick bar's; the popup only points at it.
#pragma once

#include <cstdint>

#include "guitoolkit/panelradialmenu.h"

class CGuiQuickBarSlot;

class CQDQuickSlotRadialPopup : public CPanelRadialMenu {
public:
    CQDQuickSlotRadialPopup() = default;
    // Releases nothing of its own: the slot belongs to the quick bar.
    ~CQDQuickSlotRadialPopup() override = default;

    // Builds the menu for the slot and opens it at the mouse.
    void Fill(CGuiQuickBarSlot* a_pSlot);
    // Entry 3 of a game master's kind.
    void AddGameMasterEntry(uint8_t a_nKind);

    // ---- Submenu builders ----
    CPanelRadialMenu* NewDmPossessMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmPlayerCommandsMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmGiveMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmAlignmentMenu(int32_t a_nValue);
    CPanelRadialMenu* NewSocialActionsMenu(int32_t a_nValue);
    // The creature radial's submenus on the player's creature in assignment mode: 0 attack,
    // 1 abilities, 2 social, 3 emotes, 4 associate commands. Nothing without the player's creature.
    CPanelRadialMenu* NewCreatureSubmenu(int32_t a_nWhich);
    // The spell popup in assignment mode.
    CPanelRadialMenu* NewSpellMenu(int32_t a_nValue);

    // ---- Entry callbacks (nothing without a slot) ----
    void OnEmptySlot(int32_t a_nValue);
    void OnActivate(int32_t a_nValue);
    // A creator of an object placed under a typed name asks for the name first (value: the
    // creation type).
    void OnPlaceNamedObject(int32_t a_nType);
    // The description panel of the slot's spell, skill, feat or mode.
    void OnExamine(int32_t a_nValue);
    void OnSayChatText(int32_t a_nValue);
    void OnEditChatLabel(int32_t a_nValue);
    void OnEditChatText(int32_t a_nValue);
    void OnAskChatText(int32_t a_nValue);
    void OnAssignDmCommand(int32_t a_nKind);
    void OnAskDmAmount(int32_t a_nKind);
    void OnAssignSkill(int32_t a_nSkill);
    // Kinds 6 (dialog), 7 (attack), 40 (examine) and 41 (barter).
    void OnAssignFixed(int32_t a_nKind);

    CGuiQuickBarSlot* m_pSlot = nullptr;

    // The creature radial builders the submenus use.
    static constexpr int32_t kSubmenuAttack = 0;
    static constexpr int32_t kSubmenuAbility = 1;
    static constexpr int32_t kSubmenuSocial = 2;
    static constexpr int32_t kSubmenuEmotes = 3;
    static constexpr int32_t kSubmenuCommands = 4;

private:
    void FillEntries();
    void FillGameMasterAssignment();
    void FillPlayerAssignment();
    // Entry 3 with an icon name and the caption "<554> : <name>".
    void SetUseEntry(const char* a_pIcon, const class CTavString& a_sName);
    // Entry 3 with the slot's own icon and a talk-table caption.
    void SetSlotIconEntry(int32_t a_nStrRef);
};
