// Whether a creature may use an item (its use limitations with the Use Magic Device fallback,
// opposed scrolls, polymorph, level restriction, size and proficiency), learning a spell from a
// scroll, the save DC of the creature's spells, and the possession of carried items.
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "servercreature/qdscreature.h"
#include "gamerules/qdplayoptions.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/twoda.h"

namespace qdscreature_itemuse {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// Types 62 and 65 are two forms of one restriction and are checked together for alignment; 63 and
// 64 have a check of their own each.
constexpr uint16_t kPropertyAlignmentGroup = 62;
constexpr uint16_t kPropertyClass = 63;
constexpr uint16_t kPropertyRacialType = 64;
constexpr uint16_t kPropertySpecificAlignment = 65;
constexpr int32_t kBaseItemScroll = 75;
constexpr uint8_t kClassWizard = 10;
constexpr uint16_t kSkillUseMagicDevice = 19;
constexpr uint32_t kAiEventDestroy = 11;

// Takes a pointer to member so that one function does the null tests for the rules, the table set
// and the table itself. The result is borrowed from the owning unique_ptr and may be null, so
// callers test it before use.
C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pMember)
{
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? (l_pTables->*a_pMember).get() : nullptr;
}

CQDSpell* Spell(int32_t a_nSpell)
{
    // The id is handed on unchecked, so a -1 from GetItemFirstSpell arrives here too. Callers must
    // expect a null result.
    return g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                                                                      : nullptr;
}

// The school opposed to a school ("Opposition" of its row); -1 when the table does not say.
int32_t OppositionOf(int32_t a_nSchool)
{
    C2DA* l_pSchools = Table(&CQDTwoDimArrays::m_pSpellSchools);
    int32_t l_nOpposition = -1;
    if (l_pSchools == nullptr || l_pSchools->GetINTEntry(a_nSchool, CTavString("Opposition"), l_nOpposition) == 0) {
        return -1;
    }
    return l_nOpposition;
}

// The first class entry of the class id; the entry count when there is none.
uint8_t EntryOfClass(const CQDSCreatureStats* a_pStats, uint8_t a_nClass)
{
    // Returning the count as "not found" means callers have to compare the result with
    // GetNumClasses before they use it as an index.
    const uint8_t l_nCount = a_pStats->GetNumClasses();
    for (uint8_t i = 0; i < l_nCount; ++i) {
        if (a_pStats->GetClass(i) == a_nClass) {
            return i;
        }
    }
    return l_nCount;
}

// Alignment cell 0-8: row by law-chaos, column by good-evil.
int32_t AlignmentCell(const CQDSCreatureStats* a_pStats)
{
    // On both axes 70 and above gives 0, 31 to 69 gives 1, and 30 and below gives 2. A law-chaos
    // of 80 with a good-evil of 50 is row 0, column 1, so cell 1. The result stays within 0 to 8,
    // which the nine marks in CheckUseLimitationAlignment rely on.
    const int32_t l_nRow = a_pStats->m_nLawChaos >= 70 ? 0 : (a_pStats->m_nLawChaos > 30 ? 1 : 2);
    const int32_t l_nColumn = a_pStats->m_nGoodEvil >= 70 ? 0 : (a_pStats->m_nGoodEvil > 30 ? 1 : 2);
    return l_nRow * 3 + l_nColumn;
}

void LogProperty(const CQDItemProperty& a_property)
{
    CTavString l_sLine;
    l_sLine.Format("Checking for property %d, subtype %d\n", a_property.m_nPropertyName, a_property.m_nSubType);
    Log(l_sLine);
}

// Two types are accepted because an alignment limit can come as either of two properties; a check
// for a single type passes it twice. Only passive properties are searched.
bool HasPropertyOfType(CQDSItem* a_pItem, uint16_t a_nType, uint16_t a_nOtherType)
{
    for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
        const uint16_t l_nType = a_pItem->GetPassiveProperty(i)->m_nPropertyName;
        if (l_nType == a_nType || l_nType == a_nOtherType) {
            return true;
        }
    }
    return false;
}

