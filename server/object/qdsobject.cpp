/*
 * Keeps the state that server objects have in common and gives default bodies for their shared
 * interface. The constructor can enter the object into the server's object array; the destructor
 * takes it out again and frees the dialog, texts, effects and actions it owns. An area is
 * remembered by id and looked up in that array when needed, so a lookup can come back empty. The
 * health checks build on GetCurrentHitPoints, and saved state covers effects, local variables and
 * actions, in that order.
 */
#include "serverobject/qdsobject.h"

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdslistenpattern.h"
#include "tavbase/resgff.h"
#include "tavbase/twoda.h"

namespace qdsobject_base {

// Gives null while there is no application manager or server application, so callers have to check
// before using the array.
CQDGameObjectArray* ServerObjectArray()
{
    if (g_pAppManager == nullptr || g_pAppManager->GetServerApp() == nullptr) {
        return nullptr;
    }
    return g_pAppManager->GetServerApp()->GetObjectArray();
}

constexpr uint32_t kFeedbackValue = 93;

}  // namespace qdsobject_base

using qdsobject_base::ServerObjectArray;

// The action queue is allocated here and exists for the object's whole life, which is why the
// destructor uses it without a null check.
CQDSObject::CQDSObject(uint8_t a_nObjectType, uint32_t a_nId, int a_nCounter, int a_bRegister)
    : CQDGameObject(a_nObjectType, a_nId), m_nNextActionGroup(0), m_nLastActionGroup(0), m_nPortraitId(kNoPortrait),
      m_pDialog(nullptr), m_nDialogTimeDay(0), m_nDialogTimeOfDay(0), m_bDialogPendingEnd(0), m_nDialogPendingReply(0),
      m_bDialogPaused(0), m_oidDialogPartner(QD_OBJECT_INVALID), m_nDialogAnimation(1), m_nAILevel(-1),
      m_bAIListFlag(0), m_nCurrentActionId(0), m_oidActionObject(QD_OBJECT_INVALID), m_oidArea(QD_OBJECT_INVALID),
      m_vPosition{0.0f, 0.0f, 0.0f}, m_vOrientation{1.0f, 0.0f, 0.0f}, m_nLastUpdateDay(0), m_nLastUpdateTime(0),
      m_nActionStartDay(0), m_nActionStartTime(0), m_nAnimationDay(0), m_nAnimationTime(0), m_nAnimationState(0),
      m_nAnimation(0), m_fAnimationSpeed(1.0f), m_nCurrentHitPoints(1), m_nBaseMaxHitPoints(1),
      m_nTemporaryHitPoints(0), m_bCommandable(1), m_bDestroyable(1), m_bRaiseable(0), m_bDeadSelectable(0),
      m_bPlot(0), m_pActionQueue(new CTavLinkedList<CQDSActionNode>), m_bScriptLinkPending(0),
      m_oidKiller(QD_OBJECT_INVALID), m_oidLastHostileActor(QD_OBJECT_INVALID),
      m_oidLastDamager(QD_OBJECT_INVALID), m_oidLastEventObject4(QD_OBJECT_INVALID),
      m_nLastEventWord(0), m_nLastEventByte(0),
      m_oidLastEventObject5(QD_OBJECT_INVALID), m_oidLastEventObject6(QD_OBJECT_INVALID),
      m_oidLastEventObject7(QD_OBJECT_INVALID), m_bListening(0),
      m_vSpellTargetPosition{0.0f, 0.0f, 0.0f}, m_oidSpellTarget(QD_OBJECT_INVALID), m_nSpellId(-1), m_nSpellFlag(0),
      m_nProjectileTime(0), m_bSpellAnnounced(0), m_nSpellValue(0), m_nSpellClass(0xff), m_nSpellMetaMagic(0xff),
      m_oidLastEventObject8(QD_OBJECT_INVALID), m_nLastEventValue7(-1), m_nLastEventValue8(0),
      m_nSpellFeedbackWord(-1), m_pCurrentAction(nullptr), m_nReserved(0), m_bReapplyingEffects(0), m_bOpening(0)
{
    m_sName.m_nStringRef = -1;
    for (int i = 0; i < kDamageTypes; ++i) {
        // -1 is what GetDamageByType reports for a type until another value is stored.
        m_aDamageByType[i] = -1;
    }
    // An unregistered object is complete but cannot be found by id through the array.
    if (!a_bRegister) {
        return;
    }
    CQDGameObjectArray* l_pArray = ServerObjectArray();
    if (l_pArray == nullptr) {
        return;
    }
    // An invalid id asks the array to choose one, and m_idSelf takes it only if the array accepted
    // the object. A given id is used as the position instead.
    if (a_nId == QD_OBJECT_INVALID) {
        uint32_t l_nId = QD_OBJECT_INVALID;
        if (l_pArray->AddGameObject(l_nId, this, a_nCounter != 0) == CQDGameObjectArray::RESULT_OK) {
            m_idSelf = l_nId;
        }
    } else {
        l_pArray->AddObjectAtPos(a_nId, this);
    }
}

