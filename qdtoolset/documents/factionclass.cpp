/*
 * Keeps a set of factions and how each regards the others, starting from five built-in ones, and
 * loads and saves them as a GFF resource. A reputation is stored in the faction that holds the
 * opinion, under the id of the faction regarded, and -1 stands for none stored. Vectors hold the
 * data while maps give the position for an id, so code that moves an element must also renew the
 * map. Ids serve as list positions in the file, which is why CompactIds closes gaps after a
 * removal and before a save.
 */
#include "qdtoolset/factionclass.h"

#include <algorithm>

#include "qdtoolset/tlkstrings.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace factionclass_cpp {

constexpr int32_t kFullReputation = 100;
// NextUsedId's search bound.
constexpr int32_t kNoUsedId = 1000000;

struct TDefaultFaction {
    int32_t m_nStrRef;
    const char* m_pColumn;
};

// The position in this table is the faction's id, and m_pColumn names the table column with its
// opinions. Id 0 has no column, so it starts with no stored reputations, which is different from
// having zeros.
constexpr TDefaultFaction kDefaults[5] = {
    {67140, nullptr}, {67141, "HOSTILE"}, {2291, "COMMONER"}, {25217, "MERCHANT"}, {67144, "DEFENDER"},
};

// The faction file as the resource manager holds it: a GFF whose parse takes only "FAC " files.
class CResToolsetFAC : public CResGFF {
public:
    CResToolsetFAC() { SetExpectedFileType("FAC "); }
};

// The game takes a stored value above 100 (a negative one among them, read unsigned) as 100.
int32_t ClampReputation(uint32_t a_nValue)
{
    return a_nValue > static_cast<uint32_t>(kFullReputation) ? kFullReputation : static_cast<int32_t>(a_nValue);
}

}  // namespace factionclass_cpp

using namespace factionclass_cpp;

// Returns a position in m_reputations, not a reputation value; -1 means there is no record for
// that id.
int32_t Faction::FindReputation(int32_t a_nId) const
{
    const auto l_it = m_index.find(a_nId);
    return l_it == m_index.end() ? -1 : static_cast<int32_t>(l_it->second);
}

int32_t Faction::GetReputation(int32_t a_nId) const
{
    const int32_t l_nAt = FindReputation(a_nId);
    return l_nAt < 0 ? -1 : m_reputations[static_cast<size_t>(l_nAt)].second;
}

void Faction::SetReputation(int32_t a_nId, int32_t a_nValue)
{
    const int32_t l_nAt = FindReputation(a_nId);
    if (l_nAt >= 0) {
        m_reputations[static_cast<size_t>(l_nAt)].second = a_nValue;
        return;
    }
    m_index.emplace(a_nId, m_reputations.size());
    m_reputations.emplace_back(a_nId, a_nValue);
}

void Faction::RemoveReputation(int32_t a_nId)
{
    const int32_t l_nAt = FindReputation(a_nId);
    if (l_nAt < 0) {
        return;
    }
    m_reputations.erase(m_reputations.begin() + l_nAt);
    m_index.erase(a_nId);
    // Erasing shifts every later record down by one, so their positions are recorded again. With
    // four records, removing position 1 moves those at 2 and 3 to 1 and 2.
    for (size_t i = static_cast<size_t>(l_nAt); i < m_reputations.size(); ++i) {
        m_index[m_reputations[i].first] = i;
    }
}

FactionSystem::FactionSystem()
{
    SetDefaultFactions();
}

// Appends without clearing, so it expects m_factions to be empty; ids 0 to 4 would otherwise
// appear twice.
void FactionSystem::SetDefaultFactions()
{
    // A table of its own, not the editor's cache: the module may bring its own "repute".
    C2DA l_repute(CResRef("repute"));
    const bool l_bLoaded = l_repute.Load2DArray() != 0;
    for (int32_t l_nId = 0; l_nId < 5; ++l_nId) {
        auto l_pFaction = std::make_unique<Faction>();
        l_pFaction->Id = l_nId;
        l_pFaction->Name = GetTlkString(kDefaults[l_nId].m_nStrRef);
        if (kDefaults[l_nId].m_pColumn != nullptr) {
            for (int32_t l_nRow = 0; l_nRow < 5; ++l_nRow) {
                int32_t l_nValue = 0;
                // The row is the faction regarded and the column its holder: row 2 under "HOSTILE"
                // is how faction 1 regards faction 2. An unreadable table or cell gives 0, so
                // these four factions have all five records either way.
                if (!l_bLoaded || !l_repute.GetINTEntry(l_nRow, CTavString(kDefaults[l_nId].m_pColumn), l_nValue)) {
                    l_nValue = 0;
                }
                l_pFaction->SetReputation(l_nRow, l_nValue);
            }
        }
        m_factions.push_back(std::move(l_pFaction));
    }
    Reindex();
}

