/*
 * Runs a door in the client world: its model, its animations and their sounds, its walk mesh, and
 * the requests sent to the server for it. On each update the frame step is measured and
 * StepAnimation uses it to count down a one-shot animation, then starts the next queued one. The
 * current animation is the state most of the code shares: it settles the open state, picks the
 * mesh state for BlocksSegment and decides whether a use request opens or closes. SetWalkMesh and
 * OnPositionChanged keep one box for the door in the area's list. The functions at the end work on
 * state their caller passes in.
 */
#include "clientworld/qdcdoor.h"

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientgui/guiicon.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdcmodule.h"
#include "gamegeometry/qddoorwalkmesh.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "tavbase/twoda.h"

namespace qdcdoor {

CQDTwoDimArrays* Tables()
{
    return g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
}

// The text of the cell; empty when the table, the row or the cell is missing.
CTavString Cell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_pTable != nullptr) {
        a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue);
    }
    return l_sValue;
}

}  // namespace qdcdoor

// ---- The door ----

CQDCDoor::CQDCDoor(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_DOOR, a_nId)
{
    m_nAnimation = kAnimationClosed;
    m_nDefaultAnimation = kAnimationClosed;
    if (CQDWorldTimer* l_pTimer = GetWorldTimer()) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
}

// The area knows the box by the door's id, so it has to be taken out here, or the area would keep
// a box for a door that no longer exists.
CQDCDoor::~CQDCDoor()
{
    RemoveWalkMeshBox();
    m_pWalkMesh.reset();
    m_pTrapIcon.reset();
    DestroyModel();
}

// A door not yet placed in an area uses the module's current one. The result can still be null,
// and OnPositionChanged then adds no box.
CQDCArea* CQDCDoor::PathArea() const
{
    if (m_pArea != nullptr) {
        return m_pArea;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

int CQDCDoor::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    // Asking for the whole model replaces the old one. Any other part is added to the model
    // already there, and a new one is made only if there is none.
    const bool l_bNewModel = a_nPart == kWholeModel || m_pModel == nullptr;
    // ---- door model ----
    if (l_bNewModel) {
        DestroyModelOfObject();
        auto l_pDoorModel = std::make_unique<CQDCDoorModel>();
        l_pDoorModel->m_bDeadAnimation = m_bDeadAnimation;
        m_pModel = std::move(l_pDoorModel);
    }
    // ---- end door model ----
    const int32_t l_bLoaded = m_pModel->LoadModel(a_cModel, a_nPart);
    // The part is recorded even when loading it failed, and either success is enough to go on.
    const int l_bRecorded = m_pModel->RecordModelPart(a_cModel, a_nPart, kModelKind);
    if (l_bLoaded == 0 && l_bRecorded == 0) {
        // Only a model made in this call is dropped. A part that fails leaves the existing model
        // in place.
        if (l_bNewModel) {
            m_pModel.reset();
        }
        return 0;
    }
    if (Gob* l_pMain = m_pModel->GetPartObject(kWholeModel)) {
        // The cast to CQDCObject fixes the pointer type that goes into the void*. Whoever reads
        // the user data back has to cast to that same type.
        l_pMain->SetUserData(static_cast<CQDCObject*>(this));
        l_pMain->SetUserData2(reinterpret_cast<void*>(static_cast<uintptr_t>(QD_OBJECT_TYPE_DOOR)));
    }
    m_cModelName = a_cModel;
    m_pModel->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z);
    m_pModel->SetOrientation(m_vOrientation);
    return 1;
}

void CQDCDoor::AIUpdate()
{
    // Has to come first, because StepAnimation subtracts the step measured here.
    MeasureFrameTimeStep();
    RunSpeechBubbleClock();
    UpdateSpeechBubble();
    StepAnimation();
    UpdateVisualEffects();
    ReleaseFloatingTexts();
    // A door told to go fades out over its time; then nothing is left of it.
    if (UpdateFade() != 0) {
        // Stays the last step, since anything added after it would run on a door that has already
        // left the world.
        LeaveWorldAfterFadeOut(PathArea());
    }
}

