/*
 * Drives the real main window through synthetic Qt input events, so that a test takes the same
 * path through menus, buttons, lists, trees and the area view as a person would. One process-wide
 * queue, polled by a timer from whichever event loop is running, holds the steps for windows that
 * block their opener; a step therefore has to be queued before the click that opens its window.
 * The input helpers look up a widget or item, bring it into view where needed, and send mouse or
 * key events at a computed point. Problems are recorded as gtest failures, and a modal dialog left
 * behind is rejected so that the run can go on. World points are projected to panel pixels before
 * the mouse is sent there.
 */
#include "byhand_harness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <list>
#include <utility>
#include <vector>

#include "qdtoolset/appwindows.h"
#include "qdtoolset/area.h"
#include "qdtoolset/maininventory.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/openglpanel.h"
#include "qdtoolset/viewerarea.h"
#include "qdtoolset/welcome.h"
#include "testsupport/hostrun.h"
#include "testsupport/toolsetfixture.h"

namespace qdv::test::byhand {

namespace fs = std::filesystem;

namespace {

constexpr int kPollMs = 20;

// Turns a menu or tree text into what is seen on screen. The written ampersands are parked under a
// control character while the single ones are removed: "Cu&t && Paste" becomes "Cu&t \x01 Paste",
// then "Cut \x01 Paste", then "Cut & Paste". Removing first would lose the written one too.
QString WithoutMarks(QString a_sText)
{
    // "&&" is a written ampersand; a single "&" marks the accelerator.
    a_sText.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    a_sText.remove(QLatin1Char('&'));
    a_sText.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return a_sText;
}

// Every modal dialog still shown is rejected, innermost first: a broken case must not wait.
void RejectOpenDialogs()
{
    // The rounds are bounded so that dialogs which open another one on closing cannot keep this
    // loop running for good.
    for (int l_nRound = 0; l_nRound < 16; ++l_nRound) {
        QWidget* l_pModal = QApplication::activeModalWidget();
        auto* l_pDialog = qobject_cast<QDialog*>(l_pModal);
        // The active modal widget may be absent or not a QDialog. The top-level windows are then
        // searched for a visible modal dialog, and the function ends when neither way finds one.
        if (l_pDialog == nullptr) {
            for (QWidget* l_pWindow : QApplication::topLevelWidgets()) {
                if (auto* l_pShown = qobject_cast<QDialog*>(l_pWindow); l_pShown != nullptr && l_pShown->isVisible() &&
                                                                         l_pShown->isModal()) {
                    l_pDialog = l_pShown;
                    break;
                }
            }
        }
        if (l_pDialog == nullptr) {
            return;
        }
        l_pDialog->reject();
        // Hiding covers a dialog whose reject() leaves it on screen; otherwise the next round
        // would pick the same one again.
        l_pDialog->hide();
        QApplication::processEvents();
    }
}

// A queued step: polled from the event loop until its window shows or its time is up.
struct PendingStep {
    QString sName;
    std::function<void(QWidget*)> step;
    // Started when the step is queued, not when its turn comes, so time spent behind earlier steps
    // counts against nLimit. With a limit of 60000 ms, a step that waits 40000 ms for its
    // predecessor has 20000 ms left for its own window.
    QElapsedTimer started;
    int nLimit = kWaitMs;
    bool bDone = false;
};

// The ordered steps and the timer that polls them. It is a single static object, so steps and
// timer outlive one Editor and are shared by the cases run in the same process. Only the oldest
// unfinished step is ever looked at, which lets a chain of windows be queued in advance.
class StepQueue {
public:
    static StepQueue& Get()
    {
        static StepQueue s_queue;
        return s_queue;
    }
    void Add(const QString& a_sName, std::function<void(QWidget*)> a_step, int a_nLimit)
    {
        PendingStep l_step;
        l_step.sName = a_sName;
        l_step.step = std::move(a_step);
        l_step.nLimit = a_nLimit;
        l_step.started.start();
        m_steps.push_back(std::move(l_step));
        Watch();
    }
    // Keeps watching after the last step: a modal window nobody drives is closed in time.
    void Watch()
    {
        EnsureTimer();
        // Starting a timer that already runs restarts its interval, so calling this for each added
        // step is harmless.
        m_pTimer->start();
    }
    bool AllRan()
    {
        // Finished steps are dropped here as well as in Poll(), and this may happen while a step
        // is still running, for instance when that step waits on AllStepsRan(). The running step
        // already counts as done.
        m_steps.remove_if([](const PendingStep& r_step) { return r_step.bDone; });
        return m_steps.empty();
    }

private:
    void EnsureTimer()
    {
        if (m_pTimer == nullptr) {
            // Created on first use rather than with the queue, because it takes the application
            // object as its parent and so needs one to exist.
            m_pTimer = new QTimer(QApplication::instance());
            m_pTimer->setInterval(kPollMs);
            QObject::connect(m_pTimer, &QTimer::timeout, [this] { Poll(); });
        }
    }
    // A modal window that no queued step waits for fails the case once it stayed for the limit.
    void WatchUndriven()
    {
        QWidget* l_pModal = QApplication::activeModalWidget();
        // A step anywhere in the queue counts as awaiting the window, not just the one whose turn
        // it is. A step already run no longer counts, so a window its step leaves open is timed
        // from then on.
        const bool l_bAwaited = l_pModal != nullptr &&
                                std::any_of(m_steps.begin(), m_steps.end(), [l_pModal](const PendingStep& r_step) {
                                    return !r_step.bDone && r_step.sName == l_pModal->objectName();
                                });
        // The clock restarts whenever the modal window changes, disappears or is awaited. Only one
        // and the same undriven window, seen at every poll for longer than kWaitMs, gets past this
        // point.
        if (l_pModal == nullptr || l_bAwaited || l_pModal != m_pUndriven) {
            m_pUndriven = l_bAwaited ? nullptr : l_pModal;
            m_undrivenSince.start();
            return;
        }
        if (m_undrivenSince.elapsed() > kWaitMs) {
            ADD_FAILURE() << "the modal window " << l_pModal->objectName().toStdString() << " ("
                          << l_pModal->windowTitle().toStdString() << ") was left open with nothing to drive it";
            m_pUndriven = nullptr;
            RejectOpenDialogs();
        }
    }
    void Poll()
    {
        WatchUndriven();
        // Steps run in the order they were queued; a step runs at most once, and is marked done
        // before it runs, since its clicks may open a window whose loop polls again.
        for (auto l_it = m_steps.begin(); l_it != m_steps.end(); ++l_it) {
            if (l_it->bDone) {
                continue;
            }
            // The window is looked for before the time is checked, so a step that is overdue still
            // runs if its window is up by now.
            if (QWidget* l_pWindow = FindWindow(l_it->sName); l_pWindow != nullptr) {
                l_it->bDone = true;
                // A copy, because the step may reach AllRan(), which erases finished entries
                // including this one. For the same reason the iterator is not touched again after
                // the call, and the function returns.
                const std::function<void(QWidget*)> l_step = l_it->step;
                l_step(l_pWindow);
                // This asks about the whole current test, so after an earlier fatal failure each
                // further step also ends with the open dialogs being rejected.
                if (::testing::Test::HasFatalFailure()) {
                    RejectOpenDialogs();
                }
                return;
            }
            if (l_it->started.elapsed() > l_it->nLimit) {
                // Only this step is given up. The ones behind it stay queued and get their turn
                // from the next poll on.
                l_it->bDone = true;
                ADD_FAILURE() << "the window " << l_it->sName.toStdString() << " did not show";
                RejectOpenDialogs();
                return;
            }
            // A later step waits for the earlier ones.
            return;
        }
        // Reached only when no unfinished step is left, since the first unfinished one returns
        // from inside the loop.
        m_steps.remove_if([](const PendingStep& r_step) { return r_step.bDone; });
    }