int32_t FactionSystem::IndexOf(int32_t a_nId) const
{
    const auto l_it = m_index.find(a_nId);
    return l_it == m_index.end() ? -1 : static_cast<int32_t>(l_it->second);
}

void FactionSystem::Reindex()
{
    m_index.clear();
    for (size_t i = 0; i < m_factions.size(); ++i) {
        m_index[m_factions[i]->Id] = i;
    }
}

// The pointer is to an object owned by m_factions. It survives growth of the vector, since only
// the owning pointers move, but not removal of that faction.
Faction* FactionSystem::Find(int32_t a_nId) const
{
    const int32_t l_nIndex = IndexOf(a_nId);
    return l_nIndex < 0 ? nullptr : m_factions[static_cast<size_t>(l_nIndex)].get();
}

int32_t FactionSystem::GetParentFaction(int32_t a_nId) const
{
    const Faction* l_pFaction = Find(a_nId);
    return l_pFaction != nullptr ? l_pFaction->ParentId : -1;
}

// The faction regarded comes first and the holder second, in SetReputation too; swapping them
// silently reads the opposite opinion. With a_bCreateMissing a lookup also writes: a missing
// record is stored as 100. An unknown id on either side gives -1 and creates nothing.
int32_t FactionSystem::GetReputation(int32_t a_nRegarded, int32_t a_nHolder, bool a_bCreateMissing)
{
    Faction* l_pHolder = Find(a_nHolder);
    if (l_pHolder == nullptr || !Exists(a_nRegarded)) {
        return -1;
    }
    const int32_t l_nValue = l_pHolder->GetReputation(a_nRegarded);
    if (l_nValue < 0 && a_bCreateMissing) {
        l_pHolder->SetReputation(a_nRegarded, kFullReputation);
        return kFullReputation;
    }
    return l_nValue;
}

bool FactionSystem::SetReputation(int32_t a_nRegarded, int32_t a_nHolder, int32_t a_nValue)
{
    Faction* l_pHolder = Find(a_nHolder);
    if (l_pHolder == nullptr || !Exists(a_nRegarded)) {
        return false;
    }
    l_pHolder->SetReputation(a_nRegarded, a_nValue);
    return true;
}

// A negative id asks for the lowest free one. An id already in use is returned as it is, with the
// given name and parent ignored.
int32_t FactionSystem::AddFaction(int32_t a_nId, const CTavString& a_sName, int32_t a_nParentId)
{
    if (a_nId >= 0 && Exists(a_nId)) {
        return a_nId;
    }
    const int32_t l_nId = a_nId < 0 ? GetFreeId() : a_nId;
    auto l_pFaction = std::make_unique<Faction>();
    l_pFaction->Id = l_nId;
    l_pFaction->Name = a_sName;
    l_pFaction->ParentId = a_nParentId;
    m_index[l_nId] = m_factions.size();
    m_factions.push_back(std::move(l_pFaction));
    // Every faction, the new one among them, regards it as it regards the parent, and it regards
    // every faction as the parent does.
    for (size_t i = 0; i < m_factions.size(); ++i) {
        const int32_t l_nOther = m_factions[i]->Id;
        // The new faction is last in the vector, so its records with the parent exist by the time
        // it is compared with itself. If parent 1 regards itself at 80, the pass for 1 stores 80
        // between 1 and the new faction both ways, and the last pass gives the new faction 80
        // toward itself. An unknown parent yields -1 and nothing is copied.
        const int32_t l_nToward = GetReputation(a_nParentId, l_nOther, true);
        if (l_nToward >= 0) {
            SetReputation(l_nId, l_nOther, l_nToward);
        }
        const int32_t l_nFrom = GetReputation(l_nOther, a_nParentId, true);
        if (l_nFrom >= 0) {
            SetReputation(l_nOther, l_nId, l_nFrom);
        }
    }
    return l_nId;
}

