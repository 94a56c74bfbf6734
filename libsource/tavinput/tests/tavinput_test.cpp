// The input devices: window events in, a frame's input events out.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavtimers.h"
#include "tavinput/tavinput.h"
#include "tavinput/tavinputinternal.h"
#include "testsupport/tempinstall.h"

namespace {

using qdv::window::Event;
using qdv::window::EventKind;

// The device numbers go into AddControl's sixth argument. The seventh is then a key number or a
// mouse button or axis of that device.
constexpr int32_t kKeyboard = 0;
constexpr int32_t kMouse = 1;
constexpr int32_t kShift = 2 << 8;
// A modifier sits above the low byte of a key number, so 31 | kControl is 31 + 768 = 799 and
// neither part disturbs the other.
constexpr int32_t kControl = 3 << 8;

Event MakeEvent(EventKind a_eKind, uint32_t a_nTime = 0)
{
    Event l_event;
    l_event.m_eKind = a_eKind;
    l_event.m_nTime = a_nTime;
    return l_event;
}

// Takes a scan code, not the key number that AddControl takes: scan code 2 reaches the control on
// key 31, and scan code 30 the one on key 79.
Event Key(bool a_bDown, int32_t a_nScanCode, uint32_t a_nTime = 0)
{
    Event l_event = MakeEvent(a_bDown ? EventKind::kKeyDown : EventKind::kKeyUp, a_nTime);
    l_event.m_nScanCode = a_nScanCode;
    return l_event;
}

Event Mouse(EventKind a_eKind, int32_t a_nX, int32_t a_nY, uint32_t a_nTime = 0)
{
    Event l_event = MakeEvent(a_eKind, a_nTime);
    l_event.m_nX = a_nX;
    l_event.m_nY = a_nY;
    return l_event;
}

// A move of the device mouse: its motion counts, not where the pointer is.
Event Motion(int32_t a_nMotionX, int32_t a_nMotionY, uint32_t a_nTime = 0)
{
    // The position is the same for every motion, so a value that follows the motion cannot have
    // come from it.
    Event l_event = Mouse(EventKind::kMouseMove, 400, 300, a_nTime);
    l_event.m_nMotionX = a_nMotionX;
    l_event.m_nMotionY = a_nMotionY;
    return l_event;
}

// What a read gave: control id and value of each event.
struct Read {
    int32_t m_nId;
    int32_t m_nValue;
    // Lets EXPECT_EQ compare whole vectors, so a test checks order and count along with the
    // values.
    bool operator==(const Read&) const = default;
};

std::ostream& operator<<(std::ostream& r_out, const Read& a_read)
{
    return r_out << "{" << a_read.m_nId << ", " << a_read.m_nValue << "}";
}

class TavInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The client's own controls: mouse buttons and axes, a few keys, one with Control.
        m_input.AddControl("Left Mouse Button", 0, 0, 1, 0, kMouse, 0);
        m_input.AddControl("Right Mouse Button", 1, 0, 1, 0, kMouse, 1);
        m_input.AddControl("Mouse X", 2, 1, 1, 0, kMouse, 3);
        m_input.AddControl("Mouse Y", 3, 1, 1, 0, kMouse, 4);
        m_input.AddControl("Mouse Z", 112, 1, 1, 0, kMouse, 105);
        // Shares key 31 with the next control and differs just in the modifier, so the state of
        // Control decides between ids 75 and 25.
        m_input.AddControl("Ctrl - 1 Key", 75, 0, 1, 0, kKeyboard, 31 | kControl);
        m_input.AddControl("1 Key", 25, 0, 1, 0, kKeyboard, 31);
        m_input.AddControl("Left Control", 21, 0, 1, 0, kKeyboard, 28);
        m_input.AddControl("Action37", 37, 0, 2, 0, kKeyboard, 79);  // A, in class mask 2 only
        // Without this the device events the tests send would not be buffered.
        m_input.SetActive(1);
    }

    // Copies ids and values out, so a result stays valid whatever a later read does to the array.
    // The read takes the data: a second call straight after gives an empty vector. An empty read
    // still has to return a non-null array.
    std::vector<Read> ReadAll(uint32_t a_nMask = 1)
    {
        int32_t l_nCount = -1;
        CTavInputEvent* l_pEvents = m_input.ReadInputBuffer(&l_nCount, 0, a_nMask);
        EXPECT_NE(l_pEvents, nullptr);
        std::vector<Read> l_reads;
        for (int32_t i = 0; l_pEvents != nullptr && i < l_nCount; ++i) {
            l_reads.push_back({l_pEvents[i].m_pControl->m_nId, l_pEvents[i].m_nValue});
        }
        return l_reads;
    }

    // The device mouse: a left press at a time after the mouse moved by (x, y).
    void DevicePress(uint32_t a_nTime, int32_t a_nX, int32_t a_nY)
    {
        // The motion comes before the press, so it counts as movement between this press and the
        // one before. Press and release share a time, which leaves the gap between two calls as
        // the gap between their presses.
        m_input.ReceiveDeviceEvent(Motion(a_nX, a_nY, a_nTime));
        m_input.ReceiveDeviceEvent(Mouse(EventKind::kLeftButtonDown, 400, 300, a_nTime));
        m_input.ReceiveDeviceEvent(Mouse(EventKind::kLeftButtonUp, 400, 300, a_nTime));
    }

    CTavInput m_input;
};

