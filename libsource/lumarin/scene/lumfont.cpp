/*
 * Draws and measures text in bitmap fonts and keeps the list of fonts. DrawText packs the current
 * colour and turns each character into two textured triangles, gathered in one buffer for
 * single-byte fonts or one per texture sheet for double-byte fonts; a buffer is drawn when full
 * and at the end of the text. LayoutLine and PlaceCursor only add up widths and leave colour and
 * pen alone. Colour, colour stack, pen and buffers are one state shared by all fonts, so a colour
 * set by a tag in one text stays in force for the next.
 */
#include "lumarin/lumfont.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "lumarin/leadbytes.h"
#include "lumarin/lumstring.h"
#include "lumarin/requestpooldraw.h"
#include "tavbase/tavstring.h"

namespace lumfont_cpp {

// A vertex: u, v, colour bytes R G B A, x, y, z (the records DrawColoredVertices draws).
constexpr int32_t kVertexBytes = 24;
// The two triangles of a glyph share no vertices, hence six; the first 100 vertices hold 16 whole
// glyphs.
constexpr int32_t kGlyphVertices = 6;
constexpr int32_t kFirstVertices = 100;
// Vertices one buffer holds at most; a longer text is drawn in several batches, so a chat line of
// any length costs a bounded buffer.
constexpr int32_t kMaxBatchVertices = kGlyphVertices * 8192;
// No dbmapping names a glyph on a sheet past this one (it has 65536 entries at most), however
// many characters a font claims.
constexpr int64_t kMaxSheets = 65536;
// Deeper nesting wraps around: the 17th open tag saves its colour over the one the first tag
// saved.
constexpr int32_t kColorStackSize = 16;

// Capacity and count are in vertices, not bytes. The count stays a multiple of six, since PutGlyph
// adds whole glyphs and DrawBuffer sets it back to 0.
struct VertexBuffer {
    RequestHandle m_nHandle = kNoRequest;
    int32_t m_nCapacity = 0;
    int32_t m_nCount = 0;
};

// The pen is the x reached in the text being drawn. The packed bytes lag behind the colour until
// PackColour runs. The sheets vector is indexed by sheet number.
struct FontState {
    List<CLumFont*> fonts;
    LumTextColor colour;
    LumTextColor stack[kColorStackSize];
    int32_t stackIndex = 0;
    float pen = 0.0f;
    uint8_t packed[4] = {255, 255, 255, 255};
    VertexBuffer single;
    std::vector<VertexBuffer> sheets;
};

FontState& State()
{
    static FontState s_state;
    return s_state;
}

// Stands in for the font info of a font without metrics: everything measures 0.
const CLumFontInfo& NoMetrics()
{
    static const CLumFontInfo s_info;
    return s_info;
}

enum class TagKind { kNone, kPop, kPush };

// The length of the colour tag at the text (0 when there is none) without applying it.
int32_t ColorTagAt(const char* a_pText, int32_t a_nRemaining, TagKind* r_pKind = nullptr)
{
    // An opening tag carries three raw colour bytes between "<c" and ">". They may hold anything
    // but 0, so even a '>' among them is read as colour; only the sixth byte closes the tag.
    TagKind l_kind = TagKind::kNone;
    int32_t l_nLength = 0;
    if (a_nRemaining >= 4 && a_pText[0] == '<' && a_pText[1] == '/' && a_pText[2] == 'c') {
        l_kind = TagKind::kPop;
        l_nLength = 4;
    } else if (a_nRemaining >= 6 && a_pText[0] == '<' && a_pText[1] == 'c' && a_pText[2] != '\0' &&
               a_pText[3] != '\0' && a_pText[4] != '\0' && a_pText[5] == '>') {
        l_kind = TagKind::kPush;
        l_nLength = 6;
    }
    if (r_pKind != nullptr) {
        *r_pKind = l_kind;
    }
    return l_nLength;
}

// A channel as a colour byte, truncated; values outside 0 to 1 saturate.
uint8_t PackChannel(float a_fValue)
{
    const float l_fScaled = a_fValue * 255.0f;
    // Written as a negated comparison so that NaN, which fails every ordering test, ends as 0
    // instead of reaching the cast.
    if (!(l_fScaled > 0.0f)) {
        return 0;
    }
    return l_fScaled >= 255.0f ? 255 : static_cast<uint8_t>(l_fScaled);
}

// Has to run after a colour change before the next glyph, because PutVertex copies the packed
// bytes and not the colour.
void PackColour()
{
    FontState& s = State();
    s.packed[0] = PackChannel(s.colour.r);
    s.packed[1] = PackChannel(s.colour.g);
    s.packed[2] = PackChannel(s.colour.b);
    s.packed[3] = PackChannel(s.colour.a);
}

// A quotient that stays 0 for a font whose texture width is missing.
float Ratio(float a_fValue, float a_fDivisor) { return a_fDivisor != 0.0f ? a_fValue / a_fDivisor : 0.0f; }

// The two lists can differ in length, so both are checked; a code may index them only after this
// returned true.
bool HasCoordinates(const CLumFontInfo& a_info, unsigned char a_cCode)
{
    return a_cCode < a_info.upperleftcoords.Num() && a_cCode < a_info.lowerrightcoords.Num();
}

// The width of a code's texture box; 0 for a code without coordinates.
float CoordinateWidth(const CLumFontInfo& a_info, unsigned char a_cCode)
{
    if (!HasCoordinates(a_info, a_cCode)) {
        return 0.0f;
    }
    // The box is in texture coordinates and texturewidth scales it to text units: from 0.25 to 0.5
    // with a texturewidth of 2 is 0.5 wide.
    return (a_info.lowerrightcoords[a_cCode].x - a_info.upperleftcoords[a_cCode].x) * a_info.texturewidth;
}

struct GlyphQuad {
    float m_fULeft, m_fURight, m_fVUpper, m_fVLower;
    float m_fLeft, m_fRight, m_fLower, m_fUpper;
};

// Each vertex takes the colour packed at this moment, so one batch can hold text of several
// colours.
void PutVertex(uint8_t* r_pRecord, float a_fU, float a_fV, float a_fX, float a_fY)
{
    const float l_fZ = 0.0f;
    std::memcpy(r_pRecord, &a_fU, 4);
    std::memcpy(r_pRecord + 4, &a_fV, 4);
    std::memcpy(r_pRecord + 8, State().packed, 4);
    std::memcpy(r_pRecord + 12, &a_fX, 4);
    std::memcpy(r_pRecord + 16, &a_fY, 4);
    std::memcpy(r_pRecord + 20, &l_fZ, 4);
}

// Two triangles: lower left, lower right, upper left; upper left, lower right, upper right.
void PutGlyph(VertexBuffer& r_buffer, const GlyphQuad& a_quad)
{
    // The address is fetched anew for each glyph, since MakeRoom may have resized the request in
    // between. MakeRoom must have returned true just before: the capacity is not checked here.
    uint8_t* l_pRecord = static_cast<uint8_t*>(RequestPoolGetData(r_buffer.m_nHandle, 0)) +
                         int64_t{r_buffer.m_nCount} * kVertexBytes;
    const GlyphQuad& q = a_quad;
    PutVertex(l_pRecord, q.m_fULeft, q.m_fVLower, q.m_fLeft, q.m_fLower);
    PutVertex(l_pRecord + 24, q.m_fURight, q.m_fVLower, q.m_fRight, q.m_fLower);
    PutVertex(l_pRecord + 48, q.m_fULeft, q.m_fVUpper, q.m_fLeft, q.m_fUpper);
    PutVertex(l_pRecord + 72, q.m_fULeft, q.m_fVUpper, q.m_fLeft, q.m_fUpper);
    PutVertex(l_pRecord + 96, q.m_fURight, q.m_fVLower, q.m_fRight, q.m_fLower);
    PutVertex(l_pRecord + 120, q.m_fURight, q.m_fVUpper, q.m_fRight, q.m_fUpper);
    r_buffer.m_nCount += kGlyphVertices;
}

// Room for one more glyph, the buffer first made for 100 vertices and grown towards a_nWanted (at
// most one batch). False when the batch is full or the pool refused.
bool MakeRoom(VertexBuffer& r_buffer, int64_t a_nWanted)
{
    const int32_t l_nNeeded = r_buffer.m_nCount + kGlyphVertices;
    if (l_nNeeded <= r_buffer.m_nCapacity) {
        return true;
    }
    // A buffer of 100 vertices takes 16 glyphs; the 17th needs 102, and with 120 wanted the buffer
    // grows to 120. At 49152 the clamp gives less than is needed, which marks a full batch. Growth
    // can come in mid-text, so the vertices already written have to survive the resize.
    const int32_t l_nTarget = static_cast<int32_t>(
        std::clamp<int64_t>(std::max<int64_t>(a_nWanted, l_nNeeded), kFirstVertices, kMaxBatchVertices));
    if (l_nTarget < l_nNeeded) {
        return false;
    }
    if (r_buffer.m_nHandle == kNoRequest) {
        if (RequestPoolAllocate(1, l_nTarget * kVertexBytes, 0, 0, r_buffer.m_nHandle) == kNoRequest) {
            return false;
        }
    } else if (!RequestPool().Resize(r_buffer.m_nHandle, l_nTarget * kVertexBytes)) {
        // The capacity stays as it was, so the caller can draw what the buffer holds and fill it
        // again.
        return false;
    }
    r_buffer.m_nCapacity = l_nTarget;
    return true;
}

// Handle and capacity are kept, so the next text reuses the memory.
void DrawBuffer(VertexBuffer& r_buffer)
{
    if (r_buffer.m_nCount > 0) {
        RequestPool().Flush(r_buffer.m_nHandle);
        DrawColoredVertices(kPrimTriangles, r_buffer.m_nHandle, r_buffer.m_nCount);
    }
    r_buffer.m_nCount = 0;
}

// The reset puts the handle back to kNoRequest, so a later MakeRoom allocates afresh instead of
// resizing a freed request.
void FreeBuffer(VertexBuffer& r_buffer)
{
    RequestPoolFreeChecked(r_buffer.m_nHandle);
    r_buffer = VertexBuffer{};
}

}  // namespace lumfont_cpp

