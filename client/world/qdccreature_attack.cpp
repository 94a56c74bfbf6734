// The creature's attacks as the server's combat records describe them: each record is played as a
// concrete swing chosen from the distance to the target, the weapon and the side of the last swing,
// stretched to the duration the server asked for, and its target answers with a parry, a dodge, a
// shield block or a hit reaction from the side the blow comes from.
#include <cmath>
#include <initializer_list>
#include <memory>

#include "clientapp/qdclientapp.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"
#include "tavbase/twoda.h"

namespace qdccreature_attack {

// Animation ids of the attacks and replies.
constexpr uint16_t kReady = 1;
// A request rather than a swing of its own: ChooseAttackAnimation swaps it for one of the concrete
// ids below according to range, weapon and swing side.
constexpr uint16_t kAttackRequest = 9;
constexpr uint16_t kWhirlwind = 92;
constexpr uint16_t kSlashLeft = 200;
constexpr uint16_t kSlashRight = 201;
constexpr uint16_t kStab = 202;
constexpr uint16_t kCloseHigh = 203;
constexpr uint16_t kCloseLow = 204;
constexpr uint16_t kReach = 205;
constexpr uint16_t kParryLeft = 206;
constexpr uint16_t kParryRight = 207;
constexpr uint16_t kDodgeHigh = 209;
constexpr uint16_t kDodgeLow = 210;
constexpr uint16_t kHitLeft = 213;
constexpr uint16_t kHitRight = 214;
constexpr uint16_t kHitFront = 215;
constexpr uint16_t kHitBehind = 216;
constexpr uint16_t kHitLyingFaceDown = 217;
constexpr uint16_t kHitLyingOnBack = 218;
constexpr uint16_t kOverlayAttack = 254;
constexpr uint16_t kShieldBlock = 262;
constexpr uint16_t kKickLeft = 263;
constexpr uint16_t kKickRight = 264;
constexpr uint16_t kKickStab = 265;
constexpr uint16_t kShortAnimation = 271;
// Reaction codes of the records.
constexpr uint16_t kReactDodge = 11;
// The reaction codes arrive in m_nReactionAnimation, the same field that later holds the animation
// id of the reply. The choosers overwrite the code with the id, so a caller that still needs the
// code must read it first.
constexpr uint16_t kReactParry = 12;
constexpr uint16_t kReactHit = 14;
// Sound-set entries of the attack grunts.
constexpr uint16_t kFirstGruntEntry = 11;
constexpr uint32_t kSpellCastMs = 500;
constexpr uint32_t kShortAnimationMs = 50;
constexpr uint32_t kKnockdownMs = 1000;
constexpr uint8_t kMonkClass = 5;
// Slack on both sides of the preferred attack distance, so small differences in position still
// count as in reach.
constexpr float kRangeTolerance = 0.25f;
// A blow from within this cosine of the facing comes from the front (or from behind).
constexpr float kFrontCosine = 0.707f;
// Units per second of a thrown weapon and of an arrow or bolt.
constexpr float kThrownSpeed = 40.0f;
constexpr float kArrowSpeed = 55.0f;

bool IsOneOf(uint32_t a_nValue, std::initializer_list<uint32_t> a_values)
{
    for (const uint32_t l_nValue : a_values) {
        if (l_nValue == a_nValue) {
            return true;
        }
    }
    return false;
}

// Gives null when the app, the object or its client side is missing, so callers need a single null
// test.
CQDCObject* ClientObject(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

const C2DA* AppearanceTable()
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
}

// A null item gives a null base item, so a non-null result also proves that the item pointer is
// valid. GetAttackRangeClass relies on this.
const CQDBaseItem* BaseItemOf(const CQDCItem* a_pItem)
{
    if (a_pItem == nullptr || g_pRules == nullptr || g_pRules->m_pBaseItemArray == nullptr) {
        return nullptr;
    }
    return g_pRules->m_pBaseItemArray->GetBaseItem(static_cast<int32_t>(a_pItem->m_nBaseItem));
}

// An invalid id gives null, which lets an empty slot or an unknown attack type read as "no weapon"
// further down.
CQDCItem* ClientItem(uint32_t a_oidItem)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr && a_oidItem != QD_OBJECT_INVALID ? l_pApp->GetClientItem(a_oidItem) : nullptr;
}

