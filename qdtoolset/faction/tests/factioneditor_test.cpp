// The faction editor's pages: the lists, the graph (its bar geometry, picking, dragging and the
// frame it draws) and the reputation grid.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <memory>
#include <string>

#include "factionfixture.h"
#include "qdtoolset/factionclass.h"
#include "qdtoolset/factioneditor.h"
#include "qdtoolset/factionselectionform.h"
#include "qdtoolset/openglpanel.h"

namespace factioneditor_test {

// Drives a live TdlgFactionEditor against a faction table saved in the temporary module, then
// checks its widgets, its table and the texts left in the scripted prompter. A test calls
// WriteTable before Open, because the editor takes its factions from the saved file. It then acts
// through list rows, mouse events on the panel, grid cells or actions. Rows of lbBasic match
// faction ids here. A reputation pair (a, b) is how b regards a: with faction 2 selected, faction
// 1's main bar is the pair (1, 2) and its inverse bar (2, 1).
class FactionEditor : public qdv::test::FactionFixture {
protected:
    // The module's table: the defaults and a_nExtra factions of parent 1 (ids 5 and up).
    void WriteTable(int a_nExtra)
    {
        // A new FactionSystem already holds the five defaults, ids 0 to 4, so the first added
        // faction becomes 5.
        FactionSystem l_table;
        for (int i = 0; i < a_nExtra; ++i) {
            l_table.AddFaction(-1, CTavString(("Extra" + std::to_string(i)).c_str()), 1);
        }
        // A failed ASSERT leaves only this helper; the test body that called it still goes on.
        ASSERT_TRUE(l_table.Save());
    }
    void Open()
    {
        m_pEditor = std::make_unique<TdlgFactionEditor>(nullptr);
        m_pEditor->resize(700, 500);
        m_pEditor->show();
        // At() works from the panel's laid-out size, so the window must be up before a test sends
        // mouse events.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pEditor.get()));
    }
    void SelectBasic(int a_nRow) { m_pEditor->lbBasic->setCurrentRow(a_nRow); }
    // The window point of a graph point on the panel.
    QPoint At(double x, double y) const
    {
        // The panel shows x from -20 to 100 and y from -20 to 110, with y flipped because widget
        // rows run downwards. On a panel of 600 by 650, graph point (40, 45) lands on pixel (300,
        // 325). The casts drop fractions, so a point can be off by up to a pixel.
        const TOpenGLPanel* l_pPanel = m_pEditor->OpenGLPanel1;
        return QPoint(static_cast<int>((x + 20.0) / 120.0 * l_pPanel->width()),
                      static_cast<int>(l_pPanel->height() - (y + 20.0) / 130.0 * l_pPanel->height()));
    }
    void Uncheck(int a_nRow) { m_pEditor->lbBasic->item(a_nRow)->setCheckState(Qt::Unchecked); }

    std::unique_ptr<TdlgFactionEditor> m_pEditor;
};

// Five defaults and seven extras make twelve rows, two more than the graph will show.
TEST_F(FactionEditor, TheFirstTenFactionsAreDrawnAndAnEleventhIsRefused)
{
    WriteTable(7);
    Open();
    ASSERT_EQ(m_pEditor->lbBasic->count(), 12);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(m_pEditor->lbBasic->item(i)->checkState(), i < 10 ? Qt::Checked : Qt::Unchecked) << i;
    }
    EXPECT_EQ(m_pEditor->lbAdvanced->selectedItems().size(), 5);
    // Ten rows are checked already, so this one brings up the message and its box falls back to
    // unchecked.
    m_pEditor->lbBasic->item(11)->setCheckState(Qt::Checked);
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("#63839"));
    EXPECT_EQ(m_pEditor->lbBasic->item(11)->checkState(), Qt::Unchecked);
    // Row 0 has no graph: the warning, and the previous choice (none yet) stays.
    SelectBasic(0);
    ASSERT_EQ(m_prompter.Prompts().size(), 2u);
    EXPECT_EQ(m_prompter.Prompts()[1].sText, QStringLiteral("#63837"));
    EXPECT_EQ(m_pEditor->GetBasicFaction(), -1);
    SelectBasic(3);
    EXPECT_EQ(m_pEditor->GetBasicFaction(), 3);
    // Faction 3 is a default, so the remove button is off; row 6 below is an added faction and
    // turns it on.
    EXPECT_FALSE(m_pEditor->bBasicRemove->isEnabled());
    SelectBasic(0);
    EXPECT_EQ(m_pEditor->GetBasicFaction(), 3);
    SelectBasic(6);
    EXPECT_TRUE(m_pEditor->bBasicRemove->isEnabled());
}

