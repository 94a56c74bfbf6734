// The module message: the announcement with its error panels, the module changes; the area
// message: the load behind its load screen and the changes to the area shown.
#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "clientfixture.h"
#include "clienthud/panelloadscreen.h"
#include "clientgui/panelok.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcplaceable.h"
#include "net/qdmessage.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "net/networklayer.h"
#include "testsupport/erfwriter.h"
#include "testsupport/generatedtileset.h"
#include "testsupport/tlkwriter.h"

namespace qdv::test {
namespace {

// Feeds hand-built server messages to the client's message handler and checks the answer, the
// module, the area, the panels and the log. Message() turns a list of written fields into the
// bytes of one message, and Announcement produces a full module announcement whose fields a test
// can change first. The fixtures build on each other: ModuleMessageTest starts the client and
// confirms the login, without which an announcement is skipped, and AreaMessageTest then handles
// an announcement so that there is a current area. Fields carry no names, so the writing order
// must match the reading order. Area changes that carry an id take effect only when it matches the
// current area's.
constexpr uint32_t kArea = 0x00000123;

std::vector<uint8_t> Message(uint8_t a_nMajor, uint8_t a_nMinor, const std::function<void(CQDMessage&)>& a_write)
{
    CQDMessage l_writer;
    l_writer.CreateWriteMessage(64, -1);
    a_write(l_writer);
    uint8_t* l_pBytes = nullptr;
    uint32_t l_nSize = 0;
    // Three bytes are kept ready for the case that the writer returns nothing, so that the head
    // written below always has room.
    std::vector<uint8_t> l_message(3);
    if (l_writer.GetWriteMessage(&l_pBytes, &l_nSize) != 0) {
        l_message.assign(l_pBytes, l_pBytes + l_nSize);
    }
    // The writer's first three bytes are the head and are overwritten here; the fields written by
    // the callback start at byte 3.
    l_message[0] = 'P';
    l_message[1] = a_nMajor;
    l_message[2] = a_nMinor;
    return l_message;
}

// The fields of a module announcement, as the server's sender writes them.
struct Announcement {
    std::string m_sResource = "demo";
    std::string m_sName = "Demo Module";
    uint8_t m_nMinutes = 3;
    // When empty it is still written, as an empty string, because the reader goes by position.
    std::string m_sTalkTable;
    std::string m_sModuleFile;  // written only for a multiplayer game
    std::vector<std::string> m_haks;
    std::string m_sStartMovie = "intro";
    std::vector<std::pair<uint32_t, std::string>> m_areas = {{kArea, "Yard"}, {0x124, "Hall"}};
    uint8_t m_nCampaign = 2;
    int m_bFirst = 1;
    int m_bSecond = 0;
    // Counts written in place of the true ones; the announcement ends before the campaign.
    int m_nHakCount = -1;
    // Wider than the 32-bit field it fills, so that -1 can stand for the true count while any
    // 32-bit count can still be forced.
    int64_t m_nAreaCount = -1;
    bool m_bCutShort = false;

    // The argument must agree with the manager's m_bMultiplayer when the bytes are handled, since
    // the message itself does not say which layout it has.
    std::vector<uint8_t> Bytes(bool a_bMultiplayer) const
    {
        std::vector<uint8_t> l_bytes = Message(3, 1, [&](CQDMessage& r_out) {
            r_out.WriteString(CTavString(m_sResource.c_str()));
            r_out.WriteBool(0);
            r_out.WriteString(CTavString(m_sName.c_str()));
            r_out.WriteByte(m_nMinutes);
            r_out.WriteString(CTavString(m_sTalkTable.c_str()));
            if (a_bMultiplayer) {
                r_out.WriteString(CTavString(m_sModuleFile.c_str()));
            }
            // A forced count changes only this byte and not the names written after it, so the two
            // can disagree.
            r_out.WriteByte(static_cast<uint8_t>(m_nHakCount >= 0 ? m_nHakCount : m_haks.size()));
            for (const std::string& r_sHak : m_haks) {
                r_out.WriteResRef(CResRef(r_sHak.c_str()));
            }
            r_out.WriteResRef(CResRef(m_sStartMovie.c_str()));
            r_out.WriteDword(static_cast<uint32_t>(m_nAreaCount >= 0 ? m_nAreaCount : m_areas.size()));
            for (const auto& r_area : m_areas) {
                r_out.WriteObjectId(r_area.first);
                r_out.WriteString(CTavString(r_area.second.c_str()));
            }
            if (m_bCutShort) {
                // Leaves only the callback. Message() still adds the head, so the result is a
                // well-formed start with the campaign and the two flags missing.
                return;
            }
            r_out.WriteByte(m_nCampaign);
            r_out.WriteBool(m_bFirst);
            r_out.WriteBool(m_bSecond);
        });
        return l_bytes;
    }
};

class ModuleMessageTest : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        ASSERT_TRUE(StartClient());
        // Needed by the tests that follow: an announcement that arrives before the login is
        // confirmed is answered but changes nothing.
        SetLoginConfirmed(1);
    }
    void TearDown() override
    {
        SetLoginConfirmed(0);
        ClientTest::TearDown();
    }
    int Handle(const std::vector<uint8_t>& a_message)
    {
        // The exact size is passed on, so a message that was cut short ends for the reader where
        // its bytes end.
        return App().GetClientMessage()->HandleConnectedServerMessage(a_message.data(),
                                                                      static_cast<uint32_t>(a_message.size()));
    }
    void WriteHak(const std::string& a_sName)
    {
        ErfWriter l_writer("HAK ");
        // The single resource is named after the hak, "rfirst" for "first", so asking the resource
        // manager for it tells whether that hak is loaded.
        l_writer.Add("r" + a_sName, 10, "x");
        ASSERT_TRUE(m_install.WriteFile("hak/" + a_sName + ".hak", l_writer.Build()));
    }
    CQDCModule& Module() { return *App().GetModule(); }
    // Null when no panel is open, and also when the open one is not a CPanelOk; missing haks, for
    // example, are shown in a CPanelOkScroll.
    CPanelOk* ErrorPanel() { return dynamic_cast<CPanelOk*>(App().GetClientMessage()->m_pErrorPanel.get()); }
    // The talk-table entry the open error panel shows (0: a text of its own) and the text it shows.
    std::pair<uint32_t, std::string> ErrorShown()
    {
        // Building a std::string from a null pointer is undefined, so a null text becomes an empty
        // one.
        auto l_text = [](const CTavString& a_sText) { return std::string(a_sText.CStr() != nullptr ? a_sText.CStr() : ""); };
        CPanelMessageBase* l_pPanel = App().GetClientMessage()->m_pErrorPanel.get();
        if (auto* l_pOk = dynamic_cast<CPanelOk*>(l_pPanel)) {
            return {l_pOk->m_nStrRef, l_text(l_pOk->m_label.m_text.GetAllText())};
        }
        if (auto* l_pScroll = dynamic_cast<CPanelOkScroll*>(l_pPanel)) {
            return {l_pScroll->m_nStrRef, l_text(l_pScroll->m_scroll.GetText())};
        }
        // The id 0 alone would look like a panel with a text of its own; the marker text tells
        // them apart and has no line break, so a suffix check fails on it.
        return {0, "<none>"};
    }
    std::string Log()
    {
        m_pBase->m_pDebug->FlushLogFile();
        return m_install.ReadFile("logs/qdgameLog1.txt");
    }
};

