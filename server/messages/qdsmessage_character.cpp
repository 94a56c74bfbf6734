// The character record ('I') of the player's own creature and the comparisons behind its mask:
// each section is sent only when its comparison with the player's character copy finds a change,
// and the copy takes the sent values right after the record so that the next mask compares with
// exactly what the client holds.
#include <algorithm>

#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"

namespace qdsmessage_character {

// The bounds come from the copy, so creature and copy are walked over the same class entries,
// spell levels and queue places.
constexpr int kEntries = CQDSLastSentCharacter::kClassEntries;
constexpr int kLevels = CQDSLastSentCharacter::kSpellLevels;
constexpr int kActions = CQDSLastSentCharacter::kActionEntries;
// The three perception bits the client is told about. Both sides are masked with them before a
// comparison, so a change in any other flag does not cause a record.
constexpr uint8_t kPerceptionBits = 0x13;
constexpr uint8_t kPerceptionThird = 0x10;
// Class entries with one of these two numbers are followed by their remaining uses, the others by
// their memorised slot counts.
constexpr uint8_t kSpontaneousClassA = 1;
constexpr uint8_t kSpontaneousClassB = 9;

// Section bits of the record. GetCharacterMask sets them, WriteCharacterRecord writes the sections
// they name and CopyCharacterValues stores the same sections, so a new part needs a place in all
// three. The sections are not written in bit order: PART_STATE, 0x8, goes out before PART_FEATS,
// 0x4.
enum : uint16_t {
    PART_GOLD = 0x1,
    PART_SKILLS = 0x2,
    PART_FEATS = 0x4,
    PART_STATE = 0x8,
    PART_KNOWN = 0x10,
    PART_MEMORISED = 0x20,
    PART_USES = 0x40,
    PART_SLOT_COUNTS = 0x80,
    PART_ACTIONS = 0x100,
    PART_MAP = 0x200,
    PART_ICONS = 0x400,
    PART_ABILITIES = 0x800,
    PART_PERCEPTION = 0x2000,
    PART_SPECIAL = 0x4000,
    PART_POLYMORPH = 0x8000,
};

// Decides by the class held in the entry, not by the entry's number. SpellUsesChanged and
// MemorizedSlotCountsChanged split the entries by this answer, so each entry is compared in
// exactly one of them.
bool IsSpontaneous(const CQDSCreatureStats& a_stats, int a_nEntry)
{
    const uint8_t l_nClass = a_stats.m_aClasses[a_nEntry].m_nClass;
    return l_nClass == kSpontaneousClassA || l_nClass == kSpontaneousClassB;
}

uint8_t CreatureUses(const CQDSCreatureStats& a_stats, int a_nEntry, int a_nLevel)
{
    return a_stats.GetSpellsRemaining(static_cast<uint8_t>(a_nEntry), static_cast<uint8_t>(a_nLevel));
}

// A negative count from the stats becomes 0, so callers can loop up to the result and compare it
// with the copy's count directly.
int32_t CreatureSlotCount(const CQDSCreatureStats& a_stats, int a_nEntry, int a_nLevel)
{
    return std::max<int32_t>(0, a_stats.GetNumMemorizedSpellSlots(static_cast<uint8_t>(a_nEntry),
                                                                  static_cast<uint8_t>(a_nLevel)));
}

// The creature's memorised slot: -1 spell when empty. A spell the rules do not know counts as
// empty: the copy cannot hold it, so it would otherwise be found changed in every update.
CQDSSentMemorisedSpell CreatureSlot(const CQDSCreatureStats& a_stats, int a_nEntry, int a_nLevel, int32_t a_nSlot)
{
    CQDSSentMemorisedSpell l_slot;
    const uint8_t l_nEntry = static_cast<uint8_t>(a_nEntry);
    const uint8_t l_nLevel = static_cast<uint8_t>(a_nLevel);
    // The slot number is narrowed to a byte for the stats, so a larger one has to be caught first:
    // 256 would turn into 0 and return the spell of the wrong slot.
    const int32_t l_nSpell =
        a_nSlot < 0 || a_nSlot > 255 ? -1 : a_stats.GetMemorizedSpellId(l_nEntry, l_nLevel, static_cast<uint8_t>(a_nSlot));
    if (l_nSpell < 0 || !CQDSLastSentCharacter::IsRulesSpell(static_cast<uint32_t>(l_nSpell))) {
        // 0xffffffff marks the empty slot. The other fields are not filled in this case, so
        // callers test the spell before they use them.
        l_slot.m_nSpell = 0xffffffffu;
        return l_slot;
    }
    const uint8_t l_nSlot = static_cast<uint8_t>(a_nSlot);
    l_slot.m_nSpell = static_cast<uint32_t>(l_nSpell);
    l_slot.m_bReady = a_stats.GetMemorizedSpellReady(l_nEntry, l_nLevel, l_nSlot) != 0 ? 1 : 0;
    l_slot.m_nMetaMagic = a_stats.GetMemorizedSpellMetaMagic(l_nEntry, l_nLevel, l_nSlot);
    l_slot.m_bDomainSpell = a_stats.GetMemorizedSpellIsDomain(l_nEntry, l_nLevel, l_nSlot) != 0 ? 1 : 0;
    return l_slot;
}

// A memorised change travels through the copy's change list as two words: the spell, then the
// slot, level, ready and domain flags and metamagic byte.
uint32_t PackSlotChange(int32_t a_nSlot, int a_nLevel, const CQDSSentMemorisedSpell& a_slot)
{
    // Slot 3 of level 2, ready, no domain spell, metamagic 4 gives 0x04010203: the slot in the
    // lowest byte, the level above it, ready in bit 16, domain in bit 17 and metamagic in the top
    // byte. WriteCharacterRecord takes the word apart with the same shifts, so both places have to
    // change together.
    return (static_cast<uint32_t>(a_nSlot) & 0xffu) | (static_cast<uint32_t>(a_nLevel) & 0xffu) << 8 |
           (a_slot.m_bReady != 0 ? 1u : 0u) << 16 | (a_slot.m_bDomainSpell != 0 ? 1u : 0u) << 17 |
           static_cast<uint32_t>(a_slot.m_nMetaMagic) << 24;
}

// The area ids and the blocks are two parallel lists, where the same index belongs together. Only
// the length both lists have is searched, from the end, so the later entry wins if an area is
// listed twice. The creature keeps ownership of the block; null means it has none for this area.
uint8_t* ExploredBlock(CQDSCreature& r_creature, uint32_t a_oidArea)
{
    const size_t l_nAreas = std::min(static_cast<size_t>(std::max(r_creature.m_aExploredAreas.num, 0)),
                                     r_creature.m_lstExploredBlocks.size());
    for (size_t i = l_nAreas; i-- > 0;) {
        if (r_creature.m_aExploredAreas[static_cast<int32_t>(i)] == a_oidArea) {
            return r_creature.m_lstExploredBlocks[i].get();
        }
    }
    return nullptr;
}

// Null when there is no server application, when the creature is in no area, or when the id does
// not lead to an area. The map methods take that as nothing to compare or copy.
CQDSArea* CreatureArea(CQDSCreature& r_creature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr && r_creature.m_oidArea != QD_OBJECT_INVALID
                                   ? l_pApp->GetGameObject(r_creature.m_oidArea)
                                   : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerArea() : nullptr;
}

// The map bytes both sides hold: the area's length, never past the copy's 128 bytes.
int32_t MapLength(const CQDSArea& a_area)
{
    // An area with 40 bytes gives 40 and one with 200 gives 128. The limit keeps reads and writes
    // inside the copy's map, and the result fits the length byte in WriteExploredMapPart.
    return std::min<int32_t>(a_area.m_nExploreBytes, CQDSLastSentCharacter::kExploredBytes);
}

// Binds the copy's map to the creature's area when it has none or another one.
void PrepareCopyMap(CQDSLastSentCharacter& r_copy, uint32_t a_oidArea)
{
    // Has to run before the copy's map is indexed. Afterwards the map exists and is bound to this
    // area, so the bits of two different areas are not compared with each other.
    if (r_copy.m_pExploredMap == nullptr) {
        r_copy.AllocateExploredMap();
        r_copy.BindExploredMap(a_oidArea);
    } else if (r_copy.m_oidExploredArea != a_oidArea) {
        r_copy.BindExploredMap(a_oidArea);
    }
}

// Compares the id and the two icons only. Target and location are left to ActionQueueChanged,
// which checks them itself; WriteActionQueuePart uses this test alone to pair sent entries with
// live ones.
bool ActionsMatch(const CQDSSentActionEntry& a_copy, const CQDSCreature::CQDSQueueDisplayEntry& a_live)
{
    return a_copy.m_nId == a_live.m_nGroupId && a_copy.m_nType == a_live.m_nActionIcon &&
           a_copy.m_nFurther == a_live.m_nCombatIcon;
}

bool Contains(const std::vector<uint16_t>& a_list, uint16_t a_nFeat)
{
    return std::find(a_list.begin(), a_list.end(), a_nFeat) != a_list.end();
}

// The same test for the creature's own list type, so that feats can be looked up in both
// directions when the record is written.
bool Contains(const CTavArrayList<uint16_t>& a_list, uint16_t a_nFeat)
{
    for (int32_t i = 0; i < a_list.num; ++i) {
        if (a_list[i] == a_nFeat) {
            return true;
        }
    }
    return false;
}

uint16_t UsableSkills(const CQDSCreatureStats& a_stats, uint32_t& r_nSet)
{
    // Without rules there are no skills and the set stays empty. The set has 32 bits, and the loop
    // stops there because a larger shift would be undefined. Usable skills 0 and 3 give 0x9.
    const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    r_nSet = 0;
    for (uint16_t i = 0; i < l_nSkills && i < 32; ++i) {
        if (a_stats.CanUseSkill(i) != 0) {
            r_nSet |= 1u << i;
        }
    }
    return l_nSkills;
}

// Fills the six base scores and the six current ones. The stats pointer is used without a test, so
// callers must have checked it.
void BaseAbilities(CQDSCreature& r_creature, uint8_t (&r_base)[6], uint8_t (&r_now)[6])
{
    const CQDSCreatureStats& r_stats = *r_creature.m_pStats;
    for (int i = 0; i < 6; ++i) {
        r_base[i] = r_stats.m_aAbilityScores[i];
        r_now[i] = r_stats.GetAbilityStat(static_cast<uint8_t>(i));
    }
    // While the creature is polymorphed, the first three base scores come from the values saved
    // before the change, so the client keeps the creature's own strength, dexterity and
    // constitution as base. The current scores are left as the stats give them.
    if (r_creature.m_bPolymorphed != 0) {
        r_base[0] = r_creature.m_nPrePolySTR;
        r_base[1] = r_creature.m_nPrePolyDEX;
        r_base[2] = r_creature.m_nPrePolyCON;
    }
}

}  // namespace qdsmessage_character

