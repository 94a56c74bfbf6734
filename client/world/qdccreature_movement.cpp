// The client creature walking its path: gait and speed ramps, the walk and run animations paced to
// the ground covered, turning, the blend of a position correction, the ground height under the
// creature and its visibility against the explored tiles.
#include <cmath>
#include <cstddef>
#include <vector>

#include "clientvisuals/qdcanimbase.h"
#include "clientvisuals/qdctile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "gamegeometry/qdwalkmesh.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavstring.h"
#include "tavbase/twoda.h"

namespace qdccreature_movement {

// Speeds below this run with the walk animations.
constexpr float kInjuredRunSpeed = 2000.0f;
// The third movement kind has no table entry: its cycle and speed are fixed.
constexpr float kThirdKindCycle = 0.8f;
constexpr float kThirdKindSpeed = 1600.0f;
constexpr float kUnitsPerMillisecondSpeed = 0.000001f;
constexpr uint32_t kFastRamp = 500;
constexpr uint32_t kSlowRamp = 1000;
constexpr float kMinimumSpeedFactor = 0.1f;
// A point nearer than this (horizontally) is reached.
constexpr float kNearPoint = 0.01f;
// A height change of this much along a step shortens the step to keep the walk on the slope even.
constexpr float kSlopeHeight = 0.001f;
// Walking backwards onto the last point: within this distance and with the motion more than 135
// degrees away from the facing.
constexpr float kBackwardsDistance = 1.0f;
constexpr float kBackwardsDot = -0.707f;
// Turning: the fidgets 53 and 54 give way to a turn of more than about 8 degrees.
constexpr float kTurnStartDot = 0.99f;
constexpr float kMinimumTurnSpeed = 0.55f;
constexpr float kMaximumTurnSpeed = 1.55f;
constexpr float kTurnRadiansPerMillisecond = 0.004f;
// Corrections: below this squared distance, or from this squared horizontal distance on, the
// creature is put at the target at once.
constexpr float kCorrectionSnap = 0.00001f;
constexpr float kCorrectionJump = 16.0f;
// A standing creature corrected this far (squared) takes a shuffle step.
constexpr float kShuffleDistance = 0.04f;
constexpr float kShuffleDot = 0.707f;
constexpr uint8_t kFixedDurationKind = 6;
// The walk-surface search: near the guess first, then the whole height range of an area.
constexpr float kNearProbe = 1.0f;
constexpr float kProbeTop = 90.0f;
constexpr float kProbeBottom = -9.0f;
constexpr float kSoundMinimumDistance = 1.5f;

bool IsWalkingAnimation(uint16_t a_nAnimation)
{
    return a_nAnimation == 2 || a_nAnimation == 3 || a_nAnimation == 84 || a_nAnimation == 85;
}

bool IsRunningAnimation(uint16_t a_nAnimation)
{
    return a_nAnimation == 4 || a_nAnimation == 86 || a_nAnimation == 87;
}

float HorizontalDistance(const Vector& a_vFrom, const Vector& a_vTo)
{
    const float l_fX = a_vTo.x - a_vFrom.x;
    const float l_fY = a_vTo.y - a_vFrom.y;
    return std::sqrt(l_fX * l_fX + l_fY * l_fY);
}

// The columns of the walk and run cycle distances, made once: the walk reads them every frame.
const CTavString& WalkDistanceColumn()
{
    static const CTavString s_sColumn("WALKDIST");
    return s_sColumn;
}

const CTavString& RunDistanceColumn()
{
    static const CTavString s_sColumn("RUNDIST");
    return s_sColumn;
}

// The distance one cycle of the walk or run animation covers for the creature's appearance; 0 when
// the table does not say.
float CycleDistance(uint16_t a_nAppearance, const CTavString& a_sColumn)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    float l_fDistance = 0.0f;
    if (l_pTables == nullptr || l_pTables->m_pAppearance == nullptr ||
        l_pTables->m_pAppearance->GetFLOATEntry(a_nAppearance, a_sColumn, l_fDistance) == 0 || !(l_fDistance > 0.0f)) {
        return 0.0f;
    }
    return l_fDistance;
}

