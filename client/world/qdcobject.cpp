/*
 * Gives the client's world objects their shared behaviour: registration under an id, membership in
 * an area, position and facing, fades, texts, sounds and one optional model. Position and facing
 * are kept in the object and pushed to m_pModel when there is one, so an object works without a
 * model, and LoadModelOfObject hands them to a new model when the object is in an area. Register
 * makes the object array's entry and SetArea the area's. The destructor and LeaveWorldAfterFadeOut
 * take the array entry out again, but only when it is this very object.
 */
#include "clientworld/qdcobject.h"

#include <algorithm>
#include <cmath>

#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdtileset.h"
#include "gamegeometry/qdtilesetcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "math3d/quaternion.h"
#include "sound/tavsoundsource.h"

namespace qdcobject {

// Facings closer than this (the cosine of about 8 degrees) count as the same direction.
constexpr float kSameFacing = 0.99f;

// The environment map that "DEFAULT" stands for: the current area's tileset's, or "chrome1".
CResRef DefaultEnvironmentMap()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    if (l_pArea != nullptr && g_pTileSetCache != nullptr && !l_pArea->m_cTileset.IsEmpty()) {
        // The area holds its tileset in the cache while it is loaded; only a held one is asked.
        for (int i = 0; i < CQDTileSetCache::kTileSetSlots; ++i) {
            const CQDTileSet* l_pSet = g_pTileSetCache->m_pTileSets[i].get();
            // A slot can be empty or hold a set without references, and the matching set may name
            // no environment map. The search passes over each of these and ends at "chrome1".
            if (l_pSet != nullptr && g_pTileSetCache->m_nReferences[i] > 0 && l_pSet->GetName() == l_pArea->m_cTileset &&
                !l_pSet->GetEnvMap().IsEmpty()) {
                return l_pSet->GetEnvMap();
            }
        }
    }
    return CResRef("chrome1");
}

// SetPartEnvironmentMap and SetEnvironmentMap both pass their texture through here, so the model
// gets a real name. "DEFAULT" is looked up at the moment of the call, from the area current then.
CResRef ResolveEnvironmentMap(const CResRef& a_cTexture)
{
    // Resource names compare without regard to case: "default" is "DEFAULT".
    return a_cTexture == CResRef("DEFAULT") ? DefaultEnvironmentMap() : a_cTexture;
}

}  // namespace qdcobject

CQDCObject::CQDCObject(uint8_t a_nObjectType, uint32_t a_nId)
    : CQDGameObject(a_nObjectType, a_nId), m_aQueue(kInitialQueueCapacity)
{
}

CQDCObject::~CQDCObject()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr) {
        l_pApp->UnmarkObject(m_idSelf);
    }
    DeleteVisualEffects();
    // A set m_pAIListPosition is the sign that the AI list still points at this object, and that
    // pointer must not outlive it.
    if (m_pAIListPosition != nullptr && l_pApp != nullptr && l_pApp->GetAIList() != nullptr) {
        l_pApp->GetAIList()->RemoveObject(this);
    }
    m_pSpeechSound.reset();
    // The queue entries hold their callback data by raw pointer, and PopQueuedAnimation deletes
    // it. Clearing the vector alone would leak that data, so the queue is emptied first.
    ClearAnimationQueue();
    m_aQueue.clear();
    m_pShownText.reset();
    m_aFloatingTexts.clear();
    // Only this object's own entry leaves: a newer object under the same id keeps its entry.
    if (m_pObjectArray != nullptr) {
        CQDGameObject* l_pRegistered = nullptr;
        if (m_pObjectArray->GetGameObject(m_idSelf, l_pRegistered) == CQDGameObjectArray::RESULT_OK &&
            l_pRegistered == this) {
            m_pObjectArray->DeleteId(m_idSelf);
        }
    }
}

// Returns RESULT_NOT_FOUND both for a null array and for an id already taken. m_pObjectArray is
// set only on success, so a refused object has no array entry to take out when it goes.
uint8_t CQDCObject::Register(CQDGameObjectArray* a_pArray)
{
    if (a_pArray == nullptr) {
        return CQDGameObjectArray::RESULT_NOT_FOUND;
    }
    // The array would shadow an object already under the id, and that object, no longer found,
    // could not take its own entry out when it goes: an id names one client object at a time.
    CQDGameObject* l_pPresent = nullptr;
    if (a_pArray->GetGameObject(m_idSelf, l_pPresent) == CQDGameObjectArray::RESULT_OK) {
        return CQDGameObjectArray::RESULT_NOT_FOUND;
    }
    uint32_t l_nId = m_idSelf;
    const uint8_t l_nResult = a_pArray->AddObjectWithId(l_nId, this);
    if (l_nResult == CQDGameObjectArray::RESULT_OK) {
        m_idSelf = l_nId;
        m_pObjectArray = a_pArray;
    }
    return l_nResult;
}

