// CResWave: sounds (resource type 4, "wav"), turned into plain PCM wave images by the parse step
// so that the sound system can hand them to a voice as they are.
//
//   "VMU V1.0" + MP3 data   decoded by the installed MP3 decoder into a new PCM wave image
//   RIFF wave, IMA ADPCM    decompressed into a new 16-bit PCM wave image
//   RIFF wave, other        kept as it is
//
// A decoded image replaces the data block: the block read from the file goes back to the resource
// manager's budget at once (the object's size becomes 0) and the image, owned by this object, is
// freed by the release step. GetWaveData and GetWaveSize give the image in either case.
//
// MP3 decoding lives in the sound library (over libmpg123), which installs its decoder through
// SetMp3Decoder; resource parsing itself needs no sound library. Without a decoder a music-form
// wave is refused.
#pragma once

#include <cstdint>

#include "tavbase/res.h"
#include "tavbase/tavwaveinfo.h"

constexpr uint16_t TAV_RESTYPE_WAV = 4;

// Decodes a whole MP3 stream into a new 16-bit PCM wave image.
class CTavMp3Decoder {
public:
    virtual ~CTavMp3Decoder() = default;
    // The image (malloc, made with TavAllocPcmWave; the caller frees it) and its size; null when
    // the bytes hold no decodable MP3 audio.
    virtual uint8_t* DecodeToWave(const uint8_t* a_pData, uint32_t a_nSize, uint32_t& r_nImageSize) = 0;
};

class CResWave : public CRes {
public:
    static constexpr char kMusicHeader[] = "VMU V1.0";
    static constexpr uint32_t kMusicHeaderSize = 8;

    CResWave();
    ~CResWave() override;

    // Frees a decoded image; clears the four fields; 1.
    int OnResourceRelease() override;
    // Decodes music-form and IMA ADPCM waves, checks every other wave's format; 0 when the sound
    // cannot be read.
    int OnResourceParse() override;

    const uint8_t* GetWaveData() const { return static_cast<const uint8_t*>(m_pResource); }
    uint32_t GetWaveSize() const { return m_bDecoded ? m_nDecodedSize : m_nSize; }
    // The format of the parsed wave; 0 before parsing.
    int GetWaveInfo(CTavWaveInfo& r_info) const;

    // The process's MP3 decoder (not owned); null removes it.
    static void SetMp3Decoder(CTavMp3Decoder* a_pDecoder);
    static CTavMp3Decoder* GetMp3Decoder();

    int32_t m_bDecoded;
    int32_t m_bParsed;
    uint32_t m_nDecodedSize;
    uint32_t m_nReserved;

private:
    // Gives the read block back to the budget and takes the decoded image as the data.
    void TakeDecoded(uint8_t* a_pImage, uint32_t a_nSize);
};
