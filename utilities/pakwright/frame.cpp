// The window of the archive editor: its controls, the list of resources with its sorting, the
// description fields, the status bar, the recent files and the about box.
#include "pakwright/frame.h"

#include "pakwright/about.h"
#include "platform/prompter.h"
#include "tavbase/erffile.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace qdv::pakwright {

namespace {

// Both the smallest size the window may take and the size ApplyOptions falls back on when no
// stored one is usable.
constexpr int kFrameMinWidth = 330;
constexpr int kFrameMinHeight = 450;
// The first position of the recent files in the File menu: after New, Open, Merge..., a
// separator, Close, a separator, Save and Save As.
constexpr int kFrameFirstRecentItem = 8;

int FrameCompareNoCase(const QString& a_sA, const QString& a_sB)
{
    return QString::compare(a_sA, a_sB, Qt::CaseInsensitive);
}

// Reads the number back from the Size column, where FormatByteCount wrote it with commas: "1,234"
// gives 1234. Comparing the texts instead would put "1,000" before "20".
int64_t FrameShownSize(QTreeWidgetItem* a_pItem)
{
    QString l_sText = a_pItem->text(2);
    l_sText.remove(QLatin1Char(','));
    return l_sText.toLongLong();
}

std::string FrameLower(std::string a_sText)
{
    for (char& c : a_sText) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return a_sText;
}

}  // namespace

// The counterpart of the setData call in RefreshResourceList. The pointer belongs to the archive,
// not to the row, and holds only while that resource exists, so the list has to be rebuilt after
// resources are removed.
TERFResource* ResourceOfRow(QTreeWidgetItem* a_pRow)
{
    return reinterpret_cast<TERFResource*>(a_pRow->data(0, Qt::UserRole).value<quintptr>());
}

// Puts a comma before a digit when the number of digits from there to the end is a multiple of
// three. For 1234567 that happens at index 1, with six left, and at index 4, with three left,
// giving "1,234,567". The test i > 0 prevents a leading comma, as in 123456.
QString FormatByteCount(uint64_t a_nCount)
{
    std::string l_sDigits = std::to_string(a_nCount);
    std::string l_sOut;
    const size_t l_nLength = l_sDigits.size();
    for (size_t i = 0; i < l_nLength; ++i) {
        if (i > 0 && (l_nLength - i) % 3 == 0) {
            l_sOut += ',';
        }
        l_sOut += l_sDigits[i];
    }
    return QString::fromStdString(l_sOut);
}

// Expects the dot and ignores case, so ".HAK" and ".hak" both pass while "hak" and an empty text
// do not.
bool IsArchiveExtension(const std::string& a_sExtension)
{
    const std::string l_sExtension = FrameLower(a_sExtension);
    return l_sExtension == ".erf" || l_sExtension == ".mod" || l_sExtension == ".hak" || l_sExtension == ".sav";
}

// A type known to the table is not enough: archives are turned away even where the table lists
// their extension, so one cannot be added as a plain resource.
bool IsAddableExtension(const std::string& a_sExtension)
{
    return TERFResourceTypeTable::Get().TypeOfExtension(FrameLower(a_sExtension)) != TERFResourceTypeTable::kNoType &&
           !IsArchiveExtension(a_sExtension);
}

// The order of the steps matters. BuildMenus looks up the actions that BuildActions made,
// ApplyOptions fills the File menu with recent files, and Close resets controls that must already
// exist.
TfrmFrame::TfrmFrame(const TFrameSetup& a_setup) : m_options(a_setup.sIniPath), m_sProgramName(a_setup.sProgramName)
{
    setObjectName(QStringLiteral("frmFrame"));
    setWindowTitle(QStringLiteral("Vir Eri Dirudo"));
    setMinimumSize(kFrameMinWidth, kFrameMinHeight);
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildActions();
    BuildControls();
    BuildMenus();
    // Files dropped from a file manager arrive as a text/uri-list.
    setAcceptDrops(true);

    // Two or more arguments mean a batch run, which works with default options instead of the
    // stored ones.
    const bool l_bBatch = a_setup.arguments.size() >= 2;
    if (!l_bBatch) {
        m_options.Load();
    }
    ApplyOptions();

    // Cleared first so that Close cannot ask about saving. Close is used here to put captions,
    // actions and fields into their "No File..." state.
    m_bModified = false;
    actCloseExecute();
    m_nSortColumn = 0;
    m_bSortAscending = true;
    m_pResources->header()->setSortIndicator(0, Qt::AscendingOrder);
    // Comes after the reset above, which would otherwise discard an archive opened from the
    // command line.
    ProcessCommandLine(a_setup.arguments);
    // Started without arguments, the editor offers a new, empty archive at once.
    if (a_setup.arguments.isEmpty()) {
        actNewExecute();
    }
}