namespace lfc = lumfont_cpp;

// ---------------------------------------------------------------------------------------------
// Colour and list

int32_t ParseColorTag(const char* a_pText, int32_t a_nRemaining)
{
    // Stays kNone for null text or when no tag is found; then colour and stack are untouched and
    // the result is 0.
    lfc::TagKind l_kind = lfc::TagKind::kNone;
    const int32_t l_nLength = a_pText != nullptr ? lfc::ColorTagAt(a_pText, a_nRemaining, &l_kind) : 0;
    lfc::FontState& s = lfc::State();
    if (l_kind == lfc::TagKind::kPop) {
        // Adding 15 before the modulo steps back one slot without going negative: 1 becomes 0, and
        // 0 becomes 15.
        s.stackIndex = (s.stackIndex + lfc::kColorStackSize - 1) % lfc::kColorStackSize;
        s.colour = s.stack[s.stackIndex];
    } else if (l_kind == lfc::TagKind::kPush) {
        // The old colour is saved before the index moves on, so a closing tag, which moves back
        // first, finds it there. The tag has no alpha byte, so its colour is opaque.
        s.stack[s.stackIndex] = s.colour;
        s.stackIndex = (s.stackIndex + 1) % lfc::kColorStackSize;
        s.colour = {static_cast<unsigned char>(a_pText[2]) / 255.0f, static_cast<unsigned char>(a_pText[3]) / 255.0f,
                    static_cast<unsigned char>(a_pText[4]) / 255.0f, 1.0f};
    }
    return l_nLength;
}

