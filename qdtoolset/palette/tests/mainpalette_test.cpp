/*
 * Checks the palette pane: how blueprints are sorted into categories, how a node is updated,
 * selected and painted with, how palettes are saved and read back, how the paint buttons wrap and
 * what the terrain page lists. The fixture writes small palette and blueprint files to the work
 * folder before LoadPalettes reads them, so that step has to come last in SetUp. Most checks
 * compare a whole tree as one line from DumpPaletteTree. The layout test and the read-back test
 * also build panes of their own, without a frame.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>
#include <vector>

#include "palettetreedump.h"
#include "platform/safewrite.h"
#include "qdtoolset/custompalettedata.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/mainpalette.h"
#include "qdtoolset/palettenode.h"
#include "qdtoolset/qdtftmod.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "testsupport/palettewriter.h"
#include "testsupport/toolsetfixture.h"

namespace {

using namespace qdv::test;

// The files are chosen for their edge cases: a category inside a branch, a category the palette
// lacks, a kind without a custom palette file and a blueprint name found in both palettes.
class MainPalette : public ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        // The game's item palette and the module's own, with two module blueprints.
        ASSERT_TRUE(WriteWorkFile(
            "itempalstd.itp", BuildPalette({PaletteCategory(1, "Weapons", {PaletteBlueprint("std_sword", "Sword")})})));
        ASSERT_TRUE(
            WriteWorkFile("itempalcus.itp", BuildPalette({PaletteCategory(1, "Weapons"), PaletteCategory(2, "Armour"),
                                                          PaletteBranch("Special", {PaletteCategory(9, "Relics")})})));
        // Creatures get only this standard palette. With no custom file for them, their custom
        // tree starts without categories.
        ASSERT_TRUE(WriteWorkFile("creaturepalstd.itp",
                                  BuildPalette({PaletteCategory(4, "Orcs", {PaletteBlueprint("std_orc", "Orc")})})));
        ASSERT_TRUE(WriteWorkFile("my_axe.uti", BuildPaletteBlueprint("UTI ", "Axe of the Module", 1)));
        // Category 9 lies inside the branch "Special", so the search for a category has to go
        // below the top level.
        ASSERT_TRUE(WriteWorkFile("my_crown.uti", BuildPaletteBlueprint("UTI ", "Crown", 9)));
        // No palette here has a category 77.
        ASSERT_TRUE(WriteWorkFile("my_odd.uti", BuildPaletteBlueprint("UTI ", "Odd", 77)));
        // Shares its resource name with the orc of the standard palette, so a lookup has to choose
        // between the two.
        ASSERT_TRUE(WriteWorkFile("std_orc.utc", BuildPaletteBlueprint("UTC ", "Module Orc", 4)));
        // A store keeps its category under "ID", not "PaletteID".
        ASSERT_TRUE(WriteWorkFile("storepalcus.itp", BuildPalette({PaletteCategory(3, "Merchants")})));
        ASSERT_TRUE(WriteWorkFile("my_shop.utm", BuildPaletteBlueprint("UTM ", "Corner Shop", 3)));
        m_pFrame = std::make_unique<TfrmFrame>();
        // The frame is the Qt parent and deletes the pane, so resetting m_pFrame in TearDown is
        // enough.
        m_pPalette = new TfraMainPalette(m_pFrame.get());
        m_pFrame->fraPalettes = m_pPalette;
        m_pPalette->LoadPalettes();
    }
    void TearDown() override
    {
        m_pFrame.reset();
        ToolsetFixture::TearDown();
    }

    std::unique_ptr<TfrmFrame> m_pFrame;
    TfraMainPalette* m_pPalette = nullptr;
};

// In the dumped text <c2> is a category with its number, <g> a branch without one, and
// <b2025:my_odd> a blueprint with its resource type and name. Braces hold a node's children.
TEST_F(MainPalette, SortsTheModulesBlueprintsIntoTheirCategories)
{
    // A blueprint whose category the palette lacks stays at the top of the custom tree.
    EXPECT_EQ(DumpPaletteTree(m_pPalette->tvCustomItems),
              "Armour<c2> Odd<b2025:my_odd> Special<g>{Relics<c9>{Crown<b2025:my_crown>}} "
              "Weapons<c1>{Axe of the Module<b2025:my_axe>}");
    EXPECT_EQ(DumpPaletteTree(m_pPalette->tvStandardItems), "Weapons<c1>{Sword<b2025:std_sword>}");
    EXPECT_EQ(DumpPaletteTree(m_pPalette->tvCustomStores), "Merchants<c3>{Corner Shop<b2051:my_shop>}");
    // The orc asks for category 4, but only the standard palette has it, so the node stays at the
    // top of the custom tree.
    EXPECT_EQ(DumpPaletteTree(m_pPalette->tvCustomCreatures), "Module Orc<b2027:std_orc>");
    EXPECT_EQ(m_pPalette->GetCustomTree(2025), m_pPalette->tvCustomItems);
    EXPECT_EQ(m_pPalette->GetStandardTree(2027), m_pPalette->tvStandardCreatures);
    // A resource type without a palette gives null, so callers have to check the result.
    EXPECT_EQ(m_pPalette->GetCustomTree(2012), nullptr);

    // Rebuilt from the module: the module is marked modified.
    EXPECT_FALSE(m_pFrame->IsModified());
    m_pPalette->RefreshCustomPalettes(false);
    EXPECT_TRUE(m_pFrame->IsModified());
}

TEST_F(MainPalette, UpdateBlueprintNodeAddsThenMovesTheNodeAndSelectsIt)
{
    // The record holds only pointers to the name and the resource name, so both have to outlive
    // each call that uses it.
    const CResRef l_cName("my_sword");
    CTavLocString l_sName;
    l_sName.AddString(0, "Module Sword");
    TQDCustomPaletteDataStruct l_record;
    l_record.ResRef = &l_cName;
    l_record.PaletteID = 1;
    l_record.PaletteKind = 10;
    l_record.ResType = 2025;
    l_record.Name = &l_sName;
    // With no Node in the record a new one is made, in the custom tree of the kind and under the
    // category given by PaletteID.
    QTreeWidgetItem* l_pNode = m_pPalette->UpdateBlueprintNode(&l_record);
    ASSERT_NE(l_pNode, nullptr);
    EXPECT_EQ(l_pNode->parent()->text(0).toStdString(), "Weapons");
    EXPECT_EQ(l_pNode->text(0).toStdString(), "Module Sword");
    // The update also brings the node into view: the custom tab comes to the front, the button of
    // the kind is pressed and the node becomes current.
    EXPECT_EQ(m_pPalette->tvCustomItems->currentItem(), l_pNode);
    EXPECT_EQ(m_pPalette->pcMain->currentWidget(), m_pPalette->tsCustom);
    EXPECT_TRUE(m_pPalette->tbItems->isChecked());
    EXPECT_EQ(m_pPalette->GetActiveTree(), m_pPalette->tvCustomItems);

    // Edited again into another category: the same node moves, no second one appears.
    l_record.Node = l_pNode;
    l_record.PaletteID = 2;
    QTreeWidgetItem* l_pMoved = m_pPalette->UpdateBlueprintNode(&l_record);
    EXPECT_EQ(l_pMoved, l_pNode);
    EXPECT_EQ(l_pMoved->parent()->text(0).toStdString(), "Armour");
    EXPECT_EQ(m_pPalette->tvCustomItems->currentItem(), l_pMoved);
    int l_nCopies = 0;
    // Walks the whole tree, not just the two categories, so a copy left anywhere would be counted.
    for (QTreeWidgetItemIterator l_it(m_pPalette->tvCustomItems); *l_it != nullptr; ++l_it) {
        l_nCopies += GetPaletteNodeResRef(*l_it) == l_cName ? 1 : 0;
    }
    EXPECT_EQ(l_nCopies, 1);

    // A record of no custom kind, or without a name, changes nothing.
    l_record.PaletteKind = 5;
    // The record still names a valid node here, and the refusal must come before that node is
    // touched.
    EXPECT_EQ(m_pPalette->UpdateBlueprintNode(&l_record), nullptr);
    l_record.PaletteKind = 10;
    l_record.ResRef = nullptr;
    EXPECT_EQ(m_pPalette->UpdateBlueprintNode(&l_record), nullptr);
}

TEST_F(MainPalette, SelectingForPaintingPressesTheKindsButton)
{
    // The module's blueprint of a name is found before the game's of the same name.
    QTreeWidgetItem* l_pOrc = m_pPalette->SelectBlueprint(2027, false, CResRef("std_orc"));
    ASSERT_NE(l_pOrc, nullptr);
    EXPECT_EQ(l_pOrc->treeWidget(), m_pPalette->tvCustomCreatures);
    EXPECT_FALSE(m_pPalette->tbCreatures->isChecked());
    // The custom items have no std_sword, so the search goes on to the standard tree.
    QTreeWidgetItem* l_pSword = m_pPalette->SelectBlueprint(2025, true, CResRef("std_sword"));
    ASSERT_NE(l_pSword, nullptr);
    EXPECT_TRUE(m_pPalette->tbItems->isChecked());
    EXPECT_EQ(m_pPalette->GetActiveTree(), m_pPalette->tvStandardItems);
    EXPECT_EQ(m_pPalette->tvStandardItems->currentItem(), l_pSword);
    EXPECT_EQ(m_pPalette->SelectBlueprint(2025, true, CResRef("nothing")), nullptr);
    // Selecting the selected node again still tells the tree's change handler.
    int l_nChanges = 0;
    QObject::connect(m_pPalette->tvStandardItems, &QTreeWidget::currentItemChanged, [&]() { ++l_nChanges; });
    m_pPalette->SelectBlueprint(2025, true, CResRef("std_sword"));
    // QTreeWidget sends no signal when the current item is set to itself, so SelectBlueprint has
    // to bring the change about. Exactly one is expected, since a second would make the handlers
    // work twice.
    EXPECT_EQ(l_nChanges, 1);

    m_pPalette->SelectBlueprintForPainting(l_pOrc);
    EXPECT_TRUE(m_pPalette->tbCreatures->isChecked());
    // Only one paint button is down at a time: pressing the creatures' button releases the items'.
    EXPECT_FALSE(m_pPalette->tbItems->isChecked());
    EXPECT_EQ(m_pPalette->GetPaintResType(), 2027);
    EXPECT_EQ(m_pPalette->GetActiveTree(), m_pPalette->tvCustomCreatures);
    EXPECT_EQ(m_pPalette->tvCustomCreatures->currentItem(), l_pOrc);

    // Terrain has no blueprint tree.
    m_pPalette->sbTerrain->click();
    // Callers of GetActiveTree have to expect null while terrain is chosen.
    EXPECT_EQ(m_pPalette->GetActiveTree(), nullptr);
    EXPECT_EQ(m_pPalette->pcMain->currentWidget(), m_pPalette->tsTerrain);
}

TEST_F(MainPalette, SavedPalettesReadBackEqual)
{
    std::string l_sBefore[TfraMainPalette::kKindCount];
    // Listed in the same order as l_aSecond below, because the two are compared by index. Both
    // arrays need one tree for each of the kKindCount kinds.
    QTreeWidget* l_aTrees[] = {
        m_pPalette->tvCustomCreatures, m_pPalette->tvCustomDoors,      m_pPalette->tvCustomEncounters,
        m_pPalette->tvCustomItems,     m_pPalette->tvCustomPlaceables, m_pPalette->tvCustomSounds,
        m_pPalette->tvCustomStores,    m_pPalette->tvCustomTriggers,   m_pPalette->tvCustomWaypoints};
    for (int i = 0; i < TfraMainPalette::kKindCount; ++i) {
        l_sBefore[i] = DumpPaletteTree(l_aTrees[i]);
    }
    ASSERT_TRUE(m_pPalette->SavePalettes(GetWorkFolderPath()));
    for (const char* l_pFile :
         {"creaturepalcus.itp", "doorpalcus.itp", "encounterpalcus.itp", "itempalcus.itp", "placeablepalcus.itp",
          "soundpalcus.itp", "storepalcus.itp", "triggerpalcus.itp", "waypointpalcus.itp"}) {
        // A file is written for each kind, even for doors, which have no category and no blueprint
        // here.
        EXPECT_TRUE(WorkFileExists(l_pFile)) << l_pFile;
    }
    // A second pane reads the saved palettes as they are (blueprints included).
    TfraMainPalette l_second;
    // True takes the saved files as they are. False would rebuild the trees from the module's
    // blueprints and prove nothing about the files.
    l_second.RefreshCustomPalettes(true);
    QTreeWidget* l_aSecond[] = {l_second.tvCustomCreatures, l_second.tvCustomDoors,      l_second.tvCustomEncounters,
                                l_second.tvCustomItems,     l_second.tvCustomPlaceables, l_second.tvCustomSounds,
                                l_second.tvCustomStores,    l_second.tvCustomTriggers,   l_second.tvCustomWaypoints};
    for (int i = 0; i < TfraMainPalette::kKindCount; ++i) {
        // The orc at the top of the creature tree has to survive as well, although no category
        // holds it.
        EXPECT_EQ(DumpPaletteTree(l_aSecond[i]), l_sBefore[i]) << i;
    }

    // A failed write is reported and leaves the saved palette as it was.
    const std::string l_sSaved = ReadWorkFile("itempalcus.itp");
    {
        // The failure lasts only for this block. It strikes at the rename, the step that would put
        // the new file in the old one's place.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        EXPECT_FALSE(m_pPalette->SavePalettes(GetWorkFolderPath()));
    }
    EXPECT_EQ(ReadWorkFile("itempalcus.itp"), l_sSaved);
    EXPECT_FALSE(m_pPalette->SavePalettes(CTavString()));
}

// The pane keeps at least 219 pixels; there, and wider, every paint button shows whole, none on
// another, inside the frame and above the palettes' pages.
TEST_F(MainPalette, PaintButtonsWrapWithoutOverlapInTheNarrowestPane)
{
    // The narrowest width, one slightly wider and one with ample room, each with a fresh pane.
    for (const int l_nWidth : {219, 300, 900}) {
        SCOPED_TRACE(l_nWidth);
        TfraMainPalette l_palette;
        l_palette.resize(l_nWidth, 600);
        l_palette.show();
        // The layout is worked out only once the pane is shown and its events are handled. Before
        // that the buttons have no final places to measure.
        QCoreApplication::processEvents();
        // Qt enlarges a window that is asked to be smaller than its minimum. The checks below
        // would then run at another width than the one named.
        ASSERT_EQ(l_palette.width(), l_nWidth);
        const std::vector<QToolButton*> l_buttons = {
            l_palette.sbTerrain,    l_palette.sbStartLocation, l_palette.tbCreatures,  l_palette.tbDoors,
            l_palette.tbEncounters, l_palette.tbItems,         l_palette.tbPlaceables, l_palette.tbSounds,
            l_palette.tbStores,     l_palette.tbTriggers,      l_palette.tbWaypoints};
        // Buttons and pages may sit in different parent widgets, so each rectangle is first
        // brought into the pane's own coordinates.
        const QRect l_pages(l_palette.spPlot->mapTo(&l_palette, QPoint(0, 0)), l_palette.spPlot->size());
        for (size_t i = 0; i < l_buttons.size(); ++i) {
            const QRect l_rect(l_buttons[i]->mapTo(&l_palette, QPoint(0, 0)), l_buttons[i]->size());
            // Narrower than its size hint, a button would cut off its content.
            EXPECT_GE(l_rect.width(), l_buttons[i]->sizeHint().width()) << l_buttons[i]->objectName().toStdString();
            EXPECT_TRUE(l_palette.rect().contains(l_rect)) << l_buttons[i]->objectName().toStdString();
            EXPECT_FALSE(l_rect.intersects(l_pages)) << l_buttons[i]->objectName().toStdString();
            // Comparing only with earlier buttons covers each pair once: 11 buttons make 55 pairs.
            for (size_t j = 0; j < i; ++j) {
                const QRect l_other(l_buttons[j]->mapTo(&l_palette, QPoint(0, 0)), l_buttons[j]->size());
                EXPECT_FALSE(l_rect.intersects(l_other))
                    << l_buttons[i]->objectName().toStdString() << " on " << l_buttons[j]->objectName().toStdString();
            }
        }
    }
}

TEST_F(MainPalette, TerrainPageListsTheTilesetsTypesAndGroups)
{
    // A group count past the sections the file has is cut at the sections that exist.
    ASSERT_TRUE(WriteWorkFile("tmill01.set",
                              "[GENERAL]\r\nType=SET\r\nVersion=V1.0\r\n"
                              "[TERRAIN TYPES]\r\nCount=2\r\n[TERRAIN0]\r\nName=Grass\r\n"
                              "[TERRAIN1]\r\nName=Water\r\n[CROSSER TYPES]\r\nCount=1\r\n"
                              "[CROSSER0]\r\nName=Road\r\n[GROUPS]\r\nCount=99999\r\n"
                              "[GROUP0]\r\nName=Tower\r\n[GROUP1]\r\nName=Bridge\r\n"));
    m_pPalette->LoadTilesetPages(CResRef("tmill01"));
    auto l_captions = [](QTreeWidget* a_pTree) {
        std::string l_sOut;
        for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
            l_sOut += (i > 0 ? " " : "") + a_pTree->topLevelItem(i)->text(0).toStdString();
        }
        return l_sOut;
    };
    // Terrain keeps the file's order: the terrain types, then the crossers, then two entries that
    // the pane adds itself.
    EXPECT_EQ(l_captions(m_pPalette->tvTerrain), "Grass Water Road RaiseLower Eraser");
    // Groups are sorted by name instead, so Bridge, the file's second group, comes first. Only
    // these two show, in spite of the count of 99999.
    EXPECT_EQ(l_captions(m_pPalette->tvTiles), "Bridge Tower");
    // Each entry says what it paints with and, sorted or not, its own index in its tileset list.
    auto l_paints = [](QTreeWidget* a_pTree) {
        // Writes each entry as kind:index, the two values that painting needs.
        std::string l_sOut;
        for (int i = 0; i < a_pTree->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* l_pNode = a_pTree->topLevelItem(i);
            l_sOut += (i > 0 ? " " : "") + std::to_string(static_cast<int>(GetPaletteTerrainKind(l_pNode))) + ":" +
                      std::to_string(GetPaletteTerrainIndex(l_pNode));
        }
        return l_sOut;
    };
    // The index starts again for each list: Grass 2:0 and Water 2:1 are terrain types, Road 3:0 is
    // the first crosser. The two added entries belong to no list and carry -1.
    EXPECT_EQ(l_paints(m_pPalette->tvTerrain), "2:0 2:1 3:0 4:-1 5:-1");
    // Bridge stands first but keeps index 1, its place in the file, so painting must use the
    // stored index and not the row.
    EXPECT_EQ(l_paints(m_pPalette->tvTiles), "1:1 1:0");
    // An unknown tileset empties both pages, the two added entries included, so nothing of the
    // last tileset stays on offer.
    m_pPalette->LoadTilesetPages(CResRef("nosuchset"));
    EXPECT_EQ(m_pPalette->tvTiles->topLevelItemCount(), 0);
    EXPECT_EQ(m_pPalette->tvTerrain->topLevelItemCount(), 0);
}

}  // namespace
