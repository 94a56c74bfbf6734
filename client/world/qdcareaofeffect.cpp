/*
 * Shows a lasting area effect on the client: Load turns a row of VFX_Persistent into models in
 * three groups, a shape to scatter them over and an optional middle effect. AIUpdate then drives
 * everything: it follows another object if told to, starts the sounds, runs the animation timers
 * and lets SpawnModels place models on the ground. A model goes from impact to duration to
 * cessation and is then placed again at a new spot, until End is called. After End no model is
 * placed again, and once the middle effect is done and a delay has run, AIUpdate deletes the
 * object. The per-model vectors share one index and are sized and cleared together, with m_nCount
 * as their length.
 */
#include "clientworld/qdcareaofeffect.h"

#include <algorithm>
#include <iterator>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientapp/clientsound.h"
#include "clientworld/qdcarea.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "lumarin/gob.h"
#include "math3d/quaternion.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/twoda.h"

namespace qdcobject {
// The texture "DEFAULT" stands for (the current area's tileset's map, or "chrome1"); any other
// name as it is. Kept beside the object base's environment maps.
CResRef ResolveEnvironmentMap(const CResRef& a_cTexture);
}  // namespace qdcobject

namespace qdcareaofeffect_cpp {

// The nodes a middle effect's model may be named by, in the order they are tried.
constexpr const char* kNodeColumns[] = {"Imp_HeadCon_Node", "Imp_Impact_Node", "Imp_Root_M_Node",
                                        "Imp_Root_S_Node",  "Imp_Root_L_Node", "Imp_Root_H_Node"};
// A hak's table could ask for any number of models; more than this would only cost memory.
constexpr int32_t kMaxModels = 256;
// The first spawn delay of a group's first model and the step between its models (ms).
constexpr int32_t kFirstDelays[3] = {0, 300, 700};
// Counted from the group's first delay: the third model of the second group waits 300 + 2 * 400 =
// 1100 ms.
constexpr int32_t kDelaySteps[3] = {300, 400, 350};
constexpr uint8_t kTintLayer = 3;

// A cell that cannot be read gives an empty string, so callers test for emptiness alone.
CTavString Text(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn)
{
    CTavString l_sValue;
    if (a_table.GetCTavStringEntry(a_nRow, a_sColumn, l_sValue) == 0) {
        return CTavString();
    }
    return l_sValue;
}

// A cell that cannot be read gives 0, the same as a cell holding 0. Load reads DurationVFX
// directly because there the difference matters.
int32_t Int(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn)
{
    int32_t l_nValue = 0;
    return a_table.GetINTEntry(a_nRow, a_sColumn, l_nValue) != 0 ? l_nValue : 0;
}

// An absent cell reads as a_fAbsent.
float Float(const C2DA& a_table, int32_t a_nRow, const CTavString& a_sColumn, float a_fAbsent)
{
    float l_fValue = 0.0f;
    return a_table.GetFLOATEntry(a_nRow, a_sColumn, l_fValue) != 0 ? l_fValue : a_fAbsent;
}

// A share of 0..1 in hundredths, held to 0..100.
uint8_t Percent(float a_fShare)
{
    const float l_fPercent = a_fShare * 100.0f;
    // Written as a negated test so that a value that is not a number also ends as 0. Above 0 the
    // fraction is cut off: a share of 0.255 gives 25.
    if (!(l_fPercent > 0.0f)) {
        return 0;
    }
    return static_cast<uint8_t>(std::min(l_fPercent, 100.0f));
}

// The columns of the three model groups, by group.
constexpr const char* kModelColumns[] = {"MODEL01", "MODEL02", "MODEL03"};
constexpr const char* kModelMinColumns[] = {"MODELMIN01", "MODELMIN02", "MODELMIN03"};
constexpr const char* kNumActColumns[] = {"NUMACT01", "NUMACT02", "NUMACT03"};
constexpr const char* kDurationColumns[] = {"DURATION01", "DURATION02", "DURATION03"};
constexpr const char* kEdgeWeightColumns[] = {"EDGEWGHT01", "EDGEWGHT02", "EDGEWGHT03"};

void LogLine(const CTavString& a_sLine)
{
    // Without a debug log the line is dropped.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

bool Odd()
{
    return (std::rand() & 1) != 0;
}
float Sign()
{
    return Odd() ? 1.0f : -1.0f;
}

// (rand() % n) hundredths for a range of n hundredths. A range below one hundredth (zero,
// negative, or not a number) draws 0 rather than dividing by zero.
float Draw(float a_fHundredths)
{
    if (!(a_fHundredths >= 1.0f)) {
        return 0.0f;
    }
    const int l_nRange = static_cast<int>(std::min(a_fHundredths, 2147483647.0f));
    // The upper end is never reached: a range of 250 gives 0.00 to 2.49.
    return static_cast<float>(std::rand() % l_nRange) * 0.01f;
}

// The root of a² - b²; 0 where it would be negative.
float Leg(float a_fHypotenuse, float a_fOther)
{
    const float l_fSquare = a_fHypotenuse * a_fHypotenuse - a_fOther * a_fOther;
    return l_fSquare > 0.0f ? std::sqrt(l_fSquare) : 0.0f;
}

// One coordinate inside: the draw less a half, or a half less the draw.
float Inside(float a_fHundredths)
{
    // For 300 hundredths the draw is 0 to 2.99, so the result lies between -0.5 and 2.49 or
    // between -2.49 and 0.5.
    return Odd() ? Draw(a_fHundredths) - 0.5f : 0.5f - Draw(a_fHundredths);
}

bool HighVisualEffects()
{
    const CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    // With no app or no options yet, the full models are used.
    return l_pOptions == nullptr || l_pOptions->m_bHighVisualEffects != 0;
}

}  // namespace qdcareaofeffect_cpp

namespace qaoe = qdcareaofeffect_cpp;

// The facing starts at +y, the direction PlaceModel measures its turn from, so a new area's spots
// are not turned.
CQDCAreaOfEffectObject::CQDCAreaOfEffectObject() : CQDCObject(QD_OBJECT_TYPE_AREA_OF_EFFECT)
{
    m_vOrientation = Vector{0.0f, 1.0f, 0.0f};
    CQDWorldTimer* l_pTimer = GetWorldTimer();
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&m_nWorldDay, &m_nWorldTime);
    }
}

