/*
 * Records coloured time marks and draws the intervals between them as rows of bars over the
 * picture. ProfileMark appends to one shared list while the flags are not 0; DrawTimeGraph has
 * LayoutTimeGraph turn that list into bars, empties it and paints them, so a draw shows the marks
 * made since the one before. Flags and opacity are variables that both the console commands and
 * the reference-returning accessors change. The layout itself uses only its arguments and no GL,
 * so it can be run alone.
 */
#include "guitoolkit/timegraph.h"

#include <algorithm>

#include "lumarin/consolefunc.h"
#include "platform/gldispatch.h"
#include "tavbase/tavtimers.h"

namespace timegraph_cpp {

// 0 is off and any other value records and draws. 0x2 and 0x4 choose where rows end and 0x8 fits
// the whole span into one width; 1 is on with none of these.
int32_t s_nFlags = 0;
float s_fAlpha = 1.0f;
std::vector<CProfileMarkRecord> s_marks;

ConsoleFunc s_timeGraph("timegraph", &s_nFlags);
ConsoleFunc s_timeGraphAlpha("timegraphalpha", &s_fAlpha);

// One width of the graph is 1/60 second.
constexpr float kMicrosecondScale = 0.00006f;
// Bottom edge of the first row where the picture's height is 1; later rows go down from here.
constexpr float kFirstRow = 0.8f;

uint64_t NowMicroseconds()
{
    // Made afresh: it reads the counter's frequency of the process clock in force now.
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

}  // namespace timegraph_cpp

int32_t& TimeGraphFlags()
{
    return timegraph_cpp::s_nFlags;
}

float& TimeGraphAlpha()
{
    return timegraph_cpp::s_fAlpha;
}

const std::vector<CProfileMarkRecord>& GetProfileMarkRecords()
{
    return timegraph_cpp::s_marks;
}

void ClearProfileMarks()
{
    timegraph_cpp::s_marks.clear();
}

void ProfileMark(const char* a_pLabel, float a_fRed, float a_fGreen, float a_fBlue, int32_t a_nFlag)
{
    if (timegraph_cpp::s_nFlags == 0) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Waits until the GL work issued so far is done, so its cost counts in the interval that this
    // mark ends. The time is therefore read after it.
    if (r_gl.glFinish != nullptr) {
        r_gl.glFinish();
    }
    CProfileMarkRecord l_mark;
    l_mark.m_pLabel = a_pLabel;
    l_mark.m_fRed = a_fRed;
    l_mark.m_fGreen = a_fGreen;
    l_mark.m_fBlue = a_fBlue;
    l_mark.m_nTime = timegraph_cpp::NowMicroseconds();
    l_mark.m_nFlag = a_nFlag;
    timegraph_cpp::s_marks.push_back(l_mark);
}

// A mark's bar runs to the next mark in the mark's own colour, so the last mark only closes an
// interval and n marks give n - 1 intervals. An interval longer than the rest of its row is split
// over several bars.
std::vector<CTimeGraphBar> LayoutTimeGraph(const std::vector<CProfileMarkRecord>& a_marks, int32_t a_nFlags)
{
    std::vector<CTimeGraphBar> l_bars;
    if (a_marks.size() < 2) {
        return l_bars;
    }
    double l_dScale = timegraph_cpp::kMicrosecondScale;
    if ((a_nFlags & 0x8) != 0) {
        const uint64_t l_nFirst = a_marks.front().m_nTime;
        const uint64_t l_nLast = a_marks.back().m_nTime;
        // A span of nothing would divide by zero: the 1/60 s width stays.
        if (l_nLast > l_nFirst) {
            l_dScale = 1.0 / static_cast<double>(l_nLast - l_nFirst);
        }
    }
    float l_fX = 0.0f;
    float l_fY = timegraph_cpp::kFirstRow;
    for (size_t i = 0; i + 1 < a_marks.size(); ++i) {
        const CProfileMarkRecord& r_mark = a_marks[i];
        const uint64_t l_nStart = r_mark.m_nTime;
        const uint64_t l_nEnd = a_marks[i + 1].m_nTime;
        // The width still to be laid out, not a left edge. The comparison guards the unsigned
        // subtraction, which would wrap to a huge span if the time ran backwards; such an interval
        // gets no bar.
        float l_fLeft =
            l_nEnd > l_nStart ? static_cast<float>(static_cast<double>(l_nEnd - l_nStart) * l_dScale) : 0.0f;
        // Rows below the picture show nothing; the bound keeps a bad clock from looping long.
        for (int l_nRows = 0; l_fLeft > 0.0f && l_nRows < 1000; ++l_nRows) {
            // The row changes only when there is more to place, so an interval that ends exactly
            // at the right edge opens no empty row.
            if (l_fX >= 1.0f) {
                l_fX = 0.0f;
                l_fY -= kTimeGraphBarHeight;
            }
            const float l_fRight = std::min(l_fX + l_fLeft, 1.0f);
            l_bars.push_back({l_fX, l_fRight, l_fY, r_mark.m_fRed, r_mark.m_fGreen, r_mark.m_fBlue});
            l_fLeft -= l_fRight - l_fX;
            l_fX = l_fRight;
        }
        // 0x4 ends the row after every interval, 0x2 only after one whose opening mark has bit 0
        // clear.
        if ((a_nFlags & 0x4) != 0 || ((a_nFlags & 0x2) != 0 && (r_mark.m_nFlag & 0x1) == 0)) {
            l_fX = 0.0f;
            l_fY -= kTimeGraphBarHeight;
        }
    }
    return l_bars;
}

void DrawTimeGraph()
{
    if (timegraph_cpp::s_nFlags == 0) {
        return;
    }
    if (timegraph_cpp::s_marks.size() < 2) {
        timegraph_cpp::s_marks.clear();
        return;
    }
    const std::vector<CTimeGraphBar> l_bars = LayoutTimeGraph(timegraph_cpp::s_marks, timegraph_cpp::s_nFlags);
    timegraph_cpp::s_marks.clear();
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // These bits cover the switches and the colour changed below. The matrices belong to neither,
    // so they are pushed separately.
    r_gl.glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    r_gl.glDisable(GL_DEPTH_TEST);
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    // Makes the layout's 0 to 1 coordinates span the viewport with y upwards.
    r_gl.glOrtho(0.0, 1.0, 0.0, 1.0, -10.0, 10.0);
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glPushMatrix();
    r_gl.glLoadIdentity();
    r_gl.glDisable(GL_TEXTURE_2D);
    r_gl.glDisable(GL_LIGHTING);
    r_gl.glEnable(GL_BLEND);
    r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r_gl.glBegin(GL_QUADS);
    for (const CTimeGraphBar& r_bar : l_bars) {
        r_gl.glColor4f(r_bar.m_fRed, r_bar.m_fGreen, r_bar.m_fBlue, timegraph_cpp::s_fAlpha);
        r_gl.glVertex3f(r_bar.m_fLeft, r_bar.m_fBottom, 0.0f);
        r_gl.glVertex3f(r_bar.m_fRight, r_bar.m_fBottom, 0.0f);
        r_gl.glVertex3f(r_bar.m_fRight, r_bar.m_fBottom + kTimeGraphBarHeight, 0.0f);
        r_gl.glVertex3f(r_bar.m_fLeft, r_bar.m_fBottom + kTimeGraphBarHeight, 0.0f);
    }
    r_gl.glEnd();
    // Each matrix mode has its own stack, so the mode is chosen again before each pop.
    r_gl.glMatrixMode(GL_PROJECTION);
    r_gl.glPopMatrix();
    r_gl.glMatrixMode(GL_MODELVIEW);
    r_gl.glPopMatrix();
    r_gl.glPopAttrib();
}
