// Talk-table texts of the editor: every caption, hint and message is a string reference.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// The talk table's text of the reference in the current text language; -1, an unknown reference
// or no talk table gives an empty text.
void GetTlkString(CTavString& r_sText, int32_t a_nStrRef);
// The same, as a return value, for callers that only show the text.
CTavString GetTlkString(int32_t a_nStrRef);

class CTavLocString;
// The localised text in the editor's text language, with the usual fallbacks (other gender, the
// talk table, English).
CTavString GetLocalizedText(const CTavLocString& a_sText);

namespace qdv::forms {
struct LocalizeRow;
}
class QWidget;
// The window's captions and hints from the talk table by its caption table (rows indexed by each
// control's Tag; see platform/localize.h).
void LocalizeControls(QWidget* a_pWindow, const qdv::forms::LocalizeRow* a_pTable, int a_nRows);