TfrmFrame::~TfrmFrame()
{
    // A batch run never showed the window: its placement is not one to keep.
    if (!m_bBatchRun) {
        StoreWindowPlacement();
    }
}

// Finds an action by the object name given to it in BuildActions and returns null for an unknown
// name. Callers use the result unchecked, so the names must match exactly, case included.
QAction* TfrmFrame::Action(const char* a_pName) const { return findChild<QAction*>(QString::fromLatin1(a_pName)); }

void TfrmFrame::BuildActions()
{
    // One row of the table below. The hint may hold a short and a long text divided by "|".
    struct ActionSpec {
        const char* pName;
        const char* pCaption;
        const char* pHint;
        QKeySequence shortcut;
        void (TfrmFrame::*handler)();
    };
    const ActionSpec l_specs[] = {
        {"actNew", "&New", "New|Create a new file.", QKeySequence(Qt::CTRL | Qt::Key_N), &TfrmFrame::actNewExecute},
        {"actOpen", "&Open", "Open|Open an existing file.", QKeySequence(Qt::CTRL | Qt::Key_O),
         &TfrmFrame::actOpenExecute},
        {"actSave", "&Save", "Save|Save the current file.", QKeySequence(Qt::CTRL | Qt::Key_S),
         &TfrmFrame::actSaveExecute},
        {"actSaveAs", "Save &As", "Save As|Save the current file under a new name.", QKeySequence(),
         &TfrmFrame::actSaveAsExecute},
        {"actClose", "&Close", "Close|Close the current file.", QKeySequence(), &TfrmFrame::actCloseExecute},
        {"actExit", "E&xit", "Exit|Close any open files and exit the application.", QKeySequence(Qt::ALT | Qt::Key_F4),
         &TfrmFrame::actExitExecute},
        {"actMerge", "Merge...", "", QKeySequence(), &TfrmFrame::actMergeExecute},
        {"actResourceAdd", "&Add", "Add a new resource to the Encapsulated Resource File",
         QKeySequence(Qt::CTRL | Qt::Key_A), &TfrmFrame::actResourceAddExecute},
        {"actResourceExport", "&Export", "", QKeySequence(Qt::CTRL | Qt::Key_E), &TfrmFrame::actResourceExportExecute},
        {"actResourceExportAll", "Export All", "", QKeySequence(), &TfrmFrame::actResourceExportAllExecute},
        {"actResourceRemove", "&Remove", "", QKeySequence(Qt::CTRL | Qt::Key_R), &TfrmFrame::actResourceRemoveExecute},
    };
    for (const ActionSpec& l_spec : l_specs) {
        auto* l_pAction = new QAction(QString::fromLatin1(l_spec.pCaption), this);
        l_pAction->setObjectName(QString::fromLatin1(l_spec.pName));
        const QString l_sHint = QString::fromLatin1(l_spec.pHint);
        // Keeps the part before the bar: "New|Create a new file." gives "New". A hint without a
        // bar is used whole, and for an empty one Qt shows the caption instead.
        l_pAction->setToolTip(l_sHint.section(QLatin1Char('|'), 0, 0));
        l_pAction->setShortcut(l_spec.shortcut);
        // Belonging to the window as well as to a menu, the action answers to its shortcut while
        // the menus are closed.
        addAction(l_pAction);
        // Copied out because the table is local to this method, while the lambda lives as long as
        // the action.
        const auto l_handler = l_spec.handler;
        connect(l_pAction, &QAction::triggered, this, [this, l_handler] { (this->*l_handler)(); });
    }
}

