// The updater's applying: the zip layer, package expansion, our patch format and engine, the game
// patch step from a local or a fetched archive, the self-update and the instruction files; the
// update run's decisions, its end and its Cancel, and a whole run of the dialog.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "patcherfixture.h"
#include "platform/ini.h"
#include "platform/lzexpand.h"
#include "platform/patch.h"
#include "platform/process.h"
#include "platform/zip.h"
#include "qdpatcher/download.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patching.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/registryaccess.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"
#include "testsupport/patchfixtures.h"

namespace applying_test {

using namespace qdv::patcher;
using qdv::test::HttpAnswer;
using qdv::test::ZipMember;

// Plain, case-sensitive search. An empty part is found in any text, so a check built only from a
// looked-up message says something only while that message is not empty.
bool Contains(const std::string& a_sText, const std::string& a_sPart)
{
    return a_sText.find(a_sPart) != std::string::npos;
}

// Bytes that do not repeat, from a fixed seed.
std::string RandomBytes(size_t a_nSize, uint32_t a_nSeed)
{
    // The standard fixes this generator's sequence for a given seed, so the same size and seed
    // give the same bytes on every call and machine. Tests rely on it: the Identical case calls
    // this twice and expects equal old and new bytes.
    std::mt19937_64 l_random(a_nSeed);
    std::string l_bytes(a_nSize, '\0');
    // Each draw fills eight bytes, low byte first by shifting, so the result does not depend on
    // the machine's byte order. The second condition of the inner loop cuts the last draw short:
    // for 4095 bytes the last round starts at 4088 and writes seven bytes, 4088 to 4094. Size 0
    // writes nothing.
    for (size_t l_n = 0; l_n < a_nSize; l_n += 8) {
        const uint64_t l_nValue = l_random();
        for (size_t l_nByte = 0; l_nByte < 8 && l_n + l_nByte < a_nSize; ++l_nByte) {
            l_bytes[l_n + l_nByte] = static_cast<char>((l_nValue >> (8 * l_nByte)) & 0xFF);
        }
    }
    return l_bytes;
}

// The recorder that stands in for the process replacement.
std::vector<std::vector<std::string>> g_replacements;
// Each record holds the program path first and then the argument list as passed, whose first entry
// is the program's own name. That is why the expected records name the program twice. It returns
// true, and unlike a real replacement the caller goes on running, so tests can look at what the
// run did around the hand-over.
bool RecordReplacement(const std::string& a_sProgram, const std::vector<std::string>& a_arguments)
{
    std::vector<std::string> l_record{a_sProgram};
    l_record.insert(l_record.end(), a_arguments.begin(), a_arguments.end());
    g_replacements.push_back(l_record);
    return true;
}

// Holds one temporary installation with its own updater, fetcher and patcher, a local HTTP server
// and a signer whose public key the settings carry. Waits, echo requests, free disk space,
// progress display and process replacement go through hooks, so a test decides their outcome and
// neither waits nor depends on the machine. Later fixtures extend this one and swap single hooks.
class Applying : public qdv::test::PatcherTest {
protected:
    // The base class with m_install is built before these members, so their paths are valid here.
    // Setting the variables during construction means they hold before SetUp creates anything:
    // desktop entries then land under home/Desktop or data_home/applications of the temporary
    // folder, not in the home of whoever runs the tests.
    Applying()
        : m_home("HOME", m_install.Path("home")), m_data("XDG_DATA_HOME", m_install.Path("data_home")),
          m_script("QDV_FAKE_ENGINE_SCRIPT", m_install.Path("fake.txt"))
    {
    }

    void SetUp() override
    {
        PatcherTest::SetUp();
        MakeInstallation(0, "08099");
        ASSERT_TRUE(m_install.MakeDir("logs"));
        ASSERT_TRUE(m_install.MakeDir("temp"));
        ASSERT_TRUE(m_install.MakeDir("home/Desktop"));
        // The run's Control key test needs this off and turns it off itself, because it checks
        // that the run turns it on.
        m_pUpdater->Log().SetDebugMode(true);
        // Together with the build 08099 given to MakeInstallation this makes the 1.68.8099 that
        // tests pass as the installed version and that the archive names carry as 1688099.
        WriteRegistryString(m_pUpdater->InstallKey(), "Version", "1.68");
        WriteRegistryDword(m_pUpdater->InstallKey(), "Language", 0);
        m_settings.sPatchBase = "http://" + m_http.HostPort() + "/patch/";
        m_settings.sVersionHost = "127.0.0.1";
        // Nothing answers on this port, so in tests with these settings the lists have to come
        // from the HTTP server, where Requested() can see them. The timeout of 100 ms keeps each
        // vain question short. UpdateEndToEnd is the test that names a port with a version server
        // behind it.
        m_settings.nVersionPort = qdv::test::ClosedUdpPort();
        m_settings.nVersionTimeoutMs = 100;
        m_settings.sPublicKey = m_signer.PublicKey();
        m_settings.sSupport = "http://support.example";
        // Query, fetcher and patcher are built in this order because each is made from the one
        // before it. TearDown resets them in the opposite order, so none outlives what it was
        // given.
        m_pQuery = std::make_unique<VersionQuery>(m_pUpdater->Log());
        m_pFetcher = std::make_unique<Fetcher>(*m_pUpdater, *m_pQuery, m_settings);
        m_pFetcher->sleepMs = [](int) {};
        // Any address answers after 10 ms, so the choice of a site never depends on real echo
        // requests.
        m_pFetcher->echo = [](uint32_t, int, int& r_nMs) {
            r_nMs = 10;
            return qdv::inet::EchoResult::kReply;
        };
        // Reads the member at each call instead of capturing its value, so a test can change
        // m_nFreeBytes after SetUp. ChoosesTheNewestLocalArchiveAndAsksAboutLowDisk sets it to 0
        // that way.
        m_pFetcher->freeSpace = [this](uint64_t& r_nBytes) {
            r_nBytes = m_nFreeBytes;
            return true;
        };
        m_pPatcher = std::make_unique<Patcher>(*m_pUpdater, *m_pFetcher, nullptr);
        // Waits return at once. UpdateRunLocks puts a recording hook here instead, to count the
        // waits and to release a lock after a given number of them.
        m_pPatcher->sleepMs = [](int) {};
        ProgressDisplay& l_display = m_pPatcher->display;
        // The bar hooks all write into one list, so a test compares not only the values but also
        // the order in which the bars move relative to each other. Captions go to a list of their
        // own.
        l_display.overallRange = [this](int a_n) { m_events.push_back("overall range " + std::to_string(a_n)); };
        l_display.overallPosition = [this](int a_n) { m_events.push_back("overall " + std::to_string(a_n)); };
        l_display.detailRange = [this](int a_n) { m_events.push_back("detail range " + std::to_string(a_n)); };
        l_display.stepDetail = [this] { m_events.push_back("step"); };
        l_display.detailPercent = [this](int a_n) { m_events.push_back("detail " + std::to_string(a_n)); };
        l_display.caption = [this](const QString& a_s) { m_captions.push_back(a_s.toStdString()); };
        m_pPatcher->savePlacement = [this] { ++m_nPlacementsSaved; };
        // The list is global and outlives a test in the same process; without this a test would
        // find the hand-overs of earlier ones.
        g_replacements.clear();
        // Has to be in place before any test reaches a hand-over or a game start, since a real
        // replacement would exchange the test program itself and end the whole test run.
        qdv::process::SetReplacerForTests(&RecordReplacement);
    }

    void TearDown() override
    {
        // The replacer is global too, so it is taken out here whichever one is installed:
        // AFailedReplacementNamesTheProgram puts in its own and leaves the removal to this line.
        qdv::process::SetReplacerForTests(nullptr);
        m_pPatcher.reset();
        m_pFetcher.reset();
        m_pQuery.reset();
        PatcherTest::TearDown();
    }

