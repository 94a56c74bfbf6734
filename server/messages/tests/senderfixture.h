// Set-up of the tests of the server-to-player senders: a running server whose message object keeps
// every message it was asked to send, three connections (1 and 2 players, 3 a game master), and
// helpers that compare a sent message with its layout written out from the wire rules alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "testsupport/messageserver.h"
#include "testsupport/wireexpect.h"

namespace qdv::test {

class RecordingMessage : public CQDSMessage {
public:
    struct Sent {
        int32_t player;
        std::vector<uint8_t> bytes;
    };
    std::vector<Sent> sent;
    // Connections whose messages the network layer refuses.
    std::vector<int32_t> refused;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        sent.push_back({static_cast<int32_t>(a_nPlayerId), std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        for (int32_t l_nRefused : refused) {
            if (l_nRefused == static_cast<int32_t>(a_nPlayerId)) {
                return false;
            }
        }
        return true;
    }
};

// An unsigned value of a_nBits bits as the message base splits it: whole bytes (16, then 8 bits)
// from the top into the byte area, the rest into the bit area, highest bit first.
inline ExpectedWire& Packed(ExpectedWire& r_wire, uint32_t a_nValue, int a_nBits)
{
    int l_nLeft = a_nBits;
    if (l_nLeft >= 16) {
        r_wire.U16(static_cast<uint16_t>(a_nValue >> (l_nLeft - 16)));
        l_nLeft -= 16;
    }
    if (l_nLeft >= 8) {
        r_wire.U8(static_cast<uint8_t>(a_nValue >> (l_nLeft - 8)));
        l_nLeft -= 8;
    }
    for (int i = l_nLeft - 1; i >= 0; --i) {
        r_wire.Bit(((a_nValue >> i) & 1u) != 0);
    }
    return r_wire;
}

// A localized string that is only a talk-table reference.
inline ExpectedWire& LocRef(ExpectedWire& r_wire, uint32_t a_nStrRef, bool a_bFemale)
{
    r_wire.Bit(true).Bit(a_bFemale);
    return r_wire.U32(a_nStrRef);
}

class SenderTest : public ::testing::Test {
public:
    static constexpr int32_t kAnn = 1;
    static constexpr int32_t kBob = 2;
    static constexpr int32_t kMaster = 3;

    SenderTest() : m_server(&m_message)
    {
        m_server.Admit(kAnn, "Ann", true, false, false);
        m_server.Admit(kBob, "Bob", true, false, false);
        m_server.Admit(kMaster, "Gm", false, true, false);
    }
    ~SenderTest() override { m_creatures.clear(); }

    CQDSPlayer* Player(int32_t a_nPlayerId) { return m_server.App().GetClientObject(a_nPlayerId, 1)->AsPlayer(); }
    CServerTavAppInternal& Server() { return m_server.Internal(); }

    // A creature (a player character unless told otherwise) with its first and last name.
    CQDSCreature* MakeCreature(const char* a_pFirst, const char* a_pLast, bool a_bPlayerCharacter = true)
    {
        m_creatures.push_back(std::make_unique<CQDSCreature>(QD_OBJECT_INVALID, 1));
        CQDSCreature* l_pCreature = m_creatures.back().get();
        l_pCreature->m_pStats->m_bIsPC = a_bPlayerCharacter ? 1 : 0;
        l_pCreature->m_pStats->m_sFirstName.AddString(0, CTavString(a_pFirst));
        l_pCreature->m_pStats->m_sLastName.AddString(0, CTavString(a_pLast));
        return l_pCreature;
    }
    void Control(int32_t a_nPlayerId, CQDSCreature* a_pCreature)
    {
        Player(a_nPlayerId)->m_nGameObjectId = a_pCreature->m_idSelf;
    }

    // The one message sent since the last call, checked for its receiver, major, minor and body.
    void ExpectOnly(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor, const ExpectedWire& a_body)
    {
        ASSERT_EQ(m_message.sent.size(), 1u);
        ExpectSent(0, a_nPlayerId, a_nMajor, a_nMinor, a_body);
        m_message.sent.clear();
    }
    void ExpectSent(size_t a_nIndex, int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor,
                    const ExpectedWire& a_body)
    {
        ASSERT_LT(a_nIndex, m_message.sent.size());
        const RecordingMessage::Sent& r_sent = m_message.sent[a_nIndex];
        EXPECT_EQ(r_sent.player, a_nPlayerId);
        std::vector<uint8_t> l_expected = {'P', a_nMajor, a_nMinor};
        const std::vector<uint8_t> l_body = a_body.Bytes();
        l_expected.insert(l_expected.end(), l_body.begin(), l_body.end());
        EXPECT_EQ(r_sent.bytes, l_expected);
    }
    // A message of the 3 header bytes alone.
    void ExpectHeaderOnly(int32_t a_nPlayerId, uint8_t a_nMajor, uint8_t a_nMinor)
    {
        ASSERT_EQ(m_message.sent.size(), 1u);
        EXPECT_EQ(m_message.sent[0].player, a_nPlayerId);
        EXPECT_EQ(m_message.sent[0].bytes, (std::vector<uint8_t>{'P', a_nMajor, a_nMinor}));
        m_message.sent.clear();
    }

    RecordingMessage m_message;
    MessageServer m_server;
    std::vector<std::unique_ptr<CQDSCreature>> m_creatures;
};

}  // namespace qdv::test
