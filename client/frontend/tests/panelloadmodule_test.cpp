// The load-module panel: the list from the two module folders (chapters left out, sorted without
// regard to case, a module in both folders twice), the command line's module, the description of
// a module whose archive opens nowhere, the double click, and the start: one question at a time, a
// cancelled question or a failed connection showing the panel again, the server gone, and the
// server-options companion saved and deleted once on every path.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "clientfrontend/panelcharactertype.h"
#include "clientfrontend/paneloptionsserver.h"
#include "clientfrontend/panelserverconnect.h"
#include "guitoolkit/guiman.h"
#include "lumarin/safepointer.h"
#include "newgamefixture.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace frontend_test {
namespace {

// Fills the module folders for each test, starts the client and follows the load-module panel from
// its list to the start of a game. Load() asks the character question (PRE_CHARTYPE); its answer
// starts the module at once or, with the multiplayer flag set, goes through the SERVER_CONNECT
// panel first. A start that went through shows as a recorded sModule.Load frame, a play-module
// panel and a load panel that is gone. A start that broke off leaves the load panel open with its
// selection. The admin recorder has to be set after the client starts and before the load runs.
struct ListingCase {
    const char* m_pName;
    std::vector<std::string> m_files;
    // 1 keeps .mod files out but still lists .qdm files from either folder, so modules/extra.qdm
    // stays and modules/home.mod goes.
    int32_t m_bOfficialOnly;
    // The expected names without folder and extension, in the order shown; the first one is also
    // the expected selection.
    std::vector<std::string> m_rows;
};

// GoogleTest finds this function through the type's namespace and prints the case's name in its
// messages in place of the raw bytes of the struct.
void PrintTo(const ListingCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class ModuleListing : public NewGameTest, public ::testing::WithParamInterface<ListingCase> {};

TEST_P(ModuleListing, ShowsTheModulesOfBothFolders)
{
    const ListingCase& r_case = GetParam();
    ReplaceModules(r_case.m_files);
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule(r_case.m_bOfficialOnly);
    EXPECT_EQ(Names(r_panel), r_case.m_rows);
    // An assertion that stops the test, because the loop below uses the panel's row number as an
    // index into m_rows.
    ASSERT_EQ(r_panel.GetRowCount(), static_cast<int32_t>(r_case.m_rows.size()));
    for (int32_t i = 0; i < r_panel.GetRowCount(); ++i) {
        auto* l_pRow = static_cast<CGuiModuleRow*>(r_panel.m_moduleList.GetItem(i));
        EXPECT_EQ(std::string(l_pRow->GetName().CStr()), r_case.m_rows[static_cast<size_t>(i)]) << "row " << i;
    }
    // An empty list must leave the selected name empty; the condition also keeps m_rows[0] from
    // being read when there is no row.
    EXPECT_EQ(std::string(r_panel.GetSelectedName().CStr()), r_case.m_rows.empty() ? "" : r_case.m_rows[0]);
}

// The prelude is left out like the numbered chapters, so of four files only side remains. Beta has
// to land between alpha and gamma, where a plain byte comparison would put its capital letter
// first. The last argument names each test after its case, so the case names must be unique and
// hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Folders, ModuleListing,
    ::testing::Values(
        ListingCase{"BothFoldersListTwice", {"modules/quest.mod", "qdm/quest.qdm"}, 0, {"quest", "quest"}},
        ListingCase{"ChaptersLeftOut",
                    {"qdm/Chapter1.QDM", "qdm/side.qdm", "qdm/XP2_Chapter3.qdm", "qdm/prelude.qdm"},
                    0,
                    {"side"}},
        ListingCase{"SortedWithoutCase",
                    {"modules/gamma.mod", "modules/alpha.mod", "modules/Beta.mod"},
                    0,
                    {"alpha", "Beta", "gamma"}},
        ListingCase{"OfficialOnlyLeavesModFilesOut",
                    {"modules/home.mod", "modules/extra.qdm", "qdm/offic.qdm"},
                    1,
                    {"extra", "offic"}},
        ListingCase{"EmptyFolders", {}, 0, {}}),
    [](const ::testing::TestParamInfo<ListingCase>& a_info) { return std::string(a_info.param.m_pName); });

TEST_F(NewGameTest, OfficialOnlyTitlesTheListWithItsOwnText)
{
    ReplaceModules({"qdm/offic.qdm"});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule(1);
    // TalkText gives an empty string when there is no talk table, and two empty strings would
    // compare equal below; this check makes the comparison mean something.
    ASSERT_FALSE(TalkText(CPanelLoadModule::kStrRefOfficialTitle).empty());
    EXPECT_EQ(std::string(r_panel.m_title.m_text.GetAllText().CStr()),
              TalkText(CPanelLoadModule::kStrRefOfficialTitle));
}

TEST_F(NewGameTest, AModuleWhoseArchiveOpensNowhereShowsTheNoDescriptionText)
{
    ReplaceModules({"modules/broken.mod"});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule();
    // The file holds only a few bytes of plain text, so no description can come out of it. The
    // fallback text must itself exist, or the comparison would pass on two empty strings.
    ASSERT_FALSE(TalkText(67741).empty());
    EXPECT_EQ(std::string(r_panel.m_descriptionBox.GetText().CStr()), TalkText(67741));
}

TEST_F(NewGameTest, LoadWithoutAnyModuleDoesNothing)
{
    ReplaceModules({});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule();
    // With no row there is no module to start, so Load() must return before it raises the
    // question.
    r_panel.Load();
    EXPECT_EQ(r_panel.IsStarting(), 0);
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
}

struct CommandLineCase {
    const char* m_pName;
    const char* m_pModule;
    // Whether the name matches a listed module without regard to case; this decides between
    // loading by itself and forgetting the name.
    bool m_bFound;
    // The selection once the panel is open: the listed spelling for a match (BETA gives Beta),
    // otherwise the first row.
    const char* m_pSelected;
};

void PrintTo(const CommandLineCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class CommandLineModule : public NewGameTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineModule, IsSelectedAndLoadedOnTheFirstUpdateOrForgotten)
{
    const CommandLineCase& r_case = GetParam();
    ReplaceModules({"modules/alpha.mod", "modules/Beta.mod", "modules/gamma.mod"});
    StartClient("Disable Movies=1\n");
    // The name and the test flag must be set before the panel opens: the selection and m_bAutoLoad
    // are checked right after opening, with no frame run in between.
    App().SetNewModuleName(CTavString(r_case.m_pModule));
    App().SetTestModule(1);
    CPanelLoadModule& r_panel = OpenLoadModule();
    EXPECT_EQ(std::string(r_panel.GetSelectedName().CStr()), r_case.m_pSelected);
    EXPECT_EQ(r_panel.m_bAutoLoad, r_case.m_bFound ? 1 : 0);
    if (!r_case.m_bFound) {
        // An unknown name is dropped together with the test flag, so nothing later in the start
        // still acts on it.
        EXPECT_TRUE(App().GetNewModuleName().IsEmpty());
        EXPECT_EQ(App().IsTestModule(), 0);
        return;
    }
    EXPECT_EQ(r_panel.IsStarting(), 0) << "the load waits for the panel's update";
    // Set before the first frame runs, since the load and its frame to the server happen inside
    // RunUntil.
    RecordAdminFrames();
    // The question answers itself too: the start goes through to character selection.
    ASSERT_TRUE(Driver().RunUntil([&] { return App().GetPlayModulePanel() != nullptr; }, 1.0));
    EXPECT_EQ(LoadModulePanel(), nullptr);
    // The frame carries the name as listed, so BETA on the command line sends sModule.Load Beta,
    // and sends it once.
    EXPECT_EQ(m_adminFrames, std::vector<std::string>{std::string("sModule.Load ") + r_case.m_pSelected});
    EXPECT_EQ(App().GetPlayModulePanel()->GetOrigin(), CPanelPlayModule::kOriginModuleList);
    EXPECT_TRUE(App().GetNewModuleName().IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Names, CommandLineModule,
                         ::testing::Values(CommandLineCase{"ListedNameInAnotherCase", "BETA", true, "Beta"},
                                           CommandLineCase{"UnknownName", "nowhere", false, "alpha"}),
                         [](const ::testing::TestParamInfo<CommandLineCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(NewGameTest, ACommandLineModuleIsPlayedWithAnExistingCharacterWithoutThePlayer)
{
    ReplaceModules({"modules/alpha.mod"});
    StartClient("Disable Movies=1\n");
    App().SetNewModuleName(CTavString("alpha"));
    CPanelLoadModule& r_panel = OpenLoadModule();
    auto* l_pQuestion = new CPanelCharacterType();
    uint32_t l_nAnswer = 0;
    // The answer comes back through the context pointer, so l_nAnswer has to live until the frames
    // below have run.
    l_pQuestion->SetDoneCallback(
        [](CPanel*, uint32_t a_nResult, void* a_pContext) { *static_cast<uint32_t*>(a_pContext) = a_nResult; },
        &l_nAnswer);
    // Stops the load panel from starting by itself and raising a question of its own. The module
    // name stays set, and that is what makes the question made here answer itself.
    r_panel.m_bAutoLoad = 0;
    l_pQuestion->OpenOnTop();
    // No button is pressed: the question gives its answer during these frames and uses up the
    // module name.
    Driver().Run(0.05);
    EXPECT_EQ(l_nAnswer, CPanelCharacterType::kResultUseExisting);
    EXPECT_TRUE(App().GetNewModuleName().IsEmpty());
}

TEST_F(NewGameTest, ADoubleClickOnARowLoadsIt)
{
    ReplaceModules({"modules/alpha.mod", "modules/Beta.mod"});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule();
    r_panel.m_moduleList.m_tabs.Select(1);
    // The double click is set up by hand: the GUI's flag together with row 1 as the item last
    // clicked. ShowDescription(1) then starts the load instead of only showing the text.
    Gui().m_bDoubleClick = 1;
    Gui().m_pLastClicked = r_panel.m_moduleList.GetItem(1);
    r_panel.ShowDescription(1);
    EXPECT_EQ(r_panel.IsStarting(), 1);
    EXPECT_EQ(std::string(r_panel.m_sStartingModule.CStr()), "Beta");
    EXPECT_NE(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
}

TEST_F(NewGameTest, ASecondLoadWhileTheQuestionIsUpAsksNothingMore)
{
    ReplaceModules({"modules/alpha.mod"});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule();
    r_panel.Load();
    r_panel.Load();
    int32_t l_nQuestions = 0;
    // The open panels' tags are in lower case, unlike the upper-case names given to FindPanel, so
    // the comparison uses the lower-case form.
    for (const std::string& r_sTag : Driver().OpenPanelTags()) {
        l_nQuestions += r_sTag == "pre_chartype" ? 1 : 0;
    }
    EXPECT_EQ(l_nQuestions, 1);
    // The panel that goes while its question is up takes the question along: its answer would
    // reach a panel that is gone.
    App().CloseLoadModulePanel();
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
}

TEST_F(NewGameTest, CancellingTheQuestionShowsThePanelAgainWithoutAServer)
{
    ReplaceModules({"modules/alpha.mod", "modules/Beta.mod"});
    StartClient("Disable Movies=1\n");
    CPanelLoadModule& r_panel = OpenLoadModule();
    r_panel.m_moduleList.m_tabs.Select(1);
    r_panel.Load();
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "CancelButton"));
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
    EXPECT_TRUE(IsTopPanel("pre_loadmod"));
    EXPECT_EQ(r_panel.IsStarting(), 0);
    EXPECT_FALSE(HasServer());
    // The second row was selected before the load, so a list rebuilt from scratch would show up
    // here as alpha.
    EXPECT_EQ(std::string(r_panel.GetSelectedName().CStr()), "Beta");
}

// Hosting: the connect panel to this machine; its Cancel (or a failure) ends the start.
class HostingLoadModule : public NewGameTest {
protected:
    // The multiplayer flag must be set before OpenLoadModule, since the server options companion
    // is there only when hosting.
    void StartHosting()
    {
        ReplaceModules({"modules/alpha.mod", "modules/Beta.mod"});
        StartClient("Disable Movies=1\n");
        g_pAppManager->m_bMultiplayer = true;
    }
    // Settings the companion accepts.
    static void FillCompanion(CPanelOptionsServer& r_companion, const char* a_pName)
    {
        r_companion.m_serverName.SetText(CTavString(a_pName));
        r_companion.m_maxPlayers.SetText(CTavString("6"));
    }
};

TEST_F(HostingLoadModule, ASettingTheCompanionRefusesShowsWhyAndStartsNothing)
{
    StartHosting();
    CPanelLoadModule& r_panel = OpenLoadModule();
    ASSERT_NE(r_panel.m_pCompanion, nullptr);
    // The player count is valid and the server name empty, so the name alone is refused. The
    // refusal has to come before the question and before any server is made.
    FillCompanion(*r_panel.m_pCompanion, "");
    r_panel.Load();
    EXPECT_EQ(r_panel.IsStarting(), 0);
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
    EXPECT_FALSE(HasServer());
    EXPECT_TRUE(r_panel.IsOpen());
}

TEST_F(HostingLoadModule, ACancelledConnectionEndsTheServerAndShowsThePanelWithItsSelection)
{
    StartHosting();
    CPanelLoadModule& r_panel = OpenLoadModule();
    ASSERT_NE(r_panel.m_pCompanion, nullptr) << "hosting brings the server options";
    FillCompanion(*r_panel.m_pCompanion, "Host Hall");
    r_panel.m_moduleList.m_tabs.Select(1);
    r_panel.Load();
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "UsePremadeButton"));
    // The server runs in this process already before the connect panel has finished, so each way
    // out of that panel has to deal with it.
    ASSERT_TRUE(HasServer());
    auto* l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    ASSERT_NE(l_pConnect, nullptr);
    // rfind from position 0 only tests the start of the string, so whatever follows the loopback
    // address does not matter.
    EXPECT_EQ(std::string(l_pConnect->m_sAddress.CStr()).rfind("127.0.0.1", 0), 0u);
    // A second Load while the connect panel is up starts nothing.
    r_panel.Load();
    EXPECT_EQ(Driver().FindPanel("PRE_CHARTYPE"), nullptr);
    // The cancel reaches the load panel within this call; the checks below run no frame in
    // between.
    l_pConnect->OnCancel();
    EXPECT_FALSE(HasServer());
    EXPECT_TRUE(r_panel.IsOpen());
    EXPECT_EQ(r_panel.IsStarting(), 0);
    EXPECT_EQ(std::string(r_panel.GetSelectedName().CStr()), "Beta");
    ASSERT_NE(r_panel.m_pCompanion, nullptr) << "the companion stays with the panel for the next try";
    EXPECT_EQ(r_panel.m_pCompanion->m_nOpenState & CPanel::kHidden, 0u);
    // The failure's completion again finds no server to end.
    r_panel.OnConnected(0);
    EXPECT_FALSE(HasServer());
}

TEST_F(HostingLoadModule, TheCompanionIsSavedAndDeletedOnceWhenThePanelIsCancelled)
{
    StartHosting();
    CPanelLoadModule& r_panel = OpenLoadModule();
    ASSERT_NE(r_panel.m_pCompanion, nullptr);
    FillCompanion(*r_panel.m_pCompanion, "Cancel Hall");
    // Watches the companion's life object and turns null when that is destroyed, so the test can
    // check the deletion without touching freed memory.
    SafePointer<CGuiObjectLife> l_companion(&r_panel.m_pCompanion->m_life);
    // Deletes the load panel as well, so r_panel must not be used after this call.
    r_panel.OnCancel();
    EXPECT_EQ(l_companion.Get(), nullptr);
    EXPECT_EQ(LoadModulePanel(), nullptr);
    CTavString l_sName;
    // Read back through the ini reader: cancelling the panel still writes the companion's
    // settings, here the name typed above.
    ASSERT_TRUE(g_pTavBase->m_pIni->ReadIniEntry(l_sName, CTavString(".\\qdvplayer.ini"), CTavString("Server Options"),
                                                 CTavString("Server Name")));
    EXPECT_STREQ(l_sName.CStr(), "Cancel Hall");
    EXPECT_NE(Driver().FindPanel("PRE_CAMPAIGN"), nullptr);
}

TEST_F(HostingLoadModule, TheCompanionGoesOnceWhenTheConnectionSucceeds)
{
    StartHosting();
    RecordAdminFrames();
    CPanelLoadModule& r_panel = OpenLoadModule();
    ASSERT_NE(r_panel.m_pCompanion, nullptr);
    FillCompanion(*r_panel.m_pCompanion, "Success Hall");
    SafePointer<CGuiObjectLife> l_companion(&r_panel.m_pCompanion->m_life);
    r_panel.Load();
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "UsePremadeButton"));
    auto* l_pConnect = static_cast<CPanelServerConnect*>(Driver().FindPanel("SERVER_CONNECT"));
    ASSERT_NE(l_pConnect, nullptr);
    // The connect panel's own end on a connection.
    l_pConnect->CloseOnTop(CPanelServerConnect::kResultConnected);
    EXPECT_EQ(l_companion.Get(), nullptr);
    EXPECT_EQ(LoadModulePanel(), nullptr);
    EXPECT_EQ(m_adminFrames, std::vector<std::string>{"sModule.Load alpha"});
    ASSERT_NE(App().GetPlayModulePanel(), nullptr);
    EXPECT_EQ(App().GetPlayModulePanel()->GetOrigin(), CPanelPlayModule::kOriginModuleList);
    EXPECT_NE(App().GetLoadScreen(), nullptr) << "the wait panel";
    // Closing with this result does not delete the connect panel here, so the test does it.
    delete l_pConnect;
}

TEST_F(NewGameTest, ANewCharacterOpensCharacterGenerationOverTheHiddenSelection)
{
    ReplaceModules({"modules/alpha.mod"});
    StartClient("Disable Movies=1\n");
    RecordAdminFrames();
    CPanelLoadModule& r_panel = OpenLoadModule();
    r_panel.Load();
    ASSERT_TRUE(Driver().Press("PRE_CHARTYPE", "CreateNewButton"));
    // Without hosting no connect panel comes in between: when Press returns, the load panel is
    // gone and its frame is recorded.
    EXPECT_EQ(LoadModulePanel(), nullptr);
    EXPECT_EQ(m_adminFrames, std::vector<std::string>{"sModule.Load alpha"});
    ASSERT_NE(App().GetPlayModulePanel(), nullptr);
    EXPECT_NE(App().GetCharGenPanel(), nullptr);
    // The selection stands beneath character generation, set so that its Back button cancels.
    EXPECT_EQ(App().GetPlayModulePanel()->m_bBackCancels, 1);
    App().DeleteCharGenPanel();
}

}  // namespace
}  // namespace frontend_test
