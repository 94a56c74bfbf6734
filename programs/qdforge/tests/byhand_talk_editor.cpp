/*
 * Sets up a module for the by-hand cases by driving the main window's menus, palette and area
 * view, and asserts after each step that the editor has reached the state the next one needs. The
 * module chooser runs its own modal loop, so its answer is armed before the menu click and a flag
 * tells afterwards that it ran. A fatal assertion returns only from the function it stands in, so
 * callers wrap these calls in ASSERT_NO_FATAL_FAILURE. The camera and creature steps work on the
 * frame's current area view, so an area must be open first.
 */
#include "byhand_talk_editor.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>

#include "byhand_harness.h"
#include "byhand_talk_input.h"
#include "lumarin/camera.h"
#include "math3d/quaternion.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/resref.h"

namespace qdv::test::byhand {

namespace fs = std::filesystem;

namespace {

// The module chooser of File > Open and File > Save As: the name typed, then OK.
void AnswerModuleChooser(const std::string& a_sName, bool& r_bAnswered)
{
    // The name is copied into the step, but the flag is held by reference and must live until the
    // step has run.
    WhenModalShows([a_sName, &r_bAnswered](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        if (l_pChooser == nullptr) {
            ADD_FAILURE() << "not the module chooser: " << a_pWindow->objectName().toStdString();
            a_pWindow->close();
            return;
        }
        TypeInto(l_pChooser->eFileName, QString::fromStdString(a_sName));
        Click(l_pChooser->bOk);
        r_bAnswered = true;
        // Rejecting a chooser that stayed open ends its modal loop, so the case fails here instead
        // of hanging in it.
        if (l_pChooser->isVisible()) {
            ADD_FAILURE() << "the module chooser stayed open";
            l_pChooser->reject();
        }
    });
}

}  // namespace

void OpenDemoAs(TfrmFrame& r_frame, const std::string& a_sName)
{
    bool l_bAnswered = false;
    AnswerModuleChooser("demo", l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(r_frame, "miFileOpen"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_NE(r_frame.Module, nullptr) << "the demo module did not open";
    // Reset, so that the check below speaks for the Save As chooser and not still for the Open
    // one.
    l_bAnswered = false;
    AnswerModuleChooser(a_sName, l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(r_frame, "miFileSaveAs"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_EQ(fs::path(r_frame.ModulePath.CStr()).filename().string(), a_sName + ".mod");
}

void LookDownAt(TfrmFrame& r_frame, const Vector& a_vAt, float a_fHeight)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    ASSERT_TRUE(l_pView != nullptr && l_pView->ViewCamera != nullptr);
    ASSERT_TRUE(WaitFor([&] { return l_pView->GLView->isVisible() && l_pView->GLView->width() > 100; }));
    // Where the view's camera controls would leave it after a person's turns and zooms.
    l_pView->ViewCamera->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
    l_pView->ViewCamera->SetPosition(a_vAt.x, a_vAt.y, a_fHeight);
    // The height counts from z 0, so position and distance agree for a point on the ground: (15,
    // 15, 0) at 60 puts the camera at (15, 15, 60), 60 from its target.
    l_pView->CameraTarget = a_vAt;
    l_pView->CameraDistance = a_fHeight;
    l_pView->FormPaint();
}

void PlaceCreature(TfrmFrame& r_frame, const char* a_pBlueprint, const Vector& a_vAt)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    ASSERT_NE(l_pView, nullptr);
    const size_t l_nBefore = l_pView->GitFile->Creatures.size();
    TfraMainPalette* l_pPalette = r_frame.fraPalettes;
    // Where the palette shows the blueprint; the click below is what chooses it.
    QTreeWidgetItem* l_pNode = l_pPalette->SelectBlueprint(2027, false, CResRef(a_pBlueprint));
    if (l_pNode == nullptr) {
        l_pNode = l_pPalette->SelectBlueprint(2026, false, CResRef(a_pBlueprint));
    }
    ASSERT_NE(l_pNode, nullptr) << "the palette shows no " << a_pBlueprint;
    // With no current item the click is a change of node even where the look-up left this one
    // current.
    l_pNode->treeWidget()->setCurrentItem(nullptr);
    ClickTreeItem(l_pNode->treeWidget(), l_pNode);
    ASSERT_EQ(l_pView->EditMode, TfrmViewerArea::PlaceObject) << "the palette click chose nothing to place";
    l_pView->FormPaint();
    ClickWorld(*l_pView, a_vAt);
    ASSERT_EQ(l_pView->GitFile->Creatures.size(), l_nBefore + 1) << "the click placed no creature";
}

void SaveByMenu(TfrmFrame& r_frame)
{
    ASSERT_TRUE(ClickMenuItem(r_frame, "miFileSave")) << "File > Save is not enabled";
    ASSERT_TRUE(WaitFor([&] { return !r_frame.IsModified(); }));
}

void Reopen(TfrmFrame& r_frame, const std::string& a_sName)
{
    ASSERT_TRUE(ClickMenuItem(r_frame, "miFileClose"));
    // The old module has to be gone first; otherwise the check for a module at the end could pass
    // on the one still loaded.
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module == nullptr; })) << "the module did not close";
    bool l_bAnswered = false;
    AnswerModuleChooser(a_sName, l_bAnswered);
    ASSERT_TRUE(ClickMenuItem(r_frame, "miFileOpen"));
    ASSERT_TRUE(l_bAnswered);
    ASSERT_NE(r_frame.Module, nullptr) << "the saved module did not open";
}

}  // namespace qdv::test::byhand