// Milliseconds a missile flies between the points, cut to a whole number.
uint32_t MissileTravelTime(const Vector& a_vFrom, const Vector& a_vTo, bool a_bThrown)
{
    const float l_fDistance = (a_vTo - a_vFrom).Magnitude();
    const float l_fSpeed = a_bThrown ? kThrownSpeed : kArrowSpeed;
    return static_cast<uint32_t>(l_fDistance / l_fSpeed * 1000.0f);
}

// The length over the speed's size, the plain length for a speed of 0.
uint32_t LengthAtSpeed(float a_fLength, float a_fSpeed)
{
    // The sign is dropped because an animation played backwards lasts as long as one played
    // forwards.
    const float l_fSpeed = std::fabs(a_fSpeed);
    const float l_fLength = l_fSpeed > 0.0f ? a_fLength / l_fSpeed : a_fLength;
    // A negative length must not reach the cast, since converting a negative float to an unsigned
    // integer is undefined.
    return l_fLength > 0.0f ? static_cast<uint32_t>(l_fLength) : 0;
}

// The model's length over the time it must fill; a time of 0 keeps the model's own pace.
float SpeedToFill(float a_fLength, uint32_t a_nMilliseconds)
{
    // A model length of 1500 that must fill 1000 ms plays at 1.5, and one of 500 plays at 0.5. The
    // test also keeps a time of 0 from dividing.
    return a_nMilliseconds > 0 ? a_fLength / static_cast<float>(a_nMilliseconds) : 1.0f;
}

// How the chooser answers a hit on a target that cannot see the blow coming from a side.
enum class FacingCase { kFront, kFollowSwing };

}  // namespace qdccreature_attack

namespace qca = qdccreature_attack;

// Builds a singly linked list in the order of the attacks and returns its head, or null for an
// empty vector. The records are allocated here and belong to the caller; QueueAnimation takes over
// a record that is passed to it.
CQDCAnimCallbackData* CQDCCreature::MakeAttackRecords(uint32_t a_oidAttacker,
                                                      const std::vector<CQDCAttackData>& a_attacks)
{
    CQDCAnimCallbackData* l_pFirst = nullptr;
    // Points at the link to fill next: first the head, then the m_pNext of the newest record. The
    // first record therefore needs no special case.
    CQDCAnimCallbackData** l_ppLink = &l_pFirst;
    for (const CQDCAttackData& r_attack : a_attacks) {
        auto* l_pRecord = new CQDCAnimCallbackData();
        l_pRecord->m_nKind = CQDCAnimCallbackData::kAttack;
        l_pRecord->m_oidAttacker = a_oidAttacker;
        l_pRecord->m_nDuration = r_attack.m_nAnimationLength;
        l_pRecord->m_nDamage = static_cast<int16_t>(r_attack.m_nDamage);
        l_pRecord->m_nAttackResult = r_attack.m_nAttackResult;
        l_pRecord->m_oidTarget = r_attack.m_oidTarget;
        l_pRecord->m_nReactionAnimation = r_attack.m_nReactionAnimation;
        l_pRecord->m_nReplyDuration = r_attack.m_nReactionLength;
        // The names cross over here: the record's m_nSpecialAttack comes from the attack's
        // m_nAttackType, while the record's m_nAttackType is the weapon attack type that
        // GetWeaponOfAttackType expects.
        l_pRecord->m_nSpecialAttack = r_attack.m_nAttackType;
        l_pRecord->m_bRanged = r_attack.m_bRanged != 0 ? 1 : 0;
        // For attack records m_nValue carries the killing blow flag as 0 or 1.
        l_pRecord->m_nValue = r_attack.m_bKillingBlow != 0 ? 1 : 0;
        l_pRecord->m_nAttackType = r_attack.m_nWeaponAttackType;
        *l_ppLink = l_pRecord;
        l_ppLink = &l_pRecord->m_pNext;
    }
    return l_pFirst;
}

// Maps the weapon attack type to the item in the matching slot. Types 1 and 6 share the right
// hand, and a type outside 1 to 6 yields the invalid id, which the choosers treat as an attack
// without a weapon.
uint32_t CQDCCreature::GetWeaponOfAttackType(uint8_t a_nAttackType) const
{
    switch (a_nAttackType) {
    case 1:
    case 6:
        return GetItemInSlot(kSlotRightHand);
    case 2:
        return GetItemInSlot(kSlotLeftHand);
    case 3:
        return GetItemInSlot(0x4000);
    case 4:
        return GetItemInSlot(0x8000);
    case 5:
        return GetItemInSlot(0x10000);
    default:
        return QD_OBJECT_INVALID;
    }
}

