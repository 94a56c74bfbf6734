// BSP queries. v below is always the plane value of the point in question at the current node.
// A split node whose child is missing (a tree the builder left incomplete) ends a descent at that
// node instead of following a null pointer.
#include "math3d/bsp.h"

#include <cmath>

#include "math3d/intersect.h"

namespace {

// A box must reach more than this far past a split plane before it counts as being on that side.
constexpr float kBoxTolerance = 0.02f;
// The leaf kind that TraceBSPSegment reports as a hit when it is given no callback.
constexpr int32_t kSolidLeaf = 1;

}  // namespace

// A new node has no children and a box of zero extent, which RegionPoints reads as having no box.
BSPNode::BSPNode(float a_fA, float a_fB, float a_fC, float a_fD)
    : m_plane{{a_fA, a_fB, a_fC}, a_fD},
      m_pBack(nullptr),
      m_pFront(nullptr),
      m_nLeafKind(0),
      m_vBoxMin{0.0f, 0.0f, 0.0f},
      m_vBoxMax{0.0f, 0.0f, 0.0f},
      m_pUserData(nullptr)
{
}

// A node owns both children, so deleting the root frees the whole tree. m_pUserData is left alone
// and stays with whoever set it.
BSPNode::~BSPNode()
{
    delete m_pBack;
    delete m_pFront;
}

void VisitBSPNodes(BSPNode* a_pNode, BSPNodeFunction a_pFunction, void* a_pContext)
{
    if (a_pNode == nullptr) {
        return;
    }
    a_pFunction(a_pNode, a_pContext);
    VisitBSPNodes(a_pNode->m_pBack, a_pFunction, a_pContext);
    VisitBSPNodes(a_pNode->m_pFront, a_pFunction, a_pContext);
}

// The node itself is reported before its children; of these, the side away from the eye comes
// first. An eye exactly on the plane counts as behind it, so the front child is then visited
// first. The visitor gets an empty plane list, not a null pointer.
void VisitBSPBackToFront(BSPNode* a_pNode, const Vector& a_vEye, BSPPlanesFunction a_pFunction, void* a_pContext)
{
    if (a_pNode == nullptr) {
        return;
    }
    List<Plane> l_lNoPlanes;
    a_pFunction(a_pNode, &l_lNoPlanes, a_pContext);
    if (a_pNode->PlaneValue(a_vEye) > 0.0f) {
        VisitBSPBackToFront(a_pNode->m_pBack, a_vEye, a_pFunction, a_pContext);
        VisitBSPBackToFront(a_pNode->m_pFront, a_vEye, a_pFunction, a_pContext);
    } else {
        VisitBSPBackToFront(a_pNode->m_pFront, a_vEye, a_pFunction, a_pContext);
        VisitBSPBackToFront(a_pNode->m_pBack, a_vEye, a_pFunction, a_pContext);
    }
}

// Visits the nodes the sphere may reach, skipping a side only when the sphere lies wholly on the
// other. With a squared radius of 4 the radius is 2: a plane value of 1 visits both sides, 2 the
// front alone and -2 the back alone. Plane values are compared with the radius directly, so plane
// normals must have unit length.
void VisitBSPSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fSquaredRadius, BSPSphereFunction a_pFunction)
{
    if (a_pNode == nullptr) {
        return;
    }
    a_pFunction(a_pNode, a_vCentre, a_fSquaredRadius);
    const float l_fRadius = std::sqrt(a_fSquaredRadius);
    const float l_fV = a_pNode->PlaneValue(a_vCentre);
    if (!(l_fV <= -l_fRadius)) {
        VisitBSPSphere(a_pNode->m_pFront, a_vCentre, a_fSquaredRadius, a_pFunction);
    }
    if (!(l_fV >= l_fRadius)) {
        VisitBSPSphere(a_pNode->m_pBack, a_vCentre, a_fSquaredRadius, a_pFunction);
    }
}

