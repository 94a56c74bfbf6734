// The plot node wizard's steps: which pages a node's kind skips, what each step lets through, the
// faction check, the prerequisite and the custom scripts.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "plotuifixture.h"
#include "qdtoolset/progress.h"

namespace plotnodewizard_test {

using namespace plot_test;
using qdv::forms::Answer;

// Walks the node wizard as a user would: it names the node, chooses a member, clicks options and
// calls NextStep, then reads the current step and the controls. The tables of cases cover the
// skipped pages, the exchange of items and the faction question; single tests cover the
// prerequisite, the greetings and the custom scripts. Questions are answered by the fixture's
// prompter, and a hook set with WhenScriptEditorShown acts inside the script editor. Both have to
// be prepared before the call that opens them.
enum class Kind { kGiver, kVillain, kDoor, kChest };
// Picks the radio button clicked on step 1.
enum class PlotType { kConversation, kVillain, kOpen };

// The flags are clicks or changes made before the steps are asked. m_bNoPlotless empties the
// member's plotless greeting, which brings step 7 back: {3, 4, 7} becomes {3, 4}.
struct SkipCase {
    const char* m_pName;
    Kind m_kind;
    PlotType m_type;
    bool m_bVillainTalks;
    bool m_bExchange;
    bool m_bNoPlotless;
    std::set<int> m_skipped;
};

void PrintTo(const SkipCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PlotNodeWizardSteps : public PlotUiFixture, public ::testing::WithParamInterface<SkipCase> {
protected:
    // The cases are created before a fixture object exists, so they can't hold pointers to its
    // cast; they name a kind that is resolved here, inside the running test.
    TPlotCastMember* MemberOf(Kind a_kind) const
    {
        switch (a_kind) {
        case Kind::kGiver:
            return m_cast.m_pGiver;
        case Kind::kVillain:
            return m_cast.m_pVillain;
        case Kind::kDoor:
            return m_cast.m_pDoor;
        // The chest is the default, so the function returns a member on each path.
        default:
            return m_cast.m_pChest;
        }
    }
};

TEST_P(PlotNodeWizardSteps, SkipsThePagesTheNodeHasNoUseFor)
{
    const SkipCase& r_case = GetParam();
    if (r_case.m_bNoPlotless) {
        // Has to happen before the member is chosen, because the wizard takes over the greetings
        // at that moment.
        MemberOf(r_case.m_kind)->GreetPlotless = CTavLocString();
    }
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("step"));
    ChooseMember(l_wizard, MemberOf(r_case.m_kind));
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 1);
    QRadioButton* l_pType = r_case.m_type == PlotType::kConversation ? l_wizard.rbPlotTypeConversation
                            : r_case.m_type == PlotType::kVillain    ? l_wizard.rbPlotTypeVillain
                                                                     : l_wizard.rbPlotTypeOpenObject;
    l_pType->click();
    if (r_case.m_bVillainTalks) {
        l_wizard.xbVillainTalks->click();
    }
    if (r_case.m_bExchange) {
        // Clicked although the conversation page isn't open: the wizard still stands on step 1 and
        // works out the skipped steps from its controls.
        l_wizard.rbConvTypeExchangeItems->click();
    }
    std::set<int> l_skipped;
    // Gathers the whole set before comparing, so a failure shows which steps were skipped too many
    // or too few.
    for (int i = 0; i < TdlgPlotNodeWizard::kStepCount; ++i) {
        if (l_wizard.IsStepSkipped(i)) {
            l_skipped.insert(i);
        }
    }
    EXPECT_EQ(l_skipped, r_case.m_skipped);
    // The progress list shows exactly the steps that are not skipped.
    l_wizard.UpdateProgress(true);
    for (int i = 0; i < TdlgPlotNodeWizard::kStepCount; ++i) {
        // A negative state means the step isn't listed; that must agree with the expected set for
        // every step.
        EXPECT_EQ(l_wizard.fraProgress->GetStepState(i) >= 0, r_case.m_skipped.count(i) == 0) << "step " << i;
    }
}

