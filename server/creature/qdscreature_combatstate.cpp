// Being in combat or out of it: initiative, pulling the party in, the excited time that starts
// battle music, the nearest enemy, the attacks of opportunity a careless mover draws, and the
// object a creature keeps facing.
//
#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsambientsound.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace qdscreature_combatstate {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;

constexpr int32_t kCsCombatTimeout = 8000;
constexpr int32_t kCsServerMessageInitiative = 14;
constexpr uint16_t kCsSkillTumble = 21;
constexpr int32_t kCsTumbleDC = 15;
constexpr int32_t kCsFeedbackTumble = 2695;
// Used twice: as the radius within which party members are alerted and as the search distance for
// the enemy that starts battle music.
constexpr float kCsPartyAlertRange = 30.0f;
constexpr int32_t kCsAttackOfOpportunityTimer = 1500;

float CsPlanarDistance(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fX = a_vFirst[0] - a_vSecond[0];
    const float l_fY = a_vFirst[1] - a_vSecond[1];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY);
}

float CsDistance(const float* a_vFirst, const float* a_vSecond)
{
    const float l_fZ = a_vFirst[2] - a_vSecond[2];
    const float l_fPlanar = CsPlanarDistance(a_vFirst, a_vSecond);
    // Adds height to the planar distance: offsets 3, 4 and 12 give 5 in the plane and 13 in all.
    return std::sqrt(l_fPlanar * l_fPlanar + l_fZ * l_fZ);
}

// A creature without stats counts as lacking the feat, so callers need no null test for them.
bool CsHasFeat(const CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->HasFeat(a_nFeat) != 0;
}

// Whether the mover stands more than 135 degrees off the watcher's facing.
bool CsIsBehind(const CQDSCreature* a_pWatcher, const CQDSCreature* a_pMover)
{
    float l_vTo[3] = {a_pMover->m_vPosition[0] - a_pWatcher->m_vPosition[0],
                      a_pMover->m_vPosition[1] - a_pWatcher->m_vPosition[1],
                      a_pMover->m_vPosition[2] - a_pWatcher->m_vPosition[2]};
    const float l_fLength = std::sqrt(l_vTo[0] * l_vTo[0] + l_vTo[1] * l_vTo[1] + l_vTo[2] * l_vTo[2]);
    // Two creatures on the same spot have no direction between them; this avoids the division by
    // zero and counts the mover as not behind.
    if (!(l_fLength > 0.0f)) {
        return false;
    }
    const float* l_vFacing = a_pWatcher->m_vOrientation;
    // Only the offset is divided by its length, so the result is a cosine as long as
    // m_vOrientation has length 1.
    const float l_fDot = (l_vFacing[0] * l_vTo[0] + l_vFacing[1] * l_vTo[1] + l_vFacing[2] * l_vTo[2]) / l_fLength;
    // -0.707 is about the cosine of 135 degrees. With a facing of (1, 0, 0), an offset of (-2, 1,
    // 0) gives -0.89 and is behind, while (-1, 2, 0) gives -0.45 and is not.
    return !(l_fDot > -0.707f);
}

bool CsHasHidingEffect(CQDSCreature* a_pCreature)
{
    for (int32_t i = 0; i < a_pCreature->m_lstEffects.num; ++i) {
        const uint16_t l_nType = a_pCreature->m_lstEffects[i]->m_nType;
        if (l_nType == 47 || l_nType == 63) {
            return true;
        }
    }
    return false;
}

}  // namespace qdscreature_combatstate

using namespace qdscreature_combatstate;

// The argument has three cases. Exactly 1 enters combat and restarts the timeout, also when
// already fighting; 0 leaves combat and resets its state; any other value is only stored in the
// flag, with the timeout untouched.
void CQDSCreature::SetCombatState(int a_bInCombat)
{
    if (a_bInCombat == 1) {
        m_bInCombat = 1;
        m_nCombatTimeout = kCsCombatTimeout;
        return;
    }
    if (a_bInCombat != 0) {
        m_bInCombat = a_bInCombat;
        return;
    }
    m_nCombatTimeout = 0;
    m_nPostCombatValue = 100;
    // Arms RollInitiative for the next fight.
    m_bRollInitiative = 1;
    if (m_pCombatRound != nullptr) {
        m_pCombatRound->EndCombatRound();
        // The attempted target is forgotten only when there is a combat round to end.
        m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
    }
    m_bInCombat = 0;
}

