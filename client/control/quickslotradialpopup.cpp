// The quick-slot radial menu: the entries of a filled slot by its kind, and the assignment menus
// of an empty slot for a game master and for a player.
#include "clientcontrol/quickslotradialpopup.h"

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientcontrol/spellradialpopup.h"
#include "clientpanels/paneldescription.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "tavbase/tlktable.h"

namespace quickslotradialpopup_cpp {

using Slot = CGuiQuickBarSlot;

// In IsGameMaster this value in m_oidMaster means that the creature has no master. NewSpellMenu
// also hands it to the spell popup as the target, because filling a slot aims at nothing.
constexpr uint32_t kNoObject = 0x7f000000;
// Entry indexes of the menu on a filled slot. FillEntries leaves index 4 alone for those, so the
// empty entry made in Fill survives. The assignment menus of an empty slot number their entries
// from 0 to 7 on their own, and there 3 and 4 hold other things.
constexpr int32_t kEntryExamine = 0;
constexpr int32_t kEntryUse = 3;
constexpr int32_t kEntryEmpty = 4;
constexpr int32_t kCentreFrameKind = 2;
constexpr int32_t kStrRefUse = 554;
// This skill id is caught before the skill table is read. Its icon, caption and description are
// fixed values, so the slot works even if the table has no row 22.
constexpr int32_t kSkillCraft = 22;
constexpr uint32_t kAssociateAsNone = 8;
constexpr uint8_t kStateAttacking = 2;

// Ties a slot kind to the icon and caption of its use entry. The icon points to a string literal,
// so a row owns nothing.
struct GameMasterRow {
    uint8_t m_nKind;
    const char* m_pIcon;
    int32_t m_nStrRef;
};

// Searched from the top, so the order is free as long as no kind occurs twice; a second row for a
// kind would not be reached. The kinds have gaps, which is why the lookup compares m_nKind and
// does not index: kind 22 sits at index 10.
constexpr GameMasterRow kGameMasterRows[] = {
    {11, "IR_CAST", 6615},       {12, "IR_CAST", 6615},       {13, "IR_CAST", 6615},     {14, "IR_CAST", 6615},
    {15, "IR_CAST", 6615},       {16, "IR_CAST", 6615},       {17, "IR_CAST", 6615},     {19, "DM_god", 6639},
    {20, "DM_rest", 6640},       {21, "DM_goto", 6642},       {22, "DM_heal", 6643},     {23, "DM_kill", 6644},
    {24, "DM_control", 6646},    {25, "DM_posess", 6647},     {27, "DM_GiveGP", 6649},   {28, "DM_TakeGP", 6650},
    {29, "DM_GiveItem", 6651},   {30, "DM_TakeItem", 6652},   {31, "DM_GiveXP", 6653},   {32, "DM_TakeXP", 6654},
    {33, "DM_GiveXP", 6655},     {34, "DM_TakeXP", 6656},     {35, "DM_limbo", 6793},    {36, "DM_ai", 10390},
    {45, "DM_GiveGood", 110720}, {46, "DM_GiveEvil", 110721}, {47, "DM_GiveXP", 110722}, {48, "DM_GiveXP", 110723},
};

// The modes a mode slot can hold: the caption, and the description panel's title and text.
struct ModeRow {
    int32_t m_nMode;
    // Used twice, as the caption of the use entry and as the second argument of the description
    // panel, so a changed number shows in both places.
    int32_t m_nStrRef;
    int32_t m_nTitle;
};

// The first column is a mode number and not a position: mode 5 sits at index 2. Rows are therefore
// found through Mode().
constexpr ModeRow kModes[] = {{0, 4848, 40068}, {1, 4850, 40067}, {5, 693, 40069}, {10, 1762, 40070}};

// Returns a pointer into the constant table, which the caller must not free. An unknown mode gives
// nullptr; FillEntries then adds no mode entries and OnExamine opens no panel.
const ModeRow* Mode(int32_t a_nMode)
{
    for (const ModeRow& r_row : kModes) {
        if (r_row.m_nMode == a_nMode) {
            return &r_row;
        }
    }
    return nullptr;
}

// The sign is tested before the cast, which would turn -1 into 4294967295. A negative number or a
// missing talk table gives an empty string, so callers can join the result without a check.
CTavString Text(int32_t a_nStrRef)
{
    return g_pTlkTable != nullptr && a_nStrRef >= 0 ? g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef))
                                                    : CTavString("");
}

