/*
 * Builds the launcher window and takes it through start-up to the release of its resources. The
 * constructor fixes the order: controls, system helper with its log, installation check, switches,
 * and last the captions. Buttons are reached by index through arrays in button order, while the
 * caption walk finds its row by Tag. ReleaseResources can run long before the destructor, so
 * LocalizeForm and LoadPictures check for a missing helper before they log.
 */
#include "qdvlauncher/launcher.h"

#include <unistd.h>

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

#include "platform/localize.h"
#include "platform/prompter.h"
#include "qdvlauncher/art.h"
#include "qdvlauncher/captions.h"
#include "qdvlauncher/resources.h"
#include "qdvlauncher/system.h"
#include "qdvlauncher/tlktable.h"
#include "sound/sounddevice.h"

namespace qdv::launcher {

namespace launcher_cpp {

constexpr int kWidth = 600;
constexpr int kHeight = 560;
// The buttons stand in one column, button i at top 147 + 50 * i: Exit (i = 6) covers 447 to 491.
// Between two buttons 6 pixels stay free.
constexpr int kButtonLeft = 132;
constexpr int kButtonTop = 147;
constexpr int kButtonStep = 50;
constexpr int kButtonWidth = 174;
constexpr int kButtonHeight = 44;
// A label lies 14 pixels below its image's top edge.
constexpr int kLabelOffset = 14;
constexpr int kLabelHeight = 21;
constexpr int kEscapeKey = 27;

// The caption table of the window, rows by Tag: caption, short hint, long hint.
constexpr qdv::forms::LocalizeRow kCaptionRows[] = {
    {0, 0, 0},           // controls without a Tag of their own
    {-1, -1, -1},        //
    {53080, -1, -1},     // lMain
    {53081, -1, -1},     //
    {53082, -1, -1},     // lToolset
    {53083, -1, -1},     // lDmClient
    {53084, -1, -1},     // lReadme
    {53085, -1, -1},     // lOptions
    {53086, -1, -1},     // lUpdate
    {53087, -1, -1},     // lExit
    {40044, -1, -1},     // lXP1Caption, lXP2Caption
};
constexpr int kTitleStrRef = 47;
constexpr int kFirstVersionWarning = 50;
constexpr int kFirstVersionCaption = 63840;
constexpr int kXPInstalled = 40045;
constexpr int kXPNotAvailable = 110531;

// Button order. The same index serves these names, m_aImages, m_aLabels, the picture arrays,
// m_aActions and m_aProgramEntries, so a change of order must be made in all of them.
const char* const kImageNames[] = {"imgMain", "imgToolset", "imgDmClient", "imgReadme",
                                   "imgOptions", "imgUpdate", "imgExit"};
const char* const kLabelNames[] = {"lMain", "lToolset", "lDmClient", "lReadme", "lOptions", "lUpdate", "lExit"};


// Sized in pixels, not points, so that the text fits the fixed label rectangles whatever the
// screen's resolution.
QFont LabelFont(int a_nPixels)
{
    QFont l_font(QStringLiteral("Times New Roman"));
    l_font.setStyleHint(QFont::Serif);
    l_font.setPixelSize(a_nPixels);
    l_font.setBold(true);
    return l_font;
}

}  // namespace launcher_cpp

const char* TfrmQDVLauncher::InstallationGuid()
{
    return "{6A3E59C1-52B4-4D0E-9C7F-2B8D41E0A917}";
}

TfrmQDVLauncher::TfrmQDVLauncher(LauncherSetup a_setup)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      m_setup(std::move(a_setup)),
      m_sound(std::move(m_setup.pSoundDevice))
{
    // 1. The window and its controls; no button current.
    m_sInstallFolder = GetProgramFolder(m_setup.sProgramPath);
    BuildControls();
    m_plVersion->setText(QString());
    m_nCurrentButton = -1;

    // 2. The system helper logs its start line; the log stays off unless "-log" asks for it.
    SetApplicationTitle(QStringLiteral("QDV"));
    // Built after the title is set, because the start line names the title in force at that
    // moment.
    m_pSystem.reset(new CSystem(this, m_setup.sProgramPath));
    // The flag counts only when the log is written: the start line and other entries made before
    // the switches are read are kept, and still reach the file if logging is turned on later.
    m_pSystem->GetDebug().m_bEnabled = false;

    // 3. The button table: the actions and the programs they start.
    m_aActions = {&TfrmQDVLauncher::PlayGame,    &TfrmQDVLauncher::StartToolset, &TfrmQDVLauncher::StartDMClient,
                  &TfrmQDVLauncher::OpenReadme,  &TfrmQDVLauncher::StartOptions, &TfrmQDVLauncher::StartUpdate,
                  &TfrmQDVLauncher::ExitLauncher};
    m_aProgramEntries = {"qdclient", "qdforge", "qdclient", "docs/", "qdsetup", "qdpatcher", ""};

    // 4. Only an installation goes on.
    if (!CheckInstallation()) {
        qdv::forms::CPrompter::Current().Show(
            nullptr,
            QStringLiteral("I'm sorry, it doesn't look like I'm in the Quarrydeep Vigil install directory.\n"
                           "Please put me back, or re-install Quarrydeep Vigil."),
            ApplicationTitle(), qdv::forms::Icon::kNone, qdv::forms::Buttons::kOk, qdv::forms::Answer::kOk);
        // _Exit runs no destructors and need not flush the streams, hence the flush before it. The
        // helper's shutdown line is not logged on this path.
        std::fflush(nullptr);
        std::_Exit(kNotInstalledExitCode);
    }
    // 5-6. The installation record, and the warning of a first version.
    UpdateInstallRegistry();
    if (m_sVersionText == QLatin1String("v1.00")) {
        qdv::forms::CPrompter::Current().Show(this, GetTlkString(m_pTlkTable.get(), launcher_cpp::kFirstVersionWarning),
                                              GetTlkString(m_pTlkTable.get(), launcher_cpp::kFirstVersionCaption),
                                              qdv::forms::Icon::kWarning, qdv::forms::Buttons::kOk,
                                              qdv::forms::Answer::kOk);
    }
    // 7. The switches; one may start a program right here.
    m_nCurrentButton = -1;
    // A switch that starts a program releases the resources here while the constructor goes on, so
    // the steps below must work without the helper and the talk table.
    HandleCommandLine();
    // 8. The installation is the working folder from here on.
    if (::chdir(m_sInstallFolder.c_str()) != 0) {
        std::fprintf(stderr, "qdv: cannot enter %s\n", m_sInstallFolder.c_str());
    }
    // 9-10. Captions, title, expansions and the version.
    LocalizeForm();
    m_plVersion->setText(m_sVersionText);
    m_sVersionText.clear();

    m_pauseTimer.setSingleShot(true);
    m_pauseTimer.setInterval(250);
    connect(&m_pauseTimer, &QTimer::timeout, this, [this] { RunPendingAction(); });
}

TfrmQDVLauncher::~TfrmQDVLauncher()
{
    // Runs before the QWidget base deletes the child labels, so the labels being cleared still
    // exist.
    ReleaseResources();
}

QLabel* TfrmQDVLauncher::MakeLabel(const char* a_pName, int a_nLeft, int a_nTop, int a_nWidth, int a_nHeight,
                                   int a_nTag)
{
    QLabel* l_pLabel = new QLabel(this);
    l_pLabel->setObjectName(QLatin1String(a_pName));
    l_pLabel->setGeometry(a_nLeft, a_nTop, a_nWidth, a_nHeight);
    // Without tracking, moves would arrive only while a mouse button is held, and hovering would
    // go unseen. The window receives them through its event filter.
    l_pLabel->setMouseTracking(true);
    l_pLabel->installEventFilter(this);
    if (a_nTag != 0) {
        qdv::forms::SetTag(l_pLabel, a_nTag);
    }
    return l_pLabel;
}

void TfrmQDVLauncher::BuildControls()
{
    LoadLauncherArt();
    setObjectName(QStringLiteral("frmQDVLauncher"));
    setWindowTitle(QStringLiteral("Quarrydeep Vigil"));
    qdv::forms::SetTag(this, -1);
    setFixedSize(launcher_cpp::kWidth, launcher_cpp::kHeight);
    setWindowIcon(QIcon(QStringLiteral(":/qdvlauncher/icon.png")));
    QFont l_formFont(QStringLiteral("MS Sans Serif"));
    l_formFont.setPixelSize(11);
    setFont(l_formFont);
    if (QScreen* l_pScreen = QGuiApplication::primaryScreen()) {
        // Relies on the fixed size set above. On a 1920 x 1080 screen at the origin, (959, 539)
        // minus (299, 279) puts the window at (660, 260), with equal margins on both sides.
        move(l_pScreen->geometry().center() - rect().center());
    }

    // Pictures carry no caption: they take no Tag and the caption walk passes them by.
    m_pimgBackground = MakeLabel("m_pimgBackground", 0, 0, launcher_cpp::kWidth, launcher_cpp::kHeight, 0);
    m_pimgBackground->setPixmap(QPixmap(QStringLiteral(":/qdvlauncher/background.png")));
    // A later child lies above the earlier ones, so the background is made first, then the images,
    // then their labels. Another order would hide the buttons behind the full-window picture.
    for (int i = 0; i < kButtonCount; ++i) {
        m_aImages[static_cast<size_t>(i)] =
            MakeLabel(launcher_cpp::kImageNames[i], launcher_cpp::kButtonLeft, launcher_cpp::kButtonTop + i * launcher_cpp::kButtonStep,
                      launcher_cpp::kButtonWidth, launcher_cpp::kButtonHeight, -1);
    }
    for (int i = 0; i < kButtonCount; ++i) {
        // Tags 2, 4, 5, ... 9: row 3 of the table belongs to no control.
        const int l_nTag = i == 0 ? 2 : i + 3;
        // For i = 1, Tag 4 picks string 53082 and the top is 147 + 50 + 14 = 211. The label ends
        // 35 pixels down, inside the image's 44.
        QLabel* l_pLabel = MakeLabel(launcher_cpp::kLabelNames[i], launcher_cpp::kButtonLeft,
                                     launcher_cpp::kButtonTop + i * launcher_cpp::kButtonStep + launcher_cpp::kLabelOffset,
                                     launcher_cpp::kButtonWidth, launcher_cpp::kLabelHeight, l_nTag);
        l_pLabel->setAlignment(Qt::AlignCenter);
        l_pLabel->setFont(launcher_cpp::LabelFont(13));
        l_pLabel->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192); background: transparent;"));
        m_aLabels[static_cast<size_t>(i)] = l_pLabel;
    }
    m_plVersion = MakeLabel("lVersion", 8, 8, 48, 15, -1);
    m_plVersion->setFont(launcher_cpp::LabelFont(13));
    m_plVersion->setStyleSheet(QStringLiteral("color: rgb(192, 192, 192); background: transparent;"));
    m_piEye = MakeLabel("iEye", 314, 509, 10, 9, 0);
    m_piEye->setCursor(Qt::ArrowCursor);
    // Both captions share Tag 10 and so get string 40044 from the walk; LocalizeForm then replaces
    // it where an expansion is installed or not available.
    m_plXP1Caption = MakeLabel("lXP1Caption", 372, 297, 174, 21, 10);
    m_plXP2Caption = MakeLabel("lXP2Caption", 372, 449, 174, 21, 10);
    for (QLabel* l_pCaption : {m_plXP1Caption, m_plXP2Caption}) {
        l_pCaption->setAlignment(Qt::AlignCenter);
        l_pCaption->setFont(launcher_cpp::LabelFont(19));
        l_pCaption->setStyleSheet(QStringLiteral("color: rgb(225, 195, 125); background: transparent;"));
    }
    m_pimgKestrune = MakeLabel("m_pimgKestrune", 360, 512, 98, 33, 0);
    m_pimgKestrune->setPixmap(QPixmap(QStringLiteral(":/qdvlauncher/partnerlogo.png")));
}

