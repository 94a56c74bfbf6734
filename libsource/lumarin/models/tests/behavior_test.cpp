#include "lumarin/behavior.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/gob.h"
#include "lumarin/scene.h"
#include "math3d/quaternion.h"

namespace gob_test {

namespace {

bool NearVector(const Vector& a_a, const Vector& a_b, float a_fTolerance = 1e-4f)
{
    return std::fabs(a_a.x - a_b.x) < a_fTolerance && std::fabs(a_a.y - a_b.y) < a_fTolerance &&
           std::fabs(a_a.z - a_b.z) < a_fTolerance;
}

// Equal as rotations: q and -q turn alike.
bool SameRotation(const Quaternion& a_a, const Quaternion& a_b)
{
    return std::fabs(std::fabs(QuaternionDot(a_a, a_b)) - 1.0f) < 1e-5f;
}

const Quaternion kQuarterTurnZ{std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)};

// What a host keeps of an object: a safe pointer, and what its "Dying" handler saw.
struct HostFake {
    SafePointer<CLumObject> m_object;
    SafePointer<CLumObject> m_parent;
    std::vector<std::string>* m_pDeaths = nullptr;
    bool m_bHeldWhileDying = false;
    bool m_bParentAliveWhileDying = false;
};

void OnHostObjectEvent(CLumObject* a_pObject, const char* a_pEvent, void* a_pData)
{
    if (std::string(a_pEvent) != "Dying") {
        return;
    }
    HostFake* l_pHost = static_cast<HostFake*>(a_pData);
    l_pHost->m_bHeldWhileDying = l_pHost->m_object.Get() == a_pObject;
    l_pHost->m_bParentAliveWhileDying = l_pHost->m_parent.Get() != nullptr;
    l_pHost->m_pDeaths->push_back(a_pObject->GetName());
}

}  // namespace

// ---- Camera follow ------------------------------------------------------------------------------

struct FollowCase {
    const char* m_pName;
    std::vector<const char*> m_commands;
    std::vector<float> m_steps;
    Vector m_vFocus;
    float m_fDist;
    float m_fYaw;
    float m_fPitch;
};

