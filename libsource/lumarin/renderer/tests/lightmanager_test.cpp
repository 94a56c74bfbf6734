/*
 * Exercises the renderer's light manager end to end: which lights it chooses for a point, in what
 * order, how they fade, and what it loads into OpenGL or into vertex program registers. A typical
 * test makes lights, offers them for the frame, calls UpdateForPoint to work out distances and
 * sort the candidates, and then calls a Select method that fills a selection and the GL lights.
 * That order matters, since a selection works on the candidates of the last update. The checks
 * read the manager's lists, the driver's light state or the recorded GL calls. Clock, headlight,
 * light limits and current camera are global, so the fixture sets them before each test and takes
 * back its pointers afterwards.
 */
#include "lumarin/lightmanager.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/engineclock.h"
#include "lumarin/gob.h"
#include "lumarin/lumarin.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/stillclock.h"

namespace lightmanager_test {

using Vec4 = std::array<float, 4>;

// Lights of a scene's manager over a real context: the recorder logs the calls, the driver keeps
// the light state that the tests read back.
class LightManagerTest : public ::testing::Test {
protected:
    // Several of these values are changed by single tests (headlight state and colours, frame
    // time), so all are set again here and no test depends on which one ran before it.
    void SetUp() override
    {
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        // Each test's context is new.
        ForgetGLLightSwitches();
        // The still clock has to be installed before SetFrameTime, which works by moving m_clock
        // forward.
        qdv::os::SetClock(&m_clock);
        ResetEngineClock();
        // 125 ms is 1/8 s, which a float holds exactly, so the fade tests can compare sums of such
        // steps with EXPECT_EQ.
        SetFrameTime(125);
        // -1 means that nobody has decided: the kind of selection then settles whether the
        // headlight is on.
        GetLumContextState().m_nHeadlightState = -1;
        SetHeadlightProperties(0.8f, 0.8f, 0.8f, 0.2f, 0.2f, 0.2f);
        // GL light 0 belongs to the headlight, which leaves GL lights 1 to 7 for chosen lights.
        SetMaxLights(7);
        SetShadowLightCount(1);
        // OpenGL multiplies a light position by the modelview matrix at the moment it is set. With
        // the identity, the position read back equals the world position that went in.
        Driver().glMatrixMode(GL_MODELVIEW);
        Driver().glLoadIdentity();
    }
    // Undoes the pointers to short-lived things first. The restricted object and the camera are
    // locals of a test body and are already gone by now; the clock is a member and goes with the
    // fixture. Parts are destroyed before the nodes they were built on.
    void TearDown() override
    {
        m_scene.SetLightRestriction(nullptr);
        SetCurrentCamera(nullptr);
        qdv::os::SetClock(nullptr);
        ResetEngineClock();
        GetLumContextState().m_nHeadlightState = -1;
        m_parts.clear();
        for (MdlNode* l_pNode : m_nodes) {
            MdlNode::Delete(l_pNode);
        }
    }

    static qdv::gl::Dispatch& Driver() { return qdv::gl::DriverDispatch(); }
    LightManager& Manager() { return *m_scene.GetLightManager(); }

    // The frame time becomes exactly the given milliseconds.
    void SetFrameTime(int64_t a_nMilliseconds)
    {
        // The first update swallows whatever time is still pending, so the second one sees just
        // the step made in between. The clock counts in microseconds: 125 ms moves it by 125000.
        UpdateEngineClock();
        m_clock.m_nValue += a_nMilliseconds * 1000;
        UpdateEngineClock();
    }

    // A light at a world position (a part of no object), not fading, dynamic, of priority 5.
    PartLight* MakeLight(const Vector& a_position, const Vector& a_colour, float a_fRadius, Gob* a_pOwner = nullptr)
    {
        // The node is kept in m_nodes for TearDown to delete, and the part is owned by m_parts.
        // The returned pointer stays good until TearDown even when the vector grows, because
        // growth moves the unique_ptrs and not the lights. Tests switch fading on the node
        // afterwards, but shadow on the part.
        MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodeLight, "light");
        m_nodes.push_back(l_pNode);
        MdlNodeLight* l_pLightNode = l_pNode->AsLight();
        l_pLightNode->m_nFadingLight = 0;
        l_pLightNode->m_nShadow = 0;
        m_parts.push_back(std::make_unique<PartLight>(l_pLightNode, a_pOwner));
        PartLight* l_pLight = m_parts.back().get();
        l_pLight->m_position = a_position;
        l_pLight->m_colour = a_colour;
        l_pLight->m_fRadius = a_fRadius;
        return l_pLight;
    }

    // Added to the scene's lights and offered for this frame.
    void Offer(PartLight* a_pLight)
    {
        // The two calls fill different lists: AddLight files the light with the scene,
        // AddFrameLight makes it available to the next UpdateForPoint. Tests call AddLight alone
        // where a light should be known to the scene but not offered.
        Manager().AddLight(a_pLight);
        Manager().AddFrameLight(a_pLight);
    }

    // Fits parameters of up to four floats, such as position and the colours. Slot n of a
    // selection is GL light n + 1, so callers pass 1 + slot, and 0 for the headlight.
    static Vec4 ReadLight(int a_nLight, GLenum a_nName)
    {
        Vec4 l_value{};
        Driver().glGetLightfv(static_cast<GLenum>(GL_LIGHT0 + a_nLight), a_nName, l_value.data());
        return l_value;
    }
    static bool IsLightOn(int a_nLight)
    {
        return Driver().glIsEnabled(static_cast<GLenum>(GL_LIGHT0 + a_nLight)) == GL_TRUE;
    }
    static void ExpectNear(const Vec4& a_actual, const Vec4& a_expected, const char* a_pWhat)
    {
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(a_actual[i], a_expected[i], 1e-5f) << a_pWhat << " component " << i;
        }
    }

    // Members are built in this order and destroyed in reverse, so the context exists before the
    // recorder and the scene and outlives both.
    qdv::test::OffscreenGL m_context{8, 8};
    qdv::test::GLRecorder m_recorder;
    qdv::test::StillClock m_clock;
    std::vector<MdlNode*> m_nodes;
    std::vector<std::unique_ptr<PartLight>> m_parts;
    Scene m_scene;
};