TEST_F(TavInput, KeysAreBufferedWhileAcquiredAndNeverRepeat)
{
    m_input.ReceiveDeviceEvent(Key(true, 2, 10));
    m_input.ReceiveDeviceEvent(Key(true, 2, 20));  // held: the message repeats, the device does not
    m_input.ReceiveDeviceEvent(Key(false, 2, 30));
    // The read below uses mask 1 and key 79 is registered for mask 2, so this press must not show
    // up in it.
    m_input.ReceiveDeviceEvent(Key(true, 30, 40));  // A, not a control of mask 1
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{25, 1}, {25, 0}}));
    EXPECT_TRUE(ReadAll().empty()) << "a read takes the data";

    // This press was accepted while the devices were active, yet the read after reacquiring is
    // empty: switching off also discards what was waiting.
    m_input.ReceiveDeviceEvent(Key(true, 2));
    m_input.SetActive(0);
    EXPECT_EQ(m_input.IsActive(), 0);
    m_input.ReceiveDeviceEvent(Key(false, 2));
    m_input.ReceiveDeviceEvent(Key(true, 2));
    m_input.SetActive(1);
    EXPECT_TRUE(ReadAll().empty()) << "nothing is buffered while the devices are not acquired";
    // Held when the game lost the keyboard, let go elsewhere: its next press is a press.
    m_input.SetActive(0);
    m_input.SetActive(1);
    // The last event sent before this was also a press of the same key, so a key still remembered
    // as held would make this one look like a repeat.
    m_input.ReceiveDeviceEvent(Key(true, 2));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{25, 1}})) << "a key let go while away is pressed anew";

    // Pauses the keyboard alone, with the devices still active. Both events sent before
    // AcquireKeyboard are lost and are not delivered late.
    m_input.ReleaseKeyboard();
    EXPECT_EQ(m_input.IsKeyboardFromMessages(), 1);
    m_input.ReceiveDeviceEvent(Key(false, 2));
    m_input.ReceiveDeviceEvent(Key(true, 2));
    EXPECT_TRUE(ReadAll().empty()) << "the keyboard is paused";
    m_input.AcquireKeyboard();
    EXPECT_EQ(m_input.IsKeyboardFromMessages(), 0);
    // A release is reported even when no press comes with it in the same read.
    m_input.ReceiveDeviceEvent(Key(false, 2));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{25, 0}}));
}

