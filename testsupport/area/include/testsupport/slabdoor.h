// Real server doors for the walk and path tests: closed CQDSDoors with walk meshes of their own,
// placed through the door's own placement (its box and its tiles).
#pragma once

class CQDSArea;
class CQDSDoor;

namespace qdv::test {

// A closed door in the middle of the box (x and y corners), its slab reaching from z -1 to 4. The
// server's object array owns it (it was made under a new id); the caller may delete it earlier.
CQDSDoor* PlaceSlabDoor(CQDSArea& r_area, float a_fMinX, float a_fMinY, float a_fMaxX, float a_fMaxY);

// A closed door at the point facing the direction with the two-unit door walk mesh of the
// geometry fixtures (SimpleDoorWalkMesh: use points one unit in front of and behind it).
CQDSDoor* PlaceSimpleDoor(CQDSArea& r_area, float a_fX, float a_fY, float a_fFacingX, float a_fFacingY);

}  // namespace qdv::test