    std::string LogFile() { return m_install.ReadFile(kLogFile); }
    std::string Text(int a_nId) { return m_pUpdater->Text(a_nId).toStdString(); }
    // The digest function works on files, so the bytes go through a temporary one. The extra
    // TempInstall lasts only for this call, which matters because a temporary installation counts
    // as the current one while it exists.
    std::string Md5(const std::string& a_sBytes)
    {
        qdv::test::TempInstall l_temp;
        l_temp.WriteFile("f", a_sBytes);
        std::string l_sText;
        GetFileDigestText(l_temp.Path("f"), l_sText);
        return l_sText;
    }
    // Takes the path of either engine library: the real one applies patches, the fake one plays
    // the script named by QDV_FAKE_ENGINE_SCRIPT and records the answers it gets in fake.txt.out.
    // An engine already there is overwritten, so a test may install one after another. A source
    // that cannot be copied throws and fails the test.
    void InstallEngine(const char* a_pLibrary)
    {
        std::filesystem::copy_file(a_pLibrary, m_install.Path(kPatchEngineFile),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Serves a file of the patch folder.
    void Serve(const std::string& a_sName, const std::string& a_bytes)
    {
        // The path prefix has to match the one in sPatchBase. Serving a name a second time changes
        // its answer, which tests use to put a newer list on the server between two runs.
        HttpAnswer l_answer;
        l_answer.body = a_bytes;
        m_http.Serve("/patch/" + a_sName, l_answer);
    }
    // Looks through the requests since the server was made, not only those of the last run. A
    // check that something was not requested therefore covers the whole test up to that point, and
    // a check that it was has to come from a test that did not fetch it earlier.
    bool Requested(const std::string& a_sName)
    {
        for (const std::string& l_sPath : m_http.Requests()) {
            if (l_sPath == "/patch/" + a_sName) {
                return true;
            }
        }
        return false;
    }
    int Unzip(const std::string& a_sArchive, bool a_bJunk, const std::string& a_sFolder)
    {
        // The arguments have the form of an unzip command line, program name first: overwrite
        // without asking, optionally drop the folders of the members, then the archive and the
        // target folder after "-d". The return value is 0 only when no member was refused and the
        // archive could be read.
        std::vector<std::string> l_arguments{"unzip.exe", "-o"};
        if (a_bJunk) {
            l_arguments.push_back("-j");
        }
        l_arguments.insert(l_arguments.end(), {a_sArchive, "-d", a_sFolder});
        return m_pPatcher->Unzip(l_arguments);
    }

    qdv::test::ScopedEnvironment m_home;
    qdv::test::ScopedEnvironment m_data;
    qdv::test::ScopedEnvironment m_script;
    // Answers are queued before the run that will ask, and Prompts() tells afterwards what was
    // shown. A test that expects exactly one prompt therefore also proves that no other question
    // came up.
    qdv::test::ScriptedPrompter m_prompter;
    qdv::test::LoopbackHttpServer m_http;
    qdv::test::TestSigner m_signer;
    ServerSettings m_settings;
    std::unique_ptr<VersionQuery> m_pQuery;
    std::unique_ptr<Fetcher> m_pFetcher;
    std::unique_ptr<Patcher> m_pPatcher;
    std::vector<std::string> m_events;
    std::vector<std::string> m_captions;
    int m_nPlacementsSaved = 0;
    // One TiB, far more than a test archive needs, so the question about low disk space does not
    // appear unless a test lowers the value.
    uint64_t m_nFreeBytes = 1ull << 40;
};

// These empty classes only give groups of tests a suite name of their own; each test still gets
// the whole Applying fixture.
class LzExpand : public Applying {};
class UnzipLayer : public Applying {};
class PatchFormat : public Applying {};
class PatchEngine : public Applying {};
class InstructionFiles : public Applying {};

// ---- expansion ----------------------------------------------------------------------------------

struct LzCase {
    const char* pName;
    std::string bytes;
};
// The test framework finds this overload through the namespace and uses it to name the parameter
// in its messages. Without it a case would be printed as the raw bytes of its object. The other
// case types have one for the same reason.
void PrintTo(const LzCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}
// A parameterized suite needs both parts: the fixture brings the installation, the interface
// brings GetParam(). The other parameterized suites on this fixture are built the same way.
class LzExpandRoundTrip : public Applying, public ::testing::WithParamInterface<LzCase> {};

// On success the return value is the number of bytes written, so the empty case gives 0 and still
// counts as a success. A failure gives one of the kLz codes, as the next test shows.
TEST_P(LzExpandRoundTrip, EncoderAndDecoderAgree)
{
    const std::string l_packed = qdv::test::LzCompress(GetParam().bytes);
    ASSERT_TRUE(m_install.WriteFile("temp/p.ex_", l_packed));
    const int l_nResult = m_pPatcher->UncompressFile(m_install.Path("temp/p.ex_"), m_install.Path("p.out"));
    EXPECT_EQ(l_nResult, static_cast<int>(GetParam().bytes.size()));
    EXPECT_EQ(m_install.ReadFile("p.out"), GetParam().bytes);
    EXPECT_FALSE(m_install.Exists("temp/p.ex_"));  // a successful expansion deletes its package
}

// The lengths cover nothing, a single byte, both sides of 4096 and far beyond it. Random bytes
// hold hardly any repeats to refer back to, while the run of one letter and the repeated phrase
// consist of little else, so the encoder's two ways of writing data both get used.
INSTANTIATE_TEST_SUITE_P(LzExpand, LzExpandRoundTrip,
                         ::testing::Values(LzCase{"Empty", ""}, LzCase{"OneByte", "x"},
                                           LzCase{"Bytes4095", RandomBytes(4095, 1)},
                                           LzCase{"Bytes4096", std::string(4096, 'q')},
                                           LzCase{"Random100K", RandomBytes(100 * 1024, 2)},
                                           LzCase{"Repeating100K", [] {
                                                      std::string l_s;
                                                      // The phrase is 20 characters long, so the loop ends
                                                      // after 5120 rounds with exactly 102400 bytes, the
                                                      // same size as the random case.
                                                      while (l_s.size() < 100 * 1024) {
                                                          l_s += "the quarry is deep; ";
                                                      }
                                                      return l_s;
                                                  }()}),
                         [](const ::testing::TestParamInfo<LzCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(LzExpand, TruncatedPackageFailsAndLeavesNothing)
{
    std::string l_packed = qdv::test::LzCompress(RandomBytes(5000, 3));
    // Cuts only the tail. The header stays whole and still announces 5000 bytes, so the shortage
    // shows when the data runs out and not when the package is opened. The output must then be
    // gone, since a short file under the real name could pass for a finished one.
    l_packed.resize(l_packed.size() - 10);
    ASSERT_TRUE(m_install.WriteFile("temp/p.ex_", l_packed));
    const int l_nResult = m_pPatcher->UncompressFile(m_install.Path("temp/p.ex_"), m_install.Path("p.out"));
    EXPECT_EQ(l_nResult, qdv::inet::kLzRead);
    EXPECT_FALSE(m_install.Exists("p.out"));
    EXPECT_TRUE(m_install.Exists("temp/p.ex_"));  // a failed package stays
    // UncompressFile only returns the code; logging is a separate step that names the package and
    // then the error. In the log the lines that report a problem start with "!!".
    m_pPatcher->ReportUncompressResult(l_nResult, "temp/p.ex_");
    EXPECT_TRUE(Contains(LogFile(), "Failed to uncompress file: temp/p.ex_"));
    EXPECT_TRUE(Contains(LogFile(), "!!LZERROR_READ"));
    // A header that announces more than any source could hold, and one of another kind.
    std::string l_expanded;
    std::string l_lie = qdv::test::LzCompress("abc");
    // Byte 13 belongs to the announced size. Raised to 0x7F it makes the header of a three-byte
    // text claim an enormous one, and the decoder has to answer with a read error instead of
    // reserving or waiting for that much.
    l_lie[13] = '\x7F';
    EXPECT_EQ(qdv::inet::ExpandBytes(l_lie, l_expanded), qdv::inet::kLzRead);
    EXPECT_EQ(qdv::inet::ExpandBytes("MZ not a package", l_expanded), qdv::inet::kLzRead);
    // A source that cannot be opened gives a code of its own, unlike a source that opens but holds
    // bad data.
    EXPECT_EQ(m_pPatcher->UncompressFile(m_install.Path("temp/none.ex_"), m_install.Path("p.out")),
              qdv::inet::kLzBadInHandle);
}

// ---- unzip --------------------------------------------------------------------------------------

TEST_F(UnzipLayer, JunkPathsListsTheDeflatedMembersOnly)
{
    // The third value of a member chooses how it is written: false stores b.bin without
    // compression. The last member is a folder entry, which has no content and must not appear
    // among the extracted files.
    ASSERT_TRUE(qdv::test::WriteZip(m_install.Path("a.zip"), {{"a.txt", "alpha"}, {"b.bin", "beta", false},
                                                                {"sub/c.txt", "gamma"}, {"sub/", ""}}));
    EXPECT_EQ(Unzip(m_install.Path("a.zip"), true, m_install.Path("temp")), 0);
    EXPECT_EQ(m_install.ReadFile("temp/a.txt"), "alpha");
    EXPECT_EQ(m_install.ReadFile("temp/b.bin"), "beta");  // stored: written, not listed
    EXPECT_EQ(m_install.ReadFile("temp/c.txt"), "gamma");
    // Only deflated members count as extracted, in archive order and under the name they were
    // written to: sub/c.txt is listed as c.txt because its folder was dropped.
    EXPECT_EQ(m_pPatcher->ExtractedFiles(), (std::vector<std::string>{"a.txt", "c.txt"}));
    EXPECT_TRUE(Contains(LogFile(), "inflating: a.txt"));
    // Without "-j" the folders stay.
    EXPECT_EQ(Unzip(m_install.Path("a.zip"), false, m_install.Path("tree")), 0);
    EXPECT_EQ(m_install.ReadFile("tree/sub/c.txt"), "gamma");
    // The list starts afresh with each call. With the folders kept it holds sub/c.txt, and nothing
    // of the first run is left in it.
    EXPECT_EQ(m_pPatcher->ExtractedFiles(), (std::vector<std::string>{"a.txt", "sub/c.txt"}));
    // No archive at all, and bytes that are none.
    EXPECT_EQ(Unzip(m_install.Path("none.zip"), true, m_install.Path("temp")), qdv::zip::kNotAnArchive);
    // The bytes begin like a zip member but no archive follows. This only has to fail; which code
    // it gives is left open, while a file that does not exist must give kNotAnArchive.
    ASSERT_TRUE(m_install.WriteFile("bad.zip", "PK\x03\x04 no archive"));
    EXPECT_NE(Unzip(m_install.Path("bad.zip"), true, m_install.Path("temp")), 0);
}

// One archive member that tries to leave the target folder. The expected result is the same for
// all: the member is refused, a harmless member of the same archive is still written, and nothing
// appears outside.
struct HostileCase {
    const char* pName;
    ZipMember member;
    const char* pOutside;  // below the root's parent: where the member must not land
};
void PrintTo(const HostileCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}
class UnzipLayerHostile : public Applying, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(UnzipLayerHostile, RefusedWithNothingOutside)
{
    // pOutside names a place beside the installation, reached through its parent folder.
    const std::string l_sOutside = m_install.Path("..") + "/" + GetParam().pOutside;
    // A leftover of an earlier failed run at this place would make the check below fail although
    // nothing was written now.
    std::filesystem::remove_all(l_sOutside);
    ZipMember l_member = GetParam().member;
    // The case table is filled before any installation exists, so it cannot know a full path. Its
    // "/" only marks the case as absolute and is exchanged here for the path of the outside file.
    if (l_member.sName[0] == '/') {
        l_member.sName = l_sOutside;  // an absolute name pointing at the same place
    }
    ASSERT_TRUE(qdv::test::WriteZip(m_install.Path("h.zip"), {l_member, {"good.txt", "fine"}}));
    // Both ways of unpacking have to refuse the member. Dropping the folders would turn
    // "../../evil" into plain "evil", but the name is refused there as well.
    for (const bool l_bJunk : {true, false}) {
        SCOPED_TRACE(l_bJunk ? "-j" : "folders kept");
        ASSERT_TRUE(m_install.MakeDir("deep/er/target"));
        EXPECT_NE(Unzip(m_install.Path("h.zip"), l_bJunk, m_install.Path("deep/er/target")), 0);
        // symlink_status looks at the entry itself. A plain exists() follows links, so a link left
        // there with a missing target would go unnoticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(l_sOutside)));
        // A refused member makes the result non-zero but does not end the unpacking: good.txt
        // comes after it in the archive and must still be there with its content.
        EXPECT_EQ(m_install.ReadFile("deep/er/target/good.txt"), "fine");
        EXPECT_FALSE(std::filesystem::is_symlink(m_install.Path("deep/er/target/link")));
        // From deep/er/target the name "../../evil" climbs two levels to deep, so this is the
        // place where the DotDot member would land if it were followed.
        EXPECT_FALSE(m_install.Exists("deep/evil"));
    }
}

// The fourth value of the Link member makes it a symbolic link, and its bytes "/" are the link's
// target. Were it created, a later member named below "link" could be written anywhere under the
// root folder, so the link itself is refused.
INSTANTIATE_TEST_SUITE_P(
    UnzipLayer, UnzipLayerHostile,
    ::testing::Values(HostileCase{"DotDot", {"../../evil", "x"}, "qdv_unzip_dotdot"},
                      HostileCase{"Absolute", {"/", "x"}, "qdv_unzip_absolute"},
                      HostileCase{"Link", {"link", "/", true, true}, "qdv_unzip_link"}),
    [](const ::testing::TestParamInfo<HostileCase>& a_info) { return std::string(a_info.param.pName); });

// After unpacking to temp two steps run in this order: the first picks one patch file and moves it
// to the game folder, the second moves the other files there and reports the instruction files. Of
// two patch files the first in the archive becomes the patch to apply.
TEST_F(UnzipLayer, HeldBackNamesAndTwoPatchFiles)
{
    ASSERT_TRUE(qdv::test::WriteZip(m_install.Path("t.zip"), {{"first.qdpatch", "1"},
                                                                {"second.qdpatch", "2"},
                                                                {"sub/shortcut.txt", "s"},
                                                                {"shortcut.txt.bak", "b"},
                                                                {"iniupdate.txt", "i"},
                                                                {"2dasource.zip", "z"},
                                                                {"readme.txt", "r"}}));
    // A read-only destination is replaced.
    ASSERT_TRUE(m_install.WriteFile("readme.txt", "old"));
    // The new readme.txt has to arrive although the old one may not be written to.
    ASSERT_EQ(::chmod(m_install.Path("readme.txt").c_str(), 0444), 0);
    ASSERT_EQ(Unzip(m_install.Path("t.zip"), true, m_install.Path("temp")), 0);
    std::string l_sPatch;
    ASSERT_TRUE(m_pPatcher->PostUnzipCopyPatchFile(l_sPatch));
    EXPECT_EQ(l_sPatch, "first.qdpatch");
    EXPECT_EQ(m_install.ReadFile("first.qdpatch"), "1");
    std::string l_sShortcut, l_sIni, l_sTwoDa;
    ASSERT_TRUE(m_pPatcher->PostUnzipCopyPatchFiles(l_sShortcut, l_sIni, l_sTwoDa));
    EXPECT_EQ(m_install.ReadFile("second.qdpatch"), "2");  // the second is moved like any file
    EXPECT_EQ(m_install.ReadFile("readme.txt"), "r");
    EXPECT_EQ(l_sShortcut, "shortcut.txt");
    EXPECT_EQ(l_sIni, "iniupdate.txt");
    EXPECT_EQ(l_sTwoDa, "2dasource.zip");
    // Instruction files stay in temp because the steps that carry them out read them from there
    // and delete them afterwards. A name that only begins with an instruction file's name,
    // shortcut.txt.bak, is held back too but is not reported as the shortcut file.
    for (const char* l_pHeld : {"shortcut.txt", "shortcut.txt.bak", "iniupdate.txt", "2dasource.zip"}) {
        EXPECT_TRUE(m_install.Exists(std::string("temp/") + l_pHeld)) << l_pHeld;
        EXPECT_FALSE(m_install.Exists(l_pHeld)) << l_pHeld;
    }
}

// ---- patch format -------------------------------------------------------------------------------

struct FormatCase {
    const char* pName;
    // A function rather than two finished strings, so the 64 MiB pair is built when its test runs
    // and not already when the cases are registered.
    std::function<std::pair<std::string, std::string>()> make;  // old and new bytes
};
void PrintTo(const FormatCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}
class PatchFormatRoundTrip : public Applying, public ::testing::WithParamInterface<FormatCase> {};

// The number of files announced by the last patch that was applied. Its address also serves
// CountingCallback as a pointer that is not null.
uint32_t g_nFormatFiles = 0;
// The engine reads the returned pointer as a yes or no: null stops the run, anything else lets it
// go on. What it points to does not matter, so the counter's own address is good enough. An error
// or an invalid patch is answered with stop.
void* CountingCallback(uint32_t a_nId, void* a_pParameter)
{
    if (a_nId == qdv::patch::kMessageFileCount) {
        g_nFormatFiles = *static_cast<uint32_t*>(a_pParameter);
    }
    return a_nId == qdv::patch::kMessageError || a_nId == qdv::patch::kMessageInvalidPatch ? nullptr
                                                                                          : &g_nFormatFiles;
}

// Makes a patch from two folders and applies it to the old one. keep.txt is the same on both sides
// and must not count as a patched file; added.txt exists only in the new folder, so the maker
// reports it by name and the patch does not carry it. The game archive brings such files as
// ordinary members.
TEST_P(PatchFormatRoundTrip, MakerAndApplierAgree)
{
    const auto [l_old, l_new] = GetParam().make();
    qdv::test::TempInstall l_newFolder;
    ASSERT_TRUE(m_install.WriteFile("game/data/x.bin", l_old));
    ASSERT_TRUE(m_install.WriteFile("game/keep.txt", "same"));
    ASSERT_TRUE(l_newFolder.WriteFile("data/x.bin", l_new));
    ASSERT_TRUE(l_newFolder.WriteFile("keep.txt", "same"));
    ASSERT_TRUE(l_newFolder.WriteFile("added.txt", "new"));
    std::vector<std::string> l_onlyNew;
    std::string l_sError;
    ASSERT_TRUE(qdv::patch::MakePatch(m_install.Path("game"), l_newFolder.Root(), m_install.Path("p.qdpatch"), l_onlyNew,
                                      l_sError))
        << l_sError;
    EXPECT_EQ(l_onlyNew, (std::vector<std::string>{"added.txt"}));
    const size_t l_nPatchSize = m_install.ReadFile("p.qdpatch").size();
    EXPECT_EQ(qdv::patch::Apply(m_install.Path("game"), m_install.Path("p.qdpatch"), &CountingCallback), 0u);
    // Compared through == and EXPECT_TRUE so that a failure does not print both contents, which
    // are up to 64 MiB long.
    EXPECT_TRUE(m_install.ReadFile("game/data/x.bin") == l_new);
    // Only data/x.bin can differ between the folders, so the announced count is 1, or 0 when old
    // and new bytes are the same.
    EXPECT_EQ(g_nFormatFiles, l_old == l_new ? 0u : 1u);
    // Only the large case gets here. Its edits cover at most 650 KiB of 64 MiB, and the patch has
    // to stay under a twentieth, about 3.2 MiB. A maker that lost its place after an edit and
    // stored the rest as new bytes would go over that.
    if (l_new.size() > (1u << 20)) {
        EXPECT_LT(l_nPatchSize, l_new.size() / 20);  // a small edit makes a small patch
    }
    // No work file stays beside the target.
    for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("game/data"))) {
        EXPECT_EQ(l_entry.path().filename(), "x.bin");
    }
}

INSTANTIATE_TEST_SUITE_P(
    PatchFormat, PatchFormatRoundTrip,
    ::testing::Values(
        FormatCase{"Identical", [] { return std::make_pair(RandomBytes(5000, 4), RandomBytes(5000, 4)); }},
        FormatCase{"Append", [] { return std::make_pair(RandomBytes(5000, 5), RandomBytes(5000, 5) + "tail"); }},
        FormatCase{"Truncation", [] { return std::make_pair(RandomBytes(5000, 6), RandomBytes(5000, 6).substr(0, 3000)); }},
        FormatCase{"EditInTheMiddle",
                   [] {
                       std::string l_old = RandomBytes(9000, 7);
                       std::string l_new = l_old;
                       // Ten bytes give way to sixteen, so whatever follows moves by six and the
                       // new file has 9006 bytes. The maker has to find the unchanged tail again
                       // at its new position.
                       l_new.replace(4000, 10, "0123456789ABCDEF");
                       return std::make_pair(l_old, l_new);
                   }},
        FormatCase{"EmptyOld", [] { return std::make_pair(std::string(), RandomBytes(3000, 8)); }},
        FormatCase{"Large64MbOnePercentChanged",
                   [] {
                       std::string l_old = RandomBytes(64u << 20, 9);
                       std::string l_new = l_old;
                       std::mt19937 l_random(10);
                       // 1 % in 650 edits of 1 KiB spread over the file.
                       for (int l_n = 0; l_n < 650; ++l_n) {
                           // The remainder keeps the start below size minus 1024, so a whole edit
                           // fits before the end of the string. Edits may overlap, which only
                           // makes the changed part a little smaller.
                           const size_t l_nAt = l_random() % (l_new.size() - 1024);
                           for (size_t l_nByte = 0; l_nByte < 1024; ++l_nByte) {
                               l_new[l_nAt + l_nByte] = static_cast<char>(l_random());
                           }
                       }
                       return std::make_pair(l_old, l_new);
                   }}),
    [](const ::testing::TestParamInfo<FormatCase>& a_info) { return std::string(a_info.param.pName); });

// The log must give enough to tell which file did not match: its full path, its size and its
// digest as found on disk. "something else" is 14 bytes long, hence the 14 after the size text,
// while the patch was made for a text of 12 bytes.
TEST_F(PatchFormat, WrongOldFileReportsItsPathSizeAndDigest)
{
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_patch = qdv::patch::BuildPatch({{"data/x.bin", "expected old", "new bytes"}});
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", l_patch));
    ASSERT_TRUE(m_install.WriteFile("data/x.bin", "something else"));
    EXPECT_FALSE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
    const std::string l_sLog = LogFile();
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2048).substr(0, 40)));
    EXPECT_TRUE(Contains(l_sLog, "!!" + m_install.Root() + "/data/x.bin"));
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2142) + "14"));
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2143) + Md5("something else")));
    EXPECT_EQ(m_install.ReadFile("data/x.bin"), "something else");
    EXPECT_TRUE(m_install.Exists("x.qdpatch"));  // a failed patch stays for the next run
}

