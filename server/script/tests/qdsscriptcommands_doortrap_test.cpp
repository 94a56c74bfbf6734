#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "gamerules/qdrules.h"
#include "gamerules/qdtwodimarrays.h"
#include "recordingmessage.h"
#include "scriptcommandsfixture.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/twoda.h"

namespace qdv::test {
namespace {

class DoorTrapTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        MakeRules();
        const char* l_pText = "\n\n   DetectDCMod DisarmDCMod TrapScript TrapName\n"
                              "0  20 25 qd_trap_spike 5001\n"
                              "1  30 35 qd_trap_fire 5002\n";
        g_pRules->GetTwoDimArrays()->m_pTraps = std::make_unique<C2DA>();
        g_pRules->GetTwoDimArrays()->m_pTraps->Load2DArrayFromText(l_pText, static_cast<uint32_t>(std::strlen(l_pText)));
        m_app.GetInternal()->m_pMessage = &m_message;
        m_pModule = std::make_unique<CQDSModule>(CTavString("traptest"), 0);
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
        m_pArea = NewArea(0x300);
        m_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
        m_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
        m_pTrigger = new CQDSTrigger(QD_OBJECT_INVALID);
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        g_pRules = nullptr;
        ScriptCommandsTest::TearDown();
    }
    void Set(int32_t a_nCommand, uint32_t a_oidObject, int32_t a_nValue)
    {
        m_vm.PushInteger(a_nValue);
        m_vm.PushObject(a_oidObject);
        ASSERT_EQ(Run(a_nCommand, 2), 0);
    }
    void SetHardness(uint32_t a_oidObject, int32_t a_nValue)
    {
        m_vm.PushObject(a_oidObject);
        m_vm.PushInteger(a_nValue);
        ASSERT_EQ(Run(797, 2), 0);
    }
    CGameEffect* HardnessEffect(CQDSObject* a_pObject)
    {
        for (int32_t i = 0; i < a_pObject->m_lstEffects.num; ++i) {
            if (a_pObject->m_lstEffects[i]->m_nType == 2) {
                return a_pObject->m_lstEffects[i];
            }
        }
        return nullptr;
    }
    // Runs 809 with every argument; answers the id it pushed.
    uint32_t TrapAt(int32_t a_nType, float a_fSize, int32_t a_nFaction, const char* a_pTag = "",
                    uint32_t a_oidArea = 0x300)
    {
        CQDSLocation l_location;
        l_location.m_vPosition[0] = 12.0f;
        l_location.m_vPosition[1] = 14.0f;
        l_location.m_vOrientation[0] = 1.0f;
        l_location.m_oidArea = a_oidArea;
        m_vm.PushString(CTavString(""));
        m_vm.PushString(CTavString("qd_disarm"));
        m_vm.PushInteger(a_nFaction);
        m_vm.PushString(CTavString(a_pTag));
        m_vm.PushFloat(a_fSize);
        PushLocation(l_location);
        m_vm.PushInteger(a_nType);
        EXPECT_EQ(Run(809, 7), 0);
        uint32_t l_oidTrap = 0;
        EXPECT_TRUE(m_vm.PopObject(l_oidTrap));
        return l_oidTrap;
    }
    void TrapOn(uint32_t a_oidObject, int32_t a_nType, int32_t a_nFaction)
    {
        m_vm.PushInteger(a_nFaction);
        m_vm.PushObject(a_oidObject);
        m_vm.PushInteger(a_nType);
        ASSERT_EQ(Run(810, 3), 0);
    }

    RecordingMessage m_message;
    std::unique_ptr<CQDSModule> m_pModule;
    CQDSArea* m_pArea = nullptr;
    CQDSDoor* m_pDoor = nullptr;
    CQDSPlaceable* m_pPlaceable = nullptr;
    CQDSTrigger* m_pTrigger = nullptr;
};

