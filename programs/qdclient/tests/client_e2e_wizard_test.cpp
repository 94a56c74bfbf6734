// A wizard end to end on a real qdhost. A new wizard is configured by hand ("ConfigurePckg"):
// skills, feats, school, spells and familiar chosen on their own screens, then information and
// Play; the server that enforces legal characters takes the file and the wizard enters the yard.
// A first-level wizard with the second level's experience levels up through class, skills,
// feats, spells and familiar to the summary, and the server takes the request with one answer.
#include <filesystem>
#include <string>
#include <vector>

#include "client_e2e_levelup.h"
#include "clientchargen/panelchargenabilities.h"
#include "clientchargen/panelchargenalignment.h"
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
#include "clientchargen/panellevelup.h"
#include "clientfrontend/panelplaymodule.h"
#include "clienthud/qdlevelup.h"
#include "gamerules/qdrules.h"
#include "gamerules/qdspell.h"
#include "testsupport/characterfilewriter.h"

namespace qdv::test::client_e2e {
namespace {

// Class id, not a list position: the class screen needs FindEntry to turn it into a row, and the
// level-up test hands it to ChooseClassSkillsAndFeats as it stands.
constexpr uint8_t kWizardClass = 10;
constexpr uint8_t kHumanRace = 6;

// Both tests follow the same order: server, client, Connect, then StartShell. They part at the
// character: one builds it on the creation screens against StartLegalServer, the other puts
// LevelOneWizard's bytes into localvault beforehand and goes straight to the level-up.
class WizardEndToEnd : public LevelUpEndToEnd {
protected:
    // Fills m_nPort, which Connect reads, so it has to run first. A failed ASSERT leaves only this
    // helper, which is why the caller wraps it in ASSERT_NO_FATAL_FAILURE.
    void StartLegalServer()
    {
        // Switches and values alternate in one flat list. The player password must be the one
        // Connect gives the client, and "-elc" with "1" turns on the check for legal characters.
        const std::vector<std::string> l_options = {
            "-playerpassword", kPassword,          "-elc", "1", "-publicserver", "0", "-module", "demo",
            "-dmpassword",     kGameMasterPassword};
        std::string l_sError;
        ASSERT_TRUE(m_server.StartServing(QDV_QDHOST_PATH, m_sGame, l_options, kJoinMs, m_nPort, l_sError))
            << "qdhost did not run the module: " << l_sError;
    }

    // Only fills in the target; the join itself starts with App().StartShell(), so this belongs
    // between the client's start and the shell's.
    void Connect()
    {
        CQDClientConnectTarget* l_pTarget = App().GetConnectTarget();
        l_pTarget->SetAddress(CTavString(("127.0.0.1:" + std::to_string(m_nPort)).c_str()));
        l_pTarget->SetPassword(CTavString(kPassword));
    }

    // Callers read the module, its area or the player's creature afterwards, so they have to stop
    // if this fails.
    void WaitUntilPlaying()
    {
        CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
        ASSERT_NE(l_pFrontEnd, nullptr);
        ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kPlaying; }, kJoinMs))
            << "the join stopped in state " << l_pFrontEnd->GetJoinState() << "; received " << ReceivedKeys()
            << "\nserver: " << ServerLog();
    }

    // The step screen the main screen opened or adopted last.
    template <class T>
    T* Step(CPanelCharGenMain& r_main)
    {
        // The checks run in this order because back() needs a non-empty list and dynamic_cast
        // reads the object behind the pointer, so the entry's second half must still hold
        // something. A last screen of another type also gives null, which lets a test assert that
        // a screen did not open.
        return r_main.m_openSteps.empty() || r_main.m_openSteps.back().second.Get() == nullptr
                   ? nullptr
                   : dynamic_cast<T*>(r_main.m_openSteps.back().first);
    }

    // A human wizard of the first level, of no school, with the second level's experience: its
    // cantrips and the six first-level spells intelligence 16 gives, one of each in its slots.
    static std::vector<uint8_t> LevelOneWizard()
    {
        // The values depend on each other: intelligence 16, the fourth ability, has modifier (16 -
        // 10) / 2 = 3, and three plus three gives the six spells in known[1].
        CharacterFileContent l_content;
        l_content.firstName = {{0, "Merla"}};
        l_content.lastName = {{0, "Tester"}};
        l_content.race = kHumanRace;
        l_content.gender = 1;
        l_content.startingPackage = 10;
        CharacterClass l_wizard;
        l_wizard.classId = kWizardClass;
        l_wizard.level = 1;
        l_wizard.school = 0;
        l_wizard.known[0] = std::vector<uint16_t>{0, 12, 13, 14, 15};
        l_wizard.known[1] = std::vector<uint16_t>{2, 16, 18, 19, 20, 21};
        // Each memorized id also stands in the known list of the same level: 0, 12 and 13 among
        // the cantrips, 2 and 16 among the first-level spells. Keep that when changing either
        // list.
        l_wizard.memorized[0] = std::vector<CharacterMemorizedSpell>{{0}, {12}, {13}};
        l_wizard.memorized[1] = std::vector<CharacterMemorizedSpell>{{2}, {16}};
        l_content.classes = std::vector<CharacterClass>{l_wizard};
        l_content.abilities = std::array<uint8_t, 6>{8, 14, 14, 16, 12, 12};
        l_content.hitPoints = 6;
        l_content.currentHitPoints = 6;
        l_content.maxHitPoints = 6;
        // Enough for the second level while the class entry says level 1; this gap is what gives
        // the test a level to gain.
        l_content.experience = 1000;
        l_content.feats = std::vector<uint16_t>{};
        return CharacterFileWriterBytes(l_content);
    }
};

