#include "hostshell/hostmain.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/programkind.h"
#include "hostshell/controlwindow.h"
#include "hostshell/framestats.h"
#include "hostshell/hostconsole.h"
#include "hostshell/hostinstance.h"
#include "hostshell/hostpanel.h"
#include "hostshell/hostserver.h"
#include "hostshell/servercommandline.h"
#include "platform/instance.h"
#include "platform/os.h"
#include "platform/path.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverframephases.h"
#include "servermodule/gamesaves.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"

namespace host_main {

constexpr int32_t kDefaultGamePort = 5121;
constexpr int kRetryPorts = 9;
constexpr int32_t kLogSizeCap = 10000000;
constexpr int kYieldMs = 1;
constexpr uint32_t kTimerMs = 2000;

void RequestQuit(int /*a_nSignal*/)
{
    TavPostQuitRequest(0);
}

// The parser's diagnostics go to the terminal in debug builds only.
void Trace(const CTavString& a_sLine)
{
#ifndef NDEBUG
    std::fputs(a_sLine.CStr(), stderr);
#else
    (void)a_sLine;
#endif
}

// What the operator must read even without a debug build: why a module or saved game of the
// command line did not start.
void SayOnConsole(const CTavString& a_sLine)
{
    std::printf("qdhost: %s", a_sLine.CStr());
    std::fflush(stdout);
}

bool HasDisplay()
{
    for (const char* l_pName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* l_pValue = std::getenv(l_pName);
        if (l_pValue != nullptr && l_pValue[0] != '\0') {
            return true;
        }
    }
    return false;
}

void LogLine(CHostServer& r_server, const char* a_pFormat, const char* a_pText)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, r_server.TimeStamp().CStr(), a_pText);
    r_server.Log(l_sLine);
}

int32_t ReadIniGamePort()
{
    CTavString l_sValue;
    if (g_pTavBase != nullptr && g_pTavBase->m_pIni != nullptr &&
        g_pTavBase->m_pIni->ReadIniEntry(l_sValue, CTavString(".\\qdvplayer.ini"), CTavString("Server Options"),
                                         CTavString("Game Port"))) {
        return l_sValue.AsINT();
    }
    return kDefaultGamePort;
}

// Passwords from the environment stay out of the process list; the command line still wins.
void ApplyEnvironmentPasswords(CHostServer& r_server)
{
    const struct {
        const char* m_pName;
        void (CHostServer::*m_pSet)(const CTavString&);
    } kPasswords[] = {{"QDHOST_PLAYERPASSWORD", &CHostServer::SetPlayerPassword},
                      {"QDHOST_DMPASSWORD", &CHostServer::SetGameMasterPassword},
                      {"QDHOST_ADMINPASSWORD", &CHostServer::SetServerAdminPassword}};
    for (const auto& l_entry : kPasswords) {
        const char* l_pValue = std::getenv(l_entry.m_pName);
        if (l_pValue != nullptr && l_pValue[0] != '\0') {
            (r_server.*l_entry.m_pSet)(CTavString(l_pValue));
        }
    }
}

}  // namespace host_main

using namespace host_main;

CTavString InstanceFolder(const CTavString& a_sAliasPath, uint16_t a_nIndex)
{
    CTavString l_sFolder;
    l_sFolder.Format("%s.%u\\", a_sAliasPath.Left(a_sAliasPath.GetLength() - 1).CStr(), static_cast<unsigned>(a_nIndex));
    return l_sFolder;
}

void RedirectInstanceFolders(uint16_t a_nIndex)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return;
    }
    CTavAliasList& r_aliases = *g_pTavBase->m_pAliases;
    for (const char* l_pName : {"TEMP", "CURRENTGAME", "LOGS"}) {
        const CTavString l_sName(l_pName);
        const CTavString l_sPath = r_aliases.GetAliasPath(l_sName);
        if (l_sPath.IsEmpty()) {
            continue;
        }
        const CTavString l_sInstance = InstanceFolder(l_sPath, a_nIndex);
        // Aliases loaded twice stand twice; every copy goes so that none shadows the new folder.
        while (!r_aliases.GetAliasPath(l_sName).IsEmpty()) {
            r_aliases.Remove(l_sName);
        }
        r_aliases.Add(l_sName, l_sInstance);
        if (std::strcmp(l_pName, "TEMP") == 0) {
            qdv::os::MakeDirectory(qdv::path::ToNative(l_sInstance.CStr()));
        }
    }
}

