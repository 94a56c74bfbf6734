// What a creature perceives of the creatures around it: the sight and hearing checks with their
// stored rolls, the perception list and its sweep, the invisibility and sanctuary test, and the
// ways a creature stops attacking one it can no longer touch.
//
// Rolls are drawn through CQDRules::RollDice, so a test that installs a seeded or scripted draw
// source decides every outcome.
#include <cmath>

#include "gamerules/qdrules.h"
#include "gamerules/qdworldtimer.h"
#include "qdscreatureinternal.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"

namespace qdscreature_perception {

using qdscreature_internal::App;
using qdscreature_internal::CreatureById;
using qdscreature_internal::Log;

constexpr uint16_t kPcSkillHide = 5;
constexpr uint16_t kPcSkillListen = 6;
constexpr uint16_t kPcSkillMoveSilently = 8;
constexpr uint16_t kPcSkillSpot = 17;
constexpr uint16_t kPcFeatAlwaysDetect = 240;
constexpr uint16_t kPcFeatHideInPlainSight = 433;
// PcFirstHidingEffect skips effect types below this one and GetIsInvisibleTo stops above the
// sanctuary type, so both rely on 47 being the lower of the two and on the effect list staying
// sorted by type.
constexpr uint16_t kPcEffectInvisibility = 47;
constexpr uint16_t kPcEffectSanctuary = 63;
constexpr uint8_t kPcSaveWill = 3;
constexpr uint8_t kPcSeen = CQDSPerceptionEntry::kSeen;
constexpr uint8_t kPcHeard = CQDSPerceptionEntry::kHeard;
constexpr uint8_t kPcInvisible = CQDSCreature::kPerceptionInvisible;
// These four codes go to PostPerceptionLoss, which despite its name is called for gains as well as
// losses. The call is made on the perceived creature and passes the perceiver's id.
constexpr int32_t kPcEventHeard = 0;
constexpr int32_t kPcEventNotHeard = 1;
constexpr int32_t kPcEventSeen = 2;
constexpr int32_t kPcEventNotSeen = 3;

// A creature without stats counts as no game master. UpdatePerception leans on this: once the test
// is true it reads m_pStats without a further null check. The creature pointer itself must not be
// null.
bool PcIsGameMaster(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0;
}

// Eye positions: one unit above the feet.
float PcEyeDistance(const CQDSCreature* a_pFirst, const CQDSCreature* a_pSecond)
{
    // The eye height is the same for both creatures and cancels out, so the plain difference of
    // the positions gives the eye distance.
    const float l_fX = a_pFirst->m_vPosition[0] - a_pSecond->m_vPosition[0];
    const float l_fY = a_pFirst->m_vPosition[1] - a_pSecond->m_vPosition[1];
    const float l_fZ = a_pFirst->m_vPosition[2] - a_pSecond->m_vPosition[2];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ);
}

// Both ends of the trace are raised by one unit. The result can depend on direction, which is why
// CanHear traces both ways and compares the blockers. r_pDoor may be null; otherwise it receives
// the blocker's id, or QD_OBJECT_INVALID when the trace reports none.
bool PcLineOfSight(CQDSArea* a_pArea, const CQDSCreature* a_pFrom, const CQDSCreature* a_pTo, uint32_t* r_pDoor)
{
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = QD_OBJECT_INVALID;
    const int l_nClear = a_pArea->TestLineOfSight(
        a_pFrom->m_vPosition[0], a_pFrom->m_vPosition[1], a_pFrom->m_vPosition[2] + 1.0f, a_pTo->m_vPosition[0],
        a_pTo->m_vPosition[1], a_pTo->m_vPosition[2] + 1.0f, l_vHit, &l_oidDoor, a_pFrom->m_idSelf, a_pTo->m_idSelf, 0);
    if (r_pDoor != nullptr) {
        *r_pDoor = l_oidDoor;
    }
    return l_nClear != 0;
}

// Walking, running and side steps: a creature doing one of these is easier to notice, and one
// doing none notices more.
bool PcIsMoving(int32_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2:
    case 3:
    case 4:
    case 78:
    case 79:
    case 84:
    case 85:
    case 86:
    case 87: return true;
    default: return false;
    }
}

// The flag selects the meaning of the first argument. CanSee passes the perceived size minus the
// viewer's, so a target of size 4 seen by a viewer of size 3 gives +4. CanHear passes the target's
// size alone, so size 4 gives +4 and size 3 gives 0 whatever the listener's size.
int32_t PcSizeBonus(int32_t a_nCategoryOrDifference, bool a_bDifference)
{
    if (a_bDifference) {
        switch (a_nCategoryOrDifference) {
        case -2: return -8;
        case -1: return -4;
        case 1: return 4;
        case 2: return 8;
        default: return 0;
        }
    }
    switch (a_nCategoryOrDifference) {
    case 1: return -8;
    case 2: return -4;
    case 4: return 4;
    case 5: return 8;
    default: return 0;
    }
}

// Missing stats give rank 0. For the hiding and sneaking skills, CanSee and CanHear read 0 as no
// stealth at all, so such a creature is noticed without a contest once it is in range and not
// otherwise blocked.
int32_t PcRank(CQDSCreature* a_pCreature, uint16_t a_nSkill, CQDSCreature* a_pVersus)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetSkillRank(a_nSkill, a_pVersus, 0) : 0;
}

bool PcHasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->HasFeat(a_nFeat) != 0;
}

int32_t PcFavoredEnemy(CQDSCreature* a_pCreature, CQDSCreature* a_pVersus)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetFavoredEnemyBonus(a_pVersus) : 0;
}

