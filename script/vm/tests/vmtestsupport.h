// Shared pieces of the machine tests: a fake command implementer with a handful of commands and
// counted engine structures, and fixtures that run assembled code as an in-memory situation or, with
// a resource manager, by script name.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/resgff.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/ncsassembler.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"

namespace qdv::test {

// An engine structure of the fake: its kind and one value; equal when the values are.
struct FakeStructure {
    int32_t m_nKind;
    int32_t m_nValue;
};

// Command numbers of the fake implementer.
enum FakeCommand : uint16_t {
    CMD_RECORD_INT = 0,        // pops an int into m_recorded
    CMD_RECORD_STRING = 1,     // pops a string into m_recorded
    CMD_RECORD_OBJECT = 2,     // pops an object into m_recorded
    CMD_RECORD_SELF = 3,       // records the implementer's OBJECT_SELF and valid flag
    CMD_RUN_SCRIPT = 4,        // pops a name and an int object id, runs that script nested, pushes its answer
    CMD_SAVE_SITUATION = 5,    // saves a situation (the action argument) into m_situations
    CMD_FAIL = 6,              // pops an int and answers it
    CMD_MAKE_STRUCTURE = 7,    // pops an int, pushes an engine structure of kind 0 with that value
    CMD_RECORD_STRUCTURE = 8,  // pops an engine structure of kind 0 into m_recorded
    CMD_RECORD_VECTOR = 9,     // pops a vector into m_recorded
    CMD_PUSH_TWO = 10,         // pushes two ints (a command that breaks the stack balance)
    CMD_RUN_SITUATION = 11,    // runs the last saved situation for object 0x30, pushes its answer
    kFakeCommandCount = 12,
};

class FakeCommands : public qdv::test::NoDebuggerCommands {
public:
    ~FakeCommands() override
    {
        for (CScriptSituation* l_pSituation : m_situations) {
            delete l_pSituation;
        }
    }

    void InitializeCommands() override { ++m_nInitialized; }

    int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) override
    {
        m_commands.push_back(a_nCommand * 1000 + a_nArguments);
        CVirtualMachine& l_vm = *m_pVM;
        switch (a_nCommand) {
        case CMD_RECORD_INT: {
            int32_t l_nValue = 0;
            if (!l_vm.PopInteger(l_nValue)) {
                return -639;
            }
            m_recorded.push_back("i" + std::to_string(l_nValue));
            return 0;
        }
        case CMD_RECORD_STRING: {
            CTavString l_sValue;
            if (!l_vm.PopString(l_sValue)) {
                return -639;
            }
            m_recorded.push_back(std::string("s") + l_sValue.CStr());
            return 0;
        }
        case CMD_RECORD_OBJECT: {
            uint32_t l_oidValue = 0;
            if (!l_vm.PopObject(l_oidValue)) {
                return -639;
            }
            m_recorded.push_back("o" + Hex(l_oidValue));
            return 0;
        }
        case CMD_RECORD_SELF:
            m_recorded.push_back("self " + Hex(m_oidObjectRunScript) + " " + std::to_string(m_bValidObjectRunScript));
            return 0;
        case CMD_RUN_SCRIPT: {
            CTavString l_sName;
            int32_t l_nObject = 0;
            if (!l_vm.PopString(l_sName) || !l_vm.PopInteger(l_nObject)) {
                return -639;
            }
            const int32_t l_nAnswer = l_vm.RunScript(l_sName, static_cast<uint32_t>(l_nObject), 1);
            return l_vm.PushInteger(l_nAnswer) ? 0 : -638;
        }
        case CMD_SAVE_SITUATION: {
            CScriptSituation* l_pSituation = nullptr;
            if (l_vm.SaveScriptSituation(l_pSituation)) {
                m_situations.push_back(l_pSituation);
            }
            return 0;
        }
        case CMD_FAIL: {
            int32_t l_nValue = 0;
            if (!l_vm.PopInteger(l_nValue)) {
                return -639;
            }
            return l_nValue;
        }
        case CMD_MAKE_STRUCTURE: {
            int32_t l_nValue = 0;
            if (!l_vm.PopInteger(l_nValue)) {
                return -639;
            }
            FakeStructure l_structure{0, l_nValue};
            return l_vm.PushEngineStructure(0, &l_structure) ? 0 : -638;
        }
        case CMD_RECORD_STRUCTURE: {
            void* l_pObject = nullptr;
            if (!l_vm.PopEngineStructure(0, l_pObject)) {
                return -639;
            }
            m_recorded.push_back("e" + std::to_string(static_cast<FakeStructure*>(l_pObject)->m_nValue));
            DestroyEngineStructure(0, l_pObject);
            return 0;
        }
        case CMD_RECORD_VECTOR: {
            CScriptVector l_vValue;
            if (!l_vm.PopVector(l_vValue)) {
                return -639;
            }
            char l_text[96];
            std::snprintf(l_text, sizeof(l_text), "v%g,%g,%g", l_vValue.x, l_vValue.y, l_vValue.z);
            m_recorded.push_back(l_text);
            return 0;
        }
        case CMD_PUSH_TWO:
            return l_vm.PushInteger(1) && l_vm.PushInteger(2) ? 0 : -638;
        case CMD_RUN_SITUATION: {
            if (m_situations.empty()) {
                return -639;
            }
            CScriptSituation* l_pSituation = m_situations.back();
            m_situations.pop_back();
            const int32_t l_nAnswer = l_vm.RunScriptSituation(l_pSituation, 0x30, 1);
            return l_vm.PushInteger(l_nAnswer) ? 0 : -638;
        }
        default:
            return -642;
        }
    }