// Leaving the area's list is part of being deleted: CQDCArea::ReleaseStandingObjects deletes the
// last entry until the list is empty, and would not end if the entry stayed.
CQDCAreaOfEffectObject::~CQDCAreaOfEffectObject()
{
    RemoveFromArea();
    m_pDurationSound.reset();
    ReleaseModels();
}

// The sound named in a column of the loaded row. It is empty without the table or with a negative
// row; m_nRow is set as the last step of a successful Load.
CResRef CQDCAreaOfEffectObject::RowSound(const char* a_pColumn) const
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables == nullptr || l_pTables->m_pVFX_Persistent == nullptr || m_nRow < 0) {
        return CResRef();
    }
    return CResRef(qaoe::Text(*l_pTables->m_pVFX_Persistent, m_nRow, CTavString(a_pColumn)));
}

// Takes the first node column that names a model. If that model does not load there is no middle
// effect; the later columns are not tried.
void CQDCAreaOfEffectObject::LoadMiddleEffect(const C2DA& a_visuals, int32_t a_nVisual)
{
    CTavString l_sModel;
    for (const char* l_pColumn : qaoe::kNodeColumns) {
        l_sModel = qaoe::Text(a_visuals, a_nVisual, CTavString(l_pColumn));
        if (!l_sModel.IsEmpty()) {
            break;
        }
    }
    if (l_sModel.IsEmpty()) {
        return;
    }
    auto l_pEffect = std::make_unique<CQDCVisualEffectObject>(false);
    if (l_pEffect->LoadModel(CResRef(l_sModel), CQDCAnimBase::kBodyPart) == 0) {
        return;
    }
    // Kept until the area goes: the area asks whether it is done.
    l_pEffect->m_bDeleteWhenDone = 0;
    l_pEffect->SetPosition(m_vPosition);
    l_pEffect->SetPhase(CQDCVisualEffectModel::kPhaseImpact);
    // Handed over only once loaded and set up. It has no scene yet; the first AIUpdate gives it
    // one.
    m_pDurationEffect = std::move(l_pEffect);
}