TEST_F(ModuleMessageTest, AnnouncementFillsTheModuleAndALaterOneReplacesItsHaks)
{
    WriteHak("first");
    WriteHak("second");
    Announcement l_announcement;
    l_announcement.m_haks = {"first"};
    // Both hak files are on disk at this point, because a hak that cannot be found would open an
    // error panel instead.
    Handle(l_announcement.Bytes(false));
    EXPECT_EQ(ErrorPanel(), nullptr);
    EXPECT_STREQ(Module().m_sResourceName.CStr(), "demo");
    EXPECT_STREQ(Module().GetName().CStr(), "Demo Module");
    EXPECT_EQ(Module().m_nMinutesPerHour, 3);
    EXPECT_STREQ(Module().m_cStartMovie.GetResRefStr().CStr(), "intro");
    EXPECT_STREQ(Module().GetAreaName(0x124).CStr(), "Hall");
    // An unknown area id gives an empty name and not a null pointer, which EXPECT_STREQ would not
    // accept as equal to "".
    EXPECT_STREQ(Module().GetAreaName(0x999).CStr(), "");
    EXPECT_EQ(Module().m_nCampaign, 2);
    // The two closing flags of the announcement end up in words 0 and 1. They are sent as 1 and 0,
    // so a swap would show.
    EXPECT_EQ(App().GetLevelUpWord(0), 1);
    EXPECT_EQ(App().GetLevelUpWord(1), 0);
    EXPECT_NE(Module().GetCurrentArea(), nullptr);
    EXPECT_EQ(Module().HasCamera(), 1);
    EXPECT_EQ(Module().m_bHaksLoaded, 1);
    EXPECT_EQ(g_pTavResMan->Exists(CResRef("rfirst"), 10, nullptr), 1);

    // A later announcement takes the first one's haks out and replaces the hak and area lists.
    l_announcement.m_haks = {"second"};
    l_announcement.m_areas = {{0x200, "Cellar"}};
    Handle(l_announcement.Bytes(false));
    EXPECT_EQ(ErrorPanel(), nullptr);
    ASSERT_EQ(Module().m_aHaks.size(), 1u);
    EXPECT_STREQ(Module().m_aHaks[0].CStr(), "second");
    EXPECT_EQ(g_pTavResMan->Exists(CResRef("rfirst"), 10, nullptr), 0);
    EXPECT_EQ(g_pTavResMan->Exists(CResRef("rsecond"), 10, nullptr), 1);
    EXPECT_STREQ(Module().GetAreaName(kArea).CStr(), "");
    EXPECT_STREQ(Module().GetAreaName(0x200).CStr(), "Cellar");
}

TEST_F(ModuleMessageTest, BeforeTheLoginIsConfirmedTheAnnouncementIsSkipped)
{
    SetLoginConfirmed(0);
    // Skipping counts as handled: the answer is 1 even though neither an area nor a resource name
    // is set.
    EXPECT_EQ(Handle(Announcement().Bytes(false)), 1);
    EXPECT_EQ(Module().GetCurrentArea(), nullptr);
    EXPECT_EQ(Module().m_sResourceName.GetLength(), 0);
}

