// The module made by hand played in the game: the editor's Build > Test Module saves it and
// starts the installation's own game client on it ("+TestNewModule"), headless, and the client's
// test driver plays it through the player's input: it walks to the creature that holds the
// conversation, clicks it, clicks the reply, opens the journal and finds the quest, and, when the
// creature's area has a door that leads to another area, walks through it into that area.
#pragma once

#include <string>
#include <vector>

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace qdv::test::byhand {

// Takes the running main window with the module open (the conversation and journal stages done);
// the creature and door are found in the area open in the area view, or, with none open (as after
// a reopening), in the module's saved areas. Answers the save question itself. Without
// a_bThroughTheDoor the player stays in the creature's area. The player enters with
// a_nStartingGold: the demo module's enter script gives 100, a module made new gives none.
// Build > Test Module with the client's test driver given its lines (the save question answered
// Yes when the module has changes): the client's log, empty on a failure; r_sDriver the driver's
// text and r_nExit the client's exit code.
std::string TestModuleDriven(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, const std::vector<std::string>& a_driver,
                             std::string& r_sDriver, int& r_nExit);

void TestModulePlays(TfrmFrame& r_frame, ScriptedPrompter& r_prompter, bool a_bThroughTheDoor = true,
                     int a_nStartingGold = 100);

}  // namespace qdv::test::byhand
