// A new character made on the screens alone plays on a server that enforces legal characters:
// the client joins a qdhost child with a player password, presses New in the character
// selection and walks gender, race, portrait, class, alignment, abilities, package, appearance
// and information to Play; the file lands in the local vault, goes up, passes the server's check
// and the character enters the demo yard under its typed name.
#include <filesystem>
#include <string>
#include <vector>

#include "client_e2e_fixture.h"
#include "clientchargen/panelchargenabilities.h"
#include "clientchargen/panelchargenalignment.h"
#include "clientapp/clientscreenshot.h"
#include "clientchargen/panelchargenappearance.h"
#include "clientchargen/panelchargendomain.h"
#include "clientchargen/panelchargenfamiliar.h"
#include "clientchargen/panelchargenfeats.h"
#include "clientchargen/panelchargeninfo.h"
#include "clientchargen/panelchargenmain.h"
#include "clientchargen/panelchargenpackage.h"
#include "clientchargen/panelchargenskills.h"
#include "clientchargen/panelchargenspells.h"
#include "clientchargen/panelchargensteps.h"
#include "gamerules/qdclass.h"
#include "gamerules/qdrules.h"
#include "guitoolkit/guiman.h"
#include "guitoolkit/panel.h"
#include "clientfrontend/panelplaymodule.h"
#include "tavbase/tlktable.h"

namespace qdv::test::client_e2e {
namespace {

// Plays the part of the person at the character screens: the tests call the handlers behind the
// buttons and read the panels' state directly, while a real server process runs beside them. Each
// test starts the server, then the client, then joins and opens the selection, where
// OnNewCharacter brings up the main screen. From there every step is opened, fetched by type,
// filled in and confirmed before the next is asked for. One test goes on through Play until the
// character stands in the yard; the other stops at the enabled Play button and searches the
// client's log.
class CharacterGenerationEndToEnd : public ClientEndToEnd {
protected:
    // A failing ASSERT_ returns from this helper alone, not from the test that called it. Callers
    // therefore wrap it in ASSERT_NO_FATAL_FAILURE, as they must the other helpers that assert.
    void StartLegalServer()
    {
        // Each flag is followed by its value as a separate element, so options are added or
        // removed in pairs. The player password has to be the same kPassword that
        // ConnectAndOpenSelection gives the client.
        const std::vector<std::string> l_options = {"-playerpassword", kPassword, "-elc", "1", "-publicserver", "0",
                                                    "-module", "demo", "-dmpassword", kGameMasterPassword};
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_options, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }
    // The panel comes back through a reference because the ASSERT_ macros need a function
    // returning void. The pointer is set only after the join has reached the character choice, so
    // an earlier failure leaves the caller's null.
    void ConnectAndOpenSelection(CPanelPlayModule*& r_pPanel)
    {
        // Address and password are in place before StartShell, since nothing after it asks for the
        // join: the code below only waits for the state to change.
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
        GetClientProgram().m_bUnattended = false;
        App().StartShell();
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kChoosingCharacter; }, kJoinMs))
            << "not connected; state " << l_pFrontEnd->GetJoinState();
        r_pPanel = CPanelPlayModule::Open(App(), CPanelPlayModule::kOriginCommandLine);
        ASSERT_NE(r_pPanel, nullptr);
        // The player starts once the server says its module is ready for play.
        ASSERT_TRUE(Play([&] { return r_pPanel->m_bPlayAllowed != 0; }, kJoinMs)) << "received " << ReceivedKeys();
    }
    // The step screen the main screen opened last.
    template <class T>
    T* OpenedStep(CPanelCharGenMain& r_main)
    {
        // The cast gives null when the last step is of another type. One ASSERT_NE in the caller
        // thus catches both a step that never opened and a wrong one on top, for example the
        // gender screen still last after OnRace.
        return r_main.m_openSteps.empty() ? nullptr : dynamic_cast<T*>(r_main.m_openSteps.back().first);
    }
    // The front-most shown panel of the type, wherever the screens of a chain opened it.
    template <class T>
    T* ShownPanel()
    {
        CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
        if (l_pGui == nullptr) {
            return nullptr;
        }
        // The walk runs from the tail to the head, so of two open panels of the type the later one
        // in the list wins. GetPrevious moves l_pPos itself, and null ends the loop.
        for (TavListPos l_pPos = l_pGui->m_panels.GetTailPos(); l_pPos != nullptr;
             l_pGui->m_panels.GetPrevious(l_pPos)) {
            T* l_pPanel = dynamic_cast<T*>(l_pGui->m_panels.GetAtPos(l_pPos));
            // A panel of the right type can still be in the list without being open; such a one is
            // passed over and the search goes on.
            if (l_pPanel != nullptr && l_pPanel->IsOpen()) {
                return l_pPanel;
            }
        }
        return nullptr;
    }
    // The lines of the client log written since the mark that tell of a resource the screens lack.
    std::vector<std::string> MissingSince(size_t a_nMark)
    {
        // The mark is a length of the log taken earlier, used as an offset: with a mark of 480 in
        // a log of 500 bytes, the last 20 are searched. A mark at the end or past it gives an
        // empty text, where substr would throw for one past the end.
        const std::string l_sLog = ClientLog();
        std::vector<std::string> l_lines;
        std::istringstream l_in(a_nMark < l_sLog.size() ? l_sLog.substr(a_nMark) : std::string());
        for (std::string l_sLine; std::getline(l_in, l_sLine);) {
            // The match is by wording and case. A message that reports a missing resource in other
            // words is not counted until its phrase is added here.
            if (l_sLine.find("not found") != std::string::npos || l_sLine.find("not loaded") != std::string::npos ||
                l_sLine.find("does not load") != std::string::npos) {
                l_lines.push_back(l_sLine);
            }
        }
        return l_lines;
    }
    // A few frames drawn, and the picture kept when QDV_CHARGEN_SHOTS names a folder for it.
    void Look(const char* a_pName)
    {
        // The condition counts its own calls: the first five return false and the sixth returns
        // true. The frames run whether or not pictures are kept, so a screen gets time to load,
        // and to log what it lacks, before MissingSince reads the log.
        int l_nFrames = 0;
        Play([&] { return ++l_nFrames > 5; });
        // Without the variable nothing is written. With it, client.log is written anew at each
        // call, so it ends up holding the log as it stood at the last picture.
        if (const char* l_pFolder = std::getenv("QDV_CHARGEN_SHOTS")) {
            SaveScreenshot((std::string(l_pFolder) + "/" + a_pName + ".tga").c_str());
            std::ofstream(std::string(l_pFolder) + "/client.log") << ClientLog();
        }
    }
};

