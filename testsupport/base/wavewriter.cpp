/*
 * Builds RIFF wave files in memory, as PCM or as IMA ADPCM, and generates sine samples to feed
 * them. Both builders turn interleaved samples into a data string and pass it to Riff, which adds
 * the format fields and chunk sizes. The ADPCM path keeps one Encoder per channel: its step index
 * carries over between blocks, while its predictor restarts from the first sample of each block.
 */
#include "testsupport/wavewriter.h"

#include <algorithm>
#include <cmath>

#include "tavbase/tavadpcm.h"
#include "testsupport/bytes.h"

namespace qdv::test {
namespace {


// One channel's running state, which has to equal what a decoder holds after the same codes. The
// index stays within 0 to 88 and the predictor within the 16-bit range.
struct Encoder {
    int m_nPredictor = 0;
    int m_nIndex = 0;

    // Returns a 4-bit code with the sign in bit 3 and the size in the lower three bits, found by
    // comparing the difference with the step, its half and its quarter. With step 16 and
    // difference 25, 16 fits and leaves 9, 8 fits and leaves 1, 4 does not fit, so the code is 6.
    uint8_t Encode(int a_nSample)
    {
        const int l_nStep = kTavImaStepTable[m_nIndex];
        int l_nDiff = a_nSample - m_nPredictor;
        uint8_t l_nCode = 0;
        if (l_nDiff < 0) {
            l_nCode = 8;
            l_nDiff = -l_nDiff;
        }
        int l_nTemp = l_nStep;
        if (l_nDiff >= l_nTemp) {
            l_nCode |= 4;
            l_nDiff -= l_nTemp;
        }
        l_nTemp >>= 1;
        if (l_nDiff >= l_nTemp) {
            l_nCode |= 2;
            l_nDiff -= l_nTemp;
        }
        l_nTemp >>= 1;
        if (l_nDiff >= l_nTemp) {
            l_nCode |= 1;
        }
        // Follow the decoder so both sides predict the same next sample.
        int l_nDelta = l_nStep >> 3;
        // Continuing with step 16 and code 6, the delta is 2 + 16 + 8 = 26. The predictor moves by
        // 26, not by the true 25, and the next difference absorbs the error.
        if (l_nCode & 4) {
            l_nDelta += l_nStep;
        }
        if (l_nCode & 2) {
            l_nDelta += l_nStep >> 1;
        }
        if (l_nCode & 1) {
            l_nDelta += l_nStep >> 2;
        }
        m_nPredictor = std::clamp(m_nPredictor + ((l_nCode & 8) ? -l_nDelta : l_nDelta), -32768, 32767);
        m_nIndex = std::clamp(m_nIndex + kTavImaIndexTable[l_nCode], 0, 88);
        return l_nCode;
    }
};

std::string Riff(uint16_t a_nFormat, uint16_t a_nChannels, uint32_t a_nRate, uint32_t a_nBytesPerSecond,
                 uint16_t a_nBlockAlign, uint16_t a_nBits, const std::string& a_sExtra, const std::string& a_sData)
{
    std::string l_fmt;
    AppendU16(l_fmt, a_nFormat);
    AppendU16(l_fmt, a_nChannels);
    AppendU32(l_fmt, a_nRate);
    AppendU32(l_fmt, a_nBytesPerSecond);
    AppendU16(l_fmt, a_nBlockAlign);
    AppendU16(l_fmt, a_nBits);
    l_fmt += a_sExtra;
    std::string l_body = "WAVEfmt ";
    AppendU32(l_body, static_cast<uint32_t>(l_fmt.size()));
    l_body += l_fmt;
    l_body += "data";
    AppendU32(l_body, static_cast<uint32_t>(a_sData.size()));
    l_body += a_sData;
    // RIFF chunks are aligned to two bytes. The pad byte counts in the outer size but not in the
    // data chunk's own size.
    if (a_sData.size() & 1) {
        l_body.push_back('\0');
    }
    std::string l_file = "RIFF";
    AppendU32(l_file, static_cast<uint32_t>(l_body.size()));
    return l_file + l_body;
}

}  // namespace

std::string BuildPcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBits, const std::vector<int16_t>& a_samples)
{
    std::string l_data;
    for (int16_t l_nSample : a_samples) {
        if (a_nBits == 8) {
            // 8-bit wave data is unsigned with its middle at 128: -32768 becomes 0, 0 becomes 128
            // and 32767 becomes 255.
            l_data.push_back(static_cast<char>((l_nSample >> 8) + 128));
        } else {
            AppendU16(l_data, static_cast<uint16_t>(l_nSample));
        }
    }
    const uint16_t l_nAlign = static_cast<uint16_t>(a_nChannels * a_nBits / 8);
    return Riff(1, a_nChannels, a_nRate, a_nRate * l_nAlign, l_nAlign, a_nBits, "", l_data);
}

