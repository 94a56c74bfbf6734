/*
 * Runs the dialog in which content files are gathered and turned into a self-installing package,
 * and keeps its menus, title, window position and recent lists in step. The constructor reads the
 * language setting first, since the texts, menus and messages after it are looked up through Text
 * with that offset. Menu items, accelerators and context entries carry command numbers that meet
 * in RunCommand, which calls the list and build methods. Those methods report list changes through
 * UpdateTitle, which also resets the bars and renews the enable states. The close box, Escape and
 * the exit commands lead to Exit, which asks about unsaved entries before CloseWindow stores the
 * position and ends the dialog.
 */
#include "qdpack/builder.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>
#include <fstream>

#include "platform/ini.h"
#include "qdpack/buildertexts.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/updater.h"

namespace qdv::pack {

namespace {

constexpr const char* kApplication = "Application";
constexpr const char* kRecentSection = "Recent Files";

bool FileExists(const std::string& a_sPath)
{
    return QFileInfo::exists(QString::fromStdString(a_sPath));
}

}  // namespace

// Looks the number up by walking the text table from the front, so the first match wins. A number
// that is not in the table gives a null QString, which shows as empty text rather than an error.
QString LoadBuilderString(int a_nId)
{
    for (size_t l_n = 0; l_n < kBuilderTextCount; ++l_n) {
        if (kBuilderTexts[l_n].nId == a_nId) {
            return QString::fromUtf8(kBuilderTexts[l_n].pText);
        }
    }
    return QString();
}

// Maps the stored language number to the distance between the base texts and that language's
// texts. The steps do not follow the numbers in order: 3 gives 800 while 4 gives 600. An unlisted
// number, such as 7, gives offset 0 with r_bKnown false, so the caller can warn and still show the
// base texts.
int BuilderLanguageOffset(uint32_t a_nLanguage, bool& r_bKnown)
{
    r_bKnown = true;
    switch (a_nLanguage) {
    case 0:
    case 129:
    case 130:
    case 131:
        return 0;
    case 1:
        return 200;
    case 2:
        return 400;
    case 3:
        return 800;
    case 4:
        return 600;
    case 5:
        return 1200;
    case 128:
        return 1000;
    default:
        r_bKnown = false;
        return 0;
    }
}

// The dialog's result is dropped: the interactive run returns 0 whether or not a package was
// built. BuildPackage is the path whose return value tells success from failure.
int CBuilderApp::Run()
{
    CBuilderDlg l_dialog;
    l_dialog.exec();
    return 0;
}

CAboutDlg::CAboutDlg(QWidget* a_pParent) : QDialog(a_pParent)
{
    setWindowTitle(QStringLiteral("About qdpackmaker"));
    auto* l_pLayout = new QVBoxLayout(this);
    l_pLayout->addWidget(new QLabel(QStringLiteral("Quarrydeep Vigil Content Installer Creator"), this));
    l_pLayout->addWidget(new QLabel(QString::fromLatin1(kBuilderVersion), this));
    auto* l_pOk = new QPushButton(QStringLiteral("OK"), this);
    l_pOk->setDefault(true);
    connect(l_pOk, &QPushButton::clicked, this, &QDialog::accept);
    l_pLayout->addWidget(l_pOk);
}

// Builds the widgets first and then fills them in a fixed order: language, texts, menus, settings
// file, window position, support files, recent lists and command states. Messages may already
// appear from here, so a prompter that is to catch them must be in place before the dialog is
// constructed.
CBuilderDlg::CBuilderDlg(QWidget* a_pParent) : QDialog(a_pParent)
{
    // The list holds four strings from the start, empty where unused. CreateMenus reaches
    // UpdateRecentMenu, which indexes m_recent, long before ReadRecentFiles runs.
    m_recent = QStringList{QString(), QString(), QString(), QString()};
    resize(585, 340);
    setAcceptDrops(true);
    auto* l_pLayout = new QVBoxLayout(this);
    m_pMenuBar = new QMenuBar(this);
    l_pLayout->setMenuBar(m_pMenuBar);
    m_pLabel = new QLabel(QStringLiteral("Self-Installing File Name:"), this);
    m_pName = new QLineEdit(this);
    m_pList = new QTreeWidget(this);
    m_pList->setColumnCount(3);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->header()->setSectionsClickable(true);
    m_pList->header()->setSectionsMovable(true);
    m_pList->header()->setSortIndicatorShown(false);
    m_pList->setAcceptDrops(false);
    m_pStatus = new QLabel(this);
    m_pUpper = new QProgressBar(this);
    m_pLower = new QProgressBar(this);
    for (QProgressBar* l_pBar : {m_pUpper, m_pLower}) {
        l_pBar->setTextVisible(false);
        l_pBar->setFixedHeight(9);
        l_pBar->setRange(0, 100);
        l_pBar->setValue(0);
    }
    l_pLayout->addWidget(m_pLabel);
    l_pLayout->addWidget(m_pName);
    l_pLayout->addWidget(m_pList, 1);
    l_pLayout->addWidget(m_pStatus);
    l_pLayout->addWidget(m_pUpper);
    l_pLayout->addWidget(m_pLower);
    connect(m_pList->header(), &QHeaderView::sectionClicked, this, &CBuilderDlg::SortByColumn);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OpenEntry(); });

    // The set-up, in the order the window's texts and settings depend on each other.
    uint32_t l_nLanguage = 0;
    // Without a stored language the offset keeps its initial value and no warning appears. With
    // one, the offset is set before the warning is shown, because the caption 2029 is itself
    // looked up through it.
    if (qdv::patcher::ReadRegistryDword(qdv::patcher::kInstallKey, "Language", l_nLanguage)) {
        bool l_bKnown = true;
        m_nLanguageOffset = BuilderLanguageOffset(l_nLanguage, l_bKnown);
        if (!l_bKnown) {
            Message(QStringLiteral("Invalid language type found in registry."), Text(2029), forms::Icon::kWarning);
        }
    }
    m_pLabel->setText(Text(2069));
    m_pList->setHeaderLabels({Text(2000), Text(2001), Text(2002)});
    m_pList->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Has to come before anything that calls UpdateCommandStates, which uses the menu actions
    // without testing for null. InsertEntry and DeleteEntry get there through UpdateTitle.
    CreateMenus();
    setWindowTitle(Text(2003));
    m_bListModified = false;

    std::string l_sInstall;
    m_bLocationKnown = InstallFolder(l_sInstall);
    if (m_bLocationKnown) {
        m_sSettingsFile = l_sInstall + "utils/qdpackmaker.ini";
    } else {
        // Without an installation the settings are read from below the working folder and
        // never written.
        std::error_code l_error;
        const std::filesystem::path l_here = std::filesystem::current_path(l_error);
        m_sSettingsFile = (l_error ? std::string(".") : l_here.string()) + "/utils/qdpackmaker.ini";
    }
    // A new settings file gets its sections and empty keys up front. An empty position value is
    // later read as -1, the same as a missing one, so a fresh file leads to a centred window. The
    // stream creates no folders, so nothing is written where "utils" does not exist.
    if (!FileExists(m_sSettingsFile)) {
        std::ofstream l_seed(m_sSettingsFile);
        for (const char* l_pLine : {"[Application]", "Top=", "Left=", "Bottom=", "Right=", "[Recent Files]", "MRU0=",
                                    "MRU1=", "MRU2=", "MRU3="}) {
            l_seed << l_pLine << '\n';
        }
    }
    int l_nLeft = -1;
    int l_nTop = -1;
    int l_nRight = -1;
    int l_nBottom = -1;
    ReadWindowPlacement(m_sSettingsFile, l_nLeft, l_nTop, l_nRight, l_nBottom);
    const QScreen* l_pScreen = QGuiApplication::primaryScreen();
    const QRect l_work = l_pScreen != nullptr ? l_pScreen->availableGeometry() : QRect(0, 0, 800, 600);
    // The stored rectangle is used only if it lies wholly inside the available screen area and has
    // a positive size; otherwise the window is centred. On a work area of 1920 by 1040 at 0,0,
    // left 100, top 100, right 685, bottom 440 passes. Four values of -1 fail, as -1 is not less
    // than -1. Right and bottom serve this test alone: the window is moved, not resized.
    if (l_nLeft >= l_work.left() && l_nTop >= l_work.top() && l_nRight <= l_work.left() + l_work.width() &&
        l_nBottom <= l_work.top() + l_work.height() && l_nLeft < l_nRight && l_nTop < l_nBottom) {
        move(l_nLeft, l_nTop);
    } else {
        move(l_work.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    CheckSupportFiles();
    // The menu built earlier still shows the placeholder. It needs no rebuilding here, because the
    // File menu renews its recent items whenever it is about to open.
    ReadRecentFiles(m_sSettingsFile);
    UpdateCommandStates();
}

CBuilderDlg::~CBuilderDlg() = default;

// Numbers from 2000 up exist once per language and are shifted by the offset; smaller ones are
// used as they are. With the offset 400, Text(2003) looks up 2403, while Text(1500) stays 1500.
QString CBuilderDlg::Text(int a_nNumber) const
{
    return LoadBuilderString(a_nNumber < 2000 ? a_nNumber : a_nNumber + m_nLanguageOffset);
}

// Shows each message through the current prompter instead of a message box of its own, which lets
// BuildPackage put a different one in place. The default answer passed along must belong to the
// button set: OK for the two sets with an OK button, Yes for the others.
forms::Answer CBuilderDlg::Message(const QString& a_sText, const QString& a_sCaption, forms::Icon a_icon,
                                   forms::Buttons a_buttons)
{
    const forms::Answer l_default = a_buttons == forms::Buttons::kOk || a_buttons == forms::Buttons::kOkCancel
                                        ? forms::Answer::kOk
                                        : forms::Answer::kYes;
    return forms::CPrompter::Current().Show(this, a_sText, a_sCaption, a_icon, a_buttons, l_default);
}

// Plain notice by text numbers. A caption of 0 stands for the caption 2079, and both numbers pass
// through Text, so callers give the base numbers and not shifted ones.
void CBuilderDlg::ShowBuilderMessage(int a_nText, int a_nCaption)
{
    Message(Text(a_nText), Text(a_nCaption == 0 ? 2079 : a_nCaption));
}

// Reads the installation folder afresh at each call, so a changed setting takes effect while the
// window is open. On success the result ends in a slash and callers append "utils/..." directly:
// "/opt/game" becomes "/opt/game/". On failure r_sFolder is left untouched, and a_bReport decides
// whether the user is told.
bool CBuilderDlg::InstallFolder(std::string& r_sFolder, bool a_bReport)
{
    std::string l_sLocation;
    if (!qdv::patcher::ReadRegistryString(qdv::patcher::kInstallKey, "Location", l_sLocation) || l_sLocation.empty()) {
        if (a_bReport) {
            ShowBuilderMessage(2005, 2029);
        }
        return false;
    }
    if (l_sLocation.back() != '/') {
        l_sLocation += '/';
    }
    r_sFolder = l_sLocation;
    return true;
}

// Fills all four values whatever is found, with -1 for each that is missing. The return value
// looks at the left edge alone, so the constructor does not depend on it and tests the whole
// rectangle instead.
bool CBuilderDlg::ReadWindowPlacement(const std::string& a_sFile, int& r_nLeft, int& r_nTop, int& r_nRight,
                                      int& r_nBottom)
{
    // A missing key and an empty value both give -1. Text that does not start with a number gives
    // 0, as atoi does.
    const auto l_read = [&a_sFile](const char* a_pKey) {
        std::string l_sValue;
        if (!qdv::ini::ReadValue(a_sFile, kApplication, a_pKey, l_sValue) || l_sValue.empty()) {
            return -1;
        }
        return std::atoi(l_sValue.c_str());
    };
    r_nLeft = l_read("Left");
    r_nTop = l_read("Top");
    r_nRight = l_read("Right");
    r_nBottom = l_read("Bottom");
    return r_nLeft != -1;
}

void CBuilderDlg::SaveWindowPlacement(const std::string& a_sFile)
{
    const QRect l_frame = frameGeometry();
    qdv::ini::WriteValue(a_sFile, kApplication, "Top", std::to_string(l_frame.top()));
    qdv::ini::WriteValue(a_sFile, kApplication, "Left", std::to_string(l_frame.left()));
    // Stored as top plus height, one past QRect::bottom(): a frame at top 100 with height 340
    // stores 440. The constructor compares it with the work area's top plus height, so both sides
    // use the same convention and a window touching the lower edge still fits.
    qdv::ini::WriteValue(a_sFile, kApplication, "Bottom", std::to_string(l_frame.top() + l_frame.height()));
    qdv::ini::WriteValue(a_sFile, kApplication, "Right", std::to_string(l_frame.left() + l_frame.width()));
}

// Starts again from four empty entries, so a key that cannot be read leaves its slot empty instead
// of keeping an older path.
void CBuilderDlg::ReadRecentFiles(const std::string& a_sFile)
{
    m_recent = QStringList{QString(), QString(), QString(), QString()};
    for (int l_n = 0; l_n < 4; ++l_n) {
        std::string l_sValue;
        if (qdv::ini::ReadValue(a_sFile, kRecentSection, "MRU" + std::to_string(l_n), l_sValue)) {
            m_recent[l_n] = QString::fromStdString(l_sValue);
        }
    }
}

// Moves the path to the front and keeps the others in order, without regard to case when looking
// for an earlier mention. With A, B, C, D in the list, adding C gives C, A, B, D, and adding E
// gives E, A, B, C.
void CBuilderDlg::AddRecentFile(const QString& a_sPath)
{
    // A copy: the path may be one of the entries that move below.
    const QString l_sPath = a_sPath;
    // A path not found is treated as if it stood in the last slot, so the shift below pushes the
    // oldest entry out.
    int l_nFound = 3;
    for (int l_n = 0; l_n < 4; ++l_n) {
        if (m_recent[l_n].compare(l_sPath, Qt::CaseInsensitive) == 0) {
            l_nFound = l_n;
            break;
        }
    }
    // Runs downwards so that each slot is read before it is overwritten. Upwards, the first entry
    // would be copied into every slot up to the one found.
    for (int l_n = l_nFound; l_n > 0; --l_n) {
        m_recent[l_n] = m_recent[l_n - 1];
    }
    m_recent[0] = l_sPath;
    std::string l_sInstall;
    // The list in memory is already updated here, so the menu shows the new entry even where there
    // is no installation and nothing is stored.
    if (!InstallFolder(l_sInstall)) {
        return;
    }
    for (int l_n = 0; l_n < 4; ++l_n) {
        qdv::ini::WriteValue(m_sSettingsFile, kRecentSection, "MRU" + std::to_string(l_n), m_recent[l_n].toStdString());
    }
}

// Throws away the recent items and their separators and builds them again in front of the exit
// command. It relies on that item being in m_actions already: at() throws if it is not.
void CBuilderDlg::UpdateRecentMenu()
{
    for (QAction* l_pItem : m_recentItems) {
        m_pFileMenu->removeAction(l_pItem);
        delete l_pItem;
    }
    m_recentItems.clear();
    // The actions behind these numbers have just been deleted. Left in the map, their pointers
    // would dangle, since fewer than four entries may be put back.
    for (int l_nCommand : {kCmdRecent1, kCmdRecent2, kCmdRecent3, kCmdRecent4}) {
        m_actions.erase(l_nCommand);
    }
    QAction* l_pBefore = m_actions.at(kCmdExit);
    // Adds one item before the exit command; command 0 makes a separator. Successive calls keep
    // their order, because each new item goes directly in front of the same action. Separators are
    // kept in m_recentItems too, or they would pile up with each opening of the menu.
    const auto l_add = [&](const QString& a_sText, int a_nCommand) {
        auto* l_pItem = new QAction(a_sText, m_pFileMenu);
        if (a_nCommand != 0) {
            l_pItem->setData(a_nCommand);
            m_actions[a_nCommand] = l_pItem;
            connect(l_pItem, &QAction::triggered, this, [this, a_nCommand] { RunCommand(a_nCommand); });
        } else {
            l_pItem->setSeparator(true);
        }
        m_pFileMenu->insertAction(l_pBefore, l_pItem);
        m_recentItems.push_back(l_pItem);
    };
    if (m_recent[0].isEmpty()) {
        // The placeholder stays while there are no entries.
        l_add(QStringLiteral("Recent File"), kCmdRecent1);
        l_add(QString(), 0);
        return;
    }
    l_add(QString(), 0);
    const int l_commands[] = {kCmdRecent1, kCmdRecent2, kCmdRecent3, kCmdRecent4};
    // Stops at the first empty slot. AddRecentFile fills from the front, so the used entries stand
    // together.
    for (int l_n = 0; l_n < 4 && !m_recent[l_n].isEmpty(); ++l_n) {
        l_add(m_recent[l_n], l_commands[l_n]);
    }
    l_add(QString(), 0);
}

// Warns at start-up about programs that a build will need, one message for each missing file. It
// does not stop the dialog: BuildInstaller tests both files again when it needs them.
void CBuilderDlg::CheckSupportFiles()
{
    std::string l_sInstall;
    if (!InstallFolder(l_sInstall)) {
        return;
    }
    for (const char* l_pFile : {"utils/qdunpacker", "utils/qdsfx"}) {
        const std::string l_sPath = l_sInstall + l_pFile;
        if (!FileExists(l_sPath)) {
            Message(Text(2077).replace(QStringLiteral("<filename>"), QString::fromStdString(l_sPath)), Text(2062),
                    forms::Icon::kError);
        }
    }
}

// Called after each change to the list or its modified flag. The title names the current list
// file, or falls back to the plain window title when there is none.
void CBuilderDlg::UpdateTitle()
{
    QString l_sTitle;
    if (!m_sCurrentListPath.isEmpty()) {
        QString l_sName = BareName(m_sCurrentListPath);
        // The name is cut at the first of these characters and the suffix is put back, so
        // "castle.nrl" shows as "castle.nrl" and "castle.old.nrl" also shows as "castle.nrl".
        const int l_nStop = l_sName.indexOf(QRegularExpression(QStringLiteral("[.\\\\/:*?\"<>|]")));
        if (l_nStop >= 0) {
            l_sName.truncate(l_nStop);
        }
        l_sTitle = Text(2020) + l_sName + QStringLiteral(".nrl");
    } else {
        l_sTitle = Text(2003);
    }
    // A changed list no longer matches the last build, so the star comes together with cleared
    // bars and an empty status line.
    if (m_bListModified) {
        l_sTitle += QStringLiteral(" *");
        ResetBars();
    }
    setWindowTitle(l_sTitle);
    UpdateCommandStates();
}

void CBuilderDlg::ResetBars()
{
    m_pUpper->setValue(m_pUpper->minimum());
    m_pLower->setValue(m_pLower->minimum());
    m_pStatus->clear();
}

// Gives null for a number without an action. Recent commands can be absent, as they exist only for
// filled slots.
QAction* CBuilderDlg::Action(int a_nCommand) const
{
    const auto l_it = m_actions.find(a_nCommand);
    return l_it == m_actions.end() ? nullptr : l_it->second;
}

// Creates the menus once and registers their actions by number in m_actions. The recent items go
// in last, because they are placed relative to the exit item.
void CBuilderDlg::CreateMenus()
{
    const auto l_item = [this](QMenu* a_pMenu, int a_nCommand, int a_nText) {
        QAction* l_pItem = a_pMenu->addAction(Text(a_nText));
        l_pItem->setData(a_nCommand);
        m_actions[a_nCommand] = l_pItem;
        connect(l_pItem, &QAction::triggered, this, [this, a_nCommand] { RunCommand(a_nCommand); });
        return l_pItem;
    };
    m_pFileMenu = m_pMenuBar->addMenu(Text(2086));
    l_item(m_pFileMenu, kCmdNew, 2098);
    l_item(m_pFileMenu, kCmdBuild, 2087);
    l_item(m_pFileMenu, kCmdManifest, 2088);
    m_pFileMenu->addSeparator();
    l_item(m_pFileMenu, kCmdOpen, 2089);
    l_item(m_pFileMenu, kCmdSave, 2090);
    l_item(m_pFileMenu, kCmdSaveAs, 2091);
    l_item(m_pFileMenu, kCmdExit, 2092);
    m_pResourceMenu = m_pMenuBar->addMenu(Text(2093));
    l_item(m_pResourceMenu, kCmdAdd, 2094);
    l_item(m_pResourceMenu, kCmdRemove, 2095);
    m_pHelpMenu = m_pMenuBar->addMenu(Text(2096));
    l_item(m_pHelpMenu, kCmdAbout, 2097);
    UpdateRecentMenu();
    // Each popup shows the enable states and the recent lists of the moment it opens.
    connect(m_pFileMenu, &QMenu::aboutToShow, this, [this] {
        UpdateRecentMenu();
        UpdateCommandStates();
    });
    connect(m_pResourceMenu, &QMenu::aboutToShow, this, &CBuilderDlg::UpdateCommandStates);

    // The accelerator table.
    const struct {
        int nCommand;
        QKeySequence keys;
    } kKeys[] = {{kKeyNew, QKeySequence(Qt::CTRL | Qt::Key_N)},     {kKeyBuild, QKeySequence(Qt::Key_F7)},
                 {kKeyManifest, QKeySequence(Qt::CTRL | Qt::Key_M)}, {kKeyOpen, QKeySequence(Qt::CTRL | Qt::Key_O)},
                 {kKeySave, QKeySequence(Qt::CTRL | Qt::Key_S)},     {kKeySaveAs, QKeySequence(Qt::Key_F12)},
                 {kKeyAdd, QKeySequence(Qt::Key_Insert)},            {kKeyRemove, QKeySequence(Qt::Key_Delete)},
                 {kKeySelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)}, {kKeyHelp, QKeySequence(Qt::Key_F1)},
                 {kKeyExit, QKeySequence(Qt::ALT | Qt::Key_F4)}};
    // Accelerators are actions of the window with numbers of their own, apart from the menu items.
    // Disabling a menu item therefore does not disable its key, and RunCommand has to test for
    // entries itself where a command needs them.
    for (const auto& l_key : kKeys) {
        auto* l_pKey = new QAction(this);
        l_pKey->setShortcut(l_key.keys);
        l_pKey->setShortcutContext(Qt::WindowShortcut);
        l_pKey->setData(l_key.nCommand);
        addAction(l_pKey);
        m_actions[l_key.nCommand] = l_pKey;
        const int l_nCommand = l_key.nCommand;
        connect(l_pKey, &QAction::triggered, this, [this, l_nCommand] { RunCommand(l_nCommand); });
    }
}

