// CQDCVisualEffect: loading a row of "visualeffects", hanging its models on the target, and the model and programmatic
// phases (see the header for the life of a record).
//
// Model slot names and the nodes they hang on:
//   slot     class        plain node   placeable node        door node
//   ground   "fxground"   "root"       <prefix>"_ground"     <model>"grnd"
//   impact   "fximpact"   "impact"     <prefix>"_impact"     <model>"impc"
//   head     "fxhead"     "head"       <prefix>"_head_hit"   <model>"hhit"
#include "clientvisuals/qdcvisualeffect.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "clientapp/clientsound.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcdoor.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "lumarin/part.h"
#include "lumarin/scene.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavreslog.h"
#include "tavbase/twoda.h"

namespace qdcvisualeffect_cpp {

// Indexed by slot number, so the order must match the node tables in SlotNode. Load hands the
// entry to NewGob as the class of the slot's model.
constexpr const char* kSlotClasses[CQDCVisualEffect::kSlots] = {"fxground", "fximpact", "fxhead"};
// Attachment kinds of the engine: 0 follows the node's position and rotation, 3 only its position.
constexpr int kAttachFollow = 0;
constexpr int kAttachPositionOnly = 3;
constexpr int32_t kPlayOnce = 1;
// Used for targets that are not creatures and for creatures whose size cannot be read. At 3,
// GroundModelOfRow tries only the "Imp_Root_M_Node" column.
constexpr uint8_t kDefaultSize = 3;

// Looked up afresh on each call and null while the rules or their arrays are absent. RowInTable
// accepts that null, so the readers need no check of their own.
C2DA* EffectTable()
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->m_pVisualeffects.get() : nullptr;
}

C2DA* AppearanceTable()
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->m_pAppearance.get() : nullptr;
}

// A row of a table from outside (a hak may carry a shorter one) is used only when it exists.
bool RowInTable(const C2DA* a_pTable, int32_t a_nRow)
{
    // Row numbers can come from table cells as well as from callers, so negative ones are refused
    // too. A table of 10 rows accepts 0 to 9.
    return a_pTable != nullptr && a_nRow >= 0 && a_nRow < a_pTable->m_nNumRows;
}

void LogLine(const CTavString& a_sLine)
{
    TavResLog("%s", a_sLine.CStr());
}

// The output is emptied first and an empty cell counts as absent. GroundModelOfRow relies on this:
// it ignores the result and only tests whether the string is empty.
int TextCell(const C2DA* a_pTable, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    r_sValue = CTavString();
    if (!RowInTable(a_pTable, a_nRow)) {
        return 0;
    }
    return a_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) != 0 && !r_sValue.IsEmpty() ? 1 : 0;
}

// The engine takes model and animation names in lower case.
CTavString Lower(const CTavString& a_sText)
{
    CTavString l_sLower = a_sText;
    l_sLower = l_sLower.LowerCase();
    return l_sLower;
}

// The animation's length in seconds; below 0 when the model has no such animation.
float AnimationLength(Gob* a_pModel, const char* a_pName)
{
    float l_fTime = 0.0f;
    // The -1 stays in place unless the engine writes a length. Start and Stop take any value of 0
    // or above to mean that the model has the animation.
    float l_fLength = -1.0f;
    a_pModel->GetAnimationTime(a_pName, &l_fTime, &l_fLength);
    return l_fLength;
}

}  // namespace qdcvisualeffect_cpp

namespace qve = qdcvisualeffect_cpp;


CQDCVisualEffect::CQDCVisualEffect() = default;

CQDCVisualEffect::~CQDCVisualEffect()
{
    // StopProgFx is not called on this path. End is what takes a running programmatic phase back
    // before the models go.
    m_pDurationSound.reset();
    ReleaseModels();
}

// The target is kept as an id and looked up at each use, because the object can leave the game
// while the effect lives. The result is null when the application is absent, the id is unknown or
// the object is not a client object.
CQDCObject* CQDCVisualEffect::FindTarget() const
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidTarget) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

CQDCObject* CQDCVisualEffect::FindSource() const
{
    // An effect without a source is normal: NodeOfKind then falls through to the plain node names
    // and CheckNode leaves the name alone.
    if (m_oidSource == kNoObject) {
        return nullptr;
    }
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(m_oidSource) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsClientObject() : nullptr;
}

int CQDCVisualEffect::ReadInt(const char* a_pColumn, int32_t& r_nValue) const
{
    // Zeroed before the row is tested, so a missing row leaves 0 in the caller's variable. Start
    // reads the shake cells without looking at the result and counts on this.
    r_nValue = 0;
    const C2DA* l_pTable = qve::EffectTable();
    return qve::RowInTable(l_pTable, m_nRow) && l_pTable->GetINTEntry(m_nRow, CTavString(a_pColumn), r_nValue) != 0 ? 1
                                                                                                                    : 0;
}

int CQDCVisualEffect::ReadText(const char* a_pColumn, CTavString& r_sValue) const
{
    return qve::TextCell(qve::EffectTable(), m_nRow, a_pColumn, r_sValue);
}

int CQDCVisualEffect::ReadFloat(const char* a_pColumn, float& r_fValue) const
{
    r_fValue = 0.0f;
    const C2DA* l_pTable = qve::EffectTable();
    return qve::RowInTable(l_pTable, m_nRow) && l_pTable->GetFLOATEntry(m_nRow, CTavString(a_pColumn), r_fValue) != 0
               ? 1
               : 0;
}

