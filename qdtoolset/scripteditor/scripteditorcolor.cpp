/*
 * Turns a set of script colours, stored as packed integers and indexed by TScriptColor, into the
 * look of an editor, and lets the user change that set against a live sample. Colours reach an
 * editor by two routes: the palette carries plain text, background, selection and margin, while
 * the highlighter paints the tokens line by line. The frame keeps two sets, one being edited and
 * one committed. Each edit changes the working set and repaints the sample; committing copies it
 * over the committed set, and reverting copies the other way. The starting set comes from the
 * global options.
 */
#include "qdtoolset/scripteditorcolor.h"

#include <QColorDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qtext.h"

namespace {

// The names of the colour list, in the order of TScriptColor.
const char* const kScriptColorNames[kScriptColorCount] = {
    "Text",    "Background", "Selected Text", "Selected Background",
    "Comment", "Directive",  "Identifier",    "Keyword",
    "Number",  "String",     "Error",         "Margin"};

constexpr const char* kSampleScript =
    "// Greets whoever enters\n"
    "#include \"x0_i0_common\"\n"
    "\n"
    "void main()\n"
    "{\n"
    "    object oPC = GetEnteringObject();\n"
    "    int nTimes = 3;\n"
    "    SendMessageToPC(oPC, \"Welcome!\");\n"
    "}\n";

// Block states of the highlighter: inside a /* */ comment that goes on to the next line.
constexpr int kInsideComment = 1;

// Compiled once, on first use. The word boundaries keep the "int" inside "print" from matching,
// and the match is case-sensitive, so "Int" stays an identifier.
const QRegularExpression& KeywordPattern()
{
    static const QRegularExpression s_pattern(
        QStringLiteral("\\b(action|break|case|const|continue|default|do|effect|else|event|float|for|if|int|"
                       "itemproperty|location|object|return|string|struct|switch|talent|vector|void|while)\\b"));
    return s_pattern;
}

// Matches hex such as 0x1F and decimals such as 2.5f. Digits within a name, as in x0_i0_common,
// don't match because no word boundary precedes them.
const QRegularExpression& NumberPattern()
{
    static const QRegularExpression s_pattern(QStringLiteral("\\b(0[xX][0-9A-Fa-f]+|[0-9]+(\\.[0-9]*)?f?)\\b"));
    return s_pattern;
}

const QRegularExpression& IdentifierPattern()
{
    static const QRegularExpression s_pattern(QStringLiteral("\\b[A-Za-z_][A-Za-z0-9_]*\\b"));
    return s_pattern;
}

}  // namespace

// Red sits in the lowest byte and blue in the third: 0x00FFFF gives red 255, green 255, blue 0,
// which is yellow. The top byte is ignored.
QColor ScriptColorToQColor(int32_t a_nColor)
{
    return QColor(a_nColor & 0xFF, (a_nColor >> 8) & 0xFF, (a_nColor >> 16) & 0xFF);
}

// Inverse of ScriptColorToQColor for the three channels; alpha is dropped, so the top byte is
// zero.
int32_t QColorToScriptColor(const QColor& a_color)
{
    return static_cast<int32_t>(a_color.red() | (a_color.green() << 8) | (a_color.blue() << 16));
}

TScriptColorSet ScriptColorsFromOptions(const TQDTOptions* a_pOptions)
{
    // Default-constructed options stand in for a null pointer, so callers get a full set either
    // way.
    const TQDTOptions l_defaults;
    const TQDTOptions& l_options = a_pOptions != nullptr ? *a_pOptions : l_defaults;
    TScriptColorSet l_colors{};
    l_colors[kScriptColorText] = l_options.ColorText;
    l_colors[kScriptColorBack] = l_options.ColorBack;
    l_colors[kScriptColorSelectedText] = l_options.ColorSelectedText;
    l_colors[kScriptColorSelectedBack] = l_options.ColorSelectedBack;
    l_colors[kScriptColorComment] = l_options.ColorComment;
    l_colors[kScriptColorDirective] = l_options.ColorDirective;
    l_colors[kScriptColorIdentifier] = l_options.ColorIdentifier;
    l_colors[kScriptColorKeyword] = l_options.ColorKeyword;
    l_colors[kScriptColorNumber] = l_options.ColorNumber;
    l_colors[kScriptColorString] = l_options.ColorString;
    l_colors[kScriptColorError] = l_options.ColorError;
    l_colors[kScriptColorMargin] = l_options.ColorMargin;
    return l_colors;
}

void ApplyScriptColors(QPlainTextEdit& a_editor, const TScriptColorSet& a_colors)
{
    // Starting from the editor's own palette keeps the roles that aren't set here. The margin
    // colour travels in the Window role.
    QPalette l_palette = a_editor.palette();
    l_palette.setColor(QPalette::Text, ScriptColorToQColor(a_colors[kScriptColorText]));
    l_palette.setColor(QPalette::Base, ScriptColorToQColor(a_colors[kScriptColorBack]));
    l_palette.setColor(QPalette::HighlightedText, ScriptColorToQColor(a_colors[kScriptColorSelectedText]));
    l_palette.setColor(QPalette::Highlight, ScriptColorToQColor(a_colors[kScriptColorSelectedBack]));
    l_palette.setColor(QPalette::Window, ScriptColorToQColor(a_colors[kScriptColorMargin]));
    a_editor.setPalette(l_palette);
}

