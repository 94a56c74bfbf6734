/*
 * Routes each effect put on or taken off an object to the function registered for its type number.
 * One process-wide registry is filled with the built-in functions first; InitializeEffects then
 * copies it into the tables a handler owns, so it has to run before OnApplyEffect or
 * OnRemoveEffect can reach a function. The remaining functions are shared helpers for those
 * functions: refusal tests, icon effects, notices to nearby players and the flag for changed
 * statistics.
 */
#include "serverobject/qdseffectlisthandler.h"

#include <cmath>

#include "gamerules/qdfeedbackmessage.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "servermessages/qdsmessage.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverarea/qdsarea.h"
#include "serverstats/qdscreaturestats.h"

namespace effectlisthandler_detail {

constexpr int kTypes = CQDSEffectListHandler::kEffectTypes;
constexpr uint16_t kIconEffect = 67;

// What a creature in god mode does not take: damage and death, the afflictions and conditions,
// and every lowering of its abilities, defences, skills, speed and spell casting.
bool IsHarmfulEffectType(uint16_t a_nType)
{
    switch (a_nType) {
        case 5: case 8: case 11: case 17: case 18: case 19: case 20: case 21: case 25: case 27: case 29: case 34:
        case 35: case 37: case 38: case 42: case 45: case 46: case 49: case 56: case 73: case 82:
            return true;
        default:
            return false;
    }
}

// The registered entries, copied into each handler's tables by InitializeEffects.
struct Registry {
    // Entries start as null, and a null entry is what makes the dispatchers return 1 without
    // calling anything.
    CQDSEffectListHandler::ApplyFunction m_apApply[kTypes] = {};
    CQDSEffectListHandler::RemoveFunction m_apRemove[kTypes] = {};
};

Registry& TheRegistry()
{
    // Built on first use, so a registration made during static initialisation of another source
    // file still finds a constructed registry.
    static Registry s_registry;
    return s_registry;
}

// The built-in handlers enter the registry before anything else does, so that an entry registered
// later (a test's, another library's) replaces the built-in one. A plain flag and not a guarded
// static: filling the registry registers through RegisterEffectHandlers again.
void EnsureBuiltInHandlers()
{
    static bool s_bFilled = false;
    if (!s_bFilled) {
        // The flag has to be set before the call: a nested RegisterEffectHandlers comes back here
        // and would otherwise recurse without end.
        s_bFilled = true;
        CQDSEffectListHandler::RegisterBuiltInHandlers();
    }
}

}  // namespace effectlisthandler_detail

using effectlisthandler_detail::kTypes;

CQDSEffectListHandler::~CQDSEffectListHandler()
{
    delete[] m_pApplyTable;
    delete[] m_pRemoveTable;
}

// Takes a snapshot of the registry and may be called again, since the old tables are freed first.
// A function registered afterwards reaches this handler only through another call.
void CQDSEffectListHandler::InitializeEffects()
{
    delete[] m_pApplyTable;
    delete[] m_pRemoveTable;
    // The trailing parentheses zero the array, so types skipped by the loop below stay null.
    m_pApplyTable = new ApplyFunction[kTypes]();
    m_pRemoveTable = new RemoveFunction[kTypes]();
    effectlisthandler_detail::EnsureBuiltInHandlers();
    const effectlisthandler_detail::Registry& l_registry = effectlisthandler_detail::TheRegistry();
    for (int i = 0; i < kTypes; ++i) {
        if (IsEffectType(static_cast<uint32_t>(i))) {
            m_pApplyTable[i] = l_registry.m_apApply[i];
            m_pRemoveTable[i] = l_registry.m_apRemove[i];
        }
    }
}

// The last registration for a type wins. Both entries are replaced together, so passing null for
// one clears it and does not keep the earlier function.
void CQDSEffectListHandler::RegisterEffectHandlers(uint16_t a_nType, ApplyFunction a_pApply,
                                                   RemoveFunction a_pRemove)
{
    if (!IsEffectType(a_nType)) {
        return;
    }
    effectlisthandler_detail::EnsureBuiltInHandlers();
    effectlisthandler_detail::TheRegistry().m_apApply[a_nType] = a_pApply;
    effectlisthandler_detail::TheRegistry().m_apRemove[a_nType] = a_pRemove;
}

