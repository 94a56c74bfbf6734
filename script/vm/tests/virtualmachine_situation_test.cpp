#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scriptvm/ncsformat.h"
#include "vmtestsupport.h"

namespace {

using qdv::test::NcsAssembler;
using qdv::test::StackText;
using qdv::test::VmResourceTest;
namespace cmd = qdv::test;

// Two globals below the base pointer, one local, and a deferred action that reads the local and
// the first global and increments the second global. With a_bWhole the state is recorded whole.
struct DelayProgram {
    std::string code;
    int32_t resumePoint;
};

DelayProgram MakeDelayProgram(bool a_bWhole, bool a_bRunSavedAtOnce = false)
{
    NcsAssembler a;
    NcsAssembler::Label l_after = a.NewLabel();
    a.CONSTI(100).CONSTI(200).SAVEBP().CONSTI(7);
    const int32_t l_nStore = a.Here();
    int32_t l_nResume = 0;
    if (a_bWhole) {
        a.Raw("\x1C\x08");  // STORE_STATE_WHOLE; its type byte counts the bytes to the deferred code
        l_nResume = l_nStore + 8;
    } else {
        a.STORE_STATE(8, 4);
        l_nResume = l_nStore + 16;
    }
    a.JMP(l_after);
    a.CPTOPSP(-4, 4).ACTION(cmd::CMD_RECORD_INT, 1).CPTOPBP(-8, 4).ACTION(cmd::CMD_RECORD_INT, 1);
    a.IncDec(ncs::OP_INCIBP, -4).RETN();
    a.Bind(l_after).ACTION(cmd::CMD_SAVE_SITUATION, 0);
    if (a_bRunSavedAtOnce) {
        a.ACTION(cmd::CMD_RUN_SITUATION, 0).ACTION(cmd::CMD_RECORD_INT, 1);
    }
    a.MOVSP(-4).RESTOREBP().MOVSP(-8).RETN();
    return {a.Code(), l_nResume};
}

// The same as a compiled file, run by name.
std::string AsFile(const std::string& a_code)
{
    uint8_t l_header[ncs::kHeaderSize];
    ncs::WriteHeader(l_header, static_cast<uint32_t>(ncs::kHeaderSize + a_code.size()));
    return std::string(reinterpret_cast<const char*>(l_header), ncs::kHeaderSize) + a_code;
}

class VirtualMachineSituation : public VmResourceTest {
protected:
    CScriptSituation* TakeSituation()
    {
        if (m_commands.m_situations.empty()) {
            return nullptr;
        }
        CScriptSituation* l_pSituation = m_commands.m_situations.back();
        m_commands.m_situations.pop_back();
        return l_pSituation;
    }
};

TEST_F(VirtualMachineSituation, StoreStateCapturesTheGlobalsAndLocalsAndResumesThere)
{
    const DelayProgram l_program = MakeDelayProgram(false);
    ASSERT_EQ(RunCode(l_program.code), 1);
    CScriptSituation* l_pSituation = TakeSituation();
    ASSERT_NE(l_pSituation, nullptr);
    EXPECT_EQ(l_pSituation->m_nInstructPtr, l_program.resumePoint);
    EXPECT_EQ(l_pSituation->m_nStackSize, 4);
    EXPECT_EQ(l_pSituation->m_bCodeCarried, 1);
    EXPECT_EQ(l_pSituation->m_nCodeSize, static_cast<int32_t>(l_program.code.size()));
    ASSERT_NE(l_pSituation->m_pStack, nullptr);
    EXPECT_EQ(StackText(*l_pSituation->m_pStack), "i100 i200 i7");
    EXPECT_EQ(l_pSituation->m_pStack->m_nBasePointer, 2);

    EXPECT_EQ(m_pVM->RunScriptSituation(l_pSituation, 0x30, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i7", "i100"}));
    EXPECT_EQ(Stack(), "i100 i201 i7");
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
    EXPECT_TRUE(m_commands.m_errors.empty());
}

TEST_F(VirtualMachineSituation, StoreStateWholeCapturesTheWholeStackWithItsBasePointer)
{
    const DelayProgram l_program = MakeDelayProgram(true);
    ASSERT_EQ(RunCode(l_program.code), 1);
    CScriptSituation* l_pSituation = TakeSituation();
    ASSERT_NE(l_pSituation, nullptr);
    EXPECT_EQ(l_pSituation->m_nInstructPtr, l_program.resumePoint);
    EXPECT_EQ(StackText(*l_pSituation->m_pStack), "i100 i200 i0 i7");
    EXPECT_EQ(l_pSituation->m_pStack->m_nBasePointer, 2);
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pSituation, 0x30, 1), 1);
    EXPECT_EQ(Stack(), "i100 i201 i0 i7");
}

TEST_F(VirtualMachineSituation, ASituationOfAScriptRunByNameReloadsItsCode)
{
    const DelayProgram l_program = MakeDelayProgram(false);
    AddScript("delay", AsFile(l_program.code));
    ASSERT_EQ(m_pVM->RunScript("delay", kSelf, 1), 1);
    CScriptSituation* l_pSituation = TakeSituation();
    ASSERT_NE(l_pSituation, nullptr);
    EXPECT_EQ(l_pSituation->m_bCodeCarried, 0);
    EXPECT_EQ(l_pSituation->m_pCode, nullptr);
    EXPECT_STREQ(l_pSituation->m_sScriptName.CStr(), "delay");
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pSituation, 0x30, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i7", "i100"}));
    // Situations do not announce themselves as started scripts.
    EXPECT_EQ(m_commands.m_started, std::vector<std::string>({"delay"}));
}

TEST_F(VirtualMachineSituation, ASituationWhoseScriptIsGoneIsDeletedAndAnswersZero)
{
    CScriptSituation* l_pSituation = new CScriptSituation();
    l_pSituation->m_sScriptName = "vanished";
    l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
    l_pSituation->m_pStack->m_pVMachine = m_pVM.get();
    l_pSituation->m_pStack->PushString("orphan");
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pSituation, 0x30, 1), 0);
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
    EXPECT_EQ(m_pVM->RunScriptSituation(nullptr, 0x30, 1), 0);
    m_pVM->DeleteScriptSituation(nullptr);
}

TEST_F(VirtualMachineSituation, ASituationRunsOnBehalfOfItsObject)
{
    NcsAssembler a;
    a.NOP().ACTION(cmd::CMD_RECORD_SELF, 0).CONSTO(0).ACTION(cmd::CMD_RECORD_OBJECT, 1).RETN();
    ASSERT_EQ(RunCode(a.Code(), 2, 0x55, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"self 55 1", "o55"}));
}

TEST_F(VirtualMachineSituation, RunningASituationInsideARunningScriptIsRefused)
{
    const DelayProgram l_program = MakeDelayProgram(false, true);
    ASSERT_EQ(RunCode(l_program.code), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i0"}));
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
}

TEST_F(VirtualMachineSituation, NothingIsSavedWhenNoScriptRuns)
{
    CScriptSituation* l_pSituation = reinterpret_cast<CScriptSituation*>(1);
    EXPECT_EQ(m_pVM->SaveScriptSituation(l_pSituation), 0);
    EXPECT_EQ(l_pSituation, nullptr);
}

}  // namespace