TEST_F(DoorTrapTest, LockSettingsAreFlagsOrClampedDCsOnDoorsAndPlaceables)
{
    struct Case {
        int32_t m_nCommand;
        int32_t m_nGiven;
        int32_t m_nStored;
    };
    for (const Case& l_case : {Case{798, 5, 1}, Case{798, 0, 0}, Case{800, -2, 1}, Case{801, 300, 250},
                               Case{801, -4, 0}, Case{802, 77, 77}}) {
        SCOPED_TRACE(l_case.m_nCommand);
        Set(l_case.m_nCommand, m_pDoor->m_idSelf, l_case.m_nGiven);
        Set(l_case.m_nCommand, m_pPlaceable->m_idSelf, l_case.m_nGiven);
        const int32_t l_nDoor = l_case.m_nCommand == 798   ? m_pDoor->m_bKeyRequired
                                : l_case.m_nCommand == 800 ? m_pDoor->m_bLockable
                                : l_case.m_nCommand == 801 ? m_pDoor->m_nOpenLockDC
                                                           : m_pDoor->m_nCloseLockDC;
        const int32_t l_nPlaceable = l_case.m_nCommand == 798   ? m_pPlaceable->m_bKeyRequired
                                     : l_case.m_nCommand == 800 ? m_pPlaceable->m_bLockable
                                     : l_case.m_nCommand == 801 ? m_pPlaceable->m_nOpenLockDC
                                                                : m_pPlaceable->m_nCloseLockDC;
        EXPECT_EQ(l_nDoor, l_case.m_nStored);
        EXPECT_EQ(l_nPlaceable, l_case.m_nStored);
    }
    // Without its second argument 798 requires the key.
    m_vm.PushObject(m_pDoor->m_idSelf);
    ASSERT_EQ(Run(798, 1), 0);
    EXPECT_EQ(m_pDoor->m_bKeyRequired, 1);
}

TEST_F(DoorTrapTest, TrapSettingsReachEveryTrappedKind)
{
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(m_pDoor), static_cast<CQDSObject*>(m_pPlaceable),
                                  static_cast<CQDSObject*>(m_pTrigger)}) {
        for (const int32_t l_nCommand : {803, 804, 805, 816, 822}) {
            Set(l_nCommand, l_pObject->m_idSelf, 0);
        }
        Set(807, l_pObject->m_idSelf, 999);
        Set(808, l_pObject->m_idSelf, -7);
    }
    EXPECT_EQ(m_pTrigger->m_bTrapDisarmable + m_pTrigger->m_bTrapDetectable + m_pTrigger->m_bTrapOneShot +
                  m_pTrigger->m_bTrapRecoverable + m_pTrigger->m_bTrapActive,
              0);
    EXPECT_EQ(m_pDoor->m_bTrapDisarmable + m_pDoor->m_bTrapActive + m_pPlaceable->m_bTrapOneShot, 0);
    EXPECT_EQ(m_pTrigger->m_nDisarmDC, 250);
    EXPECT_EQ(m_pDoor->m_nDisarmDC, 250);
    EXPECT_EQ(m_pPlaceable->m_nDisarmDC, 250);
    EXPECT_EQ(m_pTrigger->m_nTrapDetectDC, 0);
    // The single-argument forms switch the flag on and set the DC to 1.
    for (const int32_t l_nCommand : {803, 807}) {
        m_vm.PushObject(m_pTrigger->m_idSelf);
        ASSERT_EQ(Run(l_nCommand, 1), 0);
    }
    EXPECT_EQ(m_pTrigger->m_bTrapDisarmable, 1);
    EXPECT_EQ(m_pTrigger->m_nDisarmDC, 1);
}

TEST_F(DoorTrapTest, SavesAreClampedAndHardnessOfOtherKindsReadsMinusOne)
{
    Set(811, m_pDoor->m_idSelf, 300);
    Set(812, m_pDoor->m_idSelf, -3);
    Set(813, m_pPlaceable->m_idSelf, 18);
    EXPECT_EQ(m_pDoor->m_nWill, 250);
    EXPECT_EQ(m_pDoor->m_nReflex, 0);
    EXPECT_EQ(m_pPlaceable->m_nFortitude, 18);
    for (const uint32_t l_oidObject : {m_pTrigger->m_idSelf, 0x4444u}) {
        m_vm.PushObject(l_oidObject);
        ASSERT_EQ(Run(796, 1), 0);
        int32_t l_nHardness = 0;
        ASSERT_TRUE(m_vm.PopInteger(l_nHardness));
        EXPECT_EQ(l_nHardness, -1);
    }
}

