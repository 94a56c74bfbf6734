// The action fixture with what casting, talents, traps and modes tell players read back from the
// message object (feedback numbers and records, spell notes, projectiles), the spells a caster
// fires read from its spell state, scripted dice, and spell rows made to measure.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "actionfixture.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "platform/crtrand.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdseventrecords.h"
#include "serverstats/qdscreaturestats.h"

namespace qdv::test {

// Draws from a script: a die of size n shows draw % n + 1. Past the script every draw is 0.
class CastDice : public qdv::CrtRandSource {
public:
    int Next() override
    {
        if (m_draws.empty()) {
            return 0;
        }
        const int l_nDraw = m_draws.front();
        m_draws.pop_front();
        return l_nDraw;
    }
    // The draw that makes a d20 show the value.
    void D20(int a_nShown) { m_draws.push_back(a_nShown - 1); }
    void D100(int a_nShown) { m_draws.push_back(a_nShown - 1); }
    std::deque<int> m_draws;
};

// A feedback record a player was sent: the player's creature, the feedback id (kind 11; -1
// otherwise) and the record's integers.
struct CastFeedback {
    uint32_t m_oidCreature;
    int32_t m_nNumber;
    std::vector<int32_t> m_integers;
};

struct SentProjectile {
    uint32_t m_nPlayerId;
    uint32_t m_oidCaster;
    uint32_t m_oidTarget;
    int32_t m_nTime;
    uint8_t m_nKind;
    int32_t m_nSpell;
    uint8_t m_nBaseItem;
};

// The server's message object of the cast tests: it also keeps the spell projectiles the players
// are sent.
class ProjectileWriter : public SentMessages {
public:
    bool SendSpellProjectile(uint32_t a_nPlayerId, uint32_t a_oidCaster, uint32_t a_oidTarget, const float*,
                             const float*, int32_t a_nTime, uint8_t a_nKind, int32_t a_nSpell,
                             uint8_t a_nBaseItem) override
    {
        m_projectiles.push_back({a_nPlayerId, a_oidCaster, a_oidTarget, a_nTime, a_nKind, a_nSpell, a_nBaseItem});
        return true;
    }
    std::vector<SentProjectile> m_projectiles;
};

class CastTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        qdv::SetCrtRandSource(&m_dice);
        m_app.GetInternal()->m_pMessage = &m_writer;
        // Every skill id these rules use (up to 23), usable untrained, none hostile but pick
        // pocket (13) and taunt (18).
        g_pRules->m_nNumSkills = kSkills;
        g_pRules->m_lstSkills = std::make_unique<CQDSkill[]>(kSkills);
        for (int32_t i = 0; i < kSkills; ++i) {
            g_pRules->m_lstSkills[i].m_bUntrained = 1;
            g_pRules->m_lstSkills[i].m_bAllClassesCanUse = 1;
            g_pRules->m_lstSkills[i].m_bHostileSkill = i == 13 || i == 18 ? 1 : 0;
        }
        // Rows 0-9 are made to measure by each test; by default a wizard's first-level true spell
        // with both components, 1500 ms of conjuring and 1000 ms of casting.
        g_pRules->m_pSpellArray = std::make_unique<CQDSpellArray>();
        g_pRules->m_pSpellArray->m_nNumSpells = kSpells;
        g_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(kSpells);
        for (int32_t i = 0; i < kSpells; ++i) {
            CQDSpell& r_spell = Spell(i);
            r_spell.m_nUserType = 1;
            r_spell.m_nConjureTime = 1500;
            r_spell.m_nCastTime = 1000;
            r_spell.m_sComponents = CTavString("vs");
            r_spell.m_nAllowedMetamagic = 0x3f;
            r_spell.m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 1;
            r_spell.m_lstSpellLevel[CQDSpell::LEVEL_SORCERER] = 1;
            r_spell.m_lstSpellLevel[CQDSpell::LEVEL_INNATE] = 1;
            r_spell.m_nSchool = 5;
        }
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        m_app.GetInternal()->m_pMessage = nullptr;
        ActionTest::TearDown();
    }
    static CQDSpell& Spell(int32_t a_nId) { return g_pRules->m_pSpellArray->m_pSpells[a_nId]; }

    // A creature with a player, standing hit points and one class entry.
    CQDSCreature* AddCaster(float a_fX, float a_fY, uint8_t a_nClass = 10, uint8_t a_nLevel = 5)
    {
        CQDSCreature* l_pCreature = AddCreature(a_fX, a_fY);
        l_pCreature->m_nCurrentHitPoints = 20;
        l_pCreature->m_pStats->m_nNumClasses = 1;
        l_pCreature->m_pStats->m_aClasses[0].m_nClass = a_nClass;
        l_pCreature->m_pStats->m_aClasses[0].m_nLevel = a_nLevel;
        AddPlayer(l_pCreature);
        return l_pCreature;
    }

    // The creature the player controls (invalid when the player has none).
    uint32_t CreatureOfPlayer(int32_t a_nPlayerId)
    {
        CQDSClient* l_pClient = m_app.GetInternal()->GetClientObject(a_nPlayerId, 1);
        CQDSPlayer* l_pPlayer = l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr;
        return l_pPlayer != nullptr ? l_pPlayer->m_nGameObjectId : QD_OBJECT_INVALID;
    }
    // The feedback records the players were sent (spell notes, kind 8, apart), by creature.
    std::vector<CastFeedback> Feedback(bool a_bSpellNotes = false)
    {
        std::vector<CastFeedback> l_feedback;
        for (const SentFeedback& r_sent : m_writer.Feedback()) {
            if ((r_sent.m_nKind == kSpellNote) == a_bSpellNotes) {
                l_feedback.push_back({CreatureOfPlayer(r_sent.m_nPlayerId), r_sent.m_nNumber, r_sent.m_integers});
            }
        }
        return l_feedback;
    }
    std::vector<CastFeedback> SpellNotes() { return Feedback(true); }
    // The feedback ids the creature's player was sent, in order.
    std::vector<int32_t> Numbers(uint32_t a_oidCreature)
    {
        std::vector<int32_t> l_numbers;
        for (const CastFeedback& r_sent : Feedback()) {
            if (r_sent.m_oidCreature == a_oidCreature && r_sent.m_nNumber >= 0) {
                l_numbers.push_back(r_sent.m_nNumber);
            }
        }
        return l_numbers;
    }
    // The spell impacts the creature's fired spells queued (AI event 8 from the creature to
    // itself), in order.
    std::vector<CQDSSpellScriptData*> Impacts(uint32_t a_oidCaster)
    {
        std::vector<CQDSSpellScriptData*> l_impacts;
        CTavLinkedList<CServerAIEvent>& r_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
            CServerAIEvent* l_pEvent = r_queue.GetAtPos(l_pos);
            if (l_pEvent->m_nEventId == QD_AI_EVENT_SPELL && l_pEvent->m_oidCaller == a_oidCaster) {
                l_impacts.push_back(static_cast<CQDSSpellScriptData*>(l_pEvent->m_pEventData));
            }
        }
        return l_impacts;
    }

    static constexpr int32_t kSpells = 10;
    static constexpr int32_t kSkills = 24;
    static constexpr uint8_t kSpellNote = 8;
    CastDice m_dice;
    ProjectileWriter m_writer;
};

}  // namespace qdv::test
