// The player's quick-bar entries: how each kind is assigned (a drop, a radial-menu choice or the
// server's copy of the bar), how it shows (icon, tooltip, count, resting state, enabled state) and
// what using it does. Every assignment plays "gui_quick_add" only inside a GUI callback, empties the
// slot (which reports the empty slot), stores its fields and reports the new entry.
#include <cstdint>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/usetarget.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelchat.h"
#include "clientpanels/panelquickbar.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guiman.h"
#include "platform/crtrand.h"
#include "tavbase/tlktable.h"
#include "tavbase/twoda.h"

namespace guiquickbarslot_entries_cpp {

// The "no object" id of the slot class, under a short name. Creature and FindItem compare against
// it before asking the app, so an empty slot field can be passed to them as it is.
constexpr uint32_t kNone = CGuiQuickBarSlot::kNoObject;
constexpr uint16_t kFeedbackUnidentified = 97;
constexpr uint16_t kFeedbackCannotUse = 23;
// Item property kinds.
constexpr uint16_t kPropertyCastSpell = 15;
constexpr uint16_t kPropertyUnlock = 55;
constexpr uint16_t kPropertyDisarm = 70;
constexpr uint16_t kPropertyHeal = 80;
// Cast-spell cost values: unlimited uses, and one use per item of the stack.
constexpr uint16_t kCostUnlimited = 7;
constexpr uint16_t kCostUnlimitedToo = 13;
constexpr uint16_t kCostPerItem = 1;
// "EquipableSlots" bits of the two hands.
constexpr uint32_t kRightHand = 0x10;
constexpr uint32_t kLeftHand = 0x20;
// The class whose prepared spells may be cast spontaneously.
constexpr uint8_t kClassSpontaneous = 2;
// A feat with this many uses has no limit.
constexpr uint8_t kUnlimitedUses = 100;
constexpr uint16_t kFeatEpicMode = 947;
constexpr uint16_t kSkillCraft = 22;
constexpr uint16_t kSkillParry = 10;
constexpr int32_t kModeParry = 2;
constexpr int32_t kStrRefParryOn = 4853;
constexpr int32_t kStrRefCraft = 84543;
// The state-word bit that keeps a creature from playing emotes.
constexpr int kStateBitNoEmotes = 4;
constexpr int32_t kStrRefDiceLine = 10602;
constexpr uint32_t kChatKindDice = 128;
constexpr int32_t kStrRefChatLabel = 6679;
constexpr int32_t kStrRefChatText = 6628;
constexpr uint32_t kStrRefOk = 66;
constexpr uint32_t kStrRefCancel = 67;
// The associate kinds under which a game master's creature still counts as the game master's.
constexpr uint16_t kAssociateDungeonMaster = 8;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// Null both when the app does not exist and when it has no player creature yet, so callers check
// the result before reading stats or flags.
CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CQDCCreature* Creature(uint32_t a_oidCreature)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_oidCreature != kNone ? l_pApp->GetClientCreature(a_oidCreature) : nullptr;
}

// The slot keeps item ids and looks the item up again here at each use, so an item that has left
// the client since the entry was made shows up as null instead of as a stale pointer.
CQDCItem* FindItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && a_oidItem != kNone ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

// Callers hand in ids straight from feats, item properties and sub-spell lists. A negative id,
// which such a field can hold, is turned into null before the array sees it.
const CQDSpell* FindSpell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell < 0) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

const CQDFeat* FindFeat(uint16_t a_nFeat)
{
    return g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
}

// The result points into the rules' own skill array, so it is borrowed and must not be freed. Both
// ends of the range are checked because the number can come from a stored bar entry.
const CQDSkill* FindSkill(int32_t a_nSkill)
{
    if (g_pRules == nullptr || g_pRules->m_lstSkills == nullptr || a_nSkill < 0 || a_nSkill >= g_pRules->m_nNumSkills) {
        return nullptr;
    }
    return &g_pRules->m_lstSkills[a_nSkill];
}

// The id is unsigned and compared with the count cast to unsigned, so one test covers the whole
// range. The pointer is borrowed from the rules' array.
const CQDBaseItem* BaseItem(uint32_t a_nBaseItem)
{
    const CQDBaseItemArray* l_pArray = g_pRules != nullptr ? g_pRules->m_pBaseItemArray.get() : nullptr;
    if (l_pArray == nullptr || l_pArray->m_pBaseItems == nullptr ||
        a_nBaseItem >= static_cast<uint32_t>(l_pArray->m_nNumBaseItems)) {
        return nullptr;
    }
    return &l_pArray->m_pBaseItems[a_nBaseItem];
}

void Feedback(uint16_t a_nMessage)
{
    if (CQDClientApp* l_pApp = App()) {
        l_pApp->AddFeedbackMessage(a_nMessage);
    }
}

CTavString Decimal(int32_t a_nValue)
{
    CTavString l_sText;
    l_sText.Format("%d", a_nValue);
    return l_sText;
}

// A text of exactly the limit is kept whole; a longer one loses its end. Labels and texts both
// pass through here before they are stored, so the slot's strings stay within the limit on each
// path that sets them in this file.
CTavString CutChatText(const CTavString& a_sText)
{
    return a_sText.GetLength() > CGuiQuickBarSlot::kChatTextLimit ? a_sText.Left(CGuiQuickBarSlot::kChatTextLimit)
                                                                  : a_sText;
}


// Whether a mode (the numbers the player's set-mode request sends) is on: each has its bit of the
// creature's state word. Detection and stealth are 0 and 1; modes 2-12 are the server's combat modes
// 1-11.
bool IsModeOn(const CQDCCreature& a_creature, int32_t a_nMode)
{
    // The position is the mode and the value is the index into m_abStateFlags. Mode 2 reads flag
    // 2, mode 5 reads flag 9 and mode 10 reads flag 15, so the order of the list must follow the
    // mode numbers.
    static constexpr int s_anBits[] = {0, 1, 2, 3, 4, 9, 5, 6, 13, 14, 15, 16, 18};
    // An unknown mode, -1 included, counts as off. The bound comes from the array's size, so
    // adding a mode at the end needs no second change here.
    if (a_nMode < 0 || a_nMode >= static_cast<int32_t>(sizeof(s_anBits) / sizeof(s_anBits[0]))) {
        return false;
    }
    return a_creature.m_abStateFlags[s_anBits[a_nMode]] != 0;
}

// The tooltip of a mode feat while its mode is on; -1 for a feat that is no mode.
int32_t ActiveModeTooltip(uint16_t a_nFeat)
{
    // Besides giving the text, the result tells ShowFeatMode whether the feat is a mode at all. A
    // new mode feat therefore needs a case here as well as a mode from CombatModeOfFeat.
    switch (a_nFeat) {
    case 19:
        return 5343;
    case 28:
        return 5341;
    case 30:
        return 63805;
    case 204:
    case 866:
    case 899:
        return 63807;
    case 389:
        return 1664;
    case 390:
        return 1738;
    case 425:
        return 3878;
    case kFeatEpicMode:
        return 84555;
    default:
        return -1;
    }
}

