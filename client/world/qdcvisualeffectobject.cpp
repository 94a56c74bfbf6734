/*
 * Plays visual effects from rows of the visualeffects table: a model, sounds and camera shakes.
 * Load reads the row and its model, SetPhase starts the impact, duration or cessation, and
 * AIUpdate counts a timed phase down, moves on and at last finishes or deletes the object. An
 * object can be registered in the game object array and AI list or be left out of both.
 * SetPosition also turns the model and carries the looping sound along. Two free functions find
 * the ground and start looping sounds.
 */
#include "clientworld/qdcvisualeffectobject.h"

#include <algorithm>
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/clientsound.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcclientailist.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "lumarin/hitinfo.h"
#include "lumarin/scene.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdcvisualeffectobject_cpp {

constexpr const char* kEffectClass = "visualeffect";
constexpr uint8_t kHighlightLayer = 3;

// The node columns that may name the effect's model, in the order they are tried.
constexpr const char* kNodeColumns[] = {"Imp_HeadCon_Node", "Imp_Impact_Node", "Imp_Root_M_Node",
                                        "Imp_Root_S_Node",  "Imp_Root_L_Node", "Imp_Root_H_Node"};

const C2DA* EffectTable()
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pTables != nullptr ? l_pTables->m_pVisualeffects.get() : nullptr;
}

CTavString Text(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, CTavString(a_pColumn), l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

void LogLine(const CTavString& a_sLine)
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// Seconds of a cell as milliseconds; an absent or negative cell is 0.
uint32_t Milliseconds(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    float l_fSeconds = 0.0f;
    // Written as a negated comparison so that a NaN cell also gives 0.
    if (a_table.GetFLOATEntry(a_nRow, CTavString(a_pColumn), l_fSeconds) == 0 || !(l_fSeconds > 0.0f)) {
        return 0;
    }
    // Far beyond any shake; keeps the conversion defined.
    constexpr float kLongest = 3600.0f;
    // A cell of 0.5 gives 500, and one of 5000 is held to 3600 seconds, or 3600000 ms, which fits
    // in 32 bits.
    return static_cast<uint32_t>(std::fmin(l_fSeconds, kLongest) * 1000.0f);
}

// ShakeType 1 is a single bump, 2 a quake that also has a duration; other values, or no module,
// shake nothing.
void ShakeCamera(const C2DA& a_table, int32_t a_nRow)
{
    int32_t l_nType = 0;
    if (a_table.GetINTEntry(a_nRow, CTavString("ShakeType"), l_nType) == 0 || (l_nType != 1 && l_nType != 2)) {
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return;
    }
    const uint32_t l_nDelay = Milliseconds(a_table, a_nRow, "ShakeDelay");
    if (l_nType == 1) {
        l_pModule->StartCameraBump(l_nDelay);
    } else {
        l_pModule->StartCameraQuake(l_nDelay, Milliseconds(a_table, a_nRow, "ShakeDuration"));
    }
}

bool HighVisualEffects()
{
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    // Missing options count as high quality, so Load takes the LowQuality column only when options
    // exist and ask for it.
    return l_pOptions == nullptr || l_pOptions->m_bHighVisualEffects != 0;
}

}  // namespace qdcvisualeffectobject_cpp

namespace qveo = qdcvisualeffectobject_cpp;

// Casts a ray from 10 units above the point to 10 below and gives the hit and the turn that tilts
// the up axis onto the surface normal. On false both outputs keep the caller's values, so callers
// can preset defaults.
bool QDCGroundBelow(Scene* a_pScene, const Vector& a_vPoint, Vector& r_vGround, Quaternion& r_turn)
{
    if (a_pScene == nullptr) {
        return false;
    }
    CHitInfo l_request(0, kHitSurfacesButTriggers, 0);
    Vector l_vHit{0.0f, 0.0f, 0.0f};
    const Vector l_vAbove{a_vPoint.x, a_vPoint.y, a_vPoint.z + 10.0f};
    const Vector l_vBelow{a_vPoint.x, a_vPoint.y, a_vPoint.z - 10.0f};
    if (a_pScene->HitCheck(l_vAbove, l_vBelow, &l_vHit, &l_request) == CHitInfo::kResultNothing) {
        return false;
    }
    r_vGround = l_vHit;
    const Vector& r_normal = l_request.m_vHitNormal;
    const bool l_bNormal = r_normal.x != 0.0f || r_normal.y != 0.0f || r_normal.z != 0.0f;
    r_turn = l_bNormal ? QuaternionFromVectors(Vector{0.0f, 0.0f, 1.0f}, r_normal) : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    return true;
}

