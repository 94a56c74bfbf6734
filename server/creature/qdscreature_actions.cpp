// The creature's orders: the move, drive, wait, cast and attack orders that turn a request into
// nodes of the action queue, the creature's handler dispatch, what clearing a node undoes, and
// the action state a client shows.
//
// Every order checks everything before it queues its first node, so a refused order leaves the
// queue as it was. Nodes queued at the head run in the reverse of their insertion.
#include <cmath>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "platform/crtrand.h"
#include "qdscreatureinternal.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverstats/qdscombatround.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsplaceable.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tavrand.h"

namespace qdscreature_actions {

using qdscreature_internal::App;
using qdscreature_internal::Log;

// These ids are shared by the orders, HandleAction, ClearAction and BusyState, and some of those
// write them as plain numbers: 15 and 46 in BusyState are kCastSpell and kUseItem. A changed id
// has to be changed in all of them.
constexpr uint32_t kMoveToPoint = 1;
constexpr uint32_t kEquip = 8;
constexpr uint32_t kAttack = 12;
constexpr uint32_t kCastSpell = 15;
constexpr uint32_t kWaitForRound = 16;
constexpr uint32_t kMoveToObjectInRange = 17;
constexpr uint32_t kMoveToPointInRange = 18;
constexpr uint32_t kFaceObject = 19;
constexpr uint32_t kWait = 30;
constexpr uint32_t kUseItem = 46;
constexpr uint32_t kFacePoint = 49;
constexpr uint32_t kCombatModeAction = 50;
constexpr uint32_t kDrive = 51;
constexpr uint32_t kSit = 57;
constexpr int32_t kFeedbackEffectState = 7;
constexpr int32_t kFeedbackFriendlyTarget = 187;
constexpr uint32_t kScriptEventPlotAttacked = 34;
constexpr int32_t kCommandMasterAboutToBeAttacked = -16;
// The order of the values matters. UpdateActionState treats everything from kStateBusy up as busy,
// and the numbers BusyState returns start at 10 for that reason.
constexpr uint8_t kStateIdle = 0;
constexpr uint8_t kStateMoving = 1;
constexpr uint8_t kStateAttacking = 2;
constexpr uint8_t kStateBusy = 10;

// Null for the invalid id, for an id that matches nothing, and for a game object that is not a
// server object, so one test by the caller covers all three.
CQDSObject* ActionObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject =
        l_pApp != nullptr && a_oidObject != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Null when no player belongs to the creature; the methods below use that as their test for a
// player's creature.
CQDSPlayer* ActionPlayer(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetPlayerByObjectId(a_oidCreature)
                                                                    : nullptr;
}

// Always passes two values. A format with a single %x ignores the second, which C's variable
// arguments allow.
void LogFormat(const char* a_pFormat, uint32_t a_nFirst, uint32_t a_nSecond = 0)
{
    CTavString l_sLine;
    l_sLine.Format(a_pFormat, a_nFirst, a_nSecond);
    Log(l_sLine);
}

bool IsGameMaster(const CQDSCreature* a_pCreature)
{
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0;
}

// The busy state of an action id, 0 when it has none.
uint8_t BusyState(uint32_t a_nActionId)
{
    switch (a_nActionId) {
    case 7: return 10;
    case 9: return 11;
    case 8: return 12;
    case 11: return 13;
    case 15:
    case 46: return 14;
    case 20: return 15;
    case 21: return 16;
    case 25: return 17;
    case 26: return 18;
    case 27: return 19;
    case 28: return 20;
    case 29: return 21;
    case 34: return 22;
    case 35: return 23;
    case 38:
    case 39:
    case 40:
    case 41:
    // Five consecutive ids map to five consecutive states: 38 gives 24, 41 gives 27 and 42 gives
    // 28.
    case 42: return static_cast<uint8_t>(24 + (a_nActionId - 38));
    case 54: return 29;
    case 56: return 30;
    case 57: return 31;
    case 59: return 32;
    default: return 0;
    }
}

// The parameters of a move-to-point node, flags packed.
struct MoveParams {
    float m_vPoint[3];
    uint32_t m_oidArea;
    uint32_t m_oidTarget;
    int32_t m_nFlags;
    float m_fRange;
    int32_t m_nClientPath;
    float m_fTimeout;
    // The order is the node's layout: 0 to 2 the point, 3 the area, 4 the target, 5 the flags, 6
    // the range, 7 the client path and 8 the timeout. RequeueMove reads the client path back by
    // its index 7.
    CQDSActionParam m_aParams[9];

