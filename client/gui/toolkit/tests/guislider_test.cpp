// Sliders and scroll bars on the real engine: generated models whose pose "size" moves the node
// "max" out to the track's length, hung on a panel; the pointer, presses and capture ticks go
// through the GUI manager as the input code sends them.
#include "guitoolkit/guislider.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "guitoolkitfixture.h"
#include "tavbase/resgff.h"

namespace guitoolkit_test {
namespace {

// The slider's "min" lies at this screen pixel; its track runs along +x.
constexpr int32_t kMinX = 10;
// Half of the 150 pixel screen height, with y growing upward. The scroll bar's down arrow hangs 70
// pixels lower and has to lie on the screen to be pressed: 75 - 70 = 5.
constexpr int32_t kMinY = 75;

// Keeps the slider's two callbacks apart, so a test can tell a position that was set from one
// merely shown during a drag. The lists keep call order and repeats, which is how a doubled notice
// shows up.
class SliderOwner {
public:
    void OnSet(int32_t a_nPosition) { m_aSet.push_back(a_nPosition); }
    void OnDrag(int32_t a_nPosition) { m_aDragged.push_back(a_nPosition); }

    std::vector<int32_t> m_aSet;
    std::vector<int32_t> m_aDragged;
};

// The tests make their sliders as locals and hang them on m_panel, so a slider is gone before
// TearDown resets the GUI manager. The owner is a fixture member and outlives the sliders that
// call it.
class GuiSliderTest : public GuiToolkitTest {
protected:
    void SetUp() override
    {
        GuiToolkitTest::SetUp();
        // The holder is as large as the screen and opens at 0, 0, so the slot's coordinates are
        // screen pixels as well and a test can press at kMinX plus an offset along the track.
        WriteQuad("tst_holder", kScreenWidth, kScreenHeight, {10, 10, 10}, {},
                  {{"slot", static_cast<float>(kMinX), static_cast<float>(kMinY), 1.0f}});
        // Tracks up to 400 pixels; a thumb of 2 pixels drawn at its origin.
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::SliderModel("tst_slider", 400, 10, 2)));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ScrollBarModel("tst_scroll", 60, 10, 2)));
        ASSERT_TRUE(qdv::test::WriteGuiModel(m_env.Install(), qdv::test::ButtonModel("tst_arrow", 10, 10, {0, 0, 200})));
        OpenAt(m_panel, "tst_holder", 0, 0);
    }
    // Length, range and visible count are left to the test. It sets them with both callbacks
    // already in place, so a notice they cause lands in m_owner's lists.
    void Hang(CGuiSlider& r_slider, const char* a_pModel = "tst_slider")
    {
        r_slider.LoadModel(a_pModel);
        ASSERT_EQ(r_slider.AttachToNode(&m_panel, "slot"), 1);
        r_slider.SetPositionCallback(&m_owner, &SliderOwner::OnSet);
        r_slider.SetDraggingCallback(&m_owner, &SliderOwner::OnDrag);
    }
    // Pixels from "min" to the thumb's origin along the track.
    static float ThumbOffset(CGuiSlider& r_slider)
    {
        Vector l_vMin{0.0f, 0.0f, 0.0f};
        Vector l_vThumb{0.0f, 0.0f, 0.0f};
        // An update by zero seconds brings the pose up to date without moving time on, and the two
        // transforms are read after it.
        r_slider.GetModel()->Update(0.0f);
        r_slider.GetModel()->GetPartWorldTransform("min", &l_vMin, nullptr);
        r_slider.GetModel()->GetPartWorldTransform("thumb", &l_vThumb, nullptr);
        const Vector l_vAlong = l_vThumb - l_vMin;
        // A distance works whichever way the track runs, but it has no sign: a thumb before "min"
        // would also give a positive number. One unit is 100 pixels, so nodes 0.5 apart give 50.
        return std::sqrt(l_vAlong.x * l_vAlong.x + l_vAlong.y * l_vAlong.y) * 100.0f;
    }
    void MoveTo(int32_t a_nX, int32_t a_nY)
    {
        // The frame comes before the move because drawing is what tells picking the screen's size.
        Frame();
        m_pGui->OnMouseMove(a_nX, a_nY);
    }
    void PressAt(int32_t a_nX, int32_t a_nY)
    {
        MoveTo(a_nX, a_nY);
        // Another frame between the move and the press lets the GUI update with the pointer at its
        // new place. The 0 passed on marks a single click.
        Frame();
        m_pGui->OnLeftButtonDown(0);
    }
    void Release()
    {
        Frame();
        m_pGui->OnLeftButtonUp();
    }

    RecordingPanel m_panel;
    SliderOwner m_owner;
};