// The playing rate that makes an animation of the length (ms) cover one cycle (thousandths of a
// unit) at the speed; a cycle or length that is not known plays at the normal rate.
float PacedRate(float a_fSpeed, float a_fCycleLength, float a_fAnimationLength)
{
    if (!(a_fCycleLength > 0.0f) || !(a_fAnimationLength > 0.0f)) {
        return 1.0f;
    }
    return (a_fSpeed * 0.001f) / (a_fCycleLength / a_fAnimationLength);
}

// Where the animation stands in its cycle, carried over to an animation of another length (seconds).
float CarriedStart(float a_fTimePlayed, float a_fPlayedLength, float a_fNewLength)
{
    if (!(a_fTimePlayed > 0.0f) || !(a_fPlayedLength > 0.0f)) {
        return 0.0f;
    }
    return a_fTimePlayed / a_fPlayedLength * a_fNewLength * 0.001f;
}

bool InTriangle(const float* a_pA, const float* a_pB, const float* a_pC, float a_fX, float a_fY)
{
    const float l_fAB = (a_pB[0] - a_pA[0]) * (a_fY - a_pA[1]) - (a_pB[1] - a_pA[1]) * (a_fX - a_pA[0]);
    const float l_fBC = (a_pC[0] - a_pB[0]) * (a_fY - a_pB[1]) - (a_pC[1] - a_pB[1]) * (a_fX - a_pB[0]);
    const float l_fCA = (a_pA[0] - a_pC[0]) * (a_fY - a_pC[1]) - (a_pA[1] - a_pC[1]) * (a_fX - a_pC[0]);
    return (l_fAB >= 0.0f && l_fBC >= 0.0f && l_fCA >= 0.0f) || (l_fAB <= 0.0f && l_fBC <= 0.0f && l_fCA <= 0.0f);
}

// Calls a_visit(face) for each walkable face of the list whose triangle holds (u, v) in the mesh
// frame and whose plane is not vertical. A walking creature probes every frame, so the faces come
// from the mesh's box tree when it has one; without a tree, or when the tree names no face there (a
// tree that leaves a face out must not leave the creature without ground), every face is looked at.
template <typename Visit>
void ForEachFaceUnder(const CQDWalkMesh& a_mesh, const CQDWalkMeshFaces& a_faces, float a_fU, float a_fV,
                      Visit&& a_visit)
{
    const size_t l_nFaces = static_cast<size_t>(a_faces.m_nFaces);
    const size_t l_nVertexFloats = a_faces.m_vertices.size();
    auto l_test = [&](size_t a_nFace) {
        const float* l_apCorner[3];
        for (size_t l_nCorner = 0; l_nCorner < 3; ++l_nCorner) {
            const int32_t l_nVertex = a_faces.m_faces[3 * a_nFace + l_nCorner];
            if (l_nVertex < 0 || 3 * static_cast<size_t>(l_nVertex) + 2 >= l_nVertexFloats) {
                return false;
            }
            l_apCorner[l_nCorner] = &a_faces.m_vertices[3 * static_cast<size_t>(l_nVertex)];
        }
        if (!InTriangle(l_apCorner[0], l_apCorner[1], l_apCorner[2], a_fU, a_fV) ||
            a_faces.m_normals[3 * a_nFace + 2] == 0.0f) {
            return false;
        }
        a_visit(a_nFace);
        return true;
    };
    const std::vector<CQDWalkMeshAABB>& r_tree = a_mesh.GetTree();
    const int32_t l_nRoot = a_mesh.GetTreeRoot();
    bool l_bTreeUsable = l_nRoot >= 0 && static_cast<size_t>(l_nRoot) < r_tree.size();
    bool l_bFound = false;
    if (l_bTreeUsable) {
        // Depth first on a fixed stack: the probe allocates nothing. A child always lies after its
        // parent in the node array, so the walk ends on any tree; one too deep for the stack is
        // left for the plain search.
        constexpr size_t kStackDepth = 64;
        int32_t l_anStack[kStackDepth];
        size_t l_nDepth = 0;
        l_anStack[l_nDepth++] = l_nRoot;
        while (l_nDepth > 0 && l_bTreeUsable) {
            const int32_t l_nNode = l_anStack[--l_nDepth];
            const CQDWalkMeshAABB& r_node = r_tree[static_cast<size_t>(l_nNode)];
            if (a_fU < r_node.m_vMin[0] || a_fU > r_node.m_vMax[0] || a_fV < r_node.m_vMin[1] ||
                a_fV > r_node.m_vMax[1]) {
                continue;
            }
            if (r_node.m_nFace >= 0) {
                if (r_node.m_nList == 0 && static_cast<size_t>(r_node.m_nFace) < l_nFaces) {
                    l_bFound = l_test(static_cast<size_t>(r_node.m_nFace)) || l_bFound;
                }
                continue;
            }
            for (const int32_t l_nChild : {r_node.m_nRight, r_node.m_nLeft}) {
                if (l_nChild <= l_nNode || static_cast<size_t>(l_nChild) >= r_tree.size()) {
                    continue;
                }
                if (l_nDepth == kStackDepth) {
                    l_bTreeUsable = false;
                    break;
                }
                l_anStack[l_nDepth++] = l_nChild;
            }
        }
    }
    if (!l_bTreeUsable || !l_bFound) {
        for (size_t l_nFace = 0; l_nFace < l_nFaces; ++l_nFace) {
            l_test(l_nFace);
        }
    }
}