CQDSObject::~CQDSObject()
{
    CQDSDialog::Dispose(m_pDialog);
    m_pDialog = nullptr;
    for (int32_t i = 0; i < m_lstExpressions.num; ++i) {
        delete m_lstExpressions[i];
    }
    m_lstExpressions.SetSize(0);
    ClearHeardTexts();
    // Only this object's own entry leaves the array: an unregistered object that happens to carry
    // the id of a registered one must not take that one's entry with it.
    if (CQDGameObjectArray* l_pArray = ServerObjectArray()) {
        CQDGameObject* l_pRegistered = nullptr;
        if (l_pArray->GetGameObject(m_idSelf, l_pRegistered) == CQDGameObjectArray::RESULT_OK && l_pRegistered == this) {
            l_pArray->DeleteId(m_idSelf);
        }
    }
    // Effects end silently with their object: no remove handler runs here.
    for (int32_t i = m_lstEffects.num - 1; i >= 0; --i) {
        delete m_lstEffects[i];
    }
    m_lstEffects.SetSize(0);
    for (int32_t i = 0; i < m_lstVisualEffects.num; ++i) {
        delete m_lstVisualEffects[i];
    }
    m_lstVisualEffects.SetSize(0);
    // The queue holds raw pointers, so each node has to be taken out and deleted before the list
    // itself goes.
    while (m_pActionQueue->Count() > 0) {
        delete m_pActionQueue->RemoveHead();
    }
    delete m_pActionQueue;
}

// Stores a private copy that belongs to this object until ClearHeardTexts deletes it.
void CQDSObject::AddHeardText(const CTavString& a_sText)
{
    m_lstHeardTexts.Add(new CTavString(a_sText));
}

void CQDSObject::ClearHeardTexts()
{
    for (int32_t i = 0; i < m_lstHeardTexts.num; ++i) {
        delete m_lstHeardTexts[i];
    }
    m_lstHeardTexts.SetSize(0);
}

// Integer 0 of the event is a string count, 1 the pattern number, and 2 and 3 the flags. String 0
// is the conversation name and is included in the count, so heard texts begin at string 1.
void CQDSObject::StoreConversationEvent(uint32_t a_oidSpeaker, const CQDScriptEvent& a_event)
{
    m_oidLastSpeaker = a_oidSpeaker;
    m_nListenPatternNumber = a_event.GetInteger(1);
    m_nConversationFlag1 = a_event.GetInteger(2);
    m_nConversationFlag2 = a_event.GetInteger(3);
    m_sConversationResRef = a_event.GetString(0);
    // The count comes from whoever signalled the event: only texts the event really carries are read.
    const int32_t l_nAsked = a_event.GetInteger(0);
    // If 5 strings are announced but 3 are carried, the count becomes 3 and strings 1 and 2 are
    // stored. A count of 1 or less, even a negative one, stores none but still clears the old
    // texts.
    const int32_t l_nCount = l_nAsked < a_event.m_lstStrings.num ? l_nAsked : a_event.m_lstStrings.num;
    ClearHeardTexts();
    for (int32_t i = 1; i < l_nCount; ++i) {
        AddHeardText(a_event.m_lstStrings[i]);
    }
}

