// The dependency walk: every resource a blueprint, script, conversation, area, plot file or the
// module info names, and what those name in turn. A named resource is
//   - a dependency when the resource manager finds it and its file lies in the work folder
//     ("WORKTEMP"): it travels with an export and goes into the found list;
//   - missing when the resource manager finds it nowhere: a TQDObjectDependencyMissing records it
//     with the object that named it (the referrer: instance position, name and type);
//   - neither when the game data or a hak supplies it.
// Scripts of the work folder that a walk reached are queued and compiled afterwards
// (CompileQueuedScripts), so that their compiled form is listed too.
//
// The found list and the missing list are the caller's; a record belongs to the caller and is
// freed by ClearDependencyMissingList. A script is scanned for includes once per walk, so scripts
// that include each other end.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class TArea;
class TIFO;
class TQDContainer;
class TQDCreature;
class TQDDoor;
class TQDEncounter;
class TQDItem;
class TQDItemGenerator;
class TQDPlaceable;
class TQDSituated;
class TQDSound;
class TQDStore;
class TQDTrigger;
class TQDWaypoint;

// A list of names, each with a number (a resource type, or a flag), optionally kept sorted by
// name with case ignored. Sorted with duplicates accepted, a name goes in before its equals.
struct TQDNamedItem {
    CTavString m_sText;
    int32_t m_nObject = 0;
};

class TQDResourceNameList {
public:
    // The index the item was given; sorted without duplicates, the index of an equal name found.
    int32_t Add(const CTavString& a_sText, int32_t a_nObject);
    int32_t Count() const { return static_cast<int32_t>(m_items.size()); }
    const TQDNamedItem& operator[](int32_t a_nIndex) const { return m_items[static_cast<size_t>(a_nIndex)]; }
    void Clear() { m_items.clear(); }

    bool Sorted = false;
    bool AcceptDuplicates = true;
    std::vector<TQDNamedItem> m_items;
};

struct TQDObjectDependencyMissing {
    int32_t InstanceIndex = -1;
    CTavString ReferrerName;
    uint32_t ReferrerType = 0xFFFF;
    CTavString MissingName;
    uint32_t MissingType = 0;
};

using TQDMissingList = std::vector<std::unique_ptr<TQDObjectDependencyMissing>>;

void ClearDependencyMissingList(TQDMissingList& r_list);
// One item per record: the missing name with its type.
TQDResourceNameList MissingListToStrings(const TQDMissingList& a_list);
// Whether the portrait's name, less its first three characters, is a "BaseResRef" of "portraits".
bool IsStockPortrait(const CTavString& a_sName);

class TQDObjectDependencies {
public:
    using TCallback = void (*)(void* a_pOwner);

    TQDObjectDependencies();
    ~TQDObjectDependencies();
    TQDObjectDependencies(const TQDObjectDependencies&) = delete;
    TQDObjectDependencies& operator=(const TQDObjectDependencies&) = delete;

    void SetRecordEveryMissing(bool a_bEvery) { RecordEveryMissing = a_bEvery; }
    void SetMissingSorted(bool a_bSorted) { MissingNames.Sorted = a_bSorted; }
    void SetCallback(TCallback a_pMethod, void* a_pOwner)
    {
        Callback = a_pMethod;
        CallbackOwner = a_pOwner;
    }
    // A found list empties the compile queue, a missing list the missing names; either may be null.
    void BindLists(TQDResourceNameList* a_pFoundList, TQDMissingList* a_pMissingList);

    void AddDependency(const CResRef& a_cResRef, int32_t a_nType);
    void AddDependency(const CTavString& a_sName, int32_t a_nType);
    // A script is there in its source or in its compiled form alone (a module shipped without
    // sources): missing only when neither exists.
    void AddScriptDependency(const CTavString& a_sName);
    void AddMissing(const CTavString& a_sName, int32_t a_nType);
    int32_t FindDependency(const CTavString& a_sName, int32_t a_nType) const;
    int32_t FindMissing(const CTavString& a_sName, int32_t a_nType) const;

