// The programmatic effects that join two objects or make one burst:
//   600-699  a beam from a node of the source to a node of the target ("fxbeam", plays "cast01")
//   1200-99  the spell-failure puff at the target's head or hand ("fxfail", plays "impact")
//   900-999  a missile and 1100-1199 a projectile, launched as client projectiles of their own
//   800-899  the death explosion: the creature's gore row plays where it stood, and it keeps the
//            model "c_dummy" with its nodes where the old model had them
// and the gore models kept loaded while the game runs.
#include <cctype>
#include <cmath>
#include <string>

#include "clientapp/clientsound.h"
#include "clientapp/clientsubsystems.h"
#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientoptions.h"
#include "clientvisuals/qdcprojectile.h"
#include "clientvisuals/qdcvisualeffect.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "clientworld/qdcobject.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "lumarin/gob.h"
#include "tavbase/tavlist.h"
#include "tavbase/twoda.h"

namespace qdcobject_beams {

// A model's place in the list is its effect id less 600, so the 13 names serve 600 to 612, with
// "vim_rayevil" at 605. A name put in the middle would shift the ids after it; new ones go at the
// end.
constexpr const char* kBeamModels[] = {"vdu_beam000",  "vim_rayfire",  "vim_raycold",  "vim_rayholy",  "vim_raymind",
                                       "vim_rayevil",  "vim_rayodd",   "vim_lashfire", "vim_rayflame", "vim_raydisinta",
                                       "vim_rayblack", "vim_raychain", "vim_rayfire_w"};
constexpr uint16_t kFirstBeam = 600;
constexpr uint16_t kBeamCount = sizeof(kBeamModels) / sizeof(kBeamModels[0]);
// Counted from 900 in the same way: six names serve 900 to 905.
constexpr const char* kMissileModels[] = {"vpr_magmisl", "vpr_arofire", "vpr_aroacid",
                                          "wamar_001",   "wthdt_001",   "vpr_ectoelectric"};
constexpr uint16_t kFirstMissile = 900;
constexpr uint16_t kMissileCount = sizeof(kMissileModels) / sizeof(kMissileModels[0]);
constexpr uint16_t kAcidArrow = 902;
constexpr uint16_t kKnightPower = 1100;
constexpr uint32_t kMissileSpell = 340;
// The slower rate of the client object's distance-to-time: milliseconds per unit, over 1000.
constexpr float kSlowSecondsPerUnit = 0.018181818f;
constexpr float kLaunchAhead = 4.0f;
constexpr float kLaunchHeight = 1.0f;
// The impact-state words: the second stone flag lets a creature burst at low violence, the sixth
// marks one that burst.
constexpr int kSecondStoneWord = 4;
constexpr int kBurstWord = 5;
constexpr int32_t kHugeSize = 5;
constexpr uint32_t kHomingPath = 1;
constexpr uint32_t kSwervePath = 4;

constexpr const char* kGoreModels[] = {
    "Grn_M_Bone",      "GRN_M_Giblet",    "GRN_m_Rib",       "GRN_M_Thigh",     "GRN_s_Giblet",    "Red_L_Bone",
    "Red_L_Giblet",    "Red_L_Rib",       "Red_L_Thigh",     "Red_M_Bone",      "Red_M_Giblet",    "Red_M_Rib",
    "Red_M_Thigh",     "Red_M_Torso",     "Red_S_Bone",      "Red_S_Giblet",    "Red_S_Rib",       "Red_s_Thigh",
    "Wht_M_Bone",      "WHT_M_head",      "Wht_M_pelves",    "Wht_s_Bone",      "vwp_m_chunk_grn", "vwp_m_chunk_red",
    "vwp_M_chunk_wht", "vwp_m_chunk_yel", "vwp_s_chunk_red", "vwp_s_chunk_grn", "vwp_s_chunk_yel", "vwp_L_chunk_red"};

// The nodes a burst creature keeps on its dummy model.
constexpr const char* kKeptNodes[] = {"handconjure", "headconjure", "impact", "rhand", "lhand", "head"};

CTavLinkedList<Gob>& GoreModels()
{
    static CTavLinkedList<Gob> s_models;
    return s_models;
}

// std::tolower is undefined for negative values other than EOF, and a plain char can be negative,
// hence the cast. a_pName must not be null.
std::string Lower(const char* a_pName)
{
    std::string l_s = a_pName;
    for (char& r_c : l_s) {
        r_c = static_cast<char>(std::tolower(static_cast<unsigned char>(r_c)));
    }
    return l_s;
}

CQDCArea* CurrentArea()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    return l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
}