void CQDSEffectListHandler::RegisterBuiltInHandlers()
{
    RegisterDamageEffectHandlers();
    RegisterConditionEffectHandlers();
    RegisterStatisticEffectHandlers();
    RegisterVisualEffectHandlers();
    RegisterAfflictionEffectHandlers();
}

bool CQDSEffectListHandler::IsEffectType(uint32_t a_nType)
{
    // Valid types run from 1 to kTypes - 1, leaving out 43, 60 and 66; those three never get a
    // table entry.
    return a_nType > 0 && a_nType < static_cast<uint32_t>(kTypes) && a_nType != 43 && a_nType != 60 &&
           a_nType != 66;
}

// Returns 1 when nothing is called, and otherwise whatever the registered function returns.
int CQDSEffectListHandler::OnApplyEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (a_pEffect == nullptr || m_pApplyTable == nullptr || a_pEffect->m_nType == 0 ||
        a_pEffect->m_nType >= kTypes || m_pApplyTable[a_pEffect->m_nType] == nullptr) {
        return 1;
    }
    CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
    // God mode refuses only new harmful effects. A type 5 effect returns 1 here, but with
    // a_bLoading set it goes on to its function, so saved effects are restored.
    if (l_pCreature != nullptr && l_pCreature->m_bGodMode != 0 && a_bLoading == 0 &&
        effectlisthandler_detail::IsHarmfulEffectType(a_pEffect->m_nType)) {
        return 1;
    }
    return m_pApplyTable[a_pEffect->m_nType](a_pObject, a_pEffect, a_bLoading);
}

int CQDSEffectListHandler::OnRemoveEffect(CQDSObject* a_pObject, CGameEffect* a_pEffect)
{
    // Type 0 needs no test of its own here because InitializeEffects leaves entry 0 null.
    if (a_pEffect == nullptr || m_pRemoveTable == nullptr || a_pEffect->m_nType >= kTypes ||
        m_pRemoveTable[a_pEffect->m_nType] == nullptr) {
        return 1;
    }
    return m_pRemoveTable[a_pEffect->m_nType](a_pObject, a_pEffect);
}

// ---- Conventions ----

bool CQDSEffectListHandler::RefusedWhenDead(CQDSObject* a_pObject, int a_bLoading)
{
    // Loading passes even on a dead object, so its stored effects can be put back.
    return a_bLoading == 0 && a_pObject != nullptr && a_pObject->IsDead();
}

bool CQDSEffectListHandler::RefusedForPlot(CQDSObject* a_pObject)
{
    return a_pObject != nullptr && a_pObject->m_bPlot != 0;
}

