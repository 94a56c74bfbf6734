/*
 * Drives the toolset editor through its own menus, wizards and dialogs to make a small module,
 * paint its terrain, build, save and reopen it, then checks the result. The single test runs the
 * stages in a fixed order on one editor, and they share the frame, its open module and its area
 * view, so a later stage relies on what an earlier one left there. Dialog steps are registered
 * with WhenShown before the click or menu entry that opens the window. The saved archive is also
 * read with the engine's resource readers and loaded by a server process, so the editor is not the
 * only judge of its own output.
 */
#include "byhand_module.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTabBar>
#include <QTabWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "byhand_harness.h"
#include "qdtoolset/area.h"
#include "qdtoolset/areawizard.h"
#include "qdtoolset/command.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/moduleselect.h"
#include "qdtoolset/modulewizard.h"
#include "qdtoolset/qdtdgifo.h"
#include "qdtoolset/qdtftifo.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tlkstrings.h"
#include "qdtoolset/verifymodule.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/tileset.h"
#include "qdtoolset/viewerarea.h"
#include "platform/path.h"
#include "tavbase/erffile.h"
#include "tavbase/resgff.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/hostrun.h"

namespace qdv::test::byhand {

namespace {

// The world point of corner (row, column): tiles are 10 units square from the origin.
Vector CornerPoint(int a_nRow, int a_nColumn)
{
    // The column runs along x and the row along y, so the pair swaps: corner (row 2, column 1) is
    // the point (10, 20, 0).
    return Vector{10.0f * static_cast<float>(a_nColumn), 10.0f * static_cast<float>(a_nRow), 0.0f};
}

// A stroke's click lands just inside the tile up and right of the corner, nearest that corner,
// as a person aims at a corner.
Vector NearCorner(int a_nRow, int a_nColumn)
{
    // One unit inward keeps the point within a tile for rows and columns 0 to 3 of a 4 by 4 area:
    // corner (3, 3) gives (31, 31). A corner on the far edge, row or column 4, would give 41,
    // beyond the 40 units the area covers.
    Vector l_vPoint = CornerPoint(a_nRow, a_nColumn);
    l_vPoint.x += 1.0f;
    l_vPoint.y += 1.0f;
    return l_vPoint;
}

// Gives -1 when there is no area or no undo stack, which keeps it apart from an empty stack's 0.
// The painting checks compare counts taken before and after a click, so the number already on the
// stack does not matter.
int UndoCount(TfrmViewerArea& r_view)
{
    return r_view.Area != nullptr && r_view.Area->UndoStack() != nullptr ? r_view.Area->UndoStack()->UndoCount() : -1;
}

// The terrain page entry of the text, clicked.
void ChooseTerrainEntry(TfrmFrame& r_frame, QTreeWidget* a_pTree, const QString& a_sText)
{
    // The tree is a parameter because single terrains and tile groups are chosen from different
    // trees. A fatal assertion leaves only this function, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    QTreeWidgetItem* l_pEntry = FindTreeItem(a_pTree, a_sText);
    ASSERT_NE(l_pEntry, nullptr) << "the terrain page has no entry " << a_sText.toStdString();
    ClickTreeItem(a_pTree, l_pEntry);
    ASSERT_NE(r_frame.AreaView, nullptr);
}

// The corner level the area keeps (its grid of (width + 1) x (height + 1) levels).
int CornerLevel(const TArea& a_area, int a_nRow, int a_nColumn)
{
    // Levels are stored row by row: in a grid 5 corners wide, corner (1, 3) is entry 1 * 5 + 3 =
    // 8. Only the final index is tested against the size, so the column has to be below the grid
    // width; column 5 of row 0 would read the first corner of row 1. An index past the end gives
    // -1, which matches neither of the levels 0 and 1 expected here.
    const size_t l_nAt = static_cast<size_t>(a_nRow) * a_area.CornerGridWidth + static_cast<size_t>(a_nColumn);
    return l_nAt < a_area.CornerHeights.size() ? a_area.CornerHeights[l_nAt] : -1;
}

// The terrain index of a corner in the area's doubled grid.
int CornerTerrain(const TArea& a_area, int a_nRow, int a_nColumn)
{
    // Corners sit at the even rows and columns of this grid, hence the doubling of both. In a grid
    // 9 entries wide, corner (3, 3) is entry 6 * 9 + 6 = 60.
    const size_t l_nAt = static_cast<size_t>(2 * a_nRow) * a_area.TerrainGridWidth + static_cast<size_t>(2 * a_nColumn);
    return l_nAt < a_area.TerrainGrid.size() ? a_area.TerrainGrid[l_nAt] : -1;
}

// The English text of a localised string.
std::string English(const CTavLocString& a_sText)
{
    // The text is returned as a std::string so that the caller has its own copy once the local
    // string is gone.
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

// Tile number, turn and height of each tile, in the area's tile order.
using TileList = std::vector<std::tuple<int, int, int>>;

// Builds the list that CheckArchiveInGame compares with the saved one, so the order of tiles and
// of the three values has to be the same in both. A null tile becomes (-1, -1, -1) instead of
// being skipped, which keeps the later tiles at their positions.
TileList EditorTiles(const TArea& a_area)
{
    TileList l_tiles;
    for (const TAreaTile* l_pTile : a_area.Tiles) {
        l_tiles.emplace_back(l_pTile != nullptr ? l_pTile->TileId : -1, l_pTile != nullptr ? l_pTile->Orientation : -1,
                             l_pTile != nullptr ? l_pTile->Height : -1);
    }
    return l_tiles;
}

// One GFF resource of a module archive, read by the game's archive and GFF readers.
bool ReadModuleResource(const std::string& a_sModule, const std::string& a_sName, uint16_t a_nType, CResGFF& r_gff,
                        CResGFFStructRef& r_top)
{
    // Returns false for an unreadable archive, a missing resource, data that does not parse or a
    // missing top struct; the caller's message does not tell these apart. On success r_top is read
    // together with r_gff, so the caller keeps both for as long as it reads fields.
    TERFFile l_module;
    if (!l_module.ReadFromFile(a_sModule)) {
        return false;
    }
    const int l_nIndex = l_module.IndexOf(a_sName, a_nType);
    const TERFResource* l_pResource = l_nIndex >= 0 ? l_module.GetResource(l_nIndex) : nullptr;
    // The order matters: the null test guards the access to the data, and the top struct can be
    // asked for only after the data has loaded.
    return l_pResource != nullptr &&
           r_gff.LoadFromMemory(l_pResource->m_data.data(), static_cast<uint32_t>(l_pResource->m_data.size())) != 0 &&
           r_gff.GetTopLevelStruct(&r_top) != 0;
}

// The saved archive as the game reads it: the module info's name, description and first area,
// and that area's size, tileset and tiles.
void CheckArchiveInGame(const std::string& a_sModule, const NewModuleNames& a_names, const std::string& a_sArea,
                        const TileList& a_editorTiles)
{
    CResGFF l_ifo;
    CResGFFStructRef l_info;
    ASSERT_TRUE(ReadModuleResource(a_sModule, "module", 2014, l_ifo, l_info)) << "no module info in " << a_sModule;
    // The readers report through this flag whether a field was found. It is not tested, because
    // the values are: a missing Width, for instance, comes back as the default 0 and fails against
    // 4.
    int32_t l_bRead = 0;
    EXPECT_EQ(English(l_ifo.ReadFieldCTavLocString(&l_info, "Mod_Name", &l_bRead)), a_names.sModule.toStdString());
    EXPECT_EQ(English(l_ifo.ReadFieldCTavLocString(&l_info, "Mod_Description", &l_bRead)),
              a_names.sDescription.toStdString());
    // The entry area is compared by resource name, the one the reopened area has in the editor,
    // and not by the name shown to the user.
    EXPECT_EQ(std::string(l_ifo.ReadFieldCResRef(&l_info, "Mod_Entry_Area", &l_bRead).GetResRefStr().CStr()), a_sArea);

    CResGFF l_are;
    CResGFFStructRef l_top;
    ASSERT_TRUE(ReadModuleResource(a_sModule, a_sArea, 2012, l_are, l_top)) << "no area " << a_sArea;
    EXPECT_EQ(l_are.ReadFieldINT(&l_top, "Width", &l_bRead, 0), 4);
    EXPECT_EQ(l_are.ReadFieldINT(&l_top, "Height", &l_bRead, 0), 4);
    EXPECT_EQ(std::string(l_are.ReadFieldCResRef(&l_top, "Tileset", &l_bRead).GetResRefStr().CStr()), "demo");
    CResGFFListRef l_list;
    ASSERT_NE(l_are.GetList(&l_list, &l_top, "Tile_List"), 0);
    TileList l_tiles;
    for (uint32_t i = 0; i < l_are.GetListCount(&l_list); ++i) {
        CResGFFStructRef l_tile;
        ASSERT_NE(l_are.GetListElement(&l_tile, &l_list, i), 0);
        // The same order as in EditorTiles: number, turn, height. A missing number or turn is read
        // as -1, so it cannot pass for the valid value 0, while a missing height counts as 0.
        l_tiles.emplace_back(l_are.ReadFieldINT(&l_tile, "Tile_ID", &l_bRead, -1),
                             l_are.ReadFieldINT(&l_tile, "Tile_Orientation", &l_bRead, -1),
                             l_are.ReadFieldINT(&l_tile, "Tile_Height", &l_bRead, 0));
    }
    // Comparing whole lists also catches a wrong tile count or a changed order, not just a wrong
    // value.
    EXPECT_EQ(l_tiles, a_editorTiles) << "the game reads other tiles than the editor showed";
}

}  // namespace

// The module wizard's steps contain the area wizard's: the inner handler is registered inside the
// outer one, just before the New Area button is clicked. The prompter goes unused here, which is
// why that parameter has no name.
void MakeNewModule(TfrmFrame& r_frame, ScriptedPrompter&, const NewModuleNames& a_names)
{
    // A fatal assertion inside a handler returns only from that lambda. The flag is set on the
    // handler's last line, so testing it after the menu call shows whether the steps ran to their
    // end. The handlers capture locals by reference, so they have to run before this function
    // returns.
    bool l_bModuleDriven = false;
    WhenShown(QStringLiteral("dlgModuleWizard"), [&](QWidget* a_pWindow) {
        auto* l_pWizard = dynamic_cast<TdlgModuleWizard*>(a_pWindow);
        ASSERT_NE(l_pWizard, nullptr);
        Click(l_pWizard->bNext);
        // A page is recognised by a control on it becoming visible; typing before that would go to
        // a field that is not shown yet.
        ASSERT_TRUE(WaitFor([&] { return l_pWizard->eModuleName->isVisible(); }));
        Type(l_pWizard->eModuleName, a_names.sModule);
        Click(l_pWizard->bNext);
        ASSERT_TRUE(WaitFor([&] { return l_pWizard->bNewArea->isVisible(); }));
        bool l_bAreaDriven = false;
        // Has to be in place before New Area is clicked, since the flag is tested straight after
        // that click and the area wizard must be finished by then.
        WhenShown(QStringLiteral("dlgAreaWizard"), [&](QWidget* a_pArea) {
            auto* l_pArea = dynamic_cast<TdlgAreaWizard*>(a_pArea);
            ASSERT_NE(l_pArea, nullptr);
            Type(l_pArea->eName, a_names.sArea);
            ASSERT_NE(ClickListItem(l_pArea->lbTileSets, QStringLiteral("Demo")), nullptr);
            SavePicture(l_pArea, QStringLiteral("area_wizard"));
            Click(l_pArea->bNext);
            ASSERT_TRUE(WaitFor([&] { return l_pArea->lbSize->isVisible(); }));
            ASSERT_NE(ClickListItem(l_pArea->lbSize, a_names.sSize), nullptr);
            Click(l_pArea->bNext);
            // Finish must be enabled as well as visible, because a click on a disabled button does
            // nothing.
            ASSERT_TRUE(WaitFor([&] { return l_pArea->bFinish->isVisible() && l_pArea->bFinish->isEnabled(); }));
            Click(l_pArea->bFinish);
            l_bAreaDriven = true;
        });
        Click(l_pWizard->bNewArea);
        ASSERT_TRUE(l_bAreaDriven) << "the area wizard was not driven to its end";
        // Asserted, not just expected, because the next line reads item 0 and would dereference
        // null on an empty list.
        ASSERT_EQ(l_pWizard->lbAreas->count(), 1);
        EXPECT_EQ(l_pWizard->lbAreas->item(0)->text().toStdString(), a_names.sArea.toStdString());
        SavePicture(l_pWizard, QStringLiteral("module_wizard_areas"));
        Click(l_pWizard->bNext);
        ASSERT_TRUE(WaitFor([&] { return l_pWizard->bFinish->isVisible() && l_pWizard->bFinish->isEnabled(); }));
        Click(l_pWizard->bFinish);
        l_bModuleDriven = true;
    });
    TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("New")});
    ASSERT_TRUE(l_bModuleDriven) << "the module wizard was not driven to its end";
    ASSERT_NE(r_frame.Module, nullptr);
    ASSERT_NE(r_frame.AreaView, nullptr) << "the new area is open in the area view";
    ASSERT_NE(r_frame.AreaView->Area, nullptr);
    // The size 4 is written out here, in CheckArchiveInGame and in CheckPaintedTerrain, and is not
    // worked out from sSize. Choosing another size text means changing all three places.
    EXPECT_EQ(r_frame.AreaView->Area->Width, 4);
    EXPECT_EQ(r_frame.AreaView->Area->Height, 4);
    EXPECT_TRUE(r_frame.IsModified());