// Effective priorities are 3, 5, 5, 5, 2, 5, 6, 5, and the smallest goes first. The 2 and the 3
// take slots 0 and 1. Among the fives the dynamic lights at 2 and 4 come before the static ones at
// 1, 3 and 6. The light of priority 6 is eighth and finds no slot, although it is the nearest.
TEST_F(LightManagerTest, EightCandidatesLoadTheFirstSevenInTheOrderOfPriorityDynamicAndDistance)
{
    struct Candidate {
        const char* m_pName;
        float m_fDistance;  // from the origin in the horizontal plane
        float m_fHeight;    // never counts
        int32_t m_nNodePriority;
        // 0 means no override, so the node's priority counts.
        int32_t m_nOverride;
        int32_t m_nDynamic;
        int m_nExpectedSlot;  // -1: left out
    };
    const Candidate l_aCandidates[] = {
        {"priority 3", 9.0f, 0.0f, 3, 0, 1, 1},
        {"dynamic, 2 away", 2.0f, 0.0f, 5, 0, 1, 2},
        {"dynamic, 4 away", 4.0f, 0.0f, 5, 0, 1, 3},
        {"static, 1 away but high up", 1.0f, 50.0f, 5, 0, 0, 4},
        {"override 2 on a node of 7", 8.0f, 0.0f, 7, 2, 1, 0},
        {"static, 3 away", 3.0f, 0.0f, 5, 0, 0, 5},
        {"priority 6, nearest of all", 0.5f, 0.0f, 6, 0, 1, -1},
        {"static, 6 away", 6.0f, -3.0f, 5, 0, 0, 6},
    };
    std::vector<PartLight*> l_lights;
    for (size_t i = 0; i < std::size(l_aCandidates); ++i) {
        const Candidate& l_candidate = l_aCandidates[i];
        // Spread round the origin so that no two share a direction.
        const float l_fAngle = 0.7f * static_cast<float>(i);
        // The red part differs from light to light (0.1, 0.2, up to 0.8), so a light loaded into
        // the wrong slot shows up in the colour checks.
        PartLight* l_pLight = MakeLight(Vector{l_candidate.m_fDistance * std::cos(l_fAngle),
                                               l_candidate.m_fDistance * std::sin(l_fAngle), l_candidate.m_fHeight},
                                        Vector{0.1f * static_cast<float>(i + 1), 0.5f, 0.05f}, 10.0f);
        l_pLight->GetLightNode()->m_nLightPriority = l_candidate.m_nNodePriority;
        l_pLight->m_nPriorityOverride = l_candidate.m_nOverride;
        l_pLight->m_nIsDynamic = l_candidate.m_nDynamic;
        Offer(l_pLight);
        l_lights.push_back(l_pLight);
    }
    // Distances and order are settled here. The recorder is cleared afterwards so that the count
    // of glLightf calls below covers the selection alone.
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    m_recorder.Clear();
    Manager().SelectAllLights();

    const List<PartLight*>& l_selection = Manager().GetFullSelection();
    ASSERT_EQ(l_selection.Num(), 7);
    for (size_t i = 0; i < std::size(l_aCandidates); ++i) {
        SCOPED_TRACE(l_aCandidates[i].m_pName);
        const int l_nSlot = l_aCandidates[i].m_nExpectedSlot;
        if (l_nSlot < 0) {
            EXPECT_EQ(l_selection.IndexOf(l_lights[i]), -1);
            continue;
        }
        ASSERT_EQ(l_selection.IndexOf(l_lights[i]), l_nSlot);
        const PartLight& l_light = *l_lights[i];
        EXPECT_TRUE(IsLightOn(1 + l_nSlot));
        // These lights belong to no object, so their world position is the one given to MakeLight.
        // The w of 1 makes them positional lights rather than directional ones.
        const Vector& l_p = l_light.m_worldPosition;
        ExpectNear(ReadLight(1 + l_nSlot, GL_POSITION), {l_p.x, l_p.y, l_p.z, 1.0f}, "position");
        const Vector& l_c = l_light.m_colour;
        ExpectNear(ReadLight(1 + l_nSlot, GL_DIFFUSE), {l_c.x, l_c.y, l_c.z, 1.0f}, "diffuse");
        ExpectNear(ReadLight(1 + l_nSlot, GL_SPECULAR), {l_c.x, l_c.y, l_c.z, 1.0f}, "specular");
        ExpectNear(ReadLight(1 + l_nSlot, GL_AMBIENT), {0.0f, 0.0f, 0.0f, 1.0f}, "ambient");
    }
    // 9 / (2 r^2) for radius 10.
    const std::vector<qdv::test::GLCall> l_attenuations = m_recorder.CallsOf("glLightf");
    // One glLightf call for each loaded light, the quadratic term. For radius 10 it is 9 / 200 =
    // 0.045, and at the distance of the radius the term always comes to 4.5: 0.045 * 100.
    ASSERT_EQ(l_attenuations.size(), 7u);
    EXPECT_EQ(static_cast<GLenum>(l_attenuations[0].m_args[1]), GL_QUADRATIC_ATTENUATION);
    EXPECT_FLOAT_EQ(static_cast<float>(l_attenuations[0].m_args[2]), 0.045f);

    // Radii up to 0.1 count as 0.1.
    for (const float l_fRadius : {0.1f, 0.05f, 0.0f}) {
        m_recorder.Clear();
        // With the floor the factor is 9 / (2 * 0.01) = 450. Without it a radius of 0 would divide
        // by zero.
        LightManager::SetupGLLight(0, Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, l_fRadius, 0);
        ASSERT_EQ(m_recorder.CallsOf("glLightf").size(), 1u);
        EXPECT_FLOAT_EQ(static_cast<float>(m_recorder.CallsOf("glLightf")[0].m_args[2]), 450.0f) << l_fRadius;
    }
}

