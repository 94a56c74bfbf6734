#include "qdtoolset/factionclass.h"

#include "qdtoolset/tlkstrings.h"
#include "tavbase/res.h"
#include "tavbase/resgff.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace factionclass_cpp {

constexpr uint16_t kFactionResType = 2038;

struct TDefaultFaction {
    int32_t m_nStrRef;
    const char* m_pColumn;
};

constexpr TDefaultFaction kDefaults[5] = {
    {67140, nullptr}, {67141, "HOSTILE"}, {2291, "COMMONER"}, {25217, "MERCHANT"}, {67144, "DEFENDER"},
};

// The faction file as the resource manager holds it: a GFF whose parse takes only "FAC " files.
class CResToolsetFAC : public CResGFF {
public:
    CResToolsetFAC() { SetExpectedFileType("FAC "); }
};

}  // namespace factionclass_cpp

int32_t Faction::GetReputation(int32_t a_nId) const
{
    for (const auto& l_entry : Reputations) {
        if (l_entry.first == a_nId) {
            return l_entry.second;
        }
    }
    return -1;
}

void Faction::SetReputation(int32_t a_nId, int32_t a_nValue)
{
    for (auto& l_entry : Reputations) {
        if (l_entry.first == a_nId) {
            l_entry.second = a_nValue;
            return;
        }
    }
    Reputations.emplace_back(a_nId, a_nValue);
}

FactionSystem::FactionSystem()
{
    SetDefaultFactions();
}

void FactionSystem::SetDefaultFactions()
{
    C2DA l_repute(CResRef("repute"));
    const bool l_bLoaded = l_repute.Load2DArray() != 0;
    for (int32_t l_nId = 0; l_nId < 5; ++l_nId) {
        auto l_pFaction = std::make_unique<Faction>();
        l_pFaction->Id = l_nId;
        l_pFaction->Name = GetTlkString(factionclass_cpp::kDefaults[l_nId].m_nStrRef);
        if (factionclass_cpp::kDefaults[l_nId].m_pColumn != nullptr) {
            for (int32_t l_nRow = 0; l_nRow < 5; ++l_nRow) {
                int32_t l_nValue = 0;
                if (!l_bLoaded ||
                    !l_repute.GetINTEntry(l_nRow, CTavString(factionclass_cpp::kDefaults[l_nId].m_pColumn), l_nValue)) {
                    l_nValue = 0;
                }
                l_pFaction->SetReputation(l_nRow, l_nValue);
            }
        }
        m_factions.push_back(std::move(l_pFaction));
    }
}

int32_t FactionSystem::IndexOf(int32_t a_nId) const
{
    for (size_t i = 0; i < m_factions.size(); ++i) {
        if (m_factions[i]->Id == a_nId) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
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
    const int32_t l_nIndex = IndexOf(a_nId);
    return l_nIndex >= 0 ? m_factions[static_cast<size_t>(l_nIndex)]->Name : CTavString();
}

int32_t FactionSystem::GetParentFaction(int32_t a_nId) const
{
    const int32_t l_nIndex = IndexOf(a_nId);
    return l_nIndex >= 0 ? m_factions[static_cast<size_t>(l_nIndex)]->ParentId : -1;
}

int32_t FactionSystem::GetReputation(int32_t a_nRegarded, int32_t a_nHolder) const
{
    const int32_t l_nHolder = IndexOf(a_nHolder);
    if (IndexOf(a_nRegarded) < 0 || l_nHolder < 0) {
        return -1;
    }
    return m_factions[static_cast<size_t>(l_nHolder)]->GetReputation(a_nRegarded);
}

bool FactionSystem::Load(bool /*a_bUnused*/)
{
    CResHelper<factionclass_cpp::CResToolsetFAC, factionclass_cpp::kFactionResType> l_file;
    l_file.SetResRef(CResRef("repute"));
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
        int32_t l_bParent = 1;
        for (uint32_t i = 0; i < l_nCount && l_bParent; ++i) {
            CResGFFStructRef l_element;
            if (!r_gff.GetListElement(&l_element, &l_list, i)) {
                continue;
            }
            const CTavString l_sName = r_gff.ReadFieldCTavString(&l_element, "FactionName", &l_bOk);
            const int32_t l_nParent =
                static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_element, "FactionParentID", &l_bParent, 0));
            const uint16_t l_nGlobal = r_gff.ReadFieldWORD(&l_element, "FactionGlobal", &l_bOk, 0);
            const int32_t l_nId = static_cast<int32_t>(i);
            // Existing ids keep their name and parent; only new factions are added.
            if (IndexOf(l_nId) < 0) {
                auto l_pFaction = std::make_unique<Faction>();
                l_pFaction->Id = l_nId;
                l_pFaction->Name = l_sName;
                l_pFaction->ParentId = l_nParent;
                m_factions.push_back(std::move(l_pFaction));
            }
            m_factions[static_cast<size_t>(IndexOf(l_nId))]->Global = l_nGlobal != 0;
        }
    }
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
        const int32_t l_nValue = static_cast<int32_t>(r_gff.ReadFieldDWORD(&l_element, "FactionRep", &l_bRep, 0));
        const int32_t l_nHolderIndex = IndexOf(l_nHolder);
        if (IndexOf(l_nRegarded) >= 0 && l_nHolderIndex >= 0) {
            m_factions[static_cast<size_t>(l_nHolderIndex)]->SetReputation(l_nRegarded, l_nValue);
        }
    }
    l_file.m_pRes->Release();
    return true;
}

bool FactionSystem::Save()
{
    // The ids run 0 .. count-1 in list order (a new or loaded table has no gaps).
    for (size_t i = 0; i < m_factions.size(); ++i) {
        m_factions[i]->Id = static_cast<int32_t>(i);
    }
    CResGFF l_gff;
    CResGFFStructRef l_top;
    if (!l_gff.CreateGFFFile(&l_top, CTavString("FAC "), CTavString("V3.2"))) {
        return true;
    }
    CResGFFListRef l_list;
    l_gff.AddList(&l_list, &l_top, "FactionList");
    for (const auto& l_pFaction : m_factions) {
        CResGFFStructRef l_element;
        if (l_gff.AddListElement(&l_element, &l_list, static_cast<uint32_t>(l_pFaction->Id))) {
            l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_pFaction->ParentId), "FactionParentID");
            l_gff.WriteFieldCTavString(&l_element, l_pFaction->Name, "FactionName");
            l_gff.WriteFieldWORD(&l_element, l_pFaction->Global ? 1 : 0, "FactionGlobal");
        }
    }
    l_gff.AddList(&l_list, &l_top, "RepList");
    uint32_t l_nRecord = 0;
    for (int32_t a = 0; a < GetCount(); ++a) {
        for (int32_t b = 0; b < GetCount(); ++b) {
            const int32_t l_nValue = GetReputation(a, b);
            CResGFFStructRef l_element;
            if (l_nValue >= 0 && l_gff.AddListElement(&l_element, &l_list, l_nRecord++)) {
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(a), "FactionID1");
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(b), "FactionID2");
                l_gff.WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_nValue), "FactionRep");
            }
        }
    }
    l_gff.WriteGFFFile(CTavString("WORKTEMP:Repute"), factionclass_cpp::kFactionResType);
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString("WORKTEMP:"));
    }
    return true;
}
