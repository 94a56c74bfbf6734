/*
 * Opens, edits, compiles and saves one script source in a modal window. Dialogs enter through
 * EditScriptOfCombo or EditScriptModal, which load the text with OpenScript or NewScript, run the
 * window, and read back the name that Save recorded. Save writes the editor's text and may then
 * run Compile, while Compile alone feeds the compiler straight from the editor through
 * CEditorScriptSources. The document's modified flag decides whether closing asks a question, so
 * loading and saving both have to set it. Window geometry, font and colours come from the global
 * preferences, which may be null.
 */
#include "qdtoolset/scripteditor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSplitter>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <string>

#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "qdtoolset/dlgoptions.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "qdtoolset/qdtutil.h"
#include "qdtoolset/qtext.h"
#include "qdtoolset/scripteditorcolor.h"
#include "qdtoolset/tlkstrings.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptcompiler/scriptsourceresourceloader.h"
#include "tavbase/resref.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"

namespace {

constexpr const char* kIdentifierSpecification = "qdscript";
constexpr const char* kEditorCaption = "Script Editor";
// "<name>.nss compiled." after a compile without errors.
constexpr int32_t kStrRefCompiled = 60096;
// The window states as the preferences store them.
constexpr int32_t kWindowStateNormal = 0;
// The constructor tests for this value alone, so any other stored state opens the window
// unmaximized.
constexpr int32_t kWindowStateMaximized = 2;

// The compiler's sources while the editor compiles: the script being edited is the editor's text
// (saved or not); everything it includes comes from the module's resources.
class CEditorScriptSources : public CScriptSourceLoader {
public:
    CEditorScriptSources(const CTavString& a_sName, std::string a_sText) : m_sName(a_sName), m_sText(std::move(a_sText))
    {
    }

    // Hands out a pointer into m_sText without copying, so this object must outlive the compile
    // and its text must not change meanwhile. Names are compared without regard to case. When the
    // edited script is itself asked for, the editor's text wins over a stored source of the same
    // name.
    bool DemandSource(const CTavString& a_sResName, const char*& r_pText, uint32_t& r_nSize) override
    {
        if (a_sResName.CompareNoCase(m_sName)) {
            r_pText = m_sText.data();
            r_nSize = static_cast<uint32_t>(m_sText.size());
            return true;
        }
        return m_resources.DemandSource(a_sResName, r_pText, r_nSize);
    }

    void ReleaseSource(const CTavString& a_sResName) override
    {
        // The edited text was never demanded from m_resources, so only the other names are passed
        // on. This keeps each release paired with a demand made on the same loader.
        if (!a_sResName.CompareNoCase(m_sName)) {
            m_resources.ReleaseSource(a_sResName);
        }
    }

private:
    CTavString m_sName;
    std::string m_sText;
    CScriptSourceResourceLoader m_resources;
};

std::string EditorBytes(const QPlainTextEdit& a_editor)
{
    // Sources are stored with Windows line ends, as every script of a module is.
    QString l_sText = a_editor.toPlainText();
    // The inverse of the replacement in OpenScript: Qt separates lines with a single line feed, so
    // "a\nb" with 3 characters becomes 4 bytes here. Compile and Save both go through this
    // function, so the compiler sees the same bytes that a save would write.
    l_sText.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const CTavString l_sBytes = QStringToTav(l_sText);
    return std::string(l_sBytes.CStr(), static_cast<size_t>(l_sBytes.GetLength()));
}

bool ScriptExists(const CTavString& a_sName)
{
    // Without a resource manager, or for an empty name, the answer is false before a CResRef is
    // built. EditScriptModal then treats the script as a new one.
    return g_pTavResMan != nullptr && !a_sName.IsEmpty() &&
           g_pTavResMan->Exists(CResRef(a_sName), SCRIPT_RESTYPE_NSS, nullptr) != 0;
}

}  // namespace

const char* const TdlgScriptEditor::kConditionTemplate =
    "int StartingConditional()\n"
    "{\n"
    "    return 1;\n"
    "}\n";
const char* const TdlgScriptEditor::kActionTemplate =
    "void main()\n"
    "{\n"
    "\n"
    "}\n";

