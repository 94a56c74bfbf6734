// The C runtime's rand() as the game's formulas expect it: 15 bits (0-32767), one process-wide
// sequence. glibc's rand() has a 31-bit range, which breaks formulas that divide by 32767 or take
// a modulo of it, so every draw that the game makes "with rand()" goes through here.
#pragma once

#include <cstdint>

namespace qdv {

constexpr int kCrtRandMax = 32767;

void CrtSrand(uint32_t a_nSeed);
int CrtRand();

// Where CrtRand takes its draws from. Tests install their own to count the draws a piece of code
// makes, or to script them, as they install a clock.
class CrtRandSource {
public:
    virtual ~CrtRandSource() = default;
    // A draw in 0-kCrtRandMax.
    virtual int Next() = 0;
};

// Installs a source (not owned); null puts the built-in sequence back.
void SetCrtRandSource(CrtRandSource* a_pSource);
// The next draw of the built-in sequence, whatever source is installed (for sources that watch
// the draws but keep the sequence).
int CrtRandBuiltIn();

}  // namespace qdv
