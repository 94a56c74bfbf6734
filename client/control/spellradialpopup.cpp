/*
 * Builds the radial menus from which a player casts a spell or puts it on a quick-bar slot, and
 * carries out the choice. Fill makes the first level; the Build methods then lead through class,
 * optional metamagic, level and spell list, with a further menu for spells that have sub-spells.
 * The choices made so far travel as bit fields in an entry's 32-bit value, so a submenu learns its
 * slot, level and metamagic from that number. OnCastSpell unpacks it into a cast request or hands
 * it whole to the slot. The menus share the target, the slot pointer and the client's all-spells
 * flag, which a console command sets.
 */
#include "clientcontrol/spellradialpopup.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <system_error>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientapp/qdclientapp.h"
#include "clienthud/qdguiingame.h"
#include "clientpanels/panelquickbar.h"
#include "clientcontrol/guimetamagicicon.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdgameobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "lumarin/consolefunc.h"
#include "spellradialpopup_internal.h"

namespace spellradialpopup_cpp {

using namespace spellradialpopup_internal;

// The metamagic feats, the flag each gives, and the entry of its level menu.
struct MetaMagicFeat {
    uint16_t m_nFeat;
    // A single bit per feat, from 1 to 32, so one AND tests it against a spell's
    // m_nAllowedMetamagic.
    uint32_t m_nMetaMagic;
    int32_t m_nEntry;
    const char* m_pIcon;
    int32_t m_nStrRef;
};
constexpr MetaMagicFeat kMetaMagicFeats[] = {
    {11, 1, 2, "IR_EMPOWER", 209}, {12, 2, 6, "IR_EXTEND", 293}, {25, 4, 0, "IR_MAXIMIZE", 413},
    {29, 8, 4, "IR_QUICKEN", 216}, {33, 16, 7, "IR_SILENT", 218}, {37, 32, 5, "IR_STILL", 220},
};

struct SpellLevelEntry {
    const char* m_pIcon;
    int32_t m_nStrRef;
};
// BuildSpellLevelMenu uses the row index both as the menu entry and as the page level, so the rows
// must stay in level order, with index 0 for level 0.
constexpr int32_t kLevelEntries = 8;
constexpr SpellLevelEntry kSpellLevels[kLevelEntries] = {
    {"IR_CANTRIPS", 691}, {"IR_LEVEL1", 690}, {"IR_LEVEL2", 725}, {"IR_LEVEL3", 687},
    {"IR_LEVEL4", 684},   {"IR_LEVEL5", 1026}, {"IR_LEVEL6", 1014}, {"IR_LEVEL789", 720},
};
// The page of level 7 also holds the spells of levels 8 and 9.
constexpr uint32_t kHighestPageLevel = 7;
// BuildSpellListMenu refuses a page level above this, and BuildSubSpellMenu disables a spontaneous
// cast that would need a higher slot.
constexpr uint32_t kHighestSpellLevel = 9;
constexpr int32_t kStrRefMore = 1499;

// The game master's all-spells class menu: entry and class id.
struct AllSpellsClass {
    int32_t m_nEntry;
    uint8_t m_nClass;
};
// The first number is the place in the menu and the second the class id, so {5, 2} puts class 2 at
// entry 5.
constexpr AllSpellsClass kAllSpellsClasses[] = {{5, 2}, {4, 3}, {3, 9}, {7, 1}, {0, 6}, {1, 7}};

// Entry of the metamagic menu by class slot. The plain spell menu of the same slot goes to 5 less
// the slot, so slot 0 uses entries 7 and 5, slot 1 uses 0 and 4, and slot 2 uses 1 and 3, without
// a clash.
constexpr int32_t kMetaMagicEntries[CQDCCreatureStats::kClassSlots] = {7, 0, 1};
constexpr int32_t kStrRefMetaMagic = 695;
constexpr int32_t kStrRefAllSpells = 557;
constexpr int32_t kStrRefEpicSpells = 83630;
constexpr int32_t kStrRefCastingModes = 83625;
constexpr uint16_t kFeatEpicSpells = 1001;
// Classes 1 and 9 cast from their known spells; class 2 may cast spontaneously.
constexpr uint8_t kClassBard = 1;
constexpr uint8_t kClassSorcerer = 9;
constexpr uint8_t kClassCleric = 2;

constexpr int32_t kStrRefCounterspellOn = 8118;
constexpr int32_t kStrRefCounterspellOff = 693;
constexpr int32_t kStrRefDefensiveOn = 1765;
constexpr int32_t kStrRefDefensiveOff = 1762;

// The spell value of an entry.
uint32_t SpellValue(int32_t a_nSpell, uint32_t a_nDomainLevel, uint32_t a_nSlot, bool a_bAllSpells,
                    uint32_t a_nMetaMagic)
{
    // Masking cuts a field that is too large instead of letting it spill into its neighbour. The
    // level bits hold the domain level here, whereas in the values for the list menus the same
    // bits hold the page level.
    return (static_cast<uint32_t>(a_nSpell) & CQDSpellRadialPopup::kSpellMask) |
           ((a_nDomainLevel & 0xf) << CQDSpellRadialPopup::kLevelShift) |
           ((a_nSlot & 0x3) << CQDSpellRadialPopup::kSlotShift) | (a_bAllSpells ? CQDSpellRadialPopup::kAllSpellsBit : 0) |
           ((a_nMetaMagic & CQDSpellRadialPopup::kMetaMagicMask) << CQDSpellRadialPopup::kMetaMagicShift);
}

// A function-local static is created on first use, so the holder does not depend on the order in
// which globals are set up.
std::unique_ptr<ConsoleFunc>& AllSpellsFunction()
{
    static std::unique_ptr<ConsoleFunc> s_pFunction;
    return s_pFunction;
}

// atoi's reading of a console argument: blanks, a sign and digits; anything else reads 0.
int32_t ParseInteger(const char* a_pText)
{
    if (a_pText == nullptr) {
        return 0;
    }
    const char* l_pText = a_pText;
    while (*l_pText == ' ' || *l_pText == '\t') {
        ++l_pText;
    }
    // from_chars accepts a minus sign but no plus, so a plus is stepped over by hand.
    if (*l_pText == '+') {
        ++l_pText;
    }
    const char* l_pEnd = l_pText;
    while (*l_pEnd != '\0') {
        ++l_pEnd;
    }
    int32_t l_nValue = 0;
    // Parsing stops at the first character that is no digit, so "12abc" gives 12. Text without a
    // number and a number beyond int32_t both report an error and give 0.
    const std::from_chars_result l_result = std::from_chars(l_pText, l_pEnd, l_nValue);
    return l_result.ec == std::errc() ? l_nValue : 0;
}

}  // namespace spellradialpopup_cpp

