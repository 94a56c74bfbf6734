// Spell announcements, projectile times, miss points and the object's list of visual effects.
#include <algorithm>
#include <cmath>

#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdfeedbackmessage.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverobject/qdseffectlisthandler.h"
#include "tavbase/twoda.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/serveraimaster.h"
#include "servermessages/qdsmessage.h"
#include "serverapp/qdsplayer.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"

namespace qdsobject_spellcast {

constexpr float kTwoPi = 6.2831853f;
// Squared form of 45 units, because SquaredDistance never takes the root. Any other range has to
// be squared before it is compared with that result.
constexpr float kProjectileRangeSquared = 2025.0f;
constexpr uint32_t kSlotRightHand = 0x10;

float SquaredDistance(const float* a_vA, const float* a_vB)
{
    const float l_fX = a_vA[0] - a_vB[0];
    const float l_fY = a_vA[1] - a_vB[1];
    const float l_fZ = a_vA[2] - a_vB[2];
    return l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ;
}

// Resolves an id to a server object. A missing application, an id that finds nothing and an object
// with no server side all give null, so callers have one test to make.
CQDSObject* ServerObject(uint32_t a_oid)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Whether the item lies in the creature's inventory or is equipped.
bool IsCarriedBy(CQDSCreature* a_pCreature, uint32_t a_oidItem)
{
    // An id that names no item gives false, so creatures, doors and the invalid id can be passed
    // without a check beforehand.
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSItem* l_pItem = l_pApp != nullptr ? l_pApp->GetItemById(a_oidItem) : nullptr;
    return l_pItem != nullptr && l_pItem->m_oidPossessor == a_pCreature->m_idSelf;
}

float Length(const float* a_v)
{
    return std::sqrt(a_v[0] * a_v[0] + a_v[1] * a_v[1] + a_v[2] * a_v[2]);
}

void Normalise(float* a_v)
{
    // A zero vector has no direction and is left as it is, which avoids a division by zero.
    // GetMissLocation relies on this when attacker and target stand at the same place.
    const float l_fLength = Length(a_v);
    if (l_fLength > 0.0f) {
        a_v[0] /= l_fLength;
        a_v[1] /= l_fLength;
        a_v[2] /= l_fLength;
    }
}

}  // namespace qdsobject_spellcast

