// Fuzz target for the script debugger's two inputs from outside: the debug information text that
// comes with a module, and the messages of the debugger program.
//
// The first input byte chooses what the rest becomes:
//   even  debug information text: read; when it reads, written and read again, and the second
//         text must equal the first; then every lookup and view of the debugger runs over the
//         tables against a stack with a cell of every kind and three call frames
//   odd   the debugger's received bytes, served by a session on a small fixed script whose
//         debug information lies in a temporary installation; every message the game sends back
//         must decode and fit the 4096-byte buffer
//
// The harness is made on the first input and destroyed at exit, so that its temporary installation
// goes away and everything it held is freed before the leak check at exit; run it with leak
// detection on:
//   mkdir -p build-fuzz/corpus-ndb
//   build-fuzz/fuzz/ndb_fuzz -max_total_time=300 -detect_leaks=1 build-fuzz/corpus-ndb fuzz/corpus/ndb
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "scriptvm/ncsformat.h"
#include "scriptvm/ndbformat.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/scriptdebugger.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/ncsassembler.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"

namespace {

struct FuzzObject {
    int32_t m_nKind;
};

// Aborts on a game message that does not decode: 'G', view, kind, items, 'e', within 4096 bytes.
void CheckGameMessage(const uint8_t* a_pBytes, int32_t a_nLength)
{
    if (a_nLength < 4 || a_nLength > CScriptDebugger::kBufferSize || a_pBytes[0] != 'G' || a_pBytes[a_nLength - 1] != 'e') {
        std::abort();
    }
    int32_t l_nPos = 3;
    while (l_nPos < a_nLength - 1) {
        const uint8_t l_cItem = a_pBytes[l_nPos++];
        if (l_nPos + 4 > a_nLength || (l_cItem != 'i' && l_cItem != 's')) {
            std::abort();
        }
        const uint32_t l_nValue = (static_cast<uint32_t>(a_pBytes[l_nPos]) << 24) |
                                  (static_cast<uint32_t>(a_pBytes[l_nPos + 1]) << 16) |
                                  (static_cast<uint32_t>(a_pBytes[l_nPos + 2]) << 8) | a_pBytes[l_nPos + 3];
        l_nPos += 4;
        if (l_cItem == 's') {
            if (l_nValue > static_cast<uint32_t>(a_nLength - 1 - l_nPos)) {
                std::abort();
            }
            l_nPos += static_cast<int32_t>(l_nValue);
        }
    }
    if (l_nPos != a_nLength - 1) {
        std::abort();
    }
}

class FuzzCommands : public qdv::test::NoDebuggerCommands {
public:
    void InitializeCommands() override {}
    int32_t RunCommand(int32_t, int32_t) override { return 0; }
    void NoteScriptRun(const CTavString&) override {}
    void ReportScriptError(const CTavString&, int32_t) override {}
    void* CreateEngineStructure(int32_t a_nKind) override { return new FuzzObject{a_nKind}; }
    void DestroyEngineStructure(int32_t, void* a_pObject) override { delete static_cast<FuzzObject*>(a_pObject); }
    int32_t CompareEngineStructures(int32_t, void*, void*) override { return 1; }
    void* CopyEngineStructure(int32_t a_nKind, void*) override { return new FuzzObject{a_nKind}; }
    int32_t SaveEngineStructure(int32_t, void*, CResGFF*, CResGFFStructRef*) override { return 0; }
    int32_t LoadEngineStructure(int32_t, void**, CResGFF*, CResGFFStructRef*) override { return 0; }
    void GetEngineStructureName(CTavString& r_sName, int32_t a_nKind) override
    {
        r_sName = a_nKind == 0 ? "effect" : "";
    }
    void GetDebuggerCaption(CTavString& r_sCaption, int32_t) override { r_sCaption = "caption"; }
    void DebugViewObject(uint32_t, int32_t& r_nCount, CTavString* r_pNames, CTavString* r_pValues) override
    {
        // More than the view may hold: the debugger keeps to 32.
        r_nCount = 40;
        for (int32_t i = 0; i < kDebuggerViewEntries; ++i) {
            r_pNames[i] = "field";
            r_pValues[i] = std::string(5000, 'v').c_str();
        }
    }
    void DebugViewEngineStructure(int32_t, void*, int32_t& r_nCount, CTavString* r_pNames, CTavString* r_pValues) override
    {
        r_nCount = 1;
        r_pNames[0] = "value";
        r_pValues[0] = "1";
    }
    int32_t OpenDebuggerLink() override { return 1; }
    int32_t SendToDebugger(const uint8_t* a_pBytes, int32_t a_nLength) override
    {
        CheckGameMessage(a_pBytes, a_nLength);
        return 1;
    }
    int32_t ReceiveFromDebugger(uint8_t* r_pBuffer, int32_t& r_nSize) override
    {
        if (m_nPolls++ > 0 || m_nInput == 0) {
            r_pBuffer[0] = 'D';
            r_pBuffer[1] = '0';
            r_pBuffer[2] = 'X';
            r_pBuffer[3] = 'e';
            r_nSize = 4;
            return 1;
        }
        const size_t l_nSize = m_nInput < static_cast<size_t>(r_nSize) ? m_nInput : static_cast<size_t>(r_nSize);
        for (size_t i = 0; i < l_nSize; ++i) {
            r_pBuffer[i] = m_pInput[i];
        }
        r_nSize = static_cast<int32_t>(l_nSize);
        return 1;
    }

