/*
 * Ties an edit box to a scroll bar in both directions: an update sets the bar's range, visible
 * count and position from the text, and a move of the bar scrolls the text through callbacks.
 * Changes to the text call StartUpdates, and Update does the work later, then stops unless the
 * user is holding the thumb in line mode. The bar counts lines at first; SetPixelScrolling makes
 * it count pixels, a hundredth of a height unit, and swaps the callbacks. Those callbacks may
 * delete the box, which is why several methods hold a SafePointer to m_life.
 */
#include "guitoolkit/guiscrolledit.h"

#include <algorithm>
#include <cmath>

#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "lumarin/gob.h"
#include "lumarin/lumstring.h"
#include "lumarin/safepointer.h"

namespace guiscrolledit_cpp {

// The whole part of v + 0.5, as a position: a text far taller than any bar (or a box of no height
// limit) still gives a number the bar can clamp.
int32_t RoundToPosition(float a_fValue)
{
    const float l_fRounded = std::trunc(a_fValue + 0.5f);
    // The negated test also catches NaN, which ends as INT32_MIN. Casting a float outside the
    // range to int32_t would be undefined.
    if (!(l_fRounded > -2147483648.0f)) {
        return l_fRounded > 0.0f ? INT32_MAX : INT32_MIN;
    }
    // As a float this constant is 2147483648, so whatever lies below it fits an int32_t.
    if (!(l_fRounded < 2147483647.0f)) {
        return INT32_MAX;
    }
    return static_cast<int32_t>(l_fRounded);
}

// The sum is made in 64 bits, so a step past either end stops there: INT32_MAX plus 1 stays
// INT32_MAX.
int32_t AddClamped(int32_t a_nValue, int64_t a_nDelta)
{
    return static_cast<int32_t>(std::clamp<int64_t>(a_nValue + a_nDelta, INT32_MIN, INT32_MAX));
}

}  // namespace guiscrolledit_cpp

namespace gsec = guiscrolledit_cpp;

CGuiScrollEdit::CGuiScrollEdit() : CGuiEditBox(-1)
{
    // When the text itself asks to be scrolled, the request comes through this box, so that the
    // bar can follow.
    m_text.m_scrollToLine.Set(this, &CGuiScrollEdit::ScrollOwnTextToLine);
    m_scrollBar.SetPositionCallback(this, &CGuiScrollEdit::CallOnScrollBarMoved);
    m_scrollBar.SetDraggingCallback(this, &CGuiScrollEdit::CallOnScrollBarMoved);
}

// The text moves at once and the bar catches up at the next update.
void CGuiScrollEdit::ScrollOwnTextToLine(int32_t a_nLine)
{
    m_text.ScrollTextToLine(a_nLine);
    StartUpdates();
}

// ---------------------------------------------------------------------------------------------
// The bar follows the text

int CGuiScrollEdit::UpdateScrollBar()
{
    const int l_nAnswer = m_bPixelMode != 0 ? UpdateScrollBarPixels() : UpdateScrollBarLines();
    m_bEndWasShown = IsShowingEnd();
    return l_nAnswer;
}

int CGuiScrollEdit::UpdateScrollBarLines()
{
    if (CGuiMan* l_pGui = GetGuiMan(); l_pGui != nullptr && l_pGui->GetCapture() == &m_scrollBar) {
        // The user drags the thumb: the bar keeps what it shows until the release.
        return 1;
    }
    if (m_scrollBar.GetModel() == nullptr) {
        return 0;
    }
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nLines = l_pString->GetLineCount();
    const int32_t l_nFirst = l_pString->GetViewState().m_nFirstLine;
    int32_t l_nFitAtEnd = 0;
    if (l_nLines > 0) {
        // How many lines the window holds when it ends at the last line: the text object counts the
        // lines that fit above its first line when it moves up from showing the end, so it is
        // moved past the end and up onto the last line. Then back where it was.
        l_pString->SetFirstLine(l_nLines);
        l_pString->SetFirstLine(l_nLines - 1);
        l_nFitAtEnd = l_pString->GetViewState().m_nLinesThatFit;
        l_pString->SetFirstLine(l_nFirst);
        if (l_nFitAtEnd > l_pString->GetViewState().m_nVisibleLines) {
            l_pString->Relayout();
        }
    }
    // SetRange can move the bar and so run callbacks that delete the box.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    m_scrollBar.SetRange(l_nLines - l_nFitAtEnd + 1);
    if (l_alive.Get() == nullptr) {
        return 0;
    }
    m_scrollBar.SetVisibleCount(l_nFitAtEnd);
    ForceBarPosition(l_nFirst);
    return 0;
}