// A silent villain skips 2 to 7. One who talks and trades gets 2, 4, 5 and 6 back, while the lock
// page 3 and the plotless page 7 stay out.
INSTANTIATE_TEST_SUITE_P(
    NodeKinds, PlotNodeWizardSteps,
    ::testing::Values(SkipCase{"Conversation", Kind::kGiver, PlotType::kConversation, false, false, false, {3, 4, 7}},
                      SkipCase{"ConversationWithoutPlotlessGreeting", Kind::kGiver, PlotType::kConversation, false,
                               false, true, {3, 4}},
                      SkipCase{"Villain", Kind::kVillain, PlotType::kVillain, false, false, false, {2, 3, 4, 5, 6, 7}},
                      SkipCase{"TalkingVillainExchanging", Kind::kVillain, PlotType::kVillain, true, true, false, {3, 7}},
                      SkipCase{"OpenDoor", Kind::kDoor, PlotType::kOpen, false, false, false, {2, 4, 5, 6, 7}}),
    [](const ::testing::TestParamInfo<SkipCase>& a_info) { return std::string(a_info.param.m_pName); });

// Uses the fixture unchanged; the class exists to give the tests without parameters a suite of
// their own.
class PlotNodeWizard : public PlotUiFixture {};

// m_bPlaceable chooses the chest instead of the giver, and m_bGive clicks the box of the give
// side. The gold is text, as it would be typed.
struct ItemsCase {
    const char* m_pName;
    bool m_bPlaceable;
    bool m_bGive;
    const char* m_pGold;
    bool m_bPasses;
};

void PrintTo(const ItemsCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PlotNodeWizardItems : public PlotUiFixture, public ::testing::WithParamInterface<ItemsCase> {};

TEST_P(PlotNodeWizardItems, ExchangeNeedsAGiveOrTakeSideThatHoldsSomething)
{
    const ItemsCase& r_case = GetParam();
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("trade"));
    ChooseMember(l_wizard, r_case.m_bPlaceable ? m_cast.m_pChest : m_cast.m_pGiver);
    l_wizard.NextStep();
    l_wizard.rbPlotTypeConversation->click();
    l_wizard.NextStep();
    ASSERT_EQ(l_wizard.GetCurrentStep(), 2);
    l_wizard.rbConvTypeExchangeItems->click();
    l_wizard.NextStep();
    // The step from 2 to 4 passes over the lock page.
    ASSERT_EQ(l_wizard.GetCurrentStep(), 4);
    if (r_case.m_bGive) {
        l_wizard.xbGiveItemToPlayer->click();
        ASSERT_EQ(l_wizard.cbGiveItemToPlayer->currentIndex(), 0) << "the empty item";
    }
    // Filled in even when the give box is off, to show that gold on a side that isn't chosen
    // doesn't count.
    l_wizard.eGoldToGiveToPlayer->setText(QString::fromLatin1(r_case.m_pGold));
    // setText() isn't a user's edit and emits no textEdited, so the button's state is brought up
    // to date by hand.
    l_wizard.UpdateNextButton();
    EXPECT_EQ(l_wizard.bNext->isEnabled(), r_case.m_bPasses);
}

// With the box on and no item chosen, 50 gold is enough from a creature but not from a placeable,
// and 0 gold isn't enough from a creature either.
INSTANTIATE_TEST_SUITE_P(Sides, PlotNodeWizardItems,
                         ::testing::Values(ItemsCase{"NeitherBox", false, false, "50", false},
                                           ItemsCase{"GoldFromACreature", false, true, "50", true},
                                           ItemsCase{"GoldFromAPlaceable", true, true, "50", false},
                                           ItemsCase{"NothingFromACreature", false, true, "0", false}),
                         [](const ::testing::TestParamInfo<ItemsCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PlotNodeWizard, NumberFieldsAreClampedOnLeaving)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    struct Case {
        QLineEdit* m_pEdit;
        const char* m_pTyped;
        const char* m_pLeft;
    };
    // Gold can't go below 0, so -5 becomes 0, and 70000 is cut to 65000. Experience may be
    // negative and is held between -2000000 and 2000000.
    for (const Case& r_case : {Case{l_wizard.eGoldToGiveToPlayer, "-5", "0"},
                               Case{l_wizard.eGoldToTakeFromPlayer, "70000", "65000"},
                               Case{l_wizard.eExperience, "3000000", "2000000"},
                               Case{l_wizard.eExperience, "-3000000", "-2000000"}}) {
        r_case.m_pEdit->setText(QString::fromLatin1(r_case.m_pTyped));
        // setText() doesn't emit editingFinished, so the signal is sent by hand in place of
        // leaving the field.
        Q_EMIT r_case.m_pEdit->editingFinished();
        EXPECT_EQ(r_case.m_pEdit->text().toStdString(), r_case.m_pLeft) << r_case.m_pTyped;
    }
}

