// Fuzz target for the script machine: byte code and stored situations come from modules and saved
// games, so both are fed to it at random.
//
// The first input byte chooses what the rest becomes:
//   even  byte code, run as a situation that carries it, from instruction pointer 0, over a stack
//         that already holds a cell of every kind (two of them below the base pointer)
//   odd   a GFF whose root holds a stored situation: read with LoadSituationFromGFF, written back
//         with SaveSituationToGFF, and run
// Every situation that a run saves (command 3) is stored in a GFF, read back and run in turn, so
// the stack's stored form sees the cells that random code leaves behind. Engine structures of the
// stand-in command implementer are counted: every one must be gone when an input is done.
//
// Byte code is run twice: once through the machine's decoded form and once decoding each
// instruction as it runs. Both must see the same commands called at the same stack heights and
// instruction counts, report the same errors and leave the same cells: any difference aborts.
//
// Seeds (assembled programs and a stored situation) are in fuzz/corpus/vm; give a fresh folder
// first so new inputs do not land among them:
//   mkdir -p build-fuzz/corpus-vm
//   build-fuzz/fuzz/vm_fuzz -max_total_time=300 build-fuzz/corpus-vm fuzz/corpus/vm
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/resgff.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"

namespace {

struct FuzzStructure {
    int32_t m_nKind;
    int32_t m_nValue;
};

// A few commands that pop, push, save situations and nest, as the real command library does.
class FuzzCommands : public qdv::test::NoDebuggerCommands {
public:
    void InitializeCommands() override {}

    int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) override
    {
        Note(a_nCommand);
        Note(a_nArguments);
        Note(m_pVM->m_cRunTimeStack.m_nStackPointer);
        Note(m_pVM->m_cRunTimeStack.m_nBasePointer);
        Note(m_pVM->m_nInstructionsExecuted);
        Note(m_pVM->m_nReturnDepth);
        if (a_nCommand < 0) {
            return -642;
        }
        CVirtualMachine& l_vm = *m_pVM;
        switch (a_nCommand & 7) {
        case 0: {
            int32_t l_nValue = 0;
            return l_vm.PopInteger(l_nValue) ? 0 : -639;
        }
        case 1:
            return l_vm.PushInteger(a_nArguments) ? 0 : -638;
        case 2: {
            CTavString l_sValue;
            if (!l_vm.PopString(l_sValue)) {
                return -639;
            }
            return l_vm.PushString(l_sValue + l_sValue) ? 0 : -638;
        }
        case 3: {
            CScriptSituation* l_pSituation = nullptr;
            if (l_vm.SaveScriptSituation(l_pSituation) && l_pSituation != nullptr) {
                if (m_situations.size() < 4) {
                    m_situations.push_back(l_pSituation);
                } else {
                    l_vm.DeleteScriptSituation(l_pSituation);
                }
            }
            return 0;
        }
        case 4: {
            FuzzStructure l_structure{a_nArguments % 5, a_nArguments};
            return l_vm.PushEngineStructure(l_structure.m_nKind, &l_structure) ? 0 : -638;
        }
        case 5: {
            void* l_pObject = nullptr;
            if (!l_vm.PopEngineStructure(a_nArguments % 5, l_pObject)) {
                return -639;
            }
            DestroyEngineStructure(a_nArguments % 5, l_pObject);
            return 0;
        }
        case 6: {
            CScriptVector l_vValue;
            if (!l_vm.PopVector(l_vValue)) {
                return -639;
            }
            return l_vm.PushVector(l_vValue) ? 0 : -638;
        }
        default:
            // There is no resource manager: the nested run fails to load, which must unwind cleanly.
            return l_vm.PushInteger(l_vm.RunScript("nested", 0x20, 1)) ? 0 : -638;
        }
    }

    void NoteScriptRun(const CTavString&) override {}
    void ReportScriptError(const CTavString&, int32_t a_nError) override
    {
        Note(-1);
        Note(a_nError);
        Note(m_pVM->m_nInstructionsExecuted);
    }

    // What a run shows to the outside, for comparing the two ways of running it.
    void Note(int64_t a_nValue) { m_trace.push_back(a_nValue); }
    void NoteStack(const CVirtualMachineStack& a_stack)
    {
        Note(a_stack.m_nStackPointer);
        Note(a_stack.m_nBasePointer);
        Note(a_stack.GetStringBytes());
        for (int32_t i = 0; i < a_stack.m_nStackPointer; ++i) {
            const uint8_t l_nType = a_stack.GetType(i);
            Note(l_nType);
            if (l_nType == CVirtualMachineStack::kTypeString) {
                const CTavString l_sText = a_stack.GetString(i);
                Note(l_sText.GetLength());
                for (int32_t j = 0; j < l_sText.GetLength(); ++j) {
                    Note(l_sText[j]);
                }
            } else if (CVirtualMachineStack::IsEngineStructureType(l_nType)) {
                const void* l_pObject = a_stack.GetEngineStructure(i);
                Note(l_pObject != nullptr ? static_cast<const FuzzStructure*>(l_pObject)->m_nValue : -1);
            } else {
                Note(a_stack.GetWord(i));
            }
        }
    }