// A range counts positions, so its smallest value is 1 and leaves position 0 alone. The two INT32
// limits check that clamping holds at both ends of the type.
TEST_F(GuiSliderTest, RangeOneClampsEveryPositionToZeroWithTheThumbAtMin)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(150);
    l_slider.SetRange(0);
    EXPECT_EQ(l_slider.m_nRange, 1);
    for (int32_t l_nAsked : {5, -3, 0, INT32_MAX, INT32_MIN}) {
        EXPECT_EQ(l_slider.SetPosition(l_nAsked, 1), 0) << l_nAsked;
        EXPECT_NEAR(ThumbOffset(l_slider), 0.0f, 0.01f);
    }
    EXPECT_TRUE(m_owner.m_aSet.empty()) << "the position never changed";
}

// A range of 11 has 10 steps, so the thumb's share is 10 / (10 + 10). That is 100 of 200 pixels,
// stored as 1.0 unit, while the track length is kept in pixels. The other 100 pixels are shared by
// the steps: position 5 lies at 5 / 10 * 100 = 50.
TEST_F(GuiSliderTest, TheVisibleShareSizesTheThumbAndThePositionPlacesIt)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(200);
    EXPECT_NEAR(l_slider.m_fTrackLength, 200.0f, 0.01f);
    l_slider.SetRange(11);
    l_slider.SetVisibleCount(10);
    EXPECT_NEAR(l_slider.m_fThumbLength, 1.0f, 1e-6f) << "share 10 / 20 of 200 pixels";
    EXPECT_EQ(l_slider.SetPosition(5, 1), 5);
    EXPECT_NEAR(ThumbOffset(l_slider), 50.0f, 0.01f);
    EXPECT_EQ(m_owner.m_aSet, std::vector<int32_t>{5});
    // Asked for 12, the slider clamps to 10, the last position of range 11. The second argument 0
    // keeps the owner from being told, so the 3 checked below can come from SetRange alone.
    EXPECT_EQ(l_slider.SetPosition(12, 0), 10);
    EXPECT_NEAR(ThumbOffset(l_slider), 100.0f, 0.01f) << "the last position puts the thumb's end at max";

    // A shorter range moves the position inside it and tells the owner.
    l_slider.SetRange(4);
    EXPECT_EQ(l_slider.m_nPosition, 3);
    EXPECT_EQ(m_owner.m_aSet.back(), 3);
}

TEST_F(GuiSliderTest, NotifyAlwaysCallsBackForAnUnchangedPosition)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetRange(5);
    l_slider.SetPosition(2, 1);
    // Asking for a notice is not enough when the position stays the same: this second call adds
    // nothing to the list until m_bNotifyAlways is set.
    l_slider.SetPosition(2, 1);
    EXPECT_EQ(m_owner.m_aSet, std::vector<int32_t>{2});
    l_slider.m_bNotifyAlways = 1;
    l_slider.SetPosition(2, 1);
    EXPECT_EQ(m_owner.m_aSet, (std::vector<int32_t>{2, 2}));
}

