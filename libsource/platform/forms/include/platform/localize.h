// Localised captions of a window: every caption and hint of an editor window is a talk-table
// string reference, given by a table of rows indexed by each control's Tag.
//
//   row = { caption, short hint, long hint }     -1: none (the control keeps its text)
//
// A control's Tag is its dynamic property "Tag" (an int; a control without one has Tag 0, which is
// read as 1, the row every window keeps for "nothing to set"). The window's own caption, then its
// controls (recursively), its menus (recursively) and its actions get their texts in that order.
// A Tag of -1 leaves a control alone, any negative Tag an action; a separator ("-") is skipped; a
// control whose property "LocalizeFrame" is true is a frame that localises itself, and it and
// everything in it are skipped. The caption becomes the control's text (a label's, a button's, a
// group's title, a tab page's tab text, an action's text, a window's title); the short hint its
// tool tip, the long hint its status tip; the hint property "Hint" gets both joined by "|".
#pragma once

#include <QString>

#include <cstdint>
#include <functional>

class QObject;
class QWidget;

namespace qdv::forms {

struct LocalizeRow {
    int32_t nCaption;
    int32_t nShortHint;
    int32_t nLongHint;
};

// The text of a string reference (never called with -1).
using LocalizeText = std::function<QString(int32_t)>;

void LocalizeControls(QWidget* a_pWindow, const LocalizeRow* a_pTable, int a_nRows, const LocalizeText& a_text);

// The Tag of a control or action (0 without one).
int GetTag(const QObject* a_pObject);
void SetTag(QObject* a_pObject, int a_nTag);

}  // namespace qdv::forms
