// Set-up of the door and placeable walk-mesh tests: the base library with its debug log in a
// temporary installation, a resource manager over the installation's override folder, and the
// model-error switch off.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gamerules/appdiagnostics.h"
#include "tavbase/resref.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

class ObjectWalkMeshTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pTavBase = &m_base;
        m_base.LoadAliases("qdv.ini");
        m_base.m_pDebug->OpenLogFiles("test", 10000000);
        m_pResMan = std::make_unique<CTavResMan>(int64_t{8} << 30);
        g_pTavResMan = m_pResMan.get();
        g_bAppManagerDiagnostics = 0;
    }
    void TearDown() override
    {
        m_pResMan.reset();
        g_pTavResMan = nullptr;
        m_base.m_pDebug->CloseLogFiles();
        g_pTavBase = nullptr;
        g_bAppManagerDiagnostics = 0;
    }

    // Files written into the override folder, then the folder added.
    void Install(const std::vector<std::pair<std::string, std::string>>& a_files)
    {
        for (const auto& [l_sName, l_sText] : a_files) {
            ASSERT_TRUE(m_install.WriteFile("override/" + l_sName, l_sText));
        }
        ASSERT_EQ(m_pResMan->AddResourceDirectory("OVERRIDE:"), 1);
    }

    std::string Log()
    {
        m_base.m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/testLog1.txt");
    }

    static const uint8_t* Bytes(const std::string& a_sText) { return reinterpret_cast<const uint8_t*>(a_sText.data()); }

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
};

}  // namespace qdv::test
