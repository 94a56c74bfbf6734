// Fuzz target for the object state of saved games and area files: arbitrary bytes are loaded as a
// GFF and its root as a server object's state ("EffectList", local variables and "ActionList"), as
// a location and as a talent.
//
// For every input that loads as a GFF:
//   1. a creature (found by the server's object array, so the player lookups of saving run) loads
//      the root as its state; no node may hold more than 12 parameters;
//   2. the group queries walk the queue; its state is saved into a new GFF and loaded by a second
//      object, whose queue must match node for node (action, group, parameter types and values);
//   3. the location and the talent read from the root must read back the same after a save;
//   4. clearing the queue must leave it empty;
//   5. the loaded effects are sorted by type, none is equipped, none holds more integers than the
//      limit; the second object holds exactly the effects not marked SkipOnLoad, in the same order
//      and with the same fields; the list update and the bounded removals end;
//   6. the root's "ExpressionList" loads (every record within the caps), reads back the same after
//      a save, and each record answers a match of its own pattern text without failing;
//   7. the root's "EventQueue" loads into an AI master, is saved and loaded by a second one, and
//      both queues must match event by event (time, objects, kind, whether data came with it).
// The AI master's effect list handler keeps every effect of a known type, so that the list fills.
// Stored scripts in parameters go through the script machine, which exists here. Any broken
// promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/objectstate (an object with variables of every type and queued actions with
// parameters of every type, a stored script among them, plus a location and a talent; an effect
// list; an event queue with an event of every kind 1 to 27 and its data; an expression list of two
// patterns) and the GFF seeds of
// fuzz/corpus/gff; give a fresh folder first so new inputs do not land among them:
//   mkdir -p build-fuzz-obj/corpus-objectstate
//   build-fuzz-obj/fuzz/objectstate_fuzz -max_total_time=300 build-fuzz-obj/corpus-objectstate fuzz/corpus/objectstate fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "gamerules/qdworldtimer.h"
#include "servercreature/qdscreature.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdseffectlisthandler.h"
#include "serverobject/serveraimaster.h"
#include "serverobject/qdslistenpattern.h"
#include "serverobject/qdslocation.h"
#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"
#include "fuzzserver.h"

namespace {

using qdv::fuzz::Check;

bool SameBits(float a_fLeft, float a_fRight)
{
    uint32_t l_nLeft = 0;
    uint32_t l_nRight = 0;
    std::memcpy(&l_nLeft, &a_fLeft, sizeof(l_nLeft));
    std::memcpy(&l_nRight, &a_fRight, sizeof(l_nRight));
    return l_nLeft == l_nRight;
}

bool SameNode(const CQDSActionNode& a_left, const CQDSActionNode& a_right, bool a_bCompareGroups)
{
    if (a_left.m_nActionId != a_right.m_nActionId || a_left.m_nParamCount != a_right.m_nParamCount ||
        (a_bCompareGroups && a_left.m_nGroupId != a_right.m_nGroupId)) {
        return false;
    }
    for (int i = 0; i < a_left.m_nParamCount; ++i) {
        if (a_left.m_lstParamTypes[i] != a_right.m_lstParamTypes[i]) {
            return false;
        }
        switch (a_left.m_lstParamTypes[i]) {
        case CQDSActionNode::PARAM_INTEGER:
        case CQDSActionNode::PARAM_OBJECT:
            if (a_left.m_lstParamValues[i].m_nBits != a_right.m_lstParamValues[i].m_nBits) {
                return false;
            }
            break;
        case CQDSActionNode::PARAM_FLOAT:
            if (!SameBits(a_left.GetFloat(i), a_right.GetFloat(i))) {
                return false;
            }
            break;
        case CQDSActionNode::PARAM_STRING:
            if (a_left.GetString(i) == nullptr || a_right.GetString(i) == nullptr ||
                *a_left.GetString(i) != *a_right.GetString(i)) {
                return false;
            }
            break;
        default:
            break;
        }
    }
    return true;
}

bool SameEffect(const CGameEffect& a_left, const CGameEffect& a_right)
{
    if (a_left.m_nId != a_right.m_nId || a_left.m_nType != a_right.m_nType ||
        a_left.m_nSubType != a_right.m_nSubType || !SameBits(a_left.m_fDuration, a_right.m_fDuration) ||
        a_left.m_nExpireDay != a_right.m_nExpireDay || a_left.m_nExpireTime != a_right.m_nExpireTime ||
        a_left.m_nSpellId != a_right.m_nSpellId || a_left.GetNumIntegers() != a_right.GetNumIntegers()) {
        return false;
    }
    for (int32_t i = 0; i < a_left.GetNumIntegers(); ++i) {
        if (a_left.GetInteger(i) != a_right.GetInteger(i)) {
            return false;
        }
    }
    for (int32_t i = 0; i < CGameEffect::kStrings; ++i) {
        if (a_left.GetString(i) != a_right.GetString(i)) {
            return false;
        }
    }
    return true;
}

void CheckEffects(const CQDSObject& a_object)
{
    for (int32_t i = 0; i < a_object.m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = a_object.m_lstEffects[i];
        Check(l_pEffect->GetNumIntegers() >= 0 && l_pEffect->GetNumIntegers() <= CGameEffect::kMaxIntegers);
        Check(l_pEffect->GetDurationType() != CGameEffect::DURATION_EQUIPPED);
        Check(i == 0 || a_object.m_lstEffects[i - 1]->m_nType <= l_pEffect->m_nType);
    }
}

void CheckExpressions(CResGFF* a_pGFF, CResGFFStructRef* a_pRoot, CQDSObject& r_first, CQDSObject& r_second)
{
    r_first.LoadExpressions(a_pGFF, a_pRoot);
    Check(r_first.m_lstExpressions.num <= CQDSObject::kMaxExpressions);
    for (int32_t i = 0; i < r_first.m_lstExpressions.num; ++i) {
        CQDSListenPattern* l_pRecord = r_first.m_lstExpressions[i];
        Check(l_pRecord->m_sPattern.GetLength() <= CQDSObject::kMaxExpressionLength);
        const int32_t l_nMatched = l_pRecord->Match(l_pRecord->m_sPattern, 1);
        Check(l_nMatched == 0 || l_nMatched == 1);
        Check(l_nMatched == 0 || l_pRecord->m_lstCaptured.num >= 1);
    }
    CResGFF l_saved;
    CResGFFStructRef l_savedRoot;
    Check(l_saved.CreateGFFFile(&l_savedRoot, "GFF ", "V3.2") == 1);
    Check(r_first.SaveExpressions(&l_saved, &l_savedRoot) == 1);
    r_second.LoadExpressions(&l_saved, &l_savedRoot);
    Check(r_second.m_lstExpressions.num == r_first.m_lstExpressions.num);
    for (int32_t i = 0; i < r_first.m_lstExpressions.num; ++i) {
        Check(r_second.m_lstExpressions[i]->m_nNumber == r_first.m_lstExpressions[i]->m_nNumber);
        Check(r_second.m_lstExpressions[i]->m_sPattern == r_first.m_lstExpressions[i]->m_sPattern);
    }
}

// The script machine the objects' expressions run on, made before the server and dropped after it.
struct ScriptMachine {
    ScriptMachine()
    {
        m_pVM = std::make_unique<CVirtualMachine>();
        g_pVirtualMachine = m_pVM.get();
    }
    ~ScriptMachine() { g_pVirtualMachine = nullptr; }

