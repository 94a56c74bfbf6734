// The main window's quiet Build Module run, as the save routine and the module properties ask
// for it: no module, no run; a run answers whether it found nothing, leaves the editor's ini file
// alone, and the window of the last run is the one the main window keeps.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "qdtoolset/frame.h"
#include "qdtoolset/qdtftifo.h"
#include "tavbase/resgff.h"
#include "testsupport/toolsetfixture.h"

namespace framebuild_test {

class FrameBuildModule : public qdv::test::ToolsetFixture {};

TEST_F(FrameBuildModule, AQuietRunAnswersWhetherTheModuleIsClean)
{
    TfrmFrame l_frame;
    EXPECT_FALSE(l_frame.ShowBuildModule(true));
    m_pModule->Info = std::make_unique<TIFO>();
    // A module that names no script the installation lacks.
    for (CResRef& r_cScript : m_pModule->Info->EventScripts) {
        r_cScript = CResRef();
    }
    l_frame.Module = m_pModule.get();
    // No area: the module-level line.
    EXPECT_FALSE(l_frame.ShowBuildModule(true));
    m_pModule->Info->Areas.push_back(std::make_unique<CResRef>("yard"));
    m_pModule->Info->EntryArea = CResRef("yard");
    for (const char* l_pType : {"ARE ", "GIT ", "GIC "}) {
        CResGFF l_gff;
        CResGFFStructRef l_top;
        l_gff.CreateGFFFile(&l_top, CTavString(l_pType), CTavString("V3.2"));
        std::vector<uint8_t> l_bytes;
        l_gff.SaveToBuffer(l_bytes);
        const std::string l_sExtension = CTavString(l_pType).LowerCase().Left(3).CStr();
        ASSERT_TRUE(WriteWorkFile("yard." + l_sExtension, std::string(l_bytes.begin(), l_bytes.end())));
    }
    EXPECT_TRUE(l_frame.ShowBuildModule(true));
    EXPECT_FALSE(m_install.Exists("qdforge.ini"));
    l_frame.Module = nullptr;
}

}  // namespace framebuild_test