// Runs once per cast: m_bSpellAnnounced blocks a second call until CastSpellAtTarget clears it. In
// identify-only mode the observers merely learn of the spell. Otherwise feedback, the projectile
// message and a delayed impact event go out, and a_bSilent holds back the feedback alone.
// m_nProjectileTime must already be computed, since both the message and the event use it.
void CQDSObject::AnnounceSpellCast(int32_t a_nSpellId, float a_fX, float a_fY, float a_fZ, uint32_t a_oidTarget,
                                   uint32_t /*a_oidSource*/, uint32_t a_oidSecond, int a_bIdentifyOnly,
                                   int /*a_nUnused*/, int a_bProjectileKind, int a_bSilent)
{
    int l_bModel = 0;
    int32_t l_nPath = 0;
    int l_bAnnounce = 0;
    // An unknown spell leaves before the flag is set, so m_bSpellAnnounced keeps its value.
    if (GetSpellProjectile(a_nSpellId, l_bModel, l_nPath, l_bAnnounce) == 0) {
        return;
    }
    const uint8_t l_nKind = a_bProjectileKind != 0 ? 7 : 6;
    if (m_bSpellAnnounced == 1) {
        return;
    }
    CQDSCreature* l_pCaster = AsServerCreature();
    if (a_bIdentifyOnly != 0) {
        if (l_pCaster != nullptr) {
            IdentifySpellForObservers(a_nSpellId);
        }
    } else {
        if (a_bSilent == 0 && l_pCaster != nullptr) {
            NotifySpellObservers(a_nSpellId, a_oidTarget, a_oidSecond);
        }
        float l_vStart[3] = {m_vPosition[0], m_vPosition[1], m_vPosition[2]};
        // In this animation the projectile leaves from 0.4 units ahead of the object and 0.6 above
        // its position. At the origin with orientation (1, 0, 0) the start becomes (0.4, 0, 0.6).
        if (m_nAnimation == 10) {
            for (int i = 0; i < 3; ++i) {
                l_vStart[i] += 0.4f * m_vOrientation[i];
            }
            l_vStart[2] += 0.6f;
        }
        CQDSObject* l_pTarget = qdsobject_spellcast::ServerObject(a_oidTarget);
        bool l_bSend = true;
        float l_vEnd[3] = {a_fX, a_fY, a_fZ};
        // With the announce value at 1 the projectile flies to where the target is now, not to the
        // coordinates handed in.
        if (l_bAnnounce == 1 && l_pTarget != nullptr) {
            for (int i = 0; i < 3; ++i) {
                l_vEnd[i] = l_pTarget->m_vPosition[i];
            }
        } else if (l_pTarget != nullptr && l_pTarget->AsServerItem() != nullptr) {
            // An item the caster carries needs no projectile, so no message is sent. The impact
            // event below is still queued, and ComputeProjectileTime has given that case a time of
            // 0.
            l_bSend = !(l_pCaster != nullptr && qdsobject_spellcast::IsCarriedBy(l_pCaster, a_oidTarget));
            for (int i = 0; i < 3; ++i) {
                l_vEnd[i] = m_vSpellTargetPosition[i];
            }
        }
        if (l_bSend) {
            SendSpellProjectile(a_oidTarget, l_vStart, l_vEnd, m_nProjectileTime, l_nKind, a_nSpellId);
        }
        // The impact data travels as an event the object sends to itself, delayed by the flight
        // time, so that the impact falls together with the projectile's arrival. It keeps the
        // coordinates passed in, even where l_vEnd was replaced by the target's position.
        auto* l_pImpact = new CQDSSpellScriptData;
        l_pImpact->m_nSpellId = a_nSpellId;
        l_pImpact->m_nFeatId = static_cast<uint16_t>(m_nSpellFeedbackWord);
        l_pImpact->m_oidCaster = m_idSelf;
        l_pImpact->m_oidTarget = a_oidTarget;
        l_pImpact->m_oidItem = a_oidSecond;
        l_pImpact->m_vTargetPosition[0] = a_fX;
        l_pImpact->m_vTargetPosition[1] = a_fY;
        l_pImpact->m_vTargetPosition[2] = a_fZ;
        // g_pRules and its spell array need no null test here: GetSpellProjectile returned 1
        // above, which it does only when both exist.
        if (const CQDSpell* l_pSpell = g_pRules->m_pSpellArray->GetSpell(a_nSpellId)) {
            l_pImpact->m_sScript = GetImpactScript(*l_pSpell);
        }
        l_pImpact->m_oidArea = GetArea() != nullptr ? m_oidArea : QD_OBJECT_INVALID;
        CServerTavApp* l_pApp = GetServerTavApp();
        CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
        // A negative time is raised to 0 before the cast, because as an unsigned number it would
        // turn into a delay of many days.
        const uint32_t l_nDelay = m_nProjectileTime > 0 ? static_cast<uint32_t>(m_nProjectileTime) : 0;
        // Once the event is accepted the data is no longer this method's to free. Only when there
        // is no AI master, or the queue refuses the event, is it deleted here.
        if (l_pMaster == nullptr ||
            l_pMaster->AddEventAfterDelay(0, l_nDelay, m_idSelf, m_idSelf, QD_AI_EVENT_SPELL, l_pImpact) == 0) {
            delete l_pImpact;
        }
    }
    m_bSpellAnnounced = 1;
}

