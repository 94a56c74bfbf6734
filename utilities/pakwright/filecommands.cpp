// The archive commands of the window: New, Open, Close, Save, Save As and Exit. They bind the
// in-memory archive to a file, read it, write it back whole and guard unsaved changes; an
// archive's type tag follows the extension it is saved under, within the pairs allowed below.
#include "pakwright/frame.h"

#include "platform/os.h"
#include "platform/prompter.h"
#include "platform/registry.h"
#include "tavbase/erffile.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>

namespace qdv::pakwright {

namespace {

// Changes only the ASCII letters a to z, so the result does not depend on the locale and the bytes
// of a non-ASCII path pass through unchanged.
std::string FileCommandsUpper(std::string a_sText)
{
    for (char& c : a_sText) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return a_sText;
}

// The tag an archive of that extension is saved with.
const char* FileCommandsTagOfExtension(const std::string& a_sUpperExtension)
{
    // The comparison is exact, so the caller passes the extension in upper case and with its dot.
    // Both calls come after IsArchiveExtension has accepted the extension, which leaves .HAK as
    // the one that reaches the last return.
    if (a_sUpperExtension == ".ERF") {
        return "ERF V1.0";
    }
    if (a_sUpperExtension == ".MOD") {
        return "MOD V1.0";
    }
    if (a_sUpperExtension == ".SAV") {
        return "SAV V1.0";
    }
    return "HAK V1.0";
}

// HAK and ERF archives may be saved under either of their two extensions, while MOD and SAV keep
// their own. "HAK V1.0" with ".ERF" is allowed, for example, and "MOD V1.0" with ".HAK" is not.
bool FileCommandsPairAllowed(const std::string& a_sTag, const std::string& a_sUpperExtension)
{
    return ((a_sTag == "HAK V1.0" || a_sTag == "ERF V1.0") &&
            (a_sUpperExtension == ".HAK" || a_sUpperExtension == ".ERF")) ||
           (a_sTag == "MOD V1.0" && a_sUpperExtension == ".MOD") || (a_sTag == "SAV V1.0" && a_sUpperExtension == ".SAV");
}

QString FileCommandsCaption(const std::string& a_sPath, bool a_bReadOnly)
{
    QString l_sCaption = QString::fromLatin1(kProgramTitle) + QStringLiteral(" - ") +
                         QString::fromStdString(FileNameOf(a_sPath));
    if (a_bReadOnly) {
        l_sCaption += QStringLiteral(" [RO]");
    }
    return l_sCaption;
}

}  // namespace

// Besides being the Close command, this is the step that New, OpenArchive and closeEvent run
// first. It reports through m_bCloseAnswer, which they must test before going on: false means the
// current archive is still loaded and nothing was reset.
void TfrmFrame::actCloseExecute()
{
    if (m_nBusy > 0) {
        m_bCloseAnswer = false;
        return;
    }
    m_bCloseAnswer = true;
    if (m_bModified) {
        // The answer starts as a refusal, so Cancel, or any answer without a case of its own,
        // keeps the archive open.
        m_bCloseAnswer = false;
        switch (forms::CPrompter::Current().Show(this, QStringLiteral("Do you wish to save before closing?"),
                                                 windowTitle(), forms::Icon::kWarning, forms::Buttons::kYesNoCancel,
                                                 forms::Answer::kYes)) {
        case forms::Answer::kNo: m_bCloseAnswer = true; break;
        case forms::Answer::kYes:
            actSaveExecute();
            m_bCloseAnswer = true;
            break;
        default: break;
        }
    }
    if (!m_bCloseAnswer) {
        return;
    }
    SetCaption(QString::fromLatin1(kProgramTitle) + QStringLiteral(" - Untitled"));
    SetStatus(QStringLiteral("No File..."));
    // With no file name left, the next Save is sent on to Save As.
    m_sFileName.clear();
    m_bModified = false;
    m_bReadOnly = false;
    m_pArchive.reset();
    // The file stays open, and with it the lock, for as long as its archive is loaded. This lets
    // go of it.
    m_stream.Close();
    SetFileActions(false);
    SetResourceActions(false);
    SetDescriptionWritable(false);
    // SetDescriptionFields mutes the change handlers. Resetting the fields with the handlers
    // active would set m_bModified again, and the next Close would ask about an archive that is
    // gone.
    SetDescriptionFields(QString(), QStringLiteral("http://"), QString::fromLatin1(kDefaultDescription));
    // The rows hold raw pointers to resources of the archive released above, so they must go
    // before anything reads them through ResourceOfRow.
    m_pResources->clear();
}

// Close has emptied the list, the file name and the stream, so only the archive and the actions
// need setting up here. The resource actions stay disabled because a new archive has nothing to
// export or remove.
void TfrmFrame::actNewExecute()
{
    actCloseExecute();
    if (!m_bCloseAnswer) {
        return;
    }
    m_pArchive = std::make_unique<TERFFile>();
    SetCaption(QString::fromLatin1(kProgramTitle) + QStringLiteral(" - Untitled"));
    SetStatus(QStringLiteral("Ready..."));
    SetFileActions(true);
    SetDescriptionWritable(true);
}

// Picks the path only. The question about unsaved changes follows in OpenArchive, so cancelling
// the file dialog leaves the current archive untouched.
void TfrmFrame::actOpenExecute()
{
    if (m_nBusy > 0) {
        return;
    }
    forms::FileRequest l_request;
    l_request.sCaption = QStringLiteral("Open");
    l_request.filters = {QString::fromLatin1(kArchiveFilter), QStringLiteral("All Files (*)")};
    l_request.sDefaultSuffix = QStringLiteral("HAK");
    const forms::FileAnswer l_answer = forms::CPrompter::Current().OpenFiles(this, l_request);
    if (!l_answer.paths.isEmpty()) {
        OpenArchive(l_answer.paths.front().toStdString());
    }
}

// Returns true once the archive is loaded and shown. Each failure after the first Close runs Close
// again to return to the empty state; that second call asks nothing, because the first one has
// cleared m_bModified.
bool TfrmFrame::OpenArchive(const std::string& a_sPath)
{
    actCloseExecute();
    SetStatus(QStringLiteral("Loading..."));
    if (!m_bCloseAnswer) {
        return false;
    }
    const QString l_sPath = QString::fromStdString(a_sPath);
    // Opening never creates a file where there was none.
    if (!QFileInfo(l_sPath).isFile()) {
        Fail(QStringLiteral("Cannot find ") + l_sPath + QStringLiteral("."));
        actCloseExecute();
        return false;
    }
    // The result tells whether the file could be had for reading only, not whether it was opened
    // at all; that is what IsOpen answers next.
    m_bReadOnly = OpenArchiveStream(a_sPath, m_stream);
    if (!m_stream.IsOpen()) {
        Fail(QStringLiteral("Unable to open ") + l_sPath + QStringLiteral("."));
        actCloseExecute();
        return false;
    }
    if (m_bReadOnly) {
        Inform(l_sPath + QStringLiteral(" is already in use.  Opening in read only mode."));
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pArchive = std::make_unique<TERFFile>();
    const bool l_bRead = m_pArchive->ReadFrom(m_stream.Handle());
    QApplication::restoreOverrideCursor();
    if (!l_bRead) {
        // The text is compared with the reader's own wording, so the two must be changed together.
        // Any other text is shown to the user as the kind of damage.
        if (m_pArchive->GetReadError() == "foreign type tag") {
            Fail(QStringLiteral("Invalid file type."));
        } else {
            // Say which part of the damaged archive lies outside the file.
            Fail(l_sPath + QStringLiteral(" is damaged: ") + QString::fromStdString(m_pArchive->GetReadError()) +
                 QStringLiteral("."));
        }
        // Drops the partly read archive and releases the file that was opened for it.
        actCloseExecute();
        return false;
    }
    SetFileActions(true);
    SetDescriptionWritable(true);
    // Must come after SetFileActions(true), which enables Save again. The archive can still be
    // viewed and edited, and a successful Save As under a shorter name brings Save back.
    if (BaseName(a_sPath).size() > size_t(kMaxNameLength)) {
        Warn(QStringLiteral("File name is longer than %1 characters. Save is disabled. Use Save As instead.")
                 .arg(kMaxNameLength));
        Action("actSave")->setEnabled(false);
    }
    SetResourceActions(m_pArchive->GetCount() > 0);
    ShowDescription();
    m_sFileName = a_sPath;
    // Also replaces the "Loading..." status with the count and size of the archive.
    RefreshResourceList();
    SetCaption(FileCommandsCaption(a_sPath, m_bReadOnly));
    m_bModified = false;
    AddRecentFile(a_sPath);
    return true;
}

void TfrmFrame::actSaveExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    // An archive made by New has no file yet. Save As binds a name and a stream to it and then
    // calls this method again, which goes on to write.
    if (m_sFileName.empty() || !m_stream.IsOpen()) {
        actSaveAsExecute();
        return;
    }
    if (m_bReadOnly) {
        Fail(QString::fromStdString(m_sFileName) +
             QStringLiteral(" is open read only. Use Save As to save it under another name."));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SaveArchive();
    QApplication::restoreOverrideCursor();
}

// Writes the archive to m_sFileName, which must be set by now. After a failed write m_bModified
// keeps its value, so the changes still count as unsaved.
void TfrmFrame::SaveArchive()
{
    PAKWRIGHT_ASSERT(m_pArchive != nullptr);
    // Only archives tagged HAK take their strings from the three fields. For other tags, edits in
    // the fields are not written. This has to precede WriteTo, since it changes the strings and
    // the offsets.
    if (m_pArchive->GetTypeTag() == "HAK V1.0") {
        StoreDescription();
    }
    // A warning only: the archive is still written with all its resources.
    if (m_pArchive->GetCount() > kGameResourceLimit) {
        Warn(QStringLiteral("The archive holds %1 resources. The game cannot reach the resources past %2.")
                 .arg(m_pArchive->GetCount())
                 .arg(FormatByteCount(kGameResourceLimit)));
    }
    // The new archive goes to a temporary file that replaces the old one only once it is whole.
    std::string l_sError;
    if (!m_pArchive->WriteTo(m_sFileName, &l_sError)) {
        Fail(QStringLiteral("Unable to write data to ") + QString::fromStdString(m_sFileName) + QStringLiteral("."));
        return;
    }
    // The rename left the lock on the old file: take it again on the new one.
    m_bReadOnly = OpenArchiveStream(m_sFileName, m_stream);
    RefreshResourceList();
    m_bModified = false;
    AddRecentFile(m_sFileName);
}

// Tries the folder of the current file, then the "hak" folder of the installation named in the
// registry, then that installation's own folder, and last the folder of the default ini file.
std::string TfrmFrame::SaveAsStartFolder() const
{
    if (!m_sFileName.empty()) {
        return FolderOf(m_sFileName);
    }
    std::string l_sLocation;
    if (qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Location", l_sLocation) &&
        !l_sLocation.empty()) {
        // Strips trailing separators so that "/opt/qdv//" gives "/opt/qdv/hak". The size check
        // keeps a bare "/" from becoming empty.
        while (l_sLocation.size() > 1 && (l_sLocation.back() == '/' || l_sLocation.back() == '\\')) {
            l_sLocation.pop_back();
        }
        const std::string l_sHak = l_sLocation + "/hak";
        return qdv::os::IsDirectory(l_sHak) ? l_sHak : l_sLocation;
    }
    return FolderOf(TOptions::DefaultIniPath());
}

// Opens the new file in a local stream and hands it to m_stream only on success, so a refused Save
// As leaves the current file bound and locked as before. A file that opens read only counts as a
// failure, since it could not be written.
bool TfrmFrame::BindStream(const std::string& a_sPath)
{
    TArchiveStream l_stream;
    // A new file to bind is created empty, as the Save that follows replaces it whole.
    const bool l_bReadOnly = OpenArchiveStream(a_sPath, l_stream);
    if (!l_stream.IsOpen() || l_bReadOnly) {
        Fail(QStringLiteral("Cannot save.\n") + QString::fromStdString(a_sPath) + QStringLiteral(" is already in use."));
        return false;
    }
    l_stream.MoveTo(m_stream);
    return true;
}

// Checks the name and the type, binds the new file, and then leaves the writing to actSaveExecute.
void TfrmFrame::actSaveAsExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    forms::FileRequest l_request;
    l_request.sCaption = QStringLiteral("Save As");
    l_request.sFolder = QString::fromStdString(SaveAsStartFolder());
    l_request.filters = {QString::fromLatin1(kArchiveFilter)};
    l_request.sDefaultSuffix = QStringLiteral("HAK");
    const forms::FileAnswer l_answer = forms::CPrompter::Current().SaveFile(this, l_request);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const std::string l_sPath = l_answer.paths.front().toStdString();
    if (BaseName(l_sPath).size() > size_t(kMaxNameLength)) {
        Fail(QStringLiteral("File name must be %1 characters or less.").arg(kMaxNameLength));
        return;
    }
    // Saving under the current name skips the type check and the binding, as the stream for that
    // path is already held.
    if (l_sPath != m_sFileName) {
        const std::string l_sExtension = FileCommandsUpper(ExtensionOf(l_sPath));
        if (!IsArchiveExtension(l_sExtension)) {
            Fail(QStringLiteral("Unsupported file type."));
        } else {
            const std::string l_sTag = m_pArchive->GetTypeTag();
            if (FileCommandsPairAllowed(l_sTag, l_sExtension)) {
                if (!BindStream(l_sPath)) {
                    return;
                }
                // The tag changes only after the binding has succeeded, so a failure leaves the
                // archive with its old type.
                m_pArchive->SetTypeTag(FileCommandsTagOfExtension(l_sExtension));
            } else if (!m_sFileName.empty()) {
                Fail(QStringLiteral("Cannot save ") + QString::fromStdString(l_sTag) + QStringLiteral(" as ") +
                     QString::fromStdString(l_sExtension));
                return;
            } else {
                // Reached by an archive without a file whose tag does not fit the chosen
                // extension. It may become an ERF or a HAK, but not a module or a saved game.
                if (l_sExtension != ".ERF" && l_sExtension != ".HAK") {
                    Fail(QStringLiteral("Please save new files with '.HAK' as the extension."));
                    return;
                }
                if (!BindStream(l_sPath)) {
                    return;
                }
                m_pArchive->SetTypeTag(FileCommandsTagOfExtension(l_sExtension));
            }
            m_sFileName = l_sPath;
            // BindStream has just opened the file for writing. Without this reset, an archive
            // opened read only would be refused by actSaveExecute below.
            m_bReadOnly = false;
            SetCaption(FileCommandsCaption(l_sPath, false));
        }
    }
    actSaveExecute();
    // Save may have been disabled by OpenArchive for an overlong name; the name chosen here has
    // passed the length check.
    Action("actSave")->setEnabled(true);
}

// Goes through closeEvent, so unsaved changes are asked about just as when the window itself is
// closed.
void TfrmFrame::actExitExecute() { close(); }

}  // namespace qdv::pakwright
