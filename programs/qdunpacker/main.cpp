// The installer inside every content package: copies the package's files into the installation.
#include <unistd.h>

#include <QApplication>

#include <string>
#include <vector>

#include "qdpack/installer.h"

int main(int argc, char** argv)
{
    QApplication l_application(argc, argv);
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
    qdv::pack::CInstallerDlg l_dialog(l_setup);
    if (l_dialog.Initialise()) {
        l_dialog.exec();
    }
    return 0;
}
