/*
 * Runs a placeable on the server: its walk mesh and use points in an area, its inventory, its
 * trap, lock and script events, its saved form and the spells it casts. Loading or MakeBodyBag
 * fills the members, AddToArea then makes the object solid and reachable, and AIUpdate drives
 * heartbeat, effects and queued actions. Events arrive through EventHandler, which sends script
 * events on to HandleScriptEvent; that notes who caused them before running the matching script
 * slot. Items enter through AcquireItem, whichever holder they come from. The open count ties the
 * inventory to its open and close events and delays removal of an emptied container.
 */
#include "serverworld/qdsplaceable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "gamegeometry/qdplaceablewalkmesh.h"
#include "gamegeometry/qdplaceablewalkmeshcache.h"
#include "gamegeometry/qdstile.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdworldtimer.h"
#include "serverapp/qdsplayer.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavtimers.h"
#include "tavbase/twoda.h"
#include "worldinternal.h"

using namespace qdsworld_internal;

namespace qdsplaceable_detail {

constexpr int kResTypePlaceableBlueprint = 2044;
// An angle in radians, 60 degrees. ComputeUsePoints drops a use point that lies more steeply below
// the placeable than this.
constexpr float kUsePointSteepest = 1.0472f;
constexpr uint32_t kFeedbackTrap = 82;
constexpr int32_t kAnimationOpen = 75;
constexpr int32_t kAnimationClose = 76;
constexpr int32_t kAnimationDead = 72;
constexpr int32_t kHardnessDamageMask = 4103;
constexpr int32_t kEffectDamageResistance = 2;
// Slot numbers in file order: slot 10 comes after slot 14, the others ascend. Loading and saving
// both walk this array and use each number as an index into the labels and into m_sScripts, so
// each slot must appear exactly once.
constexpr int kScriptReadOrder[CQDSPlaceable::kScripts] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 10, 15};
// File label of each script slot; the file lists them in kScriptReadOrder.
const char* const kScriptLabels[CQDSPlaceable::kScripts] = {
    "OnClosed",      "OnDamaged",       "OnDeath",  "OnDisarm", "OnHeartbeat",   "OnInvDisturbed", "OnLock",  "OnMeleeAttacked",
    "OnOpen",        "OnSpellCastAt",   "OnTrapTriggered", "OnUnlock", "OnUsed", "OnUserDefined", "OnDialog", "OnClick"};

// Looks up an object of whatever type and leaves the narrowing to the caller. Null stands for an
// invalid id, an unknown id or an object without a server side.
CQDSObject* PlaceableSideObject(uint32_t a_oid)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pGame = l_pApp != nullptr && a_oid != QD_OBJECT_INVALID ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
}

// Both values are zeroed first, so without a world timer the caller gets day 0, time 0 rather than
// leftovers.
void WorldTime(uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    r_nDay = 0;
    r_nTime = 0;
    if (l_pTimer != nullptr) {
        l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    }
}

// The name is lowered before comparing, so "Default" and "DEFAULT" count as well. Loading uses
// this for the trap script and the dialog event uses it for the dialog script, each to decide
// whether to fill in a standard one.
bool IsDefaultOrEmpty(const CTavString& a_sScript)
{
    return a_sScript.IsEmpty() || a_sScript.LowerCase() == CTavString("default");
}

// The traps table's script for the trap type; empty when the table lacks it.
CTavString TrapScript(uint8_t a_nTrapType)
{
    CTavString l_sScript;
    if (C2DA* l_pTraps = Table(&CQDTwoDimArrays::m_pTraps)) {
        l_pTraps->GetCTavStringEntry(a_nTrapType, CTavString("TrapScript"), l_sScript);
    }
    return l_sScript;
}

// Items go into a body bag by their footprint: the widest first.
int32_t SizeList(CQDSItem* a_pItem)
{
    // The result, 0 to 4, indexes l_lists in TakeItemsFromObject, which is emptied from 0 upwards,
    // so large items get their space before small ones break it up. A 2 by 2 item goes to list 2,
    // a 1 by 3 item to list 3. Without a base item the footprint counts as 1 by 1, list 4.
    CQDBaseItem* l_pBase = a_pItem->GetBaseItem();
    const int32_t l_nWidth = l_pBase != nullptr ? l_pBase->m_nInvSlotWidth : 1;
    const int32_t l_nHeight = l_pBase != nullptr ? l_pBase->m_nInvSlotHeight : 1;
    if (l_nWidth >= 3) {
        return 0;
    }
    if (l_nWidth == 2) {
        return l_nHeight >= 3 ? 1 : 2;
    }
    return l_nHeight >= 3 ? 3 : 4;
}

// Height is left out on purpose of the callers' sums: the use point code handles the vertical drop
// separately.
float Distance2D(const float* a_vA, const float* a_vB)
{
    const float l_fX = a_vA[0] - a_vB[0];
    const float l_fY = a_vA[1] - a_vB[1];
    return std::sqrt(l_fX * l_fX + l_fY * l_fY);
}

}  // namespace qdsplaceable_detail

// Does more than note the weapon: the attacker's party is alerted and BreakInvisibility is called
// even when there is no attack record. An attacker that is not a creature ends the call before any
// of this.
void qdsworld_internal::NoteAttackerWeapon(uint32_t a_oidAttacker, const void* a_pAttackRecord)
{
    CQDSCreature* l_pAttacker = CreatureById(a_oidAttacker);
    if (l_pAttacker == nullptr) {
        return;
    }
    l_pAttacker->AlertPartyToCombat();
    l_pAttacker->BreakInvisibility();
    const auto* l_pRecord = static_cast<const CQDSAttackRecord*>(a_pAttackRecord);
    uint32_t l_nSlot = 0;
    // Turns the attack type into the single-bit mask that GetItemInSlot takes. Types 1 and 6 share
    // a slot, as do 7 and 8. A missing record or an unlisted type leaves the mask at 0, and the
    // last weapon is then recorded as the invalid id instead of keeping the one from an earlier
    // attack.
    switch (l_pRecord != nullptr ? l_pRecord->m_nWeaponAttackType : 0) {
    case 1: case 6: l_nSlot = 0x10; break;
    case 2: l_nSlot = 0x20; break;
    case 3: l_nSlot = 0x4000; break;
    case 4: l_nSlot = 0x8000; break;
    case 5: l_nSlot = 0x10000; break;
    case 7: case 8: l_nSlot = 0x8; break;
    default: break;
    }
    CQDSItem* l_pWeapon = l_nSlot != 0 && l_pAttacker->m_pEquippedItems != nullptr
                              ? l_pAttacker->m_pEquippedItems->GetItemInSlot(l_nSlot)
                              : nullptr;
    l_pAttacker->m_oidLastWeaponUsed = l_pWeapon != nullptr ? l_pWeapon->m_idSelf : QD_OBJECT_INVALID;
}

void qdsworld_internal::BroadcastAttackFeedback(uint32_t a_oidAttacker, uint32_t a_oidTarget,
                                                const void* a_pAttackRecord)
{
    CQDSCreature* l_pAttacker = CreatureById(a_oidAttacker);
    const auto* l_pRecord = static_cast<const CQDSAttackRecord*>(a_pAttackRecord);
    // Both the attacker and the record are needed, since the attacker does the sending and the
    // record is passed on by reference. HandleAttack may call this with no record, and then
    // nothing is sent.
    if (l_pAttacker == nullptr || l_pRecord == nullptr) {
        return;
    }
    CQDFeedbackMessage l_feedback;
    l_feedback.SetObjectID(0, a_oidAttacker);
    l_feedback.SetObjectID(1, a_oidTarget);
    // The attack's breakdown text only while the server's debug mode is on.
    CServerTavApp* l_pApp = App();
    if (l_pApp != nullptr && l_pApp->GetDebugMode() == 1) {
        l_feedback.SetString(0, l_pRecord->m_sAttackDebugText);
    }
    l_pAttacker->SendAttackFeedback(&l_feedback, *l_pRecord, nullptr);
}

void qdsworld_internal::DeliverAttackerFeedback(uint32_t a_oidCreature, void* a_pRecord)
{
    // Takes ownership of the record at once, so the early return below frees it as well. The
    // caller must not use or release the record after this call.
    std::unique_ptr<CQDFeedbackMessage> l_pRecord(static_cast<CQDFeedbackMessage*>(a_pRecord));
    CQDSCreature* l_pCreature = CreatureById(a_oidCreature);
    if (l_pRecord == nullptr || l_pCreature == nullptr) {
        return;
    }
    // A record of type 1 is only lent to the call, through get(), and is freed when this function
    // returns.
    if (l_pRecord->m_nType == 1) {
        l_pCreature->SendFeedbackToSelfAndMasterKind7(l_pRecord.get());
        return;
    }
    // The feedback number is the record's first integer, or 0 when it has none. It is read before
    // release() gives the record away in the next statement, so the order of argument evaluation
    // cannot matter.
    const auto l_nNumber = static_cast<uint16_t>(l_pRecord->m_lstIntegers.num > 0 ? l_pRecord->m_lstIntegers[0] : 0);
    l_pCreature->SendFeedbackMessage(l_nNumber, l_pRecord.release(), nullptr);
}

CQDSPlaceable* GetServerPlaceable(uint32_t a_oidPlaceable)
{
    CQDSObject* l_pObject = qdsplaceable_detail::PlaceableSideObject(a_oidPlaceable);
    return l_pObject != nullptr ? l_pObject->AsServerPlaceable() : nullptr;
}

// An invalid id means the object is being made while the game runs; LoadPlaceable later refuses to
// make such an object static. The inventory is built with m_idSelf rather than a_nId, because
// a_nId may be just the invalid marker.
CQDSPlaceable::CQDSPlaceable(uint32_t a_nId) : CQDSObject(QD_OBJECT_TYPE_PLACEABLE, a_nId, 1, 1)
{
    m_bCreatedAtRunTime = a_nId == QD_OBJECT_INVALID ? 1 : 0;
    m_pItemRepository = std::make_unique<CQDSItemRepository>(m_idSelf, 7, 5, 35, 1);
    JoinAIMaster(this);
}