// The width depends on how many factions are checked and on whether inverse bars share the
// columns. The expected widths are 4 for ten shown, 1 with inverse bars as well, 85 for a single
// one and 0 for none.
TEST_F(FactionEditor, BarsNarrowWithTheShownCountAndVanishWithNone)
{
    WriteTable(5);
    Open();
    SelectBasic(2);
    EXPECT_EQ(m_pEditor->BarWidth(), 4) << "ten shown";
    m_pEditor->xbShowInverse->setChecked(true);
    EXPECT_EQ(m_pEditor->BarWidth(), 1);
    m_pEditor->xbShowInverse->setChecked(false);
    // Row 2, the selected faction, is unchecked here too: being selected and being shown are
    // independent of each other.
    for (int i = 0; i < 10; ++i) {
        if (i != 4) {
            Uncheck(i);
        }
    }
    EXPECT_EQ(m_pEditor->GetBasicFaction(), 2) << "checking keeps the selection";
    EXPECT_EQ(m_pEditor->BarWidth(), 85);
    const std::vector<TdlgFactionEditor::Bar> l_one = m_pEditor->BarLayout(false);
    ASSERT_EQ(l_one.size(), 1u);
    EXPECT_EQ(l_one[0].nFaction, 4);
    EXPECT_DOUBLE_EQ(l_one[0].x1 - l_one[0].x0, 85.0);
    Uncheck(4);
    EXPECT_TRUE(m_pEditor->BarLayout(false).empty());
    EXPECT_EQ(m_pEditor->BarWidth(), 0);
    // Drawing nothing shown divides by nothing.
    m_pEditor->OpenGLPanel1->grab();
}

// Goes through a whole drag: the press picks a bar, moves write the value under the pointer into
// the table, and the release drops the pick.
TEST_F(FactionEditor, APressAboveAShortBarPicksItAndDraggingClampsTo0And100)
{
    WriteTable(0);
    Open();
    SelectBasic(2);
    m_pEditor->Table().SetReputation(1, 2, 5);
    // Five shown: width 13, faction 1's main bar from 18 to 31.
    const std::vector<TdlgFactionEditor::Bar> l_bars = m_pEditor->BarLayout(false);
    ASSERT_EQ(l_bars.size(), 5u);
    EXPECT_DOUBLE_EQ(l_bars[1].x0, 18.0);
    EXPECT_EQ(l_bars[1].nValue, 5);
    TOpenGLPanel* l_pPanel = m_pEditor->OpenGLPanel1;
    // The bar is only 5 high and the press lands at 80, so the column is what counts for picking,
    // not the filled part. The status text still reads low, in keeping with the value 5.
    QTest::mousePress(l_pPanel, Qt::LeftButton, {}, At(24.0, 80.0));
    EXPECT_EQ(m_pEditor->PickedFaction(), 1);
    EXPECT_EQ(m_pEditor->PickedKind(), TdlgFactionEditor::BarKind::kMain);
    EXPECT_EQ(m_pEditor->MainStatusBar->currentMessage(), QStringLiteral("low #2291 #67141"));
    // 108 lies above the scale but still within the panel, whose top is 110, so the move arrives
    // and the value is cut to 100. The move to -15 tests the lower end in the same way.
    QTest::mouseMove(l_pPanel, At(24.0, 108.0));
    EXPECT_EQ(m_pEditor->Table().GetReputation(1, 2, false), 100);
    EXPECT_EQ(m_pEditor->MainStatusBar->currentMessage(), QStringLiteral("high #2291 #67141"));
    QTest::mouseMove(l_pPanel, At(24.0, -15.0));
    EXPECT_EQ(m_pEditor->Table().GetReputation(1, 2, false), 0);
    QTest::mouseMove(l_pPanel, At(24.0, 50.0));
    // At() rounds to whole pixels, and one pixel covers a fraction of a graph unit or more, hence
    // the tolerance of 2.
    EXPECT_NEAR(m_pEditor->Table().GetReputation(1, 2, false), 50, 2);
    QTest::mouseRelease(l_pPanel, Qt::LeftButton, {}, At(24.0, 50.0));
    EXPECT_EQ(m_pEditor->PickedFaction(), -1);
    // Between two columns nothing is picked; with Full Detail the inverse bar is.
    QTest::mousePress(l_pPanel, Qt::LeftButton, {}, At(33.5, 50.0));
    EXPECT_EQ(m_pEditor->PickedFaction(), -1);
    QTest::mouseRelease(l_pPanel, Qt::LeftButton, {}, At(33.5, 50.0));
    m_pEditor->xbShowInverse->setChecked(true);
    // Width 6: faction 0's main bar 0..6, faction 1's main 11..17 and inverse 18..24.
    QTest::mousePress(l_pPanel, Qt::LeftButton, {}, At(21.0, 90.0));
    EXPECT_EQ(m_pEditor->PickedFaction(), 1);
    EXPECT_EQ(m_pEditor->PickedKind(), TdlgFactionEditor::BarKind::kInverse);
    QTest::mouseMove(l_pPanel, At(21.0, 105.0));
    // Dragging the inverse bar writes the swapped pair, (2, 1) in place of (1, 2).
    EXPECT_EQ(m_pEditor->Table().GetReputation(2, 1, false), 100) << "how faction 1 regards the selection";
    QTest::mouseRelease(l_pPanel, Qt::LeftButton, {}, At(21.0, 105.0));
}

