// The action fixture with a services table that records what casting, talents, traps and modes
// tell players and hand on (feedback numbers, fired spells, trap records), scripted dice, and
// spell rows made to measure.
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

struct CastFeedback {
    uint32_t m_oidCreature;
    int32_t m_nNumber;
    std::vector<int32_t> m_integers;
};

class CastServices : public ActionServices {
public:
    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord) override
    {
        CastFeedback l_sent{a_pPlayer->m_nGameObjectId, -1, {}};
        for (int32_t i = 0; i < a_pRecord->m_lstIntegers.num; ++i) {
            l_sent.m_integers.push_back(a_pRecord->m_lstIntegers[i]);
        }
        if (a_nKind == 11 && a_pRecord->m_lstIntegers.num > 9) {
            l_sent.m_nNumber = a_pRecord->m_lstIntegers[9];
        }
        l_sent.m_integers.resize(10, 0);
        (a_nKind == 8 ? m_spellNotes : m_feedback).push_back(l_sent);
    }
    // Noted, then cast for real.
    void FireSpell(CQDSCreature* a_pCaster, const CQDSSpellFire& a_fire) override
    {
        m_fires.emplace_back(a_pCaster->m_idSelf, a_fire);
        ActionServices::FireSpell(a_pCaster, a_fire);
    }
    uint32_t GetNearestEnemy(CQDSCreature*, float a_fRange, int) override
    {
        return m_fEnemyDistance <= a_fRange ? m_oidEnemy : QD_OBJECT_INVALID;
    }
    bool GetTrapData(CQDSObject* a_pObject, CQDSTrapData& r_trap) override
    {
        auto l_it = m_trapData.find(a_pObject->m_idSelf);
        if (l_it == m_trapData.end()) {
            return false;
        }
        r_trap = l_it->second;
        return true;
    }
    void SetTrapData(CQDSObject* a_pObject, const CQDSTrapData& a_trap) override { m_trapData[a_pObject->m_idSelf] = a_trap; }
    int32_t GetTrapRowOfKit(int32_t a_nKind, int32_t a_nStrength) override { return a_nKind * 4 + a_nStrength; }
    int32_t GetReactionType(CQDSCreature*, uint32_t) override { return m_nReaction; }
    void ProvokeAttacksOfOpportunity(CQDSCreature* a_pCreature, uint32_t, int) override
    {
        m_provoked.push_back(a_pCreature->m_idSelf);
    }

    // The feedback numbers the creature's player was sent, in order.
    std::vector<int32_t> Numbers(uint32_t a_oidCreature) const
    {
        std::vector<int32_t> l_numbers;
        for (const CastFeedback& r_sent : m_feedback) {
            if (r_sent.m_oidCreature == a_oidCreature && r_sent.m_nNumber >= 0) {
                l_numbers.push_back(r_sent.m_nNumber);
            }
        }
        return l_numbers;
    }

    std::vector<CastFeedback> m_feedback;
    std::vector<CastFeedback> m_spellNotes;
    std::vector<std::pair<uint32_t, CQDSSpellFire>> m_fires;
    std::map<uint32_t, CQDSTrapData> m_trapData;
    std::vector<uint32_t> m_provoked;
    uint32_t m_oidEnemy = QD_OBJECT_INVALID;
    float m_fEnemyDistance = 100.0f;
    int32_t m_nReaction = 0;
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

// Keeps the spell projectiles the players are sent.
class ProjectileWriter : public CQDSMessage {
public:
    bool SendSpellProjectile(uint32_t a_nPlayerId, uint32_t a_oidCaster, uint32_t a_oidTarget, const float*,
                             const float*, int32_t a_nTime, uint8_t a_nKind, int32_t a_nSpell,
                             uint8_t a_nBaseItem) override
    {
        m_sent.push_back({a_nPlayerId, a_oidCaster, a_oidTarget, a_nTime, a_nKind, a_nSpell, a_nBaseItem});
        return true;
    }
    std::vector<SentProjectile> m_sent;
};

class CastTest : public ActionTest {
public:
    void SetUp() override
    {
        ActionTest::SetUp();
        SetServerAppServices(&m_cast);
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

    static constexpr int32_t kSpells = 10;
    static constexpr int32_t kSkills = 24;
    CastServices m_cast;
    CastDice m_dice;
    ProjectileWriter m_writer;
};

}  // namespace qdv::test