// ---- Base bodies of the common interface ----

void CQDSObject::SetLastUpdateTime(uint32_t /*a_nDay*/, uint32_t /*a_nTimeOfDay*/) {}

// The base body neither changes nor frees the node; it just reports 1.
int CQDSObject::ClearAction(CQDSActionNode* /*a_pNode*/, int /*a_bIsHead*/)
{
    return 1;
}

void CQDSObject::SetAnimation(int32_t a_nAnimation)
{
    m_nAnimation = a_nAnimation;
}

CResRef CQDSObject::GetDialogResRef()
{
    return CResRef();
}

int CQDSObject::GetInterruptable()
{
    return 1;
}

uint8_t CQDSObject::GetGender()
{
    return 0;
}

// Both name getters return a reference to the same m_sName, so a change made through one shows in
// the other.
CTavLocString& CQDSObject::GetFirstName()
{
    return m_sName;
}

CTavLocString& CQDSObject::GetLastName()
{
    return m_sName;
}

int16_t CQDSObject::GetMaxHitPoints(int /*a_bFlag*/)
{
    return static_cast<int16_t>(m_nBaseMaxHitPoints);
}

// Only the exact value 1 leaves temporary points out. With 10 current and 5 temporary points, 1
// gives 10 and 0 gives 15. The sum is narrowed to 16 bits and must fit there.
int16_t CQDSObject::GetCurrentHitPoints(int a_bExcludeTemporary)
{
    if (a_bExcludeTemporary == 1) {
        return static_cast<int16_t>(m_nCurrentHitPoints);
    }
    return static_cast<int16_t>(m_nCurrentHitPoints + m_nTemporaryHitPoints);
}

// Returns the points held before the damage. Temporary points are not used up and there is no
// lower limit: 10 damage at 4 points leaves -6 and returns 4.
int16_t CQDSObject::DoDamage(int32_t a_nAmount)
{
    const int16_t l_nBefore = GetCurrentHitPoints(1);
    m_nCurrentHitPoints = static_cast<int32_t>(l_nBefore) - a_nAmount;
    return l_nBefore;
}

int32_t CQDSObject::GetCurrentSpellId()
{
    return -1;
}

void CQDSObject::SetCurrentSpellId(int32_t /*a_nSpellId*/) {}

void CQDSObject::SetLockOrientationToObject(uint32_t /*a_oidTarget*/) {}

uint32_t CQDSObject::GetLockOrientationToObject()
{
    return QD_OBJECT_INVALID;
}

CResRef CQDSObject::GetPortrait()
{
    return m_cPortrait;
}

// Does not touch m_nPortraitId, so after a direct call the stored id may belong to another
// portrait.
void CQDSObject::SetPortrait(const CResRef& a_cPortrait)
{
    m_cPortrait = a_cPortrait;
}

uint16_t CQDSObject::GetPortraitId()
{
    return m_nPortraitId;
}

// Ids below kNoPortraitRow are rows of the portrait table: a row with base name hu_m_ gives
// po_hu_m_. Other ids clear the portrait name. The id is stored in either case.
void CQDSObject::SetPortraitId(uint16_t a_nPortraitId)
{
    if (a_nPortraitId < kNoPortraitRow) {
        CTavString l_sBase;
        C2DA* l_pTable = nullptr;
        // The rules or their tables may not be loaded; the lookup is skipped then.
        if (g_pRules != nullptr && g_pRules->GetTwoDimArrays() != nullptr) {
            l_pTable = g_pRules->GetTwoDimArrays()->m_pPortraits.get();
        }
        if (l_pTable != nullptr) {
            l_pTable->GetCTavStringEntry(a_nPortraitId, CTavString("BaseResRef"), l_sBase);
        }
        SetPortrait(CResRef(CTavString("po_") + l_sBase));
    } else {
        SetPortrait(CResRef());
    }
    m_nPortraitId = a_nPortraitId;
}

void CQDSObject::BroadcastFeedback(CQDFeedbackMessage* /*a_pFeedback*/) {}