// Returns 1 when the row gives at least one model slot, and 0 for a missing row or a row without
// models. A bad visualeffects row is logged but does not stop the load.
int CQDCAreaOfEffectObject::Load(int32_t a_nRow)
{
    const CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pTable = l_pTables != nullptr ? l_pTables->m_pVFX_Persistent.get() : nullptr;
    // The row comes from the server and the table may be a hak's: a row it does not hold is none.
    if (l_pTable == nullptr || a_nRow < 0 || a_nRow >= l_pTable->m_nNumRows) {
        CTavString l_sLine;
        l_sLine.Format("CQDCAreaOfEffectObject::Load: no row %d in VFX_Persistent\n", a_nRow);
        qaoe::LogLine(l_sLine);
        return 0;
    }
    const C2DA& r_table = *l_pTable;
    m_bOrientWithGround = qaoe::Int(r_table, a_nRow, CTavString("OrientWithGround")) != 0 ? 1 : 0;

    int32_t l_nVisual = 0;
    const C2DA* l_pVisuals = l_pTables->m_pVisualeffects.get();
    // False when the cell or the table is absent, which is no error. Only a number outside the
    // table reaches the log line below.
    const bool l_bMiddle =
        l_pVisuals != nullptr && r_table.GetINTEntry(a_nRow, CTavString("DurationVFX"), l_nVisual) != 0;
    if (l_bMiddle && (l_nVisual < 0 || l_nVisual >= l_pVisuals->m_nNumRows)) {
        CTavString l_sLine;
        l_sLine.Format("CQDCAreaOfEffectObject::Load: row %d names no row %d of visualeffects\n", a_nRow, l_nVisual);
        qaoe::LogLine(l_sLine);
    } else if (l_bMiddle) {
        LoadMiddleEffect(*l_pVisuals, l_nVisual);
    }

    const CTavString l_sShape = qaoe::Text(r_table, a_nRow, CTavString("SHAPE"));
    // Only the first letter counts, in either case. The cast keeps toupper defined for characters
    // with negative values. An empty cell gives no shape, and DrawSpot then puts the models at the
    // centre.
    m_nShape = l_sShape.IsEmpty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(l_sShape[0])));
    if (m_nShape == SHAPE_CIRCLE) {
        m_fRadius = qaoe::Float(r_table, a_nRow, CTavString("RADIUS"), 1.0f);
    } else if (m_nShape == SHAPE_RECTANGLE) {
        m_fWidth = qaoe::Float(r_table, a_nRow, CTavString("WIDTH"), 1.0f);
        m_fLength = qaoe::Float(r_table, a_nRow, CTavString("LENGTH"), 1.0f);
    }

    const bool l_bHigh = qaoe::HighVisualEffects();
    CResRef l_acModels[kGroups];
    int32_t l_nCount = 0;
    using qaoe::kDurationColumns;
    using qaoe::kEdgeWeightColumns;
    using qaoe::kModelColumns;
    using qaoe::kModelMinColumns;
    using qaoe::kNumActColumns;
    // The other column arrays are indexed by the same g, so a new group needs an entry in every
    // one of them.
    static_assert(std::size(qaoe::kModelColumns) == kGroups, "a column for every group");
    for (int32_t g = 0; g < kGroups; ++g) {
        CTavString l_sModel = qaoe::Text(r_table, a_nRow, kModelColumns[g]);
        if (!l_bHigh) {
            const CTavString l_sLesser = qaoe::Text(r_table, a_nRow, kModelMinColumns[g]);
            // A row without a lesser model keeps its full one at the low setting too.
            if (!l_sLesser.IsEmpty()) {
                l_sModel = l_sLesser;
            }
        }
        l_acModels[g] = CResRef(l_sModel);
        const int32_t l_nActive = qaoe::Int(r_table, a_nRow, kNumActColumns[g]);
        // Each group gets at most what the earlier ones left of kMaxModels: 200, 100 and 50 become
        // 200, 56 and 0. The running count cannot pass the maximum, so the upper bound never falls
        // below 0. Negative counts become 0.
        m_anGroupCounts[g] = std::clamp(l_nActive, 0, qaoe::kMaxModels - l_nCount);
        l_nCount += m_anGroupCounts[g];
        m_anGroupDurations[g] = std::max(qaoe::Int(r_table, a_nRow, kDurationColumns[g]), 0);
        m_anEdgeWeights[g] = qaoe::Percent(qaoe::Float(r_table, a_nRow, kEdgeWeightColumns[g], 0.0f));
    }
    m_cOneShotSound = CResRef(qaoe::Text(r_table, a_nRow, CTavString("SoundOneShot")));
    m_nOneShotPercentage = qaoe::Percent(qaoe::Float(r_table, a_nRow, CTavString("SoundOneShotPercentage"), 0.0f));
    // A row without models is refused as a whole: ReleaseModels also drops a middle effect loaded
    // above.
    if (l_nCount < 1) {
        ReleaseModels();
        return 0;
    }

    m_nCount = l_nCount;
    const size_t l_nModels = static_cast<size_t>(l_nCount);
    // From here on, index i means the same model in all six vectors. 0 in a timer or a delay means
    // it is not running.
    m_aModels.resize(l_nModels);
    m_aDurationTimers.assign(l_nModels, 0);
    m_aSpawnDelays.assign(l_nModels, 0);
    m_aAnimationTimers.assign(l_nModels, 0);
    m_aInScene.assign(l_nModels, 0);
    m_aPhases.assign(l_nModels, CQDCVisualEffectModel::kPhaseNone);
    int32_t l_nModel = 0;
    for (int32_t g = 0; g < kGroups; ++g) {
        for (int32_t n = 0; n < m_anGroupCounts[g]; ++n, ++l_nModel) {
            auto l_pModel = std::make_unique<CQDCVisualEffectModel>();
            if (l_pModel->LoadModel(l_acModels[g], CQDCAnimBase::kBodyPart) == 0) {
                // Never placed: it does not wait for a spot.
                m_aModels[static_cast<size_t>(l_nModel)] = std::move(l_pModel);
                // The slot is still filled, so that GroupOfModel's counting holds. Its spawn delay
                // stays 0, which SpawnModels passes over.
                continue;
            }
            l_pModel->SetTint(1.0f, 1.0f, 1.0f, qaoe::kTintLayer, 0);
            // A delay of 0 would mean "not waiting": the group's first model, due at once, waits
            // for the first update instead, so that every model that loaded appears.
            const int32_t l_nDelay = qaoe::kFirstDelays[g] + n * qaoe::kDelaySteps[g];
            m_aSpawnDelays[static_cast<size_t>(l_nModel)] = std::max(l_nDelay, 1);
            m_aModels[static_cast<size_t>(l_nModel)] = std::move(l_pModel);
        }
    }
    // Done after the loop because SetEnvironmentMap reaches only the models already in m_aModels.
    if (a_nRow == 7) {
        SetEnvironmentMap(1, 0, CResRef("DEFAULT"));
    }
    // Set last, since RowSound reads its columns from this row.
    m_nRow = a_nRow;
    return 1;
}

