// The window procedure of the game client's windows: what each window event sets off (activation,
// full-screen switches, closing, keys and characters), and the engine console's input line that
// the keyboard types into. The main loop draws the line and runs an entered one.
//
// Every reaction tests the objects it uses (input devices, GUI manager, renderer context, server
// application) and skips what is missing, so events that arrive before start-up get the default
// answer and nothing else.
#pragma once

#include <cstdint>

#include "platform/windowevent.h"

// The two windows the procedure serves.
enum class ClientWindow : uint8_t { kMain, kRender };

// What the procedure answers: the window system's default handling, or 0 (the event is done).
enum class WindowAnswer : uint8_t { kDefault, kZero };

// Windows virtual-key codes the procedure routes by.
constexpr int32_t kVirtualKeyBack = 0x08;
constexpr int32_t kVirtualKeyReturn = 0x0D;
constexpr int32_t kVirtualKeyMenu = 0x12;
constexpr int32_t kVirtualKeyPageUp = 0x21;
constexpr int32_t kVirtualKeyPageDown = 0x22;
constexpr int32_t kVirtualKeyEnd = 0x23;
constexpr int32_t kVirtualKeyHome = 0x24;
constexpr int32_t kVirtualKeyLeft = 0x25;
constexpr int32_t kVirtualKeyUp = 0x26;
constexpr int32_t kVirtualKeyRight = 0x27;
constexpr int32_t kVirtualKeyDown = 0x28;
constexpr int32_t kVirtualKeyInsert = 0x2D;
constexpr int32_t kVirtualKeyDelete = 0x2E;
constexpr int32_t kVirtualKeyF4 = 0x73;
constexpr int32_t kVirtualKeyF10 = 0x79;
// The GUI reads this key code as paste.
constexpr int32_t kGuiKeyPaste = 0x16;

// The engine console's input line, one for the program.
struct CQDConsoleLine {
    static constexpr int32_t kBufferSize = 512;
    // Characters the line holds at most.
    static constexpr int32_t kMaxLength = 501;
    // History entries are copied with at most this many characters.
    static constexpr int32_t kHistoryCopy = 80;
    // Tab shows at most this many candidates and steps the first one on by kCandidateStep.
    static constexpr int32_t kShownCandidates = 15;
    static constexpr int32_t kCandidateStep = 5;

    int32_t m_bShown = 0;
    char m_aLine[kBufferSize] = {};
    int32_t m_nCursor = 0;
    // Enter was pressed: the main loop runs the line and clears it.
    int32_t m_bLineEntered = 0;
    // The line was opened while the input device had the keyboard; closing it gives it back.
    int32_t m_bKeyboardToRestore = 0;
    // The first candidate the next Tab shows.
    int32_t m_nCompletionStart = 0;
};

CQDConsoleLine& GetConsoleLine();

WindowAnswer MainWindowProc(ClientWindow a_eWindow, const qdv::window::Event& a_event);
// A key-down event: 1 when the key was consumed (the procedure then answers 0), else 0.
int HandleKeyDown(ClientWindow a_eWindow, const qdv::window::Event& a_event);
// 1 when the character was consumed, else 0.
int HandleCharacter(uint32_t a_nCharacter);
void ConsoleLineCharacter(uint32_t a_nCharacter);
void ConsoleLineKey(int32_t a_nVirtualKey);
// While the line is shown it stands in the on-screen text layer behind ">" (the loading frame's part).
void PostConsoleLine();
// The main loop's part: the line posted as above; an entered line runs in the engine console
// (recorded in its history) and its answer is shown.
void UpdateConsoleOverlay();
// Draws the on-screen text layer into a viewport of that size, its texts aged by the elapsed
// seconds, and with the cursor asked for, while the line is shown, its cursor "_" on row 0.
// Nothing without a context.
void DrawConsoleOverlay(uint32_t a_nWidth, uint32_t a_nHeight, float a_fElapsed, bool a_bCursor = true);
// One event of the window layer's pump: to the input devices first, then to the window procedure.
void DispatchWindowEvent(const qdv::window::Event& a_event);
