#include "math3d/bsp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mathtestutil.h"

using math3d_test::SameBits;

namespace bsp_test {

// A small tree, named by node:
//   R   split x = 0 (normal +x); polygon: the square x = 0, |y| <= 1, |z| <= 1
//   B   back of R: leaf kind 2 ("open")
//   F   front of R: split y = 0 (normal +y)
//   FB  back of F: leaf kind 1 ("solid")
//   FF  front of F: leaf kind 2
struct Tree {
    Tree()
    {
        m_pRoot = new BSPNode(1.0f, 0.0f, 0.0f, 0.0f);
        m_pRoot->m_lPolygon.Add({0.0f, -1.0f, -1.0f});
        m_pRoot->m_lPolygon.Add({0.0f, 1.0f, -1.0f});
        m_pRoot->m_lPolygon.Add({0.0f, 1.0f, 1.0f});
        m_pRoot->m_lPolygon.Add({0.0f, -1.0f, 1.0f});
        m_pRoot->m_pBack = Leaf(2, "B");
        m_pRoot->m_pFront = new BSPNode(0.0f, 1.0f, 0.0f, 0.0f);
        m_pRoot->m_pFront->m_pBack = Leaf(1, "FB");
        m_pRoot->m_pFront->m_pFront = Leaf(2, "FF");
        Name(m_pRoot, "R");
        Name(m_pRoot->m_pFront, "F");
    }
    ~Tree() { delete m_pRoot; }

    BSPNode* Leaf(int32_t a_nKind, const char* a_pName)
    {
        BSPNode* l_pNode = new BSPNode(0.0f, 0.0f, 1.0f, 0.0f);
        l_pNode->m_nLeafKind = a_nKind;
        Name(l_pNode, a_pName);
        return l_pNode;
    }
    void Name(BSPNode* a_pNode, const char* a_pName) { a_pNode->m_pUserData = const_cast<char*>(a_pName); }

    BSPNode* m_pRoot;
};

std::string NameOf(const BSPNode* a_pNode)
{
    return a_pNode == nullptr ? "null" : static_cast<const char*>(a_pNode->m_pUserData);
}

// Records the visit order ("R B F ...") and, per node, how many planes it was given.
struct Recorder {
    std::string m_sOrder;
    std::string m_sPlanes;
};

void RecordNode(BSPNode* a_pNode, void* a_pContext)
{
    static_cast<Recorder*>(a_pContext)->m_sOrder += NameOf(a_pNode) + " ";
}

void RecordWithPlanes(BSPNode* a_pNode, List<Plane>* a_pPlanes, void* a_pContext)
{
    Recorder* l_pRecorder = static_cast<Recorder*>(a_pContext);
    l_pRecorder->m_sOrder += NameOf(a_pNode) + " ";
    l_pRecorder->m_sPlanes += std::to_string(a_pPlanes->Num());
}

std::string g_sSphereOrder;
void RecordSphere(BSPNode* a_pNode, const Vector&, float) { g_sSphereOrder += NameOf(a_pNode) + " "; }

}  // namespace bsp_test

using namespace bsp_test;