int CQDSCreature::RollInitiative()
{
    // One roll per fight: the flag is cleared at the end of this function and set again when
    // SetCombatState leaves combat. Repeated calls in between return 0 and keep the old
    // initiative.
    if (m_bRollInitiative == 0) {
        return 0;
    }
    const int32_t l_nRoll = CQDRules::RollDice(1, 20);
    int32_t l_nBonus = m_pStats != nullptr ? m_pStats->GetDEXMod(0) : 0;
    // Feat 753 replaces the bonus of 377, while 379 and 402 add to whatever was given. A roll of
    // 12 with dexterity modifier 3 and feats 377 and 402 has a bonus of 3 + 4 + 2 = 9, so the
    // initiative is 21.
    if (CsHasFeat(this, 753)) {
        l_nBonus += 8;
    } else if (CsHasFeat(this, 377)) {
        l_nBonus += 4;
    }
    l_nBonus += CsHasFeat(this, 379) ? 2 : 0;
    l_nBonus += CsHasFeat(this, 402) ? 2 : 0;
    m_nInitiative = l_nRoll + l_nBonus;
    CServerTavApp* l_pApp = App();
    // The roll and the bonus are sent apart, and only if a player is found for this creature.
    if (CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(m_idSelf) : nullptr) {
        CQDFeedbackMessage l_record;
        l_record.SetInteger(0, l_nRoll);
        l_record.SetInteger(1, l_nBonus);
        l_record.SetObjectID(0, m_idSelf);
        SendFeedbackKind(l_pPlayer, kCsServerMessageInitiative, &l_record);
    }
    m_bRollInitiative = 0;
    return 1;
}

void CQDSCreature::AlertPartyToCombat()
{
    // Done before the tests below, so an exempt creature or one without a positive faction id
    // still enters combat itself; it just alerts nobody.
    SetCombatState(1);
    if (m_bCombatExempt != 0 || GetFactionId() <= 0) {
        return;
    }
    CTavArrayList<uint32_t> l_lstMembers;
    if (CQDSFaction* l_pFaction = GetFaction()) {
        l_lstMembers = l_pFaction->GetMembers();
    }
    for (int32_t i = 0; i < l_lstMembers.num; ++i) {
        CQDSCreature* l_pMember = CreatureById(l_lstMembers[i]);
        // Only other player characters in the same valid area and in range are alerted. The area
        // is compared before the distance, as positions in different areas say nothing about how
        // far apart two creatures are.
        if (l_pMember == nullptr || l_pMember == this || l_pMember->m_bPlayerCharacter == 0 ||
            l_pMember->m_oidArea != m_oidArea || m_oidArea == QD_OBJECT_INVALID ||
            CsDistance(l_pMember->m_vPosition, m_vPosition) > kCsPartyAlertRange) {
            continue;
        }
        // The member's state is set directly instead of through AlertPartyToCombat, so the alert
        // does not pass from member to member. Somebody 50 away from this creature stays out, even
        // if an alerted member stands between them.
        l_pMember->SetCombatState(1);
        l_pMember->SetExcitedState(1);
    }
}

// a_nRow selects a row of the ExcitedDuration table. The time can only be raised here: with 5000
// left, a row of 3000 changes nothing. An equal value also returns early, and then the music is
// not touched.
void CQDSCreature::SetExcitedState(int32_t a_nRow)
{
    if (g_pRules == nullptr || g_pRules->GetTwoDimArrays() == nullptr) {
        return;
    }
    C2DA* l_pTable = g_pRules->GetTwoDimArrays()->GetCached2DA(CTavString("ExcitedDuration"), 0);
    int32_t l_nDuration = 0;
    if (l_pTable == nullptr || l_pTable->GetINTEntry(a_nRow, CTavString("DURATION"), l_nDuration) == 0 ||
        m_nExcitedDuration >= l_nDuration) {
        return;
    }
    // Stored before the player test, so creatures without a player become excited as well; only
    // the music needs a player and an area with ambient sound.
    m_nExcitedDuration = l_nDuration;
    CServerTavApp* l_pApp = App();
    CQDSArea* l_pArea = GetArea();
    if (l_pApp == nullptr || l_pApp->GetPlayerByObjectId(m_idSelf) == nullptr || l_pArea == nullptr ||
        l_pArea->m_pAmbientSound == nullptr) {
        return;
    }
    // The enemy must be seen but need not be reachable in a straight line.
    if (GetNearestEnemy(kCsPartyAlertRange, QD_OBJECT_INVALID, 1, 0) != QD_OBJECT_INVALID) {
        l_pArea->m_pAmbientSound->SetBattleMusicOn(1);
    }
}