namespace qdcvisualeffect_cpp {

// The node a node kind names on an object: placeables (by their model name without its first four
// characters) and doors carry their own node names.
CTavString NodeOfKind(CQDCObject* a_pObject, uint8_t a_nKind, bool a_bSource)
{
    // A null object is neither placeable nor door and so takes the plain names further down.
    CQDCPlaceable* l_pPlaceable = a_pObject != nullptr ? a_pObject->AsClientPlaceable() : nullptr;
    CQDCDoor* l_pDoor = a_pObject != nullptr ? a_pObject->AsClientDoor() : nullptr;
    CTavString l_sNode;
    if (l_pPlaceable != nullptr) {
        // Only the source end of kind 0 gets "_hand". Kind 0 at the target and kind 1 at either
        // end give "_impact", and 2 or more gives "_ground".
        l_sNode = l_pPlaceable->GetModelName() +
                  CTavString(a_nKind == 0 && a_bSource ? "_hand" : (a_nKind <= 1 ? "_impact" : "_ground"));
    } else if (l_pDoor != nullptr) {
        l_sNode = l_pDoor->m_cModelName.GetTextStatic();
        l_sNode = l_sNode + CTavString(a_nKind <= 1 ? "impc" : "grnd");
    } else if (a_nKind == 0) {
        l_sNode = a_bSource ? "handconjure" : "impact";
    } else if (a_nKind == 1) {
        l_sNode = "impact";
    } else if (a_nKind <= 11) {
        // Kinds 2 to 11 give "monster0" to "monster9", so kind 5 is "monster3". Kinds from 12 up
        // end at "root".
        l_sNode.Format("monster%d", a_nKind - 2);
    } else {
        l_sNode = "root";
    }
    return l_sNode;
}

// A node the object's model lacks falls back to its root.
void CheckNode(CQDCObject* a_pObject, CTavString& r_sNode)
{
    // Without a model there is nothing to check against and the name stays as it is. The search
    // uses the lower-case form but r_sNode keeps its own case, which is why Show lowers it again
    // before attaching.
    Gob* l_pModel = a_pObject != nullptr ? a_pObject->GetPartObject(CQDCObject::kWholeModel) : nullptr;
    if (l_pModel != nullptr && l_pModel->FindPart(Lower(r_sNode).CStr()) == nullptr) {
        r_sNode = "root";
    }
}

// The node each slot hangs on for a target.
CTavString SlotNode(CQDCObject* a_pTarget, int a_nSlot)
{
    static constexpr const char* kPlain[CQDCVisualEffect::kSlots] = {"root", "impact", "head"};
    static constexpr const char* kPlaceable[CQDCVisualEffect::kSlots] = {"_ground", "_impact", "_head_hit"};
    static constexpr const char* kDoor[CQDCVisualEffect::kSlots] = {"grnd", "impc", "hhit"};
    CTavString l_sNode;
    // The target must not be null here. Unlike the names that pass through CheckNode, this one is
    // not compared with the nodes the model really has.
    if (CQDCPlaceable* l_pPlaceable = a_pTarget->AsClientPlaceable()) {
        l_sNode = l_pPlaceable->GetModelName() + CTavString(kPlaceable[a_nSlot]);
    } else if (CQDCDoor* l_pDoor = a_pTarget->AsClientDoor()) {
        l_sNode = l_pDoor->m_cModelName.GetTextStatic();
        l_sNode = l_sNode + CTavString(kDoor[a_nSlot]);
    } else {
        l_sNode = kPlain[a_nSlot];
    }
    return Lower(l_sNode);
}

// The creature's size category from its appearance row; 3 when the cell is absent.
uint8_t TargetSize(CQDCObject* a_pTarget)
{
    CQDCCreature* l_pCreature = a_pTarget->AsClientCreature();
    if (l_pCreature == nullptr) {
        return kDefaultSize;
    }
    const C2DA* l_pTable = AppearanceTable();
    // A missing table and a row beyond the table both end in the default size, but only the second
    // is logged. The row has to be tested before the cell is read below.
    if (l_pTable != nullptr && !RowInTable(l_pTable, l_pCreature->m_nAppearanceType)) {
        CTavString l_sLine;
        l_sLine.Format(
            "CQDCVisualEffect::Load(): appearance row %u is beyond the "
            "table; size %u",
            static_cast<unsigned>(l_pCreature->m_nAppearanceType), static_cast<unsigned>(kDefaultSize));
        LogLine(l_sLine);
        return kDefaultSize;
    }
    int32_t l_nSize = 0;
    if (l_pTable == nullptr ||
        l_pTable->GetINTEntry(l_pCreature->m_nAppearanceType, CTavString("SIZECATEGORY"), l_nSize) == 0) {
        return kDefaultSize;
    }
    // The clamp comes before the narrowing. Without it a cell of 256 would wrap to 0, and size 0
    // gets no ground model at all; with it the size becomes 255 and all three columns are tried.
    return static_cast<uint8_t>(std::clamp<int32_t>(l_nSize, 0, 255));
}

// The ground model of a row for a size: the largest column the size reaches that has a model.
CTavString GroundModelOfRow(const C2DA* a_pTable, int32_t a_nRow, uint8_t a_nSize)
{
    CTavString l_sModel;
    // The columns are tried from the largest size down, and an empty cell passes the choice on.
    // Size 5 with an empty H cell and a filled L cell takes L; size 3 looks at M only; size 0
    // returns an empty name.
    if (a_nSize >= 5) {
        TextCell(a_pTable, a_nRow, "Imp_Root_H_Node", l_sModel);
    }
    if (a_nSize >= 4 && l_sModel.IsEmpty()) {
        TextCell(a_pTable, a_nRow, "Imp_Root_L_Node", l_sModel);
    }
    if (a_nSize >= 1 && l_sModel.IsEmpty()) {
        TextCell(a_pTable, a_nRow, "Imp_Root_M_Node", l_sModel);
    }
    return l_sModel;
}

// Returns null when the engine makes no model. Load then leaves the slot marked as done, so the
// effect does not wait for it.
Gob* MakeEffectModel(const CTavString& a_sModel, const char* a_pClass)
{
    Gob* l_pModel = NewGob(Lower(a_sModel).CStr(), a_pClass, nullptr);
    if (l_pModel == nullptr) {
        return nullptr;
    }
    CQDCVisualEffect::SetEngineLightPriority(l_pModel, CQDCVisualEffect::kEffectLightPriority);
    return l_pModel;
}

// The model is taken off its parent and out of its scene before it is deleted, so that neither is
// left with a freed object. The caller's pointer is nulled through the reference, which makes a
// second call do nothing; ReleaseModels depends on that when End is followed by the destructor.
void DeleteEngineObject(Gob*& r_pModel)
{
    if (r_pModel == nullptr) {
        return;
    }
    r_pModel->AttachTo(nullptr, nullptr, 0);
    r_pModel->SetScene(nullptr);
    delete r_pModel;
    r_pModel = nullptr;
}

// Takes the model out of sight but keeps it alive, so that HangModels can put the same object back
// later.
void DetachEngineObject(Gob* a_pModel)
{
    if (a_pModel != nullptr) {
        a_pModel->AttachTo(nullptr, nullptr, 0);
        a_pModel->SetScene(nullptr);
    }
}

}  // namespace qdcvisualeffect_cpp

