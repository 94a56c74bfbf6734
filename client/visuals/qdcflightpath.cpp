// The flight of a client projectile: a queue of legs that the path kind builds, each bringing the
// projectile to its end in a fixed time, moved by its motion kind:
//
//   motion 1 straight, 2 falling arc (-9.81), 4/9/12 swerve (random sideways start, constant
//   acceleration that still lands), 5 accelerating from rest, 6 circling (+7.5 units/s sideways),
//   7 linked (stays, its emitters tied to the target), 10 arrival along the facing, 11 jump.
//
// The movers recompute the velocity every frame from the distance and time left, so a leg lands
// on its end exactly when its time runs out whatever the target does meanwhile. A frame longer
// than the leg places the projectile on the end and carries the rest of the frame into the next
// leg. Degenerate input (no distance, no time, a zero component) never gives a NaN or an infinite
// time: such legs land where they are or last no longer than kLongestLegMs.
#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/clientsubsystems.h"
#include "clientvisuals/qdcprojectile.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "platform/crtrand.h"

namespace qdcflightpath {

constexpr float kTiny = 1e-10f;
// A displacement component this small counts as none on an arrival along the facing.
constexpr float kNoDisplacement = 1e-4f;
constexpr float kGravity = -9.81f;
constexpr float kCircleSpeed = 7.5f;
constexpr float kAimHeight = 1.25f;
constexpr float kShortOfShield = 0.5f;
constexpr float kPi = 3.14159265f;
constexpr uint8_t kMotionStraight = 1;
constexpr uint8_t kMotionFalling = 2;
constexpr uint8_t kMotionSwerve = 4;
constexpr uint8_t kMotionAccelerating = 5;
constexpr uint8_t kMotionCircling = 6;
constexpr uint8_t kMotionLinked = 7;
constexpr uint8_t kMotionSwerveDown = 9;
constexpr uint8_t kMotionAlongFacing = 10;
constexpr uint8_t kMotionJump = 11;
constexpr uint8_t kMotionSwerveTrail = 12;
constexpr uint32_t kSpiralCircleMs = 2500;
constexpr float kHighArc = 30.0f;
// Hit tests for the ground look through everything but triggers and the walk mesh's non-walk bit.
constexpr uint32_t kGroundSurfaces = 0xbfffffffu;

float Dot(const Vector& a_a, const Vector& a_b)
{
    return a_a.x * a_b.x + a_a.y * a_b.y + a_a.z * a_b.z;
}

float SquaredLength(const Vector& a_v)
{
    return Dot(a_v, a_v);
}

bool IsFinite(const Vector& a_v)
{
    return std::isfinite(a_v.x) && std::isfinite(a_v.y) && std::isfinite(a_v.z);
}

// The horizontal perpendicular of the direction, by side; (0, 1) when it has none.
Vector Beside(const Vector& a_vDirection, uint8_t a_nSide)
{
    Vector l_v =
        a_nSide == 1 ? Vector{-a_vDirection.y, a_vDirection.x, 0.0f} : Vector{a_vDirection.y, -a_vDirection.x, 0.0f};
    if (SquaredLength(l_v) <= kTiny) {
        return Vector{0.0f, 1.0f, 0.0f};
    }
    return NormalizeVector(l_v);
}

// Milliseconds to cover the distance at the speed (units per ms), truncated; a speed that is not
// positive (source and target in one place, or no time) gives no time at all.
uint32_t TimeAtSpeed(float a_fDistance, float a_fSpeed)
{
    if (!(a_fSpeed > 0.0f) || !std::isfinite(a_fSpeed)) {
        return 0;
    }
    const float l_fMs = a_fDistance / a_fSpeed;
    if (!(l_fMs >= 0.0f)) {
        return 0;
    }
    return l_fMs >= static_cast<float>(CQDCProjectile::kLongestLegMs) ? CQDCProjectile::kLongestLegMs
                                                                      : static_cast<uint32_t>(l_fMs);
}

CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

// The world position of the node on the object's model: the engine object's node, else a node
// the model records; 0 without either.
int NodePosition(CQDCObject* a_pObject, const CTavString& a_sNode, Vector& r_vPosition)
{
    if (Gob* l_pPart = a_pObject->GetPartObject(CQDCObject::kWholeModel)) {
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        if (l_pPart->GetPartWorldTransform(a_sNode.CStr(), &r_vPosition, &l_rotation) != 0) {
            return 1;
        }
    }
    CQDCAnimBase* l_pModel = a_pObject->GetAnimBase();
    return l_pModel != nullptr && l_pModel->GetNodeWorldPosition(a_sNode, a_pObject->GetPosition(), r_vPosition) != 0
               ? 1
               : 0;
}

bool HasModelPart(CQDCObject* a_pObject)
{
    return a_pObject->GetAnimBase() != nullptr && a_pObject->GetAnimBase()->HasModel() != 0;
}

}  // namespace qdcflightpath

