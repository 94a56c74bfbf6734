// The event queue's saved form and the release of event data by kind.
#include <cstdint>

#include "gamerules/qdfeedbackmessage.h"
#include "scriptvm/virtualmachine.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdseventrecords.h"
#include "serverobject/serveraimaster.h"
#include "serverworld/qdsdelayedaction.h"
#include "tavbase/resgff.h"

namespace serveraimaster_queue {

// "EventData" struct ids by kind.
constexpr uint32_t kSituationStruct = 0x7777;
// Struct ids are written on saving but not compared on loading, where the event's "EventId" alone
// decides how the data is read.
constexpr uint32_t kByteValueStruct = 0x9999;
constexpr uint32_t kEffectStruct = 0x1111;
constexpr uint32_t kSpellStruct = 0x6666;
// Shared by two kinds that both name their field "Value" but write it with different types, one
// signed and one unsigned.
constexpr uint32_t kValueStruct = 0x3333;
constexpr uint32_t kScriptEventStruct = 0x4444;
constexpr uint32_t kAttackStruct = 0x2222;
constexpr uint32_t kBodyBagStruct = 0x5555;
constexpr uint32_t kActionStruct = 0x8888;
constexpr uint32_t kFeedbackStruct = 0xCCCC;
constexpr uint32_t kSummonStruct = 0xDDDD;

constexpr const char* kEventData = "EventData";

// Some kinds carry a plain number in the pointer slot itself. Such a pointer must not be
// dereferenced or deleted.
void* FromValue(uint32_t a_nValue)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(a_nValue));
}

// Gives back the low 32 bits, so a number stored by FromValue returns unchanged: -1 is kept as
// 0xFFFFFFFF and reads as -1 again once cast to a signed type.
uint32_t ToValue(void* a_pData)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(a_pData));
}

// A record read from "EventData" when it is there, else left as constructed.
template <class T>
T* LoadRecord(CResGFF* a_pGFF, CResGFFStructRef* a_pData, bool a_bHaveData)
{
    // The caller owns the record and gets one even when there is no saved data.
    T* l_pRecord = new T();
    if (a_bHaveData) {
        l_pRecord->LoadData(a_pGFF, a_pData);
    }
    return l_pRecord;
}

}  // namespace serveraimaster_queue

// The payload is an untyped pointer, so the kind is the only clue to its class, and each cast has
// to match the class that LoadEventData creates for that kind. A new kind that owns data needs a
// case here, in SaveEventData and in LoadEventData; without one here its payload would not be
// freed.
void CServerAIMaster::ReleaseEventData(int32_t a_nEventId, void* a_pEventData)
{
    if (a_pEventData == nullptr) {
        return;
    }
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION:
        // The virtual machine, when there is one, does the deleting of its situations; the plain
        // delete serves when it is gone, for example if the queue is cleared after it.
        if (g_pVirtualMachine != nullptr) {
            g_pVirtualMachine->DeleteScriptSituation(static_cast<CScriptSituation*>(a_pEventData));
        } else {
            delete static_cast<CScriptSituation*>(a_pEventData);
        }
        break;
    case QD_AI_EVENT_APPLY_EFFECT:
    case QD_AI_EVENT_REMOVE_EFFECT:
        delete static_cast<CGameEffect*>(a_pEventData);
        break;
    case QD_AI_EVENT_SPELL:
    case QD_AI_EVENT_SPELL_2:
        delete static_cast<CQDSSpellScriptData*>(a_pEventData);
        break;
    case QD_AI_EVENT_SCRIPT_EVENT:
    case QD_AI_EVENT_SUMMON_ARRIVES:
        delete static_cast<CQDScriptEvent*>(a_pEventData);
        break;
    case QD_AI_EVENT_ATTACK:
    case QD_AI_EVENT_ATTACK_2:
        delete static_cast<CQDSAttackRecord*>(a_pEventData);
        break;
    case QD_AI_EVENT_BODY_BAG:
        delete static_cast<CQDSBodyBagRecord*>(a_pEventData);
        break;
    case QD_AI_EVENT_ACTION:
        delete static_cast<CQDSDelayedAction*>(a_pEventData);
        break;
    case QD_AI_EVENT_FEEDBACK:
        delete static_cast<CQDFeedbackMessage*>(a_pEventData);
        break;
    default:
        // A value in the slot (4, 9, 20) or a kind without data: nothing is owned.
        break;
    }
}

