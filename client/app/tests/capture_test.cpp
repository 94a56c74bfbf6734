// Received messages routed by their first byte, and the capture file: its records as written, a
// playback that reads them back, the exclusion of the two modes and the fixed clock of playback.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientapp/qdclientwindowproc.h"
#include "tavinput/tavinput.h"
#include "clientfixture.h"
#include "gamerules/qdworldtimer.h"
#include "tavbase/tavfile.h"

namespace qdv::test {
namespace {

class CaptureTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
    }
    int Receive(const std::string& a_bytes, int32_t a_bOnline = 0, int32_t a_nConnection = 0)
    {
        return Internal().HandleReceivedMessage(a_nConnection, reinterpret_cast<const uint8_t*>(a_bytes.data()),
                                                static_cast<uint32_t>(a_bytes.size()), a_bOnline);
    }
    // Flushes what the client wrote and reads the capture file.
    std::string CaptureText(const char* a_pName)
    {
        if (App().GetCaptureFile() != nullptr) {
            App().GetCaptureFile()->Flush();
        }
        return m_install.ReadFile(a_pName);
    }
    // The world timer at a time of the test's choosing, in milliseconds.
    void SetWorldMilliseconds(uint64_t a_nMilliseconds)
    {
        Internal().m_pWorldTimer->m_nCurrentTime = a_nMilliseconds * 1000;
    }
};

// A message with zero bytes, line ends and a blank in it.
const std::string kAwkwardMessage("P\x05\x01\x00\n\r \x00", 8);

TEST_F(CaptureTest, RecordsEveryKindOfRecordWithTheMessageBytesUnchanged)
{
    m_clock.m_nValue = 4567000;
    App().StartInputCapture(CTavString("cap"));
    ASSERT_TRUE(App().IsCapturingInput());
    ASSERT_NE(App().GetCaptureFile(), nullptr);
    SetWorldMilliseconds(1200);
    EXPECT_EQ(Receive(kAwkwardMessage, 0, 3), 1);
    SetWorldMilliseconds(1250);
    // Keys and characters are recorded as the window procedure receives them.
    qdv::window::Event l_key;
    l_key.m_eKind = qdv::window::EventKind::kKeyDown;
    l_key.m_nVirtualKey = 65;
    MainWindowProc(ClientWindow::kRender, l_key);
    HandleCharacter(0x4e2d);
    App().WriteCaptureInputRecord(17, -2);
    Internal().WriteCaptureCameraRecord(12.5f, 60.0f, -1.25f);
    EXPECT_EQ(Receive(std::string("S\x01", 2), 1, 9), 1);

    const std::string l_expected = "Start: 4567\n"
                                   "1200 M 3 0 8 " + kAwkwardMessage + "\n"
                                   "1250 K 65\n"
                                   "1250 C 20013\n"
                                   "1250 I 17 -2\n"
                                   "1250 V 12.500000 60.000000 -1.250000\n"
                                   "1250 M 9 1 2 S\x01\n";
    EXPECT_EQ(CaptureText("cap.txt"), l_expected);

    struct stat l_status{};
    ASSERT_EQ(stat(m_install.Path("cap.txt").c_str(), &l_status), 0);
    EXPECT_EQ(l_status.st_mode & 0777, 0600u) << "the capture file is readable by others";
}

TEST_F(CaptureTest, APortalsPasswordIsRecordedAsStarsOfItsLength)
{
    auto l_text = [](const std::string& a_sText) {
        const uint32_t l_nLength = static_cast<uint32_t>(a_sText.size());
        return std::string{static_cast<char>(l_nLength), 0, 0, 0} + a_sText;
    };
    const std::string l_area = l_text("10.0.0.2:5121") + l_text("s3cret!") + l_text("wp_dock");
    const uint32_t l_nEnd = static_cast<uint32_t>(7 + l_area.size());
    const std::string l_portal = std::string{'P', 42, 1, static_cast<char>(l_nEnd), 0, 0, 0} + l_area + "\x20";
    std::string l_recorded = l_portal;
    l_recorded.replace(l_recorded.find("s3cret!"), 7, "*******");
    // A portal whose password claims more than its message holds is kept as it came.
    std::string l_cut = std::string{'P', 42, 1, 18, 0, 0, 0} + l_text("a") + std::string{50, 0, 0, 0} + "xy";

    App().StartInputCapture(CTavString("cap"));
    Receive(l_portal);
    Receive(l_cut);
    const std::string l_sFile = CaptureText("cap.txt");
    EXPECT_EQ(l_sFile.find("s3cret!"), std::string::npos);
    EXPECT_NE(l_sFile.find(" " + l_recorded + "\n"), std::string::npos) << l_sFile;
    EXPECT_NE(l_sFile.find(" " + l_cut + "\n"), std::string::npos) << l_sFile;
}