// Lays out the description panel above the resource list and creates the status label. The Panel1
// height is fixed, so the list takes up all further growth of the window.
void TfrmFrame::BuildControls()
{
    auto* l_pCentral = new QWidget(this);
    auto* l_pLayout = new QVBoxLayout(l_pCentral);
    l_pLayout->setContentsMargins(0, 0, 0, 0);
    l_pLayout->setSpacing(0);

    auto* l_pPanel1 = new QWidget(l_pCentral);
    l_pPanel1->setObjectName(QStringLiteral("Panel1"));
    l_pPanel1->setFixedHeight(108);
    auto* l_pGrid = new QGridLayout(l_pPanel1);
    l_pGrid->setContentsMargins(4, 4, 4, 4);
    l_pGrid->setVerticalSpacing(2);
    auto* l_pLabel2 = new QLabel(QStringLiteral("Title:"), l_pPanel1);
    m_pTitle = new QLineEdit(l_pPanel1);
    m_pTitle->setObjectName(QStringLiteral("eTitle"));
    auto* l_pLabel3 = new QLabel(QStringLiteral("URL:"), l_pPanel1);
    m_pUrl = new QLineEdit(QStringLiteral("http://"), l_pPanel1);
    m_pUrl->setObjectName(QStringLiteral("eURL"));
    auto* l_pLabel1 = new QLabel(QStringLiteral("Description:"), l_pPanel1);
    m_pDescription = new QPlainTextEdit(QString::fromLatin1(kDefaultDescription), l_pPanel1);
    m_pDescription->setObjectName(QStringLiteral("mDescription"));
    m_pDescription->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Nothing can be typed here until New or OpenArchive calls SetDescriptionWritable.
    m_pDescription->setReadOnly(true);
    l_pGrid->addWidget(l_pLabel2, 0, 0);
    l_pGrid->addWidget(m_pTitle, 0, 1);
    l_pGrid->addWidget(l_pLabel3, 1, 0);
    l_pGrid->addWidget(m_pUrl, 1, 1);
    l_pGrid->addWidget(l_pLabel1, 2, 0, Qt::AlignTop);
    l_pGrid->addWidget(m_pDescription, 2, 1);
    l_pLayout->addWidget(l_pPanel1);
    // Connected after the starting texts are in place, so building the window does not count as an
    // edit.
    connect(m_pTitle, &QLineEdit::textChanged, this, [this] { mDescriptionChange(); });
    connect(m_pUrl, &QLineEdit::textChanged, this, [this] { mDescriptionChange(); });
    connect(m_pDescription, &QPlainTextEdit::textChanged, this, [this] { mDescriptionChange(); });

    m_pResources = new QTreeWidget(l_pCentral);
    m_pResources->setObjectName(QStringLiteral("lvResources"));
    m_pResources->setColumnCount(3);
    m_pResources->setHeaderLabels({QStringLiteral("Resource"), QStringLiteral("Type"), QStringLiteral("Size (bytes)")});
    m_pResources->setRootIsDecorated(false);
    m_pResources->setUniformRowHeights(true);
    m_pResources->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pResources->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pResources->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pResources->setAlternatingRowColors(true);
    // Without this policy the list would not emit customContextMenuRequested, on which the popup
    // menu below depends.
    m_pResources->setContextMenuPolicy(Qt::CustomContextMenu);
    QHeaderView* l_pHeader = m_pResources->header();
    // The name column, not the last one, is to take the spare width, so the default stretching of
    // the last section is switched off.
    l_pHeader->setStretchLastSection(false);
    l_pHeader->setSectionResizeMode(0, QHeaderView::Stretch);
    l_pHeader->setMinimumSectionSize(70);
    l_pHeader->resizeSection(1, 70);
    l_pHeader->resizeSection(2, 100);
    l_pHeader->setSortIndicatorShown(true);
    l_pHeader->setSectionsClickable(true);
    m_pResources->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    m_pResources->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    connect(l_pHeader, &QHeaderView::sectionClicked, this, [this](int a_nColumn) { lvResourcesColumnClick(a_nColumn); });
    // The popup is created later, in BuildMenus. That works because the lambda reads
    // m_pResourcePopup only when a menu is requested. The point arrives in viewport coordinates
    // and has to be mapped from there.
    connect(m_pResources, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& a_point) { m_pResourcePopup->popup(m_pResources->viewport()->mapToGlobal(a_point)); });
    // Lets eventFilter see the keys pressed in the list before the list does.
    m_pResources->installEventFilter(this);
    l_pLayout->addWidget(m_pResources, 1);
    setCentralWidget(l_pCentral);

    m_pStatus = new QLabel(this);
    m_pStatus->setObjectName(QStringLiteral("sbFrame"));
    statusBar()->addWidget(m_pStatus, 1);
    statusBar()->setSizeGripEnabled(false);
}

