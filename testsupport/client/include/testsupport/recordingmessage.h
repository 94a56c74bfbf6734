// A client message object that keeps every player-to-server message the client sends, whole, in
// order, with or without a connection; a reader over one of them gives the fields back with the
// message base's own readers, so a test checks an order the way the server reads it. Header-only:
// the tests that use it link the client library themselves.
#pragma once

#include <cstdint>
#include <vector>

#include "clientprotocol/qdcmessage.h"
#include "net/qdmessage.h"

namespace qdv::test {

struct RecordedMessage {
    uint8_t m_nMajor = 0;
    uint8_t m_nMinor = 0;
    // The whole message: 'p', major, minor, then what the sender wrote.
    std::vector<uint8_t> m_aBytes;
};

class RecordingClientMessage : public CQDCMessage {
public:
    explicit RecordingClientMessage(CQDClientApp* a_pApp) : CQDCMessage(a_pApp)
    {
        m_sentObserver = [this](const uint8_t* a_pBytes, uint32_t a_nLength) {
            RecordedMessage l_message;
            l_message.m_nMajor = a_nLength > 1 ? a_pBytes[1] : 0;
            l_message.m_nMinor = a_nLength > 2 ? a_pBytes[2] : 0;
            l_message.m_aBytes.assign(a_pBytes, a_pBytes + a_nLength);
            m_aSent.push_back(std::move(l_message));
        };
    }

    // The messages of one major and minor, in order.
    std::vector<RecordedMessage> Sent(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<RecordedMessage> l_list;
        for (const RecordedMessage& r_message : m_aSent) {
            if (r_message.m_nMajor == a_nMajor && r_message.m_nMinor == a_nMinor) {
                l_list.push_back(r_message);
            }
        }
        return l_list;
    }
    size_t Count(uint8_t a_nMajor, uint8_t a_nMinor) const { return Sent(a_nMajor, a_nMinor).size(); }
    void Clear() { m_aSent.clear(); }

    std::vector<RecordedMessage> m_aSent;
};

// Reads the fields of one recorded message as the server reads them.
class RecordedMessageReader : public CQDMessage {
public:
    explicit RecordedMessageReader(const RecordedMessage& a_message) : m_aBytes(a_message.m_aBytes)
    {
        if (m_aBytes.size() >= 3) {
            SetReadMessage(m_aBytes.data() + 3, static_cast<uint32_t>(m_aBytes.size() - 3), 0);
        }
    }

private:
    std::vector<uint8_t> m_aBytes;
};

}  // namespace qdv::test