// The walk surface of the tile that a vertical segment at (x, y) meets: the highest one from
// guess + 1 down to guess - 1, else the highest one from the top of an area down to its bottom; its
// height and upward normal in area terms.
bool ProbeWalkSurface(CQDCTile& r_tile, float a_fX, float a_fY, float a_fGuess, float& r_fHeight, Vector& r_vNormal)
{
    CQDWalkMesh* l_pMesh = r_tile.GetWalkMesh();
    if (l_pMesh == nullptr) {
        return false;
    }
    l_pMesh->LoadWalkMesh();
    const CQDWalkMeshFaces& r_faces = l_pMesh->GetWalkable();
    float l_fU = 0.0f;
    float l_fV = 0.0f;
    r_tile.AreaOffsetToMesh(a_fX - r_tile.GetCornerX(), a_fY - r_tile.GetCornerY(), &l_fU, &l_fV);
    const size_t l_nFaces = static_cast<size_t>(r_faces.m_nFaces > 0 ? r_faces.m_nFaces : 0);
    if (r_faces.m_faces.size() < 3 * l_nFaces || r_faces.m_normals.size() < 3 * l_nFaces ||
        r_faces.m_planeD.size() < l_nFaces) {
        return false;
    }
    // The best face of each window; among faces of one height the first in the list.
    struct Best {
        bool m_bHit = false;
        float m_fHeight = 0.0f;
        size_t m_nFace = 0;
        void Take(float a_fHeight, size_t a_nFace)
        {
            if (!m_bHit || a_fHeight > m_fHeight || (a_fHeight == m_fHeight && a_nFace < m_nFace)) {
                m_bHit = true;
                m_fHeight = a_fHeight;
                m_nFace = a_nFace;
            }
        }
    };
    Best l_near;
    Best l_anywhere;
    ForEachFaceUnder(*l_pMesh, r_faces, l_fU, l_fV, [&](size_t a_nFace) {
        const float* l_pNormal = &r_faces.m_normals[3 * a_nFace];
        const float l_fHeight =
            -(l_pNormal[0] * l_fU + l_pNormal[1] * l_fV + r_faces.m_planeD[a_nFace]) / l_pNormal[2] + r_tile.GetZ();
        if (l_fHeight <= a_fGuess + kNearProbe && l_fHeight >= a_fGuess - kNearProbe) {
            l_near.Take(l_fHeight, a_nFace);
        }
        if (l_fHeight <= kProbeTop && l_fHeight >= kProbeBottom) {
            l_anywhere.Take(l_fHeight, a_nFace);
        }
    });
    const Best& r_best = l_near.m_bHit ? l_near : l_anywhere;
    if (!r_best.m_bHit) {
        return false;
    }
    // The normal turns with the tile: the offset of its horizontal part from the mesh's origin.
    const float* l_pNormal = &r_faces.m_normals[3 * r_best.m_nFace];
    float l_fOriginX = 0.0f, l_fOriginY = 0.0f, l_fX = 0.0f, l_fY = 0.0f;
    r_tile.MeshToAreaOffset(0.0f, 0.0f, &l_fOriginX, &l_fOriginY);
    r_tile.MeshToAreaOffset(l_pNormal[0], l_pNormal[1], &l_fX, &l_fY);
    Vector l_vNormal{l_fX - l_fOriginX, l_fY - l_fOriginY, l_pNormal[2]};
    if (l_vNormal.z < 0.0f) {
        l_vNormal = l_vNormal * -1.0f;
    }
    l_vNormal.Normalize();
    r_fHeight = r_best.m_fHeight;
    r_vNormal = l_vNormal;
    return true;
}

}  // namespace qdccreature_movement

