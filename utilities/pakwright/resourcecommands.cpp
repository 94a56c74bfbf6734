// The resource commands of the window: Add, dropped files, Export, Export All, Remove and Merge.
// They change the archive in memory only; nothing reaches its file before Save.
#include "pakwright/frame.h"

#include "pakwright/progress.h"
#include "platform/prompter.h"
#include "platform/safewrite.h"
#include "tavbase/erffile.h"

#include <QApplication>
#include <QFileInfo>
#include <QTreeWidget>

#include <algorithm>

namespace qdv::pakwright {

namespace {

// Changes only ASCII letters, so the bytes of a UTF-8 path stay intact and the locale plays no
// part.
std::string ResourceCommandsLower(std::string a_sText)
{
    for (char& c : a_sText) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return a_sText;
}

// A key name is the archive's to choose: only a plain name may become a file in the export folder.
bool ResourceCommandsIsPlainName(const std::string& a_sName)
{
    // Two dots in a row are refused anywhere in the name, so "a..b" fails as "../x" does, while
    // "armour.set" passes.
    if (a_sName.empty() || a_sName == "." || a_sName.find("..") != std::string::npos) {
        return false;
    }
    return std::none_of(a_sName.begin(), a_sName.end(), [](char c) {
        // Where char is signed, a byte such as 0xE9 would be negative and count as a control
        // character below 0x20; the cast keeps accented names exportable.
        const auto l_byte = static_cast<unsigned char>(c);
        return c == '/' || c == '\\' || c == ':' || l_byte < 0x20 || l_byte == 0x7F;
    });
}

// Keeps a count of the commands walking their items, so that no other command changes the archive
// under them while they let the window handle its events.
class ResourceCommandsBusy {
public:
    // Holds a reference to the frame's counter, so the frame must outlive it. The destructor
    // lowers the count on every way out of the block, early returns included, and a count rather
    // than a flag lets walks nest.
    explicit ResourceCommandsBusy(int& a_nBusy) : m_nBusy(a_nBusy) { ++m_nBusy; }
    ~ResourceCommandsBusy() { --m_nBusy; }
    ResourceCommandsBusy(const ResourceCommandsBusy&) = delete;
    ResourceCommandsBusy& operator=(const ResourceCommandsBusy&) = delete;

private:
    int& m_nBusy;
};

}  // namespace

// Button positions and answers are numbered differently, and the table translates: button 0 (Yes)
// answers 1, button 2 (No) answers 0. A result outside 0 to 3 becomes kClosed, on which
// ExportResources stops.
int AskYesNoAll(QWidget* a_pOwner, const QString& a_sMessage, const QString& a_sCaption)
{
    // Button order on screen: Yes, Yes to All, No (the default), No to All (Escape).
    static const int kAnswerOfButton[] = {TdlgYesNoAll::kYes, TdlgYesNoAll::kYesToAll, TdlgYesNoAll::kNo,
                                          TdlgYesNoAll::kNoToAll};
    const int l_nButton = forms::CPrompter::Current().Choose(
        a_pOwner, a_sMessage, a_sCaption, forms::Icon::kQuestion,
        {QStringLiteral("&Yes"), QStringLiteral("Yes to &All"), QStringLiteral("&No"), QStringLiteral("No to All")}, 2,
        -1);
    if (l_nButton < 0 || l_nButton > 3) {
        return TdlgYesNoAll::kClosed;
    }
    return kAnswerOfButton[l_nButton];
}

// Asks before it replaces a resource that is already there. Failures during a replacement are
// reported here and still answer kReplaced; kFailed is kept for a new file that could not be
// added, which the caller reports, so no failure is shown twice. A declined question returns
// before the modified flag is touched. An archive must be open.
TfrmFrame::AddOutcome TfrmFrame::ReplaceOrAdd(const std::string& a_sPath)
{
    PAKWRIGHT_ASSERT(m_pArchive != nullptr);
    const QString l_sPath = QString::fromStdString(a_sPath);
    const std::string l_sName = BaseName(a_sPath) + ExtensionOf(a_sPath);
    AddOutcome l_outcome = AddOutcome::kAdded;
    if (TERFResource* l_pOld = m_pArchive->FindResource(a_sPath)) {
        const QString l_sQuestion = QStringLiteral("Resource \"") + QString::fromStdString(l_sName) +
                                    QStringLiteral("\" was already found in the list, would you like to replace it?");
        if (!forms::CPrompter::Current().YesNo(this, l_sQuestion, QStringLiteral("Confirm"), forms::Icon::kWarning)) {
            return AddOutcome::kDeclined;
        }
        if (!m_pArchive->RemoveResource(l_pOld)) {
            Fail(QStringLiteral("Unable to remove ") + QString::fromStdString(l_sName) +
                 QStringLiteral(" for replacement"));
        } else if (!m_pArchive->AddFile(a_sPath)) {
            Fail(QStringLiteral("Unable to add ") + l_sPath + QStringLiteral(" to resources."));
        }
        l_outcome = AddOutcome::kReplaced;
    } else if (!m_pArchive->AddFile(a_sPath)) {
        l_outcome = AddOutcome::kFailed;
    }
    m_bModified = true;
    return l_outcome;
}

void TfrmFrame::actResourceAddExecute()
{
    // The progress window handles events during a walk, so this command can be triggered while
    // another is still running; the count turns it away.
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    forms::FileRequest l_request;
    l_request.sCaption = QStringLiteral("Add:");
    l_request.filters = {QStringLiteral("Any File (*)")};
    l_request.bMultiple = true;
    const forms::FileAnswer l_answer = forms::CPrompter::Current().OpenFiles(this, l_request);
    if (!l_answer.paths.isEmpty()) {
        ResourceCommandsBusy l_busy(m_nBusy);
        QStringList l_failures;
        {
            // The inner block destroys the progress window before the failure message appears and
            // the list is rebuilt.
            TfrmProgress l_progress(this, QStringLiteral("Adding resources"), static_cast<int>(l_answer.paths.size()));
            for (int i = 0; i < l_answer.paths.size(); ++i) {
                l_progress.Step(i);
                const std::string l_sPath = l_answer.paths[i].toStdString();
                // The dialog lets the user pick files of any kind, so those with other extensions
                // are passed over without a message. A declined replacement is no failure; real
                // failures are collected and shown in one message after the walk.
                if (IsAddableExtension(ExtensionOf(l_sPath)) && ReplaceOrAdd(l_sPath) == AddOutcome::kFailed) {
                    l_failures.push_back(l_answer.paths[i]);
                }
            }
        }
        if (!l_failures.isEmpty()) {
            Fail(QStringLiteral("Unable to add the following resources:\n\n") + l_failures.join(QLatin1Char('\n')) +
                 QLatin1Char('\n'));
        }
        RefreshResourceList();
    }
    if (m_pArchive->GetCount() > 0) {
        SetResourceActions(true);
    }
}

void TfrmFrame::HandleDroppedFiles(const QStringList& a_paths)
{
    if (m_nBusy > 0 || a_paths.isEmpty()) {
        return;
    }
    activateWindow();
    raise();
    // One file and several files are treated differently. A single archive is opened and a single
    // unsupported file gets its own message. Among several files, no archive is opened and
    // unsupported types other than MP3 and BMU are skipped silently.
    if (a_paths.size() == 1) {
        const std::string l_sPath = a_paths.front().toStdString();
        const std::string l_sExtension = ResourceCommandsLower(ExtensionOf(l_sPath));
        if (IsArchiveExtension(l_sExtension)) {
            OpenArchive(l_sPath);
            return;
        }
        if (l_sExtension == ".bmu") {
            Warn(QStringLiteral("BMU files must be added to the 'music' directory."));
        } else if (l_sExtension == ".mp3") {
            Warn(QStringLiteral("MP3 files are not supported.\nMusic must be in BMU format and added to the 'music' "
                                "directory."));
        } else if (IsAddableExtension(l_sExtension)) {
            if (m_pArchive == nullptr) {
                actNewExecute();
            }
            // Tested again because a new archive may not have come about.
            if (m_pArchive != nullptr && ReplaceOrAdd(l_sPath) == AddOutcome::kFailed) {
                Fail(QStringLiteral("Unable to add ") + a_paths.front() + QStringLiteral(" to resources."));
            }
        } else {
            Fail(QStringLiteral("Unable to add ") + a_paths.front() + QStringLiteral(" to resources.  Invalid file type"));
        }
    } else {
        ResourceCommandsBusy l_busy(m_nBusy);
        bool l_bMp3 = false;
        bool l_bBmu = false;
        // Override cursors form a stack, so this call needs its matching restoreOverrideCursor
        // below; a return added between the two would leave the wait cursor on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        {
            TfrmProgress l_progress(this, QStringLiteral("Adding resources"), static_cast<int>(a_paths.size()));
            if (m_pArchive == nullptr) {
                // The busy count keeps other commands off the archive, so it is lowered for this
                // one wanted command. It must be raised again before the loop, or the files would
                // be added unguarded and the destructor of l_busy would take the count one too
                // low.
                --m_nBusy;
                actNewExecute();
                ++m_nBusy;
            }
            for (int i = 0; i < a_paths.size() && m_pArchive != nullptr; ++i) {
                l_progress.Step(i);
                const std::string l_sPath = a_paths[i].toStdString();
                const std::string l_sExtension = ResourceCommandsLower(ExtensionOf(l_sPath));
                // MP3 and BMU files are only noted here, so ten of them lead to one warning after
                // the walk, when the progress window is gone and the normal cursor is back.
                if (l_sExtension == ".mp3") {
                    l_bMp3 = true;
                } else if (l_sExtension == ".bmu") {
                    l_bBmu = true;
                } else if (IsAddableExtension(l_sExtension) && ReplaceOrAdd(l_sPath) == AddOutcome::kFailed) {
                    Fail(QStringLiteral("Unable to add ") + a_paths[i] + QStringLiteral(" to resources."));
                }
            }
        }
        QApplication::restoreOverrideCursor();
        if (l_bMp3) {
            Warn(QStringLiteral("There were one or more MP3 files. MP3 files are not supported.\nMusic must be in BMU "
                                "format and added to the 'music' directory."));
        }
        if (l_bBmu) {
            Warn(QStringLiteral("There were one or more BMU files. These files were not added to the Hak Pak.\nBMU "
                                "files must be added to the 'music' directory instead."));
        }
    }
    RefreshResourceList();
    if (m_pArchive != nullptr && m_pArchive->GetCount() > 0) {
        SetResourceActions(true);
    }
}

