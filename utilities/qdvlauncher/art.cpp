#include "qdvlauncher/art.h"

#include <QtCore/qglobal.h>

// The resource's initialiser lives in the generated file; naming it keeps a static link from
// dropping the pictures.
static void InitLauncherArt()
{
    Q_INIT_RESOURCE(qdvlauncher);
}

namespace qdv::launcher {

void LoadLauncherArt()
{
    static const bool s_bLoaded = (InitLauncherArt(), true);
    (void)s_bLoaded;
}

}  // namespace qdv::launcher