// The repository that holds the item directly: the creature's inventory, or that of a container
// item the creature holds.
CQDSItemRepository* HoldingRepository(CQDSCreature* a_pCreature, CQDSItem* a_pItem, bool a_bContainers)
{
    // The answer comes from the possessor id alone, so it does not prove that the repository lists
    // the item. That is why both callers ask ContainsItem afterwards. The result can also be null
    // here if the creature has no repository.
    if (a_pItem->m_oidPossessor == a_pCreature->m_idSelf) {
        return a_pCreature->m_pItemRepository.get();
    }
    if (!a_bContainers) {
        return nullptr;
    }
    // The search goes one level down: an item in a bag the creature holds is found, but an item in
    // a bag inside that bag is not, because the inner bag's possessor is not the creature.
    CQDSItem* l_pContainer = GetServerItem(a_pItem->m_oidPossessor);
    if (l_pContainer != nullptr && l_pContainer->m_oidPossessor == a_pCreature->m_idSelf &&
        l_pContainer->m_pItemRepository != nullptr) {
        return l_pContainer->m_pItemRepository.get();
    }
    return nullptr;
}

}  // namespace qdscreature_itemuse

// Works in two steps: the subtype of the first active property is a row of the m_pIPRP_Spells
// table, and the SpellIndex cell of that row is the spell id. Further active properties are
// ignored. A null item, no active property, a missing table or an unreadable cell gives -1.
int32_t CQDSCreature::GetItemFirstSpell(CQDSItem* a_pItem)
{
    using namespace qdscreature_itemuse;
    CQDItemProperty* l_pProperty = a_pItem != nullptr ? a_pItem->GetActiveProperty(0) : nullptr;
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pIPRP_Spells);
    int32_t l_nSpell = -1;
    if (l_pProperty == nullptr || l_pTable == nullptr ||
        l_pTable->GetINTEntry(l_pProperty->m_nSubType, CTavString("SpellIndex"), l_nSpell) == 0) {
        return -1;
    }
    return l_nSpell;
}

// Compares a skill rank with a table requirement, without any dice, so the same item and rank give
// the same answer each time. a_nKind picks the requirement column: 0 for class, 1 for race, 2 for
// alignment. The item must not be null.
int CQDSCreature::CheckUseMagicDevice(CQDSItem* a_pItem, int32_t a_nKind)
{
    using namespace qdscreature_itemuse;
    if (m_pStats == nullptr || m_pStats->CanUseSkill(kSkillUseMagicDevice) == 0) {
        return 0;
    }
    const int32_t l_nRank = m_pStats->GetSkillRank(kSkillUseMagicDevice, nullptr, 0);
    // A signed 64-bit value keeps the comparison with the signed table cell free of signed and
    // unsigned mixing.
    const auto l_nCost = static_cast<int64_t>(a_pItem->GetCost(1, 0, 0, 0));
    C2DA* l_pTable = Table(&CQDTwoDimArrays::m_pSkillVsItemCost);
    if (l_pTable == nullptr) {
        return 0;
    }
    static const char* const kColumns[3] = {"SkillReq_Class", "SkillReq_Race", "SkillReq_Align"};
    // Guards the index into kColumns.
    if (a_nKind < 0 || a_nKind > 2) {
        return 0;
    }
    for (int32_t l_nRow = 0; l_nRow < l_pTable->m_nNumRows; ++l_nRow) {
        int32_t l_nCostMax = 0;
        // The first row whose cap reaches the cost decides alone, so the rows have to be in
        // ascending order of DeviceCostMax. With caps of 1000 and 3000, an item worth 1500 skips
        // the first row and is judged by the second. An item dearer than every cap falls out of
        // the loop and is refused.
        if (l_pTable->GetINTEntry(l_nRow, CTavString("DeviceCostMax"), l_nCostMax) == 0 || l_nCostMax < l_nCost) {
            continue;
        }
        int32_t l_nRequired = 0;
        // An unreadable requirement counts as a failure, and later rows are not tried after a rank
        // that is too low.
        return l_pTable->GetINTEntry(l_nRow, CTavString(kColumns[a_nKind]), l_nRequired) != 0 &&
                       l_nRank >= l_nRequired
                   ? 1
                   : 0;
    }
    return 0;
}

