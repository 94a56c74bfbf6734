// Shared helpers of the effect tests: a server found through the app manager with an object
// array, a world timer standing still, an AI master whose effect list handler records its calls,
// creatures that record their feedback, and a message object that keeps what it sends.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "servermessages/qdsmessage.h"
#include "testsupport/rulestest.h"

namespace qdv::test {

// Keeps every effect (answer 0) and lets every effect go (answer 1) unless told otherwise per type.
class RecordingHandler : public CQDSEffectListHandlerInterface {
public:
    void InitializeEffects() override {}
    int OnApplyEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect, int a_bLoading) override
    {
        m_applied.emplace_back(a_pEffect->m_nType, a_bLoading);
        auto l_it = m_applyResults.find(a_pEffect->m_nType);
        return l_it != m_applyResults.end() ? l_it->second : 0;
    }
    int OnRemoveEffect(CQDSObject* /*a_pObject*/, CGameEffect* a_pEffect) override
    {
        m_removed.push_back(a_pEffect->m_nType);
        auto l_it = m_removeResults.find(a_pEffect->m_nType);
        return l_it != m_removeResults.end() ? l_it->second : 1;
    }

    std::map<uint16_t, int> m_applyResults;
    std::map<uint16_t, int> m_removeResults;
    std::vector<std::pair<uint16_t, int>> m_applied;
    std::vector<uint16_t> m_removed;
};

struct Feedback {
    uint16_t m_nNumber;
    int32_t m_nFirst;
    int32_t m_nSecond;
};

// A creature whose feedback messages are kept instead of sent.
class FeedbackCreature : public CQDSCreature {
public:
    explicit FeedbackCreature(int a_bRegister = 1) : CQDSCreature(QD_OBJECT_INVALID, a_bRegister) {}
    void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* /*a_pPlayer*/) override
    {
        const auto l_get = [a_pRecord](int32_t i) {
            return a_pRecord != nullptr && i < a_pRecord->m_lstIntegers.num ? a_pRecord->m_lstIntegers[i] : 0;
        };
        m_feedback.push_back({a_nNumber, l_get(1), l_get(2)});
        delete a_pRecord;
    }
    void AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord) override
    {
        m_attackFeedback.push_back(a_pRecord->m_lstIntegers.num > 0 ? a_pRecord->m_lstIntegers[0] : -1);
        delete a_pRecord;
    }

    void PeriodicDamage(CGameEffect* /*a_pEffect*/) override { ++m_nPeriodicDamage; }

    std::vector<Feedback> m_feedback;
    std::vector<int32_t> m_attackFeedback;
    int m_nPeriodicDamage = 0;
};

// The server's message object with the network left out: each finished message (player, major,
// minor, body) and each feedback record handed to the feedback sender is kept.
class WireCapture : public CQDSMessage {
public:
    struct Sent {
        uint32_t m_nPlayerId;
        uint8_t m_nMajor;
        uint8_t m_nMinor;
        std::vector<uint8_t> m_body;
    };
    struct SentFeedback {
        uint32_t m_nPlayerId;
        uint32_t m_nKind;
        std::vector<int32_t> m_integers;
        std::vector<uint32_t> m_objects;
        std::string m_sText;  // string 0
        // Integer i, 0 when the record holds fewer.
        int32_t Integer(size_t i) const { return i < m_integers.size() ? m_integers[i] : 0; }
    };

    int SendFeedbackMessage(uint32_t a_nPlayerId, uint32_t a_nType, const CQDFeedbackMessage* a_pRecord,
                            const CQDSAttackData* a_pAttack) override
    {
        SentFeedback l_sent{a_nPlayerId, a_nType, {}, {}, {}};
        if (a_pRecord != nullptr) {
            l_sent.m_integers.assign(a_pRecord->m_lstIntegers.element,
                                     a_pRecord->m_lstIntegers.element + a_pRecord->m_lstIntegers.num);
            l_sent.m_objects.assign(a_pRecord->m_lstObjects.element,
                                    a_pRecord->m_lstObjects.element + a_pRecord->m_lstObjects.num);
            if (a_pRecord->m_lstStrings.num > 0) {
                l_sent.m_sText = a_pRecord->m_lstStrings[0].CStr();
            }
        }
        m_feedback.push_back(l_sent);
        return CQDSMessage::SendFeedbackMessage(a_nPlayerId, a_nType, a_pRecord, a_pAttack);
    }

