// The updater's fetching: file digests, signed server texts and list readers, the version query,
// the connection test and the downloads, against loopback servers the tests start.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ostream>

#include <atomic>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "patcherfixture.h"
#include "platform/inet.h"
#include "platform/secret.h"
#include "qdpatcher/detailprogress.h"
#include "qdpatcher/download.h"
#include "qdpatcher/filedigest.h"
#include "qdpatcher/patchlists.h"
#include "qdpatcher/versionquery.h"
#include "testsupport/loopbackservers.h"

namespace fetching_test {

using namespace qdv::patcher;
using qdv::test::HttpAnswer;

// A plain search that minds upper and lower case, so log texts in the tests have to match letter
// for letter.
bool Contains(const std::string& a_sText, const std::string& a_sPart)
{
    return a_sText.find(a_sPart) != std::string::npos;
}

// Gives every suite here an installation, two loopback servers, a signing key and a Fetcher joined
// to them. The outside world enters through the fetcher's hooks (sleep, free space, echo,
// interfaces), which a test replaces to fix what the fetcher sees.
class Fetching : public qdv::test::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        MakeInstallation();
        ASSERT_TRUE(m_install.MakeDir("logs"));
        ASSERT_TRUE(m_install.MakeDir("temp"));
        m_pUpdater->Log().SetDebugMode(true);
        // List names are appended to this base, so the tests serve them under "/patch/", as in
        // "/patch/qdv_pc_english.txt". The port is the one the loopback server got, hence
        // HostPort().
        m_settings.sPatchBase = "http://" + m_http.HostPort() + "/patch/";
        m_settings.sVersionHost = "127.0.0.1";
        m_settings.nVersionPort = m_version.Port();
        m_settings.sPublicKey = m_signer.PublicKey();
        m_settings.nVersionTimeoutMs = 600;
        m_pQuery = std::make_unique<qdv::patcher::VersionQuery>(m_pUpdater->Log());
        MakeFetcher();
    }

    void TearDown() override
    {
        // The fetcher was built on the query, and both on parts of the updater. They go in the
        // opposite order, before the base fixture takes down what they use.
        m_pFetcher.reset();
        m_pQuery.reset();
        PatcherTest::TearDown();
    }

    // Builds a new fetcher with the current m_settings. Hooks a test had set belong to the old
    // object and are lost, so they have to be set again after this call.
    void MakeFetcher()
    {
        m_pFetcher = std::make_unique<Fetcher>(*m_pUpdater, *m_pQuery, m_settings);
        // Waits take a tenth of the time asked for: 200 ms become 20 ms, and anything under 10 ms
        // becomes no wait at all.
        m_pFetcher->sleepMs = [](int a_nMs) { std::this_thread::sleep_for(std::chrono::milliseconds(a_nMs / 10)); };
        m_pFetcher->onDetailPercent = [this](int a_nPercent) { m_percents.push_back(a_nPercent); };
        // One tebibyte is always reported as free, so downloads do not depend on the disk of the
        // machine. The disk space test puts its own number here.
        m_pFetcher->freeSpace = [](uint64_t& r_nBytes) {
            r_nBytes = 1ull << 40;
            return true;
        };
    }

    // Reads the whole log anew at each call. A line found may therefore stem from an earlier step
    // of the same test, not only from the last one.
    std::string LogFile() { return m_install.ReadFile(kLogFile); }
    std::string Local(const std::string& a_sName) { return m_install.Path("temp/" + a_sName); }
    static std::string Md5Of(const std::string& a_sBytes);

    qdv::test::LoopbackHttpServer m_http;
    qdv::test::LoopbackVersionServer m_version;
    qdv::test::TestSigner m_signer;
    ServerSettings m_settings;
    std::unique_ptr<qdv::patcher::VersionQuery> m_pQuery;
    std::unique_ptr<Fetcher> m_pFetcher;
    std::vector<int> m_percents;
};

// Takes the digest from GetFileDigestText itself, in lower case; the fixed digests of
// FileDigestRfc are what pins that function down. The bytes go to a folder of their own, so the
// test's installation stays as it is.
std::string Fetching::Md5Of(const std::string& a_sBytes)
{
    qdv::test::TempInstall l_temp;
    l_temp.WriteFile("f", a_sBytes);
    std::string l_sText;
    GetFileDigestText(l_temp.Path("f"), l_sText);
    return l_sText;
}

// The suites, each over the same installation and servers.
class FileDigest : public Fetching {};
class PatchServerLists : public Fetching {};
class SignedTexts : public Fetching {};
// Inside this namespace the suite's name hides qdv::patcher::VersionQuery. That is why the fixture
// writes the patcher's class with its full name.
class VersionQuery : public Fetching {};
class DownloadLayer : public Fetching {};
class InetLayer : public Fetching {};

// ---- digests ------------------------------------------------------------------------------------

struct RfcCase {
    const char* pName;
    const char* pMessage;
    // Lower-case hex, as GetFileDigestText writes it. The test makes the upper-case form from it.
    const char* pDigest;
};