// The order of the File menu is relied on by slMRUListChange: the eight entries up to Save As come
// before kFrameFirstRecentItem, and Exit must stay last. Adding or removing an entry above the
// recent files means changing that constant.
void TfrmFrame::BuildMenus()
{
    m_pFileMenu = menuBar()->addMenu(QStringLiteral("&File"));
    m_pFileMenu->setObjectName(QStringLiteral("miFile"));
    m_pFileMenu->addAction(Action("actNew"));
    m_pFileMenu->addAction(Action("actOpen"));
    m_pFileMenu->addAction(Action("actMerge"));
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action("actClose"));
    m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action("actSave"));
    m_pFileMenu->addAction(Action("actSaveAs"));
    // Remembered because slMRUListChange takes it out of the menu and must tell it from the
    // entries it may delete.
    m_pExitSeparator = m_pFileMenu->addSeparator();
    m_pFileMenu->addAction(Action("actExit"));

    m_pResourceMenu = menuBar()->addMenu(QStringLiteral("&Resource"));
    m_pResourceMenu->setObjectName(QStringLiteral("miResource"));
    m_pResourceMenu->addAction(Action("actResourceAdd"));
    m_pResourceMenu->addSeparator();
    m_pResourceMenu->addAction(Action("actResourceRemove"));
    m_pResourceMenu->addSeparator();
    m_pResourceMenu->addAction(Action("actResourceExport"));
    m_pResourceMenu->addAction(Action("actResourceExportAll"));

    QMenu* l_pHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    l_pHelp->setObjectName(QStringLiteral("Help1"));
    QAction* l_pAbout = l_pHelp->addAction(QStringLiteral("&About"));
    l_pAbout->setObjectName(QStringLiteral("About1"));
    l_pAbout->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(l_pAbout);
    connect(l_pAbout, &QAction::triggered, this, [this] { About1Click(); });

    m_pResourcePopup = new QMenu(this);
    m_pResourcePopup->setObjectName(QStringLiteral("pmResources"));
    m_pResourcePopup->addAction(Action("actResourceAdd"));
    m_pResourcePopup->addSeparator();
    m_pResourcePopup->addAction(Action("actResourceRemove"));
    m_pResourcePopup->addSeparator();
    m_pResourcePopup->addAction(Action("actResourceExport"));
}

QString TfrmFrame::StatusText() const { return m_pStatus->text(); }

void TfrmFrame::SetStatus(const QString& a_sText) { m_pStatus->setText(a_sText); }

void TfrmFrame::SetCaption(const QString& a_sCaption)
{
    setWindowTitle(a_sCaption);
    // On some platforms Qt appends a set display name to window titles; clearing it keeps the
    // caption as given.
    QApplication::setApplicationDisplayName(QString());
}

// Switches the commands that need an open archive. New, Open and Exit are not among them and stay
// available. It also enables Save, so a caller that wants Save disabled has to do that afterwards.
void TfrmFrame::SetFileActions(bool a_bEnabled)
{
    for (const char* l_pName : {"actClose", "actResourceAdd", "actMerge", "actSave", "actSaveAs"}) {
        Action(l_pName)->setEnabled(a_bEnabled);
    }
}

// Switches the commands that need at least one resource. OpenArchive passes whether the count is
// above zero.
void TfrmFrame::SetResourceActions(bool a_bEnabled)
{
    for (const char* l_pName : {"actResourceExport", "actResourceExportAll", "actResourceRemove"}) {
        Action(l_pName)->setEnabled(a_bEnabled);
    }
}

void TfrmFrame::SetDescriptionWritable(bool a_bWritable)
{
    m_pTitle->setReadOnly(!a_bWritable);
    m_pUrl->setReadOnly(!a_bWritable);
    m_pDescription->setReadOnly(!a_bWritable);
}

// Fills the fields from code rather than by typing. Qt emits textChanged during the set calls
// themselves, so the flag around them is enough to stop mDescriptionChange from marking the
// archive as modified.
void TfrmFrame::SetDescriptionFields(const QString& a_sTitle, const QString& a_sUrl, const QString& a_sDescription)
{
    m_bDescriptionHandlersDetached = true;
    m_pTitle->setText(a_sTitle);
    m_pUrl->setText(a_sUrl);
    m_pDescription->setPlainText(a_sDescription);
    m_bDescriptionHandlersDetached = false;
}