// The area is left here for objects deleted without a destroy event. After HandleDestroy the
// second RemoveFromArea finds no area and merely clears the position again.
// LeaveAIMasterAndTagTable undoes the constructor's JoinAIMaster and the tag entry made while
// loading.
CQDSPlaceable::~CQDSPlaceable()
{
    m_pItemRepository.reset();
    RemoveFromArea();
    LeaveAIMasterAndTagTable(this);
}

// ---- Area ----

void CQDSPlaceable::RegisterWalkMesh()
{
    // Needs the area, position and facing to be set already. It overwrites m_nWalkMeshEntry, so an
    // earlier entry has to be removed first, or its number is lost and the old mesh stays in the
    // area. RemoveFromArea and SetOrientation both do that removal.
    CQDSArea* l_pArea = GetArea();
    CServerTavApp* l_pApp = App();
    CQDPlaceableWalkMeshCache* l_pCache = l_pApp != nullptr ? l_pApp->GetWalkmeshAppearanceCache() : nullptr;
    CQDPlaceableWalkMesh* l_pMesh = l_pCache != nullptr ? l_pCache->GetWalkMesh(m_nAppearance, g_pRules) : nullptr;
    // The box is cleared before the early return, so a placeable without a mesh or an area ends
    // with an empty box instead of the one from its last place. The third component stays 0
    // throughout.
    for (int k = 0; k < 3; ++k) {
        m_vMeshMin[k] = 0.0f;
        m_vMeshMax[k] = 0.0f;
    }
    if (l_pArea == nullptr || l_pMesh == nullptr || l_pMesh->GetVertexCount() <= 0) {
        return;
    }
    const CQDObjectMesh& r_mesh = l_pMesh->GetMesh();
    const float l_fFX = m_vOrientation[0];
    const float l_fFY = m_vOrientation[1];
    m_nWalkMeshEntry = l_pArea->AddObjectMesh(m_idSelf, l_fFX, l_fFY, m_vPosition[0], m_vPosition[1], m_vPosition[2],
                                              r_mesh.GetVertexCount(), r_mesh.m_vertices.data(), r_mesh.GetFaceCount(),
                                              r_mesh.m_faces.data());
    bool l_bFirst = true;
    bool l_bOnGround = false;
    for (int32_t i = 0; i < r_mesh.GetVertexCount(); ++i) {
        const float* l_pV = r_mesh.m_vertices.data() + 3 * i;
        // Turns the vertex so that the model's y axis points along the facing, then moves it to
        // the position. Facing (0, 1) leaves the model unturned. With facing (1, 0) and position
        // (5, 5), vertex (0, 2) lands on (7, 5). ComputeUsePoints uses the same formula, and the
        // two must stay in step.
        const float l_fX = l_fFX * l_pV[1] + l_fFY * l_pV[0] + m_vPosition[0];
        const float l_fY = l_fFY * l_pV[1] - l_fFX * l_pV[0] + m_vPosition[1];
        // The first vertex starts the box. Without this the zeros set above would take part in the
        // minimum and maximum and stretch the box to the area's origin.
        if (l_bFirst) {
            m_vMeshMin[0] = m_vMeshMax[0] = l_fX;
            m_vMeshMin[1] = m_vMeshMax[1] = l_fY;
            l_bFirst = false;
        }
        m_vMeshMin[0] = std::fmin(m_vMeshMin[0], l_fX);
        m_vMeshMin[1] = std::fmin(m_vMeshMin[1], l_fY);
        m_vMeshMax[0] = std::fmax(m_vMeshMax[0], l_fX);
        m_vMeshMax[1] = std::fmax(m_vMeshMax[1], l_fY);
        // One vertex over walkable surface is enough, tested at the placeable's own height. Once
        // one is found the query is skipped for the remaining vertices, while the box still grows
        // with them.
        if (!l_bOnGround && l_pArea->GetSurfaceWalkable(l_fX, l_fY, m_vPosition[2]) != 0) {
            l_bOnGround = true;
        }
    }
    // A mesh with no vertex over walkable ground stays registered with the area, but its tiles are
    // not marked.
    if (!l_bOnGround) {
        return;
    }
    // Tiles are 10 units wide, so a box from x 18.5 to 21.2 covers columns 1 and 2. floor is used
    // because a plain cast rounds towards zero and would put -0.5 in column 0 instead of -1.
    const auto l_nMinColumn = static_cast<int32_t>(std::floor(m_vMeshMin[0] / 10.0f));
    const auto l_nMinRow = static_cast<int32_t>(std::floor(m_vMeshMin[1] / 10.0f));
    const auto l_nMaxColumn = static_cast<int32_t>(std::floor(m_vMeshMax[0] / 10.0f));
    const auto l_nMaxRow = static_cast<int32_t>(std::floor(m_vMeshMax[1] / 10.0f));
    for (int32_t l_nRow = l_nMinRow; l_nRow <= l_nMaxRow; ++l_nRow) {
        for (int32_t l_nColumn = l_nMinColumn; l_nColumn <= l_nMaxColumn; ++l_nColumn) {
            // Part of the box may lie past the edge of the area; positions without a tile are
            // passed over.
            if (CQDSTile* l_pTile = l_pArea->GetTileAt(l_nColumn, l_nRow)) {
                l_pTile->m_bPlaceableMesh = 1;
            }
        }
    }
}

// The order matters. Leaving the old area first frees the old mesh entry; the mesh and the use
// points need the new area and position; and creatures are moved out last, because the box they
// must leave is worked out by RegisterWalkMesh. A null area amounts to a plain removal.
void CQDSPlaceable::AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bRunScripts)
{
    RemoveFromArea();
    if (a_pArea == nullptr) {
        return;
    }
    SetArea(a_pArea);
    SetPosition(a_fX, a_fY, a_fZ, 1);
    RegisterWalkMesh();
    a_pArea->AddObjectToArea(m_idSelf, a_bRunScripts);
    ComputeUsePoints();
    a_pArea->MoveCreaturesOutOfBox(m_vPosition, m_vMeshMin, m_vMeshMax, m_idSelf, 0);
}

void CQDSPlaceable::RemoveFromArea()
{
    if (CQDSArea* l_pArea = GetArea()) {
        // -1 marks that no mesh is registered. Resetting it keeps a later call from removing an
        // entry number that no longer belongs to this object.
        if (m_nWalkMeshEntry >= 0) {
            l_pArea->RemoveObjectMesh(m_nWalkMeshEntry);
            m_nWalkMeshEntry = -1;
        }
        l_pArea->RemoveObjectFromArea(m_idSelf);
        int32_t l_nListed = 0;
        for (int32_t i = 0; i < l_pArea->m_aTrapObjects.num; ++i) {
            l_nListed += l_pArea->m_aTrapObjects[i] == m_idSelf ? 1 : 0;
        }
        if (l_nListed == 1) {
            l_pArea->m_aTrapObjects.Remove(m_idSelf);
        }
    }
    // Area and position are cleared even when there was no area. Whatever still needs to know
    // where the placeable stood must run before this call.
    SetArea(nullptr);
    m_vPosition[0] = m_vPosition[1] = m_vPosition[2] = 0.0f;
}

void CQDSPlaceable::SetPortal(CTavString a_sPortal)
{
    m_sPortal = std::move(a_sPortal);
}

void CQDSPlaceable::SetOrientation(float a_fX, float a_fY, float a_fZ)
{
    // Compares the new facing with the old one, so it must be worked out before the base class
    // overwrites m_vOrientation.
    const float l_fDot = m_vOrientation[0] * a_fX + m_vOrientation[1] * a_fY + m_vOrientation[2] * a_fZ;
    CQDSObject::SetOrientation(a_fX, a_fY, a_fZ);
    // For unit vectors a product of 0.99 is a turn of about 8 degrees. Smaller turns keep the
    // registered mesh and use points, larger ones rebuild both. Outside an area only the facing
    // changes, and AddToArea builds the rest later.
    if (GetArea() != nullptr && l_fDot < 0.99f) {
        CQDSArea* l_pArea = GetArea();
        if (m_nWalkMeshEntry >= 0) {
            l_pArea->RemoveObjectMesh(m_nWalkMeshEntry);
            m_nWalkMeshEntry = -1;
        }
        RegisterWalkMesh();
        ComputeUsePoints();
    }
}

void CQDSPlaceable::ComputeUsePoints()
{
    CQDSArea* l_pArea = GetArea();
    CServerTavApp* l_pApp = App();
    CQDPlaceableWalkMeshCache* l_pCache = l_pApp != nullptr ? l_pApp->GetWalkmeshAppearanceCache() : nullptr;
    CQDPlaceableWalkMesh* l_pMesh = l_pCache != nullptr ? l_pCache->GetWalkMesh(m_nAppearance, g_pRules) : nullptr;
    for (int i = 0; i < 2; ++i) {
        // All zeros means there is no such use point. Each point starts that way and keeps it when
        // the mesh or area is missing, when the model defines no point, or when the slope test
        // rejects it; GetNearestUsePoint relies on this mark.
        float* r_pPoint = m_vUsePoints[i];
        r_pPoint[0] = r_pPoint[1] = r_pPoint[2] = 0.0f;
        if (l_pMesh == nullptr || l_pArea == nullptr) {
            continue;
        }
        const float* l_pUse = l_pMesh->GetUsePoint(i);
        if (l_pUse[0] == 0.0f && l_pUse[1] == 0.0f && l_pUse[2] == 0.0f) {
            continue;
        }
        const float l_fFX = m_vOrientation[0];
        const float l_fFY = m_vOrientation[1];
        r_pPoint[0] = l_fFX * l_pUse[1] + l_fFY * l_pUse[0] + m_vPosition[0];
        r_pPoint[1] = l_fFY * l_pUse[1] - l_fFX * l_pUse[0] + m_vPosition[1];
        r_pPoint[2] = l_pArea->ComputeHeight(r_pPoint[0], r_pPoint[1], m_vPosition[2]);
        const float l_fRun = qdsplaceable_detail::Distance2D(r_pPoint, m_vPosition);
        // Positive when the ground at the use point lies below the placeable. At a distance of 1 a
        // drop of 2 is about 63 degrees and the point is discarded, while a drop of 1.5 is about
        // 56 degrees and stays. Ground higher than the placeable gives a negative angle, which is
        // not rejected.
        const float l_fDrop = m_vPosition[2] - r_pPoint[2];
        if (std::atan2(l_fDrop, l_fRun) > qdsplaceable_detail::kUsePointSteepest) {
            r_pPoint[0] = r_pPoint[1] = r_pPoint[2] = 0.0f;
        }
    }
}

