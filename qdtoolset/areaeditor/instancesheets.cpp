// Placed instances and their blueprints in the area view: counting the selection by kind, the
// blueprint's palette category, whether an instance still equals its blueprint, a blueprint made
// from an instance; the property sheet of a placed instance; and "Add to Palette", which saves a
// changed instance (and the changed items it carries) as new user blueprints.
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QString>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/lumarin.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/command.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/encounterdialog.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/qdtcontainer.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtiteminstance.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/situatedmultieditor.h"
#include "qdtoolset/sounddialog.h"
#include "qdtoolset/storedialog.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/triggerdialog.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/waypointdialog.h"
#include "tavbase/tavresman.h"

namespace instancesheets_cpp {

// String references read through GetTlkString or FormatTlkString at the point of use.
// kStrRefCaption titles two boxes, the question about carried items and the "unchanged" message,
// while a finished save has its own caption.
constexpr int32_t kStrRefCaption = 63840;
constexpr int32_t kStrRefUnchanged = 67343;
constexpr int32_t kStrRefItemsQuestion = 67347;
constexpr int32_t kStrRefSavedCaption = 67382;
constexpr int32_t kStrRefSaved = 67381;
// Stands for "no category found". It fits in eight bits, so it survives the casts to uint8_t made
// before a category is handed to a sheet.
constexpr uint32_t kNoCategory = 255;

// The blueprint types of a kind: the shipped one, the one this editor writes, the palette's kind.
struct Kind {
    int32_t m_nStandard;
    int32_t m_nUser;
    int32_t m_nPaletteKind;
};
// AddInstanceToPalette tells kinds apart by the address of these constants (l_pKind == &kDoor), so
// a Kind that is copied and then pointed to would match none of its branches.
constexpr Kind kItem{2024, 2025, 10};
constexpr Kind kCreature{2026, 2027, 11};
constexpr Kind kEncounter{2039, 2040, 12};
constexpr Kind kDoor{2041, 2042, 13};
constexpr Kind kSound{2034, 2035, 14};
constexpr Kind kTrigger{2031, 2032, 15};
// Both types are the same number here, so a waypoint name has just one type to be free against;
// AddInstanceToPalette therefore calls UniqueResRef directly for it.
constexpr Kind kWaypoint{2058, 2058, 16};
constexpr Kind kPlaceable{2043, 2044, 17};
constexpr Kind kStore{2050, 2051, 18};

// The blueprint and instance classes of each kind.
template <typename TTemplate, typename TData, typename TInstance>
struct Family {
    using Template = TTemplate;
    using Data = TData;
    using Instance = TInstance;
};
using ItemFamily = Family<TQDItemTemplate, TQDItem, TQDItemInstance>;
using CreatureFamily = Family<TQDCreatureTemplate, TQDCreature, TQDCreatureInstance>;
using EncounterFamily = Family<TQDEncounterTemplate, TQDEncounter, TQDEncounterInstance>;
using DoorFamily = Family<TQDDoorTemplate, TQDDoor, TQDDoorInstance>;
using SoundFamily = Family<TQDSoundTemplate, TQDSound, TQDSoundInstance>;
using TriggerFamily = Family<TQDTriggerTemplate, TQDTrigger, TQDTriggerInstance>;
using WaypointFamily = Family<TQDWaypointTemplate, TQDWaypoint, TQDWaypointInstance>;
using PlaceableFamily = Family<TQDPlaceableTemplate, TQDPlaceable, TQDPlaceableInstance>;
using StoreFamily = Family<TQDStoreTemplate, TQDStore, TQDStoreInstance>;

// Loads the blueprint that the instance names in TemplateResRef. The returned object is non-null
// even when the load fails; r_bLoaded is the one sign of success, and it is set only when Load
// returns exactly 1.
template <typename F>
std::unique_ptr<typename F::Template> LoadBlueprintOf(const typename F::Instance& a_instance, bool& r_bLoaded)
{
    auto l_pBlueprint = std::make_unique<typename F::Template>();
    r_bLoaded = l_pBlueprint->Load(CTavString(a_instance.TemplateResRef.GetTextStatic()), kNoResType) == 1;
    return l_pBlueprint;
}

// The return value says whether the instance belongs to family F, not whether its blueprint was
// found. That lets callers chain the families with || and stop at the first that fits; a blueprint
// that does not load still ends the chain, with kNoCategory as the result.
template <typename F>
bool TryCategory(const TQDBase* a_pInstance, uint32_t& r_nCategory)
{
    // dynamic_cast on a null pointer gives null, so a null instance belongs to no family and
    // r_nCategory keeps the value the caller put in.
    const auto* l_pInstance = dynamic_cast<const typename F::Instance*>(a_pInstance);
    if (l_pInstance == nullptr) {
        return false;
    }
    bool l_bLoaded = false;
    const auto l_pBlueprint = LoadBlueprintOf<F>(*l_pInstance, l_bLoaded);
    // Only the low byte of the palette ID counts: 261 (0x105) gives category 5. The blueprint is
    // read for this only if it loaded.
    r_nCategory = l_bLoaded ? (l_pBlueprint->m_nPaletteID & 0xFFu) : kNoCategory;
    return true;
}

// Has the same contract as TryCategory: true means "this is the family", and the outcome of the
// comparison travels in r_bEqual, which stays untouched for other families.
template <typename F>
bool TryMatch(const TQDBase* a_pInstance, bool& r_bEqual)
{
    const auto* l_pInstance = dynamic_cast<const typename F::Instance*>(a_pInstance);
    if (l_pInstance == nullptr) {
        return false;
    }
    bool l_bLoaded = false;
    auto l_pBlueprint = LoadBlueprintOf<F>(*l_pInstance, l_bLoaded);
    // The resource type and the comment are taken over from the instance before comparing, so a
    // difference in these two fields cannot make an instance count as changed.
    l_pBlueprint->m_nResType = l_pInstance->m_nResType;
    l_pBlueprint->Comment = l_pInstance->Comment;
    // The cast picks the data class that the template derives from, so the data is compared and
    // not what belongs to the blueprint wrapper around it.
    r_bEqual = static_cast<const typename F::Data&>(*l_pBlueprint).IsEqual(*l_pInstance);
    return true;
}

// Builds a fresh blueprint of family F from the instance, or returns null when the instance is of
// another family. The return type is the common base TQDTemplate, which gives each instantiation
// the same function type; BlueprintFromInstance needs that to loop over them in one braced list.
template <typename F>
std::unique_ptr<TQDTemplate> TryCopy(const TQDBase* a_pInstance)
{
    const auto* l_pInstance = dynamic_cast<const typename F::Instance*>(a_pInstance);
    if (l_pInstance == nullptr) {
        return nullptr;
    }
    auto l_pBlueprint = std::make_unique<typename F::Template>();
    static_cast<typename F::Data&>(*l_pBlueprint).CopyFrom(*l_pInstance);
    // The category does not come from the instance but from the blueprint it still names, looked
    // up again. It is set after CopyFrom so that the copy cannot overwrite it, and it is 255 when
    // that blueprint does not load.
    l_pBlueprint->m_nPaletteID = TfrmViewerArea::BlueprintPaletteCategory(a_pInstance);
    return l_pBlueprint;
}

CTavString LocalizedText(const CTavLocString& a_sName)
{
    CTavString l_sText;
    // Without loaded options language 0 is asked for.
    a_sName.GetString(g_pQDTOptions != nullptr ? static_cast<int>(g_pQDTOptions->LanguageID) : 0, l_sText);
    return l_sText;
}

bool ResourceExists(const CTavString& a_sName, int32_t a_nType)
{
    // An empty name or a missing resource manager counts as "does not exist". UniqueResRef builds
    // on this: in both cases it hands its input straight back.
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() &&
           g_pTavResMan->Exists(CResRef(a_sName.CStr()), static_cast<uint16_t>(a_nType), nullptr) != 0;
}

// The new blueprint's name: the reserved prefix dropped, then free against the shipped type when
// a shipped blueprint has that name, else against the user type.
CTavString NewBlueprintName(const CResRef& a_cOld, const Kind& a_kind)
{
    const CTavString l_sName = StripReservedPrefix(CTavString(a_cOld.GetTextStatic()));
    // With a door blueprint "gate" shipped as type 2041, the new name is sought against 2041; if
    // only a user blueprint "gate" exists, against 2042. If neither exists, UniqueResRef returns
    // the stripped name as it is.
    const int32_t l_nAgainst = ResourceExists(l_sName, a_kind.m_nStandard) ? a_kind.m_nStandard : a_kind.m_nUser;
    return TfrmViewerArea::UniqueResRef(l_sName, l_nAgainst);
}

CTavString WorkFolderOf(const TfrmFrame* a_pFrame)
{
    return a_pFrame != nullptr && a_pFrame->Module != nullptr ? a_pFrame->Module->WorkFolder : CTavString();
}

LumContext* ContextOf(CLumarin* a_pContext)
{
    return a_pContext != nullptr ? a_pContext->GetContext() : nullptr;
}

// Finds the position by address, not by content, so two equal instances are still told apart. The
// -1 for an instance outside the list is expected by l_label in EditInstanceProperties, which then
// leaves the tree alone.
template <typename T>
int32_t IndexIn(const std::vector<std::unique_ptr<T>>& a_list, const TQDBase* a_pInstance)
{
    for (size_t i = 0; i < a_list.size(); ++i) {
        if (a_list[i].get() == a_pInstance) {
            return static_cast<int32_t>(i);
        }
    }
    return -1;
}

// The items of a container's equipment, then of its list.
void ItemsOf(TQDContainer* a_pContainer, std::vector<TQDItemInstance*>& r_items)
{
    // Appends to r_items without clearing it, and accepts a null container, a null list and empty
    // entries. The pointers collected are still owned by the container's entries and are good only
    // as long as those entries live.
    if (a_pContainer == nullptr) {
        return;
    }
    for (TInventoryList* l_pList : {a_pContainer->m_lEquipped.get(), a_pContainer->m_lItems.get()}) {
        if (l_pList == nullptr) {
            continue;
        }
        for (const auto& l_pEntry : *l_pList) {
            if (l_pEntry != nullptr && l_pEntry->m_pInstance != nullptr) {
                r_items.push_back(l_pEntry->m_pInstance.get());
            }
        }
    }
}

}  // namespace instancesheets_cpp