// Stores the cast on the object, computes the flight time and then announces. The order matters:
// ComputeProjectileTime works from the stored target id and position, and AnnounceSpellCast uses
// the time it leaves behind. A countered cast takes the identify-only route, so it sends no
// projectile and queues no impact.
void CQDSObject::CastSpellAtTarget(int32_t a_nSpellId, const float* a_vTarget, uint32_t a_oidTarget,
                                   uint8_t a_nClassSlot, int32_t a_nProjectilePath, int a_bCountered)
{
    SetCurrentSpellId(a_nSpellId);
    m_oidSpellTarget = a_oidTarget;
    for (int i = 0; i < 3; ++i) {
        m_vSpellTargetPosition[i] = a_vTarget[i];
    }
    m_nSpellClass = a_nClassSlot;
    // Opens the way for the announcement of this cast; with the flag left at 1 by the previous
    // one, AnnounceSpellCast would return at once.
    m_bSpellAnnounced = 0;
    // Path 7 is the only one taken from the argument. For any other value the override is 0 and
    // the spell's own path type decides the speed.
    const int l_bPathSeven = a_nProjectilePath == 7 ? 1 : 0;
    ComputeProjectileTime(l_bPathSeven != 0 ? 7 : 0);
    AnnounceSpellCast(a_nSpellId, a_vTarget[0], a_vTarget[1], a_vTarget[2], a_oidTarget, m_idSelf, QD_OBJECT_INVALID,
                      a_bCountered != 0 ? 1 : 0, 0, l_bPathSeven, 0);
}

// Sets m_nProjectileTime in milliseconds from the distance between the object and its stored spell
// target. The base speed grows with the logarithm of the distance, so far shots fly faster. At 10
// units it is 3 * 2.303 + 2 = 8.91, giving about 1122 ms. For an unknown spell the former time
// stays in place.
void CQDSObject::ComputeProjectileTime(uint8_t a_nKindOverride)
{
    int l_bModel = 0;
    int32_t l_nPath = 0;
    int l_bAnnounce = 0;
    if (GetSpellProjectile(m_nSpellId, l_bModel, l_nPath, l_bAnnounce) == 0) {
        return;
    }
    CQDSCreature* l_pCaster = AsServerCreature();
    // Without a projectile model, or with a target item the caster carries, nothing flies and the
    // impact comes without delay.
    if (l_bModel == 0 || (l_pCaster != nullptr && qdsobject_spellcast::IsCarriedBy(l_pCaster, m_oidSpellTarget))) {
        m_nProjectileTime = 0;
        return;
    }
    CQDSObject* l_pTarget = qdsobject_spellcast::ServerObject(m_oidSpellTarget);
    // A target that still exists is measured at its present position; otherwise the point stored
    // by CastSpellAtTarget serves.
    const float* l_vTo = l_pTarget != nullptr ? l_pTarget->m_vPosition : m_vSpellTargetPosition;
    const float l_vDelta[3] = {l_vTo[0] - m_vPosition[0], l_vTo[1] - m_vPosition[1], l_vTo[2] - m_vPosition[2]};
    const float l_fDistance = qdsobject_spellcast::Length(l_vDelta);
    // ln(0) is minus infinity: the speed is then not positive and the flight takes 1 ms.
    float l_fSpeed = l_fDistance > 0.0f ? 3.0f * std::log(l_fDistance) + 2.0f : -1.0f;
    const int32_t l_nKind = a_nKindOverride != 0 ? a_nKindOverride : l_nPath;
    switch (l_nKind) {
    case 1: l_fSpeed *= 2.0f; break;
    case 5: l_fSpeed *= 1.5f; break;
    case 8: l_fSpeed *= 0.8f; break;
    // Half the distance as speed makes the flight 2000 ms whatever the range: 10 units at speed 5,
    // or 30 units at speed 15.
    case 7: l_fSpeed = l_fDistance * 0.5f; break;
    case 3: m_nProjectileTime = 2000; return;
    default: break;
    }
    // The logarithm pulls the speed below 0 at short range. At 0.5 units it is 3 * -0.693 + 2 =
    // -0.08, so the time becomes 1 ms instead of a negative number.
    if (l_fSpeed <= 0.0f) {
        m_nProjectileTime = 1;
        return;
    }
    // A speed just above 0 would give a time beyond any 32-bit count: it is held at a minute.
    const float l_fTime = std::min(l_fDistance / l_fSpeed * 1000.0f, 60000.0f);
    // The extra 2500 ms hangs on the spell's own path type, not on the override, and is added
    // after the one-minute limit. A path 6 spell over 10 units takes about 1122 + 2500 = 3622 ms.
    m_nProjectileTime = static_cast<int32_t>(l_fTime) + (l_nPath == 6 ? 2500 : 0);
}

