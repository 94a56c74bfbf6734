// The playback of a capture frame by frame: which records fall due, what each kind does, the
// pointer moves the GUI hears, the end of the playback and the screenshot every frame asks for.
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clientapp/qdclientwindowproc.h"
#include "clientfixture.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcitem.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "guitoolkit/guiman.h"
#include "net/networklayer.h"
#include "tavinput/tavinput.h"
#include "testsupport/guirecorder.h"

namespace qdv::test {
namespace {

// Holds the GUI's capture, so that it hears every pointer move and button of the playback, with
// the click mode of each press.
class PointerLog : public RecordingGuiObject {
public:
    // Only x goes into the log, so two moves that differ in y alone would read the same.
    void OnCapturedMouseMove(int32_t a_nX, int32_t /*a_nY*/) override
    {
        m_aEvents.push_back("move " + std::to_string(a_nX));
    }
    void OnLeftButtonDown() override
    {
        // The click mode is read at the moment of the press, because a later record may change it.
        // Without m_pIn the entry reads "press -1".
        m_aEvents.push_back("press " + std::to_string(m_pIn != nullptr ? m_pIn->m_nClickMode : -1));
    }
    void OnLeftButtonUp() override { m_aEvents.push_back("release"); }

    // Borrowed, not owned; SetUp fills it in once the client has started.
    const CQDClientAppInternal* m_pIn = nullptr;
    std::vector<std::string> m_aEvents;
};

class PlaybackTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // The ini goes to disk before StartClient, so that the client starts with it in place. The
        // capture below has to come after, because it needs the running client's GUI.
        ASSERT_TRUE(WriteIni("qdv.ini", "[Display Options]\nFullScreen=0\n"));
        ASSERT_TRUE(StartClient());
        // Absolute pointer positions: an action 2 names the x it moves to.
        Program().m_pInput->SetMouseMode(0);
        m_log.m_pIn = &Internal();
        Gui().SetCapture(&m_log, 0);
    }
    void TearDown() override
    {
        // The GUI drops its pointer to m_log while both still exist; the base class takes the
        // client down after that.
        Gui().SetCapture(nullptr, 0);
        ClientTest::TearDown();
    }

    CGuiMan& Gui() { return *Program().m_pGuiMan; }
    // The file is written as "play.txt" but started as "play", without the extension. A failed
    // ASSERT in here returns from this helper only, and the calling test runs on.
    void Play(const std::string& a_sFile)
    {
        ASSERT_TRUE(m_install.WriteFile("play.txt", a_sFile));
        App().StartInputPlayback(CTavString("play"));
        ASSERT_TRUE(App().IsPlayingBackInput());
    }
    // The clock and the input step of one frame, without the drawing that takes the screenshot.
    void Frame()
    {
        // The test clock gains 1000 microseconds a frame, but a playback does not follow it: its
        // time moves by the fixed step, about 33 ms a frame at the rate of 30.
        m_clock.m_nValue += 1000;
        // The timer goes first, so that the input step already sees the end time of this frame.
        // That is why a record at 32 plays in the very first frame.
        Internal().m_pWorldTimer->Update();
        Internal().ProcessInput();
    }
    // Hands over the log and leaves it empty, so each check sees only what happened since the one
    // before.
    std::vector<std::string> TakeEvents() { return std::exchange(m_log.m_aEvents, {}); }

    PointerLog m_log;
};

using Events = std::vector<std::string>;

// A record plays when its time is less than the frame's end. 33 is not less than 33 and waits for
// the frame ending at 66, where 65 plays too; 66 then waits for the frame ending at 99.
TEST_F(PlaybackTest, ARecordDueExactlyNowWaitsForTheNextFrame)
{
    // Frames end at 33, 66 and 99 ms of the stepped clock.
    Play("Start: 0\n32 I 2 10\n33 I 2 20\n65 I 2 30\n66 I 2 40\n");
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"move 10"}));
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"move 20", "move 30"}));
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"move 40"}));
    EXPECT_TRUE(App().IsPlayingBackInput()) << "the frame that finds the list empty ends it";
    // The third frame played the last record but did not end the playback. This fourth one finds
    // nothing left and does.
    Frame();
    EXPECT_FALSE(App().IsPlayingBackInput());
}

