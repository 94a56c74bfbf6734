#include <QtCore/qglobal.h>

// The resource's initialiser lives in the generated file; naming it keeps a static link from
// dropping the pictures.
static void InitPatcherArt()
{
    Q_INIT_RESOURCE(qdpatcher);
}

namespace qdv::patcher {

void LoadPatcherArt()
{
    static const bool s_bLoaded = (InitPatcherArt(), true);
    (void)s_bLoaded;
}

}  // namespace qdv::patcher
