#include "byhand_talk_input.h"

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

bool WaitUntil(const std::function<bool()>& a_condition, int a_nMilliseconds)
{
    QElapsedTimer l_clock;
    l_clock.start();
    while (!a_condition()) {
        if (l_clock.elapsed() > a_nMilliseconds) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

namespace {

// The menu of the bar (or a submenu below it) that holds the item.
QMenu* MenuHolding(QMenu* a_pMenu, const QString& a_sItem, QAction*& r_pItem)
{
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
        if (l_pItem == nullptr || !l_pItem->isEnabled() || !l_pMenu->actions().contains(l_pItem)) {
            return false;
        }
        QTest::mouseClick(l_pBar, Qt::LeftButton, Qt::NoModifier, l_pBar->actionGeometry(l_pTitle).center());
        if (!WaitUntil([&] { return l_pMenu->isVisible(); }, 5000)) {
            return false;
        }
        QTest::mouseClick(l_pMenu, Qt::LeftButton, Qt::NoModifier, l_pMenu->actionGeometry(l_pItem).center());
        return true;
    }
    return false;
}

void Click(QAbstractButton* a_pButton)
{
    // A check box or radio button takes clicks on its box and caption only, which a wide one
    // does not reach at its middle.
    const bool l_bBox = qobject_cast<QCheckBox*>(a_pButton) != nullptr || qobject_cast<QRadioButton*>(a_pButton) != nullptr;
    const QPoint l_at = l_bBox ? QPoint(std::min(8, a_pButton->width() / 2), a_pButton->height() / 2) : a_pButton->rect().center();
    QTest::mouseClick(a_pButton, Qt::LeftButton, Qt::NoModifier, l_at);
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

void ClickTreeItem(QTreeWidget* a_pTree, QTreeWidgetItem* a_pItem)
{
    a_pTree->scrollToItem(a_pItem);
    QTest::mouseClick(a_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, a_pTree->visualItemRect(a_pItem).center());
}

void TypeInto(QWidget* a_pEdit, const QString& a_sText)
{
    QTest::mouseClick(a_pEdit, Qt::LeftButton, Qt::NoModifier, a_pEdit->rect().center());
    a_pEdit->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(a_pEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(a_pEdit, Qt::Key_Delete);
    QTest::keyClicks(a_pEdit, a_sText);
}

void ChooseEntry(QComboBox* a_pBox, int a_nIndex)
{
    a_pBox->setFocus(Qt::TabFocusReason);
    QTest::keyClick(a_pBox, Qt::Key_Home);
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
        l_pTimer->stop();
        l_pTimer->deleteLater();
        a_step(l_pModal);
    });
    l_pTimer->start();
    return l_pTimer;
}

bool ClickInArea(TfrmFrame& r_frame, const Vector& a_vPoint, bool a_bRight)
{
    TfrmViewerArea* l_pView = r_frame.AreaView;
    int l_nX = 0;
    int l_nY = 0;
    if (l_pView == nullptr || !l_pView->ProjectToPanel(a_vPoint, l_nX, l_nY)) {
        return false;
    }
    QWidget* l_pPanel = l_pView->GLView;
    if (l_nX < 0 || l_nY < 0 || l_nX >= l_pPanel->width() || l_nY >= l_pPanel->height()) {
        return false;
    }
    QTest::mouseClick(l_pPanel, a_bRight ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, QPoint(l_nX, l_nY));
    return true;
}

std::string PictureFolder()
{
    const char* l_pFolder = std::getenv("TOOLSET_BYHAND_PICTURES");
    return l_pFolder != nullptr ? std::string(l_pFolder) : std::string();
}

void SavePicture(QWidget* a_pWidget, const std::string& a_sName)
{
    const std::string l_sFolder = PictureFolder();
    if (l_sFolder.empty() || a_pWidget == nullptr) {
        return;
    }
    QDir().mkpath(QString::fromStdString(l_sFolder));
    a_pWidget->grab().save(QString::fromStdString(l_sFolder + "/" + a_sName + ".png"), "PNG");
}

}  // namespace qdv::test::byhand