// Finds the group by adding up the counts: with 4, 0 and 3, model 3 is in group 0 and model 4 in
// group 2, the empty group being stepped over. Gives -1 for an index outside the models.
int32_t CQDCAreaOfEffectObject::GroupOfModel(int32_t a_nModel) const
{
    if (a_nModel < 0) {
        return -1;
    }
    int32_t l_nEnd = 0;
    for (int32_t g = 0; g < kGroups; ++g) {
        l_nEnd += m_anGroupCounts[g];
        if (a_nModel < l_nEnd) {
            return g;
        }
    }
    return -1;
}

// Draws an offset from the area's centre in its own unturned frame; PlaceModel turns it to the
// facing and finds the ground.
Vector CQDCAreaOfEffectObject::DrawSpot(int32_t a_nGroup) const
{
    if (a_nGroup < 0 || a_nGroup >= kGroups) {
        return Vector{0.0f, 0.0f, 0.0f};
    }
    // An edge weight of 25 puts the remainders 0 to 24 on the edge. 0 never does and 100 always
    // does.
    const bool l_bEdge = std::rand() % 100 < m_anEdgeWeights[a_nGroup];
    float l_fX = 0.0f;
    float l_fY = 0.0f;
    if (m_nShape == SHAPE_CIRCLE) {
        // The second coordinate depends on the first, so which axis goes first is drawn too;
        // otherwise the spots would favour one axis.
        const bool l_bXFirst = qaoe::Odd();
        float& r_first = l_bXFirst ? l_fX : l_fY;
        float& r_second = l_bXFirst ? l_fY : l_fX;
        if (l_bEdge) {
            r_first = qaoe::Sign() * qaoe::Draw(m_fRadius * 100.0f);
            // The other leg of the right triangle puts the spot on the circle: with radius 5 and a
            // first coordinate of 3, the second is 4 or -4.
            r_second = qaoe::Sign() * qaoe::Leg(m_fRadius, r_first);
        } else {
            r_first = qaoe::Inside(m_fRadius * 100.0f);
            // The second range shrinks as the first coordinate nears the radius.
            r_second = qaoe::Inside(qaoe::Leg(m_fRadius, r_first) * 100.0f);
        }
    } else if (m_nShape == SHAPE_RECTANGLE) {
        if (l_bEdge) {
            if (qaoe::Odd()) {
                // 50 hundredths per unit is half the side: a width of 4 draws 0 to 1.99 to either
                // side of the centre, while y sits on the front or back edge at half the length.
                l_fX = qaoe::Sign() * qaoe::Draw(m_fWidth * 50.0f);
                l_fY = qaoe::Sign() * m_fLength * 0.5f;
            } else {
                l_fY = qaoe::Sign() * qaoe::Draw(m_fLength * 50.0f);
                l_fX = qaoe::Sign() * m_fWidth * 0.5f;
            }
        } else {
            l_fX = qaoe::Inside(m_fWidth * 50.0f);
            l_fY = qaoe::Inside(m_fLength * 50.0f);
        }
    }
    return Vector{l_fX, l_fY, 0.0f};
}

