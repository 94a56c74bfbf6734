// Text objects: their lines, breaking, visible lines, colours, fonts, drawing and ray tests. The
// edit cursor's operations are in textedit.cpp.
#include "lumarin/lumstring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "lumarin/behavior.h"
#include "lumarin/hitinfo.h"
#include "lumarin/part.h"
#include "math3d/quaternion.h"
#include "platform/gldispatch.h"

namespace lumstring_cpp {

// A box height below this means no limit: RecomputeVisibleLines then lets every line count and
// Render always has room for a cursor below the text. Zero is a real height, and so is a negative
// that rounding left just under it.
constexpr float kNoHeightLimit = -0.000005f;
// The colour index of a line is 16 bits: no entry beyond it can be reached.
constexpr int32_t kMaxColorEntries = 65536;
// Lines are added one by one; a table for every possible line up front would cost megabytes.
constexpr int32_t kFirstLineCapacity = 64;

int32_t s_nCounter = 0;
// Each text object's cursor text starts out pointing at this array, so it must outlive them.
// Render draws one character of the cursor's text.
char s_aCursorText[2] = "|";

// Null counts as an empty text, so callers may pass their argument on unchecked.
int32_t TextLength(const char* a_pText) { return a_pText != nullptr ? static_cast<int32_t>(std::strlen(a_pText)) : 0; }

}  // namespace lumstring_cpp

namespace lsc = lumstring_cpp;

// ---------------------------------------------------------------------------------------------
// CStringItem

CStringItem::~CStringItem() { delete[] m_pText; }

// Draws only the first count characters, the part that layout kept on the line. The minimum keeps
// a count larger than the text from reading past its end.
void CStringItem::Draw(CLumFont* a_pFont)
{
    if (a_pFont != nullptr && count > 0) {
        a_pFont->DrawText(GetText(), std::min(count, m_nLength));
    }
}

// All the edits below end up here. The new text is built in full before the old one is freed, so a
// failure leaves the line as it was, and a_pText may point into the line's own text. With
// "abcdef", position 2, remove 3 and text "XY", the new length is 6 - 3 + 2 = 5 and the result
// "abXYf".
bool CStringItem::Replace(int32_t a_nPosition, int32_t a_nRemove, const char* a_pText, int32_t a_nLength)
{
    // Without a usable text the call becomes a plain removal.
    if (a_pText == nullptr || a_nLength < 0) {
        a_nLength = 0;
    }
    // The bounds are written as subtractions because a sum of position and count could overflow.
    // The last test keeps the new length plus its terminator within 32 bits.
    if (a_nPosition < 0 || a_nPosition > m_nLength || a_nRemove < 0 || a_nRemove > m_nLength - a_nPosition ||
        a_nLength > INT32_MAX - 1 - (m_nLength - a_nRemove)) {
        return false;
    }
    const int32_t l_nNew = m_nLength - a_nRemove + a_nLength;
    char* l_pNew = new (std::nothrow) char[static_cast<size_t>(l_nNew) + 1];
    if (l_pNew == nullptr) {
        return false;
    }
    if (a_nPosition > 0) {
        std::memcpy(l_pNew, m_pText, static_cast<size_t>(a_nPosition));
    }
    if (a_nLength > 0) {
        std::memcpy(l_pNew + a_nPosition, a_pText, static_cast<size_t>(a_nLength));
    }
    // What follows the removed stretch: 6 - 2 - 3 = 1 character in the example above, the "f".
    const int32_t l_nTail = m_nLength - a_nPosition - a_nRemove;
    if (l_nTail > 0) {
        std::memcpy(l_pNew + a_nPosition + a_nLength, m_pText + a_nPosition + a_nRemove, static_cast<size_t>(l_nTail));
    }
    l_pNew[l_nNew] = '\0';
    delete[] m_pText;
    m_pText = l_pNew;
    m_nLength = l_nNew;
    // The drawn count can only shrink here. Characters that were added are not drawn until the
    // line is laid out again.
    count = std::min(count, m_nLength);
    return true;
}

// Replaces the whole text; null empties the line.
bool CStringItem::SetText(const char* a_pText, int32_t a_nLength) { return Replace(0, m_nLength, a_pText, a_nLength); }

bool CStringItem::Append(const char* a_pText, int32_t a_nLength) { return Replace(m_nLength, 0, a_pText, a_nLength); }

bool CStringItem::Prepend(const char* a_pText, int32_t a_nLength) { return Replace(0, 0, a_pText, a_nLength); }

bool CStringItem::Insert(int32_t a_nPosition, const char* a_pText, int32_t a_nLength)
{
    return Replace(a_nPosition, 0, a_pText, a_nLength);
}

// Unlike Replace, which refuses a removal reaching past the end, this cuts the count down to what
// is left. Deleting 10 characters at position 3 of a 5 character line removes 2.
bool CStringItem::Delete(int32_t a_nPosition, int32_t a_nCount)
{
    if (a_nPosition < 0 || a_nPosition > m_nLength || a_nCount < 0) {
        return false;
    }
    return Replace(a_nPosition, std::min(a_nCount, m_nLength - a_nPosition), nullptr, 0);
}

// ---------------------------------------------------------------------------------------------
// Creation, font and colours

namespace lumstring_cpp {

// "string1", "string2" ... in creation order.
const char* NextName()
{
    // One buffer serves all calls, so a returned name holds only until the next one. Its 24 bytes
    // fit "string" with the longest 32-bit number.
    static char s_aName[24];
    std::snprintf(s_aName, sizeof(s_aName), "string%d", ++s_nCounter);
    return s_aName;
}

}  // namespace lumstring_cpp

