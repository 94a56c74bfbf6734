#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "effectfixture.h"
#include "platform/crtrand.h"
#include "serverobject/qdseffecthandlerseams.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "testobjects.h"

namespace effecthandlers_test {

using qdv::test::EffectServerTest;
using qdv::test::FeedbackCreature;
using qdv::test::PlainObject;

// Draws from a script, then a fixed value; counts them.
class ScriptedRand : public qdv::CrtRandSource {
public:
    int Next() override
    {
        ++m_nDraws;
        if (!m_script.empty()) {
            const int l_nValue = m_script.front();
            m_script.pop_front();
            return l_nValue;
        }
        return m_nDefault;
    }
    std::deque<int> m_script;
    int m_nDefault = 0;
    int m_nDraws = 0;
};

// Records what the handlers ask of the world outside the effect code; answers are settable.
class RecordingSeams : public CQDSEffectHandlerSeams {
public:
    void Note(const std::string& a_sWhat) { m_calls.push_back(a_sWhat); }
    bool Called(const std::string& a_sWhat) const
    {
        for (const std::string& l_sCall : m_calls) {
            if (l_sCall == a_sWhat) {
                return true;
            }
        }
        return false;
    }

    void RefreshIdleAnimation(CQDSCreature*) override { Note("idle"); }
    void CloseOpenPanels(CQDSCreature*) override { Note("panels"); }
    void EnterCombat(CQDSCreature*) override { Note("combat"); }
    void RollInitiative(CQDSCreature*) override {}
    void BreakConditionsOfFaction(CQDSCreature*, int32_t, int32_t) override { Note("break"); }
    void RunCreatureScript(CQDSCreature*, int32_t a_nSlot, uint32_t) override
    {
        Note("script " + std::to_string(a_nSlot));
    }
    void SendDamageFeedback(CQDSCreature*, CQDFeedbackMessage* a_pRecord, CQDSCreature*) override
    {
        Note("damage feedback");
        delete a_pRecord;
    }
    void SendDeathFeedback(CQDSCreature*, CQDFeedbackMessage* a_pRecord, CQDSCreature*) override
    {
        Note("death feedback");
        delete a_pRecord;
    }
    void SendCombatFeedback(CQDSCreature*, CQDFeedbackMessage* a_pRecord) override
    {
        m_nConcentrationPassed = a_pRecord->m_lstIntegers.num > 5 ? a_pRecord->m_lstIntegers[5] : -1;
        m_nConcentrationDC = a_pRecord->m_lstIntegers.num > 3 ? a_pRecord->m_lstIntegers[3] : -1;
        delete a_pRecord;
    }
    void CreatureDies(CQDSCreature*, uint32_t) override { Note("dies"); }
    void CreatureRaised(CQDSCreature*) override { Note("raised"); }
    void RestoreSpell(CQDSCreature*, int32_t, uint8_t) override { Note("restore spell"); }
    int32_t GetConcentrationSpellLevel(CQDSCreature*, int32_t& r_nSpell, uint8_t& r_nClass, int& r_bHead) override
    {
        r_nSpell = m_nConcentrationLevel >= 0 ? 7 : -1;
        r_nClass = 255;
        r_bHead = 0;
        return m_nConcentrationLevel;
    }
    int CanPauseForReaction(CQDSCreature*, CQDSCreature*, int32_t) override { return 0; }
    void OnDamaged(CQDSCreature*, CQDSCreature*) override { Note("on damaged"); }
    int SavingThrow(CQDSCreature*, uint8_t, uint16_t, uint8_t, uint32_t) override
    {
        ++m_nSaves;
        return m_nSaveResult;
    }
    int HasFeat(CQDSCreature*, uint16_t a_nFeat) override { return m_feats.count(a_nFeat) != 0 ? 1 : 0; }
    int32_t GetAbilityScore(CQDSCreature*, int32_t) override { return m_nAbility; }
    int32_t GetSkillRank(CQDSCreature*, uint16_t, CQDSCreature*) override { return m_nSkill; }
    int32_t GetTotalLevel(CQDSCreature*, int a_bSubtractDrain) override
    {
        return a_bSubtractDrain != 0 ? m_nLevel - m_nDrained : m_nLevel;
    }
    int32_t GetHighestDrainedEntry(CQDSCreature*, int32_t& r_nLevel) override
    {
        r_nLevel = m_nLevel - m_nDrained;
        return 0;
    }
    void AddDrainedLevels(CQDSCreature*, int32_t, int32_t a_nLevels) override { m_nDrained += a_nLevels; }
    char GetBloodColour(CQDSCreature*) override { return 'R'; }
    int GetModelHasPF(CQDSCreature*) override { return 0; }
    void ReleaseFromMaster(CQDSCreature*) override { Note("release"); }
    void RefreshPerceptionOf(CQDSCreature*) override {}
    void RefreshOwnPerception(CQDSCreature*) override {}
    void PlayLeaveAnimation(CQDSCreature*, int32_t a_nAnimation) override
    {
        Note("leave " + std::to_string(a_nAnimation));
    }
    void PlayArriveAnimation(CQDSCreature*, int32_t a_nAnimation) override
    {
        Note("arrive " + std::to_string(a_nAnimation));
    }
    void Disarm(CQDSCreature*, CQDSCreature*, int a_bTake) override { Note("disarm " + std::to_string(a_bTake)); }
    int Polymorph(CQDSCreature* a_pCreature, int32_t, CGameEffect*, int) override
    {
        a_pCreature->m_bPolymorphed = 1;
        Note("polymorph");
        return 1;
    }
    void Unpolymorph(CQDSCreature* a_pCreature, CGameEffect*) override
    {
        a_pCreature->m_bPolymorphed = 0;
        Note("unpolymorph");
    }
    uint32_t SummonCreature(CQDSCreature*, CGameEffect*) override { return m_oidSummon; }
    void Unsummon(CQDSCreature*) override { Note("unsummon"); }
    uint32_t CreateAreaOfEffect(CQDSCreature*, CGameEffect*) override { return 0x7f000123; }
    void SetConcealed(CQDSCreature*, int a_bConcealed) override
    {
        Note(a_bConcealed != 0 ? "concealed" : "revealed");
    }
    void PlaceableDies(CQDSObject*) override { Note("placeable dies"); }
    CQDSObject* DoorBreaks(CQDSObject*) override
    {
        Note("door breaks");
        return nullptr;
    }
    void SendVisualEffect(CQDSObject*, CGameEffect* a_pEffect, uint32_t, uint8_t, const float*) override
    {
        m_played.push_back(a_pEffect->GetInteger(0));
    }
    void SendNotice(CQDSObject*, uint32_t a_nStrRef) override { m_notices.push_back(a_nStrRef); }
    char GetVisualType(int32_t a_nVisual) override
    {
        auto l_it = m_visualTypes.find(a_nVisual);
        return l_it != m_visualTypes.end() ? l_it->second : 'D';
    }
    int GetTableInt(const char* a_pTable, int32_t, const char* a_pColumn, int32_t& r_nValue) override
    {
        auto l_it = m_table.find(std::string(a_pTable) + "." + a_pColumn);
        r_nValue = l_it != m_table.end() ? l_it->second : 0;
        return l_it != m_table.end() ? 1 : 0;
    }
    int GetTableString(const char*, int32_t, const char*, CTavString&) override { return 0; }
    int GetSpellProjectile(int32_t a_nSpell, int& r_bModel, int32_t& r_nPathType, int& r_bAnnounce,
                           CTavString&) override
    {
        r_bModel = 1;
        r_nPathType = m_nPathType;
        r_bAnnounce = 0;
        return a_nSpell >= 0 ? 1 : 0;
    }
    void SendSpellProjectile(CQDSObject*, uint32_t, const float*, const float*, int32_t, uint8_t, int32_t) override
    {
        Note("projectile");
    }
    void NotifySpellObservers(CQDSObject*, int32_t, uint32_t, uint32_t) override { Note("observers"); }
    int ItemPropertyAllowed(int32_t, uint8_t) override { return m_bPropertyAllowed; }

