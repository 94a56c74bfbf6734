/*
 * Shows a list of entries in two text columns, a prefix and a wrapping text, where each entry
 * carries an integer key. One entry can take several lines, so m_aKeys holds a key per line, and
 * hovering, clicking and blanking all go from a line to its key. AddEntry keeps the two columns
 * and the keys in step. The pointer is turned into a line by LineAtPointer, which feeds both the
 * click callback and the highlight.
 */
#include "guitoolkit/guikeyedtextlist.h"

#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"

namespace guikeyedtextlist_cpp {

constexpr uint16_t kHighlightColor = 1;

}  // namespace guikeyedtextlist_cpp

CGuiKeyedTextList::CGuiKeyedTextList() : m_prefix(-1)
{
    StringGob* l_pPrefix = m_prefix.m_text.GetString();
    l_pPrefix->SetHorizontalAlignment(1.0f);
    // With wrapping on, a long prefix would take several lines and push the later prefixes out of
    // step with their texts.
    l_pPrefix->SetWordWrap(0);
    SetReadOnly(true);
    SetLineSpacing(kLineSpacing);
}

CGuiKeyedTextList::~CGuiKeyedTextList() = default;

int32_t CGuiKeyedTextList::GetLineCount() const
{
    return m_text.GetString()->GetLineCount();
}

// Returns -1 for a line out of range, the same value AddEntry uses to fill lines that have no key.
int32_t CGuiKeyedTextList::GetKey(int32_t a_nLine) const
{
    if (a_nLine < 0 || static_cast<size_t>(a_nLine) >= m_aKeys.size()) {
        return -1;
    }
    return m_aKeys[static_cast<size_t>(a_nLine)];
}

void CGuiKeyedTextList::AddEntry(const CTavString& a_sPrefix, const CTavString& a_sText, int32_t a_nKey)
{
    StringGob* l_pText = m_text.GetString();
    StringGob* l_pPrefix = m_prefix.m_text.GetString();
    const int32_t l_nBefore = l_pText->GetLineCount();
    // A refused line leaves before the prefixes and keys are touched, so they gain nothing without
    // a text beside it.
    if (l_pText->AddLine(a_sText.CStr() != nullptr ? a_sText.CStr() : "") < 0) {
        return;
    }
    const int32_t l_nAfter = l_pText->GetLineCount();
    // The prefix column holds exactly one line per line of the text, whatever it held before.
    while (l_pPrefix->GetLineCount() > l_nBefore) {
        l_pPrefix->DeleteLine(l_pPrefix->GetLineCount() - 1);
    }
    while (l_pPrefix->GetLineCount() < l_nBefore) {
        l_pPrefix->AddLine("");
    }
    // Brings the keys to the old line count, cutting extra ones or filling gaps with -1, so that
    // the push_back below lands on the new lines.
    m_aKeys.resize(static_cast<size_t>(l_nBefore), -1);
    for (int32_t i = l_nBefore; i < l_nAfter; ++i) {
        l_pPrefix->AddLine(i == l_nBefore && a_sPrefix.CStr() != nullptr ? a_sPrefix.CStr() : "");
        m_aKeys.push_back(a_nKey);
    }
    // Both columns stand alike, line for line.
    SpaceLines(l_pText, l_nBefore, l_nAfter);
    SpaceLines(l_pPrefix, l_nBefore, l_nAfter);
    StartUpdates();
}

// The lines are emptied rather than deleted, so the remaining entry keeps its line numbers and
// m_aKeys still matches.
void CGuiKeyedTextList::BlankAllExcept(int32_t a_nKey)
{
    StringGob* l_pText = m_text.GetString();
    StringGob* l_pPrefix = m_prefix.m_text.GetString();
    const int32_t l_nLines = l_pText->GetLineCount();
    for (int32_t i = 0; i < l_nLines; ++i) {
        if (GetKey(i) != a_nKey) {
            l_pText->SetLineText(i, "");
            if (i < l_pPrefix->GetLineCount()) {
                l_pPrefix->SetLineText(i, "");
            }
        }
    }
    l_pText->Relayout();
    l_pPrefix->Relayout();
}

void CGuiKeyedTextList::Clear()
{
    StringGob* l_pText = m_text.GetString();
    // Going from the last line down keeps the indexes still to be visited valid.
    for (int32_t i = l_pText->GetLineCount() - 1; i >= 0; --i) {
        l_pText->DeleteLine(i);
    }
    m_aKeys.clear();
    m_aSavedColors.clear();
    // The highlight is dropped without ClearHighlight, since the lines whose colours it would
    // restore are gone.
    m_nHighlightFirst = kNoHighlightFirst;
    m_nHighlightLast = kNoHighlightLast;
    m_prefix.m_text.SetText(CTavString());
    StringGob* l_pPrefix = m_prefix.m_text.GetString();
    for (int32_t i = l_pPrefix->GetLineCount() - 1; i >= 0; --i) {
        l_pPrefix->DeleteLine(i);
    }
    l_pText->SetFirstLine(0);
    l_pPrefix->SetFirstLine(0);
    m_scrollBar.SetPosition(0, 0);
    m_bEndWasShown = false;
}