    void NoteScriptRun(const CTavString& a_sScriptName) override { m_started.push_back(a_sScriptName.CStr()); }

    void ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError) override
    {
        m_errors.push_back(std::string(a_sScriptName.CStr()) + ":" + std::to_string(a_nError));
    }

    void* CreateEngineStructure(int32_t a_nKind) override { return a_nKind <= 4 ? Make(a_nKind, 0) : nullptr; }

    void DestroyEngineStructure(int32_t a_nKind, void* a_pObject) override
    {
        if (a_pObject == nullptr) {
            return;
        }
        EXPECT_EQ(static_cast<FakeStructure*>(a_pObject)->m_nKind, a_nKind);
        delete static_cast<FakeStructure*>(a_pObject);
        --m_nLiveStructures;
    }

    int32_t CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight) override
    {
        (void)a_nKind;
        const int32_t l_nLeft = a_pLeft != nullptr ? static_cast<FakeStructure*>(a_pLeft)->m_nValue : 0;
        const int32_t l_nRight = a_pRight != nullptr ? static_cast<FakeStructure*>(a_pRight)->m_nValue : 0;
        return l_nLeft == l_nRight ? 1 : 0;
    }

    void* CopyEngineStructure(int32_t a_nKind, void* a_pSource) override
    {
        if (a_nKind > 4) {
            return nullptr;
        }
        return Make(a_nKind, a_pSource != nullptr ? static_cast<FakeStructure*>(a_pSource)->m_nValue : 0);
    }

    int32_t SaveEngineStructure(int32_t a_nKind, void* a_pObject, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        CResGFFStructRef l_own;
        if (a_pObject == nullptr || !a_pGFF->AddStruct(&l_own, a_pStruct, "GameDefinedStrct", a_nKind)) {
            return 0;
        }
        return a_pGFF->WriteFieldINT(&l_own, static_cast<FakeStructure*>(a_pObject)->m_nValue, "Value");
    }

    int32_t LoadEngineStructure(int32_t a_nKind, void** r_ppObject, CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) override
    {
        CResGFFStructRef l_own;
        int32_t l_bFound = 0;
        if (a_nKind > 4 || !a_pGFF->GetStructFromStruct(&l_own, a_pStruct, "GameDefinedStrct") ||
            a_pGFF->GetStructId(&l_own) != static_cast<uint32_t>(a_nKind)) {
            return 0;
        }
        const int32_t l_nValue = a_pGFF->ReadFieldINT(&l_own, "Value", &l_bFound, 0);
        if (!l_bFound) {
            return 0;
        }
        *r_ppObject = Make(a_nKind, l_nValue);
        return 1;
    }

    void GetEngineStructureName(CTavString& r_sName, int32_t a_nKind) override
    {
        static const char* const kNames[] = {"effect", "event", "location", "talent", "itemproperty"};
        r_sName = (a_nKind >= 0 && a_nKind <= 4) ? kNames[a_nKind] : "";
    }

    int32_t GetObjectDisplayName(uint32_t a_oidObject, CTavString& r_sName) override
    {
        const auto l_it = m_names.find(a_oidObject);
        if (l_it == m_names.end()) {
            return 0;
        }
        r_sName = l_it->second.c_str();
        return 1;
    }

    static std::string Hex(uint32_t a_nValue)
    {
        char l_text[16];
        std::snprintf(l_text, sizeof(l_text), "%x", a_nValue);
        return l_text;
    }

    CVirtualMachine* m_pVM = nullptr;
    int m_nInitialized = 0;
    int m_nLiveStructures = 0;
    std::vector<int32_t> m_commands;
    std::vector<std::string> m_recorded;
    std::vector<std::string> m_started;
    std::vector<std::string> m_errors;
    std::vector<CScriptSituation*> m_situations;
    std::map<uint32_t, std::string> m_names;

private:
    FakeStructure* Make(int32_t a_nKind, int32_t a_nValue)
    {
        ++m_nLiveStructures;
        return new FakeStructure{a_nKind, a_nValue};
    }
};