// An empty name gives null, which means no sound. The caller owns the source and has to move it
// when the emitter moves.
std::unique_ptr<CTavSoundSource> QDCStartLoopingSound(const CResRef& a_cName, const Vector& a_vPosition, float a_fRaise,
                                                      uint8_t a_nGroup)
{
    if (a_cName.IsEmpty()) {
        return nullptr;
    }
    auto l_pSource = std::make_unique<CTavSoundSource>(a_cName);
    l_pSource->SetLooping(1);
    l_pSource->SetPriorityGroup(a_nGroup);
    l_pSource->Set3D(1);
    l_pSource->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z, a_fRaise);
    l_pSource->Play();
    RecordClientLoopingSound(a_cName, a_vPosition, a_fRaise, a_nGroup);
    return l_pSource;
}

// ---- The effect model ----

CQDCVisualEffectModel::CQDCVisualEffectModel()
{
    m_nModelKind = kModelEffect;
}

int32_t CQDCVisualEffectModel::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    if (a_nPart != kBodyPart || a_cModel.IsEmpty()) {
        return 0;
    }
    char l_aName[CResRef::kLength + 1] = {};
    a_cModel.CopyToString(l_aName);
    // The new Gob is made before the old one is destroyed, so a name that fails to load leaves the
    // present model in place.
    Gob* l_pModel = NewGob(l_aName, qveo::kEffectClass, nullptr);
    if (l_pModel == nullptr) {
        return 0;
    }
    DestroyModel();
    m_pModel = l_pModel;
    m_cRememberedTexture = a_cModel;
    m_bPaletteRemembered = 0;
    // Effects glow alike in and out of the area's fog.
    m_pModel->FogOff();
    return 1;
}

CTavString CQDCVisualEffectModel::GetAnimationName(uint16_t a_nPhase)
{
    switch (a_nPhase) {
        case kPhaseNone:
            return CTavString("default");
        case kPhaseImpact:
            return CTavString("impact");
        case kPhaseDuration:
            return CTavString("duration");
        case kPhaseCessation:
            return CTavString("cessation");
        default:
            return CTavString();
    }
}

int32_t CQDCVisualEffectModel::PlayAnimation(uint16_t a_nPhase, float a_fSpeed, int32_t a_nFlags, float a_fStartTime)
{
    const CTavString l_sName = GetAnimationName(a_nPhase);
    if (m_pModel == nullptr || l_sName.IsEmpty()) {
        return 0;
    }
    return m_pModel->PlayAnimation(l_sName.CStr(), a_fSpeed, a_nFlags, a_fStartTime) != 0 ? 1 : 0;
}

// ---- The effect object ----