    const uint8_t* m_pInput = nullptr;
    size_t m_nInput = 0;
    int m_nPolls = 0;
};

// A script: main holds an int, a vector, an object and an effect, calls Helper(int) and loops.
struct Harness {
    Harness()
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
        g_pTavResMan = m_pResMan.get();
        m_pVM = std::make_unique<CVirtualMachine>();
        m_pVM->SetCommandImplementer(&m_commands);

        qdv::test::NcsAssembler l_asm;
        auto l_main = l_asm.NewLabel();
        auto l_helper = l_asm.NewLabel();
        auto l_loop = l_asm.NewLabel();
        l_asm.JSR(l_main).RETN().Bind(l_main).CONSTI(1).CONSTF(1).CONSTF(2).CONSTF(3).CONSTO(0).RSADD(ncs::TYPE_ENGST0);
        l_asm.Bind(l_loop).CPTOPSP(-24, 4).JSR(l_helper).JMP(l_loop);
        l_asm.Bind(l_helper).CPTOPSP(-4, 4).MOVSP(-8).RETN();
        m_sCode = l_asm.Code();
        m_install.WriteFile("override/fuzz.ndb",
                            "NDB V1.0\n1 1 3 7 5\nN00 fuzz\ns 03 vector\nsf f x\nsf f y\nsf f z\n"
                            "f 0000000d 00000015 000 v #loader\nf 00000015 00000057 000 v main\n"
                            "f 00000057 00000069 001 v Helper\nfp i\n"
                            "v 0000001b ffffffff 00000000 i nA\nv 00000033 ffffffff 00000004 t0000 vV\n"
                            "v 00000039 ffffffff 00000010 o oO\nv 0000003b ffffffff 00000014 e0 eE\n"
                            "v 00000057 ffffffff 00000000 i nX\nv 00000057 00000060 00000004 i nY\n"
                            "v 00000099 00000001 00000009 t0099 bad\n"
                            "l00 0000001 00000015 0000003b\nl00 0000002 0000003b 00000049\n"
                            "l00 0000003 00000049 00000057\nl00 0000004 00000057 00000069\nl07 0000005 00000060 00000069\n");
        m_install.WriteFile("override/fuzz.nss", "void main()\r\n{\n}\n");
        m_pResMan->AddResourceDirectory("OVERRIDE:");
    }
    ~Harness()
    {
        m_pVM.reset();
        g_pTavResMan = nullptr;
        m_pResMan.reset();
        g_pTavBase = nullptr;
    }

    // The machine as a session finds it: the stack of main and Helper, three frames.
    void PrepareMachine()
    {
        CVirtualMachineStack& l_stack = m_pVM->m_cRunTimeStack;
        l_stack.Clear();
        l_stack.m_pVMachine = m_pVM.get();
        l_stack.PushInteger(7);
        l_stack.PushFloat(1.0f);
        l_stack.PushFloat(2.0f);
        l_stack.PushFloat(3.0f);
        l_stack.PushObject(0x10);
        l_stack.PushEngineStructure(0, new FuzzObject{0});
        l_stack.PushString("text");
        l_stack.PushInteger(8);
        m_pVM->m_nReturnDepth = 3;
        m_pVM->m_anReturnStack[0] = -1;
        m_pVM->m_anReturnStack[1] = 6;
        m_pVM->m_anReturnStack[2] = 0x3b;
        m_pVM->m_nRecursionLevel = 0;
        m_pVM->m_aLevels[0].m_sScriptName = "fuzz";
        m_pVM->m_nInstructionsExecuted = CVirtualMachine::kMaxInstructions - 200;
    }

    // Gives back what the input took, so that every input frees as much as it allocates and the
    // fuzzer keeps checking each one for leaks: the machine's stack, and the objects the resource
    // manager keeps after their last release (among them one for every file name the input made
    // the debugger look for), which the manager itself frees only when memory runs short.
    void EndInput()
    {
        m_pVM->m_cRunTimeStack.Clear();
        m_pResMan->FreeCachedResources();
    }