// Picks a random point for a shot that misses. Beyond 10 units the point lies within 2 units of
// the target; nearer, the shot passes beside the target and flies on for 10 to 19 units. The point
// is then checked against the area's bounds and the line of sight. If either object is missing,
// the result is the origin.
void CQDSObject::GetMissLocation(uint32_t a_oidAttacker, uint32_t a_oidTarget, float* r_vPoint)
{
    using namespace qdsobject_spellcast;
    r_vPoint[0] = r_vPoint[1] = r_vPoint[2] = 0.0f;
    CQDSObject* l_pAttacker = ServerObject(a_oidAttacker);
    CQDSObject* l_pTarget = ServerObject(a_oidTarget);
    if (l_pAttacker == nullptr || l_pTarget == nullptr) {
        return;
    }
    // Half-width that a near miss must clear: 0.5 for objects that aren't creatures, otherwise the
    // creature's personal space less 0.1.
    float l_fSpace = 0.5f;
    if (CQDSCreature* l_pCreature = l_pTarget->AsServerCreature()) {
        l_fSpace = l_pCreature->GetCreaturePersonalSpace() - 0.1f;
    }
    const int32_t l_nM = qdv::CrtRand() % 2000;
    // l_nM runs from 0 to 1999, so the factor runs from 0.001 to 2.0 and the far miss never lands
    // exactly on the target's position.
    const float l_fFactor = static_cast<float>(l_nM + 1) * 0.001f;
    float l_vDelta[3] = {l_pTarget->m_vPosition[0] - l_pAttacker->m_vPosition[0],
                         l_pTarget->m_vPosition[1] - l_pAttacker->m_vPosition[1],
                         l_pTarget->m_vPosition[2] - l_pAttacker->m_vPosition[2]};
    const float l_fSquared = l_vDelta[0] * l_vDelta[0] + l_vDelta[1] * l_vDelta[1] + l_vDelta[2] * l_vDelta[2];
    // The limit is squared as well: 100 stands for 10 units, and the 25 further down for 5.
    if (l_fSquared > 100.0f) {
        float l_vN[3] = {l_vDelta[0], l_vDelta[1], l_vDelta[2]};
        Normalise(l_vN);
        // The direction's slope, not its angle: a vertical line (x 0) gives a slope of infinity
        // and the angle of a quarter turn.
        float l_fAngle = std::atan2(l_vN[0] != 0.0f ? l_vN[1] / l_vN[0] : INFINITY, 1.0f);
        // A turn of 0 to 2.093 radians, just under 120 degrees, to either side of the line of
        // fire. The far miss therefore falls beside or behind the target more often than in front
        // of it.
        const float l_fTurn = static_cast<float>(qdv::CrtRand() % 2094) * 0.001f;
        l_fAngle += qdv::CrtRand() % 2 == 0 ? l_fTurn : -l_fTurn;
        l_fAngle = std::fmod(l_fAngle, kTwoPi);
        // fmod keeps the sign of its first argument, so a negative angle is brought into the range
        // from 0 to a full turn here.
        if (l_fAngle < 0.0f) {
            l_fAngle += kTwoPi;
        }
        float l_vOffset[2] = {std::cos(l_fAngle), std::sin(l_fAngle)};
        // The slope is the same for opposite directions, so a shot towards negative x has to be
        // turned round. For direction (-1, 0) with no turn the angle is 0 and the offset (1, 0),
        // which becomes (-1, 0), beyond the target again.
        if (l_vN[0] < 0.0f) {
            l_vOffset[0] = -l_vOffset[0];
            l_vOffset[1] = -l_vOffset[1];
        }
        r_vPoint[0] = l_pTarget->m_vPosition[0] + l_vOffset[0] * l_fFactor;
        r_vPoint[1] = l_pTarget->m_vPosition[1] + l_vOffset[1] * l_fFactor;
    } else {
        float l_vSide[3] = {l_vDelta[0], l_vDelta[1], 0.0f};
        Normalise(l_vSide);
        // The horizontal line of fire turned by a quarter, then flipped at random, so that the
        // shot passes on the left or on the right.
        float l_vP[3] = {-l_vSide[1], l_vSide[0], 0.0f};
        if (qdv::CrtRand() % 2 != 0) {
            l_vP[0] = -l_vP[0];
            l_vP[1] = -l_vP[1];
        }
        for (float& l_f : l_vP) {
            l_f *= 1.0f + l_fSpace;
        }
        if (l_fSquared > 25.0f) {
            // Between 5 and 10 units the sideways step is stretched by a random factor from 1 to
            // just under 3, with l_nM as the upper limit of the draw.
            const float l_fGrow = static_cast<float>(l_nM > 0 ? qdv::CrtRand() % (l_nM + 1) : 0) * 0.001f;
            for (float& l_f : l_vP) {
                l_f += l_f * l_fGrow;
            }
        }
        // Adding the side step to the line of fire aims past the target. With the attacker at (0,
        // 0), the target at (4, 0) and a space of 0.5, the step is (0, 1.5) and the aim (4, 1.5),
        // or (0.936, 0.351) at length 1. At 10 units further the point is about (13.36, 3.51).
        for (int i = 0; i < 3; ++i) {
            l_vDelta[i] += l_vP[i];
        }
        Normalise(l_vDelta);
        const auto l_fFar = static_cast<float>(10 + qdv::CrtRand() % 10);
        r_vPoint[0] = l_pTarget->m_vPosition[0] + l_vDelta[0] * l_fFar;
        r_vPoint[1] = l_pTarget->m_vPosition[1] + l_vDelta[1] * l_fFar;
    }
    r_vPoint[2] = l_pTarget->m_vPosition[2] + 1.0f;
    CQDSArea* l_pArea = l_pAttacker->GetArea();
    // Area width and height count tiles of 10 units, so a width of 8 ends at x = 80. A point
    // outside is returned as computed, with no line of sight or ground height taken for it.
    if (l_pArea == nullptr || r_vPoint[0] < 0.0f || r_vPoint[1] < 0.0f ||
        r_vPoint[0] > 10.0f * static_cast<float>(l_pArea->m_nWidth) ||
        r_vPoint[1] > 10.0f * static_cast<float>(l_pArea->m_nHeight)) {
        return;
    }
    float l_vHit[3] = {0.0f, 0.0f, 0.0f};
    uint32_t l_oidDoor = QD_OBJECT_INVALID;
    // The line runs from 1 unit above the attacker to 1 unit above the target's base. A clear line
    // puts the point at the area's height there; a blocked one ends the shot where it struck.
    if (l_pArea->TestLineOfSight(l_pAttacker->m_vPosition[0], l_pAttacker->m_vPosition[1],
                                 l_pAttacker->m_vPosition[2] + 1.0f, r_vPoint[0], r_vPoint[1], r_vPoint[2], l_vHit,
                                 &l_oidDoor, a_oidAttacker, a_oidTarget, 0) != 0) {
        r_vPoint[2] = l_pArea->ComputeHeight(r_vPoint[0], r_vPoint[1], r_vPoint[2]);
    } else {
        r_vPoint[0] = l_vHit[0];
        r_vPoint[1] = l_vHit[1];
        r_vPoint[2] = l_vHit[2];
    }
}

