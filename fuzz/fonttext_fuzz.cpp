// Feeds arbitrary bytes to the bitmap fonts as text, the way names and chat of other players reach
// them: each input is laid out, drawn (into a GL recorder, no context) and has the cursor placed
// in it, with a single-byte or a double-byte font, plain or masked, with the double-byte switch on
// or off. No crash, no read outside the text or the font's lists, and the measured counts and
// columns stay within the text.
//
// Input: byte 0 holds the switches (bit 0 double-byte switch, bit 1 double-byte font, bit 2 masked
// font, bit 3 word wrap, bit 4 keep going at line feeds, bits 5-7 the font's code page: default,
// 932, 936, 949, 950, or one without lead bytes); byte 1 the line's maximum width in hundredths
// (0: none); byte 2 the cursor's x in hundredths; byte 3 the cursor's column (255: -1); the rest
// is the text.
//
// The same bytes then fill a text object with that font, box width and word wrap (its maximum of
// lines from byte 3: 1 to 16, or no maximum for 255; its box height from byte 2: none for 0) and
// edit it. The text splits at its zero bytes: the first piece is the object's text, every further
// piece one operation, chosen by its first byte, with the rest of the piece as its argument
// (inserted or appended text, or signed bytes for counts, columns, lines and points). After each
// operation the lines, the cursor and the view must still agree with each other.
//
// Seeds are in fuzz/corpus/fonttext:
//   mkdir -p build-fuzz/corpus-fonttext
//   build-fuzz/fuzz/fonttext_fuzz -max_total_time=180 build-fuzz/corpus-fonttext fuzz/corpus/fonttext
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lumarin/lumerrorlog.h"
#include "lumarin/gob.h"
#include "lumarin/lumfont.h"
#include "lumarin/lumstring.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/fontwriter.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::test::FontGlyphBox;
using qdv::test::GeneratedFont;

// Glyphs for a handful of codes only, so most bytes have no coordinates.
std::vector<FontGlyphBox> FuzzGlyphs()
{
    return {{'*', 0, 0, 4, 8}, {' ', 4, 0, 3, 8}, {'a', 8, 0, 5, 8}, {'<', 14, 0, 4, 8},
            {'\n', 18, 0, 0, 8}, {0x81, 20, 0, 6, 8}, {0xFE, 26, 0, 6, 8}, {0xFF, 32, 0, 6, 8}};
}

GeneratedFont FuzzFont(bool a_bDoubleByte)
{
    GeneratedFont l_font;
    l_font.m_nWidth = 64;
    l_font.m_nHeight = 16;
    l_font.m_fFontHeight = 0.08f;
    l_font.m_fBaselineHeight = 0.06f;
    l_font.m_fTextureWidth = 0.64f;
    l_font.m_fSpacingR = 0.01f;
    l_font.m_fSpacingB = 0.005f;
    l_font.m_glyphs = FuzzGlyphs();
    if (a_bDoubleByte) {
        l_font.m_nNumChars = 15;
        l_font.m_nIsDoubleByte = 1;
        l_font.m_fFontWidth = 0.08f;
        l_font.m_nNumCharsPerSheet = 4;
        l_font.m_nCols = 2;
        l_font.m_nRows = 2;
        l_font.m_nNumX = 2;
        l_font.m_nNumY = 2;
        // Shorter than the codes reach, with glyphs off every sheet and below 0 among them.
        l_font.m_dbMapping.resize(0xF000);
        for (size_t i = 0; i < l_font.m_dbMapping.size(); ++i) {
            l_font.m_dbMapping[i] = static_cast<int32_t>(i % 23) - 3;
        }
    }
    return l_font;
}

struct Fonts {
    qdv::fuzz::KeptInstall m_install;
    CTlkTable m_talkTable;
    CLumFont* m_apFonts[4] = {};

    Fonts()
    {
        SetLumErrorLogPath("/dev/null");
        if (!qdv::test::WriteGeneratedFont(m_install, "fzsingle", FuzzFont(false)) ||
            !qdv::test::WriteGeneratedFont(m_install, "fzdouble", FuzzFont(true))) {
            std::abort();
        }
        m_apFonts[0] = new CLumFont("fzsingle");
        m_apFonts[1] = new CLumFont("fzdouble");
        if (m_apFonts[0]->GetIndex() < 0 || m_apFonts[1]->GetIndex() < 0) {
            std::abort();
        }
        m_apFonts[2] = new CLumFont(m_apFonts[0]->GetIndex(), '*');
        m_apFonts[3] = new CLumFont(m_apFonts[1]->GetIndex(), '*');
        // Text objects asking for the masked variants find these.
        m_apFonts[0]->m_nMaskedVariant = m_apFonts[2]->GetIndex();
        m_apFonts[1]->m_nMaskedVariant = m_apFonts[3]->GetIndex();
    }
    // Shown in front of lines; without a model it draws and hits nothing.
    Gob m_marker{"fzmarker"};
};

