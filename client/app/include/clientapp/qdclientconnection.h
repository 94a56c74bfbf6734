// CQDClientConnection: the client's connection state machine. Today it holds the direct join of a
// server named by an address text (the command line's "+connect"): it reads the address, starts the
// handshake over UDP with the player's name and password, and follows it to its end. The portal
// transfer between servers builds its states over it.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

class CNetworkLayer;

class CQDClientConnection {
public:
    enum EState : int32_t { kIdle = 0, kConnecting = 1, kConnected = 2, kFailed = 3 };
    static constexpr uint16_t kDefaultPort = 5121;
    static constexpr uint32_t kConnectSeconds = 10;

    // "host:port", or "host" for port 5121. The host is a dotted IPv4 address or "localhost"; the
    // port 1 to 65535. 0 when the text names no address (empty host, ":" alone, a bad port).
    static int ParseTarget(const CTavString& a_sText, uint32_t& r_nAddress, uint16_t& r_nPort);

    // Starts the handshake; 0 (and the failed state) when the address cannot be read or the
    // network layer refuses to start it.
    int StartDirect(CNetworkLayer* a_pLayer, const CTavString& a_sAddress, const CTavString& a_sPlayerName,
                    const CTavString& a_sPassword, uint32_t a_nBuild);
    // Follows the handshake: connected, or failed with the network layer's result.
    void Step();
    EState GetState() const { return m_eState; }
    int32_t GetConnectResult() const { return m_nConnectResult; }

private:
    CNetworkLayer* m_pLayer = nullptr;
    EState m_eState = kIdle;
    int32_t m_nConnectResult = 0;
};
