// The invisible input catchers of the front end: while one lives, any typed character or mouse
// press reaches its owner through a callback, and nothing under it takes input. A catcher
// suspends the input devices (so that keys arrive as window messages), holds the keyboard focus
// and the mouse capture, and takes either back whenever another object takes it. The movie player,
// the legal screen and the credit pages skip with them.
//
// A callback may delete the catcher (the legal screen ends, the movie stops): nothing touches
// the catcher after a callback returns.
//
// Ownership: the owner embeds or owns the catcher; the catcher owns nothing.
#pragma once

#include <cstdint>

#include "guitoolkit/guicallback.h"
#include "guitoolkit/guiobject.h"

class CGuiSkipCatcher : public CGuiObject {
public:
    using Callback = CGuiCallback<void()>;

    // Suspends the input devices when they run, then takes the focus and the capture.
    CGuiSkipCatcher();
    // Resumes the input devices when the catcher suspended them and still holds the focus.
    ~CGuiSkipCatcher() override;

    template <class T>
    void SetSkipCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_skip.Set(a_pTarget, a_pFunction);
    }

    // Any character skips; answers 1 (consumed).
    int OnChar(int32_t a_nCharacter) override;
    void OnLeftButtonDown() override;
    void OnRightButtonDown() override;
    // The focus is taken back, and the capture with it unless the catcher holds it.
    void OnFocusLost() override;
    // The same, unless a loss of the capture is being handled already.
    void OnCaptureLost() override;

    Callback m_skip;
    // 1 when this catcher suspended the input devices itself.
    int32_t m_bSuspendedInput = 0;
    // Set while a catcher takes the capture back: the GUI manager's notices of that take do not
    // start another.
    static int32_t s_bReclaimingCapture;

protected:
    // Takes the focus back, and the capture unless held.
    void Reclaim();
    void ReclaimCapture(int32_t& r_bReentryFlag);
};

// As CGuiSkipCatcher, with Escape (character 27) calling a second pair.
class CGuiSkipEscapeCatcher : public CGuiSkipCatcher {
public:
    template <class T>
    void SetEscapeCallback(T* a_pTarget, void (T::*a_pFunction)())
    {
        m_escape.Set(a_pTarget, a_pFunction);
    }

    int OnChar(int32_t a_nCharacter) override;
    void OnCaptureLost() override;

    static constexpr int32_t kEscape = 27;
    Callback m_escape;
    static int32_t s_bReclaimingCapture;
};