// ---- Kinds and blueprints ----

int TfrmViewerArea::CountInstancesOfKind(int32_t a_nCode, const std::vector<TQDBase*>& a_list)
{
    // Counts by dynamic_cast, so a class derived from an instance class counts with it. Null
    // entries are of no kind, and a code outside the nine cases gives 0.
    int l_nCount = 0;
    for (const TQDBase* l_p : a_list) {
        bool l_bOfKind = false;
        switch (a_nCode) {
        case TGITFile::kCodeCreature:
            l_bOfKind = dynamic_cast<const TQDCreatureInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeItem:
            l_bOfKind = dynamic_cast<const TQDItemInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeEncounter:
            l_bOfKind = dynamic_cast<const TQDEncounterInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeTrigger:
            l_bOfKind = dynamic_cast<const TQDTriggerInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeWaypoint:
            l_bOfKind = dynamic_cast<const TQDWaypointInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeDoor:
            l_bOfKind = dynamic_cast<const TQDDoorInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodePlaceable:
            l_bOfKind = dynamic_cast<const TQDPlaceableInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeStore:
            l_bOfKind = dynamic_cast<const TQDStoreInstance*>(l_p) != nullptr;
            break;
        case TGITFile::kCodeSound:
            l_bOfKind = dynamic_cast<const TQDSoundInstance*>(l_p) != nullptr;
            break;
        default:
            break;
        }
        l_nCount += l_bOfKind ? 1 : 0;
    }
    return l_nCount;
}

bool TfrmViewerArea::AllInstancesOfKind(int32_t a_nCode, const std::vector<TQDBase*>& a_list)
{
    // Null entries add to the size but not to the count, so one of them makes the answer false.
    // Two doors and a creature asked for doors give 2 against 3, hence false. An empty list gives
    // 0 against 0, hence true, whatever the code.
    return CountInstancesOfKind(a_nCode, a_list) == static_cast<int>(a_list.size());
}

uint32_t TfrmViewerArea::BlueprintPaletteCategory(const TQDBase* a_pInstance)
{
    using namespace instancesheets_cpp;
    // Stays 255 when the instance is null or fits none of the families. The order of the chain
    // below decides only how many casts are tried, as long as an instance belongs to one family.
    uint32_t l_nCategory = kNoCategory;
    (void)(TryCategory<CreatureFamily>(a_pInstance, l_nCategory) || TryCategory<StoreFamily>(a_pInstance, l_nCategory) ||
           TryCategory<ItemFamily>(a_pInstance, l_nCategory) || TryCategory<PlaceableFamily>(a_pInstance, l_nCategory) ||
           TryCategory<TriggerFamily>(a_pInstance, l_nCategory) ||
           TryCategory<EncounterFamily>(a_pInstance, l_nCategory) || TryCategory<DoorFamily>(a_pInstance, l_nCategory) ||
           TryCategory<SoundFamily>(a_pInstance, l_nCategory) || TryCategory<WaypointFamily>(a_pInstance, l_nCategory));
    return l_nCategory;
}