    void* CreateEngineStructure(int32_t a_nKind) override { return CopyEngineStructure(a_nKind, nullptr); }

    void DestroyEngineStructure(int32_t a_nKind, void* a_pObject) override
    {
        if (a_pObject == nullptr) {
            return;
        }
        if (static_cast<FuzzStructure*>(a_pObject)->m_nKind != a_nKind) {
            std::abort();  // a cell's kind and its object disagree
        }
        delete static_cast<FuzzStructure*>(a_pObject);
        --m_nLive;
    }

    int32_t CompareEngineStructures(int32_t, void* a_pLeft, void* a_pRight) override
    {
        const int32_t l_nLeft = a_pLeft != nullptr ? static_cast<FuzzStructure*>(a_pLeft)->m_nValue : 0;
        const int32_t l_nRight = a_pRight != nullptr ? static_cast<FuzzStructure*>(a_pRight)->m_nValue : 0;
        return l_nLeft == l_nRight ? 1 : 0;
    }

    void* CopyEngineStructure(int32_t a_nKind, void* a_pSource) override
    {
        if (a_nKind < 0 || a_nKind > 4) {
            return nullptr;
        }
        ++m_nLive;
        return new FuzzStructure{a_nKind, a_pSource != nullptr ? static_cast<FuzzStructure*>(a_pSource)->m_nValue : 0};
    }

    int32_t SaveEngineStructure(int32_t a_nKind, void* a_pObject, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        CResGFFStructRef l_own;
        if (a_pObject == nullptr || !a_pGFF->AddStruct(&l_own, a_pStruct, "GameDefinedStrct", a_nKind)) {
            return 0;
        }
        return a_pGFF->WriteFieldINT(&l_own, static_cast<FuzzStructure*>(a_pObject)->m_nValue, "Value");
    }

    int32_t LoadEngineStructure(int32_t a_nKind, void** r_ppObject, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        CResGFFStructRef l_own;
        int32_t l_bFound = 0;
        if (a_nKind < 0 || a_nKind > 4 || !a_pGFF->GetStructFromStruct(&l_own, a_pStruct, "GameDefinedStrct")) {
            return 0;
        }
        const int32_t l_nValue = a_pGFF->ReadFieldINT(&l_own, "Value", &l_bFound, 0);
        ++m_nLive;
        *r_ppObject = new FuzzStructure{a_nKind, l_nValue};
        return 1;
    }

    void GetEngineStructureName(CTavString& r_sName, int32_t) override { r_sName = ""; }

    CVirtualMachine* m_pVM = nullptr;
    std::vector<CScriptSituation*> m_situations;
    int32_t m_nLive = 0;
    std::vector<int64_t> m_trace;
};

struct Harness {
    Harness()
    {
        m_pVM = std::make_unique<CVirtualMachine>();
        m_commands.m_pVM = m_pVM.get();
        m_pVM->SetCommandImplementer(&m_commands);
    }

    // A situation's stored form, read back; null when it does not read.
    CScriptSituation* StoreAndRead(CScriptSituation* a_pSituation)
    {
        CResGFF l_gff;
        CResGFFStructRef l_root;
        if (!l_gff.CreateGFFFile(&l_root, "GFF ", "V3.2") || !m_pVM->SaveSituationToGFF(a_pSituation, &l_gff, &l_root)) {
            return nullptr;
        }
        CScriptSituation* l_pRead = nullptr;
        m_pVM->LoadSituationFromGFF(l_pRead, &l_gff, &l_root);
        return l_pRead;
    }

    // Runs what the last run saved, stored and read back first; a bounded number of rounds.
    void RunSaved()
    {
        for (int l_nRound = 0; l_nRound < 4 && !m_commands.m_situations.empty(); ++l_nRound) {
            std::vector<CScriptSituation*> l_saved;
            l_saved.swap(m_commands.m_situations);
            for (CScriptSituation* l_pSituation : l_saved) {
                CScriptSituation* l_pRead = StoreAndRead(l_pSituation);
                m_pVM->DeleteScriptSituation(l_pSituation);
                m_commands.Note(m_pVM->RunScriptSituation(l_pRead, 0x10, 1));
                m_commands.NoteStack(m_pVM->m_cRunTimeStack);
            }
        }
        for (CScriptSituation* l_pSituation : m_commands.m_situations) {
            m_pVM->DeleteScriptSituation(l_pSituation);
        }
        m_commands.m_situations.clear();
    }

