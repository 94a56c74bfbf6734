// The creature popup's game-master menus: the commands on a creature (sent for the whole selection
// where the command has a selection form), the self menu, the possession, give, alignment and
// inspect submenus, and the amount popups. A command chosen on the game master's own creature picks
// its creature first; the picker then owns the popup.
#include <charconv>
#include <string_view>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clienthud/qdguiingame.h"
#include "clientgui/panelinventory.h"
#include "clientpanels/paneldmchooser.h"
#include "clientpanels/paneldmtaskbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panelmessage.h"

namespace qdradialpopup_dm_cpp {

constexpr uint8_t kMinorInventory = 18;
// Sent with a creature it takes control of that creature; OnDmUnpossess sends it with kNoObject to
// let go.
constexpr uint8_t kMinorControl = 35;
// What the server reads: 48 makes the game master manifest to the players, 49 invisible.
constexpr uint8_t kMinorManifest = 48;
constexpr uint8_t kMinorInvisible = 49;
constexpr uint32_t kAmountTitle = 6659;
constexpr uint32_t kAmountOk = 66;
constexpr uint32_t kAmountCancel = 67;
constexpr uint16_t kFeedbackCannotRest = 17;
constexpr uint16_t kFeedbackNoRestArea = 54;
// Index into the player's m_abStatusFlags, tested by OnDmRest before the request is sent.
constexpr int32_t kStatusNoRest = 12;
constexpr int32_t kCreatureKind = 5;
// A mastered creature with this associate type keeps the chooser and creator entries in the self
// menu, where another type gets the attack and ability submenus.
constexpr uint32_t kAssociateAsNone = 8;

// The commands that act on a creature, with what a quick-bar slot stores for them, their icon,
// the picker's cursors (over a creature, elsewhere) and whether a selection takes them.
struct Command {
    // The key of the row: the menus use it as the entry's value, FindCommand looks it up, and the
    // same number goes out in the message.
    uint8_t m_nMinor;
    uint8_t m_nSlotKind;
    const char* m_pIcon;
    int32_t m_nHoverCursor;
    int32_t m_nDefaultCursor;
    bool m_bSelection;
};

// A menu entry whose number has no row here does nothing, because OnDmCommand gives up when the
// lookup fails. The numbers must stay unique, as the lookup returns the first match.
constexpr Command kCommands[] = {
    {36, CGuiQuickBarSlot::KIND_DM_GOD, "DM_god", 37, 39, true},
    {37, CGuiQuickBarSlot::KIND_DM_REST, "DM_rest", 37, 39, true},
    {34, CGuiQuickBarSlot::KIND_DM_GOTO, "DM_goto", 37, 39, false},
    {32, CGuiQuickBarSlot::KIND_DM_HEAL, "DM_heal", 55, 57, true},
    {33, CGuiQuickBarSlot::KIND_DM_KILL, "DM_kill", 51, 53, true},
    {35, CGuiQuickBarSlot::KIND_DM_CONTROL, "DM_control", 37, 39, false},
    {41, CGuiQuickBarSlot::KIND_DM_POSSESS, "DM_posess", 37, 39, false},
    {38, CGuiQuickBarSlot::KIND_DM_LIMBO, "DM_limbo", 37, 39, true},
    {43, CGuiQuickBarSlot::KIND_DM_AI, "DM_ai", 37, 39, true},
};

// The argument is compared at full width. 291 finds nothing, although cut to eight bits it would
// be 35 and match the control command.
const Command* FindCommand(int32_t a_nMinor)
{
    for (const Command& r_command : kCommands) {
        if (r_command.m_nMinor == a_nMinor) {
            return &r_command;
        }
    }
    return nullptr;
}

// The amount commands and the slot kinds of their give and take entries (the alignment shifts
// have only a give entry).
struct AmountCommand {
    // Stored without a sign. The menus pass the number negated for a take entry, and
    // OnDmAmountEntry strips the sign before it searches.
    uint8_t m_nMinor;
    uint8_t m_nGiveKind;
    uint8_t m_nTakeKind;
};

// The four alignment rows repeat one slot kind in both columns, so picking the column by sign
// needs no special case for them.
constexpr AmountCommand kAmounts[] = {
    {98, CGuiQuickBarSlot::KIND_DM_GIVE_GOLD, CGuiQuickBarSlot::KIND_DM_TAKE_GOLD},
    {96, CGuiQuickBarSlot::KIND_DM_GIVE_XP, CGuiQuickBarSlot::KIND_DM_TAKE_XP},
    {97, CGuiQuickBarSlot::KIND_DM_GIVE_LEVEL, CGuiQuickBarSlot::KIND_DM_TAKE_LEVEL},
    {140, CGuiQuickBarSlot::KIND_DM_SHIFT_GOOD, CGuiQuickBarSlot::KIND_DM_SHIFT_GOOD},
    {141, CGuiQuickBarSlot::KIND_DM_SHIFT_EVIL, CGuiQuickBarSlot::KIND_DM_SHIFT_EVIL},
    {142, CGuiQuickBarSlot::KIND_DM_SHIFT_LAW, CGuiQuickBarSlot::KIND_DM_SHIFT_LAW},
    {143, CGuiQuickBarSlot::KIND_DM_SHIFT_CHAOS, CGuiQuickBarSlot::KIND_DM_SHIFT_CHAOS},
};

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCMessage* Message()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CQDCModule* Module()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
}

