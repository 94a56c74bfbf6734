// The server's module: found by name, loaded a stage a server frame, started, and unloaded again.
// These are members of the server's internal object, which owns the module and the load request.
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "platform/folders.h"
#include "platform/path.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscharacterentry.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavalias.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"

namespace servertavapp_module {

constexpr uint16_t kResTypeMod = 2011;
constexpr uint16_t kResTypeSav = 2057;
constexpr uint16_t kResTypeQdm = 2062;
// The copy of the module file could not be made.
constexpr int32_t kReasonCopyFailed = 5;
// The first number of 44.3: a load ended (2 is a save).
constexpr int32_t kEndedLoad = 1;

// The log texts of the failure reasons 1 to 14, as talk-table references.
constexpr uint32_t kReasonStrRefs[] = {68800, 68542, 68543, 68541, 68660, 68799, 84551,
                                       84552, 84554, 68799, 68799, 68799, 110539, 110631};

CQDSMessage* Message(CServerTavAppInternal* a_pServer)
{
    return a_pServer != nullptr ? a_pServer->m_pMessage : nullptr;
}

// Remote administrators follow the server state: they are told whenever a module is loaded,
// started or given up, without asking.
void SendAdminState(CServerTavAppInternal* a_pServer)
{
    if (CQDSMessage* l_pMessage = Message(a_pServer)) {
        l_pMessage->SendAdminStatus(QD_PLAYER_GROUP_SERVER_ADMINS);
    }
}

// 45.1 to the player who asked; false when there is no one to tell.
bool Refuse(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint8_t a_nFirst, uint8_t a_nSecond)
{
    CQDSMessage* l_pMessage = Message(a_pServer);
    if (a_pPlayer == nullptr || l_pMessage == nullptr) {
        return false;
    }
    return l_pMessage->SendSaveLoadResult(a_pPlayer->m_nPlayerId, a_nFirst, a_nSecond);
}

// The size of the file; false when it cannot be opened for reading.
bool ReadableFileSize(const std::string& a_sPath, uint64_t& r_nBytes)
{
    std::FILE* l_pFile = std::fopen(a_sPath.c_str(), "rb");
    if (l_pFile == nullptr) {
        return false;
    }
    std::fclose(l_pFile);
    std::error_code l_error;
    const std::uintmax_t l_nSize = std::filesystem::file_size(a_sPath, l_error);
    r_nBytes = l_error ? 0 : static_cast<uint64_t>(l_nSize);
    return !l_error;
}

// Whether a resource of the name and type lies in the folder of the alias.
bool ExistsIn(const char* a_pAlias, const CTavString& a_sName, uint16_t a_nType)
{
    if (g_pTavResMan == nullptr) {
        return false;
    }
    g_pTavResMan->AddResourceDirectory(a_pAlias);
    const int l_bFound = g_pTavResMan->Exists(CResRef(a_sName), a_nType, nullptr);
    g_pTavResMan->RemoveResourceDirectory(a_pAlias);
    return l_bFound != 0;
}

std::string NativePath(const CTavString& a_sAliasName, uint16_t a_nType)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pAliases == nullptr) {
        return std::string();
    }
    const CTavString l_sPath = g_pTavBase->m_pAliases->ResolveFileName(a_sAliasName, a_nType);
    return l_sPath.IsEmpty() ? std::string() : qdv::path::ToNative(l_sPath.CStr());
}

// A name from outside as the log shows it: control characters dropped, cut to a readable length.
CTavString Printable(const CTavString& a_sName)
{
    constexpr size_t kMaxShown = 80;
    std::string l_sShown;
    for (const char* l_p = a_sName.CStr(); *l_p != '\0' && l_sShown.size() < kMaxShown; ++l_p) {
        if (static_cast<unsigned char>(*l_p) >= 0x20) {
            l_sShown += *l_p;
        }
    }
    return CTavString(l_sShown.c_str());
}

// Why a load was refused before anything of the running game was touched.
enum class RefusedLoad { kNone, kNotFound, kUnreadable };

// Where a load takes its file from and where the copy goes.
struct ModuleSource {
    CTavString module;  // the module's name: what follows the save folder's backslash
    std::string sourcePath;
    std::string targetPath;
    uint16_t type = 0;
    uint64_t bytes = 0;
};

