// The server's message object as the creature tests see it: a real message object whose transport
// keeps every message the server sends (receiver, major, minor and the bytes as written), with a
// note of the feedback records it wrote, and readers that decode the fields a test asks about with
// the tests' own wire decoder. A fixture
// hands it to its server (CServerTavAppInternal::m_pMessage) and takes it back before the end.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "servermessages/qdsmessage.h"
#include "servermessages/qdsmessagemajors.h"
#include "serverstats/qdscombatround.h"
#include "testsupport/updateblockdecoder.h"

namespace qdv::test {

struct SentMessage {
    int32_t m_nPlayerId = -1;
    uint8_t m_nMajor = 0;
    uint8_t m_nMinor = 0;
    std::vector<uint8_t> m_bytes;

    // A reader over the body; a header-only message reads as failed.
    WireDecoder Reader() const { return WireDecoder(m_bytes); }
};

// A feedback message (major 18) the message object wrote: the player, the kind (the minor), the
// feedback id of kind 11 (integer 9 of the record; -1 for the other kinds and for a record of
// fewer integers), the objects the
// record named first and second, and the record's integers (at least ten, missing ones 0).
struct SentFeedback {
    int32_t m_nPlayerId = -1;
    uint8_t m_nKind = 0;
    int32_t m_nNumber = -1;
    uint32_t m_oidFirst = QD_OBJECT_INVALID;
    uint32_t m_oidSecond = QD_OBJECT_INVALID;
    std::vector<int32_t> m_integers;
    // The attack that travelled with an attack kind: roll, modifier, result (-1: none).
    int32_t m_nToHitRoll = -1;
    int32_t m_nToHitMod = -1;
    int32_t m_nAttackResult = -1;
};

class SentMessages : public CQDSMessage {
public:
    std::vector<SentMessage> m_sent;

    std::vector<SentMessage> Of(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<SentMessage> l_found;
        for (const SentMessage& r_sent : m_sent) {
            if (r_sent.m_nMajor == a_nMajor && r_sent.m_nMinor == a_nMinor) {
                l_found.push_back(r_sent);
            }
        }
        return l_found;
    }
    size_t Count(uint8_t a_nMajor, uint8_t a_nMinor) const { return Of(a_nMajor, a_nMinor).size(); }
    void Clear()
    {
        m_sent.clear();
        m_feedback.clear();
    }

    // Every feedback message sent so far, in order.
    const std::vector<SentFeedback>& Feedback() const { return m_feedback; }
    // The feedback ids (kind 11) sent to the player, in order.
    std::vector<int32_t> FeedbackIds(int32_t a_nPlayerId) const
    {
        std::vector<int32_t> l_ids;
        for (const SentFeedback& r_feedback : Feedback()) {
            if (r_feedback.m_nPlayerId == a_nPlayerId && r_feedback.m_nKind == kById) {
                l_ids.push_back(r_feedback.m_nNumber);
            }
        }
        return l_ids;
    }

    // The timed-action bar (major 48, minor 1) messages to the player: shown flag, kind, duration
    // (0, 0 when hidden).
    struct TimingBar {
        bool m_bShown;
        uint8_t m_nKind;
        uint32_t m_nDuration;
    };
    std::vector<TimingBar> TimingBars(int32_t a_nPlayerId) const
    {
        std::vector<TimingBar> l_bars;
        for (const SentMessage& r_sent : Of(QD_MAJOR_LEVEL_UP_SECOND, 1)) {
            if (r_sent.m_nPlayerId != a_nPlayerId) {
                continue;
            }
            WireDecoder l_in = r_sent.Reader();
            TimingBar l_bar{l_in.Bit(), 0, 0};
            if (l_bar.m_bShown) {
                l_bar.m_nDuration = l_in.Dword();
                l_bar.m_nKind = l_in.Byte();
            }
            l_bars.push_back(l_bar);
        }
        return l_bars;
    }

    // The message object writes the record and sends it; what it sent is noted with the record
    // it was handed.
    int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                            const CQDSAttackData* a_pAttack) override
    {
        const size_t l_nBefore = m_sent.size();
        const int l_nSent = CQDSMessage::SendFeedbackMessage(a_nPlayerId, a_nType, a_pRecord, a_pAttack);
        if (l_nSent != 0 && m_sent.size() > l_nBefore) {
            SentFeedback l_note;
            l_note.m_nPlayerId = static_cast<int32_t>(a_nPlayerId);
            l_note.m_nKind = m_sent.back().m_nMinor;
            const auto l_object = [a_pRecord](int32_t i) {
                return a_pRecord->m_lstObjects.num > i ? a_pRecord->m_lstObjects[i] : QD_OBJECT_INVALID;
            };
            l_note.m_oidFirst = l_object(0);
            l_note.m_oidSecond = l_object(1);
            for (int32_t i = 0; i < a_pRecord->m_lstIntegers.num; ++i) {
                l_note.m_integers.push_back(a_pRecord->m_lstIntegers[i]);
            }
            const bool l_bNumbered = l_note.m_integers.size() > 9;
            l_note.m_integers.resize(std::max<size_t>(l_note.m_integers.size(), 10), 0);
            if (l_note.m_nKind == kById && l_bNumbered) {
                l_note.m_nNumber = l_note.m_integers[9];
            }
            if (a_pAttack != nullptr) {
                l_note.m_nToHitRoll = a_pAttack->m_nToHitRoll;
                l_note.m_nToHitMod = a_pAttack->m_nToHitMod;
                l_note.m_nAttackResult = a_pAttack->m_nAttackResult;
            }
            m_feedback.push_back(l_note);
        }
        return l_nSent;
    }

    static constexpr uint8_t kById = 11;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength >= 3) {
            m_sent.push_back({static_cast<int32_t>(a_nPlayerId), a_pBytes[1], a_pBytes[2],
                              std::vector<uint8_t>(a_pBytes, a_pBytes + a_nLength)});
        }
        return true;
    }

private:
    std::vector<SentFeedback> m_feedback;
};

}  // namespace qdv::test
