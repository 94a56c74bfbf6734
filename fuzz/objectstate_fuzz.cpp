// Fuzz target for the object state of saved games and area files: arbitrary bytes are loaded as a
// GFF and its root as a server object's state (local variables and "ActionList"), as a location
// and as a talent.
//
// For every input that loads as a GFF:
//   1. a creature (found by the server's object array, so the player lookups of saving run) loads
//      the root as its state; no node may hold more than 12 parameters;
//   2. the group queries walk the queue; its state is saved into a new GFF and loaded by a second
//      object, whose queue must match node for node (action, group, parameter types and values);
//   3. the location and the talent read from the root must read back the same after a save;
//   4. clearing the queue must leave it empty.
// Stored scripts in parameters go through the script machine, which exists here. Any broken
// promise aborts, so the fuzzer reports it like a crash.
//
// Seeds: fuzz/corpus/objectstate (an object with variables of every type and queued actions with
// parameters of every type, a stored script among them, plus a location and a talent) and the GFF
// seeds of fuzz/corpus/gff; give a fresh folder first so new inputs do not land among them:
//   mkdir -p build-fuzz-obj/corpus-objectstate
//   build-fuzz-obj/fuzz/objectstate_fuzz -max_total_time=300 build-fuzz-obj/corpus-objectstate \
//       fuzz/corpus/objectstate fuzz/corpus/gff
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverobject/qdscreature.h"
#include "serverobject/qdslocation.h"
#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"

namespace {

void Check(bool a_bPromise)
{
    if (!a_bPromise) {
        std::abort();
    }
}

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

struct Harness {
    Harness()
    {
        m_pVM = std::make_unique<CVirtualMachine>();
        g_pVirtualMachine = m_pVM.get();
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        m_manager.SetServerApp(&m_app);
    }
    ~Harness()
    {
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
        g_pVirtualMachine = nullptr;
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
    }

    // The installation folder that ".\" stands for, where the script machine's settings land.
    qdv::test::TempInstall m_install;
    std::unique_ptr<CVirtualMachine> m_pVM;
    CQDAppManager m_manager;
    CServerTavApp m_app;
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