// This, Warn and Fail go through the current prompter, so a test can put its own in place and
// answer without a window. Left without a caption, this one uses the window title, the other two a
// fixed word.
void TfrmFrame::Inform(const QString& a_sText, const QString& a_sCaption)
{
    forms::CPrompter::Current().Information(this, a_sText, a_sCaption.isEmpty() ? windowTitle() : a_sCaption);
}

void TfrmFrame::Warn(const QString& a_sText, const QString& a_sCaption)
{
    forms::CPrompter::Current().Warning(this, a_sText, a_sCaption.isEmpty() ? QStringLiteral("Warning") : a_sCaption);
}

void TfrmFrame::Fail(const QString& a_sText, const QString& a_sCaption)
{
    forms::CPrompter::Current().Error(this, a_sText, a_sCaption.isEmpty() ? QStringLiteral("Error") : a_sCaption);
}

// Rebuilds all rows from the archive and recomputes m_nTotalSize, which mDescriptionChange uses
// later. It must run after resources are added, removed or replaced, or rows may keep pointers to
// resources that are gone.
void TfrmFrame::RefreshResourceList()
{
    m_nTotalSize = 0;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pResources->clear();
    if (m_pArchive == nullptr) {
        SetStatus(QStringLiteral("No File..."));
    } else {
        const TERFResourceTypeTable& l_table = TERFResourceTypeTable::Get();
        const int l_nCount = m_pArchive->GetCount();
        QList<QTreeWidgetItem*> l_rows;
        for (int i = 0; i < l_nCount; ++i) {
            const TERFKey* l_pKey = m_pArchive->GetKey(i);
            TERFResource* l_pResource = m_pArchive->GetResource(i);
            PAKWRIGHT_ASSERT(l_pKey != nullptr && l_pResource != nullptr);
            auto* l_pRow = new QTreeWidgetItem;
            l_pRow->setText(0, QString::fromLatin1(l_pKey->GetName()));
            l_pRow->setText(1, QString::fromStdString(l_table.NameOfType(l_pKey->m_nType)));
            l_pRow->setText(2, FormatByteCount(l_pResource->m_nDataSize));
            l_pRow->setTextAlignment(1, Qt::AlignCenter);
            l_pRow->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // Ties the row to its resource by address rather than by index, so the link survives
            // sorting. ResourceOfRow reads it back.
            l_pRow->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(l_pResource)));
            l_rows.push_back(l_pRow);
            m_nTotalSize += l_pResource->m_nDataSize;
        }
        m_pResources->addTopLevelItems(l_rows);
        if (l_nCount > 0) {
            // The resource list starts at its offset and takes 8 bytes for each entry, followed by
            // the data. An offset of 160 with two resources of 300 bytes in all gives 160 + 16 +
            // 300 = 476.
            const uint64_t l_nFileSize =
                uint64_t(m_pArchive->m_nResourceListOffset) + 8ULL * uint64_t(l_nCount) + m_nTotalSize;
            SetStatus(QStringLiteral("File Count: ") + QString::number(l_nCount) + QStringLiteral("   File Size: ") +
                      FormatByteCount(l_nFileSize) + QStringLiteral(" bytes"));
        } else {
            SetStatus(QStringLiteral("Ready..."));
        }
        // The rows were added in archive order; this restores the column and direction the user
        // last chose.
        SortResourceList();
    }
    QApplication::restoreOverrideCursor();
    m_pResources->viewport()->update();
}

// Runs on each change in the three fields and shows the file size to expect without touching the
// archive. The texts reach the archive when SaveArchive calls StoreDescription.
void TfrmFrame::mDescriptionChange()
{
    if (m_bDescriptionHandlersDetached) {
        return;
    }
    if (m_pArchive != nullptr) {
        const int l_nCount = m_pArchive->GetCount();
        // The size the file will have once the fields are stored as one string: the three texts,
        // two line feeds, the zero byte and the string's 8 bytes of language and size.
        const int64_t l_nSize = 8LL * l_nCount + int64_t(m_pArchive->m_nResourceListOffset) + int64_t(m_nTotalSize) -
                                int64_t(m_pArchive->m_nStringBlockSize) + m_pDescription->toPlainText().size() +
                                m_pUrl->text().size() + m_pTitle->text().size() + 2 + 9;
        SetStatus(QStringLiteral("File Count: ") + QString::number(l_nCount) + QStringLiteral("   File Size: ") +
                  FormatByteCount(static_cast<uint64_t>(std::max<int64_t>(l_nSize, 0))) + QStringLiteral(" bytes"));
    }
    m_bModified = true;
}