int CQDSCreature::CheckUseLimitationClass(CQDSItem* a_pItem)
{
    using namespace qdscreature_itemuse;
    // An item without a class property is open to everybody, and the skill is consulted only when
    // there is one. Past this point m_pStats is read without a test, so the caller must have
    // checked it, as CanUseItem does.
    if (!HasPropertyOfType(a_pItem, kPropertyClass, kPropertyClass) || CheckUseMagicDevice(a_pItem, 0) != 0) {
        return 1;
    }
    for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
        const CQDItemProperty& r_property = *a_pItem->GetPassiveProperty(i);
        if (r_property.m_nPropertyName != kPropertyClass) {
            continue;
        }
        LogProperty(r_property);
        // Several class properties are alternatives: one match between any class entry and any of
        // them is enough.
        for (uint8_t l_nEntry = 0; l_nEntry < m_pStats->GetNumClasses(); ++l_nEntry) {
            if (m_pStats->GetClass(l_nEntry) == r_property.m_nSubType) {
                return 1;
            }
        }
    }
    return 0;
}

int CQDSCreature::CheckUseLimitationRace(CQDSItem* a_pItem)
{
    using namespace qdscreature_itemuse;
    // Follows the same pattern as the class check, with kind 1 for the skill. m_pStats must be set
    // here as well.
    if (!HasPropertyOfType(a_pItem, kPropertyRacialType, kPropertyRacialType) || CheckUseMagicDevice(a_pItem, 1) != 0) {
        return 1;
    }
    for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
        const CQDItemProperty& r_property = *a_pItem->GetPassiveProperty(i);
        if (r_property.m_nPropertyName != kPropertyRacialType) {
            continue;
        }
        LogProperty(r_property);
        // Race properties are alternatives too, and only an exact match of the race id counts.
        if (r_property.m_nSubType == m_pStats->m_nRace) {
            return 1;
        }
    }
    return 0;
}

int CQDSCreature::CheckUseLimitationAlignment(CQDSItem* a_pItem)
{
    using namespace qdscreature_itemuse;
    // Either kind of alignment property is enough to restrict the item, so the skill fallback has
    // to cover both.
    if (!HasPropertyOfType(a_pItem, kPropertyAlignmentGroup, kPropertySpecificAlignment) ||
        CheckUseMagicDevice(a_pItem, 2) != 0) {
        return 1;
    }
    // The cells each alignment group marks (subtypes 1-5).
    static const std::initializer_list<int32_t> kGroupCells[6] = {
        {}, {1, 3, 4, 5, 7}, {0, 1, 2}, {6, 7, 8}, {0, 3, 6}, {2, 5, 8}};
    // All alignment properties add their cells to one set, and the creature passes if its own cell
    // is in it. For example group subtype 3 marks 6, 7 and 8; a creature with law-chaos 20 and
    // good-evil 90 is in row 2, column 0, cell 6, and may use the item.
    bool l_aMarked[9] = {};
    for (int32_t i = 0; i < a_pItem->GetPassivePropertyCount(); ++i) {
        const CQDItemProperty& r_property = *a_pItem->GetPassiveProperty(i);
        if (r_property.m_nPropertyName == kPropertyAlignmentGroup) {
            LogProperty(r_property);
            // Keeps the subtype inside kGroupCells. A subtype of 6 or more, like subtype 0 with
            // its empty list, marks nothing, so an item with no other alignment property ends up
            // refused.
            if (r_property.m_nSubType < 6) {
                // Subtype 1 marks the middle row and the middle column, so it accepts a creature
                // that is in the middle on at least one axis. The other four groups are a whole
                // row or a whole column.
                for (const int32_t l_nCell : kGroupCells[r_property.m_nSubType]) {
                    l_aMarked[l_nCell] = true;
                }
            }
        } else if (r_property.m_nPropertyName == kPropertySpecificAlignment) {
            LogProperty(r_property);
            // A specific alignment is already a cell number in the order AlignmentCell uses, so
            // the two have to change together.
            if (r_property.m_nSubType < 9) {
                l_aMarked[r_property.m_nSubType] = true;
            }
        }
    }
    return l_aMarked[AlignmentCell(m_pStats)] ? 1 : 0;
}