// The first matching condition wins, so death goes before sitting and sitting before the effect
// states.
void CQDSCreature::UpdateAmbientAnimState()
{
    if (IsDead() || IsDying()) {
        // States 3 and 4 both serve a dead or dying creature, so whichever is already set is kept.
        if (m_nAmbientAnimState != 3 && m_nAmbientAnimState != 4) {
            m_nAmbientAnimState = 4;
        }
    } else if (m_oidOpenSitObject != QD_OBJECT_INVALID) {
        m_nAmbientAnimState = 1;
    } else if (m_nEffectState == 5 || m_nEffectState == 6) {
        m_nAmbientAnimState = 2;
    } else if (m_nEffectState == 9) {
        m_nAmbientAnimState = 4;
    } else {
        m_nAmbientAnimState = 0;
    }
    SetAnimation(0);
}

// Starts at this creature's place in the area's object list and walks outwards both ways,
// narrowing the distance limit with each nearer enemy. The limit is exclusive, and of two equally
// near enemies the one visited first is kept. An unset area or a creature not in its list gives
// QD_OBJECT_INVALID.
uint32_t CQDSCreature::GetNearestEnemy(float a_fMaxDistance, uint32_t a_oidExcluded, int a_bMustSee, int a_bMustReach)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return QD_OBJECT_INVALID;
    }
    const CTavArrayList<uint32_t>& r_list = l_pArea->m_aGameObjects;
    int32_t l_nSelf = -1;
    for (int32_t i = 0; i < r_list.num; ++i) {
        if (r_list[i] == m_idSelf) {
            l_nSelf = i;
            break;
        }
    }
    if (l_nSelf < 0) {
        return QD_OBJECT_INVALID;
    }
    float l_fBest = a_fMaxDistance;
    uint32_t l_oidBest = QD_OBJECT_INVALID;
    const auto l_consider = [&](CQDSCreature* a_pCandidate) {
        // The reaction asked for is the candidate's towards this creature, not the reverse.
        if (a_pCandidate == this || a_pCandidate->m_idSelf == a_oidExcluded ||
            a_pCandidate->GetReactionType(m_idSelf) != 2 || a_pCandidate->IsDead() ||
            a_pCandidate->IsDying()) {
            return;
        }
        if (a_bMustSee != 0) {
            const CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(a_pCandidate->m_idSelf);
            if (l_pEntry == nullptr || (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) == 0) {
                return;
            }
        }
        if (a_bMustReach != 0) {
            // The line test reads its target from the shared path info, so the candidate is put
            // there for the call and the old target restored at once, before either outcome is
            // handled. m_pPathfindInfo must exist when a_bMustReach is set.
            const uint32_t l_oidTarget = m_pPathfindInfo->m_oidTarget;
            m_pPathfindInfo->m_oidTarget = a_pCandidate->m_idSelf;
            const int l_bFree = l_pArea->NoCreatureOnLine(m_vPosition[0], m_vPosition[1], a_pCandidate->m_vPosition[0],
                                                          a_pCandidate->m_vPosition[1], m_pPathfindInfo.get(), 1, 0,
                                                          nullptr, 1);
            m_pPathfindInfo->m_oidTarget = l_oidTarget;
            if (l_bFree != 1) {
                return;
            }
        }
        // Measured from edge to edge: centres 10 apart with personal spaces of 0.5 and 1 give 8.5.
        // Overlapping creatures give a negative value, which still compares correctly.
        const float l_fDistance = CsDistance(m_vPosition, a_pCandidate->m_vPosition) - GetPersonalSpace() -
                                  a_pCandidate->GetPersonalSpace();
        if (l_fDistance < l_fBest) {
            l_fBest = l_fDistance;
            l_oidBest = a_pCandidate->m_idSelf;
        }
    };
    int32_t l_nDown = l_nSelf - 1;
    int32_t l_nUp = l_nSelf + 1;
    bool l_bDown = true;
    bool l_bUp = true;
    while (l_bDown || l_bUp) {
        // Both sides advance in turn, so neighbours on either side can lower the limit early and
        // end both walks sooner.
        for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
            bool& r_bGoing = l_nSide == 0 ? l_bDown : l_bUp;
            int32_t& r_nIndex = l_nSide == 0 ? l_nDown : l_nUp;
            if (!r_bGoing) {
                continue;
            }
            if (r_nIndex < 0 || r_nIndex >= r_list.num) {
                r_bGoing = false;
                continue;
            }
            CQDSCreature* l_pCandidate = CreatureById(r_list[r_nIndex]);
            // Moves on before the entry is judged; otherwise an entry that is not a creature would
            // be read again forever.
            r_nIndex += l_nSide == 0 ? -1 : 1;
            if (l_pCandidate == nullptr) {
                continue;
            }
            // Ending a side here relies on the list being ordered by x, since later entries are
            // then at least as far off on that axis. In an unordered list, nearer enemies further
            // along would be missed.
            if (std::fabs(l_pCandidate->m_vPosition[0] - m_vPosition[0]) > l_fBest) {
                r_bGoing = false;
                continue;
            }
            l_consider(l_pCandidate);
        }
    }
    return l_oidBest;
}