// Moves a model to a fresh spot. Returns 0 with the model unmoved when there is no such model or
// no ground below the spot; SpawnModels then tries another spot.
int CQDCAreaOfEffectObject::PlaceModel(int32_t a_nModel)
{
    if (a_nModel < 0 || a_nModel >= m_nCount || m_aModels[static_cast<size_t>(a_nModel)] == nullptr) {
        return 0;
    }
    const Vector l_vOffset = DrawSpot(GroupOfModel(a_nModel));
    const Vector& r_facing = m_vOrientation;
    // A facing of zero length has no direction to turn to, so the offset is used as drawn.
    const bool l_bFacing = r_facing.x != 0.0f || r_facing.y != 0.0f || r_facing.z != 0.0f;
    const Quaternion l_turn =
        l_bFacing ? QuaternionFromVectors(Vector{0.0f, 1.0f, 0.0f}, r_facing) : Quaternion{1.0f, 0.0f, 0.0f, 0.0f};
    const Vector l_vTurned = RotateVectorByQuaternion(l_turn, l_vOffset);
    const Vector l_vSpot{m_vPosition.x + l_vTurned.x, m_vPosition.y + l_vTurned.y, m_vPosition.z + l_vTurned.z};
    Vector l_vGround{0.0f, 0.0f, 0.0f};
    Quaternion l_normalTurn{1.0f, 0.0f, 0.0f, 0.0f};
    if (!QDCGroundBelow(m_pScene, l_vSpot, l_vGround, l_normalTurn)) {
        return 0;
    }
    CQDCVisualEffectModel& r_model = *m_aModels[static_cast<size_t>(a_nModel)];
    r_model.SetPosition(l_vGround.x, l_vGround.y, l_vGround.z);
    // Only the ground's slope turns the model. The area's facing turns the offset, not the model.
    if (m_bOrientWithGround != 0) {
        r_model.SetRotation(l_normalTurn);
    }
    return 1;
}

// Impact and cessation play once and set a timer, at whose end AIUpdate moves the model on. Other
// phases clear the timer and last until something else changes the phase.
void CQDCAreaOfEffectObject::SetModelPhase(uint16_t a_nPhase, int32_t a_nModel)
{
    if (a_nModel < 0 || a_nModel >= m_nCount) {
        return;
    }
    const size_t i = static_cast<size_t>(a_nModel);
    m_aPhases[i] = a_nPhase;
    CQDCVisualEffectModel* l_pModel = m_aModels[i].get();
    if (a_nPhase == CQDCVisualEffectModel::kPhaseImpact || a_nPhase == CQDCVisualEffectModel::kPhaseCessation) {
        const float l_fLength = l_pModel != nullptr ? l_pModel->GetAnimationLength(a_nPhase) : 0.0f;
        // At least 1, because 0 means no timer: a model that is missing or has no length would
        // otherwise stay in this phase.
        m_aAnimationTimers[i] = std::max(static_cast<int32_t>(l_fLength), 1);
        if (l_pModel != nullptr) {
            l_pModel->PlayAnimation(a_nPhase, 1.0f, CQDCAnimBase::kPlayOnce, 0.0f);
        }
        return;
    }
    m_aAnimationTimers[i] = 0;
    if (l_pModel != nullptr) {
        l_pModel->PlayAnimation(a_nPhase, 1.0f, 0, 0.0f);
    }
}

