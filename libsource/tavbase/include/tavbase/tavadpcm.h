// The IMA ADPCM decoder of wave files with format tag 17.
//
// A block of block-align bytes holds, per channel, a 4-byte header: the first sample (int16)
// and the step index (1 byte, 0-88), one reserved byte. Then groups of 4 bytes per channel in
// turn, each 8 samples of 4 bits, low nibble first. One block gives 1 + 8 samples per channel for
// every whole group (the standard sizes make that (align - 4 x channels) x 2 / channels + 1); the
// last block of a file may be shorter.
#pragma once

#include <cstdint>

#include "tavbase/tavwaveinfo.h"

// The standard IMA ADPCM step sizes and step-index changes (also used by the test encoder).
inline constexpr int16_t kTavImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

inline constexpr int8_t kTavImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Samples per channel that one whole block holds; 0 when a block cannot hold the headers.
uint32_t TavImaAdpcmSamplesPerBlock(uint32_t a_nBlockAlign, uint16_t a_nChannels);

// Decodes one block (or the shorter last one) into interleaved 16-bit samples, at most
// a_nMaxFrames per channel; the number of frames written. A step index out of range is clamped.
uint32_t TavDecodeImaAdpcmBlock(const uint8_t* a_pBlock, uint32_t a_nBytes, uint16_t a_nChannels,
                                int16_t* r_pOut, uint32_t a_nMaxFrames);

// Decompresses a whole IMA ADPCM wave into a new 16-bit PCM wave image (TavAllocPcmWave; the
// caller frees it); null for a wave of another format or with an unusable block size.
uint8_t* TavDecompressImaAdpcm(const CTavWaveInfo& a_info, uint32_t& r_nImageSize);