namespace qcm = qdccreature_movement;

void CQDCCreature::FollowPath()
{
    const uint16_t l_nAnimation = m_nAnimation;
    CQDCAnimBase* l_pModel = GetAnimBase();
    float l_fSpeed = 0.0f;
    float l_fCycle = 0.0f;
    const bool l_bRunning = qcm::IsRunningAnimation(l_nAnimation);
    if (qcm::IsWalkingAnimation(l_nAnimation)) {
        l_fSpeed = m_fWalkSpeed;
        l_fCycle = qcm::CycleDistance(m_nAppearanceType, qcm::WalkDistanceColumn());
    } else if (l_bRunning) {
        l_fSpeed = m_fRunSpeed;
        if (l_pModel != nullptr) {
            l_pModel->m_bInjuredRun = l_fSpeed < qcm::kInjuredRunSpeed ? 1 : 0;
        }
        l_fCycle = qcm::CycleDistance(m_nAppearanceType, qcm::RunDistanceColumn());
    } else {
        l_fCycle = qcm::kThirdKindCycle;
        l_fSpeed = qcm::kThirdKindSpeed;
    }
    // A speed the server never sent (or a negative one) leaves the creature where it is.
    if (!(l_fSpeed > 0.0f)) {
        l_fSpeed = 0.0f;
    }
    const float l_fCycleLength = l_fCycle * 1000.0f;
    const float l_fTimeStep = static_cast<float>(m_nFrameTimeStep);

    float l_fFactor = 1.0f;
    float l_fStep = 0.0f;
    if (m_bFixedSpeedMode == 0) {
        l_fFactor = GetPathSpeedFactor(l_fSpeed);
        l_fStep = (l_fFactor + m_fLastSpeedFactor) * l_fTimeStep * l_fSpeed * 0.5f * qcm::kUnitsPerMillisecondSpeed;
        m_fLastSpeedFactor = l_fFactor;
    } else {
        l_fSpeed *= m_fSpeedMultiplier > 0.0f ? m_fSpeedMultiplier : 0.0f;
        if (l_bRunning && l_pModel != nullptr) {
            l_pModel->m_bInjuredRun = l_fSpeed < qcm::kInjuredRunSpeed ? 1 : 0;
        }
        l_fStep = l_fTimeStep * l_fSpeed * qcm::kUnitsPerMillisecondSpeed;
    }

    // The walk on a slope keeps its pace along the ground: a step that climbs is shortened and taken
    // again from the same place.
    Vector* const l_pPointBefore = m_pCurrentPathPoint;
    Vector l_vPosition = m_vPathPosition;
    Vector l_vDirection = m_vOrientation;
    Vector l_vNormal{0.0f, 0.0f, 1.0f};
    int l_bEnd = AdvanceAlongPath(l_fStep, l_vPosition, l_vDirection, l_vNormal);
    const float l_fClimb = l_vPosition.z - m_vPathPosition.z;
    if (std::fabs(l_fClimb) >= qcm::kSlopeHeight) {
        const float l_fAlong = std::sqrt(l_fStep * l_fStep + l_fClimb * l_fClimb);
        if (l_fAlong > 0.0f) {
            l_fStep = l_fStep * l_fStep / l_fAlong;
        }
        m_pCurrentPathPoint = l_pPointBefore;
        l_vPosition = m_vPathPosition;
        l_bEnd = AdvanceAlongPath(l_fStep, l_vPosition, l_vDirection, l_vNormal);
    }
    m_vPathPosition = l_vPosition;
    SmoothPosition(l_vPosition);
    SetGroundNormal(l_vNormal.x, l_vNormal.y, l_vNormal.z);

    // The walk and run animations are paced to the ground covered: one cycle per cycle distance.
    // The animation may have changed while advancing (walking backwards).
    const uint16_t l_nPlaying = m_nAnimation;
    const float l_fLength = GetAnimationLength(l_nPlaying);
    float l_fRate = qcm::PacedRate(l_fSpeed, l_fCycleLength, l_fLength);
    const uint16_t l_nPrevious = m_nPreviousMovementAnimation;
    if (m_bFixedSpeedMode == 0) {
        const float l_fWalkCycle = qcm::CycleDistance(m_nAppearanceType, qcm::WalkDistanceColumn()) * 1000.0f;
        if (l_pModel != nullptr) {
            if (l_nPrevious == 0) {
                l_pModel->PlayAnimation(l_nPlaying, l_fRate * l_fFactor, 0, 0.0f);
                m_nPreviousMovementAnimation = l_nPlaying;
            } else if (l_fFactor < 0.5f && l_nPlaying == 4) {
                // Slowing down from a run: the walk takes over at the point the run had reached.
                const float l_fPreviousLength = GetAnimationLength(l_nPrevious);
                l_fRate = qcm::PacedRate(l_fSpeed, l_fWalkCycle, l_fPreviousLength);
                l_pModel->PlayAnimation(
                    l_nPrevious, l_fRate * l_fFactor, 0,
                    qcm::CarriedStart(l_pModel->GetAnimationTime(l_nPlaying), l_fLength, l_fPreviousLength));
            } else {
                const float l_fPreviousLength = GetAnimationLength(l_nPrevious);
                if (l_pModel->m_bInjuredRun != 0) {
                    l_fRate = qcm::PacedRate(l_fSpeed, l_fWalkCycle, l_fPreviousLength);
                }
                l_pModel->PlayAnimation(
                    l_nPlaying, l_fRate * l_fFactor, 0,
                    qcm::CarriedStart(l_pModel->GetAnimationTime(l_nPrevious), l_fPreviousLength, l_fLength));
                m_nPreviousMovementAnimation = l_nPlaying;
            }
        }
        m_vMoveDirection = NormalizeVector(l_vDirection);
    } else if (l_pModel != nullptr) {
        // The cycle restarts only when the gait changes, so that the legs keep moving.
        const float l_fStart = l_nPrevious == l_nPlaying
                                   ? qcm::CarriedStart(l_pModel->GetAnimationTime(l_nPlaying), l_fLength, l_fLength)
                                   : 0.0f;
        l_pModel->PlayAnimation(l_nPlaying, l_fRate, 0, l_fStart);
        m_nPreviousMovementAnimation = l_nPlaying;
    }

    // The creature's sounds go with it.
    for (CTavSoundSource* l_pSound : {m_pLoopSound.get(), GetSpeechSound()}) {
        if (l_pSound != nullptr) {
            l_pSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, 0.0f);
            const float l_fFar = l_pSound->m_pInternal != nullptr ? l_pSound->m_pInternal->m_fFarDistance : 0.0f;
            l_pSound->SetDistances(qcm::kSoundMinimumDistance, l_fFar);
        }
    }
    TurnTowards(IsStationaryAnimation(m_nAnimation) != 0 ? m_vStationaryFacing : m_vMoveDirection);

    if (l_bEnd != 0) {
        CQDCAnimBase::Trace(CTavString("End of Path:: idle.\n"));
        m_fLastSpeedFactor = 0.0f;
        m_nPreviousMovementAnimation = 0;
        ClearAnimationQueue();
        const int16_t l_nDefault = m_nDefaultAnimation;
        m_nDefaultAnimation = static_cast<int16_t>(kNoAnimation);
        PlayAnimation(static_cast<uint16_t>(l_nDefault));
        m_bFixedSpeedMode = 0;
    }
}

