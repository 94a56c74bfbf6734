/*
 * Drives a server area at run time: its periodic update, its queued events, its weather, and the
 * effects aimed at a spot on the ground. AIUpdate rolls the weather, tells players through
 * SetWeather and runs the heartbeat script when due, while EventHandler runs scripts and
 * placements queued for the area. ApplyEffectAtLocation turns an effect into an area of effect
 * object, an action of its creator or a message to nearby players. The helpers in the namespace
 * look up the application, message writer, clock and script runner on each call and report their
 * absence, so callers test for null or false before going on.
 */
#include <cmath>

#include "gamerules/gametalktable.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "gamerules/qdworldtimer.h"
#include "platform/crtrand.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsplaceable.h"
#include "tavbase/twoda.h"

namespace qdsarea_events {

// Added to the radius from the visual effects table, so an effect with radius 5 is sent to players
// within 50 units of it.
constexpr float kVisualEffectReach = 45.0f;
// Talk-table strings of the player-versus-player notice, by effective setting 0, 1, 2.
constexpr int32_t kPVPNotice[3] = {8015, 8014, 8013};

CServerTavApp* App()
{
    return GetServerTavApp();
}

// Null when there is no application or it has no internal part yet, so each caller has to test the
// result before sending.
CQDSMessage* MessageWriter()
{
    CServerTavApp* l_pApp = App();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    return l_pServer != nullptr ? l_pServer->m_pMessage : nullptr;
}

// On false neither output has been written, so a caller must not use the day or time it passed in.
bool WorldTime(uint32_t& r_nDay, uint32_t& r_nTime)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    if (l_pTimer == nullptr) {
        return false;
    }
    l_pTimer->GetWorldTime(&r_nDay, &r_nTime);
    return true;
}

// The time-of-day part of now - then; 0 when now is earlier.
uint32_t Elapsed(uint32_t a_nDay, uint32_t a_nTime, uint32_t a_nThenDay, uint32_t a_nThenTime)
{
    CServerTavApp* l_pApp = App();
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // Receives the whole days of the gap, which are then dropped: a gap of one day and 500
    // milliseconds yields 500.
    uint32_t l_nDays = 0;
    uint32_t l_nMilliseconds = 0;
    if (l_pTimer == nullptr ||
        l_pTimer->GetTimeDifference(a_nDay, a_nTime, a_nThenDay, a_nThenTime, &l_nDays, &l_nMilliseconds) != 0) {
        return 0;
    }
    return l_nMilliseconds;
}

// A new area of effect with a fresh id, not yet placed, made from an area-of-effect effect: its
// creator, shape, duration, facing, spell id, and the scripts OnObjEnter, OnHeartbeat and
// OnObjExit (an empty name keeps the shape's own). Null when the object array would not take it.
CQDSAreaOfEffectObject* CreateAreaEffectObject(uint32_t a_oidCreator, int32_t a_nShape, uint16_t a_nDurationType,
                                               float a_fDuration, const float* a_pFacing, int32_t a_nSpellId,
                                               const CTavString* a_pScripts)
{
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return nullptr;
    }
    // The invalid id asks for a fresh one. The constructor enters the object in the object array
    // itself, which is why nothing here registers it.
    auto* l_pZone = new CQDSAreaOfEffectObject(QD_OBJECT_INVALID);
    // Looking the new id up again tells whether registration worked. If another object or nothing
    // comes back, the zone is unknown to the rest of the server and is deleted here.
    if (l_pApp->GetGameObject(l_pZone->m_idSelf) != l_pZone) {
        delete l_pZone;
        return nullptr;
    }
    l_pZone->LoadEffect(a_nShape);
    l_pZone->SetCreator(a_oidCreator);
    l_pZone->SetDuration(static_cast<uint8_t>(a_nDurationType), a_fDuration);
    l_pZone->SetOrientation(a_pFacing[0], a_pFacing[1], a_pFacing[2]);
    l_pZone->SetCurrentSpellId(a_nSpellId);
    // Slot i receives a_pScripts[i], so this order must stay in step with the order in which
    // callers fill their three names. The loop runs after LoadEffect because the shape brings
    // scripts of its own, which a non-empty name then replaces.
    static constexpr int kSlots[3] = {CQDSAreaOfEffectObject::SCRIPT_ENTER, CQDSAreaOfEffectObject::SCRIPT_HEARTBEAT,
                                      CQDSAreaOfEffectObject::SCRIPT_EXIT};
    for (int i = 0; i < 3; ++i) {
        if (!a_pScripts[i].IsEmpty()) {
            l_pZone->SetScript(kSlots[i], a_pScripts[i]);
        }
    }
    return l_pZone;
}

