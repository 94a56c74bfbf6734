// The creature popup's ability and attack submenus: skills, search and stealth, crafting, class
// abilities, the game master's extra abilities, combat modes, called shots and special attacks;
// the feat entries they share and the callbacks that use a feat, use a skill or switch a mode.
#include <algorithm>
#include <string>
#include <vector>

#include "clientapp/qdclientapp.h"
#include "clientcontrol/guiquickbarslot.h"
#include "clientcontrol/qdradialpopup.h"
#include "clientcontrol/usetarget.h"
#include "clientworld/qdccreature.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "guitoolkit/guiicon.h"

namespace qdradialpopup_abilities_cpp {

// Uses left of a feat that is not limited.
constexpr uint8_t kUnlimitedUses = 100;
// Doubles as the end mark of a successor chain and as the granted feat of a domain that grants
// none.
constexpr uint16_t kNoFeat = 0xFFFF;
constexpr uint8_t kNoClass = 255;
constexpr uint8_t kClassCleric = 2;
// AddClassAbilityEntry puts slots 0 to 2 at menu positions 5 to 3, so a larger count would run
// into the search entry at position 2.
constexpr uint8_t kClassSlots = 3;
// Feats with entries of their own.
constexpr uint16_t kFeatCalledShot = 5;
constexpr uint16_t kFeatSummonFamiliar = 303;
constexpr uint16_t kFeat947 = 947;
// Above this the picker takes the feat's whole value.
constexpr uint16_t kLastPlainFeat = 1072;
// The two limb values travel in the upper 16 bits of a feat value whose lower 16 bits hold feat 5.
// They are what tells the two called shot entries apart.
constexpr uint32_t kCalledShotLeg = 0xFDE8;
constexpr uint32_t kCalledShotArm = 0xFDE9;
// Combat modes and skills.
constexpr int32_t kModeDetect = 0;
constexpr int32_t kModeStealth = 1;
constexpr int32_t kModeParry = 2;
constexpr int32_t kSkillParry = 10;
constexpr int32_t kSkillTaunt = 18;
constexpr int32_t kSkillCraft = 22;
// The game master's extra abilities.
constexpr uint16_t kExtraFeatFirst = 1096;
// Page kinds are the values NewSpecialFeatPage switches on. None may be 0, because
// FillExtraAbilityFeats reads 0 as "no further page".
constexpr int32_t kPageMoreAttacks = 3;
constexpr int32_t kPageExtraSecond = 9;
constexpr int32_t kPageExtraThird = 10;
// The class ability page value: the slot in bits 0-1, the first class feat from bit 2.
constexpr int32_t kPageStartShift = 2;
constexpr int32_t kPageStartMask = 0x3FFF;
constexpr int32_t kMorePosition = 7;

CQDClientApp* App()
{
    return GetQDClientApp();
}

CQDCCreature* Player()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
}

CQDCCreatureStatsFull* PlayerStats()
{
    CQDCCreature* l_pPlayer = Player();
    return l_pPlayer != nullptr ? l_pPlayer->GetStats() : nullptr;
}

const CQDFeat* Feat(uint16_t a_nFeat)
{
    return g_pRules != nullptr ? g_pRules->GetFeat(a_nFeat) : nullptr;
}

// A negative id counts as "no spell" and gives null, so callers can pass a feat's spell id
// straight in and test only the result.
const CQDSpell* Spell(int32_t a_nSpell)
{
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell < 0) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(a_nSpell);
}

const CQDClass* ClassRow(uint8_t a_nClass)
{
    // The class number is checked against the table size before indexing, so a number past the end
    // gives null and not a pointer beyond the array.
    if (g_pRules == nullptr || g_pRules->m_lstClasses == nullptr || a_nClass >= g_pRules->m_nNumClasses) {
        return nullptr;
    }
    return &g_pRules->m_lstClasses[a_nClass];
}

const CQDDomain* Domain(uint8_t a_nDomain)
{
    return g_pRules != nullptr ? g_pRules->GetDomain(a_nDomain) : nullptr;
}

// A domain whose power the cleric can use from the menu: it grants a feat and that feat is castable.
bool IsCastableDomain(const CQDDomain* a_pDomain)
{
    return a_pDomain != nullptr && a_pDomain->m_nGrantedFeat != kNoFeat && a_pDomain->m_nCastableFeat != 0;
}

// The count is shown on the icon: 3 gives "3", 0 gives "0", and 100 gives an empty text because
// such a feat has nothing to count.
CTavString UsesText(uint8_t a_nUses)
{
    return a_nUses == kUnlimitedUses ? CTavString() : CTavString(std::to_string(a_nUses).c_str());
}

CGuiIcon* NewIcon(const CResRef& a_cIcon, const CTavString& a_sText)
{
    CGuiIcon* l_pIcon = new CGuiIcon(a_cIcon);
    l_pIcon->SetText(a_sText);
    return l_pIcon;
}