TEST_F(TavInput, AFullBufferDropsThatRead)
{
    // Each round gives two entries, so 128 rounds make exactly 256, the largest number that still
    // reads back.
    for (int i = 0; i < 128; ++i) {
        m_input.ReceiveDeviceEvent(Key(true, 2));
        m_input.ReceiveDeviceEvent(Key(false, 2));
    }
    EXPECT_EQ(ReadAll().size(), 256u) << "256 entries fit";
    for (int i = 0; i < 128; ++i) {
        m_input.ReceiveDeviceEvent(Key(true, 2));
        m_input.ReceiveDeviceEvent(Key(false, 2));
    }
    // Entry 257. The whole read comes back empty, including the 256 entries that would have
    // fitted, and the overflow does not carry over into the next read.
    m_input.ReceiveDeviceEvent(Key(true, 2));
    EXPECT_TRUE(ReadAll().empty()) << "one more overflows";
    m_input.ReceiveDeviceEvent(Key(false, 2));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{25, 0}})) << "the next read works again";
}

TEST_F(TavInput, ModifiersChooseTheControlAndMasksTheClass)
{
    m_input.ReceiveDeviceEvent(Key(true, 29));
    m_input.ReceiveDeviceEvent(Key(true, 2));
    m_input.ReceiveDeviceEvent(Key(false, 2));
    m_input.ReceiveDeviceEvent(Key(false, 29));
    m_input.ReceiveDeviceEvent(Key(true, 2));
    // Modifiers are followed event by event, not sampled at the read. Control is already up when
    // ReadAll runs, yet the first press and release of scan code 2 give 75; the press after
    // Control's release gives 25.
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{21, 1}, {75, 1}, {75, 0}, {21, 0}, {25, 1}}));
    EXPECT_EQ(m_input.GetKeyState()[3], 0);

    // The same key that mask 1 ignores gives id 37 under mask 2.
    m_input.ReceiveDeviceEvent(Key(true, 30));
    EXPECT_EQ(ReadAll(2), (std::vector<Read>{{37, 1}}));

    // GetKeyState hands out the live array, so a test can mark an entry by hand. ClearHeldState
    // must set it back to 0 while entries 0 and 1 stay at 1.
    m_input.GetKeyState()[5] = 1;
    m_input.ClearHeldState();
    const int32_t* l_pState = m_input.GetKeyState();
    EXPECT_EQ(std::vector<int32_t>(l_pState, l_pState + 12), (std::vector<int32_t>{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(TavInput, DevicesMergeBySequence)
{
    // Device mouse events are read in mode 1; the end of this test shows mode 0 ignoring them.
    m_input.SetMouseMode(1);
    // A motion of zero on both axes adds nothing to the six events counted below.
    m_input.ReceiveDeviceEvent(Motion(0, 0));
    m_input.ReceiveDeviceEvent(Key(true, 2));
    m_input.ReceiveDeviceEvent(Motion(5, -3));  // both axes, one sequence
    m_input.ReceiveDeviceEvent(Key(false, 2));
    Event l_wheel = Mouse(EventKind::kMouseWheel, 15, 7);
    l_wheel.m_nWheelStep = -120;
    m_input.ReceiveDeviceEvent(l_wheel);
    // From the device mouse a button gives one event and its 15, 7 is not reported, unlike a
    // button sent as a window message.
    m_input.ReceiveDeviceEvent(Mouse(EventKind::kRightButtonDown, 15, 7));
    int32_t l_nCount = 0;
    const CTavInputEvent* l_pEvents = m_input.ReadInputBuffer(&l_nCount, 0, 1);
    ASSERT_EQ(l_nCount, 6);
    // A device whose next datum does not share the current sequence number waits until the devices
    // before it in buffer order are used up: the keyboard's data come first.
    const Read l_expected[] = {{25, 1}, {25, 0}, {2, 5}, {3, -3}, {112, -120}, {1, 1}};
    for (int32_t i = 0; i < l_nCount; ++i) {
        EXPECT_EQ((Read{l_pEvents[i].m_pControl->m_nId, l_pEvents[i].m_nValue}), l_expected[i]) << i;
    }
    EXPECT_EQ(l_pEvents[2].m_nSequence, l_pEvents[3].m_nSequence) << "motion on both axes happened together";
    EXPECT_LT(l_pEvents[0].m_nSequence, l_pEvents[2].m_nSequence);
    // The array is not sorted by sequence: the key release at index 1 came after the motion at
    // index 2. Code that needs the true order has to compare m_nSequence.
    EXPECT_LT(l_pEvents[2].m_nSequence, l_pEvents[1].m_nSequence);

    m_input.SetMouseMode(0);
    m_input.ReceiveDeviceEvent(Mouse(EventKind::kRightButtonUp, 15, 7));
    EXPECT_TRUE(ReadAll().empty()) << "mouse mode 0 takes the mouse from window messages only";
}

// The second press comes m_nSecondTime milliseconds after the first, with a motion of m_nX, m_nY
// between them. m_nSecondValue is -1 for a double click and 1 for a new single press.
struct ClickCase {
    const char* m_pName;
    uint32_t m_nSecondTime;
    int32_t m_nX;
    int32_t m_nY;
    int32_t m_nSecondValue;
};

void PrintTo(const ClickCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

// Adds the parameter to the TavInput fixture, so its controls and helpers also serve a TEST_P.
class TavInputDoubleClick : public TavInput, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(TavInputDoubleClick, WithinTimeAndDistance)
{
    const ClickCase& l_case = GetParam();
    m_input.SetMouseMode(1);
    // A move of 10 on both axes before the first press must not spoil the double click that
    // At350Ms2Px expects.
    m_input.ReceiveDeviceEvent(Motion(10, 10, 900));
    DevicePress(1000, 0, 0);
    DevicePress(1000 + l_case.m_nSecondTime, l_case.m_nX, l_case.m_nY);
    std::vector<int32_t> l_aPresses;
    for (const Read& l_read : ReadAll()) {
        // The motions arrive as ids 2 and 3, so filtering on id 0 leaves the left button's presses
        // and releases.
        if (l_read.m_nId == 0) {
            l_aPresses.push_back(l_read.m_nValue);
        }
    }
    // For At350Ms2Px the presses are at 1000 and 1350 with a move of 2, -2, which gives 1, 0, -1,
    // 0.
    EXPECT_EQ(l_aPresses, (std::vector<int32_t>{1, 0, l_case.m_nSecondValue, 0}));
}

// Both limits are inclusive: 350 ms and 2 pixels still make a double click, 351 ms or 3 pixels do
// not. Each axis is held to the limit separately and the sign does not matter.
INSTANTIATE_TEST_SUITE_P(Clicks, TavInputDoubleClick,
                         ::testing::Values(ClickCase{"At350Ms2Px", 350, 2, -2, -1},
                                           ClickCase{"At351Ms", 351, 0, 0, 1},
                                           ClickCase{"Moved3PxInX", 100, 3, 0, 1},
                                           ClickCase{"Moved3PxInY", 100, 0, -3, 1}),
                         [](const ::testing::TestParamInfo<ClickCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// Presses 100 ms apart pair up. The one at 1100 completes a double click, so the one at 1200
// counts as a first press again, and 1300 completes the second pair.
TEST_F(TavInput, ADoubleClickDisarmsUntilTheNextPress)
{
    m_input.SetMouseMode(1);
    DevicePress(1000, 0, 0);
    DevicePress(1100, 0, 0);
    DevicePress(1200, 0, 0);
    DevicePress(1300, 0, 0);
    std::vector<int32_t> l_aPresses;
    for (const Read& l_read : ReadAll()) {
        if (l_read.m_nId == 0 && l_read.m_nValue != 0) {
            l_aPresses.push_back(l_read.m_nValue);
        }
    }
    EXPECT_EQ(l_aPresses, (std::vector<int32_t>{1, -1, 1, -1}));
}

TEST_F(TavInput, WindowMessagesOfTheSystemPointer)
{
    // A result of 1 means the message was a mouse message, not that it will produce events.
    EXPECT_EQ(m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 1, 2)), 1);
    EXPECT_EQ(m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 3, 4)), 1);
    // Window messages report the pointer's position as the axis values, where device events report
    // motion. The second move replaces the first, so 1, 2 is gone.
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{2, 3}, {3, 4}})) << "only the last move of a frame";
    EXPECT_TRUE(ReadAll().empty()) << "the pending position is used once";

    m_input.PushWindowMessage(Mouse(EventKind::kLeftButtonDown, 5, 6));
    m_input.PushWindowMessage(Mouse(EventKind::kLeftButtonDoubleClick, 5, 6));
    m_input.PushWindowMessage(Mouse(EventKind::kRightButtonUp, 7, 8));
    Event l_wheel = Mouse(EventKind::kMouseWheel, 7, 8);
    l_wheel.m_nWheelStep = 240;
    m_input.PushWindowMessage(l_wheel);
    m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 9, 9));
    // Each button or wheel message puts its own position before its event, even if the pointer has
    // not moved since the last one. Four such messages of three events and one move of two make
    // 14. The double-click message gives the left button the value -1.
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{2, 5}, {3, 6}, {0, 1}, {2, 5}, {3, 6}, {0, -1}, {2, 7}, {3, 8}, {1, 0},
                                            {2, 7}, {3, 8}, {112, 240}, {2, 9}, {3, 9}}));

    EXPECT_EQ(m_input.PushWindowMessage(Key(true, 2)), 0) << "not a mouse message";
    m_input.SetActive(0);
    // Still answers 1 while inactive; the message is recognised but nothing is kept for the read
    // after reactivation.
    EXPECT_EQ(m_input.PushWindowMessage(Mouse(EventKind::kLeftButtonDown, 1, 1)), 1);
    m_input.SetActive(1);
    EXPECT_TRUE(ReadAll().empty()) << "ignored while the devices are not acquired";
}