// GoogleTest finds this function through the argument's type and prints the case's name with a
// failure, not the bytes of the struct.
void PrintTo(const RfcCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

// Fetching is already a GoogleTest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class FileDigestRfc : public Fetching, public ::testing::WithParamInterface<RfcCase> {};

TEST_P(FileDigestRfc, UpperFromTheCheckLowerFromTheText)
{
    ASSERT_TRUE(m_install.WriteFile("m.bin", GetParam().pMessage));
    std::string l_sUpper = GetParam().pDigest;
    for (char& l_c : l_sUpper) {
        // The cast to unsigned char comes first because toupper is undefined for negative values
        // other than EOF.
        l_c = static_cast<char>(std::toupper(static_cast<unsigned char>(l_c)));
    }
    std::string l_sText;
    // The text returned is the file's digest, not a copy of the expectation: it comes out in upper
    // case here and, with the last argument true, in lower case below.
    EXPECT_EQ(CheckFileDigest(m_install.Path("m.bin"), l_sUpper, l_sText), 1);
    EXPECT_EQ(l_sText, l_sUpper);
    EXPECT_EQ(GetFileDigestText(m_install.Path("m.bin"), l_sText), 1);
    EXPECT_EQ(l_sText, GetParam().pDigest);
    // The builder's copy writes lower case and a lower-case expectation matches too.
    EXPECT_EQ(CheckFileDigest(m_install.Path("m.bin"), GetParam().pDigest, l_sText, true), 1);
    EXPECT_EQ(l_sText, GetParam().pDigest);
}

// The 80 digits are longer than one 64-byte MD5 block, so this case carries the state from one
// block to the next. The other messages fit into one.
INSTANTIATE_TEST_SUITE_P(
    FileDigest, FileDigestRfc,
    ::testing::Values(RfcCase{"Empty", "", "d41d8cd98f00b204e9800998ecf8427e"},
                      RfcCase{"A", "a", "0cc175b9c0f1b6a831c399e269772661"},
                      RfcCase{"Abc", "abc", "900150983cd24fb0d6963f7d28e17f72"},
                      RfcCase{"MessageDigest", "message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
                      RfcCase{"Alphabet", "abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
                      RfcCase{"Digits80",
                              "1234567890123456789012345678901234567890123456789012345678901234567890123456789"
                              "0",
                              "57edf4a22be3c955ac49da2e2107b67a"}),
    [](const auto& a_info) { return std::string(a_info.param.pName); });

TEST_F(FileDigest, ExpectationsFailClosedWithoutReadingTheFile)
{
    ASSERT_TRUE(m_install.WriteFile("abc", "abc"));
    std::string l_sText;
    // A line end after the expected digest is allowed, as a digest read from a text file may carry
    // one.
    EXPECT_EQ(CheckFileDigest(m_install.Path("abc"), "900150983cd24fb0d6963f7d28e17f72\r\n", l_sText), 1);
    // Only the last digit differs, 3 for 2. The check fails, yet the text still tells the digest
    // that was found.
    EXPECT_EQ(CheckFileDigest(m_install.Path("abc"), "900150983CD24FB0D6963F7D28E17F73", l_sText), 0);
    EXPECT_EQ(l_sText, "900150983CD24FB0D6963F7D28E17F72");
    // Unusable expectations fail even for a missing file, whose text would otherwise tell.
    for (const char* l_pExpected : {"900150983cd24fb0 6963f7d28e17f72", "", "900150983cd24fb0d6963f7d28e17f7"}) {
        // The first expectation has a blank where a digit belongs, and the last has 31 characters
        // in place of 32. The cleared text shows that the file was not even tried.
        EXPECT_EQ(CheckFileDigest(m_install.Path("missing"), l_pExpected, l_sText), 0) << l_pExpected;
        EXPECT_EQ(l_sText, "") << l_pExpected;
    }
    EXPECT_EQ(CheckFileDigest(m_install.Path("missing"), "900150983cd24fb0d6963f7d28e17f72", l_sText), 0);
    EXPECT_EQ(l_sText, "Could not open file.");
    EXPECT_EQ(GetFileDigestText(m_install.Path("missing"), l_sText), 0);
    EXPECT_EQ(l_sText, "Could not open file.");
}

TEST_F(FileDigest, ReadErrorMidFileFails)
{
    // Three times the read size makes sure of a second read in the middle of the file, which is
    // the one made to fail.
    const std::string l_bytes(3 * kDigestReadSize, 'x');
    ASSERT_TRUE(m_install.WriteFile("big", l_bytes));
    // Taken before the reader is replaced, because GetFileDigestText goes through the same reader
    // and would fail as well.
    const std::string l_sDigest = Md5Of(l_bytes);
    int l_nReads = 0;
    SetDigestReaderForTests([&](int a_fd, void* a_pBuffer, size_t a_nSize) -> ssize_t {
        if (++l_nReads == 2) {
            errno = EIO;
            return -1;
        }
        return ::read(a_fd, a_pBuffer, a_nSize);
    });
    std::string l_sText;
    EXPECT_EQ(CheckFileDigest(m_install.Path("big"), l_sDigest, l_sText), 0);
    // The count starts again, so that the second read fails for this function too. Left as it was,
    // it would already be past 2 and the error would not come.
    l_nReads = 0;
    EXPECT_EQ(GetFileDigestText(m_install.Path("big"), l_sText), 0);
    // Puts the ordinary reader back. The lambda refers to l_nReads on this stack and must not be
    // called after the test ends. The check that follows passes with the same file and digest, so
    // the failures came from the read error alone.
    SetDigestReaderForTests(nullptr);
    EXPECT_EQ(CheckFileDigest(m_install.Path("big"), l_sDigest, l_sText), 1);
}

// ---- lists --------------------------------------------------------------------------------------

struct KeyCase {
    const char* pName;
    const char* pList;
    const char* pKey;
    const char* pValue;
};

void PrintTo(const KeyCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class PatchServerListsKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PatchServerListsKey, GetKeyValue)
{
    // The old content has to go even when the key is not found: the case "Missing" expects an
    // empty value, not "stale".
    std::string l_sValue = "stale";
    GetKeyValue(GetParam().pList, GetParam().pKey, l_sValue);
    EXPECT_EQ(l_sValue, GetParam().pValue);
}

// The key is searched as plain text. A blank at its end must be in the list too, so
// "latestautopatcherversion=1.24" does not match it, and "site" is found first inside "mysite". A
// line without an equals sign comes back whole, and a value ends before the carriage return.
INSTANTIATE_TEST_SUITE_P(
    PatchServerLists, PatchServerListsKey,
    ::testing::Values(KeyCase{"Stub", "lateststubversion = 1.04\n", "lateststubversion", "1.04"},
                      KeyCase{"KeyWithBlankNeedsBlank", "latestautopatcherversion=1.24\n", "latestautopatcherversion ", ""},
                      KeyCase{"KeyWithBlank", "latestautopatcherversion = 1.24\n", "latestautopatcherversion ", "1.24"},
                      KeyCase{"CarriageReturn", "site = http://a/b\r\nx=1\n", "site", "http://a/b"},
                      KeyCase{"InsideLongerWord", "mysite=1\nsite=2\n", "site", "1"},
                      KeyCase{"NoEquals", "latestgameversion 1.69\n", "latestgameversion", "latestgameversion 1.69"},
                      KeyCase{"Missing", "a=1\n", "b", ""}),
    [](const auto& a_info) { return std::string(a_info.param.pName); });

TEST_F(PatchServerLists, SitesInOrderAndNames)
{
    std::vector<std::string> l_sites;
    // "site two" has no equals sign and is left out here, whereas GetKeyValue would return such a
    // line. The other two keep the order of the list.
    GetKeyValues("site = ftp://one/p\r\nsite two\nsite=http://three/q\n", "site", l_sites);
    EXPECT_EQ(l_sites, (std::vector<std::string>{"ftp://one/p", "http://three/q"}));
    // A key that begins with a line end ends its own line; the readers still move on.
    std::vector<std::string> l_none;
    GetKeyValues("a\nb=1\nb=2", "\nb", l_none);
    EXPECT_TRUE(l_none.empty());
    std::string l_sTagged;
    // Both blocks hold the key, and the value expected is the 2 of the second: the tag is looked
    // for after the key's last occurrence.
    GetTaggedValue("\nk\n[MD5]=1\n\nk\n[MD5]=2", "\nk", "[MD5]", l_sTagged);
    EXPECT_EQ(l_sTagged, "2");
    // The dots are dropped from both versions and the language goes to lower case: 1.68.8099
    // becomes from1688099. The digest file differs from the archive only in its ending.
    const std::string l_sArchive = PatchArchiveName("pc", "English", "1.68.8099", "1.69.8109");
    EXPECT_EQ(l_sArchive, "qdv_pc_english_from1688099_to1698109.zip");
    EXPECT_EQ(DigestFileName(l_sArchive), "qdv_pc_english_from1688099_to1698109.md5");
    // Version texts become parts of file names. A semicolon, a slash, a blank or a dot at the
    // beginning is therefore refused, and digits parted by dots pass.
    for (const char* l_pBad : {"1.69.81;09", "", ".1", "1.6/../x", "1 .2"}) {
        EXPECT_FALSE(IsVersionText(l_pBad)) << l_pBad;
    }
    EXPECT_TRUE(IsVersionText("1.69.8109"));
}

TEST_F(PatchServerLists, OptionalContentList)
{
    const std::string l_sBlock10 = "[file10]\n[MD5]=aa\n[Package Name]=Ten\n[URL]=u10\n[Size]=1 MB\n[Time]=1 min\n";
    const std::string l_sBlock2 = "[file2]\n[MD5]=bb\n[Package Name]=Two\n[URL]=u2\n[Size]=2 MB\n";
    const std::string l_sList = "[Key Files]\nfile1=one.hak\nfile10=ten.hak\nfile2=two.hak\n" + l_sBlock10 + l_sBlock2;
    OptionalPackages l_packages;
    ParseOptionalContentList(l_sList, "[Key Files]", "file", l_packages);
    // file1's tags are read after the last "file1", which lies inside "[file10]"; file2 lacks [Time].
    EXPECT_EQ(l_packages.names, (std::vector<std::string>{"one.hak", "ten.hak"}));
    EXPECT_EQ(l_packages.digests, (std::vector<std::string>{"aa", "aa"}));
    EXPECT_EQ(l_packages.times, (std::vector<std::string>{"1 min", "1 min"}));
    OptionalPackages l_none;
    // The file is named among the keys but no block with its tags follows, so it is no package.
    ParseOptionalContentList("[Key Files]\nfile1=one.hak\n", "[Key Files]", "file", l_none);
    EXPECT_TRUE(l_none.names.empty());
}

TEST_F(PatchServerLists, GameInfoOverHttp)
{
    // The version server gives no answer in this test, so the list has to come over HTTP, which
    // the log line checked below confirms.
    m_version.SetAnswer("");
    m_settings.nVersionTimeoutMs = 100;
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 100);
    HttpAnswer l_list;
    // The key is written with capitals here and is still found. The site points back at the same
    // loopback server.
    l_list.body = m_signer.Sign("LatestGameVersion = 1.69.8109\nsite = http://" + m_http.HostPort() + "/files\n");
    m_http.Serve("/patch/qdv_pc_english.txt", l_list);
    HttpAnswer l_digest;
    // The digest file has blanks around an upper-case digest. What the caller gets is trimmed and
    // in lower case.
    l_digest.body = m_signer.Sign("  900150983CD24FB0D6963F7D28E17F72 \n");
    m_http.Serve("/patch/qdv_pc_english_from1688099_to1698109.md5", l_digest);

    std::string l_sInstalled = "1.68.8099", l_sNewest, l_sArchive, l_sDigest;
    std::vector<std::string> l_sites;
    // From 1.68.8099 installed and 1.69.8109 in the list the fetcher builds the archive's name,
    // then asks for the .md5 file of that name. Without the second text served above, there would
    // be no digest to return.
    ASSERT_TRUE(m_pFetcher->HttpGetLatestGameInfo("pc", "English", l_sInstalled, l_sNewest, l_sArchive, l_sDigest, l_sites));
    EXPECT_EQ(l_sNewest, "1.69.8109");
    EXPECT_EQ(l_sArchive, "qdv_pc_english_from1688099_to1698109.zip");
    EXPECT_EQ(l_sDigest, "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(l_sites, (std::vector<std::string>{"http://" + m_http.HostPort() + "/files"}));
    EXPECT_TRUE(Contains(LogFile(), "No Response from Patch Version Server. Doing an HTTP get."));

    // Equal versions fetch no digest.
    const size_t l_nRequests = m_http.Requests().size();
    l_sInstalled = "1.69.8109";
    l_sites.clear();
    // Emptied by hand, so that the check below can tell that the second call wrote no digest and
    // that the old one did not simply stay.
    l_sDigest.clear();
    ASSERT_TRUE(m_pFetcher->HttpGetLatestGameInfo("pc", "English", l_sInstalled, l_sNewest, l_sArchive, l_sDigest, l_sites));
    // The one additional request is the list itself; a digest request would make it two.
    EXPECT_EQ(m_http.Requests().size(), l_nRequests + 1);
    EXPECT_EQ(l_sDigest, "");

    // A latest version that is not digits and dots is refused.
    l_list.body = m_signer.Sign("latestgameversion = 1.69.81;09\n");
    m_http.Serve("/patch/qdv_pc_english.txt", l_list);
    l_sInstalled = "1.68.8099";
    EXPECT_FALSE(m_pFetcher->HttpGetLatestGameInfo("pc", "English", l_sInstalled, l_sNewest, l_sArchive, l_sDigest, l_sites));
}

// ---- signed texts -------------------------------------------------------------------------------

TEST_F(SignedTexts, OnlyTheKeysUnchangedTextPasses)
{
    const qdv::test::TestSigner l_signer;
    // A second signer with a key of its own: its public key must not accept what the first one
    // signed.
    const qdv::test::TestSigner l_other(9);
    const std::string l_sSigned = l_signer.Sign("site = http://a/b\n");
    std::string l_sBody;
    EXPECT_TRUE(qdv::secret::VerifySigned(l_sSigned, l_signer.PublicKey(), &l_sBody));
    EXPECT_EQ(l_sBody, "site = http://a/b\n");
    // The fetch adds a line end; that still passes.
    EXPECT_TRUE(qdv::secret::VerifySigned(l_sSigned + "\n", l_signer.PublicKey()));
    std::string l_sChanged = l_sSigned;
    l_sChanged[3] = 'X';
    // The body still holds the text of the successful check above. A failed check clears it, so a
    // caller cannot go on with unchecked text.
    EXPECT_FALSE(qdv::secret::VerifySigned(l_sChanged, l_signer.PublicKey(), &l_sBody));
    EXPECT_EQ(l_sBody, "");
    EXPECT_FALSE(qdv::secret::VerifySigned("site = http://a/b\n", l_signer.PublicKey()));
    EXPECT_FALSE(qdv::secret::VerifySigned(l_sSigned, l_other.PublicKey()));
    EXPECT_FALSE(qdv::secret::VerifySigned(l_sSigned, ""));
    // Only a line end may follow the signed text. A further line behind it, here a site of its
    // own, makes the whole text invalid.
    EXPECT_FALSE(qdv::secret::VerifySigned(l_sSigned + "site=x\n", l_signer.PublicKey()));
}

TEST_F(SignedTexts, AlteredListIsRefused)
{
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 100);
    HttpAnswer l_list;
    l_list.body = m_signer.Sign("lateststubversion = 1.04\n");
    // In the list's line, character 20 is the 1 of 1.04 (17 letters, blank, equals sign, blank).
    // The text still reads as a proper list, so only the signature can give the change away.
    l_list.body[20] = '5';
    m_http.Serve("/patch/qdv_pc_autopatch.txt", l_list);
    AutopatcherValues l_values;
    EXPECT_FALSE(m_pFetcher->HttpGetLatestAutopatcherInfo("English", l_values));
    EXPECT_TRUE(Contains(LogFile(), "!!The patch server's text is not correctly signed: qdv_pc_autopatch.txt"));
    // Nothing from the refused list reaches the values. Slot 1 is the stub's version and slot 9
    // the digest of the English configuration, as the accepted list below shows.
    EXPECT_EQ(l_values[1], "");
    l_list.body = m_signer.Sign("LatestStubVersion = 1.04\nlatestenglishconfigmd5 = ab\n");
    m_http.Serve("/patch/qdv_pc_autopatch.txt", l_list);
    EXPECT_TRUE(m_pFetcher->HttpGetLatestAutopatcherInfo("English", l_values));
    EXPECT_EQ(l_values[1], "1.04");
    EXPECT_EQ(l_values[9], "ab");
}

// ---- version query ------------------------------------------------------------------------------

TEST_F(VersionQuery, RequestDatagram)
{
    EXPECT_EQ(BuildVersionRequest("pc_autopatch"), "VPUSpc_autopatch");
    // Four bytes of tag and twelve of name. No terminating zero is sent.
    EXPECT_EQ(BuildVersionRequest("pc_autopatch").size(), 16u);
    // Each "QDV" in capitals is taken out, wherever it stands, and the lower-case one stays:
    // "QDVx_QDVqdv" leaves "x_qdv".
    EXPECT_EQ(BuildVersionRequest("QDVx_QDVqdv"), "VPUSx_qdv");
    std::string l_sText;
    // The answer's tag is VPSU, with the last letters the other way round than in the request's
    // VPUS, and its case does not matter. Fewer than four bytes count as short, and the request's
    // own tag is a wrong one.
    EXPECT_EQ(ReadVersionAnswer("vpsuabc", l_sText), AnswerKind::kText);
    EXPECT_EQ(l_sText, "abc");
    EXPECT_EQ(ReadVersionAnswer("VPSU", l_sText), AnswerKind::kEmpty);
    EXPECT_EQ(ReadVersionAnswer("VPS", l_sText), AnswerKind::kShort);
    EXPECT_EQ(ReadVersionAnswer("VPUSabc", l_sText), AnswerKind::kWrongTag);
}

// One datagram from the server and what must become of it: whether its text is stored, and the
// line the log shows. With bOtherPort the answer comes from a port other than the one asked.
struct AnswerCase {
    const char* pName;
    std::string answer;
    bool bOtherPort;
    bool bStored;
    const char* pLine;
};

void PrintTo(const AnswerCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.pName;
}

class VersionQueryAnswers : public Fetching, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(VersionQueryAnswers, OverLoopback)
{
    m_version.SetAnswer(GetParam().answer, GetParam().bOtherPort);
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 400);
    EXPECT_EQ(m_pQuery->QueryPatchVersion("pc_autopatch", 0), GetParam().bStored);
    // One query sends one datagram; it is not repeated when the answer is late or unusable.
    ASSERT_EQ(m_version.Requests().size(), 1u);
    EXPECT_EQ(m_version.Requests()[0], "VPUSpc_autopatch");
    // The four bytes of the tag are not stored. The condition also keeps substr(4) away from the
    // three-byte answer, for which it would throw.
    EXPECT_EQ(m_pQuery->Slot(0), GetParam().bStored ? GetParam().answer.substr(4) : std::string());
    EXPECT_TRUE(Contains(LogFile(), GetParam().pLine)) << LogFile();
}

// A bare tag is logged as received but stores nothing. The answer from the other port has a good
// tag and a text, yet it is passed over and the query runs into its time-out.
INSTANTIATE_TEST_SUITE_P(
    VersionQuery, VersionQueryAnswers,
    ::testing::Values(AnswerCase{"LowerTag", "vpsulateststubversion=1\n", false, true, "Received version information"},
                      AnswerCase{"TagOnly", "VPSU", false, false, "Received version information"},
                      AnswerCase{"ThreeBytes", "VPS", false, false, "!!Unknown response from patch server."},
                      AnswerCase{"OtherTag", "ABCDxyz", false, false, "!!Uknown message type received from patch server"},
                      AnswerCase{"OtherPort", "VPSUtext", true, false, "!!WSAETIMEDOUT "}),
    [](const auto& a_info) { return std::string(a_info.param.pName); });

TEST_F(VersionQuery, ClosedPortAndSlots)
{
    const uint16_t l_nClosed = qdv::test::ClosedUdpPort();
    // The 1000 ms are not what ends this query: the system reports the closed port with
    // ECONNREFUSED, and the log carries that error number.
    m_pQuery->SetServer("127.0.0.1", l_nClosed, 1000);
    EXPECT_FALSE(m_pQuery->QueryPatchVersion("pc_autopatch", 1));
    EXPECT_TRUE(Contains(LogFile(), "!!Unable to reach Patch Version Server " + std::to_string(ECONNREFUSED)));
    // A slot outside 0-3 sends nothing.
    m_version.SetAnswer("VPSUx");
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 300);
    // The thread's function is called directly, on the test's own thread. Slot 4 is one too far,
    // so it returns before anything is sent, though a server stands ready.
    EXPECT_EQ(m_pQuery->VersionQueryThread(4), 1);
    EXPECT_TRUE(m_version.Requests().empty());
}

