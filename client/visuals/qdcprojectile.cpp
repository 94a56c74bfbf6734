/*
 * Shows projectiles in flight: each one travels, hits, may stick in its target or the target's
 * shield, lingers and then ends. The constructor enters the object into the game object array and
 * the AI list, and setters supply model, spell sounds, target and times. AIUpdate then drives
 * everything once per update, with m_nRemaining counting down first the flight and, after Impact,
 * the linger time. Impact calls StickInto, which may shorten the linger time, and Finish hands the
 * projectile to its holder, which deletes it. The model class beneath turns animation codes into
 * names and a facing into a rotation.
 */
#include "clientvisuals/qdcprojectile.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "clientapp/clientsound.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "platform/crtrand.h"
#include "sound/tavsoundsource.h"

namespace qdcprojectile {

// 180 divided by pi; std::atan2 answers in radians, while EulerToQuaternion is fed degrees here.
constexpr float kRadiansToDegrees = 57.29578f;
// The equipment slot of the left hand, which holds a shield, and the model type of shields.
constexpr uint32_t kShieldSlot = 32;
constexpr uint8_t kShieldModelType = 7;
// The impact-state word that, once set, keeps everything from sticking in the object.
constexpr int kNoStickingWord = 5;
// Hit kinds of the record handed to the struck creature.
constexpr uint8_t kStrongHit = 3;
// Impact picks between the two from m_bCritical, so a set flag gives 3 and a clear one gives 1.
constexpr uint8_t kPlainHit = 1;

std::string LowerName(const CResRef& a_cName)
{
    std::string l_s = a_cName.GetResRefStr().CStr();
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 127 can be.
    std::transform(l_s.begin(), l_s.end(), l_s.begin(),
                   [](unsigned char a_c) { return static_cast<char>(std::tolower(a_c)); });
    return l_s;
}

const CQDSpell* FindSpell(uint32_t a_nSpell)
{
    // GetSpell takes a signed index, so an id above 0x7FFFFFFF would turn negative in the cast; it
    // counts as no spell, as do missing rules or a missing spell array.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr || a_nSpell > 0x7FFFFFFFu) {
        return nullptr;
    }
    return g_pRules->m_pSpellArray->GetSpell(static_cast<int32_t>(a_nSpell));
}

// The struck creature's answer to a projectile: the impact visual at the node the projectile hit.
void ReactToHit(CQDCCreature& r_creature, uint8_t a_nReaction, const CQDCAnimCallbackData& a_record,
                const Vector& a_vDirection, const CTavString& a_sNode)
{
    r_creature.PlayImpactVisual(a_nReaction, &a_record, a_vDirection, a_sNode);
}

}  // namespace qdcprojectile

namespace qpj = qdcprojectile;

// ---- The model ----

CQDCProjectileModel::CQDCProjectileModel()
{
    m_nModelKind = kModelProjectile;
}

CQDCProjectileModel::~CQDCProjectileModel()
{
    // The model leaves its scene before it goes, while this object is still whole.
    CQDCAnimBase::DestroyModel();
}

// Accepts the body part only. The new Gob is made before the old one is destroyed, so a failed
// load returns 0 and leaves the current model and its name as they were.
int32_t CQDCProjectileModel::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart != kBodyPart) {
        return 0;
    }
    const std::string l_sName = qpj::LowerName(a_cModel);
    Gob* l_pModel = l_sName.empty() ? nullptr : NewGob(l_sName.c_str(), "projectile", nullptr);
    if (l_pModel == nullptr) {
        return 0;
    }
    CQDCAnimBase::DestroyModel();
    m_pModel = l_pModel;
    m_cModel = a_cModel;
    return 1;
}

// Maps the code to an animation name, keeps the name in m_sPlayedAnimation and starts it on the
// Gob. It returns 1 even when there is no Gob, so a projectile whose model is known by name only
// still goes through its animation states.
int32_t CQDCProjectileModel::PlayAnimation(uint16_t a_nAnimation, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    // A speed of 0 stands for normal speed, so a caller cannot freeze an animation this way.
    float l_fSpeed = a_fSpeed == 0.0f ? 1.0f : a_fSpeed;
    int32_t l_nFlags = a_nFlags;
    switch (a_nAnimation) {
    case CQDCProjectile::kAnimationDefault:
        m_sPlayedAnimation = CTavString("default");
        break;
    case CQDCProjectile::kAnimationTravel:
        m_sPlayedAnimation = CTavString("travel01");
        break;
    case CQDCProjectile::kAnimationImpact:
        m_sPlayedAnimation = CTavString("impact01");
        // The impact is played once whatever flags the caller gave; the default and travel
        // animations take the flags unchanged.
        l_nFlags |= kPlayOnce;
        break;
    default:
        // The empty name stops every animation of the model.
        m_sPlayedAnimation = CTavString();
        l_fSpeed = 1.0f;
        l_nFlags = 0;
        break;
    }
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(m_sPlayedAnimation.CStr(), l_fSpeed, l_nFlags, a_fStartTime);
    }
    return 1;
}