TEST_F(TavInput, PlacingThePointerDropsItsEchoAndNothingElse)
{
    m_input.SetMousePosition(40, 50);
    EXPECT_EQ(m_input.GetPlacedPointerX(), 40);
    EXPECT_EQ(m_input.GetPlacedPointerY(), 50);
    m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 40, 50));
    EXPECT_TRUE(ReadAll().empty()) << "the move the placing made is not reported";
    // One pixel off on x is enough to make it a real move, and both axes are then reported.
    m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 41, 50));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{2, 41}, {3, 50}}));

    m_input.SetMousePosition(1, 1);
    m_input.PushWindowMessage(Mouse(EventKind::kLeftButtonDown, 1, 1));
    // Just the position is dropped; the press itself must survive, or a click right after a
    // placing would be lost.
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{0, 1}})) << "a button message's position is dropped the same way";

    // A window system that never echoes the placing: the player's first move elsewhere counts.
    m_input.SetMousePosition(400, 300);
    // A first move to a different position is reported and also ends the wait for the echo. That
    // is why the move to 400, 300 below counts, though it matches the placed position.
    m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 318, 259));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{2, 318}, {3, 259}})) << "the player's first move after a placing was lost";
    m_input.PushWindowMessage(Mouse(EventKind::kMouseMove, 400, 300));
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{2, 400}, {3, 300}})) << "only the move right after the placing is its echo";
}