StringGob::StringGob(int32_t a_nMaxLines) : Gob(lsc::NextName())
{
    // A negative maximum asks for a text without a line limit.
    m_nMaxLines = a_nMaxLines < 0 ? kUnlimitedLines : a_nMaxLines;
    // A one-line text has no second line to break into, so it starts without word wrap.
    m_nWordWrap = m_nMaxLines == 1 ? 0 : 1;
    // The clamp gives 1 for a maximum of 0, and 64 for a maximum of 1000.
    m_lines.SetCapacity(std::clamp(m_nMaxLines, 1, lsc::kFirstLineCapacity));
    // Entry 0 must exist from the start: SetColor writes it without a check and GetColorEntry
    // falls back to it.
    m_colors.Add(LumTextColor{});
    m_cursor.text = lsc::s_aCursorText;
    const List<CLumFont*>& l_fonts = GetFontList();
    // The first listed font is the default. With an empty list the text has no font, and its lines
    // are stored but not measured until SetFont is called.
    if (l_fonts.Num() > 0) {
        TakeFont(l_fonts[0]);
    }
}

// The text owns its lines and frees them here; the font is shared, so only this text's hold on it
// is given up.
StringGob::~StringGob()
{
    for (int32_t i = m_lines.Num() - 1; i >= 0; --i) {
        delete m_lines[i];
    }
    m_lines.SetCount(0);
    LetGoOfFont(false);
}

// Takes a reference on the new font but does not give back the one on the old, so a caller that
// already has a font must call LetGoOfFont first. Lines are not measured again here; that is left
// to Relayout.
void StringGob::TakeFont(CLumFont* a_pFont)
{
    m_pFont = a_pFont;
    m_nFontListed = 0;
    if (m_pFont != nullptr) {
        // Remembered for LetGoOfFont: only a font that was listed when taken can later be looked
        // up in the list to see whether it still exists.
        m_nFontListed = m_pFont->GetIndex() >= 0 ? 1 : 0;
        m_pFont->AddReference();
        const CLumFontInfo* l_pInfo = m_pFont->GetFontInfo();
        // Text sizes are kept at 0.01 unit per pixel, so a font height of 0.16 gives 16 pixels.
        m_fLineHeightPixels = l_pInfo != nullptr ? l_pInfo->fontheight / 0.01f : 0.0f;
    }
}

// Clears the font pointer first, so the text has no font afterwards whichever way the function
// returns. The result is that of ReleaseReference, or 0 if that was not called.
int StringGob::LetGoOfFont(bool a_bDelete)
{
    CLumFont* l_pFont = m_pFont;
    m_pFont = nullptr;
    // A font that was listed but is in the list no more has been deleted elsewhere. Its pointer is
    // compared with the list's entries and never followed.
    if (l_pFont == nullptr || (m_nFontListed != 0 && GetFontList().Contains(l_pFont) == 0)) {
        return 0;
    }
    // An unlisted font (a name without metrics) is found by no one else: it would never be freed.
    if (a_bDelete || l_pFont->GetIndex() < 0) {
        return CLumFont::ReleaseReference(l_pFont);
    }
    l_pFont->RemoveReference();
    return 0;
}

// Searches the list by name and creates the font if none matches, then measures the lines again,
// since their sizes depend on the font. Names are compared over at most kNameSize characters, so
// two names that differ only after that count as the same.
int32_t StringGob::SetFont(const char* a_pName)
{
    LetGoOfFont(false);
    const char* l_pName = a_pName != nullptr ? a_pName : "";
    const List<CLumFont*>& l_fonts = GetFontList();
    int32_t l_nIndex = -1;
    for (int32_t i = 0; i < l_fonts.Num(); ++i) {
        if (std::strncmp(l_fonts[i]->GetName(), l_pName, CLumFont::kNameSize) == 0) {
            l_nIndex = i;
            break;
        }
    }
    if (l_nIndex >= 0) {
        TakeFont(l_fonts[l_nIndex]);
    } else {
        l_nIndex = l_fonts.Num();
        TakeFont(new CLumFont(l_pName));
    }
    Relayout();
    return l_nIndex;
}

// Sets the named font first, then swaps it for a masked font made from it. When the base font has
// no index the result is -1 and the text stays with that base font.
int32_t StringGob::SetMaskedFont(const char* a_pName, char a_cMask)
{
    SetFont(a_pName);
    CLumFont* l_pBase = m_pFont;
    if (l_pBase == nullptr || l_pBase->GetIndex() < 0) {
        return -1;
    }
    const List<CLumFont*>& l_fonts = GetFontList();
    const int32_t l_nVariant = l_pBase->m_nMaskedVariant;
    CLumFont* l_pMasked = nullptr;
    // The recorded index goes stale when an earlier font is deleted: it must still name a masked
    // font over the same texture.
    if (l_nVariant > 0 && l_nVariant < l_fonts.Num() && l_fonts[l_nVariant]->IsMasked() &&
        l_fonts[l_nVariant]->GetTexture() == l_pBase->GetTexture()) {
        l_pMasked = l_fonts[l_nVariant];
    } else {
        l_pMasked = new CLumFont(l_pBase->GetIndex(), a_cMask);
        // Recorded on the base font, so the next text that asks for a masked version of it can
        // share this one.
        l_pBase->m_nMaskedVariant = l_pMasked->GetIndex();
    }
    // The base font is let go only now, as it was needed until the masked one had been found or
    // made.
    LetGoOfFont(false);
    TakeFont(l_pMasked);
    Relayout();
    return l_pMasked->GetIndex();
}