void CQDCDoor::StepAnimation()
{
    if (IsOneShotAnimation(m_nAnimation) != 0) {
        m_nOneShotTimeLeft -= static_cast<int32_t>(m_nFrameTimeStep);
        // The default animation returns only once the time falls below zero. With 50 left and
        // steps of 25, the second step reaches 0 and the third ends the one-shot.
        if (m_nOneShotTimeLeft < 0) {
            m_nOneShotTimeLeft = 0;
            PlayAnimation(static_cast<uint16_t>(GetDefaultAnimation()));
        }
    }
    if (HasAnimation(m_nAnimation) == 0) {
        return;
    }
    uint16_t l_nQueued = 0;
    float l_fSpeed = 1.0f;
    uint32_t l_nDuration = 0;
    CQDCAnimCallbackData* l_pData = nullptr;
    // The open state is settled only when nothing more is queued, and only from a resting
    // animation. While the door is still moving, the default case keeps the earlier state.
    if (PeekQueuedAnimation(l_nQueued, l_fSpeed, l_nDuration, l_pData) == 0) {
        switch (m_nAnimation) {
        case kAnimationClosed:
            m_nOpenState = 0;
            break;
        case kAnimationOpen1:
            m_nOpenState = 1;
            break;
        case kAnimationOpen2:
            m_nOpenState = 2;
            break;
        case kAnimationDestroyed:
            m_nOpenState = 3;
            break;
        default:
            break;
        }
        return;
    }
    m_nAnimation = l_nQueued;
    // Keeps a short history of played animations, dropping the oldest entry once it is full.
    if (m_aPlayedAnimations.size() >= kRecentAnimations) {
        m_aPlayedAnimations.erase(m_aPlayedAnimations.begin());
    }
    m_aPlayedAnimations.push_back(l_nQueued);
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(l_nQueued, l_fSpeed, 1, 0.0f);
    }
    m_nOneShotTimeLeft = static_cast<int32_t>(l_nDuration);
    PopQueuedAnimation();
    const CResRef l_cSound = GetAnimationSound(l_nQueued);
    // The range test relies on the animations from kAnimationOpening1 to kAnimationDie having
    // consecutive numbers.
    if (l_nQueued >= kAnimationOpening1 && l_nQueued <= kAnimationDie) {
        PlayClientSoundAt(l_cSound, m_vPosition, kSoundHeight, kSoundGroup);
    }
}

// The sound is found in two steps: the door's row gives a sound type, and that type is the row in
// the sound table. A door with appearance 0 and generic type 5 reads row 5 of the generic doors;
// if that says 12, animation 302 takes the Closed cell of row 12. Anything missing on the way
// gives an empty name.
CResRef CQDCDoor::GetAnimationSound(uint16_t a_nAnimation) const
{
    using namespace qdcdoor;
    const char* l_pColumn = nullptr;
    switch (a_nAnimation) {
    case 300:
    case 301:
        l_pColumn = "Opened";
        break;
    case 302:
    case 303:
        l_pColumn = "Closed";
        break;
    case kAnimationDie:
        l_pColumn = "Destroyed";
        break;
    default:
        return CResRef();
    }
    CQDTwoDimArrays* l_pTables = Tables();
    if (l_pTables == nullptr) {
        return CResRef();
    }
    // A door of a door type sounds as its type says; a generic door as its generic row says.
    const C2DA* l_pTypes = m_nAppearance != 0 ? l_pTables->m_pDoorTypes.get() : l_pTables->m_pGenericDoors.get();
    const int32_t l_nRow = static_cast<int32_t>(m_nAppearance != 0 ? m_nAppearance : m_nGenericType);
    int32_t l_nSoundType = 0;
    if (l_pTypes == nullptr || l_pTypes->GetINTEntry(l_nRow, CTavString("SoundAppType"), l_nSoundType) == 0) {
        return CResRef();
    }
    return CResRef(Cell(l_pTables->m_pPlaceableobjsnds.get(), l_nSoundType, l_pColumn));
}

