// The server's internal object: construction, lookups and the application-interface entries.
#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "net/qdonlineservices.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdcampaigndb.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsfaction.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

// Only gives the members their starting values; no owned object is created here. The null pointers
// matter, because the lookups and ReleaseOwnedObjects test or delete them even if the server never
// starts.
CServerTavAppInternal::CServerTavAppInternal(CServerTavApp* a_pApp, bool a_bMultiplayer)
    : m_pApp(a_pApp),
      m_bMultiplayer(a_bMultiplayer),
      m_bInternetListing(false),
      m_pServerOptions(nullptr),
      m_nServerState(QD_SERVER_STATE_IDLE),
      m_pScriptCommands(nullptr),
      m_pMessage(nullptr),
      m_nMasterServerLookup(0),
      m_bMasterServerLookupDone(false),
      m_nShutdownCountdown(0),
      m_nShutdownCountdownStart(0),
      m_nShutdownWarningTime(0),
      m_bReloadModuleWhenEmpty(false),
      m_bLastModuleWasSavedGame(false),
      m_pNetworkLayer(nullptr),
      m_pAIMaster(nullptr),
      m_pWorldTimer(nullptr),
      m_pFirstPauseTimer(nullptr),
      m_pSecondPauseTimer(nullptr),
      m_pFactionManager(nullptr),
      m_pOnlineServices(nullptr),
      m_pCampaignDatabase(nullptr),
      m_pGameObjects(nullptr),
      m_nModuleId(QD_OBJECT_INVALID),
      m_pWalkmeshCache(nullptr),
      m_nDebugMode(0),
      m_nPauseFlags(0),
      m_bPlayerListCarried(false),
      m_bNewModuleRequested(false),
      m_bEndGameRequested(false),
      m_bModuleStartInProgress(false),
      m_bAskForCharacterOnLoad(false),
      m_bSinglePlayerAutoSaveRequested(false),
      m_bAutoSaveDisabled(false),
      m_bCharacterExportRequested(false),
      m_nCharacterExportTarget(QD_PLAYER_ID_ALL),
      m_bCharacterPromptRequested(false),
      m_nSaveSpaceNeeded(0),
      m_nHeartbeatRemaining(0),
      m_nHeartbeatLastTime(0),
      m_nBanFileHour(61),
      m_nBanFileMinute(61),
      m_nBanFileSecond(25),
      m_pPlayerCursor(nullptr),
      m_bPlayerCursorAtEnd(true),
      m_nAutoSaveRemaining(0),
      m_nAutoSaveTimer{0, 0},
      m_nBytesSent(0),
      m_nBytesReceived(0),
      m_nServerStartTime(0),
      m_bTrafficProfiling(false),
      m_bHeartbeatLogging(true),
      m_bDeathLogging(false),
      m_pOwnResMan(nullptr),
      m_pOwnTalkTable(nullptr),
      m_pOwnRules(nullptr),
      m_pOwnVirtualMachine(nullptr),
      m_bWorldTimerRan(false),
      m_bGameTimePassed(false)
{
}

CServerTavAppInternal::~CServerTavAppInternal()
{
    // Shut-down deletes the owned objects; a server that never started or was not shut down
    // leaves some behind, and they go here.
    ReleaseOwnedObjects();
    // The clients go after the owned objects, so their destructors run when m_pMessage,
    // m_pNetworkLayer and m_pGameObjects are already null.
    while (m_lstPlayers.Count() > 0) {
        delete m_lstPlayers.RemoveHead();
    }
    while (m_lstAdmins.Count() > 0) {
        delete m_lstAdmins.RemoveHead();
    }
    // The list holds plain pointers, so each record needs its own delete.
    for (int32_t i = 0; i < m_lstTrafficRecords.num; ++i) {
        delete m_lstTrafficRecords[i];
    }
}

