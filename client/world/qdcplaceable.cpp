/*
 * Runs a placeable on the client: its model, light, shadow, walk mesh, name and animations, with
 * light colour, shadow size and sounds looked up in the rule tables by m_nAppearance. AIUpdate is
 * the per-frame entry, and StepAnimation takes queued animations from there one at a time and
 * plays them with their sound. A light may be kept by the area under this object's id or held in
 * m_pLight, and it has to be settled before the model it hangs on goes. The walk mesh is
 * remembered as an entry number together with the area it was added to.
 */
#include "clientworld/qdcplaceable.h"

#include <cstdint>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientgui/guiicon.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qdplaceablewalkmesh.h"
#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "tavbase/twoda.h"

namespace qdcplaceable {

CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// Null without rules, without tables or without this table. Callers treat that like a missing
// entry.
const C2DA* PlaceablesTable()
{
    CQDTwoDimArrays* l_pTables = Tables();
    return l_pTables != nullptr ? l_pTables->m_pPlaceables.get() : nullptr;
}

// Null while no module or no area is there, which the callers below have to allow for.
CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

}  // namespace qdcplaceable

// ---- The placeable ----

CQDCPlaceable::CQDCPlaceable(uint32_t a_nId, uint8_t a_nKind)
    : CQDCObject(QD_OBJECT_TYPE_PLACEABLE, a_nId), m_nKind(a_nKind)
{
    m_nAnimation = kAnimationClosed;
    m_nDefaultAnimation = kAnimationClosed;
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
}

CQDCPlaceable::~CQDCPlaceable()
{
    // The area's kept light of this placeable goes too: the area would not know whose it was.
    RemoveLight();
    // Comes after RemoveLight, which detaches the light from a part of this model.
    DestroyModel();
    UnregisterWalkMesh();
    m_pTrapIcon.reset();
}

int CQDCPlaceable::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    // A whole model replaces everything; a single part is added to the model that is there, or
    // starts a new one if there is none.
    const bool l_bNewModel = a_nPart == kWholeModel || m_pModel == nullptr;
    if (l_bNewModel) {
        // The light hangs on the old model: it goes with it.
        ReleaseLight();
        DestroyModelOfObject();
        m_pModel = std::make_unique<CQDCPlaceableModel>();
    }
    // Both calls are made, and loading fails only if both report 0: a part that was recorded but
    // not loaded still counts. After a failed replacement the placeable has no model, since the
    // old one is already gone.
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, kModelKind);
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    m_cModelName = a_cModel;
    const CTavString l_sName = a_cModel.GetResRefStr();
    // The name without its first four characters, the prefix of the part names: "abcdef01" gives
    // "ef01" and the part "ef01_head_hit". A name of four characters or fewer gives an empty tail.
    m_sModelTail = l_sName.GetLength() > 4 ? l_sName.Right(l_sName.GetLength() - 4) : CTavString();
    // Set first as the fallback; the height of the head part replaces it if the model has one.
    m_fTextHeight = kDefaultTextHeight;
    if (Gob* l_pMain = m_pModel->GetPartObject(kWholeModel)) {
        // The cast to CQDCObject matters: code that reads the user data back gets an untyped
        // pointer and has to convert it to that same base type.
        l_pMain->SetUserData(static_cast<CQDCObject*>(this));
        l_pMain->SetUserData2(reinterpret_cast<void*>(static_cast<uintptr_t>(QD_OBJECT_TYPE_PLACEABLE)));
        const CTavString l_sHead = m_sModelTail + CTavString("_head_hit");
        Vector l_vHead{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        if (l_pMain->GetPartTransform(l_sHead.CStr(), &l_vHead, &l_rotation) != 0) {
            m_fTextHeight = l_vHead.z;
        }
    }
    // The model may be new and does not know where the placeable stands or faces, so both are
    // handed over after each load.
    m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    m_pModel->SetOrientation(m_vOrientation);
    return 1;
}

