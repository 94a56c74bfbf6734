// The comparisons of the per-player object update: what of a live object differs from the copy
// that its client was last sent. Each rule is exact; a looser one would leave the client wrong and
// an eager one would waste the player's bandwidth.
#include <algorithm>
#include <cmath>

#include "gamerules/qdrules.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"

namespace qdsupdatemasks {

// The threshold is a squared distance, so Moved needs no square root: 0.01 stands for a move of
// about 0.1. A shift of 0.05 along one axis gives 0.0025 and counts as unmoved, while 0.2 gives
// 0.04 and counts as moved.
constexpr float kMovedSquared = 0.01f;
constexpr float kTurnedDot = 0.95f;
// A rate must differ by more than this, so a change of exactly 10 is not reported. Because the
// other side is the rate last recorded, small changes add up until together they cross the limit.
constexpr float kRateChange = 10.0f;
constexpr int32_t kAnimationAttack = 9;

// For these animations CreatureMask compares the end of the path instead of the position. The
// snapshot code keeps its own list of the same numbers, and the two must agree: with a number
// missing there, a new path end would be reported here but not recorded, and so be reported again
// at the next comparison.
bool IsPathAnimation(int32_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2: case 3: case 4: case 78: case 79: case 84: case 85: case 86: case 87:
        return true;
    default:
        return false;
    }
}

bool Moved(const float* a_vNow, const float* a_vThen)
{
    const float l_fX = a_vNow[0] - a_vThen[0];
    const float l_fY = a_vNow[1] - a_vThen[1];
    const float l_fZ = a_vNow[2] - a_vThen[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ >= kMovedSquared;
}

bool Turned(const float* a_vNow, const float* a_vThen)
{
    return a_vNow[0] * a_vThen[0] + a_vNow[1] * a_vThen[1] + a_vNow[2] * a_vThen[2] < kTurnedDot;
}

// Null when there is no player, the player has no game object, or that object is not a creature.
// CreatureMask accepts this and leaves out the checks that need a viewer.
CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    if (a_pPlayer == nullptr) {
        return nullptr;
    }
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

CQDSFactionManager* Factions()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
}

// The creature must not be null. The result is null when the application or its faction manager is
// absent, so callers have to test it.
CQDSFaction* FactionOf(CQDSCreature* a_pCreature)
{
    CQDSFactionManager* l_pFactions = Factions();
    return l_pFactions != nullptr ? l_pFactions->GetFaction(a_pCreature->GetFactionId()) : nullptr;
}

// The trap faction follows the creature that set the trap, while that creature exists.
void FollowTrapCreator(uint32_t a_oidCreator, int32_t& r_nTrapFaction)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreator = l_pApp != nullptr ? l_pApp->GetCreatureById(a_oidCreator) : nullptr;
    // The reference is the live object's own field, so a comparison also updates the object. The
    // snapshot copies that field without looking up the creator again, which is why the comparison
    // has to run first. Once the creator is gone, the last faction found stays in place.
    if (l_pCreator != nullptr) {
        r_nTrapFaction = l_pCreator->GetFactionId();
    }
}

bool FindersDiffer(const CTavArrayList<uint32_t>& a_lstLive, const std::vector<uint32_t>& a_lstSent)
{
    // Finders are compared by position, so the same ids in another order count as a difference.
    // Testing the sizes first also keeps the index in the loop inside the sent list.
    if (static_cast<size_t>(a_lstLive.num) != a_lstSent.size()) {
        return true;
    }
    for (int32_t i = 0; i < a_lstLive.num; ++i) {
        if (a_lstLive[i] != a_lstSent[static_cast<size_t>(i)]) {
            return true;
        }
    }
    return false;
}

// Door and placeable: lock and trap values, the finders, then the trap faction.
template <class TObject>
uint32_t LockAndTrapBits(TObject& r_object, const CQDSLastSentObject& a_record)
{
    uint32_t l_nMask = 0;
    // Lock, trap and finder values share the one bit 0x10 because CopyLockAndTrap records them
    // together. A value added to this test must be copied there too, or the bit would be set again
    // after each snapshot.
    if (r_object.m_bLocked != a_record.m_bLocked || r_object.m_bTrapped != a_record.m_bTrapFlag ||
        r_object.m_bTrapFlagged != a_record.m_bTrapDetected || r_object.m_bLockable != a_record.m_bLockable ||
        r_object.m_bTrapRecoverable != a_record.m_bTrapRecoverable ||
        FindersDiffer(r_object.m_lstTrapFinders, a_record.m_lstTrapFinders)) {
        l_nMask |= 0x10;
    }
    // The faction is brought up to date before it is compared. In the other order a creator's
    // change of faction would show up one comparison late.
    FollowTrapCreator(r_object.m_oidTrapCreator, r_object.m_nTrapFaction);
    if (r_object.m_nTrapFaction != a_record.m_nTrapFaction) {
        l_nMask |= 0x10;
    }
    return l_nMask;
}

