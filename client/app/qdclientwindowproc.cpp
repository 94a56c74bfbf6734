/*
 * Turns window events into game actions and runs the typed console line. DispatchWindowEvent shows
 * an event to the input devices first and then to MainWindowProc, whose answer says whether the
 * system's own handling should follow. Key presses go on to HandleKeyDown and characters to
 * HandleCharacter, which share them out between the GUI and the console line. That line is one
 * shared state in the client program: typing edits it, Enter marks it as entered, and the next
 * UpdateConsoleOverlay runs it and clears it. DrawConsoleOverlay then draws the posted strings and
 * the cursor.
 */
#include "clientapp/qdclientwindowproc.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "clientapp/clientime.h"
#include "clientapp/clientprogram.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "lumarin/consolefunc.h"
#include "lumarin/debugfont.h"
#include "lumarin/engineswitches.h"
#include "lumarin/lumarin.h"
#include "platform/gldispatch.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "tavinput/tavinput.h"

namespace client_windowproc {

using qdv::window::Event;
using qdv::window::EventKind;

// The server's pause kind that follows the window's activation in a single-player game.
constexpr uint8_t kActivationPause = 2;
// The talk table's language whose keyboards type the console key as a degree sign.
constexpr int32_t kDegreeSignLanguage = 2;
constexpr uint32_t kConsoleKeyDegree = 0xB0;
constexpr uint32_t kConsoleKeyBacktick = 0x60;
constexpr uint32_t kEscape = 27;
constexpr uint32_t kLineFeed = 10;
constexpr uint32_t kCarriageReturn = 13;
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kTab = 9;
// Lies in the same range as the keys shifted by kGuiKeyOffset: 0x100 plus 0x2E, the Windows
// virtual key code of Delete.
constexpr int32_t kGuiKeyDelete = 0x12E;
// Added to the arrow, Home, End and page keys before the GUI gets them. Left, 0x25 among the
// Windows virtual keys, arrives there as 0x125.
constexpr int32_t kGuiKeyOffset = 0x100;
constexpr float kEnteredLineSeconds = 5.0f;
constexpr float kCompletedLineSeconds = 1.0f;
constexpr float kManyCandidatesSeconds = 4.0f;
constexpr float kFewCandidatesSeconds = 1.0f;
constexpr int kCandidateColumn = 4;
constexpr int kFirstCandidateRow = 6;

CQDClientApp* App()
{
    return GetQDClientApp();
}

// A borrowed pointer that the client program owns. It is null when there are no input devices, so
// callers test it.
CTavInput* Input()
{
    return GetClientProgram().m_pInput.get();
}

CGuiMan* Gui()
{
    return GetClientProgram().m_pGuiMan.get();
}

// Does nothing before the application exists. Focus, activation and the Alt key all lead here, so
// one switch between windows can call it more than once with the same value.
void SetActive(int32_t a_bActive)
{
    if (CQDClientApp* l_pApp = App()) {
        l_pApp->SetActive(a_bActive);
    }
}

// Without an application the answer is false, so live keys and characters are let through.
bool IsPlayingBack()
{
    CQDClientApp* l_pApp = App();
    return l_pApp != nullptr && l_pApp->IsPlayingBackInput() != 0;
}

// Keys come through the window messages unless the input device holds the keyboard; without
// devices nothing else could deliver them.
bool IsKeyboardFromMessages()
{
    CTavInput* l_pInput = Input();
    return l_pInput == nullptr || l_pInput->IsKeyboardFromMessages() != 0;
}

bool HasContext()
{
    CLumarin* l_pLumarin = GetClientProgram().m_pLumarin;
    return l_pLumarin != nullptr && l_pLumarin->GetContext() != nullptr;
}

// HasContext must be asked first: it is also the null test for the pointer used after it.
bool IsFullScreenContext()
{
    return HasContext() && GetClientProgram().m_pLumarin->IsFullScreen() != 0;
}

void GuiKeyDown(int32_t a_nKey)
{
    if (CGuiMan* l_pGui = Gui()) {
        l_pGui->OnKeyDown(a_nKey, 0);
    }
}

// Handles both directions of an application switch. Each branch asks whether the input is active
// before it calls SetActive, so the pause is decided on the state from before that call. Without
// input devices nothing happens here but the release of the mouse capture.
void OnAppActivate(const Event& a_event)
{
    CQDClientProgram& r_program = GetClientProgram();
    const bool l_bActivated = a_event.m_nParam != 0;
    if (CTavInput* l_pInput = Input()) {
        CServerTavApp* l_pServer = GetServerTavApp();
        const bool l_bSinglePlayer = g_pAppManager != nullptr && !g_pAppManager->m_bMultiplayer;
        if (!l_bActivated) {
            if (IsFullScreenContext()) {
                r_program.m_bMinimised = 1;
                r_program.m_pLumarin->RestoreDesktopDisplay();
            }
            // A pause the game had before the window went keeps standing when it comes back.
            if (l_pInput->IsActive() != 0 && l_bSinglePlayer && l_pServer != nullptr) {
                // Remembers whether the pause was already set. With an answer of 1 neither this
                // branch nor the return touches the pause. An input that is already inactive skips
                // the question; otherwise a second deactivation would find the pause set by the
                // first, store 1 and leave the game paused on return.
                g_pAppManager->m_bServerPauseAnswer = l_pServer->TestPauseFlags(kActivationPause) ? 1 : 0;
                if (g_pAppManager->m_bServerPauseAnswer == 0) {
                    l_pServer->SetPauseState(kActivationPause, 1);
                }
            }
            SetActive(0);
        } else {
            r_program.m_bMinimised = 0;
            if (IsFullScreenContext()) {
                r_program.m_pLumarin->ReapplyDisplayMode();
                r_program.m_nDisplayModeRequest = kDisplayRequestFullScreen;
            }
            // The mirror of the pause above: it is lifted only if the remembered answer is 0,
            // which means that the deactivation set it.
            if (l_pInput->IsActive() == 0 && l_bSinglePlayer && l_pServer != nullptr &&
                g_pAppManager->m_bServerPauseAnswer == 0) {
                l_pServer->SetPauseState(kActivationPause, 0);
            }
            SetActive(1);
        }
    }
    if (!l_bActivated) {
        // Runs with or without input devices, so that no control keeps the mouse captured while
        // another application is in front.
        if (CGuiMan* l_pGui = Gui()) {
            l_pGui->ReleaseCapture(l_pGui->GetCapture());
        }
    }
}

// Answers key presses made with Alt, and F10. kZero ends the handling here, while kDefault lets
// the system act on the key as well.
WindowAnswer OnSysKeyDown(const Event& a_event)
{
    switch (a_event.m_nVirtualKey) {
        case kVirtualKeyReturn:
            // Alt+Enter switches on the key's release; the press must not beep.
            return a_event.m_bAltDown ? WindowAnswer::kZero : WindowAnswer::kDefault;
        case kVirtualKeyMenu:
            // The application stays inactive while Alt is held. OnSysKeyUp makes it active again
            // when Alt, or another key pressed with it, is released.
            SetActive(0);
            return WindowAnswer::kZero;
        case kVirtualKeyF4:
            if (a_event.m_bAltDown) {
                // Alt's own press has made the application inactive. This undoes it before the
                // system's handling of Alt+F4 asks the window to close.
                SetActive(1);
            }
            return WindowAnswer::kDefault;
        case kVirtualKeyF10:
            // The system's default for F10 would open the window menu and take the keyboard away
            // from the game.
            return WindowAnswer::kZero;
        default:
            return WindowAnswer::kDefault;
    }
}

// Completes what OnSysKeyDown began: releasing Alt brings the application back, and releasing
// Enter under Alt switches the display mode or minimises the game.
WindowAnswer OnSysKeyUp(const Event& a_event)
{
    CQDClientProgram& r_program = GetClientProgram();
    const int32_t l_nKey = a_event.m_nVirtualKey;
    if (l_nKey == kVirtualKeyReturn && a_event.m_bAltDown) {
        // Lifts the inactive state set by the press of Alt before the switch, so that the
        // deactivation further down starts from an active application.
        SetActive(1);
        if (r_program.m_bAllowWindowedMode != 0) {
            if (HasContext()) {
                // Only stores a request for the opposite of the present mode; the mode itself is
                // not changed in this handler.
                r_program.m_nDisplayModeRequest =
                    r_program.m_pLumarin->IsFullScreen() != 0 ? kDisplayRequestWindowed : kDisplayRequestFullScreen;
                return WindowAnswer::kZero;
            }
            return WindowAnswer::kDefault;
        }
        // Without windowed play the switch minimises the game.
        Event l_deactivate;
        l_deactivate.m_eKind = EventKind::kAppActivate;
        l_deactivate.m_nTime = a_event.m_nTime;
        l_deactivate.m_nParam = 0;
        // Sends a made-up deactivation through the same path as a real one, so the pause, the
        // desktop display and the mouse capture are treated alike in both cases.
        MainWindowProc(ClientWindow::kRender, l_deactivate);
        return WindowAnswer::kDefault;
    }
    if (l_nKey == kVirtualKeyMenu) {
        SetActive(1);
        return WindowAnswer::kZero;
    }
    if (l_nKey == kVirtualKeyF10) {
        return WindowAnswer::kZero;
    }
    if (a_event.m_bAltDown) {
        SetActive(1);
    }
    return WindowAnswer::kDefault;
}

// Gives the keyboard back to the input device when the line took it from there.
void RestoreKeyboard(CQDConsoleLine& r_line)
{
    // The flag is set only when the line took the keyboard from the device. A line opened with
    // Enter leaves it at 0, and closing that line acquires nothing.
    if (r_line.m_bKeyboardToRestore != 0) {
        if (CTavInput* l_pInput = Input()) {
            l_pInput->AcquireKeyboard();
        }
        r_line.m_bKeyboardToRestore = 0;
    }
}

// Counts up to the terminator, so each edit of the line has to leave one in place.
int32_t LineLength(const CQDConsoleLine& a_line)
{
    return static_cast<int32_t>(std::strlen(a_line.m_aLine));
}

// Replaces the whole line and puts the cursor at its end. Text beyond the smaller of a_nMax and
// kMaxLength is cut off. The terminator can land at index kMaxLength, so the buffer needs one
// place more than that. The text must not overlap the line, because it is copied with memcpy.
void SetLine(CQDConsoleLine& r_line, const char* a_pText, size_t a_nMax)
{
    const size_t l_nLength = std::min({std::strlen(a_pText), a_nMax, size_t{CQDConsoleLine::kMaxLength}});
    std::memcpy(r_line.m_aLine, a_pText, l_nLength);
    r_line.m_aLine[l_nLength] = '\0';
    r_line.m_nCursor = static_cast<int32_t>(l_nLength);
}

void ClearLine(CQDConsoleLine& r_line)
{
    r_line.m_aLine[0] = '\0';
    r_line.m_nCursor = 0;
}

// One byte into the line at the cursor; a byte that would fall beyond the line's last place
// is dropped.
void InsertByte(CQDConsoleLine& r_line, char a_cByte)
{
    constexpr int32_t kLast = CQDConsoleLine::kMaxLength - 1;
    const int32_t l_nLength = LineLength(r_line);
    // The index is used for writing below, so a cursor outside the text is pulled back first.
    r_line.m_nCursor = std::clamp(r_line.m_nCursor, 0, l_nLength);
    const int32_t l_nEnd = std::min(l_nLength, kLast);
    // Shifts from the end backwards so that no byte is overwritten before it has moved. Inserting
    // b into "ac" at cursor 1 copies c from place 1 to 2, writes b at 1, ends the line at 3 and
    // leaves the cursor at 2. On a full line the shift overwrites the last byte, and the length
    // stays the same.
    for (int32_t i = l_nEnd; i > r_line.m_nCursor; --i) {
        r_line.m_aLine[i] = r_line.m_aLine[i - 1];
    }
    if (r_line.m_nCursor <= kLast) {
        r_line.m_aLine[r_line.m_nCursor] = a_cByte;
        ++r_line.m_nCursor;
    }
    r_line.m_aLine[l_nEnd + 1] = '\0';
    // The cursor stays on the line when the byte was dropped.
    r_line.m_nCursor = std::min(r_line.m_nCursor, LineLength(r_line));
}

// Replaces the line with its completion and, when several names fit, lists them below. Repeated
// presses of Tab rotate a list that is too long to show at once.
void CompleteLine(CQDConsoleLine& r_line)
{
    std::vector<std::string> l_candidates;
    const std::string l_sCompleted = CompleteConsoleLine(r_line.m_aLine, l_candidates);
    SetLine(r_line, l_sCompleted.c_str(), l_sCompleted.size());
    PostString(r_line.m_aLine, 0, 1, kCompletedLineSeconds);
    const int32_t l_nCount = static_cast<int32_t>(l_candidates.size());
    if (l_nCount > 1) {
        if (l_nCount < CQDConsoleLine::kShownCandidates) {
            // A list shorter than the display starts from its first name, so its order does not
            // change from one Tab to the next.
            r_line.m_nCompletionStart = 0;
        }
        const float l_fSeconds =
            l_nCount > CQDConsoleLine::kShownCandidates ? kManyCandidatesSeconds : kFewCandidatesSeconds;
        const int32_t l_nShown = std::min(l_nCount, CQDConsoleLine::kShownCandidates);
        for (int32_t i = 0; i < l_nShown; ++i) {
            // The remainder wraps the list round: with 12 candidates and a start of 10, the rows
            // show 10, 11, 0, 1 and so on. It also covers a start left over from an earlier,
            // longer list.
            const std::string& l_sName = l_candidates[static_cast<size_t>((r_line.m_nCompletionStart + i) % l_nCount)];
            PostString(l_sName.c_str(), kCandidateColumn, kFirstCandidateRow + i, l_fSeconds);
        }
        // Kept within the list so that the rotation never runs out of numbers.
        r_line.m_nCompletionStart = (r_line.m_nCompletionStart + CQDConsoleLine::kCandidateStep) % l_nCount;
    }
    r_line.m_nCursor = LineLength(r_line);
}

// The index must be that of an existing entry, from 0 to one below the count; ConsoleLineKey sees
// to that. An entry longer than kHistoryCopy is recalled cut short.
void RecallHistory(CQDConsoleLine& r_line, int a_nIndex)
{
    SetConsoleHistoryPosition(a_nIndex);
    SetLine(r_line, GetConsoleHistory()[a_nIndex], CQDConsoleLine::kHistoryCopy);
}

// A mouse message of the system pointer goes to the input devices, y counted from the bottom as
// the GUI counts it. The window layer gives the wheel's position in client coordinates already.
void ForwardMouse(const Event& a_event)
{
    CTavInput* l_pInput = Input();
    CGuiMan* l_pGui = Gui();
    // Nothing is forwarded while the input is inactive or its mouse mode is not 0. The GUI is
    // needed too, because its screen height is what turns y over.
    if (l_pInput == nullptr || l_pInput->IsActive() == 0 || l_pInput->GetMouseMode() != 0 || l_pGui == nullptr) {
        return;
    }
    Event l_flipped = a_event;
    // With a height of 600, y 0 becomes 599 and y 599 becomes 0. Without the 1 taken off, the top
    // row would fall outside the screen.
    l_flipped.m_nY = l_pGui->m_nScreenHeight - a_event.m_nY - 1;
    l_pInput->PushWindowMessage(l_flipped);
}

// The input method's events, which matter only while double-byte text is on.
WindowAnswer OnImeEvent(const Event& a_event)
{
    const bool l_bDoubleByte = IsDoubleByteText() != 0;
    switch (a_event.m_eKind) {
        case EventKind::kInputLanguageChange:
            if (l_bDoubleByte) {
                OnInputLanguageChange(a_event.m_nParam);
            }
            return WindowAnswer::kDefault;
        case EventKind::kImeStartComposition:
            // With double-byte text off, kZero keeps the system from opening its own composition
            // window.
            return l_bDoubleByte ? WindowAnswer::kDefault : WindowAnswer::kZero;
        case EventKind::kImeEndComposition:
            if (!l_bDoubleByte) {
                return WindowAnswer::kZero;
            }
            EndComposition();
            return WindowAnswer::kDefault;
        case EventKind::kImeComposition: {
            if (!l_bDoubleByte) {
                return WindowAnswer::kZero;
            }
            // The event carries the composition string the input method's context holds.
            CQDImeContext* l_pContext = GetImeContext();
            if (l_pContext != nullptr && (a_event.m_nParam & kImeCompositionString) != 0) {
                // Stored before OnImeComposition runs, so the context is up to date by then. An
                // event without the flag leaves the earlier string alone.
                l_pContext->m_sComposition = a_event.m_sComposition;
            }
            return OnImeComposition(a_event.m_nCharacter, a_event.m_nParam) != 0 ? WindowAnswer::kDefault
                                                                                  : WindowAnswer::kZero;
        }
        case EventKind::kImeChar:
            if (!l_bDoubleByte) {
                // The default answer makes DispatchWindowEvent send the same character once more
                // as a kChar event, which is how it gets typed with double-byte text off.
                return WindowAnswer::kDefault;
            }
            if (IsAsianSystemCountry() != 0 && !IsPlayingBack()) {
                HandleCharacter(ImeCharacterForGui(a_event.m_nCharacter));
            }
            // The character counts as dealt with even if it was not passed on. A default answer
            // would have it typed a second time as kChar.
            return WindowAnswer::kZero;
        default:
            return WindowAnswer::kDefault;
    }
}

}  // namespace client_windowproc

