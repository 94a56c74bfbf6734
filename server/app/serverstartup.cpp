// Start-up, the server frame and shut-down of the server's internal object.
#include <memory>

#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamerules/gametalktable.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "net/masterserverclient.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverframephases.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscharacterentry.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/gamesaves.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdcampaigndb.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavini.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavtimers.h"
#include "tavbase/tlktable.h"

namespace server_startup {

// Builds the server's parts in a fixed order, runs them frame by frame and takes them down again.
// Initialize must come first, MainLoop then runs once a frame, and Uninitialize ends it. What the
// program may already have, such as the resource manager, virtual machine and rules, is created
// only where needed and remembered in an m_pOwn member, so the teardown frees the server's own and
// leaves the rest. MainLoop either advances a pending load or save by a step or runs a full frame
// of clocks, network, AI and player updates, then looks after the master server, the shut-down
// countdown and the heartbeat.
constexpr const char* kPlayerIni = ".\\qdvplayer.ini";
constexpr const char* kPatchIni = ".\\qdvpatch.ini";
constexpr const char* kGameOptions = "Game Options";
constexpr const char* kServerOptions = "Server Options";
// One string stands for the whole set: Initialize adds it and Uninitialize removes it under the
// same text.
constexpr const char* kKeyOrder = "HD0:xp2patch;HD0:xp3;HD0:xp2;HD0:xp1patch;HD0:xp1;HD0:patch;HD0:chitin";
constexpr int64_t kMegabyte = 1048576;
constexpr uint64_t kMinuteMicroseconds = 60000000;
// The share of a frame the players' updates take before the players still due wait for the next
// frames. Without it every player that fell due during one long frame is updated in the next one,
// and from then on they all fall due together again: one frame in each update interval would carry
// every player's update.
constexpr uint64_t kUpdatePassBudget = 1000;

// Serves as the clock for the player updates as well: MainLoop passes both its current value and
// the function itself to UpdatePlayers, so both ends of the budget are measured alike.
uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

CTavIni* Ini()
{
    return g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
}

}  // namespace server_startup

// False means there is no settings object or no such entry; callers then use a default and often
// write it back, so that the key appears in the file for the next start.
bool CServerTavAppInternal::ReadKey(const char* a_pSection, const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = server_startup::Ini();
    return l_pIni != nullptr &&
           l_pIni->ReadIniEntry(r_sValue, CTavString(server_startup::kPlayerIni), CTavString(a_pSection),
                                CTavString(a_pKey)) != 0;
}

void CServerTavAppInternal::WriteKey(const char* a_pSection, const char* a_pKey, const CTavString& a_sValue)
{
    // A file that cannot be written loses the write-back; the value in memory stands.
    if (CTavIni* l_pIni = server_startup::Ini()) {
        l_pIni->WriteValue(a_sValue, CTavString(server_startup::kPlayerIni), CTavString(a_pSection),
                           CTavString(a_pKey));
    }
}