    void ReadText(const uint8_t* a_pData, size_t a_nSize)
    {
        const char* l_pText = reinterpret_cast<const char*>(a_pData);
        CScriptDebugInfo l_info;
        if (l_info.Read(l_pText, static_cast<int64_t>(a_nSize))) {
            const CTavString l_sFirst = l_info.WriteText();
            CScriptDebugInfo l_again;
            if (!l_again.Read(l_sFirst.CStr(), l_sFirst.GetLength()) || !(l_again.WriteText() == l_sFirst)) {
                std::abort();
            }
            // Written record by record through a small buffer, the text is the same.
            std::string l_sStreamed;
            auto l_take = [](void* a_pContext, const char* a_pText, size_t a_nLength) {
                static_cast<std::string*>(a_pContext)->append(a_pText, a_nLength);
                return true;
            };
            CScriptDebugTextWriter l_writer(l_take, &l_sStreamed, 1 + a_nSize % 97);
            l_info.WriteTo(l_writer);
            if (!l_writer.Finish() || l_sStreamed != std::string(l_sFirst.CStr(), static_cast<size_t>(l_sFirst.GetLength()))) {
                std::abort();
            }
        }
        PrepareMachine();
        int32_t l_nPointer = 0x3b - 13;
        CScriptDebugger l_debugger(m_pVM.get(), &l_nPointer, reinterpret_cast<const uint8_t*>(m_sCode.data()),
                                   static_cast<int32_t>(m_sCode.size()));
        if (!l_debugger.ParseDebugText(l_pText, static_cast<int64_t>(a_nSize))) {
            return;
        }
        const CScriptDebugInfo& l_tables = l_debugger.m_cInfo;
        for (int32_t i = 0; i < l_tables.m_lLines.num && i < 64; ++i) {
            const int32_t l_nStart = l_tables.m_lLines.element[i].m_nStart;
            l_debugger.FindLine(l_nStart, 1);
            l_debugger.FindLine(l_nStart - 1, 0);
        }
        for (int32_t i = 0; i < l_tables.m_lFunctions.num && i < 64; ++i) {
            const int32_t l_nStart = l_tables.m_lFunctions.element[i].m_nStart;
            l_debugger.GetFrameSize(i, l_nStart);
            for (int32_t l_nVar = l_debugger.GetNextLiveVariable(i, l_nStart, INT32_MIN), l_nCount = 0;
                 l_nVar >= 0 && l_nCount < 64; ++l_nCount) {
                l_nVar = l_debugger.GetNextLiveVariable(i, l_nStart, l_tables.m_lVariables.element[l_nVar].m_nLocation);
            }
            for (int32_t j = 0; j < l_tables.m_lFunctions.element[i].m_lParameterTypes.num && j < 8; ++j) {
                l_debugger.GetParameterVariable(i, j);
            }
        }
        for (int32_t i = 0; i < l_tables.m_lVariables.num && i < 64; ++i) {
            const CTavString& l_sType = l_tables.m_lVariables.element[i].m_sType;
            l_debugger.GetTypeName(l_sType);
            l_debugger.GetTypeSize(l_sType);
            l_debugger.GetValueText(l_sType, i % 10);
        }
        // The views build their messages even without a link.
        l_debugger.SendState(0, 0);
        l_debugger.SendState(1, 1);
        l_debugger.SendState(2, 0);
        l_debugger.SendCallStack();
        for (int32_t i = 0; i < l_debugger.m_lWatches.num; ++i) {
            l_debugger.m_lWatches.element[i].m_bExpanded = 1;
        }
        l_debugger.SendVariables(0);
    }

    void Serve(const uint8_t* a_pData, size_t a_nSize)
    {
        PrepareMachine();
        m_commands.m_pInput = a_pData;
        m_commands.m_nInput = a_nSize;
        m_commands.m_nPolls = 0;
        m_pVM->m_bEnableDebugger = 1;
        int32_t l_nPointer = 0x3b - 13;
        m_pVM->RunDebugger(l_nPointer, reinterpret_cast<const uint8_t*>(m_sCode.data()),
                           static_cast<int32_t>(m_sCode.size()));
    }

    qdv::test::TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    FuzzCommands m_commands;
    std::unique_ptr<CVirtualMachine> m_pVM;
    std::string m_sCode;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    if (a_nSize == 0) {
        return 0;
    }
    if ((a_pData[0] & 1) == 0) {
        s_harness.ReadText(a_pData + 1, a_nSize - 1);
    } else {
        s_harness.Serve(a_pData + 1, a_nSize - 1);
    }
    s_harness.EndInput();
    return 0;
}