CPanelRadialMenu* NewMenu()
{
    CPanelRadialMenu* l_pMenu = new CPanelRadialMenu();
    l_pMenu->SetAutoDelete(1);
    return l_pMenu;
}

// CombatModeOfFeat can give -1 for a value without a mode. The range check turns that, and a
// number past the array, into "off" before the array is read.
bool ModeOn(const CQDCCreature& a_player, int32_t a_nMode)
{
    return a_nMode >= 0 && a_nMode < CQDCCreature::kActionModes && a_player.m_abActionModes[a_nMode] != 0;
}

// The feats of the class feat table that are on the menu and that the player has, each as the last
// feat of its successor chain that the player has, without repeats.
std::vector<uint16_t> CollectClassFeats(const CQDClass& a_class, const CQDCCreatureStatsFull& a_stats)
{
    // Table order is kept, and that matters: NewClassAbilityPage rebuilds this list for every page
    // and uses a position in it as the start of the next page. Sorting it differently between
    // calls would repeat or drop feats.
    std::vector<uint16_t> l_aFeats;
    l_aFeats.reserve(16);
    for (uint16_t i = 0; i < a_class.m_nNumClassFeats; ++i) {
        const CQDClassFeat* l_pRow = a_class.GetFeatTableEntry(i);
        if (l_pRow == nullptr || l_pRow->m_bOnMenu != 1 || !a_stats.HasFeat(l_pRow->m_nFeat, true)) {
            continue;
        }
        // Two rows can lead to the same feat. If rows A and B are both owned and B is A's
        // successor, both resolve to B, and the search below keeps one entry.
        const uint16_t l_nFeat = CQDRadialPopup::LastOwnedSuccessor(l_pRow->m_nFeat);
        if (std::find(l_aFeats.begin(), l_aFeats.end(), l_nFeat) == l_aFeats.end()) {
            l_aFeats.push_back(l_nFeat);
        }
    }
    return l_aFeats;
}

}  // namespace qdradialpopup_abilities_cpp

namespace rpa = qdradialpopup_abilities_cpp;

// ---------------------------------------------------------------------------------------------
// Feats
// ---------------------------------------------------------------------------------------------

bool CQDRadialPopup::PlayerHasFeat(uint16_t a_nFeat)
{
    const CQDCCreatureStatsFull* l_pStats = rpa::PlayerStats();
    return l_pStats != nullptr && l_pStats->HasFeat(a_nFeat, true);
}

// Walks the successor chain for as long as the player has the next feat. With A, B, C in a chain
// and only A and B owned, the result is B. The starting feat is returned without an ownership
// check, so callers test that first.
uint16_t CQDRadialPopup::LastOwnedSuccessor(uint16_t a_nFeat)
{
    // Hak tables may make a chain come round again: a feat passed once ends it.
    std::vector<uint16_t> l_aPassed{a_nFeat};
    uint16_t l_nFeat = a_nFeat;
    for (;;) {
        const CQDFeat* l_pFeat = rpa::Feat(l_nFeat);
        // A successor below 1 or from 0xFFFF upward ends the chain. The same bounds make the
        // narrowing to 16 bits below lossless.
        if (l_pFeat == nullptr || l_pFeat->m_nSuccessor < 1 || l_pFeat->m_nSuccessor >= rpa::kNoFeat) {
            return l_nFeat;
        }
        const uint16_t l_nNext = static_cast<uint16_t>(l_pFeat->m_nSuccessor);
        // The second test stops loops: with A leading to B and B back to A, the walk reaches B,
        // finds A already passed and returns B. Without it the loop would not end for a player who
        // has both.
        if (!PlayerHasFeat(l_nNext) || std::find(l_aPassed.begin(), l_aPassed.end(), l_nNext) != l_aPassed.end()) {
            return l_nFeat;
        }
        l_aPassed.push_back(l_nNext);
        l_nFeat = l_nNext;
    }
}

int32_t CQDRadialPopup::CombatModeOfFeat(int32_t a_nValue)
{
    // Values with anything in the upper 16 bits give -1 without asking the picker. A called shot
    // value such as 0xFDE80005 is negative as an int32_t, so it is not cut down to feat 5 and
    // looked up as a mode.
    return a_nValue >= 0 && a_nValue <= 0xFFFF ? CGuiActionPicker::CombatModeOfFeat(static_cast<uint16_t>(a_nValue)) : -1;
}