// Shows from the next DrawText, which packs the colour at its start. The saved colours on the
// stack are left alone.
void SetCurrentTextColor(const LumTextColor& a_color) { lfc::State().colour = a_color; }

// Refers to the live colour, which later tags change; a caller that wants to restore it must keep
// a copy.
const LumTextColor& GetCurrentTextColor() { return lfc::State().colour; }

const List<CLumFont*>& GetFontList() { return lfc::State().fonts; }

// Deletes from the back, so no other font needs a new index; the destructor normally takes the
// font out of the list. Reference counts are not consulted, so no font pointer may be used
// afterwards. The buffers are freed too, and the next text drawn allocates new ones.
void DeleteAllFonts()
{
    List<CLumFont*>& l_fonts = lfc::State().fonts;
    while (l_fonts.Num() > 0) {
        CLumFont* l_pFont = l_fonts[l_fonts.Num() - 1];
        delete l_pFont;
        // A font that had lost its place in the list would leave it as it was.
        if (l_fonts.Num() > 0 && l_fonts[l_fonts.Num() - 1] == l_pFont) {
            l_fonts.RemoveAt(l_fonts.Num() - 1);
        }
    }
    lfc::FreeBuffer(lfc::State().single);
    for (lfc::VertexBuffer& l_buffer : lfc::State().sheets) {
        lfc::FreeBuffer(l_buffer);
    }
    lfc::State().sheets.clear();
}