// The timer active for this object's own id comes first, then the app's world timer. The result is
// null without an app, and the timer can change between calls, so callers fetch it anew and check
// it.
CQDWorldTimer* CQDCObject::GetWorldTimer() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    CQDClientAppInternal* l_pInternal = l_pApp->GetInternal();
    CQDWorldTimer* l_pTimer = l_pInternal != nullptr ? l_pInternal->GetActiveTimer(m_idSelf) : nullptr;
    return l_pTimer != nullptr ? l_pTimer : l_pApp->GetWorldTimer();
}

void CQDCObject::SetLastUpdateTime(uint32_t /*a_nDay*/, uint32_t /*a_nTime*/) {}

// Takes the time since the last measured frame as the step: from day 3, 1000 ms to day 3, 1016 ms
// gives 16. A gap of a whole day or more counts as 0. Without a timer the stored day and time
// stay, so the next frame that has one measures from the last that did.
void CQDCObject::MeasureFrameTimeStep()
{
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (l_pTimer == nullptr) {
        m_nFrameTimeStep = 0;
        return;
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    // A clock set back (a new module, a pause handing the object to another clock) gives no step.
    if (l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nWorldDay, m_nWorldTime, &l_nDays, &l_nMilliseconds) != 0 ||
        l_nDays != 0) {
        l_nMilliseconds = 0;
    }
    // The new time is kept even when the step was forced to 0, so the next frame measures from the
    // changed clock.
    m_nFrameTimeStep = l_nMilliseconds;
    m_nWorldDay = l_nDay;
    m_nWorldTime = l_nTime;
}

// ---- Chooser marks ----

namespace qdcobject {

// Entries are found by area id, object type and object id, so an object without an area has none.
// Select and Deselect do nothing when the result is null.
CPanelDMChooser::CNodeEntry* FindChooserEntry(const CQDCObject& a_object)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGuiInGame* l_pGui = l_pApp != nullptr ? l_pApp->GetGuiInGame() : nullptr;
    CPanelDMChooser* l_pChooser = l_pGui != nullptr ? l_pGui->GetDMChooser() : nullptr;
    if (l_pChooser == nullptr || a_object.GetArea() == nullptr) {
        return nullptr;
    }
    return l_pChooser->FindEntry(a_object.GetArea()->m_idSelf, a_object.m_nObjectType, a_object.m_idSelf);
}

}  // namespace qdcobject

void CQDCObject::Select()
{
    if (CPanelDMChooser::CNodeEntry* l_pEntry = qdcobject::FindChooserEntry(*this)) {
        l_pEntry->m_bDrawnSelected = 1;
    }
}

void CQDCObject::Deselect()
{
    if (CPanelDMChooser::CNodeEntry* l_pEntry = qdcobject::FindChooserEntry(*this)) {
        l_pEntry->m_bDrawnSelected = 0;
    }
}

// ---- Area, position, facing and scene ----

void CQDCObject::SetArea(CQDCArea* a_pArea)
{
    if (a_pArea == m_pArea) {
        m_pArea = a_pArea;
        return;
    }
    if (m_pArea != nullptr) {
        m_pArea->RemoveObject(m_idSelf);
    }
    if (a_pArea != nullptr) {
        a_pArea->AddObject(m_idSelf);
        // m_pArea still names the old area here and is replaced only after this call, which is why
        // the new area is passed as an argument.
        UpdateAreaVisibility(a_pArea);
    }
    m_pArea = a_pArea;
}

void CQDCObject::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    m_vPosition = Vector{a_fX, a_fY, a_fZ};
    // This runs at each placement on explored ground, not just the first: moving a door or
    // placeable that is already visible starts its fade from hidden again.
    if ((m_nObjectType == QD_OBJECT_TYPE_ITEM || m_nObjectType == QD_OBJECT_TYPE_PLACEABLE ||
         m_nObjectType == QD_OBJECT_TYPE_DOOR) &&
        m_pArea != nullptr && m_pArea->IsPositionExplored(m_vPosition) != 0) {
        // An item shows at once; a placeable or a door fades in from nothing.
        SetFadeState(m_nObjectType == QD_OBJECT_TYPE_ITEM ? kFadeShown : kFadeHidden);
        SetFadeTarget(1, 0, 0);
    }
    if (m_pModel != nullptr) {
        m_pModel->SetPosition(a_fX, a_fY, a_fZ);
    }
    // Counts each call, even one with unchanged coordinates. The hook runs last, when object and
    // model both stand at the new place.
    ++m_nPositionChanges;
    OnPositionChanged();
}