TEST_F(ModuleMessageTest, MultiplayerAnnouncementCarriesTheModuleFileField)
{
    // The reader takes the layout from this flag, so it has to be set before the first message is
    // handled.
    m_pManager->m_bMultiplayer = true;
    Announcement l_announcement;
    Handle(l_announcement.Bytes(true));
    EXPECT_EQ(ErrorPanel(), nullptr);
    EXPECT_STREQ(Module().GetAreaName(0x124).CStr(), "Hall");
    // The single-player bytes lack the field: everything after it is read one field early.
    Handle(l_announcement.Bytes(false));
    ASSERT_NE(ErrorPanel(), nullptr);
    // The same entry that a message cut short shows: the shifted fields no longer fit the bytes.
    EXPECT_EQ(ErrorPanel()->m_nStrRef, 110540u);
}

TEST_F(ModuleMessageTest, MissingHaksAreListedLastSentFirst)
{
    WriteHak("present");
    Announcement l_announcement;
    l_announcement.m_haks = {"gone_a", "present", "gone_b"};
    // The pending module name and the test-module flag are set beforehand so that the checks below
    // can see the failed announcement clear them.
    App().SetNewModuleName(CTavString("next"));
    App().SetTestModule(1);
    EXPECT_EQ(Handle(l_announcement.Bytes(false)), 0);
    auto* l_pScroll = dynamic_cast<CPanelOkScroll*>(App().GetClientMessage()->m_pErrorPanel.get());
    ASSERT_NE(l_pScroll, nullptr);
    EXPECT_TRUE(l_pScroll->IsOpen());
    const std::string l_sText = l_pScroll->m_sText.CStr();
    // Everything before the first line break comes from the talk table, so only the list after it
    // is compared. The names sent were gone_a, present, gone_b; the list runs backwards and leaves
    // out the one that was found.
    EXPECT_EQ(l_sText.substr(l_sText.find('\n')), "\n\"gone_b.hak\"\n\"gone_a.hak\"");
    // An entry is already in the list to show that the call replaces the contents: two names come
    // back, not three.
    std::vector<CTavString> l_missing{CTavString("stale")};
    Module().GetMissingHaks(l_missing);
    ASSERT_EQ(l_missing.size(), 2u);
    EXPECT_STREQ(l_missing[0].CStr(), "gone_b");
    EXPECT_EQ(Module().GetCurrentArea(), nullptr);
    EXPECT_EQ(Module().HasCamera(), 0);
    EXPECT_EQ(App().GetNewModuleName().GetLength(), 0);
    EXPECT_EQ(App().IsTestModule(), 0);
    EXPECT_EQ(Internal().m_bReturnRequested, 0);
    // The game is not left when the error appears but when the player closes the panel, hence the
    // check for 0 just before.
    l_pScroll->CloseOnTopWithOk();
    EXPECT_EQ(Internal().m_bReturnRequested, 1) << "closing the panel ends the game";
}

TEST_F(ModuleMessageTest, AHostingClientAddsNoHaksAndReportsNoneMissing)
{
    // With a server in the same process the client leaves the haks alone. No file for "gone"
    // exists, so an attempt to add it would have been reported as missing.
    ASSERT_NE(m_pManager->CreateServerApp(), nullptr);
    Announcement l_announcement;
    l_announcement.m_haks = {"gone"};
    Handle(l_announcement.Bytes(false));
    EXPECT_EQ(ErrorPanel(), nullptr);
    EXPECT_TRUE(Module().m_aMissingHaks.empty());
    EXPECT_EQ(Module().m_bHaksLoaded, 0);
    // The announced list is kept all the same, although none of it was loaded.
    ASSERT_EQ(Module().m_aHaks.size(), 1u);
}

struct RefusalCase {
    const char* name;
    // Applied to a default announcement that would otherwise be accepted, so the refusal comes
    // from this change.
    std::function<void(Announcement&)> change;
    // Sets both the manager's mode and the layout of the bytes, which have to agree.
    bool multiplayer;
    uint32_t error;
    // The end of the panel's text after the talk-table text; empty when only the id is shown.
    std::string suffix;
};

// Lets GoogleTest name a failing case instead of dumping its bytes.
void PrintTo(const RefusalCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.name;
}

class ModuleRefusals : public ModuleMessageTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(ModuleRefusals, ShowTheirPanelAndLeaveNoArea)
{
    const RefusalCase& l_case = GetParam();
    m_pManager->m_bMultiplayer = l_case.multiplayer;
    Announcement l_announcement;
    l_case.change(l_announcement);
    EXPECT_EQ(Handle(l_announcement.Bytes(l_case.multiplayer)), 0);
    ASSERT_NE(App().GetClientMessage()->m_pErrorPanel, nullptr);
    EXPECT_TRUE(App().GetClientMessage()->m_pErrorPanel->IsOpen());
    const auto [l_nStrRef, l_sText] = ErrorShown();
    // A refusal naming a file shows the talk-table text with the file as a text of its own.
    EXPECT_EQ(l_nStrRef, l_case.suffix.empty() ? l_case.error : 0u);
    if (!l_case.suffix.empty()) {
        // Checked first because substr throws when it is given the position npos.
        ASSERT_NE(l_sText.find('\n'), std::string::npos) << l_sText;
        EXPECT_EQ(l_sText.substr(l_sText.find('\n')), l_case.suffix);
    }
    // A refused announcement must not leave a half-built module behind: neither an area nor a
    // camera exists afterwards.
    EXPECT_EQ(Module().GetCurrentArea(), nullptr);
    EXPECT_EQ(Module().HasCamera(), 0);
}