    // The description, on its page of the module properties.
    bool l_bDescribed = false;
    WhenShown(QStringLiteral("frmIFOProp"), [&](QWidget* a_pWindow) {
        auto* l_pSheet = dynamic_cast<TfrmIFOProp*>(a_pWindow);
        ASSERT_NE(l_pSheet, nullptr);
        QTabBar* l_pTabs = l_pSheet->pcPages->tabBar();
        // The page is found from the description field's parent, so the tabs may be reordered
        // freely. The field has to be a direct child of its page; otherwise indexOf gives -1 and
        // the next check stops the steps.
        const int l_nPage = l_pSheet->pcPages->indexOf(l_pSheet->mDescription->parentWidget());
        ASSERT_GE(l_nPage, 0);
        ClickAt(l_pTabs, l_pTabs->tabRect(l_nPage).center());
        ASSERT_TRUE(WaitFor([&] { return l_pSheet->mDescription->isVisible(); }));
        // A text edit is a scroll area: mouse clicks belong to its viewport, while keys go to the
        // edit itself.
        QTest::mouseClick(l_pSheet->mDescription->viewport(), Qt::LeftButton);
        QTest::keyClicks(l_pSheet->mDescription, a_names.sDescription);
        // Typing adds to whatever text is there, so this equality also requires that the field was
        // empty before.
        EXPECT_EQ(l_pSheet->mDescription->toPlainText().toStdString(), a_names.sDescription.toStdString());
        SavePicture(l_pSheet, QStringLiteral("module_properties"));
        Click(l_pSheet->m_bOK);
        l_bDescribed = true;
    });
    TriggerMenu(r_frame, {QStringLiteral("Edit"), QStringLiteral("Module Properties")});
    ASSERT_TRUE(l_bDescribed) << "the module properties were not driven to OK";
    // Read from the module and not from the sheet, which shows that OK carried the text over.
    EXPECT_EQ(English(r_frame.Module->Info->ModuleDescription), a_names.sDescription.toStdString());
}

