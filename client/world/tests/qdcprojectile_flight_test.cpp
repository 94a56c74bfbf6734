// Client projectiles in flight: every path kind flown frame by frame, with ordinary and degenerate
// input, lands on its end exactly at its planned time without a NaN; the spiral's short form, the
// bounce over the ground, the test path's split and a target that leaves on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <tuple>

#include "clientvisuals/qdcprojectile.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"
#include "visualeffectfixture.h"

namespace qdv::test {
namespace qdcprojectile_flight_test {

constexpr uint32_t kGoblin = 0x80000200u;

bool Finite(const Vector& a_v)
{
    return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z);
}

void ExpectNear(const Vector& a_vActual, const Vector& a_vExpected, float a_fTolerance, const std::string& a_sWhat)
{
    EXPECT_NEAR(a_vActual.x, a_vExpected.x, a_fTolerance) << a_sWhat;
    EXPECT_NEAR(a_vActual.y, a_vExpected.y, a_fTolerance) << a_sWhat;
    EXPECT_NEAR(a_vActual.z, a_vExpected.z, a_fTolerance) << a_sWhat;
}

class ProjectileFlight : public VisualEffectTest {
protected:
    ProjectileFlight()
    {
        LoadRules({});
        qdv::CrtSrand(7);
    }
    ~ProjectileFlight() override { Area()->ReleaseProjectiles(); }

