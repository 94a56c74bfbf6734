// The area dialogs without the demo installation: the colour palette, the tile properties, the
// area properties with their lighting schemes and the environment dialog, over 2DA tables, models
// and sound folders written by each test, and a talk table whose texts are their references.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "qdtoolset/area.h"
#include "qdtoolset/colorselection.h"
#include "qdtoolset/dlgareaproperties.h"
#include "qdtoolset/gitfile.h"
#include "qdtoolset/numberedit.h"
#include "qdtoolset/qdtdgenv.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/tiledialog.h"
#include "qdtoolset/tiles.h"
#include "qdtoolset/viewerarea.h"
#include "tavbase/tlktable.h"
#include "testsupport/areaviewfixture.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tilesetwriter.h"
#include "testsupport/toolsetfixture.h"

namespace areadialogs_test {

// A 2DA text: the header, the column line and one line per row (cells as given).
std::string Table(const std::string& a_sColumns, const std::vector<std::string>& a_rows)
{
    // The blank line after the header takes the place of the format's optional default line. Each
    // row starts with its own number, which equals its position in a_rows, so tests can name rows
    // by index. Cells are split at blanks, so a value with a blank inside would shift the cells
    // after it; "****" stands for an empty cell.
    std::string l_s = "2DA V2.0\n\n   " + a_sColumns + "\n";
    for (size_t l_n = 0; l_n < a_rows.size(); ++l_n) {
        l_s += std::to_string(l_n) + " " + a_rows[l_n] + "\n";
    }
    return l_s;
}

// "lightcolor" of a_nRows rows; row n has red n/255, green 0.5 and blue 0 (row 0 red 1.0).
std::string LightColors(int a_nRows)
{
    std::vector<std::string> l_rows;
    for (int l_n = 0; l_n < a_nRows; ++l_n) {
        // std::to_string keeps six decimals and may round down, and a reader that truncates would
        // then lose a step. Row 2 is 2/255 = 0.0078431, which would print as 0.007843 and give
        // 1.99997, so 1. With the added 1e-6 it prints as 0.007844 and gives 2.0002, so 2.
        const std::string l_sRed = l_n == 0 ? "1.0" : std::to_string(static_cast<double>(l_n) / 255.0 + 1e-6);
        l_rows.push_back("Row" + std::to_string(l_n) + " " + l_sRed + " 0.5 0");
    }
    return Table("LABEL TOOLSETRED TOOLSETGREEN TOOLSETBLUE", l_rows);
}

// The colour row n of LightColors gives.
uint32_t RowColor(int a_nRow)
{
    // Red sits in the low byte and green in the second. Green 0.5 is 127.5 of 255, cut to 127, so
    // row 13 is 13 + 127 * 256 = 32525. Red alone differs from row to row, which lets one colour
    // identify the row it came from.
    return (a_nRow == 0 ? 255u : static_cast<uint32_t>(a_nRow)) + 127u * 256u;
}

// A text tile model: its root, the named nodes under it, and animations of length 1.
std::string TileModel(const std::string& a_sName, const std::vector<std::string>& a_nodes,
                      const std::vector<std::string>& a_animations)
{
    // The geometry block has to be closed before the animations start, so the text is built in
    // that order. Every node and animation is tied to the model's name.
    std::string l_s = "newmodel " + a_sName + "\nsetsupermodel " + a_sName + " NULL\nbeginmodelgeom " + a_sName +
                      "\nnode dummy " + a_sName + "\n parent NULL\nendnode\n";
    for (const std::string& r_sNode : a_nodes) {
        // Node names carry the model name as a prefix: "ml1" in model tpd_main1 becomes
        // tpd_main1ml1. They all hang directly under the root.
        l_s += "node dummy " + a_sName + r_sNode + "\n parent " + a_sName + "\nendnode\n";
    }
    l_s += "endmodelgeom " + a_sName + "\n";
    for (const std::string& r_sAnimation : a_animations) {
        l_s += "newanim " + r_sAnimation + " " + a_sName + "\n length 1\n transtime 0\n node dummy " + a_sName +
               "\n  parent NULL\n endnode\ndoneanim " + r_sAnimation + " " + a_sName + "\n";
    }
    return l_s + "donemodel " + a_sName + "\n";
}

// Common ground of all the dialog tests: an installation folder with its aliases, a work folder
// for 2DA tables and a global talk table. Derived fixtures write their tables after this SetUp and
// before a dialog is built, because the dialogs fill their lists while they are constructed.
class DialogFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Alias]\nHD0=.\\\nOVERRIDE=.\\override\nMODULES=.\\modules\n"
                                                   "AMBIENT=.\\ambient\nMUSIC=.\\music\n"));
        // The aliases have to be known before the talk table is opened, since its name is given
        // through HD0.
        m_base.LoadAliases("qdv.ini");
        ASSERT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0"));
        ASSERT_TRUE(m_install.WriteFile("dialog.tlk", qdv::test::BuildReferenceTalkTable()));
        m_pTalk = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalk->OpenMainTable("HD0:dialog"), 1);
        // The global is a plain pointer and m_pTalk stays the owner, so the table has to live as
        // long as anything that looks up a text.
        g_pTlkTable = m_pTalk.get();
    }
    void TearDown() override
    {
        // Teardown runs against the order of SetUp: the global is cleared before the table is
        // freed, so it never points to a dead object, and the base fixture goes last.
        g_pTlkTable = nullptr;
        m_pTalk.reset();
        ToolsetFixture::TearDown();
    }
    std::unique_ptr<TAreaTile> Tile(const char* a_pModel)
    {
        // The tile is made without a scene, since the dialogs need only its model name and its
        // light and loop bytes. The test keeps ownership and hands raw pointers to the dialog, so
        // the tile must outlive the dialog. snprintf cuts a name that is too long and still
        // terminates it.
        auto l_pTile = std::make_unique<TAreaTile>(static_cast<Scene*>(nullptr));
        std::snprintf(l_pTile->ModelResRef, sizeof(l_pTile->ModelResRef), "%s", a_pModel);
        return l_pTile;
    }

    std::unique_ptr<CTlkTable> m_pTalk;
    // Stands in for the user. Answers are queued before the click that opens a modal dialog and
    // are used up in the order they were queued; messages shown along the way are recorded for the
    // test to read.
    qdv::test::ScriptedPrompter m_prompter;
};

// ---- Colour palette ----

using ColorSelectionDialog = DialogFixture;

// Covers both layouts. In the wide one, cell n shows table row n and rows past the last cell are
// ignored. In the narrow one, 16 choices fill the left four columns of an eight-column grid,
// taking every second row.
TEST_F(ColorSelectionDialog, WideFillsEveryCellNarrowTheLeftHalfWithEvenRowsAndSurplusRowsAreDropped)
{
    ASSERT_TRUE(WriteWorkFile("lightcolor.2da", LightColors(40)));
    TdlgColorSelection l_dialog(nullptr);
    l_dialog.SelectPalette(TdlgColorSelection::kWideLightColors);
    EXPECT_FALSE(l_dialog.IsNarrow());
    for (int l_nCell = 0; l_nCell < TdlgColorSelection::kCells; ++l_nCell) {
        EXPECT_EQ(l_dialog.CellColor(l_nCell), RowColor(l_nCell)) << "cell " << l_nCell;
    }
    TdlgColorSelection l_narrow(nullptr);
    l_narrow.SelectPalette(TdlgColorSelection::kNarrowLightColors);
    EXPECT_TRUE(l_narrow.IsNarrow());
    // isHidden tells whether the widget itself was hidden and works before the dialog is shown.
    // isVisible would be false for every child of an unshown dialog and prove nothing.
    EXPECT_TRUE(l_narrow.pExtra->isHidden());
    for (int l_nIndex = 0; l_nIndex < 16; ++l_nIndex) {
        // Turns a narrow index into a cell, four to a line of eight: index 5 is 8 * 1 + 1 = cell 9
        // and shows row 10, and index 15 is 8 * 3 + 3 = cell 27 and shows row 30.
        const int l_nCell = 8 * (l_nIndex / 4) + l_nIndex % 4;
        EXPECT_EQ(l_narrow.CellColor(l_nCell), RowColor(2 * l_nIndex)) << "left cell " << l_nCell;
        EXPECT_NE(l_narrow.CellColor(l_nCell + 4), RowColor(2 * l_nIndex)) << "the right half keeps its colour";
    }
}

