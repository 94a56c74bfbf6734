/*
 * Parses a GFF resource and accepts it only if its file type is "IFO ", releasing it otherwise.
 */
#include "servermodule/resifo.h"

#include "tavbase/tavstring.h"

int CResIFO::OnResourceParse()
{
    if (!CResGFF::OnResourceParse()) {
        return 0;
    }
    CTavString l_sFileType;
    CTavString l_sVersion;
    GetFileTypeAndVersion(&l_sFileType, &l_sVersion);
    if (!(l_sFileType == "IFO ")) {
        OnResourceRelease();
        return 0;
    }
    return 1;
}