// The node's world position on the object's model (its engine object, else the nodes it records).
int NodePosition(CQDCObject* a_pObject, const char* a_pNode, Vector& r_vPosition)
{
    // The rotation is needed for the call but not used. Callers put the object's own position into
    // r_vPosition beforehand and ignore the result, so they rely on a failed search leaving that
    // value alone.
    if (Gob* l_pPart = a_pObject->GetPartObject(CQDCObject::kWholeModel)) {
        Quaternion l_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        if (l_pPart->GetPartWorldTransform(a_pNode, &r_vPosition, &l_rotation) != 0) {
            return 1;
        }
    }
    CQDCAnimBase* l_pModel = a_pObject->GetAnimBase();
    return l_pModel != nullptr &&
                   l_pModel->GetNodeWorldPosition(CTavString(a_pNode), a_pObject->GetPosition(), r_vPosition) != 0
               ? 1
               : 0;
}

// A new projectile of the model at the start, facing and in the scene of the source's area, kept
// by the current area; null (and nothing kept) when its model does not load.
CQDCProjectile* Launch(const CResRef& a_cModel, const Vector& a_vStart, const CQDCObject& a_source, uint32_t a_nSpell,
                       uint8_t a_nFacingMode)
{
    CQDCArea* l_pArea = CurrentArea();
    // The projectile is owned here until AddProjectile takes it over, so the early return below
    // also frees it.
    auto l_pProjectile = std::make_unique<CQDCProjectile>();
    if (a_nSpell != CQDCProjectile::kNoSpell) {
        l_pProjectile->SetSpell(a_nSpell);
    }
    if (a_nFacingMode != CQDCProjectile::kFaceNone) {
        l_pProjectile->m_nOrientationMode = a_nFacingMode;
    }
    if (l_pArea == nullptr || a_cModel.IsEmpty() || l_pProjectile->LoadModel(a_cModel, CQDCObject::kWholeModel) == 0) {
        return nullptr;
    }
    l_pProjectile->SetPosition(a_vStart);
    l_pProjectile->SetOrientation(a_source.m_vOrientation);
    l_pProjectile->SetScene(l_pArea->GetMainScene());
    l_pProjectile->PlayAnimation(CQDCProjectile::kAnimationTravel);
    // The raw pointer has to be taken before the move, which leaves l_pProjectile empty. From then
    // on the area owns the projectile; the caller uses the pointer right away to aim and time it.
    CQDCProjectile* l_pKept = l_pProjectile.get();
    l_pArea->AddProjectile(std::move(l_pProjectile), GetClientWorldMicroseconds());
    return l_pKept;
}

// At the target object, or at the effect's position when it has one (the target's distance
// still times the flight).
void Aim(CQDCProjectile& r_projectile, const CQDCObject& a_target, const Vector& a_vPosition)
{
    // A position of exactly (0, 0, 0) stands for none given. A projectile sent to a position gets
    // QD_OBJECT_INVALID as its target, so it is not bound to the target object.
    if (a_vPosition.x == 0.0f && a_vPosition.y == 0.0f && a_vPosition.z == 0.0f) {
        r_projectile.m_vTargetPosition = a_target.GetPosition();
        r_projectile.SetTarget(a_target.m_idSelf, CTavString());
    } else {
        r_projectile.m_vTargetPosition = a_vPosition;
        r_projectile.SetTarget(QD_OBJECT_INVALID, CTavString());
    }
}

}  // namespace qdcobject_beams

