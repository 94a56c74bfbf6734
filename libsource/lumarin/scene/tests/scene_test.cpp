// The scene as the host and the engine use it: naming and the scene list, the published console
// variables, fog handed to GL, the drawing-order moves, sky blending, debug lines, the light and
// emitter parts of registered trees, and what a dying scene leaves behind.
#include "lumarin/scene.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/behavior.h"
#include "lumarin/camera.h"
#include "lumarin/consolefunc.h"
#include "lumarin/emitter.h"
#include "lumarin/gob.h"
#include "lumarin/lightmanager.h"
#include "lumarin/lumhost.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/shadow.h"
#include "testsupport/glrecorder.h"

namespace scene_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

// A clash is settled without regard to case and the new scene keeps its own spelling: "scene" and
// "scene1" are taken, so "SCENE" becomes "SCENE2".
TEST(SceneNames, NamesAreUniqueAmongScenesAndAFreedNameIsTakenAgain)
{
    auto l_pFirst = std::make_unique<Scene>("scene");
    auto l_pSecond = std::make_unique<Scene>("scene");
    auto l_pThird = std::make_unique<Scene>("SCENE");
    EXPECT_STREQ(l_pFirst->GetName(), "scene");
    EXPECT_STREQ(l_pSecond->GetName(), "scene1");
    EXPECT_STREQ(l_pThird->GetName(), "SCENE2");
    EXPECT_EQ(FindScene("Scene1"), l_pSecond.get());

    // With "scene1" gone while "scene" and "SCENE2" live on, the next scene gets the lowest free
    // number, 1, and not one past the highest in use.
    l_pSecond.reset();
    EXPECT_EQ(FindScene("scene1"), nullptr);
    // NewScene hands over a scene the caller must delete, hence the unique_ptr.
    std::unique_ptr<Scene> l_pAgain(NewScene("scene"));
    EXPECT_STREQ(l_pAgain->GetName(), "scene1");
    EXPECT_EQ(FindScene("scene1"), l_pAgain.get());
}

TEST(SceneNames, AnUnnamedScenePublishesNothingAndIsFoundOnlyByTheEmptyName)
{
    // Compared as a difference, since the console table is shared and may hold entries that have
    // nothing to do with scenes.
    const int l_nEntries = CountConsoleFuncs();
    Scene l_scene;
    EXPECT_EQ(CountConsoleFuncs(), l_nEntries);
    EXPECT_EQ(FindScene(""), &l_scene);
    EXPECT_EQ(FindScene("scene"), nullptr);
    EXPECT_EQ(l_scene.IsAnimationEnabled(), 1);
}

