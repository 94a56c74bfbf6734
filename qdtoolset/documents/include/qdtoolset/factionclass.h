// FactionSystem: the editor's copy of a module's faction table ("Repute", type fac, GFF "FAC "):
// factions with a name, a parent and a global flag, and how each regards the others. A new table
// holds the five default factions; Load merges the module's file into it; Save writes the file
// into the work folder, in the lists the game's faction manager reads:
//   FactionList (struct id = faction id): FactionParentID DWORD, FactionName text, FactionGlobal WORD
//   RepList (struct id running): FactionID1 (regarded), FactionID2 (holder), FactionRep, all DWORD
// Every table is its owner's own; only the faction editor saves one.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tavbase/tavstring.h"

class Faction {
public:
    int32_t Id = 0;
    int32_t ParentId = -1;
    CTavString Name;
    bool Global = true;

    // -1 when there is no entry for the id.
    int32_t GetReputation(int32_t a_nId) const;
    // Appends an entry when there is none.
    void SetReputation(int32_t a_nId, int32_t a_nValue);
    // Position of the entry, -1 when none.
    int32_t FindReputation(int32_t a_nId) const;
    void RemoveReputation(int32_t a_nId);
    // (regarded faction id, value), in the order added; one entry at most per id.
    const std::vector<std::pair<int32_t, int32_t>>& GetReputations() const { return m_reputations; }

private:
    std::vector<std::pair<int32_t, int32_t>> m_reputations;
    // Position of each id's entry: a table of n factions holds n entries per faction, and every
    // added faction reads them all.
    std::unordered_map<int32_t, size_t> m_index;
};

class FactionSystem {
public:
    // The most factions a file may bring: the game's own limit. Each faction added reads every
    // pair, so a longer list would cost the square of its length in entries.
    static constexpr int32_t kMaxFactions = 1024;
    static constexpr uint16_t kResType = 2038;

    // The five default factions, their reputations from the rule table "repute".
    FactionSystem();

    // Merges the module's faction file; false when it cannot be read, has more than kMaxFactions
    // factions, or has no "RepList". Reputations are clamped to 0..100 as the game reads them.
    bool Load(bool a_bUnused = false);
    // Compacts the ids and writes the table into the work folder, then rescans it; false when the
    // file could not be written (the old file then stays as it was).
    bool Save();

    int32_t GetCount() const { return static_cast<int32_t>(m_factions.size()); }
    // The reputation that holder b keeps toward a; -1 when a or b is absent. A missing entry
    // answers -1, or with a_bCreateMissing is made with 100 and answers 100.
    int32_t GetReputation(int32_t a_nRegarded, int32_t a_nHolder, bool a_bCreateMissing = false);
    // False, changing nothing, when either id is absent.
    bool SetReputation(int32_t a_nRegarded, int32_t a_nHolder, int32_t a_nValue);
    // Adds a faction (a negative id takes the lowest free one) deriving from the parent: every
    // faction regards it as it regards the parent and it regards every faction as the parent
    // does. An id already used changes nothing. Answers the id.
    int32_t AddFaction(int32_t a_nId, const CTavString& a_sName, int32_t a_nParentId);
    // Removes the faction and every entry toward it, then compacts the ids. Parents follow: a
    // parent id above the removed one is lowered with it, and the children of the removed faction
    // take its own parent, so that the saved file names no faction that is gone.
    void RemoveFaction(int32_t a_nId);
    // Appends every id in list order; nothing for a null list.
    void GetFactions(std::vector<int32_t>* r_pIds) const;
    // Empty for an absent id.
    CTavString GetFactionName(int32_t a_nId) const;
    void SetFactionName(int32_t a_nId, const CTavString& a_sName);
    // Case-sensitive; the first match in list order; -1 when none.
    int32_t FindFactionByName(const CTavString& a_sName) const;
    // The parent id of the faction, -1 for none or an absent id.
    int32_t GetParentFaction(int32_t a_nId) const;
    bool GetGlobal(int32_t a_nId) const;
    void SetGlobal(int32_t a_nId, bool a_bGlobal);
    // The lowest id from 0 that no faction uses.
    int32_t GetFreeId() const;
    // The smallest used id at least a_nFrom; -1 when none.
    int32_t NextUsedId(int32_t a_nFrom) const;
    // Closes the gaps: the faction of the next used id above a gap takes the gap's id, and the
    // entries toward it and the parents naming it follow. A parent that names no faction becomes
    // -1 first, so that it cannot come to name the faction that takes its id.
    void CompactIds();
    int32_t IndexOf(int32_t a_nId) const;
    bool Exists(int32_t a_nId) const { return IndexOf(a_nId) >= 0; }

private:
    void SetDefaultFactions();
    Faction* Find(int32_t a_nId) const;

    void Reindex();

    std::vector<std::unique_ptr<Faction>> m_factions;
    // List position of each id: loading n factions looks ids up n squared times.
    std::unordered_map<int32_t, size_t> m_index;
};