int32_t StringGob::GetFontIndex() { return m_pFont != nullptr ? m_pFont->GetIndex() : -1; }

// Leaves the text without a font. The lines keep the sizes they were last given, since LayOut does
// nothing until a font is set.
int StringGob::ReleaseFont() { return LetGoOfFont(true); }

// Also recolours lines whose colour index has no entry, because GetColorEntry gives them entry 0.
void StringGob::SetColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    m_colors[0] = {a_fRed, a_fGreen, a_fBlue, a_fAlpha};
}

// Fills the table with default colours up to the index: setting entry 5 in a table of one adds
// entries 1 to 5. If an addition fails the result is 0, and the entries added so far stay.
int StringGob::SetColorEntry(int32_t a_nIndex, float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    if (a_nIndex < 0 || a_nIndex >= lsc::kMaxColorEntries) {
        return 0;
    }
    while (m_colors.Num() <= a_nIndex) {
        if (m_colors.Add(LumTextColor{}) < 0) {
            return 0;
        }
    }
    m_colors[a_nIndex] = {a_fRed, a_fGreen, a_fBlue, a_fAlpha};
    return 1;
}

void StringGob::SetSecondColor(float a_fRed, float a_fGreen, float a_fBlue, float a_fAlpha)
{
    SetColorEntry(1, a_fRed, a_fGreen, a_fBlue, a_fAlpha);
}

const LumTextColor& StringGob::GetColorEntry(int32_t a_nIndex) const
{
    return a_nIndex >= 0 && a_nIndex < m_colors.Num() ? m_colors[a_nIndex] : m_colors[0];
}

// ---------------------------------------------------------------------------------------------
// Attachment

CLumBehavior* StringGob::AttachTo(CLumObject* a_pObject, const char* a_pPartName, int a_nKind)
{
    return Gob::AttachTo(a_pObject, a_pPartName, a_nKind);
}

CLumBehavior* StringGob::AttachToPart(CLumObject* a_pObject, Part* a_pPart, int a_nKind)
{
    return Gob::AttachToPart(a_pObject, a_pPart, a_nKind);
}

// Sizes the box to span two parts of an object and attaches the text to the first. The box keeps
// its new size even when the attachment fails and 0 is returned.
int StringGob::FitBetweenPoints(CLumObject* a_pObject, const char* a_pPartA, const char* a_pPartB)
{
    Gob* l_pObject = GobOf(a_pObject);
    Part* l_pA = l_pObject != nullptr ? l_pObject->FindPart(a_pPartA) : nullptr;
    Part* l_pB = l_pObject != nullptr ? l_pObject->FindPart(a_pPartB) : nullptr;
    if (l_pA == nullptr || l_pB == nullptr) {
        return 0;
    }
    Vector l_vA, l_vB;
    Quaternion l_qA, l_qB;
    l_pA->GetWorldTransform(l_vA, l_qA);
    l_pB->GetWorldTransform(l_vB, l_qB);
    // Turned into part A's frame, the span does not depend on how the object stands in the world.
    // With A unrotated at (1, 2, 0) and B at (4, 1, 0) it is (3, -1, 0): a box 3 wide and 1 high.
    // The depth is not used.
    const Vector l_vSpan = RotateVectorByQuaternion(l_qA.Inverse(), l_vB - l_vA);
    m_fBoxWidth = std::fabs(l_vSpan.x);
    m_fBoxHeight = std::fabs(l_vSpan.y);
    if (m_pFont != nullptr) {
        Relayout();
    }
    return Gob::AttachTo(a_pObject, a_pPartA, 0) != nullptr ? 1 : 0;
}

int StringGob::SetAttachOffset(float a_fX, float a_fY, float a_fZ)
{
    CLumBehavior* l_pBehavior = GetAttachBehavior(-1);
    // The type code is what makes the cast below valid. With another kind of attachment, or none,
    // nothing changes and the result is 0.
    if (l_pBehavior == nullptr || l_pBehavior->GetTypeCode() != CLumBehavior::kTypeAttachTranslate) {
        return 0;
    }
    static_cast<CLumBehaviorAttachTranslate*>(l_pBehavior)->m_vTranslation = Vector{a_fX, a_fY, a_fZ};
    return 1;
}

Vector StringGob::SetPosition(float a_fX, float a_fY, float a_fZ) { return Gob::SetPosition(a_fX, a_fY, a_fZ); }

// ---------------------------------------------------------------------------------------------
// Lines

CStringItem* StringGob::Line(int32_t a_nLine) const
{
    // Null for an index out of range. The line accessors below rely on it: they then ignore a set
    // and answer a get with null, zero or an empty text.
    return a_nLine >= 0 && a_nLine < m_lines.Num() ? m_lines[a_nLine] : nullptr;
}

// The object is drawn at the start of the line by Render and tested against rays by HitTestScaled.
void StringGob::SetLineObject(CLumObject* a_pObject, int32_t a_nLine)
{
    if (CStringItem* l_pLine = Line(a_nLine)) {
        l_pLine->m_object.Assign(a_pObject);
    }
}

Gob* StringGob::GetLineObject(int32_t a_nLine)
{
    CStringItem* l_pLine = Line(a_nLine);
    Gob* l_pObject = l_pLine != nullptr ? GobOf(l_pLine->m_object.Get()) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsGob() : nullptr;
}

const char* StringGob::GetLineText(int32_t a_nLine)
{
    const CStringItem* l_pLine = Line(a_nLine);
    return l_pLine != nullptr ? l_pLine->GetText() : "";
}

