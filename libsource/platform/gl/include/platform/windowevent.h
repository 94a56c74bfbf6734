// What a window hears from the window system: one record per happening, in the order they came.
//
// The client's window procedure was written for Windows messages, so the kinds follow those
// messages one for one; the layer turns SDL's events into them. Key events carry both codes the
// client reads: the Windows virtual-key code the window procedure routes by, and the keyboard scan
// code the input devices' key table counts in. Characters arrive already converted into the talk
// table's code page (a double-byte character as one 16-bit code, lead byte high).
#pragma once

#include <cstdint>
#include <string>

namespace qdv::window {

enum class EventKind : uint8_t {
    kNone,
    kSize,              // m_nWidth, m_nHeight: the client area's new size
    kMaximized,         // the user maximised the window
    kFocusGained,
    kFocusLost,
    kClose,             // the user asked to close the window
    kAppActivate,       // m_nParam 1 activated, 0 deactivated (the whole program, not one window)
    kKeyDown,           // m_nVirtualKey, m_nScanCode, m_bAltDown
    kKeyUp,
    kSysKeyDown,        // a key pressed with Alt held, or F10
    kSysKeyUp,
    kChar,              // m_nCharacter
    kSysChar,           // a character typed with Alt held
    kMouseMove,         // m_nX, m_nY in client coordinates, y counted from the top
    kLeftButtonDown,
    kLeftButtonUp,
    kLeftButtonDoubleClick,
    kRightButtonDown,
    kRightButtonUp,
    kMiddleButtonDown,
    kMiddleButtonUp,
    kMouseWheel,        // m_nWheelStep: 120 per notch, positive away from the user
    kInputLanguageChange,
    kImeStartComposition,
    kImeComposition,    // m_sComposition: the text being composed, in the code page; m_nParam flags
    kImeEndComposition,
    kImeChar,           // m_nCharacter: a character the input method produced
};

struct Event {
    EventKind m_eKind = EventKind::kNone;
    // Milliseconds of the window system's clock when it happened.
    uint32_t m_nTime = 0;
    int32_t m_nVirtualKey = 0;
    int32_t m_nScanCode = 0;
    bool m_bAltDown = false;
    // Either shift key held by the system's key state when a key event happened.
    bool m_bShiftDown = false;
    uint32_t m_nCharacter = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
    int32_t m_nWheelStep = 0;
    uint32_t m_nWidth = 0;
    uint32_t m_nHeight = 0;
    uint32_t m_nParam = 0;
    std::string m_sComposition;
    // A mouse move's own motion since the last one, also where the pointer cannot follow it (the
    // window's edge, a captured pointer).
    int32_t m_nMotionX = 0;
    int32_t m_nMotionY = 0;
};

}  // namespace qdv::window
