// Profile marks and the time graph: recording only while on, the bar layout of the intervals, and
// the GL state the draw leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "guitoolkit/timegraph.h"
#include "lumarin/consolefunc.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/stillclock.h"

namespace timegraph_test {

// The defaults let a layout row state only what matters to it, mostly the time in microseconds.
CProfileMarkRecord Mark(uint64_t a_nTime, int32_t a_nFlag = 0, float a_fRed = 1.0f)
{
    CProfileMarkRecord l_mark;
    l_mark.m_pLabel = "mark";
    l_mark.m_fRed = a_fRed;
    l_mark.m_nTime = a_nTime;
    l_mark.m_nFlag = a_nFlag;
    return l_mark;
}

// Flags, opacity and marks are shared by the whole process, so each test puts them back to their
// starting values; otherwise marks left by one would show up in the next.
class TimeGraphTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        TimeGraphFlags() = 0;
        TimeGraphAlpha() = 1.0f;
        ClearProfileMarks();
    }
};

TEST_F(TimeGraphTest, TheConsoleSetsTheFlagsAndTheOpacity)
{
    // The commands write straight into the variables behind the two accessors; 6 sets the bits 0x2
    // and 0x4 together.
    RunConsoleCommand("timegraph 6");
    RunConsoleCommand("timegraphalpha 0.25");
    EXPECT_EQ(TimeGraphFlags(), 6);
    EXPECT_FLOAT_EQ(TimeGraphAlpha(), 0.25f);
}

TEST_F(TimeGraphTest, MarksAreRecordedOnlyWhileTheGraphIsOn)
{
    qdv::test::GLRecorder l_gl;
    ProfileMark("off", 1.0f, 0.0f, 0.0f, 1);
    EXPECT_TRUE(GetProfileMarkRecords().empty());
    EXPECT_TRUE(l_gl.CallsOf("glFinish").empty()) << "a mark costs one test while off";
    TimeGraphFlags() = 1;
    ProfileMark("on", 1.0f, 0.5f, 0.0f, 1);
    // Fatal, because the next line reads the first record.
    ASSERT_EQ(GetProfileMarkRecords().size(), 1u);
    EXPECT_STREQ(GetProfileMarkRecords()[0].m_pLabel, "on");
    EXPECT_EQ(l_gl.CallsOf("glFinish").size(), 1u) << "the pending drawing is finished first";
}

// One layout row: marks in time order and the flags go in, the expected bars come out in the order
// they are laid.
struct LayoutCase {
    const char* m_pName;
    std::vector<CProfileMarkRecord> m_marks;
    int32_t m_nFlags;
    // Left, right and bottom of each bar.
    std::vector<std::vector<float>> m_bars;
};