// Two separate rules meet here: UpdateForPoint drops black lights and lights of radius 0 from the
// candidates, and CompareLights places black lights behind coloured ones whatever their priority.
TEST_F(LightManagerTest, LightsWithoutColourOrRadiusAreNoCandidatesAndColourlessOnesStandFarAway)
{
    PartLight* l_pDark = MakeLight(Vector{1.0f, 0.0f, 0.0f}, Vector{0.0f, 0.0f, 0.0f}, 5.0f);
    PartLight* l_pPoint = MakeLight(Vector{2.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 0.0f);
    PartLight* l_pLit = MakeLight(Vector{3.0f, 4.0f, 7.0f}, Vector{0.5f, 0.0f, 0.0f}, 5.0f);
    for (PartLight* l_pLight : {l_pDark, l_pPoint, l_pLit}) {
        Offer(l_pLight);
    }
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    // A black light gets this fixed distance in place of its real one, which would be 1.
    EXPECT_EQ(l_pDark->m_fDistance, 100000.0f);
    // The square root of 3 * 3 + 4 * 4; the height of 7 does not enter.
    EXPECT_EQ(l_pLit->m_fDistance, 5.0f);
    ASSERT_EQ(Manager().GetCandidates().Num(), 1);
    EXPECT_EQ(Manager().GetCandidates()[0], l_pLit);

    // Without colour a light goes after one of a worse priority.
    l_pLit->m_nPriorityOverride = 9;
    EXPECT_EQ(LightManager::CompareLights(l_pDark, l_pLit), 1);
    EXPECT_EQ(LightManager::CompareLights(l_pLit, l_pDark), -1);
}

// The criteria apply in this order: restricted object, colour, priority, dynamic, distance. Each
// case starts from two equal lights and changes one criterion, and some also set a lower one the
// other way to show that it does not get a say.
TEST_F(LightManagerTest, CompareLightsIsOneOrderWithTheRestrictedObjectFirst)
{
    Gob l_restricted;
    Gob l_other;
    struct Case {
        const char* m_pName;
        std::function<void(PartLight&, PartLight&)> m_setup;
        // 1 means that a goes after b, -1 that it goes before. Every case is also checked with the
        // arguments swapped, which must give the opposite sign.
        int m_nExpected;  // of CompareLights(a, b)
    };
    const Case l_aCases[] = {
        {"the restricted object's light first",
         [&](PartLight& r_a, PartLight& r_b) {
             r_a.m_pObject = &l_other;
             r_b.m_pObject = &l_restricted;
             r_a.m_nPriorityOverride = 1;
         },
         1},
        {"both restricted: priority decides",
         [&](PartLight& r_a, PartLight& r_b) {
             r_a.m_pObject = &l_restricted;
             r_b.m_pObject = &l_restricted;
             r_b.m_nPriorityOverride = 1;
         },
         1},
        {"colour zero last", [](PartLight& r_a, PartLight&) { r_a.m_colour = Vector{0.0f, 0.0f, 0.0f}; }, 1},
        {"both colour zero: priority decides",
         [](PartLight& r_a, PartLight& r_b) {
             r_a.m_colour = r_b.m_colour = Vector{0.0f, 0.0f, 0.0f};
             r_a.m_nPriorityOverride = 4;
         },
         -1},
        {"lower priority number first", [](PartLight& r_a, PartLight&) { r_a.GetLightNode()->m_nLightPriority = 4; },
         -1},
        {"an override beats the node's priority",
         [](PartLight& r_a, PartLight& r_b) {
             r_a.GetLightNode()->m_nLightPriority = 3;
             r_b.m_nPriorityOverride = 2;
         },
         1},
        {"dynamic before static", [](PartLight& r_a, PartLight&) { r_a.m_nIsDynamic = 0; }, 1},
        {"nearer first", [](PartLight& r_a, PartLight&) { r_a.m_fDistance = 0.5f; }, -1},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        // CompareLights is static and takes no scene, yet it obeys this restriction. In the cases
        // that set no object neither light belongs to the restricted one, so the later criteria
        // decide.
        m_scene.SetLightRestriction(&l_restricted);
        PartLight* l_pA = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f);
        PartLight* l_pB = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f);
        // No update runs in this test, so the distances are set by hand.
        l_pA->m_fDistance = l_pB->m_fDistance = 1.0f;
        l_case.m_setup(*l_pA, *l_pB);
        EXPECT_EQ(LightManager::CompareLights(l_pA, l_pB), l_case.m_nExpected);
        EXPECT_EQ(LightManager::CompareLights(l_pB, l_pA), -l_case.m_nExpected);
    }
    // Two lights alike in everything still have an order, the same both ways round.
    PartLight* l_pA = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f);
    PartLight* l_pB = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f);
    // A sort needs a consistent answer for ties. Which of the two goes first is left open; only a
    // light compared with itself gives 0.
    EXPECT_EQ(LightManager::CompareLights(l_pA, l_pB), -LightManager::CompareLights(l_pB, l_pA));
    EXPECT_NE(LightManager::CompareLights(l_pA, l_pB), 0);
    EXPECT_EQ(LightManager::CompareLights(l_pA, l_pA), 0);
}

// Each selection call moves the fade by the frame time, even though the clock does not move
// between calls. The first choice gives one step of 0.125, later ones two steps each, and fading
// out takes one step per call.
TEST_F(LightManagerTest, AFadingLightComesInTwiceAsFastAsItFadesOutAndThenLeaves)
{
    // Frame time 0.125: a fade step is exactly one eighth.
    PartLight* l_pFading = MakeLight(Vector{1.0f, 0.0f, 0.0f}, Vector{0.8f, 0.4f, 0.0f}, 10.0f);
    l_pFading->GetLightNode()->m_nFadingLight = 1;
    PartLight* l_pSteady = MakeLight(Vector{-1.0f, 0.0f, 0.0f}, Vector{0.0f, 0.0f, 1.0f}, 10.0f);
    // The better priority pins the steady light to slot 0, so the fading light stays in slot 1 and
    // can be read from the same GL light throughout.
    l_pSteady->m_nPriorityOverride = 1;  // GL light 1, the fading one GL light 2
    Offer(l_pFading);
    Offer(l_pSteady);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});

    // 0.875 plus two steps would be 1.125, so the fifth value is capped at 1. All values are
    // multiples of 1/8 and compare exactly.
    const float l_afIn[] = {0.125f, 0.375f, 0.625f, 0.875f, 1.0f, 1.0f};
    for (size_t l_nCall = 0; l_nCall < std::size(l_afIn); ++l_nCall) {
        SCOPED_TRACE(l_nCall + 1);
        Manager().SelectAllLights();
        EXPECT_EQ(l_pFading->m_fFirstFade, l_afIn[l_nCall]);
        // The fade scales the colour sent to GL: on the second call red is 0.8 * 0.375 = 0.3.
        ExpectNear(ReadLight(2, GL_DIFFUSE), {0.8f * l_afIn[l_nCall], 0.4f * l_afIn[l_nCall], 0.0f, 1.0f}, "fading");
        // A light that does not fade is at full strength from its first choice on.
        ExpectNear(ReadLight(1, GL_DIFFUSE), {0.0f, 0.0f, 1.0f, 1.0f}, "steady");
    }

    // No longer offered: one step down each call, zero after eight, gone on the ninth.
    Manager().ClearFrameLights();
    Manager().AddFrameLight(l_pSteady);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    for (int l_nCall = 1; l_nCall <= 8; ++l_nCall) {
        SCOPED_TRACE(l_nCall);
        Manager().SelectAllLights();
        // After the eighth call the fade is 0, yet the light still holds its slot and its GL light
        // is still on, now black. Only the next call drops it.
        ASSERT_EQ(Manager().GetFullSelection().IndexOf(l_pFading), 1);
        EXPECT_EQ(l_pFading->m_fFirstFade, 1.0f - 0.125f * static_cast<float>(l_nCall));
        EXPECT_TRUE(IsLightOn(2));
    }
    Manager().SelectAllLights();
    EXPECT_EQ(Manager().GetFullSelection().IndexOf(l_pFading), -1);
    EXPECT_FALSE(IsLightOn(2));
    EXPECT_TRUE(IsLightOn(1));

    // However short the frame, a fade moves by at least 0.02.
    SetFrameTime(2);
    PartLight* l_pLate = MakeLight(Vector{0.0f, 1.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 10.0f);
    l_pLate->GetLightNode()->m_nFadingLight = 1;
    Offer(l_pLate);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    Manager().SelectAllLights();
    EXPECT_FLOAT_EQ(l_pLate->m_fFirstFade, 0.02f);
}