// Effect ids are kept in the record as 16 bits, so the live value is cut to its low half before it
// is compared or stored: 0x10005 becomes 5.
uint16_t EffectId(uint32_t a_nVisualEffect)
{
    return static_cast<uint16_t>(a_nVisualEffect & 0xffff);
}

// The beam and projectile test takes a live effect, so a temporary one carrying just the id is
// built to ask about an effect known from the record.
bool IsTargeted(uint16_t a_nVisualEffect)
{
    CQDSVisualEffect l_probe;
    l_probe.m_nVisualEffect = a_nVisualEffect;
    return CQDSObject::IsBeamOrProjectile(&l_probe) != 0;
}

// Two effects match on their id alone, unless the id is a beam or projectile, when the target must
// agree as well. A beam sent toward object 20 and now aimed at object 21 is therefore a different
// effect, while for other effects the live value is ignored.
bool Partners(const CQDSSentVisualEffect& a_sent, const CQDSVisualEffect& a_live)
{
    if (a_sent.m_nVisualEffect != EffectId(a_live.m_nVisualEffect)) {
        return false;
    }
    return !IsTargeted(a_sent.m_nVisualEffect) || a_sent.m_oidTarget == a_live.m_nValue;
}

bool HasLivePartner(const CQDSSentVisualEffect& a_sent, const CTavArrayList<CQDSVisualEffect*>& a_lstLive)
{
    for (int32_t i = 0; i < a_lstLive.num; ++i) {
        if (a_lstLive[i] != nullptr && Partners(a_sent, *a_lstLive[i])) {
            return true;
        }
    }
    return false;
}

bool HasSentPartner(const CQDSVisualEffect& a_live, const std::vector<CQDSSentVisualEffect>& a_lstSent)
{
    for (const CQDSSentVisualEffect& r_sent : a_lstSent) {
        if (Partners(r_sent, a_live)) {
            return true;
        }
    }
    return false;
}

// A viewer without a perception entry reads as 0 for all three flags. CopyCreature stores the same
// zeros in that case, so a missing entry and one without these flags compare equal.
uint32_t PerceptionFlags(CQDSCreature* a_pCreature, uint32_t a_oidViewer, int32_t& r_bHeard, int32_t& r_bSeen,
                         int32_t& r_bFifth)
{
    const CQDSPerceptionEntry* l_pEntry = a_pCreature->GetPerceptionEntry(a_oidViewer);
    r_bHeard = l_pEntry != nullptr && (l_pEntry->m_nFlags & CQDSPerceptionEntry::kHeard) != 0 ? 1 : 0;
    r_bSeen = l_pEntry != nullptr && (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) != 0 ? 1 : 0;
    r_bFifth = l_pEntry != nullptr && (l_pEntry->m_nFlags & 0x10) != 0 ? 1 : 0;
    return l_pEntry != nullptr ? 1 : 0;
}

// The class values as the record keeps them: unused entries hold level 0.
void ClassValues(CQDSCreatureStats& r_stats, uint8_t* r_aClass, uint8_t* r_aLevel, uint8_t* r_aSchool,
                 uint8_t* r_aDomain1, uint8_t* r_aDomain2)
{
    // The count is capped at the number of entries in the record, so the loop fills exactly
    // kClassEntries places in each output array, whatever the creature's own count is.
    const uint8_t l_nCount = std::min<uint8_t>(r_stats.GetNumClasses(), CQDSLastSentObject::kClassEntries);
    for (uint8_t i = 0; i < CQDSLastSentObject::kClassEntries; ++i) {
        const bool l_bUsed = i < l_nCount;
        r_aClass[i] = l_bUsed ? r_stats.GetClass(i) : 0;
        r_aLevel[i] = l_bUsed ? r_stats.GetClassLevel(i, 0) : 0;
        r_aSchool[i] = l_bUsed ? r_stats.m_aClasses[i].m_nSchool : 0;
        r_aDomain1[i] = l_bUsed ? r_stats.GetDomain1(i) : 0;
        r_aDomain2[i] = l_bUsed ? r_stats.GetDomain2(i) : 0;
    }
}

constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassWizard = 10;