    std::vector<std::string> m_calls;
    std::vector<int32_t> m_played;
    std::vector<uint32_t> m_notices;
    std::map<int32_t, char> m_visualTypes;
    std::map<std::string, int32_t> m_table;
    std::set<uint16_t> m_feats;
    int32_t m_nConcentrationLevel = -1;
    int32_t m_nConcentrationDC = -1;
    int32_t m_nConcentrationPassed = -1;
    int m_nSaveResult = 0;
    int m_nSaves = 0;
    int32_t m_nAbility = 10;
    int32_t m_nSkill = 0;
    int32_t m_nLevel = 1;
    int32_t m_nDrained = 0;
    int32_t m_nPathType = 0;
    int m_bPropertyAllowed = 1;
    uint32_t m_oidSummon = 0x7f000000;
};

class EffectHandlers : public EffectServerTest {
protected:
    void SetUp() override
    {
        EffectServerTest::SetUp();
        auto* l_pHandler = new CQDSEffectListHandler;
        l_pHandler->InitializeEffects();
        m_pMaster->SetEffectListHandler(l_pHandler);
        m_pHandler = nullptr;
        SetEffectHandlerSeams(&m_seams);
        qdv::SetCrtRandSource(&m_rand);
    }
    void TearDown() override
    {
        qdv::SetCrtRandSource(nullptr);
        SetEffectHandlerSeams(nullptr);
        EffectServerTest::TearDown();
    }