void PrintTo(const FollowCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class FollowCases : public GobTest, public ::testing::WithParamInterface<FollowCase> {};

// The target stands at the origin when the behaviour is made and at (10, 0, 0) when it runs.
TEST_P(FollowCases, SpringZoomAndAnglesAfterTheSteps)
{
    const FollowCase& r_case = GetParam();
    Gob l_target("target");
    Camera l_camera("cam");
    l_camera.Follow(&l_target);
    CLumBehaviorCameraFollow* l_pFollow = l_camera.GetAttachBehavior(-1)->AsCameraFollow();
    ASSERT_NE(l_pFollow, nullptr);
    for (const char* l_pCommand : r_case.m_commands) {
        EXPECT_EQ(l_camera.SendToAttachBehavior(l_pCommand), 1) << l_pCommand;
    }
    l_target.SetPosition(10.0f, 0.0f, 0.0f);
    for (float l_fStep : r_case.m_steps) {
        l_camera.Update(l_fStep);
    }
    ASSERT_EQ(l_camera.GetAttachBehavior(CLumBehavior::kTypeCameraFollow), l_pFollow);
    EXPECT_TRUE(NearVector(l_pFollow->m_vFocus, r_case.m_vFocus));
    EXPECT_NEAR(l_pFollow->m_fDist, r_case.m_fDist, 1e-4f);
    EXPECT_NEAR(l_pFollow->m_fYaw, r_case.m_fYaw, 1e-4f);
    EXPECT_NEAR(l_pFollow->m_fPitch, r_case.m_fPitch, 1e-4f);
    // The one-shot rates are spent.
    EXPECT_EQ(l_pFollow->m_fTurn, 0.0f);
    EXPECT_EQ(l_pFollow->m_fTilt, 0.0f);
    EXPECT_EQ(l_pFollow->m_fSpeed, 0.0f);
    // The camera stands dist away from the focus and looks at it down its -Z axis.
    const Vector l_vForward = RotateVectorByQuaternion(l_camera.GetOrientation(), Vector{0.0f, 0.0f, -1.0f});
    EXPECT_TRUE(NearVector(l_camera.GetPosition() + l_vForward * r_case.m_fDist, r_case.m_vFocus));
}

INSTANTIATE_TEST_SUITE_P(
    Behavior, FollowCases,
    ::testing::Values(
        // k = 0: the focus stays where the target was at creation.
        FollowCase{"ZeroStepKeepsTheFocus", {}, {0.0f}, Vector{0.0f, 0.0f, 0.0f}, 8.0f, 0.0f, 45.0f},
        FollowCase{"SpringOneStepOneMovesHalfway", {}, {1.0f}, Vector{5.0f, 0.0f, 0.5f}, 8.0f, 0.0f, 45.0f},
        FollowCase{"SpringTwoMovesThreeQuarters", {"spring 2", "offset 0 0 2"}, {1.0f}, Vector{7.5f, 0.0f, 1.5f},
                   8.0f, 0.0f, 45.0f},
        FollowCase{"SpeedTwoHalvesDistOnce", {"speed 2"}, {1.0f, 1.0f}, Vector{7.5f, 0.0f, 0.75f}, 4.0f, 0.0f,
                   45.0f},
        FollowCase{"ClampedYawStopsAtNinety", {"clampyaw 1", "minyaw 0", "maxyaw 90", "turn 200"}, {1.0f},
                   Vector{5.0f, 0.0f, 0.5f}, 8.0f, 90.0f, 45.0f},
        FollowCase{"UnclampedTurnGoesOn", {"TURN 200"}, {0.5f}, Vector{2.9289f, 0.0f, 0.29289f}, 8.0f, 100.0f,
                   45.0f},
        FollowCase{"ClampedPitchStopsAtTheMinimum", {"clamppitch 1", "minpitch 10", "tilt -100"}, {1.0f},
                   Vector{5.0f, 0.0f, 0.5f}, 8.0f, 0.0f, 10.0f},
        FollowCase{"ClampedDistStopsAtTheMinimum", {"clampdist 1", "mindist 2", "dist 30", "speed 10"}, {1.0f},
                   Vector{5.0f, 0.0f, 0.5f}, 2.0f, 0.0f, 45.0f},
        FollowCase{"AssignedAnglesAndDistance", {"yaw 30", "pitch 60", "dist 3"}, {0.0f}, Vector{0.0f, 0.0f, 0.0f},
                   3.0f, 30.0f, 60.0f}),
    [](const ::testing::TestParamInfo<FollowCase>& a_info) { return a_info.param.m_pName; });

TEST_F(GobTest, FollowTurnsTheCameraTowardsTheWantedViewAndKeepsItAtZeroStep)
{
    Gob l_target("target");
    Camera l_camera("cam");
    const Quaternion l_start = kQuarterTurnZ;
    l_camera.SetOrientation(l_start);
    l_camera.Follow(&l_target);
    l_camera.Update(0.0f);
    EXPECT_TRUE(SameRotation(l_camera.GetOrientation(), l_start));
    // A stiff spring reaches the wanted view at once: yaw 0 and pitch 45 put the camera behind the
    // focus (-y) and above it.
    ASSERT_EQ(l_camera.SendToAttachBehavior("spring 1000"), 1);
    l_camera.Update(1.0f);
    EXPECT_TRUE(SameRotation(l_camera.GetOrientation(), EulerToQuaternion(0.0f, 45.0f, 0.0f)));
    const float l_fLeg = 8.0f * std::sqrt(0.5f);
    EXPECT_TRUE(NearVector(l_camera.GetPosition(), Vector{0.0f, -l_fLeg, 1.0f + l_fLeg}));
}

TEST_F(GobTest, FollowCommandsNeedTheirOwnFirstWordAndAValue)
{
    Gob l_target("target");
    Camera l_camera("cam");
    l_camera.Follow(&l_target);
    CLumBehaviorCameraFollow* l_pFollow = l_camera.GetAttachBehavior(-1)->AsCameraFollow();
    ASSERT_NE(l_pFollow, nullptr);
    const char* const l_apRefused[] = {"distance 3", "di 3", "dist", "dist x", "diewithoutparent 1", ""};
    for (const char* l_pText : l_apRefused) {
        EXPECT_EQ(l_camera.SendToAttachBehavior(l_pText), 0) << l_pText;
    }
    EXPECT_EQ(l_pFollow->m_fDist, 8.0f);
    EXPECT_EQ(l_camera.SendToAttachBehavior("  maxdist\t12.5"), 1);
    EXPECT_EQ(l_pFollow->m_fMaxDist, 12.5f);
    EXPECT_EQ(l_pFollow->m_fDist, 8.0f);
    // Missing offset numbers keep what the offset had.
    EXPECT_EQ(l_camera.SendToAttachBehavior("Offset 4 5"), 1);
    EXPECT_TRUE(NearVector(l_pFollow->m_vOffset, Vector{4.0f, 5.0f, 1.0f}));
}

TEST_F(GobTest, AFollowCameraLetsGoOfADeadTargetAndStaysPut)
{
    Camera l_camera("cam");
    auto l_target = std::make_unique<Gob>("target");
    l_camera.Follow(l_target.get());
    l_camera.Update(1.0f);
    const Vector l_vPlace = l_camera.GetPosition();
    l_target.reset();
    ASSERT_NE(l_camera.GetAttachBehavior(-1), nullptr);
    l_camera.Update(1.0f);
    EXPECT_EQ(l_camera.GetAttachBehavior(-1), nullptr);
    EXPECT_TRUE(NearVector(l_camera.GetPosition(), l_vPlace));
}

// ---- Attach behaviours --------------------------------------------------------------------------

class AttachBehavior : public GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // Held by the fixture, so that the models outlive the objects made from them.
        Model::AddRef(MakeTree("body", {{kMdlNodePlain, "hand", ""}}), this);
        Model::AddRef(MakeTree("ring", {{kMdlNodePlain, "stone", ""}}), this);
    }
    // An object of "body" with its hand one unit up.
    Gob* MakeBody(const char* a_pName)
    {
        Gob* l_pBody = NewGob("body", a_pName, nullptr);
        l_pBody->SetPartTransform("hand", Vector{0.0f, 0.0f, 1.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        return l_pBody;
    }
    Gob* MakeRing(const char* a_pName) { return NewGob("ring", a_pName, nullptr); }
};

// The parent turns a quarter about z and moves after the attachment; the child's own orientation
// is a quarter about x.
TEST_F(AttachBehavior, TheKindsChooseTheOrientationTheChildTakesWhileThePositionFollowsTheHand)
{
    struct Case {
        int m_nKind;
        const char* m_pCommand;
        Quaternion m_expected;
    };
    const Quaternion l_own{std::sqrt(0.5f), std::sqrt(0.5f), 0.0f, 0.0f};
    const Case l_aCases[] = {{0, nullptr, kQuarterTurnZ},
                             {1, "m_vTranslation 0 0 0", kQuarterTurnZ},
                             // Applied after the hand's turn, about z.
                             {2, "m_vRotation 0 0 90", Quaternion{0.0f, 0.0f, 0.0f, 1.0f}},
                             {3, nullptr, l_own}};
    std::unique_ptr<Gob> l_body(MakeBody("body"));
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_nKind);
        l_body->SetOrientation(Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        l_body->SetPosition(0.0f, 0.0f, 0.0f);
        std::unique_ptr<Gob> l_ring(MakeRing("ring"));
        ASSERT_NE(l_ring->AttachTo(l_body.get(), "hand", r_case.m_nKind), nullptr);
        if (r_case.m_pCommand != nullptr) {
            ASSERT_EQ(l_ring->SendToAttachBehavior(r_case.m_pCommand), 1);
        }
        l_ring->SetOrientation(l_own);
        l_body->SetOrientation(kQuarterTurnZ);
        l_body->SetPosition(2.0f, 0.0f, 0.0f);
        l_ring->Update(0.1f);
        EXPECT_TRUE(NearVector(l_ring->GetPosition(), Vector{2.0f, 0.0f, 1.0f}));
        EXPECT_TRUE(SameRotation(l_ring->GetOrientation(), r_case.m_expected));
    }
}