TEST_F(PlotNodeWizard, PlotTypesFollowTheMembersKind)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("step"));
    ChooseMember(l_wizard, m_cast.m_pDoor);
    l_wizard.NextStep();
    EXPECT_FALSE(l_wizard.rbPlotTypeVillain->isEnabled());
    EXPECT_TRUE(l_wizard.rbPlotTypeOpenObject->isEnabled());
    // The member is chosen on step 0, so the wizard goes back there; entering step 1 again must
    // work out the types anew for the creature.
    l_wizard.PreviousStep();
    ChooseMember(l_wizard, m_cast.m_pGiver);
    l_wizard.NextStep();
    EXPECT_TRUE(l_wizard.rbPlotTypeVillain->isEnabled());
    EXPECT_FALSE(l_wizard.rbPlotTypeOpenObject->isEnabled());
    // A disabled type must not remain checked, or the node would keep a kind its member can't
    // have.
    EXPECT_FALSE(l_wizard.rbPlotTypeOpenObject->isChecked());
}

// m_nStepAfter tells whether the wizard moved on, and m_nFaction what the creature's faction is
// afterwards.
struct FactionCase {
    const char* m_pName;
    Answer m_answer;
    int m_nStepAfter;
    uint16_t m_nFaction;
};

void PrintTo(const FactionCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PlotNodeWizardFaction : public PlotUiFixture, public ::testing::WithParamInterface<FactionCase> {};

TEST_P(PlotNodeWizardFaction, AFriendlyVillainIsOfferedTheHostileFaction)
{
    const FactionCase& r_case = GetParam();
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("fight"));
    ChooseMember(l_wizard, m_cast.m_pVillain);
    l_wizard.NextStep();
    // The villain's node starts as a fight.
    ASSERT_TRUE(l_wizard.rbPlotTypeVillain->isChecked());
    // Queued first, because the question comes up during the NextStep call that follows.
    m_prompter.Answer(r_case.m_answer);
    l_wizard.NextStep();
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    EXPECT_EQ(m_prompter.Texts().front().toStdString(), "#3685");
    EXPECT_EQ(l_wizard.GetCurrentStep(), r_case.m_nStepAfter);
    EXPECT_EQ(m_cast.m_pVillain->GetCreature()->FactionID, r_case.m_nFaction);
}

// The villain starts in faction 2. Yes changes it to 1 and moves on, No moves on with 2, and
// Cancel stays on step 1 with 2. Moving on leads straight to step 8, since a silent fight skips 2
// to 7.
INSTANTIATE_TEST_SUITE_P(Answers, PlotNodeWizardFaction,
                         ::testing::Values(FactionCase{"Yes", Answer::kYes, 8, 1}, FactionCase{"No", Answer::kNo, 8, 2},
                                           FactionCase{"Cancel", Answer::kCancel, 1, 2}),
                         [](const ::testing::TestParamInfo<FactionCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PlotNodeWizard, ASilentVillainWhoSpeaksElsewhereCannotLeaveThePlotType)
{
    // Stands for a conversation in another node of the plot; the new node itself is a fight
    // without talk.
    m_cast.m_pVillain->ConversationNodeCount = 1;
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("fight"));
    ChooseMember(l_wizard, m_cast.m_pVillain);
    l_wizard.NextStep();
    l_wizard.NextStep();
    EXPECT_EQ(l_wizard.GetCurrentStep(), 1);
    ASSERT_EQ(m_prompter.Texts().size(), 1);
    // One message, and it isn't the faction question "#3685": the wizard stops on the conversation
    // before it asks about the friendly faction.
    EXPECT_EQ(m_prompter.Texts().front().toStdString(), "#3683");
}

