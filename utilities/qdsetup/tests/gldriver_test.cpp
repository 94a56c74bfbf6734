// The OpenGL driver discovery and probe: on Mesa's software renderer without a display, and over
// stand-in driver libraries built by the tests in folders of their own.
#include "qdsetup/gldriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "testsupport/tempinstall.h"

namespace {

using qdv::setup::FindOpenGLDrivers;
using qdv::setup::LoadOpenGLDriver;
using qdv::setup::OpenGLDriverRecord;

std::optional<std::string> Platform()
{
    const char* l_pValue = std::getenv("EGL_PLATFORM");
    return l_pValue != nullptr ? std::optional<std::string>(l_pValue) : std::nullopt;
}

// Sets or removes EGL_PLATFORM for the case and puts it back afterwards.
class OpenGLDriver : public ::testing::Test {
protected:
    void SetUp() override { m_saved = Platform(); }
    void TearDown() override
    {
        qdv::setup::UnloadOpenGLDriver();
        if (m_saved) {
            ::setenv("EGL_PLATFORM", m_saved->c_str(), 1);
        } else {
            ::unsetenv("EGL_PLATFORM");
        }
    }

    // A folder holding copies of the stand-in libraries under the loader's names.
    std::string DriverFolder(const char* a_pName, const char* a_pGL, bool a_bEgl = true)
    {
        namespace fs = std::filesystem;
        const fs::path l_folder = m_install.Path(a_pName);
        fs::create_directories(l_folder);
        fs::copy_file(a_pGL, l_folder / "libGL.so.1");
        if (a_bEgl) {
            fs::copy_file(QDSETUP_FAKEEGL, l_folder / "libEGL.so.1");
        }
        return l_folder.string();
    }