bool TfrmViewerArea::MatchesBlueprint(const TQDBase* a_pInstance)
{
    using namespace instancesheets_cpp;
    // An object that fits no family keeps this false, and so counts as differing from its
    // blueprint.
    bool l_bEqual = false;
    (void)(TryMatch<ItemFamily>(a_pInstance, l_bEqual) || TryMatch<TriggerFamily>(a_pInstance, l_bEqual) ||
           TryMatch<EncounterFamily>(a_pInstance, l_bEqual) || TryMatch<DoorFamily>(a_pInstance, l_bEqual) ||
           TryMatch<SoundFamily>(a_pInstance, l_bEqual) || TryMatch<WaypointFamily>(a_pInstance, l_bEqual) ||
           TryMatch<CreatureFamily>(a_pInstance, l_bEqual) || TryMatch<PlaceableFamily>(a_pInstance, l_bEqual) ||
           TryMatch<StoreFamily>(a_pInstance, l_bEqual));
    return l_bEqual;
}

std::unique_ptr<TQDTemplate> TfrmViewerArea::BlueprintFromInstance(const TQDBase* a_pInstance)
{
    using namespace instancesheets_cpp;
    // Placeables are handled apart from the loop below because they carry an inventory, which is
    // copied in a step of its own after the plain data. TryCopy cannot return null here, since the
    // same cast has just succeeded.
    if (const auto* l_pPlaceable = dynamic_cast<const TQDPlaceableInstance*>(a_pInstance)) {
        auto l_pBlueprint = TryCopy<PlaceableFamily>(a_pInstance);
        static_cast<TQDPlaceableTemplate&>(*l_pBlueprint).Inventory.CopyFromInstance(l_pPlaceable->Inventory);
        return l_pBlueprint;
    }
    // Each function returns null for a foreign kind, so the first non-null result is the right
    // one. Items, creatures and stores are not in the list and end at the nullptr below;
    // AddInstanceToPalette gives their sheets the instance itself instead of a blueprint made
    // here.
    for (auto l_copy : {&TryCopy<TriggerFamily>, &TryCopy<EncounterFamily>, &TryCopy<DoorFamily>, &TryCopy<SoundFamily>,
                        &TryCopy<WaypointFamily>}) {
        if (auto l_pBlueprint = l_copy(a_pInstance)) {
            return l_pBlueprint;
        }
    }
    return nullptr;
}

// ---- Property sheets ----

void TfrmViewerArea::ObjectPropClick()
{
    static const uint8_t kKinds[] = {3, 5, 6, 7, 8, 9, 11, 12, 13};
    // The sheet opens only while PlacementObjectType is one of the listed values; 4 or 10, for
    // example, does nothing even with a selection present.
    if (std::find(std::begin(kKinds), std::end(kKinds), PlacementObjectType) != std::end(kKinds)) {
        EditSelectionProperties();
    }
}

void TfrmViewerArea::EditSelectionProperties()
{
    // Only the first selected object decides which sheet opens. The trigger, waypoint and door
    // branches of EditInstanceProperties look through Selection again to bring in others of the
    // same kind.
    if (!Selection.empty() && Selection.front() != nullptr) {
        EditInstanceProperties(Selection.front());
    }
}

