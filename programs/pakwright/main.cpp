// pakwright: the archive editor. With no argument it starts a new archive; with one it opens it;
// with an archive and a folder it packs the folder into a hak pak and ends, exit status 0 when
// every file went in, 1 otherwise; three or more arguments print the usage, exit status 2.
#include "pakwright/frame.h"
#include "platform/prompter.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// Standard error of a batch run carries the program's own messages only, for the script that
// started it; Qt's notes about the platform it runs on are not among them.
void QuietQtMessages(QtMsgType a_type, const QMessageLogContext&, const QString& a_sMessage)
{
    if (a_type == QtCriticalMsg || a_type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", a_sMessage.toLocal8Bit().constData());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Two or more arguments make a batch run, which needs no display.
    if (argc >= 3) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        qInstallMessageHandler(QuietQtMessages);
    }
    QApplication l_application(argc, argv);
    QStringList l_arguments = QApplication::arguments();
    qdv::pakwright::TFrameSetup l_setup;
    l_setup.sProgramName =
        l_arguments.isEmpty() ? QStringLiteral("pakwright") : l_arguments.front().section(QLatin1Char('/'), -1);
    l_arguments.removeFirst();
    l_setup.arguments = l_arguments;

    qdv::forms::CStandardErrorPrompter l_standardError;
    std::unique_ptr<qdv::forms::ScopedPrompter> l_pBatchPrompter;
    if (l_arguments.size() >= 2) {
        l_pBatchPrompter = std::make_unique<qdv::forms::ScopedPrompter>(l_standardError);
    }
    try {
        qdv::pakwright::TfrmFrame l_frame(l_setup);
        if (l_frame.IsBatchRun()) {
            return l_frame.BatchExitCode();
        }
        l_frame.show();
        return l_application.exec();
    } catch (const std::exception& l_error) {
        std::fprintf(stderr, "pakwright: %s\n", l_error.what());
        return EXIT_FAILURE;
    }
}