// Can run more than once, for example at shut-down and again from the destructor: each pointer is
// set to null after its delete, and deleting null does nothing. The order decides what is still
// alive during each destructor: the game objects go while the AI master, message object, network
// layer and world timer still exist.
void CServerTavAppInternal::ReleaseOwnedObjects()
{
    delete m_pWalkmeshCache;
    m_pWalkmeshCache = nullptr;
    delete m_pGameObjects;
    m_pGameObjects = nullptr;
    delete m_pAIMaster;
    m_pAIMaster = nullptr;
    delete m_pMessage;
    m_pMessage = nullptr;
    delete m_pServerOptions;
    m_pServerOptions = nullptr;
    if (m_pNetworkLayer != nullptr) {
        // The layer is shut down while m_pNetworkLayer still points to it, and only then deleted.
        m_pNetworkLayer->Shutdown();
        delete m_pNetworkLayer;
        m_pNetworkLayer = nullptr;
    }
    delete m_pOnlineServices;
    m_pOnlineServices = nullptr;
    delete m_pCampaignDatabase;
    m_pCampaignDatabase = nullptr;
    ReleaseScriptCommands();
    delete m_pWorldTimer;
    m_pWorldTimer = nullptr;
    delete m_pFirstPauseTimer;
    m_pFirstPauseTimer = nullptr;
    delete m_pSecondPauseTimer;
    m_pSecondPauseTimer = nullptr;
    delete m_pFactionManager;
    m_pFactionManager = nullptr;
}

void CServerTavAppInternal::ReleaseScriptCommands()
{
    // The game client's virtual machine outlives the server: it must not keep calling a deleted
    // command object.
    if (g_pVirtualMachine != nullptr && g_pVirtualMachine->GetCommandImplementer() == m_pScriptCommands) {
        g_pVirtualMachine->SetCommandImplementer(nullptr);
    }
    delete m_pScriptCommands;
    m_pScriptCommands = nullptr;
}

bool CServerTavAppInternal::IsDedicatedServer() const
{
    // Without an application manager the answer is false.
    return g_pAppManager != nullptr && g_pAppManager->m_nProgramKind == 2;
}

// Gives an empty string when there is no debug object, so callers can put the result in a log line
// without a check.
CTavString CServerTavAppInternal::TimeStamp()
{
    CTavString l_sStamp;
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->GetTimeStamp(l_sStamp);
    }
    return l_sStamp;
}

void CServerTavAppInternal::Log(const CTavString& a_sLine)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    // Flushing after each line keeps the log current if the process stops soon afterwards, at the
    // cost of a flush per call. Callers should keep that in mind for frequent messages.
    g_pTavBase->m_pDebug->FlushLogFile();
}

// ---- Application interface ----

int CServerTavAppInternal::HandleMessage(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nLength, int a_bRaw)
{
    // The result is 1 for a message that needs no further handling, which includes dropped ones,
    // and 0 only for a raw datagram that nothing here took. This test also makes reading the first
    // byte below valid.
    if (a_nLength == 0 || a_pData == nullptr) {
        return 1;
    }
    if (a_bRaw) {
        // A master-server message counts only from the master server's own address and port.
        const bool l_bMasterMessage = a_nLength >= 2 && a_pData[0] == 'V' && a_pData[1] == 'M';
        if (l_bMasterMessage && (m_pNetworkLayer == nullptr || !m_pNetworkLayer->IsMasterServerAddress(a_nSender))) {
            return 1;
        }
        if (m_pOnlineServices == nullptr) {
            return 0;
        }
        // The online services see the datagram twice at most: first as one of their own, and only
        // if they decline it as a reporting query, which also needs the sender for its reply.
        if (m_pOnlineServices->HandleDatagram(a_pData, a_nLength) != 0) {
            return 1;
        }
        return m_pOnlineServices->HandleReportingQuery(a_nSender, a_pData, a_nLength) != 0 ? 1 : 0;
    }
    CNetworkPlayerInfo* l_pInfo = m_pNetworkLayer != nullptr ? m_pNetworkLayer->GetPlayerInfo(a_nSender) : nullptr;
    if (l_pInfo == nullptr) {
        return 1;
    }
    // The first byte names the kind of message, and the sender's record must allow that kind. An
    // 's' message from a sender who is only a player, or a 'p' message from one who is only an
    // administrator, ends in the last branch and is dropped.
    if (a_pData[0] == 's' && l_pInfo->m_bIsAdministrator) {
        if (m_pMessage != nullptr) {
            m_pMessage->HandleAdminMessage(a_nSender, a_pData, a_nLength);
        }
    } else if (a_pData[0] == 'p' && l_pInfo->m_bIsPlayer) {
        if (m_pMessage != nullptr) {
            m_pMessage->HandleClientMessage(a_nSender, a_pData, a_nLength);
        }
    } else {
        return 1;
    }
    // Only messages of an accepted kind reach this line; raw datagrams and dropped messages are
    // not added to the sender's traffic here. The count does not depend on m_pMessage being set.
    AddReceivedBytes(a_nSender, a_nLength);
    return 1;
}