// Shared by Export and Export All: asks for the folder, then writes the resources in the order
// given. A cancelled folder dialog writes nothing. Files already written stay in place when the
// export ends early.
void TfrmFrame::ExportResources(const std::vector<TERFResource*>& a_resources)
{
    QString l_sFolder = BrowseForFolder(this, QStringLiteral("Select export folder."));
    if (l_sFolder.isEmpty()) {
        return;
    }
    // The root folder "/" already ends with a separator; other folders get one here.
    if (!l_sFolder.endsWith(QLatin1Char('/'))) {
        l_sFolder += QLatin1Char('/');
    }
    ResourceCommandsBusy l_busy(m_nBusy);
    bool l_bAsk = true;
    const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
    for (TERFResource* l_pResource : a_resources) {
        // Events are handled between items, so each pointer is looked up in the archive before it
        // is used, and one that is no longer there is skipped. The index also leads to the key
        // that holds the name and type.
        const int l_nIndex = m_pArchive->IndexOfResource(l_pResource);
        if (l_nIndex < 0) {
            continue;
        }
        const TERFKey* l_pKey = m_pArchive->GetKey(l_nIndex);
        PAKWRIGHT_ASSERT(l_pKey != nullptr);
        const std::string l_sName = l_pKey->GetName();
        // Name bytes are taken as Latin-1 and the path is later written as UTF-8, so a 0xE9 in the
        // archive becomes the two bytes C3 A9 in the file name.
        const QString l_sFileName = QString::fromLatin1(l_sName + l_table.ExtensionOfType(l_pKey->m_nType));
        if (!ResourceCommandsIsPlainName(l_sName)) {
            // An archive must never make Export write outside the chosen folder.
            Fail(QStringLiteral("The resource name \"") + QString::fromLatin1(l_sName) +
                 QStringLiteral("\" is not a plain file name; it was not exported."));
            continue;
        }
        const QString l_sPath = l_sFolder + l_sFileName;
        // After Yes to All the flag is false and existing files are overwritten without further
        // questions.
        if (l_bAsk && QFileInfo::exists(l_sPath)) {
            const int l_nAnswer = AskYesNoAll(
                this, QStringLiteral("File '%1' already exists.\nDo you wish to overwrite it?").arg(l_sFileName),
                QStringLiteral("Question"));
            // No passes over this one resource. No to All and a closed question both end the whole
            // export, including resources whose files do not exist yet.
            if (l_nAnswer == TdlgYesNoAll::kNo) {
                continue;
            }
            if (l_nAnswer == TdlgYesNoAll::kYesToAll) {
                l_bAsk = false;
            } else if (l_nAnswer != TdlgYesNoAll::kYes) {
                return;
            }
        }
        // The file is replaced whole: nothing of a longer old file survives.
        if (!qdv::safewrite::WriteFile(l_sPath.toStdString(), l_pResource->m_data.data(), l_pResource->m_data.size())) {
            Fail(QStringLiteral("Unable to write data to ") + l_sPath + QStringLiteral("."));
            return;
        }
        // Lets the window repaint during a long export; l_busy keeps the other commands off the
        // archive meanwhile.
        QApplication::processEvents();
    }
}

