/*
 * Finds and applies portrait pictures. A portrait number is looked up in the "portraits" table to
 * give a base name, a size letter is appended to that name, and the resulting image replaces the
 * placeholder texture of a model. Each step can also be used alone, and an empty name stands for
 * no portrait.
 */
#include "clienthud/portraits.h"

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/texturegroup.h"
#include "tavbase/tavstring.h"
#include "tavbase/twoda.h"

namespace portraits_cpp {

constexpr const char* kPlaceholder = "gui_replace01";

// The cell's text; false for a missing cell or one without a value.
bool ReadCell(C2DA* a_pTable, uint16_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    r_sValue = CTavString();
    return a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0 && !r_sValue.IsEmpty();
}

}  // namespace portraits_cpp

CResRef PortraitResRefForSize(const CResRef& a_cPortrait, int a_nSize)
{
    static constexpr const char* s_apLetters[] = {"", "t", "s", "m", "l", "h"};
    if (a_cPortrait.IsEmpty()) {
        return CResRef();
    }
    // Sizes 1 to 5 index the letters and any other size adds none: size 3 turns "po_abc_" into
    // "po_abc_m".
    const char* l_pLetter = a_nSize >= 1 && a_nSize <= 5 ? s_apLetters[a_nSize] : "";
    // CResRef lower-cases and cuts to 16 characters.
    return CResRef(CTavString(a_cPortrait.GetResRefStr()) + l_pLetter);
}

bool PortraitResRefFromId(CResRef& r_cPortrait, uint16_t a_nPortraitId)
{
    // The two highest numbers, 0xfffe and 0xffff, are not rows of the table. False is answered for
    // them and the caller's name is left untouched.
    if (a_nPortraitId >= 0xfffe) {
        return false;
    }
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString("portraits"), 0) : nullptr;
    // From here on the answer is true, and an empty name means that the table, the row or its
    // value was missing.
    r_cPortrait = CResRef();
    if (l_pTable == nullptr) {
        return true;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const bool l_bLowGore = l_pOptions != nullptr && l_pOptions->m_nViolenceLevel == 0;
    CTavString l_sBase;
    // At violence level 0 the "LowGore" cell is tried first; when it is empty, or at other levels,
    // "BaseResRef" decides.
    const bool l_bFound = (l_bLowGore && portraits_cpp::ReadCell(l_pTable, a_nPortraitId, "LowGore", l_sBase)) ||
                          portraits_cpp::ReadCell(l_pTable, a_nPortraitId, "BaseResRef", l_sBase);
    if (l_bFound) {
        r_cPortrait = CResRef(CTavString("po_") + l_sBase);
    }
    return true;
}

void SetPortraitTexture(Gob* a_pModel, const CResRef& a_cImage)
{
    if (a_pModel == nullptr) {
        return;
    }
    // The texture is swapped under the placeholder's name, and the group below is set through that
    // same name.
    a_pModel->ReplaceTexture(portraits_cpp::kPlaceholder, a_cImage.GetResRefStr().CStr());
    SetTextureGroup(a_pModel, portraits_cpp::kPlaceholder, "portraits");
}