// Builds yaw and pitch from a direction, with +y as the unturned facing and no roll. A facing of
// (1, 0, 0) gives atan2(-1, 0), a yaw of -90 degrees with pitch 0; (0, 1, 1) gives yaw 0 and pitch
// 45. A vector shorter than 0.0001 has no usable direction and would spoil the normalisation, so
// it yields the identity rotation.
Quaternion CQDCProjectileModel::FacingRotation(const Vector& a_vFacing)
{
    if (a_vFacing.Magnitude() < 0.0001f) {
        return Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    }
    const Vector l_v = NormalizeVector(a_vFacing);
    const float l_fYaw = std::atan2(-l_v.x, l_v.y) * qpj::kRadiansToDegrees;
    const float l_fPitch = std::atan2(l_v.z, std::sqrt(l_v.x * l_v.x + l_v.y * l_v.y)) * qpj::kRadiansToDegrees;
    return EulerToQuaternion(l_fYaw, l_fPitch, 0.0f);
}

// Unlike FacingRotation, which falls back to the identity, a facing with almost no length is
// refused with 0 here, so the model keeps the way it last pointed.
int32_t CQDCProjectileModel::SetOrientation(const Vector& a_vFacing)
{
    if (a_vFacing.Magnitude() < 0.0001f) {
        return 0;
    }
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(FacingRotation(a_vFacing));
    }
    return 1;
}

// ---- The projectile ----

CQDCProjectile::CQDCProjectile() : CQDCObject(QD_OBJECT_TYPE_PROJECTILE, QD_OBJECT_INVALID)
{
    // Taken before the early return below, so the launch time that IsOver counts from is set even
    // without a client app.
    m_nLaunchMicroseconds = GetClientWorldMicroseconds();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return;
    }
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
    CQDGameObjectArray* l_pArray = l_pApp->GetGameObjectArray();
    uint32_t l_nId = QD_OBJECT_INVALID;
    // AddGameObject writes the new id into l_nId. Only on success are m_idSelf and m_bRegistered
    // set, and the destructor relies on that flag before it touches the array.
    if (l_pArray != nullptr && l_pArray->AddGameObject(l_nId, this, 0) == CQDGameObjectArray::RESULT_OK) {
        m_idSelf = l_nId;
        m_bRegistered = 1;
    }
    if (CQDClientAIList* l_pList = l_pApp->GetAIList()) {
        l_pList->AddObject(this);
    }
}

CQDCProjectile::~CQDCProjectile()
{
    if (m_pHolder != nullptr) {
        m_pHolder->ForgetProjectile(this);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && m_oidStuckIn != QD_OBJECT_INVALID) {
        if (CQDCCreature* l_pCreature = l_pApp->GetClientCreature(m_oidStuckIn)) {
            std::vector<CQDCProjectile*>& r_stuck = l_pCreature->m_aStuckProjectiles;
            // std::remove only shifts the other pointers forward; erase then drops the tail. A
            // creature whose list does not hold this projectile is left unchanged.
            r_stuck.erase(std::remove(r_stuck.begin(), r_stuck.end(), this), r_stuck.end());
        }
    }
    if (m_pSubstitute != nullptr) {
        m_pSubstitute->m_pStandInFor = nullptr;
        FreeSubstitute(m_pSubstitute, m_pSubstituteArea, m_bSubstituteRegistered);
    }
    m_pLeg.reset();
    m_aLegs.clear();
    m_pFlightSound.reset();
    DestroyModel();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pRegistered = nullptr;
    // Only its own entry: the id may name a newer object by now.
    if (m_bRegistered != 0 && l_pArray != nullptr &&
        l_pArray->GetGameObject(m_idSelf, l_pRegistered) == CQDGameObjectArray::RESULT_OK && l_pRegistered == this) {
        l_pArray->DeleteId(m_idSelf);
    }
}