// Finds the source of the load (a saved game; else the official module file before the module
// file) and opens it for reading.
RefusedLoad FindModuleSource(const CTavString& a_sName, bool a_bSavedGame, ModuleSource& r_source)
{
    // A saved game is named "<folder>\<module>"; the module is what follows the first backslash.
    const int l_nSlash = a_sName.Find('\\');
    r_source.module = l_nSlash < 0 ? a_sName : a_sName.SubString(l_nSlash + 1);
    if (!qdv::path::IsPlainFileName(r_source.module.CStr()) ||
        (l_nSlash >= 0 && !qdv::path::IsPlainFileName(a_sName.Left(l_nSlash).CStr()))) {
        return RefusedLoad::kNotFound;
    }
    CTavString l_sSource;
    if (a_bSavedGame) {
        l_sSource = CTavString("SAVES:") + a_sName;
        r_source.type = kResTypeSav;
    } else if (ExistsIn("QDMFILES:", a_sName, kResTypeQdm)) {
        l_sSource = CTavString("QDMFILES:") + a_sName;
        r_source.type = kResTypeQdm;
    } else if (ExistsIn("MODULES:", a_sName, kResTypeMod)) {
        l_sSource = CTavString("MODULES:") + a_sName;
        r_source.type = kResTypeMod;
    } else {
        return RefusedLoad::kNotFound;
    }
    r_source.sourcePath = NativePath(l_sSource, r_source.type);
    r_source.targetPath = NativePath(CTavString("CURRENTGAME:") + r_source.module, r_source.type);
    std::error_code l_error;
    if (r_source.sourcePath.empty() || r_source.targetPath.empty() ||
        !std::filesystem::is_regular_file(r_source.sourcePath, l_error)) {
        return RefusedLoad::kNotFound;
    }
    return ReadableFileSize(r_source.sourcePath, r_source.bytes) ? RefusedLoad::kNone : RefusedLoad::kUnreadable;
}

}  // namespace servertavapp_module

bool CServerTavAppInternal::ModuleExists(const CTavString& a_sName)
{
    using namespace servertavapp_module;
    if (!qdv::path::IsPlainFileName(a_sName.CStr())) {
        return false;
    }
    return ExistsIn("QDMFILES:", a_sName, kResTypeQdm) || ExistsIn("MODULES:", a_sName, kResTypeMod);
}

bool CServerTavAppInternal::StartNewModule(const CTavString& a_sName)
{
    if (m_bModuleStartInProgress) {
        return false;
    }
    m_bModuleStartInProgress = true;
    WriteChapterProgress(GetModule());
    m_bPlayerListCarried = true;
    if (!SavePlayerList()) {
        // Without anyone to carry nothing is loaded; the start stays marked until a later load
        // finishes or fails.
        m_bPlayerListCarried = false;
        return false;
    }
    if (m_pMessage != nullptr) {
        m_pMessage->SendModuleChanging();
    }
    if (!LoadModule(a_sName, 0, nullptr)) {
        // The module went or cannot be read since it was asked for: nothing carries the players
        // over now, and the running module goes on.
        m_bPlayerListCarried = false;
        m_bModuleStartInProgress = false;
        CTavString l_sLine;
        l_sLine.Format("Failed to start new module: %s\n", servertavapp_module::Printable(a_sName).CStr());
        Log(l_sLine);
        return false;
    }
    return true;
}