CQDCVisualEffectObject::CQDCVisualEffectObject(bool a_bRegister) : CQDCObject(QD_OBJECT_TYPE_AREA_OF_EFFECT)
{
    StampNow();
    if (!a_bRegister) {
        return;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
    uint32_t l_nId = QD_OBJECT_INVALID;
    // If the array refuses the object, it stays unregistered: it takes no id from the array, does
    // not join the AI list, and its destructor leaves the array alone.
    if (l_pArray == nullptr || l_pArray->AddGameObject(l_nId, this, 0) != CQDGameObjectArray::RESULT_OK) {
        return;
    }
    m_idSelf = l_nId;
    m_bRegistered = true;
    if (l_pApp->GetAIList() != nullptr) {
        l_pApp->GetAIList()->AddObject(this);
    }
}

CQDCVisualEffectObject::~CQDCVisualEffectObject()
{
    if (m_bRegistered) {
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDGameObjectArray* l_pArray = l_pApp != nullptr ? l_pApp->GetGameObjectArray() : nullptr;
        CQDGameObject* l_pRegistered = nullptr;
        // Only its own entry: the id may name a newer object by now.
        if (l_pArray != nullptr && l_pArray->GetGameObject(m_idSelf, l_pRegistered) == CQDGameObjectArray::RESULT_OK &&
            l_pRegistered == this) {
            l_pArray->DeleteId(m_idSelf);
        }
    }
    m_pDurationSound.reset();
    DestroyModel();
}

void CQDCVisualEffectObject::StampNow()
{
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
}

CResRef CQDCVisualEffectObject::RowSound(const char* a_pColumn) const
{
    const C2DA* l_pTable = qveo::EffectTable();
    if (l_pTable == nullptr || m_nRow < 0) {
        return CResRef();
    }
    return CResRef(qveo::Text(*l_pTable, m_nRow, a_pColumn));
}

// m_nRow is set last, so a row that is not in the table or a model that does not load leaves the
// old row number in force for the phase sounds.
bool CQDCVisualEffectObject::Load(uint16_t a_nRow)
{
    const C2DA* l_pTable = qveo::EffectTable();
    // The row comes from the server or a hak's table: one the table does not hold plays nothing.
    if (l_pTable == nullptr || a_nRow >= l_pTable->m_nNumRows) {
        CTavString l_sLine;
        l_sLine.Format("CQDCVisualEffectObject::Load: no row %u in visualeffects\n", static_cast<unsigned>(a_nRow));
        qveo::LogLine(l_sLine);
        return false;
    }
    const C2DA& r_table = *l_pTable;
    int32_t l_nGround = 0;
    m_bOrientWithGround = r_table.GetINTEntry(a_nRow, CTavString("OrientWithGround"), l_nGround) != 0 && l_nGround != 0;
    CTavString l_sModel;
    const CTavString l_sLow = qveo::Text(r_table, a_nRow, "LowQuality");
    // The low quality model replaces the normal one only if the row names one; otherwise the first
    // filled node column wins. With Imp_HeadCon_Node empty and Imp_Impact_Node filled, the latter
    // is the model.
    if (!qveo::HighVisualEffects() && !l_sLow.IsEmpty()) {
        l_sModel = l_sLow;
    } else {
        for (const char* l_pColumn : qveo::kNodeColumns) {
            l_sModel = qveo::Text(r_table, a_nRow, l_pColumn);
            if (!l_sModel.IsEmpty()) {
                break;
            }
        }
    }
    qveo::ShakeCamera(r_table, a_nRow);
    // A row without a model is still a success: it may bring only sounds or a camera shake. The
    // shake has been asked for by now, even if the model then fails.
    if (!l_sModel.IsEmpty() && LoadModel(CResRef(l_sModel), CQDCAnimBase::kBodyPart) == 0) {
        return false;
    }
    // Has to follow LoadModel, which sets the highlight that is cleared here.
    if (a_nRow == 39 || a_nRow == 40) {
        ClearHighlight(qveo::kHighlightLayer);
    }
    if (a_nRow == 219 || a_nRow == 253) {
        SetEnvironmentMap(1, 0, CResRef("DEFAULT"));
    }
    m_nRow = a_nRow;
    return true;
}

// Can be called more than once: a successful load replaces the Gob, so the owner, light and
// highlight settings are applied anew. If loading fails, a model object made by this call is
// dropped, while an existing one keeps its Gob.
int CQDCVisualEffectObject::LoadModel(const CResRef& a_cModel, uint8_t a_nPart)
{
    const bool l_bNew = m_pModel == nullptr;
    if (l_bNew) {
        m_pModel = std::make_unique<CQDCVisualEffectModel>();
    }
    if (m_pModel->LoadModel(a_cModel, a_nPart) == 0) {
        if (l_bNew) {
            m_pModel.reset();
        }
        return 0;
    }
    Gob* l_pGob = m_pModel->m_pModel;
    l_pGob->SetUserData(this);
    l_pGob->SetUserData2(reinterpret_cast<void*>(kOwnerKind));
    l_pGob->SetLightParameter(kLightPriority);
    SetHighlight(1.0f, 1.0f, 1.0f, qveo::kHighlightLayer, 0);
    if (m_bLoopImpact != 0) {
        l_pGob->SetAnimateAlways();
    }
    return 1;
}

// May come before or after the model: LoadModel applies the flag to a Gob made later, and the test
// here reaches one already present. Clearing the flag does not undo SetAnimateAlways.
void CQDCVisualEffectObject::SetLoopImpact(int32_t a_bLoop)
{
    m_bLoopImpact = a_bLoop != 0 ? 1 : 0;
    if (m_bLoopImpact != 0 && GetEffectGob() != nullptr) {
        GetEffectGob()->SetAnimateAlways();
    }
}

// Clears the end flags but leaves phase and timer alone, so SetPhase has to go with it. After a
// finished cessation, whose timer is 0, the next AIUpdate would otherwise end the effect again.
void CQDCVisualEffectObject::Restart()
{
    StampNow();
    m_bDone = 0;
    m_bEnding = 0;
}

// Starts a phase from its beginning, even if it is the current one; values outside impact to
// cessation are ignored. It does not clear m_bDone, so a finished effect needs Restart as well, or
// AIUpdate will skip it.
void CQDCVisualEffectObject::SetPhase(uint16_t a_nPhase)
{
    if (a_nPhase < CQDCVisualEffectModel::kPhaseImpact || a_nPhase > CQDCVisualEffectModel::kPhaseCessation) {
        return;
    }
    m_nPhaseTimer = 0;
    m_nPhase = a_nPhase;
    const float l_fSpeed = PhaseSpeed();
    const int32_t l_nOnce = m_bLoopImpact != 0 ? 0 : CQDCAnimBase::kPlayOnce;
    CQDCAnimBase* l_pModel = GetAnimBase();
    auto l_length = [l_pModel](uint16_t a_nAnimation) {
        return l_pModel != nullptr ? static_cast<int32_t>(l_pModel->GetAnimationLength(a_nAnimation)) : 0;
    };
    switch (a_nPhase) {
        case CQDCVisualEffectModel::kPhaseImpact:
            PlayClientSoundAt(RowSound("SoundImpact"), m_vPosition, kSoundRaise, kSoundGroup);
            m_nPhaseTimer = l_length(a_nPhase);
            if (l_pModel != nullptr) {
                l_pModel->PlayAnimation(a_nPhase, l_fSpeed, l_nOnce, 0.0f);
            }
            break;
        // The duration has no timer: AIUpdate does not end it, and it lasts until SetPhase is
        // called again. Assigning the new source also releases any earlier one.
        case CQDCVisualEffectModel::kPhaseDuration:
            m_pDurationSound = QDCStartLoopingSound(RowSound("SoundDuration"), m_vPosition, kSoundRaise, kSoundGroup);
            if (l_pModel != nullptr) {
                l_pModel->PlayAnimation(a_nPhase, l_fSpeed, 0, 0.0f);
            }
            break;
        default:
            PlayClientSoundAt(RowSound("SoundCessation"), m_vPosition, kSoundRaise, kSoundGroup);
            if (m_pDurationSound != nullptr) {
                m_pDurationSound->Stop();
                m_pDurationSound.reset();
            }
            m_nPhaseTimer = l_length(a_nPhase);
            if (l_pModel != nullptr) {
                l_pModel->PlayAnimation(a_nPhase, l_fSpeed, l_nOnce, 0.0f);
            }
            break;
    }
}

// One update can finish a phase and start the linger: with 30 ms left and a frame of 50, the 20 ms
// beyond the phase are taken off the linger time at once. An effect that is not one-shot goes from
// impact to duration instead and lingers only after its cessation.
void CQDCVisualEffectObject::AIUpdate()
{
    if (m_bDone != 0) {
        return;
    }
    MeasureFrameTimeStep();
    // Capped so that a huge step cannot turn negative in the signed type.
    int32_t l_nElapsed = static_cast<int32_t>(std::min<uint32_t>(m_nFrameTimeStep, 0x7fffffffu));
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, kSoundRaise);
    }
    // An impact or cessation whose model has no such animation (length 0) ends at the first
    // update: otherwise the effect would never end and a self-deleting one would stay for ever.
    const bool l_bTimedPhase =
        m_nPhase == CQDCVisualEffectModel::kPhaseImpact || m_nPhase == CQDCVisualEffectModel::kPhaseCessation;
    // m_bEnding keeps this block from running again during the linger; without it each update
    // would refill the linger timer and the effect would not end.
    if (l_bTimedPhase && m_bEnding == 0) {
        if (m_nPhaseTimer > l_nElapsed) {
            m_nPhaseTimer -= l_nElapsed;
        } else {
            // Only what the frame holds beyond the end of the phase counts against the linger.
            l_nElapsed -= m_nPhaseTimer;
            m_nPhaseTimer = 0;
            if (m_nPhase == CQDCVisualEffectModel::kPhaseCessation) {
                m_nLingerTimer = static_cast<int32_t>(kLingerMs);
                m_bEnding = 1;
            } else if (m_bOneShot != 0) {
                m_nLingerTimer = m_bNoLinger != 0 ? 0 : static_cast<int32_t>(kLingerMs);
                m_bEnding = 1;
            } else {
                SetPhase(CQDCVisualEffectModel::kPhaseDuration);
            }
        }
    }
    if (m_bEnding == 0) {
        return;
    }
    if (m_nLingerTimer > l_nElapsed) {
        m_nLingerTimer -= l_nElapsed;
        return;
    }
    m_nLingerTimer = 0;
    if (m_bDeleteWhenDone != 0) {
        // Leaves the array and the AI list on its way out; nothing of it may be touched after.
        delete this;
        return;
    }
    // An object that is not deleted keeps its model, out of the scene if so wanted, and m_bDone
    // stops further updates until Restart.
    if (m_bLeaveSceneWhenDone != 0 && m_pModel != nullptr) {
        m_pModel->SetScene(nullptr);
    }
    m_bDone = 1;
    m_bEnding = 0;
}

