// The C runtime's rand() as the game's formulas expect it: 15 bits (0-32767), one process-wide
// sequence. glibc's rand() has a 31-bit range, which breaks formulas that divide by 32767 or take
// a modulo of it, so every draw that the game makes "with rand()" goes through here.
#pragma once

#include <cstdint>

namespace qdv {

constexpr int kCrtRandMax = 32767;

void CrtSrand(uint32_t a_nSeed);
int CrtRand();

}  // namespace qdv
