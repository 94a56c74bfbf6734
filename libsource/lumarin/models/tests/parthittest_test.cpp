/*
 * Casts segments at small generated models and checks what the hit tests return: the object met,
 * the out point and the fields of the hit record. Text helpers build model sources whose face,
 * mesh or leaf order is chosen per case, and the fixture writes them to its install, loads them as
 * objects and keeps those objects until tear-down. Tests then move, scale, fade or widen what is
 * hit and compare with points worked out by hand. Records and out points start with recognisable
 * values, so a miss can be shown to write nothing. The box expansion and pick threshold are global
 * and are put back after the tests.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gobfixture.h"
#include "lumarin/consolefunc.h"
#include "lumarin/hitinfo.h"
#include "lumarin/part.h"
#include "testsupport/modelbin.h"

namespace parthittest_test {

// The out point's value before a test. It lies far from the segments and surfaces used here, so
// finding it afterwards means that nothing was written.
const Vector kNoPoint{-99.0f, -99.0f, -99.0f};

// Builds a rotation quaternion, real part first, about an axis that must have unit length. A
// quaternion holds the half angle, hence 360 rather than 180 in the conversion: 90 degrees about x
// gives a half angle of about 0.785 and the quaternion (0.7071, 0.7071, 0, 0).
Quaternion Turn(float a_fDegrees, const Vector& a_axis)
{
    const float l_fHalf = a_fDegrees * 3.14159265f / 360.0f;
    const float l_fSin = std::sin(l_fHalf);
    return Quaternion{std::cos(l_fHalf), a_axis.x * l_fSin, a_axis.y * l_fSin, a_axis.z * l_fSin};
}

// Compares component by component with a tolerance of 0.0001, since turned and scaled points carry
// rounding errors. The label tells which of several vectors in a case differed, and a failure does
// not end the test.
void ExpectNear(const Vector& a_actual, const Vector& a_expected, const char* a_pWhat)
{
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-4f) << a_pWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-4f) << a_pWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-4f) << a_pWhat;
}

// One vertex line of a model text. The line break at the end lets callers join vertices with plain
// concatenation; std::to_string writes six decimals, so 1 becomes 1.000000.
std::string Vertex(float a_fX, float a_fY, float a_fZ)
{
    return "  " + std::to_string(a_fX) + " " + std::to_string(a_fY) + " " + std::to_string(a_fZ) + "\n";
}

// The lower-left half of the unit square at a height, winding counter-clockwise seen from above.
std::string Triangle(float a_fZ) { return Vertex(0, 0, a_fZ) + Vertex(1, 0, a_fZ) + Vertex(0, 1, a_fZ); }

// Wraps nodes into a whole model text. The root is a dummy node named after the model, so the
// nodes passed in must give that name as their parent. They must also end in a line break, because
// the closing keyword follows them directly.
std::string Geometry(const std::string& a_sName, const std::string& a_nodes)
{
    return "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
           "\n parent NULL\nendnode\n" + a_nodes + "endmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// Where two triangles lie on one vertical segment: as two faces of one mesh, as two sibling
// meshes, or as the two leaves of a box tree.
enum class Layout { kOneMesh, kTwoMeshes, kBoxTree };

// One parameter set for the NearerHit tests: how the two triangles are stored, and which is
// written first.
struct LayerCase {
    const char* m_pName;
    Layout m_layout;
    // The nearer triangle (height 1) comes first: the first face, the first mesh, the first leaf.
    bool m_bNearFirst;
    // Box tree only: the root's flags, which choose the leaf the walk visits first.
    int m_nBoxFlags;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const LayerCase& a_case, std::ostream* a_pOut) { *a_pOut << a_case.m_pName; }

// A model text of the case: heights 1 and 0, in the case's order. The nearer mesh is named "near".
std::string LayerModel(const std::string& a_sName, const LayerCase& a_case)
{
    // The two heights swap with the order: near first gives 1 then 0, far first gives 0 then 1.
    // Both values are exact in a float, which the comparison with 1.0f further down relies on.
    const float l_fFirst = a_case.m_bNearFirst ? 1.0f : 0.0f;
    const float l_fSecond = 1.0f - l_fFirst;
    // The first face uses vertices 0 to 2 and the second 3 to 5, so the two Triangle calls must be
    // written in the same order as the heights. Face 0 then lies at the first height and face 1 at
    // the second.
    const std::string l_faces = " faces 2\n  0 1 2 1 0 0 0 0\n  3 4 5 1 0 0 0 0\n";
    switch (a_case.m_layout) {
        case Layout::kOneMesh:
            // Both faces belong to the one mesh "near", so here the part name cannot tell them
            // apart; only the height of the hit point does.
            return Geometry(a_sName, "node trimesh near\n parent " + a_sName + "\n verts 6\n" + Triangle(l_fFirst) +
                                         Triangle(l_fSecond) + l_faces + "endnode\n");
        case Layout::kTwoMeshes: {
            std::string l_nodes;
            // The meshes are written in the case's order but named by height, so a hit on the
            // wrong one shows in the part name as well as in the point.
            for (float l_fZ : {l_fFirst, l_fSecond}) {
                l_nodes += std::string("node trimesh ") + (l_fZ == 1.0f ? "near" : "far") + "\n parent " + a_sName +
                           "\n verts 3\n" + Triangle(l_fZ) + " faces 1\n  0 1 2 1 0 0 0 0\nendnode\n";
            }
            return Geometry(a_sName, l_nodes);
        }
        case Layout::kBoxTree:
            // The root box spans the unit cube and therefore both heights; it has -1 where a leaf
            // has its face. The two leaves are flat boxes at their triangle's height, carrying
            // faces 0 and 1. With the far triangle first, leaf 0 lies at height 0 with face 0 and
            // leaf 1 at height 1 with face 1.
            return Geometry(a_sName, "node aabb near\n parent " + a_sName + "\n verts 6\n" + Triangle(l_fFirst) +
                                         Triangle(l_fSecond) + l_faces + " aabb 0 0 0 1 1 1 -1 " +
                                         std::to_string(a_case.m_nBoxFlags) + "\n  0 0 " + std::to_string(l_fFirst) +
                                         " 1 1 " + std::to_string(l_fFirst) + " 0\n  0 0 " +
                                         std::to_string(l_fSecond) + " 1 1 " + std::to_string(l_fSecond) +
                                         " 1\nendnode\n");
    }
    return "";
}

// The answer of one object test.
struct Cast {
    // Stays null on a miss, while the point beside it keeps its starting value.
    CLumObject* m_pHit = nullptr;
    Vector m_point = kNoPoint;
};

class PartHitTest : public gob_test::GobTest {
protected:
    // The objects go first, while the base fixture they were made under is still up. The box
    // expansion and the threshold outlive a test, so they are put back here: a widened box or a
    // threshold of 1 would change the answers of whichever test ran next.
    void TearDown() override
    {
        m_objects.clear();
        RunConsoleCommand("g_HitCheckBoxExpansion 0 0 0");
        SetPickThreshold(0.25f);
        GobTest::TearDown();
    }

    // An object of the model, at the origin unless placed.
    Gob* Make(const std::string& a_sModel)
    {
        // The fixture owns the object, and the plain pointer returned is good until tear-down. A
        // failed load is reported but still hands back null, so a test that goes on to use the
        // pointer may want to assert on it first.
        Gob* l_pObject = NewGob(a_sModel.c_str(), nullptr, nullptr);
        EXPECT_NE(l_pObject, nullptr) << a_sModel;
        m_objects.emplace_back(l_pObject);
        return l_pObject;
    }
    Gob* MakeFromText(const std::string& a_sName, const std::string& a_text)
    {
        // The file has to be in the install before the object is made, because the model is looked
        // up by its name alone.
        EXPECT_TRUE(m_install.WriteFile(a_sName + ".mdl", a_text));
        return Make(a_sName);
    }
    // The compiled form of a generated model.
    Gob* MakeCompiled(Model* a_pMade)
    {
        // The name is copied out first: the model is deleted before the object is made, and the
        // name is still needed then. The caller gives up the model it passes in and must not touch
        // it afterwards.
        const std::string l_sName = a_pMade->m_aName;
        testsupport::FinishModelReading(a_pMade);
        EXPECT_TRUE(m_install.WriteFile(l_sName + ".mdl", qdv::test::WriteCompiledModel(a_pMade)));
        MaxTree::Delete(a_pMade);
        return Make(l_sName);
    }

    // Runs the object's scaled test with a fresh out point, so that successive cases cannot see
    // each other's result.
    static Cast Scaled(Gob* a_pObject, const Vector& a_start, const Vector& a_end, CHitInfo* a_pInfo)
    {
        Cast l_cast;
        l_cast.m_pHit = a_pObject->HitTestScaled(a_start, a_end, &l_cast.m_point, a_pInfo);
        return l_cast;
    }

    // Owners of the objects made by the helpers above; emptied in TearDown.
    std::vector<std::unique_ptr<Gob>> m_objects;
};

// A record whose answer fields hold marks, to show what a test leaves untouched.
CHitInfo MarkedRecord()
{
    // The arguments are the static-only flag, the surface mask and a value of the caller's. The
    // mark 7 for the face index differs from -1, which stands for no face, and from the faces 0
    // and 1 of the models, so it cannot be mistaken for an answer.
    CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
    l_info.m_vHitNormal = Vector{0.0f, 7.0f, 0.0f};
    l_info.m_vHitPoint = Vector{7.0f, 7.0f, 7.0f};
    l_info.m_nFaceIndex = 7;
    l_info.m_pPartName = "mark";
    return l_info;
}

// Both meshes face up, so only downward segments may meet them. The segment's end counts as part
// of it: ending at height 1 hits the quad, ending at 1.5 does not.
TEST_F(PartHitTest, MeshFacesAreHitFromTheFrontOnly)
{
    Gob* l_pQuad = Make(Install(testsupport::MakeQuadModel("quadmodel")));
    Gob* l_pWave = Make(Install(testsupport::MakeAnimatedMeshModel("wave")));
    struct Case {
        const char* m_pName;
        Gob* m_pObject;
        float m_fHeight;
        Vector m_start;
        Vector m_end;
        bool m_bHit;
    };
    // The quad's mesh hangs at height 1, the animated mesh at 0; both face up.
    const Case l_aCases[] = {
        {"down through the quad", l_pQuad, 1.0f, {0.25f, 0.75f, 5.0f}, {0.25f, 0.75f, -5.0f}, true},
        {"up through the quad", l_pQuad, 1.0f, {0.25f, 0.75f, -5.0f}, {0.25f, 0.75f, 5.0f}, false},
        {"stopping short of the quad", l_pQuad, 1.0f, {0.25f, 0.75f, 5.0f}, {0.25f, 0.75f, 1.5f}, false},
        {"ending on the quad", l_pQuad, 1.0f, {0.25f, 0.75f, 5.0f}, {0.25f, 0.75f, 1.0f}, true},
        {"beside the quad", l_pQuad, 1.0f, {1.25f, 0.75f, 5.0f}, {1.25f, 0.75f, -5.0f}, false},
        {"down through the animated mesh", l_pWave, 0.0f, {0.75f, 0.25f, 5.0f}, {0.75f, 0.25f, -5.0f}, true},
        {"up through the animated mesh", l_pWave, 0.0f, {0.75f, 0.25f, -5.0f}, {0.75f, 0.25f, 5.0f}, false},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        CHitInfo l_info = MarkedRecord();
        const Cast l_cast = Scaled(r_case.m_pObject, r_case.m_start, r_case.m_end, &l_info);
        // A miss must leave both the out point and the record as they were, so a caller can run
        // several tests on one record without losing an earlier answer.
        if (!r_case.m_bHit) {
            EXPECT_EQ(l_cast.m_pHit, nullptr);
            ExpectNear(l_cast.m_point, kNoPoint, "out point");
            ExpectNear(l_info.m_vHitPoint, Vector{7.0f, 7.0f, 7.0f}, "hit point");
            EXPECT_STREQ(l_info.m_pPartName, "mark");
            continue;
        }
        EXPECT_EQ(l_cast.m_pHit, r_case.m_pObject);
        // The segments are vertical, so the hit keeps the start's x and y, and only the height
        // comes from the surface.
        const Vector l_expected{r_case.m_start.x, r_case.m_start.y, r_case.m_fHeight};
        ExpectNear(l_cast.m_point, l_expected, "out point");
        ExpectNear(l_info.m_vHitPoint, l_expected, "hit point");
        if (r_case.m_pObject == l_pQuad) {
            EXPECT_STREQ(l_info.m_pPartName, "quad");
            // The face test's own copy stays in the mesh's frame, one below the object's.
            ExpectNear(l_info.m_vFaceHitPoint, Vector{r_case.m_start.x, r_case.m_start.y, 0.0f}, "face hit point");
            ExpectNear(l_info.m_vHitNormal, Vector{0.0f, 0.0f, 1.0f}, "normal");
            // The mark 7 gives way to -1: a hit on this plain mesh clears the index instead of
            // leaving an old one behind.
            EXPECT_EQ(l_info.m_nFaceIndex, -1);
        }
        else {
            // An animated mesh names its part and leaves the rest of the record alone.
            EXPECT_STREQ(l_info.m_pPartName, "flag");
            ExpectNear(l_info.m_vHitNormal, Vector{0.0f, 7.0f, 0.0f}, "normal");
            EXPECT_EQ(l_info.m_nFaceIndex, 7);
        }
    }
}

// Adds the layer cases as a parameter to the fixture, keeping its helpers and its tear-down.
class NearerHit : public PartHitTest, public ::testing::WithParamInterface<LayerCase> {};

// The segment falls from 5, so the triangle at height 1 is 4 away and the one at 0 is 5 away; the
// first must win in all layouts. The walk may not stop at its first hit: with flag 0x04 and the
// near leaf written first, the leaf at height 0 is visited first, yet the answer must come from
// height 1.
TEST_P(NearerHit, WinsWhateverTheOrder)
{
    const LayerCase& r_case = GetParam();
    Gob* l_pObject = MakeFromText("layers", LayerModel("layers", r_case));
    ASSERT_NE(l_pObject, nullptr);
    CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
    const Cast l_cast = Scaled(l_pObject, {0.25f, 0.25f, 5.0f}, {0.25f, 0.25f, -5.0f}, &l_info);
    EXPECT_EQ(l_cast.m_pHit, l_pObject);
    ExpectNear(l_cast.m_point, Vector{0.25f, 0.25f, 1.0f}, "out point");
    // These meshes are given no position of their own, so the mesh's frame and the object's agree
    // and the height is 1 in both.
    ExpectNear(l_info.m_vFaceHitPoint, Vector{0.25f, 0.25f, 1.0f}, "face hit point");
    EXPECT_STREQ(l_info.m_pPartName, "near");
    if (r_case.m_layout == Layout::kBoxTree) {
        // The box tree is a single mesh named "near", so the index shows which face won: 0 if the
        // near triangle was written first, otherwise 1.
        EXPECT_EQ(l_info.m_nFaceIndex, r_case.m_bNearFirst ? 0 : 1);
    }
}

// A downward segment carries direction bit 0x20: a root flag of 0x20 sends the walk to the first
// leaf first, 0x04 to the second.
INSTANTIATE_TEST_SUITE_P(PartHitTest, NearerHit,
                         ::testing::Values(LayerCase{"OneMeshNearFaceFirst", Layout::kOneMesh, true, 0},
                                           LayerCase{"OneMeshFarFaceFirst", Layout::kOneMesh, false, 0},
                                           LayerCase{"TwoMeshesNearFirst", Layout::kTwoMeshes, true, 0},
                                           LayerCase{"TwoMeshesFarFirst", Layout::kTwoMeshes, false, 0},
                                           LayerCase{"BoxTreeWalksNearLeafFirst", Layout::kBoxTree, true, 0x20},
                                           LayerCase{"BoxTreeWalksFarLeafFirst", Layout::kBoxTree, true, 0x04},
                                           LayerCase{"BoxTreeFarFaceFirstInTheList", Layout::kBoxTree, false, 0x20}),
                         [](const ::testing::TestParamInfo<LayerCase>& a_info) { return a_info.param.m_pName; });

TEST_F(PartHitTest, BoxTreeFacesRecordTheirFaceAndSurfaceAndHonourTheMask)
{
    // The same tile by two routes, once through Install and once in compiled form. Both run
    // through one table, so the two ways of loading have to agree.
    Gob* l_apTiles[] = {
        Make(Install(testsupport::MakeTileModel("tiletext"))),
        MakeCompiled(testsupport::MakeTileModel("tilebin")),
    };
    struct Case {
        const char* m_pName;
        Vector m_start;
        Vector m_end;
        // One bit per surface. The mask ~0x2 clears bit 1 and so shuts out surface 1, the
        // upper-left half, while surface 0 can still be hit.
        uint32_t m_nMask;
        // -1: no hit.
        int32_t m_nFace;
    };
    // The walk mesh's face 0 is the square's lower-right half (surface 0), face 1 the upper-left
    // half (surface 1).
    const Case l_aCases[] = {
        {"lower-right half", {0.75f, 0.25f, 2.0f}, {0.75f, 0.25f, -2.0f}, kHitSurfacesButTriggers, 0},
        {"upper-left half", {0.25f, 0.75f, 2.0f}, {0.25f, 0.75f, -2.0f}, kHitSurfacesButTriggers, 1},
        {"from below", {0.25f, 0.75f, -2.0f}, {0.25f, 0.75f, 2.0f}, kHitSurfacesButTriggers, -1},
        {"surface outside the mask", {0.25f, 0.75f, 2.0f}, {0.25f, 0.75f, -2.0f}, ~0x2u, -1},
        {"the other surface inside it", {0.75f, 0.25f, 2.0f}, {0.75f, 0.25f, -2.0f}, ~0x2u, 0},
        {"outside the boxes", {1.5f, 0.25f, 2.0f}, {1.5f, 0.25f, -2.0f}, kHitSurfacesButTriggers, -1},
    };
    for (Gob* l_pTile : l_apTiles) {
        ASSERT_NE(l_pTile, nullptr);
        Part* l_pWalk = l_pTile->FindPart("walkmesh");
        ASSERT_NE(l_pWalk, nullptr);
        for (const Case& r_case : l_aCases) {
            SCOPED_TRACE(std::string(l_pTile->GetName()) + ": " + r_case.m_pName);
            CHitInfo l_info = MarkedRecord();
            // Replaces the mask that MarkedRecord put in; the other marks stay.
            l_info.m_nSurfaceMask = r_case.m_nMask;
            Vector l_point = kNoPoint;
            // Testing the walk mesh by itself keeps the tile's floor, which lies in the same
            // plane, from answering in its place.
            CLumObject* l_pHit = l_pTile->HitTestPart(l_pWalk, r_case.m_start, r_case.m_end, &l_point, &l_info);
            if (r_case.m_nFace < 0) {
                EXPECT_EQ(l_pHit, nullptr);
                EXPECT_EQ(l_info.m_nFaceIndex, 7);
                continue;
            }
            EXPECT_EQ(l_pHit, l_pTile);
            const Vector l_expected{r_case.m_start.x, r_case.m_start.y, 0.0f};
            ExpectNear(l_point, l_expected, "out point");
            ExpectNear(l_info.m_vHitPoint, l_expected, "hit point");
            // The face test's own copy stays in the mesh's frame, one below the object's.
            ExpectNear(l_info.m_vFaceHitPoint, Vector{r_case.m_start.x, r_case.m_start.y, 0.0f}, "face hit point");
            ExpectNear(l_info.m_vHitNormal, Vector{0.0f, 0.0f, 1.0f}, "normal");
            EXPECT_EQ(l_info.m_nFaceIndex, r_case.m_nFace);
            // Works because face and surface numbers agree on this tile: face 0 gives bit 1, face
            // 1 gives bit 2.
            EXPECT_EQ(l_info.m_nSurfaceBit, 1u << r_case.m_nFace);
            EXPECT_STREQ(l_info.m_pPartName, "walkmesh");
        }
    }
}

// With m_nBoxOnly set the part's box answers instead of its faces, so a segment from below hits
// too, with the normal pointing back towards the start. Widening works on all sides: at x = 1.25 a
// segment passes the unit box, but an expansion of 0.5 moves the side to 1.5 and the top to 1.5,
// where the hit is then found.
TEST_F(PartHitTest, BoxOnlyModeHitsTheWidenedBoxFromEitherSide)
{
    Gob* l_pCube = Make(Install(testsupport::MakeCubeModel("cubemodel")));
    struct Case {
        const char* m_pName;
        Vector m_start;
        Vector m_end;
        float m_fExpansion;
        // Matters here for a segment that starts inside the box. At 0 the hit lies at the start,
        // with a zero normal and the part's name; at 1 it lies at the segment's end, and neither
        // normal nor name is recorded, so the marked normal (0, 7, 0) remains.
        int m_nAcceptBoxHits;
        bool m_bHit;
        Vector m_point;
        Vector m_normal;
        // Null: none recorded.
        const char* m_pPart;
    };
    const Case l_aCases[] = {
        {"from above", {0.5f, 0.5f, 5.0f}, {0.5f, 0.5f, -5.0f}, 0.0f, 0, true, {0.5f, 0.5f, 1.0f}, {0, 0, 1}, "cube"},
        {"from below", {0.5f, 0.5f, -5.0f}, {0.5f, 0.5f, 5.0f}, 0.0f, 0, true, {0.5f, 0.5f, 0.0f}, {0, 0, -1}, "cube"},
        {"from the high x side", {5.0f, 0.5f, 0.5f}, {-5.0f, 0.5f, 0.5f}, 0.0f, 0, true, {1.0f, 0.5f, 0.5f},
         {1, 0, 0}, "cube"},
        {"from the low y side", {0.5f, -5.0f, 0.5f}, {0.5f, 5.0f, 0.5f}, 0.0f, 0, true, {0.5f, 0.0f, 0.5f},
         {0, -1, 0}, "cube"},
        {"beside the box", {1.25f, 0.5f, 5.0f}, {1.25f, 0.5f, -5.0f}, 0.0f, 0, false, kNoPoint, {}, nullptr},
        {"beside the box, widened", {1.25f, 0.5f, 5.0f}, {1.25f, 0.5f, -5.0f}, 0.5f, 0, true, {1.25f, 0.5f, 1.5f},
         {0, 0, 1}, "cube"},
        {"starting inside", {0.5f, 0.5f, 0.5f}, {5.0f, 0.5f, 0.5f}, 0.0f, 0, true, {0.5f, 0.5f, 0.5f}, {}, "cube"},
        {"starting inside, box hits accepted", {0.5f, 0.5f, 0.5f}, {5.0f, 0.5f, 0.5f}, 0.0f, 1, true,
         {5.0f, 0.5f, 0.5f}, {0, 7, 0}, nullptr},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        const std::string l_sExpansion = std::to_string(r_case.m_fExpansion);
        // Sent for each case, including those with 0, since the value is global and the widened
        // case would otherwise affect the ones after it. The three numbers are the widening along
        // x, y and z.
        RunConsoleCommand(("g_HitCheckBoxExpansion " + l_sExpansion + " " + l_sExpansion + " " + l_sExpansion).c_str());
        CHitInfo l_info = MarkedRecord();
        // Cleared so that null can mean no name was recorded; EXPECT_STREQ treats two null
        // pointers as equal.
        l_info.m_pPartName = nullptr;
        l_info.m_nBoxOnly = 1;
        l_info.m_nAcceptBoxHits = r_case.m_nAcceptBoxHits;
        const Cast l_cast = Scaled(l_pCube, r_case.m_start, r_case.m_end, &l_info);
        EXPECT_EQ(l_cast.m_pHit, r_case.m_bHit ? l_pCube : nullptr);
        ExpectNear(l_cast.m_point, r_case.m_point, "out point");
        EXPECT_STREQ(l_info.m_pPartName, r_case.m_pPart);
        // A miss has no normal to compare, and its row holds only a filler there. The out point
        // above is checked either way, as it must keep its starting value on a miss.
        if (r_case.m_bHit) {
            ExpectNear(l_info.m_vHitPoint, r_case.m_point, "hit point");
            ExpectNear(l_info.m_vHitNormal, r_case.m_normal, "normal");
        }
    }
}

// Points and normals must come back in world space although the faces are stored in the mesh's
// frame. In the first case a quarter turn about x takes (x, y, z) to (x, -z, y): the quad's point
// (0.25, 0.75, 1) becomes (0.25, -1, 0.75), and the move by 10 makes it (10.25, -1, 0.75).
TEST_F(PartHitTest, HitsComeBackInWorldSpaceAtTheObjectsPlacementAndScale)
{
    Gob* l_pQuad = Make(Install(testsupport::MakeQuadModel("quadmodel")));
    Gob* l_pTurned = Make(Install(testsupport::MakeQuadModel("turnedquad")));
    // Turns the part and not the object, so the quad pivots about its own origin at height 1. Its
    // point (0.25, 0.75, 0) becomes (0.25, 0, 0.75), and adding the height gives the expected
    // (0.25, 0, 1.75).
    l_pTurned->FindPart("quad")->m_orientation = Turn(90.0f, {1, 0, 0});
    Gob* l_pTile = Make(Install(testsupport::MakeTileModel("tilemodel")));
    // The tile's floor lies in the walk mesh's plane: moved away, only the walk mesh is met.
    l_pTile->FindPart("floor")->m_position.z = -10.0f;
    Gob* l_pWave = Make(Install(testsupport::MakeAnimatedMeshModel("wave")));
    // Faces whose planes do not pass through the mesh's origin: the planes scale with the corners.
    Gob* l_pLayers = MakeFromText("layers", LayerModel("layers", LayerCase{"", Layout::kOneMesh, false, 0}));
    struct Case {
        const char* m_pName;
        Gob* m_pObject;
        Vector m_position;
        Quaternion m_orientation;
        float m_fScale;
        Vector m_start;
        Vector m_end;
        Vector m_point;
        Vector m_normal;
        const char* m_pPart;
    };
    const Quaternion l_identity{1.0f, 0.0f, 0.0f, 0.0f};
    // Turned a quarter about x, the quad's height 1 lies at y = -1 and it faces -y.
    const Case l_aCases[] = {
        {"quad moved and turned", l_pQuad, {10, 0, 0}, Turn(90.0f, {1, 0, 0}), 1.0f, {10.25f, -5.0f, 0.75f},
         {10.25f, 5.0f, 0.75f}, {10.25f, -1.0f, 0.75f}, {0, -1, 0}, "quad"},
        {"quad part turned", l_pTurned, {0, 0, 0}, l_identity, 1.0f, {0.25f, -5.0f, 1.75f}, {0.25f, 5.0f, 1.75f},
         {0.25f, 0.0f, 1.75f}, {0, -1, 0}, "quad"},
        {"quad doubled", l_pQuad, {0, 0, 0}, l_identity, 2.0f, {1.5f, 1.5f, 5.0f}, {1.5f, 1.5f, -5.0f},
         {1.5f, 1.5f, 2.0f}, {0, 0, 1}, "quad"},
        {"layers doubled", l_pLayers, {0, 0, 0}, l_identity, 2.0f, {0.5f, 0.5f, 5.0f}, {0.5f, 0.5f, -5.0f},
         {0.5f, 0.5f, 2.0f}, {0, 0, 1}, "near"},
        {"walk mesh doubled", l_pTile, {0, 0, 0}, l_identity, 2.0f, {1.5f, 0.5f, 5.0f}, {1.5f, 0.5f, -5.0f},
         {1.5f, 0.5f, 0.0f}, {0, 0, 1}, "walkmesh"},
        {"animated mesh doubled and moved", l_pWave, {0, 0, 3}, l_identity, 2.0f, {1.5f, 1.5f, 5.0f},
         {1.5f, 1.5f, -5.0f}, {1.5f, 1.5f, 3.0f}, {0, 0, 0}, "flag"},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        // Objects are shared between cases, the quad for one, so position, orientation and scale
        // are all set anew each time.
        r_case.m_pObject->SetPosition(r_case.m_position.x, r_case.m_position.y, r_case.m_position.z);
        r_case.m_pObject->SetOrientation(r_case.m_orientation);
        r_case.m_pObject->SetScale(r_case.m_fScale, 0);
        // Comes after SetScale so that the sphere fits the new size. The scaled test turns away
        // segments that pass the sphere, and one left from a smaller scale could hide a hit.
        r_case.m_pObject->ComputeSphere();
        // Not a marked record: the animated mesh writes no normal, so its row expects the zero
        // vector a new record holds.
        CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
        Vector l_point = kNoPoint;
        EXPECT_EQ(r_case.m_pObject->HitTestScaled(r_case.m_start, r_case.m_end, &l_point, &l_info), r_case.m_pObject);
        EXPECT_STREQ(l_info.m_pPartName, r_case.m_pPart);
        ExpectNear(l_point, r_case.m_point, "out point");
        ExpectNear(l_info.m_vHitPoint, r_case.m_point, "hit point");
        ExpectNear(l_info.m_vHitNormal, r_case.m_normal, "normal");
    }
}

TEST_F(PartHitTest, FadedObjectsAreNotHitWhileTheAlphaCheckIsOn)
{
    Model* l_pMade = testsupport::MakeQuadModel("doormodel");
    // Set before the model is installed, so that the class travels with it; the assertion below
    // confirms that the loaded model still has it, without which the door cases would test an
    // ordinary object.
    l_pMade->m_nClassification = Model::kClassDoor;
    Gob* l_pDoor = Make(Install(l_pMade));
    Gob* l_pQuad = Make(Install(testsupport::MakeQuadModel("quadmodel")));
    ASSERT_EQ(l_pDoor->GetModel()->m_nClassification, Model::kClassDoor);
    // The alpha must exceed the threshold of 0.25 for a hit; being equal is not enough. A door is
    // judged by its door alpha and its colour alpha is ignored, in both kinds of test. For the
    // quad the door alpha plays no part, and the colour alpha counts only when a part is tested:
    // at 0.25 the tree test still hits it.
    struct Case {
        const char* m_pName;
        Gob* m_pObject;
        float m_fDoorAlpha;
        float m_fColorAlpha;
        uint8_t m_nAlphaCheck;
        // The given part's test, else the scaled test of the tree.
        bool m_bPartTest;
        bool m_bHit;
    };
    const Case l_aCases[] = {
        {"door at the threshold", l_pDoor, 0.25f, 1.0f, 1, false, false},
        {"door above it", l_pDoor, 0.3f, 1.0f, 1, false, true},
        {"door at it, check off", l_pDoor, 0.25f, 1.0f, 0, false, true},
        {"door at it, colour opaque, part test", l_pDoor, 0.25f, 1.0f, 1, true, false},
        {"door above it, colour faded, part test", l_pDoor, 0.3f, 0.1f, 1, true, true},
        {"faded colour, tree test", l_pQuad, 1.0f, 0.25f, 1, false, true},
        {"faded colour, part test", l_pQuad, 1.0f, 0.25f, 1, true, false},
        {"colour above it, part test", l_pQuad, 0.1f, 0.3f, 1, true, true},
        {"faded colour, part test, check off", l_pQuad, 1.0f, 0.25f, 0, true, true},
    };
    for (const Case& r_case : l_aCases) {
        SCOPED_TRACE(r_case.m_pName);
        r_case.m_pObject->m_fDoorAlpha = r_case.m_fDoorAlpha;
        r_case.m_pObject->SetColorShift(1.0f, 1.0f, 1.0f, r_case.m_fColorAlpha, 0);
        CHitInfo l_info(0, kHitSurfacesButTriggers, 0);
        l_info.m_nAlphaCheck = r_case.m_nAlphaCheck;
        const Vector l_start{0.5f, 0.25f, 5.0f};
        const Vector l_end{0.5f, 0.25f, -5.0f};
        Vector l_point = kNoPoint;
        // The part test begins at "root" and works down to the mesh, so both routes reach the same
        // point at height 1 and differ only in how they treat alpha.
        CLumObject* l_pHit =
            r_case.m_bPartTest
                ? r_case.m_pObject->HitTestPart(r_case.m_pObject->FindPart("root"), l_start, l_end, &l_point, &l_info)
                : r_case.m_pObject->HitTestScaled(l_start, l_end, &l_point, &l_info);
        EXPECT_EQ(l_pHit, r_case.m_bHit ? r_case.m_pObject : nullptr);
        ExpectNear(l_point, r_case.m_bHit ? Vector{0.5f, 0.25f, 1.0f} : kNoPoint, "out point");
    }
    // The threshold is the host's: raised to 1, even an opaque door is passed over.
    SetPickThreshold(1.0f);
    // An alpha of 1 equals the raised threshold but does not exceed it, so the door is passed
    // over. TearDown puts the threshold back.
    l_pDoor->m_fDoorAlpha = 1.0f;
    EXPECT_EQ(l_pDoor->HitTest({0.5f, 0.25f, 5.0f}, {0.5f, 0.25f, -5.0f}, nullptr), nullptr);
}

TEST_F(PartHitTest, ObjectsWithoutModelAndSegmentsOutsideTheSphereAreNotHit)
{
    // An object that was given no model has nothing to hit, and the answer is null.
    Gob l_bare("bare");
    CHitInfo l_info = MarkedRecord();
    EXPECT_EQ(l_bare.HitTestScaled({0, 0, 5}, {0, 0, -5}, nullptr, &l_info), nullptr);
    // The sphere alone decides: a sphere moved off the mesh hides it.
    Gob* l_pQuad = Make(Install(testsupport::MakeQuadModel("quadmodel")));
    // Shows first that this very segment hits, so that the miss below can only come from the moved
    // sphere. It also shows that the out point may be null.
    ASSERT_NE(l_pQuad->HitTestScaled({0.5f, 0.5f, 5.0f}, {0.5f, 0.5f, -5.0f}, nullptr, &l_info), nullptr);
    // The hit above overwrote the marks; they are needed again to show that the next test writes
    // nothing.
    l_info = MarkedRecord();
    l_pQuad->m_vSphereCentre = Vector{5.0f, 5.0f, 1.0f};
    Vector l_point = kNoPoint;
    EXPECT_EQ(l_pQuad->HitTestScaled({0.5f, 0.5f, 5.0f}, {0.5f, 0.5f, -5.0f}, &l_point, &l_info), nullptr);
    ExpectNear(l_point, kNoPoint, "out point");
    EXPECT_STREQ(l_info.m_pPartName, "mark");
    EXPECT_EQ(l_info.m_nFaceIndex, 7);
}

// A part tree can be tested without any object. The result is then a plain 1 and no object
// pointer.
TEST_F(PartHitTest, StaticPartsAreTestedWithoutAnObjectAndWithoutARecord)
{
    Install(testsupport::MakeQuadModel("quadmodel"));
    Model* l_pModel = FindOrLoadModel("quadmodel");
    ASSERT_NE(l_pModel, nullptr);
    // The tree is built without an owning object, so the test holds it and frees it itself.
    std::unique_ptr<Part> l_pRoot(BuildPartTree(l_pModel->m_pRoot, nullptr));
    ASSERT_NE(l_pRoot, nullptr);
    // Geometry of the scene holds world values: the root is placed where the tile lies.
    l_pRoot->m_position = Vector{0.0f, 0.0f, 4.0f};
    // A named variable because the part test writes to it: on a hit the end is pulled back to the
    // point met, here from height -5 to 5, the root's 4 plus the quad's 1.
    Vector l_end{0.5f, 0.25f, -5.0f};
    Vector l_point = kNoPoint;
    EXPECT_EQ(l_pRoot->HitTest({0.5f, 0.25f, 9.0f}, l_end, &l_point, nullptr, 1.0f), 1);
    ExpectNear(l_end, Vector{0.5f, 0.25f, 5.0f}, "end");
    ExpectNear(l_point, Vector{0.5f, 0.25f, 5.0f}, "out point");
    // Since the test was given no record, its answer went to the scratch record, which this call
    // returns for null. Read it before another test without a record can write to it.
    const CHitInfo* l_pScratch = HitInfoOrScratch(nullptr);
    EXPECT_STREQ(l_pScratch->m_pPartName, "quad");
    ExpectNear(l_pScratch->m_vHitPoint, Vector{0.5f, 0.25f, 5.0f}, "scratch hit point");
}

// A record holds the request (flags, mask, excluded objects) and the answer. Reset empties the
// answer so that the same request can run again; Set also replaces the request and drops the
// exclusions. Fields are first given values that differ from those Set leaves, so that clearing or
// keeping them is visible.
TEST_F(PartHitTest, SetStartsANewRequestAndResetClearsOnlyTheAnswer)
{
    // Held by the test and not by the fixture, because it has to be destroyed halfway through.
    std::unique_ptr<Gob> l_pObject = std::make_unique<Gob>("target");
    CHitInfo l_info(1, 0x5u, 9);
    l_info.m_excludedObjects.Add(l_pObject.get());
    l_info.m_nAcceptBoxHits = 1;
    l_info.m_nSkipCharacters = 1;
    l_info.m_nAlphaCheck = 0;
    l_info.m_nBoxOnly = 1;
    l_info.m_nResultKind = CHitInfo::kResultObject;
    l_info.m_hitObject.Assign(l_pObject.get());
    l_info.m_nSurfaceBit = 4;
    l_info.m_vHitPoint = Vector{1.0f, 2.0f, 3.0f};
    l_info.m_vFaceHitPoint = Vector{1.0f, 2.0f, 3.0f};
    l_info.m_vHitNormal = Vector{0.0f, 0.0f, 1.0f};
    l_info.m_nFaceIndex = 3;
    l_info.m_pPartName = "quad";
    // Captures by reference, so each call looks at the record as it is at that moment: once after
    // Reset and once after Set.
    const auto l_expectNoAnswer = [&]() {
        EXPECT_EQ(l_info.m_nResultKind, CHitInfo::kResultNothing);
        EXPECT_EQ(l_info.m_hitObject.Get(), nullptr);
        EXPECT_EQ(l_info.m_nSurfaceBit, 0u);
        // The extra parentheses keep the macro from splitting its arguments at the commas inside
        // the braces.
        EXPECT_EQ(l_info.m_vHitPoint, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(l_info.m_vFaceHitPoint, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(l_info.m_vHitNormal, (Vector{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(l_info.m_nFaceIndex, -1);
        EXPECT_EQ(l_info.m_pPartName, nullptr);
    };
    l_info.Reset();
    l_expectNoAnswer();
    EXPECT_EQ(l_info.m_nStaticOnly, 1);
    EXPECT_EQ(l_info.m_nSurfaceMask, 0x5u);
    EXPECT_EQ(l_info.m_nCallerValue, 9);
    EXPECT_EQ(l_info.m_excludedObjects.Num(), 1);
    EXPECT_EQ(l_info.m_nAcceptBoxHits, 1);
    EXPECT_EQ(l_info.m_nBoxOnly, 1);

    // Reset has already let go of the object, so it is assigned again; otherwise the check after
    // Set would prove nothing about this field.
    l_info.m_hitObject.Assign(l_pObject.get());
    l_info.Set(0, kHitSurfacesButTriggers, 0);
    l_expectNoAnswer();
    EXPECT_EQ(l_info.m_nStaticOnly, 0);
    EXPECT_EQ(l_info.m_nSurfaceMask, kHitSurfacesButTriggers);
    EXPECT_EQ(l_info.m_excludedObjects.Num(), 0);
    EXPECT_EQ(l_info.m_nAcceptBoxHits, 0);
    EXPECT_EQ(l_info.m_nSkipCharacters, 0);
    // The alpha check is the one flag here that a new request switches on; the others go to 0.
    EXPECT_EQ(l_info.m_nAlphaCheck, 1);
    EXPECT_EQ(l_info.m_nBoxOnly, 0);

    // The hit object lets go of an object that dies.
    l_info.m_hitObject.Assign(l_pObject.get());
    // Destroying the object must empty the reference by itself, so a record that outlives its hit
    // yields null and not a dangling pointer.
    l_pObject.reset();
    EXPECT_EQ(l_info.m_hitObject.Get(), nullptr);
}

}  // namespace parthittest_test
