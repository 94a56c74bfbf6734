// Real server doors for the walk and path tests: a closed CQDSDoor whose walk mesh is one slab
// filling a box of the area, placed through the door's own placement (its box and its tiles).
#pragma once

class CQDSArea;
class CQDSDoor;

namespace qdv::test {

// A closed door in the middle of the box (x and y corners), its slab reaching from z -1 to 4. The
// server's object array owns it (it was made under a new id); the caller may delete it earlier.
CQDSDoor* PlaceSlabDoor(CQDSArea& r_area, float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY);

}  // namespace qdv::test
