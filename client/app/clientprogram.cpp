#include "clientapp/clientprogram.h"
#include "clientworld/qdcarea.h"
#include "clientapp/clientautoplay.h"
#include "clientapp/clientconvertportrait.h"
#include "clientapp/clientgmconsole.h"
#include "clientcontrol/qdcplayerinput.h"
#include "clientworld/qdccameracommands.h"
#include "clientgui/partynamecommands.h"

#include <unistd.h>

#include <csignal>
#include <ctime>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientmultiplayer/paneldirectconnect.h"
#include "gamerules/programkind.h"
#include "gamerules/qdrules.h"
#include "lumarin/batchsource.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineswitches.h"
#include "lumarin/engineclock.h"
#include "lumarin/lumarin.h"
#include "lumarin/lumarininterface.h"
#include "lumarin/lumhost.h"
#include "lumarin/texturebudget.h"
#include "lumarin/vertexmemory.h"
#include "net/networklayer.h"
#include "platform/process.h"
#include "platform/gldispatch.h"
#include "platform/instance.h"
#include "platform/os.h"
#include "platform/windowpump.h"
#include "serverapp/qdappmanager.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "tavinput/tavinput.h"

namespace client_program {

constexpr int32_t kClientVertexMemoryBytes = 16777216;

// The program's holder is never destroyed by the static destructors at exit: the engine's pools
// and caches that the program's GUI and scenes give their parts back to are function statics made
// after it, so they would be gone first. A program that was not reset lives until the process ends.
std::unique_ptr<CQDClientProgram>& ProgramHolder()
{
    static auto* s_pHolder = new std::unique_ptr<CQDClientProgram>();
    return *s_pHolder;
}
volatile std::sig_atomic_t s_bSignalled = 0;

void OnQuitSignal(int /*a_nSignal*/)
{
    s_bSignalled = 1;
}

CQDClientApp* ClientApp()
{
    return GetQDClientApp();
}

bool HasDisplay()
{
    for (const char* l_pName : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* l_pValue = std::getenv(l_pName);
        if (l_pValue != nullptr && l_pValue[0] != '\0') {
            return true;
        }
    }
    return false;
}

// Option names of the command line: "-" options by their first four characters with case, "+"
// options whole and without case.
bool IsDashOption(const char* a_pArgument, const char* a_pOption)
{
    return std::strncmp(a_pArgument, a_pOption, 4) == 0;
}

bool IsPlusOption(const char* a_pArgument, const char* a_pOption)
{
    return strcasecmp(a_pArgument, a_pOption) == 0;
}

// Deactivation minimises the game; the window procedure does the rest of the activation.
void DispatchClientMessage(const CQDClientWindowMessage& a_message)
{
    CQDClientProgram& r_program = GetClientProgram();
    if (a_message.m_nMessage == kClientMessageActivateApp) {
        r_program.m_bMinimised = a_message.m_nWParam == 0 ? 1 : 0;
        qdv::window::Event l_event;
        l_event.m_eKind = qdv::window::EventKind::kAppActivate;
        l_event.m_nParam = a_message.m_nWParam != 0 ? 1 : 0;
        MainWindowProc(ClientWindow::kRender, l_event);
    }
}

// Every waiting message, while the loop is held; a quit message ends the loop at its next test.
void DispatchWaitingMessages()
{
    CQDClientProgram& r_program = GetClientProgram();
    CQDClientWindowMessage l_message;
    while (r_program.TakeMessage(l_message)) {
        if (l_message.m_nMessage == kClientMessageQuit) {
            r_program.m_bQuit = 1;
        } else {
            DispatchClientMessage(l_message);
        }
    }
    qdv::window::Event l_event;
    while (qdv::window::PollEvent(l_event)) {
        DispatchWindowEvent(l_event);
    }
}

// The desktop: the first mode the display lists (the largest), or what was known before.
void ReadDesktopRect()
{
    CQDClientProgram& r_program = GetClientProgram();
    qdv::window::DisplayMode l_mode;
    if (qdv::window::GetDisplayModes().Enumerate(0, l_mode)) {
        r_program.m_nDesktopWidth = l_mode.m_nWidth;
        r_program.m_nDesktopHeight = l_mode.m_nHeight;
    }
}

void ClearFrameBuffers()
{
    if (qdv::window::GetCurrentContext() == nullptr) {
        return;
    }
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    r_gl.glDisable(GL_LIGHT0);
}

void SwapRenderWindow()
{
    CQDClientProgram& r_program = GetClientProgram();
    if (r_program.m_pRenderWindow != nullptr && qdv::window::GetCurrentContext() != nullptr) {
        r_program.m_pRenderWindow->SwapBuffers();
    }
}

void RenderTilePathNodesCommand(char* a_pArgument)
{
    if (CQDClientApp* l_pApp = ClientApp()) {
        l_pApp->SetRenderTilePathNodes(a_pArgument != nullptr && CTavString(a_pArgument).AsINT() != 0 ? 1 : 0);
    }
}

// The reply texts live as long as the program; the console only reads them.
char* SetChatBufferSizeCommand(char* a_pArgument)
{
    static char s_aReply[64];
    CQDClientApp* l_pApp = ClientApp();
    const char* l_pReply = CQDGuiInGame::SetChatBufferSizeCommand(l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr,
                                                                  a_pArgument);
    std::snprintf(s_aReply, sizeof(s_aReply), "%s", l_pReply);
    return s_aReply;
}

}  // namespace client_program