TEST_F(CaptureTest, PlaybackReadsBackWhatACaptureWroteAndStepsTheClockAtItsRate)
{
    App().StartInputCapture(CTavString("cap"));
    SetWorldMilliseconds(40);
    Receive(kAwkwardMessage, 0, 2);
    App().WriteCaptureKeyRecord('K', 13);
    Internal().WriteCaptureCameraRecord(8.0f, 55.5f, 90.0f);
    App().WriteCaptureInputRecord(4, 1);
    CaptureText("cap.txt");
    // The capture ends with the program; a playback run starts from a client that never captured.
    Internal().m_bCapturingInput = 0;

    App().StartInputPlayback(CTavString("cap"));
    ASSERT_TRUE(App().IsPlayingBackInput());
    const std::vector<CQDPlaybackRecord>& r_queue = Internal().m_aPlaybackQueue;
    ASSERT_EQ(r_queue.size(), 4u);
    EXPECT_EQ(r_queue[0].m_cLetter, 'M');
    EXPECT_EQ(r_queue[0].m_nTime, 40);
    EXPECT_EQ(r_queue[0].m_anValues[0], 2);
    EXPECT_EQ(std::string(r_queue[0].m_aBytes.begin(), r_queue[0].m_aBytes.end()), kAwkwardMessage);
    EXPECT_EQ(r_queue[1].m_cLetter, 'K');
    EXPECT_EQ(r_queue[1].m_anValues[0], 13);
    EXPECT_EQ(r_queue[2].m_cLetter, 'V');
    EXPECT_FLOAT_EQ(r_queue[2].m_afValues[1], 55.5f);
    EXPECT_EQ(r_queue[3].m_cLetter, 'I');
    EXPECT_EQ(r_queue[3].m_anValues[1], 1);

    // One thirtieth of a second a frame, however long the frame took.
    CQDWorldTimer& r_timer = *Internal().m_pWorldTimer;
    for (const int64_t l_nFrame : {1000, 250000}) {
        m_clock.m_nValue += l_nFrame;
        App().MainLoop();
        EXPECT_EQ(r_timer.GetMicrosecondsSinceUpdate(), 33333u);
    }
    App().SetPlaybackRate(10);
    m_clock.m_nValue += 5;
    App().MainLoop();
    EXPECT_EQ(r_timer.GetMicrosecondsSinceUpdate(), 100000u);
}

TEST_F(CaptureTest, APlaybackFileCutInsideAMessageKeepsTheRecordsBeforeIt)
{
    ASSERT_TRUE(m_install.WriteFile("cut.txt", "Start: 5\n10 K 65\n11 Q 1 2\n12 C 66\n13 M 0 0 40 short\n14 K 67\n"));
    App().StartInputPlayback(CTavString("cut"));
    const std::vector<CQDPlaybackRecord>& r_queue = Internal().m_aPlaybackQueue;
    ASSERT_EQ(r_queue.size(), 2u);
    EXPECT_EQ(r_queue[0].m_anValues[0], 65);
    EXPECT_EQ(r_queue[1].m_anValues[0], 66);
}

struct CaptureModeCase {
    const char* m_pLabel;
    // Which mode runs first ('c' capture, 'p' playback, 0 none) and which one is asked for next.
    char m_cFirst;
    char m_cSecond;
    const char* m_pName;
    int32_t m_bCapturing;
    int32_t m_bPlayingBack;
    bool m_bFileOpen;
};

