// The GUI's objects of composed text.
#include "clientgui/guiime.h"

#include "lumarin/texture.h"

CGuiImeComposition* g_pGuiImeComposition = nullptr;
CGuiImeCandidate* g_pGuiImeCandidate = nullptr;

bool FontHasDoubleByteGlyph(const CLumFontInfo* a_pFontInfo, uint32_t a_nCharacter)
{
    if (a_pFontInfo == nullptr || a_nCharacter <= 0xFF || a_nCharacter > 0xFFFF) {
        return false;
    }
    // The font's mapping table names the glyph of every character lead byte x 256 + trail byte.
    const auto l_nIndex = static_cast<int32_t>(a_nCharacter);
    return l_nIndex < a_pFontInfo->dbmapping.Num() && a_pFontInfo->dbmapping[l_nIndex] >= 0;
}