    // A list, so that the entry Poll() is at stays valid when its step queues further steps.
    std::list<PendingStep> m_steps;
    QTimer* m_pTimer = nullptr;
    // Compared by address and never dereferenced, so it does no harm if the window has been
    // deleted meanwhile.
    QWidget* m_pUndriven = nullptr;
    QElapsedTimer m_undrivenSince;
};

// The expectation is not fatal, so the caller goes on with the returned point: (0, 0) when the
// projection failed, or the pixel outside the panel when it merely lies off it.
QPoint PanelPoint(TfrmViewerArea& r_view, const Vector& a_vPoint)
{
    QPoint l_at;
    EXPECT_TRUE(WorldToPanel(r_view, a_vPoint, l_at)) << "(" << a_vPoint.x << ", " << a_vPoint.y << ", " << a_vPoint.z
                                                       << ") is not on the area view's panel";
    return l_at;
}

// A move with the buttons held: Qt's test moves carry no buttons.
void SendMove(QWidget* a_pWidget, const QPoint& a_at, Qt::MouseButtons a_buttons)
{
    // A move changes no button, hence NoButton as the event's own button; the held ones go in the
    // argument after it. A handler that checks buttons() to recognise a drag depends on that.
    QMouseEvent l_move(QEvent::MouseMove, QPointF(a_at), a_pWidget->mapToGlobal(QPointF(a_at)), Qt::NoButton,
                       a_buttons, Qt::NoModifier);
    QApplication::sendEvent(a_pWidget, &l_move);
}

}  // namespace

// The condition is tested before any event is processed, so one that already holds returns at
// once. It runs many times and should be cheap and repeatable.
bool WaitFor(const std::function<bool()>& a_condition, int a_nMilliseconds)
{
    QElapsedTimer l_timer;
    l_timer.start();
    while (!a_condition()) {
        if (l_timer.elapsed() > a_nMilliseconds) {
            // One last test after the limit, since the events of the last round may have made the
            // condition true.
            return a_condition();
        }
        QApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        // Waiting briefly keeps the loop from spinning at full load while still handling events.
        QTest::qWait(5);
    }
    return true;
}

Editor::Editor()
{
    EnsureToolsetApplication();
    // Remembered before start-up so that the destructor can put the process back into this folder.
    m_sCwd = fs::current_path().string();
    m_sGame = m_install.Root();
    if (!CopyDemoInstallation(QDV_QDDEMOBUILD_PATH, QDV_SOURCE_DIR, m_sGame)) {
        ADD_FAILURE() << "the demo installation could not be copied to " << m_sGame;
        // Each early return leaves m_pFrame null, which is what Started() reports and what makes
        // the destructor skip the frame's teardown.
        return;
    }
    // A person meets the welcome dialog first and starts normally.
    WhenShown(QStringLiteral("dlgWelcome"), [](QWidget* a_pWindow) {
        auto* l_pWelcome = dynamic_cast<TdlgWelcome*>(a_pWindow);
        // Inside a step an ASSERT leaves only the step itself. Poll() then notices the fatal
        // failure and rejects the dialog, which lets the blocked opener continue.
        ASSERT_NE(l_pWelcome, nullptr);
        Click(l_pWelcome->rbStartNormally);
        Click(l_pWelcome->bOk);
    });
    auto l_pFrame = std::make_unique<TfrmFrame>();
    TFrameStartup l_startup;
    // The editor is pointed at the temporary copy, so what a case changes below that folder does
    // not touch the source installation.
    l_startup.sProgramFolder = CTavString(m_sGame.c_str());
    const bool l_bStarted = l_pFrame->StartUp(l_startup);
    if (!l_bStarted) {
        ADD_FAILURE() << "the editor did not start: " << m_prompter.Texts().join('|').toStdString();
        l_pFrame->ShutDown();
        return;
    }
    CreateApplicationWindows(l_pFrame.get());
    l_pFrame->resize(1400, 1000);
    l_pFrame->show();
    // The frame becomes a member only after start-up succeeded and the application windows exist,
    // so the destructor's full teardown runs only on a frame that has both.
    m_pFrame = std::move(l_pFrame);
    // Waiting for the queue as well as the window means the welcome step has finished before the
    // case sends its own input.
    if (!WaitFor([this] { return m_pFrame->isVisible() && AllStepsRan(); })) {
        ADD_FAILURE() << "the main window did not show";
    }
}

Editor::~Editor()
{
    // Dialogs go first, before the windows they may depend on are taken apart.
    RejectOpenDialogs();
    if (m_pFrame != nullptr) {
        m_pFrame->CloseAreaView();
        // Nothing is asked at the end of a case.
        m_pFrame->SetModified(false);
        // The teardown reverses the constructor: the application windows were created from the
        // frame after StartUp(), so they are freed before ShutDown() and before the frame is
        // deleted.
        FreeApplicationWindows();
        m_pFrame->ShutDown();
        m_pFrame.reset();
    }
    std::error_code l_error;
    // The working directory is restored in the body, hence before m_install is destroyed as a
    // member. The error_code form reports a failure without throwing, which a destructor must not
    // do.
    fs::current_path(m_sCwd, l_error);
}

std::string Editor::InstallPath(const std::string& a_sRelative) const
{
    return (fs::path(m_sGame) / a_sRelative).string();
}

// Hidden windows are skipped, so a dialog that exists but is not yet shown does not trigger a
// step. Of several visible windows with one name, the first in Qt's list is taken.
QWidget* FindWindow(const QString& a_sObjectName)
{
    for (QWidget* l_pWindow : QApplication::topLevelWidgets()) {
        if (l_pWindow->isVisible() && l_pWindow->objectName() == a_sObjectName) {
            return l_pWindow;
        }
    }
    return nullptr;
}

QWidget* WaitForWindow(const QString& a_sObjectName, int a_nMilliseconds)
{
    QWidget* l_pFound = nullptr;
    // The lambda stores what it found, so the window that ended the wait is the one returned, and
    // null remains after a timeout.
    if (!WaitFor([&] { return (l_pFound = FindWindow(a_sObjectName)) != nullptr; }, a_nMilliseconds)) {
        ADD_FAILURE() << "the window " << a_sObjectName.toStdString() << " did not show";
    }
    return l_pFound;
}

void WhenShown(const QString& a_sObjectName, std::function<void(QWidget*)> a_step, int a_nMilliseconds)
{
    StepQueue::Get().Add(a_sObjectName, std::move(a_step), a_nMilliseconds);
}

bool AllStepsRan()
{
    return StepQueue::Get().AllRan();
}

std::function<int(QDialog*)> DriveShown(std::function<void(QDialog*)> a_step)
{
    return [a_step](QDialog* a_pDialog) {
        // Set beforehand so that a result left from an earlier showing of the same dialog is not
        // taken for the answer. The step changes it by clicking something that accepts or finishes
        // the dialog.
        a_pDialog->setResult(QDialog::Rejected);
        a_pDialog->show();
        if (!QTest::qWaitForWindowExposed(a_pDialog)) {
            ADD_FAILURE() << "the dialog " << a_pDialog->objectName().toStdString() << " did not show";
        }
        a_step(a_pDialog);
        if (a_pDialog->isVisible()) {
            // An open dialog is reported only when the test has no failure yet, since a step that
            // broke off early would leave it open as a mere consequence.
            if (!::testing::Test::HasFailure()) {
                ADD_FAILURE() << "the dialog " << a_pDialog->objectName().toStdString() << " was left open";
            }
            a_pDialog->reject();
        }
        return a_pDialog->result();
    };
}

// Walks the actions without opening any menu. At each level the first visible item with the wanted
// text is taken, and its submenu supplies the items for the next text. An empty path gives null
// without a failure.
QAction* MenuItem(QWidget& r_window, const QStringList& a_path)
{
    QList<QAction*> l_items;
    if (auto* l_pMain = qobject_cast<QMainWindow*>(&r_window); l_pMain != nullptr) {
        l_items = l_pMain->menuBar()->actions();
    } else if (auto* l_pBar = r_window.findChild<QMenuBar*>(); l_pBar != nullptr) {
        l_items = l_pBar->actions();
    }
    QAction* l_pFound = nullptr;
    for (const QString& r_sText : a_path) {
        l_pFound = nullptr;
        for (QAction* l_pItem : l_items) {
            if (l_pItem->isVisible() && WithoutMarks(l_pItem->text()) == r_sText) {
                l_pFound = l_pItem;
                break;
            }
        }
        if (l_pFound == nullptr) {
            QStringList l_shown;
            for (QAction* l_pItem : l_items) {
                l_shown << WithoutMarks(l_pItem->text());
            }
            ADD_FAILURE() << "no menu item " << r_sText.toStdString() << " of " << a_path.join(" > ").toStdString()
                          << " among: " << l_shown.join(" | ").toStdString();
            return nullptr;
        }
        // An item without a submenu leaves an empty list, so a path that goes on below a plain
        // command fails at the next text.
        l_items = l_pFound->menu() != nullptr ? l_pFound->menu()->actions() : QList<QAction*>();
    }
    return l_pFound;
}

void TriggerMenu(QWidget& r_window, const QStringList& a_path)
{
    QMenuBar* l_pBar = qobject_cast<QMainWindow*>(&r_window) != nullptr ? static_cast<QMainWindow&>(r_window).menuBar()
                                                                         : r_window.findChild<QMenuBar*>();
    ASSERT_NE(l_pBar, nullptr) << "the window has no menu bar";
    // The whole path is checked before the first click, so a misspelt later text fails with no
    // menu left open.
    ASSERT_NE(MenuItem(r_window, a_path), nullptr);
    // The widget that receives the next click: the bar first, then each opened menu. For {"File",
    // "New"} the first pass clicks "File" in the bar and makes its menu the owner, and the second
    // clicks "New" in that menu.
    QWidget* l_pOwner = l_pBar;
    for (int l_n = 0; l_n < a_path.size(); ++l_n) {
        // Looked up again at every level by a longer prefix of the path, so the action is one that
        // the menu holds now, after the menus before it were opened.
        QAction* l_pItem = MenuItem(r_window, a_path.mid(0, l_n + 1));
        ASSERT_NE(l_pItem, nullptr);
        ASSERT_TRUE(l_pItem->isEnabled()) << a_path.mid(0, l_n + 1).join(" > ").toStdString() << " is disabled";
        // Both geometries are relative to the owner itself, which is what the mouse click below
        // expects.
        const QRect l_at = l_pOwner == l_pBar ? l_pBar->actionGeometry(l_pItem)
                                              : static_cast<QMenu*>(l_pOwner)->actionGeometry(l_pItem);
        ASSERT_FALSE(l_at.isEmpty()) << a_path.mid(0, l_n + 1).join(" > ").toStdString() << " is not shown";
        if (l_n + 1 < a_path.size()) {
            QMenu* l_pMenu = l_pItem->menu();
            ASSERT_NE(l_pMenu, nullptr) << l_pItem->text().toStdString() << " holds no menu";
            // A click on the title of a menu that is already open could close it, so it is left
            // alone.
            if (!l_pMenu->isVisible()) {
                QTest::mouseClick(l_pOwner, Qt::LeftButton, Qt::NoModifier, l_at.center());
            }
            ASSERT_TRUE(WaitFor([l_pMenu] { return l_pMenu->isVisible(); }))
                << "the menu " << a_path.mid(0, l_n + 1).join(" > ").toStdString() << " did not open";
            l_pOwner = l_pMenu;
        } else {
            QTest::mouseClick(l_pOwner, Qt::LeftButton, Qt::NoModifier, l_at.center());
        }
    }
}

void Click(QAbstractButton* a_pButton)
{
    ASSERT_NE(a_pButton, nullptr);
    ASSERT_TRUE(a_pButton->isVisible()) << a_pButton->objectName().toStdString() << " is not shown";
    ASSERT_TRUE(a_pButton->isEnabled()) << a_pButton->objectName().toStdString() << " is disabled";
    // A check box or radio button takes clicks on its mark and text only: its mark is at the left.
    const bool l_bMarked = qobject_cast<QCheckBox*>(a_pButton) != nullptr || qobject_cast<QRadioButton*>(a_pButton) != nullptr;
    // A wide box of 100 by 20 pixels is clicked at (8, 10). One only 10 pixels wide is clicked at
    // x = 5, because half the width is the smaller value and keeps the point inside.
    const QPoint l_at = l_bMarked ? QPoint(std::min(8, a_pButton->width() / 2), a_pButton->height() / 2)
                                  : a_pButton->rect().center();
    QTest::mouseClick(a_pButton, Qt::LeftButton, Qt::NoModifier, l_at);
}

void ClickAt(QWidget* a_pWidget, const QPoint& a_at)
{
    ASSERT_NE(a_pWidget, nullptr);
    ASSERT_TRUE(a_pWidget->isVisible()) << a_pWidget->objectName().toStdString() << " is not shown";
    QTest::mouseClick(a_pWidget, Qt::LeftButton, Qt::NoModifier, a_at);
}

void Type(QLineEdit* a_pEdit, const QString& a_sText)
{
    ASSERT_NE(a_pEdit, nullptr);
    ASSERT_TRUE(a_pEdit->isVisible()) << a_pEdit->objectName().toStdString() << " is not shown";
    QTest::mouseClick(a_pEdit, Qt::LeftButton, Qt::NoModifier, a_pEdit->rect().center());
    // With everything selected, the first typed character replaces the old text. Typing an empty
    // string sends no key at all, so that case needs Delete to clear the edit.
    QTest::keyClick(a_pEdit, Qt::Key_A, Qt::ControlModifier);
    if (a_sText.isEmpty()) {
        QTest::keyClick(a_pEdit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(a_pEdit, a_sText);
    }
    // Keys can be refused or altered by a validator, an input mask or a length limit; comparing
    // the result shows this here rather than in a later step.
    EXPECT_EQ(a_pEdit->text().toStdString(), a_sText.toStdString()) << a_pEdit->objectName().toStdString();
}

QListWidgetItem* ClickListItem(QListWidget* a_pList, const QString& a_sText)
{
    if (a_pList == nullptr) {
        ADD_FAILURE() << "no list";
        return nullptr;
    }
    // The whole text has to match, and with duplicates the first one found is clicked.
    const QList<QListWidgetItem*> l_found = a_pList->findItems(a_sText, Qt::MatchExactly);
    if (l_found.isEmpty()) {
        QStringList l_shown;
        for (int l_n = 0; l_n < a_pList->count(); ++l_n) {
            l_shown << a_pList->item(l_n)->text();
        }
        ADD_FAILURE() << "the list " << a_pList->objectName().toStdString() << " holds no " << a_sText.toStdString()
                      << "; it holds: " << l_shown.join(" | ").toStdString();
        return nullptr;
    }
    a_pList->scrollToItem(l_found.front());
    // Item rectangles are in the viewport's coordinates, so the click goes to the viewport and not
    // to the list widget around it. The trees below are clicked in the same way.
    QTest::mouseClick(a_pList->viewport(), Qt::LeftButton, Qt::NoModifier,
                      a_pList->visualItemRect(l_found.front()).center());
    return l_found.front();
}

void DoubleClickAt(QWidget* a_pWidget, const QPoint& a_at)
{
    ASSERT_NE(a_pWidget, nullptr);
    // Qt's test double click is the second press alone: the first click comes before it, as a
    // person's double click begins with one.
    QTest::mouseClick(a_pWidget, Qt::LeftButton, Qt::NoModifier, a_at);
    QTest::mouseDClick(a_pWidget, Qt::LeftButton, Qt::NoModifier, a_at);
}

void ClickTreeItem(QTreeWidget* a_pTree, QTreeWidgetItem* a_pItem, bool a_bDouble)
{
    ASSERT_NE(a_pTree, nullptr);
    ASSERT_NE(a_pItem, nullptr);
    // Climbs to the nearest collapsed ancestor, then opens the chain from the root down to it, as
    // a branch can be clicked only once its own parents are open. For Root > A > B > item with
    // only B expanded, the climb passes B and stops at A, and Root is opened before A.
    for (QTreeWidgetItem* l_pParent = a_pItem->parent(); l_pParent != nullptr; l_pParent = l_pParent->parent()) {
        if (!l_pParent->isExpanded()) {
            // Opened as a person does: a double click on the branch's text.
            std::vector<QTreeWidgetItem*> l_chain;
            for (QTreeWidgetItem* l_pAt = l_pParent; l_pAt != nullptr; l_pAt = l_pAt->parent()) {
                l_chain.insert(l_chain.begin(), l_pAt);
            }
            for (QTreeWidgetItem* l_pBranch : l_chain) {
                // A double click toggles a branch, so one that is already open must be skipped or
                // it would close.
                if (!l_pBranch->isExpanded()) {
                    a_pTree->scrollToItem(l_pBranch);
                    const QRect l_at = a_pTree->visualItemRect(l_pBranch);
                    DoubleClickAt(a_pTree->viewport(), l_at.center());
                    EXPECT_TRUE(l_pBranch->isExpanded()) << l_pBranch->text(0).toStdString() << " did not open";
                }
            }
            break;
        }
    }
    a_pTree->scrollToItem(a_pItem);
    const QRect l_at = a_pTree->visualItemRect(a_pItem);
    // The rectangle is empty for an item that is hidden or still under a closed branch, and its
    // centre would then hit something else.
    ASSERT_FALSE(l_at.isEmpty()) << a_pItem->text(0).toStdString() << " is not shown in its tree";
    if (a_bDouble) {
        DoubleClickAt(a_pTree->viewport(), l_at.center());
    } else {
        QTest::mouseClick(a_pTree->viewport(), Qt::LeftButton, Qt::NoModifier, l_at.center());
    }
}

QTreeWidgetItem* FindTreeItem(QTreeWidget* a_pTree, const QString& a_sText)
{
    if (a_pTree == nullptr) {
        return nullptr;
    }
    // The iterator visits parents before their children and also enters collapsed branches, so the
    // item found may not be on screen; ClickTreeItem() opens the way to it.
    for (QTreeWidgetItemIterator l_it(a_pTree); *l_it != nullptr; ++l_it) {
        if (WithoutMarks((*l_it)->text(0)) == a_sText) {
            return *l_it;
        }
    }
    return nullptr;
}

bool WorldToPanel(TfrmViewerArea& r_view, const Vector& a_vPoint, QPoint& r_at)
{
    int l_nX = 0;
    int l_nY = 0;
    if (r_view.GLView == nullptr || !r_view.ProjectToPanel(a_vPoint, l_nX, l_nY)) {
        return false;
    }
    r_at = QPoint(l_nX, l_nY);
    // A point that projects outside the panel gives false too, though r_at has been written by
    // then.
    return r_view.GLView->rect().contains(r_at);
}

void MoveToWorld(TfrmViewerArea& r_view, const Vector& a_vPoint)
{
    const QPoint l_at = PanelPoint(r_view, a_vPoint);
    QTest::mouseMove(r_view.GLView, l_at);
}

void ClickWorld(TfrmViewerArea& r_view, const Vector& a_vPoint, Qt::MouseButton a_button,
                Qt::KeyboardModifiers a_modifiers)
{
    // Projected once, so press and release hit the same pixel even if the move or the press shifts
    // the view.
    const QPoint l_at = PanelPoint(r_view, a_vPoint);
    QTest::mouseMove(r_view.GLView, l_at);
    QTest::mousePress(r_view.GLView, a_button, a_modifiers, l_at);
    QTest::mouseRelease(r_view.GLView, a_button, a_modifiers, l_at);
}

void DragWorld(TfrmViewerArea& r_view, const std::vector<Vector>& a_points)
{
    // One point alone makes a press and a release at the same pixel with no move between them.
    ASSERT_FALSE(a_points.empty());
    QPoint l_at = PanelPoint(r_view, a_points.front());
    QTest::mouseMove(r_view.GLView, l_at);
    QTest::mousePress(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_at);
    for (size_t l_n = 1; l_n < a_points.size(); ++l_n) {
        // Each point is projected only after the previous move was delivered, so a view that
        // changed during the drag is taken into account. The release reuses the last pixel.
        l_at = PanelPoint(r_view, a_points[l_n]);
        SendMove(r_view.GLView, l_at, Qt::LeftButton);
    }
    QTest::mouseRelease(r_view.GLView, Qt::LeftButton, Qt::NoModifier, l_at);
}

TfrmViewerArea* OpenAreaFromContents(TfrmFrame& r_frame, const QString& a_sAreaName)
{
    QTreeWidget* l_pTree = r_frame.fraInventory != nullptr ? r_frame.fraInventory->tvMain : nullptr;
    if (l_pTree == nullptr) {
        ADD_FAILURE() << "the main window has no module contents";
        return nullptr;
    }
    QTreeWidgetItem* l_pNode = nullptr;
    for (QTreeWidgetItemIterator l_it(l_pTree); *l_it != nullptr; ++l_it) {
        // The text alone does not settle it: a node of the same name that carries no area resource
        // name is passed over, which FindTreeItem() would not do.
        if ((*l_it)->text(0) == a_sAreaName && TfraMainInventory::AreaResRefOf(*l_it).GetLength() > 0) {
            l_pNode = *l_it;
            break;
        }
    }
    if (l_pNode == nullptr) {
        ADD_FAILURE() << "the module contents show no area " << a_sAreaName.toStdString();
        return nullptr;
    }
    const CTavString l_sArea = TfraMainInventory::AreaResRefOf(l_pNode);
    const auto l_isOpen = [&] {
        // The frame's AreaView is read anew at each call, as the wait below has to notice a view
        // that appears or changes. The area is recognised by its resource name without regard to
        // case, not by the displayed name.
        return r_frame.AreaView != nullptr && r_frame.AreaView->Area != nullptr &&
               r_frame.AreaView->Area->ResRef.GetResRefStr().CompareNoCase(l_sArea);
    };
    // Checked before any click, so an area that is already open keeps its current view and state.
    if (l_isOpen()) {
        return r_frame.AreaView;
    }
    ClickTreeItem(l_pTree, l_pNode, true);
    if (!WaitFor(l_isOpen)) {
        ADD_FAILURE() << "the area " << a_sAreaName.toStdString() << " did not open";
        return nullptr;
    }
    return r_frame.AreaView;
}

QString PicturesFolder()
{
    const char* l_pFolder = std::getenv("TOOLSET_BYHAND_PICTURES");
    // An unset variable and an empty one both give an empty string, which turns picture saving
    // off.
    return l_pFolder != nullptr ? QString::fromLocal8Bit(l_pFolder) : QString();
}

void SavePicture(QWidget* a_pWidget, const QString& a_sName)
{
    const QString l_sFolder = PicturesFolder();
    if (l_sFolder.isEmpty() || a_pWidget == nullptr) {
        return;
    }
    // Creates missing parent folders too, and succeeds when the folder already exists.
    QDir().mkpath(l_sFolder);
    EXPECT_TRUE(a_pWidget->grab().save(l_sFolder + QLatin1Char('/') + a_sName + QStringLiteral(".png")))
        << "the picture " << a_sName.toStdString() << " was not written";
}

void SaveViewPicture(TfrmViewerArea& r_view, const QString& a_sName)
{
    const QString l_sFolder = PicturesFolder();
    if (l_sFolder.isEmpty()) {
        return;
    }
    QDir().mkpath(l_sFolder);
    // Painted right before the image is read, so the picture shows the view's present state and
    // not an earlier frame.
    r_view.FormPaint();
    const QImage& r_image = r_view.PanelImage();
    ASSERT_FALSE(r_image.isNull()) << "the area view has drawn no frame";
    EXPECT_TRUE(r_image.save(l_sFolder + QLatin1Char('/') + a_sName + QStringLiteral(".png")))
        << "the picture " << a_sName.toStdString() << " was not written";
}

}  // namespace qdv::test::byhand