using namespace qdsmessage_character;

// ---- Comparisons ----

int CQDSMessage::PerceptionListChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return 0;
    }
    const CTavArrayList<CQDSPerceptionEntry>& r_live = a_pCreature->m_lstPerception;
    // Entries are compared place by place, so the same objects in another order count as changed
    // too. The record looks entries up by object id instead, and in that case sends two counts of
    // 0.
    if (static_cast<size_t>(r_live.num) != a_pCopy->m_lstPerception.size()) {
        return 1;
    }
    for (int32_t i = 0; i < r_live.num; ++i) {
        const CQDSSentPerception& r_sent = a_pCopy->m_lstPerception[static_cast<size_t>(i)];
        if (r_sent.m_oidObject != r_live[i].m_oidObject ||
            (r_sent.m_nFlags & kPerceptionBits) != (r_live[i].m_nFlags & kPerceptionBits)) {
            return 1;
        }
    }
    return 0;
}

int CQDSMessage::FeatListsChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    const CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    // Equal counts let the loops below test one direction only. If no feat is listed twice, a feat
    // that was lost must have been replaced by one the copy does not have, and that one is found.
    if (static_cast<size_t>(r_stats.m_lstFeats.num) != a_pCopy->m_lstFeats.size() ||
        static_cast<size_t>(r_stats.m_lstBonusFeats.num) != a_pCopy->m_lstBonusFeats.size() ||
        static_cast<size_t>(r_stats.m_lstFeatUses.num) != a_pCopy->m_lstFeatUses.size()) {
        return 1;
    }
    for (int32_t i = 0; i < r_stats.m_lstFeats.num; ++i) {
        if (!Contains(a_pCopy->m_lstFeats, r_stats.m_lstFeats[i])) {
            return 1;
        }
    }
    for (int32_t i = 0; i < r_stats.m_lstBonusFeats.num; ++i) {
        if (!Contains(a_pCopy->m_lstBonusFeats, r_stats.m_lstBonusFeats[i])) {
            return 1;
        }
    }
    // Uses are compared by place, feat and number used together, so this also notices a feat use
    // that leaves the feat lists themselves unchanged.
    for (int32_t i = 0; i < r_stats.m_lstFeatUses.num; ++i) {
        const CQDSFeatUses* l_pUses = r_stats.m_lstFeatUses[i];
        const CQDSSentFeatUses& r_sent = a_pCopy->m_lstFeatUses[static_cast<size_t>(i)];
        if (l_pUses == nullptr || l_pUses->m_nFeat != r_sent.m_nFeat || l_pUses->m_nUsed != r_sent.m_nUsed) {
            return 1;
        }
    }
    return 0;
}

int CQDSMessage::CollectKnownSpellChanges(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    // Besides the answer, this fills the copy's lists of added and removed spells, which
    // WriteCharacterRecord sends later. It appends, so the lists must be empty on entry;
    // CopyCharacterValues and WriteOwnCharacter clear them at the end of an update.
    const CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    int l_bChanged = 0;
    for (int c = 0; c < kEntries; ++c) {
        std::vector<uint32_t>& r_added = *a_pCopy->ChangeList(CHANGES_KNOWN_ADDED, c);
        std::vector<uint32_t>& r_removed = *a_pCopy->ChangeList(CHANGES_KNOWN_REMOVED, c);
        for (int l = 0; l < kLevels; ++l) {
            const int32_t l_nLive =
                std::max<int32_t>(0, r_stats.GetNumKnownSpells(static_cast<uint8_t>(c), static_cast<uint8_t>(l)));
            // Walks both lists in step. Sent 5, 7, 9 against live 5, 9, 12: 5 matches, 7 is not
            // the live 9 and is removed, 9 matches, and 12 is left over and added. If a spell is
            // inserted in front, as with sent 5, 7 and live 3, 5, 7, both old spells are removed
            // and all three are added, which still leads to the right list.
            int32_t p = 0;
            for (int32_t i = 0; i < a_pCopy->GetKnownSpellCount(c, l); ++i) {
                const int64_t l_nSent = a_pCopy->GetKnownSpell(c, l, i);
                if (p < l_nLive &&
                    l_nSent == r_stats.GetKnownSpell(static_cast<uint8_t>(c), static_cast<uint8_t>(l), p)) {
                    ++p;
                } else {
                    r_removed.push_back(static_cast<uint32_t>(l_nSent));
                }
            }
            for (; p < l_nLive; ++p) {
                r_added.push_back(
                    static_cast<uint32_t>(r_stats.GetKnownSpell(static_cast<uint8_t>(c), static_cast<uint8_t>(l), p)));
            }
        }
        if (!r_added.empty() || !r_removed.empty()) {
            l_bChanged = 1;
        }
    }
    return l_bChanged;
}

