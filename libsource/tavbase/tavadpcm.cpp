// IMA ADPCM (layout in tavadpcm.h). Each 4-bit code moves the predicted sample by a step from a
// table of 89 sizes and then moves the step index; both are clamped so that no file can drive the
// decoder out of its tables or past the 16-bit range.
#include "tavbase/tavadpcm.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

// Indexed by the whole code. The sign bit does not affect the step, so both halves are equal:
// magnitudes 0 to 3 shrink it slowly, 4 to 7 enlarge it quickly.
constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

// Running state of one channel. m_nIndex must lie in 0 to 88 before Decode is called, since it is
// used as a table index before it is clamped.
struct ChannelState {
    int32_t m_nPredictor;
    int32_t m_nIndex;

    int16_t Decode(uint8_t a_nCode)
    {
        const int32_t l_nStep = kStepTable[m_nIndex];
        // Each part of the step is shifted, and so truncated, on its own. With step 7, code 7
        // gives 0 + 7 + 3 + 1 = 11, and the index rises by 8 to step 16. A single multiplication,
        // 15 * 7 / 8, would give 13 and make the output drift from the encoder's.
        int32_t l_nDiff = l_nStep >> 3;
        if (a_nCode & 4) {
            l_nDiff += l_nStep;
        }
        if (a_nCode & 2) {
            l_nDiff += l_nStep >> 1;
        }
        if (a_nCode & 1) {
            l_nDiff += l_nStep >> 2;
        }
        m_nPredictor += (a_nCode & 8) ? -l_nDiff : l_nDiff;
        m_nPredictor = std::clamp(m_nPredictor, -32768, 32767);
        m_nIndex = std::clamp(m_nIndex + kIndexTable[a_nCode & 15], 0, 88);
        return static_cast<int16_t>(m_nPredictor);
    }
};

}  // namespace

// Frames (one sample for each channel) that a block of this size yields, or 0 when it cannot hold
// its headers. The 1 added is the sample stored in the header: 36 mono bytes give (36 - 4) / 4 * 8
// + 1 = 65.
uint32_t TavImaAdpcmSamplesPerBlock(uint32_t a_nBlockAlign, uint16_t a_nChannels)
{
    if (a_nChannels == 0 || a_nBlockAlign < 4u * a_nChannels) {
        return 0;
    }
    // Only whole groups of 4 bytes per channel decode, so a ragged tail adds nothing.
    return (a_nBlockAlign - 4u * a_nChannels) / (4u * a_nChannels) * 8 + 1;
}

// Decodes one block into interleaved samples and returns the frames written, 0 if the block is
// unusable. r_pOut needs room for a_nMaxFrames * a_nChannels samples. Blocks do not depend on each
// other, because each header restarts predictor and index.
uint32_t TavDecodeImaAdpcmBlock(const uint8_t* a_pBlock, uint32_t a_nBytes, uint16_t a_nChannels,
                                int16_t* r_pOut, uint32_t a_nMaxFrames)
{
    if (a_nChannels == 0 || a_nBytes < 4u * a_nChannels || a_nMaxFrames == 0) {
        return 0;
    }
    ChannelState l_aState[8];
    if (a_nChannels > 8) {
        return 0;
    }
    for (uint16_t c = 0; c < a_nChannels; ++c) {
        const uint8_t* l_pHeader = a_pBlock + 4 * c;
        l_aState[c].m_nPredictor = static_cast<int16_t>(l_pHeader[0] | (l_pHeader[1] << 8));
        // The index byte comes from the file and can be up to 255. It is unsigned, so only the
        // upper end needs a limit.
        l_aState[c].m_nIndex = std::min<int32_t>(l_pHeader[2], 88);
        r_pOut[c] = static_cast<int16_t>(l_aState[c].m_nPredictor);
    }
    uint32_t l_nFrames = 1;
    // Whole groups of 4 bytes for every channel: 8 frames each.
    const uint8_t* l_pGroup = a_pBlock + 4u * a_nChannels;
    const uint32_t l_nGroupBytes = 4u * a_nChannels;
    uint32_t l_nLeft = a_nBytes - 4u * a_nChannels;
    while (l_nLeft >= l_nGroupBytes && l_nFrames < a_nMaxFrames) {
        // The last group may be cut short by the caller's limit: with room for 60 frames, 57 are
        // done after seven groups and only 3 more are taken.
        const uint32_t l_nTake = std::min<uint32_t>(8, a_nMaxFrames - l_nFrames);
        for (uint16_t c = 0; c < a_nChannels; ++c) {
            const uint8_t* l_pBytes = l_pGroup + 4 * c;
            for (uint32_t i = 0; i < l_nTake; ++i) {
                const uint8_t l_nByte = l_pBytes[i / 2];
                // The low half of a byte is the earlier sample.
                const uint8_t l_nCode = (i & 1) ? (l_nByte >> 4) : (l_nByte & 0x0F);
                r_pOut[(l_nFrames + i) * a_nChannels + c] = l_aState[c].Decode(l_nCode);
            }
        }
        l_nFrames += l_nTake;
        l_pGroup += l_nGroupBytes;
        l_nLeft -= l_nGroupBytes;
    }
    return l_nFrames;
}