float CQDCCreature::GetPathSpeedFactor(float a_fSpeed)
{
    const float l_fRamp = static_cast<float>(m_nRampKind == 1 ? qcm::kFastRamp : qcm::kSlowRamp);
    const float l_fTimeStep = static_cast<float>(m_nFrameTimeStep);
    float l_fRemaining = 0.0f;
    if (const Vector* l_pPoint = GetCurrentPathPoint()) {
        l_fRemaining = qcm::HorizontalDistance(m_vPathPosition, *l_pPoint);
        for (const Vector* l_pLast = GetLastPathPoint(); l_pPoint != l_pLast; ++l_pPoint) {
            l_fRemaining += qcm::HorizontalDistance(l_pPoint[0], l_pPoint[1]);
        }
    }
    const float l_fStop = a_fSpeed * 1000.0f * 0.0000005f;
    float l_fFactor = 1.0f;
    if (!(l_fRemaining > l_fStop)) {
        // A creature without speed has no stopping distance: it is at its end.
        const float l_fRatio = l_fStop > 0.0f ? l_fRemaining / l_fStop : 0.0f;
        l_fFactor = (l_fRatio >= 0.01f ? std::sqrt(l_fRatio) : qcm::kMinimumSpeedFactor) - l_fTimeStep * 0.001f;
    }
    if (m_fLastSpeedFactor <= 1.0f) {
        l_fFactor = std::fmin(l_fFactor, m_fLastSpeedFactor + l_fTimeStep / l_fRamp);
    }
    return std::fmax(l_fFactor, qcm::kMinimumSpeedFactor);
}