// One console line and the scene value it must reach.
struct VariableCase {
    // The line without its scene prefix: the test puts "varscene." in front, so "fog 1" runs as
    // "varscene.fog 1".
    const char* m_pLine;
    // A plain function pointer, so a reader may be a named function such as FogStart or a lambda
    // without captures.
    float (*m_pRead)(const Scene&);
    float m_fExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VariableCase; failures then name the console line instead of dumping the struct's bytes.
void PrintTo(const VariableCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pLine; }

class SceneVariable : public ::testing::TestWithParam<VariableCase> {};

TEST_P(SceneVariable, TheLineSetsTheSceneValue)
{
    Scene l_scene("varscene");
    // A scene of that name still alive would give this one a numbered name, and the command below
    // would then reach the other scene. Stopping here shows that cause directly.
    ASSERT_STREQ(l_scene.GetName(), "varscene");
    RunConsoleCommand((std::string("varscene.") + GetParam().m_pLine).c_str());
    EXPECT_FLOAT_EQ(GetParam().m_pRead(l_scene), GetParam().m_fExpected);
}

// GetFogRange is not const and returns both ends through references, while the table's readers
// take a const scene. The cast is well defined because the test's scene is itself not a const
// object.
float FogStart(const Scene& a_scene)
{
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    const_cast<Scene&>(a_scene).GetFogRange(l_fStart, l_fEnd);
    return l_fStart;
}

float FogEnd(const Scene& a_scene)
{
    float l_fStart = 0.0f;
    float l_fEnd = 0.0f;
    const_cast<Scene&>(a_scene).GetFogRange(l_fStart, l_fEnd);
    return l_fEnd;
}

// Each vector line is read back through a different component (z of the fog colour, y of the
// ambient, x of the focus), with three different numbers in the line, so swapped components show
// up. Fog mode 7 must come back as 7: the scene stores the number as given, and ApplyFog is what
// turns it into a GL mode.
INSTANTIATE_TEST_SUITE_P(
    EveryVariable, SceneVariable,
    ::testing::Values(
        VariableCase{"fog 1", [](const Scene& a_s) { return static_cast<float>(a_s.GetFogEnabled()); }, 1.0f},
        VariableCase{"fogstart 2.5", FogStart, 2.5f}, VariableCase{"fogend 90", FogEnd, 90.0f},
        VariableCase{"fogmode 7", [](const Scene& a_s) { return static_cast<float>(a_s.GetFogMode()); }, 7.0f},
        VariableCase{"fogdensity 0.75", [](const Scene& a_s) { return a_s.GetFogDensity(); }, 0.75f},
        VariableCase{"fogcolor 0.1 0.2 0.3", [](const Scene& a_s) { return a_s.GetFogColor().z; }, 0.3f},
        VariableCase{"ambient 0.4 0.5 0.6", [](const Scene& a_s) { return a_s.GetAmbientColor().y; }, 0.5f},
        VariableCase{"focus 7 8 9", [](const Scene& a_s) { return a_s.GetFocus().x; }, 7.0f}));

// "hall1" is also the beginning of "hall10". Withdrawing everything that starts with the dying
// scene's bare name would take "hall10.fog" along, so the match has to include the dot.
TEST(SceneVariables, ADyingSceneWithdrawsItsOwnVariablesOnly)
{
    auto l_pShort = std::make_unique<Scene>("hall1");
    Scene l_long("hall10");
    ASSERT_STREQ(l_long.GetName(), "hall10");
    ASSERT_NE(FindConsoleFunc("hall1.fog"), nullptr);
    l_pShort.reset();
    EXPECT_EQ(FindConsoleFunc("hall1.fog"), nullptr);
    EXPECT_EQ(FindConsoleFunc("hall1.ambient"), nullptr);
    EXPECT_NE(FindConsoleFunc("hall10.fog"), nullptr);
    EXPECT_NE(FindConsoleFunc("hall10.focus"), nullptr);
}

// Fog handed to GL, read back from the recorded calls.
class SceneFog : public ::testing::Test {
protected:
    // Gives the arguments of the first recorded call of a_pFunction whose first argument is
    // a_nName: element 0 is the parameter name, element 1 its value. An empty vector means there
    // was no such call.
    std::vector<double> FogArgs(GLenum a_nName, const char* a_pFunction) const
    {
        for (const GLCall& r_call : m_recorder.CallsOf(a_pFunction)) {
            if (static_cast<GLenum>(r_call.m_args[0]) == a_nName) {
                return r_call.m_args;
            }
        }
        return {};
    }

