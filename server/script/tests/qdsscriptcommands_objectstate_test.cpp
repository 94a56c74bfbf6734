/*
 * Checks the script commands that report or set the state of objects: kind, alignment, hit points,
 * equipment, speech, spell data, facing, place and distance. A test builds objects, writes the
 * fields a command should read, pushes the arguments last one first, runs the command by number
 * and pops its answer from the virtual machine's stack. Commands without an object argument answer
 * for the running object, so RunAs has to come before them. Besides real values, the tests pin
 * down each command's fallback for objects of the wrong kind, for the unknown id 0x4444 and for a
 * missing caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "scriptcommandsfixture.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdslocation.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsareaofeffectobject.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsequippeditems.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdssound.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

// The helpers use EXPECT and not ASSERT because they return values, and a fatal assertion is
// allowed only in a function returning void. A failed step is reported and the helper still
// returns something.
class ObjectStateTest : public ScriptCommandsTest {
protected:
    // Covers commands that take one object and answer with an integer. The popped answer leaves
    // the stack ready for the next call.
    int32_t OfObject(int32_t a_nCommand, uint32_t a_oid)
    {
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(a_nCommand, 1), 0) << a_nCommand;
        return PopInt();
    }
    int32_t PopInt()
    {
        // The start value matches none of the expected answers, so a failed pop cannot pass for a
        // result.
        int32_t l_nValue = -12345;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }
    uint32_t PopObject()
    {
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1);
        return l_oid;
    }
    float PopFloat()
    {
        // The start value differs from -1, which several commands return as a real answer.
        float l_fValue = -99.0f;
        EXPECT_EQ(m_vm.PopFloat(l_fValue), 1);
        return l_fValue;
    }
    std::string PopString()
    {
        CTavString l_sText;
        EXPECT_EQ(m_vm.PopString(l_sText), 1);
        return l_sText.CStr();
    }
    // The machine hands the structure over as an untyped pointer, so the cast is right only for
    // the location type requested. The caller owns the result, and the pointer is null if the pop
    // fails.
    std::unique_ptr<CQDSLocation> PopLocation()
    {
        void* l_pObject = nullptr;
        EXPECT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pObject), 1);
        return std::unique_ptr<CQDSLocation>(static_cast<CQDSLocation*>(l_pObject));
    }
    // Passes no arguments, so the command answers for the object last set with RunAs.
    int32_t OfCaller(int32_t a_nCommand)
    {
        EXPECT_EQ(Run(a_nCommand, 0), 0) << a_nCommand;
        return PopInt();
    }
};

TEST_F(ObjectStateTest, KindFlagsByObjectType)
{
    NewArea(0x900);
    struct Case {
        uint32_t m_oid;
        int32_t m_nFlag;
    };
    // Creatures to encounters each have a single bit of their own. The sound answers 32767, which
    // has the low fifteen bits set, while an existing area answers 0 just like an unknown id.
    for (const Case& l_case :
         {Case{NewCreature()->m_idSelf, 1}, Case{(new CQDSItem())->m_idSelf, 2}, Case{(new CQDSTrigger())->m_idSelf, 4},
          Case{(new CQDSDoor())->m_idSelf, 8}, Case{(new CQDSWaypoint())->m_idSelf, 32},
          Case{(new CQDSPlaceable())->m_idSelf, 64}, Case{(new CQDSStore())->m_idSelf, 128},
          Case{(new CQDSEncounter())->m_idSelf, 256}, Case{(new CQDSSound())->m_idSelf, 32767}, Case{0x900, 0},
          Case{0x4444, 0}}) {
        EXPECT_EQ(OfObject(106, l_case.m_oid), l_case.m_nFlag) << std::hex << l_case.m_oid;
    }
}

TEST_F(ObjectStateTest, AlignmentClassesAndCreatureDefaults)
{
    CQDSCreature* l_pCreature = NewCreature();
    ASSERT_NE(l_pCreature->m_pStats, nullptr);
    const uint32_t l_oid = l_pCreature->m_idSelf;
    struct Case {
        uint16_t m_nValue;
        int32_t m_nLawChaos;
        int32_t m_nGoodEvil;
    };
    // The cases sit on the edges of the bands: up to 30 is the low class, 31 to 69 the middle and
    // 70 upwards the high one. The same number goes into both axes, so 30 gives 3 for law and
    // chaos but 5 for good and evil.
    for (const Case& l_case : {Case{30, 3, 5}, Case{31, 1, 1}, Case{69, 1, 1}, Case{70, 2, 4}, Case{0, 3, 5}}) {
        l_pCreature->m_pStats->m_nLawChaos = l_case.m_nValue;
        l_pCreature->m_pStats->m_nGoodEvil = l_case.m_nValue;
        EXPECT_EQ(OfObject(126, l_oid), l_case.m_nLawChaos) << l_case.m_nValue;
        EXPECT_EQ(OfObject(127, l_oid), l_case.m_nGoodEvil) << l_case.m_nValue;
        // These two commands return the stored number itself, not its class.
        EXPECT_EQ(OfObject(124, l_oid), l_case.m_nValue);
        EXPECT_EQ(OfObject(125, l_oid), l_case.m_nValue);
    }
    l_pCreature->m_pStats->m_nRace = 3;
    l_pCreature->m_pStats->m_bIsDM = 1;
    l_pCreature->m_nAssociateType = 8;
    EXPECT_EQ(OfObject(107, l_oid), 3);
    EXPECT_EQ(OfObject(420, l_oid), 1);
    EXPECT_EQ(OfObject(723, l_oid), 1);
    // The DM flag is still set, so the answer of 723 changes through the associate type alone.
    l_pCreature->m_nAssociateType = 3;
    EXPECT_EQ(OfObject(723, l_oid), 0);

    // Anything that is no creature answers each command's default.
    auto* l_pDoor = new CQDSDoor();
    struct Default {
        int32_t m_nCommand;
        int32_t m_nValue;
    };
    // The defaults are not uniform: race answers 28 and the alignment commands -1, as 0 is a real
    // alignment value, while the rest answer 0.
    for (const Default& l_default : {Default{107, 28}, Default{124, -1}, Default{125, -1}, Default{126, -1},
                                     Default{127, -1}, Default{166, 0}, Default{420, 0}, Default{723, 0}}) {
        // The door is a real object of the wrong kind and 0x4444 is no object; both must end in
        // the same default.
        EXPECT_EQ(OfObject(l_default.m_nCommand, l_pDoor->m_idSelf), l_default.m_nValue) << l_default.m_nCommand;
        EXPECT_EQ(OfObject(l_default.m_nCommand, 0x4444), l_default.m_nValue) << l_default.m_nCommand;
    }
}

TEST_F(ObjectStateTest, HitPointsArmourAndDeath)
{
    NewArea(0x900);
    auto* l_pPlaceable = new CQDSPlaceable();
    l_pPlaceable->m_nCurrentHitPoints = 7;
    l_pPlaceable->m_nBaseMaxHitPoints = 10;
    // The expected values come from the object's own methods, so the test also fixes the arguments
    // the commands are to pass them.
    EXPECT_EQ(OfObject(49, l_pPlaceable->m_idSelf), l_pPlaceable->GetCurrentHitPoints(0));
    EXPECT_EQ(OfObject(50, l_pPlaceable->m_idSelf), l_pPlaceable->GetMaxHitPoints(1));
    EXPECT_EQ(OfObject(140, l_pPlaceable->m_idSelf), 0);
    // Reaching zero hit points is enough for the placeable to count as dead.
    l_pPlaceable->m_nCurrentHitPoints = 0;
    EXPECT_EQ(OfObject(140, l_pPlaceable->m_idSelf), 1);
    // An area has no hit points and an unknown id has no object; both report zero points and count
    // as dead.
    for (const uint32_t l_oid : {0x900u, 0x4444u}) {
        EXPECT_EQ(OfObject(49, l_oid), 0);
        EXPECT_EQ(OfObject(50, l_oid), 0);
        EXPECT_EQ(OfObject(140, l_oid), 1);
    }

    CQDSCreature* l_pCreature = NewCreature();
    // The creature's own figure is taken as the expected value, so the test does not depend on how
    // armour class is worked out.
    const int32_t l_nArmorClass = l_pCreature->GetArmorClass();
    struct Case {
        uint32_t m_oid;
        int32_t m_nArmorClass;
    };
    // Placeables, doors and items answer 0, whereas a waypoint answers -1 like an unknown id.
    for (const Case& l_case : {Case{l_pCreature->m_idSelf, l_nArmorClass}, Case{l_pPlaceable->m_idSelf, 0},
                               Case{(new CQDSDoor())->m_idSelf, 0}, Case{(new CQDSItem())->m_idSelf, 0},
                               Case{(new CQDSWaypoint())->m_idSelf, -1}, Case{0x4444, -1}}) {
        EXPECT_EQ(OfObject(116, l_case.m_oid), l_case.m_nArmorClass);
        // The second argument is read and has no effect.
        m_vm.PushInteger(3);
        m_vm.PushObject(l_case.m_oid);
        ASSERT_EQ(Run(116, 2), 0);
        EXPECT_EQ(PopInt(), l_case.m_nArmorClass);
        EXPECT_EQ(StackSize(), 0);
    }
}

TEST_F(ObjectStateTest, EquipmentSlotsOnlyFromZeroToSeventeen)
{
    CQDSCreature* l_pCreature = NewCreature();
    ASSERT_NE(l_pCreature->m_pEquippedItems, nullptr);
    auto* l_pRing = new CQDSItem();
    auto* l_pBoots = new CQDSItem();
    // EquipItem takes a mask with the slot's bit set, while the command takes the plain slot
    // number, so slot 17 is equipped as 1 << 17.
    l_pCreature->m_pEquippedItems->EquipItem(1u << 0, l_pRing);
    l_pCreature->m_pEquippedItems->EquipItem(1u << 17, l_pBoots);
    struct Case {
        int32_t m_nSlot;
        uint32_t m_oidItem;
    };
    // Slot 1 is valid but empty, and 18 is the first number past the end. 31 would still fit a
    // 32-bit mask and -1 cannot be used as a shift at all, so the range must be checked before a
    // mask is built.
    for (const Case& l_case : {Case{0, l_pRing->m_idSelf}, Case{17, l_pBoots->m_idSelf}, Case{1, kInvalid},
                               Case{18, kInvalid}, Case{31, kInvalid}, Case{-1, kInvalid}}) {
        m_vm.PushObject(l_pCreature->m_idSelf);
        m_vm.PushInteger(l_case.m_nSlot);
        ASSERT_EQ(Run(155, 2), 0);
        EXPECT_EQ(PopObject(), l_case.m_oidItem) << l_case.m_nSlot;
    }
    // An item is no creature and has no slots, so even slot 0 gives the invalid id.
    m_vm.PushObject(l_pRing->m_idSelf);
    m_vm.PushInteger(0);
    ASSERT_EQ(Run(155, 2), 0);
    EXPECT_EQ(PopObject(), kInvalid);
}

TEST_F(ObjectStateTest, CommandableAndListeningFlags)
{
    CQDSCreature* l_pCreature = NewCreature();
    NewArea(0x900);
    RunAs(l_pCreature->m_idSelf);
    // With the object left out, the command acts on the caller.
    m_vm.PushInteger(0);
    ASSERT_EQ(Run(162, 1), 0);
    EXPECT_EQ(l_pCreature->m_bCommandable, 0);
    EXPECT_EQ(OfCaller(163), 0);
    m_vm.PushObject(l_pCreature->m_idSelf);
    // A non-zero value is stored as 1, not as 5.
    m_vm.PushInteger(5);
    ASSERT_EQ(Run(162, 2), 0);
    EXPECT_EQ(l_pCreature->m_bCommandable, 1);
    EXPECT_EQ(OfObject(163, l_pCreature->m_idSelf), 1);
    // An area accepts the call without an error, yet it still answers 0 when asked afterwards.
    m_vm.PushObject(0x900);
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(162, 2), 0);
    EXPECT_EQ(OfObject(163, 0x900), 0);
    EXPECT_EQ(OfObject(163, 0x4444), 0);

    // Here the object is the first argument and is pushed last, the reverse of command 162. The
    // value 2 comes back unchanged, unlike the commandable flag.
    m_vm.PushInteger(2);
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(175, 2), 0);
    EXPECT_EQ(OfObject(174, l_pCreature->m_idSelf), 2);
    EXPECT_EQ(OfObject(174, 0x4444), 0);
}

TEST_F(ObjectStateTest, ListenPatternsAndTheLastSpeech)
{
    CQDSCreature* l_pCreature = NewCreature();
    RunAs(l_pCreature->m_idSelf);
    // The arguments go on in reverse: number, pattern, object. A failed assertion leaves only this
    // lambda, not the whole test.
    auto l_setPattern = [&](const char* a_pPattern, int32_t a_nNumber) {
        m_vm.PushInteger(a_nNumber);
        m_vm.PushString(CTavString(a_pPattern));
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(176, 3), 0);
    };
    l_setPattern("hello", 4);
    l_setPattern("bye", 5);
    // Number 4 is already taken by "hello", so the new pattern replaces it. The list stays at two
    // entries and "hello" no longer matches anything.
    l_setPattern("goodbye", 4);
    ASSERT_EQ(l_pCreature->m_lstExpressions.num, 2);
    EXPECT_EQ(l_pCreature->MatchExpression(CTavString("goodbye")), 4);
    EXPECT_EQ(l_pCreature->MatchExpression(CTavString("hello")), -1);

    struct Match {
        const char* m_pPattern;
        const char* m_pText;
        bool m_bMatches;
    };
    // The last pattern has an unclosed bracket. It must count as no match while the command itself
    // still succeeds.
    for (const Match& l_case : {Match{"hi**", "hi there", true}, Match{"hi", "ho", false}, Match{"(a", "a", false}}) {
        m_vm.PushString(CTavString(l_case.m_pText));
        m_vm.PushString(CTavString(l_case.m_pPattern));
        ASSERT_EQ(Run(177, 2), 0);
        EXPECT_EQ(PopInt() != 0, l_case.m_bMatches) << l_case.m_pPattern;
    }

    // Two heard texts are stored in order, so index 1 is the newer one, and 2 and -1 lie just
    // outside the list.
    l_pCreature->AddHeardText(CTavString("hi there"));
    l_pCreature->AddHeardText(CTavString("there"));
    l_pCreature->m_nListenPatternNumber = 9;
    l_pCreature->m_oidLastSpeaker = 0x66;
    EXPECT_EQ(OfCaller(179), 2);
    EXPECT_EQ(OfCaller(195), 9);
    ASSERT_EQ(Run(254, 0), 0);
    EXPECT_EQ(PopObject(), 0x66u);
    for (const auto& [l_nIndex, l_pText] : {std::pair{1, "there"}, std::pair{2, ""}, std::pair{-1, ""}}) {
        m_vm.PushInteger(l_nIndex);
        ASSERT_EQ(Run(178, 1), 0);
        EXPECT_EQ(PopString(), l_pText) << l_nIndex;
    }
    // With a runner id that belongs to no object, both commands answer 0.
    RunAs(0x4444);
    EXPECT_EQ(OfCaller(179), 0);
    EXPECT_EQ(OfCaller(195), 0);
}

TEST_F(ObjectStateTest, LastSpellDataOfTheCaller)
{
    CQDSArea* l_pHome = NewArea(0x900);
    CQDSArea* l_pFar = NewArea(0x901);
    CQDSCreature* l_pCaster = NewCreature();
    CQDSCreature* l_pTarget = NewCreature();
    l_pCaster->SetArea(l_pHome);
    // Caster and target stand in different areas so that the location below shows which of the two
    // supplied the area.
    l_pTarget->SetArea(l_pFar);
    l_pCaster->m_vOrientation[0] = 0.0f;
    l_pCaster->m_vOrientation[1] = 1.0f;
    l_pCaster->m_oidSpellTarget = l_pTarget->m_idSelf;
    l_pCaster->m_vSpellTargetPosition[0] = 12.0f;
    l_pCaster->m_nLastSpellId = 31;
    l_pCaster->m_nSpellMetaMagic = 2;
    // No object has this id: the command returns the stored number without looking it up.
    l_pCaster->m_oidLastSpellCaster = 0x77;
    l_pCaster->m_nLastSpellCastAtId = 8;
    l_pCaster->m_bLastSpellCastAtHarmful = 1;
    l_pCaster->m_nUserDefinedEventNumber = 1005;
    RunAs(l_pCaster->m_idSelf);
    ASSERT_EQ(Run(47, 0), 0);
    EXPECT_EQ(PopObject(), l_pTarget->m_idSelf);
    EXPECT_EQ(OfCaller(105), 2);
    EXPECT_EQ(OfCaller(248), 31);
    ASSERT_EQ(Run(245, 0), 0);
    EXPECT_EQ(PopObject(), 0x77u);
    EXPECT_EQ(OfCaller(246), 8);
    EXPECT_EQ(OfCaller(423), 1);
    EXPECT_EQ(OfCaller(247), 1005);

    ASSERT_EQ(Run(222, 0), 0);
    auto l_pLocation = PopLocation();
    // The location is put together from three sources: the area of the target, the position stored
    // with the spell and the orientation of the caster.
    EXPECT_EQ(l_pLocation->m_oidArea, 0x901u);
    EXPECT_EQ(l_pLocation->m_vPosition[0], 12.0f);
    EXPECT_EQ(l_pLocation->m_vOrientation[1], 1.0f);
    // A target that is gone leaves the caster's own area.
    l_pCaster->m_oidSpellTarget = 0x4444;
    ASSERT_EQ(Run(222, 0), 0);
    EXPECT_EQ(PopLocation()->m_oidArea, 0x900u);

    // An area keeps its own user-defined number; without a caller every default.
    l_pHome->m_nLastUserDefinedEvent = 3;
    RunAs(0x900);
    EXPECT_EQ(OfCaller(247), 3);
    RunAs(l_pCaster->m_idSelf, 0);
    struct Default {
        int32_t m_nCommand;
        int32_t m_nValue;
    };
    // The defaults differ by command: 105 answers 255 and 423 answers 0, while the others answer
    // -1.
    for (const Default& l_default :
         {Default{105, 255}, Default{246, -1}, Default{247, -1}, Default{248, -1}, Default{423, 0}}) {
        EXPECT_EQ(OfCaller(l_default.m_nCommand), l_default.m_nValue) << l_default.m_nCommand;
    }
    // Even without a caller a location is pushed, one with an invalid area, so a script always has
    // a structure to pop.
    ASSERT_EQ(Run(222, 0), 0);
    EXPECT_EQ(PopLocation()->m_oidArea, kInvalid);
}

// Triggers and encounters keep the number of their last user-defined event in a field of their
// own; an object that never had one answers -1.
TEST_F(ObjectStateTest, UserDefinedEventNumberOfEachKind)
{
    auto* l_pTrigger = new CQDSTrigger();
    auto* l_pEncounter = new CQDSEncounter();
    auto* l_pWaypoint = new CQDSWaypoint();
    // The casts give both pointers the common base type, which the braced list needs to work out
    // its element type.
    for (CQDSObject* l_pObject : {static_cast<CQDSObject*>(l_pTrigger), static_cast<CQDSObject*>(l_pEncounter)}) {
        auto* l_pEvent = new CQDScriptEvent;
        l_pEvent->m_nType = 11;
        // Adding the object's type makes the two numbers differ, so a number read from the wrong
        // object would show up.
        l_pEvent->SetInteger(0, 4000 + static_cast<int32_t>(l_pObject->m_nObjectType));
        l_pObject->EventHandler(QD_AI_EVENT_SCRIPT_EVENT, l_pObject->m_idSelf, l_pEvent, 0, 0);
    }
    struct Case {
        uint32_t m_oidRunner;
        int32_t m_nExpected;
    };
    // The waypoint and the new creature received no event, so they answer -1.
    for (const Case& l_case : {Case{l_pTrigger->m_idSelf, 4000 + QD_OBJECT_TYPE_TRIGGER},
                               Case{l_pEncounter->m_idSelf, 4000 + QD_OBJECT_TYPE_ENCOUNTER},
                               Case{l_pWaypoint->m_idSelf, -1}, Case{NewCreature()->m_idSelf, -1}}) {
        SCOPED_TRACE(l_case.m_oidRunner);
        RunAs(l_case.m_oidRunner);
        EXPECT_EQ(OfCaller(247), l_case.m_nExpected);
    }
}

TEST_F(ObjectStateTest, PlayerControlAndLevel)
{
    CQDSCreature* l_pCreature = NewCreature();
    // Linking a player to the creature's id is what makes it count as player-controlled; the
    // second creature below has no such link.
    AddPlayer(3, l_pCreature->m_idSelf);
    EXPECT_EQ(OfObject(217, l_pCreature->m_idSelf), 1);
    EXPECT_EQ(OfObject(217, NewCreature()->m_idSelf), 0);
    EXPECT_EQ(OfObject(166, l_pCreature->m_idSelf), l_pCreature->m_pStats->GetLevel(0));
}

// ---- Where objects are ----

TEST_F(ObjectStateTest, AreaPositionAndLocationOfObjects)
{
    CQDSArea* l_pArea = NewArea(0x900);
    // The module is an object that lies in no area, so it must give the invalid id.
    auto* l_pModule = new CQDSModule(CTavString("testmod"), 0);
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->SetArea(l_pArea);
    l_pCreature->m_vPosition[0] = 1.0f;
    l_pCreature->m_vPosition[1] = 2.0f;
    l_pCreature->m_vOrientation[0] = 1.0f;
    CQDSCreature* l_pNowhere = NewCreature();
    // An area asked for its own area answers with itself. The creature that was never placed gives
    // the same answer as an unknown id.
    for (const auto& [l_oid, l_oidArea] :
         {std::pair{0x900u, 0x900u}, std::pair{l_pModule->m_idSelf, kInvalid}, std::pair{l_pCreature->m_idSelf, 0x900u},
          std::pair{l_pNowhere->m_idSelf, kInvalid}, std::pair{0x4444u, kInvalid}}) {
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(24, 1), 0);
        EXPECT_EQ(PopObject(), l_oidArea) << std::hex << l_oid;
    }
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(27, 1), 0);
    CScriptVector l_vPosition;
    ASSERT_EQ(m_vm.PopVector(l_vPosition), 1);
    EXPECT_EQ(l_vPosition.y, 2.0f);
    // An area has no position and yields the zero vector. The variable held y = 2 from the
    // creature, so the zero must come from this pop.
    m_vm.PushObject(0x900);
    ASSERT_EQ(Run(27, 1), 0);
    ASSERT_EQ(m_vm.PopVector(l_vPosition), 1);
    EXPECT_EQ(l_vPosition.x, 0.0f);
    EXPECT_EQ(l_vPosition.y, 0.0f);

    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(213, 1), 0);
    auto l_pLocation = PopLocation();
    EXPECT_EQ(l_pLocation->m_oidArea, 0x900u);
    EXPECT_EQ(l_pLocation->m_vPosition[0], 1.0f);
    EXPECT_EQ(l_pLocation->m_vOrientation[0], 1.0f);
    // An unknown id still yields a location to pop, marked by its invalid area.
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(213, 1), 0);
    EXPECT_EQ(PopLocation()->m_oidArea, kInvalid);
}

TEST_F(ObjectStateTest, FacingIsRoundedToWholeDegrees)
{
    CQDSCreature* l_pCreature = NewCreature();
    struct Case {
        float m_fX;
        float m_fY;
        float m_fDegrees;
    };
    // Facing is counted from the positive x axis up to 360, so (0, -1) gives 270 and not -90. The
    // last vector points at about 0.6 degrees, which must round up to 1 where cutting off would
    // give 0. The one before it is 1 degree, which must not drop to 0 through float error.
    for (const Case& l_case : {Case{0.0f, -1.0f, 270.0f}, Case{1.0f, 0.0f, 0.0f}, Case{-1.0f, 0.0f, 180.0f},
                               Case{0.70710677f, 0.70710677f, 45.0f}, Case{0.99984770f, 0.01745241f, 1.0f},
                               Case{0.99994517f, 0.01047178f, 1.0f}}) {
        l_pCreature->m_vOrientation[0] = l_case.m_fX;
        l_pCreature->m_vOrientation[1] = l_case.m_fY;
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(28, 1), 0);
        EXPECT_EQ(PopFloat(), l_case.m_fDegrees) << l_case.m_fX << "," << l_case.m_fY;
    }
    NewArea(0x900);
    // An area and an unknown id have no facing and answer -1, which lies outside the range of real
    // directions.
    for (const uint32_t l_oid : {0x900u, 0x4444u}) {
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(28, 1), 0);
        EXPECT_EQ(PopFloat(), -1.0f);
    }
}

TEST_F(ObjectStateTest, ItemHolderThroughABag)
{
    CQDSCreature* l_pCreature = NewCreature();
    auto* l_pBag = new CQDSItem();
    auto* l_pGem = new CQDSItem();
    auto* l_pGround = new CQDSItem();
    l_pBag->m_oidPossessor = l_pCreature->m_idSelf;
    // The gem's direct possessor is the bag, so the command has to follow the chain one step
    // further, from gem to bag to creature.
    l_pGem->m_oidPossessor = l_pBag->m_idSelf;
    for (const auto& [l_oid, l_oidHolder] :
         {std::pair{l_pGem->m_idSelf, l_pCreature->m_idSelf}, std::pair{l_pBag->m_idSelf, l_pCreature->m_idSelf},
          std::pair{l_pGround->m_idSelf, kInvalid}, std::pair{l_pCreature->m_idSelf, kInvalid}}) {
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(29, 1), 0);
        EXPECT_EQ(PopObject(), l_oidHolder);
    }
}

TEST_F(ObjectStateTest, DistanceOnlyWithinOneArea)
{
    CQDSArea* l_pHome = NewArea(0x900);
    CQDSArea* l_pFar = NewArea(0x901);
    CQDSCreature* l_pCaller = NewCreature();
    CQDSCreature* l_pNear = NewCreature();
    CQDSCreature* l_pElsewhere = NewCreature();
    l_pCaller->SetArea(l_pHome);
    l_pNear->SetArea(l_pHome);
    l_pElsewhere->SetArea(l_pFar);
    // The offset has a height part: the root of 3 * 3 + 4 * 4 is 5, while a distance on the ground
    // plane alone would be 3.
    l_pNear->m_vPosition[0] = 3.0f;
    l_pNear->m_vPosition[2] = 4.0f;
    RunAs(l_pCaller->m_idSelf);
    auto l_distance = [&](uint32_t a_oid) {
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(41, 1), 0);
        return PopFloat();
    };
    EXPECT_EQ(l_distance(l_pNear->m_idSelf), 5.0f);
    EXPECT_EQ(l_distance(l_pElsewhere->m_idSelf), -1.0f);
    // The caller's own area is a valid object but has no distance to measure.
    EXPECT_EQ(l_distance(0x900), -1.0f);
    // Without a caller there is no starting point, so the creature that was 5 units away now gives
    // -1.
    RunAs(l_pCaller->m_idSelf, 0);
    EXPECT_EQ(l_distance(l_pNear->m_idSelf), -1.0f);
}

TEST_F(ObjectStateTest, LastVisitorsAttackersAndValidity)
{
    auto* l_pTrigger = new CQDSTrigger();
    // These ids belong to no objects. The commands return the stored values as they are.
    l_pTrigger->m_oidLastEntered = 0x51;
    l_pTrigger->m_oidLastExited = 0x52;
    auto* l_pDoor = new CQDSDoor();
    l_pDoor->m_oidLastActor = 0x53;
    l_pDoor->m_oidLastAttacker = 0x54;
    struct Case {
        uint32_t m_oidRunner;
        uint32_t m_oidEntered;
        uint32_t m_oidLeft;
    };
    // A door reports its last actor as the one who entered, and it has no counterpart for leaving,
    // hence the invalid id.
    for (const Case& l_case : {Case{l_pTrigger->m_idSelf, 0x51, 0x52}, Case{l_pDoor->m_idSelf, 0x53, kInvalid}}) {
        RunAs(l_case.m_oidRunner);
        // Both commands must give the same answer for either kind of runner.
        for (const int32_t l_nCommand : {25, 326}) {
            ASSERT_EQ(Run(l_nCommand, 0), 0);
            EXPECT_EQ(PopObject(), l_case.m_oidEntered);
        }
        ASSERT_EQ(Run(26, 0), 0);
        EXPECT_EQ(PopObject(), l_case.m_oidLeft);
    }
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_oidLastAttacker = 0x55;
    // The attacker is read from doors and creatures alike. A trigger keeps none and answers like
    // an unknown id.
    for (const auto& [l_oid, l_oidAttacker] : {std::pair{l_pDoor->m_idSelf, 0x54u},
                                               std::pair{l_pCreature->m_idSelf, 0x55u},
                                               std::pair{l_pTrigger->m_idSelf, kInvalid}, std::pair{0x4444u, kInvalid}}) {
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(36, 1), 0);
        EXPECT_EQ(PopObject(), l_oidAttacker);
    }
    NewArea(0x900);
    // Validity means that an object with the id exists, whatever its kind, so the area passes as
    // well as the door.
    for (const auto& [l_oid, l_bValid] : {std::pair{0x900u, 1}, std::pair{l_pDoor->m_idSelf, 1}, std::pair{kInvalid, 0},
                                          std::pair{0x4444u, 0}}) {
        EXPECT_EQ(OfObject(42, l_oid), l_bValid);
    }
}

}  // namespace
}  // namespace qdv::test
