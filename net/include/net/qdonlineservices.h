// CQDOnlineServices: an application's way to the services on the internet. It owns the master
// server client, the online service reporting link of a game server (CQDOnlineReporting) and the
// lobby link of a game client (CQDOnlineLobby), keeps the game rooms, and forwards each call to
// the right one. Requests to the master server go out only while the facade is enabled (its owner
// resolved the master server's address).
//
// The reporting and lobby links run over the platform's online layer (platform/online.h); what
// they learn reaches the owning application through its CTavApp slots.
#pragma once

#include <cstdint>
#include <memory>

#include "gamerules/qdgameroomlist.h"
#include "net/masterserverclient.h"
#include "platform/online.h"
#include "tavbase/tavstring.h"

class CTavApp;
class CNetworkLayer;
class CQDOnlineServices;

// Reporting keys: 1 to 29 are the service's own, 51 to 66 the program's.
enum : int {
    kOnlineKeyHostName = 1,
    kOnlineKeyGameVersion = 3,
    kOnlineKeyHostPort = 4,
    kOnlineKeyMapName = 5,
    kOnlineKeyGameType = 6,
    kOnlineKeyNumPlayers = 8,
    kOnlineKeyMaxPlayers = 10,
    kOnlineKeyGameMode = 11,
    kOnlineKeyPassword = 19,
    kOnlineKeyGroupId = 20,
    kOnlineKeyPlayer = 21,
    kOnlineKeyLevelLow = 51,
    kOnlineKeyLevelHigh = 52,
    kOnlineKeyPvp = 53,
    kOnlineKeyOnePartyOnly = 54,
    kOnlineKeyPlayerPause = 55,
    kOnlineKeyBuild = 56,
    kOnlineKeyDetails = 57,
    kOnlineKeyLegalChars = 58,
    kOnlineKeyItemRestrict = 59,
    kOnlineKeyLocalVault = 60,
    kOnlineKeyExpansions = 61,
    kOnlineKeyLocation = 62,
    kOnlineKeyLanguage = 63,
    kOnlineKeyPlayerType = 64,
    kOnlineKeyCharacterName = 65,
    kOnlineKeyCharacterLevel = 66,
};

// A lobby server-list entry as the front end receives it.
struct CQDOnlineServerEntry {
    uint32_t m_nHandle = 0;
    CTavString m_sHostName;
    CTavString m_sMapName;
    int32_t m_nPlayers = 0;
    int32_t m_nMaxPlayers = 0;
    int32_t m_nLevelLow = 0;
    int32_t m_nLevelHigh = 0;
    CTavString m_sPvp;
    int32_t m_nPing = 0;
    int32_t m_nPassword = 0;
    CTavString m_sAddress;
    int32_t m_nPort = 0;
    int32_t m_nOnePartyOnly = 1;
    int32_t m_nPlayerPause = 0;
    CTavString m_sBuild;
    CTavString m_sDetails;
    int32_t m_nGroupId = 0;
    int32_t m_nLegalChars = 1;
    int32_t m_nItemRestrict = 0;
    int32_t m_nLocalVault = 1;
    int32_t m_nExpansions = 0;
    int32_t m_nNewerBuild = 0;
};

// The game's key at the online service.
CTavString OnlineServiceKey();

class CQDOnlineReporting {
public:
    explicit CQDOnlineReporting(CQDOnlineServices* a_pOwner) : m_pOwner(a_pOwner) {}
    // The key ids declared to the service for a key type.
    static void AppendKeyList(qdv::online::KeyType a_type, std::vector<int>& r_keys);
    static void RegisterReportingKeys(qdv::online::Reporting& r_reporting);
    static void RegisterReportingKeys(qdv::online::Peer& r_peer);

    CQDOnlineServices* m_pOwner;
    int32_t m_bInitialized = 0;
    std::unique_ptr<qdv::online::Reporting> m_pReporting;
};

