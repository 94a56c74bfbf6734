// Shared set-up of the tests that need the rules object: a temporary installation holding the
// rules data set in its override folder and its talk table, the base library with a resource
// manager, and the game talk table. Tests that need a table changed write it into the override
// folder before the folder is added.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/programkind.h"
#include "gamerules/qdrules.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tlktable.h"
#include "testsupport/erfwriter.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class RulesTest : public ::testing::Test {
protected:
    static constexpr int64_t kTotalMemory = int64_t{8} << 30;

    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(kTotalMemory);
        g_pTavResMan = m_pResMan.get();
        ProgramKind = PROGRAM_KIND_CLIENT;
    }

    void TearDown() override
    {
        g_pRules = nullptr;
        m_pRules.reset();
        GameTalkTable = nullptr;
        m_pTalkTable.reset();
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        ProgramKind = PROGRAM_KIND_CLIENT;
    }

    // The data set in the override folder (without the skipped tables), the folder added to the
    // resource manager, and the talk table opened as the game talk table.
    void InstallRules(const std::vector<std::string>& a_skip = {})
    {
        ASSERT_TRUE(InstallRulesData(m_install, a_skip));
        ASSERT_TRUE(InstallRulesTalkTable(m_install));
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
        OpenTalkTable();
    }

    void OpenTalkTable()
    {
        m_pTalkTable = std::make_unique<CTlkTable>();
        ASSERT_EQ(m_pTalkTable->OpenMainTable("HD0:dialog"), 1);
        GameTalkTable = m_pTalkTable.get();
    }

    // Writes a table text (without the "2DA V2.0" line) into the override folder.
    void WriteTable(const std::string& a_sName, const std::string& a_sText)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sName + ".2da", "2DA V2.0\n\n" + a_sText));
    }

    // A hak archive at hak/<name>.hak holding the tables given as (name, text without header).
    void WriteHak(const std::string& a_sName, const std::vector<std::pair<std::string, std::string>>& a_tables)
    {
        ErfWriter l_erf("HAK ", "V1.0");
        for (const auto& [l_sTable, l_sText] : a_tables) {
            l_erf.Add(l_sTable, 2017, "2DA V2.0\n\n" + l_sText);
        }
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", l_erf.Build()));
    }

    CQDRules& MakeRules()
    {
        m_pRules = std::make_unique<CQDRules>();
        g_pRules = m_pRules.get();
        return *m_pRules;
    }

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    std::unique_ptr<CTlkTable> m_pTalkTable;
    std::unique_ptr<CQDRules> m_pRules;
};

}  // namespace qdv::test