TEST_F(DoorTrapTest, HardnessEffectIsMadeUpdatedAndRemoved)
{
    SetHardness(m_pPlaceable->m_idSelf, 300);
    EXPECT_EQ(m_pPlaceable->m_nHardness, 250);
    CGameEffect* l_pEffect = HardnessEffect(m_pPlaceable);
    ASSERT_NE(l_pEffect, nullptr);
    EXPECT_EQ(l_pEffect->GetInteger(0), 4103);
    EXPECT_EQ(l_pEffect->GetInteger(1), 250);
    EXPECT_EQ(l_pEffect->GetDurationType(), CGameEffect::DURATION_PERMANENT);
    EXPECT_EQ(l_pEffect->m_bShowIcon, 0);

    SetHardness(m_pPlaceable->m_idSelf, 10);
    EXPECT_EQ(l_pEffect->GetInteger(1), 10);
    EXPECT_TRUE(Events().empty());

    SetHardness(m_pPlaceable->m_idSelf, 0);
    EXPECT_EQ(m_pPlaceable->m_nHardness, 0);
    const auto l_events = Events();
    ASSERT_EQ(l_events.size(), 1u);
    EXPECT_EQ(l_events[0]->m_nEventId, 14);
    EXPECT_EQ(l_events[0]->m_oidObject, m_pPlaceable->m_idSelf);
    EXPECT_EQ(static_cast<CGameEffect*>(l_events[0]->m_pEventData)->m_nId, l_pEffect->m_nId);

    // A door whose hardness no effect carries only keeps the new value.
    m_pDoor->m_nHardness = 10;
    SetHardness(m_pDoor->m_idSelf, 0);
    EXPECT_EQ(m_pDoor->m_nHardness, 0);
    EXPECT_EQ(Events().size(), 1u);

    // The effect a door makes for the hardness it was loaded with is found like the script's own.
    m_pDoor->m_nHardness = 15;
    m_pDoor->ApplyHardness();
    SetHardness(m_pDoor->m_idSelf, 5);
    ASSERT_NE(HardnessEffect(m_pDoor), nullptr);
    EXPECT_EQ(HardnessEffect(m_pDoor)->GetInteger(1), 5);
}

TEST_F(DoorTrapTest, UsableChangeIsToldOnceAndNeverForAStaticPlaceable)
{
    Set(835, m_pPlaceable->m_idSelf, 1);
    Set(835, m_pPlaceable->m_idSelf, 1);
    EXPECT_EQ(m_pPlaceable->m_bUseable, 1);
    ASSERT_EQ(m_message.m_sent.size(), 1u);
    m_pPlaceable->m_bStatic = 1;
    Set(835, m_pPlaceable->m_idSelf, 0);
    EXPECT_EQ(m_pPlaceable->m_bUseable, 1);
    EXPECT_EQ(m_message.m_sent.size(), 1u);
}

TEST_F(DoorTrapTest, TrapAtALocationIsRefusedUnlessItsArgumentsHold)
{
    const float kNaN = std::nanf("");
    struct Case {
        const char* m_pName;
        int32_t m_nType;
        float m_fSize;
        int32_t m_nFaction;
        uint32_t m_oidArea;
    };
    for (const Case& l_case : {Case{"faction 4", 0, 2.0f, 4, 0x300}, Case{"faction -1", 0, 2.0f, -1, 0x300},
                               Case{"small", 0, 0.5f, 0, 0x300}, Case{"NaN size", 0, kNaN, 0, 0x300},
                               Case{"huge", 0, 1.0e30f, 0, 0x300}, Case{"type = rows", 2, 2.0f, 0, 0x300},
                               Case{"type -1", -1, 2.0f, 0, 0x300}, Case{"no area", 0, 2.0f, 0, 0x4444}}) {
        SCOPED_TRACE(l_case.m_pName);
        EXPECT_EQ(TrapAt(l_case.m_nType, l_case.m_fSize, l_case.m_nFaction, "", l_case.m_oidArea), kInvalid);
    }
    EXPECT_EQ(m_pArea->m_aTrapObjects.num, 0);
}

