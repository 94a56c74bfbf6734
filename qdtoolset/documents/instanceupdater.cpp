/*
 * Carries the data of one source object over to the instances in area files that were made from
 * the same blueprint. A source is either handed in through SetSource or built from a blueprint by
 * UpdateFromBlueprint. UpdateArea then asks how far the run reaches and sends one file, or the
 * whole module through the Step callback, to UpdateInstanceFile. That method picks the list of the
 * source's kind, and UpdateMatchingInstances copies the data into the matches, if wanted after a
 * selection window. The answers, the progress window and the Cancelled flag are members, so they
 * link the steps of one run and must be set afresh for the next.
 */
#include "qdtoolset/instanceupdater.h"

#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <type_traits>

#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/multiselect.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"

namespace instanceupdater_cpp {

// These numbers are looked up when a text is shown, so the wording is not in the code. The texts
// for the selection instructions and for a finished area are formatted with the area name; the
// others are used as they stand.
constexpr int32_t kStrRefQuestionCaption = 63391;
constexpr int32_t kStrRefAllAreas = 67189;
constexpr int32_t kStrRefInventories = 67191;
constexpr int32_t kStrRefChoose = 67194;
constexpr int32_t kStrRefProgressTitle = 53301;
constexpr int32_t kStrRefSelectCaption = 67179;
constexpr int32_t kStrRefSelectInstructions = 67185;
constexpr int32_t kStrRefNameColumn = 154;
constexpr int32_t kStrRefTagColumn = 7123;
constexpr int32_t kStrRefAreaDone = 67197;
constexpr int32_t kStrRefDoneCaption = 67198;
constexpr int32_t kStrRefRunDone = 67196;

// Falls back to language 0 when there is no main window, so area names can still be read.
int32_t EditorLanguage()
{
    return frmFrame != nullptr ? frmFrame->TextLanguage : 0;
}

// The work folder's instance files, not looking into subfolders.
int32_t CountInstanceFiles()
{
    int32_t l_nCount = 0;
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return 0;
    }
    const std::string l_sFolder = qdv::path::ToNative(g_pTavBase->m_pAliases->GetAliasPath(kWorkFolderAlias).CStr());
    std::error_code l_error;
    // With an error code passed in, a folder that cannot be opened yields an iterator already at
    // its end. The loop is then skipped and the count is 0, instead of an exception. The count
    // only sets the range of the progress bar.
    for (const auto& l_entry : std::filesystem::directory_iterator(l_sFolder, l_error)) {
        std::string l_sExtension = l_entry.path().extension().string();
        for (char& r_c : l_sExtension) {
            // Lowers ASCII letters by hand, independent of the locale: 'G' is 71 and becomes 103,
            // 'g'. A file named "area.GIT" is therefore counted as well.
            r_c = static_cast<char>(r_c >= 'A' && r_c <= 'Z' ? r_c + 32 : r_c);
        }
        if (l_sExtension == ".git") {
            ++l_nCount;
        }
    }
    return l_nCount;
}

// Gives UpdateMatchingInstances one plain list type for the owned lists and for the collected
// inventory items. The pointers are borrowed: the area file still owns the instances, so the
// result is good only while its list is left unchanged.
template <class TInstance>
std::vector<TInstance*> Pointers(const std::vector<std::unique_ptr<TInstance>>& a_list)
{
    std::vector<TInstance*> l_pointers;
    l_pointers.reserve(a_list.size());
    for (const auto& r_pInstance : a_list) {
        l_pointers.push_back(r_pInstance.get());
    }
    return l_pointers;
}