TEST_F(AttachBehavior, TheChildGoesWhereverTheParentsSceneIsUntilItIsDetached)
{
    Scene l_home("home");
    Scene l_away("away");
    Scene l_third("third");
    std::unique_ptr<Gob> l_body(MakeBody("body"));
    std::unique_ptr<Gob> l_ring(MakeRing("ring"));
    l_body->SetScene(&l_away);
    l_ring->SetScene(&l_home);
    const int32_t l_nHandlers = l_body->m_callbacks.Num();
    ASSERT_NE(l_ring->AttachTo(l_body.get(), "hand", 0), nullptr);
    EXPECT_EQ(l_ring->GetScene(), &l_away);
    EXPECT_EQ(l_home.FindObject("ring"), nullptr);
    EXPECT_EQ(l_away.FindObject("ring"), l_ring.get());
    EXPECT_EQ(l_body->m_callbacks.Num(), l_nHandlers + 6);
    l_body->SetScene(&l_third);
    EXPECT_EQ(l_ring->GetScene(), &l_third);
    EXPECT_EQ(l_away.FindObject("ring"), nullptr);
    // Detached, the child keeps its scene and no handler of it stays on the parent.
    l_ring->SetAttachBehavior(nullptr);
    EXPECT_EQ(l_body->m_callbacks.Num(), l_nHandlers);
    EXPECT_EQ(l_body->m_attached.Num(), 0);
    l_body->SetScene(&l_home);
    EXPECT_EQ(l_ring->GetScene(), &l_third);
}

