// A conversation and a journal entry made by hand keep through a save and a reopen: the demo
// module saved under a name of its own, a creature placed in its yard from the palette, the
// conversation written with the script wizard's condition and action and given to the creature,
// the quest made in the journal editor and set by the reply; after File > Save, Close and Open the
// saved archive, read with the game's readers, holds all of it.
#include <gtest/gtest.h>

#include "byhand_talk.h"
#include "byhand_harness.h"
#include "byhand_talk_editor.h"
#include "qdtoolset/frame.h"

namespace qdv::test::byhand {

TEST(ToolsetByHand, ConversationAndJournalKeep)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    ASSERT_NO_FATAL_FAILURE(OpenDemoAs(r_frame, "bhtalk"));
    ASSERT_NE(OpenAreaFromContents(r_frame, QStringLiteral("The Yard")), nullptr);
    ASSERT_NO_FATAL_FAILURE(LookDownAt(r_frame, Vector{15.0f, 15.0f, 0.0f}, 60.0f));
    ASSERT_NO_FATAL_FAILURE(PlaceCreature(r_frame, "demo_merchant", Vector{8.0f, 8.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(WriteConversation(r_frame, l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(AddJournalEntry(r_frame, l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(SaveByMenu(r_frame));
    ASSERT_NO_FATAL_FAILURE(Reopen(r_frame, "bhtalk"));
    CheckConversation(r_frame);
    CheckJournal(r_frame);
}

}  // namespace qdv::test::byhand
