/*
 * Shows the models and sounds of spell casting on a creature, with one head, one hand and one
 * ground slot each for the conjure and the cast phase. StartConjure fills the first set; StartCast
 * fills the second and sets the conjure models fading. When a fade ends, OnDoneFade marks the slot
 * and the next Update deletes the model. While m_bPending is set, Update also counts down two
 * delays, first removing the conjure set and then the cast set.
 */
#include "clientvisuals/qdccastvisuals.h"

#include <cctype>

#include "clientvisuals/qdcanimbase.h"
#include "clientapp/clientsound.h"
#include "clientworld/qdcobject.h"
#include "lumarin/gob.h"

namespace qdccastvisuals_cpp {

// Indexed by slot, so the order must match l_apModels in StartConjure and StartCast.
constexpr const char* kNodes[CQDCConjureVisuals::kSlots] = {"headconjure", "handconjure", "root"};

// The engine's model name: terminated and lower-cased.
struct ModelName {
    explicit ModelName(const CResRef& a_cName)
    {
        a_cName.CopyToString(m_aText);
        for (char& r_c : m_aText) {
            // The cast to unsigned char is needed because tolower is undefined for negative
            // values, which a plain char may hold.
            r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
        }
    }
    char m_aText[CResRef::kLength + 1] = {};
};

// The model made, hung at the slot's node of the creature's main part and playing; null when the
// name is empty or names no model.
Gob* MakeVisual(const CResRef& a_cModel, int32_t a_nSlot, const char* a_pClass, const char* a_pGroundClass,
                CQDCObject* a_pCreature, const char* a_pAnimation, int32_t a_nFlags)
{
    if (a_cModel.IsEmpty()) {
        return nullptr;
    }
    const ModelName l_name(a_cModel);
    const char* l_pClass = a_nSlot == CQDCConjureVisuals::kGround ? a_pGroundClass : a_pClass;
    Gob* l_pModel = NewGob(l_name.m_aText, l_pClass, nullptr);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    // Without a creature or body the model is attached to null and still plays, owned by the
    // caller like any other.
    Gob* l_pBody = a_pCreature != nullptr ? a_pCreature->GetPartObject(CQDCAnimBase::kBodyPart) : nullptr;
    l_pModel->AttachTo(l_pBody, kNodes[a_nSlot], 0);
    l_pModel->PlayAnimation(a_pAnimation, 1.0f, a_nFlags, 0.0f);
    return l_pModel;
}

// Where the conjure sounds play: the creature's hand node, else the creature itself.
Vector HandPosition(CQDCObject* a_pCreature)
{
    // The creature must not be null here; StartConjure checks it before calling.
    Gob* l_pBody = a_pCreature->GetPartObject(CQDCAnimBase::kBodyPart);
    Vector l_vHand{0.0f, 0.0f, 0.0f};
    if (l_pBody != nullptr && l_pBody->GetPartWorldTransform("handconjure", &l_vHand, nullptr) != 0) {
        return l_vHand;
    }
    // A model still recorded by name knows its nodes by their offsets.
    const CQDCAnimBase* l_pModel = a_pCreature->GetAnimBase();
    if (l_pBody == nullptr && l_pModel != nullptr &&
        l_pModel->GetNodeWorldPosition(CTavString("handconjure"), a_pCreature->GetPosition(), l_vHand) != 0) {
        return l_vHand;
    }
    return a_pCreature->GetPosition();
}

}  // namespace qdccastvisuals_cpp

namespace qcv = qdccastvisuals_cpp;

// The conjure models carry this object's address as callback data, so they must not outlive it.
CQDCConjureVisuals::~CQDCConjureVisuals()
{
    RemoveConjure();
    RemoveCast();
}

// Takes the pointer by reference and nulls it, so the slot never keeps a dead address and a second
// call does nothing. The model leaves its parent and scene before it is deleted.
void CQDCConjureVisuals::Release(Gob*& r_pModel)
{
    if (r_pModel == nullptr) {
        return;
    }
    r_pModel->AttachTo(nullptr, nullptr, 0);
    r_pModel->SetScene(nullptr);
    delete r_pModel;
    r_pModel = nullptr;
}

void CQDCConjureVisuals::OnDoneFade(CLumObject* a_pObject, const char* /*a_pEvent*/, void* a_pData)
{
    // Only marked here: the model goes in the next Update, outside the engine's event loop.
    auto* l_pRecord = static_cast<CQDCConjureVisuals*>(a_pData);
    // Compared by pointer, so an event from a model that no longer occupies a slot marks nothing.
    for (int32_t i = 0; i < kSlots; ++i) {
        if (l_pRecord->m_apConjure[i] != nullptr && l_pRecord->m_apConjure[i] == a_pObject) {
            l_pRecord->m_abConjureDone[i] = 1;
        }
    }
}