// Renders the cells of a stack for comparisons: "i5 f1.5 s'ab' o7f000000 e0:3", bottom first.
inline std::string StackText(const CVirtualMachineStack& a_stack)
{
    std::string l_text;
    for (int32_t i = 0; i < a_stack.m_nStackPointer; ++i) {
        if (!l_text.empty()) {
            l_text += ' ';
        }
        const uint8_t l_nType = a_stack.GetType(i);
        char l_cell[64];
        if (l_nType == CVirtualMachineStack::kTypeInt) {
            std::snprintf(l_cell, sizeof(l_cell), "i%d", a_stack.GetInteger(i));
        } else if (l_nType == CVirtualMachineStack::kTypeFloat) {
            std::snprintf(l_cell, sizeof(l_cell), "f%g", a_stack.GetFloat(i));
        } else if (l_nType == CVirtualMachineStack::kTypeString) {
            std::snprintf(l_cell, sizeof(l_cell), "s'%s'", a_stack.GetString(i).CStr());
        } else if (l_nType == CVirtualMachineStack::kTypeObject) {
            std::snprintf(l_cell, sizeof(l_cell), "o%x", a_stack.GetWord(i));
        } else if (CVirtualMachineStack::IsEngineStructureType(l_nType)) {
            const FakeStructure* l_pObject = static_cast<const FakeStructure*>(a_stack.GetEngineStructure(i));
            std::snprintf(l_cell, sizeof(l_cell), "e%d:%s", l_nType - CVirtualMachineStack::kTypeEngineStructure,
                          l_pObject != nullptr ? std::to_string(l_pObject->m_nValue).c_str() : "null");
        } else {
            std::snprintf(l_cell, sizeof(l_cell), "?%d", l_nType);
        }
        l_text += l_cell;
    }
    return l_text;
}

// Writes a GFF to a file of the temporary installation and reads the bytes back into a new
// object, so the stored form is what is tested; null when either step fails.
inline std::unique_ptr<CResGFF> ThroughFile(CResGFF& a_gff, const TempInstall& a_install)
{
    const std::string l_sPath = a_install.Path("roundtrip.gff");
    if (!a_gff.WriteGFFToPath(l_sPath.c_str())) {
        return nullptr;
    }
    const std::string l_bytes = a_install.ReadFile("roundtrip.gff");
    auto l_pRead = std::make_unique<CResGFF>();
    if (!l_pRead->LoadFromMemory(l_bytes.data(), static_cast<uint32_t>(l_bytes.size()))) {
        return nullptr;
    }
    return l_pRead;
}

// A machine with the fake implementer attached, in a temporary installation (the machine reads and
// writes ".\qdvplayer.ini" there).
class VmTest : public ::testing::Test {
protected:
    static constexpr uint32_t kSelf = 0x00000010;

    void SetUp() override
    {
        m_pVM = std::make_unique<CVirtualMachine>();
        m_commands.m_pVM = m_pVM.get();
        m_pVM->SetCommandImplementer(&m_commands);
    }

    void TearDown() override { m_pVM.reset(); }

    // Runs code as an in-memory situation from instruction pointer a_nStart, with the given stack
    // cells below; the machine's stack stays for inspection. The situation's answer (1/0).
    int RunCode(const std::string& a_code, int32_t a_nStart = 0, uint32_t a_oidSelf = kSelf, int32_t a_bValid = 1,
                const CVirtualMachineStack* a_pStack = nullptr)
    {
        CScriptSituation* l_pSituation = new CScriptSituation();
        l_pSituation->m_sScriptName = "inmemory";
        l_pSituation->m_nCodeSize = static_cast<int32_t>(a_code.size());
        l_pSituation->m_pCode.reset(new uint8_t[a_code.size() + 1]);
        std::copy(a_code.begin(), a_code.end(), l_pSituation->m_pCode.get());
        l_pSituation->m_bCodeCarried = 1;
        l_pSituation->m_nInstructPtr = a_nStart;
        if (a_pStack != nullptr) {
            l_pSituation->m_pStack = std::make_unique<CVirtualMachineStack>();
            l_pSituation->m_pStack->m_pVMachine = m_pVM.get();
            l_pSituation->m_pStack->CopyFrom(*a_pStack, 0, 0);
        }
        return m_pVM->RunScriptSituation(l_pSituation, a_oidSelf, a_bValid);
    }

    std::string Stack() const { return StackText(m_pVM->m_cRunTimeStack); }

    // The last error reported, as a negative code; 1 when none was reported.
    int LastError() const
    {
        if (m_commands.m_errors.empty()) {
            return 1;
        }
        const std::string& l_sLast = m_commands.m_errors.back();
        return -std::stoi(l_sLast.substr(l_sLast.find(':') + 1));
    }

    TempInstall m_install;
    FakeCommands m_commands;
    std::unique_ptr<CVirtualMachine> m_pVM;
};

// The same with a base-library root, a log and a resource manager whose override folder holds the
// compiled scripts that a test writes.
class VmResourceTest : public VmTest {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        VmTest::SetUp();
    }

    void TearDown() override
    {
        VmTest::TearDown();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // Writes override/<name>.ncs and makes the resource manager see it.
    void AddScript(const std::string& a_sName, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".ncs", a_bytes));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

}  // namespace qdv::test
