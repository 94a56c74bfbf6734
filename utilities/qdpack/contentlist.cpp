// The builder's content list: adding files through the dialog, by dropping and from resource
// lists, removing, selecting, sorting, opening an entry in its editor, and the ".nrl" files.
#include <unistd.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTreeWidget>
#include <QUrl>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/process.h"
#include "platform/safewrite.h"
#include "qdpack/builder.h"

namespace qdv::pack {

namespace {

constexpr int kHiddenRole = Qt::UserRole + 1;

QString WithPath(QString a_sText, const QString& a_sPath)
{
    return a_sText.replace(QStringLiteral("<filename>"), a_sPath);
}

// Puts the same base name into both placeholders: for castle.mod the text speaks of "castle" in
// each place, and the words around them come from the text itself.
QString ReadmeText(QString a_sText, const QString& a_sBase)
{
    return a_sText.replace(QStringLiteral("<filename1>"), a_sBase).replace(QStringLiteral("<filename2>"), a_sBase);
}

// Looks for the private name anywhere inside a format name, so a format that merely contains it
// counts as well.
bool CarriesPrivateFormat(const QMimeData* a_pData)
{
    for (const QString& l_sFormat : a_pData->formats()) {
        if (l_sFormat.contains(QLatin1String(kPrivateDragFormat))) {
            return true;
        }
    }
    return false;
}

// Takes drags that carry URLs, except those marked with the private format. The null test comes
// first because the other two look into the data.
bool AcceptsDrag(const QMimeData* a_pData)
{
    return a_pData != nullptr && a_pData->hasUrls() && !CarriesPrivateFormat(a_pData);
}

// Reads digits up to the first other character, so "120 KB" gives 120. Empty text gives 0, which
// places entries without a size beside empty files when sorting.
qint64 LeadingNumber(const QString& a_sText)
{
    qint64 l_nValue = 0;
    for (const QChar l_c : a_sText) {
        if (!l_c.isDigit()) {
            break;
        }
        l_nValue = l_nValue * 10 + l_c.digitValue();
    }
    return l_nValue;
}

}  // namespace

// The first column is the list's only store of paths. The result follows the order on screen, so
// sorting the columns also changes the order in the manifest, the archive and a saved list.
QStringList CBuilderDlg::Entries() const
{
    QStringList l_entries;
    for (int l_n = 0; l_n < m_pList->topLevelItemCount(); ++l_n) {
        l_entries << m_pList->topLevelItem(l_n)->text(0);
    }
    return l_entries;
}

// Compares whole paths without regard to case: /a/Hall.mod and /a/hall.mod count as one, while
// /b/hall.mod is a different entry.
bool CBuilderDlg::IsListed(const QString& a_sPath) const
{
    for (int l_n = 0; l_n < m_pList->topLevelItemCount(); ++l_n) {
        if (m_pList->topLevelItem(l_n)->text(0).compare(a_sPath, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

// Adds a row without testing for doubles or the manifest name, so callers check IsListed and
// IsManifestName first. The tree owns the returned item. Each call marks the list as modified, and
// a caller that loads a saved list has to clear the flag afterwards.
QTreeWidgetItem* CBuilderDlg::InsertEntry(const QString& a_sPath, bool a_bAtTop)
{
    const QFileInfo l_info(a_sPath);
    auto* l_pItem = new QTreeWidgetItem();
    l_pItem->setText(0, a_sPath);
    l_pItem->setText(1, Text(TypeLabelId(a_sPath)));
    // Empty text means that the file does not exist, and "0" that it exists without content.
    // Callers compare with "0" to warn about empty files, so the plain number format matters to
    // them.
    l_pItem->setText(2, l_info.exists() ? QString::number(l_info.size()) : QString());
    l_pItem->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Shared by all rows and created at the first insertion, when the application object that
    // icons need already exists.
    static QFileIconProvider s_icons;
    QIcon l_icon = s_icons.icon(l_info);
    if (l_info.exists() && l_info.isHidden()) {
        // A hidden file is shown dimmed.
        l_icon = QIcon(l_icon.pixmap(16, 16, QIcon::Disabled));
        for (int l_nColumn = 0; l_nColumn < 3; ++l_nColumn) {
            l_pItem->setForeground(l_nColumn, palette().brush(QPalette::Disabled, QPalette::Text));
        }
        l_pItem->setData(0, kHiddenRole, true);
    }
    l_pItem->setIcon(0, l_icon);
    if (a_bAtTop) {
        m_pList->insertTopLevelItem(0, l_pItem);
    } else {
        m_pList->addTopLevelItem(l_pItem);
    }
    m_bListModified = true;
    UpdateTitle();
    return l_pItem;
}

// Deleting a QTreeWidgetItem also takes it out of its tree, so no separate removal is needed. The
// caller's pointer is dead afterwards.
void CBuilderDlg::DeleteEntry(QTreeWidgetItem* a_pItem)
{
    delete a_pItem;
    m_bListModified = true;
    UpdateTitle();
}

// Takes the first row until none is left. The modified flag stays raised if there was anything to
// delete, so callers set it as they need.
void CBuilderDlg::DeleteAllEntries()
{
    while (m_pList->topLevelItemCount() > 0) {
        DeleteEntry(m_pList->topLevelItem(0));
    }
}

void CBuilderDlg::SizeColumns()
{
    for (int l_nColumn = 0; l_nColumn < 3; ++l_nColumn) {
        m_pList->resizeColumnToContents(l_nColumn);
    }
}

// Looks for an entry with the given base name and the ending "txt". Four characters are cut off to
// include the dot: "castle.txt" gives "castle". The base name is compared without regard to case
// but the ending is not, so "Castle.txt" serves for "castle" and "castle.TXT" does not.
bool CBuilderDlg::HasReadme(const QString& a_sBase) const
{
    for (const QString& l_sEntry : Entries()) {
        const QString l_sName = BareName(l_sEntry);
        if (l_sName.endsWith(QLatin1String("txt"), Qt::CaseSensitive) &&
            l_sName.left(l_sName.size() - 4).compare(a_sBase, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

void CBuilderDlg::Add()
{
    for (;;) {
        QString l_sStart = m_sLastAddedPath;
        if (l_sStart.isEmpty()) {
            std::string l_sInstall;
            if (!InstallFolder(l_sInstall)) {
                return;
            }
            l_sStart = QString::fromStdString(l_sInstall + "modules");
        }
        forms::FileRequest l_request;
        l_request.sCaption = Text(2012);
        const QFileInfo l_start(l_sStart);
        // The remembered path is normally a file, so its folder is used. On a second round the
        // dialog thus opens beside the file added just before.
        l_request.sFolder = l_start.isDir() ? l_sStart : l_start.absolutePath();
        l_request.filters = {Text(2011) + QStringLiteral(" (*.mod *.hak *.txt *.bmu *.erf *.bik *.bic *.htm *.tlk)"),
                             Text(2027) + QStringLiteral(" (*)")};
        l_request.bMultiple = true;
        const forms::FileAnswer l_answer = forms::CPrompter::Current().OpenFiles(this, l_request);
        if (l_answer.paths.isEmpty()) {
            return;
        }
        for (const QString& l_sPath : l_answer.paths) {
            // Remembered before the tests below, so a file that is already listed still sets the
            // folder for next time.
            m_sLastAddedPath = l_sPath;
            if (IsListed(l_sPath)) {
                continue;
            }
            if (IsManifestName(l_sPath)) {
                ShowBuilderMessage(2013, 2029);
                continue;
            }
            // Each new file goes to the top, so choosing a and then b leaves b above a.
            const QTreeWidgetItem* l_pItem = InsertEntry(l_sPath, true);
            SizeColumns();
            if (l_pItem->text(2) == QLatin1String("0")) {
                Message(WithPath(Text(2028), l_sPath), Text(2029), forms::Icon::kWarning);
            }
        }
        // The readme question, for the last file chosen only.
        const QString l_sLast = BareName(l_answer.paths.back());
        const bool l_bModule = l_sLast.endsWith(QLatin1String(".mod"), Qt::CaseSensitive);
        const bool l_bHak = l_sLast.endsWith(QLatin1String(".hak"), Qt::CaseSensitive);
        const QString l_sBase = l_sLast.left(l_sLast.size() - 4);
        if ((!l_bModule && !l_bHak) || HasReadme(l_sBase)) {
            return;
        }
        const QString l_sQuestion = ReadmeText(Text(l_bModule ? 2071 : 2072), l_sBase);
        if (Message(l_sQuestion, Text(l_bModule ? 2073 : 2074), forms::Icon::kQuestion, forms::Buttons::kYesNo) !=
            forms::Answer::kYes) {
            return;
        }
    }
}

// Adds the dropped files first and shows the messages afterwards, so that the whole drop is in the
// list before the user has to answer anything. Files already listed are passed over in silence.
void CBuilderDlg::DropPaths(const QStringList& a_paths)
{
    // ReadListFile also fills these two lists when it loads a dropped list. They are members for
    // that reason, and are cleared at both ends so that one drop does not report files of another.
    m_emptyFiles.clear();
    m_missingFiles.clear();
    QStringList l_modules;
    QStringList l_haks;
    bool l_bManifest = false;
    for (const QString& l_sPath : a_paths) {
        if (IsListed(l_sPath)) {
            continue;
        }
        if (IsManifestName(l_sPath)) {
            // Only noted here, so several dropped manifests lead to a single message.
            l_bManifest = true;
            continue;
        }
        const QString l_sEnd = l_sPath.right(4).toLower();
        if (l_sEnd == QLatin1String(".nrl")) {
            // A dropped resource list is opened up into its entries and does not become an entry
            // itself. The present entries stay, as the second argument asks for adding.
            ReadListFile(l_sPath, true);
            continue;
        }
        const QTreeWidgetItem* l_pItem = InsertEntry(l_sPath, false);
        if (l_pItem->text(2) == QLatin1String("0")) {
            m_emptyFiles << l_sPath;
        }
        if (l_sEnd == QLatin1String(".mod") || l_sEnd == QLatin1String(".hak")) {
            const QString l_sName = BareName(l_sPath);
            (l_sEnd == QLatin1String(".mod") ? l_modules : l_haks) << l_sName.left(l_sName.size() - 4);
        }
    }
    SizeColumns();
    if (m_pList->topLevelItemCount() > 0) {
        // Dropped files are appended, so the last row is the one to bring into view.
        m_pList->scrollToItem(m_pList->topLevelItem(m_pList->topLevelItemCount() - 1));
    }
    if (l_bManifest) {
        ShowBuilderMessage(2013, 2029);
    }
    for (const QString& l_sPath : m_emptyFiles) {
        Message(WithPath(Text(2028), l_sPath), Text(2029), forms::Icon::kWarning);
    }
    for (const QString& l_sPath : m_missingFiles) {
        Message(WithPath(Text(2026), l_sPath), Text(2029), forms::Icon::kWarning);
    }
    for (const QString& l_sBase : l_modules) {
        if (!HasReadme(l_sBase)) {
            Message(ReadmeText(Text(2075), l_sBase), Text(2073), forms::Icon::kInformation);
        }
    }
    for (const QString& l_sBase : l_haks) {
        if (!HasReadme(l_sBase)) {
            Message(ReadmeText(Text(2076), l_sBase), Text(2074), forms::Icon::kInformation);
        }
    }
    m_emptyFiles.clear();
    m_missingFiles.clear();
}

void CBuilderDlg::dragEnterEvent(QDragEnterEvent* a_pEvent)
{
    if (AcceptsDrag(a_pEvent->mimeData())) {
        // Offers the drop as a copy, so that the source does not take it for a move and remove its
        // files.
        a_pEvent->setDropAction(Qt::CopyAction);
        a_pEvent->accept();
    } else {
        a_pEvent->ignore();
    }
}

void CBuilderDlg::dragMoveEvent(QDragMoveEvent* a_pEvent)
{
    if (AcceptsDrag(a_pEvent->mimeData())) {
        a_pEvent->setDropAction(Qt::CopyAction);
        a_pEvent->accept();
    } else {
        a_pEvent->ignore();
    }
}

void CBuilderDlg::dropEvent(QDropEvent* a_pEvent)
{
    // Tested again on the drop itself, with the same rule as while dragging.
    if (!AcceptsDrag(a_pEvent->mimeData())) {
        a_pEvent->ignore();
        return;
    }
    QStringList l_paths;
    for (const QUrl& l_url : a_pEvent->mimeData()->urls()) {
        // Other addresses, such as those of web pages, have no path on this machine and are left
        // out.
        if (l_url.isLocalFile()) {
            l_paths << l_url.toLocalFile();
        }
    }
    a_pEvent->setDropAction(Qt::CopyAction);
    a_pEvent->accept();
    DropPaths(l_paths);
}

// The Delete key is an accelerator of the whole window and arrives here even while the user is
// typing. The focus therefore decides whether text or list entries are removed.
void CBuilderDlg::Remove()
{
    if (QApplication::focusWidget() == m_pName) {
        // The key belongs to the name box then.
        if (m_pName->hasSelectedText()) {
            const int l_nStart = m_pName->selectionStart();
            m_pName->del();
            m_pName->setCursorPosition(l_nStart);
        } else {
            const int l_nCaret = m_pName->cursorPosition();
            m_pName->del();
            m_pName->setCursorPosition(l_nCaret);
        }
        return;
    }
    // selectedItems returns a list of its own, so deleting rows does not disturb the loop.
    for (QTreeWidgetItem* l_pItem : m_pList->selectedItems()) {
        DeleteEntry(l_pItem);
    }
}

void CBuilderDlg::SelectAll()
{
    for (int l_n = 0; l_n < m_pList->topLevelItemCount(); ++l_n) {
        m_pList->topLevelItem(l_n)->setSelected(true);
    }
}

// A second click on the same column turns the order round; a click on another column starts
// ascending. The rows really move, so Entries returns them in the new order from then on.
void CBuilderDlg::SortByColumn(int a_nColumn)
{
    m_bSortAscending = a_nColumn == m_nSortColumn ? !m_bSortAscending : true;
    m_nSortColumn = a_nColumn;
    std::vector<QTreeWidgetItem*> l_items;
    while (m_pList->topLevelItemCount() > 0) {
        // takeTopLevelItem hands ownership to the caller. Until the rows are added again below,
        // nothing else owns them, so there must be no return in between.
        l_items.push_back(m_pList->takeTopLevelItem(0));
    }
    const auto l_less = [a_nColumn](const QTreeWidgetItem* a_pA, const QTreeWidgetItem* a_pB) {
        // Sizes are compared as numbers. As text, "10000" would come before "900".
        if (a_nColumn == 2) {
            return LeadingNumber(a_pA->text(2)) < LeadingNumber(a_pB->text(2));
        }
        return a_pA->text(a_nColumn).compare(a_pB->text(a_nColumn), Qt::CaseInsensitive) < 0;
    };
    std::sort(l_items.begin(), l_items.end(), l_less);
    if (!m_bSortAscending) {
        std::reverse(l_items.begin(), l_items.end());
    }
    for (QTreeWidgetItem* l_pItem : l_items) {
        m_pList->addTopLevelItem(l_pItem);
    }
}

// Opens the one selected entry in the program for its kind, told from the last three letters
// without regard to case. With no selection, several rows or another kind, nothing happens.
void CBuilderDlg::OpenEntry()
{
    const QList<QTreeWidgetItem*> l_selected = m_pList->selectedItems();
    if (l_selected.size() != 1) {
        return;
    }
    const QString l_sPath = l_selected.front()->text(0);
    const QString l_sKind = l_sPath.right(3).toLower();
    if (l_sKind == QLatin1String("txt")) {
        qdv::process::OpenExternal(l_sPath.toStdString());
        return;
    }
    if (l_sKind != QLatin1String("hak") && l_sKind != QLatin1String("mod")) {
        return;
    }
    std::string l_sInstall;
    if (!InstallFolder(l_sInstall)) {
        return;
    }
    // Started with an argument vector: the path reaches the program as it is, no quoting needed.
    if (l_sKind == QLatin1String("hak")) {
        const std::string l_sProgram = l_sInstall + "utils/pakwright";
        // The program's path is also the first element of the vector, in the place where a program
        // expects its own name; the entry follows as the first real argument.
        qdv::process::Start(l_sProgram, {l_sProgram, l_sPath.toStdString()});
        return;
    }
    // The module editor starts in the installation folder; the builder goes back to "utils".
    const std::string l_sProgram = l_sInstall + "qdforge";
    // The working folder belongs to the whole process and is inherited by what it starts, so it is
    // changed just before the start and set again after it. If the first change fails, the editor
    // is started all the same and there is nothing to set back.
    const bool l_bMoved = ::chdir(l_sInstall.c_str()) == 0;
    qdv::process::Start(l_sProgram, {l_sProgram, l_sPath.toStdString()});
    if (l_bMoved && ::chdir((l_sInstall + "utils").c_str()) != 0) {
        ShowBuilderMessage(2005, 2029);
    }
}

// Offers only what fits the selection: opening for a single entry of a known kind, removal for any
// selection, and selecting all if there are rows. The items run through RunCommand like those of
// the menu bar. The caller disposes of the menu.
QMenu* CBuilderDlg::BuildContextMenu()
{
    auto* l_pMenu = new QMenu(this);
    const auto l_item = [this, l_pMenu](int a_nCommand, const QString& a_sText) {
        QAction* l_pItem = l_pMenu->addAction(a_sText);
        l_pItem->setData(a_nCommand);
        connect(l_pItem, &QAction::triggered, this, [this, a_nCommand] { RunCommand(a_nCommand); });
    };
    const QList<QTreeWidgetItem*> l_selected = m_pList->selectedItems();
    if (l_selected.size() == 1) {
        const QString l_sKind = l_selected.front()->text(0).right(3).toLower();
        const int l_nText = l_sKind == QLatin1String("txt")   ? 2048
                            : l_sKind == QLatin1String("hak") ? 2049
                            : l_sKind == QLatin1String("mod") ? 2050
                                                              : 0;
        // 0 marks a kind without an editor, and the menu then has no open item.
        if (l_nText != 0) {
            l_item(kCtxOpenEntry, Text(l_nText));
        }
    }
    if (!l_selected.isEmpty()) {
        l_item(kCtxRemove, Text(2051));
    }
    l_item(kCtxAdd, Text(2052));
    if (m_pList->topLevelItemCount() > 0) {
        l_item(kCtxSelectAll, Text(2053));
    }
    return l_pMenu;
}

void CBuilderDlg::contextMenuEvent(QContextMenuEvent* a_pEvent)
{
    QMenu* l_pMenu = BuildContextMenu();
    l_pMenu->exec(a_pEvent->globalPos());
    // A new menu is built for each request, and it is a child of the dialog. Without this, the old
    // ones would stay until the dialog itself ends.
    l_pMenu->deleteLater();
}

// Writes one path per line with CR LF endings, in the order shown. It leaves the modified flag
// alone, so callers clear it when the result is true.
bool CBuilderDlg::WriteListFile(const QString& a_sPath)
{
    std::string l_sText;
    for (const QString& l_sEntry : Entries()) {
        l_sText += l_sEntry.toStdString() + "\r\n";
    }
    if (!qdv::safewrite::WriteFile(a_sPath.toStdString(), l_sText.data(), l_sText.size())) {
        Message(WithPath(Text(2023), a_sPath), QString::fromLatin1(kProgramName), forms::Icon::kError);
        return false;
    }
    return true;
}

void CBuilderDlg::SaveList()
{
    if (m_sCurrentListPath.isEmpty()) {
        SaveListAs();
        return;
    }
    // The flag is cleared only after a successful write. Exit looks at it after saving to decide
    // whether the window may close.
    if (WriteListFile(m_sCurrentListPath)) {
        m_bListModified = false;
        UpdateTitle();
    }
}

// Starts in the folder of the current list, or in the installation's "utils" for a new one, and
// proposes the package name as file name. Cancelling leaves path, flag and recent lists as they
// were.
void CBuilderDlg::SaveListAs()
{
    QString l_sFolder;
    if (!m_sCurrentListPath.isEmpty()) {
        l_sFolder = QFileInfo(m_sCurrentListPath).absolutePath();
    } else {
        std::string l_sInstall;
        if (!InstallFolder(l_sInstall)) {
            return;
        }
        l_sFolder = QString::fromStdString(l_sInstall + "utils");
    }
    forms::FileRequest l_request;
    l_request.sFolder = l_sFolder;
    l_request.sFileName = m_pName->text();
    l_request.filters = {Text(2022), Text(2027) + QStringLiteral(" (*)")};
    l_request.sDefaultSuffix = QStringLiteral("nrl");
    const forms::FileAnswer l_answer = forms::CPrompter::Current().SaveFile(this, l_request);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    m_sCurrentListPath = l_answer.paths.front();
    if (WriteListFile(m_sCurrentListPath)) {
        AddRecentFile(m_sCurrentListPath);
        m_bListModified = false;
        UpdateTitle();
    }
}

// Asks before replacing entries, and does so ahead of the file dialog. Cancelling that dialog
// later leaves the entries in place, though the bars have been reset by then.
void CBuilderDlg::OpenList()
{
    if (m_pList->topLevelItemCount() > 0 &&
        Message(Text(2042), Text(2029), forms::Icon::kWarning, forms::Buttons::kOkCancel) != forms::Answer::kOk) {
        return;
    }
    ResetBars();
    QString l_sStart = m_sLastOpenedListPath;
    if (l_sStart.isEmpty()) {
        std::string l_sInstall;
        if (!InstallFolder(l_sInstall)) {
            return;
        }
        l_sStart = QString::fromStdString(l_sInstall + "utils");
    }
    forms::FileRequest l_request;
    const QFileInfo l_start(l_sStart);
    l_request.sFolder = l_start.isDir() ? l_sStart : l_start.absolutePath();
    l_request.filters = {Text(2024), Text(2027) + QStringLiteral(" (*)")};
    const forms::FileAnswer l_answer = forms::CPrompter::Current().OpenFiles(this, l_request);
    if (l_answer.paths.isEmpty()) {
        return;
    }
    const QString l_sPath = l_answer.paths.front();
    DeleteAllEntries();
    m_sLastOpenedListPath = l_sPath;
    m_sCurrentListPath = l_sPath;
    const QString l_sName = BareName(l_sPath);
    // Cuts the suffix to propose a package name: "castle.nrl" gives "castle". The lower bound
    // matters for names shorter than four characters, because left() with a negative count returns
    // the whole string.
    m_pName->setText(l_sName.left(std::max<int>(0, static_cast<int>(l_sName.size()) - 4)));
    ReadListFile(l_sPath, false);
}

// Opens a list whose path is already known, for the recent commands and for BuildPackage. The
// question is asked only if there are entries, so a newly made dialog goes straight to reading.
void CBuilderDlg::OpenResourceListFile(const QString& a_sPath)
{
    if (m_pList->topLevelItemCount() > 0 &&
        Message(Text(2042), Text(2029), forms::Icon::kWarning, forms::Buttons::kOkCancel) != forms::Answer::kOk) {
        return;
    }
    m_sLastOpenedListPath = a_sPath;
    m_sCurrentListPath = a_sPath;
    const QString l_sName = BareName(a_sPath);
    m_pName->setText(l_sName.left(std::max<int>(0, static_cast<int>(l_sName.size()) - 4)));
    ReadListFile(a_sPath, false);
}

// Loads a list in one of two ways. Normally it replaces the entries, reports problems at once and
// ends with an unmodified list that joins the recent ones. For a drop it adds to the entries,
// collects problems for DropPaths and leaves the list marked as modified. False means that the
// file could not be opened.
bool CBuilderDlg::ReadListFile(const QString& a_sPath, bool a_bDropLoad)
{
    std::ifstream l_in;
    // Tries twice with a second in between, so a file that is unavailable for a moment still
    // opens. The wait goes through m_sleep, which can be exchanged for another callable. An empty
    // path is not opened and ends in the error message.
    for (int l_nAttempt = 0; l_nAttempt < 2 && !l_in.is_open(); ++l_nAttempt) {
        if (l_nAttempt > 0) {
            m_sleep(std::chrono::seconds(1));
        }
        if (!a_sPath.isEmpty()) {
            l_in.open(a_sPath.toStdString(), std::ios::binary);
        }
    }
    if (!l_in.is_open()) {
        Message(WithPath(Text(2025), a_sPath), a_bDropLoad ? QStringLiteral("Error") : QString::fromLatin1(kProgramName),
                forms::Icon::kError);
        return false;
    }
    // The old entries go only after the file has been opened, so a failure above returns with the
    // list as it was on entry.
    if (!a_bDropLoad) {
        DeleteAllEntries();
    }
    const std::string l_sText((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    bool l_bSkippedKind = false;
    for (const std::string& l_sLine : ResourceListLines(l_sText, l_bSkippedKind)) {
        const QString l_sPath = QString::fromStdString(l_sLine);
        // Also catches doubles within the file, since each earlier line has been inserted by then.
        if (IsListed(l_sPath)) {
            continue;
        }
        if (IsManifestName(l_sPath)) {
            ShowBuilderMessage(2013, 2029);
            continue;
        }
        // A missing file is reported and left out; the lines after it are still read.
        if (!QFileInfo::exists(l_sPath)) {
            if (a_bDropLoad) {
                m_missingFiles << l_sPath;
            } else {
                Message(WithPath(Text(2026), l_sPath), Text(2029), forms::Icon::kWarning);
            }
            continue;
        }
        const QTreeWidgetItem* l_pItem = InsertEntry(l_sPath, true);
        if (l_pItem->text(2) == QLatin1String("0")) {
            if (a_bDropLoad) {
                m_emptyFiles << l_sPath;
            } else {
                Message(WithPath(Text(2028), l_sPath), Text(2029), forms::Icon::kWarning);
            }
        }
    }
    // Once for the whole list: measured after each row, a long list took the square of its rows.
    SizeColumns();
    if (!a_bDropLoad) {
        // Must follow the loop, as each inserted row raises the flag. UpdateTitle then drops the
        // star from the title.
        m_bListModified = false;
        UpdateTitle();
        // a_sPath may refer to an entry of m_recent, which this call rearranges, so it should not
        // be used after it.
        AddRecentFile(a_sPath);
    }
    // ResourceListLines raises the flag for the file as a whole, so there is one message however
    // many lines it left out.
    if (l_bSkippedKind) {
        ShowBuilderMessage(2019, 2029);
    }
    return true;
}

}  // namespace qdv::pack