// Each selection has its own fade: the first belongs to the full selection, the second to the
// dynamic one. An object lit by one kind therefore does not disturb the fading of the other.
TEST_F(LightManagerTest, TheDynamicSelectionTakesOnlyDynamicLightsWithTheirSecondFade)
{
    PartLight* l_pDynamic = MakeLight(Vector{1.0f, 0.0f, 0.0f}, Vector{0.5f, 0.5f, 0.5f}, 10.0f);
    PartLight* l_pStatic = MakeLight(Vector{2.0f, 0.0f, 0.0f}, Vector{0.5f, 0.5f, 0.5f}, 10.0f);
    l_pStatic->m_nIsDynamic = 0;
    Offer(l_pDynamic);
    Offer(l_pStatic);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    Manager().SelectDynamicLights();
    ASSERT_EQ(Manager().GetDynamicSelection().Num(), 1);
    EXPECT_EQ(Manager().GetDynamicSelection()[0], l_pDynamic);
    // Compares addresses: the current selection is the very list that the last Select call filled.
    EXPECT_EQ(&Manager().GetCurrentSelection(), &Manager().GetDynamicSelection());
    EXPECT_EQ(l_pDynamic->m_fSecondFade, 1.0f);
    // The full selection has not been made in this test, so its fade has not moved from 0.
    EXPECT_EQ(l_pDynamic->m_fFirstFade, 0.0f);
    EXPECT_FALSE(IsLightOn(2));

    // The selected light's own GL light is switched alone.
    EXPECT_EQ(Manager().DisableSelectedLight(l_pDynamic), 1);
    EXPECT_FALSE(IsLightOn(1));
    EXPECT_EQ(Manager().EnableSelectedLight(l_pDynamic), 1);
    EXPECT_TRUE(IsLightOn(1));
    EXPECT_EQ(Manager().DisableSelectedLight(l_pStatic), 0);
}

// The restricted object's light is the worst of the three by priority (9 against 5) and the
// farthest away, yet it is sorted first and is the only one chosen.
TEST_F(LightManagerTest, WithALightRestrictionOnlyThatObjectsLightsAreChosen)
{
    Gob l_restricted;
    Gob l_other;
    PartLight* l_pOwn = MakeLight(Vector{5.0f, 0.0f, 0.0f}, Vector{0.5f, 0.5f, 0.5f}, 10.0f, &l_restricted);
    l_pOwn->m_nPriorityOverride = 9;
    PartLight* l_pNear = MakeLight(Vector{1.0f, 0.0f, 0.0f}, Vector{0.5f, 0.5f, 0.5f}, 10.0f, &l_other);
    PartLight* l_pStatic = MakeLight(Vector{1.0f, 1.0f, 0.0f}, Vector{0.5f, 0.5f, 0.5f}, 10.0f);
    for (PartLight* l_pLight : {l_pNear, l_pStatic, l_pOwn}) {
        Offer(l_pLight);
    }
    // Has to be set before the update, because the candidates are sorted there.
    m_scene.SetLightRestriction(&l_restricted);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    // The restriction does not shorten the candidate list; the other lights are passed over when
    // the selection is made.
    ASSERT_EQ(Manager().GetCandidates().Num(), 3);
    EXPECT_EQ(Manager().GetCandidates()[0], l_pOwn);
    Manager().SelectAllLights();
    ASSERT_EQ(Manager().GetFullSelection().Num(), 1);
    EXPECT_EQ(Manager().GetFullSelection()[0], l_pOwn);
    EXPECT_FALSE(IsLightOn(2));
}

// A state of 0 or 1 decides for both kinds of selection. With -1 the headlight is on for the
// dynamic selection and off for the full one.
TEST_F(LightManagerTest, TheHeadlightFollowsItsStateAndStandsAtTheCamera)
{
    Camera l_camera;
    l_camera.SetPosition(1.0f, 2.0f, 3.0f);
    SetCurrentCamera(&l_camera);
    struct Case {
        const char* m_pName;
        int32_t m_nState;
        bool m_bDynamic;
        bool m_bOn;
    };
    const Case l_aCases[] = {
        {"unknown, full selection", -1, false, false}, {"unknown, dynamic selection", -1, true, true},
        {"on, full selection", 1, false, true},        {"off, dynamic selection", 0, true, false},
        {"on, dynamic selection", 1, true, true},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        GetLumContextState().m_nHeadlightState = l_case.m_nState;
        // Switched off directly at the driver, so a headlight left on by the previous case cannot
        // pass for this one's. The selection has to switch it on again even where the case before
        // had it on.
        Driver().glDisable(GL_LIGHT0);
        if (l_case.m_bDynamic) {
            Manager().SelectDynamicLights();
        } else {
            Manager().SelectAllLights();
        }
        EXPECT_EQ(IsLightOn(0), l_case.m_bOn);
        // Answers the resolved state: for -1 it follows the kind of selection made last.
        EXPECT_EQ(GetHeadlightState(), l_case.m_bOn ? 1 : 0);
        if (l_case.m_bOn) {
            ExpectNear(ReadLight(0, GL_POSITION), {1.0f, 2.0f, 3.0f, 1.0f}, "position");
            ExpectNear(ReadLight(0, GL_DIFFUSE), {0.8f, 0.8f, 0.8f, 1.0f}, "diffuse");
            ExpectNear(ReadLight(0, GL_AMBIENT), {0.2f, 0.2f, 0.2f, 1.0f}, "ambient");
        }
    }
}