TEST_F(AttachBehavior, ParentEventsRunDownTheAttachmentChain)
{
    std::unique_ptr<Gob> l_body(MakeBody("body"));
    std::unique_ptr<Gob> l_ring(MakeRing("ring"));
    std::unique_ptr<Gob> l_gem(MakeRing("gem"));
    ASSERT_NE(l_ring->AttachTo(l_body.get(), "hand", 0), nullptr);
    ASSERT_NE(l_gem->AttachTo(l_ring.get(), "stone", 0), nullptr);
    // A moved parent places the whole chain when it says so, without an update.
    l_body->SetPosition(0.0f, 3.0f, 0.0f);
    l_body->FireEvent("UpdateDependentPosition", nullptr);
    EXPECT_TRUE(NearVector(l_ring->GetPosition(), Vector{0.0f, 3.0f, 1.0f}));
    EXPECT_TRUE(NearVector(l_gem->GetPosition(), Vector{0.0f, 3.0f, 1.0f}));
    // Colour shift and illumination reach the children whose highlight flag is set.
    l_body->SetColorShift(0.5f, 0.25f, 0.75f, 0.5f, 1);
    l_body->SetIllumination(0.1f, 0.2f, 0.3f, 1);
    EXPECT_EQ(l_gem->m_aColorShift[1], 0.25f);
    EXPECT_EQ(l_gem->m_aColorShift[3], 0.5f);
    EXPECT_TRUE(NearVector(l_gem->m_illumination, Vector{0.1f, 0.2f, 0.3f}));
    l_ring->SetHighlightFlag(0);
    l_body->SetColorShift(0.9f, 0.9f, 0.9f, 0.9f, 1);
    EXPECT_EQ(l_ring->m_aColorShift[0], 0.5f);
    EXPECT_EQ(l_gem->m_aColorShift[0], 0.5f);
    // Being in view passes down only from a parent in view.
    l_ring->ClearInView();
    l_gem->ClearInView();
    l_body->ClearInView();
    l_body->FireEvent("propagateviewvolume", nullptr);
    EXPECT_EQ(l_ring->IsInView(), 0);
    l_body->SetInView();
    EXPECT_EQ(l_ring->IsInView(), 1);
    EXPECT_EQ(l_gem->IsInView(), 1);
}

struct DeathCase {
    const char* m_pName;
    // Sent to the child's behaviour; null: nothing.
    const char* m_pCommand;
    bool m_bDiesWithParent;
};