// Meant to run once per object, or again only after Uninitialize: most members are assigned
// without looking at what they held. The steps depend on one another, so keep their order when
// adding one.
void CServerTavAppInternal::Initialize()
{
    using namespace server_startup;
    const bool l_bDedicated = IsDedicatedServer();
    CTavString l_sValue;
    CTavString l_sLine;

    // 1-2. Heartbeat logging and the start-up line.
    if (ReadKey(kGameOptions, "Heartbeat Logging", l_sValue)) {
        m_bHeartbeatLogging = l_sValue.AsINT() != 0;
    } else {
        m_bHeartbeatLogging = false;
        WriteKey(kGameOptions, "Heartbeat Logging", CTavString("0"));
    }
    l_sLine.Format(m_bHeartbeatLogging ? "[%s]Server Starting Up: Each '.' represents 10 seconds\n"
                                       : "[%s]Server Starting Up: 10 Second Heartbeat logging has been disabled\n",
                   TimeStamp().CStr());
    Log(l_sLine);

    // 3-5. Factions, clocks, objects.
    m_pFactionManager = new CQDSFactionManager();
    m_pWorldTimer = new CQDWorldTimer();
    m_pFirstPauseTimer = new CQDWorldTimer();
    m_pSecondPauseTimer = new CQDWorldTimer();
    m_pGameObjects = new CQDGameObjectArray(1);

    // 6. The dedicated server's own resource manager and its memory budget.
    if (l_bDedicated) {
        // A missing key and a value below 16 both give 0, which leaves the resource manager's own
        // limit in force.
        const int64_t l_nLimit =
            ReadKey(kGameOptions, "Max Memory Usage", l_sValue) ? MemoryLimitFromSetting(l_sValue.AsINT()) : 0;
        if (g_pTavResMan == nullptr) {
            // Kept in m_pOwnResMan as well as in the global, so that Uninitialize can tell the
            // server's own manager from one the program brought along.
            m_pOwnResMan = new CTavResMan();
            g_pTavResMan = m_pOwnResMan;
        }
        if (l_nLimit > 0) {
            g_pTavResMan->SetTotalAvailableMemory(l_nLimit);
        }
    }

    // 7-12. Network layer, online services, campaign database, options, messages, AI master.
    m_pNetworkLayer = new CNetworkLayer();
    m_pOnlineServices = new CQDOnlineServices(m_pApp);
    m_pCampaignDatabase = new CQDCampaignDB();
    // Options may have been set before the start and are then kept. Either way Uninitialize
    // deletes them, so they must be an object the server may own.
    if (m_pServerOptions == nullptr) {
        m_pServerOptions = new CQDServerOptions();
    }
    m_pMessage = new CQDSMessage();
    m_pAIMaster = new CServerAIMaster();
    m_pAIMaster->m_pOwner = this;

    // 13. Directory aliases.
    if (g_pTavBase != nullptr) {
        // Has to come before the following steps, which name their folders by prefixes such as
        // OVERRIDE:, SERVERVAULT: and TEMP:.
        g_pTavBase->LoadAliases(CTavString("qdv.ini"));
    }

    // 14. The dedicated server's resource sources: overrides, KEY files, the vault, patches.
    if (l_bDedicated && g_pTavResMan != nullptr) {
        g_pTavResMan->AddResourceDirectory(CTavString("OVERRIDE:"));
        g_pTavResMan->AddKeyTableFile(CTavString(kKeyOrder));
        // The vault is created before it is added as a source, so that a first start finds a
        // folder there.
        g_pTavResMan->CreateDirectory(CTavString("SERVERVAULT:"));
        g_pTavResMan->AddResourceDirectory(CTavString("SERVERVAULT:"));
        if (CTavIni* l_pIni = Ini()) {
            // Reads PatchFile000, PatchFile001 and so on until an entry is missing. Numbers must
            // run without a gap: with 001 absent, 002 is not looked at.
            for (int i = 0;; ++i) {
                CTavString l_sKey;
                l_sKey.Format("%s%03i", "PatchFile", i);
                CTavString l_sPatch;
                if (!l_pIni->ReadIniEntry(l_sPatch, CTavString(kPatchIni), CTavString("Patch"), l_sKey)) {
                    break;
                }
                g_pTavResMan->AddEncapsulatedResourceFile(CTavString("PATCH:") + l_sPatch);
            }
        }
    }

    // 15. The temporary and database folders (a plain file in TEMP's place goes first).
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->DeleteFile(CTavString("HD0:TEMP"), TAV_RESTYPE_INVALID);
        g_pTavResMan->CreateDirectory(CTavString("TEMP:"));
        g_pTavResMan->CreateDirectory(CTavString("DATABASE:"));
    }

    // 16. The talk table, when the program has none yet.
    if (g_pTlkTable == nullptr) {
        m_pOwnTalkTable = new CTlkTable();
        m_pOwnTalkTable->OpenMainTable(CTavString("HD0:dialog"));
    }
    // The rules' names and the server's own texts read the game's talk table: a table the server
    // opened itself is that table unless the program has set one.
    if (m_pOwnTalkTable != nullptr && GameTalkTable == nullptr) {
        GameTalkTable = m_pOwnTalkTable;
    }

    // 17. The virtual machine and the script commands.
    if (g_pVirtualMachine == nullptr) {
        m_pOwnVirtualMachine = new CVirtualMachine();
        g_pVirtualMachine = m_pOwnVirtualMachine;
    }
    m_pScriptCommands = new CQDSScriptCommands();
    g_pVirtualMachine->SetCommandImplementer(m_pScriptCommands);

    // 18. In the game client the server writes logs of its own.
    if (!l_bDedicated && g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->OpenLogFiles(CTavString("qdhost"), 10000000);
    }

    // 19-20. Shut-down warning, ports, settings.
    m_nShutdownWarningTime = kDefaultShutdownWarning;
    OpenGamePort();
    ReadServerOptions();

    // 21. The master server's address.
    if (m_bMultiplayer) {
        LoadOnlineSettings();
        m_pOnlineServices->SetRegion(g_pTlkTable != nullptr ? g_pTlkTable->GetLanguage() : -1);
        const CTavString l_sHost = m_pOnlineServices->GetMasterServerHost();
        // The lookup only starts here and does not hold up the start. MainLoop polls it while this
        // is not 0, so an empty host name or a refused lookup leaves nothing to poll.
        m_nMasterServerLookup =
            !l_sHost.IsEmpty() && m_pNetworkLayer->StartHostLookup(l_sHost, 300, 1) ? 1 : 0;
        m_bMasterServerLookupDone = false;
    }

    // 22-23.
    if (ReadKey(kServerOptions, "Master Server Authentication Required For Player Login", l_sValue)) {
        m_pNetworkLayer->SetMasterAuthRequired(l_sValue.AsINT() != 0);
    } else {
        WriteKey(kServerOptions, "Master Server Authentication Required For Player Login", CTavString("0"));
    }
    if (ReadKey(kGameOptions, "Log Model Errors", l_sValue)) {
        if (g_pAppManager != nullptr) {
            g_pAppManager->m_bModelErrorLogging = l_sValue.AsINT() != 0;
        }
    } else {
        if (g_pAppManager != nullptr) {
            g_pAppManager->m_bModelErrorLogging = false;
        }
        l_sValue.Format("%d", 0);
        WriteKey(kGameOptions, "Log Model Errors", l_sValue);
    }

    // 24-26. The dedicated server's rules and the table caches.
    if (l_bDedicated) {
        // The dedicated server makes its own rules even if the global is already set, but
        // publishes them only when it is empty. The table settings below therefore go to the rules
        // in use, which need not be these.
        m_pOwnRules = new CQDSRules();
        if (g_pRules == nullptr) {
            g_pRules = m_pOwnRules;
        }
    }
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (ReadKey(kServerOptions, "2DA Cache Size", l_sValue)) {
        if (l_pTables != nullptr) {
            // The setting is cut to eight bits first and then raised to at least 1: 10 stays 10, 0
            // becomes 1, and 300 becomes 44.
            const uint8_t l_nSize = static_cast<uint8_t>(l_sValue.AsINT());
            l_pTables->m_nCached2DACapacity = l_nSize < 1 ? 1 : l_nSize;
        }
    } else {
        l_sValue.Format("%d", 10);
        WriteKey(kServerOptions, "2DA Cache Size", l_sValue);
    }
    // Unlike the key above, this one is optional: if it is missing nothing is written and the
    // tables keep their capacity.
    if (ReadKey(kServerOptions, "2DA Engine Cache Size", l_sValue) && l_pTables != nullptr) {
        const uint8_t l_nSize = static_cast<uint8_t>(l_sValue.AsINT());
        l_pTables->m_nCached2DASecondCapacity = l_nSize < 1 ? 1 : l_nSize;
    }

    // 27. Death logging.
    if (ReadKey(kGameOptions, "Death Logging", l_sValue)) {
        m_bDeathLogging = l_sValue.AsINT() != 0;
    } else {
        m_bDeathLogging = false;
        WriteKey(kGameOptions, "Death Logging", CTavString("0"));
    }

    // 28-30.
    if (!l_bDedicated) {
        WriteServerOptionsReport();
    }
    m_pWalkmeshCache = new CQDPlaceableWalkMeshCache();
    m_nHeartbeatRemaining = 0;
    // Zero marks that no frame has been timed yet; the first frame with heartbeat logging then
    // only starts the interval.
    m_nHeartbeatLastTime = 0;
    m_nBytesSent = 0;
    m_nBytesReceived = 0;
    m_nServerStartTime = NowMicroseconds();
}