// Every spell entry counts "*" under the all-spells switch and for a game master playing their own
// creature.
bool AllSpellsAvailable()
{
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return false;
    }
    const CQDCMessage* l_pMessage = l_pApp->GetClientMessage();
    if (l_pMessage != nullptr && l_pMessage->m_bCheatCast != 0) {
        return true;
    }
    // The associate type must be 0 or 8 for the game master's switch to work. While the player
    // creature has another associate type, the true spell counts show.
    const CQDCCreature* l_pPlayer = l_pApp->GetPlayerCreature();
    return l_pApp->IsDungeonMasterClient() != 0 && l_pPlayer != nullptr &&
           (l_pPlayer->m_nAssociateType == 0 || l_pPlayer->m_nAssociateType == kAssociateDungeonMaster);
}

// The creature's ready special-ability records of the spell and caster level.
int32_t CountSpecialAbilityUses(const CQDCCreature& a_creature, uint32_t a_nSpell, uint8_t a_nLevel)
{
    return a_creature.CountReadyUses(static_cast<int32_t>(a_nSpell), a_nLevel);
}

// Shields and the torch go in the off hand beside anything held in one hand.
bool IsOffHandItem(uint32_t a_nBaseItem)
{
    // PairItem asks this for a pair in which just one of the two items is ranged: the other one
    // must then be on this list.
    return a_nBaseItem == 14 || a_nBaseItem == 15 || a_nBaseItem == 56 || a_nBaseItem == 57;
}

// The spell of an item property, or the sub-spell the number names when the spell has sub-spells.
const CQDSpell* PropertySpell(const CQDCItem& a_item, uint32_t a_nProperty, uint32_t a_nSubSpell)
{
    const CQDSpell* l_pSpell = FindSpell(a_item.GetPropertySpell(static_cast<int32_t>(a_nProperty)));
    if (l_pSpell != nullptr && a_nSubSpell != CGuiQuickBarSlot::kNoSubSpell && l_pSpell->m_nSubRadialSpellCount > 0) {
        // The range is tested before the cast to a byte, since 256 would otherwise become 0 and
        // name the first sub-spell. A number that is too large gives no spell, and the item then
        // shows its own icon.
        l_pSpell = a_nSubSpell < 256 ? FindSpell(l_pSpell->GetSubSpell(static_cast<uint8_t>(a_nSubSpell))) : nullptr;
    }
    return l_pSpell;
}

// Base items whose powers do not name the entry: their own icon shows.
bool ShowsItsSpell(uint32_t a_nBaseItem)
{
    return a_nBaseItem != 49 && a_nBaseItem != 54 && a_nBaseItem != 75 && a_nBaseItem != 104;
}

// An item that cannot be found counts as not possessed, so an entry for a lost item does not get
// the equip state.
bool Possesses(const CQDCCreature& a_creature, uint32_t a_oidItem)
{
    const CQDCItem* l_pItem = FindItem(a_oidItem);
    return l_pItem != nullptr && l_pItem->m_oidPossessor == a_creature.m_idSelf;
}

void RefreshSpellCounts()
{
    CQDClientApp* l_pApp = App();
    if (CPanelQuickBar* l_pBar = l_pApp != nullptr ? l_pApp->GetQuickBar() : nullptr) {
        l_pBar->RefreshSpellCounts();
    }
}

// One mode's entry: the same icon serves both states, and only the tooltip differs between off and
// on. A mode without a row can still be assigned, but AssignMode then gives it no icon, tooltip or
// state.
struct ModeRow {
    int32_t m_nMode;
    const char* m_pIcon;
    int32_t m_nOff;
    int32_t m_nOn;
};
constexpr ModeRow kModes[] = {
    {0, "isk_search", 4848, 4849},
    {1, "isk_movsilent", 4850, 4851},
    {5, "IR_CNTRSPELL", 693, 8118},
    {10, "ir_defcast", 1762, 1765},
};

// Shared by two tables with different keys. In kAssociateCommands the key is the whole entry
// parameter; in kAssociateActions it is the signed code in the parameter's upper 16 bits.
struct CommandRow {
    int32_t m_nCommand;
    const char* m_pIcon;
    int32_t m_nStrRef;
};
constexpr CommandRow kAssociateCommands[] = {
    {0, "IR_ATTACKNEAREST", 5345}, {4, "IR_HEALME", 1483},  {9, "IR_GUARD", 1474},
    {10, "IR_STANDGROUND", 1477},  {22, "IR_FOLLOW", 682}, {26, "IR_UNLOCK", 1467},
};
// The codes are negative and travel in an unsigned half-word: -20 is stored as 0xFFEC in the upper
// half of the parameter.
constexpr CommandRow kAssociateActions[] = {
    {-20, "IR_HAND_TRAP", 1482}, {-19, "IR_INVENTORY", 3731},   {-18, "IR_UNLOCK", 1467},
    {-9, "IFE_NOFAMILIAR", 1569}, {-8, "IFE_NOFAMILIAR", 1569},
};

// The row count is deduced from the array, so a table can grow without a separate size to
// maintain. The first match wins, and a missing key gives null, which callers treat as an entry
// without icon and tooltip.
template <size_t N>
const CommandRow* FindRow(const CommandRow (&a_rows)[N], int32_t a_nKey)
{
    for (const CommandRow& r_row : a_rows) {
        if (r_row.m_nCommand == a_nKey) {
            return &r_row;
        }
    }
    return nullptr;
}

constexpr uint16_t kNoVoice = 0xFFFF;
// An emote's position in this table is the number kept in m_nParam, so inserting or reordering
// rows would change what existing entries mean. The declared size rejects a surplus row, while a
// missing one would be filled with zeros, including its icon name.
constexpr CGuiQuickBarSlot::EmoteRow kEmotes[CGuiQuickBarSlot::kEmoteCount] = {
    {"IR_CHEER", 1010, 46, 44},           {"IR_CHEER", 1010, 45, 44},         {"IR_CHEER", 1010, 44, 44},
    {"IR_SALUTE", 703, 34, kNoVoice},     {"IR_LAUGH", 66856, 41, 42},        {"IR_GOODBYE", 66857, 29, 40},
    {"IR_GREET", 1069, 29, 34},           {"IR_BOW", 699, 35, kNoVoice},      {"IR_THREATEN", 66859, 28, kNoVoice},
    {"IR_LOOKFAR", 66860, 48, kNoVoice},  {"IR_BORED", 66861, 56, kNoVoice},  {"IR_WOOSEY", 8047, 58, 19},
    {"IR_SCRATCH", 984, 55, 47},          {"IR_BEG", 985, 39, kNoVoice},      {"IR_TIRED", 66863, 57, 38},
    {"IR_NOD", 66864, 30, kNoVoice},      {"IR_READ", 110524, 71, kNoVoice},  {"IR_DRINK", 110525, 70, kNoVoice},
    {"IR_MEDITATE", 110526, 32, kNoVoice}, {"IR_WORSHIP", 110527, 33, kNoVoice}, {"IR_SIT", 110528, 47, kNoVoice},
    {"IR_FALLBACK", 110529, 8, kNoVoice}, {"IR_FALLFRONT", 110530, 6, kNoVoice},
};

}  // namespace guiquickbarslot_entries_cpp

namespace qbe = guiquickbarslot_entries_cpp;

// The index can come from a stored entry, so numbers outside 0 to kEmoteCount - 1 give null.
// AssignEmote still stores and reports such an entry, only without icon and tooltip.
const CGuiQuickBarSlot::EmoteRow* CGuiQuickBarSlot::GetEmoteRow(int32_t a_nIndex)
{
    return a_nIndex >= 0 && a_nIndex < kEmoteCount ? &qbe::kEmotes[a_nIndex] : nullptr;
}