// Compares class by class, looking at domains for clerics and at the school for wizards. For other
// classes a difference in those values alone is not reported.
bool ClassesDiffer(CQDSCreatureStats& r_stats, const CQDSLastSentObject& a_record)
{
    // ClassValues fills kClassEntries places in each of these arrays, so they must grow if that
    // constant does.
    uint8_t l_aClass[3], l_aLevel[3], l_aSchool[3], l_aDomain1[3], l_aDomain2[3];
    ClassValues(r_stats, l_aClass, l_aLevel, l_aSchool, l_aDomain1, l_aDomain2);
    const uint8_t l_nCount = r_stats.GetNumClasses();
    // The loop below stops at the live class count and would miss a class that the record still
    // holds beyond it. With recorded levels 5, 3, 0 and one live class, the 3 in the second entry
    // gives the difference away.
    if ((l_nCount == 1 && (a_record.m_aClassLevels[1] != 0 || a_record.m_aClassLevels[2] != 0)) ||
        (l_nCount == 2 && a_record.m_aClassLevels[2] != 0)) {
        return true;
    }
    for (int i = 0; i < CQDSLastSentObject::kClassEntries && i < l_nCount; ++i) {
        if (l_aClass[i] == kClassCleric &&
            (l_aDomain1[i] != a_record.m_aDomain1[i] || l_aDomain2[i] != a_record.m_aDomain2[i])) {
            return true;
        }
        if (l_aClass[i] == kClassWizard && l_aSchool[i] != a_record.m_aSchools[i]) {
            return true;
        }
        if (l_aClass[i] != a_record.m_aClasses[i] || l_aLevel[i] != a_record.m_aClassLevels[i]) {
            return true;
        }
    }
    return false;
}

