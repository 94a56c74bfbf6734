// What the conversation and play cases do with the editor's widgets, as a person does it: clicks
// on menus, buttons, tool bars, tree items and the area view, typing into edits, choosing entries
// of drop-downs by keys, and waiting for what a step needs. Nothing here calls a handler.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>

#include "math3d/vector.h"

class QAbstractButton;
class QAction;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmFrame;

namespace qdv::test::byhand {

// Runs the event loop until the condition holds; false when a_nMilliseconds passed first.
bool WaitUntil(const std::function<bool()>& a_condition, int a_nMilliseconds = 30000);

// The menu bar's menu that holds the item (by its object name) opened by a click on its title,
// then a click on the item; false when the item is not in a menu or is not enabled.
bool ClickMenuItem(TfrmFrame& r_frame, const char* a_pItemName);

// A left click in the middle of the button.
void Click(QAbstractButton* a_pButton);
// A click on the tool bar button that shows the action.
bool ClickToolButton(QWidget* a_pToolBar, QAction* a_pAction);
// A click on the item's row of its tree.
void ClickTreeItem(QTreeWidget* a_pTree, QTreeWidgetItem* a_pItem);

// The edit takes the focus by a click, its text is selected with Ctrl+A and the text typed over it.
void TypeInto(QWidget* a_pEdit, const QString& a_sText);

// The drop-down takes the focus and its entry at the index is reached with Home and Down keys.
void ChooseEntry(QComboBox* a_pBox, int a_nIndex);

// The modal window that exec() will bring up is met by the step once it shows (the step gets it
// and must end it); the wait is armed before the click that opens the window. Answers the wait, for
// a caller to drop (deleteLater) when the window may not come.
QPointer<QTimer> WhenModalShows(const std::function<void(QWidget*)>& a_step);

// A left click on the area view's engine panel where the world point shows; false when the point
// is not on the panel.
bool ClickInArea(TfrmFrame& r_frame, const Vector& a_vPoint, bool a_bRight = false);

// When TOOLSET_BYHAND_PICTURES names a folder, the widget's picture goes there as <name>.png.
void SavePicture(QWidget* a_pWidget, const std::string& a_sName);
// The folder pictures go to; empty when none was asked for.
std::string PictureFolder();

}  // namespace qdv::test::byhand
