/*
 * Puts talk-table texts on a window's controls, menus and actions, using each object's Tag as the
 * index of a row in the caller's table. LocalizeControls runs the passes: WalkControls goes
 * through the child widgets, ForEachOwned finds the menu bars and marked pop-up menus, and the
 * window's own actions come last. RowFor applies the Tag rules for all of them, so an object
 * reached twice gets the same row again. Separately, two globals keep the font character set and
 * the code page language derived from the talk table's language.
 */
#include "platform/localize.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace qdv::forms {

namespace localize_cpp {

int32_t g_nFontCharset = 0;
int32_t g_nCharsetLanguage = 0;

bool HasTag(const QObject* a_pObject)
{
    // GetTag answers 0 both for a Tag of 0 and for no Tag at all; this test tells an undesigned
    // widget from one that uses row 0 or 1.
    return a_pObject->property("Tag").isValid();
}

// The row of a Tag after the program's Tag-0 rule (written back where the rule says so); null for a
// Tag the table has no row for.
const LocalizeRow* RowFor(QObject* a_pObject, const LocalizeTable& a_table)
{
    int l_nTag = GetTag(a_pObject);
    // With bTagZeroIsOne a Tag of 0 takes row 1, and the object reports 1 from then on; without it
    // the object takes row 0 and keeps its Tag.
    if (l_nTag == 0 && a_table.rules.bTagZeroIsOne) {
        l_nTag = 1;
        SetTag(a_pObject, 1);
    }
    // With 3 rows the Tags 0 to 2 are valid and 3 goes to missingRow. Callers have already turned
    // negative Tags away.
    if (l_nTag >= 0 && l_nTag < a_table.nRows) {
        return &a_table.pRows[l_nTag];
    }
    if (a_table.missingRow) {
        a_table.missingRow(a_pObject, l_nTag);
    }
    return nullptr;
}

QString TextOf(int32_t a_nStrRef, const LocalizeTable& a_table)
{
    // Calling an empty std::function would throw, so a table without a text source gives empty
    // texts.
    return a_nStrRef >= 0 && a_table.text ? a_table.text(a_nStrRef) : QString();
}

// The caption of a tab page lives in its tab widget's tab.
void SetPageCaption(QWidget* a_pPage, const QString& a_sCaption)
{
    // QTabWidget keeps its pages inside an inner stack, so the page's direct parent isn't the tab
    // widget and the search has to climb. It ends at the nearest tab widget; a widget that merely
    // sits somewhere on a page has no index there, and its caption is dropped.
    for (QWidget* l_pUp = a_pPage->parentWidget(); l_pUp != nullptr; l_pUp = l_pUp->parentWidget()) {
        if (QTabWidget* l_pTabs = qobject_cast<QTabWidget*>(l_pUp)) {
            const int l_nIndex = l_pTabs->indexOf(a_pPage);
            if (l_nIndex >= 0) {
                l_pTabs->setTabText(l_nIndex, a_sCaption);
            }
            return;
        }
    }
}

void SetCaption(QWidget* a_pWidget, const QString& a_sCaption, const LocalizeRules& a_rules)
{
    // The first matching kind wins, so a label or button is given its text even if it is a window
    // of its own. What matches nothing is tried as a tab page.
    if (QLabel* l_pLabel = qobject_cast<QLabel*>(a_pWidget)) {
        l_pLabel->setText(a_sCaption);
    } else if (QAbstractButton* l_pButton = qobject_cast<QAbstractButton*>(a_pWidget)) {
        l_pButton->setText(a_sCaption);
    } else if (QGroupBox* l_pGroup = qobject_cast<QGroupBox*>(a_pWidget)) {
        // With spaced group boxes "Name" becomes " Name ", and an empty caption becomes two
        // spaces.
        l_pGroup->setTitle(a_rules.bSpacedGroupBoxes ? QLatin1Char(' ') + a_sCaption + QLatin1Char(' ') : a_sCaption);
    } else if (QPlainTextEdit* l_pMemo = qobject_cast<QPlainTextEdit*>(a_pWidget)) {
        l_pMemo->setPlainText(a_sCaption);
    } else if (QLineEdit* l_pEdit = qobject_cast<QLineEdit*>(a_pWidget)) {
        l_pEdit->setText(a_sCaption);
    } else if (a_pWidget->isWindow() || a_pWidget->property("LocalizeTitle").toBool()) {
        a_pWidget->setWindowTitle(a_sCaption);
    } else {
        SetPageCaption(a_pWidget, a_sCaption);
    }
}

QString HintOf(const LocalizeRow& a_row, const LocalizeTable& a_table)
{
    return TextOf(a_row.nShortHint, a_table) + QLatin1Char('|') + TextOf(a_row.nLongHint, a_table);
}

void SetActionTexts(QAction* a_pAction, const LocalizeRow& a_row, const LocalizeTable& a_table)
{
    const QString l_sCaption = TextOf(a_row.nCaption, a_table);
    // The menu carries a title of its own beside the item's text, so both are set to the same
    // caption.
    if (QMenu* l_pMenu = a_pAction->menu()) {
        l_pMenu->setTitle(l_sCaption);
    }
    a_pAction->setText(l_sCaption);
    a_pAction->setToolTip(TextOf(a_row.nShortHint, a_table));
    a_pAction->setStatusTip(TextOf(a_row.nLongHint, a_table));
    a_pAction->setProperty("Hint", HintOf(a_row, a_table));
}

bool IsFrame(const QWidget* a_pWidget)
{
    return a_pWidget->property("LocalizeFrame").toBool();
}

}  // namespace localize_cpp

