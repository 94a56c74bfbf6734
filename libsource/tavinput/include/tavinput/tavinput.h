// CTavInput: the game client's keyboard and mouse. Player control asks it once a frame for the
// input events of its controls; the window procedure hands it the mouse messages of the system
// pointer; the key-mapping panel asks it which key the player pressed.
//
// The devices are the window layer's: every window event reaches ReceiveDeviceEvent before the
// window procedure sees it, and while the devices are acquired the keys (and in mouse mode 1 the
// mouse) are buffered as a device does, 256 entries deep, in key-table offsets with sequence
// numbers shared by what happened together.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/windowevent.h"
#include "tavbase/tavstring.h"

class CTavFile;
class CTavInputInternal;

// A named control the game reads input through. The key code holds the key number (0-105) in its
// low byte and the modifier index in the next (0 none, 1 the always-set state, 2 Shift, 3 Control).
struct CTavInputControl {
    CTavString m_sName;
    int32_t m_nId = 0;
    // 0 button, 1 axis, 2 hat.
    int32_t m_nType = 0;
    uint32_t m_nClassMask = 0;
    // -1 the class list, 0 keyboard, 1 mouse, 2 and above joysticks.
    int32_t m_nDevice = 0;
    int32_t m_nKeyCode = 0;
};

// One input event of a frame.
struct CTavInputEvent {
    // 1 pressed, 0 released, -1 double click, an axis motion or a wheel step.
    int32_t m_nValue = 0;
    // Milliseconds of the device data; 0 for events made from window messages.
    uint32_t m_nTimeStamp = 0;
    uint32_t m_nSequence = 0;
    const CTavInputControl* m_pControl = nullptr;
    uint32_t m_nReserved1 = 0;
    uint32_t m_nReserved2 = 0;
};

class CTavInput {
public:
    static constexpr int32_t kKeyNumbers = 106;
    static constexpr int32_t kKeyStates = 12;

    CTavInput();
    ~CTavInput();
    CTavInput(const CTavInput&) = delete;
    CTavInput& operator=(const CTavInput&) = delete;

    // Every window event, before the window procedure gets it: the device side of the keyboard and
    // of the mouse in mode 1.
    void ReceiveDeviceEvent(const qdv::window::Event& a_event);

    int32_t GetJoystickCount() const;
    int32_t HasJoysticks() const;
    // A mouse message of the system pointer (mouse mode 0), y already counted from the bottom:
    // queued as events for the next read. 1 for a mouse message, 0 for any other.
    int32_t PushWindowMessage(const qdv::window::Event& a_event);
    // Registers a control; ignored for a class index other than 0 or a device without a list.
    void AddControl(const CTavString& a_sName, int32_t a_nId, int32_t a_nType, uint32_t a_nClassMask,
                    int32_t a_nClassIndex, int32_t a_nDevice, int32_t a_nKeyCode);
    void ClearControls();
    // Every registered control in the order registered.
    const std::vector<CTavInputControl>& GetControls() const;
    // "%d %c %d %d\n": the time, 'I', the control id and the value of an event of the last read.
    void WriteEventRecord(int32_t a_nTime, int32_t a_nEventIndex, CTavFile* a_pFile);
    int32_t IsActive() const;
    // This frame's events of the controls whose class mask meets the mask; null without devices or
    // for an input class other than 0. The array stays valid until the next read.
    CTavInputEvent* ReadInputBuffer(int32_t* r_pCount, int32_t a_nClassIndex, uint32_t a_nClassMask);
    // The keyboard goes to the window messages (text fields, the console line) and back.
    void ReleaseKeyboard();
    void AcquireKeyboard();
    int32_t IsKeyboardFromMessages() const;
    // The 12 modifier and held-key states: 0 and 1 always set, 2 Shift, 3 Control, 4 to 11 the
    // held camera controls player control keeps here.
    int32_t* GetKeyState();
    void MarkKeyStatesChanged();
    void ClearHeldState();
    // On: the keyboard's data are left to GetCapturedKey.
    void SetKeyCapture(int32_t a_bOn);
    // The key number of the last mappable key pressed since the last call, 0 when none.
    int32_t GetCapturedKey();
    // The keys a player may map: 40 to 73 and 75 to 104 (74 stays with the system).
    static int32_t IsMappableKey(int32_t a_nKey);
    void SetActive(int32_t a_bActive);
    // The activation calls of the client's start-up and focus handling.
    void Acquire() { SetActive(1); }
    void Release() { SetActive(0); }
    // Moves the system pointer to a point of the render window (y from the top); the next pointer
    // position from a mouse message is dropped, since it is this move's own.
    void SetMousePosition(int32_t a_nX, int32_t a_nY);
    // The point last handed to SetMousePosition.
    int32_t GetPlacedPointerX() const;
    int32_t GetPlacedPointerY() const;
    // 0 the system pointer through window messages, 1 the device mouse.
    void SetMouseMode(int32_t a_nMode);
    int32_t GetMouseMode() const;

    std::unique_ptr<CTavInputInternal> m_pInternal;
};