std::string BuildImaAdpcmWave(uint16_t a_nChannels, uint32_t a_nRate, uint16_t a_nBlockAlign,
                              const std::vector<int16_t>& a_samples)
{
    // Frames per block: after a 4-byte header per channel, every 4 bytes per channel hold 8
    // samples, and the header supplies one more. Mono blocks of 256 bytes give 252 / 4 * 8 + 1 =
    // 505.
    const uint32_t l_nPerBlock = (a_nBlockAlign - 4u * a_nChannels) / (4u * a_nChannels) * 8 + 1;
    const size_t l_nFrames = a_samples.size() / a_nChannels;
    std::string l_data;
    std::vector<Encoder> l_encoders(a_nChannels);
    for (size_t l_nStart = 0; l_nStart < l_nFrames; l_nStart += l_nPerBlock) {
        const size_t l_nInBlock = std::min<size_t>(l_nPerBlock, l_nFrames - l_nStart);
        for (uint16_t c = 0; c < a_nChannels; ++c) {
            Encoder& l_enc = l_encoders[c];
            // The block's first frame is stored uncompressed in the header, which is why the
            // groups below start at frame 1.
            l_enc.m_nPredictor = a_samples[l_nStart * a_nChannels + c];
            AppendU16(l_data, static_cast<uint16_t>(l_enc.m_nPredictor));
            l_data.push_back(static_cast<char>(l_enc.m_nIndex));
            l_data.push_back('\0');
        }
        // Groups of 8 frames; a short last group is padded with silence codes.
        for (size_t l_nGroup = 1; l_nGroup < l_nInBlock; l_nGroup += 8) {
            for (uint16_t c = 0; c < a_nChannels; ++c) {
                uint8_t l_aBytes[4] = {0, 0, 0, 0};
                for (size_t i = 0; i < 8; ++i) {
                    const size_t l_nFrame = l_nStart + l_nGroup + i;
                    // Past the last frame the predictor is fed back as the sample, so the
                    // difference is 0 and so is the code.
                    const int l_nSample = l_nGroup + i < l_nInBlock ? a_samples[l_nFrame * a_nChannels + c]
                                                                    : l_encoders[c].m_nPredictor;
                    const uint8_t l_nCode = l_encoders[c].Encode(l_nSample);
                    // The earlier sample of each pair goes into the low four bits.
                    l_aBytes[i / 2] |= static_cast<uint8_t>((i & 1) ? (l_nCode << 4) : l_nCode);
                }
                l_data.append(reinterpret_cast<const char*>(l_aBytes), 4);
            }
        }
    }
    std::string l_extra;
    // The format extension: its length of 2 bytes, then the frames per block.
    AppendU16(l_extra, 2);
    AppendU16(l_extra, static_cast<uint16_t>(l_nPerBlock));
    return Riff(17, a_nChannels, a_nRate, a_nRate * a_nBlockAlign / l_nPerBlock, a_nBlockAlign, 4, l_extra, l_data);
}

std::vector<int16_t> SineSamples(uint32_t a_nFrames, uint16_t a_nChannels, uint32_t a_nRate, double a_fFrequency,
                                 double a_fAmplitude)
{
    std::vector<int16_t> l_samples;
    l_samples.reserve(size_t{a_nFrames} * a_nChannels);
    for (uint32_t i = 0; i < a_nFrames; ++i) {
        const double l_fValue = a_fAmplitude * std::sin(2.0 * 3.14159265358979323846 * a_fFrequency * i / a_nRate);
        for (uint16_t c = 0; c < a_nChannels; ++c) {
            l_samples.push_back(static_cast<int16_t>(std::lround(l_fValue)));
        }
    }
    return l_samples;
}

}  // namespace qdv::test
