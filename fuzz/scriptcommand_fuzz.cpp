// Fuzz target for the script commands: module scripts are downloaded content, so a command may
// meet any number, any argument count and any stack. The input is a little program:
//
//   0x00 i32     push an integer            0x04 kind    push an empty engine structure (kind % 5)
//   0x01 f32     push a float               0x05 byte    set the object that runs the script
//   0x02 n text  push a string (n % 33)     0x06 u16 n   run command u16 (as given, so numbers
//   0x03 byte    push an object id                       outside 0..847 come too) with n % 16
//                                                        arguments
// Object bytes pick from the fixture module's objects (two creatures, one standing in an area,
// the area itself), the invalid id, or a raw id. After every command: the answer is 0, -638,
// -639 or -642, and -639 left the stack exactly as it was. Each input starts from fresh objects.
//
// Seeds: fuzz/corpus/scriptcommand; give a fresh folder first:
//   mkdir -p build-fuzz/corpus-scriptcommand
//   build-fuzz/fuzz/scriptcommand_fuzz -max_total_time=300 build-fuzz/corpus-scriptcommand \
//       fuzz/corpus/scriptcommand
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servercreature/servercreatureservices.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "testsupport/tempinstall.h"

namespace {

void Check(bool a_bPromise)
{
    if (!a_bPromise) {
        std::abort();
    }
}

class Reader {
public:
    Reader(const uint8_t* a_pData, size_t a_nSize) : m_pData(a_pData), m_nSize(a_nSize) {}
    bool Has(size_t a_nBytes) const { return m_nPos + a_nBytes <= m_nSize; }
    uint8_t Byte() { return Has(1) ? m_pData[m_nPos++] : 0; }
    uint32_t Word()
    {
        uint32_t l_nValue = 0;
        for (int i = 0; i < 4; ++i) {
            l_nValue = l_nValue << 8 | Byte();
        }
        return l_nValue;
    }
    const uint8_t* Take(size_t a_nBytes)
    {
        const uint8_t* l_p = m_pData + m_nPos;
        m_nPos += a_nBytes;
        return l_p;
    }
    bool Done() const { return m_nPos >= m_nSize; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nPos = 0;
};

struct Harness {
    // The machine reads and writes back the player settings file of its installation: a temporary
    // one, so that a run leaves nothing in the folder it was started from.
    qdv::test::TempInstall m_install;

    Harness()
    {
        g_pAppManager = &m_manager;
        m_app.GetInternal()->m_pWorldTimer = new CQDWorldTimer;
        m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_pMaster = new CServerAIMaster;
        m_pMaster->m_pOwner = m_app.GetInternal();
        m_app.GetInternal()->m_pAIMaster = m_pMaster;
        m_manager.SetServerApp(&m_app);
        SetServerAppServices(&m_services);
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
    }
    ~Harness()
    {
        SetServerAppServices(nullptr);
        m_manager.SetServerApp(nullptr);
        g_pAppManager = nullptr;
    }

    uint32_t PickObject(uint8_t a_nByte, Reader& r_input)
    {
        switch (a_nByte % 6) {
        case 0: return m_oidFirst;
        case 1: return m_oidSecond;
        case 2: return m_oidArea;
        case 3: return CQDSScriptCommands::kInvalidObject;
        case 4: return 0;
        default: return r_input.Word();
        }
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pArea = new CQDSArea(0x900);
        m_app.GetObjectArray()->AddObjectAtPos(0x900, l_pArea);
        m_oidArea = 0x900;
        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pFirst->m_bCommandable = 1;
        l_pFirst->SetArea(l_pArea);
        auto* l_pSecond = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pSecond->m_bCommandable = 1;
        m_oidFirst = l_pFirst->m_idSelf;
        m_oidSecond = l_pSecond->m_idSelf;
        m_commands.m_oidObjectRunScript = m_oidFirst;
        m_commands.m_bValidObjectRunScript = 1;
        // Commands that take an action argument save the running level's situation.
        m_vm.m_nRecursionLevel = 0;

        Reader l_input(a_pData, a_nSize);
        CVirtualMachineStack& r_stack = m_vm.m_cRunTimeStack;
        while (!l_input.Done() && r_stack.m_nStackPointer < 256) {
            switch (l_input.Byte() % 7) {
            case 0: m_vm.PushInteger(static_cast<int32_t>(l_input.Word())); break;
            case 1: {
                const uint32_t l_nBits = l_input.Word();
                float l_fValue;
                std::memcpy(&l_fValue, &l_nBits, sizeof(l_fValue));
                m_vm.PushFloat(l_fValue);
                break;
            }
            case 2: {
                size_t l_nLength = l_input.Byte() % 33;
                if (!l_input.Has(l_nLength)) {
                    l_nLength = 0;
                }
                const uint8_t* l_pText = l_input.Take(l_nLength);
                m_vm.PushString(CTavString(std::string(reinterpret_cast<const char*>(l_pText), l_nLength).c_str()));
                break;
            }
            case 3: m_vm.PushObject(PickObject(l_input.Byte(), l_input)); break;
            case 4: {
                const int32_t l_nKind = l_input.Byte() % CQDSScriptCommands::kStructureKinds;
                void* l_pObject = m_commands.NewEngineStructure(l_nKind);
                m_vm.PushEngineStructure(l_nKind, l_pObject);
                m_commands.DeleteEngineStructure(l_nKind, l_pObject);
                break;
            }
            case 5: {
                const uint8_t l_nByte = l_input.Byte();
                m_commands.m_oidObjectRunScript = PickObject(l_nByte, l_input);
                m_commands.m_bValidObjectRunScript = l_nByte & 0x80 ? 0 : 1;
                break;
            }
            default: {
                const auto l_nCommand = static_cast<int32_t>(static_cast<uint16_t>(l_input.Byte() << 8 | l_input.Byte()));
                const int32_t l_nArguments = l_input.Byte() % 16;
                const int32_t l_nBefore = r_stack.m_nStackPointer;
                std::vector<uint8_t> l_types(r_stack.m_pTypes, r_stack.m_pTypes + l_nBefore);
                const int32_t l_nResult = m_commands.RunCommand(l_nCommand, l_nArguments);
                Check(l_nResult == 0 || l_nResult == -638 || l_nResult == -639 || l_nResult == -642);
                if (l_nResult == -639 || l_nResult == -642) {
                    Check(r_stack.m_nStackPointer == l_nBefore);
                    Check(l_types.empty() || std::memcmp(l_types.data(), r_stack.m_pTypes, l_types.size()) == 0);
                }
                Check(m_vm.m_nRecursionLevel == 0);
                break;
            }
            }
        }

        r_stack.SetStackPointer(0);
        m_vm.m_nRecursionLevel = -1;
        m_pMaster->ClearEventQueue();
        // The objects go without a server to tell: the array deletes every one of them.
        CQDGameObjectArray* l_pArray = m_app.GetInternal()->m_pGameObjects;
        m_app.GetInternal()->m_pGameObjects = nullptr;
        delete l_pArray;
    }

    CQDAppManager m_manager;
    CServerTavApp m_app;
    CServerAIMaster* m_pMaster = nullptr;
    CServerCreatureServices m_services;
    CQDSScriptCommands m_commands;
    CVirtualMachine m_vm;
    uint32_t m_oidFirst = 0;
    uint32_t m_oidSecond = 0;
    uint32_t m_oidArea = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