namespace cwp = client_windowproc;

// The one console line shared by typing, history, running and drawing. The reference leads into
// the client program, so changes made through it are seen by all of them.
CQDConsoleLine& GetConsoleLine()
{
    return GetClientProgram().m_consoleLine;
}

// Sorts one event to its handler and gives the answer for the system. It is also called from
// within, by OnSysKeyUp with a made-up deactivation, so it has to stand being entered again.
WindowAnswer MainWindowProc(ClientWindow a_eWindow, const qdv::window::Event& a_event)
{
    using qdv::window::EventKind;
    CQDClientProgram& r_program = GetClientProgram();
    CQDClientApp* l_pApp = cwp::App();
    switch (a_event.m_eKind) {
        case EventKind::kMaximized:
            if (a_eWindow != ClientWindow::kRender) {
                return WindowAnswer::kDefault;
            }
            // Maximising the render window is taken as a wish for full screen, and kZero keeps the
            // system from carrying out the maximising itself.
            r_program.m_nDisplayModeRequest = kDisplayRequestFullScreen;
            return WindowAnswer::kZero;
        case EventKind::kSize:
            if (a_eWindow == ClientWindow::kRender) {
                if (CGuiMan* l_pGui = cwp::Gui()) {
                    l_pGui->OnScreenResize(static_cast<int32_t>(a_event.m_nWidth),
                                           static_cast<int32_t>(a_event.m_nHeight));
                }
                if (l_pApp != nullptr) {
                    l_pApp->StopMovie();
                }
            }
            return WindowAnswer::kDefault;
        case EventKind::kFocusGained:
            if (l_pApp != nullptr) {
                l_pApp->ResumeMovie();
            }
            cwp::SetActive(1);
            return WindowAnswer::kDefault;
        case EventKind::kFocusLost:
            if (l_pApp != nullptr) {
                l_pApp->PauseMovie();
            }
            cwp::SetActive(0);
            return WindowAnswer::kDefault;
        case EventKind::kClose:
            // Once the main menu is up the close box asks through the options panel.
            if (l_pApp != nullptr && l_pApp->IsShellUp() != 0) {
                l_pApp->ShowInGameOptions();
                // kZero keeps the window open while the options panel is up. Before the main menu,
                // the branch below quits and lets the system close the window.
                return WindowAnswer::kZero;
            }
            if (l_pApp != nullptr) {
                l_pApp->Quit();
            }
            return WindowAnswer::kDefault;
        case EventKind::kAppActivate:
            cwp::OnAppActivate(a_event);
            return WindowAnswer::kDefault;
        case EventKind::kKeyDown:
            // HandleKeyDown returns 1 only for F10, so the other keys still get the system's
            // handling.
            if (!cwp::IsPlayingBack() && HandleKeyDown(a_eWindow, a_event) == 1) {
                return WindowAnswer::kZero;
            }
            return WindowAnswer::kDefault;
        case EventKind::kChar:
            // The playback test has to stand here because HandleCharacter has none of its own:
            // characters typed by playback go through it too.
            if (!cwp::IsPlayingBack() && HandleCharacter(a_event.m_nCharacter) == 1) {
                return WindowAnswer::kZero;
            }
            return WindowAnswer::kDefault;
        case EventKind::kSysKeyDown:
            return cwp::OnSysKeyDown(a_event);
        case EventKind::kSysKeyUp:
            return cwp::OnSysKeyUp(a_event);
        case EventKind::kSysChar:
            // The character that follows Alt+Enter is swallowed; the system would beep at an Alt
            // character that no menu knows.
            return a_event.m_nCharacter == cwp::kCarriageReturn && a_event.m_bAltDown ? WindowAnswer::kZero
                                                                                         : WindowAnswer::kDefault;
        case EventKind::kMouseMove:
        case EventKind::kLeftButtonDown:
        case EventKind::kLeftButtonUp:
        case EventKind::kLeftButtonDoubleClick:
        case EventKind::kRightButtonDown:
        case EventKind::kRightButtonUp:
        case EventKind::kMiddleButtonDown:
        case EventKind::kMiddleButtonUp:
        case EventKind::kMouseWheel:
            // The window system captures the pointer for a window while one of its buttons is held.
            cwp::ForwardMouse(a_event);
            return WindowAnswer::kDefault;
        case EventKind::kInputLanguageChange:
        case EventKind::kImeStartComposition:
        case EventKind::kImeComposition:
        case EventKind::kImeEndComposition:
        case EventKind::kImeChar:
            return cwp::OnImeEvent(a_event);
        case EventKind::kNone:
        // A key release needs no work here; the input devices have already had the event from
        // DispatchWindowEvent.
        case EventKind::kKeyUp:
            return WindowAnswer::kDefault;
    }
    // Reached only by a kind outside the enumeration. The switch has no default label, so a
    // compiler can warn when a new kind is left out.
    return WindowAnswer::kDefault;
}

