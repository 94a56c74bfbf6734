// The input devices: buffering the window layer's key and mouse events as device data, the
// per-frame merge of the device buffers into one event array by sequence number, double clicks,
// the mouse messages of the system pointer, and the key capture of the key-mapping panel.
#include "tavinput/tavinputinternal.h"

#include <cstdio>
#include <cstdlib>

#include "platform/windowpump.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavfile.h"
#include "tavbase/tavtimers.h"

namespace tav_input {

using qdv::window::Event;
using qdv::window::EventKind;

// Turns window events into device data and then, at each read, into an array of events tied to
// registered controls. ReceiveDeviceEvent() fills the keyboard and mouse buffers while those
// devices are acquired; PushWindowMessage() fills a separate queue while the set is active.
// ReadInputBuffer() empties them, matches device data to controls through the key table and the
// modifier states, and puts the queued messages behind the device data. Key capture diverts the
// keyboard buffer to GetCapturedKey(). SetActive(), the two keyboard calls and SetMouseMode()
// decide which devices are acquired.
constexpr int32_t kKeyboardDevice = 0;
// Device numbers double as indices: AddControl() files a control under m_aDeviceLists[device], and
// ReadInputBuffer() keeps that device's data at the same index of l_buffers.
constexpr int32_t kMouseDevice = 1;

// Key numbers with a meaning of their own here.
constexpr int32_t kKeyLeftButton = 0;
constexpr int32_t kKeyMouseX = 3;
constexpr int32_t kKeyMouseY = 4;
// Its entry in kKeyTable is 8, the wheel offset; key numbers 0 to 4 likewise lead to the button
// and axis offsets 12, 13, 14, 0 and 4.
constexpr int32_t kKeyWheel = 105;

// Offsets in the standard mouse state.
constexpr uint32_t kMouseOffsetX = 0;
constexpr uint32_t kMouseOffsetY = 4;
constexpr uint32_t kMouseOffsetWheel = 8;
constexpr uint32_t kMouseOffsetButton0 = 12;

// Keyboard scan codes of the modifier keys.
constexpr uint32_t kScanLeftShift = 42;
constexpr uint32_t kScanRightShift = 54;
constexpr uint32_t kScanLeftControl = 29;
constexpr uint32_t kScanRightControl = 157;

// Tested for keys and buttons only; axis data are whole signed numbers in which this bit means
// nothing by itself.
constexpr uint32_t kPressed = 0x80;
constexpr int32_t kShiftState = 2;
constexpr int32_t kControlState = 3;

// Milliseconds, inclusive: a second press 350 after the first still counts, one 351 after it does
// not.
constexpr uint32_t kDoubleClickTime = 350;
constexpr int32_t kDoubleClickDistance = 2;

// Indexed by key number, giving a device offset. One offset can stand in several places: 4 is at
// key 4, the mouse's y axis, and again at key 33, which is why a datum is matched only against the
// list of its own device. The order is part of the key codes handed to AddControl(), so moving an
// entry changes the meaning of codes already in use.
constexpr uint32_t kKeyTable[CTavInput::kKeyNumbers] = {
    12,  13,  14,  0,   4,   48,  49,  0,   4,   32,   // 0 to 9
    1,   28,  59,  60,  61,  62,  63,  64,  65,  66,   // 10 to 19
    67,  68,  87,  88,  42,  54,  56,  184, 29,  157,  // 20 to 29
    11,  2,   3,   4,   5,   6,   7,   8,   9,   10,   // 30 to 39
    203, 205, 200, 208, 201, 209, 74,  78,  183, 210,  // 40 to 49
    211, 199, 207, 82,  79,  80,  81,  75,  76,  77,   // 50 to 59
    71,  72,  73,  83,  55,  181, 156, 40,  15,  14,   // 60 to 69
    26,  27,  43,  39,  41,  51,  52,  53,  57,  30,   // 70 to 79
    48,  46,  32,  18,  33,  34,  35,  23,  36,  37,   // 80 to 89
    38,  50,  49,  24,  25,  16,  19,  31,  20,  22,   // 90 to 99
    47,  17,  45,  21,  44,  8,                        // 100 to 105
};

void Log(const char* a_pText)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(CTavString(a_pText));
    }
}