// Looks at the module held by the frame. The test calls it after the reopening, so the values come
// from the saved file and not from what the wizards left in memory.
void CheckNewModule(TfrmFrame& r_frame, const NewModuleNames& a_names)
{
    ASSERT_NE(r_frame.Module, nullptr);
    ASSERT_NE(r_frame.Module->Info, nullptr);
    const TIFO& r_info = *r_frame.Module->Info;
    EXPECT_EQ(English(r_info.ModuleName), a_names.sModule.toStdString());
    EXPECT_EQ(English(r_info.ModuleDescription), a_names.sDescription.toStdString());
    ASSERT_FALSE(r_info.Areas.empty());
    EXPECT_EQ(r_info.EntryArea, *r_info.Areas.front()) << "the first area holds the start";
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, a_names.sArea);
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NE(l_pView->Area, nullptr);
    // The view was opened by the area's shown name; comparing resource names ties that name to the
    // entry area.
    EXPECT_EQ(l_pView->Area->ResRef, r_info.EntryArea) << "the wizards' area is the first";
}

void PaintTerrain(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const PaintedTerrain& a_paint)
{
    ASSERT_NE(r_frame.AreaView, nullptr) << "an area is open in the area view";
    // These references are used to the end of the function, so no step in between may close or
    // reopen the area.
    TfrmViewerArea& r_view = *r_frame.AreaView;
    ASSERT_NE(r_view.Area, nullptr);
    ASSERT_NE(r_view.Area->TileSet, nullptr);
    TArea& r_area = *r_view.Area;
    TfraMainPalette& r_palette = *r_frame.fraPalettes;
    // The palette's Paint Terrain button shows the terrain page.
    Click(r_palette.sbTerrain);
    ASSERT_TRUE(WaitFor([&] { return r_palette.tvTerrain->isVisible(); })) << "the terrain page did not show";
    r_view.FormPaint();

    // Grass on one corner: the four tiles around it take the tileset's grass corners.
    int l_nUndo = UndoCount(r_view);
    // The undo count was taken before the entry is chosen, so the check for one more step also
    // shows that choosing a terrain adds none.
    ASSERT_NO_FATAL_FAILURE(ChooseTerrainEntry(r_frame, r_palette.tvTerrain, QStringLiteral("Grass")));
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::Paint);
    ClickWorld(r_view, NearCorner(a_paint.nGrassRow, a_paint.nGrassColumn));
    EXPECT_EQ(UndoCount(r_view), l_nUndo + 1) << "one stroke, one undo step";
    // The expected index is asked of the tileset by name, so the check does not depend on the
    // order of its terrains.
    EXPECT_EQ(CornerTerrain(r_area, a_paint.nGrassRow, a_paint.nGrassColumn), r_area.TileSet->GetTerrainIndex("Grass"));

    // The hall group stamped on the first row.
    l_nUndo = UndoCount(r_view);
    ASSERT_NO_FATAL_FAILURE(ChooseTerrainEntry(r_frame, r_palette.tvTiles, QStringLiteral("Hall")));
    // A group is aimed at a tile and not at a corner, so the click goes to the tile's middle: row
    // 0, column 0 gives (5, 5).
    ClickWorld(r_view, Vector{10.0f * a_paint.nHallColumn + 5.0f, 10.0f * a_paint.nHallRow + 5.0f, 0.0f});
    EXPECT_EQ(UndoCount(r_view), l_nUndo + 1);
    const TAreaTile* l_pHall = r_area.GetTileAt(a_paint.nHallRow, a_paint.nHallColumn);
    ASSERT_NE(l_pHall, nullptr);
    // The clicked tile takes the group's west half. The east half, one column further, is checked
    // after the reopening.
    EXPECT_STREQ(l_pHall->GetModelName(), "demo_hall_w");

    // Raise one corner, raise another and lower it again (the right button lowers).
    ASSERT_NO_FATAL_FAILURE(ChooseTerrainEntry(r_frame, r_palette.tvTerrain, QStringLiteral("RaiseLower")));
    EXPECT_EQ(r_view.EditMode, TfrmViewerArea::RaiseLower);
    ClickWorld(r_view, NearCorner(a_paint.nRaisedRow, a_paint.nRaisedColumn));
    EXPECT_EQ(CornerLevel(r_area, a_paint.nRaisedRow, a_paint.nRaisedColumn), 1);
    // A corner of the stamped hall stays as the group has it: the raise is refused.
    l_nUndo = UndoCount(r_view);
    // With the hall on tiles (0, 0) and (0, 1), this is corner (1, 1), which both of them touch.
    // The click at (11, 11) falls in tile (1, 1), outside the hall, yet the corner nearest to it
    // belongs to the hall.
    ClickWorld(r_view, NearCorner(a_paint.nHallRow + 1, a_paint.nHallColumn + 1));
    EXPECT_EQ(CornerLevel(r_area, a_paint.nHallRow + 1, a_paint.nHallColumn + 1), 0);
    EXPECT_EQ(UndoCount(r_view), l_nUndo) << "a refused raise leaves no undo step";
    ClickWorld(r_view, NearCorner(a_paint.nLoweredRow, a_paint.nLoweredColumn));
    EXPECT_EQ(CornerLevel(r_area, a_paint.nLoweredRow, a_paint.nLoweredColumn), 1);
    // Counted again after the raise, so that the check below measures the lowering alone.
    l_nUndo = UndoCount(r_view);
    ClickWorld(r_view, NearCorner(a_paint.nLoweredRow, a_paint.nLoweredColumn), Qt::RightButton);
    EXPECT_EQ(CornerLevel(r_area, a_paint.nLoweredRow, a_paint.nLoweredColumn), 0);
    EXPECT_EQ(UndoCount(r_view), l_nUndo + 1);

    // Edit > Undo takes the lowering back, Edit > Redo does it again.
    TriggerMenu(r_frame, {QStringLiteral("Edit"), QStringLiteral("Undo")});
    // Undo takes back the latest step, so nothing that adds a step may come between the lowering
    // and this. The corner goes 0, 1, 0 by the clicks, then 1 by Undo and 0 by Redo, and
    // CheckPaintedTerrain relies on that final 0.
    EXPECT_EQ(CornerLevel(r_area, a_paint.nLoweredRow, a_paint.nLoweredColumn), 1) << "the lowering undone";
    TriggerMenu(r_frame, {QStringLiteral("Edit"), QStringLiteral("Redo")});
    EXPECT_EQ(CornerLevel(r_area, a_paint.nLoweredRow, a_paint.nLoweredColumn), 0) << "the lowering redone";
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
    EXPECT_TRUE(r_frame.IsModified());
    SaveViewPicture(r_view, QStringLiteral("area_view_painted_frame"));
    SavePicture(&r_frame, QStringLiteral("toolset_area_view"));
}

