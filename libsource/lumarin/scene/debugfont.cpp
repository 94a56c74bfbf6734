/*
 * Draws fixed-width bitmap text at window pixels through OpenGL display lists, one list for each
 * character code. BuildDebugFont compiles the lists and remembers their base and context; both
 * drawing routines then open a PixelSpace for the pixel projection and hand each string to
 * CallGlyphLists. DrawDebugText draws nothing until the lists exist, while DrawPostedStrings ages
 * its strings and builds the lists on demand.
 */
#include "lumarin/debugfont.h"

#include <algorithm>
#include <cstring>

#include "lumarin/lumerrorlog.h"
#include "lumarin/lumhost.h"
#include "platform/gldispatch.h"
#include "platform/window.h"

namespace debugfont_state {

// Name of the list for code 0, the others following it; 0 means no font, since glGenLists returns
// 0 only on failure.
GLuint g_nBase = 0;
// The context the lists were made in.
qdv::window::GLContext* g_pContext = nullptr;

// Switches that would light, texture, fog or depth-test the bitmaps' fragments.
constexpr GLenum kSwitchedOff[] = {GL_LIGHTING, GL_TEXTURE_2D, GL_DEPTH_TEST, GL_FOG};

// Everything DrawDebugText changes, put back when it ends.
class PixelSpace {
public:
    PixelSpace(uint32_t a_nWidth, uint32_t a_nHeight)
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        for (size_t i = 0; i < std::size(kSwitchedOff); ++i) {
            m_abWasOn[i] = l_gl.glIsEnabled(kSwitchedOff[i]);
            l_gl.glDisable(kSwitchedOff[i]);
        }
        l_gl.glMatrixMode(GL_PROJECTION);
        l_gl.glPushMatrix();
        l_gl.glLoadIdentity();
        l_gl.glOrtho(0.0, static_cast<double>(a_nWidth), 0.0, static_cast<double>(a_nHeight), -1.0, 1.0);
        l_gl.glMatrixMode(GL_MODELVIEW);
        l_gl.glPushMatrix();
        l_gl.glLoadIdentity();
    }
    ~PixelSpace()
    {
        qdv::gl::Dispatch& l_gl = qdv::gl::GL();
        l_gl.glMatrixMode(GL_PROJECTION);
        l_gl.glPopMatrix();
        l_gl.glMatrixMode(GL_MODELVIEW);
        l_gl.glPopMatrix();
        for (size_t i = 0; i < std::size(kSwitchedOff); ++i) {
            if (m_abWasOn[i]) {
                l_gl.glEnable(kSwitchedOff[i]);
            }
        }
    }
    PixelSpace(const PixelSpace&) = delete;
    PixelSpace& operator=(const PixelSpace&) = delete;

private:
    GLboolean m_abWasOn[std::size(kSwitchedOff)] = {};
};

// Sets the raster position to the pixel and calls the glyph lists for the text. A code past the
// set would call some other list of the context, so it is drawn as a blank.
void CallGlyphLists(int32_t a_nX, int32_t a_nY, const char* a_pText)
{
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    GLubyte l_aCodes[1024];
    size_t l_nCount = 0;
    for (const char* l_p = a_pText; *l_p != '\0' && l_nCount < sizeof(l_aCodes); ++l_p) {
        // Without the cast, a signed char of 0xE9 would be -23 and could pass the upper limit as a
        // valid code.
        const auto l_nCode = static_cast<unsigned char>(*l_p);
        l_aCodes[l_nCount++] = l_nCode < kDebugFontLists ? l_nCode : ' ';
    }
    // The half pixel keeps the bitmap's corner on the intended pixel whatever the rounding of
    // the raster position.
    l_gl.glRasterPos2f(static_cast<float>(a_nX) + 0.5f, static_cast<float>(a_nY) + 0.5f);
    // glCallLists adds the base to each byte, so 'A' (65) runs list g_nBase + 65.
    l_gl.glListBase(g_nBase);
    l_gl.glCallLists(static_cast<GLsizei>(l_nCount), GL_UNSIGNED_BYTE, l_aCodes);
}

}  // namespace debugfont_state

namespace dfs = debugfont_state;

int BuildDebugFont()
{
    qdv::window::GLContext* l_pContext = qdv::window::GetCurrentContext();
    if (dfs::g_nBase != 0 && dfs::g_pContext == l_pContext) {
        return 1;
    }
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    // Each glyph row is one byte; the default alignment of 4 would take rows from every fourth
    // byte.
    l_gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLuint l_nBase = l_gl.glGenLists(kDebugFontLists);
    if (l_nBase == 0) {
        LumLogError("BuildDebugFont: the driver gave no display lists");
        dfs::g_nBase = 0;
        dfs::g_pContext = nullptr;
        return 0;
    }
    for (int l_nCode = 0; l_nCode < kDebugFontLists; ++l_nCode) {
        l_gl.glNewList(l_nBase + static_cast<GLuint>(l_nCode), GL_COMPILE);
        // A code without a glyph keeps an empty list, which draws nothing and does not advance.
        if (const uint8_t* l_pGlyph = DebugGlyph(l_nCode)) {
            l_gl.glBitmap(8, kDebugGlyphRows, 0.0f, 2.0f, static_cast<float>(kDebugFontAdvance), 0.0f, l_pGlyph);
        }
        l_gl.glEndList();
    }
    dfs::g_nBase = l_nBase;
    dfs::g_pContext = l_pContext;
    return 1;
}

