// The creature's animated model: which class a model kind builds, the model that waits to replace
// the current one, the appearance build, and the handlers of the body's animation events ("hit",
// "draw_weapon", "snd_hitground").
#include <cstdlib>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcanimpartbased.h"
#include "clientvisuals/qdcpreload.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "platform/crtrand.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace qdccreature_model {

// The object kind a creature's picked engine objects answer.
constexpr uintptr_t kCreatureObjectKind = 5;
// Used for the text height when the body has no "headconjure" node.
constexpr float kDefaultHeadHeight = 2.1f;
// Sound-set entries of a wounded creature's grunt.
constexpr uint16_t kFirstPainEntry = 14;
constexpr uint16_t kNextAttackAnimation = 9;
constexpr uint16_t kFallForwards = 219;
constexpr uint16_t kFallBackwards = 220;
// Base items held in the left hand (bows) and at the forearm (shields).
constexpr uint32_t kBowItems[] = {8, 11};
constexpr uint32_t kForearmItems[] = {14, 56, 57};

// The array's length is deduced from the argument, so an entry can be added to one of the item
// lists without changing a count.
template <size_t N> bool IsOneOf(uint32_t a_nValue, const uint32_t (&a_anValues)[N])
{
    for (const uint32_t l_nValue : a_anValues) {
        if (l_nValue == a_nValue) {
            return true;
        }
    }
    return false;
}

// Takes a pointer to the table's member, so one null-checked path serves every table used here.
// The result is borrowed and may be null.
const C2DA* Table(std::unique_ptr<C2DA> CQDTwoDimArrays::*a_pMember)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? (l_pArrays->*a_pMember).get() : nullptr;
}

bool IsParryAnimation(uint16_t a_nAnimation)
{
    return a_nAnimation == 206 || a_nAnimation == 207 || a_nAnimation == 208 || a_nAnimation == 262;
}

CQDCObject* ClientObject(uint32_t a_oidObject)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

// The engine hands the event's record back with the event.
void OnHitEvent(CLumObject*, const char*, void* a_pData)
{
    // The record is the pointer LoadModel gave to AddEventCallback, a CQDCCreature. A void pointer
    // has to be cast back to the type it was made from, so registering a base class pointer
    // instead would break these handlers.
    auto* l_pCreature = static_cast<CQDCCreature*>(a_pData);
    l_pCreature->m_bHitUnreported = 0;
    l_pCreature->OnHit(l_pCreature->m_pHitCallbackData.get());
}

void OnDrawWeaponEvent(CLumObject*, const char*, void* a_pData) { static_cast<CQDCCreature*>(a_pData)->OnDrawWeapon(); }

void OnHitGroundEvent(CLumObject*, const char*, void* a_pData) { static_cast<CQDCCreature*>(a_pData)->OnHitGround(); }

void OnBlurStartEvent(CLumObject*, const char*, void* a_pData)
{
    static_cast<CQDCCreature*>(a_pData)->SetWeaponTrail(1);
}

void OnBlurEndEvent(CLumObject*, const char*, void* a_pData) { static_cast<CQDCCreature*>(a_pData)->SetWeaponTrail(0); }

}  // namespace qdccreature_model

namespace qcmodel = qdccreature_model;

std::unique_ptr<CQDCAnimBase> CQDCCreature::MakeModelOfKind(uint8_t a_nKind)
{
    // A kind that NewCreatureModel cannot build yields null. Otherwise the settings are in place
    // before the caller loads a part into the model.
    std::unique_ptr<CQDCAnimBase> l_pModel = NewCreatureModel(a_nKind);
    if (l_pModel != nullptr) {
        for (int32_t i = 0; i < CQDCModelSettings::kSettings; ++i) {
            l_pModel->SetSetting(i, kModelSettings[i]);
        }
    }
    return l_pModel;
}