TEST(BSPNode, SphereAndBoxLookupsDescendWhileTheShapeFitsOneSide)
{
    Tree l_tree;
    struct SphereCase {
        Vector m_vCentre;
        float m_fRadius;
        const char* m_pNode;
    };
    const SphereCase l_aSpheres[] = {
        {{0.0f, 5.0f, 0.0f}, 0.0f, "B"},    // radius 0 on the split plane goes back
        {{0.5f, 5.0f, 0.0f}, 0.5f, "FF"},   // touching the plane from the front
        {{0.3f, 5.0f, 0.0f}, 0.5f, "R"},    // straddles x = 0
        {{3.0f, -0.2f, 0.0f}, 0.5f, "F"},   // straddles y = 0
        {{3.0f, -2.0f, 0.0f}, 0.5f, "FB"},
    };
    for (const SphereCase& l_case : l_aSpheres) {
        EXPECT_EQ(NameOf(FindBSPNodeForSphere(l_tree.m_pRoot, l_case.m_vCentre, l_case.m_fRadius)), l_case.m_pNode);
    }

    struct BoxCase {
        Vector m_vMin;
        Vector m_vMax;
        const char* m_pNode;
    };
    const BoxCase l_aBoxes[] = {
        {{-0.02f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, "FF"},   // 0.02 behind the plane still counts as front
        {{-0.021f, 1.0f, 0.0f}, {1.0f, 2.0f, 1.0f}, "R"},   // 0.021 behind it straddles
        {{-3.0f, 1.0f, 0.0f}, {0.02f, 2.0f, 1.0f}, "B"},    // 0.02 in front still counts as back
        {{-3.0f, 1.0f, 0.0f}, {0.021f, 2.0f, 1.0f}, "R"},
        {{1.0f, -3.0f, 0.0f}, {2.0f, -1.0f, 1.0f}, "FB"},
    };
    for (const BoxCase& l_case : l_aBoxes) {
        EXPECT_EQ(NameOf(FindBSPNodeForBox(l_tree.m_pRoot, l_case.m_vMin, l_case.m_vMax)), l_case.m_pNode)
            << l_case.m_vMin.x << " " << l_case.m_vMax.x;
    }
}

TEST(BSPNode, AMissingChildEndsTheDescentAtItsParent)
{
    BSPNode l_root(1.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(FindBSPNodeForSphere(&l_root, {5.0f, 0.0f, 0.0f}, 1.0f), &l_root);
    EXPECT_EQ(FindBSPNodeForBox(&l_root, {-5.0f, 0.0f, 0.0f}, {-4.0f, 1.0f, 1.0f}), &l_root);
    List<BSPNode*> l_lLeaves;
    CollectBSPLeavesForSphere(&l_root, {0.0f, 0.0f, 0.0f}, 1.0f, l_lLeaves);
    EXPECT_EQ(l_lLeaves.Num(), 0);
    EXPECT_EQ(FindBSPNodeForSphere(nullptr, {0.0f, 0.0f, 0.0f}, 1.0f), nullptr);
}

TEST(BSPNode, CollectAndVisitOrders)
{
    Tree l_tree;
    List<BSPNode*> l_lLeaves;
    CollectBSPLeavesForSphere(l_tree.m_pRoot, {0.5f, 0.2f, 0.0f}, 1.0f, l_lLeaves);
    std::string l_sLeaves;
    for (int32_t i = 0; i < l_lLeaves.Num(); ++i) {
        l_sLeaves += NameOf(l_lLeaves[i]) + " ";
    }
    EXPECT_EQ(l_sLeaves, "B FB FF ");

    g_sSphereOrder.clear();
    VisitBSPSphere(l_tree.m_pRoot, {0.5f, 0.2f, 0.0f}, 1.0f, RecordSphere);
    EXPECT_EQ(g_sSphereOrder, "R F FF FB B ");
    g_sSphereOrder.clear();
    VisitBSPSphere(l_tree.m_pRoot, {5.0f, 3.0f, 0.0f}, 1.0f, RecordSphere);
    EXPECT_EQ(g_sSphereOrder, "R F FF ");

    Recorder l_all;
    VisitBSPNodes(l_tree.m_pRoot, RecordNode, &l_all);
    EXPECT_EQ(l_all.m_sOrder, "R B F FB FF ");

    Recorder l_fromFront;
    VisitBSPBackToFront(l_tree.m_pRoot, {5.0f, 5.0f, 0.0f}, RecordWithPlanes, &l_fromFront);
    EXPECT_EQ(l_fromFront.m_sOrder, "R B F FB FF ");
    EXPECT_EQ(l_fromFront.m_sPlanes, "00000");
    Recorder l_fromBack;
    VisitBSPBackToFront(l_tree.m_pRoot, {-5.0f, 0.0f, 0.0f}, RecordWithPlanes, &l_fromBack);
    EXPECT_EQ(l_fromBack.m_sOrder, "R F FF FB B ");
}

TEST(BSPNode, FrustumVisitCullsBySidesOfTheNodePolygon)
{
    Tree l_tree;
    const Vector l_vEye = {5.0f, 5.0f, 0.0f};
    struct Case {
        const char* m_pName;
        std::vector<Plane> m_planes;
        const char* m_pOrder;
        const char* m_pPlaneCounts;
    };
    const Case l_aCases[] = {
        // No planes: the root's near (front) side first, then back to front below it.
        {"no planes", {}, "R F FB FF B ", "00000"},
        // The polygon lies wholly in front of a plane facing like the node: the front side is culled.
        {"front culled", {{{1.0f, 0.0f, 0.0f}, 5.0f}}, "R B ", "11"},
        // The same plane turned round: the back side is culled. F has no polygon, so it drops the
        // plane and its sides follow in plain drawing order (FF is on the eye's side of y = 0).
        {"back culled", {{{-1.0f, 0.0f, 0.0f}, 5.0f}}, "R F FF FB ", "1100"},
        // A plane through the polygon goes to both sides.
        {"straddling plane", {{{0.0f, 1.0f, 0.0f}, 0.0f}}, "R F FF FB B ", "11001"},
        // Polygon wholly behind a plane that faces like the node: kept for the front side only.
        {"behind, same facing", {{{1.0f, 0.0f, 0.0f}, -5.0f}}, "R F FF FB B ", "11000"},
        // Both sides culled: the visit stops at the root.
        {"both culled", {{{1.0f, 0.0f, 0.0f}, 5.0f}, {{-1.0f, 0.0f, 0.0f}, 5.0f}}, "R ", "2"},
    };
    for (const Case& l_case : l_aCases) {
        List<Plane> l_lPlanes;
        for (const Plane& l_plane : l_case.m_planes) {
            l_lPlanes.Add(l_plane);
        }
        Recorder l_recorder;
        VisitBSPFrustum(l_tree.m_pRoot, l_vEye, &l_lPlanes, RecordWithPlanes, &l_recorder);
        EXPECT_EQ(l_recorder.m_sOrder, l_case.m_pOrder) << l_case.m_pName;
        EXPECT_EQ(l_recorder.m_sPlanes, l_case.m_pPlaneCounts) << l_case.m_pName;
    }
}

TEST(BSPNode, AnEmptyPolygonDropsEveryPlane)
{
    List<Vector> l_lNone;
    EXPECT_EQ(ClassifyPolygonAgainstPlane(l_lNone, {{1.0f, 0.0f, 0.0f}, 0.0f}), 0);
    Tree l_tree;
    l_tree.m_pRoot->m_lPolygon.SetEmpty();
    List<Plane> l_lPlanes;
    l_lPlanes.Add({{1.0f, 0.0f, 0.0f}, 5.0f});
    Recorder l_recorder;
    VisitBSPFrustum(l_tree.m_pRoot, {5.0f, 5.0f, 0.0f}, &l_lPlanes, RecordWithPlanes, &l_recorder);
    EXPECT_EQ(l_recorder.m_sOrder, "R F FB FF B ");
    EXPECT_EQ(l_recorder.m_sPlanes, "10000");
    EXPECT_EQ(l_tree.m_pRoot->m_lBackPlanes.Num(), 0);
    EXPECT_EQ(l_tree.m_pRoot->m_lFrontPlanes.Num(), 0);
}

namespace bsp_test {

int IsSolidLeaf(BSPNode* a_pNode, const Vector&, void*) { return a_pNode->m_nLeafKind == 1; }

// Stops every segment at x = 0.5 when it reaches that far.
int ShortenAtHalf(BSPNode* a_pNode, const Vector& a_p0, Vector* a_pP1)
{
    if (a_pNode->IsLeaf() && a_pNode->m_nLeafKind == 2 && a_p0.x <= 0.5f && a_pP1->x > 0.5f) {
        a_pP1->x = 0.5f;
        return 1;
    }
    return 0;
}

}  // namespace bsp_test

TEST(BSPNode, FindAndTraceWalkThePointSideFirst)
{
    Tree l_tree;
    EXPECT_EQ(NameOf(FindBSPNode(l_tree.m_pRoot, {-3.0f, 0.0f, 0.0f}, IsSolidLeaf, nullptr)), "FB");
    EXPECT_EQ(FindBSPNode(l_tree.m_pRoot->m_pBack, {-3.0f, 0.0f, 0.0f}, IsSolidLeaf, nullptr), nullptr);

    Vector l_vHit = {9.0f, 9.0f, 9.0f};
    // From the open back leaf into the solid quadrant: the hit is where the segment crosses x = 0.
    EXPECT_EQ(TraceBSPSegment(l_tree.m_pRoot, {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, &l_vHit, nullptr), 1);
    EXPECT_TRUE(SameBits(l_vHit, Vector{0.0f, -1.0f, 0.0f}));
    // Starting inside the solid leaf: the hit is the start.
    EXPECT_EQ(TraceBSPSegment(l_tree.m_pRoot, {2.0f, -3.0f, 1.0f}, {2.0f, -4.0f, 1.0f}, &l_vHit, nullptr), 1);
    EXPECT_TRUE(SameBits(l_vHit, Vector{2.0f, -3.0f, 1.0f}));
    // Through open leaves only.
    l_vHit = {9.0f, 9.0f, 9.0f};
    EXPECT_EQ(TraceBSPSegment(l_tree.m_pRoot, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, &l_vHit, nullptr), 0);
    EXPECT_TRUE(SameBits(l_vHit, Vector{9.0f, 9.0f, 9.0f}));
    EXPECT_EQ(TraceBSPSegment(nullptr, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, &l_vHit, nullptr), 0);

    // With a function the function decides; solid leaves mean nothing by themselves.
    EXPECT_EQ(TraceBSPSegment(l_tree.m_pRoot, {-1.0f, 1.0f, 0.0f}, {1.0f, 1.0f, 0.0f}, &l_vHit, ShortenAtHalf), 1);
    EXPECT_TRUE(SameBits(l_vHit, Vector{0.5f, 1.0f, 0.0f}));
    EXPECT_EQ(TraceBSPSegment(l_tree.m_pRoot, {2.0f, -3.0f, 1.0f}, {2.0f, -4.0f, 1.0f}, &l_vHit, ShortenAtHalf), 0);

    Tree l_open;
    l_open.m_pRoot->m_pFront->m_pBack->m_nLeafKind = 2;
    EXPECT_EQ(TraceBSPSegment(l_open.m_pRoot, {-1.0f, -1.0f, 0.0f}, {1.0f, -1.0f, 0.0f}, &l_vHit, nullptr), 0);
}

// The partition's view-volume walk classifies each node's region box against the planes: a node
// wholly outside one is left out with its subtree, a plane it is wholly inside is dropped below it.
TEST(BSPNode, WalkViewVolumeKeepsOnlyThePlanesThatCutEachRegion)
{
    Tree l_tree;
    const auto l_box = [](BSPNode* a_pNode, Vector a_vMin, Vector a_vMax) {
        a_pNode->m_vBoxMin = a_vMin;
        a_pNode->m_vBoxMax = a_vMax;
    };
    l_box(l_tree.m_pRoot, {-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 1.0f});
    l_box(l_tree.m_pRoot->m_pBack, {-2.0f, -2.0f, -1.0f}, {0.0f, 2.0f, 1.0f});
    l_box(l_tree.m_pRoot->m_pFront, {0.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 1.0f});
    l_box(l_tree.m_pRoot->m_pFront->m_pBack, {0.0f, -2.0f, -1.0f}, {2.0f, 0.0f, 1.0f});
    l_box(l_tree.m_pRoot->m_pFront->m_pFront, {0.0f, 0.0f, -1.0f}, {2.0f, 2.0f, 1.0f});
    struct Case {
        const char* m_pName;
        Vector m_vEye;
        std::vector<Plane> m_planes;
        const char* m_pOrder;
        const char* m_pPlaneCounts;
    };
    const Case l_aCases[] = {
        {"no planes, eye in front", {5.0f, 5.0f, 0.0f}, {}, "R F FF FB B ", "00000"},
        {"no planes, eye behind", {-5.0f, -5.0f, 0.0f}, {}, "R B F FB FF ", "00000"},
        {"x <= -1 leaves the front side out", {5.0f, 5.0f, 0.0f}, {{{1.0f, 0.0f, 0.0f}, 1.0f}}, "R B ", "11"},
        {"y <= 5 holds everything", {5.0f, 5.0f, 0.0f}, {{{0.0f, 1.0f, 0.0f}, -5.0f}}, "R F FF FB B ", "00000"},
        {"y <= 1 holds only FB", {5.0f, 5.0f, 0.0f}, {{{0.0f, 1.0f, 0.0f}, -1.0f}}, "R F FF FB B ", "11101"},
        {"the root outside", {5.0f, 5.0f, 0.0f}, {{{1.0f, 0.0f, 0.0f}, 5.0f}}, "", ""},
        {"two planes, one dropped", {5.0f, 5.0f, 0.0f},
         {{{0.0f, 1.0f, 0.0f}, -1.0f}, {{-1.0f, 0.0f, 0.0f}, -1.0f}}, "R F FF FB B ", "21102"},
    };
    for (const Case& l_case : l_aCases) {
        List<Plane> l_lPlanes;
        for (const Plane& l_plane : l_case.m_planes) {
            l_lPlanes.Add(l_plane);
        }
        Recorder l_recorder;
        BSPNode::WalkViewVolume(l_tree.m_pRoot, l_case.m_vEye, l_lPlanes, RecordWithPlanes, &l_recorder);
        EXPECT_EQ(l_recorder.m_sOrder, l_case.m_pOrder) << l_case.m_pName;
        EXPECT_EQ(l_recorder.m_sPlanes, l_case.m_pPlaneCounts) << l_case.m_pName;
    }
}

TEST(List, GrowsToSixteenThenDoubles)
{
    List<int> l_list;
    EXPECT_EQ(l_list.Capacity(), 0);
    EXPECT_EQ(l_list.Add(7), 0);
    EXPECT_EQ(l_list.Capacity(), 16);
    for (int i = 1; i < 17; ++i) {
        EXPECT_EQ(l_list.Add(i), i);
    }
    EXPECT_EQ(l_list.Capacity(), 32);
    EXPECT_EQ(l_list[0], 7);
    EXPECT_EQ(l_list[16], 16);
    List<int> l_copy = l_list;
    EXPECT_EQ(l_copy.Num(), 17);
    EXPECT_EQ(l_copy[16], 16);
}