// Keeps the name in the slot as well as showing the picture, because later steps read the name
// back: UseItem hands it to the picker, and AssignFeat falls back on it when no choice matches.
void CGuiQuickBarSlot::ShowIconNamed(const CResRef& a_cName)
{
    m_cIconResRef = a_cName;
    const CGuiIcon l_icon(a_cName);
    SetIcon(&l_icon, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Items

void CGuiQuickBarSlot::AssignItem(uint32_t a_oidItem, int32_t a_nParameter)
{
    // The parameter holds the item property in its low 16 bits and the sub-spell in its high 16
    // bits. The checks below run before the slot is touched, so a refused item leaves the present
    // entry in place.
    CQDCCreature* l_pPlayer = qbe::Player();
    CQDCItem* l_pItem = qbe::FindItem(a_oidItem);
    if (l_pPlayer == nullptr || l_pItem == nullptr) {
        return;
    }
    if (l_pItem->m_bIdentified == 0) {
        qbe::Feedback(qbe::kFeedbackUnidentified);
        return;
    }
    const CQDBaseItem* l_pBase = qbe::BaseItem(l_pItem->m_nBaseItem);
    // An item qualifies when it is usable and is at least one of these: a container, something
    // that can be equipped, or an item with a property. An unknown base item is refused with the
    // same message.
    if (l_pBase == nullptr || l_pItem->m_bUsable == 0 ||
        (l_pBase->m_bContainer == 0 && l_pBase->m_nEquipableSlots == 0 && l_pItem->GetPropertyCount() == 0)) {
        qbe::Feedback(qbe::kFeedbackCannotUse);
        return;
    }
    // Pairing is tried first, since BeginAssignment would wipe the item already held. When it
    // succeeds, both ids and the icons are already set, and only the equip state and the report
    // remain to be done.
    if (!PairItem(*l_pItem, a_nParameter)) {
        BeginAssignment();
        m_nKind = KIND_ITEM;
        m_oidItem = a_oidItem;
        m_nParam = a_nParameter;
        m_oidSecondItem = kNoObject;
        m_nSpellData = 0;
        if ((static_cast<uint32_t>(a_nParameter) & 0xFFu) == kNoProperty) {
            // The entry chooses: the first power that casts a known spell for items used by their
            // powers, the first property of an item that cannot be worn, else the item is equipped.
            if (l_pBase->m_nQBBehaviourType == 1 || l_pBase->m_nQBBehaviourType == 2) {
                for (int32_t i = 0; i < l_pItem->GetPropertyCount(); ++i) {
                    if (const CQDSpell* l_pSpell = qbe::FindSpell(l_pItem->GetPropertySpell(i))) {
                        // Property i goes in the low half and the sub-spell in the high half. For
                        // property 2 whose spell has sub-spells the result is 2 | (0 << 16) = 2,
                        // the first sub-spell. When no property casts a known spell the parameter
                        // keeps its "no property" value.
                        const int32_t l_nSub = l_pSpell->m_nSubRadialSpellCount > 0 ? 0 : kNoSubSpell;
                        m_nParam = i | (l_nSub << 16);
                        break;
                    }
                }
            } else if (l_pBase->m_nEquipableSlots == 0 && l_pItem->GetPropertyCount() > 0) {
                // The low half is 0, the first property, and the high half is 0xff.
                m_nParam = 0xff0000;
            }
        }
        // Read only after the choice above, which may have replaced m_nParam. The unsigned copy
        // makes the shift by 16 bring in zeros instead of the sign bit.
        const uint32_t l_nParam = static_cast<uint32_t>(m_nParam);
        const CQDSpell* l_pSpell = qbe::PropertySpell(*l_pItem, l_nParam & 0xFFFFu, l_nParam >> 16);
        const CGuiIcon* l_pOwnIcon = l_pItem->GetIcon();
        if (l_pSpell != nullptr && qbe::ShowsItsSpell(l_pItem->m_nBaseItem)) {
            m_cIconResRef = l_pSpell->m_cIcon;
            const CGuiIcon l_spellIcon(l_pSpell->m_cIcon);
            // The spell's picture comes first and the item's own icon goes along as the second, so
            // both the power and the item it belongs to are handed to the slot.
            SetIcon(&l_spellIcon, l_pOwnIcon);
        } else {
            m_cIconResRef = l_pOwnIcon != nullptr ? l_pOwnIcon->GetIconResRef() : CResRef();
            SetIcon(l_pOwnIcon, nullptr);
        }
        // Must follow the assignments of kind, item and parameter, because the count is worked out
        // from those fields.
        UpdateItemCount();
    }
    // Reads the members rather than a_oidItem, because pairing may have put the new item in either
    // place. A pair gets the equip state only when the player possesses both items; the test
    // compares possessor ids, not worn slots.
    const bool l_bEquipped = qbe::Possesses(*l_pPlayer, m_oidItem) &&
                             (m_oidSecondItem == kNoObject || qbe::Possesses(*l_pPlayer, m_oidSecondItem));
    SetModelState(l_bEquipped ? kStateEquip : nullptr);
    SendSlot();
}

// Tries to join the new item to the one the slot holds as a two-hand set. It needs an item entry
// without a partner, no property named on either side, and two different items. Nothing in the
// slot is written until all checks have passed, so a false result leaves it ready for a normal
// assignment.
bool CGuiQuickBarSlot::PairItem(CQDCItem& a_item, int32_t a_nParameter)
{
    if (m_nKind != KIND_ITEM || m_oidSecondItem != kNoObject ||
        (static_cast<uint32_t>(m_nParam) & 0xFFFFu) != kNoProperty ||
        (static_cast<uint32_t>(a_nParameter) & 0xFFu) != kNoProperty || a_item.m_idSelf == m_oidItem) {
        return false;
    }
    CQDCCreature* l_pPlayer = qbe::Player();
    CQDCItem* l_pHeld = qbe::FindItem(m_oidItem);
    if (l_pPlayer == nullptr || l_pHeld == nullptr) {
        return false;
    }
    // The creature's own hand fit: the equipment and the bar agree on what one hand holds.
    const int32_t l_nHeld = l_pPlayer->GetHandFit(l_pHeld);
    const int32_t l_nNew = l_pPlayer->GetHandFit(&a_item);
    if (l_nHeld == CQDCCreature::kHandFitNone || l_nNew == CQDCCreature::kHandFitNone) {
        return false;
    }
    // A thrown weapon pairs only with what goes in the off hand.
    constexpr int32_t kRanged = CQDCCreature::kHandFitRanged;
    // Two ranged items fail all three alternatives. When neither is ranged the pair passes here
    // and the equip slots below decide. Held item ranged and new item of base 14 passes through
    // the third line.
    const bool l_bHands = (l_nHeld != kRanged && l_nNew != kRanged) ||
                          (l_nHeld != kRanged && l_nNew == kRanged && qbe::IsOffHandItem(l_pHeld->m_nBaseItem)) ||
                          (l_nHeld == kRanged && l_nNew != kRanged && qbe::IsOffHandItem(a_item.m_nBaseItem));
    const CQDBaseItem* l_pHeldBase = qbe::BaseItem(l_pHeld->m_nBaseItem);
    const CQDBaseItem* l_pNewBase = qbe::BaseItem(a_item.m_nBaseItem);
    if (!l_bHands || l_pHeldBase == nullptr || l_pNewBase == nullptr) {
        return false;
    }
    CQDCItem* l_pFirst = nullptr;
    CQDCItem* l_pSecond = nullptr;
    // The held item is tried in the right hand first. With masks 0x30 and 0x30 it stays first;
    // with held 0x20 and new 0x10 the second branch swaps them. Two items that both fit only the
    // right hand do not pair.
    if ((l_pHeldBase->m_nEquipableSlots & qbe::kRightHand) != 0 && (l_pNewBase->m_nEquipableSlots & qbe::kLeftHand) != 0) {
        l_pFirst = l_pHeld;
        l_pSecond = &a_item;
    } else if ((l_pHeldBase->m_nEquipableSlots & qbe::kLeftHand) != 0 &&
               (l_pNewBase->m_nEquipableSlots & qbe::kRightHand) != 0) {
        l_pFirst = &a_item;
        l_pSecond = l_pHeld;
    } else {
        return false;
    }
    // The right-hand item is stored first and the left-hand one second. UseItem passes the ids on
    // in this order, so they must not be exchanged. m_nParam is left alone, as the checks above
    // made sure that it names no property.
    m_oidItem = l_pFirst->m_idSelf;
    m_oidSecondItem = l_pSecond->m_idSelf;
    const CGuiIcon* l_pIcon = l_pFirst->GetIcon();
    m_cIconResRef = l_pIcon != nullptr ? l_pIcon->GetIconResRef() : CResRef();
    SetIcon(l_pIcon, l_pSecond->GetIcon());
    return true;
}

// Derives the count and the enabled state from the item as it is now. Without a property only
// stackable items get a number; with one, the property's kind and cost value decide. Cases that
// match nothing leave the shown text and state as they were.
void CGuiQuickBarSlot::UpdateItemCount()
{
    if (m_nKind != KIND_ITEM) {
        return;
    }
    CQDCItem* l_pItem = qbe::FindItem(m_oidItem);
    if (l_pItem == nullptr) {
        return;
    }
    const CQDBaseItem* l_pBase = qbe::BaseItem(l_pItem->m_nBaseItem);
    // The base item's stack size tells whether this kind of item stacks at all, while l_nStack is
    // the number at hand. A stackable kind with a single item left therefore still shows 1. An
    // unknown base item counts as not stacking.
    const uint32_t l_nStacking = l_pBase != nullptr ? l_pBase->m_nStackSize : 1;
    const int32_t l_nStack = l_pItem->GetStackSize();
    // Shared by the plain stack and the properties paid for in items: a stack of 5 shows "5" and
    // is enabled, and a stack of 0 shows "0" and is disabled.
    const auto l_showStack = [this, l_nStack]() {
        SetCountText(qbe::Decimal(l_nStack));
        SetEnabled(l_nStack > 0 ? 1 : 0);
    };
    const uint32_t l_nProperty = static_cast<uint32_t>(m_nParam) & 0xFFFFu;
    const CQDCItemProperty* l_pProperty =
        l_nProperty != kNoProperty ? l_pItem->GetItemProperty(static_cast<int32_t>(l_nProperty)) : nullptr;
    if (l_pProperty == nullptr) {
        if (l_nStacking > 1) {
            l_showStack();
        }
        return;
    }
    switch (l_pProperty->m_nPropertyId) {
    case qbe::kPropertyCastSpell:
        if (l_pProperty->m_nCostValue == qbe::kCostUnlimited || l_pProperty->m_nCostValue == qbe::kCostUnlimitedToo) {
            SetCountText(CTavString("*"));
        } else if (l_pProperty->m_nCostValue == qbe::kCostPerItem) {
            // Something that can be equipped and does not stack would just show a 1, so it gets an
            // empty text and stays enabled. Other items show how many are left.
            if (l_pBase != nullptr && l_pBase->m_nEquipableSlots != 0 && l_nStacking <= 1) {
                SetCountText(CTavString());
                SetEnabled(1);
            } else {
                l_showStack();
            }
        } else {
            // Uses are kept for the first properties only; the later ones have none.
            const int32_t l_nUses =
                l_nProperty < static_cast<uint32_t>(CQDCItem::kUsesSlots) ? l_pItem->m_anPropertyUses[l_nProperty] : 0;
            SetCountText(qbe::Decimal(l_nUses));
            SetEnabled(l_nUses != 0 ? 1 : 0);
        }
        break;
    case qbe::kPropertyUnlock:
    case qbe::kPropertyDisarm:
    case qbe::kPropertyHeal:
        // For these three kinds the cost value is not consulted: the stack itself is the number of
        // uses.
        l_showStack();
        break;
    default:
        break;
    }
}

// The kinds are tried in a fixed order: a container first, then equipping when the entry names no
// property, then the refusal of an item without properties, and last the picker for its powers. A
// wearable item whose entry names a property thus reaches the picker instead of being equipped.
void CGuiQuickBarSlot::UseItem()
{
    CQDClientApp* l_pApp = qbe::App();
    CQDCItem* l_pItem = qbe::FindItem(m_oidItem);
    // FindItem needs the app to find anything, so an item in hand also proves that l_pApp is not
    // null for the code below.
    if (l_pItem == nullptr) {
        return;
    }
    const CQDBaseItem* l_pBase = qbe::BaseItem(l_pItem->m_nBaseItem);
    if (l_pBase != nullptr && l_pBase->m_bContainer != 0) {
        if (CQDCMessage* l_pMessage = l_pApp->GetClientMessage()) {
            l_pMessage->SendInputMinor11(m_oidItem, 0, 0);
        }
        return;
    }
    if (l_pBase != nullptr && l_pBase->m_nEquipableSlots != 0 &&
        (static_cast<uint32_t>(m_nParam) & 0xFFFFu) == kNoProperty) {
        // The creature refuses (feedback 23) while polymorphed.
        if (CQDCCreature* l_pPlayer = qbe::Player()) {
            // Both ids go in one request. For an entry that is no pair the second one is
            // kNoObject.
            l_pPlayer->RequestInventoryMinor11(m_oidItem, m_oidSecondItem);
        }
        return;
    }
    if (l_pItem->GetPropertyCount() == 0) {
        qbe::Feedback(qbe::kFeedbackCannotUse);
        return;
    }
    // AssignItem stored here the name of the first icon it showed, the spell's or the item's own,
    // so the picker is given the same picture as the bar.
    const CTavString l_sIcon = m_cIconResRef.GetResRefStr();
    (new CGuiUseItemPicker())->Start(m_oidItem, static_cast<uint32_t>(m_nParam), l_sIcon.CStr());
}

// ---------------------------------------------------------------------------------------------
// Spells and special abilities

void CGuiQuickBarSlot::AssignSpell(uint32_t a_nSpellData)
{
    // Unlike AssignItem, the slot is emptied before the player is checked. Without a player or
    // stats it therefore ends up empty instead of keeping its former entry.
    BeginAssignment();
    CQDCCreature* l_pPlayer = qbe::Player();
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return;
    }
    m_nSpellData = a_nSpellData;
    m_nKind = KIND_SPELL;
    const CQDSpell* l_pSpell = qbe::FindSpell(static_cast<int32_t>(a_nSpellData & 0xFFFu));
    if (l_pSpell == nullptr) {
        return;
    }
    // The entry of a spell with sub-spells holds its first.
    if (l_pSpell->m_nSubRadialSpellCount > 0) {
        // The sub-spell replaces the master spell for everything that follows: icon, count and
        // report. When the rules do not know it, the slot is cleared so that no half-filled entry
        // remains.
        const int32_t l_nSub = l_pSpell->GetSubSpell(0);
        l_pSpell = qbe::FindSpell(l_nSub);
        if (l_pSpell == nullptr) {
            Clear();
            return;
        }
        // Swaps only the low 12 bits, so level, class slot and metamagic survive. 0x01130005 with
        // first sub-spell 0x2A becomes 0x0113002A.
        m_nSpellData = (m_nSpellData & ~0xFFFu) | (static_cast<uint32_t>(l_nSub) & 0xFFFu);
    }
    m_cIconResRef = l_pSpell->m_cIcon;
    const CGuiMetaMagicIcon l_icon(l_pSpell->m_cIcon, (m_nSpellData >> 23) & 0x3Fu);
    SetIcon(&l_icon, nullptr);
    // Comes before the report because the count may set or clear kSpellSpontaneous in
    // m_nSpellData, and the entry should be settled when it is sent.
    ShowSpellCount(*l_pSpell);
    SendSlot();
    qbe::RefreshSpellCounts();
}

// Shows how often the entry's spell can be cast and settles its spontaneous flag. Prepared uses
// give a number, a spontaneous casting gives "S", and anything else gives a disabled "0".
// Polymorph bypasses this choice and the all-spells rule overrides its result.
void CGuiQuickBarSlot::ShowSpellCount(const CQDSpell& a_spell)
{
    CQDCCreature* l_pPlayer = qbe::Player();
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (l_pStats == nullptr) {
        return;
    }
    // The packed word holds the spell in bits 0-11, the level in 16-19, the class slot in 20-21
    // and the metamagic in 23-28. 0x01130005 reads as spell 5, level 3, class slot 1, metamagic 2.
    const int32_t l_nSpell = static_cast<int32_t>(m_nSpellData & 0xFFFu);
    const auto l_nLevel = static_cast<uint8_t>((m_nSpellData >> 16) & 0xFu);
    const auto l_nClassSlot = static_cast<uint8_t>((m_nSpellData >> 20) & 0x3u);
    const auto l_nMetaMagic = static_cast<uint8_t>((m_nSpellData >> 23) & 0x3Fu);
    if (l_pPlayer->IsPolymorphed()) {
        SetCountText(CTavString("*"));
        SetEnabled(1);
    } else {
        const int32_t l_nUses = l_pStats->GetSpellUsesAvailable(l_nSpell, l_nClassSlot, l_nLevel, l_nMetaMagic);
        if (l_nUses > 0) {
            // An earlier count may have marked the entry spontaneous. With prepared uses at hand
            // the mark has to go, or the entry would go on asking for a spontaneous casting.
            m_nSpellData &= ~kSpellSpontaneous;
            SetCountText(qbe::Decimal(l_nUses));
            SetEnabled(1);
        } else if (l_pStats->GetClass(l_nClassSlot) == qbe::kClassSpontaneous && a_spell.m_bSpontaneouslyCast != 0) {
            m_nSpellData |= kSpellSpontaneous;
            // Level 0 in the entry is replaced by the spell's level for the spontaneous class. The
            // metamagic adjustment is then added: a level 2 spell with an adjustment of 2 needs a
            // ready memorized spell of level 4.
            const int32_t l_nOwnLevel =
                l_nLevel != 0 ? l_nLevel : CQDCCreatureStats::SpellLevelForClass(l_nSpell, qbe::kClassSpontaneous);
            const int32_t l_nSlotLevel = l_nOwnLevel + CQDRules::GetMetaMagicAdjustment(l_nMetaMagic);
            // The bound is tested first, so a sum past the highest spell level never reaches the
            // lookup. The entry then keeps its "S" but is disabled.
            const bool l_bReady = l_nSlotLevel < CQDCCreatureStats::kSpellLevels &&
                                  l_pStats->HasReadyMemorizedSpell(l_nClassSlot, static_cast<uint8_t>(l_nSlotLevel));
            SetCountText(CTavString("S"));
            SetEnabled(l_bReady ? 1 : 0);
        } else {
            m_nSpellData &= ~kSpellSpontaneous;
            SetCountText(CTavString("0"));
            SetEnabled(0);
        }
    }
    // Stands last so that it overrides whatever the cases above set, a disabled "0" included. The
    // spontaneous flag stays as they left it.
    if (qbe::AllSpellsAvailable()) {
        SetEnabled(1);
        SetCountText(CTavString("*"));
    }
}

// Follows AssignSpell up to the sub-spell, but reads the word differently: the caster level fills
// bits 16-23, where a spell entry keeps level, class slot and part of the metamagic. Level 20 is
// 0x140000, and reading only four bits would give 4. The word must therefore not be handed to
// ShowSpellCount.
void CGuiQuickBarSlot::AssignSpecialAbility(uint32_t a_nSpellData)
{
    BeginAssignment();
    CQDCCreature* l_pPlayer = qbe::Player();
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return;
    }
    m_nSpellData = a_nSpellData;
    m_nKind = KIND_SPECIAL_ABILITY;
    const CQDSpell* l_pSpell = qbe::FindSpell(static_cast<int32_t>(a_nSpellData & 0xFFFu));
    if (l_pSpell == nullptr) {
        return;
    }
    if (l_pSpell->m_nSubRadialSpellCount > 0) {
        const int32_t l_nSub = l_pSpell->GetSubSpell(0);
        l_pSpell = qbe::FindSpell(l_nSub);
        if (l_pSpell == nullptr) {
            Clear();
            return;
        }
        m_nSpellData = (m_nSpellData & ~0xFFFu) | (static_cast<uint32_t>(l_nSub) & 0xFFFu);
    }
    // An ability is drawn without a metamagic mark.
    m_cIconResRef = l_pSpell->m_cIcon;
    const CGuiMetaMagicIcon l_icon(l_pSpell->m_cIcon, 0);
    SetIcon(&l_icon, nullptr);
    // The caster level takes 8 bits (16-23): levels above 15 count their own uses.
    const int32_t l_nUses = qbe::CountSpecialAbilityUses(*l_pPlayer, m_nSpellData & 0xFFFu,
                                                         static_cast<uint8_t>((m_nSpellData >> 16) & 0xFFu));
    SetCountText(qbe::Decimal(l_nUses));
    SetEnabled(l_nUses > 0 ? 1 : 0);
    m_nTooltipStrRef = l_pSpell->m_nName;
    SendSlot();
}