int CQDCCreature::LoadModel(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind)
{
    // A waiting model becomes current before the kind is compared, so the comparison below is
    // against the model that QueueModel prepared. If that one is also of another kind, it is
    // replaced in turn.
    if (m_pPendingModel != nullptr) {
        DestroyModel();
        m_pModel = std::move(m_pPendingModel);
        // A new model starts its speed ramp from zero. With a 50 ms frame and the slow ramp of
        // 1000 ms the next factor is at most 0 + 50 / 1000 = 0.05, which GetPathSpeedFactor raises
        // to its minimum of 0.1.
        m_fLastSpeedFactor = 0.0f;
    }
    bool l_bNewModel = false;
    if (m_pModel == nullptr || m_pModel->m_nModelKind != a_nKind) {
        // The replacement is built before the old model is destroyed, so a kind that cannot be
        // built returns 0 and leaves the creature with the body it had.
        std::unique_ptr<CQDCAnimBase> l_pModel = MakeModelOfKind(a_nKind);
        if (l_pModel == nullptr) {
            return 0;
        }
        DestroyModel();
        m_pModel = std::move(l_pModel);
        m_fLastSpeedFactor = 0.0f;
        l_bNewModel = true;
    }
    // When a part fails to load into a model that was there before this call, that model stays
    // with its other parts.
    if (m_pModel->LoadModel(a_cModel, a_nPart) == 0) {
        // A model made for this load and left empty would stand for a body the creature has not.
        if (l_bNewModel) {
            DestroyModel();
        }
        return 0;
    }
    if (a_nPart == CQDCCreatureAppearance::kPartCloak || a_nPart >= CQDCCreatureAppearance::kPartWings) {
        if (Gob* l_pPart = m_pModel->GetPartObject(a_nPart)) {
            // The pointer is converted to CQDCObject before its type is lost, so whoever reads it
            // back must cast to CQDCObject and not to the creature class.
            l_pPart->SetUserData(static_cast<CQDCObject*>(this));
            l_pPart->SetUserData2(reinterpret_cast<void*>(qcmodel::kCreatureObjectKind));
        }
    }
    if (a_nPart == CQDCCreatureAppearance::kPartBody) {
        Gob* l_pBody = m_pModel->GetPartObject(a_nPart);
        if (l_pBody != nullptr) {
            // The callbacks belong to this body object, so each load of the body part registers
            // them again. They carry a plain pointer to the creature, which must therefore outlive
            // the body's events.
            l_pBody->AddEventCallback(&qcmodel::OnHitEvent, "hit", this);
            l_pBody->AddEventCallback(&qcmodel::OnDrawWeaponEvent, "draw_weapon", this);
            l_pBody->AddEventCallback(&qcmodel::OnHitGroundEvent, "snd_hitground", this);
            l_pBody->AddEventCallback(&qcmodel::OnBlurStartEvent, "blur_start", this);
            // Any of these three events switches the weapon trail off, so an attack that ends
            // without "blur_end" does not leave it on.
            for (const char* l_pEnd : {"blur_end", "doneattack01", "doneattack02"}) {
                l_pBody->AddEventCallback(&qcmodel::OnBlurEndEvent, l_pEnd, this);
            }
            RegisterPresenceEvents(l_pBody);
            Vector l_vPosition{0.0f, 0.0f, 0.0f};
            Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
            // The conjure node sits above the head: the head is an eighth lower.
            if (l_pBody->GetPartTransform("headconjure", &l_vPosition, &l_rotation) != 0) {
                // A node at 2.4 gives 2.4 * 0.875 = 2.1, the same height as the default below.
                m_fTextHeight = l_vPosition.z * 0.875f;
            } else {
                m_fTextHeight = qcmodel::kDefaultHeadHeight;
            }
        }
        // A body built after the creature came stands where the creature stands, in its area's
        // scene.
        m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pModel->SetOrientation(m_vOrientation);
        // An area whose scene is not loaded is passed over, and the model is then given no scene
        // here.
        if (m_pArea != nullptr && m_pArea->GetLoadedScene() != nullptr) {
            m_pModel->SetScene(m_pArea->GetLoadedScene());
        }
    }
    return 1;
}

