// The undoable edits of an area's instance file: adding, taking back an addition, removing, the
// blueprint placements and inserts of every kind, the spawn points of encounters, and the upkeep of
// the two holding lists with the undo stack.
#include <algorithm>
#include <memory>
#include <vector>

#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/useraction.h"
#include "qdtoolset/viewerarea.h"

// What the shared edits need of each kind: its list, its object type code, its three edit members
// and how the contents tree names it.
template <class K>
struct GitKind;

namespace gitundo_cpp {

// The tree names creatures, items and placeables by their localized name, the others by tag.
enum class TreeName { kTag, kFirstName, kLocalizedName };

}  // namespace gitundo_cpp

// Ties a kind to the members the templates below need, so one body serves all nine kinds. The
// three member pointers name the public per-kind edits, because a recorded step is bound to a
// member of TGITFile and not to a template. Add takes an extra int, whereas UndoAdd and Remove
// share one signature.
#define QDV_GIT_KIND(KIND, LIST, CODE, NAME, ADD, UNDOADD, REMOVE)                                \
    template <>                                                                                   \
    struct GitKind<KIND> {                                                                        \
        static std::vector<std::unique_ptr<KIND>>& List(TGITFile& r_file) { return r_file.LIST; } \
        static constexpr int32_t kCode = CODE;                                                    \
        static constexpr gitundo_cpp::TreeName kName = gitundo_cpp::TreeName::NAME;               \
        static constexpr void (TGITFile::*Add)(KIND*, int, TUserAction*) = &TGITFile::ADD;        \
        static constexpr void (TGITFile::*UndoAdd)(KIND*, TUserAction*) = &TGITFile::UNDOADD;     \
        static constexpr void (TGITFile::*Remove)(KIND*, TUserAction*) = &TGITFile::REMOVE;       \
    };

// The NAME column decides which field TellTreeAdded reads, so a kind marked kFirstName must have a
// FirstName and one marked kLocalizedName a LocalizedName, or the build fails. These
// specializations must stand before the templates that use GitKind. A further kind needs a row
// here, one in QDV_GIT_EDITS, and its entry in RemoveAsFirstOf's list and in ListInTree.
QDV_GIT_KIND(TQDCreatureInstance, Creatures, TGITFile::kCodeCreature, kFirstName, AddCreatureInstance,
             UndoAddCreatureInstance, RemoveCreatureInstance)
QDV_GIT_KIND(TQDDoorInstance, Doors, TGITFile::kCodeDoor, kTag, AddDoorInstance, UndoAddDoorInstance,
             RemoveDoorInstance)
QDV_GIT_KIND(TQDEncounterInstance, Encounters, TGITFile::kCodeEncounter, kTag, AddEncounterInstance,
             UndoAddEncounterInstance, RemoveEncounterInstance)
QDV_GIT_KIND(TQDItemInstance, Items, TGITFile::kCodeItem, kLocalizedName, AddItemInstance, UndoAddItemInstance,
             RemoveItemInstance)
QDV_GIT_KIND(TQDPlaceableInstance, Placeables, TGITFile::kCodePlaceable, kLocalizedName, AddPlaceableInstance,
             UndoAddPlaceableInstance, RemovePlaceableInstance)
QDV_GIT_KIND(TQDSoundInstance, Sounds, TGITFile::kCodeSound, kTag, AddSoundInstance, UndoAddSoundInstance,
             RemoveSoundInstance)
QDV_GIT_KIND(TQDStoreInstance, Stores, TGITFile::kCodeStore, kTag, AddStoreInstance, UndoAddStoreInstance,
             RemoveStoreInstance)
QDV_GIT_KIND(TQDTriggerInstance, Triggers, TGITFile::kCodeTrigger, kTag, AddTriggerInstance, UndoAddTriggerInstance,
             RemoveTriggerInstance)
QDV_GIT_KIND(TQDWaypointInstance, Waypoints, TGITFile::kCodeWaypoint, kTag, AddWaypointInstance,
             UndoAddWaypointInstance, RemoveWaypointInstance)
