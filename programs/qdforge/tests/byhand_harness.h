// The module editor driven as a person drives it: its real main window on a copy of the demo
// installation (with the installation's own talk table), and helpers that reach it only through
// Qt input events: menus opened and items clicked by the mouse, buttons, list and tree items,
// typed texts, and the area view's engine widget at the screen point of a world point.
//
// Modal windows that run their own event loop (exec) are driven by steps queued before the click
// that opens them: WhenShown(name, step) runs the step once a visible top-level window of that
// object name shows up. A step that fails fatally, or a window that never shows in time, closes
// every modal dialog still open, so that a broken case ends instead of waiting for a person.
// Dialogs the editor shows through its prompter take a step made by DriveShown.
#pragma once

#include <gtest/gtest.h>

#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>

#include "math3d/vector.h"
#include "testsupport/scriptedprompter.h"
#include "testsupport/tempinstall.h"

class QAbstractButton;
class QAction;
class QDialog;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmFrame;
class TfrmViewerArea;

namespace qdv::test::byhand {

// The limit of every wait: generous, since a loaded machine builds GL frames slowly.
constexpr int kWaitMs = 60000;

// Processes events until the condition holds or the time is up; whether it held.
bool WaitFor(const std::function<bool()>& a_condition, int a_nMilliseconds = kWaitMs);

// The editor as the program starts it (the main window, its start-up and its application
// windows), on a fresh copy of the demo installation, shown at a size that holds its panes.
// The welcome dialog, when the preferences show it, is answered "Start normally" by its buttons.
class Editor {
public:
    Editor();
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // False when the installation could not be made or the window did not start (the case has
    // its failure then).
    bool Started() const { return m_pFrame != nullptr; }
    TfrmFrame& Frame() { return *m_pFrame; }
    ScriptedPrompter& Prompter() { return m_prompter; }
    // Path below the installation copy ("modules/x.mod").
    std::string InstallPath(const std::string& a_sRelative) const;

private:
    TempInstall m_install;
    ScriptedPrompter m_prompter;
    std::string m_sCwd;
    std::string m_sGame;
    std::unique_ptr<TfrmFrame> m_pFrame;
};

// The visible top-level window (or dialog) of the object name, else null.
QWidget* FindWindow(const QString& a_sObjectName);
// Waits for it to show; null (and a failure) when it did not.
QWidget* WaitForWindow(const QString& a_sObjectName, int a_nMilliseconds = kWaitMs);
template <class T>
T* WaitForWindowOf(const QString& a_sObjectName, int a_nMilliseconds = kWaitMs)
{
    return dynamic_cast<T*>(WaitForWindow(a_sObjectName, a_nMilliseconds));
}

// Runs the step once a visible top-level window of the object name shows (polled from the event
// loop, so also inside the modal loop of a window opened after this call). A step may itself
// queue further steps before clicking what opens the next window.
void WhenShown(const QString& a_sObjectName, std::function<void(QWidget*)> a_step, int a_nMilliseconds = kWaitMs);
// Whether every step queued so far has run (a step whose window never showed has failed).
bool AllStepsRan();

// A prompter dialog step: the dialog is shown (the prompter does not run its own loop), the step
// drives it by its widgets, and the dialog's result is the answer; a dialog the step left open is
// rejected.
std::function<int(QDialog*)> DriveShown(std::function<void(QDialog*)> a_step);

// The menu item at the path of menu texts as the window shows them, without their accelerator
// marks ("File", "New"); null (and a failure) when some text is missing.
QAction* MenuItem(QWidget& r_window, const QStringList& a_path);
// Opens each menu of the path by a mouse click and clicks the last item. An item whose command
// opens a modal window returns only after that window closed: queue its steps first.
void TriggerMenu(QWidget& r_window, const QStringList& a_path);

// A left click in the middle of a button (or its region's point); the button is visible and
// enabled (else a failure and no click).
void Click(QAbstractButton* a_pButton);
void ClickAt(QWidget* a_pWidget, const QPoint& a_at);
// A double click there, as a person makes it: a click, then the second press.
void DoubleClickAt(QWidget* a_pWidget, const QPoint& a_at);
// Clicks into the edit, selects what it holds by the keyboard and types the text over it.
void Type(QLineEdit* a_pEdit, const QString& a_sText);
// The list's item of the text clicked (brought into view first); the item, or null.
QListWidgetItem* ClickListItem(QListWidget* a_pList, const QString& a_sText);
// The tree's item clicked (its parents expanded and the item brought into view first).
void ClickTreeItem(QTreeWidget* a_pTree, QTreeWidgetItem* a_pItem, bool a_bDouble = false);
// The first item of the tree whose column-0 text is the text (after its accelerator marks are
// dropped), or null.
QTreeWidgetItem* FindTreeItem(QTreeWidget* a_pTree, const QString& a_sText);

// The area view's engine widget: the world point's pixel, and the mouse there.
bool WorldToPanel(TfrmViewerArea& r_view, const Vector& a_vPoint, QPoint& r_at);
void MoveToWorld(TfrmViewerArea& r_view, const Vector& a_vPoint);
void ClickWorld(TfrmViewerArea& r_view, const Vector& a_vPoint, Qt::MouseButton a_button = Qt::LeftButton,
                Qt::KeyboardModifiers a_modifiers = Qt::NoModifier);
// A press at the first point, moves with the button held through the others, the release at the
// last.
void DragWorld(TfrmViewerArea& r_view, const std::vector<Vector>& a_points);

// The area of that name opened as a person opens it: a double click on its node in the module
// contents (a no-op when it is the area already open); the area view it opened, or null (and a
// failure).
TfrmViewerArea* OpenAreaFromContents(TfrmFrame& r_frame, const QString& a_sAreaName);

// The folder TOOLSET_BYHAND_PICTURES names, or empty.
QString PicturesFolder();
// The widget's picture (the whole window for a top-level one) saved as <name>.png in the
// pictures folder, when one is named; the area view's own engine frame for SaveViewPicture.
void SavePicture(QWidget* a_pWidget, const QString& a_sName);
void SaveViewPicture(TfrmViewerArea& r_view, const QString& a_sName);

}  // namespace qdv::test::byhand