// With no room to move, the thumb's place says nothing about the position. The value has to
// survive being set, dragged and released, rather than be worked out from a distance divided by
// zero.
TEST_F(GuiSliderTest, AThumbAsLongAsTheTrackStaysAtMinAndKeepsThePosition)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(100);
    l_slider.SetRange(11);
    l_slider.SetThumbLength(300);
    EXPECT_EQ(l_slider.SetPosition(7, 1), 7);
    EXPECT_NEAR(ThumbOffset(l_slider), 0.0f, 0.01f);
    // A drag of the thumb keeps the position too.
    PressAt(kMinX + 1, kMinY);
    MoveTo(kMinX + 60, kMinY);
    Release();
    EXPECT_EQ(l_slider.m_nPosition, 7);
    EXPECT_NEAR(ThumbOffset(l_slider), 0.0f, 0.01f);

    // A model without "min" and "max" has a track of no length.
    CGuiSlider l_flat;
    l_flat.LoadModel("tst_arrow");
    l_flat.SetRange(3);
    l_flat.SetVisibleCount(1);
    EXPECT_EQ(l_flat.SetPosition(2, 0), 2);
    // No check follows: the test passes if placing the thumb on a track of no length gets through
    // at all.
    l_flat.RefreshThumb();
}

// The setters are called in the order a layout might use, with neither a model nor a node to
// measure. Clamping works from the range alone: 9 in a range of 8 becomes 7.
TEST_F(GuiSliderTest, WithoutAModelValuesAreStillKept)
{
    CGuiSlider l_slider;
    l_slider.SetRange(8);
    l_slider.SetVisibleCount(3);
    l_slider.SetLength(100);
    l_slider.SetThumbLength(10);
    l_slider.FitToNode(nullptr, "scrollmax");
    EXPECT_EQ(l_slider.SetPosition(9, 0), 7);
    EXPECT_EQ(l_slider.m_nVisibleCount, 3);
}

// Held on the track beyond the thumb: range 11 over 150 pixels with one visible (thumb 14
// pixels, 136 to move), each step 13.6 pixels; the pointer at 75 pixels from "min".
TEST_F(GuiSliderTest, HoldingOnTheTrackPagesOnScheduleAndStopsOnceTheThumbPassesThePointer)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(150);
    l_slider.SetRange(11);
    l_slider.SetVisibleCount(1);
    PressAt(kMinX + 75, kMinY);
    ASSERT_EQ(m_pGui->GetCapture(), &l_slider);
    std::vector<int32_t> l_aSeen;
    // The ticks are microseconds and probe the limits: exactly 333333 or 100000 does not page yet,
    // and 1 more does. At position 5 the thumb spans 68 to 82 and already covers the pointer at
    // 75, yet one more step follows, because paging stops once the thumb's start has passed it.
    for (int32_t l_nTick : {1, 333333, 1, 100000, 1, 100001, 100001, 100001, 100001, 100001}) {
        m_pGui->UpdateTooltip(l_nTick);
        l_aSeen.push_back(l_slider.m_nPosition);
    }
    EXPECT_EQ(l_aSeen, (std::vector<int32_t>{1, 1, 2, 2, 3, 4, 5, 6, 6, 6}))
        << "at once, 333333 us later, then every 100000 us; at 6 the thumb lies beyond the pointer";
    // The mode stays forward while the button is held, even though the position has stopped
    // changing. The release is what clears it.
    EXPECT_EQ(l_slider.m_nPagingMode, CGuiSlider::kPagingForward);
    Release();
    EXPECT_EQ(l_slider.m_nPagingMode, CGuiSlider::kNotPaging);
    EXPECT_EQ(m_owner.m_aSet, (std::vector<int32_t>{1, 2, 3, 4, 5, 6})) << "no extra notice on release";

    // Pressed before the thumb it pages back.
    PressAt(kMinX + 20, kMinY);
    // Position 6 puts the thumb's start at about 81 pixels, so a press at 20 lies before it. The
    // first tick after a press pages at once, however short it is: 6 becomes 5.
    m_pGui->UpdateTooltip(1);
    EXPECT_EQ(l_slider.m_nPosition, 5);
    EXPECT_EQ(l_slider.m_nPagingMode, CGuiSlider::kPagingBackward);
    Release();
}