TEST_F(CharacterGenerationEndToEnd, ANewFighterMadeOnTheScreensEntersTheYardUnderItsTypedName)
{
    ASSERT_NO_FATAL_FAILURE(StartLegalServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    CPanelPlayModule* l_pSelection = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenSelection(l_pSelection));

    l_pSelection->OnNewCharacter();
    // static_cast keeps a null pointer null, so the check below still works, but it does not test
    // the type as OpenedStep does.
    auto* l_pMain = static_cast<CPanelCharGenMain*>(App().GetCharGenPanel());
    ASSERT_NE(l_pMain, nullptr);
    CPanelCharGenMain& r_main = *l_pMain;

    r_main.OnGender();
    auto* l_pGender = OpenedStep<CPanelCharGenGender>(r_main);
    ASSERT_NE(l_pGender, nullptr);
    // Entry 0 here and kHuman in the next step decide which portraits are offered later; the
    // portrait check counts on this pair.
    l_pGender->m_group.Select(0);
    l_pGender->OnOk();

    r_main.OnRace();
    auto* l_pRace = OpenedStep<CPanelCharGenRace>(r_main);
    ASSERT_NE(l_pRace, nullptr);
    l_pRace->m_group.Select(CPanelCharGenRace::kHuman);
    l_pRace->OnOk();

    r_main.OnPortrait();
    auto* l_pPortrait = OpenedStep<CPanelCharGenPortrait>(r_main);
    ASSERT_NE(l_pPortrait, nullptr);
    ASSERT_GT(l_pPortrait->m_list.GetCount(), 0) << "the demo offers a human male portrait";
    l_pPortrait->m_list.m_group.Select(0);
    l_pPortrait->OnOk();

    r_main.OnClass();
    auto* l_pClass = OpenedStep<CPanelCharGenClass>(r_main);
    ASSERT_NE(l_pClass, nullptr);
    // Two different numbers: 4 is the class's row in the rules, while the result is its position
    // in this screen's list. The list calls take the position, and m_lstClasses takes the row.
    const int32_t l_nFighter = l_pClass->FindEntry(4);
    ASSERT_GE(l_nFighter, 0);
    l_pClass->m_list.m_tabs.Select(l_nFighter);
    // What a click on the entry calls: the help box tells of the Fighter: the class table's row for its name and description, as
    // the installation's talk table gives them, and no note of a highest level it cannot have.
    ASSERT_NE(g_pRules, nullptr);
    // Guards the index below: row 4 exists only when there are at least five classes.
    ASSERT_GT(g_pRules->m_nNumClasses, 4);
    l_pClass->OnClassSelected(l_nFighter);
    const CQDClass& r_fighter = g_pRules->m_lstClasses[4];
    EXPECT_STREQ(l_pClass->m_help.GetTitleText().CStr(), "Fighter");
    const CTavString l_sDescription = g_pTlkTable->FetchText(r_fighter.m_nDescription);
    // Comparing the help text with the description would also succeed if both were empty or both
    // the same wrong text, so the description's content is checked first.
    EXPECT_NE(std::string(l_sDescription.CStr()).find("Fighters"), std::string::npos) << l_sDescription.CStr();
    EXPECT_STREQ(l_pClass->m_help.GetBodyText().CStr(), l_sDescription.CStr());
    l_pClass->OnOk();

    r_main.OnAlign();
    auto* l_pAlignment = OpenedStep<CPanelCharGenAlignment>(r_main);
    ASSERT_NE(l_pAlignment, nullptr);
    l_pAlignment->OnRecommend();
    l_pAlignment->OnOk();

    r_main.OnAbilities();
    auto* l_pAbilities = OpenedStep<CPanelCharGenAbilities>(r_main);
    ASSERT_NE(l_pAbilities, nullptr);
    l_pAbilities->OnRecommend();
    l_pAbilities->OnOk();

    r_main.OnPackages();
    auto* l_pPackage = OpenedStep<CPanelCharGenPackage>(r_main);
    ASSERT_NE(l_pPackage, nullptr);
    ASSERT_FALSE(l_pPackage->GetRows().empty());
    // No row is picked, so this confirms whatever package the screen opened with.
    l_pPackage->OnOk();
    ASSERT_EQ(r_main.m_packagesButton.IsDone(), 1);
    // The server's check sees what the package chose: feats, ranks and the equipment.
    const CQDCCreatureStatsFull& r_stats = *r_main.GetCharacter()->GetStats();
    // These are EXPECT checks because they do not depend on each other: if the feats are missing,
    // ranks and equipment are still reported.
    EXPECT_FALSE(r_stats.m_aFeats.empty());
    EXPECT_GT(r_stats.GetSkillRank(3), 0) << "discipline, the package's first skill";
    EXPECT_FALSE(r_stats.m_acInventoryResources.empty());

    r_main.OnCustomize();
    ASSERT_NE(r_main.m_pAppearance, nullptr);
    r_main.m_pAppearance->OnOk();
    EXPECT_STREQ(r_main.m_cClothing.GetResRefStr().CStr(), "qd_cloth_travel");

    // No handler is called for the information screen. Confirming the appearance must have opened
    // it, which makes it the last opened step.
    auto* l_pInfo = OpenedStep<CPanelCharGenInfo>(r_main);
    ASSERT_NE(l_pInfo, nullptr);
    // The typed names return in later checks: joined in lower case as the file name "ewanstone",
    // and with a space as the full name "Ewan Stone". Change them together.
    l_pInfo->m_firstNameEdit.SetText("Ewan");
    l_pInfo->m_lastNameEdit.SetText("Stone");
    l_pInfo->m_ageEdit.SetText("24");
    l_pInfo->OnOk();
    // OnPlay is called directly and not through the button, so the button's state has to be
    // checked separately first.
    ASSERT_EQ(r_main.m_playButton.IsEnabled(), 1);

    // The main screen goes away in this call. r_main, r_stats and the step pointers must not be
    // used after it; only the selection panel is still read.
    r_main.OnPlay();
    EXPECT_EQ(App().GetCharGenPanel(), nullptr) << "the main screen went with Play";
    EXPECT_TRUE(fs::exists(m_install.Path("localvault/ewanstone.bic"))) << ClientLog();
    EXPECT_EQ(l_pSelection->m_bNewCharacterMade, 1) << "the new character is selected to be played";
    EXPECT_EQ(l_pSelection->m_playButton.IsEnabled(), 1);

    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    // The test never presses Play on the selection panel: the join has to run on from the main
    // screen's Play. The server's log is in the message because a refused character would be the
    // server's decision.
    ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
        << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys()
        << "\nserver: " << ServerLog();
    EXPECT_EQ(l_pFrontEnd->GetChosenCharacter(), CResRef("ewanstone"));
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
    CQDCCreature* l_pPlayer = CQDCCreature::GetClientCreatureById(App().GetPlayerCreatureId());
    // The creature is looked up again at every check, as it, its statistics or its name may arrive
    // later than the playing state. The pointer is declared outside the lambda so that the failure
    // message can show the last one found.
    ASSERT_TRUE(Play([&] {
        l_pPlayer = CQDCCreature::GetClientCreatureById(App().GetPlayerCreatureId());
        return l_pPlayer != nullptr && l_pPlayer->GetStats() != nullptr &&
               l_pPlayer->GetStats()->GetFullName() == CTavString("Ewan Stone");
    }, kStepMs)) << "the character in the yard is "
                 << (l_pPlayer != nullptr && l_pPlayer->GetStats() != nullptr
                         ? l_pPlayer->GetStats()->GetFullName().CStr()
                         : "nobody");
}