int CQDCCreature::AdvanceAlongPath(float a_fDistance, Vector& r_vPosition, Vector& r_vDirection, Vector& r_vNormal)
{
    const float l_fOldHeight = m_vPathPosition.z;
    r_vPosition = m_vPathPosition;
    r_vDirection = m_vOrientation;
    float l_fLeft = a_fDistance > 0.0f ? a_fDistance : 0.0f;
    int l_bEnd = 1;
    for (const Vector* l_pPoint = GetCurrentPathPoint(); l_pPoint != nullptr; l_pPoint = GetCurrentPathPoint()) {
        const Vector l_vAway{l_pPoint->x - r_vPosition.x, l_pPoint->y - r_vPosition.y, 0.0f};
        const float l_fAway = l_vAway.Magnitude();
        if (l_fAway >= l_fLeft) {
            if (l_fAway > qcm::kNearPoint) {
                const Vector l_vUnit = l_vAway * (1.0f / l_fAway);
                r_vPosition.x += l_vUnit.x * l_fLeft;
                r_vPosition.y += l_vUnit.y * l_fLeft;
                r_vDirection = l_vUnit;
            } else {
                r_vPosition = *l_pPoint;
                r_vDirection = m_vOrientation;
            }
            l_bEnd = l_pPoint == GetLastPathPoint() && (*l_pPoint - r_vPosition).Magnitude() <= qcm::kNearPoint ? 1 : 0;
            break;
        }
        r_vPosition = *l_pPoint;
        l_fLeft -= l_fAway;
        if (AdvancePathPoint() == 0) {
            r_vDirection = l_fAway > qcm::kNearPoint ? l_vAway * (1.0f / l_fAway) : m_vOrientation;
            l_bEnd = 1;
            break;
        }
    }

    // The last step onto a point behind the creature is walked backwards rather than turned for.
    const Vector* l_pLast = GetLastPathPoint();
    if (l_pLast != nullptr && GetCurrentPathPoint() == l_pLast && m_bFixedSpeedMode == 0 &&
        qcm::HorizontalDistance(m_vPathPosition, *l_pLast) <= qcm::kBackwardsDistance &&
        DotProduct(r_vDirection, m_vOrientation) < qcm::kBackwardsDot) {
        r_vDirection = Vector{-r_vDirection.x, -r_vDirection.y, r_vDirection.z};
        if (m_nAnimation != 3) {
            PlayAnimation(3);
        }
    }
    ComputeZValue(m_pArea, r_vPosition, l_fOldHeight, &r_vNormal);
    return l_bEnd;
}