TEST_F(GuiSliderTest, DraggingTheThumbSnapsReportsAndSetsThePositionOnRelease)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(150);
    l_slider.SetRange(11);
    l_slider.SetVisibleCount(1);
    // Grabbed 1 pixel into the thumb; moved 66 pixels on: 67 - 1 of 136 is nearest position 5.
    PressAt(kMinX + 1, kMinY);
    ASSERT_EQ(l_slider.m_nPagingMode, CGuiSlider::kNotPaging);
    // The grab point stays under the pointer, so the thumb's wanted start is 67 - 1 = 66. 66 / 136
    // * 10 is 4.85, which rounds to 5. The 2 pixels across the track do not matter.
    MoveTo(kMinX + 67, kMinY + 2);
    EXPECT_EQ(m_owner.m_aDragged, std::vector<int32_t>{5});
    EXPECT_NEAR(ThumbOffset(l_slider), 68.0f, 0.01f) << "snapped to position 5";
    EXPECT_EQ(l_slider.m_nPosition, 0) << "the position itself waits for the release";
    MoveTo(kMinX + 68, kMinY);
    EXPECT_EQ(m_owner.m_aDragged, std::vector<int32_t>{5}) << "reported only when it changes";
    Release();
    EXPECT_EQ(l_slider.m_nPosition, 5);
    EXPECT_EQ(m_owner.m_aSet, std::vector<int32_t>{5});
}

TEST_F(GuiSliderTest, ADragFarFromTheTrackShowsTheThumbBackAndTheReleaseKeepsTheStart)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(150);
    l_slider.SetRange(11);
    l_slider.SetVisibleCount(1);
    l_slider.SetPosition(2, 0);
    // Position 2 of range 11 starts at 2 * 13.6 = 27.2 pixels, and the thumb is placed on the
    // whole pixel 27. The press one pixel further lands on the thumb and starts a drag instead of
    // paging.
    const int32_t l_nThumbX = kMinX + 27;
    PressAt(l_nThumbX + 1, kMinY);
    ASSERT_EQ(l_slider.m_nPagingMode, CGuiSlider::kNotPaging) << "the press found the thumb";
    // The thumb's start moves 40 pixels to 67, and 67 / 136 * 10 = 4.93 rounds to 5.
    MoveTo(l_nThumbX + 41, kMinY);
    EXPECT_EQ(m_owner.m_aDragged, std::vector<int32_t>{5});
    // 321 pixels away from the track: the thumb goes back to where the press found it.
    MoveTo(l_nThumbX + 41, kMinY + 321);
    EXPECT_EQ(m_owner.m_aDragged, (std::vector<int32_t>{5, 2}));
    EXPECT_NEAR(ThumbOffset(l_slider), 27.0f, 0.01f);
    Release();
    EXPECT_EQ(l_slider.m_nPosition, 2);
    // The earlier SetPosition(2, 0) was silent, so this single 2 comes from the release. Ending a
    // drag tells the owner even when the position is where it started.
    EXPECT_EQ(m_owner.m_aSet, std::vector<int32_t>{2}) << "the release still tells the owner once";
}

TEST_F(GuiSliderTest, ADisabledSliderIgnoresPresses)
{
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(150);
    l_slider.SetRange(11);
    l_slider.SetEnabled(0);
    PressAt(kMinX + 75, kMinY);
    EXPECT_EQ(m_pGui->GetCapture(), nullptr);
    // A full second is well past the 333333 us delay, so a slider that had taken the press would
    // have paged by now.
    m_pGui->UpdateTooltip(1000000);
    EXPECT_EQ(l_slider.m_nPosition, 0);
}