// Passes on a null creature as well as a missing application, so the result has to be tested
// before use.
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

// Joined as a game master and playing no associate (or one that counts as none).
bool IsGameMaster()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr || l_pApp->IsDungeonMasterClient() == 0) {
        return false;
    }
    // A game master client without a creature passes, and so does one whose creature has no
    // master. With a master set the associate type decides: 8 still counts as a game master,
    // another value brings up the player's menus.
    const CQDCCreature* l_pPlayer = Player();
    return l_pPlayer == nullptr || l_pPlayer->m_oidMaster == kNoObject ||
           l_pPlayer->m_nAssociateType == kAssociateAsNone;
}

// Read while a menu is being filled, to choose between the attack and disengage captions. Without
// a player creature the answer is false, which leads to the attack caption.
bool PlayerAttacks()
{
    const CQDCCreature* l_pPlayer = Player();
    return l_pPlayer != nullptr && l_pPlayer->m_nStanceByte == kStateAttacking;
}

// Needs the stats as well as the creature. If either is absent the answer is false, and the skill
// gets no entry in the social menu.
bool PlayerCanUseSkill(uint16_t a_nSkill)
{
    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    return l_pStats != nullptr && l_pStats->IsSkillUsable(a_nSkill);
}

// Unlike Skill and Feat, this leaves the range check of the id to GetSpell and guards against
// absent rules or an absent array. Callers test the result for nullptr.
const CQDSpell* Spell(int32_t a_nSpellId)
{
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpellId)
                                                                     : nullptr;
}

// The id is checked against the count before indexing: with 28 skills, 27 gives a row and 28 gives
// nullptr. The pointer leads into the rules' own table and is not the caller's to free.
const CQDSkill* Skill(int32_t a_nSkill)
{
    return g_pRules != nullptr && a_nSkill >= 0 && a_nSkill < g_pRules->m_nNumSkills && g_pRules->m_lstSkills
               ? &g_pRules->m_lstSkills[static_cast<size_t>(a_nSkill)]
               : nullptr;
}

// Follows the same bounds rule as Skill. The sign test must stay ahead of the cast to size_t,
// which would make a negative id huge.
const CQDFeat* Feat(int32_t a_nFeat)
{
    return g_pRules != nullptr && a_nFeat >= 0 && a_nFeat < g_pRules->m_nNumFeats && g_pRules->m_lstFeats
               ? &g_pRules->m_lstFeats[static_cast<size_t>(a_nFeat)]
               : nullptr;
}

// The caption of an associate action by the command in the high half; the kind's own number for
// any other command.
int32_t AssociateActionStrRef(int32_t a_nParam)
{
    // Shifting the unsigned value and narrowing to int16_t brings the command back with its sign.
    // For 0xFFEC0000 the high half is 0xFFEC, which reads as -20 and gives 1482. The low half
    // plays no part in the choice.
    switch (static_cast<int16_t>(static_cast<uint32_t>(a_nParam) >> 16)) {
    case -20:
        return 1482;
    case -19:
        return 3731;
    case -18:
        return 1467;
    case -9:
    case -8:
        return 1569;
    default:
        return Slot::KIND_ASSOCIATE_ACTION;
    }
}

// Here the whole parameter is the command, without the packing that AssociateActionStrRef undoes.
// A command without a case gives the kind's own number as the caption reference.
int32_t AssociateCommandStrRef(int32_t a_nParam)
{
    switch (a_nParam) {
    case 0:
        return 5345;
    case 4:
        return 1483;
    case 9:
        return 1474;
    case 10:
        return 1477;
    case 22:
        return 682;
    default:
        return Slot::KIND_ASSOCIATE_COMMAND;
    }
}

// Auto-delete is switched on here, so a builder can return the menu without keeping a pointer to
// it or freeing it.
CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

// Takes over the panel on both paths. The caller must not use the pointer afterwards, since the
// panel may already have been deleted here.
void OpenOnTopIfGui(CPanel* a_pPanel)
{
    // The panel deletes itself when it closes, which needs the GUI manager.
    if (GetGuiMan() == nullptr) {
        delete a_pPanel;
        return;
    }
    a_pPanel->OpenOnTop();
}

}  // namespace quickslotradialpopup_cpp

namespace qsr = quickslotradialpopup_cpp;