void CQDSPlaceable::GetNearestUsePoint(const float* a_vPosition, float* r_vPoint) const
{
    auto l_fnNone = [](const float* a_vPoint) {
        return a_vPoint[0] == 0.0f && a_vPoint[1] == 0.0f && a_vPoint[2] == 0.0f;
    };
    // The placeable's own position is the answer when neither use point exists, so the caller gets
    // a target in each case.
    const float* l_pChosen = m_vPosition;
    if (!l_fnNone(m_vUsePoints[0])) {
        l_pChosen = m_vUsePoints[0];
        // At equal distance the second point wins, because the comparison is "less than or equal".
        // Distances ignore height.
        if (!l_fnNone(m_vUsePoints[1]) && qdsplaceable_detail::Distance2D(m_vUsePoints[1], a_vPosition) <=
                                              qdsplaceable_detail::Distance2D(m_vUsePoints[0], a_vPosition)) {
            l_pChosen = m_vUsePoints[1];
        }
    } else if (!l_fnNone(m_vUsePoints[1])) {
        // Only a second point left after a steep first one was dropped.
        l_pChosen = m_vUsePoints[1];
    }
    for (int k = 0; k < 3; ++k) {
        r_vPoint[k] = l_pChosen[k];
    }
}

// ---- Inventory ----

int CQDSPlaceable::AcquireItem(CQDSItem* a_pItem, uint32_t a_oidPreviousHolder, uint8_t a_nX, uint8_t a_nY,
                               int a_bFeedback)
{
    // The caller must name the holder the item itself records; if they differ nothing is touched
    // and 0 is returned. Items without a holder are passed with QD_OBJECT_INVALID, which is why
    // loading and copying reset m_oidPossessor before they call this.
    if (a_pItem == nullptr || m_pItemRepository == nullptr || a_pItem->m_oidPossessor != a_oidPreviousHolder) {
        return 0;
    }
    // The item has to leave its old place before it enters this one, and each kind of holder has
    // its own way of giving it up. Without a holder the item may be lying in an area and is picked
    // up from there.
    CQDSObject* l_pHolder = qdsplaceable_detail::PlaceableSideObject(a_oidPreviousHolder);
    if (l_pHolder != nullptr) {
        if (CQDSCreature* l_pCreature = l_pHolder->AsServerCreature()) {
            CreatureRemoveItem(l_pCreature, a_pItem, a_bFeedback, 0);
        } else if (CQDSPlaceable* l_pPlaceable = l_pHolder->AsServerPlaceable()) {
            l_pPlaceable->RemoveItem(a_pItem, 1);
        } else if (CQDSItem* l_pContainer = l_pHolder->AsServerItem();
                   l_pContainer != nullptr && l_pContainer->m_pItemRepository != nullptr) {
            l_pContainer->m_pItemRepository->RemoveItem(a_pItem);
        }
    } else if (a_pItem->GetArea() != nullptr) {
        a_pItem->RemoveFromArea();
    }
    CQDSItem* l_pPlaced = a_pItem;
    // If the wanted cell cannot take the item, a second try accepts whichever cell fits. When the
    // caller asked for any cell in the first place, a second try would be the same question, so
    // the failure stands.
    if (m_pItemRepository->AddItem(l_pPlaced, a_nX, a_nY, 1) == 0 &&
        (a_nX == CQDSItemRepository::kAnyCell ||
         m_pItemRepository->AddItem(l_pPlaced, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1) == 0)) {
        return 0;
    }
    // AddItem can leave a different item in l_pPlaced. The possessor is set only while the item
    // passed in is still the one that was placed; after a change a_pItem is not touched again.
    if (l_pPlaced == a_pItem) {
        a_pItem->SetPossessor(m_idSelf, 1, a_bFeedback, a_pItem->m_nStackSize);
    }
    return 1;
}

// Returns 0 and changes nothing for an item that is not in this inventory. With a_bClearPossessor
// set the item ends up with no possessor, which is how AcquireItem of another placeable calls it
// before setting the new one.
int CQDSPlaceable::RemoveItem(CQDSItem* a_pItem, int a_bClearPossessor)
{
    if (a_pItem == nullptr || m_pItemRepository == nullptr || m_pItemRepository->ContainsItem(a_pItem) == 0) {
        return 0;
    }
    m_pItemRepository->RemoveItem(a_pItem);
    if (a_bClearPossessor != 0) {
        a_pItem->SetPossessor(QD_OBJECT_INVALID, 1, 0, a_pItem->m_nStackSize);
    }
    return 1;
}

// Works for players and for other creatures. Players also get their panel switched over, while the
// count, the event and the animation are common to both.
void CQDSPlaceable::OpenInventory(uint32_t a_oidCreature)
{
    if (m_bHasInventory == 0) {
        return;
    }
    CServerTavApp* l_pApp = App();
    if (CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr) {
        CQDSInventoryPanelState& r_panel = *l_pPlayer->m_pInventoryState;
        const uint32_t l_oidOpen = r_panel.m_pContainerPanel->m_nContainerId;
        // A player who already has this container open must not be counted twice, since one close
        // takes off just one.
        if (l_oidOpen == m_idSelf) {
            return;
        }
        // A player's panel shows one container at a time, so the former one is closed first. The 0
        // tells it to leave the panel alone, because the panel is pointed at this placeable right
        // afterwards.
        if (CQDSPlaceable* l_pOther = GetServerPlaceable(l_oidOpen)) {
            l_pOther->CloseInventory(a_oidCreature, 0);
        } else if (CQDSItem* l_pBag = GetServerItem(l_oidOpen)) {
            l_pBag->CloseInventory(a_oidCreature, 0);
        }
        // Opening the container opens the panel too; closing it then closes the panel again.
        r_panel.m_pContainerPanel->SetContainer(l_pPlayer, m_idSelf, r_panel.m_bIsOpen == 0 ? 1 : 0);
        r_panel.SetOpen(1);
        if (CQDSMessage* l_pMessage = Message()) {
            l_pMessage->SendContainerPanel(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), m_idSelf, 1);
        }
    }
    // Only the first opener causes the open event and the animation; later ones just raise the
    // count. The event is queued, so the open script runs when the event is handled and not inside
    // this call.
    if (m_nOpenCount == 0) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 22;
        QueueScriptEvent(a_oidCreature, m_idSelf, l_pEvent);
        SetAnimation(qdsplaceable_detail::kAnimationOpen);
    }
    ++m_nOpenCount;
}

void CQDSPlaceable::CloseInventory(uint32_t a_oidCreature, int a_bCheckPlayer)
{
    // Guards the count against going below zero when a close arrives without a matching open.
    if (m_bHasInventory == 0 || m_nOpenCount <= 0) {
        return;
    }
    CServerTavApp* l_pApp = App();
    if (a_bCheckPlayer != 0) {
        if (CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidCreature) : nullptr) {
            CQDSInventoryPanelState& r_panel = *l_pPlayer->m_pInventoryState;
            // The player is looking at something else, so this close does not belong to an open of
            // this container and the count must stay.
            if (r_panel.m_pContainerPanel->m_nContainerId != m_idSelf) {
                return;
            }
            CQDSMessage* l_pMessage = Message();
            const auto l_nPlayerId = static_cast<uint32_t>(l_pPlayer->m_nPlayerId);
            // The panel is closed only if opening the container had opened it; a player who
            // already had the inventory open keeps it. The mark is read before SetContainer below
            // resets the panel's state.
            if (r_panel.m_pContainerPanel->m_bOpenedPanel != 0) {
                if (l_pMessage != nullptr) {
                    l_pMessage->SendGuiInventoryOpen(l_nPlayerId, 0, QD_OBJECT_INVALID);
                }
                r_panel.SetOpen(0);
            }
            r_panel.m_pContainerPanel->SetContainer(l_pPlayer, QD_OBJECT_INVALID, 0);
            if (l_pMessage != nullptr) {
                l_pMessage->SendContainerPanel(l_nPlayerId, QD_OBJECT_INVALID, 1);
            }
        }
    }
    // The last one to leave causes the close event and the animation. With two openers the first
    // close only lowers the count from 2 to 1, the second one runs this branch.
    if (m_nOpenCount == 1) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 23;
        QueueScriptEvent(a_oidCreature, m_idSelf, l_pEvent);
        SetAnimation(qdsplaceable_detail::kAnimationClose);
    }
    --m_nOpenCount;
}

void CQDSPlaceable::CloseInventoryForAllPlayers()
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return;
    }
    // The ids are gathered first and the closing is done after the walk, so nothing CloseInventory
    // does can disturb the player list while it is being traversed. Creatures without a player are
    // not found here, and their share of the open count remains.
    std::vector<uint32_t> l_creatures;
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        if (l_pPlayer != nullptr && l_pPlayer->m_pInventoryState->m_pContainerPanel->m_nContainerId == m_idSelf) {
            l_creatures.push_back(l_pPlayer->m_nGameObjectId);
        }
    }
    for (uint32_t l_oid : l_creatures) {
        CloseInventory(l_oid, 1);
    }
}

int32_t CQDSPlaceable::GetItemCount(int a_bDroppableOnly)
{
    // A placeable whose inventory flag is off reports 0 even if its repository holds something.
    // With a_bDroppableOnly set, items that cannot be dropped are left out of the count.
    if (m_bHasInventory == 0 || m_pItemRepository == nullptr) {
        return 0;
    }
    int32_t l_nCount = 0;
    for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
        CQDSItem* l_pItem = m_pItemRepository->GetItemAtPos(i);
        if (l_pItem != nullptr && (a_bDroppableOnly == 0 || l_pItem->m_bDropable != 0)) {
            ++l_nCount;
        }
    }
    return l_nCount;
}

