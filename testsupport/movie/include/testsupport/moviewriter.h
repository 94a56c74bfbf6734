// Writes small movie clips for tests with FFmpeg's own encoders: lossless pictures of known
// colours (each frame a top and a bottom half, so that orientation shows) in a NUT container,
// and optionally a sine tone as 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdv::test {

struct MovieClipFrame {
    // 0xRRGGBB of the top half and of the bottom half (the larger half when the height is odd).
    uint32_t m_nTop;
    uint32_t m_nBottom;
};

struct MovieClip {
    int32_t m_nWidth = 32;
    int32_t m_nHeight = 16;
    int32_t m_nFramesPerSecond = 10;
    std::vector<MovieClipFrame> m_aFrames;
    // 0 writes no sound track.
    int32_t m_nToneHz = 0;
    int32_t m_nSampleRate = 22050;
    int32_t m_nChannels = 1;
};

// False (r_sError says why) when a step of the encoding failed.
bool WriteMovieClip(const std::string& a_sPath, const MovieClip& a_clip, std::string& r_sError);

// One frame of one colour (both halves) for each colour.
std::vector<MovieClipFrame> SolidFrames(const std::vector<uint32_t>& a_aColours);

}  // namespace qdv::test