// Light-giving visual effects: 153-180, and 182 for the viewer's own.
bool PcCarriesLight(CQDSObject* a_pObject, bool a_bCountOwnLight)
{
    for (int32_t i = 0; i < a_pObject->m_lstVisualEffects.num; ++i) {
        // Just the low 16 bits of the visual effect number are compared, so higher bits do not
        // keep an effect from counting as light.
        const uint32_t l_nEffect = a_pObject->m_lstVisualEffects[i]->m_nVisualEffect & 0xffff;
        if ((l_nEffect >= 153 && l_nEffect <= 180) || (a_bCountOwnLight && l_nEffect == 182)) {
            return true;
        }
    }
    return false;
}

// Without an application or module it is not night, so CanSee then leaves out its light
// adjustments.
bool PcIsNight()
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr && l_pModule->m_nDayPhase == 2;
}

// Replaces the two sanctuary bits and keeps the rest of the flags. The bits are cleared first,
// since OR-ing alone would merge states: 1 written over 2 would read back as 3.
void PcSetProtection(CQDSPerceptionEntry* a_pEntry, uint8_t a_nState)
{
    a_pEntry->m_nFlags = static_cast<uint8_t>((a_pEntry->m_nFlags & ~CQDSCreature::kSanctuaryMask) |
                                              ((a_nState & 0x3) << CQDSCreature::kSanctuaryShift));
}

// Reads the state GetIsInvisibleTo works with: 0 means no outcome is stored, 1 that the viewer is
// held off by the sanctuary, 2 that it resisted, and 3 that the sanctuary effect is passed over.
uint8_t PcProtection(const CQDSPerceptionEntry* a_pEntry)
{
    return static_cast<uint8_t>((a_pEntry->m_nFlags & CQDSCreature::kSanctuaryMask) >> CQDSCreature::kSanctuaryShift);
}

// The creature's attack, attempted attack, attempted spell and hostile targets.
bool PcIsTargeting(CQDSCreature* a_pAttacker, uint32_t a_oidTarget)
{
    return a_pAttacker->m_oidAttackTarget == a_oidTarget || a_pAttacker->m_oidAttemptedAttackTarget == a_oidTarget ||
           a_pAttacker->m_oidAttemptedSpellTarget == a_oidTarget || a_pAttacker->m_oidSpellTarget == a_oidTarget ||
           a_pAttacker->m_oidLastHostileActor == a_oidTarget;
}

// Takes the attacker out of combat as far as this target is concerned. Queued actions against
// other creatures stay, and the last hostile actor is forgotten only when it is this target.
// Callers check PcIsTargeting first, because the combat state is reset here without asking whom
// the attacker was fighting.
void PcCalmDown(CQDSCreature* a_pAttacker, uint32_t a_oidTarget)
{
    a_pAttacker->m_nCombatTimeout = 0;
    a_pAttacker->m_nPostCombatValue = 100;
    a_pAttacker->m_bRollInitiative = 1;
    if (a_pAttacker->m_pCombatRound != nullptr) {
        a_pAttacker->m_pCombatRound->EndCombatRound();
        a_pAttacker->m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
    }
    a_pAttacker->m_bInCombat = 0;
    if (a_pAttacker->m_oidLastHostileActor == a_oidTarget) {
        a_pAttacker->m_oidLastHostileActor = QD_OBJECT_INVALID;
    }
    a_pAttacker->RemoveActionsAgainst(a_oidTarget);
}

// The list is sorted by type: the first effect that may be an invisibility or a sanctuary. The
// index kept for type 47 points past the end when there is none, so a sanctuary alone would be
// missed from there.
int32_t PcFirstHidingEffect(CQDSCreature* a_pCreature)
{
    // With no such effect the index ends up equal to the list's count, so the callers' loops do
    // not run.
    int32_t i = 0;
    while (i < a_pCreature->m_lstEffects.num && a_pCreature->m_lstEffects[i]->m_nType < kPcEffectInvisibility) {
        ++i;
    }
    return i;
}

}  // namespace qdscreature_perception

using namespace qdscreature_perception;

// ---- The list ----

uint8_t CQDSCreature::GetDetectMode()
{
    // The feat wins over animation and stored mode. Otherwise a creature in animation 0 counts as
    // detecting with 2, even when its stored mode is 0. The checks here only ask whether the
    // result is zero: zero halves the skill and shrinks the die from 20 to 10.
    if (PcHasFeat(this, kPcFeatAlwaysDetect)) {
        return 1;
    }
    if (m_nAnimation == 0 && m_nDetectMode != 1) {
        return 2;
    }
    return m_nDetectMode;
}

// Returns the index of the entry for the object, adding one if needed. An existing entry is
// returned unchanged and the flag arguments are then ignored, so a caller that needs a certain
// state must write it afterwards, as GetIsInvisibleTo does with PcSetProtection. The early return
// also keeps the list free of duplicates.
int32_t CQDSCreature::AddPerceptionEntry(uint32_t a_oidObject, int a_bSeen, int a_bHeard, uint8_t a_nSanctuary,
                                         int a_bInvisible)
{
    for (int32_t i = 0; i < m_lstPerception.num; ++i) {
        if (m_lstPerception[i].m_oidObject == a_oidObject) {
            return i;
        }
    }
    CQDSPerceptionEntry l_entry;
    l_entry.m_oidObject = a_oidObject;
    l_entry.m_nFlags = static_cast<uint8_t>((a_bSeen != 0 ? kPcSeen : 0) | (a_bHeard != 0 ? kPcHeard : 0) |
                                            ((a_nSanctuary & 0x3) << kSanctuaryShift) |
                                            (a_bInvisible != 0 ? kPcInvisible : 0));
    m_lstPerception.Add(l_entry);
    return m_lstPerception.num - 1;
}

