// CQDCMessage: the client's message object. Every server-to-player message ('P') reaches its
// dispatcher, which reads it with the message base and hands it to the handler of its major; the
// same object carries the write buffer of the player's messages to the server.
#pragma once

#include <cstdint>

#include "net/qdmessage.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDClientApp;

class CQDCMessage : public CQDMessage {
public:
    explicit CQDCMessage(CQDClientApp* a_pApp) : m_pApp(a_pApp) {}
    ~CQDCMessage() override = default;
    CQDCMessage(const CQDCMessage&) = delete;
    CQDCMessage& operator=(const CQDCMessage&) = delete;

    // The whole message, header included. Answers the handler's result: 1 when it was handled, 0
    // when it was dropped (no connection to a server, a header that does not fit, not 'P') or not
    // handled. The caller ignores the result.
    int HandleServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);
    // HandleServerMessage once the connection is known to be up: the header checks, the profile,
    // the handler of the major and the overflow and underflow lines.
    int HandleConnectedServerMessage(const uint8_t* a_pBytes, uint32_t a_nLength);

    // A text given by talk-table reference (a Bool 1, a Byte(1) gender that the talk table keeps, a
    // Dword reference) or in full (a Bool 0, a String). The sound name and length are those of the
    // talk-table entry, empty and 0 for a text in full or an unknown reference.
    CTavString ReadStrRefOrString(CTavString& r_sText, CResRef& r_cSound, float* r_pSoundLength = nullptr);

    // The name the client's lines give a major of this direction.
    static const char* GetMajorName(uint8_t a_nMajor);

    CQDClientApp* m_pApp;
    // The header of the message read last.
    uint8_t m_nLastDirection = 0;
    uint8_t m_nLastMajor = 0;
    uint8_t m_nLastMinor = 0;
    // Quick-bar parts to refresh when the quick bar is next updated: the creature information update
    // sets the bits, the quick-bar message applies and clears them.
    uint32_t m_nPendingQuickbarRefresh = 0;

private:
    int HandleMajor(uint8_t a_nMajor, uint8_t a_nMinor);
    int HandleCheat(uint8_t a_nMinor);
    int HandleCombatRound(uint8_t a_nMinor);
    int HandleSound(uint8_t a_nMinor);
    int HandleVoiceChat(uint8_t a_nMinor);
    int HandleJournal(uint8_t a_nMinor);
    int HandleBarter(uint8_t a_nMinor);
    int HandleAmbient(uint8_t a_nMinor);
    int HandleLevelUpSecond(uint8_t a_nMinor);
};