void TfrmFrame::actResourceExportExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    std::vector<TERFResource*> l_resources;
    // Walking the rows from the top exports in the order shown on screen, whereas Export All
    // follows the order of the archive.
    for (int i = 0; i < m_pResources->topLevelItemCount(); ++i) {
        QTreeWidgetItem* l_pRow = m_pResources->topLevelItem(i);
        if (l_pRow->isSelected()) {
            l_resources.push_back(ResourceOfRow(l_pRow));
        }
    }
    ExportResources(l_resources);
}

void TfrmFrame::actResourceExportAllExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    std::vector<TERFResource*> l_resources;
    for (int i = 0; i < m_pArchive->GetCount(); ++i) {
        l_resources.push_back(m_pArchive->GetResource(i));
    }
    ExportResources(l_resources);
}

void TfrmFrame::actResourceRemoveExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    const QList<QTreeWidgetItem*> l_selected = m_pResources->selectedItems();
    if (!l_selected.isEmpty() &&
        forms::CPrompter::Current().YesNo(this, QStringLiteral("Remove the selected resource(s)?"),
                                          QStringLiteral("Confirm"), forms::Icon::kWarning)) {
        ResourceCommandsBusy l_busy(m_nBusy);
        // The resources are gathered before the first removal, and as pointers, because each
        // removal would shift the indexes of those behind it.
        std::vector<TERFResource*> l_resources;
        for (int i = 0; i < m_pResources->topLevelItemCount(); ++i) {
            QTreeWidgetItem* l_pRow = m_pResources->topLevelItem(i);
            if (l_pRow->isSelected()) {
                l_resources.push_back(ResourceOfRow(l_pRow));
            }
        }
        for (TERFResource* l_pResource : l_resources) {
            if (m_pArchive->IndexOfResource(l_pResource) >= 0 && m_pArchive->RemoveResource(l_pResource)) {
                m_bModified = true;
                // Switched off as soon as the last resource goes, before the pending events below
                // are handled.
                if (m_pArchive->GetCount() == 0) {
                    SetResourceActions(false);
                }
            }
            QApplication::processEvents();
        }
    }
    // Rows are not touched during the walk; this brings the list level with the archive.
    RefreshResourceList();
}

