#include "qdpatcher/dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWindow>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/crtrand.h"
#include "platform/path.h"
#include "platform/process.h"
#include "platform/prompter.h"
#include "platform/walltime.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/registryaccess.h"

namespace qdv::patcher {

namespace {

constexpr const char* kDefaultStoreAddress = "https://www.quarrydeep.example/store";
const QColor kFrameGrey(128, 128, 128);
const QColor kDialogBackground(1, 1, 1);

// The small minimise and close buttons: a picture for the normal and one for the pressed state,
// named after the button (the pressed one with "D" added).
class BitmapButton : public QAbstractButton {
public:
    BitmapButton(const QString& a_sName, QWidget* a_pParent)
        : QAbstractButton(a_pParent),
          m_normal(LoadResourceBitmap(a_sName)),
          m_pressed(LoadResourceBitmap(a_sName + QLatin1Char('D')))
    {
        setFocusPolicy(Qt::NoFocus);
        setFixedSize(m_normal.isNull() ? QSize(16, 16) : m_normal.size());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter l_painter(this);
        l_painter.drawImage(QPoint(0, 0), isDown() && !m_pressed.isNull() ? m_pressed : m_normal);
    }

private:
    QImage m_normal;
    QImage m_pressed;
};

// A Windows rectangle (right and bottom outside) as a Qt one.
QRect FromEdges(int a_nLeft, int a_nTop, int a_nRight, int a_nBottom)
{
    return QRect(a_nLeft, a_nTop, a_nRight - a_nLeft, a_nBottom - a_nTop);
}

}  // namespace

void RunOnDialogThread(QObject* a_pDialog, const std::function<void()>& a_call)
{
    if (QThread::currentThread() == a_pDialog->thread()) {
        a_call();
    } else {
        QMetaObject::invokeMethod(a_pDialog, a_call, Qt::BlockingQueuedConnection);
    }
}

UpdateDialog::UpdateDialog(Updater& a_updater, QWidget* a_pParent)
    : QDialog(a_pParent,
              Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowSystemMenuHint),
      m_updater(a_updater)
{
    setFixedSize(kDialogWidth, kDialogHeight);
    QPalette l_palette = palette();
    l_palette.setColor(QPalette::Window, kDialogBackground);
    l_palette.setColor(QPalette::WindowText, QColor(0, 0, 0));
    setPalette(l_palette);
    setAutoFillBackground(true);
    QFont l_font = font();
    l_font.setPixelSize(11);
    setFont(l_font);
    setWindowIcon(QIcon(QPixmap::fromImage(LoadResourceBitmap(QStringLiteral("128")))));
    CreateControls();
}

UpdateDialog::~UpdateDialog()
{
    if (m_pRun) {
        // The worker may be waiting for this thread (a message box): serve it until it ends.
        m_updater.m_bStopRequest = true;
        while (m_pRun->Running()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        m_pRun.reset();
    }
    m_updater.Log().SetPane(nullptr, nullptr);
}

void UpdateDialog::OnUpdate()
{
    if (m_pRun && m_pRun->Running()) {
        return;
    }
    if (!m_pRun) {
        m_pRun = std::make_unique<UpdateRun>(*this);
    }
    if (m_pRun->Start() && m_pLog != nullptr) {
        m_pLog->setFocus();
    }
}

void UpdateDialog::CreateControls()
{
    // The built-in picture first, so that every other control lies above it.
    m_pPicture = new QLabel(this);
    const QImage l_picture = LoadResourceBitmap(QStringLiteral("129"));
    m_pPicture->setPixmap(QPixmap::fromImage(l_picture));
    m_pPicture->setGeometry(1, 1, l_picture.width(), l_picture.height());

    const auto l_skinButton = [this](int a_nX, int a_nY, const char* a_pBitmap, bool a_bRepeat) {
        auto* l_pButton = new CSkinButton(this);
        l_pButton->move(a_nX, a_nY);
        l_pButton->Setup(QColor(255, 255, 255), QColor(90, 90, 90), a_bRepeat);
        l_pButton->SetSkinBitmap(QString::fromLatin1(a_pBitmap));
        return l_pButton;
    };
    m_pUpdate = l_skinButton(345, 405, "135", false);
    m_pCancel = l_skinButton(477, 405, "135", false);
    m_pUp = l_skinButton(582, 273, "133", true);
    m_pDown = l_skinButton(582, 379, "134", true);
    m_pUp->setFocusPolicy(Qt::NoFocus);
    m_pDown->setFocusPolicy(Qt::NoFocus);
    m_pUpdate->setText(m_updater.Text(2003));
    m_pCancel->setText(m_updater.Text(2004));

    m_pMinimize = new BitmapButton(QStringLiteral("IDB_BITMAP_MINIMIZE"), this);
    m_pMinimize->move(563, 7);
    m_pClose = new BitmapButton(QStringLiteral("IDB_BITMAP_CLOSE"), this);
    m_pClose->move(586, 7);

    m_pLog = new CLogView(this);
    m_pLog->setFont(font());
    m_pLog->setGeometry(FromEdges(22, 275, 577, 392));
    m_pLog->SetCopyAllText(m_updater.Text(2123));

    m_pScrollBar = new CLogScrollBar(this);
    m_pScrollBar->setGeometry(584, 290, 12, 88);
    m_pScrollBar->Setup(CLogView::kVisibleLines, QColor(0, 0, 0), m_pLog);
    m_pScrollBar->SetSkinBitmap(QStringLiteral("140"));

    m_pUpper = new CThinProgressBar(this);
    m_pUpper->Setup(FromEdges(22, 261, 597, 264), QColor(255, 255, 255), kDialogBackground, kFrameGrey);
    m_pLower = new CThinProgressBar(this);
    m_pLower->Setup(FromEdges(22, 264, 597, 267), QColor(255, 255, 255), kDialogBackground, kFrameGrey);

    const auto l_label = [this](const QRect& a_place) {
        auto* l_pLabel = new CLinkLabel(this);
        l_pLabel->setGeometry(a_place);
        l_pLabel->SetBackgroundColour(QColor(255, 255, 255));
        l_pLabel->SetTextColour(QColor(255, 255, 255));
        return l_pLabel;
    };
    m_pVersion = l_label(QRect(216, 416, 120, 14));
    QFont l_small = font();
    l_small.setPixelSize(10);
    m_pVersion->setFont(l_small);
    m_pVersion->SetAutoSize(true);
    m_pTitle = l_label(QRect(22, 236, 540, 20));
    m_pTitle->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_pSpareLink = l_label(QRect(0, 0, 0, 0));
    m_pSpareLink->hide();
    m_pStoreLink = l_label(FromEdges(101, 223, 258, 242));

    m_updater.Log().SetPane(m_pLog, m_pScrollBar);

    connect(m_pClose, &QAbstractButton::clicked, this, [this] { CloseOrAbort(); });
    connect(m_pCancel, &QAbstractButton::clicked, this, [this] { CloseOrAbort(); });
    connect(m_pUpdate, &QAbstractButton::clicked, this, &UpdateDialog::OnUpdate);
    connect(m_pMinimize, &QAbstractButton::clicked, this, [this] { showMinimized(); });
    connect(m_pUp, &QAbstractButton::clicked, this, &UpdateDialog::OnScrollUp);
    connect(m_pDown, &QAbstractButton::clicked, this, &UpdateDialog::OnScrollDown);
    connect(m_pLog->verticalScrollBar(), &QScrollBar::valueChanged, this, &UpdateDialog::FollowPane);
}

void UpdateDialog::OnInitDialog()
{
    Updater& l_updater = m_updater;
    LaunchOptions& l_options = l_updater.Options();
    UpdaterLog& l_log = l_updater.Log();
    l_log.SetDebugMode(false);
    l_updater.m_bCanWrite = true;
    l_updater.m_bLinksDue = true;

    // The self-update's result, in English: the language is not known yet.
    if (l_options.nSelfUpdateMessage != 0) {
        l_log.LogLine(Updater::English(l_options.nSelfUpdateMessage), QString(), false,
                      l_options.nSelfUpdateMessage == 2071 ? kLogGreen : kLogRed);
    }
    l_updater.ChooseKeys();
    l_updater.m_bNoLocalGame = l_updater.HasNoLocalGame();
    if (!l_updater.RegistryWriteTest()) {
        SetButtonState(2);
    }

    std::string l_sFolder;
    if (!l_updater.GetInstallFolder(l_sFolder, l_updater.m_bCanWrite, false) && !l_updater.m_bNoLocalGame) {
        std::string l_sLocation;
        if (!ReadRegistryString(l_updater.InstallKey(), "Location", l_sLocation)) {
            l_log.LogLine(QString::fromStdString(l_updater.InstallKey() + "\\Location"), l_updater.Text(2109), false,
                          kLogRed);
        }
        l_sFolder = l_updater.ProgramFolder();
        if (l_updater.IsInstallFolderValid(l_sFolder) && l_updater.m_bCanWrite) {
            l_log.LogResource(2118, QString(), false, kLogWhite);
            WriteRegistryString(l_updater.InstallKey(), "Location", l_sFolder);
        } else {
            l_log.LogResource(2119, QString(), false, kLogRed);
            l_log.Failure(l_updater.Text(2119) + QStringLiteral(" (no game in ") + QString::fromStdString(l_sFolder) +
                          QStringLiteral(")"));
            SetButtonState(2);
            l_updater.m_bStopRequest = true;
        }
    }
    if (l_sFolder.empty() || l_sFolder.back() != '/') {
        l_sFolder += '/';
    }
    l_updater.m_sInstallFolder = l_sFolder;

    // The game folder must take new files.
    const std::string l_sProbe = qdv::path::ToNative(l_sFolder + "tempupdate");
    struct stat l_probeState {};
    if (::lstat(l_sProbe.c_str(), &l_probeState) == 0 && S_ISREG(l_probeState.st_mode)) {
        ::chmod(l_sProbe.c_str(), 0644);
    }
    const int l_hProbe = ::open(l_sProbe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (l_hProbe >= 0) {
        ::close(l_hProbe);
        ::unlink(l_sProbe.c_str());
    } else {
        const int l_nError = errno;
        l_log.LogResource(2128, QString(), false, kLogRed);
        l_log.LogLine(QString::fromStdString(l_sProbe), QString(), false, kLogRed);
        l_log.LogFileErrorCause(l_nError);
        l_log.Failure(l_updater.Text(2128) + QStringLiteral(" (") + QString::fromStdString(l_sProbe) +
                      QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(l_nError)) + QStringLiteral(")"));
        SetButtonState(2);
        l_updater.m_bCanWrite = false;
    }

    l_updater.GetGameVersion(l_updater.m_sGameVersion);
    uint32_t l_nLanguage = 0;
    if (!l_updater.DetermineLanguage(l_nLanguage) && l_updater.m_bNoLocalGame) {
        SetButtonState(2);
        l_updater.m_bStopRequest = true;
    }
    l_updater.m_nLanguage = l_nLanguage;
    ApplyDisplay(l_updater.ChooseDisplay(l_nLanguage));
    m_pVersion->SetLinkText(l_updater.VersionLabel());

    if (l_options.bGameRunning || l_options.bEditorRunning) {
        ShowMessage(Updater::English(2137), Updater::English(2138));
        CloseOrAbort();
        CloseOrAbort();
        return;
    }

    const QString l_sGameLine = l_updater.GameLine();
    setWindowTitle(QStringLiteral("QDPatcher - ") + l_sGameLine);
    m_pTitle->SetLinkText(l_sGameLine + QStringLiteral("\r\n"));
    l_log.LogLine(l_sGameLine, QString(), false, kLogWhite);
    m_pUpdate->setText(m_display.bJapaneseWords ? JapaneseUpdate() : l_updater.Text(2003));
    if (!l_updater.m_bStopRequest) {
        SetButtonState(0);
    }

    l_updater.CreateSettings();
    m_pLog->SetCopyAllText(l_updater.Text(2123));
    m_pStoreLink->SetAddress(QString::fromStdString(l_updater.Setting("Web Store", kDefaultStoreAddress)));
    ReadWindowPlacement();
    ShowStartupSkin();
    CheckPendingRestart();
    if (m_bClosed) {
        return;
    }
    if (!l_updater.m_bCanWrite) {
        SetButtonState(2);
    }
    l_updater.m_bSaveDownloads = l_updater.Setting("Save Downloaded Patch Files") == "1";
    // After a successful self-update, and when started for an automatic run, the run begins at once.
    if ((l_options.nSelfUpdateMessage == 2071 || l_options.bAutoStart) && l_updater.m_bCanWrite) {
        OnUpdate();
    }
    m_pScrollBar->SetLineCount(m_pLog->LineCount());
    CreateDynamicLinks();
}

bool UpdateDialog::event(QEvent* a_pEvent)
{
    // The self-update on the worker may have brought a new link configuration.
    CreateDynamicLinks();
    return QDialog::event(a_pEvent);
}

void UpdateDialog::ApplyDisplay(const Display& a_display)
{
    m_display = a_display;
    if (!a_display.sFontFamily.isEmpty() && (a_display.nOffset == 1000 || a_display.nOffset == 1400)) {
        QFont l_font = font();
        l_font.setFamily(a_display.sFontFamily);
        setFont(l_font);
        m_pUpdate->setFont(l_font);
        m_pCancel->setFont(l_font);
    }
}

void UpdateDialog::ShowMessage(const QString& a_sText, const QString& a_sCaption)
{
    RunOnDialogThread(this, [this, &a_sText, &a_sCaption] {
        forms::CPrompter::Current().Show(this, a_sText, a_sCaption, forms::Icon::kWarning, forms::Buttons::kOk,
                                         forms::Answer::kOk);
    });
}

void UpdateDialog::SetButtonState(int a_nState)
{
    const bool l_bJapanese = m_updater.StringOffset() == 1400;
    const QString l_sClose = l_bJapanese ? JapaneseClose() : m_updater.Text(2004);
    const QString l_sCancel = l_bJapanese ? JapaneseCancel() : m_updater.Text(2002);
    switch (a_nState) {
    case 0:
        m_pUpdate->setEnabled(true);
        m_pUpdate->setFocus();
        m_pCancel->setText(l_sClose);
        m_updater.m_bCloseMode = true;
        break;
    case 1:
        m_pUpdate->setEnabled(false);
        m_pCancel->setText(l_sCancel);
        m_updater.m_bCloseMode = false;
        break;
    default:
        m_pUpdate->setEnabled(false);
        m_pCancel->setText(l_sClose);
        m_updater.m_bCloseMode = true;
        break;
    }
}

bool UpdateDialog::CloseOrAbort()
{
    const bool l_bWasStopping = m_updater.m_bStopRequest;
    if ((l_bWasStopping || m_updater.m_bCloseMode) && !m_bClosing && m_pRun && m_pRun->Running()) {
        // The worker still works on the installation and may still ask this thread: the window
        // closes once the run has stopped.
        m_bCloseWhenStopped = true;
    } else if ((l_bWasStopping || m_updater.m_bCloseMode) && !m_bClosing) {
        // Closing runs once, however often it is asked for.
        m_bClosing = true;
        m_updater.WritePatchIni();
        SaveWindowPlacement();
        DeleteDynamicLinks();
        if (m_updater.Options().bRelaunchLauncher) {
            qdv::process::Start(m_updater.Here("qdv"), {"qdv"});
        }
        done(QDialog::Rejected);
    }
    m_updater.m_bStopRequest = true;
    return l_bWasStopping;
}

void UpdateDialog::RunEnded(bool a_bDone)
{
    SetButtonState(a_bDone ? 2 : 0);
    if (m_bCloseWhenStopped) {
        m_bCloseWhenStopped = false;
        CloseOrAbort();
    }
}

void UpdateDialog::accept() {}

void UpdateDialog::reject()
{
    CloseOrAbort();
}

void UpdateDialog::done(int a_nResult)
{
    m_bClosed = true;
    QDialog::done(a_nResult);
}

bool UpdateDialog::ReadWindowPlacement()
{
    QScreen* l_pScreen = screen() != nullptr ? screen() : QGuiApplication::primaryScreen();
    return ReadWindowPlacement(l_pScreen != nullptr ? l_pScreen->availableGeometry() : QRect(0, 0, 800, 600));
}

bool UpdateDialog::ReadWindowPlacement(const QRect& a_workArea)
{
    UpdaterLog& l_log = m_updater.Log();
    int l_nX = 0;
    int l_nY = 0;
    ParseWindowPosition(m_updater.Setting("Window Position"), l_nX, l_nY);
    l_log.LogLine(QStringLiteral("Left = "), QString::number(l_nX), true, kLogWhite);
    l_log.LogLine(QStringLiteral("Top = "), QString::number(l_nY), true, kLogWhite);
    l_log.LogLine(QStringLiteral("Width = "), QString::number(kDialogWidth), true, kLogWhite);
    l_log.LogLine(QStringLiteral("Height = "), QString::number(kDialogHeight), true, kLogWhite);
    const int64_t l_nRight = static_cast<int64_t>(a_workArea.x()) + a_workArea.width();
    const int64_t l_nBottom = static_cast<int64_t>(a_workArea.y()) + a_workArea.height();
    if (l_nX >= a_workArea.x() && l_nY >= a_workArea.y() && static_cast<int64_t>(l_nX) + kDialogWidth <= l_nRight &&
        static_cast<int64_t>(l_nY) + kDialogHeight <= l_nBottom) {
        move(l_nX, l_nY);
    } else {
        move(a_workArea.x() + (a_workArea.width() - kDialogWidth) / 2,
             a_workArea.y() + (a_workArea.height() - kDialogHeight) / 2);
    }
    return true;
}

void UpdateDialog::SaveWindowPlacement()
{
    const QRect l_place = isMinimized() ? normalGeometry() : geometry();
    if (!l_place.isValid()) {
        m_updater.Log().LogLine(QStringLiteral("GetWindowPlacement(...) failed."), QString(), true, kLogWhite);
        return;
    }
    m_updater.WriteSetting("Window Position", std::to_string(l_place.x()) + "," + std::to_string(l_place.y()));
    m_updater.WriteSetting("Window Size", std::to_string(l_place.width()) + "," + std::to_string(l_place.height()));
}

bool UpdateDialog::LoadSkin(const std::string& a_sNativeFile)
{
    ReleaseSkin();
    m_skin = LoadSkinImage(a_sNativeFile);
    update();
    return !m_skin.isNull();
}

void UpdateDialog::ShowBuiltInPicture(bool a_bShow)
{
    m_pPicture->setVisible(a_bShow);
}

bool UpdateDialog::BuiltInPictureShown() const
{
    return !m_pPicture->isHidden();
}

void UpdateDialog::ShowStartupSkin()
{
    if (m_updater.Options().nSelfUpdateMessage == 2071) {
        ShowBuiltInPicture(true);
        return;
    }
    const std::string l_sFolder = m_updater.m_sInstallFolder + kSkinsFolder + "/";
    const auto l_show = [this, &l_sFolder](const std::string& a_sName) {
        // A name from the registry must stay a plain file of the skins folder.
        if (qdv::path::IsPlainFileName(a_sName) && LoadSkin(qdv::path::ToNative(l_sFolder + a_sName))) {
            ShowBuiltInPicture(false);
            m_updater.WriteSetting("Random Skin", a_sName);
        } else {
            ReleaseSkin();
            ShowBuiltInPicture(true);
        }
    };
    if (m_updater.HasSetting("Skin")) {
        std::string l_sName = m_updater.Setting("Skin");
        const QStringList l_skins = m_updater.ListSkins();
        if (l_sName == "Random" && !l_skins.isEmpty()) {
            qdv::CrtSrand(static_cast<uint32_t>(qdv::walltime::Now()));
            l_sName = l_skins[qdv::CrtRand() % l_skins.size()].toStdString();
        }
        l_show(l_sName);
    } else if (m_updater.m_nLanguage == 2) {
        l_show(kGermanSkin);
    } else {
        ShowBuiltInPicture(true);
    }
}

QMenu* UpdateDialog::MakeContextMenu(const QPoint& a_point)
{
    if (a_point.y() < 25 || a_point.y() > 295) {
        return nullptr;
    }
    const QStringList l_skins = m_updater.ListSkins();
    QString l_sCurrent = QString::fromStdString(m_updater.Setting("Skin", "Default"));
    const QString l_sRandomSkin = QString::fromStdString(m_updater.Setting("Random Skin"));
    auto* l_pMenu = new QMenu(this);
    QMenu* l_pSkins = l_pMenu->addMenu(QStringLiteral("Skins"));
    if (l_skins.isEmpty()) {
        l_pSkins->addAction(m_updater.Text(2120))->setEnabled(false);
        l_sCurrent = QStringLiteral("Default");
    }
    for (int l_n = 0; l_n < l_skins.size(); ++l_n) {
        QAction* l_pItem = l_pSkins->addAction(l_skins[l_n]);
        l_pItem->setData(kMenuFirstSkin + l_n);
        l_pItem->setCheckable(true);
        l_pItem->setChecked(
            l_skins[l_n] == l_sCurrent ||
            (l_sCurrent == QLatin1String("Random") && l_skins[l_n].compare(l_sRandomSkin, Qt::CaseInsensitive) == 0));
    }
    const auto l_item = [l_pMenu](const QString& a_sText, int a_nCommand, bool a_bChecked, bool a_bEnabled) {
        QAction* l_pItem = l_pMenu->addAction(a_sText);
        l_pItem->setData(a_nCommand);
        l_pItem->setCheckable(true);
        l_pItem->setChecked(a_bChecked);
        l_pItem->setEnabled(a_bEnabled);
    };
    l_item(m_updater.Text(2121), kMenuDefaultSkin, l_sCurrent == QLatin1String("Default"), !l_skins.isEmpty());
    l_item(m_updater.Text(2122), kMenuRandomSkin, l_sCurrent == QLatin1String("Random"), !l_skins.isEmpty());
    l_pMenu->addSeparator();
    l_item(m_updater.Text(2140), kMenuInternetConnect, m_updater.Setting("Internet Connect") == "1", true);
    l_item(m_updater.Text(2141), kMenuSaveDownloads, m_updater.Setting("Save Downloaded Patch Files") == "1", true);
    return l_pMenu;
}

void UpdateDialog::RunMenuCommand(int a_nCommand)
{
    const std::string l_sFolder = m_updater.CurrentFolder() + "/" + kSkinsFolder + "/";
    switch (a_nCommand) {
    case kMenuInternetConnect:
        m_updater.WriteSetting("Internet Connect", m_updater.Setting("Internet Connect") == "1" ? "0" : "1");
        return;
    case kMenuSaveDownloads: {
        const std::string l_sNew = m_updater.Setting("Save Downloaded Patch Files") == "1" ? "0" : "1";
        m_updater.WriteSetting("Save Downloaded Patch Files", l_sNew);
        m_updater.m_bSaveDownloads = l_sNew == "1";
        return;
    }
    case kMenuDefaultSkin:
        ReleaseSkin();
        if (m_updater.StringOffset() == 400) {
            if (LoadSkin(qdv::path::ToNative(l_sFolder + kGermanSkin))) {
                ShowBuiltInPicture(false);
                m_updater.WriteSetting("Random Skin", kGermanSkin);
            }
        } else {
            ShowBuiltInPicture(true);
            m_updater.WriteSetting("Skin", "Default");
        }
        break;
    case kMenuRandomSkin: {
        const std::string l_sBefore = m_updater.Setting("Skin", "Default");
        m_updater.WriteSetting("Skin", "Random");
        m_updater.WriteSetting("Random Skin", l_sBefore);
        break;
    }
    default: {
        const QStringList l_skins = m_updater.ListSkins();
        const int l_nIndex = a_nCommand - kMenuFirstSkin;
        if (l_nIndex < 0 || l_nIndex >= l_skins.size()) {
            return;
        }
        const std::string l_sName = l_skins[l_nIndex].toStdString();
        if (LoadSkin(qdv::path::ToNative(l_sFolder + l_sName))) {
            m_updater.WriteSetting("Skin", l_sName);
        }
        ShowBuiltInPicture(false);
        break;
    }
    }
    update();
}

void UpdateDialog::CheckPendingRestart()
{
    if (!m_updater.PendingRestartFound()) {
        return;
    }
    ShowMessage(Updater::English(2135), Updater::English(2136));
    CloseOrAbort();
    CloseOrAbort();
}

void UpdateDialog::SetThumb(int a_nPosition)
{
    m_pScrollBar->SetLineCount(m_pLog->LineCount());
    m_pScrollBar->SetPosition(a_nPosition);
    m_pScrollBar->update();
}

void UpdateDialog::OnScrollUp()
{
    m_pLog->ScrollLines(-1);
    SetThumb(m_pLog->FirstVisibleLine() + CLogView::kVisibleLines / 2);
}

void UpdateDialog::OnScrollDown()
{
    if (m_pLog->FirstVisibleLine() < m_pLog->LineCount() - CLogView::kVisibleLines) {
        m_pLog->ScrollLines(1);
    }
    SetThumb(m_pLog->FirstVisibleLine() + CLogView::kVisibleLines / 2);
}

void UpdateDialog::ScrollByWheel(int a_nDelta)
{
    m_pLog->ScrollLines(a_nDelta / -40);
    SetThumb(m_pLog->FirstVisibleLine() + CLogView::kVisibleLines / 2);
}

void UpdateDialog::FollowPane()
{
    const int l_nFirst = m_pLog->FirstVisibleLine();
    if (m_pLog->hasFocus() && l_nFirst != m_nLastFirstLine) {
        SetThumb(l_nFirst + CLogView::kVisibleLines / 2);
    }
    m_nLastFirstLine = l_nFirst;
}

void UpdateDialog::paintEvent(QPaintEvent*)
{
    QPainter l_painter(this);
    l_painter.setPen(kFrameGrey);
    l_painter.drawRect(0, 0, kDialogWidth - 1, kDialogHeight - 1);
    l_painter.drawRect(FromEdges(21, 270, 580, 397).adjusted(0, 0, -1, -1));
    l_painter.drawRect(FromEdges(579, 270, 601, 397).adjusted(0, 0, -1, -1));
    if (!m_skin.isNull()) {
        // A smaller skin is centred, a larger one centred and cut at the edges.
        const int l_nX = (kDialogWidth - m_skin.width()) / 2;
        const int l_nY = (kDialogHeight - m_skin.height()) / 2;
        const int l_nWidth = l_nX < 0 ? kDialogWidth - l_nX : kDialogWidth;
        const int l_nHeight = l_nY < 0 ? kDialogHeight - l_nY : kDialogHeight;
        l_painter.drawImage(QPoint(l_nX, l_nY), m_skin, QRect(0, 0, l_nWidth, l_nHeight));
    }
}

void UpdateDialog::mousePressEvent(QMouseEvent* a_pEvent)
{
    QDialog::mousePressEvent(a_pEvent);
    if (a_pEvent->button() == Qt::LeftButton && a_pEvent->position().y() < 30) {
        // A press near the top moves the window as a title bar would.
        if (windowHandle() == nullptr || !windowHandle()->startSystemMove()) {
            m_bMoving = true;
            m_moveStart = a_pEvent->globalPosition().toPoint() - pos();
        }
    }
}

void UpdateDialog::mouseMoveEvent(QMouseEvent* a_pEvent)
{
    if (m_bMoving && (a_pEvent->buttons() & Qt::LeftButton)) {
        move(a_pEvent->globalPosition().toPoint() - m_moveStart);
    }
    QDialog::mouseMoveEvent(a_pEvent);
}

void UpdateDialog::mouseReleaseEvent(QMouseEvent* a_pEvent)
{
    if (a_pEvent->button() == Qt::LeftButton) {
        m_bMoving = false;
    }
    QDialog::mouseReleaseEvent(a_pEvent);
}

void UpdateDialog::wheelEvent(QWheelEvent* a_pEvent)
{
    ScrollByWheel(a_pEvent->angleDelta().y());
    a_pEvent->accept();
}

void UpdateDialog::keyPressEvent(QKeyEvent* a_pEvent)
{
    if (a_pEvent->key() == Qt::Key_Return || a_pEvent->key() == Qt::Key_Enter) {
        a_pEvent->accept();
        return;
    }
    QDialog::keyPressEvent(a_pEvent);
}

void UpdateDialog::contextMenuEvent(QContextMenuEvent* a_pEvent)
{
    std::unique_ptr<QMenu> l_pMenu(MakeContextMenu(a_pEvent->pos()));
    if (!l_pMenu) {
        return;
    }
    QAction* l_pChosen = l_pMenu->exec(a_pEvent->globalPos());
    if (l_pChosen != nullptr && l_pChosen->data().isValid()) {
        RunMenuCommand(l_pChosen->data().toInt());
    }
}

}  // namespace qdv::patcher