#undef QDV_GIT_KIND

namespace gitundo_cpp {

// Serves Remove as well as UndoAdd, since both take the instance and an action. The bound action
// is null in every step of this code, which is how a replay acts without recording itself again.
template <class K>
using UndoAddFunc = TBMemFuncP4<TGITFile, void, K*, TUserAction*>;
// The bound int tells the replay where the instance waits: 1 for UndoneAdditions, 0 for Removed.
template <class K>
using AddFunc = TBMemFuncP5<TGITFile, void, K*, int, TUserAction*>;

// Null while there is no main frame. The callers test for that, so the edits still work on the
// lists and simply report to no tree.
TfraMainInventory* Tree()
{
    return frmFrame != nullptr ? frmFrame->fraInventory : nullptr;
}

// Takes the instance out of the holding list; true when it was there.
bool TakeFrom(std::vector<TQDBase*>& r_list, TQDBase* a_pInstance)
{
    // Matches by address. The list holds raw pointers, so erasing an entry deletes nothing: on
    // true the caller has taken over the instance and must put it in a list that owns it.
    const auto l_it = std::find(r_list.begin(), r_list.end(), a_pInstance);
    if (l_it == r_list.end()) {
        return false;
    }
    r_list.erase(l_it);
    return true;
}

// The kind list's entry of the instance, released from its owner; null when it is not there.
template <class K>
K* ReleaseFromList(std::vector<std::unique_ptr<K>>& r_list, K* a_pInstance, int32_t& r_nIndex)
{
    // Only addresses are compared, so the pointer asked for is not dereferenced and may belong to
    // an instance that is parked elsewhere.
    const auto l_it = std::find_if(r_list.begin(), r_list.end(), [a_pInstance](const std::unique_ptr<K>& r_pEntry) {
        return r_pEntry.get() == a_pInstance;
    });
    if (l_it == r_list.end()) {
        return nullptr;
    }
    // The position has to be taken before the erase, as the tree is later told to drop the node at
    // this index. When nothing is found r_nIndex keeps the caller's value.
    r_nIndex = static_cast<int32_t>(l_it - r_list.begin());
    // Releasing comes before erasing: erasing an entry that still owned the instance would destroy
    // it, and the undo step would be left with a dangling pointer.
    K* l_pInstance = l_it->release();
    r_list.erase(l_it);
    return l_pInstance;
}

// The choice is made with if constexpr so that FirstName and LocalizedName are compiled only for
// the kinds that have them. Kinds named by tag pass the tag twice, as the tag and as the displayed
// name.
template <class K>
void TellTreeAdded(const TGITFile& a_file, K* a_pInstance, int32_t a_nIndex)
{
    TfraMainInventory* l_pTree = Tree();
    if (l_pTree == nullptr) {
        return;
    }
    const CTavString l_sArea = a_file.AreaResRef.GetResRefStr();
    if constexpr (GitKind<K>::kName == TreeName::kFirstName) {
        l_pTree->InstanceNodeAddLocalized(l_sArea, GitKind<K>::kCode, a_pInstance->Tag, a_pInstance->FirstName,
                                          a_nIndex);
    } else if constexpr (GitKind<K>::kName == TreeName::kLocalizedName) {
        l_pTree->InstanceNodeAddLocalized(l_sArea, GitKind<K>::kCode, a_pInstance->Tag, a_pInstance->LocalizedName,
                                          a_nIndex);
    } else {
        l_pTree->InstanceNodeAdd(l_sArea, GitKind<K>::kCode, a_pInstance->Tag, a_pInstance->Tag, a_nIndex);
    }
}

// Reports positions counted from 0 within the kind, the same numbering that additions and removals
// use later.
template <class K>
void TellTreeAll(TGITFile& r_file)
{
    auto& r_list = GitKind<K>::List(r_file);
    for (size_t l_n = 0; l_n < r_list.size(); ++l_n) {
        TellTreeAdded(r_file, r_list[l_n].get(), static_cast<int32_t>(l_n));
    }
}

// Expects the index the entry had before it left its list. With doors at 0, 1 and 2, removing the
// middle one sends code 8 and index 1; the last door is by then at position 1 of the list, and the
// tree's numbering has to close up likewise.
void TellTreeRemoved(int32_t a_nCode, int32_t a_nIndex)
{
    if (TfraMainInventory* l_pTree = Tree()) {
        l_pTree->InstanceNodeRemove(a_nCode, a_nIndex);
    }
}

// One body for two jobs, told apart by a_pAction: with an action it is a first addition that
// records its steps, without one it is a replay that fetches the instance from a holding list.
// Either way the kind list becomes the owner.
template <class K>
void Add(TGITFile& r_file, K* a_pInstance, int a_bFromUndone, TUserAction* a_pAction)
{
    if (a_pInstance == nullptr) {
        return;
    }
    auto& r_list = GitKind<K>::List(r_file);
    // In this branch a_bFromUndone is not read and the kind list is not searched, so the caller
    // must hand in an instance that no list owns yet.
    if (a_pAction != nullptr) {
        // A first addition: the instance comes with its model already in the scene.
        r_list.emplace_back(a_pInstance);
        // The undo step comes first, then the redo step. Undoing runs UndoAdd, which parks the
        // instance in UndoneAdditions; redoing runs Add with 1 and a null action, which looks
        // there first and brings it back.
        a_pAction->Add(BindMember<UndoAddFunc<K>>(&r_file, GitKind<K>::UndoAdd, a_pInstance, nullptr),
                       BindMember<AddFunc<K>>(&r_file, GitKind<K>::Add, a_pInstance, 1, nullptr));
    } else {
        // A replay brings the instance back from where the undo or redo parked it. One in neither
        // holding list is a new instance added without an undo step: the file takes it all the
        // same, unless it is in the kind list already.
        const bool l_bListed = std::any_of(r_list.begin(), r_list.end(),
                                           [a_pInstance](const std::unique_ptr<K>& r_p) { return r_p.get() == a_pInstance; });
        // A second entry would mean two unique_ptrs owning one object and deleting it twice.
        if (l_bListed) {
            return;
        }
        // The flag only says which holding list to try first; the other one is tried next. Leaving
        // the instance in either would give it two owners, and PurgeUndoneAdditions or
        // IncrementRemovedAges could delete it while the kind list still held it.
        if (!TakeFrom(a_bFromUndone != 0 ? r_file.UndoneAdditions : r_file.Removed, a_pInstance)) {
            TakeFrom(a_bFromUndone != 0 ? r_file.Removed : r_file.UndoneAdditions, a_pInstance);
        }
        r_list.emplace_back(a_pInstance);
        // UndoAdd and Remove hid the model when they parked the instance, so it has to be shown
        // again here.
        a_pInstance->ShowModel(true);
    }
    // New entries go to the end, also when a removal is undone: with three creatures, removing the
    // one at index 0 and undoing that brings it back at index 2. The tree gets this new last
    // index.
    TellTreeAdded(r_file, a_pInstance, static_cast<int32_t>(r_list.size()) - 1);
}

// Takes an addition back without destroying anything: the instance moves from its kind list to
// UndoneAdditions, where the redo step bound by Add finds it.
template <class K>
void UndoAdd(TGITFile& r_file, K* a_pInstance)
{
    int32_t l_nIndex = 0;
    K* l_pInstance = ReleaseFromList(GitKind<K>::List(r_file), a_pInstance, l_nIndex);
    // Not in the kind list, so there is nothing to take back; the holding lists and the tree stay
    // as they are.
    if (l_pInstance == nullptr) {
        return;
    }
    l_pInstance->ShowModel(false);
    // From here the raw pointer in UndoneAdditions is the owning one, until a redo takes it out or
    // PurgeUndoneAdditions deletes it.
    r_file.UndoneAdditions.push_back(l_pInstance);
    TellTreeRemoved(GitKind<K>::kCode, l_nIndex);
}

// Parks the instance in Removed instead of deleting it, so that an undo can bring back the very
// same object and steps of older actions that name it stay valid.
template <class K>
void Remove(TGITFile& r_file, K* a_pInstance, TUserAction* a_pAction)
{
    int32_t l_nIndex = 0;
    K* l_pInstance = ReleaseFromList(GitKind<K>::List(r_file), a_pInstance, l_nIndex);
    if (l_pInstance == nullptr) {
        return;
    }
    l_pInstance->ShowModel(false);
    r_file.Removed.push_back(l_pInstance);
    if (a_pAction != nullptr) {
        // The mirror image of the pair in Add: undoing calls Add with 0, which looks in Removed
        // first, and redoing calls Remove itself with a null action, so it parks the instance
        // again but records nothing.
        a_pAction->Add(BindMember<AddFunc<K>>(&r_file, GitKind<K>::Add, l_pInstance, 0, nullptr),
                       BindMember<UndoAddFunc<K>>(&r_file, GitKind<K>::Remove, l_pInstance, nullptr));
    }
    TellTreeRemoved(GitKind<K>::kCode, l_nIndex);
}

// The view selects the spawn point's encounter alone, in the object selection mode.
void SelectEncounter(TfrmViewerArea* a_pView, TQDEncounterInstance* a_pEncounter)
{
    // A file without a view has no selection to change.
    if (a_pView == nullptr) {
        return;
    }
    a_pView->Selection.clear();
    a_pView->Selection.push_back(a_pEncounter);
    a_pView->CurrentObject = a_pEncounter;
    a_pView->EditMode = TfrmViewerArea::SelectObjects;
    a_pView->RefreshSelectionDescription();
}

// Deletes a held instance through its own class.
void DeleteHeld(TQDBase* a_pInstance)
{
    // The static type is the base, so this depends on TQDBase having a virtual destructor.
    delete a_pInstance;
}

}  // namespace gitundo_cpp

