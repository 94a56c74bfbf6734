// The script wizard's tests: a temporary installation with the rules' tables, the compiler's
// identifier list and the include scripts in its override folder (as the installation ships
// them), a talk table in which entry n reads "#n", a fixed wall clock, and the editor's table
// cache built from those tables.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/walltime.h"
#include "qdtoolset/qdttwodimarrays.h"
#include "scriptcompiler/scriptcompiler.h"
#include "scriptvm/virtualmachine.h"
#include "tavbase/tlktable.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tlkwriter.h"
#include "testsupport/toolsetfixture.h"

namespace scriptwizard_test {

// 2023-11-14 22:13:20 UTC.
constexpr int64_t kFixedTime = 1700000000;
inline int64_t FixedTime()
{
    return kFixedTime;
}
constexpr const char* kHeaderDate = "2023-11-14 22:13:20";

inline std::string Header(const std::string& a_sName)
{
    return "//::///////////////////////////////////////////////\n//:: FileName " + a_sName +
           "\n//:://////////////////////////////////////////////\n//:://////////////////////////////////////////////\n"
           "//:: Created By: Script Wizard\n//:: Created On: " +
           kHeaderDate + "\n//:://////////////////////////////////////////////\n";
}

inline std::string RulesFile(const char* a_pName)
{
    std::ifstream l_file(std::string(QDV_RULES_DIR) + "/" + a_pName, std::ios::binary);
    std::ostringstream l_bytes;
    l_bytes << l_file.rdbuf();
    return l_bytes.str();
}

class ScriptWizardFixture : public qdv::test::ToolsetFixture {
protected:
    void SetUp() override
    {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        ToolsetFixture::SetUp();
        ASSERT_TRUE(qdv::test::InstallRulesData(m_install));
        for (const char* l_pScript : {"qdscript.nss", "qd_i0_tool.nss", "qd_i0_generic.nss", "qd_i0_plot.nss"}) {
            ASSERT_TRUE(m_install.WriteFile(std::string("override/") + l_pScript, RulesFile(l_pScript))) << l_pScript;
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory(CTavString("OVERRIDE:")), 1);
        ASSERT_TRUE(m_install.WriteFile("talk.tlk", qdv::test::BuildNumberedTalkTable(70000)));
        ASSERT_EQ(m_talk.OpenMainTable("HD0:talk"), 1);
        g_pTlkTable = &m_talk;
        qdv::walltime::SetSource(&FixedTime);
        CreateTwoDimArrays();
    }

    void TearDown() override
    {
        DestroyTwoDimArrays();
        qdv::walltime::SetSource(nullptr);
        g_pTlkTable = nullptr;
        ToolsetFixture::TearDown();
    }

    // Writes the text as the wizard does and compiles it into the work folder; the compiler's result.
    int Compile(const std::string& a_sName, const std::string& a_sText, bool a_bConditional)
    {
        std::string l_sBytes;
        for (char l_c : a_sText) {
            if (l_c == '\n') {
                l_sBytes += '\r';
            }
            l_sBytes += l_c;
        }
        if (!WriteWorkFile(a_sName + ".nss", l_sBytes)) {
            return -1000;
        }
        CScriptCompiler l_compiler;
        l_compiler.SetIdentifierSpecification(CTavString("qdscript"));
        l_compiler.SetOutputAlias(CTavString("WORKTEMP"));
        l_compiler.SetCompileConditionalFile(a_bConditional ? 1 : 0);
        const int l_nResult = l_compiler.CompileFile(CTavString(a_sName.c_str()));
        l_compiler.CleanUpAfterCompiles();
        return l_nResult;
    }

    // Whether the game's script machine accepts the compiled script as byte code it can run.
    int LoadInMachine(const std::string& a_sName)
    {
        RescanWorkFolder();
        CVirtualMachine l_machine;
        const int l_nResult = l_machine.LoadScript(CTavString(a_sName.c_str()));
        return l_nResult == 0 && l_machine.m_aLevels[0].m_nCodeSize <= 0 ? -1 : l_nResult;
    }

    static std::string CurrentFolder()
    {
        char l_buffer[PATH_MAX] = "";
        return ::getcwd(l_buffer, sizeof(l_buffer)) != nullptr ? std::string(l_buffer) : std::string();
    }

    CTlkTable m_talk;
};

}  // namespace scriptwizard_test
