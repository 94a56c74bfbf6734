// The script editor's colours.
//
// TScriptHighlighter colours a script source: comments, preprocessor lines, keywords, numbers and
// strings, each in its colour of a 12-colour set.
//
// TfraScriptEditorColor is the colour-scheme frame of the preferences dialog. It keeps the set
// twice: a working set that its own controls change (the colour list and the colour panel) and a
// committed set, which the dialog reads on OK and writes when it loads the preferences. Its sample
// editor shows a short script in the working set.
//
// Colours are held as the preferences hold them: 0x00BBGGRR.
#pragma once

#include <QColor>
#include <QFont>
#include <QSyntaxHighlighter>
#include <QWidget>

#include <array>
#include <cstdint>

#include "tavbase/tavstring.h"

class QListWidget;
class QPlainTextEdit;
class QPushButton;
class TQDTOptions;

// The order of the colours everywhere: lists, sets and the preferences dialog.
enum TScriptColor : int32_t {
    kScriptColorText,
    kScriptColorBack,
    kScriptColorSelectedText,
    kScriptColorSelectedBack,
    kScriptColorComment,
    kScriptColorDirective,
    kScriptColorIdentifier,
    kScriptColorKeyword,
    kScriptColorNumber,
    kScriptColorString,
    kScriptColorError,
    kScriptColorMargin,
    kScriptColorCount
};

using TScriptColorSet = std::array<int32_t, kScriptColorCount>;

// 0x00BBGGRR to and from Qt's colours.
QColor ScriptColorToQColor(int32_t a_nColor);
int32_t QColorToScriptColor(const QColor& a_color);
// The set the preferences hold (the built-in defaults without preferences).
TScriptColorSet ScriptColorsFromOptions(const TQDTOptions* a_pOptions);
// An editor's text, background and selection colours, and the font, as the set and the
// preferences give them.
void ApplyScriptColors(QPlainTextEdit& a_editor, const TScriptColorSet& a_colors);
// The font of a script editor: the named one, or the system's fixed-pitch font when the named one
// is missing or not fixed-pitch (sources are laid out in columns).
QFont ScriptFont(const CTavString& a_sName, int32_t a_nPointSize);

class TScriptHighlighter : public QSyntaxHighlighter {
public:
    TScriptHighlighter(QTextDocument* a_pDocument, const TScriptColorSet& a_colors);
    void SetColors(const TScriptColorSet& a_colors);

protected:
    void highlightBlock(const QString& a_sText) override;

private:
    TScriptColorSet m_colors;
};

class TfraScriptEditorColor : public QWidget {
public:
    explicit TfraScriptEditorColor(QWidget* a_pOwner);

    // Working colours into the committed set.
    void CommitColors();
    // Clears the colour list's selection, greys the colour panel, copies the committed colours
    // into the working set and repaints the sample.
    void RevertColors();
    void SetSampleFont(const CTavString& a_sName, int32_t a_nPointSize);

    // A working colour changed as the colour panel changes it; the sample follows.
    void SetWorkingColor(int32_t a_nIndex, int32_t a_nColor);

    TScriptColorSet WorkingColors{};
    TScriptColorSet CommittedColors{};

    QListWidget* lbColors = nullptr;
    // The colour panel: shows the chosen entry's colour and opens the colour chooser.
    QPushButton* pnlColor = nullptr;
    QPlainTextEdit* meSample = nullptr;

private:
    void lbColorsChange();
    void pnlColorClick();
    void ShowPanelColor();
    void RepaintSample();

    TScriptHighlighter* m_pHighlighter = nullptr;
};