const std::vector<qdv::window::DisplayMode>& HeadlessDesktopModes()
{
    static const std::vector<qdv::window::DisplayMode> s_modes = {
        {1920, 1080, 32, 60}, {1280, 1024, 32, 60}, {1024, 768, 32, 60}, {800, 600, 32, 60}, {640, 480, 32, 60}};
    return s_modes;
}

void RegisterClientConsoleCommands()
{
    GetClientProgram().m_pChatBufferSizeCommand =
        std::make_unique<ConsoleFunc>("setchatbuffersize", &client_program::SetChatBufferSizeCommand);
    GetClientProgram().m_pTilePathNodesCommand =
        std::make_unique<ConsoleFunc>("rendertilepathnodes", &client_program::RenderTilePathNodesCommand);
    GetClientProgram().m_pRenderAABBCommand = std::make_unique<ConsoleFunc>("renderaabb", &CQDCArea::RenderAABBCommand);
    RegisterGameMasterConsoleCommands();
    RegisterCameraCommands();
    RegisterPlayerControlConsoleCommands();
    // ---- party names ----
    RegisterPartyNameCommands();
    // ---- end party names ----
    // ---- portrait conversion ----
    RegisterConvertPortraitCommand();
    // ---- remote administration ----
    RegisterAdminConsoleCommands();
}

void UnregisterClientConsoleCommands()
{
    GetClientProgram().m_pChatBufferSizeCommand.reset();
    GetClientProgram().m_pTilePathNodesCommand.reset();
    GetClientProgram().m_pRenderAABBCommand.reset();
    UnregisterCameraCommands();
    UnregisterGameMasterConsoleCommands();
    UnregisterPlayerControlConsoleCommands();
    // ---- party names ----
    UnregisterPartyNameCommands();
    // ---- end party names ----
    // ---- portrait conversion ----
    UnregisterConvertPortraitCommand();
    // ---- remote administration ----
    UnregisterAdminConsoleCommands();
}

CQDClientProgram::CQDClientProgram() = default;

CQDClientProgram::~CQDClientProgram() = default;

void CQDClientProgram::PostMessage(uint32_t a_nMessage, int64_t a_nWParam)
{
    m_messages.push_back({a_nMessage, a_nWParam});
}

bool CQDClientProgram::TakeMessage(CQDClientWindowMessage& r_message)
{
    if (m_messages.empty()) {
        return false;
    }
    r_message = m_messages.front();
    m_messages.pop_front();
    return true;
}

void CQDClientProgram::RecordStep(const char* a_pStep)
{
    m_aSteps.emplace_back(a_pStep);
    if (m_bEchoSteps) {
        std::printf("qdclient: %s\n", a_pStep);
        std::fflush(stdout);
    }
}

int32_t ClientExitStatusOfConnectResult(int32_t a_nCode)
{
    switch (a_nCode) {
    case CNetworkLayerInternal::kRefusePassword:
        return kClientExitWrongPassword;
    case CNetworkLayerInternal::kRefuseFull:
        return kClientExitServerFull;
    case CNetworkLayerInternal::kRefuseTimedOut:
        return kClientExitNoAnswer;
    default:
        return kClientExitRefused;
    }
}

CQDClientProgram& GetClientProgram()
{
    std::unique_ptr<CQDClientProgram>& r_pProgram = client_program::ProgramHolder();
    if (r_pProgram == nullptr) {
        r_pProgram = std::make_unique<CQDClientProgram>();
    }
    return *r_pProgram;
}

void ResetClientProgram()
{
    client_program::ProgramHolder().reset();
}

std::string ClientInstanceLockPath()
{
    return qdv::instance::NamedLockPath("quarrydeep");
}

CTavString GetVersionTitle()
{
    CTavString l_sTitle;
    l_sTitle.Format("%s    v%s.%s", g_sInternalName.CStr(), g_sInstalledVersion.CStr(), g_sBuildNumber.CStr());
    return l_sTitle;
}

void UpdateMainWindowTitle()
{
    GetClientProgram().m_sMainWindowTitle = GetVersionTitle();
}

bool CreateMainWindows()
{
    UpdateMainWindowTitle();
    return CreateRenderWindow();
}

bool CreateRenderWindow()
{
    CQDClientProgram& r_program = GetClientProgram();
    std::unique_ptr<qdv::window::GLWindow> l_pWindow =
        r_program.m_bHeadless
            ? qdv::window::CreateOffscreenWindow(static_cast<int32_t>(r_program.m_nWidth),
                                                 static_cast<int32_t>(r_program.m_nHeight))
            : qdv::window::CreateSdlWindow(r_program.m_sMainWindowTitle.CStr(),
                                           static_cast<int32_t>(r_program.m_nWidth),
                                           static_cast<int32_t>(r_program.m_nHeight));
    if (l_pWindow == nullptr) {
        return false;
    }
    // Shown and raised as it is made: without a window manager nothing else would map it.
    l_pWindow->Show();
    r_program.m_pRenderWindow = std::move(l_pWindow);
    ++r_program.m_nRenderWindowsMade;
    return true;
}