class CQDOnlineLobby {
public:
    explicit CQDOnlineLobby(CQDOnlineServices* a_pOwner) : m_pOwner(a_pOwner) {}

    std::unique_ptr<qdv::online::Peer> m_pPeer;
    CQDOnlineServices* m_pOwner;
    int32_t m_nCurrentGroup = 0;
    int32_t m_nOwnBuild = 0;
    int32_t m_nLocationFilter = 0;
    bool m_bInGroupRoom = false;
};

class CQDOnlineServices {
public:
    static constexpr int kNicknameRetries = 100;

    // a_pProvider null: the process's online layer.
    explicit CQDOnlineServices(CTavApp* a_pOwner, qdv::online::Provider* a_pProvider = nullptr);
    ~CQDOnlineServices();
    CQDOnlineServices(const CQDOnlineServices&) = delete;
    CQDOnlineServices& operator=(const CQDOnlineServices&) = delete;

    void SetEnabled(int32_t a_bEnabled) { m_bEnabled = a_bEnabled != 0 ? 1 : 0; }
    int32_t IsEnabled() const { return m_bEnabled; }
    void SetRegion(int32_t a_nLanguage);
    CTavString GetMasterServerHost() const { return m_pMasterServer->GetHostName(); }
    static uint16_t GetMasterServerPort() { return CMasterServerClient::kPort; }
    CNetworkLayer* GetNetworkLayer() const;
    CTavApp* GetOwner() const { return m_pOwner; }
    CMasterServerClient& GetMasterServerClient() { return *m_pMasterServer; }