// ---------------------------------------------------------------------------------------------
// CLumFont

CLumFont::CLumFont(const char* a_pName)
{
    std::strncpy(m_aName, a_pName != nullptr ? a_pName : "", kNameSize - 1);
    CLumTexture* l_pTexture = ::GetTexture(a_pName, nullptr);
    m_texture.Assign(l_pTexture);
    const CLumFontInfo* l_pInfo = GetFontInfo();
    // A font without metrics or characters stays out of the list and so has no index on which a
    // masked font could be based.
    if (l_pInfo != nullptr && l_pInfo->numchars != 0) {
        AddToList();
    }
}

CLumFont::CLumFont(int32_t a_nBaseIndex, char a_cMask)
{
    const List<CLumFont*>& l_fonts = lfc::State().fonts;
    // Set first, so that GetFontInfo answers from this font's own metrics. An index outside the
    // list ends the constructor before texture, metrics and list entry are set.
    m_bMasked = 1;
    if (a_nBaseIndex < 0 || a_nBaseIndex >= l_fonts.Num()) {
        return;
    }
    const CLumFont* l_pBase = l_fonts[a_nBaseIndex];
    std::memcpy(m_aName, l_pBase->m_aName, kNameSize);
    m_texture.Assign(l_pBase->GetTexture());
    if (const CLumFontInfo* l_pBaseInfo = l_pBase->GetFontInfo()) {
        // A copy, because the coordinates are overwritten below while the base font must keep its
        // real glyphs. This font owns it, and the destructor deletes it.
        m_pFontInfo = new CLumFontInfo(*l_pBaseInfo);
        List<Vector>& l_upperLeft = m_pFontInfo->upperleftcoords;
        List<Vector>& l_lowerRight = m_pFontInfo->lowerrightcoords;
        const auto l_cMask = static_cast<unsigned char>(a_cMask);
        // Without coordinates of its own the mask shows nothing rather than the hidden text.
        const bool l_bHasMask = lfc::HasCoordinates(*m_pFontInfo, l_cMask);
        // Taken by value before the loop, which overwrites the mask's own entry along with the
        // others.
        const Vector l_vUpperLeft = l_bHasMask ? l_upperLeft[l_cMask] : Vector{};
        const Vector l_vLowerRight = l_bHasMask ? l_lowerRight[l_cMask] : Vector{};
        // Every printable code hides behind the mask, accented letters too: a password must not show
        // any of its characters.
        for (int32_t l_nCode = 32; l_nCode <= 255; ++l_nCode) {
            if (l_nCode < l_upperLeft.Num()) {
                l_upperLeft[l_nCode] = l_vUpperLeft;
            }
            if (l_nCode < l_lowerRight.Num()) {
                l_lowerRight[l_nCode] = l_vLowerRight;
            }
        }
    }
    AddToList();
}

CLumFont::~CLumFont()
{
    delete m_pFontInfo;
    m_pFontInfo = nullptr;
    // Read before the next line clears the member, as the pointer is still needed for the release.
    CLumTexture* l_pTexture = m_texture.Get();
    m_texture.Assign(nullptr);
    CLumTexture::Release(l_pTexture);
    List<CLumFont*>& l_fonts = lfc::State().fonts;
    // Only the font's own entry is removed; one that never entered the list leaves the others
    // alone.
    if (m_nIndex >= 0 && m_nIndex < l_fonts.Num() && l_fonts[m_nIndex] == this) {
        // Keeps each font's index equal to its place: removing 2 from a list of five turns 3 and 4
        // into 2 and 3. An index stored elsewhere may name another font afterwards.
        for (int32_t i = m_nIndex + 1; i < l_fonts.Num(); ++i) {
            --l_fonts[i]->m_nIndex;
        }
        l_fonts.RemoveAt(m_nIndex);
    }
}

void CLumFont::AddToList()
{
    List<CLumFont*>& l_fonts = lfc::State().fonts;
    const int32_t l_nIndex = l_fonts.Num();
    if (l_fonts.Add(this) >= 0) {
        m_nIndex = l_nIndex;
    }
}