    MoveParams(float a_fX, float a_fY, float a_fZ, uint32_t a_oidArea, uint32_t a_oidTarget, int32_t a_nFlags,
               float a_fRange, int32_t a_nClientPath, float a_fTimeout)
        : m_vPoint{a_fX, a_fY, a_fZ}, m_oidArea(a_oidArea), m_oidTarget(a_oidTarget), m_nFlags(a_nFlags),
          m_fRange(a_fRange), m_nClientPath(a_nClientPath), m_fTimeout(a_fTimeout),
          m_aParams{{CQDSActionNode::PARAM_FLOAT, &m_vPoint[0]},  {CQDSActionNode::PARAM_FLOAT, &m_vPoint[1]},
                    {CQDSActionNode::PARAM_FLOAT, &m_vPoint[2]},  {CQDSActionNode::PARAM_OBJECT, &m_oidArea},
                    {CQDSActionNode::PARAM_OBJECT, &m_oidTarget}, {CQDSActionNode::PARAM_INTEGER, &m_nFlags},
                    {CQDSActionNode::PARAM_FLOAT, &m_fRange},     {CQDSActionNode::PARAM_INTEGER, &m_nClientPath},
                    {CQDSActionNode::PARAM_FLOAT, &m_fTimeout}}
    {
    }
    // The parameter array points at this object's own fields. A copied array would still point
    // into the object it was copied from, so copying is forbidden.
    MoveParams(const MoveParams&) = delete;
    MoveParams& operator=(const MoveParams&) = delete;
};

// Packs the move's options into the integer stored as parameter 5. A carried value of 2 sets 0x100
// and a_bNoUsePoint of 1 sets 0x200. Each small number is masked first, so a value that is too
// large cannot spill into its neighbour's bits.
int32_t PackMoveFlags(int a_bRun, float a_fTimeout, int a_bPlayerPath, int32_t a_nFollow, int32_t a_nCarried,
                      int a_bApproach, int a_bNoUsePoint)
{
    int32_t l_nFlags = 0;
    if (a_bRun != 0) {
        l_nFlags |= CQDSCreature::MOVE_RUN;
    }
    if (a_bPlayerPath != 0) {
        l_nFlags |= CQDSCreature::MOVE_PLAYER_PATH;
    }
    if (a_fTimeout != 0.0f) {
        // Marks that there is a timeout; its length travels separately as parameter 8.
        l_nFlags |= CQDSCreature::MOVE_TIMEOUT;
    }
    if (a_bApproach != 0) {
        l_nFlags |= CQDSCreature::MOVE_APPROACH;
    }
    l_nFlags |= (a_nFollow & 0x7) << CQDSCreature::MOVE_FOLLOW_SHIFT;
    if (a_nCarried != 0) {
        l_nFlags |= (a_nCarried & 0x3) << 7;
    }
    // Only the lowest bit is kept, so this argument has to be 0 or 1, whereas the flags above
    // accept any non-zero value.
    l_nFlags |= (a_bNoUsePoint & 0x1) << 9;
    return l_nFlags;
}

// A creature target the caster may not aim at: not perceived, protected by sanctuary from it, or
// unperceivable.
bool IsHiddenTarget(CQDSCreature* a_pCaster, uint32_t a_oidTarget)
{
    // The test is for creatures alone. Items, doors, unknown ids and the caster itself are
    // reported as not hidden, and the callers check for existence themselves.
    CQDSObject* l_pTarget = ActionObject(a_oidTarget);
    if (l_pTarget == nullptr || l_pTarget->AsServerCreature() == nullptr || a_oidTarget == a_pCaster->m_idSelf) {
        return false;
    }
    const CQDSPerceptionEntry* l_pEntry = a_pCaster->GetPerceptionEntry(a_oidTarget);
    // With no entry the caster has not perceived the creature at all.
    if (l_pEntry == nullptr) {
        return true;
    }
    // True when 0x04 is set and 0x08 is not: flags of 0x07 hide the target here, 0x0f do not.
    // AddAttackActions makes the same test.
    if ((l_pEntry->m_nFlags & 0x0c) == 0x04) {
        return true;
    }
    // Bit 0x10 hides the target unless 0x01 is set too, so 0x12 is hidden and 0x11 is not.
    return (l_pEntry->m_nFlags & 0x10) != 0 && (l_pEntry->m_nFlags & 0x01) == 0;
}

// An item the creature holds itself (not in a container item).
bool IsCarriedBy(uint32_t a_oidItem, uint32_t a_oidCreature)
{
    const CQDSItem* l_pItem = GetServerItem(a_oidItem);
    return l_pItem != nullptr && l_pItem->m_oidPossessor == a_oidCreature;
}

}  // namespace qdscreature_actions

using namespace qdscreature_actions;

// ---- Move, drive and wait ----

int CQDSCreature::AddMoveToPointAction(uint16_t a_nGroup, float a_fX, float a_fY, float a_fZ, uint32_t a_oidArea,
                                       uint32_t a_oidTarget, int a_bRun, float a_fRange, float a_fTimeout,
                                       int a_bPlayerPath, int32_t a_nClientPath, int32_t a_nFollow, int32_t a_nCarried,
                                       int a_bApproach, int a_bNoUsePoint)
{
    MoveParams l_params(a_fX, a_fY, a_fZ, a_oidArea, a_oidTarget,
                        PackMoveFlags(a_bRun, a_fTimeout, a_bPlayerPath, a_nFollow, a_nCarried, a_bApproach,
                                      a_bNoUsePoint),
                        a_fRange, a_nClientPath, a_fTimeout);
    AddAction(kMoveToPoint, a_nGroup, l_params.m_aParams, 9);
    // A move order drops any orientation lock, so the creature does not stay turned to an earlier
    // object while it walks.
    SetLockOrientationTarget(QD_OBJECT_INVALID);
    return 1;
}

int CQDSCreature::AddMoveToPointActionToFront(uint16_t a_nGroup, float a_fX, float a_fY, float a_fZ,
                                              uint32_t a_oidArea, uint32_t a_oidTarget, int a_bRun, float a_fRange,
                                              float a_fTimeout, int a_bPlayerPath, int32_t a_nClientPath,
                                              int32_t a_nFollow, int32_t a_nCarried, int a_bApproach,
                                              int a_bNoUsePoint)
{
    MoveParams l_params(a_fX, a_fY, a_fZ, a_oidArea, a_oidTarget,
                        PackMoveFlags(a_bRun, a_fTimeout, a_bPlayerPath, a_nFollow, a_nCarried, a_bApproach,
                                      a_bNoUsePoint),
                        a_fRange, a_nClientPath, a_fTimeout);
    // Same node as AddMoveToPointAction but at the head, so it runs before whatever is already
    // waiting.
    AddActionToFront(kMoveToPoint, a_nGroup, l_params.m_aParams, 9);
    SetLockOrientationTarget(QD_OBJECT_INVALID);
    return 1;
}

// Puts a move back at the head in the group of the node it came from, so it stays part of the same
// order. The client path is carried over. The timeout is dropped in both places, flag and value,
// because the two have to agree. Unlike the move orders, it leaves the orientation lock alone.
void CQDSCreature::RequeueMove(CQDSActionNode* a_pNode, const float* a_vPoint, uint32_t a_oidArea,
                               uint32_t a_oidTarget, int32_t a_nFlags, float a_fRange)
{
    MoveParams l_params(a_vPoint[0], a_vPoint[1], a_vPoint[2], a_oidArea, a_oidTarget, a_nFlags & ~MOVE_TIMEOUT,
                        a_fRange, a_pNode->GetInteger(7), 0.0f);
    AddActionToFront(kMoveToPoint, static_cast<uint16_t>(a_pNode->m_nGroupId), l_params.m_aParams, 9);
}

