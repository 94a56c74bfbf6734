// Placing from the palettes and editing in the property sheets, as a module maker does it: on the
// running editor with a module open and an area of it in the area view, a creature, a chest with an
// item put in through the inventory editor, a door whose transition leads into a second area made
// with the area wizard, a trigger drawn corner by corner, a waypoint, an encounter and a sound are
// placed with the mouse, and each one's sheet changes a field and closes with OK.
//
// PlaceFromPalettes leaves the module modified and unsaved; CheckPlaced, on the module as File >
// Open shows it again after a save, finds every object and field the stage set, also through the
// game server's own reader of the saved area's instance file.
#pragma once

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace byhand {

// The second area the door leads into, made by the area wizard.
inline constexpr const char* kPlacedSecondArea = "byhandcellar";

void PlaceFromPalettes(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter);
void CheckPlaced(TfrmFrame& r_frame, qdv::test::ScriptedPrompter& r_prompter);

}  // namespace byhand
