// The passes of a scene with an area, recorded: their order with the stencil clears between them,
// the trigger volumes (none without stencil bits, the pulse), the fog of a tile being revealed,
// and a whole frame through a camera: culling, the visible objects, the grass range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "../../models/tests/gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineclock.h"
#include "lumarin/glcaps.h"
#include "lumarin/grass.h"
#include "lumarin/lumhost.h"
#include "lumarin/nodedata.h"
#include "lumarin/requestpool.h"
#include "lumarin/mdlnode.h"
#include "lumarin/material.h"
#include "lumarin/parttrigger.h"
#include "lumarin/scene.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexarrays.h"
#include "math3d/bsp.h"
#include "platform/os.h"
#include "testsupport/glrecorder.h"
#include "testsupport/stillclock.h"

namespace scenepasses_test {

using qdv::test::GLCall;
using qdv::test::GLRecorder;

// A mesh that draws nothing but leaves its mark (glPointSize of its number) and the fog it saw.
class MarkerMesh : public PartTriMesh {
public:
    // There is no model node behind the mesh; a test that needs one sets m_pNode itself and clears
    // it again.
    explicit MarkerMesh(float a_fMark) : PartTriMesh(nullptr), m_fMark(a_fMark) {}
    void Render() override
    {
        qdv::gl::GL().glPointSize(m_fMark);
        // Fog and alpha are copied while drawing, because the passes set them for one mesh and put
        // them back afterwards; read later, they would show the restored values.
        m_fogSeen = GetCurrentFog();
        m_fAlphaSeen = m_fAlpha;
        ++m_nDraws;
    }
    float m_fMark;
    CurrentFog m_fogSeen;
    // -1 means not drawn yet, as no test draws with a negative alpha.
    float m_fAlphaSeen = -1.0f;
    int m_nDraws = 0;
};

// Stands in for the volume's geometry: kind 0 leaves the mark 100 and kind 1 the mark 101, clear
// of the small numbers the meshes use.
class MarkerTrigger : public PartTrigger {
public:
    void DrawVolume() override { qdv::gl::GL().glPointSize(100.0f + static_cast<float>(m_nPassKind)); }
};

// The index of the first call at or after a_nFrom whose text is a_sText; -1 when none.
int FindCall(const GLRecorder& a_recorder, const std::string& a_sText, int a_nFrom = 0)
{
    const std::vector<GLCall>& r_calls = a_recorder.Calls();
    for (int i = a_nFrom; i < static_cast<int>(r_calls.size()); ++i) {
        if (r_calls[i].m_sText == a_sText) {
            return i;
        }
    }
    return -1;
}

// Spells a call with one argument as the recorder does, with the enum in decimal; calls with more
// arguments are looked up by name through CallsOf.
std::string Call(const char* a_pName, GLenum a_nValue)
{
    return std::string(a_pName) + "(" + std::to_string(a_nValue) + ")";
}
std::string Mark(int a_nMark) { return "glPointSize(" + std::to_string(a_nMark) + ")"; }

// The render lists are global and hold raw pointers, while the meshes and triggers in them belong
// to this fixture. So the lists are emptied before the fixture frees anything, and a test that
// lists its own locals must empty the list before it returns.
class ScenePassesTest : public gob_test::GobTest {
protected:
    void SetUp() override
    {
        GobTest::SetUp();
        // Until the engine clock has run, the frame time is a fixed 0.1, on which the pulse and
        // reveal tests build their numbers.
        ResetEngineClock();
        // Capabilities are global: reset here and again in TearDown, the stencil bits one test
        // gives its recorder do not carry over to the next.
        ResetGLCapabilities();
        m_pRecorder = std::make_unique<GLRecorder>();
        ClearLists();
    }
    void TearDown() override
    {
        // First the lists, then the meshes and triggers they point to; the other way round the
        // lists would hold freed pointers.
        ClearLists();
        m_pRecorder.reset();
        ResetGLCapabilities();
        SetLumHostKind(LumHostKind::kEditor);
        m_meshes.clear();
        m_triggers.clear();
        GobTest::TearDown();
    }
    static void ClearLists()
    {
        // Any scene can empty the lists, as they are shared, so a temporary one does. The visible
        // objects are emptied separately.
        Scene l_scene;
        l_scene.ClearRenderLists();
        GetVisibleObjects().SetEmpty();
    }
    MarkerMesh* NewMesh(float a_fMark)
    {
        // The vector holds pointers, so the mesh returned stays where it is when later ones are
        // added.
        m_meshes.push_back(std::make_unique<MarkerMesh>(a_fMark));
        return m_meshes.back().get();
    }
    // a_nVolume 0 makes a flat trigger, drawn as an outline, and 1 a volume; a_nKind picks the
    // volume pass, 0 before the objects and 1 after the fading tiles.
    MarkerTrigger* NewTrigger(uint8_t a_nVolume, int32_t a_nKind)
    {
        m_triggers.push_back(std::make_unique<MarkerTrigger>());
        MarkerTrigger* l_pTrigger = m_triggers.back().get();
        l_pTrigger->m_nVolume = a_nVolume;
        l_pTrigger->m_nPassKind = a_nKind;
        // Three points are enough for an outline, so that a flat trigger issues its glBegin.
        l_pTrigger->m_outline.Add(Vector{0.0f, 0.0f, 0.0f});
        l_pTrigger->m_outline.Add(Vector{1.0f, 0.0f, 0.0f});
        l_pTrigger->m_outline.Add(Vector{1.0f, 1.0f, 0.0f});
        return l_pTrigger;
    }