// Reads pixels from the rendered panel, so it needs a working GL context and is skipped without
// one.
TEST_F(FactionEditor, TheFrameShowsEachMainBarRedAtNothingAndBlueAtFull)
{
    WriteTable(0);
    Open();
    if (!m_pEditor->OpenGLPanel1->IsReady()) {
        GTEST_SKIP() << "no GL context";
    }
    SelectBasic(2);
    m_pEditor->Table().SetReputation(1, 2, 0);
    m_pEditor->Table().SetReputation(3, 2, 100);
    const QImage l_frame = m_pEditor->OpenGLPanel1->grab().toImage();
    // The layout's x positions do not follow the values, so these bars still serve after the
    // change to 20 below.
    const std::vector<TdlgFactionEditor::Bar> l_bars = m_pEditor->BarLayout(false);
    ASSERT_EQ(l_bars.size(), 5u);
    // Faction 1 at 0 has no height; faction 3's bar is blue halfway up; faction 1's column is black
    // there (no band lies at 50).
    const QPoint l_blue = At((l_bars[3].x0 + l_bars[3].x1) / 2.0, 50.0);
    const QPoint l_empty = At((l_bars[1].x0 + l_bars[1].x1) / 2.0, 50.0);
    EXPECT_EQ(l_frame.pixelColor(l_blue), QColor(0, 0, 255));
    EXPECT_EQ(l_frame.pixelColor(l_empty), QColor(0, 0, 0));
    m_pEditor->Table().SetReputation(1, 2, 20);
    const QImage l_second = m_pEditor->OpenGLPanel1->grab().toImage();
    // The sample at 15 lies inside a bar 20 high. Its colour comes from the bar's value, not from
    // the sample's height: red 0.8 * 255 = 204, blue 0.2 * 255 = 51.
    const QColor l_low = l_second.pixelColor(At((l_bars[1].x0 + l_bars[1].x1) / 2.0, 15.0));
    EXPECT_EQ(l_low, QColor(204, 0, 51)) << "red 0.8 and blue 0.2 at 20";
}

