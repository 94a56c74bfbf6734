// Placing in a module made new, as a module maker does it: the module has no blueprints of its
// own, so everything comes from the palettes' Standard pages (the installation's own blueprints).
// In the area the module wizard made and the terrain stage painted, a villager (whose blueprint
// has a conversation and the script that starts it), a chest with a sword put in through the
// inventory editor, a trigger and an encounter drawn corner by corner, a waypoint and a sound are
// placed with the mouse, each on open floor, and each one's sheet changes a field and closes
// with OK.
//
// A door leads out: a second area made by the area wizard gets a landing waypoint, and a door from
// the standard palette goes into the door slot of a wall tile in the first area, its sheet naming
// it and giving it its area transition to the landing. The area wizard lays its tiles at random,
// so the slot is found at run time: a wall the wizard laid has an empty slot; a wall the terrain
// painting laid again holds the tile's own door, which is selected and deleted first (one door per
// slot); with no wall at all, a floor tile is turned into its wall variant by Shift and a right
// click.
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

// From the first area open in the area view: Wizards > Area Wizard makes and opens the second
// area, a waypoint from the standard palette is its landing (a new name and tag in its sheet), the
// first area is opened again from the module contents, and the door is placed and edited there.
// Leaves the first area open and the module modified and unsaved.
void PlaceDoorToSecondArea(TfrmFrame& r_frame, ScriptedPrompter& r_prompter);
// In the saved archive, read with the game's GFF reader: the door in the first area's instance
// file leads to the landing's tag, the landing stands in the second area's instance file, and the
// module's area list holds the second area.
void CheckDoorToSecondArea(TfrmFrame& r_frame);

}  // namespace qdv::test::byhand
