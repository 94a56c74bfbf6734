/*
 * Checks that PCM, IMA ADPCM and MP3 sources come out as interleaved 16-bit frames and that
 * reading after a seek yields the right remainder. ReadAll drains a decoder, and the result is
 * held against the samples put in, against the resource decoder's output or, as MP3 is lossy and
 * padded, against a range of lengths. The MP3 tests open a descriptor themselves and pass it with
 * the start and length of the region to decode.
 */
#include "sound/sounddecoder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "testsupport/mp3writer.h"
#include "tavbase/tavadpcm.h"
#include "testsupport/tempinstall.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {
namespace {

// Reads from the decoder's current position, so after a Seek it gives the remainder only. The
// chunk is counted in frames: 100 stereo frames need 200 values.
std::vector<int16_t> ReadAll(qdv::sound::CSoundDecoder& a_decoder, uint32_t a_nChunk = 100)
{
    std::vector<int16_t> l_samples;
    std::vector<int16_t> l_chunk(size_t{a_nChunk} * a_decoder.GetChannels());
    for (;;) {
        const uint32_t l_nFrames = a_decoder.Read(l_chunk.data(), a_nChunk);
        if (l_nFrames == 0) {
            return l_samples;
        }
        // A read may return less than it was asked for, and only that part of the chunk is valid.
        // 250 frames with a chunk of 100 arrive as 100, 100 and 50, and the following 0 ends the
        // loop.
        l_samples.insert(l_samples.end(), l_chunk.begin(), l_chunk.begin() + size_t{l_nFrames} * a_decoder.GetChannels());
    }
}

std::unique_ptr<qdv::sound::CSoundDecoder> WaveDecoder(const std::string& a_image)
{
    return qdv::sound::OpenWaveMemoryDecoder(reinterpret_cast<const uint8_t*>(a_image.data()),
                                            static_cast<uint32_t>(a_image.size()));
}

TEST(SoundDecoder, PcmWavesComeOutAsSixteenBitFrames)
{
    // The samples are multiples of 256, so reducing them to 8 bits and widening them again loses
    // nothing.
    auto l_pEight = WaveDecoder(BuildPcmWave(1, 8000, 8, {0, 256, -512}));
    ASSERT_NE(l_pEight, nullptr);
    EXPECT_EQ(ReadAll(*l_pEight), (std::vector<int16_t>{0, 256, -512}));
    auto l_pStereo = WaveDecoder(BuildPcmWave(2, 8000, 16, {1, -1, 2, -2, 3, -3}));
    ASSERT_NE(l_pStereo, nullptr);
    EXPECT_EQ(l_pStereo->GetChannels(), 2);
    // Seek counts frames, not values: one frame is the pair 1, -1.
    ASSERT_TRUE(l_pStereo->Seek(1));
    EXPECT_EQ(ReadAll(*l_pStereo), (std::vector<int16_t>{2, -2, 3, -3}));
    EXPECT_EQ(WaveDecoder("RIFF garbage"), nullptr);
}

TEST(SoundDecoder, ImaAdpcmWavesDecodeAsTheResourceDecoderDoesAndSeekInsideBlocks)
{
    const std::string l_image = BuildImaAdpcmWave(2, 22050, 512, SineSamples(2000, 2, 22050, 300.0, 9000.0));
    CTavWaveInfo l_info;
    ASSERT_EQ(TavGetWaveInfo(l_image.data(), static_cast<uint32_t>(l_image.size()), l_info), 1);
    uint32_t l_nSize = 0;
    uint8_t* l_pPcm = TavDecompressImaAdpcm(l_info, l_nSize);
    ASSERT_NE(l_pPcm, nullptr);
    // The decompressed image begins with a wave header, which is taken off before bytes are halved
    // into samples.
    std::vector<int16_t> l_expected((l_nSize - TAV_PCM_WAVE_HEADER_SIZE) / 2);
    for (size_t i = 0; i < l_expected.size(); ++i) {
        // Puts each sample together from its low and high byte, so the result does not depend on
        // the machine's byte order. The bytes 0x00 0x80 give 0x8000, which is -32768.
        l_expected[i] = static_cast<int16_t>(l_pPcm[44 + 2 * i] | (l_pPcm[45 + 2 * i] << 8));
    }
    std::free(l_pPcm);

    auto l_pDecoder = WaveDecoder(l_image);
    ASSERT_NE(l_pDecoder, nullptr);
    // 77 does not divide the block length of 505 frames (6 * 77 = 462, 43 short), so reads have to
    // continue across block borders.
    EXPECT_EQ(ReadAll(*l_pDecoder, 77), l_expected);
    // Frame 600 lies in the second block of 505 frames.
    ASSERT_TRUE(l_pDecoder->Seek(600));
    // Frame 600 is value 1200 in the interleaved stereo list.
    EXPECT_EQ(ReadAll(*l_pDecoder), std::vector<int16_t>(l_expected.begin() + 1200, l_expected.end()));
}

TEST(SoundDecoder, Mp3DecoderReadsARegionOfAnOpenFileAndSeeks)
{
    TempInstall l_install;
    const std::string l_mp3 = EncodeMp3(SineSamples(44100, 1, 44100, 440.0, 12000.0), 44100);
    ASSERT_FALSE(l_mp3.empty());
    // Junk on both sides of the region: only the region may reach the decoder.
    ASSERT_TRUE(l_install.WriteFile("region.bin", std::string(100, '\xFF') + l_mp3 + std::string(5000, '\xFF')));
    const int l_nFd = open(l_install.Path("region.bin").c_str(), O_RDONLY);
    ASSERT_GE(l_nFd, 0);
    {
        // The region starts at byte 100, right after the leading junk, and its length stops it
        // before the trailing 5000 bytes.
        auto l_pDecoder = qdv::sound::OpenMp3Decoder(l_nFd, 100, static_cast<int64_t>(l_mp3.size()));
        ASSERT_NE(l_pDecoder, nullptr);
        EXPECT_EQ(l_pDecoder->GetRate(), 44100u);
        EXPECT_EQ(l_pDecoder->GetChannels(), 1);
        const std::vector<int16_t> l_all = ReadAll(*l_pDecoder, 1000);
        EXPECT_GE(l_all.size(), 44100u);
        EXPECT_LE(l_all.size(), 44100u + 3 * 1152u);
        ASSERT_TRUE(l_pDecoder->Seek(20000));
        // Padding makes the full length uncertain, but a seek must be exact: precisely 20000 mono
        // frames are missing from the remainder.
        EXPECT_EQ(ReadAll(*l_pDecoder, 1000).size(), l_all.size() - 20000);
    }
    // Bytes 0 to 99 are all junk, so there is no audio to open.
    EXPECT_EQ(qdv::sound::OpenMp3Decoder(l_nFd, 0, 100), nullptr);
    close(l_nFd);
}

// A file stitched from two streams of different rates is decoded as its first stream, also after a
// seek into the second: the decoding library never has to change its output under a stream (it
// corrupted its heap on damaged streams that made it do so).
TEST(SoundDecoder, Mp3DecoderStopsWhereAStitchedStreamChangesItsRate)
{
    TempInstall l_install;
    const std::string l_first = EncodeMp3(SineSamples(22050, 1, 22050, 440.0, 12000.0), 22050);
    const std::string l_second = EncodeMp3(SineSamples(44100, 1, 44100, 300.0, 12000.0), 44100);
    ASSERT_FALSE(l_first.empty());
    ASSERT_FALSE(l_second.empty());
    ASSERT_TRUE(l_install.WriteFile("first.mp3", l_first));
    ASSERT_TRUE(l_install.WriteFile("stitched.mp3", l_first + l_second));
    // The frames of the whole file, and those after a seek past them.
    const auto l_frames = [&](const char* a_pName, size_t a_nSize, size_t& r_nAfterSeek) {
        const int l_nFd = open(l_install.Path(a_pName).c_str(), O_RDONLY);
        EXPECT_GE(l_nFd, 0);
        auto l_pDecoder = qdv::sound::OpenMp3Decoder(l_nFd, 0, static_cast<int64_t>(a_nSize));
        size_t l_nCount = 0;
        // With no decoder the count stays 0, which the lower bound on l_nFirst then reports.
        if (l_pDecoder != nullptr) {
            EXPECT_EQ(l_pDecoder->GetRate(), 22050u);
            l_nCount = ReadAll(*l_pDecoder, 1000).size();
            // The target lies 10000 frames beyond the first stream. A refused seek and a seek
            // followed by no frames both count as 0.
            r_nAfterSeek =
                l_pDecoder->Seek(static_cast<int64_t>(l_nCount) + 10000) ? ReadAll(*l_pDecoder, 1000).size() : 0;
        }
        close(l_nFd);
        return l_nCount;
    };
    size_t l_nAfterSeek = 1;
    const size_t l_nFirst = l_frames("first.mp3", l_first.size(), l_nAfterSeek);
    EXPECT_GE(l_nFirst, 22050u);
    // The call for the first file has overwritten it, so it is set to 1 again; otherwise a
    // leftover 0 could pass for the stitched file's result.
    l_nAfterSeek = 1;
    EXPECT_EQ(l_frames("stitched.mp3", l_first.size() + l_second.size(), l_nAfterSeek), l_nFirst);
    EXPECT_EQ(l_nAfterSeek, 0u);

    qdv::sound::CMpg123WaveDecoder l_whole;
    uint32_t l_nImage = 0;
    const std::string l_stitched = l_first + l_second;
    uint8_t* l_pImage = l_whole.DecodeToWave(reinterpret_cast<const uint8_t*>(l_stitched.data()),
                                             static_cast<uint32_t>(l_stitched.size()), l_nImage);
    ASSERT_NE(l_pImage, nullptr);
    std::free(l_pImage);
    // A 44-byte header and two bytes for each mono sample: 22050 samples would make 44144 bytes.
    // The memory decoder must therefore stop at the same frame as the file decoder.
    EXPECT_EQ(l_nImage, 44u + 2u * l_nFirst);
}

}  // namespace
}  // namespace qdv::test