// Opens the sheet that fits the instance's class and, on OK only, refreshes its node in the
// inventory tree and marks the area modified. Needs GitFile, because the index of a tree node is
// the instance's position in the matching GitFile list. An instance of a class not tested below is
// ignored.
void TfrmViewerArea::EditInstanceProperties(TQDBase* a_pInstance)
{
    using namespace instancesheets_cpp;
    if (a_pInstance == nullptr || GitFile == nullptr) {
        return;
    }
    qdv::forms::CPrompter& r_prompter = qdv::forms::CPrompter::Current();
    const CTavString l_sArea = Area != nullptr ? CTavString(Area->ResRef.GetTextStatic()) : CTavString();
    TfraMainInventory* l_pTree = Frame != nullptr ? Frame->fraInventory : nullptr;
    // Does nothing without a tree or with index -1, so the branches can pass the result of IndexIn
    // unchecked.
    const auto l_label = [&](int32_t a_nKind, const CTavString& a_sLabel, int32_t a_nIndex) {
        if (l_pTree != nullptr && a_nIndex >= 0) {
            l_pTree->UpdateInstanceNode(l_sArea, a_nKind, a_sLabel, a_nIndex);
        }
    };
    // What the sheets changed cannot be replayed by the recorded steps; the items the inventory
    // editor handed back are laid at the instance.
    const auto l_inventorySteps = [this, a_pInstance](TDroppedItems* a_pDropped) {
        // Used by the item, creature and placeable branches after OK. The undo stack is emptied as
        // a whole, so earlier steps on other objects can no longer be undone either. Only the
        // placeable branch passes a list of dropped items; the other two pass null.
        SetModified(true);
        if (Area != nullptr && Area->UndoStack() != nullptr) {
            Area->UndoStack()->Clear();
        }
        if (a_pDropped != nullptr) {
            LayDroppedItems(a_pInstance, *a_pDropped);
        }
    };

    if (auto* l_pItem = dynamic_cast<TQDItemInstance*>(a_pInstance)) {
        TdlgItemEdit l_sheet(nullptr, false, ContextOf(GLContext), l_pItem);
        l_sheet.SetInstanceMode(true);
        l_sheet.SetFolder(WorkFolderOf(Frame));
        EditMode = SelectObjects;
        // The mode and the folder are set before FormShow, and FormShow runs before the dialog
        // does. Render and RestoreIdleHandler follow on both outcomes, so a cancelled sheet also
        // leaves the view redrawn and its idle handler back in place.
        l_sheet.FormShow();
        const bool l_bOk = r_prompter.RunDialog(&l_sheet) == QDialog::Accepted;
        Render();
        if (l_bOk) {
            l_label(TGITFile::kCodeItem, LocalizedText(l_pItem->LocalizedName), IndexIn(GitFile->Items, l_pItem));
            l_inventorySteps(nullptr);
        }
        RestoreIdleHandler();
        RightDown = false;
    } else if (auto* l_pTrigger = dynamic_cast<TQDTriggerInstance*>(a_pInstance)) {
        TdlgTriggerEdit l_sheet(this, 0, l_pTrigger, l_pTrigger->TemplateResRef, l_sArea, ContextOf(GLContext));
        // The other selected triggers join the sheet so that one edit reaches them all. The opened
        // one is skipped, as the constructor already has it.
        for (TQDBase* l_pEntry : Selection) {
            auto* l_pOther = dynamic_cast<TQDTriggerInstance*>(l_pEntry);
            if (l_pOther != nullptr && l_pOther != l_pTrigger) {
                l_sheet.AddInstance(l_pOther);
            }
        }
        l_sheet.SetFolder(WorkFolderOf(Frame));
        // QDialog::Accepted is 1 in Qt, so the comparisons with 1 and those with Accepted in this
        // function test for the same result.
        if (l_sheet.ShowModal() == 1) {
            // The sheet held several triggers, so the node of each selected one is refreshed, not
            // just that of the trigger it was opened for.
            for (TQDBase* l_pEntry : Selection) {
                if (auto* l_pOne = dynamic_cast<TQDTriggerInstance*>(l_pEntry)) {
                    l_label(TGITFile::kCodeTrigger, l_pOne->Tag, IndexIn(GitFile->Triggers, l_pOne));
                }
            }
            SetModified(true);
        }
    } else if (auto* l_pEncounter = dynamic_cast<TQDEncounterInstance*>(a_pInstance)) {
        TdlgEncounterEdit l_sheet(this, Frame, false, l_pEncounter, CResRef());
        if (l_sheet.ShowModal() == QDialog::Accepted) {
            l_label(TGITFile::kCodeEncounter, l_pEncounter->Tag, IndexIn(GitFile->Encounters, l_pEncounter));
            SetModified(true);
        }
    } else if (auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(a_pInstance)) {
        TdlgCreatureEdit l_sheet(this, true, false, ContextOf(GLContext), l_pCreature);
        l_sheet.SetIsInstance(true);
        l_sheet.SetFolder(WorkFolderOf(Frame));
        l_sheet.FormShow();
        const bool l_bOk = r_prompter.RunDialog(&l_sheet) == QDialog::Accepted;
        Render();
        if (l_bOk) {
            l_label(TGITFile::kCodeCreature, LocalizedText(l_pCreature->FirstName), IndexIn(GitFile->Creatures, l_pCreature));
            l_inventorySteps(nullptr);
        }
        RestoreIdleHandler();
    } else if (auto* l_pDoor = dynamic_cast<TQDDoorInstance*>(a_pInstance)) {
        // The shared sheet is used only if this door is itself part of a selection of two or more.
        // A door passed in from outside the selection gets its own sheet, however much is
        // selected.
        const bool l_bInSelection = std::find(Selection.begin(), Selection.end(), a_pInstance) != Selection.end();
        if (l_bInSelection && Selection.size() > 1) {
            // Several selected: the doors among them are edited together; other kinds stay out.
            std::vector<TQDDoorInstance*> l_doors{l_pDoor};
            for (TQDBase* l_pEntry : Selection) {
                auto* l_pOther = dynamic_cast<TQDDoorInstance*>(l_pEntry);
                if (l_pOther != nullptr && l_pOther != l_pDoor) {
                    l_doors.push_back(l_pOther);
                }
            }
            TdlgSituatedMultiEditor l_sheet(this);
            for (TQDDoorInstance* l_pOne : l_doors) {
                l_sheet.AddObject(l_pOne);
            }
            // Set before the sheet runs, so the list is in place while the dialog is open. It
            // holds plain pointers and owns none of the doors.
            LastSheetDoors = l_doors;
            if (l_sheet.ShowModal() == 1) {
                for (TQDDoorInstance* l_pOne : l_doors) {
                    // A changed door may need another model, so each is rebuilt, including those
                    // the user did not click.
                    l_pOne->RecreateModel();
                    l_label(TGITFile::kCodeDoor, l_pOne->Tag, IndexIn(GitFile->Doors, l_pOne));
                }
                SetModified(true);
            }
            return;
        }
        const CTavString l_sTileset =
            Area != nullptr && Area->TileSet != nullptr ? Area->TileSet->GetName() : CTavString();
        TdlgDoorEdit l_sheet(this, 0, l_pDoor, CResRef(), l_sTileset, ContextOf(GLContext));
        l_sheet.SetAreaFile(GitFile);
        LastSheetDoors = {l_pDoor};
        const bool l_bOk = l_sheet.ShowModal() == QDialog::Accepted;
        Render();
        if (l_bOk) {
            l_label(TGITFile::kCodeDoor, l_pDoor->Tag, IndexIn(GitFile->Doors, l_pDoor));
            // The model is rebuilt first, so that the state played stays on the door shown.
            l_pDoor->RecreateModel();
            static const char* const kStates[] = {"closed", "opened1", "opened2"};
            // Guards the index into the three names: state 1 plays "opened1", while a state of 3
            // or more plays nothing.
            if (l_pDoor->AnimationState < 3) {
                PlaySelectionAnimation(kStates[l_pDoor->AnimationState], 1);
            }
            SetModified(true);
        }
        RestoreIdleHandler();
    } else if (auto* l_pWaypoint = dynamic_cast<TQDWaypointInstance*>(a_pInstance)) {
        TdlgWaypointEdit l_sheet(this, 0, l_pWaypoint);
        for (TQDBase* l_pEntry : Selection) {
            auto* l_pOther = dynamic_cast<TQDWaypointInstance*>(l_pEntry);
            if (l_pOther != nullptr && l_pOther != l_pWaypoint) {
                l_sheet.AddInstance(l_pOther);
            }
        }
        if (l_sheet.ShowModal() == 1) {
            l_label(TGITFile::kCodeWaypoint, l_pWaypoint->Tag, IndexIn(GitFile->Waypoints, l_pWaypoint));
            SetModified(true);
        }
    } else if (auto* l_pStore = dynamic_cast<TQDStoreInstance*>(a_pInstance)) {
        TdlgStoreEdit l_sheet(this, true, false, l_pStore);
        if (l_sheet.ShowModal() == QDialog::Accepted) {
            l_label(TGITFile::kCodeStore, l_pStore->Tag, IndexIn(GitFile->Stores, l_pStore));
            SetModified(true);
        }
    } else if (auto* l_pSound = dynamic_cast<TQDSoundInstance*>(a_pInstance)) {
        // The state of the preview is remembered so that the last line of the branch restores it
        // rather than simply switching it on; a preview that was off stays off.
        const bool l_bPreview = SoundAvailable;
        SetSoundPreview(false);
        // Declared outside the inner block because the result is needed after the sheet is gone.
        // The block ends the sheet's life before the preview comes back, so the two do not
        // overlap.
        bool l_bOk = false;
        {
            TdlgSoundEdit l_sheet(this, false, l_pSound, CResRef());
            l_bOk = l_sheet.ShowModal() == QDialog::Accepted;
        }
        if (l_bOk) {
            l_label(TGITFile::kCodeSound, l_pSound->Tag, IndexIn(GitFile->Sounds, l_pSound));
            SetModified(true);
            l_pSound->RecreateModel();
        }
        SetSoundPreview(l_bPreview);
    } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(a_pInstance)) {
        TdlgPlaceableEdit l_sheet(this, 1, 0, l_pPlaceable, CResRef(), ContextOf(GLContext));
        const bool l_bOk = l_sheet.ShowModal() == QDialog::Accepted;
        Render();
        if (l_bOk) {
            l_label(TGITFile::kCodePlaceable, LocalizedText(l_pPlaceable->LocalizedName),
                    IndexIn(GitFile->Placeables, l_pPlaceable));
            // The dropped items belong to the sheet until this call takes them out of its list, so
            // it has to run while l_sheet still exists.
            l_inventorySteps(&l_sheet.DroppedItems);
            l_pPlaceable->RecreateModel();
        }
        RestoreIdleHandler();
    }
}