// Combines all the tests. The early returns settle the clear cases; after them l_bUsable starts at
// 1 and is only ever lowered, so a later test cannot undo an earlier refusal.
int CQDSCreature::CanUseItem(CQDSItem* a_pItem, int a_bIgnoreIdentified)
{
    using namespace qdscreature_itemuse;
    if (a_pItem == nullptr || m_pStats == nullptr) {
        return 0;
    }
    // These creatures skip every later test, including size, proficiency and identification.
    if (m_pStats->m_bIsDM != 0 || m_nAssociateType == 8) {
        return 1;
    }
    // Each check applies the skill fallback by itself with its own column, so a rank can be enough
    // for the class limit and still fail the alignment limit. One failure refuses the item.
    if (CheckUseLimitationAlignment(a_pItem) == 0 || CheckUseLimitationClass(a_pItem) == 0 ||
        CheckUseLimitationRace(a_pItem) == 0) {
        return 0;
    }
    int l_bUsable = 1;
    if (a_pItem->m_nBaseItem == kBaseItemScroll) {
        const uint8_t l_nEntry = EntryOfClass(m_pStats, kClassWizard);
        // School 0 stands both for a creature without the class and for an entry without a school;
        // either way the opposition test is skipped.
        const uint8_t l_nSchool = l_nEntry < m_pStats->GetNumClasses() ? m_pStats->GetSchool(l_nEntry) : 0;
        CQDSpell* l_pSpell = l_nSchool != 0 ? Spell(GetItemFirstSpell(a_pItem)) : nullptr;
        if (l_pSpell != nullptr && l_pSpell->m_nSchool == OppositionOf(l_nSchool)) {
            l_bUsable = 0;
        }
    }
    // While polymorphed, only base items 49 and 104 stay usable.
    if (m_bPolymorphed != 0 && a_pItem->m_nBaseItem != 49 && a_pItem->m_nBaseItem != 104) {
        l_bUsable = 0;
    }
    // The level and identification tests bind player-controlled creatures only. The level test
    // also needs the server option, and missing options count as off; identification is required
    // regardless of that option unless the caller waives it.
    if (GetIsPlayerControlled()) {
        const CQDPlayOptions* l_pOptions = App() != nullptr ? App()->GetServerOptions() : nullptr;
        const bool l_bLevelRestricted = l_pOptions != nullptr && l_pOptions->m_bItemLevelRestrictions != 0;
        if (l_bLevelRestricted && m_pStats->GetLevel(0) < a_pItem->GetMinEquipLevel()) {
            l_bUsable = 0;
        } else if (a_bIgnoreIdentified == 0 && a_pItem->m_bIdentified == 0) {
            l_bUsable = 0;
        }
    }
    CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    // Size and proficiency are looked up only for an item that is still usable and is a weapon by
    // its base item row, apart from the exceptions listed here.
    if (l_bUsable != 0 && l_pBase != nullptr && l_pBase->m_nWeaponWield != 1 && l_pBase->m_nWeaponType != 0 &&
        a_pItem->m_nBaseItem != 36 && a_pItem->m_nBaseItem != 78) {
        const int32_t l_nRelation = static_cast<int32_t>(l_pBase->m_nWeaponSize) - m_nCreatureSize;
        // A weapon may be at most one size above the creature and two below it. For creature size
        // 3, weapon sizes 1 to 4 pass, while size 5 gives a relation of 2 and is refused.
        if (l_nRelation < -2 || l_nRelation > 1) {
            l_bUsable = 0;
        } else {
            const uint32_t l_nSlots = l_pBase->m_nEquipableSlots;
            // Keeps only the lowest set bit, since ~x + 1 is the two's complement negation of x.
            // Slots 0x30 give 0x10; a mask of 0 gives 0.
            const uint32_t l_nFirstSlot = l_nSlots & (~l_nSlots + 1);
            if (IsProficientWithItem(a_pItem, l_nFirstSlot) == 0) {
                l_bUsable = 0;
            }
        }
    }
    // Stands outside the weapon block, so it holds for this base item whatever its weapon type is.
    if (a_pItem->m_nBaseItem == 57 && (m_nCreatureSize == 1 || m_nCreatureSize == 2)) {
        l_bUsable = 0;
    }
    return l_bUsable;
}