    // Declared before the scene, so the recorder is built first and destroyed last, and covers the
    // scene's whole life.
    GLRecorder m_recorder;
    Scene m_scene{"fogscene"};
};

TEST_F(SceneFog, FogModeSevenGivesSquaredExponentialFogWithTheScenesValues)
{
    RunConsoleCommand("fogscene.fog 1");
    RunConsoleCommand("fogscene.fogmode 7");
    m_scene.SetFogRange(3.0f, 30.0f);
    m_scene.SetFogColor(Vector{0.25f, 0.5f, 0.75f});
    // Forgets the calls made while setting up, so the counts below belong to ApplyFog alone.
    m_recorder.Clear();
    m_scene.ApplyFog();
    ASSERT_EQ(m_recorder.CallsOf("glEnable").size(), 1u);
    EXPECT_EQ(static_cast<GLenum>(m_recorder.CallsOf("glEnable")[0].m_args[0]), static_cast<GLenum>(GL_FOG));
    ASSERT_EQ(FogArgs(GL_FOG_MODE, "glFogi").size(), 2u);
    EXPECT_EQ(static_cast<GLint>(FogArgs(GL_FOG_MODE, "glFogi")[1]), GL_EXP2);
    EXPECT_FLOAT_EQ(static_cast<float>(FogArgs(GL_FOG_START, "glFogf")[1]), 3.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(FogArgs(GL_FOG_END, "glFogf")[1]), 30.0f);
    // The test sets no density of its own; 0.1 is what the scene supplies.
    EXPECT_FLOAT_EQ(static_cast<float>(FogArgs(GL_FOG_DENSITY, "glFogf")[1]), 0.1f);
    // ApplyFog also leaves the values in a global record, which stays readable without asking GL.
    EXPECT_EQ(GetCurrentFog().m_vColor, (Vector{0.25f, 0.5f, 0.75f}));
    EXPECT_FLOAT_EQ(GetCurrentFog().m_fEnd, 30.0f);

    // The mapping is 0 to linear and 1 to exponential, while other numbers fall to squared
    // exponential; 7 above and -3 here stand for both sides of the range.
    for (const auto& [l_nMode, l_nExpected] : {std::pair{0, GL_LINEAR}, std::pair{1, GL_EXP}, std::pair{-3, GL_EXP2}}) {
        RunConsoleCommand(("fogscene.fogmode " + std::to_string(l_nMode)).c_str());
        m_recorder.Clear();
        m_scene.ApplyFog();
        EXPECT_EQ(static_cast<GLint>(FogArgs(GL_FOG_MODE, "glFogi")[1]), l_nExpected) << l_nMode;
    }
}

// The first ApplyFog runs with fog on and records 4 to 44. The range then changes to 1 to 2 with
// fog off, and the second ApplyFog must leave that record alone, so 4 and 44 are still read at the
// end.
TEST_F(SceneFog, FogOffOnlySwitchesGLFogOffAndKeepsTheCurrentValues)
{
    m_scene.FogOn();
    m_scene.SetFogRange(4.0f, 44.0f);
    m_scene.ApplyFog();
    m_scene.FogOff();
    m_scene.SetFogRange(1.0f, 2.0f);
    m_recorder.Clear();
    m_scene.ApplyFog();
    // Counts all recorded calls, not just the fog ones: with fog off, no mode, range or colour may
    // be sent.
    ASSERT_EQ(m_recorder.Calls().size(), 1u);
    EXPECT_EQ(m_recorder.Calls()[0].m_sName, "glDisable");
    EXPECT_EQ(static_cast<GLenum>(m_recorder.Calls()[0].m_args[0]), static_cast<GLenum>(GL_FOG));
    EXPECT_FLOAT_EQ(GetCurrentFog().m_fStart, 4.0f);
    EXPECT_FLOAT_EQ(GetCurrentFog().m_fEnd, 44.0f);
}

// Fog that no drawn point reaches is left off: it would cost every fragment and change none.
struct FogReachCase {
    // One fog setting and driver; m_bFogOn is expected both from FogReachesView and from the GL
    // switch that ApplyFog makes.
    const char* m_pName;
    int m_nMode;
    float m_fStart;
    float m_fEnd;
    const char* m_pExtensions;
    bool m_bFogOn;
};

TEST_F(SceneFog, FogIsSwitchedOnOnlyWhereItCanReachWhatTheCameraDraws)
{
    // The far clip is 120. Linear fog starting at 120 touches nothing drawn, while a start at 119
    // does. With start 130 and end 121 the factor is (121 - z) / (121 - 130): at depth 100 that is
    // 21 / -9, clamped to 0, which is full fog, so a start past the far clip is not enough to
    // leave it off. Exponential fog has no start. In the last case the extension name merely
    // begins like the wanted one, so names must be compared whole.
    const FogReachCase l_aCases[] = {
        {"linear from the far clip on", 0, 120.0f, 121.0f, "GL_ARB_multitexture GL_NV_fog_distance", false},
        {"linear starting inside the view", 0, 119.0f, 121.0f, "GL_NV_fog_distance", true},
        {"linear ending before it starts", 0, 130.0f, 121.0f, "GL_NV_fog_distance", true},
        {"exponential", 1, 120.0f, 121.0f, "GL_NV_fog_distance", true},
        // Fog measured to the eye reaches past the far clip in the view's corners.
        {"driver without the distance mode", 0, 120.0f, 121.0f, "GL_NV_fog_distance_other", true},
    };
    Camera l_camera;
    l_camera.SetNearFar(0.5f, 120.0f);
    // The reach is judged against the current camera, a global, so it is set before ApplyFog and
    // taken back before this local camera goes out of scope.
    SetCurrentCamera(&l_camera);
    m_scene.FogOn();
    for (const FogReachCase& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        RunConsoleCommand(("fogscene.fogmode " + std::to_string(r_case.m_nMode)).c_str());
        m_scene.SetFogRange(r_case.m_fStart, r_case.m_fEnd);
        // The extension list changes between cases, so the answer has to follow the present string
        // and not one remembered from an earlier case.
        m_recorder.SetString(GL_EXTENSIONS, r_case.m_pExtensions);
        m_recorder.Clear();
        m_scene.ApplyFog();
        EXPECT_EQ(m_scene.FogReachesView(), r_case.m_bFogOn);
        const char* l_pSwitch = r_case.m_bFogOn ? "glEnable" : "glDisable";
        ASSERT_EQ(m_recorder.CallsOf(l_pSwitch).size(), 1u);
        EXPECT_EQ(static_cast<GLenum>(m_recorder.CallsOf(l_pSwitch)[0].m_args[0]), static_cast<GLenum>(GL_FOG));
        // The opposite switch must be absent altogether; turning fog on and then off again would
        // end in the right state but fail here.
        EXPECT_TRUE(m_recorder.CallsOf(r_case.m_bFogOn ? "glDisable" : "glEnable").empty());
        // The values go to GL either way, for the passes that fog on their own.
        EXPECT_FLOAT_EQ(static_cast<float>(FogArgs(GL_FOG_START, "glFogf")[1]), r_case.m_fStart);
    }
    SetCurrentCamera(nullptr);
    m_scene.FogOff();
    EXPECT_FALSE(m_scene.FogReachesView());
}

TEST_F(SceneFog, ALightRestrictionDrawsTheFogBlack)
{
    // A local object, while the fixture's scene outlives the test body. The restriction is
    // therefore lifted right after ApplyFog, before an ASSERT could leave the body early.
    Gob l_object;
    m_scene.FogOn();
    m_scene.SetLightRestriction(&l_object);
    m_scene.ApplyFog();
    m_scene.SetLightRestriction(nullptr);
    const std::vector<GLCall> l_colours = m_recorder.CallsOf("glFogfv");
    ASSERT_EQ(l_colours.size(), 1u);
    EXPECT_EQ(GetCurrentFog().m_vColor, (Vector{0.0f, 0.0f, 0.0f}));
}

// A drawing-order move on the list a b c d, with the order it leaves.
struct MoveCase {
    // Also used as the suffix of the generated test's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* m_pName;
    // Receives the scene, the array of a, b, c and d, and an object that is not in the scene.
    void (*m_pMove)(Scene&, Gob* const*, Gob*);
    const char* m_pOrder;
};

void PrintTo(const MoveCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class SceneMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SceneMove, LeavesTheOrder)
{
    // Declared before the objects, so they are destroyed first and leave a scene that still
    // exists.
    Scene l_scene;
    Gob l_a("a");
    Gob l_b("b");
    Gob l_c("c");
    Gob l_d("d");
    Gob l_outsider("outsider");
    Gob* const l_apObjects[4] = {&l_a, &l_b, &l_c, &l_d};
    for (Gob* l_pObject : l_apObjects) {
        l_pObject->SetScene(&l_scene);
    }
    GetParam().m_pMove(l_scene, l_apObjects, &l_outsider);
    // The object names are single letters, so joining them in list order gives a string such as
    // "cabd" to compare.
    std::string l_sOrder;
    for (int32_t i = 0; i < l_scene.GetObjects().Num(); ++i) {
        l_sOrder += l_scene.GetObjects()[i]->GetName();
    }
    EXPECT_EQ(l_sOrder, GetParam().m_pOrder);
}

// The moved object is taken out before its new place is found: for "AAfterC" the list becomes b c
// d, c now has index 1, and a goes in behind it, giving "bcad". An absent neighbour is treated
// differently by the two moves: "after" puts the object first ("cabd"), "before" leaves the order
// as it was. An object that is not in the list is not added by a move.
INSTANTIATE_TEST_SUITE_P(
    EveryMove, SceneMove,
    ::testing::Values(
        MoveCase{"FirstC", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectFirst(a_p[2]); }, "cabd"},
        MoveCase{"LastA", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectLast(a_p[0]); }, "bcda"},
        MoveCase{"DAfterB", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectAfter(a_p[3], a_p[1]); }, "abdc"},
        MoveCase{"AAfterC", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectAfter(a_p[0], a_p[2]); }, "bcad"},
        MoveCase{"CAfterAbsent", [](Scene& r_s, Gob* const* a_p, Gob* a_o) { r_s.MoveObjectAfter(a_p[2], a_o); },
                 "cabd"},
        MoveCase{"BAfterItself", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectAfter(a_p[1], a_p[1]); },
                 "abcd"},
        MoveCase{"DBeforeB", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectBefore(a_p[3], a_p[1]); },
                 "adbc"},
        MoveCase{"ABeforeC", [](Scene& r_s, Gob* const* a_p, Gob*) { r_s.MoveObjectBefore(a_p[0], a_p[2]); },
                 "bacd"},
        MoveCase{"BBeforeAbsent", [](Scene& r_s, Gob* const* a_p, Gob* a_o) { r_s.MoveObjectBefore(a_p[1], a_o); },
                 "abcd"},
        MoveCase{"AbsentFirst", [](Scene& r_s, Gob* const*, Gob* a_o) { r_s.MoveObjectFirst(a_o); }, "abcd"},
        MoveCase{"AbsentAfterA", [](Scene& r_s, Gob* const* a_p, Gob* a_o) { r_s.MoveObjectAfter(a_o, a_p[0]); },
                 "abcd"}),
    [](const ::testing::TestParamInfo<MoveCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST(SceneSky, BlendingFadesTowardsANewSkyAndSwitchesAtOne)
{
    Scene l_scene;
    // On the heap so that it can die before the scene does, further down.
    auto l_pDawn = std::make_unique<Gob>("dawn");
    Gob l_dusk("dusk");
    Gob l_clouds("clouds");
    EXPECT_EQ(l_scene.IsSkyDisabled(), 1);
    l_scene.SetSkyObjects(l_pDawn.get(), nullptr, &l_dusk, nullptr);
    l_scene.SetSkyOverlay(&l_clouds);
    EXPECT_EQ(l_scene.IsSkyDisabled(), 0);
    EXPECT_EQ(l_pDawn->m_nSky, 1);
    EXPECT_EQ(l_clouds.m_nSkyOverlay, 1);
    EXPECT_EQ(l_scene.GetSkyObject(2), &l_dusk);

    // The blend is clamped to 0, yet sky 2 is still noted as the next one.
    l_scene.SetSkyBlend(-0.5f, 2);
    EXPECT_EQ(l_scene.GetSkyBlend(), 0.0f);
    EXPECT_EQ(l_scene.GetNextSky(), 2);
    l_scene.SetSkyBlend(0.5f, 2);
    EXPECT_EQ(l_scene.GetSkyBlend(), 0.5f);
    // -1 means that no sky has become current yet; half a blend does not change that.
    EXPECT_EQ(l_scene.GetCurrentSky(), -1);
    // Reaching 1 completes the change: the next sky becomes current and the blend starts again
    // from 0.
    l_scene.SetSkyBlend(1.0f, 2);
    EXPECT_EQ(l_scene.GetCurrentSky(), 2);
    EXPECT_EQ(l_scene.GetSkyBlend(), 0.0f);
    // Sky 2 is already current, so there is nothing to fade towards and the blend stays 0.
    l_scene.SetSkyBlend(0.5f, 2);
    EXPECT_EQ(l_scene.GetSkyBlend(), 0.0f);
    EXPECT_EQ(l_scene.GetCurrentSky(), 2);

    // A sky object that dies is no longer held.
    l_pDawn.reset();
    EXPECT_EQ(l_scene.GetSkyObject(0), nullptr);
    // The dusk object is still alive here, so the sky counts as disabled because the reset lets go
    // of its objects, not because they died.
    l_scene.ResetSky();
    EXPECT_EQ(l_scene.IsSkyDisabled(), 1);
}

// Entry i of the links names the point that point i is joined to. With 1, -1, 0, 7 on four points,
// point 0 joins point 1 and point 2 joins point 0; -1 and 7 are no indices of the set and draw
// nothing. That makes two lines and four vertices.
TEST(SceneDebugLines, OnlyLinksToPointsOfTheSetDrawAndClearingEmptiesBothLists)
{
    GLRecorder l_recorder;
    Scene l_scene;
    List<Vector> l_points;
    List<int> l_links;
    for (const Vector& r_point : {Vector{0, 0, 0}, Vector{1, 0, 0}, Vector{1, 1, 0}, Vector{0, 1, 0}}) {
        l_points.Add(r_point);
    }
    for (int l_nLink : {1, -1, 0, 7}) {
        l_links.Add(l_nLink);
    }
    l_scene.AddDebugLines(l_points, l_links);
    // Changing the caller's list after the call shows that the scene keeps its own copy of the
    // points.
    l_points[0] = Vector{9, 9, 9};
    ASSERT_EQ(l_scene.GetDebugPoints().Num(), 1);
    EXPECT_EQ((*l_scene.GetDebugPoints()[0])[0], (Vector{0, 0, 0}));

    l_scene.DrawDebugLines();
    EXPECT_EQ(l_recorder.CallsOf("glBegin").size(), 2u);
    const std::vector<GLCall> l_vertices = l_recorder.CallsOf("glVertex3f");
    ASSERT_EQ(l_vertices.size(), 4u);
    // The second line starts at the point that owns the link, (1, 1, 0), and ends at the linked
    // point.
    EXPECT_EQ(l_vertices[2].m_sText, "glVertex3f(1, 1, 0)");
    EXPECT_EQ(l_vertices[3].m_sText, "glVertex3f(0, 0, 0)");

    l_scene.ClearDebugLines();
    EXPECT_EQ(l_scene.GetDebugPoints().Num(), 0);
    EXPECT_EQ(l_scene.GetDebugLinks().Num(), 0);
    l_recorder.Clear();
    l_scene.DrawDebugLines();
    // With no lines left, not even a state change may reach GL.
    EXPECT_TRUE(l_recorder.Calls().empty());
}

TEST(SceneFadeMode, OnlyOneTwoAndFourAreTaken)
{
    Scene l_scene;
    // Mode 1 comes last, so it is the value the refused modes below must leave standing.
    // GetFadeMode is a free function: the mode is shared and not kept per scene.
    for (int32_t l_nMode : {2, 4, 1}) {
        EXPECT_TRUE(l_scene.SetFadeMode(l_nMode)) << l_nMode;
        EXPECT_EQ(GetFadeMode(), l_nMode);
    }
    EXPECT_TRUE(l_scene.IsFadeModeAuto());
    for (int32_t l_nMode : {0, 3, 5, -1}) {
        EXPECT_FALSE(l_scene.SetFadeMode(l_nMode)) << l_nMode;
        EXPECT_EQ(GetFadeMode(), 1);
    }
}

// A light part with an emitter below it, as one object's tree.
class ScenePartTree : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pLightNode = NewMdlNodeOfKind(kMdlNodeLight, "lamp");
        m_pEmitterNode = NewMdlNodeOfKind(kMdlNodeEmitter, "smoke");
        m_pLight = new PartLight(m_pLightNode->AsLight(), &m_object);
        // The downcast holds because the node was made with kMdlNodeEmitter.
        m_pEmitter = new FountainEmitter(static_cast<MdlNodeEmitter*>(m_pEmitterNode));
        ASSERT_TRUE(m_pLight->AddChild(m_pEmitter));
    }
    void TearDown() override
    {
        // The light goes first and takes its child emitter with it; the nodes follow, since both
        // parts were built on them.
        delete m_pLight;
        MdlNode::Delete(m_pLightNode);
        MdlNode::Delete(m_pEmitterNode);
    }

    Gob m_object;
    MdlNode* m_pLightNode = nullptr;
    MdlNode* m_pEmitterNode = nullptr;
    PartLight* m_pLight = nullptr;
    PartEmitter* m_pEmitter = nullptr;
};