// ---- Per kind ----

#define QDV_GIT_EDITS(KIND, NAME)                                                          \
    void TGITFile::Add##NAME(KIND* a_pInstance, int a_bFromUndone, TUserAction* a_pAction) \
    {                                                                                      \
        gitundo_cpp::Add(*this, a_pInstance, a_bFromUndone, a_pAction);                    \
    }                                                                                      \
    void TGITFile::UndoAdd##NAME(KIND* a_pInstance, TUserAction*)                          \
    {                                                                                      \
        gitundo_cpp::UndoAdd(*this, a_pInstance);                                          \
    }                                                                                      \
    void TGITFile::Remove##NAME(KIND* a_pInstance, TUserAction* a_pAction)                 \
    {                                                                                      \
        gitundo_cpp::Remove(*this, a_pInstance, a_pAction);                                \
    }                                                                                      \
    void TGITFile::Insert##NAME(KIND* a_pInstance, bool a_bNewAction)                      \
    {                                                                                      \
        if (a_pInstance == nullptr) {                                                      \
            return;                                                                        \
        }                                                                                  \
        if (a_bNewAction) {                                                                \
            auto* l_pAction = new TUserAction();                                           \
            Add##NAME(a_pInstance, 0, l_pAction);                                          \
            CommitUserAction(l_pAction);                                                   \
        } else {                                                                           \
            TUserAction l_scratch;                                                         \
            TUserAction* l_pAction = CurrentUserAction();                                  \
            Add##NAME(a_pInstance, 0, l_pAction != nullptr ? l_pAction : &l_scratch);      \
        }                                                                                  \
    }