TEST_F(VersionQuery, SignedAnswerSavesTheFetchWrongOneFallsBack)
{
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 1000);
    const std::string l_sGood = m_signer.Sign("lateststubversion = 1.04\n");
    m_version.SetAnswer("VPSU" + l_sGood);
    std::string l_sText;
    // An empty string means success; otherwise it is the message of the failure. The numbers are
    // the slot and the looks at it before HTTP is used.
    EXPECT_EQ(m_pFetcher->FetchSignedList("pc_autopatch", 0, 30, kAutopatcherList, l_sText), QString());
    EXPECT_EQ(l_sText, "lateststubversion = 1.04\n");
    EXPECT_TRUE(m_http.Requests().empty());

    std::string l_sBad = l_sGood;
    l_sBad[20] = '9';
    m_version.SetAnswer("VPSU" + l_sBad);
    HttpAnswer l_list;
    // Version 1.05 differs from the 1.04 of the datagram, so the text returned shows which of the
    // two ways it came.
    l_list.body = m_signer.Sign("lateststubversion = 1.05\n");
    m_http.Serve("/patch/qdv_pc_autopatch.txt", l_list);
    EXPECT_EQ(m_pFetcher->FetchSignedList("pc_autopatch", 0, 30, kAutopatcherList, l_sText), QString());
    EXPECT_EQ(l_sText, "lateststubversion = 1.05\n");
    EXPECT_EQ(m_http.Requests(), (std::vector<std::string>{"/patch/qdv_pc_autopatch.txt"}));
    EXPECT_TRUE(Contains(LogFile(), "!!The version server's answer is not correctly signed: pc_autopatch"));
}