constexpr int32_t kCodePages[8] = {0, 932, 936, 949, 950, 1252, 0, 437};

using qdv::fuzz::Check;

// The lines, the cursor and the view agree: every line is its bytes and no more, its fitting part
// lies within it, the cursor counts no more characters than its line has, and the view lies
// within the lines.
void CheckText(StringGob& a_text, int32_t a_nMaxLines)
{
    const List<CStringItem*>& l_lines = a_text.GetLines();
    Check(l_lines.Num() <= a_nMaxLines);
    for (int32_t i = 0; i < l_lines.Num(); ++i) {
        const CStringItem& r_line = *l_lines[i];
        Check(r_line.GetLength() >= 0 && std::strlen(r_line.GetText()) == static_cast<size_t>(r_line.GetLength()));
        Check(r_line.count >= 0 && r_line.count <= r_line.GetLength());
    }
    const LumTextCursor& l_cursor = a_text.GetCursor();
    if (l_cursor.line >= 0 && l_cursor.line < l_lines.Num()) {
        // The host's line operations leave the byte column as it was; every use of it is cut to
        // the line.
        const CStringItem& r_line = *l_lines[l_cursor.line];
        Check(l_cursor.column >= 0);
        Check(a_text.GetCursorColumn() <= a_text.CountCharacters(r_line.GetText(), r_line.GetLength()));
    }
    const LumStringViewState l_view = a_text.GetViewState();
    Check(l_view.m_nFirstLine >= 0 && l_view.m_nFirstLine <= l_lines.Num());
    Check(l_view.m_nVisibleLines >= 0 && l_view.m_nFirstLine + l_view.m_nVisibleLines <= l_lines.Num());
    Check(l_view.m_nLinesThatFit >= l_view.m_nVisibleLines);
}

int32_t Signed(const char* a_pArgument, int32_t a_nAt)
{
    return static_cast<int32_t>(static_cast<int8_t>(a_pArgument[a_nAt] == '\0' ? 0 : a_pArgument[a_nAt]));
}