TEST_F(TavInput, CapturedKeyIsTheLastMappableKeyPressed)
{
    m_input.SetKeyCapture(1);
    m_input.ReceiveDeviceEvent(Key(true, 74));   // key 46, keypad minus
    m_input.ReceiveDeviceEvent(Key(true, 41));   // key 74, the grave key: not mappable
    m_input.ReceiveDeviceEvent(Key(true, 59));   // F1, key 12: not mappable
    m_input.ReceiveDeviceEvent(Key(true, 29));   // Control
    // The three presses after keypad minus are not mappable, so they leave the captured 46 in
    // place.
    EXPECT_EQ(m_input.GetCapturedKey(), 46);
    // Modifier state is still kept up to date while capture takes the keys.
    EXPECT_EQ(m_input.GetKeyState()[3], 1);
    m_input.ReceiveDeviceEvent(Key(true, 41));
    EXPECT_TRUE(ReadAll().empty()) << "the keyboard's data are the capture's";
    m_input.ReceiveDeviceEvent(Key(false, 41));
    m_input.ReceiveDeviceEvent(Key(true, 41));
    m_input.ReceiveDeviceEvent(Key(true, 30));   // A, key 79
    m_input.ReceiveDeviceEvent(Key(false, 30));
    m_input.ReceiveDeviceEvent(Key(false, 29));
    // The releases that follow A do not replace or clear the captured key.
    EXPECT_EQ(m_input.GetCapturedKey(), 79);
    // Fetching the key takes it, so a second call gives 0 until another mappable key goes down.
    EXPECT_EQ(m_input.GetCapturedKey(), 0);
    m_input.SetKeyCapture(0);
    m_input.ReceiveDeviceEvent(Key(true, 2));
    // With capture off this call gives 0 and leaves the buffer alone, so the press is still there
    // for ReadAll.
    EXPECT_EQ(m_input.GetCapturedKey(), 0);
    EXPECT_EQ(ReadAll(), (std::vector<Read>{{25, 1}}));
}