    // A projectile kept by the area at the start, facing +x, with the travel time.
    CQDCProjectile* Launch(const Vector& a_vStart, uint32_t a_nTravelMs)
    {
        auto l_pProjectile = std::make_unique<CQDCProjectile>();
        CQDCProjectile* l_pKept = l_pProjectile.get();
        l_pProjectile->SetPosition(a_vStart);
        l_pProjectile->SetOrientation(Vector{1.0f, 0.0f, 0.0f});
        l_pProjectile->SetTravelTime(a_nTravelMs);
        Area()->AddProjectile(std::move(l_pProjectile), 0);
        return l_pKept;
    }
    // Flies frame by frame until the last leg has arrived (or the limit); the milliseconds it took,
    // 0 when it did not arrive. Every frame's position, velocity, acceleration and facing must be
    // finite; a_move runs before each frame.
    template <class Move>
    uint32_t Fly(CQDCProjectile& r_projectile, uint32_t a_nFrameMs, uint32_t a_nLimitMs, Move a_move)
    {
        uint32_t l_nTime = 0;
        while (l_nTime < a_nLimitMs) {
            a_move(l_nTime);
            r_projectile.m_nElapsed = a_nFrameMs;
            r_projectile.AdvanceTravel();
            l_nTime += a_nFrameMs;
            const bool l_bFinite = Finite(r_projectile.GetPosition()) && Finite(r_projectile.m_vVelocity) &&
                                   Finite(r_projectile.m_vAcceleration) && Finite(r_projectile.m_vOrientation);
            EXPECT_TRUE(l_bFinite) << "at " << l_nTime << " ms";
            if (!l_bFinite) {
                return 0;
            }
            if (r_projectile.m_nRemaining == 0 && r_projectile.GetLegs().empty()) {
                return l_nTime;
            }
        }
        return 0;
    }
    uint32_t Fly(CQDCProjectile& r_projectile, uint32_t a_nFrameMs, uint32_t a_nLimitMs)
    {
        return Fly(r_projectile, a_nFrameMs, a_nLimitMs, [](uint32_t) {});
    }
};

// ---- Every path kind, ordinary and degenerate ----

enum class Variant { kOrdinary, kZeroDistance, kOneMsFrames, kOneLongFrame, kMovingTarget };

struct FlightCase {
    uint32_t kind;
    Variant variant;
};

std::string VariantName(Variant a_eVariant)
{
    switch (a_eVariant) {
    case Variant::kOrdinary:
        return "Ordinary";
    case Variant::kZeroDistance:
        return "ZeroDistance";
    case Variant::kOneMsFrames:
        return "OneMsFrames";
    case Variant::kOneLongFrame:
        return "OneFrameLongerThanTheFlight";
    default:
        return "MovingTarget";
    }
}

void PrintTo(Variant a_eVariant, std::ostream* a_pStream)
{
    *a_pStream << VariantName(a_eVariant);
}

class EveryPathKind : public ProjectileFlight, public ::testing::WithParamInterface<std::tuple<uint32_t, Variant>> {};

TEST_P(EveryPathKind, LandsOnItsEndAtThePlannedTime)
{
    const uint32_t l_nKind = std::get<0>(GetParam());
    const Variant l_eVariant = std::get<1>(GetParam());
    const Vector l_vStart{0.0f, 0.0f, 1.0f};
    const Vector l_vGoblinAt =
        l_eVariant == Variant::kZeroDistance ? Vector{0.0f, 0.0f, 0.0f} : Vector{10.0f, 0.0f, 0.0f};
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(l_vGoblinAt);
    const uint32_t l_nTravel = l_eVariant == Variant::kOneMsFrames ? 300 : (l_nKind == 6 ? 4000 : 1000);
    CQDCProjectile* l_pProjectile = Launch(l_vStart, l_nTravel);
    l_pProjectile->m_nOrientationMode = CQDCProjectile::kFacePath;
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(l_nKind);
    ASSERT_NE(l_pProjectile->GetCurrentLeg(), nullptr);

    const uint32_t l_nPlanned = l_pProjectile->GetPlannedTime();
    if (l_nKind == 6 && l_nTravel <= 2500) {
        EXPECT_EQ(l_nPlanned, 2500u);
    } else if (l_nKind < 11 || l_nKind > 13) {
        EXPECT_EQ(l_nPlanned, l_nTravel);
    } else {
        EXPECT_GE(l_nPlanned, l_nTravel);
    }
    uint32_t l_nFrame = 20;
    if (l_eVariant == Variant::kOneMsFrames) {
        l_nFrame = 1;
    } else if (l_eVariant == Variant::kOneLongFrame) {
        l_nFrame = l_nPlanned + 50;
    }
    const uint32_t l_nArrived = Fly(*l_pProjectile, l_nFrame, l_nPlanned + 1000, [&](uint32_t a_nTime) {
        if (l_eVariant == Variant::kMovingTarget) {
            l_pGoblin->SetPosition(l_vGoblinAt + Vector{0.0f, static_cast<float>(a_nTime) * 0.002f, 0.0f});
        }
    });
    const uint32_t l_nFrames = (l_nPlanned + l_nFrame - 1) / l_nFrame;
    EXPECT_EQ(l_nArrived, std::max<uint32_t>(l_nFrames, 1) * l_nFrame);

    // Where it ends: on the goblin's impact node, or on the ground beyond it for the kinds that
    // bounce off or ricochet, at the target's place for the bounce.
    const Vector l_vAim = l_pGoblin->GetPosition() + Vector{0.0f, 0.0f, 1.0f};
    const Vector l_vEnd = l_pProjectile->GetPosition();
    const Vector l_vBuiltAt = l_pProjectile->m_aPathPoints[1];
    if (l_nKind == 8) {
        ExpectNear(l_vEnd, l_vBuiltAt, 1e-3f, "bounce");
    } else if (l_nKind == 11 || l_nKind == 12) {
        const float l_fSign = l_nKind == 11 ? -1.0f : 1.0f;
        ExpectNear(l_vEnd, l_vBuiltAt + Vector{2.2f * l_fSign, 0.0f, 0.0f}, 1e-3f, "bounce away");
    } else if (l_nKind == 13) {
        EXPECT_NEAR(std::hypot(l_vEnd.x - l_vBuiltAt.x, l_vEnd.y - l_vBuiltAt.y), 3.0f, 1e-3f);
        EXPECT_FLOAT_EQ(l_vEnd.z, 0.0f);
    } else {
        ExpectNear(l_vEnd, l_vAim, 1e-3f, "on target");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, EveryPathKind,
    ::testing::Combine(::testing::Values(1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 50u),
                       ::testing::Values(Variant::kOrdinary, Variant::kZeroDistance, Variant::kOneMsFrames,
                                         Variant::kOneLongFrame, Variant::kMovingTarget)),
    [](const ::testing::TestParamInfo<std::tuple<uint32_t, Variant>>& a_info) {
        return "Kind" + std::to_string(std::get<0>(a_info.param)) + VariantName(std::get<1>(a_info.param));
    });

// ---- Particular paths ----

TEST_F(ProjectileFlight, HighBallisticClimbsThirtyThenReappearsAboveTheTarget)
{
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 1.0f}, 1000);
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(3);
    EXPECT_EQ(Fly(*l_pProjectile, 10, 490), 0u);
    ExpectNear(l_pProjectile->GetPosition(), Vector{0.0f, 0.0f, 1.0f + 30.0f * 0.98f}, 0.05f, "climbing");
    // The frame that ends the climb jumps over the gap: 30 above the target's feet, half the time
    // left.
    l_pProjectile->m_nElapsed = 10;
    l_pProjectile->AdvanceTravel();
    ExpectNear(l_pProjectile->GetPosition(), Vector{10.0f, 0.0f, 30.0f}, 1e-4f, "reappeared");
    EXPECT_EQ(l_pProjectile->m_nRemaining, 500u);
    EXPECT_EQ(Fly(*l_pProjectile, 10, 1000), 500u);
    ExpectNear(l_pProjectile->GetPosition(), Vector{10.0f, 0.0f, 1.0f}, 1e-4f, "fallen onto it");
}

