// Writers of wave fixtures (RIFF, little-endian):
//
//   "RIFF" size "WAVE"
//   "fmt " 16 or 20: format tag, channels, rate, bytes per second, block align, bits
//                    [, extra size 2, samples per block]   (the extra part for IMA ADPCM)
//   "data" size samples
//
// The IMA ADPCM writer holds its own encoder: blocks of block-align bytes, each with a header per
// channel (first sample, step index, 0) and groups of 4 bytes per channel, low nibble first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

// A PCM wave of interleaved samples: 16-bit as they are, 8-bit as (sample >> 8) + 128.
std::string BuildPcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBits, const std::vector<int16_t>& a_samples);
// An IMA ADPCM wave (format tag 17) of interleaved samples; the last block holds what is left.
std::string BuildImaAdpcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBlockAlign,
                              const std::vector<int16_t>& a_samples);
// a_nFrames frames of a sine of the frequency and amplitude, the same on every channel.
std::vector<int16_t> SineSamples(uint32_t a_nFrames, uint16_t a_nChannels, uint32_t a_nRate, double a_fFrequency,
                                 double a_fAmplitude);

}  // namespace qdv::test