TEST_F(ColorSelectionDialog, ComponentsAreTruncatedAndNamedInTheHint)
{
    // Two rows only, so that three situations can be told apart: a row with values, a row whose
    // cells are empty, and cells that have no row at all.
    ASSERT_TRUE(WriteWorkFile("tilecolor.2da", Table("LABEL TOOLSETRED TOOLSETGREEN TOOLSETBLUE",
                                                     {"Orange 1.0 0.5 0", "Empty **** **** ****"})));
    TdlgColorSelection l_dialog(nullptr);
    l_dialog.SelectPalette(TdlgColorSelection::kTileColors);
    // 0.5 * 255 is 127.5, which is cut and not rounded to 128. The hint has to show the same whole
    // numbers as the colour.
    EXPECT_EQ(l_dialog.CellColor(0), 255u + 127u * 256u);
    EXPECT_EQ(l_dialog.Cell(0)->property("Hint").toString(), QStringLiteral("255, 127, 0|"));
    EXPECT_EQ(l_dialog.CellColor(1), 0u) << "empty cells read 0";
    // The table ends at row 1, so cells 2 and 31 are both untouched and must still share the
    // colour they were designed with.
    const uint32_t l_nDesign = l_dialog.CellColor(2);
    EXPECT_EQ(l_dialog.CellColor(31), l_nDesign) << "cells without a row keep their design colour";
}