namespace qob = qdcobject_beams;

Gob* CQDCVisualEffect::CreateBeamModel(uint16_t a_nProgFx)
{
    if (a_nProgFx < qob::kFirstBeam || a_nProgFx >= qob::kFirstBeam + qob::kBeamCount) {
        return nullptr;
    }
    Gob* l_pBeam = NewGob(qob::Lower(qob::kBeamModels[a_nProgFx - qob::kFirstBeam]).c_str(), "fxbeam", nullptr);
    if (l_pBeam != nullptr) {
        SetEngineLightPriority(l_pBeam, kEffectLightPriority);
    }
    return l_pBeam;
}

void CQDCVisualEffect::StartBeam(uint16_t /*a_nProgFx*/)
{
    if (m_pProgFxModel == nullptr) {
        return;
    }
    CQDCObject* l_pTarget = FindTarget();
    CQDCObject* l_pSource = FindSource();
    // The beam hangs on the source's node while its emitter points at the target's. If either
    // object is gone, neither link is made, but the animation still starts.
    if (l_pTarget != nullptr && l_pSource != nullptr) {
        m_pProgFxModel->AttachTo(l_pSource->GetPartObject(CQDCObject::kWholeModel), m_sSourceNode.CStr(), 0);
        if (Gob* l_pTargetPart = l_pTarget->GetPartObject(CQDCObject::kWholeModel)) {
            m_pProgFxModel->SetEmitterTarget(l_pTargetPart, m_sTargetNode.CStr());
        }
    }
    m_pProgFxModel->PlayAnimation("cast01", 1.0f, 0, 0.0f);
}

int CQDCVisualEffect::CreateSpellFailModel()
{
    m_pProgFxModel = NewGob("vim_spellfail", "fxfail", nullptr);
    return m_pProgFxModel != nullptr ? 1 : 0;
}

void CQDCVisualEffect::StartSpellFail(uint16_t a_nProgFx)
{
    // 1200 picks the head and 1201 the hand; another id keeps the node already set. The name is
    // stored before the target is checked, so it stays even when nothing plays.
    if (a_nProgFx == 1200) {
        m_sTargetNode = "headconjure";
    } else if (a_nProgFx == 1201) {
        m_sTargetNode = "handconjure";
    }
    CQDCObject* l_pTarget = FindTarget();
    if (m_pProgFxModel == nullptr || l_pTarget == nullptr) {
        return;
    }
    m_pProgFxModel->AttachTo(l_pTarget->GetPartObject(CQDCObject::kWholeModel), m_sTargetNode.CStr(), 0);
    m_pProgFxModel->PlayAnimation("impact", 1.0f, 0, 0.0f);
}

