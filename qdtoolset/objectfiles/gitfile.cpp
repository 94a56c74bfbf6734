/*
 * Reads and writes the instances placed in an area, with its sound and music properties and script
 * variables, as a pair of GFF documents: GIT for the data, GIC for the matching comments. Load
 * empties the object, opens both documents and sends each list label through a table of member
 * function pointers to the method for that kind; Save goes through a parallel table into two fresh
 * documents. The two documents are tied by position alone: element i of a GIC list comments
 * element i of the GIT list with the same label. The instance lists own their objects, so pointers
 * handed out from them end with Clear.
 */
#include "qdtoolset/gitfile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>

#include "math3d/quaternion.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftvar.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resgff.h"
#include "tavbase/tavreslog.h"

namespace gitfile_cpp {

// Load hands these resource types to CResGFF along with the file types "GIT " and "GIC ", whose
// trailing space makes up the four characters. Save needs no resource type, since it writes to a
// path.
constexpr int kResTypeGIT = 2023;
constexpr int kResTypeGIC = 2046;
// Struct id given to "AreaProperties" when it is written. Load finds that struct by its label and
// does not check the id.
constexpr uint32_t kAreaPropertiesId = 100;

// One kind's list: its label and struct id, and where the handler tables hold it.
struct ListName {
    const char* m_pLabel;
    uint32_t m_nStructId;
    // Index into both LoadHandlers and SaveHandlers. It is stored in the row because a row's
    // position can't serve: "Placeable List" is row 4 when reading and row 8 when writing, yet its
    // handler is 4 in both.
    int m_nHandler;
};
// The order of reading (the handler tables' order).
constexpr ListName kReadOrder[] = {{"Creature List", 4, 0}, {"Door List", 8, 1},      {"Encounter List", 7, 2},
                                   {"List", 0, 3},          {"Placeable List", 9, 4}, {"SoundList", 6, 5},
                                   {"StoreList", 11, 6},    {"TriggerList", 1, 7},    {"WaypointList", 5, 8}};
// The order of writing: placeables last.
constexpr ListName kWriteOrder[] = {{"Creature List", 4, 0}, {"Door List", 8, 1},    {"Encounter List", 7, 2},
                                    {"List", 0, 3},          {"SoundList", 6, 5},    {"StoreList", 11, 6},
                                    {"TriggerList", 1, 7},   {"WaypointList", 5, 8}, {"Placeable List", 9, 4}};

// The path with its extension (after the last dot of the file name) replaced.
std::string WithExtension(const std::string& a_sPath, const char* a_pExtension)
{
    std::string l_sPath = a_sPath;
    const size_t l_nSlash = l_sPath.find_last_of("/\\");
    // A dot counts only if it comes after the last slash. "work/area.are" loses ".are" and becomes
    // "work/area.git", while in "mod.v1/area" the dot belongs to the folder, so nothing is cut and
    // the result is "mod.v1/area.git".
    const size_t l_nDot = l_sPath.find_last_of('.');
    if (l_nDot != std::string::npos && (l_nSlash == std::string::npos || l_nDot > l_nSlash)) {
        l_sPath.erase(l_nDot);
    }
    l_sPath += a_pExtension;
    return l_sPath;
}

bool SameIgnoringCase(const std::string& a_sLeft, const std::string& a_sRight)
{
    // Equal lengths are settled first, so the loop can index both strings with one counter.
    if (a_sLeft.size() != a_sRight.size()) {
        return false;
    }
    for (size_t i = 0; i < a_sLeft.size(); ++i) {
        // std::tolower is defined only for EOF and values that fit an unsigned char; a plain char
        // above 127 may be negative, hence the cast.
        const auto l_cLeft = static_cast<unsigned char>(a_sLeft[i]);
        const auto l_cRight = static_cast<unsigned char>(a_sRight[i]);
        if (std::tolower(l_cLeft) != std::tolower(l_cRight)) {
            return false;
        }
    }
    return true;
}

// The work folder's names compare without case: a file already there under another case of the
// name is the one written (an unpacked module holds "name.git", the resource manager looks names
// up in lower case), so that no second file of the same resource appears beside it.
std::string ExistingNameOf(const std::string& a_sPath)
{
    const std::filesystem::path l_path(a_sPath);
    // A bare file name has an empty parent path, which can't be iterated, so the current folder is
    // searched in its place. The return below leaves that "." out again, so a bare name stays
    // bare.
    const std::filesystem::path l_folder = l_path.has_parent_path() ? l_path.parent_path() : std::filesystem::path(".");
    const std::string l_sName = l_path.filename().string();
    std::error_code l_error;
    // The error_code overload keeps a missing or unreadable folder from throwing here; the path
    // then goes back as it was given, and it is left to the write to succeed or fail.
    std::filesystem::directory_iterator l_it(l_folder, l_error);
    if (l_error) {
        return a_sPath;
    }
    for (const std::filesystem::directory_entry& r_entry : l_it) {
        const std::string l_sEntry = r_entry.path().filename().string();
        // An exact match ends the search with the caller's own spelling. Otherwise the entry's
        // spelling is taken: asked for "work/area.git" with "Area.GIT" on disk, the result is
        // "work/Area.GIT".
        if (l_sEntry == l_sName) {
            return a_sPath;
        }
        if (SameIgnoringCase(l_sEntry, l_sName)) {
            return (l_path.has_parent_path() ? (l_folder / l_sEntry) : std::filesystem::path(l_sEntry)).string();
        }
    }
    return a_sPath;
}

// A document counts as loaded when its resource was there and carried its file type and "V3.2".
bool IsLoaded(const CResGFF* a_pGFF)
{
    return a_pGFF != nullptr && a_pGFF->m_bLoaded != 0;
}

// The common reading of one element: the instance made, its fields read, then the kind's
// finishing step, appended to the list.
template <class Instance, class Finish>
void LoadList(Scene* a_pScene, std::vector<std::unique_ptr<Instance>>& r_list, CResGFF* a_pGIT, CResGFFListRef* a_pList,
              CResGFFListRef* a_pComments, CResGFF* a_pGIC, uint32_t a_nCount, Finish a_finish)
{
    // The same i addresses the GIT element and its comment, so an element that can't be fetched is
    // skipped without shifting the comments of those after it. The resulting list may be shorter
    // than a_nCount.
    for (uint32_t i = 0; i < a_nCount; ++i) {
        CResGFFStructRef l_element;
        if (!a_pGIT->GetListElement(&l_element, a_pList, i)) {
            continue;
        }
        CResGFFStructRef l_comment;
        // A comment is optional for each element: with no GIC, no such list in it, or a GIC list
        // shorter than the GIT one, the instance gets null for both the comment struct and its
        // document, never just one of them.
        const bool l_bComment =
            a_pGIC != nullptr && a_pComments != nullptr && a_pGIC->GetListElement(&l_comment, a_pComments, i);
        auto l_pInstance = std::make_unique<Instance>(a_pScene, nullptr);
        l_pInstance->ReadGITFields(a_pGIT, &l_element, l_bComment ? &l_comment : nullptr,
                                   l_bComment ? a_pGIC : nullptr);
        // Runs after the fields are read, because the model or outline is built from them, and
        // before the move, which leaves l_pInstance null.
        a_finish(*l_pInstance, i);
        r_list.push_back(std::move(l_pInstance));
    }
}

// Mirror of LoadList: each instance adds one element to the GIT list and one to the GIC list, in
// the same step, which keeps the positions paired. A null entry is skipped in both; of three
// entries with the second null, the third becomes element 1 in both documents.
template <class Instance>
void SaveList(const std::vector<std::unique_ptr<Instance>>& a_list, uint32_t a_nStructId, CResGFF* a_pGIT,
              CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC)
{
    for (const auto& r_pInstance : a_list) {
        if (r_pInstance == nullptr) {
            continue;
        }
        CResGFFStructRef l_element;
        CResGFFStructRef l_comment;
        a_pGIT->AddListElement(&l_element, a_pList, a_nStructId);
        const bool l_bComment = a_pGIC != nullptr && a_pGIC->AddListElement(&l_comment, a_pComments, a_nStructId);
        r_pInstance->WriteGITFields(a_pGIT, &l_element, l_bComment ? &l_comment : nullptr,
                                    l_bComment ? a_pGIC : nullptr);
    }
}

// Finishing step for kinds shown by a model. The bounds come second so that they are taken from
// the model just built. The index LoadList passes is not needed.
void FinishWithModel(TQDBase& r_instance, uint32_t)
{
    r_instance.RecreateModel();
    r_instance.UpdateBounds();
}

// Finishing step for kinds that are an outline on the ground, namely encounters and triggers. The
// draped points are reset before the bounds are updated, and no model is requested.
void FinishPolygon(TQDPolygon& r_polygon, uint32_t)
{
    r_polygon.ResetDrapedPoints();
    r_polygon.UpdateBounds();
}

}  // namespace gitfile_cpp

