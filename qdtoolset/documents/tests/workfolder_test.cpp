#include <gtest/gtest.h>

#include "qdtoolset/qdtftmod.h"
#include "tavbase/tavresman.h"
#include "testsupport/toolsetfixture.h"

namespace {

using qdv::test::ToolsetFixture;

class ModuleWorkFolder : public ToolsetFixture {};

TEST_F(ModuleWorkFolder, FilesOfTheWorkFolderAreResourcesUnderItsAlias)
{
    EXPECT_STREQ(GetWorkFolderPath().CStr(), ".\\modules\\temp0\\");
    ASSERT_TRUE(WriteWorkFile("on_enter.nss", "void main() {}"));
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 1);
    EXPECT_EQ(GetWorkFolderFile("on_enter.nss"), m_install.Path("modules/temp0/on_enter.nss"));
    // A name that would leave the folder has no path.
    EXPECT_EQ(GetWorkFolderFile("..\\qdv.ini"), "");
    EXPECT_EQ(GetWorkFolderFile("sub/x.nss"), "");

    // A module whose folder does not exist has none, and the old one is no longer a resource folder.
    EXPECT_FALSE(m_pModule->SetWorkFolder(".\\modules\\temp9"));
    EXPECT_STREQ(m_pModule->WorkFolder.CStr(), "");
    EXPECT_STREQ(GetWorkFolderPath().CStr(), "");
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 0);

    ASSERT_TRUE(m_pModule->SetWorkFolder(".\\modules\\temp0\\"));
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 1);
    m_pModule.reset();
    EXPECT_STREQ(GetWorkFolderPath().CStr(), "");
    EXPECT_EQ(m_pResMan->Exists("on_enter", 2009, nullptr), 0);
}

}  // namespace
