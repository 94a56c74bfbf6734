// CTavInput: the client's input devices (keyboard and mouse) as start-up, activation and the
// display-mode switch reach them. Mouse mode 0 is the system pointer, 1 the GUI's own.
#pragma once

#include <cstdint>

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

    int32_t m_nMouseMode = 1;
    int32_t m_nMouseX = 0;
    int32_t m_nMouseY = 0;
    int32_t m_bAcquired = 0;
    // Whether any key or button is held.
    int32_t m_bHeldKeys = 0;
};