// Needs m_pResources to be set. Button 0 takes qdlbut1c as its pressed picture and qdlbut1h as its
// hover picture, and so on up to qdlbut7c and qdlbut7h for button 6.
void TfrmQDVLauncher::LoadPictures()
{
    QByteArray l_stream;
    auto l_load = [&](const std::string& a_sName, QImage& r_picture) {
        if (!m_pResources->GetResource(a_sName, 1, &l_stream)) {
            return false;
        }
        r_picture = QImage::fromData(l_stream, "BMP");
        l_stream.clear();
        if (r_picture.isNull()) {
            // Not worth ending the launcher for: the picture stays empty.
            if (m_pSystem != nullptr) {
                m_pSystem->GetDebug().Log("The picture " + a_sName + " is no bitmap; it stays empty.");
            }
            std::fprintf(stderr, "qdv: the picture %s is no bitmap\n", a_sName.c_str());
            return false;
        }
        return true;
    };
    QImage l_background;
    if (l_load("qdl_bg", l_background)) {
        m_pimgBackground->setPixmap(QPixmap::fromImage(l_background));
    }
    for (int n = 1; n <= kButtonCount; ++n) {
        const size_t l_nButton = static_cast<size_t>(n - 1);
        // Emptied first, as l_load leaves the picture untouched when the resource is not found,
        // and one from an earlier load would stay.
        m_aPressed[l_nButton] = QImage();
        l_load("qdlbut" + std::to_string(n) + "c", m_aPressed[l_nButton]);
        m_aHoverPictures[l_nButton] = QImage();
        l_load("qdlbut" + std::to_string(n) + "h", m_aHoverPictures[l_nButton]);
    }
}

