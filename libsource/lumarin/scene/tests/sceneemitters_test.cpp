// The scene's emitter pass: the drawing order of the visible emitters, the animation switch that
// decides whether an emitter advances before it draws, and the GL state around the pass.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/emitter.h"
#include "lumarin/engineclock.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"
#include "testsupport/glrecorder.h"

namespace sceneemitters_test {

// Runs the scene's emitter drawing against models written as text on the spot, with the engine
// clock reset and a fixed random seed so particle counts and ages can be predicted. MakeObject
// writes a model and creates an object from it, EmitterOf digs the live emitter out of that
// object, and MakeLooseEmitter builds one that belongs to no object. Tests then either sort a list
// of their own or put emitters in the global visible list and let the scene draw it. That list
// holds plain pointers while the fixture owns the objects and loose parts, so it is emptied before
// and after each test.
class EmitterPass : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        qdv::CrtSrand(99);
        // With the clock reset, the frame time is 0.1 s until the clock first runs; the particle
        // counts below rest on that.
        ResetEngineClock();
        GetVisibleEmitters().SetEmpty();
        m_pScene.reset(NewScene("emitterscene"));
        ASSERT_NE(m_pScene, nullptr);
    }
    void TearDown() override
    {
        // Emptied first, while the emitters it points to still exist. The loose emitters go next,
        // ahead of the objects whose model nodes they were built from.
        GetVisibleEmitters().SetEmpty();
        SetCurrentCamera(nullptr);
        m_camera.reset();
        m_loose.clear();
        m_objects.clear();
        m_pScene.reset();
        ReleaseParticleVertices();
        ResetEngineClock();
        GobTest::TearDown();
    }

    // An object at the place whose model has emitters "e" and "f" with the node lines.
    Gob* MakeObject(const Vector& a_position, const std::string& a_sFirst, const std::string& a_sSecond = "")
    {
        // The number of objects made so far keeps names apart within a test: fx0, then fx1. A
        // failed object is stored as well, so the number still moves on.
        const std::string l_sName = "fx" + std::to_string(m_objects.size());
        std::string l_sText = "newmodel " + l_sName + "\nbeginmodelgeom " + l_sName + "\nnode dummy " + l_sName +
                              "\n parent NULL\nendnode\nnode emitter e\n parent " + l_sName + "\n" + a_sFirst +
                              "endnode\n";
        if (!a_sSecond.empty()) {
            l_sText += "node emitter f\n parent " + l_sName + "\n" + a_sSecond + "endnode\n";
        }
        l_sText += "endmodelgeom " + l_sName + "\ndonemodel " + l_sName + "\n";
        // The file has to be in place before NewGob asks for the model by name.
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", l_sText));
        Gob* l_pObject = NewGob(l_sName.c_str(), nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr);
        if (l_pObject != nullptr) {
            l_pObject->SetPosition(a_position.x, a_position.y, a_position.z);
        }
        m_objects.emplace_back(l_pObject);
        return l_pObject;
    }
    // A null object or a name with no part gives null, so callers can check once at the end.
    static PartEmitter* EmitterOf(Gob* a_pObject, const char* a_pName = "e")
    {
        Part* l_pPart = a_pObject != nullptr ? FindPart(a_pObject->m_pRoot, a_pName) : nullptr;
        return l_pPart != nullptr ? l_pPart->AsEmitter() : nullptr;
    }
    // An emitter without object, as an area tile's static emitters are, at a world place.
    PartEmitter* MakeLooseEmitter(Gob* a_pModelOf, const Vector& a_position)
    {
        Part* l_pPart = CreateEmitterPart(EmitterOf(a_pModelOf)->m_pNode, nullptr);
        l_pPart->m_position = a_position;
        m_loose.emplace_back(l_pPart);
        return l_pPart->AsEmitter();
    }

    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Camera> m_camera;
    std::vector<std::unique_ptr<Gob>> m_objects;
    std::vector<std::unique_ptr<Part>> m_loose;
};

