// MP3 fixtures made in the test with LAME: a mono sine at a given rate, without a VBR tag frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

// The samples as a mono MP3 stream at the rate (64 kbit/s); empty when LAME refuses.
std::string EncodeMp3(const std::vector<int16_t>& a_mono, int a_nRate);

// A music file: the header and a sine of a_fSeconds at 44100 Hz.
std::string MusicFile(double a_fSeconds, double a_fFrequency = 440.0);

}  // namespace qdv::test
