// Profile marks and the time graph: code at fixed points of a frame records a mark (a label, a
// colour, a flag and the time); at the end of the frame the intervals between consecutive marks
// are drawn as coloured bars over the picture, left to right in rows from y 0.8 down, and the
// marks are dropped. Off (and one test per mark) while the console variable "timegraph" is 0.
//
//   "timegraph"        0 off; 0x2 a mark without flag 0x1 ends its row; 0x4 every mark ends its
//                      row; 0x8 the recorded span fills the width (else the width is 1/60 s)
//   "timegraphalpha"   the bars' opacity
#pragma once

#include <cstdint>
#include <vector>

struct CProfileMarkRecord {
    const char* m_pLabel = nullptr;
    float m_fRed = 0.0f;
    float m_fGreen = 0.0f;
    float m_fBlue = 0.0f;
    uint64_t m_nTime = 0;
    int32_t m_nFlag = 0;
};

// One bar of the graph, in the unit square (x right, y up).
struct CTimeGraphBar {
    float m_fLeft;
    float m_fRight;
    float m_fBottom;
    float m_fRed;
    float m_fGreen;
    float m_fBlue;
};

constexpr float kTimeGraphBarHeight = 0.01f;

// Records a mark while "timegraph" is on: the pending drawing is finished first, so that the time
// includes it.
void ProfileMark(const char* a_pLabel, float a_fRed, float a_fGreen, float a_fBlue, int32_t a_nFlag = 0);
// Draws the marks' bars through the gl layer, with the GL state restored afterwards, and drops the
// marks. Nothing while "timegraph" is 0.
void DrawTimeGraph();
// The bars of the marks under the flags.
std::vector<CTimeGraphBar> LayoutTimeGraph(const std::vector<CProfileMarkRecord>& a_marks, int32_t a_nFlags);

// The console variables, and the marks recorded since the last draw.
int32_t& TimeGraphFlags();
float& TimeGraphAlpha();
const std::vector<CProfileMarkRecord>& GetProfileMarkRecords();
void ClearProfileMarks();