// Passes the time of a key or left-button event to the timers; without the base object or its
// timers the time is dropped.
void MarkInputActivity(uint32_t a_nTime)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        g_pTavBase->m_pTimers->MarkInputActivity(a_nTime);
    }
}

bool IsShift(uint32_t a_nScanCode)
{
    return a_nScanCode == kScanLeftShift || a_nScanCode == kScanRightShift;
}

bool IsControl(uint32_t a_nScanCode)
{
    return a_nScanCode == kScanLeftControl || a_nScanCode == kScanRightControl;
}

// The button offset of a mouse message and whether it presses; -1 for messages of no button.
int32_t ButtonOffset(EventKind a_eKind, bool& r_bPressed)
{
    // The result serves twice: ReceiveDeviceEvent() adds 12 to it for the device offset, and
    // PushWindowMessage() uses it unchanged as key number 0 to 2. A double-click message stands in
    // for the second press, so it has to count as a press or the device data would lack one.
    // r_bPressed keeps the caller's value when -1 is returned.
    switch (a_eKind) {
        case EventKind::kLeftButtonDown:
        case EventKind::kLeftButtonDoubleClick:
            r_bPressed = true;
            return 0;
        case EventKind::kLeftButtonUp:
            r_bPressed = false;
            return 0;
        case EventKind::kRightButtonDown:
            r_bPressed = true;
            return 1;
        case EventKind::kRightButtonUp:
            r_bPressed = false;
            return 1;
        case EventKind::kMiddleButtonDown:
            r_bPressed = true;
            return 2;
        case EventKind::kMiddleButtonUp:
            r_bPressed = false;
            return 2;
        default:
            return -1;
    }
}

// The value an event carries for a datum: buttons and keys are pressed or not, axes their motion.
int32_t DatumValue(int32_t a_nDevice, const CTavDeviceDatum& a_datum)
{
    // Device and offset decide, not the data: a mouse motion of 128 has the pressed bit set too,
    // yet at offset 0 it falls through and stays 128. The cast below gives back the sign, so a
    // motion of -3 stored as 0xFFFFFFFD reads as -3.
    if (a_nDevice == kKeyboardDevice ||
        (a_nDevice == kMouseDevice && a_datum.m_nOffset >= kMouseOffsetButton0)) {
        return (a_datum.m_nData & kPressed) != 0 ? 1 : 0;
    }
    return static_cast<int32_t>(a_datum.m_nData);
}

}  // namespace tav_input

void CTavDeviceBuffer::Add(const CTavDeviceDatum& a_datum)
{
    // The flag stays until Take() or Clear(), so entries arriving after the overflow are dropped
    // as well and no reader gets a tail whose start is gone.
    if (m_bOverflow) {
        return;
    }
    // With 256 entries held, the 257th is not stored and takes the other 256 with it.
    if (m_data.size() >= kSize) {
        m_bOverflow = true;
        m_data.clear();
        return;
    }
    m_data.push_back(a_datum);
}

std::vector<CTavDeviceDatum> CTavDeviceBuffer::Take()
{
    std::vector<CTavDeviceDatum> l_data;
    if (!m_bOverflow) {
        l_data.assign(m_data.begin(), m_data.end());
    }
    // Comes after the copy, and also lifts the overflow so that buffering starts again with the
    // next Add().
    Clear();
    return l_data;
}

void CTavDeviceBuffer::Clear()
{
    m_data.clear();
    m_bOverflow = false;
}

// A new object has a device set but nothing acquired: keys are not buffered before SetActive(1) or
// AcquireKeyboard(), mouse data not before SetMouseMode(1).
CTavInputInternal::CTavInputInternal()
    : m_sClassName("Unnamed Input Class"), m_pDeviceSet(std::make_unique<CTavInputDeviceSet>())
{
    for (int32_t i = 0; i < CTavInput::kKeyNumbers; ++i) {
        m_aKeyTable[i] = tav_input::kKeyTable[i];
    }
    // Keyboard and mouse plus the joysticks. ReadInputBuffer() sizes its buffers from the same
    // count, so lists and buffers can share an index.
    m_nDeviceBufferCount = m_pDeviceSet->m_nJoystickCount + 2;
    m_aDeviceLists.resize(static_cast<size_t>(m_nDeviceBufferCount));
    // State 0 belongs to key codes without a modifier; if it were 0, MatchControl() would find
    // none of those controls.
    m_aKeyState[0] = 1;
    m_aKeyState[1] = 1;
    // The event array is handed out even when a frame has no events: keep it allocated.
    m_aEvents.reserve(64);
}