void ReadSoundSwitch()
{
    CTavString l_sValue;
    if (g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdv.ini"), CTavString("Sound Options"),
                                         CTavString("DisableSound"))) {
        GetClientProgram().m_bSoundDisabled = l_sValue.AsINT() != 0 ? 1 : 0;
    } else {
        g_pTavBase->m_pIni->WriteValue(CTavString("0"), CTavString(".\\qdv.ini"), CTavString("Sound Options"),
                                       CTavString("DisableSound"));
    }
}

void ParseCommandLine(int a_nCount, char** a_pArguments)
{
    using namespace client_program;
    CQDClientApp* l_pApp = ClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    for (int i = 1; i < a_nCount; ++i) {
        const char* l_pArgument = a_pArguments[i];
        const char* l_pNext = i + 1 < a_nCount ? a_pArguments[i + 1] : nullptr;
        if (l_pArgument[0] == '-') {
            if (IsDashOption(l_pArgument, "-ecf")) {
                l_pApp->StartInputCapture(CTavString(l_pNext != nullptr ? l_pNext : "capture"));
            } else if (IsDashOption(l_pArgument, "-epf")) {
                l_pApp->StartInputPlayback(CTavString(l_pNext != nullptr ? l_pNext : "capture"));
            } else if (IsDashOption(l_pArgument, "-epr")) {
                l_pApp->SetPlaybackRate(l_pNext != nullptr ? CTavString(l_pNext).AsINT() : 30);
            } else if (IsDashOption(l_pArgument, "-epm")) {
                continue;
            } else if (IsDashOption(l_pArgument, "-dmc")) {
                l_pApp->SetDungeonMasterClient(1);
                continue;
            } else {
                continue;
            }
        } else if (l_pArgument[0] == '+') {
            if (l_pNext == nullptr) {
                continue;
            }
            if (IsPlusOption(l_pArgument, "+connect")) {
                l_pApp->GetConnectTarget()->SetAddress(CTavString(l_pNext));
                // ---- direct connect request ----
                // The direct-connect panel, when it opens, connects at once.
                CPanelDirectConnect::CommandLineRequest() = 1;
                // ---- end direct connect request ----
            } else if (IsPlusOption(l_pArgument, "+password")) {
                l_pApp->GetConnectTarget()->SetPassword(CTavString(l_pNext));
            } else if (IsPlusOption(l_pArgument, "+LoadNewDDModule")) {
                l_pApp->SetNewDMModuleName(CTavString(l_pNext));
            } else if (IsPlusOption(l_pArgument, "+LoadNewModule")) {
                l_pApp->SetNewModuleName(CTavString(l_pNext));
            } else if (IsPlusOption(l_pArgument, "+TestNewModule")) {
                l_pApp->SetNewModuleName(CTavString(l_pNext));
                l_pApp->SetTestModule(1);
            } else {
                continue;
            }
        } else {
            continue;
        }
        // An option with a value took the next argument.
        if (l_pNext != nullptr) {
            ++i;
        }
    }
    if (l_pApp->IsDungeonMasterClient()) {
        l_pApp->SetNewDMModuleName(CTavString(""));
        l_pApp->SetNewModuleName(CTavString(""));
        l_pApp->SetTestModule(0);
    }
}

bool CheckCommandLine(int a_nCount, char** a_pArguments, std::string& r_sProblem)
{
    using namespace client_program;
    static const char* const s_aDashWithValue[] = {"-ecf", "-epf", "-epr"};
    static const char* const s_aDashAlone[] = {"-epm", "-dmc"};
    static const char* const s_aPlus[] = {"+connect", "+password", "+LoadNewDDModule", "+LoadNewModule", "+TestNewModule"};
    for (int i = 1; i < a_nCount; ++i) {
        const char* l_pArgument = a_pArguments[i];
        bool l_bKnown = false;
        if (l_pArgument[0] == '-') {
            for (const char* l_pOption : s_aDashWithValue) {
                if (IsDashOption(l_pArgument, l_pOption)) {
                    // Its value may be left out (a default stands in); one that follows is taken.
                    l_bKnown = true;
                    i += i + 1 < a_nCount ? 1 : 0;
                }
            }
            for (const char* l_pOption : s_aDashAlone) {
                l_bKnown = l_bKnown || IsDashOption(l_pArgument, l_pOption);
            }
        } else if (l_pArgument[0] == '+') {
            for (const char* l_pOption : s_aPlus) {
                if (IsPlusOption(l_pArgument, l_pOption)) {
                    if (i + 1 >= a_nCount) {
                        r_sProblem = std::string("the option '") + qdv::process::ShownArgument(l_pArgument) + "' needs a value";
                        return false;
                    }
                    l_bKnown = true;
                    ++i;
                }
            }
        } else {
            r_sProblem = std::string("'") + qdv::process::ShownArgument(l_pArgument) + "' is not an option";
            return false;
        }
        if (!l_bKnown) {
            r_sProblem = std::string("unknown option '") + qdv::process::ShownArgument(l_pArgument) + "'";
            return false;
        }
    }
    return true;
}