// The name column: a creature's first and last name, any other kind's localized name.
template <class TInstance>
CTavString RowName(const TInstance& a_instance)
{
    // The branch not taken is not instantiated, so a kind needs only the name fields that its own
    // branch reads.
    if constexpr (std::is_base_of_v<TQDCreature, TInstance>) {
        CTavString l_sName = GetLocalizedText(a_instance.FirstName);
        const CTavString l_sLast = GetLocalizedText(a_instance.LastName);
        if (!l_sLast.IsEmpty()) {
            // "Mira" and "Vale" give "Mira Vale"; an empty first name gives "Vale" without a
            // leading space.
            l_sName = l_sName.IsEmpty() ? l_sLast : l_sName + " " + l_sLast;
        }
        return l_sName;
    } else {
        return GetLocalizedText(a_instance.LocalizedName);
    }
}

// The kind's copy of the object data, then the model again (outlines have none of their own).
template <class TInstance, class TData>
void CopyInto(TInstance* a_pInstance, const TData* a_pSource)
{
    static_cast<TData*>(a_pInstance)->CopyFrom(*a_pSource);
    if constexpr (!std::is_base_of_v<TQDPolygon, TInstance>) {
        a_pInstance->RecreateModel();
    }
}

// Bridges the plain callback of the file walk to the object. The user data must be the
// TQDInstanceUpdater that UpdateArea passes as the last argument, since the cast cannot check it.
bool Step(void* a_pUserData, TGITFile* a_pFile, QStringList* a_pList, bool* r_pStop)
{
    return static_cast<TQDInstanceUpdater*>(a_pUserData)->UpdateInstanceFile(a_pFile, a_pList, r_pStop);
}

// A source of the kind from the blueprint; null when the blueprint cannot be read.
template <class TTemplate, class TInstance, class TData>
TInstance* SourceFromBlueprint(const CResRef& a_cResRef, uint32_t a_nResType)
{
    TTemplate l_blueprint;
    // Only the result 1 counts as loaded. The warning is shown here, so a caller that gets null
    // needs no message of its own.
    if (l_blueprint.Load(ResRefToString(a_cResRef), static_cast<int32_t>(a_nResType)) != 1) {
        ReportMissingBlueprint(&l_blueprint, a_cResRef, static_cast<int32_t>(a_nResType));
        return nullptr;
    }
    // The instance is on the heap and belongs to the caller, while the blueprint object ends with
    // this function. UpdateFromBlueprint stores the pointer through SetSource and frees it with
    // DeleteSources.
    auto* l_pInstance = new TInstance(nullptr, &l_blueprint);
    static_cast<TData*>(l_pInstance)->CopyFrom(l_blueprint);
    return l_pInstance;
}

}  // namespace instanceupdater_cpp

using namespace instanceupdater_cpp;

TQDInstanceUpdater::TQDInstanceUpdater() = default;

// FromDialog makes questions and messages use the box that hides the owner's form instead of the
// one that hides the preview. It also decides how the progress window is treated around the
// message for a finished area.
TQDInstanceUpdater::TQDInstanceUpdater(QWidget* a_pOwner) : FromDialog(true), Owner(a_pOwner) {}

// Forgets the sources without freeing them, because an object handed to SetSource by outside code
// is not deleted by this run. Afterwards no kind is selected.
void TQDInstanceUpdater::ClearSources()
{
    SourceCreature = nullptr;
    SourceDoor = nullptr;
    SourceEncounter = nullptr;
    SourceItem = nullptr;
    SourcePlaceable = nullptr;
    SourceSound = nullptr;
    SourceStore = nullptr;
    SourceTrigger = nullptr;
    SourceWaypoint = nullptr;
}

// Frees the sources but leaves the pointers as they are, so ClearSources has to follow at once.
// Deleting the null ones does nothing. It fits only sources that UpdateFromBlueprint built itself;
// objects still owned by someone else would be freed twice.
void TQDInstanceUpdater::DeleteSources()
{
    delete SourceCreature;
    delete SourceDoor;
    delete SourceEncounter;
    delete SourceItem;
    delete SourcePlaceable;
    delete SourceSound;
    delete SourceStore;
    delete SourceTrigger;
    delete SourceWaypoint;
}