void CTavInputInternal::AddDeviceDatum(CTavDeviceBuffer& r_buffer, uint32_t a_nOffset, uint32_t a_nData,
                                       uint32_t a_nTime, uint32_t a_nSequence)
{
    CTavDeviceDatum l_datum;
    l_datum.m_nOffset = a_nOffset;
    l_datum.m_nData = a_nData;
    l_datum.m_nTimeStamp = a_nTime;
    l_datum.m_nSequence = a_nSequence;
    r_buffer.Add(l_datum);
}

void CTavInputInternal::ReceiveDeviceEvent(const qdv::window::Event& a_event)
{
    using qdv::window::EventKind;
    CTavInputDeviceSet* l_pSet = m_pDeviceSet.get();
    if (l_pSet == nullptr) {
        return;
    }
    switch (a_event.m_eKind) {
        case EventKind::kKeyDown:
        case EventKind::kSysKeyDown:
        case EventKind::kKeyUp:
        case EventKind::kSysKeyUp: {
            // The code indexes m_abKeyDown, which has 256 entries.
            if (a_event.m_nScanCode <= 0 || a_event.m_nScanCode > 255) {
                return;
            }
            const bool l_bDown = a_event.m_eKind == EventKind::kKeyDown || a_event.m_eKind == EventKind::kSysKeyDown;
            bool& r_bWasDown = l_pSet->m_abKeyDown[a_event.m_nScanCode];
            if (l_bDown == r_bWasDown) {
                return;
            }
            // Kept up even while the keyboard is not acquired: a key let go during text entry
            // would otherwise still look held, and its next press would be lost as a repeat.
            r_bWasDown = l_bDown;
            if (l_pSet->m_bKeyboardAcquired && l_pSet->m_bKeyboardPaused == 0) {
                AddDeviceDatum(l_pSet->m_keyboard, static_cast<uint32_t>(a_event.m_nScanCode),
                               l_bDown ? tav_input::kPressed : 0, a_event.m_nTime, m_nNextSequence++);
            }
            return;
        }
        default:
            break;
    }
    if (a_event.m_eKind == EventKind::kMouseMove || a_event.m_eKind == EventKind::kMouseWheel) {
        // Outside mouse mode 1 there is no device mouse, so motion ends here and the pointer's
        // messages count through PushWindowMessage() instead.
        if (!l_pSet->m_bHasMouse || !l_pSet->m_bMouseAcquired) {
            return;
        }
        // The device counts motion, not positions: a captured pointer stays put while it moves.
        const int32_t l_nMotionX = a_event.m_nMotionX;
        const int32_t l_nMotionY = a_event.m_nMotionY;
        // An event with no motion on either axis uses up a number without buffering anything. Such
        // gaps do not matter, because ReadInputBuffer() only compares sequence numbers for
        // equality.
        const uint32_t l_nSequence = m_nNextSequence++;
        if (a_event.m_eKind == EventKind::kMouseWheel) {
            AddDeviceDatum(l_pSet->m_mouse, tav_input::kMouseOffsetWheel, static_cast<uint32_t>(a_event.m_nWheelStep),
                           a_event.m_nTime, l_nSequence);
            return;
        }
        // Motion on both axes at once shares one sequence number, as a device reports it.
        if (l_nMotionX != 0) {
            AddDeviceDatum(l_pSet->m_mouse, tav_input::kMouseOffsetX, static_cast<uint32_t>(l_nMotionX),
                           a_event.m_nTime, l_nSequence);
        }
        if (l_nMotionY != 0) {
            AddDeviceDatum(l_pSet->m_mouse, tav_input::kMouseOffsetY, static_cast<uint32_t>(l_nMotionY),
                           a_event.m_nTime, l_nSequence);
        }
        return;
    }
    bool l_bPressed = false;
    const int32_t l_nButton = tav_input::ButtonOffset(a_event.m_eKind, l_bPressed);
    if (l_nButton < 0 || !l_pSet->m_bHasMouse || !l_pSet->m_bMouseAcquired) {
        return;
    }
    // Button n goes to offset 12 + n: the middle button, 2, is buffered at 14, the table entry of
    // key 2.
    AddDeviceDatum(l_pSet->m_mouse, tav_input::kMouseOffsetButton0 + static_cast<uint32_t>(l_nButton),
                   l_bPressed ? tav_input::kPressed : 0, a_event.m_nTime, m_nNextSequence++);
}