// ---- Shared helpers of the popup's files ----

namespace spellradialpopup_internal {

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

const CQDSpell* Spell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

// Valid ids run from 0 to the class count less one. Callers skip the entry on nullptr.
const CQDClass* ClassRow(uint32_t a_nClass)
{
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

CTavString Number(int32_t a_nValue)
{
    // Sixteen characters hold any int32_t; the longest, -2147483648, takes eleven.
    char l_aText[16];
    const std::to_chars_result l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText), a_nValue);
    // to_chars writes no terminator, so the digits pass through a std::string to get one.
    return CTavString(std::string(l_aText, l_result.ec == std::errc() ? l_result.ptr : l_aText).c_str());
}

// Copies the name, so the caller's text does not depend on how long the string from GetResRefStr
// lives.
std::string IconName(const CResRef& a_cIcon)
{
    return std::string(a_cIcon.GetResRefStr().CStr());
}

const CQDFeat* Feat(uint32_t a_nFeat)
{
    // The range test has to come before the narrowing cast; without it 65537 would look up feat 1.
    return g_pRules != nullptr && a_nFeat <= 0xffff ? g_pRules->GetFeat(static_cast<uint16_t>(a_nFeat)) : nullptr;
}

bool HasExpansionOf(int32_t a_nSpell)
{
    if (a_nSpell < 0) {
        return false;
    }
    const uint8_t l_nExpansion = CQDRules::GetSpellExpansion(static_cast<uint32_t>(a_nSpell));
    // An expansion number of 0 asks for nothing, so the client is not consulted. For another
    // number, a missing application counts as not having the expansion.
    if (l_nExpansion == 0) {
        return true;
    }
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->HasExpansion(l_nExpansion, 1) != 0;
}


bool IsCounterspellOn(const CQDCCreature& a_creature)
{
    // The flag must equal 1; another non-zero value counts as off. IsDefensiveCastingOn follows
    // the same rule.
    return a_creature.m_abStateFlags[kStateCounterspell] == 1;
}

bool IsDefensiveCastingOn(const CQDCCreature& a_creature)
{
    return a_creature.m_abStateFlags[kStateDefensiveCasting] == 1;
}

}  // namespace spellradialpopup_internal

// ---- The popup ----

CQDSpellRadialPopup::CQDSpellRadialPopup(const Vector& a_vPosition, uint32_t a_oidTarget, CGuiQuickBarSlot* a_pSlot,
                                         int32_t a_bFill)
    : m_vTarget(a_vPosition), m_oidTarget(a_oidTarget), m_pSlot(a_pSlot)
{
    m_aEpicFeats.reserve(16);
    // With a_bFill at 0 the popup starts empty and its creator fills it, as NewSpecialAbilityMenu
    // does through FillSpecialAbilityPage.
    if (a_bFill != 0) {
        Fill();
    }
}

CQDSpellRadialPopup::~CQDSpellRadialPopup() = default;

// The builders start from this menu and return it even when they stop early, so their caller gets
// an empty menu and no null pointer.
CPanelRadialMenu* CQDSpellRadialPopup::NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

bool CQDSpellRadialPopup::IsGameMaster()
{
    using namespace spellradialpopup_internal;
    CQDClientApp* l_pApp = App();
    if (l_pApp == nullptr || l_pApp->IsDungeonMasterClient() == 0) {
        return false;
    }
    const CQDCCreature* l_pPlayer = Player();
    // No creature, no master or associate type 8 counts as a game master. One who is playing
    // another kind of associate gets the ordinary class menus, unless the all-spells switch is on.
    return l_pPlayer == nullptr || l_pPlayer->m_oidMaster == kNoObject || l_pPlayer->m_nAssociateType == 8;
}

bool CQDSpellRadialPopup::IsAllSpellsOn()
{
    using namespace spellradialpopup_internal;
    CQDClientApp* l_pApp = App();
    const CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    // Reads the flag that AllSpellsCommand writes. Fill asks for it while building, so a popup
    // that is already filled keeps its entries when the switch changes.
    return l_pMessage != nullptr && l_pMessage->m_bCheatCast != 0;
}