namespace qfp = qdcflightpath;

bool CQDCProjectile::s_bSwerveSide = false;

int CQDCProjectile::GroundHeight(float a_fX, float a_fY, float& r_fZ)
{
    r_fZ = 0.0f;
    CQDCArea* l_pArea = qfp::CurrentArea();
    Scene* l_pScene = l_pArea != nullptr ? l_pArea->GetMainScene() : nullptr;
    if (l_pScene == nullptr) {
        return 0;
    }
    CHitInfo l_request(0, qfp::kGroundSurfaces, 0);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    if (l_pScene->HitCheck(Vector{a_fX, a_fY, 1000.0f}, Vector{a_fX, a_fY, -1000.0f}, &l_vHit, &l_request) == 0) {
        return 0;
    }
    r_fZ = l_vHit.z;
    return 1;
}

uint32_t CQDCProjectile::DistanceTravelTime(float a_fDistance)
{
    if (!(a_fDistance > 0.0f) || !std::isfinite(a_fDistance)) {
        return 1;
    }
    // Below one unit the formula's divisor runs through 0 (at e^(-2/3)) and turns negative; such
    // short flights go at the speed it gives at one unit, half a second per unit.
    const float l_fSeconds =
        a_fDistance > 1.0f ? a_fDistance / (std::log(a_fDistance) * 3.0f + 2.0f) : a_fDistance * 0.5f;
    const float l_fMs = l_fSeconds * 1000.0f;
    if (!(l_fMs >= 1.0f)) {
        return 1;
    }
    return l_fMs >= static_cast<float>(kLongestLegMs) ? kLongestLegMs : static_cast<uint32_t>(l_fMs);
}

Vector CQDCProjectile::GetAimPoint(CQDCObject* a_pTarget)
{
    Vector l_vAim{0.0f, 0.0f, 0.0f};
    if (qfp::HasModelPart(a_pTarget) && qfp::NodePosition(a_pTarget, m_sImpactNode, l_vAim) != 0) {
        return l_vAim;
    }
    // Without a model, or without the node, the aim is above the target's feet (a model-less
    // target is followed rather than left to the point taken at the start).
    l_vAim = a_pTarget->GetPosition() + Vector{0.0f, 0.0f, qfp::kAimHeight};
    if (m_nImpactMode == kSticksInShield || m_nImpactMode == kRicochets) {
        l_vAim -= m_vOrientation * qfp::kShortOfShield;
    }
    return l_vAim;
}

Vector CQDCProjectile::ResolveLegEnd(CQDCProjectileLeg& r_leg)
{
    if (r_leg.m_oidTarget == QD_OBJECT_INVALID) {
        m_vTargetPosition = r_leg.m_vEnd;
        return m_vTargetPosition;
    }
    CQDCObject* l_pTarget = FindTarget(r_leg.m_oidTarget);
    if (l_pTarget == nullptr) {
        // The target has left: this leg and those after it that follow it end on the last aim.
        const uint32_t l_oidGone = r_leg.m_oidTarget;
        for (CQDCProjectileLeg& r_other : m_aLegs) {
            if (r_other.m_oidTarget == l_oidGone) {
                r_other.m_vEnd = m_vLastAim + r_other.m_vEnd;
                r_other.m_oidTarget = QD_OBJECT_INVALID;
            }
        }
        r_leg.m_vEnd = m_vLastAim + r_leg.m_vEnd;
        r_leg.m_oidTarget = QD_OBJECT_INVALID;
        m_vTargetPosition = r_leg.m_vEnd;
        return m_vTargetPosition;
    }
    r_leg.m_vResolvedEnd = GetAimPoint(l_pTarget);
    m_vLastAim = r_leg.m_vResolvedEnd;
    m_vTargetPosition = r_leg.m_vResolvedEnd + r_leg.m_vEnd;
    return m_vTargetPosition;
}

CQDCProjectileLeg CQDCProjectile::OnTarget(uint8_t a_nMotion, uint32_t a_nDuration, bool a_bHasTarget) const
{
    CQDCProjectileLeg l_leg;
    l_leg.m_nMotion = a_nMotion;
    l_leg.m_nDuration = a_nDuration;
    if (a_bHasTarget) {
        l_leg.m_oidTarget = m_oidTarget;
    } else {
        l_leg.m_vEnd = m_vTargetPosition;
        l_leg.m_vResolvedEnd = m_vTargetPosition;
    }
    return l_leg;
}

CQDCProjectileLeg CQDCProjectile::ToPoint(const Vector& a_vEnd, const Vector& a_vResolved, uint32_t a_nDuration)
{
    CQDCProjectileLeg l_leg;
    l_leg.m_nMotion = qfp::kMotionFalling;
    l_leg.m_vEnd = a_vEnd;
    l_leg.m_vResolvedEnd = a_vResolved;
    l_leg.m_nDuration = a_nDuration;
    return l_leg;
}