TEST_F(ColorSelectionDialog, SelectionFramesClicksAndTheResultOutsideTheCells)
{
    ASSERT_TRUE(WriteWorkFile("lightcolor.2da", LightColors(32)));
    TdlgColorSelection l_dialog(nullptr);
    l_dialog.SelectPalette(TdlgColorSelection::kWideLightColors);
    // The frames are checked with isVisible further down, which is true only when the dialog
    // itself is on screen.
    l_dialog.show();
    // 77 is not a cell index, so finding it unchanged afterwards proves that the failing getters
    // leave their output alone.
    uint32_t l_nColor = 77;
    int32_t l_nIndex = 77;
    // An index outside the cells selects nothing. Both getters then return false, so callers must
    // look at the return value before they use the output.
    l_dialog.SelectCell(40);
    EXPECT_FALSE(l_dialog.GetSelectedColor(&l_nColor));
    EXPECT_FALSE(l_dialog.GetSelectedIndex(&l_nIndex));
    EXPECT_EQ(l_nColor, 77u) << "untouched";
    EXPECT_EQ(l_nIndex, 77);

    // Two frame shapes exist, one for each half of the grid. Cell 13 is column 13 % 8 = 5, in the
    // right half; cell 9 is column 1, in the left half. Only the frame for the half in use may be
    // visible.
    QTest::mouseClick(l_dialog.Cell(13), Qt::LeftButton);
    ASSERT_TRUE(l_dialog.GetSelectedIndex(&l_nIndex));
    EXPECT_EQ(l_nIndex, 13);
    ASSERT_TRUE(l_dialog.GetSelectedColor(&l_nColor));
    EXPECT_EQ(l_nColor, RowColor(13));
    EXPECT_TRUE(l_dialog.SelectRightShape->isVisible());
    EXPECT_FALSE(l_dialog.SelectLeftShape->isVisible());
    // The frame starts 4 pixels left of and 2 pixels above the cell, so that it surrounds the
    // cell.
    EXPECT_EQ(l_dialog.SelectRightShape->pos(), l_dialog.Cell(13)->pos() - QPoint(4, 2));
    QTest::mouseClick(l_dialog.Cell(9), Qt::LeftButton);
    EXPECT_TRUE(l_dialog.SelectLeftShape->isVisible());
    EXPECT_FALSE(l_dialog.SelectRightShape->isVisible());

    // A double click picks the cell and accepts the dialog in one go, so the result must already
    // hold the new index when the dialog closes.
    QTest::mouseDClick(l_dialog.Cell(2), Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    ASSERT_TRUE(l_dialog.GetSelectedIndex(&l_nIndex));
    EXPECT_EQ(l_nIndex, 2);
}

// ---- Tile properties ----

class TilePropertiesDialog : public DialogFixture {
protected:
    void SetUp() override
    {
        // The aliases and folders from the base are needed before any file is written. A failed
        // ASSERT there returns only from that function, after which gtest skips the test body.
        DialogFixture::SetUp();
        ASSERT_TRUE(WriteWorkFile("lightcolor.2da", LightColors(32)));
        // Without the engine's resource hooks models are files of the installation folder.
        ASSERT_TRUE(m_install.WriteFile("tpd_main1.mdl", TileModel("tpd_main1", {"ml1"}, {})));
        // Each model isolates one case: the first has a single main light node, this one has only
        // the second loop animation, and tpd_full has everything the dialog can offer.
        ASSERT_TRUE(m_install.WriteFile("tpd_loop2.mdl", TileModel("tpd_loop2", {}, {"AnimLoop02"})));
        ASSERT_TRUE(m_install.WriteFile("tpd_full.mdl", TileModel("tpd_full", {"ml1", "ml2", "sl1", "sl2"},
                                                            {"AnimLoop01", "AnimLoop02", "AnimLoop03"})));
    }
    static bool Shows(const QFrame* a_pSwatch, uint32_t a_nColor)
    {
        // The swatch keeps its colour in a dynamic property. An unset property converts to 0, the
        // same as black, so validity is checked first; otherwise a swatch without a colour would
        // pass as a black one.
        const QVariant l_shown = a_pSwatch->property("ShownColor");
        return l_shown.isValid() && l_shown.toUInt() == a_nColor;
    }
};

TEST_F(TilePropertiesDialog, OnlyWhatTheModelHasIsOffered)
{
    // The dialog reads the model to find out which lights and loops exist. With just an ml1 node,
    // the first main light and its label are enabled and the other six controls stay off.
    std::unique_ptr<TAreaTile> l_pMain = Tile("tpd_main1");
    l_pMain->MainLight1 = 4;
    std::vector<TAreaTile*> l_tiles{l_pMain.get()};
    TdlgTileProperties l_dialog(nullptr, &l_tiles);
    EXPECT_TRUE(l_dialog.pMainLight1->isEnabled());
    EXPECT_TRUE(l_dialog.lMainLight1->isEnabled());
    EXPECT_TRUE(Shows(l_dialog.pMainLight1, RowColor(4)));
    for (QWidget* l_pOff : std::initializer_list<QWidget*>{l_dialog.pMainLight2, l_dialog.pSourceLight1,
                                                           l_dialog.pSourceLight2, l_dialog.xbAnimLoop1,
                                                           l_dialog.xbAnimLoop2, l_dialog.xbAnimLoop3}) {
        EXPECT_FALSE(l_pOff->isEnabled()) << l_pOff->objectName().toStdString();
    }

    // The reverse case: a loop without any light. The second box is enabled and ticked from the
    // tile's byte, and its neighbours stay off, so each loop is judged by its own animation.
    std::unique_ptr<TAreaTile> l_pLoop = Tile("tpd_loop2");
    l_pLoop->AnimLoop2 = 1;
    std::vector<TAreaTile*> l_loops{l_pLoop.get()};
    TdlgTileProperties l_loopDialog(nullptr, &l_loops);
    EXPECT_FALSE(l_loopDialog.xbAnimLoop1->isEnabled());
    EXPECT_TRUE(l_loopDialog.xbAnimLoop2->isEnabled());
    EXPECT_TRUE(l_loopDialog.xbAnimLoop2->isChecked());
    EXPECT_FALSE(l_loopDialog.xbAnimLoop3->isEnabled());
    EXPECT_FALSE(l_loopDialog.pMainLight1->isEnabled());
}

TEST_F(TilePropertiesDialog, TheFirstTileSuppliesAValueAndOkWritesAllSevenBytesToEveryTile)
{
    // The three tiles disagree on purpose. Where the first has 0 and a later one has a value, as
    // with MainLight2 (0, 9, 30), the first tile's 0 must win.
    std::unique_ptr<TAreaTile> l_pFirst = Tile("tpd_full");
    l_pFirst->MainLight1 = 6;
    l_pFirst->SourceLight1 = 5;
    l_pFirst->AnimLoop3 = 1;
    std::unique_ptr<TAreaTile> l_pSecond = Tile("tpd_full");
    l_pSecond->MainLight1 = 20;
    l_pSecond->MainLight2 = 9;
    l_pSecond->AnimLoop1 = 1;
    // No file exists for this model. The tile takes part all the same and gets every value on OK,
    // although nothing could be offered for it on its own.
    std::unique_ptr<TAreaTile> l_pBare = Tile("tpd_missing");
    l_pBare->MainLight2 = 30;
    std::vector<TAreaTile*> l_tiles{l_pFirst.get(), l_pSecond.get(), l_pBare.get()};
    TdlgTileProperties l_dialog(nullptr, &l_tiles);
    EXPECT_TRUE(Shows(l_dialog.pMainLight1, RowColor(6)));
    // Source index 5 is left-half cell 9 of the narrow layout, which shows row 10.
    EXPECT_TRUE(Shows(l_dialog.pSourceLight1, RowColor(10)));
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    // OK overwrites whole tiles rather than just edited fields: the second tile's MainLight2 of 9
    // and its AnimLoop1 are lost even though nobody touched those controls.
    for (const TAreaTile* l_pTile : l_tiles) {
        EXPECT_EQ(l_pTile->MainLight1, 6);
        EXPECT_EQ(l_pTile->MainLight2, 0) << "the first tile's value";
        EXPECT_EQ(l_pTile->SourceLight1, 5);
        EXPECT_EQ(l_pTile->SourceLight2, 0);
        EXPECT_EQ(l_pTile->AnimLoop1, 0);
        EXPECT_EQ(l_pTile->AnimLoop2, 0);
        EXPECT_EQ(l_pTile->AnimLoop3, 1);
    }
}

TEST_F(TilePropertiesDialog, PickingASourceLightCancelAndDefaults)
{
    std::unique_ptr<TAreaTile> l_pTile = Tile("tpd_full");
    l_pTile->SourceLight1 = 5;
    l_pTile->MainLight1 = 2;
    std::vector<TAreaTile*> l_tiles{l_pTile.get()};
    TdlgTileProperties l_dialog(nullptr, &l_tiles);
    l_dialog.show();
    int32_t l_nPreselected = -1;
    // The answer runs inside the mouseClick below, while the palette is open, so capturing the
    // local by reference is sound. The checks here are EXPECT because gtest's ASSERT returns
    // without a value, which a lambda that returns a dialog code cannot do.
    m_prompter.AnswerDialog([&l_nPreselected](QDialog* a_pDialog) {
        auto* l_pPalette = dynamic_cast<TdlgColorSelection*>(a_pDialog);
        EXPECT_NE(l_pPalette, nullptr);
        if (l_pPalette != nullptr) {
            EXPECT_TRUE(l_pPalette->IsNarrow());
            l_pPalette->GetSelectedIndex(&l_nPreselected);
        }
        return QDialog::Accepted;
    });
    // Source lights open the narrow palette with the current choice selected. Byte 5 becomes cell
    // 9 on the way in and, confirmed unchanged, 4 * 1 + 1 = 5 on the way out. Storing the cell
    // number directly would give 9.
    QTest::mouseClick(l_dialog.pSourceLight1, Qt::LeftButton);
    EXPECT_EQ(l_nPreselected, 9);
    EXPECT_EQ(l_dialog.SourceLight1, 5) << "the same cell confirmed";

    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pPalette = dynamic_cast<TdlgColorSelection*>(a_pDialog);
        if (l_pPalette != nullptr) {
            QTest::mouseClick(l_pPalette->Cell(26), Qt::LeftButton);
        }
        return QDialog::Accepted;
    });
    // Main lights use the wide palette, where cell and byte are the same number, so cell 26 is
    // stored as 26 and shown with the colour of row 26.
    QTest::mouseClick(l_dialog.pMainLight1, Qt::LeftButton);
    EXPECT_EQ(l_dialog.MainLight1, 26);
    EXPECT_TRUE(Shows(l_dialog.pMainLight1, RowColor(26)));
    // Defaults returns to what the tile held when the dialog opened, here 2, and the swatch has to
    // follow the value back.
    QTest::mouseClick(l_dialog.bDefaults, Qt::LeftButton);
    EXPECT_EQ(l_dialog.MainLight1, 2) << "the stored value again";
    EXPECT_TRUE(Shows(l_dialog.pMainLight1, RowColor(2)));

    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        if (auto* l_pPalette = dynamic_cast<TdlgColorSelection*>(a_pDialog)) {
            QTest::mouseClick(l_pPalette->Cell(30), Qt::LeftButton);
        }
        return QDialog::Accepted;
    });
    // A third pick gives Cancel something to discard. Picks change only the dialog's own fields;
    // the tile's bytes are written by OK, so it still holds 2 and 5 afterwards.
    QTest::mouseClick(l_dialog.pMainLight1, Qt::LeftButton);
    QTest::mouseClick(l_dialog.bCancel, Qt::LeftButton);
    EXPECT_EQ(l_dialog.result(), QDialog::Rejected);
    EXPECT_EQ(l_pTile->MainLight1, 2);
    EXPECT_EQ(l_pTile->SourceLight1, 5);
}

TEST_F(TilePropertiesDialog, ALightByteBeyondThePaletteShowsNoColour)
{
    std::unique_ptr<TAreaTile> l_pTile = Tile("tpd_full");
    // 200 lies far beyond the 16 source choices, and 32 is the first value past the main light
    // cells 0 to 31. Both nodes exist in the model, so the controls stay enabled and only the
    // colour is absent.
    l_pTile->SourceLight1 = 200;
    l_pTile->MainLight2 = 32;
    std::vector<TAreaTile*> l_tiles{l_pTile.get()};
    TdlgTileProperties l_dialog(nullptr, &l_tiles);
    EXPECT_TRUE(l_dialog.pSourceLight1->isEnabled());
    EXPECT_FALSE(l_dialog.pSourceLight1->property("ShownColor").isValid());
    EXPECT_FALSE(l_dialog.pMainLight2->property("ShownColor").isValid());
    // OK without a new pick must hand the byte back as it was. Clamping it to the palette would
    // change an area that was merely looked at.
    QTest::mouseClick(l_dialog.bOK, Qt::LeftButton);
    EXPECT_EQ(l_pTile->SourceLight1, 200) << "kept as read";
}