void TfrmQDVLauncher::LocalizeForm()
{
    qdv::forms::LocalizeControls(
        this, CaptionTable(launcher_cpp::kCaptionRows, static_cast<int>(std::size(launcher_cpp::kCaptionRows)),
                           CaptionProgram::kLauncher, m_pTlkTable.get(),
                           m_pSystem != nullptr ? &m_pSystem->GetDebug() : nullptr));
    SetApplicationTitle(GetTlkString(m_pTlkTable.get(), launcher_cpp::kTitleStrRef));
    // Used after the walk, which would otherwise overwrite these texts. Installed goes before not
    // available; an expansion that is neither installed nor marked unavailable keeps string 40044.
    auto l_expansion = [this](QLabel* a_pCaption, bool a_bInstalled, bool a_bAvailable) {
        if (a_bInstalled) {
            a_pCaption->setText(GetTlkString(m_pTlkTable.get(), launcher_cpp::kXPInstalled));
        } else if (!a_bAvailable) {
            a_pCaption->setText(GetTlkString(m_pTlkTable.get(), launcher_cpp::kXPNotAvailable));
        }
    };
    l_expansion(m_plXP1Caption, m_bXP1Installed, m_bXP1Available);
    l_expansion(m_plXP2Caption, m_bXP2Installed, m_bXP2Available);
}