QDV_GIT_EDITS(TQDCreatureInstance, CreatureInstance)
QDV_GIT_EDITS(TQDDoorInstance, DoorInstance)
QDV_GIT_EDITS(TQDEncounterInstance, EncounterInstance)
QDV_GIT_EDITS(TQDItemInstance, ItemInstance)
QDV_GIT_EDITS(TQDPlaceableInstance, PlaceableInstance)
QDV_GIT_EDITS(TQDSoundInstance, SoundInstance)
QDV_GIT_EDITS(TQDStoreInstance, StoreInstance)
QDV_GIT_EDITS(TQDTriggerInstance, TriggerInstance)
QDV_GIT_EDITS(TQDWaypointInstance, WaypointInstance)
#undef QDV_GIT_EDITS

#define QDV_GIT_NEW(KIND, NAME)                                                                                        \
    KIND* TGITFile::New##NAME(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ, float a_fPosX, \
                              float a_fPosY, float a_fPosZ)                                                            \
    {                                                                                                                  \
        auto* l_pInstance = new KIND(ScenePtr, a_pTemplate, a_fW, a_fX, a_fY, a_fZ, a_fPosX, a_fPosY, a_fPosZ);        \
        auto* l_pAction = new TUserAction();                                                                           \
        Add##NAME(l_pInstance, 0, l_pAction);                                                                          \
        CommitUserAction(l_pAction);                                                                                   \
        return l_pInstance;                                                                                            \
    }