TEST_F(TavInput, ControlsByClassAndDevice)
{
    const size_t l_nCount = m_input.GetControls().size();
    // The fifth argument is the input class, and anything registered for class 1 is left out of
    // the list.
    m_input.AddControl("Other class", 200, 0, 1, 1, kKeyboard, 31);
    m_input.AddControl("Joystick", 201, 0, 1, 0, 2, 5);
    EXPECT_EQ(m_input.GetControls().size(), l_nCount) << "class 1 and absent joysticks register nothing";
    // Device -1 is accepted and adds an entry, unlike the joystick device 2 above.
    m_input.AddControl("Class list", 202, 0, 1, 0, -1, 31);
    EXPECT_EQ(m_input.GetControls().size(), l_nCount + 1);
    EXPECT_EQ(m_input.GetJoystickCount(), 0);
    EXPECT_EQ(m_input.HasJoysticks(), 0);

    int32_t l_nCount2 = 7;
    EXPECT_EQ(m_input.ReadInputBuffer(&l_nCount2, 1, 1), nullptr) << "only input class 0 exists";
    m_input.ClearControls();
    EXPECT_TRUE(m_input.GetControls().empty());
    m_input.ReceiveDeviceEvent(Key(true, 2));
    // The press is buffered but matches no control, so the read gives no events, though still a
    // non-null array.
    EXPECT_TRUE(ReadAll().empty());
    // The mappable range runs from 40 to 104 with both ends included, and 74 is a hole inside it.
    EXPECT_EQ(CTavInput::IsMappableKey(74), 0);
    EXPECT_EQ(CTavInput::IsMappableKey(40), 1);
    EXPECT_EQ(CTavInput::IsMappableKey(104), 1);
    EXPECT_EQ(CTavInput::IsMappableKey(105), 0);
}