// Takes ownership of a_pData. Where a record must outlive this call it is released to the queue;
// on the other paths it is freed on return, so the caller must not touch the pointer afterwards.
void CQDCCreature::QueueAnimation(uint16_t a_nAnimation, CQDCAnimCallbackData* a_pData)
{
    using namespace qdccreature_attack;
    std::unique_ptr<CQDCAnimCallbackData> l_pData(a_pData);
    // These four ids skip the handling by record kind: they run at the creature's own animation
    // speed, and a record that comes with them goes to the queue unchanged. A playing fidget is
    // cleared only when there is no record.
    if (a_nAnimation >= 53 && a_nAnimation <= 56) {
        const uint32_t l_nLength = LengthAtSpeed(GetAnimationLength(a_nAnimation), m_fAnimationSpeed);
        if (l_pData == nullptr && m_bFidgetPlaying != 0) {
            ClearAttackState();
        }
        QueueTimedAnimation(a_nAnimation, l_nLength, m_fAnimationSpeed, l_pData.release(), 0);
        return;
    }
    if (m_bFidgetPlaying != 0) {
        ClearAttackState();
    }
    if (l_pData == nullptr) {
        if (IsOneOf(a_nAnimation, {89, 90, 91, 96})) {
            UpdateCombatReadyPose(0, 1);
        }
        // The short animation gets a fixed 50 ms whatever the model's length; others last their
        // length at the current speed. A length of 1000 at speed 2 is queued for 500 ms.
        const uint32_t l_nLength = a_nAnimation == kShortAnimation
                                       ? kShortAnimationMs
                                       : LengthAtSpeed(GetAnimationLength(a_nAnimation), m_fAnimationSpeed);
        QueueTimedAnimation(a_nAnimation, l_nLength, m_fAnimationSpeed, nullptr, 0);
        return;
    }
    CQDCAnimBase* l_pModel = GetAnimBase();
    // Only a melee record on a character model may play over one of these animations. A ranged
    // attack, another record kind or another model type goes through the switch below and takes
    // its place in the queue.
    const bool l_bWalking = IsOneOf(m_nAnimation, {2, 4, 24, 25});
    if (l_bWalking && l_pData->m_nKind == CQDCAnimCallbackData::kAttack && l_pData->m_bRanged == 0 &&
        l_pModel != nullptr && l_pModel->m_nModelType == CQDCAnimBase::kModelTypeCharacter) {
        // The walk goes on: the swing plays over it, and its hit event reads the record from here.
        UpdateCombatReadyPose(0, 1);
        l_pModel->PlayOverlayAnimation(kOverlayAttack, 1);
        // Dropping the oldest entry before adding one keeps the list at no more than
        // kRecentAnimations.
        if (m_aPlayedAttacks.size() >= kRecentAnimations) {
            m_aPlayedAttacks.erase(m_aPlayedAttacks.begin());
        }
        // No chooser runs for an overlay swing, so the reaction is still the server's code and is
        // stored both as the code and as the reply.
        m_aPlayedAttacks.push_back({l_pData->m_oidTarget, l_pData->m_nAttackResult, l_pData->m_nDamage,
                                    l_pData->m_nReactionAnimation, kOverlayAttack, l_pData->m_nReactionAnimation});
        m_pHitCallbackData->Take(*l_pData);
        return;
    }
    switch (l_pData->m_nKind) {
    case CQDCAnimCallbackData::kAttack: {
        UpdateCombatReadyPose(0, 1);
        uint16_t l_nAnimation = a_nAnimation;
        // Saved now because ChooseAttackAnimation replaces the code in the record with the id of
        // the reply; the history entry below keeps both.
        const uint16_t l_nReactionCode = l_pData->m_nReactionAnimation;
        // Changes the local animation id and the record in place. It must run before the history
        // entry, the speed and the target's reply, which all use its result.
        ChooseAttackAnimation(l_nAnimation, *l_pData);
        if (m_aPlayedAttacks.size() >= kRecentAnimations) {
            m_aPlayedAttacks.erase(m_aPlayedAttacks.begin());
        }
        m_aPlayedAttacks.push_back({l_pData->m_oidTarget, l_pData->m_nAttackResult, l_pData->m_nDamage, l_nReactionCode,
                                    l_nAnimation, l_pData->m_nReactionAnimation});
        const uint32_t l_nDesired = l_pData->m_nDuration;
        // The speed is taken from the chosen swing, not the requested id, so that this swing fills
        // the duration the server gave.
        const float l_fSpeed = SpeedToFill(GetAnimationLength(l_nAnimation), l_nDesired);
        // The target answers before the queue takes the record: a full queue frees it at once.
        if (CQDCCreature* l_pTarget = GetClientCreatureById(l_pData->m_oidTarget)) {
            l_pTarget->PlayReplyAnimation(*l_pData);
        }
        QueueTimedAnimation(l_nAnimation, l_nDesired, l_fSpeed, l_pData.release(), 0);
        // About one attack in three is voiced, with one of the sound-set entries 11, 12 or 13.
        if (qdv::CrtRand() % 3 == 0) {
            PlaySoundSetEntry(static_cast<uint16_t>(kFirstGruntEntry + qdv::CrtRand() % 3), 1);
        }
        return;
    }
    case CQDCAnimCallbackData::kSpellCast:
        // Multiplying by 0.002 is dividing by 500, so the animation exactly fills kSpellCastMs: a
        // length of 1000 plays at speed 2.
        QueueTimedAnimation(a_nAnimation, kSpellCastMs, GetAnimationLength(a_nAnimation) * 0.002f, l_pData.release(),
                            0);
        return;
    // Queues two animations in a row, the requested one and then the one named in
    // m_nReactionAnimation. Both get a null record, so this one is read here and freed on return.
    case CQDCAnimCallbackData::kTwoStage: {
        const float l_fLength = GetAnimationLength(a_nAnimation);
        uint32_t l_nFirst = l_fLength > 0.0f ? static_cast<uint32_t>(l_fLength) : 0;
        // These ids take 1000 ms whatever the model's length; a length of 2000 is played at speed
        // 2.
        if (a_nAnimation >= 219 && a_nAnimation <= 222) {
            l_nFirst = kKnockdownMs;
        }
        QueueTimedAnimation(a_nAnimation, l_nFirst, SpeedToFill(l_fLength, l_nFirst), nullptr, 0);
        // The second stage lasts as long as the first plus the extra delay. With a first stage of
        // 1000 ms and a delay of 500 it is stretched over 1500 ms.
        const uint32_t l_nSecond = l_nFirst + l_pData->m_nExtraDelay;
        const uint16_t l_nFollowUp = l_pData->m_nReactionAnimation;
        QueueTimedAnimation(l_nFollowUp, l_nSecond, SpeedToFill(GetAnimationLength(l_nFollowUp), l_nSecond), nullptr,
                            0);
        return;
    }
    case CQDCAnimCallbackData::kFixedDuration: {
        const uint32_t l_nDuration = l_pData->m_nDuration;
        const float l_fLength = GetAnimationLength(a_nAnimation);
        // A model without a length would give a speed of 0, so it falls back to the normal pace.
        const float l_fSpeed = l_fLength > 0.0f ? SpeedToFill(l_fLength, l_nDuration) : 1.0f;
        QueueTimedAnimation(a_nAnimation, l_nDuration, l_fSpeed, nullptr, 0);
        return;
    }
    // A record of another kind plays nothing and is freed on return.
    default:
        return;
    }
}