    // One resource with everything it names. False (nothing recorded) for an empty name or a null
    // list; false after recording the resource itself missing when it is found nowhere.
    bool Gather(const CResRef& a_cResRef, int32_t a_nType, TQDMissingList* a_pMissingList, TQDResourceNameList* a_pFoundList);
    void WalkResource(const CResRef& a_cResRef, int32_t a_nType);
    void WalkBlueprint(const CResRef& a_cName, int32_t a_nType);
    // With a loaded area (a module check) its scripts are walked and the area is named by its own
    // resref; otherwise the area's properties are read by name. The placed objects come from the
    // area's instance file either way.
    void WalkArea(const CResRef& a_cResRef, TArea* a_pArea);
    void WalkConversation(const CResRef& a_cResRef);
    void WalkScript(bool a_bConditional, bool a_bIncluded, const CResRef& a_cResRef);
    void ScanIncludes(const std::vector<std::string>& a_lines);
    void WalkPortrait(const CResRef& a_cResRef);
    void WalkModuleInfo(const CTavString& a_sName, const TIFO& a_info);
    // A plot of the module (a_bManager) or a plot template.
    void WalkPlotFile(bool a_bManager, const CResRef& a_cResRef);

    void WalkCreature(const TQDCreature& a_creature, bool a_bPlaced);
    void WalkSituated(const TQDSituated& a_situated);
    void WalkDoor(const TQDDoor& a_door);
    void WalkPlaceable(const TQDPlaceable& a_placeable, bool a_bPlaced);
    void WalkEncounter(const TQDEncounter& a_encounter);
    void WalkItem(const TQDItem& a_item, bool a_bPlaced);
    void WalkItemGenerator(const TQDItemGenerator& a_generator);
    void WalkStore(const TQDStore& a_store, bool a_bPlaced);
    void WalkSound(const TQDSound& a_sound);
    void WalkTrigger(const TQDTrigger& a_trigger);
    void WalkWaypoint(const TQDWaypoint& a_waypoint);
    void WalkInventory(const TQDContainer& a_inventory, bool a_bPlaced);
    // An item blueprint named by an inventory or an item generator (uti; an old bti alone adds
    // nothing), or with the creature types a creature of an encounter.
    void WalkItemList(const CResRef& a_cName, int32_t a_nType, int32_t a_nOldType);

    // Compiles the queued scripts into the work folder and lists their compiled forms.
    void CompileQueuedScripts();

    TQDResourceNameList* FoundList = nullptr;
    TQDResourceNameList MissingNames;
    TQDMissingList* MissingList = nullptr;
    TQDResourceNameList ScriptsToCompile;
    bool RecordEveryMissing = true;
    int32_t InstanceIndex = -1;
    uint32_t ReferrerType = 0xFFFF;
    CTavString ReferrerName;
    std::string WorkFolder;
    TCallback Callback = nullptr;
    void* CallbackOwner = nullptr;

private:
    struct Referrer {
        int32_t m_nInstanceIndex;
        uint32_t m_nType;
        CTavString m_sName;
    };
    Referrer SaveReferrer() const { return Referrer{InstanceIndex, ReferrerType, ReferrerName}; }
    void RestoreReferrer(const Referrer& a_referrer);
    void SetReferrer(const CTavString& a_sName, uint32_t a_nType, int32_t a_nIndex);
    void WalkInstanceFile(const CResRef& a_cResRef);
    void WalkScriptField(const CResRef& a_cScript) { WalkScript(false, false, a_cScript); }

    // Scripts whose includes were followed in this walk (lower case).
    std::set<std::string> m_scanned;
    // Blueprints and plot files being walked (name, type): a bag holding itself, or a plot
    // listing itself, names itself and is not walked again inside its own walk.
    std::set<std::pair<std::string, int32_t>> m_active;
};
