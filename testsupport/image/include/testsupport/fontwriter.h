// Writer of bitmap-font fixtures: a font texture (targa) and its texture-info text (".txi") with
// the metrics the engine's fonts read.
//
// The texture shows each glyph as a box of texels in four quadrant colours (GlyphQuadrantColour),
// so a drawing that mirrors, swaps or shifts a glyph shows in its pixels; every other texel is
// transparent black. The texture-info text holds, one keyword a line:
//   numchars, fontheight, baselineheight, texturewidth, spacingR, spacingB, caretindent
//   upperleftcoords N / lowerrightcoords N   then N lines "u v 0" for codes 0 to the highest glyph
//                                            code; a code without a glyph gets an empty box at 0, 0
//   isdoublebyte, fontwidth, numcharspersheet, cols, rows     (a double-byte font only)
//   numx, numy                                                (when not 1)
//   dbmapping N                               then N lines of glyph numbers (when given)
// Coordinates: u from the left, v from the bottom of the texture, as GL samples it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdv::test {

class TempInstall;

struct FontGlyphBox {
    uint8_t m_nCode = 0;
    // Texels, from the image's top left.
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
};

struct GeneratedFont {
    int32_t m_nWidth = 64;
    int32_t m_nHeight = 16;
    int32_t m_nNumChars = 128;
    float m_fFontHeight = 0.0f;
    float m_fBaselineHeight = 0.0f;
    float m_fTextureWidth = 0.0f;
    float m_fSpacingR = 0.0f;
    float m_fSpacingB = 0.0f;
    float m_fCaretIndent = 0.0f;
    std::vector<FontGlyphBox> m_glyphs;
    int32_t m_nIsDoubleByte = 0;
    float m_fFontWidth = 0.0f;
    int32_t m_nNumCharsPerSheet = 0;
    int32_t m_nCols = 0;
    int32_t m_nRows = 0;
    int32_t m_nNumX = 1;
    int32_t m_nNumY = 1;
    std::vector<int32_t> m_dbMapping;
};

// A glyph box's texture coordinates as the texture-info text gives them.
struct FontBoxCoords {
    float m_fULeft;
    float m_fVUpper;
    float m_fURight;
    float m_fVLower;
};
FontBoxCoords GlyphCoords(const GeneratedFont& a_font, const FontGlyphBox& a_box);

// Red, green, blue of a quadrant (0 upper left, 1 upper right, 2 lower left, 3 lower right) of the
// font's a_nGlyph-th glyph; alpha is 255. Distinct for the quadrants of the first four glyphs.
std::array<uint8_t, 3> GlyphQuadrantColour(size_t a_nGlyph, int a_nQuadrant);

std::string FontTextureInfo(const GeneratedFont& a_font);
// RGBA texels, bottom row first (as the targa writer takes them).
std::vector<uint8_t> FontPixels(const GeneratedFont& a_font);
// Writes a_sName + ".tga" and a_sName + ".txi" below the installation; false when a write fails.
bool WriteGeneratedFont(const TempInstall& a_install, std::string_view a_sName, const GeneratedFont& a_font);

}  // namespace qdv::test