    std::unique_ptr<GLRecorder> m_pRecorder;
    std::vector<std::unique_ptr<MarkerMesh>> m_meshes;
    std::vector<std::unique_ptr<MarkerTrigger>> m_triggers;
};

TEST_F(ScenePassesTest, ThePassesRunInTheirOrderWithTheStencilClearedAroundTheTriggers)
{
    // Set before the scene draws: without stencil bits the volumes would be left out.
    m_pRecorder->SetInteger(GL_STENCIL_BITS, 8);
    Scene l_scene;
    Camera l_camera;
    GetStaticMeshBuckets().Add(0, NewMesh(1.0f));
    GetPlainTileMeshes().Add(NewMesh(2.0f));
    GetFadingMeshBuckets().Add(0, NewMesh(3.0f));
    // The volume of kind 1 is listed before that of kind 0, against the order of drawing, so the
    // pass kind and not the place in the list has to decide.
    GetVisibleTriggers().Add(NewTrigger(0, 0));
    GetVisibleTriggers().Add(NewTrigger(1, 1));
    GetVisibleTriggers().Add(NewTrigger(1, 0));
    Install(testsupport::MakeQuadModel("passquad"));
    std::unique_ptr<Gob> l_pObject(NewGob("passquad", nullptr, nullptr));
    ASSERT_NE(l_pObject, nullptr);
    GetVisibleObjects().Add(l_pObject.get());
    const Vector l_aCorners[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    // The debug quad is a line loop like the flat trigger's outline; the two are told apart below
    // by where they come in the log.
    const RequestHandle l_nQuad = AddDebugQuad(l_aCorners, 0xFFFFFFFFu);

    SetCurrentCamera(&l_camera);
    l_scene.RenderPartitioned();
    SetCurrentCamera(nullptr);
    RemoveDebugQuad(l_nQuad);
    // The list is global and l_pObject dies with this test, before TearDown runs.
    GetVisibleObjects().SetEmpty();

    const GLRecorder& r_log = *m_pRecorder;
    // From the first stencil clear on, each search starts at the hit before it, so finding them
    // all shows their order. The first two marks are both searched from the start and compared
    // separately.
    const int l_nListA = FindCall(r_log, Mark(1));
    const int l_nListC = FindCall(r_log, Mark(2));
    const int l_nStencil1 = FindCall(r_log, Call("glClear", GL_STENCIL_BUFFER_BIT), l_nListC);
    const int l_nOutline = FindCall(r_log, Call("glBegin", GL_LINE_LOOP), l_nStencil1);
    const int l_nVolume0 = FindCall(r_log, Mark(100), l_nOutline);
    const int l_nStencil2 = FindCall(r_log, Call("glClear", GL_STENCIL_BUFFER_BIT), l_nVolume0);
    int l_nObject = -1;
    // The object may be drawn through either call, with arguments this test does not fix, so it is
    // looked for by name.
    for (int i = l_nStencil2; i >= 0 && i < static_cast<int>(r_log.Calls().size()); ++i) {
        if (r_log.Calls()[i].m_sName == "glDrawElements" || r_log.Calls()[i].m_sName == "glDrawRangeElements") {
            l_nObject = i;
            break;
        }
    }
    const int l_nListB = FindCall(r_log, Mark(3), l_nObject);
    const int l_nStencil3 = FindCall(r_log, Call("glClear", GL_STENCIL_BUFFER_BIT), l_nListB);
    const int l_nVolume1 = FindCall(r_log, Mark(101), l_nStencil3);
    // Starts after the first draw of the late volume, so it finds the stencil test going off
    // behind that volume and not an earlier switch.
    const int l_nStencilOff = FindCall(r_log, Call("glDisable", GL_STENCIL_TEST), l_nVolume1 + 1);
    const int l_nDebugQuad = FindCall(r_log, Call("glBegin", GL_LINE_LOOP), l_nStencilOff);
    for (int l_nAt : {l_nListA, l_nListC, l_nStencil1, l_nOutline, l_nVolume0, l_nStencil2, l_nObject, l_nListB,
                      l_nStencil3, l_nVolume1, l_nStencilOff, l_nDebugQuad}) {
        ASSERT_GE(l_nAt, 0) << r_log.Text();
    }
    EXPECT_LT(l_nListA, l_nListC);
    // Kind 0 volumes before the objects, kind 1 after the fading tiles; each volume draws twice.
    EXPECT_EQ(FindCall(r_log, Mark(101)), l_nVolume1);
    EXPECT_GT(FindCall(r_log, Mark(100), l_nVolume0 + 1), l_nVolume0);
    EXPECT_LT(FindCall(r_log, Mark(100), l_nVolume0 + 1), l_nStencil2);
    // The stencil is cleared to the values below its top bit.
    EXPECT_GE(FindCall(r_log, "glClearStencil(127)"), 0);
}

// A clear of the stencil buffer when no pass wrote it since the last one is left out; every frame
// clears it once, as something outside the scene may have written it between frames.
TEST_F(ScenePassesTest, TheStencilIsClearedAgainOnlyAfterAPassWroteIt)
{
    struct Case {
        const char* m_pName;
        bool m_bObject;
        int m_nFlatTriggers;
        int m_nLateVolumes;
        // The glClear calls expected in one whole frame.
        int m_nClears;
    };
    const Case l_aCases[] = {
        {"nothing writes", false, 0, 0, 1},
        // Objects mark their pixels (shadows on), so the clear before the late volumes stays.
        {"an object", true, 0, 0, 2},
        {"a flat trigger", false, 1, 0, 2},
        // The first volume finds the buffer clear; the second needs it cleared after the first.
        {"two late volumes", false, 0, 2, 2},
    };
    Install(testsupport::MakeQuadModel("passquad"));
    std::unique_ptr<Gob> l_pObject(NewGob("passquad", nullptr, nullptr));
    ASSERT_NE(l_pObject, nullptr);
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // The meshes and triggers of the case before are still alive in the fixture; off the
        // lists, they no longer draw.
        ClearLists();
        m_pRecorder->SetInteger(GL_STENCIL_BITS, 8);
        Scene l_scene;
        Camera l_camera;
        GetStaticMeshBuckets().Add(0, NewMesh(1.0f));
        if (r_case.m_bObject) {
            GetVisibleObjects().Add(l_pObject.get());
        }
        for (int i = 0; i < r_case.m_nFlatTriggers; ++i) {
            GetVisibleTriggers().Add(NewTrigger(0, 0));
        }
        for (int i = 0; i < r_case.m_nLateVolumes; ++i) {
            GetVisibleTriggers().Add(NewTrigger(1, 1));
        }
        // Drops what the setup recorded, so that the counts below are those of this one frame.
        m_pRecorder->Clear();
        SetCurrentCamera(&l_camera);
        l_scene.RenderPartitioned();
        SetCurrentCamera(nullptr);
        GetVisibleObjects().SetEmpty();
        // Counts glClear with any mask, which works because RenderPartitioned clears nothing but
        // the stencil buffer.
        EXPECT_EQ(m_pRecorder->CallsOf("glClear").size(), static_cast<size_t>(r_case.m_nClears)) << m_pRecorder->Text();
        // The clear value is set at each of the three places all the same.
        EXPECT_GE(m_pRecorder->CallsOf("glClearStencil").size(), 3u);
    }
}

TEST_F(ScenePassesTest, AFrameBufferWithoutStencilBitsDrawsNoTriggerVolumes)
{
    m_pRecorder->SetInteger(GL_STENCIL_BITS, 0);
    Scene l_scene;
    Camera l_camera;
    GetVisibleTriggers().Add(NewTrigger(1, 0));
    GetVisibleTriggers().Add(NewTrigger(1, 1));
    SetCurrentCamera(&l_camera);
    // Both kinds are asked for, since each has its own volume in the list; neither may leave a
    // mark or set up the stencil.
    l_scene.DrawTriggerVolumes(0);
    l_scene.DrawTriggerVolumes(1);
    SetCurrentCamera(nullptr);
    EXPECT_TRUE(m_pRecorder->CallsOf("glPointSize").empty());
    EXPECT_TRUE(m_pRecorder->CallsOf("glStencilFunc").empty());
    // The pulse does not advance when the pass is left out.
    EXPECT_EQ(l_scene.GetTriggerPhase(), 0.0f);
    // The flat pass draws the flat triggers only.
    GetVisibleTriggers().Add(NewTrigger(0, 0));
    l_scene.DrawTriggers();
    // One outline for the flat trigger, though two volumes are listed beside it; no mark means
    // DrawVolume was not called either.
    EXPECT_EQ(m_pRecorder->CallsOf("glBegin").size(), 1u);
    EXPECT_TRUE(m_pRecorder->CallsOf("glPointSize").empty());
}

TEST_F(ScenePassesTest, AVolumeCountsItsFacesIntoTheStencilAndTintsThePixelsInsideWithItsPulse)
{
    m_pRecorder->SetInteger(GL_STENCIL_BITS, 8);
    Scene l_scene;
    Camera l_camera;
    MarkerTrigger* l_pTrigger = NewTrigger(1, 0);
    // The pulse varies the alpha of the style colour with the scene's trigger phase times this
    // rate.
    l_pTrigger->m_nPulse = 1;
    l_pTrigger->m_fPulseRate = 2.0f;
    const float l_aColour[4] = {0.2f, 0.4f, 0.6f, 0.8f};
    std::copy(l_aColour, l_aColour + 4, l_pTrigger->m_aStyleColour);
    GetVisibleTriggers().Add(l_pTrigger);
    // A volume of the other kind, which this pass must skip: the counts below allow for one volume
    // alone.
    GetVisibleTriggers().Add(NewTrigger(1, 1));
    SetCurrentCamera(&l_camera);
    l_scene.DrawTriggerVolumes(0);
    SetCurrentCamera(nullptr);
    // The frame time is 0.1 before the clock ran.
    const float l_fPhase = 0.1f * 6.2831855f;
    EXPECT_FLOAT_EQ(l_scene.GetTriggerPhase(), l_fPhase);
    // The volume's faces are drawn twice, once to count up and once to count down.
    EXPECT_EQ(m_pRecorder->CallsOf("glPointSize").size(), 2u);
    const std::vector<GLCall> l_ops = m_pRecorder->CallsOf("glStencilOp");
    ASSERT_EQ(l_ops.size(), 3u);
    // Argument 1 is the operation for a failed depth test, so faces hidden behind the scene are
    // counted. A volume wholly behind a pixel gives 127 + 1 - 1 = 127; a pixel inside it has just
    // the far face behind it and ends at 128. The third call keeps the counts while tinting.
    EXPECT_EQ(l_ops[0].m_args[1], GL_INCR);
    EXPECT_EQ(l_ops[1].m_args[1], GL_DECR);
    EXPECT_EQ(l_ops[2].m_args[1], GL_KEEP);
    const std::vector<GLCall> l_funcs = m_pRecorder->CallsOf("glStencilFunc");
    ASSERT_EQ(l_funcs.size(), 2u);
    // OpenGL compares the reference with the stored value: 128 <= 128 passes and 128 <= 127 does
    // not, so pixels inside the volume alone are tinted.
    EXPECT_EQ(l_funcs[1].m_args[0], GL_LEQUAL);
    EXPECT_EQ(l_funcs[1].m_args[1], 128);
    const std::vector<GLCall> l_colours = m_pRecorder->CallsOf("glColor4f");
    ASSERT_EQ(l_colours.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(l_colours[0].m_args[2]), 0.6f);
    // sin(2 * 0.628) is about 0.951, so the alpha is 1.951 * 0.8 * 0.5, about 0.78. It swings
    // between 0 and the style's alpha, while the colour itself stays as set.
    EXPECT_NEAR(l_colours[0].m_args[3], (std::sin(2.0f * l_fPhase) + 1.0f) * 0.8f * 0.5f, 1e-6);
    EXPECT_EQ(m_pRecorder->CallsOf("glBegin").size(), 1u);
    // A push without its pop would leave the matrix stack changed for the next pass.
    EXPECT_EQ(m_pRecorder->CallsOf("glPushMatrix").size(), m_pRecorder->CallsOf("glPopMatrix").size());
    // Depth and colour writes come back.
    EXPECT_EQ(m_pRecorder->CallsOf("glDepthMask").back().m_args[0], GL_TRUE);
    EXPECT_EQ(m_pRecorder->CallsOf("glColorMask").back().m_args[0], GL_TRUE);
}

TEST_F(ScenePassesTest, ATileRevealedHalfwayDrawsInItsOwnFogAndTheScenesFogReturns)
{
    Scene l_scene;
    // The scene has fog off, yet keeps a colour and a range; the revealed tile needs both, and fog
    // has to be switched on for it alone.
    l_scene.FogOff();
    l_scene.SetFogColor(Vector{1.0f, 0.5f, 0.25f});
    l_scene.SetFogRange(10.0f, 40.0f);
    TileData l_tile;
    // At 0.5 the colour comes out at a quarter (1 to 0.25) and the range at half, with 0.1 added
    // to the end: 40 * 0.5 + 0.1 = 20.1.
    l_tile.m_fFadeValue = 0.5f;
    MarkerMesh* l_pRevealed = NewMesh(1.0f);
    l_pRevealed->m_pTileData = &l_tile;
    MarkerMesh* l_pPlain = NewMesh(2.0f);
    // Same bucket, the revealed mesh first, so the plain one drawn after it shows whether the
    // scene's fog came back.
    GetStaticMeshBuckets().Add(0, l_pRevealed);
    GetStaticMeshBuckets().Add(0, l_pPlain);
    l_scene.DrawStaticMeshes();

    EXPECT_FLOAT_EQ(l_pRevealed->m_fogSeen.m_vColor.x, 0.25f);
    EXPECT_FLOAT_EQ(l_pRevealed->m_fogSeen.m_vColor.y, 0.125f);
    EXPECT_FLOAT_EQ(l_pRevealed->m_fogSeen.m_vColor.z, 0.0625f);
    EXPECT_FLOAT_EQ(l_pRevealed->m_fogSeen.m_fStart, 5.0f);
    EXPECT_FLOAT_EQ(l_pRevealed->m_fogSeen.m_fEnd, 20.1f);
    // Afterwards the scene's values, and fog off again as the scene has it.
    EXPECT_FLOAT_EQ(l_pPlain->m_fogSeen.m_vColor.x, 1.0f);
    EXPECT_FLOAT_EQ(l_pPlain->m_fogSeen.m_fStart, 10.0f);
    EXPECT_FLOAT_EQ(l_pPlain->m_fogSeen.m_fEnd, 40.0f);
    const int l_nMark = FindCall(*m_pRecorder, Mark(1));
    // Fog goes on before the revealed mesh's mark and off after it, as the scene has none of its
    // own.
    const int l_nOn = FindCall(*m_pRecorder, Call("glEnable", GL_FOG));
    ASSERT_GE(l_nOn, 0);
    EXPECT_LT(l_nOn, l_nMark);
    EXPECT_GT(FindCall(*m_pRecorder, Call("glDisable", GL_FOG), l_nMark), l_nMark);
    const std::vector<GLCall> l_density = m_pRecorder->CallsOf("glFogf");
    bool l_bDoubled = false;
    for (const GLCall& r_call : l_density) {
        // glFogf also carries the range, so the parameter is checked along with the value, and one
        // matching call is enough.
        l_bDoubled = l_bDoubled || (r_call.m_args[0] == GL_FOG_DENSITY && std::abs(r_call.m_args[1] - 0.2) < 1e-6);
    }
    EXPECT_TRUE(l_bDoubled);
    // The global fog state must end as the scene's too, since later passes read it.
    EXPECT_FLOAT_EQ(GetCurrentFog().m_fEnd, 40.0f);
}

// An unlit tile mesh draws with blending and the alpha test off only where every fragment comes
// out with alpha 1: each case is drawn alone and says whether it blended.
TEST_F(ScenePassesTest, OpaqueUnlitTilesDrawWithoutBlendingOrAlphaTest)
{
    struct Case {
        const char* m_pWhat;
        uint8_t m_nLastAlpha;  // the third vertex colour's alpha
        bool m_bColours;
        int16_t m_nTextureSets;
        float m_fAlpha;
        bool m_bBlends;
    };
    const Case l_cases[] = {
        {"opaque vertex colours", 255, true, 1, 1.0f, false},
        {"one vertex colour below opaque", 254, true, 1, 1.0f, true},
        {"no vertex colours: the material's current colour", 0, false, 1, 1.0f, false},
        {"a second texture set", 255, true, 2, 1.0f, true},
        {"a mesh alpha below 1", 255, true, 1, 0.5f, true},
    };
    for (const Case& r_case : l_cases) {
        ClearLists();
        // The node is freed through MdlNode::Delete at the end of each case, after the mesh has
        // let go of it.
        std::unique_ptr<MdlNodeTriMesh, void (*)(MdlNodeTriMesh*)> l_pNode(new MdlNodeTriMesh("tile"),
                                                                          [](MdlNodeTriMesh* a_p) { MdlNode::Delete(a_p); });
        // Three vertices with four colour bytes each make the 12 bytes allocated below.
        l_pNode->m_nVertexCount = 3;
        l_pNode->m_nTextureSetCount = r_case.m_nTextureSets;
        // The mesh's own fresh material: it owns and frees it.
        MarkerMesh* l_pMesh = NewMesh(1.0f);
        l_pMesh->m_pNode = l_pNode.get();
        l_pMesh->m_fAlpha = r_case.m_fAlpha;
        RequestHandle l_nColours = kNoRequest;
        if (r_case.m_bColours) {
            ASSERT_NE(RequestPoolAllocate(1, 12, 0, 0, l_nColours), kNoRequest);
            auto* l_pBytes = static_cast<uint8_t*>(RequestPoolGetData(l_nColours, 0));
            for (int i = 0; i < 12; ++i) {
                l_pBytes[i] = 255;
            }
            // Byte 11 is the alpha of the third and last vertex. At 254 it shows that a single
            // vertex just below opaque is enough to need blending, and that the check reads to the
            // end of the colours.
            l_pBytes[11] = r_case.m_nLastAlpha;
            l_pMesh->m_nHasVertexColors = 1;
            l_pMesh->m_nVertexColors = l_nColours;
        }
        GetStaticMeshBuckets().Add(0, l_pMesh);
        m_pRecorder->Clear();
        Scene l_scene;
        l_scene.DrawStaticMeshes();
        const int l_nMark = FindCall(*m_pRecorder, Mark(1));
        ASSERT_GE(l_nMark, 0) << r_case.m_pWhat;
        const int l_nBlendOff = FindCall(*m_pRecorder, Call("glDisable", GL_BLEND));
        const int l_nAlphaOff = FindCall(*m_pRecorder, Call("glDisable", GL_ALPHA_TEST));
        // The first switch-off counts if it comes before the mark. In the blending cases it must
        // be absent or come later.
        EXPECT_EQ(l_nBlendOff >= 0 && l_nBlendOff < l_nMark, !r_case.m_bBlends) << r_case.m_pWhat;
        EXPECT_EQ(l_nAlphaOff >= 0 && l_nAlphaOff < l_nMark, !r_case.m_bBlends) << r_case.m_pWhat;
        if (!r_case.m_bBlends) {
            // Both come back once the pass is done.
            EXPECT_GT(FindCall(*m_pRecorder, Call("glEnable", GL_BLEND), l_nMark), l_nMark) << r_case.m_pWhat;
            EXPECT_GT(FindCall(*m_pRecorder, Call("glEnable", GL_ALPHA_TEST), l_nMark), l_nMark) << r_case.m_pWhat;
        }
        ClearLists();
        // The mesh lives in the fixture until TearDown, while its node and colours go at the end
        // of this case. It is taken off the lists and its pointers are cleared first, so that its
        // destructor does not meet freed data.
        l_pMesh->m_pNode = nullptr;
        l_pMesh->m_nHasVertexColors = 0;
        l_pMesh->m_nVertexColors = kNoRequest;
        if (l_nColours != kNoRequest) {
            RequestPoolFreeChecked(l_nColours);
        }
    }
}

// A whole frame through a camera over an 8 x 8 area looking straight down on its middle.
class ScenePartitionedFrameTest : public ScenePassesTest {
protected:
    void SetUp() override
    {
        ScenePassesTest::SetUp();
        m_pScene = std::make_unique<Scene>();
        // No border here, so the tiles cover x and y from 0 to 80 and (40, 40) is the middle.
        m_pScene->BuildPartition(8, 8, 0, 1, 10.0f);
        m_pCamera = std::make_unique<Camera>();
        m_pCamera->SetViewport(0, 0, 100, 100);
        // The ground is 80 below the camera, well within the far distance of 120.
        m_pCamera->SetNearFar(0.5f, 120.0f);
        m_pCamera->SetPosition(40.0f, 40.0f, 80.0f);
        m_pCamera->SetScene(m_pScene.get());
        Install(testsupport::MakeQuadModel("framequad"));
    }
    void TearDown() override
    {
        // The bins were handed to the root's record for the test; the grid does not own them.
        if (BSPNode* l_pRoot = m_pScene->GetPartitionRoot()) {
            static_cast<nodedata*>(l_pRoot->m_pUserData)->m_grassBins.SetEmpty();
        }
        // The bins leave the record before the scene dies, as they are locals of a test that has
        // already returned. Objects go next, then the camera, and last the scene both of them
        // point to.
        DisableGrass();
        m_objects.clear();
        m_pCamera.reset();
        m_pScene.reset();
        ScenePassesTest::TearDown();
    }
    Gob* Place(float a_fX, float a_fY, float a_fZ)
    {
        m_objects.emplace_back(NewGob("framequad", nullptr, nullptr));
        Gob* l_pObject = m_objects.back().get();
        // The object has its position before it joins the scene. It stays owned by m_objects,
        // which TearDown empties.
        l_pObject->SetPosition(a_fX, a_fY, a_fZ);
        l_pObject->SetScene(m_pScene.get());
        return l_pObject;
    }