// ---- Lighting schemes ----

// "environment": row 0 day, 1 cycle, 2 dark night with an empty clip distance, 3 no caption.
std::string Environment()
{
    // The odd cells are deliberate: blue 300 does not fit a byte, shadow alpha 0.999 tells cutting
    // from rounding, "dark" stands for any word other than light and cycle, and the last row has
    // no string reference.
    return Table("LABEL STRREF DAYNIGHT LIGHT_AMB_RED LIGHT_AMB_GREEN LIGHT_AMB_BLUE LIGHT_FOG LIGHT_FOG_RED "
                 "DARK_FOG DARK_SHADOWS RAIN SNOW LIGHTNING WIND SKYBOX SHADOW_ALPHA FOG_CLIP_DIST",
                 {"Day 68730 light 10 20 300 5 7 0 1 40 2 3 1 2 0.55 60",
                  "Cycle 68731 cycle 1 2 3 0 0 0 0 0 0 0 0 0 0.999 70",
                  "Night 68732 dark 0 0 0 0 0 50 1 0 0 0 0 0 0.5 ****",
                  "Hidden **** light 0 0 0 0 0 0 0 0 0 0 0 0 0.5 45"});
}

class LightingScheme : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // Written before any test builds TdlgAreaProperties, whose constructor reads the table to
        // fill the list of schemes.
        ASSERT_TRUE(WriteWorkFile("environment.2da", Environment()));
    }
};

// One scheme row and what the dialog should make of it. The three flags mirror a radio group, so
// exactly one is true; the opacity is a percentage made from the alpha between 0 and 1.
struct SchemeCase {
    const char* m_pName;
    int m_nRow;
    bool m_bCycle;
    bool m_bDay;
    bool m_bNight;
    int m_nOpacity;
    int m_nClip;
};

// gtest finds this overload through the type's namespace and prints the case name when a test
// fails, instead of the bytes of the struct.
void PrintTo(const SchemeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// The fixture already derives from gtest's Test class, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LightingSchemeRows : public LightingScheme, public ::testing::WithParamInterface<SchemeCase> {};

TEST_P(LightingSchemeRows, DayNightShadowAlphaAndClipDistance)
{
    const SchemeCase& r_case = GetParam();
    TdlgAreaProperties l_dialog;
    // Applying a scheme has to change two places together, the Working settings and the controls
    // of the environment dialog. The checks below read both, since a mismatch would let a later
    // store write something the user never saw.
    l_dialog.ApplyLightingScheme(r_case.m_nRow);
    const TdlgEnvironment& r_env = *l_dialog.EnvironmentDialog;
    EXPECT_EQ(r_env.rbDayNightCycle->isChecked(), r_case.m_bCycle);
    EXPECT_EQ(r_env.rbAlwaysDay->isChecked(), r_case.m_bDay);
    EXPECT_EQ(r_env.rbAlwaysNight->isChecked(), r_case.m_bNight);
    // The alpha is multiplied by 100 and cut: 0.55 gives 55 and 0.999 gives 99, not 100.
    EXPECT_EQ(l_dialog.Working.ShadowOpacity, r_case.m_nOpacity);
    EXPECT_EQ(r_env.udShadowOpacity->value(), r_case.m_nOpacity);
    // Row 2 has no clip distance and falls back to 45, the value the environment dialog also
    // starts with.
    EXPECT_EQ(l_dialog.Working.FogClipDist, static_cast<float>(r_case.m_nClip));
    EXPECT_EQ(r_env.eFogClipDistance->text(), QString::number(r_case.m_nClip));
}

// The case names become part of the test names, so they must be unique and consist of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(LightingSchemeRows, LightingSchemeRows,
                         ::testing::Values(SchemeCase{"LightIsAlwaysDay", 0, false, true, false, 55, 60},
                                           SchemeCase{"CycleIsDayAndNight", 1, true, false, false, 99, 70},
                                           SchemeCase{"AnythingElseIsAlwaysNight", 2, false, false, true, 50, 45}),
                         [](const ::testing::TestParamInfo<SchemeCase>& a_info) { return a_info.param.m_pName; });

TEST_F(LightingScheme, TheSchemeSetsColoursFogWeatherAndSkyAndTheListNamesCaptionedRows)
{
    TdlgAreaProperties l_dialog;
    ASSERT_EQ(l_dialog.lvLightingSchemes->count(), 3) << "a row without a caption is not listed";
    // The talk table answers each reference with its own number, so "#68730" shows that the
    // caption came from STRREF and not from the LABEL column.
    EXPECT_EQ(l_dialog.lvLightingSchemes->item(0)->text(), QStringLiteral("#68730"));
    l_dialog.ApplyLightingScheme(0);
    // Red | green << 8 | blue << 16, each masked to its byte.
    EXPECT_EQ(l_dialog.Working.SunAmbientColor, 10u | (20u << 8) | ((300u << 16) & 0xFF0000u));
    // Blue 300 keeps only its low byte, 300 - 256 = 44, and does not spill into higher bits. The
    // panel must show the same packed number as the settings hold.
    EXPECT_EQ(TdlgEnvironment::PanelColor(l_dialog.EnvironmentDialog->pSunAmbientColor), l_dialog.Working.SunAmbientColor);
    EXPECT_EQ(l_dialog.Working.SunFogAmount, 5);
    EXPECT_EQ(l_dialog.Working.SunFogColor, 7u);
    EXPECT_EQ(l_dialog.Working.ChanceRain, 40);
    EXPECT_EQ(l_dialog.Working.ChanceSnow, 2);
    EXPECT_EQ(l_dialog.Working.ChanceLightning, 3);
    EXPECT_EQ(l_dialog.Working.WindPower, 1);
    EXPECT_EQ(l_dialog.Working.SkyBox, 2);
    // A second scheme on the same dialog replaces the first one: the sun colour set from row 0
    // must be gone, and the DARK columns now supply the moon's fog and shadows.
    l_dialog.ApplyLightingScheme(2);
    EXPECT_EQ(l_dialog.Working.MoonFogAmount, 50);
    EXPECT_EQ(l_dialog.Working.MoonShadows, 1);
    EXPECT_EQ(l_dialog.Working.SunAmbientColor, 0u) << "a scheme with gaps gives black";
}