QDV_GIT_NEW(TQDCreatureInstance, CreatureInstance)
QDV_GIT_NEW(TQDEncounterInstance, EncounterInstance)
QDV_GIT_NEW(TQDItemInstance, ItemInstance)
QDV_GIT_NEW(TQDPlaceableInstance, PlaceableInstance)
QDV_GIT_NEW(TQDSoundInstance, SoundInstance)
QDV_GIT_NEW(TQDStoreInstance, StoreInstance)
QDV_GIT_NEW(TQDTriggerInstance, TriggerInstance)
QDV_GIT_NEW(TQDWaypointInstance, WaypointInstance)
#undef QDV_GIT_NEW

TQDDoorInstance* TGITFile::NewDoorInstance(TQDTemplate* a_pTemplate, float a_fW, float a_fX, float a_fY, float a_fZ,
                                           float a_fPosX, float a_fPosY, float a_fPosZ, bool a_bIntoCurrentAction)
{
    // The file's list owns the door once it is inserted; the pointer returned at the end is for
    // the caller's use, not for deletion.
    auto* l_pDoor = new TQDDoorInstance(ScenePtr, a_pTemplate, a_fW, a_fX, a_fY, a_fZ, a_fPosX, a_fPosY, a_fPosZ);
    if (a_bIntoCurrentAction) {
        // The door's step is appended to the newest action, so undoing that action takes the door
        // away together with whatever else it recorded.
        InsertDoorInstance(l_pDoor, false);
    } else {
        InsertDoorInstance(l_pDoor, true);
    }
    return l_pDoor;
}

// ---- Spawn points ----

void TGITFile::AddEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, int a_bFromUndone, TUserAction* a_pAction)
{
    // A spawn point is owned by its encounter's list and is reached through m_pEncounter, so that
    // encounter must still exist whenever one of these steps is replayed.
    if (a_pInstance == nullptr || a_pInstance->m_pEncounter == nullptr) {
        return;
    }
    TQDEncounterInstance* l_pEncounter = a_pInstance->m_pEncounter;
    if (a_pAction != nullptr) {
        // Same scheme as for the kinds: undo parks the point in UndoneAdditions, and redo comes
        // back here with 1 and a null action.
        a_pAction->Add(BindMember<gitundo_cpp::UndoAddFunc<TQDEncounterSpawnPoint>>(
                           this, &TGITFile::UndoAddEncounterSpawnPoint, a_pInstance, nullptr),
                       BindMember<gitundo_cpp::AddFunc<TQDEncounterSpawnPoint>>(this, &TGITFile::AddEncounterSpawnPoint,
                                                                                a_pInstance, 1, nullptr));
    } else {
        // Stricter than the shared Add: only the list named by the flag is searched, and a point
        // that is not there is not added. This also keeps a repeated replay from entering the
        // point twice.
        if (!gitundo_cpp::TakeFrom(a_bFromUndone != 0 ? UndoneAdditions : Removed, a_pInstance)) {
            return;
        }
        gitundo_cpp::SelectEncounter(View, l_pEncounter);
    }
    // Both branches meet here, so a new point is shown as well as a replayed one. The point goes
    // to the end of the encounter's list, and the contents tree is not told, as it is only told of
    // the kind lists.
    l_pEncounter->m_lSpawnPoints.emplace_back(a_pInstance);
    a_pInstance->ShowModel(true);
}