void CQDCPlaceable::AIUpdate()
{
    // Has to come first: the speech clock, the one-shot animation and the floating texts all count
    // with the step measured here.
    MeasureFrameTimeStep();
    RunSpeechBubbleClock();
    UpdateSpeechBubble();
    StepAnimation();
    UpdateVisualEffects();
    ReleaseFloatingTexts();
    // Fading is dealt with last, so that the frame's other work is done before the object may
    // leave the world.
    if (UpdateFade() != 0) {
        LeaveWorldAfterFadeOut(m_pArea != nullptr ? m_pArea : qdcplaceable::CurrentArea());
    }
}

void CQDCPlaceable::StepAnimation()
{
    if (IsOneShotAnimation(m_nAnimation) != 0) {
        m_nOneShotTimeLeft -= static_cast<int32_t>(m_nFrameTimeStep);
        // Only a value below 0 ends the one-shot animation. With 100 ms left and frames of 50 ms
        // it goes 50, 0, -50 and falls back to the default on the third frame.
        if (m_nOneShotTimeLeft < 0) {
            m_nOneShotTimeLeft = 0;
            const int16_t l_nDefault = GetDefaultAnimation();
            // A default of dying or destroyed means that the placeable is broken for good, so its
            // light goes here too.
            if (l_nDefault == kAnimationDie || l_nDefault == kAnimationDestroyed) {
                RemoveLight();
            }
            PlayAnimation(static_cast<uint16_t>(l_nDefault));
        }
    }
    // The queue is not touched in this case, and its entries wait for a later frame.
    if (HasAnimation(m_nAnimation) == 0) {
        return;
    }
    uint16_t l_nQueued = 0;
    float l_fSpeed = 1.0f;
    uint32_t l_nDuration = 0;
    CQDCAnimCallbackData* l_pData = nullptr;
    if (PeekQueuedAnimation(l_nQueued, l_fSpeed, l_nDuration, l_pData) == 0) {
        return;
    }
    if (l_nQueued == kAnimationDie) {
        // The light goes out before the placeable breaks.
        RemoveLight();
    }
    m_nAnimation = l_nQueued;
    // A short history, oldest first: at kRecentAnimations entries the oldest makes room for the
    // new one.
    if (m_aPlayedAnimations.size() >= kRecentAnimations) {
        m_aPlayedAnimations.erase(m_aPlayedAnimations.begin());
    }
    m_aPlayedAnimations.push_back(l_nQueued);
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(l_nQueued, l_fSpeed, 1, 0.0f);
    }
    m_nOneShotTimeLeft = static_cast<int32_t>(l_nDuration);
    // Removed only now, after the animation, speed and duration were copied out and used.
    PopQueuedAnimation();
    if (l_nQueued >= kAnimationUsed && l_nQueued <= kAnimationDie) {
        PlayClientSoundAt(GetAnimationSound(l_nQueued), m_vPosition, 0.0f, kSoundGroup);
    }
}

CResRef CQDCPlaceable::GetAnimationSound(uint16_t a_nAnimation) const
{
    // Two lookups: the appearance's row gives SoundAppType, and that number is the row in the
    // sound table, where the animation picks the column. Animation 402 with a SoundAppType of 7
    // reads "Opened" in row 7. A missing table, a missing type or another animation gives an empty
    // name.
    const char* l_pColumn = nullptr;
    switch (a_nAnimation) {
    case 400:
    case 401:
        l_pColumn = "Used";
        break;
    case 402:
        l_pColumn = "Opened";
        break;
    case 403:
        l_pColumn = "Closed";
        break;
    case 404:
        l_pColumn = "Destroyed";
        break;
    default:
        return CResRef();
    }
    const C2DA* l_pPlaceables = qdcplaceable::PlaceablesTable();
    CQDTwoDimArrays* l_pTables = qdcplaceable::Tables();
    int32_t l_nSoundType = 0;
    if (l_pPlaceables == nullptr || l_pTables == nullptr || l_pTables->m_pPlaceableobjsnds == nullptr ||
        l_pPlaceables->GetINTEntry(m_nAppearance, CTavString("SoundAppType"), l_nSoundType) == 0) {
        return CResRef();
    }
    CTavString l_sSound;
    l_pTables->m_pPlaceableobjsnds->GetCTavStringEntry(l_nSoundType, CTavString(l_pColumn), l_sSound);
    return CResRef(l_sSound);
}