// Turns the request into a concrete swing and the reaction code into the target's reply, writing
// both back through the references. Ids other than the attack request and the whirlwind keep their
// animation and reaction.
void CQDCCreature::ChooseAttackAnimation(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data)
{
    using namespace qdccreature_attack;
    // Stored before a swing is chosen, so this is the id the caller asked for.
    m_nChosenAttackAnimation = r_nAnimation;
    m_nLastAttackType = r_data.m_nSpecialAttack;
    if (r_nAnimation == kAttackRequest && r_data.m_bRanged != 0) {
        // Ranged, close and reach attacks start from side 1. The side is set on the creature and
        // on the model before the ready pose is played, so the two agree when it starts.
        if (m_nSwingSide == CQDCAnimBase::kReadyLeft) {
            m_nSwingSide = 1;
            if (m_pModel != nullptr) {
                m_pModel->m_nReadySide = 1;
            }
            PlayAnimation(kReady);
        }
        r_nAnimation = kSlashLeft;
        // A missile is not parried with a weapon: the reply becomes a shield block, which
        // PlayReplyAnimation times with the extra delay set below.
        if (r_data.m_nReactionAnimation == kReactParry) {
            r_data.m_nReactionAnimation = kShieldBlock;
        }
        if (CQDCObject* l_pTarget = ClientObject(r_data.m_oidTarget)) {
            const CQDCItem* l_pWeapon = ClientItem(GetWeaponOfAttackType(r_data.m_nAttackType));
            const bool l_bThrown = l_pWeapon != nullptr && IsOneOf(l_pWeapon->m_nBaseItem, {31, 59, 63});
            // Flight time plus half the swing. An arrow over 20 units takes 363 ms, so with a
            // swing of 1000 ms the delay is 863; a thrown weapon over the same distance gives 500
            // + 500 = 1000.
            const uint32_t l_nDelay =
                MissileTravelTime(m_vPosition, l_pTarget->m_vPosition, l_bThrown) + r_data.m_nDuration / 2;
            // The field holds 16 bits, so a longer delay is capped at 65535 instead of wrapping
            // round to a short one.
            r_data.m_nExtraDelay = static_cast<uint16_t>(l_nDelay > 0xFFFF ? 0xFFFF : l_nDelay);
        }
    } else if (r_nAnimation == kAttackRequest || r_nAnimation == kWhirlwind) {
        switch (GetAttackRangeClass(r_data)) {
        case kRangeClose:
            ChooseCloseAttack(r_nAnimation, r_data);
            break;
        case kRangeFar:
            ChooseReachAttack(r_nAnimation, r_data);
            break;
        default:
            ChooseMeleeAttack(r_nAnimation, r_data);
            break;
        }
    }
    m_nSpecialAttack = r_data.m_nSpecialAttack;
}

