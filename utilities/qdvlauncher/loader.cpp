#include "qdvlauncher/loader.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include <charconv>
#include <cstdint>

#include "platform/ini.h"
#include "qdvlauncher/art.h"

namespace qdv::launcher {

int TfrmLoader::IntervalOf(const std::string& a_sSeconds)
{
    // A whole number, blanks around it allowed as the settings file keeps them.
    const size_t l_nStart = a_sSeconds.find_first_not_of(" \t");
    const size_t l_nEnd = a_sSeconds.find_last_not_of(" \t");
    long long l_nSeconds = 0;
    if (l_nStart != std::string::npos) {
        const char* l_pFirst = a_sSeconds.data() + l_nStart;
        const char* l_pLast = a_sSeconds.data() + l_nEnd + 1;
        if (*l_pFirst == '+') {
            ++l_pFirst;
        }
        const auto l_result = std::from_chars(l_pFirst, l_pLast, l_nSeconds);
        if (l_result.ec != std::errc() || l_result.ptr != l_pLast) {
            l_nSeconds = 0;
        }
    }
    // A time the timer cannot count (none, negative, beyond 32 bits of milliseconds) is the default.
    if (l_nSeconds <= 0 || l_nSeconds > INT32_MAX / 1000) {
        l_nSeconds = kDefaultSeconds;
    }
    return static_cast<int>(l_nSeconds * 1000);
}

TfrmLoader::TfrmLoader(const std::string& a_sFolder) : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    LoadLauncherArt();
    setObjectName(QStringLiteral("frmLoader"));
    setFixedSize(600, 480);
    QFont l_font(QStringLiteral("MS Sans Serif"));
    l_font.setPixelSize(11);
    setFont(l_font);
    QPalette l_palette = palette();
    l_palette.setColor(QPalette::Window, Qt::black);
    setPalette(l_palette);
    setAutoFillBackground(true);
    if (QScreen* l_pScreen = QGuiApplication::primaryScreen()) {
        move(l_pScreen->geometry().center() - rect().center());
    }
    // The black panel with its 3-pixel bevel, and the picture centred in it.
    QFrame* l_pMain = new QFrame(this);
    l_pMain->setObjectName(QStringLiteral("pMain"));
    l_pMain->setGeometry(0, 0, 600, 480);
    l_pMain->setFrameStyle(QFrame::Panel | QFrame::Raised);
    l_pMain->setLineWidth(3);
    QLabel* l_pEye = new QLabel(l_pMain);
    l_pEye->setObjectName(QStringLiteral("imgEye"));
    l_pEye->setGeometry(3, 3, 594, 474);
    l_pEye->setAlignment(Qt::AlignCenter);
    l_pEye->setPixmap(QPixmap(QStringLiteral(":/qdvlauncher/splash.png")));

    // Alt+F4 belongs to an action that does nothing.
    QAction* l_pDummy = new QAction(QStringLiteral("actDummy"), this);
    l_pDummy->setObjectName(QStringLiteral("actDummy"));
    l_pDummy->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    connect(l_pDummy, &QAction::triggered, this, [this] { actDummyExecute(); });
    addAction(l_pDummy);

    std::string l_sSeconds = "15";
    if (!qdv::ini::ReadValue(a_sFolder + "qdv.ini", "Config", "QDBootDisplayTime", l_sSeconds)) {
        l_sSeconds = "15";
    }
    // Never early: the splash stays its whole time.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    m_timer.setInterval(IntervalOf(l_sSeconds));
    connect(&m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer.start();
}

TfrmLoader::~TfrmLoader()
{
    FormHide();
}

void TfrmLoader::Timer1Timer()
{
    m_bClosing = true;
    close();
}

void TfrmLoader::closeEvent(QCloseEvent* a_pEvent)
{
    // Only the timer closes the splash.
    if (!m_bClosing) {
        a_pEvent->ignore();
        return;
    }
    QWidget::closeEvent(a_pEvent);
}

void TfrmLoader::showEvent(QShowEvent* a_pEvent)
{
    QWidget::showEvent(a_pEvent);
    FormShow();
}

void TfrmLoader::hideEvent(QHideEvent* a_pEvent)
{
    FormHide();
    QWidget::hideEvent(a_pEvent);
}

void TfrmLoader::FormShow()
{
    // The busy cursor over the previous one; hiding puts the previous one back.
    if (!m_bCursorSet) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_bCursorSet = true;
    }
}

void TfrmLoader::FormHide()
{
    if (m_bCursorSet) {
        QApplication::restoreOverrideCursor();
        m_bCursorSet = false;
    }
}

}  // namespace qdv::launcher