void CQDCProjectile::SetPathKind(uint32_t a_nPathKind)
{
    if ((a_nPathKind < 1 || a_nPathKind > kLastPathType) && a_nPathKind != kTestPathType) {
        return;
    }
    m_nPathType = a_nPathKind;
    CQDCObject* l_pTarget = FindTarget(m_oidTarget);
    if (l_pTarget != nullptr) {
        m_vTargetPosition = l_pTarget->GetPosition();
        m_vLastAim = GetAimPoint(l_pTarget);
    } else {
        m_vLastAim = m_vTargetPosition;
    }
    const Vector l_vStart = m_vPosition;
    const Vector l_vTarget = m_vTargetPosition;
    m_aLegs.clear();
    m_pLeg.reset();
    BuildLegs(a_nPathKind);
    m_aPathPoints = {l_vStart, l_vTarget};
    m_bFlying = 1;
    m_nPlannedMs = 0;
    for (const CQDCProjectileLeg& r_leg : m_aLegs) {
        m_nPlannedMs += r_leg.m_nDuration - std::min(r_leg.m_nLead, r_leg.m_nDuration);
    }
    if (m_aLegs.empty()) {
        return;
    }
    m_pLeg = std::make_unique<CQDCProjectileLeg>(m_aLegs.front());
    m_aLegs.pop_front();
    m_nRemaining = m_nTotal = m_pLeg->m_nDuration;
    ResolveLegEnd(*m_pLeg);
    StartLegMotion(m_vOrientation);
}

void CQDCProjectile::BuildLegs(uint32_t a_nPathKind)
{
    const Vector l_vP = m_vPosition;
    const Vector l_vT = m_vTargetPosition;
    const bool l_bHasTarget = FindTarget(m_oidTarget) != nullptr;
    const uint32_t l_nTotal = m_nTotal;
    switch (a_nPathKind) {
    case 1:
        m_aLegs.push_back(OnTarget(qfp::kMotionStraight, l_nTotal, l_bHasTarget));
        break;
    case 2:
        m_aLegs.push_back(OnTarget(qfp::kMotionFalling, l_nTotal, l_bHasTarget));
        break;
    case 3: {
        CQDCProjectileLeg l_climb;
        l_climb.m_nMotion = qfp::kMotionStraight;
        l_climb.m_vEnd = l_vP + Vector{0.0f, 0.0f, qfp::kHighArc};
        l_climb.m_vResolvedEnd = l_climb.m_vEnd;
        l_climb.m_nDuration = l_nTotal / 2;
        m_aLegs.push_back(l_climb);
        CQDCProjectileLeg l_jump = OnTarget(qfp::kMotionJump, 0, l_bHasTarget);
        l_jump.m_vEnd = l_bHasTarget ? Vector{0.0f, 0.0f, qfp::kHighArc} : l_vT + Vector{0.0f, 0.0f, qfp::kHighArc};
        l_jump.m_vResolvedEnd = l_jump.m_vEnd;
        m_aLegs.push_back(l_jump);
        m_aLegs.push_back(OnTarget(qfp::kMotionStraight, l_nTotal - l_nTotal / 2, l_bHasTarget));
        break;
    }
    case 4:
        m_aLegs.push_back(OnTarget(qfp::kMotionSwerve, l_nTotal, l_bHasTarget));
        break;
    case 5:
        m_aLegs.push_back(OnTarget(qfp::kMotionAccelerating, l_nTotal, l_bHasTarget));
        break;
    case 6:
        BuildSpiral(l_vP, l_vT, l_bHasTarget);
        break;
    case 7: {
        CQDCProjectileLeg l_link = OnTarget(qfp::kMotionLinked, l_nTotal, l_bHasTarget);
        l_link.m_vResolvedEnd = Vector{0.0f, 0.0f, 0.0f};
        m_aLegs.push_back(l_link);
        break;
    }
    case 8:
        BuildBounce(l_vP, l_vT);
        break;
    case 9:
        m_aLegs.push_back(OnTarget(qfp::kMotionSwerveDown, l_nTotal, l_bHasTarget));
        break;
    case 10:
        m_aLegs.push_back(OnTarget(qfp::kMotionSwerveTrail, l_nTotal, l_bHasTarget));
        break;
    case 11:
        BuildBounceAway(l_vP, l_vT, l_bHasTarget, m_vOrientation * -1.0f);
        break;
    case 12:
        BuildBounceAway(l_vP, l_vT, l_bHasTarget, m_vOrientation);
        break;
    case 13:
        BuildRicochet(l_vP, l_vT, l_bHasTarget);
        break;
    default: {
        // The test path: a falling arc that hands over at 40 % to a swerve splitting in three.
        const uint32_t l_nLead = static_cast<uint32_t>(static_cast<uint64_t>(l_nTotal) * 6 / 10);
        CQDCProjectileLeg l_arc = OnTarget(qfp::kMotionFalling, l_nTotal, l_bHasTarget);
        l_arc.m_nLead = l_nLead;
        m_aLegs.push_back(l_arc);
        CQDCProjectileLeg l_swerve = OnTarget(qfp::kMotionSwerve, l_nLead, l_bHasTarget);
        l_swerve.m_nSplitCount = 3;
        l_swerve.m_nChildPathKind = 9;
        m_aLegs.push_back(l_swerve);
        break;
    }
    }
}

