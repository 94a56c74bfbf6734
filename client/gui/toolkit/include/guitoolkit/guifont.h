// The fonts of the game's texts by language: the dialog font and "fnt_galahad14" have double-byte
// forms for the languages that need them; every other font is the same in all languages.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// "fnt_dialog16x16", or "fnt_dialog_big16" while the large-font option is on.
const char* GuiDialogFont();
void SetGuiLargeFont(int a_bOn);
int32_t GetGuiLargeFont();
// The font to use for the current talk-table language (its double-byte form when double-byte text
// is on: language 128 "fnt_dbcs", 129 "fnt_chinatrad", 131 "fnt_japanese").
CTavString GetLanguageFont(const char* a_pFont);