// Returns 1 when the font was deleted and its pointer must no longer be used, otherwise 0. A font
// whose count is already 0 is deleted as well.
int32_t CLumFont::ReleaseReference(CLumFont* a_pFont)
{
    if (a_pFont == nullptr) {
        return 0;
    }
    if (a_pFont->m_nReferences > 0) {
        --a_pFont->m_nReferences;
    }
    if (a_pFont->m_nReferences > 0) {
        return 0;
    }
    delete a_pFont;
    return 1;
}

// A masked font never answers from its texture, whose metrics would bring the hidden glyphs back.
// The result can be null, so callers test it or fall back to NoMetrics.
CLumFontInfo* CLumFont::GetFontInfo() const
{
    if (m_bMasked) {
        return m_pFontInfo;
    }
    return m_texture.Get() != nullptr ? m_texture.Get()->GetFontInfo() : nullptr;
}

uint32_t CLumFont::GetCodePage() const
{
    // The field of the font info that no texture-info keyword sets holds the code page.
    const CLumFontInfo* l_pInfo = GetFontInfo();
    if (l_pInfo != nullptr && l_pInfo->reserved != 0) {
        return static_cast<uint32_t>(l_pInfo->reserved);
    }
    return GetDefaultCodePage();
}

// With double-byte mode off no byte leads and each is a character of its own; with it on, every
// byte from 128 up leads, whatever the code page.
bool CLumFont::IsLeadByte(unsigned char a_cByte) const
{
    return TavIsDoubleByteMode() && (a_cByte >= 128 || IsCodePageLeadByte(GetCodePage(), a_cByte));
}

// ---------------------------------------------------------------------------------------------
// Drawing

int32_t CLumFont::DrawText(const char* a_pText, int32_t a_nLength)
{
    const CLumFontInfo* l_pInfo = GetFontInfo();
    if (a_pText == nullptr || a_nLength <= 0 || l_pInfo == nullptr) {
        // The given length comes back on every path, so the result does not tell whether anything
        // was drawn.
        return a_nLength;
    }
    lfc::PackColour();
    if (l_pInfo->isdoublebyte != 0) {
        DrawDoubleByte(*l_pInfo, a_pText, a_nLength);
    } else {
        DrawSingleByte(*l_pInfo, a_pText, a_nLength);
    }
    // Each call starts at x 0, so placing the text is left to the caller. Neither loop treats a
    // line feed specially.
    lfc::State().pen = 0.0f;
    return a_nLength;
}

void CLumFont::DrawSingleByte(const CLumFontInfo& a_info, const char* a_pText, int32_t a_nLength)
{
    lfc::FontState& s = lfc::State();
    // With baselineheight 12, fontheight 16 and spacingB 0 the quads reach from -4 to 12.
    const float l_fLower = a_info.baselineheight - a_info.fontheight + a_info.spacingB;
    const float l_fUpper = a_info.baselineheight + a_info.spacingB;
    // Room for one glyph per byte is asked for at once, so the buffer need not grow in small
    // steps: 50 bytes want 300 vertices.
    const int64_t l_nWanted = int64_t{a_nLength} * lfc::kGlyphVertices;
    for (int32_t i = 0; i < a_nLength;) {
        if (a_pText[i] == '<') {
            if (const int32_t l_nTag = ParseColorTag(a_pText + i, a_nLength - i)) {
                lfc::PackColour();
                i += l_nTag;
                continue;
            }
        }
        const auto l_cCode = static_cast<unsigned char>(a_pText[i++]);
        // The spacing goes in front of the glyph, so the first one starts at spacingR, and a code
        // without coordinates still moves the pen by that much.
        s.pen += a_info.spacingR;
        const float l_fLeft = s.pen;
        s.pen += lfc::CoordinateWidth(a_info, l_cCode);
        if (!lfc::HasCoordinates(a_info, l_cCode)) {
            continue;
        }
        const Vector& l_vUpperLeft = a_info.upperleftcoords[l_cCode];
        const Vector& l_vLowerRight = a_info.lowerrightcoords[l_cCode];
        // Drawing empties a full buffer, so the second try finds room. If the pool still refuses,
        // the glyph is left out, but the pen has already moved past it.
        if (!lfc::MakeRoom(s.single, l_nWanted)) {
            lfc::DrawBuffer(s.single);
            if (!lfc::MakeRoom(s.single, l_nWanted)) {
                continue;
            }
        }
        lfc::PutGlyph(s.single, {l_vUpperLeft.x, l_vLowerRight.x, l_vUpperLeft.y, l_vLowerRight.y, l_fLeft, s.pen,
                                 l_fLower, l_fUpper});
    }
    lfc::DrawBuffer(s.single);
}

