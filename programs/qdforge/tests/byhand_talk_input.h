// What the conversation and play cases do with the editor's widgets beyond the by-hand harness, as
// a person does it: menu items found by their object names, tool bar buttons, typing into any edit,
// choosing entries of drop-downs by keys, and modal windows met whatever their names. Nothing here
// calls a handler.
#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <string>


class QAbstractButton;
class QAction;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TfrmFrame;

namespace qdv::test::byhand {

// The menu bar's menu that holds the item (by its object name) opened by a click on its title,
// then a click on the item; false when the item is not in a menu or is not enabled.
bool ClickMenuItem(TfrmFrame& r_frame, const char* a_pItemName);

// A click on the tool bar button that shows the action.
bool ClickToolButton(QWidget* a_pToolBar, QAction* a_pAction);

// The edit takes the focus by a click, its text is selected with Ctrl+A and the text typed over it.
void TypeInto(QWidget* a_pEdit, const QString& a_sText);

// The drop-down takes the focus and its entry at the index is reached with Home and Down keys.
void ChooseEntry(QComboBox* a_pBox, int a_nIndex);

// The modal window that exec() will bring up is met by the step once it shows (the step gets it
// and must end it); the wait is armed before the click that opens the window. Answers the wait, for
// a caller to drop (deleteLater) when the window may not come.
QPointer<QTimer> WhenModalShows(const std::function<void(QWidget*)>& a_step);


}  // namespace qdv::test::byhand