// Returns a bit mask: 1 when some vertex lies behind the plane, 2 when some vertex lies on it or
// in front, 3 for both. An empty polygon gives 0. The loop stops at 3 because nothing more can
// change.
int ClassifyPolygonAgainstPlane(const List<Vector>& a_lVertices, const Plane& a_plane)
{
    int l_nSides = 0;
    for (int32_t i = 0; i < a_lVertices.Num() && l_nSides != 3; ++i) {
        l_nSides |= a_plane.Value(a_lVertices[i]) < 0.0f ? 1 : 2;
    }
    return l_nSides;
}

namespace {

// One side of a frustum visit: on with culling while planes remain, else plain drawing order.
void VisitFrustumSide(BSPNode* a_pChild, const Vector& a_vEye, List<Plane>* a_pPlanes, BSPPlanesFunction a_pFunction,
                      void* a_pContext)
{
    // No planes left means this side lies wholly inside the view volume, so nothing below needs
    // testing.
    if (a_pPlanes->IsEmpty()) {
        VisitBSPBackToFront(a_pChild, a_vEye, a_pFunction, a_pContext);
    } else {
        VisitBSPFrustum(a_pChild, a_vEye, a_pPlanes, a_pFunction, a_pContext);
    }
}

}  // namespace

// Culls by testing each node's polygon against the view planes, whose positive side is outside.
// Each child receives just the planes that may still cut it. A null a_pPlanes counts as no planes,
// and the near child is visited first.
void VisitBSPFrustum(BSPNode* a_pNode, const Vector& a_vEye, List<Plane>* a_pPlanes, BSPPlanesFunction a_pFunction,
                     void* a_pContext)
{
    if (a_pNode == nullptr) {
        return;
    }
    a_pFunction(a_pNode, a_pPlanes, a_pContext);
    if (a_pNode->IsLeaf()) {
        return;
    }
    // The plane lists live in the nodes and are overwritten by each visit, so two walks must not
    // run over the same tree at once. A child reads its parent's list while it fills its own.
    a_pNode->m_lBackPlanes.SetEmpty();
    a_pNode->m_lFrontPlanes.SetEmpty();
    bool l_bFrontCulled = false;
    bool l_bBackCulled = false;
    const int32_t l_nPlanes = a_pPlanes != nullptr ? a_pPlanes->Num() : 0;
    for (int32_t i = l_nPlanes - 1; i >= 0; --i) {
        const Plane& l_plane = (*a_pPlanes)[i];
        const int l_nSides = ClassifyPolygonAgainstPlane(a_pNode->m_lPolygon, l_plane);
        // Tells which child lies further out along the view plane's normal: the back one when the
        // normals oppose. Take a view volume of x >= 5 and a split at x = 3 facing +x. The polygon
        // is outside and the normals oppose, so the back child, x < 3, is culled and the front one
        // keeps the plane.
        const bool l_bOpposite = !(DotProduct(l_plane.n, a_pNode->m_plane.n) > 0.0f);
        if (l_nSides == 3) {
            a_pNode->m_lBackPlanes.Add(l_plane);
            a_pNode->m_lFrontPlanes.Add(l_plane);
        } else if (l_nSides == 1) {
            if (l_bOpposite) {
                if (!l_bBackCulled) {
                    a_pNode->m_lBackPlanes.Add(l_plane);
                }
            } else if (!l_bFrontCulled) {
                a_pNode->m_lFrontPlanes.Add(l_plane);
            }
        } else if (l_nSides == 2) {
            if (l_bOpposite) {
                if (!l_bFrontCulled) {
                    a_pNode->m_lFrontPlanes.Add(l_plane);
                }
                l_bBackCulled = true;
            } else {
                if (!l_bBackCulled) {
                    a_pNode->m_lBackPlanes.Add(l_plane);
                }
                l_bFrontCulled = true;
            }
        }
        if (l_bFrontCulled && l_bBackCulled) {
            return;
        }
    }
    const bool l_bNearIsBack = !(a_pNode->PlaneValue(a_vEye) > 0.0f);
    BSPNode* l_pNear = l_bNearIsBack ? a_pNode->m_pBack : a_pNode->m_pFront;
    BSPNode* l_pFar = l_bNearIsBack ? a_pNode->m_pFront : a_pNode->m_pBack;
    List<Plane>* l_pNearPlanes = l_bNearIsBack ? &a_pNode->m_lBackPlanes : &a_pNode->m_lFrontPlanes;
    List<Plane>* l_pFarPlanes = l_bNearIsBack ? &a_pNode->m_lFrontPlanes : &a_pNode->m_lBackPlanes;
    const bool l_bNearCulled = l_bNearIsBack ? l_bBackCulled : l_bFrontCulled;
    const bool l_bFarCulled = l_bNearIsBack ? l_bFrontCulled : l_bBackCulled;
    if (!l_bNearCulled) {
        VisitFrustumSide(l_pNear, a_vEye, l_pNearPlanes, a_pFunction, a_pContext);
    }
    if (!l_bFarCulled) {
        VisitFrustumSide(l_pFar, a_vEye, l_pFarPlanes, a_pFunction, a_pContext);
    }
}