int CQDCCreature::QueueModel(const CResRef& a_cModel, const CResRef& a_cTexture, uint8_t a_nKind)
{
    // When the current model already has the wanted kind nothing is built, and the call only
    // queues the preloads.
    if (m_pModel == nullptr || m_pModel->m_nModelKind != a_nKind) {
        std::unique_ptr<CQDCAnimBase> l_pModel = MakeModelOfKind(a_nKind);
        if (l_pModel == nullptr) {
            return 0;
        }
        // The model waits here while the current one stays in use; LoadModel makes the exchange at
        // its next call. A model already waiting is replaced.
        m_pPendingModel = std::move(l_pModel);
        m_nPendingModelKind = a_nKind;
        // With no current model there is nothing to keep showing, so the new one is used at once
        // and nothing is left waiting.
        if (m_pModel == nullptr) {
            m_pModel = std::move(m_pPendingModel);
            m_fLastSpeedFactor = 0.0f;
        }
    }
    QueueModelPreload(a_cModel);
    if (!a_cTexture.IsEmpty()) {
        QueueTexturePreload(a_cTexture);
    }
    return 1;
}

int CQDCCreature::ApplyAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    // Cloaks count as visible when there are no options to ask.
    const int32_t l_bCloaks = l_pOptions != nullptr ? l_pOptions->m_bVisibleCloaks : 1;
    // A creature without a body builds its whole look, whatever changed.
    if (m_pModel == nullptr || m_pModel->GetPartObject(CQDCAnimBase::kBodyPart) == nullptr) {
        // The caller's flags are ignored on this path. The model is updated first, and the full
        // rebuild follows only if that succeeded; a failure returns 0 without touching the other
        // parts.
        if (m_pAppearance->Update(a_data, CQDCCreatureAppearance::kUpdateModel, l_bCloaks) == 0) {
            return 0;
        }
        return m_pAppearance->Update(a_data, kFullRebuild, l_bCloaks);
    }
    return m_pAppearance->Update(a_data, a_nFlags, l_bCloaks);
}

int CQDCCreature::PreloadAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags)
{
    CQDCCreatureAppearance& r_builder = *m_pAppearance;
    // The model flag takes precedence over the body flag, while the parts below are tested on
    // their own. Model, body and head together preload the model and the head but make no separate
    // call for the body parts.
    if ((a_nFlags & CQDCCreatureAppearance::kUpdateModel) != 0) {
        r_builder.PreloadModel(a_data);
    } else if ((a_nFlags & CQDCCreatureAppearance::kUpdateBody) != 0) {
        r_builder.PreloadBodyParts(a_data);
    }
    if ((a_nFlags & CQDCCreatureAppearance::kUpdateHead) != 0) {
        r_builder.PreloadHead(a_data);
    }
    if ((a_nFlags & CQDCCreatureAppearance::kUpdateTail) != 0) {
        r_builder.PreloadTail(a_data);
    }
    if ((a_nFlags & CQDCCreatureAppearance::kUpdateWings) != 0) {
        r_builder.PreloadWings(a_data);
    }
    if ((a_nFlags & CQDCCreatureAppearance::kUpdateCloak) != 0) {
        r_builder.PreloadCloak(a_data);
    }
    // Nothing is built here: the data is stored and the flag records that the build is still to
    // come.
    m_appearance = a_data;
    m_bAppearanceBuildPending = 1;
    return 1;
}

void CQDCCreature::RemoveMonkEyes()
{
    if (m_pMonkEyesVisual != nullptr) {
        // The visual is detached and taken out of its scene before it is deleted, so neither is
        // left holding a destroyed object. The creature owns this plain pointer, and setting it to
        // null keeps a second call from deleting it again.
        m_pMonkEyesVisual->AttachTo(nullptr, nullptr, 0);
        m_pMonkEyesVisual->SetScene(nullptr);
        delete m_pMonkEyesVisual;
        m_pMonkEyesVisual = nullptr;
    }
    // The kinds are cleared even when there was no visual, so they cannot outlast it.
    std::fill(std::begin(m_abMonkEyesKind), std::end(m_abMonkEyesKind), 0);
}