// Prepares the record without showing anything: the models are made but hang nowhere until
// AttachModels, and nothing plays until Start. It returns 0 only when the target cannot be found.
// A row beyond the table still returns 1, with every slot empty.
int CQDCVisualEffect::Load(uint16_t a_nRow, int32_t a_bInstant, uint32_t a_oidTarget, uint32_t a_oidSource,
                           uint8_t a_nSourceNodeKind, uint8_t a_nTargetNodeKind, const Vector& a_vPosition)
{
    m_nRow = a_nRow;
    m_oidTarget = a_oidTarget;
    m_oidSource = a_oidSource;
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return 0;
    }
    CQDCObject* l_pSource = FindSource();
    const C2DA* l_pTable = qve::EffectTable();
    // Without the rules' table there is nothing to read at all; a row beyond it comes from outside.
    if (l_pTable != nullptr && !qve::RowInTable(l_pTable, a_nRow)) {
        CTavString l_sLine;
        l_sLine.Format(
            "CQDCVisualEffect::Load(): row %u is beyond the "
            "visualeffects table; it shows nothing",
            static_cast<unsigned>(a_nRow));
        qve::LogLine(l_sLine);
    }
    int32_t l_nOrient = 0;
    m_bOrientWithObject = ReadInt("OrientWithObject", l_nOrient) != 0 && l_nOrient != 0 ? 1 : 0;

    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    const bool l_bLowQuality = l_pOptions != nullptr && l_pOptions->m_bHighVisualEffects == 0;
    const bool l_bLowViolence = l_pOptions != nullptr && l_pOptions->m_nViolenceLevel < 2;
    CTavString l_sLowQuality;
    ReadText("LowQuality", l_sLowQuality);
    int32_t l_nViolenceRow = -1;
    int32_t l_nCell = 0;
    // The cell holds the number of another row of the same table, whose model columns replace
    // those of this row. A number outside the table is logged, and the violence row stays -1,
    // meaning no replacement.
    if (l_bLowViolence && ReadInt("LowViolence", l_nCell) != 0) {
        if (qve::RowInTable(l_pTable, l_nCell)) {
            l_nViolenceRow = l_nCell;
        } else {
            CTavString l_sLine;
            l_sLine.Format(
                "CQDCVisualEffect::Load(): row %u names low-violence row "
                "%d beyond the table",
                static_cast<unsigned>(a_nRow), l_nCell);
            qve::LogLine(l_sLine);
        }
    }
    // The head and impact slots: the row's model, then the low-quality and low-violence stand-ins.
    CTavString l_asModels[kSlots];
    static constexpr const char* kColumns[2] = {"Imp_Impact_Node", "Imp_HeadCon_Node"};
    for (int i = 0; i < 2; ++i) {
        CTavString& r_sModel = l_asModels[i == 0 ? kSlotImpact : kSlotHead];
        if (ReadText(kColumns[i], r_sModel) == 0) {
            continue;
        }
        if (l_bLowQuality && !l_sLowQuality.IsEmpty()) {
            r_sModel = l_sLowQuality;
        }
        CTavString l_sViolent;
        // Tested after low quality, so low violence wins when both apply. With "a" in the row, "b"
        // as low quality and "c" in the violence row, the slot gets "c"; if the violence row's
        // cell is empty, "b" remains.
        if (l_nViolenceRow >= 0 && qve::TextCell(l_pTable, l_nViolenceRow, kColumns[i], l_sViolent) != 0) {
            r_sModel = l_sViolent;
        }
    }
    const uint8_t l_nSize = qve::TargetSize(l_pTarget);
    CTavString& r_sGround = l_asModels[kSlotGround];
    r_sGround = qve::RowInTable(l_pTable, a_nRow) ? qve::GroundModelOfRow(l_pTable, a_nRow, l_nSize) : CTavString();
    if (!r_sGround.IsEmpty()) {
        if (l_bLowQuality && !l_sLowQuality.IsEmpty()) {
            r_sGround = l_sLowQuality;
        }
        // Here the violence row replaces the ground model outright, even with an empty name. The
        // test for programmatic effects comes after this swap, so such a row has its three
        // programmatic columns read after all.
        if (l_nViolenceRow >= 0) {
            r_sGround = qve::GroundModelOfRow(l_pTable, l_nViolenceRow, l_nSize);
        }
    }
    // A row with a ground model plays no programmatic effect.
    int32_t l_anIds[3] = {-1, -1, -1};
    bool l_abPresent[3] = {false, false, false};
    if (r_sGround.IsEmpty()) {
        static constexpr const char* kProgColumns[3] = {"ProgFX_Impact", "ProgFX_Duration", "ProgFX_Cessation"};
        for (int i = 0; i < 3; ++i) {
            // A failed read has already overwritten the -1 with 0, which is itself a valid id. For
            // that reason l_abPresent, and not the number, decides whether a phase exists.
            if (ReadInt(kProgColumns[i], l_anIds[i]) == 0) {
                continue;
            }
            // An id must fit its 16 bits below the "none" value; another would play some other family.
            l_abPresent[i] = l_anIds[i] >= 0 && l_anIds[i] < kNoProgFx;
            if (!l_abPresent[i]) {
                CTavString l_sLine;
                l_sLine.Format("CQDCVisualEffect::Load(): row %u has %s %d, which is no programmatic effect",
                               static_cast<unsigned>(a_nRow), kProgColumns[i], l_anIds[i]);
                qve::LogLine(l_sLine);
            }
        }
    }
    // This row gets its impact phase whatever its cells say and even if it has a ground model, so
    // it must come after the reading above.
    if (a_nRow == kRowProjectile) {
        l_anIds[0] = kProjectileProgFx;
        l_abPresent[0] = true;
    }

    m_sSourceNode = qve::NodeOfKind(l_pSource, a_nSourceNodeKind, true);
    m_sTargetNode = qve::NodeOfKind(l_pTarget, a_nTargetNodeKind, false);
    qve::CheckNode(l_pSource, m_sSourceNode);
    qve::CheckNode(l_pTarget, m_sTargetNode);

    m_vPosition = a_vPosition;
    m_anProgFx[0] = m_anProgFx[1] = m_anProgFx[2] = kNoProgFx;
    // Every slot counts as done until a model is really made for it. A row with only a head model
    // therefore waits for that one slot, and IsFinished is not held up by the other two.
    std::fill(std::begin(m_abModelDone), std::end(m_abModelDone), 1);
    m_bIsDuration = a_bInstant == 0 ? 1 : 0;
    if (l_abPresent[0]) {
        m_anProgFx[0] = static_cast<uint16_t>(l_anIds[0]);
    }
    // An instant effect keeps at most its impact phase, even when its row names duration and
    // cessation effects.
    if (m_bIsDuration != 0) {
        for (int i = 1; i < 3; ++i) {
            if (l_abPresent[i]) {
                m_anProgFx[i] = static_cast<uint16_t>(l_anIds[i]);
            }
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        if (l_asModels[i].IsEmpty()) {
            continue;
        }
        m_apModels[i] = qve::MakeEffectModel(l_asModels[i], qve::kSlotClasses[i]);
        if (m_apModels[i] != nullptr) {
            m_abModelDone[i] = 0;
        }
    }
    // The timer covers the first phase that Start will pick. That phase is timed if it is impact,
    // or cessation when nothing comes before it; a duration phase runs until Stop and needs no
    // time.
    const bool l_bImpact = m_anProgFx[0] != kNoProgFx;
    const bool l_bCessationOnly = m_anProgFx[1] == kNoProgFx && m_anProgFx[2] != kNoProgFx;
    m_nProgFxTimer = l_bImpact || l_bCessationOnly ? kProgFxPhaseMs : 0;
    // Start runs only while this is set and then clears it. Stop reads it to recognise an effect
    // that is not running, and sets it again afterwards.
    m_bStartArmed = 1;
    return 1;
}