// The same tree is handed over twice, through AddParts and AddPartSubtree, and each part must
// still be listed once. Null subtrees are accepted and change nothing.
TEST_F(ScenePartTree, LightsAndEmittersAreRegisteredOnceAndAllLeaveTogether)
{
    Scene l_scene;
    l_scene.AddParts(m_pLight);
    l_scene.AddPartSubtree(m_pLight);
    l_scene.AddPartSubtree(nullptr);
    EXPECT_EQ(l_scene.GetLightManager()->GetAllLights().Num(), 1);
    ASSERT_EQ(l_scene.GetEmitters().Num(), 1);
    EXPECT_EQ(l_scene.GetEmitters()[0], m_pEmitter);

    // Puts the light in the per-frame list as well, so that removing the subtree has to clear both
    // lists and leaves no pointer to a light that is about to be deleted.
    l_scene.GetLightManager()->AddFrameLight(m_pLight);
    l_scene.RemovePartSubtree(m_pLight);
    l_scene.RemovePartSubtree(nullptr);
    EXPECT_EQ(l_scene.GetLightManager()->GetAllLights().Num(), 0);
    EXPECT_EQ(l_scene.GetLightManager()->GetFrameLights().Num(), 0);
    EXPECT_EQ(l_scene.GetEmitters().Num(), 0);
}

