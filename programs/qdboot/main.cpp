// qdboot: the splash program shown while the game client starts. It takes no lock and no argument
// (one ends it with the usage); its picture stays for "QDBootDisplayTime" seconds of qdv.ini beside it.
#include <QApplication>

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "platform/process.h"
#include "qdvlauncher/loader.h"
#include "qdvlauncher/system.h"

int main(int argc, char** argv)
{
    QApplication l_application(argc, argv);
    std::vector<std::string> l_words;
    for (const QString& l_sArgument : QApplication::arguments().mid(1)) {
        l_words.push_back(l_sArgument.toStdString());
    }
    if (const std::string l_sProblem = qdv::process::CommandLineProblem(l_words, {}); !l_sProblem.empty()) {
        return qdv::process::CommandLineRefused("qdboot", l_sProblem,
                                                "usage: qdboot (takes no arguments: the launcher shows it)\n");
    }
    try {
        qdv::launcher::TfrmLoader l_form(qdv::launcher::GetProgramFolder(qdv::launcher::GetProgramPath()));
        l_form.show();
        return l_application.exec();
    } catch (const std::exception& l_error) {
        std::fprintf(stderr, "qdboot: %s\n", l_error.what());
        return 1;
    }
}