// Empties the list except for an entry about the creature itself. No loss events are posted,
// unlike when UpdatePerception drops an entry. Walking from the end keeps RemoveAt from shifting
// entries that are still to be visited.
void CQDSCreature::ClearPerceptionList()
{
    for (int32_t i = m_lstPerception.num - 1; i >= 0; --i) {
        if (m_lstPerception[i].m_oidObject != m_idSelf) {
            m_lstPerception.RemoveAt(i);
        }
    }
}

// Works in two passes: first the creatures already on the list, so that losses are noticed even
// when they have left the range or the area, then those nearby that have no entry yet.
void CQDSCreature::UpdatePerceptionList()
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    // The flag is set before the dead are turned away, so a dead creature's call marks the pass as
    // run too.
    if (CServerAIMaster* l_pMaster = App() != nullptr ? App()->GetServerAIMaster() : nullptr) {
        l_pMaster->m_bPerceptionPassRan = 1;
    }
    // A dead creature stops perceiving unless a player controls it.
    if (IsDead() && !GetIsPlayerControlled()) {
        return;
    }
    for (int32_t i = m_lstPerception.num - 1; i >= 0; --i) {
        // UpdatePerception may remove entries, so the list can be shorter than when the loop
        // began. Indices past the new end are stepped over until i is valid again.
        if (i >= m_lstPerception.num) {
            continue;
        }
        CQDSCreature* l_pOther = CreatureById(m_lstPerception[i].m_oidObject);
        if (l_pOther == nullptr) {
            m_lstPerception.RemoveAt(i);
        } else {
            UpdatePerception(l_pOther, 0);
        }
    }
    const float l_fRange = std::max(GetSightRange(), GetHearingRange());
    int32_t l_nIndex = 0;
    // Finds where to start in an array the scan treats as ordered by x. A creature at x 100 with a
    // range of 35 asks for x 65 and stops at the first creature beyond 135.
    if (!l_pArea->FindObjectIndex(m_vPosition[0] - l_fRange, l_nIndex)) {
        return;
    }
    for (int32_t i = l_nIndex; i < l_pArea->m_aGameObjects.num; ++i) {
        const uint32_t l_oidOther = l_pArea->m_aGameObjects[i];
        if (l_oidOther == m_idSelf) {
            continue;
        }
        CQDSCreature* l_pOther = CreatureById(l_oidOther);
        if (l_pOther == nullptr) {
            continue;
        }
        // This break is sound only while the area keeps its objects in ascending x. Out of order,
        // one distant creature would hide closer ones behind it.
        if (l_pOther->m_vPosition[0] > m_vPosition[0] + l_fRange) {
            break;
        }
        // Listed creatures were handled in the first pass. Testing them again would repeat the
        // work and could post further events.
        if (GetPerceptionEntry(l_oidOther) == nullptr && PcEyeDistance(this, l_pOther) <= l_fRange) {
            UpdatePerception(l_pOther, 0);
        }
    }
}

// ---- One perceiver and one perceived creature ----