TEST(SceneShadowSource, TheGameNamesThePlayersFirstShadowCastingLightEachFrameAndTheEditorNone)
{
    MdlNode* l_pNode = NewMdlNodeOfKind(kMdlNodeLight, "lamp");
    Scene l_scene;
    {
        Gob l_player("player");
        // In tree order: an ambient-only caster, a light without shadow, then the one that counts.
        auto* l_pAmbient = new PartLight(l_pNode->AsLight(), &l_player);
        auto* l_pPlain = new PartLight(l_pNode->AsLight(), &l_player);
        auto* l_pCaster = new PartLight(l_pNode->AsLight(), &l_player);
        l_pAmbient->m_nShadow = 1;
        l_pAmbient->m_nAmbientOnly = 1;
        l_pPlain->m_nShadow = 0;
        l_pCaster->m_nShadow = 1;
        // The three lights form a chain, each the child of the one before, so a walk from the root
        // meets the ambient-only light, then the plain one, then the caster.
        ASSERT_TRUE(l_pAmbient->AddChild(l_pPlain));
        ASSERT_TRUE(l_pPlain->AddChild(l_pCaster));
        l_player.m_pRoot = l_pAmbient;
        l_scene.SetPlayerObject(&l_player);

        // The tree already holds a light that qualifies, so the empty answer comes from the host
        // kind alone.
        SetLumHostKind(LumHostKind::kEditor);
        l_scene.RefreshShadowLights();
        EXPECT_EQ(GetShadowSourceLight(), nullptr);
        SetLumHostKind(LumHostKind::kClient);
        l_scene.RefreshShadowLights();
        EXPECT_EQ(GetShadowSourceLight(), l_pCaster);
        // The choice is made afresh at each refresh: a light that stops casting is dropped and not
        // kept from the frame before.
        l_pCaster->m_nShadow = 0;
        l_scene.RefreshShadowLights();
        EXPECT_EQ(GetShadowSourceLight(), nullptr);
        // Casting again, the light is the named source at the moment the player dies, which is
        // what gives the check after the scope its meaning.
        l_pCaster->m_nShadow = 1;
        l_scene.RefreshShadowLights();
    }
    // The player's object went with its lights: the next frame names none.
    l_scene.RefreshShadowLights();
    EXPECT_EQ(GetShadowSourceLight(), nullptr);
    // The host kind is global and would carry over into later tests. The node is deleted last,
    // after the lights built on it have gone with the player.
    SetLumHostKind(LumHostKind::kEditor);
    MdlNode::Delete(l_pNode);
}