TEST_F(ProjectileFlight, BallisticRisesAndFallsUnderGravity)
{
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 0.0f}, 2000);
    l_pProjectile->m_vTargetPosition = Vector{20.0f, 0.0f, 0.0f};
    l_pProjectile->SetPathKind(2);
    // Half way it stands at the top of the arc, g T^2 / 8 = 9.81 * 4 / 8.
    EXPECT_EQ(Fly(*l_pProjectile, 10, 1000), 0u);
    EXPECT_NEAR(l_pProjectile->GetPosition().z, 9.81f * 4.0f / 8.0f, 0.05f);
    EXPECT_NEAR(l_pProjectile->GetPosition().x, 10.0f, 1e-3f);
    EXPECT_EQ(Fly(*l_pProjectile, 10, 1000), 1000u);
    ExpectNear(l_pProjectile->GetPosition(), Vector{20.0f, 0.0f, 0.0f}, 1e-4f, "landed");
}

TEST_F(ProjectileFlight, SpiralOfExactly2500MsStartsBesideTheTargetAndCircles)
{
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 1.0f}, 2500);
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(6);
    const Vector& r_vAt = l_pProjectile->GetPosition();
    EXPECT_NEAR(std::hypot(r_vAt.x - 10.0f, r_vAt.y), 2.0f, 1e-4f);
    EXPECT_FLOAT_EQ(r_vAt.z, 1.0f);
    ASSERT_NE(l_pProjectile->GetCurrentLeg(), nullptr);
    EXPECT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 6);
    EXPECT_EQ(l_pProjectile->m_nRemaining, 2500u);
    EXPECT_TRUE(l_pProjectile->GetLegs().empty());
    EXPECT_EQ(Fly(*l_pProjectile, 25, 3000), 2500u);
}

TEST_F(ProjectileFlight, SpiralApproachEndsWithinTwoUnitsAndCarriesItsTimeIntoTheCircle)
{
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 1.0f}, 4000);
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(6);
    ASSERT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 10);
    EXPECT_EQ(l_pProjectile->m_nRemaining, 1500u);
    EXPECT_EQ(Fly(*l_pProjectile, 10, 200), 0u);
    ASSERT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 10);
    // The goblin steps up to the projectile: the next frame finds it within 2.0 of its aim point,
    // and the 1300 ms the approach had left go to the circling.
    const Vector l_vAt = l_pProjectile->GetPosition();
    l_pGoblin->SetPosition(Vector{l_vAt.x + 1.0f, l_vAt.y, l_vAt.z - 1.0f});
    l_pProjectile->m_nElapsed = 10;
    l_pProjectile->AdvanceTravel();
    ASSERT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 6);
    EXPECT_EQ(l_pProjectile->m_nRemaining, 2500u + 1290u);
}

// Every draw even: the spiral goes round on side 0.
class EvenDraws : public qdv::CrtRandSource {
public:
    int Next() override { return 0; }
};