// Each overload clears all sources before it sets its own, so at most one is set.
// UpdateInstanceFile depends on this: it works on the first source it finds in a fixed order. The
// source is borrowed and has to outlive the run.
void TQDInstanceUpdater::SetSource(TQDCreatureInstance* a_pSource)
{
    ClearSources();
    SourceCreature = a_pSource;
    ResType = 2027;
}

// UpdateFromBlueprint accepts 2041 and 2042 for doors; storing the source settles ResType on 2042
// in both cases. The other kinds with two numbers work the same way.
void TQDInstanceUpdater::SetSource(TQDDoorInstance* a_pSource)
{
    ClearSources();
    SourceDoor = a_pSource;
    ResType = 2042;
}

void TQDInstanceUpdater::SetSource(TQDEncounterInstance* a_pSource)
{
    ClearSources();
    SourceEncounter = a_pSource;
    ResType = 2040;
}

// The value 2025, like the source pointer itself, makes UpdateArea ask whether items inside
// inventories are to be included.
void TQDInstanceUpdater::SetSource(TQDItemInstance* a_pSource)
{
    ClearSources();
    SourceItem = a_pSource;
    ResType = 2025;
}

void TQDInstanceUpdater::SetSource(TQDPlaceableInstance* a_pSource)
{
    ClearSources();
    SourcePlaceable = a_pSource;
    ResType = 2044;
}

void TQDInstanceUpdater::SetSource(TQDSoundInstance* a_pSource)
{
    ClearSources();
    SourceSound = a_pSource;
    ResType = 2035;
}

void TQDInstanceUpdater::SetSource(TQDStoreInstance* a_pSource)
{
    ClearSources();
    SourceStore = a_pSource;
    ResType = 2051;
}

void TQDInstanceUpdater::SetSource(TQDTriggerInstance* a_pSource)
{
    ClearSources();
    SourceTrigger = a_pSource;
    ResType = 2032;
}

// Waypoints have a single number here, so ResType is the same before and after the source is
// stored.
void TQDInstanceUpdater::SetSource(TQDWaypointInstance* a_pSource)
{
    ClearSources();
    SourceWaypoint = a_pSource;
    ResType = 2058;
}

// Returns the answer as an int; the three callers compare it with answers cast the same way.
int TQDInstanceUpdater::Ask(int32_t a_nStrRef)
{
    const QString l_sText = TavToQString(GetTlkString(a_nStrRef));
    const QString l_sCaption = TavToQString(GetTlkString(kStrRefQuestionCaption));
    const qdv::forms::Answer l_answer =
        FromDialog ? MessageBoxHidingForm(Owner, l_sText, l_sCaption, nullptr, qdv::forms::Icon::kQuestion,
                                          qdv::forms::Buttons::kYesNoCancel)
                   : MessageBoxHidingPreview(Owner, l_sText, l_sCaption, qdv::forms::Icon::kQuestion,
                                             qdv::forms::Buttons::kYesNoCancel);
    return static_cast<int>(l_answer);
}

// a_pHidden matters only in dialog mode. The preview box has no parameter for it, so a caller that
// shows a progress window must look after its visibility itself.
void TQDInstanceUpdater::Tell(const CTavString& a_sText, QWidget* a_pHidden)
{
    const QString l_sCaption = TavToQString(GetTlkString(kStrRefDoneCaption));
    if (FromDialog) {
        MessageBoxHidingForm(Owner, TavToQString(a_sText), l_sCaption, a_pHidden, qdv::forms::Icon::kInformation,
                             qdv::forms::Buttons::kOk);
    } else {
        MessageBoxHidingPreview(Owner, TavToQString(a_sText), l_sCaption, qdv::forms::Icon::kInformation,
                                qdv::forms::Buttons::kOk);
    }
}