// Empties r_items in every case. Items that can be placed go to GitFile; without a file or a place
// to put them they are destroyed with the clear.
void TfrmViewerArea::LayDroppedItems(const TQDBase* a_pAt, std::vector<std::unique_ptr<TQDItemInstance>>& r_items)
{
    if (GitFile == nullptr || a_pAt == nullptr) {
        r_items.clear();
        return;
    }
    const auto& r_at = a_pAt->m_vPosition;
    for (auto& r_pItem : r_items) {
        // release() gives up the vector's ownership, so the item is not deleted by the clear that
        // follows. All items land on the same point, the position of a_pAt.
        GitFile->PlaceDroppedItem(r_pItem.release(), r_at.x, r_at.y, r_at.z);
    }
    r_items.clear();
}

// ---- Add to Palette ----

CTavString TfrmViewerArea::UniqueResRef(const CTavString& a_sResRef, int32_t a_nResType)
{
    // A free name comes back exactly as given, without a shortening or a number. So does an empty
    // one, since ResourceExists reports it as absent.
    if (!instancesheets_cpp::ResourceExists(a_sResRef, a_nResType)) {
        return a_sResRef;
    }
    // Thirteen characters leave room for three digits within sixteen: "oldtowngatehouse" is cut to
    // "oldtowngateho", and the loop below would try "oldtowngateho001" first. A shorter name such
    // as "gate" is kept whole and gives "gate001".
    const std::string l_sBase = std::string(a_sResRef.CStr()).substr(0, 13);
    CResRef l_cNew;
    if (g_pTavResMan != nullptr &&
        g_pTavResMan->GetNewResRef(CResRef(l_sBase.c_str()), static_cast<uint16_t>(a_nResType), l_cNew) != 0) {
        return CTavString(l_cNew.GetTextStatic());
    }
    // Without a counter from the resource manager the first free three digits are taken.
    for (int l_n = 1; l_n < 1000; ++l_n) {
        char l_aName[24];
        std::snprintf(l_aName, sizeof(l_aName), "%s%03d", l_sBase.c_str(), l_n);
        if (!instancesheets_cpp::ResourceExists(CTavString(l_aName), a_nResType)) {
            return CTavString(l_aName);
        }
    }
    return a_sResRef;
}

// Walks the container depth first and appends to r_list each item that differs from its blueprint.
// The list is not cleared, which lets AddStoreItemsToPalette gather several containers into one.
// The comparison is made at gathering time, before any of the items is saved.
void TfrmViewerArea::CollectChangedItems(TQDContainer* a_pContainer, std::vector<TQDItemInstance*>& r_list, bool a_bTop)
{
    std::vector<TQDItemInstance*> l_items;
    instancesheets_cpp::ItemsOf(a_pContainer, l_items);
    for (TQDItemInstance* l_pItem : l_items) {
        // Items inside items come first.
        CollectChangedItems(&l_pItem->Container, r_list, false);
        if (!MatchesBlueprint(l_pItem)) {
            r_list.push_back(l_pItem);
        }
    }
    (void)a_bTop;
}

namespace instancesheets_cpp {

// The question over the gathered items: the count offered, negated when declined.
int OfferItems(TfrmViewerArea& r_view, std::vector<TQDItemInstance*>& a_items)
{
    // The sign of the result carries the answer. With three changed items it is 3 after yes and -3
    // after no, and 0 means there was nothing to ask. Callers stop on a negative value and forbid
    // Cancel on a positive one.
    if (a_items.empty()) {
        return 0;
    }
    const QString l_sText =
        QString::fromLatin1(FormatTlkString(kStrRefItemsQuestion, static_cast<int32_t>(a_items.size())).CStr());
    r_view.LastItemsQuestion = l_sText;
    const int l_nCount = static_cast<int>(a_items.size());
    if (!qdv::forms::CPrompter::Current().YesNo(&r_view, l_sText,
                                                QString::fromLatin1(GetTlkString(kStrRefCaption).CStr()))) {
        return -l_nCount;
    }
    // The user has agreed to the whole set, so each sheet opens with its Cancel button disabled.
    // The count returned is the number offered; the results of the single saves do not change it.
    for (TQDItemInstance* l_pItem : a_items) {
        r_view.AddItemToPalette(l_pItem, false);
    }
    return l_nCount;
}

}  // namespace instancesheets_cpp

int TfrmViewerArea::AddContainerItemsToPalette(TQDContainer* a_pContainer)
{
    std::vector<TQDItemInstance*> l_items;
    // Starts empty for this one container, and the recursion covers items within items, so the
    // user gets a single question for the whole content.
    CollectChangedItems(a_pContainer, l_items, true);
    return instancesheets_cpp::OfferItems(*this, l_items);
}

int TfrmViewerArea::AddStoreItemsToPalette(TQDStoreInstance* a_pStore)
{
    std::vector<TQDItemInstance*> l_items;
    // All stocks are gathered before asking, so a store with changed items in three stocks raises
    // one question, not three. A null store or a null stock adds nothing, and the result is then
    // 0.
    if (a_pStore != nullptr) {
        for (const auto& l_pStock : a_pStore->m_pStocks) {
            CollectChangedItems(l_pStock.get(), l_items, true);
        }
    }
    return instancesheets_cpp::OfferItems(*this, l_items);
}