// Without a view or scene, Clear leaves every undo stack alone and instances are created with a
// null scene.
TGITFile::TGITFile() : TGITFile(nullptr, nullptr) {}

// Variables is created here and afterwards only emptied, so Load and Save use it without a null
// check. The handler tables are filled before any caller can reach Load or Save.
TGITFile::TGITFile(TfrmViewerArea* a_pView, Scene* a_pScene)
    : View(a_pView), ScenePtr(a_pScene), Variables(std::make_unique<TQDScriptVariableTable>())
{
    SelectHandlers(0);
}

TGITFile::~TGITFile()
{
    // Clear goes first, while the lists, the view and the undo stack can still be reached; what
    // Removed holds after that is deleted below.
    Clear();
    std::vector<TQDBase*> l_removed;
    // Removed holds raw pointers that this object owns. Swapping them into a local list leaves
    // Removed empty during the deletes, so code run by an instance's destructor finds no
    // half-deleted entries there.
    l_removed.swap(Removed);
    for (TQDBase* l_pInstance : l_removed) {
        delete l_pInstance;
    }
}

// Fills both handler tables. It refuses, leaving the tables as they are, while a GIT document is
// open, since a Load or Save may then be walking them, and for any mode but 0.
bool TGITFile::SelectHandlers(int32_t a_nMode)
{
    if (GITDocument != nullptr || a_nMode != 0) {
        return false;
    }
    // The slot numbers are the m_nHandler values of kReadOrder and kWriteOrder. Moving an entry
    // here means changing both of those tables and the matching SaveHandlers slot, or a list would
    // be read as another kind.
    LoadHandlers[0] = &TGITFile::LoadCreatureInstances;
    LoadHandlers[1] = &TGITFile::LoadDoorInstances;
    LoadHandlers[2] = &TGITFile::LoadEncounterInstances;
    LoadHandlers[3] = &TGITFile::LoadItemInstances;
    LoadHandlers[4] = &TGITFile::LoadPlaceableInstances;
    LoadHandlers[5] = &TGITFile::LoadSoundInstances;
    LoadHandlers[6] = &TGITFile::LoadStoreInstances;
    LoadHandlers[7] = &TGITFile::LoadTriggerInstances;
    LoadHandlers[8] = &TGITFile::LoadWaypointInstances;
    SaveHandlers[0] = &TGITFile::SaveCreatureInstances;
    SaveHandlers[1] = &TGITFile::SaveDoorInstances;
    SaveHandlers[2] = &TGITFile::SaveEncounterInstances;
    SaveHandlers[3] = &TGITFile::SaveItemInstances;
    SaveHandlers[4] = &TGITFile::SavePlaceableInstances;
    SaveHandlers[5] = &TGITFile::SaveSoundInstances;
    SaveHandlers[6] = &TGITFile::SaveStoreInstances;
    SaveHandlers[7] = &TGITFile::SaveTriggerInstances;
    SaveHandlers[8] = &TGITFile::SaveWaypointInstances;
    // With 1, Load drops both documents when it finishes. Were they kept, the open GITDocument
    // would make later calls of this method return false.
    ReleaseDocuments = 1;
    return true;
}