// A name with a backslash, a leading slash or a colon is refused with the same entry as a file
// that does not exist, and the panel repeats it as sent plus its extension. Talk tables and haks
// are named this way; a refused module file shows just its entry. Messages that run out of bytes
// share entry 110540.
INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleRefusals,
    ::testing::Values(
        RefusalCase{"CustomTalkTableMissing", [](Announcement& r_a) { r_a.m_sTalkTable = "custom"; }, false, 110539,
                    "\n\"custom.tlk\""},
        RefusalCase{"TalkTableWithBackslash", [](Announcement& r_a) { r_a.m_sTalkTable = "..\\x"; }, false, 110539,
                    "\n\"..\\x.tlk\""},
        RefusalCase{"TalkTableFromTheRoot", [](Announcement& r_a) { r_a.m_sTalkTable = "/etc"; }, false, 110539,
                    "\n\"/etc.tlk\""},
        RefusalCase{"ModuleFileMissing", [](Announcement& r_a) { r_a.m_sModuleFile = "official"; }, true, 110631, ""},
        RefusalCase{"ModuleFileWithAlias", [](Announcement& r_a) { r_a.m_sModuleFile = "a:b"; }, true, 110631, ""},
        RefusalCase{"HakWithAlias", [](Announcement& r_a) { r_a.m_haks = {"a:b"}; }, false, 68542, "\n\"a:b.hak\""},
        RefusalCase{"HakUpTheTree", [](Announcement& r_a) { r_a.m_haks = {"..\\x"}; }, false, 68542, "\n\"..\\x.hak\""},
        RefusalCase{"CutShort", [](Announcement& r_a) { r_a.m_bCutShort = true; }, false, 110540, ""},
        RefusalCase{"HakCountBeyondTheBytes",
                    [](Announcement& r_a) {
                        // No hak names are written, and with the areas cleared only the movie
                        // name, an area count of 0 and the closing fields remain, so reading 200
                        // names runs out of bytes.
                        r_a.m_nHakCount = 200;
                        r_a.m_areas.clear();
                    },
                    false, 110540, ""},
        RefusalCase{"AreaCountBeyondTheBytes", [](Announcement& r_a) { r_a.m_nAreaCount = 0x40000000; }, false, 110540,
                    ""}));

TEST_F(ModuleMessageTest, ModuleChangesAnswerAndSetTheClient)
{
    EXPECT_EQ(Handle(Message(3, 6, [](CQDMessage&) {})), 1);
    EXPECT_EQ(App().GetLoadGamePanelResult(), 1u);
    // The order of the next messages matters: 11 takes the link, 8 is then answered without
    // showing the panel, 12 releases the link, and the second 8 shows it.
    EXPECT_EQ(Handle(Message(3, 11, [](CQDMessage&) {})), 1);
    EXPECT_EQ(App().GetModuleMessageLink(), 1);
    // Held, the link keeps the player from the play-module panel.
    EXPECT_EQ(Handle(Message(3, 8, [](CQDMessage&) {})), 1);
    EXPECT_EQ(App().IsPlayModulePanelShown(), 0);
    EXPECT_EQ(Handle(Message(3, 12, [](CQDMessage& r_out) { r_out.WriteBool(0); })), 1);
    EXPECT_EQ(App().GetModuleMessageLink(), 0);
    // The acknowledge flag is read from the message, so a bare head is answered with 0, unlike the
    // complete message before it.
    EXPECT_EQ(Handle(Message(3, 12, [](CQDMessage&) {})), 0) << "the acknowledge is missing";
    EXPECT_EQ(Handle(Message(3, 8, [](CQDMessage&) {})), 1);
    EXPECT_EQ(App().IsPlayModulePanelShown(), 1);
    EXPECT_EQ(App().GetPlayModuleBack(), 2);
    // These minor numbers are answered with 0 when nothing but the head is sent.
    for (uint8_t l_nMinor : {0, 2, 4, 5, 7, 15}) {
        EXPECT_EQ(Handle(Message(3, l_nMinor, [](CQDMessage&) {})), 0) << int(l_nMinor);
    }
}

TEST_F(ModuleMessageTest, EndGameMovieTakesOnlyAResourceName)
{
    auto l_movie = [](const char* a_pName) {
        return Message(3, 14, [a_pName](CQDMessage& r_out) { r_out.WriteString(CTavString(a_pName)); });
    };
    EXPECT_EQ(Handle(l_movie("XP1_Closing")), 1);
    EXPECT_STREQ(App().GetEndGameMovie().CStr(), "XP1_Closing");
    EXPECT_EQ(Internal().m_bReturnRequested, 1);
    // A refused name is still answered with 1, and it empties the stored one: after the first pass
    // "XP1_Closing" is gone. The last name has no separator and is refused for its seventeen
    // characters.
    for (const char* l_pName : {"..\\x", "/etc", "a:b", "seventeen_chars_x"}) {
        EXPECT_EQ(Handle(l_movie(l_pName)), 1);
        EXPECT_STREQ(App().GetEndGameMovie().CStr(), "") << l_pName;
    }
    EXPECT_NE(Log().find("End-game movie \"a:b\" refused"), std::string::npos);
    // A single byte is too short to hold a string, so here the message itself fails and the answer
    // is 0.
    EXPECT_EQ(Handle(Message(3, 14, [](CQDMessage& r_out) { r_out.WriteByte(1); })), 0);
}

