// Shared set-up of the module editor's tests.
//
// EnsureToolsetApplication makes the one QApplication of the test program on Qt's offscreen
// platform (QT_QPA_PLATFORM=offscreen unless the caller's environment names another).
//
// ToolsetFixture gives each test a temporary installation with the standard aliases, an open
// debug log, a resource manager through g_pTavResMan, the editor's preferences through
// g_pQDTOptions, and an open module whose work folder is "modules/temp0" of the installation,
// registered under "WORKTEMP:". Files written with WriteWorkFile are found by the resource manager
// after RescanWorkFolder.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "qdtoolset/qdtftmod.h"
#include "qdtoolset/qdtftoptions.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavresman.h"
#include "testsupport/tempinstall.h"

namespace qdv::test {

void EnsureToolsetApplication();

class ToolsetFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the work folder ("name.ext") and rescans it; false on failure.
    bool WriteWorkFile(std::string_view a_sFileName, std::string_view a_sContent);
    std::string ReadWorkFile(std::string_view a_sFileName) const;
    bool WorkFileExists(std::string_view a_sFileName) const;
    void RescanWorkFolder();
    // The installation-relative path of the work folder ("modules/temp0").
    static constexpr const char* kWorkFolder = "modules/temp0";

    TempInstall m_install;
    CTavBase m_base;
    std::unique_ptr<CTavResMan> m_pResMan;
    TQDTOptions m_options;
    std::unique_ptr<TModule> m_pModule;
};

}  // namespace qdv::test