void TGITFile::Clear()
{
    // The undo actions name the instances about to go: they go first, so that none can run on an
    // instance deleted here.
    if (View != nullptr && View->GitFile == this && View->Area != nullptr) {
        // Only the file that the view currently shows may empty the area's undo stack; another
        // TGITFile with the same view leaves those actions in place.
        View->Area->UndoStack()->Clear();
    }
    Items.clear();
    Creatures.clear();
    Doors.clear();
    Encounters.clear();
    Placeables.clear();
    Sounds.clear();
    Stores.clear();
    Triggers.clear();
    Waypoints.clear();
    PurgeUndoneAdditions();
    GITDocument.reset();
    GICDocument.reset();
    AreaResRef = CResRef();
    if (Variables != nullptr) {
        // The table is emptied, not replaced, because Load reads into this same object straight
        // afterwards.
        Variables->Clear();
    }
}

// Replaces the whole content with that of the named area. There is no return value: if the GIT
// can't be opened, the lists stay empty and AreaResRef stays at the default Clear gave it. A
// missing GIC is no failure, only an area without comments.
void TGITFile::Load(const CResRef& a_cArea)
{
    Clear();
    GITDocument = std::make_unique<CResGFF>(gitfile_cpp::kResTypeGIT, "GIT ", a_cArea);
    GICDocument = std::make_unique<CResGFF>(gitfile_cpp::kResTypeGIC, "GIC ", a_cArea);
    CResGFFStructRef l_gicTop;
    if (!gitfile_cpp::IsLoaded(GICDocument.get()) || !GICDocument->GetTopLevelStruct(&l_gicTop)) {
        // From here on a null GICDocument means "no comments", and that is the only test the loop
        // over the lists makes.
        GICDocument.reset();
    }
    CResGFFStructRef l_gitTop;
    if (gitfile_cpp::IsLoaded(GITDocument.get()) && GITDocument->GetTopLevelStruct(&l_gitTop)) {
        // Set only once the GIT's top-level struct is in hand, so a failed load does not take on
        // the area's name.
        AreaResRef = CResRef(a_cArea);
        CResGFFStructRef l_properties;
        if (GITDocument->GetStructFromStruct(&l_properties, &l_gitTop, "AreaProperties")) {
            // One flag serves every read and is not examined: the last argument of each call is
            // the value for an absent field, 0 for most and 127 for the two volumes.
            int32_t l_bFound = 0;
            CResGFF* l_pGIT = GITDocument.get();
            AmbientSndDay = l_pGIT->ReadFieldINT(&l_properties, "AmbientSndDay", &l_bFound, 0);
            AmbientSndNight = l_pGIT->ReadFieldINT(&l_properties, "AmbientSndNight", &l_bFound, 0);
            // The volumes are bytes kept in INT fields: the low byte counts.
            AmbientSndDayVol =
                static_cast<uint8_t>(l_pGIT->ReadFieldINT(&l_properties, "AmbientSndDayVol", &l_bFound, 127));
            // The cast keeps the value modulo 256: a stored 300 gives 44, and -1 gives 255.
            AmbientSndNitVol =
                static_cast<uint8_t>(l_pGIT->ReadFieldINT(&l_properties, "AmbientSndNitVol", &l_bFound, 127));
            EnvAudio = l_pGIT->ReadFieldINT(&l_properties, "EnvAudio", &l_bFound, 0);
            MusicBattle = l_pGIT->ReadFieldINT(&l_properties, "MusicBattle", &l_bFound, 0);
            MusicDay = l_pGIT->ReadFieldINT(&l_properties, "MusicDay", &l_bFound, 0);
            MusicNight = l_pGIT->ReadFieldINT(&l_properties, "MusicNight", &l_bFound, 0);
            MusicDelay = l_pGIT->ReadFieldINT(&l_properties, "MusicDelay", &l_bFound, 0);
        }
        // The variables hang on the top-level struct, not on "AreaProperties", so they are read
        // even when that struct is absent.
        Variables->ReadGFF(GITDocument.get(), &l_gitTop);
        for (const gitfile_cpp::ListName& r_list : gitfile_cpp::kReadOrder) {
            CResGFFListRef l_list;
            // A label that is absent leaves its kind empty and the other kinds are still read.
            if (!GITDocument->GetList(&l_list, &l_gitTop, r_list.m_pLabel)) {
                continue;
            }
            CResGFFListRef l_comments;
            const bool l_bComments =
                GICDocument != nullptr && GICDocument->GetList(&l_comments, &l_gicTop, r_list.m_pLabel);
            // The GIT list alone sets the count. The comment list may have a different length;
            // LoadList copes with each missing comment on its own.
            const uint32_t l_nCount = GITDocument->GetListCount(&l_list);
            (this->*LoadHandlers[r_list.m_nHandler])(GITDocument.get(), &l_list, l_bComments ? &l_comments : nullptr,
                                                     l_bComments ? GICDocument.get() : nullptr, l_nCount);
        }
        // Counted after all lists are read, so that one log line covers the area however many
        // doors lack a model. Without a scene nothing is reported.
        const auto l_nWithoutModel = static_cast<size_t>(std::count_if(
            Doors.begin(), Doors.end(), [](const auto& r_pDoor) { return r_pDoor->m_pModel == nullptr; }));
        if (l_nWithoutModel > 0 && ScenePtr != nullptr) {
            // The door stays (a missing hak this time must not remove it at the next save).
            TavResLog("Area %s: %zu door(s) placed without a model", AreaResRef.GetResRefStr().CStr(), l_nWithoutModel);
        }
    }
    // Reached after a failed open too, so an unusable document does not linger and block
    // SelectHandlers.
    if (ReleaseDocuments == 1) {
        GITDocument.reset();
        GICDocument.reset();
    }
}