TEST_F(ProjectileFlight, AnApproachWithoutSidewaysDisplacementStillCurvesOntoItsPoint)
{
    // Side 0 puts the beside point at x = 20 / |T - P| = P.x: the approach has no x displacement.
    const float l_fX = std::sqrt((-100.0f + std::sqrt(11600.0f)) * 0.5f);
    EvenDraws l_draws;
    qdv::SetCrtRandSource(&l_draws);
    CQDCProjectile* l_pProjectile = Launch(Vector{l_fX, 0.0f, 1.0f}, 4000);
    l_pProjectile->m_vTargetPosition = Vector{0.0f, 10.0f, 1.0f};
    l_pProjectile->SetPathKind(6);
    qdv::SetCrtRandSource(nullptr);
    ASSERT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 10);
    EXPECT_NEAR(l_pProjectile->GetCurrentLeg()->m_vEnd.x, l_fX, 1e-4f);
    EXPECT_TRUE(Finite(l_pProjectile->m_vAcceleration));
    EXPECT_LT(std::fabs(l_pProjectile->m_vAcceleration.x), 100.0f);
    // The first frame moves it on its way, not onto the end.
    l_pProjectile->m_nElapsed = 20;
    l_pProjectile->AdvanceTravel();
    EXPECT_GT((l_pProjectile->GetPosition() - l_pProjectile->GetCurrentLeg()->m_vEnd).Magnitude(), 5.0f);
    EXPECT_EQ(Fly(*l_pProjectile, 20, 5000), 3980u);
}

TEST_F(ProjectileFlight, TestPathTurnsIntoASwerveAtFortyPercentAndSplitsInThree)
{
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(Vector{10.0f, 0.0f, 0.0f});
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 1.0f}, 1000);
    l_pProjectile->SetSpell(CQDCProjectile::kCowSpell);
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(50);
    EXPECT_EQ(Fly(*l_pProjectile, 10, 390), 0u);
    EXPECT_EQ(Area()->m_aProjectiles.size(), 1u);
    l_pProjectile->m_nElapsed = 10;
    l_pProjectile->AdvanceTravel();
    ASSERT_EQ(l_pProjectile->GetCurrentLeg()->m_nMotion, 4);
    ASSERT_EQ(Area()->m_aProjectiles.size(), 4u);
    for (size_t i = 1; i < 4; ++i) {
        const CQDCProjectile& r_child = *Area()->m_aProjectiles[i];
        EXPECT_EQ(r_child.m_nPathType, 9u);
        EXPECT_EQ(r_child.m_oidTarget, kGoblin);
        EXPECT_EQ(r_child.m_nRemaining, 600u);
        EXPECT_STREQ(r_child.m_cImpactSound.GetResRefStr().CStr(), "c_cow_dead");
        ExpectNear(r_child.m_aPathPoints[0], l_pProjectile->m_vPreviousPosition, 0.5f, "child start");
    }
    // Without a spell there is no one to split into.
    CQDCProjectile* l_pPlain = Launch(Vector{0.0f, 0.0f, 1.0f}, 1000);
    l_pPlain->SetTarget(kGoblin, CTavString());
    l_pPlain->SetPathKind(50);
    EXPECT_EQ(Fly(*l_pPlain, 10, 2000), 1000u);
    EXPECT_EQ(Area()->m_aProjectiles.size(), 5u);
}

TEST_F(ProjectileFlight, TwoBurstsInARowSwerveToOppositeSides)
{
    CQDCProjectile* l_pFirst = Launch(Vector{0.0f, 0.0f, 0.0f}, 1000);
    l_pFirst->m_vTargetPosition = Vector{10.0f, 0.0f, 0.0f};
    l_pFirst->SetPathKind(9);
    CQDCProjectile* l_pSecond = Launch(Vector{0.0f, 0.0f, 0.0f}, 1000);
    l_pSecond->m_vTargetPosition = Vector{10.0f, 0.0f, 0.0f};
    l_pSecond->SetPathKind(9);
    // Sideways start velocities of opposite sign (unless a draw gave no offset at all).
    EXPECT_LE(l_pFirst->m_vVelocity.y * l_pSecond->m_vVelocity.y, 0.0f);
}