// ---- Animation events ----

void CQDCCreature::OnHit(CQDCAnimCallbackData* a_pData)
{
    // OnHitEvent passes whatever the creature holds, which is null when no attack record is set.
    if (a_pData == nullptr) {
        return;
    }
    CQDCObject* l_pAttackerObject = qcmodel::ClientObject(a_pData->m_oidAttacker);
    CQDCCreature* l_pAttacker = l_pAttackerObject != nullptr ? l_pAttackerObject->AsClientCreature() : nullptr;
    CQDCObject* l_pTarget = qcmodel::ClientObject(a_pData->m_oidTarget);
    // Either may have left the client since the swing began.
    if (l_pAttacker == nullptr || l_pTarget == nullptr) {
        return;
    }
    CQDCCreature* l_pTargetCreature = l_pTarget->AsClientCreature();
    // Only melee attacks get the sounds and reactions in this block. A ranged attack goes straight
    // to the step that starts the next attack of the round.
    if (a_pData->m_bRanged == 0) {
        const uint8_t l_nResult = a_pData->m_nAttackResult;
        if (IsHitResult(l_nResult)) {
            l_pAttacker->PlayCombatSound(*a_pData, 0);
            const uint16_t l_nReaction = a_pData->m_nReactionAnimation;
            // Values 0 and 1 ask for no reaction animation.
            if (l_nReaction > 1) {
                const bool l_bStill = l_pTarget->m_nObjectType == QD_OBJECT_TYPE_DOOR ||
                                      l_pTarget->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE;
                // A creature busy with anything but standing does not react.
                const bool l_bStanding = l_pTargetCreature != nullptr && l_pTargetCreature->GetAnimation() <= 1 &&
                                         a_pData->m_pNext == nullptr;
                // Doors and placeables react to every such hit. A creature reacts only to the last
                // attack of a round, when nothing follows in m_pNext, and only while its animation
                // is 0 or 1.
                if (l_bStill || l_bStanding) {
                    l_pTarget->QueueAnimation(l_nReaction, nullptr);
                }
            }
            // The random draw stands last, so a number is taken only when the target has hit
            // points left, m_nValue is 0 and damage was done. One hit in three then grunts, and a
            // second draw picks entry 14, 15 or 16.
            if (l_pTargetCreature != nullptr && l_pTargetCreature->GetStats() != nullptr &&
                l_pTargetCreature->GetStats()->m_nCurrentHitPoints > 0 && a_pData->m_nValue == 0 &&
                a_pData->m_nDamage != 0 && qdv::CrtRand() % 3 == 0) {
                l_pTargetCreature->PlaySoundSetEntry(
                    static_cast<uint16_t>(qcmodel::kFirstPainEntry + qdv::CrtRand() % 3), 1);
            }
            if (l_pTargetCreature != nullptr && a_pData->m_nDamage > 0) {
                // Points from the target to the attacker: an attacker at (5, 2) and a target at
                // (3, 2) give (2, 0).
                const Vector l_vToAttacker = l_pAttacker->m_vPosition - l_pTargetCreature->m_vPosition;
                l_pTargetCreature->PlayImpactVisual(1, a_pData, l_vToAttacker, CTavString("impact"));
            }
        } else if ((l_nResult == 2 || l_nResult == 4) && qcmodel::IsParryAnimation(l_pTarget->GetAnimation())) {
            // Results 2 and 4 lead here only while the target is playing one of the parry
            // animations; otherwise they bring no sound and no visual.
            l_pAttacker->PlayCombatSound(*a_pData, 0);
            // Stays 0 when the table is missing, and the attacker then finishes its swing.
            int32_t l_bAbort = 0;
            if (const C2DA* l_pAppearance = qcmodel::Table(&CQDTwoDimArrays::m_pAppearance)) {
                l_pAppearance->GetINTEntry(l_pAttacker->m_nAppearanceType, CTavString("ABORTONPARRY"), l_bAbort);
            }
            if (l_bAbort != 0) {
                l_pAttacker->SetWeaponTrail(0);
                CQDCAnimBase* l_pModel = l_pAttacker->GetAnimBase();
                // A robe would jump out of step with a body that breaks off its swing.
                if (l_pModel == nullptr || l_pModel->GetPartObject(CQDCAppearanceData::kPartRobe) == nullptr) {
                    l_pAttacker->ReplayDefaultAnimation();
                }
            }
            if (a_pData->m_pNext != nullptr) {
                // Another attack follows, so the target leaves its parry and goes back to its
                // default animation.
                l_pTarget->ReplayDefaultAnimation();
            }
            if (l_pTargetCreature != nullptr && a_pData->m_nAttackType != 7) {
                // The impact visual, played on the attacker, needs a target with an item in at
                // least one of four slots. A bare-handed parry shows none.
                bool l_bArmed = false;
                for (const uint32_t l_nSlot : {kSlotRightHand, 0x4000u, 0x8000u, 0x10000u}) {
                    l_bArmed = l_bArmed || l_pTargetCreature->GetItemInSlot(l_nSlot) != QD_OBJECT_INVALID;
                }
                if (l_bArmed) {
                    l_pAttacker->PlayImpactVisual(0, a_pData, Vector{0.0f, 0.0f, 0.0f}, CTavString());
                }
            }
        }
    }
    if (a_pData->m_pNext != nullptr) {
        l_pAttacker->ReplayDefaultAnimation();
        l_pAttacker->SetWeaponTrail(0);
        // The queue takes the rest of the round; the next attack's miss whistles with it.
        CQDCAnimCallbackData* l_pNext = a_pData->m_pNext;
        // The link is cut only now, because the reaction and parry steps above read m_pNext to
        // learn whether the round goes on. Cutting it leaves the queue as the sole holder of the
        // rest. In a round A, B, C, the hit of A detaches B and queues it with C still behind it.
        a_pData->m_pNext = nullptr;
        // The sound reads the record before QueueAnimation receives it, since after that call the
        // record is the queue's and may not be used here.
        l_pAttacker->PlayCombatSound(*l_pNext, 1);
        l_pAttacker->QueueAnimation(qcmodel::kNextAttackAnimation, l_pNext);
    }
}

