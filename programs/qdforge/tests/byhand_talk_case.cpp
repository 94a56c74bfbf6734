// A conversation and a journal entry made by hand keep through a save and a reopen: the demo
// module saved under a name of its own, a creature placed in its yard from the palette, the
// conversation written with the script wizard's condition and action and given to the creature,
// the quest made in the journal editor and set by the reply; after File > Save, Close and Open the
// saved archive, read with the game's readers, holds all of it.
#include <gtest/gtest.h>

#include "byhand_talk.h"
#include "byhand_talk_editor.h"

namespace qdv::test::byhand {

TEST(ToolsetByHand, ConversationAndJournalKeep)
{
    TalkEditor l_editor;
    ASSERT_TRUE(l_editor.Start());
    ASSERT_NO_FATAL_FAILURE(l_editor.OpenDemoAs("bhtalk"));
    ASSERT_NO_FATAL_FAILURE(l_editor.OpenArea("demo_yard", Vector{15.0f, 15.0f, 0.0f}, 60.0f));
    ASSERT_NO_FATAL_FAILURE(l_editor.PlaceCreature("demo_merchant", Vector{8.0f, 8.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(WriteConversation(l_editor.Frame(), l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(AddJournalEntry(l_editor.Frame(), l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(l_editor.Save());
    ASSERT_NO_FATAL_FAILURE(l_editor.Reopen());
    CheckConversation(l_editor.Frame());
    CheckJournal(l_editor.Frame());
}

}  // namespace qdv::test::byhand
