/*
 * Checks script commands that read back what the engine recorded about an event: who acquired an
 * item, who opened a door, who attacked last. A test writes ids or numbers straight into server
 * objects, runs a command by number through the fixture, and pops the answer off the virtual
 * machine's stack. Commands without an argument read the object set by RunAs or the current
 * module, so that must be in place first; the others need their object pushed before the call.
 * Most recorded ids are made-up values that no object here is created for, so a right answer shows
 * the stored id came through unchanged.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scriptcommandsfixture.h"
#include "servermodule/qdsmodule.h"
#include "serverstats/qdscreaturestats.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// The helpers here run a command and pop its result in one step. They use EXPECT rather than
// ASSERT, so a failing command is reported with its number and the rest of a table still runs.
class EventQueryTest : public ScriptCommandsTest {
protected:
    // The caller pushes the arguments first; a_nArguments only tells the command how many of the
    // values on the stack are its own.
    uint32_t ObjectOf(int32_t a_nCommand, int32_t a_nArguments = 0)
    {
        EXPECT_EQ(Run(a_nCommand, a_nArguments), 0) << a_nCommand;
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1) << a_nCommand;
        return l_oid;
    }
    int32_t IntOf(int32_t a_nCommand, int32_t a_nArguments = 0)
    {
        EXPECT_EQ(Run(a_nCommand, a_nArguments), 0) << a_nCommand;
        // None of the tests expects -12345, so a command that pushes no integer also fails the
        // caller's comparison instead of passing as 0.
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1) << a_nCommand;
        return l_nValue;
    }
    // Takes ownership of the popped structure, which arrives as an untyped pointer; the unique_ptr
    // deletes it when the test is done with it. The cast is right only for commands that answer a
    // location.
    std::unique_ptr<CQDSLocation> LocationOf(int32_t a_nCommand)
    {
        EXPECT_EQ(Run(a_nCommand, 0), 0);
        void* l_pData = nullptr;
        EXPECT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pData), 1);
        return std::unique_ptr<CQDSLocation>(static_cast<CQDSLocation*>(l_pData));
    }
    CQDSModule* NewModule()
    {
        auto* l_pModule = new CQDSModule(CTavString("testmod"), 0);
        // Storing the id is what makes this the current module. Until then the module queries give
        // their defaults, which the first test relies on by asking before it calls this helper.
        m_app.GetInternal()->m_nModuleId = l_pModule->m_idSelf;
        return l_pModule;
    }
};

TEST_F(EventQueryTest, ModuleFieldsAndTheirDefaultsWithoutAModule)
{
    // Pairs a command with the field it should read. The pointer to member lets one table drive
    // both the writing and the checking, so a new command needs only a new row.
    struct Case {
        int32_t m_nCommand;
        uint32_t CQDSModule::*m_pField;
    };
    const Case l_aCases[] = {
        {282, &CQDSModule::m_oidAcquiredItem},      {283, &CQDSModule::m_oidItemAcquiredBy},
        {707, &CQDSModule::m_oidItemAcquiredFrom},  {292, &CQDSModule::m_oidUnacquiredItem},
        {293, &CQDSModule::m_oidItemLostBy},        {291, &CQDSModule::m_oidDeadPlayer},
        {410, &CQDSModule::m_oidDyingPlayer},       {419, &CQDSModule::m_oidRespawningPlayer},
        {506, &CQDSModule::m_oidRestingPlayer},     {542, &CQDSModule::m_oidLevellingUpPlayer},
        {693, &CQDSModule::m_oidCutsceneAborter},   {439, &CQDSModule::m_oidActivatedItem},
        {440, &CQDSModule::m_oidItemActivator},     {442, &CQDSModule::m_oidActivationTarget},
    };
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(ObjectOf(l_case.m_nCommand), kInvalid) << l_case.m_nCommand;
    }
    // The two integer queries have no invalid object to fall back on and answer 0 without a
    // module.
    EXPECT_EQ(IntOf(579), 0);
    EXPECT_EQ(IntOf(508), 0);

    CQDSModule* l_pModule = NewModule();
    // Before the first event the fields answer the invalid object.
    EXPECT_EQ(ObjectOf(282), kInvalid);
    uint32_t l_oidValue = 0x100;
    for (const Case& l_case : l_aCases) {
        // Every field gets its own id, from 0x101 for command 282 to 0x10e for command 442, so a
        // command that reads a neighbouring field fails.
        l_pModule->*l_case.m_pField = ++l_oidValue;
    }
    l_pModule->m_nAcquiredStackSize = 12;
    l_pModule->m_nRestEventType = 2;
    // Back to the same start, so that the second pass counts through the same ids in table order.
    // Both loops must walk the table the same way.
    l_oidValue = 0x100;
    for (const Case& l_case : l_aCases) {
        EXPECT_EQ(ObjectOf(l_case.m_nCommand), ++l_oidValue) << l_case.m_nCommand;
    }
    EXPECT_EQ(IntOf(579), 12);
    EXPECT_EQ(IntOf(508), 2);
    // Each query must leave nothing behind; a surplus value from any call above would still be on
    // the stack here.
    EXPECT_EQ(StackSize(), 0);
}

TEST_F(EventQueryTest, ActivationTargetFacesAwayFromTheActivator)
{
    CQDSModule* l_pModule = NewModule();
    CQDSCreature* l_pActivator = NewCreature();
    l_pActivator->m_vPosition[0] = 10.0f;
    l_pActivator->m_vPosition[1] = 10.0f;
    l_pModule->m_oidItemActivator = l_pActivator->m_idSelf;
    // Just an id: the test creates no area, so the location has to carry the stored value as it
    // is.
    l_pModule->m_oidActivationTargetArea = 0x900;
    struct Case {
        float m_vTarget[3];
        float m_vFacing[3];
    };
    // The facing is the unit vector from the activator to the target. From (10, 10) to (13, 14)
    // the difference is (3, 4) with length 5, which gives (0.6, 0.8). In the second case the
    // target is the activator's own position, the length is 0, and the facing must be zero rather
    // than the result of a division by zero.
    for (const Case& l_case : {Case{{13.0f, 14.0f, 0.0f}, {0.6f, 0.8f, 0.0f}}, Case{{10.0f, 10.0f, 0.0f}, {0, 0, 0}}}) {
        for (int i = 0; i < 3; ++i) {
            l_pModule->m_vActivationTargetPosition[i] = l_case.m_vTarget[i];
        }
        std::unique_ptr<CQDSLocation> l_pLocation = LocationOf(441);
        EXPECT_EQ(l_pLocation->m_oidArea, 0x900u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(l_pLocation->m_vPosition[i], l_case.m_vTarget[i]);
            EXPECT_NEAR(l_pLocation->m_vOrientation[i], l_case.m_vFacing[i], 1e-6);
        }
    }
}

TEST_F(EventQueryTest, StartLocationNamesTheEntryArea)
{
    CQDSModule* l_pModule = NewModule();
    // Asked before the entry is filled in: a location still comes back, with an invalid area.
    std::unique_ptr<CQDSLocation> l_pEmpty = LocationOf(411);
    EXPECT_EQ(l_pEmpty->m_oidArea, kInvalid);
    // An ASSERT, because the lines below write through this pointer.
    ASSERT_NE(l_pModule->m_pEntryLocation, nullptr);
    // No area of this name is set up, so the area stays invalid, yet position and direction must
    // still be filled in from the entry.
    l_pModule->m_pEntryLocation->m_cArea = CResRef("nowhere");
    l_pModule->m_pEntryLocation->m_fX = 4.0f;
    l_pModule->m_pEntryLocation->m_fDirY = 1.0f;
    std::unique_ptr<CQDSLocation> l_pLocation = LocationOf(411);
    EXPECT_EQ(l_pLocation->m_oidArea, kInvalid);
    EXPECT_FLOAT_EQ(l_pLocation->m_vPosition[0], 4.0f);
    EXPECT_FLOAT_EQ(l_pLocation->m_vOrientation[1], 1.0f);
    EXPECT_FLOAT_EQ(l_pLocation->m_vOrientation[2], 0.0f);
}

// Runs one table twice, as a creature and then as a door, to show that a query on the wrong kind
// of object gives a default instead of failing.
TEST_F(EventQueryTest, CreatureFieldsAndTheDefaultsOfOtherKinds)
{
    CQDSCreature* l_pCreature = NewCreature();
    const uint32_t l_oid = l_pCreature->m_idSelf;
    l_pCreature->m_oidLastPerceived = 0x201;
    l_pCreature->m_bLastPerceptionSeen = 1;
    l_pCreature->m_oidAttackTarget = 0x202;
    l_pCreature->m_oidAttemptedAttackTarget = 0x203;
    l_pCreature->m_oidAttemptedSpellTarget = 0x204;
    l_pCreature->m_oidLastAttacker = 0x205;
    l_pCreature->m_oidMaster = 0x206;
    l_pCreature->m_oidLastWeaponUsed = 0x207;
    l_pCreature->m_oidLastEvent31Sender = 0x208;
    l_pCreature->m_oidLastInventoryChange = 0x209;
    l_pCreature->m_oidAssociatePassedObject = 0x20a;
    l_pCreature->m_bInCombat = 1;
    l_pCreature->m_nLastAssociateCommand = -3;
    l_pCreature->m_nCreatureSize = 4;
    // No row expects 0x20b or the flag value 0x10 back; commands 409 and 505 answer a plain 1.
    l_pCreature->m_oidEncounter = 0x20b;
    l_pCreature->m_nEventFlagByte = 0x10;
    auto* l_pDoor = new CQDSDoor();
    struct Case {
        int32_t m_nCommand;
        bool m_bTakesObject;
        bool m_bObjectResult;
        int32_t m_nValue;  // of the creature; a door answers the invalid object or 0
    };
    const Case l_aCases[] = {
        {256, false, true, 0x201}, {257, false, false, 0}, {258, false, false, 0}, {259, false, false, 1},
        {261, false, false, 0},    {316, true, true, 0x202}, {361, false, true, 0x203}, {375, false, true, 0x204},
        {211, true, true, 0x205},  {319, true, true, 0x206}, {328, true, true, 0x207},  {336, false, true, 0x208},
        {438, false, true, 0x209}, {486, true, true, 0x20a}, {320, true, false, 1},     {321, true, false, -3},
        {479, true, false, 4},     {409, true, false, 1},    {505, true, false, 1},
    };
    for (uint32_t l_oidAsked : {l_oid, l_pDoor->m_idSelf}) {
        const bool l_bCreature = l_oidAsked == l_oid;
        // The same object is both caller and argument, so one expected value serves commands that
        // read the caller and commands that take an object.
        RunAs(l_oidAsked);
        for (const Case& l_case : l_aCases) {
            if (l_case.m_bTakesObject) {
                m_vm.PushObject(l_oidAsked);
            }
            const int32_t l_nArguments = l_case.m_bTakesObject ? 1 : 0;
            if (l_case.m_bObjectResult) {
                EXPECT_EQ(ObjectOf(l_case.m_nCommand, l_nArguments),
                          l_bCreature ? static_cast<uint32_t>(l_case.m_nValue) : kInvalid)
                    << l_case.m_nCommand;
            } else {
                EXPECT_EQ(IntOf(l_case.m_nCommand, l_nArguments), l_bCreature ? l_case.m_nValue : 0)
                    << l_case.m_nCommand;
            }
        }
    }
    EXPECT_EQ(StackSize(), 0);
}

// In the ids the leading digit tells the object (3 door, 4 placeable, 5 store, 6 trigger) and the
// last digit the field, so a wrong answer shows at once where it came from.
TEST_F(EventQueryTest, OpenersClosersAndUsersByKind)
{
    auto* l_pDoor = new CQDSDoor();
    l_pDoor->m_oidLastOpener = 0x301;
    l_pDoor->m_oidLastCloser = 0x302;
    l_pDoor->m_oidLastDisarmer = 0x303;
    l_pDoor->m_oidLastLocker = 0x304;
    l_pDoor->m_oidLastUnlocker = 0x305;
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->m_oidLastOpener = 0x401;
    l_pPlaceable->m_oidLastCloser = 0x402;
    l_pPlaceable->m_oidLastDisarmer = 0x403;
    l_pPlaceable->m_oidLastLocker = 0x404;
    l_pPlaceable->m_oidLastUnlocker = 0x405;
    l_pPlaceable->m_oidLastUser = 0x406;
    l_pPlaceable->m_oidLastClicker = 0x407;
    l_pPlaceable->m_oidLastSpellCaster = 0x408;
    auto* l_pStore = new CQDSStore();
    l_pStore->m_oidLastOpener = 0x501;
    l_pStore->m_oidLastCloser = 0x502;
    auto* l_pTrigger = new CQDSTrigger();
    l_pTrigger->m_oidLastDisarmer = 0x601;
    l_pTrigger->m_oidLastSpellCaster = 0x602;
    struct Case {
        CQDSObject* m_pCaller;
        int32_t m_nCommand;
        uint32_t m_oidAnswer;
    };
    // Rows with kInvalid cover kinds that a command does not serve. The trigger does have a last
    // spell caster, 0x602, which 353 reports, so its invalid answer to 348 depends on the command
    // and not on an empty field.
    const Case l_aCases[] = {
        // A door's last user is its last opener.
        {l_pDoor, 376, 0x301},      {l_pDoor, 330, 0x301},      {l_pDoor, 260, 0x302},      {l_pDoor, 347, 0x303},
        {l_pDoor, 349, 0x304},      {l_pDoor, 350, 0x305},      {l_pDoor, 826, kInvalid},   {l_pPlaceable, 376, 0x401},
        {l_pPlaceable, 260, 0x402}, {l_pPlaceable, 347, 0x403}, {l_pPlaceable, 349, 0x404}, {l_pPlaceable, 350, 0x405},
        {l_pPlaceable, 330, 0x406}, {l_pPlaceable, 826, 0x407}, {l_pPlaceable, 348, 0x408}, {l_pPlaceable, 353, 0x408},
        {l_pStore, 376, 0x501},     {l_pStore, 260, 0x502},     {l_pStore, 347, kInvalid},  {l_pTrigger, 347, 0x601},
        {l_pTrigger, 376, kInvalid}, {l_pTrigger, 348, kInvalid}, {l_pTrigger, 353, 0x602},
    };
    for (const Case& l_case : l_aCases) {
        RunAs(l_case.m_pCaller->m_idSelf);
        EXPECT_EQ(ObjectOf(l_case.m_nCommand), l_case.m_oidAnswer)
            << l_case.m_nCommand << " by type " << static_cast<int>(l_case.m_pCaller->m_nObjectType);
    }
    // Fields any server object keeps; 346 defaults to the caller.
    l_pTrigger->m_oidLastDamager = 0x603;
    l_pTrigger->m_oidKiller = 0x604;
    l_pTrigger->m_nLastSpellCastAtId = 44;
    RunAs(l_pTrigger->m_idSelf);
    EXPECT_EQ(ObjectOf(346), 0x603u);
    EXPECT_EQ(ObjectOf(437), 0x604u);
    EXPECT_EQ(IntOf(352), 44);
    m_vm.PushObject(l_pDoor->m_idSelf);
    // The trigger is still the caller and would give 0x603, so this shows that the argument wins.
    // The door's field was never set, hence the comparison with the field itself.
    EXPECT_EQ(ObjectOf(346, 1), l_pDoor->m_oidLastDamager);
    // The area of effect's creator and the placeable's occupant, by argument.
    auto* l_pCloud = new CQDSAreaOfEffectObject();
    l_pCloud->m_oidCreator = 0x701;
    l_pPlaceable->m_oidOccupant = 0x702;
    m_vm.PushObject(l_pCloud->m_idSelf);
    EXPECT_EQ(ObjectOf(264, 1), 0x701u);
    m_vm.PushObject(l_pPlaceable->m_idSelf);
    EXPECT_EQ(ObjectOf(210, 1), 0x702u);
    // A door has no creator to report, so the wrong kind of argument gives the invalid object.
    m_vm.PushObject(l_pDoor->m_idSelf);
    EXPECT_EQ(ObjectOf(264, 1), kInvalid);
}

// Command 556 can change what it reads: when the recorded actor no longer counts, the call also
// clears the field. Each step therefore sets the field again before asking.
TEST_F(EventQueryTest, LastHostileActorIsForgottenOnceItNoLongerCounts)
{
    CQDSCreature* l_pVictim = NewCreature();
    CQDSCreature* l_pAttacker = NewCreature();
    auto* l_pCloud = new CQDSAreaOfEffectObject();
    l_pCloud->m_oidCreator = l_pAttacker->m_idSelf;
    auto l_ask = [&] {
        m_vm.PushObject(l_pVictim->m_idSelf);
        return ObjectOf(556, 1);
    };
    // A live attacker, directly or through its area of effect.
    l_pVictim->m_oidLastHostileActor = l_pAttacker->m_idSelf;
    EXPECT_EQ(l_ask(), l_pAttacker->m_idSelf);
    l_pVictim->m_oidLastHostileActor = l_pCloud->m_idSelf;
    EXPECT_EQ(l_ask(), l_pAttacker->m_idSelf);
    // The answer is the creator, but the record keeps naming the area of effect; the lookup must
    // not overwrite it.
    EXPECT_EQ(l_pVictim->m_oidLastHostileActor, l_pCloud->m_idSelf);
    // A plot object forgets it.
    l_pVictim->m_bPlot = 1;
    EXPECT_EQ(l_ask(), kInvalid);
    EXPECT_EQ(l_pVictim->m_oidLastHostileActor, kInvalid);
    // Without this reset the plot flag alone would clear the record, and the dead attacker below
    // would prove nothing.
    l_pVictim->m_bPlot = 0;
    // A dead attacker: forgotten, and the next call answers the invalid object too.
    l_pVictim->m_oidLastHostileActor = l_pAttacker->m_idSelf;
    l_pAttacker->m_pStats->m_bIsPC = 0;
    l_pAttacker->m_nCurrentHitPoints = -20;
    // Confirms that the setup really makes the attacker dead before the answer is judged.
    ASSERT_TRUE(l_pAttacker->IsDead());
    EXPECT_EQ(l_ask(), kInvalid);
    EXPECT_EQ(l_pVictim->m_oidLastHostileActor, kInvalid);
    EXPECT_EQ(l_ask(), kInvalid);
    // A missing object answers the invalid object.
    m_vm.PushObject(0x4444);
    EXPECT_EQ(ObjectOf(556, 1), kInvalid);
}

}  // namespace
}  // namespace qdv::test
