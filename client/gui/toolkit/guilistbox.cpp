/*
 * Runs a scrolling list whose rows are the lines of one StringGob, with an integer value per row
 * kept beside them in m_rowValues. Pointer presses and key commands both end in ShowRowSelected,
 * which draws the mark, and in the m_rowDeselected and m_rowSelected callbacks, which may delete
 * the list. Rows are plain indices, so each insertion or removal has to shift m_nSelectedRow and
 * m_rowValues with the text. Two lists can be linked to scroll and lose rows together; added rows,
 * new text and selection are not passed on, so each must be filled on its own.
 */
#include "guitoolkit/guilistbox.h"

#include <algorithm>

#include "guitoolkit/guiman.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "tavbase/tlktable.h"

namespace guilistbox_cpp {

const char* TextOrEmpty(const char* a_pText)
{
    return a_pText != nullptr ? a_pText : "";
}

}  // namespace guilistbox_cpp

namespace glbc = guilistbox_cpp;

CGuiListBox::CGuiListBox()
{
    StringGob* l_pString = m_text.GetString();
    l_pString->SetColorEntry(2, 1.0f, 1.0f, 1.0f, 1.0f);
    l_pString->SetColorEntry(kHighlightColour, 1.0f, 1.0f, 0.0f, 1.0f);
    // A row is one line: a long row is cut at the box, never broken onto the next row's line.
    l_pString->SetWordWrap(0);
    // Scroll requests of the text come to these two handlers, which forward them to the linked box
    // and then have to move this box's own text themselves.
    m_text.m_scrollToLine.Set(this, &CGuiListBox::ScrollToLineLinked);
    m_text.m_scrollToPixel.Set(this, &CGuiListBox::ScrollToPixelLinked);
}

CGuiListBox::~CGuiListBox()
{
    // The rows name the marker through safe pointers, which it clears as it goes.
    delete m_pSelectionMarker;
    m_pSelectionMarker = nullptr;
}

// Also the test for "something is selected": m_nSelectedRow is -1 when nothing is, and -1 fails
// here.
bool CGuiListBox::IsRow(int32_t a_nRow) const
{
    return a_nRow >= 0 && a_nRow < m_text.GetString()->GetLineCount();
}

// ---------------------------------------------------------------------------------------------
// Rows

int32_t CGuiListBox::AddLine(const CTavString& a_sText)
{
    return AddLineText(a_sText.CStr());
}

// Gives the new row's index, or a negative number if the string took no line; the height is set
// only on a real row.
int32_t CGuiListBox::AddLineText(const char* a_pText)
{
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nRow = l_pString->AddLine(glbc::TextOrEmpty(a_pText));
    if (l_nRow >= 0) {
        l_pString->SetLineHeight(l_nRow, static_cast<float>(m_nRowHeight));
        StartUpdates();
    }
    return l_nRow;
}

// A reference that can't be fetched still adds a row, with empty text, so the indices of later
// rows don't depend on the talk table.
int32_t CGuiListBox::AddLineByStrRef(uint32_t a_nStrRef)
{
    CTavString l_sText;
    CTlkFetchResult l_result;
    if (g_pTlkTable != nullptr && g_pTlkTable->Fetch(a_nStrRef, l_result) != 0) {
        l_sText = l_result.m_sText;
    }
    return AddLine(l_sText);
}

void CGuiListBox::InsertLine(const CTavString& a_sText, int32_t a_nRow)
{
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nCount = l_pString->GetLineCount();
    if (a_nRow < 0 || a_nRow > l_nCount) {
        return;
    }
    // Each row's flags, colour and marker belong to its line, so the rows after the new one keep
    // theirs as they move down.
    if (l_pString->InsertLine(glbc::TextOrEmpty(a_sText.CStr()), a_nRow) == 0) {
        return;
    }
    // The selection stays on the same text: with row 1 selected, an insertion at row 1 makes it
    // row 2. A selection of -1 is never shifted, as a_nRow is at least 0 here.
    if (m_nSelectedRow >= a_nRow) {
        ++m_nSelectedRow;
    }
    // l_nCount was read before the insertion, so it is now the index of the last row and the loop
    // includes it.
    for (int32_t i = a_nRow; i <= l_nCount; ++i) {
        l_pString->SetLineHeight(i, static_cast<float>(m_nRowHeight));
    }
    StartUpdates();
    // m_rowValues may be shorter than the list. A slot is opened only when values lie at or after
    // the new row; otherwise there is nothing to shift.
    if (a_nRow < m_rowValues.num) {
        m_rowValues.Insert(0, a_nRow);
    }
}