// Settings are in megabytes: 16 gives 16777216 bytes, while 15 and negative numbers give 0 for no
// limit. The widening comes before the multiplication, since 4096 megabytes no longer fit in 32
// bits.
int64_t CServerTavAppInternal::MemoryLimitFromSetting(int32_t a_nMegabytes)
{
    return a_nMegabytes >= 16 ? static_cast<int64_t>(a_nMegabytes) * server_startup::kMegabyte : 0;
}

// Returns 0 on every path, so the result carries no news; an end of the server is asked for
// through the app manager. The part up to the send pass depends on the pending request, while the
// master server, countdown and heartbeat run in both kinds of frame.
int CServerTavAppInternal::MainLoop()
{
    using namespace server_startup;
    CQDLoadSaveRequest* l_pRequest = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    // Game time passes only between two frames in which the game clock ran; the first frame after
    // a pause or a load counts nothing, as the clock's last update lies before the stand.
    const bool l_bRanBefore = m_bWorldTimerRan;
    m_bWorldTimerRan = false;
    m_bGameTimePassed = false;

    if (l_pRequest != nullptr && l_pRequest->m_bPending) {
        // A load or save runs one step a frame; the network is served but nothing is handed on.
        if (m_pNetworkLayer != nullptr) {
            const CServerFramePhase l_phase(CServerFramePhases::kNetwork);
            m_pNetworkLayer->ProcessReceivedPackets(false);
            m_pNetworkLayer->UpdateTimers(kNetSideServer);
        }
        // A request that has failed is not advanced any further, though the network is still
        // served while it stays pending.
        if (l_pRequest->m_nFailureReason == 0) {
            if (l_pRequest->m_nKind == CQDLoadSaveRequest::kLoadModule ||
                l_pRequest->m_nKind == CQDLoadSaveRequest::kLoadSavedGame) {
                LoadStep();
            } else if (l_pRequest->m_nKind == CQDLoadSaveRequest::kSaveGame) {
                game_saves::FinishSaveStep(this);
            }
        }
    } else {
        // B1. Clocks.
        if ((m_nPauseFlags & (QD_PAUSE_FIRST | QD_PAUSE_SECOND)) == 0 && m_pWorldTimer != nullptr) {
            m_pWorldTimer->Update();
            m_bWorldTimerRan = true;
            m_bGameTimePassed = l_bRanBefore && !m_pWorldTimer->IsPaused();
        }
        if ((m_nPauseFlags & QD_PAUSE_SECOND) == 0 && m_pFirstPauseTimer != nullptr) {
            m_pFirstPauseTimer->Update();
        }
        if (m_pSecondPauseTimer != nullptr) {
            m_pSecondPauseTimer->Update();
        }
        // B2. Network.
        if (m_pNetworkLayer != nullptr) {
            const CServerFramePhase l_phase(CServerFramePhases::kNetwork);
            m_pNetworkLayer->ProcessReceivedPackets(true);
            m_pNetworkLayer->UpdateTimers(kNetSideServer);
        }
        // Everything the frame sends from here on (AI, player updates, notices) goes out at the end
        // of the frame, "send now" records of one connection sharing frames.
        CNetworkLayer* const l_pPassLayer = m_pNetworkLayer;
        if (l_pPassLayer != nullptr) {
            l_pPassLayer->BeginSendPass();
        }
        // B3. AI and players.
        if ((l_pRequest == nullptr || !l_pRequest->m_bPending) && m_nServerState == QD_SERVER_STATE_MODULE_RUNNING) {
            if (m_pAIMaster != nullptr) {
                m_pAIMaster->Update();
            }
            const CServerFramePhase l_phase(CServerFramePhases::kUpdatePass);
            // Runs after the AI, so that the updates carry what the AI changed in this frame. The
            // budget counts from this moment, not from the start of the frame.
            UpdatePlayers(NowMicroseconds(), kUpdatePassBudget, &NowMicroseconds);
        }
        // B4. Another module.
        if (m_bNewModuleRequested) {
            if (!ModuleExists(m_sNewModuleName)) {
                CTavString l_sLine;
                l_sLine.Format("Failed to start new module: %s\n", m_sNewModuleName.CStr());
                Log(l_sLine);
            } else {
                StartNewModule(m_sNewModuleName);
            }
            // Cleared whether the module was found or not, so a wrong name is logged once and not
            // in each frame.
            m_bNewModuleRequested = false;
        }
        // B5. End of the game.
        if (m_bEndGameRequested) {
            WriteChapterProgress(GetModule());
            TavListPos l_pPos = m_lstPlayers.GetHeadPos();
            while (l_pPos != nullptr) {
                CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
                m_lstPlayers.GetNext(l_pPos);
                if (l_pPlayer != nullptr && m_pMessage != nullptr) {
                    m_pMessage->SendModuleText(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), m_sEndGameMovie);
                }
            }
            m_bEndGameRequested = false;
        }
        // B6. Auto save.
        if (!m_bAutoSaveDisabled) {
            RunAutoSave();
        }
        // B7. Character export.
        if (m_bCharacterExportRequested) {
            if (m_nCharacterExportTarget == QD_PLAYER_ID_ALL) {
                TavListPos l_pPos = m_lstPlayers.GetHeadPos();
                while (l_pPos != nullptr) {
                    CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
                    m_lstPlayers.GetNext(l_pPos);
                    ExportPlayerCharacter(l_pPlayer);
                }
            } else if (CQDSClient* l_pClient =
                           GetClientObject(static_cast<int32_t>(m_nCharacterExportTarget), 0)) {
                ExportPlayerCharacter(l_pClient);
            }
            // Back to everybody, so a later request that sets only the flag exports all characters
            // and not the last one's target.
            m_nCharacterExportTarget = QD_PLAYER_ID_ALL;
            m_bCharacterExportRequested = false;
        }
        // B8. Character prompt.
        if (m_bCharacterPromptRequested) {
            if (m_lstPlayers.Count() > 0) {
                // The head of the list is the player admitted last, since AddPlayer inserts there.
                CQDSPlayer* l_pFirst = m_lstPlayers.GetAtPos(m_lstPlayers.GetHeadPos());
                if (l_pFirst != nullptr && m_pMessage != nullptr) {
                    m_pMessage->SendLoginChooseAgain(static_cast<uint32_t>(l_pFirst->m_nPlayerId));
                }
            }
            m_bCharacterPromptRequested = false;
        }
        if (l_pPassLayer != nullptr) {
            l_pPassLayer->EndSendPass();
        }
    }

    // C1-C2. Master server.
    if (m_nMasterServerLookup != 0) {
        PollMasterServerLookup();
    }
    if (m_bMultiplayer) {
        RunMasterServerCycle();
    }

    // C3. Shut-down countdown. The server is only asked to end here; the app manager destroys it
    // after this frame returned.
    if (CheckShutdownCountdown(NowMicroseconds())) {
        CTavString l_sLine;
        l_sLine.Format("[%s] Shutdown timer completed. Shutting down.\n", TimeStamp().CStr());
        Log(l_sLine);
        if (m_lstShutdownWaiters.num > 0) {
            ShutDownServer(0, 0);
        } else if (g_pAppManager != nullptr) {
            g_pAppManager->RequestDestroyServerApp();
            return 0;
        }
    }

    // C4. Heartbeat.
    if (m_bHeartbeatLogging) {
        const uint64_t l_nNow = NowMicroseconds();
        // The first frame has no earlier time to subtract, and taking 0 as one would log a dot
        // straight away.
        if (m_nHeartbeatLastTime == 0) {
            m_nHeartbeatRemaining = kHeartbeatInterval;
        } else {
            const uint64_t l_nPassed = l_nNow - m_nHeartbeatLastTime;
            // What a frame overshoots is dropped and a full interval starts anew, so a long stall
            // logs a single dot however many intervals it covered.
            if (l_nPassed < m_nHeartbeatRemaining) {
                m_nHeartbeatRemaining -= l_nPassed;
            } else {
                m_nHeartbeatRemaining = kHeartbeatInterval;
                Log(CTavString("."));
            }
        }
        m_nHeartbeatLastTime = l_nNow;
    }
    return 0;
}