TEST_F(DoorTrapTest, TrapAtALocationIsATrapTriggerFromTheTableRow)
{
    const uint32_t l_oidTrap = TrapAt(1, 3.0f, 3, "SPIKES");
    CQDGameObject* l_pObject = m_app.GetGameObject(l_oidTrap);
    ASSERT_NE(l_pObject, nullptr);
    CQDSTrigger* l_pTrap = l_pObject->AsServerTrigger();
    ASSERT_NE(l_pTrap, nullptr);
    EXPECT_EQ(l_pTrap->m_bTrapFlag, 1);
    EXPECT_EQ(l_pTrap->m_nTrapType, 1);
    EXPECT_EQ(l_pTrap->m_nTrapDetectDC, 30);
    EXPECT_EQ(l_pTrap->m_nDisarmDC, 35);
    EXPECT_EQ(l_pTrap->m_nFaction, 4);
    EXPECT_EQ(l_pTrap->m_sLocName.m_nStringRef, 5002);
    EXPECT_STREQ(l_pTrap->m_sScripts[CQDSTrigger::SCRIPT_TRAP_TRIGGERED].CStr(), "qd_trap_fire");
    EXPECT_STREQ(l_pTrap->m_sScripts[CQDSTrigger::SCRIPT_DISARM].CStr(), "qd_disarm");
    EXPECT_EQ(l_pTrap->m_oidArea, m_pArea->m_idSelf);
    EXPECT_EQ(m_pArea->m_aTrapObjects.Contains(l_oidTrap), 1);
    EXPECT_EQ(m_pModule->FindObjectByTag(CTavString("SPIKES"), 0), l_oidTrap);
    // A square of half side 3 around (12, 14), its sides along the facing.
    EXPECT_EQ(l_pTrap->IsPointInside(14.9f, 16.9f, 0.0f), 1);
    EXPECT_EQ(l_pTrap->IsPointInside(15.2f, 14.0f, 0.0f), 0);
}

TEST_F(DoorTrapTest, TrapOnAnObjectTakesAnUntrappedDoorOrPlaceable)
{
    m_pPlaceable->SetArea(m_pArea);
    TrapOn(m_pPlaceable->m_idSelf, 0, 1);
    EXPECT_EQ(m_pPlaceable->m_bTrapped, 1);
    EXPECT_EQ(m_pPlaceable->m_nTrapType, 0);
    EXPECT_EQ(m_pPlaceable->m_nTrapDetectDC, 20);
    EXPECT_EQ(m_pPlaceable->m_nTrapFaction, 2);
    EXPECT_STREQ(m_pPlaceable->m_sScripts[CQDSPlaceable::SCRIPT_TRAP_TRIGGERED].CStr(), "qd_trap_spike");
    EXPECT_EQ(m_pArea->m_aTrapObjects.Contains(m_pPlaceable->m_idSelf), 1);

    // Already trapped: the trap stays as it was.
    TrapOn(m_pPlaceable->m_idSelf, 1, 0);
    EXPECT_EQ(m_pPlaceable->m_nTrapType, 0);
    // A static placeable is never trapped; a bad faction or row traps nothing.
    auto* l_pStatic = new CQDSPlaceable(QD_OBJECT_INVALID);
    l_pStatic->m_bStatic = 1;
    TrapOn(l_pStatic->m_idSelf, 0, 0);
    TrapOn(m_pDoor->m_idSelf, 0, 4);
    TrapOn(m_pDoor->m_idSelf, 2, 0);
    EXPECT_EQ(l_pStatic->m_bTrapped, 0);
    EXPECT_EQ(m_pDoor->m_bTrapped, 0);

    TrapOn(m_pDoor->m_idSelf, 1, 0);
    EXPECT_EQ(m_pDoor->m_bTrapped, 1);
    EXPECT_EQ(m_pDoor->m_nDisarmDC, 35);
    EXPECT_STREQ(m_pDoor->m_sScripts[CQDSDoor::SCRIPT_TRAP_TRIGGERED].CStr(), "qd_trap_fire");
}

}  // namespace
}  // namespace qdv::test