// Shared by AttachModels and Show, so that both hang a model in the same way. Models that turn
// with the object need only the attachment; the others also have their own root straightened.
void CQDCVisualEffect::HangModels(CQDCObject* a_pTarget)
{
    Gob* l_pTargetModel = a_pTarget->GetPartObject(CQDCObject::kWholeModel);
    for (int i = 0; i < kSlots; ++i) {
        Gob* l_pModel = m_apModels[i];
        if (l_pModel == nullptr) {
            continue;
        }
        const CTavString l_sNode = qve::SlotNode(a_pTarget, i);
        if (m_bOrientWithObject != 0) {
            l_pModel->AttachTo(l_pTargetModel, l_sNode.CStr(), qve::kAttachFollow);
            continue;
        }
        l_pModel->AttachTo(l_pTargetModel, l_sNode.CStr(), qve::kAttachPositionOnly);
        Vector l_vRoot{0.0f, 0.0f, 0.0f};
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        // The root keeps its offset and loses only its rotation, which is set to the identity. If
        // the root's transform cannot be read, the model is left as it is.
        if (l_pModel->GetPartTransform("root", &l_vRoot, &l_rotation) != 0) {
            l_pModel->SetPartTransform("root", l_vRoot, Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        }
    }
}

// A nonzero a_bForce hangs everything again even if it is already attached. When the target is
// gone the result is 0 and the flags are unchanged, so the call can be repeated later.
int CQDCVisualEffect::AttachModels(int32_t a_bForce)
{
    if (a_bForce == 0 && m_bAttached != 0) {
        return 1;
    }
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return 0;
    }
    HangModels(l_pTarget);
    if (m_pProgFxModel != nullptr) {
        m_pProgFxModel->AttachTo(l_pTarget->GetPartObject(CQDCObject::kWholeModel),
                                 qve::SlotNode(l_pTarget, kSlotGround).CStr(), qve::kAttachFollow);
    }
    m_bAttached = 1;
    m_bShown = 1;
    // Phases are numbered from 1 and the ids from 0, so phase 2 (duration) reads m_anProgFx[1].
    // The running phase is started again because DetachModels stopped it; with no phase running,
    // only the models are hung.
    if (m_nProgFxPhase != kPhaseNone && m_anProgFx[m_nProgFxPhase - 1] != kNoProgFx) {
        StartProgFx(m_anProgFx[m_nProgFxPhase - 1]);
    }
    return 1;
}