// Splits the string of language 0 into title, URL and description at its first two line feeds, the
// reverse of StoreDescription. "A\nB\nC\nD" gives "A", "B" and "C\nD": further line feeds stay in
// the description.
void TfrmFrame::ShowDescription()
{
    if (m_pArchive == nullptr) {
        return;
    }
    if (m_pArchive->GetStringCount() == 0) {
        SetDescriptionFields(QString(), QStringLiteral("http://"), QString());
        return;
    }
    // The loop does not stop at a match, so with several strings of language 0 the last one is
    // shown. StoreDescription picks the same one to overwrite.
    for (int i = 0; i < m_pArchive->GetStringCount(); ++i) {
        const TERFString* l_pString = m_pArchive->GetString(i);
        if (l_pString->m_nLanguage != 0) {
            continue;
        }
        const QString l_sText = QString::fromLatin1(l_pString->GetText());
        const qsizetype l_nFirst = l_sText.indexOf(QLatin1Char('\n'));
        const qsizetype l_nSecond = l_nFirst < 0 ? -1 : l_sText.indexOf(QLatin1Char('\n'), l_nFirst + 1);
        if (l_nSecond >= 0) {
            SetDescriptionFields(l_sText.left(l_nFirst), l_sText.mid(l_nFirst + 1, l_nSecond - l_nFirst - 1),
                                 l_sText.mid(l_nSecond + 1));
        } else if (l_nFirst >= 0) {
            // Written by another tool: the first line is the title, everything after it the
            // description, so that no character is lost.
            SetDescriptionFields(l_sText.left(l_nFirst), QString(), l_sText.mid(l_nFirst + 1));
        } else {
            // Text without a line feed is taken as the description alone.
            SetDescriptionFields(QString(), QString(), l_sText);
        }
    }
}

// Joins the fields into the string of language 0 and leaves strings of other languages as they
// are. An archive without such a string gets a new one.
void TfrmFrame::StoreDescription()
{
    PAKWRIGHT_ASSERT(m_pArchive != nullptr);
    TERFString* l_pTarget = nullptr;
    for (int i = 0; i < m_pArchive->GetStringCount(); ++i) {
        if (m_pArchive->GetString(i)->m_nLanguage == 0) {
            l_pTarget = m_pArchive->GetString(i);
        }
    }
    if (l_pTarget == nullptr) {
        l_pTarget = &m_pArchive->AddString(0);
    }
    const QString l_sText = m_pTitle->text() + QLatin1Char('\n') + m_pUrl->text() + QLatin1Char('\n') +
                            m_pDescription->toPlainText();
    // One byte per character, which is what ShowDescription decodes and what the size in
    // mDescriptionChange counts.
    l_pTarget->SetText(l_sText.toLatin1().toStdString());
    // The string may have changed its length, which shifts what follows it in the file.
    m_pArchive->UpdateOffsets();
}

// Gives a negative, zero or positive result for the chosen column in the chosen direction. Column
// 0, and any column without a case of its own, compares names without regard to case.
int TfrmFrame::lvResourcesCompare(QTreeWidgetItem* a_pA, QTreeWidgetItem* a_pB) const
{
    int l_nResult = 0;
    switch (m_nSortColumn) {
    case 1: l_nResult = FrameCompareNoCase(a_pA->text(1), a_pB->text(1)); break;
    case 2: {
        const int64_t l_nDifference = FrameShownSize(a_pA) - FrameShownSize(a_pB);
        // Reduced to its sign, because a 64-bit difference might not fit into the int result.
        l_nResult = l_nDifference < 0 ? -1 : (l_nDifference > 0 ? 1 : 0);
        if (l_nResult == 0) {
            // Reversed here and again below: equal sizes always stay in name order.
            l_nResult = FrameCompareNoCase(a_pA->text(0), a_pB->text(0));
            // For "a" and "b" of equal size in descending order, -1 becomes 1 here and -1 again at
            // the return, so "a" still comes first.
            if (!m_bSortAscending) {
                l_nResult = -l_nResult;
            }
        }
        break;
    }
    default: l_nResult = FrameCompareNoCase(a_pA->text(0), a_pB->text(0)); break;
    }
    return m_bSortAscending ? l_nResult : -l_nResult;
}

