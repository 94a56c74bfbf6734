// Talk-table texts of the editor: every caption, hint and message is a string reference.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// The talk table's text of the reference in the current text language; -1, an unknown reference
// or no talk table gives an empty text.
void GetTlkString(CTavString& r_sText, int32_t a_nStrRef);
// The same, as a return value, for callers that only show the text.
CTavString GetTlkString(int32_t a_nStrRef);
