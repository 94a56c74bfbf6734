#include "platform/localize.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace qdv::forms {

namespace localize_cpp {

const LocalizeRow* RowOf(int a_nTag, const LocalizeRow* a_pTable, int a_nRows)
{
    const int l_nRow = a_nTag == 0 ? 1 : a_nTag;
    return l_nRow >= 0 && l_nRow < a_nRows ? &a_pTable[l_nRow] : nullptr;
}

// The caption of a tab page lives in its tab widget's tab.
void SetPageCaption(QWidget* a_pPage, const QString& a_sCaption)
{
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

void SetCaption(QWidget* a_pWidget, const QString& a_sCaption, bool a_bWindow)
{
    if (a_bWindow) {
        a_pWidget->setWindowTitle(a_sCaption);
    } else if (QLabel* l_pLabel = qobject_cast<QLabel*>(a_pWidget)) {
        l_pLabel->setText(a_sCaption);
    } else if (QAbstractButton* l_pButton = qobject_cast<QAbstractButton*>(a_pWidget)) {
        l_pButton->setText(a_sCaption);
    } else if (QGroupBox* l_pGroup = qobject_cast<QGroupBox*>(a_pWidget)) {
        l_pGroup->setTitle(a_sCaption);
    } else {
        SetPageCaption(a_pWidget, a_sCaption);
    }
}

// The texts of one object from its row.
template <class SetCaptionFn, class SetHintsFn>
void ApplyRow(const LocalizeRow& a_row, const LocalizeText& a_text, SetCaptionFn a_setCaption, SetHintsFn a_setHints,
              QObject* a_pObject)
{
    if (a_row.nCaption >= 0) {
        a_setCaption(a_text(a_row.nCaption));
    }
    if (a_row.nShortHint >= 0 || a_row.nLongHint >= 0) {
        const QString l_sShort = a_row.nShortHint >= 0 ? a_text(a_row.nShortHint) : QString();
        const QString l_sLong = a_row.nLongHint >= 0 ? a_text(a_row.nLongHint) : QString();
        a_setHints(l_sShort, l_sLong);
        a_pObject->setProperty("Hint", l_sShort + QLatin1Char('|') + l_sLong);
    }
}

void LocalizeWidget(QWidget* a_pWidget, bool a_bWindow, const LocalizeRow* a_pTable, int a_nRows,
                    const LocalizeText& a_text)
{
    const int l_nTag = GetTag(a_pWidget);
    const LocalizeRow* l_pRow = l_nTag == -1 ? nullptr : RowOf(l_nTag, a_pTable, a_nRows);
    if (l_pRow != nullptr) {
        ApplyRow(
            *l_pRow, a_text, [&](const QString& a_sCaption) { SetCaption(a_pWidget, a_sCaption, a_bWindow); },
            [&](const QString& a_sShort, const QString& a_sLong) {
                a_pWidget->setToolTip(a_sShort);
                a_pWidget->setStatusTip(a_sLong);
            },
            a_pWidget);
    }
    for (QObject* l_pChild : a_pWidget->children()) {
        QWidget* l_pWidget = qobject_cast<QWidget*>(l_pChild);
        if (l_pWidget == nullptr || l_pWidget->isWindow() || qobject_cast<QMenu*>(l_pWidget) != nullptr ||
            l_pWidget->property("LocalizeFrame").toBool()) {
            continue;
        }
        LocalizeWidget(l_pWidget, false, a_pTable, a_nRows, a_text);
    }
}

void LocalizeAction(QAction* a_pAction, bool a_bMenuItem, const LocalizeRow* a_pTable, int a_nRows,
                    const LocalizeText& a_text)
{
    if (a_pAction->isSeparator() || a_pAction->text() == QLatin1String("-")) {
        return;
    }
    const int l_nTag = GetTag(a_pAction);
    const bool l_bSkip = a_bMenuItem ? l_nTag == -1 : l_nTag < 0;
    const LocalizeRow* l_pRow = l_bSkip ? nullptr : RowOf(l_nTag, a_pTable, a_nRows);
    if (l_pRow != nullptr) {
        ApplyRow(
            *l_pRow, a_text, [&](const QString& a_sCaption) { a_pAction->setText(a_sCaption); },
            [&](const QString& a_sShort, const QString& a_sLong) {
                a_pAction->setToolTip(a_sShort);
                a_pAction->setStatusTip(a_sLong);
            },
            a_pAction);
    }
    if (a_bMenuItem && a_pAction->menu() != nullptr) {
        for (QAction* l_pItem : a_pAction->menu()->actions()) {
            LocalizeAction(l_pItem, true, a_pTable, a_nRows, a_text);
        }
    }
}

}  // namespace localize_cpp

int GetTag(const QObject* a_pObject)
{
    const QVariant l_tag = a_pObject != nullptr ? a_pObject->property("Tag") : QVariant();
    return l_tag.isValid() ? l_tag.toInt() : 0;
}

void SetTag(QObject* a_pObject, int a_nTag)
{
    if (a_pObject != nullptr) {
        a_pObject->setProperty("Tag", a_nTag);
    }
}

void LocalizeControls(QWidget* a_pWindow, const LocalizeRow* a_pTable, int a_nRows, const LocalizeText& a_text)
{
    if (a_pWindow == nullptr || a_pTable == nullptr || a_nRows <= 0 || !a_text) {
        return;
    }
    localize_cpp::LocalizeWidget(a_pWindow, true, a_pTable, a_nRows, a_text);
    // Menus: the menu bars' items and every pop-up menu of the window, with their sub-menus.
    for (QMenuBar* l_pBar : a_pWindow->findChildren<QMenuBar*>()) {
        for (QAction* l_pItem : l_pBar->actions()) {
            localize_cpp::LocalizeAction(l_pItem, true, a_pTable, a_nRows, a_text);
        }
    }
    for (QMenu* l_pMenu : a_pWindow->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) {
        for (QAction* l_pItem : l_pMenu->actions()) {
            localize_cpp::LocalizeAction(l_pItem, true, a_pTable, a_nRows, a_text);
        }
    }
    // The actions of its action lists: the actions the window owns.
    for (QAction* l_pAction : a_pWindow->findChildren<QAction*>(Qt::FindDirectChildrenOnly)) {
        if (l_pAction->menu() == nullptr) {
            localize_cpp::LocalizeAction(l_pAction, false, a_pTable, a_nRows, a_text);
        }
    }
}

}  // namespace qdv::forms
