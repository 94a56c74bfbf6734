// The whole path a module maker takes, in one editor session: a new module from the wizards, its
// terrain painted, objects placed from the standard palettes and edited, a door into a second
// area, a conversation and a journal quest written, the module built, saved and reopened with
// every change found again, and Test Module played in the game's client up to the walk through
// the door.
#include <gtest/gtest.h>

#include "byhand_harness.h"
#include "byhand_module.h"
#include "byhand_play.h"
#include "byhand_talk.h"
#include "byhand_whole.h"
#include "qdtoolset/frame.h"

namespace qdv::test::byhand {

TEST(ToolsetByHand, TheWholePath)
{
    Editor l_editor;
    ASSERT_TRUE(l_editor.Started());
    TfrmFrame& r_frame = l_editor.Frame();
    ScriptedPrompter& r_prompter = l_editor.Prompter();
    ASSERT_NO_FATAL_FAILURE(MakeNewModule(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(PaintTerrain(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(PlaceFromStandardPalettes(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(PlaceDoorToSecondArea(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(WriteConversation(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(AddJournalEntry(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(BuildSaveReopen(r_frame, r_prompter));
    ASSERT_NO_FATAL_FAILURE(CheckNewModule(r_frame));
    ASSERT_NO_FATAL_FAILURE(CheckPaintedTerrain(r_frame));
    ASSERT_NO_FATAL_FAILURE(CheckPlacedFromStandardPalettes(r_frame));
    ASSERT_NO_FATAL_FAILURE(CheckDoorToSecondArea(r_frame));
    ASSERT_NO_FATAL_FAILURE(CheckConversation(r_frame));
    ASSERT_NO_FATAL_FAILURE(CheckJournal(r_frame));
    // The player walks through the door at the end, and enters with no gold (the new module's
    // enter script gives none).
    ASSERT_NO_FATAL_FAILURE(TestModulePlays(r_frame, r_prompter, true, 0));
    EXPECT_EQ(r_prompter.PendingAnswers(), 0u);
}

}  // namespace qdv::test::byhand