// Null when the app, the in-game interface or the chooser itself is absent. Callers treat that as
// nothing to mark.
CPanelDMChooser* Chooser()
{
    CQDClientApp* l_pApp = App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    return l_pHud != nullptr ? l_pHud->GetDMChooser() : nullptr;
}

CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

// A decimal amount as the player typed it; 0 for a text that starts with no number.
int32_t ParseAmount(const CTavString& a_sText)
{
    // A null C string is replaced by an empty one, since building a string_view from null is
    // undefined.
    std::string_view l_text(a_sText.CStr() != nullptr ? a_sText.CStr() : "");
    while (!l_text.empty() && (l_text.front() == ' ' || l_text.front() == '\t')) {
        l_text.remove_prefix(1);
    }
    // std::from_chars skips no blanks and accepts no plus sign, so both are removed by hand first.
    // It does read a minus, so a negative amount gets through.
    if (!l_text.empty() && l_text.front() == '+') {
        l_text.remove_prefix(1);
    }
    int32_t l_nAmount = 0;
    // A number too large for int32_t is an error too and gives 0. Text after the digits is
    // ignored, so "250 gold" gives 250.
    if (std::from_chars(l_text.data(), l_text.data() + l_text.size(), l_nAmount).ec != std::errc()) {
        return 0;
    }
    return l_nAmount;
}

}  // namespace qdradialpopup_dm_cpp

namespace rpd = qdradialpopup_dm_cpp;

// Builds into this popup. The player's own creature is sent to the self menu instead, and any
// other target gets the commands whose values are the numbers in kCommands.
void CQDRadialPopup::BuildDmCreatureMenu()
{
    const CQDCCreature* l_pPlayer = rpd::Player();
    if (l_pPlayer != nullptr && m_oidTarget == l_pPlayer->m_idSelf) {
        BuildDmSelfMenu();
        return;
    }
    const SelectCallback l_command = Select(this, &CQDRadialPopup::OnDmCommand);
    SetEntryStrRef(5, "DM_god", 6639, l_command, 36);
    SetEntryStrRef(6, "DM_rest", 6640, l_command, 37);
    SetEntryStrRef(0, "DM_limbo", 6793, l_command, 38);
    SetEntryStrRef(1, "DM_goto", 6642, l_command, 34);
    SetEntryStrRef(2, "DM_heal", 6643, l_command, 32);
    SetEntryStrRef(3, "DM_kill", 6644, l_command, 33);
    // Opens the ordinary creature entries in a menu of their own, filled by NewPlayerActionsMenu,
    // so they do not compete for positions with the commands here.
    SetSubmenuEntryStrRef(7, "DM_god", 6641, Builder(this, &CQDRadialPopup::NewPlayerActionsMenu), 0);
    SetSubmenuEntryStrRef(4, "DM_posess", 6645, Builder(this, &CQDRadialPopup::NewDmPossessMenu), 0);
    CQDClientApp* l_pApp = rpd::App();
    const CQDCCreature* l_pTarget = l_pApp != nullptr ? l_pApp->GetClientCreature(m_oidTarget) : nullptr;
    // A portrait already held by the popup wins. The creature's own is used just when that one is
    // empty and the creature is known to the client.
    SetPortraitCentre(this, !m_cPortrait.IsEmpty() || l_pTarget == nullptr ? m_cPortrait
                                                                            : l_pTarget->GetPortraitResRef(kPortraitSize));
}

