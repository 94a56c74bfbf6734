/*
 * Drives the confirmation box and the table chooser with real key and mouse events and checks what
 * they report afterwards. The confirmation tests vary the button mask, the second question for the
 * answers that apply to all, and the amount of text that sets the size. The chooser tests run on a
 * small installation with a talk table and a base item table, and check that the chosen row is a
 * table row and not a list position. Windows must be exposed before events are sent to them.
 */
#include "qdtoolset/dlgconfirm.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <memory>

#include "tavbase/tlktable.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"
#include "dialoggrab.h"

namespace {

// Shows the prepared dialog offscreen and waits until it is exposed.
void ShowPrepared(TdlgConfirmation& a_dialog)
{
    // Prepare builds the labels and settles the size, so it runs before the window appears.
    a_dialog.Prepare();
    a_dialog.show();
    // A fatal assertion leaves only this helper; the calling test goes on after it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a_dialog));
}

// The first box has the mask 0x0F, which leaves Cancel disabled, so neither Escape nor closing may
// dismiss it. The second adds 0x10, which enables Cancel, and 0x20, which shows the remember check
// box.
TEST(Confirmation, CloseBoxNeedsCancelOrAnAnswer)
{
    qdv::test::EnsureToolsetApplication();
    {
        TdlgConfirmation l_dialog(nullptr, "Delete the node?", "Confirm", "", 0x0F, 1);
        ShowPrepared(l_dialog);
        EXPECT_FALSE(l_dialog.xbRememberResponse->isVisible());
        EXPECT_FALSE(l_dialog.bCancel->isEnabled());
        // The last constructor argument, 1, makes Yes the default button.
        EXPECT_TRUE(l_dialog.bYes->isDefault());
        QTest::keyClick(&l_dialog, Qt::Key_Escape);
        EXPECT_FALSE(l_dialog.close());
        EXPECT_TRUE(l_dialog.isVisible());
        QTest::mouseClick(l_dialog.bNo, Qt::LeftButton);
        EXPECT_FALSE(l_dialog.isVisible());
        // The answer and the dialog result are separate values, and a click on No must set both.
        EXPECT_EQ(l_dialog.Answer(), TdlgConfirmation::kNo);
        EXPECT_EQ(l_dialog.result(), TdlgConfirmation::kResultNo);
    }
    {
        TdlgConfirmation l_dialog(nullptr, "Delete the node?", "Confirm", "", 0x1F | 0x20, 16);
        ShowPrepared(l_dialog);
        for (QPushButton* l_pButton :
             {l_dialog.bYes, l_dialog.bYesAll, l_dialog.bNo, l_dialog.bNoAll, l_dialog.bCancel}) {
            EXPECT_TRUE(l_pButton->isEnabled()) << l_pButton->objectName().toStdString();
        }
        EXPECT_TRUE(l_dialog.xbRememberResponse->isVisible());
        SaveDialogGrab(l_dialog, "confirmation");
        // With Cancel enabled the close box works, but it counts as no answer, so Answer stays 0.
        EXPECT_TRUE(l_dialog.close());
        EXPECT_EQ(l_dialog.Answer(), 0);
    }
}

TEST(Confirmation, ToAllAsksTheSecondQuestionOnlyWithAText)
{
    qdv::test::EnsureToolsetApplication();
    {
        TdlgConfirmation l_dialog(nullptr, "Replace?", "Confirm", "", 0x1F, 1);
        bool l_bAsked = false;
        // Stands in for the second question; it notes the call and agrees. Since the fourth
        // constructor argument is empty, it must not be called, and Yes to all closes the box at
        // once.
        l_dialog.m_askToAll = [&](const QString&, const QString&) { return l_bAsked = true; };
        ShowPrepared(l_dialog);
        QTest::mouseClick(l_dialog.bYesAll, Qt::LeftButton);
        EXPECT_FALSE(l_bAsked);
        EXPECT_FALSE(l_dialog.isVisible());
        EXPECT_EQ(l_dialog.Answer(), TdlgConfirmation::kYesAll);
        EXPECT_EQ(l_dialog.result(), TdlgConfirmation::kResultAll);
    }
    {
        // This time there is a text for the second question. The first click is turned down and
        // the second accepted on the same box, which shows that a refusal leaves it usable.
        TdlgConfirmation l_dialog(nullptr, "Replace?", "Confirm", "Really all of them?", 0x0F, 1);
        QString l_sAsked;
        l_dialog.m_askToAll = [&](const QString& a_sText, const QString& a_sCaption) {
            // Joining both parameters with a bar checks their order as well as their contents.
            l_sAsked = a_sText + "|" + a_sCaption;
            return false;
        };
        ShowPrepared(l_dialog);
        QTest::mouseClick(l_dialog.bNoAll, Qt::LeftButton);
        EXPECT_EQ(l_sAsked, "Really all of them?|Confirm");
        EXPECT_TRUE(l_dialog.isVisible());
        // A refused second question must not leave the tentative choice behind as the answer.
        EXPECT_EQ(l_dialog.Answer(), 0);
        // Without an answer and without Cancel the close box still refuses.
        EXPECT_FALSE(l_dialog.close());
        l_dialog.m_askToAll = [](const QString&, const QString&) { return true; };
        QTest::mouseClick(l_dialog.bNoAll, Qt::LeftButton);
        EXPECT_FALSE(l_dialog.isVisible());
        EXPECT_EQ(l_dialog.Answer(), TdlgConfirmation::kNoAll);
    }
}

TEST(Confirmation, TheLabelAreaOnlyGrows)
{
    qdv::test::EnsureToolsetApplication();
    // Two short lines need less than the designed area, so the size must stay exactly as designed
    // and not shrink.
    TdlgConfirmation l_short(nullptr, "One\nTwo", "Confirm", "", 0x1F, 1);
    l_short.Prepare();
    EXPECT_EQ(l_short.size(), QSize(TdlgConfirmation::kDesignedWidth, TdlgConfirmation::kDesignedHeight));
    EXPECT_EQ(l_short.pLabels->size(),
              QSize(TdlgConfirmation::kDesignedLabelsWidth, TdlgConfirmation::kDesignedLabelsHeight));

    // A line of 120 wide letters is meant to exceed the designed width with whatever font is
    // present. The assertion below confirms it before the growth is compared.
    const QString l_sLong = QString(120, QLatin1Char('W'));
    TdlgConfirmation l_long(nullptr, "Short\n" + l_sLong, "Confirm", "", 0x1F, 1);
    l_long.Prepare();
    const int l_nLineWidth = l_long.pLabels->findChildren<QLabel*>().at(1)->width();
    ASSERT_GT(l_nLineWidth, TdlgConfirmation::kDesignedLabelsWidth);
    // The box widens by exactly the excess of the longest line: a label 50 pixels wider than the
    // designed area makes the box 50 pixels wider.
    EXPECT_EQ(l_long.width(), TdlgConfirmation::kDesignedWidth + l_nLineWidth - TdlgConfirmation::kDesignedLabelsWidth);
    // Many lines make it taller by what they and one more line need beyond the designed area.
    QStringList l_lines;
    for (int i = 0; i < 12; ++i) {
        l_lines << QString("Line %1").arg(i);
    }
    TdlgConfirmation l_tall(nullptr, l_lines.join('\n'), "Confirm", "", 0x1F, 1);
    l_tall.Prepare();
    const auto l_labels = l_tall.pLabels->findChildren<QLabel*>();
    ASSERT_EQ(l_labels.size(), 12);
    const int l_nLine = l_labels.front()->height();
    // The 13 is the 12 lines plus one spare line. The expected heights come from the measured
    // label, so the check does not depend on the font size.
    EXPECT_EQ(l_tall.height(),
              TdlgConfirmation::kDesignedHeight + 13 * l_nLine - TdlgConfirmation::kDesignedLabelsHeight);
    // The lines are stacked without gaps, so the sixth label starts five line heights down.
    EXPECT_EQ(l_labels.at(5)->y(), 5 * l_nLine);
    // A second run replaces the labels rather than adding to them.
    l_tall.Prepare();
    // Labels merely scheduled for deletion would still be found as children here, so the old ones
    // must be gone as soon as Prepare returns.
    EXPECT_EQ(l_tall.pLabels->findChildren<QLabel*>().size(), 12);
}

// A base item table with names in a talk table whose entry n reads "#n" but for a few names.
class ToolsetChooser : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        qdv::test::EnsureToolsetApplication();
        ToolsetFixture::SetUp();
        ASSERT_TRUE(m_install.WriteFile(
            "dialog.tlk", qdv::test::BuildNumberedTalkTable(200, {{101, "Shortsword"}, {102, "Axe"}, {103, "Club"}})));
        m_pTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTable->OpenMainTable("HD0:dialog"), 1);
        // Rows 1 and 3 have no usable name: one holds the reference 0, the other the empty marker.
        // Leaving them out makes list positions differ from row numbers, which the tests below
        // rely on.
        ASSERT_TRUE(WriteWorkFile("baseitems.2da",
                                  "2DA V2.0\n\n   label Name\n"
                                  "0  sword 101\n1  none  0\n2  axe   102\n3  blank ****\n"
                                  "4  club  103\n"));
    }
    void TearDown() override
    {
        m_pTable.reset();
        ToolsetFixture::TearDown();
    }
    // Collects the first column in the order shown, so a comparison covers sorting as well as
    // contents.
    static QStringList Texts(const TdlgChooser& a_chooser)
    {
        QStringList l_texts;
        for (int i = 0; i < a_chooser.tvDisplay->topLevelItemCount(); ++i) {
            l_texts << a_chooser.tvDisplay->topLevelItem(i)->text(0);
        }
        return l_texts;
    }
    std::unique_ptr<CTlkTable> m_pTable;
};