// Places one feat at a_nIndex, or leaves the position empty when the player lacks it, so callers
// need no check of their own. The lower half of a_nValue is the feat and is replaced by its last
// owned successor; the upper half is passed on unchanged to the callback.
void CQDRadialPopup::AddFeatEntry(int32_t a_nValue, CPanelRadialMenu* a_pMenu, int32_t a_nIndex,
                                  const SelectCallback& a_select)
{
    // PlayerStats goes through Player, so once the stats are known to be non-null the player is
    // too. The later uses of l_pPlayer rely on that.
    CQDCCreature* l_pPlayer = rpa::Player();
    const CQDCCreatureStatsFull* l_pStats = rpa::PlayerStats();
    const uint32_t l_nValue = static_cast<uint32_t>(a_nValue);
    const uint16_t l_nAsked = static_cast<uint16_t>(l_nValue & 0xFFFFu);
    if (a_pMenu == nullptr || l_pStats == nullptr || !l_pStats->HasFeat(l_nAsked, true)) {
        return;
    }
    const uint16_t l_nFeat = LastOwnedSuccessor(l_nAsked);
    const CQDFeat* l_pFeat = rpa::Feat(l_nFeat);
    if (l_pFeat == nullptr) {
        return;
    }
    const uint32_t l_nHigh = l_nValue >> 16;
    // For 0xFDE90005 the upper half is 0xFDE9 and the feat is 5, so the value comes out the same
    // unless feat 5 has an owned successor, which would then replace the 5.
    const int32_t l_nEntryValue = static_cast<int32_t>((l_nHigh << 16) | l_nFeat);
    CResRef l_cIcon = l_pFeat->m_cIcon;
    int32_t l_nStrRef = l_pFeat->m_nNameStrref;
    uint8_t l_nUses = l_pStats->GetFeatUses(l_nFeat);
    // With a quickbar slot set, a pick is assigned and not used, so the entry stays selectable
    // even with no uses left or another creature as the target. Without a slot, either condition
    // disables it.
    bool l_bDisabled = m_pSlot == nullptr && (l_nUses == 0 || (l_pFeat->m_bTargetSelf != 0 && !TargetIsPlayer()));
    const CQDSpell* l_pSpell = rpa::Spell(l_pFeat->m_nSpellId);
    // A feat whose spell has sub-spells becomes a submenu and returns here. The disabled state is
    // not applied to this entry; NewFeatSubSpellMenu works it out again for each of its own.
    if (l_pSpell != nullptr && l_pSpell->m_nSubRadialSpellCount > 0) {
        a_pMenu->SetSubmenuEntryStrRef(a_nIndex, l_cIcon.GetResRefStr().CStr(), l_nStrRef,
                                       Builder(this, &CQDRadialPopup::NewFeatSubSpellMenu), l_nEntryValue);
        return;
    }
    // Both called shots are the same feat, so the upper half picks the icon and name. The
    // comparison uses the resolved feat, hence any successor of feat 5 would keep its own icon.
    if (l_nFeat == rpa::kFeatCalledShot && l_nHigh == rpa::kCalledShotArm) {
        l_cIcon = CResRef("IR_CALLEDARM");
        l_nStrRef = 517;
    } else if (l_nFeat == rpa::kFeatCalledShot && l_nHigh == rpa::kCalledShotLeg) {
        l_cIcon = CResRef("IR_CALLEDLEG");
        l_nStrRef = 518;
    }
    SelectCallback l_select = a_select;
    // When the player's familiar exists on the client, the summon entry turns into one for
    // possessing it: icon, name, callback and enabling rule all change. The uses count is set to
    // unlimited so that no number is drawn and zero summons left does not matter.
    if (l_nFeat == rpa::kFeatSummonFamiliar && l_pPlayer->m_oidFamiliar != kNoObject &&
        GetQDClientApp()->GetClientCreature(l_pPlayer->m_oidFamiliar) != nullptr) {
        l_cIcon = CResRef("IFE_POSSESS");
        l_nStrRef = 523;
        l_nUses = rpa::kUnlimitedUses;
        l_select = Select(this, &CQDRadialPopup::OnPossessFamiliar);
        // Replaces the rule computed earlier: without a slot, the entry is open only when the
        // popup's target is the familiar or the player.
        l_bDisabled = m_pSlot == nullptr && m_oidTarget != l_pPlayer->m_oidFamiliar && !TargetIsPlayer();
    }
    CTavString l_sText = rpa::UsesText(l_nUses);
    // While the flag is 1 the entry shows no count and is enabled even at zero uses. This has to
    // come after the general rule, since it overrides the text, the name and the disabled state.
    if (l_nFeat == rpa::kFeat947 && l_pPlayer->m_nFeat947Flag == 1) {
        l_sText = CTavString();
        l_nStrRef = 84555;
        l_bDisabled = false;
    }
    a_pMenu->SetIconEntryStrRef(a_nIndex, rpa::NewIcon(l_cIcon, l_sText), l_nStrRef, l_select, l_nEntryValue);
    if (l_bDisabled) {
        a_pMenu->DisableEntry(a_nIndex);
    }
}

