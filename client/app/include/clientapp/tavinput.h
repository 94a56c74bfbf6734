// CTavInput: the client's input devices (keyboard and mouse) as start-up, activation and the
// display-mode switch reach them. Mouse mode 0 is the system pointer, 1 the GUI's own.
#pragma once

#include <cstdint>
#include <vector>

#include "tavbase/tavstring.h"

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

class CTavInput {
public:
    void SetMouseMode(int32_t a_nMode) { m_nMouseMode = a_nMode; }
    int32_t GetMouseMode() const { return m_nMouseMode; }
    void SetMousePosition(int32_t a_nX, int32_t a_nY)
    {
        m_nMouseX = a_nX;
        m_nMouseY = a_nY;
    }
    // Acquired devices deliver input; released ones leave it to the system.
    void Acquire() { m_bAcquired = 1; }
    void Release()
    {
        m_bAcquired = 0;
        m_bHeldKeys = 0;
    }

    static constexpr int32_t kHeldControls = 16;
    // Held camera controls, set by player control: 4 and 5 turn, 6 and 7 zoom, 8 and 9 pitch, 10
    // and 11 the camera's further axis.
    int32_t m_abHeldControl[kHeldControls] = {};

    // There is one input class: controls of any other class index are ignored.
    void AddControl(const CTavString& a_sName, int32_t a_nId, int32_t a_nType, uint32_t a_nClassMask,
                    int32_t a_nClassIndex, int32_t a_nDevice, int32_t a_nKeyCode)
    {
        if (a_nClassIndex == 0) {
            m_aControls.push_back({a_sName, a_nId, a_nType, a_nClassMask, a_nDevice, a_nKeyCode});
        }
    }
    void ClearControls() { m_aControls.clear(); }
    // The keys a player may map: 40 to 73 and 75 to 104 (74 stays with the system).
    static int32_t IsMappableKey(int32_t a_nKey)
    {
        return (a_nKey >= 40 && a_nKey <= 73) || (a_nKey >= 75 && a_nKey <= 104);
    }
    int32_t GetJoystickCount() const { return m_nJoysticks; }
    // Whether the devices are acquired.
    int32_t IsActive() const { return m_bAcquired; }
    // The keyboard alone can be left to the window messages (the console line types through them)
    // and taken back into the device.
    int32_t IsKeyboardFromMessages() const { return m_bKeyboardFromMessages; }
    void ReleaseKeyboard() { m_bKeyboardFromMessages = 1; }
    void AcquireKeyboard() { m_bKeyboardFromMessages = 0; }
    // Forgets every held key and button.
    void ClearHeldState()
    {
        m_bHeldKeys = 0;
        for (int32_t& r_bHeld : m_abHeldControl) {
            r_bHeld = 0;
        }
    }

    int32_t m_nMouseMode = 1;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    int32_t m_bAcquired = 0;
    // Whether any key or button is held.
    int32_t m_bHeldKeys = 0;
    // Joysticks found by the device set; the SDL devices open none.
    int32_t m_nJoysticks = 0;
    std::vector<CTavInputControl> m_aControls;
    int32_t m_bKeyboardFromMessages = 0;
};
