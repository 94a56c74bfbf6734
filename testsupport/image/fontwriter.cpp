/*
 * Builds a bitmap font's two files from one list of glyph boxes: the texel image and the keyword
 * text of metrics and coordinates. WriteGeneratedFont encodes what FontPixels paints and stores it
 * beside the text from FontTextureInfo. Boxes count rows from the top while both outputs count
 * from the bottom, so GlyphCoords and FontPixels each flip the vertical axis; changing one flip
 * without the other makes the coordinates point at the wrong texels. Colours go by a glyph's place
 * in the list, coordinates by its code.
 */
#include "testsupport/fontwriter.h"

#include <algorithm>
#include <charconv>

#include "testsupport/imagewriters.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

namespace fontwriter_detail {

// Far apart in at least one channel from each other and from a dark clear colour.
constexpr std::array<uint8_t, 3> kQuadrantColours[] = {
    {255, 0, 0},   {0, 255, 0},   {0, 0, 255},   {255, 255, 0}, {255, 0, 255},   {0, 255, 255},
    {255, 128, 0}, {128, 0, 255}, {0, 128, 255}, {255, 0, 128}, {128, 255, 0},   {0, 255, 128},
    {255, 255, 255}, {128, 128, 128}, {128, 0, 0}, {0, 128, 0}};

// Shortest text that reads back as the same float, whatever the locale.
std::string FloatText(float a_fValue)
{
    // std::to_chars writes no terminating zero, so the string is cut at the end pointer it
    // returns.
    char l_aText[32];
    const auto l_result = std::to_chars(l_aText, l_aText + sizeof(l_aText), a_fValue);
    return std::string(l_aText, l_result.ptr);
}

void AppendLine(std::string& r_text, const char* a_pKeyword, const std::string& a_sValue)
{
    r_text += a_pKeyword;
    r_text += ' ';
    r_text += a_sValue;
    r_text += '\n';
}

}  // namespace fontwriter_detail

namespace fwd = fontwriter_detail;

FontBoxCoords GlyphCoords(const GeneratedFont& a_font, const FontGlyphBox& a_box)
{
    // With a 64 by 16 texture, a box at left 8, top 4, 16 wide and 8 high gives u 0.125 to 0.375
    // and v 0.75 down to 0.25. Both sides must be non-zero, as they divide.
    const auto l_fWidth = static_cast<float>(a_font.m_nWidth);
    const auto l_fHeight = static_cast<float>(a_font.m_nHeight);
    return {static_cast<float>(a_box.m_nLeft) / l_fWidth, 1.0f - static_cast<float>(a_box.m_nTop) / l_fHeight,
            static_cast<float>(a_box.m_nLeft + a_box.m_nWidth) / l_fWidth,
            1.0f - static_cast<float>(a_box.m_nTop + a_box.m_nHeight) / l_fHeight};
}

std::array<uint8_t, 3> GlyphQuadrantColour(size_t a_nGlyph, int a_nQuadrant)
{
    // A glyph takes four neighbouring entries: glyph 1, quadrant 2 reads entry 6. The table has
    // 16, so glyph 4 starts again with the colours of glyph 0.
    return fwd::kQuadrantColours[(a_nGlyph * 4 + static_cast<size_t>(a_nQuadrant)) % std::size(fwd::kQuadrantColours)];
}