TEST_F(VersionQuery, LooksOnlyWhileTheQueryMayStillAnswer)
{
    int l_nLooks = 0;
    // The fetcher sleeps once per look, so counting the sleeps counts the looks. This hook waits 5
    // ms whatever time was asked for.
    m_pFetcher->sleepMs = [&l_nLooks](int) {
        ++l_nLooks;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    HttpAnswer l_list;
    l_list.body = m_signer.Sign("lateststubversion = 1.04\n");
    m_http.Serve("/patch/qdv_pc_autopatch.txt", l_list);
    std::string l_sText;
    // A refused port ends the query at once: the list comes over HTTP without the looks waited out.
    m_pQuery->SetServer("127.0.0.1", qdv::test::ClosedUdpPort(), 1000);
    EXPECT_EQ(m_pFetcher->FetchSignedList("pc_autopatch", 0, 30, kAutopatcherList, l_sText), QString());
    EXPECT_EQ(l_sText, "lateststubversion = 1.04\n");
    EXPECT_LT(l_nLooks, 30);
    // A server that keeps silent may answer until the query's time-out: every look is taken.
    l_nLooks = 0;
    m_version.SetAnswer("");
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 600);
    EXPECT_EQ(m_pFetcher->FetchSignedList("pc_autopatch", 0, 30, kAutopatcherList, l_sText), QString());
    // Thirty looks of 5 ms take about 150 ms, well within the query's 600 ms. The query is thus
    // still open at the last look, and none may be left out.
    EXPECT_EQ(l_nLooks, 30);
}