void CServerTavAppInternal::UnloadModule()
{
    SetPauseState(QD_PAUSE_SECOND, 0);
    SetPauseState(QD_PAUSE_FIRST, 0);
    m_lstSecondPauseExempt.SetSize(0);
    m_lstFirstPauseExempt.SetSize(0);

    CQDGameObject* l_pObject = GetGameObject(m_nModuleId);
    delete (l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr);
    m_nModuleId = QD_OBJECT_INVALID;

    if (m_pFactionManager != nullptr) {
        delete m_pFactionManager;
        m_pFactionManager = new CQDSFactionManager();
    }

    // Every player starts the next module without a creature and with nothing sent.
    CQDSMessage* l_pMessage = servertavapp_module::Message(this);
    for (TavListPos l_pos = m_lstPlayers.GetHeadPos(); l_pos != nullptr; m_lstPlayers.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pos);
        if (l_pPlayer == nullptr || l_pPlayer->AsPlayer() == nullptr) {
            continue;
        }
        if (g_pAppManager != nullptr) {
            g_pAppManager->ReleaseConnectionSlot(l_pPlayer->m_nPlayerId);
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendModuleUnloaded(static_cast<uint32_t>(l_pPlayer->m_nPlayerId));
        }
        CQDGameObject* l_pControlled = l_pPlayer->GetGameObject();
        if (CQDSCreature* l_pCreature = l_pControlled != nullptr ? l_pControlled->AsServerCreature() : nullptr) {
            if (l_pCreature->m_oidArea != QD_OBJECT_INVALID) {
                l_pCreature->RemoveFromArea();
            }
            l_pPlayer->SetGameObject(nullptr);
            delete l_pCreature;
        }
        l_pPlayer->m_nGameObjectId = QD_OBJECT_INVALID;
        l_pPlayer->m_nCreatureId = QD_OBJECT_INVALID;
        l_pPlayer->ResetClientState();
        l_pPlayer->m_nLoginState = CQDSPlayer::LOGIN_CONNECTED;
        l_pPlayer->m_bModuleInfoLoaded = 0;
        l_pPlayer->m_bCutsceneMode = 0;
        l_pPlayer->m_nLastUpdateAreaId = QD_OBJECT_INVALID;
        if (l_pMessage != nullptr) {
            l_pMessage->SendControlledObject(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), QD_OBJECT_INVALID);
            l_pMessage->SendObjectUpdate(l_pPlayer);
        }
    }
    if (g_pTlkTable != nullptr) {
        g_pTlkTable->ClearCustomTokens();
    }
    if (m_pAIMaster != nullptr) {
        m_pAIMaster->ClearEventQueue();
    }
    // What the module left in the object table goes with it.
    if (m_pGameObjects != nullptr) {
        delete m_pGameObjects;
        m_pGameObjects = new CQDGameObjectArray(1);
    }
    if (m_pWalkmeshCache != nullptr) {
        m_pWalkmeshCache->Clear();
    }
    if (g_pTavResMan != nullptr) {
        g_pTavResMan->RemoveDirectory(CTavString("CURRENTGAME:"), 1, 1);
    }
}

bool CServerTavAppInternal::RunLoadedModule()
{
    if (m_nServerState != QD_SERVER_STATE_MODULE_LOADED) {
        return false;
    }
    m_nServerState = QD_SERVER_STATE_MODULE_RUNNING;
    CQDSMessage* l_pMessage = servertavapp_module::Message(this);
    if (l_pMessage != nullptr) {
        l_pMessage->SendServerStatus();
    }
    servertavapp_module::SendAdminState(this);
    for (TavListPos l_pos = m_lstPlayers.GetHeadPos(); l_pos != nullptr; m_lstPlayers.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->m_nLoginState != CQDSPlayer::LOGIN_CONNECTED) {
            MovePlayerToArea(l_pPlayer);
        }
    }
    CQDGameObject* l_pObject = GetGameObject(m_nModuleId);
    CQDSModule* l_pModule = l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr;
    CQDSPlayer* l_pFirst =
        m_lstPlayers.Count() > 0 ? m_lstPlayers.GetAtPos(m_lstPlayers.GetHeadPos()) : nullptr;
    const bool l_bMultiplayer = g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer;
    if (!l_bMultiplayer && l_pModule != nullptr && l_pModule->m_bIsSaveGame && !m_bPlayerListCarried &&
        l_pFirst != nullptr) {
        if (g_pAppManager != nullptr && g_pAppManager->m_bModuleTestMode) {
            m_bCharacterPromptRequested = true;
        } else if (m_bAskForCharacterOnLoad) {
            m_bAskForCharacterOnLoad = false;
            m_bCharacterPromptRequested = true;
        } else {
            const int32_t l_nPrimary = l_pModule->GetPrimaryPlayerIndex();
            if (l_nPrimary < 0) {
                m_bCharacterPromptRequested = true;
            } else {
                l_pFirst->m_nPlayerListIndex = l_nPrimary;
                PlayerEnterModule(l_pFirst, true, false);
            }
        }
    }
    if (m_bPlayerListCarried) {
        if (l_pMessage != nullptr) {
            l_pMessage->SendModuleStarted(1);
        }
        m_bPlayerListCarried = false;
    }
    return true;
}

