/*
 * Builds portrait resource names in two steps: a portrait id gives a base name from the
 * "portraits" table, and a size number then adds one letter to it.
 */
#include "clientgui/guiportrait.h"

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "tavbase/twoda.h"
#include "tavbase/tavstring.h"

CResRef PortraitResRefForSize(const CResRef& a_cPortrait, int a_nSize)
{
    static constexpr const char* s_apLetters[] = {"", "t", "s", "m", "l", "h"};
    // Size 0 leaves the name as it is; size 3 turns "po_x" into "po_xm". The range test also
    // guards the array index.
    if (!a_cPortrait.IsValid() || a_nSize < 0 || a_nSize > 5) {
        return CResRef();
    }
    return CResRef(CTavString(a_cPortrait.GetResRefStr()) + s_apLetters[a_nSize]);
}

bool SetPortraitResRefFromId(CResRef& r_cPortrait, uint16_t a_nPortraitId)
{
    // The two highest ids, 0xfffe and 0xffff, leave the caller's name untouched. Other ids return
    // true even when no row is found, with the name emptied.
    if (a_nPortraitId > 0xfffd) {
        return false;
    }
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("portraits"), 0) : nullptr;
    CTavString l_sBase;
    if (l_pTable == nullptr || l_pTable->GetCTavStringEntry(a_nPortraitId, CTavString("BaseResRef"), l_sBase) == 0) {
        r_cPortrait = CResRef();
        return true;
    }
    r_cPortrait = CResRef(CTavString("po_") + l_sBase);
    return true;
}

void ClearResRef(CResRef& r_cPortrait)
{
    r_cPortrait = CResRef();
}