void CQDCObject::SetOrientation(float a_fX, float a_fY, float a_fZ)
{
    const Vector l_vOld = m_vOrientation;
    m_vOrientation = Vector{a_fX, a_fY, a_fZ};
    if (m_pModel != nullptr) {
        m_pModel->SetOrientation(m_vOrientation);
    }
    const float l_fDot = l_vOld.x * a_fX + l_vOld.y * a_fY + l_vOld.z * a_fZ;
    // For unit vectors the dot product is the cosine of the turn. A turn of 5 degrees gives 0.996
    // and reports nothing, one of 10 degrees gives 0.985 and counts; the model is turned in both
    // cases. The negated test makes a NaN count as a change too.
    if (!(l_fDot >= qdcobject::kSameFacing)) {
        ++m_nPositionChanges;
        OnPositionChanged();
    }
}

void CQDCObject::OnPositionChanged() {}

void CQDCObject::SetScene(Scene* a_pScene)
{
    if (a_pScene == nullptr && m_pShownText != nullptr) {
        // The object's line is not shown over an object outside the scene.
        m_bNameTagShown = 0;
    }
    if (a_pScene == nullptr) {
        HideSpeechBubble();
    }
    if (m_pModel == nullptr) {
        return;
    }
    m_pModel->SetScene(a_pScene);
    // A selected creature that comes back into a scene wears its ring again.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (a_pScene != nullptr && l_pModule != nullptr && AsClientCreature() != nullptr &&
        l_pModule->m_selectionSet.Contains(m_idSelf)) {
        CQDCSelectionSet::AddFeedback(AsClientCreature());
    }
}

Gob* CQDCObject::GetPartObject(uint8_t a_nPart)
{
    return m_pModel != nullptr ? m_pModel->GetPartObject(a_nPart) : nullptr;
}

void CQDCObject::OpenContextMenu() {}

int CQDCObject::SetHighlight(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bAreaLight)
{
    return m_pModel != nullptr ? m_pModel->SetTint(a_fRed, a_fGreen, a_fBlue, a_nLayer, a_bAreaLight) : 0;
}

int CQDCObject::ClearHighlight(uint8_t a_nLayer)
{
    return m_pModel != nullptr ? m_pModel->ClearTint(a_nLayer) : 0;
}

int CQDCObject::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bRemember, const CResRef& a_cTexture)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    return m_pModel->SetPartEnvironmentMap(a_nPart, 1, a_bRemember, qdcobject::ResolveEnvironmentMap(a_cTexture));
}

int CQDCObject::SetEnvironmentMap(int32_t a_bRememberFlag, int32_t a_bRemember, const CResRef& a_cTexture)
{
    if (m_pModel == nullptr) {
        return 0;
    }
    return m_pModel->SetEnvironmentMap(a_bRememberFlag, a_bRemember, qdcobject::ResolveEnvironmentMap(a_cTexture));
}

void CQDCObject::SetGroundNormal(float a_fX, float a_fY, float a_fZ)
{
    m_vGroundNormal = Vector{a_fX, a_fY, a_fZ};
    if (m_pModel != nullptr) {
        // The blob gets the rotation that takes straight up to the ground's normal, so flat
        // ground, (0, 0, 1), turns it by nothing.
        m_pModel->OrientShadowBlob(QuaternionFromVectors(Vector{0.0f, 0.0f, 1.0f}, m_vGroundNormal));
    }
}

// ---- Model forwarders ----

float CQDCObject::GetAnimationLength(uint16_t a_nAnimation)
{
    return m_pModel != nullptr ? m_pModel->GetAnimationLength(a_nAnimation) : 1.0f;
}

int CQDCObject::SetAlpha(float a_fAlpha, uint8_t a_nPart)
{
    return m_pModel != nullptr ? m_pModel->SetAlpha(a_fAlpha, a_nPart) : 0;
}

float CQDCObject::GetAlpha()
{
    return m_pModel != nullptr ? m_pModel->m_fAlpha : 0.0f;
}

int CQDCObject::ReplaceModelTexture(const CResRef& a_cOld, const CResRef& a_cNew)
{
    return m_pModel != nullptr ? m_pModel->ReplaceTexture(a_cOld, a_cNew, 1) : 0;
}

int CQDCObject::ReapplyTextures()
{
    return m_pModel != nullptr ? m_pModel->ReapplyTextures() : 0;
}