// ---------------------------------------------------------------------------------------------
// Feats

void CGuiQuickBarSlot::AssignFeat(int32_t a_nParameter)
{
    // The low 16 bits of the parameter are the feat and the high 16 bits a choice within it: one
    // of the two called shots or a sub-spell of the feat's spell. The feat's name is the tooltip
    // until a choice below replaces it.
    BeginAssignment();
    m_nParam = a_nParameter;
    m_nKind = KIND_FEAT;
    const auto l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(a_nParameter) & 0xFFFFu);
    const auto l_nSub = static_cast<uint16_t>(static_cast<uint32_t>(a_nParameter) >> 16);
    const CQDFeat* l_pFeat = qbe::FindFeat(l_nFeat);
    if (l_pFeat == nullptr) {
        return;
    }
    CQDCCreature* l_pPlayer = qbe::Player();
    m_nTooltipStrRef = l_pFeat->m_nNameStrref;
    if (l_nSub == kCalledShotLeg) {
        ShowIconNamed(CResRef("IR_CALLEDLEG"));
        m_nTooltipStrRef = 518;
    } else if (l_nSub == kCalledShotArm) {
        ShowIconNamed(CResRef("IR_CALLEDARM"));
        m_nTooltipStrRef = 517;
    } else {
        // A feat without a known spell gives null here and ends at the plain feat icon below, as
        // does one whose spell has no sub-spells.
        const CQDSpell* l_pSpell = qbe::FindSpell(l_pFeat->m_nSpellId);
        if (l_pSpell != nullptr && l_pSpell->m_nSubRadialSpellCount > 0) {
            const CQDSpell* l_pChoice = nullptr;
            for (uint8_t i = 0; i < l_pSpell->m_nSubRadialSpellCount && l_pChoice == nullptr; ++i) {
                const CQDSpell* l_pSub = qbe::FindSpell(l_pSpell->GetSubSpell(i));
                // The upper half of the sub-spell's feat id carries its choice number: 0x00020123
                // gives 2 and matches a parameter of the form 0x0002xxxx. The unsigned cast keeps
                // the sign bit from spreading, and the loop stops at the first match.
                if (l_pSub != nullptr && static_cast<uint32_t>(l_pSub->m_nFeatId) >> 16 == l_nSub) {
                    l_pChoice = l_pSub;
                }
            }
            if (l_pChoice != nullptr) {
                m_nTooltipStrRef = l_pChoice->m_nName;
                ShowIconNamed(l_pChoice->m_cIcon);
            } else {
                // No choice matches: the icon of the name the slot had.
                if (!m_cIconResRef.IsEmpty()) {
                    // The argument is the member itself, so ShowIconNamed assigns the name to
                    // itself and then makes the icon from it.
                    ShowIconNamed(m_cIconResRef);
                }
            }
            // A shape taken by such a feat is left through the entry.
            if (l_pPlayer != nullptr && l_pPlayer->MayEndPolymorph()) {
                // BecomeCancelPolymorph sends the slot itself. Returning here avoids a second
                // report and keeps the feat's use count from being written over the cancel entry.
                BecomeCancelPolymorph(a_nParameter);
                return;
            }
        } else {
            ShowIconNamed(l_pFeat->m_cIcon);
        }
    }
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (l_pStats != nullptr) {
        const uint8_t l_nUses = l_pStats->GetFeatUses(l_nFeat);
        // The value 100 stands for no limit and shows no number, yet the entry is enabled. 3 uses
        // show "3", and 0 shows "0" and disables it.
        SetCountText(l_nUses == qbe::kUnlimitedUses ? CTavString() : qbe::Decimal(l_nUses));
        SetEnabled(l_nUses == qbe::kUnlimitedUses || l_nUses > 0 ? 1 : 0);
    }
    // Runs after the count and the tooltip because an active mode replaces both: it sets its own
    // tooltip, and for feat 947 it also removes the number.
    ShowFeatMode(l_nFeat);
    SendSlot();
}

