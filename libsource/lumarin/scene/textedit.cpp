// The edit cursor of a text object: placed from a world point, moved by lines and characters, and
// the insertions and deletions at it, which break and join the lines again. The interface counts
// characters, the lines bytes: in a double-byte font a lead byte and its trail byte are one
// character, as the font measures them.
#include <algorithm>
#include <cstring>
#include <new>

#include "lumarin/lumstring.h"

namespace textedit_cpp {

constexpr float kFarRight = 1000000.0f;

}  // namespace textedit_cpp

namespace tec = textedit_cpp;

// True implies that m_pFont is set, so the counting loops below call IsLeadByte without checking
// the font again. With no font or no font info, text counts as one byte per character.
bool StringGob::IsDoubleByteFont() const
{
    const CLumFontInfo* l_pInfo = m_pFont != nullptr ? m_pFont->GetFontInfo() : nullptr;
    return l_pInfo != nullptr && l_pInfo->isdoublebyte != 0;
}

// Must step through the bytes exactly as CharactersToBytes does, since the cursor code converts
// back and forth between the two.
int32_t StringGob::CountCharacters(const char* a_pText, int32_t a_nLength) const
{
    if (a_pText == nullptr || a_nLength <= 0) {
        return 0;
    }
    if (!IsDoubleByteFont()) {
        return a_nLength;
    }
    int32_t l_nCharacters = 0;
    for (int32_t i = 0; i < a_nLength; ++l_nCharacters) {
        // A lead byte that is the last byte counts as one character on its own, which keeps i from
        // passing a_nLength. Lead, trail, 'A' steps i through 0, 2, 3 and gives two characters.
        i += i + 1 < a_nLength && m_pFont->IsLeadByte(static_cast<unsigned char>(a_pText[i])) ? 2 : 1;
    }
    return l_nCharacters;
}

// The result never exceeds a_nLength and lands on a character boundary, so a column taken from it
// does not split a lead byte from its trail byte.
int32_t StringGob::CharactersToBytes(const char* a_pText, int32_t a_nLength, int32_t a_nCharacters) const
{
    if (a_pText == nullptr || a_nLength <= 0 || a_nCharacters <= 0) {
        return 0;
    }
    if (!IsDoubleByteFont()) {
        return std::min(a_nCharacters, a_nLength);
    }
    int32_t i = 0;
    for (int32_t l_nCharacter = 0; l_nCharacter < a_nCharacters && i < a_nLength; ++l_nCharacter) {
        i += i + 1 < a_nLength && m_pFont->IsLeadByte(static_cast<unsigned char>(a_pText[i])) ? 2 : 1;
    }
    return i;
}

void StringGob::PlaceCursorX(const CStringItem& a_line)
{
    // The stored column may be negative or lie beyond a line that has since become shorter, so it
    // is brought into the text before the font measures up to it.
    m_cursor.column = std::clamp(m_cursor.column, 0, a_line.GetLength());
    if (m_pFont == nullptr) {
        m_cursor.x = 0.0f;
        return;
    }
    // Far right: the walk stops at the column, past any line feed before it.
    m_pFont->PlaceCursor(m_cursor, a_line, tec::kFarRight, true);
}

int32_t StringGob::GetCursorColumn()
{
    const CStringItem* l_pLine = Line(m_cursor.line);
    if (l_pLine == nullptr || m_cursor.column <= 0) {
        return 0;
    }
    return CountCharacters(l_pLine->GetText(), std::min(m_cursor.column, l_pLine->GetLength()));
}

// Takes an offset in characters from the start of the cursor's line, which may be negative or run
// beyond that line. Returns 0 and leaves the cursor as it was if the offset lies before the first
// line or the cursor has no line.
int StringGob::SetCursorColumn(int32_t a_nCharacters)
{
    if (m_cursor.line < 0) {
        return 0;
    }
    const int32_t l_nCount = m_lines.Num();
    int32_t l_nLine = std::min(m_cursor.line, l_nCount);
    int32_t n = a_nCharacters;
    // Every turn moves one line up or down, so the walk ends within the lines.
    for (;;) {
        if (n < 0) {
            if (l_nLine <= 0) {
                return 0;
            }
            --l_nLine;
            // Going up turns the offset into one from the start of the line above: -1 below a line
            // of 3 characters becomes 2. It is now smaller than that line's count, so the walk
            // does not turn back down.
            n += CountCharacters(m_lines[l_nLine]->GetText(), m_lines[l_nLine]->GetLength());
            continue;
        }
        // Reached only when the cursor already stood past the last line. There is no text there,
        // so any offset that isn't negative ends at column 0.
        if (l_nLine >= l_nCount) {
            m_cursor.line = l_nLine;
            m_cursor.column = 0;
            m_cursor.x = 0.0f;
            return 1;
        }
        const CStringItem& r_line = *m_lines[l_nLine];
        const int32_t l_nCharacters = CountCharacters(r_line.GetText(), r_line.GetLength());
        // The place after a line feed belongs to the next line, while the end of a line without
        // one stays on it. With "ab\n" above "cd", offset 2 stays before the line feed, 3 is the
        // start of "cd" and 4 is column 1 there.
        if (n > l_nCharacters || (n == l_nCharacters && r_line.EndsWithLineFeed())) {
            if (l_nLine + 1 < l_nCount) {
                n -= l_nCharacters;
                ++l_nLine;
                continue;
            }
            // No line follows, so a larger offset is cut to the end of the last line, even behind
            // its line feed. Only SetCursorLine moves the cursor onto a new line after it.
            m_cursor.line = l_nLine;
            m_cursor.column = r_line.GetLength();
            PlaceCursorX(r_line);
            return 1;
        }
        m_cursor.line = l_nLine;
        m_cursor.column = CharactersToBytes(r_line.GetText(), r_line.GetLength(), n);
        PlaceCursorX(r_line);
        return 1;
    }
}

