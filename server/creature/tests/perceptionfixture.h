// Set-up of the perception, movement-action and combat-state tests: the action fixture (world
// timer moved by hand, AI master, module and a tile-grid area, reactions a test sets through the
// creatures' own standings), a draw source that the test scripts or seeds, and rules with a skill
// table so that creatures carry skill ranks.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdskill.h"
#include "platform/crtrand.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"

namespace qdv::test {

// Scripted draws first, then the built-in sequence; counts every draw.
class CountingDraws : public qdv::CrtRandSource {
public:
    int Next() override
    {
        ++m_nDraws;
        if (!m_script.empty()) {
            const int l_nDraw = m_script.front();
            m_script.pop_front();
            return l_nDraw;
        }
        return qdv::CrtRandBuiltIn();
    }
    // The draw that makes a die of that size show the face.
    void Face(int a_nFace, int a_nSize) { m_script.push_back((a_nFace - 1) % a_nSize); }
    std::deque<int> m_script;
    int m_nDraws = 0;
};

class PerceptionTest : public ActionTest {
public:
    static constexpr int kSkills = 28;

    void SetUp() override
    {
        ActionTest::SetUp();
        qdv::SetCrtRandSource(&m_draws);
        g_pRules->m_nNumSkills = kSkills;
        g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(kSkills);
        for (int i = 0; i < kSkills; ++i) {
            g_pRules->m_lstSkills[i].m_nKeyAbility = -1;
            g_pRules->m_lstSkills[i].m_bUntrained = 1;
        }
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        ActionTest::TearDown();
    }

    // A creature with sight and hearing ranges of 20, facing +x, walking (so that neither
    // animation bonus counts) and with its rolls taken now.
    CQDSCreature* Watcher(float a_fX, float a_fY)
    {
        CQDSCreature* l_pCreature = AddCreature(a_fX, a_fY);
        l_pCreature->m_fSightRange = l_pCreature->m_fSightRangeCombat = 20.0f;
        l_pCreature->m_fHearingRange = l_pCreature->m_fHearingRangeCombat = 20.0f;
        l_pCreature->SetOrientation(1.0f, 0.0f, 0.0f);
        l_pCreature->m_nAnimation = 2;
        l_pCreature->m_nSenseRollDay = m_nDay;
        l_pCreature->m_nSenseRollTime = m_nTime;
        return l_pCreature;
    }
    static void SetRank(CQDSCreature* a_pCreature, uint16_t a_nSkill, int8_t a_nRank)
    {
        a_pCreature->m_pStats->m_pSkillRanks[a_nSkill] = a_nRank;
    }
    // An effect of the type with its integers, applied to the creature.
    static void AddEffect(CQDSCreature* a_pCreature, uint16_t a_nType, std::vector<int32_t> a_integers)
    {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = a_nType;
        for (size_t i = 0; i < a_integers.size(); ++i) {
            l_pEffect->SetInteger(static_cast<int32_t>(i), a_integers[i]);
        }
        a_pCreature->ApplyEffect(l_pEffect, 0, 0);
    }
    // The values of the perception events posted to the perceiver, in order, with the perceived
    // creature each names.
    std::vector<std::pair<int32_t, uint32_t>> PerceptionEvents(uint32_t a_oidPerceiver)
    {
        std::vector<std::pair<int32_t, uint32_t>> l_events;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            auto* l_pScript = static_cast<CQDScriptEvent*>(l_pEvent->m_pEventData);
            if (l_pEvent->m_oidObject == a_oidPerceiver && l_pEvent->m_nEventId == QD_AI_EVENT_SCRIPT_EVENT &&
                l_pScript != nullptr && l_pScript->m_nType == 1) {
                l_events.emplace_back(l_pScript->GetInteger(0), l_pScript->GetObjectID(0));
            }
        }
        return l_events;
    }
    static uint8_t Flags(CQDSCreature* a_pPerceiver, CQDSCreature* a_pPerceived)
    {
        const CQDSPerceptionEntry* l_pEntry = a_pPerceiver->GetPerceptionEntry(a_pPerceived->m_idSelf);
        return l_pEntry != nullptr ? l_pEntry->m_nFlags : 0xff;
    }

    // The feedback the players were sent: kind and the record's first integer.
    std::vector<std::pair<uint8_t, int32_t>> FeedbackKinds()
    {
        std::vector<std::pair<uint8_t, int32_t>> l_kinds;
        for (const SentFeedback& r_sent : m_messages.Feedback()) {
            l_kinds.emplace_back(r_sent.m_nKind, r_sent.m_integers[0]);
        }
        return l_kinds;
    }

    CountingDraws m_draws;
};

}  // namespace qdv::test
