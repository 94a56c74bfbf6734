// A creature's way through a locked transition door into a second area of the module, with the
// game's transition script compiled by our compiler and run by our machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "doorplaceablefixture.h"
#include "gamegeometry/qdtilerecord.h"
#include "gamegeometry/qdwalkmesh.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/virtualmachine.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/textsources.h"

namespace qdv::test {
namespace {

// Runs every script through the machine and keeps the names, in order.
class MachineRunner : public CQDSModule::CScriptRunner {
public:
    explicit MachineRunner(CVirtualMachine& r_vm) : m_vm(r_vm) {}
    void RunScript(const CTavString& a_sName, uint32_t a_oidObject) override
    {
        if (a_sName.IsEmpty()) {
            return;
        }
        m_runs.emplace_back(a_sName.CStr());
        m_vm.RunScript(a_sName, a_oidObject, 1);
    }
    void RunScriptSituation(CScriptSituation* a_pSituation, uint32_t a_oidObject) override
    {
        m_vm.RunScriptSituation(a_pSituation, a_oidObject, 1);
    }
    CVirtualMachine& m_vm;
    std::vector<std::string> m_runs;
};

// The commands the transition script calls at their numbers; unused ones in between.
std::string TransitionSpecification()
{
    const std::map<int32_t, std::string> l_used = {
        {6, "void AssignCommand(object oTarget, action aCode);"},
        {196, "void ActionJumpToObject(object oTarget, int nWalk = 1);"},
        {198, "object GetTransitionTarget(object oTransition);"},
        {326, "object GetClickingObject();"},
    };
    std::string l_sText = "#define ENGINE_NUM_STRUCTURES 5\n#define ENGINE_STRUCTURE_0 effect\n"
                          "#define ENGINE_STRUCTURE_1 event\n#define ENGINE_STRUCTURE_2 location\n"
                          "#define ENGINE_STRUCTURE_3 talent\n#define ENGINE_STRUCTURE_4 itemproperty\n";
    for (int32_t i = 0; i <= 326; ++i) {
        auto l_it = l_used.find(i);
        l_sText += l_it != l_used.end() ? l_it->second + "\n" : "void Unused" + std::to_string(i) + "();\n";
    }
    return l_sText;
}

constexpr const char* kTransitionScript = "void main()\n"
                                          "{\n"
                                          "    object oClicker = GetClickingObject();\n"
                                          "    object oTarget = GetTransitionTarget(OBJECT_SELF);\n"
                                          "    AssignCommand(oClicker, ActionJumpToObject(oTarget));\n"
                                          "}\n";

// Two areas of the module: the first holds the locked gate at (25, 25) facing +y, a transition to
// the door tagged "Far_Gate" at (15, 15) of the second.
class DoorTransitionTest : public DoorPlaceableTest {
protected:
    void SetUp() override
    {
        DoorPlaceableTest::SetUp();
        m_compiler.SetSourceLoader(&m_sources);
        m_compiler.SetGenerateDebuggerOutput(0);
        m_sources.Add("transitionspec", TransitionSpecification());
        m_compiler.SetIdentifierSpecification("transitionspec");
        m_sources.Add("qd_g0_transition", kTransitionScript);
        ASSERT_EQ(m_compiler.CompileFile("qd_g0_transition"), 0) << m_compiler.GetLastError().CStr();
        ASSERT_EQ(m_pResMan->RemoveResourceDirectory("OVERRIDE:"), 1);
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);

        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
        m_pModule->m_pScriptRunner = &m_machineRunner;
        // Creatures run the situations queued for them on the process's machine.
        g_pVirtualMachine = &m_vm;

        // Floor tiles join their neighbours for the path search (the first area takes them again).
        m_pRecords->Get(kGeneratedFloor)->GetWalkMesh()->SetPathNode('A');
        PlaceGeneratedTiles(*m_pArea, *m_pRecords, 4, 4, MakeTiles(), kLevelStep);
        m_pSecondOwner = std::make_unique<CQDSArea>(CResRef("doob"), 0, QD_OBJECT_INVALID);
        PlaceGeneratedTiles(*m_pSecondOwner, *m_pRecords, 4, 4, MakeTiles(), kLevelStep);
        m_pModule->m_aAreaIds.Add(m_pArea->m_idSelf);
        m_pModule->m_aAreaIds.Add(m_pSecondOwner->m_idSelf);
        m_pArea->m_nPlayersInArea = 1;
        m_pSecondOwner->m_nPlayersInArea = 1;