TEST_F(VersionQuery, ThreadEndsByItsOwnTimeOut)
{
    m_version.SetAnswer("");
    m_pQuery->SetServer("127.0.0.1", m_version.Port(), 300);
    // The request's name is set before Start, because the thread begins with what it finds there.
    m_pQuery->SetRequest("pc_autopatch");
    const auto l_start = std::chrono::steady_clock::now();
    m_pQuery->Start(0);
    m_pQuery.reset();  // waits for the thread
    const auto l_elapsed = std::chrono::steady_clock::now() - l_start;
    // The query's own limit is 300 ms. The generous bound leaves room for a slow machine and still
    // catches a thread that waits without end.
    EXPECT_LT(l_elapsed, std::chrono::milliseconds(2000));
    EXPECT_TRUE(Contains(LogFile(), "!!WSAETIMEDOUT "));
    m_pQuery = std::make_unique<qdv::patcher::VersionQuery>(m_pUpdater->Log());
    // The old fetcher was built on the query just destroyed, so a new one is made on the new
    // query.
    MakeFetcher();
}

// ---- connection test ----------------------------------------------------------------------------

class ConnectionTest : public Fetching {
protected:
    void SetUp() override
    {
        // The base makes a fetcher with its own settings first. The changed patch base only counts
        // for the second one.
        Fetching::SetUp();
        m_settings.sPatchBase = "http://127.0.0.1/patch/";
        MakeFetcher();
        // One loopback address and one outside it, so the machine appears to have a network. The
        // hook is set after MakeFetcher, which would otherwise discard it.
        m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u, 0xC0A80002u}; };
    }
    // Answers every ping with the given delay and sends nothing. The time-out handed to the hook
    // is ignored, so the fetcher itself has to judge the delay.
    void EchoAfter(int a_nMs)
    {
        m_pFetcher->echo = [a_nMs](uint32_t, int, int& r_nMs) {
            r_nMs = a_nMs;
            return qdv::inet::EchoResult::kReply;
        };
    }
};

TEST_F(ConnectionTest, PingTimeoutAndDelay)
{
    m_pUpdater->WriteSetting("Ping Timeout", "200");
    // A setting of 200 is raised to the least allowed, 500. The two delays around it show the
    // edge: 499 counts as an answer, 500 already does not.
    EXPECT_EQ(m_pFetcher->PingTimeout(), 500);
    EchoAfter(499);
    EXPECT_TRUE(m_pFetcher->IsUserInternetConnected());
    EchoAfter(500);
    EXPECT_FALSE(m_pFetcher->IsUserInternetConnected());
    EXPECT_TRUE(Contains(LogFile(), "!!" + m_pUpdater->Text(2116).toStdString()));
    qdv::registry::DeleteValue(m_pUpdater->SettingsKey(), "Ping Timeout");
    // With the setting deleted, 1000 ms apply.
    EXPECT_EQ(m_pFetcher->PingTimeout(), 1000);
    EchoAfter(999);
    EXPECT_TRUE(m_pFetcher->IsUserInternetConnected());
}

TEST_F(ConnectionTest, OnlyLoopbackMeansNoConnection)
{
    m_pFetcher->interfaces = [] { return std::vector<uint32_t>{0x7F000001u}; };
    bool l_bPinged = false;
    m_pFetcher->echo = [&](uint32_t, int, int&) {
        l_bPinged = true;
        return qdv::inet::EchoResult::kReply;
    };
    EXPECT_FALSE(m_pFetcher->IsUserInternetConnected());
    // With no interface beyond loopback the answer is settled without a ping, although this one
    // would have been answered.
    EXPECT_FALSE(l_bPinged);
    const std::string l_sLog = LogFile();
    EXPECT_TRUE(Contains(l_sLog, "!!" + m_pUpdater->Text(2083).toStdString()));
    EXPECT_TRUE(Contains(l_sLog, "!!" + m_pUpdater->Text(2132).toStdString()));
}

