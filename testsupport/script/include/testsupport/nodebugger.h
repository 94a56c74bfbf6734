// The script command implementers of tests, fuzz targets and benchmarks stand in for a game without
// a debugger program: no link opens, so a request for the debugger lets the script run on, and the
// debugger's views and the run log's object names are empty.
#pragma once

#include <cstdint>

#include "scriptvm/scriptcommandinterface.h"

namespace qdv::test {

class NoDebuggerCommands : public CScriptCommandInterface {
public:
    int32_t GetObjectDisplayName(uint32_t, CTavString&) override { return 0; }
    void GetDebuggerCaption(CTavString& r_sCaption, int32_t) override { r_sCaption = ""; }
    void DebugViewEngineStructure(int32_t, void*, int32_t& r_nCount, CTavString*, CTavString*) override
    {
        r_nCount = 0;
    }
    void DebugViewObject(uint32_t, int32_t& r_nCount, CTavString*, CTavString*) override { r_nCount = 0; }
    int32_t OpenDebuggerLink() override { return 0; }
    void CloseDebuggerLink() override {}
    int32_t SendToDebugger(const uint8_t*, int32_t) override { return 0; }
    int32_t ReceiveFromDebugger(uint8_t*, int32_t& r_nSize) override
    {
        r_nSize = 0;
        return 0;
    }
    void DebuggerIdle() override {}
};

}  // namespace qdv::test