// Descends while the sphere fits on one side and returns the deepest node that holds it whole, or
// the split node it straddles. Touching the plane still counts as fitting.
BSPNode* FindBSPNodeForSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius)
{
    while (a_pNode != nullptr && !a_pNode->IsLeaf()) {
        const float l_fV = a_pNode->PlaneValue(a_vCentre);
        BSPNode* l_pNext;
        if (l_fV <= -a_fRadius) {
            l_pNext = a_pNode->m_pBack;
        } else if (l_fV >= a_fRadius) {
            l_pNext = a_pNode->m_pFront;
        } else {
            return a_pNode;
        }
        if (l_pNext == nullptr) {
            return a_pNode;
        }
        a_pNode = l_pNext;
    }
    return a_pNode;
}

// Compares the box's largest and smallest plane values with the tolerance. Values from -0.01 to 5
// go to the front, from -1 to 5 stop at this node, and from -0.01 to 0.01 go to the back, so a box
// lying in the plane is not treated as a straddle.
BSPNode* FindBSPNodeForBox(BSPNode* a_pNode, const Vector& a_vMin, const Vector& a_vMax)
{
    while (a_pNode != nullptr && !a_pNode->IsLeaf()) {
        BSPNode* l_pNext;
        if (BoxPlaneExtreme(a_vMax, a_vMin, a_pNode->m_plane) > kBoxTolerance) {
            if (BoxPlaneExtreme(a_vMin, a_vMax, a_pNode->m_plane) < -kBoxTolerance) {
                return a_pNode;
            }
            l_pNext = a_pNode->m_pFront;
        } else {
            l_pNext = a_pNode->m_pBack;
        }
        if (l_pNext == nullptr) {
            return a_pNode;
        }
        a_pNode = l_pNext;
    }
    return a_pNode;
}

// Leaves are appended without clearing r_lLeaves, so the caller empties the list if it needs to. A
// missing child adds nothing.
void CollectBSPLeavesForSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius, List<BSPNode*>& r_lLeaves)
{
    if (a_pNode == nullptr) {
        return;
    }
    if (a_pNode->IsLeaf()) {
        r_lLeaves.Add(a_pNode);
        return;
    }
    const float l_fV = a_pNode->PlaneValue(a_vCentre);
    if (l_fV <= -a_fRadius) {
        CollectBSPLeavesForSphere(a_pNode->m_pBack, a_vCentre, a_fRadius, r_lLeaves);
    } else if (l_fV < a_fRadius) {
        CollectBSPLeavesForSphere(a_pNode->m_pBack, a_vCentre, a_fRadius, r_lLeaves);
        CollectBSPLeavesForSphere(a_pNode->m_pFront, a_vCentre, a_fRadius, r_lLeaves);
    } else {
        CollectBSPLeavesForSphere(a_pNode->m_pFront, a_vCentre, a_fRadius, r_lLeaves);
    }
}