// Compares the whole area with what the painting should leave, so a stray change elsewhere fails
// too. It has to be given the same positions as PaintTerrain; the test uses the defaults for both.
void CheckPaintedTerrain(TfrmFrame& r_frame, const NewModuleNames& a_names, const PaintedTerrain& a_paint)
{
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, a_names.sArea);
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NE(l_pView->Area, nullptr);
    const TArea& r_area = *l_pView->Area;
    ASSERT_NE(r_area.TileSet, nullptr);
    ASSERT_EQ(r_area.Width, 4);
    ASSERT_EQ(r_area.Height, 4);
    const int l_nGrass = r_area.TileSet->GetTerrainIndex("Grass");
    // The bounds are inclusive because 4 tiles in a row have 5 corners, which makes 25 corners in
    // all.
    for (int l_nRow = 0; l_nRow <= r_area.Height; ++l_nRow) {
        for (int l_nColumn = 0; l_nColumn <= r_area.Width; ++l_nColumn) {
            const bool l_bGrass = l_nRow == a_paint.nGrassRow && l_nColumn == a_paint.nGrassColumn;
            // Two truth values are compared, so a corner fails both when the painted grass is
            // missing and when grass appears where none was painted.
            EXPECT_EQ(CornerTerrain(r_area, l_nRow, l_nColumn) == l_nGrass, l_bGrass)
                << "corner " << l_nRow << ", " << l_nColumn;
            const bool l_bRaised = l_nRow == a_paint.nRaisedRow && l_nColumn == a_paint.nRaisedColumn;
            // Only the raised corner, (1, 3) by default, stands at level 1. The lowered corner and
            // those of the hall have to be back at, or still at, 0.
            EXPECT_EQ(CornerLevel(r_area, l_nRow, l_nColumn), l_bRaised ? 1 : 0) << "corner " << l_nRow << ", " << l_nColumn;
        }
    }
    const TAreaTile* l_pWest = r_area.GetTileAt(a_paint.nHallRow, a_paint.nHallColumn);
    const TAreaTile* l_pEast = r_area.GetTileAt(a_paint.nHallRow, a_paint.nHallColumn + 1);
    ASSERT_NE(l_pWest, nullptr);
    ASSERT_NE(l_pEast, nullptr);
    EXPECT_STREQ(l_pWest->GetModelName(), "demo_hall_w");
    EXPECT_STREQ(l_pEast->GetModelName(), "demo_hall_e");
    // The four tiles round the grass corner show grass.
    for (const auto& [l_nRow, l_nColumn] : {std::pair{a_paint.nGrassRow - 1, a_paint.nGrassColumn - 1},
                                            std::pair{a_paint.nGrassRow - 1, a_paint.nGrassColumn},
                                            std::pair{a_paint.nGrassRow, a_paint.nGrassColumn - 1},
                                            std::pair{a_paint.nGrassRow, a_paint.nGrassColumn}}) {
        // Corner (3, 3) is shared by tiles (2, 2), (2, 3), (3, 2) and (3, 3). The grass corner has
        // to be an inner one, since row or column 0 would ask for a tile at -1.
        const TAreaTile* l_pTile = r_area.GetTileAt(l_nRow, l_nColumn);
        ASSERT_NE(l_pTile, nullptr);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: the rest of the model name may differ from tile to tile.
        EXPECT_EQ(std::string(l_pTile->GetModelName()).rfind("demo_grass", 0), 0u)
            << "tile " << l_nRow << ", " << l_nColumn << " is " << l_pTile->GetModelName();
    }
}

