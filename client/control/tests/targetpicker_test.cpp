// The target picker: kind pairs with the filter, the callbacks in order, finishing, cancelling and
// the capture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/qdcmousecursor.h"
#include "controlfixture.h"
#include "guitoolkit/guiman.h"

namespace qdv::test {
namespace {

// Drives one CGuiTargetPicker through picks and compares what reaches its owner with a list of
// expected calls. SetUp binds the picker's callbacks and filter to an Owner, which turns callbacks
// into strings in arrival order, so one vector comparison checks both content and sequence. The
// tests add pairs of kind and cursor, call Begin, then click, press a key or hand the capture to
// something else. The picker is a plain fixture member, so it can be begun again after a pick ends
// and still be inspected.
constexpr uint32_t kCreature = 0x80000020u;
constexpr uint32_t kInvalid = 0x7f000000u;

// The owner the callbacks report to: every call in order.
struct Owner {
    void Spot(float a_fX, float a_fY, float a_fZ)
    {
        // Coordinates are cut to whole numbers, so 1.0, 2.0, 3.0 reads "spot 1 2 3" and the
        // comparison doesn't depend on float formatting.
        m_aCalls.push_back("spot " + std::to_string(static_cast<int>(a_fX)) + " " +
                           std::to_string(static_cast<int>(a_fY)) + " " + std::to_string(static_cast<int>(a_fZ)));
    }
    void Object(uint32_t a_oid) { m_aCalls.push_back("object " + std::to_string(a_oid)); }
    void ObjectPosition(float a_fX, float, float) { m_aCalls.push_back("position " + std::to_string(static_cast<int>(a_fX))); }
    void Complete(int32_t a_nValue) { m_aCalls.push_back("complete " + std::to_string(a_nValue)); }
    void Cancelled() { m_aCalls.push_back("cancel"); }
    // A nonzero answer rejects the target. The count lets a test tell whether further pairs were
    // tried after a rejection.
    int32_t Filter(uint32_t a_oid)
    {
        ++m_nFiltered;
        return a_oid == m_oidRejected ? 1 : 0;
    }
    std::vector<std::string> m_aCalls;
    uint32_t m_oidRejected = 0;
    int m_nFiltered = 0;
};

class TargetPickerTest : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        GetClientProgram().m_pGuiMan = std::make_unique<CGuiMan>();
        In().m_pMouseCursor = new CQDCMouseCursor();
        m_picker.m_onSpot.Set(&m_owner, &Owner::Spot);
        m_picker.m_onObject.Set(&m_owner, &Owner::Object);
        m_picker.m_onObjectPosition.Set(&m_owner, &Owner::ObjectPosition);
        m_picker.m_onComplete.Set(&m_owner, &Owner::Complete);
        m_picker.m_onCancel.Set(&m_owner, &Owner::Cancelled);
        m_picker.m_filter.Set(&m_owner, &Owner::Filter);
        // Comes back as the argument of the completion callback, hence the "complete 42" in the
        // expected lists.
        m_picker.m_nUserValue = 42;
    }
    void TearDown() override
    {
        delete In().m_pMouseCursor;
        In().m_pMouseCursor = nullptr;
        ControlTest::TearDown();
    }
    int32_t Shown() const { return GetQDClientApp()->GetInternal()->m_pMouseCursor->GetCurrentId(); }
    CGuiMan& Gui() { return *GetClientProgram().m_pGuiMan; }

    // Declared before the picker, so it is destroyed after it and the bound callbacks never point
    // at a dead owner.
    Owner m_owner;
    CGuiTargetPicker m_picker;
};

TEST_F(TargetPickerTest, BeginTakesCaptureAndFocusAndRegistersOnce)
{
    m_picker.Begin();
    EXPECT_EQ(Gui().GetCapture(), &m_picker);
    EXPECT_EQ(Gui().GetFocus(), &m_picker);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &m_picker);
    EXPECT_EQ(In().m_pCurrentTargetPicker, &m_picker);
    m_picker.Begin();
    EXPECT_EQ(m_owner.m_aCalls.size(), 0u) << "a second Begin must not cancel the first";
}