void CQDCCreature::TurnTowards(const Vector& a_vDirection)
{
    Vector l_vDirection{a_vDirection.x, a_vDirection.y, 0.0f};
    l_vDirection.Normalize();
    const Vector l_vFacing = m_vOrientation;
    const float l_fSign = CrossProduct(l_vFacing, l_vDirection).z >= 0.0f ? 1.0f : -1.0f;
    const float l_fDot = DotProduct(l_vDirection, l_vFacing);
    const uint16_t l_nAnimation = m_nAnimation;
    if (l_fDot < qcm::kTurnStartDot &&
        (l_nAnimation == 0 || l_nAnimation == 1 || l_nAnimation == 53 || l_nAnimation == 54)) {
        if (l_nAnimation == 53 || l_nAnimation == 54) {
            ReplayDefaultAnimation();
        }
        // Standing creatures turn on the spot; the idle turn needs a character model's animations.
        const bool l_bFullModel =
            GetAnimBase() != nullptr && GetAnimBase()->m_nModelType == CQDCAnimBase::kModelTypeCharacter;
        const uint16_t l_nNow = m_nAnimation;
        if (l_nNow == 0 && l_bFullModel) {
            QueueAnimation(l_fSign > 0.0f ? 81 : 80, nullptr);
        } else if (l_nNow == 1) {
            QueueAnimation(l_fSign > 0.0f ? 83 : 82, nullptr);
        }
    }
    float l_fTurnSpeed = (1.0f - l_fDot) * 3.0f;
    if (l_nAnimation == 4) {
        l_fTurnSpeed *= 2.0f;
    }
    l_fTurnSpeed = std::fmin(std::fmax(l_fTurnSpeed, qcm::kMinimumTurnSpeed), qcm::kMaximumTurnSpeed);
    const float l_fAngle = l_fTurnSpeed * static_cast<float>(m_nFrameTimeStep) * qcm::kTurnRadiansPerMillisecond;
    Vector l_vNew = l_vDirection;
    if (l_fDot < std::cos(l_fAngle)) {
        const float l_fTurn = l_fSign * l_fAngle;
        const float l_fCos = std::cos(l_fTurn);
        const float l_fSin = std::sin(l_fTurn);
        l_vNew = Vector{l_vFacing.x * l_fCos - l_vFacing.y * l_fSin, l_vFacing.x * l_fSin + l_vFacing.y * l_fCos,
                        l_vFacing.z};
    }
    l_vNew.Normalize();
    SetOrientation(l_vNew);
}

void CQDCCreature::SmoothPosition(const Vector& a_vTarget)
{
    const uint32_t l_nTimeStep = m_nFrameTimeStep;
    if (m_nCorrectionTimeLeft == 0 || l_nTimeStep >= m_nCorrectionTimeLeft) {
        m_nCorrectionTimeLeft = 0;
        SetPosition(a_vTarget);
        return;
    }
    m_nCorrectionTimeLeft -= l_nTimeStep;
    const Vector l_vOffset = m_vPosition - a_vTarget;
    const float l_fDistance2 = DotProduct(l_vOffset, l_vOffset);
    const float l_fHorizontal2 = l_vOffset.x * l_vOffset.x + l_vOffset.y * l_vOffset.y;
    if (l_fDistance2 < qcm::kCorrectionSnap || l_fHorizontal2 >= qcm::kCorrectionJump) {
        m_nCorrectionTimeLeft = 0;
        SetPosition(a_vTarget);
        return;
    }
    if ((m_nAnimation == 0 || m_nAnimation == 1) && l_fDistance2 >= qcm::kShuffleDistance) {
        // A standing creature steps towards where it should be rather than sliding there.
        Vector l_vToTarget{-l_vOffset.x, -l_vOffset.y, 0.0f};
        if (l_vToTarget.Magnitude() <= 0.0f) {
            l_vToTarget = m_vOrientation;
        }
        l_vToTarget.Normalize();
        const Vector l_vFacing = NormalizeVector(m_vOrientation);
        const float l_fDot = DotProduct(l_vToTarget, l_vFacing);
        uint16_t l_nStep = 26;
        if (l_fDot >= qcm::kShuffleDot) {
            l_nStep = 24;
        } else if (l_fDot <= -qcm::kShuffleDot) {
            l_nStep = 25;
        } else if (CrossProduct(l_vFacing, l_vToTarget).z >= 0.0f) {
            l_nStep = 27;
        }
        auto* l_pData = new CQDCAnimCallbackData();
        l_pData->m_nKind = qcm::kFixedDurationKind;
        l_pData->m_nDuration = static_cast<uint16_t>(m_nCorrectionTimeLeft);
        QueueAnimation(l_nStep, l_pData);
    }
    const float l_fLeft = static_cast<float>(m_nCorrectionTimeLeft);
    const float l_fKeep = l_fLeft / (l_fLeft + static_cast<float>(l_nTimeStep));
    SetPosition(a_vTarget + l_vOffset * l_fKeep);
}