void CQDSObject::BroadcastFeedbackValue(int32_t a_nValue)
{
    CQDFeedbackMessage l_feedback;
    l_feedback.SetObjectID(0, m_idSelf);
    l_feedback.SetInteger(9, static_cast<int32_t>(qdsobject_base::kFeedbackValue));
    l_feedback.SetInteger(0, a_nValue);
    // The message lives on this function's stack, so a receiver must not keep the pointer after
    // the call.
    BroadcastFeedback(&l_feedback);
}

void CQDSObject::OnEffectListChanged() {}

void CQDSObject::OnEffectChanged(CGameEffect* /*a_pEffect*/, int /*a_bLoading*/) {}

// ---- Place ----

void CQDSObject::SetPosition(float a_fX, float a_fY, float a_fZ, int a_bNoIndex)
{
    // An unchanged position ends the call before the area is told. After a move with a_bNoIndex
    // set to 1, repeating the same coordinates with 0 therefore does not update the area.
    if (a_fX == m_vPosition[0] && a_fY == m_vPosition[1] && a_fZ == m_vPosition[2]) {
        return;
    }
    m_vPosition[0] = a_fX;
    m_vPosition[1] = a_fY;
    m_vPosition[2] = a_fZ;
    if (a_bNoIndex == 1) {
        return;
    }
    // The new position has to be stored first, since the area is handed only the object. An object
    // without an area just keeps its coordinates.
    if (CQDSArea* l_pArea = GetArea()) {
        l_pArea->UpdateObjectPosition(this);
    }
}

// Stores the vector as given, without normalising it, and does not notify the area.
void CQDSObject::SetOrientation(float a_fX, float a_fY, float a_fZ)
{
    m_vOrientation[0] = a_fX;
    m_vOrientation[1] = a_fY;
    m_vOrientation[2] = a_fZ;
}

