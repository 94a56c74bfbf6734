// Blueprints from the palette: the property dialog that fits a blueprint's kind, on the blueprint
// or on a copy that becomes a new custom blueprint, and the blueprint a click in the area view
// places (shown in the preview window).
#include <QApplication>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <string>

#include "qdtoolset/area.h"
#include "qdtoolset/blueprintdialogs.h"
#include "qdtoolset/creatureedit.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/doordialog.h"
#include "qdtoolset/encounterdialog.h"
#include "qdtoolset/itemgeneratordialog.h"
#include "qdtoolset/placeabledialog.h"
#include "qdtoolset/storedialog.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemdialog.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/preview.h"
#include "qdtoolset/qdtclassdef.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/qdtdoor.h"
#include "qdtoolset/qdtencounter.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdtitem.h"
#include "qdtoolset/qdtitemgenerator.h"
#include "qdtoolset/qdtplaceable.h"
#include "qdtoolset/qdtsound.h"
#include "qdtoolset/qdtstores.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/qdtwaypoint.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/situatedframeadvanced.h"
#include "qdtoolset/sounddialog.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/triggerdialog.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/waypointdialog.h"
#include "tavbase/tavreslog.h"

namespace frameblueprint_cpp {

// Palette clicks and double clicks come in through the connections made in ConnectPaletteCommands,
// and a table of resource type numbers decides which template class or property sheet handles
// them. A single click loads the blueprint through SetPlacementBlueprint and switches the area
// view to placing; a double click goes to EditBlueprint, which runs the sheet, updates the palette
// node and leaves the view selecting objects. The frame owns the loaded template in
// m_pPlacementTemplate while the area view keeps only a raw pointer to it, so the view's pointer
// must be cleared before the template is reset. Terrain entries and the two mode buttons change
// the same view state: edit mode, placement object type and brush.
enum class TKind { kItem, kCreature, kTrigger, kSound, kEncounter, kDoor, kPlaceable, kStore, kItemGenerator, kWaypoint };

// One row ties a kind to its resource type numbers. A lookup accepts the old or the current
// number, but palette data written after an edit carries m_nType, so a blueprint opened under an
// old number is listed under the current one.
struct TKindRow {
    TKind m_kind;
    int32_t m_nOldType;
    int32_t m_nType;
    // The palette's kind code; 0 for the item generator, which has no palette.
    int32_t m_nPaletteKind;
    const char* m_pExtension;
};

// Each kind in its old and its current number; the waypoint has only the one.
constexpr TKindRow kKinds[] = {
    {TKind::kItem, 2024, 2025, 10, "uti"},          {TKind::kCreature, 2026, 2027, 11, "utc"},
    {TKind::kTrigger, 2031, 2032, 15, "utt"},       {TKind::kSound, 2034, 2035, 14, "uts"},
    {TKind::kEncounter, 2039, 2040, 12, "ute"},     {TKind::kDoor, 2041, 2042, 13, "utd"},
    {TKind::kPlaceable, 2043, 2044, 17, "utp"},     {TKind::kStore, 2050, 2051, 18, "utm"},
    {TKind::kItemGenerator, 2054, 2055, 0, "utg"}, {TKind::kWaypoint, 2058, 2058, 16, "utw"},
};

// A linear search that matches either number of a row: 2026 and 2027 both give the creature row,
// while -1 matches nothing and gives null. The result points into the constant table, so callers
// may keep it and must not free it.
const TKindRow* KindOfType(int32_t a_nResType)
{
    for (const TKindRow& r_row : kKinds) {
        if (a_nResType == r_row.m_nOldType || a_nResType == r_row.m_nType) {
            return &r_row;
        }
    }
    return nullptr;
}

// The item sheet on a palette item: the blueprint itself, or (a_bCopy) a copy under the next free
// name; answers the sheet's modal result and fills r_data for the palette after OK.
int EditItemSheet(TfrmFrame& r_frame, int32_t a_nType, const CResRef& a_cResRef, bool a_bCopy, bool a_bHideUpdateButton,
                  TQDCustomPaletteDataStruct& r_data, CResRef& r_cFinal, CTavLocString& r_sName,
                  bool& r_bInstancesUpdated)
{
    // The view is dereferenced without a test here; EditBlueprint returns before this call when
    // there is no area view.
    TfrmViewerArea* l_pView = r_frame.AreaView;
    // The sheet is also built when the view has no GL context yet; it then gets a null context.
    LumContext* l_pContext = l_pView->GLContext != nullptr ? l_pView->GLContext->GetContext() : nullptr;
    TdlgItemEdit l_sheet(&r_frame, a_bCopy, l_pContext, nullptr);
    l_sheet.SetInstanceMode(false);
    int32_t l_nType = a_nType;
    // The sheet keeps the address of this local, so the variable has to stay in scope while the
    // dialog runs.
    l_sheet.ResourceTypeOut = &l_nType;
    l_sheet.ResourceType = a_nType;
    // When the sheet cannot take the blueprint it is not shown and the caller sees a plain cancel.
    // r_data and r_bInstancesUpdated keep the values the caller gave them, which is why the caller
    // starts the flag at false.
    if (!l_sheet.SetResRef(a_cResRef, true)) {
        return QDialog::Rejected;
    }
    l_sheet.SetFolder(r_frame.Module != nullptr ? r_frame.Module->WorkFolder : CTavString());
    l_sheet.SetAreaInstanceList(l_pView->GitFile);
    // Updating placed instances needs the area's instance file, so the button goes away when no
    // such file is loaded, even if the caller did not ask to hide it.
    if (a_bHideUpdateButton || l_pView->GitFile == nullptr) {
        l_sheet.bUpdateInstancesInArea->hide();
    }
    // BlueprintDialogRunner, when set, takes the place of the modal loop and its answer is used as
    // the dialog result. The other sheets in EditBlueprint follow the same pattern.
    const int l_nResult = r_frame.BlueprintDialogRunner ? r_frame.BlueprintDialogRunner(l_sheet) : l_sheet.ShowModal();
    // Read whatever the result was: instances in the area can have been updated before the user
    // cancelled the sheet.
    r_bInstancesUpdated = l_sheet.GetInstancesUpdated();
    if (l_nResult == QDialog::Accepted) {
        r_cFinal = l_sheet.BlueprintResRef;
        r_sName = l_sheet.LocalizedName();
        // r_data stores the addresses of the caller's two variables, not of locals here. The sheet
        // is gone when this function returns, so the name and resource name have to live in the
        // caller until UpdateBlueprintNode has used them.
        r_data.ResRef = &r_cFinal;
        r_data.PaletteID = l_sheet.PaletteId;
        // The same palette kind as the item row of kKinds; the two must stay equal or the edited
        // item would be filed under another kind.
        r_data.PaletteKind = 10;
        r_data.ResType = TdlgItemEdit::kItemResType;
        r_data.Name = &r_sName;
    }
    return l_nResult;
}

}  // namespace frameblueprint_cpp

