// The game client program around its frames: the single-instance guard, the root objects, the two
// windows and their title, the command line, the one-thread main loop that alternates window
// messages with a client frame and a frame of the in-process server, the display-mode switch and
// the loading frame that keeps the window alive while the loop is held.
//
// Window messages are the program's own queue: the window layer, the signal handlers and the
// client post into it, and the loop takes one message per pass. Headless (the "-headless" switch,
// or no display) draws into an EGL pbuffer on Mesa's surfaceless platform over a listed desktop of
// display modes, with the null sound device, and runs the same loop.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "clientapp/clientautoplay.h"
#include "platform/window.h"
#include "clientapp/qdclientwindowproc.h"
#include "tavbase/tavstring.h"

class ConsoleFunc;
class CGuiMan;
class CLumarin;
class CLumarinInterface;
class CTavInput;
class CTavResMan;
class CTavSound;
class CTlkTable;
class CQDClientApp;
class CQDRules;

// The window messages the loop knows.
constexpr uint32_t kClientMessageQuit = 0x0012;
constexpr uint32_t kClientMessageActivateApp = 0x001C;

// The program's exit statuses (the README lists them): 0 only when the player quit; every way a
// join fails or a game's connection ends has a status of its own, so that whoever started the
// client can tell them apart.
constexpr int32_t kClientExitQuit = 0;
// Another copy runs, no window could be made, or a test driver's command file failed.
constexpr int32_t kClientExitNotStarted = 1;
// No server answered the connection request (none at that address, or no such host).
constexpr int32_t kClientExitNoAnswer = 2;
constexpr int32_t kClientExitWrongPassword = 3;
constexpr int32_t kClientExitServerFull = 4;
// The server refused the connection for another reason, or the request could not be sent.
constexpr int32_t kClientExitRefused = 5;
// The server fell silent for the connection time-out.
constexpr int32_t kClientExitConnectionLost = 6;
// The server ended the connection (it shut down or removed the player).
constexpr int32_t kClientExitServerEnded = 7;
// The command line holds an option the client does not know, an option without its value, or an
// argument that is no option; nothing was started. (2, the usual status of a wrong command line,
// already tells a script that no server answered.)
constexpr int32_t kClientExitBadCommandLine = 8;
// The status of a join the network layer ended with the refusal or result code.
int32_t ClientExitStatusOfConnectResult(int32_t a_nCode);

struct CQDClientWindowMessage {
    uint32_t m_nMessage = 0;
    int64_t m_nWParam = 0;
};

// The display-mode request the loop serves once per pass.
constexpr int32_t kDisplayRequestNone = 0;
constexpr int32_t kDisplayRequestWindowed = 1;
constexpr int32_t kDisplayRequestFullScreen = 2;

class CQDClientProgram {
public:
    CQDClientProgram();
    ~CQDClientProgram();
    CQDClientProgram(const CQDClientProgram&) = delete;
    CQDClientProgram& operator=(const CQDClientProgram&) = delete;

    void PostMessage(uint32_t a_nMessage, int64_t a_nWParam);
    // Takes the next message; false when none waits.
    bool TakeMessage(CQDClientWindowMessage& r_message);
    bool HasMessage() const { return !m_messages.empty(); }
    // Records one step of the program's start-up or shut-down (printed as it happens when headless).
    void RecordStep(const char* a_pStep);