int CQDSMessage::CollectMemorizedSlotChanges(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    // Fills two lists for each class entry: slots to clear, and slots to set as pairs of words.
    // Like the known spell lists they are appended to, so they must be empty on entry.
    const CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    int l_bChanged = 0;
    for (int c = 0; c < kEntries; ++c) {
        std::vector<uint32_t>& r_changes = *a_pCopy->ChangeList(CHANGES_SLOTS, c);
        std::vector<uint32_t>& r_cleared = *a_pCopy->ChangeList(CHANGES_SLOTS_CLEARED, c);
        for (int l = 0; l < kLevels; ++l) {
            // Runs to the larger of the two counts. If the creature went from 4 slots to 2, slots
            // 2 and 3 read as empty on the live side, and a spell the client still holds there is
            // cleared.
            const int32_t l_nSlots = std::max(CreatureSlotCount(r_stats, c, l), a_pCopy->GetMemorisedSlotCount(c, l));
            for (int32_t s = 0; s < l_nSlots; ++s) {
                const CQDSSentMemorisedSpell l_live = CreatureSlot(r_stats, c, l, s);
                const int64_t l_nLiveSpell = l_live.m_nSpell == 0xffffffffu ? -1 : static_cast<int64_t>(l_live.m_nSpell);
                const int64_t l_nSentSpell = a_pCopy->GetMemorisedSpell(c, l, s);
                // With the same spell on both sides, only a different ready flag makes an entry.
                // It is sent as a setting of the slot, without a clear before it.
                if (l_nLiveSpell == l_nSentSpell) {
                    const CQDSSentMemorisedSpell* l_pSent = a_pCopy->GetMemorisedEntry(c, l, s);
                    if (l_nLiveSpell == -1 || l_pSent == nullptr || (l_pSent->m_bReady != 0) == (l_live.m_bReady != 0)) {
                        continue;
                    }
                    r_changes.push_back(l_live.m_nSpell);
                    r_changes.push_back(PackSlotChange(s, l, l_live));
                    continue;
                }
                // An exchanged spell makes both entries, the clear for the old one and the setting
                // for the new one. A slot that was merely emptied makes the clear alone, and one
                // that was merely filled the setting alone. Level 2, slot 3 is stored in the clear
                // list as 0x203.
                if (l_nSentSpell != -1) {
                    r_cleared.push_back(static_cast<uint32_t>(l) << 8 | static_cast<uint32_t>(s & 0xff));
                }
                if (l_nLiveSpell != -1) {
                    r_changes.push_back(l_live.m_nSpell);
                    r_changes.push_back(PackSlotChange(s, l, l_live));
                }
            }
        }
        if (!r_changes.empty() || !r_cleared.empty()) {
            l_bChanged = 1;
        }
    }
    return l_bChanged;
}

int CQDSMessage::SpellUsesChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    // Only answers whether something changed and stops at the first difference. Which entries and
    // levels changed is worked out again when the record is written, against the same copy.
    const CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    for (int c = 0; c < kEntries; ++c) {
        if (!IsSpontaneous(r_stats, c)) {
            continue;
        }
        for (int l = 0; l < kLevels; ++l) {
            if (CreatureUses(r_stats, c, l) != a_pCopy->GetUses(c, l)) {
                return 1;
            }
        }
    }
    return 0;
}

int CQDSMessage::MemorizedSlotCountsChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    // The counterpart of SpellUsesChanged for the remaining class entries. The stats' count is
    // raised to at least 0 before the comparison.
    const CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    for (int c = 0; c < kEntries; ++c) {
        if (IsSpontaneous(r_stats, c)) {
            continue;
        }
        for (int l = 0; l < kLevels; ++l) {
            if (CreatureSlotCount(r_stats, c, l) != a_pCopy->GetMemorisedSlotCount(c, l)) {
                return 1;
            }
        }
    }
    return 0;
}

int32_t CQDSMessage::CountSpecialAbilityChanges(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    // The result is not only a yes or no: WriteSpecialAbilityChanges sends it as the number of
    // entries that follow. The tests here and there therefore have to stay the same, or the reader
    // would stop too early or too late.
    const CTavArrayList<CQDSSpecialAbility>& r_live = a_pCreature->m_pStats->m_lstSpecialAbilities;
    const std::vector<CQDSSentSpecialAbility>* l_pSent = a_pCopy->m_pSpecialAbilities.get();
    const size_t l_nSent = l_pSent != nullptr ? l_pSent->size() : 0;
    // A different length counts once, for the 'S' entry. With 2 abilities sent, 3 live and the
    // first one changed, the result is 3: the length, ability 0 and ability 2.
    int32_t l_nDifferences = static_cast<size_t>(r_live.num) != l_nSent ? 1 : 0;
    for (int32_t i = 0; i < r_live.num; ++i) {
        if (static_cast<size_t>(i) >= l_nSent) {
            ++l_nDifferences;
            continue;
        }
        const CQDSSentSpecialAbility& r_entry = (*l_pSent)[static_cast<size_t>(i)];
        if (r_entry.m_nSpell != static_cast<int32_t>(r_live[i].m_nSpellId) ||
            r_entry.m_bReady != static_cast<int32_t>(r_live[i].m_nFlags & 1u) ||
            r_entry.m_nCasterLevel != static_cast<uint8_t>(r_live[i].m_nCasterLevel)) {
            ++l_nDifferences;
        }
    }
    return l_nDifferences;
}

void CQDSMessage::WriteSpecialAbilityChanges(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    const int32_t l_nDifferences = CountSpecialAbilityChanges(a_pCreature, a_pCopy);
    // The count is written even when there is nothing to compare, where it is 0, so the reader
    // finds its word in any case.
    WriteWord(static_cast<uint16_t>(l_nDifferences));
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return;
    }
    const CTavArrayList<CQDSSpecialAbility>& r_live = a_pCreature->m_pStats->m_lstSpecialAbilities;
    const std::vector<CQDSSentSpecialAbility>* l_pSent = a_pCopy->m_pSpecialAbilities.get();
    const size_t l_nSent = l_pSent != nullptr ? l_pSent->size() : 0;
    // The new length goes first. Abilities dropped from the end get no entry of their own: after 3
    // sent and 1 live with the first unchanged, the 'S' entry with length 1 is all that is
    // written.
    if (static_cast<size_t>(r_live.num) != l_nSent) {
        WriteChar('S');
        WriteWord(static_cast<uint16_t>(r_live.num));
    }
    for (int32_t i = 0; i < r_live.num; ++i) {
        const CQDSSpecialAbility& r_ability = r_live[i];
        if (static_cast<size_t>(i) < l_nSent) {
            const CQDSSentSpecialAbility& r_entry = (*l_pSent)[static_cast<size_t>(i)];
            if (r_entry.m_nSpell == static_cast<int32_t>(r_ability.m_nSpellId) &&
                r_entry.m_bReady == static_cast<int32_t>(r_ability.m_nFlags & 1u) &&
                r_entry.m_nCasterLevel == static_cast<uint8_t>(r_ability.m_nCasterLevel)) {
                continue;
            }
        }
        // A 'U' entry carries the whole ability with its index, both for one that changed and for
        // one beyond the sent length.
        WriteChar('U');
        WriteWord(static_cast<uint16_t>(i));
        WriteBool(static_cast<int>(r_ability.m_nFlags & 1u));
        WriteByte(static_cast<uint8_t>(r_ability.m_nCasterLevel));
        WriteWord(static_cast<uint16_t>(r_ability.m_nSpellId));
    }
}

int CQDSMessage::ActionQueueChanged(CQDSCreature* a_pCreature, const CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return 0;
    }
    // Compares place by place and includes target and location, so it is stricter than
    // ActionsMatch: an action that moved to another place in the queue is a change here.
    for (int i = 0; i < kActions; ++i) {
        const CQDSSentActionEntry& r_sent = a_pCopy->m_aActionEntries[i];
        const CQDSCreature::CQDSQueueDisplayEntry& r_live = a_pCreature->m_aQueueDisplay[i];
        if (!ActionsMatch(r_sent, r_live) || r_sent.m_oidTarget != r_live.m_oidTarget ||
            r_sent.m_vLocation[0] != r_live.m_vTarget[0] || r_sent.m_vLocation[1] != r_live.m_vTarget[1] ||
            r_sent.m_vLocation[2] != r_live.m_vTarget[2]) {
            return 1;
        }
    }
    return 0;
}

