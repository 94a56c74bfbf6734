// CQDSMessage: the server's writer of the messages it sends to its players. The server
// application owns one (made through its services table) and hands it out with GetQDSMessage.
//
// A sender writes the body with the CQDMessage writers it inherits and hands the finished message
// to SendServerToPlayerMessage, which puts 'P', major and minor in front and gives the bytes to
// SendBytesToPlayer. That is the one place where a message leaves the object: the network layer
// of the running server, or whatever a test puts in its place.
//
// Senders so far:
//   3.3 time    flags byte: bit 0 phase, bit 1 hour, bit 2 day, bit 3 month, bit 4 year; then,
//               for each bit set, in that order: the phase byte (followed by the transition
//               time, 32 bits signed, when the phase is dawn 3 or dusk 4), the hour byte, the day
//               byte, the month byte, the year (32 bits unsigned).
//   44.2 load progress: done (32 bits signed), total (32 bits signed), to every player.
// The chat line's wire form is not built yet; every writer is virtual so that the full writer
// replaces these bodies.
#pragma once

#include <cstdint>

#include "net/qdmessage.h"
#include "tavbase/tavstring.h"

// Chat modes of SendChatMessage.
constexpr uint8_t QD_CHAT_MODE_SERVER = 5;

// The speaker of a line that no game object speaks.
constexpr uint32_t QD_INVALID_OBJECT_ID = 0x7f000000;

// Major numbers of the server-to-player messages written here.
constexpr uint8_t QD_MESSAGE_MAJOR_MODULE = 3;
constexpr uint8_t QD_MESSAGE_MINOR_MODULE_TIME = 3;
constexpr uint8_t QD_MESSAGE_MAJOR_LOAD = 44;
constexpr uint8_t QD_MESSAGE_MINOR_LOAD_PROGRESS = 2;

// The area's messages: weather and visual effects at a location (major 4), music and ambient
// sound (major 40).
constexpr uint8_t QD_MESSAGE_MAJOR_AREA = 4;
constexpr uint8_t QD_MESSAGE_MINOR_AREA_VISUAL_EFFECT = 2;
constexpr uint8_t QD_MESSAGE_MINOR_AREA_WEATHER = 4;
constexpr uint8_t QD_MESSAGE_MAJOR_AMBIENT = 40;

// Bits of the time message's flags byte.
constexpr uint8_t QD_TIME_CHANGED_PHASE = 0x01;
constexpr uint8_t QD_TIME_CHANGED_HOUR = 0x02;
constexpr uint8_t QD_TIME_CHANGED_DAY = 0x04;
constexpr uint8_t QD_TIME_CHANGED_MONTH = 0x08;
constexpr uint8_t QD_TIME_CHANGED_YEAR = 0x10;

class CQDSMessage : public CQDMessage {
public:
    CQDSMessage() = default;
    ~CQDSMessage() override = default;
    CQDSMessage(const CQDSMessage&) = delete;
    CQDSMessage& operator=(const CQDSMessage&) = delete;

    // Sends one chat line of the mode, spoken by the object, to one player; a_sExtra is the
    // mode's second text (a tell's sender name), empty otherwise. True when it was sent.
    virtual bool SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText,
                                 uint32_t a_nPlayerId, const CTavString& a_sExtra);

    // The time message (3.3) to one player; only the parts whose flag is set are written. Day
    // phase: 1 day, 2 night, 3 dawn, 4 dusk. True when it was sent.
    virtual bool SendTime(uint32_t a_nPlayerId, uint8_t a_nFlags, uint32_t a_nYear, uint32_t a_nMonth,
                          uint32_t a_nDay, uint32_t a_nHour, uint8_t a_nDayPhase, int32_t a_nTransitionTime);

    // The load progress (44.2) to every player: areas loaded and their total (-1 when only the
    // first number changes). True when it was sent.
    virtual bool SendLoadProgress(int32_t a_nDone, int32_t a_nTotal);

    // ---- area senders, to one player; true when sent ----
    // 4.4: the weather (0 none, 1 rain, 2 snow, 255 the area's own) and whether it is on.
    virtual bool SendWeather(uint32_t a_nPlayerId, uint8_t a_nWeather, int32_t a_bOn);
    // 4.2: a visual effect at a point of the player's area.
    virtual bool SendVisualEffectAtLocation(uint32_t a_nPlayerId, uint16_t a_nVisualEffect, float a_fX, float a_fY,
                                            float a_fZ);
    // 40.minor: a change of music or ambient sound. Minors 1, 4 and 6 carry the flag only, 2 and 5
    // the value only, 3, 7 and 8 the flag (1 day, 0 night) and then the value; other minors are
    // not sent.
    virtual bool SendAmbientSound(uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue);

protected:
    // Finishes the message begun with CreateWriteMessage and sends it with that major and minor.
    bool SendServerToPlayerMessage(uint32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor);
    // Hands a finished message (letter, major, minor, body) to the running server's network
    // layer; false when there is none or it refuses. The bytes stay the caller's.
    virtual bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength);
};
