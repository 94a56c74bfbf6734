// The server options and advanced server options panels: what they read from and write to the
// player settings file, their corrections and refusals, and passwords kept only protected.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "clientfrontend/paneloptionsserver.h"
#include "frontendfixture.h"
#include "lumarin/lumstring.h"
#include "platform/ini.h"
#include "platform/safewrite.h"
#include "testsupport/scopedconfighome.h"

namespace frontend_test {
namespace {

// Runs the two server options panels in a scratch install and compares what they show with what
// the settings file and the description file hold. Start writes the settings a test begins with
// and starts the client; Panel and Advanced then create their panel on first use and hand out the
// same one afterwards. Whatever a panel reads when it opens must therefore be in place before the
// first call. Stored looks into the file itself, so a value counts as saved only when it is really
// there.
class ServerOptionsTest : public FrontEndTest {
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        m_pHome = std::make_unique<qdv::test::ScopedConfigHome>(m_install.Path("config"));
        WriteButtonLayout("OPTIONS_SRV", {"SrvNameEditBox", "MaxPlEditBox", "PlPassEditBox", "DMPassEditBox",
                                          "PVPNoneCheck", "PVPPartyCheck", "PVPFullCheck", "AdvOptsButton"});
        WriteButtonLayout("OPTIONS_ADV_SRV",
                          {"TitleBar", "LoadButton", "OkButton", "CancelButton", "PortResetButton", "SrvAdminPassEdit",
                           "AutoSaveEdit", "MinLevelEdit", "MaxLevelEdit", "PortEdit", "DescEdit", "GameTypeListBox",
                           "LegCharCheckBox", "LocCharCheckBox", "InternetCheckBox", "OnePartyCheckBox",
                           "PauseCheckBox", "ItemCheckBox"});
    }
    void TearDown() override
    {
        m_pPanel.reset();
        // The advanced panel can end itself, for example by its Cancel, and m_pAdvanced would then
        // point to nothing valid. It is deleted only while the driver still finds it open,
        // otherwise it would be deleted twice.
        if (Driver().FindPanel("OPTIONS_ADV_SRV") != nullptr) {
            delete m_pAdvanced;
        }
        m_pHome.reset();
    }
    void Start(const std::string& a_sServerOptions = "")
    {
        // Without options no settings are written, so the panels fall back to their defaults. The
        // text is expected as whole lines without the section header, which is added here.
        if (!a_sServerOptions.empty()) {
            ASSERT_TRUE(m_install.WriteFile("qdvplayer.ini", "[Server Options]\n" + a_sServerOptions));
        }
        StartClient();
    }
    CPanelOptionsServer& Panel()
    {
        // Created once and kept, so a Close followed by an Open works on the same object, as a
        // reopening in the game would.
        if (m_pPanel == nullptr) {
            m_pPanel = std::make_unique<CPanelOptionsServer>();
            m_pPanel->Open();
        }
        return *m_pPanel;
    }
    CPanelOptionsAdvServer& Advanced()
    {
        // A plain pointer, because the panel can end itself. A test that lets this happen must set
        // m_pAdvanced back to null before the next call, which then opens a new panel.
        if (m_pAdvanced == nullptr) {
            m_pAdvanced = new CPanelOptionsAdvServer();
            m_pAdvanced->OpenOnTop();
        }
        return *m_pAdvanced;
    }
    // A key of [Server Options] as the file holds it; "(missing)" when it does not.
    std::string Stored(const char* a_pKey)
    {
        // A key that is present but empty gives an empty string, which tests can tell apart from
        // the answer for a missing key.
        std::string l_sValue;
        return qdv::ini::ReadValue(m_install.Path("qdvplayer.ini"), "Server Options", a_pKey, l_sValue) ? l_sValue
                                                                                                         : "(missing)";
    }
    std::string Text(const CGuiEditBox& a_box) { return a_box.GetText().CStr(); }