    qdv::test::TempInstall m_install;
    std::optional<std::string> m_saved;
};

TEST_F(OpenGLDriver, ProbesTheSoftwareRendererWithoutADisplay)
{
    ASSERT_GE(FindOpenGLDrivers(), 1);
    OpenGLDriverRecord l_record;
    ASSERT_EQ(qdv::setup::GetOpenGLDriverRecord(0, l_record), 0);
    EXPECT_EQ(l_record.description, "Default OpenGL Driver");
    EXPECT_EQ(l_record.glPath.front(), '/');
    for (const char* l_pBefore : {"wayland", static_cast<const char*>(nullptr)}) {
        if (l_pBefore != nullptr) {
            ::setenv("EGL_PLATFORM", l_pBefore, 1);
        } else {
            ::unsetenv("EGL_PLATFORM");
        }
        std::string l_sVersion;
        std::string l_sRenderer;
        ASSERT_TRUE(qdv::setup::ProbeOpenGLStrings(0, l_sVersion, l_sRenderer)) << l_sVersion;
        ASSERT_FALSE(l_sVersion.empty());
        EXPECT_TRUE(l_sVersion[0] >= '0' && l_sVersion[0] <= '9') << l_sVersion;
        EXPECT_FALSE(l_sRenderer.empty());
        EXPECT_EQ(Platform(), l_pBefore != nullptr ? std::optional<std::string>(l_pBefore) : std::nullopt);
        EXPECT_EQ(qdv::setup::LoadedOpenGLDriverIndex(), -1);
        EXPECT_EQ(qdv::setup::LoadedOpenGLEntryPoints(), 0u);
    }
    // A second probe in the same run works as the first.
    std::string l_sVersion;
    EXPECT_TRUE(qdv::setup::ProbeOpenGLVersion(0, l_sVersion));
}

TEST_F(OpenGLDriver, ADriverLackingOneFunctionFailsAndLeavesNothingLoaded)
{
    ::setenv("EGL_PLATFORM", "x11", 1);
    ASSERT_EQ(FindOpenGLDrivers({DriverFolder("short", QDSETUP_FAKEGL_SHORT)}), 1);
    EXPECT_EQ(LoadOpenGLDriver(0), 2);
    EXPECT_EQ(qdv::setup::LoadedOpenGLEntryPoints(), 0u);
    EXPECT_EQ(qdv::setup::LoadedOpenGLDriverIndex(), -1);
    EXPECT_EQ(Platform(), std::optional<std::string>("x11"));
    std::string l_sVersion;
    EXPECT_FALSE(qdv::setup::ProbeOpenGLVersion(0, l_sVersion));
    EXPECT_EQ(l_sVersion, "Unknown");
}

TEST_F(OpenGLDriver, ACandidateWithoutItsGluFileIsFoundAndLoads)
{
    ::unsetenv("EGL_PLATFORM");
    const std::string l_sFolder = DriverFolder("full", QDSETUP_FAKEGL_FULL);
    // The same library through a second folder is one driver.
    ASSERT_EQ(FindOpenGLDrivers({l_sFolder, l_sFolder + "/.", m_install.Path("none")}), 1);
    OpenGLDriverRecord l_record;
    ASSERT_EQ(qdv::setup::GetOpenGLDriverRecord(0, l_record), 0);
    EXPECT_EQ(l_record.glPath, std::filesystem::canonical(l_sFolder + "/libGL.so.1").string());
    EXPECT_EQ(l_record.gluPath, "");
    EXPECT_EQ(qdv::setup::GetOpenGLDriverRecord(1, l_record), 4);
    EXPECT_EQ(LoadOpenGLDriver(3), 4);
    ASSERT_EQ(LoadOpenGLDriver(0), 0);
    EXPECT_EQ(qdv::setup::LoadedOpenGLDriverIndex(), 0);
    EXPECT_EQ(qdv::setup::LoadedOpenGLEntryPoints(), 336u + 10u);
    EXPECT_EQ(Platform(), std::optional<std::string>("surfaceless"));
    qdv::setup::UnloadOpenGLDriver();
    EXPECT_EQ(Platform(), std::nullopt);
    EXPECT_EQ(qdv::setup::LoadedOpenGLEntryPoints(), 0u);

    // The stand-in EGL answers no display: the probe fails and still unloads and restores.
    std::string l_sVersion;
    EXPECT_FALSE(qdv::setup::ProbeOpenGLVersion(0, l_sVersion));
    EXPECT_EQ(l_sVersion, "Unknown");
    EXPECT_EQ(Platform(), std::nullopt);
    EXPECT_EQ(qdv::setup::LoadedOpenGLDriverIndex(), -1);
}

TEST_F(OpenGLDriver, MissingLibrariesBesideTheDriverCountAsMissingEntryPoints)
{
    // A GLU file that is no library, and a driver folder without an EGL library.
    const std::string l_sBadGlu = DriverFolder("badglu", QDSETUP_FAKEGL_FULL);
    ASSERT_TRUE(m_install.WriteFile("badglu/libGLU.so.1", "not a library"));
    const std::string l_sNoEgl = DriverFolder("noegl", QDSETUP_FAKEGL_FULL, false);
    ASSERT_EQ(FindOpenGLDrivers({l_sBadGlu, l_sNoEgl}), 2);
    OpenGLDriverRecord l_record;
    ASSERT_EQ(qdv::setup::GetOpenGLDriverRecord(0, l_record), 0);
    EXPECT_EQ(l_record.gluPath, std::filesystem::canonical(l_sBadGlu + "/libGLU.so.1").string());
    EXPECT_EQ(LoadOpenGLDriver(0), 2);
    EXPECT_EQ(LoadOpenGLDriver(1), 2);
    EXPECT_EQ(qdv::setup::LoadedOpenGLEntryPoints(), 0u);
    // A GL file that is no library fails to load.
    ASSERT_TRUE(m_install.WriteFile("junk/libGL.so.1", "junk"));
    ASSERT_EQ(FindOpenGLDrivers({m_install.Path("junk")}), 1);
    EXPECT_EQ(LoadOpenGLDriver(0), 1);
}

TEST_F(OpenGLDriver, AnEmptyFolderListFindsNothing)
{
    EXPECT_EQ(FindOpenGLDrivers({}), 0);
    EXPECT_EQ(FindOpenGLDrivers({m_install.Path("")}), 0);
    // A driver whose path reaches the record's limit is no candidate.
    const std::string l_sDeep = DriverFolder((std::string(150, 'd') + "/" + std::string(110, 'e')).c_str(),
                                             QDSETUP_FAKEGL_FULL);
    ASSERT_GE(l_sDeep.size() + 1 + std::string("libGL.so.1").size(), qdv::setup::kMaxOpenGLDriverPath);
    EXPECT_EQ(FindOpenGLDrivers({l_sDeep}), 0);
}

}  // namespace