// A patch applies whole or not at all: a second file that turns out wrong only once it is read
// whole (right size, other bytes), or a patch whose inserted bytes were damaged, leaves the first
// file as it was too, and no work file behind.
TEST_F(PatchFormat, AFileFailingItsCheckLeavesEveryFileAsItWas)
{
    // The first file is large and its patch is sound, so there is real work to take back when the
    // second file fails.
    const std::string l_sOldA = RandomBytes(200000, 21);
    const std::string l_sOldB = RandomBytes(3000, 22);
    std::string l_sNewA = l_sOldA;
    l_sNewA.replace(1000, 5, "EDIT!");
    const std::string l_patch =
        qdv::patch::BuildPatch({{"a.bin", l_sOldA, l_sNewA}, {"b.bin", l_sOldB, RandomBytes(3000, 23)}});
    std::string l_damaged = l_patch;
    // One flipped bit leaves the patch readable and both old files right. Only the digest of the
    // finished new file can tell, which gives kEptVerifyNew.
    l_damaged.back() = static_cast<char>(l_damaged.back() ^ 1);  // in the second file's inserted bytes
    std::string l_sWrongB = l_sOldB;
    // Changes the last byte only. The size still fits, so the mismatch shows after the whole file
    // has been read, and the result is kEptWrongOld.
    l_sWrongB[2999] = static_cast<char>(l_sWrongB[2999] ^ 1);
    const struct {
        const char* pName;
        std::string patch;
        std::string oldB;
        uint32_t nResult;
    } l_cases[] = {
        {"WrongOldOfTheSecondFile", l_patch, l_sWrongB, qdv::patch::kEptWrongOld},
        {"DamagedInsert", l_damaged, l_sOldB, qdv::patch::kEptVerifyNew},
    };
    // Both files and the patch are written anew for each case, so no case builds on what the one
    // before left behind.
    for (const auto& l_case : l_cases) {
        SCOPED_TRACE(l_case.pName);
        ASSERT_TRUE(m_install.WriteFile("game/a.bin", l_sOldA));
        ASSERT_TRUE(m_install.WriteFile("game/b.bin", l_case.oldB));
        ASSERT_TRUE(m_install.WriteFile("p.qdpatch", l_case.patch));
        EXPECT_EQ(qdv::patch::Apply(m_install.Path("game"), m_install.Path("p.qdpatch"), &CountingCallback),
                  l_case.nResult);
        EXPECT_TRUE(m_install.ReadFile("game/a.bin") == l_sOldA);
        EXPECT_TRUE(m_install.ReadFile("game/b.bin") == l_case.oldB);
        // Only a.bin and b.bin may be in the folder. The patch file lies one level above it, so a
        // third entry could only be a work file that was left there.
        size_t l_nEntries = 0;
        for (const auto& l_entry : std::filesystem::directory_iterator(m_install.Path("game"))) {
            (void)l_entry;
            ++l_nEntries;
        }
        EXPECT_EQ(l_nEntries, 2u);
    }
    // The same patch on the right files applies both.
    ASSERT_TRUE(m_install.WriteFile("game/b.bin", l_sOldB));
    ASSERT_TRUE(m_install.WriteFile("p.qdpatch", l_patch));
    EXPECT_EQ(qdv::patch::Apply(m_install.Path("game"), m_install.Path("p.qdpatch"), &CountingCallback), 0u);
    EXPECT_TRUE(m_install.ReadFile("game/a.bin") == l_sNewA);
}

// Each name must be refused before anything is written: one that climbs out, an absolute one, one
// with an empty part, and one that first goes down and then climbs further than it went.
TEST_F(PatchFormat, NamesOutsideTheGameFolderAreRefused)
{
    InstallEngine(QDV_PATCH_ENGINE);
    // A name of its own beside the installation: another program's "/tmp/x" proves nothing.
    for (const char* l_pName :
         {"../qdv_patch_outside", "/tmp/qdv_patch_abs", "a//b", "data/../../qdv_patch_outside"}) {
        SCOPED_TRACE(l_pName);
        // The empty old content makes this a file the patch would create, so no missing or wrong
        // old file can be the reason for the refusal.
        ASSERT_TRUE(m_install.WriteFile("x.qdpatch", qdv::patch::BuildPatch({{l_pName, "", "evil"}})));
        EXPECT_FALSE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
        EXPECT_FALSE(std::filesystem::exists(m_install.Path("../qdv_patch_outside")));
        EXPECT_FALSE(std::filesystem::exists("/tmp/qdv_patch_abs"));
        EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2021)));
        EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2144)));
    }
    // An old file missing gives ept15.
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", qdv::patch::BuildPatch({{"missing.bin", "a", "b"}})));
    EXPECT_FALSE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2027)));
}

// ---- the engine's callback and results ----------------------------------------------------------

TEST_F(PatchEngine, CommandLine)
{
    EXPECT_EQ(Patcher::EngineCommandLine("/games/qdv/", "x.qdpatch"), "\"/games/qdv\" \"x.qdpatch\" -u ");
    EXPECT_EQ(Patcher::EngineCommandLine("/", "x.qdpatch"), "\"/\" \"x.qdpatch\" -u ");
    InstallEngine(QDV_FAKE_ENGINE);
    ASSERT_TRUE(m_install.WriteFile("fake.txt", "result 0\n"));
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", "p"));
    EXPECT_TRUE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
    EXPECT_TRUE(Contains(m_install.ReadFile("fake.txt.out"), "cmd \"" + m_install.Root() + "\" \"x.qdpatch\" -u \n"));
}

// Plays a scripted run through the callback. Each script line is a message number with its data,
// and the fake engine writes down the answer it gets. The bar called overall runs from 0 to 32768
// for each file, while detail counts the files.
TEST_F(PatchEngine, MessagesMoveTheBarsAndLog)
{
    InstallEngine(QDV_FAKE_ENGINE);
    ASSERT_TRUE(m_install.WriteFile("fake.txt", "6 2\n7 a.bin\n5 16384\n8\n7 b.bin\n26 (b.bin)\n28 c.bin\n29\n"
                                                "3 no number here\n3 ept15 a.bin\n8\nresult 0\n"));
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", "p"));
    EXPECT_TRUE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
    // Message 6 with 2 files sets both ranges. Then a.bin gives 0, 16384 from message 5, and 32768
    // with a step at message 8; b.bin gives 0 and 32768 with a step. Messages 26, 28, 29 and 3 in
    // between move no bar.
    EXPECT_EQ(m_events, (std::vector<std::string>{"overall range 32768", "detail 0", "detail range 2", "overall 0",
                                                  "overall 16384", "overall 32768", "step", "overall 0",
                                                  "overall 32768", "step"}));
    // The caption counts finished files: one of two is 50%, two of two is 100%. The 16384 within
    // the first file does not change it.
    EXPECT_EQ(m_captions, (std::vector<std::string>{"QDPatcher - 50% patched", "QDPatcher - 100% patched"}));
    const std::string l_sLog = LogFile();
    EXPECT_TRUE(Contains(l_sLog, Text(2061) + "a.bin"));
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2007) + "(b.bin)"));
    EXPECT_TRUE(Contains(l_sLog, "!!Delayed patching peformed on the file (file in use): c.bin"));
    EXPECT_TRUE(Contains(l_sLog, "!!Default Message ID from patch engine: 29"));
    // An error message is searched for its "ept" number. Without one the engine's own words are
    // logged after a general text; "ept15" picks the text for that number instead.
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2079) + "no number here"));
    EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2027)));
    // Errors answer stop, the rest go on.
    const std::string l_sRecord = m_install.ReadFile("fake.txt.out");
    // 1 stands for go on and 0 for stop. The fake engine plays its script to the end whatever it
    // is told, so the final message 8 is still there after the two errors were answered with stop,
    // and its own answer is 1 again.
    EXPECT_TRUE(Contains(l_sRecord, "\n26 1\n28 1\n29 1\n3 0\n3 0\n8 1\n"));
}

// One result number of the engine with what must follow from it: whether it counts as applied and
// which text is logged.
struct ResultCase {
    const char* pName;
    uint32_t nResult;
    bool bApplied;
    int nText;  // 0: none of the result texts
};
void PrintTo(const ResultCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}
class PatchEngineResults : public Applying, public ::testing::WithParamInterface<ResultCase> {};