// Sets the animation at once, past the queue that StepAnimation works through. It becomes the
// default to fall back to only if HasAnimation accepts it.
void CQDCDoor::SetAnimation(uint16_t a_nAnimation)
{
    m_nAnimation = a_nAnimation;
    if (HasAnimation(a_nAnimation) != 0) {
        SetDefaultAnimation(a_nAnimation);
    }
    if (m_pModel != nullptr) {
        m_pModel->PlayAnimation(a_nAnimation, m_fAnimationSpeed, 0, 0.0f);
    }
}

// The reverse of the mapping in StepAnimation. A state outside 1 to 3 counts as closed.
uint16_t CQDCDoor::AnimationOfOpenState(uint8_t a_nState)
{
    switch (a_nState) {
    case 1:
        return kAnimationOpen1;
    case 2:
        return kAnimationOpen2;
    case 3:
        return kAnimationDestroyed;
    default:
        return kAnimationClosed;
    }
}

void CQDCDoor::SetSubModel(uint32_t a_nValue)
{
    if (a_nValue == 0 && m_pModel != nullptr) {
        if (Gob* l_pMain = m_pModel->GetPartObject(kWholeModel)) {
            l_pMain->RemovePartTree("sam");
        }
    }
    m_nSubModel = a_nValue;
}

// ---- Walk mesh ----

void CQDCDoor::RemoveWalkMeshBox()
{
    if (m_pBoxArea == nullptr) {
        return;
    }
    // The box is the current area's: an area that went took its boxes along.
    if (m_pBoxArea == PathArea()) {
        m_pBoxArea->RemoveDoorBox(m_idSelf);
    }
    // Cleared in either case, so a second call does nothing and a pointer to a departed area is
    // not kept.
    m_pBoxArea = nullptr;
}

int CQDCDoor::SetWalkMesh(const CResRef& a_cName)
{
    RemoveWalkMeshBox();
    m_pWalkMesh = std::make_unique<CQDDoorWalkMesh>();
    const int l_bLoaded = a_cName.IsEmpty() ? 0 : m_pWalkMesh->LoadWalkMesh(a_cName);
    if (l_bLoaded == 0) {
        // After a failed load the door has no mesh at all, not the old one, and its box is gone
        // too.
        m_pWalkMesh.reset();
        return 0;
    }
    OnPositionChanged();
    return 1;
}

void CQDCDoor::OnPositionChanged()
{
    if (m_pWalkMesh == nullptr) {
        return;
    }
    const Vector& p = m_vPosition;
    // Away from the origin the old box goes at once, so the door has none if no area or bounds can
    // be had. At exactly 0, 0, 0 the old box stays until new bounds are ready.
    if (p.x != 0.0f || p.y != 0.0f || p.z != 0.0f) {
        RemoveWalkMeshBox();
    }
    CQDCArea* l_pArea = PathArea();
    float l_vMin[3];
    float l_vMax[3];
    if (l_pArea == nullptr ||
        m_pWalkMesh->GetBounds(p.x, p.y, p.z, m_vOrientation.x, m_vOrientation.y, l_vMin, l_vMax) == 0) {
        return;
    }
    RemoveWalkMeshBox();
    l_pArea->AddDoorBox(m_idSelf, l_vMin, l_vMax);
    // Remembers which area got the box, because PathArea may name another one by the time it is
    // removed.
    m_pBoxArea = l_pArea;
}