int CQDCPlaceable::SetAnimation(uint16_t a_nAnimation)
{
    // The light goes at once, without waiting for StepAnimation to reach the animation.
    if (a_nAnimation == kAnimationDie || a_nAnimation == kAnimationDestroyed) {
        RemoveLight();
    }
    PlayAnimation(a_nAnimation);
    return 1;
}

// ---- Light ----

int CQDCPlaceable::SetupLight()
{
    const C2DA* l_pPlaceables = qdcplaceable::PlaceablesTable();
    int32_t l_nColorRow = 0;
    if (l_pPlaceables == nullptr ||
        l_pPlaceables->GetINTEntry(m_nAppearance, CTavString("LightColor"), l_nColorRow) == 0) {
        // An appearance without a light colour wants no light, so this counts as success; 0 is
        // returned when a light is wanted but cannot be made or attached.
        return 1;
    }
    CQDCArea* l_pArea = qdcplaceable::CurrentArea();
    // Looks for a light in order: the one already held, the one the area keeps under this id, then
    // a new one.
    Gob* l_pLight = m_pLight;
    if (l_pLight == nullptr && l_pArea != nullptr) {
        l_pLight = l_pArea->GetPlaceableLight(m_idSelf);
    }
    Gob* l_pMain = m_pModel != nullptr ? m_pModel->GetPartObject(kWholeModel) : nullptr;
    // Leaves before the area's kept light is taken, so that a later call, once a model is loaded,
    // still finds it.
    if (l_pMain == nullptr) {
        return 0;
    }
    if (l_pLight == nullptr) {
        l_pLight = CQDCArea::MakePlaceableLight(m_nAppearance, l_nColorRow);
        if (l_pLight == nullptr) {
            return 0;
        }
    }
    l_pLight->AttachTo(l_pMain, kLightNode, 0);
    m_pLight = l_pLight;
    // The placeable now owns the light, so the area's entry is dropped with 0, which leaves the
    // light itself alive. Otherwise both would hold the same one.
    if (l_pArea != nullptr && l_pArea->GetPlaceableLight(m_idSelf) == l_pLight) {
        l_pArea->RemovePlaceableLight(m_idSelf, 0);
    }
    return 1;
}

void CQDCPlaceable::RemoveLight()
{
    if (CQDCArea* l_pArea = qdcplaceable::CurrentArea()) {
        // The area's kept light of this placeable is the one it holds, or one it never took over.
        const int32_t l_bOwn = l_pArea->GetPlaceableLight(m_idSelf) == m_pLight ? 0 : 1;
        l_pArea->RemovePlaceableLight(m_idSelf, l_bOwn);
    }
    ReleaseLight();
}

void CQDCPlaceable::ReleaseLight()
{
    if (m_pLight == nullptr) {
        return;
    }
    // Taken off its parent and out of the scene before it is deleted, so that neither is left
    // pointing at it. The pointer is cleared, which makes a second call do nothing.
    m_pLight->AttachTo(nullptr, nullptr, 0);
    m_pLight->SetScene(nullptr);
    delete m_pLight;
    m_pLight = nullptr;
}

// ---- Shadow ----

int CQDCPlaceable::LoadShadowBlob()
{
    if (m_pModel == nullptr) {
        return 0;
    }
    const C2DA* l_pPlaceables = qdcplaceable::PlaceablesTable();
    int32_t l_nSize = 0;
    if (l_pPlaceables == nullptr || l_pPlaceables->GetINTEntry(m_nAppearance, CTavString("ShadowSize"), l_nSize) == 0) {
        return 1;
    }
    // 0 is small, 2 is large, and every other value, 1 included, is medium.
    m_cShadowBlob = CResRef(l_nSize == 0 ? "Fx_Shadow_S" : l_nSize == 2 ? "Fx_Shadow_L" : "Fx_Shadow_M");
    if (m_bShadowsShown != 0) {
        m_pModel->DisableShadowCasting();
    }
    m_pModel->LoadShadowBlob(m_cShadowBlob);
    // The blob is loaded even while shadows are off and merely hidden.
    if (m_bShadowsShown == 0) {
        m_pModel->HideShadowBlob();
    }
    return 1;
}

// ---- Walk mesh ----