void TfrmQDVLauncher::showEvent(QShowEvent* a_pEvent)
{
    QWidget::showEvent(a_pEvent);
    FormShow();
}

void TfrmQDVLauncher::FormShow()
{
    // The path is relative and relies on the constructor having made the installation the working
    // folder. The music starts again with each show event.
    m_sound.Play("music/mus_autorun.wav");
}

void TfrmQDVLauncher::PlayClickSound()
{
    m_sound.Play("music/mus_autorun2.wav");
}

void TfrmQDVLauncher::keyPressEvent(QKeyEvent* a_pEvent)
{
    // Qt has its own code for Escape, so it is turned into the 27 that FormKeyDown tests; other
    // keys do nothing there.
    FormKeyDown(a_pEvent->key() == Qt::Key_Escape ? launcher_cpp::kEscapeKey : a_pEvent->key());
}

void TfrmQDVLauncher::FormKeyDown(int a_nKey)
{
    if (a_nKey == launcher_cpp::kEscapeKey) {
        close();
        // Closing the window ends the launcher: nothing keeps the lock from another program now.
        CloseLock();
        RequestTerminate();
    }
}

void TfrmQDVLauncher::iEyeClick()
{
    // A copy, since ApplicationTitle returns a reference and the title changes in the next line.
    // It is put back once the message returns.
    const QString l_sTitle = ApplicationTitle();
    SetApplicationTitle(QStringLiteral("For the best Game developers..."));
    ShowPlainMessage(QStringLiteral("Contact Ambervale in sector 8675309 of planet Earth..."));
    SetApplicationTitle(l_sTitle);
}

void TfrmQDVLauncher::ReleaseResources()
{
    if (m_bReleased) {
        return;
    }
    m_bReleased = true;
    if (m_pCurrentImage != nullptr) {
        m_pCurrentImage->clear();
    }
    if (m_pPreviousImage != nullptr) {
        m_pPreviousImage->clear();
    }
    m_pCurrentLabel = nullptr;
    m_pCurrentImage = nullptr;
    m_pPreviousImage = nullptr;
    for (size_t i = 0; i < kButtonCount; ++i) {
        m_aPressed[i] = QImage();
        m_aHoverPictures[i] = QImage();
    }
    // Only the pointers are dropped: the labels belong to the window and live until it is
    // destroyed. GetLabel gives null from here on.
    m_aLabels.fill(nullptr);
    for (QLabel* l_pImage : m_aImages) {
        if (l_pImage != nullptr) {
            l_pImage->clear();
        }
    }
    m_aImages.fill(nullptr);
    m_pimgBackground->clear();
    // The helper logs its shutdown line and writes the log when logging is on.
    m_pSystem.reset();
    m_pTlkTable.reset();
}

void TfrmQDVLauncher::RequestTerminate()
{
    // QCoreApplication::quit does nothing while no event loop runs, so a request made during the
    // constructor would leave no trace without this flag, which IsTerminateRequested gives out.
    m_bTerminateRequested = true;
    QCoreApplication::quit();
}

void TfrmQDVLauncher::CloseLock()
{
    if (m_setup.pLock != nullptr) {
        m_setup.pLock->Close();
    }
}

}  // namespace qdv::launcher
