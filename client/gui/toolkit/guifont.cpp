#include "guitoolkit/guifont.h"

#include <cstring>

#include "tavbase/tlktable.h"

// The dialog font and the language's fonts are the talk table's: start-up, the video options and
// every text ask the same switch.
const char* GuiDialogFont()
{
    return g_pDialogFontName;
}

void SetGuiLargeFont(int a_bOn)
{
    CTlkTable::SetLargeDialogFont(a_bOn != 0 ? 1 : 0);
}

int32_t GetGuiLargeFont()
{
    return std::strcmp(g_pDialogFontName, "fnt_dialog16x16") != 0 ? 1 : 0;
}

CTavString GetLanguageFont(const char* a_pFont)
{
    const char* l_pFont = a_pFont != nullptr ? a_pFont : "";
    return CTavString(g_pTlkTable != nullptr ? g_pTlkTable->GetFontForLanguage(l_pFont) : l_pFont);
}
