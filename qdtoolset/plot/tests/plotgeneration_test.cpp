// Generation in memory against texts written by hand from the script templates, for the fixture
// quest (see plotfixture.h).
#include <gtest/gtest.h>

#include "plotfixture.h"
#include "qdtoolset/conversationclasses.h"
#include "qdtoolset/journalfile.h"

namespace plotgeneration_test {

// Prepares the fixture quest once per test and then only looks at the results, without writing the
// plot out. Prepare leaves its texts and conversations in the Prewrite records of nodes and cast
// members, and the journal category and acquire lines in the plot itself. The tests compare these
// with literal scripts, so a change of a tab or a line end in a template shows up here. Tests that
// need other input build a plot of their own and leave m_plot alone.
class PlotGeneration : public plot_test::PlotFixture {
protected:
    void SetUp() override
    {
        PlotFixture::SetUp();
        m_quest = plot_test::BuildQuest(m_plot);
        m_plot.SetAcquireScript(CTavString());
        // Prepare creates the Prewrite records. Node and the tests dereference them without a
        // check, so a failure has to stop the test here.
        ASSERT_TRUE(m_plot.Prepare());
    }
    // Takes the index, not the number: Node(0) is the node whose scripts are named p007q001.
    const TPlotNodePrewriteData& Node(int a_nIndex) const { return *m_quest.m_apNodes[a_nIndex]->Prewrite; }