// Saves one item as a user blueprint through the item sheet and returns true only on OK. The item
// is then linked to the new blueprint and the palette gets its node; after a cancel neither is
// touched here. a_bCancelAllowed is false when the save is part of a set already agreed to.
bool TfrmViewerArea::AddItemToPalette(TQDItemInstance* a_pItem, bool a_bCancelAllowed)
{
    using namespace instancesheets_cpp;
    if (a_pItem == nullptr) {
        return false;
    }
    // 1. The name is made against the item types.
    const CTavString l_sOld(a_pItem->TemplateResRef.GetTextStatic());
    CTavString l_sName;
    // A user blueprint with the old name is looked for first, and the new name then has to be free
    // among user items.
    if (ResourceExists(l_sOld, kItem.m_nUser)) {
        l_sName = UniqueResRef(l_sOld, kItem.m_nUser);
    } else if (ResourceExists(l_sOld, kItem.m_nStandard)) {
        // The old name belongs to a shipped item only. The name found is free among shipped items
        // but may still be taken by a user item, so it is tested against the user type as well.
        l_sName = UniqueResRef(l_sOld, kItem.m_nStandard);
        if (ResourceExists(l_sName, kItem.m_nUser)) {
            l_sName = UniqueResRef(l_sName, kItem.m_nUser);
        }
    }
    // 2.
    TdlgItemEdit l_sheet(this, true, ContextOf(GLContext), a_pItem);
    l_sheet.SetInstanceMode(true);
    int32_t l_nType = kItem.m_nUser;
    l_sheet.ResourceTypeOut = &l_nType;
    l_sheet.ResourceType = kItem.m_nUser;
    l_sheet.SetResRef(CResRef(l_sName.CStr()), true);
    l_sheet.SetSaveAsBlueprint(true);
    l_sheet.SetFolder(WorkFolderOf(Frame));
    if (l_sheet.bCancel != nullptr) {
        l_sheet.bCancel->setEnabled(a_bCancelAllowed);
    }
    // Read while the item still names its old blueprint, so the new one is proposed for the same
    // category. After TemplateResRef is changed further down, the lookup would go by the new name.
    l_sheet.SetPaletteCategory(static_cast<uint8_t>(BlueprintPaletteCategory(a_pItem)));
    EditMode = SelectObjects;
    // 3.
    l_sheet.FormShow();
    const bool l_bOk = qdv::forms::CPrompter::Current().RunDialog(&l_sheet) == QDialog::Accepted;
    Render();
    if (l_bOk) {
        // The name is taken from the sheet and not from l_sName, so the item points to the
        // blueprint as the sheet reports it.
        a_pItem->TemplateResRef = l_sheet.BlueprintResRef;
        SetModified(true);
        if (Frame != nullptr && Frame->fraPalettes != nullptr) {
            TQDCustomPaletteDataStruct l_data;
            // l_data stores only a pointer to the name, so this copy has to stay alive until
            // UpdateBlueprintNode returns.
            const CResRef l_cName = l_sheet.BlueprintResRef;
            l_data.ResRef = &l_cName;
            l_data.PaletteID = l_sheet.PaletteId;
            l_data.PaletteKind = kItem.m_nPaletteKind;
            l_data.ResType = kItem.m_nUser;
            Frame->fraPalettes->UpdateBlueprintNode(&l_data);
        }
    }
    RestoreIdleHandler();
    return l_bOk;
}

void TfrmViewerArea::AddSelectionToPalette()
{
    // Acts on exactly one selected object; with none or several, nothing happens and no message
    // appears.
    if (Selection.size() == 1) {
        AddInstanceToPalette(Selection.front());
    }
}