void CTavInputInternal::QueuePosition(int32_t a_nX, int32_t a_nY)
{
    m_queuedEvents.push_back({tav_input::kKeyMouseX, a_nX});
    m_queuedEvents.push_back({tav_input::kKeyMouseY, a_nY});
}

int32_t CTavInputInternal::PushWindowMessage(const qdv::window::Event& a_event)
{
    using qdv::window::EventKind;
    bool l_bPressed = false;
    int32_t l_nKey = tav_input::ButtonOffset(a_event.m_eKind, l_bPressed);
    const bool l_bMove = a_event.m_eKind == EventKind::kMouseMove;
    const bool l_bWheel = a_event.m_eKind == EventKind::kMouseWheel;
    // Moves and wheel steps have no button either, so -1 alone does not show that a message is not
    // the mouse's.
    if (l_nKey < 0 && !l_bMove && !l_bWheel) {
        return 0;
    }
    // A mouse message is answered with 1 even while inactive, though nothing is queued then.
    if (m_pDeviceSet == nullptr || m_pDeviceSet->m_bAcquired == 0) {
        return 1;
    }
    // The pointer's placing echoes as a message at the placed point, which is dropped. Not every
    // window system echoes a placing (a headless one or one that cannot move the pointer never
    // does): a message elsewhere is the player's, and the echo is no longer awaited.
    const bool l_bEcho = m_bIgnoreNextMove != 0 && a_event.m_nX == m_nPlacedX;
    // A single mouse message ends the wait. Only x is compared, since the message counts y from
    // the bottom and m_nPlacedY from the top. After a placing at x 400, a first move at 400 is
    // dropped and a second one at 400 is kept; a first move at 390 is kept at once.
    m_bIgnoreNextMove = 0;
    if (l_bMove) {
        if (!l_bEcho) {
            // Only the latest position is held, so twenty moves between two reads give one x and
            // one y event for each control of those keys.
            m_nPendingX = a_event.m_nX;
            m_nPendingY = a_event.m_nY;
        }
        return 1;
    }
    // The position goes ahead of the click so that the reader knows where it happened: a left
    // press at 200, 150 queues key 3 with 200, key 4 with 150, then key 0 with 1. With an echo the
    // position is left out, but the click itself is still queued.
    if (!l_bEcho) {
        QueuePosition(a_event.m_nX, a_event.m_nY);
    }
    int32_t l_nValue = l_bPressed ? 1 : 0;
    if (l_bWheel) {
        l_nKey = tav_input::kKeyWheel;
        l_nValue = a_event.m_nWheelStep;
    } else if (a_event.m_eKind == EventKind::kLeftButtonDoubleClick) {
        l_nValue = -1;
    } else if (a_event.m_eKind == EventKind::kLeftButtonDown) {
        tav_input::MarkInputActivity(a_event.m_nTime);
    }
    m_queuedEvents.push_back({l_nKey, l_nValue});
    return 1;
}

void CTavInputInternal::AddControl(const CTavString& a_sName, int32_t a_nId, int32_t a_nType, uint32_t a_nClassMask,
                                   int32_t a_nClassIndex, int32_t a_nDevice, int32_t a_nKeyCode)
{
    if (a_nClassIndex != 0 || m_pDeviceSet == nullptr || m_aDeviceLists.empty()) {
        return;
    }
    std::vector<size_t>* l_pList = nullptr;
    if (a_nDevice == -1) {
        l_pList = &m_aClassList;
    } else if (a_nDevice >= 0 && a_nDevice < static_cast<int32_t>(m_aDeviceLists.size())) {
        l_pList = &m_aDeviceLists[static_cast<size_t>(a_nDevice)];
    } else {
        // With two lists, devices 0 and 1 are taken, while 2 lands here and the control is dropped
        // without a message.
        return;
    }
    // The size before the push is the new control's index, so this line has to come first. Indices
    // survive the growth of m_aControls, but the m_pControl pointers of the last read may not: add
    // controls before a read or once its events are used up.
    l_pList->push_back(m_aControls.size());
    m_aControls.push_back({a_sName, a_nId, a_nType, a_nClassMask, a_nDevice, a_nKeyCode});
}