// Brings the entry's mode state and tooltip in line with the creature's flags. It returns false
// and changes nothing for a feat that is no mode or when there is no player; AssignFeat does not
// need the answer.
bool CGuiQuickBarSlot::ShowFeatMode(uint16_t a_nFeat)
{
    const int32_t l_nActive = qbe::ActiveModeTooltip(a_nFeat);
    CQDCCreature* l_pPlayer = qbe::Player();
    if (l_nActive == -1 || l_pPlayer == nullptr) {
        return false;
    }
    const CQDFeat* l_pFeat = qbe::FindFeat(a_nFeat);
    if (qbe::IsModeOn(*l_pPlayer, CGuiActionPicker::CombatModeOfFeat(a_nFeat))) {
        // While this mode is on, the entry stays enabled even if the feat's uses have run out and
        // AssignFeat has just disabled it.
        if (a_nFeat == qbe::kFeatEpicMode) {
            SetCountText(CTavString());
            SetEnabled(1);
        }
        SetModelState(kStateMode);
        m_nTooltipStrRef = l_nActive;
    } else {
        SetModelState(nullptr);
        // Puts the feat's name back, since the tooltip may still be the one from the time the mode
        // was on.
        m_nTooltipStrRef = l_pFeat != nullptr ? l_pFeat->m_nNameStrref : -1;
    }
    return true;
}