// Builds the mask group by group, each bit matching a block in the snapshot code that copies the
// same fields. The order matters in one place: the animation tests come before the position tests,
// which read bit 0x4.
uint32_t CreatureMask(CQDSPlayer* a_pPlayer, CQDSCreature& r_creature, const CQDSLastSentObject& a_record, int a_bOwn)
{
    uint32_t l_nMask = 0;
    CQDSCreature* l_pViewer = PlayerCreature(a_pPlayer);
    // Without a viewing creature the reaction is taken as 2. CopyCreature records the same
    // fallback, and a different number on either side would report a change at each comparison.
    const uint8_t l_nReaction = l_pViewer != nullptr ? l_pViewer->GetReactionType(r_creature.m_idSelf) : 2;
    CQDSCreatureStats* l_pStats = r_creature.m_pStats;
    const int32_t l_bPlayerCharacter = l_pStats != nullptr ? l_pStats->m_bIsPC : 0;
    if (r_creature.m_nStateWord != a_record.m_nStateWord || r_creature.m_nModeByte != a_record.m_nModeByte ||
        r_creature.m_nSecondStateWord != a_record.m_nSecondStateWord ||
        r_creature.m_oidModeObject != a_record.m_oidModeObject || l_nReaction != a_record.m_nReaction ||
        l_bPlayerCharacter != a_record.m_bPlayerCharacter) {
        l_nMask |= 0x40;
    }
    if (CQDSMessage::VisualEffectListsEqual(a_record.m_lstVisualEffects, r_creature.m_lstVisualEffects) == 0) {
        l_nMask |= 0x8;
    }
    if (r_creature.m_fAnimationSpeed != a_record.m_fAnimationSpeed || r_creature.m_nAnimation != a_record.m_nAnimation) {
        l_nMask |= 0x4;
    }
    // A new target during the attack animation sets 0x6. Since 9 is not a path animation, the
    // position step below sees 0x4 and adds 0x3, which makes 0x7. Bit 0x2 is needed because the
    // snapshot records the attack target under it. Losing the target is not reported here.
    if (r_creature.m_nAnimation == kAnimationAttack && r_creature.m_oidAttackTarget != QD_OBJECT_INVALID &&
        r_creature.m_oidAttackTarget != a_record.m_oidAttackTarget) {
        l_nMask |= 0x6;
    }
    if (r_creature.GetLockOrientationToObject() != a_record.m_oidFacedObject) {
        l_nMask |= 0x2;
    }
    // Without stats this group is left out altogether, and CopyCreature likewise copies none of
    // it.
    if (l_pStats != nullptr &&
        (ClassesDiffer(*l_pStats, a_record) || l_pStats->m_nRace != a_record.m_nRace ||
         l_pStats->m_sSubRace != a_record.m_sSubRace || l_pStats->m_sDeity != a_record.m_sDeity ||
         l_pStats->m_nGender != a_record.m_nGender || l_pStats->m_nGoodEvil != a_record.m_nGoodEvil ||
         l_pStats->m_nLawChaos != a_record.m_nLawfulChaotic ||
         r_creature.m_bDeadSelectable != a_record.m_bDeadSelectable || r_creature.m_bLootable != a_record.m_bLootable)) {
        l_nMask |= 0x1000;
    }
    if (r_creature.m_oidMaster != a_record.m_oidMaster || r_creature.m_nAssociateType != a_record.m_nAssociateType ||
        r_creature.m_bMasterFlag1 != a_record.m_bMasterFlag1 || r_creature.m_bMasterFlag2 != a_record.m_bMasterFlag2) {
        l_nMask |= 0x2000;
    }

    // A creature that is not following a path is compared by place. An animation change forces
    // position and orientation out with it, even when neither has moved past its threshold, so the
    // new animation starts from the right spot.
    if (!IsPathAnimation(r_creature.m_nAnimation)) {
        if ((l_nMask & 0x4) != 0 || Moved(r_creature.m_vPosition, a_record.m_vPosition) ||
            r_creature.m_oidArea != a_record.m_oidArea || Turned(r_creature.m_vOrientation, a_record.m_vOrientation)) {
            l_nMask |= 0x3;
        }
    } else {
        const std::vector<float>& r_lstPoints = r_creature.m_lstPathPoints;
        if (r_lstPoints.size() >= 2) {
            // Path points lie in one flat list of x and y values, so the last two numbers are the
            // end point: 3, 4, 12, 8 ends at 12, 8. Height is set to 0 on both sides and never
            // makes a difference. Fewer than two numbers give no end to compare.
            const float l_vEnd[3] = {r_lstPoints[r_lstPoints.size() - 2], r_lstPoints.back(), 0.0f};
            // While the creature walks toward an unchanged end, its changing position alone sets
            // no bit. A new end sends position, orientation and animation together.
            if (Moved(l_vEnd, a_record.m_vPathEnd)) {
                l_nMask |= 0x7;
            }
        }
        // Orientation is watched during a path animation just for creatures that turn while
        // moving.
        if (r_creature.m_bTurnWhileMoving == 1 && Turned(r_creature.m_vOrientation, a_record.m_vOrientation)) {
            l_nMask |= 0x3;
        }
    }

    if (std::fabs(r_creature.GetWalkRate() - a_record.m_fWalkRate) > kRateChange ||
        std::fabs(r_creature.GetRunRate() - a_record.m_fRunRate) > kRateChange) {
        l_nMask |= 0x100;
    }

    // Hit points are the player's own business and that of its party.
    if (a_bOwn != 0 || (l_pViewer != nullptr && l_pViewer->GetFactionId() == r_creature.GetFactionId())) {
        // For other viewers the recorded hit points stay as they were, since CopyCreature writes
        // them only under 0x400. If the viewer later joins the faction, the old numbers are
        // compared with the live ones and any change is sent then.
        if (r_creature.m_nBaseMaxHitPoints != a_record.m_nBaseHitPoints ||
            r_creature.m_nCurrentHitPoints != a_record.m_nCurrentHitPoints ||
            r_creature.m_nTemporaryHitPoints != a_record.m_nTemporaryHitPoints ||
            r_creature.GetMaxHitPoints(1) != a_record.m_nMaxHitPoints) {
            l_nMask |= 0x400;
        }
    }

    CQDSFaction* l_pFaction = FactionOf(&r_creature);
    // Party values are compared for the player's own creature and for player-controlled ones,
    // except associates of type 7 or 8. Without a faction there is nothing to ask for leader or
    // party size, so the group is skipped.
    if ((a_bOwn != 0 || r_creature.GetIsPlayerControlled()) && l_pFaction != nullptr &&
        r_creature.m_nAssociateType != 7 && r_creature.m_nAssociateType != 8) {
        const int32_t l_bControlled = r_creature.GetIsPlayerControlled() ? 1 : 0;
        const int32_t l_bBit40 = (r_creature.m_nStateWord & 0x40) != 0 ? 1 : 0;
        const int32_t l_bAlone = l_pFaction->IsSinglePlayerParty() ? 1 : 0;
        const int32_t l_bLeader = l_pFaction->GetLeader() == r_creature.m_idSelf ? 1 : 0;
        if (l_bControlled != a_record.m_bControlledByPlayer || l_bBit40 != a_record.m_bStateBit40 ||
            l_bAlone != a_record.m_bAtMostOnePlayer || r_creature.m_bInvitationPending != a_record.m_bInvitationPending ||
            l_bLeader != a_record.m_bFactionLeader) {
            l_nMask |= 0x4000;
        }
    }

    // Bit 0x8000 has two meanings. For the viewer's own creature it says that the record still
    // holds a tracked count, which the snapshot resets to 0. For another creature it says that one
    // of its perception flags for this viewer changed.
    if (l_pViewer != nullptr) {
        if (l_pViewer == &r_creature) {
            if (a_record.m_nTrackedCount != 0) {
                l_nMask |= 0x8000;
            }
        } else {
            int32_t l_bHeard = 0, l_bSeen = 0, l_bFifth = 0;
            PerceptionFlags(&r_creature, l_pViewer->m_idSelf, l_bHeard, l_bSeen, l_bFifth);
            if (l_bHeard != a_record.m_bHeard || l_bSeen != a_record.m_bSeen || l_bFifth != a_record.m_bFifthPerceptionFlag) {
                l_nMask |= 0x8000;
            }
        }
        // The 16-bit state flags are compared just for the viewer whose creature is the master of
        // this one.
        if (r_creature.m_oidMaster == l_pViewer->m_idSelf &&
            CQDSMessage::GetCreatureStateFlags16(&r_creature) != a_record.m_nStateFlags16) {
            l_nMask |= 0x20000;
        }
    }

    // The record keeps the health status as one byte, so the live value is narrowed the same way
    // before the comparison.
    if (static_cast<uint8_t>(r_creature.GetHealthStatus()) != a_record.m_nHealthBand) {
        l_nMask |= 0x800;
    }
    if (r_creature.GetPortraitId() != a_record.m_nPortraitId || r_creature.GetPortrait() != a_record.m_cPortrait) {
        l_nMask |= 0x20;
    }
    // The path state matters to the creature's own player alone. The snapshot records it under
    // 0x4, which 0x7 includes, so the difference ends once the update was taken over.
    if (a_bOwn != 0 && r_creature.m_nPathState != a_record.m_nPathState) {
        l_nMask |= 0x7;
    }
    return l_nMask;
}

