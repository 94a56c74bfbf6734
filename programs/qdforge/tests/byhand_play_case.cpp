// The module made by hand plays in the game client the editor starts: the demo module saved under
// a name of its own, a merchant placed in its yard from the palette, the conversation and the
// journal quest written for her, then Build > Test Module; the client, started on the saved module,
// walks the player to her, talks, takes the reply's gold and finds the quest in the journal.
#include <gtest/gtest.h>

#include "byhand_play.h"
#include "byhand_talk.h"
#include "byhand_talk_editor.h"
#include "byhand_talk_input.h"
#include "qdtoolset/frame.h"

namespace qdv::test::byhand {

TEST(ToolsetByHand, TestModulePlaysTheConversation)
{
    TalkEditor l_editor;
    ASSERT_TRUE(l_editor.Start());
    ASSERT_NO_FATAL_FAILURE(l_editor.OpenDemoAs("bhplay"));
    ASSERT_NO_FATAL_FAILURE(l_editor.OpenArea("demo_yard", Vector{15.0f, 15.0f, 0.0f}, 60.0f));
    // Near where the player enters the yard, away from the goblin by the pillar.
    ASSERT_NO_FATAL_FAILURE(l_editor.PlaceCreature("demo_merchant", Vector{8.0f, 8.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(WriteConversation(l_editor.Frame(), l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(AddJournalEntry(l_editor.Frame(), l_editor.Prompter()));
    TestModulePlays(l_editor.Frame(), l_editor.Prompter());
}

}  // namespace qdv::test::byhand