void CQDSpellRadialPopup::Fill()
{
    using namespace spellradialpopup_cpp;
    CQDCCreature* l_pPlayer = Player();
    if (l_pPlayer == nullptr || l_pPlayer->GetStats() == nullptr) {
        return;
    }
    const CQDCCreatureStats& r_stats = *l_pPlayer->GetStats();

    // A polymorphed creature casts only the spells of its form.
    if (l_pPlayer->IsPolymorphed()) {
        // Positions 0 to 2 go to entries 1 to 3. A position with -1, or with a spell the rules
        // lack, leaves its entry blank and does not move the others.
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t l_nSpell = l_pPlayer->m_anLockedModeSpells[i];
            const CQDSpell* l_pSpell = l_nSpell != -1 ? Spell(l_nSpell) : nullptr;
            if (l_pSpell == nullptr) {
                continue;
            }
            // The value holds the spell id alone. The slot, level and metamagic bits are 0, and
            // OnCastSpell sends them as such.
            SetEntry(i + 1, IconName(l_pSpell->m_cIcon).c_str(), l_pSpell->GetNameText(),
                     Select(this, &CQDSpellRadialPopup::OnCastSpell), l_nSpell & static_cast<int32_t>(kSpellMask));
        }
        return;
    }

    const bool l_bAllSpells = IsGameMaster() || IsAllSpellsOn();
    if (l_bAllSpells) {
        SetSubmenuEntryStrRef(kEntryAllSpells, "IR_CAST", kStrRefAllSpells,
                              Builder(this, &CQDSpellRadialPopup::BuildAllSpellsClassMenu), 0);
    }
    // One of the feats is enough for the metamagic entries to appear; BuildMetaMagicMenu checks
    // them again one by one.
    bool l_bHasMetaMagic = false;
    for (const MetaMagicFeat& r_feat : kMetaMagicFeats) {
        l_bHasMetaMagic = l_bHasMetaMagic || r_stats.HasFeat(r_feat.m_nFeat, true);
    }
    bool l_bAnyCaster = false;
    // The cap matters because the slot number indexes kMetaMagicEntries, which has kClassSlots
    // elements.
    const uint32_t l_nSlots = r_stats.m_nNumClasses < CQDCCreatureStats::kClassSlots ? r_stats.m_nNumClasses
                                                                                       : CQDCCreatureStats::kClassSlots;
    for (uint32_t l_nSlot = 0; l_nSlot < l_nSlots; ++l_nSlot) {
        const uint8_t l_nClass = r_stats.GetClass(static_cast<uint8_t>(l_nSlot));
        const CQDClass* l_pClass = ClassRow(l_nClass);
        if (l_pClass == nullptr || l_pClass->m_bIsSpellCasterClass == 0) {
            continue;
        }
        l_bAnyCaster = true;
        // This test stands after l_bAnyCaster is set. With all spells on the class entries are
        // left out, but the casting modes below still need to know whether the player has a caster
        // class.
        if (l_bAllSpells) {
            continue;
        }
        if (l_bHasMetaMagic) {
            SetSubmenuEntryStrRef(kMetaMagicEntries[l_nSlot], l_pClass->m_sIcon.CStr(), kStrRefMetaMagic,
                                  Builder(this, &CQDSpellRadialPopup::BuildMetaMagicMenu),
                                  static_cast<int32_t>(l_nSlot));
        }
        // Slot 1 holding class 9 packs 9 into the class field and 1 into the slot field, and goes
        // to entry 4.
        const uint32_t l_nValue = (static_cast<uint32_t>(l_nClass) << kClassShift) | (l_nSlot << kSlotShift);
        SetSubmenuEntryStrRef(5 - static_cast<int32_t>(l_nSlot), l_pClass->m_sIcon.CStr(), l_pClass->m_nName,
                              Builder(this, &CQDSpellRadialPopup::BuildSpellLevelMenu), static_cast<int32_t>(l_nValue));
    }
    // With all spells on, the epic entry moves into the class menu, where it depends on an
    // expansion and not on this feat.
    if (!l_bAllSpells && l_bAnyCaster && r_stats.HasFeat(kFeatEpicSpells, true)) {
        SetSubmenuEntryStrRef(kEntryEpicSpells, "IR_EPICSPELL", kStrRefEpicSpells,
                              Builder(this, &CQDSpellRadialPopup::BuildEpicSpellMenu), 0);
    }
    if (l_bAnyCaster) {
        SetSubmenuEntryStrRef(kEntryCastingModes, "IR_SPELL_ABS", kStrRefCastingModes,
                              Builder(this, &CQDSpellRadialPopup::BuildCastingModeMenu), 0);
    }
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildAllSpellsClassMenu(int32_t /*a_nValue*/)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    for (const AllSpellsClass& r_entry : kAllSpellsClasses) {
        const CQDClass* l_pClass = ClassRow(r_entry.m_nClass);
        if (l_pClass == nullptr) {
            continue;
        }
        // These spells belong to no class slot of the player, so kAllSpellsSlot fills the slot
        // field, and the all-spells bit keeps the later menus from looking that slot up.
        const uint32_t l_nValue = (static_cast<uint32_t>(r_entry.m_nClass) << kClassShift) |
                                  (kAllSpellsSlot << kSlotShift) | kAllSpellsBit;
        l_pMenu->SetSubmenuEntryStrRef(r_entry.m_nEntry, l_pClass->m_sIcon.CStr(), l_pClass->m_nName,
                                       Builder(this, &CQDSpellRadialPopup::BuildSpellLevelMenu),
                                       static_cast<int32_t>(l_nValue));
    }
    CQDClientApp* l_pApp = App();
    if (l_pApp != nullptr && l_pApp->HasExpansion(2, 1) != 0) {
        l_pMenu->SetSubmenuEntryStrRef(kEntryEpicSpells, "IR_EPICSPELL", kStrRefEpicSpells,
                                       Builder(this, &CQDSpellRadialPopup::BuildEpicSpellMenu), 0);
    }
    return l_pMenu;
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildMetaMagicMenu(int32_t a_nValue)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    // The incoming value is the bare slot number from Fill and not a packed one. Two bits can hold
    // 0 to 3, hence the test against kClassSlots that follows.
    const uint32_t l_nSlot = static_cast<uint32_t>(a_nValue) & 0x3;
    if (l_pStats == nullptr || l_nSlot >= CQDCCreatureStats::kClassSlots) {
        return l_pMenu;
    }
    const uint8_t l_nClass = l_pStats->GetClass(static_cast<uint8_t>(l_nSlot));
    for (const MetaMagicFeat& r_feat : kMetaMagicFeats) {
        if (!l_pStats->HasFeat(r_feat.m_nFeat, true)) {
            continue;
        }
        // The feat's flag joins the class and slot here and is carried through the level menu, so
        // the spell list can filter by it.
        const uint32_t l_nValue = (r_feat.m_nMetaMagic << kMetaMagicShift) | (l_nSlot << kSlotShift) |
                                  (static_cast<uint32_t>(l_nClass) << kClassShift);
        l_pMenu->SetSubmenuEntryStrRef(r_feat.m_nEntry, r_feat.m_pIcon, r_feat.m_nStrRef,
                                       Builder(this, &CQDSpellRadialPopup::BuildSpellLevelMenu),
                                       static_cast<int32_t>(l_nValue));
    }
    return l_pMenu;
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildSpellLevelMenu(int32_t a_nValue)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    // The metamagic, the all-spells bit and the slot go on; the class keeps its low four bits.
    const uint32_t l_nKept = (l_nValue & ((kMetaMagicMask << kMetaMagicShift) | kAllSpellsBit | (0x3u << kSlotShift))) |
                             (l_nValue & (0xfu << kClassShift));
    // The loop index is both the entry and the page level. The spell field stays 0, which makes
    // the list start at its first position.
    for (int32_t i = 0; i < kLevelEntries; ++i) {
        l_pMenu->SetSubmenuEntryStrRef(i, kSpellLevels[i].m_pIcon, kSpellLevels[i].m_nStrRef,
                                       Builder(this, &CQDSpellRadialPopup::BuildSpellListMenu),
                                       static_cast<int32_t>(l_nKept | (static_cast<uint32_t>(i) << kLevelShift)));
    }
    return l_pMenu;
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildSpellListMenu(int32_t a_nValue)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    // In this value the spell field is no spell but the position to start from: 0 on a first page,
    // and on a later page the position of the spell that no longer fitted.
    uint32_t l_nIndex = l_nValue & kSpellMask;
    const uint8_t l_nClass = static_cast<uint8_t>((l_nValue >> kClassShift) & 0xf);
    const uint32_t l_nPageLevel = (l_nValue >> kLevelShift) & 0xf;
    const uint32_t l_nSlot = (l_nValue >> kSlotShift) & 0x3;
    const bool l_bAllSpells = (l_nValue & kAllSpellsBit) != 0;
    const uint32_t l_nMetaMagic = (l_nValue >> kMetaMagicShift) & kMetaMagicMask;

    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    // Only the all-spells lists live without a class slot; no list reads a level above 9.
    if (l_pStats == nullptr || l_nPageLevel > kHighestSpellLevel ||
        (!l_bAllSpells && l_nSlot >= CQDCCreatureStats::kClassSlots)) {
        return l_pMenu;
    }
    // Picks one of three sources: the whole spell table for all spells, the known spells for
    // classes 1 and 9, and the memorized spells for the rest.
    const bool l_bKnown = !l_bAllSpells && (l_nClass == kClassBard || l_nClass == kClassSorcerer);
    const uint8_t l_nSlotByte = static_cast<uint8_t>(l_nSlot);
    const uint8_t l_nSlotClass = l_bAllSpells ? QD_CLASS_NONE : l_pStats->GetClass(l_nSlotByte);
    const int32_t l_nAdjustment = CQDRules::GetMetaMagicAdjustment(static_cast<uint8_t>(l_nMetaMagic));
    const int32_t l_nSpellCount =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->m_nNumSpells : 0;
    const bool l_bAssign = IsAssignmentMode();
    // Levels 7, 8 and 9 share a page, so both sides of the comparison in step 3 are capped at 7. A
    // later page that starts at level 8 still counts as page 7.
    const uint32_t l_nPageCap = l_nPageLevel > kHighestPageLevel ? kHighestPageLevel : l_nPageLevel;

    std::vector<int32_t> l_aPlaced;
    l_aPlaced.reserve(16);
    uint32_t l_nLevel = l_nPageLevel;
    int32_t l_nEntries = 0;
    for (;; ++l_nIndex) {
        // The start index of a "more" page must fit its twelve bits.
        if (l_nIndex > kSpellMask) {
            break;
        }
        // 1. The end of the source; the known and memorized lists of level 7 go on to 8 and 9.
        bool l_bEnd = false;
        int32_t l_nKnownLevel = static_cast<int32_t>(l_nLevel);
        if (l_bAllSpells) {
            l_bEnd = static_cast<int32_t>(l_nIndex) >= l_nSpellCount;
        } else if (l_bKnown) {
            // A metamagic spell is listed at the level it takes up, so its own level is lower:
            // page 5 with an adjustment of 2 reads the known spells of level 3. On page 1 the same
            // adjustment gives -1, and the list stays empty.
            l_nKnownLevel = static_cast<int32_t>(l_nLevel) - (l_nMetaMagic != 0 ? l_nAdjustment : 0);
            if (l_nKnownLevel < 0) {
                break;
            }
            l_bEnd = l_nIndex >= l_pStats->GetNumKnownSpells(l_nSlotByte, static_cast<uint8_t>(l_nKnownLevel));
        } else {
            l_bEnd = l_nIndex >= l_pStats->GetNumMemorizedSpells(l_nSlotByte, static_cast<uint8_t>(l_nLevel));
        }
        if (l_bEnd) {
            // The all-spells list does not move on: its one pass through the table also meets the
            // spells of levels 8 and 9, and the cap lets them onto page 7.
            if (!l_bAllSpells && (l_nLevel == 7 || l_nLevel == 8)) {
                ++l_nLevel;
                // The loop head adds 1 before the next pass, so the new level starts at position
                // 0.
                l_nIndex = static_cast<uint32_t>(-1);
                continue;
            }
            break;
        }

        // 2. The candidate.
        int32_t l_nSpell = -1;
        uint32_t l_nSpellLevel = l_nLevel;
        uint32_t l_nDomainLevel = 0;
        uint32_t l_nEntryMetaMagic = l_nMetaMagic;
        if (l_bAllSpells) {
            const CQDSpell* l_pRow = Spell(static_cast<int32_t>(l_nIndex));
            const uint8_t l_nClassLevel = l_pRow != nullptr ? l_pRow->GetSpellLevel(l_nClass) : 255;
            // 255 means that the class does not have the spell. It must be dropped here, since the
            // cap below would turn 255 into 7 and put the spell on the last page.
            if (l_nClassLevel == 255) {
                continue;
            }
            l_nSpell = static_cast<int32_t>(l_nIndex);
            l_nSpellLevel = l_nClassLevel;
        } else if (l_bKnown) {
            l_nSpell = l_pStats->GetKnownSpell(l_nSlotByte, static_cast<uint8_t>(l_nKnownLevel),
                                               static_cast<uint8_t>(l_nIndex));
            const CQDSpell* l_pRow = Spell(l_nSpell);
            // A known spell has no metamagic stored with it, so the spell's own row must permit
            // the chosen flag.
            if (l_nMetaMagic != 0 && (l_pRow == nullptr || (l_pRow->m_nAllowedMetamagic & l_nMetaMagic) == 0)) {
                continue;
            }
        } else {
            const CQDCMemorizedSpell* l_pSlot = l_pStats->GetMemorizedSpellRecord(
                l_nSlotByte, static_cast<uint8_t>(l_nLevel), static_cast<uint8_t>(l_nIndex));
            // An unused record is passed over and does not end the list, because used ones may
            // follow it.
            if (l_pSlot == nullptr || l_pSlot->m_nSpell < 0) {
                continue;
            }
            l_nSpell = l_pSlot->m_nSpell;
            const CQDSpell* l_pRow = Spell(l_nSpell);
            // With a metamagic chosen, the record must have been prepared with that same flag.
            // With none chosen, a record passes whatever its flag, and the entry then takes the
            // flag from the record.
            if (l_nMetaMagic != 0 && (l_pSlot->m_nMetaMagic != l_nMetaMagic || l_pRow == nullptr ||
                                      (l_pRow->m_nAllowedMetamagic & l_nMetaMagic) == 0)) {
                continue;
            }
            l_nEntryMetaMagic = l_pSlot->m_nMetaMagic & kMetaMagicMask;
            if (l_pSlot->m_nDomainLevel != 0) {
                // Takes the metamagic off the slot level to get the spell's own level: a domain
                // spell in a level 5 slot with an adjustment of 2 gives 3. A result below 1 is
                // stored as 0 so that it cannot wrap.
                const int32_t l_nDomain =
                    static_cast<int32_t>(l_nLevel) - CQDRules::GetMetaMagicAdjustment(l_pSlot->m_nMetaMagic);
                l_nDomainLevel = l_nDomain > 0 ? static_cast<uint32_t>(l_nDomain) : 0;
            }
        }

        // 3. Each spell once a page, from an expansion the client has, of the page's level.
        bool l_bPlaced = false;
        for (int32_t l_nPlaced : l_aPlaced) {
            l_bPlaced = l_bPlaced || l_nPlaced == l_nSpell;
        }
        if (l_bPlaced || !HasExpansionOf(l_nSpell)) {
            continue;
        }
        l_aPlaced.push_back(l_nSpell);
        const CQDSpell* l_pSpell = Spell(l_nSpell);
        const uint32_t l_nCap = l_nSpellLevel > kHighestPageLevel ? kHighestPageLevel : l_nSpellLevel;
        if (l_pSpell == nullptr || l_nCap != l_nPageCap) {
            continue;
        }

        // 4. An eighth spell makes the "more" entry, which goes on from it.
        if (l_nEntries == kPageEntries) {
            const char* l_pIcon = kSpellLevels[l_nLevel > kHighestPageLevel ? kHighestPageLevel : l_nLevel].m_pIcon;
            // Keeps the class, slot, metamagic and all-spells bits and replaces level and
            // position. If page 7 overflows at level 8, position 3, the next page starts exactly
            // there and does not read level 7 again.
            const uint32_t l_nMore = (l_nValue & ~(kSpellMask | (0xfu << kLevelShift))) | (l_nLevel << kLevelShift) |
                                     l_nIndex;
            l_pMenu->SetSubmenuEntryStrRef(kEntryMore, l_pIcon, kStrRefMore,
                                           Builder(this, &CQDSpellRadialPopup::BuildSpellListMenu),
                                           static_cast<int32_t>(l_nMore));
            break;
        }

        // 5. The spell's entry with its casts left.
        const int32_t l_nEntry = l_nEntries++;
        // The 0 of an all-spells list is no count of casts, so the tests below look at
        // l_bAllSpells before they disable an entry for it.
        const int32_t l_nCasts =
            l_bAllSpells ? 0
                         : l_pStats->GetSpellUsesAvailable(l_nSpell, l_nSlotByte, static_cast<int32_t>(l_nDomainLevel),
                                                           static_cast<uint8_t>(l_nEntryMetaMagic));
        const uint32_t l_nSpellValue = SpellValue(l_nSpell, l_nDomainLevel, l_nSlot, l_bAllSpells, l_nEntryMetaMagic);
        if (l_pSpell->m_nSubRadialSpellCount > 0) {
            l_pMenu->SetSubmenuEntryStrRef(l_nEntry, IconName(l_pSpell->m_cIcon).c_str(), l_pSpell->m_nName,
                                           Builder(this, &CQDSpellRadialPopup::BuildSubSpellMenu),
                                           static_cast<int32_t>(l_nSpellValue));
            if (!l_bAllSpells && l_nCasts == 0 && !l_bAssign) {
                l_pMenu->DisableEntry(l_nEntry);
            }
        } else {
            // A class 2 slot with no casts left of a spell marked spontaneous can still offer it.
            // The entry shows S in place of a count and stays enabled while HasReadyMemorizedSpell
            // finds a spell at this level.
            const bool l_bSpontaneous = !l_bAssign && !l_bAllSpells && l_nCasts == 0 && l_nSlotClass == kClassCleric &&
                                        l_pSpell->m_bSpontaneouslyCast != 0;
            auto* l_pIcon = new CGuiMetaMagicIcon(l_pSpell->m_cIcon, l_nEntryMetaMagic);
            bool l_bDisabled = false;
            if (!l_bAllSpells) {
                if (l_bSpontaneous) {
                    l_pIcon->SetText(CTavString("S"));
                    l_bDisabled = !l_pStats->HasReadyMemorizedSpell(l_nSlotByte, static_cast<uint8_t>(l_nLevel));
                } else {
                    l_pIcon->SetText(Number(l_nCasts));
                    l_bDisabled = l_nCasts == 0;
                }
            }
            l_pMenu->SetIconEntryStrRef(l_nEntry, l_pIcon, l_pSpell->m_nName,
                                        Select(this, &CQDSpellRadialPopup::OnCastSpell),
                                        static_cast<int32_t>(l_nSpellValue | (l_bSpontaneous ? kSpontaneousBit : 0)));
            // A quick-bar slot may be given a spell that has no casts left now, so assignment mode
            // does not disable it.
            if (l_bDisabled && !l_bAssign) {
                l_pMenu->DisableEntry(l_nEntry);
            }
        }
        // Applies on top of the cast count, and to entries that open a sub-spell menu as well. In
        // assignment mode the target plays no part.
        if (!l_bAssign && !CanTarget(l_nSpell)) {
            l_pMenu->DisableEntry(l_nEntry);
        }
    }
    return l_pMenu;
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildSubSpellMenu(int32_t a_nValue)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    // The value comes from SpellValue, so the spell field is the master spell and the level field
    // its domain level, with 0 for none.
    const int32_t l_nMaster = static_cast<int32_t>(l_nValue & kSpellMask);
    const uint32_t l_nDomainLevel = (l_nValue >> kLevelShift) & 0xf;
    const uint32_t l_nSlot = (l_nValue >> kSlotShift) & 0x3;
    const bool l_bAllSpells = (l_nValue & kAllSpellsBit) != 0;
    const uint32_t l_nMetaMagic = (l_nValue >> kMetaMagicShift) & kMetaMagicMask;
    const CQDSpell* l_pMaster = Spell(l_nMaster);
    CQDCCreature* l_pPlayer = Player();
    const CQDCCreatureStats* l_pStats = l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
    if (l_pMaster == nullptr || l_pStats == nullptr) {
        return l_pMenu;
    }
    const bool l_bAssign = IsAssignmentMode();
    const uint8_t l_nSlotByte = static_cast<uint8_t>(l_nSlot);
    // Uses are counted on the master, so its sub-spells share one number.
    const int32_t l_nCasts =
        l_bAllSpells ? 0
                     : l_pStats->GetSpellUsesAvailable(l_nMaster, l_nSlotByte, static_cast<int32_t>(l_nDomainLevel),
                                                       static_cast<uint8_t>(l_nMetaMagic));
    const uint8_t l_nSlotClass = l_bAllSpells ? QD_CLASS_NONE : l_pStats->GetClass(l_nSlotByte);
    const bool l_bSpontaneous = !l_bAssign && !l_bAllSpells && l_nCasts == 0 && l_nSlotClass == kClassCleric &&
                                l_pMaster->m_bSpontaneouslyCast != 0;
    // The index is also the menu entry, so a sub-spell missing from the rules leaves a blank
    // place. The second bound holds a long list within the menu's entries.
    for (uint8_t i = 0; i < l_pMaster->m_nSubRadialSpellCount && i < kEntries; ++i) {
        const int32_t l_nSub = l_pMaster->GetSubSpell(i);
        const CQDSpell* l_pSub = Spell(l_nSub);
        if (l_pSub == nullptr) {
            continue;
        }
        auto* l_pIcon = new CGuiMetaMagicIcon(l_pSub->m_cIcon, l_nMetaMagic);
        bool l_bDisabled = false;
        if (!l_bAssign) {
            if (!l_bAllSpells && l_bSpontaneous) {
                l_pIcon->SetText(CTavString("S"));
                const uint32_t l_nLevel =
                    l_nDomainLevel != 0 ? l_nDomainLevel : l_pMaster->GetSpellLevel(l_nSlotClass);
                // The slot level is not in the value and is worked out: level 3 with an adjustment
                // of 2 needs a ready spell of level 5. The test against 9 comes before the cast to
                // eight bits and also catches a class level of 255.
                const uint32_t l_nSlotLevel = l_nLevel + CQDRules::GetMetaMagicAdjustment(static_cast<uint8_t>(l_nMetaMagic));
                l_bDisabled = l_nSlotLevel > kHighestSpellLevel ||
                              !l_pStats->HasReadyMemorizedSpell(l_nSlotByte, static_cast<uint8_t>(l_nSlotLevel));
            } else if (!l_bAllSpells) {
                l_pIcon->SetText(Number(l_nCasts));
                l_bDisabled = l_nCasts == 0;
            }
            l_bDisabled = l_bDisabled || !CanTarget(l_nSub);
        }
        // The sub-spell's id replaces the master's, while the slot, domain level and metamagic
        // stay as they were.
        const uint32_t l_nSubValue = SpellValue(l_nSub, l_nDomainLevel, l_nSlot, l_bAllSpells, l_nMetaMagic) |
                                     (l_bSpontaneous ? kSpontaneousBit : 0);
        l_pMenu->SetIconEntryStrRef(i, l_pIcon, l_pSub->m_nName, Select(this, &CQDSpellRadialPopup::OnCastSpell),
                                    static_cast<int32_t>(l_nSubValue));
        if (l_bDisabled) {
            l_pMenu->DisableEntry(i);
        }
    }
    return l_pMenu;
}