// Like the other Load methods, this only binds LoadList to its own list and finishing step. The
// signature must stay the same for all nine, because they are called through LoadHandlers.
void TGITFile::LoadCreatureInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                     CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Creatures, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

void TGITFile::LoadDoorInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                                 uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Doors, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

// Encounters are outlines, so they take FinishPolygon instead of the model step.
void TGITFile::LoadEncounterInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                      CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Encounters, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishPolygon);
}

// Loose items on the ground, stored under the plain label "List".
void TGITFile::LoadItemInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC,
                                 uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Items, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

void TGITFile::LoadPlaceableInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                      CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Placeables, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

void TGITFile::LoadSoundInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                  CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Sounds, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

void TGITFile::LoadStoreInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                  CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Stores, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

// Triggers, like encounters, are finished as polygons.
void TGITFile::LoadTriggerInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                    CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Triggers, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishPolygon);
}

void TGITFile::LoadWaypointInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                     CResGFF* a_pGIC, uint32_t a_nCount)
{
    gitfile_cpp::LoadList(ScenePtr, Waypoints, a_pGIT, a_pList, a_pComments, a_pGIC, a_nCount,
                          gitfile_cpp::FinishWithModel);
}

// The struct id 4 is passed as a literal and equals the one in the "Creature List" rows. The other
// Save methods do the same with their own ids, so an id has to be changed here as well as in both
// tables.
void TGITFile::SaveCreatureInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                     CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Creatures, 4, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveDoorInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Doors, 8, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveEncounterInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                      CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Encounters, 7, a_pGIT, a_pList, a_pComments, a_pGIC);
}