void CQDCVisualEffect::StartMissile(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    CQDCObject* l_pSource = FindSource();
    if (l_pTarget == nullptr || l_pSource == nullptr || m_bProgFxLaunched != 0) {
        return;
    }
    // A missing source or target returns before this flag is set, so a later call can still
    // launch. Once it is set, a model that fails to load is not tried again.
    m_bProgFxLaunched = 1;
    // An id below 900 wraps to a large index, 899 to 65535, so the one comparison below refuses
    // ids on both sides of the list. They get an empty name, for which Launch returns null.
    const uint16_t l_nIndex = static_cast<uint16_t>(a_nProgFx - qob::kFirstMissile);
    const CResRef l_cModel = l_nIndex < qob::kMissileCount ? CResRef(qob::kMissileModels[l_nIndex]) : CResRef();
    const uint8_t l_nFacing =
        a_nProgFx >= 901 && a_nProgFx <= 904 ? CQDCProjectile::kFacePath : CQDCProjectile::kFaceNone;
    Vector l_vStart = l_pSource->GetPosition();
    qob::NodePosition(l_pSource, "handconjure", l_vStart);
    CQDCProjectile* l_pMissile = qob::Launch(l_cModel, l_vStart, *l_pSource, qob::kMissileSpell, l_nFacing);
    if (l_pMissile == nullptr) {
        return;
    }
    qob::Aim(*l_pMissile, *l_pTarget, m_vPosition);
    if (a_nProgFx == qob::kAcidArrow) {
        // This flight is measured from the launch point and takes double time: 11 units give 11 *
        // 0.01818 * 1000 = 200 ms, doubled to about 400. The other missiles measure from the
        // source's position and use DistanceTravelTime.
        const float l_fDistance = (l_pTarget->GetPosition() - l_vStart).Magnitude();
        const float l_fMs = 2.0f * (l_fDistance * qob::kSlowSecondsPerUnit * 1000.0f);
        // Converting a NaN, an infinity or a float too large for the integer type is undefined, so
        // such a flight gets kLongestLegMs instead.
        l_pMissile->SetTravelTime(std::isfinite(l_fMs) && l_fMs < static_cast<float>(CQDCProjectile::kLongestLegMs)
                                      ? static_cast<uint32_t>(l_fMs)
                                      : CQDCProjectile::kLongestLegMs);
        l_pMissile->SetPathKind(qob::kHomingPath);
        return;
    }
    const float l_fDistance = (l_pTarget->GetPosition() - l_pSource->GetPosition()).Magnitude();
    l_pMissile->SetTravelTime(CQDCProjectile::DistanceTravelTime(l_fDistance));
    l_pMissile->SetPathKind(qob::kSwervePath);
}

void CQDCVisualEffect::StartProjectile(uint16_t a_nProgFx)
{
    CQDCObject* l_pTarget = FindTarget();
    CQDCObject* l_pSource = FindSource();
    if (l_pTarget == nullptr || l_pSource == nullptr || m_bProgFxLaunched != 0) {
        return;
    }
    m_bProgFxLaunched = 1;
    // Only 1100 has a model. Another id gets an empty name, and Launch then returns null.
    const CResRef l_cModel = a_nProgFx == qob::kKnightPower ? CResRef("vpr_kngpow") : CResRef();
    // A source at (10, 10, 0) facing (1, 0, 0) launches from (14, 10, 1): four units ahead and one
    // up. The facing must have unit length for the distance to hold.
    const Vector l_vStart = l_pSource->GetPosition() + l_pSource->m_vOrientation * qob::kLaunchAhead +
                            Vector{0.0f, 0.0f, qob::kLaunchHeight};
    CQDCProjectile* l_pProjectile =
        qob::Launch(l_cModel, l_vStart, *l_pSource, CQDCProjectile::kCowSpell, CQDCProjectile::kFaceNone);
    if (l_pProjectile == nullptr) {
        return;
    }
    qob::Aim(*l_pProjectile, *l_pTarget, m_vPosition);
    if (a_nProgFx != qob::kKnightPower) {
        return;
    }
    const float l_fDistance = (l_pTarget->GetPosition() - l_pSource->GetPosition()).Magnitude();
    l_pProjectile->SetTravelTime(CQDCProjectile::DistanceTravelTime(l_fDistance));
    l_pProjectile->m_nOrientationMode = CQDCProjectile::kFacePath;
    l_pProjectile->SetPathKind(qob::kSwervePath);
    PlayClientSoundAt(CResRef("c_cow_atk1"), l_pSource->GetPosition(), kSoundHeight, kSoundGroup);
}

