// CTavApp: the slots of the application interface that the network layer calls on its owner. The
// client application and the server application each implement them; tests implement small
// fakes. The layer never deletes its application.
//
// Slots with a body answer a neutral value, so an application implements only what its side of
// the connection uses.
#pragma once

#include <cstdint>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CNetworkLayer;
class CQDOnlineServices;
struct CQDOnlineServerEntry;
namespace qdv::online {
class KeyBuffer;
}
class CQDPlayOptions;

// The details of a listed server; a server fills the first fields for its own game (GetServerInfo).
class CNetworkServerDetails {
public:
    int32_t m_bPasswordRequired = 0;
    uint8_t m_nMinLevel = 255;
    uint8_t m_nMaxLevel = 255;
    uint8_t m_nPlayers = 0;
    uint8_t m_nMaxPlayers = 0;
    CTavString m_sModuleName;
    int32_t m_bLocalCharacters = 1;
    int32_t m_bPauseAndPlay = 0;
    int32_t m_bMultiplayer = 0;
    uint8_t m_nPVPSetting = 1;
    uint8_t m_nRequiredExpansions = 0;
    CTavString m_sModuleDescription;
    CTavString m_sServerDescription;
    CTavString m_sBuildText;
    uint16_t m_nGameType = 0;
    int32_t m_bOnePartyOnly = 0;
    int32_t m_bEnforceLegalCharacters = 0;
    int32_t m_bItemLevelRestrictions = 0;

    // Copies the name only when it differs.
    void SetModuleName(const CTavString& a_sName)
    {
        if (!(m_sModuleName == a_sName)) {
            m_sModuleName = a_sName;
        }
    }
};

class CTavApp {
public:
    virtual ~CTavApp() = default;

    // ---- Every application ----
    // Whether the game is networked (a multiplayer game). Decides the handshake's checks, the
    // connection time-outs and whether peers are told apart by address.
    virtual bool IsMultiplayer() = 0;
    // Whether datagrams leave through the sockets. Applications answer the same flag as
    // IsMultiplayer; when it is false, every datagram goes to HandFrameToPeer instead.
    virtual bool SendsBySocket() { return IsMultiplayer(); }
    // Gives a datagram to the other application of this process, which stores it through its
    // network layer's QueueInProcessFrame. a_nAddressId is where the datagram would have gone
    // through the sockets; the in-process hand-over has one peer and does not need it.
    virtual void HandFrameToPeer(int32_t a_nAddressId, const uint8_t* a_pBytes, uint32_t a_nLength) = 0;
    // A completed message (a_bRaw 0, a_nSender the player id) or a connection-less datagram that
    // is not a network-layer message (a_bRaw 1, a_nSender the address id). The bytes belong to
    // the layer and are valid during the call only.
    virtual int HandleMessage(int32_t a_nSender, const uint8_t* a_pBytes, uint32_t a_nLength, int a_bRaw) = 0;
    // A number that identifies the running process; carried in connection requests.
    virtual uint32_t GetProcessStamp() { return 0; }
    // The connection time-out in milliseconds that every connection window copies when it is
    // reset (the application manager's "Player Connection Timeout", at least 60000).
    virtual uint32_t GetConnectionTimeout() { return 60000; }
    // Lets OpenPort and StartHostLookup work in a game that is not networked.
    virtual bool IsNetworkUseEnabled() { return false; }
    // This application runs in the game client program (not in the dedicated server).
    virtual bool IsClientProgram() { return false; }
    // The program's build number, compared in the handshake.
    virtual uint32_t GetBuildNumber() { return 0; }
    // Installed-expansion bits (bit 0 the first expansion), claimed in connection requests.
    virtual uint16_t GetInstalledExpansions() { return 0; }
    // The application's frame rate.
    virtual float GetFrameRate() { return 0.0f; }
    // The application's own network layer; null when it has none.
    virtual CNetworkLayer* GetNetworkLayer() { return nullptr; }
    // The application's online services; null when it has none.
    virtual CQDOnlineServices* GetOnlineServices() { return nullptr; }

    // ---- Server ----
    // A player was admitted (a_bJoining 1) or left (0).
    virtual void AddPlayer(int32_t /*a_nPlayerId*/, int /*a_bJoining*/, int /*a_bSameProcess*/) {}
    virtual bool IsAddressBanned(const CTavString& /*a_sAddress*/) { return false; }
    virtual bool IsPlayerNameBanned(const CTavString& /*a_sName*/) { return false; }
    virtual void AddAddressBan(int /*a_nKind*/, const CTavString& /*a_sAddress*/, int /*a_bSave*/) {}
    // A load or save of the game is under way.
    virtual bool IsGameLoadPending() { return false; }
    // Fills the first fields of the details of this server's own game.
    virtual void GetServerInfo(CNetworkServerDetails& /*r_details*/) {}
    // The server's settings record; null when it has none.
    virtual CQDPlayOptions* GetServerOptions() { return nullptr; }
    // The loaded module's description; empty without a module.
    virtual CTavLocString GetModuleDescription() { return CTavLocString(); }
    // Whether the datagrams from this address of this machine come from the client application
    // of this very process (a hosted networked game). The server application answers it from
    // what it knows of that client, never from anything the peer sent; only then does the layer
    // treat a networked connection request as coming from the same process.
    virtual bool IsInProcessClient(int /*a_nKind*/, uint32_t /*a_nAddress*/, uint16_t /*a_nPort*/) { return false; }
    // The value of one online-service reporting key: a server key with a_nIndex -1, a player key
    // with the connection index. Nothing added when the key has no value.
    virtual void AnswerListingQuery(int /*a_nKey*/, qdv::online::KeyBuffer& /*r_buffer*/, int /*a_nIndex*/) {}

    // ---- Client: what the online service lobby learns ----
    virtual void OnGameRoomAvailable(int32_t /*a_nGroupId*/, int32_t /*a_nNameStrRef*/) {}
    // Kinds: 0 a player is in the room, 1 left, 2 changed nickname, 3 room message, 4 private message.
    virtual void OnLobbyChat(int /*a_nKind*/, const CTavString& /*a_sFirst*/, const CTavString& /*a_sSecond*/) {}
    virtual void OnServerListEntry(const CQDOnlineServerEntry& /*a_entry*/) {}
    virtual void OnServerListRemoval(uint32_t /*a_nServer*/) {}
    virtual void OnServerListClear() {}
    virtual void OnLobbyState(int /*a_nState*/, const CTavString& /*a_sText*/) {}

    // ---- Client ----
    // The record of the server being joined; ConnectToServer copies the listing entry's details
    // into it. Null when the application keeps none.
    virtual CNetworkServerDetails* GetJoiningServerDetails() { return nullptr; }
    virtual void SetServerInSameProcess(bool /*a_bSame*/) {}
    // The connection to the server was lost by time-out (the disconnect text is then 66866).
    virtual void OnServerConnectionLost() {}
    // The server sent a disconnect message.
    virtual void OnDisconnectMessage() {}
    virtual void OnServerDisconnect() {}
};
