// A creature's shuffle around its opponent during melee: closing in, backing off to its
// preferred distance, or circling a chord of 0.8 to either side. Whenever the step cannot be
// made the round is released so that it carries on.
#include <algorithm>
#include <cmath>

#include "gamegeometry/qdspathfindinfo.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"

namespace qdscombatstep_impl {

constexpr float kStepLength = 0.8f;
constexpr float kTolerance = 0.25f;
constexpr float kTileSize = 10.0f;
// While the walk test runs the mover's collision radius is this large, so that the test looks at
// the ground alone and no creature counts as overlapping the mover.
const float kHugeRadius = std::ldexp(1.0f, 127);

enum class Move { kEnd, kApproach, kBackOff, kCircleLeft, kCircleRight };

void EndStep(CQDSCreature& r_creature)
{
    r_creature.m_pCombatRound->SetRoundPaused(0, QD_OBJECT_INVALID);
    r_creature.m_pCombatRound->SetPauseTimer(0, 0);
    // Adding nothing to a pause keeps what is left of it; the step's pause is over, so none stays
    // to lengthen the next one.
    r_creature.m_pCombatRound->m_nPauseTimer = 0;
    r_creature.SetAnimation(1);
}

}  // namespace qdscombatstep_impl

using namespace qdscombatstep_impl;

void CQDSCreature::PerformCombatStep(uint8_t a_nStepType, int32_t /*a_nUnused*/, uint32_t a_oidOpponent)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidOpponent) : nullptr;
    CQDSObject* l_pOpponent = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    if (l_pOpponent == nullptr) {
        return;
    }
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr || m_bCombatReady == 0 || a_nStepType > 5) {
        EndStep(*this);
        return;
    }
    const float l_fUx0 = m_vPosition[0] - l_pOpponent->m_vPosition[0];
    const float l_fUy0 = m_vPosition[1] - l_pOpponent->m_vPosition[1];
    const float l_fDistance = std::sqrt(l_fUx0 * l_fUx0 + l_fUy0 * l_fUy0);
    const float l_fUx = l_fDistance > 0.0f ? l_fUx0 / l_fDistance : 1.0f;
    const float l_fUy = l_fDistance > 0.0f ? l_fUy0 / l_fDistance : 0.0f;
    const bool l_bRanged = HasRangedWeapon() != 0;

    Move l_move = Move::kEnd;
    switch (a_nStepType) {
    case 0:
    case 1: {
        const float l_fPreferred = GetDesiredAttackRange(a_oidOpponent);
        CQDSCreature* l_pFoe = l_pOpponent->AsServerCreature();
        const float l_fReach = l_pFoe != nullptr ? l_pFoe->m_fPreferredAttackDistance + GetPersonalSpace() : 1.0f;
        if ((!l_bRanged && l_fPreferred - kTolerance > l_fDistance) || (l_bRanged && l_fDistance < l_fReach)) {
            l_move = Move::kBackOff;
        } else if (l_fDistance <= l_fPreferred + kTolerance) {
            if (a_nStepType == 1) {
                l_move = qdv::CrtRand() % 2 == 0 ? Move::kCircleLeft : Move::kCircleRight;
            }
        } else {
            l_move = Move::kApproach;
        }
        if (l_bRanged && l_move != Move::kBackOff) {
            l_move = Move::kEnd;
        }
        break;
    }
    case 2: l_move = Move::kApproach; break;
    case 3: l_move = Move::kBackOff; break;
    case 4: l_move = Move::kCircleLeft; break;
    default: l_move = Move::kCircleRight; break;
    }
    if (l_move == Move::kEnd) {
        EndStep(*this);
        return;
    }

    float l_vTarget[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
    const bool l_bAutomatic = a_nStepType <= 1;
    if (l_move == Move::kApproach) {
        const float l_fLength =
            l_bAutomatic ? std::min(l_fDistance - GetDesiredAttackRange(a_oidOpponent), kStepLength) : kStepLength;
        l_vTarget[0] -= l_fUx * l_fLength;
        l_vTarget[1] -= l_fUy * l_fLength;
    } else if (l_move == Move::kBackOff) {
        const float l_fLength =
            l_bAutomatic ? std::min(GetDesiredAttackRange(a_oidOpponent) - l_fDistance, kStepLength) : kStepLength;
        l_vTarget[0] += l_fUx * l_fLength;
        l_vTarget[1] += l_fUy * l_fLength;
    } else {
        if (l_fDistance <= 0.0f) {
            EndStep(*this);
            return;
        }
        // A chord of 0.8 on the circle of the current distance; closer than 0.4 it is a half turn.
        const float l_fHalfAngle = std::asin(std::min(1.0f, (kStepLength * 0.5f) / l_fDistance));
        const float l_fTurn = (l_move == Move::kCircleLeft ? -2.0f : 2.0f) * l_fHalfAngle;
        const float l_fBearing = std::atan2(l_fUy, l_fUx) + l_fTurn;
        l_vTarget[0] = l_pOpponent->m_vPosition[0] + std::cos(l_fBearing) * l_fDistance;
        l_vTarget[1] = l_pOpponent->m_vPosition[1] + std::sin(l_fBearing) * l_fDistance;
        l_vTarget[2] = l_pOpponent->m_vPosition[2];
    }

    CQDSPathfindInfo* l_pInfo = m_pPathfindInfo.get();
    CQDSPathfindInfo* l_pSavedRequest = l_pArea->m_pCurrentRequest;
    const float l_fSavedRadius = l_pInfo->m_fPersonalSpace;
    l_pArea->m_pCurrentRequest = l_pInfo;
    l_pInfo->m_fPersonalSpace = kHugeRadius;
    const int l_nAnswer = l_pArea->TestWalkMeshLine(m_vPosition[0], m_vPosition[1], l_vTarget[0], l_vTarget[1]);
    l_pInfo->m_fPersonalSpace = l_fSavedRadius;
    l_pArea->m_pCurrentRequest = l_pSavedRequest;

    const float l_fMaxX = static_cast<float>(l_pArea->m_nWidth) * kTileSize;
    const float l_fMaxY = static_cast<float>(l_pArea->m_nHeight) * kTileSize;
    if (l_nAnswer == 0 || l_vTarget[0] < 0.0f || l_vTarget[0] > l_fMaxX || l_vTarget[1] < 0.0f ||
        l_vTarget[1] > l_fMaxY) {
        EndStep(*this);
        return;
    }
    SetPosition(l_vTarget[0], l_vTarget[1], l_vTarget[2], 0);
}