// A player creature with a master gets rest and release entries. One without a master gets a
// single entry at position 4 that switches visibility, and positions 3 and 6 also vary with the
// master and associate type.
void CQDRadialPopup::BuildDmSelfMenu()
{
    CQDCCreature* l_pPlayer = rpd::Player();
    const bool l_bHasMaster = l_pPlayer != nullptr && l_pPlayer->m_oidMaster != kNoObject;
    if (l_bHasMaster) {
        SetEntryStrRef(5, "IR_REST", 950, Select(this, &CQDRadialPopup::OnDmRest), 0);
        SetEntryStrRef(4, "DM_UNPOSSESS", 10353, Select(this, &CQDRadialPopup::OnDmUnpossess), 0);
    } else if (l_pPlayer == nullptr || l_pPlayer->m_bInvisible != 0) {
        // The value becomes OnDmAppear's argument: 1 to appear, 0 to vanish. A missing player
        // creature is treated like an invisible one.
        SetEntryStrRef(4, "DM_Appear", 7093, Select(this, &CQDRadialPopup::OnDmAppear), 1);
    } else {
        SetEntryStrRef(4, "DM_Appear", 7092, Select(this, &CQDRadialPopup::OnDmAppear), 0);
    }
    SetAttackEntry(this);
    SetEntryStrRef(0, "IR_CHARSHEET", 1059, Select(this, &CQDRadialPopup::OnCharacterSheet), 0);
    SetSubmenuEntryStrRef(1, "IR_CAST", 557, Builder(this, &CQDRadialPopup::NewSpellMenu), 0);
    SetSubmenuEntryStrRef(7, "IR_EMOTES", 1025, Builder(this, &CQDRadialPopup::NewEmotePage1), 0);
    // l_bHasMaster is true only when the player pointer is not null, so the dereference after it
    // needs no test of its own.
    if (l_bHasMaster && l_pPlayer->m_nAssociateType != rpd::kAssociateAsNone) {
        SetSubmenuEntryStrRef(3, "IR_XATTACK", 1055, Builder(this, &CQDRadialPopup::NewAttackMenu), 0);
        SetSubmenuEntryStrRef(6, "IR_XABILITY", 949, Builder(this, &CQDRadialPopup::NewAbilityMenu), 0);
    } else {
        SetEntryStrRef(3, "DM_Chooser", 7096, Select(this, &CQDRadialPopup::OnDmToggleChooser), 0);
        SetEntryStrRef(6, "DM_Creator", 7097, Select(this, &CQDRadialPopup::OnDmToggleCreator), 0);
    }
}

// These entries share OnDmCommand with the main menu, so 35, 41 and 43 each need a row in
// kCommands.
CPanelRadialMenu* CQDRadialPopup::NewDmPossessMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpd::NewMenu();
    const SelectCallback l_command = Select(this, &CQDRadialPopup::OnDmCommand);
    l_pMenu->SetEntryStrRef(6, "DM_control", 6646, l_command, 35);
    l_pMenu->SetEntryStrRef(2, "DM_posess", 6647, l_command, 41);
    l_pMenu->SetEntryStrRef(4, "DM_ai", 10390, l_command, 43);
    return l_pMenu;
}

