// qdv: the launcher of an installation. Only one of the game's programs runs at a time for a
// user: when another holds the "quarrydeep" lock (the game client, the configuration program, the
// updater or another launcher) the launcher ends at once, silently, with status 0.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/instance.h"
#include "platform/os.h"
#include "platform/process.h"
#include "qdvlauncher/launcher.h"
#include "qdvlauncher/system.h"
#include "sound/openaldevice.h"

int main(int argc, char** argv)
{
    qdv::os::IgnoreFileSizeSignal();
    // A mistyped switch ends the program at once, before any lock or window (Qt's own options are
    // Qt's).
    QApplication l_application(argc, argv);
    std::vector<std::string> l_words;
    for (const QString& l_sArgument : QApplication::arguments().mid(1)) {
        l_words.push_back(l_sArgument.toStdString());
    }
    // "-dmc" comes from the configuration program closed while it prepared the game-master client.
    if (const std::string l_sProblem = qdv::process::CommandLineProblem(
            l_words, {{"-log", 0}, {"-main", 0}, {"-toolset", 0}, {"-dmclient", 0}, {"-update", 0}, {"-dmc", 0}});
        !l_sProblem.empty()) {
        return qdv::process::CommandLineRefused("qdv", l_sProblem,
                                                "usage: qdv [-log] [-main | -toolset | -dmclient | -update]\n");
    }
    // 1-2. The lock every program of the game takes; held by another, nothing more happens.
    qdv::instance::FileLock l_lock;
    if (!l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0) || !l_lock.IsLocked()) {
        return 0;
    }
    // 3. The window; a switch may have started a program already.
    qdv::launcher::SetApplicationTitle(QStringLiteral("QDV"));
    int l_nStatus = 0;
    try {
        qdv::launcher::LauncherSetup l_setup;
        l_setup.sProgramPath = qdv::launcher::GetProgramPath();
        l_setup.arguments = QApplication::arguments();
        l_setup.pLock = &l_lock;
        l_setup.pSoundDevice = qdv::sound::CreateSoundDevice();
        qdv::launcher::TfrmQDVLauncher l_form(std::move(l_setup));
        if (!l_form.IsTerminateRequested()) {
            l_form.show();
            l_nStatus = l_application.exec();
        }
    } catch (const std::exception& l_error) {
        // 4. What escapes is shown, as the class library shows an exception.
        std::fprintf(stderr, "qdv: %s\n", l_error.what());
    }
    // 5. The lock goes last.
    l_lock.Close();
    return l_nStatus;
}