void CQDCCreature::ComputeZValue(CQDCArea* a_pArea, Vector& r_vPosition, float a_fGuess, Vector* r_pNormal)
{
    r_vPosition.z = kNoGroundHeight;
    Vector l_vNormal{0.0f, 0.0f, 1.0f};
    if (a_pArea != nullptr) {
        // A point on a face's edge may belong to neither face: two nudged probes look beside it.
        static constexpr float s_afNudges[3][2] = {{0.0f, 0.0f}, {-0.001f, -0.0001f}, {0.0001f, 0.001f}};
        bool l_bFound = false;
        for (const auto& r_nudge : s_afNudges) {
            const float l_fX = r_vPosition.x + r_nudge[0];
            const float l_fY = r_vPosition.y + r_nudge[1];
            CQDCTile* l_pTile = a_pArea->GetTileAt(Vector{l_fX, l_fY, 0.0f});
            if (l_pTile == nullptr) {
                continue;
            }
            float l_fHeight = 0.0f;
            if (qcm::ProbeWalkSurface(*l_pTile, l_fX, l_fY, a_fGuess, l_fHeight, l_vNormal)) {
                r_vPosition.z = l_fHeight;
                l_bFound = true;
                break;
            }
        }
        if (!l_bFound) {
            l_vNormal = Vector{0.0f, 0.0f, 1.0f};
            CTavString l_sTrace;
            l_sTrace.Format("CQDCCreature::ComputeZValue, can't find a location (%f,%f,%f)\n",
                            static_cast<double>(r_vPosition.x), static_cast<double>(r_vPosition.y),
                            static_cast<double>(r_vPosition.z));
            CQDCAnimBase::Trace(l_sTrace);
        }
    }
    if (r_pNormal != nullptr) {
        *r_pNormal = l_vNormal;
    }
}

void CQDCCreature::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    m_vPosition = Vector{a_fX, a_fY, a_fZ};
    // Without an area there is no explored ground to test: the creature keeps what it had.
    if (m_pArea != nullptr) {
        const int32_t l_bExplored = m_pArea->IsPositionExplored(m_vPosition) != 0 ? 1 : 0;
        if (l_bExplored != m_bTileExplored) {
            CTavString l_sTrace;
            if (m_bTileExplored == 1) {
                l_sTrace.Format(
                    "%x : CLIENT_CREATURE_VISIBILITY: The tile changed from explored to unexplored...\n"
                    "%x : CLIENT_CREATURE_VISIBILITY: Let's make the creature vanish! Instantly!!\n",
                    m_idSelf, m_idSelf);
                SetShown(0);
                SetFadeState(kFadeHidden);
            } else {
                l_sTrace.Format(
                    "%x : CLIENT_CREATURE_VISIBILITY: The tile changed from unexplored to explored...\n"
                    "%x : CLIENT_CREATURE_VISIBILITY: Let's make the creature appear! Instantly!!\n",
                    m_idSelf, m_idSelf);
                SetShown(1);
                SetFadeState(kFadeShown);
            }
            CQDCAnimBase::Trace(l_sTrace);
            m_bTileExplored = l_bExplored;
        }
    }
    if (CQDCAnimBase* l_pModel = GetAnimBase()) {
        l_pModel->SetPosition(a_fX, a_fY, a_fZ);
    }
    ++m_nPositionChanges;
    OnPositionChanged();
}