// Depth-first search that tries the point's own side first and then the other, so a failed search
// asks the test about the whole tree. A point on the plane goes to the front first here, unlike in
// the visits above.
BSPNode* FindBSPNode(BSPNode* a_pNode, const Vector& a_vPoint, BSPFindFunction a_pFunction, void* a_pContext)
{
    if (a_pNode == nullptr) {
        return nullptr;
    }
    if (a_pFunction(a_pNode, a_vPoint, a_pContext)) {
        return a_pNode;
    }
    if (a_pNode->IsLeaf()) {
        return nullptr;
    }
    const bool l_bBackFirst = a_pNode->PlaneValue(a_vPoint) < 0.0f;
    BSPNode* l_pFound =
        FindBSPNode(l_bBackFirst ? a_pNode->m_pBack : a_pNode->m_pFront, a_vPoint, a_pFunction, a_pContext);
    if (l_pFound == nullptr) {
        l_pFound = FindBSPNode(l_bBackFirst ? a_pNode->m_pFront : a_pNode->m_pBack, a_vPoint, a_pFunction, a_pContext);
    }
    return l_pFound;
}

// Works in two ways. With a callback, the callback alone decides on hits and may shorten a_p1, a
// local copy, so that deeper nodes see the shorter segment. Without one, reaching a solid leaf is
// the hit, and the reported point is where the segment enters that leaf. r_pHit may be null.
int TraceBSPSegment(BSPNode* a_pNode, const Vector& a_p0, Vector a_p1, Vector* r_pHit, BSPTraceFunction a_pFunction)
{
    if (a_pNode == nullptr) {
        return 0;
    }
    int l_nResult = 0;
    if (a_pFunction != nullptr && a_pFunction(a_pNode, a_p0, &a_p1)) {
        if (r_pHit != nullptr) {
            *r_pHit = a_p1;
        }
        l_nResult = 1;
    }
    if (a_pNode->IsLeaf()) {
        if (a_pFunction != nullptr) {
            return l_nResult;
        }
        if (a_pNode->m_nLeafKind == kSolidLeaf) {
            if (r_pHit != nullptr) {
                *r_pHit = a_p0;
            }
            return 1;
        }
        return 0;
    }
    // The end point is tested after the callback, so a shortened segment may no longer cross the
    // plane.
    const bool l_bFront0 = a_pNode->PlaneValue(a_p0) > 0.0f;
    const bool l_bFront1 = a_pNode->PlaneValue(a_p1) > 0.0f;
    if (!l_bFront0 && !l_bFront1) {
        return TraceBSPSegment(a_pNode->m_pBack, a_p0, a_p1, r_pHit, a_pFunction) | l_nResult;
    }
    if (l_bFront0 && l_bFront1) {
        return TraceBSPSegment(a_pNode->m_pFront, a_p0, a_p1, r_pHit, a_pFunction) | l_nResult;
    }
    // The ends lie on different sides here, so their plane values differ and the line does meet
    // the plane.
    const Vector l_vMiddle = IntersectLinePlane(a_pNode->m_plane.n, a_pNode->m_plane.d, a_p0, a_p1);
    BSPNode* l_pNear = l_bFront0 ? a_pNode->m_pFront : a_pNode->m_pBack;
    BSPNode* l_pFar = l_bFront0 ? a_pNode->m_pBack : a_pNode->m_pFront;
    // The near part is traced first, and a hit there ends the search, since anything on the far
    // side lies further along the segment.
    if (TraceBSPSegment(l_pNear, a_p0, l_vMiddle, r_pHit, a_pFunction) == 1) {
        return 1;
    }
    return TraceBSPSegment(l_pFar, l_vMiddle, a_p1, r_pHit, a_pFunction) | l_nResult;
}