void PrintTo(const LayoutCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class TimeGraphLayoutTest : public TimeGraphTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(TimeGraphLayoutTest, LaysTheIntervalsOutInRows)
{
    // The flags are passed in and the marks are the row's own, so this needs neither a recorder
    // nor the shared state.
    const std::vector<CTimeGraphBar> l_bars = LayoutTimeGraph(GetParam().m_marks, GetParam().m_nFlags);
    // Fatal, so that the loop never indexes past the expected bars.
    ASSERT_EQ(l_bars.size(), GetParam().m_bars.size());
    for (size_t i = 0; i < l_bars.size(); ++i) {
        SCOPED_TRACE(i);
        // 8333 microseconds times 0.00006 gives 0.49998, so the expected 0.5 needs a tolerance;
        // 1e-4 is still far below the row height of 0.01.
        EXPECT_NEAR(l_bars[i].m_fLeft, GetParam().m_bars[i][0], 1e-4);
        EXPECT_NEAR(l_bars[i].m_fRight, GetParam().m_bars[i][1], 1e-4);
        EXPECT_NEAR(l_bars[i].m_fBottom, GetParam().m_bars[i][2], 1e-4);
    }
}

// 25000 microseconds make 1.5 widths: a full row at 0.8 and half a row at 0.79. Under 0x2 the
// first mark is flagged and keeps its row, so the next bar goes on from 0.5 to 0.75. Under 0x8 the
// 400 microseconds from 100 to 500 fill the width, 200 for each half.
INSTANTIATE_TEST_SUITE_P(
    Marks, TimeGraphLayoutTest,
    ::testing::Values(
        LayoutCase{"OneMarkDrawsNothing", {Mark(1000)}, 1, {}},
        LayoutCase{"AHundredAndTwentiethOfASecondIsHalfARow", {Mark(0), Mark(8333)}, 1, {{0.0f, 0.5f, 0.8f}}},
        LayoutCase{"ALongIntervalContinuesOnTheNextRows",
                   {Mark(0), Mark(25000)},
                   1,
                   {{0.0f, 1.0f, 0.8f}, {0.0f, 0.5f, 0.79f}}},
        LayoutCase{
            "EveryMarkEndsItsRow", {Mark(0), Mark(8333), Mark(16666)}, 0x4, {{0.0f, 0.5f, 0.8f}, {0.0f, 0.5f, 0.79f}}},
        LayoutCase{"OnlyUnflaggedMarksEndTheirRow",
                   {Mark(0, 1), Mark(8333, 0), Mark(12500)},
                   0x2,
                   {{0.0f, 0.5f, 0.8f}, {0.5f, 0.75f, 0.8f}}},
        LayoutCase{
            "TheSpanFillsTheWidth", {Mark(100), Mark(300), Mark(500)}, 0x8, {{0.0f, 0.5f, 0.8f}, {0.5f, 1.0f, 0.8f}}},
        LayoutCase{"ASpanOfNothingKeepsTheSixtiethOfASecond", {Mark(700), Mark(700)}, 0x8, {}}),
    [](const ::testing::TestParamInfo<LayoutCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(TimeGraphTest, DrawingRestoresTheSavedStateAndDropsTheMarks)
{
    qdv::test::GLRecorder l_gl;
    TimeGraphFlags() = 1;
    TimeGraphAlpha() = 0.5f;
    // This clock moves only when the test changes it, so the length of the interval does not
    // depend on the machine.
    qdv::test::StillClock l_clock;
    qdv::os::SetClock(&l_clock);
    ProfileMark("first", 1.0f, 0.0f, 0.0f, 1);
    // Without this step both marks would carry the same time, and an interval of no length gives
    // no bar and no colour call.
    l_clock.m_nValue += 8333;
    ProfileMark("second", 0.0f, 1.0f, 0.0f, 1);
    // The process clock is put back before l_clock goes out of scope.
    qdv::os::SetClock(nullptr);
    // Drops the glFinish calls of the two marks, so the checks below see the draw alone.
    l_gl.Clear();
    DrawTimeGraph();
    EXPECT_TRUE(GetProfileMarkRecords().empty());
    EXPECT_EQ(l_gl.CallsOf("glPushAttrib").size(), 1u);
    EXPECT_EQ(l_gl.CallsOf("glPopAttrib").size(), 1u);
    // Comparing the two counts leaves the number of matrices saved open, but each push needs its
    // pop.
    EXPECT_EQ(l_gl.CallsOf("glPushMatrix").size(), l_gl.CallsOf("glPopMatrix").size());
    ASSERT_FALSE(l_gl.Calls().empty());
    EXPECT_EQ(l_gl.Calls().back().m_sName, "glPopAttrib") << "the saved state comes back last";
    const std::vector<qdv::test::GLCall> l_colours = l_gl.CallsOf("glColor4f");
    ASSERT_FALSE(l_colours.empty());
    EXPECT_DOUBLE_EQ(l_colours[0].m_args[3], 0.5) << "the bars' opacity";

    // One mark alone draws nothing and is removed.
    ProfileMark("alone", 1.0f, 0.0f, 0.0f, 1);
    // Empties the record again, or the glBegin of the first draw would still be found.
    l_gl.Clear();
    DrawTimeGraph();
    EXPECT_TRUE(GetProfileMarkRecords().empty());
    EXPECT_TRUE(l_gl.CallsOf("glBegin").empty());
}

}  // namespace timegraph_test