TEST_F(PlaybackTest, RecordsDueTogetherPlayInFileOrderWithAPointerMoveAfterEachThatMovedIt)
{
    // The second move names the place the pointer is at: it moves nothing and reports nothing.
    Play("Start: 0\n1 I 2 10\n2 I 2 10\n3 I 0 1\n4 I 2 40\n5 I 0 0\n6 I 2 50\n");
    // All six times lie below 33, so one frame plays the whole file. Six records give five events,
    // since the second move to 10 is silent.
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"move 10", "press 0", "move 40", "release", "move 50"}));
}

// "Z 0 1" presses the left button as "I 0 1" does, but the press sees click mode 1 instead of 0,
// and the mode is still set after the frame.
TEST_F(PlaybackTest, ARepeatRecordLeavesTheRepeatClickModeForItsPress)
{
    Play("Start: 0\n1 Z 0 1\n");
    Frame();
    EXPECT_EQ(TakeEvents(), (Events{"press 1"}));
    EXPECT_EQ(Internal().m_nClickMode, CQDClientAppInternal::kClickRepeat);
}

TEST_F(PlaybackTest, CharactersMessagesAndTheConnectionReachTheirHandlersWhileKeysAreIgnored)
{
    // Typed characters come through the window messages while the keyboard is in text mode.
    Program().m_pInput->ReleaseKeyboard();
    RecordingGuiObject l_text;
    Gui().SetFocus(&l_text);
    CNetworkLayer* l_pLayer = Internal().m_pNetworkLayer;
    ASSERT_NE(l_pLayer, nullptr);
    // The connection window of the keys 1 and 2, open or not.
    const auto l_bOpenFor12 = [l_pLayer] {
        // The window list is read anew at each call, so the same lambda can answer before and
        // after the playback.
        for (const CNetworkLayerWindow& r_window : l_pLayer->GetInternal()->m_aWindows) {
            if (r_window.IsOpen() && r_window.m_nSendAddressId == 1 && r_window.m_nReceiveAddressId == 2) {
                return true;
            }
        }
        return false;
    };
    // Without this check the later one would prove nothing, as the window might have been open
    // from the start.
    ASSERT_FALSE(l_bOpenFor12());
    const uint32_t l_nOther = Internal().m_nOtherMessages;
    Play("Start: 0\n1 K 65\n2 C 104\n3 M 7 0 2 Zz\n4 C 105\n");
    Frame();
    // The characters on either side of the M record both arrive, in order, so the message between
    // them does not break the run of records.
    EXPECT_EQ(l_text.m_aCharacters, (std::vector<uint32_t>{104, 105}));
    EXPECT_TRUE(m_log.m_aKeys.empty()) << "a key handler that ignores keys during playback";
    EXPECT_TRUE(l_bOpenFor12()) << "the messages' connection opened first";
    EXPECT_EQ(Internal().m_nOtherMessages, l_nOther + 1);
    // l_text lives on this test's stack, so the GUI must let go of it before the test returns.
    Gui().ClearFocus(&l_text);
}

TEST_F(PlaybackTest, CameraRecordsCommandTheModulesCameraInOrder)
{
    CQDCModule* l_pModule = App().GetModule();
    ASSERT_NE(l_pModule, nullptr);
    CQDCCameraControl* l_pCamera = l_pModule->GetCamera();
    // Commands given before the playback would otherwise stand in front of the three that are
    // checked.
    l_pCamera->m_aCommands.clear();
    // One V record becomes three commands, in the order distance, pitch, yaw, each with its number
    // written to six decimals.
    Play("Start: 0\n1 V 12.500000 60.000000 -1.250000\n");
    Frame();
    std::vector<std::string> l_commands;
    for (const CTavString& r_sCommand : l_pCamera->m_aCommands) {
        l_commands.emplace_back(r_sCommand.CStr());
    }
    EXPECT_EQ(l_commands, (Events{"dist 12.500000", "pitch 60.000000", "yaw -1.250000"}));
    EXPECT_FLOAT_EQ(l_pCamera->GetDistance(), 12.5f);
    EXPECT_FLOAT_EQ(l_pCamera->GetYaw(), -1.25f);
}