TEST_F(WizardEndToEnd, AWizardConfiguredByHandIsTakenByTheLegalServerAndEntersTheYard)
{
    ASSERT_NO_FATAL_FAILURE(StartLegalServer());
    ASSERT_NO_FATAL_FAILURE(StartClient());
    Connect();
    // Must be cleared before StartShell, so that the join waits at kChoosingCharacter for the test
    // to make a character. The level-up test leaves the flag alone and goes on to playing without
    // touching a selection screen.
    GetClientProgram().m_bUnattended = false;
    App().StartShell();
    CQDFrontEnd* l_pFrontEnd = App().GetFrontEnd();
    ASSERT_NE(l_pFrontEnd, nullptr);
    ASSERT_TRUE(Play([&] { return l_pFrontEnd->GetJoinState() == CQDFrontEnd::kChoosingCharacter; }, kJoinMs))
        << "not connected; state " << l_pFrontEnd->GetJoinState();
    CPanelPlayModule* l_pSelection = CPanelPlayModule::Open(App(), CPanelPlayModule::kOriginCommandLine);
    ASSERT_NE(l_pSelection, nullptr);
    ASSERT_TRUE(Play([&] { return l_pSelection->m_bPlayAllowed != 0; }, kJoinMs)) << "received " << ReceivedKeys();

    l_pSelection->OnNewCharacter();
    auto* l_pMain = static_cast<CPanelCharGenMain*>(App().GetCharGenPanel());
    ASSERT_NE(l_pMain, nullptr);
    CPanelCharGenMain& r_main = *l_pMain;

    // Each step goes the same way: the main screen's handler opens a screen, Step finds it as the
    // last one opened, and OnOk confirms it. Gender and race come before the portrait, whose list
    // is expected to offer human female ones.
    r_main.OnGender();
    ASSERT_NE(Step<CPanelCharGenGender>(r_main), nullptr);
    Step<CPanelCharGenGender>(r_main)->m_group.Select(1);
    Step<CPanelCharGenGender>(r_main)->OnOk();
    r_main.OnRace();
    ASSERT_NE(Step<CPanelCharGenRace>(r_main), nullptr);
    Step<CPanelCharGenRace>(r_main)->m_group.Select(CPanelCharGenRace::kHuman);
    Step<CPanelCharGenRace>(r_main)->OnOk();
    r_main.OnPortrait();
    auto* l_pPortrait = Step<CPanelCharGenPortrait>(r_main);
    ASSERT_NE(l_pPortrait, nullptr);
    ASSERT_GT(l_pPortrait->m_list.GetCount(), 0) << "the demo offers a human female portrait";
    l_pPortrait->m_list.m_group.Select(0);
    l_pPortrait->OnOk();
    r_main.OnClass();
    auto* l_pClass = Step<CPanelCharGenClass>(r_main);
    ASSERT_NE(l_pClass, nullptr);
    // The tabs select by position, so the class id 10 is looked up first; a negative result means
    // the class is not offered.
    const int32_t l_nWizard = l_pClass->FindEntry(kWizardClass);
    ASSERT_GE(l_nWizard, 0);
    l_pClass->m_list.m_tabs.Select(l_nWizard);
    l_pClass->OnOk();
    r_main.OnAlign();
    ASSERT_NE(Step<CPanelCharGenAlignment>(r_main), nullptr);
    Step<CPanelCharGenAlignment>(r_main)->OnRecommend();
    Step<CPanelCharGenAlignment>(r_main)->OnOk();
    r_main.OnAbilities();
    ASSERT_NE(Step<CPanelCharGenAbilities>(r_main), nullptr);
    Step<CPanelCharGenAbilities>(r_main)->OnRecommend();
    Step<CPanelCharGenAbilities>(r_main)->OnOk();
    // A reference to the character's live stats: the checks further down see what each later
    // screen has written without fetching them again.
    const CQDCCreatureStatsFull& r_stats = *r_main.GetCharacter()->GetStats();
    ASSERT_EQ(r_stats.m_anBaseAbilities[CQDCCreatureStats::kIntelligence], 16)
        << "the wizard's recommended intelligence";

    // The package by hand: gold and equipment of the class's row, then the chain of screens.
    r_main.OnPackages();
    auto* l_pPackage = Step<CPanelCharGenPackage>(r_main);
    ASSERT_NE(l_pPackage, nullptr);
    // From here to the familiar no handler of the main screen is called: each screen's OnOk opens
    // the next, so a missing screen points at the confirmation before it.
    l_pPackage->OnConfigure();
    auto* l_pSkills = Step<CPanelCharGenSkills>(r_main);
    ASSERT_NE(l_pSkills, nullptr) << "Configure opens the skill screen";
    l_pSkills->OnRecommend();
    l_pSkills->OnOk();
    auto* l_pFeats = Step<CPanelCharGenFeats>(r_main);
    ASSERT_NE(l_pFeats, nullptr);
    l_pFeats->OnRecommend();
    l_pFeats->OnOk();
    EXPECT_EQ(r_main.m_packagesButton.IsDone(), 1) << "the feat screen's confirmation marks Packages done";

    auto* l_pSchool = Step<CPanelCharGenSchool>(r_main);
    ASSERT_NE(l_pSchool, nullptr) << "a wizard chooses its school next";
    l_pSchool->OnRecommend();
    EXPECT_EQ(l_pSchool->m_group.m_nSelected, 1) << "the package recommends abjuration";
    l_pSchool->OnOk();
    // The argument is the position among the character's classes, 0 for the first, not the class
    // id 10. GetNumKnownSpells takes the same position first and then the spell level.
    EXPECT_EQ(r_stats.GetSchool(0), 1);

    auto* l_pSpells = Step<CPanelCharGenSpells>(r_main);
    ASSERT_NE(l_pSpells, nullptr);
    // With intelligence 16 that is 3 + 3 = 6. The count falls as spells are picked and has to
    // reach 0, when OK is expected to be enabled.
    EXPECT_EQ(l_pSpells->m_nToPick, 6) << "three and the intelligence modifier";
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 0), 5) << "every cantrip comes by itself";
    // The box holds spell ids, which index the rules' spell array. The school had to be confirmed
    // before this screen opened for the opposed one to be left out.
    for (int32_t i = 0; i < l_pSpells->m_availBox.GetItemCount(); ++i) {
        const int32_t l_nSpell = l_pSpells->m_availBox.GetValue(i);
        EXPECT_NE(g_pRules->m_pSpellArray->GetSpell(l_nSpell)->m_nSchool, 6) << "illusion is opposed to abjuration";
    }
    l_pSpells->OnRecommend();
    EXPECT_EQ(l_pSpells->m_nToPick, 0);
    EXPECT_EQ(r_stats.GetNumKnownSpells(0, 1), 6);
    EXPECT_EQ(l_pSpells->m_okButton.IsEnabled(), 1);
    l_pSpells->OnOk();

    auto* l_pFamiliar = Step<CPanelCharGenFamiliar>(r_main);
    ASSERT_NE(l_pFamiliar, nullptr) << "a wizard's spells lead to its familiar";
    ASSERT_GT(l_pFamiliar->m_list.GetItemCount(), 0) << "the demo's familiars";
    EXPECT_EQ(l_pFamiliar->m_cPreviewBlueprint, CResRef("qd_fam_bat01"));
    ASSERT_NE(l_pFamiliar->m_pPreview, nullptr);
    EXPECT_NE(l_pFamiliar->m_pPreview->m_oidTemporary, CPanelCharacterPreview::kNoObject)
        << "the demo holds the first level's bat";
    EXPECT_FALSE(r_stats.m_sFamiliarName.IsEmpty()) << "a name is drawn at once";
    // The name is drawn, so no fixed text can be expected; this copy, taken before OnOk, shows
    // that confirming keeps the name.
    const CTavString l_sFamiliarName = r_stats.m_sFamiliarName;
    l_pFamiliar->OnOk();
    EXPECT_EQ(r_stats.m_nFamiliarType, 0);
    EXPECT_EQ(r_stats.m_sFamiliarName, l_sFamiliarName);
    EXPECT_EQ(Step<CPanelCharGenSkills>(r_main), nullptr) << "the chain ended: no second skill screen";
    EXPECT_EQ(r_main.m_customizeButton.IsEnabled(), 1);

    // The appearance screen is reached through the main screen's own pointer instead of Step;
    // confirming it leads to the information screen.
    r_main.OnCustomize();
    ASSERT_NE(r_main.m_pAppearance, nullptr);
    r_main.m_pAppearance->OnOk();
    auto* l_pInfo = Step<CPanelCharGenInfo>(r_main);
    ASSERT_NE(l_pInfo, nullptr);
    // First and last name, joined in lower case, become the character's file name: "Ilsa" and
    // "Vane" give ilsavane, checked below in localvault and as the chosen character.
    l_pInfo->m_firstNameEdit.SetText("Ilsa");
    l_pInfo->m_lastNameEdit.SetText("Vane");
    l_pInfo->m_ageEdit.SetText("31");
    l_pInfo->OnOk();
    ASSERT_EQ(r_main.m_playButton.IsEnabled(), 1);

    r_main.OnPlay();
    // Nothing is played between OnPlay and this check, so the file has to be written by the time
    // OnPlay returns.
    EXPECT_TRUE(fs::exists(m_install.Path("localvault/ilsavane.bic"))) << ClientLog();
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaying());
    EXPECT_EQ(l_pFrontEnd->GetChosenCharacter(), CResRef("ilsavane"));
    EXPECT_EQ(App().GetModule()->GetCurrentArea()->m_cResRef, CResRef("demo_yard"));
}