void FactionSystem::RemoveFaction(int32_t a_nId)
{
    const int32_t l_nIndex = IndexOf(a_nId);
    if (l_nIndex < 0) {
        return;
    }
    const int32_t l_nParent = m_factions[static_cast<size_t>(l_nIndex)]->ParentId;
    m_factions.erase(m_factions.begin() + l_nIndex);
    // The erase moved later factions down, and CompactIds below relies on the positions in
    // m_index.
    Reindex();
    for (const auto& l_pFaction : m_factions) {
        l_pFaction->RemoveReputation(a_nId);
        // A child takes the removed faction's parent rather than naming a faction that is gone.
        if (l_pFaction->ParentId == a_nId) {
            l_pFaction->ParentId = l_nParent == a_nId ? -1 : l_nParent;
        }
    }
    // Ids above the removed one move down: after removing 5 from 0 to 6, faction 6 becomes 5. Ids
    // a caller kept from before the call may therefore name another faction.
    CompactIds();
}

void FactionSystem::GetFactions(std::vector<int32_t>* r_pIds) const
{
    if (r_pIds == nullptr) {
        return;
    }
    for (const auto& l_pFaction : m_factions) {
        r_pIds->push_back(l_pFaction->Id);
    }
}

CTavString FactionSystem::GetFactionName(int32_t a_nId) const
{
    const Faction* l_pFaction = Find(a_nId);
    return l_pFaction != nullptr ? l_pFaction->Name : CTavString();
}

void FactionSystem::SetFactionName(int32_t a_nId, const CTavString& a_sName)
{
    if (Faction* l_pFaction = Find(a_nId)) {
        l_pFaction->Name = a_sName;
    }
}

// When several factions share a name, the one stored earliest is returned.
int32_t FactionSystem::FindFactionByName(const CTavString& a_sName) const
{
    for (const auto& l_pFaction : m_factions) {
        if (l_pFaction->Name == a_sName) {
            return l_pFaction->Id;
        }
    }
    return -1;
}

bool FactionSystem::GetGlobal(int32_t a_nId) const
{
    const Faction* l_pFaction = Find(a_nId);
    return l_pFaction != nullptr && l_pFaction->Global;
}

void FactionSystem::SetGlobal(int32_t a_nId, bool a_bGlobal)
{
    if (Faction* l_pFaction = Find(a_nId)) {
        l_pFaction->Global = a_bGlobal;
    }
}

int32_t FactionSystem::GetFreeId() const
{
    int32_t l_nId = 0;
    while (Exists(l_nId)) {
        ++l_nId;
    }
    return l_nId;
}

int32_t FactionSystem::NextUsedId(int32_t a_nFrom) const
{
    int32_t l_nBest = kNoUsedId;
    for (const auto& l_pFaction : m_factions) {
        if (l_pFaction->Id >= a_nFrom && l_pFaction->Id < l_nBest) {
            l_nBest = l_pFaction->Id;
        }
    }
    return l_nBest == kNoUsedId ? -1 : l_nBest;
}

void FactionSystem::CompactIds()
{
    // A parent that names no faction (a file's) would name whichever faction moves into its id.
    for (const auto& l_pFaction : m_factions) {
        if (l_pFaction->ParentId >= 0 && !Exists(l_pFaction->ParentId)) {
            l_pFaction->ParentId = -1;
        }
    }
    // Each gap takes the nearest used id above it, so factions keep their relative id order. With
    // ids 0 to 4, 6 and 9 the count is 7: at 5, faction 6 becomes 5; at 6, now free, faction 9
    // becomes 6.
    for (int32_t i = 0; i < GetCount(); ++i) {
        if (Exists(i)) {
            continue;
        }
        const int32_t l_nNext = NextUsedId(i + 1);
        if (l_nNext < 0) {
            continue;
        }
        // An id is also written in other factions' reputation records and parent links, so both
        // follow the move; otherwise they would point at an id no longer in use.
        for (const auto& l_pFaction : m_factions) {
            const int32_t l_nValue = l_pFaction->GetReputation(l_nNext);
            if (l_nValue >= 0) {
                l_pFaction->SetReputation(i, l_nValue);
                l_pFaction->RemoveReputation(l_nNext);
            }
            if (l_pFaction->ParentId == l_nNext) {
                l_pFaction->ParentId = i;
            }
        }
        // The faction keeps its place in m_factions and only its key changes, so moving this one
        // map entry is enough and no Reindex is needed.
        const size_t l_nAt = m_index[l_nNext];
        m_factions[l_nAt]->Id = i;
        m_index.erase(l_nNext);
        m_index[i] = l_nAt;
    }
}