TEST_F(LightingScheme, APressPicksARowAndAPressOnEmptySpaceKeepsTheScheme)
{
    TdlgAreaProperties l_dialog;
    l_dialog.show();
    // The list sits on one page of a tab control. The page has to be current and shown, or the
    // item rectangles and the viewport height used below would not be laid out.
    l_dialog.pcAreaProp->setCurrentWidget(l_dialog.tsVisual);
    l_dialog.Working.LightingScheme = 1;
    l_dialog.SelectCurrentScheme();
    QWidget* l_pViewport = l_dialog.lvLightingSchemes->viewport();
    // Three pixels above the lower edge lies below the three listed rows, so the press hits no
    // item. It must neither clear the selection nor mark the scheme as changed.
    QTest::mouseClick(l_pViewport, Qt::LeftButton, {}, QPoint(5, l_pViewport->height() - 3));
    EXPECT_FALSE(l_dialog.SchemeChanged);
    EXPECT_EQ(l_dialog.Working.LightingScheme, 1);
    // Items carry their table row as user data. Position and row can differ, because rows without
    // a caption are left out, so code has to go by the data.
    EXPECT_EQ(l_dialog.lvLightingSchemes->currentItem()->data(Qt::UserRole).toInt(), 1);

    // visualItemRect answers in viewport coordinates, which is why the click goes to the viewport
    // and not to the list widget.
    const QRect l_night = l_dialog.lvLightingSchemes->visualItemRect(l_dialog.lvLightingSchemes->item(2));
    QTest::mouseClick(l_pViewport, Qt::LeftButton, {}, l_night.center());
    EXPECT_TRUE(l_dialog.SchemeChanged);
    EXPECT_EQ(l_dialog.Working.LightingScheme, 2);
    EXPECT_TRUE(l_dialog.EnvironmentDialog->rbAlwaysNight->isChecked());
}

TEST_F(LightingScheme, InteriorDisablesTheWeatherAtOnce)
{
    TdlgAreaProperties l_dialog;
    const TdlgEnvironment& r_env = *l_dialog.EnvironmentDialog;
    EXPECT_TRUE(r_env.eRain->isEnabled());
    // click() acts like the user and sends the signals. The environment dialog is never opened
    // here; its controls must already be off when it is next shown.
    l_dialog.rbInterior->click();
    for (QWidget* l_pWeather : std::initializer_list<QWidget*>{r_env.eRain, r_env.eSnow, r_env.eLightning,
                                                               r_env.tbWindPower, r_env.udRain}) {
        EXPECT_FALSE(l_pWeather->isEnabled()) << l_pWeather->objectName().toStdString();
    }
    l_dialog.rbNotInterior->click();
    EXPECT_TRUE(r_env.eRain->isEnabled());
}

// A defaults file of named entries ("Name001" ...) and its sections.
std::string DefaultsFile(const std::vector<std::string>& a_names, const std::string& a_sSections)
{
    // Number has to match the count of NameNNN keys. They count from 1 with three digits, so the
    // first entry is Name001, and each name is also the title of a section holding its values.
    std::string l_sText = "[GENERAL]\nType=SET\nVersion=V1.0\n\n[ENTRIES]\nNumber=" + std::to_string(a_names.size()) + "\n";
    for (size_t l_n = 0; l_n < a_names.size(); ++l_n) {
        char l_aKey[16];
        std::snprintf(l_aKey, sizeof(l_aKey), "Name%03d", static_cast<int>(l_n + 1));
        l_sText += std::string(l_aKey) + "=" + a_names[l_n] + "\n";
    }
    return l_sText + "\n" + a_sSections;
}

TEST_F(LightingScheme, LoadDefaultAndATileSetChangeApplyTheNamedDefaults)
{
    // The two sections differ so that the route taken shows in the result: scheme 2 comes from
    // [tsdef], scheme 1 and player setting 2 from [rural].
    ASSERT_TRUE(WriteWorkFile("areag.ini", DefaultsFile({"tsdef", "rural"}, "[tsdef]\nEnvScheme=2\nNoRest=1\n"
                                                                            "[rural]\nEnvScheme=1\nPlayerVsPlayer=2\n")));
    ASSERT_TRUE(WriteWorkFile("tsdef.set",
                              qdv::test::TileSetWriter().Set("GENERAL", "DefaultAreaProperties", "rural").Build()));
    ASSERT_TRUE(WriteWorkFile("tsbare.set", qdv::test::TileSetWriter().Set("GENERAL", "Transition", "1").Build()));
    ASSERT_TRUE(WriteWorkFile("pvpsettings.2da", Table("Label strref value", {"None 68760 0", "Full 68762 2"})));
    TdlgAreaProperties l_dialog;
    // The combo box and TilesetResRefs are parallel lists: the text at an index belongs to the
    // resource name at that same index. Both must be extended together and in the same order.
    l_dialog.cbTileSet->addItem(QStringLiteral("Defaults"));
    l_dialog.TilesetResRefs->append(QStringLiteral("tsdef"));
    l_dialog.cbTileSet->addItem(QStringLiteral("Bare"));
    l_dialog.TilesetResRefs->append(QStringLiteral("tsbare"));
    // "Load Default" takes the entry named as the tileset.
    l_dialog.Working.TileSet = CTavString("tsdef");
    // Set against the file's NoRest=1, so a ticked box afterwards can only come from the defaults.
    l_dialog.xbNoRest->setChecked(false);
    l_dialog.m_bLoadDefault->click();
    EXPECT_EQ(l_dialog.Working.LightingScheme, 2);
    EXPECT_TRUE(l_dialog.xbNoRest->isChecked()) << "typed values are replaced";
    EXPECT_TRUE(l_dialog.EnvironmentDialog->rbAlwaysNight->isChecked()) << "the scheme is applied";
    EXPECT_EQ(l_dialog.cbTileSet->currentIndex(), 0);

    // The tileset's own defaults name "rural".
    Q_EMIT l_dialog.cbTileSet->activated(0);
    // The same tileset now leads to scheme 1. Choosing it in the combo box follows the
    // DefaultAreaProperties entry of tsdef.set to [rural], while the button looked up [tsdef] by
    // name.
    EXPECT_EQ(l_dialog.Working.LightingScheme, 1);
    EXPECT_EQ(l_dialog.Working.PlayerVsPlayer, 2);
    EXPECT_EQ(l_dialog.cbPlayerVsPlayer->currentData().toInt(), 2);
    EXPECT_TRUE(l_dialog.EnvironmentDialog->rbDayNightCycle->isChecked());

    // A tileset without defaults changes the tileset alone.
    const TdlgAreaProperties::TSettings l_before = l_dialog.Working;
    l_dialog.cbTileSet->setCurrentIndex(1);
    // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand. The settings saved before are then compared field by field.
    Q_EMIT l_dialog.cbTileSet->activated(1);
    EXPECT_STREQ(l_dialog.Working.TileSet.CStr(), "tsbare");
    EXPECT_EQ(l_dialog.Working.LightingScheme, l_before.LightingScheme);
    EXPECT_EQ(l_dialog.Working.PlayerVsPlayer, l_before.PlayerVsPlayer);
    EXPECT_EQ(l_dialog.Working.NoRest, l_before.NoRest);
    EXPECT_EQ(l_dialog.Working.SunAmbientColor, l_before.SunAmbientColor);
}

// The dialog owned by an area view without a main window.
class LightingSchemeView : public LightingScheme {
protected:
    void SetUp() override
    {
        LightingScheme::SetUp();
        // The view is built after the tables and the talk table exist, and TearDown destroys it
        // before the base fixture removes them.
        m_pView = std::make_unique<TfrmViewerArea>();
        m_pView->Area->ResRef = CResRef("lit");
        m_pView->Area->Tag = "lit";
        m_pView->Area->Name.AddString(GetTextLanguage(), CTavString("Lit"), 0);
    }
    void TearDown() override
    {
        m_pView.reset();
        LightingScheme::TearDown();
    }
    std::unique_ptr<TfrmViewerArea> m_pView;
};