// Works in hundredths of the text's height unit: a text 3.5 high in a box of 2 gives a range of
// 151 and a visible count of 200. The bar keeps its own position, and forcing it scrolls the text
// to match.
int CGuiScrollEdit::UpdateScrollBarPixels()
{
    StringGob* l_pString = m_text.GetString();
    l_pString->Relayout();
    if (m_scrollBar.GetModel() == nullptr) {
        return 0;
    }
    const float l_fBoxHeight = std::max(l_pString->GetBoxHeight(), 0.0f);
    const int32_t l_nRange =
        gsec::AddClamped(gsec::RoundToPosition((l_pString->GetTotalHeight() - l_fBoxHeight) * 100.0f), 1);
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    m_scrollBar.SetRange(l_nRange);
    if (l_alive.Get() == nullptr) {
        return 0;
    }
    m_scrollBar.SetVisibleCount(gsec::RoundToPosition(l_fBoxHeight * 100.0f));
    ForceBarPosition(m_scrollBar.m_nPosition);
    return 0;
}

void CGuiScrollEdit::ForceBarPosition(int32_t a_nPosition)
{
    // No position is negative, so the bar sees a change and tells the box.
    m_scrollBar.m_nPosition = -1;
    m_scrollBar.SetPosition(a_nPosition, 1);
}

int32_t CGuiScrollEdit::Update(float /*a_fSeconds*/)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    const int l_nKeep = UpdateScrollBar();
    if (l_alive.Get() == nullptr) {
        return kUpdateStop;
    }
    // Applied after UpdateScrollBar, when the range already covers lines that were just typed. The
    // request is cleared before the bar moves, so one made by a callback is not lost.
    if (m_nPendingScrollLine != -1) {
        const int32_t l_nLine = m_nPendingScrollLine;
        m_nPendingScrollLine = -1;
        m_scrollBar.SetPosition(l_nLine, 1);
        if (l_alive.Get() == nullptr) {
            return kUpdateStop;
        }
    }
    return l_nKeep != 0 ? 0 : kUpdateStop;
}

// Sets the bar as soon as the panel opens instead of waiting for an update.
void CGuiScrollEdit::OnParentEvent(uint32_t a_nNotice)
{
    if (a_nNotice == CPanel::kNoticeOpenedShown) {
        UpdateScrollBar();
    }
}

// Runs after each attachment, so the box moves to the notice list of its present root panel.
void CGuiScrollEdit::Refresh()
{
    RegisterWithRoot();
}

// ---------------------------------------------------------------------------------------------
// The bar moves the text

void CGuiScrollEdit::CallOnScrollBarMoved(int32_t a_nPosition)
{
    OnScrollBarMoved(a_nPosition);
}

void CGuiScrollEdit::OnScrollBarMoved(int32_t a_nPosition)
{
    m_text.ScrollToLine(a_nPosition);
    m_text.GetString()->Relayout();
    // Comes last because the callback may delete the box.
    m_lineScrolled(a_nPosition);
}

void CGuiScrollEdit::OnScrollBarMovedPixels(int32_t a_nPixels)
{
    m_text.ScrollToPixel(static_cast<float>(a_nPixels));
    // Two callbacks follow each other here, and the first may delete the box that holds the
    // second.
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    m_lineScrolled(m_text.GetView().m_nFirstLine);
    if (l_alive.Get() != nullptr) {
        m_pixelScrolled(a_nPixels);
    }
}