// Refreshes a record the caller keeps between calls: apart from the module name, a field is
// written only when its value differs. Without server options the record is left as it was.
void CServerTavAppInternal::GetServerInfo(CNetworkServerDetails& r_details)
{
    const CQDServerOptions* l_pOptions = m_pServerOptions;
    if (l_pOptions == nullptr) {
        return;
    }
    const int32_t l_bPassword = m_pNetworkLayer != nullptr && m_pNetworkLayer->IsPlayerPasswordSet() ? 1 : 0;
    if (r_details.m_bPasswordRequired != l_bPassword) {
        r_details.m_bPasswordRequired = l_bPassword;
    }
    // Keeps the low 8 bits, so 40 stays 40 and -1 becomes 255. The comparisons use the narrowed
    // value as well, so that they test exactly what would be stored.
    const auto l_byte = [](int32_t a_nValue) { return static_cast<uint8_t>(a_nValue); };
    if (r_details.m_nMinLevel != l_byte(l_pOptions->m_nMinLevel)) {
        r_details.m_nMinLevel = l_byte(l_pOptions->m_nMinLevel);
    }
    if (r_details.m_nMaxLevel != l_byte(l_pOptions->m_nMaxLevel)) {
        r_details.m_nMaxLevel = l_byte(l_pOptions->m_nMaxLevel);
    }
    if (r_details.m_nPlayers != l_byte(m_lstPlayers.Count())) {
        r_details.m_nPlayers = l_byte(m_lstPlayers.Count());
    }
    if (r_details.m_nMaxPlayers != l_byte(l_pOptions->m_nMaxPlayers)) {
        r_details.m_nMaxPlayers = l_byte(l_pOptions->m_nMaxPlayers);
    }
    r_details.SetModuleName(l_pOptions->m_sModuleName);
    if (r_details.m_bLocalCharacters != l_pOptions->m_bAllowLocalChars) {
        r_details.m_bLocalCharacters = l_pOptions->m_bAllowLocalChars;
    }
    if (r_details.m_bPauseAndPlay != l_pOptions->m_bPauseAndPlay) {
        r_details.m_bPauseAndPlay = l_pOptions->m_bPauseAndPlay;
    }
    const int32_t l_bMultiplayer = m_pApp != nullptr && m_pApp->IsMultiplayer() ? 1 : 0;
    if (r_details.m_bMultiplayer != l_bMultiplayer) {
        r_details.m_bMultiplayer = l_bMultiplayer;
    }
    if (r_details.m_nPVPSetting != l_byte(l_pOptions->m_nPVPSetting)) {
        r_details.m_nPVPSetting = l_byte(l_pOptions->m_nPVPSetting);
    }
}

