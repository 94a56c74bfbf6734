// The patch list the game reads and the start-up's check for a restart the patch engine asked for.
#include <gtest/gtest.h>

#include "patcherfixture.h"
#include "platform/ini.h"

namespace patch_ini_test {

// Checks two start-up jobs of the updater against files in a temporary installation. WritePatchIni
// turns the archives of the patch folder into the numbered list in qdvpatch.ini.
// PendingRestartFound looks for files whose names pass IsPatchLeftoverName and counts the starts
// that met them in the registry value "RebootMessageCount"; the dialog's OnInitDialog acts on the
// answer by opening or by closing with a message. The counter outlives a call, so the order of
// starts within a test matters.
class PatchIni : public qdv::test::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        MakeInstallation();
    }
};

TEST_F(PatchIni, ListsThePatchArchivesInNameOrder)
{
    // B is written before A, so the order in the list comes from the names and not from the order
    // of creation.
    ASSERT_TRUE(m_install.WriteFile("patch/B.erf", "ERF "));
    ASSERT_TRUE(m_install.WriteFile("patch/A.erf", "ERF "));
    ASSERT_TRUE(m_install.WriteFile("patch/readme.txt", "not an archive"));
    m_pUpdater->WritePatchIni();
    // Entries count up from 000 with three digits and name the archive without its extension; the
    // text file gets no entry.
    EXPECT_EQ(m_install.ReadFile("qdvpatch.ini"), "[Patch]\r\nPatchFile000=A\r\nPatchFile001=B\r\n");
    std::string l_sValue;
    ASSERT_TRUE(qdv::ini::ReadValue(m_install.Path("qdvpatch.ini"), "Patch", "PatchFile000", l_sValue));
    EXPECT_EQ(l_sValue, "A");
}

TEST_F(PatchIni, AnEmptyFolderGivesTheSectionAlone)
{
    // The old entry must be gone afterwards: the list is written anew, not merged with what was
    // there.
    ASSERT_TRUE(m_install.WriteFile("qdvpatch.ini", "[Patch]\r\nPatchFile000=Old\r\n"));
    m_pUpdater->WritePatchIni();
    // The test made no patch folder, so the call itself created it.
    EXPECT_TRUE(m_install.Exists("patch"));
    EXPECT_EQ(m_install.ReadFile("qdvpatch.ini"), "[Patch]\r\n");
}

TEST_F(PatchIni, WithoutAnInstallationNothingIsWritten)
{
    // Taking away chitin.key alone is enough for the folder to stop counting as an installation.
    ASSERT_EQ(::unlink(m_install.Path("chitin.key").c_str()), 0);
    m_pUpdater->WritePatchIni();
    EXPECT_FALSE(m_install.Exists("qdvpatch.ini"));
}

struct LeftoverCase {
    const char* pName;
    bool bCounts;
};

// Lets a failing case print its name instead of the raw bytes of the struct.
void PrintTo(const LeftoverCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

// The rule looks at a name alone, so these cases need no installation.
class PendingRestartNames : public ::testing::TestWithParam<LeftoverCase> {};

TEST_P(PendingRestartNames, FollowTheLeftoverRule)
{
    EXPECT_EQ(qdv::patcher::IsPatchLeftoverName(GetParam().pName), GetParam().bCounts);
}

// The cases fit one rule: "RT", then at least one letter, then at least one digit up to the end.
// RTab12 and RTa1 pass; RT12ab has the order reversed, RTab1.2 has a dot, RT1 lacks letters, RTabc
// lacks digits and rtab12 has the wrong case.
INSTANTIATE_TEST_SUITE_P(PendingRestart, PendingRestartNames,
                         ::testing::Values(LeftoverCase{"RTab12", true}, LeftoverCase{"RT12ab", false},
                                           LeftoverCase{"RTab1.2", false}, LeftoverCase{"RTa1", true},
                                           LeftoverCase{"RT1", false}, LeftoverCase{"rtab12", false},
                                           LeftoverCase{"RTabc", false}),
                         [](const ::testing::TestParamInfo<LeftoverCase>& a_info) {
                             std::string l_sName = a_info.param.pName;
                             // GoogleTest takes just letters, digits and underscores in a case
                             // name, so RTab1.2 becomes RTab1_2.
                             for (char& l_c : l_sName) {
                                 if (l_c == '.') {
                                     l_c = '_';
                                 }
                             }
                             return l_sName;
                         });

class PendingRestart : public qdv::test::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        MakeInstallation();
        MakeFakeLauncher();
    }

    uint32_t Counter()
    {
        // Starts at 99 so that a value that was not read cannot pass for a counter of 0.
        uint32_t l_nCount = 99;
        EXPECT_TRUE(qdv::patcher::ReadRegistryDword(m_pUpdater->SettingsKey(), "RebootMessageCount", l_nCount));
        return l_nCount;
    }
};

