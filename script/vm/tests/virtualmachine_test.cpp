/*
 * Runs small assembled scripts through CVirtualMachine by name and checks answers, reported
 * errors, the cell stack, the nesting level, logging, settings and the script cache. Code built by
 * NcsAssembler goes into the override folder through AddScript, RunScript loads it from there, and
 * its ACTION instructions call back into the fake commands. Those commands append to m_recorded,
 * so the order of that vector is the order of execution. A machine reads its options while it is
 * constructed, so a test with other options writes qdvplayer.ini first and then calls Recreate.
 */
#include "scriptvm/virtualmachine.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scriptvm/ncsformat.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::NcsAssembler;
using qdv::test::VmResourceTest;
namespace cmd = qdv::test;

// A compiled script without result: the entry stub calls main and ends.
std::string VoidScript(const std::function<void(NcsAssembler&)>& a_body)
{
    // The body runs as a subroutine and must pop whatever it pushes. A body that leaves cells
    // behind makes the run answer 0, as the script leaky shows further down.
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    l_asm.JSR(l_main).RETN().Bind(l_main);
    a_body(l_asm);
    l_asm.RETN();
    return l_asm.Build();
}

// A conditional script: the stub reserves the int result, main stores its value there.
std::string ConditionalScript(int32_t a_nValue)
{
    NcsAssembler l_asm;
    NcsAssembler::Label l_main = l_asm.NewLabel();
    l_asm.RSADD(ncs::TYPE_INT).JSR(l_main).RETN();
    // Offsets count bytes from the top, four to a cell. After CONSTI the stack holds the reserved
    // cell and the constant, so -8 reaches the reserved cell; MOVSP(-4) then drops the constant
    // and leaves just the result.
    l_asm.Bind(l_main).CONSTI(a_nValue).CPDOWNSP(-8, 4).MOVSP(-4).RETN();
    return l_asm.Build();
}

class VirtualMachine : public VmResourceTest {
protected:
    // A new machine, which reads the options again.
    void Recreate()
    {
        // The old machine must be gone before the new one is built: with profiling on, its
        // destructor still writes a report, and a plain assignment would construct the new machine
        // first. The fake keeps a raw pointer to its machine, which has to follow the change.
        m_pVM.reset();
        m_pVM = std::make_unique<CVirtualMachine>();
        m_commands.m_pVM = m_pVM.get();
        m_pVM->SetCommandImplementer(&m_commands);
    }
};

TEST_F(VirtualMachine, AConditionalScriptAnswersItsIntegerResult)
{
    AddScript("cond_yes", ConditionalScript(1));
    AddScript("cond_no", ConditionalScript(0));
    AddScript("plain", VoidScript([](NcsAssembler& a) { a.CONSTI(3).MOVSP(-4); }));
    int32_t l_nType = -1;
    int32_t l_nValue = -1;

    EXPECT_EQ(m_pVM->RunScript("cond_yes", kSelf, 1), 1);
    EXPECT_EQ(m_pVM->GetRunScriptReturnValue(l_nType, l_nValue), 1);
    EXPECT_EQ(l_nType, 3);
    EXPECT_EQ(l_nValue, 1);

    EXPECT_EQ(m_pVM->RunScript("cond_no", kSelf, 1), 1);
    EXPECT_EQ(m_pVM->GetRunScriptReturnValue(l_nType, l_nValue), 1);
    EXPECT_EQ(l_nValue, 0);

    // A script without a result must leave the type output alone, so -1 has to survive the call
    // below.
    l_nType = -1;
    EXPECT_EQ(m_pVM->RunScript("plain", kSelf, 1), 1);
    EXPECT_EQ(m_pVM->GetRunScriptReturnValue(l_nType, l_nValue), 0);
    EXPECT_EQ(l_nType, -1);

    EXPECT_EQ(m_commands.m_started, std::vector<std::string>({"cond_yes", "cond_no", "plain"}));
    EXPECT_TRUE(m_commands.m_errors.empty());
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
    EXPECT_EQ(m_pVM->m_cRunTimeStack.m_nStackPointer, 0);
}