// The counterpart of the shared UndoAdd, working on the encounter's own list.
void TGITFile::UndoAddEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, TUserAction*)
{
    if (a_pInstance == nullptr || a_pInstance->m_pEncounter == nullptr) {
        return;
    }
    // The selection changes before the point is looked up, so it moves to the encounter even if
    // the point turns out not to be in the list.
    gitundo_cpp::SelectEncounter(View, a_pInstance->m_pEncounter);
    int32_t l_nIndex = 0;
    TQDEncounterSpawnPoint* l_pPoint =
        gitundo_cpp::ReleaseFromList(a_pInstance->m_pEncounter->m_lSpawnPoints, a_pInstance, l_nIndex);
    if (l_pPoint == nullptr) {
        return;
    }
    l_pPoint->ShowModel(false);
    // Ownership passes to UndoneAdditions, which PurgeUndoneAdditions empties together with the
    // undone instances of the other kinds.
    UndoneAdditions.push_back(l_pPoint);
}

void TGITFile::RemoveEncounterSpawnPoint(TQDEncounterSpawnPoint* a_pInstance, TUserAction* a_pAction)
{
    if (a_pInstance == nullptr || a_pInstance->m_pEncounter == nullptr) {
        return;
    }
    // Only a replay moves the selection. SelectEncounter clears View->Selection, so a recorded
    // removal of several entries would otherwise lose the selection at its first spawn point.
    if (a_pAction == nullptr) {
        gitundo_cpp::SelectEncounter(View, a_pInstance->m_pEncounter);
    }
    int32_t l_nIndex = 0;
    TQDEncounterSpawnPoint* l_pPoint =
        gitundo_cpp::ReleaseFromList(a_pInstance->m_pEncounter->m_lSpawnPoints, a_pInstance, l_nIndex);
    if (l_pPoint == nullptr) {
        return;
    }
    l_pPoint->ShowModel(false);
    // The point waits in the same list as removed instances of the nine kinds and ages with them.
    Removed.push_back(l_pPoint);
    if (a_pAction != nullptr) {
        // Undo adds the point back from Removed (flag 0); redo repeats this removal without an
        // action and therefore also selects the encounter.
        a_pAction->Add(BindMember<gitundo_cpp::AddFunc<TQDEncounterSpawnPoint>>(this, &TGITFile::AddEncounterSpawnPoint,
                                                                                l_pPoint, 0, nullptr),
                       BindMember<gitundo_cpp::UndoAddFunc<TQDEncounterSpawnPoint>>(
                           this, &TGITFile::RemoveEncounterSpawnPoint, l_pPoint, nullptr));
    }
}

// Builds the point, records its addition and commits, in that order, so the action is already
// filled when it reaches the undo stack.
TQDEncounterSpawnPoint* TGITFile::NewEncounterSpawnPoint(TQDEncounterInstance* a_pEncounter, float a_fW, float a_fX,
                                                         float a_fY, float a_fZ, float a_fPosX, float a_fPosY,
                                                         float a_fPosZ)
{
    if (a_pEncounter == nullptr) {
        return nullptr;
    }
    auto* l_pAction = new TUserAction();
    // The constructor takes the position before the orientation, the reverse of this method's own
    // parameters. All seven are floats, so a mix-up would compile without complaint.
    auto* l_pPoint = new TQDEncounterSpawnPoint(a_pEncounter, a_fPosX, a_fPosY, a_fPosZ, a_fW, a_fX, a_fY, a_fZ,
                                                a_pEncounter->m_pScene);
    // The action must not be null here: without one the call would search Removed, not find the
    // new point and return before giving it to the encounter.
    AddEncounterSpawnPoint(l_pPoint, 0, l_pAction);
    CommitUserAction(l_pAction);
    return l_pPoint;
}

// ---- Sets of instances ----