TEST_F(EmitterPass, EmittersDrawFarthestFirstAndAnObjectsByRenderOrder)
{
    Gob* l_pNear = MakeObject(Vector{1.0f, 0.0f, 0.0f}, " update Fountain\n");
    // Two emitters of one object: the smaller renderorder first, whatever their list order.
    Gob* l_pFar = MakeObject(Vector{0.0f, 9.0f, 0.0f}, " update Fountain\n renderorder 2\n",
                             " update Fountain\n renderorder 1\n");
    Gob* l_pMiddle = MakeObject(Vector{0.0f, 0.0f, 5.0f}, " update Fountain\n");
    PartEmitter* l_pTile = MakeLooseEmitter(l_pNear, Vector{0.0f, -7.0f, 0.0f});
    List<PartEmitter*> l_emitters;
    // Added out of order on purpose, with "e" ahead of "f", so the sort has to move entries by
    // distance as well as by renderorder. From the origin the distances are 9 for the far object,
    // 7 for the tile, 5 for the middle one and 1 for the near one.
    for (PartEmitter* l_pEmitter : {EmitterOf(l_pNear), EmitterOf(l_pFar, "e"), l_pTile, EmitterOf(l_pMiddle),
                                    EmitterOf(l_pFar, "f")}) {
        ASSERT_NE(l_pEmitter, nullptr);
        l_emitters.Add(l_pEmitter);
    }
    SortEmittersForDrawing(l_emitters, Vector{0.0f, 0.0f, 0.0f});
    ASSERT_EQ(l_emitters.Num(), 5);
    EXPECT_EQ(l_emitters[0], EmitterOf(l_pFar, "f"));
    EXPECT_EQ(l_emitters[1], EmitterOf(l_pFar, "e"));
    // The tile's emitter by its own place.
    EXPECT_EQ(l_emitters[2], l_pTile);
    EXPECT_EQ(l_emitters[3], EmitterOf(l_pMiddle));
    EXPECT_EQ(l_emitters[4], EmitterOf(l_pNear));

    // Seen from elsewhere the order follows the eye.
    SortEmittersForDrawing(l_emitters, Vector{0.0f, 9.0f, 0.0f});
    // From (0, 9, 0) the tile is 16 away, the middle object about 10.3, the near one about 9.06
    // and the far one 0, so the former first pair now comes last.
    EXPECT_EQ(l_emitters[0], l_pTile);
    EXPECT_EQ(l_emitters[3], EmitterOf(l_pFar, "f"));
    EXPECT_EQ(l_emitters[4], EmitterOf(l_pFar, "e"));
}

TEST_F(EmitterPass, ObjectsAtOneDistanceKeepTheirListOrderWithTheirEmittersTogether)
{
    // Both objects are 3 from the eye. B's renderorder 0 lies between A's -1 and 5, so comparing
    // renderorder across objects would put B between A's two emitters.
    Gob* l_pA = MakeObject(Vector{3.0f, 0.0f, 0.0f}, " update Fountain\n renderorder 5\n",
                           " update Fountain\n renderorder -1\n");
    Gob* l_pB = MakeObject(Vector{0.0f, 3.0f, 0.0f}, " update Fountain\n renderorder 0\n");
    List<PartEmitter*> l_emitters;
    l_emitters.Add(EmitterOf(l_pA, "e"));
    l_emitters.Add(EmitterOf(l_pB));
    l_emitters.Add(EmitterOf(l_pA, "f"));
    // The second round sorts the already sorted list, which must come out unchanged.
    for (int l_nPass = 0; l_nPass < 2; ++l_nPass) {
        SortEmittersForDrawing(l_emitters, Vector{0.0f, 0.0f, 0.0f});
        EXPECT_EQ(l_emitters[0], EmitterOf(l_pA, "f"));
        EXPECT_EQ(l_emitters[1], EmitterOf(l_pA, "e"));
        EXPECT_EQ(l_emitters[2], EmitterOf(l_pB));
    }
}

