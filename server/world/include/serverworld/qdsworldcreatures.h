// What a returning character and a game master's creature are given when they come (back) into
// play: a jump to their place, an effect of their own, and their carried items' new owner id.
#pragma once

#include <cstdint>

class CQDSCreature;
class CQDSObject;

// Action 5 (jump to the point in the area) in a new group at the end of the creature's queue.
void AddJumpToPointAction(CQDSCreature* a_pCreature, const float* a_pPoint, uint32_t a_oidArea);