// Returned by value, so the caller's text does not depend on the module staying loaded. An empty
// one is returned when there is no module.
CTavLocString CServerTavAppInternal::GetModuleDescription()
{
    const CQDSModule* l_pModule = GetModule();
    return l_pModule != nullptr ? l_pModule->m_sDescription : CTavLocString();
}

// Takes the name from the loaded module object, unlike GetListedModuleName, which takes it from
// the server options. Empty while no module is loaded.
CTavString CServerTavAppInternal::GetCurrentModuleName() const
{
    CTavString l_sName;
    if (const CQDSModule* l_pModule = GetModule()) {
        l_pModule->m_sName.GetString(0, l_sName);
    }
    return l_sName;
}

bool CServerTavAppInternal::IsOnePartyOnly() const
{
    return m_pServerOptions != nullptr && m_pServerOptions->m_bOnePartyOnly != 0;
}

CTavString CServerTavAppInternal::GetListedModuleName() const
{
    // An idle server lists no name, even if the options still hold one.
    if (m_pServerOptions == nullptr || m_nServerState == QD_SERVER_STATE_IDLE) {
        return CTavString();
    }
    return m_pServerOptions->m_sModuleName;
}

// ---- Lookups ----

CQDGameObject* CServerTavAppInternal::GetGameObject(uint32_t a_nId) const
{
    CQDGameObject* l_pObject = nullptr;
    // GetGameObject of the array returns 0 on success. Any other result is turned into null,
    // whatever it left in l_pObject.
    if (m_pGameObjects == nullptr || m_pGameObjects->GetGameObject(a_nId, l_pObject) != 0) {
        return nullptr;
    }
    return l_pObject;
}

namespace serverapp_lookup {
// Shared by the typed lookups below. The type tag is compared before the query is called, so the
// id of a door passed to GetCreatureById gives null without asking the object for a creature. The
// query may still return null itself, so callers must test the result either way.
template <class T>
T* OfKind(CQDGameObject* a_pObject, uint8_t a_nType, T* (CQDGameObject::*a_pQuery)())
{
    if (a_pObject == nullptr || a_pObject->m_nObjectType != a_nType) {
        return nullptr;
    }
    return (a_pObject->*a_pQuery)();
}
}  // namespace serverapp_lookup

CQDSCreature* CServerTavAppInternal::GetCreatureById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_CREATURE, &CQDGameObject::AsServerCreature);
}
CQDSItem* CServerTavAppInternal::GetItemById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_ITEM, &CQDGameObject::AsServerItem);
}
CQDSArea* CServerTavAppInternal::GetAreaById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_AREA, &CQDGameObject::AsServerArea);
}
CQDSModule* CServerTavAppInternal::GetModuleById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_MODULE, &CQDGameObject::AsServerModule);
}
CQDSPlaceable* CServerTavAppInternal::GetPlaceableById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_PLACEABLE,
                                    &CQDGameObject::AsServerPlaceable);
}
CQDSDoor* CServerTavAppInternal::GetDoorById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_DOOR, &CQDGameObject::AsServerDoor);
}
CQDSTrigger* CServerTavAppInternal::GetTriggerById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_TRIGGER, &CQDGameObject::AsServerTrigger);
}
CQDSEncounter* CServerTavAppInternal::GetEncounterById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_ENCOUNTER,
                                    &CQDGameObject::AsServerEncounter);
}
CQDSWaypoint* CServerTavAppInternal::GetWaypointById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_WAYPOINT, &CQDGameObject::AsServerWaypoint);
}
CQDSSound* CServerTavAppInternal::GetSoundObjectById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_SOUND, &CQDGameObject::AsServerSound);
}
CQDSStore* CServerTavAppInternal::GetStoreById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_STORE, &CQDGameObject::AsServerStore);
}
CQDSAreaOfEffectObject* CServerTavAppInternal::GetAreaOfEffectObjectById(uint32_t a_nId) const
{
    return serverapp_lookup::OfKind(GetGameObject(a_nId), QD_OBJECT_TYPE_AREA_OF_EFFECT,
                                    &CQDGameObject::AsServerAreaOfEffectObject);
}

