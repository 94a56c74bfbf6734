/*
 * Turns a person's gestures into Qt test events: the helpers find the widget or action and send it
 * clicks and keys, and the editor's handlers run from those events. A menu click that opens a
 * modal window comes back only when that window ends, so WhenModalShows has to be armed before it.
 * Its timer then ticks inside the modal loop and hands the window to the step.
 */
#include "byhand_talk_input.h"

#include "byhand_harness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "qdtoolset/frame.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/viewerarea.h"

namespace qdv::test::byhand {

namespace {

// The menu of the bar (or a submenu below it) that holds the item.
QMenu* MenuHolding(QMenu* a_pMenu, const QString& a_sItem, QAction*& r_pItem)
{
    // Depth first, in menu order; the first action with the name wins. The item is written only on
    // a find, so the caller starts it at null.
    for (QAction* l_pAction : a_pMenu->actions()) {
        if (l_pAction->objectName() == a_sItem) {
            r_pItem = l_pAction;
            return a_pMenu;
        }
        if (l_pAction->menu() != nullptr) {
            if (QMenu* l_pFound = MenuHolding(l_pAction->menu(), a_sItem, r_pItem)) {
                return l_pFound;
            }
        }
    }
    return nullptr;
}

}  // namespace

bool ClickMenuItem(TfrmFrame& r_frame, const char* a_pItemName)
{
    QMenuBar* l_pBar = r_frame.menuBar();
    const QString l_sItem = QString::fromLatin1(a_pItemName);
    for (QAction* l_pTitle : l_pBar->actions()) {
        QAction* l_pItem = nullptr;
        if (l_pTitle->menu() == nullptr || MenuHolding(l_pTitle->menu(), l_sItem, l_pItem) == nullptr) {
            continue;
        }
        // Only top-level items are clicked here: the editor's commands of these cases have no submenus.
        QMenu* l_pMenu = l_pTitle->menu();
        // The search also finds items in submenus; they are refused here, since the title's menu
        // has no geometry of its own for them.
        if (l_pItem == nullptr || !l_pItem->isEnabled() || !l_pMenu->actions().contains(l_pItem)) {
            return false;
        }
        QTest::mouseClick(l_pBar, Qt::LeftButton, Qt::NoModifier, l_pBar->actionGeometry(l_pTitle).center());
        if (!WaitFor([&] { return l_pMenu->isVisible(); }, 5000)) {
            return false;
        }
        // True means that the click was sent, not that the command succeeded.
        QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pItem).center());
        return true;
    }
    return false;
}

bool ClickToolButton(QWidget* a_pToolBar, QAction* a_pAction)
{
    auto* l_pBar = qobject_cast<QToolBar*>(a_pToolBar);
    QWidget* l_pButton = l_pBar != nullptr ? l_pBar->widgetForAction(a_pAction) : nullptr;
    if (l_pButton == nullptr || !a_pAction->isEnabled()) {
        return false;
    }
    QTest::mouseClick(l_pButton, Qt::LeftButton, Qt::NoModifier, l_pButton->rect().center());
    return true;
}

void TypeInto(QWidget* a_pEdit, const QString& a_sText)
{
    QTest::mouseClick(a_pEdit, Qt::LeftButton, Qt::NoModifier, a_pEdit->rect().center());
    a_pEdit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(a_pEdit, Qt::Key_A, Qt::ControlModifier);
    // Deleting first means that an empty text leaves the edit empty.
    QTest::keyClick(a_pEdit, Qt::Key_Delete);
    QTest::keyClicks(a_pEdit, a_sText);
}

void ChooseEntry(QComboBox* a_pBox, int a_nIndex)
{
    a_pBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(a_pBox, Qt::Key_Home);
    // Down passes over disabled entries, so the index is checked as well as the presses: for 3
    // with entry 1 disabled, two presses go 0, 2, 3.
    for (int i = 0; i < a_nIndex && a_pBox->currentIndex() < a_nIndex; ++i) {
        QTest::keyClick(a_pBox, Qt::Key_Down);
    }
}

QPointer<QTimer> WhenModalShows(const std::function<void(QWidget*)>& a_step)
{
    // Polled from the window's own modal loop; the timer goes once the step ran.
    auto* l_pTimer = new QTimer(qApp);
    l_pTimer->setInterval(20);
    QObject::connect(l_pTimer, &QTimer::timeout, l_pTimer, [l_pTimer, a_step] {
        QWidget* l_pModal = QApplication::activeModalWidget();
        if (l_pModal == nullptr || !l_pModal->isVisible()) {
            return;
        }
        // Stopped before the step, which may run the event loop itself; another tick would then
        // call it again for the same window.
        l_pTimer->stop();
        l_pTimer->deleteLater();
        a_step(l_pModal);
    });
    l_pTimer->start();
    // The QPointer turns null once the timer is deleted, so a caller can tell whether the wait is
    // still there to drop.
    return l_pTimer;
}

}  // namespace qdv::test::byhand