TEST_F(TargetPickerTest, TheFirstAcceptedPairDecidesTheCursorAndTheDefaultShowsOtherwise)
{
    m_picker.AddTargetKind(5, 7);
    m_picker.AddTargetKind(5, 9);
    m_picker.Begin();
    m_picker.ShowCursorFor(5, kCreature);
    EXPECT_EQ(Shown(), 7);
    // The creature now fails the filter for both pairs of kind 5, so neither 7 nor 9 may show. The
    // count is reset first because the accepted call above already asked the filter.
    m_owner.m_oidRejected = kCreature;
    m_owner.m_nFiltered = 0;
    m_picker.ShowCursorFor(5, kCreature);
    EXPECT_EQ(Shown(), CGuiTargetPicker::kDefaultCursor);
    EXPECT_EQ(m_owner.m_nFiltered, 2) << "the second pair is asked too";
    // Kind 0 has no pair at all, the other way to end up with the default cursor.
    m_picker.ShowCursorFor(0, kInvalid);
    EXPECT_EQ(Shown(), CGuiTargetPicker::kDefaultCursor);
}

TEST_F(TargetPickerTest, AnEmptyListShowsTheDefaultAndIgnoresClicks)
{
    m_picker.Begin();
    m_picker.ShowCursorFor(5, kCreature);
    EXPECT_EQ(Shown(), 39);
    // A refused click answers 0 and leaves the pick running, with no callback made.
    EXPECT_EQ(m_picker.ChooseTarget(5, kCreature, Vector{1.0f, 2.0f, 3.0f}), 0);
    EXPECT_EQ(CGuiTargetPicker::GetActive(), &m_picker);
    EXPECT_TRUE(m_owner.m_aCalls.empty());
}

TEST_F(TargetPickerTest, AGroundClickReportsTheSpotThenCompletion)
{
    m_picker.AddTargetKind(CGuiTargetPicker::kKindGround, 29);
    m_picker.Begin();
    ASSERT_EQ(m_picker.ChooseTarget(CGuiTargetPicker::kKindGround, kInvalid, Vector{1.0f, 2.0f, 3.0f}), 1);
    EXPECT_EQ(m_owner.m_aCalls, (std::vector<std::string>{"spot 1 2 3", "complete 42"}));
    // Finishing clears both the picker's own active pointer and the one the client keeps.
    EXPECT_EQ(CGuiTargetPicker::GetActive(), nullptr);
    EXPECT_EQ(In().m_pCurrentTargetPicker, nullptr);
}

TEST_F(TargetPickerTest, AnObjectClickReportsObjectPositionThenCompletionAndLosingTheCaptureLaterCancelsNothing)
{
    m_picker.AddTargetKind(5, 7);
    m_picker.Begin();
    ASSERT_EQ(m_picker.ChooseTarget(5, kCreature, Vector{4.0f, 0.0f, 0.0f}), 1);
    // The pick is already complete here, so a late loss of capture must not add "cancel" behind
    // "complete 42".
    m_picker.OnCaptureLost();
    EXPECT_EQ(m_owner.m_aCalls, (std::vector<std::string>{"object " + std::to_string(kCreature), "position 4",
                                                          "complete 42"}));
}

TEST_F(TargetPickerTest, EscapeRightClickAndATakenCaptureCancelOtherKeysPass)
{
    m_picker.Begin();
    EXPECT_EQ(m_picker.OnKeyDown(17, 1), 0);
    EXPECT_EQ(m_picker.OnKeyDown(18, 0), 0) << "a release is no Escape press";
    EXPECT_EQ(m_picker.OnKeyDown(18, 1), 1);
    EXPECT_EQ(m_owner.m_aCalls, (std::vector<std::string>{"cancel"}));

    // A cancelled picker can begin again. The two rounds below end by right click and by another
    // object's capture, and each adds exactly one "cancel" to the one from the key.
    m_picker.Begin();
    m_picker.OnRightButtonDown();
    m_picker.Begin();
    CGuiObject l_other;
    Gui().SetCapture(&l_other, 0);
    EXPECT_EQ(m_owner.m_aCalls, (std::vector<std::string>{"cancel", "cancel", "cancel"}));
    EXPECT_EQ(In().m_pCurrentTargetPicker, nullptr);
    // The other object is a local, so the manager has to let go of it before it leaves scope.
    Gui().ReleaseCapture(&l_other);
}

TEST_F(TargetPickerTest, TheOwnedObjectGoesAfterTheCallbacks)
{
    struct Counted : CGuiObject {
        explicit Counted(int* a_pDeleted) : m_pDeleted(a_pDeleted) {}
        ~Counted() override { ++*m_pDeleted; }
        int* m_pDeleted;
    };
    int l_nDeleted = 0;
    // The picker takes over this raw pointer. The counter is a local that dies before the
    // fixture's picker does, so the object has to be gone by the end of Cancel; a count of 2 would
    // mean a double delete.
    m_picker.SetOwnedObject(new Counted(&l_nDeleted));
    m_picker.Begin();
    m_picker.Cancel();
    EXPECT_EQ(l_nDeleted, 1);
}

}  // namespace
}  // namespace qdv::test