TEST_F(LightingSchemeView, CustomizeOkRelightsTheAreaAtOnceAndALaterCancelKeepsIt)
{
    m_pView->Area->ChanceRain = 0;
    m_pView->Area->SunAmbientColor = 0x010203;
    // Queued first because the area properties open first. Its answer clicks Customize, which
    // opens the environment dialog while this lambda is still running; the second answer is used
    // there, and only then does Cancel follow.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pDialog = dynamic_cast<TdlgAreaProperties*>(a_pDialog);
        if (l_pDialog == nullptr) {
            ADD_FAILURE() << "not the area properties";
            return QDialog::Rejected;
        }
        l_pDialog->bCustomize->click();
        l_pDialog->m_bCancel->click();
        return QDialog::Rejected;
    });
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pEnv = dynamic_cast<TdlgEnvironment*>(a_pDialog);
        if (l_pEnv == nullptr) {
            ADD_FAILURE() << "not the environment";
            return QDialog::Rejected;
        }
        l_pEnv->Rain->SetValue(35);
        // Red is the low byte, so 0x00A0B0 is red 0xB0, green 0xA0 and no blue.
        TdlgEnvironment::SetPanelColor(l_pEnv->pSunAmbientColor, 0x00A0B0);
        return QDialog::Accepted;
    });
    m_pView->AreaPropertiesClick();
    // The environment's OK went straight to the area, so the Cancel of the outer dialog has
    // nothing left to take back.
    EXPECT_EQ(m_pView->Area->ChanceRain, 35);
    EXPECT_EQ(m_pView->Area->SunAmbientColor, 0x00A0B0u);
    // No answer left over proves that both dialogs really opened; without this check a dialog that
    // never came up could go unnoticed.
    EXPECT_EQ(m_prompter.PendingAnswers(), 0u);
}

TEST_F(LightingSchemeView, CancelAfterAPickLeavesTheAreaAndApplyClearsTheMark)
{
    TArea& r_area = *m_pView->Area;
    r_area.LightingScheme = 0;
    r_area.SunFogAmount = 9;
    TdlgAreaProperties l_dialog(m_pView.get());
    TAreaProperties l_audio;
    l_dialog.LoadFromArea(&r_area, &l_audio, nullptr);
    // These three lines do by hand what a press on a list row does: store the row, mark the change
    // and apply the scheme.
    l_dialog.Working.LightingScheme = 2;
    l_dialog.SchemeChanged = true;
    l_dialog.ApplyLightingScheme(2);
    l_dialog.m_bCancel->click();
    // Row 2 would have brought other fog values. The area's scheme 0 and fog 9 are intact because
    // picks stay in Working until OK or Apply.
    EXPECT_EQ(r_area.LightingScheme, 0);
    EXPECT_EQ(r_area.SunFogAmount, 9);

    TdlgAreaProperties l_apply(m_pView.get());
    // Switches to the mode for an area that already exists, as opposed to NewAreaDialog, which
    // turns the creation fields on.
    l_apply.EnableCreationFields(false);
    l_apply.LoadFromArea(&r_area, &l_audio, nullptr);
    // An existing area's tileset, as the installation lists it.
    l_apply.cbTileSet->addItem(QStringLiteral("Rural"));
    l_apply.TilesetResRefs->append(QStringLiteral("tsr01"));
    l_apply.cbTileSet->setCurrentIndex(0);
    l_apply.WorkFolder = GetWorkFolderPath();
    // The area's own file does not count as taken.
    ASSERT_TRUE(WriteWorkFile("lit.are", "ARE "));
    l_apply.Working.LightingScheme = 2;
    l_apply.SchemeChanged = true;
    l_apply.ApplyLightingScheme(2);
    ASSERT_FALSE(l_apply.bApply->isHidden());
    // Drops everything recorded so far, so that the next check sees only messages caused by Apply
    // itself.
    m_prompter.Clear();
    l_apply.bApply->click();
    EXPECT_TRUE(m_prompter.Texts().isEmpty()) << m_prompter.Texts().join(QStringLiteral(", ")).toStdString();
    EXPECT_FALSE(l_apply.SchemeChanged);
    EXPECT_EQ(r_area.LightingScheme, 2);
    // The "dark" scheme reaches the area as its night flag, and the view is marked as modified
    // because Apply changed the area.
    EXPECT_EQ(r_area.IsNight, 1u);
    EXPECT_TRUE(m_pView->Modified);
}

// ---- Area properties ----

class AreaPropertiesDialog : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        m_pArea = std::make_unique<TArea>(nullptr, 4, 4, nullptr);
        m_pArea->ResRef = CResRef("yard");
        m_pArea->Tag = "Yard";
        m_pArea->Name.AddString(GetTextLanguage(), CTavString("The Yard"), 0);
    }
    // A dialog for a new area: the creation fields on, one tileset listed and chosen.
    std::unique_ptr<TdlgAreaProperties> NewAreaDialog()
    {
        auto l_pDialog = std::make_unique<TdlgAreaProperties>();
        // Resource names are compared with the area files in this folder, so without it the checks
        // for taken names would have nothing to look at.
        l_pDialog->WorkFolder = GetWorkFolderPath();
        l_pDialog->EnableCreationFields(true);
        l_pDialog->cbTileSet->addItem(QStringLiteral("Rural"));
        l_pDialog->TilesetResRefs->append(QStringLiteral("tsr01"));
        l_pDialog->cbTileSet->setCurrentIndex(0);
        return l_pDialog;
    }
    std::unique_ptr<TArea> m_pArea;
};

// One filled-in form and its outcome. The resulting resource name is compared only when the form
// passes, so the failing cases leave it empty.
struct ValidationCase {
    const char* m_pName;
    const char* m_pAreaName;
    bool m_bTileSet;
    const char* m_pResRef;
    const char* m_pTag;
    int32_t m_nMessage;  // 0: passes
    const char* m_pResultResRef;
};