void ReleaseDebugFont()
{
    // In another context the same numbers could name other lists, so there they are only
    // forgotten, not deleted.
    if (dfs::g_nBase != 0 && dfs::g_pContext == qdv::window::GetCurrentContext()) {
        qdv::gl::GL().glDeleteLists(dfs::g_nBase, kDebugFontLists);
    }
    dfs::g_nBase = 0;
    dfs::g_pContext = nullptr;
}

uint32_t GetDebugFontBase()
{
    return dfs::g_nBase;
}

void DrawDebugText(int32_t a_nX, int32_t a_nY, const char* a_pText, uint32_t a_nWidth, uint32_t a_nHeight)
{
    // A zero width or height would give glOrtho an empty range, which it rejects.
    if (dfs::g_nBase == 0 || a_pText == nullptr || a_nWidth == 0 || a_nHeight == 0) {
        return;
    }
    const dfs::PixelSpace l_space(a_nWidth, a_nHeight);
    dfs::CallGlyphLists(a_nX, a_nY, a_pText);
}

void DrawPostedStrings(uint32_t a_nWidth, uint32_t a_nHeight, float a_fElapsed)
{
    List<PostedString*>& r_posted = PostedStringList();
    if (GetLumHostKind() != LumHostKind::kClient || r_posted.IsEmpty() || a_nWidth < kPostedMinWidth ||
        a_nHeight < kPostedMinHeight) {
        return;
    }
    List<PostedString*> l_live;
    for (int32_t i = 0; i < r_posted.Num(); ++i) {
        PostedString* l_pPosted = r_posted[i];
        l_pPosted->m_fTimeLeft -= a_fElapsed;
        // A string that cannot be added to the survivors is deleted too, since nothing would point
        // to it once the list is replaced.
        if (l_pPosted->m_fTimeLeft <= 0.0f || l_live.Add(l_pPosted) < 0) {
            delete l_pPosted;
        }
    }
    // Ageing is finished before the font is built, so strings expire even when no lists can be
    // made.
    r_posted = l_live;
    if (r_posted.IsEmpty() || !BuildDebugFont()) {
        return;
    }
    const int32_t l_nColumns = static_cast<int32_t>(a_nWidth / kPostedCellWidth);
    const int32_t l_nRows = static_cast<int32_t>(a_nHeight / kPostedCellHeight);
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    const dfs::PixelSpace l_space(a_nWidth, a_nHeight);
    for (int32_t i = 0; i < r_posted.Num(); ++i) {
        const PostedString& l_posted = *r_posted[i];
        const int64_t l_nLength = static_cast<int64_t>(std::strlen(l_posted.m_aText));
        // A negative column counts from the right: with 80 columns, -1 gives 79. A text of 5
        // characters is then pulled back to column 75 so that it fits; one longer than the row
        // starts at 0.
        int64_t l_nColumn = l_posted.m_nColumn < 0 ? int64_t{l_nColumns} + l_posted.m_nColumn : l_posted.m_nColumn;
        const int64_t l_nRow = l_posted.m_nRow < 0 ? int64_t{l_nRows} + l_posted.m_nRow : l_posted.m_nRow;
        l_nColumn = std::max<int64_t>(0, std::min(l_nColumn, l_nColumns - l_nLength));
        if (l_nRow < 0 || l_nRow >= l_nRows || l_nColumn >= l_nColumns) {
            continue;
        }
        // With a lifetime of 4 and 1 left the share is 0.75, so a channel going from 1 to 0 stands
        // at 0.25.
        const float l_fShare =
            l_posted.m_fLifetime > 0.0f ? 1.0f - l_posted.m_fTimeLeft / l_posted.m_fLifetime : 1.0f;
        float l_afColour[4];
        for (int c = 0; c < 4; ++c) {
            const float l_fStart = l_posted.m_aStartColour[c];
            l_afColour[c] = l_fStart + (l_posted.m_aEndColour[c] - l_fStart) * l_fShare;
        }
        // The raster colour is taken when the position is set, so the colour goes first.
        l_gl.glColor4fv(l_afColour);
        // Rows count from the top, GL's y from the bottom. The 2 makes up for the bitmap origin,
        // so the glyph's lowest row lies on the cell's bottom edge.
        const int64_t l_nBaseline = int64_t{a_nHeight} - (l_nRow + 1) * kPostedCellHeight + 2;
        dfs::CallGlyphLists(static_cast<int32_t>(l_nColumn * kPostedCellWidth), static_cast<int32_t>(l_nBaseline),
                            l_posted.m_aText);
    }
}
