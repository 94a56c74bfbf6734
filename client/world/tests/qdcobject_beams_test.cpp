// Effects that join a source and a target or burst a creature: beams by id, the spell-failure puff,
// missiles and projectiles launched as client projectiles (model, start, aim, travel time, path),
// death explosions by blood colour, size, stone and violence, and the gore models kept loaded.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

#include "clientapp/clientsound.h"
#include "clientvisuals/qdcprojectile.h"
#include "tavbase/tavlist.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcobject_beams_test {

constexpr uint32_t kCaster = 0x80000500u;
constexpr uint32_t kGoblin = 0x80000501u;
constexpr int kRow = 40;

class BeamsAndMissiles : public VisualEffectTest {
protected:
    ~BeamsAndMissiles() override { Area()->ReleaseProjectiles(); }

    // The table with row 40 running the id in its impact phase (or its duration, for a duration
    // effect), an appearance table whose rows give blood colour and size, and the models.
    void Load(uint16_t a_nProgFx, bool a_bDuration = false)
    {
        std::map<int, EffectRow> l_rows;
        (a_bDuration ? l_rows[kRow].m_sProgDuration : l_rows[kRow].m_sProgImpact) = std::to_string(a_nProgFx);
        ASSERT_TRUE(InstallRulesData(m_install, {"visualeffects", "appearance"}));
        ASSERT_TRUE(m_install.WriteFile("override/visualeffects.2da", EffectTable(l_rows)));
        // Row: blood colour and size.
        const char* l_apRows[][2] = {{"R", "1"}, {"R", "4"}, {"Y", "2"},    {"G", "3"}, {"W", "1"},
                                     {"W", "5"}, {"N", "3"}, {"****", "3"}, {"R", "5"}};
        std::string l_sAppearance = "2DA V2.0\n\n   Label  PERSPACE  BLOODCOLR  SIZECATEGORY\n";
        for (size_t i = 0; i < sizeof(l_apRows) / sizeof(l_apRows[0]); ++i) {
            l_sAppearance += std::to_string(i) + "  Row  0.5  " + l_apRows[i][0] + "  " + l_apRows[i][1] + "\n";
        }
        ASSERT_TRUE(m_install.WriteFile("override/appearance.2da", l_sAppearance));
        WriteModels();
        const std::vector<std::pair<std::string, std::string>> l_casterNodes = {
            {"impact", "0 0 1"}, {"handconjure", "0.3 0 1.2"}, {"headconjure", "0 0 2"}, {"rhand", "0.3 0 1"}};
        ASSERT_TRUE(m_install.WriteFile("qd_caster.mdl", EffectModelText("qd_caster", l_casterNodes, {})));
        ASSERT_TRUE(m_install.WriteFile("c_dummy.mdl", EffectModelText("c_dummy", {}, {})));
        for (const char* l_pModel :
             {"vim_rayfire_w", "vdu_beam000", "vim_spellfail", "vpr_magmisl", "vpr_aroacid", "vpr_kngpow"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string(l_pModel) + ".mdl",
                                            EffectModelText(l_pModel, {}, {{"cast01", 1.0f}, {"impact", 1.0f}})));
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        ClearPlayedClientSounds();
    }
    // The caster at the origin facing +x, the goblin 10 units along x, both of the caster model.
    void Stage()
    {
        CQDCCreature* l_pCaster = MakeCreature(kCaster, 0, "qd_caster");
        l_pCaster->SetOrientation(Vector{1.0f, 0.0f, 0.0f});
        CQDCCreature* l_pGoblin = MakeCreature(kGoblin, 0, "qd_caster");
        l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
    }
    CQDCCreature* Caster() { return App().GetClientCreature(kCaster); }
    // The world position of the caster's hand conjure node.
    Vector Hand()
    {
        Vector l_vHand{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        EXPECT_EQ(Caster()
                      ->GetPartObject(CQDCObject::kWholeModel)
                      ->GetPartWorldTransform("handconjure", &l_vHand, &l_rotation),
                  1);
        return l_vHand;
    }
    CQDCCreature* Goblin() { return App().GetClientCreature(kGoblin); }
    CQDCVisualEffect* Apply(uint32_t a_oidSource, const Vector& a_vAt = {0.0f, 0.0f, 0.0f})
    {
        EXPECT_EQ(Goblin()->ApplyVisualEffect(kRow, 0, a_oidSource, 0, 0, a_vAt.x, a_vAt.y, a_vAt.z), 1);
        return Goblin()->FindVisualEffect(kRow);
    }
};

// ---- Beams and the spell-failure puff ----

TEST_F(BeamsAndMissiles, Beam612IsTheFireRayOnTheCastersHandAndPlaysCast01)
{
    Load(612, true);
    Stage();
    CQDCVisualEffect* l_pEffect = Apply(kCaster);
    ASSERT_NE(l_pEffect, nullptr);
    Gob* l_pBeam = l_pEffect->GetProgFxModel();
    ASSERT_NE(l_pBeam, nullptr);
    EXPECT_STREQ(l_pBeam->GetModelName(), "vim_rayfire_w");
    EXPECT_NE(l_pBeam->GetAttachBehavior(-1), nullptr);
    const Vector l_vHand = Hand();
    EXPECT_NEAR(l_pBeam->GetPosition().x, l_vHand.x, 1e-4f);
    EXPECT_NEAR(l_pBeam->GetPosition().y, l_vHand.y, 1e-4f);
    EXPECT_NEAR(l_pBeam->GetPosition().z, l_vHand.z, 1e-4f);
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    EXPECT_NE(l_pBeam->GetAnimationTime("cast01", &l_fTime, &l_fLength), nullptr);
    EXPECT_EQ(l_pEffect->GetChannel(), CQDCVisualEffect::kChannelBeam);
}

TEST_F(BeamsAndMissiles, BeamIdsWithoutAModelCreateNone)
{
    for (uint16_t l_nId : {uint16_t{613}, uint16_t{650}, uint16_t{699}}) {
        EXPECT_EQ(CQDCVisualEffect::CreateBeamModel(l_nId), nullptr) << l_nId;
    }
    Load(613, true);
    Stage();
    CQDCVisualEffect* l_pEffect = Apply(kCaster);
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_EQ(l_pEffect->GetProgFxModel(), nullptr);
}

TEST_F(BeamsAndMissiles, ABeamWithoutItsSourceStillPlaysButHangsNowhere)
{
    Load(600, true);
    Stage();
    CQDCVisualEffect* l_pEffect = Apply(0x80000777u);
    ASSERT_NE(l_pEffect, nullptr);
    Gob* l_pBeam = l_pEffect->GetProgFxModel();
    ASSERT_NE(l_pBeam, nullptr);
    EXPECT_STREQ(l_pBeam->GetModelName(), "vdu_beam000");
    float l_fTime = 0.0f;
    float l_fLength = 0.0f;
    EXPECT_NE(l_pBeam->GetAnimationTime("cast01", &l_fTime, &l_fLength), nullptr);
}

TEST_F(BeamsAndMissiles, SpellFailurePuffSitsOnTheHandConjureNode)
{
    Load(1201, true);
    Stage();
    CQDCVisualEffect* l_pEffect = Apply(QD_OBJECT_INVALID);
    ASSERT_NE(l_pEffect, nullptr);
    ASSERT_NE(l_pEffect->GetProgFxModel(), nullptr);
    EXPECT_STREQ(l_pEffect->GetProgFxModel()->GetModelName(), "vim_spellfail");
    EXPECT_STREQ(l_pEffect->m_sTargetNode.CStr(), "handconjure");
    EXPECT_NEAR(l_pEffect->GetProgFxModel()->GetPosition().x, 10.3f, 1e-4f);
}

// ---- Missiles and projectiles ----

struct LaunchCase {
    const char* name;
    uint16_t id;
    Vector at;
    // What flies: no projectile when model is null.
    const char* model;
    uint32_t path;
    // The travel time expected: 0 the missile formula over the casters' distance, 1 twice the slow
    // distance time from the hand, else the value.
    uint32_t travel;
    uint8_t facing;
    bool aimsAtGoblin;
    Vector start;
};

void PrintTo(const LaunchCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class EffectLaunch : public BeamsAndMissiles, public ::testing::WithParamInterface<LaunchCase> {};

TEST_P(EffectLaunch, FliesTheModelFromItsStartOnItsPath)
{
    const LaunchCase& c = GetParam();
    Load(c.id);
    Stage();
    Apply(kCaster, c.at);
    if (c.model == nullptr) {
        EXPECT_TRUE(Area()->m_aProjectiles.empty());
        return;
    }
    ASSERT_EQ(Area()->m_aProjectiles.size(), 1u);
    const CQDCProjectile& r_missile = *Area()->m_aProjectiles[0];
    EXPECT_STREQ(r_missile.GetAnimBase()->m_cModel.GetResRefStr().CStr(), c.model);
    EXPECT_EQ(r_missile.m_nPathType, c.path);
    EXPECT_EQ(r_missile.m_nOrientationMode, c.facing);
    EXPECT_EQ(r_missile.GetAnimation(), CQDCProjectile::kAnimationTravel);
    // The missiles leave the caster's hand; the projectiles a fixed place before it.
    const Vector l_vStart = c.id < 1000 ? Hand() : c.start;
    EXPECT_NEAR(r_missile.m_aPathPoints[0].x, l_vStart.x, 1e-4f);
    EXPECT_NEAR(r_missile.m_aPathPoints[0].y, l_vStart.y, 1e-4f);
    EXPECT_NEAR(r_missile.m_aPathPoints[0].z, l_vStart.z, 1e-4f);
    uint32_t l_nTravel = c.travel;
    if (c.travel == 0) {
        l_nTravel = static_cast<uint32_t>(10.0f / (std::log(10.0f) * 3.0f + 2.0f) * 1000.0f);
    } else if (c.travel == 1) {
        const float l_fDistance = (Goblin()->GetPosition() - l_vStart).Magnitude();
        l_nTravel = static_cast<uint32_t>(2.0f * (l_fDistance * 0.018181818f * 1000.0f));
    }
    EXPECT_EQ(r_missile.GetPlannedTime(), l_nTravel);
    if (c.aimsAtGoblin) {
        EXPECT_EQ(r_missile.m_oidTarget, kGoblin);
    } else {
        EXPECT_EQ(r_missile.m_oidTarget, QD_OBJECT_INVALID);
        EXPECT_NEAR(r_missile.m_aPathPoints[1].x, c.at.x, 1e-4f);
        EXPECT_NEAR(r_missile.m_aPathPoints[1].y, c.at.y, 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EffectLaunch,
    ::testing::Values(
        LaunchCase{"MagicMissileSwervesFromTheHand", 900, {0, 0, 0}, "vpr_magmisl", 4, 0, 0, true, {0.3f, 0, 1.2f}},
        LaunchCase{"AcidArrowHomesTwiceAsLong", 902, {0, 0, 0}, "vpr_aroacid", 1, 1, 2, true, {0.3f, 0, 1.2f}},
        LaunchCase{"AcidArrowWithAPlaceAimsThereOnTheGoblinsTime",
                   902,
                   {4, 5, 0},
                   "vpr_aroacid",
                   1,
                   1,
                   2,
                   false,
                   {0.3f, 0, 1.2f}},
        LaunchCase{"MissileWithoutAModelNameFliesNothing", 950, {0, 0, 0}, nullptr, 0, 0, 0, true, {0, 0, 0}},
        LaunchCase{
            "KnightsPowerLeavesFourAheadAndOneUp", 1100, {0, 0, 0}, "vpr_kngpow", 4, 0, 2, true, {4.0f, 0, 1.0f}},
        LaunchCase{"ProjectileWithoutAModelNameFliesNothing", 1101, {0, 0, 0}, nullptr, 0, 0, 0, true, {0, 0, 0}}));

TEST_F(BeamsAndMissiles, KnightsPowerCallsTheCowAndCarriesItsDeath)
{
    Load(1100);
    Stage();
    Apply(kCaster);
    ASSERT_EQ(Area()->m_aProjectiles.size(), 1u);
    EXPECT_EQ(Area()->m_aProjectiles[0]->m_nSpell, CQDCProjectile::kCowSpell);
    EXPECT_STREQ(Area()->m_aProjectiles[0]->m_cImpactSound.GetResRefStr().CStr(), "c_cow_dead");
    ASSERT_FALSE(GetPlayedClientSounds().empty());
    const CQDCPlayedSound& r_sound = GetPlayedClientSounds().back();
    EXPECT_STREQ(r_sound.m_cName.GetResRefStr().CStr(), "c_cow_atk1");
    EXPECT_EQ(r_sound.m_nGroup, 11);
    EXPECT_NEAR(r_sound.m_vPosition.z, 1.5f, 1e-4f);
}

TEST_F(BeamsAndMissiles, AMissileFliesOnceWithoutItsSourceNotAtAll)
{
    Load(900);
    Stage();
    Apply(QD_OBJECT_INVALID);
    EXPECT_TRUE(Area()->m_aProjectiles.empty());
    Goblin()->DeleteVisualEffects();
    Apply(kCaster);
    ASSERT_EQ(Area()->m_aProjectiles.size(), 1u);
    // The record hung again (the model rebuilt) launches nothing more.
    Goblin()->ReattachVisualEffects(0);
    EXPECT_EQ(Area()->m_aProjectiles.size(), 1u);
}

// ---- Death explosions ----

struct BurstCase {
    const char* name;
    uint16_t appearance;
    uint8_t violence;
    int32_t stone;
    uint16_t row;
};

void PrintTo(const BurstCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.name;
}

class DeathExplosion : public BeamsAndMissiles, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(DeathExplosion, PlaysTheGoreRowAndLeavesTheDummy)
{
    const BurstCase& c = GetParam();
    Load(800);
    Stage();
    In().m_pOptions->m_nViolenceLevel = c.violence;
    CQDCCreature* l_pGoblin = Goblin();
    l_pGoblin->m_nAppearanceType = c.appearance;
    l_pGoblin->m_anImpactState[4] = c.stone;
    l_pGoblin->SetArea(Area());
    Apply(QD_OBJECT_INVALID);
    if (c.row == 0) {
        EXPECT_TRUE(Area()->m_aEffects.empty());
        EXPECT_EQ(l_pGoblin->m_anImpactState[5], 0);
        return;
    }
    ASSERT_EQ(Area()->m_aEffects.size(), 1u);
    EXPECT_EQ(Area()->m_aEffects[0].m_nEffect, c.row);
    // At the old model's impact node.
    EXPECT_NEAR(Area()->m_aEffects[0].m_fX, 10.0f, 1e-4f);
    EXPECT_NEAR(Area()->m_aEffects[0].m_fZ, 1.0f, 1e-4f);
    EXPECT_EQ(l_pGoblin->m_anImpactState[5], 1);
    Gob* l_pDummy = l_pGoblin->GetPartObject(CQDCObject::kWholeModel);
    ASSERT_NE(l_pDummy, nullptr);
    EXPECT_STREQ(l_pDummy->GetModelName(), "c_dummy");
    // A creature bursts once.
    Goblin()->ReattachVisualEffects(0);
    EXPECT_EQ(Area()->m_aEffects.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DeathExplosion,
    ::testing::Values(BurstCase{"SmallRed", 0, 2, 0, 121}, BurstCase{"LargeRed", 1, 2, 0, 122},
                      BurstCase{"SmallYellow", 2, 2, 0, 125}, BurstCase{"MediumGreen", 3, 2, 0, 124},
                      BurstCase{"WhiteSmall", 4, 2, 0, 236}, BurstCase{"HugeWhiteNever", 5, 2, 0, 0},
                      BurstCase{"HugeRedNever", 8, 2, 0, 0}, BurstCase{"NoBlood", 6, 2, 0, 0},
                      BurstCase{"EmptyBlood", 7, 2, 0, 0}, BurstCase{"StoneSmall", 0, 2, 1, 353},
                      BurstCase{"StoneLarge", 1, 2, 1, 354}, BurstCase{"LowViolenceBloodyKeepsWhole", 0, 1, 0, 0},
                      BurstCase{"LowViolenceStoneStillBursts", 3, 1, 1, 354}));

// ---- Gore models ----

TEST_F(BeamsAndMissiles, GoreModelsThatLoadAreKeptUntilReleased)
{
    Load(800);
    for (const char* l_pModel : {"red_m_bone", "wht_m_head", "vwp_l_chunk_red"}) {
        ASSERT_TRUE(m_install.WriteFile(std::string(l_pModel) + ".mdl", EffectModelText(l_pModel, {}, {})));
    }
    const int32_t l_nLive = Gob::CountLive();
    LoadGoreModels();
    ASSERT_EQ(GetGoreModels().Count(), 3);
    EXPECT_EQ(Gob::CountLive(), l_nLive + 3);
    EXPECT_STREQ(GetGoreModels().GetAtPos(GetGoreModels().GetHeadPos())->GetModelName(), "red_m_bone");
    ReleaseGoreModels();
    EXPECT_EQ(GetGoreModels().Count(), 0);
    EXPECT_EQ(Gob::CountLive(), l_nLive);
}

}  // namespace qdcobject_beams_test
}  // namespace qdv::test