void BSPNode::VisitAll(BSPNode* a_pNode, BSPNodeFunction a_pVisitor, void* a_pContext)
{
    VisitBSPNodes(a_pNode, a_pVisitor, a_pContext);
}

BSPNode* BSPNode::FindSphereNode(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius)
{
    return FindBSPNodeForSphere(a_pNode, a_vCentre, a_fRadius);
}

BSPNode* BSPNode::FindBoxNode(BSPNode* a_pNode, const Vector& a_vMin, const Vector& a_vMax)
{
    return FindBSPNodeForBox(a_pNode, a_vMin, a_vMax);
}

void BSPNode::CollectLeavesNear(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius, List<BSPNode*>& r_lLeaves)
{
    CollectBSPLeavesForSphere(a_pNode, a_vCentre, a_fRadius, r_lLeaves);
}

BSPNode* BSPNode::FindNode(BSPNode* a_pNode, const Vector& a_vPoint, BSPFindFunction a_pTest, void* a_pItem)
{
    return FindBSPNode(a_pNode, a_vPoint, a_pTest, a_pItem);
}

int BSPNode::WalkSegment(BSPNode* a_pNode, const Vector& a_vStart, const Vector& a_vEnd, BSPTraceFunction a_pCallback,
                         Vector* r_pOut)
{
    // Without a callback nothing can hit; the solid-leaf trace is another question.
    if (a_pCallback == nullptr) {
        return 0;
    }
    return TraceBSPSegment(a_pNode, a_vStart, a_vEnd, r_pOut, a_pCallback);
}

// Takes a squared distance, whereas FindSphereNode and CollectLeavesNear take a plain radius.
void BSPNode::VisitNear(BSPNode* a_pNode, const Vector& a_vPoint, float a_fSquaredDistance,
                        BSPSphereFunction a_pVisitor)
{
    VisitBSPSphere(a_pNode, a_vPoint, a_fSquaredDistance, a_pVisitor);
}