void CQDSCreature::UpdatePerception(CQDSCreature* a_pPerceived, int a_bHideInPlainSight)
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr || a_pPerceived == nullptr || a_pPerceived == this) {
        return;
    }
    // A game master stays out of everyone's sight until it makes itself visible.
    if (!PcIsGameMaster(this) && PcIsGameMaster(a_pPerceived) && a_pPerceived->m_pStats->m_bGameMasterVisible == 0) {
        return;
    }
    const uint32_t l_oidPerceived = a_pPerceived->m_idSelf;
    // The caller's request counts only if the perceived creature has the feat; without it the
    // update runs as an ordinary one.
    const bool l_bHideInPlainSight = a_bHideInPlainSight != 0 && PcHasFeat(a_pPerceived, kPcFeatHideInPlainSight);
    const bool l_bSameArea = a_pPerceived->m_oidArea == m_oidArea;
    const float l_fRange = std::max(GetSightRange(), GetHearingRange());
    const bool l_bInSight = l_bSameArea && PcEyeDistance(this, a_pPerceived) < l_fRange &&
                            PcLineOfSight(l_pArea, this, a_pPerceived, nullptr);
    // Invisibility is worked out only in a shared area with at least one player in it; otherwise
    // the flag stays 0. A perceiver that cannot see treats the other as invisible, which also
    // limits CanHear to close range.
    int l_bInvisible = 0;
    if (l_bSameArea && l_pArea->m_nPlayersInArea > 0) {
        l_bInvisible = GetCannotSee() != 0 ? 1 : (a_pPerceived->GetIsInvisibleTo(this) != 0 ? 1 : 0);
    }

    // The lookup has to follow the invisibility test, because GetIsInvisibleTo can add an entry to
    // this list while it settles a sanctuary. Such an entry is neither seen nor heard, and it
    // sends the update down the branch for known creatures.
    CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(l_oidPerceived);
    int l_bSeen = 0;
    int l_bHeard = 0;
    bool l_bNewlySeen = false;
    bool l_bNewlyHeard = false;
    bool l_bChanged = false;
    if (l_pEntry == nullptr) {
        CheckPerception(a_pPerceived, l_bInSight ? 1 : 0, l_bSeen, l_bHeard, l_bInvisible);
        // A stranger neither seen nor heard gets no entry and no event.
        if (l_bHeard == 0 && (!l_bInSight || l_bSeen == 0)) {
            return;
        }
        l_bNewlySeen = l_bSeen != 0;
        l_bNewlyHeard = l_bHeard != 0;
    } else {
        const int l_bWasInvisible = (l_pEntry->m_nFlags & kPcInvisible) != 0 ? 1 : 0;
        if (l_bWasInvisible != l_bInvisible) {
            l_pEntry->m_nFlags = static_cast<uint8_t>(l_bInvisible != 0 ? (l_pEntry->m_nFlags | kPcInvisible)
                                                                      : (l_pEntry->m_nFlags & ~kPcInvisible));
            // Becoming invisible cancels the queued actions against the creature. The entry is
            // then looked up afresh so that no pointer from before the removal is used.
            if (l_bInvisible != 0) {
                RemoveActionsAgainst(l_oidPerceived);
                l_pEntry = GetPerceptionEntry(l_oidPerceived);
            }
        }
        const int l_bWasSeen = (l_pEntry->m_nFlags & kPcSeen) != 0 ? 1 : 0;
        const int l_bWasHeard = (l_pEntry->m_nFlags & kPcHeard) != 0 ? 1 : 0;
        l_bSeen = l_bWasSeen;
        l_bHeard = l_bWasHeard;
        // Without line of sight, sight is lost outright and only hearing is tested again. The seen
        // result of that check is discarded.
        if (!l_bInSight) {
            if (l_bSeen != 0) {
                l_bChanged = true;
            }
            l_bSeen = 0;
            int l_bIgnored = 0;
            CheckPerception(a_pPerceived, 0, l_bIgnored, l_bHeard, l_bInvisible);
            if (l_bHeard != l_bWasHeard) {
                l_bChanged = true;
            }
            l_bNewlyHeard = l_bHeard != 0 && l_bWasHeard == 0;
        } else {
            // A creature both seen and heard is not rolled for again while it stays in sight.
            // Hiding in plain sight forces the check, which is how such a creature can slip from
            // view.
            if (!(l_bSeen != 0 && l_bHeard != 0 && !l_bHideInPlainSight)) {
                CheckPerception(a_pPerceived, 1, l_bSeen, l_bHeard, l_bInvisible);
                l_bNewlySeen = l_bSeen != 0 && l_bWasSeen == 0;
                l_bNewlyHeard = l_bHeard != 0 && l_bWasHeard == 0;
                if (l_bSeen != l_bWasSeen || l_bHeard != l_bWasHeard) {
                    l_bChanged = true;
                }
                if (l_bHideInPlainSight && l_bWasSeen != 0 && l_bSeen == 0) {
                    RemoveActionsAgainst(l_oidPerceived);
                    l_pEntry = GetPerceptionEntry(l_oidPerceived);
                }
            }
            // Invisibility and silence are applied here too, since the checks that honour them are
            // skipped for a creature already seen and heard. Without this step, one turning
            // invisible in full view would stay seen.
            if (l_bSeen != 0 && l_bInvisible != 0) {
                l_bSeen = 0;
                l_bNewlySeen = false;
                l_bChanged = l_bChanged || l_bWasSeen != 0;
            }
            if (l_bHeard != 0 && a_pPerceived->m_bInaudible != 0) {
                l_bHeard = 0;
                l_bNewlyHeard = false;
                l_bChanged = l_bChanged || l_bWasHeard != 0;
            }
            // Marks a change so that the block below runs and can drop the entry of a creature
            // that has vanished completely.
            if (l_bHideInPlainSight && l_bSeen == 0 && l_bHeard == 0) {
                l_bChanged = true;
            }
        }
        // Losses are posted and the flags rewritten here, while gains are left out until their own
        // event. Example: a creature seen but not heard becomes heard but not seen. Not-seen is
        // posted, both bits are cleared, the entry survives because of the new hearing, and the
        // heard bit is set further down with its event.
        if (l_bChanged || (l_bInvisible != 0 && (l_bWasSeen != 0 || l_bWasHeard != 0))) {
            if (l_bWasHeard != 0 && l_bHeard == 0) {
                a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventNotHeard);
            }
            if (l_bWasSeen != 0 && l_bSeen == 0) {
                a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventNotSeen);
            }
            // A gain is written with its event below.
            l_pEntry->m_nFlags = static_cast<uint8_t>(
                (l_pEntry->m_nFlags & ~(kPcSeen | kPcHeard)) | (l_bSeen != 0 && !l_bNewlySeen ? kPcSeen : 0) |
                (l_bHeard != 0 && !l_bNewlyHeard ? kPcHeard : 0));
            // The sanctuary state is not part of this test, so an entry holding nothing else is
            // removed here and the stored outcome goes with it.
            if ((l_pEntry->m_nFlags & (kPcSeen | kPcHeard | kPcInvisible)) == 0 && !l_bNewlySeen && !l_bNewlyHeard) {
                RemovePerceptionEntry(l_oidPerceived);
                return;
            }
        }
    }

    if (!l_bNewlySeen && !l_bNewlyHeard) {
        return;
    }
    // A creature perceived for the first time normally has no entry at this point. It gets one
    // with its bits already set, and then the events follow.
    l_pEntry = GetPerceptionEntry(l_oidPerceived);
    if (l_pEntry == nullptr) {
        AddPerceptionEntry(l_oidPerceived, l_bSeen, l_bHeard, 0, l_bInvisible);
        if (l_bHeard != 0) {
            a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventHeard);
        }
        if (l_bSeen != 0) {
            a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventSeen);
        }
        return;
    }
    if (l_bNewlySeen) {
        l_pEntry->m_nFlags |= kPcSeen;
        a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventSeen);
    }
    if (l_bNewlyHeard) {
        l_pEntry->m_nFlags |= kPcHeard;
        a_pPerceived->PostPerceptionLoss(m_idSelf, kPcEventHeard);
    }
}