// Two results in one question: Yes stores true, No stores false, and both return true. Any other
// answer, such as Cancel, stores false and returns false, which ends the run.
bool TQDInstanceUpdater::AskAllAreas(bool* r_pAllAreas)
{
    const int l_nAnswer = Ask(kStrRefAllAreas);
    *r_pAllAreas = l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes);
    return l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes) || l_nAnswer == static_cast<int>(qdv::forms::Answer::kNo);
}

// Follows the same scheme as AskAllAreas, so the return value says whether to go on and the
// pointer holds the choice.
bool TQDInstanceUpdater::AskIncludeInventories(bool* r_pInclude)
{
    const int l_nAnswer = Ask(kStrRefInventories);
    *r_pInclude = l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes);
    return l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes) || l_nAnswer == static_cast<int>(qdv::forms::Answer::kNo);
}

// Yes leads to the selection window for each area that has matches; No updates all matches without
// asking.
bool TQDInstanceUpdater::AskChooseInstances(bool* r_pChoose)
{
    const int l_nAnswer = Ask(kStrRefChoose);
    *r_pChoose = l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes);
    return l_nAnswer == static_cast<int>(qdv::forms::Answer::kYes) || l_nAnswer == static_cast<int>(qdv::forms::Answer::kNo);
}

// All questions come before the first change, so cancelling one of them leaves every instance as
// it was. The source must have been set beforehand.
void TQDInstanceUpdater::UpdateArea(TGITFile* a_pFile)
{
    // A flag left over from a cancelled run would stop the new one after its first file, because
    // UpdateInstanceFile copies it into the stop result.
    Cancelled = false;
    bool l_bAllAreas = false;
    if (!AskAllAreas(&l_bAllAreas)) {
        return;
    }
    if (ResType == 2025 || ResType == 2024 || SourceItem != nullptr) {
        if (!AskIncludeInventories(&IncludeInventories)) {
            return;
        }
    } else {
        // The member keeps its value between runs, so the answer from an earlier item run has to
        // be cleared for the other kinds.
        IncludeInventories = false;
    }
    if (!AskChooseInstances(&ChooseInstances)) {
        return;
    }
    SetInstanceFile(a_pFile);
    QStringList l_failed;
    if (l_bAllAreas) {
        // Counted before the walk because the progress bar needs its range up front.
        const int32_t l_nCount = CountInstanceFiles();
        auto l_pProgress = std::make_unique<TdlgProgress>(Owner, false);
        // Progress only borrows the window; l_pProgress owns it. The pointer doubles as the sign
        // that a pass over all areas is running.
        Progress = l_pProgress.get();
        Progress->SetTitle(GetTlkString(kStrRefProgressTitle));
        Progress->SetTaskRange(0, l_nCount);
        Progress->SetTaskPosition(0);
        Progress->show();
        // The walk calls Step for the files and returns the names of those that failed, which are
        // added to the closing message below.
        l_failed = TGITFile::ProcessGitFiles(0, nullptr, true, &Step, this);
        // Reset before the window is destroyed at the end of this block. A later run on a single
        // file would otherwise use a dead pointer.
        Progress = nullptr;
    } else if (a_pFile != nullptr) {
        // There is no further file to stop before, so the value is taken only because the method
        // needs somewhere to write it.
        bool l_bStop = false;
        UpdateInstanceFile(a_pFile, nullptr, &l_bStop);
    }
    CTavString l_sText = GetTlkString(kStrRefRunDone);
    // Areas the pass could not read or write keep their old files: name them, so that the user
    // does not take them for updated.
    if (!l_failed.isEmpty()) {
        l_sText = l_sText + "\n\n" + QStringToTav(l_failed.join(QLatin1Char('\n')));
    }
    Tell(l_sText, nullptr);
    SetInstanceFile(nullptr);
}