// Unlike for creatures, position, orientation and animation are judged separately here, so a
// placeable that merely turned gets 0x2 and nothing else.
uint32_t PlacedObjectMask(CQDSObject& r_object, const CQDSLastSentObject& a_record)
{
    uint32_t l_nMask = 0;
    if (r_object.m_fAnimationSpeed != a_record.m_fAnimationSpeed || r_object.m_nAnimation != a_record.m_nAnimation) {
        l_nMask |= 0x4;
    }
    if (Moved(r_object.m_vPosition, a_record.m_vPosition)) {
        l_nMask |= 0x1;
    }
    if (Turned(r_object.m_vOrientation, a_record.m_vOrientation)) {
        l_nMask |= 0x2;
    }
    if (r_object.GetPortraitId() != a_record.m_nPortraitId || r_object.GetPortrait() != a_record.m_cPortrait) {
        l_nMask |= 0x20;
    }
    // Equal coordinates in another area are another place, so a change of area sends position and
    // orientation even if neither moved.
    if (r_object.m_oidArea != a_record.m_oidArea) {
        l_nMask |= 0x3;
    }
    if (CQDSMessage::VisualEffectListsEqual(a_record.m_lstVisualEffects, r_object.m_lstVisualEffects) == 0) {
        l_nMask |= 0x8;
    }
    // Items and areas of effect are neither door nor placeable and so never get the lock and trap
    // bit.
    if (CQDSDoor* l_pDoor = r_object.AsServerDoor()) {
        l_nMask |= LockAndTrapBits(*l_pDoor, a_record);
    } else if (CQDSPlaceable* l_pPlaceable = r_object.AsServerPlaceable()) {
        l_nMask |= LockAndTrapBits(*l_pPlaceable, a_record);
    }
    // The name is not compared with the record: the object carries a flag of its own, which
    // TakeObjectSnapshot clears for items, doors and placeables once 0x80000 was sent.
    if (r_object.m_nObjectType != QD_OBJECT_TYPE_AREA_OF_EFFECT && r_object.m_bNameChanged != 0) {
        l_nMask |= 0x80000;
    }
    return l_nMask;
}

uint32_t TriggerMask(CQDSTrigger& r_trigger, const CQDSLastSentObject& a_record)
{
    // A trigger without the trap flag has nothing to report. The snapshot tests the same flag
    // before it copies trigger values.
    if (r_trigger.m_bTrapFlag == 0) {
        return 0;
    }
    uint32_t l_nMask = 0;
    if (r_trigger.m_bTrapFlagged != a_record.m_bTrapDetected ||
        r_trigger.m_bTrapRecoverable != a_record.m_bTrapRecoverable) {
        l_nMask |= 0x10;
    }
    FollowTrapCreator(r_trigger.m_oidCreator, r_trigger.m_nFaction);
    if (r_trigger.m_nFaction != a_record.m_nTrapFaction) {
        l_nMask |= 0x10;
    }
    return l_nMask;
}

}  // namespace qdsupdatemasks

