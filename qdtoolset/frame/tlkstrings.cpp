/*
 * Fetches texts from the global talk table, hands them to the forms library for captions, and
 * offers a few byte-wise text helpers. The lookups and the Localize functions end in the
 * two-argument GetTlkString, the latter through the callback that EditorTable installs. The
 * language is shared state: SetFontCharsetForLanguage sets it and GetLocalizedText reads it, so
 * the language has to be set before localized strings are read. The text helpers work on single
 * bytes of the Western code page and return new strings, leaving their input as it was.
 */
#include "qdtoolset/tlkstrings.h"

#include <string>
#include <string_view>

#include "platform/localize.h"
#include "qdtoolset/qtext.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tlktable.h"

// The result is cleared first, so a negative reference or an absent table leaves an empty text and
// not the caller's former one.
void GetTlkString(CTavString& r_sText, int32_t a_nStrRef)
{
    r_sText = CTavString();
    if (a_nStrRef < 0 || g_pTlkTable == nullptr) {
        return;
    }
    // The gender is a field of the shared table, so it is set before each fetch; otherwise a value
    // left by other code would decide which text comes back.
    g_pTlkTable->m_nGender = 0;
    r_sText = g_pTlkTable->FetchText(static_cast<uint32_t>(a_nStrRef));
}

CTavString GetTlkString(int32_t a_nStrRef)
{
    CTavString l_sText;
    GetTlkString(l_sText, a_nStrRef);
    return l_sText;
}

// Lengths are passed along with the pointers both ways, so the text isn't measured again by its
// terminator.
CTavString FormatTlkStringArgs(int32_t a_nStrRef, const std::vector<qdv::forms::TlkArg>& a_args)
{
    const CTavString l_sFormat = GetTlkString(a_nStrRef);
    const std::string l_sText = qdv::forms::FormatTalkText(
        std::string_view(l_sFormat.CStr(), static_cast<size_t>(l_sFormat.GetLength())), a_args);
    return CTavString(l_sText.c_str(), static_cast<int>(l_sText.size()));
}

// The forms library picks the charset language first, and the text language is then read back from
// it, so the order matters: the two must agree.
void SetFontCharsetForLanguage(int32_t a_nLanguage)
{
    qdv::forms::SetFontCharsetForLanguage(a_nLanguage);
    SetTextLanguage(qdv::forms::GetCharsetLanguage());
}

CTavString GetLocalizedText(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetString(GetTextLanguage(), l_sText);
    return l_sText;
}

namespace tlkstrings_cpp {

// The table keeps the caller's row pointer and doesn't copy the rows, so they must outlive its
// use. The callback captures nothing and looks each text up when it is asked for.
qdv::forms::LocalizeTable EditorTable(const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeTable l_table;
    l_table.pRows = a_pTable;
    l_table.nRows = a_nRows;
    l_table.text = [](int32_t a_nStrRef) { return TavToQString(GetTlkString(a_nStrRef)); };
    l_table.rules.bTagZeroIsOne = true;
    l_table.rules.bSpacedGroupBoxes = false;
    return l_table;
}

// The Western code page's letters in lower case: ASCII, and 0xC0-0xDE but 0xD7 (the accented
// capitals), plus the three capitals of 0x8A, 0x8C, 0x8E and 0x9F.
unsigned char WesternLower(unsigned char a_c)
{
    if (a_c >= 'A' && a_c <= 'Z') {
        return static_cast<unsigned char>(a_c + 32);
    }
    // Capitals lie 32 below their small letters here too: 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign, and adding 32 would turn it into the division sign 0xF7.
    if (a_c >= 0xC0 && a_c <= 0xDE && a_c != 0xD7) {
        return static_cast<unsigned char>(a_c + 32);
    }
    // These capitals lie outside the regular block: three are 16 below their small letters, so
    // 0x8A becomes 0x9A, and 0x9F has its partner at 0xFF.
    switch (a_c) {
    case 0x8A:
    case 0x8C:
    case 0x8E:
        return static_cast<unsigned char>(a_c + 16);
    case 0x9F:
        return 0xFF;
    default:
        return a_c;
    }
}

// Word characters are ASCII letters, digits and the underscore. Any byte from 0x80 up, accented
// letters included, counts as a word boundary.
bool IsWordChar(char a_c)
{
    return (a_c >= 'a' && a_c <= 'z') || (a_c >= 'A' && a_c <= 'Z') || (a_c >= '0' && a_c <= '9') || a_c == '_';
}

}  // namespace tlkstrings_cpp

void LocalizeControls(QWidget* a_pWindow, const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeControls(a_pWindow, tlkstrings_cpp::EditorTable(a_pTable, a_nRows));
}