int GetTag(const QObject* a_pObject)
{
    const QVariant l_tag = a_pObject != nullptr ? a_pObject->property("Tag") : QVariant();
    // A Tag that can't be read as a number also gives 0.
    return l_tag.isValid() ? l_tag.toInt() : 0;
}

void SetTag(QObject* a_pObject, int a_nTag)
{
    if (a_pObject != nullptr) {
        a_pObject->setProperty("Tag", a_nTag);
    }
}

void LocalizeControl(QWidget* a_pControl, const LocalizeTable& a_table)
{
    if (a_pControl == nullptr || !localize_cpp::HasTag(a_pControl) || GetTag(a_pControl) < 0) {
        return;
    }
    const LocalizeRow* l_pRow = localize_cpp::RowFor(a_pControl, a_table);
    // Without a row nothing is touched, whereas a row of -1s does overwrite the old texts with
    // empty ones.
    if (l_pRow == nullptr) {
        return;
    }
    localize_cpp::SetCaption(a_pControl, localize_cpp::TextOf(l_pRow->nCaption, a_table), a_table.rules);
    a_pControl->setToolTip(localize_cpp::TextOf(l_pRow->nShortHint, a_table));
    a_pControl->setStatusTip(localize_cpp::TextOf(l_pRow->nLongHint, a_table));
    a_pControl->setProperty("Hint", localize_cpp::HintOf(*l_pRow, a_table));
}

void LocalizeMenuItem(QAction* a_pItem, const LocalizeTable& a_table)
{
    // Returning here skips the sub-menu as well, so an item without a Tag or with a negative one
    // hides everything beneath it.
    if (a_pItem == nullptr || a_pItem->isSeparator() || a_pItem->text() == QLatin1String("-") ||
        !localize_cpp::HasTag(a_pItem) || GetTag(a_pItem) < 0) {
        return;
    }
    if (const LocalizeRow* l_pRow = localize_cpp::RowFor(a_pItem, a_table)) {
        localize_cpp::SetActionTexts(a_pItem, *l_pRow, a_table);
    }
    // A Tag with no row doesn't stop the descent: the item keeps its text, but its sub-items are
    // still localised.
    if (a_pItem->menu() != nullptr) {
        for (QAction* l_pSub : a_pItem->menu()->actions()) {
            LocalizeMenuItem(l_pSub, a_table);
        }
    }
}

void LocalizeAction(QAction* a_pAction, const LocalizeTable& a_table)
{
    // Sub-menus aren't followed here, and separators get no special treatment beyond the Tag test.
    if (a_pAction == nullptr || !localize_cpp::HasTag(a_pAction) || GetTag(a_pAction) < 0) {
        return;
    }
    if (const LocalizeRow* l_pRow = localize_cpp::RowFor(a_pAction, a_table)) {
        localize_cpp::SetActionTexts(a_pAction, *l_pRow, a_table);
    }
}