TEST_F(PlotNodeWizard, APrerequisiteThatFinishesTheQuestForcesTheFinish)
{
    TPlotNode* l_pEnd = AddNode(m_plot, m_cast.m_pGiver, nullptr, true, "Done.");
    // With this mark on the earlier node, a node that depends on it comes after the quest's end
    // and so has to be an end itself.
    l_pEnd->JournalEnd = true;
    TdlgPlotNodeWizard l_wizard(nullptr, 1, nullptr, &m_plot);
    l_wizard.SetFirstNode(false);
    l_wizard.rbPrerequisiteIsPlotState->click();
    // Qt emits currentIndexChanged just for a real change. Clearing the choice first makes index 0
    // count as one even if it was chosen already.
    l_wizard.cbCompletionPlotNode->setCurrentIndex(-1);
    l_wizard.cbCompletionPlotNode->setCurrentIndex(0);
    EXPECT_TRUE(l_wizard.IsEndForced());
    EXPECT_TRUE(l_wizard.xbEnd->isChecked());
    // Checked and disabled together: the user can see the finish but can't take it back.
    EXPECT_FALSE(l_wizard.xbEnd->isEnabled());
    // The node before talks: the cast-specific prerequisite is chosen for it.
    EXPECT_TRUE(l_wizard.rbPrerequisiteIsConversation->isChecked());
}

TEST_F(PlotNodeWizard, AMemberWithAPlotlessGreetingBringsItAndSkipsTheOtherConversation)
{
    m_cast.m_pGiver->GreetPlotless = English("Good day.");
    m_cast.m_pGiver->GreetUndefined = English("Not now.");
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    ChooseMember(l_wizard, m_cast.m_pGiver);
    EXPECT_EQ(l_wizard.mPlotlessGreeting->toPlainText().toStdString(), "Good day.");
    EXPECT_EQ(l_wizard.mUndefinedGreeting->toPlainText().toStdString(), "Not now.");
    // The member's plotless greeting is already written, so the page that asks for it has nothing
    // to add.
    EXPECT_TRUE(l_wizard.IsStepSkipped(7));
}

TEST_F(PlotNodeWizard, TheFirstNodeStartsThePlotWithTheGiver)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.SetFirstNode(true);
    EXPECT_TRUE(l_wizard.rbPrerequisiteNone->isChecked());
    EXPECT_FALSE(l_wizard.rbPrerequisiteIsPlotState->isEnabled());
    EXPECT_FALSE(l_wizard.rbPrerequisiteIsConversation->isEnabled());
    // The giver is chosen by SetFirstNode itself; the test doesn't call ChooseMember.
    EXPECT_EQ(l_wizard.ChosenMember(), m_cast.m_pGiver);
    // The dialog is never shown, so isVisible() would be false for both lists; isVisibleTo() asks
    // what would be seen if the page were open.
    EXPECT_FALSE(l_wizard.cbDoors->isVisibleTo(l_wizard.tsBasic));
    EXPECT_TRUE(l_wizard.cbCreatures->isVisibleTo(l_wizard.tsBasic));
}

TEST_F(PlotNodeWizard, ACustomScriptSavedUnderAnotherNameChangesNothingAndLeavesNoTemporaryFiles)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.CondGreet = CTavString("\treturn 1;\n");
    CTavString l_sTemporary;
    // The hook is set before the click, which opens the editor and returns once it is closed. The
    // name is caught by reference so the checks afterwards can use it.
    WhenScriptEditorShown([&](TdlgScriptEditor& r_editor) {
        l_sTemporary = r_editor.GetScriptName();
        r_editor.meSource->setPlainText(r_editor.meSource->toPlainText().replace(QStringLiteral("return 1;"),
                                                                                 QStringLiteral("return 0;")));
        // The new name makes the save a separate script, so the wizard must not take the text
        // back.
        r_editor.eScriptName->setText(QStringLiteral("my_check"));
        ASSERT_TRUE(r_editor.Save());
    });
    l_wizard.bConvGreetingScript->click();
    // Without this the test could pass although the editor never opened and the hook never ran.
    ASSERT_TRUE(m_bEditorSeen);
    // An empty name would turn the file checks below into checks for a bare extension, which would
    // pass without telling anything.
    ASSERT_FALSE(l_sTemporary.IsEmpty());
    EXPECT_EQ(std::string(l_wizard.CondGreet.CStr()), "\treturn 1;\n");
    // Source and compiled script are both checked, since a successful save may leave the two of
    // them.
    EXPECT_FALSE(WorkFileExists(std::string(l_sTemporary.CStr()) + ".nss"));
    EXPECT_FALSE(WorkFileExists(std::string(l_sTemporary.CStr()) + ".ncs"));
    EXPECT_TRUE(WorkFileExists("my_check.nss"));
}