void CQDCPlaceable::OnPositionChanged()
{
    CQDCArea* l_pArea = m_pArea != nullptr ? m_pArea : qdcplaceable::CurrentArea();
    CQDPlaceableWalkMeshCache* l_pCache = l_pArea != nullptr ? l_pArea->GetPlaceableWalkMeshCache() : nullptr;
    CQDPlaceableWalkMesh* l_pMesh = l_pCache != nullptr ? l_pCache->GetWalkMesh(m_nAppearance, g_pRules) : nullptr;
    if (l_pMesh == nullptr || l_pMesh->GetFaceCount() == 0) {
        return;
    }
    const CQDObjectMesh& r_mesh = l_pMesh->GetMesh();
    const Vector& p = m_vPosition;
    // A mesh already entered in this same area is moved in place; otherwise a new entry is added.
    // Adding again on every move would pile up entries for one object.
    if (m_nWalkMeshEntry >= 0 && m_pMeshArea == l_pArea) {
        l_pArea->UpdateObjectMesh(m_nWalkMeshEntry, m_idSelf, m_vOrientation.x, m_vOrientation.y, p.x, p.y, p.z,
                                  r_mesh.GetVertexCount(), r_mesh.m_vertices.data(), r_mesh.GetFaceCount(),
                                  r_mesh.m_faces.data());
        return;
    }
    m_nWalkMeshEntry = l_pArea->AddObjectMesh(m_idSelf, m_vOrientation.x, m_vOrientation.y, p.x, p.y, p.z,
                                              r_mesh.GetVertexCount(), r_mesh.m_vertices.data(), r_mesh.GetFaceCount(),
                                              r_mesh.m_faces.data());
    // Entry and area are set as a pair: a negative entry goes with a null area.
    m_pMeshArea = m_nWalkMeshEntry >= 0 ? l_pArea : nullptr;
}

void CQDCPlaceable::UnregisterWalkMesh()
{
    // An area that went took its meshes along.
    if (m_nWalkMeshEntry >= 0 && m_pMeshArea != nullptr && m_pMeshArea == qdcplaceable::CurrentArea()) {
        m_pMeshArea->RemoveObjectMesh(m_nWalkMeshEntry);
    }
    m_nWalkMeshEntry = -1;
    m_pMeshArea = nullptr;
}

// ---- Name, highlight, trap, requests ----

void CQDCPlaceable::ShowName()
{
    CTavString l_sText;
    // The three bytes after "<c" are the colour: 255, 1, 1 for a hostile placeable and 128, 128,
    // 255 otherwise. The lowest value is 1 because a zero byte would end a C string.
    l_sText.Format("<c%c%c%c>%s</c>", m_bHostile != 0 ? 255 : 128, m_bHostile != 0 ? 1 : 128,
                   m_bHostile != 0 ? 1 : 255, m_sName.CStr());
    ShowFloatingText(l_sText, 1, 1.0f, 0.0f);
    m_bNameShown = 1;
}

void CQDCPlaceable::Select()
{
    CQDCObject::Select();
    const CQDClientApp* l_pApp = GetQDClientApp();
    // The name is not shown over a text that is already there. So m_bNameShown marks the text as
    // the name, and Deselect can remove it without taking away another one.
    if (m_bNameShown == 0 && l_pApp != nullptr && l_pApp->GetShowNamesOnSelection() != 0 && m_pShownText == nullptr) {
        ShowName();
    }
}

void CQDCPlaceable::Deselect()
{
    CQDCObject::Deselect();
    if (m_bNameShown != 0) {
        m_bNameShown = 0;
        m_pShownText.reset();
    }
}

void CQDCPlaceable::ShowHighlight(int32_t a_bOn)
{
    ShowObjectHighlight(*this, a_bOn, m_bHighlightFlag, m_bHighlighted);
}

void CQDCPlaceable::SetTrapIcon(uint8_t a_nTrapType)
{
    MakeTrapIcon(m_pTrapIcon, a_nTrapType);
}

int CQDCPlaceable::RequestUse()
{
    // Only sends the request and changes nothing in the placeable. 0 means that there was nothing
    // to send it with, or is what the send itself returned.
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    return l_pMessage != nullptr ? l_pMessage->SendInputMinor11(m_idSelf, 0, 1) : 0;
}