TEST_F(EmitterPass, WithoutTheAnimationSwitchOnlyAnimateAlwaysObjectsAdvance)
{
    const std::string l_sLines = " update Fountain\n birthrate 20\n lifeExp 5\n sizeStart 1\n sizeEnd 1\n";
    Gob* l_pStill = MakeObject(Vector{}, l_sLines);
    Gob* l_pAlways = MakeObject(Vector{}, l_sLines);
    l_pAlways->SetAnimateAlways();
    PartEmitter* l_pStillEmitter = EmitterOf(l_pStill);
    PartEmitter* l_pAlwaysEmitter = EmitterOf(l_pAlways);
    ASSERT_NE(l_pStillEmitter, nullptr);
    ASSERT_NE(l_pAlwaysEmitter, nullptr);
    // Each has one particle to draw, so drawing shows whether the pass reached it.
    l_pStillEmitter->Advance(0.1f);
    l_pAlwaysEmitter->Advance(0.1f);
    ASSERT_EQ(l_pStillEmitter->m_activeParticles.Num(), 2);
    ASSERT_EQ(l_pAlwaysEmitter->m_activeParticles.Num(), 2);
    GetVisibleEmitters().Add(l_pStillEmitter);
    GetVisibleEmitters().Add(l_pAlwaysEmitter);

    qdv::test::GLRecorder l_gl;
    m_pScene->DisableAnimation();
    ResetParticlesDrawn();
    m_pScene->DrawEmitters();
    // The frame time (0.1 before the clock first runs) reached only the one that animates always.
    EXPECT_EQ(l_pStillEmitter->m_activeParticles.Num(), 2);
    EXPECT_EQ(l_pStillEmitter->m_activeParticles[0]->m_fAge, 0.0f);
    EXPECT_EQ(l_pAlwaysEmitter->m_activeParticles.Num(), 4);
    EXPECT_FLOAT_EQ(l_pAlwaysEmitter->m_activeParticles[0]->m_fAge, 0.1f);
    // Both were drawn all the same.
    EXPECT_EQ(GetParticlesDrawn(), 6);

    m_pScene->EnableAnimation();
    m_pScene->DrawEmitters();
    // With the switch back on, both gain two more: 2 to 4 and 4 to 6.
    EXPECT_EQ(l_pStillEmitter->m_activeParticles.Num(), 4);
    EXPECT_EQ(l_pAlwaysEmitter->m_activeParticles.Num(), 6);
    ResetParticlesDrawn();
}

TEST_F(EmitterPass, ThePassSetsTheParticleStateAndLeavesTheScenesAgain)
{
    Gob* l_pObject = MakeObject(Vector{}, " update Fountain\n birthrate 20\n lifeExp 5\n blend Lighten\n");
    PartEmitter* l_pEmitter = EmitterOf(l_pObject);
    ASSERT_NE(l_pEmitter, nullptr);
    l_pEmitter->Advance(0.1f);
    GetVisibleEmitters().Add(l_pEmitter);
    // Fog goes on before the recorder exists, so the fog enable searched for below comes from the
    // pass itself.
    m_pScene->FogOn();
    qdv::test::GLRecorder l_gl;
    m_pScene->DrawEmitters();
    const std::string l_sText = l_gl.Text();
    // The starting state is searched from the front and the restored state from the back, so the
    // comparisons span the whole pass.
    const size_t l_nBegin = l_sText.find("glDepthMask(0)");
    const size_t l_nNormals = l_sText.find("glDisableClientState(" + std::to_string(GL_NORMAL_ARRAY) + ")");
    const size_t l_nDraw = l_sText.find("glBegin(");
    const size_t l_nFog = l_sText.rfind("glEnable(" + std::to_string(GL_FOG) + ")");
    const size_t l_nEnd = l_sText.rfind("glEnableClientState(" + std::to_string(GL_NORMAL_ARRAY) + ")");
    ASSERT_NE(l_nBegin, std::string::npos) << l_sText;
    ASSERT_NE(l_nNormals, std::string::npos) << l_sText;
    ASSERT_NE(l_nDraw, std::string::npos) << l_sText;
    ASSERT_NE(l_nFog, std::string::npos) << l_sText;
    ASSERT_NE(l_nEnd, std::string::npos) << l_sText;
    // Particle state, the quads, then the scene's fog and the state of the other passes.
    EXPECT_LT(l_nBegin, l_nNormals);
    EXPECT_LT(l_nNormals, l_nDraw);
    EXPECT_LT(l_nDraw, l_nFog);
    EXPECT_LT(l_nFog, l_nEnd);
    // Equal positions mean the last depth mask call is the one that turns writing on again; a
    // later glDepthMask(0) would make them differ.
    EXPECT_EQ(l_sText.rfind("glDepthMask"), l_sText.rfind("glDepthMask(1)"));
}

TEST_F(EmitterPass, ADyingEmitterLeavesTheVisibleList)
{
    Gob* l_pObject = MakeObject(Vector{}, " update Fountain\n");
    Gob* l_pOther = MakeObject(Vector{}, " update Fountain\n");
    PartEmitter* l_pTile = MakeLooseEmitter(l_pObject, Vector{});
    GetVisibleEmitters().Add(EmitterOf(l_pObject));
    GetVisibleEmitters().Add(l_pTile);
    GetVisibleEmitters().Add(EmitterOf(l_pOther));
    // One emitter dies with its object and the other as a loose part, covering both kinds of
    // owner. The survivor was added last and must move up to index 0.
    m_objects[0].reset();
    m_loose.clear();
    ASSERT_EQ(GetVisibleEmitters().Num(), 1);
    EXPECT_EQ(GetVisibleEmitters()[0], EmitterOf(l_pOther));
}

}  // namespace sceneemitters_test