TEST_F(PlotNodeWizard, ACustomScriptSavedUnderItsOwnNameIsTakenBackAndTheCancelledEditorLeavesNoFile)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ActAction = CTavString("\tint a = 1;\n");
    CTavString l_sTemporary;
    WhenScriptEditorShown([&](TdlgScriptEditor& r_editor) {
        l_sTemporary = r_editor.GetScriptName();
        r_editor.meSource->setPlainText(
            r_editor.meSource->toPlainText().replace(QStringLiteral("int a = 1;"), QStringLiteral("int a = 2;")));
        ASSERT_TRUE(r_editor.Save());
    });
    l_wizard.bConvActionScript->click();
    ASSERT_TRUE(m_bEditorSeen);
    // Searches for the changed statement instead of comparing the whole text, so other lines
    // around it don't matter.
    EXPECT_NE(std::string(l_wizard.ActAction.CStr()).find("int a = 2;"), std::string::npos);
    EXPECT_FALSE(WorkFileExists(std::string(l_sTemporary.CStr()) + ".nss"));
    // Reset so that the second opening has to prove itself and can't lean on the first.
    m_bEditorSeen = false;
    // This hook just reads the name and saves nothing, which is the cancelled case; the files made
    // for the editor still have to go.
    WhenScriptEditorShown([&](TdlgScriptEditor& r_editor) { l_sTemporary = r_editor.GetScriptName(); });
    l_wizard.bConvActionScript->click();
    ASSERT_TRUE(m_bEditorSeen);
    EXPECT_FALSE(WorkFileExists(std::string(l_sTemporary.CStr()) + ".nss"));
    EXPECT_FALSE(WorkFileExists(std::string(l_sTemporary.CStr()) + ".ncs"));
}

TEST_F(PlotNodeWizard, TheSinglePageModeStoresTheMembersGreetings)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    // Opens the wizard on step 7 alone, for a member's greetings without a node. The page has its
    // own OK button, so there is no Next.
    l_wizard.EditNonPlotConversation(m_cast.m_pChest);
    EXPECT_EQ(l_wizard.GetCurrentStep(), 7);
    EXPECT_FALSE(l_wizard.bNext->isVisibleTo(&l_wizard));
    EXPECT_EQ(l_wizard.mPlotlessGreeting->toPlainText().toStdString(), "Move along.");
    l_wizard.mPlotlessGreeting->setPlainText(QStringLiteral("Locked tight."));
    l_wizard.bConvOtherOK->click();
    EXPECT_EQ(l_wizard.result(), QDialog::Accepted);
    // The text goes to the cast member itself, as this mode has no node to store it in.
    EXPECT_EQ(Text(m_cast.m_pChest->GreetPlotless), "Locked tight.");
}

TEST_F(PlotNodeWizard, ACancelledNewNodeIsFreedByTheWizard)
{
    // Under ASan a node nobody took and nobody freed shows as a leak.
    {
        TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
        l_wizard.bCancel->click();
        EXPECT_EQ(l_wizard.result(), QDialog::Rejected);
        // Cancelling doesn't hand the node over: it still counts as new and belongs to the wizard,
        // whose end of scope frees it.
        EXPECT_TRUE(l_wizard.IsNewNode());
    }
    // The plot is untouched, since a new node isn't in its list while the wizard is open.
    EXPECT_EQ(m_plot.GetNodeCount(), 0);
}

}  // namespace plotnodewizard_test