TEST(SceneLifetime, ADyingSceneLeavesItsObjectsAliveWithoutAScene)
{
    // The objects live outside the inner scope, so the scene dies first and has to detach them
    // itself.
    Gob l_first("first");
    Gob l_second("second");
    // Reads null once its target is destroyed, which shows that the scene's end reaches outside
    // holders too.
    SafePointer<CLumScene> l_held;
    {
        Scene l_scene("doomed");
        l_held.Assign(&l_scene);
        l_first.SetScene(&l_scene);
        l_second.SetScene(&l_scene);
        // The highlight and the shadow caster give the scene two further references to its
        // objects, which must be let go without harming them.
        l_scene.SetHighlight(&l_second, Vector{1, 0, 0});
        l_scene.SetShadowCaster(&l_first);
        EXPECT_EQ(l_scene.FindObject("SECOND"), &l_second);
        EXPECT_EQ(l_scene.GetShadowCaster(), &l_first);
    }
    EXPECT_EQ(l_held.Get(), nullptr);
    EXPECT_EQ(l_first.GetScene(), nullptr);
    EXPECT_EQ(l_second.GetScene(), nullptr);
    EXPECT_EQ(FindScene("doomed"), nullptr);
    EXPECT_EQ(FindConsoleFunc("doomed.fog"), nullptr);
    EXPECT_STREQ(l_second.GetName(), "second");
}

