// The portrait names of the GUI: a portrait reference is the base name of a set of portrait images,
// one per size, named by the base name and a size letter; portrait ids name rows of the
// "Portraits" table. SetPortraitTexture puts a portrait image on a GUI model.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"

class Gob;

// Size kinds: 0 the base name itself, 1 "t", 2 "s", 3 "m", 4 "l", 5 "h".
constexpr int kPortraitSizeMedium = 3;

// The resource name of the portrait at a size kind, lower-cased and cut to 16 characters; empty
// for an empty base; a size kind outside 1..5 gives the base.
CResRef PortraitResRefForSize(const CResRef& a_cPortrait, int a_nSize);
// False (the reference left as it was) for the ids 0xfffe and 0xffff. Otherwise the reference
// becomes "po_" followed by the row's base name: "BaseResRef", or at violence level 0 "LowGore"
// when that cell has a value; empty when neither has one or the row does not exist. True.
bool PortraitResRefFromId(CResRef& r_cPortrait, uint16_t a_nPortraitId);
// The model's placeholder texture "gui_replace01" shows the image, filed under "portraits".
void SetPortraitTexture(Gob* a_pModel, const CResRef& a_cImage);
