// The per-player memory of what each client was last sent: start values, resets and the bounded
// accessors of the grid lists, spell arrays, uses bytes and the explored-map copy.
#include "servermessages/qdslastsent.h"

#include <algorithm>
#include <cstring>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverworld/qdsitem.h"

// The array is built on the first call only, with its slots value-initialised; later calls hand
// back the same array with its contents kept. The object stays the owner, so a caller must not
// delete the pointer.
CQDSSentQuickbarSlot* CQDSLastSentObject::CreateQuickbarCopy()
{
    if (m_pQuickbar == nullptr) {
        m_pQuickbar = std::make_unique<CQDSSentQuickbarSlot[]>(kQuickbarSlots);
    }
    return m_pQuickbar.get();
}

// ---- CQDSLastSentInventory ----

void CQDSLastSentInventory::ResetEquipment()
{
    // Id and word are reset together, so no slot keeps the word of an item whose id is already
    // forgotten.
    for (int i = 0; i < kEquipmentSlots; ++i) {
        m_aEquipmentIds[i] = QD_OBJECT_INVALID;
        m_aEquipmentWords[i] = -1;
    }
}

void CQDSLastSentInventory::ClearContainerList()
{
    m_aLists[LIST_CONTAINER].clear();
    // An empty list still counts as one page, so the count goes back to 1 and not to 0.
    m_nContainerPageCount = 1;
}

void CQDSLastSentInventory::ClearStoreList()
{
    m_aLists[LIST_STORE].clear();
    m_nStorePageCount = 1;
    m_nStoreCategory = 255;
}

// The bounds check for list numbers sits here: count, entry, append and removal all go through it,
// so a number below 0 or from kLists up gives null here and turns those calls into harmless no-ops
// or empty answers.
std::vector<CQDSSentGridEntry>* CQDSLastSentInventory::List(int a_nList)
{
    return a_nList >= 0 && a_nList < kLists ? &m_aLists[a_nList] : nullptr;
}

const std::vector<CQDSSentGridEntry>* CQDSLastSentInventory::List(int a_nList) const
{
    return a_nList >= 0 && a_nList < kLists ? &m_aLists[a_nList] : nullptr;
}

int32_t CQDSLastSentInventory::GetCount(int a_nList) const
{
    const std::vector<CQDSSentGridEntry>* l_pList = List(a_nList);
    return l_pList != nullptr ? static_cast<int32_t>(l_pList->size()) : 0;
}

// The pointer leads into the vector itself. It holds only until the list is next appended to,
// cleared or has an entry removed, so copy what is needed before changing the list.
const CQDSSentGridEntry* CQDSLastSentInventory::GetEntry(int a_nList, int32_t a_nIndex) const
{
    const std::vector<CQDSSentGridEntry>* l_pList = List(a_nList);
    if (l_pList == nullptr || a_nIndex < 0 || static_cast<size_t>(a_nIndex) >= l_pList->size()) {
        return nullptr;
    }
    return &(*l_pList)[static_cast<size_t>(a_nIndex)];
}

// Later entries move down by one: after removing index 1 of three, the former index 2 is found at
// 1. A loop that removes while it walks should run from the end or stay on the same index.
void CQDSLastSentInventory::RemoveAt(int a_nList, int32_t a_nIndex)
{
    std::vector<CQDSSentGridEntry>* l_pList = List(a_nList);
    if (l_pList != nullptr && a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < l_pList->size()) {
        l_pList->erase(l_pList->begin() + a_nIndex);
    }
}

// Entries keep the order of the calls, and an item already in the list is added a second time.
void CQDSLastSentInventory::Append(int a_nList, uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY,
                                   uint32_t a_nStackSize, uint32_t a_nValue)
{
    if (std::vector<CQDSSentGridEntry>* l_pList = List(a_nList)) {
        l_pList->push_back(CQDSSentGridEntry{a_oidItem, a_nX, a_nY, a_nStackSize, a_nValue});
    }
}

uint32_t CQDSLastSentInventory::GetId(int a_nList, int32_t a_nIndex) const
{
    const CQDSSentGridEntry* l_pEntry = GetEntry(a_nList, a_nIndex);
    return l_pEntry != nullptr ? l_pEntry->m_oidItem : QD_OBJECT_INVALID;
}