// Compares the distance to the target, less the target's hit distance, with the attacker's
// preferred distance. A target that can't be found counts as in reach, so the attack still gets an
// ordinary melee swing.
int CQDCCreature::GetAttackRangeClass(const CQDCAnimCallbackData& a_data)
{
    using namespace qdccreature_attack;
    CQDCObject* l_pTarget = ClientObject(a_data.m_oidTarget);
    if (l_pTarget == nullptr) {
        return kRangeInReach;
    }
    const C2DA* l_pAppearance = AppearanceTable();
    float l_fDistance = (l_pTarget->m_vPosition - m_vPosition).Magnitude();
    if (CQDCCreature* l_pTargetCreature = l_pTarget->AsClientCreature()) {
        float l_fHitDistance = 0.0f;
        if (l_pAppearance != nullptr && l_pAppearance->GetFLOATEntry(l_pTargetCreature->m_nAppearanceType,
                                                                     CTavString("hitdist"), l_fHitDistance) != 0) {
            // Measures to the edge of the target rather than its centre, so a large creature isn't
            // judged out of reach. Without a table entry the full distance stands.
            l_fDistance -= l_fHitDistance;
        }
    }
    const CQDCItem* l_pWeapon = ClientItem(GetWeaponOfAttackType(a_data.m_nAttackType));
    const CQDBaseItem* l_pBase = BaseItemOf(l_pWeapon);
    float l_fPreferred = 0.0f;
    // Without a base item, or with one of these item types, the distance comes from the attacker's
    // own appearance row. The null test must come first, because it also guards the use of
    // l_pWeapon.
    if (l_pBase == nullptr || IsOneOf(l_pWeapon->m_nBaseItem, {69, 70, 71, 72})) {
        if (l_pAppearance != nullptr) {
            l_pAppearance->GetFLOATEntry(m_nAppearanceType, CTavString("PREFATCKDIST"), l_fPreferred);
        }
    } else {
        l_fPreferred = l_pBase->m_fPreferredAttackDist;
        CTavString l_sModelType;
        float l_fScale = 1.0f;
        if (l_pAppearance != nullptr &&
            l_pAppearance->GetCTavStringEntry(m_nAppearanceType, CTavString("modeltype"), l_sModelType) != 0 &&
            (l_sModelType.Find('F') >= 0 || l_sModelType.Find('P') >= 0) &&
            l_pAppearance->GetFLOATEntry(m_nAppearanceType, CTavString("weaponscale"), l_fScale) != 0) {
            l_fPreferred *= l_fScale;
        }
    }
    // With a preferred distance of 1.5, anything below 1.25 is close and anything above 1.75 is
    // far; both limits themselves are in reach. A target 3.0 away with a hit distance of 1.0
    // measures 2.0 and is far.
    if (l_fDistance < l_fPreferred - kRangeTolerance) {
        return kRangeClose;
    }
    if (l_fDistance > l_fPreferred + kRangeTolerance) {
        return kRangeFar;
    }
    return kRangeInReach;
}