    // The installation folder that ".\" stands for, where the script machine's settings land.
    qdv::test::TempInstall m_install;
    std::unique_ptr<CVirtualMachine> m_pVM;
};

struct Harness : ScriptMachine, qdv::fuzz::ServerWithMaster {
    Harness() : ServerWithMaster(new qdv::fuzz::KeepingHandler)
    {
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        if (!l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
            return;
        }
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);

        CQDSCreature l_first(QD_OBJECT_INVALID, 1);
        l_first.LoadObjectState(&l_gff, &l_root);
        CheckEffects(l_first);
        CTavLinkedList<CQDSActionNode>& l_queue = l_first.GetActionQueue();
        bool l_bGroupsComparable = true;
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            const CQDSActionNode* l_pNode = l_queue.GetAtPos(l_pos);
            Check(l_pNode->m_nParamCount <= CQDSActionNode::kMaxParams);
            // A group handed out as 0xfffe reads back as "the last group" in another object.
            l_bGroupsComparable &= static_cast<uint16_t>(l_pNode->m_nGroupId) != CQDSObject::kLastGroup;
        }
        const int32_t l_nRuns = l_first.GetGroupCount();
        Check(l_nRuns <= l_queue.Count());
        Check((l_nRuns == 0) == (l_queue.Count() == 0));
        for (int32_t l_nRun = 0; l_nRun < l_nRuns && l_nRun < 8; ++l_nRun) {
            TavListPos l_pos = l_first.GetGroupPosition(l_nRun);
            Check(l_pos != nullptr);
            CQDSActionNode* l_pMain = nullptr;
            const uint16_t l_nAction = l_first.GetGroupAction(static_cast<uint16_t>(l_queue.GetAtPos(l_pos)->m_nGroupId), l_pMain);
            Check((l_nAction == CQDSObject::kNoAction) == (l_pMain == nullptr));
        }

