// Feeds arbitrary bytes to the compiled-script loader as a module's script file: the bytes are
// an override file "fuzz.ncs" that the resource manager finds, the machine loads it by name
// (resource parse, header check, code copy) and runs it. Commands the code calls run the script
// again by name (so loads nest up to the machine's level limit) or a script that does not exist,
// or push a number.
//
// Input layout: byte 0 chooses the set-up, the rest is the file.
//   bit 0  the script is cached before it runs (held demanded as the machine's script cache
//          holds the module's scripts), and the cache is cleared after
//   bit 1  the machine runs its decoded form of the code (clear: instruction by instruction)
// After each run the machine is back at no level, and the resource is released by everything
// that demanded it (the resource manager then lets it go without complaint). No crash, no read
// outside the file, no leak.
//
// The file lives in a temporary installation folder, removed at exit. Seeds (small compiled
// scripts with and without nested runs, and a damaged header) are in fuzz/corpus/scriptload.
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-scriptload
//   build-fuzz/fuzz/scriptload_fuzz -max_total_time=180 build-fuzz/corpus-scriptload fuzz/corpus/scriptload
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "scriptvm/virtualmachine.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/nodebugger.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

class LoaderCommands : public qdv::test::NoDebuggerCommands {
public:
    void InitializeCommands() override {}

    int32_t RunCommand(int32_t a_nCommand, int32_t /*a_nArguments*/) override
    {
        if (a_nCommand < 0) {
            return -642;
        }
        switch (a_nCommand % 3) {
        case 0:
            return m_pVM->PushInteger(m_pVM->RunScript("fuzz", 0x10, 1)) ? 0 : -638;
        case 1:
            return m_pVM->PushInteger(m_pVM->RunScript("missing", 0x10, 1)) ? 0 : -638;
        default:
            return m_pVM->PushInteger(7) ? 0 : -638;
        }
    }
    void NoteScriptRun(const CTavString&) override {}
    void ReportScriptError(const CTavString&, int32_t) override {}
    void* CreateEngineStructure(int32_t) override { return nullptr; }
    void DestroyEngineStructure(int32_t, void*) override {}
    int32_t CompareEngineStructures(int32_t, void*, void*) override { return 0; }
    void* CopyEngineStructure(int32_t, void*) override { return nullptr; }
    int32_t SaveEngineStructure(int32_t, void*, CResGFF*, CResGFFStructRef*) override { return 0; }
    int32_t LoadEngineStructure(int32_t, void**, CResGFF*, CResGFFStructRef*) override { return 0; }
    void GetEngineStructureName(CTavString& r_sName, int32_t) override { r_sName = ""; }

    CVirtualMachine* m_pVM = nullptr;
};

struct Installation : qdv::fuzz::ScratchInstall {
    Installation() { Check(install.MakeDir("override")); }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::Kept<Installation>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 16)) {
        return 0;
    }
    Installation& r_installation = qdv::fuzz::Kept<Installation>();
    const uint8_t l_nControl = a_pData[0];
    Check(r_installation.install.WriteFile("override/fuzz.ncs",
                                           std::string(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1)));
    auto l_pResMan = std::make_unique<CTavResMan>(int64_t{1} << 30);
    g_pTavResMan = l_pResMan.get();
    Check(l_pResMan->AddResourceDirectory("OVERRIDE:") == 1);
    {
        LoaderCommands l_commands;
        auto l_pVM = std::make_unique<CVirtualMachine>();
        l_commands.m_pVM = l_pVM.get();
        l_pVM->SetCommandImplementer(&l_commands);
        l_pVM->m_bDecodedCode = (l_nControl & 2) != 0;
        if ((l_nControl & 1) != 0) {
            l_pVM->CacheScript("fuzz");
        }
        (void)l_pVM->RunScript("fuzz", 0x10, 1);
        Check(l_pVM->m_nRecursionLevel == -1);
        l_pVM->ClearScriptCache();
    }
    l_pResMan.reset();
    g_pTavResMan = nullptr;
    return 0;
}
