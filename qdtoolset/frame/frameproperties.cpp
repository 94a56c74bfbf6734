// The main window's module-properties command and what a change of the module's hak paks asks of
// the main window: closing the area view, reading the game data again, Build Module.
#include <QComboBox>

#include <vector>

#include "gamerules/qdbaseitem.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/progress.h"
#include "qdtoolset/qdtdgifo.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdthakpaklist.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/toolsetshared.h"
#include "tavbase/tavresman.h"

namespace frameproperties_cpp {

constexpr int32_t kStrRefReloading = 53301;
constexpr int32_t kStrRefWarningCaption = 63840;
constexpr int32_t kStrRefHakUnavailable = 67259;

}  // namespace frameproperties_cpp

bool TfrmFrame::CloseArea(bool a_bAsk)
{
    if (AreaView == nullptr) {
        return true;
    }
    if (AreaView->IsModified() == 1) {
        // Asked: Yes saves, No drops the changes, Cancel keeps the area open. Unasked, it is saved.
        const qdv::forms::Answer l_answer = a_bAsk ? AskSaveArea() : qdv::forms::Answer::kYes;
        if (l_answer == qdv::forms::Answer::kCancel) {
            return false;
        }
        // A failed save keeps the area open, nothing deleted.
        if (l_answer == qdv::forms::Answer::kYes && AreaView->SaveFile() != 1) {
            return false;
        }
    }
    CloseAreaView();
    return true;
}

void TfrmFrame::ReloadGameData()
{
    using namespace frameproperties_cpp;
    TdlgProgress l_progress(this, true);
    l_progress.SetTitle(GetTlkString(kStrRefReloading));
    l_progress.TotalSteps = 3;
    l_progress.show();
    std::vector<CTavString> l_refused;
    // The rule tables come back over the refreshed search order, as when a module opens.
    RebuildTwoDimArrays([&] {
        l_progress.CurrentStep = 2;
        l_progress.UpdateTotalProgress();
        RefreshModuleResources(l_progress, &l_refused);
        l_progress.SetTitle(GetTlkString(kStrRefReloading));
        l_progress.CurrentStep = 3;
        l_progress.UpdateTotalProgress();
        if (m_pBaseItems != nullptr) {
            m_pBaseItems->Load();
        }
    });
    l_progress.hide();
    // A hak whose key list cannot be read lists nothing: say which, so that its resources are not
    // taken for the game's.
    for (const CTavString& l_sHak : l_refused) {
        MessageBoxHidingPreview(this, TavToQString(FormatTlkString(kStrRefHakUnavailable, l_sHak)),
                                TavToQString(GetTlkString(kStrRefWarningCaption)), qdv::forms::Icon::kWarning,
                                qdv::forms::Buttons::kOk);
    }
}

void TfrmFrame::miViewPropertiesClick()
{
    if (Module == nullptr || Module->Info == nullptr) {
        return;
    }
    TfrmIFOProp l_dialog(this);
    l_dialog.SetModuleInfo(Module->Info.get(), Module);
    l_dialog.ShowModuleInfo();
    if (l_dialog.ShowModal() == TfrmProperties::kResultOk) {
        Module->Info->EntryArea = CResRef(QStringToTav(l_dialog.cbStartArea->currentText()).CStr());
        SetModified(true);
    }
}
