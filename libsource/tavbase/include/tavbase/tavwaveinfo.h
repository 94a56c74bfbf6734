// The RIFF wave format as the sound code reads and writes it: the format of a wave file image in
// memory, and new PCM wave images for decoded sound.
//
//   0   "RIFF"  size of the rest (4)  "WAVE"
//   12  chunks: id (4), size (4), body, one pad byte after an odd size
//       "fmt "  format tag (2), channels (2), samples per second (4), bytes per second (4),
//               block align (2), bits per sample (2), [extra size (2), samples per block (2)]
//       "data"  the samples
//   little-endian throughout; other chunks are skipped.
//
// Format tags: 1 PCM (8-bit unsigned or 16-bit signed samples), 17 IMA ADPCM (4 bits per
// sample, in blocks of block-align bytes).
#pragma once

#include <cstdint>

constexpr uint16_t TAV_WAVE_FORMAT_PCM = 1;
constexpr uint16_t TAV_WAVE_FORMAT_IMA_ADPCM = 17;

struct CTavWaveInfo {
    uint16_t m_nFormat = 0;
    uint16_t m_nChannels = 0;
    uint32_t m_nRate = 0;
    uint16_t m_nBits = 0;
    uint16_t m_nBlockSize = 0;
    // The samples of the "data" chunk, inside the image that was read.
    const uint8_t* m_pData = nullptr;
    uint32_t m_nDataLength = 0;
    // Samples per block of an IMA ADPCM wave; 0 for other formats.
    uint32_t m_nSamplesPerBlock = 0;
};

// The size of the header that TavAllocPcmWave writes in front of the samples.
constexpr uint32_t TAV_PCM_WAVE_HEADER_SIZE = 44;

// Reads the format and finds the samples of a wave file image. 1 when the image has a "fmt " and a
// "data" chunk that both lie inside it, with at least one channel, a rate and, for PCM, 8 or 16
// bits; 0 otherwise.
int TavGetWaveInfo(const void* a_pImage, uint32_t a_nSize, CTavWaveInfo& r_info);

// A new PCM wave image (malloc; the caller frees it with free) with the 44-byte header filled in
// and room for a_nDataBytes of samples behind it; null when the size does not fit in 32 bits or
// memory runs out.
uint8_t* TavAllocPcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBits, uint32_t a_nDataBytes,
                         uint32_t& r_nImageSize);