void CGuiListBox::SetLine(int32_t a_nRow, const char* a_pText)
{
    if (!IsRow(a_nRow)) {
        return;
    }
    // The line keeps its flags, colour and marker; laying the new text out gives it the font's
    // height again.
    StringGob* l_pString = m_text.GetString();
    l_pString->SetLineText(a_nRow, glbc::TextOrEmpty(a_pText));
    l_pString->SetLineHeight(a_nRow, static_cast<float>(m_nRowHeight));
}

CTavString CGuiListBox::GetLine(int32_t a_nRow) const
{
    if (!IsRow(a_nRow)) {
        return CTavString();
    }
    return CTavString(m_text.GetString()->GetLineText(a_nRow));
}

void CGuiListBox::RemoveRow(int32_t a_nRow)
{
    // Two boxes linked to each other would remove rows in turn without end: the box that started
    // has m_bForwarding set, so the call coming back to it stops here.
    if (m_bForwarding || !IsRow(a_nRow)) {
        return;
    }
    // With row 3 selected, removing row 1 makes it row 2; removing row 3 itself leaves no
    // selection. No callback tells of either.
    if (m_nSelectedRow > a_nRow) {
        --m_nSelectedRow;
    } else if (m_nSelectedRow == a_nRow) {
        m_nSelectedRow = -1;
    }
    m_text.GetString()->DeleteLine(a_nRow);
    StartUpdates();
    if (a_nRow < m_rowValues.num) {
        m_rowValues.RemoveAt(a_nRow);
    }
    if (CGuiListBox* l_pLinked = GetLinkedBox()) {
        m_bForwarding = true;
        l_pLinked->RemoveRow(a_nRow);
        m_bForwarding = false;
    }
}

void CGuiListBox::Clear()
{
    // From the last row up, so that no removal renumbers a row still to be visited. The linked box
    // loses the rows of the same indices only; further rows it has stay.
    for (int32_t l_nRow = m_text.GetString()->GetLineCount() - 1; l_nRow >= 0; --l_nRow) {
        RemoveRow(l_nRow);
    }
    m_rowValues.SetSize(0);
}

// A negative row means the last one, which suits a call made right after AddLine. The row isn't
// checked against the line count, so a value may be set ahead of its line.
void CGuiListBox::SetRowValue(int32_t a_nRow, int32_t a_nValue)
{
    int32_t l_nRow = a_nRow;
    if (l_nRow < 0) {
        const int32_t l_nCount = m_text.GetString()->GetLineCount();
        if (l_nCount <= 0) {
            return;
        }
        l_nRow = l_nCount - 1;
    }
    if (l_nRow >= StringGob::kUnlimitedLines) {
        return;
    }
    if (l_nRow == m_rowValues.num) {
        m_rowValues.Add(a_nValue);
        return;
    }
    if (l_nRow > m_rowValues.num) {
        // The rows skipped get 0 rather than whatever the block held.
        m_rowValues.SetSize(l_nRow + 1);
        // If the array could not grow, the value is dropped rather than written past its end.
        if (m_rowValues.num != l_nRow + 1) {
            return;
        }
    }
    m_rowValues[l_nRow] = a_nValue;
}

// ---------------------------------------------------------------------------------------------
// Selection

void CGuiListBox::ShowRowSelected(int32_t a_nRow, bool a_bOn)
{
    StringGob* l_pString = m_text.GetString();
    // The other bits of the line's tag are kept; only kRowSelected changes.
    const uint16_t l_nFlags = l_pString->GetLineTag(a_nRow);
    l_pString->SetLineTag(a_nRow, a_bOn ? static_cast<uint16_t>(l_nFlags | kRowSelected)
                                        : static_cast<uint16_t>(l_nFlags & ~kRowSelected));
    if (m_pSelectionMarker != nullptr) {
        l_pString->SetLineObject(a_bOn ? m_pSelectionMarker : nullptr, a_nRow);
    } else {
        l_pString->SetLineColor(a_nRow, a_bOn ? kHighlightColour : 0);
    }
}

// Selects from code, without raising the callbacks. A row outside the list, such as -1, clears the
// selection; in a multi-select list the rows already marked keep their marks.
void CGuiListBox::SelectRow(int32_t a_nRow)
{
    if (m_bMultiSelect == 0 && IsRow(m_nSelectedRow)) {
        ShowRowSelected(m_nSelectedRow, false);
    }
    if (!IsRow(a_nRow)) {
        m_nSelectedRow = -1;
        return;
    }
    m_nSelectedRow = a_nRow;
    ShowRowSelected(a_nRow, true);
}