namespace qdccreature_attack {

// The reply to a hit by where the attacker stands: lying and dead targets keep to their pose, a
// target facing the blow takes it in front (or, for a melee swing, on the swing's side).
uint16_t HitReaction(const CQDCCreature& a_attacker, uint32_t a_oidTarget, uint16_t a_nSwing, FacingCase a_case)
{
    CQDCObject* l_pTarget = ClientObject(a_oidTarget);
    if (l_pTarget == nullptr) {
        return kHitFront;
    }
    switch (l_pTarget->GetAnimation()) {
    case 5:
        return kHitLyingFaceDown;
    case 7:
        return kHitLyingOnBack;
    // Animations 6 and 8 are returned as their own reply, so the target stays in the pose it
    // already has.
    case 6:
        return 6;
    case 8:
        return 8;
    default:
        break;
    }
    const CQDCCreature* l_pCreature = l_pTarget->AsClientCreature();
    // A target turned to this attacker, or one that isn't a creature, needs no geometry: the reply
    // follows the facing case and the swing.
    if (l_pCreature == nullptr || l_pCreature->m_oidFacingTarget == a_attacker.m_idSelf) {
        if (a_case == FacingCase::kFront) {
            return kHitFront;
        }
        if (a_nSwing == kSlashLeft || a_nSwing == kKickLeft) {
            return kHitLeft;
        }
        if (a_nSwing == kSlashRight || a_nSwing == kKickRight) {
            return kHitRight;
        }
        if (a_nSwing == kStab || a_nSwing == kKickStab) {
            return kHitFront;
        }
        // Tells the caller that no reply fits the swing. Only the follow-swing case can end here,
        // and ChooseMeleeAttack then leaves the reaction as it was.
        return 0;
    }
    Vector l_vToAttacker = a_attacker.m_vPosition - l_pTarget->m_vPosition;
    Vector l_vFacing = l_pTarget->m_vOrientation;
    const float l_fToLength = l_vToAttacker.Magnitude();
    const float l_fFacingLength = l_vFacing.Magnitude();
    // An attacker standing on the target, or a target without a facing, has no side to come from.
    if (l_fToLength <= 0.0f || l_fFacingLength <= 0.0f) {
        return kHitFront;
    }
    l_vToAttacker = l_vToAttacker * (1.0f / l_fToLength);
    l_vFacing = l_vFacing * (1.0f / l_fFacingLength);
    // Both vectors now have length 1, so the dot product is the cosine of the angle between the
    // facing and the direction to the attacker. At 0.707 the front and rear sectors each reach
    // about 45 degrees to either side.
    const float l_fDot = l_vToAttacker.x * l_vFacing.x + l_vToAttacker.y * l_vFacing.y + l_vToAttacker.z * l_vFacing.z;
    if (l_fDot >= kFrontCosine) {
        return kHitFront;
    }
    if (l_fDot <= -kFrontCosine) {
        return kHitBehind;
    }
    // The sign of the cross product's z tells the side. For a target facing (0, 1) with the
    // attacker towards (-1, 0) it is 0 * 0 - 1 * -1 = 1, so the blow comes from the left.
    const float l_fCrossZ = l_vFacing.x * l_vToAttacker.y - l_vFacing.y * l_vToAttacker.x;
    return l_fCrossZ >= 0.0f ? kHitLeft : kHitRight;
}

}  // namespace qdccreature_attack

