// The installer inside every content package: copies the package's files into the installation.
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qdpack/installer.h"

int main(int argc, char** argv)
{
    QApplication l_application(argc, argv);
    // A package's stub starts it with no argument.
    std::vector<std::string> l_arguments;
    for (const QString& l_sArgument : QApplication::arguments().mid(1)) {
        l_arguments.push_back(l_sArgument.toStdString());
    }
    if (const std::string l_sProblem = qdv::process::CommandLineProblem(l_arguments, {}); !l_sProblem.empty()) {
        return qdv::process::CommandLineRefused("qdunpacker", l_sProblem,
                                                "usage: qdunpacker (takes no arguments; a package's stub runs it)\n");
    }
    qdv::pack::InstallerSetup l_setup;
    // The program's own path, however long: the buffer grows until the link fits.
    for (std::vector<char> l_path(256);; l_path.resize(l_path.size() * 2)) {
        const ssize_t l_nLength = ::readlink("/proc/self/exe", l_path.data(), l_path.size());
        if (l_nLength < 0) {
            break;
        }
        if (static_cast<size_t>(l_nLength) < l_path.size()) {
            l_setup.sProgramPath.assign(l_path.data(), static_cast<size_t>(l_nLength));
            l_setup.sOwnFolder = l_setup.sProgramPath.substr(0, l_setup.sProgramPath.find_last_of('/'));
            break;
        }
    }
    l_setup.failureSink = [](const std::string& a_sWhy) {
        std::fprintf(stderr, "qdunpacker: %s\n", a_sWhy.c_str());
        std::fflush(stderr);
    };
    qdv::pack::CInstallerDlg l_dialog(l_setup);
    if (l_dialog.Initialise()) {
        l_dialog.exec();
    }
    // A failure has been told in its line already.
    return l_dialog.Failure().empty() ? 0 : 1;
}