    // ---- Master-server requests (0 while disabled) ----
    int SendStatusRequest();
    int SendStartup(uint8_t a_nRoom, uint32_t a_nBuild, uint8_t a_nReporting, uint8_t a_nLanguage, uint8_t a_nContent);
    int SendShutdown();
    int SendModule(uint8_t a_nExpansions, const CTavString& a_sModule);
    int SendNameAuth(const CTavString& a_sName, const CTavString& a_sNonce, const CTavString& a_sProof,
                     uint16_t a_nLanguage, uint8_t a_nFlags);
    int SendCreateAcct1(const CTavString& a_sName);
    // ---- account creation ----
    int SendCreateAcct2(const CTavString& a_sName, const CTavString& a_sEmail, const CTavString& a_sPassword,
                        const uint8_t* a_pKeyBlob);
    // ---- end account creation ----
    int SendMOTDRequest(uint16_t a_nLanguage);
    int SendVersionRequest(uint16_t a_nLanguage);
    int SendAddBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy);
    int SendRemoveBuddyRequest(const CTavString& a_sOwn, const CTavString& a_sBuddy);
    int SendGetBuddyListRequest(const CTavString& a_sOwn);
    int SendSetAvailabilityRequest(const CTavString& a_sOwn, uint16_t a_nValue);
    int SendGetAvailabilityRequest(const CTavString& a_sOwn);
    // 0 while disabled; otherwise the client's dispatcher result.
    int HandleDatagram(const uint8_t* a_pData, uint32_t a_nSize);
    // As above, but a "VM" datagram from any other address than the master server's is taken
    // (answers 1) and dropped unread.
    int HandleDatagramFrom(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nSize);

    // ---- Master-server results and timers (in every state) ----
    uint32_t GetFlags() const { return m_pMasterServer->GetFlags(); }
    void ClearFlags(uint32_t a_nMask) { m_pMasterServer->ClearFlags(a_nMask); }
    int16_t GetStatus() const { return m_pMasterServer->GetStatus(); }
    int TakeNameResult(const CTavString& a_sName, std::unique_ptr<uint8_t[]>* r_pKeyBlob)
    {
        return m_pMasterServer->TakeNameResult(a_sName, r_pKeyBlob);
    }
    std::unique_ptr<CMasterServerBuddyResult> PopBuddyResult() { return m_pMasterServer->PopBuddyResult(); }
    CTavString TakeMessageOfTheDay() { return m_pMasterServer->TakeMessageOfTheDay(); }
    CTavString TakeVersionText() { return m_pMasterServer->TakeVersionText(); }
    int16_t GetAvailabilityValue() const { return m_pMasterServer->GetAvailabilityValue(); }
    int16_t GetAvailabilityDetail() const { return m_pMasterServer->GetAvailabilityDetail(); }
    // ---- buddies ----
    int16_t GetAvailability() const { return m_pMasterServer->GetAvailability(); }
    int16_t GetAvailabilityChangeResult() const { return m_pMasterServer->GetAvailabilityChangeResult(); }
    // ---- end buddies ----
    static CTavString MakePasswordProof(const CTavString& a_sPassword, const CTavString& a_sNonce)
    {
        return CMasterServerClient::MakePasswordProof(a_sPassword, a_sNonce);
    }
    void ArmRetryTimer(uint64_t a_nNow) { m_pMasterServer->ArmRetryTimer(a_nNow); }
    void ArmPollTimer(uint64_t a_nNow) { m_pMasterServer->ArmPollTimer(a_nNow); }
    void ArmReplyTimer(uint64_t a_nNow) { m_pMasterServer->ArmReplyTimer(a_nNow); }
    int CheckRetryTimer(uint64_t a_nNow) { return m_pMasterServer->CheckRetryTimer(a_nNow); }
    int CheckPollTimer(uint64_t a_nNow) { return m_pMasterServer->CheckPollTimer(a_nNow); }
    int CheckReplyTimer(uint64_t a_nNow) { return m_pMasterServer->CheckReplyTimer(a_nNow); }
    int IsReplyTimerRunning() const { return m_pMasterServer->IsReplyTimerRunning(); }

    // ---- Game rooms ----
    void LoadGameRooms() { m_gameRooms.LoadGameRooms(); }
    int32_t GetGameRoomCount() const { return m_gameRooms.GetCount(); }
    int32_t GetGameRoomNameStrRef(int32_t a_nIndex) const { return m_gameRooms.GetGameRoomNameStrRef(a_nIndex); }
    int32_t GetGameRoomGroupId(int32_t a_nIndex) const { return m_gameRooms.GetGameRoomGroupId(a_nIndex); }
    int32_t FindGameRoomIndex(int32_t a_nGroupId) const { return m_gameRooms.FindGameRoomIndex(a_nGroupId); }
    int32_t GetGameRoomNameStrRefByGroup(int32_t a_nGroupId) const
    {
        return m_gameRooms.GetGameRoomNameStrRefByGroup(a_nGroupId);
    }

    // ---- Reporting (game server) ----
    int StartReporting(int a_hSocket);
    void StopReporting();
    void ThinkReporting();
    int HandleReportingQuery(int32_t a_nSender, const uint8_t* a_pData, uint32_t a_nSize);
    bool IsReporting() const { return m_pReporting != nullptr && m_pReporting->m_bInitialized != 0; }

    // ---- Lobby (game client) ----
    int ConnectLobby(const CTavString& a_sNickname);
    void CloseLobby();
    void ThinkLobby();
    int JoinGameRoom(int32_t a_nGroupId);
    void SetOwnBuild(const CTavString& a_sBuild);
    int32_t GetOwnBuild() const;
    void SetLocationFilter(int32_t a_nValue);
    int32_t GetLocationFilter() const;
    uint32_t GetServerFilter(CTavString* r_pText) const;
    void SetServerFilter(uint32_t a_nFlags, const CTavString* a_pText);
    void RefreshServerList();
    void SendRoomMessage(const CTavString& a_sText);
    void SendPrivateMessage(const CTavString& a_sNickname, const CTavString& a_sText);
    uint8_t GetLobbyState() const { return m_nLobbyState; }
    uint8_t GetLobbyCloseReason() const { return m_nLobbyCloseReason; }
    void SetLobbyState(uint8_t a_nState, const CTavString& a_sText);
    void RequestLobbyClose(uint8_t a_nReason);
    bool HasLobby() const { return m_pLobby != nullptr; }
    static CTavString SanitizeNickname(const CTavString& a_sText);
    // Whether a listed server passes the lobby's filter; sets the newer-build mark.
    bool PassesServerFilter(const qdv::online::ServerRecord& a_server, int32_t& r_nNewerBuild) const;

    // ---- server browser listing ----
    // The nickname the lobby connects under when the connect names none; kept sanitized.
    void SetNickName(const CTavString& a_sName);
    const CTavString& GetNickName() const { return m_sNickName; }
    // The minimum build of listed servers: the text's number, 0 (or no number) for none. A
    // running listing is asked again when the minimum changes, so that nothing listed under the
    // old minimum stays.
    void SetVersionFilter(const CTavString& a_sBuild);
    // The region listed servers must report; a running listing is asked again on a change.
    void SetRegionFilter(int32_t a_nRegion);
    // One frame of the lobby's work (its chat, rooms and listing); a lobby that finished (closed
    // by the service or by a failure) is freed.
    void StepServerListing();
    // Ends the lobby with its chat, rooms and listing; nothing when there is none.
    void StopServerListing();
    // ---- end server browser listing ----