bool CQDSpellRadialPopup::IsTargetOtherCreature() const
{
    using namespace spellradialpopup_internal;
    CQDClientApp* l_pApp = App();
    const CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidTarget) : nullptr;
    // l_pApp needs no test of its own here, because l_pObject is null whenever the application is.
    return l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE &&
           m_oidTarget != l_pApp->GetPlayerCreatureId();
}

CPanelRadialMenu* CQDSpellRadialPopup::BuildCastingModeMenu(int32_t /*a_nValue*/)
{
    using namespace spellradialpopup_cpp;
    CPanelRadialMenu* l_pMenu = NewMenu();
    const CQDCCreature* l_pPlayer = Player();
    const bool l_bCounterspell = l_pPlayer != nullptr && IsCounterspellOn(*l_pPlayer);
    // The current state changes the caption but not the callback or its value.
    l_pMenu->SetEntryStrRef(0, "IR_CNTRSPELL", l_bCounterspell ? kStrRefCounterspellOn : kStrRefCounterspellOff,
                            Select(this, &CQDSpellRadialPopup::OnCounterspell), 0);
    // Counterspelling needs another creature to watch; the quick bar keeps the mode for later.
    if (!IsAssignmentMode() && !IsTargetOtherCreature()) {
        l_pMenu->DisableEntry(0);
    }
    CQDClientApp* l_pApp = App();
    // Without expansion 1 this entry is left out altogether, whereas counterspelling is shown and
    // merely disabled when the target does not suit it.
    if (l_pApp != nullptr && l_pApp->HasExpansion(1, 1) != 0) {
        const bool l_bDefensive = l_pPlayer != nullptr && IsDefensiveCastingOn(*l_pPlayer);
        l_pMenu->SetEntryStrRef(1, "ir_defcast", l_bDefensive ? kStrRefDefensiveOn : kStrRefDefensiveOff,
                                Select(this, &CQDSpellRadialPopup::OnDefensiveCasting), 0);
    }
    return l_pMenu;
}