// Commands that work on the whole list need at least one entry, and removal needs a selection as
// well. Selecting a row does not call this, so the menus refresh it as they open.
void CBuilderDlg::UpdateCommandStates()
{
    const bool l_bHasEntries = m_pList->topLevelItemCount() > 0;
    for (int l_nCommand : {kCmdBuild, kCmdManifest, kCmdSave, kCmdSaveAs}) {
        Action(l_nCommand)->setEnabled(l_bHasEntries);
    }
    Action(kCmdRemove)->setEnabled(l_bHasEntries && !m_pList->selectedItems().isEmpty());
}

// The single switch for menu, key and context commands. The separate numbers of one command share
// a case, so a change there reaches each way of giving it.
void CBuilderDlg::RunCommand(int a_nCommand)
{
    // BuildInstaller lets events run while it checks its files. A command carried out in between
    // could change the list under it, so it is dropped rather than queued.
    if (m_bBuilding) {
        return;
    }
    const bool l_bHasEntries = m_pList->topLevelItemCount() > 0;
    std::string l_sManifest;
    switch (a_nCommand) {
    case kCmdNew:
    case kKeyNew:
        New();
        break;
    case kCmdBuild:
    case kKeyBuild:
        if (l_bHasEntries) {
            BuildInstaller();
        }
        break;
    case kCmdManifest:
    case kKeyManifest:
        WriteManifest(l_sManifest, true);
        break;
    case kCmdOpen:
    case kKeyOpen:
        OpenList();
        break;
    case kCmdSave:
    case kKeySave:
        if (l_bHasEntries) {
            SaveList();
        }
        break;
    case kCmdSaveAs:
    case kKeySaveAs:
        if (l_bHasEntries) {
            SaveListAs();
        }
        break;
    case kCmdRecent1:
        OpenResourceListFile(m_recent[0]);
        break;
    case kCmdRecent2:
        OpenResourceListFile(m_recent[1]);
        break;
    case kCmdRecent3:
        OpenResourceListFile(m_recent[2]);
        break;
    case kCmdRecent4:
        OpenResourceListFile(m_recent[3]);
        break;
    case kCmdExit:
    case kKeyExit:
        Exit();
        break;
    case kCmdAdd:
    case kKeyAdd:
    case kCtxAdd:
        Add();
        break;
    case kCmdRemove:
    case kKeyRemove:
    case kCtxRemove:
        Remove();
        break;
    case kKeySelectAll:
    case kCtxSelectAll:
        SelectAll();
        break;
    case kCmdAbout:
        About();
        break;
    case kCtxOpenEntry:
        OpenEntry();
        break;
    default:
        break;
    }
}