// Moves the belongings of a creature or of another placeable into this one and returns how many
// pieces were placed, a gold pile counting as one. The work is done in two passes: sort the items
// into lists by size, then move them list by list.
int32_t CQDSPlaceable::TakeItemsFromObject(uint32_t a_oidSource, int a_bDroppableOnly)
{
    using namespace qdsplaceable_detail;
    CQDSObject* l_pSource = PlaceableSideObject(a_oidSource);
    CQDSCreature* l_pCreature = l_pSource != nullptr ? l_pSource->AsServerCreature() : nullptr;
    CQDSPlaceable* l_pPlaceable = l_pSource != nullptr ? l_pSource->AsServerPlaceable() : nullptr;
    // From a container all items are taken, so the droppable filter applies to creatures only. A
    // source that is neither a creature nor a placeable with an inventory yields 0.
    if (l_pPlaceable != nullptr && l_pPlaceable->m_pItemRepository != nullptr && l_pPlaceable->m_bHasInventory != 0) {
        a_bDroppableOnly = 0;
    } else if (l_pCreature == nullptr) {
        return 0;
    }
    struct Entry {
        CQDSItem* m_pItem;
        bool m_bCopy;
    };
    // Gathering before moving is necessary: AcquireItem takes an item out of its source, which
    // would shift the positions while the loops below still count through them.
    std::vector<Entry> l_lists[5];
    if (l_pCreature != nullptr && l_pCreature->m_pEquippedItems != nullptr) {
        // Covers slot masks 1 to 0x2000. The masks 0x4000, 0x8000 and 0x10000, which
        // NoteAttackerWeapon also knows, lie above this range, so items equipped there are not
        // taken.
        for (int i = 0; i < 14; ++i) {
            const uint32_t l_nSlot = 1u << i;
            CQDSItem* l_pItem = l_pCreature->m_pEquippedItems->GetItemInSlot(l_nSlot);
            if (l_pItem == nullptr || (a_bDroppableOnly != 0 && l_pItem->m_bDropable == 0)) {
                continue;
            }
            // The dead keep what shows them: their head, chest and weapons are copied.
            const bool l_bCopy = l_nSlot == 1 || l_nSlot == 2 || l_nSlot == 16 || l_nSlot == 32;
            l_lists[SizeList(l_pItem)].push_back({l_pItem, l_bCopy});
        }
    }
    CQDSItemRepository* l_pFrom =
        l_pCreature != nullptr ? l_pCreature->m_pItemRepository.get() : l_pPlaceable->m_pItemRepository.get();
    if (l_pFrom != nullptr) {
        for (int32_t i = 0; i < l_pFrom->GetItemCount(); ++i) {
            CQDSItem* l_pItem = l_pFrom->GetItemAtPos(i);
            if (l_pItem == nullptr || (a_bDroppableOnly != 0 && l_pItem->m_bDropable == 0)) {
                continue;
            }
            l_lists[SizeList(l_pItem)].push_back({l_pItem, false});
        }
    }
    int32_t l_nPlaced = 0;
    for (auto& r_list : l_lists) {
        for (Entry& r_entry : r_list) {
            if (r_entry.m_bCopy) {
                auto* l_pCopy = new CQDSItem(QD_OBJECT_INVALID);
                // An item that cannot be copied is skipped: the creature keeps the original and
                // nothing is added here.
                if (l_pCopy->CopyItem(r_entry.m_pItem, 1) == 0) {
                    delete l_pCopy;
                    continue;
                }
                // Must match the holder named in the call below, otherwise AcquireItem refuses the
                // copy.
                l_pCopy->m_oidPossessor = QD_OBJECT_INVALID;
                if (AcquireItem(l_pCopy, QD_OBJECT_INVALID, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell,
                                0) != 0) {
                    ++l_nPlaced;
                } else {
                    // The copy was made here and found no room, so nobody else owns it.
                    delete l_pCopy;
                }
                continue;
            }
            if (AcquireItem(r_entry.m_pItem, r_entry.m_pItem->m_oidPossessor, CQDSItemRepository::kAnyCell,
                            CQDSItemRepository::kAnyCell, 0) != 0) {
                ++l_nPlaced;
            }
        }
    }
    if (l_pCreature != nullptr) {
        const int32_t l_nGold = l_pCreature->m_nGold;
        if (l_nGold > 0) {
            auto* l_pGold = new CQDSItem(QD_OBJECT_INVALID);
            if (l_pGold->LoadFromTemplate(CTavString("QD_IT_GOLD001"), CTavString()) != 0) {
                // The whole purse becomes a single item whose stack size is the amount, so 250
                // gold is one pile of 250 and adds 1 to the result.
                l_pGold->m_nStackSize = l_nGold;
                l_pGold->m_bDropable = 1;
                if (AcquireItem(l_pGold, QD_OBJECT_INVALID, CQDSItemRepository::kAnyCell,
                                CQDSItemRepository::kAnyCell, 0) != 0) {
                    ++l_nPlaced;
                    // The creature loses its gold only after the pile has been placed. If the
                    // template cannot be loaded or there is no room, the purse stays as it was.
                    l_pCreature->RemoveGold(l_nGold, 0);
                } else {
                    delete l_pGold;
                }
            } else {
                delete l_pGold;
            }
        }
    }
    return l_nPlaced;
}

// ---- Looks ----

int32_t CQDSPlaceable::GetBodyBagAppearance()
{
    // Tries three sources in turn: the body bag row set on this placeable, then the row named by
    // the BodyBag column for its appearance, and finally the fixed appearance 13. A missing table
    // or cell passes on to the next.
    C2DA* l_pBags = Table(&CQDTwoDimArrays::m_pBodybag);
    int32_t l_nAppearance = 0;
    if (l_pBags != nullptr && l_pBags->GetINTEntry(m_nBodyBagAppearance, CTavString("Appearance"), l_nAppearance)) {
        return l_nAppearance;
    }
    int32_t l_nRow = 0;
    C2DA* l_pPlaceables = Table(&CQDTwoDimArrays::m_pPlaceables);
    if (l_pPlaceables != nullptr && l_pPlaceables->GetINTEntry(m_nAppearance, CTavString("BodyBag"), l_nRow) &&
        l_pBags != nullptr && l_pBags->GetINTEntry(l_nRow, CTavString("Appearance"), l_nAppearance)) {
        return l_nAppearance;
    }
    return 13;
}

// Answers whether the table has a LightColor entry for this appearance; the text itself is not
// used. The answer depends on m_nAppearance, so it is meaningful only once that has been set.
bool CQDSPlaceable::HasLightColor()
{
    C2DA* l_pPlaceables = Table(&CQDTwoDimArrays::m_pPlaceables);
    CTavString l_sColor;
    return l_pPlaceables != nullptr && l_pPlaceables->GetCTavStringEntry(m_nAppearance, CTavString("LightColor"), l_sColor);
}

void CQDSPlaceable::SetLightState(int32_t a_nState)
{
    // An appearance without a light colour ignores the request, and GetLightState then reports 0
    // whatever m_nLightState holds.
    if (HasLightColor()) {
        m_nLightState = a_nState;
        m_bLightChanged = 1;
    }
}

int32_t CQDSPlaceable::GetLightState() { return HasLightColor() ? m_nLightState : 0; }

// ---- Durability ----

void CQDSPlaceable::ApplyHardness()
{
    // Turns the hardness value into a permanent damage resistance effect. It must therefore run
    // after m_nHardness is set, which is why loading and MakeBodyBag call it at their end.
    // Hardness 0 adds no effect.
    if (m_nHardness == 0) {
        return;
    }
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = qdsplaceable_detail::kEffectDamageResistance;
    l_pEffect->SetDurationType(CGameEffect::DURATION_PERMANENT);
    l_pEffect->SetInteger(0, qdsplaceable_detail::kHardnessDamageMask);
    l_pEffect->SetInteger(1, m_nHardness);
    l_pEffect->m_oidCreator = QD_OBJECT_INVALID;
    // Hardness shows no icon; the script that changes it finds the effect by that mark too.
    l_pEffect->m_bShowIcon = 0;
    // The flag is raised only around this one ApplyEffect call. The former value is put back
    // rather than 0, so a caller that had already raised it keeps it raised.
    const int32_t l_bGuard = m_bReapplyingEffects;
    m_bReapplyingEffects = 1;
    ApplyEffect(l_pEffect, 0, 0);
    m_bReapplyingEffects = l_bGuard;
}

// Returns the hit points from before the blow, also for a plot object, which loses none. The total
// is not stopped at zero: 5 points hit for 8 become -3, and the return value is 5.
int16_t CQDSPlaceable::DoDamage(int32_t a_nAmount)
{
    const auto l_nBefore = static_cast<int16_t>(m_nCurrentHitPoints);
    if (m_bPlot == 0) {
        m_nCurrentHitPoints -= a_nAmount;
    }
    return l_nBefore;
}

// ---- Updates and events ----

void CQDSPlaceable::RunScript(int a_nSlot)
{
    // a_nSlot is an index into m_sScripts, one of the SCRIPT_ values, and not the number of a
    // script event. HandleScriptEvent translates between the two.
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(m_sScripts[a_nSlot], m_idSelf);
}