// The order is build, save, close, open, then the outside checks. The painted positions are not
// needed, because the tiles are compared with those the reopened editor shows.
void BuildSaveReopen(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const NewModuleNames& a_names,
                     const PaintedTerrain&)
{
    ASSERT_NE(r_frame.Module, nullptr);
    // Build Module, with the unused-resource check the dialog leaves off.
    bool l_bBuilt = false;
    QStringList l_results;
    bool l_bClean = false;
    WhenShown(QStringLiteral("dlgVerifyModule"), [&](QWidget* a_pWindow) {
        auto* l_pBuild = dynamic_cast<TdlgVerifyModule*>(a_pWindow);
        ASSERT_NE(l_pBuild, nullptr);
        // The folded filter box shows the four masters: a checked master runs all its checks.
        ASSERT_FALSE(l_pBuild->xbAdvanced->isChecked());
        ASSERT_TRUE(WaitFor([&] { return l_pBuild->xbUnused->isVisible(); }));
        // The box's own rectangle and the mapped check boxes share one coordinate system, so a box
        // cut off by the fold fails the containment test. The height test catches one that lies
        // inside but is squeezed below its size hint.
        const QRect l_filters = l_pBuild->gbFilter->rect();
        for (QCheckBox* l_pMaster : {l_pBuild->xbUnused, l_pBuild->xbMissing, l_pBuild->xbCompile}) {
            const QRect l_at(l_pMaster->mapTo(l_pBuild->gbFilter, QPoint(0, 0)), l_pMaster->size());
            EXPECT_TRUE(l_filters.contains(l_at) && l_at.height() >= l_pMaster->sizeHint().height())
                << l_pMaster->objectName().toStdString() << " is not shown whole in the filter box";
        }
        // A click toggles the box, so it is clicked only when it is off.
        if (!l_pBuild->xbUnused->isChecked()) {
            Click(l_pBuild->xbUnused);
        }
        ASSERT_TRUE(l_pBuild->xbUnused->isChecked());
        ASSERT_TRUE(l_pBuild->xbMissing->isChecked());
        ASSERT_TRUE(l_pBuild->xbCompile->isChecked() && l_pBuild->xbCompileScripts->isChecked());
        Click(l_pBuild->bVerify);
        // Waits for both signs of the end: a line in the results and an enabled Done button.
        ASSERT_TRUE(WaitFor([&] { return l_pBuild->lbResults->count() > 0 && l_pBuild->bDone->isEnabled(); }))
            << "the build did not end";
        for (int l_n = 0; l_n < l_pBuild->lbResults->count(); ++l_n) {
            // A result line may have no report behind it; it is then listed by its text alone.
            // Otherwise the report's kind, name and type are added, for the failure messages
            // below.
            const VerifyReport* l_pReport = l_pBuild->ResultReport(l_n);
            l_results << l_pBuild->lbResults->item(l_n)->text() +
                             (l_pReport != nullptr ? QStringLiteral(" (%1 %2.%3)")
                                                         .arg(l_pReport->Kind)
                                                         .arg(TavToQString(l_pReport->Name))
                                                         .arg(l_pReport->ResType)
                                                   : QString());
        }
        // Copied out before Done is clicked, so the checks after the menu call do not touch the
        // window.
        l_bClean = l_pBuild->LastRunClean;
        SavePicture(l_pBuild, QStringLiteral("build_module"));
        Click(l_pBuild->bDone);
        l_bBuilt = true;
    });
    TriggerMenu(r_frame, {QStringLiteral("Build"), QStringLiteral("Build Module")});
    ASSERT_TRUE(l_bBuilt) << "the Build Module window was not driven to its end";
    EXPECT_TRUE(l_bClean) << "the build reported: " << l_results.join(" | ").toStdString();
    ASSERT_EQ(l_results.size(), 1) << l_results.join(" | ").toStdString();
    // The expected line is fetched from the talk table, so the check does not depend on the
    // wording of the installed texts.
    EXPECT_EQ(l_results.front().toStdString(), std::string(GetTlkString(67112).CStr()));

    // File > Save: a new module is named in the module chooser first.
    bool l_bNamed = false;
    WhenShown(QStringLiteral("dlgModuleSelect"), [&](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        ASSERT_NE(l_pChooser, nullptr);
        Type(l_pChooser->eFileName, a_names.sFile);
        Click(l_pChooser->bOk);
        l_bNamed = true;
    });
    TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Save")});
    ASSERT_TRUE(l_bNamed) << "the module chooser was not driven to OK";
    // Saving has succeeded once the modified mark is gone. If it stays, the prompter's texts are
    // printed, as a message box may tell why.
    ASSERT_TRUE(WaitFor([&] { return !r_frame.IsModified(); })) << r_prompter.Texts().join('|').toStdString();
    // Kept as a copy, because the frame's path is compared with it after the module has been
    // closed and opened again.
    const std::string l_sPath = r_frame.ModulePath.CStr();
    EXPECT_NE(l_sPath.find(a_names.sFile.toStdString() + ".mod"), std::string::npos) << l_sPath;

    // File > Close, then File > Open of the saved module.
    TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Close")});
    // The frame has to be empty first; otherwise the wait after File > Open could be met by the
    // old module.
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module == nullptr; })) << "the module did not close";
    EXPECT_EQ(r_frame.AreaView, nullptr);
    bool l_bChosen = false;
    WhenShown(QStringLiteral("dlgModuleSelect"), [&](QWidget* a_pWindow) {
        auto* l_pChooser = dynamic_cast<TdlgModuleSelect*>(a_pWindow);
        ASSERT_NE(l_pChooser, nullptr);
        // The name was typed without an extension when saving, but the list shows the file with
        // it: "handmade" becomes "handmade.mod".
        ASSERT_NE(ClickListItem(l_pChooser->lbModules, a_names.sFile + QStringLiteral(".mod")), nullptr);
        SavePicture(l_pChooser, QStringLiteral("open_module"));
        Click(l_pChooser->bOk);
        l_bChosen = true;
    });
    TriggerMenu(r_frame, {QStringLiteral("File"), QStringLiteral("Open")});
    ASSERT_TRUE(l_bChosen) << "the module chooser was not driven to OK";
    ASSERT_TRUE(WaitFor([&] { return r_frame.Module != nullptr; })) << r_prompter.Texts().join('|').toStdString();
    EXPECT_EQ(std::string(r_frame.ModulePath.CStr()), l_sPath);
    EXPECT_FALSE(r_frame.IsModified());

    // The game's own readers of the archive find the area and the tiles the editor shows of it,
    // and the dedicated server loads the module (a module whose area or tiles it cannot load
    // does not come up).
    TfrmViewerArea* l_pView = OpenAreaFromContents(r_frame, a_names.sArea);
    ASSERT_NE(l_pView, nullptr);
    ASSERT_NE(l_pView->Area, nullptr);
    const std::string l_sArea = l_pView->Area->ResRef.GetResRefStr().CStr();
    ASSERT_NO_FATAL_FAILURE(CheckArchiveInGame(l_sPath, a_names, l_sArea, EditorTiles(*l_pView->Area)));
    ServerProcess l_server;
    uint16_t l_nPort = 0;
    std::string l_sError;
    // The server gets the module by its bare name, not by the path of the archive. The port and
    // the error text are filled in by the call, and the error is printed with the server's output
    // on failure.
    EXPECT_TRUE(l_server.StartServing(QDV_QDHOST_PATH, qdv::path::GetInstallFolder(),
                                      {"-playerpassword", "byhand", "-elc", "0", "-publicserver", "0", "-module",
                                       a_names.sFile.toStdString()},
                                      kWaitMs, l_nPort, l_sError))
        << "qdhost did not run the saved module: " << l_sError << "\n" << l_server.Output();
    EXPECT_TRUE(l_server.Stop()) << "the server did not stop cleanly";
}

