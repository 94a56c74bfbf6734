// qdforge: the module editor. One copy per user runs at a time; a second start ends at once and
// leaves the first alone.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/instance.h"
#include "platform/prompter.h"
#include "qdtoolset/appwindows.h"
#include "qdtoolset/frame.h"
#include "qdtoolset/help.h"

namespace {

// On a screen nobody sees (the offscreen platform of tests and scripted runs) a box would wait for
// ever: its text goes to the standard error and its default button answers.
class UnattendedPrompter : public qdv::forms::CPrompter {
public:
    qdv::forms::Answer Show(QWidget*, const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon,
                            qdv::forms::Buttons, qdv::forms::Answer a_default) override
    {
        std::fprintf(stderr, "%s: %s\n", a_sCaption.toLocal8Bit().constData(), a_sText.toLocal8Bit().constData());
        return a_default;
    }
    int Choose(QWidget*, const QString& a_sText, const QString& a_sCaption, qdv::forms::Icon, const QStringList&,
               int a_nDefault, int) override
    {
        std::fprintf(stderr, "%s: %s\n", a_sCaption.toLocal8Bit().constData(), a_sText.toLocal8Bit().constData());
        return a_nDefault;
    }
    qdv::forms::FileAnswer OpenFiles(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    qdv::forms::FileAnswer SaveFile(QWidget*, const qdv::forms::FileRequest&) override { return {}; }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return QString(); }
};

// For a person checking an unattended run: each window, once it shows, leaves a picture of itself
// in the folder that QDV_SCREENSHOT_DIR names ("qdforge_" + the window's name + ".png").
class WindowPictures : public QObject {
public:
    explicit WindowPictures(QString a_sFolder) : m_sFolder(std::move(a_sFolder)) {}

protected:
    bool eventFilter(QObject* a_pObject, QEvent* a_pEvent) override
    {
        QWidget* l_pWindow = qobject_cast<QWidget*>(a_pObject);
        if (a_pEvent->type() == QEvent::Show && l_pWindow != nullptr && l_pWindow->isWindow()) {
            // Once the window has been laid out and painted.
            QTimer::singleShot(0, l_pWindow, [this, l_pWindow] {
                l_pWindow->grab().save(m_sFolder + QStringLiteral("/qdforge_") + l_pWindow->objectName() +
                                       QStringLiteral(".png"));
            });
        }
        return false;
    }

private:
    QString m_sFolder;
};

}  // namespace

int main(int argc, char** argv)
{
    qdv::instance::FileLock l_lock;
    if (l_lock.Open(qdv::instance::NamedLockPath("AmbervaleToolsetMutex"), 0) && !l_lock.IsLocked()) {
        return 0;
    }

    QApplication l_application(argc, argv);
    UnattendedPrompter l_unattended;
    std::unique_ptr<WindowPictures> l_pPictures;
    if (const char* l_pFolder = std::getenv("QDV_SCREENSHOT_DIR"); l_pFolder != nullptr && *l_pFolder != '\0') {
        l_pPictures = std::make_unique<WindowPictures>(QString::fromLocal8Bit(l_pFolder));
        l_application.installEventFilter(l_pPictures.get());
    }
    if (QApplication::platformName() == QLatin1String("offscreen")) {
        qdv::forms::CPrompter::Install(&l_unattended);
    }

    std::vector<std::string> l_arguments;
    for (int l_n = 1; l_n < argc; ++l_n) {
        l_arguments.emplace_back(argv[l_n]);
    }
    int l_nExitCode = 0;
    std::unique_ptr<TfrmFrame> l_pFrame;
    try {
        l_pFrame = std::make_unique<TfrmFrame>();
        TFrameStartup l_startup;
        l_startup.arguments = l_arguments;
        if (!l_pFrame->StartUp(l_startup)) {
            l_nExitCode = 1;
        } else {
            // The application-lifetime windows, after the main window.
            CreateApplicationWindows(l_pFrame.get());
            l_pFrame->show();
            QApplication::exec();
        }
    } catch (const std::exception& l_error) {
        // Shown once; the main window's shutdown still runs.
        qdv::forms::CPrompter::Current().Error(nullptr, QString::fromLocal8Bit(l_error.what()), QString());
    }
    FreeApplicationWindows();
    if (l_pFrame) {
        l_pFrame->ShutDown();
        l_pFrame.reset();
    }
    qdv::forms::CPrompter::Install(nullptr);
    l_lock.Close();
    return l_nExitCode;
}