namespace {

enum class RegionSide { kInside, kOutside, kBoth };

// Points on the plane count as inside. A count of 0 would give kInside, so KeepCuttingPlanes
// checks for an empty set first.
RegionSide ClassifyPoints(const Vector* a_pPoints, int32_t a_nCount, const Plane& a_plane)
{
    bool l_bInside = false;
    bool l_bOutside = false;
    for (int32_t i = 0; i < a_nCount; ++i) {
        if (a_plane.Value(a_pPoints[i]) > 0.0f) {
            l_bOutside = true;
        } else {
            l_bInside = true;
        }
    }
    if (l_bInside && l_bOutside) {
        return RegionSide::kBoth;
    }
    return l_bOutside ? RegionSide::kOutside : RegionSide::kInside;
}

// The points that bound the node's region: its box corners, else its polygon; none when it has
// neither (such a node is cut by every plane).
int32_t RegionPoints(const BSPNode* a_pNode, Vector* r_pCorners, const Vector** r_ppPoints)
{
    const Vector& l_min = a_pNode->m_vBoxMin;
    const Vector& l_max = a_pNode->m_vBoxMax;
    // Extent along any one axis is enough, so a flat box still counts.
    if (l_min.x < l_max.x || l_min.y < l_max.y || l_min.z < l_max.z) {
        // The bits of j choose the corner: j = 5 takes the maximum x, the minimum y and the
        // maximum z.
        for (int j = 0; j < 8; ++j) {
            r_pCorners[j] = {(j & 1) != 0 ? l_max.x : l_min.x, (j & 2) != 0 ? l_max.y : l_min.y,
                             (j & 4) != 0 ? l_max.z : l_min.z};
        }
        *r_ppPoints = r_pCorners;
        return 8;
    }
    *r_ppPoints = a_pNode->m_lPolygon.Num() > 0 ? &a_pNode->m_lPolygon[0] : nullptr;
    return a_pNode->m_lPolygon.Num();
}

// Fills r_lKept with the planes that cut the node's region; false when it lies wholly outside one.
bool KeepCuttingPlanes(const BSPNode* a_pNode, const List<Plane>& a_lPlanes, List<Plane>& r_lKept)
{
    // r_lKept must be a different list from a_lPlanes, because it is emptied before the planes are
    // read.
    r_lKept.SetEmpty();
    Vector l_aCorners[8];
    const Vector* l_pPoints = nullptr;
    const int32_t l_nPoints = RegionPoints(a_pNode, l_aCorners, &l_pPoints);
    for (int32_t i = 0; i < a_lPlanes.Num(); ++i) {
        const RegionSide l_side =
            l_nPoints > 0 ? ClassifyPoints(l_pPoints, l_nPoints, a_lPlanes[i]) : RegionSide::kBoth;
        if (l_side == RegionSide::kOutside) {
            return false;
        }
        // A plane with the whole region inside it is dropped, as it cannot cut anything further
        // down.
        if (l_side == RegionSide::kBoth) {
            r_lKept.Add(a_lPlanes[i]);
        }
    }
    return true;
}

// Expects a non-null node that has already passed KeepCuttingPlanes, with a_pPlanes holding the
// planes that cut it. The child on the eye's side is walked first.
void WalkVolumeBelow(BSPNode* a_pNode, const Vector& a_vEye, List<Plane>* a_pPlanes, BSPPlanesFunction a_pVisitor,
                     void* a_pContext)
{
    a_pVisitor(a_pNode, a_pPlanes, a_pContext);
    if (a_pNode->IsLeaf()) {
        return;
    }
    const bool l_bFrontFirst = a_pNode->PlaneValue(a_vEye) > 0.0f;
    BSPNode* l_apChildren[2] = {l_bFrontFirst ? a_pNode->m_pFront : a_pNode->m_pBack,
                                l_bFrontFirst ? a_pNode->m_pBack : a_pNode->m_pFront};
    List<Plane>* l_apLists[2] = {l_bFrontFirst ? &a_pNode->m_lFrontPlanes : &a_pNode->m_lBackPlanes,
                                 l_bFrontFirst ? &a_pNode->m_lBackPlanes : &a_pNode->m_lFrontPlanes};
    for (int k = 0; k < 2; ++k) {
        BSPNode* l_pChild = l_apChildren[k];
        if (l_pChild == nullptr) {
            continue;
        }
        if (a_pPlanes->IsEmpty()) {
            // The parent lies wholly inside, so the child needs no test, but its list may still
            // hold planes from an earlier walk.
            l_apLists[k]->SetEmpty();
        } else if (!KeepCuttingPlanes(l_pChild, *a_pPlanes, *l_apLists[k])) {
            continue;
        }
        WalkVolumeBelow(l_pChild, a_vEye, l_apLists[k], a_pVisitor, a_pContext);
    }
}

}  // namespace

// Culls by each node's box or polygon, where VisitBSPFrustum uses the parent's split polygon. The
// root is tested too, so the visitor may not be called at all.
void BSPNode::WalkViewVolume(BSPNode* a_pRoot, const Vector& a_vEye, const List<Plane>& a_lPlanes,
                             BSPPlanesFunction a_pVisitor, void* a_pContext)
{
    if (a_pRoot == nullptr || a_pVisitor == nullptr) {
        return;
    }
    List<Plane> l_lRootPlanes;
    if (!KeepCuttingPlanes(a_pRoot, a_lPlanes, l_lRootPlanes)) {
        return;
    }
    WalkVolumeBelow(a_pRoot, a_vEye, &l_lRootPlanes, a_pVisitor, a_pContext);
}