// A result of 0 means no burst. The order of the tests decides: size 5 never bursts, not even as
// stone, and stone goes before blood. Blood "R" gives 121 at size 2 and 122 at size 3, while a
// stone creature of size 3 gives 354.
uint16_t CQDCVisualEffect::DeathExplosionRow(const CTavString& a_sBlood, int32_t a_nSize, int32_t a_bStone)
{
    if (a_nSize == qob::kHugeSize) {
        return 0;
    }
    const bool l_bSmall = a_nSize < 3;
    if (a_bStone != 0) {
        return l_bSmall ? 353 : 354;
    }
    if (a_sBlood == CTavString("R")) {
        return l_bSmall ? 121 : 122;
    }
    if (a_sBlood == CTavString("Y")) {
        return l_bSmall ? 125 : 126;
    }
    if (a_sBlood == CTavString("G")) {
        return l_bSmall ? 123 : 124;
    }
    if (a_sBlood == CTavString("W")) {
        return 236;
    }
    return 0;
}

void CQDCVisualEffect::StartDeathExplosion(uint16_t /*a_nProgFx*/)
{
    CQDCObject* l_pTarget = FindTarget();
    CQDCCreature* l_pCreature = l_pTarget != nullptr ? l_pTarget->AsClientCreature() : nullptr;
    CQDCArea* l_pArea = l_pCreature != nullptr ? l_pCreature->GetArea() : nullptr;
    // A creature bursts once: the record hung again, or a second burst row, finds it burst.
    if (l_pArea == nullptr || m_bProgFxLaunched != 0 || l_pCreature->m_anImpactState[qob::kBurstWord] != 0) {
        return;
    }
    const int32_t l_bStone = l_pCreature->m_anImpactState[qob::kSecondStoneWord];
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    // Below level 2 only a stone creature bursts. Nothing has been marked yet, so a later call at
    // a higher level can still go through. Without options the burst goes ahead.
    if (l_pOptions != nullptr && l_pOptions->m_nViolenceLevel < 2 && l_bStone == 0) {
        return;
    }
    const Vector l_vCreature = l_pCreature->GetPosition();
    Vector l_vAt = l_vCreature;
    qob::NodePosition(l_pCreature, "impact", l_vAt);

    CTavString l_sBlood;
    int32_t l_nSize = 0;
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    const C2DA* l_pAppearance = l_pTables != nullptr ? l_pTables->m_pAppearance.get() : nullptr;
    const int32_t l_nRow = static_cast<int32_t>(l_pCreature->m_nAppearanceType);
    // Without a table row the blood stays empty and the size 0, for which DeathExplosionRow gives
    // 353 to a stone creature and 0 to others.
    if (l_pAppearance != nullptr && l_nRow < l_pAppearance->m_nNumRows) {
        l_pAppearance->GetCTavStringEntry(l_nRow, CTavString("BLOODCOLR"), l_sBlood);
        l_pAppearance->GetINTEntry(l_nRow, CTavString("SIZECATEGORY"), l_nSize);
    }
    const uint16_t l_nEffect = DeathExplosionRow(l_sBlood, l_nSize, l_bStone);
    if (l_nEffect == 0) {
        return;
    }
    // Set only once a row is found. This flag stops this effect from running again, while the
    // creature's kBurstWord, set below, stops other effects from bursting it.
    m_bProgFxLaunched = 1;
    if (Gob* l_pBody = l_pCreature->GetPartObject(CQDCObject::kWholeModel)) {
        l_pBody->PlayAnimation("", 1.0f, 0, 0.0f);
    }
    // The burst is given to the area at a fixed point rather than to the creature, whose model is
    // destroyed below.
    l_pArea->AddVisualEffect(l_nEffect, l_vAt.x, l_vAt.y, l_vAt.z);
    l_pCreature->m_anImpactState[qob::kBurstWord] = 1;

    // Holds a node's world transform, copied while the old model exists, because DestroyModel runs
    // before the dummy is loaded. A node the old model lacked has m_bFound false and is not moved
    // on the dummy.
    struct CKeptNode {
        const char* m_pName;
        bool m_bFound;
        Vector m_vPosition;
        Quaternion m_rotation;
    };
    CKeptNode l_aNodes[sizeof(qob::kKeptNodes) / sizeof(qob::kKeptNodes[0])];
    Gob* l_pOld = l_pCreature->GetPartObject(CQDCObject::kWholeModel);
    for (size_t i = 0; i < sizeof(l_aNodes) / sizeof(l_aNodes[0]); ++i) {
        CKeptNode& r_node = l_aNodes[i];
        r_node = CKeptNode{qob::kKeptNodes[i], false, Vector{0.0f, 0.0f, 0.0f}, Quaternion{1.0f, 0.0f, 0.0f, 0.0f}};
        r_node.m_bFound = l_pOld != nullptr &&
                          l_pOld->GetPartWorldTransform(r_node.m_pName, &r_node.m_vPosition, &r_node.m_rotation) != 0;
    }
    if (l_pOld != nullptr) {
        List<CLumObject*> l_children;
        l_pOld->CollectAttached(l_children);
        for (int32_t i = 0; i < l_children.Num(); ++i) {
            l_children[i]->SetScene(nullptr);
        }
    }
    const Vector l_vFacing = l_pCreature->m_vOrientation;
    l_pCreature->SetScene(nullptr);
    l_pCreature->DestroyModel();
    // Returning here, or below for want of a scene, leaves the creature marked as burst and
    // outside the scene.
    if (l_pCreature->LoadModel(CResRef("c_dummy"), CQDCObject::kWholeModel) == 0) {
        return;
    }
    Scene* l_pScene = l_pArea->GetMainScene();
    Gob* l_pDummy = l_pCreature->GetPartObject(CQDCObject::kWholeModel);
    if (l_pScene == nullptr) {
        return;
    }
    for (const CKeptNode& r_node : l_aNodes) {
        if (r_node.m_bFound && l_pDummy != nullptr) {
            // The saved positions are in world space, so the creature's position is taken off: a
            // node at (5, 5, 2) over a creature at (5, 5, 0) becomes (0, 0, 2).
            l_pDummy->SetPartTransform(r_node.m_pName, r_node.m_vPosition - l_vCreature, r_node.m_rotation);
        }
    }
    l_pCreature->SetScene(l_pScene);
    l_pCreature->SetOrientation(l_vFacing);
    l_pCreature->SetPosition(l_vCreature);
    // The effects hanging on those nodes hang on the dummy's nodes again.
    for (TavListPos l_pos = l_pCreature->m_lstVisualEffects.GetHeadPos(); l_pos != nullptr;
         l_pCreature->m_lstVisualEffects.GetNext(l_pos)) {
        CQDCVisualEffect* l_pRecord = l_pCreature->m_lstVisualEffects.GetAtPos(l_pos);
        // The effect now running skips itself, and finished or unattached ones have nothing to
        // hang again. The others are detached first so that AttachModels starts afresh and finds
        // the nodes on the dummy.
        if (l_pRecord != this && l_pRecord->IsFinished() == 0 && l_pRecord->m_bAttached != 0) {
            l_pRecord->DetachModels();
            l_pRecord->AttachModels(0);
        }
    }
}

// A model that cannot be made is left out without stopping the rest. A second call would add a
// second set, as the list is not checked for names already loaded.
void LoadGoreModels()
{
    for (const char* l_pName : qob::kGoreModels) {
        if (Gob* l_pModel = NewGob(qob::Lower(l_pName).c_str(), "cv", nullptr)) {
            qob::GoreModels().AddTail(l_pModel);
        }
    }
}

// Each model is taken off the list before it is deleted, so the list ends empty and LoadGoreModels
// can fill it again. Pointers taken from GetGoreModels earlier are no longer valid afterwards.
void ReleaseGoreModels()
{
    while (qob::GoreModels().Count() > 0) {
        delete qob::GoreModels().RemoveHead();
    }
}

// Hands out the live list, not a copy, so later loads and releases show through the reference.
const CTavLinkedList<Gob>& GetGoreModels()
{
    return qob::GoreModels();
}