namespace gitundo_cpp {

// The first kind that answers, in the order creature, door, encounter, item, sound, trigger,
// waypoint, placeable, store (then spawn point when asked), removes the entry.
template <class... K>
bool RemoveAsFirstOf(TGITFile& r_file, TQDBase* a_pEntry, TUserAction* a_pAction)
{
    // The fold over the comma operator runs the lambda once per kind from left to right, so the
    // order of the template arguments is the order of the tests. The flag turns the remaining
    // turns into no-ops after the first match.
    bool l_bDone = false;
    (
        [&] {
            if (!l_bDone) {
                // The cast gives null for another kind and also for a null entry, so such entries
                // fall through all turns and the answer is false.
                if (K* l_pInstance = dynamic_cast<K*>(a_pEntry)) {
                    (r_file.*GitKind<K>::Remove)(l_pInstance, a_pAction);
                    l_bDone = true;
                }
            }
        }(),
        ...);
    // True means that a kind matched, not that something was removed: the kind's Remove does
    // nothing for an instance that is not in its list.
    return l_bDone;
}

void RemoveEntries(TGITFile& r_file, const std::vector<TQDBase*>& a_instances, TUserAction* a_pAction,
                   bool a_bSpawnPoints)
{
    // A copy: removing changes the lists the caller may have handed in.
    const std::vector<TQDBase*> l_entries = a_instances;
    // An instance named twice does no harm: the first turn parks it in Removed without deleting
    // it, and the second does not find it in its kind list, so only one pair of steps is recorded.
    for (TQDBase* l_pEntry : l_entries) {
        if (RemoveAsFirstOf<TQDCreatureInstance, TQDDoorInstance, TQDEncounterInstance, TQDItemInstance,
                            TQDSoundInstance, TQDTriggerInstance, TQDWaypointInstance, TQDPlaceableInstance,
                            TQDStoreInstance>(r_file, l_pEntry, a_pAction)) {
            continue;
        }
        // Reached for entries that are none of the nine kinds. Spawn points go only when the
        // caller asks for them; otherwise they are passed over like any unknown entry.
        if (auto* l_pPoint = dynamic_cast<TQDEncounterSpawnPoint*>(l_pEntry); l_pPoint != nullptr && a_bSpawnPoints) {
            r_file.RemoveEncounterSpawnPoint(l_pPoint, a_pAction);
        }
    }
}

}  // namespace gitundo_cpp

TUserAction* TGITFile::CurrentUserAction()
{
    if (View == nullptr || View->Area == nullptr) {
        return nullptr;
    }
    TCommand<TArea>* l_pStack = View->Area->UndoStack();
    // The empty action is pushed straight onto the stack, not through CommitUserAction, so this
    // path does not itself call for the purge and ageing that go with a commit.
    if (l_pStack->Newest() == nullptr) {
        l_pStack->Push(std::make_unique<TUserAction>());
    }
    // The stack keeps ownership; callers append steps to the action but must not delete it.
    return l_pStack->Newest();
}

// Removes the entries under one action, so a single undo brings all of them back. Spawn points in
// the set are removed too.
void TGITFile::DeleteInstances(const std::vector<TQDBase*>* a_pInstances, int a_nMode)
{
    if (a_pInstances == nullptr || a_pInstances->empty()) {
        return;
    }
    TUserAction* l_pAction = nullptr;
    if (a_nMode == 1) {
        l_pAction = new TUserAction();
        CommitUserAction(l_pAction);
        // The pointer from new cannot be used any more, because CommitUserAction deletes the
        // action when there is no view or area. The action is therefore fetched again from the
        // stack, or taken as null.
        l_pAction = (View != nullptr && View->Area != nullptr) ? View->Area->UndoStack()->Newest() : nullptr;
    } else {
        l_pAction = CurrentUserAction();
    }
    // Without a view nothing can undo the deletion: the steps go with a scratch action and the
    // instances wait in Removed until the file goes.
    TUserAction l_scratch;
    // A scratch action is passed instead of null because null marks a replay, and
    // RemoveEncounterSpawnPoint would then change the selection.
    gitundo_cpp::RemoveEntries(*this, *a_pInstances, l_pAction != nullptr ? l_pAction : &l_scratch, true);
}