// Asks only if there are entries to lose. The title is set directly at the end, because removing
// the entries has raised the modified flag and UpdateTitle would add a star to the empty list.
void CBuilderDlg::New()
{
    if (m_pList->topLevelItemCount() > 0 &&
        Message(Text(2084), Text(2029), forms::Icon::kWarning, forms::Buttons::kOkCancel) != forms::Answer::kOk) {
        return;
    }
    ResetBars();
    m_pName->clear();
    DeleteAllEntries();
    m_sCurrentListPath.clear();
    setWindowTitle(Text(2003));
}

// Cancel keeps the window open, No closes without saving, and Yes saves first. An empty list
// closes without a question even when the modified flag is set, as it is after New has cleared a
// list.
void CBuilderDlg::Exit()
{
    if (m_bListModified && m_pList->topLevelItemCount() > 0) {
        const forms::Answer l_answer =
            Message(Text(2034), Text(2035), forms::Icon::kQuestion, forms::Buttons::kYesNoCancel);
        if (l_answer == forms::Answer::kCancel) {
            return;
        }
        if (l_answer == forms::Answer::kYes) {
            SaveList();
            // SaveList returns nothing; a flag still set means that the file dialog was cancelled
            // or the write failed. Staying open keeps the entries from being lost.
            if (m_bListModified) {
                return;
            }
        }
    }
    CloseWindow();
}