void CQDCCreature::OnDrawWeapon()
{
    // Set before the early return, so the creature counts as armed even when it has no model to
    // show the weapon on.
    m_bWeaponDrawn = 1;
    CQDCAnimBase* l_pModel = GetAnimBase();
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pModel == nullptr || l_pApp == nullptr) {
        return;
    }
    float l_fScale = 1.0f;
    if (const C2DA* l_pAppearance = qcmodel::Table(&CQDTwoDimArrays::m_pAppearance)) {
        // A failed read puts the scale back to 1, so the items keep their own size.
        if (l_pAppearance->GetFLOATEntry(m_nAppearanceType, CTavString("WEAPONSCALE"), l_fScale) == 0) {
            l_fScale = 1.0f;
        }
    }
    auto l_bind = [this](CQDCItem* a_pItem) {
        a_pItem->SetPossessor(m_idSelf);
        // The item's own looping animation starts again in the hand.
        if (Gob* l_pObject = a_pItem->GetPartObject(CQDCAnimBase::kBodyPart)) {
            l_pObject->PlayAnimation("default", 1.0f, 0, 0.0f);
        }
    };
    constexpr uint8_t l_nLeftHand = 0;
    constexpr uint8_t l_nRightHand = 1;
    // The slots are read when the event fires, so what appears is what the creature holds at that
    // moment and not when the animation began.
    CQDCItem* l_pRight = l_pApp->GetClientItem(GetItemInSlot(kSlotRightHand));
    CQDCItem* l_pLeft = l_pApp->GetClientItem(GetItemInSlot(kSlotLeftHand));
    if (l_pRight != nullptr) {
        l_bind(l_pRight);
        if (qcmodel::IsOneOf(l_pRight->m_nBaseItem, qcmodel::kBowItems)) {
            // A bow is drawn in the left hand and leaves the right one empty.
            l_pModel->EquipItem(l_pRight->m_idSelf, CTavString("lhand"), l_nLeftHand, l_fScale);
            // Equipping the invalid id with an empty node name clears that hand, so an item from
            // an earlier draw does not stay visible.
            l_pModel->EquipItem(QD_OBJECT_INVALID, CTavString(), l_nRightHand, 1.0f);
        } else {
            l_pModel->EquipItem(l_pRight->m_idSelf, CTavString("rhand"), l_nRightHand, l_fScale);
        }
    } else {
        l_pModel->EquipItem(QD_OBJECT_INVALID, CTavString(), l_nRightHand, 1.0f);
    }
    if (l_pLeft != nullptr) {
        l_bind(l_pLeft);
        // The item's base type picks the node: base item 14 goes to "lforearm", and one outside
        // the forearm list to "lhand".
        const char* l_pNode = qcmodel::IsOneOf(l_pLeft->m_nBaseItem, qcmodel::kForearmItems) ? "lforearm" : "lhand";
        l_pModel->EquipItem(l_pLeft->m_idSelf, CTavString(l_pNode), l_nLeftHand, l_fScale);
    } else if (l_pRight == nullptr || !qcmodel::IsOneOf(l_pRight->m_nBaseItem, qcmodel::kBowItems)) {
        // Not reached when the right slot holds a bow, because the bow was put in the left hand
        // above and this call would remove it again.
        l_pModel->EquipItem(QD_OBJECT_INVALID, CTavString(), l_nLeftHand, 1.0f);
    }
}