void CQDCProjectile::BuildSpiral(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget)
{
    m_nSide = static_cast<uint8_t>(qdv::CrtRand() & 1);
    const Vector l_vOffset = qfp::Beside(a_vT - a_vP, m_nSide) * 2.0f;
    const uint32_t l_nTotal = m_nTotal;
    if (l_nTotal > qfp::kSpiralCircleMs) {
        CQDCProjectileLeg l_approach = OnTarget(qfp::kMotionAlongFacing, l_nTotal - qfp::kSpiralCircleMs, a_bHasTarget);
        if (a_bHasTarget) {
            l_approach.m_vEnd = Vector{l_vOffset.x, l_vOffset.y, 0.0f};
            l_approach.m_vResolvedEnd = Vector{0.0f, 0.0f, 0.0f};
        } else {
            l_approach.m_vEnd = Vector{a_vT.x + l_vOffset.x, a_vT.y + l_vOffset.y, a_vP.z};
            l_approach.m_vResolvedEnd = a_vT;
        }
        l_approach.m_fRadius = 2.0f;
        m_aLegs.push_back(l_approach);
    } else {
        // No time to approach: the projectile starts beside the target, at its own height.
        const Vector l_vCentre = a_bHasTarget ? FindTarget(m_oidTarget)->GetPosition() : a_vT;
        SetPosition(Vector{l_vCentre.x + l_vOffset.x, l_vCentre.y + l_vOffset.y, a_vP.z});
    }
    m_aLegs.push_back(OnTarget(qfp::kMotionCircling, qfp::kSpiralCircleMs, a_bHasTarget));
}

void CQDCProjectile::BuildBounce(const Vector& a_vP, const Vector& a_vT)
{
    const Vector l_vD = a_vT - a_vP;
    const float l_fFallback = (a_vT.z + a_vP.z) * 0.5f;
    const uint32_t l_nTotal = m_nTotal;
    auto l_sample = [&](float a_fShare) {
        Vector l_v = a_vT - l_vD * a_fShare;
        float l_fZ = 0.0f;
        l_v.z = GroundHeight(l_v.x, l_v.y, l_fZ) != 0 ? l_fZ : l_fFallback;
        return l_v;
    };
    // Counted in twentieths so that the steps of 0.05 add up exactly.
    int l_nF = 4;
    Vector l_vS1{0.0f, 0.0f, 0.0f};
    for (; l_nF > 0; --l_nF) {
        l_vS1 = l_sample(static_cast<float>(l_nF) * 0.05f);
        if (l_vS1.z > a_vT.z - 1.0f) {
            break;
        }
    }
    if (l_nF == 0) {
        m_aLegs.push_back(ToPoint(a_vT, a_vT, l_nTotal));
        return;
    }
    int l_nG = 10;
    Vector l_vS0{0.0f, 0.0f, 0.0f};
    for (; l_nG > l_nF; --l_nG) {
        l_vS0 = l_sample(static_cast<float>(l_nG) * 0.05f);
        if (l_vS0.z > l_vS1.z - 0.5f) {
            break;
        }
    }
    if (l_nG == l_nF || (l_vS1 - a_vT).Magnitude() > (l_vS0 - l_vS1).Magnitude()) {
        const uint32_t l_nLast = static_cast<uint32_t>(static_cast<uint64_t>(l_nTotal) * 3 / 10);
        m_aLegs.push_back(ToPoint(l_vS1, a_vT, l_nTotal - l_nLast));
        m_aLegs.push_back(ToPoint(a_vT, a_vT, l_nLast));
        return;
    }
    const uint32_t l_nHalf = l_nTotal & 0x7FFFFFFFu;
    const uint32_t l_nMiddle = static_cast<uint32_t>(static_cast<uint64_t>(l_nHalf) * 3 / 10);
    const uint32_t l_nLast = l_nHalf / 5;
    m_aLegs.push_back(ToPoint(l_vS0, a_vT, l_nHalf - l_nLast - l_nMiddle));
    m_aLegs.push_back(ToPoint(l_vS1, a_vT, l_nMiddle));
    m_aLegs.push_back(ToPoint(a_vT, a_vT, l_nLast));
}