TdlgScriptEditor::TdlgScriptEditor(QWidget* a_pOwner)
    : QDialog(a_pOwner), m_pCompiler(std::make_unique<CScriptCompiler>())
{
    setObjectName(QStringLiteral("dlgScriptEditor"));
    setWindowTitle(QString::fromLatin1(kEditorCaption));
    auto* l_pLayout = new QVBoxLayout(this);

    auto* l_pTop = new QHBoxLayout();
    auto* l_pNameLabel = new QLabel(QStringLiteral("Name"), this);
    eScriptName = new QLineEdit(this);
    eScriptName->setObjectName(QStringLiteral("eScriptName"));
    // Limits typing to the length of a resource name. The characters themselves are checked later,
    // in Compile and Save.
    eScriptName->setMaxLength(CResRef::kLength);
    l_pNameLabel->setBuddy(eScriptName);
    bCompile = new QPushButton(QStringLiteral("Compile"), this);
    bCompile->setObjectName(QStringLiteral("bCompile"));
    bSave = new QPushButton(QStringLiteral("Save"), this);
    bSave->setObjectName(QStringLiteral("bSave"));
    bClose = new QPushButton(QStringLiteral("Close"), this);
    bClose->setObjectName(QStringLiteral("bClose"));
    bOptions = new QPushButton(QStringLiteral("Options"), this);
    bOptions->setObjectName(QStringLiteral("bOptions"));
    l_pTop->addWidget(l_pNameLabel);
    l_pTop->addWidget(eScriptName, 1);
    l_pTop->addWidget(bCompile);
    l_pTop->addWidget(bSave);
    l_pTop->addWidget(bClose);
    l_pTop->addWidget(bOptions);
    l_pLayout->addLayout(l_pTop);

    m_pSplitter = new QSplitter(Qt::Vertical, this);
    meSource = new QPlainTextEdit(m_pSplitter);
    meSource->setObjectName(QStringLiteral("meSource"));
    meSource->setLineWrapMode(QPlainTextEdit::NoWrap);
    lbErrors = new QListWidget(m_pSplitter);
    lbErrors->setObjectName(QStringLiteral("lbErrors"));
    m_pSplitter->addWidget(meSource);
    m_pSplitter->addWidget(lbErrors);
    // The source pane takes four parts of any extra height to one part for the error list. A
    // height kept in the preferences replaces the starting split further down.
    m_pSplitter->setStretchFactor(0, 4);
    m_pSplitter->setStretchFactor(1, 1);
    l_pLayout->addWidget(m_pSplitter, 1);

    const TScriptColorSet l_colors = ScriptColorsFromOptions(g_pQDTOptions);
    ApplyScriptColors(*meSource, l_colors);
    m_pHighlighter = new TScriptHighlighter(meSource->document(), l_colors);
    // Stands in when no preferences are loaded, so the code below can read l_options without a
    // null test. The reference is used only inside this constructor, because l_defaults ends with
    // it.
    const TQDTOptions l_defaults;
    const TQDTOptions& l_options = g_pQDTOptions != nullptr ? *g_pQDTOptions : l_defaults;
    meSource->setFont(ScriptFont(l_options.FontName, l_options.FontSize));
    // The window comes back where and as large as it was last closed.
    resize(l_options.ScriptEditorWidth > 0 ? l_options.ScriptEditorWidth : 640,
           l_options.ScriptEditorHeight > 0 ? l_options.ScriptEditorHeight : 480);
    // A place of 0, 0 counts as never stored and leaves the placement to the system. One
    // coordinate other than zero is enough to move the window.
    if (l_options.ScriptEditorLeft != 0 || l_options.ScriptEditorTop != 0) {
        move(l_options.ScriptEditorLeft, l_options.ScriptEditorTop);
    }
    if (l_options.ScriptEditorBottomHeight > 0) {
        // Uses the height set by resize above, so this must come after it. With a height of 480
        // and a stored list height of 120 the panes get 360 and 120. The minimum of 1 keeps the
        // source pane's share positive when the stored list height exceeds the window.
        m_pSplitter->setSizes(
            {std::max(1, height() - l_options.ScriptEditorBottomHeight), l_options.ScriptEditorBottomHeight});
    }
    // Maximizing comes last, after the normal size and place are set, so that they are what the
    // window can return to.
    if (l_options.ScriptEditorState == kWindowStateMaximized) {
        setWindowState(Qt::WindowMaximized);
    }

    QObject::connect(bCompile, &QPushButton::clicked, this, [this] { Compile(); });
    QObject::connect(bSave, &QPushButton::clicked, this, [this] { Save(); });
    QObject::connect(bClose, &QPushButton::clicked, this, [this] { reject(); });
    QObject::connect(bOptions, &QPushButton::clicked, this, [this] { OptionsClick(); });
    QObject::connect(lbErrors, &QListWidget::itemClicked, this,
                     [this](QListWidgetItem* a_pItem) { GoToErrorLine(lbErrors->row(a_pItem)); });
}