// Fills one entry per sub-spell of the feat's spell. When the stats, feat or spell cannot be found
// the menu comes back empty, not null.
CPanelRadialMenu* CQDRadialPopup::NewFeatSubSpellMenu(int32_t a_nValue)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    const CQDCCreatureStatsFull* l_pStats = rpa::PlayerStats();
    const uint16_t l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(a_nValue) & 0xFFFFu);
    const CQDFeat* l_pFeat = rpa::Feat(l_nFeat);
    const CQDSpell* l_pSpell = l_pFeat != nullptr ? rpa::Spell(l_pFeat->m_nSpellId) : nullptr;
    if (l_pStats == nullptr || l_pSpell == nullptr) {
        return l_pMenu;
    }
    // The sub-spells have no counts of their own: they all show the parent feat's uses and are
    // disabled together.
    const uint8_t l_nUses = l_pStats->GetFeatUses(l_nFeat);
    const bool l_bDisabled = m_pSlot == nullptr && (l_nUses == 0 || (l_pFeat->m_bTargetSelf != 0 && !TargetIsPlayer()));
    // The table's count is capped at the number of menu positions, so an oversized one cannot
    // write past the last entry.
    const int32_t l_nCount = std::min<int32_t>(l_pSpell->m_nSubRadialSpellCount, kEntries);
    for (int32_t i = 0; i < l_nCount; ++i) {
        const CQDSpell* l_pSub = rpa::Spell(l_pSpell->GetSubSpell(static_cast<uint8_t>(i)));
        // A sub-spell that is not found leaves its position empty; the others keep their places.
        if (l_pSub == nullptr) {
            continue;
        }
        // Only the upper half of the sub-spell's feat id is taken, and the parent feat fills the
        // lower half. With parent 0x044C and an id of 0x00020001, the entry value is 0x0002044C,
        // so OnUseFeat still finds the parent feat in the low 16 bits.
        const uint32_t l_nSubFeat = static_cast<uint32_t>(l_pSub->m_nFeatId) & 0xFFFF0000u;
        l_pMenu->SetIconEntryStrRef(i, rpa::NewIcon(l_pSub->m_cIcon, rpa::UsesText(l_nUses)), l_pSub->m_nName,
                                    Select(this, &CQDRadialPopup::OnUseFeat),
                                    static_cast<int32_t>(l_nSubFeat | l_nFeat));
        if (l_bDisabled) {
            l_pMenu->DisableEntry(i);
        }
    }
    return l_pMenu;
}

// ---------------------------------------------------------------------------------------------
// Abilities
// ---------------------------------------------------------------------------------------------

CPanelRadialMenu* CQDRadialPopup::NewAbilityMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    FillAbilityMenu(l_pMenu);
    return l_pMenu;
}

void CQDRadialPopup::FillAbilityMenu(CPanelRadialMenu* a_pMenu)
{
    CQDCCreature* l_pPlayer = rpa::Player();
    if (l_pPlayer == nullptr || a_pMenu == nullptr) {
        return;
    }
    const bool l_bMayDisable = m_pSlot == nullptr;
    const bool l_bOnPlayer = TargetIsPlayer();
    a_pMenu->SetEntryStrRef(1, "isk_taunt", 342, Select(this, &CQDRadialPopup::OnUseSkill), rpa::kSkillTaunt);
    // Taunt follows the opposite rule to the two modes below: it is disabled when the target is
    // the player, while they are disabled when it is anyone else.
    if (l_bMayDisable && l_bOnPlayer) {
        a_pMenu->DisableEntry(1);
    }
    // The label is chosen once, from the mode's state while the menu is being filled.
    a_pMenu->SetEntryStrRef(2, "isk_search", rpa::ModeOn(*l_pPlayer, rpa::kModeDetect) ? 4849 : 4848,
                            Select(this, &CQDRadialPopup::OnToggleMode), rpa::kModeDetect);
    a_pMenu->SetEntryStrRef(6, "isk_movsilent", rpa::ModeOn(*l_pPlayer, rpa::kModeStealth) ? 4851 : 4850,
                            Select(this, &CQDRadialPopup::OnToggleMode), rpa::kModeStealth);
    if (l_bMayDisable && !l_bOnPlayer) {
        a_pMenu->DisableEntry(2);
        a_pMenu->DisableEntry(6);
    }
    // No null check is needed, because Player would have given null above without an app.
    CQDClientApp* l_pApp = rpa::App();
    if (l_pApp->HasExpansion(1, 1) != 0) {
        a_pMenu->SetEntryStrRef(0, "ir_craft", 84543, Select(this, &CQDRadialPopup::OnUseSkill), rpa::kSkillCraft);
    }
    const CQDCCreatureStatsFull* l_pStats = l_pPlayer->GetStats();
    // Clamped to three so that the loop cannot place entries below position 3. Missing stats count
    // as no classes.
    const uint8_t l_nClasses =
        l_pStats != nullptr ? std::min<uint8_t>(l_pStats->m_nNumClasses, rpa::kClassSlots) : uint8_t{0};
    for (uint8_t l_nSlot = 0; l_nSlot < l_nClasses; ++l_nSlot) {
        AddClassAbilityEntry(a_pMenu, l_nSlot);
    }
    const bool l_bSpecialAbilities =
        l_pPlayer->m_pSpecialAbilities != nullptr && !l_pPlayer->m_pSpecialAbilities->empty();
    if (l_bSpecialAbilities) {
        a_pMenu->SetSubmenuEntryStrRef(7, "IR_MORE_SP_AB", 427, Builder(this, &CQDRadialPopup::NewSpecialAbilityMenu),
                                       0);
    }
    if (l_pApp->IsDungeonMasterClient() != 0) {
        if (l_nClasses < rpa::kClassSlots) {
            a_pMenu->SetSubmenuEntryStrRef(5, "IR_MORE_SP_AB", 427, Builder(this, &CQDRadialPopup::NewExtraAbilityPage),
                                           0);
        } else if (!l_bSpecialAbilities) {
            a_pMenu->SetSubmenuEntryStrRef(7, "IR_MORE_SP_AB", 427, Builder(this, &CQDRadialPopup::NewExtraAbilityPage),
                                           0);
        }
    }
}