void CLumFont::DrawDoubleByte(const CLumFontInfo& a_info, const char* a_pText, int32_t a_nLength)
{
    lfc::FontState& s = lfc::State();
    // Without a grid no glyph has a cell to come from.
    if (a_info.numcharspersheet <= 0 || a_info.cols <= 0 || a_info.numchars < 0) {
        return;
    }
    // The extra sheet takes the remainder: 1000 characters at 256 a sheet give 3 + 1 = 4 sheets,
    // numbered 0 to 3. Glyphs beyond them are skipped below, which bounds the sheets vector.
    const int64_t l_nSheets = std::min(int64_t{a_info.numchars} / a_info.numcharspersheet + 1, lfc::kMaxSheets);
    const float l_fLower = a_info.baselineheight - a_info.fontheight + a_info.spacingB;
    const float l_fUpper = a_info.baselineheight + a_info.spacingB;
    const float l_fCellU = lfc::Ratio(a_info.fontwidth, a_info.texturewidth);
    const float l_fCellV = lfc::Ratio(a_info.fontheight, a_info.texturewidth);
    CLumTexture* l_pTexture = GetTexture();
    // A sheet is bound only when it has glyphs to draw: an empty one would show nothing.
    auto l_drawSheet = [&](size_t a_nSheet) {
        if (s.sheets[a_nSheet].m_nCount > 0 && l_pTexture != nullptr) {
            l_pTexture->Bind(static_cast<int32_t>(a_nSheet));
        }
        lfc::DrawBuffer(s.sheets[a_nSheet]);
    };
    for (int32_t i = 0; i < a_nLength;) {
        if (a_pText[i] == '<') {
            if (const int32_t l_nTag = ParseColorTag(a_pText + i, a_nLength - i)) {
                lfc::PackColour();
                i += l_nTag;
                continue;
            }
        }
        auto l_cLead = static_cast<unsigned char>(a_pText[i]);
        unsigned char l_cTrail = 0;
        // A lead byte at the very end has no trail byte and is handled as a single character, so
        // nothing past the text is read.
        const bool l_bTookTrail = i + 1 < a_nLength && IsLeadByte(l_cLead);
        if (l_bTookTrail) {
            l_cTrail = static_cast<unsigned char>(a_pText[i + 1]);
        }
        i += l_bTookTrail ? 2 : 1;
        // Done after the real bytes have set the step, so a two-byte character shows one star, not
        // two.
        if (m_bMasked) {
            l_cLead = '*';
            l_cTrail = 0;
        }
        const bool l_bSingle = !l_bTookTrail || m_bMasked;
        s.pen += a_info.spacingR;
        const float l_fLeft = s.pen;
        s.pen += l_bTookTrail ? a_info.fontwidth : lfc::CoordinateWidth(a_info, l_cLead);

        // The bytes 0x81 0x40 give 129 * 256 + 64 = 33088; a single 'A' (65) has trail 0 and looks
        // up 16640. A single character also needs coordinates, because its u range comes from
        // them.
        const int32_t l_nMapping = l_cLead * 256 + l_cTrail;
        if (l_nMapping >= a_info.dbmapping.Num() || (l_bSingle && !lfc::HasCoordinates(a_info, l_cLead))) {
            continue;
        }
        const int32_t l_nGlyph = a_info.dbmapping[l_nMapping];
        if (l_nGlyph < 0 || l_nGlyph / a_info.numcharspersheet >= l_nSheets) {
            continue;
        }
        // Glyph 300 with 256 characters a sheet and 16 columns is on sheet 1 in cell 44, which is
        // column 12 of row 2.
        const size_t l_nSheet = static_cast<size_t>(l_nGlyph / a_info.numcharspersheet);
        const int32_t l_nCell = l_nGlyph % a_info.numcharspersheet;
        const auto l_fColumn = static_cast<float>(l_nCell % a_info.cols);
        const auto l_fRow = static_cast<float>(l_nCell / a_info.cols);
        lfc::GlyphQuad l_quad{};
        if (l_bSingle) {
            l_quad.m_fULeft = a_info.upperleftcoords[l_cLead].x;
            l_quad.m_fURight = a_info.lowerrightcoords[l_cLead].x;
        } else {
            l_quad.m_fULeft = lfc::Ratio(l_fColumn * a_info.fontwidth, a_info.texturewidth);
            l_quad.m_fURight = l_quad.m_fULeft + l_fCellU;
        }
        // Rows count down from v = 1: row 2 with fontheight 16 and texturewidth 256 has its upper
        // edge at 1 - 32 / 256 = 0.875 and its lower edge at 0.8125.
        l_quad.m_fVUpper = 1.0f - lfc::Ratio(l_fRow * a_info.fontheight, a_info.texturewidth);
        l_quad.m_fVLower = l_quad.m_fVUpper - l_fCellV;
        l_quad.m_fLeft = l_fLeft;
        l_quad.m_fRight = s.pen;
        l_quad.m_fLower = l_fLower;
        l_quad.m_fUpper = l_fUpper;

        // Resizing may move the buffers, so the reference below is taken only afterwards.
        if (l_nSheet >= s.sheets.size()) {
            s.sheets.resize(l_nSheet + 1);
        }
        lfc::VertexBuffer& l_buffer = s.sheets[l_nSheet];
        // Sheet buffers grow by doubling: a text may spread over many sheets.
        const int64_t l_nWanted = int64_t{l_buffer.m_nCapacity} * 2;
        // The first glyph of a new sheet gets 100 vertices, the 17th raises that to 200, and so on
        // up to one batch.
        if (!lfc::MakeRoom(l_buffer, l_nWanted)) {
            l_drawSheet(l_nSheet);
            if (!lfc::MakeRoom(l_buffer, l_nWanted)) {
                continue;
            }
        }
        lfc::PutGlyph(l_buffer, l_quad);
    }
    // Glyphs come out sheet by sheet, not in text order. Sheets that an earlier font used hold no
    // vertices now and are passed over.
    for (size_t l_nSheet = 0; l_nSheet < s.sheets.size(); ++l_nSheet) {
        l_drawSheet(l_nSheet);
    }
}

