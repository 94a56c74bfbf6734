// Dangly meshes: hair, cloth and chains whose vertices lag behind the object's movement and swing
// back towards their rest shape. A small spring simulation runs once per frame on the part's own
// positions (its vertex primitive's), all in the node's space: each step first carries every vertex
// over from the part's previous world placement into the current one, so that a moving part leaves
// its loose vertices behind.
//
// Per vertex the node gives a constraint from 0 to 255. 0 leaves the vertex out of the simulation;
// above it the vertex is held more firmly the higher the value: the spring grows with it and the
// distance allowed from rest, (1 - c / 255) x displacement per axis, shrinks to nothing at 255.
// The scene's wind pushes the free part of every vertex, scaled by the displacement.
#include <cmath>

#include "lumarin/mdlnode.h"
#include "lumarin/part.h"
#include "lumarin/requestpool.h"
#include "lumarin/scene.h"
#include "lumarin/vertexarrays.h"
#include "lumarin/vertexprimitive.h"

namespace danglymotion_cpp {

// Steps outside these bounds are clamped, so a long frame does not explode the springs.
constexpr float kShortestStep = 0.0125f;
constexpr float kLongestStep = 0.035f;
// A move of more than this in one frame is a jump: the mesh shows its rest shape.
constexpr float kJumpDistance = 1.0f;
constexpr float kDrag = 1.5f;
constexpr float kSpring = 0.5f;
constexpr float kWindFactor = 20.0f;
constexpr float kConstraintScale = 1.0f / 255.0f;
// A vertex farther from rest than this on any axis, or nowhere at all, has run away.
constexpr float kSaneDistance = 1e10f;

float ClampStep(float a_fElapsed)
{
    if (!(a_fElapsed >= kShortestStep)) {
        return kShortestStep;
    }
    return a_fElapsed > kLongestStep ? kLongestStep : a_fElapsed;
}

// The position arrays are read as vectors.
static_assert(sizeof(Vector) == 3 * sizeof(float));

bool IsSane(float a_f) { return a_f >= -kSaneDistance && a_f <= kSaneDistance; }

// One axis of the new position, kept within the limit around rest.
float Clamp(float a_fPosition, float a_fRest, float a_fLimit)
{
    const float l_fOffset = a_fPosition - a_fRest;
    if (l_fOffset > a_fLimit) {
        return a_fRest + a_fLimit;
    }
    if (l_fOffset < -a_fLimit) {
        return a_fRest - a_fLimit;
    }
    return a_fPosition;
}

}  // namespace danglymotion_cpp