void PrintTo(const ValidationCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class AreaPropertiesDialogValidation : public AreaPropertiesDialog,
                                       public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(AreaPropertiesDialogValidation, MessagesAndTheMadeResourceName)
{
    const ValidationCase& r_case = GetParam();
    // Existing areas of the work folder, one spelled in capitals.
    ASSERT_TRUE(WriteWorkFile("taken.are", "ARE "));
    // Together with the input "shout" this shows that names are compared without regard to case.
    ASSERT_TRUE(WriteWorkFile("SHOUT.ARE", "ARE "));
    ASSERT_TRUE(WriteWorkFile("market.are", "ARE "));
    std::unique_ptr<TdlgAreaProperties> l_pDialog = NewAreaDialog();
    if (!r_case.m_bTileSet) {
        // Index -1 is Qt's state for no choice, although the tileset is still in the list.
        l_pDialog->cbTileSet->setCurrentIndex(-1);
    }
    l_pDialog->eName->setText(QString::fromLatin1(r_case.m_pAreaName));
    l_pDialog->eResRef->setText(QString::fromLatin1(r_case.m_pResRef));
    l_pDialog->eTag->setText(QString::fromLatin1(r_case.m_pTag));
    const bool l_bPassed = l_pDialog->ValidateAreaProperties();
    EXPECT_EQ(l_bPassed, r_case.m_nMessage == 0);
    if (r_case.m_nMessage != 0) {
        // Exactly one message: validation stops at the first problem instead of reporting several.
        ASSERT_EQ(m_prompter.Texts().size(), 1);
        EXPECT_EQ(m_prompter.Texts()[0], QStringLiteral("#%1").arg(r_case.m_nMessage));
    } else {
        EXPECT_TRUE(m_prompter.Texts().isEmpty());
        EXPECT_EQ(l_pDialog->eResRef->text(), QString::fromLatin1(r_case.m_pResultResRef));
        EXPECT_FALSE(l_pDialog->eTag->text().isEmpty()) << "an empty tag comes from the resource name";
    }
}

// A typed name that is taken is refused, while a name made from the area name is adjusted. "Old
// Mill" is lowered and loses its blank, "!!!" leaves nothing and becomes "area", and "Market"
// meets market.are and moves on to market001.
INSTANTIATE_TEST_SUITE_P(
    AreaPropertiesDialogCases, AreaPropertiesDialogValidation,
    ::testing::Values(ValidationCase{"EmptyName", "", true, "new", "", 66901, ""},
                      ValidationCase{"NoTileSet", "New", false, "new", "", 66896, ""},
                      ValidationCase{"BlankInResRef", "New", true, "my area", "", 57994, ""},
                      ValidationCase{"TakenResRef", "New", true, "taken", "", 66898, ""},
                      ValidationCase{"TakenInAnotherCase", "New", true, "shout", "", 66898, ""},
                      ValidationCase{"InvalidTag", "New", true, "fresh", "bad tag!", 66899, ""},
                      ValidationCase{"ResRefFromTheName", "Old Mill", true, "", "", 0, "oldmill"},
                      ValidationCase{"NothingValidLeft", "!!!", true, "", "", 0, "area"},
                      ValidationCase{"MadeNameTakenGetsTheNextFree", "Market", true, "", "", 0, "market001"}),
    [](const ::testing::TestParamInfo<ValidationCase>& a_info) { return a_info.param.m_pName; });

TEST_F(AreaPropertiesDialog, AnEmptyTagWarnsEnablesTheTagAndOkTakesTheResourceName)
{
    m_pArea->Tag = CTavString();
    TdlgAreaProperties l_dialog;
    l_dialog.EnableCreationFields(false);
    // Switched off first, so that finding it enabled later can only be the work of LoadFromArea.
    // The resource name stays locked, as the area already exists.
    l_dialog.eTag->setEnabled(false);
    l_dialog.LoadFromArea(m_pArea.get(), nullptr, nullptr);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_prompter.Texts()[0], QStringLiteral("#66897"));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("#66900"));
    EXPECT_TRUE(l_dialog.eTag->isEnabled());
    EXPECT_FALSE(l_dialog.eResRef->isEnabled());
    // Validation asks for a chosen tileset (message 66896), so one is listed and selected before
    // OK is clicked.
    l_dialog.Working.TileSet = CTavString("tsr01");
    l_dialog.cbTileSet->addItem(QStringLiteral("Rural"));
    l_dialog.TilesetResRefs->append(QStringLiteral("tsr01"));
    l_dialog.cbTileSet->setCurrentIndex(0);
    l_dialog.m_bOK->click();
    EXPECT_EQ(l_dialog.ModalResult(), TfrmProperties::kResultOk);
    // OK only sets the modal result; writing the values to the area is a separate call made by the
    // user of the dialog. The empty tag has become the resource name "yard" by then.
    l_dialog.StoreToArea(m_pArea.get(), nullptr, nullptr);
    EXPECT_EQ(std::string(m_pArea->Tag.CStr()), "yard");
}

TEST_F(AreaPropertiesDialog, MusicDelaySizeAndModifierEditing)
{
    TAreaProperties l_audio;
    // The area stores milliseconds and the field shows whole seconds, so 2500 appears as 2. On the
    // way back, 3000 seconds are stored as 3000000.
    l_audio.MusicDelay = 2500;
    TdlgAreaProperties l_dialog;
    l_dialog.show();
    l_dialog.LoadFromArea(m_pArea.get(), &l_audio, nullptr);
    EXPECT_EQ(l_dialog.eMusicDelay->text(), QStringLiteral("2"));
    l_dialog.MusicDelayEdit->SetValue(3000);
    // Enter and Exit play the part of the field gaining and losing focus. The range is applied on
    // Exit, so 40 stays in the field until then and becomes 32, the largest length.
    l_dialog.LengthEdit->Enter();
    l_dialog.eLength->setText(QStringLiteral("40"));
    l_dialog.LengthEdit->Exit();
    EXPECT_EQ(l_dialog.eLength->text(), QStringLiteral("32"));
    l_dialog.eModifierListenCheck->clear();
    l_dialog.eModifierListenCheck->setFocus();
    // The field takes digits and a leading minus; the x is swallowed, which leaves -15. The keys
    // go through the widget, so it has to be shown and focused.
    QTest::keyClicks(l_dialog.eModifierListenCheck, QStringLiteral("-1x5"));
    EXPECT_EQ(l_dialog.eModifierListenCheck->text(), QStringLiteral("-15"));
    l_dialog.StoreToArea(m_pArea.get(), &l_audio, nullptr);
    EXPECT_EQ(l_audio.MusicDelay, 3000000);
    EXPECT_EQ(m_pArea->ModListenCheck, -15);
    EXPECT_EQ(l_dialog.Working.Length, 32);
}

