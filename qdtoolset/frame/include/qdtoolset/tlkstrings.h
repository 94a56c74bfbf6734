// Talk-table texts of the editor: every caption, hint and message is a string reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tlkformat.h"
#include "tavbase/tavstring.h"

// The talk table's text of the reference, always its masculine variant; -1, an unknown reference
// or no talk table gives an empty text.
void GetTlkString(CTavString& r_sText, int32_t a_nStrRef);
// The same, as a return value, for callers that only show the text.
CTavString GetTlkString(int32_t a_nStrRef);

// The text of the reference used as a format for the arguments (integers, reals and texts; see
// platform/tlkformat.h for what is converted). A text without conversions comes back as it is.
CTavString FormatTlkStringArgs(int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args);
inline qdv::forms::TlkArg ToTlkArg(const CTavString& a_sText)
{
    return qdv::forms::TlkArg(std::string(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength())));
}
template <class T>
qdv::forms::TlkArg ToTlkArg(const T& a_value)
{
    return qdv::forms::TlkArg(a_value);
}
template <class... Args>
CTavString FormatTlkString(int32_t a_nStrRef, const Args&... a_args)
{
    return FormatTlkStringArgs(a_nStrRef, std::vector<qdv::forms::TlkArg>{ToTlkArg(a_args)...});
}

// The program's character set and the code page its texts are read in, by the talk table's
// language (see platform/localize.h); every caption is converted with it.
void SetFontCharsetForLanguage(int32_t a_nLanguage);

class CTavLocString;
// The localised text in the editor's text language, with the usual fallbacks (other gender, the
// talk table, English).
CTavString GetLocalizedText(const CTavLocString& a_sText);

namespace qdv::forms {
struct LocalizeRow;
}
class QAction;
class QWidget;
// The window's captions and hints from the talk table by its caption table (rows indexed by each
// control's Tag; see platform/localize.h); a Tag of 0 reads row 1 and becomes 1.
void LocalizeControls(QWidget* a_pWindow, const qdv::forms::LocalizeRow* a_pTable, int a_nRows);
void LocalizeControl(QWidget* a_pControl, const qdv::forms::LocalizeRow* a_pTable, int a_nRows);
void LocalizeMenuItem(QAction* a_pItem, const qdv::forms::LocalizeRow* a_pTable, int a_nRows);
void LocalizeAction(QAction* a_pAction, const qdv::forms::LocalizeRow* a_pTable, int a_nRows);

// The text with the Western code page's typographic characters spelt plainly (quotes, dashes,
// "...", "TM", "(c)", "(R)"), the other bytes 0x7F-0xA0 and carriage returns dropped.
CTavString ToPlainText(const CTavString& a_sText);
CTavString StripCarriageReturns(const CTavString& a_sText);
// The 1-based position of the first occurrence of the pattern (a whole word only: one with no
// ASCII letter, digit or "_" right before or after it), 0 when none. Without case sensitivity the
// Western code page's letters are compared in lower case, whatever the process locale.
int FindTextPosition(const CTavString& a_sText, const CTavString& a_sPattern, bool a_bCaseSensitive, bool a_bWholeWord);