// The sign of the value tells give from take: 98 gives gold and -98 takes it. The same scheme
// covers 96 and 97, and OnDmAmountEntry splits number and sign again.
CPanelRadialMenu* CQDRadialPopup::NewDmGiveMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpd::NewMenu();
    const SelectCallback l_amount = Select(this, &CQDRadialPopup::OnDmAmountEntry);
    l_pMenu->SetEntryStrRef(5, "DM_GiveGP", 6649, l_amount, 98);
    l_pMenu->SetEntryStrRef(6, "DM_TakeGP", 6650, l_amount, -98);
    l_pMenu->SetSubmenuEntryStrRef(0, "DM_GiveGood", 110719, Builder(this, &CQDRadialPopup::NewDmAlignmentMenu), 0);
    l_pMenu->SetEntryStrRef(1, "DM_GiveXP", 6653, l_amount, 96);
    l_pMenu->SetEntryStrRef(2, "DM_TakeXP", 6654, l_amount, -96);
    l_pMenu->SetEntryStrRef(3, "DM_GiveXP", 6655, l_amount, 97);
    l_pMenu->SetEntryStrRef(4, "DM_TakeXP", 6656, l_amount, -97);
    return l_pMenu;
}

// The values are all positive because each direction has a number of its own, such as 140 for good
// and 141 for evil, where gold uses one number with two signs.
CPanelRadialMenu* CQDRadialPopup::NewDmAlignmentMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpd::NewMenu();
    const SelectCallback l_amount = Select(this, &CQDRadialPopup::OnDmAmountEntry);
    l_pMenu->SetEntryStrRef(0, "DM_GiveGood", 110720, l_amount, 140);
    l_pMenu->SetEntryStrRef(4, "DM_GiveEvil", 110721, l_amount, 141);
    l_pMenu->SetEntryStrRef(6, "DM_GiveXP", 110722, l_amount, 142);
    l_pMenu->SetEntryStrRef(2, "DM_GiveXP", 110723, l_amount, 143);
    return l_pMenu;
}

// The character sheet entry runs OnExamine, while the examine entry runs OnDmExamineRequest, which
// first checks that the client knows the creature.
CPanelRadialMenu* CQDRadialPopup::NewDmInspectMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpd::NewMenu();
    l_pMenu->SetEntryStrRef(0, "IR_CHARSHEET", 1059, Select(this, &CQDRadialPopup::OnExamine), 0);
    l_pMenu->SetEntryStrRef(1, "IR_INVENTORY", 12329, Select(this, &CQDRadialPopup::OnDmInventory), 0);
    l_pMenu->SetEntryStrRef(7, "IR_EXAMINE", 549, Select(this, &CQDRadialPopup::OnDmExamineRequest), 0);
    return l_pMenu;
}

CPanelRadialMenu* CQDRadialPopup::NewPlayerActionsMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpd::NewMenu();
    FillCreatureEntries(0, l_pMenu);
    return l_pMenu;
}

// ---------------------------------------------------------------------------------------------
// Commands

