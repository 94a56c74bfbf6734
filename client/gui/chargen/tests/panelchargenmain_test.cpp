// The main screen's order of steps over the step screens' result codes in both modes, Reset, and
// Play writing the character file (and keeping the screen when the write fails).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <ostream>
#include <string>
#include <vector>

#include "chargenfixture.h"
#include "clientapp/clientprogram.h"
#include "clientgui/panelcharactersheet.h"
#include "guitoolkit/guiman.h"
#include "platform/os.h"
#include "clientworld/qdcplaceable.h"
#include "gamerules/qdgameobjectarray.h"
#include "guitoolkit/guiicon.h"
#include "lumarin/gob.h"
#include "tavbase/resgff.h"

namespace chargen_test {
namespace {

// Fixture that opens the main screen on a new character and mostly drives it from inside: tests
// hand result codes to OnStepDone, as a closing step screen would, then look at button states, the
// highlighted button and the character's statistics. The codes carry no data, so a test that needs
// a certain class, feat list or name must write it through Stats() before sending the code.
// Buttons() fixes the index order that Enabled() and the StepCase rows share.
class MainScreenTest : public CharGenTest {
protected:
    void SetUp() override
    {
        CharGenTest::SetUp();
        // The portrait the written character keeps must be one the installation has.
        WriteTga("portraits", "po_gn_f_01_m");
        Start();
        OpenMain();
    }
    // Which step buttons are enabled, in the screen's order.
    std::vector<int> Enabled()
    {
        // Kept as int, not bool, so that the result compares directly with the 1 and 0 lists in
        // the tests.
        std::vector<int> l_enabled;
        for (CCharGenButton* l_pButton : Buttons()) {
            l_enabled.push_back(l_pButton->IsEnabled());
        }
        return l_enabled;
    }
    // Index 0 is gender, 8 play, 9 cancel and 10 reset. StepCase rows and the literal lists in the
    // tests count on this order, so inserting a button in the middle shifts their expectations.
    // The pointers lead into the current main screen and are gathered anew on each call; they must
    // not be kept once that screen closes.
    std::vector<CCharGenButton*> Buttons()
    {
        CPanelCharGenMain& r_main = Main();
        return {&r_main.m_genderButton,    &r_main.m_raceButton,      &r_main.m_portraitButton,
                &r_main.m_classButton,     &r_main.m_alignButton,     &r_main.m_abilitiesButton,
                &r_main.m_packagesButton,  &r_main.m_customizeButton, &r_main.m_playButton,
                &r_main.m_cancelButton,    &r_main.m_resetButton};
    }
    // The codes go in the order given, and no step screen is opened here. Nothing in the
    // statistics is filled in on the way; compare ThroughAbilities(), which sets the class itself.
    void Steps(const std::vector<uint32_t>& a_codes)
    {
        for (uint32_t l_nCode : a_codes) {
            Main().OnStepDone(l_nCode);
        }
    }
    // Up to the package step, a fighter.
    void ThroughAbilities()
    {
        // Gender, race and portrait. The class has to stand in the statistics before 0x8004 is
        // sent, because the handler of that code looks at it: class 6 takes another path than the
        // fighter, 4. After 0x8001 and 0x8003 the packages button is enabled.
        Steps({0x800d, 0x800a, 0x8009});
        Stats().SetClass(0, 4);
        Steps({0x8004, 0x8001, 0x8003});
    }
};

// The record of the character being made turns its pages by the player's clicks on its tabs.
TEST_F(MainScreenTest, TheRecordsTabsTurnItsPagesByClicks)
{
    CPanelCharacterSheet* l_pSheet = Main().m_pSheet.get();
    ASSERT_NE(l_pSheet, nullptr);
    ASSERT_TRUE(l_pSheet->IsOpen());
    CGuiMan* l_pGui = GetClientProgram().m_pGuiMan.get();
    ASSERT_NE(l_pGui, nullptr);
    // Page 0 comes last, so that its click has to turn back from page 3 instead of pressing a tab
    // whose page may be showing already.
    for (const int32_t l_nTab : {1, 2, 3, 0}) {
        SCOPED_TRACE(l_nTab);
        ASSERT_TRUE(m_pDriver->Run(0.1));
        int32_t l_nX = 0;
        int32_t l_nY = 0;
        ASSERT_TRUE(qdv::test::FrontEndDriver::ControlPoint(&l_pSheet->m_aTabs[l_nTab], l_nX, l_nY));
        // The button calls carry no coordinates, so the click lands where the last mouse move left
        // the pointer.
        l_pGui->OnMouseMove(l_nX, l_nY);
        l_pGui->OnLeftButtonDown(0);
        l_pGui->OnLeftButtonUp();
        // The selected page and the page on show are read separately; a turn that changes only one
        // of them fails here.
        EXPECT_EQ(l_pSheet->GetCurrentPage(), l_pSheet->GetPage(l_nTab));
        EXPECT_EQ(l_pSheet->GetShownPage(), l_pSheet->GetPage(l_nTab));
    }
}

TEST_F(MainScreenTest, AtFirstOpenOnlyGenderCancelAndResetAreEnabledAndGenderIsHighlighted)
{
    // Only the indexes 0, 9 and 10 are on: gender, cancel and reset.
    EXPECT_EQ(Enabled(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Main().m_pEncouraged, &Main().m_genderButton);
    EXPECT_EQ(Main().m_genderButton.m_bEncouraged, 1);
    ASSERT_NE(Main().GetCharacter(), nullptr);
    // A new character carries this picture until the portrait step gives it another one.
    EXPECT_STREQ(Main().GetCharacter()->GetPortraitResRef(0).GetResRefStr().CStr(), "gui_po_qdvlogo_");
    ASSERT_NE(Main().m_pSheet, nullptr);
    // No step is done, so the sheet has no section to show, though it already holds the new
    // character's id.
    EXPECT_EQ(Main().m_pSheet->m_nSections, 0u);
    EXPECT_EQ(Main().m_pSheet->m_oidCreature, Main().m_oidCreature);
}

// One row of the table: codes sent to a freshly opened screen, and the state they must leave
// behind.
struct StepCase {
    std::string name;
    std::vector<uint32_t> codes;
    // Gender, race, portrait, class, align, abilities, packages, customize, play, cancel, reset.
    std::vector<int> enabled;
    // The button highlighted at the end, by the same index.
    int encouraged;
};

// GoogleTest finds this by argument lookup and prints the case's name; without it a failure would
// show the struct as raw bytes.
void PrintTo(const StepCase& r_case, std::ostream* a_pOut) { *a_pOut << r_case.name; }

// MainScreenTest takes no parameter, so the parameter interface is mixed in here and the fixture's
// helpers stay usable.
class StepOrder : public MainScreenTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(StepOrder, EnablesAndHighlightsTheNextStep)
{
    // Written out instead of calling Steps(), because the class must be set just before its own
    // code. Class 4 leaves the alignment open, so the alignment step is the next one; class 6
    // would skip it.
    for (uint32_t l_nCode : GetParam().codes) {
        if (l_nCode == 0x8004) {
            Stats().SetClass(0, 4);
        }
        Main().OnStepDone(l_nCode);
    }
    EXPECT_EQ(Enabled(), GetParam().enabled);
    EXPECT_EQ(Main().m_pEncouraged, Buttons()[static_cast<size_t>(GetParam().encouraged)]);
}

// The name function at the end turns the name of each case into part of the test's name, so names
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Codes, StepOrder,
    ::testing::Values(
        StepCase{"GenderToRace", {0x800d}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 1},
        StepCase{"RaceToPortrait", {0x800d, 0x800a}, {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1}, 2},
        StepCase{"PortraitToClass", {0x800d, 0x800a, 0x8009}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 1, 1}, 3},
        StepCase{"ClassToAlignment", {0x800d, 0x800a, 0x8009, 0x8004}, {1, 1, 1, 1, 1, 0, 0, 0, 0, 1, 1}, 4},
        StepCase{"ThroughToPlay",
                 {0x800d, 0x800a, 0x8009, 0x8004, 0x8001, 0x8003, 0x8008, 0x8007},
                 {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                 8},
        StepCase{"RaceAgainDisablesTheLaterSteps",
                 {0x800d, 0x800a, 0x8009, 0x8004, 0x8001, 0x8003, 0x800a},
                 {1, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1},
                 2},
        StepCase{"ChainCodesOnlyRefresh", {0x800d, 0x800f, 0x8010, 0x8011, 0x8013, 2}, {1, 1, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 1},
        StepCase{"ShutdownIsIgnored", {0x80000002u}, {1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}, 0}),
    [](const ::testing::TestParamInfo<StepCase>& r_info) { return r_info.param.name; });

TEST_F(MainScreenTest, RaceAfterLaterStepsClearsThePackageChoicesOnlyWhenPackagesWasEnabled)
{
    Steps({0x800d, 0x800a, 0x8009});
    Stats().SetClass(0, 4);
    // Stopping before 0x8003 leaves the abilities step open and packages disabled, which is the
    // case where a new race must not touch feats and skill points.
    Steps({0x8004, 0x8001});
    Stats().m_aFeats = {5, 9};
    Stats().m_nSkillPoints = 4;
    // Packages not yet enabled: the choices stay.
    Main().OnStepDone(0x800a);
    EXPECT_EQ(Stats().m_aFeats, (std::vector<uint16_t>{5, 9}));
    EXPECT_EQ(Stats().m_nSkillPoints, 4);

    // The race code has disabled class and what follows, so the whole chain is walked again to get
    // packages enabled.
    ThroughAbilities();
    ASSERT_EQ(Main().m_packagesButton.IsEnabled(), 1);
    Stats().m_aFeats = {5, 9};
    Stats().m_nSkillPoints = 4;
    // The same code as before now empties the feats and the skill points, since packages was
    // enabled when it arrived. The done marks of class, alignment and abilities go as well, so
    // these steps must be gone through again.
    Main().OnStepDone(0x800a);
    EXPECT_TRUE(Stats().m_aFeats.empty());
    EXPECT_EQ(Stats().m_nSkillPoints, 0);
    EXPECT_EQ(Main().m_classButton.IsDone(), 0);
    EXPECT_EQ(Main().m_alignButton.IsDone(), 0);
    EXPECT_EQ(Main().m_abilitiesButton.IsDone(), 0);
}

TEST_F(MainScreenTest, AGenderChangeWithAPortraitChosenOpensThePortraitScreenAgain)
{
    Steps({0x800d, 0x800a});
    // Sent before any 0x8009, so the portrait step is not done and there is nothing to choose
    // anew. The same code after 0x8009 below opens the portrait screen.
    Main().OnStepDone(0x8017);
    EXPECT_FALSE(IsOnTop("CG_PORTRAIT")) << "no portrait was chosen yet";
    Steps({0x800a, 0x8009});
    Main().OnStepDone(0x8017);
    EXPECT_TRUE(IsOnTop("CG_PORTRAIT"));
    EXPECT_EQ(Main().m_genderButton.IsDone(), 1);
}

TEST_F(MainScreenTest, ClassSixFixesTheAlignmentMarksItDoneAndHighlightsAbilities)
{
    Steps({0x800d, 0x800a, 0x8009});
    Stats().SetClass(0, 6);
    // Values away from 85 on both axes, so that the checks below can only pass if the handler of
    // 0x8004 wrote them.
    Stats().m_nGoodEvil = 10;
    Stats().m_nLawfulChaotic = 10;
    Main().OnStepDone(0x8004);
    EXPECT_EQ(Stats().m_nGoodEvil, 85);
    EXPECT_EQ(Stats().m_nLawfulChaotic, 85);
    EXPECT_EQ(Main().m_alignButton.IsDone(), 1);
    EXPECT_EQ(Main().m_alignButton.m_bEncouraged, 0);
    EXPECT_EQ(Main().m_abilitiesButton.IsEnabled(), 1);
    EXPECT_EQ(Main().m_pEncouraged, &Main().m_abilitiesButton);
    // The button counts as done, yet the alignment section stays out of the mask: the class fixed
    // the value, the alignment step itself was not gone through.
    EXPECT_EQ(Main().m_nSections & CPanelCharGenMain::kSectionAlignment, 0u);
}

TEST_F(MainScreenTest, PackageCancelLeavesPackagesEnabledButNotDoneAndDisablesCustomize)
{
    ThroughAbilities();
    Main().OnStepDone(0x8008);
    ASSERT_EQ(Main().m_customizeButton.IsEnabled(), 1);
    // The code 3 is what a cancelled package chain reports. It takes back the done mark that
    // 0x8008 gave and the customize button that came with it, but leaves packages open for another
    // try; 0x800e then marks it done again.
    Main().OnStepDone(3);
    EXPECT_EQ(Main().m_packagesButton.IsEnabled(), 1);
    EXPECT_EQ(Main().m_packagesButton.IsDone(), 0);
    EXPECT_EQ(Main().m_customizeButton.IsEnabled(), 0);
    Main().OnStepDone(0x800e);
    EXPECT_EQ(Main().m_packagesButton.IsDone(), 1);
}

TEST_F(MainScreenTest, ResetGivesANewCharacterAndAScreenOpenedBeforeChangesNothing)
{
    Steps({0x800d, 0x800a});
    const uint32_t l_oidOld = Main().m_oidCreature;
    // Opened for the old id and left standing over the reset, so that its OK arrives after its
    // character is gone.
    auto& r_gender = OpenStep(new CPanelCharGenGender(l_oidOld));
    Main().OnReset();
    EXPECT_NE(Main().m_oidCreature, l_oidOld);
    EXPECT_EQ(CQDCCreature::GetClientCreatureById(l_oidOld), nullptr);
    EXPECT_EQ(Enabled(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
    EXPECT_EQ(Main().m_pEncouraged, &Main().m_genderButton);
    const uint8_t l_nGender = Stats().m_nGender;
    // Picks the gender the new character does not have. If OK wrote to the new character by
    // mistake, the last check would see the change.
    r_gender.m_group.Select(l_nGender == 0 ? 1 : 0);
    r_gender.OnOk();
    // The step still reports its code; only the write to the statistics is left out, as the old id
    // finds no creature.
    EXPECT_EQ(m_stepResults, (std::vector<uint32_t>{0x800d})) << "the old character is gone";
    EXPECT_EQ(Stats().m_nGender, l_nGender);
}

TEST_F(MainScreenTest, ADungeonMasterCharacterGoesFromPortraitToCustomize)
{
    App().SetDungeonMasterClient(1);
    Steps({0x800d, 0x800a, 0x8009});
    // For such a character the portrait leads straight to customize, and class and the steps
    // behind it stay closed.
    EXPECT_EQ(Main().m_pEncouraged, &Main().m_customizeButton);
    EXPECT_EQ(Main().m_classButton.IsEnabled(), 0);
    // The flag belongs to the application object and not to the screen, so it is put back. The
    // checks above are EXPECTs, which do not leave the test, so this line is reached even when one
    // fails.
    App().SetDungeonMasterClient(0);
}

TEST_F(MainScreenTest, ControlsSetDoneTakesTheHighlightOffAndClearingDoesNotBringItBack)
{
    CCharGenButton& r_gender = Main().m_genderButton;
    ASSERT_EQ(r_gender.m_bEncouraged, 1);
    r_gender.SetDone(1);
    EXPECT_EQ(r_gender.m_bEncouraged, 0);
    // The highlight is lost for good when a step is marked done; something else has to encourage
    // the button again.
    r_gender.SetDone(0);
    EXPECT_EQ(r_gender.m_bEncouraged, 0);
    // Marked done first, so that the check below shows SetAvailable(0) taking the mark away
    // together with the enabled state.
    r_gender.SetDone(1);
    r_gender.SetAvailable(0);
    EXPECT_EQ(r_gender.IsDone(), 0);
    EXPECT_EQ(r_gender.IsEnabled(), 0);
}

TEST_F(MainScreenTest, ThePrefixIsAddedOnceAndOnlyForACharacter)
{
    Stats().m_sFirstName = "Ann";
    Stats().m_sLastName = "Lee";
    CCharGenLabel l_label;
    l_label.m_text.SetText("Skills");
    // An id that belongs to no character: the label must keep its plain text.
    l_label.AddCharacterPrefix(0x7f000000);
    EXPECT_STREQ(l_label.m_text.GetAllText().CStr(), "Skills");
    l_label.AddCharacterPrefix(Main().m_oidCreature);
    // Copied into a string of its own, so that the text can be compared after the label is asked a
    // second time.
    const std::string l_sOnce = l_label.m_text.GetAllText().CStr();
    // Searching backwards from position 0 finds the text only at the very start, so this asks
    // whether the label begins with the name and three spaces. Eight spaces then stand before the
    // old text.
    EXPECT_EQ(l_sOnce.rfind("Ann Lee   ", 0), 0u) << l_sOnce;
    EXPECT_NE(l_sOnce.find("        Skills"), std::string::npos) << l_sOnce;
    l_label.AddCharacterPrefix(Main().m_oidCreature);
    EXPECT_EQ(std::string(l_label.m_text.GetAllText().CStr()), l_sOnce);
}

TEST_F(MainScreenTest, AFreshSkillEntryShowsZeroAndItsHelpButtonOnlyUnderTheMouse)
{
    CCharGenListEntry l_entry;
    l_entry.LoadModel("CTL_CG_ENTRY");
    // The entry must hang in a layer that is on show, because the help button's visibility is read
    // below from whether its model has a scene.
    l_entry.PutModelInLayer(Main().GetLayer());
    l_entry.AddSkillButtons();
    ASSERT_NE(l_entry.m_pRank, nullptr);
    // AddSkillButtons makes the rank text and starts it at zero; SetRankText replaces the text and
    // does not append.
    EXPECT_STREQ(l_entry.m_pRank->m_text.GetAllText().CStr(), "0");
    l_entry.SetRankText(3);
    EXPECT_STREQ(l_entry.m_pRank->m_text.GetAllText().CStr(), "3");
    l_entry.AddHelpButton();
    ASSERT_NE(l_entry.m_pHelp, nullptr);
    Gob* l_pHelp = l_entry.m_pHelp->GetModel();
    ASSERT_NE(l_pHelp, nullptr);
    EXPECT_EQ(l_pHelp->GetScene(), nullptr) << "hidden at first";
    l_entry.OnMouseEnter();
    EXPECT_NE(l_pHelp->GetScene(), nullptr) << "shown while the mouse is over the entry";
    l_entry.OnMouseExit();
    EXPECT_EQ(l_pHelp->GetScene(), nullptr);
}

TEST_F(MainScreenTest, AHelpBoxMakesItsIconOnFirstUseAndReusesIt)
{
    CCharGenHelpBox l_help;
    EXPECT_EQ(l_help.GetIcon(), nullptr);
    l_help.SetIcon(CResRef("ir_fighter"));
    CGuiIcon* l_pIcon = l_help.GetIcon();
    ASSERT_NE(l_pIcon, nullptr);
    l_help.SetIcon(CResRef("ir_wizard"));
    // The same icon object with another picture: a pointer taken after the first SetIcon stays
    // good over later ones.
    EXPECT_EQ(l_help.GetIcon(), l_pIcon);
    EXPECT_STREQ(l_pIcon->GetIconResRef().GetResRefStr().CStr(), "ir_wizard");
}

TEST_F(MainScreenTest, OnlyACreatureUnderTheCharactersIdIsDeleted)
{
    const uint32_t l_oidCharacter = Main().m_oidCreature;
    // The pointer is kept because the id will soon lead to another object, and then the test has
    // no other way to reach the creature.
    CQDCCreature* l_pCreature = Main().GetCharacter();
    ASSERT_NE(l_pCreature, nullptr);
    // Something else took the id meanwhile.
    auto* l_pOther = new CQDCPlaceable(l_oidCharacter);
    CQDGameObjectArray* l_pArray = App().GetGameObjectArray();
    // Adding at an id already in use succeeds, and a lookup of the id then finds the placeable.
    ASSERT_EQ(l_pArray->AddObjectAtPos(l_oidCharacter, l_pOther), CQDGameObjectArray::RESULT_OK);
    // DeleteCharacter must look at the kind of what it finds. It leaves the placeable in the array
    // and only forgets the id.
    Main().DeleteCharacter();
    CQDGameObject* l_pFound = nullptr;
    ASSERT_EQ(l_pArray->GetGameObject(l_oidCharacter, l_pFound), CQDGameObjectArray::RESULT_OK);
    EXPECT_EQ(l_pFound, l_pOther);
    EXPECT_EQ(Main().m_oidCreature, CPanelCharGenMain::kNoObject);
    // The entry is taken out before its object is deleted, so the array does not hold a dead
    // pointer. The creature was displaced and not deleted, so the test frees both.
    l_pArray->DeleteId(l_oidCharacter);
    delete l_pOther;
    delete l_pCreature;
}

// Starting the module tears down the game's objects while the wait screen stands over the screen.
TEST_F(MainScreenTest, AStepOpenedAfterTheCharacterWentWithTheGamesObjectsGetsANewOne)
{
    const uint32_t l_oidOld = Main().m_oidCreature;
    CQDCCreature* l_pOld = Main().GetCharacter();
    ASSERT_NE(l_pOld, nullptr);
    CQDGameObjectArray* l_pArray = App().GetGameObjectArray();
    CQDGameObject* l_pObject = l_pOld;
    // Delete only takes the entry out of the array; freeing the object is left to the caller,
    // hence the delete on the next line.
    ASSERT_EQ(l_pArray->Delete(l_oidOld, l_pObject), CQDGameObjectArray::RESULT_OK);
    delete l_pObject;
    ASSERT_EQ(Main().GetCharacter(), nullptr);

    // The id is still stored in the screen but finds nothing, so opening the step has to make a
    // new character first and hand its id to the step.
    Main().OnPortrait();
    ASSERT_TRUE(IsOnTop("CG_PORTRAIT"));
    ASSERT_FALSE(Main().m_openSteps.empty());
    // The entries of m_openSteps are pairs with the panel first; the step opened last stands at
    // the back.
    auto* l_pStep = dynamic_cast<CPanelCharGenPortrait*>(Main().m_openSteps.back().first);
    ASSERT_NE(l_pStep, nullptr);
    ASSERT_NE(Main().GetCharacter(), nullptr);
    EXPECT_EQ(l_pStep->m_oidCharacter, Main().m_oidCreature);
    EXPECT_NE(l_pStep->GetStats(), nullptr) << "the step reads the character's gender and race";
}

TEST_F(MainScreenTest, AScreenWhoseCharacterCannotBeRegisteredClosesWithZeroAsItOpens)
{
    // The down counter past its range: the object array hands out no more ids.
    CQDGameObjectArray* l_pArray = App().GetGameObjectArray();
    // Saved to be put back as soon as the second screen has failed to get its id, so that later
    // work on the array finds ids again.
    const uint32_t l_nNext = l_pArray->m_nNextDownId[0];
    l_pArray->m_nNextDownId[0] = CQDGameObjectArray::kHighKeyMin - 1;
    // OpenMain stores the new screen in m_pMain. The screen from SetUp is set aside and put back
    // at the end, when the failed one has closed and the pointer is null again.
    CPanelCharGenMain* l_pFirst = m_pMain;
    m_pMain = nullptr;
    OpenMain();
    l_pArray->m_nNextDownId[0] = l_nNext;
    EXPECT_TRUE(m_results.empty()) << "the opener is done first";
    // The close is carried out only when the loop runs, so the result 0 arrives here and not
    // inside OpenMain.
    ASSERT_TRUE(m_pDriver->Run(0.1));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{0}));
    EXPECT_EQ(m_pMain, nullptr);
    m_pMain = l_pFirst;
}

// ---- Edit mode ----

TEST_F(MainScreenTest, InEditModeCancelClosesTheScreenAndPortraitOpensTheAppearanceStep)
{
    // The mode is switched on a screen already open. From here 0x8009 opens the appearance step
    // instead of enabling the class, and 2 closes the screen with 2 as its result.
    Main().m_nMode = CPanelCharGenMain::kModeCustomize;
    Main().OnStepDone(0x8009);
    EXPECT_TRUE(IsOnTop("CG_APPEARANCE"));
    ASSERT_NE(Main().m_pAppearance, nullptr);
    Main().OnStepDone(2);
    EXPECT_EQ(m_results, (std::vector<uint32_t>{2}));
    EXPECT_EQ(m_pMain, nullptr);
}

// ---- Play ----

TEST_F(MainScreenTest, PlayWritesACharacterFileThatReadsBackWithTheChoices)
{
    // The two names also make the file name: Ann and Lee, joined and in lower case, give
    // annlee.bic.
    Stats().m_sFirstName = "Ann";
    Stats().m_sLastName = "Lee";
    Stats().m_nGender = 1;
    Stats().m_nRace = 2;
    Stats().SetClass(0, 10);
    // The portrait is kept on the creature and in its statistics, so both are set. The picture
    // written in SetUp has this name with an m added.
    Main().GetCharacter()->SetPortraitResRef(CResRef("po_gn_f_01_"));
    Stats().m_cPortrait = "po_gn_f_01_";
    Main().OnPlay();
    EXPECT_EQ(m_results, (std::vector<uint32_t>{0x8006}));
    const std::string l_sBytes = m_install.ReadFile("localvault/annlee.bic");
    ASSERT_FALSE(l_sBytes.empty());
    CResGFF l_gff;
    CResGFFStructRef l_top;
    ASSERT_EQ(l_gff.LoadFromMemory(l_sBytes.data(), static_cast<uint32_t>(l_sBytes.size())), 1);
    ASSERT_EQ(l_gff.GetTopLevelStruct(&l_top), 1);
    CTavString l_sType;
    CTavString l_sVersion;
    l_gff.GetFileTypeAndVersion(&l_sType, &l_sVersion);
    // A GFF file type is four characters long, so the space at the end belongs to it.
    EXPECT_STREQ(l_sType.CStr(), "BIC ");
    CQDCCreatureStats l_read;
    // Read into statistics of no creature, so the values checked below can come only from the
    // file.
    l_read.ReadGff(&l_gff, &l_top);
    EXPECT_EQ(l_read.m_nGender, 1);
    EXPECT_EQ(l_read.m_nRace, 2);
    EXPECT_EQ(l_read.GetClass(0), 10);
    EXPECT_STREQ(l_read.m_cPortrait.GetResRefStr().CStr(), "po_gn_f_01_");
}

TEST_F(MainScreenTest, AFailedWriteShowsTheErrorAndKeepsTheScreenWithItsCharacter)
{
    Stats().m_sFirstName = "Ann";
    Stats().m_sLastName = "Lee";
    const uint32_t l_oidCharacter = Main().m_oidCreature;
    // Writing past the file size limit raises a signal that ends the process by default. With the
    // signal ignored, the write fails with an error instead, which is the path wanted here.
    ASSERT_TRUE(qdv::os::IgnoreFileSizeSignal());
    rlimit l_previous{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &l_previous), 0);
    rlimit l_limit = l_previous;
    // Only the soft limit goes down to 600 bytes; the hard limit is kept, since an ordinary
    // process could not raise that again. The limit holds for the whole process, so it is lifted
    // right after OnPlay, before any check can leave the test.
    l_limit.rlim_cur = 600;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &l_limit), 0);
    Main().OnPlay();
    ::setrlimit(RLIMIT_FSIZE, &l_previous);
    EXPECT_TRUE(m_results.empty());
    ASSERT_NE(m_pMain, nullptr);
    EXPECT_EQ(Main().m_nWriteFailures, 1);
    EXPECT_EQ(Main().m_oidCreature, l_oidCharacter);
    EXPECT_NE(Main().GetCharacter(), nullptr);
    const std::vector<std::string> l_top = TopPanels();
    // At least the main screen and the error panel over it.
    ASSERT_GE(l_top.size(), 2u);
    EXPECT_NE(l_top.back(), "CG_MAIN") << "the error panel is on top";
}