void CQDSPlaceable::AIUpdate()
{
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    qdsplaceable_detail::WorldTime(l_nDay, l_nTime);
    m_nActionRunDay = l_nDay;
    m_nActionRunTime = l_nTime;
    // At most one heartbeat comes per 6000 milliseconds. The stamp is renewed even when no script
    // ran, so the first update merely starts the clock.
    if (GetMillisecondsSince(m_nHeartbeatDay, m_nHeartbeatTime) >= 6000) {
        // A heartbeat time of 0 is the first update: nothing has beaten yet.
        if (m_nHeartbeatTime != 0 && !IsDead()) {
            RunScript(SCRIPT_HEARTBEAT);
        }
        m_nHeartbeatDay = l_nDay;
        m_nHeartbeatTime = l_nTime;
    }
    UpdateEffectList(l_nDay, l_nTime);
    RunActions(l_nDay, l_nTime, UpdateStartMicroseconds());
    // Asked again at this point because the effects and actions just processed may have brought
    // the hit points down.
    if (IsDead()) {
        return;
    }
    // An emptied container waits until nobody has it open, so it does not vanish under a player
    // who is still looking at it.
    if (m_bHasInventory != 0 && m_bDieWhenEmpty != 0 && m_pItemRepository != nullptr &&
        m_pItemRepository->GetItemCount() == 0 && m_nOpenCount == 0) {
        // From here on the use and click events no longer run their scripts, since both test this
        // flag.
        m_bUseable = 0;
        CQDSCreature* l_pCorpse = CreatureById(m_oidLootCreature);
        CServerAIMaster* l_pMaster = AIMaster();
        if (l_pCorpse != nullptr && l_pCorpse->m_bLootable != 0 && l_pMaster != nullptr) {
            l_pMaster->AddEventAfterDelay(0, l_pCorpse->m_nDecayTime, m_idSelf, l_pCorpse->m_idSelf,
                                          QD_AI_EVENT_DESTROY, nullptr);
            l_pMaster->AddEventAfterDelay(0, l_pCorpse->m_nDecayTime, m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
            l_pCorpse->m_bLootable = 0;
            l_pCorpse->m_bDeadSelectable = 0;
        } else {
            // Clearing the flag keeps the next update from queueing a second destroy event. The
            // removal goes through an event because HandleDestroy deletes the object, which must
            // not happen while this method is still running on it.
            m_bDieWhenEmpty = 0;
            QueueEvent(m_idSelf, m_idSelf, QD_AI_EVENT_DESTROY, nullptr);
        }
    }
}

bool CQDSPlaceable::IsSparedByTrap(uint32_t a_oidCaller, int32_t a_nForce)
{
    // The tests form an order of precedence: immunity spares even from a forced trap, force
    // overrides friendship, and friendship is asked about last.
    CQDSCreature* l_pCreature = CreatureById(a_oidCaller);
    if (l_pCreature != nullptr && l_pCreature->m_pStats != nullptr &&
        l_pCreature->m_pStats->GetEffectImmunity(5, nullptr) != 0) {
        return true;
    }
    if (a_nForce != 0) {
        return false;
    }
    if (l_pCreature == nullptr) {
        // Nothing to tell an ally by: a trap set off by no creature fires.
        return false;
    }
    // Above 89 means 90 or more, the same limit from which a reputation counts as friendly. A
    // creature at 89 is caught unless it belongs to the trap's own faction.
    return GetReputation(a_oidCaller) > 89 || m_nTrapFaction == l_pCreature->GetFactionId();
}

// Forgets who had found the trap along with the trap itself, so those finds do not carry over to a
// trap set here later.
void CQDSPlaceable::DisarmTrap()
{
    m_bTrapped = 0;
    m_lstTrapFinders.SetSize(0);
}

// The order is feedback, then the record of the attacker and weapon, then the script, so the
// script can ask about the attack that triggered it. The event data may be null; the type and
// result of the previous attack then remain.
void CQDSPlaceable::HandleAttack(uint32_t a_oidCaller, void* a_pEventData)
{
    BroadcastAttackFeedback(a_oidCaller, m_idSelf, a_pEventData);
    m_oidLastAttacker = a_oidCaller;
    m_oidLastHostileActor = a_oidCaller;
    if (const auto* l_pRecord = static_cast<const CQDSAttackRecord*>(a_pEventData)) {
        m_nLastAttackType = l_pRecord->m_nAttackType;
        m_nLastAttackResult = l_pRecord->m_nAttackResult;
    }
    NoteAttackerWeapon(a_oidCaller, a_pEventData);
    CQDSCreature* l_pAttacker = CreatureById(a_oidCaller);
    RunScript(SCRIPT_MELEE_ATTACKED);
    // Tested after the script, so whatever the script does to the trap flags counts.
    if (l_pAttacker != nullptr && m_bTrapped != 0 && m_bTrapActive != 0) {
        const float l_fX = l_pAttacker->m_vPosition[0] - m_vPosition[0];
        const float l_fY = l_pAttacker->m_vPosition[1] - m_vPosition[1];
        const float l_fZ = l_pAttacker->m_vPosition[2] - m_vPosition[2];
        // Compares squared distances: 16 stands for 4 units, height included. Attackers farther
        // away do not set off the trap. The event is only queued; whether the attacker is spared
        // is decided when it is handled.
        if (l_fX * l_fX + l_fY * l_fY + l_fZ * l_fZ <= 16.0f) {
            auto* l_pEvent = new CQDScriptEvent;
            l_pEvent->m_nType = 26;
            QueueScriptEvent(a_oidCaller, m_idSelf, l_pEvent);
        }
    }
}

// The impact of a spell the placeable cast: its script runs with the spell as the placeable's
// current one, aimed where the target stands now when it is an object in this area.
void CQDSPlaceable::HandleSpellImpact(uint32_t a_oidCaller, const CQDSSpellScriptData* a_pImpact)
{
    // The caster recorded in the impact must be the one who sent the event, otherwise it is
    // ignored.
    if (a_pImpact == nullptr || a_pImpact->m_oidCaster != a_oidCaller) {
        return;
    }
    m_oidSpellTarget = a_pImpact->m_oidTarget;
    for (int i = 0; i < 3; ++i) {
        m_vSpellTargetPosition[i] = a_pImpact->m_vTargetPosition[i];
    }
    CQDSObject* l_pTarget = qdsplaceable_detail::PlaceableSideObject(a_pImpact->m_oidTarget);
    // A target that has moved to another area, or is gone, leaves the position stored with the
    // impact in force.
    if (l_pTarget != nullptr && l_pTarget->m_nObjectType >= QD_OBJECT_TYPE_CREATURE && l_pTarget->m_oidArea == m_oidArea) {
        for (int i = 0; i < 3; ++i) {
            m_vSpellTargetPosition[i] = l_pTarget->m_vPosition[i];
        }
    }
    SetCurrentSpellId(a_pImpact->m_nSpellId);
    m_nLastSpellCastAtId = a_pImpact->m_nSpellId;
    CQDSModule::CScriptRunner l_default;
    Runner(l_default)->RunScript(a_pImpact->m_sScript, m_idSelf);
    // The current spell is valid only while the impact script runs; -1 marks that there is none.
    SetCurrentSpellId(-1);
}

// Players are released first, and the body bag is made while the placeable still has its area and
// position, both of which RemoveFromArea clears. The object no longer exists when this returns, so
// callers must return at once without touching a member.
void CQDSPlaceable::HandleDestroy()
{
    CloseInventoryForAllPlayers();
    CreateBodyBag();
    RemoveFromArea();
    delete this;
}

// Takes ownership of the event: each case leaves by break, so that the delete at the end is
// reached. A return added inside a case would leak it.
void CQDSPlaceable::HandleScriptEvent(uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay, uint32_t a_nTimeOfDay)
{
    auto* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
    switch (l_pEvent->m_nType) {
    case 0:
        // A heartbeat sent as an event also resets the clock that AIUpdate checks, so the regular
        // beat follows no sooner than 6000 milliseconds later.
        m_nHeartbeatDay = a_nDay;
        m_nHeartbeatTime = a_nTimeOfDay;
        RunScript(SCRIPT_HEARTBEAT);
        break;
    case 2:
    case 4:
    case 11:
        // The event is recorded before the script starts, because the script looks up its cause
        // and details in the recorded data.
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        RunScript(l_pEvent->m_nType == 2 ? SCRIPT_SPELL_CAST_AT
                  : l_pEvent->m_nType == 4 ? SCRIPT_DAMAGED
                                           : SCRIPT_USER_DEFINED);
        break;
    case 7:
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        if (qdsplaceable_detail::IsDefaultOrEmpty(m_sScripts[SCRIPT_DIALOG])) {
            // The standard script is written into the slot itself and not just run once, so a
            // later SavePlaceable stores it as the placeable's own dialog script.
            m_sScripts[SCRIPT_DIALOG] = CTavString("QD_G0_Conversat");
        }
        RunScript(SCRIPT_DIALOG);
        break;
    case 10:
        // Whoever occupies the placeable is made to drop all queued actions before it takes on its
        // dead look.
        if (CQDSObject* l_pOccupant = qdsplaceable_detail::PlaceableSideObject(m_oidOccupant)) {
            l_pOccupant->ClearAllActions();
        }
        SetAnimation(qdsplaceable_detail::kAnimationDead);
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        RunScript(SCRIPT_DEATH);
        break;
    case 22:
        m_oidLastOpener = a_oidCaller;
        RunScript(SCRIPT_OPEN);
        break;
    case 23:
        m_oidLastCloser = a_oidCaller;
        RunScript(SCRIPT_CLOSED);
        break;
    case 24:
        // The disarm script runs only if there was a trap to disarm; a repeated event runs
        // nothing. The list of finders is emptied either way.
        if (m_bTrapped != 0) {
            m_bTrapped = 0;
            m_oidLastDisarmer = a_oidCaller;
            RunScript(SCRIPT_DISARM);
        }
        m_lstTrapFinders.SetSize(0);
        break;
    case 25:
        if (m_bUseable != 0) {
            m_oidLastUser = a_oidCaller;
            RunScript(SCRIPT_USED);
        }
        break;
    case 26:
        // The trap is checked when the event is handled, since it may have been disarmed after the
        // event was queued. The event's first integer is the force value, which lets the trap fire
        // on friends too.
        if (IsSparedByTrap(a_oidCaller, l_pEvent->GetInteger(0)) || m_bTrapped == 0) {
            break;
        }
        if (CQDSCreature* l_pVictim = CreatureById(a_oidCaller)) {
            SendFeedback(l_pVictim, qdsplaceable_detail::kFeedbackTrap, QD_OBJECT_INVALID, 0);
        }
        m_oidLastTrapVictim = a_oidCaller;
        RunScript(SCRIPT_TRAP_TRIGGERED);
        // A trap that fires once is disarmed only after its script has run, so the script still
        // finds it in place.
        if (m_bTrapOneShot != 0) {
            DisarmTrap();
            if (CQDSArea* l_pArea = GetArea()) {
                int32_t l_nListed = 0;
                for (int32_t i = 0; i < l_pArea->m_aTrapObjects.num; ++i) {
                    l_nListed += l_pArea->m_aTrapObjects[i] == m_idSelf ? 1 : 0;
                }
                if (l_nListed == 1) {
                    l_pArea->m_aTrapObjects.Remove(m_idSelf);
                }
            }
        }
        break;
    case 27:
        RecordScriptEvent(a_oidCaller, *l_pEvent);
        RunScript(SCRIPT_INV_DISTURBED);
        break;
    case 28:
        m_oidLastLocker = a_oidCaller;
        RunScript(SCRIPT_LOCK);
        break;
    case 29:
        m_oidLastUnlocker = a_oidCaller;
        RunScript(SCRIPT_UNLOCK);
        break;
    case 42:
        if (m_bUseable != 0) {
            m_oidLastClicker = a_oidCaller;
            RunScript(SCRIPT_CLICK);
        }
        break;
    default:
        break;
    }
    delete l_pEvent;
}

// Each case must also settle who frees a_pEventData. Script events are deleted by
// HandleScriptEvent, feedback records by DeliverAttackerFeedback, and effects to apply are handed
// to ApplyEffect; attack, spell, animation, effect removal and unknown events release the data
// here.
void CQDSPlaceable::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                                 uint32_t a_nTimeOfDay)
{
    switch (a_nEventId) {
    case QD_AI_EVENT_SCRIPT_EVENT:
        if (a_pEventData != nullptr) {
            HandleScriptEvent(a_oidCaller, a_pEventData, a_nDay, a_nTimeOfDay);
        }
        return;
    case QD_AI_EVENT_ATTACK:
        HandleAttack(a_oidCaller, a_pEventData);
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case 25:
        if (CQDSItem* l_pItem = GetServerItem(a_oidCaller)) {
            // Only an item that nobody holds: the event names no holder to take it from.
            AcquireItem(l_pItem, QD_OBJECT_INVALID, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 1);
        }
        return;
    case QD_AI_EVENT_DESTROY:
        // The data is released first because HandleDestroy deletes this object and nothing but the
        // return may follow it.
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        HandleDestroy();
        return;
    case QD_AI_EVENT_REACTION:
        RemoveFromArea();
        return;
    case QD_AI_EVENT_APPLY_EFFECT:
        if (a_pEventData != nullptr) {
            ApplyEffect(static_cast<CGameEffect*>(a_pEventData), 0, 0);
        }
        return;
    case QD_AI_EVENT_REMOVE_EFFECT:
        if (a_pEventData != nullptr) {
            // The event's effect only serves to name the id; the one removed is the effect in this
            // object's list with that id.
            RemoveEffectById(static_cast<CGameEffect*>(a_pEventData)->m_nId);
        }
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_VALUE:
        // The data is an animation number. A dead placeable ignores it, so its dead look is not
        // replaced.
        if (a_pEventData != nullptr && !IsDead()) {
            SetAnimation(static_cast<int32_t>(*static_cast<uint32_t*>(a_pEventData)));
        }
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_RUN_SITUATION: {
        CQDSModule::CScriptRunner l_default;
        Runner(l_default)->RunScriptSituation(static_cast<CScriptSituation*>(a_pEventData),
                                                                   m_idSelf);
        return;
    }
    case QD_AI_EVENT_SPELL:
        HandleSpellImpact(a_oidCaller, static_cast<const CQDSSpellScriptData*>(a_pEventData));
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    case QD_AI_EVENT_FEEDBACK:
        DeliverAttackerFeedback(a_oidCaller, a_pEventData);
        return;
    default:
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    }
}