// Scripts of the area run as the module's do (through its runner, which tests replace).
void RunAreaScript(const CTavString& a_sName, uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    // Stands in when the module has no runner of its own. It lives on the stack, so it is valid
    // only until this call returns.
    CQDSModule::CScriptRunner l_default;
    CQDSModule::CScriptRunner* l_pRunner =
        l_pModule != nullptr && l_pModule->m_pScriptRunner != nullptr ? l_pModule->m_pScriptRunner : &l_default;
    l_pRunner->RunScript(a_sName, a_oidArea);
}

// Picks its runner as RunAreaScript does, but continues a stored situation instead of starting a
// script by name.
void RunAreaSituation(CScriptSituation* a_pSituation, uint32_t a_oidArea)
{
    CServerTavApp* l_pApp = App();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    CQDSModule::CScriptRunner l_default;
    CQDSModule::CScriptRunner* l_pRunner =
        l_pModule != nullptr && l_pModule->m_pScriptRunner != nullptr ? l_pModule->m_pScriptRunner : &l_default;
    l_pRunner->RunScriptSituation(a_pSituation, a_oidArea);
}

// Gives null for a missing application, an unknown id and an object that is not a server object
// alike, so callers need one test for all three.
CQDSObject* ServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDGameObject* l_pObject = l_pApp != nullptr ? l_pApp->GetGameObject(a_oidObject) : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

}  // namespace qdsarea_events