// Stores the slot first, because FillEntries and its helpers read m_pSlot and not the argument.
// The menu opens last, once its entries exist. With a null slot it still opens, but gets no
// entries here.
void CQDQuickSlotRadialPopup::Fill(CGuiQuickBarSlot* a_pSlot)
{
    m_pSlot = a_pSlot;
    SetAutoDelete(1);
    if (a_pSlot != nullptr) {
        // An empty slot has nothing to clear, and its assignment menu needs index 4 for a submenu,
        // so the centre icon and the empty entry are made for filled slots alone.
        if (a_pSlot->GetEntryKind() != qsr::Slot::KIND_EMPTY) {
            CGuiIcon l_icon(a_pSlot->m_cIconResRef);
            SetCenterIcon(&l_icon, qsr::kCentreFrameKind);
            SetEntryStrRef(qsr::kEntryEmpty, "IR_EMPTYQS", 1389, Select(this, &CQDQuickSlotRadialPopup::OnEmptySlot),
                           0);
        }
        FillEntries();
        // Has to follow FillEntries, because that call creates the entry being disabled.
        if (a_pSlot->IsEnabled() == 0) {
            DisableEntry(qsr::kEntryUse);
        }
    }
    PopupAtMouse();
}

// Joins the text of 554, " : " and the name. The result is no single talk-table text, so SetEntry
// gets the string itself and not a reference number. OnActivate ignores the -1.
void CQDQuickSlotRadialPopup::SetUseEntry(const char* a_pIcon, const CTavString& a_sName)
{
    SetEntry(qsr::kEntryUse, a_pIcon, qsr::Text(qsr::kStrRefUse) + CTavString(" : ") + a_sName,
             Select(this, &CQDQuickSlotRadialPopup::OnActivate), -1);
}