void CTavInputInternal::ClearControls()
{
    // The lists hold indices into m_aControls, so they have to be emptied with it; an index left
    // behind would point past its end.
    m_aClassList.clear();
    for (std::vector<size_t>& r_list : m_aDeviceLists) {
        r_list.clear();
    }
    m_aControls.clear();
    // The events of the last read point at the controls.
    m_aEvents.clear();
    m_nEventCount = 0;
}

void CTavInputInternal::WriteEventRecord(int32_t a_nTime, int32_t a_nEventIndex, CTavFile* a_pFile)
{
    // The index counts within the last read, so a record has to be written before the next
    // ReadInputBuffer() or ClearControls().
    if (a_pFile == nullptr || a_nEventIndex < 0 || a_nEventIndex >= m_nEventCount) {
        return;
    }
    const CTavInputEvent& l_event = m_aEvents[static_cast<size_t>(a_nEventIndex)];
    if (l_event.m_pControl == nullptr) {
        return;
    }
    // Three numbers of at most 11 characters, the letter, three spaces and the line end make 38,
    // so 64 has room. A double click on control 17 at time 5000 gives "5000 I 17 -1".
    char l_aLine[64];
    std::snprintf(l_aLine, sizeof(l_aLine), "%d %c %d %d\n", a_nTime, 'I', l_event.m_pControl->m_nId,
                  l_event.m_nValue);
    a_pFile->WriteText(l_aLine);
}

const CTavInputControl* CTavInputInternal::MatchControl(const std::vector<size_t>& a_list, uint32_t a_nOffset,
                                                        uint32_t a_nClassMask) const
{
    // The first fitting control in registration order takes the datum and later ones get nothing.
    // Key code 556, 2 * 256 + 44, is key 44 with Shift: it needs offset 201 and state 2 set. A
    // control for plain key 44 registered ahead of it takes the datum even with Shift held, as
    // state 0 is set.
    for (size_t l_nIndex : a_list) {
        const CTavInputControl& l_control = m_aControls[l_nIndex];
        const int32_t l_nKey = l_control.m_nKeyCode & 0xff;
        const int32_t l_nModifier = (l_control.m_nKeyCode >> 8) & 0xff;
        // Each number can reach 255 while the arrays end at 106 and 12, so both are checked ahead
        // of the lookups.
        if ((l_control.m_nClassMask & a_nClassMask) == 0 || l_nKey >= CTavInput::kKeyNumbers ||
            l_nModifier >= CTavInput::kKeyStates) {
            continue;
        }
        if (m_aKeyTable[l_nKey] == a_nOffset && m_aKeyState[l_nModifier] != 0) {
            return &l_control;
        }
    }
    return nullptr;
}

void CTavInputInternal::TrackModifier(const CTavDeviceDatum& a_datum)
{
    const int32_t l_bPressed = (a_datum.m_nData & tav_input::kPressed) != 0 ? 1 : 0;
    // The left and right keys share one state, which follows the latest datum of either.
    if (tav_input::IsShift(a_datum.m_nOffset)) {
        m_aKeyState[tav_input::kShiftState] = l_bPressed;
    } else if (tav_input::IsControl(a_datum.m_nOffset)) {
        m_aKeyState[tav_input::kControlState] = l_bPressed;
    }
}

