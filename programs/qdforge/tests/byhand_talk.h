// A conversation and a journal entry written by hand in the module editor: the conversation
// editor with an NPC line and a player's reply, a condition and an action each written by the
// script wizard, the conversation given to the area's last placed creature through its property
// sheet; the journal editor's new quest with one entry, set by the reply.
//
// Each stage takes the running main window with a module open and an area open in its area view
// (the creature to talk to placed in it), and the prompter in force; each Check takes the module
// opened again from its saved archive and reads it with the game's own resource readers.
#pragma once

#include <string>

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace qdv::test::byhand {

// What the stages write, and what a player then meets.
struct TalkWritten {
    static constexpr const char* kConversation = "bh_talk";
    static constexpr const char* kNpcLine = "Well met, traveller. Strong arms are welcome in this yard.";
    static constexpr const char* kReply = "Glad to lend a hand. Farewell.";
    // Strength above 8: the demo's hero passes.
    static constexpr const char* kCondition = "bh_strong";
    static constexpr int kStrengthAbove = 8;
    // Gives the speaker gold.
    static constexpr const char* kAction = "bh_reward";
    static constexpr int kGold = 25;
    static constexpr const char* kQuestName = "A Friend in the Yard";
    static constexpr const char* kQuestTag = "bh_friend";
    static constexpr const char* kEntryText = "I lent a stranger in the yard a hand.";
};

// Step 4: the conversation written, saved and attached to the area's last placed creature.
void WriteConversation(TfrmFrame& r_frame, ScriptedPrompter& r_prompter);
void CheckConversation(TfrmFrame& r_frame);

// Step 5: the quest and its entry made in the journal editor and set by the conversation's reply.
void AddJournalEntry(TfrmFrame& r_frame, ScriptedPrompter& r_prompter);
void CheckJournal(TfrmFrame& r_frame);

// The first name of the creature that holds the conversation in the module's first area that has
// one (read from the saved module); empty when none does.
std::string TalkingCreatureName(const std::string& a_sModuleArchive, std::string* r_pArea = nullptr);

}  // namespace qdv::test::byhand