// A capture file over a temporary stream.
class TempFile : public CTavFile {
public:
    // The base constructor runs first, so m_pInternal exists by the time its stream is set.
    // tmpfile opens for update, which lets Contents read back what was written through the same
    // stream.
    TempFile() : CTavFile("", 0, "wb") { m_pInternal->m_pStream = std::tmpfile(); }
    std::string Contents()
    {
        std::FILE* l_pStream = m_pInternal->m_pStream;
        // C requires a flush or a reposition between writing and reading one stream. The rewind
        // also makes the read start at the first byte.
        std::fflush(l_pStream);
        std::rewind(l_pStream);
        std::string l_sText;
        // The character is held as an int so that a byte of 255 is not taken for EOF.
        for (int l_nChar = std::fgetc(l_pStream); l_nChar != EOF; l_nChar = std::fgetc(l_pStream)) {
            l_sText += static_cast<char>(l_nChar);
        }
        return l_sText;
    }
};

TEST_F(TavInput, EventRecordsOfTheLastRead)
{
    m_input.PushWindowMessage(Mouse(EventKind::kRightButtonDown, 4, 5));
    int32_t l_nCount = 0;
    ASSERT_NE(m_input.ReadInputBuffer(&l_nCount, 0, 1), nullptr);
    // The button message gives x, y and then the button, so index 0 is {2, 4} and index 2 is {1,
    // 1}.
    ASSERT_EQ(l_nCount, 3);
    TempFile l_file;
    // A record holds the given time, the letter I, the control id and the value. The index picks
    // from the last read, which has to come first.
    m_input.WriteEventRecord(1234, 2, &l_file);
    m_input.WriteEventRecord(1235, 0, &l_file);
    m_input.WriteEventRecord(1236, 3, &l_file);  // past the events: nothing
    m_input.WriteEventRecord(1237, -1, &l_file);
    // A null file must be tolerated, and it adds nothing to the text checked below.
    m_input.WriteEventRecord(1238, 0, nullptr);
    EXPECT_EQ(l_file.Contents(), "1234 I 1 1\n1235 I 2 4\n");
}

// With the base library up: the log line of a wrong input class, and the activity mark of key and
// button events.
TEST(TavInputWithBase, LogsAWrongClassAndMarksActivity)
{
    // Declared first so that it is destroyed last, after the base and the input object that are
    // used with it.
    qdv::test::TempInstall l_install;
    auto l_pBase = std::make_unique<CTavBase>();
    // The global just borrows the object; l_pBase keeps ownership.
    g_pTavBase = l_pBase.get();
    l_pBase->LoadAliases("qdv.ini");
    l_pBase->m_pDebug->OpenLogFiles("test", 100000000);

    CTavInput l_input;
    l_input.AddControl("1 Key", 25, 0, 1, 0, kKeyboard, 31);
    l_input.AddControl("Left Mouse Button", 0, 0, 1, 0, kMouse, 0);
    l_input.SetActive(1);
    int32_t l_nCount = 0;
    EXPECT_EQ(l_input.ReadInputBuffer(&l_nCount, 1, 1), nullptr);
    l_input.ReceiveDeviceEvent(Key(true, 2, 4321));
    // The read comes before the check because the mark takes the key event's own time, 4321, not
    // the time of the read.
    ASSERT_NE(l_input.ReadInputBuffer(&l_nCount, 0, 1), nullptr);
    EXPECT_EQ(l_pBase->m_pTimers->GetLastInputActivity(), 4321u);
    l_input.PushWindowMessage(Mouse(EventKind::kLeftButtonDown, 1, 1, 5000));
    // For a window message the mark is already set after PushWindowMessage, with no read in
    // between.
    EXPECT_EQ(l_pBase->m_pTimers->GetLastInputActivity(), 5000u);

    // Log lines may still be held in memory, so they are flushed before the file is read.
    l_pBase->m_pDebug->FlushLogFile();
    const std::string l_sLog = l_install.ReadFile("logs/testLog1.txt");
    EXPECT_NE(l_sLog.find("CTavInputInternal::ReadInputBuffer() Invalid InputClass parameter"), std::string::npos)
        << l_sLog;
    // Cleared while l_pBase still holds the object, so the global does not point at a destroyed
    // base after the test.
    g_pTavBase = nullptr;
}

}  // namespace