// Returns 1 when the system must not see the key and 0 otherwise, even if the GUI has been given
// it. Keys pressed during playback are neither recorded nor passed on.
int HandleKeyDown(ClientWindow /*a_eWindow*/, const qdv::window::Event& a_event)
{
    if (cwp::IsPlayingBack()) {
        return 0;
    }
    if (CQDClientApp* l_pApp = cwp::App()) {
        l_pApp->WriteCaptureKeyRecord('K', a_event.m_nVirtualKey);
    }
    const bool l_bFromMessages = cwp::IsKeyboardFromMessages();
    const int32_t l_nKey = a_event.m_nVirtualKey;
    switch (l_nKey) {
        case kVirtualKeyLeft:
        case kVirtualKeyUp:
        case kVirtualKeyRight:
        case kVirtualKeyDown:
            // The arrows go to the console line and to the GUI alike. ConsoleLineKey ignores them
            // while the line is closed, but the GUI gets them even while it is open.
            if (l_bFromMessages) {
                ConsoleLineKey(l_nKey);
            }
            cwp::GuiKeyDown(l_nKey + cwp::kGuiKeyOffset);
            return 0;
        case kVirtualKeyEnd:
        case kVirtualKeyHome:
        // The page keys page through a list, as the arrows step through it.
        case kVirtualKeyPageUp:
        case kVirtualKeyPageDown:
            cwp::GuiKeyDown(l_nKey + cwp::kGuiKeyOffset);
            return 0;
        case kVirtualKeyInsert:
            // Shift+Insert is turned into the paste key. Insert alone does nothing here.
            if (a_event.m_bShiftDown && l_bFromMessages) {
                cwp::GuiKeyDown(kGuiKeyPaste);
            }
            return 0;
        case kGuiKeyPaste:
            if (l_bFromMessages) {
                cwp::GuiKeyDown(kGuiKeyPaste);
            }
            return 0;
        case kVirtualKeyDelete:
            cwp::GuiKeyDown(cwp::kGuiKeyDelete);
            return 0;
        case kVirtualKeyF10:
            // Consumed, so that the system menu does not open.
            return 1;
        default:
            return 0;
    }
}

