// Fuzz target for the script commands: module scripts are downloaded content, so a command may
// meet any number, any argument count and any stack. The input is a little program:
//
//   0x00 i32     push an integer            0x04 kind    push an empty engine structure (kind % 5)
//   0x01 f32     push a float               0x05 byte    set the object that runs the script
//   0x02 n text  push a string (n % 33)     0x06 u16 n   run a command with n % 16 arguments: with
//   0x03 byte    push an object id                       the top bit clear, command u16 % 848 (so
//                                                        every command comes often); with it set,
//                                                        the u16 as a signed number (numbers
//                                                        outside 0..847 come too)
// Object bytes pick from the fixture module's objects (two creatures, one standing in an area with
// an item in its inventory, a door and a placeable in that area, the area itself), the invalid id,
// or a raw id. The rules data set is loaded, so commands reach their tables. After every command:
// the answer is 0, -638, -639 or -642, and -639 left the stack exactly as it was. Each input
// starts from fresh objects.
//
// Seeds: fuzz/corpus/scriptcommand; give a fresh folder first:
//   mkdir -p build-fuzz/corpus-scriptcommand
//   build-fuzz/fuzz/scriptcommand_fuzz -max_total_time=300 build-fuzz/corpus-scriptcommand fuzz/corpus/scriptcommand
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdgameobjectarray.h"
#include "scriptvm/virtualmachine.h"
#include "scriptvm/virtualmachinestack.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsitemrepository.h"
#include "serverworld/qdsplaceable.h"
#include "testsupport/fuzzserverworld.h"