void CQDCProjectile::BuildBounceAway(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget,
                                     const Vector& a_vDirection)
{
    const uint32_t l_nTotal = m_nTotal;
    m_aLegs.push_back(OnTarget(qfp::kMotionFalling, l_nTotal, a_bHasTarget));
    const float l_fFlown = (a_vP - a_vT).Magnitude();
    const float l_fPerMs = l_nTotal > 0 ? l_fFlown / static_cast<float>(l_nTotal) : 0.0f;
    Vector l_vB1 = a_vT + a_vDirection * 1.5f;
    GroundHeight(l_vB1.x, l_vB1.y, l_vB1.z);
    m_aLegs.push_back(ToPoint(l_vB1, l_vB1, qfp::TimeAtSpeed((a_vT - l_vB1).Magnitude(), l_fPerMs * 0.125f)));
    Vector l_vB2 = l_vB1 + a_vDirection * 0.7f;
    GroundHeight(l_vB2.x, l_vB2.y, l_vB2.z);
    m_aLegs.push_back(ToPoint(l_vB2, l_vB2, qfp::TimeAtSpeed((l_vB1 - l_vB2).Magnitude(), l_fPerMs * 0.0625f)));
}

void CQDCProjectile::BuildRicochet(const Vector& a_vP, const Vector& a_vT, bool a_bHasTarget)
{
    const uint32_t l_nTotal = m_nTotal;
    m_aLegs.push_back(OnTarget(qfp::kMotionFalling, l_nTotal, a_bHasTarget));
    const Vector& r_vF = m_vOrientation;
    // A facing straight along y has the slope's limit rather than a division by zero.
    const float l_fBase = r_vF.x != 0.0f ? std::atan(r_vF.y / r_vF.x) : (r_vF.y < 0.0f ? -0.5f : 0.5f) * qfp::kPi;
    float l_fAngle = l_fBase + 0.7853982f + static_cast<float>(qdv::CrtRand() % 1570) * 0.001f;
    l_fAngle = std::min(l_fAngle, 2.3561945f);
    Vector l_vDirection{std::cos(l_fAngle), std::sin(l_fAngle), 0.0f};
    if (r_vF.x > 0.0f) {
        l_vDirection = l_vDirection * -1.0f;
    }
    Vector l_vR = a_vT + l_vDirection * 3.0f;
    GroundHeight(l_vR.x, l_vR.y, l_vR.z);
    const float l_fPerMs = l_nTotal > 0 ? (a_vP - a_vT).Magnitude() / static_cast<float>(l_nTotal) : 0.0f;
    m_aLegs.push_back(ToPoint(l_vR, l_vR, qfp::TimeAtSpeed((a_vT - l_vR).Magnitude(), l_fPerMs * 0.4f)));
}

void CQDCProjectile::AdvanceTravel()
{
    if (m_pLeg == nullptr) {
        return;
    }
    ResolveLegEnd(*m_pLeg);
    const uint32_t l_nLead = std::min(m_pLeg->m_nLead, m_nRemaining);
    bool l_bHandOver = false;
    if (l_nLead > 0 && m_nElapsed + l_nLead >= m_nRemaining) {
        // A leg that hands over early spends only the part of the frame before its lead; the rest
        // of the frame belongs to the next leg.
        m_nElapsed -= m_nRemaining - l_nLead;
        l_bHandOver = true;
    } else if (m_nElapsed >= m_nRemaining) {
        m_nElapsed -= m_nRemaining;
        m_nRemaining = 0;
        SetPosition(m_vTargetPosition);
        l_bHandOver = true;
    }
    if (l_bHandOver && !NextLeg()) {
        return;
    }
    m_nRemaining = m_nRemaining > m_nElapsed ? m_nRemaining - m_nElapsed : 0;
    if (m_pLeg == nullptr) {
        return;
    }
    ResolveLegEnd(*m_pLeg);
    if (qfp::SquaredLength(m_vPosition - m_vTargetPosition) <= qfp::kTiny) {
        SetPosition(m_vTargetPosition);
        if (m_pLeg->m_fRadius >= 0.0f) {
            EndLegEarly();
        }
        return;
    }
    if (m_pLeg->m_fRadius >= 0.0f && FindTarget(m_pLeg->m_oidTarget) != nullptr &&
        m_pLeg->m_fRadius * m_pLeg->m_fRadius >= qfp::SquaredLength(m_vPosition - m_pLeg->m_vResolvedEnd)) {
        EndLegEarly();
        return;
    }
    m_vPreviousPosition = m_vPosition;
    switch (m_pLeg->m_nMotion) {
    case qfp::kMotionStraight:
    case qfp::kMotionFalling:
    case qfp::kMotionSwerve:
    case qfp::kMotionAccelerating:
    case qfp::kMotionSwerveDown:
    case qfp::kMotionAlongFacing:
    case qfp::kMotionSwerveTrail:
        SteerAlongLeg();
        break;
    case qfp::kMotionCircling:
        CircleAlongLeg();
        break;
    default:
        break;
    }
}

