// BSPNode: a node of the binary space partition that the engine's scene builds over an area.
// Every split node (leaf kind 0) divides space by its plane: the back child holds the side where
// the plane value a x + b y + c z + d is negative, the front child the positive side. Any other
// leaf kind marks a region; TraceBSPSegment treats kind 1 as solid. The scene's builder sets the
// leaf kind, the box and the polygon, and hangs its per-region record on m_pUserData.
//
// Ownership: a node owns its two subtrees and its lists; the user data belongs to the scene.
// Main thread only.
#pragma once

#include <cstdint>

#include "math3d/list.h"
#include "math3d/plane.h"
#include "math3d/vector.h"

class BSPNode;

using BSPNodeFunction = void (*)(BSPNode* a_pNode, void* a_pContext);
// Called with the node and the clipping planes that still apply to it.
using BSPPlanesFunction = void (*)(BSPNode* a_pNode, List<Plane>* a_pPlanes, void* a_pContext);
using BSPSphereFunction = void (*)(BSPNode* a_pNode, const Vector& a_vCentre, float a_fSquaredRadius);
using BSPFindFunction = int (*)(BSPNode* a_pNode, const Vector& a_vPoint, void* a_pContext);
// May shorten the segment by moving *a_pP1; non-zero when it hit something.
using BSPTraceFunction = int (*)(BSPNode* a_pNode, const Vector& a_p0, Vector* a_pP1);

class BSPNode {
public:
    // A split node without children, box zero, empty lists and no user data.
    BSPNode(float a_fA, float a_fB, float a_fC, float a_fD);
    // Deletes the back subtree, then the front subtree.
    ~BSPNode();
    BSPNode(const BSPNode&) = delete;
    BSPNode& operator=(const BSPNode&) = delete;

    bool IsLeaf() const { return m_nLeafKind != 0; }

    // The tree operations of the scene's area partition. A leaf is any node of a non-zero kind.
    // Pre-order: the node, its back subtree, then its front subtree; nothing for null.
    static void VisitAll(BSPNode* a_pNode, BSPNodeFunction a_pVisitor, void* a_pContext);
    // The deepest node wholly holding the sphere; with radius 0 the leaf that holds the point.
    static BSPNode* FindSphereNode(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius);
    // The deepest node wholly holding the box, which may reach 0.02 past a plane.
    static BSPNode* FindBoxNode(BSPNode* a_pNode, const Vector& a_vMin, const Vector& a_vMax);
    // Appends every leaf the sphere may touch, back side first.
    static void CollectLeavesNear(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius,
                                  List<BSPNode*>& r_lLeaves);
    // The first node in pre-order, searching the point's side of each node first, for which the
    // test answers non-zero; null when none does.
    static BSPNode* FindNode(BSPNode* a_pNode, const Vector& a_vPoint, BSPFindFunction a_pTest, void* a_pItem);
    // The nodes along the segment, the start's side first. A callback that hits moves the end for
    // the rest of the walk; the last end moved is written to r_pOut (when given). 1 when any hit.
    static int WalkSegment(BSPNode* a_pNode, const Vector& a_vStart, const Vector& a_vEnd, BSPTraceFunction a_pCallback,
                           Vector* r_pOut);
    // Every node that may meet the volume inside the outward planes (a point is inside when
    // n.p + d <= 0 for all), each with the planes that still cut its region; a node wholly
    // outside one plane is left out with its subtree, and a plane a node is wholly inside is
    // dropped for its subtree. A node's region is its box, or its polygon when the box is empty;
    // a node with neither keeps every plane. Children on the eye's side first. The lists handed
    // to the visitor live until the walk leaves the node.
    static void WalkViewVolume(BSPNode* a_pRoot, const Vector& a_vEye, const List<Plane>& a_lPlanes,
                               BSPPlanesFunction a_pVisitor, void* a_pContext);
    // The node, then the front side unless the point lies a distance (square root of the squared
    // distance) or more behind the plane, then the back side unless it lies that far in front.
    static void VisitNear(BSPNode* a_pNode, const Vector& a_vPoint, float a_fSquaredDistance,
                          BSPSphereFunction a_pVisitor);
    float PlaneValue(const Vector& a_p) const { return m_plane.Value(a_p); }

    Plane m_plane;
    BSPNode* m_pBack;
    BSPNode* m_pFront;
    int32_t m_nLeafKind;
    Vector m_vBoxMin;
    Vector m_vBoxMax;
    // Scratch lists that VisitBSPFrustum fills with the clipping planes for the two children.
    List<Plane> m_lBackPlanes;
    List<Plane> m_lFrontPlanes;
    // The node's splitting polygon; may be empty.
    List<Vector> m_lPolygon;
    void* m_pUserData;
};

// The node, then the back subtree, then the front subtree.
void VisitBSPNodes(BSPNode* a_pNode, BSPNodeFunction a_pFunction, void* a_pContext);
// Every node, the side away from the eye first; each call gets a fresh empty plane list.
void VisitBSPBackToFront(BSPNode* a_pNode, const Vector& a_vEye, BSPPlanesFunction a_pFunction, void* a_pContext);
// Every node the sphere (centre, squared radius) reaches, front side before back side.
void VisitBSPSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fSquaredRadius, BSPSphereFunction a_pFunction);
// Nodes in drawing order (near side first), culled by the clipping planes through each node's
// polygon; below a node whose side keeps no plane it goes on as VisitBSPBackToFront.
void VisitBSPFrustum(BSPNode* a_pNode, const Vector& a_vEye, List<Plane>* a_pPlanes, BSPPlanesFunction a_pFunction,
                     void* a_pContext);
// 0 for no vertices; bit 1 when a vertex lies behind the plane, bit 2 when one lies on or in
// front of it.
int ClassifyPolygonAgainstPlane(const List<Vector>& a_lVertices, const Plane& a_plane);
// The deepest node that holds the whole sphere (a point on a plane counts as behind it).
BSPNode* FindBSPNodeForSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius);
// The deepest node that holds the whole box, with a tolerance of 0.02 on either side of a plane.
BSPNode* FindBSPNodeForBox(BSPNode* a_pNode, const Vector& a_vMin, const Vector& a_vMax);
// Appends every leaf the sphere reaches, back side first.
void CollectBSPLeavesForSphere(BSPNode* a_pNode, const Vector& a_vCentre, float a_fRadius, List<BSPNode*>& r_lLeaves);
// The first node, searching the point's side first, for which the function answers non-zero.
BSPNode* FindBSPNode(BSPNode* a_pNode, const Vector& a_vPoint, BSPFindFunction a_pFunction, void* a_pContext);
// Without a function: 1 when the segment reaches a solid leaf (kind 1), with r_pHit (when given)
// at the point where it enters; 0 otherwise. With a function the function decides, and r_pHit
// gets the end of the segment it shortened.
int TraceBSPSegment(BSPNode* a_pNode, const Vector& a_p0, Vector a_p1, Vector* r_pHit, BSPTraceFunction a_pFunction);