void CServerTavAppInternal::LoadModuleFailed(int32_t a_nReason)
{
    UnloadModule();
    if (g_pAppManager != nullptr) {
        CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
        l_pRequest->m_nFailureReason = a_nReason;
        l_pRequest->m_bFinished = 1;
        if (g_pAppManager->m_nProgramKind == 2) {
            l_pRequest->m_bFinished = 0;
            l_pRequest->m_bPending = 0;
            l_pRequest->m_nKind = CQDLoadSaveRequest::kNone;
        }
    }
    m_nServerState = QD_SERVER_STATE_IDLE;
    m_bModuleStartInProgress = false;
    using namespace servertavapp_module;
    if (a_nReason >= 1 && a_nReason <= 14 && g_pTlkTable != nullptr) {
        CTavString l_sLine;
        l_sLine.Format("%s\n", g_pTlkTable->FetchText(kReasonStrRefs[a_nReason - 1]).CStr());
        Log(l_sLine);
    }
    if (CQDSMessage* l_pMessage = Message(this)) {
        l_pMessage->SendLoadBarEnd(kEndedLoad, a_nReason);
    }
    SendAdminState(this);
}

void CServerTavAppInternal::SetRequiredSaveSpace(const CTavString& a_sNativePath, uint16_t a_nType)
{
    using namespace servertavapp_module;
    uint64_t l_nSize = 0;
    if (!ReadableFileSize(a_sNativePath.CStr(), l_nSize)) {
        m_nSaveSpaceNeeded = 50000000;
    } else if (a_nType == kResTypeSav) {
        m_nSaveSpaceNeeded = l_nSize * 3 / 2;
    } else {
        m_nSaveSpaceNeeded = l_nSize * 2;
    }
}

bool CServerTavAppInternal::LoadModule(const CTavString& a_sName, int a_bSavedGame, CQDSPlayer* a_pPlayer)
{
    using namespace servertavapp_module;
    if (g_pAppManager == nullptr) {
        return false;
    }
    CTavString l_sLine;
    l_sLine.Format("[%s] Loading Module: %s\n", TimeStamp().CStr(), Printable(a_sName).CStr());
    Log(l_sLine);

    // The source is found and opened before the running game is touched: a load refused for a
    // missing or unreadable module leaves the module, the players and the server state as they were.
    ModuleSource l_source;
    const RefusedLoad l_refused = FindModuleSource(a_sName, a_bSavedGame != 0, l_source);
    if (l_refused != RefusedLoad::kNone) {
        const bool l_bUnreadable = l_refused == RefusedLoad::kUnreadable;
        l_sLine.Format("[%s] Module %s: %s\n", TimeStamp().CStr(), l_bUnreadable ? "cannot be read" : "not found",
                       Printable(a_sName).CStr());
        Log(l_sLine);
        Refuse(this, a_pPlayer, l_bUnreadable ? 2 : 1, 3);
        m_bModuleStartInProgress = false;
        return false;
    }

    m_sLastModuleName = a_sName;
    m_bLastModuleWasSavedGame = a_bSavedGame != 0;
    m_bModuleStartInProgress = true;
    UnloadModule();
    // Until the new module has loaded there is none: the state says so, so that no status names a
    // running module that is gone.
    if (m_nServerState != QD_SERVER_STATE_IDLE) {
        m_nServerState = QD_SERVER_STATE_IDLE;
        SendAdminState(this);
    }
    // The copy goes into an empty "CURRENTGAME:": what an earlier game left there must not be
    // found as this module's content. A plain file of the folder's name would stop the folder.
    {
        std::error_code l_error;
        const std::filesystem::path l_folder = std::filesystem::path(l_source.targetPath).parent_path();
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(l_folder, l_error))) {
            std::filesystem::remove(l_folder, l_error);
        }
    }
    if (g_pTavResMan != nullptr && !g_pTavResMan->CreateDirectory(CTavString("CURRENTGAME:"))) {
        g_pTavResMan->EmptyDirectory(CTavString("CURRENTGAME:"), 1, 0);
    }
    SetRequiredSaveSpace(CTavString(l_source.sourcePath.c_str()), l_source.type);

    // The copy must fit on the drive of "CURRENTGAME:", measured once the old module's copy is
    // gone; sizes are 64-bit so large files compare right.
    uint64_t l_nFree = 0;
    if (qdv::folders::FreeSpace(std::filesystem::path(l_source.targetPath).parent_path().string(), l_nFree) &&
        l_source.bytes > l_nFree) {
        if (!Refuse(this, a_pPlayer, 1, 1)) {
            Log(CTavString("NOT ENOUGH SPACE TO LOAD GAME.  Message Failed. Terminating\n"));
        }
        m_bModuleStartInProgress = false;
        return false;
    }

    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    l_pRequest->m_sName = l_source.module;
    l_pRequest->m_sFilePath = l_source.sourcePath.c_str();
    l_pRequest->m_sTargetPath = l_source.targetPath.c_str();
    l_pRequest->m_nFileType = l_source.type;
    l_pRequest->m_nKind =
        l_source.type == kResTypeSav ? CQDLoadSaveRequest::kLoadSavedGame : CQDLoadSaveRequest::kLoadModule;
    l_pRequest->m_bPending = 1;
    l_pRequest->m_bStarted = 1;
    l_pRequest->m_bFinished = 0;
    l_pRequest->m_nFailureReason = 0;
    if (CQDSMessage* l_pMessage = Message(this)) {
        l_pMessage->SendLoadBarStart(l_pRequest->m_nKind);
    }
    l_pRequest->m_nStepsDone = 0;
    l_pRequest->m_nStepCount = 0;
    return true;
}