// Offers a character in a fixed order: the console key, the open line, the GUI, and last the Enter
// that opens a line. It returns 1 if the console took the character. One taken by the GUI gives 0,
// the same as one nobody wanted.
int HandleCharacter(uint32_t a_nCharacter)
{
    CQDConsoleLine& r_line = GetConsoleLine();
    CQDClientApp* l_pApp = cwp::App();
    // Recorded during playback too: the record file then shows what playback typed.
    if (l_pApp != nullptr) {
        // The record keeps the low 16 bits, enough for both bytes of a double-byte character.
        l_pApp->WriteCaptureKeyRecord('C', static_cast<int32_t>(a_nCharacter & 0xFFFFu));
    }
    const int32_t l_nLanguage = l_pApp != nullptr ? l_pApp->GetInternal()->m_nLanguage : 0;
    const uint32_t l_nConsoleKey =
        l_nLanguage == cwp::kDegreeSignLanguage ? cwp::kConsoleKeyDegree : cwp::kConsoleKeyBacktick;
    CTavInput* l_pInput = cwp::Input();
    // Tested before the question of who holds the keyboard, so that this key can open the line
    // even while the input device has it.
    if (a_nCharacter == l_nConsoleKey) {
        if (r_line.m_bShown != 0) {
            cwp::RestoreKeyboard(r_line);
            // Closing with the console key keeps the typed text, which is there again when the
            // line is reopened. Escape clears it.
            r_line.m_bShown = 0;
            return 1;
        }
        // The line types through the window messages while it is open.
        r_line.m_bKeyboardToRestore = l_pInput != nullptr && l_pInput->IsKeyboardFromMessages() == 0 ? 1 : 0;
        // Must come after the flag above is set: once the keyboard is released, the device can no
        // longer tell whether it had held it.
        if (l_pInput != nullptr) {
            l_pInput->ReleaseKeyboard();
        }
        if (l_pApp != nullptr) {
            l_pApp->ClearClientHeldInput();
        }
        r_line.m_bShown = 1;
        // The console line takes plain characters: no composition while it is open.
        if (IsDoubleByteText() != 0) {
            SetImeOpen(0);
        }
        return 1;
    }
    if (!cwp::IsKeyboardFromMessages()) {
        return 0;
    }
    if (r_line.m_bShown != 0) {
        // An open line takes each character that gets this far, so typing a command never reaches
        // the GUI.
        ConsoleLineCharacter(a_nCharacter);
        return 1;
    }
    CGuiMan* l_pGui = cwp::Gui();
    if (l_pGui != nullptr && l_pGui->OnChar(a_nCharacter) != 0) {
        return 0;
    }
    // Enter that no control takes opens an empty line.
    if (a_nCharacter == cwp::kLineFeed || a_nCharacter == cwp::kCarriageReturn) {
        // Text left from a line closed with the console key is dropped. No keyboard has to be
        // restored later, since characters already come from the messages at this point.
        cwp::ClearLine(r_line);
        r_line.m_bShown = 1;
        return 1;
    }
    return 0;
}