// ---- Scroll bars ----

TEST_F(GuiSliderTest, ScrollBarArrowsStepSilentlyWithTheScrollSoundAndRepeatWhileHeld)
{
    // Hang loads one model, so the bar is set up by hand here with models for itself and both
    // arrows.
    CGuiScrollBar l_bar;
    l_bar.LoadModels("tst_scroll", "tst_arrow", "tst_arrow");
    ASSERT_EQ(l_bar.AttachToNode(&m_panel, "slot"), 1);
    l_bar.SetPositionCallback(&m_owner, &SliderOwner::OnSet);
    l_bar.SetLength(50);
    l_bar.SetRange(50);
    l_bar.m_nStep = 2;
    EXPECT_EQ(l_bar.m_up.m_pParent, &l_bar);
    EXPECT_EQ(l_bar.m_down.m_pParent, &l_bar);
    // The down arrow hangs from 70 pixels below "min" (at the slot), 10 pixels wide and high.
    const int32_t l_nDownX = kMinX + 2;
    const int32_t l_nDownY = kMinY - 70 + 2;
    ASSERT_GT(l_nDownY, 0);
    PressAt(l_nDownX, l_nDownY);
    ASSERT_EQ(m_pGui->GetCapture(), &l_bar.m_down);
    EXPECT_EQ(l_bar.m_nPosition, 2) << "a step at once";
    // The held arrow waits about half a second before its first repeat and 50000 us before the
    // next. Both ticks are just over the limit, so with a step of 2 the position goes 2, 4, 6.
    m_pGui->UpdateTooltip(500001);
    m_pGui->UpdateTooltip(50001);
    EXPECT_EQ(l_bar.m_nPosition, 6);
    Release();
    EXPECT_EQ(m_env.GuiSounds(), std::vector<std::string>{"gui_scroll"}) << "the arrows make no button sound";
    EXPECT_EQ(m_owner.m_aSet, (std::vector<int32_t>{2, 4, 6}));

    // The arrow's handler is called directly, past the GUI manager, so no button release will
    // follow. CancelPress ends the press instead.
    l_bar.m_up.OnLeftButtonDown();
    EXPECT_EQ(l_bar.m_nPosition, 4);
    l_bar.m_up.CancelPress();

    // The wheel moves three steps a notch, and not past the ends.
    CGuiObject l_list;
    // A negative notch moves toward the end: 3 steps of 2 take the bar from 4 to 10.
    EXPECT_EQ(l_list.ScrollByWheel(&l_bar, -1), 1);
    EXPECT_EQ(l_bar.m_nPosition, 10);
    // Six times INT32_MAX does not fit in 32 bits. The bar still has to stop at 0 rather than wrap
    // round to the other end.
    l_list.ScrollByWheel(&l_bar, INT32_MAX);
    EXPECT_EQ(l_bar.m_nPosition, 0);
}

// Layout fields: a GFF struct as a layout holds it, read back from memory.
class ScrollBarLayoutTest : public GuiSliderTest {
protected:
    // The struct of a scroll bar: its length and, when asked, the two arrow structs.
    void WriteBar(bool a_bArrows, const char* a_pArrowModel)
    {
        CResGFF l_writer;
        CResGFFStructRef l_root{};
        ASSERT_EQ(l_writer.CreateGFFFile(&l_root, CTavString("GUI "), CTavString("V3.2")), 1);
        l_writer.WriteFieldINT(&l_root, 50, "SliderLength");
        if (a_bArrows) {
            const char* l_apLabels[] = {"Obj_Model_Up", "Obj_Model_Down"};
            // The arrows get different offsets, 0.05 for up and 0.1 for down, so a test can tell
            // whose struct was read.
            for (int i = 0; i < 2; ++i) {
                CResGFFStructRef l_arrow{};
                ASSERT_EQ(l_writer.AddStruct(&l_arrow, &l_root, l_apLabels[i], 0), 1);
                l_writer.WriteFieldCResRef(&l_arrow, CResRef(a_pArrowModel), "Obj_ResRef");
                l_writer.WriteFieldFLOAT(&l_arrow, 0.05f * static_cast<float>(i + 1), "Obj_X");
            }
        }
        std::vector<uint8_t> l_bytes;
        ASSERT_EQ(l_writer.SaveToBuffer(l_bytes), 1);
        ASSERT_EQ(m_reader.LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size())), 1);
        ASSERT_EQ(m_reader.GetTopLevelStruct(&m_entry), 1);
    }

    CResGFF m_reader;
    // Refers to the top struct inside m_reader, so both are members and stay valid after WriteBar
    // returns. A new WriteBar replaces the two together.
    CResGFFStructRef m_entry{};
};