// Takes the rows out, sorts them and puts them back. While they are out, the local list holds the
// sole pointers to them, so nothing may return in between. The sort is stable: rows that compare
// equal keep the order they had.
void TfrmFrame::SortResourceList()
{
    QList<QTreeWidgetItem*> l_rows;
    while (m_pResources->topLevelItemCount() > 0) {
        l_rows.push_back(m_pResources->takeTopLevelItem(0));
    }
    std::stable_sort(l_rows.begin(), l_rows.end(),
                     [this](QTreeWidgetItem* a_pA, QTreeWidgetItem* a_pB) { return lvResourcesCompare(a_pA, a_pB) < 0; });
    m_pResources->addTopLevelItems(l_rows);
    m_pResources->header()->setSortIndicator(m_nSortColumn, m_bSortAscending ? Qt::AscendingOrder : Qt::DescendingOrder);
}

void TfrmFrame::lvResourcesColumnClick(int a_nColumn)
{
    // Another column starts in ascending order, while a second click on the same one turns the
    // direction round. This must be worked out before m_nSortColumn is overwritten.
    m_bSortAscending = a_nColumn != m_nSortColumn || !m_bSortAscending;
    m_nSortColumn = a_nColumn;
    SortResourceList();
}

void TfrmFrame::About1Click()
{
    TfrmAbout l_about(this);
    l_about.exec();
}

// Makes the Delete key in the list remove the selected resources. The key is consumed even while
// the Remove action is disabled, so the list does not handle it itself.
bool TfrmFrame::eventFilter(QObject* a_pWatched, QEvent* a_pEvent)
{
    if (a_pWatched == m_pResources && a_pEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(a_pEvent)->key() == Qt::Key_Delete) {
        if (Action("actResourceRemove")->isEnabled()) {
            actResourceRemoveExecute();
        }
        return true;
    }
    return QMainWindow::eventFilter(a_pWatched, a_pEvent);
}

void TfrmFrame::closeEvent(QCloseEvent* a_pEvent)
{
    // FormCloseQuery: the window closes only when Close let the archive go.
    if (m_nBusy > 0) {
        a_pEvent->ignore();
        return;
    }
    actCloseExecute();
    if (m_bCloseAnswer) {
        a_pEvent->accept();
    } else {
        a_pEvent->ignore();
    }
}

// Qt delivers the drop only if the drag was accepted on entry. Whether the URLs name local files
// is checked in dropEvent.
void TfrmFrame::dragEnterEvent(QDragEnterEvent* a_pEvent)
{
    if (a_pEvent->mimeData()->hasUrls()) {
        a_pEvent->acceptProposedAction();
    }
}

void TfrmFrame::dropEvent(QDropEvent* a_pEvent)
{
    QStringList l_paths;
    for (const QUrl& l_url : a_pEvent->mimeData()->urls()) {
        // Only local files have a path to read; other URLs are skipped. If none remain, the drop
        // is left unaccepted.
        if (l_url.isLocalFile()) {
            l_paths.push_back(l_url.toLocalFile());
        }
    }
    if (l_paths.isEmpty()) {
        return;
    }
    a_pEvent->acceptProposedAction();
    HandleDroppedFiles(l_paths);
}

// Settings and recent files.

void TfrmFrame::ApplyOptions()
{
    // A stored size of zero or less counts as not set.
    const int l_nWidth = m_options.m_nWidth > 0 ? m_options.m_nWidth : kFrameMinWidth;
    const int l_nHeight = m_options.m_nHeight > 0 ? m_options.m_nHeight : kFrameMinHeight;
    resize(l_nWidth, l_nHeight);
    move(m_options.m_nLeft, m_options.m_nTop);
    // The same codes as in StoreWindowPlacement: 2 is maximized, 1 is minimized, and any other
    // value leaves the window normal. The size is set beforehand so that the window has a normal
    // size to return to.
    if (m_options.m_nState == 2) {
        setWindowState(Qt::WindowMaximized);
    } else if (m_options.m_nState == 1) {
        setWindowState(Qt::WindowMinimized);
    }
    // A copy, because AddRecentFile reorders m_recentFiles while this loop runs.
    const QStringList l_stored = m_options.m_recentFiles;
    for (int i = 0; i < l_stored.size(); ++i) {
        // Each existing file moves to the front in turn, which restores the newest-first order.
        if (!l_stored[i].isEmpty()) {
            AddRecentFile(l_stored[i].toStdString());
        }
    }
}