// Reuses the icon the slot already shows, for kinds whose tables here supply a caption but no
// icon. m_pSlot is used without a test, so call this only when a slot is set, as on the path from
// Fill through FillEntries.
void CQDQuickSlotRadialPopup::SetSlotIconEntry(int32_t a_nStrRef)
{
    SetEntryStrRef(qsr::kEntryUse, m_pSlot->m_cIconResRef.GetResRefStr().CStr(), a_nStrRef,
                   Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
}

// Index 3 holds the slot's main action. The examine entry at index 0 goes to the kinds for which
// OnExamine has a case, so a new kind with a description needs a case in both methods.
void CQDQuickSlotRadialPopup::FillEntries()
{
    const uint8_t l_nKind = m_pSlot->GetEntryKind();
    const SelectCallback l_examine = Select(this, &CQDQuickSlotRadialPopup::OnExamine);
    // Game master kinds leave before the switch, so a case added below for such a kind would not
    // be reached.
    if (CGuiQuickBarSlot::IsDmKind(l_nKind)) {
        AddGameMasterEntry(l_nKind);
        return;
    }
    switch (l_nKind) {
    case qsr::Slot::KIND_EMPTY:
        if (qsr::IsGameMaster()) {
            FillGameMasterAssignment();
        } else {
            FillPlayerAssignment();
        }
        break;
    case qsr::Slot::KIND_SPELL:
    case qsr::Slot::KIND_SPECIAL_ABILITY: {
        SetEntryStrRef(qsr::kEntryExamine, "IR_EXAMINE", 549, l_examine, 0);
        const CQDSpell* l_pSpell = qsr::Spell(m_pSlot->GetSpellId());
        // An unknown spell still gets its entry, with an empty icon name and a caption that ends
        // after the colon. The icon's character pointer is used within this one call, so a
        // temporary string behind it would live long enough.
        SetUseEntry(l_pSpell != nullptr ? l_pSpell->m_cIcon.GetResRefStr().CStr() : "",
                    l_pSpell != nullptr ? qsr::Text(l_pSpell->m_nName) : CTavString(""));
        break;
    }
    case qsr::Slot::KIND_SKILL: {
        SetEntryStrRef(qsr::kEntryExamine, "IR_EXAMINE", 549, l_examine, 0);
        const int32_t l_nSkill = m_pSlot->GetSkillId();
        // The break leaves the whole switch, so the table lookup below does not replace this fixed
        // entry.
        if (l_nSkill == qsr::kSkillCraft) {
            SetUseEntry("ir_craft", qsr::Text(84543));
            break;
        }
        const CQDSkill* l_pSkill = qsr::Skill(l_nSkill);
        SetUseEntry(l_pSkill != nullptr ? l_pSkill->m_sIconName.CStr() : "",
                    l_pSkill != nullptr ? l_pSkill->GetNameText() : CTavString(""));
        break;
    }
    case qsr::Slot::KIND_FEAT: {
        SetEntryStrRef(qsr::kEntryExamine, "IR_EXAMINE", 549, l_examine, 0);
        const CQDFeat* l_pFeat = qsr::Feat(m_pSlot->GetFeatId());
        SetUseEntry(l_pFeat != nullptr ? l_pFeat->m_cIcon.GetResRefStr().CStr() : "",
                    l_pFeat != nullptr ? l_pFeat->GetNameText() : CTavString(""));
        break;
    }
    case qsr::Slot::KIND_DIALOG:
        SetEntryStrRef(qsr::kEntryUse, "IR_DIALOG", 1072, Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
        break;
    case qsr::Slot::KIND_ATTACK:
        if (qsr::PlayerAttacks()) {
            SetEntryStrRef(qsr::kEntryUse, "IR_DISENGAGE", 1057, Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
        } else {
            SetEntryStrRef(qsr::kEntryUse, "IR_ATTACK", 1056, Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
        }
        break;
    case qsr::Slot::KIND_EMOTE:
        // An emote index without a row adds nothing, which leaves the slot's menu with the empty
        // entry from Fill.
        if (const CGuiQuickBarSlot::EmoteRow* l_pRow = CGuiQuickBarSlot::GetEmoteRow(m_pSlot->GetEmoteIndex())) {
            SetUseEntry(l_pRow->m_pIcon, qsr::Text(l_pRow->m_nStrRef));
        }
        break;
    case qsr::Slot::KIND_MODE:
        if (const qsr::ModeRow* l_pMode = qsr::Mode(m_pSlot->m_nParam)) {
            SetSlotIconEntry(l_pMode->m_nStrRef);
            SetEntryStrRef(qsr::kEntryExamine, "IR_EXAMINE", 549, l_examine, 0);
        }
        break;
    case qsr::Slot::KIND_CHAT_TEXT:
        // The three entries are told apart by index and caption: 3 says the text, 6 edits the text
        // and 2 edits the label. The two edit entries share one icon.
        SetEntryStrRef(qsr::kEntryUse, "IR_CAST", 6629, Select(this, &CQDQuickSlotRadialPopup::OnSayChatText), 0);
        SetEntryStrRef(6, "IR_TEXTMACRO", 6902, Select(this, &CQDQuickSlotRadialPopup::OnEditChatText), 0);
        SetEntryStrRef(2, "IR_TEXTMACRO", 6903, Select(this, &CQDQuickSlotRadialPopup::OnEditChatLabel), 0);
        break;
    case qsr::Slot::KIND_POSSESS_FAMILIAR:
        SetSlotIconEntry(523);
        break;
    case qsr::Slot::KIND_ASSOCIATE_ACTION:
        SetSlotIconEntry(qsr::AssociateActionStrRef(m_pSlot->m_nParam));
        break;
    case qsr::Slot::KIND_EXAMINE:
        // Examining is this slot's own action, so it goes to index 3 and runs through Activate. It
        // does not open a description panel as the examine entry at index 0 does.
        SetEntryStrRef(qsr::kEntryUse, "IR_EXAMINE", 549, Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
        break;
    case qsr::Slot::KIND_BARTER:
        SetSlotIconEntry(263);
        break;
    case qsr::Slot::KIND_ASSOCIATE_COMMAND:
        SetSlotIconEntry(qsr::AssociateCommandStrRef(m_pSlot->m_nParam));
        break;
    case qsr::Slot::KIND_CANCEL_POLYMORPH:
        SetSlotIconEntry(8272);
        break;
    default:
        break;
    }
}

// Stops at the first row that matches: kind 22 gives the icon DM_heal and caption 6643. A kind
// that the table lacks gets no use entry.
void CQDQuickSlotRadialPopup::AddGameMasterEntry(uint8_t a_nKind)
{
    for (const qsr::GameMasterRow& r_row : qsr::kGameMasterRows) {
        if (r_row.m_nKind != a_nKind) {
            continue;
        }
        // These two kinds go through PlaceNamedObject, which needs a creation type, so the entry's
        // value carries it to the callback. The other kinds go to OnActivate, which ignores its
        // value.
        if (a_nKind == CGuiQuickBarSlot::KIND_DM_CREATE_WAYPOINT ||
            a_nKind == CGuiQuickBarSlot::KIND_DM_CREATE_TYPE15) {
            SetEntryStrRef(qsr::kEntryUse, r_row.m_pIcon, r_row.m_nStrRef,
                           Select(this, &CQDQuickSlotRadialPopup::OnPlaceNamedObject),
                           CGuiQuickBarSlot::DmCreationType(a_nKind));
        } else {
            SetEntryStrRef(qsr::kEntryUse, r_row.m_pIcon, r_row.m_nStrRef,
                           Select(this, &CQDQuickSlotRadialPopup::OnActivate), 0);
        }
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// Assignment menus of an empty slot

void CQDQuickSlotRadialPopup::FillGameMasterAssignment()
{
    // One callback serves the direct commands, and the entry's value says which kind to assign. A
    // further command needs an entry and no new method, but the indexes 0 to 7 are already taken
    // in this menu.
    const SelectCallback l_command = Select(this, &CQDQuickSlotRadialPopup::OnAssignDmCommand);
    SetEntryStrRef(5, "DM_god", 6639, l_command, CGuiQuickBarSlot::KIND_DM_GOD);
    SetSubmenuEntryStrRef(4, "DM_posess", 6645, Builder(this, &CQDQuickSlotRadialPopup::NewDmPossessMenu), 0);
    SetEntryStrRef(3, "DM_kill", 6644, l_command, CGuiQuickBarSlot::KIND_DM_KILL);
    SetEntryStrRef(6, "DM_rest", 6640, l_command, CGuiQuickBarSlot::KIND_DM_REST);
    SetEntryStrRef(2, "DM_heal", 6643, l_command, CGuiQuickBarSlot::KIND_DM_HEAL);
    SetSubmenuEntryStrRef(7, "DM_god", 6641, Builder(this, &CQDQuickSlotRadialPopup::NewDmPlayerCommandsMenu), 0);
    SetEntryStrRef(0, "IR_COMMAND", 1157, Select(this, &CQDQuickSlotRadialPopup::OnAskChatText), 0);
    SetEntryStrRef(1, "DM_goto", 6642, l_command, CGuiQuickBarSlot::KIND_DM_GOTO);
}

void CQDQuickSlotRadialPopup::FillPlayerAssignment()
{
    SetSubmenuEntryStrRef(4, "IR_ACTION", 67564, Builder(this, &CQDQuickSlotRadialPopup::NewSocialActionsMenu), 0);
    // The attack, ability, emote and command submenus share one builder and differ in the value
    // passed to it, which NewCreatureSubmenu switches on.
    SetSubmenuEntryStrRef(3, "IR_XATTACK", 1156, Builder(this, &CQDQuickSlotRadialPopup::NewCreatureSubmenu),
                          kSubmenuAttack);
    SetSubmenuEntryStrRef(6, "IR_XABILITY", 1155, Builder(this, &CQDQuickSlotRadialPopup::NewCreatureSubmenu),
                          kSubmenuAbility);
    const SelectCallback l_fixed = Select(this, &CQDQuickSlotRadialPopup::OnAssignFixed);
    // The caption shows what the player is doing as the menu is filled, but both branches assign
    // the same kind.
    if (qsr::PlayerAttacks()) {
        SetEntryStrRef(2, "IR_DISENGAGE", 1057, l_fixed, CGuiQuickBarSlot::KIND_ATTACK);
    } else {
        SetEntryStrRef(2, "IR_ATTACK", 1056, l_fixed, CGuiQuickBarSlot::KIND_ATTACK);
    }
    SetSubmenuEntryStrRef(7, "IR_EMOTES", 1025, Builder(this, &CQDQuickSlotRadialPopup::NewCreatureSubmenu),
                          kSubmenuEmotes);
    SetEntryStrRef(0, "IR_TEXTMACRO", 1159, Select(this, &CQDQuickSlotRadialPopup::OnAskChatText), 0);
    SetSubmenuEntryStrRef(1, "IR_CAST", 1158, Builder(this, &CQDQuickSlotRadialPopup::NewSpellMenu), 0);
    SetSubmenuEntryStrRef(5, "IR_COMMAND", 1157, Builder(this, &CQDQuickSlotRadialPopup::NewCreatureSubmenu),
                          kSubmenuCommands);
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewDmPossessMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = qsr::NewMenu();
    // The callback is bound to this popup and not to the new menu, because m_pSlot lives here. The
    // popup therefore has to outlive a choice made in the submenu.
    const SelectCallback l_command = Select(this, &CQDQuickSlotRadialPopup::OnAssignDmCommand);
    l_pMenu->SetEntryStrRef(6, "DM_control", 6646, l_command, CGuiQuickBarSlot::KIND_DM_CONTROL);
    l_pMenu->SetEntryStrRef(2, "DM_posess", 6647, l_command, CGuiQuickBarSlot::KIND_DM_POSSESS);
    return l_pMenu;
}

// Offers the ordinary assignments one level down, since the first level is full of game master
// commands. Indexes 5 and 0 differ in icon and caption, yet both ask for chat text.
CPanelRadialMenu* CQDQuickSlotRadialPopup::NewDmPlayerCommandsMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = qsr::NewMenu();
    const SelectCallback l_chat = Select(this, &CQDQuickSlotRadialPopup::OnAskChatText);
    const BuilderCallback l_creature = Builder(this, &CQDQuickSlotRadialPopup::NewCreatureSubmenu);
    l_pMenu->SetEntryStrRef(5, "IR_COMMAND", 1157, l_chat, 0);
    l_pMenu->SetEntryStrRef(0, "IR_TEXTMACRO", 1159, l_chat, 0);
    l_pMenu->SetSubmenuEntryStrRef(3, "IR_XATTACK", 1156, l_creature, kSubmenuAttack);
    l_pMenu->SetSubmenuEntryStrRef(6, "IR_XABILITY", 1155, l_creature, kSubmenuAbility);
    l_pMenu->SetSubmenuEntryStrRef(7, "IR_SOCIALIZE", 1154, l_creature, kSubmenuSocial);
    l_pMenu->SetEntryStrRef(2, "IR_ATTACK", 1056, Select(this, &CQDQuickSlotRadialPopup::OnAssignFixed),
                            CGuiQuickBarSlot::KIND_ATTACK);
    l_pMenu->SetSubmenuEntryStrRef(1, "IR_CAST", 1158, Builder(this, &CQDQuickSlotRadialPopup::NewSpellMenu), 0);
    l_pMenu->SetSubmenuEntryStrRef(4, "DM_GiveGP", 6648, Builder(this, &CQDQuickSlotRadialPopup::NewDmGiveMenu), 0);
    return l_pMenu;
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewDmGiveMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = qsr::NewMenu();
    // These kinds need an amount, so they go to AskDmAmount and not straight to AssignDmCommand as
    // the first-level commands do.
    const SelectCallback l_amount = Select(this, &CQDQuickSlotRadialPopup::OnAskDmAmount);
    l_pMenu->SetEntryStrRef(5, "DM_GiveGP", 6649, l_amount, CGuiQuickBarSlot::KIND_DM_GIVE_GOLD);
    l_pMenu->SetEntryStrRef(6, "DM_TakeGP", 6650, l_amount, CGuiQuickBarSlot::KIND_DM_TAKE_GOLD);
    l_pMenu->SetEntryStrRef(1, "DM_GiveXP", 6653, l_amount, CGuiQuickBarSlot::KIND_DM_GIVE_XP);
    l_pMenu->SetEntryStrRef(2, "DM_TakeXP", 6654, l_amount, CGuiQuickBarSlot::KIND_DM_TAKE_XP);
    l_pMenu->SetEntryStrRef(3, "DM_GiveXP", 6655, l_amount, CGuiQuickBarSlot::KIND_DM_GIVE_LEVEL);
    l_pMenu->SetEntryStrRef(4, "DM_TakeXP", 6656, l_amount, CGuiQuickBarSlot::KIND_DM_TAKE_LEVEL);
    l_pMenu->SetSubmenuEntryStrRef(0, "DM_GiveGood", 110719,
                                   Builder(this, &CQDQuickSlotRadialPopup::NewDmAlignmentMenu), 0);
    return l_pMenu;
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewDmAlignmentMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = qsr::NewMenu();
    const SelectCallback l_amount = Select(this, &CQDQuickSlotRadialPopup::OnAskDmAmount);
    l_pMenu->SetEntryStrRef(0, "DM_GiveGood", 110720, l_amount, CGuiQuickBarSlot::KIND_DM_SHIFT_GOOD);
    l_pMenu->SetEntryStrRef(4, "DM_GiveEvil", 110721, l_amount, CGuiQuickBarSlot::KIND_DM_SHIFT_EVIL);
    l_pMenu->SetEntryStrRef(6, "DM_GiveXP", 110722, l_amount, CGuiQuickBarSlot::KIND_DM_SHIFT_LAW);
    l_pMenu->SetEntryStrRef(2, "DM_GiveXP", 110723, l_amount, CGuiQuickBarSlot::KIND_DM_SHIFT_CHAOS);
    return l_pMenu;
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewSocialActionsMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = qsr::NewMenu();
    CQDCCreature* l_pPlayer = qsr::Player();
    // Returns an empty menu, not a null one. The talk, barter and examine entries below are left
    // out too, although they do not depend on a skill.
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return l_pMenu;
    }
    const SelectCallback l_skill = Select(this, &CQDQuickSlotRadialPopup::OnAssignSkill);
    // The id is used in the test and again as the entry's value, and the two must agree: 13 is
    // checked here and 13 reaches AssignSkill. A skill the player can't use leaves its index
    // blank, and the other entries do not move up.
    if (qsr::PlayerCanUseSkill(13)) {
        l_pMenu->SetEntryStrRef(5, "isk_pocket", 67568, l_skill, 13);
    }
    if (qsr::PlayerCanUseSkill(0)) {
        l_pMenu->SetEntryStrRef(4, "isk_aniemp", 67567, l_skill, 0);
    }
    if (qsr::PlayerCanUseSkill(9)) {
        l_pMenu->SetEntryStrRef(6, "ISK_OLOCK", 68656, l_skill, 9);
    }
    const SelectCallback l_fixed = Select(this, &CQDQuickSlotRadialPopup::OnAssignFixed);
    l_pMenu->SetEntryStrRef(2, "IR_DIALOG", 67565, l_fixed, CGuiQuickBarSlot::KIND_DIALOG);
    l_pMenu->SetEntryStrRef(7, "IR_BARTER", 67569, l_fixed, CGuiQuickBarSlot::KIND_BARTER);
    l_pMenu->SetEntryStrRef(0, "IR_EXAMINE", 67566, l_fixed, CGuiQuickBarSlot::KIND_EXAMINE);
    return l_pMenu;
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewCreatureSubmenu(int32_t a_nWhich)
{
    CQDCCreature* l_pPlayer = qsr::Player();
    // The popup below is built on the player's creature and its choices end up in the slot, so
    // both are needed. Without one of them the result is nullptr, where NewSocialActionsMenu
    // returns an empty menu.
    if (l_pPlayer == nullptr || m_pSlot == nullptr) {
        return nullptr;
    }
    // The creature popup on the player's creature, in assignment mode: its choices go to the slot.
    auto* l_pPopup = new CQDRadialPopup(l_pPlayer, 0.0f, 0.0f, 0.0f);
    // Set before the fill call, so the popup is in assignment mode while its entries are made. Its
    // special-ability builder passes this slot on to the spell popup.
    l_pPopup->m_pSlot = m_pSlot;
    switch (a_nWhich) {
    case kSubmenuAttack:
        l_pPopup->FillAttackMenu(l_pPopup);
        break;
    case kSubmenuAbility:
        l_pPopup->FillAbilityMenu(l_pPopup);
        break;
    case kSubmenuSocial:
        l_pPopup->FillSocialMenu(l_pPopup);
        break;
    case kSubmenuEmotes:
        l_pPopup->FillEmotePage(l_pPopup, 1);
        break;
    // The command submenu has no case of its own and is made here, as is the menu for an unknown
    // value.
    default:
        l_pPopup->FillCommandMenu(l_pPopup, nullptr);
        break;
    }
    return l_pPopup;
}

CPanelRadialMenu* CQDQuickSlotRadialPopup::NewSpellMenu(int32_t /*a_nValue*/)
{
    if (m_pSlot == nullptr) {
        return nullptr;
    }
    // The final 1 makes the constructor fill the popup at once. An assignment needs no target,
    // hence the zero position and kNoObject. A chosen spell reaches this slot through OnCastSpell
    // and AssignSpell.
    auto* l_pPopup = new CQDSpellRadialPopup(Vector{0.0f, 0.0f, 0.0f}, qsr::kNoObject, m_pSlot, 1);
    l_pPopup->SetAutoDelete(1);
    return l_pPopup;
}

// ---------------------------------------------------------------------------------------------
// Entry callbacks

void CQDQuickSlotRadialPopup::OnEmptySlot(int32_t /*a_nValue*/)
{
    // m_pSlot is null when Fill was given no slot, hence this test here and in the other
    // callbacks.
    if (m_pSlot != nullptr) {
        m_pSlot->Erase();
    }
}

void CQDQuickSlotRadialPopup::OnActivate(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->Activate();
    }
}

void CQDQuickSlotRadialPopup::OnPlaceNamedObject(int32_t a_nType)
{
    if (m_pSlot != nullptr) {
        m_pSlot->PlaceNamedObject(a_nType);
    }
}

// Reads the kind from the slot again instead of remembering it from when the menu was filled. For
// a kind without a case, or a skill, feat or mode without a row, l_pPanel stays null and nothing
// opens.
void CQDQuickSlotRadialPopup::OnExamine(int32_t /*a_nValue*/)
{
    if (m_pSlot == nullptr) {
        return;
    }
    CPanel* l_pPanel = nullptr;
    switch (m_pSlot->GetEntryKind()) {
    case qsr::Slot::KIND_SPELL:
    case qsr::Slot::KIND_SPECIAL_ABILITY: {
        const CQDSpell* l_pSpell = qsr::Spell(m_pSlot->GetSpellId());
        // A sub-spell is described through its master: if m_nMasterSpell is 40, the panel gets 40.
        // A negative master or an unknown spell leaves the slot's own id.
        const int32_t l_nMaster = l_pSpell != nullptr && l_pSpell->m_nMasterSpell >= 0 ? l_pSpell->m_nMasterSpell
                                                                                        : m_pSlot->GetSpellId();
        l_pPanel = new CPanelSpellDescription(l_nMaster);
        break;
    }
    case qsr::Slot::KIND_SKILL: {
        const int32_t l_nSkill = m_pSlot->GetSkillId();
        if (l_nSkill == qsr::kSkillCraft) {
            l_pPanel = new CPanelDescription(84543, 100924, CResRef("ir_craft"));
        } else if (const CQDSkill* l_pSkill = qsr::Skill(l_nSkill)) {
            l_pPanel = new CPanelDescription(l_pSkill->GetNameText(), l_pSkill->GetDescriptionText(),
                                             CResRef(l_pSkill->m_sIconName.CStr()));
        }
        break;
    }
    case qsr::Slot::KIND_FEAT:
        if (const CQDFeat* l_pFeat = qsr::Feat(m_pSlot->GetFeatId())) {
            l_pPanel = new CPanelDescription(l_pFeat->GetNameText(), qsr::Text(l_pFeat->m_nDescriptionStrref),
                                             l_pFeat->m_cIcon);
        }
        break;
    case qsr::Slot::KIND_MODE:
        if (const qsr::ModeRow* l_pMode = qsr::Mode(m_pSlot->m_nParam)) {
            l_pPanel = new CPanelDescription(l_pMode->m_nTitle, l_pMode->m_nStrRef, m_pSlot->m_cIconResRef);
        }
        break;
    default:
        break;
    }
    if (l_pPanel != nullptr) {
        qsr::OpenOnTopIfGui(l_pPanel);
    }
}

void CQDQuickSlotRadialPopup::OnSayChatText(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->Activate();
    }
}

void CQDQuickSlotRadialPopup::OnEditChatLabel(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->EditChatLabel();
    }
}

void CQDQuickSlotRadialPopup::OnEditChatText(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->EditChatText();
    }
}

void CQDQuickSlotRadialPopup::OnAskChatText(int32_t /*a_nValue*/)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AskChatText();
    }
}