// Changes the mark alone: m_nSelectedRow stays and no callback is raised.
void CGuiListBox::MarkRow(int32_t a_nRow, bool a_bOn)
{
    if (IsRow(a_nRow)) {
        ShowRowSelected(a_nRow, a_bOn);
    }
}

// A null name goes back to showing selection by colour. The new marker appears on a row the next
// time ShowRowSelected marks one.
void CGuiListBox::SetSelectionMarker(const char* a_pModelName)
{
    delete m_pSelectionMarker;
    m_pSelectionMarker = nullptr;
    if (a_pModelName == nullptr) {
        return;
    }
    m_pSelectionMarker = NewGob(a_pModelName, "", nullptr);
    if (m_pSelectionMarker != nullptr && m_pModel != nullptr) {
        m_pSelectionMarker->SetScene(m_pModel->GetScene());
    }
}

void CGuiListBox::OnLeftButtonDown()
{
    if (m_bReadOnly != 0) {
        return;
    }
    CGuiMan* l_pGui = GetGuiMan();
    if (l_pGui == nullptr) {
        return;
    }
    StringGob* l_pString = m_text.GetString();
    const Vector l_vPointer = l_pGui->ScreenToGui(l_pGui->m_nMouseX, l_pGui->m_nMouseY, 0.0f);
    if (l_pString->PlaceCursorAt(l_vPointer.x, l_vPointer.y, l_vPointer.z) == 0) {
        return;
    }
    const int32_t l_nRow = l_pString->GetCursorLine();
    if (!IsRow(l_nRow)) {
        return;
    }
    l_pGui->SetFocus(this);
    // Taken before the callbacks run. Its test comes first in the condition below, so IsRow isn't
    // called on a deleted list.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    if (m_bMultiSelect != 0) {
        m_nSelectedRow = l_nRow;
        const bool l_bWasSelected = (l_pString->GetLineTag(l_nRow) & kRowSelected) != 0;
        ShowRowSelected(l_nRow, !l_bWasSelected);
        if (l_bWasSelected) {
            m_rowDeselected(l_nRow);
        } else {
            m_rowSelected(l_nRow);
        }
        return;
    }
    // A press on the row already selected runs through both callbacks again, deselected and then
    // selected. During m_rowDeselected, m_nSelectedRow still names the old row.
    const int32_t l_nOld = m_nSelectedRow;
    if (IsRow(l_nOld)) {
        ShowRowSelected(l_nOld, false);
        m_rowDeselected(l_nOld);
        // The callback may have closed the list's panel or changed its rows.
        if (l_alive.Get() == nullptr || !IsRow(l_nRow)) {
            return;
        }
    }
    ShowRowSelected(l_nRow, true);
    m_nSelectedRow = l_nRow;
    m_rowSelected(l_nRow);
}

int CGuiListBox::OnChar(int32_t /*a_nCharacter*/)
{
    return 0;
}

int CGuiListBox::OnKeyDown(int32_t a_nCommand, int32_t a_bPressed)
{
    // The window's keys come as presses only, with the modifiers in the second value.
    const bool l_bWindowKey = a_nCommand >= kKeyPageUp;
    // A window key without modifiers has 0 as its second value, so only the other commands may be
    // dropped as releases.
    if ((a_bPressed == 0 && !l_bWindowKey) || m_bReadOnly != 0) {
        return 0;
    }
    // At least 1, so that the page keys still move in a box that shows no full line.
    const int32_t l_nPage = std::max(m_text.GetView().m_nVisibleLines, 1);
    const int32_t l_nCount = m_text.GetString()->GetLineCount();
    switch (a_nCommand) {
    case kCommandDown:
    case kCommandNextRow:
    case kKeyDown:
        // The key counts as taken even when the selection can't move, so CGuiMan doesn't offer it
        // to anyone else.
        MoveSelection(1);
        return 1;
    case kCommandUp:
    case kCommandPreviousRow:
    case kKeyUp:
        MoveSelection(-1);
        return 1;
    // The GUI's page keys and Home and End go as far as the list reaches.
    case kKeyPageDown:
        // The step is cut at the last row: with 20 rows, a page of 8 and row 15 selected it is 4,
        // to row 19. On the last row it is 0, which MoveSelection ignores.
        MoveSelection(m_nSelectedRow < 0 ? 1 : std::min(l_nPage, l_nCount - 1 - m_nSelectedRow));
        return 1;
    case kKeyPageUp:
        MoveSelection(m_nSelectedRow < 0 ? 1 : -std::min(l_nPage, m_nSelectedRow));
        return 1;
    case kKeyHome:
        MoveSelection(m_nSelectedRow < 0 ? 1 : -m_nSelectedRow);
        return 1;
    case kKeyEnd:
        MoveSelection(m_nSelectedRow < 0 ? l_nCount : l_nCount - 1 - m_nSelectedRow);
        return 1;
    default:
        return 0;
    }
}