// Returns 0 for a null object or record, for types not listed, and when the type says creature or
// trigger but the cast yields none. A null player is allowed. The own flag affects creatures
// alone.
uint32_t CQDSMessage::GetObjectUpdateMask(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord,
                                          int a_bOwn)
{
    using namespace qdsupdatemasks;
    if (a_pObject == nullptr || a_pRecord == nullptr) {
        return 0;
    }
    switch (a_pObject->m_nObjectType) {
    case QD_OBJECT_TYPE_CREATURE:
        if (CQDSCreature* l_pCreature = a_pObject->AsServerCreature()) {
            return CreatureMask(a_pPlayer, *l_pCreature, *a_pRecord, a_bOwn);
        }
        return 0;
    case QD_OBJECT_TYPE_ITEM:
    case QD_OBJECT_TYPE_PLACEABLE:
    case QD_OBJECT_TYPE_DOOR:
    case QD_OBJECT_TYPE_AREA_OF_EFFECT:
        return PlacedObjectMask(*a_pObject, *a_pRecord);
    case QD_OBJECT_TYPE_TRIGGER:
        if (CQDSTrigger* l_pTrigger = a_pObject->AsServerTrigger()) {
            return TriggerMask(*l_pTrigger, *a_pRecord);
        }
        return 0;
    default:
        return 0;
    }
}

// Both sides of the appearance comparison are built here: GetAppearanceMask fills a temporary
// block and TakeAppearanceSnapshot refreshes the record's. A field added here also needs a test in
// GetAppearanceMask, or its change would go unnoticed. A null creature leaves the block as it was.
void CQDSMessage::RefreshVisibleAppearance(CQDSCreature* a_pCreature, CQDSVisibleAppearance& r_block)
{
    if (a_pCreature == nullptr) {
        return;
    }
    CQDSEquippedItems* l_pEquipped = a_pCreature->m_pEquippedItems.get();
    // GetItemInSlot takes a bit and not a number, so slot 4 is asked for as 0x10. A creature
    // without equipment reads as having each slot empty.
    auto l_itemIn = [l_pEquipped](int a_nSlot) -> CQDSItem* {
        return l_pEquipped != nullptr ? l_pEquipped->GetItemInSlot(1u << a_nSlot) : nullptr;
    };
    auto l_idOf = [](CQDSItem* a_pItem) { return a_pItem != nullptr ? a_pItem->m_idSelf : QD_OBJECT_INVALID; };
    auto l_visualOf = [](CQDSItem* a_pItem) -> uint8_t {
        return a_pItem != nullptr ? a_pItem->m_nWeaponVisualEffect : 0;
    };
    CQDSItem* l_pSlot4 = l_itemIn(4);
    CQDSItem* l_pSlot5 = l_itemIn(5);
    r_block.m_oidSlot5 = l_idOf(l_pSlot5);
    r_block.m_oidSlot4 = l_idOf(l_pSlot4);
    r_block.m_nSlot4Visual = l_visualOf(l_pSlot4);
    r_block.m_nSlot5Visual = l_visualOf(l_pSlot5);
    r_block.m_oidSlot1 = l_idOf(l_itemIn(1));
    r_block.m_oidSlot0 = l_idOf(l_itemIn(0));
    r_block.m_oidSlot6 = l_idOf(l_itemIn(6));
    r_block.m_nAppearanceType = a_pCreature->m_cAppearance.m_nAppearanceType;
    r_block.m_aAppearanceBytes[0] = a_pCreature->m_aAppearanceBytes[0];
    r_block.m_aAppearanceBytes[1] = a_pCreature->m_aAppearanceBytes[1];
    r_block.m_nThirdAppearanceByte = a_pCreature->m_aAppearanceBytes[2];
    // Without stats, the colours, body parts, tail and wings keep whatever the block held before.
    if (const CQDSCreatureStats* l_pStats = a_pCreature->m_pStats) {
        for (int i = 0; i < 4; ++i) {
            r_block.m_aColors[i] = l_pStats->m_aColors[i];
        }
        // The size in bytes serves as the entry count, which holds as long as one body part is one
        // byte. Block entries beyond it are set to 0, so they compare equal on both sides.
        constexpr int l_nKept = static_cast<int>(sizeof(l_pStats->m_aBodyParts));
        for (int i = 0; i < CQDSVisibleAppearance::kBodyParts; ++i) {
            r_block.m_aBodyParts[i] = i < l_nKept ? l_pStats->m_aBodyParts[i] : 0;
        }
        r_block.m_nTail = l_pStats->m_nTail;
        r_block.m_nWings = l_pStats->m_nWings;
    }
}