    // The messages of the major and minor, in the order sent.
    std::vector<Sent> Of(uint8_t a_nMajor, uint8_t a_nMinor) const
    {
        std::vector<Sent> l_found;
        for (const Sent& l_sent : m_sent) {
            if (l_sent.m_nMajor == a_nMajor && l_sent.m_nMinor == a_nMinor) {
                l_found.push_back(l_sent);
            }
        }
        return l_found;
    }
    // The feedback records whose integer 9 (the feedback number) is the number.
    std::vector<SentFeedback> FeedbackNumbered(int32_t a_nNumber) const
    {
        std::vector<SentFeedback> l_found;
        for (const SentFeedback& l_sent : m_feedback) {
            if (l_sent.Integer(9) == a_nNumber) {
                l_found.push_back(l_sent);
            }
        }
        return l_found;
    }
    void Clear()
    {
        m_sent.clear();
        m_feedback.clear();
    }

    std::vector<Sent> m_sent;
    std::vector<SentFeedback> m_feedback;

protected:
    bool SendBytesToPlayer(uint32_t a_nPlayerId, const uint8_t* a_pBytes, uint32_t a_nLength) override
    {
        if (a_nLength < 3) {
            ADD_FAILURE() << "a message without its header";
            return false;
        }
        m_sent.push_back({a_nPlayerId, a_pBytes[1], a_pBytes[2], std::vector<uint8_t>(a_pBytes + 3, a_pBytes + a_nLength)});
        return true;
    }
};

// A reader over a captured message body.
class BodyReader {
public:
    explicit BodyReader(const WireCapture::Sent& a_sent) : m_body(a_sent.m_body)
    {
        m_reader.SetReadMessage(m_body.data(), static_cast<uint32_t>(m_body.size()), 0);
    }
    CQDMessage* operator->() { return &m_reader; }
    // An object id as it travels: the top bit set unless it is the invalid id.
    uint32_t ReadObjectId() { return m_reader.ReadDword() & 0x7fffffffu; }

private:
    std::vector<uint8_t> m_body;
    CQDMessage m_reader;
};

// The object event 5.5 (object, value) and the visual effect event 5.3 (target, visual).
constexpr uint8_t kMajorObjectUpdate = 5;
constexpr uint8_t kMinorVisualEffect = 3;
constexpr uint8_t kMinorObjectEvent = 5;

// A server found through the app manager with an object array, a world timer standing still at
// day 3, 1000 ms, an AI master whose effect list handler records its calls, and a message object
// that keeps what it sends, so that what the effects ask of creatures, the module and the messages
// runs as it does in the game.
class EffectServerTest : public RulesTest {
protected:
    void SetUp() override
    {
        RulesTest::SetUp();
        g_pAppManager = &m_manager;
        CServerTavAppInternal* l_pInternal = m_app.GetInternal();
        l_pInternal->m_pGameObjects = new CQDGameObjectArray(1);
        l_pInternal->m_pWorldTimer = new CQDWorldTimer;
        l_pInternal->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = l_pInternal;
        m_pHandler = new RecordingHandler;
        m_pMaster->SetEffectListHandler(m_pHandler);
        l_pInternal->m_pAIMaster = m_pMaster;
        l_pInternal->m_pMessage = &m_wire;
        m_manager.SetServerApp(&m_app);
    }
    void TearDown() override
    {
        m_pMaster->ClearEventQueue();
        m_manager.SetServerApp(nullptr);
        m_app.GetInternal()->m_pAIMaster = nullptr;
        m_app.GetInternal()->m_pMessage = nullptr;
        delete m_pMaster;
        g_pAppManager = nullptr;
        RulesTest::TearDown();
    }
    CQDWorldTimer& Timer() { return *m_app.GetInternal()->m_pWorldTimer; }

    // A connected player of the id whose game object is the object; the server deletes it.
    CQDSPlayer* AddPlayer(int32_t a_nPlayerId, const CQDSObject& a_object)
    {
        auto* l_pPlayer = new CQDSPlayer(a_nPlayerId);
        l_pPlayer->m_nGameObjectId = a_object.m_idSelf;
        m_app.GetInternal()->AddPlayerToList(l_pPlayer);
        return l_pPlayer;
    }

    // An effect with a fresh id, of the type and duration type.
    static CGameEffect* Make(uint16_t a_nType, uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        CGameEffect* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        l_pEffect->SetDurationType(a_nDuration);
        return l_pEffect;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    RecordingHandler* m_pHandler = nullptr;
    WireCapture m_wire;
};

}  // namespace qdv::test
