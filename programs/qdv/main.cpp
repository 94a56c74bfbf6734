// qdv: the launcher of an installation. Only one of the game's programs runs at a time for a
// user: when another holds the "quarrydeep" lock (the game client, the configuration program, the
// updater or another launcher) the launcher ends at once, silently, with status 0.
#include <QApplication>

#include <cstdio>
#include <exception>

#include "platform/instance.h"
#include "platform/os.h"
#include "qdvlauncher/launcher.h"
#include "qdvlauncher/system.h"
#include "sound/openaldevice.h"

int main(int argc, char** argv)
{
    qdv::os::IgnoreFileSizeSignal();
    // 1-2. The lock every program of the game takes; held by another, nothing more happens.
    qdv::instance::FileLock l_lock;
    if (!l_lock.Open(qdv::instance::NamedLockPath("quarrydeep"), 0) || !l_lock.IsLocked()) {
        return 0;
    }
    // 3. The application and the window; a switch may have started a program already.
    QApplication l_application(argc, argv);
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