// The phase, its id and the timers are kept, which is what lets AttachModels resume the effect. A
// call on a detached effect does nothing.
void CQDCVisualEffect::DetachModels()
{
    if (m_bAttached == 0) {
        return;
    }
    for (Gob* l_pModel : m_apModels) {
        qve::DetachEngineObject(l_pModel);
    }
    qve::DetachEngineObject(m_pProgFxModel);
    if (m_nProgFxPhase != kPhaseNone && m_anProgFx[m_nProgFxPhase - 1] != kNoProgFx) {
        StopProgFx(m_anProgFx[m_nProgFxPhase - 1]);
    }
    m_bAttached = 0;
    m_bShown = 0;
}

void CQDCVisualEffect::DeleteProgFxModel()
{
    qve::DeleteEngineObject(m_pProgFxModel);
}

void CQDCVisualEffect::PlaySoundAtTarget(const CTavString& a_sSound)
{
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr || a_sSound.IsEmpty()) {
        return;
    }
    // The position is read once, so the sound stays where the target stood. Only the looping
    // duration sound is moved along by Update.
    PlayClientSoundAt(CResRef(a_sSound), l_pTarget->GetPosition(), kSoundHeight, kSoundGroup);
}

void CQDCVisualEffect::Start()
{
    if (m_bStartArmed == 0 || m_bFinished != 0) {
        return;
    }
    m_bStarted = 1;
    for (int i = 0; i < kSlots; ++i) {
        m_anModelTimers[i] = 0;
        Gob* l_pModel = m_apModels[i];
        if (l_pModel == nullptr) {
            continue;
        }
        l_pModel->PlayAnimation("impact", 1.0f, qve::kPlayOnce, 0.0f);
        const float l_fLength = qve::AnimationLength(l_pModel, "impact");
        // A length of 1.5 seconds sets the timer to 1500. Without an impact animation, a lasting
        // effect goes straight to its duration animation with the timer at 0, which Update skips,
        // while an instant one gets kMissingImpactMs so that it still comes to an end.
        if (l_fLength >= 0.0f) {
            m_anModelPhases[i] = kPhaseImpact;
            m_anModelTimers[i] = static_cast<uint32_t>(l_fLength * 1000.0f);
        } else if (m_bIsDuration != 0) {
            m_anModelPhases[i] = kPhaseDuration;
            l_pModel->PlayAnimation("duration", 1.0f, 0, 0.0f);
        } else {
            m_anModelPhases[i] = kPhaseImpact;
            m_anModelTimers[i] = kMissingImpactMs;
        }
    }
    DeleteProgFxModel();
    m_nProgFxPhase = kPhaseNone;
    // Only the first phase present is started, and the loop then ends. With ids for duration and
    // cessation only, i is 1 and the phase becomes 2; the cessation waits for Stop.
    for (uint8_t i = 0; i < 3; ++i) {
        if (m_anProgFx[i] == kNoProgFx) {
            continue;
        }
        CreateProgFxModel(m_anProgFx[i]);
        StartProgFx(m_anProgFx[i]);
        m_nProgFxPhase = static_cast<uint8_t>(i + 1);
        // Started as the server's record is handled, the phase has seen none of the frame's time.
        m_bProgFxPhaseFresh = 1;
        m_nPhasePulseClock = 0;
        m_nChannel = GetChannelForProgFx(m_anProgFx[i]);
        break;
    }
    // The camera moves only for effects of priority 0. Missing cells read as 0, and a shake type
    // of 0 starts neither the bump nor the quake.
    if (m_nPriority == 0) {
        int32_t l_nShake = 0;
        float l_fDuration = 0.0f;
        float l_fDelay = 0.0f;
        ReadInt("ShakeType", l_nShake);
        ReadFloat("ShakeDuration", l_fDuration);
        ReadFloat("ShakeDelay", l_fDelay);
        CQDClientApp* l_pApp = GetQDClientApp();
        CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
        // Raised to 0 before the cast, because converting a negative float to an unsigned integer
        // is undefined in C++. A delay of 0.25 becomes 250.
        const uint32_t l_nDelay = static_cast<uint32_t>(std::max(0.0f, l_fDelay) * 1000.0f);
        if (l_pModule != nullptr && l_nShake == 1) {
            l_pModule->StartCameraBump(l_nDelay);
        } else if (l_pModule != nullptr && l_nShake == 2) {
            l_pModule->StartCameraQuake(l_nDelay, static_cast<uint32_t>(std::max(0.0f, l_fDuration) * 1000.0f));
        }
    }
    CTavString l_sSound;
    if (ReadText("SoundImpact", l_sSound) != 0) {
        PlaySoundAtTarget(l_sSound);
    }
    if (ReadText("SoundDuration", l_sSound) != 0) {
        // This source loops until Stop or End halts it. If the target cannot be found it still
        // plays, but is given no position here.
        m_pDurationSound = std::make_unique<CTavSoundSource>(CResRef(l_sSound));
        m_pDurationSound->SetLooping(1);
        m_pDurationSound->SetPriorityGroup(kSoundGroup);
        m_pDurationSound->Set3D(1);
        if (CQDCObject* l_pTarget = FindTarget()) {
            const Vector& r_vAt = l_pTarget->GetPosition();
            m_pDurationSound->SetPosition(r_vAt.x, r_vAt.y, r_vAt.z, kSoundHeight);
            RecordClientLoopingSound(CResRef(l_sSound), r_vAt, kSoundHeight, kSoundGroup);
        }
        m_pDurationSound->Play();
    }
    m_bStartArmed = 0;
    // An instant effect with neither model nor programmatic effect has played all it has (its sound); the server never
    // removes a one-off, so it would wait in the list for ever.
    if (m_bIsDuration == 0 && m_nProgFxPhase == kPhaseNone && m_abModelDone[0] != 0 && m_abModelDone[1] != 0 &&
        m_abModelDone[2] != 0) {
        m_bFinished = 1;
    }
}