// Follows the successors from the stored feat as long as the player has the next one, then assigns
// the last one reached. With a chain 10, 11, 12 and a player who has 10 and 11, the entry becomes
// 11.
void CGuiQuickBarSlot::UpgradeFeat()
{
    CQDCCreature* l_pPlayer = qbe::Player();
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (m_nKind != KIND_FEAT || l_pStats == nullptr) {
        return;
    }
    // The choice in the upper half is set aside and joined to the new feat at the end, so an
    // upgraded entry keeps its called shot or sub-spell.
    const uint32_t l_nSub = static_cast<uint32_t>(m_nParam) & 0xFFFF0000u;
    auto l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(m_nParam) & 0xFFFFu);
    // Successor chains come from the feat table and may loop: each feat is visited once.
    std::vector<uint16_t> l_visited{l_nFeat};
    for (const CQDFeat* l_pFeat = qbe::FindFeat(l_nFeat); l_pFeat != nullptr; l_pFeat = qbe::FindFeat(l_nFeat)) {
        const int32_t l_nNext = l_pFeat->m_nSuccessor;
        // The range test comes before the cast to 16 bits, since 65537 would otherwise turn into
        // feat 1. Values below 1 and from 0xFFFF up end the chain.
        if (l_nNext < 1 || l_nNext >= 0xFFFF || !l_pStats->HasFeat(static_cast<uint16_t>(l_nNext), true)) {
            break;
        }
        bool l_bSeen = false;
        for (uint16_t l_nSeen : l_visited) {
            l_bSeen = l_bSeen || l_nSeen == l_nNext;
        }
        if (l_bSeen) {
            break;
        }
        l_nFeat = static_cast<uint16_t>(l_nNext);
        l_visited.push_back(l_nFeat);
    }
    // Also called when no better feat was found, so the entry is rebuilt and reported in either
    // case.
    AssignFeat(static_cast<int32_t>(l_nSub | l_nFeat));
}

// Turns the slot into the entry that ends a shape, without emptying it first. AssignFeat arrives
// here with an assignment already begun, while AssignCancelPolymorph begins one itself. The feat's
// parameter is kept so that the entry can turn back into that feat.
void CGuiQuickBarSlot::BecomeCancelPolymorph(int32_t a_nFeatParameter)
{
    m_nKind = KIND_CANCEL_POLYMORPH;
    m_nParam = a_nFeatParameter;
    // The feat's own icon name stays stored for the feat the entry gives back.
    const CGuiIcon l_icon(CResRef("IR_SKILLSELF"));
    SetIcon(&l_icon, nullptr);
    m_nTooltipStrRef = 8272;
    CQDCCreature* l_pPlayer = qbe::Player();
    // The slot is marked active only while the shape can really be ended, so an entry restored
    // from the stored bar outside a shape stays unmarked.
    SetModelState(l_pPlayer != nullptr && l_pPlayer->MayEndPolymorph() ? kStateMode : nullptr);
    SendSlot();
}

void CGuiQuickBarSlot::AssignCancelPolymorph(int32_t a_nFeatParameter)
{
    BeginAssignment();
    BecomeCancelPolymorph(a_nFeatParameter);
}