// ---- File ----

int CQDSPlaceable::LoadFromTemplate(const CTavString& a_sResRef, const CTavString& a_sTag)
{
    // The name is checked before it is used to look up a resource. Both early returns leave the
    // placeable unchanged.
    if (!IsPlainResourceName(a_sResRef)) {
        return 0;
    }
    auto l_pBlueprint = std::make_unique<CResGFF>(qdsplaceable_detail::kResTypePlaceableBlueprint, "UTP ",
                                                  CResRef(a_sResRef));
    CResGFFStructRef l_top;
    if (!l_pBlueprint->m_bLoaded || !l_pBlueprint->GetTopLevelStruct(&l_top)) {
        return 0;
    }
    // Set before LoadPlaceable, which replaces it only if the blueprint has its own TemplateResRef
    // field.
    m_sTemplateResRef = a_sResRef;
    LoadPlaceable(l_pBlueprint.get(), &l_top, a_sTag);
    LoadLocalVariables(l_pBlueprint.get(), &l_top);
    return 1;
}

// Creates and fills the object but does not place it: the caller still has to call AddToArea. Null
// means that nothing was created or that it has been deleted again.
CQDSPlaceable* CQDSPlaceable::LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                               float a_fBearing, const float* a_pFacing)
{
    if (a_pGFF == nullptr || a_pElement == nullptr) {
        return nullptr;
    }
    auto* l_pPlaceable = NewRegisteredObject<CQDSPlaceable>(a_oidObject);
    if (l_pPlaceable == nullptr) {
        return nullptr;
    }
    // Read from a file: not made at run time, whatever id it came with.
    l_pPlaceable->m_bCreatedAtRunTime = 0;
    l_pPlaceable->m_fBearing = a_fBearing;
    if (a_pFacing != nullptr) {
        // The object is in no area yet, so this sets just the facing; AddToArea builds the mesh
        // from it.
        l_pPlaceable->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    }
    // The run-time flag has to be cleared before this call, because LoadPlaceable forces m_bStatic
    // to 0 while it is set.
    if (l_pPlaceable->LoadPlaceable(a_pGFF, a_pElement, CTavString()) == 0) {
        delete l_pPlaceable;
        return nullptr;
    }
    l_pPlaceable->LoadObjectState(a_pGFF, a_pElement);
    return l_pPlaceable;
}