// Works in two groups. Triggers, encounters, doors, sounds and waypoints carry no items here and
// share the first branch. Items, creatures, placeables and stores first offer the changed items
// they hold, and only then are saved themselves. Both groups set l_bUnchanged and l_bCancelled,
// from which the end of the method picks its message.
void TfrmViewerArea::AddInstanceToPalette(TQDBase* a_pInstance)
{
    using namespace instancesheets_cpp;
    if (a_pInstance == nullptr) {
        return;
    }
    bool l_bUnchanged = false;
    // Starts as true, so in the first branch only an accepted sheet or an unchanged instance leads
    // to the closing message.
    bool l_bCancelled = true;
    const Kind* l_pKind = nullptr;
    auto* l_pObject = dynamic_cast<TQDObject*>(a_pInstance);
    // Runs only after a sheet was accepted: the instance is linked to the new blueprint and the
    // area marked modified, even when there is no palette to update. The node is filed under the
    // user type, not the shipped one.
    const auto l_updatePalette = [&](const CResRef& a_cName, uint8_t a_nCategory, const Kind& a_kind) {
        l_pObject->TemplateResRef = a_cName;
        SetModified(true);
        if (Frame != nullptr && Frame->fraPalettes != nullptr) {
            TQDCustomPaletteDataStruct l_data;
            l_data.ResRef = &a_cName;
            l_data.PaletteID = a_nCategory;
            l_data.PaletteKind = a_kind.m_nPaletteKind;
            l_data.ResType = a_kind.m_nUser;
            Frame->fraPalettes->UpdateBlueprintNode(&l_data);
        }
    };
    // l_pKind stays null for the kinds that can carry items, which sends them to the branches
    // further down.
    if (dynamic_cast<TQDTriggerInstance*>(a_pInstance) != nullptr) {
        l_pKind = &kTrigger;
    } else if (dynamic_cast<TQDEncounterInstance*>(a_pInstance) != nullptr) {
        l_pKind = &kEncounter;
    } else if (dynamic_cast<TQDDoorInstance*>(a_pInstance) != nullptr) {
        l_pKind = &kDoor;
    } else if (dynamic_cast<TQDSoundInstance*>(a_pInstance) != nullptr) {
        l_pKind = &kSound;
    } else if (dynamic_cast<TQDWaypointInstance*>(a_pInstance) != nullptr) {
        l_pKind = &kWaypoint;
    }
    if (l_pKind != nullptr && l_pObject != nullptr) {
        // 1.
        l_bUnchanged = MatchesBlueprint(a_pInstance);
        if (!l_bUnchanged) {
            // 2. and 3.
            std::unique_ptr<TQDTemplate> l_pBlueprint = BlueprintFromInstance(a_pInstance);
            const CTavString l_sName = l_pKind == &kWaypoint
                                           ? UniqueResRef(StripReservedPrefix(CTavString(
                                                              l_pObject->TemplateResRef.GetTextStatic())),
                                                          kWaypoint.m_nUser)
                                           : NewBlueprintName(l_pObject->TemplateResRef, *l_pKind);
            LastProposedName = l_sName;
            // BlueprintFromInstance filled this in from the old blueprint, so the sheet starts
            // with the category the object already had, or with 255 when that blueprint did not
            // load.
            const uint8_t l_nCategory = static_cast<uint8_t>(l_pBlueprint->m_nPaletteID & 0xFFu);
            // A cast across the class hierarchy: the template base and the TQDObject base are two
            // sides of the same object, and the name lives on the TQDObject side.
            auto* l_pData = dynamic_cast<TQDObject*>(l_pBlueprint.get());
            l_pData->TemplateResRef = CResRef(l_sName.CStr());
            l_pBlueprint->SetResType(l_pKind->m_nUser);
            // 4. and 5. Each sheet writes the blueprint itself on OK and refuses a failed write,
            // so a cancelled or failed save leaves the instance and the palette as they were.
            const QString l_sNewName = QString::fromLatin1(l_sName.CStr());
            // Each sheet calls this only after OK, with the name and category the sheet ended with
            // rather than the proposed ones.
            const auto l_accepted = [&](const CResRef& a_cName, uint8_t a_nCategory) {
                l_bCancelled = false;
                l_updatePalette(a_cName, a_nCategory, *l_pKind);
            };
            if (l_pKind == &kDoor) {
                const CTavString l_sTileset =
                    Area != nullptr && Area->TileSet != nullptr ? Area->TileSet->GetName() : CTavString();
                TdlgDoorEdit l_sheet(this, 1, nullptr, CResRef(l_sName.CStr()), l_sTileset, ContextOf(GLContext));
                // Copied into the sheet's own blueprint, which its pages already hold.
                static_cast<TQDDoor&>(*l_sheet.WorkingBlueprint).CopyFrom(static_cast<const TQDDoor&>(
                    static_cast<const TQDDoorTemplate&>(*l_pBlueprint)));
                // Comes after CopyFrom, so the copy cannot replace the new name. LoadFromDoor has
                // to follow both, as it fills the pages from the finished blueprint; category and
                // template field are set last, on top of what it loaded.
                l_sheet.WorkingBlueprint->TemplateResRef = CResRef(l_sName.CStr());
                l_sheet.LoadFromDoor(*l_sheet.WorkingBlueprint);
                l_sheet.SetPaletteId(l_nCategory);
                l_sheet.fraSituatedAdvanced1->eTemplate->setText(l_sNewName);
                if (l_sheet.ShowModal() == QDialog::Accepted) {
                    l_accepted(l_sheet.WorkingBlueprint->TemplateResRef, l_sheet.PaletteId);
                }
                Render();
                RestoreIdleHandler();
            } else if (l_pKind == &kTrigger) {
                const CTavString l_sArea = Area != nullptr ? CTavString(Area->ResRef.GetTextStatic()) : CTavString();
                TdlgTriggerEdit l_sheet(this, 1, nullptr, CResRef(), l_sArea, ContextOf(GLContext));
                l_sheet.SetFolder(WorkFolderOf(Frame));
                l_sheet.SetTriggerData(static_cast<const TQDTriggerTemplate&>(*l_pBlueprint));
                l_sheet.SetPaletteId(l_nCategory);
                if (l_sheet.ShowModal() == 1) {
                    l_accepted(l_sheet.CurrentResRef(), l_sheet.PaletteId());
                }
            } else if (l_pKind == &kEncounter) {
                TdlgEncounterEdit l_sheet(this, Frame, false, nullptr, CResRef());
                l_sheet.LoadFromEncounter(static_cast<const TQDEncounterTemplate&>(*l_pBlueprint));
                l_sheet.SetPaletteCategory(l_nCategory);
                l_sheet.eTemplate->setText(l_sNewName);
                if (l_sheet.ShowModal() == QDialog::Accepted) {
                    l_accepted(l_sheet.ResRef(), l_sheet.PaletteCategory());
                }
            } else if (l_pKind == &kSound) {
                // Saves the preview state, switches it off and lets the sheet end inside its own
                // block before restoring it, as the property sheet of a sound does.
                const bool l_bPreview = SoundAvailable;
                SetSoundPreview(false);
                {
                    TdlgSoundEdit l_sheet(this, false, nullptr, CResRef());
                    l_sheet.LoadFromSound(static_cast<const TQDSoundTemplate&>(*l_pBlueprint));
                    l_sheet.SetPaletteCategory(l_nCategory);
                    l_sheet.eTemplateResRef->setText(l_sNewName);
                    if (l_sheet.ShowModal() == QDialog::Accepted) {
                        l_accepted(l_sheet.ResRef(), l_sheet.PaletteCategory());
                    }
                }
                SetSoundPreview(l_bPreview);
            } else {
                // Unlike the other four kinds, the waypoint sheet is given the placed instance
                // itself, with instance mode switched off. Of the blueprint made above, only the
                // category is used here.
                auto* l_pWaypoint = dynamic_cast<TQDWaypointInstance*>(a_pInstance);
                TdlgWaypointEdit l_sheet(this, 1, l_pWaypoint);
                l_sheet.SetFolder(WorkFolderOf(Frame));
                l_sheet.SetAreaFile(GitFile);
                l_sheet.SetInstanceMode(false);
                l_sheet.SetPaletteId(l_nCategory);
                l_sheet.eResRef->setText(l_sNewName);
                if (l_sheet.ShowModal() == 1) {
                    l_accepted(l_sheet.CurrentResRef(), l_sheet.PaletteId());
                }
            }
        }
        if (l_bUnchanged) {
            // "Unchanged" must not count as cancelled, or the early return at the end would
            // swallow the message.
            l_bCancelled = false;
        }
    } else if (auto* l_pItem = dynamic_cast<TQDItemInstance*>(a_pInstance)) {
        const int l_nOffered = AddContainerItemsToPalette(&l_pItem->Container);
        // A no to the carried items ends the whole action: the object itself is not saved and no
        // message follows.
        if (l_nOffered < 0) {
            return;
        }
        // Once carried items were saved, the object counts as changed without being compared,
        // because what it holds now names new blueprints. Only with nothing offered does its own
        // comparison decide.
        l_bUnchanged = l_nOffered == 0 && MatchesBlueprint(l_pItem);
        l_bCancelled = false;
        if (!l_bUnchanged) {
            // Cancel is offered only if no carried items were saved before. After two saved items
            // l_nOffered is 2, and the sheet for the bag opens with Cancel disabled.
            l_bCancelled = !AddItemToPalette(l_pItem, l_nOffered == 0);
        }
    } else if (auto* l_pCreature = dynamic_cast<TQDCreatureInstance*>(a_pInstance)) {
        // The creature is itself passed as the container, whereas an item passes its Container
        // member and a placeable its Inventory.
        const int l_nOffered = AddContainerItemsToPalette(l_pCreature);
        if (l_nOffered < 0) {
            return;
        }
        l_bUnchanged = l_nOffered == 0 && MatchesBlueprint(l_pCreature);
        l_bCancelled = false;
        if (!l_bUnchanged) {
            const CTavString l_sName = NewBlueprintName(l_pCreature->TemplateResRef, kCreature);
            LastProposedName = l_sName;
            TdlgCreatureEdit l_sheet(this, true, true, ContextOf(GLContext), l_pCreature);
            EditMode = SelectObjects;
            l_sheet.SetIsInstance(true);
            l_sheet.SetResRef(CResRef(l_sName.CStr()), true);
            l_sheet.SetSaveAsBlueprint(true);
            l_sheet.SetFolder(WorkFolderOf(Frame));
            // Looked up while the creature still names its old blueprint; l_updatePalette changes
            // that name only after the sheet is accepted.
            l_sheet.PaletteId = static_cast<uint8_t>(BlueprintPaletteCategory(l_pCreature));
            if (l_sheet.bCancel != nullptr) {
                l_sheet.bCancel->setEnabled(l_nOffered == 0);
            }
            l_sheet.FormShow();
            l_bCancelled = qdv::forms::CPrompter::Current().RunDialog(&l_sheet) != QDialog::Accepted;
            if (!l_bCancelled) {
                l_updatePalette(l_sheet.BlueprintResRef, l_sheet.PaletteId, kCreature);
            }
            Render();
            RestoreIdleHandler();
        }
    } else if (auto* l_pPlaceable = dynamic_cast<TQDPlaceableInstance*>(a_pInstance)) {
        const int l_nOffered = AddContainerItemsToPalette(&l_pPlaceable->Inventory);
        if (l_nOffered < 0) {
            return;
        }
        l_bUnchanged = l_nOffered == 0 && MatchesBlueprint(l_pPlaceable);
        l_bCancelled = false;
        if (!l_bUnchanged) {
            // Made after the carried items were offered, so the inventory copied here already has
            // the new template names of the items just saved.
            std::unique_ptr<TQDTemplate> l_pBlueprint = BlueprintFromInstance(l_pPlaceable);
            const CTavString l_sName = NewBlueprintName(l_pPlaceable->TemplateResRef, kPlaceable);
            LastProposedName = l_sName;
            TdlgPlaceableEdit l_sheet(this, 0, 0, nullptr, CResRef(), ContextOf(GLContext));
            // Copied into the sheet's own blueprint, which its pages already hold.
            static_cast<TQDPlaceable&>(*l_sheet.WorkingBlueprint)
                .CopyFrom(static_cast<const TQDPlaceable&>(static_cast<const TQDPlaceableTemplate&>(*l_pBlueprint)));
            // Set after the copy for the same reason as with doors, and before LoadFromPlaceable,
            // which fills the pages from this blueprint.
            l_sheet.WorkingBlueprint->TemplateResRef = CResRef(l_sName.CStr());
            l_sheet.LoadFromPlaceable(l_sheet.WorkingBlueprint.get());
            l_sheet.SetPaletteId(static_cast<uint8_t>(l_pBlueprint->m_nPaletteID & 0xFFu));
            l_sheet.fraSituatedAdvanced1->eTemplate->setText(QString::fromLatin1(l_sName.CStr()));
            if (l_sheet.bCancel != nullptr) {
                l_sheet.bCancel->setEnabled(l_nOffered == 0);
            }
            l_bCancelled = l_sheet.ShowModal() != QDialog::Accepted;
            if (!l_bCancelled) {
                l_updatePalette(l_sheet.WorkingBlueprint->TemplateResRef, l_sheet.PaletteId, kPlaceable);
            }
            Render();
            RestoreIdleHandler();
        }
    } else if (auto* l_pStore = dynamic_cast<TQDStoreInstance*>(a_pInstance)) {
        const int l_nOffered = AddStoreItemsToPalette(l_pStore);
        if (l_nOffered < 0) {
            return;
        }
        l_bUnchanged = l_nOffered == 0 && MatchesBlueprint(l_pStore);
        l_bCancelled = false;
        if (!l_bUnchanged) {
            const CTavString l_sName = NewBlueprintName(l_pStore->TemplateResRef, kStore);
            LastProposedName = l_sName;
            // The sheet is opened on the placed store itself; SetMakeBlueprint and the user type
            // make it save a blueprint. The link from the store to that blueprint is made by
            // l_updatePalette, and only on OK.
            TdlgStoreEdit l_sheet(this, true, false, l_pStore);
            l_sheet.SetMakeBlueprint(true);
            l_sheet.SetResRef(CResRef(l_sName.CStr()), 1);
            l_sheet.ProposedResRef = l_sName;
            l_sheet.ResType = kStore.m_nUser;
            l_sheet.SetPaletteId(static_cast<uint8_t>(BlueprintPaletteCategory(l_pStore)));
            if (l_sheet.bCancel != nullptr) {
                l_sheet.bCancel->setEnabled(l_nOffered == 0);
            }
            l_bCancelled = l_sheet.ShowModal() != QDialog::Accepted;
            if (!l_bCancelled) {
                l_updatePalette(l_sheet.ResRef, l_sheet.PaletteId, kStore);
            }
            RestoreIdleHandler();
        }
    } else {
        return;
    }
    // The end.
    if (l_bCancelled) {
        return;
    }
    // Text and caption are chosen by the same flag, so they stay a pair: "unchanged" with the
    // general caption, "saved" with its own.
    qdv::forms::CPrompter::Current().Information(
        this, QString::fromLatin1(GetTlkString(l_bUnchanged ? kStrRefUnchanged : kStrRefSaved).CStr()),
        QString::fromLatin1(GetTlkString(l_bUnchanged ? kStrRefCaption : kStrRefSavedCaption).CStr()));
}
