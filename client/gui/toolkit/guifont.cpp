#include "guitoolkit/guifont.h"

#include <strings.h>

#include "lumarin/engineswitches.h"
#include "tavbase/tlktable.h"

namespace guifont_cpp {

int32_t s_bLargeFont = 0;

}  // namespace guifont_cpp

const char* GuiDialogFont()
{
    return guifont_cpp::s_bLargeFont != 0 ? "fnt_dialog_big16" : "fnt_dialog16x16";
}

void SetGuiLargeFont(int a_bOn)
{
    guifont_cpp::s_bLargeFont = a_bOn != 0 ? 1 : 0;
}

int32_t GetGuiLargeFont() { return guifont_cpp::s_bLargeFont; }

CTavString GetLanguageFont(const char* a_pFont)
{
    const char* l_pFont = a_pFont != nullptr ? a_pFont : "";
    const bool l_bHasForms = strcasecmp(l_pFont, GuiDialogFont()) == 0 || strcasecmp(l_pFont, "fnt_galahad14") == 0;
    if (!l_bHasForms || IsDoubleByteText() == 0 || g_pTlkTable == nullptr) {
        return CTavString(l_pFont);
    }
    switch (g_pTlkTable->GetLanguage()) {
    case 128:
        return CTavString("fnt_dbcs");
    case 129:
        return CTavString("fnt_chinatrad");
    case 131:
        return CTavString("fnt_japanese");
    default:
        return CTavString(l_pFont);
    }
}
