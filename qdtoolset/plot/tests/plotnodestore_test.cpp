// The plot node wizard's Finish: what an edited node, its members and their blueprints hold
// afterwards, and what a stored node shows when it is opened again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

#include "plotuifixture.h"
#include "qdtoolset/situatedframelock.h"

namespace plotnodestore_test {

using namespace plot_test;

// Opens the node wizard on the fixture's plot, changes its controls in code, finishes it and
// checks what was stored. An existing node is passed to the constructor and edited in place; for a
// new one the constructor gets null and the test fetches the result with TakeNode. Finish also
// writes to the cast: a member's conversation count, a creature's or door's plot flag and a door's
// key. Some tests then open a second wizard on the stored node, to see that it reads back the same
// choices.
class PlotNodeStore : public PlotUiFixture {
protected:
    // A conversation node of the giver, counted as the plot's generator expects.
    TPlotNode* AddTalk(TPlotCastMember* a_pMember, TPlotNode* a_pPreReq = nullptr)
    {
        TPlotNode* l_pNode = AddNode(m_plot, a_pMember, a_pPreReq, true, "Heard it.");
        return l_pNode;
    }
    // Calls the button's handler directly, so no modal loop is needed. A failed assertion returns
    // from this helper alone; the calling test goes on.
    static void Finish(TdlgPlotNodeWizard& r_wizard)
    {
        r_wizard.bFinishClick();
        ASSERT_EQ(r_wizard.result(), QDialog::Accepted);
    }
};

TEST_F(PlotNodeStore, ChangingTheMemberOfAConversationMovesOneCount)
{
    TPlotNode* l_pNode = AddTalk(m_cast.m_pGiver);
    ASSERT_EQ(m_cast.m_pGiver->ConversationNodeCount, 1);
    {
        // The block destroys the wizard before the checks, so they see what was stored and not
        // what an open dialog holds.
        TdlgPlotNodeWizard l_wizard(nullptr, 0, l_pNode, &m_plot);
        Finish(l_wizard);
    }
    EXPECT_EQ(m_cast.m_pGiver->ConversationNodeCount, 1) << "an unchanged node keeps its count";
    {
        TdlgPlotNodeWizard l_wizard(nullptr, 0, l_pNode, &m_plot);
        ChooseMember(l_wizard, m_cast.m_pChest);
        Finish(l_wizard);
    }
    // The count moves with the node: the giver goes from 1 to 0 and the chest from 0 to 1, so the
    // total stays the same.
    EXPECT_EQ(m_cast.m_pGiver->ConversationNodeCount, 0);
    EXPECT_EQ(m_cast.m_pChest->ConversationNodeCount, 1);
    EXPECT_EQ(l_pNode->CastMember, m_cast.m_pChest);
}

TEST_F(PlotNodeStore, AVillainTurnedTalkerIsPlotAgain)
{
    TPlotNode* l_pNode = AddNode(m_plot, m_cast.m_pVillain, nullptr, false, "Fought.");
    l_pNode->Enemy = true;
    // The villain starts out killable, marked to be killed and with the plot flag off; turning the
    // fight into a talk has to undo both.
    m_cast.m_pVillain->IsToBeKilled = 1;
    m_cast.m_pVillain->GetCreature()->Plot = 0;
    TdlgPlotNodeWizard l_wizard(nullptr, 0, l_pNode, &m_plot);
    ASSERT_TRUE(l_wizard.rbPlotTypeVillain->isChecked());
    // click() emits clicked as a user's press does, which setChecked() doesn't.
    l_wizard.rbPlotTypeConversation->click();
    Finish(l_wizard);
    EXPECT_EQ(m_cast.m_pVillain->IsToBeKilled, 0);
    EXPECT_EQ(m_cast.m_pVillain->GetCreature()->Plot, 1);
    EXPECT_FALSE(l_pNode->Enemy);
    EXPECT_TRUE(l_pNode->HasConv);
    EXPECT_EQ(m_cast.m_pVillain->ConversationNodeCount, 1);
}

// m_nKeyItem is an index in the wizard's list of key tags: 2 is the gate key and 0 stands for no
// key.
struct DoorCase {
    const char* m_pName;
    bool m_bLocked;
    bool m_bKeyRequired;
    int m_nKeyItem;
    bool m_bPlot;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of DoorCase;
// failures then show the name instead of raw bytes.
void PrintTo(const DoorCase& a_case, std::ostream* r_pOut)
{
    *r_pOut << a_case.m_pName;
}

class PlotNodeStoreDoor : public PlotNodeStore, public ::testing::WithParamInterface<DoorCase> {};

TEST_P(PlotNodeStoreDoor, ADoorThatNeedsAKeyOfThePlotIsPlotAndNotKillable)
{
    const DoorCase& r_case = GetParam();
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("gate"));
    ChooseMember(l_wizard, m_cast.m_pDoor);
    l_wizard.NextStep();
    l_wizard.rbPlotTypeOpenObject->click();
    l_wizard.NextStep();
    // Step 2, the conversation page, is skipped for an object to open, so two moves lead from 0
    // over 1 to 3.
    ASSERT_EQ(l_wizard.GetCurrentStep(), 3);
    l_wizard.fraLock->xbLocked->setChecked(r_case.m_bLocked);
    // setChecked() above emits no clicked signal, so the dependent lock controls are refreshed by
    // hand before the key box is set.
    l_wizard.fraLock->UpdateLockControls();
    l_wizard.fraLock->xbKeyRequired->setChecked(r_case.m_bKeyRequired);
    l_wizard.cbItemKeyTags->setCurrentIndex(r_case.m_nKeyItem);
    l_wizard.bFinishClick();
    ASSERT_EQ(l_wizard.result(), QDialog::Accepted);
    // Ownership of the new node passes to the test; it isn't part of the plot's node list.
    std::unique_ptr<TPlotNode> l_pNode = l_wizard.TakeNode();
    ASSERT_NE(l_pNode, nullptr);
    TQDDoorTemplate* l_pDoor = m_cast.m_pDoor->GetDoor();
    EXPECT_EQ(l_pDoor->Plot != 0, r_case.m_bPlot);
    // The two flags are opposites: a door locked with the gate key is plot and not killable, the
    // other two cases are killable and not plot.
    EXPECT_EQ(l_pNode->Killable, !r_case.m_bPlot);
    EXPECT_EQ(std::string(l_pDoor->KeyName.CStr()), r_case.m_nKeyItem == 2 ? "GateKey" : "");
}

// The last case is locked and asks for a key but names none, so the lock and the check box alone
// don't make a door plot.
INSTANTIATE_TEST_SUITE_P(Locks, PlotNodeStoreDoor,
                         ::testing::Values(DoorCase{"LockedWithTheKey", true, true, 2, true},
                                           DoorCase{"Unlocked", false, false, 0, false},
                                           DoorCase{"LockedWithoutKey", true, true, 0, false}),
                         [](const ::testing::TestParamInfo<DoorCase>& a_info) {
                             return std::string(a_info.param.m_pName);
                         });

TEST_F(PlotNodeStore, ASingleStatementEditedToAQuestStoresItsFourLinesAndReopensAsAQuest)
{
    TPlotNode* l_pNode = AddTalk(m_cast.m_pGiver);
    l_pNode->Conversation.IsSingle = true;
    // Emptied so that the Accept line found later can come from the edit alone; the other three
    // lines are the ones AddNode gave the node.
    l_pNode->Conversation.Accept = CTavLocString();
    {
        TdlgPlotNodeWizard l_wizard(nullptr, 0, l_pNode, &m_plot);
        ASSERT_TRUE(l_wizard.rbConvTypeSingle->isChecked());
        l_wizard.rbConvTypeQuest->click();
        l_wizard.eAccept->setText(QStringLiteral("I will."));
        Finish(l_wizard);
    }
    EXPECT_FALSE(l_pNode->Conversation.IsSingle);
    EXPECT_EQ(Text(l_pNode->Conversation.Greet), "Greetings.");
    EXPECT_EQ(Text(l_pNode->Conversation.Accept), "I will.");
    EXPECT_EQ(Text(l_pNode->Conversation.Action), "Done.");
    EXPECT_EQ(Text(l_pNode->Conversation.Reject), "No.");
    TdlgPlotNodeWizard l_again(nullptr, 0, l_pNode, &m_plot);
    EXPECT_TRUE(l_again.rbConvTypeQuest->isChecked());
    EXPECT_EQ(l_again.eAccept->text().toStdString(), "I will.");
}

TEST_F(PlotNodeStore, AnUncheckedJournalEmptiesTheEntryInEveryLanguage)
{
    TPlotNode* l_pNode = AddTalk(m_cast.m_pGiver);
    // A second language beside the text from AddTalk: clearing just the language on show would
    // leave one string and a count of 1.
    l_pNode->JournalEntry.AddString(2, CTavString("Entendu."));
    TdlgPlotNodeWizard l_wizard(nullptr, 0, l_pNode, &m_plot);
    ASSERT_TRUE(l_wizard.xbJournal->isChecked());
    l_wizard.xbJournal->click();
    Finish(l_wizard);
    EXPECT_EQ(l_pNode->JournalEntry.GetStringCount(), 0);
}

TEST_F(PlotNodeStore, ANodeWithoutPrerequisiteReopensWithoutOne)
{
    // The first node is there to be offered as a prerequisite, so the wizard could wrongly pick it
    // for the second.
    TPlotNode* l_pFirst = AddTalk(m_cast.m_pGiver);
    TPlotNode* l_pSecond = AddTalk(m_cast.m_pChest, nullptr);
    ASSERT_EQ(l_pSecond->PreReq, nullptr);
    {
        TdlgPlotNodeWizard l_wizard(nullptr, 1, l_pSecond, &m_plot);
        EXPECT_TRUE(l_wizard.rbPrerequisiteNone->isChecked());
        Finish(l_wizard);
    }
    EXPECT_EQ(l_pSecond->PreReq, nullptr);
    // A node with one keeps it.
    l_pSecond->PreReq = l_pFirst;
    // This flag decides which button is checked on reopening: the member's conversation rather
    // than the state of the plot.
    l_pSecond->PreReqIsConv = true;
    TdlgPlotNodeWizard l_wizard(nullptr, 1, l_pSecond, &m_plot);
    EXPECT_TRUE(l_wizard.rbPrerequisiteIsConversation->isChecked());
    Finish(l_wizard);
    EXPECT_EQ(l_pSecond->PreReq, l_pFirst);
}

TEST_F(PlotNodeStore, TheEmptyGiveItemWithGoldStoresNoItemAndTheGold)
{
    TdlgPlotNodeWizard l_wizard(nullptr, 0, nullptr, &m_plot);
    l_wizard.ePlotNodeName->setText(QStringLiteral("reward"));
    ChooseMember(l_wizard, m_cast.m_pGiver);
    l_wizard.NextStep();
    l_wizard.rbPlotTypeConversation->click();
    l_wizard.NextStep();
    l_wizard.rbConvTypeExchangeItems->click();
    l_wizard.NextStep();
    // The lock page, step 3, is skipped for a conversation, so the exchange of items follows step
    // 2 directly.
    ASSERT_EQ(l_wizard.GetCurrentStep(), 4);
    // Checks the box without choosing an item, so the list stays on its empty entry; the gold
    // alone makes this side valid.
    l_wizard.xbGiveItemToPlayer->click();
    l_wizard.eGoldToGiveToPlayer->setText(QStringLiteral("50"));
    l_wizard.bFinishClick();
    std::unique_ptr<TPlotNode> l_pNode = l_wizard.TakeNode();
    ASSERT_NE(l_pNode, nullptr);
    EXPECT_EQ(l_pNode->ItemGive, nullptr);
    EXPECT_EQ(l_pNode->GoldGive, 50);
    EXPECT_TRUE(l_pNode->HasConv);
    // A new conversation node is counted on its member at Finish, before the node is inserted in
    // the plot.
    EXPECT_EQ(m_cast.m_pGiver->ConversationNodeCount, 1);
}

}  // namespace plotnodestore_test