// Each call adds a record of its own, even for an effect already listed. The list holds plain
// pointers, so the record lives until something deletes it, as RemoveVisualEffect does.
void CQDSObject::AddVisualEffect(uint32_t a_nVisualEffect, uint32_t a_nValue, uint8_t a_nByte)
{
    auto* l_pRecord = new CQDSVisualEffect;
    l_pRecord->m_nVisualEffect = a_nVisualEffect;
    l_pRecord->m_nValue = a_nValue;
    l_pRecord->m_nByte = a_nByte;
    m_lstVisualEffects.Add(l_pRecord);
}

// Removes one record at most, the last match in the list; an effect added twice needs two calls.
// Only the low 16 bits are compared, so 0x10005 and 5 count as the same effect.
void CQDSObject::RemoveVisualEffect(uint32_t a_nVisualEffect)
{
    for (int32_t i = m_lstVisualEffects.num - 1; i >= 0; --i) {
        if ((m_lstVisualEffects[i]->m_nVisualEffect & 0xffff) == (a_nVisualEffect & 0xffff)) {
            delete m_lstVisualEffects[i];
            m_lstVisualEffects.RemoveAt(i);
            return;
        }
    }
}

int CQDSObject::IsBeamOrProjectile(const CQDSVisualEffect* a_pRecord)
{
    if (a_pRecord == nullptr) {
        return 0;
    }
    const char l_cType = CQDSEffectListHandler::GetVisualType(static_cast<int32_t>(a_pRecord->m_nVisualEffect));
    return l_cType == 'B' || l_cType == 'P' ? 1 : 0;
}

