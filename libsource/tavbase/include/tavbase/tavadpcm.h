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

// Samples per channel that one whole block holds; 0 when a block cannot hold the headers.
uint32_t TavImaAdpcmSamplesPerBlock(uint32_t a_nBlockAlign, uint16_t a_nChannels);

// Decodes one block (or the shorter last one) into interleaved 16-bit samples, at most
// a_nMaxFrames per channel; the number of frames written. A step index out of range is clamped.
uint32_t TavDecodeImaAdpcmBlock(const uint8_t* a_pBlock, uint32_t a_nBytes, uint16_t a_nChannels,
                                int16_t* r_pOut, uint32_t a_nMaxFrames);

// Decompresses a whole IMA ADPCM wave into a new 16-bit PCM wave image (TavAllocPcmWave; the
// caller frees it); null for a wave of another format or with an unusable block size.
uint8_t* TavDecompressImaAdpcm(const CTavWaveInfo& a_info, uint32_t& r_nImageSize);