// Appends the removals to the newest action, so they are undone together with the edit already
// recorded there. It commits nothing.
void TGITFile::RemoveInstancesInCurrentAction(const std::vector<TQDBase*>* a_pInstances)
{
    if (a_pInstances == nullptr || a_pInstances->empty()) {
        return;
    }
    TUserAction l_scratch;
    TUserAction* l_pAction = CurrentUserAction();
    // The last argument is false, so spawn points in the set stay where they are, unlike in
    // DeleteInstances.
    gitundo_cpp::RemoveEntries(*this, *a_pInstances, l_pAction != nullptr ? l_pAction : &l_scratch, false);
}

// Takes over the action in every case. Callers must not touch their pointer afterwards, since it
// may already be deleted.
void TGITFile::CommitUserAction(TUserAction* a_pAction)
{
    if (a_pAction == nullptr) {
        return;
    }
    if (View == nullptr || View->Area == nullptr) {
        delete a_pAction;
        return;
    }
    // The area's commit purges what can no more be redone (ours first), ages what is parked
    // (ours through IncrementRemovedAges), pushes and stores the new undo count in the view.
    View->Area->CommitAction(a_pAction);
}

// Walks Removed once per call and deletes what has grown too old. Without a view or area there is
// no stack depth to compare with, so nothing ages.
void TGITFile::IncrementRemovedAges()
{
    if (View == nullptr || View->Area == nullptr) {
        return;
    }
    const int32_t l_nDepth = View->Area->UndoStack()->Depth();
    // Runs from the back so that erasing entry i shifts only entries already visited. The test
    // before the decrement also ends the loop correctly for an empty list, although the index is
    // unsigned.
    for (size_t i = Removed.size(); i-- > 0;) {
        TQDBase* l_pInstance = Removed[i];
        ++l_pInstance->m_nUndoAge;
        // An age equal to the depth is still kept. With a depth of 20, an instance going from 19
        // to 20 stays, and one going from 20 to 21 is deleted.
        if (l_pInstance->m_nUndoAge > l_nDepth) {
            // The entry leaves the list before the object is deleted, so Removed holds no dangling
            // pointer at any moment.
            Removed.erase(Removed.begin() + static_cast<std::ptrdiff_t>(i));
            gitundo_cpp::DeleteHeld(l_pInstance);
        }
    }
}

void TGITFile::DecrementRemovedAges()
{
    for (TQDBase* l_pInstance : Removed) {
        // Ages stop at 0, so further undos cannot push an instance below it and lengthen its stay.
        if (l_pInstance->m_nUndoAge > 0) {
            --l_pInstance->m_nUndoAge;
        }
    }
}

void TGITFile::PurgeUndoneAdditions()
{
    std::vector<TQDBase*> l_purged;
    // After the swap the member list is already empty while the instances are being deleted, so
    // code reached from a destructor would find no half-deleted entries in it.
    l_purged.swap(UndoneAdditions);
    for (TQDBase* l_pInstance : l_purged) {
        gitundo_cpp::DeleteHeld(l_pInstance);
    }
}

void TGITFile::ListInTree()
{
    TfraMainInventory* l_pTree = gitundo_cpp::Tree();
    // With an empty area name there is no node to list the instances under.
    if (l_pTree == nullptr || AreaResRef.IsEmpty()) {
        return;
    }
    // The area's node shows what its lists hold now, in their order.
    l_pTree->RefreshAreaNode(AreaResRef.GetResRefStr());
    // The area's node is refreshed before this, and the nodes then follow kind by kind. Each kind
    // starts again at index 0, because later removals name a node by its kind code and its index
    // within that kind.
    gitundo_cpp::TellTreeAll<TQDCreatureInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDDoorInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDEncounterInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDItemInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDPlaceableInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDSoundInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDStoreInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDTriggerInstance>(*this);
    gitundo_cpp::TellTreeAll<TQDWaypointInstance>(*this);
}
