// The RIFF wave reader and PCM wave writer (layout in tavwaveinfo.h). Wave files come from
// modules and hak packs: every chunk is checked against the image before its body is read, and a
// chunk that runs past the end refuses the wave.
#include "tavbase/tavwaveinfo.h"

#include <cstdlib>
#include <cstring>

#include "tavbase/tavbytereader.h"

namespace {

// Shifting stores the low byte first whatever the host's byte order, as RIFF requires: 0x1234
// becomes 34 12.
void PutU16(uint8_t* r_pOut, uint16_t a_nValue)
{
    r_pOut[0] = static_cast<uint8_t>(a_nValue);
    r_pOut[1] = static_cast<uint8_t>(a_nValue >> 8);
}

void PutU32(uint8_t* r_pOut, uint32_t a_nValue)
{
    for (int i = 0; i < 4; ++i) {
        r_pOut[i] = static_cast<uint8_t>(a_nValue >> (8 * i));
    }
}

}  // namespace

// The result is built in a local and copied to r_info at the end, so a refused image leaves r_info
// at its defaults. On success m_pData points into a_pImage without a copy, so the image must stay
// alive as long as the samples are used.
int TavGetWaveInfo(const void* a_pImage, uint32_t a_nSize, CTavWaveInfo& r_info)
{
    r_info = CTavWaveInfo();
    if (a_pImage == nullptr) {
        return 0;
    }
    CTavByteReader l_reader(static_cast<const uint8_t*>(a_pImage), a_nSize);
    uint8_t l_aId[4];
    l_reader.ReadBytes(l_aId, 4);
    // The RIFF size is read past and ignored; the bounds come from a_nSize.
    l_reader.ReadU32();
    uint8_t l_aWave[4];
    l_reader.ReadBytes(l_aWave, 4);
    if (l_reader.HasFailed() || std::memcmp(l_aId, "RIFF", 4) != 0 || std::memcmp(l_aWave, "WAVE", 4) != 0) {
        return 0;
    }
    CTavWaveInfo l_info;
    bool l_bFormat = false;
    bool l_bData = false;
    // The loop stops once both chunks are known, so whatever follows them goes unchecked. Fewer
    // than 8 bytes cannot hold a chunk header and end the loop without an error.
    while (!(l_bFormat && l_bData) && l_reader.GetRemaining() >= 8) {
        uint8_t l_aChunk[4];
        l_reader.ReadBytes(l_aChunk, 4);
        const uint32_t l_nChunkSize = l_reader.ReadU32();
        const uint8_t* l_pBody = l_reader.Take(l_nChunkSize);
        if (l_pBody == nullptr) {
            return 0;
        }
        // Chunks start at even offsets, so a 5-byte body is followed by one pad byte.
        if (l_nChunkSize & 1) {
            l_reader.Skip(1);  // a missing pad byte after the last chunk is harmless
        }
        if (std::memcmp(l_aChunk, "fmt ", 4) == 0 && !l_bFormat) {
            // A reader limited to this chunk makes a body under 16 bytes fail instead of running
            // on into the next chunk.
            CTavByteReader l_fmt(l_pBody, l_nChunkSize);
            l_info.m_nFormat = l_fmt.ReadU16();
            l_info.m_nChannels = l_fmt.ReadU16();
            l_info.m_nRate = l_fmt.ReadU32();
            l_fmt.ReadU32();
            l_info.m_nBlockSize = l_fmt.ReadU16();
            l_info.m_nBits = l_fmt.ReadU16();
            if (l_fmt.HasFailed()) {
                return 0;
            }
            // An 18-byte body leaves 2 bytes here and is accepted without a samples-per-block
            // value.
            if (l_fmt.GetRemaining() >= 4) {
                l_fmt.ReadU16();
                l_info.m_nSamplesPerBlock = l_fmt.ReadU16();
            }
            l_bFormat = true;
        } else if (std::memcmp(l_aChunk, "data", 4) == 0 && !l_bData) {
            l_info.m_pData = l_pBody;
            l_info.m_nDataLength = l_nChunkSize;
            l_bData = true;
        }
    }
    if (!l_bFormat || !l_bData || l_info.m_nChannels == 0 || l_info.m_nRate == 0) {
        return 0;
    }
    if (l_info.m_nFormat == TAV_WAVE_FORMAT_PCM && l_info.m_nBits != 8 && l_info.m_nBits != 16) {
        return 0;
    }
    if (l_info.m_nFormat != TAV_WAVE_FORMAT_IMA_ADPCM) {
        l_info.m_nSamplesPerBlock = 0;
    }
    r_info = l_info;
    return 1;
}

// The caller releases the result with std::free and fills in the samples, which are left
// uninitialised behind the header.
uint8_t* TavAllocPcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBits, uint32_t a_nDataBytes,
                         uint32_t& r_nImageSize)
{
    r_nImageSize = 0;
    // Without this test the sum could wrap, and malloc would be asked for a few bytes to hold a
    // huge wave.
    if (a_nDataBytes > 0xFFFFFFFFu - TAV_PCM_WAVE_HEADER_SIZE) {
        return nullptr;
    }
    const uint32_t l_nImageSize = a_nDataBytes + TAV_PCM_WAVE_HEADER_SIZE;
    uint8_t* l_pImage = static_cast<uint8_t*>(std::malloc(l_nImageSize));
    if (l_pImage == nullptr) {
        return nullptr;
    }
    const uint16_t l_nBlockAlign = static_cast<uint16_t>(a_nChannels * (a_nBits / 8));
    std::memcpy(l_pImage, "RIFF", 4);
    PutU32(l_pImage + 4, l_nImageSize - 8);
    std::memcpy(l_pImage + 8, "WAVEfmt ", 8);
    PutU32(l_pImage + 16, 16);
    PutU16(l_pImage + 20, TAV_WAVE_FORMAT_PCM);
    PutU16(l_pImage + 22, a_nChannels);
    PutU32(l_pImage + 24, a_nRate);
    // Two channels of 16 bits give a block of 4 bytes, and at a rate of 22050 that is 88200 bytes
    // per second.
    PutU32(l_pImage + 28, a_nRate * l_nBlockAlign);
    PutU16(l_pImage + 32, l_nBlockAlign);
    PutU16(l_pImage + 34, a_nBits);
    std::memcpy(l_pImage + 36, "data", 4);
    PutU32(l_pImage + 40, a_nDataBytes);
    r_nImageSize = l_nImageSize;
    return l_pImage;
}