TEST_F(PlaybackTest, ACameraRecordWithoutAModuleIsDropped)
{
    CQDCModule* l_pModule = Internal().m_pModule;
    // The module is only set aside, and put back right after the frame so that the teardown finds
    // it again. Nothing between the two steps can leave the test early.
    Internal().m_pModule = nullptr;
    Play("Start: 0\n1 V 12.5 60 -1.25\n2 I 2 10\n");
    Frame();
    Internal().m_pModule = l_pModule;
    EXPECT_EQ(TakeEvents(), (Events{"move 10"}));
    // An empty queue shows that the V record was used up and not left at the head, where it would
    // have held back the move behind it.
    EXPECT_TRUE(Internal().m_aPlaybackQueue.empty());
}

TEST_F(PlaybackTest, PlacementsMoveOnlyCreatures)
{
    auto* l_pCreature = new CQDCCreature(0x80000042u);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    auto* l_pItem = new CQDCItem(0x80000043u, 0);
    ASSERT_EQ(App().AddClientObject(l_pItem), 0);
    // Ids in a Y record are hexadecimal without a prefix: 80000042 names the creature made as
    // 0x80000042. The second id is an item and the third belongs to no object; both records are
    // taken from the queue without effect.
    Play("Start: 0\n1 Y 80000042 1.500000 2.500000 -0.250000\n2 Y 80000043 7 7 7\n3 Y 80000099 7 7 7\n");
    Frame();
    const Vector& r_vPlaced = l_pCreature->GetPosition();
    EXPECT_FLOAT_EQ(r_vPlaced.x, 1.5f);
    EXPECT_FLOAT_EQ(r_vPlaced.y, 2.5f);
    EXPECT_FLOAT_EQ(r_vPlaced.z, -0.25f);
    EXPECT_FLOAT_EQ(l_pCreature->m_vPathPosition.x, 1.5f) << "placed as its own waypoint store places it";
    EXPECT_FLOAT_EQ(l_pCreature->m_vPathPosition.y, 2.5f);
    EXPECT_FLOAT_EQ(l_pItem->GetPosition().x, 0.0f);
    EXPECT_TRUE(Internal().m_aPlaybackQueue.empty());
}

// ---- The end of a playback ----

struct PlaybackEndCase {
    const char* m_pLabel;
    // Null: no file at all.
    const char* m_pFile;
};

