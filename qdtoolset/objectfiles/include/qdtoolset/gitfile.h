// TGITFile: an area's instance file: the objects placed in the area, the area's resource name,
// the area view it belongs to, its variables and the area-properties block of sounds and music.
// It reads and writes the ".git" (GFF "GIT ", "V3.2") and the ".gic" of comments beside the area
// file, and turns its objects with the area.
//
//   .git top:  "AreaProperties" (struct 100: nine INTs), "VarTable",
//              "Creature List"(4) "Door List"(8) "Encounter List"(7) "List"(0) "SoundList"(6)
//              "StoreList"(11) "TriggerList"(1) "WaypointList"(5) "Placeable List"(9)
//   .gic top:  the same nine lists; element i is the companion of element i of the same .git list
//
// Lists are read creature, door, encounter, item, placeable, sound, store, trigger, waypoint and
// written in the order above (placeables last), each even when empty.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QStringList>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CResGFF;
struct CResGFFListRef;
class Scene;
class TdlgProgress;
class TfrmViewerArea;
class TQDBase;
class TQDCreatureInstance;
class TQDDoorInstance;
class TQDEncounterInstance;
class TQDItemInstance;
class TQDPlaceableInstance;
class TQDScriptVariableTable;
class TQDSoundInstance;
class TQDStoreInstance;
class TQDTriggerInstance;
class TQDWaypointInstance;
struct TAreaProperties;
struct TQDCollectedItems;
class TGITFile;

// The callback of a module-wide pass over the areas' instance files: it gets the caller's user
// data, one area's file, the caller's list (passed through unchanged) and the pass's stop flag,
// which it may set to end the pass before the next area. It answers true when it changed the file.
using TProcessGitFunc = bool (*)(void* a_pUserData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop);

class TGITFile {
public:
    // Object type codes of the kinds, shared with the inventory tree and the area view.
    static constexpr int32_t kCodeCreature = 1;
    static constexpr int32_t kCodeItem = 2;
    static constexpr int32_t kCodeEncounter = 4;
    static constexpr int32_t kCodeTrigger = 5;
    static constexpr int32_t kCodeWaypoint = 6;
    static constexpr int32_t kCodeDoor = 8;
    static constexpr int32_t kCodePlaceable = 9;
    static constexpr int32_t kCodeStore = 12;
    static constexpr int32_t kCodeSound = 15;

    TGITFile();
    // a_pView and a_pScene may be null (a temporary file: its instances appear in no view).
    TGITFile(TfrmViewerArea* a_pView, Scene* a_pScene);
    ~TGITFile();
    TGITFile(const TGITFile&) = delete;
    TGITFile& operator=(const TGITFile&) = delete;

    // Reads the area's ".git" and ".gic" through the resource manager. A missing GIT leaves the
    // lists empty and the area name empty; a missing or short GIC leaves comments empty.
    void Load(const CResRef& a_cArea);
    // a_sAreaPath is the path of the area's ".are" (or its ".git"): the ".git" and ".gic" are
    // written beside it, over a file of the same name in any case. True only when both were
    // written; the area name then becomes the file name.
    bool Save(const CTavString& a_sAreaPath);
    // Deletes every instance and empties the lists, the area name and the variables; the audio
    // settings stay.
    void Clear();
    // Mode 0 (the only one) installs the normal readers and writers; refused while a GIT
    // document is held.
    bool SelectHandlers(int32_t a_nMode);

    // Runs the callback over the instance file of every area of the module's work folder ("*.git",
    // names without regard to case, in listing order) until it sets *stop. The open area's view
    // lends its live file, which is written whenever the callback changed it; any other area is
    // loaded into a scratch file without a scene, written only when a_bSave is set and the
    // callback changed it, then cleared. An area whose loading or callback threw, whose file could
    // not be read or whose writing failed keeps its files as they were and the pass goes on; the
    // answer names every such area (lower case), so that no lost change goes unseen.
    [[nodiscard]] static QStringList ProcessGitFiles(int32_t a_nMode, QStringList* a_pList, bool a_bSave,
                                                     TProcessGitFunc a_pFunc, void* a_pUserData);
    // The same over one area of the work folder; *stop is ignored. False when the area could not
    // be handled as above (its files then stay as they were). A missing instance file reaches the
    // callback as an empty file.
    [[nodiscard]] static bool ProcessGitFile(const CResRef& a_cArea, int32_t a_nMode, QStringList* a_pList,
                                             bool a_bSave, TProcessGitFunc a_pFunc, void* a_pUserData);