// Handles a request and the timed save in one place: a single-player request saves at once and
// leaves the interval alone, while in a multiplayer game such a request is dropped and only the
// interval counts.
void CServerTavAppInternal::RunAutoSave()
{
    const bool l_bMultiplayer = g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
    if (m_bSinglePlayerAutoSaveRequested && !l_bMultiplayer) {
        SaveAutomatically();
    } else if (m_pServerOptions != nullptr && m_pServerOptions->m_bAtIntervals && m_pServerOptions->m_nInterval > 0) {
        const uint64_t l_nInterval =
            static_cast<uint64_t>(m_pServerOptions->m_nInterval) * server_startup::kMinuteMicroseconds;
        // Game time: nothing passes in a frame in which the game clock did not run.
        const uint64_t l_nPassed = m_bGameTimePassed ? m_pWorldTimer->GetMicrosecondsSinceUpdate() : 0;
        // Zero means the interval has not started. With a setting of 10 it starts at 600000000
        // microseconds; if 20000 are left and a frame brings 50000, the game is saved and the full
        // interval starts again. A changed setting takes effect at the next start.
        if (m_nAutoSaveRemaining == 0) {
            m_nAutoSaveRemaining = l_nInterval;
        } else if (l_nPassed <= m_nAutoSaveRemaining) {
            m_nAutoSaveRemaining -= l_nPassed;
        } else {
            m_nAutoSaveRemaining = l_nInterval;
            // The interval is renewed before the attempt, so a save that SaveAutomatically
            // declines is not tried again until the next one runs out.
            SaveAutomatically();
        }
    }
    m_bSinglePlayerAutoSaveRequested = false;
}