void PrintTo(const CaptureModeCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class CaptureModeTest : public CaptureTest, public ::testing::WithParamInterface<CaptureModeCase> {};

TEST_P(CaptureModeTest, CaptureAndPlaybackExcludeEachOther)
{
    const CaptureModeCase& l_case = GetParam();
    ASSERT_TRUE(m_install.WriteFile("old.txt", "Start: 1\n5 K 70\n"));
    auto l_start = [&](char a_cMode, const char* a_pName) {
        if (a_cMode == 'c') {
            App().StartInputCapture(CTavString(a_pName));
        } else if (a_cMode == 'p') {
            App().StartInputPlayback(CTavString(a_pName));
        }
    };
    l_start(l_case.m_cFirst, "old");
    l_start(l_case.m_cSecond, l_case.m_pName);
    EXPECT_EQ(App().IsCapturingInput(), l_case.m_bCapturing);
    EXPECT_EQ(App().IsPlayingBackInput(), l_case.m_bPlayingBack);
    EXPECT_EQ(App().GetCaptureFile() != nullptr, l_case.m_bFileOpen);
    // A refused capture writes nothing into the file being played.
    App().WriteCaptureKeyRecord('K', 1);
    if (!l_case.m_bCapturing) {
        EXPECT_EQ(CaptureText("old.txt").find(" K 1\n"), std::string::npos);
    }
}

const CaptureModeCase kCaptureModes[] = {
    {"CaptureDuringPlaybackDoesNothing", 'p', 'c', "new", 0, 1, true},
    {"PlaybackDuringCaptureDoesNothing", 'c', 'p', "old", 1, 0, true},
    {"CaptureWithoutANameStaysOff", 0, 'c', "", 0, 0, false},
    {"CaptureIntoAMissingFolderKeepsTheFlagWithoutAFile", 0, 'c', "no/such/cap", 1, 0, false},
    {"PlaybackOfAMissingFileKeepsTheFlagWithoutAFile", 0, 'p', "none", 0, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Modes, CaptureModeTest, ::testing::ValuesIn(kCaptureModes),
                         [](const ::testing::TestParamInfo<CaptureModeCase>& a_info) { return a_info.param.m_pLabel; });

TEST_F(CaptureTest, MessagesAreRoutedByTheirFirstByte)
{
    const uint32_t l_nServer = Internal().m_nServerMessages;
    const uint32_t l_nOther = Internal().m_nOtherMessages;
    EXPECT_EQ(Receive(""), 1);
    EXPECT_EQ(Receive(std::string("P\x07\x03", 3)), 1);
    // The same letter from the online services is theirs, not the server's.
    EXPECT_EQ(Receive(std::string("P\x07\x03", 3), 1), 1);
    EXPECT_EQ(Receive("Z?"), 1);
    EXPECT_EQ(Internal().m_nServerMessages, l_nServer + 1);
    EXPECT_EQ(Internal().m_nOtherMessages, l_nOther + 2);

    EXPECT_EQ(Receive("SServerStatus.Idle"), 1);
    ASSERT_NE(Internal().m_pClientAdmin, nullptr);
    EXPECT_EQ(Internal().m_pClientAdmin->m_sLastReply, "ServerStatus.Idle");
    EXPECT_EQ(Internal().m_pClientAdmin->m_nReplies, 1u);
}

// The command line starts capture and playback before start-up has made the aliases and the clock.
class CaptureFromTheCommandLineTest : public ClientTest {};

TEST_F(CaptureFromTheCommandLineTest, TheFilesOpenOnceStartUpHasTheAliases)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
    App().StartInputCapture(CTavString("early"));
    EXPECT_EQ(App().GetCaptureFile(), nullptr);
    ASSERT_TRUE(StartClient());
    ASSERT_NE(App().GetCaptureFile(), nullptr);
    App().GetCaptureFile()->Flush();
    EXPECT_EQ(m_install.ReadFile("early.txt").rfind("Start: ", 0), 0u);
}

TEST_F(CaptureFromTheCommandLineTest, PlaybackLoadsItsFileAndFixesTheClockAtStartUp)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
    ASSERT_TRUE(m_install.WriteFile("early.txt", "Start: 9\n3 K 66\n"));
    App().StartInputPlayback(CTavString("early"));
    App().SetPlaybackRate(20);
    ASSERT_TRUE(StartClient());
    EXPECT_TRUE(App().IsPlayingBackInput());
    ASSERT_EQ(Internal().m_aPlaybackQueue.size(), 1u);
    m_clock.m_nValue += 1;
    App().MainLoop();
    EXPECT_EQ(Internal().m_pWorldTimer->GetMicrosecondsSinceUpdate(), 50000u);
}

}  // namespace
}  // namespace qdv::test