// Uses the stored m_nModuleId and relies on AsServerModule alone to reject another kind of object.
// Null before the object array exists or while the id finds nothing.
CQDSModule* CServerTavAppInternal::GetModule() const
{
    CQDGameObject* l_pObject = GetGameObject(m_nModuleId);
    return l_pObject != nullptr ? l_pObject->AsServerModule() : nullptr;
}

CQDSPlayer* CServerTavAppInternal::GetPlayerByObjectId(uint32_t a_nId) const
{
    // A player without a game object reports the invalid id, as GetNextPlayerObjectId also
    // expects. Without this test such a player would match a search for the invalid id.
    if (a_nId == QD_OBJECT_INVALID) {
        return nullptr;
    }
    // Asked for many creatures of every update: the nodes are walked directly.
    for (TavListPos l_pPos = m_lstPlayers.GetHeadPos(); l_pPos != nullptr; l_pPos = l_pPos->m_pNext) {
        auto* l_pPlayer = static_cast<CQDSPlayer*>(l_pPos->m_pData);
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObjectId() == a_nId) {
            return l_pPlayer;
        }
    }
    return nullptr;
}

// Kind 1 searches the players, kind 2 the administrators and kind 0 both; any other kind finds
// nothing. With kind 0 the players come first, so a player wins if the same id is in both lists.
CQDSClient* CServerTavAppInternal::GetClientObject(int32_t a_nPlayerId, int a_nKind) const
{
    if (a_nKind == 0 || a_nKind == 1) {
        TavListPos l_pPos = m_lstPlayers.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
            // Moves l_pPos on to the next node, so the loop goes forward whether or not this entry
            // matches.
            m_lstPlayers.GetNext(l_pPos);
            if (l_pPlayer != nullptr && l_pPlayer->m_nPlayerId == a_nPlayerId) {
                return l_pPlayer;
            }
        }
    }
    if (a_nKind == 0 || a_nKind == 2) {
        TavListPos l_pPos = m_lstAdmins.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSClient* l_pClient = m_lstAdmins.GetAtPos(l_pPos);
            m_lstAdmins.GetNext(l_pPos);
            if (l_pClient != nullptr && l_pClient->m_nPlayerId == a_nPlayerId) {
                return l_pClient;
            }
        }
    }
    return nullptr;
}

// Starts a walk that GetNextPlayerObjectId continues. The position is kept in the server object,
// so there is one walk at a time: a call here in the middle of another walk sends that one back to
// the start as well.
uint32_t CServerTavAppInternal::GetFirstPlayerObjectId()
{
    m_pPlayerCursor = m_lstPlayers.GetHeadPos();
    m_bPlayerCursorAtEnd = false;
    return GetNextPlayerObjectId();
}

uint32_t CServerTavAppInternal::GetNextPlayerObjectId()
{
    // Players without a game object are passed over. With three players of whom the second has
    // none, the first call gives the first player's id, the next gives the third's, and the one
    // after gives the invalid id.
    while (!m_bPlayerCursorAtEnd && m_pPlayerCursor != nullptr) {
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(m_pPlayerCursor);
        // The cursor moves before the player is tested, so it already stands on the following node
        // when an id is returned.
        m_lstPlayers.GetNext(m_pPlayerCursor);
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObjectId() != QD_OBJECT_INVALID) {
            return l_pPlayer->GetGameObjectId();
        }
    }
    // Once set, further calls keep returning the invalid id until GetFirstPlayerObjectId starts
    // again. The constructor sets it too, so calling this without a started walk also finds
    // nobody.
    m_bPlayerCursorAtEnd = true;
    return QD_OBJECT_INVALID;
}