    TPlotSummary m_plot;
    // Points into m_plot, which is declared first and therefore outlives it.
    plot_test::Quest m_quest;
};

TEST_F(PlotGeneration, TheQuestsScriptsAreTheTemplatesFilledIn)
{
    // The first node has no prerequisite state to ask for. It is shown until the speaker itself
    // carries the p007began flag, which the action script below sets.
    EXPECT_EQ(Node(0).ShowText, "int StartingConditional()\n{\n\tint nShow = !GetLocalInt(OBJECT_SELF, \"p007began\");\n"
                                "\treturn nShow;\n}\n");
    EXPECT_EQ(Node(0).AcceptText, "") << "no gold, no item to take, no enemy before";
    // The state is raised twice, once for the member and once for the plot, both to the node's
    // number 1. The journal entry is missing on purpose: the conversation line carries it, as the
    // next test checks.
    EXPECT_EQ(Node(0).ActionText, "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
                                  "\tSetLocalInt(OBJECT_SELF, \"p007began\", 1);\n"
                                  "\tCreateItemOnObject(\"oldring\", GetPCSpeaker());\n"
                                  "\tPWSetMinLocalIntPartyPCSpeaker(\"p007state_Elder\", 1);\n"
                                  "\tPWSetMinLocalIntPartyPCSpeaker(\"p007state\", 1);\n"
                                  "\tPWGiveExperienceParty(GetPCSpeaker(), 50);\n}\n");
    // The single statement acts inside its greeting condition.
    EXPECT_EQ(Node(1).ShowText, "#include \"qd_i0_plotwizard\"\nint StartingConditional()\n{\n"
                                "\tint nShow = GetLocalInt(GetPCSpeaker(), \"p007state\") >= 1;\n"
                                "\tif (nShow)\n\t{\n"
                                "\t\tPWSetMinLocalIntPartyPCSpeaker(\"p007state_Elder\", 2);\n"
                                "\t\tPWSetMinLocalIntPartyPCSpeaker(\"p007state\", 2);\n"
                                "\t\tAddJournalQuestEntry(\"ring_quest\", 2, GetPCSpeaker(), TRUE, FALSE, FALSE);\n"
                                "\t}\n\treturn nShow;\n}\n");
    // A single statement has no reply that could run a script, so the state and the journal entry
    // are already handled in the condition above.
    EXPECT_EQ(Node(1).ActionText, "");
    // Only the bandit's own state goes to 3 here, and he turns hostile. The plot state follows
    // when he is dead, in DeathText below; raising it now would open the next node before the
    // fight.
    EXPECT_EQ(Node(2).ActionText, "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
                                  "\tPWSetMinLocalIntPartyPCSpeaker(\"p007state_Bandit\", 3);\n"
                                  "\tSetLocalInt(OBJECT_SELF, \"GoHostile\", TRUE);\n}\n");
    // After an enemy node the reply waits for the plot state; the killable giver hands the item
    // from its inventory and leaves the state to the acquire line.
    EXPECT_EQ(Node(3).AcceptText, "int StartingConditional()\n{\n"
                                  "\tint nShow = GetLocalInt(GetPCSpeaker(), \"p007state\") >= 3;\n"
                                  "\treturn nShow;\n}\n");
    EXPECT_EQ(Node(3).ActionText, "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
                                  "\tobject oItemToGive = GetItemPossessedBy(OBJECT_SELF, \"Letter\");\n"
                                  "\tActionGiveItem(oItemToGive, GetPCSpeaker());\n"
                                  "\tPWSetMinLocalIntPartyPCSpeaker(\"p007state_Bandit\", 4);\n}\n");
    // The plot state goes to 4 when the letter is acquired, by whatever way. A player who kills
    // the bandit and takes it from him gets on as well as one who was given it in conversation.
    EXPECT_EQ(Node(3).AcquireLine,
              "PWSetMinLocalIntAndJournalForItemAcquired(\"p007state\", \"ring_quest\", 4, \"Letter\", 0);");
    const TPlotCastPrewriteData& r_bandit = *m_quest.m_pBandit->Prewrite;
    // Completes the enemy node: journal entry 3, plot state 3 and the 100 experience points go to
    // the killer's party, as there is no conversation speaker at this point.
    EXPECT_EQ(r_bandit.DeathText, "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
                                  "\tAddJournalQuestEntry(\"ring_quest\", 3, GetLastKiller(), TRUE);\n"
                                  "\tPWSetMinLocalIntParty(GetLastKiller(), \"p007state\", 3);\n"
                                  "\tPWGiveExperienceParty(GetLastKiller(), 100);\n}\n");
    EXPECT_EQ(r_bandit.PlotlessText, "int StartingConditional()\n{\n"
                                     "\treturn !GetLocalInt(GetPCSpeaker(), \"p007state\");\n}\n");
    // The began flag sits on the elder and the state on the player. The elder starts the plot, so
    // his plotless line also needs the flag: it is for a player without state after someone else
    // has begun. The bandit's line needs only the missing state.
    EXPECT_EQ(m_quest.m_pElder->Prewrite->PlotlessText,
              "int StartingConditional()\n{\n\treturn GetLocalInt(OBJECT_SELF, \"p007began\") && "
              "!GetLocalInt(GetPCSpeaker(), \"p007state\");\n}\n");
    // 5 is the node's number, used for both state and journal, and 10 its experience points.
    EXPECT_EQ(m_quest.m_pDoor->Prewrite->OpenText,
              "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
              "\tPWSetMinLocalIntAndJournalForOpenerParty(\"p007state\", \"ring_quest\", 5, 10);\n}\n");
    // The lever carries no conversation: it only unlocks.
    EXPECT_EQ(m_quest.m_pLever->Prewrite->UsedText, "void main()\n{\n"
                                                    "\tobject oTarget = GetNearestObjectByTag(\"CellarDoor\");\n"
                                                    "\tSetLocked(oTarget, FALSE);\n}\n");
    // The door's node has no conversation, so no condition is made for it.
    EXPECT_EQ(Node(4).ShowText, "");
}

// Checks how the prepared scripts are hung into the conversation tree, and that journal entries
// and acquire lines go by node number.
TEST_F(PlotGeneration, ConversationsJournalAndAcquireLinesFollowTheNodes)
{
    const TDataFile& r_elder = *m_quest.m_pElder->Prewrite->Conversation;
    std::vector<SyncStruct*> l_roots;
    r_elder.Entries->GetChildren(-1, &l_roots);
    std::vector<std::string> l_shown;
    // GetChildren returns the siblings last first, so the loop runs backwards to get the order in
    // which the game tries them. For the same reason back() below is the first child. The order
    // counts: the undefined greeting has no condition and would hide whatever came after it.
    for (auto l_it = l_roots.rbegin(); l_it != l_roots.rend(); ++l_it) {
        l_shown.push_back(std::string((*l_it)->Dialogue->Comment.CStr()) + "/" +
                          (*l_it)->Dialogue->Active.GetResRefStr().CStr());
    }
    EXPECT_EQ(l_shown, (std::vector<std::string>{"Greeting node. Must stay at root level./p007q001_show",
                                                 "Greeting node. Must stay at root level./p007q002_show",
                                                 "Plotless greeting/p007c000plotless", "Undefined greeting/"}));
    // The quest node's action line carries the journal entry; the single node has no replies.
    std::vector<SyncStruct*> l_replies;
    ASSERT_EQ(r_elder.GetChildren(l_roots.back(), l_replies), 2);
    const SyncStruct* l_pAccept = l_replies.back();
    // The node's accept text is empty, so the line must not name a condition script.
    EXPECT_EQ(l_pAccept->Dialogue->Active, CResRef());
    std::vector<SyncStruct*> l_actions;
    ASSERT_EQ(r_elder.GetChildren(l_pAccept, l_actions), 1);
    EXPECT_EQ(l_actions[0]->Dialogue->Script, CResRef("p007q001_action"));
    EXPECT_EQ(l_actions[0]->Dialogue->Quest, CTavString("ring_quest"));
    EXPECT_EQ(l_actions[0]->Dialogue->QuestEntry, 1);
    // The bandit has an enemy node, whose action only sets GoHostile, and his conversation names a
    // script for its end. The elder has no such node and his stays empty.
    EXPECT_EQ(m_quest.m_pBandit->Prewrite->Conversation->EndConversation, CResRef("qd_g0_plotcnvend"));
    EXPECT_EQ(m_quest.m_pElder->Prewrite->Conversation->EndConversation, CResRef());

    ASSERT_NE(m_plot.JournalCategory, nullptr);
    ASSERT_EQ(m_plot.JournalCategory->GetEntryCount(), 5);
    for (int32_t i = 0; i < 5; ++i) {
        // The entry IDs are the node numbers, which the scripts pass to AddJournalQuestEntry; with
        // IDs counted from 0 they would show the wrong entry.
        EXPECT_EQ(m_plot.JournalCategory->GetEntry(i)->GetID(), i + 1);
    }
    // Index 4 is the door's node, the only one with JournalEnd set.
    EXPECT_TRUE(m_plot.JournalCategory->GetEntry(4)->Finish);
    ASSERT_NE(m_plot.AcquireLines, nullptr);
    // Looked up with 4, the number of the node that Node(3) returns, and indented by one tab.
    EXPECT_EQ((*m_plot.AcquireLines)[4], "\t" + Node(3).AcquireLine);
}

// Covers names that are too long, already taken or full of script syntax, and a plot that Prepare
// has to refuse.
TEST_F(PlotGeneration, NamesTagsAndRefusals)
{
    // A 40-character plot name becomes a 32-character journal tag.
    TPlotSummary l_plot;
    l_plot.SetID(0);
    l_plot.Name = plot_test::English("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd");
    TPlotCastMember* l_pMember =
        plot_test::AddMember(l_plot, plot_test::MakeBlueprint<TQDCreatureTemplate>("m", "M\"); Evil(); //"), 0);
    // Two new props of one name get two names in one run, before either is written.
    ASSERT_TRUE(WriteWorkFile("gem001.uti", "taken"));
    // The file takes gem001, so the first prop gets gem002. That name is not on disk yet when the
    // second prop is named, so Prepare has to remember it to arrive at gem003.
    l_plot.InsertProp(plot_test::MakeProp("gem", "Gem", true), -1);
    l_plot.InsertProp(plot_test::MakeProp("gem", "Gem", true), -1);
    TPlotNode* l_pNode = plot_test::AddNode(l_plot, l_pMember, nullptr, true, nullptr);
    ASSERT_TRUE(l_plot.Prepare());
    // The name has 26 letters, 10 digits and 4 letters; cut to 32 characters it keeps the 26
    // letters and the digits 0 to 5.
    EXPECT_EQ(l_plot.JournalTag, CTavString("ABCDEFGHIJKLMNOPQRSTUVWXYZ012345"));
    EXPECT_EQ(l_plot.GetPropItem(0)->TemplateResRef, CResRef("gem002"));
    EXPECT_EQ(l_plot.GetPropItem(1)->TemplateResRef, CResRef("gem003"));
    // A tag cannot leave its string literal.
    EXPECT_NE(l_pNode->Prewrite->ActionText.find("\"p000state_M\\\"); Evil(); //\""), std::string::npos)
        << l_pNode->Prewrite->ActionText;
    // For the file name the tag is reduced to its letters in lower case, so M"); Evil(); // leaves
    // "mevil" after plot 0 and cast 0.
    EXPECT_EQ(l_pMember->GetConversationResRef(), CTavString("p000c000mevil"));

    // A prerequisite that is not a node before its node is refused with a message.
    TPlotSummary l_broken;
    TPlotCastMember* l_pOther =
        plot_test::AddMember(l_broken, plot_test::MakeBlueprint<TQDCreatureTemplate>("o", "O"), 0);
    TPlotNode* l_pFirst = plot_test::AddNode(l_broken, l_pOther, nullptr, true, nullptr);
    // Belongs to no plot, so it has no index that a script could be built from.
    TPlotNode l_stranger;
    l_pFirst->PreReq = &l_stranger;
    CTavString l_sMessage;
    EXPECT_FALSE(l_broken.Prepare(&l_sMessage));
    EXPECT_FALSE(l_sMessage.IsEmpty());
    // The refusal leaves no partly built journal behind.
    EXPECT_EQ(l_broken.Journal, nullptr);
    // Only the bad reference is removed. The same plot must then prepare without trouble, so the
    // failed attempt may not leave anything that blocks it.
    l_pFirst->PreReq = nullptr;
    // A second Prepare replaces the records of the first (ASan: nothing leaked).
    ASSERT_TRUE(l_broken.Prepare());
    ASSERT_TRUE(l_broken.Prepare());
}

// Both nodes belong to one door and would each need its open script, but a member has a single
// script for that event and a script a single main.
TEST_F(PlotGeneration, SeveralOpenScriptsOfOneMemberBecomeOneMainFunction)
{
    TPlotSummary l_plot;
    l_plot.SetID(3);
    l_plot.JournalTag = CTavString("doors");
    TPlotCastMember* l_pDoor =
        plot_test::AddMember(l_plot, plot_test::MakeBlueprint<TQDDoorTemplate>("gate", "Gate"), 2);
    plot_test::AddNode(l_plot, l_pDoor, nullptr, false, nullptr);
    // Needs the node added just before, so the two steps are numbered 1 and 2. Only this one gets
    // experience points.
    plot_test::AddNode(l_plot, l_pDoor, l_plot.GetNode(0), false, nullptr)->XP = 5;
    ASSERT_TRUE(l_plot.Prepare());
    // Each node's part stands in its own braces, so variables declared in one cannot clash with
    // those of the other. The last two arguments are number and experience points: 1, 0 for the
    // first node and 2, 5 for the second.
    EXPECT_EQ(l_pDoor->Prewrite->OpenText,
              "#include \"qd_i0_plotwizard\"\nvoid main()\n{\n"
              "\t{\n\t\tPWSetMinLocalIntAndJournalForOpenerParty(\"p003state\", \"doors\", 1, 0);\n\t}\n"
              "\t{\n\t\tPWSetMinLocalIntAndJournalForOpenerParty(\"p003state\", \"doors\", 2, 5);\n\t}\n}\n");
}

}  // namespace plotgeneration_test
