// The main window's Resize Area and Rotate Area: the form asks for the new size or the turn, the
// open area carries it out as one undoable action.
#include <QDialog>

#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtarearesize.h"
#include "qdtoolset/viewerarea.h"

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
        return;
    }
    const int l_nRows = l_form.GetRows();
    const int l_nColumns = l_form.GetColumns();
    bool l_bNewAction = true;
    // Rows are the north edge (direction 0), columns the east edge (1); each step joins the first
    // step's action. A step that cannot change the size ends the walk.
    const struct {
        uint8_t m_nDirection;
        int m_nTarget;
    } l_edges[] = {{0, l_nRows}, {1, l_nColumns}};
    for (const auto& r_edge : l_edges) {
        for (int l_nGuard = 0; l_nGuard < TArea::kMaxCells; ++l_nGuard) {
            const int l_nNow = r_edge.m_nDirection == 0 ? r_area.Height : r_area.Width;
            if (l_nNow == r_edge.m_nTarget) {
                break;
            }
            l_nNow < r_edge.m_nTarget ? r_area.GrowByOne(r_edge.m_nDirection, l_bNewAction)
                                      : r_area.ShrinkByOne(r_edge.m_nDirection, l_bNewAction);
            l_bNewAction = false;
            if ((r_edge.m_nDirection == 0 ? r_area.Height : r_area.Width) == l_nNow) {
                break;
            }
        }
    }
    if (!l_bNewAction) {
        AreaView->SetModified(true);
    }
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
        AreaView->Area->RotateUndoable(l_nTurns);
        AreaView->SetModified(true);
    }
}