// Defined here because the header only forward declares CScriptCompiler, and unique_ptr needs the
// complete type to delete it.
TdlgScriptEditor::~TdlgScriptEditor() = default;

bool TdlgScriptEditor::OpenScript(const CTavString& a_sName)
{
    eScriptName->setText(TavToQString(a_sName));
    lbErrors->clear();
    CScriptSourceResourceLoader l_loader;
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    // On failure the name stays in its field but the text is emptied and marked unmodified, so
    // closing asks nothing. EditScriptModal relies on the false answer to avoid showing an empty
    // editor for an existing script.
    if (!l_loader.DemandSource(a_sName, l_pText, l_nSize)) {
        meSource->clear();
        meSource->document()->setModified(false);
        return false;
    }
    // The size is passed explicitly, and the text is converted into a QString before ReleaseSource
    // gives the loader's buffer back. l_pText must not be used after that call.
    QString l_sText = TavToQString(CTavString(l_pText, static_cast<int>(l_nSize)));
    l_loader.ReleaseSource(a_sName);
    l_sText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    meSource->setPlainText(l_sText);
    meSource->document()->setModified(false);
    m_bConditional = TextIsConditional();
    return true;
}

void TdlgScriptEditor::NewScript(const CTavString& a_sName, bool a_bConditional)
{
    eScriptName->setText(TavToQString(a_sName));
    lbErrors->clear();
    // Taken from the caller for now; Compile works it out again from the text, so a user who
    // rewrites the template changes the kind of script.
    m_bConditional = a_bConditional;
    meSource->setPlainText(QString::fromLatin1(a_bConditional ? kConditionTemplate : kActionTemplate));
    // A template nobody changed is still a script to save.
    meSource->document()->setModified(true);
}

CTavString TdlgScriptEditor::GetScriptName() const
{
    return QStringToTav(eScriptName->text().trimmed());
}

int32_t TdlgScriptEditor::GetErrorCount() const
{
    return m_nErrors;
}

bool TdlgScriptEditor::IsSourceModified() const
{
    // Follows the source text only. Editing the name field does not set this flag.
    return meSource->document()->isModified();
}

bool TdlgScriptEditor::TextIsConditional() const
{
    // Accepts any white space between the words and before the bracket, so "int
    // StartingConditional (" matches, while "int StartingConditional2(" does not. It searches the
    // plain text without parsing it.
    static const QRegularExpression s_conditional(QStringLiteral("\\bint\\s+StartingConditional\\s*\\("));
    return s_conditional.match(meSource->toPlainText()).hasMatch();
}