int CQDSPlaceable::LoadPlaceable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CTavString& a_sTag)
{
    using namespace qdsplaceable_detail;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    // Shared by all reads below and overwritten by each, so it tells only about the most recent
    // field. A test of it must directly follow the read it concerns. A missing field yields the
    // default given as last argument.
    int32_t l_bOk = 0;
    // A tag given by the caller wins over the file's and is taken as it is; only the file's tag
    // passes through the identifier filter.
    if (a_sTag.IsEmpty()) {
        m_sTag = a_pGFF->ReadFieldCTavString(a_pStruct, "Tag", &l_bOk, CTavString()).FilterIdentifier();
    } else {
        m_sTag = a_sTag;
    }
    const CTavString l_sTemplate = a_pGFF->ReadFieldCResRef(a_pStruct, "TemplateResRef", &l_bOk, CResRef()).GetResRefStr();
    if (l_bOk != 0) {
        m_sTemplateResRef = l_sTemplate;
    }
    SetName(a_pGFF->ReadFieldCTavLocString(a_pStruct, "LocName", &l_bOk, CTavLocString()));
    m_bAutoRemoveKey = a_pGFF->ReadFieldBYTE(a_pStruct, "AutoRemoveKey", &l_bOk, 0);
    m_nFactionId = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "Faction", &l_bOk, 0));
    m_sDisplayName = a_pGFF->ReadFieldCTavString(a_pStruct, "DisplayName", &l_bOk, CTavString());
    m_bPlot = a_pGFF->ReadFieldBYTE(a_pStruct, "Invulnerable", &l_bOk, static_cast<uint8_t>(m_bPlot));
    // Plot is consulted only when the file has no Invulnerable field. SavePlaceable writes Plot
    // alone, so saved objects take this way.
    if (l_bOk == 0) {
        m_bPlot = a_pGFF->ReadFieldBYTE(a_pStruct, "Plot", &l_bOk, static_cast<uint8_t>(m_bPlot));
    }
    m_nOpenLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "OpenLockDC", &l_bOk, 0);
    m_sKeyName = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyName", &l_bOk, CTavString());
    m_bTrapDisarmable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDisarmable", &l_bOk, 0);
    m_bTrapDetectable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectable", &l_bOk, 0);
    m_nDisarmDC = a_pGFF->ReadFieldBYTE(a_pStruct, "DisarmDC", &l_bOk, 0);
    m_nTrapDetectDC = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapDetectDC", &l_bOk, 0);
    m_bTrapped = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapFlag", &l_bOk, 0);
    m_bTrapOneShot = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapOneShot", &l_bOk, 0);
    m_nTrapType = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapType", &l_bOk, m_nTrapType);
    m_bTrapRecoverable = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapRecoverable", &l_bOk, static_cast<uint8_t>(m_bTrapRecoverable));
    m_bTrapActive = a_pGFF->ReadFieldBYTE(a_pStruct, "TrapActive", &l_bOk, static_cast<uint8_t>(m_bTrapActive));
    m_nTrapFaction = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "TrapFaction", &l_bOk, 0));
    m_oidTrapCreator = a_pGFF->ReadFieldDWORD(a_pStruct, "TrapCreator", &l_bOk, QD_OBJECT_INVALID);
    m_oidLootCreature = a_pGFF->ReadFieldDWORD(a_pStruct, "LootCreature", &l_bOk, QD_OBJECT_INVALID);
    m_bIsBodyBag = a_pGFF->ReadFieldBYTE(a_pStruct, "IsBodyBag", &l_bOk, 0);
    m_bUseable = a_pGFF->ReadFieldBYTE(a_pStruct, "Useable", &l_bOk, 0);
    m_bStatic = a_pGFF->ReadFieldBYTE(a_pStruct, "Static", &l_bOk, 0);
    // Files without a Static field have it derived from Useable, which must therefore be read
    // first. A placeable nobody can use becomes static, static ones become plot objects, and
    // DoDamage then leaves their hit points alone. Objects made at run time are kept out of this
    // by the next test.
    if (l_bOk == 0) {
        m_bStatic = m_bUseable == 1 ? 0 : 1;
    }
    if (m_bCreatedAtRunTime != 0) {
        m_bStatic = 0;
    }
    if (m_bStatic != 0) {
        m_bPlot = 1;
    }
    m_nAppearance = static_cast<uint16_t>(a_pGFF->ReadFieldDWORD(a_pStruct, "Appearance", &l_bOk, 0));
    m_nBaseMaxHitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "HP", &l_bOk, 0);
    m_nCurrentHitPoints = a_pGFF->ReadFieldSHORT(a_pStruct, "CurrentHP", &l_bOk, 0);
    m_nHardness = a_pGFF->ReadFieldBYTE(a_pStruct, "Hardness", &l_bOk, 0);
    m_nFortitude = a_pGFF->ReadFieldBYTE(a_pStruct, "Fort", &l_bOk, 0);
    m_nWill = a_pGFF->ReadFieldBYTE(a_pStruct, "Will", &l_bOk, 0);
    m_nReflex = a_pGFF->ReadFieldBYTE(a_pStruct, "Ref", &l_bOk, 0);
    m_bLockable = a_pGFF->ReadFieldBYTE(a_pStruct, "Lockable", &l_bOk, 0);
    m_bLocked = a_pGFF->ReadFieldBYTE(a_pStruct, "Locked", &l_bOk, 0);
    m_bHasInventory = a_pGFF->ReadFieldBYTE(a_pStruct, "HasInventory", &l_bOk, 0);
    m_bKeyRequired = a_pGFF->ReadFieldBYTE(a_pStruct, "KeyRequired", &l_bOk, 0);
    m_sKeyRequiredFeedback = a_pGFF->ReadFieldCTavString(a_pStruct, "KeyRequiredFeedbackMessage", &l_bOk, CTavString());
    m_nCloseLockDC = a_pGFF->ReadFieldBYTE(a_pStruct, "CloseLockDC", &l_bOk, 0);
    const uint16_t l_nPortraitId = a_pGFF->ReadFieldWORD(a_pStruct, "PortraitId", &l_bOk, kNoPortrait);
    // Small numbers are rows of the portrait table; from kNoPortraitRow upwards the portrait is
    // given by name in its own field instead.
    if (l_nPortraitId < kNoPortraitRow) {
        SetPortraitId(l_nPortraitId);
    } else {
        SetPortrait(a_pGFF->ReadFieldCResRef(a_pStruct, "Portrait", &l_bOk, CResRef()));
    }
    m_sConversation = a_pGFF->ReadFieldCResRef(a_pStruct, "Conversation", &l_bOk, CResRef()).GetResRefStr();
    m_nBodyBagAppearance = a_pGFF->ReadFieldBYTE(a_pStruct, "BodyBag", &l_bOk, m_nBodyBagAppearance);
    m_bDieWhenEmpty = a_pGFF->ReadFieldBYTE(a_pStruct, "DieWhenEmpty", &l_bOk, 0);
    a_pGFF->ReadFieldBYTE(a_pStruct, "GroundPile", &l_bOk, static_cast<uint8_t>(m_bGroundPile));
    m_bGroundPile = 1;
    // Must follow the reading of Appearance, since HasLightColor looks up that row. The changed
    // mark is set only when the stored state really differs from the present one.
    const bool l_bLight = HasLightColor();
    const int32_t l_nLight = a_pGFF->ReadFieldBYTE(a_pStruct, "LightState", &l_bOk,
                                                    static_cast<uint8_t>(l_bLight ? m_nLightState : 0));
    if (l_bLight && l_nLight != m_nLightState) {
        m_nLightState = l_nLight;
        m_bLightChanged = 1;
    }
    SetDescription(a_pGFF->ReadFieldCTavLocString(a_pStruct, "Description", &l_bOk, CTavLocString()));
    m_sDescriptionOverride = a_pGFF->ReadFieldCTavString(a_pStruct, "DescriptionOverride", &l_bOk, CTavString());
    SetPortal(a_pGFF->ReadFieldCTavString(a_pStruct, "Portal", &l_bOk, CTavString()));
    for (int l_nSlot : kScriptReadOrder) {
        m_sScripts[l_nSlot] = a_pGFF->ReadFieldCResRef(a_pStruct, kScriptLabels[l_nSlot], &l_bOk, CResRef()).GetResRefStr();
    }
    // A trap without a script of its own gets the one the traps table lists for its type, so
    // m_nTrapType has to be loaded by now. The result is stored in the slot and saved with it.
    if (IsDefaultOrEmpty(m_sScripts[SCRIPT_TRAP_TRIGGERED])) {
        m_sScripts[SCRIPT_TRAP_TRIGGERED] = TrapScript(m_nTrapType);
    }
    const int32_t l_nAnimation = a_pGFF->ReadFieldINT(a_pStruct, "Animation", &l_bOk, 0);
    if (l_bOk != 0) {
        SetAnimation(l_nAnimation);
    } else {
        // Files without an Animation number may carry a small state code. Code 1 becomes animation
        // 75, code 3 becomes 72, and codes of 6 and up become 0. If both fields are missing the
        // present animation stays.
        const uint8_t l_nState = a_pGFF->ReadFieldBYTE(a_pStruct, "AnimationState", &l_bOk, 0);
        if (l_bOk != 0) {
            static constexpr int32_t kStateAnimations[6] = {0, 75, 76, 72, 73, 74};
            SetAnimation(l_nState < 6 ? kStateAnimations[l_nState] : 0);
        }
    }
    CResGFFListRef l_items;
    if (m_pItemRepository != nullptr && a_pGFF->GetList(&l_items, a_pStruct, "ItemList")) {
        // The count comes from the file, so it is capped. Entries past the cap are not read.
        const uint32_t l_nCount = std::min(a_pGFF->GetListCount(&l_items), kMaxListedItems);
        // The inventory puts each new item before the others: read from the last to keep the order.
        for (uint32_t l_nLeft = l_nCount; l_nLeft > 0; --l_nLeft) {
            const uint32_t i = l_nLeft - 1;
            CResGFFStructRef l_entry;
            if (!a_pGFF->GetListElement(&l_entry, &l_items, i)) {
                continue;
            }
            CQDSItem* l_pItem =
                NewItemForStoredId(a_pGFF->ReadFieldDWORD(&l_entry, "ObjectId", &l_bOk, QD_OBJECT_INVALID));
            if (l_pItem->LoadFromListEntry(a_pGFF, &l_entry, 0) == 0) {
                // A broken entry costs only that one item; the rest of the list is still read.
                delete l_pItem;
                continue;
            }
            const uint16_t l_nX = a_pGFF->ReadFieldWORD(&l_entry, "Repos_PosX", &l_bOk, 0xffff);
            // The lower-case y belongs to the field's label. SavePlaceable writes it the same way,
            // and the two spellings have to agree or the row is lost.
            const uint16_t l_nY = a_pGFF->ReadFieldWORD(&l_entry, "Repos_Posy", &l_bOk, 0xffff);
            // Cells are bytes in memory but words in the file. A stored 3 stays 3, while 0xff and
            // above, including the 0xffff used for a missing field, ask for whichever cell is
            // free.
            const uint8_t l_nCellX = l_nX < 0xff ? static_cast<uint8_t>(l_nX) : CQDSItemRepository::kAnyCell;
            const uint8_t l_nCellY = l_nY < 0xff ? static_cast<uint8_t>(l_nY) : CQDSItemRepository::kAnyCell;
            // Whatever holder the entry recorded is dropped, because AcquireItem accepts the item
            // only if its possessor matches the invalid id passed below.
            l_pItem->m_oidPossessor = QD_OBJECT_INVALID;
            if (AcquireItem(l_pItem, QD_OBJECT_INVALID, l_nCellX, l_nCellY, 0) == 0) {
                Log(CTavString("Placeable inventory is full; an item is dropped\n"));
                delete l_pItem;
            }
        }
    }
    m_nAnimationDay = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationDay", &l_bOk, 0);
    m_nAnimationTime = a_pGFF->ReadFieldDWORD(a_pStruct, "AnimationTime", &l_bOk, 0);
    // Only a placeable with a tag can be looked up by it, so empty tags are not entered.
    if (CQDSModule* l_pModule = Module(); l_pModule != nullptr && !m_sTag.IsEmpty()) {
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    ApplyHardness();
    return 1;
}