CTavInputEvent* CTavInputInternal::ReadInputBuffer(int32_t* r_pCount, int32_t a_nClassIndex, uint32_t a_nClassMask)
{
    // Set first, so that the null returns below come with a count of 0.
    if (r_pCount != nullptr) {
        *r_pCount = 0;
    }
    if (m_pDeviceSet == nullptr) {
        return nullptr;
    }
    if (a_nClassIndex >= 1) {
        tav_input::Log("CTavInputInternal::ReadInputBuffer() Invalid InputClass parameter");
        return nullptr;
    }
    CTavInputDeviceSet& r_set = *m_pDeviceSet;
    // From here the last read's events are given up; the null returns above leave them, the
    // buffers and the queue as they were.
    m_aEvents.clear();
    m_nEventCount = 0;

    // Fill the device buffers.
    std::vector<std::vector<CTavDeviceDatum>> l_buffers(static_cast<size_t>(m_nDeviceBufferCount));
    const bool l_bKeyboardReadable = r_set.m_bKeyboardAcquired && r_set.m_bKeyboardPaused == 0;
    // During key capture the data stay buffered for GetCapturedKey(); taking them here would hide
    // the pressed key from it.
    if (m_bKeyCapture == 0 && l_bKeyboardReadable) {
        l_buffers[tav_input::kKeyboardDevice] = r_set.m_keyboard.Take();
    }
    if (m_nMouseMode == 1 && r_set.m_bHasMouse && r_set.m_bMouseAcquired) {
        l_buffers[tav_input::kMouseDevice] = r_set.m_mouse.Take();
    }
    // -1 marks that no move is pending. The position goes in behind the clicks and wheel steps
    // already queued.
    if (m_nMouseMode == 0 && r_set.m_bAcquired != 0 && m_nPendingX != -1) {
        QueuePosition(m_nPendingX, m_nPendingY);
    }
    if (m_aDeviceLists.size() < l_buffers.size()) {
        // Without class lists no datum can match a control.
        l_buffers.clear();
    }

    // Merge the buffers by sequence number.
    std::vector<size_t> l_aNext(l_buffers.size(), 0);
    // Counts the entries whose modifier has been followed, while l_aNext is the next entry to use.
    // They differ because an entry waiting for its turn is met again on each pass.
    std::vector<size_t> l_aExamined(l_buffers.size(), 0);
    int32_t l_nCurrent = -1;
    uint32_t l_nCurrentSequence = 0;
    for (;;) {
        bool l_bAnyLeft = false;
        std::vector<const CTavInputControl*> l_aMatch(l_buffers.size(), nullptr);
        // Moves each buffer on to its next entry that a control takes; entries without one are
        // dropped for good. The match is made anew on each pass, since the modifier states may
        // have changed meanwhile.
        for (size_t i = 0; i < l_buffers.size(); ++i) {
            const std::vector<CTavDeviceDatum>& l_data = l_buffers[i];
            while (l_aNext[i] < l_data.size()) {
                const CTavDeviceDatum& l_datum = l_data[l_aNext[i]];
                // Modifiers are followed as the data go by, ahead of the match: Shift down, a key,
                // Shift up within one frame still gives the key its Shift, although Shift is up
                // when the read ends.
                if (i == tav_input::kKeyboardDevice && l_aExamined[i] <= l_aNext[i]) {
                    TrackModifier(l_datum);
                    l_aExamined[i] = l_aNext[i] + 1;
                }
                l_aMatch[i] = MatchControl(m_aDeviceLists[i], l_datum.m_nOffset, a_nClassMask);
                if (l_aMatch[i] != nullptr) {
                    break;
                }
                ++l_aNext[i];
            }
            l_bAnyLeft = l_bAnyLeft || l_aNext[i] < l_data.size();
        }
        if (!l_bAnyLeft) {
            break;
        }
        // With no group open (l_nCurrent is -1) the lowest-numbered buffer with an entry left
        // starts one; after that only entries with the same sequence number join it. Keyboard
        // entries 5 and 9 with mouse entries 7 and 7 come out as 5, 9, 7, 7.
        int32_t l_nChosen = -1;
        for (size_t i = 0; i < l_buffers.size(); ++i) {
            if (l_aNext[i] >= l_buffers[i].size()) {
                continue;
            }
            if (l_nCurrent == -1 || l_buffers[i][l_aNext[i]].m_nSequence == l_nCurrentSequence) {
                l_nChosen = static_cast<int32_t>(i);
                break;
            }
        }
        if (l_nChosen == -1) {
            // The group is finished. Nothing was used up in this pass, but with -1 the next one
            // takes whatever entry is left, so the loop cannot spin.
            l_nCurrent = -1;
            continue;
        }
        const auto l_nDevice = static_cast<size_t>(l_nChosen);
        const CTavDeviceDatum& l_datum = l_buffers[l_nDevice][l_aNext[l_nDevice]];
        if (l_nCurrent == -1) {
            l_nCurrent = l_nChosen;
            l_nCurrentSequence = l_datum.m_nSequence;
        }
        CTavInputEvent l_event;
        l_event.m_nValue = tav_input::DatumValue(l_nChosen, l_datum);
        l_event.m_nTimeStamp = l_datum.m_nTimeStamp;
        l_event.m_nSequence = l_datum.m_nSequence;
        l_event.m_pControl = l_aMatch[l_nDevice];
        ++l_aNext[l_nDevice];

        // Double clicks of the device mouse.
        const int32_t l_nKey = l_event.m_pControl->m_nKeyCode & 0xff;
        // Motion is summed with its sign from one left press to the next, so 5 right and 5 left
        // cancel out. Axis data that no control took never get here and add nothing.
        if (l_nChosen == tav_input::kMouseDevice) {
            if (l_nKey == tav_input::kKeyMouseX) {
                m_nMotionX += l_event.m_nValue;
            } else if (l_nKey == tav_input::kKeyMouseY) {
                m_nMotionY += l_event.m_nValue;
            } else if (l_nKey == tav_input::kKeyLeftButton && l_event.m_nValue != 0) {
                // A press at 1000 arms; one at 1300 after motion of 1 and -2 becomes -1 and
                // disarms, so a third at 1500 is a plain press that arms again. The unsigned
                // difference stays right when the millisecond count wraps.
                if (m_bDoubleClickArmed != 0 && l_event.m_nTimeStamp - m_nLastLeftPress <= tav_input::kDoubleClickTime &&
                    std::abs(m_nMotionX) <= tav_input::kDoubleClickDistance &&
                    std::abs(m_nMotionY) <= tav_input::kDoubleClickDistance) {
                    l_event.m_nValue = -1;
                    m_bDoubleClickArmed = 0;
                } else {
                    m_nLastLeftPress = l_event.m_nTimeStamp;
                    m_bDoubleClickArmed = 1;
                }
                m_nMotionX = 0;
                m_nMotionY = 0;
                tav_input::MarkInputActivity(l_event.m_nTimeStamp);
            }
        } else if (l_nChosen == tav_input::kKeyboardDevice) {
            tav_input::MarkInputActivity(l_event.m_nTimeStamp);
        }
        m_aEvents.push_back(l_event);
    }

    // Then the events made from window messages, once for every mouse control of the key.
    if (m_aDeviceLists.size() > static_cast<size_t>(tav_input::kMouseDevice)) {
        // Unlike with device data, the modifier in the key code is not looked at here, and a
        // control is not shadowed by one registered earlier.
        const std::vector<size_t>& l_mouseList = m_aDeviceLists[tav_input::kMouseDevice];
        for (const CTavQueuedEvent& l_queued : m_queuedEvents) {
            for (size_t l_nIndex : l_mouseList) {
                const CTavInputControl& l_control = m_aControls[l_nIndex];
                if ((l_control.m_nClassMask & a_nClassMask) == 0 || (l_control.m_nKeyCode & 0xff) != l_queued.m_nKey) {
                    continue;
                }
                CTavInputEvent l_event;
                l_event.m_nValue = l_queued.m_nValue;
                l_event.m_pControl = &l_control;
                m_aEvents.push_back(l_event);
            }
        }
    }
    // Queued events that no control took go too, and the device data were taken above: a second
    // read in the same frame with another mask finds none of them.
    m_queuedEvents.clear();
    m_nPendingX = -1;
    m_nPendingY = -1;
    m_nEventCount = static_cast<int32_t>(m_aEvents.size());
    if (r_pCount != nullptr) {
        *r_pCount = m_nEventCount;
    }
    // Not null even for 0 events, since clear() keeps the reserved storage; null is left to mean a
    // failed read.
    return m_aEvents.data();
}

