// qdsetup: the configuration program of an installation. It shares the "quarrydeep" lock with
// the game client, the launcher and the updater: when another holds it, the program ends at once,
// silently, with status 0.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/os.h"
#include "platform/process.h"
#include "qdsetup/mainwindow.h"
#include "qdvlauncher/system.h"

int main(int argc, char** argv)
{
    qdv::os::IgnoreFileSizeSignal();
    // A mistyped switch ends the program at once, before any lock or window (Qt's own options,
    // such as "-platform", are Qt's).
    QApplication l_application(argc, argv);
    std::vector<std::string> l_words;
    for (const QString& l_sArgument : QApplication::arguments().mid(1)) {
        l_words.push_back(l_sArgument.toStdString());
    }
    if (const std::string l_sProblem =
            // "-qdv" alone is the launcher's Options button.
            qdv::process::CommandLineProblem(l_words, {{"-qdv", qdv::process::kOptionalValue}, {"-dmc", 0}, {"-log", 0}});
        !l_sProblem.empty()) {
        return qdv::process::CommandLineRefused("qdsetup", l_sProblem, "usage: qdsetup [-qdv PROGRAM [-dmc]] [-log]\n");
    }
    // 1-2. The lock; held by another, nothing more happens.
    qdv::instance::FileLock l_lock;
    if (!l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0) || !l_lock.IsLocked()) {
        return 0;
    }
    // 3. The main window, whose start-up may already have ended the program.
    try {
        qdv::setup::SetupStart l_start;
        l_start.sProgramPath = qdv::launcher::GetProgramPath();
        l_start.arguments = QApplication::arguments();
        l_start.pLock = &l_lock;
        qdv::setup::TfrmMain l_form(std::move(l_start));
        QCoreApplication::processEvents();
        if (!l_form.IsTerminateRequested()) {
            l_form.show();
            QApplication::exec();
        }
    } catch (const std::exception& l_error) {
        // 4. What escapes is shown, as the class library shows an exception.
        std::fprintf(stderr, "qdsetup: %s\n", l_error.what());
    }
    // 5.
    l_lock.Close();
    return 0;
}
