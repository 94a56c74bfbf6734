// TTwoDimArrays: the rule tables the editor reads constantly, loaded once while it runs so that the
// creature computations and the model builders read cells without reloading files. The main window
// owns the one instance (TwoDimArrays) and rebuilds it when the module's hak list changes.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tavbase/tavstring.h"
#include "tavbase/twoda.h"

class TTwoDimArrays {
public:
    // The cached tables in load order; the saving throw tables are loaded right after "spells".
    enum Table : int {
        Appearance,
        Gender,
        SurfaceMat,
        VisualEffects,
        CAPart,
        RacialTypes,
        StateScripts,
        Classes,
        CreatureSize,
        CreatureSpeed,
        Spells,
        FractionalCR,
        Feat,
        Skills,
        TableCount
    };
    // The resource name of each table, in the order above.
    static const char* TableName(Table a_eTable);

    TTwoDimArrays();
    ~TTwoDimArrays();
    TTwoDimArrays(const TTwoDimArrays&) = delete;
    TTwoDimArrays& operator=(const TTwoDimArrays&) = delete;

    // Creates and loads every table in order; 1 when all loaded, 0 at the first failure, which
    // leaves the failed table in place (empty) and the later slots empty.
    int Load();
    // Frees the parsed contents of every present table, keeping the objects; answers 1.
    int Unload();

    // The table in a slot; a slot left empty by a failed load answers as a table without rows, so
    // that readers that never check keep working.
    const C2DA& Get(Table a_eTable) const;
    // Whether the slot holds a table object (loaded or the one that failed).
    bool IsPresent(Table a_eTable) const { return m_apTables[a_eTable] != nullptr; }
    // The saving throw table of that name whatever its letter case; none when the name is unknown.
    C2DA* GetSavingThrowTable(const CTavString& a_sName) const;
    const std::vector<CTavString>& GetSavingThrowNames() const { return m_savingThrowNames; }

private:
    C2DA* m_apTables[TableCount] = {};
    // Distinct "SavingThrowTable" names of "classes" in order of first appearance, and their tables
    // at the same indices.
    std::vector<CTavString> m_savingThrowNames;
    std::vector<C2DA*> m_savingThrowTables;

    int LoadTable(Table a_eTable);
    int LoadSavingThrowTables();
};

// The editor's one cache; null until the main window creates it.
extern TTwoDimArrays* TwoDimArrays;
// The row count of the cached "skills" table; 23 until the cache is first built.
extern int32_t SkillCount;

// The cached table when the cache exists, else a table without rows.
const C2DA& CachedTable(TTwoDimArrays::Table a_eTable);
// The main window's start-up: creates and loads the cache, ignoring the result.
void CreateTwoDimArrays();
// A change of the module's hak list: unloads and deletes the cache (so that no table holds a
// resource of a hak about to go), lets the caller rebuild the resource search order, creates and
// loads a new cache and sets SkillCount from its "skills" table (kept when that has no rows).
void RebuildTwoDimArrays(const std::function<void()>& a_rebuildSearchOrder);
// At exit: unloads and deletes the cache.
void DestroyTwoDimArrays();