// Returns 1 only when a heartbeat was due and its time was recorded, otherwise 0. The weather part
// runs on every call for which the clock is available, whatever the return value.
int CQDSArea::AIUpdate()
{
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (!qdsarea_events::WorldTime(l_nDay, l_nTime)) {
        return 0;
    }
    const uint32_t l_nWeatherElapsed = qdsarea_events::Elapsed(l_nDay, l_nTime, m_nLastWeatherDay, m_nLastWeatherTime);
    // Stamped on every call, even when the weather is forced or the area is an interior, so that
    // time spent in those states is not charged to the timer later.
    m_nLastWeatherDay = l_nDay;
    m_nLastWeatherTime = l_nTime;

    // The area rolls for itself only while no weather is forced on it, and an interior never
    // rolls.
    if (m_nForcedWeather == kWeatherOwn && (m_nFlags & kFlagInterior) == 0) {
        if (m_nWeatherTimer != 0) {
            // Clamped at 0 because the unsigned subtraction would wrap: a timer of 500 becomes 300
            // after 200 milliseconds and 0 after 600. The roll itself waits for the next update
            // that finds the timer at 0.
            m_nWeatherTimer = l_nWeatherElapsed < m_nWeatherTimer ? m_nWeatherTimer - l_nWeatherElapsed : 0;
        } else {
            // Gives 0 to 99, so a chance of 30 succeeds for the rolls 0 to 29, a chance of 100
            // always succeeds and a chance of 0 never does.
            const int32_t l_nRoll = qdv::CrtRand() % 100;
            uint8_t l_nWeather = kWeatherNone;
            int32_t l_nChance = 0;
            // Rain takes precedence: the snow chance counts only when the rain chance is 0, so one
            // area never rolls for both.
            if (m_nChanceRain > 0) {
                l_nWeather = kWeatherRain;
                l_nChance = m_nChanceRain;
            } else if (m_nChanceSnow > 0) {
                l_nWeather = kWeatherSnow;
                l_nChance = m_nChanceSnow;
            }
            if (l_nWeather != kWeatherNone) {
                // Players are told only when the state changes. A successful roll during running
                // weather, or a failed one while it is off, sends nothing.
                if (l_nRoll < l_nChance && !m_bWeatherStarted) {
                    m_nCurrentWeather = l_nWeather;
                    m_bWeatherStarted = 1;
                    SetWeather(l_nWeather, 1);
                } else if (l_nRoll >= l_nChance && m_bWeatherStarted) {
                    m_nCurrentWeather = l_nWeather;
                    m_bWeatherStarted = 0;
                    SetWeather(l_nWeather, 0);
                }
            }
            m_nWeatherTimer = kWeatherRollInterval;
        }
    }

    const uint32_t l_nHeartbeatElapsed =
        qdsarea_events::Elapsed(l_nDay, l_nTime, m_nLastHeartbeatDay, m_nLastHeartbeatTime);
    // Returning before the stamp below lets short steps add up, since the gap is measured from the
    // last recorded heartbeat and not from the last update.
    if (l_nHeartbeatElapsed < kHeartbeatInterval) {
        return 0;
    }
    // The first heartbeat after construction only records the time.
    if (m_nLastHeartbeatTime != 0) {
        qdsarea_events::RunAreaScript(m_sScripts[SCRIPT_ON_HEARTBEAT], m_idSelf);
    }
    m_nLastHeartbeatDay = l_nDay;
    m_nLastHeartbeatTime = l_nTime;
    return 1;
}

// Sends one weather change to the players in this area and remembers what they now see.
// kWeatherOwn asks for a return to the area's own weather, which is first translated into a
// concrete kind to switch on or off.
void CQDSArea::SetWeather(uint8_t a_nWeather, int32_t a_bOn)
{
    if (a_nWeather == kWeatherOwn) {
        if (m_nShownWeather == m_nCurrentWeather) {
            return;
        }
        // An interior has no weather of its own, so the only thing to do is switch off the rain or
        // snow that is still showing.
        if ((m_nFlags & kFlagInterior) != 0) {
            m_nCurrentWeather = kWeatherOwn;
            if (m_nShownWeather == kWeatherRain || m_nShownWeather == kWeatherSnow) {
                a_nWeather = m_nShownWeather;
                a_bOn = 0;
            }
        } else if (m_nShownWeather == kWeatherRain) {
            // With rain showing and snow as the area's own weather, this sends snow on. With any
            // other own weather it sends rain off.
            a_nWeather = m_nCurrentWeather == kWeatherSnow ? kWeatherSnow : kWeatherRain;
            a_bOn = m_nCurrentWeather == kWeatherSnow ? 1 : 0;
        } else if (m_nShownWeather == kWeatherSnow) {
            a_nWeather = m_nCurrentWeather == kWeatherRain ? kWeatherRain : kWeatherSnow;
            a_bOn = m_nCurrentWeather == kWeatherRain ? 1 : 0;
        }
    }
    CServerTavApp* l_pApp = qdsarea_events::App();
    CQDSMessage* l_pWriter = qdsarea_events::MessageWriter();
    if (l_pApp != nullptr && l_pWriter != nullptr) {
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
            CQDGameObject* l_pObject = l_pPlayer != nullptr ? l_pPlayer->GetGameObject() : nullptr;
            CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
            // Players whose object is missing or stands in another area are passed over.
            if (l_pServerObject != nullptr && l_pServerObject->m_oidArea == m_idSelf) {
                l_pWriter->SendAreaWeather(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_nWeather, a_bOn);
            }
        }
    }
    // Switching off any kind leaves nothing showing, so the kind is kept only for an on message.
    // The comparison at the top of the next kWeatherOwn call relies on this.
    m_nShownWeather = a_bOn ? a_nWeather : kWeatherNone;
}