// True means the target is immune and the caller should drop the effect. A target without
// statistics is never refused. The creator may be gone; the immunity test then gets null in its
// place.
bool CQDSEffectListHandler::RefusedForImmunity(CQDSCreature* a_pTarget, CGameEffect* a_pEffect,
                                               int32_t a_nImmunityType, int32_t a_nFeedback)
{
    if (a_pTarget == nullptr || a_pEffect == nullptr || a_pTarget->m_pStats == nullptr) {
        return false;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSCreature* l_pCreator = l_pApp != nullptr ? l_pApp->GetCreatureById(a_pEffect->m_oidCreator) : nullptr;
    if (a_pTarget->m_pStats->GetEffectImmunity(static_cast<uint8_t>(a_nImmunityType), l_pCreator) == 0) {
        return false;
    }
    // A negative feedback number keeps the refusal silent without changing the result.
    if (a_nFeedback >= 0) {
        CQDFeedbackMessage* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetObjectID(0, a_pTarget->m_idSelf);
        if (l_pCreator != nullptr) {
            // Creator and target are each sent a record of their own. The copy is made after the
            // object id is set, so both name the target.
            CQDFeedbackMessage* l_pCopy = new CQDFeedbackMessage;
            l_pRecord->CopyTo(l_pCopy);
            l_pCreator->SendFeedbackMessage(static_cast<uint16_t>(a_nFeedback), l_pCopy, nullptr);
        }
        a_pTarget->SendFeedbackMessage(static_cast<uint16_t>(a_nFeedback), l_pRecord, nullptr);
    }
    return true;
}

void CQDSEffectListHandler::ApplyIcon(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nIcon,
                                      int a_bLoading)
{
    if (a_pObject == nullptr || a_pEffect == nullptr) {
        return;
    }
    // Starting from a copy keeps the icon tied to the source effect's data; only the type and
    // integer 0 are replaced.
    CGameEffect* l_pIcon = new CGameEffect(*a_pEffect, 1);
    l_pIcon->m_nType = effectlisthandler_detail::kIconEffect;
    l_pIcon->SetInteger(0, a_nIcon);
    a_pObject->ApplyEffect(l_pIcon, a_bLoading, 0);
}

void CQDSEffectListHandler::Notice(CQDSObject* a_pObject, CGameEffect* a_pEffect, uint32_t a_nStrRef)
{
    if (a_pObject != nullptr && a_pEffect != nullptr && a_pEffect->m_bExposed != 0) {
        BroadcastFloatingStrRef(a_nStrRef, a_pObject);
    }
}

void CQDSEffectListHandler::BroadcastFloatingStrRef(uint32_t a_nStrRef, CQDSObject* a_pObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSArea* l_pArea = a_pObject != nullptr ? a_pObject->GetArea() : nullptr;
    if (l_pApp == nullptr || l_pArea == nullptr) {
        return;
    }
    const float* l_vCentre = a_pObject->m_vPosition;
    int32_t l_nIndex = 0;
    // The search relies on the area's object list being ordered by x: it starts at the left edge
    // of the range and stops past the right edge.
    if (!l_pArea->FindObjectIndex(l_vCentre[0] - kNoticeRange, l_nIndex)) {
        return;
    }
    for (; l_nIndex < l_pArea->m_aGameObjects.num; ++l_nIndex) {
        CQDGameObject* l_pGameObject = l_pApp->GetGameObject(l_pArea->m_aGameObjects[l_nIndex]);
        CQDSObject* l_pObject = l_pGameObject != nullptr ? l_pGameObject->AsServerObject() : nullptr;
        if (l_pObject == nullptr) {
            continue;
        }
        // Every later entry lies at least as far along x, so none of them can be in range.
        if (l_pObject->m_vPosition[0] > l_vCentre[0] + kNoticeRange) {
            break;
        }
        if (l_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA || l_pObject->m_oidArea != a_pObject->m_oidArea) {
            continue;
        }
        CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pObject->m_idSelf);
        if (l_pPlayer == nullptr) {
            continue;
        }
        const float l_fDx = l_pObject->m_vPosition[0] - l_vCentre[0];
        const float l_fDy = l_pObject->m_vPosition[1] - l_vCentre[1];
        const float l_fDz = l_pObject->m_vPosition[2] - l_vCentre[2];
        // The x window is only a first cut; this tests the real distance in three dimensions. An
        // object exactly kNoticeRange away is still told.
        if (std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy + l_fDz * l_fDz) > kNoticeRange) {
            continue;
        }
        if (CQDSMessage* l_pWriter = l_pApp->GetQDSMessage()) {
            l_pWriter->SendObjectEvent(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_pObject->m_idSelf, a_nStrRef);
        }
    }
}

// Only marks a creature; nothing is recalculated here, and other objects are ignored.
void CQDSEffectListHandler::StatsChanged(CQDSObject* a_pObject)
{
    if (CQDSCreature* l_pCreature = a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr) {
        l_pCreature->m_bStatsChanged = 1;
    }
}
