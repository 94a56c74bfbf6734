// FrontEndDriver: the game client as a player meets it, for tests. It makes the client application
// headless over the test's installation (the one ".\" stands for), with a still clock that only
// the driver moves, starts it, opens its shell (the logo sequence, then the main menu) and runs its
// frames. Tests read the open panels by their layout names and press a control by its layout tag,
// through the GUI manager's own input path at the control's place on the screen.
//
// One driver at a time: it sets the process-wide client state and clears it when it goes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/window.h"
#include "testsupport/stillclock.h"

class CGuiObject;
class CPanel;
class CQDAppManager;
class CQDClientApp;
class CTavBase;

namespace qdv::test {

class FrontEndDriver {
public:
    // Frames of 50 ms unless a test asks for others.
    static constexpr double kFrameSeconds = 0.05;

    FrontEndDriver();
    ~FrontEndDriver();
    FrontEndDriver(const FrontEndDriver&) = delete;
    FrontEndDriver& operator=(const FrontEndDriver&) = delete;

    // The client's start-up (Initialize and PostInitialize); false when it failed.
    bool Start();
    // The shell as the program opens it after start-up.
    void StartShell();

    // Program passes, the clock moving a frame after each, for that long (in clock time); false
    // once the program's loop has ended (ExitCode tells how).
    bool Run(double a_fSeconds, double a_fFrameSeconds = kFrameSeconds);
    // Passes until the condition holds (true) or the time is up or the loop ended (false).
    bool RunUntil(const std::function<bool()>& a_condition, double a_fMaxSeconds,
                  double a_fFrameSeconds = kFrameSeconds);
    bool HasEnded() const { return m_bEnded; }
    int64_t ExitCode() const { return m_nExitCode; }
    // Seconds of clock time since the driver was made.
    double Seconds() const;

    // The layout names of the panels on the GUI manager's top stack, bottom first, and of every
    // open panel, front first.
    std::vector<std::string> TopPanelTags() const;
    std::vector<std::string> OpenPanelTags() const;
    // The open panel of that layout name; null when none.
    CPanel* FindPanel(const std::string& a_sTag) const;
    // The control of the panel that took its model from the layout tag; null when none.
    static CGuiObject* FindControl(CPanel* a_pPanel, const std::string& a_sTag);
    // The control's screen point (pixels, y up) that a press aims at: its "text" node, else its
    // model's place.
    static bool ControlPoint(CGuiObject* a_pControl, int32_t& r_nX, int32_t& r_nY);
    // One frame, then the pointer moves onto the control and the left button is pressed and
    // released there, through the GUI manager; false when the panel or the control is not there.
    bool Press(const std::string& a_sPanelTag, const std::string& a_sControlTag);
    // A character typed, as the window messages hand it to the GUI.
    void Type(int32_t a_nCharacter);

    CQDClientApp& App() const;
    StillClock& Clock() { return m_clock; }

private:
    StillClock m_clock;
    int64_t m_nStartClock = 0;
    qdv::window::ListedDisplayModes m_desktop{{{1024, 768, 32, 60}, {800, 600, 32, 60}}};
    std::unique_ptr<CTavBase> m_pBase;
    std::unique_ptr<CQDAppManager> m_pManager;
    bool m_bStarted = false;
    bool m_bEnded = false;
    int64_t m_nExitCode = -1;
};

}  // namespace qdv::test