// Takes over a_pEventData, whose real type depends on the event id. Each branch must therefore
// cast to the matching type and then either free the data or hand it on; null data means there is
// nothing to do.
void CQDSArea::EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                            uint32_t a_nTimeOfDay)
{
    if (a_pEventData == nullptr) {
        return;
    }
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION:
        qdsarea_events::RunAreaSituation(static_cast<CScriptSituation*>(a_pEventData), m_idSelf);
        return;
    case QD_AI_EVENT_BODY_BAG: {
        // Here a deferred placement: the placeable and where it goes.
        CQDSBodyBagRecord* l_pRecord = static_cast<CQDSBodyBagRecord*>(a_pEventData);
        CQDSObject* l_pObject = qdsarea_events::ServerObject(l_pRecord->m_oidBodyBag);
        if (l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_PLACEABLE) {
            if (CQDSPlaceable* l_pBodyBag = l_pObject->AsServerPlaceable()) {
                l_pBodyBag->AddToArea(this, l_pRecord->m_vPosition[0], l_pRecord->m_vPosition[1],
                                      l_pRecord->m_vPosition[2], 1);
            }
        }
        // Freed whether or not the placement happened, for instance when the placeable was
        // destroyed while the event waited.
        delete l_pRecord;
        return;
    }
    case QD_AI_EVENT_SCRIPT_EVENT: {
        CQDScriptEvent* l_pEvent = static_cast<CQDScriptEvent*>(a_pEventData);
        switch (l_pEvent->m_nType) {
        case 0:
            // Recorded with the event's own time, so that AIUpdate counts its next interval from
            // this heartbeat.
            m_nLastHeartbeatDay = a_nDay;
            m_nLastHeartbeatTime = a_nTimeOfDay;
            qdsarea_events::RunAreaScript(m_sScripts[SCRIPT_ON_HEARTBEAT], m_idSelf);
            break;
        case 11:
            // Stored before the script runs so that the script can ask which event called it. The
            // entered and left objects below are stored first for the same reason.
            m_nLastUserDefinedEvent = l_pEvent->GetInteger(0);
            qdsarea_events::RunAreaScript(m_sScripts[SCRIPT_ON_USER_DEFINED], m_idSelf);
            break;
        case 12:
            m_oidLastEntered = a_oidCaller;
            qdsarea_events::RunAreaScript(m_sScripts[SCRIPT_ON_ENTER], m_idSelf);
            // Comes after the enter script, so the notice shows the setting as it stands once that
            // script has run.
            SendPVPNotice(a_oidCaller);
            break;
        case 13:
            m_oidLastLeft = a_oidCaller;
            qdsarea_events::RunAreaScript(m_sScripts[SCRIPT_ON_EXIT], m_idSelf);
            break;
        default:
            break;
        }
        delete l_pEvent;
        return;
    }
    default:
        // Data of a kind the area does not handle still has to be freed according to its type,
        // which depends on the event id.
        CServerAIMaster::ReleaseEventData(static_cast<int32_t>(a_nEventId), a_pEventData);
        return;
    }
}

void CQDSArea::SendPVPNotice(uint32_t a_oidEntered)
{
    CServerTavApp* l_pApp = qdsarea_events::App();
    CQDSPlayer* l_pPlayer = l_pApp != nullptr ? l_pApp->GetPlayerByObjectId(a_oidEntered) : nullptr;
    CQDSMessage* l_pWriter = qdsarea_events::MessageWriter();
    const uint8_t l_nSetting = GetPVPSetting();
    // The entering object is often no player at all, and then nothing is sent. The upper limit on
    // the setting keeps the index within the three entries of kPVPNotice.
    if (l_pPlayer == nullptr || l_pWriter == nullptr || l_nSetting > 2) {
        return;
    }
    CTavString l_sText;
    // The text goes in as an argument and not as the format, so a percent sign in the talk table
    // is printed as it is.
    l_sText.Format("%s", GameTalkTableText(qdsarea_events::kPVPNotice[l_nSetting]).CStr());
    l_pWriter->SendChatMessage(QD_CHAT_MODE_SERVER, kInvalidObject, l_sText, static_cast<uint32_t>(l_pPlayer->m_nPlayerId),
                               CTavString());
}