void CQDCProjectile::FreeSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered)
{
    if (a_pSubstitute == nullptr) {
        return;
    }
    // The stand-in was entered by a new id of the array, which its own destructor does not take
    // out again: it leaves the array, the AI list and its area here.
    const uint32_t l_oidSubstitute = a_pSubstitute->m_idSelf;
    if (a_pArea != nullptr) {
        a_pArea->RemoveObject(l_oidSubstitute);
        a_pArea->RemoveFromScene(l_oidSubstitute);
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    if (a_bRegistered != 0 && l_pApp != nullptr) {
        if (CQDClientAIList* l_pAIList = l_pApp->GetAIList()) {
            l_pAIList->RemoveObject(a_pSubstitute);
        }
        CQDGameObjectArray* l_pArray = l_pApp->GetGameObjectArray();
        CQDGameObject* l_pRegistered = nullptr;
        // The entry is deleted only if the id still leads to this very creature; otherwise the
        // entry of another object with the same id would be lost.
        if (l_pArray != nullptr &&
            l_pArray->GetGameObject(l_oidSubstitute, l_pRegistered) == CQDGameObjectArray::RESULT_OK &&
            l_pRegistered == a_pSubstitute) {
            l_pArray->Delete(l_oidSubstitute, l_pRegistered);
        }
    }
    delete a_pSubstitute;
}

void CQDCProjectile::KeepSubstitute(CQDCCreature* a_pSubstitute, CQDCArea* a_pArea, int32_t a_bRegistered)
{
    m_pSubstitute = a_pSubstitute;
    if (m_pSubstitute != nullptr) {
        m_pSubstitute->m_pStandInFor = this;
    }
    m_pSubstituteArea = a_pArea;
    m_bSubstituteRegistered = a_bRegistered;
}

// Succeeds when the model was either loaded or at least recorded by name. Settings made before the
// model existed (scale, position, facing) are held in the projectile and applied to the model
// here, so setters may be called before or after loading.
int CQDCProjectile::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    const bool l_bNewModel = m_pModel == nullptr;
    if (l_bNewModel) {
        m_pModel = std::make_unique<CQDCProjectileModel>();
    }
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    // A model the engine cannot draw is still known by its name when the resource exists.
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, CQDCAnimBase::kModelProjectile);
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        // Only a model object created by this call is thrown away on failure; one that was there
        // before stays in use.
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    if (Gob* l_pPart = m_pModel->GetPartObject(kWholeModel)) {
        l_pPart->SetUserData(static_cast<CQDCObject*>(this));
        // The kind is a number carried in the pointer value itself, not an address, so it must not
        // be dereferenced.
        l_pPart->SetUserData2(reinterpret_cast<void*>(kOwnerKind));
    }
    m_pModel->DisableShadowCasting();
    if (Gob* l_pPart = m_pModel->GetPartObject(kWholeModel); l_pPart != nullptr && m_fScale != 1.0f) {
        l_pPart->SetScale(m_fScale, 1);
    }
    m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    m_pModel->SetOrientation(m_vOrientation);
    return 1;
}

// The scale is remembered even without a model, and LoadModel applies it later.
void CQDCProjectile::SetModelScale(float a_fScale)
{
    m_fScale = a_fScale;
    if (Gob* l_pPart = GetPartObject(kWholeModel)) {
        l_pPart->SetScale(a_fScale, 1);
    }
}

// Detaches the anchor and takes it out of its scene before deleting it, so neither is left with a
// dangling pointer. A second call finds null and does nothing, which lets UnloadModelPart and
// DestroyModel both call it freely.
void CQDCProjectile::ReleaseTrailAnchor()
{
    if (m_pTrailAnchor == nullptr) {
        return;
    }
    m_pTrailAnchor->AttachTo(nullptr, nullptr, 0);
    m_pTrailAnchor->SetScene(nullptr);
    delete m_pTrailAnchor;
    m_pTrailAnchor = nullptr;
}

void CQDCProjectile::UnloadModelPart(uint8_t a_nPart)
{
    ReleaseTrailAnchor();
    UnloadModelPartOfModel(a_nPart);
}

// The anchor is released before the model goes, the same order as in UnloadModelPart.
void CQDCProjectile::DestroyModel()
{
    ReleaseTrailAnchor();
    DestroyModelOfObject();
}