int CQDSCreature::AddDriveAction(uint16_t a_nGroup, float a_fX, float a_fY, int32_t a_nFacing, int32_t a_nClientPath,
                                 int32_t a_nKeys, int32_t a_nRepeat)
{
    if (GetArea() == nullptr) {
        return 0;
    }
    int32_t l_nKeys = a_nKeys;
    if (m_bForceWalk != 0) {
        // A creature forced to walk loses bit 0x2 of the keys: 0x7 is queued as 0x5. The caller's
        // other keys are kept.
        l_nKeys &= ~0x2;
    }
    int32_t l_nFirst = 1;
    AddAction(kDrive, a_nGroup,
              {{CQDSActionNode::PARAM_FLOAT, &a_fX},
               {CQDSActionNode::PARAM_FLOAT, &a_fY},
               {CQDSActionNode::PARAM_INTEGER, &a_nFacing},
               {CQDSActionNode::PARAM_INTEGER, &a_nClientPath},
               {CQDSActionNode::PARAM_INTEGER, &l_nKeys},
               {CQDSActionNode::PARAM_INTEGER, &a_nRepeat},
               {CQDSActionNode::PARAM_INTEGER, &l_nFirst}});
    return 1;
}

int CQDSCreature::AddWaitActionToFront(uint16_t a_nGroup)
{
    // The wait is shorter for a creature under a player's control, 0.1 against 0.3, so the
    // player's next order is held up less.
    float l_fSeconds = GetIsPlayerControlled() ? 0.1f : 0.3f;
    AddActionToFront(kWait, a_nGroup, {{CQDSActionNode::PARAM_FLOAT, &l_fSeconds}});
    return 1;
}

// ---- Casting ----