TEST_F(VirtualMachine, ScriptsThatCannotRunAnswerZeroAndLeaveNoLevel)
{
    AddScript("badversion", "NCS V1.1B" + std::string(4, '\0') + std::string("\x20\x00", 2));
    m_pVM->m_cRunTimeStack.PushInteger(1);
    EXPECT_EQ(m_pVM->RunScript("", kSelf, 1), 0);
    EXPECT_EQ(m_pVM->m_cRunTimeStack.m_nStackPointer, 1);  // an empty name touches nothing
    EXPECT_EQ(m_pVM->RunScript("missing", kSelf, 1), 0);
    EXPECT_EQ(m_pVM->RunScript("badversion", kSelf, 1), 0);
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
    // Load failures stay silent: neither NoteScriptRun nor ReportScriptError is reached, unlike
    // failures while a script runs.
    EXPECT_TRUE(m_commands.m_started.empty());
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(VirtualMachine, LoadScriptChecksTheHeaderAndTheNestingDepth)
{
    const std::string l_sBody("\x20\x00", 2);
    // The header is nine characters of signature and version plus four more bytes, 13 in all.
    // Those four bytes are not held against the file size: filled with 0xFF they still load, and
    // the code size of 2 matches the file's 15 bytes minus 13.
    AddScript("v10", "NCS V1.0B" + std::string(4, '\xFF') + l_sBody);
    AddScript("v11", "NCS V1.1B" + std::string(4, '\0') + l_sBody);
    AddScript("kindc", "NCS V1.0C" + std::string(4, '\0') + l_sBody);
    AddScript("header", "NCS V1.0B" + std::string(4, '\0'));
    AddScript("short", "NCS V1.0B" + std::string(3, '\0'));
    EXPECT_EQ(m_pVM->LoadScript("missing"), -634);
    EXPECT_EQ(m_pVM->LoadScript("v11"), -635);
    EXPECT_EQ(m_pVM->LoadScript("kindc"), -635);
    EXPECT_EQ(m_pVM->LoadScript("short"), -635);
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);

    ASSERT_EQ(m_pVM->LoadScript("header"), 0);
    EXPECT_EQ(m_pVM->m_aLevels[0].m_nCodeSize, 0);
    EXPECT_EQ(m_pVM->m_aLevels[0].m_nInstructPtr, 13);
    EXPECT_STREQ(m_pVM->m_aLevels[0].m_sScriptName.CStr(), "header");
    // Level 0 is already taken, so seven more loads fill levels 1 to 7. The ninth load finds no
    // room, answers -633 and leaves the level at 7.
    for (int32_t l_nLevel = 1; l_nLevel < 8; ++l_nLevel) {
        ASSERT_EQ(m_pVM->LoadScript("v10"), 0);
        EXPECT_EQ(m_pVM->m_aLevels[l_nLevel].m_nCodeSize, 2);
    }
    EXPECT_EQ(m_pVM->LoadScript("v10"), -633);
    EXPECT_EQ(m_pVM->m_nRecursionLevel, 7);
}

TEST_F(VirtualMachine, AScriptOfJustAHeaderFailsAtOnce)
{
    AddScript("header", "NCS V1.0B" + std::string(4, '\0'));
    EXPECT_EQ(m_pVM->RunScript("header", kSelf, 1), 0);
    EXPECT_EQ(m_commands.m_errors, std::vector<std::string>({"header:646"}));
}

TEST_F(VirtualMachine, ARunErrorIsReportedAsAPositiveNumber)
{
    AddScript("divide", VoidScript([](NcsAssembler& a) { a.CONSTI(1).CONSTI(0).Op(ncs::OP_DIV, ncs::TYPE_INT_INT); }));
    EXPECT_EQ(m_pVM->RunScript("divide", kSelf, 1), 0);
    EXPECT_EQ(m_commands.m_errors, std::vector<std::string>({"divide:644"}));
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
    // The division fails inside main, one JSR deep, so ending the run must also discard the
    // pending return address.
    EXPECT_EQ(m_pVM->m_nReturnDepth, 0);
}