void TfrmFrame::actMergeExecute()
{
    if (m_nBusy > 0 || m_pArchive == nullptr) {
        return;
    }
    forms::FileRequest l_request;
    l_request.sCaption = QStringLiteral("Merge");
    l_request.filters = {QString::fromLatin1(kArchiveFilter), QStringLiteral("All Files (*)")};
    l_request.sDefaultSuffix = QStringLiteral("HAK");
    const forms::FileAnswer l_answer = forms::CPrompter::Current().OpenFiles(this, l_request);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const forms::Answer l_overwrite = forms::CPrompter::Current().Show(
        this,
        QStringLiteral("If the selected Hak Pak contains any files that are already in the current Hak Pak, do you "
                       "wish to overwrite the ones in the current Hak Pak?"),
        QStringLiteral("Confirm Overwrite"), forms::Icon::kQuestion, forms::Buttons::kYesNoCancel, forms::Answer::kNo);
    // Cancel ends the merge before the file is opened. No still merges: it adds the resources that
    // are new and keeps the current ones where both archives have them.
    if (l_overwrite == forms::Answer::kCancel) {
        return;
    }
    // MergeArchive changes only the archive, so its caller has to set the modified flag, rebuild
    // the list and update the resource commands, as is done here.
    if (MergeArchive(l_answer.paths.front().toStdString(), l_overwrite == forms::Answer::kYes)) {
        m_bModified = true;
        RefreshResourceList();
        SetResourceActions(m_pArchive->GetCount() > 0);
    }
}