TEST_F(WizardEndToEnd, AWizardLevelsUpThroughSpellsAndFamiliarAndTheServerTakesIt)
{
    StartServer();
    StartClient();
    const std::vector<uint8_t> l_character = LevelOneWizard();
    // The character file has to be in place before StartShell, since this test never opens the
    // character selection itself.
    ASSERT_TRUE(m_install.MakeDir("localvault"));
    ASSERT_TRUE(m_install.WriteFile("localvault/merla.bic", std::string(l_character.begin(), l_character.end())));
    Connect();
    App().StartShell();
    ASSERT_NO_FATAL_FAILURE(WaitUntilPlaying());
    // Waited for separately, because the playing state alone does not show that the player's
    // creature has arrived.
    ASSERT_TRUE(Play([&] { return App().GetPlayerCreature() != nullptr; })) << "no player creature";
    ASSERT_NO_FATAL_FAILURE(ChooseClassSkillsAndFeats(kWizardClass));
    CPanelCharGenSpells* l_pSpells = Current<CPanelCharGenSpells>();
    ASSERT_NE(l_pSpells, nullptr) << "a wizard of the second level goes on to its spells, not its school";
    // Two spells for the gained level, against the six of a new wizard with the same intelligence.
    EXPECT_EQ(l_pSpells->m_nToPick, 2);
    l_pSpells->OnRecommend();
    EXPECT_EQ(l_pSpells->m_nToPick, 0);
    l_pSpells->OnOk();
    CPanelCharGenFamiliar* l_pFamiliar = Current<CPanelCharGenFamiliar>();
    ASSERT_NE(l_pFamiliar, nullptr);
    // The blueprint follows the wizard's new level: creation at level one expects qd_fam_bat01 for
    // the same familiar.
    EXPECT_EQ(l_pFamiliar->m_cPreviewBlueprint, CResRef("qd_fam_bat02")) << "the bat of the second level";
    l_pFamiliar->OnOk();

    ASSERT_NO_FATAL_FAILURE(ConfirmTheSummaryTwice());
}

}  // namespace
}  // namespace qdv::test::client_e2e
