/*
 * Checks how a script's state is captured for later, resumed, and stored in and read back from a
 * GFF. A generated program sets up globals and a local, records its state, jumps over a deferred
 * block and hands the captured situation to a test command. The tests take that situation from the
 * command implementer, inspect it, optionally pass it through a file, and run it. Running a
 * situation also disposes of it, so only those that are not run are deleted explicitly.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scriptvm/ncsformat.h"
#include "tavbase/resgff.h"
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
    // Byte offset in the code of the first deferred instruction, which a captured situation must
    // hold as its instruction pointer.
    int32_t resumePoint;
};

// Emits the setup, the state record, a jump over the deferred block, the block itself and the
// cleanup. The last flag adds an attempt to run the situation while this program is still running.
DelayProgram MakeDelayProgram(bool a_bWhole, bool a_bRunSavedAtOnce = false)
{
    NcsAssembler a;
    NcsAssembler::Label l_after = a.NewLabel();
    // Leaves 100, 200, the saved base pointer and the local 7 on the stack. The base pointer is
    // then 2, counted in cells, so -4 from it is 200 and -8 is 100.
    a.CONSTI(100).CONSTI(200).SAVEBP().CONSTI(7);
    const int32_t l_nStore = a.Here();
    int32_t l_nResume = 0;
    if (a_bWhole) {
        a.Raw("\x1C\x08");  // STORE_STATE_WHOLE; its type byte counts the bytes to the deferred code
        l_nResume = l_nStore + 8;
    } else {
        // Records 8 bytes of globals and 4 bytes of locals. The instruction takes 10 bytes and the
        // following JMP 6, which puts the deferred block 16 bytes on; the whole form takes 2 + 6 =
        // 8.
        a.STORE_STATE(8, 4);
        l_nResume = l_nStore + 16;
    }
    // The normal run must skip the deferred block, whose RETN would end the program before the
    // situation is saved.
    a.JMP(l_after);
    a.CPTOPSP(-4, 4).ACTION(cmd::CMD_RECORD_INT, 1).CPTOPBP(-8, 4).ACTION(cmd::CMD_RECORD_INT, 1);
    // Changes the second global from 200 to 201, so that a resumed run leaves a visible mark on
    // the restored stack.
    a.IncDec(ncs::OP_INCIBP, -4).RETN();
    a.Bind(l_after).ACTION(cmd::CMD_SAVE_SITUATION, 0);
    if (a_bRunSavedAtOnce) {
        a.ACTION(cmd::CMD_RUN_SITUATION, 0).ACTION(cmd::CMD_RECORD_INT, 1);
    }
    // Pops in reverse order of the setup: the local has to go first so that RESTOREBP finds the
    // saved base pointer on top, and then the two globals.
    a.MOVSP(-4).RESTOREBP().MOVSP(-8).RETN();
    return {a.Code(), l_nResume};
}

// The same as a compiled file, run by name.
std::string AsFile(const std::string& a_code)
{
    uint8_t l_header[ncs::kHeaderSize];
    // The size in the header includes the header itself. The array is not a terminated string, so
    // its length is passed when it is joined to the code.
    ncs::WriteHeader(l_header, static_cast<uint32_t>(ncs::kHeaderSize + a_code.size()));
    return std::string(reinterpret_cast<const char*>(l_header), ncs::kHeaderSize) + a_code;
}

class VirtualMachineSituation : public VmResourceTest {
protected:
    // The situation written into a new GFF, through a file, and read back; null on failure.
    CScriptSituation* StoreAndRead(CScriptSituation* a_pSituation)
    {
        // The given situation stays with the caller, who may store it again; the returned one is
        // new and also belongs to the caller. The code size and field type are kept in members for
        // the tests to check.
        CResGFF l_gff;
        CResGFFStructRef l_root;
        EXPECT_EQ(l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
        CResGFFStructRef l_struct;
        EXPECT_EQ(l_gff.AddStruct(&l_struct, &l_root, "Situation", 0), 1);
        EXPECT_EQ(m_pVM->SaveSituationToGFF(a_pSituation, &l_gff, &l_struct), 1);
        std::unique_ptr<CResGFF> l_pFile = qdv::test::ThroughFile(l_gff, m_install);
        if (l_pFile == nullptr) {
            return nullptr;
        }
        CResGFFStructRef l_readRoot;
        CResGFFStructRef l_readStruct;
        l_pFile->GetTopLevelStruct(&l_readRoot);
        EXPECT_EQ(l_pFile->GetStructFromStruct(&l_readStruct, &l_readRoot, "Situation"), 1);
        // The default of -1 tells a missing size field from a stored size of 0.
        m_nStoredCodeSize = l_pFile->ReadFieldINT(&l_readStruct, "CodeSize", &m_bFound, -1);
        m_nCodeFieldType = l_pFile->GetFieldType(&l_readStruct, "Code", 0);
        CScriptSituation* l_pRead = nullptr;
        EXPECT_EQ(m_pVM->LoadSituationFromGFF(l_pRead, l_pFile.get(), &l_readStruct), 1);
        return l_pRead;
    }

    // Removes a compiled script from the installation and from the resource manager's view.
    void RemoveScript(const std::string& a_sName)
    {
        ASSERT_EQ(std::remove(m_install.Path("override/" + a_sName + ".ncs").c_str()), 0);
        // Deleting the file is not enough: adding the directory again makes the resource manager
        // scan it anew and forget the script.
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    int32_t m_nStoredCodeSize = 0;
    uint32_t m_nCodeFieldType = 0;
    int32_t m_bFound = 0;

    // Hands over the newest situation and drops it from the implementer's list, so the caller must
    // run or delete it. Null means that the program saved none.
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
    // Code run from memory has no file to reload it from, so the situation has to carry its own
    // copy.
    EXPECT_EQ(l_pSituation->m_bCodeCarried, 1);
    EXPECT_EQ(l_pSituation->m_nCodeSize, static_cast<int32_t>(l_program.code.size()));
    ASSERT_NE(l_pSituation->m_pStack, nullptr);
    // The saved base pointer lying between the globals and the local is not captured, which leaves
    // three cells and a base pointer of 2.
    EXPECT_EQ(StackText(*l_pSituation->m_pStack), "i100 i200 i7");
    EXPECT_EQ(l_pSituation->m_pStack->m_nBasePointer, 2);

    EXPECT_EQ(m_pVM->RunScriptSituation(l_pSituation, 0x30, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i7", "i100"}));
    // The resumed run works on the captured stack and leaves it in place: only the second global
    // has changed.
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
    // Unlike the sized form, this one keeps the saved base pointer, the i0 between the globals and
    // the local. Addressing still works because the base pointer is 2 in both forms.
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
    // The name is enough to fetch the code again, so no copy is held while the situation stays in
    // memory.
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
    // A string cell gives the situation something to release when the run fails, so the failing
    // path has to free the stack along with the situation.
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
    // Starts at byte 2, past the NOP, which is how a resume point is given. The object id is
    // printed in hexadecimal, followed by its validity flag.
    ASSERT_EQ(RunCode(a.Code(), 2, 0x55, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"self 55 1", "o55"}));
}

TEST_F(VirtualMachineSituation, RunningASituationInsideARunningScriptIsRefused)
{
    const DelayProgram l_program = MakeDelayProgram(false, true);
    ASSERT_EQ(RunCode(l_program.code), 1);
    // The refusal is pushed as the answer 0 to the running script, which goes on and ends
    // normally.
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i0"}));
    EXPECT_EQ(m_pVM->m_nRecursionLevel, -1);
}

TEST_F(VirtualMachineSituation, AStoredSituationCarriesItsCodeAndResumesWithoutTheCompiledScript)
{
    const DelayProgram l_program = MakeDelayProgram(false);
    AddScript("delay", AsFile(l_program.code));
    ASSERT_EQ(m_pVM->RunScript("delay", kSelf, 1), 1);
    CScriptSituation* l_pSaved = TakeSituation();
    ASSERT_NE(l_pSaved, nullptr);
    // No code is held before saving, so the code found in the file below was loaded by name during
    // the save.
    ASSERT_EQ(l_pSaved->m_pCode, nullptr);

    CScriptSituation* l_pRead = StoreAndRead(l_pSaved);
    m_pVM->DeleteScriptSituation(l_pSaved);
    ASSERT_NE(l_pRead, nullptr);
    EXPECT_EQ(m_nStoredCodeSize, static_cast<int32_t>(l_program.code.size()));
    EXPECT_EQ(l_pRead->m_bCodeCarried, 1);
    EXPECT_EQ(l_pRead->m_nInstructPtr, l_program.resumePoint);
    EXPECT_EQ(l_pRead->m_nStackSize, 4);
    EXPECT_STREQ(l_pRead->m_sScriptName.CStr(), "delay");
    EXPECT_EQ(StackText(*l_pRead->m_pStack), "i100 i200 i7");
    EXPECT_EQ(l_pRead->m_pStack->m_nBasePointer, 2);

    RemoveScript("delay");
    // Makes sure the script really cannot be loaded, so that the successful run can only have used
    // the stored code.
    ASSERT_EQ(m_pVM->LoadScript("delay"), -634);
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pRead, 0x30, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i7", "i100"}));
    EXPECT_EQ(Stack(), "i100 i201 i7");
}

TEST_F(VirtualMachineSituation, ASituationWhoseScriptCouldNotBeLoadedIsStoredWithoutCode)
{
    const DelayProgram l_program = MakeDelayProgram(false);
    AddScript("later", AsFile(l_program.code));
    ASSERT_EQ(m_pVM->RunScript("later", kSelf, 1), 1);
    CScriptSituation* l_pSaved = TakeSituation();
    ASSERT_NE(l_pSaved, nullptr);
    // The script is removed between capture and saving, so the save finds nothing to store; it
    // still succeeds, with size 0 and no code field.
    RemoveScript("later");

    CScriptSituation* l_pRead = StoreAndRead(l_pSaved);
    ASSERT_NE(l_pRead, nullptr);
    EXPECT_EQ(m_nStoredCodeSize, 0);
    EXPECT_EQ(m_nCodeFieldType, CResGFF::kInvalid);
    EXPECT_EQ(l_pRead->m_pCode, nullptr);
    EXPECT_EQ(l_pRead->m_bCodeCarried, 1);
    // Without code the run falls back to the name, which cannot be loaded yet.
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pRead, 0x30, 1), 0);

    // Once the script is back it runs by name.
    AddScript("later", AsFile(l_program.code));
    // The captured situation was left untouched by the first save, so it can be stored again, this
    // time with the full code.
    l_pRead = StoreAndRead(l_pSaved);
    m_pVM->DeleteScriptSituation(l_pSaved);
    ASSERT_NE(l_pRead, nullptr);
    EXPECT_EQ(m_nStoredCodeSize, static_cast<int32_t>(l_program.code.size()));
    EXPECT_EQ(m_pVM->RunScriptSituation(l_pRead, 0x30, 1), 1);
    EXPECT_EQ(m_commands.m_recorded, std::vector<std::string>({"i7", "i100"}));
}

TEST_F(VirtualMachineSituation, StoredSituationsOutOfBoundsAreRefused)
{
    struct Case {
        const char* name;
        int32_t codeSize;
        int32_t codeBytes;
        int32_t instructPtr;
        int32_t stackPointer;
        int answer;
    };
    // The instruction pointer must lie inside the code, so 8 is refused for 8 bytes, but with no
    // code at all it is not checked and 6 passes. The last row claims three stack cells while none
    // are stored.
    const Case l_aCases[] = {
        {"a plain situation", 8, 8, 6, 0, 1},
        {"code shorter than its size is padded", 8, 4, 6, 0, 1},
        {"no code at all", 0, 0, 6, 0, 1},
        {"negative code size", -1, 8, 0, 0, 0},
        {"code size beyond the bound", 0x7FFFFFFF, 8, 0, 0, 0},
        {"instruction pointer at the end of the code", 8, 8, 8, 0, 0},
        {"negative instruction pointer", 8, 8, -2, 0, 0},
        {"a stack that does not add up", 8, 8, 0, 3, 0},
    };
    for (const Case& l_case : l_aCases) {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        ASSERT_EQ(l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2"), 1);
        const std::string l_code(static_cast<size_t>(l_case.codeBytes), '\x2D');
        l_gff.WriteFieldINT(&l_root, l_case.codeSize, "CodeSize");
        l_gff.WriteFieldVOID(&l_root, l_code.data(), static_cast<uint32_t>(l_code.size()), "Code");
        l_gff.WriteFieldINT(&l_root, l_case.instructPtr, "InstructionPtr");
        l_gff.WriteFieldINT(&l_root, 0, "SecondaryPtr");
        l_gff.WriteFieldCTavString(&l_root, "stored", "Name");
        l_gff.WriteFieldINT(&l_root, 0, "StackSize");
        CResGFFStructRef l_stack;
        l_gff.AddStruct(&l_stack, &l_root, "Stack", 0);
        l_gff.WriteFieldINT(&l_stack, 0, "BasePointer");
        l_gff.WriteFieldINT(&l_stack, l_case.stackPointer, "StackPointer");
        l_gff.WriteFieldINT(&l_stack, 16, "TotalSize");
        // A non-null start value makes it visible that a failed load sets the pointer to null.
        CScriptSituation* l_pRead = reinterpret_cast<CScriptSituation*>(1);
        EXPECT_EQ(m_pVM->LoadSituationFromGFF(l_pRead, &l_gff, &l_root), l_case.answer) << l_case.name;
        if (l_case.answer == 0) {
            EXPECT_EQ(l_pRead, nullptr) << l_case.name;
            continue;
        }
        ASSERT_NE(l_pRead, nullptr) << l_case.name;
        EXPECT_EQ(l_pRead->m_nCodeSize, l_case.codeSize) << l_case.name;
        if (l_case.codeSize > 0) {
            // NOPs from the store, zero bytes after what was stored: opcode 0 stops the run.
            EXPECT_EQ(m_pVM->RunScriptSituation(l_pRead, 0x30, 1), 0) << l_case.name;
            // Execution starts at byte 6. With 8 stored bytes one NOP runs and the code ends at 8,
            // giving -646; with 4 stored bytes, byte 6 is padding and opcode 0 gives -640.
            EXPECT_EQ(LastError(), l_case.codeBytes < l_case.codeSize ? -640 : -646) << l_case.name;
        } else {
            m_pVM->DeleteScriptSituation(l_pRead);
        }
    }
}

TEST_F(VirtualMachineSituation, NothingIsSavedWhenNoScriptRuns)
{
    // The pointer must be cleared even though there is no running script to capture.
    CScriptSituation* l_pSituation = reinterpret_cast<CScriptSituation*>(1);
    EXPECT_EQ(m_pVM->SaveScriptSituation(l_pSituation), 0);
    EXPECT_EQ(l_pSituation, nullptr);
}

}  // namespace