uint16_t StringGob::GetLineTag(int32_t a_nLine)
{
    const CStringItem* l_pLine = Line(a_nLine);
    return l_pLine != nullptr ? l_pLine->m_nTag : 0;
}

void StringGob::SetLineTag(int32_t a_nLine, uint16_t a_nTag)
{
    if (CStringItem* l_pLine = Line(a_nLine)) {
        l_pLine->m_nTag = a_nTag;
    }
}

// The index is not compared with the colour table: one without an entry is drawn in entry 0's
// colour until the entry is set.
void StringGob::SetLineColor(int32_t a_nLine, uint16_t a_nIndex)
{
    if (CStringItem* l_pLine = Line(a_nLine)) {
        l_pLine->m_nColorIndex = a_nIndex;
    }
}

uint16_t StringGob::GetLineColor(int32_t a_nLine)
{
    const CStringItem* l_pLine = Line(a_nLine);
    return l_pLine != nullptr ? l_pLine->m_nColorIndex : 0;
}

// In pixels, as is the height below: a stored width of 0.48 gives 48.
float StringGob::GetLineWidth(int32_t a_nLine)
{
    const CStringItem* l_pLine = Line(a_nLine);
    return l_pLine != nullptr ? l_pLine->width / 0.01f : 0.0f;
}

float StringGob::GetLineHeight(int32_t a_nLine)
{
    const CStringItem* l_pLine = Line(a_nLine);
    return l_pLine != nullptr ? l_pLine->height / 0.01f : 0.0f;
}

// Changes this line's height alone. The visible lines are not counted again until something calls
// RecomputeVisibleLines.
void StringGob::SetLineHeight(int32_t a_nLine, float a_fPixels)
{
    if (CStringItem* l_pLine = Line(a_nLine)) {
        l_pLine->height = a_fPixels * 0.01f;
    }
}

// Without a font there is nothing to measure with, and the line keeps the sizes it has.
void StringGob::LayOut(CStringItem& r_line, bool a_bWrap)
{
    if (m_pFont != nullptr) {
        m_pFont->LayoutLine(r_line, m_fBoxWidth, a_bWrap);
    }
}

// Breaks the text from this line on: each line is laid out, what does not fit moves to the front
// of the next line, and that line is handled in turn until one keeps its whole text. If layout
// keeps 7 characters of "one two three", the line ends up as "one two " and "three" moves on.
void StringGob::Reflow(int32_t a_nLine)
{
    if (m_pFont == nullptr) {
        return;
    }
    for (int32_t l_nLine = a_nLine; l_nLine >= 0 && l_nLine < m_lines.Num(); ++l_nLine) {
        CStringItem& r_line = *m_lines[l_nLine];
        LayOut(r_line, m_nWordWrap != 0);
        const char* l_pText = r_line.GetText();
        const int32_t l_nLength = r_line.GetLength();
        int32_t l_nKeep = std::clamp(r_line.count, 0, l_nLength);
        // The space and the line feed at a break stay on the line they end. The next line then
        // starts with its word, and no character of the text is lost.
        if (l_nKeep < l_nLength && l_pText[l_nKeep] == ' ') {
            ++l_nKeep;
        }
        if (l_nKeep < l_nLength && l_pText[l_nKeep] == '\n') {
            ++l_nKeep;
        }
        // Keeping no character must end the loop: the whole text would move on to a new line again
        // and again. Once the maximum number of lines exists, the rest stays on this line beyond
        // its drawn count.
        if (l_nKeep == 0 || l_nKeep >= l_nLength || m_lines.Num() >= m_nMaxLines || m_nWordWrap == 0) {
            return;
        }
        CStringItem* l_pNext = Line(l_nLine + 1);
        if (l_pNext != nullptr) {
            if (!l_pNext->Prepend(l_pText + l_nKeep, l_nLength - l_nKeep)) {
                return;
            }
        } else {
            // A line made by breaking carries on the tag of the line it came from. It joins the
            // list last, so on a failure no list holds it and it can be deleted.
            l_pNext = new (std::nothrow) CStringItem();
            if (l_pNext == nullptr || !l_pNext->SetText(l_pText + l_nKeep, l_nLength - l_nKeep) ||
                m_lines.Add(l_pNext) < 0) {
                delete l_pNext;
                return;
            }
            l_pNext->m_nTag = r_line.m_nTag;
            l_pNext->m_nCarried = r_line.m_nCarried;
        }
        // Cut only after the next line has its copy: l_pText points into this line's text, and an
        // earlier failure must leave the rest here rather than lose it.
        r_line.Delete(l_nKeep, l_nLength - l_nKeep);
    }
}

// Measures the lines as they stand, without wrapping and without Reflow. After a new font or box
// width the text therefore stays on the lines it was already on.
void StringGob::Relayout()
{
    m_fTotalHeight = 0.0f;
    for (int32_t i = 0; i < m_lines.Num(); ++i) {
        LayOut(*m_lines[i], false);
        m_fTotalHeight += m_lines[i]->height;
    }
    RecomputeVisibleLines();
}