// ---------------------------------------------------------------------------------------------
// Skills, modes, emotes and the fixed actions

void CGuiQuickBarSlot::AssignSkill(int32_t a_nSkill)
{
    BeginAssignment();
    m_nKind = KIND_SKILL;
    m_nParam = a_nSkill;
    // Handled ahead of the skill table because craft has a fixed icon and text here and is shown
    // even if the rules hold no such skill.
    if (a_nSkill == qbe::kSkillCraft) {
        ShowIconNamed(CResRef("ir_craft"));
        m_nTooltipStrRef = qbe::kStrRefCraft;
    } else if (const CQDSkill* l_pSkill = qbe::FindSkill(a_nSkill)) {
        ShowIconNamed(CResRef(l_pSkill->m_sIconName.CStr()));
        m_nTooltipStrRef = l_pSkill->m_nNameStrref;
        CQDCCreature* l_pPlayer = qbe::Player();
        // Parry is the one skill treated as a mode here: when its flag is set, the entry gets the
        // mode state and a different tooltip.
        if (a_nSkill == qbe::kSkillParry && l_pPlayer != nullptr && qbe::IsModeOn(*l_pPlayer, qbe::kModeParry)) {
            SetModelState(kStateMode);
            m_nTooltipStrRef = qbe::kStrRefParryOn;
        }
    }
    SendSlot();
}

void CGuiQuickBarSlot::AssignMode(int32_t a_nMode)
{
    // Checked before BeginAssignment, so without a player creature the slot keeps the entry it
    // had.
    CQDCCreature* l_pPlayer = qbe::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    BeginAssignment();
    m_nKind = KIND_MODE;
    m_nParam = a_nMode;
    for (const qbe::ModeRow& r_row : qbe::kModes) {
        if (r_row.m_nMode != a_nMode) {
            continue;
        }
        ShowIconNamed(CResRef(r_row.m_pIcon));
        // For mode 5, IsModeOn reads flag 9; when it is set the tooltip is 8118 and the slot is
        // marked, otherwise the tooltip is 693 and the mark is removed.
        const bool l_bOn = qbe::IsModeOn(*l_pPlayer, a_nMode);
        m_nTooltipStrRef = l_bOn ? r_row.m_nOn : r_row.m_nOff;
        SetModelState(l_bOn ? kStateMode : nullptr);
    }
    SendSlot();
}

void CGuiQuickBarSlot::AssignEmote(int32_t a_nIndex)
{
    BeginAssignment();
    m_nKind = KIND_EMOTE;
    m_nParam = a_nIndex;
    if (const EmoteRow* l_pRow = GetEmoteRow(a_nIndex)) {
        ShowIconNamed(CResRef(l_pRow->m_pIcon));
        m_nTooltipStrRef = l_pRow->m_nStrRef;
    }
    const CQDCCreature* l_pPlayer = qbe::Player();
    // Flag 4 is also the one IsModeOn reads for mode 4. The entry is assigned all the same and
    // only shown as disabled.
    if (l_pPlayer != nullptr && l_pPlayer->m_abStateFlags[qbe::kStateBitNoEmotes] != 0) {
        SetEnabled(0);
    }
    SendSlot();
}

void CGuiQuickBarSlot::AssignAttack()
{
    BeginAssignment();
    m_nKind = KIND_ATTACK;
    const CQDCCreature* l_pPlayer = qbe::Player();
    // The stance is read once, at assignment. For the icon and tooltip to follow a change between
    // attacking and not attacking, the entry has to be assigned again.
    const bool l_bAttacking = l_pPlayer != nullptr && l_pPlayer->m_nStanceByte == CQDCCreature::kActionModeAttack;
    ShowIconNamed(CResRef(l_bAttacking ? "IR_DISENGAGE" : "IR_ATTACK"));
    m_nTooltipStrRef = l_bAttacking ? 1057 : 1056;
    SendSlot();
}

// Common path of the entries whose look depends on no state. The kind alone says what they do, so
// no parameter is stored.
void CGuiQuickBarSlot::AssignFixedEntry(uint8_t a_nKind, const char* a_pIcon, uint32_t a_nTooltip)
{
    BeginAssignment();
    m_nKind = a_nKind;
    ShowIconNamed(CResRef(a_pIcon));
    m_nTooltipStrRef = a_nTooltip;
    SendSlot();
}

void CGuiQuickBarSlot::AssignDialog()
{
    AssignFixedEntry(KIND_DIALOG, "IR_DIALOG", 1072);
}

void CGuiQuickBarSlot::AssignExamine()
{
    AssignFixedEntry(KIND_EXAMINE, "IR_EXAMINE", 549);
}

void CGuiQuickBarSlot::AssignBarter()
{
    AssignFixedEntry(KIND_BARTER, "IR_BARTER", 263);
}

void CGuiQuickBarSlot::AssignPossessFamiliar()
{
    AssignFixedEntry(KIND_POSSESS_FAMILIAR, "IFE_POSSESS", 523);
}

// ---------------------------------------------------------------------------------------------
// Associates

void CGuiQuickBarSlot::AssignAssociateCommand(int32_t a_nCommand)
{
    BeginAssignment();
    m_nKind = KIND_ASSOCIATE_COMMAND;
    m_nParam = a_nCommand;
    // A command missing from the table is still stored and reported, but shows no icon or tooltip.
    if (const qbe::CommandRow* l_pRow = qbe::FindRow(qbe::kAssociateCommands, a_nCommand)) {
        ShowIconNamed(CResRef(l_pRow->m_pIcon));
        m_nTooltipStrRef = l_pRow->m_nStrRef;
    }
    SendSlot();
}

// The low 16 bits of the parameter say which associate is meant and the high 16 bits hold the
// action code. The caller must set m_oidAssociate beforehand, because it is not among the
// arguments.
void CGuiQuickBarSlot::AssignAssociateAction(int32_t a_nParameter)
{
    // The associate the caller named survives the clearing.
    const uint32_t l_oidAssociate = m_oidAssociate;
    CQDCCreature* l_pAssociate = qbe::Creature(l_oidAssociate);
    BeginAssignment();
    m_oidAssociate = l_oidAssociate;
    m_nKind = KIND_ASSOCIATE_ACTION;
    m_nParam = a_nParameter;
    // The cast to 16 signed bits restores the negative code: 0xFFEC0001 gives 0xFFEC, which is -20
    // and finds its row. As a plain 65516 it would match none.
    const auto l_nCode = static_cast<int16_t>(static_cast<uint32_t>(a_nParameter) >> 16);
    if (const qbe::CommandRow* l_pRow = qbe::FindRow(qbe::kAssociateActions, l_nCode)) {
        ShowIconNamed(CResRef(l_pRow->m_pIcon));
        // With the associate at hand the tooltip is a composed text, its name, " : " and the
        // action. Otherwise only the action's string number is stored.
        if (l_pAssociate != nullptr) {
            const CQDCCreatureStatsFull* l_pStats = l_pAssociate->GetStats();
            const CTavString l_sName = l_pStats != nullptr ? l_pStats->GetFullName() : CTavString();
            m_sTooltipText = l_sName + CTavString(" : ") + GameTalkTableText(l_pRow->m_nStrRef);
        } else {
            m_nTooltipStrRef = l_pRow->m_nStrRef;
        }
    }
    SendSlot();
}