namespace {

void Check(bool a_bPromise, int32_t a_nCommand, const char* a_pWhat)
{
    if (!a_bPromise) {
        // The command and the promise it broke, for the crash report.
        std::fprintf(stderr, "command %d: %s\n", a_nCommand, a_pWhat);
        std::abort();
    }
}

// The stack cells the first n arguments of a command's table letters take; -1 when the command
// has no letters (it checks its own arguments).
int32_t ArgumentCells(const char* a_pSignature, int32_t a_nArguments)
{
    if (a_pSignature == nullptr) {
        return -1;
    }
    int32_t l_nCells = 0;
    for (const char* l_p = a_pSignature; *l_p != '\0' && a_nArguments > 0; ++l_p) {
        if (*l_p == '|') {
            continue;
        }
        l_nCells += *l_p == 'v' ? 3 : (*l_p == 'a' ? 0 : 1);
        --a_nArguments;
    }
    return l_nCells;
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
    // The rules and the server world go first: the machine and the commands need them.
    qdv::test::FuzzServerWorld m_world;
    CQDSScriptCommands m_commands;
    CVirtualMachine m_vm;
    uint32_t m_aObjects[6] = {};

    Harness()
    {
        m_world.m_app.GetInternal()->m_pWorldTimer->SetWorldTimeByDay(3, 1000, 0);
        m_commands.SetVM(&m_vm);
        m_vm.SetCommandImplementer(&m_commands);
    }

    uint32_t PickObject(uint8_t a_nByte, Reader& r_input)
    {
        const uint8_t l_nPick = a_nByte % 9;
        if (l_nPick < 6) {
            return m_aObjects[l_nPick];
        }
        switch (l_nPick) {
        case 6: return CQDSScriptCommands::kInvalidObject;
        case 7: return 0;
        default: return r_input.Word();
        }
    }

    void Run(const uint8_t* a_pData, size_t a_nSize)
    {
        m_world.m_app.GetInternal()->m_pGameObjects = new CQDGameObjectArray(1);
        auto* l_pArea = new CQDSArea(0x900);
        m_world.m_app.GetObjectArray()->AddObjectAtPos(0x900, l_pArea);
        auto* l_pFirst = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pFirst->m_bCommandable = 1;
        l_pFirst->SetArea(l_pArea);
        l_pFirst->m_vPosition[0] = 5.0f;
        l_pFirst->m_vPosition[1] = 5.0f;
        auto* l_pSecond = new CQDSCreature(QD_OBJECT_INVALID, 1);
        l_pSecond->m_bCommandable = 1;
        auto* l_pItem = new CQDSItem;
        CQDSItem* l_pAdded = l_pItem;
        if (l_pFirst->m_pItemRepository != nullptr &&
            l_pFirst->m_pItemRepository->AddItem(l_pAdded, CQDSItemRepository::kAnyCell, CQDSItemRepository::kAnyCell, 0) == 1) {
            l_pItem->m_oidPossessor = l_pFirst->m_idSelf;
        }
        auto* l_pDoor = new CQDSDoor(QD_OBJECT_INVALID);
        l_pDoor->m_oidArea = 0x900;
        l_pDoor->m_vPosition[0] = 7.0f;
        auto* l_pPlaceable = new CQDSPlaceable(QD_OBJECT_INVALID);
        l_pPlaceable->m_oidArea = 0x900;
        l_pPlaceable->m_vPosition[1] = 7.0f;
        m_aObjects[0] = l_pFirst->m_idSelf;
        m_aObjects[1] = l_pSecond->m_idSelf;
        m_aObjects[2] = 0x900;
        m_aObjects[3] = l_pItem->m_idSelf;
        m_aObjects[4] = l_pDoor->m_idSelf;
        m_aObjects[5] = l_pPlaceable->m_idSelf;
        m_commands.m_oidObjectRunScript = l_pFirst->m_idSelf;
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
                void* l_pObject = m_commands.CreateEngineStructure(l_nKind);
                m_vm.PushEngineStructure(l_nKind, l_pObject);
                m_commands.DestroyEngineStructure(l_nKind, l_pObject);
                break;
            }
            case 5: {
                const uint8_t l_nByte = l_input.Byte();
                m_commands.m_oidObjectRunScript = PickObject(l_nByte, l_input);
                m_commands.m_bValidObjectRunScript = l_nByte & 0x80 ? 0 : 1;
                break;
            }
            default: {
                const auto l_nWord = static_cast<uint16_t>(l_input.Byte() << 8 | l_input.Byte());
                const int32_t l_nCommand = (l_nWord & 0x8000) == 0 ? l_nWord % CQDSScriptCommands::kCommandCount
                                                                   : static_cast<int16_t>(l_nWord);
                const int32_t l_nArguments = l_input.Byte() % 16;
                const int32_t l_nBefore = r_stack.m_nStackPointer;
                std::vector<uint8_t> l_types(r_stack.m_pTypes, r_stack.m_pTypes + l_nBefore);
                const int32_t l_nResult = m_commands.RunCommand(l_nCommand, l_nArguments);
                Check(l_nResult == 0 || l_nResult == -638 || l_nResult == -639 || l_nResult == -642, l_nCommand,
                      "an answer of its own");
                if (l_nResult == -639 || l_nResult == -642) {
                    Check(r_stack.m_nStackPointer == l_nBefore, l_nCommand, "refused, yet the stack moved");
                    Check(l_types.empty() || std::memcmp(l_types.data(), r_stack.m_pTypes, l_types.size()) == 0,
                          l_nCommand, "refused, yet the stack changed");
                }
                Check(m_vm.m_nRecursionLevel == 0, l_nCommand, "the running level changed");
                // A command that ran took its arguments and nothing below them, and left at most
                // one result (a vector being the widest, three cells).
                const int32_t l_nCells = ArgumentCells(m_commands.GetSignature(l_nCommand), l_nArguments);
                if (l_nResult == 0 && l_nCells >= 0) {
                    const int32_t l_nBelow = l_nBefore - l_nCells;
                    Check(r_stack.m_nStackPointer >= l_nBelow && r_stack.m_nStackPointer <= l_nBelow + 3, l_nCommand,
                          "took more or left more than its arguments and result");
                    Check(l_nBelow <= 0 || std::memcmp(l_types.data(), r_stack.m_pTypes, static_cast<size_t>(l_nBelow)) == 0,
                          l_nCommand, "changed the caller's values below its arguments");
                }
                break;
            }
            }
        }

        r_stack.SetStackPointer(0);
        m_vm.m_nRecursionLevel = -1;
        m_world.m_pMaster->ClearEventQueue();
        // The objects go without a server to tell: the array deletes every one of them.
        m_world.DropObjects();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    static Harness s_harness;
    s_harness.Run(a_pData, a_nSize);
    return 0;
}