uint8_t* TavDecompressImaAdpcm(const CTavWaveInfo& a_info, uint32_t& r_nImageSize)
{
    r_nImageSize = 0;
    if (a_info.m_nFormat != TAV_WAVE_FORMAT_IMA_ADPCM || a_info.m_nChannels > 8) {
        return nullptr;
    }
    // A result above 0 also proves that there are channels and that the block size is not zero, so
    // the loops below advance.
    uint32_t l_nPerBlock = TavImaAdpcmSamplesPerBlock(a_info.m_nBlockSize, a_info.m_nChannels);
    if (l_nPerBlock == 0) {
        return nullptr;
    }
    // Zero means that the file names no count. A stated count can only lower the limit, never
    // raise it above what the block holds.
    if (a_info.m_nSamplesPerBlock != 0) {
        l_nPerBlock = std::min(l_nPerBlock, a_info.m_nSamplesPerBlock);
    }
    // Count the frames first so the image is allocated once, with its exact size.
    uint64_t l_nFrames = 0;
    for (uint32_t l_nOffset = 0; l_nOffset < a_info.m_nDataLength; l_nOffset += a_info.m_nBlockSize) {
        const uint32_t l_nBytes = std::min<uint32_t>(a_info.m_nBlockSize, a_info.m_nDataLength - l_nOffset);
        // A final short block counts for what it holds. For 80 mono bytes in blocks of 36 the
        // frames are 65 + 65 + 9 = 139, which makes 278 bytes of samples.
        if (l_nBytes >= 4u * a_info.m_nChannels) {
            l_nFrames += std::min(l_nPerBlock, TavImaAdpcmSamplesPerBlock(l_nBytes, a_info.m_nChannels));
        }
        // Leaving here, before the offset is advanced, keeps it from wrapping around when the data
        // length is near the 32-bit limit.
        if (a_info.m_nDataLength - l_nOffset <= a_info.m_nBlockSize) {
            break;
        }
    }
    const uint64_t l_nBytesOut = l_nFrames * a_info.m_nChannels * 2;
    if (l_nBytesOut > 0xFFFFFFFFu - TAV_PCM_WAVE_HEADER_SIZE) {
        return nullptr;
    }
    uint32_t l_nImageSize = 0;
    uint8_t* l_pImage =
        TavAllocPcmWave(a_info.m_nChannels, a_info.m_nRate, 16, static_cast<uint32_t>(l_nBytesOut), l_nImageSize);
    if (l_pImage == nullptr) {
        return nullptr;
    }
    // Decoded through a scratch block and stored byte by byte, little-endian.
    std::vector<int16_t> l_scratch(size_t{l_nPerBlock} * a_info.m_nChannels);
    uint8_t* l_pOut = l_pImage + TAV_PCM_WAVE_HEADER_SIZE;
    uint64_t l_nWritten = 0;
    // The writes through l_pOut have no bound of their own. They fit because this loop walks the
    // same blocks with the same limit as the count above, so the two must change together.
    for (uint32_t l_nOffset = 0; l_nOffset < a_info.m_nDataLength && l_nWritten < l_nFrames;
         l_nOffset += a_info.m_nBlockSize) {
        const uint32_t l_nBytes = std::min<uint32_t>(a_info.m_nBlockSize, a_info.m_nDataLength - l_nOffset);
        const uint32_t l_nGot = TavDecodeImaAdpcmBlock(a_info.m_pData + l_nOffset, l_nBytes, a_info.m_nChannels,
                                                       l_scratch.data(), l_nPerBlock);
        for (uint32_t i = 0; i < l_nGot * a_info.m_nChannels; ++i) {
            const uint16_t l_nSample = static_cast<uint16_t>(l_scratch[i]);
            *l_pOut++ = static_cast<uint8_t>(l_nSample);
            *l_pOut++ = static_cast<uint8_t>(l_nSample >> 8);
        }
        l_nWritten += l_nGot;
        if (a_info.m_nDataLength - l_nOffset <= a_info.m_nBlockSize) {
            break;
        }
    }
    r_nImageSize = l_nImageSize;
    return l_pImage;
}