TEST_F(ConnectionTest, IcmpRefusedKeepsListOrder)
{
    m_pFetcher->echo = [](uint32_t, int, int&) { return qdv::inet::EchoResult::kNotAvailable; };
    // A system that permits no ping says nothing about the network, so the connection is taken to
    // be there.
    EXPECT_TRUE(m_pFetcher->IsUserInternetConnected());
    EXPECT_TRUE(Contains(LogFile(), "Ping not available"));
    MakeFetcher();
    // MakeFetcher has dropped the hook above, so it is set a second time.
    m_pFetcher->echo = [](uint32_t, int, int&) { return qdv::inet::EchoResult::kNotAvailable; };
    const std::string l_sHost = m_http.HostPort();
    const std::vector<std::string> l_sites = {"http://" + l_sHost + "/c", "http://" + l_sHost + "/a",
                                              "http://" + l_sHost + "/b"};
    // None of these files is served, so the fetcher goes through all its sites. They are listed as
    // c, a, b, so that neither sorting by name nor reversing could give the expected order.
    EXPECT_FALSE(m_pFetcher->FtpGetPatchFile("f.zip", Local("f.zip"), l_sites, "900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(m_http.Requests(), (std::vector<std::string>{"/c/f.zip", "/a/f.zip", "/b/f.zip"}));
}

TEST_F(ConnectionTest, TheRealEchoAnswersOrSaysNotAvailable)
{
    int l_nMs = 0;
    const auto l_result = qdv::inet::Echo(0x7F000001u, 500, l_nMs);
    // Whether a program may send an ICMP echo depends on the system's rights, so both results are
    // right. Silence from loopback would not be.
    EXPECT_TRUE(l_result == qdv::inet::EchoResult::kReply || l_result == qdv::inet::EchoResult::kNotAvailable);
}

// ---- downloads ----------------------------------------------------------------------------------

TEST_F(DownloadLayer, SitesByDelay)
{
    const std::string l_sHost = m_http.HostPort();
    const std::vector<std::string> l_sites = {"http://" + l_sHost + "/a", "http://" + l_sHost + "/b",
                                              "http://" + l_sHost + "/c"};
    // Runs one download that fails everywhere, since no site has the file, and returns the paths
    // in the order they were tried.
    const auto l_run = [&](std::vector<int> a_delays) {
        // The hook stays in the fetcher after this lambda has returned, so the counter is shared,
        // not a local caught by reference. It hands the delays to the sites in the order they are
        // pinged.
        auto l_pNext = std::make_shared<size_t>(0);
        m_pFetcher->echo = [a_delays, l_pNext](uint32_t, int, int& r_nMs) {
            r_nMs = a_delays[(*l_pNext)++ % a_delays.size()];
            return qdv::inet::EchoResult::kReply;
        };
        // The server's list of requests grows over the whole test; what came before this run is
        // cut off.
        const size_t l_nBefore = m_http.Requests().size();
        EXPECT_FALSE(m_pFetcher->FtpGetPatchFile("f.zip", Local("f.zip"), l_sites, "900150983cd24fb0d6963f7d28e17f72"));
        const auto l_all = m_http.Requests();
        return std::vector<std::string>(l_all.begin() + static_cast<long>(l_nBefore), l_all.end());
    };
    // Site a gets 80 ms, b 20 and c 50, so b is tried first, then c, then a. Equal delays in the
    // next line keep the order of the list.
    EXPECT_EQ(l_run({80, 20, 50}), (std::vector<std::string>{"/b/f.zip", "/c/f.zip", "/a/f.zip"}));
    EXPECT_EQ(l_run({30, 30, 30}), (std::vector<std::string>{"/a/f.zip", "/b/f.zip", "/c/f.zip"}));
    // A site at or beyond the time-out is no fall-back.
    EXPECT_EQ(l_run({1000, 20, 5000}), (std::vector<std::string>{"/b/f.zip"}));
    // An unresolvable host and a missing reply score the time-out. A label of 64 characters is no
    // name at all, so the resolver refuses it without asking any name server.
    EXPECT_EQ(m_pFetcher->GetSiteDelay("http://" + std::string(64, 'a') + ".invalid/x", 1), 1000);
    m_pFetcher->echo = [](uint32_t, int, int&) { return qdv::inet::EchoResult::kNoReply; };
    EXPECT_EQ(m_pFetcher->GetSiteDelay("http://127.0.0.1/x", 1), 1000);
}

TEST_F(DownloadLayer, HttpFetchChecksItsDigest)
{
    const std::string l_body(10000, 'q');
    HttpAnswer l_file;
    l_file.body = l_body;
    l_file.bNoLength = true;
    m_http.Serve("/files/p.zip", l_file);
    // A site without a scheme is an HTTP site; a server without a length runs against 2,000,000.
    EXPECT_EQ(m_pFetcher->DownloadFromSite(m_http.HostPort() + "/files", "p.zip", Local("p.zip"), Md5Of(l_body)), 1);
    EXPECT_EQ(m_install.ReadFile("temp/p.zip"), l_body);
    ASSERT_FALSE(m_percents.empty());
    // 10,000 bytes against the assumed 2,000,000 are half a percent, which is reported as 0.
    EXPECT_EQ(m_percents.back(), 0);
    // A wrong digest leaves no file and is worth one more try; an empty one is a hard failure.
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(m_http.HostPort() + "/files", "p.zip", Local("p.zip"), Md5Of("x")), -1);
    EXPECT_FALSE(m_install.Exists("temp/p.zip"));
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(m_http.HostPort() + "/files", "p.zip", Local("p.zip"), ""), 0);
    EXPECT_FALSE(m_install.Exists("temp/p.zip"));
}

TEST_F(DownloadLayer, HttpFailures)
{
    const std::string l_sSite = "http://" + m_http.HostPort() + "/files/";
    // The digest only has to be a usable one here. The file is not on the server, so nothing is
    // ever compared with it.
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(l_sSite, "gone.zip", Local("gone.zip"), Md5Of("")), 0);
    EXPECT_TRUE(Contains(LogFile(), "!!Can not find patch file: gone.zip"));
    HttpAnswer l_error;
    l_error.nStatus = 500;
    m_http.Serve("/files/e.zip", l_error);
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(l_sSite, "e.zip", Local("e.zip"), Md5Of("")), 0);
    EXPECT_TRUE(Contains(LogFile(), "!!500\r\n"));
    HttpAnswer l_cut;
    l_cut.body = std::string(20000, 'c');
    // The transfer breaks off after 9000 of 20,000 bytes. That returns -1, worth another try,
    // while a missing file and a server error return 0. The part already written is removed.
    l_cut.nCutAfter = 9000;
    m_http.Serve("/files/cut.zip", l_cut);
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(l_sSite, "cut.zip", Local("cut.zip"), Md5Of(l_cut.body)), -1);
    EXPECT_FALSE(m_install.Exists("temp/cut.zip"));
    std::string l_sText;
    // For texts the result is a message, and an empty one means success. A text cut short has to
    // be reported too, not returned in part.
    EXPECT_EQ(m_pFetcher->HttpGetFileContents(l_sSite, "cut.zip", l_sText).isEmpty(), false);
    EXPECT_EQ(m_pFetcher->HttpGetFileContents("http://127.0.0.1:1/", "x.txt", l_sText).isEmpty(), false);
    EXPECT_EQ(l_sText, "");
}

// A server that takes the connection and never answers: before, the update waited on it until the
// player pressed Cancel; now the read time-out of the settings ends the wait with a message.
TEST_F(DownloadLayer, ASilentServerEndsTheDownloadAfterTheReadTimeOutWithAMessage)
{
    const int l_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(l_fd, 0);
    sockaddr_in l_address{};
    // The port is left at zero, so the system picks a free one. getsockname reads it back after
    // the bind.
    l_address.sin_family = AF_INET;
    l_address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t l_nLength = sizeof l_address;
    ASSERT_EQ(::bind(l_fd, reinterpret_cast<sockaddr*>(&l_address), sizeof l_address), 0);
    ASSERT_EQ(::listen(l_fd, 4), 0);  // the system takes the connections; nobody ever reads them
    ASSERT_EQ(::getsockname(l_fd, reinterpret_cast<sockaddr*>(&l_address), &l_nLength), 0);
    const std::string l_sSilent = "127.0.0.1:" + std::to_string(ntohs(l_address.sin_port));

    m_settings.nReadTimeoutMs = 1000;
    // The read time-out was changed after SetUp, so the fetcher is made again to work with it.
    MakeFetcher();
    const auto l_start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pFetcher->HttpDownloadFile("http://" + l_sSilent + "/files", "p.zip", Local("p.zip"), Md5Of("p")), 0);
    EXPECT_TRUE(Contains(LogFile(), "!!" + l_sSilent + ": The server sent nothing for 1 s.")) << LogFile();
    std::string l_sText;
    EXPECT_EQ(m_pFetcher->HttpGetFileContents("http://" + l_sSilent + "/", "list.txt", l_sText).toStdString(),
              "The server sent nothing for 1 s.");
    // Two waits of about a second each, far from the minutes of before.
    EXPECT_LT(std::chrono::steady_clock::now() - l_start, std::chrono::seconds(30));
    EXPECT_FALSE(m_install.Exists("temp/p.zip"));
    ::close(l_fd);
}