// A line's height already counts in pixels, so it is not multiplied by 100 as the total height is.
// An empty text gives 0.
int32_t CGuiScrollEdit::FirstLineHeight()
{
    StringGob* l_pString = m_text.GetString();
    if (l_pString->GetLineCount() <= 0) {
        return 0;
    }
    return gsec::RoundToPosition(l_pString->GetLineHeight(l_pString->GetViewState().m_nFirstLine));
}

void CGuiScrollEdit::ArrowUpPixels()
{
    if (m_text.GetString()->GetLineCount() > 0) {
        // One press moves by the height of the line now at the top: with a height of 16, position
        // 120 becomes 104.
        m_scrollBar.SetPosition(gsec::AddClamped(m_scrollBar.m_nPosition, -static_cast<int64_t>(FirstLineHeight())), 1);
    }
}

void CGuiScrollEdit::ArrowDownPixels()
{
    if (m_text.GetString()->GetLineCount() > 0) {
        m_scrollBar.SetPosition(gsec::AddClamped(m_scrollBar.m_nPosition, FirstLineHeight()), 1);
    }
}

void CGuiScrollEdit::SetPixelScrolling()
{
    m_bPixelMode = 1;
    // The text object scrolls by pixels once it is scrolled to one; it stays where it was.
    StringGob* l_pString = m_text.GetString();
    const int32_t l_nFirst = l_pString->GetViewState().m_nFirstLine;
    float l_fAbove = l_pString->GetScrollOffset() * 100.0f;
    for (int32_t i = 0; i < l_nFirst; ++i) {
        l_fAbove += l_pString->GetLineHeight(i);
    }
    m_text.ScrollTextToPixel(l_fAbove);
    // The arrows get their own callbacks, as lines may differ in height and no fixed step would
    // fit them.
    m_scrollBar.m_up.SetRepeatCallback(this, &CGuiScrollEdit::ArrowUpPixels);
    m_scrollBar.m_down.SetRepeatCallback(this, &CGuiScrollEdit::ArrowDownPixels);
    m_scrollBar.SetPositionCallback(this, &CGuiScrollEdit::OnScrollBarMovedPixels);
    m_scrollBar.SetDraggingCallback(this, &CGuiScrollEdit::OnScrollBarMovedPixels);
}

// ---------------------------------------------------------------------------------------------
// Input

int CGuiScrollEdit::OnChar(int32_t a_nCharacter)
{
    SafePointer<CGuiObjectLife> l_alive(&m_life);
    const int l_nAnswer = CGuiEditBox::OnChar(a_nCharacter);
    // The Enter and Escape callbacks may have closed the panel and deleted the box.
    if (l_alive.Get() == nullptr) {
        return l_nAnswer;
    }
    // The key may have changed the number of lines, so the bar has to be measured again.
    StartUpdates();
    if (m_bPixelMode == 0) {
        StringGob* l_pString = m_text.GetString();
        const LumStringViewState l_view = l_pString->GetViewState();
        if (l_pString->GetCursorLine() >= l_view.m_nFirstLine + l_view.m_nVisibleLines) {
            m_nPendingScrollLine = l_view.m_nFirstLine + 1;
        }
    }
    return l_nAnswer;
}

int CGuiScrollEdit::OnMouseWheel(int32_t a_nDelta)
{
    if (m_bPixelMode == 0) {
        return ScrollByWheel(&m_scrollBar, a_nDelta);
    }
    if (m_text.GetString()->GetLineCount() > 0) {
        // Each factor fits 32 bits, so the product of the first three fits 64 and is clamped
        // before the last.
        const int64_t l_nLines = std::clamp<int64_t>(static_cast<int64_t>(a_nDelta) * kWheelLines * m_scrollBar.m_nStep,
                                                     INT32_MIN, INT32_MAX);
        // Goes by the height of the top line, with positive deltas moving towards the start.
        m_scrollBar.SetPosition(gsec::AddClamped(m_scrollBar.m_nPosition, -l_nLines * FirstLineHeight()), 1);
    }
    return 1;
}