// Picks a high or low swing by the target's pose and height, then a reply to match. It doesn't
// alternate sides as ChooseMeleeAttack does, but returns to side 1.
void CQDCCreature::ChooseCloseAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data)
{
    using namespace qdccreature_attack;
    CQDCObject* l_pTarget = ClientObject(r_data.m_oidTarget);
    CQDCCreature* l_pTargetCreature = l_pTarget != nullptr ? l_pTarget->AsClientCreature() : nullptr;
    CTavString l_sHeight;
    if (l_pTargetCreature != nullptr) {
        if (const C2DA* l_pAppearance = AppearanceTable()) {
            l_pAppearance->GetCTavStringEntry(l_pTargetCreature->m_nAppearanceType, CTavString("targetheight"),
                                              l_sHeight);
        }
    }
    // The same four poses that HitReaction treats as lying or dead; such a target is struck low
    // whatever its height entry says.
    const bool l_bTargetDown = l_pTarget != nullptr && IsOneOf(l_pTarget->GetAnimation(), {5, 6, 7, 8});
    r_nAnimation = l_bTargetDown || l_sHeight == CTavString("L") ? kCloseLow : kCloseHigh;
    if (m_nSwingSide == CQDCAnimBase::kReadyLeft) {
        m_nSwingSide = 1;
        if (m_pModel != nullptr) {
            m_pModel->m_nReadySide = 1;
        }
        PlayAnimation(kReady);
    }
    const uint16_t l_nReaction = r_data.m_nReactionAnimation;
    // There is no parry at this range: a parry code is answered with a dodge too, high against the
    // high swing and low against the low one. Codes other than dodge, parry and hit pass through
    // unchanged.
    if (l_nReaction == kReactDodge || l_nReaction == kReactParry) {
        r_data.m_nReactionAnimation = r_nAnimation == kCloseHigh ? kDodgeHigh : kDodgeLow;
    } else if (l_nReaction == kReactHit) {
        r_data.m_nReactionAnimation = HitReaction(*this, r_data.m_oidTarget, r_nAnimation, FacingCase::kFront);
    }
}

// Alternates the swing between two sides, with m_nSwingSide remembering where the last one ended.
// Weapon, class and shield decide between slash, stab and kick, and the reply is then fitted to
// the swing chosen.
void CQDCCreature::ChooseMeleeAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data)
{
    using namespace qdccreature_attack;
    bool l_bKicks = false;
    if (m_pStats != nullptr) {
        // Bounded by the class slots as well as by the reported count, so a count that is too high
        // can't read past them.
        for (uint8_t i = 0; i < m_pStats->m_nNumClasses && i < CQDCCreatureStats::kClassSlots; ++i) {
            l_bKicks = l_bKicks || m_pStats->GetClass(i) == kMonkClass;
        }
    }
    const CQDCItem* l_pLeft = ClientItem(GetItemInSlot(kSlotLeftHand));
    const bool l_bShield = m_pModel != nullptr &&
                           (m_pModel->m_nWeaponKind == CQDCAnimBase::kWeaponUnarmed ||
                            m_pModel->m_nWeaponKind == CQDCAnimBase::kWeaponUnarmedShield) &&
                           l_pLeft != nullptr && IsOneOf(l_pLeft->m_nBaseItem, {14, 15, 56, 57});
    const CQDCItem* l_pWeapon = ClientItem(GetWeaponOfAttackType(r_data.m_nAttackType));
    const CQDBaseItem* l_pBase = BaseItemOf(l_pWeapon);
    // For a creature with the kicking class, half of the unarmed stabs become kicks. Others draw
    // no random number here.
    auto l_stab = [&]() -> uint16_t { return l_bKicks && qdv::CrtRand() % 2 == 0 ? kKickStab : kStab; };
    // With a shield the right swing is 201 + 1 = 202, which is kStab, so the right slash is not
    // used.
    const uint16_t l_nRightSwing = static_cast<uint16_t>(kSlashRight + (l_bShield ? 1 : 0));
    if (m_nSwingSide == 1) {
        if (l_pWeapon != nullptr) {
            if (l_pBase != nullptr) {
                // The base item's value sets the share of slashes. At 70, draws of 0 to 70 slash
                // and 71 to 99 stab, which makes 29 stabs in 100.
                r_nAnimation = qdv::CrtRand() % 100 > l_pBase->m_nAnimSlashL ? kStab : kSlashLeft;
            }
        } else if (qdv::CrtRand() % 3 == 1) {
            r_nAnimation = l_stab();
        } else if (!l_bKicks) {
            r_nAnimation = kSlashLeft;
        } else {
            r_nAnimation = qdv::CrtRand() % 3 == 0 ? kKickLeft : kSlashLeft;
        }
        // The next melee swing will take the other branch, unless a ranged, close or reach attack
        // returns the side to 1 first.
        m_nSwingSide = CQDCAnimBase::kReadyLeft;
    } else {
        if (l_pWeapon != nullptr) {
            if (l_pBase != nullptr) {
                r_nAnimation = qdv::CrtRand() % 100 > l_pBase->m_nAnimSlashR ? kStab : l_nRightSwing;
            }
        } else if (qdv::CrtRand() % 3 == 1) {
            r_nAnimation = l_stab();
        } else if (!l_bKicks || qdv::CrtRand() % 3 != 0) {
            r_nAnimation = l_nRightSwing;
        } else {
            r_nAnimation = kKickRight;
        }
        m_nSwingSide = 1;
    }
    if (m_pModel != nullptr) {
        // The model must know the new side before the ready pose is played below, so that the pose
        // matches where this swing ends.
        m_pModel->m_nReadySide = m_nSwingSide;
    }
    PlayAnimation(kReady);
    const uint16_t l_nReaction = r_data.m_nReactionAnimation;
    if (l_nReaction == kReactParry) {
        // Only a left slash or left kick is parried on the left; right swings and stabs of both
        // kinds are parried on the right.
        r_data.m_nReactionAnimation =
            r_nAnimation == kSlashLeft || r_nAnimation == kKickLeft ? kParryLeft : kParryRight;
    } else if (l_nReaction == kReactDodge) {
        // Stabs are dodged low, slashes and side kicks high.
        r_data.m_nReactionAnimation = r_nAnimation == kStab || r_nAnimation == kKickStab ? kDodgeLow : kDodgeHigh;
    } else if (l_nReaction == kReactHit) {
        const uint16_t l_nHit = HitReaction(*this, r_data.m_oidTarget, r_nAnimation, FacingCase::kFollowSwing);
        // A result of 0 means no reply was found, and writing it would make PlayReplyAnimation
        // skip the reply.
        if (l_nHit != 0) {
            r_data.m_nReactionAnimation = l_nHit;
        }
    }
}