const char* CommandLineUsage()
{
    return "usage: qdclient [--headless] [+connect ADDRESS [+password TEXT]] [+LoadNewModule NAME]\n"
           "                [+TestNewModule NAME] [+LoadNewDDModule NAME] [-dmc] [-ecf [FILE]] [-epf [FILE]]\n"
           "                [-epr [RATE]] [--autoplay FILE]\n";
}

void ApplyEnvironmentPassword()
{
    CQDClientApp* l_pApp = client_program::ClientApp();
    CQDClientConnectTarget* l_pTarget = l_pApp != nullptr ? l_pApp->GetConnectTargetIfAny() : nullptr;
    const char* l_pPassword = std::getenv("QDCLIENT_PASSWORD");
    // Only a server named on the command line takes it; alone it must not end the client.
    if (l_pTarget != nullptr && l_pTarget->m_sPassword.IsEmpty() && l_pPassword != nullptr && l_pPassword[0] != '\0') {
        l_pTarget->SetPassword(CTavString(l_pPassword));
    }
}

void SetDisplayMode(uint32_t a_nWidth, uint32_t a_nHeight, uint32_t a_nColourBits, int32_t a_bFullScreen)
{
    using namespace client_program;
    CQDClientProgram& r_program = GetClientProgram();
    CQDClientApp* l_pApp = ClientApp();
    // A movie holds still while the context is made again, and makes its texture afresh after.
    const bool l_bMovie = l_pApp != nullptr && l_pApp->IsMoviePlaying() != 0;
    if (l_bMovie) {
        l_pApp->ToggleMoviePause();
    }
    if (r_program.m_pLumarin == nullptr) {
        return;
    }
    if (l_bMovie) {
        l_pApp->OnRendererReset();
    }
    // The clear colour (the area's sky) outlives the context it was set in.
    float l_aClear[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (qdv::window::GetCurrentContext() != nullptr) {
        qdv::gl::GL().glGetFloatv(GL_COLOR_CLEAR_VALUE, l_aClear);
    }
    r_program.m_pLumarin->DestroyContext(0);
    if (r_program.m_pRenderWindow != nullptr) {
        if (l_pApp != nullptr) {
            l_pApp->SetActive(0);
        }
        r_program.m_pInput.reset();
    }
    const uint32_t l_nWidthBefore = r_program.m_nWidth;
    const uint32_t l_nHeightBefore = r_program.m_nHeight;
    r_program.m_nWidth = a_nWidth;
    r_program.m_nHeight = a_nHeight;
    const bool l_bWindow = CreateRenderWindow();
    r_program.m_nWidth = l_nWidthBefore;
    r_program.m_nHeight = l_nHeightBefore;
    uint32_t l_nWidth = a_nWidth;
    uint32_t l_nHeight = a_nHeight;
    uint32_t l_nBits = a_nColourBits;
    if (a_bFullScreen != 0) {
        r_program.m_pLumarin->FindDisplayMode(l_nWidth, l_nHeight, l_nBits, r_program.m_nRefreshRate, 1);
    }
    int l_bContext = 0;
    if (l_bWindow) {
        l_bContext = r_program.m_pLumarin->CreateWindowContext(r_program.m_pRenderWindow.get(), l_nWidth, l_nHeight,
                                                               l_nBits, r_program.m_nRefreshRate, a_bFullScreen,
                                                               l_nBits, 24);
    }
    // The textures and the debug glyphs went with the old context: every one is read and uploaded
    // again into the new one.
    if (l_bContext != 0) {
        ReloadAllTextures();
    }
    // ---- the GUI on the window's size ----
    // A window made at its size sends no size event (an offscreen one none at all): the GUI learns
    // the size it lays the HUD out for here.
    if (l_bWindow && r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->OnScreenResize(r_program.m_pRenderWindow->GetClientWidth(),
                                            r_program.m_pRenderWindow->GetClientHeight());
    }
    // ---- end the GUI on the window's size ----
    r_program.m_pInput = std::make_unique<CTavInput>();
    // The new devices start with an empty control table: the player's keys are applied to them again.
    if (l_pApp != nullptr && l_pApp->GetInternal()->m_bKeyBindingsLoaded != 0) {
        l_pApp->GetInternal()->RegisterInputControls();
        l_pApp->SetActive(1);
    }
    if (l_bContext != 0) {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        r_gl.glEnable(GL_CULL_FACE);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_LIGHTING);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glEnable(GL_BLEND);
        r_gl.glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        r_gl.glEnable(GL_ALPHA_TEST);
        // The game draws its vertex data from 16 MB of vertex memory where the card has it (the
        // context itself has the vertex programs' matrices tracked).
        SetVertexMemorySize(kClientVertexMemoryBytes);
    }
    r_program.m_nDisplayModeRequest = kDisplayRequestNone;
    if (l_bContext != 0) {
        qdv::gl::GL().glClearColor(l_aClear[0], l_aClear[1], l_aClear[2], l_aClear[3]);
    }
    if (l_bMovie && l_pApp->IsMoviePlaying() != 0) {
        l_pApp->ToggleMoviePause();
    }
}

