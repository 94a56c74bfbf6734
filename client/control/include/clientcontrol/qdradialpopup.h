// CQDRadialPopup: the radial menu of a creature, opened by a right click on it in the world, on its
// portrait on the party bar, or by the key that opens the player's own menu. It carries the menu's
// subject (the creature's id, master, associate type, state bytes and portrait, captured when the
// popup is made and not refreshed while it is open), chooses the menu by who the creature is (the
// player's own creature, another creature), fills it and carries out its entries.
//
// Two modes: normally an entry acts, mostly by sending a player message. When the popup carries a
// quick-bar slot, the entries that a slot can hold hand the choice to the slot's assignment instead
// and send nothing (examine, talk, feats, skills, modes, associate orders, possessing the familiar,
// cancelling a polymorph); the others still act.
//
// The "IR_XABILITY" and "IR_XATTACK" submenus (abilities, skills, class abilities, combat modes,
// called shots, special attacks) and their feat entries are built here too
// (qdradialpopup_abilities.cpp).
//
// Ownership: the popup is made on the heap and deletes itself with its menu tree (auto-delete);
// every submenu built here is a new auto-delete CPanelRadialMenu released with the tree. The
// callbacks of those submenus call the popup, which outlives them.
#pragma once

#include <cstdint>

#include "clientcontrol/guitargetpicker.h"
#include "guitoolkit/panelradialmenu.h"
#include "math3d/vector.h"
#include "lumarin/safepointer.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiQuickBarSlot;
class CPanelEditPopup;
class CPanelPartyBar;
class CQDCCreature;
class CQDCCreatureStatsFull;
class CQDCObject;

class CQDRadialPopup : public CPanelRadialMenu {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    // Associate types.
    static constexpr uint32_t kAssociateNone = 0;
    static constexpr uint32_t kAssociateHenchman = 1;
    static constexpr uint32_t kAssociateAnimalCompanion = 2;
    static constexpr uint32_t kAssociateFamiliar = 3;
    static constexpr uint32_t kAssociateSummoned = 4;
    static constexpr uint32_t kAssociateDominated = 5;
    static constexpr uint32_t kAssociateAsNone = 8;
    // The first state byte of a creature that attacks its state object.
    static constexpr uint8_t kStateAttacking = 2;
    // The second state byte of a creature that cannot be talked to (and its value at construction).
    static constexpr uint8_t kStateNoTalk = 2;
    // The portrait size the radial centre shows.
    static constexpr int kPortraitSize = 3;
    static constexpr int32_t kCentreFrameKind = 2;
    // Party commands (the kinds of the party message).
    static constexpr int32_t kPartyLeave = 0;
    static constexpr int32_t kPartyKick = 1;
    static constexpr int32_t kPartyDismiss = 2;
    static constexpr int32_t kPartyTransferLeader = 3;
    static constexpr int32_t kPartyInvite = 4;
    static constexpr int32_t kPartyAccept = 6;
    // The associate commands this menu sends itself.
    static constexpr int32_t kCommandUnpossess = -13;
    static constexpr int32_t kCommandDismiss = -17;
    // Addressees below this (as unsigned) are party-bar indices in the high half.
    static constexpr uint32_t kPartyBarAddressLimit = 0xFFFF0000u;

    // From a client object: its id, master, associate type, state bytes with the state object and
    // portrait; the clicked point (zero for creatures).
    CQDRadialPopup(CQDCObject* a_pObject, float a_fX, float a_fY, float a_fZ);
    // From values (the party bar): no portrait, zero position.
    CQDRadialPopup(uint32_t a_oidTarget, uint32_t a_oidMaster, uint32_t a_nAssociateType, uint8_t a_nFirstState,
                   uint32_t a_oidStateObject, uint8_t a_nSecondState);
    ~CQDRadialPopup() override;

    // ---- Opening ----
    // The party bar's portrait right click (the value is unused): the creature menu with the
    // party-bar flag set.
    void OpenForPortrait(int32_t a_nValue);
    // Chooses and fills the menu for the popup's subject, then opens it at the mouse.
    void BuildCreatureMenu(int32_t a_bPartyBar);
    // The player's own menu.
    void BuildSelfMenu();
    // The entries for a creature into the menu, or into the popup itself when it is null.
    void FillCreatureEntries(int32_t a_bPartyBar, CPanelRadialMenu* a_pMenu);
    // The social submenu into the menu, or into the popup when it is null.
    void FillSocialMenu(CPanelRadialMenu* a_pMenu);