// Struct id 0 is the real id of the "List" elements, not a placeholder for a missing one.
void TGITFile::SaveItemInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments, CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Items, 0, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SavePlaceableInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                      CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Placeables, 9, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveSoundInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                  CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Sounds, 6, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveStoreInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                  CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Stores, 11, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveTriggerInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                    CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Triggers, 1, a_pGIT, a_pList, a_pComments, a_pGIC);
}

void TGITFile::SaveWaypointInstances(CResGFF* a_pGIT, CResGFFListRef* a_pList, CResGFFListRef* a_pComments,
                                     CResGFF* a_pGIC)
{
    gitfile_cpp::SaveList(Waypoints, 5, a_pGIT, a_pList, a_pComments, a_pGIC);
}

// Copies the values held in memory and needs no open document. A new property has to be added
// here, in SetAreaProperties, in Load and in Save to survive a round trip.
void TGITFile::GetAreaProperties(TAreaProperties& r_properties) const
{
    r_properties.AmbientSndDay = AmbientSndDay;
    r_properties.AmbientSndNight = AmbientSndNight;
    r_properties.AmbientSndDayVol = AmbientSndDayVol;
    r_properties.AmbientSndNitVol = AmbientSndNitVol;
    r_properties.EnvAudio = EnvAudio;
    r_properties.MusicBattle = MusicBattle;
    r_properties.MusicDay = MusicDay;
    r_properties.MusicNight = MusicNight;
    r_properties.MusicDelay = MusicDelay;
}

// Changes memory only; the values reach the disk at the next Save.
void TGITFile::SetAreaProperties(const TAreaProperties& a_properties)
{
    AmbientSndDay = a_properties.AmbientSndDay;
    AmbientSndNight = a_properties.AmbientSndNight;
    AmbientSndDayVol = a_properties.AmbientSndDayVol;
    AmbientSndNitVol = a_properties.AmbientSndNitVol;
    EnvAudio = a_properties.EnvAudio;
    MusicBattle = a_properties.MusicBattle;
    MusicDay = a_properties.MusicDay;
    MusicNight = a_properties.MusicNight;
    MusicDelay = a_properties.MusicDelay;
}