bool CQDSpellRadialPopup::CanTarget(int32_t a_nSpell) const
{
    using namespace spellradialpopup_internal;
    const CQDSpell* l_pSpell = Spell(a_nSpell);
    if (l_pSpell == nullptr) {
        return false;
    }
    // A target type counts only if both the spell and the popup's own mask allow it.
    const uint16_t l_nTypes = static_cast<uint16_t>(l_pSpell->m_nTargetType & m_nTargetTypeMask);
    CQDClientApp* l_pApp = App();
    const CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidTarget) : nullptr;
    // An id that leads to no object is treated as a point on the ground.
    if (l_pObject == nullptr) {
        return (l_nTypes & TARGET_GROUND) != 0;
    }
    switch (l_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
        // The player's own creature is tested as self and not as a creature, so a spell that
        // allows TARGET_CREATURE but not TARGET_SELF is refused on oneself.
        return (l_nTypes & (m_oidTarget == l_pApp->GetPlayerCreatureId() ? TARGET_SELF : TARGET_CREATURE)) != 0;
    case QD_OBJECT_TYPE_ITEM:
        return (l_nTypes & TARGET_ITEM) != 0;
    case QD_OBJECT_TYPE_DOOR:
        return (l_nTypes & TARGET_DOOR) != 0;
    case QD_OBJECT_TYPE_PLACEABLE:
        return (l_nTypes & TARGET_PLACEABLE) != 0;
    case QD_OBJECT_TYPE_TRIGGER:
        return (l_nTypes & TARGET_TRIGGER) != 0;
    default:
        return false;
    }
}