void CGuiListBox::MoveSelection(int32_t a_nStep)
{
    const int32_t l_nOld = m_nSelectedRow;
    // From no selection the next row is the first (End goes a whole list on, to the last);
    // nothing lies before it.
    const int32_t l_nNew = l_nOld < 0 ? (a_nStep > 1 ? a_nStep - 1 : a_nStep > 0 ? 0 : -1) : l_nOld + a_nStep;
    // A step past either end is refused, not wrapped or clamped, which is why the page keys cut
    // theirs beforehand.
    if (a_nStep == 0 || !IsRow(l_nNew)) {
        return;
    }
    const LumStringViewState l_view = m_text.GetView();
    if (l_nNew < l_view.m_nFirstLine) {
        m_text.ScrollToLine(l_nNew);
    } else if (l_nNew >= l_view.m_nFirstLine + l_view.m_nVisibleLines) {
        // Scrolls just far enough to make the new row the last visible one: with rows 5 to 8 in
        // view, row 9 asks for 9 - 4 + 1 = 6 as the first line.
        m_text.ScrollToLine(l_nNew - std::max(l_view.m_nVisibleLines, 1) + 1);
    }
    // In a multi-select list the keys move only the current row; marks change by clicks or
    // MarkRow.
    if (m_bMultiSelect != 0) {
        m_nSelectedRow = l_nNew;
        return;
    }
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    if (IsRow(l_nOld)) {
        ShowRowSelected(l_nOld, false);
        m_rowDeselected(l_nOld);
        if (l_alive.Get() == nullptr || !IsRow(l_nNew)) {
            return;
        }
    }
    ShowRowSelected(l_nNew, true);
    m_nSelectedRow = l_nNew;
    m_rowSelected(l_nNew);
}

// ---------------------------------------------------------------------------------------------
// Scrolling

void CGuiListBox::ScrollToLineLinked(int32_t a_nLine)
{
    // While this box is forwarding, a request that comes back from the linked box is dropped; its
    // own text moves once, after the forwarding.
    if (m_bForwarding) {
        return;
    }
    if (CGuiListBox* l_pLinked = GetLinkedBox()) {
        m_bForwarding = true;
        l_pLinked->m_text.ScrollToLine(a_nLine);
        m_bForwarding = false;
    }
    ScrollOwnTextToLine(a_nLine);
}

void CGuiListBox::ScrollToPixelLinked(float a_fPixels)
{
    if (m_bForwarding) {
        return;
    }
    if (CGuiListBox* l_pLinked = GetLinkedBox()) {
        m_bForwarding = true;
        l_pLinked->m_text.ScrollToPixel(a_fPixels);
        m_bForwarding = false;
    }
    // The bar shows the offset without telling anyone: the text follows here.
    const float l_fPosition = a_fPixels > 0.0f ? std::min(a_fPixels, 2147483520.0f) : 0.0f;
    // The upper bound is the largest float below 2^31, so the cast can't overflow; negative
    // offsets and NaN have become 0.
    m_scrollBar.SetPosition(static_cast<int32_t>(l_fPosition), 0);
    m_text.ScrollTextToPixel(a_fPixels);
}

// Links one way only: for both boxes to follow each other, each needs its own call. The plain
// pointer is usable only while m_linkedLife is set, so read it through GetLinkedBox, which gives
// null once the other box is gone.
void CGuiListBox::SetLinkedBox(CGuiListBox* a_pLinked)
{
    m_pLinkedBox = a_pLinked;
    m_linkedLife.Assign(a_pLinked != nullptr ? &a_pLinked->m_life : nullptr);
}

CGuiListBox* CGuiListBox::GetLinkedBox() const
{
    return m_linkedLife.Get() != nullptr ? m_pLinkedBox : nullptr;
}