void CQDQuickSlotRadialPopup::OnAssignDmCommand(int32_t a_nKind)
{
    if (m_pSlot != nullptr) {
        // Entry values are int32_t for every callback, so the kind is narrowed back to the eight
        // bits the slot works with.
        m_pSlot->AssignDmCommand(static_cast<uint8_t>(a_nKind));
    }
}

void CQDQuickSlotRadialPopup::OnAskDmAmount(int32_t a_nKind)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AskDmAmount(static_cast<uint8_t>(a_nKind));
    }
}

void CQDQuickSlotRadialPopup::OnAssignSkill(int32_t a_nSkill)
{
    if (m_pSlot != nullptr) {
        m_pSlot->AssignSkill(a_nSkill);
    }
}

void CQDQuickSlotRadialPopup::OnAssignFixed(int32_t a_nKind)
{
    if (m_pSlot == nullptr) {
        return;
    }
    // These kinds carry no further data, so the number alone selects the Assign method. A value
    // without a case leaves the slot as it was.
    switch (a_nKind) {
    case qsr::Slot::KIND_DIALOG:
        m_pSlot->AssignDialog();
        break;
    case qsr::Slot::KIND_ATTACK:
        m_pSlot->AssignAttack();
        break;
    case qsr::Slot::KIND_EXAMINE:
        m_pSlot->AssignExamine();
        break;
    case qsr::Slot::KIND_BARTER:
        m_pSlot->AssignBarter();
        break;
    default:
        break;
    }
}