// This creature is the mover, and the candidates are those who may strike at it. QD_OBJECT_INVALID
// as attacker means everybody in the area; a valid id limits the test to that creature and also
// rules out the tumble check.
void CQDSCreature::ProvokeAttacksOfOpportunity(uint32_t a_oidAttacker, int a_bAllowTumble)
{
    if (CServerAIMaster* l_pMaster = App() != nullptr ? App()->GetServerAIMaster() : nullptr) {
        // Raised before any candidate is looked at, so it is set even when no attack is granted.
        l_pMaster->m_bAttackOfOpportunityMade = 1;
    }
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    const bool l_bAll = a_oidAttacker == QD_OBJECT_INVALID;
    // The ids are gathered first, so the loop that adds attacks does not walk the area's own list.
    CTavArrayList<uint32_t> l_lstCandidates;
    if (l_bAll) {
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            if (l_pArea->m_aGameObjects[i] != m_idSelf) {
                l_lstCandidates.Add(l_pArea->m_aGameObjects[i]);
            }
        }
    } else {
        l_lstCandidates.Add(a_oidAttacker);
    }
    for (int32_t i = 0; i < l_lstCandidates.num; ++i) {
        CQDSCreature* l_pCandidate = CreatureById(l_lstCandidates[i]);
        if (l_pCandidate == nullptr || l_pCandidate == this) {
            continue;
        }
        const CQDSPerceptionEntry* l_pEntry = l_pCandidate->GetPerceptionEntry(m_idSelf);
        CQDSCombatRound* l_pRound = l_pCandidate->m_pCombatRound.get();
        // The candidate must have seen the mover, be fighting in the same area and still have an
        // attack of opportunity left in its round. The round pointer is tested before its fields
        // are read.
        if (l_pEntry == nullptr || (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) == 0 || l_pRound == nullptr ||
            l_pRound->m_nNumAOOs < 1 || l_pCandidate->m_nStealthMode == 1 || l_pCandidate->m_oidArea != m_oidArea ||
            l_pCandidate->m_bInCombat == 0 || l_pRound->m_bInfinitePause != 0 || l_pCandidate->m_bCombatExempt != 0 ||
            l_pCandidate->m_nCombatMode == 1 || l_pRound->m_bSpellCastRound != 0 || (l_bAll && l_pCandidate->IsDead())) {
            continue;
        }
        const bool l_bRanged = l_pCandidate->HasRangedWeapon() != 0;
        const float l_fReach = l_bRanged ? 40.0f : l_pCandidate->GetMeleeReach(m_idSelf, 0) + 1.5f;
        // The hiding effect and the facing are those of the candidate, not of the mover. A
        // candidate with a ranged weapon is turned away at any distance; for melee, a reach of 2
        // allows the mover to be up to 3.5 away.
        if (CsDistance(l_pCandidate->m_vPosition, m_vPosition) > l_fReach || l_pCandidate->GetIsCastingOrUsing() != 0 ||
            l_bRanged || l_pCandidate->GetReactionType(m_idSelf) != 2 || CsHasHidingEffect(l_pCandidate) ||
            CsIsBehind(l_pCandidate, this)) {
            continue;
        }
        // The first rank query only decides whether the mover may try at all; the bonus is then
        // asked for again against this candidate. Each candidate gets a fresh roll, so the mover
        // can slip past one and be struck by the next.
        if (l_bAll && a_bAllowTumble != 0 && m_pStats != nullptr && m_pStats->GetSkillRank(kCsSkillTumble, nullptr, 1) > 0) {
            const int32_t l_nBonus = m_pStats->GetSkillRank(kCsSkillTumble, l_pCandidate, 0);
            const int32_t l_nRoll = CQDRules::RollDice(1, 20);
            // Meeting the DC is enough: with a bonus of 6, a roll of 9 makes 15 and avoids the
            // attack, while 8 does not.
            const bool l_bAvoided = l_nRoll + l_nBonus >= kCsTumbleDC;
            CQDFeedbackMessage l_record;
            l_record.SetObjectID(0, m_idSelf);
            l_record.SetInteger(0, kCsFeedbackTumble);
            l_record.SetInteger(1, l_nRoll);
            l_record.SetInteger(2, l_nBonus);
            l_record.SetInteger(3, kCsTumbleDC);
            l_record.SetInteger(4, 0);
            // Result code: 1 for avoided, 3 when even a 20 would fall short, 0 for an ordinary
            // failure. A bonus of -6 reaches at most 14, so it reports 3.
            l_record.SetInteger(5, l_bAvoided ? 1 : (20 + l_nBonus < kCsTumbleDC ? 3 : 0));
            SendTargetedFeedback(&l_record, l_pCandidate);
            if (l_bAvoided) {
                continue;
            }
        }
        // A candidate without an attack target also starts attacking the mover; one that has a
        // target keeps it.
        if (l_pCandidate->m_oidAttackTarget == QD_OBJECT_INVALID) {
            l_pCandidate->AddAttackActions(m_idSelf, 0, 0, 0);
        }
        l_pRound->AddAttackOfOpportunity(m_idSelf);
        // Spends one attack from the count tested above, which limits how often a candidate can
        // strike this way.
        --l_pRound->m_nNumAOOs;
        l_pCandidate->m_bMadeAttackOfOpportunity = 1;
        l_pCandidate->m_nAttackOfOpportunityTimer = kCsAttackOfOpportunityTimer;
    }
}