TEST(SceneLifetime, ADyingSceneWithGrassLeavesNoneOfItsBinsInTheGrassRangeLists)
{
    {
        Scene l_scene("grassy");
        l_scene.CreateTriangleBinGrid(2, 2);
        // The grid is a list of lists; both levels are checked before the first bin is taken from
        // them.
        ASSERT_GT(l_scene.GetTriangleBinGrid().Num(), 0);
        ASSERT_GT(l_scene.GetTriangleBinGrid()[0]->Num(), 0);
        // The bin belongs to the scene and dies with it, while the three range lists are global
        // and would go on pointing at it.
        CLumTriangleBin* l_pBin = (*l_scene.GetTriangleBinGrid()[0])[0];
        // As the last frame left them: the bin was near then and still is.
        GetNearGrassBins().Add(l_pBin);
        GetPreviousNearGrassBins().Add(l_pBin);
        GetVisibleGrassBins().Add(l_pBin);
    }
    // The next scene's grass pass would free the blades of every previous bin no longer near.
    EXPECT_EQ(GetNearGrassBins().Num(), 0);
    EXPECT_EQ(GetPreviousNearGrassBins().Num(), 0);
    EXPECT_EQ(GetVisibleGrassBins().Num(), 0);
}

// Records each update with the scene current at the time, and may take objects out of their scene.
class RecordingBehavior : public CLumBehavior {
public:
    // a_leaving names the objects that the first update takes out of their scene; it may include
    // the behavior's own object.
    RecordingBehavior(Gob* a_pObject, std::vector<std::string>& r_log, std::vector<Gob*> a_leaving)
        : CLumBehavior(a_pObject), m_rLog(r_log), m_leaving(std::move(a_leaving))
    {
    }
    int Update(float) override
    {
        // Logged before anything leaves, since an object taken out has no scene left to compare
        // with. A "?" after the name marks an update made while another scene, or none, was
        // current.
        m_rLog.push_back(std::string(m_pObject->GetName()) + (GetCurrentScene() == m_pObject->GetScene() ? "" : "?"));
        for (Gob* l_pObject : m_leaving) {
            l_pObject->SetScene(nullptr);
        }
        return 1;
    }