int CQDCDoor::BlocksSegment(float a_fX1, float a_fY1, float a_fX2, float a_fY2, float a_fBottom, float a_fTop,
                            float a_fRadius) const
{
    // The mesh state follows the animation shown now, not m_nOpenState, which changes only later
    // in StepAnimation. A door in the middle of opening or closing blocks nothing.
    int32_t l_nState = -1;
    switch (m_nAnimation) {
    case kAnimationClosed:
        l_nState = CQDDoorWalkMesh::STATE_CLOSED;
        break;
    case kAnimationOpen1:
        l_nState = CQDDoorWalkMesh::STATE_OPEN1;
        break;
    case kAnimationOpen2:
        l_nState = CQDDoorWalkMesh::STATE_OPEN2;
        break;
    case kAnimationDestroyed:
        return 1;
    default:
        return 0;
    }
    // Without a mesh there is no shape to test, and the segment counts as blocked.
    if (m_pWalkMesh == nullptr) {
        return 1;
    }
    const float l_vPosition[3] = {m_vPosition.x, m_vPosition.y, m_vPosition.z};
    return m_pWalkMesh->TestSegmentInArea(l_nState, l_vPosition, m_vOrientation.x, m_vOrientation.y, a_fX1, a_fY1,
                                          a_fX2, a_fY2, a_fBottom, a_fTop, a_fRadius);
}

// ---- Requests ----

int CQDCDoor::RequestUse()
{
    uint16_t l_nValue = 0;
    if (m_nAnimation == kAnimationClosed) {
        l_nValue = kUseOpen;
    } else if (m_nAnimation == kAnimationOpen1 || m_nAnimation == kAnimationOpen2) {
        l_nValue = kUseClose;
    } else {
        return 0;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    return l_pMessage != nullptr ? l_pMessage->SendOpenCloseObject(m_idSelf, l_nValue) : 0;
}

int CQDCDoor::RequestDungeonMasterCommand()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetClientMessage() : nullptr;
    return l_pMessage != nullptr ? l_pMessage->SendDungeonMasterObjectCommand(kDungeonMasterCommand, m_idSelf) : 0;
}

// ---- Looks ----

void CQDCDoor::ShowHighlight(int32_t a_bOn)
{
    ShowObjectHighlight(*this, a_bOn, m_bHighlightFlag, m_bHighlighted);
}

void CQDCDoor::SetTrapIcon(uint8_t a_nTrapType)
{
    MakeTrapIcon(m_pTrapIcon, a_nTrapType);
}

// ---- Shared by doors, placeables and triggers ----

void ShowObjectHighlight(CQDCObject& r_object, int32_t a_bOn, int32_t a_bFlag, int32_t& r_bHighlighted)
{
    if (a_bOn == 0) {
        r_object.ClearHighlight(0);
        r_bHighlighted = 0;
        return;
    }
    static const float s_afFirst[3] = {0.0f, 1.0f, 0.0f};
    static const float s_afSecond[3] = {1.0f, 0.0f, 0.0f};
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    // The flag chooses between the two trap colors of the options. Without options, a set flag
    // gives 1, 0, 0 and a clear one 0, 1, 0.
    const float* l_pColor = a_bFlag != 0 ? (l_pOptions != nullptr ? l_pOptions->m_afHostileTrapColor : s_afSecond)
                                         : (l_pOptions != nullptr ? l_pOptions->m_afFriendlyTrapColor : s_afFirst);
    r_object.SetHighlight(l_pColor[0], l_pColor[1], l_pColor[2], 0, 0);
    r_bHighlighted = 1;
}

void MakeTrapIcon(std::unique_ptr<CGuiIcon>& r_pIcon, uint8_t a_nTrapType)
{
    // An icon once made is kept, even if a different trap type is passed later; the caller must
    // reset the pointer to get another.
    if (r_pIcon != nullptr) {
        return;
    }
    CQDTwoDimArrays* l_pTables = qdcdoor::Tables();
    const CTavString l_sIcon = qdcdoor::Cell(l_pTables != nullptr ? l_pTables->m_pTraps.get() : nullptr, a_nTrapType,
                                             "IconResRef");
    // The pointer stays null when the trap has no icon name, so a later call looks again.
    if (l_sIcon.IsEmpty()) {
        return;
    }
    r_pIcon = std::make_unique<CGuiIcon>(CResRef(l_sIcon), 0, 2, 2);
}