// Six factions exist, but the grid starts with the five defaults alone. Rows begin at faction 1,
// so a row index is one less than its faction id, while a column index equals it.
TEST_F(FactionEditor, TheGridUndoesValuesOutside0To100AndColoursZeroRed)
{
    WriteTable(1);
    Open();
    m_pEditor->pcMain->setCurrentWidget(m_pEditor->tsAdvanced);
    QTableWidget* l_pGrid = m_pEditor->sgAdvanced;
    ASSERT_EQ(l_pGrid->columnCount(), 5);
    ASSERT_EQ(l_pGrid->rowCount(), 4) << "faction 0 has a column and no row";
    EXPECT_EQ(l_pGrid->horizontalHeaderItem(0)->data(Qt::UserRole).toInt(), 0);
    EXPECT_EQ(l_pGrid->verticalHeaderItem(0)->data(Qt::UserRole).toInt(), 1);
    // Row 1 is faction 2, column 3 faction 3.
    const int32_t l_nBefore = m_pEditor->Table().GetReputation(3, 2, false);
    // One value above the range, one below and one that is no number. Each must leave the table
    // alone and put the old text back in the cell.
    for (const char* l_pText : {"150", "-5", "x"}) {
        l_pGrid->item(1, 3)->setText(QString::fromLatin1(l_pText));
        EXPECT_EQ(m_pEditor->Table().GetReputation(3, 2, false), l_nBefore) << l_pText;
        EXPECT_EQ(l_pGrid->item(1, 3)->text(), QString::number(l_nBefore)) << l_pText;
    }
    l_pGrid->item(1, 3)->setText(QStringLiteral("0"));
    EXPECT_EQ(m_pEditor->Table().GetReputation(3, 2, false), 0);
    EXPECT_EQ(TdlgFactionEditor::CellColour(l_pGrid->item(1, 3)->text(), false), QColor(255, 0, 0));
    // The second argument picks the paler shade of the same red.
    EXPECT_EQ(TdlgFactionEditor::CellColour(QStringLiteral("0"), true), QColor(255, 136, 136));
    EXPECT_EQ(TdlgFactionEditor::CellColour(QStringLiteral("90"), false), QColor(192, 192, 192));
    // 90 is still grey and 91 already blue, which pins the edge between the two colours.
    EXPECT_EQ(TdlgFactionEditor::CellColour(QStringLiteral("91"), false), QColor(0, 0, 255));
    l_pGrid->setCurrentCell(1, 3);
    EXPECT_EQ(m_pEditor->MainStatusBar->currentMessage(), QStringLiteral("low #2291 #25217"));
    // Global flags: every shown faction is global; one made local greys the box.
    EXPECT_EQ(m_pEditor->xbAdvGlobal->checkState(), Qt::Checked);
    m_pEditor->Table().SetGlobal(2, false);
    // The flag was changed directly in the table, so the page has to be refreshed before its box
    // can show it.
    m_pEditor->actRefreshAdvChartExecute();
    EXPECT_EQ(m_pEditor->xbAdvGlobal->checkState(), Qt::PartiallyChecked);
    m_pEditor->xbAdvGlobal->setCheckState(Qt::Checked);
    // Setting the state from code emits no clicked signal in Qt, so the handler is called by hand.
    m_pEditor->xbAdvGlobalClick();
    EXPECT_TRUE(m_pEditor->Table().GetGlobal(2));
}

TEST_F(FactionEditor, AddingRenamingAndRemovingKeepTheDefaultsFixed)
{
    WriteTable(0);
    Open();
    // The script must be in place before the click, because the picker is answered while the add
    // action is still running.
    m_prompter.AnswerDialog([](QDialog* a_pDialog) {
        auto* l_pPicker = dynamic_cast<TdlgFactionSelect*>(a_pDialog);
        EXPECT_NE(l_pPicker, nullptr);
        if (l_pPicker == nullptr) {
            return int(QDialog::Rejected);
        }
        QTest::keyClicks(l_pPicker->eName, QStringLiteral("Bandits"));
        // Row 1 of the parent list stands for faction 2, as the parent check below shows.
        l_pPicker->lbParent->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(m_pEditor->bBasicAdd, Qt::LeftButton);
    ASSERT_EQ(m_pEditor->lbBasic->count(), 6);
    EXPECT_EQ(m_pEditor->Table().GetParentFaction(5), 2);
    // The defaults can be neither renamed nor removed.
    SelectBasic(3);
    // Calling the handlers directly gets past any disabled action or button, so the handlers
    // themselves must refuse a default.
    m_pEditor->actChangeFactionNameExecute();
    m_pEditor->actRemoveFactionExecute();
    EXPECT_EQ(m_pEditor->lbBasic->count(), 6);
    SelectBasic(5);
    m_prompter.AnswerText(QStringLiteral("Robbers"));
    // trigger() does nothing on a disabled action, so this also shows that renaming is enabled for
    // an added faction.
    m_pEditor->actChangeFactionName->trigger();
    EXPECT_EQ(m_pEditor->Table().GetFactionName(5), CTavString("Robbers"));
    m_prompter.Answer(qdv::forms::Answer::kNo);
    m_pEditor->actRemoveFaction->trigger();
    EXPECT_EQ(m_pEditor->lbBasic->count(), 6);
    m_prompter.Answer(qdv::forms::Answer::kYes);
    QTest::mouseClick(m_pEditor->bBasicRemove, Qt::LeftButton);
    EXPECT_EQ(m_pEditor->lbBasic->count(), 5);
    EXPECT_TRUE(m_pEditor->Removals().empty()) << "a faction added in this session is no file's";
}

}  // namespace factioneditor_test
