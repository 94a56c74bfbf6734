// Received messages routed by their first byte, and the capture file: its records as written, a
// playback that reads them back, the exclusion of the two modes and the fixed clock of playback.
#include <sys/stat.h>

#include <deque>
#include <locale>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "clientapp/qdclientwindowproc.h"
#include "clientworld/qdccreature.h"
#include "guitoolkit/guieditbox.h"
#include "guitoolkit/guiman.h"
#include "lumarin/lumstring.h"
#include "tavinput/tavinput.h"
#include "clientfixture.h"
#include "gamerules/qdworldtimer.h"
#include "tavbase/tavfile.h"
#include "testsupport/fontwriter.h"

namespace qdv::test {
namespace {

class CaptureTest : public ClientTest {
protected:
    // The fixture starts a complete client. The ini file is written first because start-up reads
    // it.
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
    }
    // The length goes along with the bytes, so a message may hold zero bytes. By default it comes
    // from connection 0 and not from the online services.
    int Receive(const std::string& a_bytes, int32_t a_bOnline = 0, int32_t a_nConnection = 0)
    {
        return Internal().HandleReceivedMessage(a_nConnection, reinterpret_cast<const uint8_t*>(a_bytes.data()),
                                                static_cast<uint32_t>(a_bytes.size()), a_bOnline);
    }
    // Flushes what the client wrote and reads the capture file.
    std::string CaptureText(const char* a_pName)
    {
        // A test may ask for the text while no file is open, such as after a refused capture; the
        // file on disk is read all the same.
        if (App().GetCaptureFile() != nullptr) {
            App().GetCaptureFile()->Flush();
        }
        return m_install.ReadFile(a_pName);
    }
    // The world timer at a time of the test's choosing, in milliseconds.
    void SetWorldMilliseconds(uint64_t a_nMilliseconds)
    {
        // Written straight into the timer, without an Update. Records made afterwards carry this
        // time until the next Update replaces it.
        Internal().m_pWorldTimer->m_nCurrentTime = a_nMilliseconds * 1000;
    }
};

// A message with zero bytes, line ends and a blank in it.
const std::string kAwkwardMessage("P\x05\x01\x00\n\r \x00", 8);

TEST_F(CaptureTest, RecordsEveryKindOfRecordWithTheMessageBytesUnchanged)
{
    // The start line takes its time from the clock, 4567000 microseconds as 4567 ms, while the
    // records below take theirs from the world timer.
    m_clock.m_nValue = 4567000;
    App().StartInputCapture(CTavString("cap"));
    ASSERT_TRUE(App().IsCapturingInput());
    ASSERT_NE(App().GetCaptureFile(), nullptr);
    SetWorldMilliseconds(1200);
    // Becomes "1200 M 3 0 8 " and the bytes: connection, online flag, byte count. The count is
    // needed because the message itself holds a line feed, so a line end can't mark where it
    // stops.
    EXPECT_EQ(Receive(kAwkwardMessage, 0, 3), 1);
    SetWorldMilliseconds(1250);
    // Keys and characters are recorded as the window procedure receives them.
    qdv::window::Event l_key;
    l_key.m_eKind = qdv::window::EventKind::kKeyDown;
    l_key.m_nVirtualKey = 65;
    MainWindowProc(ClientWindow::kRender, l_key);
    // A character outside ASCII is recorded as its decimal code: 0x4e2d is 20013.
    HandleCharacter(0x4e2d);
    App().WriteCaptureInputRecord(17, -2);
    Internal().WriteCaptureCameraRecord(12.5f, 60.0f, -1.25f);
    EXPECT_EQ(Receive(std::string("S\x01", 2), 1, 9), 1);

    // kAwkwardMessage is a std::string, so its zero bytes survive the joining; as part of a
    // literal they would end the text early.
    const std::string l_expected = "Start: 4567\n"
                                   "1200 M 3 0 8 " + kAwkwardMessage + "\n"
                                   "1250 K 65\n"
                                   "1250 C 20013\n"
                                   "1250 I 17 -2\n"
                                   "1250 V 12.500000 60.000000 -1.250000\n"
                                   "1250 M 9 1 2 S\x01\n";
    EXPECT_EQ(CaptureText("cap.txt"), l_expected);

    // The mask leaves only the permission bits. The file holds what the player types, so it is for
    // its owner alone.
    struct stat l_status{};
    ASSERT_EQ(stat(m_install.Path("cap.txt").c_str(), &l_status), 0);
    EXPECT_EQ(l_status.st_mode & 0777, 0600u) << "the capture file is readable by others";
}

TEST_F(CaptureTest, APortalsPasswordIsRecordedAsStarsOfItsLength)
{
    // A text as the message carries it: a length of four bytes, lowest byte first, then the
    // characters. Only the lowest byte is filled in, which is enough for the short texts here.
    auto l_text = [](const std::string& a_sText) {
        const uint32_t l_nLength = static_cast<uint32_t>(a_sText.size());
        return std::string{static_cast<char>(l_nLength), 0, 0, 0} + a_sText;
    };
    const std::string l_area = l_text("10.0.0.2:5121") + l_text("s3cret!") + l_text("wp_dock");
    // The offset at which the texts end, counted from the start of the message: three bytes, the
    // four of the offset itself and the texts of 17 + 11 + 11 = 39 bytes, so 46.
    const uint32_t l_nEnd = static_cast<uint32_t>(7 + l_area.size());
    // The last byte lies after the texts, so the test also sees that what follows them is kept.
    const std::string l_portal = std::string{'P', 42, 1, static_cast<char>(l_nEnd), 0, 0, 0} + l_area + "\x20";
    std::string l_recorded = l_portal;
    // Seven stars for seven characters: the byte count of the record and the lengths inside the
    // message stay true, so it can still be played back.
    l_recorded.replace(l_recorded.find("s3cret!"), 7, "*******");
    // A portal whose password claims more than its message holds is kept as it came.
    std::string l_cut = std::string{'P', 42, 1, 18, 0, 0, 0} + l_text("a") + std::string{50, 0, 0, 0} + "xy";

    App().StartInputCapture(CTavString("cap"));
    Receive(l_portal);
    // Its password claims 50 bytes where only the two of "xy" are left. The end offset itself
    // fits: 7 + 5 + 4 + 2 = 18.
    Receive(l_cut);
    const std::string l_sFile = CaptureText("cap.txt");
    // Searches the whole file, so a password that slipped into some other record would be noticed
    // too.
    EXPECT_EQ(l_sFile.find("s3cret!"), std::string::npos);
    EXPECT_NE(l_sFile.find(" " + l_recorded + "\n"), std::string::npos) << l_sFile;
    EXPECT_NE(l_sFile.find(" " + l_cut + "\n"), std::string::npos) << l_sFile;
}

TEST_F(CaptureTest, PlaybackReadsBackWhatACaptureWroteAndStepsTheClockAtItsRate)
{
    // The start line reads 30 ms, so records made at 40 and 41 are played back at 10 and 11.
    m_clock.m_nValue = 30000;
    App().StartInputCapture(CTavString("cap"));
    SetWorldMilliseconds(40);
    Receive(kAwkwardMessage, 0, 2);
    App().WriteCaptureKeyRecord('K', 13);
    Internal().WriteCaptureCameraRecord(8.0f, 55.5f, 90.0f);
    App().WriteCaptureInputRecord(4, 1);
    SetWorldMilliseconds(41);
    Internal().WriteCaptureRepeatRecord();
    Internal().WriteCapturePositionRecord(1.5f, -2.0f, 0.25f);
    App().WriteCaptureKeyRecord('C', 0x4e2d);
    Receive("Pq", 0, 5);
    // Called for its flush; the text isn't needed here.
    CaptureText("cap.txt");
    // The capture ends with the program; a playback run starts from a client that never captured.
    Internal().m_bCapturingInput = 0;

    App().StartInputPlayback(CTavString("cap"));
    ASSERT_TRUE(App().IsPlayingBackInput());
    const std::deque<CQDPlaybackRecord>& r_queue = Internal().m_aPlaybackQueue;
    // The position line is left out; the first message gains the opening of its connection.
    ASSERT_EQ(r_queue.size(), 8u);
    // The opening carries the time of the message that it goes before.
    EXPECT_EQ(r_queue[0].m_cKind, 'L');
    EXPECT_EQ(r_queue[0].m_nTime, 10) << "milliseconds after the start line";
    EXPECT_EQ(r_queue[1].m_cKind, 'M');
    EXPECT_EQ(r_queue[1].m_nTime, 10);
    EXPECT_EQ(r_queue[1].m_nSender, 2);
    EXPECT_EQ(r_queue[1].m_bOnlineServices, 0);
    EXPECT_EQ(std::string(r_queue[1].m_aBytes.begin(), r_queue[1].m_aBytes.end()), kAwkwardMessage);
    EXPECT_EQ(r_queue[2].m_cKind, 'K');
    EXPECT_EQ(r_queue[2].m_nCode, 13);
    EXPECT_EQ(r_queue[3].m_cKind, 'V');
    EXPECT_FLOAT_EQ(r_queue[3].m_afValues[0], 8.0f);
    EXPECT_FLOAT_EQ(r_queue[3].m_afValues[1], 55.5f);
    EXPECT_FLOAT_EQ(r_queue[3].m_afValues[2], 90.0f);
    EXPECT_EQ(r_queue[4].m_cKind, 'I');
    EXPECT_EQ(r_queue[4].m_nAction, 4);
    EXPECT_EQ(r_queue[4].m_nValue, 1);
    EXPECT_EQ(r_queue[5].m_cKind, 'Z');
    EXPECT_EQ(r_queue[5].m_nTime, 11);
    // A repeat has no arguments of its own here; it is stored as action 0 with value 1.
    EXPECT_EQ(r_queue[5].m_nAction, 0);
    EXPECT_EQ(r_queue[5].m_nValue, 1);
    EXPECT_EQ(r_queue[6].m_cKind, 'C');
    EXPECT_EQ(r_queue[6].m_nCode, 0x4e2d);
    EXPECT_EQ(r_queue[7].m_cKind, 'M') << "a later message gains no opening";
    EXPECT_EQ(r_queue[7].m_nSender, 5);

    // One thirtieth of a second a frame, however long the frame took, while records wait.
    ASSERT_TRUE(m_install.WriteFile("later.txt", "Start: 0\n100000 K 1\n"));
    App().StartInputPlayback(CTavString("later"));
    CQDWorldTimer& r_timer = *Internal().m_pWorldTimer;
    // One frame is much shorter and one much longer than a thirtieth of a second, and both have to
    // count as 1000000 / 30 = 33333 microseconds.
    for (const int64_t l_nFrame : {1000, 250000}) {
        m_clock.m_nValue += l_nFrame;
        App().MainLoop();
        EXPECT_EQ(r_timer.GetMicrosecondsSinceUpdate(), 33333u);
    }
    App().SetPlaybackRate(10);
    // Only 5 microseconds pass, yet the frame counts as 1000000 / 10 = 100000.
    m_clock.m_nValue += 5;
    App().MainLoop();
    EXPECT_EQ(r_timer.GetMicrosecondsSinceUpdate(), 100000u);
}

TEST_F(CaptureTest, TheInputStepRecordsThePlayersPlaceEveryFrameAndTheHeldClicksRepeat)
{
    // The creature has to be known to the client and be set as the player's, because the input
    // step records the place of that creature.
    auto* l_pCreature = new CQDCCreature(0x80000042u);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    App().SetPlayerCreatureId(0x80000042u);
    l_pCreature->SetPosition(1.5f, -2.0f, 0.25f);
    App().StartInputCapture(CTavString("cap"));
    SetWorldMilliseconds(70);
    Internal().ProcessInput();
    // The select button held past the creature's repeat delay clicks again, recorded as a repeat.
    Internal().m_bSelectHeld = 1;
    // The press is dated back by exactly the repeat delay, the smallest age at which the click
    // must repeat. The time is kept in 32 bits, hence the cast.
    Internal().m_nSelectPressTime = static_cast<uint32_t>(m_clock.m_nValue) - l_pCreature->m_nClickRepeatDelay;
    SetWorldMilliseconds(80);
    Internal().ProcessInput();
    Internal().m_bSelectHeld = 0;

    const std::string l_sFile = CaptureText("cap.txt");
    // The start line depends on the clock and is cut off. Within a frame the place comes before
    // the repeat.
    EXPECT_EQ(l_sFile.substr(l_sFile.find('\n') + 1), "70 X 1.500000 -2.000000 0.250000\n"
                                                      "80 X 1.500000 -2.000000 0.250000\n"
                                                      "80 Z 0 1\n");
}

TEST_F(CaptureTest, APlaybackFileCutInsideAMessageKeepsTheRecordsBeforeIt)
{
    // The message claims 40 bytes but the file ends long before that. Nothing then tells where the
    // next record begins, so reading stops there and the key 67 is not taken. The unknown kind 'Q'
    // only loses its own line.
    ASSERT_TRUE(m_install.WriteFile("cut.txt", "Start: 5\n10 K 65\n11 Q 1 2\n12 C 66\n13 M 0 0 40 short\n14 K 67\n"));
    App().StartInputPlayback(CTavString("cut"));
    const std::deque<CQDPlaybackRecord>& r_queue = Internal().m_aPlaybackQueue;
    ASSERT_EQ(r_queue.size(), 2u);
    EXPECT_EQ(r_queue[0].m_nCode, 65);
    EXPECT_EQ(r_queue[1].m_nCode, 66);
}

// A font of the installation's own, there before start-up lists the installation's files, so
// that an edit box can draw its text masked.
class MaskedTypingTest : public CaptureTest {
protected:
    void SetUp() override
    {
        // Calls ClientTest::SetUp and not CaptureTest::SetUp, which would start the client before
        // the font has been written.
        ClientTest::SetUp();
        GeneratedFont l_font;
        l_font.m_nWidth = 64;
        l_font.m_nHeight = 16;
        l_font.m_fFontHeight = 0.16f;
        l_font.m_fBaselineHeight = 0.12f;
        l_font.m_fTextureWidth = 0.64f;
        l_font.m_glyphs = {{'*', 0, 0, 10, 16}, {'s', 10, 0, 10, 16}};
        ASSERT_TRUE(WriteGeneratedFont(m_install, "override/fnt_captest", l_font));
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
    }
};

TEST_F(MaskedTypingTest, APasswordTypedIntoAMaskedBoxIsRecordedAsStars)
{
    CGuiMan* l_pGui = Program().m_pGuiMan.get();
    ASSERT_NE(l_pGui, nullptr);
    CGuiEditBox l_box(1);
    App().StartInputCapture(CTavString("cap"));
    l_pGui->SetFocus(&l_box);
    // The capture decides by the font of the focused box, so the mask must be set before anything
    // is typed. A negative result means that the font could not be set.
    ASSERT_GE(l_box.m_text.GetString()->SetMaskedFont("fnt_captest", '*'), 0);
    qdv::window::Event l_key;
    l_key.m_eKind = qdv::window::EventKind::kKeyDown;
    l_key.m_nVirtualKey = 'S';
    // The code of a letter key would give the password away as surely as the character does, so
    // this press is recorded as key 0.
    MainWindowProc(ClientWindow::kRender, l_key);
    HandleCharacter('s');
    HandleCharacter('3');
    // Editing keeps its codes, so that a playback edits the same way.
    HandleCharacter(CGuiEditBox::kBackspace);
    HandleCharacter(CGuiEditBox::kEnter);
    // The same box drawn plainly records what is typed.
    l_box.m_text.GetString()->SetFont("fnt_captest");
    HandleCharacter('n');
    MainWindowProc(ClientWindow::kRender, l_key);
    // The box is a local object, so the focus must let go of it before it is destroyed.
    l_pGui->ClearFocus(&l_box);

    const std::string l_sFile = CaptureText("cap.txt");
    const std::string l_sRecords = l_sFile.substr(l_sFile.find('\n') + 1);
    // The timer isn't updated between the records, so they all carry the same time.
    const std::string l_sMs = std::to_string(Internal().m_pWorldTimer->GetCurrentMicroseconds() / 1000);
    std::string l_sExpected;
    // In the order of the calls: the masked key as 0, 's' and '3' as two stars (42), backspace 8
    // and enter 13 unchanged, then, drawn plainly, 'n' as 110 and the key 'S' as 83.
    for (const char* l_pRecord : {"K 0", "C 42", "C 42", "C 8", "C 13", "C 110", "K 83"}) {
        l_sExpected += l_sMs + " " + l_pRecord + "\n";
    }
    EXPECT_EQ(l_sRecords, l_sExpected);
}

// ---- Reading a capture ----

struct CaptureReadCase {
    const char* m_pLabel;
    std::string m_sFile;
    // Each record as Describe writes it.
    std::vector<std::string> m_aRecords;
};

void PrintTo(const CaptureReadCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

// "<time> <kind>" and the fields of the kind: code; action value; sender flag 'bytes'; three floats;
// hex id and three floats.
std::string Describe(const CQDPlaybackRecord& a_record)
{
    std::ostringstream l_text;
    // The classic locale keeps the decimal point and leaves digits ungrouped whatever the global
    // locale is, so the texts in the table match on any machine.
    l_text.imbue(std::locale::classic());
    l_text << a_record.m_nTime << ' ' << a_record.m_cKind;
    switch (a_record.m_cKind) {
        case 'K':
        case 'C':
            l_text << ' ' << a_record.m_nCode;
            break;
        case 'I':
        case 'Z':
            l_text << ' ' << a_record.m_nAction << ' ' << a_record.m_nValue;
            break;
        case 'M':
            // The quotes make blanks and line feeds at either end of a message visible in the
            // comparison.
            l_text << ' ' << a_record.m_nSender << ' ' << a_record.m_bOnlineServices << " '"
                   << std::string(a_record.m_aBytes.begin(), a_record.m_aBytes.end()) << "'";
            break;
        case 'Y':
            // Back to decimal after the id, since the format stays switched on the stream.
            l_text << ' ' << std::hex << a_record.m_nObjectId << std::dec;
            [[fallthrough]];
        case 'V':
            for (const float l_fValue : a_record.m_afValues) {
                l_text << ' ' << l_fValue;
            }
            break;
        // An 'L' has no fields and ends up here, as in "15 L".
        default:
            break;
    }
    return l_text.str();
}

// Takes the started client from CaptureTest and adds a file and its expected records as the
// parameter.
class CaptureReadTest : public CaptureTest, public ::testing::WithParamInterface<CaptureReadCase> {};

TEST_P(CaptureReadTest, ReadsTheRecordsThatTheFileHolds)
{
    ASSERT_TRUE(m_install.WriteFile("read.txt", GetParam().m_sFile));
    App().StartInputPlayback(CTavString("read"));
    std::vector<std::string> l_records;
    for (const CQDPlaybackRecord& r_record : Internal().m_aPlaybackQueue) {
        // Comparing texts instead of fields lets a failure show the complete list of records that
        // were read.
        l_records.push_back(Describe(r_record));
    }
    EXPECT_EQ(l_records, GetParam().m_aRecords);
}

// Times are counted from this line, so a record at 110 is expected at 10.
const std::string kStart = "Start: 100\n";
// A line that reads, to show that the reading went on after the line before.
const std::string kNext = "120 K 1\n";

// A line that doesn't read costs only itself, because the next line feed shows where to go on. A
// bad message line ends the reading, because its bytes may hold line feeds and only its count
// tells where it stops; what was read before is kept. Codes end at 65535, floats must be finite,
// and single blanks part the fields. Times are held to 32 bits: -2147483648 minus 2147483647 is
// -4294967295 and becomes -2147483648.
const CaptureReadCase kCaptureReads[] = {
    {"EveryKindWithItsFields",
     kStart + "110 I 2 -3\n111 Z 0 1\n112 X 1.000000 2.000000 3.000000\n113 K 65\n114 C 20013\n"
              "115 M 4 1 2 ab\n116 V 12.500000 60.000000 -1.250000\n117 Y 8000001a 1.000000 2.000000 -3.500000\n",
     {"10 I 2 -3", "11 Z 0 1", "13 K 65", "14 C 20013", "15 L", "15 M 4 1 'ab'", "16 V 12.5 60 -1.25",
      "17 Y 8000001a 1 2 -3.5"}},
    {"OnlyTheFirstMessageOpensTheConnection", kStart + "105 M 1 0 1 a\n106 M 1 0 1 b\n",
     {"5 L", "5 M 1 0 'a'", "6 M 1 0 'b'"}},
    {"MessageBytesHoldLineFeedsAndBlanks", kStart + "105 M 3 0 5 a\n b \n" + kNext,
     {"5 L", "5 M 3 0 'a\n b '", "20 K 1"}},
    {"AnEmptyMessageReads", kStart + "105 M 3 0 0 \n" + kNext, {"5 L", "5 M 3 0 ''", "20 K 1"}},
    {"OtherKindsAndALetterLAreSkipped", kStart + "105 L\n106 Q 1 2\n107 X 1 2 3\n" + kNext, {"20 K 1"}},
    {"LinesThatDoNotReadAsTheirKindAreSkipped",
     kStart + "101 I 1\n102 I 1 2 3\n103 I 1  2\n104 I 99999999999 1\nx K 1\n105 K 65536\n106 K -1\n"
              "107 K 0x41\n108 V nan 1 2\n109 V 1 inf 2\n110 V 1,5 2 3\n111 Y zz 1 2 3\n112 Y 1 2 3\n"
              "113 KK 1\n114\n115 K\n\n" + kNext,
     {"20 K 1"}},
    {"ACarriageReturnMayEndALine", kStart + "105 K 65\r\n" + kNext, {"5 K 65", "20 K 1"}},
    {"ALastLineWithoutItsLineFeedIsLeftOut", kStart + "105 K 65\n106 K 66", {"5 K 65"}},
    {"AFileCutBeforeAKindEndsTheReading", kStart + "105 K 65\n106", {"5 K 65"}},
    {"ANegativeCountStopsTheReading", kStart + "105 K 65\n106 M 0 0 -1 \n" + kNext, {"5 K 65"}},
    {"ACountAboveTheCapStopsTheReading", kStart + "105 K 65\n106 M 0 0 1048577 x\n" + kNext, {"5 K 65"}},
    {"ACountThatIsNotTheLinesStopsTheReading", kStart + "105 K 65\n106 M 0 0 1 ab\n" + kNext, {"5 K 65"}},
    {"AMessageHeaderThatDoesNotReadStopsTheReading", kStart + "105 K 65\n106 M 0 x 1 a\n" + kNext, {"5 K 65"}},
    {"AMessageLineWithoutATimeStopsTheReading", kStart + "105 K 65\nx M 0 0 1 a\n" + kNext, {"5 K 65"}},
    {"AMessageHeaderCutByALineEndStopsTheReading", kStart + "105 K 65\n106 M 0 0\n" + kNext, {"5 K 65"}},
    {"TimesBeforeTheStartAndFarAfterItStayWithin32Bits",
     "Start: 2147483647\n-2147483648 K 1\n2147483647 K 2\n", {"-2147483648 K 1", "0 K 2"}},
    {"AFileWithoutItsStartLineHoldsNothing", "105 K 65\n" + kNext, {}},
    {"AStartLineWithoutItsTimeHoldsNothing", "Start: x\n" + kNext, {}},
    {"AnEmptyFileHoldsNothing", "", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, CaptureReadTest, ::testing::ValuesIn(kCaptureReads),
                         [](const ::testing::TestParamInfo<CaptureReadCase>& a_info) { return a_info.param.m_pLabel; });

TEST_F(CaptureTest, AMessageOfTheLargestCountReads)
{
    const int32_t l_nCap = CQDClientAppInternal::kMaxCaptureMessageBytes;
    // Made of nothing but line feeds, so a reader that went by lines at any point would lose its
    // place.
    const std::string l_bytes(static_cast<size_t>(l_nCap), '\n');
    ASSERT_TRUE(m_install.WriteFile("big.txt", "Start: 0\n1 M 0 0 " + std::to_string(l_nCap) + " " + l_bytes +
                                                   "\n2 K 7\n"));
    App().StartInputPlayback(CTavString("big"));
    const std::deque<CQDPlaybackRecord>& r_queue = Internal().m_aPlaybackQueue;
    // The opening, the message and the key. The key shows that the reading went on at the right
    // byte after the message.
    ASSERT_EQ(r_queue.size(), 3u);
    EXPECT_EQ(r_queue[1].m_aBytes.size(), static_cast<size_t>(l_nCap));
    EXPECT_EQ(r_queue[2].m_nCode, 7);
}

struct CaptureModeCase {
    const char* m_pLabel;
    // Which mode runs first ('c' capture, 'p' playback, 0 none) and which one is asked for next.
    char m_cFirst;
    char m_cSecond;
    // The name for the second request only; the first one always uses "old".
    const char* m_pName;
    int32_t m_bCapturing;
    int32_t m_bPlayingBack;
    // Kept apart from the two mode flags, since a mode can be on without a file.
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
    // Gives playback something to read. A capture that runs first under the same name writes to
    // this file itself.
    ASSERT_TRUE(m_install.WriteFile("old.txt", "Start: 1\n5 K 70\n"));
    // A mode of 0 starts nothing, so a row can test a single request on its own.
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
    // While a capture runs the record belongs in its file, so the check covers only the rows where
    // none does.
    if (!l_case.m_bCapturing) {
        EXPECT_EQ(CaptureText("old.txt").find(" K 1\n"), std::string::npos);
    }
}

// The first request wins in both orders. A missing name leaves capture off, while a name that
// can't be opened still switches the mode on, with no file behind it. Playback keeps its file open
// after reading it.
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
    // Start-up may have counted messages already, so only the differences are compared.
    const uint32_t l_nServer = Internal().m_nServerMessages;
    const uint32_t l_nOther = Internal().m_nOtherMessages;
    // An empty message has no first byte to route by. It is accepted and adds to neither counter.
    EXPECT_EQ(Receive(""), 1);
    EXPECT_EQ(Receive(std::string("P\x07\x03", 3)), 1);
    // The same letter from the online services is theirs, not the server's.
    EXPECT_EQ(Receive(std::string("P\x07\x03", 3), 1), 1);
    EXPECT_EQ(Receive("Z?"), 1);
    EXPECT_EQ(Internal().m_nServerMessages, l_nServer + 1);
    // The two are the "P" from the online services and the "Z", a letter with no receiver of its
    // own.
    EXPECT_EQ(Internal().m_nOtherMessages, l_nOther + 2);

    // The leading 'S' picks the receiver, and the text after it is the reply.
    EXPECT_EQ(Receive("SServerStatus.Idle"), 1);
    ASSERT_NE(Internal().m_pServerSettings, nullptr);
    EXPECT_EQ(Internal().m_pServerSettings->m_nFlags & CQDServerSettings::kFlagMode, CQDServerSettings::kFlagMode)
        << "the admin reply reached the status record";
}

// The command line starts capture and playback before start-up has made the aliases and the clock.
class CaptureFromTheCommandLineTest : public ClientTest {};

TEST_F(CaptureFromTheCommandLineTest, TheFilesOpenOnceStartUpHasTheAliases)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
    App().StartInputCapture(CTavString("early"));
    // The request is kept, but without aliases no file can be opened yet.
    EXPECT_EQ(App().GetCaptureFile(), nullptr);
    ASSERT_TRUE(StartClient());
    ASSERT_NE(App().GetCaptureFile(), nullptr);
    App().GetCaptureFile()->Flush();
    // rfind at position 0 tests whether the text starts with the line, without searching the rest.
    EXPECT_EQ(m_install.ReadFile("early.txt").rfind("Start: ", 0), 0u);
}

TEST_F(CaptureFromTheCommandLineTest, PlaybackLoadsItsFileAndFixesTheClockAtStartUp)
{
    ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
    ASSERT_TRUE(m_install.WriteFile("early.txt", "Start: 9\n3 K 66\n"));
    App().StartInputPlayback(CTavString("early"));
    // Set before there is a clock to fix, so start-up has to carry the rate over: 1000000 / 20 =
    // 50000 microseconds a frame.
    App().SetPlaybackRate(20);
    ASSERT_TRUE(StartClient());
    EXPECT_TRUE(App().IsPlayingBackInput());
    // The record's time is 3 - 9 = -6. Lying before the start does not keep it out of the queue.
    ASSERT_EQ(Internal().m_aPlaybackQueue.size(), 1u);
    m_clock.m_nValue += 1;
    App().MainLoop();
    EXPECT_EQ(Internal().m_pWorldTimer->GetMicrosecondsSinceUpdate(), 50000u);
}

}  // namespace
}  // namespace qdv::test