// Copies the sounds and the orientation mode from the spell's record. An unknown spell changes
// nothing, so the values of an earlier call remain.
void CQDCProjectile::SetSpell(uint32_t a_nSpell)
{
    if (a_nSpell == kCowSpell) {
        // This id is handled before the spell table is asked: it sets only the id and the impact
        // sound, and leaves flight sound and orientation mode as they are.
        m_nSpell = a_nSpell;
        m_cImpactSound = CResRef("c_cow_dead");
        return;
    }
    const CQDSpell* l_pSpell = qpj::FindSpell(a_nSpell);
    if (l_pSpell == nullptr) {
        return;
    }
    m_nSpell = a_nSpell;
    m_cFlightSound = l_pSpell->m_cProjectileSound;
    m_cImpactSound = l_pSpell->m_cProjectileSound;
    m_nOrientationMode = l_pSpell->m_nProjectileOrientation;
}

// Keeps the node name as given in m_sTargetNode and works out separately where the impact shows.
// An empty name becomes "impact". Placeables and doors override even a given name with one built
// from their model: a placeable "chest" gives "chest_impact", a door "gate" gives "gateimpc",
// without an underscore. A target that cannot be found keeps the general name, but its id is still
// stored and looked up again on impact.
void CQDCProjectile::SetTarget(uint32_t a_oidTarget, const CTavString& a_sNode)
{
    m_sTargetNode = a_sNode;
    m_sImpactNode = a_sNode.IsEmpty() ? CTavString("impact") : a_sNode;
    if (CQDCObject* l_pTarget = FindTarget(a_oidTarget)) {
        if (CQDCPlaceable* l_pPlaceable = l_pTarget->AsClientPlaceable()) {
            m_sImpactNode = l_pPlaceable->GetModelName() + CTavString("_impact");
        } else if (CQDCDoor* l_pDoor = l_pTarget->AsClientDoor()) {
            m_sImpactNode = l_pDoor->m_cModelName.GetResRefStr() + CTavString("impc");
        }
    }
    m_oidTarget = a_oidTarget;
}

// m_nRemaining is counted down while m_nTotal keeps the full time, so both must start equal.
void CQDCProjectile::SetTravelTime(uint32_t a_nMilliseconds)
{
    m_nRemaining = a_nMilliseconds;
    m_nTotal = a_nMilliseconds;
}

// Besides setting the travel time, this restarts the launch clock, so that the planned end in
// IsOver counts from now and not from construction.
void CQDCProjectile::SetFlightTime(uint32_t a_nMilliseconds)
{
    SetTravelTime(a_nMilliseconds);
    m_nFlightTime = a_nMilliseconds;
    m_nLaunchMicroseconds = GetClientWorldMicroseconds();
}

// A reaction of 0 means that the struck creature does not react; Impact tests m_bHit for that and
// passes the same value on as the reaction code.
void CQDCProjectile::SetHitReaction(uint8_t a_nReaction, int32_t a_bStrong, uint16_t a_nValue)
{
    m_bHit = a_nReaction;
    m_bCritical = a_bStrong;
    m_nHitValue = a_nValue;
}

// m_nAnimation changes only when the model accepted the animation, because AIUpdate reads it to
// decide whether the flight may go on.
int CQDCProjectile::PlayAnimation(uint16_t a_nAnimation)
{
    if (m_pModel == nullptr || m_pModel->PlayAnimation(a_nAnimation, 1.0f, 0, 0.0f) == 0) {
        return 0;
    }
    m_nAnimation = a_nAnimation;
    return 1;
}

// The wanted animation is recorded even if it cannot be played yet, for instance because no model
// is loaded; m_nAnimation tells what really started.
void CQDCProjectile::StartAnimation(uint16_t a_nAnimation)
{
    m_nStartedAnimation = a_nAnimation;
    m_fAnimationSpeed = 1.0f;
    PlayAnimation(a_nAnimation);
}