    std::unique_ptr<Scene> m_pScene;
    std::unique_ptr<Camera> m_pCamera;
    std::vector<std::unique_ptr<Gob>> m_objects;
};

TEST_F(ScenePartitionedFrameTest, TheWalkKeepsWhatTheCameraSeesAndCountsTheRest)
{
    Gob* l_pSeen = Place(40.0f, 40.0f, 0.0f);
    // 160 units to the side at a depth of 80, outside the view.
    Gob* l_pBeside = Place(200.0f, 40.0f, 0.0f);
    Gob* l_pSeenToo = Place(30.0f, 45.0f, 0.0f);
    m_pCamera->Render();
    const List<Gob*>& r_visible = GetVisibleObjects();
    ASSERT_EQ(r_visible.Num(), 2);
    // In object-list order, before the sort of the object pass put the farther one first.
    EXPECT_TRUE(r_visible.IndexOf(l_pSeen) >= 0 && r_visible.IndexOf(l_pSeenToo) >= 0);
    // IndexOf gives -1 for an object that is not in the list.
    EXPECT_LT(r_visible.IndexOf(l_pBeside), 0);
    EXPECT_EQ(l_pBeside->IsInView(), 0);
    EXPECT_EQ(m_pCamera->IsInView(), 1);
    EXPECT_GE(GetCullingCounters().m_nObjects, 1);
    // The object is straight below the camera, so the distance is the height alone, 80 - 0.
    EXPECT_FLOAT_EQ(l_pSeen->m_fCameraDistance, 80.0f);
    EXPECT_FLOAT_EQ(m_pScene->GetFrameCameraFar(), 120.0f);
    // The object moves out of view: the next frame places it again and drops it.
    l_pSeen->SetPosition(-300.0f, 40.0f, 0.0f);
    m_pCamera->Render();
    EXPECT_EQ(GetVisibleObjects().Num(), 1);
    EXPECT_EQ(l_pSeen->IsInView(), 0);
}

TEST_F(ScenePartitionedFrameTest, AVisibleTileIsListedAndItsRevealGrowsOverAQuarterSecondUnlessHidden)
{
    // The point lies on cell boundaries, so which of the neighbouring cells is found is left to
    // the tree; the test needs one leaf in view and checks that it got one.
    BSPNode* l_pLeaf = BSPNode::FindSphereNode(m_pScene->GetPartitionRoot(), Vector{40.0f, 40.0f, 0.0f}, 0.0f);
    ASSERT_NE(l_pLeaf, nullptr);
    ASSERT_TRUE(l_pLeaf->IsLeaf());
    nodedata* l_pData = static_cast<nodedata*>(l_pLeaf->m_pUserData);
    ASSERT_EQ(l_pData->m_pTile, nullptr);
    // Owned by the record from here on.
    l_pData->m_pTile = new TileData();
    TileData* l_pTile = l_pData->m_pTile;
    l_pTile->m_fFadeValue = 0.0f;
    // A hidden tile is still listed as visible, but its reveal stands still at 0.
    l_pTile->m_nHidden = 1;
    m_pCamera->Render();
    EXPECT_GE(m_pScene->GetVisibleTiles().IndexOf(l_pTile), 0);
    EXPECT_EQ(l_pTile->m_fFadeValue, 0.0f);
    l_pTile->m_nHidden = 0;
    // The frame time is 0.1 before the clock ran: 0.4 a frame, capped at 1.
    m_pCamera->Render();
    // 0.1 / 0.25 = 0.4 in one frame; the next two would reach 0.8 and 1.2, and the last is held to
    // 1.
    EXPECT_FLOAT_EQ(l_pTile->m_fFadeValue, 0.4f);
    m_pCamera->Render();
    m_pCamera->Render();
    EXPECT_EQ(l_pTile->m_fFadeValue, 1.0f);
}

TEST_F(ScenePartitionedFrameTest, AWallBetweenTheCameraAndItsTargetFadesFrameByFrameAndModeTwoDrawsItOpaque)
{
    qdv::test::StillClock l_clock;
    // The clock is installed globally while l_clock is a local, so it must be taken out again
    // before the test returns.
    qdv::os::SetClock(&l_clock);
    // Run once before the first frame, so that frame measures one step and not the time since an
    // unset clock.
    UpdateEngineClock();
    BSPNode* l_pLeaf = BSPNode::FindSphereNode(m_pScene->GetPartitionRoot(), Vector{45.0f, 35.0f, 0.0f}, 0.0f);
    ASSERT_NE(l_pLeaf, nullptr);
    nodedata* l_pData = static_cast<nodedata*>(l_pLeaf->m_pUserData);
    l_pData->m_pTile = new TileData();
    TileData* l_pTile = l_pData->m_pTile;
    // Static parts: the partition owns and deletes them.
    auto* l_pWall = new MarkerMesh(5.0f);
    auto* l_pFloor = new MarkerMesh(6.0f);
    // Marks the wall as a part that fades with its tile. The floor keeps the default and must go
    // on drawing in every frame.
    l_pWall->m_nTileFade = 1;
    for (MarkerMesh* l_pMesh : {l_pWall, l_pFloor}) {
        l_pMesh->m_pTileData = l_pTile;
        l_pTile->m_parts.Add(l_pMesh);
    }
    // The line from the camera (45, 20, 10) to the target (45, 45, 0) is at z = 10 - 0.44 * 10 =
    // 5.6 when y = 31, below the wall's top of 6. Over the floor it does not come below z = 2, so
    // the floor is not in the way.
    l_pWall->m_vWorldBoxMin = Vector{41.0f, 30.5f, 0.0f};
    l_pWall->m_vWorldBoxMax = Vector{45.0f, 31.5f, 6.0f};
    l_pFloor->m_vWorldBoxMin = Vector{40.0f, 30.0f, 0.0f};
    l_pFloor->m_vWorldBoxMax = Vector{50.0f, 40.0f, 0.1f};
    ASSERT_EQ(m_pScene->PlacePart(l_pWall, nullptr), 1);
    ASSERT_EQ(m_pScene->PlacePart(l_pFloor, nullptr), 1);
    Gob l_target("walltarget");
    l_target.SetPosition(45.0f, 45.0f, 0.0f);
    m_pCamera->SetPosition(45.0f, 20.0f, 10.0f);
    // Turns the direction (0, 0, -1) onto the line from the camera to the target: 25 forward and
    // 10 down.
    m_pCamera->SetOrientation(QuaternionFromVectors(Vector{0.0f, 0.0f, -1.0f},
                                                    NormalizeVector(Vector{0.0f, 25.0f, -10.0f})));
    m_pCamera->Follow(&l_target);
    auto l_frame = [&]() {
        // The same step every frame, taken before rendering, so the fade does not depend on real
        // time.
        l_clock.m_nValue += 50000;
        UpdateEngineClock();
        m_pCamera->Render();
    };
    l_frame();
    l_frame();
    // The wall draws through the fading list at full alpha while the delay runs.
    EXPECT_EQ(l_pWall->m_nDraws, 2);
    EXPECT_EQ(l_pWall->m_fAlphaSeen, 1.0f);
    EXPECT_EQ(l_pTile->m_fUpperAlpha, 1.0f);
    // The visible tile takes its new alpha in the static pass, before the fading list draws.
    l_frame();
    // The third frame is the first after the delay; it takes 0.2 off.
    EXPECT_NEAR(l_pWall->m_fAlphaSeen, 0.8f, 1e-5f);
    // Ten frames in all by the end of this loop. At 0.2 a frame the wall needs four more to get
    // from 0.8 to 0, so the rest show that it stays there.
    for (int i = 0; i < 7; ++i) {
        l_frame();
    }
    EXPECT_EQ(l_pTile->m_fUpperAlpha, 0.0f);
    const int l_nDraws = l_pWall->m_nDraws;
    l_frame();
    // At alpha 0 the wall is left out altogether and not drawn transparent.
    EXPECT_EQ(l_pWall->m_nDraws, l_nDraws);
    // One draw for each of the 2 + 1 + 7 + 1 frames so far.
    EXPECT_EQ(l_pFloor->m_nDraws, 11);
    // The wall's own alpha is the tile's only while it draws.
    EXPECT_EQ(l_pWall->m_fAlpha, 1.0f);
    ASSERT_TRUE(m_pScene->SetFadeMode(2));
    l_frame();
    // Mode 2 draws the wall again at full alpha although the tile's own alpha is still 0: the mode
    // overrides it and does not reset it.
    EXPECT_EQ(l_pWall->m_nDraws, l_nDraws + 1);
    EXPECT_EQ(l_pWall->m_fAlphaSeen, 1.0f);
    EXPECT_EQ(l_pTile->m_fUpperAlpha, 0.0f);
    m_pScene->SetFadeMode(1);
    // The camera lets go of the target and the system of the clock while both locals still exist.
    // The reset then brings back the frame time of a clock that has not run.
    m_pCamera->Follow(nullptr);
    qdv::os::SetClock(nullptr);
    ResetEngineClock();
}

TEST_F(ScenePartitionedFrameTest, GrassGrowsWithinTheRangeOfTheCameraAndTheClientSetsTheRange)
{
    EnableGrass();
    // Bins of radius 1 at 20, 28 and 40 units below the camera: d^2 = 361, 729 and 1521.
    CLumTriangleBin l_near;
    CLumTriangleBin l_middle;
    CLumTriangleBin l_far;
    l_near.m_vCentre = Vector{40.0f, 40.0f, 60.0f};
    l_middle.m_vCentre = Vector{40.0f, 40.0f, 52.0f};
    l_far.m_vCentre = Vector{40.0f, 40.0f, 40.0f};
    for (CLumTriangleBin* l_pBin : {&l_near, &l_middle, &l_far}) {
        l_pBin->m_fRadius = 1.0f;
        // Put in the root's record, which a walk of the tree meets first, so the cells play no
        // part in whether the bins are found.
        static_cast<nodedata*>(m_pScene->GetPartitionRoot()->m_pUserData)->m_grassBins.Add(l_pBin);
    }
    m_pCamera->Render();
    const List<CLumTriangleBin*>& r_near = GetNearGrassBins();
    // The starting range lies between 729 and 1521, which leaves out the far bin.
    ASSERT_EQ(r_near.Num(), 2);
    EXPECT_EQ(r_near[0], &l_near);
    EXPECT_EQ(r_near[1], &l_middle);
    // The distance is taken to the edge of the bin and squared: (20 - 1) squared is 361 and (28 -
    // 1) squared is 729.
    EXPECT_FLOAT_EQ(l_near.m_fDistance, 361.0f);
    EXPECT_FLOAT_EQ(l_middle.m_fDistance, 729.0f);
    // Being visible and being in range are separate lists: the far bin is in view and still
    // counted here.
    EXPECT_EQ(GetVisibleGrassBins().Num(), 3);
    // The game client's range of 400 leaves only the nearest; the editor ignores the setting.
    SetGrassRange(400.0f);
    m_pCamera->Render();
    EXPECT_EQ(GetNearGrassBins().Num(), 2);
    SetLumHostKind(LumHostKind::kClient);
    SetGrassRange(400.0f);
    m_pCamera->Render();
    ASSERT_EQ(GetNearGrassBins().Num(), 1);
    EXPECT_EQ(GetNearGrassBins()[0], &l_near);
    // The list of the frame before is kept beside the new one and still holds both bins.
    EXPECT_EQ(GetPreviousNearGrassBins().Num(), 2);
    // The range is global, so it is put back here while the host is still the client; the editor,
    // which TearDown switches to, would ignore the call.
    SetGrassRange(kGrassFadeFarSquared);
}

TEST_F(ScenePartitionedFrameTest, OnlyTheGameClientListsTriggersAndADyingTriggerLeavesTheList)
{
    MarkerTrigger* l_pTrigger = NewTrigger(0, 0);
    // The box lies in the middle of the view, so the host kind alone decides whether the trigger
    // is listed.
    l_pTrigger->m_vBoxMin = Vector{39.0f, 39.0f, 0.0f};
    l_pTrigger->m_vBoxMax = Vector{41.0f, 41.0f, 1.0f};
    nodedata* l_pRoot = static_cast<nodedata*>(m_pScene->GetPartitionRoot()->m_pUserData);
    l_pRoot->m_triggers.Add(l_pTrigger);
    m_pCamera->Render();
    EXPECT_EQ(GetVisibleTriggers().Num(), 0);
    SetLumHostKind(LumHostKind::kClient);
    m_pCamera->Render();
    ASSERT_EQ(GetVisibleTriggers().Num(), 1);
    // The list holds raw pointers, so a trigger has to be taken off it before it is freed.
    RemoveFromRenderLists(l_pTrigger);
    EXPECT_EQ(GetVisibleTriggers().Num(), 0);
    // The fixture owns the trigger, so the record gives it up before the scene is destroyed.
    l_pRoot->m_triggers.SetEmpty();
}

}  // namespace scenepasses_test
