// A creature's conjure visuals as its animations drive them: a conjure starts its set with the
// caster's conjure sound, a cast keeps both sets until their delays run out, and a conjure broken
// off without a cast takes them away at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientworld/qdccreature.h"
#include "effectworldfixture.h"
#include "gamerules/qdspell.h"

namespace qdv::test {
namespace {

// Step passes these numbers on as the creature's animation. In the tests 15 brings up the conjure
// set, 17 follows it as the cast, and 0 stands for neither.
constexpr uint16_t kConjureAnimation = 15;
constexpr uint16_t kCastAnimation = 17;
constexpr int32_t kSpell = 1;

class CreatureConjureTest : public EffectWorldTest {
protected:
    // The array has two entries because kSpell is index 1; entry 0 keeps its defaults. The caster
    // stands at height 0, so the z of 1.5 that the sound test expects is purely the offset above
    // its position.
    CreatureConjureTest()
    {
        m_rules.m_pSpellArray = std::make_unique<CQDSpellArray>();
        m_rules.m_pSpellArray->m_nNumSpells = 2;
        m_rules.m_pSpellArray->m_pSpells = std::make_unique<CQDSpell[]>(2);
        CQDSpell& r_spell = m_rules.m_pSpellArray->m_pSpells[kSpell];
        r_spell.SetConjHandVisual(CResRef("qfx_burst"));
        r_spell.SetConjSoundMale(CResRef("qcs_he"));
        r_spell.SetConjSoundFemale(CResRef("qcs_she"));
        r_spell.SetConjSoundVFX(CResRef("qcs_glow"));
        m_pCaster = Make<CQDCCreature>(0x80000600u);
        m_pCaster->SetPosition(4.0f, 6.0f, 0.0f);
    }
    // The rules object belongs to the base fixture, so only the array added here is dropped. This
    // destructor runs before the base one.
    ~CreatureConjureTest() override { m_rules.m_pSpellArray.reset(); }

    // One frame of the creature in the animation, with the spell it casts.
    void Step(uint16_t a_nAnimation, uint32_t a_nElapsed)
    {
        m_pCaster->m_nAnimation = a_nAnimation;
        // Animation 0 leaves the spell alone, so the -1 seen later in the cast test comes from
        // UpdateCastVisuals and not from this helper.
        m_pCaster->m_nCastSpell = a_nAnimation != 0 ? kSpell : m_pCaster->m_nCastSpell;
        m_pCaster->m_nFrameTimeStep = a_nElapsed;
        m_pCaster->UpdateCastVisuals();
    }
    Gob* Conjure() const { return m_pCaster->m_castVisuals.m_apConjure[CQDCConjureVisuals::kHand]; }
    Gob* Cast() const { return m_pCaster->m_castVisuals.m_apCast[CQDCConjureVisuals::kHand]; }

    CQDCCreature* m_pCaster = nullptr;
};

struct SoundCase {
    const char* name;
    uint16_t race;
    uint8_t gender;
    int32_t fastCast;
    std::vector<std::string> sounds;
};

void PrintTo(const SoundCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.name;
}

class ConjureSoundTest : public CreatureConjureTest, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(ConjureSoundTest, AConjureSoundsByTheCastersRaceAndGender)
{
    const SoundCase& c = GetParam();
    m_pCaster->GetStats()->m_nRace = c.race;
    m_pCaster->m_appearance.m_nGender = c.gender;
    m_pCaster->m_bFastCast = c.fastCast;
    Step(kConjureAnimation, 16);
    ASSERT_NE(Conjure(), nullptr);
    std::vector<std::string> l_heard;
    for (const CQDCPlayedSound& r_sound : GetPlayedClientSounds()) {
        l_heard.push_back(r_sound.m_cName.GetResRefStr().CStr());
        EXPECT_EQ(r_sound.m_nGroup, 11);
        EXPECT_FLOAT_EQ(r_sound.m_vPosition.z, 1.5f);
    }
    // The whole list is compared, so order counts: the caster's voice comes before the glow. Race
    // 7 has no voice and gives the glow alone. A fast cast is silent, yet its conjure set still
    // exists.
    EXPECT_EQ(l_heard, c.sounds);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConjureSoundTest,
                         ::testing::Values(SoundCase{"Woman", 3, 1, 0, {"qcs_she", "qcs_glow"}},
                                           SoundCase{"Man", 6, 0, 0, {"qcs_he", "qcs_glow"}},
                                           SoundCase{"OtherRace", 7, 1, 0, {"qcs_glow"}},
                                           SoundCase{"FastCast", 3, 1, 1, {}}),
                         [](const auto& a_info) { return std::string(a_info.param.name); });

TEST_F(CreatureConjureTest, ACastKeepsBothSetsUntilTheirDelaysRunOut)
{
    Step(kConjureAnimation, 16);
    ASSERT_NE(Conjure(), nullptr);
    Step(kCastAnimation, 16);
    // The cast message's part.
    m_pCaster->m_castVisuals.StartCast(CResRef(), CResRef("qfx_burst"), CResRef(), m_pCaster);
    // The pending flag is what sets this case apart from the broken off conjure below, where the
    // first step at animation 0 already removes the set.
    m_pCaster->m_castVisuals.m_bPending = 1;
    Step(0, 16);
    EXPECT_EQ(m_pCaster->m_nCastSpell, -1);
    EXPECT_NE(Conjure(), nullptr);
    EXPECT_NE(Cast(), nullptr);
    // The steps at animation 0 add up to 16 + 4984 = 5000, which ends the conjure set but not the
    // cast set. The next 5000 brings the sum to 10000 and ends that one too.
    Step(0, 4984);
    EXPECT_EQ(Conjure(), nullptr);
    EXPECT_NE(Cast(), nullptr);
    Step(0, 5000);
    EXPECT_EQ(Cast(), nullptr);
}

TEST_F(CreatureConjureTest, AConjureBrokenOffWithoutACastTakesItsSetAwayAtOnce)
{
    Step(kConjureAnimation, 16);
    ASSERT_NE(Conjure(), nullptr);
    Step(0, 16);
    EXPECT_EQ(Conjure(), nullptr);
    // A new conjure starts a new set.
    Step(kConjureAnimation, 16);
    EXPECT_NE(Conjure(), nullptr);
}

}  // namespace
}  // namespace qdv::test