private:
    // What the reporting kit asks of the server while it answers a listing query.
    void OnServerKey(int a_nKey, qdv::online::KeyBuffer& r_buffer);
    void OnPlayerKey(int a_nKey, int a_nIndex, qdv::online::KeyBuffer& r_buffer);
    static void OnKeyList(qdv::online::KeyType a_type, std::vector<int>& r_keys);
    static void OnReportingError(int a_nCode, const std::string& a_sMessage);
    // What the peer kit reports about the lobby, its rooms and its players.
    void OnLobbyDisconnected(const std::string& a_sReason);
    void OnRoomMessage(const std::string& a_sNick, const std::string& a_sText);
    void OnPlayerMessage(const std::string& a_sNick, const std::string& a_sText);
    void OnPlayerJoined(const std::string& a_sNick);
    void OnPlayerLeft(const std::string& a_sNick);
    void OnPlayerChangedNick(const std::string& a_sOld, const std::string& a_sNew);
    void OnLobbyNickError(const std::string& a_sNick);
    void OnLobbyConnected(bool a_bSuccess);
    void OnGroupRoomListed(bool a_bListed, int a_nGroup, const std::string& a_sName);
    void OnGroupRoomJoined(bool a_bSuccess);
    void OnPlayerEnumerated(bool a_bListed, int a_nIndex, const std::string& a_sNick);
    void OnServerListed(bool a_bSuccess, int a_nMessage, const qdv::online::ServerRecord* a_pServer);
    void LobbyChat(int a_nKind, const std::string& a_sFirst, const std::string& a_sSecond);
    void StartServerListing();
    void FreeLobby();

    std::unique_ptr<CMasterServerClient> m_pMasterServer;
    CTavApp* m_pOwner;
    qdv::online::Provider* m_pProvider;
    int32_t m_bEnabled = 0;
    std::unique_ptr<CQDOnlineReporting> m_pReporting;
    std::unique_ptr<CQDOnlineLobby> m_pLobby;
    int32_t m_bLobbyClosing = 0;
    int32_t m_nNicknameRetries = 0;
    uint8_t m_nLobbyState = 0;
    uint8_t m_nLobbyCloseReason = 0;
    CQDGameRoomList m_gameRooms;
    uint32_t m_nServerFilterFlags = 0;
    CTavString m_sServerFilterText;
    int32_t m_nLanguage = 0;
    // ---- server browser listing ----
    CTavString m_sNickName;
    // ---- end server browser listing ----
};