// The patch file is deleted only after a success, so a run that was busy, stopped or failed finds
// it again next time.
TEST_P(PatchEngineResults, LoggedAndThePatchFileKeptOrDeleted)
{
    InstallEngine(QDV_FAKE_ENGINE);
    ASSERT_TRUE(m_install.WriteFile("fake.txt", "result " + std::to_string(GetParam().nResult) + "\n"));
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", "p"));
    EXPECT_EQ(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"), GetParam().bApplied);
    EXPECT_EQ(m_install.Exists("x.qdpatch"), !GetParam().bApplied);
    const std::string l_sLog = LogFile();
    // Checks the three result texts against each other: the expected one has to be there and the
    // others must be missing. A case with nText 0 matches none of them, so all three must be
    // missing.
    for (const int l_nText : {2059, 2008, 2105}) {
        EXPECT_EQ(Contains(l_sLog, Text(l_nText)), l_nText == GetParam().nText) << l_nText;
    }
    if (GetParam().nText == 2105) {
        EXPECT_TRUE(Contains(l_sLog, "!!" + Text(2105) + "7"));
    }
}

// 32769 means the run was stopped and logs none of the three texts. A number with no meaning of
// its own, 7 here, counts as a failure and is written out, so an unknown result can never pass for
// a success.
INSTANTIATE_TEST_SUITE_P(PatchEngine, PatchEngineResults,
                         ::testing::Values(ResultCase{"Applied", 0, true, 2059}, ResultCase{"Busy", 32768, false, 2008},
                                           ResultCase{"Stopped", 32769, false, 0},
                                           ResultCase{"UnknownIsAFailure", 7, false, 2105}),
                         [](const ::testing::TestParamInfo<ResultCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(PatchEngine, StopRequestDuringARunAnswersStop)
{
    InstallEngine(QDV_FAKE_ENGINE);
    ASSERT_TRUE(m_install.WriteFile("fake.txt", "6 1\nwait\n7 a.bin\nresult 32769\n"));
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", "p"));
    // A request left over from an earlier run must not stop this one: the answer to message 6
    // below is still 1.
    m_pUpdater->m_bStopRequest = true;  // cleared when the engine starts
    bool l_bApplied = true;
    // The fake engine blocks at "wait" inside the call, so the call needs a thread of its own
    // while the test sets the flag and lets the engine go on.
    std::thread l_worker([&] { l_bApplied = m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"); });
    // The waiting file appears once the engine is inside the run. Setting the flag earlier would
    // be pointless, because the start of the engine clears it.
    EXPECT_FALSE(WaitForFile("fake.txt.waiting").empty());
    m_pUpdater->m_bStopRequest = true;
    ASSERT_TRUE(m_install.WriteFile("fake.txt.go", "1\n"));
    l_worker.join();
    EXPECT_FALSE(l_bApplied);
    // Message 6 came before the request and was answered with go on, message 7 came after it and
    // was answered with stop. The callback therefore looks at the flag at each message.
    EXPECT_TRUE(Contains(m_install.ReadFile("fake.txt.out"), "\n6 1\n7 0\n"));
}

TEST_F(PatchEngine, MissingEngineOrExport)
{
    ASSERT_TRUE(m_install.WriteFile("x.qdpatch", "p"));
    EXPECT_FALSE(m_pPatcher->FindPatchLibrary());
    EXPECT_TRUE(Contains(LogFile(), Text(2087)));
    EXPECT_FALSE(m_pPatcher->ApplyPatch(m_install.Root() + "/", "x.qdpatch"));
    EXPECT_TRUE(Contains(LogFile(), "Failed to export PatchEngineApply from libqdvpatch.so"));
    // A library without the export.
    InstallEngine(QDV_PATCH_ENGINE);
    EXPECT_TRUE(m_pPatcher->FindPatchLibrary());
}

// ---- the game patch step ------------------------------------------------------------------------

class PatchApplicationArchive : public Applying {
protected:
    // A patch archive from 1.68.8099 to 1.69.8109: the patch (qdclient and a data file), two new
    // game files, the instruction files, the 2DA sources and the notes.
    std::string MakeArchive(const std::string& a_sTarget = "1698109")
    {
        // MakeArchive also prepares the old side: it writes the data file the patch expects into
        // the installation. It reports problems with EXPECT because ASSERT returns without a value
        // and so cannot be used in a function that returns a string.
        EXPECT_TRUE(m_install.WriteFile("data/game.bif", m_oldData));
        qdv::test::TempInstall l_new;
        l_new.WriteFile("qdclient", qdv::test::VersionedProgram("1.6.9.0", "08109"));
        l_new.WriteFile("data/game.bif", m_newData);
        std::vector<std::string> l_onlyNew;
        std::string l_sError;
        EXPECT_TRUE(qdv::patch::MakePatch(m_install.Root(), l_new.Root(), l_new.Path("update.qdpatch"), l_onlyNew, l_sError));
        qdv::test::TempInstall l_tables;
        // An archive inside the archive. After the patch it must lie in the source folder together
        // with its unpacked member, which ExpectPatched checks.
        qdv::test::WriteZip(l_tables.Path("2dasource.zip"), {{"classes.2da", "2DA V2.0\n"}});
        // The file name carries both versions without their dots: 1.68.8099 becomes 1688099 and
        // the target 1.69.8109 becomes 1698109. The search for a local archive and the request to
        // the server both depend on this form.
        const std::string l_sName = "qdv_pc_english_from1688099_to" + a_sTarget + ".zip";
        EXPECT_TRUE(qdv::test::WriteZip(
            m_install.Path(l_sName),
            {{"update.qdpatch", l_new.ReadFile("update.qdpatch")},
             {"music/new1.bmu", "first new file"},
             {"new2.txt", "second new file"},
             {"iniupdate.txt", " qdv.ini , Display Options , Width , 800\n"},
             {"shortcut.txt", "[Shortcut]\nFolderType=CSIDL_PROGRAMS\nSubFolder=\\Quarrydeep\\\nLinkTo=qdv\n"
                              "ShortcutName=Quarrydeep Vigil\n"},
             {"2dasource.zip", l_tables.ReadFile("2dasource.zip")},
             {"patch.txt", "What is new\nBetter quarries.\n"}}));
        return l_sName;
    }

    // Collects everything a complete game step leaves behind: patched and new files, the shortcut,
    // the changed setting, the 2DA sources, the notes, the version and an empty temp folder. It
    // needs an archive from MakeArchive and one queued answer for the notes. A failed ASSERT in
    // here ends only this function, not the test that called it.
    void ExpectPatched()
    {
        EXPECT_EQ(m_install.ReadFile("qdclient"), qdv::test::VersionedProgram("1.6.9.0", "08109"));
        EXPECT_TRUE(m_install.ReadFile("data/game.bif") == m_newData);
        // The member was music/new1.bmu, but game archives are unpacked without folders, so the
        // file lands directly in the game folder.
        EXPECT_EQ(m_install.ReadFile("new1.bmu"), "first new file");
        EXPECT_EQ(m_install.ReadFile("new2.txt"), "second new file");
        EXPECT_TRUE(m_install.Exists("data_home/applications/Quarrydeep/Quarrydeep Vigil.desktop"));
        std::string l_sWidth;
        EXPECT_TRUE(qdv::ini::ReadValue(m_install.Path("qdv.ini"), "Display Options", "Width", l_sWidth));
        EXPECT_EQ(l_sWidth, "800");
        EXPECT_EQ(m_install.ReadFile("source/classes.2da"), "2DA V2.0\n");
        EXPECT_TRUE(m_install.Exists("source/2dasource.zip"));
        // The notes are the only thing shown. The first line of patch.txt becomes the caption and
        // the rest becomes the message, with its line ends turned into carriage return and line
        // feed.
        ASSERT_EQ(m_prompter.Prompts().size(), 1u);
        EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("What is new"));
        EXPECT_EQ(m_prompter.Prompts()[0].sText, QStringLiteral("Better quarries.\r\n"));
        std::string l_sVersion;
        // The registry holds only 1.69. The full version adds the build of the patched program
        // with its leading zero dropped: 08109 gives 1.69.8109.
        ReadRegistryString(m_pUpdater->InstallKey(), "Version", l_sVersion);
        EXPECT_EQ(l_sVersion, "1.69");
        EXPECT_TRUE(m_pUpdater->GetGameVersion(l_sVersion));
        EXPECT_EQ(l_sVersion, "1.69.8109");
        EXPECT_TRUE(std::filesystem::is_empty(m_install.Path("temp")));
        EXPECT_TRUE(Contains(LogFile(), Text(2097)));
    }

    std::string m_oldData = RandomBytes(300000, 11);
    // A hundred bytes from position 100000 on give way to the seven of "changed", so the new file
    // is 93 bytes shorter, 299907 in all, and everything behind the edit moves. The member relies
    // on being declared after m_oldData.
    std::string m_newData = m_oldData.substr(0, 100000) + "changed" + m_oldData.substr(100100);
};

TEST_F(PatchApplicationArchive, FromALocalArchiveNotConnected)
{
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_sArchive = MakeArchive();
    m_prompter.Answer(qdv::forms::Answer::kOk);
    ASSERT_TRUE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", false));
    ExpectPatched();
    EXPECT_TRUE(m_install.Exists(l_sArchive));  // a local archive stays in the game folder
    EXPECT_TRUE(Contains(LogFile(), Text(2096) + l_sArchive));
    // The last argument said the machine is not connected, so the whole step has to do without a
    // single request.
    EXPECT_TRUE(m_http.Requests().empty());
}

// Without the setting temp is empty after the step, as ExpectPatched demands. With it the copy of
// the archive that the step worked on remains there, which is why this test does not call
// ExpectPatched.
TEST_F(PatchApplicationArchive, SavedDownloadsStayInTemp)
{
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_sArchive = MakeArchive();
    m_pUpdater->WriteSetting("Save Downloaded Patch Files", "1");
    m_prompter.Answer(qdv::forms::Answer::kOk);
    ASSERT_TRUE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", false));
    EXPECT_TRUE(m_install.Exists("temp/" + l_sArchive));
}

TEST_F(PatchApplicationArchive, ChoosesTheNewestLocalArchiveAndAsksAboutLowDisk)
{
    ASSERT_TRUE(m_install.WriteFile("qdv_pc_english_from1688099_to1698109.zip", "a"));
    ASSERT_TRUE(m_install.WriteFile("qdv_pc_english_from1688099_to1698110.zip", "b"));
    // Not a version, because of the semicolon. That character sorts behind the digits, so a search
    // that only compared names would take this file for the newest; it has to be left out instead.
    ASSERT_TRUE(m_install.WriteFile("qdv_pc_english_from1688099_to16981;0.zip", "c"));
    std::string l_sArchive;
    // With true as the last argument the function only looks for the archive. With false, further
    // down, it also takes it to temp, and that is the point where the free space is asked about.
    ASSERT_TRUE(m_pPatcher->FindLocalPatchFile("1.68.8099", l_sArchive, true));
    EXPECT_EQ(l_sArchive, "qdv_pc_english_from1688099_to1698110.zip");
    EXPECT_FALSE(m_pPatcher->FindLocalPatchFile("1.69.8109", l_sArchive, true));
    // Too little space: Cancel stops the run before anything is copied.
    m_nFreeBytes = 0;
    m_prompter.Answer(qdv::forms::Answer::kCancel);
    // Cancel does not make the search fail: the archive was found and the result is true. The stop
    // request carries the refusal, so a caller has to look at it before going on.
    ASSERT_TRUE(m_pPatcher->FindLocalPatchFile("1.68.8099", l_sArchive, false));
    EXPECT_TRUE(m_pUpdater->m_bStopRequest);
    EXPECT_FALSE(m_install.Exists("temp/" + l_sArchive));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("approximately 0 MB")));
    EXPECT_TRUE(m_prompter.Prompts()[0].sText.contains(QStringLiteral("about  MB")));
}

// An installation with only the server program. Its version is the build number alone, so the
// archive is named "server" with 8099 and 8109 and no language. The language still matters for the
// talk table, which comes from an archive of its own.
TEST_F(PatchApplicationArchive, NoLocalGameTakesTheBuildAloneAndWritesNoVersion)
{
    InstallEngine(QDV_PATCH_ENGINE);
    ASSERT_EQ(::unlink(m_install.Path("qdclient").c_str()), 0);
    ASSERT_TRUE(m_install.WriteFile("qdhost", qdv::test::VersionedProgram("1.6.8.0", "08099")));
    DeleteRegistryValue(m_pUpdater->InstallKey(), "Version");
    ASSERT_TRUE(qdv::test::WriteZip(m_install.Path("qdv_pc_server_from8099_to8109.zip"), {{"new.txt", "n"}}));
    ASSERT_TRUE(qdv::test::WriteZip(m_install.Path("english_dialog.zip"), {{"dialog.tlk", "talk table"}}));
    ASSERT_TRUE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "8099", false));
    std::string l_sVersion;
    // The registry value was deleted above and must not come back: without a local game there is
    // no version to write.
    EXPECT_FALSE(ReadRegistryString(m_pUpdater->InstallKey(), "Version", l_sVersion));
    EXPECT_EQ(m_install.ReadFile("new.txt"), "n");
    EXPECT_TRUE(Contains(LogFile(), Text(2069) + " 8109 English"));
    EXPECT_EQ(m_install.ReadFile("dialog.tlk"), "talk table");  // the talk table of the language
}

TEST_F(PatchApplicationArchive, NotConnectedWithoutArchiveNamesTheRebuild)
{
    EXPECT_FALSE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", false));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2083)));
    EXPECT_TRUE(Contains(LogFile(), "!!http://support.example/support/patch_english.html#crit"));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2057)));
    // The install tag follows the expansion keys, worked out once.
    ASSERT_TRUE(m_install.WriteFile("xp1.key", "k"));
    ASSERT_TRUE(m_install.WriteFile("xp2.key", "k"));
    // The tag was already worked out during the failed step above, before the key files existed,
    // and this patcher keeps that answer. A new patcher sees both keys and gives x12. Code that
    // installs an expansion within a run cannot expect the tag to change.
    EXPECT_EQ(m_pPatcher->GetInstallTag(), "pc");
    Patcher l_fresh(*m_pUpdater, *m_pFetcher, nullptr);
    EXPECT_EQ(l_fresh.GetInstallTag(), "x12");
    EXPECT_EQ(l_fresh.GetCriticalRebuildPage("german"), "http://support.example/support/patch_german_thvl.html#crit");
}

TEST_F(PatchApplicationArchive, ConnectedFetchesTheArchiveOfTheSignedList)
{
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_sArchive = MakeArchive();
    const std::string l_bytes = m_install.ReadFile(l_sArchive);
    // The archive now exists only on the server, so the step has to fetch it and cannot find it as
    // a local file.
    ASSERT_EQ(::unlink(m_install.Path(l_sArchive).c_str()), 0);
    Serve("qdv_pc_english.txt", m_signer.Sign("latestgameversion = 1.69.8109\nsite = " + m_settings.sPatchBase + "\n"));
    // The archive's digest comes in a signed file named like the archive with the ending md5. The
    // fetched bytes are compared with it before anything is unpacked.
    Serve("qdv_pc_english_from1688099_to1698109.md5", m_signer.Sign(Md5(l_bytes) + "\n"));
    Serve(l_sArchive, l_bytes);
    m_prompter.Answer(qdv::forms::Answer::kOk);
    ASSERT_TRUE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", true));
    ExpectPatched();
    EXPECT_TRUE(Requested(l_sArchive));
}

TEST_F(PatchApplicationArchive, ConnectedUpToDateOrWrongDigest)
{
    Serve("qdv_pc_english.txt", m_signer.Sign("latestgameversion = 1.68.8099\nsite = " + m_settings.sPatchBase + "\n"));
    ASSERT_TRUE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", true));
    EXPECT_TRUE(Contains(LogFile(), Text(2063)));
    // The installed version is the newest one listed, so after the list neither a digest nor an
    // archive is asked for, and the step still counts as a success.
    EXPECT_EQ(m_http.Requests().size(), 1u);  // the list alone
    // A changed archive does not match its signed digest: nothing is unpacked.
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_sArchive = MakeArchive();
    const std::string l_bytes = m_install.ReadFile(l_sArchive);
    ASSERT_EQ(::unlink(m_install.Path(l_sArchive).c_str()), 0);
    Serve("qdv_pc_english.txt", m_signer.Sign("latestgameversion = 1.69.8109\nsite = " + m_settings.sPatchBase + "\n"));
    // The digest is properly signed but belongs to other bytes, one character longer than the
    // archive served. The signature alone is therefore not enough: the archive itself has to
    // match.
    Serve("qdv_pc_english_from1688099_to1698109.md5", m_signer.Sign(Md5(l_bytes + "x") + "\n"));
    Serve(l_sArchive, l_bytes);
    EXPECT_FALSE(m_pPatcher->PatchUpdateGame(m_install.Root() + "/", "1.68.8099", true));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2057)));
    EXPECT_FALSE(m_install.Exists("new2.txt"));
    EXPECT_FALSE(m_install.Exists("temp/update.qdpatch"));
    EXPECT_TRUE(m_install.ReadFile("data/game.bif") == m_oldData);
}

TEST_F(PatchApplicationArchive, TheUpdateButtonRunsTheUpdate)
{
    InstallEngine(QDV_PATCH_ENGINE);
    MakeArchive();
    // The dialog's run reads its server and key from this file and does not use the m_settings of
    // the fixture.
    ASSERT_TRUE(m_install.WriteFile(kServerSettingsFile, "[Server]\nPatchBase=" + m_settings.sPatchBase +
                                                             "\nPublicKey=" + m_signer.PublicKey() + "\n"));
    // Whether this machine counts as connected or not, the run patches: connected, the self-update
    // finds every part current first.
    ASSERT_TRUE(m_install.WriteFile(kStubProgram, qdv::test::VersionedProgram("1.0.4.0", "1")));
    std::string l_sEngine;
    GetFileDigestText(m_install.Path(kPatchEngineFile), l_sEngine);
    // Lists the digest of the engine that is installed and versions that are not newer than the
    // installed ones, so a connected self-update fetches nothing and hands over to no one.
    Serve("qdv_pc_autopatch.txt", m_signer.Sign("latestautopatcherversion = 1.00\nlateststubversion = 1.04\n"
                                                "libqdvpatch.so = " + l_sEngine + "\n"));
    m_prompter.Answer(qdv::forms::Answer::kOk);
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    Dialog().SetButtonState(0);
    QTest::mouseClick(Dialog().UpdateButton(), Qt::LeftButton);
    ASSERT_NE(Dialog().Run(), nullptr);
    // qWaitFor keeps handling events while it waits. The worker needs that, because its log lines,
    // progress and the notes prompt reach the dialog through the event loop.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog().Run()->Running(); }, 60000));
    // The finished state arrives queued from the worker.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog().CancelButton()->text() == m_pUpdater->Text(2004); }, 10000));
    EXPECT_FALSE(Dialog().UpdateButton()->isEnabled()) << LogFile();
    ExpectPatched();
    EXPECT_TRUE(Contains(LogFile(), Text(2158)));
}