bool FactionSystem::Load(bool /*a_bUnused*/)
{
    CResHelper<CResToolsetFAC, kResType> l_file;
    l_file.SetResRef(CResRef("repute"));
    // Once Demand succeeds, each return below has to call Release first.
    if (l_file.m_pRes == nullptr || l_file.m_pRes->Demand() == nullptr) {
        return false;
    }
    CResGFF& r_gff = *l_file.m_pRes;
    CTavString l_sType;
    CTavString l_sVersion;
    r_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    CResGFFStructRef l_top;
    if (l_sType != "FAC " || !r_gff.GetTopLevelStruct(&l_top)) {
        l_file.m_pRes->Release();
        return false;
    }
    int32_t l_bOk = 1;
    CResGFFListRef l_list;
    if (r_gff.GetList(&l_list, &l_top, "FactionList")) {
        const uint32_t l_nCount = r_gff.GetListCount(&l_list);
        // Checked before any faction is added, so an oversized list leaves the current factions as
        // they were.
        if (l_nCount > static_cast<uint32_t>(kMaxFactions)) {
            l_file.m_pRes->Release();
            return false;
        }
        int32_t l_bParent = 1;
        for (uint32_t i = 0; i < l_nCount && l_bParent; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const CTavString l_sName = r_gff.ReadFieldCTavString(&l_element, "FactionName", &l_bOk);
            // An unsigned 0xFFFFFFFF becomes -1 here, the value for no parent, and Save writes it
            // back the same way. If the read clears l_bParent, this element is still added with
            // the default parent 0, and the loop then stops.
            const int32_t l_nParent =
                static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_element, "FactionParentID", &l_bParent, 0));
            const uint16_t l_nGlobal = r_gff.ReadFieldWORD(&l_element, "FactionGlobal", &l_bOk, 0);
            const int32_t l_nId = static_cast<int32_t>(i);
            // Existing ids (the defaults) keep their name and parent and take the flag only.
            AddFaction(l_nId, l_sName, l_nParent);
            SetGlobal(l_nId, l_nGlobal != 0);
        }
    }
    // This list is required, unlike "FactionList". Factions added above stay in place even though
    // the result is false.
    if (!r_gff.GetList(&l_list, &l_top, "RepList")) {
        l_file.m_pRes->Release();
        return false;
    }
    const uint32_t l_nCount = r_gff.GetListCount(&l_list);
    int32_t l_bRep = 1;
    for (uint32_t i = 0; i < l_nCount && l_bRep; ++i) {
        CResGFFStructRef l_element;
        if (!r_gff.GetListElement(&l_element, &l_list, i)) {
            continue;
        }
        const int32_t l_nRegarded = static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_element, "FactionID1", &l_bOk, 0));
        const int32_t l_nHolder = static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_element, "FactionID2", &l_bOk, 0));
        const uint32_t l_nValue = r_gff.ReadFieldDWORD(&l_element, "FactionRep", &l_bRep, 0);
        // Replaces what AddFaction copied from the parent; pairs the list does not mention keep
        // the copied values. Pairs naming an unknown faction are ignored.
        SetReputation(l_nRegarded, l_nHolder, ClampReputation(l_nValue));
    }
    l_file.m_pRes->Release();
    return true;
}

bool FactionSystem::Save()
{
    // The loops below use the counter as a faction id, and Load takes an element's position as its
    // id, so ids must run from 0 without gaps.
    CompactIds();
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("FAC "), CTavString("V3.2"))) {
        return false;
    }
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_top, "FactionList");
    for (int32_t i = 0; i < GetCount(); ++i) {
        CResGFFStructRef l_element;
        if (l_gff.AddListElement(&l_element, &l_list, static_cast<uint32_t>(i))) {
            l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(GetParentFaction(i)), "FactionParentID");
            l_gff.WriteFieldCTavString(&l_element, GetFactionName(i), "FactionName");
            l_gff.WriteFieldWORD(&l_element, GetGlobal(i) ? 1 : 0, "FactionGlobal");
        }
    }
    l_gff.AddList(&l_list, &l_top, "RepList");
    uint32_t l_nRecord = 0;
    for (int32_t a = 0; a < GetCount(); ++a) {
        for (int32_t b = 0; b < GetCount(); ++b) {
            const int32_t l_nValue = GetReputation(a, b, false);
            CResGFFStructRef l_element;
            // The value is tested first, so a pair without a record neither adds an element nor
            // uses up a number, and record numbers stay consecutive.
            if (l_nValue >= 0 && l_gff.AddListElement(&l_element, &l_list, l_nRecord++)) {
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(a), "FactionID1");
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(b), "FactionID2");
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_nValue), "FactionRep");
            }
        }
    }
    const bool l_bWritten = l_gff.WriteGFFFile(CTavString("WORKTEMP:Repute"), kResType) != 0;
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    return l_bWritten;
}
