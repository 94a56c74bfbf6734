/*
 * Gives the effect handlers null-tolerant lookups, effect construction, event posting, dice, clock
 * arithmetic and table access. A handler usually builds an effect with Derived or Fresh, fills in
 * its integers and hands it to ApplyTo, which takes it over. Events go a similar way:
 * PostScriptEvent builds the payload and Post either queues it or releases it. The lookups start
 * from the application object and yield null or zero while it, its master or its timer does not
 * exist.
 */
#include <cmath>
#include <memory>

#include "gameeffect_handlers.h"
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "tavbase/twoda.h"

namespace gameeffect_handlers {

CServerTavApp* App()
{
    return GetServerTavApp();
}

CServerAIMaster* Master()
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    return l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
}

CQDSObject* ObjectById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    // Two steps can yield null: the id may name nothing, or it may name a game object that is no
    // server object, such as an area.
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oid) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

CQDSCreature* CreatureById(uint32_t a_oid)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    return l_pApp != nullptr ? l_pApp->GetCreatureById(a_oid) : nullptr;
}

CQDSCreature* AsCreature(CQDSObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

// The caller owns the returned effect until it passes it to ApplyTo. The integer count is only
// raised to the default, never cut, so a source with more integers keeps its count.
CGameEffect* Derived(const CGameEffect* a_pSource, uint16_t a_nType, int a_bCopyIcon)
{
    auto* l_pEffect = new CGameEffect(*a_pSource, a_bCopyIcon);
    l_pEffect->m_nType = a_nType;
    if (l_pEffect->GetNumIntegers() < CGameEffect::kDefaultIntegers) {
        l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    }
    return l_pEffect;
}

CGameEffect* Fresh(uint16_t a_nType, uint16_t a_nDuration, uint32_t a_oidCreator)
{
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = a_nType;
    l_pEffect->SetDurationType(a_nDuration);
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pEffect->m_oidCreator = a_oidCreator;
    return l_pEffect;
}

// Takes ownership in both branches: without a target the effect is deleted here, so callers must
// not touch or delete it after the call.
void ApplyTo(CQDSObject* a_pObject, CGameEffect* a_pEffect, int a_bLoading)
{
    if (a_pObject == nullptr) {
        delete a_pEffect;
        return;
    }
    a_pObject->ApplyEffect(a_pEffect, a_bLoading, 0);
}

void Post(uint32_t a_oidCaller, uint32_t a_oidObject, int32_t a_nEvent, void* a_pData, uint32_t a_nMilliseconds)
{
    CServerAIMaster* l_pMaster = Master();
    // A missing master and a queue that returns 0 end the same way: the payload is released here.
    // The caller gives up a_pData whatever happens.
    if (l_pMaster == nullptr ||
        l_pMaster->AddEventAfterDelay(0, a_nMilliseconds, a_oidCaller, a_oidObject, a_nEvent, a_pData) == 0) {
        CServerAIMaster::ReleaseEventData(a_nEvent, a_pData);
    }
}

void PostScriptEvent(uint32_t a_oidCaller, uint32_t a_oidObject, uint32_t a_nType, int32_t a_nValue, bool a_bValue)
{
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    // Without a_bValue no integer is stored at all, which differs from storing a zero.
    if (a_bValue) {
        l_pEvent->SetInteger(0, a_nValue);
    }
    Post(a_oidCaller, a_oidObject, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent, 0);
}

void SendFeedback(CQDSCreature* a_pTo, uint16_t a_nNumber, uint32_t a_oidObject0, int32_t a_nCount,
                  const int32_t* a_pIntegers)
{
    if (a_pTo == nullptr) {
        return;
    }
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidObject0);
    // Fills slots 0 to a_nCount - 1. With a count of zero a_pIntegers is not read and may be null.
    for (int32_t i = 0; i < a_nCount; ++i) {
        l_pRecord->SetInteger(i, a_pIntegers[i]);
    }
    a_pTo->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

int32_t D20()
{
    // The remainder is 0 to 19, so the shift gives 1 to 20: a draw of 39 becomes 39 % 20 + 1 = 20.
    return qdv::CrtRand() % 20 + 1;
}

int32_t Random(int32_t a_nBelow)
{
    // The upper bound is excluded, so Random(25) gives at most 24. A bound of zero or less returns
    // 0 instead of dividing by it.
    return a_nBelow > 0 ? qdv::CrtRand() % a_nBelow : 0;
}

bool GetNow(uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // Cleared before the timer is tested, so a caller that ignores a false result still reads day
    // 0, time 0.
    r_nDay = 0;
    r_nTime = 0;
    if (l_pTimer == nullptr) {
        return false;
    }
    l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    return true;
}

bool NowPlus(uint64_t a_nMilliseconds, uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = gameeffect_handlers::App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pTimer == nullptr || !GetNow(l_nDay, l_nTime)) {
        r_nDay = 0;
        r_nTime = 0;
        return false;
    }
    const uint64_t l_nPerDay = l_pTimer->GetMillisecondsPerDay() != 0 ? l_pTimer->GetMillisecondsPerDay() : 1;
    // Added in 64 bits so that a long delay cannot wrap before the split. With a day of 1000 ms,
    // day 3 time 900 plus 250 gives 1150, which is day 4 time 150. A reported day length of zero
    // is replaced by 1 above to keep the division valid.
    const uint64_t l_nTotal = static_cast<uint64_t>(l_nTime) + a_nMilliseconds;
    r_nDay = l_nDay + static_cast<uint32_t>(l_nTotal / l_nPerDay);
    r_nTime = static_cast<uint32_t>(l_nTotal % l_nPerDay);
    return true;
}

