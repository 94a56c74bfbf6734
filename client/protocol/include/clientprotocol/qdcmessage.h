// CQDCMessage: the client's message object. Every server-to-player message ('P') reaches its
// dispatcher; the handlers of the majors are added by the protocol steps.
#pragma once

#include <cstdint>

class CQDClientApp;

class CQDCMessage {
public:
    explicit CQDCMessage(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}

    // 1 when the message was handled. A message shorter than its header is refused.
    int HandleServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);

    CQDClientApp* m_pApp;
    uint32_t m_nHandled = 0;
    uint8_t m_nLastMajor = 0;
    uint8_t m_nLastMinor = 0;
};
