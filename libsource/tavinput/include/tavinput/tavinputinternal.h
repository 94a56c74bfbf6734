// CTavInputInternal: what CTavInput holds: the device set, the key table, the registered controls
// by device, and the events of the last read.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "tavinput/tavinput.h"

// One buffered datum of a device: the key-table offset it stands for, its data (0x80 pressed for
// keys and buttons, a motion or wheel step for axes), when it happened and its sequence number.
struct CTavDeviceDatum {
    uint32_t m_nOffset = 0;
    uint32_t m_nData = 0;
    uint32_t m_nTimeStamp = 0;
    uint32_t m_nSequence = 0;
};

// A device's data buffer: 256 entries; one more entry overflows it, and the next read of an
// overflowed buffer yields nothing.
class CTavDeviceBuffer {
public:
    static constexpr size_t kSize = 256;

    void Add(const CTavDeviceDatum& a_datum);
    // Everything buffered since the last take (nothing after an overflow); the buffer is empty after.
    std::vector<CTavDeviceDatum> Take();
    void Clear();
    size_t GetCount() const { return m_data.size(); }

private:
    std::deque<CTavDeviceDatum> m_data;
    bool m_bOverflow = false;
};

// The devices: the keyboard always, the mouse in mouse mode 1; no joysticks.
struct CTavInputDeviceSet {
    uint8_t m_bValid = 1;
    int32_t m_bAcquired = 0;
    uint8_t m_bKeyboardPaused = 0;
    bool m_bKeyboardAcquired = false;
    bool m_bHasMouse = false;
    bool m_bMouseAcquired = false;
    uint8_t m_nJoystickCount = 0;
    CTavDeviceBuffer m_keyboard;
    CTavDeviceBuffer m_mouse;
    // Keys down as the keyboard last reported them: a held key repeats its press messages, a
    // device reports it once.
    bool m_abKeyDown[256] = {};
};

// An event made from a window message: a key number and its value.
struct CTavQueuedEvent {
    int32_t m_nKey = 0;
    int32_t m_nValue = 0;
};

class CTavInputInternal {
public:
    CTavInputInternal();

    void ReceiveDeviceEvent(const qdv::window::Event& a_event);
    int32_t PushWindowMessage(const qdv::window::Event& a_event);
    void AddControl(const CTavString& a_sName, int32_t a_nId, int32_t a_nType, uint32_t a_nClassMask,
                    int32_t a_nClassIndex, int32_t a_nDevice, int32_t a_nKeyCode);
    void ClearControls();
    void WriteEventRecord(int32_t a_nTime, int32_t a_nEventIndex, CTavFile* a_pFile);
    CTavInputEvent* ReadInputBuffer(int32_t* r_pCount, int32_t a_nClassIndex, uint32_t a_nClassMask);
    void ReleaseKeyboard();
    void AcquireKeyboard();
    void ClearHeldState();
    int32_t GetCapturedKey();
    void SetActive(int32_t a_bActive);
    void SetMousePosition(int32_t a_nX, int32_t a_nY);
    void SetMouseMode(int32_t a_nMode);

    // The control of a device list that takes the datum: its class mask meets the asked mask, its
    // key number's table entry is the datum's offset and its modifier state is set.
    const CTavInputControl* MatchControl(const std::vector<size_t>& a_list, uint32_t a_nOffset,
                                         uint32_t a_nClassMask) const;
    void AddDeviceDatum(CTavDeviceBuffer& r_buffer, uint32_t a_nOffset, uint32_t a_nData, uint32_t a_nTime,
                        uint32_t a_nSequence);
    void QueuePosition(int32_t a_nX, int32_t a_nY);
    // Keeps the Shift and Control states with the keyboard's data.
    void TrackModifier(const CTavDeviceDatum& a_datum);

    int32_t m_bKeyboardFromMessages = 0;
    CTavString m_sClassName;
    // The class's lists: controls registered with device -1, and one list per device buffer, as
    // indices into m_aControls. Empty when the lists could not be made.
    std::vector<size_t> m_aClassList;
    std::vector<std::vector<size_t>> m_aDeviceLists;
    std::vector<CTavInputControl> m_aControls;
    std::unique_ptr<CTavInputDeviceSet> m_pDeviceSet;
    std::vector<CTavInputEvent> m_aEvents;
    int32_t m_nEventCount = 0;
    std::deque<CTavQueuedEvent> m_queuedEvents;
    int32_t m_nDeviceBufferCount = 2;
    uint32_t m_aKeyTable[CTavInput::kKeyNumbers];
    uint32_t m_nLastLeftPress = 0;
    int32_t m_nMotionX = 0;
    int32_t m_nMotionY = 0;
    int32_t m_bDoubleClickArmed = 0;
    int32_t m_aKeyState[CTavInput::kKeyStates] = {};
    int32_t m_bKeyCapture = 0;
    uint8_t m_nMouseMode = 0;
    int32_t m_nPendingX = -1;
    int32_t m_nPendingY = -1;
    uint8_t m_bIgnoreNextMove = 0;
    // The point last handed to SetMousePosition.
    int32_t m_nPlacedX = 0;
    int32_t m_nPlacedY = 0;
    // Device data of one happening share a sequence number; the next one to hand out.
    uint32_t m_nNextSequence = 1;
};