// Edits the open line by one character or closes it. HandleCharacter calls this only while the
// line is shown.
void ConsoleLineCharacter(uint32_t a_nCharacter)
{
    CQDConsoleLine& r_line = GetConsoleLine();
    switch (a_nCharacter) {
        case cwp::kEscape:
            cwp::RestoreKeyboard(r_line);
            r_line.m_bShown = 0;
            cwp::ClearLine(r_line);
            return;
        case cwp::kLineFeed:
        case cwp::kCarriageReturn:
            cwp::RestoreKeyboard(r_line);
            r_line.m_bShown = 0;
            PostString("* ", 0, 0, cwp::kEnteredLineSeconds);
            PostString(r_line.m_aLine, 2, 0, cwp::kEnteredLineSeconds);
            // Marks the line and leaves its text standing, because UpdateConsoleOverlay still has
            // to read it. Clearing it here would run an empty command.
            r_line.m_bLineEntered = 1;
            return;
        case cwp::kBackspace: {
            const int32_t l_nLength = cwp::LineLength(r_line);
            if (l_nLength > 0 && r_line.m_nCursor > 0) {
                r_line.m_nCursor = std::min(r_line.m_nCursor, l_nLength);
                // The ranges overlap, hence memmove, and the 1 added takes the terminator along.
                // In "abc" with the cursor at 2, two bytes move from place 2 to 1, giving "ac"
                // with the cursor at 1.
                std::memmove(r_line.m_aLine + r_line.m_nCursor - 1, r_line.m_aLine + r_line.m_nCursor,
                             static_cast<size_t>(l_nLength - r_line.m_nCursor + 1));
                --r_line.m_nCursor;
            }
            return;
        }
        case cwp::kTab:
            cwp::CompleteLine(r_line);
            return;
        default:
            // A double-byte character goes in as its two bytes, lead byte first.
            if (a_nCharacter > 0xFF) {
                // For 0x8140 this puts in 0x81, and the line after it puts in 0x40. A character up
                // to 0xFF goes in as one byte.
                cwp::InsertByte(r_line, static_cast<char>((a_nCharacter >> 8) & 0xFF));
            }
            cwp::InsertByte(r_line, static_cast<char>(a_nCharacter & 0xFF));
            return;
    }
}