bool TdlgScriptEditor::Compile()
{
    lbErrors->clear();
    // Counts as one error until the compile succeeds, so the early returns below also leave
    // GetErrorCount at 1.
    m_nErrors = 1;
    // Resource names are lower case; the compiled file is named after the source.
    const CTavString l_sName = GetScriptName().LowerCase();
    if (!IsValidResRef(l_sName) || l_sName.IsEmpty()) {
        lbErrors->addItem(
            QStringLiteral("The script needs a valid name (up to 16 letters, digits and _) before it "
                           "can be compiled."));
        return false;
    }
    if (g_pTavResMan == nullptr || GetWorkFolderPath().IsEmpty()) {
        lbErrors->addItem(QStringLiteral("No module is open to compile the script into."));
        return false;
    }
    m_bConditional = TextIsConditional();
    // A local object lent to the compiler by pointer; the loader is set back to null before this
    // function returns.
    CEditorScriptSources l_sources(l_sName, EditorBytes(*meSource));
    m_pCompiler->SetSourceLoader(&l_sources);
    m_pCompiler->SetOutputAlias(kWorkFolderAlias);
    m_pCompiler->SetGenerateDebuggerOutput(g_pQDTOptions != nullptr && g_pQDTOptions->GenerateDebugInfo != 0 ? 1 : 0);
    m_pCompiler->SetCompileConditionalFile(m_bConditional ? 1 : 0);
    // SetIdentifierSpecification gives no result that is read here, so a failure is recognised by
    // a changed error line count. It becomes -1, the same code that makes the error branch below
    // read GetLastError, and the script itself is then not compiled.
    const int32_t l_nErrorsBefore = m_pCompiler->GetErrorLineCount();
    m_pCompiler->SetIdentifierSpecification(kIdentifierSpecification);
    int32_t l_nResult = m_pCompiler->GetErrorLineCount() != l_nErrorsBefore ? -1 : 0;
    if (l_nResult == 0) {
        l_nResult = m_pCompiler->CompileFile(l_sName);
    }
    // The compiled file is in the work folder now; the resource manager sees it after this.
    m_pCompiler->CleanUpAfterCompiles();
    // m_pCompiler lives as long as the dialog but l_sources ends with this call, so a pointer left
    // behind would dangle.
    m_pCompiler->SetSourceLoader(nullptr);
    if (l_nResult == 0) {
        m_nErrors = 0;
        QString l_sDone = TavToQString(FormatTlkString(kStrRefCompiled, l_sName));
        lbErrors->addItem(l_sDone.isEmpty() ? QStringLiteral("%1.nss compiled.").arg(TavToQString(l_sName)) : l_sDone);
        return true;
    }
    // The error's place as the compiler saw it: "<file>.nss(<line>, <column>): <message>".
    const CScriptErrorReporter& r_reporter = m_pCompiler->GetErrorReporter();
    QString l_sError;
    if (l_nResult == -1) {
        l_sError = TavToQString(m_pCompiler->GetLastError()).trimmed();
        const int32_t l_nColumn = r_reporter.GetLastErrorColumn();
        // The first "): " closes the line number. In "x.nss(12): text" it is found at index 8, and
        // inserting ", 7" there gives "x.nss(12, 7): text", the form GoToErrorLine parses. Without
        // a column, or without that mark, the message stays as it is.
        const qsizetype l_nPlace = l_sError.indexOf(QStringLiteral("): "));
        if (l_nColumn > 0 && l_nPlace > 0) {
            l_sError.insert(l_nPlace, QStringLiteral(", %1").arg(l_nColumn));
        }
    } else {
        l_sError = TavToQString(r_reporter.GetErrorText(l_nResult, l_sName)).trimmed();
    }
    lbErrors->addItem(l_sError.isEmpty() ? QStringLiteral("Error %1").arg(l_nResult) : l_sError);
    // Only selects the row. The cursor in the source does not move, since GoToErrorLine is
    // connected to itemClicked, which a selection made by code does not emit.
    lbErrors->setCurrentRow(0);
    return false;
}

bool TdlgScriptEditor::Save()
{
    qdv::forms::CPrompter& l_prompter = qdv::forms::CPrompter::Current();
    const CTavString l_sName = GetScriptName();
    if (l_sName.IsEmpty() || !IsValidResRef(l_sName)) {
        l_prompter.Error(this,
                         QStringLiteral("\"%1\" is not a valid script name: use up to 16 letters, digits and _.")
                             .arg(eScriptName->text()),
                         QString::fromLatin1(kEditorCaption));
        return false;
    }
    const CTavString l_sLower = l_sName.LowerCase();
    const std::string l_sPath = GetWorkFolderFile(l_sLower + ".nss");
    if (l_sPath.empty()) {
        l_prompter.Error(this, QStringLiteral("No module is open to save the script into."),
                         QString::fromLatin1(kEditorCaption));
        return false;
    }
    const std::string l_sBytes = EditorBytes(*meSource);
    std::string l_sWriteError;
    // A failed write returns before the flag and m_sSavedName are touched, so the text still
    // counts as modified and the name of an earlier save remains valid.
    if (!qdv::safewrite::WriteFile(l_sPath, l_sBytes.data(), l_sBytes.size(), &l_sWriteError)) {
        if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
            g_pTavBase->m_pDebug->WriteToLogFile(
                CTavString(("Script editor: cannot write " + l_sPath + ": " + l_sWriteError + "\n").c_str()));
        }
        l_prompter.Error(this,
                         QStringLiteral("The script %1 could not be saved: %2")
                             .arg(TavToQString(l_sLower), QString::fromStdString(l_sWriteError)),
                         QString::fromLatin1(kEditorCaption));
        return false;
    }
    if (g_pTavResMan != nullptr) {
        // Rescans before Compile and the main window's update, so both run with the resource
        // manager already knowing the written source.
        g_pTavResMan->UpdateResourceDirectory(kWorkFolderDirectory);
    }
    eScriptName->setText(TavToQString(l_sLower));
    m_sSavedName = l_sLower;
    meSource->document()->setModified(false);
    // Missing preferences count as automatic compiling. The compile's result is ignored on purpose
    // of the return value: true means that the source was written, even when errors are listed.
    if (g_pQDTOptions == nullptr || g_pQDTOptions->AutoCompile != 0) {
        Compile();
    }
    if (frmFrame != nullptr) {
        frmFrame->UpdateFromModuleScriptEditor(true);
    }
    return true;
}