TEST_F(PendingRestart, TheCounterAdvancesAndTheFourthStartCleansUp)
{
    ASSERT_TRUE(m_install.WriteFile("RTab12", "left"));
    // With no counter yet, the first start writes 0 and the next two write 1 and 2, each reporting
    // a pending restart. The fourth start finds 2, removes the leftover, sets the counter back to
    // 0 and reports nothing.
    for (uint32_t l_nStart = 0; l_nStart < 3; ++l_nStart) {
        EXPECT_TRUE(m_pUpdater->PendingRestartFound());
        EXPECT_EQ(Counter(), l_nStart);
    }
    EXPECT_FALSE(m_pUpdater->PendingRestartFound());
    EXPECT_EQ(Counter(), 0u);
    EXPECT_FALSE(m_install.Exists("RTab12"));
}

TEST_F(PendingRestart, ACounterOfTwoWithLeftoversCleansUpAndOpens)
{
    ASSERT_TRUE(m_install.WriteFile("RTab12", "left"));
    ASSERT_TRUE(m_install.WriteFile("RT12ab", "not ours"));
    // Two is what the third start leaves behind, so the dialog below behaves as the fourth: it
    // cleans up and opens without a message.
    ASSERT_TRUE(qdv::patcher::WriteRegistryDword(m_pUpdater->SettingsKey(), "RebootMessageCount", 2));
    qdv::test::ScriptedPrompter l_prompter;
    Dialog().OnInitDialog();
    EXPECT_FALSE(Dialog().IsClosed());
    EXPECT_TRUE(l_prompter.Prompts().empty());
    EXPECT_FALSE(m_install.Exists("RTab12"));
    // A name that fails the leftover rule survives the clean-up.
    EXPECT_TRUE(m_install.Exists("RT12ab"));
    EXPECT_EQ(Counter(), 0u);
}

TEST_F(PendingRestart, AMissingCounterWithLeftoversShowsTheMessageAndCloses)
{
    ASSERT_TRUE(m_install.WriteFile("RTab12", "left"));
    m_options.bRelaunchLauncher = true;
    qdv::test::ScriptedPrompter l_prompter;
    Dialog().OnInitDialog();
    ASSERT_EQ(l_prompter.Prompts().size(), 1u);
    EXPECT_EQ(l_prompter.Prompts()[0].sText, qdv::patcher::Updater::English(2135));
    EXPECT_EQ(l_prompter.Prompts()[0].sCaption,
              QStringLiteral("You must restart your computer before patching again."));
    EXPECT_TRUE(Dialog().IsClosed());
    // Without a counter this is a first start, which shows the message but does not yet remove the
    // leftover.
    EXPECT_TRUE(m_install.Exists("RTab12"));
    // The launcher is started once, though closing was asked for twice.
    EXPECT_EQ(WaitForFile("starts.txt"), m_install.Path("qdv") + " \n");
}

}  // namespace patch_ini_test
