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
// is the text. Seeds are in fuzz/corpus/fonttext:
//   mkdir -p build-fuzz/corpus-fonttext
//   build-fuzz/fuzz/fonttext_fuzz -max_total_time=180 build-fuzz/corpus-fonttext fuzz/corpus/fonttext
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "lumarin/lumerrorlog.h"
#include "lumarin/lumfont.h"
#include "tavbase/tavstring.h"
#include "tavbase/tlktable.h"
#include "testsupport/fontwriter.h"
#include "testsupport/glrecorder.h"
#include "testsupport/tempinstall.h"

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
    qdv::test::TempInstall m_install;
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
    }
};

Fonts& TheFonts()
{
    static Fonts* s_pFonts = new Fonts();
    return *s_pFonts;
}

constexpr int32_t kCodePages[8] = {0, 932, 936, 949, 950, 1252, 0, 437};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 4 || a_nSize > 4096) {
        return 0;
    }
    Fonts& l_fonts = TheFonts();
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
    l_pFont->GetFontInfo()->reserved = 0;
    TavSetDoubleByteMode(false);
    return 0;
}