// A refused index returns false before the cursor or the view has changed.
bool StringGob::SetCursorLine(int32_t a_nIndex)
{
    const int32_t l_nCount = m_lines.Num();
    if (a_nIndex < 0 || a_nIndex > l_nCount) {
        return false;
    }
    if (a_nIndex == l_nCount) {
        // A new line after the last only follows a line feed, and only while there is room.
        if (l_nCount != 0 && !(m_lines[l_nCount - 1]->EndsWithLineFeed() && a_nIndex < m_nMaxLines)) {
            return false;
        }
        m_cursor.line = a_nIndex;
        m_cursor.column = 0;
        m_cursor.x = 0.0f;
    } else {
        // The cursor keeps its place on the screen: its x moves by the difference of the lines'
        // alignment shifts.
        const CStringItem* l_pOld = Line(m_cursor.line);
        const float l_fOldShift = AlignmentShift(l_pOld != nullptr ? l_pOld->width : 0.0f);
        const CStringItem& r_line = *m_lines[a_nIndex];
        // A cursor x counts from its line's own start. With x 25, an old shift of 10 and a new one
        // of 30, the new x is 5: both stand at 35 in the box.
        const float l_fX = m_cursor.x + l_fOldShift - AlignmentShift(r_line.width);
        m_cursor.line = a_nIndex;
        m_cursor.column = -1;
        if (m_pFont != nullptr) {
            m_pFont->PlaceCursor(m_cursor, r_line, l_fX, false);
        } else {
            m_cursor.column = 0;
            m_cursor.x = 0.0f;
        }
    }
    if (a_nIndex < m_view.m_nFirstLine) {
        m_view.m_nFirstLine = a_nIndex;
    } else if (a_nIndex >= m_view.m_nFirstLine + m_view.m_nVisibleLines) {
        m_view.m_nFirstLine = std::max(0, std::min(a_nIndex, a_nIndex - m_view.m_nVisibleLines + 1));
    }
    RecomputeVisibleLines();
    return true;
}

int StringGob::PlaceCursorAt(float a_fX, float a_fY, float a_fZ)
{
    const int32_t l_nCount = m_lines.Num();
    if (l_nCount == 0) {
        m_cursor.line = 0;
        m_cursor.column = 0;
        m_cursor.x = 0.0f;
        return 0;
    }
    const Vector l_vPoint = ToBoxFrame(Vector{a_fX, a_fY, a_fZ});
    const float l_fY = l_vPoint.y - m_fScrollOffset;
    float l_fTop = FirstLineTop();
    const int32_t l_nEnd = std::min(m_view.m_nFirstLine + m_view.m_nVisibleLines, l_nCount);
    for (int32_t i = std::max(m_view.m_nFirstLine, 0); i < l_nEnd; ++i) {
        const CStringItem& r_line = *m_lines[i];
        const float l_fBottom = l_fTop - r_line.height;
        // Lines run downward with falling y and only the bottom edge is tested, so a point above
        // the first visible line selects that line. With top 100 and height 20, y 85 hits the
        // line, while y 80 goes on to the next.
        if (l_fBottom < l_fY) {
            m_cursor.line = i;
            m_cursor.column = -1;
            if (m_pFont != nullptr) {
                m_pFont->PlaceCursor(m_cursor, r_line, l_vPoint.x - AlignmentShift(r_line.width), false);
            } else {
                m_cursor.column = 0;
                m_cursor.x = 0.0f;
            }
            return 1;
        }
        l_fTop = l_fBottom;
    }
    // Below the visible lines the cursor goes to the end of the whole text, which may be scrolled
    // out of view.
    const CStringItem& r_last = *m_lines[l_nCount - 1];
    m_cursor.line = l_nCount - 1;
    m_cursor.column = -1;
    if (m_pFont != nullptr) {
        m_pFont->PlaceCursor(m_cursor, r_last, tec::kFarRight, false);
    } else {
        m_cursor.column = r_last.GetLength();
        m_cursor.x = 0.0f;
    }
    return 0;
}