// Builds a temporary source from the blueprint, runs the update with it and frees it again.
// Outside code needs no SetSource call for this way in.
void TQDInstanceUpdater::UpdateFromBlueprint(QWidget* a_pOwner, TGITFile* a_pFile, uint32_t a_nResType,
                                             const CResRef& a_cResRef)
{
    BlueprintResRef.AssignLowerCase(a_cResRef);
    ResType = a_nResType;
    Owner = a_pOwner;
    // Drops the pointers of an earlier use first, so a failed load below leaves no old source
    // behind.
    ClearSources();
    bool l_bKnownType = true;
    TQDInstanceUpdater* l_pThis = this;
    // The pointer type chooses the SetSource overload. Null is kept away from it because SetSource
    // would set ResType as if a source were there; the result tells whether one was stored.
    const auto l_set = [l_pThis](auto* a_pSource) {
        if (a_pSource != nullptr) {
            l_pThis->SetSource(a_pSource);
        }
        return a_pSource != nullptr;
    };
    bool l_bLoaded = false;
    switch (a_nResType) {
    // Where a kind has two numbers, both lead to the same classes and the number given is the one
    // used for loading. For example, 2026 is loaded as 2026, and SetSource then leaves ResType at
    // 2027.
    case 2026:
    case 2027:
        l_bLoaded = l_set(SourceFromBlueprint<TQDCreatureTemplate, TQDCreatureInstance, TQDCreature>(BlueprintResRef, a_nResType));
        break;
    case 2041:
    case 2042:
        l_bLoaded = l_set(SourceFromBlueprint<TQDDoorTemplate, TQDDoorInstance, TQDDoor>(BlueprintResRef, a_nResType));
        break;
    case 2039:
    case 2040:
        l_bLoaded = l_set(SourceFromBlueprint<TQDEncounterTemplate, TQDEncounterInstance, TQDEncounter>(BlueprintResRef, a_nResType));
        break;
    case 2024:
    case 2025:
        l_bLoaded = l_set(SourceFromBlueprint<TQDItemTemplate, TQDItemInstance, TQDItem>(BlueprintResRef, a_nResType));
        break;
    case 2043:
    case 2044:
        l_bLoaded = l_set(SourceFromBlueprint<TQDPlaceableTemplate, TQDPlaceableInstance, TQDPlaceable>(BlueprintResRef, a_nResType));
        break;
    case 2034:
    case 2035:
        l_bLoaded = l_set(SourceFromBlueprint<TQDSoundTemplate, TQDSoundInstance, TQDSound>(BlueprintResRef, a_nResType));
        break;
    case 2050:
    case 2051:
        l_bLoaded = l_set(SourceFromBlueprint<TQDStoreTemplate, TQDStoreInstance, TQDStore>(BlueprintResRef, a_nResType));
        break;
    case 2031:
    case 2032:
        l_bLoaded = l_set(SourceFromBlueprint<TQDTriggerTemplate, TQDTriggerInstance, TQDTrigger>(BlueprintResRef, a_nResType));
        break;
    case 2058:
        l_bLoaded = l_set(SourceFromBlueprint<TQDWaypointTemplate, TQDWaypointInstance, TQDWaypoint>(BlueprintResRef, a_nResType));
        break;
    default:
        l_bKnownType = false;
        break;
    }
    // A blueprint that cannot be read gives no data to carry over: copying a default blueprint
    // into every instance would wipe them. Its warning has been shown; nothing changes.
    if (l_bKnownType && !l_bLoaded) {
        return;
    }
    UpdateArea(a_pFile);
    // Reached also when the user cancels inside UpdateArea, which simply returns. The sources must
    // live until then, and the pointers are cleared only after the objects are freed.
    DeleteSources();
    ClearSources();
}