// Gives a class one menu position: a submenu when there are several things to offer, the feat
// itself when there is exactly one, and nothing when there is none.
void CQDRadialPopup::AddClassAbilityEntry(CPanelRadialMenu* a_pMenu, uint8_t a_nSlot)
{
    const CQDCCreatureStatsFull* l_pStats = rpa::PlayerStats();
    if (l_pStats == nullptr || a_nSlot >= rpa::kClassSlots) {
        return;
    }
    const uint8_t l_nClass = l_pStats->GetClass(a_nSlot);
    const CQDClass* l_pClass = l_nClass != rpa::kNoClass ? rpa::ClassRow(l_nClass) : nullptr;
    if (l_pClass == nullptr) {
        return;
    }
    // Slot 0 goes to position 5, slot 1 to 4 and slot 2 to 3.
    const int32_t l_nPosition = 5 - a_nSlot;
    // The rows on the menu whose feat the player has decide between an entry and a page, even
    // where two of them lead to the same last feat of a chain.
    uint16_t l_nFirstRowFeat = rpa::kNoFeat;
    int32_t l_nRows = 0;
    for (uint16_t i = 0; i < l_pClass->m_nNumClassFeats; ++i) {
        const CQDClassFeat* l_pRow = l_pClass->GetFeatTableEntry(i);
        if (l_pRow != nullptr && l_pRow->m_bOnMenu == 1 && l_pStats->HasFeat(l_pRow->m_nFeat, true)) {
            l_nFirstRowFeat = l_nRows == 0 ? l_pRow->m_nFeat : l_nFirstRowFeat;
            ++l_nRows;
        }
    }
    bool l_bSeveral = l_nRows > 1;
    // Domain powers are listed only on the class page, so a cleric with such a domain gets the
    // submenu even with one owned row or none.
    if (l_nClass == rpa::kClassCleric) {
        for (uint8_t l_nDomain : {l_pStats->GetDomain1(a_nSlot), l_pStats->GetDomain2(a_nSlot)}) {
            const CQDDomain* l_pDomain = rpa::Domain(l_nDomain);
            if (l_pDomain != nullptr && l_pDomain->m_nCastableFeat != 0) {
                l_bSeveral = true;
            }
        }
    }
    if (l_bSeveral) {
        a_pMenu->SetSubmenuEntryStrRef(l_nPosition, l_pClass->m_sIcon.CStr(), l_pClass->m_nName,
                                       Builder(this, &CQDRadialPopup::NewClassAbilityPage), a_nSlot);
    } else if (l_nRows == 1) {
        // The row's own feat is passed as it stands; AddFeatEntry resolves it to the last owned
        // successor.
        AddFeatEntry(l_nFirstRowFeat, a_pMenu, l_nPosition, Select(this, &CQDRadialPopup::OnUseFeat));
    }
}