TEST_F(ScrollBarLayoutTest, ReadsTheLengthAndTheArrowModelsHungOnTheBarsRoot)
{
    WriteBar(true, "tst_arrow");
    CGuiScrollBar l_bar;
    Hang(l_bar, "tst_scroll");
    l_bar.ReadLayoutFields(&m_reader, m_entry);
    EXPECT_NEAR(l_bar.m_fTrackLength, 50.0f, 0.01f);
    for (CGuiRepeatButton* l_pArrow : {&l_bar.m_up, &l_bar.m_down}) {
        ASSERT_NE(l_pArrow->GetModel(), nullptr);
        EXPECT_EQ(l_pArrow->GetModel()->GetUserData(), l_pArrow) << "owned by its button";
        EXPECT_EQ(l_pArrow->GetModel()->GetUserData2(), reinterpret_cast<void*>(CGuiObject::kGuiModelTag));
        EXPECT_EQ(l_pArrow->GetModel()->GetScene(), l_bar.GetModel()->GetScene());
        EXPECT_EQ(l_pArrow->m_pParent, &l_bar);
    }
    // Both models are updated before their positions are compared. The difference of 0.1 is the
    // down arrow's Obj_X, measured from the bar's own place.
    l_bar.GetModel()->Update(0.0f);
    l_bar.m_down.GetModel()->Update(0.0f);
    EXPECT_NEAR(l_bar.m_down.GetModel()->GetPosition().x - l_bar.GetModel()->GetPosition().x, 0.1f, 1e-5f)
        << "the offset of the layout struct";
}

TEST_F(ScrollBarLayoutTest, ArrowsWithoutStructsOrWithAMissingModelHaveNoModels)
{
    // The first pass writes no arrow structs, so the model name goes unused; the second writes
    // both structs with a name that has no model. The length has to be read in both.
    for (bool l_bArrows : {false, true}) {
        WriteBar(l_bArrows, "no_such_model");
        CGuiScrollBar l_bar;
        Hang(l_bar, "tst_scroll");
        l_bar.ReadLayoutFields(&m_reader, m_entry);
        EXPECT_NEAR(l_bar.m_fTrackLength, 50.0f, 0.01f);
        for (CGuiRepeatButton* l_pArrow : {&l_bar.m_up, &l_bar.m_down}) {
            EXPECT_EQ(l_pArrow->GetModel(), nullptr) << (l_bArrows ? "missing model" : "no struct");
        }
    }
    // A slider without the field keeps its length.
    CResGFF l_empty;
    CResGFFStructRef l_root{};
    ASSERT_EQ(l_empty.CreateGFFFile(&l_root, CTavString("GUI "), CTavString("V3.2")), 1);
    CGuiSlider l_slider;
    Hang(l_slider);
    l_slider.SetLength(80);
    l_slider.ReadLayoutFields(&l_empty, l_root);
    EXPECT_NEAR(l_slider.m_fTrackLength, 80.0f, 0.01f);
}

}  // namespace
}  // namespace guitoolkit_test