// Handles one area and returns true when at least one instance was changed. It is called directly
// for a single area and through Step for the whole module. a_pFile and r_pStop must not be null.
bool TQDInstanceUpdater::UpdateInstanceFile(TGITFile* a_pFile, QStringList* /*a_pList*/, bool* r_pStop)
{
    // Set before the matching, because the selection window and the message for a finished area
    // put this name in their texts.
    AreaName = ReadAreaName(a_pFile->GetAreaResRef(), EditorLanguage());
    if (Progress != nullptr) {
        Progress->SetTaskText(AreaName);
        // The pass runs on the user interface thread, so the progress window is redrawn only when
        // events are handled in between.
        QCoreApplication::processEvents();
    }
    int32_t l_nCount = 0;
    // The order of the tests has no effect while only one source is set. With none set, nothing is
    // touched and the count stays 0.
    if (SourceCreature != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Creatures), static_cast<const TQDCreature*>(SourceCreature));
    } else if (SourceDoor != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Doors), static_cast<const TQDDoor*>(SourceDoor));
    } else if (SourceEncounter != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Encounters),
                                           static_cast<const TQDEncounter*>(SourceEncounter));
    } else if (SourceItem != nullptr) {
        if (IncludeInventories) {
            // Collects the items together with the creatures that hold them. The matching itself
            // is the same as for items lying in the area.
            TQDCollectedItems l_items;
            std::vector<TQDCreatureInstance*> l_holders;
            a_pFile->CollectInventoryItems(l_items, &l_holders, nullptr, nullptr, nullptr, true);
            l_nCount = UpdateMatchingInstances(Owner, l_items.m_instances, static_cast<const TQDItem*>(SourceItem));
            // The creatures wear what they hold: their models follow the items' new looks.
            if (a_pFile->View != nullptr) {
                // All collected holders are rebuilt, even those whose items did not match; the
                // count of changed items is not consulted. Without a view this work is skipped.
                for (TQDCreatureInstance* l_pHolder : l_holders) {
                    l_pHolder->RecreateModel();
                }
            }
        } else {
            l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Items), static_cast<const TQDItem*>(SourceItem));
        }
    } else if (SourceStore != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Stores), static_cast<const TQDStore*>(SourceStore));
    } else if (SourcePlaceable != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Placeables),
                                           static_cast<const TQDPlaceable*>(SourcePlaceable));
    } else if (SourceSound != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Sounds), static_cast<const TQDSound*>(SourceSound));
    } else if (SourceTrigger != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Triggers), static_cast<const TQDTrigger*>(SourceTrigger));
    } else if (SourceWaypoint != nullptr) {
        l_nCount = UpdateMatchingInstances(Owner, Pointers(a_pFile->Waypoints),
                                           static_cast<const TQDWaypoint*>(SourceWaypoint));
    }
    // The main window is told only about real changes. The comparison is of the file objects
    // themselves, not of area names: the file the run was started for gets the area refresh, any
    // other the module refresh.
    if (l_nCount > 0 && frmFrame != nullptr) {
        if (a_pFile == InstanceFile) {
            frmFrame->UpdateFromInstanceUpdaterArea();
        } else {
            frmFrame->UpdateFromInstanceUpdaterModule();
        }
    }
    if (Progress != nullptr) {
        // Stepped after the work and also for areas without a match, so the bar keeps pace with
        // the files and not with the changes.
        Progress->StepTask();
        QCoreApplication::processEvents();
    }
    *r_pStop = Cancelled;
    return l_nCount > 0;
}