// All refusals come before the first change, so a return of 0 leaves both the known spells and the
// scroll as they were. Keep new tests above AddKnownSpell. Some refusals send a feedback message
// and others are silent.
int CQDSCreature::LearnSpellFromScroll(uint32_t a_oidScroll)
{
    using namespace qdscreature_itemuse;
    CQDSItem* l_pScroll = GetServerItem(a_oidScroll);
    if (l_pScroll == nullptr || l_pScroll->m_nBaseItem != kBaseItemScroll) {
        SendFeedbackMessage(78, nullptr, nullptr);
        return 0;
    }
    if (l_pScroll->GetActivePropertyCount() == 0 || m_pStats == nullptr) {
        return 0;
    }
    const int32_t l_nSpell = GetItemFirstSpell(l_pScroll);
    CQDSpell* l_pSpell = Spell(l_nSpell);
    if (l_pSpell == nullptr) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr;
    const uint8_t l_nExpansion = CQDRules::GetSpellExpansion(static_cast<uint32_t>(l_nSpell));
    // Applies only when a player is found for this creature; other creatures learn without the
    // expansion test.
    if (l_pPlayer != nullptr && l_nExpansion != 0 && l_pPlayer->HasExpansionPack(l_nExpansion, 0) == 0) {
        return 0;
    }
    const uint8_t l_nEntry = EntryOfClass(m_pStats, kClassWizard);
    if (l_nEntry >= m_pStats->GetNumClasses()) {
        SendFeedbackMessage(79, nullptr, nullptr);
        return 0;
    }
    const uint8_t l_nLevel = l_pSpell->GetSpellLevel(kClassWizard);
    // Has to come before the level is used to look up slots and known spells. The value 255, which
    // GetSpellSaveDC treats as "no level for this class", is caught here too.
    if (l_nLevel >= CQDSCreatureClass::kSpellLevels) {
        SendFeedbackMessage(224, nullptr, nullptr);
        return 0;
    }
    // The class must have at least one slot per day at the spell's level, so a spell above the
    // creature's present reach cannot be learned early.
    if (m_pStats->GetSpellSlotsPerDay(l_nEntry, l_nLevel) == 0) {
        SendFeedbackMessage(80, nullptr, nullptr);
        return 0;
    }
    CQDSCreatureClass& r_entry = m_pStats->m_aClasses[l_nEntry];
    if (r_entry.GetNumKnownSpells(l_nLevel) >= CQDSCreatureClass::kMaxKnownSpells) {
        SendFeedbackMessage(81, nullptr, nullptr);
        return 0;
    }
    const uint8_t l_nSchool = m_pStats->GetSchool(l_nEntry);
    if (l_nSchool != 0 && OppositionOf(l_nSchool) == l_pSpell->m_nSchool) {
        SendFeedbackMessage(219, nullptr, nullptr);
        return 0;
    }
    // The id passed in does not show that the creature has the scroll, so possession is checked
    // here, in the inventory or in a container directly within it.
    CQDSItemRepository* l_pHolder = HoldingRepository(this, l_pScroll, true);
    if (l_pHolder == nullptr || l_pHolder->ContainsItem(l_pScroll) == 0) {
        SendFeedbackMessage(220, nullptr, nullptr);
        return 0;
    }
    // Without this scan a known spell would be entered a second time and the scroll spent for
    // nothing.
    for (uint16_t i = 0; i < r_entry.GetNumKnownSpells(l_nLevel); ++i) {
        if (r_entry.GetKnownSpell(l_nLevel, i) == l_nSpell) {
            SendFeedbackMessage(221, nullptr, nullptr);
            return 0;
        }
    }
    r_entry.AddKnownSpell(l_nLevel, static_cast<uint32_t>(l_nSpell));
    // One scroll is used up. A stack of 2 or more just shrinks by one and keeps its object; a
    // stack of 1 or 0 goes through removal and destruction.
    if (l_pScroll->m_nStackSize < 2) {
        RemoveItem(l_pScroll, 0, 0, 0, 1);
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        // The object is not deleted on the spot; an event with zero delay is queued for its id. If
        // it cannot be queued, the possessor is cleared so that the scroll no longer names this
        // creature as its holder.
        if (l_pMaster == nullptr ||
            l_pMaster->AddEventAfterDelay(0, 0, m_idSelf, l_pScroll->m_idSelf, kAiEventDestroy, nullptr) == 0) {
            l_pScroll->m_oidPossessor = QD_OBJECT_INVALID;
        }
    } else {
        --l_pScroll->m_nStackSize;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetInteger(0, l_nSpell);
    SendFeedbackMessage(222, l_pRecord, nullptr);
    return 1;
}

// The source of the spell picks the formula: an item, then the marker values 255 and 254 in
// m_nSpellClass, then a normal class entry. A class spell of level 3 with ability modifier 4,
// focus 2 and one negative level gives 10 + 3 + 4 + 2 - 1 = 18. Without a spell or stats the
// result is a flat 14.
int32_t CQDSCreature::GetSpellSaveDC(int32_t a_nSpell)
{
    using namespace qdscreature_itemuse;
    CQDSpell* l_pSpell = Spell(a_nSpell);
    if (l_pSpell == nullptr || m_pStats == nullptr) {
        return 14;
    }
    const int32_t l_nInnate = l_pSpell->m_lstSpellLevel[CQDSpell::LEVEL_INNATE];
    // Comes before the class is looked at, so the creature's own abilities do not affect an item's
    // spell. Innate level 3 gives 16.
    if (m_bSpellFromItem != 0) {
        return l_nInnate + 13;
    }
    const uint8_t l_nClassSlot = m_nSpellClass;
    if (l_nClassSlot == 255) {
        // With neither a class nor a feat to go by, the item formula is used.
        if (m_nLastSpellFeat == 0xffff) {
            return l_nInnate + 13;
        }
        // The level records name the class by its id: its class entry gives the level and the
        // casting ability.
        const uint8_t l_nClassId = m_pStats->GetClassForFeat(m_nLastSpellFeat);
        uint8_t l_nEntry = 0;
        while (l_nEntry < m_pStats->GetNumClasses() && m_pStats->GetClass(l_nEntry) != l_nClassId) {
            ++l_nEntry;
        }
        if (l_nEntry >= m_pStats->GetNumClasses()) {
            return l_nInnate + 13;
        }
        // For a feat the class level replaces the spell level: class level 7 and modifier 3 give
        // 20. The spell's innate level plays no part here.
        return 10 + m_pStats->GetClassLevel(l_nEntry, 0) + m_pStats->GetCastingAbilityModifier(l_nEntry);
    }
    if (l_nClassSlot == 254) {
        return 10 + l_nInnate + m_pStats->GetAbilityMod(CQDSCreatureStats::kAbilityCHA);
    }
    if (l_nClassSlot >= m_pStats->GetNumClasses()) {
        return 10 + l_nInnate;
    }
    const uint8_t l_nClass = m_pStats->GetClass(l_nClassSlot);
    // The level is taken from the first source that has one: the override, where 0 means none,
    // then the spell's own level for the class, then that of its master spell, and last the innate
    // level. 255 marks a spell the class does not have.
    int32_t l_nLevel = m_cCurrentSpell.m_nLevelOverride;
    if (l_nLevel == 0) {
        l_nLevel = l_pSpell->GetSpellLevel(l_nClass);
        if (l_nLevel == 255) {
            CQDSpell* l_pMaster = Spell(l_pSpell->m_nMasterSpell);
            l_nLevel = l_pMaster != nullptr ? l_pMaster->GetSpellLevel(l_nClass) : 255;
        }
        if (l_nLevel == 255) {
            l_nLevel = l_nInnate;
        }
    }
    int32_t l_nFocus = 0;
    const int32_t l_nSchool = l_pSpell->m_nSchool;
    if (l_nSchool >= 1 && l_nSchool <= 8) {
        // The ids of the first feat are not in one run: school 1 has 35, and schools 2 to 8 have
        // 166 to 172. The two stronger feats are consecutive, 393 to 400 and 610 to 617.
        const auto l_nFirstFeat = static_cast<uint16_t>(l_nSchool == 1 ? 35 : 166 + l_nSchool - 2);
        // Tested from the strongest down because the bonuses replace each other: a creature with
        // all three feats gets 6, not 12.
        if (m_pStats->HasFeat(static_cast<uint16_t>(609 + l_nSchool)) != 0) {
            l_nFocus = 6;
        } else if (m_pStats->HasFeat(static_cast<uint16_t>(392 + l_nSchool)) != 0) {
            l_nFocus = 4;
        } else if (m_pStats->HasFeat(l_nFirstFeat) != 0) {
            l_nFocus = 2;
        }
    }
    // Levels drained from the casting class weaken its spells.
    return 10 + l_nLevel + m_pStats->GetCastingAbilityModifier(l_nClassSlot) + l_nFocus -
           m_pStats->GetClassNegativeLevels(l_nClassSlot);
}

int CQDSCreature::RemoveItemFromPossession(CQDSItem* a_pItem, int a_bSearchContainers)
{
    using namespace qdscreature_itemuse;
    if (a_pItem == nullptr) {
        return 0;
    }
    CQDSItemRepository* l_pHolder = HoldingRepository(this, a_pItem, a_bSearchContainers != 0);
    // A matching possessor id is not enough; the repository must list the item, otherwise nothing
    // is removed and the result is 0.
    if (l_pHolder == nullptr || l_pHolder->ContainsItem(a_pItem) == 0) {
        return 0;
    }
    // This function only takes the item out of its repository; it does not delete the item.
    l_pHolder->RemoveItem(a_pItem);
    return 1;
}

// Stamps the creature's present id on what it carries. HoldingRepository compares possessor ids
// with m_idSelf, so items left with another id would not be found as carried. Contents of
// containers are not visited, since they name their container as possessor.
void CQDSCreature::ClaimCarriedItems()
{
    for (uint32_t l_nSlot = 0; l_nSlot < static_cast<uint32_t>(kMaxEquipped); ++l_nSlot) {
        // Slots are addressed by a bit mask, not by number: slot 3 is asked for as 8.
        CQDSItem* l_pItem = m_pEquippedItems != nullptr ? m_pEquippedItems->GetItemInSlot(1u << l_nSlot) : nullptr;
        if (l_pItem != nullptr) {
            l_pItem->SetPossessor(m_idSelf, 0, 0, 0);
        }
    }
    if (m_pItemRepository == nullptr) {
        return;
    }
    m_pItemRepository->m_oidOwner = m_idSelf;
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        CQDSItem* l_pItem = GetServerItem(m_pItemRepository->GetItemIdAt(i));
        // An id that no longer leads to an item is passed over, so the loop still reaches the
        // rest.
        if (l_pItem != nullptr) {
            l_pItem->SetPossessor(m_idSelf, 0, 0, 0);
        }
    }
}