    // ---- Submenu builders (a new auto-delete menu each) ----
    CPanelRadialMenu* NewSocialMenu(int32_t a_nValue);
    // The spell popup for the target: zero position, no quick-bar slot, filled.
    CPanelRadialMenu* NewSpellMenu(int32_t a_nValue);
    CPanelRadialMenu* NewAbilityMenu(int32_t a_nValue);
    CPanelRadialMenu* NewAttackMenu(int32_t a_nValue);
    // Value: class slot in bits 0-1, index of the page's first class feat in bits 2-15.
    CPanelRadialMenu* NewClassAbilityPage(int32_t a_nValue);
    // Kind 3 the more-attacks page; 9 and 10 the second and third page of the extra abilities.
    CPanelRadialMenu* NewSpecialFeatPage(int32_t a_nKind);
    CPanelRadialMenu* NewExtraAbilityPage(int32_t a_nValue);
    // Value: the feat in the low half, a second value in the high half.
    CPanelRadialMenu* NewFeatSubSpellMenu(int32_t a_nValue);
    // The three emote pages; page 1 shows the cheer of the player's first class.
    CPanelRadialMenu* NewEmotePage1(int32_t a_nValue);
    CPanelRadialMenu* NewEmotePage2(int32_t a_nValue);
    CPanelRadialMenu* NewEmotePage3(int32_t a_nValue);
    // The voice commands to all associates, with the henchmen's submenus.
    CPanelRadialMenu* NewCommandMenu(int32_t a_nValue);
    // ---- The game master's menus ----
    // The menu on another creature (the self menu on the game master's own creature).
    void BuildDmCreatureMenu();
    void BuildDmSelfMenu();
    CPanelRadialMenu* NewDmPossessMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmGiveMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmAlignmentMenu(int32_t a_nValue);
    CPanelRadialMenu* NewDmInspectMenu(int32_t a_nValue);
    // The creature entries in a new menu: the player's actions for a game master.
    CPanelRadialMenu* NewPlayerActionsMenu(int32_t a_nValue);
    // A command on the target (value: the command's minor). On the game master's own creature it
    // picks its creature first: the picker then owns the popup and deletes it when it ends.
    void OnDmCommand(int32_t a_nMinor);
    // An amount command (value: the minor, negative for the take entries): asks for the amount in
    // a popup that owns this popup until it closes.
    void OnDmPicked(uint32_t a_oidObject);
    void OnDmAmountEntry(int32_t a_nValue);
    void OnDmAmountText(const CTavString& a_sText);
    void OnDmAmountDone(uint32_t a_nResult);
    void OnDmInventory(int32_t a_nValue);
    void OnDmExamineRequest(int32_t a_nValue);
    void OnDmJump(int32_t a_nValue);
    // 1 appear (manifest to the players), 0 disappear, through the task bar's switch.
    void OnDmAppear(int32_t a_bManifest);
    void OnDmUnpossess(int32_t a_nValue);
    void OnDmRest(int32_t a_nValue);
    void OnDmToggleChooser(int32_t a_nValue);
    void OnDmToggleCreator(int32_t a_nValue);
    // The object the game master's pick chose; the invalid id while none.
    uint32_t m_oidPicked = kNoObject;
    int32_t m_nPendingAmount = 0;
    SafePointer<CGuiObjectLife> m_amountPopup;
    CPanelEditPopup* m_amountPopupPanel = nullptr;

    // ---- Associates ----
    // The menu of one of the player's associates (its portrait in the centre).
    void BuildAssociateMenu(uint32_t a_nAssociateType);
    // ---- party member entry ----
    // The associate command menu for the popup's associate type, opened at the mouse (the party
    // bar's entry of one of the player's associates); without the player's creature the popup goes.
    void OpenAsAssociateMenu();
    // ---- end party member entry ----
    // The "IR_ASSOC_ACTION" submenu for the associate type.
    CPanelRadialMenu* NewAssociateActionMenu(int32_t a_nAssociateType);
    // The orders to the henchman at the party-bar index (index x 65536 + the command's low half).
    CPanelRadialMenu* NewHenchmanMenu(int32_t a_nPartyBarIndex);
    // The next henchmen of the party bar's iteration, eight at most per page.
    CPanelRadialMenu* NewHenchmanList(int32_t a_nValue);
    // The special abilities: a spell popup with this popup's position, target and slot, unfilled,
    // with its special-ability page from index 0.
    CPanelRadialMenu* NewSpecialAbilityMenu(int32_t a_nValue);

    // Emote page 1, 2 or 3 into the menu (the popup itself for none); outside assignment mode the
    // emotes are disabled while the player's creature may not emote.
    void FillEmotePage(CPanelRadialMenu* a_pMenu, int32_t a_nPage);
    // The five voice commands (guard, stand ground, follow, attack nearest, heal me); with
    // expansion 1 and a party bar (the given one, else the HUD's) also the player's henchmen.
    void FillCommandMenu(CPanelRadialMenu* a_pMenu, CPanelPartyBar* a_pPartyBar);