void CQDCCreature::OnHitGround()
{
    // Stays null for any animation other than the two falls, and the test below then ends the
    // method without a sound.
    const char* l_pColumn = nullptr;
    if (GetAnimation() == qcmodel::kFallForwards) {
        l_pColumn = "FallFwd";
    } else if (GetAnimation() == qcmodel::kFallBackwards) {
        l_pColumn = "FallBck";
    }
    // Cleared first, so that a lookup that fails leaves an empty name and not that of an earlier
    // fall.
    m_cHitGroundSound = CResRef();
    const C2DA* l_pAppearance = qcmodel::Table(&CQDTwoDimArrays::m_pAppearance);
    const C2DA* l_pSounds = qcmodel::Table(&CQDTwoDimArrays::m_pAppearanceSndSet);
    int32_t l_nRow = -1;
    CTavString l_sSound;
    // The lookup takes two steps. If the creature's appearance row has SoundAppType 3, the name is
    // read from row 3 of the sound table, in the column of the fall. The null tests must come
    // first, because the later terms use the column and both tables. A name too long for a
    // resource reference is refused, not cut short.
    if (l_pColumn == nullptr || l_pAppearance == nullptr || l_pSounds == nullptr ||
        l_pAppearance->GetINTEntry(m_nAppearanceType, CTavString("SoundAppType"), l_nRow) == 0 || l_nRow < 0 ||
        l_pSounds->GetCTavStringEntry(l_nRow, CTavString(l_pColumn), l_sSound) == 0 ||
        l_sSound.GetLength() > static_cast<int32_t>(CResRef::kLength)) {
        return;
    }
    m_cHitGroundSound = CResRef(l_sSound.CStr());
    // The creature owns the source, so it lives on after this handler returns. A new fall replaces
    // and destroys the previous one.
    m_pHitGroundSound = std::make_unique<CTavSoundSource>(m_cHitGroundSound);
    m_pHitGroundSound->SetPriorityGroup(0);
    m_pHitGroundSound->Set3D(1);
    // The sound is placed where the creature is at the moment of landing, before it starts to
    // play.
    m_pHitGroundSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, 0.0f);
    m_pHitGroundSound->Play();
}