std::string FontTextureInfo(const GeneratedFont& a_font)
{
    using fwd::AppendLine;
    using fwd::FloatText;
    std::string l_sText;
    AppendLine(l_sText, "numchars", std::to_string(a_font.m_nNumChars));
    AppendLine(l_sText, "fontheight", FloatText(a_font.m_fFontHeight));
    AppendLine(l_sText, "baselineheight", FloatText(a_font.m_fBaselineHeight));
    AppendLine(l_sText, "texturewidth", FloatText(a_font.m_fTextureWidth));
    AppendLine(l_sText, "spacingR", FloatText(a_font.m_fSpacingR));
    AppendLine(l_sText, "spacingB", FloatText(a_font.m_fSpacingB));
    AppendLine(l_sText, "caretindent", FloatText(a_font.m_fCaretIndent));
    int32_t l_nCodes = 0;
    // The lists are indexed by code, so they reach one past the highest: codes 65 and 66 make 67
    // lines in each list. Without glyphs the count is 0 and only the two heading lines remain.
    for (const FontGlyphBox& l_box : a_font.m_glyphs) {
        l_nCodes = std::max<int32_t>(l_nCodes, l_box.m_nCode + 1);
    }
    std::vector<FontBoxCoords> l_coords(static_cast<size_t>(l_nCodes), FontBoxCoords{0.0f, 0.0f, 0.0f, 0.0f});
    for (const FontGlyphBox& l_box : a_font.m_glyphs) {
        // If two boxes share a code, the later one's coordinates stand.
        l_coords[l_box.m_nCode] = GlyphCoords(a_font, l_box);
    }
    std::string l_sUpperLeft = "upperleftcoords " + std::to_string(l_nCodes) + "\n";
    std::string l_sLowerRight = "lowerrightcoords " + std::to_string(l_nCodes) + "\n";
    for (const FontBoxCoords& l_box : l_coords) {
        l_sUpperLeft += FloatText(l_box.m_fULeft) + " " + FloatText(l_box.m_fVUpper) + " 0\n";
        l_sLowerRight += FloatText(l_box.m_fURight) + " " + FloatText(l_box.m_fVLower) + " 0\n";
    }
    l_sText += l_sUpperLeft + l_sLowerRight;
    if (a_font.m_nIsDoubleByte != 0) {
        AppendLine(l_sText, "isdoublebyte", std::to_string(a_font.m_nIsDoubleByte));
        AppendLine(l_sText, "fontwidth", FloatText(a_font.m_fFontWidth));
        AppendLine(l_sText, "numcharspersheet", std::to_string(a_font.m_nNumCharsPerSheet));
        AppendLine(l_sText, "cols", std::to_string(a_font.m_nCols));
        AppendLine(l_sText, "rows", std::to_string(a_font.m_nRows));
    }
    if (a_font.m_nNumX != 1 || a_font.m_nNumY != 1) {
        AppendLine(l_sText, "numx", std::to_string(a_font.m_nNumX));
        AppendLine(l_sText, "numy", std::to_string(a_font.m_nNumY));
    }
    if (!a_font.m_dbMapping.empty()) {
        AppendLine(l_sText, "dbmapping", std::to_string(a_font.m_dbMapping.size()));
        for (const int32_t l_nGlyph : a_font.m_dbMapping) {
            l_sText += std::to_string(l_nGlyph);
            l_sText += '\n';
        }
    }
    return l_sText;
}

std::vector<uint8_t> FontPixels(const GeneratedFont& a_font)
{
    const int32_t W = a_font.m_nWidth;
    const int32_t H = a_font.m_nHeight;
    std::vector<uint8_t> l_pixels(static_cast<size_t>(W) * static_cast<size_t>(H) * 4, 0);
    for (size_t g = 0; g < a_font.m_glyphs.size(); ++g) {
        const FontGlyphBox& l_box = a_font.m_glyphs[g];
        for (int32_t l_nRow = 0; l_nRow < l_box.m_nHeight; ++l_nRow) {
            for (int32_t l_nColumn = 0; l_nColumn < l_box.m_nWidth; ++l_nColumn) {
                const int32_t x = l_box.m_nLeft + l_nColumn;
                const int32_t l_nFromTop = l_box.m_nTop + l_nRow;
                // A box may reach over the image's edge; its outside texels are dropped here,
                // before x and the row go into the unsigned index.
                if (x < 0 || x >= W || l_nFromTop < 0 || l_nFromTop >= H) {
                    continue;
                }
                // Doubling avoids a rounded half: in a box 5 wide, columns 0 to 2 count as left, 3
                // and 4 as right.
                const int l_nQuadrant =
                    (2 * l_nColumn >= l_box.m_nWidth ? 1 : 0) + (2 * l_nRow >= l_box.m_nHeight ? 2 : 0);
                const std::array<uint8_t, 3> l_colour = GlyphQuadrantColour(g, l_nQuadrant);
                // Row 0 of the buffer is the bottom one: with H 16, a texel 4 rows from the top
                // lands in row 11.
                const size_t l_nAt = (static_cast<size_t>(H - 1 - l_nFromTop) * static_cast<size_t>(W) + x) * 4;
                l_pixels[l_nAt] = l_colour[0];
                l_pixels[l_nAt + 1] = l_colour[1];
                l_pixels[l_nAt + 2] = l_colour[2];
                l_pixels[l_nAt + 3] = 255;
            }
        }
    }
    return l_pixels;
}

bool WriteGeneratedFont(const TempInstall& a_install, std::string_view a_sName, const GeneratedFont& a_font)
{
    const std::string l_sName(a_sName);
    const std::string l_sImage = TargaImage(a_font.m_nWidth, a_font.m_nHeight, 4, FontPixels(a_font));
    // The text is tried only after the image was written, so a false result may leave the image
    // alone on disk.
    return a_install.WriteFile(l_sName + ".tga", l_sImage) && a_install.WriteFile(l_sName + ".txi", FontTextureInfo(a_font));
}

}  // namespace qdv::test