void ServeDisplayModeRequest()
{
    using namespace client_program;
    CQDClientProgram& r_program = GetClientProgram();
    const int32_t l_nRequest = r_program.m_nDisplayModeRequest;
    if (l_nRequest == kDisplayRequestNone) {
        return;
    }
    if (l_nRequest == kDisplayRequestWindowed && r_program.m_pLumarin != nullptr) {
        const uint32_t l_nWidth = r_program.m_nWidth;
        const uint32_t l_nHeight = r_program.m_nHeight;
        r_program.m_pLumarin->RestoreDesktopDisplay();
        r_program.m_nWidth = l_nWidth;
        r_program.m_nHeight = l_nHeight;
    }
    ReadDesktopRect();
    if (l_nRequest == kDisplayRequestWindowed) {
        if (r_program.m_nDesktopHeight <= 600 || r_program.m_nDesktopWidth <= 800) {
            // No room for a window: the game is minimised instead.
            DispatchClientMessage({kClientMessageActivateApp, 0});
            r_program.m_nDisplayModeRequest = kDisplayRequestNone;
        } else if (r_program.m_nDesktopHeight > r_program.m_nHeight && r_program.m_nDesktopWidth > r_program.m_nWidth) {
            SetDisplayMode(r_program.m_nWidth, r_program.m_nHeight, r_program.m_nColourBits, 0);
        } else {
            SetDisplayMode(800, 600, r_program.m_nColourBits, 0);
        }
        return;
    }
    SetDisplayMode(r_program.m_nWidth, r_program.m_nHeight, r_program.m_nColourBits,
                   l_nRequest == kDisplayRequestFullScreen ? 1 : 0);
}

void DrawLoadingFrame(float a_fSeconds, int32_t a_bPumpServer, int32_t a_bNoDraw)
{
    using namespace client_program;
    CQDClientProgram& r_program = GetClientProgram();
    ++r_program.m_nLoadingFrames;
    // The engine's frame starts: what the GUI draws steps by the time since the last frame, and
    // the frame after the load does not take the whole load as one step.
    UpdateEngineClock();
    const bool l_bDraw = a_bNoDraw == 0 && (ClientApp() == nullptr || ClientApp()->IsMoviePlaying() == 0);
    if (l_bDraw) {
        ClearFrameBuffers();
    }
    if (r_program.m_pGuiMan != nullptr) {
        r_program.m_pGuiMan->Update(a_fSeconds);
    }
    if (l_bDraw) {
        // The console line stays on the screen while the loop is held; it runs at the loop's next pass.
        PostConsoleLine();
        if (r_program.m_pRenderWindow != nullptr) {
            DrawConsoleOverlay(static_cast<uint32_t>(r_program.m_pRenderWindow->GetClientWidth()),
                               static_cast<uint32_t>(r_program.m_pRenderWindow->GetClientHeight()), a_fSeconds, false);
        }
        SwapRenderWindow();
    }
    DispatchWaitingMessages();
    CQDClientApp* l_pApp = ClientApp();
    CNetworkLayer* l_pLayer = l_pApp != nullptr ? l_pApp->GetNetworkLayer() : nullptr;
    if (a_bPumpServer == 1 && g_pAppManager != nullptr) {
        if (g_pAppManager->GetServerApp() != nullptr) {
            if (g_pAppManager->RunServerFrame() != 0) {
                r_program.m_bQuit = 1;
            }
            DispatchWaitingMessages();
            if (l_pLayer != nullptr) {
                l_pLayer->ProcessReceivedPackets(true);
            }
        }
        if (l_pLayer != nullptr) {
            l_pLayer->ProcessReceivedPackets(true);
        }
    }
    if (r_program.m_pSound != nullptr) {
        r_program.m_pSound->Update();
    }
    if (l_pLayer != nullptr) {
        l_pLayer->UpdateTimers(kNetSideClient);
    }
}

void LoadingFrameHook()
{
    const bool l_bPump = g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr &&
                         g_pAppManager->m_bMultiplayer;
    DrawLoadingFrame(1.0f / 30.0f, l_bPump ? 1 : 0, 0);
}