TEST_F(MainScreenTest, PlayWithoutTheCharacterWritesNothingAndClosesAsCancelled)
{
    Main().DeleteCharacter();
    Main().OnPlay();
    // The result 2 is the one the cancel button gives, so the opener need not tell the two apart.
    EXPECT_EQ(m_results, (std::vector<uint32_t>{2}));
}

}  // namespace
}  // namespace chargen_test

namespace chargen_test {
namespace {

// The screens as a player meets them: the step buttons of the demo's layouts pressed on the screen.
class CharGenFlowTest : public CharGenTest {
protected:
    // Unlike MainScreenTest this writes no portrait picture, which is why the flow below reports
    // the portrait step by its code and does not open that screen.
    void SetUp() override
    {
        CharGenTest::SetUp();
        Start();
        OpenMain();
    }
};

TEST_F(CharGenFlowTest, GenderRaceAndClassThroughTheirButtons)
{
    qdv::test::FrontEndDriver& r_driver = *m_pDriver;
    ASSERT_TRUE(r_driver.Press("CG_MAIN", "GenderButton"));
    ASSERT_TRUE(IsOnTop("CG_SEX"));
    ASSERT_TRUE(r_driver.Press("CG_SEX", "FemaleButton"));
    ASSERT_TRUE(r_driver.Press("CG_SEX", "OkButton"));
    EXPECT_TRUE(IsOnTop("CG_MAIN"));
    // The gender is checked after OK, when the screen has handed over its choice; female is stored
    // as 1.
    EXPECT_EQ(Stats().m_nGender, 1);
    EXPECT_EQ(Main().m_genderButton.IsDone(), 1);

    ASSERT_TRUE(r_driver.Press("CG_MAIN", "RaceButton"));
    ASSERT_TRUE(IsOnTop("CG_RACE"));
    ASSERT_TRUE(r_driver.Press("CG_RACE", "ElfButton"));
    ASSERT_TRUE(r_driver.Press("CG_RACE", "OkButton"));
    // The elf is race 1, and storing it opens the portrait step.
    EXPECT_EQ(Stats().m_nRace, 1);
    EXPECT_EQ(Main().m_portraitButton.IsEnabled(), 1);

    // The class step comes after the portrait; its screen opens with the fighter recommended.
    Main().OnStepDone(0x8009);
    ASSERT_TRUE(r_driver.Press("CG_MAIN", "ClassButton"));
    ASSERT_TRUE(IsOnTop("CG_CLASS"));
    ASSERT_TRUE(r_driver.Press("CG_CLASS", "RecommendButton"));
    ASSERT_TRUE(r_driver.Press("CG_CLASS", "OkButton"));
    // The recommendation was the fighter, class 4, whose alignment is free, so the highlight goes
    // to alignment next.
    EXPECT_EQ(Stats().GetClass(0), 4);
    EXPECT_EQ(Main().m_pEncouraged, &Main().m_alignButton);

    ASSERT_TRUE(r_driver.Press("CG_MAIN", "CancelButton"));
    EXPECT_EQ(m_results, (std::vector<uint32_t>{2}));
}

}  // namespace
}  // namespace chargen_test