void TfrmFrame::StoreWindowPlacement()
{
    const Qt::WindowStates l_state = windowState();
    m_options.m_nState = (l_state & Qt::WindowMaximized) ? 2 : ((l_state & Qt::WindowMinimized) ? 1 : 0);
    // A maximized window reports the size of the screen. Skipping it keeps the earlier normal
    // placement, which the window takes when it is restored.
    if (m_options.m_nState != 2) {
        m_options.m_nTop = y();
        m_options.m_nLeft = x();
        m_options.m_nHeight = height();
        m_options.m_nWidth = width();
    }
    if (!m_options.Save()) {
        Fail(QStringLiteral("Unable to open ") + QString::fromStdString(m_options.IniPath()));
    }
}

// Moves the path to the front without duplicates: with a, b, c stored, opening c gives c, a, b. A
// path that is not an existing file changes nothing.
void TfrmFrame::AddRecentFile(const std::string& a_sPath)
{
    if (!QFileInfo(QString::fromStdString(a_sPath)).isFile()) {
        return;
    }
    const QString l_sPath = QString::fromStdString(a_sPath);
    m_options.m_recentFiles.removeAll(l_sPath);
    m_options.m_recentFiles.insert(0, l_sPath);
    slMRUListChange();
}

// Trims the list to its limit and rebuilds the recent entries of the File menu from it.
void TfrmFrame::slMRUListChange()
{
    while (m_options.m_recentFiles.size() > TOptions::kMaxRecentFiles) {
        m_options.m_recentFiles.removeLast();
    }
    // A copy of the action list, so removing entries from the menu does not shift the indexes of
    // the loop. It runs from the first recent position to just before Exit, which is last.
    QList<QAction*> l_items = m_pFileMenu->actions();
    for (int i = kFrameFirstRecentItem; i < l_items.size() - 1; ++i) {
        m_pFileMenu->removeAction(l_items[i]);
        if (l_items[i] != m_pExitSeparator && l_items[i]->parent() == m_pFileMenu) {
            // Deletion is put off because this can run inside the clicked entry's own signal:
            // miMRUFileClick opens the archive, and OpenArchive calls AddRecentFile. Deleting the
            // entry at once would destroy the sender while it is still emitting.
            l_items[i]->deleteLater();
        }
    }
    if (m_options.m_recentFiles.isEmpty()) {
        return;
    }
    QAction* l_pExit = Action("actExit");
    for (int i = 0; i < m_options.m_recentFiles.size(); ++i) {
        // The caption reads "&1 " and then the path, the digit being the menu's access key.
        // miMRUFileClick takes the path from this text, so the single space after the number has
        // to stay.
        auto* l_pItem = new QAction(QStringLiteral("&") + QString::number(i + 1) + QLatin1Char(' ') +
                                        m_options.m_recentFiles[i],
                                    m_pFileMenu);
        l_pItem->setObjectName(QStringLiteral("MRU") + QString::number(i));
        connect(l_pItem, &QAction::triggered, this, [this, l_pItem] { miMRUFileClick(l_pItem); });
        m_pFileMenu->insertAction(l_pExit, l_pItem);
    }
    // Inserted after the entries, it divides them from Exit in place of the separator taken out
    // above.
    auto* l_pSeparator = new QAction(m_pFileMenu);
    l_pSeparator->setSeparator(true);
    l_pSeparator->setObjectName(QStringLiteral("MRUSeparator"));
    m_pFileMenu->insertAction(l_pExit, l_pSeparator);
}

void TfrmFrame::miMRUFileClick(QAction* a_pItem)
{
    const QString l_sCaption = a_pItem->text();
    // Cuts at the first space only, so spaces within the path survive: "&2 /data/my mod.mod" gives
    // "/data/my mod.mod".
    const std::string l_sPath = l_sCaption.mid(l_sCaption.indexOf(QLatin1Char(' ')) + 1).toStdString();
    // The file may have been moved or deleted since it was listed. Testing here leaves the current
    // archive open, whereas OpenArchive closes it before looking for the new file.
    if (QFileInfo(QString::fromStdString(l_sPath)).isFile()) {
        OpenArchive(l_sPath);
    } else {
        Inform(QStringLiteral("Cannot find previously opened file."));
    }
}

}  // namespace qdv::pakwright
