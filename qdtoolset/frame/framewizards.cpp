// The wizard menu's commands: each opens its wizard modally; the area wizard's result becomes an
// area of the open module, and the module wizard's new module is the main window's.
#include <QAction>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <type_traits>

#include <memory>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "platform/prompter.h"
#include "qdtoolset/area.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/paletteloader.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/creaturewizard.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemwizard.h"
#include "qdtoolset/modulewizard.h"
#include "qdtoolset/objectwizards.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"

namespace {

constexpr uint8_t kNoCategory = 255;

// After OK the new blueprint, whose file the wizard wrote, joins its kind's custom palette and is
// selected there; the module now holds it. When the wizard's finish page asked for it, the
// blueprint opens in its properties dialog.
void AddToCustomPalette(TfrmFrame* a_pFrame, const CResRef& a_cResRef, uint8_t a_nPaletteId, int32_t a_nPaletteKind,
                        int32_t a_nResType, const CTavLocString& a_lsName, bool a_bEditAfterwards)
{
    TQDCustomPaletteDataStruct l_record;
    l_record.ResRef = &a_cResRef;
    l_record.PaletteID = a_nPaletteId;
    l_record.PaletteKind = a_nPaletteKind;
    l_record.ResType = a_nResType;
    l_record.Name = &a_lsName;
    a_pFrame->SetModified(true);
    if (a_pFrame->fraPalettes == nullptr) {
        return;
    }
    QTreeWidgetItem* l_pNode = a_pFrame->fraPalettes->UpdateBlueprintNode(&l_record);
    if (a_bEditAfterwards && l_pNode != nullptr) {
        a_pFrame->EditBlueprint(l_pNode, false, true);
    }
    // The Custom page with the kind's paint button down, the new node selected.
    a_pFrame->fraPalettes->SelectBlueprint(a_nResType, true, a_cResRef);
}

// The area view is drawn once after the wizards whose preview does not share its camera.
void RenderAreaView(TfrmFrame* a_pFrame)
{
    if (a_pFrame->AreaView != nullptr) {
        a_pFrame->AreaView->Render();
    }
}

template <class Wizard>
void RunBlueprintWizard(TfrmFrame* a_pFrame)
{
    constexpr bool kSharesCamera = std::is_same_v<Wizard, TdlgPlaceableWizard> || std::is_same_v<Wizard, TdlgDoorWizard>;
    constexpr bool kSound = std::is_same_v<Wizard, TdlgSoundWizard>;
    Wizard l_wizard(a_pFrame, kNoCategory);
    // The wizard plays its own sounds: the area's preview keeps quiet meanwhile.
    if (kSound && a_pFrame->AreaView != nullptr) {
        a_pFrame->AreaView->SetSoundPreview(false);
    }
    const bool l_bOk = qdv::forms::RunModal(&l_wizard) == QDialog::Accepted;
    if (kSound && a_pFrame->AreaView != nullptr) {
        a_pFrame->AreaView->SetSoundPreview(true);
    }
    if (!kSharesCamera) {
        RenderAreaView(a_pFrame);
    }
    a_pFrame->RestoreIdleHandler();
    if (!l_bOk) {
        return;
    }
    CTavLocString l_name;
    if constexpr (std::is_same_v<Wizard, TdlgWaypointWizard>) {
        l_name.AddString(GetTextLanguage(), QStringToTav(l_wizard.eTag->text()), 0);
    } else {
        l_wizard.AssignLocalizedName(l_name);
    }
    AddToCustomPalette(a_pFrame, l_wizard.ResRef, l_wizard.PaletteID, l_wizard.GetPaletteKind(), l_wizard.GetResType(),
                       l_name, l_wizard.GetLaunchPropertiesDialog());
}

void RunItemWizard(TfrmFrame* a_pFrame)
{
    TdlgItemWizard l_wizard(a_pFrame, kNoCategory);
    const bool l_bOk = qdv::forms::RunModal(&l_wizard) == QDialog::Accepted;
    RenderAreaView(a_pFrame);
    a_pFrame->RestoreIdleHandler();
    if (!l_bOk) {
        return;
    }
    CTavLocString l_name;
    l_name.AddString(GetTextLanguage(), l_wizard.Name, 0);
    AddToCustomPalette(a_pFrame, l_wizard.ResRef, l_wizard.PaletteID, TQDPaletteLoader::GetCustomPaletteOfType(2025),
                       2025, l_name, l_wizard.GetLaunchItemEditor());
}

// The creature wizard writes its blueprint itself; after OK it joins the custom palette and, when
// asked, opens in the creature sheet.
void RunCreatureWizard(TfrmFrame* a_pFrame)
{
    TdlgCreatureWizard l_wizard(a_pFrame);
    const bool l_bOk = qdv::forms::RunModal(&l_wizard) == QDialog::Accepted;
    a_pFrame->RestoreIdleHandler();
    if (!l_bOk) {
        return;
    }
    AddToCustomPalette(a_pFrame, l_wizard.GetTemplateResRef(), l_wizard.PaletteID,
                       TQDPaletteLoader::GetCustomPaletteOfType(2027), 2027, l_wizard.Blueprint().FirstName,
                       l_wizard.LaunchEditor);
}

}  // namespace