void LocalizeControl(QWidget* a_pControl, const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeControl(a_pControl, tlkstrings_cpp::EditorTable(a_pTable, a_nRows));
}

void LocalizeMenuItem(QAction* a_pItem, const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeMenuItem(a_pItem, tlkstrings_cpp::EditorTable(a_pTable, a_nRows));
}

void LocalizeAction(QAction* a_pAction, const qdv::forms::LocalizeRow* a_pTable, int a_nRows)
{
    qdv::forms::LocalizeAction(a_pAction, tlkstrings_cpp::EditorTable(a_pTable, a_nRows));
}

CTavString ToPlainText(const CTavString& a_sText)
{
    std::string l_sOut;
    // The longest replacement is three characters, as for the ellipsis, so the output never
    // outgrows this reservation.
    l_sOut.reserve(static_cast<size_t>(a_sText.GetLength()) * 3);
    for (int l_n = 0; l_n < a_sText.GetLength(); ++l_n) {
        const unsigned char l_c = static_cast<unsigned char>(a_sText.CStr()[l_n]);
        // Bytes in this set are replaced if the switch lists them and dropped if not, which
        // removes carriage returns and the no-break space 0xA0. Line feeds, tabs and the accented
        // letters pass unchanged.
        if (l_c == '\r' || (l_c >= 0x7F && l_c <= 0xA0) || l_c == 0xA9 || l_c == 0xAE) {
            switch (l_c) {
            case 0x91:
            case 0x92:
                l_sOut += '\'';
                break;
            case 0x93:
            case 0x94:
                l_sOut += '"';
                break;
            case 0x96:
                l_sOut += '-';
                break;
            case 0x97:
                l_sOut += "--";
                break;
            case 0x99:
                l_sOut += "TM";
                break;
            case 0x85:
                l_sOut += "...";
                break;
            case 0xA9:
                l_sOut += "(c)";
                break;
            case 0xAE:
                l_sOut += "(R)";
                break;
            default:
                break;
            }
            continue;
        }
        l_sOut += static_cast<char>(l_c);
    }
    return CTavString(l_sOut.c_str(), static_cast<int>(l_sOut.size()));
}

// Turns CR LF line ends into LF; a carriage return standing alone is dropped as well, without a
// line feed in its place.
CTavString StripCarriageReturns(const CTavString& a_sText)
{
    std::string l_sOut;
    l_sOut.reserve(static_cast<size_t>(a_sText.GetLength()));
    for (int l_n = 0; l_n < a_sText.GetLength(); ++l_n) {
        if (a_sText.CStr()[l_n] != '\r') {
            l_sOut += a_sText.CStr()[l_n];
        }
    }
    return CTavString(l_sOut.c_str(), static_cast<int>(l_sOut.size()));
}

// Returns the position of the first match counted from 1, so 0 is free to mean that nothing was
// found. An empty pattern also gives 0.
int FindTextPosition(const CTavString& a_sText, const CTavString& a_sPattern, bool a_bCaseSensitive, bool a_bWholeWord)
{
    std::string l_sText(a_sText.CStr(), static_cast<size_t>(a_sText.GetLength()));
    std::string l_sPattern(a_sPattern.CStr(), static_cast<size_t>(a_sPattern.GetLength()));
    if (l_sPattern.empty()) {
        return 0;
    }
    // Both copies are lowered byte for byte, which keeps their lengths, so a position found in the
    // copy is valid in the caller's text.
    if (!a_bCaseSensitive) {
        for (std::string* l_pText : {&l_sText, &l_sPattern}) {
            for (char& r_c : *l_pText) {
                r_c = static_cast<char>(tlkstrings_cpp::WesternLower(static_cast<unsigned char>(r_c)));
            }
        }
    }
    size_t l_nFrom = 0;
    while (true) {
        const size_t l_nAt = l_sText.find(l_sPattern, l_nFrom);
        if (l_nAt == std::string::npos) {
            return 0;
        }
        const size_t l_nAfter = l_nAt + l_sPattern.size();
        // The start and the end of the text count as word boundaries, and the index checks come
        // first so that no byte outside the text is read.
        const bool l_bWordBefore = l_nAt > 0 && tlkstrings_cpp::IsWordChar(l_sText[l_nAt - 1]);
        const bool l_bWordAfter = l_nAfter < l_sText.size() && tlkstrings_cpp::IsWordChar(l_sText[l_nAfter]);
        if (!a_bWholeWord || (!l_bWordBefore && !l_bWordAfter)) {
            return static_cast<int>(l_nAt) + 1;
        }
        // Goes on one byte after the rejected match, so overlapping candidates are tried too.
        // Whole word "art" in "cart art" is rejected at offset 1 because of the c, then found at
        // offset 5 and returned as 6.
        l_nFrom = l_nAt + 1;
    }
}
