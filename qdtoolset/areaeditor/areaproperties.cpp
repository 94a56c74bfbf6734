// The area view's area properties: the dialog opened on the open area, and what the view does
// when the dialog's values are applied or its environment previewed.
#include <QLineEdit>

#include <memory>

#include "qdtoolset/area.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/viewerarea.h"

// Runs the dialog on the open area and stores its values only when it closes with kResultOk. The
// audio record is a local copy fetched from GitFile, and the dialog keeps a pointer to it, so the
// same copy serves the Apply button while Run is active.
void TfrmViewerArea::AreaPropertiesClick()
{
    if (Area == nullptr || GitFile == nullptr) {
        return;
    }
    auto l_pDialog = std::make_unique<TdlgAreaProperties>(this);
    l_pDialog->WorkFolder = GetWorkFolderPath();
    // Has to come before LoadFromArea: it refills the tileset list, which LoadFromArea then
    // searches for the area's tileset.
    l_pDialog->EnableCreationFields(false);
    TAreaProperties l_audio;
    GitFile->GetAreaProperties(l_audio);
    l_pDialog->LoadFromArea(Area, &l_audio, GitFile->Variables.get());
    if (l_pDialog->Run() == TfrmProperties::kResultOk) {
        ApplyAreaProperties(l_pDialog.get(), &l_audio);
    }
}

// Reached from OK above and from the dialog's own Apply button, which calls it while the dialog is
// still open. Without an audio record it fetches the current one, so that the store below starts
// from existing values.
void TfrmViewerArea::ApplyAreaProperties(TdlgAreaProperties* a_pDialog, TAreaProperties* a_pAudio)
{
    if (a_pDialog == nullptr || Area == nullptr) {
        return;
    }
    TAreaProperties l_audio;
    TAreaProperties* l_pAudio = a_pAudio != nullptr ? a_pAudio : &l_audio;
    if (a_pAudio == nullptr && GitFile != nullptr) {
        GitFile->GetAreaProperties(l_audio);
    }
    a_pDialog->StoreToArea(Area, l_pAudio, GitFile != nullptr ? GitFile->Variables.get() : nullptr);
    // Read after the store, which has just written IsNight: 2 for an area set to night, 1 for day
    // and for a day and night cycle.
    SoundTimeOfDay = Area->IsNight != 0 ? 2 : 1;
    TfraMainInventory* l_pTree = Frame != nullptr ? Frame->fraInventory : nullptr;
    const CTavString l_sResRef = ResRefToString(Area->ResRef);
    if (GitFile != nullptr) {
        GitFile->SetAreaProperties(*l_pAudio);
        if (GitFile->UpdateAmbientSoundPresets() && l_pTree != nullptr) {
            l_pTree->RefreshAreaNode(l_sResRef);
        }
    }
    UpdateAreaSoundPreview();
    SetModified(true);
    if (l_pTree != nullptr) {
        l_pTree->RenameAreaNode(l_sResRef, QStringToTav(a_pDialog->eName->text()));
    }
    Area->ApplySunAndMoon();
    if (Preferences != nullptr && Preferences->ShowFog != 0) {
        FogOn();
    }
}

// Copies just the environment values into the area before relighting it; a null dialog relights
// the area as it stands.
void TfrmViewerArea::ApplyAreaLighting(TdlgAreaProperties* a_pDialog)
{
    if (a_pDialog != nullptr) {
        a_pDialog->StoreEnvironmentToArea(Area);
    }
    ApplyAreaLighting();
}