// The list stores ids and not pointers, so the item is looked up anew at each call and the list
// never owns it.
CQDSItem* CQDSLastSentInventory::GetItem(int a_nList, int32_t a_nIndex) const
{
    const CQDSSentGridEntry* l_pEntry = GetEntry(a_nList, a_nIndex);
    return l_pEntry != nullptr ? GetServerItem(l_pEntry->m_oidItem) : nullptr;
}

// ---- CQDSLastSentCharacter ----

CQDSLastSentCharacter::CQDSLastSentCharacter()
{
    ResetActionEntries();
}

CQDSLastSentCharacter::~CQDSLastSentCharacter() = default;

void CQDSLastSentCharacter::ClearKnownSpells()
{
    for (auto& r_levels : m_aKnownSpells) {
        for (std::vector<uint32_t>& r_list : r_levels) {
            r_list.clear();
        }
    }
}

// The id is stored as it comes, without a look in the rules or a test for duplicates. The order of
// the calls gives the index that GetKnownSpell takes.
void CQDSLastSentCharacter::AddKnownSpell(int a_nEntry, int a_nLevel, uint32_t a_nSpell)
{
    if (InRange(a_nEntry, a_nLevel)) {
        m_aKnownSpells[a_nEntry][a_nLevel].push_back(a_nSpell);
    }
}

// The result is 64 bits wide so that -1 can mean "no such entry" without clashing with a stored
// id: 0xFFFFFFFF comes back as 4294967295.
int64_t CQDSLastSentCharacter::GetKnownSpell(int a_nEntry, int a_nLevel, int32_t a_nIndex) const
{
    if (!InRange(a_nEntry, a_nLevel) || a_nIndex < 0 ||
        static_cast<size_t>(a_nIndex) >= m_aKnownSpells[a_nEntry][a_nLevel].size()) {
        return -1;
    }
    return m_aKnownSpells[a_nEntry][a_nLevel][static_cast<size_t>(a_nIndex)];
}

int32_t CQDSLastSentCharacter::GetKnownSpellCount(int a_nEntry, int a_nLevel) const
{
    return InRange(a_nEntry, a_nLevel) ? static_cast<int32_t>(m_aKnownSpells[a_nEntry][a_nLevel].size()) : 0;
}

// Only the contents of the slots are deleted; the number of slots per level stays, so
// GetMemorisedSlotCount answers the same before and after.
void CQDSLastSentCharacter::ClearMemorisedSpells()
{
    for (auto& r_levels : m_aMemorised) {
        for (auto& r_slots : r_levels) {
            for (std::unique_ptr<CQDSSentMemorisedSpell>& r_slot : r_slots) {
                r_slot.reset();
            }
        }
    }
}

// Null means either an empty slot or a position outside the arrays; GetMemorisedSlotCount tells
// the two apart. The entry stays owned by its slot and dies when the slot is set, cleared or cut
// off by a resize.
const CQDSSentMemorisedSpell* CQDSLastSentCharacter::GetMemorisedEntry(int a_nEntry, int a_nLevel,
                                                                        int32_t a_nSlot) const
{
    if (!InRange(a_nEntry, a_nLevel) || a_nSlot < 0 ||
        static_cast<size_t>(a_nSlot) >= m_aMemorised[a_nEntry][a_nLevel].size()) {
        return nullptr;
    }
    return m_aMemorised[a_nEntry][a_nLevel][static_cast<size_t>(a_nSlot)].get();
}

int64_t CQDSLastSentCharacter::GetMemorisedSpell(int a_nEntry, int a_nLevel, int32_t a_nSlot) const
{
    const CQDSSentMemorisedSpell* l_pEntry = GetMemorisedEntry(a_nEntry, a_nLevel, a_nSlot);
    return l_pEntry != nullptr ? static_cast<int64_t>(l_pEntry->m_nSpell) : -1;
}

bool CQDSLastSentCharacter::IsRulesSpell(uint32_t a_nSpell)
{
    const CQDSpellArray* l_pSpells = g_pRules != nullptr ? g_pRules->m_pSpellArray.get() : nullptr;
    // GetSpell takes a signed index, so an id above INT32_MAX is turned away before the cast could
    // make it negative. Without loaded rules no spell passes.
    return l_pSpells != nullptr && a_nSpell <= INT32_MAX && l_pSpells->GetSpell(static_cast<int32_t>(a_nSpell)) != nullptr;
}