void PartDanglyMesh::Update(float a_fElapsed)
{
    using namespace danglymotion_cpp;
    Scene* l_pScene = GetCurrentScene();
    if (l_pScene == nullptr) {
        return;
    }
    const float l_fStep = ClampStep(a_fElapsed);
    Vector l_position;
    Quaternion l_orientation;
    GetWorldTransform(l_position, l_orientation);

    MdlNodeDanglyMesh* l_pNode = GetDanglyMeshNode();
    VertexPrimitiveDangly* l_pPrimitive = m_pVertexPrimitive != nullptr ? m_pVertexPrimitive->AsDangly() : nullptr;
    const RequestHandle l_nRest = l_pNode != nullptr ? l_pNode->m_nVertexBuffer : kNoRequest;
    const RequestHandle l_nCurrent = l_pPrimitive != nullptr ? l_pPrimitive->m_nPositions : kNoRequest;
    const Vector* l_pRest = static_cast<const Vector*>(RequestPoolGetData(l_nRest, kRequestAccessRead));
    Vector* l_pCurrent = static_cast<Vector*>(RequestPoolGetData(l_nCurrent, 0));
    if (l_pRest != nullptr && l_pCurrent != nullptr) {
        // Only what both arrays hold is read or written.
        int32_t l_nVertices = l_pNode->m_nVertexCount;
        for (const int32_t l_nHeld : {RequestPool().GetSize(l_nRest) / static_cast<int32_t>(sizeof(Vector)),
                                      RequestPool().GetSize(l_nCurrent) / static_cast<int32_t>(sizeof(Vector))}) {
            l_nVertices = l_nHeld < l_nVertices ? l_nHeld : l_nVertices;
        }
        const Vector l_moved = l_position - m_previousPosition;
        if (std::sqrt(DotProduct(l_moved, l_moved)) > kJumpDistance) {
            for (int32_t i = 0; i < l_nVertices; ++i) {
                l_pCurrent[i] = l_pRest[i];
            }
        }
        else {
            // No step has run yet: this one starts from where the part is.
            if (m_previousOrientation.x == 0.0f && m_previousOrientation.y == 0.0f &&
                m_previousOrientation.z == 0.0f) {
                m_previousPosition = l_position;
                m_previousOrientation = l_orientation;
            }
            const Quaternion l_inverse = l_orientation.Inverse();
            const Vector l_worldWind = l_pScene->GetWindAt(l_position.x, l_position.y, l_position.z, l_fStep);
            const Vector l_wind = RotateVectorByQuaternion(l_inverse, l_worldWind) * kWindFactor;
            const Quaternion l_carry = l_inverse * m_previousOrientation;
            const Vector l_offset =
                RotateVectorByQuaternion(m_previousOrientation.Inverse(), m_previousPosition - l_position);
            const float l_fSpring = kSpring * l_pNode->m_fTightness * l_fStep;
            const float l_fDrag = kDrag * l_pNode->m_fPeriod * l_fStep;
            const int32_t l_nMoving = l_nVertices < l_pNode->m_constraints.Num() ? l_nVertices
                                                                                 : l_pNode->m_constraints.Num();
            for (int32_t i = 0; i < l_nMoving && i < l_pPrimitive->m_dangleState.Num(); ++i) {
                const float l_fConstraint = l_pNode->m_constraints[i];
                if (!(l_fConstraint > 0.0f)) {
                    continue;
                }
                const float l_fFreedom = 1.0f - l_fConstraint * kConstraintScale;
                const Vector& r_rest = l_pRest[i];
                const Vector l_carried = RotateVectorByQuaternion(l_carry, l_pCurrent[i] + l_offset);
                Vector& r_velocity = l_pPrimitive->m_dangleState[i];
                Vector l_velocity = RotateVectorByQuaternion(l_carry, r_velocity);
                l_velocity = l_velocity + (r_rest - l_carried) * (l_fConstraint * l_fSpring) - l_velocity * l_fDrag;
                r_velocity = l_velocity;
                const Vector l_next =
                    l_carried + l_velocity * l_fStep + l_wind * (l_pNode->m_fDisplacement * l_fFreedom);
                // A constraint above 255 or a negative displacement allows no distance at all,
                // rather than a limit below zero that no position could keep.
                const float l_fLimit = std::fmax(l_fFreedom * l_pNode->m_fDisplacement, 0.0f);
                const Vector l_away = l_next - r_rest;
                if (!IsSane(l_away.x) || !IsSane(l_away.y) || !IsSane(l_away.z)) {
                    // A runaway vertex starts again from rest, at rest: a velocity that is no
                    // number would otherwise keep it there for good.
                    l_pCurrent[i] = r_rest;
                    r_velocity = Vector{0.0f, 0.0f, 0.0f};
                    continue;
                }
                l_pCurrent[i] = Vector{Clamp(l_next.x, r_rest.x, l_fLimit), Clamp(l_next.y, r_rest.y, l_fLimit),
                                       Clamp(l_next.z, r_rest.z, l_fLimit)};
            }
        }
    }
    UnlockRequest(l_nRest);
    UnlockRequest(l_nCurrent);
    m_previousPosition = l_position;
    m_previousOrientation = l_orientation;
    Part::Update(l_fStep);
}