// Looks the area up by id on each call, so an area that has left the array yields null rather than
// a dangling pointer.
CQDSArea* CQDSObject::GetArea() const
{
    if (m_oidArea == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObjectArray* l_pArray = ServerObjectArray();
    CQDGameObject* l_pObject = nullptr;
    if (l_pArray == nullptr || l_pArray->GetGameObject(m_oidArea, l_pObject) != CQDGameObjectArray::RESULT_OK ||
        l_pObject == nullptr) {
        return nullptr;
    }
    return l_pObject->AsServerArea();
}

// Records the id only; the area itself is not told. Null resets it to the invalid id.
void CQDSObject::SetArea(CQDSArea* a_pArea)
{
    m_oidArea = a_pArea != nullptr ? a_pArea->m_idSelf : QD_OBJECT_INVALID;
}

// Copies the area id as stored, without checking that it still leads to an area.
void CQDSObject::GetLocation(CQDSLocation& r_location) const
{
    for (int i = 0; i < 3; ++i) {
        r_location.m_vPosition[i] = m_vPosition[i];
        r_location.m_vOrientation[i] = m_vOrientation[i];
    }
    r_location.m_oidArea = m_oidArea;
}

// ---- Health ----

bool CQDSObject::IsPlayerLike()
{
    CQDSCreature* l_pCreature = AsServerCreature();
    if (l_pCreature == nullptr) {
        return false;
    }
    return l_pCreature->m_bPlayerCharacter != 0 || l_pCreature->GetIsPossessedFamiliar();
}

// Temporary points count here. At -4 a player-like creature is dying while anything else is
// already dead; at -10 the player-like one is dead too.
bool CQDSObject::IsDead()
{
    const int32_t l_nHitPoints = GetCurrentHitPoints(0);
    return IsPlayerLike() ? l_nHitPoints <= -10 : l_nHitPoints <= 0;
}

// Covers 0 down to -9 for player-like creatures, so it never overlaps with IsDead on the same hit
// points.
bool CQDSObject::IsDying()
{
    if (!IsPlayerLike()) {
        return false;
    }
    const int32_t l_nHitPoints = GetCurrentHitPoints(0);
    return l_nHitPoints < 1 && l_nHitPoints > -10;
}

// Grades run from 0 for nearly unhurt to 5 for no points left; 30 of 40 is 0.75 and gives 1.
// Temporary points can lift the ratio above 1, which is still 0. In floating-point division, 0 of
// 0 is not a number, fails each comparison and ends at 5.
int32_t CQDSObject::GetHealthStatus()
{
    const double l_fRatio = static_cast<double>(GetCurrentHitPoints(0)) / static_cast<double>(GetMaxHitPoints(1));
    if (l_fRatio >= 0.95) {
        return 0;
    }
    if (l_fRatio >= 0.75) {
        return 1;
    }
    if (l_fRatio >= 0.5) {
        return 2;
    }
    if (l_fRatio >= 0.25) {
        return 3;
    }
    if (l_fRatio > 0.0) {
        return 4;
    }
    return 5;
}

// Expects exactly one bit: bit i selects entry i, so 4 reads entry 2. A combined mask such as 3,
// or 0, matches no entry and returns 0, which differs from the -1 of a type with nothing stored.
int32_t CQDSObject::GetDamageByType(uint32_t a_nDamageTypeBit) const
{
    for (int i = 0; i < kDamageTypes; ++i) {
        if (a_nDamageTypeBit == (1u << i)) {
            return m_aDamageByType[i];
        }
    }
    return 0;
}

// Judges the number passed in alone and does not look at the object's current m_nAnimation.
int CQDSObject::CheckAnimation(uint16_t a_nAnimation)
{
    switch (a_nAnimation) {
    case 2:
    case 3:
    case 4:
    case 78:
    case 79:
    case 84:
    case 85:
    case 86:
    case 87:
        return 0;
    default:
        return 1;
    }
}

// ---- State ----

int CQDSObject::LoadObjectState(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // Each part is attempted even if an earlier one failed, and nothing is rolled back, so the
    // object may be partly loaded when 0 is returned.
    int l_bOk = LoadEffectList(a_pGFF, a_pStruct);
    l_bOk &= LoadLocalVariables(a_pGFF, a_pStruct);
    l_bOk &= LoadActionList(a_pGFF, a_pStruct);
    return l_bOk;
}

int CQDSObject::SaveObjectState(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // As in loading, one failed part does not stop the others, so a struct may be partly filled
    // when the result is 0.
    int l_bOk = SaveEffectList(a_pGFF, a_pStruct);
    l_bOk &= SaveLocalVariables(a_pGFF, a_pStruct);
    l_bOk &= SaveActionList(a_pGFF, a_pStruct);
    return l_bOk;
}

int CQDSObject::LoadLocalVariables(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    return m_cLocalVariables.LoadVarTable(a_pGFF, a_pStruct);
}

int CQDSObject::SaveLocalVariables(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    return m_cLocalVariables.SaveVarTable(a_pGFF, a_pStruct);
}

// Adds to the existing table without clearing it first, so variables whose names the source lacks
// remain.
void CQDSObject::CopyLocalVariables(const CQDSVarTable& a_source)
{
    for (int32_t i = 0; i < a_source.Count(); ++i) {
        const CQDSVarTable::Variable& l_var = a_source.At(i);
        switch (l_var.m_nType) {
        case CQDSVarTable::VAR_INTEGER:
            m_cLocalVariables.SetInt(l_var.m_sName, l_var.m_nInteger, 1);
            break;
        case CQDSVarTable::VAR_FLOAT:
            m_cLocalVariables.SetFloat(l_var.m_sName, l_var.m_fFloat);
            break;
        case CQDSVarTable::VAR_STRING:
            m_cLocalVariables.SetString(l_var.m_sName, l_var.m_sString);
            break;
        case CQDSVarTable::VAR_OBJECT:
            m_cLocalVariables.SetObject(l_var.m_sName, l_var.m_oidObject);
            break;
        case CQDSVarTable::VAR_LOCATION:
            m_cLocalVariables.SetLocation(l_var.m_sName, l_var.m_location);
            break;
        // An entry of a type not listed above is skipped, and the copy goes on with the next one.
        default:
            break;
        }
    }
}