// The slot must already exist, so ResizeMemorisedSlots comes first: a level sized to 3 takes slots
// 0 to 2. A refused call returns 0 and leaves the slot's former entry in place.
int CQDSLastSentCharacter::SetMemorisedSpell(int a_nEntry, int a_nLevel, int32_t a_nSlot,
                                             const CQDSSentMemorisedSpell& a_entry)
{
    if (!InRange(a_nEntry, a_nLevel) || a_nSlot < 0 ||
        static_cast<size_t>(a_nSlot) >= m_aMemorised[a_nEntry][a_nLevel].size()) {
        return 0;
    }
    if (!IsRulesSpell(a_entry.m_nSpell)) {
        return 0;
    }
    // The slot gets its own copy of the entry, and the one it held before is deleted.
    m_aMemorised[a_nEntry][a_nLevel][static_cast<size_t>(a_nSlot)] = std::make_unique<CQDSSentMemorisedSpell>(a_entry);
    return 1;
}

// Growing adds empty slots and shrinking deletes from the end: going from 4 to 2 drops slots 2 and
// 3 and keeps 0 and 1. A negative count is taken as 0.
void CQDSLastSentCharacter::ResizeMemorisedSlots(int a_nEntry, int a_nLevel, int32_t a_nSlots)
{
    if (InRange(a_nEntry, a_nLevel)) {
        m_aMemorised[a_nEntry][a_nLevel].resize(static_cast<size_t>(std::max(a_nSlots, 0)));
    }
}

// Empty slots are counted too, so this is the size of the level and not the number of spells in
// it.
int32_t CQDSLastSentCharacter::GetMemorisedSlotCount(int a_nEntry, int a_nLevel) const
{
    return InRange(a_nEntry, a_nLevel) ? static_cast<int32_t>(m_aMemorised[a_nEntry][a_nLevel].size()) : 0;
}

void CQDSLastSentCharacter::ClearChangeLists()
{
    for (auto& r_group : m_aChangeLists) {
        for (std::vector<uint32_t>& r_list : r_group) {
            r_list.clear();
        }
    }
}

void CQDSLastSentCharacter::ResetUses()
{
    std::memset(m_aUses, 0, sizeof(m_aUses));
}

// A pair outside the arrays reads as 0, the same as a pair whose uses are 0.
uint8_t CQDSLastSentCharacter::GetUses(int a_nEntry, int a_nLevel) const
{
    return InRange(a_nEntry, a_nLevel) ? m_aUses[a_nEntry][a_nLevel] : 0;
}

void CQDSLastSentCharacter::SetUses(int a_nEntry, int a_nLevel, uint8_t a_nUses)
{
    if (InRange(a_nEntry, a_nLevel)) {
        m_aUses[a_nEntry][a_nLevel] = a_nUses;
    }
}

void CQDSLastSentCharacter::ResetActionEntries()
{
    for (CQDSSentActionEntry& r_entry : m_aActionEntries) {
        r_entry = CQDSSentActionEntry();
    }
}

// A new map starts zeroed and tied to no area. When one exists already, both its bytes and its
// area are left alone.
void CQDSLastSentCharacter::AllocateExploredMap()
{
    if (m_pExploredMap == nullptr) {
        m_pExploredMap = std::make_unique<uint8_t[]>(kExploredBytes);
        m_oidExploredArea = QD_OBJECT_INVALID;
    }
}

void CQDSLastSentCharacter::BindExploredMap(uint32_t a_oidArea)
{
    AllocateExploredMap();
    m_oidExploredArea = a_oidArea;
    // The bytes are wiped even if the same area is bound again, so nothing recorded for a former
    // area can pass for part of this one.
    std::memset(m_pExploredMap.get(), 0, kExploredBytes);
}

void CQDSLastSentCharacter::FreeExploredMap()
{
    m_pExploredMap.reset();
    m_oidExploredArea = QD_OBJECT_INVALID;
}

// A map must have been allocated or bound before, otherwise nothing is copied. Given 10 bytes,
// only the first 10 change and the rest keep their earlier values; the bound area is not touched.
void CQDSLastSentCharacter::CopyExploredMap(const uint8_t* a_pBytes, size_t a_nLength)
{
    if (m_pExploredMap == nullptr || a_pBytes == nullptr) {
        return;
    }
    // The area's map may be shorter than the copy (a small area) or claim to be longer; neither
    // buffer is read or written past its end.
    std::memcpy(m_pExploredMap.get(), a_pBytes, std::min<size_t>(a_nLength, kExploredBytes));
}