// Finds the instances whose TemplateResRef equals that of the source and copies the source's data
// into them. Without ChooseInstances this happens at once; otherwise only the ticked rows are
// updated. Returns the number changed, where 0 can mean no match, nothing ticked or a cancelled
// window.
template <class TInstance, class TData>
int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget* a_pOwner, const std::vector<TInstance*>& a_instances,
                                                    const TData* a_pSource)
{
    const auto l_matches = [a_pSource](const TInstance* a_pInstance) {
        // Both resrefs are held in lower case: the 16 bytes decide.
        return static_cast<const TData*>(a_pInstance)->TemplateResRef == a_pSource->TemplateResRef;
    };
    int32_t l_nChanged = 0;
    if (!ChooseInstances) {
        for (TInstance* l_pInstance : a_instances) {
            if (l_matches(l_pInstance)) {
                CopyInto(l_pInstance, a_pSource);
                ++l_nChanged;
            }
        }
        return l_nChanged;
    }
    // Maps a row of the window to a position in a_instances. If positions 1 and 4 match, this
    // holds {1, 4}, and ticking row 1 updates a_instances[4]. The names and tags are filled in the
    // same step so that the three lists stay aligned.
    std::vector<size_t> l_rows;
    QStringList l_names;
    QStringList l_tags;
    for (size_t l_n = 0; l_n < a_instances.size(); ++l_n) {
        if (l_matches(a_instances[l_n])) {
            l_rows.push_back(l_n);
            l_names << TavToQString(RowName(*a_instances[l_n]));
            l_tags << TavToQString(a_instances[l_n]->Tag);
        }
    }
    // Areas without a match pass silently; in a run over the whole module each of them would
    // otherwise open an empty window.
    if (l_rows.empty()) {
        return 0;
    }
    auto l_pSelect = std::make_unique<TdlgMultiSelect>(a_pOwner);
    l_pSelect->SetCaption(GetTlkString(kStrRefSelectCaption));
    l_pSelect->SetInstructions(FormatTlkString(kStrRefSelectInstructions, AreaName));
    l_pSelect->SetColumnCount(2);
    l_pSelect->SetColumnTitle(0, GetTlkString(kStrRefNameColumn));
    l_pSelect->SetColumnTitle(1, GetTlkString(kStrRefTagColumn));
    l_pSelect->SetRowCount(static_cast<int32_t>(l_rows.size()));
    l_pSelect->SetColumnItems(0, l_names);
    l_pSelect->SetColumnItems(1, l_tags);
    if (l_pSelect->ShowModal() != TdlgMultiSelect::kResultOk) {
        // UpdateInstanceFile passes this on as the stop signal, so cancelling one selection ends
        // the whole pass. Areas handled before it are not rolled back here.
        Cancelled = true;
        return 0;
    }
    for (size_t l_nRow = 0; l_nRow < l_rows.size(); ++l_nRow) {
        if (l_pSelect->IsSelected(static_cast<int32_t>(l_nRow))) {
            CopyInto(a_instances[l_rows[l_nRow]], a_pSource);
            ++l_nChanged;
        }
    }
    // Read before the message, since the preview box is not given the progress window and may
    // change what is visible. In dialog mode the window is passed to Tell instead and needs no
    // restoring here.
    const bool l_bProgressShown = Progress != nullptr && Progress->isVisible();
    Tell(FormatTlkString(kStrRefAreaDone, AreaName), FromDialog ? Progress : nullptr);
    if (!FromDialog && Progress != nullptr) {
        Progress->setVisible(l_bProgressShown);
    }
    return l_nChanged;
}

// One operation over the nine kinds.
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDCreatureInstance*>&,
                                                             const TQDCreature*);
// The template's body stands in this source file, so code elsewhere can link only against the
// combinations instantiated here. A new kind used from outside needs its own line.
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDDoorInstance*>&,
                                                             const TQDDoor*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDEncounterInstance*>&,
                                                             const TQDEncounter*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDItemInstance*>&,
                                                             const TQDItem*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDPlaceableInstance*>&,
                                                             const TQDPlaceable*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDSoundInstance*>&,
                                                             const TQDSound*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDStoreInstance*>&,
                                                             const TQDStore*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDTriggerInstance*>&,
                                                             const TQDTrigger*);
template int32_t TQDInstanceUpdater::UpdateMatchingInstances(QWidget*, const std::vector<TQDWaypointInstance*>&,
                                                             const TQDWaypoint*);