// Left and Right move the cursor; Up and Down step through the history. A history position runs
// from 0, the oldest entry, to the count, which stands for the empty line after the newest.
void ConsoleLineKey(int32_t a_nVirtualKey)
{
    CQDConsoleLine& r_line = GetConsoleLine();
    if (r_line.m_bShown == 0) {
        return;
    }
    const int32_t l_nLength = cwp::LineLength(r_line);
    if (a_nVirtualKey == kVirtualKeyLeft) {
        r_line.m_nCursor = std::max(r_line.m_nCursor - 1, 0);
    } else if (a_nVirtualKey == kVirtualKeyRight) {
        r_line.m_nCursor = std::min(r_line.m_nCursor + 1, l_nLength);
    }
    const int l_nCount = GetConsoleHistory().Num();
    // With no history the cursor has still moved; only the recall is left out, as there is no
    // entry to index.
    if (l_nCount == 0) {
        return;
    }
    const int l_nIndex = std::min(GetConsoleHistoryPosition(), l_nCount);
    if (a_nVirtualKey == kVirtualKeyUp) {
        // With three entries and the position at 3, Up recalls 2, then 1, then 0, and stays at 0.
        cwp::RecallHistory(r_line, std::max(l_nIndex - 1, 0));
    } else if (a_nVirtualKey == kVirtualKeyDown) {
        // From entry 2 of three, 2 + 1 reaches the count, so Down empties the line and sets the
        // position to 3. The next Up then brings back the newest entry.
        if (l_nIndex + 1 >= l_nCount) {
            SetConsoleHistoryPosition(l_nCount);
            cwp::ClearLine(r_line);
        } else {
            cwp::RecallHistory(r_line, l_nIndex + 1);
        }
    } else if (a_nVirtualKey == kVirtualKeyRight && l_nLength == 0) {
        // Right on an empty line recalls the entry at the present position. Past the newest, where
        // the position equals the count, it takes one less to stay on an existing entry.
        cwp::RecallHistory(r_line, l_nIndex == l_nCount ? l_nIndex - 1 : l_nIndex);
    }
}