// Prefers the scene the model is in, then the object's own area, then the module's current area,
// so the ground can be found before the model enters a scene. May return null, which
// QDCGroundBelow answers with false.
Scene* CQDCVisualEffectObject::GroundScene() const
{
    Gob* l_pGob = GetEffectGob();
    if (l_pGob != nullptr && l_pGob->GetScene() != nullptr) {
        return l_pGob->GetScene();
    }
    const CQDCArea* l_pArea = m_pArea;
    if (l_pArea == nullptr) {
        const CQDClientApp* l_pApp = GetQDClientApp();
        const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    }
    return l_pArea != nullptr ? l_pArea->GetLoadedScene() : nullptr;
}

// Rebuilds the orientation from scratch on each move: identity, then a heading for two of the
// rows, then the ground tilt. An orientation set by other means is lost at the next call.
void CQDCVisualEffectObject::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->SetPosition(a_fX, a_fY, a_fZ, kSoundRaise);
    }
    CQDCObject::SetPosition(a_fX, a_fY, a_fZ);
    const Vector l_vPoint{a_fX, a_fY, a_fZ};
    Quaternion l_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    if (m_nRow == 39 || m_nRow == 40) {
        const CQDClientApp* l_pApp = GetQDClientApp();
        const CQDCCreature* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerCreature() : nullptr;
        if (l_pPlayer != nullptr) {
            const Vector l_vTo{l_pPlayer->GetPosition().x - a_fX, l_pPlayer->GetPosition().y - a_fY,
                               l_pPlayer->GetPosition().z - a_fZ};
            const float l_fDistance = std::sqrt(l_vTo.x * l_vTo.x + l_vTo.y * l_vTo.y + l_vTo.z * l_vTo.z);
            if (l_fDistance > 0.0001f) {
                // Only the heading counts: the turn about the up axis that carries (0, 1, 0) towards
                // the creature.
                const float l_fHalf = std::atan2(-l_vTo.x, l_vTo.y) * 0.5f;
                l_orientation = Quaternion{std::cos(l_fHalf), 0.0f, 0.0f, std::sin(l_fHalf)};
                ClearHighlight(qveo::kHighlightLayer);
            }
        }
    }
    if (m_bOrientWithGround != 0) {
        Vector l_vGround{0.0f, 0.0f, 0.0f};
        Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
        // Only the turn is taken; the hit point is not used, so the effect stays at the height it
        // was given.
        if (QDCGroundBelow(GroundScene(), l_vPoint, l_vGround, l_turn)) {
            l_orientation = l_turn * l_orientation;
        }
    }
    m_orientation = l_orientation;
    if (m_pModel != nullptr) {
        m_pModel->SetRotation(l_orientation);
    }
}

// Touches the model only: the phase, its timer and the looping sound run on, and null takes the
// model out of its scene.
void CQDCVisualEffectObject::SetScene(Scene* a_pScene)
{
    if (m_pModel != nullptr) {
        m_pModel->SetScene(a_pScene);
    }
}