TEST_F(PatchApplicationArchive, AConnectedRunReplacesAnEngineThatDiffersBeforeUsingIt)
{
    // The installed engine is not the listed one: the run fetches the listed engine first, and only
    // then applies the local archive with it.
    ASSERT_TRUE(m_install.WriteFile(kPatchEngineFile, "not the engine of the list"));
    ASSERT_TRUE(m_install.WriteFile(kStubProgram, qdv::test::VersionedProgram("1.0.4.0", "1")));
    // Reads the engine as built, to have the bytes that the installed file must equal after the
    // run.
    std::ifstream l_in(QDV_PATCH_ENGINE, std::ios::binary);
    const std::string l_engine((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
    const std::string l_package = qdv::test::LzCompress(l_engine);
    Serve("qdvpatch.so_", l_package);
    // The list carries two digests for the engine. The one under libqdvpatch.so belongs to the
    // installed file and decides whether it has to be replaced; the one under qdvpatch.so_ belongs
    // to the compressed package and checks the download.
    Serve("qdv_pc_autopatch.txt", m_signer.Sign("latestautopatcherversion = 1.00\nlateststubversion = 1.04\n"
                                                "libqdvpatch.so = " + Md5(l_engine) + "\nqdvpatch.so_ = " +
                                                Md5(l_package) + "\n"));
    m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u, 0xC0A80002u}; };
    MakeArchive();
    // A connected run offers the optional content after the game step, before "Done".
    Serve("qdv_pc_english_optional_content.txt",
          m_signer.Sign("[Key Files]\nfile1=keep.mod\n[file1]\n[MD5]=00112233445566778899aabbccddeeff\n"
                        "[Package Name]=Keep\n[URL]=https://store.example/keep\n[Size]=1 MB\n[Time]=1 min\n"));
    int l_nOffers = 0;
    // Counts the offers and declines each, so nothing is fetched for it.
    m_pPatcher->offer = [&](const OfferTexts&, int&) {
        ++l_nOffers;
        return false;
    };
    m_prompter.Answer(qdv::forms::Answer::kOk);
    ASSERT_TRUE(RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher));
    EXPECT_EQ(l_nOffers, 1);
    const std::string l_sLog = LogFile();
    const size_t l_nOffer = l_sLog.find("https://store.example/keep");
    ASSERT_NE(l_nOffer, std::string::npos);
    // Searches from the end, so it is the last "Done" that has to come after the offer's address
    // in the log.
    EXPECT_GT(l_sLog.rfind(Text(2158)), l_nOffer);  // "Done" closes the run
    EXPECT_TRUE(m_install.ReadFile(kPatchEngineFile) == l_engine);
    ExpectPatched();
    EXPECT_TRUE(Contains(LogFile(), "PatchUpdateAutopatcher returned success. Connection Detected. Local patch file."));
}

// Shows why neither text nor decimal order would do. By parts, 1.10 is newer than 1.9, and 1.24 is
// newer than 1.3 because 24 is more than 3. Leading zeros do not count, so 8109 equals 08109, and
// an empty version is older than a real one.
TEST(PatchApplicationVersions, CompareAsNumbersPartByPart)
{
    EXPECT_LT(CompareVersions("1.9", "1.10"), 0);
    EXPECT_LT(CompareVersions("1.69.8109", "1.70.1"), 0);
    EXPECT_LT(CompareVersions("1.69.8109", "1.69.8110"), 0);
    EXPECT_EQ(CompareVersions("1.69.8109", "1.69.08109"), 0);
    EXPECT_GT(CompareVersions("1.24", "1.3"), 0);
    EXPECT_LT(CompareVersions("", "1.0.1"), 0);
}

// ---- self-update --------------------------------------------------------------------------------

class SelfUpdateServer : public Applying {
protected:
    void SetUp() override
    {
        Applying::SetUp();
        ASSERT_TRUE(m_install.WriteFile("qdpatcher", qdv::test::VersionedProgram("1.2.4.0", "1")));
        ASSERT_TRUE(m_install.WriteFile(kStubProgram, qdv::test::VersionedProgram("1.0.4.0", "1")));
        ASSERT_TRUE(m_install.WriteFile(kPatchEngineFile, m_engine));
        m_stubPackage = qdv::test::LzCompress(qdv::test::VersionedProgram("1.0.5.0", "1"));
        m_updaterPackage = qdv::test::LzCompress(qdv::test::VersionedProgram("1.2.5.0", "1"));
        m_enginePackage = qdv::test::LzCompress("a newer engine");
        Serve("qdstub.ex_", m_stubPackage);
        Serve("qdpatcher.ne_", m_updaterPackage);
        Serve("qdvpatch.so_", m_enginePackage);
    }

    // The signed autopatcher list; empty values are left out.
    void ServeList(const std::string& a_sUpdater, const std::string& a_sStub, bool a_bStubDigest = true,
                   const std::string& a_sEngineDigest = std::string(), const std::string& a_sConfig = "7")
    {
        std::string l_sList = "latestautopatcherversion = " + a_sUpdater + "\nlateststubversion = " + a_sStub +
                              "\nqdpatcher.ne_ = " + Md5(m_updaterPackage) + "\nqdvpatch.so_ = " + Md5(m_enginePackage) +
                              "\nlibqdvpatch.so = " + (a_sEngineDigest.empty() ? Md5(m_engine) : a_sEngineDigest) +
                              "\nlatestenglishconfigversion = " + a_sConfig + "\nlatestenglishconfigmd5 = " +
                              Md5("Version = 8\n") + "\n";
        if (a_bStubDigest) {
            l_sList += "qdstub.ex_ = " + Md5(m_stubPackage) + "\n";
        }
        Serve("qdv_pc_autopatch.txt", m_signer.Sign(l_sList));
    }

    std::string m_engine = "the installed engine";
    std::string m_stubPackage, m_updaterPackage, m_enginePackage;
};

// Everything listed is already installed, so the step ends well with no download of a program, no
// prompt and no hand-over.
TEST_F(SelfUpdateServer, CurrentUpdaterRestartsNothing)
{
    ServeList("1.24", "1.04");
    // The first line mentions the word Version but is a comment. Only the second line may be read
    // as the version; it equals the listed 7, so the configuration is not fetched either.
    ASSERT_TRUE(m_install.WriteFile(kLinkConfiguration, "# the Version of the links below\nVersion = 7\n"));
    EXPECT_TRUE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_TRUE(g_replacements.empty());
    EXPECT_FALSE(Requested("qdpatcher.ne_"));
    EXPECT_FALSE(Requested("qdstub.ex_"));
    EXPECT_FALSE(Requested("qdvpatch.so_"));
    EXPECT_FALSE(Requested("qdv_pc_english_config7.txt"));
    EXPECT_TRUE(Contains(LogFile(), "User's Config File Version: 7"));
    EXPECT_TRUE(m_prompter.Prompts().empty());
    // 1.3 is older than 1.24 part by part: nothing is fetched either.
    ServeList("1.3", "1.04");
    EXPECT_TRUE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_FALSE(Requested("qdpatcher.ne_"));
}

class SelfUpdateModes : public SelfUpdateServer, public ::testing::WithParamInterface<const char*> {};

// For each way the updater can have been started, the stub must be given the same word, so that
// the start can be taken up again the same way.
TEST_P(SelfUpdateModes, NewerUpdaterHandsOverToTheStub)
{
    const std::string l_sMode = GetParam();
    m_options = LaunchOptions();
    // The search starts and ends at position 0, which makes it a test for the beginning, so both
    // -internal and -internaldmc match.
    m_options.bInternalStart = l_sMode.rfind("-internal", 0) == 0;
    m_options.nClientKind = l_sMode == "-internaldmc" ? 3 : 2;
    m_options.bAutoStart = l_sMode == "-auto";
    m_options.bRelaunchLauncher = l_sMode == "-launch";
    // For "junk" none of the options above gets set, and the same word is what ModeWord gives for
    // such options. It is passed on like the real modes.
    EXPECT_EQ(ModeWord(m_options), l_sMode);
    ServeList("1.25", "1.04");
    m_prompter.Answer(qdv::forms::Answer::kOk);
    // False tells the caller not to go on to the game step. HandedOver() sets this apart from a
    // failure, which returns false as well.
    EXPECT_FALSE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_TRUE(m_pPatcher->HandedOver());
    // The new version is written beside the running program under another name, not over it. The
    // stub is started afterwards with nothing but the mode.
    EXPECT_EQ(m_install.ReadFile("qdpatcher.new"), qdv::test::VersionedProgram("1.2.5.0", "1"));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, m_pUpdater->Text(2081));
    EXPECT_EQ(m_nPlacementsSaved, 1);
    const std::string l_sStub = m_install.Path(kStubProgram);
    ASSERT_EQ(g_replacements.size(), 1u);
    EXPECT_EQ(g_replacements[0], (std::vector<std::string>{l_sStub, l_sStub, l_sMode}));
}

// Test names may hold only letters, digits and underscores, so the generator leaves out the
// hyphens.
INSTANTIATE_TEST_SUITE_P(SelfUpdate, SelfUpdateModes,
                         ::testing::Values("-internal", "-internaldmc", "-auto", "-launch", "junk"),
                         [](const ::testing::TestParamInfo<const char*>& a_info) {
                             std::string l_sName;
                             for (const char* l_p = a_info.param; *l_p != '\0'; ++l_p) {
                                 if (*l_p != '-') {
                                     l_sName += *l_p;
                                 }
                             }
                             return l_sName;
                         });

// First the list has no digest for the stub package, and the step must fail without installing it
// although the server has it. Then the same list with the digest brings the stub in.
TEST_F(SelfUpdateServer, MissingStubNeedsItsListedDigest)
{
    ASSERT_EQ(::unlink(m_install.Path(kStubProgram).c_str()), 0);
    ServeList("1.24", "1.05", false);
    EXPECT_FALSE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2057)));
    EXPECT_FALSE(m_install.Exists(kStubProgram));
    ServeList("1.24", "1.05");
    EXPECT_TRUE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_EQ(m_install.ReadFile(kStubProgram), qdv::test::VersionedProgram("1.0.5.0", "1"));
    struct stat l_stat {};
    ASSERT_EQ(::stat(m_install.Path(kStubProgram).c_str(), &l_stat), 0);
    // A package holds only the bytes of the program, so the right to run it has to be set after
    // unpacking. Without it the later hand-over could not start the stub.
    EXPECT_NE(l_stat.st_mode & S_IXUSR, 0u);
}

// The listed engine digest differs from the installed file and configuration 8 is listed while
// none is installed, so both are fetched. m_bLinksDue then tells that the links have to be read
// again, and the engine's package is gone from temp.
TEST_F(SelfUpdateServer, EngineThatDiffersIsFetchedAndConfigurationUpdated)
{
    ServeList("1.24", "1.04", true, Md5("a newer engine"), "8");
    Serve("qdv_pc_english_config8.txt", "Version = 8\n");
    EXPECT_TRUE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_EQ(m_install.ReadFile(kPatchEngineFile), "a newer engine");
    EXPECT_EQ(m_install.ReadFile(kLinkConfiguration), "Version = 8\n");
    EXPECT_TRUE(m_pUpdater->m_bLinksDue);
    EXPECT_FALSE(m_install.Exists("temp/qdvpatch.so_"));
}

TEST_F(SelfUpdateServer, BetaKeyOnlyWithItsDigest)
{
    // A beta installation: the key comes after the list, never without a digest.
    ASSERT_EQ(::rename(m_install.Path("qdclient").c_str(), m_install.Path("qdgame").c_str()), 0);
    ASSERT_TRUE(m_pUpdater->IsBetaInstall());
    ServeList("1.24", "1.04");
    Serve("qdv.key", "beta key");
    EXPECT_FALSE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_FALSE(m_install.Exists("qdv.key"));
    // Without a digest in the list the key is not even asked for: the step fails before the
    // request, though the server has the file.
    EXPECT_FALSE(Requested("qdv.key"));
    // With its digest in the list it is fetched and checked.
    Serve("qdv_pc_autopatch.txt", m_signer.Sign("latestautopatcherversion = 1.24\nlateststubversion = 1.04\n"
                                                "libqdvpatch.so = " + Md5(m_engine) + "\nqdv.key = " + Md5("beta key") + "\n"));
    EXPECT_TRUE(m_pPatcher->PatchUpdateAutopatcher(m_install.Root() + "/"));
    EXPECT_EQ(m_install.ReadFile("qdv.key"), "beta key");
}

// ---- instruction files --------------------------------------------------------------------------

struct ShortcutCase {
    const char* pName;
    std::string sDescription;  // the [Shortcut] lines
    const char* pEntry;        // where the entry must be, below the fixture's root; null: none
};
void PrintTo(const ShortcutCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}
class InstructionFilesShortcut : public Applying, public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(InstructionFilesShortcut, EntryWhereTheDescriptionSays)
{
    // Only the USE_REGISTRY case reads this value. It is set for all of them, so the others also
    // prove that it is not used when the description names another folder.
    WriteRegistryString(m_pUpdater->InstallKey(), "StartMenu", m_install.Path("startmenu"));
    ASSERT_TRUE(m_install.MakeDir("startmenu"));
    ASSERT_TRUE(m_install.WriteFile("temp/shortcut.txt", "[Shortcut]\n" + GetParam().sDescription));
    EXPECT_EQ(m_pPatcher->MakeShortcutFromFile("shortcut.txt"), GetParam().pEntry != nullptr);
    // The instruction file is used up whether or not an entry could be made, so a refused
    // description does not come back in the next run.
    EXPECT_FALSE(m_install.Exists("temp/shortcut.txt"));
    if (GetParam().pEntry != nullptr) {
        const std::string l_sEntry = m_install.ReadFile(GetParam().pEntry);
        EXPECT_TRUE(Contains(l_sEntry, "[Desktop Entry]\n")) << l_sEntry;
        EXPECT_TRUE(Contains(l_sEntry, "\nPath=" + m_install.Root() + "\n")) << l_sEntry;
        EXPECT_TRUE(Contains(l_sEntry, "\nExec=\"" + m_install.Root() + "/")) << l_sEntry;
    }
}

// Folder names match in any case of letters, and a name that is not known, such as plain Desktop,
// falls back to the menu. One missing subfolder is created, but below a missing parent no entry is
// made. An empty shortcut name is taken from the target without its ending, a missing one becomes
// Error. A target outside the installation or a name with a separator makes no entry.
INSTANTIATE_TEST_SUITE_P(
    InstructionFiles, InstructionFilesShortcut,
    ::testing::Values(
        ShortcutCase{"DesktopInAnyCase", "FolderType=csidl_desktopdirectory\nSubFolder=\nLinkTo=qdv\nShortcutName=Play\n",
                     "home/Desktop/Play.desktop"},
        ShortcutCase{"UnknownNameIsTheMenu", "FolderType=Desktop\nSubFolder=\nLinkTo=qdv\nShortcutName=Play\n",
                     "data_home/applications/Play.desktop"},
        ShortcutCase{"RegistryStartMenu", "FolderType=USE_REGISTRY\nSubFolder=\nLinkTo=qdv\nShortcutName=Play\n",
                     "startmenu/Play.desktop"},
        ShortcutCase{"OneSubFolder", "FolderType=CSIDL_PROGRAMS\nSubFolder=\\Games\\\nLinkTo=qdv\nShortcutName=Play\n",
                     "data_home/applications/Games/Play.desktop"},
        ShortcutCase{"TwoLevelsMakeNone",
                     "FolderType=CSIDL_PROGRAMS\nSubFolder=\\Missing\\Games\\\nLinkTo=qdv\nShortcutName=Play\n", nullptr},
        ShortcutCase{"EmptyNameFromTheTarget", "FolderType=CSIDL_PROGRAMS\nSubFolder=\nLinkTo=qdv.exe\nShortcutName=\n",
                     "data_home/applications/qdv.desktop"},
        ShortcutCase{"MissingNameIsError", "FolderType=CSIDL_PROGRAMS\nSubFolder=\nLinkTo=qdv\n",
                     "data_home/applications/Error.desktop"},
        ShortcutCase{"TargetOutsideRefused", "FolderType=CSIDL_PROGRAMS\nSubFolder=\nLinkTo=../../bin/sh\nShortcutName=x\n",
                     nullptr},
        ShortcutCase{"NameWithASeparatorRefused",
                     "FolderType=CSIDL_PROGRAMS\nSubFolder=\nLinkTo=qdv\nShortcutName=../../evil\n", nullptr}),
    [](const ::testing::TestParamInfo<ShortcutCase>& a_info) { return std::string(a_info.param.pName); });

