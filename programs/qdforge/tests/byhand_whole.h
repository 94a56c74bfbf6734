// Placing in a module made new, as a module maker does it: the module has no blueprints of its
// own, so everything comes from the palettes' Standard pages (the installation's own blueprints).
// In the area the module wizard made and the terrain stage painted, a villager (whose blueprint
// has a conversation and the script that starts it), a chest with a sword put in through the
// inventory editor, a trigger and an encounter drawn corner by corner, a waypoint and a sound are
// placed with the mouse, each on open floor, and each one's sheet changes a field and closes
// with OK.
//
// No door is placed: the area wizard lays the tileset's tiles at random, walls among them, and the
// editor puts the tile's own door into every door slot a wall tile brings, so no palette door
// fits a slot. No second area is made, and the player stays in the villager's area.
#pragma once

class TfrmFrame;

namespace qdv::test {
class ScriptedPrompter;
}

namespace qdv::test::byhand {

// Leaves the area open and the module modified and unsaved, the villager the area's last placed
// creature (the conversation stage talks to it).
void PlaceFromStandardPalettes(TfrmFrame& r_frame, ScriptedPrompter& r_prompter);
// On the module as File > Open shows it again after the save: every object and field the stage
// set, read from the saved archive's instance file with the game's GFF reader.
void CheckPlacedFromStandardPalettes(TfrmFrame& r_frame);

}  // namespace qdv::test::byhand
