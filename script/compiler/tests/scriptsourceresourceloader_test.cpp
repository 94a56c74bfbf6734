// Script sources read through the resource manager.
#include <gtest/gtest.h>

#include "codegentestsupport.h"
#include "scriptcompiler/scriptcompilererrors.h"
#include "scriptcompiler/scriptsourceresourceloader.h"
#include "tavbase/tavdebug.h"

namespace qdv::test {
namespace {

// Sets up a temporary installation with script sources in its override folder, then reads them
// through CScriptSourceResourceLoader or compiles and runs them. The base and the resource manager
// are reached through the globals g_pTavBase and g_pTavResMan, which SetUp fills and TearDown
// clears. The sources are written before the override directory is added to the resource manager.
class SourceResourceLoaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("ScriptCompiler", 10000000);
        m_install.WriteFile("override/runspec.nss", kRunSpecification);
        m_install.WriteFile("override/greeting.nss", "void Greet() { PrintString(\"hi\"); }\n");
        m_install.WriteFile("override/hello.nss", "#include \"greeting\"\nvoid main() { Greet(); }\n");
        // The shift is done in 64 bits because 8 << 30 is 8589934592, too large for a 32-bit int.
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    void TearDown() override
    {
        // The manager is destroyed while the base and its log still exist.
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
    }

    // Declared first and so destroyed last: the folder outlives the objects that work on its
    // files.
    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

TEST_F(SourceResourceLoaderTest, DemandsAreCountedAndReleasedPerName)
{
    CScriptSourceResourceLoader l_loader;
    const char* l_pText = nullptr;
    uint32_t l_nSize = 0;
    ASSERT_TRUE(l_loader.DemandSource("greeting", l_pText, l_nSize));
    EXPECT_EQ(std::string(l_pText, l_nSize), "void Greet() { PrintString(\"hi\"); }\n");
    const char* l_pAgain = nullptr;
    ASSERT_TRUE(l_loader.DemandSource("greeting", l_pAgain, l_nSize));
    EXPECT_EQ(l_pAgain, l_pText);  // one resource, read once
    l_loader.ReleaseSource("greeting");
    l_loader.ReleaseSource("greeting");
    l_loader.ReleaseSource("greeting");  // one release too many changes nothing
    EXPECT_FALSE(l_loader.DemandSource("missing", l_pText, l_nSize));
}

TEST_F(SourceResourceLoaderTest, CompilerReadsSourcesFromTheInstallationWithoutALoaderOfItsOwn)
{
    CScriptCompiler l_compiler;
    l_compiler.SetIdentifierSpecification("runspec");
    // hello.nss includes greeting, so this one call reads two sources through the resource
    // manager.
    ASSERT_EQ(l_compiler.CompileFile("hello"), 0) << l_compiler.GetLastError().CStr();
    EXPECT_FALSE(m_install.ReadFile("override/hello.ncs").empty());
    EXPECT_EQ(l_compiler.CompileFile("absent"), SCRIPT_ERROR_FILE_NOT_FOUND);

    // The written script is found by the resource manager and runs.
    CVirtualMachine l_vm;
    RunCommands l_commands;
    // The command object and the machine point at each other, so both links are set before the
    // script runs.
    l_commands.m_pVM = &l_vm;
    l_vm.SetCommandImplementer(&l_commands);
    EXPECT_EQ(l_vm.RunScript("hello", 0x10, 1), 1);
    // The text comes from PrintString inside the included Greet, so the include was compiled into
    // the script.
    EXPECT_EQ(Join(l_commands.m_output), "hi");
}

}  // namespace
}  // namespace qdv::test