namespace client_program {

// The driver's step after a drawn frame: its end quits the program, a failure with status 1.
void StepAutoplay(CQDClientProgram& r_program)
{
    if (r_program.m_pAutoplay == nullptr) {
        return;
    }
    std::string l_sError;
    const CQDClientAutoplay::Result l_eResult =
        r_program.m_pAutoplay->Step(ClientApp(), qdv::os::GetClock().TickCount(), l_sError);
    if (l_eResult == CQDClientAutoplay::kRunning) {
        return;
    }
    if (l_eResult == CQDClientAutoplay::kFailed) {
        LogAutoplayLine("failed: " + l_sError);
    }
    r_program.m_pAutoplay.reset();
    r_program.PostMessage(kClientMessageQuit,
                          l_eResult == CQDClientAutoplay::kFailed ? kClientExitNotStarted : kClientExitQuit);
}

void PaceFrame(CQDClientProgram& r_program)
{
    if (r_program.m_nLeastFrameMs == 0) {
        return;
    }
    const auto l_least = std::chrono::milliseconds(r_program.m_nLeastFrameMs);
    const auto l_due = r_program.m_pacedFrameEnd + l_least;
    auto l_now = std::chrono::steady_clock::now();
    if (l_now < l_due) {
        std::this_thread::sleep_until(l_due);
        l_now = std::chrono::steady_clock::now();
    }
    r_program.m_pacedFrameEnd = l_now;
}

// The frame report's figures: the time between frame ends, the first frame (start-up) left out.
void NoteFrameEnd(CQDClientProgram& r_program)
{
    const auto l_now = std::chrono::steady_clock::now();
    if (r_program.m_bFramesReport) {
        r_program.m_fLastFrameCpuSeconds = static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
        r_program.m_nLastFrameGLCalls = qdv::gl::CountedCalls();
    }
    if (r_program.m_nFrames <= 1) {
        r_program.m_firstFrameEnd = l_now;
        r_program.m_fFirstFrameCpuSeconds = r_program.m_fLastFrameCpuSeconds;
        r_program.m_nFirstFrameGLCalls = r_program.m_nLastFrameGLCalls;
    } else {
        const double l_fSeconds = std::chrono::duration<double>(l_now - r_program.m_lastFrameEnd).count();
        r_program.m_fSlowestFrameSeconds = std::max(r_program.m_fSlowestFrameSeconds, l_fSeconds);
    }
    r_program.m_lastFrameEnd = l_now;
}

std::string FramesReportText(const CQDClientProgram& a_program)
{
    const uint32_t l_nTimed = a_program.m_nFrames > 1 ? a_program.m_nFrames - 1 : 0;
    const double l_fSeconds = std::chrono::duration<double>(a_program.m_lastFrameEnd - a_program.m_firstFrameEnd).count();
    const double l_fCpu = a_program.m_fLastFrameCpuSeconds - a_program.m_fFirstFrameCpuSeconds;
    const unsigned long long l_nCalls = a_program.m_nLastFrameGLCalls - a_program.m_nFirstFrameGLCalls;
    char l_aText[256];
    std::snprintf(l_aText, sizeof(l_aText),
                  "%u frames in %.2f s: %.1f frames per second, slowest frame %.1f ms, processor time %.2f ms "
                  "and %.0f GL calls a frame",
                  a_program.m_nFrames, l_fSeconds, l_nTimed > 0 && l_fSeconds > 0.0 ? l_nTimed / l_fSeconds : 0.0,
                  a_program.m_fSlowestFrameSeconds * 1000.0, l_nTimed > 0 ? l_fCpu * 1000.0 / l_nTimed : 0.0,
                  l_nTimed > 0 ? static_cast<double>(l_nCalls) / l_nTimed : 0.0);
    return l_aText;
}

}  // namespace client_program

bool RunMainLoopPass(int64_t& r_nExitCode)
{
    using namespace client_program;
    CQDClientProgram& r_program = GetClientProgram();
    // Signals and a quit request of the base library arrive as the quit message.
    int l_nQuitCode = 0;
    if (s_bSignalled != 0) {
        s_bSignalled = 0;
        r_program.PostMessage(kClientMessageQuit, 0);
    } else if (TavIsQuitRequested(&l_nQuitCode)) {
        TavClearQuitRequest();
        r_program.PostMessage(kClientMessageQuit, l_nQuitCode);
    }
    // 1. A waiting message takes the whole pass.
    CQDClientWindowMessage l_message;
    if (r_program.TakeMessage(l_message)) {
        r_nExitCode = l_message.m_nWParam;
        if (l_message.m_nMessage == kClientMessageQuit) {
            return false;
        }
        DispatchClientMessage(l_message);
        return r_program.m_bQuit == 0;
    }
    // So does an event of the window system.
    qdv::window::Event l_event;
    if (qdv::window::PollEvent(l_event)) {
        DispatchWindowEvent(l_event);
        return r_program.m_bQuit == 0;
    }
    // 2-4. Display mode; the buffers.
    ServeDisplayModeRequest();
    ProfileMark("Start client loop", 0.0f, 1.0f, 0.0f);
    CQDClientApp* l_pApp = ClientApp();
    // A movie draws and swaps by itself, over what the frame before left.
    if (l_pApp == nullptr || l_pApp->IsMoviePlaying() == 0) {
        ClearFrameBuffers();
    }
    // 5-6. A client frame, then a frame of the in-process server.
    if (l_pApp != nullptr && l_pApp->MainLoop() != 0) {
        r_program.m_bQuit = 1;
    }
    ProfileMark("Start server mainloop", 1.0f, 0.0f, 0.0f);
    if (g_pAppManager != nullptr && g_pAppManager->GetServerApp() != nullptr && g_pAppManager->RunServerFrame() != 0) {
        r_program.m_bQuit = 1;
    }
    ProfileMark("End server mainloop", 0.0f, 0.0f, 0.0f);
    UpdateConsoleOverlay();
    if (l_pApp == nullptr || l_pApp->IsMoviePlaying() == 0) {
        if (r_program.m_pRenderWindow != nullptr) {
            DrawConsoleOverlay(static_cast<uint32_t>(r_program.m_pRenderWindow->GetClientWidth()),
                               static_cast<uint32_t>(r_program.m_pRenderWindow->GetClientHeight()),
                               r_program.m_fEngineFrameTime);
        }
    }
    // 9-10. End of the frame; the buffers swap.
    ProfileMark("End of timing...", 0.0f, 0.0f, 0.0f);
    // The frame's marks are drawn and dropped, so the next frame's graph starts afresh.
    DrawTimeGraph();
    ProfileMark("First event", 0.0f, 0.0f, 0.0f);
    if (l_pApp == nullptr || l_pApp->IsMoviePlaying() == 0) {
        SwapRenderWindow();
    } else {
        // 11. The movie's frame; a finished movie ends.
        l_pApp->UpdateMovie();
    }
    ProfileMark("Start message processing", 0.0f, 0.0f, 1.0f);
    ++r_program.m_nFrames;
    PaceFrame(r_program);
    NoteFrameEnd(r_program);
    StepAutoplay(r_program);
    if (r_program.m_nFrameLimit != 0 && r_program.m_nFrames >= r_program.m_nFrameLimit) {
        r_program.PostMessage(kClientMessageQuit, 0);
    }
    return r_program.m_bQuit == 0;
}

