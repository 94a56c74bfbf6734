/*
 * Checks how a creature's effects, feats and base immunities lower damage and turn away spells,
 * and which feedback each outcome sends. The fixture's recording handler keeps the effects without
 * acting on them, so the checks see exactly the integers that AddEffect stored. Damage rules run
 * as a table of DamageCase rows through one parameterised test, while combat feedback, spell
 * immunity, absorption and effect creators have tests of their own. The spell level tests also
 * need SpellChecks, which puts a three-row spell table behind g_pRules.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "effectfixture.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "serverworld/qdsareaofeffectobject.h"

namespace damagefilter_test {

using qdv::test::EffectServerTest;
using qdv::test::Feedback;
using qdv::test::FeedbackCreature;

constexpr uint16_t kFire = 0x20;
constexpr uint16_t kCold = 0x10;

// The meaning of the three integers depends on the type. For reduction (12) they are the amount,
// the power that gets past it and the limit left, where 0 means no limit. The object keeps the
// effect, so nothing is deleted here.
void AddEffect(CQDSObject& r_object, uint16_t a_nType, int32_t a_n0, int32_t a_n1, int32_t a_n2 = 0)
{
    CGameEffect* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pEffect->SetInteger(0, a_n0);
    l_pEffect->SetInteger(1, a_n1);
    l_pEffect->SetInteger(2, a_n2);
    r_object.ApplyEffect(l_pEffect, 0, 0);
}

// One row: m_pSetup prepares the defender, m_pCall runs a single filter and the rest is what must
// be seen afterwards. The lambdas in the table capture nothing, which is what lets them convert to
// these plain function pointers.
struct DamageCase {
    const char* m_pName;
    void (*m_pSetup)(FeedbackCreature& r_self);
    int32_t (*m_pCall)(FeedbackCreature& r_self, FeedbackCreature& r_attacker);
    int32_t m_nResult;
    int32_t m_nEffectsLeft;
    // Integer 2 (the limit left) of the first effect in the list, when one is left.
    int32_t m_nFirstEffectValue;
    std::vector<Feedback> m_feedback;
};

void PrintTo(const DamageCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pName;
}

class DamageFilters : public EffectServerTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamageFilters, FollowTheRules)
{
    const DamageCase& l_case = GetParam();
    FeedbackCreature l_self;
    FeedbackCreature l_attacker;
    l_case.m_pSetup(l_self);
    EXPECT_EQ(l_case.m_pCall(l_self, l_attacker), l_case.m_nResult);
    EXPECT_EQ(l_self.m_lstEffects.num, l_case.m_nEffectsLeft);
    // Both counts are tested because EXPECT_EQ above does not stop the test; with an empty list,
    // element 0 would not exist.
    if (l_case.m_nEffectsLeft > 0 && l_self.m_lstEffects.num > 0) {
        EXPECT_EQ(l_self.m_lstEffects[0]->GetInteger(2), l_case.m_nFirstEffectValue);
    }
    // ASSERT rather than EXPECT: the loop below indexes both lists by the expected size.
    ASSERT_EQ(l_self.m_feedback.size(), l_case.m_feedback.size());
    for (size_t i = 0; i < l_case.m_feedback.size(); ++i) {
        EXPECT_EQ(l_self.m_feedback[i].m_nNumber, l_case.m_feedback[i].m_nNumber);
        EXPECT_EQ(l_self.m_feedback[i].m_nFirst, l_case.m_feedback[i].m_nFirst);
        EXPECT_EQ(l_self.m_feedback[i].m_nSecond, l_case.m_feedback[i].m_nSecond);
    }
    // The attacker, a creature, gets an identical copy outside combat.
    EXPECT_EQ(l_attacker.m_feedback.size(), l_case.m_feedback.size());
}

// The arguments after the attacker are damage, then power or type, with the simulate flag and the
// combat flag further on. LimitedReductionUsedUp: amount 10 but limit 4, so 8 damage loses 4, 4
// goes through and the spent effect leaves the list. LimitedReductionLasts: all 8 are absorbed and
// 20 - 8 = 12 remain. With immunity, half of 1 would round down to nothing, yet 1 is taken, and
// -50 turns 10 into 15.
const DamageCase kCases[] = {
    {"ReductionNeedsGreaterPower", [](FeedbackCreature& r) { AddEffect(r, 12, 10, 2); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 8, 2, 0, 0); }, 8, 1, 0, {}},
    {"ReductionAbsorbsAgainstWeakerPower", [](FeedbackCreature& r) { AddEffect(r, 12, 10, 2); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 15, 1, 0, 0); }, 5, 1, 0,
     {{64, 10, 0}}},
    {"LimitedReductionUsedUp", [](FeedbackCreature& r) { AddEffect(r, 12, 10, 5, 4); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 8, 0, 0, 0); }, 4, 0, 0,
     {{67, 4, 0}}},
    {"LimitedReductionLasts", [](FeedbackCreature& r) { AddEffect(r, 12, 10, 5, 20); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 8, 0, 0, 0); }, 0, 1, 12,
     {{67, 8, 12}}},
    {"SimulatedReductionChangesNothing", [](FeedbackCreature& r) { AddEffect(r, 12, 10, 5, 4); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 8, 0, 1, 0); }, 4, 1, 4, {}},
    {"StrongerEffectBeatsFeat",
     [](FeedbackCreature& r) {
         // Feat 334 alone absorbs 4, as the next row shows. Sources do not add up: the effect's 10
         // wins, so 12 leaves 2 and not 12 - 14.
         r.m_pStats->m_lstFeats.Add(334);
         AddEffect(r, 12, 10, 5);
     },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 12, 0, 0, 0); }, 2, 1, 0,
     {{64, 10, 0}}},
    {"FeatBeatsWeakerEffect",
     [](FeedbackCreature& r) {
         // Here the feat's 4 beats the effect's 3, so 12 leaves 8. The losing effect stays on the
         // list.
         r.m_pStats->m_lstFeats.Add(334);
         AddEffect(r, 12, 3, 5);
     },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageReduction(&a, 12, 0, 0, 0); }, 8, 1, 0,
     {{64, 4, 0}}},
    {"ResistanceOfTheDamageType", [](FeedbackCreature& r) { AddEffect(r, 2, kFire, 5); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageResistance(&a, 12, kFire, 0, 0, 0); }, 7, 1,
     0, {{63, 5, 0}}},
    {"ResistanceOfAnotherType", [](FeedbackCreature& r) { AddEffect(r, 2, kFire, 5); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageResistance(&a, 12, kCold, 0, 0, 0); }, 12,
     1, 0, {}},
    {"WeakestPhysicalResistanceCounts",
     [](FeedbackCreature& r) {
         // A hit of type 3 carries both bits, 1 and 2. The attacker gets the better of the two, so
         // 3 counts rather than 10 and 12 leaves 9.
         AddEffect(r, 2, 1, 10);
         AddEffect(r, 2, 2, 3);
     },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageResistance(&a, 12, 3, 0, 0, 1); }, 9, 2, 0,
     {{63, 3, 0}}},
    {"FeatResistance", [](FeedbackCreature& r) { r.m_pStats->m_lstFeats.Add(535); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageResistance(&a, 40, kFire, 0, 0, 0); }, 10,
     0, 0, {{63, 30, 0}}},
    {"ImmunityTakesAtLeastOne", [](FeedbackCreature& r) { r.SetBaseDamageImmunity(kFire, 50); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageImmunity(&a, 1, kFire, 0, 0); }, 0, 0, 0,
     {{62, 1, kFire}}},
    {"VulnerabilityAddsDamage", [](FeedbackCreature& r) { r.SetBaseDamageImmunity(kFire, -50); },
     [](FeedbackCreature& r, FeedbackCreature& a) { return r.DoDamageImmunity(&a, 10, kFire, 0, 0); }, 15, 0, 0,
     {}},
    {"ImmunityOfSeveralTypesIsTheLowest",
     [](FeedbackCreature& r) {
         // Asking for both bits at once gives the lower value, -20, and not the sum of 10.
         r.SetBaseDamageImmunity(kFire, 30);
         r.SetBaseDamageImmunity(kCold, -20);
     },
     [](FeedbackCreature& r, FeedbackCreature&) { return static_cast<int32_t>(r.GetDamageImmunity(kFire | kCold)); },
     -20, 0, 0, {}},
    {"ImmunityIsStoredWithinAHundred", [](FeedbackCreature& r) { r.SetBaseDamageImmunity(kFire | kCold, -150); },
     [](FeedbackCreature& r, FeedbackCreature&) { return static_cast<int32_t>(r.GetBaseDamageImmunity(4)); }, -100,
     0, 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Object, DamageFilters, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DamageCase>& a_info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants them unique, so a new row's m_pName has to follow
                             // suit.
                             return std::string(a_info.param.m_pName);
                         });

using DamageFeedback = EffectServerTest;

TEST_F(DamageFeedback, CombatRecordsGoWithTheAttackersAttack)
{
    FeedbackCreature l_self;
    FeedbackCreature l_attacker;
    AddEffect(l_self, 12, 10, 2);
    // The last argument marks combat. The result is the same 15 - 10 = 5 as outside it, but the
    // record goes onto the attacker's current attack and neither creature gets a message.
    EXPECT_EQ(l_self.DoDamageReduction(&l_attacker, 15, 1, 0, 1), 5);
    EXPECT_TRUE(l_self.m_feedback.empty());
    EXPECT_TRUE(l_attacker.m_feedback.empty());
    EXPECT_EQ(l_attacker.m_attackFeedback, (std::vector<int32_t>{64}));
}

TEST_F(DamageFeedback, SpellImmunityAndAbsorptionNeedTheirEffects)
{
    FeedbackCreature l_self;
    FeedbackCreature l_caster;
    l_caster.m_nSpellId = 27;
    EXPECT_EQ(l_self.CheckSpellImmunity(&l_caster), -1);
    // Integer 0 of type 50 is the spell warded off. 26 does not match the caster's 27, so the
    // answer stays -1; the -1 added next covers any spell and gives 2.
    AddEffect(l_self, 50, 26, 0);
    EXPECT_EQ(l_self.CheckSpellImmunity(&l_caster), -1);
    AddEffect(l_self, 50, -1, 0);
    EXPECT_EQ(l_self.CheckSpellImmunity(&l_caster), 2);
    ASSERT_EQ(l_self.m_feedback.size(), 1u);
    EXPECT_EQ(l_self.m_feedback[0].m_nNumber, 68);
    EXPECT_EQ(l_self.m_feedback[0].m_nFirst, 27);
    EXPECT_EQ(l_caster.m_feedback.size(), 1u);
}

}  // namespace damagefilter_test

namespace damagefilter_test {

// A spell table of two spells: 1 a wizard's level 3 (innate 4) evocation, 2 a spell of no class
// whose master spell is 1.
class SpellChecks : public EffectServerTest {
protected:
    // g_pRules is a bare pointer to what m_pRules owns, set last, once the table is complete. Ids
    // run from 0 to 2, and row 0 is left as constructed.
    void SetUp() override
    {
        EffectServerTest::SetUp();
        m_pRules = std::make_unique<CQDRules>();
        m_pRules->m_pSpellArray = std::make_unique<CQDSpellArray>();
        m_pRules->m_pSpellArray->m_nNumSpells = 3;
        m_pRules->m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(3);
        CQDSpell& l_spell = m_pRules->m_pSpellArray->m_pSpells[1];
        l_spell.m_lstSpellLevel[CQDSpell::LEVEL_WIZARD] = 3;
        l_spell.m_lstSpellLevel[CQDSpell::LEVEL_INNATE] = 4;
        l_spell.m_nSchool = 5;
        m_pRules->m_pSpellArray->m_pSpells[2].m_nMasterSpell = 1;
        m_pRules->m_pSpellArray->m_pSpells[2].m_lstSpellLevel[CQDSpell::LEVEL_INNATE] = 6;
        g_pRules = m_pRules.get();
    }
    void TearDown() override
    {
        // Cleared first, so that the base's clean-up cannot reach this test's rules through the
        // global.
        g_pRules = nullptr;
        EffectServerTest::TearDown();
    }
    // Makes the creature a level 7 caster of class 10. m_nSpellClass is an index into m_aClasses,
    // not a class number, hence 0.
    static void Wizard(FeedbackCreature& r_caster, int32_t a_nSpell)
    {
        r_caster.m_pStats->m_nNumClasses = 1;
        r_caster.m_pStats->m_aClasses[0].m_nClass = 10;
        r_caster.m_pStats->m_aClasses[0].m_nLevel = 7;
        r_caster.m_nSpellClass = 0;
        r_caster.m_nSpellId = a_nSpell;
    }
    std::unique_ptr<CQDRules> m_pRules;
};

TEST_F(SpellChecks, LimitedAbsorptionSpendsLevelsUntilItIsUsedUp)
{
    FeedbackCreature l_self;
    FeedbackCreature l_caster;
    Wizard(l_caster, 1);
    AddEffect(l_self, 65, 5, 4);  // up to level 5, 4 levels, any school
    AddEffect(l_self, 65, 9, 9);
    l_self.m_lstEffects[1]->SetInteger(2, 4);  // the wrong school
    // The spell counts as level 3 for a wizard: 4 - 3 leaves 1. The second cast is absorbed whole
    // although just 1 level is left, and the effect then goes, with 0 reported as remaining.
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), 3);
    EXPECT_EQ(l_self.m_lstEffects[0]->GetInteger(1), 1);
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), 3);
    EXPECT_EQ(l_self.m_lstEffects.num, 1);
    ASSERT_EQ(l_self.m_feedback.size(), 2u);
    EXPECT_EQ(l_self.m_feedback[1].m_nNumber, 70);
    EXPECT_EQ(l_self.m_feedback[1].m_nFirst, 3);
    EXPECT_EQ(l_self.m_feedback[1].m_nSecond, 0);
    EXPECT_EQ(l_caster.m_feedback.size(), 2u);
    // The effect still listed asks for school 4 while the spell is of school 5. It has moved up to
    // index 0, which the lines below change.
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), -1);

    // An unlimited one covers without spending; a special ability counts at its innate level.
    l_self.m_lstEffects[0]->SetInteger(2, 0);
    // Integer 3 makes the effect unlimited, and the answer becomes 2 in place of the levels spent.
    l_self.m_lstEffects[0]->SetInteger(3, 1);
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), 2);
    // With the limit at 3 the wizard's level 3 still fits. As a special ability the same spell
    // counts at innate level 4 and gets through.
    l_self.m_lstEffects[0]->SetInteger(0, 3);
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), 2);
    l_caster.m_bSpellAsSpecialAbility = 1;
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), -1);
    // A spell the class cannot cast takes its master spell's level.
    l_caster.m_bSpellAsSpecialAbility = 0;
    l_caster.m_nSpellId = 2;
    // Spell 2 has innate level 6, which would pass the limit of 3; the answer 2 shows that level 3
    // of its master spell was used.
    EXPECT_EQ(l_self.CheckSpellAbsorption(&l_caster), 2);
}

TEST_F(SpellChecks, EffectsTakeSpellAndCasterLevelFromTheirCreator)
{
    FeedbackCreature l_caster;
    Wizard(l_caster, 1);
    CGameEffect l_effect(1);
    // The creator is given by id, so it must be registered with the server. Spell and level are
    // copied from it: spell 1, and 7 from the class that m_nSpellClass points at.
    l_effect.SetCreator(l_caster.m_idSelf);
    EXPECT_EQ(l_effect.m_oidCreator, l_caster.m_idSelf);
    EXPECT_EQ(l_effect.m_nSpellId, 1);
    EXPECT_EQ(l_effect.m_nCasterLevel, 7);
    // An area of effect hands its spell and its own creator on.
    CQDSAreaOfEffectObject l_area(QD_OBJECT_INVALID, 1);
    l_area.m_oidCreator = l_caster.m_idSelf;
    l_area.m_nAreaSpellId = 2;
    CGameEffect l_fromArea(1);
    l_fromArea.SetCreator(l_area.m_idSelf);
    EXPECT_EQ(l_fromArea.m_oidCreator, l_caster.m_idSelf);
    EXPECT_EQ(l_fromArea.m_nSpellId, 2);
    // The caster is named as creator, yet its level 7 is not taken over: an effect made through an
    // area has caster level -1.
    EXPECT_EQ(l_fromArea.m_nCasterLevel, -1);
}

}  // namespace damagefilter_test