void CQDCAreaOfEffectObject::StartSounds()
{
    PlayClientSoundAt(RowSound("SoundImpact"), m_vPosition, kSoundRaise, kSoundGroup);
    m_pDurationSound = QDCStartLoopingSound(RowSound("SoundDuration"), m_vPosition, kSoundRaise, kSoundGroup);
    // Set whether or not a looping sound came back, so the impact sound plays once.
    m_bSoundsStarted = 1;
}

// The order matters: the time step comes first, the followed position is taken before sounds and
// spots use it, and the animation timers run before SpawnModels reads the phases they change.
void CQDCAreaOfEffectObject::AIUpdate()
{
    MeasureFrameTimeStep();
    // Held to the largest int32_t, since it is compared with and taken from signed timers.
    const int32_t l_nElapsed = static_cast<int32_t>(std::min<uint32_t>(m_nFrameTimeStep, 0x7fffffffu));
    if (m_oidFollowed != QD_OBJECT_INVALID) {
        const CQDClientApp* l_pApp = GetQDClientApp();
        CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidFollowed) : nullptr;
        const CQDCObject* l_pFollowed = l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
        // If the followed object is gone, the area stays where it last was.
        if (l_pFollowed != nullptr && l_pFollowed != this) {
            SetPosition(l_pFollowed->GetPosition());
        }
    }
    if (m_bSoundsStarted == 0) {
        StartSounds();
    }
    for (int32_t i = 0; i < m_nCount; ++i) {
        int32_t& r_timer = m_aAnimationTimers[static_cast<size_t>(i)];
        if (r_timer == 0) {
            continue;
        }
        if (r_timer > l_nElapsed) {
            r_timer -= l_nElapsed;
            continue;
        }
        r_timer = 0;
        const uint16_t l_nPhase = m_aPhases[static_cast<size_t>(i)];
        if (l_nPhase == CQDCVisualEffectModel::kPhaseImpact) {
            SetModelPhase(CQDCVisualEffectModel::kPhaseDuration, i);
        } else if (l_nPhase == CQDCVisualEffectModel::kPhaseCessation) {
            // 1 is the shortest wait: the model is placed again as soon as time passes. After End
            // the delay is still set, but SpawnModels no longer looks at it.
            m_aSpawnDelays[static_cast<size_t>(i)] = 1;
        }
    }
    // The removal delay starts to count only once SpawnModels has found everything finished, not
    // at End itself.
    if (m_bRemovalReady != 0) {
        if (m_nCessationTimer > l_nElapsed) {
            m_nCessationTimer -= l_nElapsed;
        } else {
            RemoveSelf();
            // The object has been deleted by this point; no member may be touched after
            // RemoveSelf.
            return;
        }
    } else {
        SpawnModels();
    }
    if (m_pDurationEffect != nullptr) {
        // The scene is given here rather than in Load, and once only.
        if (m_bDurationEffectInScene == 0) {
            m_pDurationEffect->SetScene(m_pScene);
            m_bDurationEffectInScene = 1;
        }
        m_pDurationEffect->AIUpdate();
    }
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, kSoundRaise);
    }
}