int TdlgScriptEditor::ShowModal()
{
    return qdv::forms::RunModal(this);
}

bool TdlgScriptEditor::GoToErrorLine(int a_nRow)
{
    const QListWidgetItem* l_pItem = lbErrors->item(a_nRow);
    if (l_pItem == nullptr) {
        return false;
    }
    static const QRegularExpression s_line(QStringLiteral("^[^(]*\\((\\d+)(?:, (\\d+))?\\):"));
    const QRegularExpressionMatch l_match = s_line.match(l_pItem->text());
    const int l_nLine = l_match.hasMatch() ? l_match.captured(1).toInt() : 0;
    const QTextBlock l_block = meSource->document()->findBlockByNumber(l_nLine - 1);
    if (l_nLine < 1 || !l_block.isValid()) {
        return false;
    }
    QTextCursor l_cursor(l_block);
    const int l_nColumn = l_match.captured(2).toInt();
    // Column 7 means 6 steps to the right. A missing column reads as 0 and leaves the cursor at
    // the line's start. The block's length includes its separator, so "abc" has length 4 and
    // allows at most 3 steps.
    if (l_nColumn > 1) {
        // Past the line's end (a line the compiler counted differently) the cursor stops at it.
        l_cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, std::min(l_nColumn - 1, l_block.length() - 1));
    }
    meSource->setTextCursor(l_cursor);
    meSource->centerCursor();
    meSource->setFocus();
    return true;
}

void TdlgScriptEditor::OptionsClick()
{
    // Declining the dialog, or having no preferences, leaves the window as it is.
    if (g_pQDTOptions == nullptr || !ShowScriptEditorOptions(this, g_pQDTOptions, OptionsRunner)) {
        return;
    }
    if (frmFrame != nullptr) {
        frmFrame->ApplyLayoutOptions();
    }
    g_pQDTOptions->ScriptEditorWidth = width();
    g_pQDTOptions->ScriptEditorHeight = height();
    g_pQDTOptions->ScriptEditorLeft = x();
    g_pQDTOptions->ScriptEditorTop = y();
    const TScriptColorSet l_colors = ScriptColorsFromOptions(g_pQDTOptions);
    ApplyScriptColors(*meSource, l_colors);
    // ApplyScriptColors covers the editor's own text, background and selection; the colours of
    // comments, keywords and the like belong to the highlighter and have to be set separately.
    m_pHighlighter->SetColors(l_colors);
    meSource->setFont(ScriptFont(g_pQDTOptions->FontName, g_pQDTOptions->FontSize));
}

void TdlgScriptEditor::done(int a_nResult)
{
    if (g_pQDTOptions != nullptr) {
        const bool l_bMaximized = (windowState() & Qt::WindowMaximized) != 0;
        g_pQDTOptions->ScriptEditorState = l_bMaximized ? kWindowStateMaximized : kWindowStateNormal;
        // A maximized window stores only its state, so the normal place and size from before are
        // kept for the next use.
        if (!l_bMaximized) {
            g_pQDTOptions->ScriptEditorLeft = x();
            g_pQDTOptions->ScriptEditorTop = y();
            g_pQDTOptions->ScriptEditorWidth = width();
            g_pQDTOptions->ScriptEditorHeight = height();
        }
        const QList<int> l_sizes = m_pSplitter->sizes();
        // A list height of 0 is not stored, so a collapsed error list comes back at its previous
        // height.
        if (l_sizes.size() == 2 && l_sizes[1] > 0) {
            g_pQDTOptions->ScriptEditorBottomHeight = l_sizes[1];
        }
    }
    QDialog::done(a_nResult);
}