void CQDCProjectile::EndLegEarly()
{
    const uint32_t l_nLeft = m_nRemaining;
    // The frame's time is spent already: nothing more is passed on the way.
    m_nElapsed = 0;
    if (NextLeg()) {
        m_nRemaining += l_nLeft;
        m_nTotal = m_nRemaining;
    } else {
        m_nRemaining = 0;
    }
}

bool CQDCProjectile::NextLeg()
{
    while (!m_aLegs.empty()) {
        m_pLeg = std::make_unique<CQDCProjectileLeg>(m_aLegs.front());
        m_aLegs.pop_front();
        CQDCProjectileLeg& r_leg = *m_pLeg;
        const bool l_bJump = r_leg.m_nMotion == qfp::kMotionJump;
        if (l_bJump) {
            Jump(r_leg);
        }
        if (r_leg.m_nSplitCount > 0) {
            Split(r_leg);
        }
        m_nRemaining = m_nTotal = r_leg.m_nDuration;
        ResolveLegEnd(r_leg);
        StartLegMotion(m_vOrientation);
        if (l_bJump) {
            continue;
        }
        if (m_nElapsed < m_nRemaining) {
            return true;
        }
        // A leg shorter than what is left of the frame is flown at once; the rest carries on.
        m_nElapsed -= m_nRemaining;
        m_nRemaining = 0;
        m_vPreviousPosition = m_vPosition;
        SetPosition(m_vTargetPosition);
    }
    // The last leg stays current, so that an arrived projectile keeps to its aim point.
    return false;
}

void CQDCProjectile::Jump(const CQDCProjectileLeg& a_leg)
{
    Gob* l_pPart = GetPartObject(kWholeModel);
    PlayAnimation(kAnimationDefault);
    if (l_pPart != nullptr) {
        l_pPart->Update(1.0f);
    }
    if (a_leg.m_oidTarget == QD_OBJECT_INVALID) {
        SetPosition(a_leg.m_vEnd);
    } else if (CQDCObject* l_pTarget = FindTarget(a_leg.m_oidTarget)) {
        SetPosition(l_pTarget->GetPosition() + a_leg.m_vEnd);
    }
    m_vPreviousPosition = m_vPosition;
    if (l_pPart != nullptr) {
        l_pPart->Update(1.0f);
    }
    PlayAnimation(kAnimationTravel);
}

void CQDCProjectile::Split(const CQDCProjectileLeg& a_leg)
{
    CQDCArea* l_pArea = m_pHolder != nullptr ? m_pHolder : qfp::CurrentArea();
    if (l_pArea == nullptr) {
        return;
    }
    for (uint8_t i = 0; i < a_leg.m_nSplitCount; ++i) {
        const CQDSpell* l_pSpell = nullptr;
        if (m_nSpell != kCowSpell) {
            l_pSpell = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr && m_nSpell <= 0x7FFFFFFFu
                           ? g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(m_nSpell))
                           : nullptr;
            if (l_pSpell == nullptr) {
                return;
            }
        }
        // The area keeps a bounded number; a full one would let the oldest go, this one perhaps.
        if (l_pArea->m_aProjectiles.size() + 1 >= CQDCArea::kMaxProjectiles) {
            return;
        }
        auto l_pChild = std::make_unique<CQDCProjectile>();
        l_pChild->m_nSpell = m_nSpell;
        CResRef l_cModel;
        if (l_pSpell != nullptr) {
            l_pChild->m_cFlightSound = l_pSpell->m_cProjectileSound;
            l_pChild->m_cImpactSound = l_pSpell->m_cProjectileSound;
            l_pChild->m_nOrientationMode = l_pSpell->m_nProjectileOrientation;
            l_cModel = l_pSpell->m_cProjectileModel;
        } else {
            l_pChild->m_cImpactSound = CResRef("c_cow_dead");
        }
        l_pChild->LoadModel(l_cModel, kWholeModel);
        l_pChild->SetScene(l_pArea->GetMainScene());
        l_pChild->SetPosition(m_vPosition);
        l_pChild->SetOrientation(m_vOrientation);
        l_pChild->SetTravelTime(a_leg.m_nDuration);
        l_pChild->PlayAnimation(m_nAnimation);
        l_pChild->m_vTargetPosition = a_leg.m_oidTarget == QD_OBJECT_INVALID ? a_leg.m_vEnd : m_vTargetPosition;
        l_pChild->SetTarget(m_oidTarget, CTavString());
        l_pChild->SetPathKind(a_leg.m_nChildPathKind);
        l_pArea->AddProjectile(std::move(l_pChild), GetClientWorldMicroseconds());
    }
}