void TfrmFrame::actWizardAreaExecute()
{
    if (Module == nullptr) {
        return;
    }
    QStringList l_areas;
    ListModuleResourcesInto(2012, l_areas);
    // The wizard's proposed name avoids the names the contents tree shows.
    QStringList l_names;
    if (fraInventory != nullptr) {
        for (const CTavString& l_sName : fraInventory->GetAreaNames()) {
            l_names << TavToQString(l_sName);
        }
    }
    const bool l_bFirstArea = l_areas.isEmpty();
    TdlgAreaWizard l_wizard(this);
    l_wizard.SetExistingNames(&l_names);
    const bool l_bOk = AreaWizardRunner ? AreaWizardRunner(l_wizard) : qdv::forms::RunModal(&l_wizard) == QDialog::Accepted;
    RestoreIdleHandler();
    if (!l_bOk) {
        return;
    }
    std::unique_ptr<TArea> l_pArea;
    CTavString l_sName;
    CTavString l_sTileSet;
    l_wizard.CreateArea(l_pArea, l_sName, l_sTileSet);
    if (l_pArea == nullptr) {
        return;
    }
    SetModified(true);
    // A refused area has had its warning: nothing more happens with it.
    if (AddAreaToModule(l_pArea.get(), CResRef(l_sTileSet), l_sName) == nullptr) {
        return;
    }
    const CResRef l_cResRef = l_pArea->ResRef;
    if (l_bFirstArea) {
        // The first area holds the start, on the corner of its middle tile: whole tiles of 10
        // units, so 3 by 5 tiles start at (10, 20).
        Quaternion l_facing;
        l_facing.x = 0.0f;
        l_facing.y = 0.0f;
        l_facing.z = 0.0f;
        l_facing.w = 1.0f;
        Vector l_centre;
        l_centre.x = static_cast<float>((l_pArea->Width / 2) * 10);
        l_centre.y = static_cast<float>((l_pArea->Height / 2) * 10);
        l_centre.z = 0.0f;
        // Its marker has no scene until the area opens.
        MakeStartPosition(nullptr, l_facing, l_centre);
        SetStartLocation(l_cResRef, l_facing, l_centre);
    }
    // The module keeps its own copy of the area.
    l_pArea.reset();
    if (l_wizard.GetLaunchAreaDialog()) {
        EditAreaProperties(l_cResRef);
    }
    if (l_wizard.GetOpenNewArea() && OpenArea(l_cResRef) && fraPalettes != nullptr && fraPalettes->sbTerrain != nullptr) {
        fraPalettes->sbTerrain->click();
    }
}

void TfrmFrame::actWizardModuleExecute()
{
    // A module left over in the work folder is dealt with before anything is closed.
    if (Module == nullptr && !CheckWorkFolder()) {
        return;
    }
    CloseModule(true);
    if (!CloseAccepted || Module != nullptr) {
        return;
    }
    FreeModule();
    TdlgModuleWizard l_wizard(this);
    qdv::forms::RunModal(&l_wizard);
    RestoreIdleHandler();
}

void TfrmFrame::ConnectWizardCommands()
{
    const auto l_connect = [this](const char* a_pAction, void (*a_run)(TfrmFrame*)) {
        QObject::connect(Action(a_pAction), &QAction::triggered, this, [this, a_run] { a_run(this); });
    };
    QObject::connect(Action("actWizardArea"), &QAction::triggered, this, [this] { actWizardAreaExecute(); });
    QObject::connect(Action("actWizardModule"), &QAction::triggered, this, [this] { actWizardModuleExecute(); });
    l_connect("actWizardWaypoint", &RunBlueprintWizard<TdlgWaypointWizard>);
    l_connect("actWizardEncounter", &RunBlueprintWizard<TdlgEncounterWizard>);
    l_connect("actWizardPlaceable", &RunBlueprintWizard<TdlgPlaceableWizard>);
    l_connect("actWizardStore", &RunBlueprintWizard<TdlgStoreWizard>);
    l_connect("actWizardTrigger", &RunBlueprintWizard<TdlgTriggerWizard>);
    l_connect("actWizardDoor", &RunBlueprintWizard<TdlgDoorWizard>);
    l_connect("actWizardSound", &RunBlueprintWizard<TdlgSoundWizard>);
    l_connect("actWizardItem", &RunItemWizard);
    l_connect("actWizardCreature", &RunCreatureWizard);
}