int CQDSCreature::AddCastSpellActions(int32_t a_nSpell, uint8_t a_nClassEntry, uint8_t a_nDomainLevel,
                                      uint8_t a_nMetamagic, int a_bCheat, const float* a_vTarget,
                                      uint32_t a_oidTarget, int a_bAreaTarget, int a_bToFront, int a_bFake,
                                      int32_t a_nProjectilePath, int a_bInstant, int32_t /*a_nUnused*/,
                                      int32_t a_nExtra1, int32_t a_nExtra2)
{
    if (m_nEffectState == 5) {
        SendFeedbackMessage(kFeedbackEffectState, nullptr, nullptr);
        return 0;
    }
    // Cleared before the checks, so an order refused from here on leaves no target of an earlier
    // cast behind.
    m_oidAttemptedSpellTarget = QD_OBJECT_INVALID;
    m_oidItemSpellTarget = QD_OBJECT_INVALID;
    // Readiness is asked for only when the cast draws on the creature's own spells. A fake cast, a
    // cheat cast and class entry 255 skip it, and entry 254 asks the spell-like abilities instead
    // of a class.
    if (a_bFake == 0 && a_bCheat == 0 && a_nClassEntry != 255) {
        if (a_nClassEntry == 254) {
            // A negative spell must be stopped before the cast to unsigned, which would turn -1
            // into 4294967295.
            if (m_pStats == nullptr || a_nSpell < 0 ||
                m_pStats->HasSpellLikeAbilityReady(static_cast<uint32_t>(a_nSpell)) == 0) {
                Log("AddCastSpellActions failed: no more of this spell-like ability\n");
                return 0;
            }
        } else if (HasSpellReady(a_nSpell, a_nClassEntry, a_nMetamagic, a_nDomainLevel, 0) == 0) {
            Log("AddCastSpellActions failed: no more of this spell, or failed requirements for casting this spell\n");
            return 0;
        }
    }
    // Game masters and fake casts may aim at a creature that the caster cannot perceive.
    if (!IsGameMaster(this) && a_bFake == 0 && IsHiddenTarget(this, a_oidTarget)) {
        return 0;
    }
    float l_vPoint[3] = {a_vTarget[0], a_vTarget[1], a_vTarget[2]};
    bool l_bCarried = false;
    if (a_oidTarget != QD_OBJECT_INVALID) {
        CQDSObject* l_pTarget = ActionObject(a_oidTarget);
        if (l_pTarget == nullptr || l_pTarget->m_nObjectType < QD_OBJECT_TYPE_CREATURE) {
            return 0;
        }
        // A target outside the caster's area is accepted only if it is an item the caster holds.
        // It has no useful position of its own, so the caster's position stands in and the
        // distance becomes zero. For other targets the object's present position replaces the
        // point the caller gave.
        if (l_pTarget->m_oidArea != m_oidArea) {
            if (!IsCarriedBy(a_oidTarget, m_idSelf)) {
                return 0;
            }
            for (int i = 0; i < 3; ++i) {
                l_vPoint[i] = m_vPosition[i];
            }
            l_bCarried = true;
        } else {
            for (int i = 0; i < 3; ++i) {
                l_vPoint[i] = l_pTarget->m_vPosition[i];
            }
        }
    }
    CQDSpell* l_pSpell = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr
                             ? g_pRules->m_pSpellArray->GetSpell(a_nSpell)
                             : nullptr;
    // The last refusal. Nothing has been queued up to here and nothing below returns 0, so an
    // order is queued whole or not at all.
    if (l_pSpell == nullptr || GetArea() == nullptr || m_bCommandable == 0) {
        return 0;
    }
    const float l_fRange = GetSpellRange(l_pSpell->m_sRange, a_oidTarget);
    const float l_fDX = l_vPoint[0] - m_vPosition[0];
    const float l_fDY = l_vPoint[1] - m_vPosition[1];
    const float l_fDZ = l_vPoint[2] - m_vPosition[2];
    // Compares squares, which avoids a square root. An offset of 3, 4 and 0 gives 25; against a
    // range of 8.8, squared 77.44, the target is near enough.
    const bool l_bOutOfRange = l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > l_fRange * l_fRange;

    // Local copies widen the byte arguments to 32 bits, as an integer parameter is passed by the
    // address of an int32_t.
    int32_t l_nSpell = a_nSpell;
    int32_t l_nClass = a_nClassEntry;
    int32_t l_nDomain = a_nDomainLevel;
    int32_t l_nMeta = a_nMetamagic;
    int32_t l_nCheat = a_bCheat;
    uint32_t l_oidTarget = a_oidTarget;
    // Three values share one integer: the path in the low 30 bits, instant in bit 30 and fake in
    // bit 31. A fake cast with path 2 becomes 0x80000002. The work is done unsigned, and the path
    // is masked so that it cannot set either flag.
    int32_t l_nPath = static_cast<int32_t>((static_cast<uint32_t>(a_nProjectilePath) & 0x3fffffffu) |
                                           (a_bFake != 0 ? 0x80000000u : 0u) | (a_bInstant != 0 ? 0x40000000u : 0u));
    int32_t l_nExtra1 = a_nExtra1;
    // Keeps the low byte, so 300 would be queued as 44.
    int32_t l_nExtra2 = a_nExtra2 & 0xff;
    const CQDSActionParam l_castParams[12] = {
        {CQDSActionNode::PARAM_INTEGER, &l_nSpell},  {CQDSActionNode::PARAM_INTEGER, &l_nClass},
        {CQDSActionNode::PARAM_INTEGER, &l_nDomain}, {CQDSActionNode::PARAM_INTEGER, &l_nMeta},
        {CQDSActionNode::PARAM_INTEGER, &l_nCheat},  {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
        {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]}, {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
        {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}, {CQDSActionNode::PARAM_INTEGER, &l_nPath},
        {CQDSActionNode::PARAM_INTEGER, &l_nExtra1}, {CQDSActionNode::PARAM_INTEGER, &l_nExtra2}};

    // An instant cast is a single node, with no approach, facing or wait for the round. It returns
    // before the end of the method, so m_oidAttemptedSpellTarget stays cleared.
    if (a_bInstant != 0) {
        if (a_bToFront != 0) {
            AddActionToFront(kCastSpell, kNewGroup, l_castParams, 12);
        } else {
            AddAction(kCastSpell, kNewGroup, l_castParams, 12);
        }
        return 1;
    }

    uint32_t l_oidArea = m_oidArea;
    uint32_t l_oidNone = QD_OBJECT_INVALID;
    int32_t l_nOne = 1;
    float l_fRangeCopy = l_fRange;
    const bool l_bHasTarget = a_oidTarget != QD_OBJECT_INVALID;
    // Approach and face, by whether an object is aimed at.
    auto l_approach = [&](bool a_bFront, uint16_t a_nGroup) {
        // An aimed object is approached by its id, so its place can be looked up when the node
        // runs; a bare point is approached by coordinates and area.
        if (l_bHasTarget) {
            const CQDSActionParam l_p[5] = {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                                            {CQDSActionNode::PARAM_FLOAT, &l_fRangeCopy},
                                            {CQDSActionNode::PARAM_FLOAT, &l_fRangeCopy},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nOne}};
            a_bFront ? AddActionToFront(kMoveToObjectInRange, a_nGroup, l_p, 5)
                     : AddAction(kMoveToObjectInRange, a_nGroup, l_p, 5);
        } else {
            const CQDSActionParam l_p[7] = {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                                            {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                                            {CQDSActionNode::PARAM_OBJECT, &l_oidNone},
                                            {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                                            {CQDSActionNode::PARAM_FLOAT, &l_fRangeCopy}};
            a_bFront ? AddActionToFront(kMoveToPointInRange, a_nGroup, l_p, 7)
                     : AddAction(kMoveToPointInRange, a_nGroup, l_p, 7);
        }
    };
    // Follows the same choice as l_approach, by object or by point, so the two nodes of one order
    // aim at the same thing.
    auto l_face = [&](bool a_bFront, uint16_t a_nGroup) {
        if (l_bHasTarget) {
            const CQDSActionParam l_p[1] = {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}};
            a_bFront ? AddActionToFront(kFaceObject, a_nGroup, l_p, 1) : AddAction(kFaceObject, a_nGroup, l_p, 1);
        } else {
            const CQDSActionParam l_p[3] = {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                                            {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}};
            a_bFront ? AddActionToFront(kFacePoint, a_nGroup, l_p, 3) : AddAction(kFacePoint, a_nGroup, l_p, 3);
        }
    };

    // Built backwards, because each insertion at the head goes before the last one. The order of
    // running is move, approach, face, wait, cast. The cast opens the new group and the nodes put
    // before it join that group.
    if (a_bToFront != 0) {
        AddActionToFront(kCastSpell, kNewGroup, l_castParams, 12);
        AddActionToFront(kWaitForRound, kLastGroup);
        // A carried item needs neither walking nor turning, so the order is just the wait and the
        // cast.
        if (!l_bCarried) {
            l_face(true, kLastGroup);
            l_approach(true, kLastGroup);
            if (l_bOutOfRange) {
                AddMoveToPointActionToFront(kLastGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, a_oidTarget, 1,
                                            l_fRange, 0.0f);
            }
        }
    } else {
        // Whichever node comes first must open the new group, and the rest join it. Out of range
        // that is the move, in range the facing, and for a carried item the wait. Here the
        // approach node is queued only when out of range, while the head version adds it in range
        // too.
        uint16_t l_nGroup = kNewGroup;
        if (!l_bCarried) {
            if (l_bOutOfRange) {
                AddMoveToPointAction(kNewGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, a_oidTarget, 1,
                                     l_fRange, 0.0f);
                l_approach(false, kLastGroup);
                l_nGroup = kLastGroup;
            }
            l_face(false, l_nGroup);
            l_nGroup = kLastGroup;
        }
        AddAction(kWaitForRound, l_nGroup);
        AddAction(kCastSpell, kLastGroup, l_castParams, 12);
    }
    // Set once the nodes are queued. ClearAction resets it if the cast is cancelled. A cast at an
    // area records the area's id instead of the target.
    m_oidAttemptedSpellTarget = a_bAreaTarget != 0 ? m_oidArea : a_oidTarget;
    LogFormat("Attempted Spell Target Set To: %x\n", m_oidAttemptedSpellTarget);
    return 1;
}

// ---- Attacking ----

int CQDSCreature::AddAttackActions(uint32_t a_oidTarget, int32_t a_nPassive, int a_bClearFirst, int a_bToFront)
{
    // Brings the action state in line with the queue first, because the test for an attack already
    // under way relies on it.
    RecomputeActionState();
    LogFormat("%x is attacking %x\n", m_idSelf, a_oidTarget);
    // Both targets are cleared before the checks, so each refusal below leaves the creature
    // without an attack target.
    m_oidAttackTarget = QD_OBJECT_INVALID;
    m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
    if (m_bCommandable == 0) {
        LogFormat("%x : Unable to modify action queue!\n", m_idSelf);
        return 0;
    }
    if (m_nEffectState == 5) {
        SendFeedbackMessage(kFeedbackEffectState, nullptr, nullptr);
        return 0;
    }
    const CQDSPerceptionEntry* l_pEntry = GetPerceptionEntry(a_oidTarget);
    // The sanctuary test of IsHiddenTarget. A missing entry does not stop an attack, although it
    // does stop a cast at a creature.
    if (l_pEntry != nullptr && (l_pEntry->m_nFlags & 0x0c) == 0x04) {
        LogFormat("%x : Failed sanctuary save, cannot attack target!\n", m_idSelf);
        return 0;
    }
    CQDSObject* l_pTarget = ActionObject(a_oidTarget);
    CQDSCreature* l_pCreature = l_pTarget != nullptr ? l_pTarget->AsServerCreature() : nullptr;
    if (l_pCreature != nullptr) {
        // The target is asked for its reputation with the attacker, not the other way round. From
        // 90 up it counts as friendly and the order is refused; 89 still allows the attack.
        if (l_pCreature->GetReputation(m_idSelf) >= 90) {
            SendFeedbackMessage(kFeedbackFriendlyTarget, nullptr, nullptr);
            LogFormat("%x : Target friendly under PvP settings!\n", m_idSelf);
            return 0;
        }
        // Only an attacker controlled by a player may target a game master.
        if (IsGameMaster(l_pCreature) && !GetIsPlayerControlled()) {
            LogFormat("%x : Targeting DM!\n", m_idSelf);
            return 0;
        }
        if (l_pCreature->IsDead()) {
            LogFormat("%x : Targeting the dead!\n", m_idSelf);
            return 0;
        }
    }
    // Repeating the order on the same target queues nothing, so the attack under way is not
    // interrupted. If the creature also has a busy action, the state is not attacking and the
    // order is treated as new.
    const bool l_bAlready = m_nActionState == kStateAttacking && m_oidActionStateTarget == a_oidTarget;
    if (l_bAlready) {
        LogFormat("%x : Already attacking that target!\n", m_idSelf);
    } else {
        if (a_bClearFirst != 0) {
            ClearAllActions();
        }
        if (l_pTarget == nullptr) {
            Log("Invalid target specified. Attack action not added.\n");
        } else {
            // An attack ordered for a player's creature replaces everything queued, whatever
            // a_bClearFirst says. Other creatures keep their queue unless the caller asked to
            // clear it.
            if (ActionPlayer(m_idSelf) != nullptr) {
                RecomputeActionState();
                ClearAllActions();
            }
            uint32_t l_oidTarget = a_oidTarget;
            if (a_bToFront != 0) {
                AddActionToFront(kAttack, kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
            } else {
                AddAction(kAttack, kNewGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
            }
            // Only a victim under a player's control is told of its attacker here, along with its
            // associates.
            if (l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled()) {
                l_pCreature->m_oidLastAttacker = m_idSelf;
                // The player's associates learn that their master is about to be attacked.
                for (int32_t i = 0; i < l_pCreature->m_lstAssociates.num; ++i) {
                    // The list holds ids, and one may name an associate that no longer exists, so
                    // each is looked up and skipped if missing.
                    if (CQDSCreature* l_pAssociate = qdscreature_internal::CreatureById(l_pCreature->m_lstAssociates[i])) {
                        l_pAssociate->ReceiveAssociateCommand(kCommandMasterAboutToBeAttacked);
                    }
                }
            }
            // A voice is played about one time in two when a player's creature starts a fight, and
            // one time in ten for other creatures or when combat is already on.
            const uint32_t l_nChance = GetIsPlayerControlled() && m_bInCombat == 0 ? 2u : 10u;
            if (static_cast<uint32_t>(qdv::CrtRand()) % l_nChance == 0) {
                SendRandomVoiceToNearby();
            }
            AlertPartyToCombat();
            // Doors and other objects do not fight back, so initiative is rolled against creatures
            // only.
            if (l_pCreature != nullptr) {
                RollInitiative();
            }
            // Cleared at the top, so this fills it in unless one of the calls in between has
            // already chosen a target.
            if (m_oidAttemptedAttackTarget == QD_OBJECT_INVALID) {
                m_oidAttemptedAttackTarget = a_oidTarget;
            }
            m_nPassiveAttack = a_nPassive;
        }
    }
    // Outside the branch above, so a plot door gets its event on each accepted order, even if it
    // was already being attacked.
    if (l_pTarget != nullptr && l_pTarget->m_nObjectType == QD_OBJECT_TYPE_DOOR && l_pTarget->m_bPlot != 0) {
        PostScriptEvent(a_oidTarget, kScriptEventPlotAttacked, m_idSelf);
    }
    // A result of 1 also covers a target already under attack and an id that matched no object; 0
    // means that one of the checks refused the order.
    return 1;
}

// Queues a script event for a_oidObject without delay and stores the caller as the event's object
// 0, where the script side can find it. With no AI master the event is dropped silently.
void CQDSCreature::PostScriptEvent(uint32_t a_oidObject, uint32_t a_nType, uint32_t a_oidCaller)
{
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    if (l_pMaster == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetObject(0, a_oidCaller);
    if (l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        // The queue did not take the event, so it still belongs to this method. PostDyingEvent
        // follows the same rule.
        delete l_pEvent;
    }
}

// ---- Handlers and clearing ----

int CQDSCreature::HandleAction(CQDSActionNode* a_pNode)
{
    // The node's id chooses the handler, and the handler's result is passed straight back. An
    // action added to the orders needs a case here, and one in ClearAction too if stopping it
    // half-way leaves something to undo.
    switch (a_pNode->m_nActionId) {
    case kMoveToPoint: return HandleMoveToPointAction(a_pNode);
    case kAttack: return AIActionAttackObject(a_pNode);
    case 7: return HandlePickUpItemAction(a_pNode);
    case kEquip: return HandleEquipItemAction(a_pNode);
    case 9: return HandleDropItemAction(a_pNode);
    case 11: return HandleUnequipItemAction(a_pNode);
    case 13: return HandleRepositoryMoveAction(a_pNode);
    case kUseItem: return HandleUseItemAction(a_pNode);
    case 2: return HandleMoveToObjectAction(a_pNode);
    case 3: return HandleMoveAwayFromObjectAction(a_pNode);
    case 4: return HandleMoveToNextRoutePointAction(a_pNode);
    case 5: return HandleJumpToPointAction(a_pNode);
    case 10: return HandleMoveToPointRepeatedAction(a_pNode);
    case kMoveToObjectInRange: return HandleMoveToObjectInRangeAction(a_pNode);
    case kMoveToPointInRange: return HandleMoveToPointInRangeAction(a_pNode);
    case kFaceObject: return HandleChangeFacingObjectAction(a_pNode);
    case 44: return HandleMoveAwayFromLocationAction(a_pNode);
    case 45: return HandleRandomWalkAction(a_pNode);
    case 48: return HandleJumpToObjectAction(a_pNode);
    case kFacePoint: return HandleChangeFacingPointAction(a_pNode);
    case kDrive: return HandleDriveAction(a_pNode);
    case 55: return HandleFollowAction(a_pNode);
    case 58: return HandleFollowRestartAction(a_pNode);
    case 60: return HandleWaitForAreaAction(a_pNode);
    case 41: return HandleAnimalEmpathyAction(a_pNode);
    case 42: return HandleRestAction(a_pNode);
    case 43: return HandleTauntAction(a_pNode);
    case 50: return HandleCounterspellAction(a_pNode);
    case 52: case 53: return HandleTimedAnimationAction(a_pNode);
    case 54: return HandlePickPocketAction(a_pNode);
    case 56: return HandleHealKitAction(a_pNode);
    case 57: return HandleSitAction(a_pNode);
    case kCastSpell: return HandleCastSpellAction(a_pNode);
    case kWaitForRound: return HandleWaitForEndOfRoundAction(a_pNode);
    case 22: return HandleSetCameraFacingAction(a_pNode);
    case 25: return HandleDisarmTrapAction(a_pNode);
    case 26: return HandleRecoverTrapAction(a_pNode);
    case 27: return HandleFlagTrapAction(a_pNode);
    case 28: return HandleExamineTrapAction(a_pNode);
    case 29: return HandleSetTrapAction(a_pNode);
    case 36: return HandleEncounterCreatureDestroySelfAction(a_pNode);
    case 59: return HandleStartBarterAction(a_pNode);
    case 61: return HandleExamineAction(a_pNode);
    // Ids not listed go to the base class; kWait, 30, is one of them.
    default: return CQDSObject::HandleAction(a_pNode);
    }
}

// Undoes what a queued or half-finished action has left on the creature. It returns 0, with
// nothing changed, for a node that may not be cleared, and 1 otherwise. Taking the node out of the
// queue is not done here.
int CQDSCreature::ClearAction(CQDSActionNode* a_pNode, int a_bIsHead)
{
    if (a_pNode->m_bClearable == 0) {
        return 0;
    }
    CQDSPlayer* l_pPlayer = ActionPlayer(m_idSelf);
    const uint32_t l_nId = a_pNode->m_nActionId;
    if (l_pPlayer != nullptr) {
        uint8_t l_nMinor = 0;
        // Each of the five inventory actions has its own reply code, and 0 means that no reply is
        // due. Replies go out only if a player belongs to the creature.
        switch (l_nId) {
        case 7: l_nMinor = 6; break;
        case kEquip: l_nMinor = 2; break;
        case 9: l_nMinor = 4; break;
        case 11: l_nMinor = 8; break;
        case 13: l_nMinor = 10; break;
        default: break;
        }
        if (l_nMinor != 0) {
            // A refused equip names the slot its action asked for.
            const uint32_t l_nSlotFlag = l_nId == kEquip ? static_cast<uint32_t>(a_pNode->GetInteger(1)) : 0;
            qdscreature_internal::SendInventoryReply(l_pPlayer, l_nMinor, a_pNode->GetObjectId(0), 0, l_nSlotFlag);
        }
    }
    switch (l_nId) {
    case 7:
    case 9:
        // Request 0 is translated by SetAnimation, so the creature falls back to the pose of its
        // ambient state and not necessarily to animation 0.
        SetAnimation(0);
        // With the phase back at 0, the next action does not begin half-way through where this one
        // stopped.
        m_bActionPhase = 0;
        (l_nId == 7 ? m_bPickUpInProgress : m_bDropInProgress) = 0;
        break;
    case kAttack:
        m_oidAttackTarget = QD_OBJECT_INVALID;
        m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
        SetAnimation(0);
        // Comes before the round is ended, while the round is still open.
        RequeueRoundEquips();
        if (m_pCombatRound != nullptr) {
            m_pCombatRound->EndCombatRound();
        }
        break;
    case kCastSpell:
    case kUseItem:
        // Casting and using an item share this clean-up, as AddCastSpellActions and
        // AddUseItemActions both set the attempted spell target.
        m_oidAttemptedSpellTarget = QD_OBJECT_INVALID;
        m_oidItemSpellTarget = QD_OBJECT_INVALID;
        if (m_pCombatRound != nullptr) {
            m_pCombatRound->RemoveSpellActions();
        }
        SetAnimation(0);
        m_bActionPhase = 0;
        RequeueRoundEquips();
        m_bItemUseStarted = 0;
        Log(l_nId == kCastSpell ? "Attempted Spell Target Cleared because action cancelled\n"
                                : "Attempted Item Spell Target Cleared because action cancelled\n");
        break;
    case 20:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 38:
    case 39:
    case 54:
    case 56:
        SetAnimation(0);
        m_bActionPhase = 0;
        // These actions share the animation and phase reset, but 20, 54 and 56 are left out of the
        // message that clears the timed action bar. It goes only to a creature its player controls
        // at the moment.
        if (l_nId != 20 && l_nId != 54 && l_nId != 56 && GetIsPlayerControlled() && l_pPlayer != nullptr) {
            if (CQDSMessage* l_pMessage = qdscreature_internal::Message()) {
                l_pMessage->SendTimedActionBar(qdscreature_internal::PlayerNumber(l_pPlayer), 0, 0, 0);
            }
        }
        break;
    case kCombatModeAction: SetCombatMode(0, 1); break;
    case kSit: {
        if (CQDSArea* l_pArea = GetArea()) {
            float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
            // Looks for walkable ground within 20 of the seat so the creature is not left standing
            // inside it. If none is found it stays where it is.
            if (l_pArea->FindNearestWalkablePoint(m_vPosition, 20.0f, l_vPoint) != 0) {
                SetPosition(l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
            }
        }
        if (CQDSPlaceable* l_pSeat = GetServerPlaceable(a_pNode->GetObjectId(0))) {
            l_pSeat->m_oidOccupant = QD_OBJECT_INVALID;
        }
        // Cleared before the ambient state is updated: while a seat is recorded, SetAnimation
        // refuses every result but 36 and the sitting pose would remain.
        m_oidOpenSitObject = QD_OBJECT_INVALID;
        // Standing up ends the sitting pose.
        UpdateAmbientAnimState();
        break;
    }
    // Feedback 20: the rest was interrupted.
    case 42: InterruptRest(20); break;
    case 59: ReturnGoldItem(a_pNode->GetObjectId(2)); break;
    default: break;
    }
    // Only the move at the head has the creature walking. Clearing one that still waits must not
    // stop the animation of the action in progress.
    if (l_nId == kMoveToPoint && a_bIsHead != 0 && l_pPlayer != nullptr) {
        SetAnimation(0);
    }
    // Whatever action is cleared, the orientation lock goes with it, so the creature does not keep
    // facing the object of a cancelled order.
    const uint32_t l_oidLock = GetLockOrientationToObject();
    if (l_oidLock != QD_OBJECT_INVALID) {
        LogFormat("ORIENTATION LOCK: ClearAction unlock %x (was %x)\n", m_idSelf, l_oidLock);
        SetLockOrientationTarget(QD_OBJECT_INVALID);
    }
    // The start stamp belongs to the action at the head. Zeroing it lets the next one take its own
    // start time, while clearing a later node leaves the running action's time alone.
    if (a_bIsHead != 0) {
        m_nActionStartDay = 0;
        m_nActionStartTime = 0;
    }
    return 1;
}

// ---- Action state ----

void CQDSCreature::UpdateActionState(uint32_t a_nActionId, uint32_t a_oidTarget)
{
    // Folds one action into the state, which can only rise: idle, moving, attacking, busy. A queue
    // of move, attack, move goes to 1, then 2, and stays 2. The first busy action found wins, so a
    // later one cannot replace it.
    if (m_nActionState >= kStateBusy) {
        return;
    }
    if (const uint8_t l_nBusy = BusyState(a_nActionId)) {
        m_nActionState = l_nBusy;
        // A busy state has no attack target, so one set by an attack earlier in the queue is
        // dropped.
        m_oidActionStateTarget = QD_OBJECT_INVALID;
        return;
    }
    if (a_nActionId == kMoveToPoint || a_nActionId == kDrive) {
        if (m_nActionState == kStateIdle) {
            m_nActionState = kStateMoving;
        }
    } else if (a_nActionId == kAttack || a_nActionId == kCombatModeAction) {
        if (m_nActionState == kStateIdle || m_nActionState == kStateMoving) {
            m_nActionState = kStateAttacking;
            // A combat-mode action also shows as attacking but names no target, so
            // AddAttackActions does not take it for an attack on a given creature.
            m_oidActionStateTarget = a_nActionId == kAttack ? a_oidTarget : QD_OBJECT_INVALID;
        }
    }
}

// Starts again from idle and folds in every queued node, then the current action. Call it before
// reading m_nActionState where the queue may have changed since.
void CQDSCreature::RecomputeActionState()
{
    m_nActionState = kStateIdle;
    m_oidActionStateTarget = QD_OBJECT_INVALID;
    CTavLinkedList<CQDSActionNode>& r_queue = GetActionQueue();
    for (TavListPos l_pos = r_queue.GetHeadPos(); l_pos != nullptr; r_queue.GetNext(l_pos)) {
        const CQDSActionNode* l_pNode = r_queue.GetAtPos(l_pos);
        // Parameter 0 is an object id for an attack but a float for a move, so it is read as an id
        // only for attacks.
        UpdateActionState(l_pNode->m_nActionId, l_pNode->m_nActionId == kAttack ? l_pNode->GetObjectId(0)
                                                                               : QD_OBJECT_INVALID);
    }
    // Comes last, so the current action can still raise the state but cannot replace the target
    // that a queued attack has already set.
    if (m_pCurrentAction != nullptr) {
        UpdateActionState(m_pCurrentAction->m_nActionId, m_pCurrentAction->m_nActionId == kAttack
                                                              ? m_pCurrentAction->GetObjectId(0)
                                                              : QD_OBJECT_INVALID);
    }
}

// Kinds 1 and 2 give way to a busy action such as a cast: the queue is cleared only if the state
// is idle, moving or attacking. Kinds 4 and 8 clear it regardless, and other values do nothing.
// The kinds are compared as whole numbers, so 3 is not 1 and 2 together.
void CQDSCreature::ClearActionsForPlayerInput(int32_t a_nKind)
{
    if (ActionPlayer(m_idSelf) == nullptr) {
        return;
    }
    RecomputeActionState();
    if (((a_nKind == 1 || a_nKind == 2) && m_nActionState < kStateBusy) || a_nKind == 4 || a_nKind == 8) {
        ClearAllActions();
    }
}

// ---- Using an item ----

int CQDSCreature::AddUseItemActions(uint32_t a_oidItem, int32_t a_nPropertyIndex, int32_t a_nSubIndex,
                                    const float* a_vTarget, uint32_t a_oidTarget, int a_bAreaTarget)
{
    CQDSItem* l_pItem = GetServerItem(a_oidItem);
    if (l_pItem == nullptr) {
        return 0;
    }
    m_oidAttemptedSpellTarget = QD_OBJECT_INVALID;
    m_oidItemSpellTarget = QD_OBJECT_INVALID;
    const int32_t l_nBaseItem = l_pItem->m_nBaseItem;
    // These two base items are treated as drinks: a polymorphed player may still use them, and
    // they take a short wait instead of waiting for the round.
    const bool l_bDrink = l_nBaseItem == 49 || l_nBaseItem == 104;
    if (m_bPolymorphed != 0 && GetIsPlayerControlled() && !l_bDrink) {
        return 0;
    }
    float l_vPoint[3] = {a_vTarget[0], a_vTarget[1], a_vTarget[2]};
    // A game master skips this whole block, so the point stays the one the caller gave and the
    // target is tested neither for existence nor for being hidden.
    if (!IsGameMaster(this) && a_oidTarget != QD_OBJECT_INVALID) {
        CQDSObject* l_pTarget = ActionObject(a_oidTarget);
        if (l_pTarget == nullptr) {
            return 0;
        }
        // Same rule as for casting: a target in another area must be an item the user holds, and
        // the user's own position then serves as the point.
        if (l_pTarget->m_oidArea != m_oidArea) {
            if (!IsCarriedBy(a_oidTarget, m_idSelf)) {
                return 0;
            }
            for (int i = 0; i < 3; ++i) {
                l_vPoint[i] = m_vPosition[i];
            }
        } else {
            for (int i = 0; i < 3; ++i) {
                l_vPoint[i] = l_pTarget->m_vPosition[i];
            }
        }
        if (IsHiddenTarget(this, a_oidTarget)) {
            return 0;
        }
    }
    // The spell is taken from the item's property, and its range letter then decides how close the
    // user must come.
    const int32_t l_nSpell = qdscreature_internal::ItemPropertySpell(a_oidItem, a_nPropertyIndex);
    CQDSpell* l_pSpell = g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr
                             ? g_pRules->m_pSpellArray->GetSpell(l_nSpell)
                             : nullptr;
    // Last refusal, placed before the first node is queued, so a failed use leaves the queue
    // untouched.
    if (l_pSpell == nullptr || GetArea() == nullptr || m_bCommandable == 0) {
        return 0;
    }
    float l_fRange = GetSpellRange(l_pSpell->m_sRange, a_oidTarget);
    const float l_fDX = l_vPoint[0] - m_vPosition[0];
    const float l_fDY = l_vPoint[1] - m_vPosition[1];
    const float l_fDZ = l_vPoint[2] - m_vPosition[2];
    // Carries the group to the first node queued: a new group if no walk is needed, or the group
    // opened by the walk. All later nodes join it.
    uint16_t l_nGroup = kNewGroup;
    if (l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ > l_fRange * l_fRange) {
        AddMoveToPointAction(kNewGroup, l_vPoint[0], l_vPoint[1], l_vPoint[2], m_oidArea, a_oidTarget, 1, l_fRange,
                             0.0f);
        l_nGroup = kLastGroup;
    }
    uint32_t l_oidArea = m_oidArea;
    uint32_t l_oidNone = QD_OBJECT_INVALID;
    uint32_t l_oidTarget = a_oidTarget;
    uint32_t l_oidItem = a_oidItem;
    int32_t l_nOne = 1;
    if (a_oidTarget == QD_OBJECT_INVALID) {
        // Queued even when the user is already in range, unlike the approach that
        // AddCastSpellActions adds at the tail, so an in-range check comes before the facing in
        // each use.
        AddAction(kMoveToPointInRange, l_nGroup,
                  {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                   {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                   {CQDSActionNode::PARAM_OBJECT, &l_oidNone},
                   {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                   {CQDSActionNode::PARAM_FLOAT, &l_fRange}});
        AddAction(kFacePoint, kLastGroup,
                  {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                   {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]}});
    } else {
        AddAction(kMoveToObjectInRange, l_nGroup,
                  {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
                   {CQDSActionNode::PARAM_INTEGER, &l_nOne},
                   {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                   {CQDSActionNode::PARAM_FLOAT, &l_fRange},
                   {CQDSActionNode::PARAM_INTEGER, &l_nOne}});
        AddAction(kFaceObject, kLastGroup, {{CQDSActionNode::PARAM_OBJECT, &l_oidTarget}});
    }
    if (l_bDrink) {
        // A drink waits one second where other items wait for the end of the combat round.
        float l_fSecond = 1.0f;
        AddAction(kWait, kLastGroup, {{CQDSActionNode::PARAM_FLOAT, &l_fSecond}});
    } else {
        AddAction(kWaitForRound, kLastGroup);
    }
    int32_t l_nProperty = a_nPropertyIndex;
    int32_t l_nSub = a_nSubIndex;
    // The last two hold the world time the use starts at, which the use stores on its first run:
    // without them the use has nowhere to keep it and fails.
    int32_t l_nStartDay = 0;
    int32_t l_nStartTime = 0;
    // The order is the node's layout: 0 the item, 1 and 2 the property and sub-index, 3 the
    // target, 4 to 6 the point, 7 and 8 the start day and time. ClearAction handles this node
    // together with the cast node.
    AddAction(kUseItem, kLastGroup,
              {{CQDSActionNode::PARAM_OBJECT, &l_oidItem},
               {CQDSActionNode::PARAM_INTEGER, &l_nProperty},
               {CQDSActionNode::PARAM_INTEGER, &l_nSub},
               {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
               {CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
               {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
               {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
               {CQDSActionNode::PARAM_INTEGER, &l_nStartDay},
               {CQDSActionNode::PARAM_INTEGER, &l_nStartTime}});
    // As with a cast, an area use records the area's id. It is set after the nodes are queued and
    // reset by ClearAction if the use is cancelled.
    m_oidAttemptedSpellTarget = a_bAreaTarget != 0 ? m_oidArea : a_oidTarget;
    LogFormat("Attempted Spell Target Set To: %x\n", m_oidAttemptedSpellTarget);
    return 1;
}