    // A creature that is no player character, at full health of 50.
    static void MakeNpc(FeedbackCreature& r_creature, int32_t a_nHitPoints = 50)
    {
        r_creature.m_pStats->m_bIsPC = 0;
        r_creature.m_nBaseMaxHitPoints = 50;
        r_creature.m_nCurrentHitPoints = a_nHitPoints;
    }
    static CGameEffect* With(uint16_t a_nType, std::initializer_list<int32_t> a_lIntegers,
                             uint16_t a_nDuration = CGameEffect::DURATION_PERMANENT)
    {
        CGameEffect* l_pEffect = Make(a_nType, a_nDuration);
        l_pEffect->SetNumIntegers(20);
        int32_t i = 0;
        for (int32_t l_nValue : a_lIntegers) {
            l_pEffect->SetInteger(i++, l_nValue);
        }
        return l_pEffect;
    }
    static int Count(const CQDSObject& a_object, uint16_t a_nType)
    {
        int l_nCount = 0;
        for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
            l_nCount += a_object.m_lstEffects[i]->m_nType == a_nType ? 1 : 0;
        }
        return l_nCount;
    }
    static CGameEffect* First(const CQDSObject& a_object, uint16_t a_nType)
    {
        for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
            if (a_object.m_lstEffects[i]->m_nType == a_nType) {
                return a_object.m_lstEffects[i];
            }
        }
        return nullptr;
    }
    static bool HasIcon(const CQDSCreature& a_creature, uint16_t a_nIcon)
    {
        for (int32_t i = 0; i < a_creature.m_lstEffectIcons.num; ++i) {
            if (a_creature.m_lstEffectIcons[i].m_nIcon == a_nIcon) {
                return true;
            }
        }
        return false;
    }
    // Event ids of the AI master's queue, in order.
    std::vector<int32_t> Events()
    {
        std::vector<int32_t> l_events;
        CTavLinkedList<CServerAIEvent>& l_queue = m_pMaster->GetEventQueue();
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            l_events.push_back(l_queue.GetAtPos(l_pos)->m_nEventId);
        }
        return l_events;
    }

    RecordingSeams m_seams;
    ScriptedRand m_rand;
};

// ---- Every type on its usual target ----

enum Target { kCreature, kItem, kPlaceable };

struct TypeCase {
    const char* m_pName;
    uint16_t m_nType;
    Target m_target;
    std::vector<int32_t> m_integers;
    bool m_bKept;
    int32_t m_nIcon;  // -1: none expected
};