// Advances three separate clocks: the programmatic phase, the animation timer of each slot and the
// lingering after the animations. The elapsed time is in milliseconds. While the target cannot be
// found none of them moves.
void CQDCVisualEffect::Update(uint32_t a_nElapsed)
{
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return;
    }
    if (m_nProgFxPhase == kPhaseImpact || m_nProgFxPhase == kPhaseCessation) {
        // Copied before the array entry can be cleared below, so that StopProgFx still gets the id
        // that was running.
        const uint16_t l_nId = m_anProgFx[m_nProgFxPhase - 1];
        if (m_bProgFxPhaseFresh != 0) {
            m_bProgFxPhaseFresh = 0;
        } else if (a_nElapsed >= m_nProgFxTimer) {
            m_nProgFxTimer = 0;
            if (m_nProgFxPhase == kPhaseImpact) {
                if (l_nId == kResetRootProgFx) {
                    if (Gob* l_pModel = l_pTarget->GetPartObject(CQDCObject::kWholeModel)) {
                        l_pModel->SetPartTransform("root", Vector{0.0f, 0.0f, 0.0f},
                                                   Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
                    }
                    // With the id cleared, a later Start of the same record begins at the next
                    // phase present and does not play this impact again.
                    m_anProgFx[0] = kNoProgFx;
                }
                StopProgFx(l_nId);
                DeleteProgFxModel();
                if (m_bIsDuration == 0) {
                    m_nProgFxPhase = kPhaseNone;
                    m_bFinished = 1;
                } else {
                    m_nProgFxPhase = kPhaseDuration;
                    m_nChannel = GetChannelForProgFx(m_anProgFx[1]);
                    CreateProgFxModel(m_anProgFx[1]);
                    StartProgFx(m_anProgFx[1]);
                    // The new phase has just made and started its effect, so a hidden effect is
                    // hidden once more to keep that out of sight. Stop ends with the same step for
                    // the cessation.
                    if (m_bShown == 0) {
                        Hide();
                    }
                }
            } else {
                if (m_bShown != 0) {
                    StopProgFx(l_nId);
                }
                // The model goes whether or not the effect is shown. m_bFinished is left alone
                // here: for an effect that has been stopped, Stop has already decided it.
                DeleteProgFxModel();
                m_nProgFxPhase = kPhaseNone;
            }
        } else {
            m_nProgFxTimer -= a_nElapsed;
            // The phase runs out on time even while hidden or detached; only the pulse is left
            // out.
            if (m_bAttached != 0 && m_bShown != 0) {
                PulseProgFx(l_nId, a_nElapsed);
            }
        }
    } else if (m_nProgFxPhase == kPhaseDuration && m_bAttached != 0 && m_bShown != 0) {
        PulseProgFx(m_anProgFx[1], a_nElapsed);
    }
    for (int i = 0; i < kSlots; ++i) {
        if (m_anModelTimers[i] == 0) {
            continue;
        }
        // An animation still running clears the flag that Stop may have set. The branch below sets
        // it again when the animation ends.
        m_bFinished = 0;
        // The comparison comes before the subtraction because the timer is unsigned. With 30 left
        // and 50 elapsed the result is 0, where a plain subtraction would wrap to a huge number.
        m_anModelTimers[i] = a_nElapsed >= m_anModelTimers[i] ? 0 : m_anModelTimers[i] - a_nElapsed;
        if (m_anModelTimers[i] != 0) {
            continue;
        }
        // For a lasting effect the end of the impact leads into the duration animation, and the
        // timer stays at 0 until Stop sets it for the cessation. In the other cases the model has
        // played its last and begins to linger.
        if (m_anModelPhases[i] == kPhaseImpact && m_bIsDuration != 0) {
            m_anModelPhases[i] = kPhaseDuration;
            if (m_apModels[i] != nullptr) {
                m_apModels[i]->PlayAnimation("duration", 1.0f, 0, 0.0f);
            }
        } else if (m_anModelPhases[i] == kPhaseImpact || m_anModelPhases[i] == kPhaseCessation) {
            m_anLingerTimers[i] = static_cast<int32_t>(kLingerMs);
            m_bLingering = 1;
            m_bFinished = 1;
        }
    }
    if (m_pDurationSound != nullptr) {
        const Vector& r_vAt = l_pTarget->GetPosition();
        m_pDurationSound->SetPosition(r_vAt.x, r_vAt.y, r_vAt.z, kSoundHeight);
    }
    // One flag starts the countdown for every slot that is not done, including slots still
    // animating. It runs in the same frame in which the flag is set.
    if (m_bLingering != 0) {
        for (int i = 0; i < kSlots; ++i) {
            if (m_abModelDone[i] != 0) {
                continue;
            }
            // Capped so that the cast cannot turn a very large elapsed time negative, which would
            // lengthen the wait instead of ending it.
            m_anLingerTimers[i] -= static_cast<int32_t>(std::min<uint32_t>(a_nElapsed, 0x7fffffffu));
            if (m_anLingerTimers[i] <= 0) {
                m_anLingerTimers[i] = 0;
                m_abModelDone[i] = 1;
            }
        }
    }
}