// ---- The area message ----

class AreaMessageTest : public ModuleMessageTest {
protected:
    void SetUp() override
    {
        ModuleMessageTest::SetUp();
        // The announcement creates the current area that the area tests work on; the assertion
        // below stops the set-up if it did not.
        Handle(Announcement().Bytes(false));
        ASSERT_NE(Module().GetCurrentArea(), nullptr);
        // Messages that carry an area id are compared with this one, so the tests can send kArea
        // to hit and kArea + 1 to miss.
        Area().m_idSelf = kArea;
        // The lights message is answered with 0 for an area without a scene.
        Area().m_bHasScene = 1;
        // A load builds its tiles of a tileset the resources hold, while connected.
        ASSERT_TRUE(InstallGeneratedTileSet(m_install));
        // The tileset files were written after the client started, so the resource manager has to
        // look through the directory again.
        g_pTavResMan->UpdateResourceDirectory(CTavString("OVERRIDE:"));
        CNetworkLayerInternal* l_pLayer = App().GetNetworkLayer()->GetInternal();
        l_pLayer->m_nCurrentServerWindow = 0;
        l_pLayer->m_bConnected = true;
    }
    void TearDown() override
    {
        // The connection exists only as these two fields, so they are put back before the base
        // fixture takes the client down.
        CNetworkLayerInternal* l_pLayer = App().GetNetworkLayer()->GetInternal();
        l_pLayer->m_nCurrentServerWindow = -1;
        l_pLayer->m_bConnected = false;
        ModuleMessageTest::TearDown();
    }
    // Valid only while the module has a current area; after SetCurrentArea(nullptr) it must not be
    // called.
    CQDCArea& Area() { return *Module().GetCurrentArea(); }
};