// GoogleTest finds this overload through the type's namespace and prints the label instead of the
// raw bytes of the case.
void PrintTo(const PlaybackEndCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class PlaybackEndTest : public PlaybackTest, public ::testing::WithParamInterface<PlaybackEndCase> {};

TEST_P(PlaybackEndTest, APlaybackWithNothingToPlayEndsInOneFrameAndStillTakesItsScreenshot)
{
    if (GetParam().m_pFile != nullptr) {
        ASSERT_TRUE(m_install.WriteFile("end.txt", GetParam().m_pFile));
    }
    // A rate other than 30, so that the 30 checked below shows that the end of the playback put it
    // back.
    App().SetPlaybackRate(12);
    App().StartInputPlayback(CTavString("end"));
    ASSERT_TRUE(App().IsPlayingBackInput());
    Frame();
    EXPECT_FALSE(App().IsPlayingBackInput());
    CQDWorldTimer& r_timer = *Internal().m_pWorldTimer;
    EXPECT_EQ(r_timer.m_bFixedStep, 0) << "the world runs in real time again";
    EXPECT_EQ(r_timer.m_nFixedRate, 30);
    EXPECT_EQ(r_timer.GetCurrentMicroseconds(), 0u) << "with its times reset";
    EXPECT_EQ(Internal().m_bScreenshotRequested, 1);
    EXPECT_STREQ(Internal().m_sScreenshotName.CStr(), ".\\screenshots\\QDV_0000.tga");

    // Cleared by hand, because Frame does not draw and so nothing serves the request. The next
    // frame must then leave it at 0.
    Internal().m_bScreenshotRequested = 0;
    Frame();
    EXPECT_EQ(r_timer.GetCurrentMicroseconds(), static_cast<uint64_t>(m_clock.m_nValue));
    EXPECT_EQ(Internal().m_bScreenshotRequested, 0) << "screenshots only while playing back";
}

// In "NoCapture" the second line looks like a record, yet without a start line nothing is queued
// and the playback ends in one frame like the others.
INSTANTIATE_TEST_SUITE_P(Files, PlaybackEndTest,
                         ::testing::Values(PlaybackEndCase{"MissingFile", nullptr}, PlaybackEndCase{"EmptyFile", ""},
                                           PlaybackEndCase{"OnlyTheStartLine", "Start: 5\n"},
                                           PlaybackEndCase{"NoCapture", "not a capture\n1 K 2\n"}),
                         [](const ::testing::TestParamInfo<PlaybackEndCase>& a_info) { return a_info.param.m_pLabel; });

// ---- Screenshots ----

struct PlaybackShotCase {
    const char* m_pLabel;
    const char* m_pModuleName;
    int32_t m_nCounter;
    // Files already in the screenshot folder.
    std::vector<std::string> m_aTaken;
    // The name asked for, empty when no screenshot is taken.
    const char* m_pName;
};

void PrintTo(const PlaybackShotCase& a_case, std::ostream* a_pStream)
{
    *a_pStream << a_case.m_pLabel;
}

class PlaybackShotTest : public PlaybackTest, public ::testing::WithParamInterface<PlaybackShotCase> {};

// Gives 27 names: the base name itself and the base name with each letter from a to z.
std::vector<std::string> EveryLetterTaken(const char* a_pBase)
{
    std::vector<std::string> l_names{std::string(a_pBase) + ".tga"};
    for (char l_c = 'a'; l_c <= 'z'; ++l_c) {
        l_names.push_back(std::string(a_pBase) + l_c + ".tga");
    }
    return l_names;
}

TEST_P(PlaybackShotTest, EveryFrameAsksForTheNextFreeName)
{
    const PlaybackShotCase& r_case = GetParam();
    App().GetModule()->SetName(CTavString(r_case.m_pModuleName));
    for (const std::string& r_sName : r_case.m_aTaken) {
        // Writing the file also makes the folder. The content does not matter, only that the name
        // is taken.
        ASSERT_TRUE(m_install.WriteFile("screenshots/" + r_sName, "x"));
    }
    Internal().m_nScreenshotCounter = r_case.m_nCounter;
    // A screenshot still pending does not hold the playback's back.
    Internal().m_bScreenshotRequested = 1;
    Internal().m_sScreenshotName = CTavString("earlier.tga");
    // The only record is due at 100000 ms, far beyond the first frame, so the playback goes on and
    // the frame does nothing but ask for its screenshot.
    Play("Start: 0\n100000 K 1\n");
    Frame();
    const bool l_bShot = r_case.m_pName[0] != '\0';
    EXPECT_EQ(Internal().m_bScreenshotRequested, l_bShot ? 1 : 0);
    if (l_bShot) {
        EXPECT_STREQ(Internal().m_sScreenshotName.CStr(), r_case.m_pName);
    }
    EXPECT_EQ(Internal().m_nScreenshotCounter, r_case.m_nCounter + 1) << "the counter moves on either way";
    // The folder exists only if this test put files into it, so asking for a screenshot did not
    // create it.
    EXPECT_EQ(m_install.Exists("screenshots"), !r_case.m_aTaken.empty()) << "the folder is not made";
}

// In the last case the name keeps YardOfTheWe, the letters among its first 20 characters; the
// dots, slashes and spaces between them are gone. The counter 3 is padded to 0003.
INSTANTIATE_TEST_SUITE_P(
    Names, PlaybackShotTest,
    ::testing::Values(
        PlaybackShotCase{"AFreeBaseNameTakesNoLetter", "", 0, {}, ".\\screenshots\\QDV_0000.tga"},
        PlaybackShotCase{"ATakenBaseNameTriesTheLetterA", "", 7, {"QDV_0007.tga"}, ".\\screenshots\\QDV_0007a.tga"},
        PlaybackShotCase{"TakenLettersTryTheNext", "", 7, {"QDV_0007.tga", "QDV_0007a.tga"},
                         ".\\screenshots\\QDV_0007b.tga"},
        PlaybackShotCase{"EveryLetterTakenTakesNoScreenshot", "", 7, EveryLetterTaken("QDV_0007"), ""},
        PlaybackShotCase{"TheModuleNameIsCutAndCleaned", "..\\..\\Yard/Of The Well-Keepers Guild", 3, {},
                         ".\\screenshots\\YardOfTheWe_0003.tga"}),
    [](const ::testing::TestParamInfo<PlaybackShotCase>& a_info) { return a_info.param.m_pLabel; });

}  // namespace
}  // namespace qdv::test