bool StringGob::InsertAtCursor(const char* a_pText)
{
    if (a_pText == nullptr || m_cursor.line < 0 || m_cursor.line > m_lines.Num()) {
        return false;
    }
    const auto l_nLength = static_cast<int32_t>(std::strlen(a_pText));
    const int32_t l_nInserted = CountCharacters(a_pText, l_nLength);
    const int32_t l_nLine = m_cursor.line;
    int32_t l_nBefore = 0;
    if (l_nLine < m_lines.Num()) {
        CStringItem& r_line = *m_lines[l_nLine];
        const int32_t l_nColumn = std::clamp(m_cursor.column, 0, r_line.GetLength());
        // Counted before the text changes, because Reflow may carry characters to other lines. The
        // sum with l_nInserted is then walked from the same line: 2 characters before the cursor
        // and 3 inserted give offset 5.
        l_nBefore = CountCharacters(r_line.GetText(), l_nColumn);
        if (!r_line.Insert(l_nColumn, a_pText, l_nLength)) {
            return false;
        }
        Reflow(l_nLine);
        // Without word wrap the line is a field that takes only what fits.
        if (m_nWordWrap == 0 && m_pFont != nullptr) {
            r_line.Delete(r_line.count, r_line.GetLength() - r_line.count);
        }
    } else {
        if (m_lines.Num() >= m_nMaxLines) {
            return false;
        }
        auto* l_pLine = new (std::nothrow) CStringItem();
        // The list takes the line last, so after any of the three failures it is still owned here
        // and one delete covers them all, a null pointer included.
        if (l_pLine == nullptr || !l_pLine->SetText(a_pText, l_nLength) || m_lines.Add(l_pLine) < 0) {
            delete l_pLine;
            return false;
        }
        m_cursor.column = 0;
        Reflow(l_nLine);
    }
    RecomputeVisibleLines();
    m_cursor.line = l_nLine;
    SetCursorColumn(l_nBefore + l_nInserted);
    return true;
}

// Deletes forward from the cursor and at most to the end of its line; text from the next line can
// then move up behind it.
bool StringGob::DeleteAtCursor(int32_t a_nCharacters)
{
    const int32_t l_nLine = m_cursor.line;
    CStringItem* l_pLine = Line(l_nLine);
    if (l_pLine == nullptr || a_nCharacters < 0) {
        return false;
    }
    const int32_t l_nLength = l_pLine->GetLength();
    const int32_t l_nColumn = std::clamp(m_cursor.column, 0, l_nLength);
    const int32_t l_nBefore = CountCharacters(l_pLine->GetText(), l_nColumn);
    int32_t l_nBytes = IsDoubleByteFont()
                           ? CharactersToBytes(l_pLine->GetText() + l_nColumn, l_nLength - l_nColumn, a_nCharacters)
                           : a_nCharacters;
    // In a single-byte font the count arrives uncut: 10 characters at column 2 of a 5-byte line
    // become 3 bytes.
    l_nBytes = std::min(l_nBytes, l_nLength - l_nColumn);
    // Also true for an empty line, where 0 equals 0, so even a count of 0 removes such a line.
    if (l_nColumn == 0 && l_nBytes == l_nLength) {
        DeleteLine(l_nLine);
        RecomputeVisibleLines();
    } else {
        l_pLine->Delete(l_nColumn, l_nBytes);
        LayOut(*l_pLine, m_nWordWrap != 0);
        // The next line's text comes up unless a line feed ends this one: a hard break is kept.
        CStringItem* l_pNext = Line(l_nLine + 1);
        if (l_pNext != nullptr && !l_pLine->FitEndsAtLineFeed() && !l_pLine->EndsWithLineFeed()) {
            // The next line is emptied only once its text has been appended, so a failed Append
            // loses nothing. It stays in the list during Reflow and goes only if it is still empty
            // afterwards.
            if (l_pLine->Append(l_pNext->GetText(), l_pNext->GetLength())) {
                l_pNext->SetText(nullptr, 0);
                LayOut(*l_pNext, m_nWordWrap != 0);
                Reflow(l_nLine);
                if (l_pNext->GetLength() == 0) {
                    // Found by pointer, without assuming that it still stands at l_nLine + 1 after
                    // Reflow.
                    DeleteLine(m_lines.IndexOf(l_pNext));
                }
            }
        }
        RecomputeVisibleLines();
    }
    m_cursor.line = l_nLine;
    // If the line was removed, the offset is 0 and the cursor starts whichever line now has this
    // index, or stands past the last one.
    SetCursorColumn(l_nBefore);
    return true;
}