TEST_F(InstructionFiles, TargetThroughALinkOutsideIsRefused)
{
    // The path bin/sh stays inside the installation by its text and leaves it only through the
    // link, so checking the name alone would not catch it. The real place of the target has to be
    // looked at.
    std::filesystem::create_symlink("/bin", m_install.Path("bin"));
    ASSERT_TRUE(m_install.WriteFile("temp/shortcut.txt",
                                    "[Shortcut]\nFolderType=CSIDL_PROGRAMS\nSubFolder=\nLinkTo=bin/sh\nShortcutName=x\n"));
    EXPECT_FALSE(m_pPatcher->MakeShortcutFromFile("shortcut.txt"));
    EXPECT_FALSE(m_install.Exists("data_home/applications/x.desktop"));
}

TEST_F(InstructionFiles, IniUpdatesOfTheInstallationOnly)
{
    // A line is split at its first three commas and the blanks around each part are dropped, so
    // the rest keeps its own: " a, b ,c" becomes "a, b ,c". Lines are skipped when the file lies
    // outside the installation, does not end in .ini, or when a part is missing. A skipped line
    // does not stop the others.
    ASSERT_TRUE(m_install.WriteFile("temp/iniupdate.txt", " qdv.ini , Display Options , Width , 800\n"
                                                          "qdv.ini,Game,List, a, b ,c\n"
                                                          "../x.ini, S, K, V\n/tmp/qdv_iniupdate_abs.ini, S, K, V\n"
                                                          "qdv.txt, S, K, V\nqdv.ini, only two\n"));
    ASSERT_TRUE(m_install.WriteFile("qdv.ini", "[Display Options]\nWidth=640\n"));
    // The setting has to change although the file is read-only.
    ASSERT_EQ(::chmod(m_install.Path("qdv.ini").c_str(), 0444), 0);
    m_pPatcher->ApplyIniUpdates("iniupdate.txt");
    std::string l_sValue;
    EXPECT_TRUE(qdv::ini::ReadValue(m_install.Path("qdv.ini"), "Display Options", "Width", l_sValue));
    EXPECT_EQ(l_sValue, "800");
    EXPECT_TRUE(qdv::ini::ReadValue(m_install.Path("qdv.ini"), "Game", "List", l_sValue));
    EXPECT_EQ(l_sValue, "a, b ,c");
    EXPECT_FALSE(std::filesystem::exists(m_install.Path("../x.ini")));
    EXPECT_FALSE(std::filesystem::exists("/tmp/qdv_iniupdate_abs.ini"));
    EXPECT_FALSE(m_install.Exists("qdv.txt"));
    EXPECT_FALSE(m_install.Exists("temp/iniupdate.txt"));
}

// With nothing after the caption the box is still shown, with empty text. The notes file stays in
// the game folder.
TEST_F(InstructionFiles, NotesOfOneLineShowAnEmptyMessage)
{
    ASSERT_TRUE(m_install.WriteFile("patch.txt", "Caption only\n"));
    m_prompter.Answer(qdv::forms::Answer::kOk);
    m_pPatcher->ShowPatchNotes();
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, QStringLiteral("Caption only"));
    EXPECT_EQ(m_prompter.Prompts()[0].sText, QString());
    EXPECT_TRUE(m_install.Exists("patch.txt"));
}

TEST_F(PatchApplicationArchive, ShiftCountsAsConnectedAndControlShowsTheDebugLines)
{
    // Only the loopback address, so the connection test on its own would say not connected.
    // Whatever says otherwise in the first run comes from the Shift key.
    m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u}; };
    m_pUpdater->Log().SetDebugMode(false);
    m_pUpdater->m_runModifiers = Qt::ShiftModifier | Qt::ControlModifier;
    RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher);
    EXPECT_TRUE(m_pUpdater->Log().DebugMode());
    EXPECT_TRUE(Contains(LogFile(), "User claims they are always connected, so we assume they are."));
    // Has to be checked before the second run, because the log keeps growing and the second run
    // writes this very line.
    EXPECT_FALSE(Contains(LogFile(), "User is not connected."));
    // Without the keys the connection test decides.
    m_pUpdater->m_runModifiers = Qt::NoModifier;
    RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher);
    EXPECT_TRUE(Contains(LogFile(), "User is not connected."));
}

// ---- the run's lock step, the automatic start and the time text ----------------------------------

class UpdateRunLocks : public PatchApplicationArchive {
protected:
    void SetUp() override
    {
        PatchApplicationArchive::SetUp();
        // A failed ASSERT leaves only the function it stands in, so after the base SetUp failed
        // this one would go on with half an installation. The derived fixtures below ask the same
        // question for the same reason.
        if (HasFatalFailure()) {
            return;
        }
        // Not connected, the archive on the local drive: straight to the game step.
        m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u}; };
        InstallEngine(QDV_PATCH_ENGINE);
        MakeArchive();
        // Stands in for the splash program and writes down its own path and arguments. Started
        // without arguments it writes its path, one blank and a line end, which is what the tests
        // compare with.
        const std::string l_sScript = "#!/bin/sh\necho \"$0 $*\" >> '" + m_install.Path("boots.txt") + "'\n";
        ASSERT_TRUE(m_install.WriteFile("qdboot", l_sScript));
        ASSERT_EQ(::chmod(m_install.Path("qdboot").c_str(), 0755), 0);
        ASSERT_EQ(::chmod(m_install.Path("qdclient").c_str(), 0755), 0);
        m_options.bInternalStart = true;
        m_options.bAutoStart = true;
        m_options.nClientKind = 2;
        // The game client that started the updater still holds its lock.
        TakeNamedLock(kGameLockName, m_pHolder);
        ASSERT_NE(m_pHolder, nullptr);
        ASSERT_TRUE(m_pHolder->IsLocked());
        // Plays the game client that goes away while the updater waits: after the given number of
        // waits the lock is let go, from inside the wait itself. No second process and no real
        // time are needed. m_nReleaseAfter is read at each wait, so a test may set it after SetUp.
        m_pPatcher->sleepMs = [this](int a_nMs) {
            m_waits.push_back(a_nMs);
            if (m_waits.size() == m_nReleaseAfter) {
                m_pHolder.reset();
            }
        };
    }

    std::unique_ptr<qdv::instance::FileLock> m_pHolder;
    std::vector<int> m_waits;
    size_t m_nReleaseAfter = 3;
};

TEST_F(UpdateRunLocks, AHolderReleasingAfterTheThirdRetryLetsTheGameStepGoOnAndStartsTheGame)
{
    m_prompter.Answer(qdv::forms::Answer::kOk);  // the patch notes
    ASSERT_TRUE(RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher)) << LogFile();
    ASSERT_GE(m_waits.size(), 3u);
    // Only the first three waits are compared, since later waits of the run go through the same
    // hook.
    EXPECT_EQ(std::vector<int>(m_waits.begin(), m_waits.begin() + 3), (std::vector<int>{500, 500, 500}));
    ExpectPatched();
    EXPECT_TRUE(Contains(LogFile(), Text(2158)));
    EXPECT_TRUE(Contains(LogFile(), Text(2134)));
    // Both locks are handed back before the game replaces the process.
    EXPECT_EQ(m_options.pGameLock, nullptr);
    EXPECT_EQ(m_options.pEditorLock, nullptr);
    ASSERT_EQ(g_replacements.size(), 1u);
    // The client is started by its full path with its bare name as the first argument. Client kind
    // 3, in a later test, adds -dmc.
    EXPECT_EQ(g_replacements[0], (std::vector<std::string>{m_install.Path("qdclient"), "qdclient"}));
    EXPECT_EQ(WaitForFile("boots.txt"), m_install.Path("qdboot") + " \n");
}

TEST_F(UpdateRunLocks, AHolderThatNeverReleasesEndsTheRunAfterTenTries)
{
    // More waits than the run will make, so the lock is never released.
    m_nReleaseAfter = 1000;
    EXPECT_FALSE(RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher));
    // Ten tries have nine waits between them: after the last try the run gives up at once instead
    // of waiting again.
    EXPECT_EQ(m_waits, std::vector<int>(9, 500));
    ASSERT_EQ(m_prompter.Prompts().size(), 1u);
    EXPECT_EQ(m_prompter.Prompts()[0].sText, Updater::English(2137));
    EXPECT_EQ(m_prompter.Prompts()[0].sCaption, Updater::English(2138));
    // The lock step comes before the game step, so files are not touched while the game may still
    // be using them.
    EXPECT_FALSE(Contains(LogFile(), "PatchUpdateGame starting..."));
    EXPECT_EQ(m_options.pEditorLock, nullptr);
    EXPECT_TRUE(g_replacements.empty());
}

TEST_F(UpdateRunLocks, TheGameMasterClientAndAnAutomaticRunOfNoClient)
{
    m_nReleaseAfter = 1;
    m_options.nClientKind = 3;
    m_prompter.Answer(qdv::forms::Answer::kOk);
    ASSERT_TRUE(RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher)) << LogFile();
    ASSERT_EQ(g_replacements.size(), 1u);
    EXPECT_EQ(g_replacements[0], (std::vector<std::string>{m_install.Path("qdclient"), "qdclient", "-dmc"}));
    // "-auto" alone: no program to start, the dialog stays.
    LaunchOptions l_auto;
    l_auto.bAutoStart = true;
    Updater l_updater(l_auto);
    l_updater.Log().SetDebugMode(true);
    g_replacements.clear();
    StartGameAfterRun(l_updater, m_install.Root() + "/", [](int) {});
    EXPECT_TRUE(g_replacements.empty());
    EXPECT_TRUE(Contains(LogFile(), "Unknown spawnl process state."));
}

TEST_F(UpdateRunLocks, AFailedReplacementNamesTheProgram)
{
    // Plays a replacement that fails, after which the updater is still running and has to name the
    // program it could not start. TearDown takes this replacer out again.
    qdv::process::SetReplacerForTests([](const std::string&, const std::vector<std::string>&) { return false; });
    m_options.bInternalStart = false;
    StartGameAfterRun(*m_pUpdater, m_install.Root() + "/", [](int) {});
    EXPECT_TRUE(Contains(LogFile(), "!!Couldn't run qdclient"));
}

struct TimeCase {
    long long nSeconds;
    const char* pText;
};

void PrintTo(const TimeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.nSeconds << " s";
}

// Works on a text alone, so it needs no installation and uses the plain test base.
class UpdateRunTime : public ::testing::TestWithParam<TimeCase> {};

// In the text 00, 11 and 22 mark hours, minutes and seconds. The numbers put in can look like
// marks themselves: 1325 seconds are 22 minutes and 5 seconds, and 39722 are 11 hours, 2 minutes
// and 2 seconds. Replacing each mark wherever it occurs would then change a number already filled
// in. Hours are written without a leading zero, so 3725 gives 1:02:05.
TEST_P(UpdateRunTime, EachPlaceFilledOnce)
{
    EXPECT_EQ(TimeTakenText(QStringLiteral("Time taken to patch game 00:11:22"), GetParam().nSeconds),
              QString::fromLatin1(GetParam().pText));
}

INSTANTIATE_TEST_SUITE_P(TimeText, UpdateRunTime,
                         ::testing::Values(TimeCase{3725, "Time taken to patch game 1:02:05"},
                                           TimeCase{59, "Time taken to patch game 0:00:59"},
                                           TimeCase{1325, "Time taken to patch game 0:22:05"},
                                           TimeCase{39722, "Time taken to patch game 11:02:02"}),
                         [](const ::testing::TestParamInfo<TimeCase>& a_info) {
                             return "Seconds" + std::to_string(a_info.param.nSeconds);
                         });

// ---- the optional content offer ----------------------------------------------------------------

std::vector<std::string> g_openedDocuments;
// Notes the document and reports success, so that no viewer opens on the machine that runs the
// tests.
bool RecordDocument(const std::string& a_sPath)
{
    g_openedDocuments.push_back(a_sPath);
    return true;
}

// Puts a recorder in place of the offer's window and of the document opener. A test serves a
// package with ListPackage, sets m_bTake and m_nNeverNotify to say how the user answers, and then
// reads the shown texts from m_offers.
class OptionalContent : public Applying {
protected:
    void SetUp() override
    {
        Applying::SetUp();
        WriteRegistryString(m_pUpdater->InstallKey(), "Location", m_install.Root());
        g_openedDocuments.clear();
        SetExternalOpenersForTests(&RecordDocument, nullptr);
        // The return value says whether the package is taken, and r_nNever is the "never notify"
        // choice. Both members are read at each offer, so a test can change the answer between two
        // runs.
        m_pPatcher->offer = [this](const OfferTexts& a_texts, int& r_nNever) {
            m_offers.push_back(a_texts);
            r_nNever = m_nNeverNotify;
            return m_bTake;
        };
    }
    void TearDown() override
    {
        // The openers are global like the process replacer and would otherwise stay in place for
        // other tests.
        SetExternalOpenersForTests(nullptr, nullptr);
        Applying::TearDown();
    }
    // Lists one package and serves its archive (members as given) with the archive's signed digest.
    void ListPackage(const std::string& a_sFile, const std::string& a_sDigest, const std::vector<ZipMember>& a_members)
    {
        Serve("qdv_pc_english_optional_content.txt",
              m_signer.Sign("[Key Files]\nfile1=" + a_sFile + "\n[file1]\n[MD5]=" + a_sDigest +
                            "\n[Package Name]=Castle Keep\n[URL]=https://store.example/castle\n[Size]=1 MB\n"
                            "[Time]=2 min\n"));
        // Drops four characters, so the file needs an ending of three letters: castle.mod gives
        // castle.zip and castle.md5. The digest in the list belongs to the installed file, while
        // the one in the md5 file belongs to the archive; the two are never the same thing.
        const std::string l_sBase = a_sFile.substr(0, a_sFile.size() - 4);
        qdv::test::TempInstall l_temp;
        ASSERT_TRUE(qdv::test::WriteZip(l_temp.Path("a.zip"), a_members));
        const std::string l_bytes = l_temp.ReadFile("a.zip");
        Serve(l_sBase + ".zip", l_bytes);
        Serve(l_sBase + ".md5", m_signer.Sign(Md5(l_bytes) + "\n"));
    }
    // The mark "<filename>" is ten characters long, hence the 10. Should the text lose its mark,
    // find() returns npos and replace() throws, so the test fails loudly.
    std::string Installed() { return Text(2153).replace(Text(2153).find("<filename>"), 10, "Castle Keep"); }