// Clicks on the box's own bar and arrows are kept from the edit box, so scrolling with the mouse
// is not taken for a click elsewhere.
void CGuiScrollEdit::OnFocusClick(CGuiObject* a_pClicked)
{
    if (a_pClicked != nullptr &&
        (a_pClicked == &m_scrollBar || a_pClicked == &m_scrollBar.m_up || a_pClicked == &m_scrollBar.m_down)) {
        return;
    }
    CGuiEditBox::OnFocusClick(a_pClicked);
}

// ---------------------------------------------------------------------------------------------
// Binding and fitting

void CGuiScrollEdit::BindScrollBar(const char* a_pBarModel, const char* a_pUpModel, const char* a_pDownModel)
{
    // The models have to be there before the bar can hang on the node, and the bar hangs at
    // "scrollmin" before it is fitted to "scrollmax".
    m_scrollBar.LoadModels(a_pBarModel, a_pUpModel, a_pDownModel);
    m_scrollBar.AttachToNode(this, "scrollmin");
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    m_scrollBar.SetThumbLength(kThumbLength);
}

void CGuiScrollEdit::ShowScrollBar(bool a_bShow)
{
    if (a_bShow) {
        m_scrollBar.AttachToNode(this, "scrollmin");
    } else {
        // The attachment stays; the bar's model just leaves its scene.
        m_scrollBar.DislodgeModel();
    }
}

// Fits the text between its nodes again and returns the number of lines. If the end was in view
// before, it scrolls down until the end shows again, going by m_bEndWasShown from the last update
// or refit.
int32_t CGuiScrollEdit::RefitText()
{
    StringGob* l_pString = m_text.GetString();
    m_text.FitBetweenNodes(m_pModel, "text0", "text1");
    const int32_t l_nLines = l_pString->GetLineCount();
    if (m_bEndWasShown) {
        // One line at a time, at most once per line.
        for (int32_t i = 0; i < l_nLines && !IsShowingEnd(); ++i) {
            m_text.ScrollToLine(l_pString->GetViewState().m_nFirstLine + 1);
        }
    }
    m_bEndWasShown = IsShowingEnd();
    return l_nLines;
}

// Needs a model. The part's other coordinates and its orientation stay, and a model without the
// part is left unchanged.
void CGuiScrollEdit::MoveNodeToHeight(const char* a_pNode, float a_fY)
{
    Vector l_vPosition{0.0f, 0.0f, 0.0f};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_pModel->GetPartTransform(a_pNode, &l_vPosition, &l_orientation) == 0) {
        return;
    }
    l_vPosition.y = a_fY;
    m_pModel->SetPartTransform(a_pNode, l_vPosition, l_orientation);
}

// Widens the lines from a_nFirst up to but not including a_nEnd, cut to the lines that exist. The
// spacing is added to the present height, so a line has to be passed once: with a spacing of 2, a
// height of 16 becomes 18, and a second call would make it 20.
void CGuiScrollEdit::SpaceLines(StringGob* a_pString, int32_t a_nFirst, int32_t a_nEnd) const
{
    if (a_pString == nullptr || m_fLineSpacing == 0.0f) {
        return;
    }
    for (int32_t l_nLine = std::max(a_nFirst, 0); l_nLine < std::min(a_nEnd, a_pString->GetLineCount()); ++l_nLine) {
        a_pString->SetLineHeight(l_nLine, a_pString->GetLineHeight(l_nLine) + m_fLineSpacing);
    }
}

void CGuiScrollEdit::Resize(float a_fTextBottom, float a_fScrollBottom)
{
    if (m_pModel != nullptr) {
        m_pModel->Update(0.0f);
        MoveNodeToHeight("text1", a_fTextBottom);
        MoveNodeToHeight("scrollmax", a_fScrollBottom);
        // Brings the model up to date with the moved nodes before the text and the bar are fitted
        // to them.
        m_pModel->Update(0.0f);
    }
    RefitText();
    m_scrollBar.FitToNode(m_pModel, "scrollmax");
    StartUpdates();
}