// Reads the projectile data of a spell. On 0 the three outputs are left untouched, which is why
// callers give them values beforehand.
int CQDSObject::GetSpellProjectile(int32_t a_nSpell, int& r_bModel, int32_t& r_nPathType, int& r_bAnnounce)
{
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    if (l_pSpell == nullptr) {
        return 0;
    }
    // Only whether a model is named matters here: ComputeProjectileTime gives spells without one a
    // time of 0.
    r_bModel = l_pSpell->m_cProjectileModel.IsEmpty() ? 0 : 1;
    r_nPathType = l_pSpell->m_nProjectileType;
    r_bAnnounce = l_pSpell->m_nProjectile;
    return 1;
}

CTavString CQDSObject::GetImpactScript(const CQDSpell& a_spell)
{
    return a_spell.m_sImpactScript;
}

namespace qdsobject_spellcast {

constexpr float kObserverRangeSquared = 900.0f;
constexpr uint16_t kSkillSpellcraft = 16;
constexpr uint8_t kClassWizard = 10;
// The feedback kinds of a cast seen (caster, spell, item) and of a counterspeller's identification
// (caster, counterspeller, both spells, identified): each has a layout of its own.
constexpr uint32_t kFeedbackSpellCast = 8;
constexpr uint32_t kFeedbackIdentified = 12;

int SpellTableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    C2DA* l_pTable = l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pTable), 0) : nullptr;
    // Zeroed before the lookup, so a missing table leaves 0 in the output.
    r_nValue = 0;
    return l_pTable != nullptr ? l_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) : 0;
}

// Every player-owned creature of the caster's area within 30 units, with its player.
template <class Visit>
void ForObservingPlayers(CQDSObject* a_pCaster, Visit a_visit)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = a_pCaster->GetArea();
    if (l_pApp == nullptr || l_pArea == nullptr) {
        return;
    }
    // The list holds objects of many kinds. Ids that aren't creatures, and creatures without a
    // player, drop out below. A caster played by someone is visited too when it is in the list, at
    // distance 0.
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pObserver = l_pApp->GetCreatureById(l_pArea->m_aGameObjects[i]);
        CQDSPlayer* l_pPlayer = l_pObserver != nullptr ? l_pApp->GetPlayerByObjectId(l_pObserver->m_idSelf) : nullptr;
        if (l_pPlayer == nullptr) {
            continue;
        }
        // Height counts as well: an observer 20 units away and 25 above has 400 + 625 = 1025,
        // which is over 900.
        float l_fSquared = 0.0f;
        for (int j = 0; j < 3; ++j) {
            const float l_fD = l_pObserver->m_vPosition[j] - a_pCaster->m_vPosition[j];
            l_fSquared += l_fD * l_fD;
        }
        if (l_fSquared <= kObserverRangeSquared) {
            a_visit(l_pObserver, l_pPlayer);
        }
    }
}

// The record to the player as feedback of that kind.
void SendToPlayer(CQDSPlayer* a_pPlayer, uint32_t a_nKind, CQDFeedbackMessage* a_pRecord)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pWriter == nullptr || a_pPlayer == nullptr) {
        return;
    }
    // The record is a local of the calling lambda, so the pointer is good only for the length of
    // this call.
    l_pWriter->SendFeedbackMessage(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), a_nKind, a_pRecord, nullptr);
}

}  // namespace qdsobject_spellcast