void CQDRadialPopup::OnDmCommand(int32_t a_nMinor)
{
    const rpd::Command* l_pCommand = rpd::FindCommand(a_nMinor);
    if (l_pCommand == nullptr) {
        return;
    }
    // While a quick-bar slot is being set up, the choice is stored as the slot's kind and neither
    // the picker nor a message is used.
    if (m_pSlot != nullptr) {
        m_pSlot->AssignDmCommand(l_pCommand->m_nSlotKind);
        return;
    }
    uint32_t l_oidObject = m_oidTarget;
    // This branch can run twice for one command. The first time nothing is picked, so the picker
    // starts and the method returns. When the pick completes, the picker calls this method again
    // with the same command, and by then OnDmPicked must have stored the object.
    if (TargetIsPlayer()) {
        if (m_oidPicked == kNoObject) {
            // The game master's own creature: pick the creature the command is for. From here the
            // picker owns this popup and deletes it when the pick ends, picked or cancelled.
            m_picker.ClearTargetKinds();
            m_picker.m_onComplete.Set(this, &CQDRadialPopup::OnDmCommand);
            m_picker.m_onObject.Set(this, &CQDRadialPopup::OnDmPicked);
            // Carries the command number through the pick, so the second call looks up the same
            // row of kCommands.
            m_picker.m_nUserValue = a_nMinor;
            m_picker.AddTargetKind(rpd::kCreatureKind, l_pCommand->m_nHoverCursor);
            m_picker.m_nDefaultCursor = l_pCommand->m_nDefaultCursor;
            CGuiIcon l_icon{CResRef(l_pCommand->m_pIcon)};
            m_picker.SetAttachedIcon(&l_icon);
            // Auto-delete goes off as ownership passes to the picker. Left on, the popup could be
            // deleted when it closes while the picker still calls back into it.
            SetAutoDelete(0);
            m_picker.SetOwnedObject(this);
            m_picker.Begin();
            return;
        }
        // The picked object is taken and cleared at once, so a later command on the player's own
        // creature starts a new pick rather than reusing this one.
        l_oidObject = m_oidPicked;
        m_oidPicked = kNoObject;
        m_picker.ClearTargetKinds();
    }
    CQDCMessage* l_pMessage = rpd::Message();
    if (l_pMessage == nullptr) {
        return;
    }
    CQDClientApp* l_pApp = rpd::App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pCommand->m_nMinor == rpd::kMinorControl && l_pHud != nullptr) {
        // Controlling a creature leaves the game master's own panels behind.
        if (l_pHud->GetDMChooser() != nullptr) {
            // The call is a toggle, so it is made just when the chooser exists; otherwise it would
            // bring one up. The creator below is handled the same way.
            l_pHud->ToggleDmChooser();
        }
        if (l_pHud->m_pDMCreator != nullptr) {
            l_pHud->ToggleDmCreator();
        }
    }
    CQDCModule* l_pModule = rpd::Module();
    // The command goes to the selection just when its row allows that and the object is itself
    // selected. Healing one of three selected creatures heals all three, while healing a fourth
    // outside the selection touches that one alone.
    if (l_pCommand->m_bSelection && l_pModule != nullptr && l_pModule->m_selectionSet.Contains(l_oidObject)) {
        // The selection stays as it is; the command goes to every object in it, and the chooser's
        // rows of them wait for the server's new lists.
        l_pMessage->SendDMSelectionCommand(l_pCommand->m_nMinor);
        if (CPanelDMChooser* l_pChooser = rpd::Chooser()) {
            for (uint32_t l_oidSelected : l_pModule->m_selectionSet.GetCurrentIds()) {
                l_pChooser->MarkObjectCategoryPending(CPanelDMChooser::kKindCreature, l_oidSelected);
            }
        }
        return;
    }
    // Reached for a command without a selection form, such as 34, or for an object outside the
    // selection. One message goes out, and one row of the chooser is marked as waiting.
    l_pMessage->SendDungeonMasterObjectCommand(l_pCommand->m_nMinor, l_oidObject);
    if (CPanelDMChooser* l_pChooser = rpd::Chooser()) {
        l_pChooser->MarkObjectCategoryPending(CPanelDMChooser::kKindCreature, l_oidObject);
    }
}

// Only stores the object; OnDmCommand does the work when the picker reports completion.
void CQDRadialPopup::OnDmPicked(uint32_t a_oidObject)
{
    m_oidPicked = a_oidObject;
}

// Splits the value into a command number and a direction, then either asks through the quick-bar
// slot or opens the amount popup. For -98 the number is 98, and a slot would be asked with
// KIND_DM_TAKE_GOLD.
void CQDRadialPopup::OnDmAmountEntry(int32_t a_nValue)
{
    const int32_t l_nMinor = a_nValue < 0 ? -a_nValue : a_nValue;
    const rpd::AmountCommand* l_pAmount = nullptr;
    for (const rpd::AmountCommand& r_amount : rpd::kAmounts) {
        if (r_amount.m_nMinor == l_nMinor) {
            l_pAmount = &r_amount;
        }
    }
    if (l_pAmount == nullptr) {
        return;
    }
    if (m_pSlot != nullptr) {
        m_pSlot->AskDmAmount(a_nValue < 0 ? l_pAmount->m_nTakeKind : l_pAmount->m_nGiveKind);
        return;
    }
    // One amount popup at a time: a second would overwrite the pending value and the tracked panel
    // while the first still depends on them.
    if (GetGuiMan() == nullptr || m_amountPopup.Get() != nullptr) {
        return;
    }
    // The popup keeps this popup alive until it closes; its completion deletes this popup.
    m_nPendingAmount = a_nValue;
    auto* l_pPopup = new CPanelEditPopup(rpd::kAmountTitle, rpd::kAmountOk, rpd::kAmountCancel);
    // Set before the popup opens, so that text entered in it has somewhere to go. OnDmAmountText
    // reads m_nPendingAmount, which is already stored by now.
    l_pPopup->m_textCallback.Set(this, &CQDRadialPopup::OnDmAmountText);
    // Ties the reference to the panel's life object, so that m_amountPopup can tell whether the
    // panel still exists where a raw pointer could not.
    m_amountPopup.Assign(&l_pPopup->m_life);
    m_amountPopupPanel = l_pPopup;
    l_pPopup->OpenOnTop();
    // Opening may already have ended the panel. l_pPopup must not be touched in that case, and
    // this popup keeps its normal auto-delete.
    if (m_amountPopup.Get() == nullptr) {
        return;
    }
    l_pPopup->SetDoneCallback(this, &CQDRadialPopup::OnDmAmountDone);
    // Done last, once OnDmAmountDone is in place to delete this popup. Switched off before the
    // early return above, nothing there would be left to do it.
    SetAutoDelete(0);
}

