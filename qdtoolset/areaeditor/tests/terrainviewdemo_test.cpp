// Terrain painting as a user does it: the demo yard open in the real area view, offscreen on the
// EGL surfaceless context, a press and release of the left button on a tile corner through Qt's
// input layer, then the area saved and read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/crtrand.h"
#include "qdtoolset/area.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/messagequeue.h"
#include "qdtoolset/qdtcreature.h"
#include "qdtoolset/startposition.h"
#include "qdtoolset/command.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdttrigger.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/viewerarea.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/recordingscene.h"
#include "testsupport/scriptedprompter.h"

namespace terrainviewdemo_test {

class ScriptedRand : public qdv::CrtRandSource {
public:
    int Next() override { return m_nValue; }
    int m_nValue = 0;
};

class TerrainPaintInTheView : public qdv::test::AreaViewFixture {
protected:
    void SetUp() override
    {
        AreaViewFixture::SetUp();
        ASSERT_TRUE(OpenDemoModule());
        ASSERT_NE(OpenArea("demo_yard"), nullptr);
        LookDown(15.0f, 15.0f, 50.0f);
        qdv::SetCrtRandSource(&m_rand);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        AreaViewFixture::TearDown();
    }
    ScriptedRand m_rand;
    qdv::test::ScriptedPrompter m_prompter;
};

TEST_F(TerrainPaintInTheView, AClickPaintsACornerAndTheSavedAreaHoldsTheNewTiles)
{
    TfrmViewerArea& r_view = *m_pView;
    ASSERT_TRUE(r_view.HasRenderTarget());
    TArea& r_area = *r_view.Area;
    ASSERT_NE(r_area.TileSet, nullptr);
    Paint();
    r_view.SetEditMode(TfrmViewerArea::Paint);
    r_view.PlacementObjectType = 1;
    r_view.TerrainIndex = r_area.TileSet->GetTerrainIndex("Floor");
    ASSERT_GE(r_view.TerrainIndex, 0);
    // The yard's floor tiles are variants of one signature: the draw picks the last candidate. The
    // path along the south is a tile group of its own, so the stroke keeps north of it.
    r_area.TileSet->FindCandidates(r_area.GetTileAt(2, 2)->TileSetTile->Turned[r_area.GetTileAt(2, 2)->Orientation]);
    ASSERT_GT(r_area.TileSet->CandidateTiles.size(), 1u);
    const int l_nLast = static_cast<int>(r_area.TileSet->CandidateTiles.size()) - 1;
    const TTileSetTile* l_pDrawn = r_area.TileSet->CandidateTiles[static_cast<size_t>(l_nLast)];
    const int l_nTurn = r_area.TileSet->CandidateRotations[static_cast<size_t>(l_nLast)];
    m_rand.m_nValue = l_nLast;
    // Corner (1, 2) at world (10, 20): the press lands just inside tile (2, 1), nearest that corner.
    int l_nX = 0;
    int l_nY = 0;
    ASSERT_TRUE(Project(Vector{11.0f, 21.0f, 0.0f}, l_nX, l_nY));
    const int l_nUndo = r_area.UndoStack()->UndoCount();
    QTest::mouseMove(r_view.GLView, QPoint(l_nX, l_nY));
    QTest::mousePress(r_view.GLView, Qt::LeftButton, Qt::NoModifier, QPoint(l_nX, l_nY));
    QTest::mouseRelease(r_view.GLView, Qt::LeftButton, Qt::NoModifier, QPoint(l_nX, l_nY));
    EXPECT_EQ(r_view.CursorValid, 1);
    EXPECT_EQ(r_area.UndoStack()->UndoCount(), l_nUndo + 1) << "one stroke, one action";
    EXPECT_FALSE(r_view.LeftDown);
    EXPECT_TRUE(r_view.PaintedTiles.empty()) << "the release ends the stroke";
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{1, 0}, {1, 1}, {2, 0}, {2, 1}}) {
        const TAreaTile* l_pTile = r_area.GetTileAt(r, c);
        ASSERT_NE(l_pTile, nullptr);
        EXPECT_EQ(l_pTile->TileSetTile, l_pDrawn) << r << ", " << c;
        EXPECT_EQ(l_pTile->Orientation, l_nTurn);
    }
    Paint();
    // Saved and read back, the area holds the painted tiles.
    ASSERT_EQ(r_view.SaveFile(), 1) << m_prompter.Texts().join('|').toStdString();
    std::vector<std::vector<int32_t>> l_painted;
    for (const TAreaTile* l_pTile : r_area.Tiles) {
        l_painted.push_back({l_pTile->TileId, l_pTile->Orientation, l_pTile->Height});
    }
    qdv::test::RecordingScene l_scene;
    TArea l_read(&l_scene, 2, 2, nullptr);
    l_read.LoadARE(r_area.ResRef, false);
    std::vector<std::vector<int32_t>> l_saved;
    for (const TAreaTile* l_pTile : l_read.Tiles) {
        ASSERT_NE(l_pTile, nullptr);
        l_saved.push_back({l_pTile->TileId, l_pTile->Orientation, l_pTile->Height});
    }
    EXPECT_EQ(l_saved, l_painted);
}