    std::vector<OfferTexts> m_offers;
    int m_nNeverNotify = 0;
    bool m_bTake = true;
    std::string m_sModule = "the castle module";
};

// The file is put into modules and its archive stays in temp. The second call compares the digest
// of the installed file with the listed one, finds them equal and asks nothing.
TEST_F(OptionalContent, TakenPackageIsInstalledAndThenNoLongerOffered)
{
    ListPackage("castle.mod", Md5(m_sModule), {{"modules/castle.mod", m_sModule}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english")) << LogFile();
    ASSERT_EQ(m_offers.size(), 1u);
    EXPECT_EQ(m_offers[0][kOfferMessage].toStdString(),
              Text(2154).replace(Text(2154).find("<filename>"), 10, "Castle Keep"));
    EXPECT_EQ(m_offers[0][kOfferAddress], QStringLiteral("https://store.example/castle"));
    EXPECT_EQ(m_offers[0][kOfferSizeLine].toStdString(), Text(2142) + "1 MB");
    EXPECT_EQ(m_offers[0][kOfferTimeLine].toStdString(), Text(2155) + "2 min");
    EXPECT_EQ(m_install.ReadFile("modules/castle.mod"), m_sModule);
    EXPECT_TRUE(m_install.Exists("temp/castle.zip"));
    EXPECT_TRUE(Contains(LogFile(), Installed())) << LogFile();
    EXPECT_FALSE(Contains(LogFile(), Text(2156)));
    // Present with the listed digest: not offered again.
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(m_offers.size(), 1u);
    EXPECT_TRUE(Contains(LogFile(), Text(2156)));
}

TEST_F(OptionalContent, NeverNotifyKeepsTheDeclinedDigestUntilTheServerListsANewOne)
{
    ListPackage("castle.mod", Md5(m_sModule), {{"modules/castle.mod", m_sModule}});
    m_bTake = false;
    m_nNeverNotify = 1;
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    ASSERT_EQ(m_offers.size(), 1u);
    std::string l_sStored;
    // The choice is kept per file name, with the declined digest as its value. That is how a later
    // list with another digest for the same name counts as new and is offered again, while the
    // same digest stays quiet.
    ASSERT_TRUE(ReadRegistryString(m_pUpdater->SettingsKey() + "\\OptionalFiles", "castle.mod", l_sStored));
    EXPECT_EQ(l_sStored, Md5(m_sModule));
    EXPECT_FALSE(m_install.Exists("modules/castle.mod"));
    // A declined package costs no download: only the list was fetched.
    EXPECT_FALSE(Requested("castle.zip"));
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(m_offers.size(), 1u);
    ListPackage("castle.mod", Md5(m_sModule + " 2"), {{"modules/castle.mod", m_sModule + " 2"}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(m_offers.size(), 2u);
}

// The ending decides what happens with a taken file. A text document is opened and not reported as
// installed; an ending with no folder of its own, .dat here, goes into the installation folder and
// opens nothing.
TEST_F(OptionalContent, ADocumentIsOpenedAndAnUnknownEndingLandsInTheInstallationItself)
{
    ListPackage("readme.txt", Md5("read me"), {{"docs/readme.txt", "read me"}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(g_openedDocuments, std::vector<std::string>{m_install.Path("docs/readme.txt")});
    EXPECT_FALSE(Contains(LogFile(), Installed()));
    ListPackage("extra.dat", Md5("extra"), {{"extra.dat", "extra"}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(m_install.ReadFile("extra.dat"), "extra");
    EXPECT_EQ(m_offers.size(), 2u);
    EXPECT_EQ(g_openedDocuments.size(), 1u);
}

TEST_F(OptionalContent, AnArchiveLeavingTheInstallationOrANameWithAFolderInstallsNothing)
{
    const std::string l_sOutside = m_install.Path("..") + "/qdv_optional_outside";
    std::filesystem::remove_all(l_sOutside);
    // One member tries to leave the installation and the other is fine. The package as a whole
    // counts as failed, so the document is not opened even though it could have been unpacked. The
    // step itself still returns true: one bad package does not fail the run.
    ListPackage("notes.txt", Md5("n"), {{"../qdv_optional_outside", "x"}, {"docs/notes.txt", "n"}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_FALSE(std::filesystem::exists(l_sOutside));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2098) + "notes.zip"));
    EXPECT_TRUE(g_openedDocuments.empty());
    ListPackage("castle.mod", Md5(m_sModule), {{"../qdv_optional_outside", "x"}});
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_FALSE(std::filesystem::exists(l_sOutside));
    EXPECT_FALSE(Contains(LogFile(), Installed()));
    // A list that names a folder for its file is not followed there.
    Serve("qdv_pc_english_optional_content.txt",
          m_signer.Sign("[Key Files]\nfile1=../x.mod\n[file1]\n[MD5]=00112233445566778899aabbccddeeff\n"
                        "[Package Name]=X\n[URL]=https://x.example\n[Size]=1\n[Time]=1\n"));
    // Remembers the count so far, because the two packages above were offered and only a further
    // offer would be wrong. The name with a folder is skipped before the user is asked.
    const size_t l_nOffers = m_offers.size();
    ASSERT_TRUE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_EQ(m_offers.size(), l_nOffers);
    EXPECT_TRUE(Contains(LogFile(), "!!Optional content with a path in its name skipped: ../x.mod"));
}

TEST_F(OptionalContent, AListThatCannotBeFetchedEndsTheOffer)
{
    // Neither the version server nor the HTTP server has a list here. The step returns false and
    // tells of it in the log, without an offer.
    EXPECT_FALSE(m_pPatcher->GetOptionalContent("english"));
    EXPECT_TRUE(Contains(LogFile(), Text(2152)));
    EXPECT_TRUE(m_offers.empty());
}


// ---- how a run reaches the patch server ---------------------------------------------------------

constexpr const char* kClaims = "User claims they are always connected, so we assume they are.";
constexpr const char* kGameStep = "PatchUpdateGame starting...";

// One way into a run: what the settings, the keys, the network and the game folder say, and which
// steps and log lines have to follow. bSelfUpdate tells whether the self-update is tried, not
// whether it succeeds; that is up to bListServed.
struct DecisionCase {
    const char* pName;
    const char* pInternetConnect;  // the setting
    const char* pIniConnection;    // [Config] Connection of qdv.ini; null: no such file
    bool bShift;
    bool bConnected;     // what the connection test finds
    bool bLocalArchive;  // a patch archive for the installed version in the game folder
    bool bListServed;    // the autopatcher list is there: the self-update succeeds
    // The first entry has a second use: the test takes the "claims" line to be expected exactly
    // when it stands here in first place.
    std::vector<const char*> lines;  // the run's lines, in this order
    bool bSelfUpdate;
    bool bGameStep;
};
void PrintTo(const DecisionCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.pName;
}

class UpdateDecision : public PatchApplicationArchive, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(UpdateDecision, LogsTheDecisionAndTakesItsStep)
{
    const DecisionCase& l_case = GetParam();
    InstallEngine(QDV_PATCH_ENGINE);
    ASSERT_TRUE(m_install.WriteFile(kStubProgram, qdv::test::VersionedProgram("1.0.4.0", "1")));
    // Without this list the self-update cannot succeed, so leaving it out is how a case makes that
    // step fail.
    if (l_case.bListServed) {
        std::string l_sEngine;
        GetFileDigestText(m_install.Path(kPatchEngineFile), l_sEngine);
        Serve("qdv_pc_autopatch.txt", m_signer.Sign("latestautopatcherversion = 1.00\nlateststubversion = 1.04\n"
                                                    "libqdvpatch.so = " + l_sEngine + "\n"));
    }
    if (l_case.bLocalArchive) {
        MakeArchive();
    }
    m_pUpdater->WriteSetting("Internet Connect", l_case.pInternetConnect);
    if (l_case.pIniConnection != nullptr) {
        ASSERT_TRUE(m_install.WriteFile("qdv.ini", std::string("[Config]\nConnection=") + l_case.pIniConnection + "\n"));
    }
    m_pUpdater->m_runModifiers = l_case.bShift ? Qt::KeyboardModifiers(Qt::ShiftModifier) : Qt::NoModifier;
    if (l_case.bConnected) {
        m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u, 0xC0A80002u}; };
    } else {
        m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u}; };
    }
    m_prompter.Answer(qdv::forms::Answer::kOk);  // the notes of a patch that gets applied
    const bool l_bDone = RunUpdate(*m_pUpdater, *m_pFetcher, *m_pPatcher);
    const std::string l_sLog = LogFile();
    size_t l_nAt = 0;
    for (const char* l_pLine : l_case.lines) {
        // Each search starts where the last line was found, so the lines must appear in the given
        // order, with other lines allowed between them.
        const size_t l_nFound = l_sLog.find(l_pLine, l_nAt);
        ASSERT_NE(l_nFound, std::string::npos) << l_pLine << "\n" << l_sLog;
        l_nAt = l_nFound;
    }
    EXPECT_EQ(Contains(l_sLog, kClaims), std::string(l_case.lines[0]) == kClaims);
    // The version server never answers here, so an attempt at the self-update shows as a request
    // for the list over HTTP, even when the list is not there.
    EXPECT_EQ(Requested(kAutopatcherList), l_case.bSelfUpdate);
    EXPECT_EQ(Contains(l_sLog, kGameStep), l_case.bGameStep);
    if (!l_case.bGameStep) {
        EXPECT_FALSE(l_bDone);  // the dialog goes back to ready
    }
    // Only with a local archive is the end of the game step known. In the other cases no game list
    // is served, so just the start of the step is checked.
    if (l_case.bLocalArchive && l_case.bGameStep) {
        EXPECT_TRUE(l_bDone) << l_sLog;
        EXPECT_EQ(m_install.ReadFile("new2.txt"), "second new file");
    }
}

// A setting, the game's own settings or Shift each make the run count as connected without a test.
// The self-update is left out in one case only: not connected but with a local archive. After a
// failed self-update the game step still runs when there is a local archive to apply, and
// otherwise the run ends.
INSTANTIATE_TEST_SUITE_P(
    Run, UpdateDecision,
    ::testing::Values(
        DecisionCase{"InternetConnectSetting", "1", nullptr, false, false, false, true,
                     {kClaims, "PatchUpdateAutopatcher returned success. Connection Detected. No local patch file.",
                      kGameStep},
                     true, true},
        DecisionCase{"ConnectionInTheGameSettings", "0", "1", false, false, false, true, {kClaims, kGameStep}, true,
                     true},
        DecisionCase{"ShiftHeld", "0", nullptr, true, false, false, true, {kClaims, kGameStep}, true, true},
        DecisionCase{"ClaimedButTheSelfUpdateFails", "1", nullptr, false, false, false, false,
                     {kClaims, "PatchUpdateAutopatcher returned failure. Connection Detected. No local patch file."},
                     true, false},
        DecisionCase{"ConnectedWithoutArchive", "0", "0", false, true, false, true,
                     {"User is connected.",
                      "PatchUpdateAutopatcher returned success. Connection Detected. No local patch file.", kGameStep},
                     true, true},
        // A connected run checks the updater's parts, the patch engine among them, before it
        // patches from a local archive.
        DecisionCase{"ConnectedWithArchive", "0", nullptr, false, true, true, true,
                     {"User is connected.",
                      "PatchUpdateAutopatcher returned success. Connection Detected. Local patch file.", kGameStep},
                     true, true},
        // The server does not answer: the local archive is applied as without a connection.
        DecisionCase{"ConnectedWithArchiveSelfUpdateFails", "0", nullptr, false, true, true, false,
                     {"User is connected.",
                      "PatchUpdateAutopatcher returned failure. Connection Detected. Local patch file.", kGameStep},
                     true, true},
        DecisionCase{"NotConnectedWithArchive", "0", nullptr, false, false, true, false,
                     {"User is not connected.", kGameStep}, false, true},
        DecisionCase{"NotConnectedNoArchiveSelfUpdateFails", "0", nullptr, false, false, false, false,
                     {"User is not connected.", "Unable to detect user's autodialer setting.",
                      "PatchUpdateAutopatcher failed."},
                     true, false},
        DecisionCase{"NotConnectedNoArchiveSelfUpdateSucceeds", "0", nullptr, false, false, false, true,
                     {"User is not connected.", "Unable to detect user's autodialer setting.", kGameStep}, true,
                     true}),
    [](const ::testing::TestParamInfo<DecisionCase>& a_info) { return std::string(a_info.param.pName); });

// ---- runs of the dialog -------------------------------------------------------------------------

// The dialog's own run over this installation: the server settings file, the updater current.
class DialogRun : public PatchApplicationArchive {
protected:
    void SetUp() override
    {
        PatchApplicationArchive::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        ASSERT_TRUE(m_install.WriteFile(kStubProgram, qdv::test::VersionedProgram("1.0.4.0", "1")));
        // Makes the run count as connected whatever network the machine has, since the dialog's
        // run offers no place here to set the interfaces.
        m_pUpdater->WriteSetting("Internet Connect", "1");
        m_pUpdater->WriteSetting("Debug", "1");
        // Waits of the dialog's run are only noted, so a test can compare them and need not sit
        // through them.
        m_pUpdater->runSleepMs = [this](int a_nMs) { m_runWaits.push_back(a_nMs); };
    }

    void WriteServerSettings(uint16_t a_nVersionPort)
    {
        ASSERT_TRUE(m_install.WriteFile(kServerSettingsFile, "[Server]\nPatchBase=" + m_settings.sPatchBase +
                                                                 "\nVersionHost=127.0.0.1\nVersionPort=" +
                                                                 std::to_string(a_nVersionPort) + "\nPublicKey=" +
                                                                 m_signer.PublicKey() + "\n"));
    }
    std::string AutopatcherList()
    {
        // Works out the digest of the engine installed at this moment, so call it after
        // InstallEngine. With an older digest the run would go and replace the engine.
        std::string l_sEngine;
        GetFileDigestText(m_install.Path(kPatchEngineFile), l_sEngine);
        return m_signer.Sign("latestautopatcherversion = 1.00\nlateststubversion = 1.04\nlibqdvpatch.so = " +
                             l_sEngine + "\n");
    }
    bool RunEnded()
    {
        // Handles events while waiting, which the worker needs to get its prompts answered. The
        // result is false when no run was started or it is not over after 60 seconds.
        return QTest::qWaitFor([&] { return Dialog().Run() != nullptr && !Dialog().Run()->Running(); }, 60000);
    }

    std::vector<int> m_runWaits;
};

// The nice values of this process's threads, by thread id.
std::map<int, int> ThreadNiceValues()
{
    std::map<int, int> l_values;
    for (const auto& l_entry : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream l_in(l_entry.path() / "stat");
        std::string l_sStat((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
        // The second field is the thread's name in parentheses, and the name may itself hold
        // blanks or a parenthesis. Counting fields from the last one avoids both. A thread that
        // ended since the folder was listed gives no text and is passed over.
        const size_t l_nEnd = l_sStat.rfind(')');
        if (l_nEnd == std::string::npos) {
            continue;
        }
        // After the name: state, then fifteen more fields, then the nice value.
        std::istringstream l_fields(l_sStat.substr(l_nEnd + 2));
        std::string l_sField;
        // The empty body is on purpose: each round overwrites l_sField, and the seventeenth word,
        // the state plus fifteen fields plus one, is the nice value left in it.
        for (int l_n = 0; l_n < 17 && (l_fields >> l_sField); ++l_n) {
        }
        l_values[std::stoi(l_entry.path().filename().string())] = std::stoi(l_sField);
    }
    return l_values;
}

// Starts a run from the Update button and holds it inside the fake engine, so each test begins
// with a worker that is surely busy. Whatever the test does, the engine must be let go before the
// end.
class UpdateRunCancel : public DialogRun {
protected:
    void SetUp() override
    {
        DialogRun::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // The engine stops in the middle of the patch until the test lets it go on.
        InstallEngine(QDV_FAKE_ENGINE);
        MakeArchive();
        ASSERT_TRUE(m_install.WriteFile("fake.txt", "6 1\nwait\n7 a.bin\nresult 32769\n"));
        // Comes after InstallEngine because the list has to carry the fake engine's digest;
        // otherwise the self-update would try to replace it.
        Serve("qdv_pc_autopatch.txt", AutopatcherList());
        WriteServerSettings(qdv::test::ClosedUdpPort());
        Dialog().OnInitDialog();
        ASSERT_FALSE(Dialog().IsClosed());
        Dialog().show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
        QTest::mouseClick(Dialog().UpdateButton(), Qt::LeftButton);
        // Not just a started run: the waiting file shows that the worker is inside the engine
        // call, where a stop can take effect only at the next message.
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_install.Exists("fake.txt.waiting"); }, 60000)) << LogFile();
    }
    void TearDown() override
    {
        // A test that failed before writing this file would leave the worker waiting in the
        // engine, and taking down the dialog would then have to wait for it. Writing the file
        // twice does no harm.
        m_install.WriteFile("fake.txt.go", "1\n");
        DialogRun::TearDown();
    }
    QString CancelText() { return Dialog().CancelButton()->text(); }
};

TEST_F(UpdateRunCancel, TheFirstPressAsksTheRunToStopAndTheNextCloses)
{
    // The worker runs above the dialog's thread.
    const std::map<int, int> l_nice = ThreadNiceValues();
    // On Linux the first thread's id equals the process id, so this is the dialog's thread.
    const int l_nMain = l_nice.at(::getpid());
    int l_nLowest = l_nMain;
    for (const auto& [l_nThread, l_nValue] : l_nice) {
        l_nLowest = std::min(l_nLowest, l_nValue);
    }
    // Raising a thread's priority takes a right that ordinary users usually lack, so the value is
    // checked only for root. A lower nice value means a higher priority: from 0 the worker goes to
    // -2, and the maximum with -20 keeps the expectation within the system's limit.
    if (::geteuid() == 0) {
        EXPECT_EQ(l_nLowest, std::max(l_nMain - 2, -20));
    }
    const QString l_sBefore = CancelText();
    EXPECT_EQ(l_sBefore, m_pUpdater->Text(2002));
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    // The first press sets the request and leaves the button as it is; the window stays open and
    // the run ends by itself at the engine's next message.
    EXPECT_EQ(CancelText(), l_sBefore);
    EXPECT_TRUE(m_pUpdater->m_bStopRequest);
    EXPECT_FALSE(Dialog().IsClosed());
    // Enter never closes the window, during a run or after it.
    QTest::keyClick(&Dialog(), Qt::Key_Return);
    EXPECT_FALSE(Dialog().IsClosed());
    ASSERT_TRUE(m_install.WriteFile("fake.txt.go", "1\n"));
    ASSERT_TRUE(RunEnded());
    // A stopped run goes back to the ready state with the Update button enabled, so it can be
    // tried again. After a finished run the button stays disabled, as other tests check.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog().UpdateButton()->isEnabled(); }, 10000));  // state 0
    EXPECT_EQ(CancelText(), m_pUpdater->Text(2004));
    EXPECT_TRUE(Contains(m_install.ReadFile("fake.txt.out"), "\n6 1\n7 0\n"));
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2057)));
    EXPECT_FALSE(Contains(LogFile(), Text(2158)));
    QTest::keyClick(&Dialog(), Qt::Key_Enter);
    EXPECT_FALSE(Dialog().IsClosed());
    // No run is going on any more, so this press closes at once.
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    EXPECT_TRUE(Dialog().IsClosed());
}

