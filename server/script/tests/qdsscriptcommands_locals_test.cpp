/*
 * Runs the script commands for local variables, tags, transition targets, locations, distances and
 * display names on a virtual machine and checks what they leave on its stack. Arguments are pushed
 * last to first, Run is given the command number and the argument count, and the answer is then
 * popped by a helper for its type. The fixture registers a module with the application, and tests
 * fill its tag table by hand before looking objects up. The id 0x4444 stands in several tests for
 * an object that does not exist.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "scriptcommandsfixture.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdslocation.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdstrigger.h"
#include "serverworld/qdswaypoint.h"

namespace qdv::test {
namespace {

using Commands = CQDSScriptCommands;

class LocalCommandsTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        m_pModule = new CQDSModule(CTavString("testmod"), 0);
        // Registering the id is what lets commands such as 242 and the tag lookups reach this
        // module.
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    }
    // Pushes the two arguments shared by the variable commands, with the object on top. A setter's
    // value must already be on the stack, because it is the last argument.
    void PushName(uint32_t a_oid, const char* a_pName)
    {
        m_vm.PushString(CTavString(a_pName));
        m_vm.PushObject(a_oid);
    }
    int32_t GetInt(uint32_t a_oid, const char* a_pName)
    {
        PushName(a_oid, a_pName);
        EXPECT_EQ(Run(51, 2), 0);
        // Starts at -1 so that a failed pop cannot pass for the default answer of 0.
        int32_t l_nValue = -1;
        EXPECT_EQ(m_vm.PopInteger(l_nValue), 1);
        return l_nValue;
    }
    uint32_t PopObject()
    {
        uint32_t l_oid = 0;
        EXPECT_EQ(m_vm.PopObject(l_oid), 1);
        return l_oid;
    }
    std::string PopString()
    {
        CTavString l_sText;
        EXPECT_EQ(m_vm.PopString(l_sText), 1);
        return l_sText.CStr();
    }
    float PopFloat()
    {
        float l_fValue = -99.0f;
        EXPECT_EQ(m_vm.PopFloat(l_fValue), 1);
        return l_fValue;
    }
    // The popped structure arrives as a bare pointer; wrapping it at once hands ownership to the
    // test, which frees it when the result goes out of scope.
    std::unique_ptr<CQDSLocation> PopLocation()
    {
        void* l_pObject = nullptr;
        EXPECT_EQ(m_vm.PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pObject), 1);
        return std::unique_ptr<CQDSLocation>(static_cast<CQDSLocation*>(l_pObject));
    }
    uint32_t ByTag(int32_t a_nCommand, const char* a_pTag)
    {
        // Command 200 takes an index as its second argument, so a 0 goes under the tag and the
        // count becomes 2; the other lookup takes the tag alone.
        if (a_nCommand == 200) {
            m_vm.PushInteger(0);
        }
        m_vm.PushString(CTavString(a_pTag));
        EXPECT_EQ(Run(a_nCommand, a_nCommand == 200 ? 2 : 1), 0);
        return PopObject();
    }
    CQDSModule* m_pModule = nullptr;
};

TEST_F(LocalCommandsTest, VariablesLiveInTheTableOfEachKind)
{
    CQDSCreature* l_pCreature = NewCreature();
    CQDSArea* l_pArea = NewArea(0x900);
    for (const uint32_t l_oid : {l_pCreature->m_idSelf, l_pArea->m_idSelf, m_pModule->m_idSelf}) {
        SCOPED_TRACE(l_oid);
        m_vm.PushInteger(17);
        PushName(l_oid, "n");
        ASSERT_EQ(Run(55, 3), 0);
        m_vm.PushFloat(2.5f);
        PushName(l_oid, "f");
        ASSERT_EQ(Run(56, 3), 0);
        m_vm.PushString(CTavString("text"));
        PushName(l_oid, "s");
        ASSERT_EQ(Run(57, 3), 0);
        m_vm.PushObject(0x55);
        PushName(l_oid, "o");
        ASSERT_EQ(Run(58, 3), 0);
        CQDSLocation l_location;
        l_location.m_oidArea = 0x900;
        l_location.m_vPosition[1] = 8.0f;
        PushLocation(l_location);
        PushName(l_oid, "l");
        ASSERT_EQ(Run(152, 3), 0);
        // Setters answer nothing, so after five of them the stack must be empty; a leftover entry
        // would be read as an argument or answer later.
        EXPECT_EQ(StackSize(), 0);

        EXPECT_EQ(GetInt(l_oid, "n"), 17);
        // Each type has its own names.
        EXPECT_EQ(GetInt(l_oid, "f"), 0);
        PushName(l_oid, "f");
        ASSERT_EQ(Run(52, 2), 0);
        EXPECT_EQ(PopFloat(), 2.5f);
        PushName(l_oid, "s");
        ASSERT_EQ(Run(53, 2), 0);
        EXPECT_EQ(PopString(), "text");
        PushName(l_oid, "o");
        ASSERT_EQ(Run(54, 2), 0);
        EXPECT_EQ(PopObject(), 0x55u);
        PushName(l_oid, "l");
        ASSERT_EQ(Run(153, 2), 0);
        auto l_pLocation = PopLocation();
        EXPECT_EQ(l_pLocation->m_oidArea, 0x900u);
        EXPECT_EQ(l_pLocation->m_vPosition[1], 8.0f);
    }
    // Reading the tables directly proves that the values are stored on the objects themselves: the
    // creature keeps them in a different member from the area and the module.
    EXPECT_EQ(l_pCreature->m_cLocalVariables.GetInt(CTavString("n")), 17);
    EXPECT_EQ(l_pArea->m_cVarTable.GetInt(CTavString("n")), 17);
    EXPECT_EQ(m_pModule->m_cVarTable.GetInt(CTavString("n")), 17);
}

TEST_F(LocalCommandsTest, MissingObjectsConsumeTheValueAndAnswerDefaults)
{
    struct Setter {
        int32_t m_nCommand;
        // A plain function pointer is enough because the lambdas below capture nothing; each
        // pushes a value of the type its command expects.
        void (*m_push)(CVirtualMachine&);
    };
    for (const Setter& l_setter :
         {Setter{55, [](CVirtualMachine& r_vm) { r_vm.PushInteger(1); }},
          Setter{56, [](CVirtualMachine& r_vm) { r_vm.PushFloat(1.0f); }},
          Setter{57, [](CVirtualMachine& r_vm) { r_vm.PushString(CTavString("x")); }},
          Setter{58, [](CVirtualMachine& r_vm) { r_vm.PushObject(1); }}}) {
        // Even with no object to write to, the three arguments must be consumed, or the stack
        // would drift for the rest of the script.
        l_setter.m_push(m_vm);
        PushName(0x4444, "v");
        EXPECT_EQ(Run(l_setter.m_nCommand, 3), 0);
        EXPECT_EQ(StackSize(), 0) << l_setter.m_nCommand;
    }
    // A setter whose value is missing fails before anything is popped.
    PushName(0x4444, "v");
    // Three arguments are announced but only the object and the name are there, so the call
    // returns -639 and both entries remain.
    EXPECT_EQ(Run(55, 3), -639);
    EXPECT_EQ(StackSize(), 2);
    // Drops those two entries by hand so that the following calls start from an empty stack.
    m_vm.m_cRunTimeStack.SetStackPointer(0);

    EXPECT_EQ(GetInt(0x4444, "v"), 0);
    PushName(0x4444, "v");
    ASSERT_EQ(Run(54, 2), 0);
    EXPECT_EQ(PopObject(), kInvalid);
    PushName(0x4444, "v");
    ASSERT_EQ(Run(153, 2), 0);
    // A missing object still yields a location structure, with an invalid area and a zero
    // position, so a script can go on using the result.
    auto l_pLocation = PopLocation();
    EXPECT_EQ(l_pLocation->m_oidArea, kInvalid);
    EXPECT_EQ(l_pLocation->m_vPosition[0], 0.0f);
    m_vm.PushObject(0x4444);
    ASSERT_EQ(Run(168, 1), 0);
    EXPECT_EQ(PopString(), "");
}

TEST_F(LocalCommandsTest, TagsAndLookupsByTag)
{
    CQDSArea* l_pArea = NewArea(0x900);
    l_pArea->m_sTag = CTavString("area_tag");
    m_pModule->m_sTag = CTavString("mod_tag");
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_sTag = CTavString("gate");
    auto* l_pWaypoint = new CQDSWaypoint();
    l_pWaypoint->m_sTag = CTavString("gate");
    // A creature and a waypoint share one tag, which lets the test tell the waypoint-only lookup
    // from the general one.
    m_pModule->AddObjectToTagTable(CTavString("gate"), l_pCreature->m_idSelf);
    m_pModule->AddObjectToTagTable(CTavString("gate"), l_pWaypoint->m_idSelf);

    for (const auto& [l_oid, l_pTag] : {std::pair{l_pArea->m_idSelf, "area_tag"}, std::pair{m_pModule->m_idSelf, "mod_tag"},
                                        std::pair{l_pCreature->m_idSelf, "gate"}}) {
        m_vm.PushObject(l_oid);
        ASSERT_EQ(Run(168, 1), 0);
        EXPECT_EQ(PopString(), l_pTag);
    }
    // Command 197 passes over the creature with the same tag and answers the waypoint.
    EXPECT_EQ(ByTag(197, "gate"), l_pWaypoint->m_idSelf);
    // The n-th object of any kind, in the order of the module's tag table.
    std::vector<uint32_t> l_found;
    for (int32_t l_nNth : {0, 1, 2}) {
        m_vm.PushInteger(l_nNth);
        m_vm.PushString(CTavString("gate"));
        ASSERT_EQ(Run(200, 2), 0);
        l_found.push_back(PopObject());
        // The expectation comes from the module's own lookup rather than a fixed order, so the
        // test does not depend on how the table arranges equal tags. Two objects carry the tag, so
        // index 2 is past the end and gives the invalid id.
        EXPECT_EQ(l_found.back(), m_pModule->FindObjectByTag(CTavString("gate"), l_nNth));
    }
    EXPECT_NE(l_found[0], l_found[1]);
    EXPECT_EQ(l_found[2], kInvalid);
    EXPECT_EQ(ByTag(197, "nowhere"), kInvalid);
    ASSERT_EQ(Run(242, 0), 0);
    EXPECT_EQ(PopObject(), m_pModule->m_idSelf);
}

TEST_F(LocalCommandsTest, TransitionTargetsOfTriggersAndDoors)
{
    auto* l_pWaypoint = new CQDSWaypoint();
    CQDSCreature* l_pCreature = NewCreature();
    m_pModule->AddObjectToTagTable(CTavString("dest"), l_pCreature->m_idSelf);
    m_pModule->AddObjectToTagTable(CTavString("dest"), l_pWaypoint->m_idSelf);
    auto* l_pTrigger = new CQDSTrigger();
    l_pTrigger->m_sLinkedTo = CTavString("dest");
    auto l_target = [&](uint32_t a_oid) {
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(198, 1), 0);
        return PopObject();
    };
    // With flag 2 the linked tag is resolved among waypoints, so the creature of the same tag is
    // ignored; with flag 1 the trigger gets the first object of the tag table, whatever its kind.
    l_pTrigger->m_nLinkedToFlags = 2;
    EXPECT_EQ(l_target(l_pTrigger->m_idSelf), l_pWaypoint->m_idSelf);
    l_pTrigger->m_nLinkedToFlags = 1;
    const uint32_t l_oidFirst = m_pModule->FindObjectByTag(CTavString("dest"), 0);
    // Without this check two invalid ids would compare equal and the next expectation would prove
    // nothing.
    ASSERT_NE(l_oidFirst, kInvalid);
    EXPECT_EQ(l_target(l_pTrigger->m_idSelf), l_oidFirst);

    // A door whose remembered target is gone finds it again by tag and remembers the new one.
    auto* l_pDoor = new CQDSDoor();
    auto* l_pOtherDoor = new CQDSDoor();
    m_pModule->AddObjectToTagTable(CTavString("far_door"), l_pOtherDoor->m_idSelf);
    l_pDoor->m_nLinkedToFlags = 1;
    l_pDoor->m_sLinkedTo = CTavString("far_door");
    // The tag names an existing door while the remembered id names nothing, which forces the
    // lookup by tag.
    l_pDoor->m_oidLinkedTo = 0x4444;
    EXPECT_EQ(l_target(l_pDoor->m_idSelf), l_pOtherDoor->m_idSelf);
    EXPECT_EQ(l_pDoor->m_oidLinkedTo, l_pOtherDoor->m_idSelf);
    // Flag 0 means no transition, even though tag and remembered id are still set. The creature
    // after it is neither door nor trigger and gets the same invalid answer.
    l_pDoor->m_nLinkedToFlags = 0;
    EXPECT_EQ(l_target(l_pDoor->m_idSelf), kInvalid);
    EXPECT_EQ(l_target(l_pCreature->m_idSelf), kInvalid);
}

TEST_F(LocalCommandsTest, LocationsAreBuiltAndTakenApart)
{
    struct Case {
        float m_fFacing;
        float m_fX;
        float m_fY;
        // The angle expected when the facing is read back, which differs from the input when that
        // was negative.
        float m_fBack;
    };
    // Facing is in degrees and becomes a cosine and sine pair: -45 gives (0.7071, -0.7071), and
    // reading it back adds 360 to give 315.
    for (const Case& l_case : {Case{90.0f, 0.0f, 1.0f, 90.0f}, Case{270.0f, 0.0f, -1.0f, 270.0f},
                               Case{0.0f, 1.0f, 0.0f, 0.0f}, Case{-45.0f, 0.70710677f, -0.70710677f, 315.0f}}) {
        m_vm.PushFloat(l_case.m_fFacing);
        m_vm.PushVector({1.0f, 2.0f, 3.0f});
        m_vm.PushObject(0x4444);
        ASSERT_EQ(Run(215, 3), 0);
        auto l_pLocation = PopLocation();
        // An id that names no area is kept as given.
        EXPECT_EQ(l_pLocation->m_oidArea, 0x4444u);
        // A tolerance is needed because the cosine of 90 degrees does not come out as an exact
        // zero in floating point.
        EXPECT_NEAR(l_pLocation->m_vOrientation[0], l_case.m_fX, 1e-6f);
        EXPECT_NEAR(l_pLocation->m_vOrientation[1], l_case.m_fY, 1e-6f);
        EXPECT_EQ(l_pLocation->m_vOrientation[2], 0.0f);

        // Each query consumes its argument, so the location is pushed again before the next one.
        PushLocation(*l_pLocation);
        ASSERT_EQ(Run(225, 1), 0);
        EXPECT_NEAR(PopFloat(), l_case.m_fBack, 1e-3f) << l_case.m_fFacing;
        PushLocation(*l_pLocation);
        ASSERT_EQ(Run(224, 1), 0);
        EXPECT_EQ(PopObject(), 0x4444u);
        PushLocation(*l_pLocation);
        ASSERT_EQ(Run(223, 1), 0);
        CScriptVector l_vPosition;
        ASSERT_EQ(m_vm.PopVector(l_vPosition), 1);
        EXPECT_EQ(l_vPosition.x, 1.0f);
        EXPECT_EQ(l_vPosition.z, 3.0f);
    }
    // A vanishing orientation normalises to (1, 0, 0): its angle is not turned positive.
    CQDSLocation l_tiny;
    l_tiny.m_vOrientation[0] = 0.0f;
    l_tiny.m_vOrientation[1] = -1e-12f;
    PushLocation(l_tiny);
    ASSERT_EQ(Run(225, 1), 0);
    // An ordinary vector pointing along negative y reads back as 270, as in the second case above;
    // here the answer stays at -90.
    EXPECT_NEAR(PopFloat(), -90.0f, 1e-3f);
}

TEST_F(LocalCommandsTest, DistanceBetweenObjects)
{
    CQDSCreature* l_pFirst = NewCreature();
    CQDSCreature* l_pSecond = NewCreature();
    // Offsets of 3 and 4 from the first creature give a distance of exactly 5, so the floats can
    // be compared for equality. When one object is missing the answer is 0.
    l_pSecond->m_vPosition[0] = 3.0f;
    l_pSecond->m_vPosition[1] = 4.0f;
    for (const auto& [l_oidA, l_oidB, l_fDistance] :
         {std::tuple{l_pFirst->m_idSelf, l_pSecond->m_idSelf, 5.0f}, std::tuple{l_pFirst->m_idSelf, 0x4444u, 0.0f}}) {
        m_vm.PushObject(l_oidB);
        m_vm.PushObject(l_oidA);
        ASSERT_EQ(Run(151, 2), 0);
        EXPECT_EQ(PopFloat(), l_fDistance);
    }
}

TEST_F(LocalCommandsTest, DisplayNamePrefersTheGivenNameUnlessSkipped)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_sDisplayName = CTavString("Grimble");
    l_pCreature->GetFirstName().AddString(0, CTavString("Anna"), 0);
    l_pCreature->GetLastName().AddString(0, CTavString("Hale"), 0);
    auto l_name = [&](uint32_t a_oid, int32_t a_nCount, int32_t a_bSkip) {
        // The skip flag is optional: with a count of 1 it is not pushed and a_bSkip has no effect.
        if (a_nCount == 2) {
            m_vm.PushInteger(a_bSkip);
        }
        m_vm.PushObject(a_oid);
        EXPECT_EQ(Run(253, a_nCount), 0);
        return PopString();
    };
    EXPECT_EQ(l_name(l_pCreature->m_idSelf, 1, 0), "Grimble");
    // Skipping the display name falls back to first and last name joined by a space.
    EXPECT_EQ(l_name(l_pCreature->m_idSelf, 2, 1), "Anna Hale");
    // An empty display name counts as none, so the same fallback applies without the skip flag.
    l_pCreature->m_sDisplayName = CTavString();
    EXPECT_EQ(l_name(l_pCreature->m_idSelf, 2, 0), "Anna Hale");
    EXPECT_EQ(l_name(0x4444, 1, 0), "");
    m_pModule->m_sName.AddString(0, CTavString("The Module"), 0);
    EXPECT_EQ(l_name(m_pModule->m_idSelf, 1, 0), "The Module");
}

}  // namespace
}  // namespace qdv::test