// Both results are cleared first, so an early return reports nothing perceived. A game master as
// perceiver always ends there. The return value is 1 when at least one sense succeeded.
int CQDSCreature::CheckPerception(CQDSCreature* a_pPerceived, int a_bLineOfSight, int& r_bSeen, int& r_bHeard,
                                  int a_bInvisible)
{
    r_bSeen = 0;
    r_bHeard = 0;
    if (a_pPerceived == nullptr || a_pPerceived->m_oidArea != m_oidArea || PcIsGameMaster(this)) {
        return 0;
    }
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer != nullptr) {
        uint32_t l_nDay = 0;
        uint32_t l_nTime = 0;
        l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
        uint32_t l_nDays = 0;
        uint32_t l_nMilliseconds = 0;
        l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nSenseRollDay, m_nSenseRollTime, &l_nDays, &l_nMilliseconds);
        // The rolls are stored and reused for every creature checked until the measured
        // milliseconds exceed 5999. Repeated checks in between therefore cannot fish for a better
        // roll.
        if (l_nMilliseconds > 5999) {
            // These two rolls serve the creature's own stealth: CanSee and CanHear read them from
            // the perceived side. They are renewed when this creature does its own perceiving, not
            // when somebody looks at it.
            if (m_nStealthMode != 0) {
                m_nHideRoll = static_cast<uint8_t>(CQDRules::RollDice(1, 20));
                m_nMoveSilentlyRoll = static_cast<uint8_t>(CQDRules::RollDice(1, 20));
            }
            // Not detecting costs twice: the die has 10 sides instead of 20 here, and the skill
            // rank is halved in the checks.
            const uint8_t l_nDie = GetDetectMode() != 0 ? 20 : 10;
            m_nSpotRoll = static_cast<uint8_t>(CQDRules::RollDice(1, l_nDie));
            m_nListenRoll = static_cast<uint8_t>(CQDRules::RollDice(1, l_nDie));
            m_nSenseRollDay = l_nDay;
            m_nSenseRollTime = l_nTime;
        }
    }
    // The checks come after the renewal because they read the stored rolls. Sight is attempted
    // only with line of sight, while hearing looks for blockers itself.
    r_bHeard = CanHear(a_pPerceived, a_bInvisible);
    r_bSeen = a_bLineOfSight != 0 ? CanSee(a_pPerceived, a_bInvisible) : 0;
    return r_bSeen != 0 || r_bHeard != 0 ? 1 : 0;
}

int CQDSCreature::CanHear(CQDSCreature* a_pPerceived, int a_bInvisible)
{
    if (a_pPerceived->m_bInaudible != 0) {
        return 0;
    }
    const float l_fDistance = PcEyeDistance(this, a_pPerceived);
    // An unseen creature can be heard only within melee reach plus 1.5. Even there, a sanctuary
    // the listener failed to resist, state 1, silences it.
    if (a_bInvisible != 0 || GetCannotSee() != 0) {
        if (l_fDistance > GetMeleeReach(a_pPerceived->m_idSelf, 0) + 1.5f) {
            return 0;
        }
        const CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(a_pPerceived->m_idSelf);
        if (l_pEntry != nullptr && PcProtection(l_pEntry) == 1) {
            return 0;
        }
    }
    if (l_fDistance > GetHearingRange()) {
        return 0;
    }
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return 0;
    }
    int32_t l_nTotal = 0;
    uint32_t l_oidForward = QD_OBJECT_INVALID;
    uint32_t l_oidBack = QD_OBJECT_INVALID;
    // The path is traced from both ends. Equal ids mean either nothing in the way or one shared
    // blocker; different ids mean the squared distance between the two blockers is used as a
    // measure of what lies between.
    PcLineOfSight(l_pArea, this, a_pPerceived, &l_oidForward);
    PcLineOfSight(l_pArea, a_pPerceived, this, &l_oidBack);
    float l_fMeasure = 0.0f;
    if (l_oidForward == l_oidBack) {
        l_fMeasure = l_oidForward != QD_OBJECT_INVALID ? 0.16f : 0.0f;
    } else {
        float l_vFirst[3] = {0.0f, 0.0f, 0.0f};
        float l_vSecond[3] = {0.0f, 0.0f, 0.0f};
        for (int l_nSide = 0; l_nSide < 2; ++l_nSide) {
            CQDGameObject* l_pObject = App()->GetGameObject(l_nSide == 0 ? l_oidForward : l_oidBack);
            CQDSObject* l_pBlocker = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            if (l_pBlocker != nullptr) {
                float* l_vTarget = l_nSide == 0 ? l_vFirst : l_vSecond;
                l_vTarget[0] = l_pBlocker->m_vPosition[0];
                l_vTarget[1] = l_pBlocker->m_vPosition[1];
                l_vTarget[2] = l_pBlocker->m_vPosition[2];
            }
        }
        const float l_fX = l_vFirst[0] - l_vSecond[0];
        const float l_fY = l_vFirst[1] - l_vSecond[1];
        const float l_fZ = l_vFirst[2] - l_vSecond[2];
        l_fMeasure = l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
    }
    if (l_fMeasure > 0.0f) {
        // In areas with either of these flags, a blocked sound needs a route by regions and then
        // costs a flat 2. The area's shared path request is overwritten with this pair's
        // positions, and without that request nothing is heard through the obstacle.
        if ((l_pArea->m_nFlags & 0x3) != 0) {
            CQDSPathfindInfo* l_pRequest = l_pArea->m_pPathState;
            if (l_pRequest == nullptr) {
                return 0;
            }
            for (int i = 0; i < 3; ++i) {
                l_pRequest->m_vStart[i] = m_vPosition[i];
                l_pRequest->m_vGoal[i] = a_pPerceived->m_vPosition[i];
            }
            if (l_pArea->IsGoalReachableByRegions(l_pRequest) != 1) {
                return 0;
            }
            l_nTotal -= 2;
        } else {
            // The measure is squared, so its root is taken and cut to a whole number. Blockers 3
            // units apart give 9, then 3, and cost 15. The 0.16 of a single shared blocker gives
            // 0.4, then 0, and costs nothing.
            l_nTotal -= 5 * static_cast<int32_t>(std::sqrt(l_fMeasure));
        }
    }
    const int32_t l_nSneak = PcRank(a_pPerceived, kPcSkillMoveSilently, this);
    // A creature that is not sneaking, has no rank in the skill or has the listener as its master
    // is heard without a contest. Obstacles have already had their say, because the routing test
    // above can return first.
    if (l_nSneak == 0 || a_pPerceived->m_nStealthMode == 0 || a_pPerceived->m_oidMaster == m_idSelf) {
        return 1;
    }
    // Only stealth mode 1 sets skill and roll against the listener. Other nonzero modes still go
    // through the contest but without this deduction.
    if (a_pPerceived->m_nStealthMode == 1) {
        l_nTotal -= l_nSneak + a_pPerceived->m_nMoveSilentlyRoll;
    }
    int32_t l_nListen = PcRank(this, kPcSkillListen, a_pPerceived);
    if (GetDetectMode() == 0) {
        l_nListen /= 2;
    }
    l_nTotal += l_nListen + m_nListenRoll + l_pArea->m_nModListenCheck;
    l_nTotal -= m_bInCombat != 0 ? 10 : 0;
    l_nTotal -= PcIsMoving(a_pPerceived->m_nAnimation) ? 0 : 5;
    l_nTotal += PcIsMoving(m_nAnimation) ? 0 : 5;
    // Each 3 units of distance cost 1, cut toward zero: 10 units give -3.33 and so -3.
    l_nTotal += static_cast<int32_t>(l_fDistance * (-1.0f / 3.0f));
    l_nTotal += PcSizeBonus(a_pPerceived->m_nCreatureSize, false);
    l_nTotal += PcFavoredEnemy(this, a_pPerceived);
    // The total must be above 0, so a tie goes to the sneaking creature.
    return l_nTotal > 0 ? 1 : 0;
}