bool CheckGamePort(CHostServer& r_server, CHostPrompter& r_prompter, bool a_bPortGiven, int32_t a_nPortRequested,
                   int32_t a_nIniPort)
{
    const CTavString l_sCaption = r_server.GetInternalName();
    if (a_bPortGiven) {
        // The port the operator asked for is the only one that will do.
        if (r_server.GetGamePort() == -1 || r_server.GetGamePort() != a_nPortRequested) {
            r_prompter.ShowError(CTavString(kHostPortMessage), l_sCaption);
            return false;
        }
        return true;
    }
    if (r_server.GetGamePort() != -1) {
        return true;
    }
    for (int i = 1; i <= kRetryPorts; ++i) {
        // The settings file may name any number; past the largest int there is no port to try.
        const int64_t l_nPort = int64_t{a_nIniPort} + i;
        if (l_nPort > std::numeric_limits<int32_t>::max()) {
            break;
        }
        UseGamePort(static_cast<int32_t>(l_nPort), r_server, Trace);
        if (r_server.GetGamePort() != -1) {
            return true;
        }
    }
    r_prompter.ShowError(CTavString(kHostPortMessage), l_sCaption);
    return false;
}

int HostMain(int a_nCount, char** a_pArguments)
{
    // Settings, ban lists, logs and saves are written through the checked writers: past a
    // file-size limit a write must fail and keep the old file rather than end the server.
    qdv::os::IgnoreFileSizeSignal();
    // Our own switch is taken out before the command line is parsed.
    std::vector<char*> l_arguments;
    bool l_bHeadless = !HasDisplay();
    for (int i = 0; i < a_nCount; ++i) {
        if (i > 0 && std::strcmp(a_pArguments[i], "-headless") == 0) {
            l_bHeadless = true;
            continue;
        }
        l_arguments.push_back(a_pArguments[i]);
    }
    int l_nQtCount = static_cast<int>(l_arguments.size());
    std::string l_sProblem;
    if (!CheckServerCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data(), l_sProblem)) {
        std::fprintf(stderr, "qdhost: %s\n%s", l_sProblem.c_str(), ServerCommandLineUsage());
        return 2;
    }

    std::signal(SIGINT, RequestQuit);
    std::signal(SIGTERM, RequestQuit);
    std::signal(SIGPIPE, SIG_IGN);
    TavClearQuitRequest();

    CHostServerFacade l_server;
    CHostConsole l_console(0, stdout);
    CQtPrompter l_qtPrompter;
    CHostPrompter& r_prompter = l_bHeadless ? static_cast<CHostPrompter&>(l_console) : l_qtPrompter;
    CHostPanel l_panel(l_server, r_prompter);
    l_console.Attach(&l_panel);

    // 2. The control window first (the console in its place without a display).
    std::unique_ptr<QApplication> l_pApplication;
    std::unique_ptr<CControlWindow> l_pWindow;
    // The module files are listed as the window is made; everything else waits for its first tick.
    l_panel.Create();
    if (!l_bHeadless) {
        l_pApplication = std::make_unique<QApplication>(l_nQtCount, l_arguments.data());
        l_pWindow = std::make_unique<CControlWindow>(l_panel);
        l_qtPrompter.SetOwner(l_pWindow.get());
        l_pWindow->show();
    }

    // 3-5. App manager, base library, the server.
    ProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    g_pAppManager = new CQDAppManager();
    g_pAppManager->m_nProgramKind = PROGRAM_KIND_DEDICATED_SERVER;
    g_pTavBase = new CTavBase();
    g_pTavBase->ReadVersionInfo();
    g_pAppManager->m_bMultiplayer = true;
    g_pAppManager->CreateServerApp();

    // 6. The instance.
    CHostInstance l_instance(qdv::path::ToNative(".\\qdvpid"));
    const bool l_bClaimed = l_instance.Claim(qdv::instance::CurrentProcessId());
    if (l_bClaimed) {
        // 7-8. Per-instance folders and the log.
        RedirectInstanceFolders(l_instance.GetIndex());
        g_pTavBase->m_pDebug->OpenLogFiles(CTavString("qdhost"), kLogSizeCap);
        if (l_instance.LockTimedOut()) {
            LogLine(l_server, "[%s] %s\n", "The instance file stayed locked by another copy; numbered without its lock");
            std::fputs("qdhost: the instance file stayed locked by another copy; numbered without its lock\n", stderr);
        }

        // What a save killed half-way left in "SAVES:" is repaired before "-load" looks for a slot;
        // the log is open by now, so every repair is on record.
        game_saves::RecoverSavedGames();

        // 9-11. Command line, options, port.
        ApplyEnvironmentPasswords(l_server);
        int l_bPortGiven = 0;
        int32_t l_nPortRequested = 0;
        ParseServerCommandLine(static_cast<int>(l_arguments.size()), l_arguments.data(), &l_bPortGiven, l_server,
                               Trace, &l_nPortRequested, SayOnConsole);
        if (l_server.HasServer()) {
            l_server.LogServerOptions();
        }
        if (l_bHeadless) {
            std::printf("qdhost: instance %u, game port %d. Type \"help\" for the commands; \"shutdown\" or "
                        "Ctrl-C stops the server.\n",
                        static_cast<unsigned>(l_instance.GetIndex()), l_server.GetGamePort());
            std::fflush(stdout);
        }
        CheckGamePort(l_server, r_prompter, l_bPortGiven != 0, l_nPortRequested, ReadIniGamePort());
    } else {
        std::fputs("qdhost: every instance slot of this installation is taken; not starting\n", stderr);
        TavPostQuitRequest(1);
    }

    // 12. The loop: pending input first, then one server frame, then a short yield.
    bool l_bYield = false;
    uint32_t l_nLastTick = qdv::os::GetClock().TickCount();
    std::vector<std::string> l_phaseNames;
    for (int l_nPhase = 0; l_nPhase < CServerFramePhases::kPhaseCount; ++l_nPhase) {
        l_phaseNames.emplace_back(CServerFramePhases::Name(l_nPhase));
    }
    CFrameTimeStats l_frameStats(CFrameTimeStats::PeriodFromEnvironment(), std::move(l_phaseNames));
    int64_t l_nCounterFrequency = 0;
    if (l_frameStats.Enabled() && !qdv::os::GetClock().CounterFrequency(l_nCounterFrequency)) {
        l_nCounterFrequency = 0;
    }
    // The phases of each frame are timed only while the statistics are kept.
    CServerFramePhases& r_phases = ServerFramePhases();
    r_phases.SetEnabled(l_nCounterFrequency > 0);
    std::vector<uint32_t> l_phaseMicroseconds(CServerFramePhases::kPhaseCount, 0);
    for (;;) {
        if (TavIsQuitRequested()) {
            break;
        }
        bool l_bHandled = false;
        if (l_pApplication) {
            QCoreApplication::sendPostedEvents();
            l_bHandled = QCoreApplication::eventDispatcher()->processEvents(QEventLoop::AllEvents);
        } else {
            l_bHandled = l_console.Poll();
            if (qdv::os::GetClock().TickCount() - l_nLastTick >= kTimerMs) {
                l_nLastTick = qdv::os::GetClock().TickCount();
                l_panel.OnTimer();
                l_console.ShowStatusChanges();
                l_bHandled = true;
            }
        }
        if (l_bHandled) {
            l_bYield = false;
            continue;
        }
        if (l_bYield) {
            if (l_pApplication) {
                QThread::msleep(kYieldMs);
            } else {
                l_console.WaitForInput(kYieldMs);
            }
            l_bYield = false;
            continue;
        }
        if (!l_server.HasServer()) {
            LogLine(l_server, "[%s] %s\n", "Server application terminated");
            break;
        }
        if (l_server.GetGameState() == 1) {
            l_server.BeginPlay();
        }
        int64_t l_nFrameStart = 0;
        const bool l_bTimed = l_nCounterFrequency > 0 && qdv::os::GetClock().Counter(l_nFrameStart);
        r_phases.BeginFrame();
        if (l_server.RunFrame() != 0) {
            break;
        }
        r_phases.EndFrame();
        int64_t l_nFrameEnd = 0;
        if (l_bTimed && qdv::os::GetClock().Counter(l_nFrameEnd) && l_nFrameEnd >= l_nFrameStart) {
            const uint64_t l_nMicroseconds =
                static_cast<uint64_t>(l_nFrameEnd - l_nFrameStart) * 1000000u / static_cast<uint64_t>(l_nCounterFrequency);
            for (int l_nPhase = 0; l_nPhase < CServerFramePhases::kPhaseCount; ++l_nPhase) {
                l_phaseMicroseconds[static_cast<size_t>(l_nPhase)] =
                    static_cast<uint32_t>(std::min<uint64_t>(r_phases.Time(l_nPhase) / 1000u, UINT32_MAX));
            }
            std::string l_sStats;
            std::string l_sPhases;
            if (l_frameStats.AddFrame(l_nMicroseconds, qdv::os::GetClock().TickCount(), l_phaseMicroseconds, l_sStats,
                                      l_sPhases)) {
                LogLine(l_server, "[%s] %s\n", l_sStats.c_str());
                LogLine(l_server, "[%s] %s\n", l_sPhases.c_str());
            }
        }
        l_bYield = true;
    }
    int l_nExitCode = 0;
    TavIsQuitRequested(&l_nExitCode);

    // Shut-down.
    l_pWindow.reset();
    l_pApplication.reset();
    g_pAppManager->DestroyServerApp();
    delete g_pAppManager;
    g_pAppManager = nullptr;
    delete g_pTavBase;
    g_pTavBase = nullptr;
    if (l_bClaimed) {
        l_instance.Release();
    }
    return l_nExitCode;
}