int CQDCObject::RestoreEnvironmentMap()
{
    return m_pModel != nullptr ? m_pModel->RestoreEnvironmentMap() : 0;
}

int CQDCObject::LoadModelOfObject(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nModelKind)
{
    // A whole model, or the first part of an object that has no model, starts a fresh
    // CQDCAnimBase, and the old one is destroyed before the load. Any other part goes into the
    // present model. A whole model that then fails leaves the object with none.
    const bool l_bNewModel = a_nPart == kWholeModel || m_pModel == nullptr;
    if (l_bNewModel) {
        DestroyModelOfObject();
        m_pModel = std::make_unique<CQDCAnimBase>();
    }
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, a_nModelKind);
    // Loading and recording are both tried, and either one is enough. A part that fails both
    // leaves the existing model in place.
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    if (m_pArea != nullptr && l_bNewModel) {
        // A model made after the object entered its area is placed where the object stands.
        m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
        m_pModel->SetOrientation(m_vOrientation);
    }
    return 1;
}

void CQDCObject::UnloadModelPartOfModel(uint8_t a_nPart)
{
    if (m_pModel != nullptr) {
        m_pModel->UnloadModelPart(a_nPart);
    }
}

void CQDCObject::DestroyModelOfObject()
{
    if (m_pModel != nullptr) {
        // The model leaves its scene before it is freed, so the scene does not keep it.
        m_pModel->SetScene(nullptr);
        m_pModel.reset();
    }
}

// ---- What the protocol steps keep ----

void CQDCObject::StartFinalFadeOut(uint32_t a_nTime)
{
    SetFadeTarget(kFadeHidden, 1, a_nTime);
    m_bFadeLocked = 1;
}

void CQDCObject::CancelFinalFadeOut()
{
    m_bFadeLocked = 0;
    m_bFadeTimed = 0;
}

void CQDCObject::SetShown(int32_t a_bShown)
{
    if (m_bDestroyed != 0) {
        return;
    }
    m_bShown = a_bShown != 0 ? 1 : 0;
}

// a_afColor must point at three floats, which are copied. Each call adds an entry, while
// ShowFloatingText reuses one record.
int CQDCObject::AddFloatingText(const CTavString& a_sText, const float a_afColor[3], const CResRef& a_cFont,
                                int32_t a_bBackground)
{
    CQDCFloatingText l_text;
    l_text.m_sText = a_sText;
    for (int i = 0; i < 3; ++i) {
        l_text.m_afColor[i] = a_afColor[i];
    }
    l_text.m_cFont = a_cFont;
    l_text.m_bBackground = a_bBackground;
    m_aFloatingTexts.push_back(l_text);
    return 1;
}

void CQDCObject::ShowFloatingText(const CTavString& a_sText, int32_t a_bShow, float a_fFactor, float a_fLength)
{
    // Returning here does not clear anything: a text shown earlier stays recorded.
    if (m_bHidden != 0 || a_bShow == 0) {
        return;
    }
    if (m_pShownText == nullptr) {
        m_pShownText = std::make_unique<CQDCFloatingText>();
    }
    m_pShownText->m_sText = a_sText;
    m_pShownText->m_fFactor = a_fFactor;
    m_pShownText->m_fLength = a_fLength;
    ShowSpeechText(a_sText, a_bShow, a_fFactor, a_fLength);
}

void CQDCObject::SetSpeechSound(const CResRef& a_cSound, int32_t a_bSpokenLine)
{
    m_pSpeechSound = std::make_unique<CTavSoundSource>(a_cSound);
    m_cSpeechSound = a_cSound;
    m_bSpokenLine = a_bSpokenLine;
}

int CQDCObject::GetPortrait(CResRef& r_cPortrait) const
{
    r_cPortrait = m_cPortrait;
    return m_cPortrait.IsValid() ? 1 : 0;
}

void CQDCObject::LeaveWorldAfterFadeOut(CQDCArea* a_pArea)
{
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetAIList() != nullptr) {
        l_pApp->GetAIList()->RemoveObject(this);
    }
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    CQDGameObject* l_pSelf = nullptr;
    if (l_pArray != nullptr && l_pArray->GetGameObject(m_idSelf, l_pSelf) == CQDGameObjectArray::RESULT_OK &&
        l_pSelf == this) {
        l_pArray->Delete(m_idSelf, l_pSelf);
        Unregistered();
    }
    if (a_pArea != nullptr) {
        a_pArea->RemoveObject(m_idSelf);
        a_pArea->RemoveFromScene(m_idSelf);
    }
    // The object must have been made with new. Its destructor runs here, so nothing may follow
    // this line, and the caller must not use its pointer again.
    delete this;
}
