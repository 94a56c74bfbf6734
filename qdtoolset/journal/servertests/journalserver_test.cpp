// The game reads the journal the editor writes: a quest set on a player's journal takes the
// name, priority, picture and entry text of the category written here.
#include <gtest/gtest.h>

#include "qdtoolset/journalfile.h"
#include "serverworld/qdsjournal.h"
#include "testsupport/toolsetfixture.h"

namespace journalserver_test {

// Language 0 is used both here and in the overload that reads the text back, so the two always
// meet.
CTavLocString English(const char* a_pText)
{
    CTavLocString l_sText;
    l_sText.AddString(0, CTavString(a_pText));
    return l_sText;
}

std::string English(const CTavLocString& a_sText)
{
    CTavString l_sText;
    a_sText.GetLanguageString(0, l_sText);
    return l_sText.CStr();
}

using JournalFileServer = qdv::test::ToolsetFixture;

TEST_F(JournalFileServer, AQuestTakesWhatTheEditorWrote)
{
    TJournalFile l_journal;
    // A second category in front makes sure the quest is found by its tag and not by its position.
    TJournalCategory* l_pOther = l_journal.AddCategory();
    l_pOther->Tag = CTavString("side");
    TJournalCategory* l_pMain = l_journal.AddCategory();
    l_pMain->Name = English("The lost key");
    l_pMain->Tag = CTavString("q_key");
    l_pMain->Priority = 1;
    // The entries are numbered by AddEntry: this one gets ID 1 and the next 2, which is the state
    // set on the quest below.
    l_pMain->AddEntry()->Text = English("Find the key");
    TJournalEntry* l_pEnd = l_pMain->AddEntry();
    l_pEnd->Text = English("Found it");
    l_pEnd->Finish = true;
    // Has to come before the quest is set, because the player's journal takes its texts from the
    // saved file.
    ASSERT_TRUE(l_journal.Save());

    CQDSJournal l_quests(0x7f000000);
    l_quests.SetQuestState(CTavString("q_key"), 2, 1);
    const CQDSJournalEntry* l_pQuest = l_quests.FindQuest(CTavString("q_key"));
    ASSERT_NE(l_pQuest, nullptr);
    EXPECT_EQ(English(l_pQuest->m_sName), "The lost key");
    EXPECT_EQ(English(l_pQuest->m_sText), "Found it");
    EXPECT_EQ(l_pQuest->m_nPriority, 1);
    // No picture was set on the category, so the default has to come through the 16-bit field as
    // -1.
    EXPECT_EQ(l_pQuest->m_nPicture, -1);
    EXPECT_EQ(l_pQuest->m_bEnd, 1);
}

}  // namespace journalserver_test