void CTavInputInternal::ReleaseKeyboard()
{
    if (m_pDeviceSet != nullptr) {
        // The pause outlasts activation: SetActive(1) leaves the keyboard unacquired while it is
        // set, so regaining focus does not take the keys from a text field.
        m_pDeviceSet->m_bKeyboardPaused = 1;
        m_pDeviceSet->m_bKeyboardAcquired = false;
        m_pDeviceSet->m_keyboard.Clear();
    }
    m_bKeyboardFromMessages = 1;
}

void CTavInputInternal::AcquireKeyboard()
{
    if (m_pDeviceSet != nullptr) {
        m_pDeviceSet->m_bKeyboardPaused = 0;
        m_pDeviceSet->m_bKeyboardAcquired = true;
        // m_abKeyDown is left as it is: a key pressed during text entry and still held goes on
        // having its repeats filtered out, and only its release is buffered.
        m_pDeviceSet->m_keyboard.Clear();
    }
    m_bKeyboardFromMessages = 0;
}

void CTavInputInternal::ClearHeldState()
{
    // Starts at 2 because state 0 has to stay set for the controls without a modifier.
    for (int32_t i = 2; i < CTavInput::kKeyStates; ++i) {
        m_aKeyState[i] = 0;
    }
    m_aKeyState[1] = 1;
}