void PrintTo(const TypeCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class EveryType : public EffectHandlers, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(EveryType, KeepsOrDropsTheEffectAndShowsItsIcon)
{
    const TypeCase& l_case = GetParam();
    FeedbackCreature l_creature;
    MakeNpc(l_creature);
    l_creature.m_bRaiseable = 1;
    PlainObject l_placeable(QD_OBJECT_TYPE_PLACEABLE, QD_OBJECT_INVALID, 1);
    l_placeable.m_nCurrentHitPoints = 20;
    l_placeable.m_nBaseMaxHitPoints = 20;
    PlainObject l_item(QD_OBJECT_TYPE_ITEM, QD_OBJECT_INVALID, 1);
    CQDSObject* l_pTarget = l_case.m_target == kCreature ? static_cast<CQDSObject*>(&l_creature)
                            : l_case.m_target == kItem   ? static_cast<CQDSObject*>(&l_item)
                                                         : static_cast<CQDSObject*>(&l_placeable);
    CGameEffect* l_pEffect = Make(l_case.m_nType);
    l_pEffect->SetNumIntegers(20);
    for (size_t i = 0; i < l_case.m_integers.size(); ++i) {
        l_pEffect->SetInteger(static_cast<int32_t>(i), l_case.m_integers[i]);
    }
    const uint64_t l_nId = l_pEffect->m_nId;
    l_pTarget->ApplyEffect(l_pEffect, 0, 0);
    bool l_bKept = false;
    for (int32_t i = 0; i < l_pTarget->m_lstEffects.num; ++i) {
        l_bKept = l_bKept || (l_pTarget->m_lstEffects[i]->m_nType == l_case.m_nType &&
                              l_pTarget->m_lstEffects[i]->m_nId == l_nId);
    }
    EXPECT_EQ(l_bKept, l_case.m_bKept);
    if (l_case.m_nIcon >= 0) {
        EXPECT_TRUE(HasIcon(l_creature, static_cast<uint16_t>(l_case.m_nIcon)));
    }
    // Whatever was kept leaves again by id, with everything derived from it.
    l_pTarget->RemoveEffectById(l_nId);
    if (l_case.m_nType != 62) {
        EXPECT_EQ(Count(*l_pTarget, l_case.m_nType), 0);
    }
    m_pMaster->ClearEventQueue();
}

const std::vector<TypeCase> kTypeCases = {
    {"None", 0, kCreature, {}, false, -1},
    {"HasteSource", 1, kCreature, {}, true, 25},
    {"DamageResistance", 2, kCreature, {4, 5}, true, 1},
    {"SlowSource", 3, kCreature, {}, true, 26},
    {"Resurrection", 4, kCreature, {}, false, -1},
    {"Disease", 5, kCreature, {1}, true, 21},
    {"SummonWithoutSummon", 6, kCreature, {}, true, -1},
    {"Regeneration", 7, kCreature, {1, 6000}, true, 2},
    {"Condition", 8, kCreature, {2}, true, 13},
    {"ConditionState", 9, kCreature, {2}, true, 13},
    {"AttackIncrease", 10, kCreature, {2}, true, 29},
    {"AttackDecrease", 11, kCreature, {2}, true, 30},
    {"DamageReduction", 12, kCreature, {5, 1}, true, 3},
    {"DamageIncrease", 13, kCreature, {1, 2}, true, 31},
    {"DamageDecrease", 14, kCreature, {1, 2}, true, 32},
    {"TemporaryHitPoints", 15, kCreature, {5}, true, 4},
    {"DamageImmunityIncrease", 16, kCreature, {256, 50}, true, 116},
    {"DamageImmunityDecrease", 17, kCreature, {256, 20}, true, 125},
    {"Entangle", 18, kCreature, {}, true, 5},
    {"Death", 19, kCreature, {}, false, -1},
    {"Knockdown", 20, kCreature, {}, true, -1},
    {"Impairment", 21, kCreature, {}, true, 7},
    {"Immunity", 22, kCreature, {3}, true, 72},
    {"PermissionMask", 23, kCreature, {0xfffd}, true, -1},
    {"EnemyAttackBonus", 24, kCreature, {2}, true, 11},
    {"SpellFailure", 25, kCreature, {20}, true, -1},
    {"SaveIncrease", 26, kCreature, {2, 1}, true, 103},
    {"SaveDecrease", 27, kCreature, {2}, true, 40},
    {"SpeedIncrease", 28, kCreature, {50}, true, 37},
    {"SpeedDecrease", 29, kCreature, {50}, true, 38},
    {"VisualAttached", 30, kCreature, {20}, true, -1},
    {"AreaOfEffect", 31, kCreature, {3}, true, -1},
    {"Beam", 32, kCreature, {20}, true, -1},
    {"SpellResistanceIncrease", 33, kCreature, {20}, true, 41},
    {"SpellResistanceDecrease", 34, kCreature, {5}, true, 42},
    {"Poison", 35, kCreature, {1, 1, 1, 4, 10}, true, 20},
    {"AbilityIncrease", 36, kCreature, {1, 2}, true, 59},
    {"AbilityDecrease", 37, kCreature, {1, 2}, true, 60},
    {"Damage", 38, kCreature, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false, -1},
    {"Heal", 39, kCreature, {5}, false, -1},
    {"LinkWithoutMembers", 40, kCreature, {}, false, -1},
    {"Haste", 41, kCreature, {}, true, 25},
    {"Slow", 42, kCreature, {}, true, 26},
    {"NotAType", 43, kCreature, {}, false, -1},
    {"ExtraAttacks", 44, kCreature, {1}, true, -1},
    {"Curse", 45, kCreature, {1, 1, 1, 1, 1, 1}, true, 22},
    {"Deafness", 46, kCreature, {}, true, 23},
    {"Invisibility", 47, kCreature, {1}, true, 45},
    {"ACIncrease", 48, kCreature, {0, 2, 28, 0, 0, 4103}, true, 35},
    {"ACDecrease", 49, kCreature, {0, 2, 28, 0, 0, 4103}, true, 36},
    {"SpellImmunity", 50, kCreature, {-1}, true, 106},
    {"DispelAll", 51, kCreature, {5}, false, -1},
    {"DispelBest", 52, kCreature, {5}, false, -1},
    {"Hindered", 53, kCreature, {2}, true, 105},
    {"CreatureVisual", 54, kCreature, {20}, true, -1},
    {"SkillIncrease", 55, kCreature, {3, 2}, true, 43},
    {"SkillDecrease", 56, kCreature, {3, 2}, true, 44},
    {"DriftOnNonPlayer", 57, kCreature, {}, false, -1},
    {"StateValue", 58, kCreature, {3}, true, -1},
    {"StateFlag", 59, kCreature, {}, true, 38},
    {"NotAType60", 60, kCreature, {}, false, -1},
    {"IconMarker", 61, kCreature, {}, true, 49},
    {"Polymorph", 62, kCreature, {2, 0, 1}, true, 51},
    {"Sanctuary", 63, kCreature, {0, 0, 0, 0, 10, 1}, true, -1},
    {"TimeStop", 64, kCreature, {}, true, -1},
    {"SpellAbsorption", 65, kCreature, {3, 5, 0, 1}, true, 106},
    {"NotAType66", 66, kCreature, {}, false, -1},
    {"EffectIcon", 67, kCreature, {12}, true, 12},
    {"RacialSight", 68, kCreature, {6}, true, -1},
    {"PresetVisual", 69, kCreature, {2}, true, -1},
    {"KeenSight", 70, kCreature, {}, true, 54},
    {"DarkSight", 71, kCreature, {}, true, -1},
    {"ClearSight", 72, kCreature, {}, true, 53},
    {"Blindness", 73, kCreature, {16}, true, 10},
    {"Darkness", 74, kCreature, {}, true, 47},
    {"MissChance", 75, kCreature, {50}, true, -1},
    {"Concealment", 76, kCreature, {20}, true, 108},
    {"NonPlayerMarker", 77, kCreature, {}, true, -1},
    {"PlainMarker", 78, kPlaceable, {}, true, -1},
    {"VanishAndReappearWithoutArea", 79, kCreature, {}, false, -1},
    {"Vanish", 80, kCreature, {}, false, -1},
    {"Appear", 81, kCreature, {}, false, -1},
    {"NegativeLevels", 82, kCreature, {1}, true, 50},
    {"BonusFeat", 83, kCreature, {5}, true, -1},
    {"PeriodicDamage", 84, kCreature, {1}, true, 129},
    {"SummonSeriesOutsideArea", 85, kCreature, {}, false, -1},
    {"CreatorHeal", 86, kCreature, {2, 3}, false, -1},
    {"DisarmNotDisarmable", 87, kCreature, {}, false, -1},
    {"NonPlayerMarkerSecond", 88, kCreature, {}, true, -1},
    {"SuspendedBlindness", 89, kCreature, {8}, true, 10},
    {"FixedCondition", 90, kCreature, {}, true, 109},
    {"ItemPropertyOnCreature", 91, kCreature, {1}, false, -1},
    {"SchoolSpellFailure", 92, kCreature, {30, 2}, true, 110},
    {"SingleFlag", 93, kCreature, {}, true, -1},
    {"Immobilise", 94, kCreature, {}, true, -1},
    {"RootedDefence", 95, kCreature, {}, true, -1},
    {"OutOfRange", 96, kCreature, {}, false, -1},
    {"DamageOnPlaceable", 38, kPlaceable, {5, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}, false, -1},
    {"HasteSourceOnPlaceable", 1, kPlaceable, {}, true, -1},
    {"ConditionOnPlaceable", 8, kPlaceable, {2}, false, -1},
    {"DiseaseOnItem", 5, kItem, {1}, false, -1},
};

INSTANTIATE_TEST_SUITE_P(EffectHandlers, EveryType, ::testing::ValuesIn(kTypeCases),
                         [](const ::testing::TestParamInfo<TypeCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

}  // namespace effecthandlers_test