void StringGob::RecomputeVisibleLines()
{
    const int32_t l_nCount = m_lines.Num();
    m_view.m_nFirstLine = std::clamp(m_view.m_nFirstLine, 0, l_nCount);
    // The extra 0.001 absorbs rounding in the sum, so lines that fill the box exactly all count.
    float l_fLimit = m_fBoxHeight < lsc::kNoHeightLimit ? 10000000.0f : m_fBoxHeight + 0.001f;
    // The first line is pushed up by the scroll offset, and its part above the box takes up no
    // room.
    if (m_nSmoothScroll != 0) {
        l_fLimit += m_fScrollOffset;
    }
    // A line counts while the sum stays within the limit; scrolling smoothly, the line that passes
    // it still counts, partly shown.
    float l_fSum = 0.0f;
    auto l_counts = [&](int32_t a_nLine) {
        const float l_fNext = l_fSum + m_lines[a_nLine]->height;
        if (l_fNext <= l_fLimit) {
            l_fSum = l_fNext;
            return true;
        }
        if (m_nSmoothScroll != 0 && l_fSum <= l_fLimit) {
            l_fSum = l_fNext;
            return true;
        }
        return false;
    };
    int32_t l_nVisible = 0;
    for (int32_t i = m_view.m_nFirstLine; i < l_nCount && l_counts(i); ++i) {
        ++l_nVisible;
    }
    // A one-line text is its line: a box a little lower than its font's line (an edit field whose
    // frame leaves a few pixels less) shows the line rather than nothing.
    if (l_nVisible == 0 && m_nMaxLines == 1 && m_view.m_nFirstLine < l_nCount) {
        l_nVisible = 1;
        l_fSum = m_lines[m_view.m_nFirstLine]->height;
    }
    m_view.m_nVisibleLines = l_nVisible;
    // Stored before the count goes on upward and adds to the same sum: FirstLineTop aligns by the
    // height of the lines shown, not of those that would fit.
    m_fVisibleHeight = l_fSum;
    int32_t l_nFit = l_nVisible;
    // Once a partly shown line has taken the sum past the limit, there is no room for lines above.
    for (int32_t i = m_view.m_nFirstLine - 1; i >= 0 && l_fSum <= l_fLimit && l_counts(i); --i) {
        ++l_nFit;
    }
    m_view.m_nLinesThatFit = l_nFit;
}

LumStringViewState StringGob::GetViewState() { return m_view; }

// The pointer leads into this object: it shows later changes and is valid only as long as the text
// exists.
const LumStringViewState* StringGob::GetViewStatePointer() { return &m_view; }

int32_t StringGob::SetFirstLine(int32_t a_nIndex)
{
    const int32_t l_nIndex = std::clamp(a_nIndex, 0, m_lines.Num());
    const bool l_bShowedLast = m_view.m_nFirstLine + m_view.m_nVisibleLines >= m_lines.Num();
    const bool l_bUp = l_nIndex < m_view.m_nFirstLine;
    m_view.m_nFirstLine = l_nIndex;
    if (l_bShowedLast && l_bUp) {
        RecomputeVisibleLines();
    }
    // Scrolled down, the view keeps its size but no line past the last.
    m_view.m_nVisibleLines = std::min(m_view.m_nVisibleLines, m_lines.Num() - m_view.m_nFirstLine);
    return l_nIndex;
}

int StringGob::ScrollToPixel(float a_fPixels)
{
    m_nSmoothScroll = 1;
    const float l_fY = std::max(a_fPixels * 0.01f, 0.0f);
    // A position at or past the end puts the last line at the top. Written as a negation, the test
    // also sends a value that is not a number this way.
    if (!(l_fY < m_fTotalHeight)) {
        m_fScrollOffset = 0.0f;
        m_view.m_nFirstLine = std::max(m_lines.Num() - 1, 0);
    } else {
        float l_fTop = 0.0f;
        int32_t l_nLine = 0;
        for (; l_nLine < m_lines.Num() - 1 && l_fTop + m_lines[l_nLine]->height <= l_fY; ++l_nLine) {
            l_fTop += m_lines[l_nLine]->height;
        }
        m_view.m_nFirstLine = l_nLine;
        m_fScrollOffset = l_fY - l_fTop;
    }
    // Must follow the new offset, which is part of the height limit.
    RecomputeVisibleLines();
    return -1;
}

// Returns the index of the line added, or -1 if the text is full or memory runs out. With word
// wrap a long text may go on over further lines after that one.
int32_t StringGob::AddLine(const char* a_pText)
{
    if (m_lines.Num() >= m_nMaxLines) {
        return -1;
    }
    auto* l_pLine = new (std::nothrow) CStringItem();
    if (l_pLine == nullptr || !l_pLine->SetText(a_pText, lsc::TextLength(a_pText)) || m_lines.Add(l_pLine) < 0) {
        delete l_pLine;
        return -1;
    }
    const int32_t l_nIndex = m_lines.Num() - 1;
    if (m_pFont != nullptr) {
        l_pLine->height = 0.0f;
        l_pLine->ascent = 0.0f;
        Reflow(l_nIndex);
    }
    RecomputeVisibleLines();
    return l_nIndex;
}

// An index equal to the number of lines appends. Only the new line is laid out; Reflow is not
// called, so no text moves to the lines after it.
int StringGob::InsertLine(const char* a_pText, int32_t a_nIndex)
{
    if (a_nIndex < 0 || a_nIndex > m_lines.Num() || m_lines.Num() >= m_nMaxLines) {
        return 0;
    }
    auto* l_pLine = new (std::nothrow) CStringItem();
    if (l_pLine == nullptr || !l_pLine->SetText(a_pText, lsc::TextLength(a_pText)) ||
        m_lines.Insert(l_pLine, a_nIndex) < 0) {
        delete l_pLine;
        return 0;
    }
    LayOut(*l_pLine, m_nWordWrap != 0);
    RecomputeVisibleLines();
    return 1;
}

void StringGob::DeleteLine(int32_t a_nIndex)
{
    CStringItem* l_pLine = Line(a_nIndex);
    if (l_pLine == nullptr) {
        return;
    }
    m_lines.RemoveAt(a_nIndex);
    delete l_pLine;
    if (a_nIndex < m_view.m_nFirstLine) {
        --m_view.m_nFirstLine;
    }
    m_view.m_nVisibleLines = std::min(m_view.m_nVisibleLines, m_lines.Num() - m_view.m_nFirstLine);
}

