// A server message object that keeps every message it was asked to send (receiver, major, minor
// and bytes) instead of handing it to the network layer, for the tests of the players' requests
// and orders.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"

namespace qdv::test {

class HandlerMessage : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        uint8_t major;
        uint8_t minor;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;

    // The first message of the major and minor sent to the player, or null.
    const Sent* Find(int32_t a_nPlayer, uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        for (const Sent& r_sent : sent) {
            if (r_sent.player == a_nPlayer && r_sent.major == a_nMajor && r_sent.minor == a_nMinor) {
                return &r_sent;
            }
        }
        return nullptr;
    }
    bool WasSent(int32_t a_nPlayer, uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        return Find(a_nPlayer, a_nMajor, a_nMinor) != nullptr;
    }
    // How many messages of the major (and minor, when one is given) were sent.
    size_t Count(uint8_t a_nMajor, int a_nMinor = -1) const
    {
        size_t l_nCount = 0;
        for (const Sent& r_sent : sent) {
            l_nCount += r_sent.major == a_nMajor && (a_nMinor < 0 || r_sent.minor == a_nMinor) ? 1 : 0;
        }
        return l_nCount;
    }
    // The feedback messages by number sent so far, as (receiving player, number).
    std::vector<std::pair<int32_t, uint16_t>> Feedback() const
    {
        std::vector<std::pair<int32_t, uint16_t>> l_feedback;
        for (const Sent& r_sent : sent) {
            if (r_sent.major == QD_MAJOR_CLIENT_SIDE_MESSAGE && r_sent.minor == kFeedbackByNumber) {
                l_feedback.emplace_back(r_sent.player, FirstWord(r_sent.bytes));
            }
        }
        return l_feedback;
    }
    // The first 16-bit field of a sent message's byte area.
    static uint16_t FirstWord(const std::vector<uint8_t>& a_bytes)
    {
        CQDSMessage l_reader;
        l_reader.SetReadMessage(a_bytes.data() + 3, static_cast<uint32_t>(a_bytes.size() - 3), -1);
        return l_reader.ReadWord();
    }

    // The first 32-bit field of a sent message's byte area.
    static int32_t FirstInt(const std::vector<uint8_t>& a_bytes)
    {
        CQDSMessage l_reader;
        l_reader.SetReadMessage(a_bytes.data() + 3, static_cast<uint32_t>(a_bytes.size() - 3), -1);
        return l_reader.ReadInt();
    }

    static constexpr uint8_t kFeedbackByNumber = 11;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength >= 3) {
            sent.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2],
                            std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        }
        return true;
    }
};

}  // namespace qdv::test