TEST_F(VirtualMachine, ANestedRunRestoresTheOuterSelfAndKeepsItsCells)
{
    AddScript("inner", VoidScript([](NcsAssembler& a) {
        a.ACTION(cmd::CMD_RECORD_SELF, 0).CONSTI(5).CONSTS("scratch").MOVSP(-8);
    }));
    AddScript("outer", VoidScript([](NcsAssembler& a) {
        // CMD_RUN_SCRIPT pops the name first and the object id second, so the id is pushed first.
        // Its answer lands on top of the string local, which is why CMD_RECORD_INT comes before
        // CMD_RECORD_STRING.
        a.CONSTS("local").CONSTI(0x20).CONSTS("inner").ACTION(cmd::CMD_RUN_SCRIPT, 2);
        a.ACTION(cmd::CMD_RECORD_INT, 1).ACTION(cmd::CMD_RECORD_SELF, 0).ACTION(cmd::CMD_RECORD_STRING, 1);
    }));
    EXPECT_EQ(m_pVM->RunScript("outer", kSelf, 1), 1);
    // Objects are printed in hex: 20 is the inner script's object, and 10 is kSelf, back in place
    // once the nested run has ended.
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"self 20 1", "i1", "self 10 1", "slocal"}));
    EXPECT_EQ(m_commands.m_started, std::vector<std::string>({"outer", "inner"}));
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(VirtualMachine, AnUnbalancedNestedRunAnswersZeroAndLeavesTheOuterStackAsItWas)
{
    AddScript("leaky", VoidScript([](NcsAssembler& a) { a.ACTION(cmd::CMD_PUSH_TWO, 0); }));
    AddScript("outer", VoidScript([](NcsAssembler& a) {
        a.CONSTI(77).CONSTI(0x20).CONSTS("leaky").ACTION(cmd::CMD_RUN_SCRIPT, 2);
        // The first pop gets the answer 0 and the second gets 77. Had the two leaked cells stayed,
        // the second pop would find 2 instead.
        a.ACTION(cmd::CMD_RECORD_INT, 1).ACTION(cmd::CMD_RECORD_INT, 1);
    }));
    EXPECT_EQ(m_pVM->RunScript("outer", kSelf, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i0", "i77"}));
}

TEST_F(VirtualMachine, CellsAFailedNestedRunDestroyedBelowItsStartComeBackAsDefaultInts)
{
    // The inner script pops the outer script's string and then fails.
    AddScript("wrecker", VoidScript([](NcsAssembler& a) {
        // The name and id are already popped when wrecker starts, so the outer string is the top
        // cell and MOVSP(-4) removes it. After the error the machine has to bring the stack back
        // to its starting height, and it fills the lost cell with an int 0.
        a.MOVSP(-4).CONSTI(1).CONSTI(0).Op(ncs::OP_DIV, ncs::TYPE_INT_INT);
    }));
    AddScript("outer", VoidScript([](NcsAssembler& a) {
        a.CONSTS("mine").CONSTI(0x20).CONSTS("wrecker").ACTION(cmd::CMD_RUN_SCRIPT, 2);
        a.ACTION(cmd::CMD_RECORD_INT, 1).ACTION(cmd::CMD_RECORD_INT, 1);
    }));
    EXPECT_EQ(m_pVM->RunScript("outer", kSelf, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i0", "i0"}));
    EXPECT_EQ(m_commands.m_errors, std::vector<std::string>({"wrecker:644"}));
}

TEST_F(VirtualMachine, TheInstructionLimitOfANestedRunEndsTheOuterRunToo)
{
    NcsAssembler l_loop;
    NcsAssembler::Label l_top = l_loop.NewLabel();
    l_loop.Bind(l_top).JMP(l_top);
    AddScript("forever", l_loop.Build());
    AddScript("outer", VoidScript([](NcsAssembler& a) {
        a.CONSTI(0x20).CONSTS("forever").ACTION(cmd::CMD_RUN_SCRIPT, 2).ACTION(cmd::CMD_RECORD_INT, 1);
    }));
    EXPECT_EQ(m_pVM->RunScript("outer", kSelf, 1), 0);
    // Unlike the division error above, which the outer script outlives, this one is passed on: the
    // inner script is reported first, then the outer one, and CMD_RECORD_INT is not reached.
    EXPECT_EQ(m_commands.m_errors, std::vector<std::string>({"forever:632", "outer:632"}));
    EXPECT_TRUE(m_commands.m_recorded.empty());
}

TEST_F(VirtualMachine, MissingOptionsAreWrittenBackAsZero)
{
    const std::string l_sIni = m_install.ReadFile("qdvplayer.ini");
    EXPECT_NE(l_sIni.find("[Script Options]"), std::string::npos);
    EXPECT_NE(l_sIni.find("Enable Profiling=0"), std::string::npos);
    EXPECT_NE(l_sIni.find("Enable Logging=0"), std::string::npos);
    EXPECT_EQ(m_pVM->m_bEnableLogging, 0);
    EXPECT_EQ(m_pVM->m_bEnableProfiling, 0);
}

// A machine outside any program (no root: a tool, a fuzz target) has no settings to read or write:
// it runs with its options off and leaves no file in the folder it runs in.
TEST_F(VirtualMachine, AMachineWithoutARootWritesNoSettings)
{
    ASSERT_TRUE(std::filesystem::remove(m_install.Path("qdvplayer.ini")));
    CTavBase* const l_pRoot = g_pTavBase;
    g_pTavBase = nullptr;
    {
        // The inner block makes the destructor run while there is still no root.
        CVirtualMachine l_machine;
        EXPECT_EQ(l_machine.m_bEnableLogging, 0);
        EXPECT_EQ(l_machine.m_bEnableProfiling, 0);
    }
    g_pTavBase = l_pRoot;
    EXPECT_FALSE(m_install.Exists("qdvplayer.ini"));
    EXPECT_FALSE(std::filesystem::exists("qdvplayer.ini"));
}

// A command that only reads a string takes the cell's own text: the text outlives the popped cell
// and any other cell that shares it, leaves the stack's text budget, and a pop of another type
// changes nothing. A text pushed from bytes stops at a zero byte, as a CTavString would.
TEST_F(VirtualMachine, AStringArgumentIsReadInPlaceAndOutlivesItsCell)
{
    CVirtualMachineStack& l_stack = m_pVM->m_cRunTimeStack;
    const CTavString l_sText("a text longer than any inline buffer");
    ASSERT_EQ(m_pVM->PushString(l_sText), 1);
    ASSERT_EQ(l_stack.AssignCell(0, 1), 1);  // a second cell sharing the text
    CScriptStringArgument l_argument;
    ASSERT_EQ(m_pVM->PopString(l_argument), 1);
    EXPECT_EQ(l_stack.m_nStackPointer, 1);
    // The budget counts the full length for each cell, shared or not, so one length is left after
    // the pop.
    EXPECT_EQ(l_stack.GetStringBytes(), l_sText.GetLength());
    l_stack.SetStackPointer(0);
    EXPECT_EQ(l_stack.GetStringBytes(), 0);
    EXPECT_STREQ(l_argument.CStr(), l_sText.CStr());
    EXPECT_EQ(l_argument.GetLength(), l_sText.GetLength());

    ASSERT_EQ(m_pVM->PushInteger(7), 1);
    // The top cell is an int, so the pop fails, the cell stays and l_argument still holds the
    // earlier text.
    EXPECT_EQ(m_pVM->PopString(l_argument), 0);
    EXPECT_EQ(l_stack.m_nStackPointer, 1);
    EXPECT_STREQ(l_argument.ToString().CStr(), l_sText.CStr());

    ASSERT_EQ(m_pVM->PushString("ab\0cd", 5), 1);
    ASSERT_EQ(m_pVM->PushString("ignored", 0), 1);
    ASSERT_EQ(m_pVM->PopString(l_argument), 1);
    EXPECT_EQ(l_argument.GetLength(), 0);
    EXPECT_STREQ(l_argument.CStr(), "");
    ASSERT_EQ(m_pVM->PopString(l_argument), 1);
    EXPECT_STREQ(l_argument.CStr(), "ab");
    EXPECT_EQ(l_argument.GetLength(), 2);
    l_stack.SetStackPointer(0);
}

TEST_F(VirtualMachine, LoggingWritesOneLinePerRunWithTheObjectsName)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Script Options]\nEnable Logging=1\nEnable Profiling=0\n"));
    Recreate();
    ASSERT_EQ(m_pVM->m_bEnableLogging, 1);
    AddScript("logged", VoidScript([](NcsAssembler&) {}));
    m_commands.m_names[0x44] = "Bob";
    m_pVM->RunScript("logged", 0x7f000000, 0);
    m_pVM->RunScript("logged", 0x44, 1);
    EXPECT_EQ(Log(), "[0] Object: 7f000000, Running Script: logged\n"
                     "[0] Object: \"Bob\", Running Script: logged\n");
}

TEST_F(VirtualMachine, ProfilingCountsRunsPerNameIgnoringCaseAndReportsAtTheEnd)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Script Options]\nEnable Profiling=7\n"));
    Recreate();
    ASSERT_EQ(m_pVM->m_bEnableProfiling, 1);
    EXPECT_NE(m_install.ReadFile("qdvplayer.ini").find("Enable Logging=0"), std::string::npos);
    AddScript("prof", VoidScript([](NcsAssembler&) {}));
    m_pVM->RunScript("Prof", kSelf, 1);
    // Both spellings count for one entry, and the report shows the spelling of the first run,
    // Prof.
    m_pVM->RunScript("PROF", kSelf, 1);
    // The report is written when the machine is destroyed, so the log must be read after this
    // line.
    m_pVM.reset();
    const std::string l_sLog = Log();
    // Searching backwards from position 0 answers 0 just when the text starts with this prefix.
    // The total time varies from run to run, so the comparison stops before it.
    EXPECT_EQ(l_sLog.rfind("\n\n**************************** Start Script Profiling ****************************\n"
                           "Script Name\t\tTimes Run\tTotal Time\n"
                           "Prof\t\t2\t\t",
                           0),
              0u)
        << l_sLog;
    EXPECT_NE(l_sLog.find("\n**************************** End Script Profiling ******************************\n\n"),
              std::string::npos);
}

