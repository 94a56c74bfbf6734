// The module made by hand plays in the game client the editor starts: the demo module saved under
// a name of its own, a merchant placed in its yard from the palette, the conversation and the
// journal quest written for her, then Build > Test Module; the client, started on the saved module,
// walks the player to her, talks, takes the reply's gold and finds the quest in the journal.
#include <gtest/gtest.h>

#include "byhand_play.h"
#include "byhand_talk.h"
#include "byhand_harness.h"
#include "byhand_talk_editor.h"
#include "byhand_talk_input.h"
#include "qdtoolset/frame.h"

namespace qdv::test::byhand {

TEST(ToolsetByHand, TestModulePlaysTheConversation)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    ASSERT_NO_FATAL_FAILURE(OpenDemoAs(r_frame, "bhplay"));
    ASSERT_NE(OpenAreaFromContents(r_frame, QStringLiteral("The Yard")), nullptr);
    ASSERT_NO_FATAL_FAILURE(LookDownAt(r_frame, Vector{15.0f, 15.0f, 0.0f}, 60.0f));
    // Near where the player enters the yard, away from the goblin by the pillar.
    ASSERT_NO_FATAL_FAILURE(PlaceCreature(r_frame, "demo_merchant", Vector{8.0f, 8.0f, 0.0f}));
    ASSERT_NO_FATAL_FAILURE(WriteConversation(r_frame, l_editor.Prompter()));
    ASSERT_NO_FATAL_FAILURE(AddJournalEntry(r_frame, l_editor.Prompter()));
    // The demo yard's goblin fights whoever walks to its cellar door, which the module made new in
    // the whole path does not have: here the player stays in the yard.
    TestModulePlays(r_frame, l_editor.Prompter(), false);
}

}  // namespace qdv::test::byhand