bool Immune(CQDSObject* a_pObject, CGameEffect* a_pEffect, int32_t a_nType, int32_t a_nFeedback)
{
    return Handler::RefusedForImmunity(AsCreature(a_pObject), a_pEffect, a_nType, a_nFeedback);
}

bool HasFeat(CQDSCreature* a_pCreature, uint16_t a_nFeat)
{
    // Only the stats are tested for null; the creature itself must exist.
    return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->HasFeat(a_nFeat) != 0;
}

int32_t TotalLevel(CQDSCreature* a_pCreature, int a_bSubtractDrain)
{
    return a_pCreature->m_pStats != nullptr ? a_pCreature->m_pStats->GetLevel(a_bSubtractDrain) : 0;
}

void SetPermissionMask(CQDSCreature* a_pCreature, uint16_t a_nMask)
{
    a_pCreature->m_nAbilityMask = a_nMask;
}

uint16_t GetPermissionMask(CQDSCreature* a_pCreature)
{
    return a_pCreature->m_nAbilityMask;
}

void ApplyBlood(CQDSCreature* a_pCreature, const CGameEffect* a_pSource, int a_bLoading)
{
    int32_t l_nVisual = -1;
    // Condition code 15 overrides the blood colour. Otherwise a letter without a case leaves -1,
    // and no visual is applied.
    if (a_pCreature->m_nConditionCode == 15) {
        l_nVisual = 239;
    } else {
        switch (BloodColour(a_pCreature)) {
        case 'R': l_nVisual = 115; break;
        case 'G': l_nVisual = 116; break;
        case 'Y': l_nVisual = 117; break;
        case 'W': l_nVisual = 239; break;
        default: break;
        }
    }
    if (l_nVisual < 0) {
        return;
    }
    CGameEffect* l_pVisual = a_pSource != nullptr ? Derived(a_pSource, kVisual)
                                                  : Fresh(kVisual, CGameEffect::DURATION_INSTANT, kInvalid);
    l_pVisual->SetDurationType(CGameEffect::DURATION_INSTANT);
    l_pVisual->SetInteger(0, l_nVisual);
    ApplyTo(a_pCreature, l_pVisual, a_bLoading);
}

// Picks one of two poses by whether a_pOther stands within about 45 degrees of where the creature
// looks, 0.707 being the cosine of that angle. Looking along (1, 0) with the other at offset (3,
// 4), the unit vector is (0.6, 0.8) and the product 0.6, so the a_nOther values are used. No other
// object counts as facing; one at the same spot gives 0 and does not.
void Fall(CQDSCreature* a_pCreature, CQDSObject* a_pOther, int32_t a_nFacingState, int32_t a_nFacingAnim,
          int32_t a_nOtherState, int32_t a_nOtherAnim)
{
    bool l_bFacing = true;
    if (a_pOther != nullptr) {
        float l_fDx = a_pOther->m_vPosition[0] - a_pCreature->m_vPosition[0];
        float l_fDy = a_pOther->m_vPosition[1] - a_pCreature->m_vPosition[1];
        const float l_fLength = std::sqrt(l_fDx * l_fDx + l_fDy * l_fDy);
        if (l_fLength > 0.0f) {
            l_fDx /= l_fLength;
            l_fDy /= l_fLength;
        }
        l_bFacing = l_fDx * a_pCreature->m_vOrientation[0] + l_fDy * a_pCreature->m_vOrientation[1] >= 0.707f;
    }
    // The pose is the creature's ambient animation state, which its default animation follows: it
    // stays down until something stands it up again.
    a_pCreature->m_nAmbientAnimState = static_cast<uint8_t>(l_bFacing ? a_nFacingState : a_nOtherState);
    a_pCreature->SetAnimation(l_bFacing ? a_nFacingAnim : a_nOtherAnim);
}

// A forced clear raises the commandable flag for the call and always leaves it at 0, whatever it
// was before. An unforced one does not touch the flag.
void ClearActions(CQDSObject* a_pObject, bool a_bForce)
{
    if (!a_bForce) {
        a_pObject->ClearAllActions();
        return;
    }
    a_pObject->m_bCommandable = 1;
    a_pObject->ClearAllActions();
    a_pObject->m_bCommandable = 0;
}

C2DA* CachedTable(const char* a_pName)
{
    CQDTwoDimArrays* l_pArrays = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    return l_pArrays != nullptr ? l_pArrays->GetCached2DA(CTavString(a_pName), 0) : nullptr;
}

int TableInt(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, int32_t& r_nValue)
{
    C2DA* l_pTable = CachedTable(a_pTable);
    // Zeroed before the lookup, so a missing table yields 0 in r_nValue along with the return
    // value 0.
    r_nValue = 0;
    return l_pTable != nullptr ? l_pTable->GetINTEntry(a_nRow, CTavString(a_pColumn), r_nValue) : 0;
}

int TableString(const char* a_pTable, int32_t a_nRow, const char* a_pColumn, CTavString& r_sValue)
{
    C2DA* l_pTable = CachedTable(a_pTable);
    return l_pTable != nullptr ? l_pTable->GetCTavStringEntry(a_nRow, CTavString(a_pColumn), r_sValue) : 0;
}

char TableLetter(const char* a_pTable, int32_t a_nRow, const char* a_pColumn)
{
    CTavString l_sText;
    // A missing table, a failed lookup and an empty cell all give the zero character, which
    // callers can treat as no letter.
    if (TableString(a_pTable, a_nRow, a_pColumn, l_sText) == 0 || l_sText.GetLength() < 1) {
        return 0;
    }
    return l_sText.CStr()[0];
}

}  // namespace gameeffect_handlers