    std::unique_ptr<qdv::test::ScopedConfigHome> m_pHome;
    std::unique_ptr<CPanelOptionsServer> m_pPanel;
    CPanelOptionsAdvServer* m_pAdvanced = nullptr;
};

TEST_F(ServerOptionsTest, AnEmptyIniShowsTheDefaults)
{
    Start();
    const std::string l_sPlayer = App().GetPlayerName().CStr();
    // The default name is made from the player's name, so a player called Ann would get "Ann's
    // Server".
    EXPECT_EQ(Text(Panel().m_serverName), l_sPlayer + "'s Server");
    EXPECT_EQ(Text(Panel().m_maxPlayers), "6");
    EXPECT_EQ(Panel().m_pvpGroup.m_nSelected, 1);
    EXPECT_EQ(Panel().IsOpen(), 1);
    EXPECT_EQ(Gui().GetFocus(), &Panel().m_serverName);
    // The tab order is a ring: from the name to the player password, and from the last password
    // back to the name.
    EXPECT_EQ(Panel().m_serverName.GetTabNext(), &Panel().m_playerPassword);
    EXPECT_EQ(Panel().m_dmPassword.GetTabNext(), &Panel().m_serverName);
}

TEST_F(ServerOptionsTest, APlayerCountOutsideOneToNinetySixWritesNothing)
{
    Start();
    struct Case {
        const char* typed;
        uint32_t answer;
        const char* stored;
    };
    // The refused counts come first, while the key is still missing, which shows that they write
    // nothing. Leading digits count: "4x" is saved as 4, but "x4" has none and is refused like 0.
    // SaveSettings answers 0 when it saved and another number when it refused.
    for (const Case& l_case : {Case{"97", 5592, "(missing)"}, Case{"0", 5592, "(missing)"}, Case{"x4", 5592, "(missing)"},
                               Case{"4x", 0, "4"}, Case{"96", 0, "96"}}) {
        SCOPED_TRACE(l_case.typed);
        Panel().m_maxPlayers.SetText(CTavString(l_case.typed));
        EXPECT_EQ(Panel().SaveSettings(), l_case.answer);
        EXPECT_EQ(Stored("Max Players"), l_case.stored);
    }
    Panel().m_serverName.SetText(CTavString());
    Panel().m_maxPlayers.SetText(CTavString("12"));
    // The count of 12 is acceptable by itself. That the file keeps 96 shows that the name is
    // checked before anything is written.
    EXPECT_EQ(Panel().SaveSettings(), 8189u);
    EXPECT_EQ(Stored("Max Players"), "96") << "an empty name writes nothing";
}

TEST_F(ServerOptionsTest, AnyPvpValueButNoneAndFullIsParty)
{
    // 5 is neither none nor full, so the party button, index 1, is selected. The save then writes
    // that index, which replaces the 5 in the file.
    Start("PVP Setting=5\n");
    EXPECT_EQ(Panel().m_pvpGroup.m_nSelected, 1);
    EXPECT_EQ(Panel().SaveSettings(), 0u);
    EXPECT_EQ(Stored("PVP Setting"), "1");
    EXPECT_EQ(Stored("MPEnabled"), "1");
}

TEST_F(ServerOptionsTest, TypedValuesSurviveAReopening)
{
    Start();
    Panel().m_serverName.SetText(CTavString("Night Den"));
    Panel().Close(0);
    EXPECT_EQ(Panel().IsOpen(), 0);
    // The same panel opens again without a SaveSettings call by the test, so Open must not put the
    // default name back over the typed one.
    Panel().Open();
    EXPECT_EQ(Text(Panel().m_serverName), "Night Den");
}

TEST_F(ServerOptionsTest, PasswordsAreStoredOnlyProtectedAndShownMasked)
{
    Start("PlayerPassword=oldplain\n");
    EXPECT_EQ(Text(Panel().m_playerPassword), "oldplain") << "a plain value from before is still read";
    ASSERT_NE(Panel().m_playerPassword.m_text.GetString(), nullptr);
    Panel().m_dmPassword.SetText(CTavString("dmsecret"));
    EXPECT_EQ(Panel().SaveSettings(), 0u);
    // The whole file is searched rather than one key, so a plain password left behind in an old
    // line would be found too.
    const std::string l_sFile = m_install.ReadFile("qdvplayer.ini");
    EXPECT_EQ(l_sFile.find("oldplain"), std::string::npos) << l_sFile;
    EXPECT_EQ(l_sFile.find("dmsecret"), std::string::npos) << l_sFile;
    // rfind with position 0 can match only at the very start, so the result is 0 exactly when the
    // value begins with the marker.
    EXPECT_EQ(Stored("PlayerPassword").rfind("qdvsecret1:", 0), 0u);
    EXPECT_EQ(Panel().GetSessionPassword(), "oldplain");
    // The session password depends on the role: the player password while this is 0, the dungeon
    // master's while it is 1.
    App().SetDungeonMasterClient(1);
    EXPECT_EQ(Panel().GetSessionPassword(), "dmsecret");
    App().SetDungeonMasterClient(0);
}

TEST_F(ServerOptionsTest, ThePlayerIniWithPasswordsIsTheOwnersOnly)
{
    Start();
    Panel().m_playerPassword.SetText(CTavString("pw"));
    EXPECT_EQ(Panel().SaveSettings(), 0u);
    struct stat l_info;
    ASSERT_EQ(::stat(m_install.Path("qdvplayer.ini").c_str(), &l_info), 0);
    // st_mode also holds the file type, so it is masked down to the permission bits. 0600 lets the
    // owner read and write and gives the group and others nothing.
    EXPECT_EQ(l_info.st_mode & 0777, 0600u);
}

TEST_F(ServerOptionsTest, AdvancedButtonOpensTheAdvancedPanel)
{
    Start();
    Panel().OnAdvanced();
    // This panel was opened by OnAdvanced and not by Advanced. Keeping it in m_pAdvanced lets
    // TearDown delete it.
    m_pAdvanced = static_cast<CPanelOptionsAdvServer*>(Driver().FindPanel("OPTIONS_ADV_SRV"));
    ASSERT_NE(m_pAdvanced, nullptr);
    EXPECT_EQ(Text(m_pAdvanced->m_port), "5121");
}

TEST_F(ServerOptionsTest, AdvancedLevelsAreCorrectedOnSave)
{
    Start();
    struct Case {
        const char* min;
        const char* max;
        const char* storedMin;
        const char* storedMax;
    };
    // Limits in the wrong order are not swapped, and which one gives way depends on the values:
    // 25/10 puts the minimum back to 1, while 15/10 keeps the minimum and raises the maximum to
    // 40. 0/41 has both ends brought into 1 to 40, and 3/20 stays as typed.
    for (const Case& l_case : {Case{"25", "10", "1", "10"}, Case{"15", "10", "15", "40"}, Case{"0", "41", "1", "40"},
                               Case{"3", "20", "3", "20"}}) {
        SCOPED_TRACE(std::string(l_case.min) + "/" + l_case.max);
        Advanced().m_minLevel.SetText(CTavString(l_case.min));
        Advanced().m_maxLevel.SetText(CTavString(l_case.max));
        CTavString l_sError;
        ASSERT_TRUE(Advanced().SaveSettings(l_sError)) << l_sError.CStr();
        EXPECT_EQ(Stored("MinCharLevel"), l_case.storedMin);
        EXPECT_EQ(Stored("MaxCharLevel"), l_case.storedMax);
    }
}

TEST_F(ServerOptionsTest, AdvancedDefaultsAndStoredValues)
{
    // Both values are outside what the panel itself writes: the 2 counts as switched on and is
    // saved as 1, and the negative interval is shown as 0.
    Start("Online Service Enabled=2\nAuto Save Interval=-3\n");
    EXPECT_EQ(Advanced().m_internet.IsChecked(), 1);
    EXPECT_EQ(Advanced().m_legalCharacters.IsChecked(), 1);
    EXPECT_EQ(Advanced().m_itemLevels.IsChecked(), 1);
    EXPECT_EQ(Advanced().m_localCharacters.IsChecked(), 0);
    EXPECT_EQ(Text(Advanced().m_autoSave), "0");
    EXPECT_EQ(Text(Advanced().m_minLevel), "1");
    // 20 is the default without the second expansion; the test after this one covers 40.
    EXPECT_EQ(Text(Advanced().m_maxLevel), "20");
    EXPECT_EQ(Gui().GetFocus(), &Advanced().m_adminPassword);
    Advanced().m_autoSave.SetText(CTavString("-5"));
    CTavString l_sError;
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(Stored("Online Service Enabled"), "1");
    EXPECT_EQ(Stored("Auto Save Interval"), "0");
    EXPECT_EQ(Stored("Game Port"), "5121");
    // An empty interval is neither refused nor turned into 0: the key is written with an empty
    // value.
    Advanced().m_autoSave.SetText(CTavString());
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(Stored("Auto Save Interval"), "");
}

TEST_F(ServerOptionsTest, TheSecondExpansionAloneAllowsLevelForty)
{
    Start();
    // Must come before the first Advanced call, because the default maximum is chosen when the
    // panel is created. The value is a set of bits, and 2 leaves out the first expansion.
    SetExpansions(2);
    EXPECT_EQ(Text(Advanced().m_maxLevel), "40");
}

TEST_F(ServerOptionsTest, AGameRoomWithoutTheSelectedMarkIsNoGameType)
{
    Start();
    CGuiListBox& r_rooms = Advanced().m_gameTypes;
    r_rooms.AddLineByStrRef(1);
    r_rooms.AddLineByStrRef(2);
    // Rows count from 0, so this is the second row, and its index is what gets saved as the game
    // type.
    r_rooms.SelectRow(1);
    CTavString l_sError;
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(Stored("Game Type"), "1");
    // Only the mark is taken away and no other row is selected. The save must go by the mark and
    // write -1 for none.
    r_rooms.MarkRow(1, false);
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(Stored("Game Type"), "-1");
}

TEST_F(ServerOptionsTest, TheGameRoomListShowsTwentyRowsAndScrollsTheRest)
{
    // The list's own model has room for two rows; the panel makes its box twenty rows high.
    WriteModel(qdv::test::ListBoxModel("tst_rooms", 200, 50, {20, 20, 20}));
    WriteModel(qdv::test::ButtonModel("tst_button", 60, 20, {200, 200, 200}));
    WriteModel(qdv::test::FlatPanelModel("tst_advanced", 600, 500, {10, 10, 40}));
    WriteModel(qdv::test::ScrollBarModel("scrollbar_simple", 100, 20, 20));
    WriteModel(qdv::test::ButtonModel("pb_scrl_up", 20, 20, {90, 90, 90}));
    WriteModel(qdv::test::ButtonModel("pb_scrl_down", 20, 20, {90, 90, 90}));
    qdv::test::GuiLayout l_layout;
    l_layout.m_root.m_sTag = "OPTIONS_ADV_SRV";
    l_layout.m_root.m_sResRef = "tst_advanced";
    l_layout.m_root.m_fX = 1.0f;
    l_layout.m_root.m_fY = 1.0f;
    // Only these three controls get an object in the layout, since the list is all that is
    // measured here.
    for (const char* l_pTag : {"OkButton", "CancelButton", "GameTypeListBox"}) {
        qdv::test::GuiLayoutObject l_object;
        l_object.m_sTag = l_pTag;
        l_object.m_sResRef = std::string(l_pTag) == "GameTypeListBox" ? "tst_rooms" : "tst_button";
        l_object.m_fX = 0.1f;
        l_object.m_fY = 0.1f;
        l_object.m_fZ = 0.1f;
        l_layout.m_root.m_children.push_back(l_object);
    }
    // Replaces the layout SetUp wrote under the same name, and so has to happen before the client
    // starts and the panel loads it.
    ASSERT_TRUE(qdv::test::WriteGuiLayout(m_install, "OPTIONS_ADV_SRV", l_layout));
    Start();
    CGuiListBox& r_rooms = Advanced().m_gameTypes;
    StringGob* l_pRows = r_rooms.m_text.GetString();
    ASSERT_NE(l_pRows, nullptr);
    // The expected height is 4.2. It is compared with a tolerance because it is worked out in
    // floating point.
    EXPECT_NEAR(l_pRows->GetBoxHeight(), 20 * 0.21f, 1e-4f);
    // Five rows more than the box shows: 25 rows with 20 visible leave 25 - 20 + 1 = 6 scroll
    // positions.
    for (int i = 0; i < 25; ++i) {
        r_rooms.AddLineText("room");
    }
    // The order matters: the rows are laid out again first, so that the visible lines are counted
    // with the new text, and only then does the scroll bar take its numbers from them.
    l_pRows->Relayout();
    EXPECT_EQ(r_rooms.m_text.GetView().m_nVisibleLines, CPanelOptionsAdvServer::kVisibleRows);
    r_rooms.UpdateScrollBar();
    EXPECT_EQ(r_rooms.m_scrollBar.m_nVisibleCount, CPanelOptionsAdvServer::kVisibleRows);
    // Six first rows, 0 to 5: the five rows below come into view.
    EXPECT_EQ(r_rooms.m_scrollBar.m_nRange, 6);
}

TEST_F(ServerOptionsTest, PortResetShowsTheDefaultWithoutWriting)
{
    // A port other than the default 5121, so that the box visibly changes and the untouched file
    // can be told from a reset one.
    Start("Game Port=5200\n");
    EXPECT_EQ(Text(Advanced().m_port), "5200");
    ASSERT_TRUE(Driver().Press("OPTIONS_ADV_SRV", "PortResetButton"));
    EXPECT_EQ(Text(Advanced().m_port), "5121");
    EXPECT_EQ(Stored("Game Port"), "5200");
}

TEST_F(ServerOptionsTest, AGamePortThatIsNoPortIsRefusedWithItsMessage)
{
    Start("Game Port=5200\n");
    // 70000 is above the highest port, 65535, and 0 and an empty box are refused too. "51x" shows
    // that the whole text must be a number, unlike the player count, where "4x" passes as 4.
    for (const char* l_pTyped : {"70000", "0", "", "51x"}) {
        SCOPED_TRACE(l_pTyped);
        Advanced().m_port.SetText(CTavString(l_pTyped));
        // A valid level next to the bad port: because it does not reach the file either, the port
        // must be checked before the first key is written.
        Advanced().m_minLevel.SetText(CTavString("7"));
        CTavString l_sError;
        EXPECT_FALSE(Advanced().SaveSettings(l_sError));
        EXPECT_EQ(std::string(l_sError.CStr()), CPanelOptionsAdvServer::kErrorPort);
        EXPECT_EQ(Stored("Game Port"), "5200");
        EXPECT_EQ(Stored("MinCharLevel"), "(missing)") << "nothing is written";
    }
    // The box still holds "51x" from the last round, so OK runs into the same refusal.
    ASSERT_TRUE(Driver().Press("OPTIONS_ADV_SRV", "OkButton"));
    EXPECT_NE(Driver().FindPanel("OPTIONS_ADV_SRV"), nullptr) << "the panel stays for a port typed again";
    // The message on top is dismissed (Escape acts as its OK) and goes.
    CPanel* l_pMessage = Driver().FindPanel("okpanel");
    ASSERT_NE(l_pMessage, nullptr);
    // The 1 says that the message took the key itself.
    EXPECT_EQ(l_pMessage->OnEscape(), 1);
    EXPECT_EQ(Driver().FindPanel("okpanel"), nullptr);
}

TEST_F(ServerOptionsTest, TheDescriptionIsWrittenWholeAndAFailedWriteIsReported)
{
    // The description has a file of its own beside the settings and must exist before the panel
    // opens and reads it.
    ASSERT_TRUE(m_install.WriteFile("ServerDesc.txt", "Old words."));
    Start();
    EXPECT_EQ(Text(Advanced().m_description), "Old words.");
    Advanced().m_description.SetText(CTavString("Welcome to the keep."));
    CTavString l_sError;
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(m_install.ReadFile("ServerDesc.txt"), "Welcome to the keep.");
    {
        // Makes the rename of the written file fail until the end of this block. The new text may
        // replace the old only by that rename, so the old description must survive whole, as the
        // check after the block shows.
        qdv::safewrite::ScopedFailure l_failure(qdv::safewrite::FailurePoint::kRename);
        Advanced().m_description.SetText(CTavString("Lost words."));
        EXPECT_FALSE(Advanced().SaveSettings(l_sError));
        EXPECT_EQ(std::string(l_sError.CStr()), CPanelOptionsAdvServer::kErrorDescription);
    }
    EXPECT_EQ(m_install.ReadFile("ServerDesc.txt"), "Welcome to the keep.");
}

TEST_F(ServerOptionsTest, TheAdministratorPasswordIsStoredProtected)
{
    Start("ServerAdminPassword=plainadmin\n");
    // A plain value from an earlier file is still accepted; the save below turns it into a
    // protected one.
    EXPECT_EQ(Text(Advanced().m_adminPassword), "plainadmin");
    CTavString l_sError;
    ASSERT_TRUE(Advanced().SaveSettings(l_sError));
    EXPECT_EQ(m_install.ReadFile("qdvplayer.ini").find("plainadmin"), std::string::npos);
    EXPECT_EQ(Stored("ServerAdminPassword").rfind("qdvsecret1:", 0), 0u);
    ASSERT_TRUE(Driver().Press("OPTIONS_ADV_SRV", "CancelButton"));
    EXPECT_EQ(Driver().FindPanel("OPTIONS_ADV_SRV"), nullptr);
    // Cancel has ended the panel. Without this, Advanced would hand out the old pointer instead of
    // opening a new panel that reads the protected value from the file.
    m_pAdvanced = nullptr;
    EXPECT_EQ(Text(Advanced().m_adminPassword), "plainadmin") << "read back through the protector";
}

}  // namespace
}  // namespace frontend_test