// Sends the stored code to the associate picked by the low half: 1 is the one stored in the slot,
// 2 and 3 are the player's companion and familiar. Those two ids are read at the moment of use, so
// a newly called familiar is reached through an old entry. Other values send nothing.
void CGuiQuickBarSlot::UseAssociateAction()
{
    CQDClientApp* l_pApp = qbe::App();
    const CQDCCreature* l_pPlayer = qbe::Player();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    if (l_pPlayer == nullptr || l_pMessage == nullptr) {
        return;
    }
    const auto l_nCode = static_cast<int16_t>(static_cast<uint32_t>(m_nParam) >> 16);
    switch (static_cast<uint32_t>(m_nParam) & 0xFFFFu) {
    case 1:
        l_pMessage->SendAssociateCommand(m_oidAssociate, l_nCode);
        break;
    case 2:
        l_pMessage->SendAssociateCommand(l_pPlayer->m_oidCompanion, l_nCode);
        break;
    case 3:
        l_pMessage->SendAssociateCommand(l_pPlayer->m_oidFamiliar, l_nCode);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------------------------------------
// Dice

void CGuiQuickBarSlot::AssignDice(int32_t a_nSides)
{
    // A die needs a side to land on; a record without one changes nothing.
    if (a_nSides < 1) {
        return;
    }
    BeginAssignment();
    m_nKind = KIND_DICE;
    m_nParam = a_nSides;
    ShowIconNamed(CResRef("IR_DICE"));
    SendSlot();
}

void CGuiQuickBarSlot::RollDice()
{
    // Guards the remainder below against a division by zero when the slot holds no valid number of
    // sides.
    if (m_nParam < 1) {
        return;
    }
    // The remainder runs from 0 to sides - 1, and adding 1 makes it a face: a random 17 on a
    // six-sided die gives 5 + 1 = 6.
    const int32_t l_nRoll = qdv::CrtRand() % m_nParam + 1;
    CQDClientApp* l_pApp = qbe::App();
    CQDGuiInGame* l_pHud = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    if (GameTalkTable == nullptr || l_pHud == nullptr) {
        return;
    }
    // Token 0 is the roll and token 1 the number of sides. Both must be in place before the dice
    // line is fetched.
    GameTalkTable->PutCustomToken(0, qbe::Decimal(l_nRoll));
    GameTalkTable->PutCustomToken(1, qbe::Decimal(m_nParam));
    // The line is gendered like the creature the tokens speak of.
    const CQDCMessage* l_pMessage = l_pApp->GetClientMessage();
    // The talk table is shared by the whole client, so its gender is saved here and put back right
    // after the fetch. Otherwise later texts would take the gender of this line.
    const uint8_t l_nGender = GameTalkTable->m_nGender;
    GameTalkTable->m_nGender = l_pMessage != nullptr && l_pMessage->m_nTokenSubjectGender == 1 ? 1 : 0;
    CTlkFetchResult l_result;
    GameTalkTable->Fetch(qbe::kStrRefDiceLine, l_result, 1);
    GameTalkTable->m_nGender = l_nGender;
    l_pHud->AddChatMessage(l_result.m_sText, qbe::kChatKindDice, 0, 0, CResRef());
}

// ---------------------------------------------------------------------------------------------
// Chat text

void CGuiQuickBarSlot::SetChatText(const CTavString& a_sLabel, const CTavString& a_sText)
{
    // Empties the slot before the arguments are read, and they are references. Callers must
    // therefore not pass this slot's own label or text.
    BeginAssignment();
    m_nKind = KIND_CHAT_TEXT;
    m_sLabel = qbe::CutChatText(a_sLabel);
    m_sText = qbe::CutChatText(a_sText);
    ShowChatLabel();
    SendSlot();
}

// The label takes the place that other kinds use for their count, so a chat entry cannot show
// both.
void CGuiQuickBarSlot::ShowChatLabel()
{
    SetCountText(m_sLabel);
}

// Opens an edit prompt whose answer goes to the given method of this slot. The string number also
// selects the handle that owns the popup: the label's string goes to m_labelPopup, any other to
// m_textPopup.
void CGuiQuickBarSlot::OpenChatPopup(int32_t a_nStrRef, void (CGuiQuickBarSlot::*a_pAnswer)(const CTavString&))
{
    auto l_pPopup = std::make_unique<CPanelEditPopup>(static_cast<uint32_t>(a_nStrRef), qbe::kStrRefOk,
                                                      qbe::kStrRefCancel);
    l_pPopup->m_textCallback.Set(this, a_pAnswer);
    // Taken before either move, because l_pPopup is empty afterwards.
    CPanelEditPopup* l_pOpened = l_pPopup.get();
    // The label's prompt may open the text's while it answers: each has a handle of its own.
    if (a_nStrRef == qbe::kStrRefChatLabel) {
        // Storing the new popup destroys the one this handle held before, so at most one label
        // prompt per slot exists.
        m_labelPopup = std::move(l_pPopup);
    } else {
        m_textPopup = std::move(l_pPopup);
    }
    l_pOpened->OpenOnTop();
}

// Starts the chain for a new chat entry: the label's answer opens the text prompt, and the text's
// answer completes the entry and reports it. The slot is emptied before the first prompt.
void CGuiQuickBarSlot::AskChatText()
{
    BeginAssignment();
    OpenChatPopup(qbe::kStrRefChatLabel, &CGuiQuickBarSlot::OnNewChatLabel);
}

// Sets the kind and label but neither shows nor reports them, as the text is still to come.
// OnNewChatText finishes both.
void CGuiQuickBarSlot::OnNewChatLabel(const CTavString& a_sText)
{
    m_nKind = KIND_CHAT_TEXT;
    m_sLabel = qbe::CutChatText(a_sText);
    OpenChatPopup(qbe::kStrRefChatText, &CGuiQuickBarSlot::OnNewChatText);
}

void CGuiQuickBarSlot::OnNewChatText(const CTavString& a_sText)
{
    m_sText = qbe::CutChatText(a_sText);
    ShowChatLabel();
    SendSlot();
}

// Changes an existing entry, so the slot is not emptied first and label and text stay as they are
// until the prompt is answered.
void CGuiQuickBarSlot::EditChatLabel()
{
    OpenChatPopup(qbe::kStrRefChatLabel, &CGuiQuickBarSlot::OnChangedChatLabel);
}

void CGuiQuickBarSlot::EditChatText()
{
    OpenChatPopup(qbe::kStrRefChatText, &CGuiQuickBarSlot::OnChangedChatText);
}

// Unlike OnNewChatLabel this opens no second prompt: the text stays as it is and the changed entry
// is reported at once.
void CGuiQuickBarSlot::OnChangedChatLabel(const CTavString& a_sText)
{
    m_sLabel = qbe::CutChatText(a_sText);
    ShowChatLabel();
    SendSlot();
}

void CGuiQuickBarSlot::OnChangedChatText(const CTavString& a_sText)
{
    m_sText = qbe::CutChatText(a_sText);
    ShowChatLabel();
    SendSlot();
}

// Only the text is spoken; the label is just what the slot displays.
void CGuiQuickBarSlot::SayChatText()
{
    // ---- chat ----
    // A slot's text came with the character (a server vault's file may carry it): it is said, never
    // run as a console line or a chat command.
    CPanelChatPrompt::SendLine(m_sText, CPanelChatPrompt::kModeTalk);
    // ---- end chat ----
}