// Takes ownership of a_pItem: it ends up in a unique_ptr in Items, so the caller must not delete
// it or leave it in another owning list. A null pointer is ignored.
void TGITFile::PlaceDroppedItem(TQDItemInstance* a_pItem, float a_fX, float a_fY, float a_fZ)
{
    if (a_pItem == nullptr) {
        return;
    }
    a_pItem->SetPosition(0.0f, 0.0f, 0.0f);
    // A quarter turn about the Y axis: the item lies on its side.
    const float l_fHalf = 3.14159265f / 4.0f;
    // A quaternion takes half the turn: for 90 degrees the half is pi/4, so the arguments are
    // about (0.7071, 0, 0.7071, 0), scalar part first. The turn is made at the origin and the item
    // moved to its target afterwards.
    a_pItem->SetOrientation(std::cos(l_fHalf), 0.0f, std::sin(l_fHalf), 0.0f);
    a_pItem->SetPosition(a_fX, a_fY, a_fZ);
    // The scene is set before RecreateModel, so that the model is built with the item already
    // belonging to it. An item that arrives with a model keeps it.
    a_pItem->m_pScene = ScenePtr;
    if (a_pItem->m_pModel == nullptr) {
        a_pItem->RecreateModel();
        a_pItem->UpdateBounds();
    }
    Items.emplace_back(a_pItem);
}

// Adds the contents of every inventory in the area to r_items and lists the holders that
// contributed. Each holder list may be null, in which case its kind is still gathered but not
// reported. The pointers are borrowed from this object's lists and must not be deleted.
void TGITFile::CollectInventoryItems(TQDCollectedItems& r_items, std::vector<TQDCreatureInstance*>* r_pCreatures,
                                     std::vector<TQDItemInstance*>* r_pItems,
                                     std::vector<TQDPlaceableInstance*>* r_pPlaceables,
                                     std::vector<TQDStoreInstance*>* r_pStores, bool a_bIncludeLooseItems)
{
    // Instances and resource references are counted together, so a container that holds only one
    // of the two sorts still shows up as having added something.
    const auto l_count = [&r_items]() { return r_items.m_instances.size() + r_items.m_resRefs.size(); };
    // Gathers one container; whether that added anything.
    const auto l_gather = [&](const TQDContainer& a_container) {
        const size_t l_nBefore = l_count();
        a_container.CollectItems(r_items);
        return l_count() != l_nBefore;
    };
    for (const auto& r_pCreature : Creatures) {
        if (l_gather(*r_pCreature) && r_pCreatures != nullptr) {
            r_pCreatures->push_back(r_pCreature.get());
        }
    }
    for (const auto& r_pPlaceable : Placeables) {
        if (l_gather(r_pPlaceable->Inventory) && r_pPlaceables != nullptr) {
            r_pPlaceables->push_back(r_pPlaceable.get());
        }
    }
    for (const auto& r_pItem : Items) {
        if (l_gather(r_pItem->Container) && r_pItems != nullptr) {
            r_pItems->push_back(r_pItem.get());
        }
        // The item itself is added after its container was measured, so a loose item with nothing
        // inside goes into r_items but not into r_pItems.
        if (a_bIncludeLooseItems) {
            r_items.m_instances.push_back(r_pItem.get());
        }
    }
    for (const auto& r_pStore : Stores) {
        bool l_bAdded = false;
        // A store keeps its stock in up to five containers, with struct ids 0 to 4; an id without
        // a container gives null and is passed over.
        for (uint32_t l_nId = 0; l_nId < 5; ++l_nId) {
            const TQDContainer* l_pStock = r_pStore->StockOfStructId(l_nId);
            // The gathering must stand left of "|| l_bAdded". The other way round, once stock 0
            // had added something the short circuit would skip stocks 1 to 4. The store is still
            // listed only once.
            l_bAdded = (l_pStock != nullptr && l_gather(*l_pStock)) || l_bAdded;
        }
        if (l_bAdded && r_pStores != nullptr) {
            r_pStores->push_back(r_pStore.get());
        }
    }
}