bool TfrmFrame::MergeArchive(const std::string& a_sPath, bool a_bOverwrite)
{
    PAKWRIGHT_ASSERT(m_pArchive != nullptr);
    // Merging never creates the file it reads from.
    if (!QFileInfo(QString::fromStdString(a_sPath)).isFile()) {
        return false;
    }
    TArchiveStream l_stream;
    OpenArchiveStream(a_sPath, l_stream);
    // IsOpen is tested because a read-only stream is enough for reading. Merging the file that
    // this window holds locked comes out that way.
    if (!l_stream.IsOpen()) {
        return false;
    }
    TERFFile l_source;
    // The source is read and its type checked before the current archive is touched, so an answer
    // of false means nothing was changed.
    if (!l_source.ReadFrom(l_stream.Handle()) || !TERFFile::IsKnownTypeTag(l_source.GetTypeTag())) {
        return false;
    }
    ResourceCommandsBusy l_busy(m_nBusy);
    TfrmProgress l_progress(this, QStringLiteral("Merging resources"), l_source.GetCount());
    for (int i = 0; i < l_source.GetCount(); ++i) {
        l_progress.Step(i);
        const TERFKey* l_pSourceKey = l_source.GetKey(i);
        const TERFResource* l_pSourceResource = l_source.GetResource(i);
        PAKWRIGHT_ASSERT(l_pSourceKey != nullptr && l_pSourceResource != nullptr);
        // A match needs both name and type, so two resources that share a name but differ in type
        // stay separate. The search covers entries added earlier in this loop: if the source holds
        // the same pair twice, the second meets the first and replaces it only when overwriting.
        const int l_nFound = m_pArchive->IndexOf(l_pSourceKey->GetName(), l_pSourceKey->m_nType);
        if (l_nFound < 0) {
            // The source archive ends with this call, so the current one gets a key and a resource
            // of its own and takes ownership of both.
            auto l_pKey = std::make_unique<TERFKey>(*l_pSourceKey);
            l_pKey->m_nReserved = 0;
            auto l_pResource = std::make_unique<TERFResource>();
            l_pResource->SetData(l_pSourceResource->m_data);
            m_pArchive->AddResource(std::move(l_pKey), std::move(l_pResource));
        } else if (a_bOverwrite) {
            TERFKey* l_pKey = m_pArchive->GetKey(l_nFound);
            TERFResource* l_pResource = m_pArchive->GetResource(l_nFound);
            // The entry keeps the id it has in this archive: with 7 here and 2 in the source, it
            // stays 7. It is saved before Clear and put back after the source's name and type are
            // set.
            const uint32_t l_nResourceId = l_pKey->m_nResourceId;
            // Copied first: merging an archive into itself reads from its own records.
            const TERFKey l_sourceKey = *l_pSourceKey;
            std::vector<uint8_t> l_data = l_pSourceResource->m_data;
            l_pKey->Clear();
            l_pKey->SetName(l_sourceKey.GetName());
            l_pKey->m_nType = l_sourceKey.m_nType;
            l_pKey->m_nResourceId = l_nResourceId;
            l_pResource->SetData(std::move(l_data));
        }
    }
    // True means that the source was read and walked, even if every resource was already present
    // and none was overwritten.
    return true;
}

}  // namespace qdv::pakwright