// ---------------------------------------------------------------------------------------------
// Measuring

namespace lumfont_cpp {

// The width LayoutLine and PlaceCursor measure for a character that starts with the byte.
float MeasureWidth(const CLumFont& a_font, const CLumFontInfo& a_info, unsigned char a_cCode)
{
    if (a_info.isdoublebyte != 0 && (a_cCode >= 128 || IsCodePageLeadByte(a_font.GetCodePage(), a_cCode))) {
        return a_info.fontwidth;
    }
    return CoordinateWidth(a_info, a_cCode);
}

}  // namespace lumfont_cpp

// Finds how many bytes fit on one line and how wide they are. Ascent and height only grow, so the
// caller must reset them for a fresh line. The count leaves out the line feed or blank it stops
// at. It is 0 when the first character is wider than the limit, so a caller that cuts text by
// counts must step on by itself.
void CLumFont::LayoutLine(LumLineLayout& r_line, const char* a_pText, int32_t a_nLength, float a_fMaxWidth,
                          bool a_bWrap)
{
    const CLumFontInfo* l_pInfo = GetFontInfo();
    const CLumFontInfo& l_info = l_pInfo != nullptr ? *l_pInfo : lfc::NoMetrics();
    const float l_fAscent = l_info.baselineheight + l_info.spacingB;
    const float l_fDescent = l_info.fontheight - l_info.baselineheight + l_info.spacingB;
    r_line.ascent = std::max(r_line.ascent, l_fAscent);
    // With an ascent of 12 and a height of 16, 4 remain below the baseline; a descent of 6 raises
    // the height to 18.
    if (r_line.height - r_line.ascent < l_fDescent) {
        r_line.height = r_line.ascent + l_fDescent;
    }
    if (a_pText == nullptr || a_nLength < 0) {
        a_nLength = 0;
    }
    // A width of 0 means no limit. The small surplus lets text exactly as wide as the limit fit
    // despite rounding.
    const float l_fLimit = a_fMaxWidth != 0.0f ? a_fMaxWidth + 0.00001f : 1000000.0f;
    float l_fWidth = 0.0f;
    float l_fRunning = 0.0f;
    int32_t l_nBlank = -1;
    float l_fBlankWidth = 0.0f;
    int32_t l_nStop = a_nLength;
    for (int32_t i = 0; i < a_nLength;) {
        if (a_pText[i] == '<') {
            // Uses ColorTagAt, not ParseColorTag, because measuring must not change the colour.
            // Tags add no width, but their bytes are part of the count.
            if (const int32_t l_nTag = lfc::ColorTagAt(a_pText + i, a_nLength - i)) {
                i += l_nTag;
                continue;
            }
        }
        const auto l_cCode = static_cast<unsigned char>(a_pText[i]);
        const int32_t l_nBytes = i + 1 < a_nLength && IsLeadByte(l_cCode) ? 2 : 1;
        if (l_cCode == ' ') {
            // Noted before the blank's own width is added, so a break here leaves the blank out of
            // both count and width.
            l_nBlank = i;
            l_fBlankWidth = l_fRunning;
        }
        l_fRunning += lfc::MeasureWidth(*this, l_info, l_cCode);
        if (l_fRunning > l_fLimit || l_cCode == '\n') {
            l_nStop = i;
            break;
        }
        l_fWidth = l_fRunning;
        l_fRunning += l_info.spacingR;
        i += l_nBytes;
    }
    // A lead byte the text ends on, without its trail byte, still counts as one character: the
    // text is cut into lines by these counts, and a byte left out of every line would be lost.
    r_line.count = l_nStop;
    r_line.width = l_fWidth;
    // The running width carries the spacing after the last character, so a wrapped line that ends
    // within that spacing of the limit breaks at its blank too.
    if (a_bWrap && l_nBlank > 0 && l_fRunning > l_fLimit) {
        // With characters 10 wide, spacingR 1 and a limit of 35, "ab cd" overflows at c with 43
        // and is cut back to count 2, width 22. A blank at index 0 is no break, as the line would
        // be empty.
        r_line.count = l_nBlank;
        r_line.width = l_fBlankWidth;
    }
}