void CQDCVisualEffect::Stop(int32_t a_bFinish)
{
    // Still armed means not started, or already stopped. Only the finished flag is updated then,
    // so a second Stop does not play the cessation and its sound again.
    if (m_bStartArmed != 0) {
        m_bFinished = a_bFinish != 0 ? 1 : 0;
        return;
    }
    // With a_bFinish at 0 the effect can be started again later, since Start requires both the
    // armed flag and an unfinished effect.
    m_bStartArmed = 1;
    m_bFinished = a_bFinish != 0 ? 1 : 0;
    bool l_bAnyCessation = false;
    for (int i = 0; i < kSlots; ++i) {
        Gob* l_pModel = m_apModels[i];
        if (l_pModel == nullptr) {
            continue;
        }
        const float l_fLength = qve::AnimationLength(l_pModel, "cessation");
        l_pModel->PlayAnimation("cessation", 1.0f, qve::kPlayOnce, 0.0f);
        if (l_fLength >= 0.0f) {
            l_bAnyCessation = true;
            m_anModelPhases[i] = kPhaseCessation;
            m_anModelTimers[i] = static_cast<uint32_t>(l_fLength * 1000.0f);
            // The animation's length is added because the first slot to end starts the countdown
            // for all of them. With cessations of 500 and 2000 ms, the second slot would otherwise
            // lose up to its whole animation from the linger time alone.
            m_anLingerTimers[i] = static_cast<int32_t>(kLingerMs + m_anModelTimers[i]);
        } else {
            m_abModelDone[i] = 1;
            m_anLingerTimers[i] = static_cast<int32_t>(kLingerMs);
        }
    }
    if (a_bFinish != 0 && !l_bAnyCessation) {
        m_bLingering = 1;
    }
    const uint16_t l_nDuration = m_anProgFx[1];
    const uint16_t l_nCessation = m_anProgFx[2];
    // When both ids lie in 300 to 399, the light of the duration is handed on to the cessation: it
    // is neither stopped, deleted nor made anew. Ids 305 and 310 share one model, while 305 and
    // 410 replace it.
    const bool l_bLightCarries = l_nDuration >= 300 && l_nDuration <= 399 && l_nCessation >= 300 && l_nCessation <= 399;
    if (m_nProgFxPhase == kPhaseDuration && !l_bLightCarries) {
        StopProgFx(l_nDuration);
        DeleteProgFxModel();
    }
    if (l_nCessation == kNoProgFx) {
        m_nProgFxPhase = kPhaseNone;
    } else {
        m_nProgFxPhase = kPhaseCessation;
        m_nPhasePulseClock = 0;
        m_nChannel = GetChannelForProgFx(l_nCessation);
        // Set afresh because an earlier impact phase has used the timer up, or there was none and
        // it is still 0.
        m_nProgFxTimer = kProgFxPhaseMs;
        m_bProgFxPhaseFresh = 1;
        if (!l_bLightCarries) {
            CreateProgFxModel(l_nCessation);
        }
        StartProgFx(l_nCessation);
    }
    CTavString l_sSound;
    if (ReadText("SoundCessation", l_sSound) != 0) {
        PlaySoundAtTarget(l_sSound);
    }
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->Stop();
        m_pDurationSound.reset();
    }
    if (m_bShown == 0) {
        Hide();
    }
}

// The models are only detached, and the phase, timers and m_bAttached stay as they are. Update
// goes on counting, and Show picks up whatever phase has been reached by then.
void CQDCVisualEffect::Hide()
{
    m_bShown = 0;
    for (Gob* l_pModel : m_apModels) {
        qve::DetachEngineObject(l_pModel);
    }
    qve::DetachEngineObject(m_pProgFxModel);
    // A light taken off the player's own creature leaves the area's choice of shadow casters.
    if (m_nChannel == kChannelLight) {
        CQDCObject* l_pTarget = FindTarget();
        CQDClientApp* l_pApp = GetQDClientApp();
        if (l_pTarget != nullptr && l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == l_pTarget->m_idSelf &&
            l_pTarget->GetArea() != nullptr) {
            l_pTarget->GetArea()->UpdateShadowCasters();
        }
    }
}