int StringGob::SetLineText(int32_t a_nIndex, const char* a_pText)
{
    if (a_nIndex < 0 || a_nIndex >= m_nMaxLines) {
        return 0;
    }
    const bool l_bAdding = a_nIndex >= m_lines.Num();
    while (a_nIndex >= m_lines.Num()) {
        auto* l_pLine = new (std::nothrow) CStringItem();
        if (l_pLine == nullptr || m_lines.Add(l_pLine) < 0) {
            delete l_pLine;
            return 0;
        }
    }
    CStringItem& r_line = *m_lines[a_nIndex];
    if (!r_line.SetText(a_pText, lsc::TextLength(a_pText))) {
        return 0;
    }
    LayOut(r_line, m_nWordWrap != 0);
    if (l_bAdding) {
        RecomputeVisibleLines();
    }
    return 1;
}

// Continues the last line. With word wrap, Reflow starts there, as the lines before it are not
// affected; without it, that one line just grows.
void StringGob::AppendText(const char* a_pText)
{
    if (m_lines.Num() == 0) {
        AddLine(a_pText);
        return;
    }
    const int32_t l_nLast = m_lines.Num() - 1;
    CStringItem& r_line = *m_lines[l_nLast];
    r_line.Append(a_pText, lsc::TextLength(a_pText));
    LayOut(r_line, m_nWordWrap != 0);
    if (m_nWordWrap != 0) {
        Reflow(l_nLast);
        RecomputeVisibleLines();
    }
}

// Drops the old lines with their tags, colours and objects. The cursor stays where it was as far
// as the new text allows, and its x must be placed after the clamping, as it depends on the final
// column.
void StringGob::SetText(const char* a_pText)
{
    for (int32_t i = m_lines.Num() - 1; i >= 0; --i) {
        delete m_lines[i];
    }
    m_lines.SetEmpty();
    AppendText(a_pText);
    if (m_lines.Num() == 0) {
        return;
    }
    m_cursor.line = std::clamp(m_cursor.line, 0, m_lines.Num() - 1);
    const CStringItem& r_line = *m_lines[m_cursor.line];
    m_cursor.column = std::clamp(m_cursor.column, 0, r_line.GetLength());
    PlaceCursorX(r_line);
}

// ---------------------------------------------------------------------------------------------
// Drawing and ray tests

float StringGob::AlignmentShift(float a_fLineWidth) const
{
    const float l_fShift = (m_fBoxWidth - a_fLineWidth) * m_fHorizontalAlignment;
    // Rounded to whole hundredths. A text centred on a node (no box) shifts left, by a negative
    // amount, which must round the same way: truncating would move it right by up to a pixel.
    const float l_fSnapped = std::floor(l_fShift / 0.01f + 0.51f);
    return l_fSnapped * 0.01f;
}

// Lines run downward from y 0, so the share of free height is negative: a box of 1 with 0.4 of
// visible lines at alignment 0.5 starts at -0.3.
float StringGob::FirstLineTop() const
{
    return -(m_fBoxHeight - m_fVisibleHeight) * m_fVerticalAlignment;
}

bool StringGob::GetDrawnBox(Vector& r_vMin, Vector& r_vMax) const
{
    return DrawnBoxOfLines(-1, r_vMin, r_vMax);
}

// Negative lines are refused here because DrawnBoxOfLines takes -1 as all lines. A line outside
// the view gives false.
bool StringGob::GetDrawnLineBox(int32_t a_nLine, Vector& r_vMin, Vector& r_vMax) const
{
    return a_nLine >= 0 && DrawnBoxOfLines(a_nLine, r_vMin, r_vMax);
}

// On false no line with a size was found, and r_vMin and r_vMax have not been written.
bool StringGob::DrawnBoxOfLines(int32_t a_nOnly, Vector& r_vMin, Vector& r_vMax) const
{
    const CLumFontInfo* l_pInfo = m_pFont != nullptr ? m_pFont->GetFontInfo() : nullptr;
    // The same walk as render's: the first line's top, then each line's shift and height.
    float l_fY = FirstLineTop() + m_fScrollOffset + 0.001f - (l_pInfo != nullptr ? l_pInfo->spacingB : 0.0f);
    const int32_t l_nEnd = std::min(m_view.m_nFirstLine + m_view.m_nVisibleLines, m_lines.Num());
    bool l_bAny = false;
    for (int32_t i = std::max(m_view.m_nFirstLine, 0); i < l_nEnd; ++i) {
        const CStringItem& r_line = *m_lines[i];
        const float l_fLeft = AlignmentShift(r_line.width);
        const Vector l_aCorners[2] = {Vector{l_fLeft, l_fY, 0.0f},
                                      Vector{l_fLeft + r_line.width, l_fY - r_line.height, 0.0f}};
        // Stepped before the test below, so a line that is left out still takes up its height.
        l_fY -= r_line.height;
        if (r_line.width <= 0.0f || r_line.height <= 0.0f || (a_nOnly >= 0 && i != a_nOnly)) {
            continue;
        }
        for (const Vector& r_corner : l_aCorners) {
            const Vector l_vWorld = RotateVectorByQuaternion(m_orientation, r_corner * m_fScale) + m_position;
            r_vMin = l_bAny ? VectorMin(r_vMin, l_vWorld) : l_vWorld;
            r_vMax = l_bAny ? VectorMax(r_vMax, l_vWorld) : l_vWorld;
            l_bAny = true;
        }
    }
    return l_bAny;
}