// Tells the players around the caster about a countered spell, once for each counterspeller. Two
// counterspellers and three players in range make six messages, each with a roll of its own.
void CQDSObject::IdentifySpellForObservers(int32_t a_nSpell)
{
    using namespace qdsobject_spellcast;
    CQDSCreature* l_pCaster = AsServerCreature();
    const CQDSpell* l_pSpell =
        g_pRules != nullptr && g_pRules->m_pSpellArray != nullptr ? g_pRules->m_pSpellArray->GetSpell(a_nSpell) : nullptr;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pCaster == nullptr || l_pSpell == nullptr || l_pApp == nullptr) {
        return;
    }
    int32_t l_nInnate = 0;
    SpellTableInt("spells", a_nSpell, "Innate", l_nInnate);
    int32_t l_nOpposite = -1;
    SpellTableInt("spellschools", l_pSpell->m_nSchool, "Opposition", l_nOpposite);
    // The count is held to the size of the array, so that a larger number can't read past its end.
    const int32_t l_nCount = std::min<int32_t>(l_pCaster->m_nCounterspellerCount, CQDSCreature::kCounterspellers);
    for (int32_t l_nSlot = 0; l_nSlot < l_nCount; ++l_nSlot) {
        CQDSCreature* l_pWatcher = l_pApp->GetCreatureById(l_pCaster->m_aCounterspellers[l_nSlot]);
        if (l_pWatcher == nullptr) {
            continue;
        }
        ForObservingPlayers(this, [&](CQDSCreature* l_pObserver, CQDSPlayer* l_pPlayer) {
            int32_t l_nScore = l_pObserver->m_pStats != nullptr
                                   ? l_pObserver->m_pStats->GetSkillRank(kSkillSpellcraft, nullptr, 0)
                                   : 0;
            CQDSCreatureStats* l_pStats = l_pObserver->m_pStats;
            for (uint8_t i = 0; l_pStats != nullptr && i < l_pStats->GetNumClasses(); ++i) {
                const CQDSCreatureClass* l_pClass = l_pStats->GetClassInfo(i);
                if (l_pClass != nullptr && l_pClass->m_nClass == kClassWizard) {
                    // A wizard of the spell's own school gains 2, one whose school is opposed to
                    // it loses 5. The search ends at the first wizard class, so the adjustment
                    // applies once.
                    l_nScore += l_pClass->m_nSchool == l_pSpell->m_nSchool ? 2
                                : l_pClass->m_nSchool == l_nOpposite     ? -5
                                                                         : 0;
                    break;
                }
            }
            // A roll of 1 to 20 plus the score must reach 15 plus the innate level. For a level 3
            // spell, rank 8 and the matching school give 10 against 18, so an 8 is enough. The
            // caster and the counterspeller always know the spell, though the roll is still drawn
            // for them.
            const bool l_bIdentified = (qdv::CrtRand() % 20 + 1) + l_nScore >= l_nInnate + 15 ||
                                       l_pObserver == l_pCaster || l_pObserver == l_pWatcher;
            CQDFeedbackMessage l_record;
            l_record.SetObjectID(0, l_pCaster->m_idSelf);
            l_record.SetInteger(0, a_nSpell);
            l_record.SetObjectID(1, l_pWatcher->m_idSelf);
            l_record.SetInteger(1, l_pWatcher->m_nSpellId);
            l_record.SetInteger(2, l_bIdentified ? 1 : 0);
            SendToPlayer(l_pPlayer, kFeedbackIdentified, &l_record);
        });
    }
}