    int32_t m_bQuit = 0;
    int32_t m_nDisplayModeRequest = kDisplayRequestNone;
    int32_t m_bAllowWindowedMode = 0;
    uint32_t m_nWidth = 800;
    uint32_t m_nHeight = 600;
    uint32_t m_nRefreshRate = 60;
    uint32_t m_nColourBits = 32;
    int32_t m_bSoundDisabled = 0;
    bool m_bHeadless = false;
    // Nobody is at the screen (the headless program): the front end makes the choices a player
    // would make on the panels of a "+connect" join.
    bool m_bUnattended = false;
    // The desktop's size, read when a window is asked for.
    uint32_t m_nDesktopWidth = 1920;
    uint32_t m_nDesktopHeight = 1080;
    CTavString m_sMainWindowTitle;
    std::unique_ptr<qdv::window::GLWindow> m_pRenderWindow;
    // Render windows that a display-mode change replaced; the system keeps them to the end.
    std::vector<std::unique_ptr<qdv::window::GLWindow>> m_aOldRenderWindows;
    int32_t m_nRenderWindowsMade = 0;
    CLumarin* m_pLumarin = nullptr;
    // The program-wide services that the client's start-up makes and its uninitialisation frees.
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTavInput> m_pInput;
    std::unique_ptr<CGuiMan> m_pGuiMan;
    std::unique_ptr<CTavSound> m_pSound;
    std::unique_ptr<CLumarinInterface> m_pLumarinInterface;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    // Made by the second start-up step and shared with the in-process server.
    std::unique_ptr<CQDRules> m_pRules;
    // The game runs minimised: windowed play was refused on a small desktop.
    int32_t m_bMinimised = 0;
    // Set once a frame: the world timer's step in seconds.
    float m_fEngineFrameTime = 0.0f;
    uint32_t m_nFrames = 0;
    // "--frames-report": frames per second and the slowest frame are printed when the loop ends.
    bool m_bFramesReport = false;
    std::chrono::steady_clock::time_point m_firstFrameEnd;
    std::chrono::steady_clock::time_point m_lastFrameEnd;
    double m_fSlowestFrameSeconds = 0.0;
    // The report's processor time (every thread of the process, the rasterizer's too) and GL
    // calls, at the first and the last frame end.
    double m_fFirstFrameCpuSeconds = 0.0;
    double m_fLastFrameCpuSeconds = 0.0;
    unsigned long long m_nFirstFrameGLCalls = 0;
    unsigned long long m_nLastFrameGLCalls = 0;
    // Headless runs end with a quit message after this many frames (0: no limit).
    uint32_t m_nFrameLimit = 0;
    // Headless runs under test: the least time of a frame in milliseconds (QDCLIENT_LEAST_FRAME_MS;
    // 0: none). A test waits for what the game does, and frames drawn faster than that only take
    // processor time from the server and the other tests beside it.
    uint32_t m_nLeastFrameMs = 0;
    std::chrono::steady_clock::time_point m_pacedFrameEnd;
    // The test driver's command file ("--autoplay <file>", or the file QDCLIENT_AUTOPLAY names when
    // no switch gives one), worked through after each frame.
    std::unique_ptr<CQDClientAutoplay> m_pAutoplay;
    uint32_t m_nLoadingFrames = 0;
    std::vector<std::string> m_aSteps;
    bool m_bEchoSteps = false;
    // The client's engine console command, registered for the program's run.
    std::unique_ptr<ConsoleFunc> m_pTilePathNodesCommand;
    std::unique_ptr<ConsoleFunc> m_pRenderAABBCommand;
    // "setchatbuffersize": the size of the HUD's chat history.
    std::unique_ptr<ConsoleFunc> m_pChatBufferSizeCommand;
    // The engine console's input line.
    CQDConsoleLine m_consoleLine;

private:
    std::deque<CQDClientWindowMessage> m_messages;
};

// The program's state; one per process.
CQDClientProgram& GetClientProgram();
// Starts afresh (tests).
void ResetClientProgram();

// The program: the lock, the root objects, start-up, the loop, shut-down. 1 when another copy runs
// or no window could be made (each said on the error output), -1 when start-up failed, else the
// quit message's exit code (one of the statuses above).
int ClientMain(int a_nCount, char** a_pArguments);
// The client goes live: it is activated, the engine console runs "startup.txt", the shell opens.
void EnterShell(CQDClientApp* a_pApp);

// The desktop a headless client runs on: the modes a common display lists, largest first (down to
// 640 x 480, so that a small window asked for in ".\qdv.ini" is one of them).
const std::vector<qdv::window::DisplayMode>& HeadlessDesktopModes();

// The lock file that keeps a second client from starting: the named lock "quarrydeep", which the
// launcher, the configuration program, the updater and the tools take as well.
std::string ClientInstanceLockPath();
// Internal name, "    v", installed version, ".", private build.
CTavString GetVersionTitle();
void UpdateMainWindowTitle();
// Makes the render window (EGL pbuffer headless, SDL window on screen); false when none could be made.
bool CreateMainWindows();
bool CreateRenderWindow();
// The sound switch of ".\\qdv.ini" ([Sound Options] DisableSound); a missing key is written as 0.
void ReadSoundSwitch();
// The options of the command line, the program name first.
void ParseCommandLine(int a_nCount, char** a_pArguments);
// Before anything starts: false, with the problem in one line, where an argument is no option of
// ParseCommandLine (matched as it matches them), or an option that needs a value has none.
bool CheckCommandLine(int a_nCount, char** a_pArguments, std::string& r_sProblem);
// The options, as the usage lines printed after a problem.
const char* CommandLineUsage();
void SetDisplayMode(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nColourBits, int32_t a_bFullScreen);
// Serves a pending display-mode request.
void ServeDisplayModeRequest();
void DrawLoadingFrame(float a_fSeconds, int32_t a_bPumpServer, int32_t a_bNoDraw);
void LoadingFrameHook();
// One pass of the main loop: false when it ends (the quit message's code in r_nExitCode).
bool RunMainLoopPass(int64_t& r_nExitCode);
// Registers "rendertilepathnodes" (a number: nonzero draws the tiles' path nodes) for the run.
void RegisterClientConsoleCommands();
void UnregisterClientConsoleCommands();
// Fills the password of the direct-connect request from QDCLIENT_PASSWORD (kept out of the
// process list); a "+password" of the command line wins.
void ApplyEnvironmentPassword();