// Builds both documents in memory and then writes them next to a_sAreaPath, whose own extension is
// replaced. True means both files were written; the instance lists are not changed either way.
bool TGITFile::Save(const CTavString& a_sAreaPath)
{
    // The documents go on every way out.
    struct Release {
        TGITFile* m_pFile;
        ~Release()
        {
            // Runs at each return and, unlike Load, without asking ReleaseDocuments. The raw
            // pointers l_pGIT and l_pGIC are only good until then.
            m_pFile->GITDocument.reset();
            m_pFile->GICDocument.reset();
        }
    } l_release{this};
    GITDocument = std::make_unique<CResGFF>();
    GICDocument = std::make_unique<CResGFF>();
    CResGFF* l_pGIT = GITDocument.get();
    CResGFF* l_pGIC = GICDocument.get();
    CResGFFStructRef l_gitTop;
    CResGFFStructRef l_gicTop;
    // Both documents must be set up before anything is filled in, so a failure here returns with
    // the files on disk untouched.
    if (!l_pGIT->CreateGFFFile(&l_gitTop, CTavString("GIT "), CTavString("V3.2")) ||
        !l_pGIC->CreateGFFFile(&l_gicTop, CTavString("GIC "), CTavString("V3.2"))) {
        return false;
    }
    CResGFFStructRef l_properties;
    l_pGIT->AddStruct(&l_properties, &l_gitTop, "AreaProperties", gitfile_cpp::kAreaPropertiesId);
    l_pGIT->WriteFieldINT(&l_properties, AmbientSndDay, "AmbientSndDay");
    l_pGIT->WriteFieldINT(&l_properties, AmbientSndNight, "AmbientSndNight");
    // Volumes are written as INT fields; any value from 0 to 255 comes back unchanged, as Load
    // keeps the low byte.
    l_pGIT->WriteFieldINT(&l_properties, AmbientSndDayVol, "AmbientSndDayVol");
    l_pGIT->WriteFieldINT(&l_properties, AmbientSndNitVol, "AmbientSndNitVol");
    l_pGIT->WriteFieldINT(&l_properties, EnvAudio, "EnvAudio");
    l_pGIT->WriteFieldINT(&l_properties, MusicBattle, "MusicBattle");
    l_pGIT->WriteFieldINT(&l_properties, MusicDay, "MusicDay");
    l_pGIT->WriteFieldINT(&l_properties, MusicNight, "MusicNight");
    l_pGIT->WriteFieldINT(&l_properties, MusicDelay, "MusicDelay");
    Variables->WriteGFF(l_pGIT, &l_gitTop);
    for (const gitfile_cpp::ListName& r_list : gitfile_cpp::kWriteOrder) {
        CResGFFListRef l_gitList;
        CResGFFListRef l_gicList;
        // The list is added to both documents even when the kind has no instances, so GIT and GIC
        // carry the same labels and an empty kind is an empty list.
        l_pGIT->AddList(&l_gitList, &l_gitTop, r_list.m_pLabel);
        l_pGIC->AddList(&l_gicList, &l_gicTop, r_list.m_pLabel);
        (this->*SaveHandlers[r_list.m_nHandler])(l_pGIT, &l_gitList, &l_gicList, l_pGIC);
    }
    const std::string l_sGit = gitfile_cpp::ExistingNameOf(gitfile_cpp::WithExtension(a_sAreaPath.CStr(), ".git"));
    // Derived from the GIT name just found, not from a_sAreaPath, so the pair shares its spelling:
    // "area.are" with "Area.git" on disk gives "Area.gic", unless a GIC in yet another case
    // already exists.
    const std::string l_sGic = gitfile_cpp::ExistingNameOf(gitfile_cpp::WithExtension(l_sGit, ".gic"));
    // Both files go through the safe writer; the area is saved only when both were written.
    if (!l_pGIT->WriteGFFToPath(CTavString(l_sGit.c_str()))) {
        TavResLog("Instance file %s: not written", l_sGit.c_str());
        return false;
    }
    if (!l_pGIC->WriteGFFToPath(CTavString(l_sGic.c_str()))) {
        TavResLog("Comment file %s: not written", l_sGic.c_str());
        return false;
    }
    // The area takes the name it was actually saved under, folder and extension removed:
    // "work/Area.gic" gives "Area". On any failure above, AreaResRef keeps its former value.
    AreaResRef = CResRef(std::filesystem::path(l_sGic).stem().string().c_str());
    return true;
}
