// FactionSystem: the editor's copy of a module's faction table ("Repute", type fac, GFF "FAC "):
// factions with a name, a parent and a global flag, and how each regards the others. A new table
// holds the five default factions; Load merges the module's file into it; Save writes the file
// into the work folder, in the lists the game's faction manager reads:
//   FactionList (struct id = faction id): FactionParentID DWORD, FactionName text, FactionGlobal WORD
//   RepList (struct id running): FactionID1 (regarded), FactionID2 (holder), FactionRep, all DWORD
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "tavbase/tavstring.h"

class Faction {
public:
    int32_t Id = 0;
    int32_t ParentId = -1;
    CTavString Name;
    bool Global = true;
    // (regarded faction id, value), in the order added.
    std::vector<std::pair<int32_t, int32_t>> Reputations;

    int32_t GetReputation(int32_t a_nId) const;
    void SetReputation(int32_t a_nId, int32_t a_nValue);
};

class FactionSystem {
public:
    // The five default factions, their reputations from the rule table "repute".
    FactionSystem();

    // Merges the module's faction file; false when it cannot be read or has no "RepList".
    bool Load(bool a_bUnused = false);
    // The parent id of the faction, -1 for none or an absent id.
    int32_t GetParentFaction(int32_t a_nId) const;
    // Writes the table into the work folder and rescans it; true.
    bool Save();

    int32_t GetCount() const { return static_cast<int32_t>(m_factions.size()); }
    // Appends every id in list order; nothing for a null list.
    void GetFactions(std::vector<int32_t>* r_pIds) const;
    // Empty for an id the table lacks.
    CTavString GetFactionName(int32_t a_nId) const;
    // -1 when a or b is absent or b holds no entry for a.
    int32_t GetReputation(int32_t a_nRegarded, int32_t a_nHolder) const;

private:
    int32_t IndexOf(int32_t a_nId) const;
    void SetDefaultFactions();

    std::vector<std::unique_ptr<Faction>> m_factions;
};