int CQDSMessage::ExploredMapChanged(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return 0;
    }
    CQDSArea* l_pArea = CreatureArea(*a_pCreature);
    if (l_pArea == nullptr) {
        return 0;
    }
    // Without a map the client has been told nothing yet, so the answer is yes even when the
    // creature has no block for the area. The copy's map is created here, which is why the copy is
    // not const.
    if (a_pCopy->m_pExploredMap == nullptr) {
        PrepareCopyMap(*a_pCopy, l_pArea->m_idSelf);
        return 1;
    }
    // Binding comes before the comparison, so that after a change of area the creature's bits are
    // held against a map bound to the new area.
    PrepareCopyMap(*a_pCopy, l_pArea->m_idSelf);
    const uint8_t* l_pLive = ExploredBlock(*a_pCreature, l_pArea->m_idSelf);
    if (l_pLive == nullptr) {
        return 0;
    }
    const int32_t l_nLength = MapLength(*l_pArea);
    return std::equal(l_pLive, l_pLive + l_nLength, a_pCopy->m_pExploredMap.get()) ? 0 : 1;
}

int32_t CQDSMessage::CountExploredMapBits(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                                          int32_t& r_nCleared)
{
    r_nCleared = 0;
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return 0;
    }
    CQDSArea* l_pArea = CreatureArea(*a_pCreature);
    if (l_pArea == nullptr) {
        return 0;
    }
    // Makes sure the copy has a map for this area before it is indexed. WriteExploredMapPart
    // relies on this too, since it counts first and reads the copy's map afterwards.
    PrepareCopyMap(*a_pCopy, l_pArea->m_idSelf);
    const uint8_t* l_pLive = ExploredBlock(*a_pCreature, l_pArea->m_idSelf);
    if (l_pLive == nullptr) {
        return 0;
    }
    int32_t l_nBits = 0;
    for (int32_t j = 0; j < MapLength(*l_pArea); ++j) {
        // The exclusive or leaves a 1 for each tile that differs. Live 0110 against sent 0011
        // gives 0101: two changed bits, of which bit 0 went to 0 and counts as cleared.
        const uint8_t l_nDiffer = static_cast<uint8_t>(l_pLive[j] ^ a_pCopy->m_pExploredMap[static_cast<size_t>(j)]);
        for (int k = 0; k < 8; ++k) {
            if ((l_nDiffer >> k) & 1u) {
                ++l_nBits;
                // Every bit that went to 0 counts, even beside set bits of its byte: a clearing
                // left uncounted would let the all-explored form tell the client the tile is known.
                if (((l_pLive[j] >> k) & 1u) == 0) {
                    ++r_nCleared;
                }
            }
        }
    }
    return l_nBits;
}

// ---- Copies ----

void CQDSMessage::CopyPerceptionList(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return;
    }
    // Rebuilt in the creature's order, because PerceptionListChanged compares by place. Only the
    // bits that are compared and sent are stored.
    a_pCopy->m_lstPerception.clear();
    const CTavArrayList<CQDSPerceptionEntry>& r_live = a_pCreature->m_lstPerception;
    for (int32_t i = 0; i < r_live.num; ++i) {
        a_pCopy->m_lstPerception.push_back(
            {r_live[i].m_oidObject, static_cast<uint8_t>(r_live[i].m_nFlags & kPerceptionBits)});
    }
}

void CQDSMessage::CopySpecialAbilities(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return;
    }
    // The list is created on the first copy. Until then CountSpecialAbilityChanges takes the
    // missing list as length 0, so all abilities count as new.
    if (a_pCopy->m_pSpecialAbilities == nullptr) {
        a_pCopy->m_pSpecialAbilities = std::make_unique<std::vector<CQDSSentSpecialAbility>>();
    }
    std::vector<CQDSSentSpecialAbility>& r_copy = *a_pCopy->m_pSpecialAbilities;
    r_copy.clear();
    const CTavArrayList<CQDSSpecialAbility>& r_live = a_pCreature->m_pStats->m_lstSpecialAbilities;
    for (int32_t i = 0; i < r_live.num; ++i) {
        r_copy.push_back({static_cast<int32_t>(r_live[i].m_nSpellId), static_cast<int32_t>(r_live[i].m_nFlags & 1u),
                          static_cast<uint8_t>(r_live[i].m_nCasterLevel)});
    }
}

void CQDSMessage::CopyActionQueue(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return;
    }
    for (int i = 0; i < kActions; ++i) {
        // Each entry keeps its place, empty ones included, because ActionQueueChanged compares by
        // place. The spell is stored along with the compared fields.
        const CQDSCreature::CQDSQueueDisplayEntry& r_live = a_pCreature->m_aQueueDisplay[i];
        CQDSSentActionEntry& r_sent = a_pCopy->m_aActionEntries[i];
        r_sent.m_nId = r_live.m_nGroupId;
        r_sent.m_nType = r_live.m_nActionIcon;
        r_sent.m_nFurther = r_live.m_nCombatIcon;
        r_sent.m_nValue = r_live.m_nSpell;
        std::copy(std::begin(r_live.m_vTarget), std::end(r_live.m_vTarget), r_sent.m_vLocation);
        r_sent.m_oidTarget = r_live.m_oidTarget;
    }
}

void CQDSMessage::CopyExploredMap(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr) {
        return;
    }
    CQDSArea* l_pArea = CreatureArea(*a_pCreature);
    const uint8_t* l_pLive = l_pArea != nullptr ? ExploredBlock(*a_pCreature, l_pArea->m_idSelf) : nullptr;
    // Without an area or a block there is nothing to store, and the copy's map stays as it is.
    if (l_pLive == nullptr) {
        return;
    }
    PrepareCopyMap(*a_pCopy, l_pArea->m_idSelf);
    std::copy(l_pLive, l_pLive + MapLength(*l_pArea), a_pCopy->m_pExploredMap.get());
}

// ---- The record ----