void TdlgScriptEditor::reject()
{
    if (IsSourceModified()) {
        const qdv::forms::Answer l_answer = qdv::forms::CPrompter::Current().YesNoCancel(
            this, QStringLiteral("Save the changes to the script %1?").arg(eScriptName->text()),
            QString::fromLatin1(kEditorCaption));
        // Cancel keeps the window open, and so does Yes when Save fails, so the text is not lost.
        // No falls through and discards the changes. QDialog::reject then ends in done, which
        // stores the window's geometry.
        if (l_answer == qdv::forms::Answer::kCancel || (l_answer == qdv::forms::Answer::kYes && !Save())) {
            return;
        }
    }
    QDialog::reject();
}

// ---------------------------------------------------------------------------------------------

bool EditScriptModal(QWidget* a_pOwner, const CTavString& a_sName, bool a_bCompileFirst, CTavString& r_sName,
                     bool a_bAskFirst, bool a_bConditional)
{
    // Cleared before a_sName is read, so callers must pass two different objects. It also makes
    // every early return answer with an empty name.
    r_sName = CTavString();
    const bool l_bExists = ScriptExists(a_sName);
    if (!l_bExists && !a_sName.IsEmpty() && a_bAskFirst &&
        !qdv::forms::CPrompter::Current().YesNo(
            a_pOwner, QStringLiteral("The script %1 does not exist. Create it?").arg(TavToQString(a_sName)),
            QString::fromLatin1(kEditorCaption))) {
        return false;
    }
    TdlgScriptEditor l_editor(a_pOwner);
    if (!l_bExists) {
        l_editor.NewScript(a_sName, a_bConditional);
    } else if (!l_editor.OpenScript(a_sName)) {
        // A template in its place could be saved over the script that failed to load.
        qdv::forms::CPrompter::Current().Error(
            a_pOwner, QStringLiteral("The script %1 could not be read.").arg(TavToQString(a_sName)),
            QString::fromLatin1(kEditorCaption));
        return false;
    }
    // The window is shown first so that the compile's messages appear in a visible editor, then
    // hidden again because ShowModal starts its own modal run.
    if (a_bCompileFirst) {
        l_editor.show();
        l_editor.Compile();
        l_editor.hide();
    }
    l_editor.ShowModal();
    // A saved name takes precedence, since the user may have renamed the script before saving. An
    // existing script closed without saving still answers with its own name.
    if (!l_editor.GetSavedName().IsEmpty()) {
        r_sName = l_editor.GetSavedName();
    } else if (l_bExists) {
        r_sName = a_sName;
    }
    return !r_sName.IsEmpty();
}

CTavString EditScriptOfCombo(QWidget* a_pOwner, const CTavString& a_sName, QComboBox* a_pCombo, bool a_bCompileFirst,
                             bool a_bRefill, const std::function<void()>& a_refill)
{
    CTavString l_sResult;
    // The bool answer is not needed, as it is true exactly when l_sResult is not empty. The
    // defaults apply here: a missing script is asked about first, and a new one starts from the
    // action template.
    EditScriptModal(a_pOwner, a_sName, a_bCompileFirst, l_sResult);
    if (a_pCombo == nullptr) {
        return l_sResult;
    }
    if (!l_sResult.IsEmpty()) {
        // Refilling comes before the search because it may replace the combo's entries, which
        // would make an index found earlier wrong.
        if (a_bRefill && a_refill) {
            a_refill();
        }
        const QString l_sName = TavToQString(l_sResult);
        // MatchFixedString ignores case, so the lower case name from Save finds an entry spelled
        // with capitals. A name that is not listed is appended, which also covers calls without a
        // refill.
        int l_nIndex = a_pCombo->findText(l_sName, Qt::MatchFixedString);
        if (l_nIndex < 0) {
            a_pCombo->addItem(l_sName);
            l_nIndex = a_pCombo->count() - 1;
        }
        a_pCombo->setCurrentIndex(l_nIndex);
        if (a_pCombo->isEditable()) {
            a_pCombo->setEditText(l_sName);
        }
    } else if (a_pCombo->currentText().isEmpty()) {
        a_pCombo->setCurrentIndex(-1);
        if (a_pCombo->isEditable()) {
            a_pCombo->clearEditText();
        }
    }
    return l_sResult;
}