// Builds one page of a class's abilities and, when they do not fit, an entry that opens this same
// method with a later start. The value is packed: slot 1 starting at feat 7 is 1 + 7 * 4 = 29,
// which unpacks to 29 & 3 = 1 and 29 >> 2 = 7.
CPanelRadialMenu* CQDRadialPopup::NewClassAbilityPage(int32_t a_nValue)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    const CQDCCreatureStatsFull* l_pStats = rpa::PlayerStats();
    const uint8_t l_nSlot = static_cast<uint8_t>(a_nValue & 3);
    const size_t l_nStart = static_cast<size_t>((a_nValue >> rpa::kPageStartShift) & rpa::kPageStartMask);
    if (l_pStats == nullptr || l_nSlot >= rpa::kClassSlots) {
        return l_pMenu;
    }
    const uint8_t l_nClass = l_pStats->GetClass(l_nSlot);
    const CQDClass* l_pClass = l_nClass != rpa::kNoClass ? rpa::ClassRow(l_nClass) : nullptr;
    if (l_pClass == nullptr) {
        return l_pMenu;
    }
    int32_t l_nPosition = 0;
    if (l_nClass == rpa::kClassCleric) {
        // Domain powers come first and do not depend on the start value, so they head the
        // following pages as well and take up room on each.
        for (uint8_t l_nDomain : {l_pStats->GetDomain1(l_nSlot), l_pStats->GetDomain2(l_nSlot)}) {
            const CQDDomain* l_pDomain = rpa::Domain(l_nDomain);
            const CQDFeat* l_pFeat = rpa::IsCastableDomain(l_pDomain) ? rpa::Feat(l_pDomain->m_nGrantedFeat) : nullptr;
            if (l_pFeat == nullptr) {
                continue;
            }
            const uint8_t l_nUses = l_pStats->GetFeatUses(l_pDomain->m_nGrantedFeat);
            l_pMenu->SetIconEntryStrRef(l_nPosition, rpa::NewIcon(l_pFeat->m_cIcon, rpa::UsesText(l_nUses)),
                                        l_pFeat->m_nNameStrref, Select(this, &CQDRadialPopup::OnUseFeat),
                                        l_pDomain->m_nGrantedFeat);
            // Uses alone decide here; the target is not considered for domain powers.
            if (l_nUses == 0 && m_pSlot == nullptr) {
                l_pMenu->DisableEntry(l_nPosition);
            }
            // Advances only after an entry was placed, so a skipped domain leaves no gap before
            // the class feats.
            ++l_nPosition;
        }
    }
    const std::vector<uint16_t> l_aFeats = rpa::CollectClassFeats(*l_pClass, *l_pStats);
    // Also keeps the unsigned subtraction below from wrapping round when the start lies past the
    // end of the list.
    if (l_nStart >= l_aFeats.size()) {
        return l_pMenu;
    }
    const size_t l_nRemaining = l_aFeats.size() - l_nStart;
    const size_t l_nRoom = static_cast<size_t>(kEntries - l_nPosition);
    // If everything fits, the whole room is used, the last position included. Otherwise one
    // position is held back for the "more" entry: with 10 feats remaining and room for 6, 5 are
    // placed and the next page starts 5 further on.
    const size_t l_nPlaced = l_nRemaining <= l_nRoom ? l_nRemaining : l_nRoom - 1;
    for (size_t i = 0; i < l_nPlaced; ++i) {
        AddFeatEntry(l_aFeats[l_nStart + i], l_pMenu, l_nPosition + static_cast<int32_t>(i),
                     Select(this, &CQDRadialPopup::OnUseFeat));
    }
    if (l_nPlaced < l_nRemaining) {
        const int32_t l_nNext = static_cast<int32_t>(l_nStart + l_nPlaced);
        // The slot stays in the low two bits, so the start must be shifted past them; the next
        // page reads both from this one value.
        l_pMenu->SetSubmenuEntryStrRef(rpa::kMorePosition, "IR_MORE_SP_AB", 427,
                                       Builder(this, &CQDRadialPopup::NewClassAbilityPage),
                                       l_nSlot | (l_nNext << rpa::kPageStartShift));
    }
    return l_pMenu;
}

// Places the feats a_nFirst to a_nLast, both included, each at its distance from the first. Feats
// the player lacks leave gaps. With a further page, the range may hold at most seven feats, as
// position 7 goes to the "more" entry.
void CQDRadialPopup::FillExtraAbilityFeats(CPanelRadialMenu* a_pMenu, uint16_t a_nFirst, uint16_t a_nLast,
                                           int32_t a_nMoreKind)
{
    for (uint16_t l_nFeat = a_nFirst; l_nFeat <= a_nLast; ++l_nFeat) {
        AddFeatEntry(l_nFeat, a_pMenu, l_nFeat - a_nFirst, Select(this, &CQDRadialPopup::OnUseFeat));
    }
    if (a_nMoreKind != 0) {
        a_pMenu->SetSubmenuEntryStrRef(rpa::kMorePosition, "IR_MORE_SP_AB", 427,
                                       Builder(this, &CQDRadialPopup::NewSpecialFeatPage), a_nMoreKind);
    }
}

CPanelRadialMenu* CQDRadialPopup::NewExtraAbilityPage(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    // The three pages cover feats 1096 to 1102, 1103 to 1109 and 1110 to 1115. A change to one
    // range has to be matched in the other two, which are set in NewSpecialFeatPage.
    FillExtraAbilityFeats(l_pMenu, rpa::kExtraFeatFirst, rpa::kExtraFeatFirst + 6, rpa::kPageExtraSecond);
    return l_pMenu;
}

// ---------------------------------------------------------------------------------------------
// Attacks
// ---------------------------------------------------------------------------------------------

CPanelRadialMenu* CQDRadialPopup::NewAttackMenu(int32_t /*a_nValue*/)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    FillAttackMenu(l_pMenu);
    return l_pMenu;
}