// Runs the duration and spawn delay of each model, and after End works out whether the area can
// go.
void CQDCAreaOfEffectObject::SpawnModels()
{
    const int32_t l_nElapsed = static_cast<int32_t>(std::min<uint32_t>(m_nFrameTimeStep, 0x7fffffffu));
    bool l_bAllIdle = true;
    for (int32_t i = 0; i < m_nCount; ++i) {
        const size_t l_n = static_cast<size_t>(i);
        int32_t& r_duration = m_aDurationTimers[l_n];
        int32_t& r_delay = m_aSpawnDelays[l_n];
        if (r_duration != 0) {
            l_bAllIdle = false;
            // The duration does not run during the impact; it starts to count with the duration
            // phase.
            if (m_aPhases[l_n] != CQDCVisualEffectModel::kPhaseDuration) {
                continue;
            }
            if (r_duration > l_nElapsed) {
                r_duration -= l_nElapsed;
            } else {
                // Cessation starts here, and its animation timer brings the model back to a new
                // spot through AIUpdate.
                SetModelPhase(CQDCVisualEffectModel::kPhaseCessation, i);
                r_duration = 0;
            }
            continue;
        }
        if (m_bEnding != 0) {
            // Ending, a model with no duration left is idle: its cessation plays out during the
            // delay before the removal.
            continue;
        }
        l_bAllIdle = false;
        // Nothing is waiting: the model failed to load, its cessation is still playing, or its
        // group has a duration of 0. In the last case it stays in the duration phase until End.
        if (r_delay == 0) {
            continue;
        }
        if (r_delay > l_nElapsed) {
            r_delay -= l_nElapsed;
            continue;
        }
        if (PlaceModel(i) == 0) {
            // No ground there: another spot is tried at the next update.
            r_delay = 1;
            continue;
        }
        CQDCVisualEffectModel* l_pModel = m_aModels[l_n].get();
        // A model joins the scene only once it has a spot, so it is never seen at an unplaced
        // position. Later rounds just move it.
        if (m_aInScene[l_n] == 0 && l_pModel != nullptr) {
            l_pModel->SetScene(m_pScene);
            m_aInScene[l_n] = 1;
        }
        SetModelPhase(CQDCVisualEffectModel::kPhaseImpact, i);
        r_duration = m_anGroupDurations[GroupOfModel(i)];
        r_delay = 0;
        // The chance is drawn only if the row names a sound: 30 plays it for the remainders 0 to
        // 29.
        if (!m_cOneShotSound.IsEmpty() && std::rand() % 100 < m_nOneShotPercentage && l_pModel != nullptr &&
            l_pModel->m_pModel != nullptr) {
            PlayClientSoundAt(m_cOneShotSound, l_pModel->m_pModel->GetPosition(), kSoundRaise, kSoundGroup);
        }
    }
    // LoadMiddleEffect keeps the effect from being deleted when done so that this can be asked.
    // Without a middle effect there is nothing to wait for.
    const bool l_bEffectDone = m_pDurationEffect == nullptr || m_pDurationEffect->m_bDone != 0;
    if (m_bEnding != 0 && l_bEffectDone && l_bAllIdle) {
        m_bRemovalReady = 1;
    }
}

// Starts the way out; the object itself goes later, from AIUpdate. Spawning stops, and models and
// middle effect play their cessation.
void CQDCAreaOfEffectObject::End()
{
    // The server removes an area once; a second removal would only repeat the cessation sound.
    if (m_bEnding != 0) {
        return;
    }
    PlayClientSoundAt(RowSound("SoundCessation"), m_vPosition, kSoundRaise, kSoundGroup);
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->Stop();
        m_pDurationSound.reset();
    }
    m_bEnding = 1;
    if (m_pDurationEffect != nullptr) {
        m_pDurationEffect->SetPhase(CQDCVisualEffectModel::kPhaseCessation);
    }
    for (int32_t i = 0; i < m_nCount; ++i) {
        SetModelPhase(CQDCVisualEffectModel::kPhaseCessation, i);
        // Clearing the durations makes SpawnModels count the models as idle, so from here on only
        // the middle effect can hold up the removal.
        m_aDurationTimers[static_cast<size_t>(i)] = 0;
    }
    m_nCessationTimer = static_cast<int32_t>(kRemovalDelayMs);
}