QFont ScriptFont(const CTavString& a_sName, int32_t a_nPointSize)
{
    QFont l_font(TavToQString(a_sName));
    l_font.setStyleHint(QFont::TypeWriter);
    l_font.setFixedPitch(true);
    // QFontInfo describes the font the system really matched, which may differ from the one asked
    // for. If that one is proportional or the name is unknown, the system's fixed font may replace
    // it.
    if (!QFontInfo(l_font).fixedPitch()) {
        l_font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    }
    // Set after the possible replacement, which would otherwise lose the size. Zero or less keeps
    // the font's own size.
    if (a_nPointSize > 0) {
        l_font.setPointSize(a_nPointSize);
    }
    return l_font;
}

// ---------------------------------------------------------------------------------------------

TScriptHighlighter::TScriptHighlighter(QTextDocument* a_pDocument, const TScriptColorSet& a_colors)
    : QSyntaxHighlighter(a_pDocument), m_colors(a_colors)
{
}

void TScriptHighlighter::SetColors(const TScriptColorSet& a_colors)
{
    m_colors = a_colors;
    // Formats already laid on the text don't follow the colour set, so every block has to be run
    // again.
    rehighlight();
}

void TScriptHighlighter::highlightBlock(const QString& a_sText)
{
    const QColor l_comment = ScriptColorToQColor(m_colors[kScriptColorComment]);
    setCurrentBlockState(0);
    if (a_sText.trimmed().startsWith(QLatin1Char('#'))) {
        setFormat(0, static_cast<int>(a_sText.size()), ScriptColorToQColor(m_colors[kScriptColorDirective]));
    } else {
        // Later patterns overwrite earlier ones, so the order matters. In "int nTimes = 3;" both
        // words first get the identifier colour, then "int" is repainted as a keyword and 3 is
        // coloured as a number.
        for (const auto& [l_pattern, l_nColor] :
             {std::pair{&IdentifierPattern(), kScriptColorIdentifier},
              std::pair{&KeywordPattern(), kScriptColorKeyword}, std::pair{&NumberPattern(), kScriptColorNumber}}) {
            for (auto l_it = l_pattern->globalMatch(a_sText); l_it.hasNext();) {
                const QRegularExpressionMatch l_match = l_it.next();
                setFormat(static_cast<int>(l_match.capturedStart()), static_cast<int>(l_match.capturedLength()),
                          ScriptColorToQColor(m_colors[l_nColor]));
            }
        }
    }
    // Strings and comments last: they win over what they contain. One pass keeps "//" inside a
    // string a string, and a quote inside a comment a comment.
    const int l_nLength = static_cast<int>(a_sText.size());
    int l_nPos = 0;
    if (previousBlockState() == kInsideComment) {
        const int l_nEnd = static_cast<int>(a_sText.indexOf(QStringLiteral("*/")));
        if (l_nEnd < 0) {
            setFormat(0, l_nLength, l_comment);
            setCurrentBlockState(kInsideComment);
            return;
        }
        setFormat(0, l_nEnd + 2, l_comment);
        l_nPos = l_nEnd + 2;
    }
    while (l_nPos < l_nLength) {
        const QChar l_c = a_sText[l_nPos];
        if (l_c == QLatin1Char('"')) {
            int l_nEnd = l_nPos + 1;
            while (l_nEnd < l_nLength && a_sText[l_nEnd] != QLatin1Char('"')) {
                // A backslash skips the character after it, so an escaped quote doesn't end the
                // string. The skip can step past the line's end.
                l_nEnd += a_sText[l_nEnd] == QLatin1Char('\\') ? 2 : 1;
            }
            // Takes in the closing quote, or stops at the line's end if there is none. An unclosed
            // string doesn't carry over to the next line, as no state is set for it.
            l_nEnd = std::min(l_nEnd + 1, l_nLength);
            setFormat(l_nPos, l_nEnd - l_nPos, ScriptColorToQColor(m_colors[kScriptColorString]));
            l_nPos = l_nEnd;
        } else if (a_sText.mid(l_nPos, 2) == QStringLiteral("//")) {
            setFormat(l_nPos, l_nLength - l_nPos, l_comment);
            return;
        } else if (a_sText.mid(l_nPos, 2) == QStringLiteral("/*")) {
            const int l_nEnd = static_cast<int>(a_sText.indexOf(QStringLiteral("*/"), l_nPos + 2));
            if (l_nEnd < 0) {
                setFormat(l_nPos, l_nLength - l_nPos, l_comment);
                setCurrentBlockState(kInsideComment);
                return;
            }
            setFormat(l_nPos, l_nEnd + 2 - l_nPos, l_comment);
            l_nPos = l_nEnd + 2;
        } else {
            ++l_nPos;
        }
    }
}