// Looks the object up afresh on each call, since the target may be gone by the time the projectile
// arrives. Callers must be ready for null, which also covers an object that is not a client
// object.
CQDCObject* CQDCProjectile::FindTarget(uint32_t a_oidTarget) const
{
    if (a_oidTarget == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// One step of the projectile's life: move, carry the sound along, then either count down the
// linger time or check for the impact. Impact happens at the end of a step, so lingering is first
// counted in the next one.
void CQDCProjectile::AIUpdate()
{
    MeasureFrameTimeStep();
    if (m_bOver != 0) {
        return;
    }
    const uint32_t l_nElapsed = m_nFrameTimeStep;
    // Stored before the movement below, so that AdvanceTravel finds the length of the current step
    // in the member.
    m_nElapsed = l_nElapsed;
    if (m_bImpact != 0) {
        // Stuck to a target that moves, the projectile stays on its aim point.
        const uint32_t l_nLeft = m_nRemaining;
        // After the impact m_nRemaining holds the linger time, which must not be taken for flight
        // time still to go. It is set to 0 for the movement and put back afterwards.
        m_nRemaining = 0;
        AdvanceTravel();
        m_nRemaining = l_nLeft;
    } else if (m_pLeg != nullptr) {
        AdvanceTravel();
    } else {
        // Without a flight (no path kind it knows) the projectile waits where it is for its time.
        m_nRemaining = m_nRemaining > l_nElapsed ? m_nRemaining - l_nElapsed : 0;
    }
    if (m_pFlightSound != nullptr) {
        m_pFlightSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, kSoundHeight);
    }
    if (m_bImpact != 0) {
        // The comparison keeps the unsigned value from wrapping below 0. With 100 ms left and
        // steps of 33 ms it runs 67, 34, 1, 0, and the projectile finishes in the fourth step.
        m_nRemaining = m_nRemaining > l_nElapsed ? m_nRemaining - l_nElapsed : 0;
        if (m_nRemaining == 0) {
            // Finish may lead to the deletion of this object, so the method has to return without
            // reading another member.
            Finish();
        }
        return;
    }
    // In any other animation the projectile moves but neither starts its flight sound nor strikes.
    if (m_nAnimation != kAnimationDefault && m_nAnimation != kAnimationTravel) {
        return;
    }
    if (m_bFlightSoundStarted == 0) {
        m_pFlightSound.reset();
        if (m_cFlightSound.IsValid()) {
            m_pFlightSound = std::make_unique<CTavSoundSource>(m_cFlightSound);
            m_pFlightSound->SetPriorityGroup(kSoundGroup);
            m_pFlightSound->SetLooping(1);
            m_pFlightSound->Set3D(1);
            m_pFlightSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, kSoundHeight);
            RecordClientLoopingSound(m_cFlightSound, m_vPosition, kSoundHeight, kSoundGroup);
            m_pFlightSound->Play();
        }
        // Set even when there is no valid sound, so the start is tried once and not in each step.
        m_bFlightSoundStarted = 1;
    }
    if (m_nRemaining == 0) {
        Impact();
    }
}

// Switches from flight to lingering: the looping sound stops, the impact sound plays, and a target
// that still exists is stuck into and made to react. Without a target the projectile just lingers
// where it is.
void CQDCProjectile::Impact()
{
    if (PlayAnimation(kAnimationImpact) != 0) {
        m_nAnimation = kAnimationImpact;
    }
    m_bImpact = 1;
    if (m_pFlightSound != nullptr) {
        m_pFlightSound->Stop();
        m_pFlightSound.reset();
    }
    if (m_cImpactSound.IsValid()) {
        PlayClientSoundAt(m_cImpactSound, m_vPosition, 0.0f, kSoundGroup);
    }
    CQDCObject* l_pTarget = FindTarget(m_oidTarget);
    if (l_pTarget == nullptr) {
        m_nRemaining = m_nLingerTime;
        return;
    }
    // Must run before m_nRemaining is set at the end, because StickInto may set m_nLingerTime to
    // 0.
    StickInto(l_pTarget);
    CQDCCreature* l_pCreature = l_pTarget->AsClientCreature();
    if (l_pCreature != nullptr && m_bHit != 0) {
        CQDCAnimCallbackData l_record;
        l_record.m_nAttackResult = m_bCritical != 0 ? qpj::kStrongHit : qpj::kPlainHit;
        l_record.m_nDamage = static_cast<int16_t>(m_nHitValue);
        // The direction of the blow is the movement of the last step, from the previous position
        // to the current one.
        qpj::ReactToHit(*l_pCreature, m_bHit, l_record, m_vPosition - m_vPreviousPosition, m_sImpactNode);
        // Cleared so that the same hit is not shown a second time.
        m_bHit = 0;
    }
    m_nRemaining = m_nLingerTime;
}