        m_pGate = NewDoor(1, 25.0f, 25.0f, 0.0f, 1.0f);
        m_pGate->m_bLocked = 1;
        m_pGate->m_sKeyName = "Gate_Key";
        m_pGate->m_nLinkedToFlags = 1;
        m_pGate->m_sLinkedTo = "Far_Gate";
        m_pFar = new CQDSDoor;
        m_pFar->m_nAppearance = 1;
        m_pFar->LoadWalkMesh();
        m_pFar->SetOrientation(1.0f, 0.0f, 0.0f);
        m_pFar->AddToArea(m_pSecondOwner.get(), 15.0f, 15.0f, kLevelStep, 0);
        m_pFar->m_sTag = "Far_Gate";
        m_pModule->AddObjectToTagTable(m_pFar->m_sTag, m_pFar->m_idSelf);
    }
    void TearDown() override
    {
        m_pModule->m_pScriptRunner = nullptr;
        g_pVirtualMachine = nullptr;
        m_pMaster->ClearEventQueue();
        m_pModule->m_aAreaIds.SetSize(0);
        m_pSecondOwner.reset();
        DoorPlaceableTest::TearDown();
    }

    TextSources m_sources;
    CScriptCompiler m_compiler;
    CQDSScriptCommands m_commands;
    CVirtualMachine m_vm;
    MachineRunner m_machineRunner{m_vm};
    std::unique_ptr<CQDSArea> m_pSecondOwner;
    CQDSDoor* m_pGate = nullptr;
    CQDSDoor* m_pFar = nullptr;
};

TEST_F(DoorTransitionTest, ACreatureUnlocksOpensAndWalksThroughTheGateIntoTheSecondArea)
{
    CQDSCreature* l_pTraveller = NewCreature();
    l_pTraveller->AddToArea(m_pArea, 25.0f, 33.0f, kLevelStep, 1);
    CQDSItem* l_pKey = NewItem(kTrinket);
    l_pKey->SetItemTag(CTavString("Gate_Key"));
    CQDSItem* l_pPlaced = l_pKey;
    ASSERT_EQ(l_pTraveller->m_pItemRepository->AddItem(l_pPlaced, 255, 255, 0), 1);
    l_pKey->m_oidPossessor = l_pTraveller->m_idSelf;

    // Unlock and open (each walks up to the door first), then walk into the transition.
    ASSERT_EQ(l_pTraveller->AddAction38(m_pGate->m_idSelf, QD_OBJECT_INVALID, 0), 1);
    ASSERT_EQ(l_pTraveller->AddOpenAction(m_pGate->m_idSelf, 0), 1);
    ASSERT_EQ(l_pTraveller->AddMoveToPointAction(CQDSObject::kNewGroup, 25.0f, 25.0f, kLevelStep, m_pArea->m_idSelf,
                                                 m_pGate->m_idSelf, 0, 0.0f, 0.0f),
              1);
    // AI updates 100 ms of world time apart, every event delivered in between.
    l_pTraveller->m_bSpawnScriptFired = 1;
    m_pMaster->AddObject(l_pTraveller, 2);
    bool l_bWalked = false;
    for (uint32_t l_nTime = 1100; l_nTime < 60000 && l_pTraveller->GetActionQueue().GetHeadPos() != nullptr;
         l_nTime += 100) {
        m_app.GetWorldTimer()->SetWorldTimeByDay(3, l_nTime, 0);
        l_pTraveller->AIUpdate();
        Deliver();
        l_bWalked = l_bWalked || l_pTraveller->m_vPosition[1] < 32.0f;
    }
    EXPECT_TRUE(l_bWalked);
    EXPECT_EQ(m_pGate->m_bLocked, 0);
    EXPECT_EQ(m_pGate->GetOpenState(), 1);
    EXPECT_EQ(m_pGate->m_oidLastActor, l_pTraveller->m_idSelf);
    EXPECT_STREQ(m_pGate->m_sScripts[CQDSDoor::SCRIPT_CLICK].CStr(), "QD_G0_Transition");
    EXPECT_EQ(std::count(m_machineRunner.m_runs.begin(), m_machineRunner.m_runs.end(), "QD_G0_Transition"), 1);
    EXPECT_EQ(l_pTraveller->m_oidArea, m_pSecondOwner->m_idSelf);
    EXPECT_NEAR(l_pTraveller->m_vPosition[0], 15.0f, 3.0f);
    EXPECT_NEAR(l_pTraveller->m_vPosition[1], 15.0f, 3.0f);
}

// A player's creature runs no blocked script: sent into the closed gate, it opens the gate that
// stops it and goes on through, as a player who clicks the door expects. A locked gate it has no
// key for stays shut, and the creature waits before it.
TEST_F(DoorTransitionTest, APlayersCreatureSentThroughAClosedGateOpensItAndGoesThrough)
{
    for (const bool l_bLocked : {false, true}) {
        SCOPED_TRACE(l_bLocked ? "locked" : "unlocked");
        m_pGate->m_bLocked = l_bLocked ? 1 : 0;
        m_pGate->SetOpenState(0);
        CQDSCreature* l_pTraveller = NewCreature();
        l_pTraveller->AddToArea(m_pArea, 25.0f, 33.0f, kLevelStep, 1);
        AddPlayer(l_bLocked ? 2 : 1, l_pTraveller);
        ASSERT_EQ(l_pTraveller->AddMoveToPointAction(CQDSObject::kNewGroup, 25.0f, 25.0f, kLevelStep,
                                                     m_pArea->m_idSelf, m_pGate->m_idSelf, 0, 0.0f, 0.0f),
                  1);
        l_pTraveller->m_bSpawnScriptFired = 1;
        m_pMaster->AddObject(l_pTraveller, 2);
        for (uint32_t l_nTime = 1100; l_nTime < 30000 && l_pTraveller->GetActionQueue().GetHeadPos() != nullptr;
             l_nTime += 100) {
            m_app.GetWorldTimer()->SetWorldTimeByDay(3, l_nTime, 0);
            l_pTraveller->AIUpdate();
            Deliver();
        }
        if (l_bLocked) {
            EXPECT_EQ(m_pGate->GetOpenState(), 0);
            EXPECT_EQ(l_pTraveller->m_oidArea, m_pArea->m_idSelf);
            EXPECT_NE(l_pTraveller->GetActionQueue().GetHeadPos(), nullptr) << "the walk waits before the gate";
        } else {
            EXPECT_NE(m_pGate->GetOpenState(), 0);
            // A player's creature leaves the first area and waits between the two for its client.
            EXPECT_NE(l_pTraveller->m_oidArea, m_pArea->m_idSelf);
            EXPECT_EQ(std::count(m_machineRunner.m_runs.begin(), m_machineRunner.m_runs.end(), "QD_G0_Transition"), 1);
        }
        l_pTraveller->ClearAllActions();
    }
}

TEST_F(DoorTransitionTest, TheScriptsQueriesAnswerTheClickerAndAFreshTargetAfterTheOldOneIsGone)
{
    auto Query = [&](int32_t a_nCommand, uint32_t a_oidRunner, int32_t a_bValid, const uint32_t* a_pArgument) {
        m_commands.m_oidObjectRunScript = a_oidRunner;
        m_commands.m_bValidObjectRunScript = a_bValid;
        if (a_pArgument != nullptr) {
            EXPECT_EQ(m_vm.PushObject(*a_pArgument), 1);
        }
        EXPECT_EQ(m_commands.RunCommand(a_nCommand, a_pArgument != nullptr ? 1 : 0), CQDSScriptCommands::kOk);
        uint32_t l_oidResult = 0;
        EXPECT_EQ(m_vm.PopObject(l_oidResult), 1);
        return l_oidResult;
    };
    constexpr uint32_t kNone = CQDSScriptCommands::kInvalidObject;
    CQDSCreature* l_pClicker = NewCreature();
    m_pGate->m_oidLastActor = l_pClicker->m_idSelf;
    m_pModule->m_oidEnteringObject = l_pClicker->m_idSelf;
    m_pArea->m_oidLastEntered = m_pGate->m_idSelf;
    for (const int32_t l_nCommand : {25, 326}) {
        SCOPED_TRACE(l_nCommand);
        EXPECT_EQ(Query(l_nCommand, m_pGate->m_idSelf, 1, nullptr), l_pClicker->m_idSelf);
        EXPECT_EQ(Query(l_nCommand, m_pModule->m_idSelf, 1, nullptr), l_pClicker->m_idSelf);
        EXPECT_EQ(Query(l_nCommand, m_pArea->m_idSelf, 1, nullptr), m_pGate->m_idSelf);
        EXPECT_EQ(Query(l_nCommand, l_pClicker->m_idSelf, 1, nullptr), kNone) << "a creature records no entries";
        EXPECT_EQ(Query(l_nCommand, m_pGate->m_idSelf, 0, nullptr), kNone) << "not run by an object";
    }

    const uint32_t l_oidGate = m_pGate->m_idSelf;
    const uint32_t l_oidClicker = l_pClicker->m_idSelf;
    EXPECT_EQ(Query(198, l_oidGate, 1, &l_oidGate), m_pFar->m_idSelf);
    EXPECT_EQ(Query(198, l_oidGate, 1, &l_oidClicker), kNone);
    // The far door goes; another door takes its tag: the stale id is looked up again and kept.
    delete m_pFar;
    m_pFar = new CQDSDoor;
    m_pFar->m_sTag = "Far_Gate";
    m_pModule->AddObjectToTagTable(m_pFar->m_sTag, m_pFar->m_idSelf);
    EXPECT_EQ(Query(198, l_oidGate, 1, &l_oidGate), m_pFar->m_idSelf);
    EXPECT_EQ(m_pGate->m_oidLinkedTo, m_pFar->m_idSelf);
    m_pGate->m_nLinkedToFlags = 0;
    EXPECT_EQ(Query(198, l_oidGate, 1, &l_oidGate), kNone) << "no longer a transition";
}

}  // namespace
}  // namespace qdv::test
