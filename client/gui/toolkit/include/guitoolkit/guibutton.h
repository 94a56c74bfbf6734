// CGuiButton: the push button of the GUI. Its model shows named states ("up", "down", "hilite",
// "disabled", "encouraged"); it calls its owner back on a left press, on a click (a left release
// while it still shows "down") and on a right press. While pressed it holds the mouse capture, so
// that it sees the release even outside itself, and it looks pressed exactly while the pointer is
// over it. CGuiRepeatButton keeps calling back while it is held: at the press, after a first delay
// and then at a steady interval (the arrows of scroll bars and number spinners).
//
//   state        shown           entered by                                 left by
//   resting      m_pRestState    construction, release, capture loss,       press, pointer entry
//                                pointer leaving while pressed
//   highlighted  "hilite"        pointer enters an enabled button           pointer leaves, press
//   pressed      "down"          press, pointer back over it while held     release, capture loss,
//                                                                           pointer leaving
//   disabled     "disabled"      SetEnabled(0)                              SetEnabled(1)
//
// Callbacks may delete the button (a click that closes and deletes its panel): after a callback
// the button touches none of its own members unless it is known to be alive.
//
// Ownership: the button owns nothing beyond its GUI object's model; callback targets are not owned.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"

class CGuiButton : public CGuiObject {
public:
    // The play flag of every button state.
    static constexpr int kStatePlayFlags = 8;
    static constexpr const char* kSound = "GUI_BUTTON";

    using Callback = CGuiCallback<void()>;

    CGuiButton();

    void OnLeftButtonDown() override;
    void OnLeftButtonUp() override;
    void OnCapturedMouseMove(int32_t a_nX, int32_t a_nY) override;
    void OnRightButtonDown() override;
    void OnRightButtonUp() override {}
    void OnCaptureLost() override;
    int OnMouseEnter() override;
    int OnMouseExit() override;

    template <class T>
    void SetPressCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_press.Set(a_pTarget, a_pFunction);
    }
    template <class T>
    void SetClickCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_click.Set(a_pTarget, a_pFunction);
    }
    template <class T>
    void SetRightCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_right.Set(a_pTarget, a_pFunction);
    }

    // The resting state becomes the name ("up" for null) and plays.
    void SetModelState(const char* a_pState);
    // Enabling shows "up" (or "encouraged" when the button is marked so); disabling "disabled".
    void SetEnabled(int a_bEnable);
    // While disabled only the mark is kept; it shows when the button is enabled again.
    void SetEncouraged(int a_bOn);
    // Ends a press without a click: the resting state shows and the capture is released.
    void CancelPress();

    // Whether the state last played is the name.
    bool IsShowing(const char* a_pState) const;

    Callback m_press;
    Callback m_click;
    Callback m_right;
    const char* m_pRestState = "up";
    int32_t m_bEncouraged = 0;

protected:
    // Plays the state at speed 1 with the button's flags and remembers it.
    void PlayState(const char* a_pState);
    // Steps 2 to 5 of a press (sound, "down", capture, press callback); false when the callback
    // deleted the button.
    bool Press();
};

class CGuiRepeatButton : public CGuiButton {
public:
    static constexpr int32_t kRepeatInterval = 50000;
    static constexpr int32_t kFirstDelay = 500000;

    void OnLeftButtonDown() override;
    void OnCaptureTick(int32_t a_nMicroseconds) override;

    template <class T>
    void SetRepeatCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_repeat.Set(a_pTarget, a_pFunction);
    }

    Callback m_repeat;
    int32_t m_nRepeatInterval = kRepeatInterval;
    int32_t m_nFirstDelay = kFirstDelay;
    int32_t m_nHeldTime = 0;
    uint8_t m_bFirstRepeat = 0;
};