        CResGFF l_saved;
        CResGFFStructRef l_savedRoot;
        Check(l_saved.CreateGFFFile(&l_savedRoot, "GFF ", "V3.2") == 1);
        l_first.SaveObjectState(&l_saved, &l_savedRoot);
        CQDSCreature l_second(QD_OBJECT_INVALID, 0);
        l_second.LoadObjectState(&l_saved, &l_savedRoot);
        CTavLinkedList<CQDSActionNode>& l_again = l_second.GetActionQueue();
        Check(l_again.Count() == l_queue.Count());
        TavListPos l_posAgain = l_again.GetHeadPos();
        for (TavListPos l_pos = l_queue.GetHeadPos(); l_pos != nullptr; l_queue.GetNext(l_pos)) {
            Check(SameNode(*l_queue.GetAtPos(l_pos), *l_again.GetAtPos(l_posAgain), l_bGroupsComparable));
            l_again.GetNext(l_posAgain);
        }
        Check(l_second.m_cLocalVariables.Count() == l_first.m_cLocalVariables.Count());
        CheckEffects(l_second);
        int32_t l_nAgain = 0;
        for (int32_t i = 0; i < l_first.m_lstEffects.num; ++i) {
            const CGameEffect* l_pEffect = l_first.m_lstEffects[i];
            if (l_pEffect->m_bSkipOnLoad != 0) {
                continue;
            }
            Check(l_nAgain < l_second.m_lstEffects.num);
            Check(SameEffect(*l_pEffect, *l_second.m_lstEffects[l_nAgain]));
            ++l_nAgain;
        }
        Check(l_nAgain == l_second.m_lstEffects.num);
        l_second.UpdateEffectList(l_first.m_lstEffects.num > 0 ? l_first.m_lstEffects[0]->m_nExpireDay : 0, 1000);
        l_second.ExpireEffectsOfDuration(CGameEffect::DURATION_TEMPORARY);
        l_second.ExpireEffectsOfDuration(CGameEffect::DURATION_PERMANENT);
        CheckEffects(l_second);
        m_pMaster->ClearEventQueue();

        CQDSLocation l_location;
        l_location.LoadFromGFF(&l_gff, &l_root);
        CQDSTalent l_talent;
        l_talent.LoadFromGFF(&l_gff, &l_root);
        CResGFF l_values;
        CResGFFStructRef l_valuesRoot;
        Check(l_values.CreateGFFFile(&l_valuesRoot, "GFF ", "V3.2") == 1);
        CResGFFStructRef l_locationStruct;
        CResGFFStructRef l_talentStruct;
        Check(l_values.AddStruct(&l_locationStruct, &l_valuesRoot, "Location", 0) == 1);
        Check(l_values.AddStruct(&l_talentStruct, &l_valuesRoot, "Talent", 0) == 1);
        Check(l_location.SaveToGFF(&l_values, &l_locationStruct) == 1);
        Check(l_talent.SaveToGFF(&l_values, &l_talentStruct) == 1);
        CQDSLocation l_locationAgain;
        l_locationAgain.LoadFromGFF(&l_values, &l_locationStruct);
        CQDSTalent l_talentAgain;
        l_talentAgain.LoadFromGFF(&l_values, &l_talentStruct);
        Check(l_talentAgain == l_talent);
        Check(l_locationAgain.m_oidArea == l_location.m_oidArea);
        for (int i = 0; i < 3; ++i) {
            Check(SameBits(l_locationAgain.m_vPosition[i], l_location.m_vPosition[i]));
            Check(SameBits(l_locationAgain.m_vOrientation[i], l_location.m_vOrientation[i]));
        }

        l_first.ClearAllActions();
        Check(l_first.GetActionQueue().Count() == 0);

        CheckExpressions(&l_gff, &l_root, l_first, l_second);

        CServerAIMaster l_events;
        l_events.m_pOwner = m_app.GetInternal();
        l_events.LoadEventQueue(&l_gff, &l_root);
        CResGFF l_eventsSaved;
        CResGFFStructRef l_eventsRoot;
        Check(l_eventsSaved.CreateGFFFile(&l_eventsRoot, "GFF ", "V3.2") == 1);
        l_events.SaveEventQueue(&l_eventsSaved, &l_eventsRoot);
        CServerAIMaster l_eventsAgain;
        l_eventsAgain.m_pOwner = m_app.GetInternal();
        l_eventsAgain.LoadEventQueue(&l_eventsSaved, &l_eventsRoot);
        Check(l_eventsAgain.GetEventCount() == l_events.GetEventCount());
        CTavLinkedList<CServerAIEvent>& l_eventList = l_events.GetEventQueue();
        CTavLinkedList<CServerAIEvent>& l_eventListAgain = l_eventsAgain.GetEventQueue();
        TavListPos l_eventPosAgain = l_eventListAgain.GetHeadPos();
        for (TavListPos l_pos = l_eventList.GetHeadPos(); l_pos != nullptr; l_eventList.GetNext(l_pos)) {
            const CServerAIEvent* l_pEvent = l_eventList.GetAtPos(l_pos);
            const CServerAIEvent* l_pAgain = l_eventListAgain.GetAtPos(l_eventPosAgain);
            Check(l_pEvent->m_nDay == l_pAgain->m_nDay && l_pEvent->m_nTimeOfDay == l_pAgain->m_nTimeOfDay &&
                  l_pEvent->m_oidObject == l_pAgain->m_oidObject && l_pEvent->m_oidCaller == l_pAgain->m_oidCaller &&
                  l_pEvent->m_nEventId == l_pAgain->m_nEventId &&
                  (l_pEvent->m_pEventData == nullptr) == (l_pAgain->m_pEventData == nullptr));
            l_eventListAgain.GetNext(l_eventPosAgain);
        }
        l_events.ClearEventQueue();
        l_eventsAgain.ClearEventQueue();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Destroyed at exit, which removes its temporary installation.
    static Harness s_harness;
    if (a_nSize > (1u << 20)) {
        return 0;
    }
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