// Returns a new, still empty template that the caller owns and must load itself;
// SetPlacementBlueprint puts it straight into a unique_ptr. Old and current numbers give the same
// class, so 2024 and 2025 both make a TQDItemTemplate. An unknown number gives null.
TQDTemplate* CreateBlueprintOfType(int32_t a_nResType)
{
    using frameblueprint_cpp::TKind;
    const frameblueprint_cpp::TKindRow* l_pRow = frameblueprint_cpp::KindOfType(a_nResType);
    if (l_pRow == nullptr) {
        return nullptr;
    }
    // The switch names each enumerator and has no default, so a compiler that warns about
    // unhandled enumerators can point here when a kind is added to TKind. The return below it only
    // serves a value outside the enumeration.
    switch (l_pRow->m_kind) {
        case TKind::kItem:
            return new TQDItemTemplate();
        case TKind::kCreature:
            return new TQDCreatureTemplate();
        case TKind::kTrigger:
            return new TQDTriggerTemplate();
        case TKind::kSound:
            return new TQDSoundTemplate();
        case TKind::kEncounter:
            return new TQDEncounterTemplate();
        case TKind::kDoor:
            return new TQDDoorTemplate();
        case TKind::kPlaceable:
            return new TQDPlaceableTemplate();
        case TKind::kStore:
            return new TQDStoreTemplate();
        case TKind::kItemGenerator:
            return new TQDItemGeneratorTemplate();
        case TKind::kWaypoint:
            return new TQDWaypointTemplate();
    }
    return nullptr;
}

// Turns an old number into the current one and leaves a current one as it is: 2043 and 2044 both
// give 2044, and the waypoint's 2058 stays 2058. An unknown number gives -1, which no row of the
// table uses.
int32_t CurrentBlueprintType(int32_t a_nResType)
{
    const frameblueprint_cpp::TKindRow* l_pRow = frameblueprint_cpp::KindOfType(a_nResType);
    return l_pRow != nullptr ? l_pRow->m_nType : -1;
}

QTreeWidget* TfrmFrame::GetActivePaletteTree() const
{
    return fraPalettes != nullptr ? fraPalettes->GetActiveTree() : nullptr;
}

