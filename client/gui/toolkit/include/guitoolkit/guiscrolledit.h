// CGuiScrollEdit: an edit box of unlimited lines with a scroll bar beside it (chat logs, the
// message of the day, descriptions, the scrolling message panel).
//
// Model contract: nodes "text0" and "text1" (the text box's corners), "scrollmin" (where the scroll
// bar hangs) and "scrollmax" (how far it reaches).
//
// The scroll bar counts lines (line mode) or, after SetPixelScrolling, pixels of the text (pixel
// mode). The box keeps the bar in step through the GUI manager's update list: whenever its text
// scrolls or changes it goes on the list, lays the bar out again on the next frame and leaves the
// list after that one update, unless the user is dragging the bar. Moving the bar scrolls the text
// and tells the line-scrolled callback (and, in pixel mode, the pixel-scrolled one).
//
// Following the end: RefitText keeps the last line in view when it was in view the last time the
// box laid out its bar or refitted its text (the text may have grown since, as chat does), so
// owners that add lines and then call RefitText follow the end while the user has not scrolled
// away from it. A box that has done neither yet stays where it is.
//
// Ownership: the box owns its scroll bar (with its arrows); callback targets are not owned.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guislider.h"

class CGuiScrollEdit : public CGuiEditBox {
public:
    // The lines a wheel notch scrolls, times the bar's step.
    static constexpr int32_t kWheelLines = 3;
    static constexpr float kThumbLength = 20.0f;

    // No line limit.
    CGuiScrollEdit();

    // 0x40001 (the panel opened and is shown) lays the bar out.
    void OnParentEvent(uint32_t a_nNotice) override;
    // The bar follows the text; a pending scroll line is applied. The box stays on the update list
    // while the user drags the bar.
    int32_t Update(float a_fSeconds) override;
    // Registers with the root panel, which tells the box when it opens.
    void Refresh() override;
    // The edit box's keys; in line mode a caret that went below the window scrolls it one line on
    // the next frame.
    int OnChar(int32_t a_nCharacter) override;
    // Three lines (or, in pixel mode, three first-line heights) a notch; 1 always.
    int OnMouseWheel(int32_t a_nDelta) override;
    // Presses on the bar or its arrows keep the focus.
    void OnFocusClick(CGuiObject* a_pClicked) override;

    // Lays the bar out for the text: its range, visible count and position. 1 while the user drags
    // the bar in line mode (nothing changes then), else 0.
    virtual int UpdateScrollBar();
    // The bar moved in line mode: the text scrolls to that first line.
    virtual void OnScrollBarMoved(int32_t a_nPosition);

    // The text's line spacing value: the pixels each line its owner adds stands taller than its
    // font makes it (a line's own extra spacing comes on top). The lines keep it when the text is
    // laid out again, as a line never shrinks below the height it has.
    void SetLineSpacing(float a_fPixels) { m_fLineSpacing = a_fPixels; }
    float GetLineSpacing() const { return m_fLineSpacing; }
    // Gives the lines first .. end - 1 of the string the line spacing value.
    void SpaceLines(StringGob* a_pString, int32_t a_nFirst, int32_t a_nEnd) const;

    // Loads the bar's three models, hangs the bar on "scrollmin", lets it reach "scrollmax" and
    // makes its thumb 20 pixels long.
    void BindScrollBar(const char* a_pBarModel, const char* a_pUpModel, const char* a_pDownModel);
    // Hangs the bar on "scrollmin" again, or takes it out of view.
    void ShowScrollBar(bool a_bShow);
    // The bar counts pixels from now on; its arrows move by the first visible line's height.
    void SetPixelScrolling();
    bool IsPixelScrolling() const { return m_bPixelMode != 0; }
    // The text between "text0" and "text1" again, keeping the end in view when it was; the line
    // count.
    int32_t RefitText();
    // Moves "text1" to the height a_fTextBottom and "scrollmax" to a_fScrollBottom (GUI units, in
    // the model), then refits text and bar.
    void Resize(float a_fTextBottom, float a_fScrollBottom);

    // The bar's callbacks.
    void CallOnScrollBarMoved(int32_t a_nPosition);
    void OnScrollBarMovedPixels(int32_t a_nPixels);
    // The arrows' repeat steps in pixel mode: the first visible line's height.
    void ArrowUpPixels();
    void ArrowDownPixels();

    // Called with the first visible line after every scroll the bar made.
    CGuiCallback<void(int32_t)> m_lineScrolled;
    // Called with the pixel offset after every scroll the bar made in pixel mode.
    CGuiCallback<void(int32_t)> m_pixelScrolled;
    CGuiScrollBar m_scrollBar;
    // 0: the bar counts lines; 1: pixels.
    int32_t m_bPixelMode = 0;
    // A first visible line the next update applies; -1 none.
    int32_t m_nPendingScrollLine = -1;
    float m_fLineSpacing = 0.0f;

protected:
    // What the text part's line scroll does for a scrolling edit: the text scrolls and the box goes
    // on the update list so that the bar follows.
    void ScrollOwnTextToLine(int32_t a_nLine);
    // Whether the end was in view when the bar was last laid out (or the text refitted).
    bool m_bEndWasShown = false;

private:
    int UpdateScrollBarLines();
    int UpdateScrollBarPixels();
    // Sets the bar's position with notice even when it already holds it.
    void ForceBarPosition(int32_t a_nPosition);
    // The first visible line's height in whole pixels, 0 without lines.
    int32_t FirstLineHeight();
    // Moves a node of the model to the height, keeping its x, z and orientation.
    void MoveNodeToHeight(const char* a_pNode, float a_fY);
};
