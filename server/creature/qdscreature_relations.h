// Helpers that the reputation, invitation, associate and possession files share.
#pragma once

#include <cstdint>

namespace qdscreature_relations {

// Milliseconds of world time since (day, time), whole days included; 0 when it lies ahead.
uint32_t WorldMillisecondsSince(uint32_t a_nDay, uint32_t a_nTime);
// The world time now; (0, 0) without a server.
void WorldNow(uint32_t& r_nDay, uint32_t& r_nTime);

}  // namespace qdscreature_relations