// Stops at the character under a_fX or at the one holding r_cursor.column, whichever comes first,
// and stores its byte offset and left edge. The column is thus an input too: a search by x needs
// one outside the text, such as -1, and a search by column needs an a_fX beyond the text.
void CLumFont::PlaceCursor(LumTextCursor& r_cursor, const char* a_pText, int32_t a_nLength, float a_fX,
                           bool a_bKeepGoingAtLineFeeds)
{
    const CLumFontInfo* l_pInfo = GetFontInfo();
    const CLumFontInfo& l_info = l_pInfo != nullptr ? *l_pInfo : lfc::NoMetrics();
    if (a_pText == nullptr || a_nLength < 0) {
        a_nLength = 0;
    }
    float l_fSum = 0.0f;
    for (int32_t i = 0; i < a_nLength;) {
        const auto l_cCode = static_cast<unsigned char>(a_pText[i]);
        const int32_t l_nBytes = i + 1 < a_nLength && IsLeadByte(l_cCode) ? 2 : 1;
        const float l_fWidth = lfc::MeasureWidth(*this, l_info, l_cCode);
        // A column on a trail byte stands for the character it belongs to.
        const bool l_bAtColumn = r_cursor.column >= i && r_cursor.column < i + l_nBytes;
        // The middle of a character divides: with widths of 10 and spacingR 1 the second one spans
        // 11 to 21, so x 15 gives column 1 and x 17 gives column 2.
        if (a_fX < l_fSum + l_fWidth / 2.0f || l_bAtColumn || (!a_bKeepGoingAtLineFeeds && l_cCode == '\n')) {
            r_cursor.column = i;
            r_cursor.x = l_fSum;
            return;
        }
        l_fSum += l_fWidth + l_info.spacingR;
        i += l_nBytes;
    }
    // Nothing stopped the walk, so the cursor stands behind the text, its x including the spacing
    // after the last character; empty text gives 0 for both.
    r_cursor.column = a_nLength;
    r_cursor.x = l_fSum;
}

// The item supplies the text and receives the result, so the ascent and height it already holds
// take part.
void CLumFont::LayoutLine(CStringItem& r_line, float a_fMaxWidth, bool a_bWrap)
{
    LayoutLine(r_line, r_line.GetText(), r_line.GetLength(), a_fMaxWidth, a_bWrap);
}

void CLumFont::PlaceCursor(LumTextCursor& r_cursor, const CStringItem& a_line, float a_fX,
                           bool a_bKeepGoingAtLineFeeds)
{
    PlaceCursor(r_cursor, a_line.GetText(), a_line.GetLength(), a_fX, a_bKeepGoingAtLineFeeds);
}
