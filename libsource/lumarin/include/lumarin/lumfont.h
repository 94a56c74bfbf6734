// Bitmap fonts: text drawn with a font texture whose texture-info text carries the metrics
// (CLumFontInfo): per-code texture coordinates for single-byte characters, and for a double-byte
// font a grid of glyph cells on one or more texture sheets (the texture's tiles), reached through
// the dbmapping table (glyph number of lead byte x 256 + trail byte; a single-byte character uses
// trail byte 0). Sizes are world units, the metrics' own.
//
// Text may carry colour tags, recognised where a '<' stands and only when all their bytes lie
// within the text:
//   push  '<' 'c' r g b '>'  (6 bytes; r, g, b not 0)   the current colour is saved on the stack,
//                                                        then becomes (r, g, b) / 255 with alpha 1
//   pop   '<' '/' 'c' any    (4 bytes)                   the current colour comes back off it
// The stack has 16 entries and a rotating index, so the 17th nested push overwrites the colour the
// first one saved. Any other '<' is an ordinary character.
//
// A byte is a lead byte, taking the byte after it as its trail byte, while the talk table's
// double-byte switch is on and the byte is a lead byte of the font's code page or is 128 or above.
// A lead byte at the very end of a text has no trail byte and stands alone.
//
// Fonts live in one process-wide list in creation order (a listed font's index is its position);
// text objects share them and count their references. The current text colour, the colour stack,
// the pen and the vertex buffers are process-wide too. Engine thread only.
#pragma once

#include <cstdint>

#include "lumarin/requestpool.h"
#include "lumarin/safepointer.h"
#include "lumarin/texture.h"
#include "math3d/list.h"

class CStringItem;

// RGBA, each 0 to 1.
struct LumTextColor {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};

// What LayoutLine measures of one line of a text object: the bytes of its text that fit, their
// width, and the line's height and ascent (height above the baseline), which only grow.
struct LumLineLayout {
    int32_t count = 0;
    float width = 0.0f;
    float height = 0.0f;
    float ascent = 0.0f;
};

// A text object's edit cursor: the one-character text drawn for it, its line, its byte column on
// that line (-1 while it is to be placed by x) and its x from the line's left edge.
struct LumTextCursor {
    const char* text = nullptr;
    int32_t line = 0;
    int32_t column = 0;
    float x = 0.0f;
};

class CLumFont {
public:
    static constexpr int kNameSize = 16;

    // The font of the texture of that name, listed when the texture's font info has characters;
    // otherwise unlisted (index -1), its texture held all the same.
    explicit CLumFont(const char* a_pName);
    // A password font over the listed font at a_nBaseIndex: an owned copy of its font info in
    // which codes 32 to 255 take the mask character's coordinates (none, so nothing shows, when
    // the mask character has none), sharing its texture; listed. A base index outside the list
    // gives an unlisted font without font info.
    CLumFont(int32_t a_nBaseIndex, char a_cMask);
    // Frees an owned font info, releases the texture and, when listed, leaves the list (the later
    // fonts move down one index).
    ~CLumFont();
    CLumFont(const CLumFont&) = delete;
    CLumFont& operator=(const CLumFont&) = delete;

    // Draws a_nLength bytes of text at the current model-view position, applying its colour tags;
    // the caller has bound the font texture (a double-byte font binds its sheets itself). The pen
    // is back at 0 afterwards. Answers a_nLength.
    int32_t DrawText(const char* a_pText, int32_t a_nLength);
    // Measures the text of a line against a_fMaxWidth (0: no limit) and sets the line's count and
    // width; with a_bWrap a line too long breaks at its last blank after the first character. The
    // height and ascent grow to the font's.
    void LayoutLine(LumLineLayout& r_line, const char* a_pText, int32_t a_nLength, float a_fMaxWidth, bool a_bWrap);
    // Walks the characters of the text to the first one whose middle lies right of a_fX, the one
    // at the cursor's column, or (unless a_bKeepGoingAtLineFeeds) a line feed; the cursor's column
    // becomes its byte position and its x the width before it. Past the end: the text's length and
    // whole width. Column -1 thus finds the column under a_fX, and a_fX = 1000000 the x of the
    // column.
    void PlaceCursor(LumTextCursor& r_cursor, const char* a_pText, int32_t a_nLength, float a_fX,
                     bool a_bKeepGoingAtLineFeeds);
    // The same on a text object's line, over its own bytes.
    void LayoutLine(CStringItem& r_line, float a_fMaxWidth, bool a_bWrap);
    void PlaceCursor(LumTextCursor& r_cursor, const CStringItem& a_line, float a_fX, bool a_bKeepGoingAtLineFeeds);

    // Whether the byte leads a double-byte character of this font now (see above).
    bool IsLeadByte(unsigned char a_cByte) const;
    // The font's code page: the one its font info names, else the default one.
    uint32_t GetCodePage() const;

    // References of the text objects that use the font.
    int32_t AddReference() { return ++m_nReferences; }
    // Lowers them without deleting the font (a text object that moves to another font).
    int32_t RemoveReference() { return m_nReferences > 0 ? --m_nReferences : 0; }
    // Lowers the font's references and deletes it when none is left: 1 when it was deleted.
    static int32_t ReleaseReference(CLumFont* a_pFont);

    int32_t GetIndex() const { return m_nIndex; }
    const char* GetName() const { return m_aName; }
    // A masked font's own copy, else the texture's font info (asked each time: the texture may go
    // before the font); null when there are no metrics.
    CLumFontInfo* GetFontInfo() const;
    CLumTexture* GetTexture() const { return m_texture.Get(); }
    int32_t GetReferences() const { return m_nReferences; }
    bool IsMasked() const { return m_bMasked != 0; }

    // List index of the masked font made from this one; 0 when none (text objects keep it).
    int32_t m_nMaskedVariant = 0;

private:
    void AddToList();
    void DrawSingleByte(const CLumFontInfo& a_info, const char* a_pText, int32_t a_nLength);
    void DrawDoubleByte(const CLumFontInfo& a_info, const char* a_pText, int32_t a_nLength);

    int32_t m_nIndex = -1;
    char m_aName[kNameSize] = {};
    // A masked font's owned copy of its base font's info; null for other fonts.
    CLumFontInfo* m_pFontInfo = nullptr;
    SafePointer<CLumTexture> m_texture;
    int32_t m_nReferences = 0;
    uint8_t m_bMasked = 0;
};

// Applies the colour tag at the start of the a_nRemaining bytes of a_pText (see above) and answers
// its length, 4 or 6; 0, changing nothing, when no tag stands there.
int32_t ParseColorTag(const char* a_pText, int32_t a_nRemaining);

// The colour text is drawn in; (1, 1, 1, 1) at start. Text objects set it before drawing.
void SetCurrentTextColor(const LumTextColor& a_color);
const LumTextColor& GetCurrentTextColor();

// The listed fonts in list order.
const List<CLumFont*>& GetFontList();
// Deletes every listed font, last first, and gives the vertex buffers back to the pool (the engine
// window does this when it goes).
void DeleteAllFonts();
