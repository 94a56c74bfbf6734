/*
 * Runs the area, camera, module and chat commands by number on the script machine: arguments are
 * pushed on its stack, the command runs, and the result is popped. What would go to clients ends
 * up as lines of text in a recording message that the fixture hooks into the application, so tests
 * compare both stored fields and sent lines. A test starts with one area, 0x300, and without a
 * module; those that need one call MakeModule first. Whom the script runs on is set with RunAs,
 * and it decides which area or player a command falls back to.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "recordingmessage.h"
#include "scriptcommandsfixture.h"
#include "servermodule/qdsmodule.h"

namespace qdv::test {
namespace {

class AreaCameraTest : public ScriptCommandsTest {
protected:
    void SetUp() override
    {
        ScriptCommandsTest::SetUp();
        // The application gets a plain pointer to a member of this fixture, so TearDown has to
        // take it back before the fixture is gone.
        m_app.GetInternal()->m_pMessage = &m_message;
        m_pArea = NewArea(0x300);
    }
    void TearDown() override
    {
        m_app.GetInternal()->m_pMessage = nullptr;
        // The id is withdrawn before the module is destroyed, so that it does not go on naming a
        // dead object. Both happen before the base fixture takes down what the module may still
        // need.
        m_app.GetInternal()->m_nModuleId = QD_OBJECT_INVALID;
        m_pModule.reset();
        ScriptCommandsTest::TearDown();
    }
    // Registers a module under its own id. It is not part of SetUp because some tests check what
    // the commands answer without one.
    void MakeModule()
    {
        m_pModule = std::make_unique<CQDSModule>(CTavString("areatest"), 0);
        m_app.GetInternal()->m_nModuleId = m_pModule->m_idSelf;
    }
    int32_t PopInt()
    {
        // If the pop fails, the result is a number that no test here expects.
        int32_t l_nValue = -12345;
        EXPECT_TRUE(m_vm.PopInteger(l_nValue));
        return l_nValue;
    }
    // The integer result of a command run with the integers given (first declared first).
    int32_t RunInts(int32_t a_nCommand, std::vector<int32_t> a_arguments)
    {
        // The stack gives back the last value pushed first, so pushing in reverse leaves the first
        // declared argument on top.
        for (auto l_it = a_arguments.rbegin(); l_it != a_arguments.rend(); ++l_it) {
            m_vm.PushInteger(*l_it);
        }
        // EXPECT is used because a function that returns a value cannot contain googletest's
        // ASSERT macros.
        EXPECT_EQ(Run(a_nCommand, static_cast<int32_t>(a_arguments.size())), 0);
        return PopInt();
    }
    void RunWithArea(int32_t a_nCommand, std::vector<int32_t> a_arguments, uint32_t a_oidArea)
    {
        // The area is pushed first and so lies deepest: it is the last declared argument of these
        // commands.
        m_vm.PushObject(a_oidArea);
        for (auto l_it = a_arguments.rbegin(); l_it != a_arguments.rend(); ++l_it) {
            m_vm.PushInteger(*l_it);
        }
        // A failure here leaves this helper alone; the calling test goes on.
        ASSERT_EQ(Run(a_nCommand, static_cast<int32_t>(a_arguments.size()) + 1), 0);
    }

    RecordingMessage m_message;
    std::unique_ptr<CQDSModule> m_pModule;
    CQDSArea* m_pArea = nullptr;
};

TEST_F(AreaCameraTest, FogColourIsStoredBlueLowAndReadBackAsPassed)
{
    // Kind 1 is the sun fog. The outer two bytes change places on storing, 0x112233 becoming
    // 0x332211, and again on reading, so a script gets back what it passed. The line sent has the
    // stored sun and moon colours and then the area id in hexadecimal.
    RunWithArea(780, {1, 0x112233}, m_pArea->m_idSelf);
    EXPECT_EQ(m_pArea->m_nSunFogColor, 0x332211u);
    ASSERT_EQ(m_message.m_sent.size(), 1u);
    EXPECT_EQ(m_message.m_sent[0], "FogColour 332211 000000 300");
    m_vm.PushObject(m_pArea->m_idSelf);
    m_vm.PushInteger(1);
    ASSERT_EQ(Run(783, 2), 0);
    EXPECT_EQ(PopInt(), 0x112233);

    // Kind 0 sets both; kind 3 changes and sends nothing.
    RunWithArea(780, {0, 0xa0b0c0}, m_pArea->m_idSelf);
    EXPECT_EQ(m_pArea->m_nMoonFogColor, 0xc0b0a0u);
    RunWithArea(780, {3, 0x010203}, m_pArea->m_idSelf);
    EXPECT_EQ(m_pArea->m_nSunFogColor, 0xc0b0a0u);
    // One line came from kind 1 and one from kind 0; kind 3 added none.
    EXPECT_EQ(m_message.m_sent.size(), 2u);
}

TEST_F(AreaCameraTest, FogAmountAndSkyBoxTakeTheCallersAreaByDefault)
{
    CQDSCreature* l_pCreature = NewCreature();
    l_pCreature->m_oidArea = m_pArea->m_idSelf;
    RunAs(l_pCreature->m_idSelf);
    // The amount is kept as a byte, so 300 is stored as 44 (300 - 256). The invalid area makes the
    // command use the area of the caller.
    RunWithArea(784, {2, 300}, kInvalid);
    EXPECT_EQ(m_pArea->m_nMoonFogAmount, 44);
    // A creature given in place of an area stands for the area it is in. The sky box is a byte
    // too: 0x105 is stored as 5.
    RunWithArea(777, {0x105}, l_pCreature->m_idSelf);
    EXPECT_EQ(m_pArea->m_nSkyBox, 5);
    ASSERT_EQ(m_message.m_sent.size(), 2u);
    EXPECT_EQ(m_message.m_sent[1], "SkyBox 5 300");
    // 782 and 785 with the area left out.
    EXPECT_EQ(RunInts(782, {}), 5);
    EXPECT_EQ(RunInts(785, {2}), 44);
    EXPECT_EQ(RunInts(785, {0}), 0);
    // A script that runs on nothing has no area: nothing is set.
    RunAs(kInvalid, 0);
    RunWithArea(777, {9}, kInvalid);
    EXPECT_EQ(m_pArea->m_nSkyBox, 5);
    EXPECT_EQ(RunInts(782, {}), 0);
}

TEST_F(AreaCameraTest, AreaSizeAndInteriorFlags)
{
    // Width and height differ, so a mix-up shows: 0 asks for the height, 1 for the width, and 2
    // answers 0.
    m_pArea->m_nWidth = 4;
    m_pArea->m_nHeight = 7;
    RunAs(m_pArea->m_idSelf);
    EXPECT_EQ(RunInts(829, {0}), 7);
    EXPECT_EQ(RunInts(829, {1}), 4);
    EXPECT_EQ(RunInts(829, {2}), 0);
    // Either of the two lowest flag bits is enough for 716 to answer 1; bit 4 does not count.
    for (const auto& [l_nFlags, l_nResult] : {std::pair{0u, 0}, {1u, 1}, {2u, 1}, {4u, 0}}) {
        m_pArea->m_nFlags = l_nFlags;
        m_vm.PushObject(m_pArea->m_idSelf);
        ASSERT_EQ(Run(716, 1), 0);
        EXPECT_EQ(PopInt(), l_nResult) << l_nFlags;
    }
}

TEST_F(AreaCameraTest, CameraGoesOnlyToThePlayerOfTheObject)
{
    CQDSCreature* l_pCreature = NewCreature();
    // Player 3 controls the creature, and this number opens the arguments of the lines expected
    // below.
    AddPlayer(3, l_pCreature->m_idSelf);
    RunAs(kInvalid, 0);
    ASSERT_EQ(Run(702, 0), 0);
    EXPECT_TRUE(m_message.m_sent.empty());
    RunAs(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(702, 0), 0);
    ASSERT_EQ(Run(703, 0), 0);
    // These three lock pitch, distance and facing. The 5 is sent as 1, so anything but zero reads
    // as true.
    for (const int32_t l_nCommand : {823, 824, 825}) {
        m_vm.PushInteger(5);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(l_nCommand, 2), 0);
    }
    // A height that is not a number is sent as 0 and does not reach the client as it is.
    for (const float l_fValue : {2.5f, std::nanf("")}) {
        m_vm.PushFloat(l_fValue);
        m_vm.PushObject(l_pCreature->m_idSelf);
        ASSERT_EQ(Run(776, 2), 0);
    }
    m_vm.PushFloat(1.5f);
    m_vm.PushObject(l_pCreature->m_idSelf);
    ASSERT_EQ(Run(751, 2), 0);
    // An object no player controls gets nothing.
    m_vm.PushInteger(1);
    m_vm.PushObject(NewCreature()->m_idSelf);
    ASSERT_EQ(Run(823, 2), 0);
    const std::vector<std::string> l_expected = {"CameraStore 3",   "CameraRestore 3",  "LockPitch 3 1",
                                                 "LockDistance 3 1", "LockFacing 3 1",   "CameraHeight 3 2.5",
                                                 "CameraHeight 3 0", "Fade 3 1 1.5"};
    // Comparing the whole list checks order and number too, so a line sent for the uncontrolled
    // creature would fail here.
    EXPECT_EQ(m_message.m_sent, l_expected);
}

TEST_F(AreaCameraTest, ModuleValuesAreClampedWithDefaultsWithoutAModule)
{
    // Without a module the commands still push a result, so the script's stack stays balanced: 1,
    // -1, -1 and an invalid object.
    EXPECT_EQ(RunInts(747, {}), 1);
    EXPECT_EQ(RunInts(817, {}), -1);
    EXPECT_EQ(RunInts(840, {}), -1);
    ASSERT_EQ(Run(727, 0), 0);
    uint32_t l_oidItem = 0;
    ASSERT_TRUE(m_vm.PopObject(l_oidItem));
    EXPECT_EQ(l_oidItem, kInvalid);
    MakeModule();
    struct Case {
        int32_t m_nSet;
        int32_t m_nGet;
        int32_t m_nGiven;
        int32_t m_nStored;
    };
    // The value of 746 is held within 1 to 100 and that of 818 within 0 to 200. So 0 becomes 1 in
    // the first, while -3 becomes 0 in the second.
    for (const Case& l_case : {Case{746, 747, 0, 1}, Case{746, 747, 500, 100}, Case{746, 747, 7, 7},
                               Case{818, 817, 500, 200}, Case{818, 817, -3, 0}, Case{818, 817, 50, 50}}) {
        SCOPED_TRACE(l_case.m_nGiven);
        m_vm.PushInteger(l_case.m_nGiven);
        ASSERT_EQ(Run(l_case.m_nSet, 1), 0);
        EXPECT_EQ(RunInts(l_case.m_nGet, {}), l_case.m_nStored);
    }
    m_pModule->m_oidItemUnequippedBy = 0x1234;
    ASSERT_EQ(Run(730, 0), 0);
    ASSERT_TRUE(m_vm.PopObject(l_oidItem));
    EXPECT_EQ(l_oidItem, 0x1234u);
}

TEST_F(AreaCameraTest, ChatModeTranslatesBothWaysExceptForTells)
{
    MakeModule();
    struct Case {
        int32_t m_nGiven;
        uint8_t m_nStored;
        int32_t m_nRead;
    };
    // Stored channels differ from the script's volumes, and 840 translates back: 3 is stored as 13
    // and read as 3. Volume 6 is the exception: it is stored as 4, which has no way back and reads
    // as 4, the same answer as volume 4 stored as 14.
    for (const Case& l_case : {Case{0, 1, 0}, Case{1, 3, 1}, Case{2, 2, 2}, Case{3, 13, 3}, Case{4, 14, 4},
                               Case{5, 6, 5}, Case{6, 4, 4}}) {
        SCOPED_TRACE(l_case.m_nGiven);
        m_vm.PushInteger(l_case.m_nGiven);
        ASSERT_EQ(Run(842, 1), 0);
        EXPECT_EQ(m_pModule->m_nChatChannel, l_case.m_nStored);
        EXPECT_EQ(RunInts(840, {}), l_case.m_nRead);
    }
    // The 4 is left from the last case above; volumes outside 0 to 6 do not change it.
    for (const int32_t l_nOutside : {7, -1}) {
        m_vm.PushInteger(l_nOutside);
        ASSERT_EQ(Run(842, 1), 0);
        EXPECT_EQ(m_pModule->m_nChatChannel, 4);
    }
    // A stored mode without a script volume reads as itself.
    m_pModule->m_nChatChannel = 20;
    EXPECT_EQ(RunInts(840, {}), 20);
}

TEST_F(AreaCameraTest, LastChatLineAsTheChatHandlerLeftIt)
{
    MakeModule();
    m_pModule->m_oidChatSpeaker = 0x55;
    m_pModule->m_sChatMessage = CTavString("hello there");
    ASSERT_EQ(Run(838, 0), 0);
    uint32_t l_oidSpeaker = 0;
    ASSERT_TRUE(m_vm.PopObject(l_oidSpeaker));
    EXPECT_EQ(l_oidSpeaker, 0x55u);
    ASSERT_EQ(Run(839, 0), 0);
    CTavString l_sText;
    ASSERT_TRUE(m_vm.PopString(l_sText));
    EXPECT_STREQ(l_sText.CStr(), "hello there");
    m_vm.PushString(CTavString("changed"));
    // The text is replaced in the module itself, in the field that 839 reads.
    ASSERT_EQ(Run(841, 1), 0);
    EXPECT_STREQ(m_pModule->m_sChatMessage.CStr(), "changed");
}

TEST_F(AreaCameraTest, LineOfSightNeedsBothObjectsInOneArea)
{
    CQDSCreature* l_pFirst = NewCreature();
    CQDSCreature* l_pSecond = NewCreature();
    l_pFirst->m_oidArea = m_pArea->m_idSelf;
    l_pSecond->m_oidArea = NewArea(0x301)->m_idSelf;
    // The second creature is in another area and 0x4444 names no object; both give 0 and not an
    // error.
    for (const uint32_t l_oidOther : {l_pSecond->m_idSelf, 0x4444u}) {
        m_vm.PushObject(l_oidOther);
        m_vm.PushObject(l_pFirst->m_idSelf);
        ASSERT_EQ(Run(752, 2), 0);
        EXPECT_EQ(PopInt(), 0);
    }
    // Points of a script without an object have no area.
    RunAs(kInvalid, 0);
    // A vector takes three floats on the stack but counts as one argument, so six pushes go with a
    // count of 2.
    for (int i = 0; i < 6; ++i) {
        m_vm.PushFloat(1.0f);
    }
    ASSERT_EQ(Run(753, 2), 0);
    EXPECT_EQ(PopInt(), 0);
}

}  // namespace
}  // namespace qdv::test