// Chooses the Gob and node to stick to by the impact mode, then attaches the projectile's own Gob
// there. Sticking in the target needs a target with a model; sticking in the shield needs a
// creature whose shield slot holds an item of the shield model type with a model. If these fail,
// or the mode is another one, the projectile stays unattached and keeps its linger time.
void CQDCProjectile::StickInto(CQDCObject* a_pTarget)
{
    Gob* l_pPiece = nullptr;
    CTavString l_sNode;
    bool l_bChosen = false;
    const bool l_bSticksNowhere = a_pTarget->m_anImpactState[qpj::kNoStickingWord] != 0;
    if (m_nImpactMode == kSticksInTarget) {
        if (a_pTarget->GetAnimBase() != nullptr && a_pTarget->GetAnimBase()->HasModel() != 0) {
            if (l_bSticksNowhere) {
                // A target that nothing sticks in leaves no linger time, so the projectile
                // finishes in the next update.
                m_nLingerTime = 0;
            } else {
                l_pPiece = a_pTarget->GetPartObject(kWholeModel);
                l_sNode = m_sImpactNode;
                l_bChosen = true;
            }
        }
    } else if (m_nImpactMode == kSticksInShield) {
        CQDCCreature* l_pCreature = a_pTarget->AsClientCreature();
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDCItem* l_pItem = l_pCreature != nullptr && l_pApp != nullptr
                                ? l_pApp->GetClientItem(l_pCreature->GetItemInSlot(qpj::kShieldSlot))
                                : nullptr;
        const CQDBaseItem* l_pBase = l_pItem != nullptr ? l_pItem->GetBaseItem() : nullptr;
        if (l_pBase != nullptr && l_pBase->m_nModelType == qpj::kShieldModelType && l_pItem->GetAnimBase() != nullptr &&
            l_pItem->GetAnimBase()->HasModel() != 0) {
            if (l_bSticksNowhere) {
                m_nLingerTime = 0;
            } else {
                l_pPiece = l_pItem->GetPartObject(kWholeModel);
                // The lowest random bit picks one of two nodes: 0 gives "imp_shield_1", 1 gives
                // "imp_shield_2".
                l_sNode.Format("imp_shield_%d", (qdv::CrtRand() & 1) + 1);
                l_bChosen = true;
            }
        }
    }
    if (!l_bChosen) {
        return;
    }
    // The node is recorded even when one of the two Gobs is missing and nothing can be attached.
    m_sStuckAt = l_sNode;
    Gob* l_pOwn = GetPartObject(kWholeModel);
    if (l_pOwn == nullptr || l_pPiece == nullptr) {
        return;
    }
    l_pOwn->AttachTo(l_pPiece, l_sNode.CStr(), 0);
    Vector l_vRoot{0.0f, 0.0f, 0.0f};
    Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    l_pOwn->GetPartTransform("root", &l_vRoot, &l_rotation);
    // The root keeps the position just read, while its rotation is replaced by the one of the
    // flight direction, so the projectile goes on pointing the way it flew.
    l_pOwn->SetPartTransform("root", l_vRoot, CQDCProjectileModel::FacingRotation(m_vOrientation));
}

// Ends the projectile: it leaves scene and AI list first and goes to the holder last. Without a
// holder it stays allocated with m_bOver set, and AIUpdate then does nothing more for it.
void CQDCProjectile::Finish()
{
    m_bOver = 1;
    SetScene(nullptr);
    m_pFlightSound.reset();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (m_pAIListPosition != nullptr && l_pApp != nullptr && l_pApp->GetAIList() != nullptr) {
        l_pApp->GetAIList()->RemoveObject(this);
    }
    if (m_pHolder != nullptr) {
        // The holder deletes the projectile: nothing of it is touched after this.
        m_pHolder->ReleaseProjectile(this);
    }
}

int CQDCProjectile::IsOver(uint64_t a_nNow) const
{
    if (m_bOver != 0) {
        return 1;
    }
    // One the AI list updates ends by itself; the planned time only tells for one that nothing
    // updates.
    if (m_pAIListPosition != nullptr) {
        return 0;
    }
    // The longer of the two flight times counts. They are in milliseconds and the clock is in
    // microseconds: with times of 800 and 500 and a linger time of 200 the end lies (800 + 200) *
    // 1000 = 1000000 after the launch.
    const uint64_t l_nFlight = std::max<uint64_t>(m_nFlightTime, m_nPlannedMs);
    const uint64_t l_nEnd = m_nLaunchMicroseconds + (l_nFlight + m_nLingerTime) * 1000;
    return a_nNow >= l_nEnd ? 1 : 0;
}