    CResRef GetAreaResRef() const { return AreaResRef; }
    void GetAreaProperties(TAreaProperties& r_properties) const;
    void SetAreaProperties(const TAreaProperties& a_properties);
    // Lays an item on the ground at (x, y, z), lying on its side; the file takes it. No undo.
    void PlaceDroppedItem(TQDItemInstance* a_pItem, float a_fX, float a_fY, float a_fZ);
    // Gathers the items held in the area's inventories (creatures, placeables, bags lying in the
    // area, the five stocks of each store) into r_items; each out list given gets the holders that
    // added anything. With a_bIncludeLooseItems the items lying in the area are gathered too.
    void CollectInventoryItems(TQDCollectedItems& r_items, std::vector<TQDCreatureInstance*>* r_pCreatures,
                               std::vector<TQDItemInstance*>* r_pItems,
                               std::vector<TQDPlaceableInstance*>* r_pPlaceables,
                               std::vector<TQDStoreInstance*>* r_pStores, bool a_bIncludeLooseItems);
    // Turns every object about the old area centre by quarter turns counter-clockwise and places
    // it at the same offset from the new centre, facing turned alike (sizes in metres).
    void RotateInstances(int a_nTurns, float a_fOldWidth, TdlgProgress* a_pProgress, float a_fNewHeight,
                         float a_fNewWidth, float a_fOldHeight);

    // The readers of one kind's list (count elements of the GIT list, their companions in the GIC
    // list when a GIC document is given) and the writers.
    void LoadCreatureInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                               uint32_t a_nCount);
    void LoadDoorInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                           uint32_t a_nCount);
    void LoadEncounterInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                                uint32_t a_nCount);
    void LoadItemInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                           uint32_t a_nCount);
    void LoadPlaceableInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                                uint32_t a_nCount);
    void LoadSoundInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                            uint32_t a_nCount);
    void LoadStoreInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                            uint32_t a_nCount);
    void LoadTriggerInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                              uint32_t a_nCount);
    void LoadWaypointInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                               uint32_t a_nCount);
    void SaveCreatureInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveDoorInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveEncounterInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveItemInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SavePlaceableInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveSoundInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveStoreInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveTriggerInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);
    void SaveWaypointInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC);

    using TLoadHandler = void (TGITFile::*)(CResGFF*, CResGFFListRef*, CResGFFListRef*, CResGFF*, uint32_t);
    using TSaveHandler = void (TGITFile::*)(CResGFF*, CResGFFListRef*, CResGFFListRef*, CResGFF*);

    CResRef AreaResRef;
    TfrmViewerArea* View = nullptr;
    Scene* ScenePtr = nullptr;
    // Set by SelectHandlers (0): the GFF documents go at the end of Load.
    int32_t ReleaseDocuments = 0;
    // Held only during Load and Save.
    std::unique_ptr<CResGFF> GITDocument;
    std::unique_ptr<CResGFF> GICDocument;
    // The "AreaProperties" block.
    int32_t AmbientSndDay = 0;
    int32_t AmbientSndNight = 0;
    uint8_t AmbientSndDayVol = 0;
    uint8_t AmbientSndNitVol = 0;
    int32_t EnvAudio = 0;
    int32_t MusicBattle = 0;
    int32_t MusicDay = 0;
    int32_t MusicNight = 0;
    int32_t MusicDelay = 5000;
    // "VarTable", owned.
    std::unique_ptr<TQDScriptVariableTable> Variables;
    // The kind lists, owned. A door whose model cannot be built stays (without a model).
    std::vector<std::unique_ptr<TQDItemInstance>> Items;
    std::vector<std::unique_ptr<TQDCreatureInstance>> Creatures;
    std::vector<std::unique_ptr<TQDDoorInstance>> Doors;
    std::vector<std::unique_ptr<TQDEncounterInstance>> Encounters;
    std::vector<std::unique_ptr<TQDPlaceableInstance>> Placeables;
    std::vector<std::unique_ptr<TQDSoundInstance>> Sounds;
    std::vector<std::unique_ptr<TQDStoreInstance>> Stores;
    std::vector<std::unique_ptr<TQDTriggerInstance>> Triggers;
    std::vector<std::unique_ptr<TQDWaypointInstance>> Waypoints;
    // Per kind in the reading order (creature, door, encounter, item, placeable, sound, store,
    // trigger, waypoint).
    TLoadHandler LoadHandlers[9] = {};
    TSaveHandler SaveHandlers[9] = {};
};
