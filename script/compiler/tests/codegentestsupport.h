// Test helpers for the back end: a temporary installation with a resource manager, a compiler that
// writes into its override folder, and a virtual machine with a small command set that runs what
// was compiled.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "compilertestsupport.h"
#include "scriptvm/scriptcommandinterface.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/tempinstall.h"
#include "testsupport/nodebugger.h"

namespace qdv::test {

// The identifier specification of the run tests; the commands are numbered in this order.
extern const char* const kRunSpecification;

enum RunCommand : int32_t {
    RUN_PRINT_STRING = 0,
    RUN_PRINT_INTEGER = 1,
    RUN_PRINT_FLOAT = 2,
    RUN_PRINT_VECTOR = 3,
    RUN_PRINT_OBJECT = 4,
    RUN_INT_TO_STRING = 5,
    RUN_DELAY_COMMAND = 6,
    RUN_EFFECT_HEAL = 7,
    RUN_GET_EFFECT_AMOUNT = 8,
    RUN_DESCRIBE = 9,
};

// The commands of kRunSpecification. Printing commands append one text each to m_output;
// DelayCommand keeps the situation of its action for the test to run.
class RunCommands : public qdv::test::NoDebuggerCommands {
public:
    ~RunCommands() override;
    void InitializeCommands() override {}
    int32_t RunCommand(int32_t a_nCommand, int32_t a_nArguments) override;
    void NoteScriptRun(const CTavString&) override {}
    void ReportScriptError(const CTavString& a_sScriptName, int32_t a_nError) override;
    void* CreateEngineStructure(int32_t a_nKind) override;
    void DestroyEngineStructure(int32_t a_nKind, void* a_pObject) override;
    int32_t CompareEngineStructures(int32_t a_nKind, void* a_pLeft, void* a_pRight) override;
    void* CopyEngineStructure(int32_t a_nKind, void* a_pSource) override;
    int32_t SaveEngineStructure(int32_t, void*, CResGFF*, CResGFFStructRef*) override { return 0; }
    int32_t LoadEngineStructure(int32_t, void**, CResGFF*, CResGFFStructRef*) override { return 0; }
    void GetEngineStructureName(CTavString& r_sName, int32_t a_nKind) override;

    CVirtualMachine* m_pVM = nullptr;
    std::vector<std::string> m_output;
    std::vector<std::string> m_errors;
    std::vector<CScriptSituation*> m_situations;
};

// A temporary installation whose override folder receives the compiled files and is searched by
// the resource manager, a compiler with kRunSpecification (sources held in memory) and a machine.
class CompileRunFixture {
public:
    CompileRunFixture();
    ~CompileRunFixture();

    // Stores the source and compiles it: 0, -1 after a reported error, or an unreported code.
    int Compile(const std::string& a_sName, const std::string& a_sText);
    void AddSource(const std::string& a_sName, const std::string& a_sText) { m_sources.Add(a_sName, a_sText); }
    // Runs a compiled script on behalf of object 0x10; the machine's answer (1 ran cleanly).
    int Run(const std::string& a_sName);
    // Compiles and runs; the printed texts joined by "|", or "compile error: <line>".
    std::string CompileAndRun(const std::string& a_sText);
    // Runs the oldest saved situation; the texts it printed joined by "|".
    std::string RunSituation();
    // The compiled file's bytes.
    std::string Bytes(const std::string& a_sName) const;
    // The listing of a source: its instruction lines without the address column, in order, one
    // per element; labels and comments are left out.
    std::vector<std::string> Instructions(const std::string& a_sText, const std::string& a_sFunction = "main");
    std::string LastError() const { return m_pCompiler->GetLastError().CStr(); }
    // Opens a main talk table that holds the fixture's texts of the compiler's error codes
    // (kErrorTexts), so that error lines read as they would in the editor.
    void UseErrorTexts();
    std::string Output() const;

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    MemorySources m_sources;
    std::unique_ptr<CScriptCompiler> m_pCompiler;
    RunCommands m_commands;
    std::unique_ptr<CVirtualMachine> m_pVM;
    std::unique_ptr<CTlkTable> m_pTalkTable;
};

// Our own texts of error codes (the code without its sign is the string reference).
struct ErrorText {
    int m_nCode;
    const char* m_pText;
};
extern const ErrorText kErrorTexts[];
extern const size_t kErrorTextCount;

// Joins texts with "|".
std::string Join(const std::vector<std::string>& a_texts);

}  // namespace qdv::test