void CServerTavAppInternal::LoadStep()
{
    using namespace servertavapp_module;
    if (g_pAppManager == nullptr) {
        return;
    }
    CQDLoadSaveRequest* l_pRequest = g_pAppManager->GetLoadSaveRequest();
    if (l_pRequest->m_bFinished) {
        return;
    }
    CQDGameObject* l_pObject = GetGameObject(m_nModuleId);
    CQDSModule* l_pModule = l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr;

    if (l_pModule == nullptr) {
        std::error_code l_error;
        const std::filesystem::path l_target(l_pRequest->m_sTargetPath.CStr());
        std::filesystem::create_directories(l_target.parent_path(), l_error);
        if (!std::filesystem::copy_file(l_pRequest->m_sFilePath.CStr(), l_target,
                                        std::filesystem::copy_options::overwrite_existing, l_error)) {
            LoadModuleFailed(kReasonCopyFailed);
            return;
        }
        l_pModule = new CQDSModule(l_pRequest->m_sName, l_pRequest->m_nFileType == kResTypeSav ? 1 : 0);
        m_nModuleId = l_pModule->m_idSelf;
        if (l_pRequest->m_nFileType == kResTypeQdm) {
            l_pModule->m_bIsQDMFile = 1;
            l_pModule->m_sQDMResName = l_pRequest->m_sName;
        }
        const int32_t l_nResult = l_pModule->LoadModule(l_pRequest->m_sName);
        if (l_nResult != 0) {
            LoadModuleFailed(l_nResult);
        }
        return;
    }
    if (l_pRequest->m_nStepsDone < l_pRequest->m_nStepCount) {
        const int32_t l_nResult = l_pModule->LoadNextArea(l_pRequest->m_nStepsDone, l_pRequest->m_nStepCount);
        if (l_nResult != 0) {
            LoadModuleFailed(l_nResult);
        }
        return;
    }
    l_pModule->CompleteLoad();
    l_pRequest->m_bFinished = 1;
    if (g_pAppManager->m_nProgramKind == 2) {
        l_pRequest->m_bFinished = 0;
        l_pRequest->m_bPending = 0;
        l_pRequest->m_nKind = CQDLoadSaveRequest::kNone;
    }
    m_nServerState = QD_SERVER_STATE_MODULE_LOADED;
    m_bModuleStartInProgress = false;
    if (CQDSMessage* l_pMessage = Message(this)) {
        l_pMessage->SendLoadBarEnd(kEndedLoad, 0);
        l_pMessage->SendServerStatus();
    }
    SendAdminState(this);
    // Players who asked for the module information while the load ran get it now.
    for (int32_t i = 0; i < m_lstModuleInfoWaiters.num; ++i) {
        const int32_t l_nPlayerId = m_lstModuleInfoWaiters[i];
        CQDSMessage* l_pMessage = Message(this);
        if (GetClientObject(l_nPlayerId, 0) != nullptr && l_pMessage != nullptr) {
            l_pMessage->SendModuleInfo(static_cast<uint32_t>(l_nPlayerId));
        }
    }
    m_lstModuleInfoWaiters.SetSize(0);
    // Players who asked for the character list before there was a module get it now.
    for (int32_t i = 0; i < m_lstCharacterListWaiters.num; ++i) {
        CQDSClient* l_pClient = GetClientObject(m_lstCharacterListWaiters[i], 1);
        CQDSMessage* l_pMessage = Message(this);
        if (l_pClient != nullptr && l_pClient->AsPlayer() != nullptr && l_pMessage != nullptr) {
            l_pMessage->SendCharacterList(l_pClient->AsPlayer());
        }
    }
    m_lstCharacterListWaiters.SetSize(0);
}