    // ---- Filling the ability and attack submenus ----
    void FillAbilityMenu(CPanelRadialMenu* a_pMenu);
    void FillAttackMenu(CPanelRadialMenu* a_pMenu);
    // One feat entry: the last feat of the successor chain the player has, its icon with the uses
    // left, disabled outside assignment mode when no uses are left or a self-only feat is aimed at
    // another creature. Nothing when the player lacks the feat.
    void AddFeatEntry(int32_t a_nValue, CPanelRadialMenu* a_pMenu, int32_t a_nIndex, const SelectCallback& a_select);

    // ---- Entry callbacks (each takes the entry's value) ----
    void OnExamine(int32_t a_nValue);
    void OnAttack(int32_t a_nValue);
    void OnStopAttacking(int32_t a_nValue);
    void OnTalk(int32_t a_nValue);
    void OnTeleportCommand(int32_t a_nValue);
    void OnBarter(int32_t a_nValue);
    void OnUseObject(int32_t a_nValue);
    void OnCharacterSheet(int32_t a_nValue);
    void OnCancelPolymorph(int32_t a_nValue);
    void OnAcceptInvitation(int32_t a_nValue);
    // Leave 0, kick 1, dismiss a henchman 2, transfer the leadership 3, invite 4.
    void OnPartyCommand(int32_t a_nCommand);
    // An associate command: addressed to the party bar's creature at index v / 65536 when v (as
    // unsigned) is below 0xFFFF0000, else to the target.
    void OnAssociateCommand(int32_t a_nValue);
    void OnPossessFamiliar(int32_t a_nValue);
    // The emote of the row (0-22): its animation at the target (or at the player's creature when
    // the target has no client creature), and its voice line.
    void OnEmote(int32_t a_nRow);
    // A voice command to all associates (a quick-chat request).
    void OnVoiceCommand(int32_t a_nVoice);
    void OnUseFeat(int32_t a_nValue);
    void OnUseSkill(int32_t a_nSkill);
    void OnToggleMode(int32_t a_nMode);

    // The combat mode a feat switches instead of being used; -1 for other values.
    static int32_t CombatModeOfFeat(int32_t a_nValue);
    // Whether the player's creature has the feat in either feat list.
    static bool PlayerHasFeat(uint16_t a_nFeat);
    // The last feat of the feat's successor chain that the player has; a chain that comes back to
    // a feat already passed ends there.
    static uint16_t LastOwnedSuccessor(uint16_t a_nFeat);

    // ---- The subject, captured at construction ----
    uint32_t m_oidTarget = kNoObject;
    CGuiTargetPicker m_picker;
    uint32_t m_oidMaster = kNoObject;
    uint32_t m_nAssociateType = 0;
    uint8_t m_nFirstState = 0;
    uint32_t m_oidStateObject = kNoObject;
    uint8_t m_nSecondState = kStateNoTalk;
    CResRef m_cPortrait;
    CGuiQuickBarSlot* m_pSlot = nullptr;
    Vector m_vPosition{0.0f, 0.0f, 0.0f};

private:
    // Whether the popup's target is the player's creature.
    bool TargetIsPlayer() const;
    // The stop-attacking or attack entry at position 2 of the menu.
    void SetAttackEntry(CPanelRadialMenu* a_pMenu);
    // The accept-invitation entry at position 4 for the player's pending invitation.
    void SetAcceptEntry(CPanelRadialMenu* a_pMenu, const CQDCCreature& a_player);
    // The portrait on "CTL_RA_PORTRAIT" in the centre of the menu.
    void SetPortraitCentre(CPanelRadialMenu* a_pMenu, const CResRef& a_cPortrait);
    // The entry of class slot s at position 5 - s.
    void AddClassAbilityEntry(CPanelRadialMenu* a_pMenu, uint8_t a_nSlot);
    // Feats 1096 + first ... onto positions 0 ..., with a "more" entry of the kind when given.
    void FillExtraAbilityFeats(CPanelRadialMenu* a_pMenu, uint16_t a_nFirst, uint16_t a_nLast, int32_t a_nMoreKind);
    // A mode entry of the attack menus: the feat's icon, the caption by the mode's state, the
    // use-feat callback, disabled on other creatures outside assignment mode.
    void AddModeFeatEntry(CPanelRadialMenu* a_pMenu, int32_t a_nIndex, uint16_t a_nFeat, const char* a_pIcon,
                          int32_t a_nStrRefOff, int32_t a_nStrRefOn, int32_t a_nMode, bool a_bDisableOnOthers);
};
