// The wizard menu's commands: each opens its wizard modally; the area wizard's result becomes an
// area of the open module, and the module wizard's new module is the main window's.
#include <QAction>

#include <memory>

#include "math3d/quaternion.h"
#include "math3d/vector.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/itemwizard.h"
#include "qdtoolset/modulewizard.h"
#include "qdtoolset/objectwizards.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavresman.h"

namespace {

constexpr float kTileSize = 10.0f;
constexpr uint8_t kNoCategory = 255;

template <class Wizard>
void RunBlueprintWizard(TfrmFrame* a_pFrame)
{
    Wizard l_wizard(a_pFrame, kNoCategory);
    l_wizard.exec();
}

}  // namespace

bool TfrmFrame::NewModule()
{
    CloseModule(false);
    if (!CloseAccepted) {
        return false;
    }
    auto l_pModule = std::make_unique<TModule>();
    l_pModule->New();
    if (l_pModule->Info == nullptr || l_pModule->WorkFolder.IsEmpty()) {
        return false;
    }
    m_pOpenedModule = std::move(l_pModule);
    Module = m_pOpenedModule.get();
    ModulePath = CTavString();
    EnableModuleCommands();
    SetModified(true);
    return true;
}

void TfrmFrame::actWizardAreaExecute()
{
    if (Module == nullptr) {
        return;
    }
    QStringList l_areas;
    ListModuleResourcesInto(2012, l_areas);
    QStringList l_names;
    for (const QString& l_sArea : l_areas) {
        l_names << TavToQString(ReadAreaName(CResRef(QStringToTav(l_sArea)), GetTextLanguage()));
    }
    const bool l_bFirstArea = l_areas.isEmpty();
    TdlgAreaWizard l_wizard(this);
    l_wizard.SetExistingNames(&l_names);
    if (AreaWizardRunner ? !AreaWizardRunner(l_wizard) : l_wizard.exec() != QDialog::Accepted) {
        return;
    }
    std::unique_ptr<TArea> l_pArea;
    CTavString l_sName;
    CTavString l_sTileSet;
    l_wizard.CreateArea(l_pArea, l_sName, l_sTileSet);
    if (l_pArea == nullptr || !Module->AddArea(l_pArea.get(), CResRef(l_sTileSet))) {
        return;
    }
    g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    SetModified(true);
    if (l_bFirstArea) {
        Quaternion l_facing;
        l_facing.x = 0.0f;
        l_facing.y = 0.0f;
        l_facing.z = 0.0f;
        l_facing.w = 1.0f;
        Vector l_centre;
        l_centre.x = static_cast<float>(l_pArea->Width) * kTileSize * 0.5f;
        l_centre.y = static_cast<float>(l_pArea->Height) * kTileSize * 0.5f;
        l_centre.z = 0.0f;
        SetStartLocation(l_pArea->ResRef, l_facing, l_centre);
    }
    if (l_wizard.GetOpenNewArea()) {
        OpenArea(l_pArea->ResRef);
    }
}

void TfrmFrame::ConnectWizardCommands()
{
    const auto l_connect = [this](const char* a_pAction, void (*a_run)(TfrmFrame*)) {
        QObject::connect(Action(a_pAction), &QAction::triggered, this, [this, a_run] { a_run(this); });
    };
    QObject::connect(Action("actWizardArea"), &QAction::triggered, this, [this] { actWizardAreaExecute(); });
    QObject::connect(Action("actWizardModule"), &QAction::triggered, this, [this] {
        CloseModule(true);
        if (!CloseAccepted) {
            return;
        }
        FreeModule();
        TdlgModuleWizard l_wizard(this);
        l_wizard.exec();
    });
    l_connect("actWizardWaypoint", &RunBlueprintWizard<TdlgWaypointWizard>);
    l_connect("actWizardEncounter", &RunBlueprintWizard<TdlgEncounterWizard>);
    l_connect("actWizardPlaceable", &RunBlueprintWizard<TdlgPlaceableWizard>);
    l_connect("actWizardStore", &RunBlueprintWizard<TdlgStoreWizard>);
    l_connect("actWizardTrigger", &RunBlueprintWizard<TdlgTriggerWizard>);
    l_connect("actWizardDoor", &RunBlueprintWizard<TdlgDoorWizard>);
    l_connect("actWizardSound", &RunBlueprintWizard<TdlgSoundWizard>);
    l_connect("actWizardItem", &RunBlueprintWizard<TdlgItemWizard>);
}