// Undoes the text's placement in reverse order: first the position, then the rotation.
Vector StringGob::ToBoxFrame(const Vector& a_vPoint) const
{
    return RotateVectorByQuaternion(m_orientation.Inverse(), a_vPoint - m_position);
}

void StringGob::Render(int a_nFlags)
{
    // A line's object, or a handler of the event fired at the end, may try to render this text
    // again. The flag ends such a nested call at once.
    if (m_nBusy != 0) {
        return;
    }
    m_nBusy = 1;
    qdv::gl::Dispatch& l_gl = qdv::gl::GL();
    l_gl.glPushMatrix();
    l_gl.glTranslatef(m_position.x, m_position.y, m_position.z);
    // The orientation's w is the cosine of half the angle. Rounding can take it just past 1, where
    // acos has no result, hence the clamp.
    const float l_fHalf = std::acos(std::clamp(m_orientation.w, -1.0f, 1.0f));
    const float l_fAngle = 2.0f * l_fHalf * 180.0f / 3.14159265f;
    // With next to no rotation the sine below is close to 0 and cannot be divided by, so an
    // arbitrary axis is used.
    if (l_fAngle < 0.0000001f) {
        l_gl.glRotatef(l_fAngle, 1.0f, 0.0f, 0.0f);
    } else {
        const float l_fSin = std::sin(l_fHalf);
        l_gl.glRotatef(l_fAngle, m_orientation.x / l_fSin, m_orientation.y / l_fSin, m_orientation.z / l_fSin);
    }
    // ---- party names ----
    // A text drawn at a size other than its font's (the party bar's name tags) scales about its
    // anchor; the text has no model, so nothing else applies the scale.
    if (m_fScale != 1.0f) {
        l_gl.glScalef(m_fScale, m_fScale, 1.0f);
    }
    // ---- end party names ----
    CLumTexture* l_pTexture = m_pFont != nullptr ? m_pFont->GetTexture() : nullptr;
    const CLumFontInfo* l_pInfo = m_pFont != nullptr ? m_pFont->GetFontInfo() : nullptr;
    static const CLumFontInfo s_noMetrics;
    const CLumFontInfo& l_info = l_pInfo != nullptr ? *l_pInfo : s_noMetrics;
    if (l_pTexture != nullptr) {
        l_pTexture->Bind();
    }
    // Text is drawn unlit. The state is remembered because objects on the lines are drawn with the
    // caller's lighting, and it is restored at the end.
    const bool l_bLighting = l_gl.glIsEnabled(GL_LIGHTING) != GL_FALSE;
    l_gl.glDisable(GL_LIGHTING);
    // The see-through texels round each glyph neither colour nor hide what is drawn after the
    // text: without the test they would keep a panel's back, drawn later behind the text, from the
    // glyph's box, and the view behind the panel would show through there.
    const bool l_bAlphaTest = l_gl.glIsEnabled(GL_ALPHA_TEST) != GL_FALSE;
    GLint l_nAlphaFunc = GL_ALWAYS;
    GLfloat l_fAlphaRef = 0.0f;
    l_gl.glGetIntegerv(GL_ALPHA_TEST_FUNC, &l_nAlphaFunc);
    l_gl.glGetFloatv(GL_ALPHA_TEST_REF, &l_fAlphaRef);
    l_gl.glEnable(GL_ALPHA_TEST);
    l_gl.glAlphaFunc(GL_GREATER, 0.0f);
    SetCurrentTextColor(m_colors[0]);

    // DrawnBoxOfLines and HitTestScaled repeat this starting height and the steps from line to
    // line. A change here has to be made there too, or boxes and hits no longer match what is
    // drawn.
    l_gl.glTranslatef(0.0f, FirstLineTop() + m_fScrollOffset + 0.001f, 0.0f);
    l_gl.glTranslatef(0.0f, -l_info.spacingB, 0.0f);
    const int32_t l_nEnd = std::min(m_view.m_nFirstLine + m_view.m_nVisibleLines, m_lines.Num());
    float l_fLastShift = 0.0f;
    int32_t l_nLastColor = 0;
    float l_fDrawnHeight = 0.0f;
    const LumTextColor l_cursorColor{1.0f, 0.9f, 0.2f, 1.0f};
    // Uses m_pFont unchecked, so both calls below test it first.
    auto l_drawCursor = [&](float a_fX, float a_fY) {
        SetCurrentTextColor(l_cursorColor);
        l_gl.glPushMatrix();
        l_gl.glTranslatef(a_fX, a_fY, 0.001f);
        m_pFont->DrawText(m_cursor.text, 1);
        l_gl.glPopMatrix();
    };
    for (int32_t i = std::max(m_view.m_nFirstLine, 0); i < l_nEnd; ++i) {
        CStringItem& r_line = *m_lines[i];
        const float l_fShift = AlignmentShift(r_line.width);
        // The translations add up, so only the difference from the last line's shift is applied:
        // after 0.3, a line shifted by 0.1 moves by -0.2. The ascent brings the origin down to the
        // baseline, and the rest of the height follows after drawing.
        l_gl.glTranslatef(l_fShift - l_fLastShift, -r_line.ascent, 0.0f);
        l_fLastShift = l_fShift;
        if (CLumObject* l_pObject = r_line.m_object.Get()) {
            if (l_bLighting) {
                l_gl.glEnable(GL_LIGHTING);
            }
            l_pObject->Render(a_nFlags);
            l_gl.glDisable(GL_LIGHTING);
            // The object may have bound a texture of its own; the glyphs need the font's again.
            if (l_pTexture != nullptr) {
                l_pTexture->Bind();
            }
        }
        if (r_line.m_nColorIndex != l_nLastColor) {
            l_nLastColor = r_line.m_nColorIndex;
            SetCurrentTextColor(GetColorEntry(l_nLastColor));
        }
        // Lifts the glyphs slightly in front of the line's object, and is taken back right after.
        l_gl.glTranslatef(0.0f, 0.0f, 0.001f);
        r_line.Draw(m_pFont);
        l_gl.glTranslatef(0.0f, 0.0f, -0.001f);
        if (i == m_cursor.line && m_nCursorShown != 0 && m_pFont != nullptr) {
            l_drawCursor(m_cursor.x + l_info.caretindent, 0.0f);
            // The lines below keep their own colours, not the cursor's.
            SetCurrentTextColor(GetColorEntry(l_nLastColor));
        }
        l_gl.glTranslatef(0.0f, -(r_line.height - r_line.ascent), 0.0f);
        l_fDrawnHeight += r_line.height;
    }
    if (m_cursor.line == m_lines.Num() && m_nCursorShown != 0 && m_pFont != nullptr &&
        (m_fBoxHeight < lsc::kNoHeightLimit ||
         l_info.spacingB + l_fDrawnHeight + l_info.fontheight <= m_fBoxHeight)) {
        // The origin still carries the last line's shift, which is subtracted to start from the
        // box's left edge.
        l_drawCursor(m_cursor.x + l_info.caretindent - l_fLastShift, -l_info.baselineheight);
    }
    if (l_bLighting) {
        l_gl.glEnable(GL_LIGHTING);
    }
    l_gl.glAlphaFunc(static_cast<GLenum>(l_nAlphaFunc), l_fAlphaRef);
    if (!l_bAlphaTest) {
        l_gl.glDisable(GL_ALPHA_TEST);
    }
    l_gl.glPopMatrix();
    // Fired while the busy flag is still set and after the matrix has been restored.
    if (a_nFlags != 0) {
        FireEvent("propagaterender", nullptr);
    }
    // Leaves white as the current colour, so the text's last colour does not tint what is drawn
    // next.
    l_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    m_nBusy = 0;
}