void CQDSCreature::SetLockOrientationTarget(uint32_t a_oidTarget)
{
    // The facing is not changed while the creature uses a sit object.
    if (m_oidOpenSitObject != QD_OBJECT_INVALID) {
        return;
    }
    const uint32_t l_oidPrevious = GetLockOrientationToObject();
    CServerTavApp* l_pApp = App();
    // Sets a new lock, or clears one when nothing but the creature itself was locked. Only the
    // release of a lock on something else goes on to the turn below.
    if (a_oidTarget != QD_OBJECT_INVALID || l_oidPrevious == QD_OBJECT_INVALID || l_oidPrevious == m_idSelf) {
        CQDGameObject* l_pObject =
            l_pApp != nullptr && a_oidTarget != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
        CQDSObject* l_pTarget = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
        // A target in another area is refused and the old lock stays. An id that leads to no
        // object is not refused here and is stored as given.
        if (l_pTarget != nullptr && l_pTarget->m_oidArea != m_oidArea) {
            return;
        }
        SetLockOrientationToObject(a_oidTarget);
        return;
    }
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidPrevious) : nullptr;
    CQDSObject* l_pPrevious = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    // Before the lock is dropped, the creature is turned towards the object it was locked on, so
    // it ends up facing that way.
    if (l_pPrevious != nullptr) {
        float l_vTo[3] = {l_pPrevious->m_vPosition[0] - m_vPosition[0], l_pPrevious->m_vPosition[1] - m_vPosition[1],
                          l_pPrevious->m_vPosition[2] - m_vPosition[2]};
        const float l_fLength = std::sqrt(l_vTo[0] * l_vTo[0] + l_vTo[1] * l_vTo[1] + l_vTo[2] * l_vTo[2]);
        // On the same spot there is no direction to turn to, so the division is skipped and the
        // facing kept.
        if (l_fLength > 0.0f) {
            SetOrientation(l_vTo[0] / l_fLength, l_vTo[1] / l_fLength, l_vTo[2] / l_fLength);
        }
    }
    SetLockOrientationToObject(QD_OBJECT_INVALID);
}
