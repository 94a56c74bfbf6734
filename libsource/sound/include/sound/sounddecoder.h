// Decoders of the sound layer: PCM for streams out of wave and MP3 files, and the MP3 decoder that
// wave resources use (installed into CResWave by the sound system).
//
// MP3 decoding is libmpg123's; wave files are read by our own RIFF reader and IMA ADPCM decoder.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "sound/sounddevice.h"
#include "tavbase/reswave.h"

namespace qdv::sound {

// The decoded size the MP3 decoders stop at: larger output cannot become one wave image.
inline constexpr uint64_t kMaxDecodedBytes = 0x7FFFFFFFu;

// A decoder over a_nLength bytes of an open file from a_nOffset, read with pread so that the
// file's own position does not matter. The descriptor stays the caller's and must stay open while
// the decoder lives. Null when the bytes hold no MP3 audio.
std::unique_ptr<CSoundDecoder> OpenMp3Decoder(int a_nFd, int64_t a_nOffset, int64_t a_nLength);

// A decoder of a wave file (PCM or IMA ADPCM) or, failing that, of an MP3 file; null when the
// file does not open or holds neither.
std::unique_ptr<CSoundDecoder> OpenFileDecoder(const std::string& a_sNativePath);

// A decoder of a wave file image held in memory (PCM or IMA ADPCM); the bytes are copied.
std::unique_ptr<CSoundDecoder> OpenWaveMemoryDecoder(const uint8_t* a_pImage, uint32_t a_nSize);

// The MP3 decoder of wave resources, over libmpg123.
class CMpg123WaveDecoder : public CTavMp3Decoder {
public:
    uint8_t* DecodeToWave(const uint8_t* a_pData, uint32_t a_nSize, uint32_t& r_nImageSize) override;
};

}  // namespace qdv::sound
