// qdpatcher: the updater of an installation. Its working folder is the installation folder (the
// launcher and the game client start it there); it reads its command line, notes whether the game
// or the module editor runs, and shows its update dialog until the user closes it.
#include <QApplication>

#include <climits>
#include <cstdio>
#include <exception>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/os.h"
#include "platform/path.h"
#include "platform/process.h"
#include "qdpatcher/dialog.h"
#include "qdpatcher/launchoptions.h"
#include "qdpatcher/updater.h"

namespace {

// The folder of the program file, without a trailing separator.
std::string ProgramFolder()
{
    char l_path[PATH_MAX];
    const ssize_t l_nLength = ::readlink("/proc/self/exe", l_path, sizeof l_path - 1);
    if (l_nLength <= 0) {
        return std::string();
    }
    std::string l_sPath(l_path, static_cast<size_t>(l_nLength));
    const size_t l_nSlash = l_sPath.rfind('/');
    return l_nSlash == std::string::npos || l_nSlash == 0 ? std::string("/") : l_sPath.substr(0, l_nSlash);
}

std::string WorkingFolder()
{
    char l_path[PATH_MAX];
    return ::getcwd(l_path, sizeof l_path) != nullptr ? std::string(l_path) : std::string(".");
}

}  // namespace

int main(int argc, char** argv)
{
    qdv::os::IgnoreFileSizeSignal();
    // The sockets start-up of the other platform has no counterpart here.
    std::vector<std::string> l_arguments(argv, argv + argc);
    // The words its starters pass: the launcher's and the user's switches, and after a self-update
    // the stub's result word and the mode word the updater handed it. Anything else is a mistake
    // that ends the program before it takes a lock.
    if (const std::string l_sProblem = qdv::process::CommandLineProblem(
            std::vector<std::string>(l_arguments.begin() + (argc > 0 ? 1 : 0), l_arguments.end()),
            {{"-launch", 0}, {"-auto", 0}, {"success", 0}, {"failure1", 0}, {"failure2", 0}, {"failure3", 0},
             {"-internal", 0}, {"-internaldmc", 0}, {"junk", 0}});
        !l_sProblem.empty()) {
        return qdv::process::CommandLineRefused("qdpatcher", l_sProblem, "usage: qdpatcher [-launch | -auto]\n");
    }
    qdv::patcher::LaunchOptions& l_options = qdv::patcher::GetLaunchOptions();
    qdv::patcher::ReadCommandLine(l_arguments, l_options);
    qdv::patcher::TakeStartupLocks(l_options);

    QApplication l_application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qdpatcher"));
    qdv::path::SetInstallFolder(WorkingFolder());
    int l_nStatus = 0;
    try {
        qdv::patcher::Updater l_updater(l_options);
        l_updater.SetProgramFolder(ProgramFolder());
        // A failed run also in one line, for whoever started the updater from a terminal or script.
        l_updater.Log().SetFailureSink(
            [](const std::string& a_sLine) { std::fprintf(stderr, "qdpatcher: %s\n", a_sLine.c_str()); });
        qdv::patcher::UpdateDialog l_dialog(l_updater);
        l_dialog.OnInitDialog();
        if (!l_dialog.IsClosed()) {
            l_dialog.exec();
        }
        l_nStatus = l_updater.Log().RunFailed() ? 1 : 0;
    } catch (const std::exception& l_error) {
        std::fprintf(stderr, "qdpatcher: %s\n", l_error.what());
        l_nStatus = 1;
    }
    qdv::patcher::ReleaseLocks(l_options);
    return l_nStatus;
}