bool CServerAIMaster::SaveEventData(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, const CServerAIEvent& a_event)
{
    using namespace serveraimaster_queue;
    void* l_pData = a_event.m_pEventData;
    const int32_t l_nKind = a_event.m_nEventId;
    // Only events with data write it. (An empty struct for a missing situation would read back as
    // a situation without code, so the event would not come back as it was saved.)
    if (l_pData == nullptr) {
        // A number of 0 looks the same as no data and writes nothing. That still comes back
        // correctly, because loading without "EventData" gives null, which is 0 again.
        return true;
    }
    // The kind is examined twice: first to choose the struct id, so that a kind without saved data
    // returns before a struct is added, and then to write the contents.
    uint32_t l_nStructId = 0;
    switch (l_nKind) {
    case QD_AI_EVENT_RUN_SITUATION: l_nStructId = kSituationStruct; break;
    case QD_AI_EVENT_REACTION: l_nStructId = kByteValueStruct; break;
    case QD_AI_EVENT_APPLY_EFFECT:
    case QD_AI_EVENT_REMOVE_EFFECT: l_nStructId = kEffectStruct; break;
    case QD_AI_EVENT_SPELL:
    case QD_AI_EVENT_SPELL_2: l_nStructId = kSpellStruct; break;
    case QD_AI_EVENT_VALUE:
    case QD_AI_EVENT_DWORD_VALUE: l_nStructId = kValueStruct; break;
    case QD_AI_EVENT_SCRIPT_EVENT: l_nStructId = kScriptEventStruct; break;
    case QD_AI_EVENT_ATTACK:
    case QD_AI_EVENT_ATTACK_2: l_nStructId = kAttackStruct; break;
    case QD_AI_EVENT_BODY_BAG: l_nStructId = kBodyBagStruct; break;
    case QD_AI_EVENT_ACTION: l_nStructId = kActionStruct; break;
    case QD_AI_EVENT_FEEDBACK: l_nStructId = kFeedbackStruct; break;
    case QD_AI_EVENT_SUMMON_ARRIVES: l_nStructId = kSummonStruct; break;
    // Reports success, so the event itself is still saved, just without "EventData".
    default: return true;
    }
    CResGFFStructRef l_data;
    if (a_pGFF->AddStruct(&l_data, a_pElement, kEventData, l_nStructId) == 0) {
        return false;
    }
    switch (l_nKind) {
    case QD_AI_EVENT_RUN_SITUATION:
        return g_pVirtualMachine == nullptr ||
               g_pVirtualMachine->SaveSituationToGFF(static_cast<CScriptSituation*>(l_pData), a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_REACTION:
        // Keeps the low eight bits only, so the value has to lie within 0 to 255; 300 would come
        // back as 44.
        return a_pGFF->WriteFieldBYTE(&l_data, static_cast<uint8_t>(ToValue(l_pData)), "Value") != 0;
    case QD_AI_EVENT_APPLY_EFFECT:
    case QD_AI_EVENT_REMOVE_EFFECT:
        return static_cast<CGameEffect*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_SPELL:
    case QD_AI_EVENT_SPELL_2:
        return static_cast<CQDSSpellScriptData*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_VALUE:
        // Written as signed, so the slot value 0xFFFFFFFF is stored as -1.
        return a_pGFF->WriteFieldINT(&l_data, static_cast<int32_t>(ToValue(l_pData)), "Value") != 0;
    case QD_AI_EVENT_DWORD_VALUE:
        return a_pGFF->WriteFieldDWORD(&l_data, ToValue(l_pData), "Value") != 0;
    case QD_AI_EVENT_SCRIPT_EVENT:
    case QD_AI_EVENT_SUMMON_ARRIVES:
        return static_cast<CQDScriptEvent*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_ATTACK:
    case QD_AI_EVENT_ATTACK_2:
        return static_cast<CQDSAttackRecord*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_BODY_BAG:
        return static_cast<CQDSBodyBagRecord*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_ACTION:
        return static_cast<CQDSDelayedAction*>(l_pData)->Save(a_pGFF, &l_data) != 0;
    case QD_AI_EVENT_FEEDBACK:
        return static_cast<CQDFeedbackMessage*>(l_pData)->SaveData(a_pGFF, &l_data) != 0;
    default:
        return true;
    }
}

// Writes the events from head to tail. That order matters, because LoadEventQueue appends them as
// they come and does not sort.
int CServerAIMaster::SaveEventQueue(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 0;
    }
    CResGFFListRef l_list;
    if (a_pGFF->AddList(&l_list, a_pStruct, "EventQueue") == 0) {
        return 0;
    }
    bool l_bOk = true;
    for (TavListPos l_pos = m_lstEventQueue.GetHeadPos(); l_pos != nullptr; m_lstEventQueue.GetNext(l_pos)) {
        const CServerAIEvent* l_pEvent = m_lstEventQueue.GetAtPos(l_pos);
        CResGFFStructRef l_element;
        // Without an element there is nowhere to write the event, so saving stops here at once.
        if (a_pGFF->AddListElement(&l_element, &l_list, kEventStructId) == 0) {
            return 0;
        }
        // The &= does not short-circuit: after a failed field the other fields and events are
        // still written, and the failure shows only in the result.
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_pEvent->m_nDay, "Day") != 0;
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_pEvent->m_nTimeOfDay, "Time") != 0;
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_pEvent->m_oidObject, "ObjectId") != 0;
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, l_pEvent->m_oidCaller, "CallerId") != 0;
        l_bOk &= a_pGFF->WriteFieldDWORD(&l_element, static_cast<uint32_t>(l_pEvent->m_nEventId), "EventId") != 0;
        l_bOk &= SaveEventData(a_pGFF, &l_element, *l_pEvent);
    }
    return l_bOk ? 1 : 0;
}