TEST_F(AreaPropertiesDialog, SoundListsFollowTheFilesOfTheirFolders)
{
    // Row 0 has no resource and means no music, rows 1 and 2 have files, row 3 names a file that
    // does not exist, row 4 has no resource, and row 5 gives a path instead of a plain name.
    ASSERT_TRUE(WriteWorkFile("ambientmusic.2da",
                              Table("Label Description DisplayName Resource",
                                    {"None **** NoMusic ****", "Fight **** **** mus_bat_one", "Town **** **** mus_town",
                                     "Gone **** Gone mus_gone", "Quiet **** **** ****", "Bad **** Bad ../../x"})));
    ASSERT_TRUE(WriteWorkFile("ambientsound.2da", Table("Label Description DisplayName Resource",
                                                        {"Silence **** Silence ****", "Wind **** **** amb_wind",
                                                         "Lost **** Lost amb_lost", "Unnamed **** Unnamed ****"})));
    // Written in capitals while the table uses small letters, so the match between table and
    // folder must ignore case.
    ASSERT_TRUE(m_install.WriteFile("music/MUS_BAT_ONE.bmu", "x"));
    ASSERT_TRUE(m_install.WriteFile("music/mus_town.bmu", "x"));
    ASSERT_TRUE(m_install.WriteFile("ambient/amb_wind.wav", "x"));
    TdlgAreaProperties l_dialog;
    // Collects the table rows kept as item data. They are sorted because the test is about which
    // rows are offered, not about their order in the list.
    const auto l_rows = [](const QComboBox* a_pCombo) {
        std::vector<int> l_list;
        for (int l_n = 0; l_n < a_pCombo->count(); ++l_n) {
            l_list.push_back(a_pCombo->itemData(l_n).toInt());
        }
        std::sort(l_list.begin(), l_list.end());
        return l_list;
    };
    // The battle list leaves out mus_town, while the day and night lists offer both pieces. Rows
    // 3, 4 and 5 appear nowhere, and row 0 is kept as the choice for silence.
    EXPECT_EQ(l_rows(l_dialog.cbMusicBattle), (std::vector<int>{0, 1}));
    EXPECT_EQ(l_rows(l_dialog.cbMusicDay), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(l_rows(l_dialog.cbMusicNight), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(l_dialog.cbMusicDay->itemText(l_dialog.cbMusicDay->findData(2)), QStringLiteral("mus_town"))
        << "an empty text becomes the resource name";
    EXPECT_EQ(l_rows(l_dialog.cbAmbientSoundDay), (std::vector<int>{0, 1})) << "row 0 without a resource only";
    EXPECT_EQ(l_rows(l_dialog.cbAmbientSoundNight), (std::vector<int>{0, 1}));
}

// ---- Environment dialog ----

using EnvironmentDialog = DialogFixture;

struct DayNightCase {
    const char* m_pName;
    int m_nRadio;  // 0 cycle, 1 day, 2 night
    bool m_bSun;
    bool m_bMoon;
};

void PrintTo(const DayNightCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class EnvironmentDialogDayNight : public DialogFixture, public ::testing::WithParamInterface<DayNightCase> {};

TEST_P(EnvironmentDialogDayNight, TheRadiosEnableTheBodies)
{
    const DayNightCase& r_case = GetParam();
    TdlgEnvironment l_dialog(nullptr);
    l_dialog.show();
    // The order has to match the numbering of m_nRadio, since the case value is used directly as
    // the index.
    QRadioButton* l_apRadios[] = {l_dialog.rbDayNightCycle, l_dialog.rbAlwaysDay, l_dialog.rbAlwaysNight};
    // Start from the opposite state so that the click has something to change.
    l_dialog.EnableSunControls(!r_case.m_bSun);
    l_dialog.EnableMoonControls(!r_case.m_bMoon);
    // The click must set both groups: it enables the body that is in use and disables the other
    // one.
    l_apRadios[r_case.m_nRadio]->click();
    for (QWidget* l_pSun : std::initializer_list<QWidget*>{l_dialog.pSunAmbientColor, l_dialog.pSunDiffuseColor,
                                                           l_dialog.pSunFogColor, l_dialog.xbSunShadows,
                                                           l_dialog.eSunFogAmount}) {
        EXPECT_EQ(l_pSun->isEnabled(), r_case.m_bSun) << l_pSun->objectName().toStdString();
    }
    for (QWidget* l_pMoon : std::initializer_list<QWidget*>{l_dialog.pMoonAmbientColor, l_dialog.pMoonDiffuseColor,
                                                            l_dialog.pMoonFogColor, l_dialog.xbMoonShadows,
                                                            l_dialog.eMoonFogAmount}) {
        EXPECT_EQ(l_pMoon->isEnabled(), r_case.m_bMoon) << l_pMoon->objectName().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EnvironmentDialogRadios, EnvironmentDialogDayNight,
                         ::testing::Values(DayNightCase{"CycleEnablesBoth", 0, true, true},
                                           DayNightCase{"AlwaysDayOnlyTheSun", 1, true, false},
                                           DayNightCase{"AlwaysNightOnlyTheMoon", 2, false, true}),
                         [](const ::testing::TestParamInfo<DayNightCase>& a_info) { return a_info.param.m_pName; });

TEST_F(EnvironmentDialog, StartValuesTypingAndClamping)
{
    TdlgEnvironment l_dialog(nullptr);
    l_dialog.show();
    // These values hold for a dialog that no area or scheme has been loaded into.
    EXPECT_EQ(l_dialog.eShadowOpacity->text(), QStringLiteral("100"));
    EXPECT_EQ(l_dialog.eFogClipDistance->text(), QStringLiteral("45"));
    EXPECT_EQ(l_dialog.eRain->text(), QStringLiteral("0"));
    l_dialog.eRain->clear();
    l_dialog.eRain->setFocus();
    // Letters are refused key by key, but the range is not applied while typing, so 150 stands in
    // the field for now. Return brings it down to 100 and passes it on to the spin box.
    QTest::keyClicks(l_dialog.eRain, QStringLiteral("1a5b0"));
    EXPECT_EQ(l_dialog.eRain->text(), QStringLiteral("150"));
    QTest::keyClick(l_dialog.eRain, Qt::Key_Return);
    EXPECT_EQ(l_dialog.eRain->text(), QStringLiteral("100"));
    EXPECT_EQ(l_dialog.udRain->value(), 100);
    l_dialog.eFogClipDistance->setFocus();
    // Selecting everything makes the typed 10 replace the 45 instead of being added to it. Return
    // then raises it to 30, the lowest distance allowed.
    l_dialog.eFogClipDistance->selectAll();
    QTest::keyClicks(l_dialog.eFogClipDistance, QStringLiteral("10"));
    QTest::keyClick(l_dialog.eFogClipDistance, Qt::Key_Return);
    EXPECT_EQ(l_dialog.eFogClipDistance->text(), QStringLiteral("30"));
}

TEST_F(EnvironmentDialog, SkyBoxesByStringThenLabelAndColoursRoundTripRedLow)
{
    // Row 1 has a string reference, rows 0 and 2 have only a label, and row 3 has neither, so it
    // offers nothing to display.
    ASSERT_TRUE(WriteWorkFile("skyboxes.2da", Table("LABEL STRING_REF",
                                                    {"None ****", "Grass 68740", "Storm ****", "**** ****"})));
    TdlgEnvironment l_dialog(nullptr);
    ASSERT_EQ(l_dialog.cbSkyBox->count(), 3) << "the empty row is skipped";
    EXPECT_EQ(l_dialog.cbSkyBox->itemText(1), QStringLiteral("#68740"));
    EXPECT_EQ(l_dialog.cbSkyBox->itemText(2), QStringLiteral("Storm"));
    // The table row travels as item data, so skipping an empty row does not shift the number
    // stored for the sky.
    EXPECT_EQ(l_dialog.cbSkyBox->itemData(2).toInt(), 2);

    m_options.CustomColors = QStringList{QStringLiteral("ColorA=255")};
    // 0x000010 is red 16 in the packed form. Qt writes red first, so the colour dialog must be
    // started with #100000; swapped bytes would show up as #000010.
    TdlgEnvironment::SetPanelColor(l_dialog.pMoonFogColor, 0x000010);
    m_prompter.AnswerColour(QColor(200, 100, 50));
    l_dialog.show();
    QTest::mouseClick(l_dialog.pMoonFogColor, Qt::LeftButton);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].request.sFileName, QStringLiteral("#100000")) << "red in the low byte";
    EXPECT_EQ(TdlgEnvironment::PanelColor(l_dialog.pMoonFogColor), 200u | (100u << 8) | (50u << 16));
    // Using the colour dialog writes the custom colours back as a full set of 16, with the one
    // entry that was already there kept in front.
    ASSERT_EQ(m_options.CustomColors.size(), 16);
    EXPECT_EQ(m_options.CustomColors[0], QStringLiteral("ColorA=255"));
}

TEST_F(EnvironmentDialog, AnInteriorAreaHasNoWeatherControls)
{
    TArea l_area(nullptr, 2, 2, nullptr);
    l_area.Interior = true;
    // Name, tag and resource name are filled in because an empty tag would bring up a warning on
    // loading.
    l_area.ResRef = CResRef("cellar");
    l_area.Tag = "cellar";
    l_area.Name.AddString(GetTextLanguage(), CTavString("Cellar"), 0);
    TdlgAreaProperties l_dialog;
    // Here the interior state comes from the loaded area and not from a click on the radio button,
    // so loading has to update the weather controls as well.
    l_dialog.LoadFromArea(&l_area, nullptr, nullptr);
    const TdlgEnvironment& r_env = *l_dialog.EnvironmentDialog;
    for (QWidget* l_pWeather : std::initializer_list<QWidget*>{r_env.tbWindPower, r_env.eSnow, r_env.udSnow,
                                                               r_env.eRain, r_env.eLightning}) {
        EXPECT_FALSE(l_pWeather->isEnabled()) << l_pWeather->objectName().toStdString();
    }
    // Shadow opacity is not weather and stays editable indoors, which shows that the dialog is not
    // simply disabled as a whole.
    EXPECT_TRUE(r_env.eShadowOpacity->isEnabled());
}

}  // namespace areadialogs_test