// Used when the target is beyond the preferred distance. One swing serves each case, so the
// replies are fixed as well: right parry, high dodge, or a hit reaction by where the attacker
// stands.
void CQDCCreature::ChooseReachAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data)
{
    using namespace qdccreature_attack;
    r_nAnimation = kReach;
    if (m_nSwingSide == CQDCAnimBase::kReadyLeft) {
        m_nSwingSide = 1;
        if (m_pModel != nullptr) {
            m_pModel->m_nReadySide = 1;
        }
        PlayAnimation(kReady);
    }
    const uint16_t l_nReaction = r_data.m_nReactionAnimation;
    if (l_nReaction == kReactParry) {
        r_data.m_nReactionAnimation = kParryRight;
    } else if (l_nReaction == kReactDodge) {
        r_data.m_nReactionAnimation = kDodgeHigh;
    } else if (l_nReaction == kReactHit) {
        r_data.m_nReactionAnimation = HitReaction(*this, r_data.m_oidTarget, r_nAnimation, FacingCase::kFront);
    }
}

// Called on the target, not the attacker, once the record's reaction has been settled. It only
// reads the record, which stays with the caller.
void CQDCCreature::PlayReplyAnimation(const CQDCAnimCallbackData& a_data)
{
    using namespace qdccreature_attack;
    const uint16_t l_nReaction = a_data.m_nReactionAnimation;
    // Nothing is played for a result of 0 or a hit result, for a reaction of 0 or 1, or while the
    // target's animation is other than 0 or 1, so a reply doesn't break into another action.
    if (a_data.m_nAttackResult == 0 || IsHitResult(a_data.m_nAttackResult) ||
        (m_nAnimation != 0 && m_nAnimation != 1) || l_nReaction == 0 || l_nReaction == 1) {
        return;
    }
    m_nReactionLength = a_data.m_nReplyDuration;
    uint32_t l_nDesired = a_data.m_nReplyDuration;
    if (l_nReaction == kShieldBlock) {
        // The delay changes only the playing speed, not the queued time. With a length of 1000, a
        // reply of 500 ms and a delay of 750, the block plays at 1000 / 1250 = 0.8 instead of 2.
        l_nDesired += a_data.m_nExtraDelay;
    }
    QueueTimedAnimation(l_nReaction, a_data.m_nReplyDuration, SpeedToFill(GetAnimationLength(l_nReaction), l_nDesired),
                        nullptr, 0);
}

// Called on the target. The reply comes first and the attacker's hit event second, both from the
// same record, which is lent for the call and not freed here. If the attacker can't be found, only
// the reply is tried.
void CQDCCreature::ApplyAttackResult(CQDCAnimCallbackData& r_data)
{
    PlayReplyAnimation(r_data);
    // The hit event of the sweep's attacker, played at once: the sweep has no swing of its own.
    if (CQDCCreature* l_pAttacker = GetClientCreatureById(r_data.m_oidAttacker)) {
        l_pAttacker->OnHit(&r_data);
    }
}