// Posts the prompt in column 0 and the text from column 2 on. The cursor in DrawConsoleOverlay
// adds the same 2, so the two must change together.
void PostConsoleLine()
{
    const CQDConsoleLine& l_line = GetConsoleLine();
    if (l_line.m_bShown != 0) {
        PostString(">", 0, 0, cwp::kEnteredLineSeconds);
        PostString(l_line.m_aLine, 2, 0, cwp::kEnteredLineSeconds);
    }
}

// Meant to be called regularly: it posts the open line anew and runs an entered one. A command
// therefore runs here and not inside the handling of the key that entered it.
void UpdateConsoleOverlay()
{
    CQDConsoleLine& r_line = GetConsoleLine();
    PostConsoleLine();
    if (r_line.m_bLineEntered != 0) {
        // Lines typed here are the ones the history steps through.
        const int l_bWasRecording = SetConsoleHistory(1);
        const std::string l_sAnswer = RunConsoleCommand(r_line.m_aLine);
        // Puts back the former setting, so that commands run from elsewhere are recorded or not,
        // as before.
        SetConsoleHistory(l_bWasRecording);
        PostString(l_sAnswer.c_str(), 0, 1, cwp::kEnteredLineSeconds);
        // Only now is the text no longer needed, since the command was read straight from the
        // line. Resetting the flag keeps it from running again at the next call.
        cwp::ClearLine(r_line);
        r_line.m_bLineEntered = 0;
    }
}