// Moves the area and everything it shows by the same step, so models keep their places relative to
// the centre.
void CQDCAreaOfEffectObject::SetPosition(float a_fX, float a_fY, float a_fZ)
{
    // Taken from the old position, so it must be worked out before the base class is given the new
    // one at the end.
    const Vector l_vMove{a_fX - m_vPosition.x, a_fY - m_vPosition.y, a_fZ - m_vPosition.z};
    if (m_pDurationEffect != nullptr) {
        m_pDurationEffect->SetPosition(a_fX, a_fY, a_fZ);
        Vector l_vGround{0.0f, 0.0f, 0.0f};
        Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
        // Only the turn is used from the ground test; the height stays as given.
        if (m_bOrientWithGround != 0 && m_pDurationEffect->GetAnimBase() != nullptr &&
            QDCGroundBelow(m_pScene, Vector{a_fX, a_fY, a_fZ}, l_vGround, l_turn)) {
            m_pDurationEffect->GetAnimBase()->SetRotation(l_turn);
        }
    }
    for (const std::unique_ptr<CQDCVisualEffectModel>& r_model : m_aModels) {
        if (r_model == nullptr || r_model->m_pModel == nullptr) {
            continue;
        }
        const Vector l_vAt = r_model->m_pModel->GetPosition();
        // The height moves by the same step too. A model is set onto the ground by PlaceModel, not
        // here.
        const Vector l_vNew{l_vAt.x + l_vMove.x, l_vAt.y + l_vMove.y, l_vAt.z + l_vMove.z};
        r_model->SetPosition(l_vNew.x, l_vNew.y, l_vNew.z);
        Vector l_vGround{0.0f, 0.0f, 0.0f};
        Quaternion l_turn{1.0f, 0.0f, 0.0f, 0.0f};
        if (m_bOrientWithGround != 0 && QDCGroundBelow(m_pScene, l_vNew, l_vGround, l_turn)) {
            r_model->SetRotation(l_turn);
        }
    }
    CQDCObject::SetPosition(a_fX, a_fY, a_fZ);
}

// The first argument is ignored and 1 is passed on in its place. The name is resolved once for all
// models. The middle effect is not touched, and the result is 1 even when there are no models.
int CQDCAreaOfEffectObject::SetEnvironmentMap(int32_t /*a_bRememberFlag*/, int32_t a_bRemember,
                                              const CResRef& a_cTexture)
{
    const CResRef l_cTexture = qdcobject::ResolveEnvironmentMap(a_cTexture);
    for (const std::unique_ptr<CQDCVisualEffectModel>& r_model : m_aModels) {
        if (r_model != nullptr) {
            r_model->SetEnvironmentMap(1, a_bRemember, l_cTexture);
        }
    }
    return 1;
}

int CQDCAreaOfEffectObject::SetPartEnvironmentMap(uint8_t a_nPart, int32_t a_bRemember, const CResRef& a_cTexture)
{
    // The models have no separate parts here, so any part but the whole is refused with 0.
    return a_nPart == kWholeModel ? SetEnvironmentMap(1, a_bRemember, a_cTexture) : 0;
}

void CQDCAreaOfEffectObject::UnloadModelPart(uint8_t a_nPart)
{
    if (a_nPart == kWholeModel) {
        DestroyModel();
    }
}

// Also used by Load when a row has no models. m_nCount goes to 0 together with the vectors,
// because the loops use it as their bound.
void CQDCAreaOfEffectObject::ReleaseModels()
{
    // Each model leaves the scene as it is deleted.
    m_aModels.clear();
    m_aDurationTimers.clear();
    m_aSpawnDelays.clear();
    m_aAnimationTimers.clear();
    m_aInScene.clear();
    m_aPhases.clear();
    m_nCount = 0;
    m_pDurationEffect.reset();
    // Cleared so that a middle effect loaded later is given its scene again.
    m_bDurationEffectInScene = 0;
}

// The caller must return at once, as the object is gone. The destructor's own RemoveFromArea then
// finds m_pArea null and does nothing.
void CQDCAreaOfEffectObject::RemoveSelf()
{
    RemoveFromArea();
    // The object base takes the id out of the object array and the object out of the AI list.
    delete this;
}

void CQDCAreaOfEffectObject::AddToArea(CQDCArea* a_pArea)
{
    // Adding to the same area again is ignored, which keeps the object from being listed twice. A
    // null area leaves it where it is.
    if (a_pArea == nullptr || a_pArea == m_pArea) {
        return;
    }
    RemoveFromArea();
    m_pArea = a_pArea;
    a_pArea->m_aAreaOfEffects.push_back(this);
}

void CQDCAreaOfEffectObject::RemoveFromArea()
{
    if (m_pArea == nullptr) {
        return;
    }
    std::vector<CQDCAreaOfEffectObject*>& r_list = m_pArea->m_aAreaOfEffects;
    // Keeps the order of the other entries. Clearing m_pArea afterwards makes a second call
    // harmless.
    r_list.erase(std::remove(r_list.begin(), r_list.end(), this), r_list.end());
    m_pArea = nullptr;
}