// Sight is refused for blindness, invisibility or distance, then granted to special senses or
// against a target that is not hiding. Only what remains is settled by the stored rolls, with
// modifiers summed into one total that must exceed 0.
int CQDSCreature::CanSee(CQDSCreature* a_pPerceived, int a_bInvisible)
{
    if (GetCannotSee() != 0 || a_bInvisible != 0) {
        return 0;
    }
    const float l_fDistance = PcEyeDistance(this, a_pPerceived);
    if (l_fDistance > GetSightRange()) {
        return 0;
    }
    // Flag 0x04 beats hiding anywhere in sight range, while 0x20 does so only within the viewer's
    // own sense range. Invisibility was ruled on earlier, so these flags do not override
    // a_bInvisible here.
    if ((m_nSenseFlags & 0x04) != 0 || ((m_nSenseFlags & 0x20) != 0 && l_fDistance <= m_fSenseRange)) {
        return 1;
    }
    const int32_t l_nHide = PcRank(a_pPerceived, kPcSkillHide, this);
    if (a_pPerceived->m_nStealthMode == 0 || l_nHide == 0) {
        return 1;
    }
    int32_t l_nTotal = 0;
    // Example: a hide rank of 10 with a roll of 12 gives -22. A viewer that is not detecting, with
    // spot rank 9 and a roll of 7, adds 4 + 7 = 11. The total of -11 then needs more than 11 from
    // the modifiers below.
    if (a_pPerceived->m_nStealthMode == 1) {
        l_nTotal -= l_nHide + a_pPerceived->m_nHideRoll;
    }
    int32_t l_nSpot = PcRank(this, kPcSkillSpot, a_pPerceived);
    if (GetDetectMode() == 0) {
        l_nSpot /= 2;
    }
    CQDSArea* l_pArea = GetArea();
    l_nTotal += l_nSpot + m_nSpotRoll + (l_pArea != nullptr ? l_pArea->m_nModSpotCheck : 0);
    // At night a viewer without light loses 5, and a target carrying light is easier to spot by
    // 10, so light helps the one looking and betrays the one hiding.
    if (PcIsNight()) {
        l_nTotal -= PcCarriesLight(this, true) ? 0 : 5;
        l_nTotal += PcCarriesLight(a_pPerceived, false) ? 10 : 0;
    }
    // Applies only when a creature not controlled by a player looks at one that is. It loses 5 if
    // the target lies behind it: a dot product of -0.707 or less means about 135 degrees or more
    // off its facing.
    if (!GetIsPlayerControlled() && a_pPerceived->GetIsPlayerControlled()) {
        float l_fX = a_pPerceived->m_vPosition[0] - m_vPosition[0];
        float l_fY = a_pPerceived->m_vPosition[1] - m_vPosition[1];
        float l_fZ = a_pPerceived->m_vPosition[2] - m_vPosition[2];
        if (l_fDistance > 0.0f) {
            l_fX /= l_fDistance;
            l_fY /= l_fDistance;
            l_fZ /= l_fDistance;
        } else {
            // At zero distance there is no direction to normalise. Using the facing itself avoids
            // dividing by zero and treats the target as being in front.
            l_fX = m_vOrientation[0];
            l_fY = m_vOrientation[1];
            l_fZ = m_vOrientation[2];
        }
        const float l_fDot = m_vOrientation[0] * l_fX + m_vOrientation[1] * l_fY + m_vOrientation[2] * l_fZ;
        l_nTotal -= l_fDot <= -0.707f ? 5 : 0;
    }
    l_nTotal -= m_bInCombat != 0 ? 10 : 0;
    // Two standing creatures cancel out at -5 and +5. A standing viewer gains 5 against a moving
    // target, and a moving viewer loses 5 against a standing one.
    l_nTotal -= PcIsMoving(a_pPerceived->m_nAnimation) ? 0 : 5;
    l_nTotal += PcIsMoving(m_nAnimation) ? 0 : 5;
    l_nTotal += PcSizeBonus(a_pPerceived->m_nCreatureSize - m_nCreatureSize, true);
    l_nTotal += PcFavoredEnemy(this, a_pPerceived);
    return l_nTotal > 0 ? 1 : 0;
}