void DrawConsoleOverlay(uint32_t a_nWidth, uint32_t a_nHeight, float a_fElapsed, bool a_bCursor)
{
    // GL calls need a current context, so without one not even the posted strings are drawn.
    if (qdv::window::GetCurrentContext() == nullptr) {
        return;
    }
    // Stands before the cursor tests, so answers and completions are drawn even when the console
    // line is closed.
    DrawPostedStrings(a_nWidth, a_nHeight, a_fElapsed);
    const CQDConsoleLine& l_line = GetConsoleLine();
    // The height test keeps the cursor's baseline from falling below the bottom edge: at exactly
    // one cell it stands at 2. The font comes last, so it is built only when a cursor is really to
    // be drawn and does not exist yet.
    if (!a_bCursor || l_line.m_bShown == 0 || a_nHeight < kPostedCellHeight ||
        (GetDebugFontBase() == 0 && BuildDebugFont() == 0)) {
        return;
    }
    // The colour is GL state and has to be set before the text it applies to. The cursor's column
    // is its place in the line plus 2, so cursor 3 is drawn in column 5, under the text.
    qdv::gl::GL().glColor4f(0.7f, 0.7f, 0.3f, 1.0f);
    // Row 0 from the top, on the baseline the posted strings of that row stand on.
    DrawDebugText((l_line.m_nCursor + 2) * kPostedCellWidth,
                  static_cast<int32_t>(a_nHeight) - kPostedCellHeight + 2, "_", a_nWidth, a_nHeight);
}

// The entry point for events of the render window. The order matters: devices first, then the
// window procedure, then the follow-up for an input method's character.
void DispatchWindowEvent(const qdv::window::Event& a_event)
{
    using qdv::window::EventKind;
    // Somebody is at the controls once a key or a button is pressed: from then on the front end
    // waits for their choices instead of making its own (a headless run driven by its input).
    switch (a_event.m_eKind) {
    case EventKind::kKeyDown:
    case EventKind::kSysKeyDown:
    case EventKind::kLeftButtonDown:
    case EventKind::kLeftButtonDoubleClick:
    case EventKind::kRightButtonDown:
    case EventKind::kMiddleButtonDown:
        // Moving the mouse, turning the wheel or releasing a key or button does not count as
        // somebody being there, and nothing in this function sets the flag back.
        GetClientProgram().m_bUnattended = false;
        break;
    default:
        break;
    }
    // The input devices hear every event before the window procedure does.
    if (CTavInput* l_pInput = cwp::Input()) {
        l_pInput->ReceiveDeviceEvent(a_event);
    }
    const WindowAnswer l_eAnswer = MainWindowProc(ClientWindow::kRender, a_event);
    // The system's own handling of an input method's character types it as a character.
    if (l_eAnswer == WindowAnswer::kDefault && a_event.m_eKind == EventKind::kImeChar) {
        // Works on a copy with only the kind changed, so the character, time and key states stay
        // those of the original. The second answer is not used, as nothing further follows from
        // it.
        qdv::window::Event l_character = a_event;
        l_character.m_eKind = EventKind::kChar;
        MainWindowProc(ClientWindow::kRender, l_character);
    }
}