// Returns -1 when there is no GUI manager, the list is empty or the pointer is on no line.
int32_t CGuiKeyedTextList::LineAtPointer()
{
    CGuiMan* l_pGui = GetGuiMan();
    StringGob* l_pText = m_text.GetString();
    if (l_pGui == nullptr || l_pText->GetLineCount() == 0) {
        return -1;
    }
    // The cursor is the text object's own way to find a line under a point; the list never shows
    // it, so it is put back afterwards.
    const int32_t l_nCursorLine = l_pText->GetCursorLine();
    const int32_t l_nCursorColumn = l_pText->GetCursorColumn();
    const Vector l_vPointer = l_pGui->ScreenToGui(l_pGui->m_nMouseX, l_pGui->m_nMouseY, 0.0f);
    const int l_nOnLine = l_pText->PlaceCursorAt(l_vPointer.x, l_vPointer.y, l_vPointer.z);
    const int32_t l_nLine = l_nOnLine != 0 ? l_pText->GetCursorLine() : -1;
    l_pText->SetCursorLine(l_nCursorLine);
    l_pText->SetCursorColumn(l_nCursorColumn);
    return l_nLine >= 0 && l_nLine < l_pText->GetLineCount() ? l_nLine : -1;
}

void CGuiKeyedTextList::OnLeftButtonDown()
{
    const int32_t l_nLine = LineAtPointer();
    if (l_nLine < 0 || static_cast<size_t>(l_nLine) >= m_aKeys.size()) {
        return;
    }
    // The owner may clear or delete the list: nothing of it is touched afterwards.
    m_clicked(m_aKeys[static_cast<size_t>(l_nLine)]);
}

int CGuiKeyedTextList::OnMouseEnter()
{
    OnHover(LineAtPointer());
    return 1;
}

int CGuiKeyedTextList::OnMouseExit()
{
    ClearHighlight();
    return 1;
}

void CGuiKeyedTextList::OnHover(int32_t a_nLine)
{
    const int32_t l_nLines = static_cast<int32_t>(m_aKeys.size());
    if (a_nLine < 0 || a_nLine >= l_nLines || a_nLine >= GetLineCount()) {
        ClearHighlight();
        return;
    }
    // Moving within the highlighted entry changes nothing. The two no-highlight constants must
    // form a range that holds no valid line, or the first hover would stop here.
    if (a_nLine >= m_nHighlightFirst && a_nLine <= m_nHighlightLast) {
        return;
    }
    // This has to come before SetHighlighted, which discards the saved colours the old lines need.
    ClearHighlight();
    const int32_t l_nKey = m_aKeys[static_cast<size_t>(a_nLine)];
    int32_t l_nFirst = a_nLine;
    while (l_nFirst > 0 && m_aKeys[static_cast<size_t>(l_nFirst - 1)] == l_nKey) {
        --l_nFirst;
    }
    int32_t l_nLast = a_nLine;
    while (l_nLast + 1 < l_nLines && l_nLast + 1 < GetLineCount() && m_aKeys[static_cast<size_t>(l_nLast + 1)] == l_nKey) {
        ++l_nLast;
    }
    SetHighlighted(l_nFirst, l_nLast, true);
}

void CGuiKeyedTextList::ClearHighlight()
{
    if (m_nHighlightFirst >= 0) {
        SetHighlighted(m_nHighlightFirst, m_nHighlightLast, false);
    }
    m_nHighlightFirst = kNoHighlightFirst;
    m_nHighlightLast = kNoHighlightLast;
}

void CGuiKeyedTextList::SetHighlighted(int32_t a_nFirst, int32_t a_nLast, bool a_bOn)
{
    using namespace guikeyedtextlist_cpp;
    StringGob* l_pText = m_text.GetString();
    StringGob* l_pPrefix = m_prefix.m_text.GetString();
    if (a_bOn) {
        m_aSavedColors.clear();
        for (int32_t i = a_nFirst; i <= a_nLast; ++i) {
            m_aSavedColors.push_back(l_pText->GetLineColor(i));
            l_pText->SetLineColor(i, kHighlightColor);
        }
        // Only the first line of the run is coloured in the prefix column, because AddEntry leaves
        // the prefixes of continuation lines empty.
        l_pPrefix->SetLineColor(a_nFirst, kHighlightColor);
        m_nHighlightFirst = a_nFirst;
        m_nHighlightLast = a_nLast;
        return;
    }
    for (int32_t i = a_nFirst; i <= a_nLast; ++i) {
        const size_t l_nSaved = static_cast<size_t>(i - a_nFirst);
        l_pText->SetLineColor(i, l_nSaved < m_aSavedColors.size() ? m_aSavedColors[l_nSaved] : 0);
    }
    l_pPrefix->SetLineColor(a_nFirst, 0);
    m_aSavedColors.clear();
}