// The direction comes from the pending value and the size from the text. With -98 pending, typing
// 250 sends command 98 with -250, and typing -250 sends +250.
void CQDRadialPopup::OnDmAmountText(const CTavString& a_sText)
{
    const int32_t l_nAmount = rpd::ParseAmount(a_sText);
    const int32_t l_nMinor = m_nPendingAmount < 0 ? -m_nPendingAmount : m_nPendingAmount;
    // Zero also stands for text that was no number, so such input sends nothing. The popup still
    // closes through OnDmAmountDone.
    if (l_nAmount == 0 || l_nMinor == 0) {
        return;
    }
    if (CQDCMessage* l_pMessage = rpd::Message()) {
        l_pMessage->SendDMObjectValue(static_cast<uint8_t>(l_nMinor), m_nPendingAmount < 0 ? -l_nAmount : l_nAmount,
                                      m_oidTarget);
    }
}

void CQDRadialPopup::OnDmAmountDone(uint32_t /*a_nResult*/)
{
    // The popup deletes itself after this; it must not be touched from the destructor.
    m_amountPopup.Assign(nullptr);
    m_amountPopupPanel = nullptr;
    // Has to stay the last statement, since no member may be used after it. Auto-delete was
    // switched off when the amount popup opened, so this is the deletion that ends this popup.
    delete this;
}

// Works as a toggle: it asks for the inventory when the matching panel does not show this
// creature, and asks to close it when it does.
void CQDRadialPopup::OnDmInventory(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = rpd::App();
    CQDCMessage* l_pMessage = rpd::Message();
    if (l_pApp == nullptr || l_pMessage == nullptr) {
        return;
    }
    CQDGuiInGame* l_pHud = l_pApp->GetGuiInGame();
    CPanelInventory* l_pPanel = nullptr;
    if (l_pHud != nullptr) {
        // The player's own inventory and another creature's have separate panels, so the one to
        // test depends on the target. With no in-game interface the pointer stays null, which
        // counts as not shown.
        l_pPanel = TargetIsPlayer() ? l_pHud->m_pInventoryPanel.get() : l_pHud->m_pOtherInventoryPanel.get();
    }
    // An inventory already showing the creature is closed by the server's answer to flag 0.
    const bool l_bShown = l_pPanel != nullptr && l_pPanel->IsOpen() && l_pPanel->GetCreature() == m_oidTarget;
    l_pMessage->SendDMObjectValue(rpd::kMinorInventory, l_bShown ? 0 : 1, m_oidTarget);
}

// Sends no request for a creature the client no longer knows, as can happen when it disappears
// while the menu is open.
void CQDRadialPopup::OnDmExamineRequest(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = rpd::App();
    CQDCCreature* l_pPlayer = rpd::Player();
    if (l_pApp != nullptr && l_pPlayer != nullptr && l_pApp->GetClientCreature(m_oidTarget) != nullptr) {
        l_pPlayer->RequestExamine(m_oidTarget);
    }
}