// Places a feat that switches a combat mode, with a label that tells whether the mode is on.
// Unlike AddFeatEntry it checks neither the player nor ownership of the feat, so callers must do
// both first.
void CQDRadialPopup::AddModeFeatEntry(CPanelRadialMenu* a_pMenu, int32_t a_nIndex, uint16_t a_nFeat,
                                      const char* a_pIcon, int32_t a_nStrRefOff, int32_t a_nStrRefOn, int32_t a_nMode,
                                      bool a_bDisableOnOthers)
{
    const CQDCCreature* l_pPlayer = rpa::Player();
    const CQDFeat* l_pFeat = rpa::Feat(a_nFeat);
    // An icon name given by the caller wins; otherwise the feat's own icon is used, or an empty
    // one if the feat is unknown.
    const CResRef l_cIcon = a_pIcon != nullptr ? CResRef(a_pIcon) : (l_pFeat != nullptr ? l_pFeat->m_cIcon : CResRef());
    a_pMenu->SetEntryStrRef(a_nIndex, l_cIcon.GetResRefStr().CStr(),
                            rpa::ModeOn(*l_pPlayer, a_nMode) ? a_nStrRefOn : a_nStrRefOff,
                            Select(this, &CQDRadialPopup::OnUseFeat), a_nFeat);
    if (a_bDisableOnOthers && m_pSlot == nullptr && !TargetIsPlayer()) {
        a_pMenu->DisableEntry(a_nIndex);
    }
}

void CQDRadialPopup::FillAttackMenu(CPanelRadialMenu* a_pMenu)
{
    CQDCCreature* l_pPlayer = rpa::Player();
    if (l_pPlayer == nullptr || a_pMenu == nullptr) {
        return;
    }
    const SelectCallback l_useFeat = Select(this, &CQDRadialPopup::OnUseFeat);
    if (PlayerHasFeat(19)) {
        AddModeFeatEntry(a_pMenu, 5, 19, nullptr, 5342, 5343, CombatModeOfFeat(19), true);
    }
    if (PlayerHasFeat(23)) {
        // Feat 23 is what opens this position, but a player who also has 17 gets 17 in its place.
        // Feats 9 and 16 share position 6 in the same way.
        AddFeatEntry(PlayerHasFeat(17) ? 17 : 23, a_pMenu, 4, l_useFeat);
    }
    if (PlayerHasFeat(rpa::kFeatCalledShot)) {
        // The shift is done on an unsigned value and cast afterwards, giving 0xFDE80005.
        // AddFeatEntry converts it back to unsigned before splitting it.
        AddFeatEntry(static_cast<int32_t>((rpa::kCalledShotLeg << 16) | rpa::kFeatCalledShot), a_pMenu, 3, l_useFeat);
        AddFeatEntry(static_cast<int32_t>((rpa::kCalledShotArm << 16) | rpa::kFeatCalledShot), a_pMenu, 1, l_useFeat);
    }
    if (PlayerHasFeat(9)) {
        AddFeatEntry(PlayerHasFeat(16) ? 16 : 9, a_pMenu, 6, l_useFeat);
    }
    if (PlayerHasFeat(28)) {
        AddModeFeatEntry(a_pMenu, 2, 28, nullptr, 5340, 5341, CombatModeOfFeat(28), true);
    }
    // These are the seven feats that the "more attacks" page can show. Owning one of them is
    // enough for the submenu, so the loop stops at the first; a feat added to that page needs
    // adding here too, or a player with only that feat could not reach it.
    for (uint16_t l_nFeat : {31, 30, 425, 389, 390, 39, 867}) {
        if (PlayerHasFeat(l_nFeat)) {
            a_pMenu->SetSubmenuEntryStrRef(7, "IR_MOREATTACKS", 1065,
                                           Builder(this, &CQDRadialPopup::NewSpecialFeatPage), rpa::kPageMoreAttacks);
            break;
        }
    }
    // Parry is offered as a skill, but its label comes from the combat mode, and OnUseSkill turns
    // the pick into a mode request.
    a_pMenu->SetEntryStrRef(0, "isk_parry", rpa::ModeOn(*l_pPlayer, rpa::kModeParry) ? 4853 : 4852,
                            Select(this, &CQDRadialPopup::OnUseSkill), rpa::kSkillParry);
    if (m_pSlot == nullptr && !TargetIsPlayer()) {
        a_pMenu->DisableEntry(0);
    }
}