// Declines unless a module is running, and also while the request's kind is a load, whether or not
// it is still pending.
void CServerTavAppInternal::SaveAutomatically()
{
    CQDLoadSaveRequest* l_pRequest = g_pAppManager != nullptr ? g_pAppManager->GetLoadSaveRequest() : nullptr;
    if (m_nServerState != QD_SERVER_STATE_MODULE_RUNNING ||
        (l_pRequest != nullptr && (l_pRequest->m_nKind == CQDLoadSaveRequest::kLoadModule ||
                                   l_pRequest->m_nKind == CQDLoadSaveRequest::kLoadSavedGame))) {
        return;
    }
    game_saves::SaveGame(this, 1, CTavString("Auto Save"), GetCurrentModuleName(), nullptr, true, CTavString());
}

// Undoes Initialize. Pointers are set to null right after each delete, because later steps and the
// methods they reach test them. Anything added here must come before the parts it uses are gone.
void CServerTavAppInternal::Uninitialize()
{
    CTavString l_sLine;
    l_sLine.Format("[%s] Server Shutting Down\n", TimeStamp().CStr());
    Log(l_sLine);

    // Read before writing: the other way round, the lists in memory would replace changes made in
    // the files meanwhile.
    ReloadBanListsIfChanged();
    WriteBanLists();
    if (m_pOnlineServices != nullptr) {
        m_pOnlineServices->SendShutdown();
        m_pOnlineServices->StopReporting();
    }
    m_bInternetListing = false;
    // Must come before the deletes below. Disconnecting runs each player's departure, which saves
    // the character and uses the network layer, the messages, the AI master and the faction
    // manager.
    ShutDownServer(0, 0);

    delete m_pWalkmeshCache;
    m_pWalkmeshCache = nullptr;
    // The game objects go while the AI master, the messages and the factions still exist.
    delete m_pGameObjects;
    m_pGameObjects = nullptr;
    delete m_pAIMaster;
    m_pAIMaster = nullptr;
    delete m_pMessage;
    m_pMessage = nullptr;
    delete m_pServerOptions;
    m_pServerOptions = nullptr;
    if (m_pNetworkLayer != nullptr) {
        m_pNetworkLayer->Shutdown();
        delete m_pNetworkLayer;
        m_pNetworkLayer = nullptr;
    }
    delete m_pOnlineServices;
    m_pOnlineServices = nullptr;
    delete m_pCampaignDatabase;
    m_pCampaignDatabase = nullptr;
    if (m_pOwnVirtualMachine != nullptr) {
        // The global is cleared only if it still points at the server's machine; a machine set by
        // somebody else in the meantime is left in place.
        if (g_pVirtualMachine == m_pOwnVirtualMachine) {
            g_pVirtualMachine = nullptr;
        }
        delete m_pOwnVirtualMachine;
        m_pOwnVirtualMachine = nullptr;
    }
    ReleaseScriptCommands();

    // Has to happen while a resource manager exists, as the dedicated server may delete its own
    // further down.
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->DeleteDirectoryContents(CTavString("TEMP:"), 1, 1, 1, 1);
        g_pTavResMan->DeleteDirectoryContents(CTavString("CURRENTGAME:"), 1, 1, 1, 1);
    }

    // A talk table the server had to open itself is its own in either program.
    if (m_pOwnTalkTable != nullptr && GameTalkTable == m_pOwnTalkTable) {
        GameTalkTable = nullptr;
    }
    delete m_pOwnTalkTable;
    m_pOwnTalkTable = nullptr;
    if (IsDedicatedServer()) {
        // The rules may exist without being the published ones, so they are freed in any case but
        // the global is cleared only when it is theirs.
        if (m_pOwnRules != nullptr) {
            if (g_pRules == m_pOwnRules) {
                g_pRules = nullptr;
            }
            delete m_pOwnRules;
            m_pOwnRules = nullptr;
        }
        if (g_pTavResMan != nullptr) {
            // Takes back the sources added at the start, which matters when the manager was there
            // before and outlives the server.
            g_pTavResMan->RemoveKeyTableFile(CTavString(server_startup::kKeyOrder));
            g_pTavResMan->RemoveResourceDirectory(CTavString("OVERRIDE:"));
            g_pTavResMan->RemoveResourceDirectory(CTavString("SERVERVAULT:"));
        }
        // Last of the dedicated server's parts to go, because emptying the folders and removing
        // the sources still needed it.
        if (m_pOwnResMan != nullptr) {
            if (g_pTavResMan == m_pOwnResMan) {
                g_pTavResMan = nullptr;
            }
            delete m_pOwnResMan;
            m_pOwnResMan = nullptr;
        }
    }

    delete m_pWorldTimer;
    m_pWorldTimer = nullptr;
    delete m_pFirstPauseTimer;
    m_pFirstPauseTimer = nullptr;
    delete m_pSecondPauseTimer;
    m_pSecondPauseTimer = nullptr;
    // The faction manager outlives the players' departures and the game objects, both of which are
    // finished by now.
    delete m_pFactionManager;
    m_pFactionManager = nullptr;
    // Leaves no lookup marked as running, so nothing would be polled on a network layer that is
    // gone.
    m_nMasterServerLookup = 0;
    WriteTrafficTotals();
}
