// What the players' panel records read of a character for its sheet.
#pragma once

class CQDGameObject;
class CQDSPlayerSheetSnapshot;

// The sheet's values of the creature, as its statistics fill them for every reader, with the
// creature's effect icons and classes; false for anything but a creature with statistics.
bool ReadPlayerSheetValues(CQDGameObject* a_pCreature, CQDSPlayerSheetSnapshot& r_values);