// A line with too few numbers, or with a word among the first six values, must leave both colours
// as they were. A seventh value is ignored, '=' may stand after the name, and a negative number is
// stored unclamped.
TEST_F(LightManagerTest, SetHeadlightPropertiesTakesSixNumbersOrAnswersItsUsage)
{
    struct Case {
        const char* m_pLine;
        const char* m_pAnswer;
        Vector m_diffuse;
        Vector m_ambient;
    };
    const char* l_pUsage = "Usage: setheadlightproperties <diffuse rgb> <ambient rgb>";
    const Vector l_grey{0.8f, 0.8f, 0.8f};
    const Vector l_dark{0.2f, 0.2f, 0.2f};
    const Case l_aCases[] = {
        {"setheadlightproperties 0.1 0.2 0.3", l_pUsage, l_grey, l_dark},
        {"setheadlightproperties", l_pUsage, l_grey, l_dark},
        {"setheadlightproperties 1 2 3 4 5 x", l_pUsage, l_grey, l_dark},
        {"setheadlightproperties 0.5 0.25 1 0.125 0 -1", "Success", {0.5f, 0.25f, 1.0f}, {0.125f, 0.0f, -1.0f}},
        {"setheadlightproperties=1 1 1 0 0 0 9", "Success", {1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pLine);
        // Starting from known colours before each line shows that a refused line has written
        // nothing, not even the five numbers that came before the 'x'.
        SetHeadlightProperties(0.8f, 0.8f, 0.8f, 0.2f, 0.2f, 0.2f);
        EXPECT_STREQ(RunConsoleCommand(l_case.m_pLine), l_case.m_pAnswer);
        EXPECT_EQ(GetHeadlightDiffuse(), l_case.m_diffuse);
        EXPECT_EQ(GetHeadlightAmbient(), l_case.m_ambient);
    }
}

// Each selected light adds colour * fade * (1 - distance / radius), and nothing from its radius
// outwards. The floor of 0.01 keeps the division defined when the radius is 0.
TEST_F(LightManagerTest, LightAtAPointFallsOffToTheRadiusAndARadiusOfZeroCountsAsOneHundredth)
{
    PartLight* l_pWide = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{0.4f, 0.2f, 0.8f}, 4.0f);
    // It needs a real radius while the lights are chosen, since a light of radius 0 would be no
    // candidate.
    PartLight* l_pTiny = MakeLight(Vector{10.0f, 0.0f, 0.0f}, Vector{0.6f, 0.6f, 0.6f}, 4.0f);
    l_pWide->GetLightNode()->m_nFadingLight = 1;
    Offer(l_pWide);
    Offer(l_pTiny);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    Manager().SelectAllLights();
    Manager().SelectAllLights();  // first fade of the wide light 0.375
    // The radius controller may take a chosen light's radius to 0.
    l_pTiny->m_fRadius = 0.0f;
    // Switched off so that the expected values hold the two lights alone.
    GetLumContextState().m_nHeadlightState = 0;

    struct Case {
        const char* m_pName;
        Vector m_point;
        Vector m_expected;
    };
    // First case: green is 0.2 * 0.5 * 0.375 = 0.0375. Third case: 0.005 of the 0.01 counted as
    // radius leaves half of 0.6, which is 0.3. The wide light ends at 4, so it adds nothing around
    // x = 10.
    const Case l_aCases[] = {
        // 1 - 2/4 of the colour, at the wide light's first fade of 0.375
        {"half way out of the wide light", {0.0f, 0.0f, 2.0f}, {0.075f, 0.0375f, 0.15f}},
        {"beyond every radius", {5.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"half a hundredth from the tiny light", {10.005f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f}},
        {"two hundredths from it", {10.0f, 0.02f, 0.0f}, {0.0f, 0.0f, 0.0f}},
        {"on the tiny light itself", {10.0f, 0.0f, 0.0f}, {0.6f, 0.6f, 0.6f}},
    };
    for (const Case& l_case : l_aCases) {
        SCOPED_TRACE(l_case.m_pName);
        const Vector l_light = Manager().ComputeLightAtPoint(l_case.m_point, nullptr);
        // The tolerance is wide because the rounding in 10.005f is divided by 0.01 and so grows a
        // hundredfold.
        EXPECT_NEAR(l_light.x, l_case.m_expected.x, 2e-4f);
        EXPECT_NEAR(l_light.y, l_case.m_expected.y, 2e-4f);
        EXPECT_NEAR(l_light.z, l_case.m_expected.z, 2e-4f);
    }

    // Excluded lights are left out; the headlight adds its two colours and no component passes 1.
    List<PartLight*> l_excluded;
    // The wide light does not reach this point and the headlight is off, so with the tiny light
    // excluded the sum is exactly 0.
    l_excluded.Add(l_pTiny);
    EXPECT_EQ(Manager().ComputeLightAtPoint(Vector{10.0f, 0.0f, 0.0f}, &l_excluded), (Vector{0.0f, 0.0f, 0.0f}));
    // At -1 the headlight counts here, although the last selection was a full one. Red is 0.6 +
    // 0.5 + 0.1 = 1.2, capped at 1; green is 0.6 + 0.1 + 0.1 = 0.8; blue is 0.6 + 0.2 + 0.1 = 0.9.
    GetLumContextState().m_nHeadlightState = -1;
    SetHeadlightProperties(0.5f, 0.1f, 0.2f, 0.1f, 0.1f, 0.1f);
    const Vector l_lit = Manager().ComputeLightAtPoint(Vector{10.0f, 0.0f, 0.0f}, nullptr);
    EXPECT_EQ(l_lit.x, 1.0f);
    EXPECT_NEAR(l_lit.y, 0.8f, 2e-4f);
    EXPECT_NEAR(l_lit.z, 0.9f, 2e-4f);
}

// RemoveLight works in two strengths. With 0 the light leaves the scene's lists but may stay in
// the selection for now; with 1 every list drops it, which is needed before the part is destroyed.
TEST_F(LightManagerTest, ListsFileLightsByKindAndAForgottenLightLeavesEveryList)
{
    Gob l_owner;
    PartLight* l_pOwned = MakeLight(Vector{1.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f, &l_owner);
    l_pOwned->m_nShadow = 1;
    PartLight* l_pStatic = MakeLight(Vector{2.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f);
    l_pStatic->m_nIsDynamic = 0;
    l_pStatic->m_nAffectDynamic = 0;
    // The owner is moved before the light is added, because the world position is checked right
    // after adding, before any update: (1, 0, 0) carried by (0, 10, 0).
    l_owner.SetPosition(0.0f, 10.0f, 0.0f);
    Offer(l_pOwned);
    // Offered twice on purpose: neither list takes the same light a second time.
    Offer(l_pOwned);
    Offer(l_pStatic);
    EXPECT_EQ(Manager().GetAllLights().Num(), 2);
    EXPECT_EQ(Manager().GetFrameLights().Num(), 2);
    EXPECT_EQ(Manager().GetStaticLights().Num(), 1);
    EXPECT_EQ(Manager().GetStaticLights()[0], l_pStatic);
    ASSERT_EQ(Manager().GetOwnedDynamicLights().Num(), 1);
    EXPECT_EQ(Manager().GetOwnedDynamicLights()[0], l_pOwned);
    // Added at its world place: the owner carries it.
    EXPECT_EQ(l_pOwned->m_worldPosition, (Vector{1.0f, 10.0f, 0.0f}));

    Manager().UpdateForPoint(Vector{0.0f, 10.0f, 0.0f});
    Manager().SelectAllLights();
    // The static light casts no shadow, so the owned one is the sole answer.
    EXPECT_EQ(Manager().ChooseShadowLights(0).Num(), 1);
    ASSERT_EQ(Manager().GetFullSelection().Num(), 2);

    // Kept history: out of the scene's lists; once no longer offered it leaves the selection at
    // once, where a light of the scene would fade out first.
    Manager().RemoveLight(l_pOwned, 0);
    EXPECT_EQ(Manager().GetAllLights().IndexOf(l_pOwned), -1);
    EXPECT_EQ(Manager().GetOwnedDynamicLights().Num(), 0);
    EXPECT_GE(Manager().GetFullSelection().IndexOf(l_pOwned), 0);
    Manager().ClearFrameLights();
    Manager().AddFrameLight(l_pStatic);
    Manager().UpdateForPoint(Vector{0.0f, 10.0f, 0.0f});
    Manager().SelectAllLights();
    EXPECT_EQ(Manager().GetFullSelection().IndexOf(l_pOwned), -1);

    // Forgotten: nothing of the manager names it any more, so the part may die.
    Offer(l_pOwned);
    Manager().UpdateForPoint(Vector{0.0f, 10.0f, 0.0f});
    Manager().SelectAllLights();
    Manager().ChooseShadowLights(0);
    Manager().RemoveLight(l_pOwned, 1);
    for (const List<PartLight*>* l_pList :
         {&Manager().GetAllLights(), &Manager().GetFrameLights(), &Manager().GetCandidates(),
          &Manager().GetShadowCandidates(), &Manager().GetDynamicShadowCandidates(), &Manager().GetFullSelection(),
          &Manager().GetDynamicSelection()}) {
        EXPECT_EQ(l_pList->IndexOf(l_pOwned), -1);
    }
    EXPECT_EQ(Manager().ChooseShadowLights(0).Num(), 0);
}

// The two searches measure differently. CollectLightsNear tests x and y separately and fills the
// frame's lights; EnableLightsNear uses the true distance, loads GL lights directly and answers
// how many.
TEST_F(LightManagerTest, LightsNearAPointAreCollectedInThePlaneAndEnabledInSpace)
{
    PartLight* l_pClose = MakeLight(Vector{3.0f, 0.0f, 9.0f}, Vector{1.0f, 0.0f, 0.0f}, 1.0f);
    PartLight* l_pStatic = MakeLight(Vector{0.5f, 0.0f, 0.0f}, Vector{0.0f, 1.0f, 0.0f}, 1.0f);
    l_pStatic->m_nIsDynamic = 0;
    l_pStatic->m_nAffectDynamic = 0;
    PartLight* l_pAffecting = MakeLight(Vector{0.0f, 2.0f, 0.0f}, Vector{0.0f, 0.0f, 1.0f}, 1.0f);
    l_pAffecting->m_nIsDynamic = 0;
    // 4 - 1 is exactly 3, and the limit itself does not count, so this light stays out of the
    // collection.
    PartLight* l_pFar = MakeLight(Vector{0.0f, 4.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 1.0f);
    for (PartLight* l_pLight : {l_pClose, l_pStatic, l_pAffecting, l_pFar}) {
        Manager().AddLight(l_pLight);
    }
    // |dx| - r and |dy| - r below 3; the height does not count; static lights never come.
    Manager().CollectLightsNear(Vector{0.0f, 0.0f, 0.0f}, 3.0f);
    ASSERT_EQ(Manager().GetFrameLights().Num(), 2);
    EXPECT_EQ(Manager().GetFrameLights()[0], l_pClose);
    EXPECT_EQ(Manager().GetFrameLights()[1], l_pAffecting);

    // In space, within radius + 1.5: the close light is 9.5 away, too far; dynamic-only drops the
    // affecting light.
    EXPECT_EQ(Manager().EnableLightsNear(Vector{0.0f, 0.0f, 0.0f}, 1.5f, 0), 1);
    ExpectNear(ReadLight(1, GL_DIFFUSE), {0.0f, 0.0f, 1.0f, 1.0f}, "affecting");
    EXPECT_TRUE(IsLightOn(1));
    EXPECT_FALSE(IsLightOn(2));
    EXPECT_EQ(Manager().EnableLightsNear(Vector{0.0f, 0.0f, 0.0f}, 1.5f, 1), 0);
    EXPECT_FALSE(IsLightOn(1));
    // The reach is 1 + 9 = 10. The close light is about 3.2 away and the far one about 8.9, so
    // both count, though the far one was never collected: the search does not stop at the frame's
    // lights. The affecting light is in reach too but is not dynamic.
    EXPECT_EQ(Manager().EnableLightsNear(Vector{0.0f, 0.0f, 8.0f}, 9.0f, 1), 2);
}

// The manager switches its slots for every object it lights: a slot already switched that way
// costs no call, until the switches are forgotten (a new context, a new frame).
TEST_F(LightManagerTest, ASlotAlreadySwitchedThatWayIsNotSwitchedAgain)
{
    Manager().AddLight(MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 5.0f));
    // Counts the switches since the last clear and then clears the record, so each use reports
    // just the call before it. GL light 0 is left out, as the headlight is not one of the slots.
    auto l_switches = [&] {
        size_t l_nSwitches = 0;
        for (const qdv::test::GLCall& r_call : m_recorder.Calls()) {
            const bool l_bSwitch = r_call.m_sName == "glEnable" || r_call.m_sName == "glDisable";
            if (l_bSwitch && r_call.m_args[0] >= GL_LIGHT1 && r_call.m_args[0] <= GL_LIGHT7) {
                ++l_nSwitches;
            }
        }
        m_recorder.Clear();
        return l_nSwitches;
    };
    m_recorder.Clear();
    EXPECT_EQ(Manager().EnableLightsNear(Vector{1.0f, 0.0f, 0.0f}, 2.0f, 0), 1);
    // SetUp forgot the switches, so every slot's state is unknown: one is switched on and six are
    // switched off.
    EXPECT_EQ(l_switches(), 7u);
    EXPECT_EQ(Manager().EnableLightsNear(Vector{2.0f, 0.0f, 0.0f}, 2.0f, 0), 1);
    EXPECT_EQ(l_switches(), 0u);
    // Out of reach: only the one slot that was on goes off.
    EXPECT_EQ(Manager().EnableLightsNear(Vector{50.0f, 0.0f, 0.0f}, 2.0f, 0), 0);
    EXPECT_EQ(l_switches(), 1u);
    EXPECT_FALSE(IsLightOn(1));
    // All seven are already off in GL, but with the memory gone each has to be switched off once
    // more.
    ForgetGLLightSwitches();
    EXPECT_EQ(Manager().EnableLightsNear(Vector{50.0f, 0.0f, 0.0f}, 2.0f, 0), 0);
    EXPECT_EQ(l_switches(), 7u);
}

// The argument picks the kind of choice: 2 looks for one long-lasting shadow light by priority, 1
// follows the dynamic candidates and fades their shadows.
TEST_F(LightManagerTest, ShadowLightsAreChosenByKindAndFadeInAndOut)
{
    // Kind 2: the static or sun-wide shadow light of the smallest priority below 6.
    PartLight* l_pSun = MakeLight(Vector{0.0f, 0.0f, 100.0f}, Vector{1.0f, 1.0f, 1.0f}, 1000.0f);
    l_pSun->m_nShadow = 1;
    l_pSun->GetLightNode()->m_nLightPriority = 4;
    PartLight* l_pLamp = MakeLight(Vector{0.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 8.0f);
    l_pLamp->m_nShadow = 1;
    l_pLamp->m_nIsDynamic = 0;
    l_pLamp->GetLightNode()->m_nLightPriority = 3;
    PartLight* l_pTorch = MakeLight(Vector{2.0f, 0.0f, 0.0f}, Vector{1.0f, 1.0f, 1.0f}, 8.0f);
    l_pTorch->m_nShadow = 1;
    // The best priority of the three, but this light is dynamic with a small radius, so kind 2
    // does not consider it.
    l_pTorch->GetLightNode()->m_nLightPriority = 1;
    // The sun is not offered in this frame: the static choice looks at every light of the scene.
    Manager().AddLight(l_pSun);
    Offer(l_pLamp);
    Offer(l_pTorch);
    const List<PartLight*>& l_static = Manager().ChooseShadowLights(2);
    ASSERT_EQ(l_static.Num(), 1);
    EXPECT_EQ(l_static[0], l_pLamp);
    EXPECT_EQ(Manager().GetChosenShadowLight(), l_pLamp);
    // 6 is no longer below the limit of 6, so the sun with its 4 takes over.
    l_pLamp->GetLightNode()->m_nLightPriority = 6;
    EXPECT_EQ(Manager().ChooseShadowLights(2)[0], l_pSun);

    // Kind 1: the first dynamic shadow candidate in range; in over 0.3 s, out twice as fast.
    SetFrameTime(100);
    l_pTorch->m_fShadowRadius = 3.0f;
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    const List<PartLight*>& l_dynamic = Manager().ChooseShadowLights(1);
    ASSERT_EQ(l_dynamic.Num(), 1);
    EXPECT_EQ(l_dynamic[0], l_pTorch);
    EXPECT_FLOAT_EQ(l_pTorch->m_fShadowFade, 0.33333332f);
    Manager().ChooseShadowLights(1);
    EXPECT_FLOAT_EQ(l_pTorch->m_fShadowFade, 0.66666664f);
    Manager().ChooseShadowLights(1);
    EXPECT_EQ(l_pTorch->m_fShadowFade, 1.0f);
    // Out of its shadow radius it stays in the answer while its fade is above 0: it loses two
    // steps and gains one in the answer.
    Manager().UpdateForPoint(Vector{-2.0f, 0.0f, 0.0f});
    ASSERT_EQ(Manager().ChooseShadowLights(1).Num(), 1);
    EXPECT_NEAR(l_pTorch->m_fShadowFade, 0.6666667f, 1e-6f);
    EXPECT_EQ(Manager().ChooseShadowLights(1).Num(), 0);
    EXPECT_EQ(l_pTorch->m_fShadowFade, 0.0f);
}

// The program text and the register loads must agree, so both are checked. Registers are handed
// out downwards: c[92] to c[89] for the camera, c[88] for its position, then five for each light
// from c[87] on, in the order position, ambient, diffuse, one more colour, attenuation.
TEST_F(LightManagerTest, TheLightingCodeCoversTheHeadlightAndTheSelectedLightsWithTheirRegisters)
{
    Camera l_camera;
    l_camera.SetPosition(1.0f, 2.0f, 3.0f);
    // 90 degrees about z: rows (0 -1 0), (1 0 0), (0 0 1).
    l_camera.SetOrientation(Quaternion{std::sqrt(0.5f), 0.0f, 0.0f, std::sqrt(0.5f)});
    SetCurrentCamera(&l_camera);
    PartLight* l_pLit = MakeLight(Vector{4.0f, 0.0f, 1.0f}, Vector{0.8f, 0.6f, 0.4f}, 3.0f);
    PartLight* l_pAmbient = MakeLight(Vector{5.0f, 0.0f, 1.0f}, Vector{0.1f, 0.2f, 0.3f}, 2.0f);
    // An ambient-only light loads its colour as ambient and black as diffuse, and its code has the
    // ambient term alone. The ordinary light is the reverse.
    l_pAmbient->m_nAmbientOnly = 1;
    Offer(l_pLit);
    Offer(l_pAmbient);
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    Manager().SelectAllLights();
    // Read when the program is built, so it can change after the selection.
    GetLumContextState().m_nHeadlightState = 1;
    m_recorder.Clear();

    // The code is appended, so text that is already there must survive.
    std::string l_sText = "head;";
    Manager().BuildLightingProgram(l_sText, 8, 0);
    // For the two lights DST yields (1, d, d*d) from the squared distance and its inverse root.
    // DP3 with (1, 0, k) then makes 1 + k*d*d, and RCP turns that into the attenuation. The
    // headlight has no such part and does not weaken with distance, but it carries both an ambient
    // and a diffuse term.
    EXPECT_EQ(l_sText,
              "head;"
              "ADD R9, R9, c[93];DP4 R0.x, R10, c[92];DP4 R0.y, R10, c[91];DP4 R0.z, R10, c[90];"
              "DP4 R0.w, R10, c[89];MOV R10, R0;DP3 R0.x, R11, c[92];DP3 R0.y, R11, c[91];DP3 R0.z, R11, c[90];"
              "MOV R11, R0;MOV R0, c[87];ADD R1, -R10, R0;DP3 R1.w, R1, R1;RSQ R1.w, R1.w;MUL R1, R1, R1.w;"
              "DP3 R0.x, R11, R1;LIT R0, R0;MUL R1, R0.x, c[86];MAD R9.xyzw, R1, c[95], R9;MUL R1, R0.y, c[85];"
              "MAD R9.xyzw, R1, c[94], R9;ADD R0, -R10, c[82];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;MUL R2, R0, R1.w;"
              "DST R3, R0.w, R1.w;DP3 R3.w, R3, c[78];RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;MUL R0, R0, R3.w;"
              "MUL R1, R0.y, c[80];MAD R9.xyzw, R1, c[94], R9;ADD R0, -R10, c[77];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;"
              "MUL R2, R0, R1.w;DST R3, R0.w, R1.w;DP3 R3.w, R3, c[73];RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;"
              "MUL R0, R0, R3.w;MUL R1, R0.x, c[76];MAD R9.xyzw, R1, c[95], R9;MUL o[COL0], R9, c[15].xxxw;");

    struct Register {
        int m_nIndex;
        Vec4 m_value;
    };
    // The same 9 / (2 r^2) as for GL lights: 0.5 for radius 3 and 1.125 for radius 2.
    const float l_fK3 = 9.0f / 18.0f;
    const float l_fK2 = 9.0f / 8.0f;
    // Rows 92 to 90 hold the camera's rotation with its position in w, so DP4 takes a point from
    // camera space to the world: (x, y, z) becomes (1 - y, 2 + x, 3 + z). Normals go through DP3,
    // which leaves the position out.
    const Register l_aExpected[] = {
        {92, {0.0f, -1.0f, 0.0f, 1.0f}}, {91, {1.0f, 0.0f, 0.0f, 2.0f}},  {90, {0.0f, 0.0f, 1.0f, 3.0f}},
        {89, {0.0f, 0.0f, 0.0f, 1.0f}},  {15, {1.0f, 1.0f, 1.0f, 1.0f}},  {88, {1.0f, 2.0f, 3.0f, 0.0f}},
        {87, {1.0f, 2.0f, 3.0f, 0.0f}},  {86, {0.2f, 0.2f, 0.2f, 1.0f}},  {85, {0.8f, 0.8f, 0.8f, 1.0f}},
        {84, {0.0f, 0.0f, 0.0f, 1.0f}},  {83, {1.0f, 1.0f, 1.0f, 1.0f}},  {82, {4.0f, 0.0f, 1.0f, 0.0f}},
        {81, {0.0f, 0.0f, 0.0f, 1.0f}},  {80, {0.8f, 0.6f, 0.4f, 1.0f}},  {79, {0.0f, 0.0f, 0.0f, 1.0f}},
        {78, {1.0f, 0.0f, l_fK3, 1.0f}}, {77, {5.0f, 0.0f, 1.0f, 0.0f}},  {76, {0.1f, 0.2f, 0.3f, 1.0f}},
        {75, {0.0f, 0.0f, 0.0f, 1.0f}},  {74, {0.0f, 0.0f, 0.0f, 1.0f}},  {73, {1.0f, 0.0f, l_fK2, 1.0f}},
    };
    const std::vector<qdv::test::GLCall> l_loads = m_recorder.CallsOf("glProgramParameter4fNV");
    // Order and number count as well as values: a missing, extra or repeated load fails the test.
    ASSERT_EQ(l_loads.size(), std::size(l_aExpected));
    for (size_t i = 0; i < l_loads.size(); ++i) {
        SCOPED_TRACE(l_loads[i].m_sText);
        EXPECT_EQ(static_cast<GLenum>(l_loads[i].m_args[0]), GL_VERTEX_PROGRAM_NV);
        EXPECT_EQ(static_cast<int>(l_loads[i].m_args[1]), l_aExpected[i].m_nIndex);
        // Arguments 0 and 1 are the target and the register index; the four values follow.
        for (int c = 0; c < 4; ++c) {
            EXPECT_NEAR(l_loads[i].m_args[2 + c], l_aExpected[i].m_value[c], 1e-6);
        }
    }

    // Headlight off: the first light takes c[87] on; room for one light writes one.
    GetLumContextState().m_nHeadlightState = 0;
    l_sText.clear();
    // Two lights are selected, but there is room for one, so the first in the selection gets it.
    Manager().BuildLightingProgram(l_sText, 1, 0);
    EXPECT_EQ(l_sText,
              "ADD R9, R9, c[93];DP4 R0.x, R10, c[92];DP4 R0.y, R10, c[91];DP4 R0.z, R10, c[90];"
              "DP4 R0.w, R10, c[89];MOV R10, R0;DP3 R0.x, R11, c[92];DP3 R0.y, R11, c[91];DP3 R0.z, R11, c[90];"
              "MOV R11, R0;ADD R0, -R10, c[87];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;MUL R2, R0, R1.w;"
              "DST R3, R0.w, R1.w;DP3 R3.w, R3, c[83];RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;MUL R0, R0, R3.w;"
              "MUL R1, R0.y, c[85];MAD R9.xyzw, R1, c[94], R9;MUL o[COL0], R9, c[15].xxxw;");

    // The dynamic selection is empty: the fixed part alone.
    l_sText.clear();
    // SelectDynamicLights has not been called in this test. What remains is 11 instructions: the
    // added base colour, the transforms of position and normal, and the final write to COL0.
    Manager().BuildLightingProgram(l_sText, 8, 1);
    EXPECT_EQ(CountVertexProgramInstructions(l_sText), 11);

    // Suspended shadow lights are left out: the ambient light moves up to c[87].
    l_pLit->m_nShadow = 1;
    Manager().UpdateForPoint(Vector{0.0f, 0.0f, 0.0f});
    // Works on the selection as it stands: GL light 1 goes off while the ambient light keeps GL
    // light 2. Only the register blocks are packed anew.
    Manager().SuspendShadowLights();
    EXPECT_TRUE(Manager().AreShadowLightsSuspended());
    EXPECT_FALSE(IsLightOn(1));
    EXPECT_TRUE(IsLightOn(2));
    l_sText.clear();
    Manager().BuildLightingProgram(l_sText, 8, 0);
    EXPECT_EQ(l_sText,
              "ADD R9, R9, c[93];DP4 R0.x, R10, c[92];DP4 R0.y, R10, c[91];DP4 R0.z, R10, c[90];"
              "DP4 R0.w, R10, c[89];MOV R10, R0;DP3 R0.x, R11, c[92];DP3 R0.y, R11, c[91];DP3 R0.z, R11, c[90];"
              "MOV R11, R0;ADD R0, -R10, c[87];DP3 R0.w, R0, R0;RSQ R1.w, R0.w;MUL R2, R0, R1.w;"
              "DST R3, R0.w, R1.w;DP3 R3.w, R3, c[83];RCP R3.w, R3.w;DP3 R0.x, R11, R2;LIT R0, R0;MUL R0, R0, R3.w;"
              "MUL R1, R0.x, c[86];MAD R9.xyzw, R1, c[95], R9;MUL o[COL0], R9, c[15].xxxw;");
    // Switches the light back on without a new selection.
    Manager().ResumeShadowLights();
    EXPECT_TRUE(IsLightOn(1));
    // No room: no code and no register loads.
    l_sText.clear();
    m_recorder.Clear();
    // Unlike an empty selection, which still yields the fixed part, a room of 0 produces nothing
    // at all.
    Manager().BuildLightingProgram(l_sText, 0, 0);
    EXPECT_EQ(l_sText, "");
    EXPECT_TRUE(m_recorder.Calls().empty());
}

}  // namespace lightmanager_test
