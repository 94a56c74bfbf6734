// The main window's area commands: the properties of an area, open or not; Resize Area and Rotate
// Area, whose form asks for the new size or the turn, which the open area carries out as one
// undoable action.
#include <QDialog>
#include <QLineEdit>

#include <memory>
#include <string>

#include "platform/path.h"
#include "qdtoolset/area.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/qdtarearesize.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tavresman.h"

void TfrmFrame::EditAreaProperties(const CResRef& a_cArea)
{
    if (Module == nullptr) {
        return;
    }
    if (AreaView != nullptr && AreaView->Area != nullptr && AreaView->Area->ResRef.IsEqual(a_cArea)) {
        AreaView->AreaPropertiesClick();
        return;
    }
    TArea l_area(nullptr, TArea::kMinCells, TArea::kMinCells, nullptr);
    l_area.LoadARE(a_cArea, true);
    TGITFile l_instances(nullptr, nullptr);
    l_instances.Load(a_cArea);
    TdlgAreaProperties l_dialog(this);
    l_dialog.WorkFolder = GetWorkFolderPath();
    l_dialog.EnableCreationFields(false);
    TAreaProperties l_audio;
    l_instances.GetAreaProperties(l_audio);
    l_dialog.LoadFromArea(&l_area, &l_audio, l_instances.Variables.get());
    if (l_dialog.Run() != TfrmProperties::kResultOk) {
        return;
    }
    l_dialog.StoreToArea(&l_area, &l_audio, l_instances.Variables.get());
    l_instances.SetAreaProperties(l_audio);
    l_instances.UpdateAmbientSoundPresets();
    const CTavString l_sName = ResRefToString(a_cArea);
    const std::string l_sPath = GetWorkFolderFile(l_sName + CTavString(".are"));
    if (l_sPath.empty()) {
        return;
    }
    l_area.SaveARE(CTavString(l_sPath.c_str()));
    l_instances.Save(CTavString(l_sPath.c_str()));
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->UpdateResourceDirectory(CTavString(kWorkFolderDirectory));
    }
    RenameAreaInContents(a_cArea, QStringToTav(l_dialog.eName->text()));
    SetModified(true);
}

void TfrmFrame::actAreaResizeExecute()
{
    if (AreaView == nullptr || AreaView->Area == nullptr) {
        return;
    }
    TArea& r_area = *AreaView->Area;
    TfrmAreaResize l_form(this, TfrmAreaResize::kModeResize, AreaView);
    l_form.SetRows(r_area.Height);
    l_form.SetColumns(r_area.Width);
    if (l_form.ShowModal() != QDialog::Accepted) {
        UpdateStartMarker();
        return;
    }
    const int l_nRows = l_form.GetRows();
    const int l_nColumns = l_form.GetColumns();
    bool l_bNewAction = true;
    int32_t l_nDeleted = 0;
    // Rows are the north edge (direction 0), columns the east edge (1): both shrink before either
    // grows, so no instance is taken off a strip that growing made. Each step joins the first
    // step's action; a step that cannot change the size ends its walk.
    const struct {
        uint8_t m_nDirection;
        int m_nTarget;
        bool m_bGrow;
    } l_edges[] = {{0, l_nRows, false}, {1, l_nColumns, false}, {0, l_nRows, true}, {1, l_nColumns, true}};
    for (const auto& r_edge : l_edges) {
        for (int l_nGuard = 0; l_nGuard < TArea::kMaxCells; ++l_nGuard) {
            const int l_nNow = r_edge.m_nDirection == 0 ? r_area.Height : r_area.Width;
            if (r_edge.m_bGrow ? l_nNow >= r_edge.m_nTarget : l_nNow <= r_edge.m_nTarget) {
                break;
            }
            if (r_edge.m_bGrow) {
                r_area.GrowByOne(r_edge.m_nDirection, l_bNewAction);
            } else {
                l_nDeleted += r_area.ShrinkByOne(r_edge.m_nDirection, l_bNewAction);
            }
            l_bNewAction = false;
            if ((r_edge.m_nDirection == 0 ? r_area.Height : r_area.Width) == l_nNow) {
                break;
            }
        }
    }
    // Instances that stood on a removed strip are gone: the user hears of it now and again when
    // the resize is redone.
    if (l_nDeleted > 0) {
        r_area.ShowResizeWarning(r_area.CurrentAction());
        AreaView->SelectedTiles.clear();
    }
    // Even a resize to the same size counts as a change of the area (and so of the module).
    AreaView->SetModified(true);
    UpdateStartMarker();
}

void TfrmFrame::actAreaRotateExecute()
{
    if (AreaView == nullptr || AreaView->Area == nullptr) {
        return;
    }
    TfrmAreaResize l_form(this, TfrmAreaResize::kModeRotate, AreaView);
    if (l_form.ShowModal() != QDialog::Accepted) {
        return;
    }
    const int l_nTurns = l_form.GetQuarterTurns();
    if (l_nTurns != 0) {
        AreaView->RotateArea(l_nTurns);
    }
}
