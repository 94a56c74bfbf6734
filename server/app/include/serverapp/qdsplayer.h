// CQDSClient, CQDSPlayer, CQDSDungeonMaster and CQDSServerAdmin: the server's view of one
// connection. The player id is the network layer's connection id (0 to 95). The server
// application keeps players in its player list and administrator connections in its
// administrator list, and deletes them through their virtual destructors.
#pragma once

#include <cstdint>

class CQDSPlayer;
class CQDSDungeonMaster;

class CQDSClient {
public:
    explicit CQDSClient(int32_t a_nPlayerId) : m_nPlayerId(a_nPlayerId) {}
    virtual ~CQDSClient() = default;
    CQDSClient(const CQDSClient&) = delete;
    CQDSClient& operator=(const CQDSClient&) = delete;

    virtual CQDSDungeonMaster* AsDM() { return nullptr; }
    virtual CQDSPlayer* AsPlayer() { return nullptr; }

    int32_t m_nPlayerId;
    uint32_t m_nLanguage = 0;
};

class CQDSPlayer : public CQDSClient {
public:
    explicit CQDSPlayer(int32_t a_nPlayerId) : CQDSClient(a_nPlayerId) {}
    CQDSPlayer* AsPlayer() override { return this; }

    // The id of the creature the player controls; 0x7f000000 until it has one.
    uint32_t GetGameObjectId() const { return m_nGameObjectId; }

    uint32_t m_nGameObjectId = 0x7f000000;
    // The player watches a cutscene.
    int32_t m_bCutsceneMode = 0;
};

class CQDSDungeonMaster : public CQDSPlayer {
public:
    explicit CQDSDungeonMaster(int32_t a_nPlayerId) : CQDSPlayer(a_nPlayerId) {}
    CQDSDungeonMaster* AsDM() override { return this; }
};

// A remote administrator's connection: neither a player nor a game master.
class CQDSServerAdmin : public CQDSClient {
public:
    explicit CQDSServerAdmin(int32_t a_nPlayerId) : CQDSClient(a_nPlayerId) {}
};