    void RunCode(const uint8_t* a_pData, size_t a_nSize)
    {
        auto l_pSituation = std::make_unique<CScriptSituation>();
        l_pSituation->m_sScriptName = "fuzz";
        l_pSituation->m_nCodeSize = static_cast<int32_t>(a_nSize);
        l_pSituation->m_pCode.reset(new uint8_t[a_nSize + 1]);
        std::copy(a_pData, a_pData + a_nSize, l_pSituation->m_pCode.get());
        l_pSituation->m_bCodeCarried = 1;
        l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
        CVirtualMachineStack& l_stack = *l_pSituation->m_pStack;
        l_stack.m_pVMachine = m_pVM.get();
        l_stack.PushInteger(1);
        l_stack.PushString("global");
        l_stack.PushFloat(2.5f);
        l_stack.PushObject(0x7f000000);
        l_stack.PushEngineStructure(1, m_commands.CopyEngineStructure(1, nullptr));
        l_stack.m_nBasePointer = 2;
        m_commands.Note(m_pVM->RunScriptSituation(l_pSituation.release(), 0x10, 1));
        m_commands.Note(m_pVM->m_nInstructionsExecuted);
        m_commands.Note(m_pVM->m_nReturnDepth);
        m_commands.Note(m_pVM->m_nResumePoint);
        m_commands.Note(m_pVM->m_nGlobalsSize);
        m_commands.Note(m_pVM->m_nLocalsSize);
        m_commands.NoteStack(m_pVM->m_cRunTimeStack);
    }

    // The code run both ways; what the two runs show must agree.
    void RunCodeTwice(const uint8_t* a_pData, size_t a_nSize)
    {
        std::vector<int64_t> l_traces[2];
        for (int l_nWay = 0; l_nWay < 2; ++l_nWay) {
            m_pVM->m_bDecodedCode = l_nWay == 1;
            m_commands.m_trace.clear();
            // What an earlier input recorded must not reach into this one.
            m_pVM->m_nResumePoint = 0;
            m_pVM->m_nGlobalsSize = 0;
            m_pVM->m_nLocalsSize = 0;
            RunCode(a_pData, a_nSize);
            Finish();
            l_traces[l_nWay].swap(m_commands.m_trace);
        }
        m_pVM->m_bDecodedCode = true;
        if (l_traces[0] != l_traces[1]) {
            // The decoded form and the byte code disagree: show where.
            size_t l_nAt = 0;
            while (l_nAt < l_traces[0].size() && l_nAt < l_traces[1].size() && l_traces[0][l_nAt] == l_traces[1][l_nAt]) {
                ++l_nAt;
            }
            for (int l_nWay = 0; l_nWay < 2; ++l_nWay) {
                std::fprintf(stderr, "%s:", l_nWay == 0 ? "byte code" : "decoded");
                for (size_t i = 0; i < l_traces[l_nWay].size(); ++i) {
                    std::fprintf(stderr, "%s%lld", i == l_nAt ? " >" : " ", static_cast<long long>(l_traces[l_nWay][i]));
                }
                std::fprintf(stderr, "\n");
            }
            std::abort();
        }
    }

    void RunStored(const uint8_t* a_pData, size_t a_nSize)
    {
        CResGFF l_gff;
        if (!l_gff.LoadFromMemory(a_pData, static_cast<uint32_t>(a_nSize))) {
            return;
        }
        CResGFFStructRef l_root;
        l_gff.GetTopLevelStruct(&l_root);
        CScriptSituation* l_pSituation = nullptr;
        if (!m_pVM->LoadSituationFromGFF(l_pSituation, &l_gff, &l_root)) {
            return;
        }
        CScriptSituation* l_pAgain = StoreAndRead(l_pSituation);
        m_pVM->DeleteScriptSituation(l_pAgain);
        m_pVM->RunScriptSituation(l_pSituation, 0x10, 1);
    }

    void Finish()
    {
        RunSaved();
        m_pVM->m_cRunTimeStack.Clear();
        if (m_pVM->m_nRecursionLevel != -1 || m_commands.m_nLive != 0) {
            std::abort();  // a run left a level behind, or an engine structure leaked or was freed twice
        }
    }

    qdv::test::TempInstall m_install;
    FuzzCommands m_commands;
    std::unique_ptr<CVirtualMachine> m_pVM;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    // Destroyed at exit, which removes its temporary installation.
    static Harness s_harness;
    Harness* const s_pHarness = &s_harness;
    if (a_nSize < 1 || a_nSize > (1u << 20)) {
        return 0;
    }
    if ((a_pData[0] & 1) == 0) {
        s_pHarness->RunCodeTwice(a_pData + 1, a_nSize - 1);
        return 0;
    }
    s_pHarness->RunStored(a_pData + 1, a_nSize - 1);
    s_pHarness->Finish();
    return 0;
}