// Each stage builds on the one before, so the first fatal failure ends the test. The stages are
// called without names or positions and thus share the default ones; passing others to one stage
// would mean passing them to the rest.
TEST(ToolsetByHand, NewModulePaintedBuiltAndReopened)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    ASSERT_NO_FATAL_FAILURE(MakeNewModule(l_editor.Frame(), l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(PaintTerrain(l_editor.Frame(), l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(BuildSaveReopen(l_editor.Frame(), l_editor.Prompter()));
    // This and the next check come after the reopening on purpose: run earlier, they would show
    // only what was in memory.
    ASSERT_NO_FATAL_FAILURE(CheckNewModule(l_editor.Frame()));
    ASSERT_NO_FATAL_FAILURE(CheckPaintedTerrain(l_editor.Frame()));
    // Every box the editor showed on the way, for a person to judge; none waits for an answer.
    EXPECT_EQ(l_editor.Prompter().PendingAnswers(), 0u);
    // Printing only, with no check on the texts. It is reached only when no stage has failed
    // fatally.
    for (const PromptRecord& r_prompt : l_editor.Prompter().Prompts()) {
        std::fprintf(stderr, "shown: %s (%s)\n", r_prompt.sText.toLocal8Bit().constData(),
                     r_prompt.sCaption.toLocal8Bit().constData());
    }
}

}  // namespace qdv::test::byhand