CPanelRadialMenu* CQDRadialPopup::NewSpecialFeatPage(int32_t a_nKind)
{
    CPanelRadialMenu* l_pMenu = rpa::NewMenu();
    if (rpa::Player() == nullptr) {
        return l_pMenu;
    }
    switch (a_nKind) {
    case rpa::kPageMoreAttacks: {
        const SelectCallback l_useFeat = Select(this, &CQDRadialPopup::OnUseFeat);
        // No ownership test here, as AddFeatEntry makes its own; the mode entries below need one
        // each.
        AddFeatEntry(31, l_pMenu, 2, l_useFeat);
        if (PlayerHasFeat(30)) {
            AddModeFeatEntry(l_pMenu, 3, 30, "ife_rapidshot", 63804, 63805, CombatModeOfFeat(30), true);
        }
        if (PlayerHasFeat(389)) {
            // The last argument is false for 389 and 390, so these two stay enabled when the
            // target is another creature, unlike 30 and 425.
            AddModeFeatEntry(l_pMenu, 0, 389, "ife_X1Expert", 1587, 1664, CombatModeOfFeat(389), false);
        }
        if (PlayerHasFeat(390)) {
            AddModeFeatEntry(l_pMenu, 1, 390, "ife_X1ImpExp", 1700, 1738, CombatModeOfFeat(390), false);
        }
        if (PlayerHasFeat(425)) {
            AddModeFeatEntry(l_pMenu, 4, 425, "ife_X1DirFig", 3877, 3878, CombatModeOfFeat(425), true);
        }
        AddFeatEntry(867, l_pMenu, 6, l_useFeat);
        AddFeatEntry(39, l_pMenu, 5, l_useFeat);
        break;
    }
    case rpa::kPageExtraSecond:
        // Each extra page names the kind of the next one, and the third passes 0 to end the chain.
        FillExtraAbilityFeats(l_pMenu, rpa::kExtraFeatFirst + 7, rpa::kExtraFeatFirst + 13, rpa::kPageExtraThird);
        break;
    case rpa::kPageExtraThird:
        FillExtraAbilityFeats(l_pMenu, rpa::kExtraFeatFirst + 14, rpa::kExtraFeatFirst + 19, 0);
        break;
    default:
        break;
    }
    return l_pMenu;
}

// ---------------------------------------------------------------------------------------------
// Callbacks
// ---------------------------------------------------------------------------------------------

void CQDRadialPopup::OnUseFeat(int32_t a_nValue)
{
    CQDCCreature* l_pPlayer = rpa::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    // A popup opened for a quickbar slot only stores the choice. This comes before everything else
    // so that assigning a feat neither switches a mode nor uses it.
    if (m_pSlot != nullptr) {
        m_pSlot->AssignFeat(a_nValue);
        return;
    }
    const int32_t l_nMode = CombatModeOfFeat(a_nValue);
    // Feats tied to a combat mode are sent as a mode request with no target, so the popup's target
    // plays no part.
    if (l_nMode >= 0) {
        l_pPlayer->RequestInput10(static_cast<uint8_t>(l_nMode), kNoObject);
        return;
    }
    const uint16_t l_nFeat = static_cast<uint16_t>(static_cast<uint32_t>(a_nValue) & 0xFFFFu);
    const CQDFeat* l_pFeat = rpa::Feat(l_nFeat);
    // The popup is on the player but the feat is not for use on oneself, so the action picker is
    // started for it and no request is sent from here.
    if (TargetIsPlayer() && l_pFeat != nullptr && l_pFeat->m_bTargetSelf == 0) {
        // A called shot needs its upper half, or the chosen limb would be lost; feats above 1072
        // keep theirs too. For other feats the picker gets the bare feat number.
        const bool l_bWhole = l_nFeat == rpa::kFeatCalledShot || l_nFeat > rpa::kLastPlainFeat;
        (new CGuiActionPicker())->Start(CGuiActionPicker::ACTION_FEAT, l_bWhole ? a_nValue : l_nFeat, "");
        return;
    }
    // Reached with another target, with a feat usable on oneself, or with an unknown feat. The
    // value goes out whole, upper half included, together with the popup's target and position.
    l_pPlayer->RequestInput6(static_cast<uint32_t>(a_nValue), m_oidTarget, &m_vPosition);
}

void CQDRadialPopup::OnUseSkill(int32_t a_nSkill)
{
    CQDCCreature* l_pPlayer = rpa::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    if (m_pSlot != nullptr) {
        m_pSlot->AssignSkill(a_nSkill);
        return;
    }
    // Parry is a combat mode, so it is sent as one and returns before the skill requests.
    if (a_nSkill == rpa::kSkillParry) {
        l_pPlayer->RequestInput10(static_cast<uint8_t>(rpa::kModeParry), kNoObject);
        return;
    }
    if (a_nSkill == rpa::kSkillCraft) {
        l_pPlayer->RequestInput7(static_cast<uint32_t>(a_nSkill), l_pPlayer->m_idSelf);
    }
    l_pPlayer->RequestInput7(static_cast<uint32_t>(a_nSkill), m_oidTarget);
}

void CQDRadialPopup::OnToggleMode(int32_t a_nMode)
{
    CQDCCreature* l_pPlayer = rpa::Player();
    if (l_pPlayer == nullptr) {
        return;
    }
    if (m_pSlot != nullptr) {
        m_pSlot->AssignMode(a_nMode);
        return;
    }
    // The request carries just the mode number, not whether it should go on or off.
    l_pPlayer->RequestInput10(static_cast<uint8_t>(a_nMode), kNoObject);
}
