/*
 * Checks how LocalizeControls rewrites a window's texts from a table, and how the font character
 * set follows a language number. The table's text function returns "T" plus the number it is asked
 * for, so an expected string such as "T12" shows exactly which cell was read. Window builds a tree
 * of tagged controls, and the two walk tests run over a fresh one with opposite rules. The
 * character set test changes a setting that outlives the call and puts it back at the end.
 */
#include "platform/localize.h"

#include "testsupport/scriptedprompter.h"

#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using qdv::forms::GetTag;
using qdv::forms::LocalizeRow;
using qdv::forms::LocalizeTable;
using qdv::forms::SetTag;

// A control's Tag is the index of its row, and the three numbers are caption, tool tip and status
// tip, with -1 for no text. Tag 3 reads {11, 12, 13} and so shows T11, T12 and T13. Keep the
// numbers distinct, or a wrong cell could pass unnoticed.
const LocalizeRow kTable[] = {{0, 0, 0},    {10, -1, -1}, {-1, -1, -1}, {11, 12, 13},
                              {14, -1, -1}, {15, -1, -1}, {16, 17, -1}, {18, -1, 19}};

// The two rules are set to opposites: true maps Tag 0 to row 1 and leaves group titles plain,
// false reads row 0 and puts spaces around group titles.
LocalizeTable NumberedTable(bool a_bToolset = true)
{
    LocalizeTable l_table;
    l_table.pRows = kTable;
    // Must equal the number of entries in kTable; Tag 99 below relies on lying past it.
    l_table.nRows = 8;
    l_table.text = [](int32_t a_nStrRef) { return QString("T%1").arg(a_nStrRef); };
    l_table.rules.bTagZeroIsOne = a_bToolset;
    l_table.rules.bSpacedGroupBoxes = !a_bToolset;
    return l_table;
}

// Returns the pointer it was given, so a control can be created, tagged and stored in one
// expression.
template <class T>
T* Tagged(T* a_pObject, int a_nTag)
{
    SetTag(a_pObject, a_nTag);
    return a_pObject;
}

// One window with a control of every kind the walk treats on its own.
struct Window {
    // Everything built below becomes a child of this dialog, directly or through the layout, so
    // the raw pointers are valid as long as the Window is and need no delete.
    QDialog window;
    QLabel* pLabel;
    QPushButton* pKept;
    QPushButton* pZero;
    QPushButton* pUntagged;
    QPlainTextEdit* pEmptied;
    QGroupBox* pGroup;
    QWidget* pPage;
    QTabWidget* pTabs;
    QLabel* pInFrame;
    QLabel* pNested;
    QMenu* pFile;
    QAction* pOpen;
    QAction* pSeparator;
    QAction* pDash;
    QAction* pHiddenItem;
    QAction* pUnderHidden;
    QMenu* pPopup;
    QAction* pPopupItem;
    QAction* pAction;
    QAction* pNegative;
    QAction* pPastTable;

    Window()
    {
        SetTag(&window, 0);
        QVBoxLayout* l_pLayout = new QVBoxLayout(&window);
        pLabel = Tagged(new QLabel("label"), 3);
        pKept = Tagged(new QPushButton("kept"), -1);
        pZero = Tagged(new QPushButton("zero"), 0);
        // Has no Tag at all, which is a different case from pKept with its Tag of -1, though both
        // must keep their texts.
        pUntagged = new QPushButton("untagged");
        // Row 2 is all -1, so this designed text must be emptied, not kept.
        pEmptied = Tagged(new QPlainTextEdit("designed"), 2);
        pGroup = Tagged(new QGroupBox("group"), 4);
        pNested = Tagged(new QLabel("nested", pGroup), 5);
        pTabs = new QTabWidget();
        // The caption of a tab comes from the Tag of its page; the tab widget itself has none.
        pPage = Tagged(new QWidget(), 4);
        pTabs->addTab(pPage, "page");
        QWidget* l_pFrame = Tagged(new QWidget(), 3);
        // The label inside has the same Tag as pLabel, so it would turn into "T11" if the walk
        // entered the frame.
        l_pFrame->setProperty("LocalizeFrame", true);
        pInFrame = Tagged(new QLabel("in frame", l_pFrame), 3);
        for (QWidget* l_pWidget :
             std::initializer_list<QWidget*>{pLabel, pKept, pZero, pUntagged, pEmptied, pGroup, pTabs, l_pFrame}) {
            l_pLayout->addWidget(l_pWidget);
        }
        QMenuBar* l_pBar = new QMenuBar(&window);
        pFile = l_pBar->addMenu("file");
        // A menu is tagged on its menuAction(), not on the QMenu.
        SetTag(pFile->menuAction(), 5);
        pOpen = Tagged(pFile->addAction("open"), 6);
        pSeparator = Tagged(pFile->addSeparator(), 6);
        // Tagged like pOpen, so it would read "T16" if a "-" caption were not left alone.
        pDash = Tagged(pFile->addAction("-"), 6);
        QMenu* l_pHidden = pFile->addMenu("hidden");
        // The -1 on the submenu also covers what is below it: pUnderHidden has a valid Tag of 6
        // and must still keep its text.
        pHiddenItem = Tagged(l_pHidden->menuAction(), -1);
        pUnderHidden = Tagged(l_pHidden->addAction("under hidden"), 6);
        pPopup = new QMenu(&window);
        pPopup->setProperty("PopupMenu", true);
        pPopupItem = Tagged(pPopup->addAction("popup item"), 7);
        pAction = Tagged(new QAction("action", &window), 7);
        pNegative = Tagged(new QAction("negative", &window), -2);
        pPastTable = Tagged(new QAction("past", &window), 99);
    }
};