// Takes ownership of the effect: each branch deletes it or passes it on, so the caller must not
// touch it afterwards. A null effect is ignored, which lets the linked case pass on an empty half.
void CQDSArea::ApplyEffectAtLocation(CGameEffect* a_pEffect, float a_fX, float a_fY, float a_fZ, float a_fFacingX,
                                     float a_fFacingY, float a_fFacingZ)
{
    if (a_pEffect == nullptr) {
        return;
    }
    switch (a_pEffect->m_nType) {
    case 31: {
        uint32_t l_oidCreator = a_pEffect->m_oidCreator;
        CQDSObject* l_pCreatorObject = nullptr;
        bool l_bRecordWithCreator = false;
        CServerTavApp* l_pApp = qdsarea_events::App();
        CQDGameObject* l_pCreator = l_pApp != nullptr ? l_pApp->GetGameObject(l_oidCreator) : nullptr;
        // Only a magical effect is tied to its creator's list below. For other kinds the creator
        // id is handed on unchanged and nothing is recorded with the creator.
        if (a_pEffect->GetSubTypeKind() == CGameEffect::SUBTYPE_MAGICAL && l_pCreator != nullptr) {
            l_pCreatorObject = l_pCreator->AsServerObject();
            if (l_pCreatorObject != nullptr) {
                l_bRecordWithCreator = true;
            } else {
                l_oidCreator = kInvalidObject;
            }
        }
        const float l_vFacing[3] = {a_fFacingX, a_fFacingY, a_fFacingZ};
        CTavString l_sScripts[3];
        for (int32_t i = 0; i < 3; ++i) {
            l_sScripts[i] = a_pEffect->GetString(i);
        }
        CQDSAreaOfEffectObject* l_pAreaEffect = qdsarea_events::CreateAreaEffectObject(
            l_oidCreator, a_pEffect->GetInteger(0), a_pEffect->GetDurationType(), a_pEffect->m_fDuration, l_vFacing,
            a_pEffect->m_nSpellId, l_sScripts);
        if (l_pAreaEffect != nullptr) {
            // The creator keeps the area of effect among the objects that carry what it made, so
            // that ending its effects also destroys the area of effect.
            if (l_bRecordWithCreator && l_pCreatorObject->m_lstEffectTargets.Contains(l_pAreaEffect->m_idSelf) == 0) {
                l_pCreatorObject->m_lstEffectTargets.Add(l_pAreaEffect->m_idSelf);
            }
            l_pAreaEffect->AddToArea(this, a_fX, a_fY, a_fZ, 1);
        }
        delete a_pEffect;
        return;
    }
    case 6: {
        CQDSObject* l_pCreator = qdsarea_events::ServerObject(a_pEffect->m_oidCreator);
        // This effect is carried out by its creator, so without a living creature object behind
        // the id it is dropped.
        if (l_pCreator == nullptr || l_pCreator->m_nObjectType != QD_OBJECT_TYPE_CREATURE) {
            delete a_pEffect;
            return;
        }
        // The target area and point travel inside the effect as object 0 and floats 0 to 2. It
        // then goes to the creator, and is not deleted here because it has been handed over.
        a_pEffect->SetObjectID(0, m_idSelf);
        a_pEffect->SetFloat(0, a_fX);
        a_pEffect->SetFloat(1, a_fY);
        a_pEffect->SetFloat(2, a_fZ);
        l_pCreator->ApplyEffect(a_pEffect, 0, 0);
        return;
    }
    case 30:
        BroadcastVisualEffect(static_cast<uint16_t>(a_pEffect->GetInteger(0)), a_fX, a_fY, a_fZ);
        delete a_pEffect;
        return;
    case 40: {
        a_pEffect->UpdateLinked();
        CGameEffect* l_pLeft = a_pEffect->m_pLinkLeft;
        CGameEffect* l_pRight = a_pEffect->m_pLinkRight;
        // Each linked effect is passed on with its ownership, so the link lets go of both first.
        a_pEffect->m_pLinkLeft = nullptr;
        a_pEffect->m_pLinkRight = nullptr;
        // Recurses, so a link whose halves are links themselves is unfolded down to the single
        // effects, all at the same point and facing.
        ApplyEffectAtLocation(l_pLeft, a_fX, a_fY, a_fZ, a_fFacingX, a_fFacingY, a_fFacingZ);
        ApplyEffectAtLocation(l_pRight, a_fX, a_fY, a_fZ, a_fFacingX, a_fFacingY, a_fFacingZ);
        a_pEffect->SetLinked(nullptr, nullptr);
        delete a_pEffect;
        return;
    }
    default:
        delete a_pEffect;
        return;
    }
}