// ---------------------------------------------------------------------------------------------

TfraScriptEditorColor::TfraScriptEditorColor(QWidget* a_pOwner) : QWidget(a_pOwner)
{
    setObjectName(QStringLiteral("fraScriptEditorColor"));
    CommittedColors = ScriptColorsFromOptions(g_pQDTOptions);
    WorkingColors = CommittedColors;

    auto* l_pLayout = new QHBoxLayout(this);
    auto* l_pLeft = new QVBoxLayout();
    lbColors = new QListWidget(this);
    lbColors->setObjectName(QStringLiteral("lbColors"));
    // Rows are added in TScriptColor order, which lets a row number serve directly as an index
    // into the colour sets.
    for (const char* l_pName : kScriptColorNames) {
        lbColors->addItem(QString::fromLatin1(l_pName));
    }
    pnlColor = new QPushButton(this);
    pnlColor->setObjectName(QStringLiteral("pnlColor"));
    pnlColor->setMinimumHeight(24);
    l_pLeft->addWidget(lbColors, 1);
    l_pLeft->addWidget(pnlColor);
    l_pLayout->addLayout(l_pLeft);

    meSample = new QPlainTextEdit(this);
    meSample->setObjectName(QStringLiteral("meSample"));
    meSample->setReadOnly(true);
    meSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    meSample->setPlainText(QString::fromLatin1(kSampleScript));
    // The document becomes the highlighter's parent and deletes it. It must exist before
    // RevertColors runs below, since repainting the sample uses it.
    m_pHighlighter = new TScriptHighlighter(meSample->document(), WorkingColors);
    l_pLayout->addWidget(meSample, 1);

    QObject::connect(lbColors, &QListWidget::currentRowChanged, this, [this] { lbColorsChange(); });
    QObject::connect(pnlColor, &QPushButton::clicked, this, [this] { pnlColorClick(); });
    if (g_pQDTOptions != nullptr) {
        SetSampleFont(g_pQDTOptions->FontName, g_pQDTOptions->FontSize);
    }
    RevertColors();
}

void TfraScriptEditorColor::CommitColors()
{
    // Changes just this frame's committed set; the global options aren't written here.
    CommittedColors = WorkingColors;
}

void TfraScriptEditorColor::RevertColors()
{
    lbColors->setCurrentRow(-1);
    lbColors->clearSelection();
    WorkingColors = CommittedColors;
    // Called explicitly because the list sends no change signal when no row was current, as during
    // construction.
    ShowPanelColor();
    RepaintSample();
}

void TfraScriptEditorColor::SetSampleFont(const CTavString& a_sName, int32_t a_nPointSize)
{
    meSample->setFont(ScriptFont(a_sName, a_nPointSize));
}

void TfraScriptEditorColor::SetWorkingColor(int32_t a_nIndex, int32_t a_nColor)
{
    // An index outside the set is ignored. It needn't be the selected row: the panel goes on
    // showing the selected entry's colour.
    if (a_nIndex < 0 || a_nIndex >= kScriptColorCount) {
        return;
    }
    WorkingColors[static_cast<size_t>(a_nIndex)] = a_nColor & 0xFFFFFF;
    ShowPanelColor();
    RepaintSample();
}

void TfraScriptEditorColor::lbColorsChange()
{
    ShowPanelColor();
}

void TfraScriptEditorColor::pnlColorClick()
{
    const int l_nRow = lbColors->currentRow();
    if (l_nRow < 0) {
        return;
    }
    const QColor l_color =
        QColorDialog::getColor(ScriptColorToQColor(WorkingColors[static_cast<size_t>(l_nRow)]), this);
    // Cancelling the dialog yields an invalid colour, which leaves the working set alone.
    if (l_color.isValid()) {
        SetWorkingColor(l_nRow, QColorToScriptColor(l_color));
    }
}

void TfraScriptEditorColor::ShowPanelColor()
{
    const int l_nRow = lbColors->currentRow();
    // Without a chosen entry the panel is grey and does nothing.
    pnlColor->setEnabled(l_nRow >= 0);
    const QColor l_color = l_nRow >= 0 ? ScriptColorToQColor(WorkingColors[static_cast<size_t>(l_nRow)])
                                       : palette().color(QPalette::Disabled, QPalette::Button);
    // name() gives the "#rrggbb" form that style sheets read, so 0x00FFFF becomes "#ffff00".
    pnlColor->setStyleSheet(QStringLiteral("background-color: %1;").arg(l_color.name()));
}

void TfraScriptEditorColor::RepaintSample()
{
    // Both calls are needed: the palette doesn't reach the token formats, and the highlighter
    // doesn't touch background or selection.
    ApplyScriptColors(*meSample, WorkingColors);
    m_pHighlighter->SetColors(WorkingColors);
}