// ---- Invisibility and sanctuary ----

int CQDSCreature::GetIsInvisibleTo(CQDSCreature* a_pViewer)
{
    return GetIsInvisibleTo(a_pViewer, 1);
}

// Not a pure query: a sanctuary can make the viewer roll a save, call off its attack and gain an
// entry in its perception list. The outcome is stored there, so take care with pointers or indices
// into the viewer's list held across this call. The first effect that settles the matter decides
// it.
int CQDSCreature::GetIsInvisibleTo(CQDSCreature* a_pViewer, int a_bSaveFeedback)
{
    if (a_pViewer == nullptr) {
        return 0;
    }
    const uint8_t l_nSense = a_pViewer->m_nSenseFlags;
    const uint16_t l_nRace = a_pViewer->m_pStats != nullptr ? a_pViewer->m_pStats->m_nRace : 0;
    const int32_t l_nLawChaos = a_pViewer->m_pStats != nullptr ? a_pViewer->m_pStats->m_nLawChaos : 0;
    const int32_t l_nGoodEvil = a_pViewer->m_pStats != nullptr ? a_pViewer->m_pStats->m_nGoodEvil : 0;
    for (int32_t i = PcFirstHidingEffect(this); i < m_lstEffects.num; ++i) {
        CGameEffect* l_pEffect = m_lstEffects[i];
        if (l_pEffect->m_nType > kPcEffectSanctuary) {
            break;
        }
        if (l_pEffect->m_nType != kPcEffectInvisibility && l_pEffect->m_nType != kPcEffectSanctuary) {
            continue;
        }
        const int32_t l_nVersusRace = l_pEffect->GetInteger(1);
        const int32_t l_nVersusLawChaos = l_pEffect->GetInteger(2);
        const int32_t l_nVersusGoodEvil = l_pEffect->GetInteger(3);
        // An effect can be limited to certain viewers. A value of 28 in the first slot matches
        // every race, and 0 in the other two matches every alignment; one mismatch is enough to
        // pass over the effect.
        if ((l_nVersusRace != 28 && l_nVersusRace != l_nRace) || (l_nVersusLawChaos != 0 && l_nVersusLawChaos != l_nLawChaos) ||
            (l_nVersusGoodEvil != 0 && l_nVersusGoodEvil != l_nGoodEvil)) {
            continue;
        }
        if (l_pEffect->m_nType == kPcEffectInvisibility) {
            const int32_t l_nKind = l_pEffect->GetInteger(0);
            // Kinds 1 and 4 yield to sense bits 0x01 or 0x04, and kind 2 to 0x02 or 0x04, so 0x04
            // pierces all three. Other kinds hide the creature whatever the viewer's senses.
            if (l_nKind == 1 || l_nKind == 4) {
                if ((l_nSense & 0x05) != 0) {
                    return 0;
                }
            } else if (l_nKind == 2) {
                if ((l_nSense & 0x06) != 0) {
                    return 0;
                }
            } else {
                return 1;
            }
            if ((l_nSense & 0x20) != 0) {
                const float l_fX = m_vPosition[0] - a_pViewer->m_vPosition[0];
                const float l_fY = m_vPosition[1] - a_pViewer->m_vPosition[1];
                const float l_fZ = m_vPosition[2] - a_pViewer->m_vPosition[2];
                // One unit is added to the distance before comparing. With a sense range of 10, a
                // creature 9 away is noticed (100 against 100), but one 9.5 away is not (100
                // against 110.25).
                const float l_fReach = std::sqrt(l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ) + 1.0f;
                return a_pViewer->m_fSenseRange * a_pViewer->m_fSenseRange >= l_fReach * l_fReach ? 0 : 1;
            }
            return 1;
        }
        // A sanctuary is tested only against viewers whose reaction type is 2; for others the
        // effect is passed over.
        if (a_pViewer->GetReactionType(m_idSelf) != 2) {
            continue;
        }
        CQDSPerceptionEntry* l_pEntry = a_pViewer->GetPerceptionEntry(m_idSelf);
        const uint8_t l_nState = l_pEntry != nullptr ? PcProtection(l_pEntry) : 0;
        // A stored outcome is reused without a new save. A viewer held off by the sanctuary still
        // sees through it with sense bit 0x04.
        if (l_nState == 1) {
            return (l_nSense & 0x04) != 0 ? 0 : 1;
        }
        if (l_nState == 2) {
            return 0;
        }
        if (l_nState == 3) {
            continue;
        }
        // When integer 5 is 0, a viewer with no entry yet is held off without a save. With an
        // entry, or a nonzero value there, it rolls against the difficulty in integer 4.
        const bool l_bNoSave = l_pEntry == nullptr && l_pEffect->GetInteger(5) == 0;
        if (l_bNoSave || a_pViewer->SavingThrowRoll(kPcSaveWill, static_cast<uint16_t>(l_pEffect->GetInteger(4)), 0,
                                                    m_idSelf, a_bSaveFeedback, 0, 0) == 0) {
            Pacify(a_pViewer->m_idSelf);
            const int32_t l_nIndex = a_pViewer->AddPerceptionEntry(m_idSelf, 0, 0, 1, 0);
            // Needed when the viewer already had an entry, because AddPerceptionEntry then returns
            // it with its old flags.
            PcSetProtection(&a_pViewer->m_lstPerception[l_nIndex], 1);
            return 1;
        }
        // Stores the successful save for a viewer that had no entry, so that later calls find
        // state 2 and do not roll again while the entry lasts.
        if (l_pEntry == nullptr) {
            a_pViewer->AddPerceptionEntry(m_idSelf, 0, 0, 2, 0);
        }
    }
    return 0;
}