int32_t CTavInputInternal::GetCapturedKey()
{
    // Without capture the buffer must be left alone, as its data belong to ReadInputBuffer().
    if (m_bKeyCapture == 0 || m_pDeviceSet == nullptr || !m_pDeviceSet->m_bKeyboardAcquired ||
        m_pDeviceSet->m_bKeyboardPaused != 0) {
        return 0;
    }
    int32_t l_nCaptured = 0;
    for (const CTavDeviceDatum& l_datum : m_pDeviceSet->m_keyboard.Take()) {
        if (tav_input::IsShift(l_datum.m_nOffset) || tav_input::IsControl(l_datum.m_nOffset)) {
            // ReadInputBuffer() takes no keyboard data during capture, so the Shift and Control
            // states would go stale if they were not followed here.
            TrackModifier(l_datum);
            continue;
        }
        if ((l_datum.m_nData & tav_input::kPressed) == 0) {
            continue;
        }
        // Later presses replace earlier ones: offsets 203 and then 205 give 41. A press of no
        // mappable key, such as offset 41 of key 74, leaves the earlier result standing.
        for (int32_t l_nKey = 40; l_nKey <= 104; ++l_nKey) {
            if (CTavInput::IsMappableKey(l_nKey) != 0 && m_aKeyTable[l_nKey] == l_datum.m_nOffset) {
                l_nCaptured = l_nKey;
                break;
            }
        }
    }
    return l_nCaptured;
}

void CTavInputInternal::SetActive(int32_t a_bActive)
{
    if (m_pDeviceSet == nullptr) {
        return;
    }
    CTavInputDeviceSet& r_set = *m_pDeviceSet;
    // Acquiring drops what was pending; a device left alone buffers nothing, and keys let go in
    // the meantime must not read as held (their next press would pass for a repeat).
    r_set.m_keyboard.Clear();
    r_set.m_mouse.Clear();
    for (bool& r_bDown : r_set.m_abKeyDown) {
        r_bDown = false;
    }
    if (a_bActive != 0) {
        r_set.m_bKeyboardAcquired = r_set.m_bKeyboardPaused == 0;
        r_set.m_bMouseAcquired = r_set.m_bHasMouse;
        // PushWindowMessage() goes by this flag alone. What it has already queued is not dropped
        // here and waits for the next read.
        r_set.m_bAcquired = 1;
    } else {
        r_set.m_bKeyboardAcquired = false;
        r_set.m_bMouseAcquired = false;
        r_set.m_bAcquired = 0;
    }
}

void CTavInputInternal::SetMousePosition(int32_t a_nX, int32_t a_nY)
{
    m_nPlacedX = a_nX;
    m_nPlacedY = a_nY;
    qdv::window::WarpPointer(a_nX, a_nY);
    // A flag, not a count: two placings before a message arrives await a single echo, at the point
    // of the second.
    m_bIgnoreNextMove = 1;
}

void CTavInputInternal::SetMouseMode(int32_t a_nMode)
{
    if (m_pDeviceSet == nullptr) {
        m_nMouseMode = static_cast<uint8_t>(a_nMode);
        return;
    }
    CTavInputDeviceSet& r_set = *m_pDeviceSet;
    qdv::window::SetPointerCaptured(a_nMode == 1);
    if (a_nMode == 1) {
        r_set.m_bHasMouse = true;
        // Motion from before the switch must not reach the first read, so the buffer starts empty,
        // also when mode 1 is set again.
        r_set.m_mouse.Clear();
        r_set.m_bMouseAcquired = true;
    } else {
        // Every mode but 1 takes the device mouse away; ReadInputBuffer() turns pending moves into
        // events in mode 0 only.
        r_set.m_bHasMouse = false;
        r_set.m_bMouseAcquired = false;
        r_set.m_mouse.Clear();
    }
    m_nMouseMode = static_cast<uint8_t>(a_nMode);
}