// The demo installation carries what every step of a spell caster's generation loads by name: a
// wizard whose package is made by hand passes skills, feats, school, spells and familiar, and no
// screen on the way logs a layout, model, font or picture it could not find.
TEST_F(CharacterGenerationEndToEnd, EveryStepOfAHandMadeWizardFindsWhatItLoads)
{
    ASSERT_NO_FATAL_FAILURE(StartLegalServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    CPanelPlayModule* l_pSelection = nullptr;
    ASSERT_NO_FATAL_FAILURE(ConnectAndOpenSelection(l_pSelection));
    // Taken after the selection has opened and before New, so that whatever starting and joining
    // logged is not blamed on the generation screens.
    const size_t l_nMark = ClientLog().size();

    l_pSelection->OnNewCharacter();
    auto* l_pMain = static_cast<CPanelCharGenMain*>(App().GetCharGenPanel());
    ASSERT_NE(l_pMain, nullptr);
    CPanelCharGenMain& r_main = *l_pMain;
    Look("cg_main");

    r_main.OnGender();
    auto* l_pGender = OpenedStep<CPanelCharGenGender>(r_main);
    ASSERT_NE(l_pGender, nullptr);
    l_pGender->m_group.Select(1);
    Look("cg_gender");
    l_pGender->OnOk();

    r_main.OnRace();
    auto* l_pRace = OpenedStep<CPanelCharGenRace>(r_main);
    ASSERT_NE(l_pRace, nullptr);
    // With entry 1 chosen for the gender too, this asks for a different set of portraits than the
    // fighter's test does.
    l_pRace->m_group.Select(1);
    Look("cg_race");
    l_pRace->OnOk();

    r_main.OnPortrait();
    auto* l_pPortrait = OpenedStep<CPanelCharGenPortrait>(r_main);
    ASSERT_NE(l_pPortrait, nullptr);
    ASSERT_GT(l_pPortrait->m_list.GetCount(), 0) << "the demo offers an elf woman's portrait";
    l_pPortrait->m_list.m_group.Select(0);
    Look("cg_portrait");
    l_pPortrait->OnOk();
    ASSERT_EQ(r_main.m_classButton.IsEnabled(), 1) << "the portrait opens the class step";

    r_main.OnClass();
    auto* l_pClass = OpenedStep<CPanelCharGenClass>(r_main);
    ASSERT_NE(l_pClass, nullptr);
    const int32_t l_nWizard = l_pClass->FindEntry(10);
    ASSERT_GE(l_nWizard, 0);
    l_pClass->m_list.m_tabs.Select(l_nWizard);
    Look("cg_class");
    l_pClass->OnOk();

    r_main.OnAlign();
    auto* l_pAlignment = OpenedStep<CPanelCharGenAlignment>(r_main);
    ASSERT_NE(l_pAlignment, nullptr);
    l_pAlignment->OnRecommend();
    Look("cg_alignment");
    l_pAlignment->OnOk();

    r_main.OnAbilities();
    auto* l_pAbilities = OpenedStep<CPanelCharGenAbilities>(r_main);
    ASSERT_NE(l_pAbilities, nullptr);
    l_pAbilities->OnRecommend();
    Look("cg_abilities");
    l_pAbilities->OnOk();

    r_main.OnPackages();
    auto* l_pPackage = OpenedStep<CPanelCharGenPackage>(r_main);
    ASSERT_NE(l_pPackage, nullptr);
    Look("cg_package");
    // Takes the place of OnOk and starts the chain of screens by hand. No frames run between one
    // screen's OnOk and the search for the next, so each OnOk must open its successor before it
    // returns.
    l_pPackage->OnConfigure();

    auto* l_pSkills = ShownPanel<CPanelCharGenSkills>();
    ASSERT_NE(l_pSkills, nullptr) << "configuring by hand starts with the skills";
    l_pSkills->OnRecommend();
    Look("cg_skills");
    l_pSkills->OnOk();

    auto* l_pFeats = ShownPanel<CPanelCharGenFeats>();
    ASSERT_NE(l_pFeats, nullptr);
    l_pFeats->OnRecommend();
    Look("cg_feats");
    l_pFeats->OnOk();

    auto* l_pSchool = ShownPanel<CPanelCharGenSchool>();
    ASSERT_NE(l_pSchool, nullptr) << "a wizard chooses a school";
    l_pSchool->OnRecommend();
    Look("cg_school");
    l_pSchool->OnOk();

    auto* l_pSpells = ShownPanel<CPanelCharGenSpells>();
    ASSERT_NE(l_pSpells, nullptr);
    l_pSpells->OnRecommend();
    Look("cg_spells");
    l_pSpells->OnOk();

    // Nothing is chosen or recommended here: the familiar the screen opens with is confirmed.
    auto* l_pFamiliar = ShownPanel<CPanelCharGenFamiliar>();
    ASSERT_NE(l_pFamiliar, nullptr);
    Look("cg_familiar");
    l_pFamiliar->OnOk();
    // Checked after the last screen of the chain, since the package step counts as done for the
    // main screen only if the whole chain came back to it.
    ASSERT_EQ(r_main.m_packagesButton.IsDone(), 1);

    r_main.OnCustomize();
    ASSERT_NE(r_main.m_pAppearance, nullptr);
    Look("cg_appearance");
    r_main.m_pAppearance->OnOk();

    auto* l_pInfo = OpenedStep<CPanelCharGenInfo>(r_main);
    ASSERT_NE(l_pInfo, nullptr);
    // The age is left as the screen has it, unlike in the fighter's test, and Play must become
    // available all the same.
    l_pInfo->m_firstNameEdit.SetText("Ilsa");
    l_pInfo->m_lastNameEdit.SetText("Fern");
    Look("cg_info");
    l_pInfo->OnOk();
    ASSERT_EQ(r_main.m_playButton.IsEnabled(), 1);
    Look("cg_ready");

    const std::vector<std::string> l_missing = MissingSince(l_nMark);
    // front() on an empty list would be undefined, but the streamed message is evaluated only when
    // the expectation fails, and then the list has at least one line.
    EXPECT_TRUE(l_missing.empty()) << l_missing.size() << " missing, the first: " << l_missing.front();
}

}  // namespace
}  // namespace qdv::test::client_e2e
