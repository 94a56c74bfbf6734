// CQDSMessage: the server's writer of the messages it sends to its players. The server
// application owns one (made through its services table) and hands it out with GetQDSMessage.
//
// Only the chat line stands so far; until the message formats exist it sends nothing and says so
// with its answer, and every writer is virtual so that the full writer replaces these bodies.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

// Chat modes of SendChatMessage.
constexpr uint8_t QD_CHAT_MODE_SERVER = 5;

// The speaker of a line that no game object speaks.
constexpr uint32_t QD_INVALID_OBJECT_ID = 0x7f000000;

class CQDSMessage {
public:
    CQDSMessage() = default;
    virtual ~CQDSMessage() = default;
    CQDSMessage(const CQDSMessage&) = delete;
    CQDSMessage& operator=(const CQDSMessage&) = delete;

    // Sends one chat line of the mode, spoken by the object, to one player; a_sExtra is the
    // mode's second text (a tell's sender name), empty otherwise. True when it was sent.
    virtual bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText,
                                 uint32_t a_nPlayerId, const CTavString& a_sExtra);
};
