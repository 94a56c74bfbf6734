#include "platform/localize.h"

#include "testsupport/scriptedprompter.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using qdv::forms::LocalizeRow;
using qdv::forms::SetTag;

TEST(LocalizeControls, SetsCaptionsAndHintsByTagAndSkipsWhatItMust)
{
    qdv::test::EnsureQtApplication();
    QDialog l_window;
    SetTag(&l_window, 2);
    QVBoxLayout* l_pLayout = new QVBoxLayout(&l_window);
    QLabel* l_pLabel = new QLabel("label");
    SetTag(l_pLabel, 3);
    QPushButton* l_pKept = new QPushButton("kept");
    SetTag(l_pKept, -1);
    QPushButton* l_pUntagged = new QPushButton("untagged");  // Tag 0 reads row 1: nothing to set
    QTabWidget* l_pTabs = new QTabWidget();
    QWidget* l_pPage = new QWidget();
    SetTag(l_pPage, 4);
    l_pTabs->addTab(l_pPage, "page");
    QWidget* l_pFrame = new QWidget();
    l_pFrame->setProperty("LocalizeFrame", true);
    QLabel* l_pInFrame = new QLabel("in frame", l_pFrame);
    SetTag(l_pInFrame, 3);
    for (QWidget* l_pWidget : {static_cast<QWidget*>(l_pLabel), static_cast<QWidget*>(l_pKept),
                               static_cast<QWidget*>(l_pUntagged), static_cast<QWidget*>(l_pTabs), l_pFrame}) {
        l_pLayout->addWidget(l_pWidget);
    }
    QMenuBar* l_pBar = new QMenuBar(&l_window);
    QMenu* l_pFile = l_pBar->addMenu("file");
    SetTag(l_pFile->menuAction(), 5);
    QAction* l_pOpen = l_pFile->addAction("open");
    SetTag(l_pOpen, 6);
    l_pFile->addSeparator();
    QAction* l_pDash = l_pFile->addAction("-");
    SetTag(l_pDash, 6);
    QAction* l_pAction = new QAction("action", &l_window);
    SetTag(l_pAction, 7);
    QAction* l_pHidden = new QAction("hidden", &l_window);
    SetTag(l_pHidden, -2);
    QAction* l_pPastTable = new QAction("past", &l_window);
    SetTag(l_pPastTable, 99);

    const LocalizeRow l_table[] = {{-1, -1, -1}, {-1, -1, -1}, {10, -1, -1}, {11, 12, 13},
                                   {14, -1, -1}, {15, -1, -1}, {16, 17, -1}, {18, -1, 19}};
    qdv::forms::LocalizeControls(&l_window, l_table, 8,
                                 [](int32_t a_nStrRef) { return QString("T%1").arg(a_nStrRef); });

    EXPECT_EQ(l_window.windowTitle(), "T10");
    EXPECT_EQ(l_pLabel->text(), "T11");
    EXPECT_EQ(l_pLabel->toolTip(), "T12");
    EXPECT_EQ(l_pLabel->statusTip(), "T13");
    EXPECT_EQ(l_pLabel->property("Hint").toString(), "T12|T13");
    EXPECT_EQ(l_pKept->text(), "kept");
    EXPECT_EQ(l_pUntagged->text(), "untagged");
    EXPECT_EQ(l_pTabs->tabText(0), "T14");
    EXPECT_EQ(l_pInFrame->text(), "in frame");
    EXPECT_EQ(l_pFile->title(), "T15");
    EXPECT_EQ(l_pOpen->text(), "T16");
    EXPECT_EQ(l_pOpen->toolTip(), "T17");
    EXPECT_EQ(l_pDash->text(), "-");
    EXPECT_EQ(l_pAction->text(), "T18");
    EXPECT_EQ(l_pAction->statusTip(), "T19");
    EXPECT_EQ(l_pHidden->text(), "hidden");
    EXPECT_EQ(l_pPastTable->text(), "past");
}

}  // namespace