// The caller owns what is returned, except for the kinds that keep a number in the slot.
// ReleaseEventData is the counterpart that frees it.
void* CServerAIMaster::LoadEventData(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, int32_t a_nEventId)
{
    using namespace serveraimaster_queue;
    // Kinds outside the known range carry no data, whatever the file holds for them.
    if (a_nEventId < 1 || a_nEventId > QD_AI_EVENT_LAST) {
        return nullptr;
    }
    CResGFFStructRef l_data;
    const bool l_bHaveData = a_pGFF->GetStructFromStruct(&l_data, a_pElement, kEventData) != 0;
    int32_t l_bFound = 0;
    switch (a_nEventId) {
    case QD_AI_EVENT_RUN_SITUATION: {
        // Stays null when there is no saved struct or no virtual machine to read it.
        CScriptSituation* l_pSituation = nullptr;
        if (l_bHaveData && g_pVirtualMachine != nullptr) {
            g_pVirtualMachine->LoadSituationFromGFF(l_pSituation, a_pGFF, &l_data);
        }
        return l_pSituation;
    }
    case QD_AI_EVENT_APPLY_EFFECT:
    // Effects, like spells, script events, body bags and actions, get a freshly constructed record
    // when the struct is missing, so the event does not end up with null.
    case QD_AI_EVENT_REMOVE_EFFECT: return LoadRecord<CGameEffect>(a_pGFF, &l_data, l_bHaveData);
    case QD_AI_EVENT_SPELL:
    case QD_AI_EVENT_SPELL_2: return LoadRecord<CQDSSpellScriptData>(a_pGFF, &l_data, l_bHaveData);
    case QD_AI_EVENT_SCRIPT_EVENT:
    case QD_AI_EVENT_SUMMON_ARRIVES: return LoadRecord<CQDScriptEvent>(a_pGFF, &l_data, l_bHaveData);
    case QD_AI_EVENT_ATTACK:
    case QD_AI_EVENT_ATTACK_2:
        // Unlike the kinds above, an attack without saved data comes back with null, as does
        // feedback below.
        return l_bHaveData ? LoadRecord<CQDSAttackRecord>(a_pGFF, &l_data, true) : nullptr;
    case QD_AI_EVENT_BODY_BAG: return LoadRecord<CQDSBodyBagRecord>(a_pGFF, &l_data, l_bHaveData);
    case QD_AI_EVENT_ACTION: {
        auto* l_pAction = new CQDSDelayedAction();
        if (l_bHaveData) {
            l_pAction->Load(a_pGFF, &l_data);
        }
        return l_pAction;
    }
    case QD_AI_EVENT_FEEDBACK:
        return l_bHaveData ? LoadRecord<CQDFeedbackMessage>(a_pGFF, &l_data, true) : nullptr;
    case QD_AI_EVENT_REACTION:
        // A missing "Value" field reads as the default 0, which gives null.
        return l_bHaveData ? FromValue(a_pGFF->ReadFieldBYTE(&l_data, "Value", &l_bFound, 0)) : nullptr;
    case QD_AI_EVENT_VALUE:
        // Goes through uint32_t first so that a negative number is not sign-extended on a 64-bit
        // build: -1 becomes 0xFFFFFFFF with the upper half clear, the form that ToValue expects.
        return l_bHaveData ? FromValue(static_cast<uint32_t>(a_pGFF->ReadFieldINT(&l_data, "Value", &l_bFound, 0)))
                           : nullptr;
    case QD_AI_EVENT_DWORD_VALUE:
        return l_bHaveData ? FromValue(a_pGFF->ReadFieldDWORD(&l_data, "Value", &l_bFound, 0)) : nullptr;
    default: return nullptr;
    }
}