TEST_F(AreaMessageTest, FogColourWordsAreRedGreenBlueFromTheLowestByte)
{
    auto l_fog = [](uint32_t a_nSun, uint32_t a_nMoon, uint32_t a_oidArea) {
        return Message(4, 8, [=](CQDMessage& r_out) {
            r_out.WriteDword(a_nSun);
            r_out.WriteDword(a_nMoon);
            r_out.WriteObjectId(a_oidArea);
        });
    };
    // The fog message has no amount of its own; the amount already set, 7.0, is the one noted with
    // the change as 7.
    Area().m_fFogAmount = 7.0f;
    // From the lowest byte up, 0x77FF8000 gives red 0x00, green 0x80 and blue 0xFF, that is 0,
    // 128/255 and 1. The top byte 0x77 stays in the stored word but colours nothing.
    EXPECT_EQ(Handle(l_fog(0x77FF8000, 0x00000010, kArea)), 1);
    EXPECT_EQ(Area().m_nSunFogColor, 0x77FF8000u);
    EXPECT_EQ(Area().m_nMoonFogColor, 0x10u);
    EXPECT_EQ(Area().m_nFogCommandAmount, 7);
    EXPECT_FLOAT_EQ(Area().m_afFogColor[0], 0.0f);
    EXPECT_FLOAT_EQ(Area().m_afFogColor[1], 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(Area().m_afFogColor[2], 1.0f);
    // Without the cycle the is-night flag chooses; with it, the module's time of day.
    Area().m_bIsNight = 1;
    Module().m_nTimeOfDay = 3;
    // The sun is pure red and the moon pure blue, so a single component shows which of the two was
    // chosen.
    Handle(l_fog(0xFF, 0xFF0000, kArea));
    EXPECT_FLOAT_EQ(Area().m_afFogColor[2], 1.0f) << "moon";
    Area().m_bDayNightCycle = 1;
    // The is-night flag is still 1 here, so getting the sun's colour proves that the time of day
    // decided.
    Module().m_nTimeOfDay = 1;
    Handle(l_fog(0xFF, 0xFF0000, kArea));
    EXPECT_FLOAT_EQ(Area().m_afFogColor[0], 1.0f) << "sun";
    // A change for another area is dropped but handled.
    EXPECT_EQ(Handle(l_fog(0x1, 0x1, kArea + 1)), 1);
    EXPECT_EQ(Area().m_nSunFogColor, 0xFFu);
}

TEST_F(AreaMessageTest, FogAmountFollowsTheTimeOfDayOnly)
{
    auto l_amounts = [](uint8_t a_nSun, uint8_t a_nMoon, uint32_t a_oidArea) {
        return Message(4, 9, [=](CQDMessage& r_out) {
            r_out.WriteByte(a_nSun);
            r_out.WriteByte(a_nMoon);
            r_out.WriteObjectId(a_oidArea);
        });
    };
    EXPECT_EQ(Handle(l_amounts(10, 40, kArea)), 1);
    EXPECT_FLOAT_EQ(Area().m_fFogAmount, 10.0f);
    // Phases 2, 3 and 4 take the moon's amount, while the first message, at the module's starting
    // time, took the sun's.
    for (uint8_t l_nPhase : {2, 3, 4}) {
        Module().m_nTimeOfDay = l_nPhase;
        Handle(l_amounts(11, 41, kArea));
        EXPECT_FLOAT_EQ(Area().m_fFogAmount, 41.0f) << "phase " << int(l_nPhase) << ", no cycle, not night";
    }
    // Both amounts are stored even when just one is in use: the sun's 11 is kept although the fog
    // shows 41.
    EXPECT_EQ(Area().m_nSunFogAmount, 11);
    EXPECT_EQ(Handle(l_amounts(1, 2, kArea + 1)), 1);
    EXPECT_EQ(Area().m_nSunFogAmount, 11);
}

TEST_F(AreaMessageTest, DayAndNightRunTheChangeAndKeepTheCycleFlag)
{
    auto l_change = [](int a_bNight) {
        return Message(4, 6, [=](CQDMessage& r_out) {
            r_out.WriteBool(a_bNight);
            r_out.WriteFloat(2.5f);
        });
    };
    // Starts at something other than 0 so that the reset done by the change can be seen.
    Module().m_nDayNightCompanion = 5;
    // An area built without a cycle (the shared base builds one with it).
    Area().m_bDayNightCycle = 0;
    EXPECT_EQ(Handle(l_change(1)), 1);
    EXPECT_EQ(Area().m_bIsNight, 1);
    // During the change the cycle counts as on, and afterwards the area's own flag is back at 0,
    // as the next check shows.
    EXPECT_EQ(Area().m_bCycleDuringChange, 1);
    EXPECT_EQ(Area().m_bDayNightCycle, 0);
    EXPECT_FLOAT_EQ(Module().m_fDayNightValue, 2.5f);
    EXPECT_EQ(Module().m_nDayNightCompanion, 0);
    EXPECT_EQ(Handle(l_change(0)), 1);
    EXPECT_EQ(Area().m_bIsNight, 0);
    // One change for each of the two messages, to night and back to day.
    EXPECT_EQ(Area().m_nTimedChanges, 2);
}

TEST_F(AreaMessageTest, LightsReadBytesByTheirLetter)
{
    // Makes tile (1, 1) exist and leaves (9, 9) outside for the entry that must be skipped.
    Area().SetGridSize(2, 2);
    auto* l_pPlaceable = new CQDCPlaceable(0x80000077);
    ASSERT_EQ(App().AddClientObject(l_pPlaceable), 0);
    auto l_lightsMessage = [](bool a_bWhole) {
        return Message(4, 5, [a_bWhole](CQDMessage& r_out) {
            // The number of tile entries. The letter decides how many light bytes follow the
            // position: four for B, two for S or M, none for X. A wrong length would shift every
            // entry after it.
            r_out.WriteWord(4);
            r_out.WriteChar('B');
            r_out.WriteByte(1);
            r_out.WriteByte(1);
            // The order is main 1, main 2, source 1, source 2, so the checks below find 2 as the
            // second main light and 3 as the first source light.
            for (uint8_t l_nLight : {1, 2, 3, 4}) {
                r_out.WriteByte(l_nLight);
            }
            r_out.WriteChar('S');
            r_out.WriteByte(0);
            r_out.WriteByte(0);
            r_out.WriteByte(5);
            r_out.WriteByte(6);
            r_out.WriteChar('X');  // no light bytes follow
            r_out.WriteByte(0);
            r_out.WriteByte(1);
            r_out.WriteChar('M');  // outside the grid: read and skipped
            r_out.WriteByte(9);
            r_out.WriteByte(9);
            r_out.WriteByte(7);
            r_out.WriteByte(8);
            // The second list has two objects, each an id and a switch. The count stays 2 when the
            // message is cut, so the reader then looks for an object that is not there.
            r_out.WriteWord(2);
            r_out.WriteObjectId(0x80000077);
            r_out.WriteBool(1);
            if (a_bWhole) {
                // No client object has this id; the entry is read and passed over, and the message
                // is still answered with 1.
                r_out.WriteObjectId(0x80000099);
                r_out.WriteBool(0);
            }
        });
    };
    const std::vector<uint8_t> l_lights = l_lightsMessage(true);
    EXPECT_EQ(Handle(l_lights), 1) << Log();
    EXPECT_EQ(Area().GetTile(1, 1)->m_nMainLight2, 2);
    EXPECT_EQ(Area().GetTile(1, 1)->m_nSourceLight1, 3);
    EXPECT_EQ(Area().GetTile(0, 0)->m_nSourceLight2, 6);
    EXPECT_EQ(Area().GetTile(0, 0)->m_nMainLight1, 0);
    EXPECT_EQ(l_pPlaceable->m_bLightOn, 1);
    // The scene is relit once for the whole message, not once for each tile.
    EXPECT_EQ(Area().m_nSceneRelights, 1);
    // Finding no such word in the log shows that the letters led to the right number of bytes
    // being read.
    EXPECT_EQ(Log().find("OVERFLOW"), std::string::npos);

    // Cut inside the second list: the tiles before it stay applied, the answer is 0.
    Area().GetTile(1, 1)->SetMainLights(0, 0);
    EXPECT_EQ(Handle(l_lightsMessage(false)), 0);
    EXPECT_EQ(Area().GetTile(1, 1)->m_nMainLight2, 2);
    Area().m_bHasScene = 0;
    EXPECT_EQ(Handle(l_lights), 0);
}

TEST_F(AreaMessageTest, SkyboxWeatherEffectsAndSceneReset)
{
    Internal().m_pOptions->m_nSkyboxes = 1;
    EXPECT_EQ(Handle(Message(4, 7,
                             [](CQDMessage& r_out) {
                                 // Only the low byte counts as the sky box: 0x105 is stored as 5.
                                 r_out.WriteInt(0x105);
                                 r_out.WriteObjectId(kArea);
                             })),
              1);
    EXPECT_EQ(Area().m_nSkyBox, 5);
    EXPECT_EQ(Area().m_bSkybox, 1);
    EXPECT_EQ(Handle(Message(4, 4,
                             [](CQDMessage& r_out) {
                                 r_out.WriteByte(2);
                                 r_out.WriteBool(1);
                             })),
              1);
    EXPECT_EQ(Area().m_nWeather, 2);
    EXPECT_EQ(Area().m_nWeatherTransitionMs, 6000);
    EXPECT_EQ(Handle(Message(4, 2,
                             [](CQDMessage& r_out) {
                                 r_out.WriteWord(33);
                                 r_out.WriteFloat(1.0f);
                                 r_out.WriteFloat(2.0f);
                                 r_out.WriteFloat(3.0f);
                             })),
              1);
    ASSERT_EQ(Area().m_aEffects.size(), 1u);
    EXPECT_EQ(Area().m_aEffects[0].m_nEffect, 33);
    // The scene reset waits for the player's creature.
    EXPECT_EQ(Handle(Message(4, 10, [](CQDMessage& r_out) { r_out.WriteBool(1); })), 1);
    // The message is answered with 1 but resets nothing, since this test sets no player creature.
    EXPECT_EQ(Area().m_nSceneResets, 0);
    for (uint8_t l_nMinor : {3, 11}) {
        EXPECT_EQ(Handle(Message(4, l_nMinor, [](CQDMessage&) {})), 0);
    }
    // The weather message was answered with 1 above; without a current area it is answered with 0.
    Module().SetCurrentArea(nullptr);
    EXPECT_EQ(Handle(Message(4, 4,
                             [](CQDMessage& r_out) {
                                 r_out.WriteByte(1);
                                 r_out.WriteBool(1);
                             })),
              0);
}

// The head of the area description that the load reads.
void WriteAreaHead(CQDMessage& r_out, const char* a_pName, bool a_bWhole = true)
{
    // The load reads these fields by position and width, so a field added, dropped or resized here
    // shifts everything after it.
    r_out.WriteObjectId(kArea);
    r_out.WriteResRef(CResRef("yard"));
    r_out.WriteBool(0);
    r_out.WriteString(CTavString(a_pName));
    for (int i = 0; i < 3; ++i) {
        r_out.WriteInt(0);
    }
    r_out.WriteDword(0);
    r_out.WriteDword(1);
    r_out.WriteDword(2);
    r_out.WriteDword(0x30);  // moon fog
    r_out.WriteByte(9);
    r_out.WriteBool(0);
    r_out.WriteDword(3);
    r_out.WriteDword(4);
    r_out.WriteDword(0x40);  // sun fog
    r_out.WriteByte(8);
    r_out.WriteBool(0);
    r_out.WriteBool(1);  // day-night cycle
    r_out.WriteBool(0);  // night
    r_out.WriteByte(0);
    r_out.WriteBool(0);
    r_out.WriteByte(0);
    r_out.WriteFloat(40.0f);
    // Stopping here leaves a description that begins well and then ends, which makes the load fail
    // partway.
    if (!a_bWhole) {
        return;
    }
    r_out.WriteInt(0);
    // An area with the sound settings, calendar and weather at 0, no tiles and no lists.
    for (int i = 0; i < 3; ++i) {
        r_out.WriteBool(0);
    }
    for (int i = 0; i < 6; ++i) {
        r_out.WriteInt(0);
    }
    r_out.WriteByte(0);
    r_out.WriteByte(0);
    r_out.WriteByte(0);
    r_out.WriteDword(0);
    for (int i = 0; i < 3; ++i) {
        r_out.WriteByte(0);
    }
    r_out.WriteDword(0);
    for (int i = 0; i < 6; ++i) {
        r_out.WriteByte(0);
    }
    r_out.WriteBool(0);
    // One floor tile of the generated tileset, without settings.
    r_out.WriteInt(1);
    r_out.WriteInt(1);
    // This has to be the name of the tileset that the fixture installs, or the load cannot build
    // the tile.
    r_out.WriteResRef(CResRef("tgen"));
    for (int i = 0; i < 3; ++i) {
        r_out.WriteInt(0);
    }
    r_out.WriteWord(0);
    r_out.WriteInt(0);
    r_out.WriteInt(0);
    for (int i = 0; i < 3; ++i) {
        r_out.WriteWord(0);
    }
}

TEST_F(AreaMessageTest, AreaLoadPlacesThePlayerBehindTheLoadScreen)
{
    constexpr uint32_t kPlayer = 0x80000010;
    auto* l_pCreature = new CQDCCreature(kPlayer);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    App().SetPlayerCreatureId(kPlayer);
    const Vector l_vWaypoint = {1.0f, 1.0f, 0.0f};
    // Gives the creature a path to lose, since the load is expected to leave it with no path
    // points.
    l_pCreature->SetPath(1, &l_vWaypoint);
    Internal().m_pGuiInGame->m_pDMChooser = new CPanelDMChooser();
    // One entry names the area being loaded and one does not; the load removes the first and keeps
    // 0x555.
    Internal().m_pGuiInGame->m_pDMChooser->m_aEntries = {kArea, 0x555};
    auto l_loadMessage = [](bool a_bWhole) {
        return Message(4, 1, [a_bWhole](CQDMessage& r_out) {
            // With load screen 1 a picture name follows; load screen 2 would read none.
            r_out.WriteInt(1);
            r_out.WriteString(CTavString("load_custom"));
            // Position x, y and z, then the facing as an angle: a quarter turn points along y, so
            // the orientation's y is expected to be 1.
            r_out.WriteFloat(5.0f);
            r_out.WriteFloat(6.0f);
            r_out.WriteFloat(0.5f);
            r_out.WriteFloat(3.14159265f / 2.0f);
            r_out.WriteBool(1);
            WriteAreaHead(r_out, "Yard", a_bWhole);
        });
    };
    const std::vector<uint8_t> l_load = l_loadMessage(true);
    EXPECT_EQ(Handle(l_load), 1) << Log();
    CPanelLoadScreen* l_pScreen = App().GetLoadScreen();
    ASSERT_NE(l_pScreen, nullptr);
    EXPECT_STREQ(l_pScreen->m_sPicture.CStr(), "load_custom");
    EXPECT_STREQ(l_pScreen->m_sTitle.CStr(), "Yard");
    EXPECT_EQ(l_pScreen->m_bStartMovie, 1);
    EXPECT_TRUE(l_pScreen->IsOver());
    EXPECT_EQ(l_pCreature->GetPosition().x, 5.0f);
    // The last position is set along with the current one and does not keep the place the creature
    // had before the load.
    EXPECT_EQ(l_pCreature->m_vLastPosition.y, 6.0f);
    EXPECT_NEAR(l_pCreature->m_vOrientation.y, 1.0f, 1e-6);
    EXPECT_EQ(l_pCreature->GetPathPointCount(), 0);
    EXPECT_EQ(Area().m_nMoonFogColor, 0x30u);
    EXPECT_EQ(Area().m_nSunFogAmount, 8);
    EXPECT_EQ(Area().m_bDayNightCycle, 1);
    EXPECT_FLOAT_EQ(Module().m_fLastCameraUpdate, 1e-8f);
    EXPECT_EQ(Internal().m_pGuiInGame->m_pDMChooser->m_aEntries, std::vector<uint32_t>{0x555});
    EXPECT_EQ(Internal().m_pGuiInGame->ArePanelsShown(), 0);
    // The shorter word matches both OVERFLOW and UNDERFLOW, so neither reading too far nor leaving
    // bytes unread may be logged.
    EXPECT_EQ(Log().find("FLOW"), std::string::npos) << Log();

    // A description cut short fails the load: the load screen goes at once.
    EXPECT_EQ(Handle(l_loadMessage(false)), 0);
    EXPECT_EQ(App().GetLoadScreen(), nullptr);
}

TEST_F(AreaMessageTest, AnAreaIdNamingAClientObjectLeavesTheObjectInTheArray)
{
    constexpr uint32_t kCreature = 0x80000011;
    auto* l_pCreature = new CQDCCreature(kCreature);
    ASSERT_EQ(App().AddClientObject(l_pCreature), 0);
    // The area starts under the creature's id while the message carries kArea. The load must not
    // take the creature out of the object array when it deals with the old id.
    Area().m_idSelf = kCreature;
    Handle(Message(4, 1, [](CQDMessage& r_out) {
        r_out.WriteInt(1);
        r_out.WriteString(CTavString("load_custom"));
        for (int i = 0; i < 4; ++i) {
            r_out.WriteFloat(1.0f);
        }
        r_out.WriteBool(0);
        WriteAreaHead(r_out, "Yard", true);
    }));
    EXPECT_EQ(App().GetClientCreature(kCreature), l_pCreature);
    delete l_pCreature;
}

TEST_F(AreaMessageTest, AreaLoadWithoutCameraOrPositionAnswersZero)
{
    // Load screen 2 names its row directly and reads no picture name.
    const std::vector<uint8_t> l_noPosition = Message(4, 1, [](CQDMessage& r_out) { r_out.WriteInt(2); });
    EXPECT_EQ(Handle(l_noPosition), 0);
    // The old area is unloaded before the missing position is noticed, so it is gone even though
    // the answer is 0.
    EXPECT_EQ(Area().m_nUnloads, 1);
    Module().DeleteCamera();
    EXPECT_EQ(Handle(Message(4, 1, [](CQDMessage& r_out) { r_out.WriteInt(0); })), 0);
    // Without a camera the load gives up before it unloads anything, so the count stays at 1.
    EXPECT_EQ(Area().m_nUnloads, 1);
}

}  // namespace
}  // namespace qdv::test