TEST(ForgeLocalizeControls, WalkSetsCaptionsAndHintsByTagAndSkipsWhatItMust)
{
    // A QApplication must exist before the first widget is constructed, so this comes before
    // Window.
    qdv::test::EnsureQtApplication();
    Window l_w;
    qdv::forms::LocalizeControls(&l_w.window, NumberedTable());

    // Tag 0 reads row 1 and keeps Tag 1 afterwards.
    EXPECT_EQ(l_w.window.windowTitle(), "T10");
    EXPECT_EQ(GetTag(&l_w.window), 1);
    EXPECT_EQ(l_w.pZero->text(), "T10");
    // The Hint property joins tool tip and status tip with a bar. Row 1 has neither, so only the
    // bar is left; row 6 has just a tool tip and gives "T17|".
    EXPECT_EQ(l_w.pZero->property("Hint").toString(), "|");
    EXPECT_EQ(l_w.pLabel->text(), "T11");
    EXPECT_EQ(l_w.pLabel->toolTip(), "T12");
    EXPECT_EQ(l_w.pLabel->statusTip(), "T13");
    EXPECT_EQ(l_w.pLabel->property("Hint").toString(), "T12|T13");
    // -1 and a widget without a Tag keep their designed texts.
    EXPECT_EQ(l_w.pKept->text(), "kept");
    EXPECT_EQ(l_w.pUntagged->text(), "untagged");
    // A row of -1s empties the caption and leaves the bare hint.
    EXPECT_TRUE(l_w.pEmptied->toPlainText().isEmpty());
    EXPECT_EQ(l_w.pEmptied->property("Hint").toString(), "|");
    EXPECT_EQ(l_w.pGroup->title(), "T14");
    EXPECT_EQ(l_w.pNested->text(), "T15");
    EXPECT_EQ(l_w.pTabs->tabText(0), "T14");
    // A frame and what is in it are left to the frame.
    EXPECT_EQ(l_w.pInFrame->text(), "in frame");

    EXPECT_EQ(l_w.pFile->title(), "T15");
    EXPECT_EQ(l_w.pOpen->text(), "T16");
    EXPECT_EQ(l_w.pOpen->toolTip(), "T17");
    EXPECT_EQ(l_w.pOpen->property("Hint").toString(), "T17|");
    EXPECT_EQ(l_w.pDash->text(), "-");
    EXPECT_EQ(l_w.pHiddenItem->text(), "hidden");
    EXPECT_EQ(l_w.pUnderHidden->text(), "under hidden");
    EXPECT_EQ(l_w.pPopupItem->text(), "T18");
    EXPECT_EQ(l_w.pAction->text(), "T18");
    EXPECT_EQ(l_w.pAction->statusTip(), "T19");
    EXPECT_EQ(l_w.pNegative->text(), "negative");
    EXPECT_EQ(l_w.pPastTable->text(), "past");
}

// With the rules reversed, Tag 0 stays 0 and reads row 0, hence "T0", and the group title gets one
// space on each side.
TEST(ForgeLocalizeControls, LauncherRulesReadRowZeroAndSpaceGroupBoxes)
{
    qdv::test::EnsureQtApplication();
    Window l_w;
    qdv::forms::LocalizeControls(&l_w.window, NumberedTable(false));
    EXPECT_EQ(l_w.pZero->text(), "T0");
    EXPECT_EQ(GetTag(l_w.pZero), 0);
    EXPECT_EQ(l_w.pGroup->title(), " T14 ");
}

// Each case gives a language, the character set expected for it and the language
// GetCharsetLanguage() must report. The last two can differ from the input: 130 reports 129, while
// 4 and 132 both report 0.
TEST(ForgeTlkText, CharacterSetFollowsTheLanguage)
{
    struct Case {
        int32_t nLanguage;
        int32_t nCharset;
        int32_t nCodePageLanguage;
    };
    for (const Case& l_case : {Case{0, 0, 0}, Case{4, 0, 0}, Case{5, 238, 5}, Case{128, 129, 128}, Case{129, 136, 129},
                               Case{130, 136, 129}, Case{131, 128, 131}, Case{132, 0, 0}}) {
        qdv::forms::SetFontCharsetForLanguage(l_case.nLanguage);
        EXPECT_EQ(qdv::forms::GetFontCharset(), l_case.nCharset) << l_case.nLanguage;
        EXPECT_EQ(qdv::forms::GetCharsetLanguage(), l_case.nCodePageLanguage) << l_case.nLanguage;
    }
    // The setting stays in force after the call, so it is put back to 0 for tests that run later
    // in the same process.
    qdv::forms::SetFontCharsetForLanguage(0);
}

}  // namespace