// Returns 0 for anything but a creature with a record. The live appearance is built in a
// temporary, so the record stays untouched until the snapshot is taken.
uint16_t CQDSMessage::GetAppearanceMask(CQDSObject* a_pObject, CQDSLastSentObject* a_pRecord)
{
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    if (l_pCreature == nullptr || a_pRecord == nullptr) {
        return 0;
    }
    CQDSVisibleAppearance l_now;
    RefreshVisibleAppearance(l_pCreature, l_now);
    const CQDSVisibleAppearance& r_sent = a_pRecord->m_cAppearance;
    uint16_t l_nMask = 0;
    // As with other objects, a changed name is signalled by a flag. For creatures
    // TakeAppearanceSnapshot clears it under 0x400.
    if (l_pCreature->m_bNameChanged == 1) {
        l_nMask |= 0x400;
    }
    // Each row pairs one test with one bit. All equipment ids and weapon visuals share 0x200, so a
    // swapped item and a new visual on the same item give the same bit.
    const struct {
        bool m_bDiffers;
        uint16_t m_nBit;
    } l_aSingles[] = {
        {l_now.m_nAppearanceType != r_sent.m_nAppearanceType, 0x1},
        {l_now.m_aAppearanceBytes[0] != r_sent.m_aAppearanceBytes[0], 0x2},
        {l_now.m_aAppearanceBytes[1] != r_sent.m_aAppearanceBytes[1], 0x4},
        {l_now.m_aColors[0] != r_sent.m_aColors[0], 0x8},
        {l_now.m_aColors[1] != r_sent.m_aColors[1], 0x10},
        {l_now.m_aColors[2] != r_sent.m_aColors[2], 0x20},
        {l_now.m_aColors[3] != r_sent.m_aColors[3], 0x40},
        {l_now.m_nThirdAppearanceByte != r_sent.m_nThirdAppearanceByte, 0x80},
        {l_now.m_nTail != r_sent.m_nTail, 0x800},
        {l_now.m_nWings != r_sent.m_nWings, 0x1000},
        {l_now.m_oidSlot5 != r_sent.m_oidSlot5 || l_now.m_oidSlot4 != r_sent.m_oidSlot4 ||
             l_now.m_oidSlot1 != r_sent.m_oidSlot1 || l_now.m_oidSlot0 != r_sent.m_oidSlot0 ||
             l_now.m_oidSlot6 != r_sent.m_oidSlot6 || l_now.m_nSlot4Visual != r_sent.m_nSlot4Visual ||
             l_now.m_nSlot5Visual != r_sent.m_nSlot5Visual,
         0x200},
        {l_pCreature->m_nAppearanceValue16 != a_pRecord->m_nAppearanceValue16 ||
             l_pCreature->m_nAppearanceValue32 != a_pRecord->m_nAppearanceValue32,
         0x2000},
    };
    for (const auto& r_single : l_aSingles) {
        if (r_single.m_bDiffers) {
            l_nMask |= r_single.m_nBit;
        }
    }
    // Body parts share a single bit, so the first difference settles it.
    for (int i = 0; i < CQDSVisibleAppearance::kBodyParts; ++i) {
        if (l_now.m_aBodyParts[i] != r_sent.m_aBodyParts[i]) {
            l_nMask |= 0x100;
            break;
        }
    }
    return l_nMask;
}