void PrintTo(const DeathCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class AttachDeath : public AttachBehavior, public ::testing::WithParamInterface<DeathCase> {};

// The host holds the child and the child's own child through safe pointers and watches their
// "Dying".
TEST_P(AttachDeath, TheChildDiesWithItsParentOrLetsGoAtItsNextUpdate)
{
    const DeathCase& r_case = GetParam();
    std::vector<std::string> l_deaths;
    Gob* l_pBody = MakeBody("body");
    HostFake l_ringHost;
    HostFake l_gemHost;
    l_ringHost.m_object.Assign(MakeRing("ring"));
    l_gemHost.m_object.Assign(MakeRing("gem"));
    Gob* l_pRing = GobOf(l_ringHost.m_object.Get());
    Gob* l_pGem = GobOf(l_gemHost.m_object.Get());
    l_ringHost.m_parent.Assign(l_pBody);
    l_gemHost.m_parent.Assign(l_pRing);
    for (HostFake* l_pHost : {&l_ringHost, &l_gemHost}) {
        l_pHost->m_pDeaths = &l_deaths;
        l_pHost->m_object->AddEventCallback(&OnHostObjectEvent, "Dying", l_pHost);
    }
    ASSERT_NE(l_pRing->AttachTo(l_pBody, "hand", 1), nullptr);
    ASSERT_NE(l_pGem->AttachTo(l_pRing, "stone", 0), nullptr);
    ASSERT_EQ(l_pGem->SendToAttachBehavior("diewithoutparent true"), 1);
    if (r_case.m_pCommand != nullptr) {
        EXPECT_EQ(l_pRing->SendToAttachBehavior(r_case.m_pCommand), 1);
    }
    l_pBody->SetPosition(4.0f, 0.0f, 0.0f);
    l_pRing->Update(0.1f);
    delete l_pBody;
    if (r_case.m_bDiesWithParent) {
        // Each died while its host still held it and its parent still lived; the ring's handlers
        // run last registered first, so the gem's handler takes the gem before the host hears of
        // the ring.
        EXPECT_EQ(l_deaths, (std::vector<std::string>{"gem", "ring"}));
        EXPECT_EQ(l_ringHost.m_object.Get(), nullptr);
        EXPECT_EQ(l_gemHost.m_object.Get(), nullptr);
        EXPECT_TRUE(l_ringHost.m_bHeldWhileDying && l_ringHost.m_bParentAliveWhileDying);
        EXPECT_TRUE(l_gemHost.m_bHeldWhileDying && l_gemHost.m_bParentAliveWhileDying);
        return;
    }
    EXPECT_TRUE(l_deaths.empty());
    ASSERT_NE(l_pRing->GetAttachBehavior(-1), nullptr);
    l_pRing->Update(0.1f);
    EXPECT_EQ(l_pRing->GetAttachBehavior(-1), nullptr);
    // Let go where it hung; its own child still hangs on it.
    EXPECT_TRUE(NearVector(l_pRing->GetPosition(), Vector{4.0f, 0.0f, 1.0f}));
    EXPECT_EQ(l_pGem->GetAttachBehavior(-1)->AsAttach()->GetParent(), l_pRing);
    delete l_pRing;
    EXPECT_EQ(l_deaths, (std::vector<std::string>{"gem", "ring"}));
    EXPECT_EQ(l_gemHost.m_object.Get(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Behavior, AttachDeath,
                         ::testing::Values(DeathCase{"FlagSetByNumber", "diewithoutparent 1", true},
                                           DeathCase{"FlagSetByWord", "DieWithoutParent TRUE", true},
                                           DeathCase{"FlagClearedAgain", "diewithoutparent false", false},
                                           DeathCase{"FlagNeverSet", nullptr, false}),
                         [](const ::testing::TestParamInfo<DeathCase>& a_info) { return a_info.param.m_pName; });

void DetachWhenDying(CLumObject*, const char* a_pEvent, void* a_pData)
{
    if (std::string(a_pEvent) == "Dying") {
        static_cast<Gob*>(a_pData)->SetAttachBehavior(nullptr);
    }
}

// The parent dies inside the child's update, and its host takes the running behaviour away: the
// update must stop without reading the deleted behaviour.
TEST_F(AttachBehavior, AParentDyingInsideTheChildsUpdateMayTakeTheChildsBehaviourAlong)
{
    std::unique_ptr<Gob> l_ring(MakeRing("ring"));
    Gob* l_pBody = MakeBody("body");
    SafePointer<CLumObject> l_body(l_pBody);
    {
        std::unique_ptr<Gob> l_rack(MakeBody("rack"));
        ASSERT_NE(l_pBody->AttachTo(l_rack.get(), "hand", 0), nullptr);
    }
    ASSERT_EQ(l_pBody->SendToAttachBehavior("diewithoutparent 1"), 1);
    ASSERT_NE(l_ring->AttachTo(l_pBody, "hand", 0), nullptr);
    l_pBody->AddEventCallback(&DetachWhenDying, "Dying", l_ring.get());
    l_ring->Update(0.1f);
    EXPECT_EQ(l_body.Get(), nullptr);
    EXPECT_EQ(l_ring->GetAttachBehavior(-1), nullptr);
}

}  // namespace gob_test
