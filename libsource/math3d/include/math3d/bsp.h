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

class BSPNode {
public:
    // A split node without children, box zero, empty lists and no user data.
    BSPNode(float a_fA, float a_fB, float a_fC, float a_fD);
    // Deletes the back subtree, then the front subtree.
    ~BSPNode();
    BSPNode(const BSPNode&) = delete;
    BSPNode& operator=(const BSPNode&) = delete;

    bool IsLeaf() const { return m_nLeafKind != 0; }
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

using BSPNodeFunction = void (*)(BSPNode* a_pNode, void* a_pContext);
// Called with the node and the clipping planes that still apply to it.
using BSPPlanesFunction = void (*)(BSPNode* a_pNode, List<Plane>* a_pPlanes, void* a_pContext);
using BSPSphereFunction = void (*)(BSPNode* a_pNode, const Vector& a_vCentre, float a_fSquaredRadius);
using BSPFindFunction = int (*)(BSPNode* a_pNode, const Vector& a_vPoint, void* a_pContext);
// May shorten the segment by moving *a_pP1; non-zero when it hit something.
using BSPTraceFunction = int (*)(BSPNode* a_pNode, const Vector& a_p0, Vector* a_pP1);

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