TEST_F(ProjectileFlight, BounceHopsOverLevelGroundAndIsOneArcOverGroundThatDrops)
{
    ASSERT_TRUE(
        m_install.WriteFile("qd_floor.mdl",
                            "newmodel qd_floor\nbeginmodelgeom qd_floor\nnode dummy qd_floor\n parent NULL\nendnode\n"
                            "node trimesh floor\n parent qd_floor\n verts 4\n"
                            "  -50 -50 0\n  50 -50 0\n  50 50 0\n  -50 50 0\n"
                            " faces 2\n  0 1 2 1 0 0 0 0\n  0 2 3 1 0 0 0 0\nendnode\nendmodelgeom qd_floor\n"
                            "donemodel qd_floor\n"));
    Area()->m_bHasScene = 1;
    Scene* l_pScene = Area()->GetMainScene();
    ASSERT_NE(l_pScene, nullptr);
    Gob* l_pFloor = NewGob("qd_floor", "floor", nullptr);
    ASSERT_NE(l_pFloor, nullptr);
    l_pFloor->SetScene(l_pScene);
    float l_fGround = 0.0f;
    ASSERT_EQ(CQDCProjectile::GroundHeight(5.0f, 0.0f, l_fGround), 1);
    EXPECT_FLOAT_EQ(l_fGround, 0.0f);

    CQDCProjectile* l_pLevel = Launch(Vector{0.0f, 0.0f, 0.0f}, 1000);
    l_pLevel->m_vTargetPosition = Vector{10.0f, 0.0f, 0.0f};
    l_pLevel->SetPathKind(8);
    // Three hops: to 5 and 8 units, then the target, for 500, 300 and 200 ms.
    ASSERT_EQ(l_pLevel->GetLegs().size(), 2u);
    EXPECT_EQ(l_pLevel->GetCurrentLeg()->m_nDuration, 500u);
    ExpectNear(l_pLevel->GetCurrentLeg()->m_vEnd, Vector{5.0f, 0.0f, 0.0f}, 1e-4f, "first hop");
    ExpectNear(l_pLevel->GetLegs()[0].m_vEnd, Vector{8.0f, 0.0f, 0.0f}, 1e-4f, "second hop");
    EXPECT_EQ(l_pLevel->GetLegs()[0].m_nDuration, 300u);
    EXPECT_EQ(l_pLevel->GetLegs()[1].m_nDuration, 200u);

    // The floor 5 below the target everywhere: a single ballistic leg onto it.
    l_pFloor->SetPosition(0.0f, 0.0f, -5.0f);
    CQDCProjectile* l_pDrop = Launch(Vector{0.0f, 0.0f, 0.0f}, 1000);
    l_pDrop->m_vTargetPosition = Vector{10.0f, 0.0f, 0.0f};
    l_pDrop->SetPathKind(8);
    EXPECT_TRUE(l_pDrop->GetLegs().empty());
    EXPECT_EQ(l_pDrop->GetCurrentLeg()->m_nMotion, 2);
    EXPECT_EQ(l_pDrop->GetCurrentLeg()->m_nDuration, 1000u);
    Area()->ReleaseProjectiles();
    l_pFloor->SetScene(nullptr);
    delete l_pFloor;
}

TEST_F(ProjectileFlight, ATargetThatLeavesEndsTheFlightOnItsLastAim)
{
    CQDCCreature* l_pGoblin = MakeCreature(kGoblin);
    l_pGoblin->SetPosition(Vector{10.0f, 4.0f, 0.0f});
    CQDCProjectile* l_pProjectile = Launch(Vector{0.0f, 0.0f, 1.0f}, 1000);
    l_pProjectile->SetTarget(kGoblin, CTavString());
    l_pProjectile->SetPathKind(1);
    EXPECT_EQ(Fly(*l_pProjectile, 20, 500), 0u);
    // The goblin goes (its id no longer names anything): the rest of the way is to where it was.
    m_objects.clear();
    EXPECT_EQ(Fly(*l_pProjectile, 20, 1000), 500u);
    ExpectNear(l_pProjectile->GetPosition(), Vector{10.0f, 4.0f, 1.0f}, 1e-3f, "last aim");
}

TEST(ProjectileTravelTime, TheMissileFormulaStaysFiniteForEveryDistance)
{
    // d / (ln d x 3 + 2) seconds above one unit; half a second a unit below, where the divisor
    // would reach 0 at e^(-2/3).
    EXPECT_EQ(CQDCProjectile::DistanceTravelTime(1.0f), 500u);
    EXPECT_EQ(CQDCProjectile::DistanceTravelTime(10.0f),
              static_cast<uint32_t>(10.0f / (std::log(10.0f) * 3.0f + 2.0f) * 1000.0f));
    for (float l_fDistance : {std::exp(-2.0f / 3.0f), 0.5f, 0.001f, 0.0f, -1.0f}) {
        const uint32_t l_nMs = CQDCProjectile::DistanceTravelTime(l_fDistance);
        EXPECT_GE(l_nMs, 1u) << l_fDistance;
        EXPECT_LE(l_nMs, 500u) << l_fDistance;
    }
    EXPECT_EQ(CQDCProjectile::DistanceTravelTime(1e30f), CQDCProjectile::kLongestLegMs);
}

}  // namespace qdcprojectile_flight_test
}  // namespace qdv::test
