// The module made by hand played in the game: the editor's Build > Test Module saves it and
// starts the installation's own game client on it ("+TestNewModule"), headless, and the client's
// test driver plays it through the player's input: it walks to the creature that holds the
// conversation, clicks it, clicks the reply, opens the journal and finds the quest, and, when the
// creature's area has a door that leads to another area, walks through it into that area.
#pragma once

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace qdv::test::byhand {

// Takes the running main window with the module open (the conversation and journal stages done)
// and an area open in the area view; answers the save question itself.
void TestModulePlays(TfrmFrame& r_frame, ScriptedPrompter& r_prompter);

}  // namespace qdv::test::byhand
