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
#include <optional>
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
class TQDTemplate;
class TQDTriggerInstance;
class TQDWaypointInstance;
class TQDEncounterSpawnPoint;
class TUserAction;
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
    // Deletes every instance of the kind lists and of UndoneAdditions and empties them, the area
    // name and the variables; the audio settings and Removed stay. The view's undo actions, which
    // name these instances, go first.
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
    // The main window's module contents list every instance of the lists under the area's node,
    // as they are now (after loading the area, or when the module opens).
    void ListInTree();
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
    // Turns every object about the old area centre by 1 to 3 quarter turns counter-clockwise and
    // places it at the same offset from the new centre (extents in metres, halved as integers):
    // point objects and spawn points turn their facing alike, polygons move with their vertices.
    // Any other count moves nothing. Nothing is recorded for undo: the area records the whole turn.
    void RotateInstances(int a_nTurns, int a_nOldWidth, int a_nOldHeight, int a_nNewWidth, int a_nNewHeight,
                         TdlgProgress* a_pProgress);
    void RotatePlacedInstance(TQDBase* a_pInstance, int a_nTurns, int a_nOldWidth, int a_nOldHeight, int a_nNewWidth,
                              int a_nNewHeight);

    // The kind list of an object type code, or of a blueprint resource type (either form), in
    // list order; nullopt for a code or type of no kind.
    std::optional<std::vector<TQDBase*>> GetInstanceList(int32_t a_nCode) const;
    std::optional<std::vector<TQDBase*>> GetInstanceListByResType(int32_t a_nResType) const;

    // Undoable edits. Given an action an edit acts and appends its (undo, redo) pair; given none,
    // as every replay passes, it only acts. The tree of the main window's contents pane follows
    // every change of a kind list. An instance is always in exactly one place: its kind list (a
    // spawn point: its encounter's), Removed, or UndoneAdditions.
    void AddCreatureInstance(TQDCreatureInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddDoorInstance(TQDDoorInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddEncounterInstance(TQDEncounterInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddItemInstance(TQDItemInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddPlaceableInstance(TQDPlaceableInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddSoundInstance(TQDSoundInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddStoreInstance(TQDStoreInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddTriggerInstance(TQDTriggerInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void AddWaypointInstance(TQDWaypointInstance* a_pInstance, int a_bFromUndone, TUserAction* a_pAction);
    void UndoAddCreatureInstance(TQDCreatureInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddDoorInstance(TQDDoorInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddEncounterInstance(TQDEncounterInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, TUserAction* a_pAction);
    void UndoAddItemInstance(TQDItemInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddPlaceableInstance(TQDPlaceableInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddSoundInstance(TQDSoundInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddStoreInstance(TQDStoreInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddTriggerInstance(TQDTriggerInstance* a_pInstance, TUserAction* a_pAction);
    void UndoAddWaypointInstance(TQDWaypointInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveCreatureInstance(TQDCreatureInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveDoorInstance(TQDDoorInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveEncounterInstance(TQDEncounterInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, TUserAction* a_pAction);
    void RemoveItemInstance(TQDItemInstance* a_pInstance, TUserAction* a_pAction);
    void RemovePlaceableInstance(TQDPlaceableInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveSoundInstance(TQDSoundInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveStoreInstance(TQDStoreInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveTriggerInstance(TQDTriggerInstance* a_pInstance, TUserAction* a_pAction);
    void RemoveWaypointInstance(TQDWaypointInstance* a_pInstance, TUserAction* a_pAction);
    // A new instance of the blueprint at the orientation (w, x, y, z) and position, added in an
    // action of its own that is committed; null when it could not be made.
    TQDCreatureInstance* NewCreatureInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                             float a_fPosX, float a_fPosY, float a_fPosZ);
    // With a_bIntoCurrentAction the door joins the current action (the one placing its tile) and
    // nothing is committed.
    TQDDoorInstance* NewDoorInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                     float a_fPosX, float a_fPosY, float a_fPosZ, bool a_bIntoCurrentAction);
    TQDEncounterInstance* NewEncounterInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                               float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDItemInstance* NewItemInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                     float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDPlaceableInstance* NewPlaceableInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                               float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDSoundInstance* NewSoundInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                       float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDStoreInstance* NewStoreInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                       float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDTriggerInstance* NewTriggerInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                           float a_fPosX, float a_fPosY, float a_fPosZ);
    TQDWaypointInstance* NewWaypointInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                             float a_fPosX, float a_fPosY, float a_fPosZ);
    // A spawn point of the encounter in an action of its own; nothing without an encounter.
    TQDEncounterSpawnPoint* NewEncounterSpawnPoint(TQDEncounterInstance* a_pEncounter, float a_fW, float a_fX,
                                                   float a_fY, float a_fZ, float a_fPosX, float a_fPosY, float a_fPosZ);
    // A ready-made instance (pasted, duplicated), taken by the file: in an action of its own that
    // is committed, or into the current action. Nothing for null.
    void InsertCreatureInstance(TQDCreatureInstance* a_pInstance, bool a_bNewAction);
    void InsertDoorInstance(TQDDoorInstance* a_pInstance, bool a_bNewAction);
    void InsertEncounterInstance(TQDEncounterInstance* a_pInstance, bool a_bNewAction);
    void InsertItemInstance(TQDItemInstance* a_pInstance, bool a_bNewAction);
    void InsertPlaceableInstance(TQDPlaceableInstance* a_pInstance, bool a_bNewAction);
    void InsertSoundInstance(TQDSoundInstance* a_pInstance, bool a_bNewAction);
    void InsertStoreInstance(TQDStoreInstance* a_pInstance, bool a_bNewAction);
    void InsertTriggerInstance(TQDTriggerInstance* a_pInstance, bool a_bNewAction);
    void InsertWaypointInstance(TQDWaypointInstance* a_pInstance, bool a_bNewAction);
    // Deletes instances of any kinds (entries of no kind are passed over). Mode 1 commits a new
    // action first (so that the commit's upkeep runs before they are parked) and records into
    // it; any other mode records into the current action.
    void DeleteInstances(const std::vector<TQDBase*>* a_pInstances, int a_nMode);
    void RemoveInstancesInCurrentAction(const std::vector<TQDBase*>* a_pInstances);
    // Makes the filled action the newest of the undo stack (the file's area view's); the commit
    // first deletes what can no more be redone and ages what waits for undo. Without a view the
    // action is dropped.
    void CommitUserAction(TUserAction* a_pAction);
    // Ageing of Removed with the undo stack: a commit or redo adds one, an undo takes one; past
    // the stack's depth no action can bring the instance back and it is deleted.
    void IncrementRemovedAges();
    void DecrementRemovedAges();
    // Deletes UndoneAdditions: nothing can redo them once a new action is recorded.
    void PurgeUndoneAdditions();

    // Places the sounds of the day and night ambience rows ("AmbientSound" "PresetInstance0"-7)
    // in place of the presets earlier settings placed; edited presets go only with the user's
    // consent. With a view the changes are committed actions. True when sounds were removed or
    // added.
    bool UpdateAmbientSoundPresets();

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
    // The holding lists of undo (owned): instances taken out by a deletion, each of which undoing
    // it brings back, and instances whose addition was undone, each of which redoing it brings back.
    std::vector<TQDBase*> Removed;
    std::vector<TQDBase*> UndoneAdditions;

private:
    // The action edits go into: the view's newest one, an empty one pushed first when there is
    // none; null without a view.
    TUserAction* CurrentUserAction();
};

// The area properties dialog's question before edited ambient presets go: true for No (delete
// them).
bool ConfirmAmbientPresetChange(TGITFile* a_pFile);