// Tells every player within reach of the point to show the effect. It leans on the area's object
// list being sorted by x, which lets it look at a slice of the list instead of the whole.
void CQDSArea::BroadcastVisualEffect(uint16_t a_nVisualEffect, float a_fX, float a_fY, float a_fZ)
{
    float l_fRadius = 0.0f;
    CQDTwoDimArrays* l_pTables = g_pRules != nullptr ? g_pRules->GetTwoDimArrays() : nullptr;
    if (l_pTables != nullptr && l_pTables->m_pVisualeffects != nullptr) {
        l_pTables->m_pVisualeffects->GetFLOATEntry(a_nVisualEffect, CTavString("RADIUS"), l_fRadius);
    }
    l_fRadius += qdsarea_events::kVisualEffectReach;
    int32_t l_nIndex = 0;
    // Yields the index where the scan starts, at the low x edge of the reach. With x 100 and a
    // reach of 50 the slice runs from 50 to 150.
    if (!FindObjectIndex(a_fX - l_fRadius, l_nIndex)) {
        return;
    }
    CServerTavApp* l_pApp = qdsarea_events::App();
    CQDSMessage* l_pWriter = qdsarea_events::MessageWriter();
    if (l_pApp == nullptr || l_pWriter == nullptr) {
        return;
    }
    for (; l_nIndex < m_aGameObjects.num; ++l_nIndex) {
        CQDSObject* l_pObject = qdsarea_events::ServerObject(m_aGameObjects[l_nIndex]);
        if (l_pObject == nullptr || l_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
            continue;
        }
        const float* l_pPos = l_pObject->m_vPosition;
        // Later objects lie at least as far along x, so none of them can be within reach.
        if (l_pPos[0] > a_fX + l_fRadius) {
            break;
        }
        CQDSPlayer* l_pPlayer = l_pApp->GetPlayerByObjectId(l_pObject->m_idSelf);
        if (l_pPlayer == nullptr) {
            continue;
        }
        const float l_fDX = l_pPos[0] - a_fX;
        const float l_fDY = l_pPos[1] - a_fY;
        const float l_fDZ = l_pPos[2] - a_fZ;
        // The slice only bounds x, so the full distance is tested here, squared on both sides to
        // avoid a square root.
        if (l_fDX * l_fDX + l_fDY * l_fDY + l_fDZ * l_fDZ <= l_fRadius * l_fRadius) {
            l_pWriter->SendAreaVisualEffect(static_cast<uint32_t>(l_pPlayer->m_nPlayerId), a_nVisualEffect, a_fX, a_fY,
                                            a_fZ);
        }
    }
}