// The column is headed Name and the file is named in lower case, so the upper-case call tests both
// lookups. The table order is Shortsword, Axe, Club, so the expected list also proves the sorting.
// An unknown column gives an empty list.
TEST_F(ToolsetChooser, ListsNamedRowsSortedInEitherCase)
{
    TdlgChooser l_upper(nullptr);
    l_upper.FillFromTwoDA("BASEITEMS", "NAME");
    TdlgChooser l_lower(nullptr);
    l_lower.FillFromTwoDA("baseitems", "name");
    EXPECT_EQ(Texts(l_upper), (QStringList{"Axe", "Club", "Shortsword"}));
    EXPECT_EQ(Texts(l_lower), Texts(l_upper));
    TdlgChooser l_missing(nullptr);
    l_missing.FillFromTwoDA("baseitems", "nosuchcolumn");
    EXPECT_EQ(l_missing.tvDisplay->topLevelItemCount(), 0);
}

TEST_F(ToolsetChooser, OkNeedsASelectionAndTakesTheTableRow)
{
    TdlgChooser l_dialog(nullptr);
    l_dialog.FillFromTwoDA("baseitems", "name");
    l_dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_dialog));
    EXPECT_FALSE(l_dialog.m_bOk->isEnabled());
    SaveDialogGrab(l_dialog, "chooser");
    // The button is disabled without a selection, so this click must have no effect.
    QTest::mouseClick(l_dialog.m_bOk, Qt::LeftButton);
    EXPECT_TRUE(l_dialog.isVisible());
    // "Club" is second in the sorted list and row 4 of the table.
    QTreeWidgetItem* l_pClub = l_dialog.tvDisplay->topLevelItem(1);
    const QRect l_rect = l_dialog.tvDisplay->visualItemRect(l_pClub);
    // The item's rectangle is in viewport coordinates, so the click goes to the viewport and not
    // to the tree widget itself.
    QTest::mouseClick(l_dialog.tvDisplay->viewport(), Qt::LeftButton, {}, l_rect.center());
    EXPECT_TRUE(l_dialog.m_bOk->isEnabled());
    QTest::mouseClick(l_dialog.m_bOk, Qt::LeftButton);
    EXPECT_FALSE(l_dialog.isVisible());
    EXPECT_EQ(l_dialog.result(), QDialog::Accepted);
    // The list position is 1, but the row of Club in the table is 4, and the row is what callers
    // get.
    EXPECT_EQ(l_dialog.ChosenRow(), 4);

    // A double click chooses too; embedded, the buttons are gone.
    TdlgChooser l_embedded(nullptr);
    l_embedded.EmbedMode(true);
    l_embedded.FillFromTwoDA("baseitems", "name");
    l_embedded.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&l_embedded));
    EXPECT_FALSE(l_embedded.m_bOk->isVisible());
    QTreeWidgetItem* l_pAxe = l_embedded.tvDisplay->topLevelItem(0);
    const QPoint l_at = l_embedded.tvDisplay->visualItemRect(l_pAxe).center();
    // A plain click first selects Axe, as in a real double click. Axe is first in the list but row
    // 2 in the table.
    QTest::mouseClick(l_embedded.tvDisplay->viewport(), Qt::LeftButton, {}, l_at);
    QTest::mouseDClick(l_embedded.tvDisplay->viewport(), Qt::LeftButton, {}, l_at);
    EXPECT_EQ(l_embedded.ChosenRow(), 2);
}

}  // namespace