void CQDCProjectile::StartLegMotion(const Vector& a_vDirection)
{
    if (m_pLeg == nullptr) {
        return;
    }
    CQDCProjectileLeg& r_leg = *m_pLeg;
    CQDCObject* l_pTarget = FindTarget(r_leg.m_oidTarget);
    const Vector l_vAim = l_pTarget != nullptr ? GetAimPoint(l_pTarget) + r_leg.m_vEnd : r_leg.m_vEnd;
    const Vector l_vD = l_vAim - m_vPosition;
    m_vVelocity = Vector{0.0f, 0.0f, 0.0f};
    m_vAcceleration = Vector{0.0f, 0.0f, 0.0f};
    if (qfp::SquaredLength(l_vD) <= qfp::kTiny) {
        return;
    }
    const float l_fT = static_cast<float>(m_nRemaining) * 0.001f;
    // Legs without time land at once; their motion is never asked for.
    const bool l_bTimed = l_fT > 0.0f;
    Vector l_vU = qfp::SquaredLength(a_vDirection) > qfp::kTiny ? NormalizeVector(a_vDirection) : Vector{1, 0, 0};
    switch (r_leg.m_nMotion) {
    case qfp::kMotionFalling:
        m_vAcceleration = Vector{0.0f, 0.0f, qfp::kGravity};
        break;
    case qfp::kMotionAccelerating:
        if (l_bTimed) {
            m_vAcceleration = l_vD * (2.0f / (l_fT * l_fT));
        }
        break;
    case qfp::kMotionSwerve:
    case qfp::kMotionSwerveDown:
    case qfp::kMotionSwerveTrail: {
        float l_fHeading = std::acos(std::clamp(l_vU.x, -1.0f, 1.0f));
        if (l_vU.y < 0.0f) {
            l_fHeading = 2.0f * qfp::kPi - l_fHeading;
        }
        const float l_fOff = static_cast<float>(qdv::CrtRand() % 900) * 0.1f / 57.29578f;
        const float l_fSide = s_bSwerveSide ? l_fHeading - l_fOff : l_fHeading + l_fOff;
        float l_fZ = 0.0f;
        if (r_leg.m_nMotion == qfp::kMotionSwerveDown) {
            if ((qdv::CrtRand() & 1) == 0) {
                l_fZ = -static_cast<float>(qdv::CrtRand() % 50) * 0.01f;
            } else {
                l_fZ = static_cast<float>(qdv::CrtRand() % 100) * 0.01f;
            }
        } else {
            l_fZ = static_cast<float>(qdv::CrtRand() % 100) * 0.01f;
        }
        s_bSwerveSide = !s_bSwerveSide;
        const int l_nK = static_cast<int>(std::log(l_vD.Magnitude()) * 5.0f);
        const float l_fSpeed = static_cast<float>(qdv::CrtRand() % (std::abs(l_nK) + 1) + 3);
        m_vVelocity = NormalizeVector(Vector{std::cos(l_fSide), std::sin(l_fSide), l_fZ}) * l_fSpeed;
        if (l_bTimed) {
            m_vAcceleration = (l_vD - m_vVelocity * l_fT) * (2.0f / (l_fT * l_fT));
        }
        break;
    }
    case qfp::kMotionAlongFacing: {
        using qfp::kNoDisplacement;
        const Vector l_vA0 = l_vU * qfp::kCircleSpeed;
        if (!l_bTimed) {
            break;
        }
        m_vVelocity = l_vD * (2.0f / l_fT) - l_vA0;
        // A component without displacement would divide by zero: it is brought back to rest at
        // the end instead, which lands as well.
        auto l_axis = [l_fT](float a_fA0, float a_fV, float a_fD) {
            return std::fabs(a_fD) > kNoDisplacement ? (a_fA0 * a_fA0 - a_fV * a_fV) / (2.0f * a_fD)
                                                     : -2.0f * a_fV / l_fT;
        };
        m_vAcceleration =
            Vector{l_axis(l_vA0.x, m_vVelocity.x, l_vD.x), l_axis(l_vA0.y, m_vVelocity.y, l_vD.y), l_vA0.z};
        break;
    }
    case qfp::kMotionLinked: {
        Gob* l_pOwn = GetPartObject(kWholeModel);
        if (l_pOwn == nullptr) {
            break;
        }
        if (l_pTarget != nullptr) {
            if (Gob* l_pTargetPart = l_pTarget->GetPartObject(kWholeModel)) {
                l_pOwn->SetEmitterTarget(l_pTargetPart, m_sImpactNode.CStr());
            }
            break;
        }
        ReleaseTrailAnchor();
        m_pTrailAnchor = NewGob("ref", "dummytarget", nullptr);
        if (m_pTrailAnchor != nullptr) {
            m_pTrailAnchor->SetPosition(r_leg.m_vEnd.x, r_leg.m_vEnd.y, r_leg.m_vEnd.z);
            l_pOwn->SetEmitterTarget(m_pTrailAnchor, "root");
        }
        break;
    }
    default:
        break;
    }
    if (r_leg.m_nMotion == qfp::kMotionSwerveTrail) {
        Gob* l_pOwn = GetPartObject(kWholeModel);
        if (l_pOwn != nullptr) {
            ReleaseTrailAnchor();
            m_pTrailAnchor = NewGob("ref", "", nullptr);
            if (m_pTrailAnchor != nullptr) {
                const Vector l_vAt = l_pOwn->GetPosition();
                m_pTrailAnchor->SetPosition(l_vAt.x, l_vAt.y, l_vAt.z + 0.01f);
                m_pTrailAnchor->SetOrientation(l_pOwn->GetOrientation());
                m_pTrailAnchor->SetScene(l_pOwn->GetScene());
                l_pOwn->SetEmitterTarget(m_pTrailAnchor, "root");
            }
        }
    }
    if (!qfp::IsFinite(m_vVelocity) || !qfp::IsFinite(m_vAcceleration)) {
        m_vVelocity = Vector{0.0f, 0.0f, 0.0f};
        m_vAcceleration = Vector{0.0f, 0.0f, 0.0f};
    }
}