// An empty name leaves its slot as it is, including a model from an earlier call.
int CQDCConjureVisuals::StartConjure(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround,
                                     const CResRef& a_cSound1, const CResRef& a_cSound2, CQDCObject* a_pCreature)
{
    const CResRef* l_apModels[kSlots] = {&a_cHead, &a_cHand, &a_cGround};
    for (int32_t i = 0; i < kSlots; ++i) {
        if (l_apModels[i]->IsEmpty()) {
            continue;
        }
        // A slot is filled once: a model from an earlier conjure goes first.
        Release(m_apConjure[i]);
        m_apConjure[i] =
            qcv::MakeVisual(*l_apModels[i], i, "conjurevisual", "conjuregroundvisual", a_pCreature, "conjure01", 0);
        if (m_apConjure[i] != nullptr) {
            m_apConjure[i]->AddEventCallback(&CQDCConjureVisuals::OnDoneFade, "donefade", this);
            // A mark left from the previous model would make the next Update delete the new one.
            m_abConjureDone[i] = 0;
        }
    }
    // One valid sound is enough to enter; both then play at the same point, worked out once.
    if (a_pCreature != nullptr && (a_cSound1.IsValid() || a_cSound2.IsValid())) {
        const Vector l_vAt = qcv::HandPosition(a_pCreature);
        PlayClientSoundAt(a_cSound1, l_vAt, kSoundRaise, kSoundGroup);
        PlayClientSoundAt(a_cSound2, l_vAt, kSoundRaise, kSoundGroup);
    }
    return 1;
}

// Fills the cast slots in the same manner, but these models play once and have no fade callback.
int CQDCConjureVisuals::StartCast(const CResRef& a_cHead, const CResRef& a_cHand, const CResRef& a_cGround,
                                  CQDCObject* a_pCreature)
{
    const CResRef* l_apModels[kSlots] = {&a_cHead, &a_cHand, &a_cGround};
    for (int32_t i = 0; i < kSlots; ++i) {
        if (l_apModels[i]->IsEmpty()) {
            continue;
        }
        Release(m_apCast[i]);
        m_apCast[i] = qcv::MakeVisual(*l_apModels[i], i, "castvisual", "castgroundvisual", a_pCreature, "cast01",
                                      CQDCAnimBase::kPlayOnce);
    }
    // The conjure models are not deleted here: they play their fade and go after its event.
    for (Gob* l_pConjure : m_apConjure) {
        if (l_pConjure != nullptr) {
            l_pConjure->PlayAnimation("fade", 1.0f, CQDCAnimBase::kPlayOnce, 0.0f);
        }
    }
    return 1;
}

void CQDCConjureVisuals::RemoveConjure()
{
    for (Gob*& r_pModel : m_apConjure) {
        Release(r_pModel);
    }
}

void CQDCConjureVisuals::RemoveCast()
{
    for (Gob*& r_pModel : m_apCast) {
        Release(r_pModel);
    }
}

// Restarts both countdowns but also clears m_bPending, so they stand still until that flag is set.
void CQDCConjureVisuals::ResetDelays()
{
    m_nConjureDelay = kRemovalDelayMs;
    m_nCastDelay = kRemovalDelayMs;
    m_bPending = 0;
}

void CQDCConjureVisuals::Update(uint32_t a_nElapsed)
{
    // Runs before the pending check, so faded models go even when no countdown is active. A mark
    // that stays set is harmless, as Release skips an empty slot.
    for (int32_t i = 0; i < kSlots; ++i) {
        if (m_abConjureDone[i] != 0) {
            Release(m_apConjure[i]);
        }
    }
    if (m_bPending == 0) {
        return;
    }
    // The delays run one after the other, and surplus time is not carried over: with 600 left and
    // 700 elapsed, the conjure set goes and the cast delay starts with the next call.
    if (m_nConjureDelay > 0) {
        if (a_nElapsed < m_nConjureDelay) {
            m_nConjureDelay -= a_nElapsed;
        } else {
            RemoveConjure();
            m_nConjureDelay = 0;
        }
        return;
    }
    if (m_nCastDelay > 0) {
        if (a_nElapsed < m_nCastDelay) {
            m_nCastDelay -= a_nElapsed;
            return;
        }
        // Falls through to clear the pending flag, so later calls stop at the check above.
        RemoveCast();
        m_nCastDelay = 0;
    }
    m_bPending = 0;
}