// Removes invisibility of kind 1 and every sanctuary; other kinds of invisibility stay.
void CQDSCreature::BreakInvisibility()
{
    bool l_bRemoved = true;
    while (l_bRemoved) {
        l_bRemoved = false;
        for (int32_t i = PcFirstHidingEffect(this); i < m_lstEffects.num; ++i) {
            CGameEffect* l_pEffect = m_lstEffects[i];
            if (l_pEffect->m_nType >= 64) {
                break;
            }
            if ((l_pEffect->m_nType == kPcEffectInvisibility && l_pEffect->GetInteger(0) == 1) ||
                l_pEffect->m_nType == kPcEffectSanctuary) {
                const int32_t l_nBefore = m_lstEffects.num;
                RemoveEffect(l_pEffect);
                // The scan starts over after each removal because the list has changed under the
                // index. It repeats only if the count really changed, otherwise an effect that
                // stays in the list would loop forever.
                l_bRemoved = m_lstEffects.num != l_nBefore;
                break;
            }
        }
    }
}

// ---- Calming attackers ----

void CQDSCreature::Pacify(uint32_t a_oidAttacker)
{
    CQDSCreature* l_pAttacker = CreatureById(a_oidAttacker);
    if (l_pAttacker == nullptr || !PcIsTargeting(l_pAttacker, m_idSelf)) {
        return;
    }
    PcCalmDown(l_pAttacker, m_idSelf);
    CTavString l_sLine;
    l_sLine.Format("PACIFY CREATURE: %s (%i) vs %s (%i)\n",
                   m_pStats != nullptr ? m_pStats->GetFullName().CStr() : "",
                   static_cast<int>(m_idSelf),
                   l_pAttacker->m_pStats != nullptr ? l_pAttacker->m_pStats->GetFullName().CStr() : "",
                   static_cast<int>(a_oidAttacker));
    Log(l_sLine);
}

// Calms every creature in the area that is targeting this one. Attackers in other areas are not
// reached, and unlike Pacify it writes no log line.
void CQDSCreature::PacifyAttackers()
{
    CQDSArea* l_pArea = GetArea();
    if (l_pArea == nullptr) {
        return;
    }
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pOther = CreatureById(l_pArea->m_aGameObjects[i]);
        if (l_pOther != nullptr && l_pOther != this && PcIsTargeting(l_pOther, m_idSelf)) {
            PcCalmDown(l_pOther, m_idSelf);
        }
    }
}

// Works on whole action groups, since a single command may be queued as several nodes. The queue
// is walked in runs of equal group ids, and one matching node condemns its group.
void CQDSCreature::RemoveActionsAgainst(uint32_t a_oidTarget)
{
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    bool l_bRestart = true;
    while (l_bRestart) {
        l_bRestart = false;
        TavListPos l_pos = r_queue.GetHeadPos();
        while (l_pos != nullptr) {
            const int16_t l_nGroup = r_queue.GetAtPos(l_pos)->m_nGroupId;
            const CQDSActionNode* l_pShown = nullptr;
            while (l_pos != nullptr && r_queue.GetAtPos(l_pos)->m_nGroupId == l_nGroup) {
                const CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
                // The group is judged by the action it shows, as the player's queue display does.
                if (qdscreature_internal::QueuedActionIcon(l_pNode->m_nActionId) != -1) {
                    // If several nodes in a group have an icon, the last one is the one judged. A
                    // group without any is left in the queue.
                    l_pShown = l_pNode;
                }
                r_queue.GetNext(l_pos);
            }
            if (l_pShown == nullptr) {
                // The inner loop has already moved l_pos to the next group, so continuing does not
                // revisit this one.
                continue;
            }
            const uint32_t l_nId = l_pShown->m_nActionId;
            // The target's id sits in a different parameter for each action: 0 for action 12, 3
            // for action 46 and 5 for action 15. Other actions are never removed here, even if
            // they refer to the target.
            const bool l_bAimed = (l_nId == 12 && l_pShown->GetObjectId(0) == a_oidTarget) ||
                                  (l_nId == 46 && l_pShown->GetObjectId(3) == a_oidTarget) ||
                                  (l_nId == 15 && l_pShown->GetObjectId(5) == a_oidTarget);
            if (!l_bAimed) {
                continue;
            }
            RemoveGroup(static_cast<uint16_t>(l_nGroup));
            // Dropping action 15 also has to undo what goes with it: the animation, the locked
            // facing, the announcement flag and the round's spells.
            if (l_nId == 15) {
                SetAnimation(1);
                SetLockOrientationTarget(QD_OBJECT_INVALID);
                m_bSpellAnnounced = 0;
                CancelRoundSpells();
            }
            // Removing the group may invalidate l_pos, so the walk begins again at the head. It
            // ends once a full pass finds nothing aimed at the target.
            l_bRestart = true;
            break;
        }
    }
}