// Brings the target to the player, not the other way round: the message names the current area, a
// spot beside the player and the target.
void CQDRadialPopup::OnDmJump(int32_t /*a_nValue*/)
{
    const CQDCCreature* l_pPlayer = rpd::Player();
    CQDCModule* l_pModule = rpd::Module();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    CQDCMessage* l_pMessage = rpd::Message();
    if (l_pPlayer == nullptr || l_pArea == nullptr || l_pMessage == nullptr) {
        return;
    }
    Vector l_vSpot = l_pPlayer->m_vPosition;
    // Moves the spot one unit along x, so the target does not land on the player. From (10, 4, 0)
    // it becomes (11, 4, 0). l_vSpot is a copy, so the player's own position is untouched.
    l_vSpot.x += 1.0f;
    l_pMessage->SendDMJumpObject(l_pArea->m_idSelf, l_vSpot, m_oidTarget);
}

void CQDRadialPopup::OnDmAppear(int32_t a_bManifest)
{
    // The task bar's switch, so that its caption says what the players now see.
    CQDClientApp* l_pApp = rpd::App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (l_pHud != nullptr && l_pHud->m_pDMTaskBar != nullptr) {
        l_pHud->m_pDMTaskBar->SetManifest(a_bManifest);
        return;
    }
    // Reached only without a task bar. Here both the message to the server and the local
    // creature's state have to be handled, so that the two agree.
    if (CQDCMessage* l_pMessage = rpd::Message()) {
        l_pMessage->SendDungeonMasterObjectCommand(a_bManifest != 0 ? rpd::kMinorManifest : rpd::kMinorInvisible,
                                                   kNoObject);
    }
    if (CQDCCreature* l_pPlayer = rpd::Player()) {
        // The argument means visible and the creature's flag means invisible, hence the inversion.
        l_pPlayer->SetInvisible(a_bManifest != 0 ? 0 : 1);
    }
}

void CQDRadialPopup::OnDmUnpossess(int32_t /*a_nValue*/)
{
    CQDCMessage* l_pMessage = rpd::Message();
    if (l_pMessage == nullptr) {
        return;
    }
    // The control command with kNoObject means control of nothing else, which returns the player
    // to the original creature.
    l_pMessage->SendDungeonMasterObjectCommand(rpd::kMinorControl, kNoObject);
    // The game master's own creature comes back into the area's list.
    CQDCModule* l_pModule = rpd::Module();
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // The mark is made for a whole category of the area, because no single object is named here.
    // Without a current area there is no list to mark.
    if (CPanelDMChooser* l_pChooser = rpd::Chooser(); l_pChooser != nullptr && l_pArea != nullptr) {
        l_pChooser->MarkCategoryPending(l_pArea->m_idSelf, CPanelDMChooser::kKindCreature);
    }
}

// Checks locally what would forbid a rest and gives feedback instead of sending a request. The
// area is tested first, so when both reasons hold, the area's message is the one shown.
void CQDRadialPopup::OnDmRest(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = rpd::App();
    const CQDCCreature* l_pPlayer = rpd::Player();
    if (l_pApp == nullptr || l_pPlayer == nullptr) {
        return;
    }
    CQDCModule* l_pModule = rpd::Module();
    const CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // With no current area known this test is passed over, and the creature's own flag still
    // decides.
    if (l_pArea != nullptr && l_pArea->m_bNoRest != 0) {
        l_pApp->AddFeedbackMessage(rpd::kFeedbackNoRestArea);
        return;
    }
    if (l_pPlayer->m_abStatusFlags[rpd::kStatusNoRest] != 0) {
        l_pApp->AddFeedbackMessage(rpd::kFeedbackCannotRest);
        return;
    }
    if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
        l_pMessage->SendRest();
    }
    // The character sheet is closed once the checks are passed, even if there was no message
    // object to send the request with.
    if (CQDGuiInGame* l_pHud = l_pApp->GetGuiInGame()) {
        l_pHud->CloseCharacterSheet();
    }
}

void CQDRadialPopup::OnDmToggleChooser(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = rpd::App();
    if (CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pHud->ToggleDmChooser();
    }
}

void CQDRadialPopup::OnDmToggleCreator(int32_t /*a_nValue*/)
{
    CQDClientApp* l_pApp = rpd::App();
    if (CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr) {
        l_pHud->ToggleDmCreator();
    }
}