TEST_F(PatchServerLists, TheTimeOutsComeFromTheSettingsFile)
{
    ASSERT_TRUE(m_install.WriteFile("settings.cfg", "[Server]\nConnectTimeout=5\nReadTimeout=12\n"));
    const ServerSettings l_set = qdv::patcher::ReadServerSettings(m_install.Path("settings.cfg"));
    // The file gives seconds, the settings hold milliseconds: 5 becomes 5000.
    EXPECT_EQ(l_set.nConnectTimeoutMs, 5000);
    EXPECT_EQ(l_set.nReadTimeoutMs, 12000);
    ASSERT_TRUE(m_install.WriteFile("settings.cfg", "[Server]\nConnectTimeout=0\nReadTimeout=soon\n"));
    const ServerSettings l_defaults = qdv::patcher::ReadServerSettings(m_install.Path("settings.cfg"));
    // Zero and a word that is no number are both refused, each leaving its default in place. A
    // zero is not taken as "no limit".
    EXPECT_EQ(l_defaults.nConnectTimeoutMs, 30000);
    EXPECT_EQ(l_defaults.nReadTimeoutMs, 60000);
}

TEST_F(DownloadLayer, StopDuringTransfer)
{
    HttpAnswer l_slow;
    l_slow.body = std::string(40 * 4096, 's');
    // With blocks of 4096 bytes, forty delays of 20 ms make 800 ms. A transfer that ran to its end
    // would miss the 700 ms allowed below.
    l_slow.nBlockDelayMs = 20;
    m_http.Serve("/files/slow.zip", l_slow);
    m_pFetcher->onDetailPercent = [this](int a_nPercent) {
        if (a_nPercent > 0) {
            // The stop is asked for from inside the transfer, once the first percent has arrived,
            // so there is a partial file to clean up.
            m_pUpdater->m_bStopRequest = true;
        }
    };
    const auto l_start = std::chrono::steady_clock::now();
    EXPECT_EQ(m_pFetcher->HttpDownloadFile("http://" + m_http.HostPort() + "/files", "slow.zip", Local("slow.zip"),
                                           Md5Of(l_slow.body)),
              0);
    EXPECT_LT(std::chrono::steady_clock::now() - l_start, std::chrono::milliseconds(700));
    EXPECT_FALSE(m_install.Exists("temp/slow.zip"));
    EXPECT_TRUE(Contains(LogFile(), "!!Download aborted."));
}

TEST_F(DownloadLayer, SizesAndDiskSpace)
{
    const QString l_sMb = QStringLiteral(" MB");
    const QString l_sKb = QStringLiteral(" KB");
    EXPECT_EQ(SizeText(Megabytes(1536000), l_sMb, l_sKb), QStringLiteral("1.5 MB"));
    // 512,000 bytes are 500 times 1024. Amounts under one megabyte are shown in KB, larger ones in
    // MB with one decimal.
    EXPECT_EQ(SizeText(Megabytes(512000), l_sMb, l_sKb), QStringLiteral("500 KB"));
    EXPECT_EQ(SizeText(Megabytes(1048576), l_sMb, l_sKb), QStringLiteral("1.0 MB"));

    HttpAnswer l_file;
    l_file.body = std::string(1024000, 'd');
    m_http.Serve("/files/d.zip", l_file);
    // The hook refers to this variable, so a new value further down changes the free space without
    // another hook.
    uint64_t l_nFree = 3ull * 1048576;
    m_pFetcher->freeSpace = [&](uint64_t& r_nBytes) {
        r_nBytes = l_nFree;
        return true;
    };
    const std::string l_sSite = "http://" + m_http.HostPort() + "/files";
    // The file of 1,024,000 bytes calls for about 4.0 MB, roughly four times its size. Three are
    // free, so the download is refused; with five it goes through.
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(l_sSite, "d.zip", Local("d.zip"), Md5Of(l_file.body)), 0);
    EXPECT_TRUE(m_pUpdater->m_bStopRequest);
    EXPECT_TRUE(Contains(LogFile(), "approximately 4.0 MB of disk space"));
    EXPECT_FALSE(m_install.Exists("temp/d.zip"));
    // The lack of space has set the stop request, and it stays set. Without this line the second
    // download would be stopped as well.
    m_pUpdater->m_bStopRequest = false;
    l_nFree = 5ull * 1048576;
    EXPECT_EQ(m_pFetcher->HttpDownloadFile(l_sSite, "d.zip", Local("d.zip"), Md5Of(l_file.body)), 1);
}

TEST_F(DownloadLayer, FtpHardFailureRetriesPassiveWrongDigestRetriesOnTheSite)
{
    qdv::test::LoopbackFtpServer l_ftp;
    const std::string l_body(1048576, 'f');
    l_ftp.Serve("/pub/p.zip", l_body);
    l_ftp.RefuseActive(true);
    const std::vector<std::string> l_site = {"ftp://" + l_ftp.HostPort() + "/pub"};
    // The first login tries active mode, which the server refuses, and the second uses passive
    // mode. Hence one PORT, one PASV and two USER commands below.
    ASSERT_TRUE(m_pFetcher->FtpGetPatchFile("p.zip", Local("p.zip"), l_site, Md5Of(l_body)));
    EXPECT_EQ(m_install.ReadFile("temp/p.zip"), l_body);
    std::string l_sLog = LogFile();
    EXPECT_TRUE(Contains(l_sLog, "Reattempting FTP download using passive FTP mode"));
    // The length comes from the server's SIZE answer.
    EXPECT_TRUE(Contains(l_sLog, "Downloading p.zip 1.0 MB"));
    // Counts the commands that begin with the verb, since the server's start. The numbers below
    // therefore include all earlier downloads of this test.
    const auto l_count = [&](const std::string& a_sVerb) {
        size_t l_n = 0;
        for (const std::string& l_sCommand : l_ftp.Commands()) {
            l_n += l_sCommand.rfind(a_sVerb, 0) == 0 ? 1 : 0;
        }
        return l_n;
    };
    EXPECT_EQ(l_count("PORT"), 1u);
    EXPECT_EQ(l_count("PASV"), 1u);
    EXPECT_EQ(l_count("USER anonymous"), 2u);

    // A wrong digest gets no passive try here, but one more try on the same site.
    l_ftp.RefuseActive(false);
    EXPECT_EQ(m_pFetcher->DownloadFromSite(l_site[0], "p.zip", Local("p.zip"), Md5Of("other")), -1);
    EXPECT_EQ(l_count("PASV"), 1u);
    EXPECT_FALSE(m_install.Exists("temp/p.zip"));
    EXPECT_FALSE(m_pFetcher->FtpGetPatchFile("p.zip", Local("p.zip"), l_site, Md5Of("other")));
    // One RETR from the passive download, one from DownloadFromSite and two from FtpGetPatchFile,
    // which tries the site again after the wrong digest.
    EXPECT_EQ(l_count("RETR"), 4u);

    // No digest: nothing is fetched that could not be checked; a missing file is named.
    EXPECT_EQ(m_pFetcher->FtpDownloadFile(l_site[0], "p.zip", Local("p.zip"), "", true), 0);
    EXPECT_TRUE(Contains(LogFile(), "!!Skipping checksum."));
    EXPECT_EQ(m_pFetcher->FtpDownloadFile(l_site[0], "none.zip", Local("none.zip"), Md5Of(""), true), 0);
    EXPECT_TRUE(Contains(LogFile(), "!!Can not find patch file: none.zip"));
    EXPECT_FALSE(m_install.Exists("temp/none.zip"));
}