// Writes the labels that LoadPlaceable reads, so a label or type changed here must change there
// too. Saving also refreshes m_fBearing from the facing.
int CQDSPlaceable::SavePlaceable(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    using namespace qdsplaceable_detail;
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sTag, "Tag");
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sTemplateResRef), "TemplateResRef");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sLocName, "LocName");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bAutoRemoveKey), "AutoRemoveKey");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nFactionId), "Faction");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bPlot), "Plot");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nOpenLockDC, "OpenLockDC");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sKeyName, "KeyName");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDisarmable), "TrapDisarmable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapDetectable), "TrapDetectable");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nDisarmDC, "DisarmDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nTrapDetectDC, "TrapDetectDC");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapped), "TrapFlag");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapOneShot), "TrapOneShot");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nTrapType, "TrapType");
    // Left out when empty, because a missing field loads as an empty name anyway.
    if (!m_sDisplayName.IsEmpty()) {
        a_pGFF->WriteFieldCTavString(a_pStruct, m_sDisplayName, "DisplayName");
    }
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapRecoverable), "TrapRecoverable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bTrapActive), "TrapActive");
    a_pGFF->WriteFieldDWORD(a_pStruct, static_cast<uint32_t>(m_nTrapFaction), "TrapFaction");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidTrapCreator, "TrapCreator");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bUseable), "Useable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bStatic), "Static");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bGroundPile), "GroundPile");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAppearance, "Appearance");
    a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_nBaseMaxHitPoints), "HP");
    a_pGFF->WriteFieldSHORT(a_pStruct, static_cast<int16_t>(m_nCurrentHitPoints), "CurrentHP");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nHardness, "Hardness");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nFortitude, "Fort");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nWill, "Will");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nReflex, "Ref");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bLockable), "Lockable");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bLocked), "Locked");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bHasInventory), "HasInventory");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bKeyRequired), "KeyRequired");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sKeyRequiredFeedback, "KeyRequiredFeedbackMessage");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nCloseLockDC, "CloseLockDC");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_oidLootCreature, "LootCreature");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bIsBodyBag), "IsBodyBag");
    // Exactly one of the two portrait fields is written: the name when there is no portrait
    // number, the number otherwise.
    if (m_nPortraitId == kNoPortrait) {
        a_pGFF->WriteFieldCResRef(a_pStruct, m_cPortrait, "Portrait");
    } else {
        a_pGFF->WriteFieldWORD(a_pStruct, m_nPortraitId, "PortraitId");
    }
    a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sConversation), "Conversation");
    a_pGFF->WriteFieldBYTE(a_pStruct, m_nBodyBagAppearance, "BodyBag");
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(m_bDieWhenEmpty), "DieWhenEmpty");
    // Goes through GetLightState and not the member, so an appearance without a light colour is
    // stored with 0.
    a_pGFF->WriteFieldBYTE(a_pStruct, static_cast<uint8_t>(GetLightState()), "LightState");
    a_pGFF->WriteFieldCTavLocString(a_pStruct, m_sDescription, "Description");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sDescriptionOverride, "DescriptionOverride");
    a_pGFF->WriteFieldCTavString(a_pStruct, m_sPortal, "Portal");
    for (int l_nSlot : kScriptReadOrder) {
        a_pGFF->WriteFieldCResRef(a_pStruct, CResRef(m_sScripts[l_nSlot]), kScriptLabels[l_nSlot]);
    }
    a_pGFF->WriteFieldINT(a_pStruct, m_nAnimation, "Animation");
    // An empty inventory gets no ItemList, and loading treats the missing list as no items. The
    // entries keep the repository's order, which loading restores by reading them backwards.
    if (m_pItemRepository != nullptr && m_pItemRepository->GetItemCount() > 0) {
        CResGFFListRef l_items;
        a_pGFF->AddList(&l_items, a_pStruct, "ItemList");
        for (int32_t i = 0; i < m_pItemRepository->GetItemCount(); ++i) {
            CQDSItem* l_pItem = m_pItemRepository->GetItemAtPos(i);
            CResGFFStructRef l_entry;
            if (l_pItem == nullptr || !a_pGFF->AddListElement(&l_entry, &l_items, 0)) {
                continue;
            }
            a_pGFF->WriteFieldDWORD(&l_entry, l_pItem->m_idSelf, "ObjectId");
            l_pItem->SaveItem(a_pGFF, &l_entry, 0);
            a_pGFF->WriteFieldWORD(&l_entry, l_pItem->m_nRepositoryPosX, "Repos_PosX");
            a_pGFF->WriteFieldWORD(&l_entry, l_pItem->m_nRepositoryPosY, "Repos_Posy");
        }
    }
    const float l_fX = m_vOrientation[0];
    const float l_fY = m_vOrientation[1];
    // The angle is measured from the y axis, positive to the left. Facing (0, 1) gives 0, facing
    // (-1, 0) gives about 1.57 and facing (1, 0) about -1.57. A facing without a horizontal part
    // is stored as 0.
    m_fBearing = l_fX == 0.0f && l_fY == 0.0f ? 0.0f : std::atan2(-l_fX, l_fY);
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_fBearing, "Bearing");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[0], "X");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[1], "Y");
    a_pGFF->WriteFieldFLOAT(a_pStruct, m_vPosition[2], "Z");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationDay, "AnimationDay");
    a_pGFF->WriteFieldDWORD(a_pStruct, m_nAnimationTime, "AnimationTime");
    return 1;
}

// Fills in by hand what LoadPlaceable would read from a file, giving an unlocked, usable container
// without a trap or scripts. It does not set m_oidLootCreature, m_bIsBodyBag or m_bDieWhenEmpty,
// so these keep the values they had.
int CQDSPlaceable::MakeBodyBag(uint8_t a_nAppearance)
{
    m_sTemplateResRef = CTavString();
    m_sTag = CTavString("Body Bag");
    SetName(CTavLocString());
    SetDescription(CTavLocString());
    m_bAutoRemoveKey = 0;
    m_nFactionId = 1;
    m_bTrapDisarmable = 1;
    m_bTrapDetectable = 1;
    m_nDisarmDC = 15;
    m_nTrapDetectDC = 0;
    m_bTrapped = 0;
    m_bTrapOneShot = 1;
    m_nTrapType = 0;
    m_bPlot = 0;
    m_nOpenLockDC = 18;
    m_sKeyName = CTavString();
    m_nAppearance = a_nAppearance;
    m_nBaseMaxHitPoints = 15;
    m_nCurrentHitPoints = 15;
    m_nHardness = 5;
    m_nFortitude = 16;
    m_nWill = 0;
    m_nReflex = 0;
    m_bLockable = 0;
    m_bLocked = 0;
    m_bUseable = 1;
    m_bHasInventory = 1;
    m_bKeyRequired = 0;
    m_nCloseLockDC = 0;
    SetPortrait(CResRef("PO_PLC_B04_"));
    m_sConversation = CTavString();
    m_sPortal = CTavString();
    for (auto& r_sScript : m_sScripts) {
        r_sScript = CTavString();
    }
    m_bStatic = 0;
    SetAnimation(0);
    if (CQDSModule* l_pModule = Module()) {
        // Body bags all share this tag, so a search by it can find several objects.
        l_pModule->AddObjectToTagTable(m_sTag, m_idSelf);
    }
    // Comes after m_nHardness was set to 5 above, since the effect is built from that value.
    ApplyHardness();
    return 1;
}

// ---- Spells ----

int CQDSPlaceable::AddCastSpellAction(int32_t a_nSpellId, int32_t a_nUnused, uint32_t a_oidTarget, float a_fX,
                                      float a_fY, float a_fZ, int a_bFake, uint8_t a_nProjectilePath)
{
    // An object target overrides the coordinates passed in: its present position is stored with
    // the action. An id that finds nothing, or a target in another area, returns 0 and queues
    // nothing. With an invalid id the spell is aimed at the given point.
    float l_vTarget[3] = {a_fX, a_fY, a_fZ};
    if (a_oidTarget != QD_OBJECT_INVALID) {
        CServerTavApp* l_pApp = App();
        CQDGameObject* l_pGame = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidTarget) : nullptr;
        if (l_pGame == nullptr) {
            return 0;
        }
        if (CQDSObject* l_pTarget = l_pGame->AsServerObject()) {
            if (l_pTarget->m_oidArea != m_oidArea) {
                return 0;
            }
            for (int i = 0; i < 3; ++i) {
                l_vTarget[i] = l_pTarget->m_vPosition[i];
            }
        }
    }
    // One integer carries two things: the projectile path in the low byte and the fake mark in
    // kFakeCastFlag. RunCastSpellAction takes them apart again, so the flag has to lie outside the
    // low byte.
    uint32_t l_nFlags = a_nProjectilePath;
    if (a_bFake != 0) {
        l_nFlags |= kFakeCastFlag;
    }
    int32_t l_nFlagBits = 0;
    std::memcpy(&l_nFlagBits, &l_nFlags, sizeof l_nFlagBits);
    int32_t l_nSpellId = a_nSpellId;
    int32_t l_nUnused = a_nUnused;
    uint32_t l_oidTarget = a_oidTarget;
    // The position of each parameter is its index in RunCastSpellAction: 0 the spell, 2 the
    // target, 3 to 5 the point and 6 the flags. Parameter 1 is stored but not read there; removing
    // it would shift the others.
    AddAction(15, kNewGroup,
              {{CQDSActionNode::PARAM_INTEGER, &l_nSpellId},
               {CQDSActionNode::PARAM_INTEGER, &l_nUnused},
               {CQDSActionNode::PARAM_OBJECT, &l_oidTarget},
               {CQDSActionNode::PARAM_FLOAT, &l_vTarget[0]},
               {CQDSActionNode::PARAM_FLOAT, &l_vTarget[1]},
               {CQDSActionNode::PARAM_FLOAT, &l_vTarget[2]},
               {CQDSActionNode::PARAM_INTEGER, &l_nFlagBits}});
    return 1;
}

int CQDSPlaceable::RunCastSpellAction(CQDSActionNode* a_pNode)
{
    // The placeable may have died between queueing the action and its turn.
    if (IsDead()) {
        return ACTION_FAILED;
    }
    const int32_t l_nSpellId = a_pNode->GetInteger(0);
    // Only a spell of the rules' spell table can be cast.
    if (g_pRules == nullptr || g_pRules->m_pSpellArray == nullptr ||
        g_pRules->m_pSpellArray->GetSpell(l_nSpellId) == nullptr) {
        return ACTION_FAILED;
    }
    const uint32_t l_oidTarget = a_pNode->GetObjectId(2);
    // The point is the one stored when the action was queued; a target that has moved since then
    // does not change it here.
    for (int i = 0; i < 3; ++i) {
        m_vSpellTargetPosition[i] = a_pNode->GetFloat(3 + i);
    }
    const auto l_nFlags = static_cast<uint32_t>(a_pNode->GetInteger(6));
    const auto l_nPathByte = static_cast<uint8_t>(l_nFlags & 0xFFu);
    SetCurrentSpellId(l_nSpellId);
    m_oidSpellTarget = l_oidTarget;
    m_bSpellAnnounced = 0;
    // Only the path byte is passed, so the target and its position are put into the members before
    // this call. The resulting m_nProjectileTime is used for the fake projectile below.
    ComputeProjectileTime(l_nPathByte);
    if ((l_nFlags & kFakeCastFlag) == 0) {
        AnnounceSpellCast(l_nSpellId, m_vSpellTargetPosition[0], m_vSpellTargetPosition[1], m_vSpellTargetPosition[2],
                          l_oidTarget, m_idSelf, QD_OBJECT_INVALID, 0, 0, l_nPathByte != 0 ? 1 : 0, 0);
        return ACTION_COMPLETE;
    }
    // Only the look of the spell: nothing lands.
    const CQDSObject* l_pTarget = qdsplaceable_detail::PlaceableSideObject(l_oidTarget);
    const float* l_vEnd = l_pTarget != nullptr ? l_pTarget->m_vPosition : m_vSpellTargetPosition;
    SendSpellProjectile(l_oidTarget, m_vPosition, l_vEnd, m_nProjectileTime,
                        static_cast<uint8_t>(l_nPathByte != 0 ? 7 : 6), l_nSpellId);
    m_bSpellAnnounced = 1;
    return ACTION_COMPLETE;
}

int CQDSPlaceable::HandleAction(CQDSActionNode* a_pNode)
{
    // 15 is the number under which AddCastSpellAction queues its action, and the two must agree.
    // Other actions are left to the base class.
    if (a_pNode->m_nActionId == 15) {
        return RunCastSpellAction(a_pNode);
    }
    return CQDSObject::HandleAction(a_pNode);
}
