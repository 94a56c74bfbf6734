/*
 * Small skinned models, written as text or generated, are loaded as objects and checked from
 * preparation through blending to pixels. Creating the object fills the skin node's slot, weight
 * and bind arrays, which the first tests read directly. ComputeSkinBones then turns the current
 * pose into bone transforms and SkinBlend writes the vertices to scratch buffers shared by the
 * whole process, so the fixture frees them after each test. The drawing fixtures add an offscreen
 * context that has to outlive the vertex programs; they compare software and program drawing with
 * hand-computed corners, or a plain panel drawn after a skin with the same panel alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gobfixture.h"
#include "lumarin/camera.h"
#include "lumarin/engineswitches.h"
#include "lumarin/glbackends.h"
#include "lumarin/glcaps.h"
#include "lumarin/meshprep.h"
#include "lumarin/scene.h"
#include "lumarin/skinning.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexmemory.h"
#include "lumarin/vertexprimitive.h"
#include "lumarin/vertexprogram.h"
#include "platform/gldispatch.h"
#include "platform/nvprogram.h"
#include "testsupport/glrecorder.h"
#include "testsupport/offscreengl.h"
#include "testsupport/refraster.h"

namespace skinning_test {

struct Bone {
    std::string m_sName;
    std::string m_sParent;
    // Relative to the parent: lower at (1, 0, 0) under upper at (0, 0, 1) stands at (1, 0, 1) in
    // the model.
    Vector m_position;
};

// A model "name" with the bones (parents before children; an empty parent is the root) and, last,
// the skin "body": a strip of quads along x with vertices (i, 0, 0) and (i, 1, 0), numbered in the
// order the weld keeps, one weight line per vertex.
std::string SkinText(const std::string& a_sName, const std::vector<Bone>& a_bones, int a_nQuads,
                     const std::vector<std::string>& a_weights)
{
    // The root dummy carries the model's name, so bones and skin can name it as their parent, and
    // it becomes part 0. The bones take the next indices and the skin the last: kArm gives arm 0,
    // upper 1, lower 2, body 3, the numbers the expected slot tables are written in.
    std::string l_s = "newmodel " + a_sName + "\nbeginmodelgeom " + a_sName + "\nnode dummy " + a_sName +
                      "\n parent NULL\nendnode\n";
    // The whole node text of one bone has to fit here. snprintf cuts a longer one, and the cut
    // would take the closing endnode with it.
    char l_aLine[256];
    for (const Bone& r_bone : a_bones) {
        std::snprintf(l_aLine, sizeof(l_aLine), "node dummy %s\n parent %s\n position %g %g %g\nendnode\n",
                      r_bone.m_sName.c_str(), r_bone.m_sParent.empty() ? a_sName.c_str() : r_bone.m_sParent.c_str(),
                      static_cast<double>(r_bone.m_position.x), static_cast<double>(r_bone.m_position.y),
                      static_cast<double>(r_bone.m_position.z));
        l_s += l_aLine;
    }
    // Each of the a_nQuads + 1 columns has a lower and an upper vertex, so vertex 2i is (i, 0, 0)
    // and vertex 2i + 1 is (i, 1, 0). One quad gives 4 vertices and three give 8.
    const int l_nVertices = 2 * (a_nQuads + 1);
    l_s += "node skin body\n parent " + a_sName + "\n position 0 0 0.5\n verts " + std::to_string(l_nVertices) + "\n";
    for (int i = 0; i <= a_nQuads; ++i) {
        l_s += "  " + std::to_string(i) + " 0 0\n  " + std::to_string(i) + " 1 0\n";
    }
    l_s += " faces " + std::to_string(2 * a_nQuads) + "\n";
    for (int i = 0; i < a_nQuads; ++i) {
        // Quad 0 becomes the faces 0 1 2 and 1 3 2, quad 1 the faces 2 3 4 and 3 5 4. Both
        // triangles are wound the same way, so the whole strip faces one side.
        std::snprintf(l_aLine, sizeof(l_aLine), "  %d %d %d 1 0 0 0 0\n  %d %d %d 1 0 0 0 0\n", 2 * i, 2 * i + 1,
                      2 * i + 2, 2 * i + 1, 2 * i + 3, 2 * i + 2);
        l_s += l_aLine;
    }
    // The count comes from the list and not from l_nVertices, so the caller has to pass 2 *
    // (a_nQuads + 1) lines; line k belongs to vertex k.
    l_s += " weights " + std::to_string(a_weights.size()) + "\n";
    for (const std::string& r_line : a_weights) {
        l_s += "  " + r_line + "\n";
    }
    return l_s + "endnode\nendmodelgeom " + a_sName + "\ndonemodel " + a_sName + "\n";
}

// The expected slot tables and bind translations are worked out from these two bones. Moving,
// renaming or reordering one changes those numbers too.
const std::vector<Bone> kArm = {{"upper", "", {0.0f, 0.0f, 1.0f}}, {"lower", "upper", {1.0f, 0.0f, 0.0f}}};

void ExpectNear(const Vector& a_actual, const Vector& a_expected, const std::string& a_sWhat)
{
    // The tolerance takes up the rounding of the quarter-turn quaternions, whose 0.70710678 is not
    // exact.
    EXPECT_NEAR(a_actual.x, a_expected.x, 1e-5f) << a_sWhat;
    EXPECT_NEAR(a_actual.y, a_expected.y, 1e-5f) << a_sWhat;
    EXPECT_NEAR(a_actual.z, a_expected.z, 1e-5f) << a_sWhat;
}

Quaternion Turn(float a_fX, float a_fY, float a_fZ)
{
    // A quarter turn about the unit axis.
    const float s = 0.70710678f;
    // The scalar part comes first. A quarter turn has a half angle of 45 degrees, whose sine and
    // cosine are both s. Nothing normalises the result, so the axis must have length one.
    return Quaternion{s, s * a_fX, s * a_fY, s * a_fZ};
}

// Owns the objects a test makes and gives access to the request buffers behind their skins.
class SkinningTest : public gob_test::GobTest {
protected:
    void TearDown() override
    {
        // The objects go first, while the skinning state and the installation they were loaded
        // from still exist.
        m_objects.clear();
        FreeSkinning();
        GobTest::TearDown();
    }

    // Writes the text as a model file and loads it under the same name. m_objects keeps ownership;
    // the returned pointer stays valid when the vector grows, because only the owning pointers
    // move.
    Gob* Object(const std::string& a_sName, const std::string& a_sText)
    {
        EXPECT_TRUE(m_install.WriteFile(a_sName + ".mdl", a_sText));
        m_objects.emplace_back(NewGob(a_sName.c_str(), nullptr, nullptr));
        EXPECT_NE(m_objects.back(), nullptr) << a_sName;
        return m_objects.back().get();
    }
    // Passes a missing object, part or skin on as null, so that a failed load ends in the caller's
    // ASSERT_NE and not in a crash here.
    static PartSkin* Body(Gob* a_pObject)
    {
        Part* l_pPart = a_pObject != nullptr ? a_pObject->FindPart("body") : nullptr;
        return l_pPart != nullptr ? l_pPart->AsSkin() : nullptr;
    }
    template <typename T>
    static std::vector<T> Values(RequestHandle a_nRequest, int32_t a_nCount)
    {
        // A request without data gives an empty vector, which fails the caller's comparison
        // instead of reading through null. The count is in elements of T: 16 for four vertices
        // with four influences each.
        const T* l_p = static_cast<const T*>(RequestPoolGetData(a_nRequest, kRequestAccessRead));
        return l_p != nullptr ? std::vector<T>(l_p, l_p + a_nCount) : std::vector<T>();
    }
    static Vector At(RequestHandle a_nRequest, int32_t a_nVertex)
    {
        // Vertices are three packed floats, so vertex 2 starts at float 6. There is no null check
        // as in Values: the request must hold data and the vertex must be in range.
        const float* l_p = static_cast<const float*>(RequestPoolGetData(a_nRequest, kRequestAccessRead)) + 3 * a_nVertex;
        return Vector{l_p[0], l_p[1], l_p[2]};
    }

    // The generated two-bone skin, without its stored bind translations (so that it is bound when an
    // object links it), with upper at (0, 0, 1) and lower (1, 0, 0) beyond it.
    std::string TwoBoneSkin()
    {
        Model* l_pModel = testsupport::MakeSkinModel("twobone");
        MdlNode* l_pRoot = l_pModel->m_pRoot;
        MdlNode* l_pUpper = nullptr;
        MdlNodeSkin* l_pSkin = nullptr;
        // The upper bone is found by name and the skin by its kind, so their order below the root
        // does not matter.
        for (int32_t i = 0; i < l_pRoot->m_children.Num(); ++i) {
            if (std::strcmp(l_pRoot->m_children[i]->m_aName, "upper") == 0) {
                l_pUpper = l_pRoot->m_children[i];
            }
            if (l_pRoot->m_children[i]->AsSkin() != nullptr) {
                l_pSkin = l_pRoot->m_children[i]->AsSkin();
            }
        }
        // The rest relies on upper having exactly one child, which is taken as the lower bone. If
        // the generator gives another shape, the failure is recorded here and the empty name goes
        // back to the caller.
        if (l_pUpper == nullptr || l_pSkin == nullptr || l_pUpper->m_children.Num() != 1) {
            ADD_FAILURE() << "the generated skin changed";
            return "";
        }
        l_pSkin->m_boneRefInvPositions.SetCount(0);
        const float l_fTime = 0.0f;
        const float l_aUpper[3] = {0.0f, 0.0f, 1.0f};
        const float l_aLower[3] = {1.0f, 0.0f, 0.0f};
        // One key of three values at time 0 gives each bone a fixed position. These have to be in
        // the model before Install, because the bind pose the tests expect is computed from them.
        l_pUpper->AddController(kControllerPosition, 1, 3, &l_fTime, l_aUpper);
        l_pUpper->m_children[0]->AddController(kControllerPosition, 1, 3, &l_fTime, l_aLower);
        return Install(l_pModel);
    }

    std::vector<std::unique_ptr<Gob>> m_objects;
};

// ------------------------------------------------------------------------------------------------
// Preparation: bone slots, weights and the slot table.

struct SlotCase {
    // Expected values use part numbers: m_slotParts of {2, 1, 3} says that slot 0 is lower, slot 1
    // is upper and slot 2 is the skin itself.
    const char* m_pName;
    std::vector<std::string> m_weights;
    // Per vertex, four slots each.
    std::vector<int16_t> m_slots;
    // Runs parallel to m_slots: entry 4 * v + k is the weight of influence k of vertex v. An
    // influence whose slot is -1 has weight 0 in every case here.
    std::vector<float> m_weightValues;
    std::vector<int16_t> m_slotParts;
};

// googletest finds this overload by argument lookup and prints a failing case by its name instead
// of its raw bytes.
void PrintTo(const SlotCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class SkinSlots : public SkinningTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(SkinSlots, PackTheInfluencesIntoSlotsInTheOrderBonesAreFirstMet)
{
    const SlotCase& r_case = GetParam();
    Gob* l_pObject = Object("arm", SkinText("arm", kArm, 1, r_case.m_weights));
    PartSkin* l_pSkin = Body(l_pObject);
    ASSERT_NE(l_pSkin, nullptr);
    const MdlNodeSkin* l_pNode = l_pSkin->GetSkinNode();
    ASSERT_EQ(l_pNode->m_nVertexCount, 4);
    // Four vertices with four influences each make 16 entries. Slots and weights are compared
    // exactly, which works because the weights in the cases are sums of powers of two that floats
    // hold without rounding.
    EXPECT_EQ(Values<int16_t>(l_pNode->m_aSkinBuffers[1], 16), r_case.m_slots);
    EXPECT_EQ(Values<float>(l_pNode->m_aSkinBuffers[0], 16), r_case.m_weightValues);
    std::vector<int16_t> l_slotParts;
    for (int32_t i = 0; i < l_pNode->m_slotParts.Num(); ++i) {
        l_slotParts.push_back(l_pNode->m_slotParts[i]);
    }
    EXPECT_EQ(l_slotParts, r_case.m_slotParts);
    // The part-to-slot map is the inverse of the slot table, over the four parts.
    ASSERT_EQ(l_pNode->m_nOwnedArrayLength, 4);
    // Parts that no vertex names hold a negative entry and are skipped. In the one-bone case only
    // part 2 has a slot, and that slot 0 has to lead back to part 2.
    for (int32_t k = 0; k < 4; ++k) {
        const int16_t l_nSlot = l_pNode->m_pOwnedArray[k];
        if (l_nSlot >= 0) {
            EXPECT_EQ(l_pNode->m_slotParts[l_nSlot], k);
        }
    }
    EXPECT_EQ(l_pNode->m_weights.Num(), 0) << "the weight list is freed";
}

INSTANTIATE_TEST_SUITE_P(
    Skin, SkinSlots,
    ::testing::Values(
        SlotCase{"OneBoneLineLeavesThreeRootInfluencesWithoutSlot",
                 {"lower 1", "lower 1", "lower 1", "lower 1"},
                 {0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1},
                 {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                 {2}},
        SlotCase{"SameBonesInAnotherOrderShareSlots",
                 {"lower 0.5 upper 0.5", "upper 0.25 lower 0.75", "upper 1", "lower 0.5 body 0.5"},
                 {0, 1, -1, -1, 1, 0, -1, -1, 1, -1, -1, -1, 0, 2, -1, -1},
                 {0.5f, 0.5f, 0, 0, 0.25f, 0.75f, 0, 0, 1, 0, 0, 0, 0.5f, 0.5f, 0, 0},
                 {2, 1, 3}},
        SlotCase{"RootInAnyCaseIsPartZero",
                 {"Root 1", "rOOt 0.5 upper 0.5", "upper 1", "arm 1"},
                 {0, -1, -1, -1, 0, 1, -1, -1, 1, -1, -1, -1, 0, -1, -1, -1},
                 {1, 0, 0, 0, 0.5f, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                 {0, 1}},
        SlotCase{"UnknownBoneCountsWithWeightZero",
                 {"nosuch 0.5 upper 0.5", "upper 1 nosuch 0.25", "upper 1", "upper 1"},
                 {-1, 0, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1, 0, -1, -1, -1},
                 {0, 0.5f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0},
                 {1}}),
    [](const ::testing::TestParamInfo<SlotCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(SkinningTest, TheBindPoseIsRecordedOnceForEveryPartAndSharedByLaterObjects)
{
    const std::string l_sText = SkinText("arm", kArm, 1, {"upper 1", "upper 1", "lower 1", "lower 1"});
    PartSkin* l_pFirst = Body(Object("arm", l_sText));
    ASSERT_NE(l_pFirst, nullptr);
    MdlNodeSkin* l_pNode = l_pFirst->GetSkinNode();
    // Pre-order: arm, upper, lower, body; the skin stands at (0, 0, 0.5) below the root.
    ASSERT_EQ(l_pNode->m_boneRefInvPositions.Num(), 4);
    ASSERT_EQ(l_pNode->m_boneRefInvOrientations.Num(), 4);
    // With no turns in the bind pose, each entry is the skin's position minus the bone's position
    // in the model. For lower that is (0, 0, 0.5) - (1, 0, 1) = (-1, 0, -0.5).
    ExpectNear(l_pNode->m_boneRefInvPositions[0], {0.0f, 0.0f, 0.5f}, "root");
    ExpectNear(l_pNode->m_boneRefInvPositions[1], {0.0f, 0.0f, -0.5f}, "upper");
    ExpectNear(l_pNode->m_boneRefInvPositions[2], {-1.0f, 0.0f, -0.5f}, "lower");
    ExpectNear(l_pNode->m_boneRefInvPositions[3], {0.0f, 0.0f, 0.0f}, "the skin itself");
    // Remembered before the second object exists, so that the same handle afterwards shows the
    // buffer was not made again.
    const RequestHandle l_nSlots = l_pNode->m_aSkinBuffers[1];

    PartSkin* l_pSecond = Body(Object("arm", l_sText));
    ASSERT_NE(l_pSecond, nullptr);
    // Both objects use one node of one loaded model. Binding a second time would show as eight
    // bind entries or as another slot buffer.
    EXPECT_EQ(l_pSecond->GetSkinNode(), l_pNode);
    EXPECT_EQ(l_pNode->m_boneRefInvPositions.Num(), 4);
    EXPECT_EQ(l_pNode->m_aSkinBuffers[1], l_nSlots);
}

TEST_F(SkinningTest, FindsPartsByNameInPreOrderWithoutRegardToCase)
{
    // The tree branches at other so that pre-order can be told from level order: other is 4 here,
    // but would be 2 if the tree were walked level by level.
    const std::vector<Bone> l_bones = {{"upper", "", {}}, {"lower", "upper", {}}, {"hand", "lower", {}},
                                       {"other", "", {}}};
    Gob* l_pObject = Object("arm", SkinText("arm", l_bones, 1, {"hand 1", "hand 1", "hand 1", "hand 1"}));
    Part* l_pRoot = l_pObject->FindPart("arm");
    ASSERT_NE(l_pRoot, nullptr);
    // ROOT finds part 0 although no part has that name. Unknown and empty names give -1, and so
    // does a null tree below.
    const std::pair<const char*, int32_t> l_cases[] = {{"arm", 0},   {"UPPER", 1}, {"lower", 2}, {"Hand", 3},
                                                       {"other", 4}, {"body", 5},  {"ROOT", 0},  {"nosuch", -1},
                                                       {"", -1}};
    for (const auto& r_case : l_cases) {
        EXPECT_EQ(FindPartIndexByName(l_pRoot, r_case.first), r_case.second) << r_case.first;
    }
    EXPECT_EQ(FindPartIndexByName(nullptr, "arm"), -1);
    List<Part*> l_parts;
    // The list has to agree with the name search, so that an index from one fits the other: hand
    // is 3 and other is 4 in both.
    FlattenPartTree(l_pRoot, l_parts);
    ASSERT_EQ(l_parts.Num(), 6);
    EXPECT_STREQ(l_parts[3]->GetName(), "hand");
    EXPECT_STREQ(l_parts[4]->GetName(), "other");
}

// ------------------------------------------------------------------------------------------------
// The CPU blend.

// Upper turned a quarter about z, lower a further quarter about x. By hand: the upper bone maps v to
// Rz v, the lower bone to (-1, 0, 1) + (v.z, v.x, v.y). The quad's corners (0,0,0) and (1,0,0) follow
// upper alone; (1,1,0) and (0,1,0) take 0.25 of upper and 0.75 of lower.
void Pose(Gob* a_pObject)
{
    // Orientations are relative to the parent and the positions stay as bound. Lower still moves,
    // from (1, 0, 1) to (0, 1, 1), because it hangs on the turned upper bone.
    a_pObject->FindPart("upper")->m_orientation = Turn(0.0f, 0.0f, 1.0f);
    a_pObject->FindPart("lower")->m_orientation = Turn(1.0f, 0.0f, 0.0f);
}
// Corner 2 is (1, 1, 0): upper takes it to (-1, 1, 0) and lower to (-1, 0, 1) + (0, 1, 1) = (-1,
// 1, 2). A quarter of the first and three quarters of the second give (-1, 1, 1.5).
const Vector kPosedCorners[4] = {{0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {-1.0f, 1.0f, 1.5f}, {-1.0f, 0.0f, 1.5f}};
// The normal (0, 0, 1) through the same blend.
const Vector kPosedNormals[4] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.75f, 0.0f, 0.25f}, {0.75f, 0.0f, 0.25f}};

TEST_F(SkinningTest, TheSoftwareBlendOfTheTwoBoneSkinGivesTheHandComputedVertices)
{
    const std::string l_sName = TwoBoneSkin();
    m_objects.emplace_back(NewGob(l_sName.c_str(), nullptr, nullptr));
    Gob* l_pObject = m_objects.back().get();
    ASSERT_NE(l_pObject, nullptr);
    PartSkin* l_pSkin = l_pObject->FindPart("skinmesh")->AsSkin();
    ASSERT_NE(l_pSkin, nullptr);
    const MdlNodeSkin* l_pNode = l_pSkin->GetSkinNode();
    ASSERT_EQ(l_pNode->m_nVertexCount, 4);
    // The generated quad may face either way along z. The sign is read once and multiplied into
    // the expected normals, which are worked out for +z.
    const float l_fFacing = At(l_pNode->m_nNormalBuffer, 0).z;
    ASSERT_NEAR(std::fabs(l_fFacing), 1.0f, 1e-5f);

    // In the bind pose every vertex stays where it is.
    List<Vector> l_translations;
    List<Matrix> l_matrices;
    // An unposed skin checks the bind translations by themselves: each bone's transform has to
    // cancel its recorded inverse, whatever the weights are.
    ASSERT_TRUE(ComputeSkinBones(l_pSkin, l_translations, l_matrices));
    ASSERT_EQ(SkinBlend(l_pSkin, l_translations, l_matrices), 4);
    for (int32_t v = 0; v < 4; ++v) {
        ExpectNear(At(GetSkinScratchPositions(), v), At(l_pNode->m_nVertexBuffer, v), "bind pose " + std::to_string(v));
    }

    Pose(l_pObject);
    // Emptied so that the posed bones start from the same empty lists as the bind pose did and no
    // bind transform is left in them.
    l_translations.SetCount(0);
    l_matrices.SetCount(0);
    ASSERT_TRUE(ComputeSkinBones(l_pSkin, l_translations, l_matrices));
    ASSERT_EQ(SkinBlend(l_pSkin, l_translations, l_matrices), 4);
    for (int32_t v = 0; v < 4; ++v) {
        const Vector l_read = At(l_pNode->m_nVertexBuffer, v);
        // The expected tables run around the quad as (0,0), (1,0), (1,1), (0,1), which need not be
        // the buffer's order. The corner is therefore found from the unposed position and not from
        // the vertex index.
        const int l_nCorner = l_read.y == 0.0f ? (l_read.x == 0.0f ? 0 : 1) : (l_read.x == 0.0f ? 3 : 2);
        ExpectNear(At(GetSkinScratchPositions(), v), kPosedCorners[l_nCorner], "posed " + std::to_string(v));
        // Blended normals are not brought back to unit length: 0.25 of (0, 0, 1) plus 0.75 of (1,
        // 0, 0) is (0.75, 0, 0.25), about 0.79 long.
        ExpectNear(At(GetSkinScratchNormals(), v), kPosedNormals[l_nCorner] * l_fFacing, "normal " + std::to_string(v));
    }
}

TEST_F(SkinningTest, TheScratchGrowsForALargerSkinAndKeepsItsSizeForASmallerOne)
{
    const std::vector<std::string> l_small(4, "upper 1");
    const std::vector<std::string> l_large(8, "lower 1");
    PartSkin* l_pSmall = Body(Object("small", SkinText("small", kArm, 1, l_small)));
    PartSkin* l_pLarge = Body(Object("large", SkinText("large", kArm, 3, l_large)));
    ASSERT_NE(l_pSmall, nullptr);
    ASSERT_NE(l_pLarge, nullptr);
    // Uses new lists for each skin and returns the number of vertices blended, so the expectations
    // check the count and the growth together.
    auto Blend = [](PartSkin* a_pSkin) {
        List<Vector> l_translations;
        List<Matrix> l_matrices;
        ComputeSkinBones(a_pSkin, l_translations, l_matrices);
        return SkinBlend(a_pSkin, l_translations, l_matrices);
    };
    // Relies on the fixture having freed the scratch after the test before it, and on loading a
    // skin not making any.
    EXPECT_EQ(GetSkinScratchCapacity(), 0);
    EXPECT_EQ(Blend(l_pSmall), 4);
    EXPECT_EQ(GetSkinScratchCapacity(), 4);
    // Four vertices of three 4-byte floats are 48 bytes; the eight of the larger skin need 96.
    EXPECT_EQ(GetRequestSize(GetSkinScratchPositions()), 48);
    EXPECT_EQ(Blend(l_pLarge), 8);
    EXPECT_EQ(GetSkinScratchCapacity(), 8);
    EXPECT_EQ(GetRequestSize(GetSkinScratchNormals()), 96);
    // Taken after the growth. An unchanged handle and a capacity still at 8 show that the smaller
    // skin reuses the larger buffers.
    const RequestHandle l_nPositions = GetSkinScratchPositions();
    EXPECT_EQ(Blend(l_pSmall), 4);
    EXPECT_EQ(GetSkinScratchCapacity(), 8);
    EXPECT_EQ(GetSkinScratchPositions(), l_nPositions);
}

// ------------------------------------------------------------------------------------------------
// Which skins the program can blend.

struct HardwareCase {
    const char* m_pName;
    // Also the number of slots, because the test gives each bone at least one vertex.
    int32_t m_nBones;
    // 0 the first program (room for 4 lights), 1 the second (room for 3).
    int m_nProgram;
    bool m_bHardware;
};

void PrintTo(const HardwareCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

class SkinHardwareLimit : public SkinningTest, public ::testing::WithParamInterface<HardwareCase> {};

TEST_P(SkinHardwareLimit, KeepsTheBoneRowsBelowTheLightsAndWithinEighteenSlots)
{
    const HardwareCase& r_case = GetParam();
    std::vector<Bone> l_bones;
    std::vector<std::string> l_weights;
    for (int32_t i = 0; i < r_case.m_nBones; ++i) {
        l_bones.push_back({"b" + std::to_string(i), "", {static_cast<float>(i), 0.0f, 0.0f}});
    }
    // Rounded up so that no bone is left without a vertex: 17 bones give 9 quads and 20 vertices.
    const int l_nQuads = (r_case.m_nBones + 1) / 2;
    for (int32_t v = 0; v < 2 * (l_nQuads + 1); ++v) {
        // Vertex v follows bone v alone, wrapping round at the end. The bones are thus first met
        // in order, so slot k is bone k, and the vertex numbered like the last bone hangs on it
        // entirely.
        l_weights.push_back("b" + std::to_string(v % r_case.m_nBones) + " 1");
    }
    PartSkin* l_pSkin = Body(Object("many", SkinText("many", l_bones, l_nQuads, l_weights)));
    ASSERT_NE(l_pSkin, nullptr);
    ASSERT_EQ(l_pSkin->GetSkinNode()->m_slotParts.Num(), r_case.m_nBones);
    VertexProgram* l_pProgram = r_case.m_nProgram == 0 ? GetSkinProgram() : GetSkinProgram2();
    EXPECT_EQ(CanSkinInHardware(l_pSkin, l_pProgram), r_case.m_bHardware);
    // Past the table every slot still blends on the CPU, each vertex by its own bone.
    List<Vector> l_translations;
    List<Matrix> l_matrices;
    // The bones are the root's first children in text order, with the skin after them, so this
    // index is the last bone. It is moved after the bind pose was recorded, from (n - 1, 0, 0) to
    // (0, 0, 5).
    l_pSkin->m_pParent->m_children[r_case.m_nBones - 1]->m_position = Vector{0.0f, 0.0f, 5.0f};
    ASSERT_TRUE(ComputeSkinBones(l_pSkin, l_translations, l_matrices));
    ASSERT_GT(SkinBlend(l_pSkin, l_translations, l_matrices), 0);
    const int32_t l_nLast = r_case.m_nBones - 1;
    const MdlNodeSkin* l_pNode = l_pSkin->GetSkinNode();
    // The vertex has to move exactly as far as its bone. With 19 bones the last is number 18, so
    // vertex 18 goes from (9, 0, 0) to (-9, 0, 5).
    ExpectNear(At(GetSkinScratchPositions(), l_nLast),
               At(l_pNode->m_nVertexBuffer, l_nLast) + Vector{-static_cast<float>(l_nLast), 0.0f, 5.0f}, "last bone");
}

// The cases stand on both sides of each limit: 16 and 17 slots for the first program, 18 and 19
// for the second.
INSTANTIATE_TEST_SUITE_P(Skin, SkinHardwareLimit,
                         ::testing::Values(HardwareCase{"SixteenSlotsStayBelowFourLights", 16, 0, true},
                                           HardwareCase{"SeventeenSlotsReachFourLights", 17, 0, false},
                                           HardwareCase{"EighteenSlotsStayBelowThreeLights", 18, 1, true},
                                           HardwareCase{"NineteenSlotsAreMoreThanTheTable", 19, 1, false}),
                         [](const ::testing::TestParamInfo<HardwareCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

// ------------------------------------------------------------------------------------------------
// Drawing.

class SkinDrawing : public SkinningTest {
protected:
    // Two units of view over 64 pixels make 32 pixels per unit both ways.
    static constexpr int kSize = 64;
    // The view: x from -1.5 to 0.5, y from -0.5 to 1.5.
    static constexpr float kLeft = -1.5f, kRight = 0.5f, kBottom = -0.5f, kTop = 1.5f;

    // The context is a member made with the fixture, so it is there before SetUp and is destroyed
    // only after TearDown has returned.
    SkinDrawing() : m_gl(kSize, kSize) {}
    void TearDown() override
    {
        // The programs go while their context is still current.
        FreeSkinning();
        // The base TearDown calls FreeSkinning once more after this, so that function has to
        // accept having nothing left to free.
        VertexMemory().SetGL(nullptr, 0, 0);
        ResetGLCapabilities();
        ResetEngineSwitches();
        SkinningTest::TearDown();
    }

    // Covered pixels (not the clear colour) of the view after a_draw, which says whether it drew.
    template <typename Drawing>
    std::vector<bool> Draw(const char* a_pWay, Drawing a_draw)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        r_gl.glViewport(0, 0, kSize, kSize);
        r_gl.glMatrixMode(GL_PROJECTION);
        r_gl.glLoadIdentity();
        r_gl.glOrtho(kLeft, kRight, kBottom, kTop, -5.0, 5.0);
        r_gl.glMatrixMode(GL_MODELVIEW);
        r_gl.glLoadIdentity();
        r_gl.glDisable(GL_LIGHTING);
        r_gl.glDisable(GL_TEXTURE_2D);
        // Only coverage counts, and the posed faces may turn either side to the view, so neither
        // culling nor depth may remove a pixel.
        r_gl.glDisable(GL_CULL_FACE);
        r_gl.glDisable(GL_DEPTH_TEST);
        r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        // Opaque blue reads back as 0x0000FFFF, the value the coverage test compares with. A skin
        // drawn in exactly that colour would count as not drawn.
        r_gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT);
        r_gl.glEnableClientState(GL_VERTEX_ARRAY);
        r_gl.glEnableClientState(GL_NORMAL_ARRAY);
        EXPECT_TRUE(a_draw()) << a_pWay;
        r_gl.glDisableClientState(GL_VERTEX_ARRAY);
        r_gl.glDisableClientState(GL_NORMAL_ARRAY);
        r_gl.glFinish();
        // An error raised anywhere in the pass shows up here, with the program layer's own message
        // added to explain it.
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR))
            << a_pWay << ": " << qdv::gl::NVProgramLayerLastError();
        std::vector<bool> l_covered;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                l_covered.push_back(m_gl.Pixel(x, y) != 0x0000FFFFu);
            }
        }
        return l_covered;
    }
    std::vector<bool> Draw(PartSkin* a_pSkin, int a_bVertexPrograms)
    {
        // RenderSkin has to return 1 to count as drawn; another result fails in Draw under the
        // name of the path taken.
        return Draw(a_bVertexPrograms != 0 ? "program" : "software",
                    [&] { return RenderSkin(a_pSkin, a_bVertexPrograms) == 1; });
    }

    // The driver's capabilities with the NV program layer, and the two-bone skin's object posed.
    Gob* PosedTwoBoneObject()
    {
        if (!m_gl.IsReady()) {
            ADD_FAILURE() << m_gl.Error();
            return nullptr;
        }
        // Capabilities are reset, detected and connected before the model is loaded, because the
        // skin needs its vertex primitive, which is checked further down.
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        // ASSERT macros cannot be used in a function that returns a value, so a failure is added
        // and null returned; the caller's ASSERT_NE then ends the test.
        if (HasNVVertexProgram() == 0) {
            ADD_FAILURE() << "the GL layer serves NV vertex programs";
            return nullptr;
        }
        TrackVertexProgramMatrices();
        const std::string l_sName = TwoBoneSkin();
        m_objects.emplace_back(NewGob(l_sName.c_str(), nullptr, nullptr));
        Gob* l_pObject = m_objects.back().get();
        if (l_pObject == nullptr || Skin(l_pObject) == nullptr || Skin(l_pObject)->m_pVertexPrimitive == nullptr) {
            ADD_FAILURE() << "no drawable two-bone skin";
            return nullptr;
        }
        Pose(l_pObject);
        return l_pObject;
    }
    static PartSkin* Skin(Gob* a_pObject)
    {
        Part* l_pPart = a_pObject->FindPart("skinmesh");
        return l_pPart != nullptr ? l_pPart->AsSkin() : nullptr;
    }

    // The hand-computed corners, faces as the quad's (0 1 2, 0 2 3).
    static std::unique_ptr<qdv::test::RefRasterizer> PosedReference()
    {
        auto l_pReference = std::make_unique<qdv::test::RefRasterizer>(kSize, kSize);
        // Repeats by hand the projection that Draw sets with glOrtho, so the two must change
        // together. The corner (-1, 1, 1.5) becomes (-0.5, 0.5, -0.3).
        auto Clip = [](const Vector& a_v) {
            qdv::test::RefVertex l_vertex;
            l_vertex.m_aPosition[0] = (2.0f * a_v.x - (kRight + kLeft)) / (kRight - kLeft);
            l_vertex.m_aPosition[1] = (2.0f * a_v.y - (kTop + kBottom)) / (kTop - kBottom);
            l_vertex.m_aPosition[2] = -a_v.z / 5.0f;
            return l_vertex;
        };
        EXPECT_TRUE(l_pReference->DrawTriangle(Clip(kPosedCorners[0]), Clip(kPosedCorners[1]), Clip(kPosedCorners[2])));
        EXPECT_TRUE(l_pReference->DrawTriangle(Clip(kPosedCorners[0]), Clip(kPosedCorners[2]), Clip(kPosedCorners[3])));
        return l_pReference;
    }
    // Pixels off the reference's edges whose coverage differs from it.
    static int CountWrong(const qdv::test::RefRasterizer& a_reference, const std::vector<bool>& a_drawn)
    {
        int l_nWrong = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // The reference counts rows from the bottom, the read-back from the top.
                const bool l_bExpected = a_reference.Image().Get(x, kSize - 1 - y).m_nA != 0;
                // Pixels on the reference's edges are left out, since two rasterisers may decide
                // differently about a pixel that an edge crosses.
                if (a_drawn[static_cast<size_t>(y * kSize + x)] != l_bExpected &&
                    !a_reference.EdgeMask().IsSet(x, kSize - 1 - y)) {
                    ++l_nWrong;
                }
            }
        }
        return l_nWrong;
    }
    static int CountCovered(const qdv::test::RefRasterizer& a_reference)
    {
        int l_nCovered = 0;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                l_nCovered += a_reference.Image().Get(x, y).m_nA != 0 ? 1 : 0;
            }
        }
        return l_nCovered;
    }

    qdv::test::OffscreenGL m_gl;
};

TEST_F(SkinDrawing, SoftwareAndProgramSkinningOfThePosedSkinCoverTheReferenceImage)
{
    Gob* l_pObject = PosedTwoBoneObject();
    ASSERT_NE(l_pObject, nullptr);
    PartSkin* l_pSkin = Skin(l_pObject);
    const std::unique_ptr<qdv::test::RefRasterizer> l_pReference = PosedReference();

    // With the vertex-program lighting switch off the program path is left alone: its first bone
    // row keeps what it held.
    qdv::gl::Dispatch& r_gl = qdv::gl::GL();
    // Marks the row with a value that loading the bones overwrites. The software pass has to come
    // first, or the program pass would already have replaced the mark.
    r_gl.glProgramParameter4fNV(GL_VERTEX_PROGRAM_NV, kVPRegFirstBone, 7.0f, 7.0f, 7.0f, 7.0f);
    float l_aRow[4] = {};
    const std::vector<bool> l_software = Draw(l_pSkin, 0);
    r_gl.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, kVPRegFirstBone, GL_PROGRAM_PARAMETER_NV, l_aRow);
    EXPECT_EQ(l_aRow[3], 7.0f) << "software skinning loads no bone rows";
    const std::vector<bool> l_hardware = Draw(l_pSkin, 1);
    r_gl.glGetProgramParameterfvNV(GL_VERTEX_PROGRAM_NV, kVPRegFirstBone, GL_PROGRAM_PARAMETER_NV, l_aRow);
    EXPECT_NE(l_aRow[3], 7.0f) << "program skinning loads the bone rows";
    EXPECT_EQ(CountWrong(*l_pReference, l_software), 0) << "software";
    EXPECT_EQ(CountWrong(*l_pReference, l_hardware), 0) << "program";
    // Seen along z the posed quad is a unit square, about 32 by 32 pixels, so the limit is well
    // passed. An empty reference would let the comparisons above prove little.
    EXPECT_GT(CountCovered(*l_pReference), 200) << "the posed quad covers a good part of the view";
}

// The object's own drawing reaches the skin: the part tree walk draws it posed, on the GPU or the
// CPU as the process-wide switch says.
TEST_F(SkinDrawing, TheObjectDrawsItsPosedSkinTheWayTheVertexProgramLightingSwitchSays)
{
    Gob* l_pObject = PosedTwoBoneObject();
    ASSERT_NE(l_pObject, nullptr);
    const std::unique_ptr<qdv::test::RefRasterizer> l_pReference = PosedReference();
    // The same posed object is drawn both ways, so a difference can come only from the switch or
    // from what the first pass left behind.
    for (const int l_nSwitch : {0, 1}) {
        const char* l_pWay = l_nSwitch != 0 ? "program" : "software";
        SetVertexProgramLighting(l_nSwitch);
        std::vector<qdv::test::GLCall> l_programSwitches;
        size_t l_nDraws = 0;
        const std::vector<bool> l_drawn = Draw(l_pWay, [&] {
            // The recorder lives only inside this call, which keeps the state changes made by Draw
            // itself out of the counts.
            qdv::test::GLRecorder l_recorder;
            l_pObject->Render(0);
            l_programSwitches = l_recorder.CallsOf("glEnable");
            l_nDraws = l_recorder.CallsOf("glDrawElements").size();
            return l_nDraws > 0;
        });
        const bool l_bProgramOn =
            std::any_of(l_programSwitches.begin(), l_programSwitches.end(),
                        [](const qdv::test::GLCall& a_call) { return a_call.m_args[0] == GL_VERTEX_PROGRAM_NV; });
        EXPECT_EQ(l_bProgramOn, l_nSwitch != 0) << l_pWay;
        // Both triangles of the quad go out in one indexed draw, whichever way the skin is
        // blended.
        EXPECT_EQ(l_nDraws, 1u) << l_pWay;
        EXPECT_EQ(CountWrong(*l_pReference, l_drawn), 0) << l_pWay;
    }
}

// ------------------------------------------------------------------------------------------------
// What a program-skinned draw leaves behind for the plain meshes after it.

struct SkinColourCase {
    const char* m_pName;
    // The skin's own lines besides its geometry.
    const char* m_pLines;
};

void PrintTo(const SkinColourCase& a_case, std::ostream* r_pStream) { *r_pStream << a_case.m_pName; }

// Two scenes without an area, seen by a camera at the origin looking down -z: one holds a plain
// textured panel alone, the other a skin left of the same panel, drawn first. Such a scene takes
// its meshes' emission from the current colour, which the host sets white: a panel lit by its
// emission alone shows its texel. A skin in the panel's colours has the panel's material calls
// left out by the colour cache; one in colours of its own has them made.
class SkinThenPlainMesh : public SkinningTest, public ::testing::WithParamInterface<SkinColourCase> {
protected:
    static constexpr int kWidth = 96, kHeight = 64;
    // Given to the camera and also used by Pixel, which works out the same vertical angle by hand;
    // a literal in either place would move the sampled pixels off the panel.
    static constexpr float kFieldOfView = 45.0f;
    static constexpr uint8_t kTexel[3] = {200, 120, 40};
    // Opaque black as the read-back packs it, red in the highest byte and alpha in the lowest. It
    // has to match the clear colour in RenderFrame.
    static constexpr uint32_t kClear = 0x000000FFu;
    // The panel's corners and the skin's object, all at a depth of 6.
    static constexpr float kPanelLeft = 0.5f, kPanelRight = 2.0f, kPanelBottom = -1.0f, kPanelTop = 0.5f;
    // At this depth the view reaches about 2.49 up and down and 3.73 to each side, so the skin
    // starting at x = -3 is still inside.
    static constexpr float kDepth = 6.0f;

    SkinThenPlainMesh() : m_context(kWidth, kHeight) {}
    void SetUp() override
    {
        SkinningTest::SetUp();
        // A failed ASSERT leaves SetUp and skips the test body, but googletest still calls
        // TearDown, which can therefore meet null scenes.
        ASSERT_TRUE(m_context.IsReady()) << m_context.Error();
        ResetGLCapabilities();
        ResetEngineSwitches();
        DetectGLExtensions();
        ConnectGLBackends();
        ASSERT_NE(HasNVVertexProgram(), 0) << "the GL layer serves NV vertex programs";
        TrackVertexProgramMatrices();
        // Has to follow ResetEngineSwitches, which would otherwise take the switch back to its
        // default.
        SetVertexProgramLighting(1);

        // Two by two texels of one colour, sampled without filtering.
        std::string l_sTexture(18, '\0');
        // The 18 bytes are a TGA header: uncompressed true colour, 2 by 2 pixels, 32 bits each
        // with 8 of alpha. The bytes left at zero include the high halves of the sizes.
        l_sTexture[2] = 2;
        l_sTexture[12] = 2;
        l_sTexture[14] = 2;
        l_sTexture[16] = 32;
        l_sTexture[17] = 8;
        for (int i = 0; i < 4; ++i) {
            // TGA stores blue first, so kTexel is written backwards.
            l_sTexture += {static_cast<char>(kTexel[2]), static_cast<char>(kTexel[1]), static_cast<char>(kTexel[0]),
                           static_cast<char>(255)};
        }
        ASSERT_TRUE(m_install.WriteFile("paneltex.tga", l_sTexture));
        ASSERT_TRUE(m_install.WriteFile("paneltex.txi", "mipmap 0\nfilter 0\n"));
        // The first SkinColourCase repeats these two lines. Both have to stay the same, or no case
        // is left in which the skin shares the panel's colours.
        const std::string l_sColours = " bitmap paneltex\n selfillumcolor 1 1 1\n";
        char l_aCorners[256];
        std::snprintf(l_aCorners, sizeof(l_aCorners), " verts 4\n  %g %g 0\n  %g %g 0\n  %g %g 0\n  %g %g 0\n",
                      static_cast<double>(kPanelLeft), static_cast<double>(kPanelBottom),
                      static_cast<double>(kPanelRight), static_cast<double>(kPanelBottom),
                      static_cast<double>(kPanelRight), static_cast<double>(kPanelTop),
                      static_cast<double>(kPanelLeft), static_cast<double>(kPanelTop));
        const std::string l_sPanel = "newmodel panel\nbeginmodelgeom panel\nnode dummy panel\n parent NULL\nendnode\n"
                                     "node trimesh board\n parent panel\n" +
                                     l_sColours + l_aCorners +
                                     " tverts 4\n  0 0 0\n  1 0 0\n  1 1 0\n  0 1 0\n"
                                     " faces 2\n  0 1 2 1 0 1 2 0\n  0 2 3 1 0 2 3 0\n"
                                     "endnode\nendmodelgeom panel\ndonemodel panel\n";
        // Two quads have three columns, hence six weight lines. All vertices follow the unturned
        // upper bone, so the strip keeps its shape and its place on screen is known.
        m_sWorm = SkinText("worm", kArm, 2, std::vector<std::string>(6, "upper 1"));
        // The first " verts " belongs to the skin, since the bones have none, and it begins a
        // line. The extra lines therefore land as whole lines inside the skin node.
        m_sWorm.insert(m_sWorm.find(" verts "), GetParam().m_pLines);
        const std::string& l_sWorm = m_sWorm;

        m_pAlone = std::make_unique<Scene>("alone");
        m_pAfterSkin = std::make_unique<Scene>("afterskin");
        // The order matters: the tests reach this lone panel as m_objects.front(), and in the
        // second scene the skin is added before its panel.
        Gob* l_pAlone = Object("panel", l_sPanel);
        m_pSkin = Object("worm", l_sWorm);
        Gob* l_pAfterSkin = Object("panel", l_sPanel);
        ASSERT_NE(Body(m_pSkin), nullptr);
        for (Gob* l_pPanel : {l_pAlone, l_pAfterSkin}) {
            l_pPanel->SetPosition(0.0f, 0.0f, -kDepth);
        }
        // The strip's two quads from x -3 to -1; the skin stands 0.5 above its object.
        m_pSkin->SetPosition(-3.0f, -0.5f, -kDepth - 0.5f);
        l_pAlone->SetScene(m_pAlone.get());
        m_pSkin->SetScene(m_pAfterSkin.get());
        l_pAfterSkin->SetScene(m_pAfterSkin.get());
        // Comes after the objects that name paneltex and before any frame, so the lone frame and
        // the later one sample the same loaded texels.
        LoadPendingTextures();
        m_camera.SetFieldOfView(kFieldOfView);
        m_camera.SetNearFar(1.0f, 40.0f);
    }
    void TearDown() override
    {
        // The camera lets go of its scene first, and the objects are destroyed before the scenes
        // they were placed in.
        m_camera.SetScene(nullptr);
        // The programs go while their context is still current.
        FreeSkinning();
        m_objects.clear();
        m_pAlone.reset();
        m_pAfterSkin.reset();
        DisconnectGLBackends();
        VertexMemory().SetGL(nullptr, 0, 0);
        ResetGLCapabilities();
        ResetEngineSwitches();
        SkinningTest::TearDown();
    }

    // The host's frame of a scene; says whether the vertex program was switched on in it.
    bool RenderFrame(Scene* a_pScene, std::vector<qdv::test::GLCall>* r_pCalls = nullptr)
    {
        qdv::gl::Dispatch& r_gl = qdv::gl::GL();
        m_camera.SetScene(a_pScene);
        r_gl.glViewport(0, 0, kWidth, kHeight);
        // Dithering would spread small differences over the panel, and its pixels are compared
        // with a fixed texel and with another frame.
        r_gl.glDisable(GL_DITHER);
        r_gl.glEnable(GL_DEPTH_TEST);
        r_gl.glEnable(GL_TEXTURE_2D);
        r_gl.glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        r_gl.glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        r_gl.glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        r_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        std::vector<qdv::test::GLCall> l_switches;
        {
            // Only the camera's own calls are recorded. The enables above are the test's and must
            // not count as the frame's.
            qdv::test::GLRecorder l_recorder;
            m_camera.Render();
            l_switches = l_recorder.CallsOf("glEnable");
            if (r_pCalls != nullptr) {
                *r_pCalls = l_recorder.Calls();
            }
        }
        r_gl.glFinish();
        EXPECT_EQ(r_gl.glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << qdv::gl::NVProgramLayerLastError();
        return std::any_of(l_switches.begin(), l_switches.end(),
                           [](const qdv::test::GLCall& a_call) { return a_call.m_args[0] == GL_VERTEX_PROGRAM_NV; });
    }

    // Pixel column and row (from the top) of a point at the objects' depth.
    static std::pair<int, int> Pixel(float a_fX, float a_fY)
    {
        // Perspective division by hand at kDepth, with the row turned round to count from the top.
        // The point (0.5, 0.5) gives column 54 and row 25, and (2, -1) gives column 73 and row 44.
        const float l_fT = std::tan(kFieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float l_fAspect = static_cast<float>(kWidth) / static_cast<float>(kHeight);
        const float l_fX = (a_fX / kDepth / (l_fT * l_fAspect) + 1.0f) * 0.5f * kWidth;
        const float l_fY = (a_fY / kDepth / l_fT + 1.0f) * 0.5f * kHeight;
        return {static_cast<int>(l_fX), kHeight - 1 - static_cast<int>(l_fY)};
    }
    // The pixels inside the panel, two pixels in from its edges.
    std::vector<uint32_t> PanelPixels() const
    {
        // Rows grow downwards, so the top left corner gives the low pixel. Columns 54 to 73 and
        // rows 25 to 44 less the margin leave 16 by 16, or 256 pixels.
        const std::pair<int, int> l_low = Pixel(kPanelLeft, kPanelTop);
        const std::pair<int, int> l_high = Pixel(kPanelRight, kPanelBottom);
        std::vector<uint32_t> l_pixels;
        for (int y = l_low.second + 2; y <= l_high.second - 2; ++y) {
            for (int x = l_low.first + 2; x <= l_high.first - 2; ++x) {
                l_pixels.push_back(m_context.Pixel(x, y));
            }
        }
        return l_pixels;
    }
    static int Channel(uint32_t a_nPixel, int a_nChannel)
    {
        // Channel 0 is red in the top byte and channel 2 is blue: for 0xC87828FF they are 200, 120
        // and 40.
        return static_cast<int>((a_nPixel >> (24 - 8 * a_nChannel)) & 0xFFu);
    }

    qdv::test::OffscreenGL m_context;
    std::unique_ptr<Scene> m_pAlone;
    std::unique_ptr<Scene> m_pAfterSkin;
    Gob* m_pSkin = nullptr;
    std::string m_sWorm;
    Camera m_camera{"skineye"};
};

TEST_P(SkinThenPlainMesh, APlainMeshDrawnAfterAProgramSkinnedMeshLooksAsItDoesAlone)
{
    EXPECT_FALSE(RenderFrame(m_pAlone.get()));
    const std::vector<uint32_t> l_alone = PanelPixels();
    ASSERT_GT(l_alone.size(), 100u) << "the panel covers a good part of the view";
    int l_nOffTexel = 0;
    for (const uint32_t l_nPixel : l_alone) {
        for (int c = 0; c < 3; ++c) {
            // Up to 3 of 255 is allowed for rounding on the way from texel to pixel; anything more
            // counts per channel.
            l_nOffTexel += std::abs(Channel(l_nPixel, c) - kTexel[c]) > 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(l_nOffTexel, 0) << "alone, the panel shows its texel";

    EXPECT_TRUE(RenderFrame(m_pAfterSkin.get())) << "the skin is blended by the vertex program";
    // The middle of the strip, which runs from x -3 to -1 and y -0.5 to 0.5. Without this check a
    // skin that drew nothing would let the panel comparison pass.
    const std::pair<int, int> l_skin = Pixel(-2.0f, 0.0f);
    EXPECT_NE(m_context.Pixel(l_skin.first, l_skin.second), kClear) << "the skin drew";
    const std::vector<uint32_t> l_after = PanelPixels();
    ASSERT_EQ(l_after.size(), l_alone.size());
    int l_nDiffering = 0;
    for (size_t i = 0; i < l_after.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            l_nDiffering += std::abs(Channel(l_after[i], c) - Channel(l_alone[i], c)) > 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(l_nDiffering, 0) << "after the skin the panel's first pixel is " << std::hex << l_after[0]
                               << " instead of " << l_alone[0];
}

// Skins before and after the panel in the scene's list draw in one stay in program mode: it is
// entered and left once, the colour is read once, the panel looks as it does alone, and the frame
// leaves the fixed pipeline behind.
TEST_P(SkinThenPlainMesh, SkinsAroundAPanelShareOneStayInProgramModeAndThePanelLooksAsAlone)
{
    std::vector<qdv::test::GLCall> l_calls;
    EXPECT_FALSE(RenderFrame(m_pAlone.get(), &l_calls));
    const std::vector<uint32_t> l_alone = PanelPixels();
    // Captures l_calls by reference, so each use counts in whatever was recorded last. The lone
    // panel's colour reads must therefore be counted before the next frame replaces the list.
    const auto l_count = [&](const char* a_pName, double a_fFirst) {
        return std::count_if(l_calls.begin(), l_calls.end(), [&](const qdv::test::GLCall& a_call) {
            return a_call.m_sName == a_pName && !a_call.m_args.empty() && a_call.m_args[0] == a_fFirst;
        });
    };
    // The frame reads the colour elsewhere too: the skins add one read.
    const auto l_nColourReads = l_count("glGetFloatv", GL_CURRENT_COLOR);
    Gob* l_pSecond = Object("worm", m_sWorm);
    ASSERT_NE(Body(l_pSecond), nullptr);
    // Stands above the first skin, from y 1 to 2, so that each can be sampled by itself. It joins
    // the scene after the panel, which puts a plain mesh between two skins.
    l_pSecond->SetPosition(-3.0f, 1.0f, -kDepth - 0.5f);
    l_pSecond->SetScene(m_pAfterSkin.get());
    EXPECT_TRUE(DrawsOnlyProgramSkins(m_pSkin));
    EXPECT_FALSE(DrawsOnlyProgramSkins(m_objects.front().get())) << "the panel draws a plain mesh";

    EXPECT_TRUE(RenderFrame(m_pAfterSkin.get(), &l_calls));
    // Leaving program mode for the panel and entering it again for the second skin would make both
    // counts 2.
    EXPECT_EQ(l_count("glEnable", GL_VERTEX_PROGRAM_NV), 1);
    EXPECT_EQ(l_count("glDisable", GL_VERTEX_PROGRAM_NV), 1);
    EXPECT_EQ(l_count("glGetFloatv", GL_CURRENT_COLOR), l_nColourReads + 1);
    EXPECT_EQ(qdv::gl::GL().glIsEnabled(GL_VERTEX_PROGRAM_NV), GL_FALSE);
    EXPECT_FALSE(IsProgramSkinModeOn());
    for (const Gob* l_pSkin : {m_pSkin, l_pSecond}) {
        // One unit right and half a unit up from the object's position is the middle of its strip.
        const std::pair<int, int> l_at = Pixel(l_pSkin->GetPosition().x + 1.0f, l_pSkin->GetPosition().y + 0.5f);
        EXPECT_NE(m_context.Pixel(l_at.first, l_at.second), kClear) << "each skin drew";
    }
    const std::vector<uint32_t> l_after = PanelPixels();
    ASSERT_EQ(l_after.size(), l_alone.size());
    int l_nDiffering = 0;
    for (size_t i = 0; i < l_after.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            l_nDiffering += std::abs(Channel(l_after[i], c) - Channel(l_alone[i], c)) > 3 ? 1 : 0;
        }
    }
    EXPECT_EQ(l_nDiffering, 0);

    // A skin with a plain mesh beside it in its object draws that mesh in the fixed pipeline.
    std::string l_sMixed = m_sWorm;
    // Goes in after the skin's endnode, so the plate becomes one more child of the root beside the
    // skin.
    l_sMixed.insert(l_sMixed.find("endmodelgeom"), "node trimesh plate\n parent worm\n bitmap paneltex\n"
                                                    " verts 3\n  0 0 0\n  1 0 0\n  0 1 0\n"
                                                    " faces 1\n  0 1 2 1 0 0 0 0\nendnode\n");
    EXPECT_FALSE(DrawsOnlyProgramSkins(Object("mixedworm", l_sMixed))) << "a skin beside a plain mesh";

    // The object pass of a scene with an area: the skins go after the panel and share one stay.
    m_pSkin->m_fCameraDistance = 9.0f;
    // The three are listed farthest first, at 9, 8 and 7, with the panel between the skins.
    // Drawing has to move the panel to the front and leave the skins in their order, 9 before 7.
    m_objects.front()->m_fCameraDistance = 8.0f;
    l_pSecond->m_fCameraDistance = 7.0f;
    // The list is shared by the process, so it must hold just these three objects for the order
    // and the counts to mean anything.
    GetVisibleObjects().SetEmpty();
    for (Gob* l_pObject : {m_pSkin, m_objects.front().get(), l_pSecond}) {
        GetVisibleObjects().Add(l_pObject);
    }
    {
        qdv::test::GLRecorder l_recorder;
        m_pAfterSkin->DrawVisibleObjects();
        l_calls = l_recorder.Calls();
    }
    const List<Gob*>& r_drawn = GetVisibleObjects();
    ASSERT_EQ(r_drawn.Num(), 3);
    EXPECT_EQ(r_drawn[0], m_objects.front().get());
    EXPECT_EQ(r_drawn[1], m_pSkin);
    EXPECT_EQ(r_drawn[2], l_pSecond);
    EXPECT_EQ(l_count("glEnable", GL_VERTEX_PROGRAM_NV), 1);
    EXPECT_EQ(l_count("glDisable", GL_VERTEX_PROGRAM_NV), 1);
    EXPECT_FALSE(IsProgramSkinModeOn());
    // Emptied again because the objects are destroyed in TearDown and the shared list would keep
    // pointers to them.
    GetVisibleObjects().SetEmpty();

    // The same object gave true above, so the answer depends on the switch as well as on the
    // object's parts.
    SetVertexProgramLighting(0);
    EXPECT_FALSE(DrawsOnlyProgramSkins(m_pSkin)) << "blended on the processor, a skin stays out of the run";
}

// The first case has the panel's texture and emission, so material calls may be skipped between
// skin and panel. The second changes emission and diffuse, so the panel has to set its own colours
// again.
INSTANTIATE_TEST_SUITE_P(
    Skin, SkinThenPlainMesh,
    ::testing::Values(SkinColourCase{"SkinInThePanelsColours", " bitmap paneltex\n selfillumcolor 1 1 1\n"},
                      SkinColourCase{"SkinInColoursOfItsOwn", " bitmap paneltex\n selfillumcolor 0.5 0.25 0\n"
                                                              " diffuse 0.5 0.5 0.5\n"}),
    [](const ::testing::TestParamInfo<SkinColourCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace skinning_test
