// The content-package builder: collects content files in a list and builds a self-extracting
// package of them.
#include <unistd.h>

#include <QApplication>

#include <string>

#include "platform/registry.h"
#include "qdpack/builder.h"

int main(int argc, char** argv)
{
    QApplication l_application(argc, argv);
    // The builder works in the installation's "utils" folder, where it lives: "manifest.txt" is
    // written there during a build.
    std::string l_sLocation;
    if (qdv::registry::ReadValue("SOFTWARE\\Ambervale\\QDV\\Quarrydeep", "Location", l_sLocation) &&
        !l_sLocation.empty()) {
        const std::string l_sUtils = l_sLocation + (l_sLocation.back() == '/' ? "utils" : "/utils");
        if (::chdir(l_sUtils.c_str()) != 0) {
            // The window reports the missing folder when it needs it.
        }
    }
    qdv::pack::CBuilderApp l_app;
    return l_app.Run();
}