    std::vector<std::string>& m_rLog;
    std::vector<Gob*> m_leaving;
};

// The walk runs c, b, a. Updating c removes both c and b, so the list shrinks from three to one
// under the loop; b must be passed over and a still reached, which gives "c", "a".
TEST(SceneUpdate, ObjectsUpdateLastFirstAndObjectsTakenOutMeanwhileAreSkipped)
{
    Scene l_scene;
    Gob l_a("a");
    Gob l_b("b");
    Gob l_c("c");
    std::vector<std::string> l_log;
    l_a.SetAttachBehavior(new RecordingBehavior(&l_a, l_log, {}));
    l_b.SetAttachBehavior(new RecordingBehavior(&l_b, l_log, {}));
    l_c.SetAttachBehavior(new RecordingBehavior(&l_c, l_log, {&l_c, &l_b}));
    for (Gob* l_pObject : {&l_a, &l_b, &l_c}) {
        l_pObject->SetScene(&l_scene);
    }
    l_scene.UpdateObjects(0.1f);
    EXPECT_EQ(l_log, (std::vector<std::string>{"c", "a"}));
    // The current scene is set just for the duration of the update.
    EXPECT_EQ(GetCurrentScene(), nullptr);
    ASSERT_EQ(l_scene.GetObjects().Num(), 1);
}

TEST(SceneRender, ASceneWithoutAreaDrawsEveryObjectWithoutAlphaTestAndCountsTheFrame)
{
    GLRecorder l_recorder;
    Scene l_scene;
    Gob l_object("drawn");
    l_object.SetScene(&l_scene);
    l_scene.SetAmbientColor(Vector{0.2f, 0.3f, 0.4f});
    // Taken as a starting value, so the test checks one step per Render and not an absolute count.
    const int32_t l_nStamp = l_scene.GetFrameStamp();
    l_scene.Render();
    EXPECT_EQ(l_scene.GetFrameStamp(), l_nStamp + 1);
    EXPECT_EQ(GetCurrentScene(), nullptr);
    const std::vector<GLCall> l_ambient = l_recorder.CallsOf("glLightModelfv");
    ASSERT_EQ(l_ambient.size(), 1u);
    EXPECT_EQ(static_cast<GLenum>(l_ambient[0].m_args[0]), static_cast<GLenum>(GL_LIGHT_MODEL_AMBIENT));
    ASSERT_EQ(l_recorder.CallsOf("glAlphaFunc").size(), 1u);
    // Argument 1 of glAlphaFunc is the reference value.
    EXPECT_FLOAT_EQ(static_cast<float>(l_recorder.CallsOf("glAlphaFunc")[0].m_args[1]), 0.2f);
    // The last alpha-test switch before the objects turns it off.
    const std::string l_sText = l_recorder.Text();
    const std::string l_sOff = "glDisable(" + std::to_string(GL_ALPHA_TEST) + ")";
    const std::string l_sOn = "glEnable(" + std::to_string(GL_ALPHA_TEST) + ")";
    // rfind gives npos, the largest size_t, for text it cannot find. Without this check a missing
    // glDisable would pass the comparison below; a missing glEnable makes that comparison fail, so
    // both switches have to be recorded, the disable last.
    ASSERT_NE(l_sText.rfind(l_sOff), std::string::npos);
    EXPECT_GT(l_sText.rfind(l_sOff), l_sText.rfind(l_sOn));
}

}  // namespace scene_test