uint16_t CQDSMessage::GetCharacterMask(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                                       CQDSLastSentObject* a_pRecord)
{
    // A comparison with side effects: it fills the change lists of the copy and may create or
    // rebind its map. A nonzero result should therefore be followed by WriteCharacterRecord and
    // CopyCharacterValues with the same mask. If the lists were left filled, the next call would
    // append the same changes again.
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return 0;
    }
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    uint16_t l_nMask = 0;
    // One bit covers gold, armour class, carried weight, the level-up answer and the level, so a
    // change in any of them sends the whole section. A raised m_bWeightChanged forces it even when
    // the numbers are equal, until CopyCharacterValues lowers the flag.
    if (static_cast<uint32_t>(a_pCreature->m_nGold) != a_pCopy->m_nGold ||
        a_pCreature->GetArmorClass() != a_pCopy->m_nArmorClass ||
        a_pCreature->m_nCarriedWeight != a_pCopy->m_nCarriedWeight ||
        static_cast<uint8_t>(r_stats.CanLevelUp() != 0 ? 1 : 0) != a_pCopy->m_nLevelUpAnswer ||
        r_stats.GetLevel(0) != a_pCopy->m_nLevel || a_pCreature->m_bWeightChanged == 1) {
        l_nMask |= PART_GOLD;
    }
    uint32_t l_nUsable = 0;
    UsableSkills(r_stats, l_nUsable);
    if (l_nUsable != a_pCopy->m_nUsableSkills) {
        l_nMask |= PART_SKILLS;
    }
    if (FeatListsChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_FEATS;
    }
    if (GetCreatureStateFlags(a_pCreature) != a_pCopy->m_nStateFlags) {
        l_nMask |= PART_STATE;
    }
    if (CollectKnownSpellChanges(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_KNOWN;
    }
    if (CollectMemorizedSlotChanges(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_MEMORISED;
    }
    if (SpellUsesChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_USES;
    }
    if (MemorizedSlotCountsChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_SLOT_COUNTS;
    }
    if (ActionQueueChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_ACTIONS;
    }
    if (ExploredMapChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_MAP;
    }
    if (EffectIconsDiffer(a_pCreature, a_pCopy->m_lstEffectIcons, 0) != 0) {
        l_nMask |= PART_ICONS;
    }
    // The ability scores are held by the object record, not by the character copy. Without a
    // record they cannot be compared and the bit stays off.
    if (a_pRecord != nullptr) {
        uint8_t l_aBase[6];
        uint8_t l_aNow[6];
        BaseAbilities(*a_pCreature, l_aBase, l_aNow);
        if (!std::equal(l_aBase, l_aBase + 6, a_pRecord->m_aBaseAbilities) ||
            !std::equal(l_aNow, l_aNow + 6, a_pRecord->m_aAbilities)) {
            l_nMask |= PART_ABILITIES;
        }
    }
    if (PerceptionListChanged(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_PERCEPTION;
    }
    if (CountSpecialAbilityChanges(a_pCreature, a_pCopy) != 0) {
        l_nMask |= PART_SPECIAL;
    }
    if (a_pCreature->m_nPolySpell1 != a_pCopy->m_aPolymorphSpells[0] ||
        a_pCreature->m_nPolySpell2 != a_pCopy->m_aPolymorphSpells[1] ||
        a_pCreature->m_nPolySpell3 != a_pCopy->m_aPolymorphSpells[2]) {
        l_nMask |= PART_POLYMORPH;
    }
    return l_nMask;
}

// Writes the sections of the mask as differences to the copy, so it must run while the copy still
// holds the old values. The known and memorised parts are taken from the change lists, which must
// have been collected before. The order of the tests below is the order the client reads.
void CQDSMessage::WriteCharacterRecord(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                                       CQDSLastSentObject* a_pRecord, uint16_t a_nMask)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return;
    }
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    WriteChar('I');
    WriteObjectId(a_pCreature->m_idSelf);
    WriteWord(a_nMask);
    if (a_nMask & PART_GOLD) {
        WriteShort(a_pCreature->GetArmorClass());
        WriteDword(static_cast<uint32_t>(a_pCreature->m_nGold));
        WriteInt(a_pCreature->m_nCarriedWeight);
        const int l_bCanLevelUp = r_stats.CanLevelUp() != 0 ? 1 : 0;
        WriteBool(l_bCanLevelUp);
        // The skill points, skill ranks, familiar, companion, package and class entry follow only
        // when the bool is 1. The reader has to take the bool into account, since nothing else in
        // the record marks their presence.
        if (l_bCanLevelUp != 0) {
            WriteWord(r_stats.m_nSkillPoints);
            const uint16_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
            // One rank for each skill in the rules, without a count in front: the client must know
            // the same number of skills to find the end.
            for (uint16_t i = 0; i < l_nSkills; ++i) {
                WriteChar(r_stats.GetSkillRank(i, nullptr, 1));
            }
            WriteInt(r_stats.m_nFamiliarType);
            WriteString(r_stats.m_sFamiliarName);
            WriteInt(r_stats.m_nCompanionType);
            WriteString(r_stats.m_sAnimalCompanionName);
            WriteByte(r_stats.m_nStartingPackage);
            WriteByte(r_stats.m_nLevelUpClassEntry);
        }
    }
    if (a_nMask & PART_SKILLS) {
        uint32_t l_nUsable = 0;
        UsableSkills(r_stats, l_nUsable);
        WriteDword(l_nUsable);
    }
    if (a_nMask & PART_STATE) {
        WriteDword(GetCreatureStateFlags(a_pCreature));
    }
    if (a_nMask & PART_POLYMORPH) {
        WriteInt(a_pCreature->m_nPolySpell1);
        WriteInt(a_pCreature->m_nPolySpell2);
        WriteInt(a_pCreature->m_nPolySpell3);
    }
    if (a_nMask & PART_SLOT_COUNTS) {
        // One bit for each spell level of an entry whose count changed. Changes at levels 1 and 3
        // give 0xA, followed by two bytes, the lower level first.
        uint16_t l_aChanged[kEntries] = {};
        uint8_t l_nEntries = 0;
        for (int c = 0; c < kEntries; ++c) {
            // The spontaneous test stands in the loop condition, so such an entry keeps the mask 0
            // and is neither counted nor written.
            for (int l = 0; l < kLevels && !IsSpontaneous(r_stats, c); ++l) {
                if (CreatureSlotCount(r_stats, c, l) != a_pCopy->GetMemorisedSlotCount(c, l)) {
                    l_aChanged[c] = static_cast<uint16_t>(l_aChanged[c] | (1u << l));
                }
            }
            l_nEntries = static_cast<uint8_t>(l_nEntries + (l_aChanged[c] != 0 ? 1 : 0));
        }
        WriteByte(l_nEntries);
        for (int c = 0; c < kEntries; ++c) {
            if (l_aChanged[c] == 0) {
                continue;
            }
            WriteByte(static_cast<uint8_t>(c));
            WriteWord(l_aChanged[c]);
            for (int l = 0; l < kLevels; ++l) {
                if ((l_aChanged[c] >> l) & 1u) {
                    // The count travels as a byte, so a larger one is cut to 255.
                    WriteByte(static_cast<uint8_t>(std::min(CreatureSlotCount(r_stats, c, l), 255)));
                }
            }
        }
    }
    if (a_nMask & PART_KNOWN) {
        for (int c = 0; c < kEntries; ++c) {
            // Removals go first. CollectKnownSpellChanges can put the same spell into both lists,
            // and a removal read after the addition would take away the spell just added.
            for (int l_nGroup : {static_cast<int>(CHANGES_KNOWN_REMOVED), static_cast<int>(CHANGES_KNOWN_ADDED)}) {
                const std::vector<uint32_t>& r_list = *a_pCopy->ChangeList(l_nGroup, c);
                // The count and the loop share the limit 0xffff, so the word never promises more
                // spells than follow.
                WriteWord(static_cast<uint16_t>(std::min<size_t>(r_list.size(), 0xffff)));
                for (size_t i = 0; i < r_list.size() && i < 0xffff; ++i) {
                    WriteDword(r_list[i]);
                }
            }
        }
    }
    if (a_nMask & PART_MEMORISED) {
        for (int c = 0; c < kEntries; ++c) {
            // Entries are written without their number, so the client knows them by place. A
            // spontaneous one still has to send its two counts, both 0, or the entries after it
            // would be read as the wrong class.
            if (IsSpontaneous(r_stats, c)) {
                WriteWord(0);
                WriteWord(0);
                continue;
            }
            const std::vector<uint32_t>& r_cleared = *a_pCopy->ChangeList(CHANGES_SLOTS_CLEARED, c);
            const size_t l_nCleared = std::min<size_t>(r_cleared.size(), 0xffff);
            WriteWord(static_cast<uint16_t>(l_nCleared));
            // Each stored word is split back into level and slot: 0x203 is sent as 2, then 3.
            for (size_t i = 0; i < l_nCleared; ++i) {
                WriteByte(static_cast<uint8_t>(r_cleared[i] >> 8));
                WriteByte(static_cast<uint8_t>(r_cleared[i] & 0xff));
            }
            const std::vector<uint32_t>& r_changes = *a_pCopy->ChangeList(CHANGES_SLOTS, c);
            // A change takes two words in the list, so four words are two changes.
            const size_t l_nChanges = std::min<size_t>(r_changes.size() / 2, 0xffff);
            WriteWord(static_cast<uint16_t>(l_nChanges));
            for (size_t i = 0; i < l_nChanges; ++i) {
                // The even word is the spell, the odd one the packed rest. On the wire the slot
                // comes before the level, the other way round from the clears above.
                const uint32_t l_nPacked = r_changes[2 * i + 1];
                WriteDword(r_changes[2 * i]);
                WriteByte(static_cast<uint8_t>(l_nPacked & 0xff));
                WriteByte(static_cast<uint8_t>((l_nPacked >> 8) & 0xff));
                WriteBool(static_cast<int>((l_nPacked >> 16) & 1u));
                WriteBool(static_cast<int>((l_nPacked >> 17) & 1u));
                WriteByte(static_cast<uint8_t>(l_nPacked >> 24));
            }
        }
    }
    if (a_nMask & PART_USES) {
        // Built like the slot counts part, with the opposite test: only spontaneous entries take
        // part, and the bytes are the remaining uses of the changed levels.
        uint16_t l_aChanged[kEntries] = {};
        uint8_t l_nEntries = 0;
        for (int c = 0; c < kEntries; ++c) {
            for (int l = 0; l < kLevels && IsSpontaneous(r_stats, c); ++l) {
                if (CreatureUses(r_stats, c, l) != a_pCopy->GetUses(c, l)) {
                    l_aChanged[c] = static_cast<uint16_t>(l_aChanged[c] | (1u << l));
                }
            }
            l_nEntries = static_cast<uint8_t>(l_nEntries + (l_aChanged[c] != 0 ? 1 : 0));
        }
        WriteByte(l_nEntries);
        for (int c = 0; c < kEntries; ++c) {
            if (l_aChanged[c] == 0) {
                continue;
            }
            WriteByte(static_cast<uint8_t>(c));
            WriteWord(l_aChanged[c]);
            for (int l = 0; l < kLevels; ++l) {
                if ((l_aChanged[c] >> l) & 1u) {
                    WriteByte(CreatureUses(r_stats, c, l));
                }
            }
        }
    }
    if (a_nMask & PART_ICONS) {
        // Must see the icon list as last sent; CopyCharacterValues replaces it afterwards.
        WriteEffectIconDifference(*this, a_pCreature, a_pCopy->m_lstEffectIcons, 0);
    }
    if (a_nMask & PART_FEATS) {
        struct Change {
            char m_cLetter;
            uint16_t m_nFeat;
        };
        // Collected first so that the count can go in front. 'A' and 'D' are feats gained and
        // lost, 'B' and 'X' the same for bonus feats. When only a feat's uses changed, the list is
        // empty and its count is 0.
        std::vector<Change> l_lstChanges;
        for (int32_t i = 0; i < r_stats.m_lstFeats.num; ++i) {
            if (!Contains(a_pCopy->m_lstFeats, r_stats.m_lstFeats[i])) {
                l_lstChanges.push_back({'A', r_stats.m_lstFeats[i]});
            }
        }
        for (uint16_t l_nFeat : a_pCopy->m_lstFeats) {
            if (!Contains(r_stats.m_lstFeats, l_nFeat)) {
                l_lstChanges.push_back({'D', l_nFeat});
            }
        }
        for (int32_t i = 0; i < r_stats.m_lstBonusFeats.num; ++i) {
            if (!Contains(a_pCopy->m_lstBonusFeats, r_stats.m_lstBonusFeats[i])) {
                l_lstChanges.push_back({'B', r_stats.m_lstBonusFeats[i]});
            }
        }
        for (uint16_t l_nFeat : a_pCopy->m_lstBonusFeats) {
            if (!Contains(r_stats.m_lstBonusFeats, l_nFeat)) {
                l_lstChanges.push_back({'X', l_nFeat});
            }
        }
        WriteWord(static_cast<uint16_t>(std::min<size_t>(l_lstChanges.size(), 0xffff)));
        for (size_t i = 0; i < l_lstChanges.size() && i < 0xffff; ++i) {
            WriteChar(l_lstChanges[i].m_cLetter);
            WriteWord(l_lstChanges[i].m_nFeat);
        }
        // The uses are not sent as a difference: once the feats part is due, the whole list
        // follows with the remaining uses of each feat, even if only one of them changed.
        const int32_t l_nUses = std::clamp<int32_t>(r_stats.m_lstFeatUses.num, 0, 0xffff);
        WriteWord(static_cast<uint16_t>(l_nUses));
        for (int32_t i = 0; i < l_nUses; ++i) {
            const uint16_t l_nFeat = r_stats.m_lstFeatUses[i] != nullptr ? r_stats.m_lstFeatUses[i]->m_nFeat : 0;
            WriteWord(l_nFeat);
            WriteByte(r_stats.GetFeatRemainingUses(l_nFeat));
        }
    }
    if (a_nMask & PART_MAP) {
        WriteExploredMapPart(a_pCreature, a_pCopy);
    }
    if (a_nMask & PART_ACTIONS) {
        WriteActionQueuePart(a_pCreature, a_pCopy);
    }
    if (a_nMask & PART_PERCEPTION) {
        const CTavArrayList<CQDSPerceptionEntry>& r_live = a_pCreature->m_lstPerception;
        std::vector<uint32_t> l_lstRemoved;
        // Objects the client was told about that are no longer in the creature's list. They are
        // found by id, so their place does not matter.
        for (const CQDSSentPerception& r_sent : a_pCopy->m_lstPerception) {
            bool l_bFound = false;
            for (int32_t i = 0; i < r_live.num && !l_bFound; ++i) {
                l_bFound = r_live[i].m_oidObject == r_sent.m_oidObject;
            }
            if (!l_bFound) {
                l_lstRemoved.push_back(r_sent.m_oidObject);
            }
        }
        std::vector<const CQDSPerceptionEntry*> l_lstChanged;
        for (int32_t i = 0; i < r_live.num; ++i) {
            const CQDSSentPerception* l_pSent = nullptr;
            for (const CQDSSentPerception& r_sent : a_pCopy->m_lstPerception) {
                if (r_sent.m_oidObject == r_live[i].m_oidObject) {
                    l_pSent = &r_sent;
                    break;
                }
            }
            // New objects and those whose flags differ share one list, and for both the full set
            // of three flags is sent. The client can therefore overwrite its entry without knowing
            // the old flags.
            if (l_pSent == nullptr || (l_pSent->m_nFlags & kPerceptionBits) != (r_live[i].m_nFlags & kPerceptionBits)) {
                l_lstChanged.push_back(&r_live[i]);
            }
        }
        // Two lists, each led by its count: first the ids to remove, then the entries to set.
        WriteDword(static_cast<uint32_t>(l_lstRemoved.size()));
        for (uint32_t l_oid : l_lstRemoved) {
            WriteObjectId(l_oid);
        }
        WriteDword(static_cast<uint32_t>(l_lstChanged.size()));
        for (const CQDSPerceptionEntry* l_pEntry : l_lstChanged) {
            WriteObjectId(l_pEntry->m_oidObject);
            WriteBool((l_pEntry->m_nFlags & CQDSPerceptionEntry::kHeard) != 0 ? 1 : 0);
            WriteBool((l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0 ? 1 : 0);
            WriteBool((l_pEntry->m_nFlags & kPerceptionThird) != 0 ? 1 : 0);
        }
    }
    if (a_nMask & PART_ABILITIES) {
        // The bool tells the client whether the twelve bytes follow, the six base scores and then
        // the six current ones. It is needed because the mask bit may be set while there is no
        // object record.
        WriteBool(a_pRecord != nullptr ? 1 : 0);
        if (a_pRecord != nullptr) {
            uint8_t l_aBase[6];
            uint8_t l_aNow[6];
            BaseAbilities(*a_pCreature, l_aBase, l_aNow);
            for (uint8_t l_nValue : l_aBase) {
                WriteByte(l_nValue);
            }
            for (uint8_t l_nValue : l_aNow) {
                WriteByte(l_nValue);
            }
        }
    }
    if (a_nMask & PART_SPECIAL) {
        WriteSpecialAbilityChanges(a_pCreature, a_pCopy);
    }
}

void CQDSMessage::WriteExploredMapPart(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    // Chooses among three forms by how many tiles changed, marked by two leading bools: 0 and 1
    // for the raw bytes, 0 and 0 for a list of changed tiles, 1 and 0 for nearly everything
    // changed. The count has to come first, because it also binds the copy's map that is read
    // below. The creature must not be null.
    int32_t l_nCleared = 0;
    const int32_t l_nChanged = CountExploredMapBits(a_pCreature, a_pCopy, l_nCleared);
    CQDSArea* l_pArea = CreatureArea(*a_pCreature);
    const uint8_t* l_pLive = l_pArea != nullptr ? ExploredBlock(*a_pCreature, l_pArea->m_idSelf) : nullptr;
    // 0 unless both the area and the block exist, so the loops below run only when their pointers
    // are valid.
    const int32_t l_nLength = l_pArea != nullptr && l_pLive != nullptr ? MapLength(*l_pArea) : 0;
    const int64_t l_nTiles = l_pArea != nullptr ? static_cast<int64_t>(l_pArea->m_nWidth) * l_pArea->m_nHeight : 0;
    // Both limits are cut to whole tiles. An area of 10 by 10 has 100 tiles, so l_nMost is 90 and
    // l_nFew is 10: up to 10 changes go as a list, 11 to 89 as raw bytes and 90 or more in the
    // third form.
    const int64_t l_nMost = static_cast<int64_t>(0.9 * static_cast<double>(l_nTiles));
    const int64_t l_nFew = static_cast<int64_t>(0.1 * static_cast<double>(l_nTiles));
    // Turns a byte and bit of the block into tile coordinates. The area pointer is used without a
    // test, which holds because the callers loop over l_nLength. The outputs start at 0 so that
    // they have a value whatever the lookup does.
    auto l_tileOf = [&](int32_t a_nByte, int a_nBit, int32_t& r_nX, int32_t& r_nY) {
        r_nX = 0;
        r_nY = 0;
        a_pCreature->GetTileOfExploredBit(l_pArea->m_idSelf, a_nByte, a_nBit, r_nX, r_nY);
    };
    if (l_nChanged < l_nMost && l_nFew < l_nChanged) {
        WriteBool(0);
        WriteBool(1);
        WriteByte(static_cast<uint8_t>(l_nLength));
        for (int32_t j = 0; j < l_nLength; ++j) {
            WriteByte(l_pLive[j]);
        }
    } else if (l_nChanged < l_nMost) {
        // The short list names each changed tile with its new state, so a tile that became
        // unexplored is sent as well, with the bool 0.
        WriteBool(0);
        WriteBool(0);
        WriteDword(static_cast<uint32_t>(l_nChanged));
        for (int32_t j = 0; j < l_nLength; ++j) {
            const uint8_t l_nDiffer = static_cast<uint8_t>(l_pLive[j] ^ a_pCopy->m_pExploredMap[static_cast<size_t>(j)]);
            for (int k = 0; k < 8; ++k) {
                if ((l_nDiffer >> k) & 1u) {
                    int32_t l_nX = 0;
                    int32_t l_nY = 0;
                    l_tileOf(j, k, l_nX, l_nY);
                    WriteBool(static_cast<int>((l_pLive[j] >> k) & 1u));
                    WriteByte(static_cast<uint8_t>(l_nX));
                    WriteByte(static_cast<uint8_t>(l_nY));
                }
            }
        }
    } else {
        WriteBool(1);
        WriteBool(0);
        // If no tile was cleared, the count 0 stands for the area being explored as a whole, and
        // no tiles follow.
        if (l_nCleared == 0) {
            WriteDword(0);
            return;
        }
        // With cleared tiles that short form would be wrong, so the explored tiles are listed
        // instead. They are counted first, since the count goes ahead of them, and the loop below
        // has to select the same bits.
        uint32_t l_nSet = 0;
        for (int32_t j = 0; j < l_nLength; ++j) {
            for (int k = 0; k < 8; ++k) {
                l_nSet += (l_pLive[j] >> k) & 1u;
            }
        }
        WriteDword(l_nSet);
        for (int32_t j = 0; j < l_nLength; ++j) {
            for (int k = 0; k < 8; ++k) {
                if ((l_pLive[j] >> k) & 1u) {
                    int32_t l_nX = 0;
                    int32_t l_nY = 0;
                    l_tileOf(j, k, l_nX, l_nY);
                    WriteByte(static_cast<uint8_t>(l_nX));
                    WriteByte(static_cast<uint8_t>(l_nY));
                }
            }
        }
    }
}

void CQDSMessage::WriteActionQueuePart(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy)
{
    struct Change {
        char m_cLetter;
        int m_nIndex;
    };
    // Sends the queue as entries to drop and entries to add. An entry is looked for in all places
    // of the other side, so an action that only moved up after the one before it finished produces
    // nothing; the finished one gives a 'D'.
    std::vector<Change> l_lstChanges;
    for (int i = 0; i < kActions; ++i) {
        const CQDSSentActionEntry& r_sent = a_pCopy->m_aActionEntries[i];
        // An id of -1 marks an empty place, which is neither dropped nor matched.
        if (r_sent.m_nId == -1) {
            continue;
        }
        bool l_bMatched = false;
        for (int j = 0; j < kActions && !l_bMatched; ++j) {
            l_bMatched = ActionsMatch(r_sent, a_pCreature->m_aQueueDisplay[j]);
        }
        if (!l_bMatched) {
            l_lstChanges.push_back({'D', i});
        }
    }
    for (int i = 0; i < kActions; ++i) {
        const CQDSCreature::CQDSQueueDisplayEntry& r_live = a_pCreature->m_aQueueDisplay[i];
        if (r_live.m_nGroupId == -1) {
            continue;
        }
        bool l_bMatched = false;
        for (int j = 0; j < kActions && !l_bMatched; ++j) {
            l_bMatched = ActionsMatch(a_pCopy->m_aActionEntries[j], r_live);
        }
        if (!l_bMatched) {
            // 'S' is used when the entry has a combat icon but no action icon; all other new
            // entries are 'A'. The index refers to the live queue here, but to the copy for a 'D'.
            l_lstChanges.push_back({r_live.m_nActionIcon == -1 && r_live.m_nCombatIcon != -1 ? 'S' : 'A', i});
        }
    }
    WriteByte(static_cast<uint8_t>(l_lstChanges.size()));
    for (const Change& r_change : l_lstChanges) {
        WriteChar(r_change.m_cLetter);
        if (r_change.m_cLetter == 'D') {
            const CQDSSentActionEntry& r_sent = a_pCopy->m_aActionEntries[r_change.m_nIndex];
            // The dropped entry is named as it was sent, by its action icon or, when that is -1,
            // by its combat icon, together with its id. The values come from the copy because the
            // creature no longer has the entry.
            WriteShort(r_sent.m_nType != -1 ? r_sent.m_nType : r_sent.m_nFurther);
            WriteShort(r_sent.m_nId);
            continue;
        }
        const CQDSCreature::CQDSQueueDisplayEntry& r_live = a_pCreature->m_aQueueDisplay[r_change.m_nIndex];
        if (r_change.m_cLetter == 'S') {
            WriteShort(r_live.m_nCombatIcon);
            WriteShort(r_live.m_nGroupId);
            WriteObjectId(r_live.m_oidTarget);
            continue;
        }
        const int16_t l_nType = r_live.m_nActionIcon;
        WriteShort(l_nType);
        WriteShort(r_live.m_nGroupId);
        // The fields depend on the type, and the reader must use the same tests. Type 0 or 2 sends
        // only the location, type 12 the target and the location, type 4 or 19 both of them and
        // then the spell, and any other type only the target.
        if (l_nType != 0 && l_nType != 2) {
            WriteObjectId(r_live.m_oidTarget);
        }
        if (l_nType == 0 || l_nType == 2 || l_nType == 4 || l_nType == 12 || l_nType == 19) {
            WriteFloat(r_live.m_vTarget[0]);
            WriteFloat(r_live.m_vTarget[1]);
            WriteFloat(r_live.m_vTarget[2]);
        }
        if (l_nType == 4 || l_nType == 19) {
            WriteInt(r_live.m_nSpell);
        }
    }
}

void CQDSMessage::CopyCharacterValues(CQDSCreature* a_pCreature, CQDSLastSentCharacter* a_pCopy,
                                      CQDSLastSentObject* a_pRecord, uint16_t a_nMask)
{
    if (a_pCreature == nullptr || a_pCopy == nullptr || a_pCreature->m_pStats == nullptr) {
        return;
    }
    // Stores the sections named by the mask and no others, so a section that was not sent stays
    // different and is found by the next mask. It must run after WriteCharacterRecord with the
    // same mask; run earlier, it would erase the differences that the record is built from.
    CQDSCreatureStats& r_stats = *a_pCreature->m_pStats;
    if (a_nMask & PART_GOLD) {
        a_pCopy->m_nGold = static_cast<uint32_t>(a_pCreature->m_nGold);
        a_pCopy->m_nArmorClass = a_pCreature->GetArmorClass();
        a_pCopy->m_nCarriedWeight = a_pCreature->m_nCarriedWeight;
        a_pCopy->m_nLevelUpAnswer = r_stats.CanLevelUp() != 0 ? 1 : 0;
        a_pCopy->m_nLevel = r_stats.GetLevel(0);
        // Lowers the flag that forced the section; left at 1 it would send the gold section in
        // every update.
        a_pCreature->m_bWeightChanged = 0;
    }
    if (a_nMask & PART_SKILLS) {
        UsableSkills(r_stats, a_pCopy->m_nUsableSkills);
    }
    if (a_nMask & PART_STATE) {
        a_pCopy->m_nStateFlags = GetCreatureStateFlags(a_pCreature);
    }
    if (a_nMask & PART_POLYMORPH) {
        a_pCopy->m_aPolymorphSpells[0] = a_pCreature->m_nPolySpell1;
        a_pCopy->m_aPolymorphSpells[1] = a_pCreature->m_nPolySpell2;
        a_pCopy->m_aPolymorphSpells[2] = a_pCreature->m_nPolySpell3;
    }
    if (a_nMask & PART_KNOWN) {
        // The spells are stored again in the creature's order, which the walk in
        // CollectKnownSpellChanges depends on to find few differences.
        a_pCopy->ClearKnownSpells();
        for (int c = 0; c < kEntries; ++c) {
            for (int l = 0; l < kLevels; ++l) {
                const int32_t l_nCount = r_stats.GetNumKnownSpells(static_cast<uint8_t>(c), static_cast<uint8_t>(l));
                for (int32_t i = 0; i < l_nCount; ++i) {
                    a_pCopy->AddKnownSpell(c, l, static_cast<uint32_t>(r_stats.GetKnownSpell(
                                                     static_cast<uint8_t>(c), static_cast<uint8_t>(l), i)));
                }
            }
        }
    }
    // Slot counts and memorised spells share one store that is cleared as a whole, so either bit
    // refills both. Restoring the counts alone would lose the spells.
    if (a_nMask & (PART_MEMORISED | PART_SLOT_COUNTS)) {
        a_pCopy->ClearMemorisedSpells();
        for (int c = 0; c < kEntries; ++c) {
            for (int l = 0; l < kLevels; ++l) {
                const int32_t l_nSlots = CreatureSlotCount(r_stats, c, l);
                // The slots have to exist before a spell can be put into them. Empty slots are
                // skipped below and remain as the resize left them.
                a_pCopy->ResizeMemorisedSlots(c, l, l_nSlots);
                for (int32_t s = 0; s < l_nSlots; ++s) {
                    const CQDSSentMemorisedSpell l_slot = CreatureSlot(r_stats, c, l, s);
                    if (l_slot.m_nSpell != 0xffffffffu) {
                        a_pCopy->SetMemorisedSpell(c, l, s, l_slot);
                    }
                }
            }
        }
    }
    if (a_nMask & PART_USES) {
        for (int c = 0; c < kEntries; ++c) {
            // Only spontaneous entries are stored, the same ones that SpellUsesChanged compares.
            for (int l = 0; l < kLevels && IsSpontaneous(r_stats, c); ++l) {
                a_pCopy->SetUses(c, l, CreatureUses(r_stats, c, l));
            }
        }
    }
    if (a_nMask & PART_ICONS) {
        CopyEffectIcons(a_pCreature, a_pCopy->m_lstEffectIcons, 0);
    }
    if (a_nMask & PART_FEATS) {
        a_pCopy->m_lstFeats.assign(r_stats.m_lstFeats.element, r_stats.m_lstFeats.element + r_stats.m_lstFeats.num);
        a_pCopy->m_lstBonusFeats.assign(r_stats.m_lstBonusFeats.element,
                                        r_stats.m_lstBonusFeats.element + r_stats.m_lstBonusFeats.num);
        // Order and length follow the creature's list, since FeatListsChanged compares the uses by
        // place.
        a_pCopy->m_lstFeatUses.clear();
        for (int32_t i = 0; i < r_stats.m_lstFeatUses.num; ++i) {
            const CQDSFeatUses* l_pUses = r_stats.m_lstFeatUses[i];
            CQDSSentFeatUses l_entry;
            if (l_pUses != nullptr) {
                l_entry.m_nFeat = l_pUses->m_nFeat;
                l_entry.m_nUsed = l_pUses->m_nUsed;
            }
            a_pCopy->m_lstFeatUses.push_back(l_entry);
        }
    }
    if (a_nMask & PART_MAP) {
        CopyExploredMap(a_pCreature, a_pCopy);
    }
    if (a_nMask & PART_ACTIONS) {
        CopyActionQueue(a_pCreature, a_pCopy);
    }
    if (a_nMask & PART_PERCEPTION) {
        CopyPerceptionList(a_pCreature, a_pCopy);
    }
    // Writes into the object record instead of the character copy, the same place GetCharacterMask
    // compares with.
    if ((a_nMask & PART_ABILITIES) && a_pRecord != nullptr) {
        BaseAbilities(*a_pCreature, a_pRecord->m_aBaseAbilities, a_pRecord->m_aAbilities);
    }
    if (a_nMask & PART_SPECIAL) {
        CopySpecialAbilities(a_pCreature, a_pCopy);
    }
    // Runs whatever the mask says, so the next comparison starts with empty lists.
    a_pCopy->ClearChangeLists();
}

void CQDSMessage::WriteOwnCharacter(CQDSPlayer* a_pPlayer)
{
    // One update of the player's own creature: find the differences, write the record, then store
    // what was sent. Nothing is written when the player has no creature with stats or when no
    // object record of the creature exists yet.
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
        return;
    }
    CQDSLastSentObject* l_pRecord = FindLastSentRecord(a_pPlayer, l_pCreature->m_idSelf);
    if (l_pRecord == nullptr) {
        return;
    }
    CQDSLastSentCharacter* l_pCopy = a_pPlayer->GetLastSentCharacter();
    uint16_t l_nMask = 0;
    if (l_pCopy != nullptr) {
        l_nMask = GetCharacterMask(l_pCreature, l_pCopy, l_pRecord);
        // Nothing changed, so no record goes out. The lists are cleared here because
        // CopyCharacterValues, which otherwise does it, is not reached.
        if (l_nMask == 0) {
            l_pCopy->ClearChangeLists();
            return;
        }
    } else {
        // The first record takes a fixed mask instead of a comparison. The two collecting calls,
        // which GetCharacterMask would have made, are still needed: against the new copy they list
        // the spells for the known and memorised parts, which would otherwise go out empty.
        l_pCopy = a_pPlayer->CreateLastSentCharacter();
        CollectKnownSpellChanges(l_pCreature, l_pCopy);
        CollectMemorizedSlotChanges(l_pCreature, l_pCopy);
        l_nMask = kFirstCharacterMask;
    }
    // The order of these two calls matters: the record is a difference to the copy, and the copy
    // takes the new values only once it is written.
    WriteCharacterRecord(l_pCreature, l_pCopy, l_pRecord, l_nMask);
    CopyCharacterValues(l_pCreature, l_pCopy, l_pRecord, l_nMask);
}
