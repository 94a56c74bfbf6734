// Version texts from the programs' version records, the installed game version and its repair,
// the build series comparison and the registry helpers' failure texts.
#include <gtest/gtest.h>

#include "patcherfixture.h"

namespace installed_versions_test {

using qdv::patcher::CompareBuildSeries;
using qdv::patcher::GetFullFileVersion;
using qdv::patcher::GetPrivateBuild;
using qdv::patcher::GetShortFileVersion;
using qdv::patcher::ReadRegistryString;
using qdv::patcher::WriteRegistryString;

class InstalledVersions : public qdv::test::PatcherTest {};

TEST_F(InstalledVersions, ShortAndFullVersionsOfARecord)
{
    ASSERT_TRUE(m_install.WriteFile("prog", qdv::test::VersionedProgram("1.2.4.0", "08109")));
    std::string l_sShort;
    std::string l_sFull;
    GetShortFileVersion(m_install.Path("prog"), l_sShort);
    GetFullFileVersion(m_install.Path("prog"), l_sFull);
    EXPECT_EQ(l_sShort, "1.24");
    EXPECT_EQ(l_sFull, "1.2.4.0");
    // A file without a record leaves the texts as they were.
    ASSERT_TRUE(m_install.WriteFile("plain", "not a program"));
    // Both texts still hold the first program's values here. GetGameVersion and
    // GetVersionSignature build on this rule: they start from an empty text and take a text that
    // is still empty as a missing record.
    GetShortFileVersion(m_install.Path("plain"), l_sShort);
    GetPrivateBuild(m_install.Path("plain"), l_sFull);
    EXPECT_EQ(l_sShort, "1.24");
    EXPECT_EQ(l_sFull, "1.2.4.0");
}

TEST_F(InstalledVersions, PrivateBuildLosesOneLeadingZeroAndTheGameVersionAnother)
{
    ASSERT_TRUE(m_install.WriteFile("one", qdv::test::VersionedProgram("1.0.0.0", "08109")));
    ASSERT_TRUE(m_install.WriteFile("two", qdv::test::VersionedProgram("1.0.0.0", "008109")));
    std::string l_sOne;
    std::string l_sTwo;
    GetPrivateBuild(m_install.Path("one"), l_sOne);
    GetPrivateBuild(m_install.Path("two"), l_sTwo);
    // One zero goes and no more: "08109" becomes "8109", while "008109" keeps its second zero.
    EXPECT_EQ(l_sOne, "8109");
    EXPECT_EQ(l_sTwo, "08109");
    // The build passes two steps that each drop a zero: GetPrivateBuild turns "008109" into
    // "08109", and GetGameVersion turns that into "8109" before it appends it to the registry's
    // "1.69".
    MakeInstallation(0, "008109");
    ASSERT_TRUE(WriteRegistryString(m_pUpdater->InstallKey(), "Version", "1.69"));
    std::string l_sGame;
    EXPECT_TRUE(m_pUpdater->GetGameVersion(l_sGame));
    EXPECT_EQ(l_sGame, "1.69.8109");
}

TEST_F(InstalledVersions, ABetaInstallationWithoutTheClientAnswersTheRegistryVersionAlone)
{
    // The game program is there but no qdclient, which makes this a beta installation and also
    // leaves GetGameVersion without a program to take the build from.
    ASSERT_TRUE(m_install.WriteFile("qdgame", qdv::test::VersionedProgram("1.7.0.0", "08200")));
    m_pUpdater->ChooseKeys();
    ASSERT_TRUE(m_pUpdater->m_bBetaInstall);
    ASSERT_TRUE(WriteRegistryString(m_pUpdater->InstallKey(), "Version", "1.69"));
    std::string l_sGame;
    // The registry text is already in the result when the build turns out to be missing, so a
    // false answer can still come with a usable version.
    EXPECT_FALSE(m_pUpdater->GetGameVersion(l_sGame));
    EXPECT_EQ(l_sGame, "1.69");
}

TEST_F(InstalledVersions, ABetaInstallationRebuildsAMissingVersionFromItsGame)
{
    ASSERT_TRUE(m_install.WriteFile("qdgame", qdv::test::VersionedProgram("1.7.0.0", "08200")));
    // The updater's own short version is "1.00" here, which is just enough for the rebuild to use
    // the short version of qdgame, "1.70", and not its private build.
    ASSERT_TRUE(m_install.WriteFile("qdpatcher", qdv::test::VersionedProgram("1.0.0.1", "1")));
    m_pUpdater->ChooseKeys();
    Dialog();
    std::string l_sGame;
    // The rebuild itself succeeds and is stored, but the answer is still false because there is no
    // qdclient to give a build.
    EXPECT_FALSE(m_pUpdater->GetGameVersion(l_sGame));
    EXPECT_EQ(l_sGame, "1.70");
    std::string l_sStored;
    ASSERT_TRUE(ReadRegistryString(m_pUpdater->InstallKey(), "Version", l_sStored));
    EXPECT_EQ(l_sStored, "1.70");
    const auto l_lines = PaneLines();
    ASSERT_EQ(l_lines.size(), 2u);
    // The first line names the missing value by its full key, the second announces the rebuild.
    // Their order is that of the calls in GetGameVersion.
    EXPECT_EQ(l_lines[0].first.toStdString(), m_pUpdater->InstallKey() + "\\Version registry value not found");
    EXPECT_EQ(l_lines[1].first, QStringLiteral("Recreating missing registry information."));
}

TEST_F(InstalledVersions, AMissingVersionOutsideABetaInstallationFails)
{
    MakeInstallation();
    std::string l_sGame;
    EXPECT_FALSE(m_pUpdater->GetGameVersion(l_sGame));
    // This text comes from the failed registry read, which replaces the caller's text for this
    // value name.
    EXPECT_EQ(l_sGame, "Game Version Not Found.");
}

TEST_F(InstalledVersions, TheSignatureIsTheClientBuildAndTheEditorVersion)
{
    MakeInstallation();
    std::string l_sSignature;
    // Without the editor the answer is false, but the build has already been put into the text.
    EXPECT_FALSE(m_pUpdater->GetVersionSignature(l_sSignature));
    EXPECT_EQ(l_sSignature, "8109");
    // The editor counts with its full four-part version, so its empty private build makes no
    // difference.
    ASSERT_TRUE(m_install.WriteFile("qdforge", qdv::test::VersionedProgram("1.6.9.2", "")));
    EXPECT_TRUE(m_pUpdater->GetVersionSignature(l_sSignature));
    EXPECT_EQ(l_sSignature, "8109 1.6.9.2");
}

// Two builds and the expected answer: 1 when the first belongs to the higher series, 2 when the
// second does, 0 when neither is ahead or they cannot be compared.
struct SeriesCase {
    const char* pFirst;
    const char* pSecond;
    int nResult;
};

// GoogleTest finds this function by its name and argument type and uses it to describe the
// parameter of a failed case.
void PrintTo(const SeriesCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pFirst << " against " << a_case.pSecond;
}

class InstalledVersionsSeries : public ::testing::TestWithParam<SeriesCase> {};

// The last argument set to true gives 0 for all of these pairs, also for those that differ in
// series.
TEST_P(InstalledVersionsSeries, ComparesTheFirstTwoDigits)
{
    EXPECT_EQ(CompareBuildSeries(GetParam().pFirst, GetParam().pSecond, false), GetParam().nResult);
    EXPECT_EQ(CompareBuildSeries(GetParam().pFirst, GetParam().pSecond, true), 0);
}

// 81 against 80 gives 1, 81 against 82 gives 2, and 8109 against 8199 gives 0 because the later
// digits do not count. The last two pairs hold a dot and a build of three characters; "810"
// against "8099" gives 0 although 81 is above 80.
INSTANTIATE_TEST_SUITE_P(Builds, InstalledVersionsSeries,
                         ::testing::Values(SeriesCase{"8109", "8099", 1}, SeriesCase{"8109", "8209", 2},
                                           SeriesCase{"8109", "8199", 0}, SeriesCase{"8109", "81.9", 0},
                                           SeriesCase{"810", "8099", 0}),
                         [](const ::testing::TestParamInfo<SeriesCase>& a_info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter's name, so the build with a dot is given a word in its
                             // place.
                             return std::string(a_info.param.pFirst) + "_" +
                                    (std::string(a_info.param.pSecond).find('.') != std::string::npos
                                         ? std::string("dotted")
                                         : std::string(a_info.param.pSecond));
                         });

TEST_F(InstalledVersions, FailedReadsGiveTheirTexts)
{
    // Three value names have a failure text of their own that overwrites the caller's text.
    // Another name, such as StartMenu, leaves the text alone, so the return value has to be
    // checked before the text is used.
    for (const auto& [l_pName, l_pText] :
         std::vector<std::pair<const char*, const char*>>{{"Version", "Game Version Not Found."},
                                                          {"Language", "Language Version Not Found."},
                                                          {"Location", "Install Directory Not Found."},
                                                          {"StartMenu", "kept"}}) {
        std::string l_sText = "kept";
        EXPECT_FALSE(ReadRegistryString(m_pUpdater->InstallKey(), l_pName, l_sText));
        EXPECT_EQ(l_sText, l_pText) << l_pName;
    }
}

TEST_F(InstalledVersions, RegistryTextsAndNumbers)
{
    const std::string l_sKey = m_pUpdater->SettingsKey();
    // 259 characters is the longest text that is accepted. The refused write of 260 leaves the
    // stored value as it was, which the read below confirms.
    EXPECT_TRUE(WriteRegistryString(l_sKey, "Skin", std::string(259, 's')));
    EXPECT_FALSE(WriteRegistryString(l_sKey, "Skin", std::string(260, 's')));
    std::string l_sText;
    ASSERT_TRUE(ReadRegistryString(l_sKey, "Skin", l_sText));
    EXPECT_EQ(l_sText, std::string(259, 's'));
    EXPECT_TRUE(qdv::patcher::WriteRegistryDword(l_sKey, "RebootMessageCount", 2));
    uint32_t l_nNumber = 0;
    EXPECT_TRUE(qdv::patcher::ReadRegistryDword(l_sKey, "RebootMessageCount", l_nNumber));
    EXPECT_EQ(l_nNumber, 2u);
    // Skin exists but holds a text, and a number read does not convert it.
    EXPECT_FALSE(qdv::patcher::ReadRegistryDword(l_sKey, "Skin", l_nNumber));
    EXPECT_TRUE(qdv::patcher::DeleteRegistryValue(l_sKey, "Skin"));
    // Deleting a value that is already gone also counts as success.
    EXPECT_TRUE(qdv::patcher::DeleteRegistryValue(l_sKey, "Skin"));
    EXPECT_FALSE(ReadRegistryString(l_sKey, "Skin", l_sText));
    bool l_bAutodial = true;
    EXPECT_FALSE(qdv::patcher::GetAutodialSetting(l_bAutodial));
}

// The built program carries the version record of the build.
TEST(UpdaterOwnVersion, TheBuiltProgramCarriesTheBuildsVersion)
{
    std::string l_sShort;
    std::string l_sBuild;
    GetShortFileVersion(QDPATCHER_PROGRAM, l_sShort);
    GetPrivateBuild(QDPATCHER_PROGRAM, l_sBuild);
    // GetGameVersion compares this short version with "1.00" to choose its way of rebuilding a
    // beta version, so a lower version here would change that choice.
    EXPECT_EQ(l_sShort, "1.00");
    EXPECT_EQ(l_sBuild, "1");
}

}  // namespace installed_versions_test