void CQDCProjectile::FaceAlong(const Vector& a_vFacing)
{
    if (qfp::SquaredLength(a_vFacing) > qfp::kTiny) {
        SetOrientation(NormalizeVector(a_vFacing));
    }
}

void CQDCProjectile::SteerAlongLeg()
{
    const Vector l_vD = m_vTargetPosition - m_vPosition;
    // The time left when the frame began: the velocity that lands on time, flown for the frame.
    const float l_fT = static_cast<float>(m_nRemaining + m_nElapsed) * 0.001f;
    const float l_fDt = static_cast<float>(m_nElapsed) * 0.001f;
    Vector l_vNew = m_vTargetPosition;
    if (l_fT > 0.0f) {
        m_vVelocity = l_vD * (1.0f / l_fT) - m_vAcceleration * (0.5f * l_fT);
        const Vector l_vStep = m_vVelocity * l_fDt;
        if (qfp::SquaredLength(l_vStep) <= qfp::SquaredLength(l_vD)) {
            l_vNew = m_vPosition + l_vStep;
        }
    }
    const Vector l_vOld = m_vPosition;
    if (m_nOrientationMode == kFaceTarget && m_pLeg != nullptr) {
        FaceAlong((m_pLeg->m_oidTarget != QD_OBJECT_INVALID ? m_pLeg->m_vResolvedEnd : m_vTargetPosition) - l_vNew);
    } else if (m_nOrientationMode == kFacePath) {
        FaceAlong(l_vNew - l_vOld);
    }
    SetPosition(l_vNew);
}

void CQDCProjectile::CircleAlongLeg()
{
    const Vector l_vD = m_vTargetPosition - m_vPosition;
    // The time left when the frame began: the velocity that lands on time, flown for the frame.
    const float l_fT = static_cast<float>(m_nRemaining + m_nElapsed) * 0.001f;
    const float l_fDt = static_cast<float>(m_nElapsed) * 0.001f;
    Vector l_vNew = m_vTargetPosition;
    if (l_fT > 0.0f) {
        Vector l_vSide = m_nSide == 1 ? Vector{-l_vD.y, l_vD.x, 0.0f} : Vector{l_vD.y, -l_vD.x, 0.0f};
        l_vSide = qfp::SquaredLength(l_vSide) > qfp::kTiny ? NormalizeVector(l_vSide) : Vector{1.0f, 0.0f, 0.0f};
        m_vVelocity = l_vD * (1.0f / l_fT) + l_vSide * qfp::kCircleSpeed;
        const Vector l_vStep = m_vVelocity * l_fDt;
        if (qfp::SquaredLength(l_vStep) <= qfp::SquaredLength(l_vD)) {
            l_vNew = m_vPosition + l_vStep;
        }
    }
    const Vector l_vOld = m_vPosition;
    if (m_nOrientationMode == kFaceTarget && m_pLeg != nullptr) {
        FaceAlong((m_pLeg->m_oidTarget != QD_OBJECT_INVALID ? m_pLeg->m_vResolvedEnd : m_vTargetPosition) - l_vNew);
    } else if (m_nOrientationMode == kFacePath) {
        FaceAlong(l_vNew - l_vOld);
    }
    SetPosition(l_vNew);
}