// Returns 0 for bad arguments and when the creature or its equipment cannot be found, so an
// unavailable creature counts as unchanged.
int CQDSMessage::IsEquipmentSlotChanged(CQDSPlayer* a_pPlayer, int a_nSlot, const CQDSLastSentInventory* a_pInventory)
{
    if (a_pInventory == nullptr || a_pPlayer == nullptr || a_nSlot < 0 ||
        a_nSlot >= CQDSLastSentInventory::kEquipmentSlots) {
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    // The inventory record may name another owner than the player. Without one, the player's own
    // creature is examined. TakeEquipmentSlotSnapshot picks the creature by the same rule.
    const uint32_t l_oidCreature =
        a_pInventory->m_oidOwner != QD_OBJECT_INVALID ? a_pInventory->m_oidOwner : a_pPlayer->GetGameObjectId();
    CQDSCreature* l_pCreature = l_pApp != nullptr ? l_pApp->GetCreatureById(l_oidCreature) : nullptr;
    if (l_pCreature == nullptr || l_pCreature->m_pEquippedItems == nullptr) {
        return 0;
    }
    CQDSItem* l_pItem = l_pCreature->m_pEquippedItems->GetItemInSlot(1u << a_nSlot);
    // An empty slot is a change only if the record still names an item there.
    if (l_pItem == nullptr) {
        return a_pInventory->m_aEquipmentIds[a_nSlot] != QD_OBJECT_INVALID ? 1 : 0;
    }
    // The same item with another stack size also counts: a recorded stack of 20 that is now 19
    // gives 1.
    return a_pInventory->m_aEquipmentIds[a_nSlot] != l_pItem->m_idSelf ||
                   a_pInventory->m_aEquipmentWords[a_nSlot] != l_pItem->m_nStackSize
               ? 1
               : 0;
}

// The lists are compared as sets, with one pass in each direction. Order and repeats do not
// matter: a record of 5 equals a live list of 5, 5. One direction alone would miss either an ended
// effect or a new one. Null live entries are skipped.
int CQDSMessage::VisualEffectListsEqual(const std::vector<CQDSSentVisualEffect>& a_lstRecord,
                                        const CTavArrayList<CQDSVisualEffect*>& a_lstLive)
{
    using namespace qdsupdatemasks;
    for (const CQDSSentVisualEffect& r_sent : a_lstRecord) {
        if (!HasLivePartner(r_sent, a_lstLive)) {
            return 0;
        }
    }
    for (int32_t i = 0; i < a_lstLive.num; ++i) {
        if (a_lstLive[i] != nullptr && !HasSentPartner(*a_lstLive[i], a_lstRecord)) {
            return 0;
        }
    }
    return 1;
}

// Rebuilds the record from nothing and leaves out an effect that already has a partner in it, by
// the same matching rule as the comparison. The result therefore compares equal to the live list
// it was made from.
void CQDSMessage::CopyVisualEffectList(std::vector<CQDSSentVisualEffect>& r_lstRecord,
                                       const CTavArrayList<CQDSVisualEffect*>& a_lstLive)
{
    using namespace qdsupdatemasks;
    r_lstRecord.clear();
    for (int32_t i = 0; i < a_lstLive.num; ++i) {
        const CQDSVisualEffect* l_pLive = a_lstLive[i];
        if (l_pLive != nullptr && !HasSentPartner(*l_pLive, r_lstRecord)) {
            r_lstRecord.push_back(CQDSSentVisualEffect{EffectId(l_pLive->m_nVisualEffect), l_pLive->m_nValue, l_pLive->m_nByte});
        }
    }
}

// Collects the creature's state into 32 bits. The layout differs from that of
// GetCreatureStateFlags16 beyond the low bits, so values of the two cannot be compared with each
// other.
uint32_t CQDSMessage::GetCreatureStateFlags(CQDSCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return 0;
    }
    CQDSCreature& r_creature = *a_pCreature;
    uint32_t l_nFlags = 0;
    if (r_creature.GetDetectMode() == 1) {
        l_nFlags |= 0x1;
    }
    if (r_creature.m_nStealthMode == 1) {
        l_nFlags |= 0x2;
    }
    // The combat mode is the index and the bits do not follow its order: mode 4 gives 0x200 and
    // mode 5 gives 0x20. Mode 0 and modes from 12 up add nothing. Bit 0x20000 is left out here
    // because the polymorph lock uses it below.
    static constexpr uint32_t kCombatModeBits[12] = {0,      0x4,    0x8,    0x10,   0x200,   0x20,
                                                     0x40,   0x2000, 0x4000, 0x8000, 0x10000, 0x40000};
    if (r_creature.m_nCombatMode < 12) {
        l_nFlags |= kCombatModeBits[r_creature.m_nCombatMode];
    }
    if (r_creature.m_nEncumbranceState == 1 || r_creature.m_nEncumbranceState == 2 || r_creature.m_bStateFlag == 1) {
        l_nFlags |= 0x80;
    }
    // Only the low byte of the value is tested, so 0x100 would count as 0.
    if (static_cast<uint8_t>(r_creature.m_nStateValue) != 0) {
        l_nFlags |= 0x100;
    }
    if (r_creature.m_bPolymorphed != 0) {
        l_nFlags |= 0x400;
    }
    if (r_creature.m_bCommandable != 0) {
        l_nFlags |= 0x800;
    }
    if (r_creature.m_nExcitedDuration != 0) {
        l_nFlags |= 0x1000;
    }
    if (r_creature.m_bPolymorphLocked != 0) {
        l_nFlags |= 0x20000;
    }
    return l_nFlags;
}

// The short form holds detect mode, stealth and combat mode alone. CreatureMask compares it with
// the record and CopyCreature stores it, both for bit 0x20000.
uint16_t CQDSMessage::GetCreatureStateFlags16(CQDSCreature* a_pCreature)
{
    if (a_pCreature == nullptr) {
        return 0;
    }
    uint16_t l_nFlags = 0;
    if (a_pCreature->GetDetectMode() == 1) {
        l_nFlags |= 0x1;
    }
    if (a_pCreature->m_nStealthMode == 1) {
        l_nFlags |= 0x2;
    }
    // Modes 1 to 3, 5 and 6 have the same bits as in the 32-bit form, but mode 4 is 0x80 here and
    // mode 7 is 0x100. Modes from 10 up add nothing.
    static constexpr uint16_t kCombatModeBits[10] = {0, 0x4, 0x8, 0x10, 0x80, 0x20, 0x40, 0x100, 0x200, 0x400};
    if (a_pCreature->m_nCombatMode < 10) {
        l_nFlags |= kCombatModeBits[a_pCreature->m_nCombatMode];
    }
    return l_nFlags;
}