namespace localize_cpp {

void WalkControls(QWidget* a_pWindow, const LocalizeTable& a_table)
{
    LocalizeControl(a_pWindow, a_table);
    // The window and frame tests apply to children only, so a frame can pass itself to
    // LocalizeControls and have its own contents localised.
    for (QObject* l_pChild : a_pWindow->children()) {
        QWidget* l_pWidget = qobject_cast<QWidget*>(l_pChild);
        // Windows of their own (dialogs, pop-up menus) are components of the window, not controls.
        if (l_pWidget == nullptr || l_pWidget->isWindow() || IsFrame(l_pWidget) ||
            qobject_cast<QMenu*>(l_pWidget) != nullptr) {
            continue;
        }
        WalkControls(l_pWidget, a_table);
        LocalizeControl(l_pWidget, a_table);
    }
}

// Every object of the window outside its frames (menus and actions may belong to any widget).
template <class T>
void ForEachOwned(QObject* a_pObject, const std::function<void(T*)>& a_do)
{
    for (QObject* l_pChild : a_pObject->children()) {
        // Frames are cut off with all they contain, but child windows are entered, unlike in
        // WalkControls.
        if (QWidget* l_pWidget = qobject_cast<QWidget*>(l_pChild); l_pWidget != nullptr && IsFrame(l_pWidget)) {
            continue;
        }
        if (T* l_pOwned = qobject_cast<T*>(l_pChild)) {
            a_do(l_pOwned);
        }
        // A menu is reported but not entered; its sub-menus are reached through their items in
        // LocalizeMenuItem.
        if (qobject_cast<QMenu*>(l_pChild) == nullptr) {
            ForEachOwned<T>(l_pChild, a_do);
        }
    }
}

}  // namespace localize_cpp

void LocalizeControls(QWidget* a_pWindow, const LocalizeTable& a_table)
{
    // With no rows the window stays as it is, and missingRow isn't called for its objects.
    if (a_pWindow == nullptr || a_table.pRows == nullptr || a_table.nRows <= 0) {
        return;
    }
    localize_cpp::WalkControls(a_pWindow, a_table);
    // Menus: the items of every menu bar and pop-up menu of the window, with their sub-menus.
    localize_cpp::ForEachOwned<QMenuBar>(a_pWindow, [&](QMenuBar* a_pBar) {
        for (QAction* l_pItem : a_pBar->actions()) {
            LocalizeMenuItem(l_pItem, a_table);
        }
    });
    localize_cpp::ForEachOwned<QMenu>(a_pWindow, [&](QMenu* a_pMenu) {
        // Only menus marked with this property are starting points. An unmarked one gets its texts
        // when an item that opens it is visited.
        if (a_pMenu->property("PopupMenu").toBool()) {
            for (QAction* l_pItem : a_pMenu->actions()) {
                LocalizeMenuItem(l_pItem, a_table);
            }
        }
    });
    // The actions of its action lists: the actions the window itself owns.
    for (QAction* l_pAction : a_pWindow->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        // An action that opens a menu is a menu item and is left to the menu passes.
        if (l_pAction->menu() == nullptr) {
            LocalizeAction(l_pAction, a_table);
        }
    }
}

void SetFontCharsetForLanguage(int32_t a_nLanguage)
{
    // The character set is chosen first and the code page language is then derived from it, so the
    // order of the two switches matters. Language 5 gives 238 and comes back as 5, but 130 gives
    // 136 and comes back as 129. GetCharsetLanguage may therefore differ from the language passed
    // in. An unlisted language resets both to 0.
    switch (a_nLanguage) {
    case 5:
        localize_cpp::g_nFontCharset = 238;
        break;
    case 128:
        localize_cpp::g_nFontCharset = 129;
        break;
    case 129:
    case 130:
        localize_cpp::g_nFontCharset = 136;
        break;
    case 131:
        localize_cpp::g_nFontCharset = 128;
        break;
    default:
        localize_cpp::g_nFontCharset = 0;
        break;
    }
    // The code page layer knows the pages by language; 129 stands for both Chinese tables.
    switch (localize_cpp::g_nFontCharset) {
    case 238:
        localize_cpp::g_nCharsetLanguage = 5;
        break;
    case 129:
        localize_cpp::g_nCharsetLanguage = 128;
        break;
    case 136:
        localize_cpp::g_nCharsetLanguage = 129;
        break;
    case 128:
        localize_cpp::g_nCharsetLanguage = 131;
        break;
    default:
        localize_cpp::g_nCharsetLanguage = 0;
        break;
    }
}

int32_t GetFontCharset()
{
    return localize_cpp::g_nFontCharset;
}

int32_t GetCharsetLanguage()
{
    return localize_cpp::g_nCharsetLanguage;
}

}  // namespace qdv::forms