// Sends the cast to the players in range whose creature sees the caster. Nothing is sent for a
// DM's cast.
void CQDSObject::NotifySpellObservers(int32_t a_nSpell, uint32_t a_oidTarget, uint32_t a_oidSecond)
{
    using namespace qdsobject_spellcast;
    CQDSCreature* l_pCaster = AsServerCreature();
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pCaster == nullptr || l_pApp == nullptr || (l_pCaster->m_pStats != nullptr && l_pCaster->m_pStats->m_bIsDM != 0)) {
        return;
    }
    uint32_t l_oidFirst = l_pCaster->m_idSelf;
    CQDSCreature* l_pTarget = l_pApp->GetCreatureById(a_oidTarget);
    CQDSItem* l_pItem = l_pApp->GetItemById(a_oidSecond);
    // When the target serves the caster and the item is of one of these two base types, the
    // message names the target in place of the caster. The sight test below still looks at the
    // caster.
    if (l_pTarget != nullptr && l_pTarget->m_oidMaster == l_pCaster->m_idSelf && l_pItem != nullptr &&
        (l_pItem->m_nBaseItem == 49 || l_pItem->m_nBaseItem == 104)) {
        l_oidFirst = l_pTarget->m_idSelf;
    }
    ForObservingPlayers(this, [&](CQDSCreature* l_pObserver, CQDSPlayer* l_pPlayer) {
        const CQDSPerceptionEntry* l_pEntry = l_pObserver->GetPerceptionEntry(l_pCaster->m_idSelf);
        if (l_pEntry == nullptr || (l_pEntry->m_nFlags & CQDSPerceptionEntry::kSeen) == 0) {
            return;
        }
        CQDFeedbackMessage l_record;
        l_record.SetObjectID(0, l_oidFirst);
        l_record.SetObjectID(1, a_oidSecond);
        l_record.SetInteger(0, a_nSpell);
        // The integers start at 0 so that each one is defined even when a_oidSecond is set but
        // finds no item.
        l_record.SetInteger(1, 0);
        l_record.SetInteger(2, 0);
        l_record.SetInteger(3, 0);
        if (a_oidSecond == QD_OBJECT_INVALID) {
            int32_t l_nTimes = 0;
            for (int32_t i = 0; i < l_pCaster->m_lstAssociates.num; ++i) {
                l_nTimes += l_pCaster->m_lstAssociates[i] == l_pObserver->m_idSelf ? 1 : 0;
            }
            // Without an item this marks observers who are the caster's associates, and only those
            // listed exactly once.
            l_record.SetInteger(1, l_nTimes == 1 ? 1 : 0);
        } else if (l_pItem != nullptr) {
            CQDSCreature* l_pOwner = l_pApp->GetCreatureById(l_pItem->m_oidPossessor);
            // With an item the same integer tells whether its possessor is the caster or a
            // creature whose master is the caster.
            l_record.SetInteger(1, l_pOwner != nullptr && (l_pOwner == l_pCaster || l_pOwner->m_oidMaster == l_pCaster->m_idSelf)
                                       ? 1
                                       : 0);
            l_record.SetInteger(3, l_pItem->m_nBaseItem);
        }
        SendToPlayer(l_pPlayer, kFeedbackSpellCast, &l_record);
    });
}

// Sends the projectile to each player whose creature is within 45 units of either end of the
// flight. Unlike NotifySpellObservers it asks for no perception of the caster.
void CQDSObject::SendSpellProjectile(uint32_t a_oidTarget, const float* a_vStart, const float* a_vEnd,
                                     int32_t a_nTime, uint8_t a_nKind, int32_t a_nSpell)
{
    using namespace qdsobject_spellcast;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = GetArea();
    CQDSMessage* l_pWriter = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pArea == nullptr || l_pWriter == nullptr) {
        return;
    }
    // 255 goes out when the object isn't a creature or has nothing in its right hand.
    uint8_t l_nBaseItem = 255;
    CQDSCreature* l_pCaster = AsServerCreature();
    if (l_pCaster != nullptr && l_pCaster->m_pEquippedItems != nullptr) {
        if (CQDSItem* l_pRight = l_pCaster->m_pEquippedItems->GetItemInSlot(kSlotRightHand); l_pRight != nullptr) {
            l_nBaseItem = static_cast<uint8_t>(l_pRight->m_nBaseItem);
        }
    }
    for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
        CQDSCreature* l_pWatcher = l_pApp->GetCreatureById(l_pArea->m_aGameObjects[i]);
        CQDSPlayer* l_pPlayer = l_pWatcher != nullptr ? l_pApp->GetPlayerByObjectId(l_pWatcher->m_idSelf) : nullptr;
        if (l_pPlayer == nullptr) {
            continue;
        }
        // Either end is enough: on a 70-unit shot, a watcher 60 units from the start but 20 from
        // the end still gets it.
        if (SquaredDistance(l_pWatcher->m_vPosition, a_vStart) <= kProjectileRangeSquared ||
            SquaredDistance(l_pWatcher->m_vPosition, a_vEnd) <= kProjectileRangeSquared) {
            l_pWriter->SendSpellProjectile(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), m_idSelf,
                                           a_oidTarget, a_vStart, a_vEnd, a_nTime, a_nKind, a_nSpell, l_nBaseItem);
        }
    }
}
