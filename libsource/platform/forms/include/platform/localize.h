// Localised captions of a window: every caption and hint of an editor window is a talk-table
// string reference, given by a table of rows indexed by each control's Tag.
//
//   row = { caption, short hint, long hint }     -1: no string, which reads as the empty text
//
// A control's Tag is its dynamic property "Tag" (an int). Only objects that carry the property are
// designed controls: the widgets Qt makes on its own (a tool bar's buttons, a splitter's handles)
// carry none and are left alone, though their children are still walked. The window itself, then
// its child controls (recursively), then its menus (recursively) and its actions get their texts
// in that order. A Tag of -1 leaves a control or menu item alone, any negative Tag an action; a
// separator ("-") keeps its text and its sub-items are not visited; a widget whose property
// "LocalizeFrame" is true is a frame that localises itself, and it and everything in it are skipped.
//
// The caption becomes the control's text (a label's, a button's, a group's title, a tab page's tab
// text, a memo's text, an action's text, a window's or floating tool bar's title); the short hint
// its tool tip, the long hint its status tip, and the property "Hint" gets both joined by "|" (a
// row of -1s thus gives an empty caption and the hint "|").
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QAction;
class QObject;
class QWidget;

namespace qdv::forms {

struct LocalizeRow {
    int32_t nCaption;
    int32_t nShortHint;
    int32_t nLongHint;
};

// The text of a string reference (never called with a negative one).
using LocalizeText = std::function<QString(int32_t)>;

// What differs between the programs that localise their windows this way.
struct LocalizeRules {
    // True (the module editor): a Tag of 0 is read as 1 and written back as 1. False (the
    // launcher): a Tag of 0 reads row 0.
    bool bTagZeroIsOne = true;
    // True (the launcher): a group box shows its caption between two spaces.
    bool bSpacedGroupBoxes = false;
};

// The table and the text source of one walk.
struct LocalizeTable {
    const LocalizeRow* pRows = nullptr;
    int nRows = 0;
    LocalizeText text;
    LocalizeRules rules;
    // Told of a control, menu item or action whose Tag has no row; it is left as it is.
    std::function<void(const QObject*, int)> missingRow;
};

void LocalizeControls(QWidget* a_pWindow, const LocalizeTable& a_table);
// One control, one menu item (with its sub-items) and one action.
void LocalizeControl(QWidget* a_pControl, const LocalizeTable& a_table);
void LocalizeMenuItem(QAction* a_pItem, const LocalizeTable& a_table);
void LocalizeAction(QAction* a_pAction, const LocalizeTable& a_table);

// The Tag of a control or action (0 without one).
int GetTag(const QObject* a_pObject);
void SetTag(QObject* a_pObject, int a_nTag);

// The program's font character set, by the talk table's language (5: 238, 128: 129, 129 and 130:
// 136, 131: 128, any other 0); on Linux it stands for the code page in which talk-table bytes
// become text, and the language whose code page that is.
void SetFontCharsetForLanguage(int32_t a_nLanguage);
int32_t GetFontCharset();
// The language of the code page of the character set (0 for the Western one).
int32_t GetCharsetLanguage();

}  // namespace qdv::forms