// ---- Choices ----

void CQDSpellRadialPopup::OnCastSpell(int32_t a_nValue)
{
    using namespace spellradialpopup_internal;
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    // The slot gets the whole packed value, so metamagic and domain level are kept with the spell.
    // This comes before the player is looked up, because an assignment sends no cast request.
    if (IsAssignmentMode()) {
        m_pSlot->AssignSpell(l_nValue);
        return;
    }
    CQDCCreature* l_pPlayer = Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    // The message object sends the cheat form for a game master or the all-spells switch.
    l_pPlayer->RequestCastSpell(l_nValue & kSpellMask, m_oidTarget, m_vTarget,
                                static_cast<uint8_t>((l_nValue >> kSlotShift) & 0x3),
                                static_cast<uint8_t>((l_nValue >> kLevelShift) & 0xf),
                                static_cast<uint8_t>((l_nValue >> kMetaMagicShift) & kMetaMagicMask),
                                (l_nValue & kSpontaneousBit) != 0 ? 1 : 0);
}

void CQDSpellRadialPopup::OnCounterspell(int32_t /*a_nValue*/)
{
    using namespace spellradialpopup_internal;
    if (IsAssignmentMode()) {
        AssignModeToSlot(m_pSlot, kModeCounterspell);
        return;
    }
    if (CQDCCreature* l_pPlayer = Player()) {
        // Counterspelling is aimed at a creature, so the target goes along with the mode;
        // OnDefensiveCasting concerns the caster alone and sends kNoObject.
        l_pPlayer->RequestInput10(kModeCounterspell, m_oidTarget);
    }
}

