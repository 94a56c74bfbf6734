// The content-package builder: collects content files in a list and builds a self-extracting
// package of them. Without arguments it shows its window; "--manifest LIST --out PACKAGE.run"
// builds the package of a saved resource list without one, for scripts (exit status 0 when the
// package was written, 1 when the build failed, 2 for a command line it does not understand).
#include <unistd.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry.h"
#include "qdpack/builder.h"

namespace {

// Standard error of a batch run carries the builder's own messages only, for the script that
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
    const qdv::pack::BuilderCommandLine l_line =
        qdv::pack::ReadBuilderCommandLine(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    if (!l_line.sError.empty()) {
        std::fprintf(stderr, "qdpackmaker: %s\n%s\n", l_line.sError.c_str(), qdv::pack::kBuilderUsage);
        return 2;
    }
    if (l_line.bBatch) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        qInstallMessageHandler(QuietQtMessages);
    }
    QApplication l_application(argc, argv);
    // The builder works in the installation's "utils" folder, where it lives: "manifest.txt" is
    // written there during a build. The paths of a batch run are taken before it moves there.
    qdv::pack::BuilderCommandLine l_batch = l_line;
    if (l_batch.bBatch) {
        char l_aHere[4096];
        const std::string l_sHere = ::getcwd(l_aHere, sizeof l_aHere) != nullptr ? std::string(l_aHere) + "/" : "";
        for (std::string* l_pPath : {&l_batch.sList, &l_batch.sPackage}) {
            if (!l_pPath->empty() && (*l_pPath)[0] != '/') {
                *l_pPath = l_sHere + *l_pPath;
            }
        }
    }
    std::string l_sLocation;
    if (qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Location", l_sLocation) &&
        !l_sLocation.empty()) {
        const std::string l_sUtils = l_sLocation + (l_sLocation.back() == '/' ? "utils" : "/utils");
        if (::chdir(l_sUtils.c_str()) != 0) {
            // The window reports the missing folder when it needs it.
        }
    }
    if (l_batch.bBatch) {
        return qdv::pack::BuildPackage(l_batch);
    }
    qdv::pack::CBuilderApp l_app;
    return l_app.Run();
}