// Returns 1 in all cases, also when there is no "EventQueue" list, so the result says nothing
// about how many events were read.
int CServerAIMaster::LoadEventQueue(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct)
{
    if (a_pGFF == nullptr || a_pStruct == nullptr) {
        return 1;
    }
    CResGFFListRef l_list;
    if (a_pGFF->GetList(&l_list, a_pStruct, "EventQueue") == 0) {
        return 1;
    }
    const uint32_t l_nCount = a_pGFF->GetListCount(&l_list);
    for (uint32_t i = 0; i < l_nCount; ++i) {
        CResGFFStructRef l_element;
        // An element that cannot be read is skipped, and the rest of the list is still loaded.
        if (a_pGFF->GetListElement(&l_element, &l_list, i) == 0) {
            continue;
        }
        int32_t l_bFound = 0;
        // Missing fields fall back to 0. A kind of 0 lies outside the range that LoadEventData
        // accepts, so such an event has no data.
        const uint32_t l_nDay = a_pGFF->ReadFieldDWORD(&l_element, "Day", &l_bFound, 0);
        const uint32_t l_nTime = a_pGFF->ReadFieldDWORD(&l_element, "Time", &l_bFound, 0);
        const uint32_t l_oidObject = a_pGFF->ReadFieldDWORD(&l_element, "ObjectId", &l_bFound, 0);
        const uint32_t l_oidCaller = a_pGFF->ReadFieldDWORD(&l_element, "CallerId", &l_bFound, 0);
        const int32_t l_nKind = static_cast<int32_t>(a_pGFF->ReadFieldDWORD(&l_element, "EventId", &l_bFound, 0));
        void* l_pData = LoadEventData(a_pGFF, &l_element, l_nKind);
        // Appending keeps the saved order, including that of events with equal times. It expects
        // an empty queue, since events already there would stay in front whatever their time.
        // Serials are not saved; MakeEvent hands out new ones in the same order.
        m_lstEventQueue.AddTail(MakeEvent(l_nDay, l_nTime, l_oidCaller, l_oidObject, l_nKind, l_pData));
    }
    return 1;
}