void CQDSpellRadialPopup::OnDefensiveCasting(int32_t /*a_nValue*/)
{
    using namespace spellradialpopup_internal;
    if (IsAssignmentMode()) {
        AssignModeToSlot(m_pSlot, kModeDefensiveCasting);
        return;
    }
    if (CQDCCreature* l_pPlayer = Player()) {
        l_pPlayer->RequestInput10(kModeDefensiveCasting, kNoObject);
    }
}

// ---- "dm_allspells" ----

char* CQDSpellRadialPopup::AllSpellsCommand(char* a_pArgument)
{
    using namespace spellradialpopup_cpp;
    // Static, so the returned pointer stays valid after the call. The next call overwrites the
    // text, so a caller that wants to keep it must copy it.
    static char s_aReply[16];
    s_aReply[0] = '\0';
    CQDClientApp* l_pApp = App();
    // Needs a game master client or enabled cheats. Otherwise the reply is an empty string and the
    // flag is left alone.
    if (l_pApp == nullptr || (l_pApp->IsDungeonMasterClient() == 0 && l_pApp->AreCheatsEnabled() == 0)) {
        return s_aReply;
    }
    CQDCMessage* l_pMessage = l_pApp->GetClientMessage();
    if (l_pMessage != nullptr) {
        // A non-zero number means on. A null, empty or unreadable argument reads as 0 and switches
        // the mode off. The flag is written before the quick bar refreshes its counts, so the
        // refresh runs with the new setting.
        l_pMessage->m_bCheatCast = ParseInteger(a_pArgument);
    }
    CQDGuiInGame* l_pGui = l_pApp->GetGuiInGame();
    if (l_pMessage == nullptr || l_pGui == nullptr || l_pGui->m_pQuickBar == nullptr) {
        std::snprintf(s_aReply, sizeof(s_aReply), "%s", "Failure");
        return s_aReply;
    }
    l_pGui->m_pQuickBar->RefreshSpellCounts();
    std::snprintf(s_aReply, sizeof(s_aReply), "%s", "Success");
    return s_aReply;
}

void CQDSpellRadialPopup::RegisterConsoleCommands()
{
    using namespace spellradialpopup_cpp;
    // The holder owns the command. Registering again builds the new object before the old one is
    // destroyed.
    AllSpellsFunction() = std::make_unique<ConsoleFunc>("dm_allspells", &CQDSpellRadialPopup::AllSpellsCommand);
}

void CQDSpellRadialPopup::UnregisterConsoleCommands()
{
    // Destroys the command, and does nothing if none is registered.
    spellradialpopup_cpp::AllSpellsFunction().reset();
}