void CQDCVisualEffect::Show()
{
    CQDCObject* l_pTarget = FindTarget();
    if (l_pTarget == nullptr) {
        return;
    }
    m_bShown = 1;
    HangModels(l_pTarget);
    // With no phase running, or a phase without an id, hanging the slot models is all there is to
    // do.
    const uint16_t l_nId = m_nProgFxPhase != kPhaseNone ? m_anProgFx[m_nProgFxPhase - 1] : kNoProgFx;
    if (l_nId == kNoProgFx) {
        return;
    }
    if (m_pProgFxModel != nullptr) {
        // The model returns by the way its family is placed: lights through PlaceLight, beams
        // through StartBeam, all others on the target node that Load worked out.
        if (l_nId >= 300 && l_nId <= 399) {
            PlaceLight();
        } else if (l_nId >= 600 && l_nId <= 699) {
            StartBeam(l_nId);
        } else {
            m_pProgFxModel->AttachTo(l_pTarget->GetPartObject(CQDCObject::kWholeModel),
                                     qve::Lower(m_sTargetNode).CStr(), qve::kAttachFollow);
        }
    }
    if ((l_nId <= 299) || (l_nId >= 1000 && l_nId <= 1099)) {
        StartProgFx(l_nId);
    } else if (l_nId == 401 || l_nId == 404) {
        l_pTarget->SetAlpha(m_fAlphaNow, CQDCObject::kWholeModel);
    } else if (l_nId >= 400 && l_nId <= 499) {
        StartProgFx(l_nId);
    } else if (l_nId >= 500 && l_nId <= 599) {
        l_pTarget->SetHighlight(m_afCurrentColor[0], m_afCurrentColor[1], m_afCurrentColor[2], 3, 1);
    }
}

// m_bFinished alone is not enough, since Stop can set it while models still play or linger and
// while the cessation phase runs. All slots must be done and the phase over as well.
int CQDCVisualEffect::IsFinished() const
{
    return m_abModelDone[0] != 0 && m_abModelDone[1] != 0 && m_abModelDone[2] != 0 && m_bFinished != 0 &&
                   m_nProgFxPhase == kPhaseNone
               ? 1
               : 0;
}

// Looks at the models only; a programmatic cessation phase without a model in cessation does not
// count.
int CQDCVisualEffect::IsInCessation() const
{
    for (int i = 0; i < kSlots; ++i) {
        if (m_apModels[i] != nullptr && m_anModelPhases[i] == kPhaseCessation) {
            return 1;
        }
    }
    return 0;
}

void CQDCVisualEffect::End()
{
    // The phase is stopped while its model and its number still exist, so this has to come before
    // the release and the reset below. A second call finds no phase, no models and no sound, and
    // changes nothing.
    if (m_nProgFxPhase != kPhaseNone && m_anProgFx[m_nProgFxPhase - 1] != kNoProgFx) {
        StopProgFx(m_anProgFx[m_nProgFxPhase - 1]);
    }
    ReleaseModels();
    m_nProgFxPhase = kPhaseNone;
    m_nChannel = kChannelNone;
    if (m_pDurationSound != nullptr) {
        m_pDurationSound->Stop();
        m_pDurationSound.reset();
    }
}

void CQDCVisualEffect::ReleaseModels()
{
    // The scene's global pointer is cleared first, as it would otherwise refer to a deleted model.
    // Afterwards the comparison would be impossible, because DeleteProgFxModel nulls the member.
    if (m_pProgFxModel != nullptr && m_pProgFxModel == Scene::GetGlobalObject()) {
        Scene::SetGlobalObject(nullptr);
    }
    DeleteProgFxModel();
    for (Gob*& r_pModel : m_apModels) {
        qve::DeleteEngineObject(r_pModel);
    }
}

// The ranges are tested upwards and each test rests on the returns before it, so the order
// matters. Id 450 leaves at the second test as transparency; 350 passes that test and is a light;
// 650 reaches the beam test only because 400 to 599 are already gone. Ids above 1299 have no
// channel.
uint8_t CQDCVisualEffect::GetChannelForProgFx(uint16_t a_nProgFx)
{
    if (a_nProgFx <= 199) {
        return kChannelEnvironmentMap;
    }
    if (a_nProgFx <= 299 || (a_nProgFx >= 400 && a_nProgFx <= 599)) {
        return kChannelTransparency;
    }
    if (a_nProgFx <= 399) {
        return kChannelLight;
    }
    if (a_nProgFx <= 699) {
        return kChannelBeam;
    }
    if (a_nProgFx <= 799) {
        return kChannelRemoval;
    }
    if (a_nProgFx <= 899) {
        return kChannelDeath;
    }
    if (a_nProgFx <= 999) {
        return kChannelMissile;
    }
    if (a_nProgFx <= 1099) {
        return kChannelTexture;
    }
    if (a_nProgFx <= 1199) {
        return kChannelProjectile;
    }
    if (a_nProgFx <= 1299) {
        return kChannelConjure;
    }
    return kChannelNone;
}