TEST_F(VirtualMachine, AProfilingMachineThatRanNothingStillWritesTheReportFrame)
{
    ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Script Options]\nEnable Profiling=1\n"));
    Recreate();
    m_pVM.reset();
    EXPECT_EQ(Log(), "\n\n**************************** Start Script Profiling ****************************\n"
                     "Script Name\t\tTimes Run\tTotal Time\n"
                     "**************************** End Script Profiling ******************************\n\n");
}

TEST_F(VirtualMachine, CachedScriptsStayDemandedUntilTheCacheIsCleared)
{
    AddScript("cached", VoidScript([](NcsAssembler&) {}));
    m_pVM->CacheScript("cached");
    m_pVM->CacheScript("missing");
    EXPECT_EQ(m_pVM->GetCachedScriptCount(), 1);
    CRes* l_pRes = m_pResMan->GetResObject(CResRef("cached"), CResNCS::kResType);
    ASSERT_NE(l_pRes, nullptr);
    EXPECT_EQ(l_pRes->GetDemands(), 1);
    EXPECT_EQ(m_pVM->RunScript("cached", kSelf, 1), 1);
    // Whatever demand the run takes is given back, so the one held by the cache is what remains.
    EXPECT_EQ(l_pRes->GetDemands(), 1);
    m_pVM->ClearScriptCache();
    EXPECT_EQ(m_pVM->GetCachedScriptCount(), 0);
    EXPECT_EQ(l_pRes->GetDemands(), 0);
    m_pResMan->ReleaseResObject(l_pRes);
}

TEST_F(VirtualMachine, AttachingTheImplementerInitializesItsCommandsOnce)
{
    EXPECT_EQ(m_commands.m_nInitialized, 1);
    m_pVM->SetCommandImplementer(nullptr);
    EXPECT_EQ(m_pVM->GetCommandImplementer(), nullptr);
}

}  // namespace