TEST_F(TerrainPaintInTheView, ADragInSelectTilesBandsTheTilesItCrosses)
{
    TfrmViewerArea& r_view = *m_pView;
    ASSERT_TRUE(r_view.HasRenderTarget());
    Paint();
    r_view.SetEditMode(TfrmViewerArea::SelectTiles);
    int l_nX1 = 0;
    int l_nY1 = 0;
    int l_nX2 = 0;
    int l_nY2 = 0;
    ASSERT_TRUE(Project(Vector{2.0f, 2.0f, 0.0f}, l_nX1, l_nY1));
    ASSERT_TRUE(Project(Vector{14.0f, 4.0f, 0.0f}, l_nX2, l_nY2));
    QTest::mousePress(r_view.GLView, Qt::LeftButton, Qt::NoModifier, QPoint(l_nX1, l_nY1));
    // Qt's test moves carry no buttons: the move event says the left one is held.
    QMouseEvent l_move(QEvent::MouseMove, QPointF(l_nX2, l_nY2), r_view.GLView->mapToGlobal(QPointF(l_nX2, l_nY2)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(r_view.GLView, &l_move);
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectTilesDrag);
    QTest::mouseRelease(r_view.GLView, Qt::LeftButton, Qt::NoModifier, QPoint(l_nX2, l_nY2));
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectTiles);
    EXPECT_EQ(r_view.SelectedTiles.size(), 2u) << "tiles (0, 0) and (0, 1)";
}

class AreaUndoDeleteInTheView : public qdv::test::AreaViewFixture {
protected:
    qdv::test::ScriptedPrompter m_prompter;
    QStringList m_posted;  // what the main window's message queue was given
};

// The start location cannot be deleted: with it among the selection, Delete removes nothing, not
// even the other objects selected, and says why.
TEST_F(AreaUndoDeleteInTheView, TheStartLocationAmongTheSelectionDeletesNothingAndSaysSo)
{
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    TfrmViewerArea& r_view = *m_pView;
    ASSERT_NE(m_pFrame->StartPosition, nullptr) << "the yard is the start area";
    ASSERT_FALSE(r_view.GitFile->Creatures.empty());
    TQDBase* l_pCreature = r_view.GitFile->Creatures.front().get();
    const size_t l_nCreatures = r_view.GitFile->Creatures.size();
    m_pFrame->MessageQueue()->AddLinesSink(&m_posted, TMessageQueue::kNoLimit);
    r_view.SetEditMode(TfrmViewerArea::SelectObjects);
    r_view.Selection = {l_pCreature, m_pFrame->StartPosition};
    // Delete acts only while the 3D panel has the focus.
    r_view.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r_view.window()));
    r_view.GLPanel->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([&r_view] {
        return r_view.GLPanel->hasFocus() || r_view.GLPanel->isAncestorOf(QApplication::focusWidget());
    }));
    r_view.ViewKeyDown(nullptr, 46, Qt::NoModifier);  // Delete
    EXPECT_EQ(r_view.GitFile->Creatures.size(), l_nCreatures);
    EXPECT_EQ(r_view.GitFile->Creatures.front().get(), l_pCreature);
    ASSERT_EQ(m_posted.size(), 1);
    EXPECT_EQ(m_posted.front().toStdString(), std::string(FormatTlkString(67350).CStr()));
}

TEST_F(AreaUndoDeleteInTheView, TheTerrainModeButtonTakesAnUnfinishedTriggerAwayUndoably)
{
    ASSERT_TRUE(OpenDemoModule());
    ASSERT_NE(OpenArea("demo_yard"), nullptr);
    TfrmViewerArea& r_view = *m_pView;
    auto* l_pTrigger = new TQDTriggerInstance();
    l_pTrigger->SetPosition(5.0f, 5.0f, 0.0f);
    r_view.GitFile->InsertTriggerInstance(l_pTrigger, true);
    const auto l_holds = [&] {
        return std::any_of(r_view.GitFile->Triggers.begin(), r_view.GitFile->Triggers.end(),
                           [&](const auto& a_pEntry) { return a_pEntry.get() == l_pTrigger; });
    };
    ASSERT_TRUE(l_holds());
    const int l_nUndo = r_view.Area->UndoStack()->UndoCount();
    r_view.SetEditMode(TfrmViewerArea::PlaceObject);
    r_view.PlacementObjectType = 7;
    r_view.PolygonInProgress = true;
    r_view.EditedPolygon = l_pTrigger;
    r_view.Selection = {l_pTrigger};
    // The main window enables its mode buttons once an area is shown.
    m_pFrame->EnableSelectModeButtons(true);
    auto* l_pButton = qobject_cast<QToolButton*>(m_pFrame->Control("sbModeTerrain"));
    ASSERT_NE(l_pButton, nullptr);
    QTest::mouseClick(l_pButton, Qt::LeftButton);
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::SelectTiles);
    EXPECT_FALSE(r_view.PolygonInProgress);
    EXPECT_FALSE(l_holds());
    EXPECT_EQ(r_view.Area->UndoStack()->UndoCount(), l_nUndo + 1);
    r_view.Undo();
    EXPECT_TRUE(l_holds());
}

}  // namespace terrainviewdemo_test