void EnterShell(CQDClientApp* a_pApp)
{
    a_pApp->SetActive(1);
    // The console commands the installation runs at every start.
    RunBatchFile("startup.txt");
    a_pApp->StartShell();
}

int ClientMain(int a_nCount, char** a_pArguments)
{
    using namespace client_program;
    CQDClientProgram& r_program = GetClientProgram();
    // Our own switches are taken out before the command line is parsed.
    std::vector<char*> l_arguments;
    r_program.m_bHeadless = !HasDisplay();
    for (int i = 0; i < a_nCount; ++i) {
        const bool l_bHeadlessSwitch =
            std::strcmp(a_pArguments[i], "-headless") == 0 || std::strcmp(a_pArguments[i], "--headless") == 0;
        if (i > 0 && l_bHeadlessSwitch) {
            r_program.m_bHeadless = true;
            continue;
        }
        const bool l_bAutoplaySwitch =
            std::strcmp(a_pArguments[i], "-autoplay") == 0 || std::strcmp(a_pArguments[i], "--autoplay") == 0;
        if (i > 0 && l_bAutoplaySwitch) {
            if (i + 1 >= a_nCount) {
                std::fprintf(stderr, "qdclient: --autoplay needs a command file\n");
                return kClientExitNotStarted;
            }
            auto l_pAutoplay = std::make_unique<CQDClientAutoplay>();
            std::string l_sError;
            if (!l_pAutoplay->Load(a_pArguments[++i], l_sError)) {
                std::fprintf(stderr, "qdclient: autoplay: %s\n", l_sError.c_str());
                return kClientExitNotStarted;
            }
            r_program.m_pAutoplay = std::move(l_pAutoplay);
            continue;
        }
        if (i > 0 && (std::strcmp(a_pArguments[i], "--frames-report") == 0 ||
                      std::strcmp(a_pArguments[i], "-frames-report") == 0)) {
            r_program.m_bFramesReport = true;
            continue;
        }
        if (i > 0 && std::strcmp(a_pArguments[i], "-frames") == 0 && i + 1 < a_nCount) {
            r_program.m_nFrameLimit = static_cast<uint32_t>(std::strtoul(a_pArguments[++i], nullptr, 10));
            continue;
        }
        l_arguments.push_back(a_pArguments[i]);
    }
    std::string l_sProblem;
    if (!CheckCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data(), l_sProblem)) {
        std::fprintf(stderr, "qdclient: %s\n%s", l_sProblem.c_str(), CommandLineUsage());
        return kClientExitBadCommandLine;
    }
    // A program that starts the client with a command line of its own (the module editor's Test
    // Module) cannot add the switch: the driver file then comes through the environment.
    const char* l_pAutoplayFile = std::getenv("QDCLIENT_AUTOPLAY");
    if (r_program.m_pAutoplay == nullptr && l_pAutoplayFile != nullptr && l_pAutoplayFile[0] != '\0') {
        auto l_pAutoplay = std::make_unique<CQDClientAutoplay>();
        std::string l_sError;
        if (!l_pAutoplay->Load(l_pAutoplayFile, l_sError)) {
            std::fprintf(stderr, "qdclient: autoplay: %s\n", l_sError.c_str());
            return kClientExitNotStarted;
        }
        r_program.m_pAutoplay = std::move(l_pAutoplay);
    }
    if (r_program.m_bFramesReport) {
        qdv::gl::CountCalls(true);
    }
    r_program.m_bEchoSteps = r_program.m_bHeadless;
    r_program.m_bUnattended = r_program.m_bHeadless;
    // Only a run nobody watches is paced: a player's loop runs as fast as it can.
    const char* l_pLeastFrame = std::getenv("QDCLIENT_LEAST_FRAME_MS");
    if (r_program.m_bHeadless && l_pLeastFrame != nullptr) {
        char* l_pEnd = nullptr;
        const unsigned long l_nMs = std::strtoul(l_pLeastFrame, &l_pEnd, 10);
        if (l_pEnd == l_pLeastFrame || *l_pEnd != '\0' || l_nMs > 1000) {
            std::fprintf(stderr, "qdclient: QDCLIENT_LEAST_FRAME_MS is a number of milliseconds up to 1000, not '%s'\n",
                         l_pLeastFrame);
            return kClientExitNotStarted;
        }
        r_program.m_nLeastFrameMs = static_cast<uint32_t>(l_nMs);
    }
    qdv::window::ListedDisplayModes l_headlessDesktop(HeadlessDesktopModes());
    if (r_program.m_bHeadless) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        qdv::window::SetDisplayModes(&l_headlessDesktop);
    } else {
        // With a display to show on, a display that cannot be reached ends the run with why; SDL
        // would otherwise go on to its invisible drivers and the player would see nothing at all.
        setenv("SDL_VIDEODRIVER", "x11,wayland", 0);
    }

    // 1-2. One client per user.
    qdv::instance::FileLock l_lock;
    if (!l_lock.Open(ClientInstanceLockPath(), 0) || !l_lock.IsLocked()) {
        // Ending without a word would leave the player guessing why nothing opened.
        const std::string l_sReason = "Another copy of the game is already running for this user (" +
                                      ClientInstanceLockPath() + " is held), so this one stops.";
        std::fprintf(stderr, "qdclient: %s\n", l_sReason.c_str());
        if (!r_program.m_bHeadless) {
            qdv::window::ShowErrorBox("qdclient", l_sReason.c_str());
        }
        return kClientExitNotStarted;
    }
    qdv::os::IgnoreFileSizeSignal();
    std::signal(SIGINT, OnQuitSignal);
    std::signal(SIGTERM, OnQuitSignal);
    std::signal(SIGPIPE, SIG_IGN);
    TavClearQuitRequest();
    SetLumHostKind(LumHostKind::kClient);
    ProgramKind = PROGRAM_KIND_CLIENT;

    RegisterClientConsoleCommands();

    // 4. The roots: the base library, the app manager and the client application it owns.
    g_pTavBase = new CTavBase();
    g_pTavBase->ReadVersionInfo();
    g_pAppManager = new CQDAppManager();
    // The engine reports model faults while the player's "Log Model Errors" is on.
    SetLumModelErrorReportSwitch(&g_pAppManager->m_bModelErrorLogging);
    g_pAppManager->TakeClientApp(std::make_unique<CQDClientApp>());
    CQDClientApp* l_pApp = ClientApp();
    CTavString l_sDebugger;
    if (g_pTavBase->m_pIni->ReadIniEntry(l_sDebugger, CTavString(".\\qdv.ini"), CTavString("Script Debugger"),
                                         CTavString("Program"))) {
        g_pAppManager->SetDebuggerProgram(l_sDebugger.CStr());
    }

    // 5-7. Windows, sound switch, command line.
    if (!CreateMainWindows()) {
        std::fprintf(stderr, "qdclient: no window: %s\n", qdv::window::LastError().c_str());
        return kClientExitNotStarted;
    }
    ReadSoundSwitch();
    ParseCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data());
    ApplyEnvironmentPassword();

    // 9-10. Start-up.
    if (l_pApp->Initialize() != 0) {
        SetLumModelErrorReportSwitch(nullptr);
        delete g_pAppManager;
        g_pAppManager = nullptr;
        delete g_pTavBase;
        g_pTavBase = nullptr;
        return -1;
    }
    l_pApp->PostInitialize();
    r_program.m_bQuit = 0;

    // 11-13. A direct connection without an address ends at once; otherwise the loop.
    int64_t l_nExitCode = 0;
    CQDClientConnectTarget* l_pTarget = l_pApp->GetConnectTargetIfAny();
    if (l_pTarget != nullptr && l_pTarget->m_sAddress.IsEmpty()) {
        r_program.m_bQuit = 1;
    } else {
        EnterShell(l_pApp);
        r_program.RecordStep("running");
        while (r_program.m_bQuit == 0 && RunMainLoopPass(l_nExitCode)) {
        }
        CTavString l_sFrames;
        l_sFrames.Format("loop ended after %u frames", r_program.m_nFrames);
        r_program.RecordStep(l_sFrames.CStr());
        if (r_program.m_bFramesReport) {
            // Asked for on the command line, so it is printed whether or not the steps are echoed.
            std::printf("qdclient: %s\n", FramesReportText(r_program).c_str());
            std::fflush(stdout);
        }
    }

    // 15. Shut-down, in order.
    g_pAppManager->DestroyServerApp();
    r_program.RecordStep("server destroyed");
    l_pApp->Shutdown();
    l_pApp->Uninitialize();
    SetLumModelErrorReportSwitch(nullptr);
    delete g_pAppManager;
    g_pAppManager = nullptr;
    r_program.RecordStep("app manager deleted");
    delete g_pTavBase;
    g_pTavBase = nullptr;
    UnregisterClientConsoleCommands();
    r_program.m_pRenderWindow.reset();
    qdv::window::SetDisplayModes(nullptr);
    l_lock.Close();
    return static_cast<int>(l_nExitCode);
}