TEST_F(DownloadLayer, ProgressReachesTheDialogFromTheWorker)
{
    HttpAnswer l_file;
    l_file.body = std::string(100000, 'p');
    m_http.Serve("/files/p.zip", l_file);
    // The dialog is made and set up on the test's thread before the worker starts. The worker then
    // reaches it only through the two hooks.
    UpdateDialog& l_dialog = Dialog();
    l_dialog.OnInitDialog();
    m_pFetcher->onDetailPercent = [&](int a_nPercent) { SetDetailPercent(l_dialog, a_nPercent); };
    m_pFetcher->onCaption = [&](const QString& a_sCaption) { SetDialogCaption(l_dialog, a_sCaption); };
    int l_nResult = 0;
    std::thread l_worker([&] {
        l_nResult = m_pFetcher->HttpDownloadFile("http://" + m_http.HostPort() + "/files", "p.zip", Local("p.zip"),
                                                 Md5Of(l_file.body));
    });
    CThinProgressBar* l_pBar = l_dialog.LowerBar();
    ASSERT_NE(l_pBar, nullptr);
    const int l_nTop = l_pBar->Minimum() + (l_pBar->Maximum() - l_pBar->Minimum());
    // The wait processes events on the dialog's thread, which is how the worker's progress gets to
    // the bar. Joining first would leave the bar unmoved.
    EXPECT_TRUE(QTest::qWaitFor([&] { return l_pBar->Position() == l_nTop; }, 10000));
    // l_nResult is a plain int written by the worker; it may be read only after the join. The
    // events processed next deliver what the worker sent last, such as the caption.
    l_worker.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(l_nResult, 1);
    EXPECT_EQ(l_dialog.windowTitle(), QStringLiteral("QDPatcher - 100% downloaded"));
}

TEST_F(DownloadLayer, ServerSettingsFile)
{
    ASSERT_TRUE(m_install.MakeDir("utils"));
    ASSERT_TRUE(m_install.WriteFile(kServerSettingsFile, "[Server]\nPatchBase=http://patch.example/qdv/\n"
                                                         "PublicKey=" + m_signer.PublicKey() + "\nVersionPort=99999\n"));
    ServerSettings l_settings = ReadServerSettings(m_install.Path(kServerSettingsFile));
    EXPECT_EQ(l_settings.sPatchBase, "http://patch.example/qdv/");
    // The file names no version host, so the host of the patch base is used. The port 99999 is
    // beyond 65535 and gives way to the default.
    EXPECT_EQ(l_settings.sVersionHost, "patch.example");
    EXPECT_EQ(l_settings.nVersionPort, 5121);
    EXPECT_EQ(l_settings.sPublicKey, m_signer.PublicKey());
    ASSERT_TRUE(m_install.WriteFile(kServerSettingsFile, "[Server]\nVersionHost=10.0.0.1\nVersionPort=6000\n"));
    l_settings = ReadServerSettings(m_install.Path(kServerSettingsFile));
    EXPECT_EQ(l_settings.sVersionHost, "10.0.0.1");
    EXPECT_EQ(l_settings.nVersionPort, 6000);
}

// ---- the internet layer -------------------------------------------------------------------------

TEST_F(InetLayer, RequestAndProtocols)
{
    HttpAnswer l_text;
    l_text.body = "hello";
    m_http.Serve("/t.txt", l_text);
    std::string l_sText;
    EXPECT_EQ(m_pFetcher->HttpGetFileContents("http://" + m_http.HostPort(), "t.txt", l_sText), QString());
    // The fetch ends the text with a line end when the server's text has none, so the list readers
    // find every line closed.
    EXPECT_EQ(l_sText, "hello\n");
    ASSERT_EQ(m_http.Heads().size(), 1u);
    const std::string l_sHead = m_http.Heads()[0];
    EXPECT_TRUE(Contains(l_sHead, "User-Agent: Ambervale Autopatch Session\r\n")) << l_sHead;
    EXPECT_TRUE(Contains(l_sHead, "Accept: text/*\r\n"));
    EXPECT_TRUE(Contains(l_sHead, "Pragma: no-cache\r\n"));
    // Only http, https and ftp are spoken.
    qdv::inet::Request l_request;
    l_request.sUrl = "file:///etc/hostname";
    bool l_bGot = false;
    // The assignment is also the hook's return value, true for "go on". It would record even a
    // single block of the local file.
    const auto l_result = qdv::inet::Get(l_request, nullptr, [&](const char*, size_t) { return l_bGot = true; });
    EXPECT_EQ(l_result.outcome, qdv::inet::Outcome::kFailed);
    EXPECT_FALSE(l_bGot);
}

TEST_F(InetLayer, HttpsChecksTheCertificate)
{
    qdv::test::LoopbackTlsServer l_server("over tls");
    qdv::inet::Request l_request;
    l_request.sUrl = "https://127.0.0.1:" + std::to_string(l_server.Port()) + "/list.txt";
    std::string l_body;
    // The body arrives in blocks, so each is appended; true lets the transfer go on.
    const auto l_collect = [&l_body](const char* a_pData, size_t a_nSize) {
        l_body.append(a_pData, a_nSize);
        return true;
    };
    // A certificate that no authority of the system vouches for is refused.
    auto l_result = qdv::inet::Get(l_request, nullptr, l_collect);
    EXPECT_NE(l_result.outcome, qdv::inet::Outcome::kDone);
    EXPECT_TRUE(l_body.empty());
    // Trusted, the same server answers.
    qdv::inet::SetTrustedCertificatesForTests(l_server.CertificateFile());
    l_result = qdv::inet::Get(l_request, nullptr, l_collect);
    // The trust set for tests holds beyond this request, so it is taken back at once, before any
    // check can end the test.
    qdv::inet::SetTrustedCertificatesForTests(std::string());
    EXPECT_EQ(l_result.outcome, qdv::inet::Outcome::kDone) << l_result.sError;
    EXPECT_EQ(l_result.head.nStatus, 200);
    EXPECT_EQ(l_body, "over tls");
    // The name must match: the same certificate for another name of the host is refused.
    l_body.clear();
    qdv::inet::SetTrustedCertificatesForTests(l_server.CertificateFile());
    // The address leads to the same server with the same certificate, now trusted. Only the name
    // in the address differs, so a refusal can come from the name check alone.
    l_request.sUrl = "https://localhost:" + std::to_string(l_server.Port()) + "/list.txt";
    l_result = qdv::inet::Get(l_request, nullptr, l_collect);
    qdv::inet::SetTrustedCertificatesForTests(std::string());
    EXPECT_NE(l_result.outcome, qdv::inet::Outcome::kDone);
    EXPECT_TRUE(l_body.empty());
}

}  // namespace fetching_test
