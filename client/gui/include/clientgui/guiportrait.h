// The portrait-name helpers of the GUI: a portrait reference is the base name of a set of portrait
// images, one per size, named by the base name and a size letter.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"

// Size kinds: 0 the base name itself, 1 "t", 2 "s", 3 "m", 4 "l", 5 "h".
constexpr int kPortraitSizeMedium = 3;

// The resource name of the portrait at a size kind; empty for an empty reference or a size kind
// outside 0..5.
CResRef PortraitResRefForSize(const CResRef& a_cPortrait, int a_nSize);
// For ids above 0xfffd answers false and leaves the reference. Otherwise the reference becomes "po_"
// followed by the portrait table's "BaseResRef" of that row (empty when the table or the cell has
// none) and the answer is true.
bool SetPortraitResRefFromId(CResRef& r_cPortrait, uint16_t a_nPortraitId);
void ClearResRef(CResRef& r_cPortrait);
