// The online layer's own protocol over UDP, shared by the layer (online.cpp) and the loopback
// service of the tests. Numbers are little-endian; a short text is a one-byte length and the
// bytes, a long text a two-byte length and the bytes.
//
// Reporting (every datagram begins 0xFE 0xFD, so that the game's socket routes it to reporting):
//   'H' heartbeat, server to service:   changed(1) game(text)
//   'Q' status query, to a server:      id(4) challenge(text)
//   'R' status reply, server to asker:  id(4) proof(text) count(2) {key(1) value}
//   'X' the server stops, to service:   game(text)
//   A value is 0 and a 4-byte integer, or 1 and a long text. The proof answers a non-empty
//   challenge with KeyProof(secret key, challenge), so the service knows the game's key was used.
//
// Lobby (every datagram begins "QL", then one letter):
//   peer to service: 'C' title(text) proof(text) nick(text)   'L' list rooms   'J' group(4)
//                    'K' leave room   'E' list players   'M' text(long)   'W' nick(text) text(long)
//                    'S' list servers   'T' stop listing   'P' keep alive   'D' disconnect
//   service to peer: 'c' status(1) nick(text)  (0 connected, 1 nickname taken, 2 refused)
//                    'l' group(4) name(text), group 0 ends the list
//                    'j' success(1) group(4)
//                    'e' index(4) nick(text), index -1 ends the list
//                    'p' nick joined   'q' nick left   'n' old new   'm' nick text(long)
//                    'w' nick text(long)   'd' reason(text)
//                    'g' message(1) handle(4) address(4) port(2) count(2) {key(1) value}
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/online.h"

namespace qdv::online::protocol {

constexpr uint8_t kReportMagic0 = 0xFE;
constexpr uint8_t kReportMagic1 = 0xFD;

// A keyed check value of the secret key and a challenge, as 8 hex digits.
std::string KeyProof(const std::string& a_sKey, const std::string& a_sChallenge);

class Writer {
public:
    Writer& Byte(uint32_t a_nValue)
    {
        bytes.push_back(static_cast<uint8_t>(a_nValue));
        return *this;
    }
    Writer& U16(uint32_t a_nValue) { return Byte(a_nValue).Byte(a_nValue >> 8); }
    Writer& U32(uint32_t a_nValue) { return U16(a_nValue & 0xFFFF).U16(a_nValue >> 16); }
    Writer& Text(const std::string& a_sText);
    Writer& LongText(const std::string& a_sText);
    Writer& Value(const KeyValue& a_value);
    Writer& Keys(const std::map<int, KeyValue>& a_keys);
    std::vector<uint8_t> bytes;
};

// Reads fields; a read past the end fails the reader and answers zeros.
class Reader {
public:
    Reader(const uint8_t* a_pData, uint32_t a_nSize, uint32_t a_nStart = 0)
        : m_pData(a_pData), m_nSize(a_nSize), m_nPos(a_nStart), m_bFailed(a_nStart > a_nSize)
    {
    }
    uint8_t Byte();
    uint16_t U16();
    uint32_t U32();
    std::string Text();
    std::string LongText();
    KeyValue Value();
    std::map<int, KeyValue> Keys();
    bool Failed() const { return m_bFailed; }

private:
    std::string Bytes(uint32_t a_nLength);

    const uint8_t* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPos;
    bool m_bFailed;
};

}  // namespace qdv::online::protocol