// Returns 1 after OK, 0 when the node is no blueprint or there is no area view, and otherwise the
// sheet's own result. The branches share one shape: build the sheet for the kind, run it, and
// after OK fill l_data, update the palette node and reload the blueprint from that node. Whatever
// the outcome of the sheet, the function ends with the view selecting objects and no template
// loaded for placing.
int TfrmFrame::EditBlueprint(QTreeWidgetItem* a_pNode, bool a_bCopy, bool a_bHideUpdateButton)
{
    using namespace frameblueprint_cpp;
    if (a_pNode == nullptr || !IsPaletteBlueprint(a_pNode)) {
        return 0;
    }
    TQDCustomPaletteDataStruct l_data;
    // Node names the palette entry to update in place. A copy leaves it unset, because the entry
    // that was clicked belongs to the source blueprint and must keep its name and resource.
    if (!a_bCopy) {
        l_data.Node = a_pNode;
    }
    // Both values are taken from the node before a sheet runs, so the later code does not depend
    // on the node still being there once the palette has been updated.
    const int32_t l_nType = GetPaletteNodeResType(a_pNode);
    const CResRef l_cResRef = GetPaletteNodeResRef(a_pNode);
    // Editing what a hak provides changes only the module's copy: say so while the warning is on.
    GetHakPakList().ContainsWithWarning(l_cResRef, static_cast<uint32_t>(l_nType));
    // Loads the blueprint before the sheet opens, which also shows its details in the preview
    // window. The template loaded here is dropped again at the end of this function.
    SetPlacementBlueprint(l_nType, &l_cResRef);
    if (AreaView == nullptr) {
        return 0;
    }
    const TKindRow* l_pRow = KindOfType(l_nType);
    int l_nResult = 0;
    if (l_pRow != nullptr && l_pRow->m_kind == TKind::kItem) {
        // These two are declared outside the sheet's function because l_data will point at them;
        // they must outlive the UpdateBlueprintNode call below.
        CResRef l_cFinal;
        CTavLocString l_sName;
        bool l_bInstancesUpdated = false;
        l_nResult = EditItemSheet(*this, l_nType, l_cResRef, a_bCopy, a_bHideUpdateButton, l_data, l_cFinal, l_sName,
                                  l_bInstancesUpdated);
        if (l_nResult == QDialog::Accepted) {
            // After OK the area is marked as modified even if no placed instance was touched.
            AreaView->SetModified(true);
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            // The type and name are read back from the node the palette returned, which for a copy
            // is not the node that was clicked. Loading again replaces the template read before
            // the edit, so the preview shows the saved values. Without a node the earlier
            // placement blueprint stays for now.
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                // A copy becomes a custom blueprint, so the custom page comes forward and the user
                // sees the new entry.
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        // Separate from the OK test on purpose of order: a cancelled sheet can still have changed
        // instances in the area, and that change must be saved too.
        if (l_bInstancesUpdated) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kWaypoint) {
        // The waypoint sheet: mode 1 makes a copy under a new name; it writes the blueprint itself.
        TdlgWaypointEdit l_dialog(this, a_bCopy ? 1 : 0, nullptr);
        l_dialog.SetFolder(Module != nullptr ? Module->WorkFolder : CTavString());
        l_dialog.LoadBlueprint(CTavString(l_cResRef.GetTextStatic()));
        l_dialog.SetAreaFile(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            l_dialog.bUpdateInstancesInArea->hide();
        }
        // ShowModal's answer is reduced to two values here: 1 becomes Accepted and anything else
        // Rejected. A result from the runner is passed through as it is.
        l_nResult = BlueprintDialogRunner ? BlueprintDialogRunner(l_dialog)
                                          : (l_dialog.ShowModal() == 1 ? QDialog::Accepted : QDialog::Rejected);
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            // Local copies, since l_data takes addresses. They live to the end of this block, past
            // the UpdateBlueprintNode call that reads them.
            CResRef l_cFinal = l_dialog.CurrentResRef();
            CTavLocString l_sName = l_dialog.LocalizedName();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId();
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            // The current number goes to the palette, not l_nType from the node. For the waypoint
            // the two are equal; in the branches below, a placeable opened as 2043 is recorded as
            // 2044.
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.InstancesUpdated()) {
            AreaView->SetModified(true);
        }
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kPlaceable) {
        // The placeable sheet: a blueprint's inventory holds blueprint names; it validates and
        // writes the blueprint itself.
        TdlgPlaceableEdit l_dialog(this, 0, a_bCopy ? 1 : 0, nullptr, l_cResRef, nullptr);
        l_dialog.SetInstanceMode(0);
        l_dialog.SetAreaFile(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            // The update button of this sheet, like that of the door sheet, sits on the embedded
            // advanced frame and not on the dialog itself.
            l_dialog.fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
        }
        // With a runner in place ShowModal is not called, so FormShow is called by hand to prepare
        // the sheet before the runner gets it.
        if (BlueprintDialogRunner) {
            l_dialog.FormShow();
            l_nResult = BlueprintDialogRunner(l_dialog);
        } else {
            l_nResult = l_dialog.ShowModal();
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_dialog.BlueprintResRef;
            // The name comes from the sheet's working copy, so it includes what the user just
            // typed. Without a working copy the palette gets an empty name.
            CTavLocString l_sName = l_dialog.WorkingBlueprint != nullptr ? l_dialog.WorkingBlueprint->LocalizedName
                                                                         : CTavLocString();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId;
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.InstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kStore) {
        // The store sheet: a copy gets a new name; it validates and writes the blueprint itself.
        TdlgStoreEdit l_dialog(this, false, a_bCopy, nullptr);
        // The type is the node's own number, old or current, and is set before SetResRef so that
        // the sheet already knows it when it takes the name.
        l_dialog.ResType = l_nType;
        l_dialog.SetResRef(l_cResRef, 1);
        l_dialog.SetAreaFile(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            l_dialog.bUpdateInstancesInArea->hide();
        }
        if (BlueprintDialogRunner) {
            l_dialog.FormShow();
            l_nResult = BlueprintDialogRunner(l_dialog);
        } else {
            l_nResult = l_dialog.ShowModal();
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_dialog.ResRef;
            CTavLocString l_sName = l_dialog.LocalizedName();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId;
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.InstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kTrigger) {
        // The trigger sheet: mode 1 makes a copy under a new name; it writes the blueprint itself.
        const CTavString l_sArea =
            AreaView->Area != nullptr ? CTavString(AreaView->Area->ResRef.GetTextStatic()) : CTavString();
        // The sheet is given the name of the open area, or an empty string when the view has no
        // area loaded.
        TdlgTriggerEdit l_dialog(this, a_bCopy ? 1 : 0, nullptr, l_cResRef, l_sArea, nullptr);
        l_dialog.SetFolder(Module != nullptr ? Module->WorkFolder : CTavString());
        l_dialog.SetAreaFile(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            l_dialog.bUpdateInstancesInArea->hide();
        }
        if (BlueprintDialogRunner) {
            l_dialog.FormShow();
            l_nResult = BlueprintDialogRunner(l_dialog);
        } else {
            // As with the waypoint sheet, only a modal result of 1 counts as OK.
            l_nResult = l_dialog.ShowModal() == 1 ? QDialog::Accepted : QDialog::Rejected;
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_dialog.CurrentResRef();
            CTavLocString l_sName = l_dialog.LocalizedName();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId();
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.InstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kDoor) {
        // The door sheet: a copy gets a new name; it validates and writes the blueprint itself.
        const CTavString l_sTileset = AreaView->Area != nullptr && AreaView->Area->TileSet != nullptr
                                          ? AreaView->Area->TileSet->GetName()
                                          : CTavString();
        // The sheet receives the name of the area's tileset. Both the area and its tileset can be
        // absent, and the name is then empty.
        TdlgDoorEdit l_dialog(this, a_bCopy ? 1 : 0, nullptr, l_cResRef, l_sTileset, nullptr);
        l_dialog.SetAreaFile(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            l_dialog.fraSituatedAdvanced1->bUpdateInstancesInArea->hide();
        }
        if (BlueprintDialogRunner) {
            l_dialog.FormShow();
            l_nResult = BlueprintDialogRunner(l_dialog);
        } else {
            l_nResult = l_dialog.ShowModal();
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_dialog.BlueprintResRef;
            CTavLocString l_sName = l_dialog.WorkingBlueprint != nullptr ? l_dialog.WorkingBlueprint->LocalizedName
                                                                         : CTavLocString();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId;
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.InstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && (l_pRow->m_kind == TKind::kSound || l_pRow->m_kind == TKind::kEncounter)) {
        // The sound and encounter sheets: a copy gets a new name; each writes its blueprint itself.
        std::unique_ptr<TdlgSoundEdit> l_pSound;
        // Exactly one of the two pointers is filled, and the rest of the branch uses l_pSound !=
        // nullptr to tell which sheet it has. l_pDialog points at the same object without owning
        // it.
        std::unique_ptr<TdlgEncounterEdit> l_pEncounter;
        QDialog* l_pDialog = nullptr;
        if (l_pRow->m_kind == TKind::kSound) {
            l_pSound = std::make_unique<TdlgSoundEdit>(this, a_bCopy, nullptr, l_cResRef);
            l_pSound->SetAreaFile(AreaView->GitFile);
            // Unlike the sheets above, these two also lose the update button when the view has no
            // instance file, the same rule as in EditItemSheet.
            if (a_bHideUpdateButton || AreaView->GitFile == nullptr) {
                l_pSound->bUpdateInstancesInArea->hide();
            }
            l_pDialog = l_pSound.get();
        } else {
            l_pEncounter = std::make_unique<TdlgEncounterEdit>(this, this, a_bCopy, nullptr, l_cResRef);
            if (a_bHideUpdateButton || AreaView->GitFile == nullptr) {
                l_pEncounter->bUpdateInstancesInArea->hide();
            }
            l_pDialog = l_pEncounter.get();
        }
        // The sound sheet plays its own sounds: the area's pause meanwhile, as they were after.
        const bool l_bPreviewWas = AreaView->SoundAvailable;
        if (l_pSound != nullptr) {
            AreaView->SetSoundPreview(false);
        }
        // The runner takes a plain QDialog, but ShowModal is called on the concrete sheet, so this
        // line has to choose between the two pointers again.
        l_nResult = BlueprintDialogRunner ? BlueprintDialogRunner(*l_pDialog)
                                          : (l_pSound != nullptr ? l_pSound->ShowModal() : l_pEncounter->ShowModal());
        if (l_pSound != nullptr) {
            AreaView->SetSoundPreview(l_bPreviewWas);
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_pSound != nullptr ? l_pSound->ResRef() : l_pEncounter->ResRef();
            CTavLocString l_sName = l_pSound != nullptr ? l_pSound->LocalizedName() : l_pEncounter->LocalizedName();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_pSound != nullptr ? l_pSound->PaletteCategory() : l_pEncounter->PaletteCategory();
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_pSound != nullptr ? l_pSound->InstancesUpdated() : l_pEncounter->InstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kItemGenerator) {
        // The item generator editor writes its blueprint itself; generators have no palette node
        // of their own to add and nothing to place.
        TdlgItemGeneratorEdit l_dialog(this, a_bCopy);
        l_dialog.MainFrame = this;
        l_dialog.SourceResType = l_nType;
        // If the blueprint cannot be taken the sheet is not shown; l_nResult is still 0 and the
        // function goes on to its normal end as if cancelled.
        if (l_dialog.SetResRef(l_cResRef, true)) {
            if (BlueprintDialogRunner) {
                l_dialog.FormShow();
                l_nResult = BlueprintDialogRunner(l_dialog);
            } else {
                l_nResult = l_dialog.ShowModal();
            }
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            // A null name clears the template, the view's pointer and the recorded name together,
            // so a click in the area cannot place a generator.
            SetPlacementBlueprint(-1, nullptr);
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        RestoreIdleHandler();
    } else if (l_pRow != nullptr && l_pRow->m_kind == TKind::kCreature) {
        // The creature sheet: a copy gets a new name, the blueprint is written by the sheet itself.
        TdlgCreatureEdit l_dialog(this, false, a_bCopy, nullptr, nullptr);
        // Blueprint mode is set before the blueprint is handed over, so the sheet does not treat
        // it as a creature placed in the area.
        l_dialog.SetIsInstance(false);
        l_dialog.SetResRef(l_cResRef, true);
        l_dialog.SetFolder(Module != nullptr ? Module->WorkFolder : CTavString());
        l_dialog.SetAreaInstanceList(AreaView->GitFile);
        if (a_bHideUpdateButton) {
            l_dialog.bUpdateInstancesInArea->hide();
        }
        if (BlueprintDialogRunner) {
            l_dialog.FormShow();
            l_nResult = BlueprintDialogRunner(l_dialog);
        } else {
            l_nResult = l_dialog.ShowModal();
        }
        if (l_nResult == QDialog::Accepted) {
            AreaView->SetModified(true);
            CResRef l_cFinal = l_dialog.BlueprintResRef;
            // The palette entry is named after the creature's first name as the sheet holds it.
            CTavLocString l_sName = l_dialog.FirstNameText();
            l_data.ResRef = &l_cFinal;
            l_data.PaletteID = l_dialog.PaletteId;
            l_data.PaletteKind = l_pRow->m_nPaletteKind;
            l_data.ResType = l_pRow->m_nType;
            l_data.Name = &l_sName;
            QTreeWidgetItem* l_pNode = fraPalettes->UpdateBlueprintNode(&l_data);
            if (l_pNode != nullptr) {
                const CResRef l_cPlaced = GetPaletteNodeResRef(l_pNode);
                SetPlacementBlueprint(GetPaletteNodeResType(l_pNode), &l_cPlaced);
            }
            if (a_bCopy) {
                fraPalettes->pcMain->setCurrentWidget(fraPalettes->tsCustom);
            }
        }
        if (l_dialog.GetInstancesUpdated()) {
            AreaView->SetModified(true);
        }
        RestoreIdleHandler();
    }
    if (AreaView != nullptr) {
        // Selecting the row on the palette may already have put the view into placing mode. Going
        // back to selecting objects keeps the next click in the area from placing the blueprint
        // that was just edited.
        AreaView->SetEditMode(TfrmViewerArea::SelectObjects);
        AreaView->PlacementTemplate = nullptr;
    }
    // Only after the view's pointer was cleared above, since this deletes the object it pointed
    // to. PlacementBlueprint keeps the name; the template comes back with the next
    // SetPlacementBlueprint call.
    m_pPlacementTemplate.reset();
    // QDialog::Accepted is 1 as well, so callers can test for 1; other results pass through
    // unchanged.
    return l_nResult == QDialog::Accepted ? 1 : l_nResult;
}

// Loads a blueprint as the one to place, or clears the current one when a_pResRef is null; the
// type is then ignored, and callers pass -1. There is no return value: a caller learns of success
// by testing AreaView->PlacementTemplate, as PlaceFromPaletteNode does.
void TfrmFrame::SetPlacementBlueprint(int32_t a_nResType, const CResRef* a_pResRef)
{
    if (a_pResRef == nullptr) {
        if (AreaView != nullptr) {
            AreaView->PlacementTemplate = nullptr;
        }
        m_pPlacementTemplate.reset();
        PlacementBlueprint = CTavString();
        return;
    }
    // The text is copied before anything is released, so the name used below does not depend on
    // the caller's object.
    const CTavString l_sName(a_pResRef->GetTextStatic());
    // Without a view there is nothing to place into, so the call changes nothing and the
    // previously recorded name stays.
    if (AreaView == nullptr) {
        return;
    }
    // The view never points at a deleted blueprint, not even while the new one is read.
    AreaView->PlacementTemplate = nullptr;
    m_pPlacementTemplate.reset();
    // Qt keeps override cursors on a stack, so this must be matched by exactly one
    // restoreOverrideCursor. A return added between the two would leave the wait cursor on.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::unique_ptr<TQDTemplate> l_pBlueprint(CreateBlueprintOfType(a_nResType));
    // An unknown type gives a null template and takes the same path as a failed load: the message
    // below is logged and the placement template stays null.
    if (l_pBlueprint != nullptr && l_pBlueprint->Load(l_sName, kNoResType) == 1) {
        const int32_t l_nType = CurrentBlueprintType(a_nResType);
        // Item generators have no details to show in the preview. Because l_nType is the current
        // number, this one test also covers a generator given as 2054.
        if (m_pPreview != nullptr && l_nType != 2055) {
            m_pPreview->ClearModels();
            // Tag and comment belong to TQDObject. A template that is not one still shows its name
            // and resource name, with the other two fields empty.
            const auto* l_pData = dynamic_cast<const TQDObject*>(l_pBlueprint.get());
            m_pPreview->ShowDetails(l_pBlueprint->m_sDisplayName, l_pData != nullptr ? l_pData->Tag : CTavString(),
                                    l_sName, l_pData != nullptr ? l_pData->Comment : CTavString());
        }
        // Ownership moves to the frame first and the view then takes its pointer from the member;
        // after the move l_pBlueprint is null.
        m_pPlacementTemplate = std::move(l_pBlueprint);
        AreaView->PlacementTemplate = m_pPlacementTemplate.get();
    } else {
        TavResLog("Blueprint %s (%d) cannot be read for placing", l_sName.CStr(), a_nResType);
    }
    QApplication::restoreOverrideCursor();
    // The name is recorded after a failed load too, so a filled PlacementBlueprint alone does not
    // mean that a template is ready.
    PlacementBlueprint = l_sName;
}

namespace frameblueprint_cpp {

// A blueprint node chosen on the palette: the open area view places it with its next click.
void PlaceFromPaletteNode(TfrmFrame& r_frame, QTreeWidgetItem* a_pNode)
{
    TfrmViewerArea* AreaView = r_frame.AreaView;
    if (AreaView == nullptr || !IsPaletteBlueprint(a_pNode)) {
        return;
    }
    // Item generators have no case in the switch below. A type without a blueprint kind ends here,
    // before any state of the view has changed.
    const TQDBlueprintKind* l_pKind = FindBlueprintKindOfType(GetPaletteNodeResType(a_pNode));
    if (l_pKind == nullptr) {
        return;
    }
    // The view's placement kinds of the blueprint kinds.
    uint8_t l_nPlacement = 0;
    // These numbers are the view's own and match neither the palette kinds nor the resource types:
    // a door is 12 here, 13 as a palette kind and 2042 as a type. Terrain and crosser use 1 and 2
    // in PaintFromTerrainNode, and the start location uses 10.
    switch (l_pKind->m_kind) {
    case EQDBlueprintKind::kCreature:
        l_nPlacement = 3;
        break;
    case EQDBlueprintKind::kEncounter:
        l_nPlacement = 5;
        break;
    case EQDBlueprintKind::kItem:
        l_nPlacement = 6;
        break;
    case EQDBlueprintKind::kTrigger:
        l_nPlacement = 7;
        break;
    case EQDBlueprintKind::kWaypoint:
        l_nPlacement = 8;
        break;
    case EQDBlueprintKind::kSound:
        l_nPlacement = 9;
        break;
    case EQDBlueprintKind::kPlaceable:
        l_nPlacement = 11;
        break;
    case EQDBlueprintKind::kDoor:
        l_nPlacement = 12;
        break;
    case EQDBlueprintKind::kStore:
        l_nPlacement = 13;
        break;
    }
    const CResRef l_cResRef = GetPaletteNodeResRef(a_pNode);
    r_frame.SetPlacementBlueprint(GetPaletteNodeResType(a_pNode), &l_cResRef);
    // The load failed, so the view keeps its edit mode and any polygon being drawn, with nothing
    // to place.
    if (AreaView->PlacementTemplate == nullptr) {
        return;
    }
    // A half-drawn polygon belongs to the earlier placement, so it is given up before the object
    // type changes under it.
    if (AreaView->PolygonInProgress) {
        AreaView->AbandonPolygon();
    }
    AreaView->SetPlacementObjectType(l_nPlacement);
    AreaView->SetEditMode(TfrmViewerArea::PlaceObject);
    // Last, because the ghost shows the loaded template and the view should already have its
    // placement type and mode.
    AreaView->BeginPlacementGhost(r_frame.PlacementTemplate());
}

// An entry of the terrain page chooses what the next strokes in the open area paint with: a
// terrain or crosser of the area's tileset, one of its groups as the brush, or the raise-lower
// and eraser tools.
void PaintFromTerrainNode(TfrmFrame& r_frame, QTreeWidgetItem* a_pNode)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    const TPaletteTerrainKind l_kind = GetPaletteTerrainKind(a_pNode);
    // Terrain indexes only have a meaning within a tileset, so without an area and its tileset a
    // click does nothing. Headings and other entries of kind kNone are dropped here too.
    if (l_pView == nullptr || l_pView->Area == nullptr || l_pView->Area->TileSet == nullptr ||
        l_kind == TPaletteTerrainKind::kNone) {
        return;
    }
    if (l_pView->PolygonInProgress) {
        l_pView->AbandonPolygon();
    }
    const int l_nIndex = GetPaletteTerrainIndex(a_pNode);
    // Only a group paints with a brush: any other entry takes the brush and its ghost models away.
    if (l_kind != TPaletteTerrainKind::kGroup) {
        l_pView->SelectBrush(nullptr);
    }
    switch (l_kind) {
    case TPaletteTerrainKind::kTerrain:
    case TPaletteTerrainKind::kCrosser:
        // Type 1 paints terrain and 2 a crosser. The index from the node then picks the entry
        // within that kind: a crosser node with index 3 gives type 2 and terrain index 3.
        l_pView->SetPlacementObjectType(l_kind == TPaletteTerrainKind::kTerrain ? 1 : 2);
        l_pView->SetTerrainIndex(static_cast<int16_t>(l_nIndex));
        l_pView->SetEditModeAndParkGhosts(TfrmViewerArea::Paint);
        break;
    case TPaletteTerrainKind::kGroup: {
        const auto& r_groups = l_pView->Area->TileSet->Groups;
        // The palette entry holds only a number, so it is checked against the groups of the
        // tileset now loaded. With 5 groups, indexes 0 to 4 pass and 5 or -1 leave the current
        // brush as it was.
        if (l_nIndex < 0 || static_cast<size_t>(l_nIndex) >= r_groups.size() || r_groups[static_cast<size_t>(l_nIndex)] == nullptr) {
            return;
        }
        // The brush is the group's first tile: the view stamps the whole group from it.
        const TTileSetTile* l_pFirst = nullptr;
        // Cells of a group may be empty, so the first one that holds a tile is taken: for null, A,
        // B the result is A. A group with no tile at all changes nothing.
        for (const TTileSetTile* l_pCell : r_groups[static_cast<size_t>(l_nIndex)]->Cells) {
            if (l_pCell != nullptr && l_pFirst == nullptr) {
                l_pFirst = l_pCell;
            }
        }
        if (l_pFirst == nullptr) {
            return;
        }
        const CTavString l_sModel = l_pFirst->GetModel();
        l_pView->SelectBrush(&l_sModel);
        // The terrain index of an earlier choice is cleared with -1 and the object type set to 0,
        // so the next stroke follows the brush and not the terrain chosen before.
        l_pView->SetTerrainIndex(-1);
        l_pView->SetPlacementObjectType(0);
        l_pView->SetEditModeAndParkGhosts(TfrmViewerArea::Paint);
        break;
    }
    case TPaletteTerrainKind::kRaiseLower:
        l_pView->SetEditMode(TfrmViewerArea::RaiseLower);
        break;
    case TPaletteTerrainKind::kEraser:
        l_pView->SetEditMode(TfrmViewerArea::Eraser);
        break;
    case TPaletteTerrainKind::kNone:
        break;
    }
}

}  // namespace frameblueprint_cpp

// To be called once, after the palette has built its trees: findChildren sees only the trees that
// exist now, and a second call would connect the lambdas again and run each command twice. With
// the frame as context object, the connections end when the frame is destroyed.
void TfrmFrame::ConnectPaletteCommands()
{
    if (fraPalettes == nullptr) {
        return;
    }
    QObject::connect(Action("actSelectTerrain"), &QAction::triggered, this,
                     [this] { sbModeChange(Action("actSelectTerrain")); });
    QObject::connect(Action("actSelectObjects"), &QAction::triggered, this,
                     [this] { sbModeChange(Action("actSelectObjects")); });
    // Looked up by name; a control that is absent or is not a tool button is skipped.
    for (const char* l_pName : {"sbModeTerrain", "sbModeObject"}) {
        if (auto* l_pButton = qobject_cast<QToolButton*>(Control(l_pName))) {
            QObject::connect(l_pButton, &QToolButton::clicked, this, [this, l_pButton] { sbModeChange(l_pButton); });
        }
    }
    // Choosing a blueprint on the palette places it with the next click in the open area.
    for (QTreeWidget* l_pTree : fraPalettes->findChildren<QTreeWidget*>()) {
        // The signal also passes the previous item, which the lambda leaves out. It fires for
        // keyboard moves as well as clicks, but not when the current row is clicked again.
        QObject::connect(l_pTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* a_pNode) {
            frameblueprint_cpp::PlaceFromPaletteNode(*this, a_pNode);
        });
    }
    for (QTreeWidget* l_pTree : {fraPalettes->tvTerrain, fraPalettes->tvTiles}) {
        if (l_pTree != nullptr) {
            // A click, not a change of the current item: choosing the same terrain again after
            // another tool must take effect, and currentItemChanged would stay silent then.
            QObject::connect(l_pTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* a_pNode) {
                frameblueprint_cpp::PaintFromTerrainNode(*this, a_pNode);
            });
        }
    }
    if (fraPalettes->sbStartLocation != nullptr) {
        QObject::connect(fraPalettes->sbStartLocation, &QToolButton::clicked, this, [this] {
            if (AreaView != nullptr) {
                // The start location has no blueprint, so only the object type and the mode are
                // set and no template is loaded.
                AreaView->SetPlacementObjectType(10);
                AreaView->SetEditMode(TfrmViewerArea::PlaceObject);
            }
        });
    }
    // A double click edits a custom blueprint itself and a standard one as a new copy.
    for (QTreeWidget* l_pTree : fraPalettes->findChildren<QTreeWidget*>()) {
        QObject::connect(l_pTree, &QTreeWidget::itemDoubleClicked, this, [this, l_pTree](QTreeWidgetItem* a_pNode) {
            if (!IsPaletteBlueprint(a_pNode)) {
                return;
            }
            // The clicked tree is compared with the custom tree for that blueprint's type. A match
            // means the user's own blueprint and edits it in place; any other tree asks for a
            // copy.
            const bool l_bCustom = fraPalettes->GetCustomTree(GetPaletteNodeResType(a_pNode)) == l_pTree;
            EditBlueprint(a_pNode, !l_bCustom, false);
        });
    }
}

// Serves both the tool buttons and the menu actions, with the sender as the only input. The
// terrain button or action chooses terrain mode and another sender object mode; the two actions
// are then set to agree, whichever control was used.
void TfrmFrame::sbModeChange(QObject* a_pSender)
{
    auto* l_pTerrainButton = qobject_cast<QToolButton*>(Control("sbModeTerrain"));
    QAction* l_pTerrain = Action("actSelectTerrain");
    QAction* l_pObjects = Action("actSelectObjects");
    const bool l_bTerrain = a_pSender == l_pTerrainButton || a_pSender == l_pTerrain;
    if (auto* l_pButton = qobject_cast<QToolButton*>(a_pSender)) {
        // Only for a button: when the menu action is the sender, the button is not pressed down
        // and the status hint stays as it was.
        l_pButton->setDown(true);
        SetStatusHint(1);
    }
    // setChecked does not emit triggered, the signal connected to this method, so setting the two
    // actions here does not call it again.
    l_pTerrain->setChecked(l_bTerrain);
    l_pObjects->setChecked(!l_bTerrain);
    if (AreaView != nullptr) {
        // The trigger or encounter being drawn goes first (undoably); the tool hides the object
        // properties item.
        AreaView->ResetObjectTool();
        if (AreaView->PolygonInProgress) {
            AreaView->AbandonPolygon();
        }
        // What was selected under the old mode must not stay active under the new one, so objects,
        // tiles and the current object are let go together.
        AreaView->Selection.clear();
        AreaView->SelectedTiles.clear();
        AreaView->CurrentObject = nullptr;
        if (l_bTerrain) {
            AreaView->SetEditMode(TfrmViewerArea::SelectTiles);
            // Terrain mode starts with type 1, plain terrain, and without a brush, so a group
            // chosen earlier on the palette is not stamped by accident.
            AreaView->SetPlacementObjectType(1);
            AreaView->Brush = nullptr;
        } else {
            AreaView->SetEditMode(TfrmViewerArea::SelectObjects);
            AreaView->SetPlacementObjectType(3);
            // Drops the template chosen for placing along with its recorded name, so object mode
            // starts with nothing waiting for a click.
            SetPlacementBlueprint(-1, nullptr);
        }
    }
    // The inventory's selection belongs to the old mode too; it is cleared even when there is no
    // area view.
    if (fraInventory != nullptr) {
        fraInventory->ClearSelection();
    }
    // Fading in object mode only depends on the mode: its handler looks again.
    QAction* l_pFade = Action("miFadeGeometryObjectModeOnly");
    if (AreaView != nullptr && l_pFade != nullptr && l_pFade->isChecked()) {
        l_pFade->trigger();
    }
}