// Finds where the segment crosses the text's plane and returns null if that lies outside the box.
// Otherwise the result is the object hit on a visible line, or the text itself if there is none.
// Should objects on several lines be hit, the lowest line's wins.
CLumObject* StringGob::HitTestScaled(const Vector& a_vStart, const Vector& a_vEnd, Vector* r_pPoint,
                                     CHitInfo* a_pHitInfo)
{
    const Vector l_vStart = ToBoxFrame(a_vStart);
    const Vector l_vEnd = ToBoxFrame(a_vEnd);
    // The segment must cross the box's plane, z 0.
    if (m_nBusy != 0 || (l_vStart.z > 0.0f && l_vEnd.z > 0.0f) || (l_vStart.z < 0.0f && l_vEnd.z < 0.0f) ||
        l_vStart.z == l_vEnd.z) {
        return nullptr;
    }
    // The share of the segment before the plane: from z 1 to z -3 it is 1 / 4. The test above has
    // ruled out equal depths, so the divisor is not 0.
    const float l_fT = l_vStart.z / (l_vStart.z - l_vEnd.z);
    const Vector l_vHit = l_vStart + (l_vEnd - l_vStart) * l_fT;
    // The box reaches from y 0 down to minus its height. The margin widens it at the left and
    // right only.
    if (l_vHit.x < -m_fMargin || l_vHit.x > m_fBoxWidth + m_fMargin || l_vHit.y > 0.0f || l_vHit.y < -m_fBoxHeight) {
        return nullptr;
    }
    CLumObject* l_pResult = this;
    if (r_pPoint != nullptr) {
        *r_pPoint = RotateVectorByQuaternion(m_orientation, l_vHit) + m_position;
    }
    const CLumFontInfo* l_pInfo = m_pFont != nullptr ? m_pFont->GetFontInfo() : nullptr;
    float l_fY = FirstLineTop() + m_fScrollOffset + 0.001f - (l_pInfo != nullptr ? l_pInfo->spacingB : 0.0f);
    const int32_t l_nEnd = std::min(m_view.m_nFirstLine + m_view.m_nVisibleLines, m_lines.Num());
    // Set while the objects are tested, so one that tests this text in turn gets null instead of
    // recursing.
    m_nBusy = 1;
    for (int32_t i = std::max(m_view.m_nFirstLine, 0); i < l_nEnd; ++i) {
        const CStringItem& r_line = *m_lines[i];
        l_fY -= r_line.ascent;
        if (CLumObject* l_pObject = r_line.m_object.Get()) {
            const Vector l_vOrigin{AlignmentShift(r_line.width), l_fY, 0.0f};
            Vector l_vPoint{0.0f, 0.0f, 0.0f};
            // The segment is moved so that the line's origin becomes 0, as Render places the
            // object there. The point comes back relative to that origin, which is added again
            // before the turn into the world.
            if (GobOf(l_pObject)->HitTestScaled(l_vStart - l_vOrigin, l_vEnd - l_vOrigin, &l_vPoint, a_pHitInfo) !=
                nullptr) {
                l_pResult = l_pObject;
                if (r_pPoint != nullptr) {
                    *r_pPoint = RotateVectorByQuaternion(m_orientation, l_vPoint + l_vOrigin) + m_position;
                }
            }
        }
        l_fY -= r_line.height - r_line.ascent;
    }
    m_nBusy = 0;
    return l_pResult;
}
