// qdboot: the splash program shown while the game client starts. It takes no lock and reads no
// command line; its picture stays for "QDBootDisplayTime" seconds of qdv.ini beside it.
#include <QApplication>

#include <cstdio>
#include <exception>

#include "qdvlauncher/loader.h"
#include "qdvlauncher/system.h"

int main(int argc, char** argv)
{
    QApplication l_application(argc, argv);
    try {
        qdv::launcher::TfrmLoader l_form(qdv::launcher::GetProgramFolder(qdv::launcher::GetProgramPath()));
        l_form.show();
        return l_application.exec();
    } catch (const std::exception& l_error) {
        std::fprintf(stderr, "qdboot: %s\n", l_error.what());
        return 1;
    }
}
