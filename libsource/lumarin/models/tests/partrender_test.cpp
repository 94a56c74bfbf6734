/*
 * Builds small objects from ASCII node text, applies their materials or renders them, and compares
 * the GL calls that the recorder m_gl collected with the calls expected, in order where the order
 * matters. Much of the state involved outlives a single call: the cached material colours, the
 * detected extensions, the current scene, fog and light colour, the host kind and the program
 * flags. A typical test therefore sets that state, calls ClearCalls to drop the setup's calls,
 * runs one step and reads the recorder. Tests that change shared state or attach stack objects
 * undo it before they end, because later code would otherwise see the change or a dangling
 * pointer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "lumarin/bumpyshiny.h"
#include "lumarin/glcaps.h"
#include "lumarin/gob.h"
#include "lumarin/lumhost.h"
#include "lumarin/material.h"
#include "lumarin/maxtree.h"
#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/texture.h"
#include "lumarin/tiledata.h"
#include "lumarin/vertexprogram.h"
#include "partrenderfixture.h"

namespace partrender_test {

using PartRender = PartRenderTest;

// Two meshes of the same colours side by side.
std::string TwinMeshes()
{
    // Both nodes hang from the root "twins" and differ only in name and in the right one's offset
    // of 2 units, so whatever colours the left part sends to GL are exactly those the right part
    // needs.
    return "node trimesh left\n  parent twins\n  bitmap NULL\n" + TriangleGeometry() +
           "endnode\nnode trimesh right\n  parent twins\n  bitmap NULL\n  position 2 0 0\n" + TriangleGeometry() +
           "endnode\n";
}

// The colours last sent are remembered across parts, not per part. Left sends three calls, right
// then sends none, and any difference makes the whole set go out again.
TEST_F(PartRender, EqualColoursSendNoMaterialCallsAndAChangedAlphaSendsThemAll)
{
    std::unique_ptr<Gob> l_object = Make("twins", TwinMeshes());
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pLeft = Mesh(*l_object, "left");
    PartTriMesh* l_pRight = Mesh(*l_object, "right");
    l_pLeft->ApplyMaterial();
    ASSERT_EQ(MaterialCalls().size(), 3u);

    // The calls of the left part must go first, or the check below would count them as the right
    // part's.
    ClearCalls();
    l_pRight->ApplyMaterial();
    EXPECT_TRUE(MaterialCalls().empty());

    // Only the alpha differs now, yet ambient and emission are sent again with the diffuse colour.
    // The order ambient, diffuse, emission is part of the expectation, and the part's alpha
    // travels as the fourth diffuse component.
    l_pRight->m_fAlpha = 0.5f;
    l_pRight->ApplyMaterial();
    ASSERT_EQ(MaterialCalls().size(), 3u);
    EXPECT_EQ(MaterialCalls()[0].m_nWhich, static_cast<GLenum>(GL_AMBIENT));
    EXPECT_EQ(MaterialCalls()[1].m_nWhich, static_cast<GLenum>(GL_DIFFUSE));
    EXPECT_FLOAT_EQ(MaterialCalls()[1].m_aColour[3], 0.5f);
    EXPECT_EQ(MaterialCalls()[2].m_nWhich, static_cast<GLenum>(GL_EMISSION));

    // Whoever changes the GL material behind the parts' back makes the next part send again.
    ClearCalls();
    InvalidateMaterialColourCache();
    l_pRight->ApplyMaterial();
    EXPECT_EQ(MaterialCalls().size(), 3u);
    ClearCalls();
    // The forced resend also refills the cache, so the same part applied once more is silent.
    l_pRight->ApplyMaterial();
    EXPECT_TRUE(MaterialCalls().empty());
}

// One row of the emissive table: the three switches that choose the source of the emissive colour,
// and the RGB that must reach GL_EMISSION. The name also becomes the suffix of the test's name, so
// it has to be unique and alphanumeric.
struct EmissiveCase {
    const char* m_pName;
    bool m_bDecal;
    bool m_bInheritColour;
    bool m_bIlluminated;
    Vector m_vExpected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EmissiveCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const EmissiveCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class EmissiveColour : public PartRenderTest, public ::testing::WithParamInterface<EmissiveCase> {};

// The light colour is (0.5, 0.25, 0), the self-illumination (0.1, 0.2, 0.3), the object's
// illumination (0.4, 0.4, 0.4).
TEST_P(EmissiveColour, ComesFromTheDecalTheLightOrTheSelfIlluminationPlusTheObjectsIllumination)
{
    const EmissiveCase& l_case = GetParam();
    std::unique_ptr<Gob> l_object = Make("glow", "node trimesh shine\n  parent glow\n  bitmap NULL\n" +
                                                     std::string(l_case.m_bInheritColour ? "  inheritcolor 1\n" : "") +
                                                     "  selfillumcolor 0.1 0.2 0.3\n" + TriangleGeometry() +
                                                     "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pMesh = Mesh(*l_object, "shine");
    // The decal switch is set on the material after loading, while colour inheritance comes from
    // the node text, so the case has to be known before Make runs.
    l_pMesh->m_pMaterial->m_nDecal = l_case.m_bDecal ? 1 : 0;
    if (l_case.m_bIlluminated) {
        l_object->SetIllumination(0.4f, 0.4f, 0.4f, 0);
    }
    // The light colour is set for every case, also those that must ignore it; a wrong choice of
    // source then shows as 0.5, 0.25, 0 in the result.
    SetCurrentLightColour(Vector{0.5f, 0.25f, 0.0f});
    l_pMesh->ApplyMaterial();
    const std::vector<ColourCall> l_emission = MaterialCallsOf(GL_EMISSION);
    ASSERT_EQ(l_emission.size(), 1u);
    EXPECT_FLOAT_EQ(l_emission[0].m_aColour[0], l_case.m_vExpected.x);
    EXPECT_FLOAT_EQ(l_emission[0].m_aColour[1], l_case.m_vExpected.y);
    EXPECT_FLOAT_EQ(l_emission[0].m_aColour[2], l_case.m_vExpected.z);
    // The object's illumination is added to the RGB only; the emissive alpha stays 1 in every
    // case.
    EXPECT_FLOAT_EQ(l_emission[0].m_aColour[3], 1.0f);
}

// The decal's white wins over both other sources, and an inherited light colour wins over
// self-illumination. The object's illumination is then added per channel: 0.1 + 0.4, 0.2 + 0.4 and
// 0.3 + 0.4 give 0.5, 0.6, 0.7. The sum is not clamped before it goes to GL, so a decal with
// illumination sends 1 + 0.4 = 1.4.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmissiveColour,
    ::testing::Values(EmissiveCase{"DecalOverInheritedColour", true, true, false, Vector{1.0f, 1.0f, 1.0f}},
                      EmissiveCase{"DecalOverSelfIllumination", true, false, false, Vector{1.0f, 1.0f, 1.0f}},
                      EmissiveCase{"InheritedColour", false, true, false, Vector{0.5f, 0.25f, 0.0f}},
                      EmissiveCase{"SelfIllumination", false, false, false, Vector{0.1f, 0.2f, 0.3f}},
                      EmissiveCase{"SelfIlluminationAndObject", false, false, true, Vector{0.5f, 0.6f, 0.7f}},
                      EmissiveCase{"DecalAndObject", true, false, true, Vector{1.4f, 1.4f, 1.4f}}),
    [](const ::testing::TestParamInfo<EmissiveCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(PartRender, ColourShiftDoorAlphaAndSkyChangeTheDiffuseColour)
{
    std::unique_ptr<Gob> l_object = Make("tint", "node trimesh body\n  parent tint\n  bitmap NULL\n"
                                                 "  diffuse 0.5 1 1\n" +
                                                     TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pMesh = Mesh(*l_object, "body");
    l_pMesh->m_fAlpha = 0.8f;
    // The shift multiplies the node's diffuse colour channel by channel: (0.5, 1, 1) by (0.5,
    // 0.25, 1) gives (0.25, 0.25, 1). Its alpha multiplies the part's own: 0.8 * 0.5 = 0.4.
    l_object->SetColorShift(0.5f, 0.25f, 1.0f, 0.5f, 0);
    l_pMesh->ApplyMaterial();
    std::vector<ColourCall> l_diffuse = MaterialCallsOf(GL_DIFFUSE);
    ASSERT_EQ(l_diffuse.size(), 1u);
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[0], 0.25f);
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[1], 0.25f);
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[2], 1.0f);
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[3], 0.4f);

    // A door fades by its door alpha; a sky object fades by the colour shift's alpha once more.
    ClearCalls();
    l_object->GetModel()->m_nClassification = Model::kClassDoor;
    l_object->m_fDoorAlpha = 0.5f;
    l_object->m_nSky = 1;
    l_pMesh->ApplyMaterial();
    l_diffuse = MaterialCallsOf(GL_DIFFUSE);
    ASSERT_EQ(l_diffuse.size(), 1u);
    // The factors are the part's alpha, the shift's alpha, the door alpha and the shift's alpha
    // again for the sky, which makes 0.1.
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[3], 0.8f * 0.5f * 0.5f * 0.5f);
    // The classification belongs to the model and not to this object, so it is put back for
    // whoever uses the model next.
    l_object->GetModel()->m_nClassification = 0;
}

// A sky overlay takes its colour from the scene it is in, so the object needs a scene with a fog
// colour before the material is applied. The colour goes out through glColor4f, which counts only
// while lighting is off.
TEST_F(PartRender, ASkyOverlayIsDrawnUnlitInTheScenesFogColour)
{
    std::unique_ptr<Gob> l_object = Make("overlay", "node trimesh dome\n  parent overlay\n  bitmap NULL\n" +
                                                        TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    Scene l_scene("skies");
    l_scene.SetFogColor(Vector{0.25f, 0.5f, 0.75f});
    l_object->SetScene(&l_scene);
    l_object->m_nSkyOverlay = 1;
    Mesh(*l_object, "dome")->ApplyMaterial();
    const std::vector<qdv::test::GLCall> l_colours = m_gl.CallsOf("glColor4f");
    ASSERT_EQ(l_colours.size(), 1u);
    EXPECT_EQ(l_colours[0].m_sText, "glColor4f(0.25, 0.5, 0.75, 1)");
    // Other capabilities may be disabled along the way, so the loop looks for GL_LIGHTING among
    // all glDisable calls instead of expecting a single one.
    bool l_bUnlit = false;
    for (const qdv::test::GLCall& r_call : m_gl.CallsOf("glDisable")) {
        l_bUnlit = l_bUnlit || r_call.m_args[0] == GL_LIGHTING;
    }
    EXPECT_TRUE(l_bUnlit);
    EXPECT_TRUE(m_gl.CallsOf("glBlendFunc").size() == 1u);
    // The scene is declared after the object and is destroyed first, so the object has to let go
    // of it here.
    l_object->SetScene(nullptr);
}

TEST_F(PartRender, VertexProgramConstantsFollowTheColoursWhenTheDriverHasThePrograms)
{
    std::unique_ptr<Gob> l_object = Make("lit", "node trimesh body\n  parent lit\n  bitmap NULL\n"
                                                "  diffuse 0.5 0.5 0.5\n  ambient 0.25 0.25 0.25\n"
                                                "  selfillumcolor 0.1 0.1 0.1\n" +
                                                    TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    Scene l_scene("litscene");
    l_scene.SetAmbientColor(Vector{0.2f, 0.2f, 0.2f});
    l_object->SetScene(&l_scene);
    // The extension string must be in place before DetectGLExtensions, which takes the driver's
    // capabilities from it. ClearCalls then leaves only the calls of ApplyMaterial to be counted.
    m_gl.SetString(GL_EXTENSIONS, "GL_NV_vertex_program");
    DetectGLExtensions();
    ClearCalls();
    Mesh(*l_object, "body")->ApplyMaterial();
    const std::vector<qdv::test::GLCall> l_constants = m_gl.CallsOf("glProgramParameter4fNV");
    ASSERT_EQ(l_constants.size(), 3u);
    // 34336 is GL_VERTEX_PROGRAM_NV. The first constant is the self-illumination plus the scene's
    // ambient colour, 0.1 + 0.2 = 0.3; the next two are the node's diffuse 0.5 and ambient 0.25
    // unchanged.
    EXPECT_EQ(l_constants[0].m_sText, "glProgramParameter4fNV(34336, 93, 0.3, 0.3, 0.3, 1)");
    EXPECT_EQ(l_constants[1].m_sText, "glProgramParameter4fNV(34336, 94, 0.5, 0.5, 0.5, 1)");
    EXPECT_EQ(l_constants[2].m_sText, "glProgramParameter4fNV(34336, 95, 0.25, 0.25, 0.25, 1)");

    // Equal colours again: a part without a bump map leaves the constants as well.
    ClearCalls();
    Mesh(*l_object, "body")->ApplyMaterial();
    EXPECT_TRUE(m_gl.CallsOf("glProgramParameter4fNV").empty());
    // The editor's panels switch the program colours off; the bumpy-shiny flag alone keeps them.
    SetVertexProgramLighting(0);
    // Without this the equal colours would keep ApplyMaterial silent and the flag's effect could
    // not be seen.
    InvalidateMaterialColourCache();
    ClearCalls();
    Mesh(*l_object, "body")->ApplyMaterial();
    EXPECT_EQ(m_gl.CallsOf("glProgramParameter4fNV").size(), 3u);
    SetBumpyShinyFlag(0);
    InvalidateMaterialColourCache();
    ClearCalls();
    Mesh(*l_object, "body")->ApplyMaterial();
    // With both switches off the constants stop, but the fixed-function material colours still go
    // out.
    EXPECT_TRUE(m_gl.CallsOf("glProgramParameter4fNV").empty());
    EXPECT_EQ(MaterialCalls().size(), 3u);
    // Both switches are kept outside the object, so they are set back to 1 for the tests that
    // follow.
    SetBumpyShinyFlag(1);
    SetVertexProgramLighting(1);
    l_object->SetScene(nullptr);
}

TEST_F(PartRender, TileMaterialSendsColoursOnlyToPartsThatNeedThem)
{
    std::unique_ptr<Gob> l_object =
        Make("tiles", "node trimesh plain\n  parent tiles\n  bitmap NULL\n  diffuse 1 1 1\n" + TriangleGeometry() +
                          "endnode\nnode trimesh owned\n  parent tiles\n  bitmap NULL\n  diffuse 1 1 1\n" +
                          TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pPlain = Mesh(*l_object, "plain");
    PartTriMesh* l_pOwned = Mesh(*l_object, "owned");
    TileData l_tile;
    // The integer serves only for its address, which makes the tile's owner pointer non-null.
    int l_nOwner = 0;
    l_tile.m_pOwner = &l_nOwner;
    l_pOwned->m_pTileData = &l_tile;

    // White, opaque, unlit by anything of its own: the part needs no colours. Once GL is back at
    // white after explicit colours, it sends none.
    l_pPlain->ApplyTileMaterial();
    // The first call may have to bring GL back to white, depending on what ran before; it is left
    // out of the count so that the second starts from a known state.
    ClearCalls();
    l_pPlain->ApplyTileMaterial();
    EXPECT_TRUE(MaterialCalls().empty());
    EXPECT_EQ(m_gl.CallsOf("glColor4f").size(), 1u);

    // An owned tile has no static vertex colours: the node's colours go to GL once.
    l_pOwned->ApplyTileMaterial();
    // The tile path sends ambient and diffuse only, where ApplyMaterial sends emission as well.
    ASSERT_EQ(MaterialCalls().size(), 2u);
    EXPECT_EQ(MaterialCalls()[0].m_nWhich, static_cast<GLenum>(GL_AMBIENT));
    EXPECT_EQ(MaterialCalls()[1].m_nWhich, static_cast<GLenum>(GL_DIFFUSE));
    ClearCalls();
    l_pOwned->ApplyTileMaterial();
    EXPECT_TRUE(MaterialCalls().empty());

    // After explicit colours, the next plain part resets GL to white once.
    l_pPlain->ApplyTileMaterial();
    const std::vector<ColourCall> l_diffuse = MaterialCallsOf(GL_DIFFUSE);
    ASSERT_EQ(l_diffuse.size(), 1u);
    EXPECT_FLOAT_EQ(l_diffuse[0].m_aColour[0], 1.0f);
    ClearCalls();
    l_pPlain->ApplyTileMaterial();
    EXPECT_TRUE(MaterialCalls().empty());

    // The tile part forgot the object colours: an object part sends its own again.
    l_pPlain->ApplyMaterial();
    EXPECT_EQ(MaterialCalls().size(), 3u);
    // The tile data is declared after the object and is destroyed first, so the part must drop its
    // pointer before the test ends.
    l_pOwned->m_pTileData = nullptr;
}

// The first render proves that an unrotated part never selects the texture matrix; the second that
// a rotated one sets it up before the draw and restores it afterwards.
TEST_F(PartRender, ATextureRotationOfZeroLeavesTheTextureMatrixAlone)
{
    std::unique_ptr<Gob> l_object = Make("turn", "node trimesh disc\n  parent turn\n  bitmap NULL\n" +
                                                     TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pMesh = Mesh(*l_object, "disc");
    l_pMesh->Render();
    EXPECT_EQ(CountTextureMatrixModes(), 0);
    EXPECT_EQ(m_gl.CallsOf("glDrawElements").size(), 1u);

    ClearCalls();
    l_pMesh->SetTextureRotation(30.0f);
    l_pMesh->Render();
    std::vector<std::string> l_matrixCalls;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        if (r_call.m_sName == "glMatrixMode" || r_call.m_sName == "glPushMatrix" || r_call.m_sName == "glPopMatrix" ||
            r_call.m_sName == "glLoadIdentity" || r_call.m_sName == "glRotatef" || r_call.m_sName == "glDrawElements") {
            // A draw is reduced to one word, so the expected list depends on its place among the
            // matrix calls and not on its arguments.
            l_matrixCalls.push_back(r_call.m_sName == "glDrawElements" ? "draw" : r_call.m_sText);
        }
    }
    // 5890 is GL_TEXTURE and 5888 GL_MODELVIEW. The mode returns to modelview before the draw and
    // again after the pop; left on the texture matrix, later transforms would land in the wrong
    // stack.
    const std::vector<std::string> l_expected = {
        "glMatrixMode(5890)", "glPushMatrix()", "glLoadIdentity()", "glRotatef(30, 0, 0, 1)", "glMatrixMode(5888)",
        "draw",               "glMatrixMode(5890)", "glPopMatrix()", "glMatrixMode(5888)"};
    EXPECT_EQ(l_matrixCalls, l_expected);
}

// A way to damage a mesh and the way to mend it. Both are plain function pointers, so the lambdas
// below cannot capture anything and the old value has to travel through the undo integer.
struct BrokenArraysCase {
    const char* m_pName;
    // Changes the shared node so that its arrays no longer cover its indices; answers what to undo.
    void (*m_pBreak)(MdlNodeTriMesh& r_node, int32_t& r_nUndo);
    void (*m_pRepair)(MdlNodeTriMesh& r_node, int32_t a_nUndo);
};
void PrintTo(const BrokenArraysCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

class BrokenArrays : public PartRenderTest, public ::testing::WithParamInterface<BrokenArraysCase> {};

// Renders the damaged mesh twice: neither render may reach glDrawElements, and the second must not
// add another line to the log.
TEST_P(BrokenArrays, DrawNothingAndAreLoggedOnce)
{
    std::unique_ptr<Gob> l_object = Make("broken", "node trimesh torn\n  parent broken\n  bitmap NULL\n" +
                                                       TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pMesh = Mesh(*l_object, "torn");
    MdlNodeTriMesh& r_node = *l_pMesh->GetTriMeshNode();
    int32_t l_nUndo = 0;
    GetParam().m_pBreak(r_node, l_nUndo);
    l_pMesh->Render();
    l_pMesh->Render();
    // The repair comes before the checks because a failing ASSERT leaves the test at once and
    // would leave the shared node damaged.
    GetParam().m_pRepair(r_node, l_nUndo);
    EXPECT_TRUE(m_gl.CallsOf("glDrawElements").empty());
    const std::string l_sLog = m_install.ReadFile("LM_ERROR.LOG");
    const size_t l_nFirst = l_sLog.find("\"torn\"");
    ASSERT_NE(l_nFirst, std::string::npos) << l_sLog;
    // The search resumes one character after the first hit, so a second mention of the part's name
    // anywhere later in the log fails the test.
    EXPECT_EQ(l_sLog.find("\"torn\"", l_nFirst + 1), std::string::npos) << l_sLog;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenArrays,
    ::testing::Values(
        BrokenArraysCase{"MoreVerticesThanThePositionsHold",
                         [](MdlNodeTriMesh& r_node, int32_t& r_nUndo) {
                             r_nUndo = r_node.m_nVertexCount;
                             // The positions were made for the geometry's few vertices, so a count
                             // of 400 reaches far past the end of their buffer.
                             r_node.m_nVertexCount = 400;
                         },
                         [](MdlNodeTriMesh& r_node, int32_t a_nUndo) {
                             r_node.m_nVertexCount = static_cast<int16_t>(a_nUndo);
                         }},
        BrokenArraysCase{"AnIndexPastTheVertices",
                         [](MdlNodeTriMesh& r_node, int32_t& r_nUndo) {
                             auto* l_pIndices =
                                 static_cast<uint16_t*>(RequestPoolGetData(r_node.m_indexBuffers[0], 0));
                             r_nUndo = l_pIndices[2];
                             // The triangle has vertices 0 to 2, so 3 is the smallest index that
                             // lies outside.
                             l_pIndices[2] = 3;
                         },
                         [](MdlNodeTriMesh& r_node, int32_t a_nUndo) {
                             static_cast<uint16_t*>(RequestPoolGetData(r_node.m_indexBuffers[0], 0))[2] =
                                 static_cast<uint16_t>(a_nUndo);
                         }},
        BrokenArraysCase{"AnIndexBufferShorterThanItsLength",
                         [](MdlNodeTriMesh& r_node, int32_t& r_nUndo) {
                             r_nUndo = r_node.m_indexArrayLengths[0];
                             // The indices themselves stay valid here; only the stated length
                             // exceeds what the buffer holds.
                             r_node.m_indexArrayLengths[0] = 300;
                         },
                         [](MdlNodeTriMesh& r_node, int32_t a_nUndo) { r_node.m_indexArrayLengths[0] = a_nUndo; }},
        BrokenArraysCase{"NoNormals",
                         [](MdlNodeTriMesh& r_node, int32_t& r_nUndo) {
                             // The handle passes through the signed undo integer and is cast back
                             // in the repair, so the node gets its own buffer again.
                             r_nUndo = static_cast<int32_t>(r_node.m_nNormalBuffer);
                             r_node.m_nNormalBuffer = kNoRequest;
                         },
                         [](MdlNodeTriMesh& r_node, int32_t a_nUndo) {
                             r_node.m_nNormalBuffer = static_cast<RequestHandle>(a_nUndo);
                         }}),
    [](const ::testing::TestParamInfo<BrokenArraysCase>& a_info) { return std::string(a_info.param.m_pName); });

// Without register combiners the mesh is drawn twice: first the reflection with generated texture
// coordinates, then the base texture blended over it.
TEST_F(PartRender, WithoutCombinersAnEnvironmentMapIsDrawnUnderTheBaseTexture)
{
    std::unique_ptr<Gob> l_object = Make("chrome", "node trimesh shell\n  parent chrome\n  bitmap NULL\n" +
                                                       TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pMesh = Mesh(*l_object, "shell");
    CLumTexture* l_pReflection = GetTexture("reflection", nullptr);
    l_pMesh->m_pMaterial->SetSlot(Material::kEnvironmentMap, l_pReflection);
    l_pMesh->Render();
    std::vector<std::string> l_steps;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        if (r_call.m_sName == "glTexGeni" || r_call.m_sName == "glDrawElements" || r_call.m_sName == "glBlendFunc") {
            l_steps.push_back(r_call.m_sName == "glDrawElements" ? "draw" : r_call.m_sText);
        }
        if ((r_call.m_sName == "glEnable" || r_call.m_sName == "glDisable") &&
            (r_call.m_args[0] == GL_TEXTURE_GEN_S || r_call.m_args[0] == GL_ALPHA_TEST)) {
            l_steps.push_back(r_call.m_sText);
        }
    }
    // 3008 is GL_ALPHA_TEST, 3168 GL_TEXTURE_GEN_S, and 9218 the sphere map mode, set for S and T.
    // Coordinate generation must be off again before the second draw, or the base texture would be
    // mapped like the reflection. The alpha test stays off for both passes. 770, 771 blends by
    // source alpha.
    const std::vector<std::string> l_expected = {
        "glDisable(3008)",          "glBlendFunc(770, 771)", "glTexGeni(8192, 9472, 9218)", "glTexGeni(8193, 9472, 9218)",
        "glEnable(3168)",           "draw",                  "glDisable(3168)",             "glBlendFunc(770, 771)",
        "draw",                     "glEnable(3008)"};
    EXPECT_EQ(l_steps, l_expected);
    l_pMesh->m_pMaterial->SetSlot(Material::kEnvironmentMap, nullptr);
}

TEST_F(PartRender, WalkmeshesAreDrawnOnlyWhileTheSceneShowsThemAlone)
{
    std::unique_ptr<Gob> l_object = Make("walk", "node aabb floor\n  parent walk\n  bitmap NULL\n" +
                                                     TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    PartTriMesh* l_pFloor = Mesh(*l_object, "floor");
    ASSERT_NE(l_pFloor->AsAABB(), nullptr);
    Scene l_scene("walkscene");
    SetCurrentScene(&l_scene);
    l_pFloor->Render();
    // With an ordinary scene current, the walkmesh returns without a single GL call, not merely
    // without a draw.
    EXPECT_TRUE(m_gl.Calls().empty());

    l_scene.SetWalkmeshOnly(1);
    // Counted before the draw, so that only requests made by it are added to the fixture's
    // m_nLiveRequests.
    const int32_t l_nRequests = RequestPool().LiveRequests();
    l_pFloor->Render();
    // The two surface colour tables stay for the process once made.
    m_nLiveRequests += RequestPool().LiveRequests() - l_nRequests;
    std::vector<std::string> l_faces;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        if (r_call.m_sName == "glFrontFace" || r_call.m_sName == "glPolygonMode") {
            l_faces.push_back(r_call.m_sText);
        }
    }
    // 2304 and 2305 are GL_CW and GL_CCW; 6913 and 6914 are GL_LINE and GL_FILL on the front
    // faces. Both windings are used first filled and then as lines, which gives the four draws
    // counted below; the polygon mode ends on fill again.
    const std::vector<std::string> l_expected = {"glFrontFace(2304)",       "glFrontFace(2305)", "glPolygonMode(1028, 6913)",
                                                 "glFrontFace(2304)",       "glFrontFace(2305)", "glPolygonMode(1028, 6914)"};
    EXPECT_EQ(l_faces, l_expected);
    EXPECT_EQ(m_gl.CallsOf("glDrawArrays").size() + m_gl.CallsOf("glBegin").size(), 4u) << m_gl.Text();
    // The current scene is a global pointer to this test's local object, so it is cleared before
    // that object goes.
    SetCurrentScene(nullptr);
}

// Callers share one handle: a smaller request leaves the size alone, a larger one resizes the
// buffer behind the same handle.
TEST_F(PartRender, TheScratchBufferGrowsToTheLargestSizeAskedAndIsShared)
{
    const int32_t l_nRequests = RequestPool().LiveRequests();
    const RequestHandle l_nFirst = GetScratchVertexBuffer(256);
    ASSERT_NE(l_nFirst, kNoRequest);
    m_nLiveRequests += RequestPool().LiveRequests() - l_nRequests;
    const int32_t l_nSize = RequestPool().GetSize(l_nFirst);
    // At least, not exactly, 256: an earlier user in the same process may already have grown the
    // buffer. The later checks are therefore relative to the size found here.
    EXPECT_GE(l_nSize, 256);
    EXPECT_EQ(GetScratchVertexBuffer(16), l_nFirst);
    EXPECT_EQ(RequestPool().GetSize(l_nFirst), l_nSize);
    EXPECT_EQ(GetScratchVertexBuffer(l_nSize + 100), l_nFirst);
    EXPECT_EQ(RequestPool().GetSize(l_nFirst), l_nSize + 100);
}

TEST_F(PartRender, PNTrianglesFollowTheStoredLevelOnlyWhereTheDriverHasThem)
{
    SetPNTrianglesLevel();
    DisablePNTriangles();
    SetLumHostKind(LumHostKind::kClient);
    // Without the extension a level is refused and level 0 is taken; neither touches GL.
    EXPECT_EQ(StorePNTrianglesLevel(1), 0);
    EXPECT_EQ(StorePNTrianglesLevel(0), 1);
    SetLumHostKind(LumHostKind::kEditor);
    EXPECT_TRUE(m_gl.Calls().empty());

    ResetGLCapabilities();
    m_gl.SetString(GL_EXTENSIONS, "GL_ATI_pn_triangles");
    DetectGLExtensions();
    SetLumHostKind(LumHostKind::kClient);
    ClearCalls();
    EXPECT_EQ(StorePNTrianglesLevel(2), 1);
    SetLumHostKind(LumHostKind::kEditor);
    std::vector<std::string> l_stored;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        l_stored.push_back(r_call.m_sText);
    }
    // 34800 is GL_PN_TRIANGLES_ATI and 34804 its tessellation level. The stored level 2 goes to GL
    // as 3.
    EXPECT_EQ(l_stored, (std::vector<std::string>{"glEnable(34800)", "glPNTrianglesiATI(34804, 3)"}));
    ClearCalls();
    SetPNTrianglesLevel();
    DisablePNTriangles();
    std::vector<std::string> l_calls;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        l_calls.push_back(r_call.m_sText);
    }
    const std::vector<std::string> l_expected = {"glDisable(34800)", "glPNTrianglesiATI(34804, 0)", "glEnable(34800)",
                                                 "glPNTrianglesiATI(34804, 3)", "glDisable(34800)",
                                                 "glPNTrianglesiATI(34804, 0)"};
    EXPECT_EQ(l_calls, l_expected);
    // The editor keeps level 0.
    StorePNTrianglesLevel(5);
    // A level stored under the editor kind is not taken over: the 2 stored under the client kind
    // is still there, not the 5.
    EXPECT_EQ(GetPNTrianglesLevel(), 2);
    SetLumHostKind(LumHostKind::kClient);
    ClearCalls();
    EXPECT_EQ(StorePNTrianglesLevel(0), 1);
    SetLumHostKind(LumHostKind::kEditor);
    // Going to level 0 only disables the feature; no tessellation level is sent.
    ASSERT_EQ(m_gl.Calls().size(), 1u);
    EXPECT_EQ(m_gl.Calls()[0].m_sText, "glDisable(34800)");
}

// The literals join into one space-separated list, so the space at the end of the first line is
// needed to keep two extension names apart.
constexpr const char* kNVShaderPath =
    "GL_EXT_bgra GL_ARB_multitexture GL_NV_register_combiners GL_EXT_texture_cube_map GL_NV_vertex_program "
    "GL_NV_texture_shader";

// Calls of the drawing passes: program switches, draws, blending, attribute pushes and the colour
// scale and fog constants.
std::vector<std::string> PassSteps(const qdv::test::GLRecorder& a_gl)
{
    std::vector<std::string> l_steps;
    for (const qdv::test::GLCall& r_call : a_gl.Calls()) {
        // The name is tested before the arguments, since the first argument means a capability
        // only for these calls. Of all the enables and disables, only those of the vertex programs
        // are kept.
        const bool l_bProgram = (r_call.m_sName == "glEnable" || r_call.m_sName == "glDisable") &&
                                r_call.m_args[0] == GL_VERTEX_PROGRAM_NV;
        const bool l_bConstant = r_call.m_sName == "glProgramParameter4fNV" &&
                                 (r_call.m_args[1] == kVPRegColourScale || r_call.m_args[1] == kVPRegFogRange ||
                                  r_call.m_args[1] == kVPRegFogColour || r_call.m_args[1] == kVPRegFogClamp);
        if (r_call.m_sName == "glDrawElements") {
            l_steps.push_back("draw");
        }
        else if (l_bProgram || l_bConstant || r_call.m_sName == "glBlendFunc" || r_call.m_sName == "glPushAttrib" ||
                 r_call.m_sName == "glPopAttrib" || r_call.m_sName == "glCombinerParameterfvNV") {
            l_steps.push_back(r_call.m_sText);
        }
    }
    return l_steps;
}

// Takes the place of glIsEnabled in the dispatch table, so that drawing code asking GL sees fog on
// and every other capability off.
GLboolean FogIsOn(GLenum a_nCapability) { return a_nCapability == GL_FOG ? GL_TRUE : GL_FALSE; }

TEST_F(PartRender, BumpyShinyDrawsALitBaseTheReflectionAndTheFogInThreeProgramPasses)
{
    std::unique_ptr<Gob> l_object = Make("shiny", "node trimesh plate\n  parent shiny\n  bitmap NULL\n" +
                                                      TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    Scene l_scene("shinyscene");
    l_object->SetScene(&l_scene);
    m_gl.SetString(GL_EXTENSIONS, kNVShaderPath);
    DetectGLExtensions();
    qdv::gl::GL().glIsEnabled = &FogIsOn;
    CurrentFog l_fog;
    l_fog.m_vColor = Vector{0.5f, 0.25f, 0.125f};
    l_fog.m_fStart = 3.0f;
    l_fog.m_fEnd = 30.0f;
    SetCurrentFog(l_fog);
    ClearCalls();
    // The draw function is called directly on the mesh's vertex primitive, so the choice of
    // drawing path in Render plays no part here.
    DrawMeshBumpyShiny(Mesh(*l_object, "plate")->m_pVertexPrimitive);
    // The lit base is drawn first. 774, 0 is GL_DST_COLOR, GL_ZERO, so the reflection multiplies
    // what is there: 0.5 over 0.5 leaves 0.25. The attribute push and pop enclose these two
    // passes. The fog comes last, blended by source alpha, with the range 3 to 30 and the fog
    // colour sent before its draw. At the end the colour scale's alpha returns to 1, so later
    // draws do not inherit 0.05.
    const std::vector<std::string> l_expected = {
        "glBlendFunc(770, 771)",
        "glPushAttrib(24640)",
        "glProgramParameter4fNV(34336, 15, 1, 1, 1, 0.05)",
        "glEnable(34336)",
        "draw",
        "glDisable(34336)",
        "glBlendFunc(774, 0)",
        "glProgramParameter4fNV(34336, 15, 1, 1, 1, 0.05)",
        "glEnable(34336)",
        "draw",
        "glDisable(34336)",
        "glPopAttrib()",
        "glEnable(34336)",
        "glProgramParameter4fNV(34336, 20, 3, 30, 0, 1)",
        "glProgramParameter4fNV(34336, 21, 0.5, 0.25, 0.125, 1)",
        "glProgramParameter4fNV(34336, 22, 1, 0, 0, 0)",
        "glBlendFunc(770, 771)",
        "draw",
        "glDisable(34336)",
        "glProgramParameter4fNV(34336, 15, 1, 1, 1, 1)"};
    EXPECT_EQ(PassSteps(m_gl), l_expected);
    // The fog is shared by everything drawn afterwards, so the default is put back.
    SetCurrentFog(CurrentFog{});
    l_object->SetScene(nullptr);
}

TEST_F(PartRender, WithCombinersAnEnvironmentMapIsOnePassAtTheObjectsAlpha)
{
    std::unique_ptr<Gob> l_object = Make("mirror", "node trimesh pane\n  parent mirror\n  bitmap NULL\n" +
                                                       TriangleGeometry() + "endnode\n");
    ASSERT_NE(l_object, nullptr);
    m_gl.SetString(GL_EXTENSIONS, "GL_ARB_multitexture GL_NV_register_combiners");
    DetectGLExtensions();
    PartTriMesh* l_pPane = Mesh(*l_object, "pane");
    l_pPane->m_pMaterial->SetSlot(Material::kEnvironmentMap, GetTexture("reflection", nullptr));
    l_pPane->m_fAlpha = 0.5f;
    l_object->SetColorShift(1.0f, 1.0f, 1.0f, 0.5f, 0);
    ClearCalls();
    l_pPane->Render();
    // A single draw with no blend change and no program switch: the combiners join base and
    // reflection in one pass. 34090 is GL_CONSTANT_COLOR0_NV; its values are passed by pointer and
    // appear only as "ptr" in the recorded text.
    const std::vector<std::string> l_expected = {"glCombinerParameterfvNV(34090, ptr)", "draw"};
    EXPECT_EQ(PassSteps(m_gl), l_expected);
    // An object of a tile has its combiners set for every part, not once for the object.
    TileData l_tile;
    // The tile data goes on the object here, not on the part. The part was just rendered, so
    // combiner calls seen after ClearCalls show that they are set up again.
    l_object->m_pTileData = &l_tile;
    ClearCalls();
    l_pPane->Render();
    bool l_bCombinersSet = false;
    for (const qdv::test::GLCall& r_call : m_gl.Calls()) {
        l_bCombinersSet = l_bCombinersSet || r_call.m_sName == "glCombinerInputNV";
    }
    EXPECT_TRUE(l_bCombinersSet);
    EXPECT_EQ(m_gl.CallsOf("glDrawElements").size(), 1u);
    // The tile data dies before the object, so the pointer is removed first.
    l_object->m_pTileData = nullptr;
    l_pPane->m_pMaterial->SetSlot(Material::kEnvironmentMap, nullptr);
}

}  // namespace partrender_test