// Closes without asking, so callers settle unsaved changes first. It uses done() and not reject(),
// which is overridden below and would lead back into Exit.
void CBuilderDlg::CloseWindow()
{
    std::string l_sInstall;
    if (InstallFolder(l_sInstall, false)) {
        SaveWindowPlacement(m_sSettingsFile);
    }
    // Raised before done(), so that a close event arriving from then on is accepted instead of
    // asking the user a second time.
    m_bClosing = true;
    done(QDialog::Rejected);
}

void CBuilderDlg::reject()
{
    // Escape goes the way of the close box: unsaved changes are asked about first.
    Exit();
}

// Refuses the event and leaves the decision to Exit, which ends the dialog itself through
// CloseWindow if the user agrees.
void CBuilderDlg::closeEvent(QCloseEvent* a_pEvent)
{
    if (m_bClosing) {
        a_pEvent->accept();
        return;
    }
    a_pEvent->ignore();
    Exit();
}

void CBuilderDlg::keyPressEvent(QKeyEvent* a_pEvent)
{
    // Enter is the window's OK, and its OK is the build.
    if (a_pEvent->key() == Qt::Key_Return || a_pEvent->key() == Qt::Key_Enter) {
        a_pEvent->accept();
        // This path does not pass through RunCommand, so it needs its own test against starting a
        // second build inside the first.
        if (!m_bBuilding) {
            BuildInstaller();
        }
        return;
    }
    QDialog::keyPressEvent(a_pEvent);
}

void CBuilderDlg::About()
{
    CAboutDlg l_about(this);
    l_about.exec();
}

}  // namespace qdv::pack