void EditText(Fonts& a_fonts, const uint8_t* a_pData, const std::vector<char>& a_text, CLumFont* a_pFont,
              bool a_bWrap, float a_fMaxWidth)
{
    const int32_t l_nMaxLines = a_pData[3] == 255 ? StringGob::kUnlimitedLines : 1 + a_pData[3] % 16;
    StringGob l_text(a_pData[3] == 255 ? -1 : l_nMaxLines);
    if (a_pFont->IsMasked()) {
        l_text.SetMaskedFont(a_pFont->GetName(), '*');
    } else {
        l_text.SetFont(a_pFont->GetName());
    }
    Check(l_text.GetFont() == a_pFont);
    l_text.SetWordWrap(a_bWrap ? 1 : 0);
    l_text.SetWidth(a_fMaxWidth);
    if (a_pData[2] != 0) {
        l_text.SetHeight(static_cast<float>(a_pData[2]) * 0.005f);
    }
    // Zero bytes end the pieces; the text is terminated for the last one.
    std::vector<char> l_bytes(a_text);
    l_bytes.push_back('\0');
    size_t l_nAt = 0;
    auto l_nextPiece = [&]() -> const char* {
        if (l_nAt >= l_bytes.size()) {
            return nullptr;
        }
        const char* l_pPiece = l_bytes.data() + l_nAt;
        l_nAt += std::strlen(l_pPiece) + 1;
        return l_pPiece;
    };
    l_text.SetText(l_nextPiece());
    CheckText(l_text, l_nMaxLines);
    while (const char* l_pPiece = l_nextPiece()) {
        if (l_pPiece[0] == '\0') {
            continue;
        }
        const char* l_pArgument = l_pPiece + 1;
        const int32_t a = Signed(l_pArgument, 0);
        const int32_t b = a != 0 || l_pArgument[0] != '\0' ? Signed(l_pArgument, 1) : 0;
        switch (static_cast<uint8_t>(l_pPiece[0]) % 12) {
            case 0: l_text.InsertAtCursor(l_pArgument); break;
            case 1: l_text.DeleteAtCursor(a); break;
            case 2: l_text.SetCursorColumn(a); break;
            case 3: l_text.SetCursorLine(a); break;
            case 4: l_text.PlaceCursorAt(static_cast<float>(a) * 0.02f, static_cast<float>(b) * 0.02f, 0.0f); break;
            case 5: l_text.AppendText(l_pArgument); break;
            case 6:
                if (a % 4 == 0) {
                    l_text.AddLine(l_pArgument);
                } else if (a % 4 == 1) {
                    l_text.InsertLine(l_pArgument + (l_pArgument[0] != '\0'), b);
                } else if (a % 4 == 2) {
                    l_text.DeleteLine(b);
                } else {
                    l_text.SetLineText(b, l_pArgument + (l_pArgument[0] != '\0'));
                }
                break;
            case 7:
                if (a >= 0) {
                    l_text.ScrollToPixel(static_cast<float>(b) * 4.0f);
                } else {
                    l_text.SetFirstLine(b);
                }
                break;
            case 8: {
                l_text.ShowCursor(a & 1);
                l_text.Render(0);
                Vector l_vPoint{0.0f, 0.0f, 0.0f};
                const float l_fX = static_cast<float>(a) * 0.02f;
                const float l_fY = static_cast<float>(b) * 0.02f;
                l_text.HitTest({l_fX, l_fY, 1.0f}, {l_fX, l_fY, -1.0f}, &l_vPoint);
                // Many drawings in one input would pile up their calls.
                if (qdv::test::GLRecorder* l_pRecorder = qdv::test::GLRecorder::Active()) {
                    l_pRecorder->Clear();
                }
                break;
            }
            case 9:
                l_text.SetColorEntry(static_cast<uint8_t>(a), 0.5f, 0.5f, 0.5f, 1.0f);
                l_text.SetLineColor(b, static_cast<uint16_t>(a & 0xFF));
                break;
            case 10:
                l_text.SetHorizontalAlignment(static_cast<float>(a & 3) * 0.5f);
                l_text.SetVerticalAlignment(static_cast<float>(b & 1));
                l_text.Relayout();
                break;
            default:
                l_text.SetLineObject(a >= 0 ? &a_fonts.m_marker : nullptr, b);
                l_text.SetLineHeight(b, static_cast<float>(a & 31));
                break;
        }
        CheckText(l_text, l_nMaxLines);
    }
    // The marker outlives the text object: nothing further to let go of.
    Check(a_pFont->GetReferences() == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 4 || a_nSize > 4096) {
        return 0;
    }
    Fonts& l_fonts = qdv::fuzz::Kept<Fonts>();
    const uint8_t l_nSwitches = a_pData[0];
    TavSetDoubleByteMode((l_nSwitches & 1) != 0);
    CLumFont* l_pFont = l_fonts.m_apFonts[((l_nSwitches >> 1) & 1) + ((l_nSwitches >> 2) & 1) * 2];
    l_pFont->GetFontInfo()->reserved = kCodePages[l_nSwitches >> 5];
    const bool l_bWrap = (l_nSwitches & 8) != 0;
    const bool l_bKeepGoing = (l_nSwitches & 16) != 0;
    const float l_fMaxWidth = static_cast<float>(a_pData[1]) * 0.01f;
    const float l_fX = static_cast<float>(a_pData[2]) * 0.01f;
    const int32_t l_nColumn = a_pData[3] == 255 ? -1 : a_pData[3];

    // The text in a block of its own size, so a read past its end meets the sanitizer.
    const std::vector<char> l_text(a_pData + 4, a_pData + a_nSize);
    const char* l_pText = l_text.empty() ? nullptr : l_text.data();
    const auto l_nLength = static_cast<int32_t>(l_text.size());

    qdv::test::GLRecorder l_recorder;
    SetCurrentTextColor({});
    if (l_pFont->DrawText(l_pText, l_nLength) != l_nLength) {
        std::abort();
    }
    LumLineLayout l_line;
    l_pFont->LayoutLine(l_line, l_pText, l_nLength, l_fMaxWidth, l_bWrap);
    if (l_line.count < 0 || l_line.count > l_nLength || !(l_line.height >= l_line.ascent)) {
        std::abort();
    }
    LumTextCursor l_cursor;
    l_cursor.column = l_nColumn;
    l_pFont->PlaceCursor(l_cursor, l_pText, l_nLength, l_fX, l_bKeepGoing);
    if (l_cursor.column < 0 || l_cursor.column > l_nLength) {
        std::abort();
    }
    // The tag parser alone, from every position.
    for (int32_t i = 0; i < l_nLength; ++i) {
        ParseColorTag(l_pText + i, l_nLength - i);
    }
    EditText(l_fonts, a_pData, l_text, l_pFont, l_bWrap, l_fMaxWidth);
    Check(l_pFont->GetReferences() == 0);
    l_pFont->GetFontInfo()->reserved = 0;
    TavSetDoubleByteMode(false);
    return 0;
}