TEST_F(UpdateRunCancel, ASecondPressClosesOnlyOnceTheWorkerHasStopped)
{
    // The first press asks the run to stop and the second asks for the window to close. Closing
    // now would take the dialog away from under a worker that still reports to it, so the wish is
    // kept until the worker is out.
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    QTest::mouseClick(Dialog().CancelButton(), Qt::LeftButton);
    // The worker is still inside the engine: the window stays until it is out.
    EXPECT_FALSE(Dialog().IsClosed());
    EXPECT_TRUE(Dialog().isVisible());
    EXPECT_TRUE(Dialog().Run()->Running());
    ASSERT_TRUE(m_install.WriteFile("fake.txt.go", "1\n"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog().IsClosed(); }, 60000));
    EXPECT_FALSE(Dialog().Run()->Running());
    EXPECT_FALSE(Dialog().isVisible());
    EXPECT_TRUE(Contains(LogFile(), "!!" + Text(2057)));
}

// ---- a whole run, as the game client starts it --------------------------------------------------

// Once an offer is up, notes its texts and takes it with "Get It Now".
void TakeTheNextOffer(QStringList& r_shown)
{
    // The offer is a modal window with an event loop of its own, and the test's code does not get
    // on while it is open. A timer in the same thread still fires in that loop and can press the
    // button. r_shown has to live until the offer has been taken.
    auto* l_pTimer = new QTimer(QCoreApplication::instance());
    l_pTimer->setInterval(5);
    QObject::connect(l_pTimer, &QTimer::timeout, l_pTimer, [l_pTimer, &r_shown] {
        // Gives null when no modal window is up or when it is another kind of window, so the timer
        // simply tries again 5 ms later.
        auto* l_pOffer = dynamic_cast<COptionalContentDlg*>(QApplication::activeModalWidget());
        if (l_pOffer == nullptr || !l_pOffer->isVisible()) {
            return;
        }
        r_shown << l_pOffer->windowTitle() << l_pOffer->MessageBox()->toPlainText() << l_pOffer->SizeLabel()->text();
        // Stopped before the click, since the click can run further events and the timer must not
        // fire a second time. The title, message and size are read first for the same reason:
        // after the click the window is on its way out.
        l_pTimer->stop();
        l_pTimer->deleteLater();
        QTest::mouseClick(l_pOffer->OkButton(), Qt::LeftButton);
    });
    l_pTimer->start();
}

// Adds a version server that answers and an FTP server, so the lists and the archive can travel
// the ways the other fixtures leave out.
class UpdateEndToEnd : public DialogRun {
protected:
    qdv::test::LoopbackVersionServer m_version;
    qdv::test::LoopbackFtpServer m_ftp;
};

TEST_F(UpdateEndToEnd, TheGameClientsStartPatchesOffersContentAndStartsTheGame)
{
    // An installation at 1.68.8099 with the real patch engine; the splash program records its start.
    InstallEngine(QDV_PATCH_ENGINE);
    const std::string l_sArchive = MakeArchive();
    const std::string l_archive = m_install.ReadFile(l_sArchive);
    // Only the servers have the archive now, so the run has to find it in the list and download
    // it.
    ASSERT_EQ(::unlink(m_install.Path(l_sArchive).c_str()), 0);
    const std::string l_sScript = "#!/bin/sh\necho \"$0 $*\" >> '" + m_install.Path("boots.txt") + "'\n";
    ASSERT_TRUE(m_install.WriteFile("qdboot", l_sScript));
    ASSERT_EQ(::chmod(m_install.Path("qdboot").c_str(), 0755), 0);
    WriteServerSettings(m_version.Port());

    // The lists come from the version server, signed; the digests and packages over HTTP and FTP.
    m_version.SetAnswerFor(BuildVersionRequest(kAutopatcherRequest), "VPSU" + AutopatcherList());
    const std::string l_sHttpSite = m_settings.sPatchBase;
    const std::string l_sFtpSite = "ftp://" + m_ftp.HostPort() + "/patch";
    // The list names two sites with the same archive, one over FTP and one over HTTP. Which of
    // them is taken is up to the fetcher, so further down the test accepts either.
    m_version.SetAnswerFor(BuildVersionRequest(GameInfoRequest("pc", "english")),
                           "VPSU" + m_signer.Sign("latestgameversion = 1.69.8109\nsite = " + l_sFtpSite +
                                                  "\nsite = " + l_sHttpSite + "\n"));
    Serve("qdv_pc_english_from1688099_to1698109.md5", m_signer.Sign(Md5(l_archive) + "\n"));
    m_ftp.Serve("/patch/" + l_sArchive, l_archive);
    Serve(l_sArchive, l_archive);
    const std::string l_sModule = "the castle module";
    m_version.SetAnswerFor(BuildVersionRequest(OptionalContentRequest("pc", "english")),
                           "VPSU" + m_signer.Sign("[Key Files]\nfile1=castle.mod\n[file1]\n[MD5]=" + Md5(l_sModule) +
                                                  "\n[Package Name]=Castle Keep\n[URL]=https://store.example/castle\n"
                                                  "[Size]=1 MB\n[Time]=2 min\n"));
    std::string l_package;
    {
        // A temporary installation is the current one while it lasts: only for the package.
        qdv::test::TempInstall l_packages;
        ASSERT_TRUE(qdv::test::WriteZip(l_packages.Path("castle.zip"), {{"modules/castle.mod", l_sModule}}));
        l_package = l_packages.ReadFile("castle.zip");
    }
    Serve("castle.md5", m_signer.Sign(Md5(l_package) + "\n"));
    Serve("castle.zip", l_package);

    // Goes through the real reading of the command line, so the options are those the game
    // client's start would give.
    ReadCommandLine({"-internal"}, m_options);
    QStringList l_shown;
    // Has to be in place before the run begins, because nobody else would answer the offer and the
    // run would wait in it.
    TakeTheNextOffer(l_shown);
    m_prompter.Answer(qdv::forms::Answer::kOk);  // the patch notes
    Dialog().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog()));
    // With these options the dialog starts the run from here, without a press of the Update
    // button.
    Dialog().OnInitDialog();
    // The run began at once.
    ASSERT_NE(Dialog().Run(), nullptr);
    ASSERT_TRUE(RunEnded());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Dialog().CancelButton()->text() == m_pUpdater->Text(2004); }, 10000));
    EXPECT_FALSE(Dialog().UpdateButton()->isEnabled()) << LogFile();  // finished

    // Each list came from the version server.
    const std::vector<std::string> l_requests = m_version.Requests();
    for (const char* l_sRequest : {kAutopatcherRequest, "pc_english", "pc_english_optional_content"}) {
        EXPECT_NE(std::find(l_requests.begin(), l_requests.end(), BuildVersionRequest(l_sRequest)), l_requests.end())
            << l_sRequest;
    }
    // The version server answered, so the way over HTTP that the other tests rely on must not have
    // been used.
    EXPECT_FALSE(Requested(kAutopatcherList));
    EXPECT_TRUE(Contains(LogFile(), "PatchUpdateAutopatcher returned success. Connection Detected. No local patch file."));
    // The archive was fetched from a site of the list, checked and applied by the real engine.
    const std::vector<std::string> l_commands = m_ftp.Commands();
    const bool l_bByFtp = std::find(l_commands.begin(), l_commands.end(), "RETR " + l_sArchive) != l_commands.end();
    EXPECT_TRUE(l_bByFtp || Requested(l_sArchive));
    EXPECT_EQ(m_install.ReadFile("qdclient"), qdv::test::VersionedProgram("1.6.9.0", "08109"));
    EXPECT_TRUE(m_install.ReadFile("data/game.bif") == m_newData);
    EXPECT_EQ(m_install.ReadFile("new2.txt"), "second new file");
    EXPECT_EQ(m_install.ReadFile("qdvpatch.ini"), "[Patch]\r\n");
    std::string l_sVersion;
    ReadRegistryString(m_pUpdater->InstallKey(), "Version", l_sVersion);
    EXPECT_EQ(l_sVersion, "1.69");
    // The offer of the module, taken; the module holds the listed digest.
    ASSERT_EQ(l_shown.size(), 3);
    EXPECT_EQ(l_shown[0], m_pUpdater->Text(2147));
    EXPECT_TRUE(l_shown[1].contains(QStringLiteral("Castle Keep")));
    EXPECT_EQ(Md5(m_install.ReadFile("modules/castle.mod")), Md5(l_sModule));
    // "Done" in green, then the game: the splash program started, the process replaced by the client.
    bool l_bDone = false;
    for (const auto& [l_sLine, l_colour] : PaneLines()) {
        // Looks for text and colour in the same line. A "Done" in another colour, or another line
        // in green, would not count.
        l_bDone = l_bDone || (l_sLine == m_pUpdater->Text(2158) && l_colour == kLogGreen);
    }
    EXPECT_TRUE(l_bDone);
    EXPECT_EQ(WaitForFile("boots.txt"), m_install.Path("qdboot") + " \n");
    ASSERT_EQ(g_replacements.size(), 1u);
    EXPECT_EQ(g_replacements[0], (std::vector<std::string>{m_install.Path("qdclient"), "qdclient"}));
    // A single wait before the game starts. A lock still held would have added waits of 500 ms, as
    // the lock tests show.
    EXPECT_EQ(m_runWaits, std::vector<int>{2000});  // the game's lock was free at once
    EXPECT_EQ(m_options.pGameLock, nullptr);
    EXPECT_EQ(m_options.pEditorLock, nullptr);
}

}  // namespace applying_test
