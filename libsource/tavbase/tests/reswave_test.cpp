/*
 * Tests the wave resource, which passes plain PCM through and turns IMA ADPCM and MP3 music data
 * into a PCM image when demanded. The fixture installs a fake MP3 decoder in a class-wide slot, so
 * the music path runs without a real codec and can be checked sample by sample. Decoded waves give
 * their raw block back to the manager at once, which the tests see as size 0 and a full memory
 * budget. Malformed headers must end in a refused demand that leaves no memory charged.
 */
#include "tavbase/reswave.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "testsupport/resloadfixture.h"
#include "tavbase/tavadpcm.h"
#include "testsupport/bytes.h"
#include "testsupport/wavewriter.h"

namespace qdv::test {
namespace {

// Joins each low and high byte into a signed 16-bit sample: 0x00, 0xFF gives 0xFF00, which is
// -256. It suits 16-bit data only; an 8-bit wave would have its samples merged in pairs.
std::vector<int16_t> Samples(const CTavWaveInfo& a_info)
{
    std::vector<int16_t> l_samples(a_info.m_nDataLength / 2);
    for (size_t i = 0; i < l_samples.size(); ++i) {
        l_samples[i] = static_cast<int16_t>(a_info.m_pData[2 * i] | (a_info.m_pData[2 * i + 1] << 8));
    }
    return l_samples;
}

// Stands in for the sound library's decoder: "MP3" data is the text "mp3:" and the samples as
// bytes, each one 16-bit mono sample at 22050 Hz.
class FakeMp3Decoder : public CTavMp3Decoder {
public:
    uint8_t* DecodeToWave(const uint8_t* a_pData, uint32_t a_nSize, uint32_t& r_nImageSize) override
    {
        // The input is recorded before it is judged, so a test can see what was handed over even
        // when decoding fails.
        m_seen.assign(reinterpret_cast<const char*>(a_pData), a_nSize);
        if (a_nSize < 4 || std::memcmp(a_pData, "mp3:", 4) != 0) {
            return nullptr;
        }
        // Each byte behind the four-byte tag becomes one 16-bit sample, so 7 bytes of input give 3
        // * 2 = 6 bytes of data. The length test above keeps the subtraction from wrapping.
        uint8_t* l_pImage = TavAllocPcmWave(1, 22050, 16, (a_nSize - 4) * 2, r_nImageSize);
        for (uint32_t i = 4; i < a_nSize; ++i) {
            l_pImage[TAV_PCM_WAVE_HEADER_SIZE + 2 * (i - 4)] = a_pData[i];
            l_pImage[TAV_PCM_WAVE_HEADER_SIZE + 2 * (i - 4) + 1] = 0;
        }
        return l_pImage;
    }
    std::string m_seen;
};

class WaveTest : public ResLoadFixture {
protected:
    void SetUp() override
    {
        ResLoadFixture::SetUp();
        CResWave::SetMp3Decoder(&m_decoder);
    }
    void TearDown() override
    {
        ResLoadFixture::TearDown();
        // The slot holds a bare pointer to this fixture's member and outlives the fixture, so it
        // must be cleared. That happens after the base class has torn down, so the decoder stays
        // installed during that work.
        CResWave::SetMp3Decoder(nullptr);
    }
    CResWave* LoadWave(const std::string& a_sName, const std::string& a_bytes)
    {
        Put(a_sName + ".wav", a_bytes);
        return Load<CResWave, TAV_RESTYPE_WAV>(a_sName.c_str());
    }
    FakeMp3Decoder m_decoder;
};

TEST_F(WaveTest, PlainPcmWavesPassThroughUnchanged)
{
    const std::string l_bytes = BuildPcmWave(2, 11025, 8, {0, 256, -256, 512});
    CResWave* l_pWave = LoadWave("plain", l_bytes);
    ASSERT_NE(l_pWave, nullptr);
    EXPECT_FALSE(l_pWave->m_bDecoded);
    EXPECT_EQ(l_pWave->GetWaveSize(), l_bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(l_pWave->GetWaveData()), l_pWave->GetWaveSize()), l_bytes);
    CTavWaveInfo l_info;
    ASSERT_EQ(l_pWave->GetWaveInfo(l_info), 1);
    EXPECT_EQ(l_info.m_nChannels, 2);
    EXPECT_EQ(l_info.m_nRate, 11025u);
    EXPECT_EQ(l_info.m_nBits, 8);
    // Four samples of 8 bits take 4 bytes, which is two frames in stereo.
    EXPECT_EQ(l_info.m_nDataLength, 4u);
}

TEST_F(WaveTest, ImaAdpcmBlockDecodesToTheKnownSamples)
{
    // Predictor 0, step index 0; codes 4 7 C 0 0 0 0 0.
    const uint8_t l_aBlock[] = {0, 0, 0, 0, 0x74, 0x0C, 0, 0};
    int16_t l_aOut[9] = {};
    ASSERT_EQ(TavDecodeImaAdpcmBlock(l_aBlock, sizeof(l_aBlock), 1, l_aOut, 9), 9u);
    // The first sample is the predictor from the block header, and the eight codes give the other
    // eight. The low half of a byte comes first, so 0x74 means 4, then 7. Code 4 at step 7 adds 7;
    // code 7 at step 9 adds 1 + 9 + 4 + 2 = 16 to reach 23; code C at step 19 subtracts 21,
    // leaving 2. Each code 0 then adds an eighth of the shrinking step.
    const int16_t l_aExpected[9] = {0, 7, 23, 2, 4, 6, 8, 10, 12};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(l_aOut[i], l_aExpected[i]) << i;
    }
    // A step index beyond the table is clamped rather than read past it.
    const uint8_t l_aWild[] = {0, 0, 200, 0, 0x77, 0x77, 0x77, 0x77};
    EXPECT_EQ(TavDecodeImaAdpcmBlock(l_aWild, sizeof(l_aWild), 1, l_aOut, 9), 9u);
    // At the largest step, 32767, the first code 7 would add 61436, so the sample too is held at
    // the 16-bit maximum.
    EXPECT_EQ(l_aOut[8], 32767);
}

TEST_F(WaveTest, ImaAdpcmWavesBecomePcmAndGiveTheirBlockBackToTheBudget)
{
    // A mono block of 256 bytes holds a 4-byte header and 504 codes, which makes 505 frames, and a
    // stereo block of 512 holds 505 as well. So 505 * 3 fills its blocks, while 1200 leaves 190
    // frames for the last one and 700 leaves 195.
    struct Case {
        uint16_t m_nChannels;
        uint16_t m_nBlockAlign;
        uint32_t m_nFrames;
    };
    // Whole blocks only, and a short last block; mono and stereo.
    const Case l_cases[] = {{1, 256, 505 * 3}, {1, 256, 1200}, {2, 512, 700}};
    int l_nCase = 0;
    for (const Case& l_case : l_cases) {
        const std::vector<int16_t> l_source = SineSamples(l_case.m_nFrames, l_case.m_nChannels, 22050, 440.0, 12000.0);
        const std::string l_sName = "adpcm" + std::to_string(l_nCase++);
        CResWave* l_pWave = LoadWave(l_sName, BuildImaAdpcmWave(l_case.m_nChannels, 22050, l_case.m_nBlockAlign, l_source));
        ASSERT_NE(l_pWave, nullptr) << l_sName;
        EXPECT_TRUE(l_pWave->m_bDecoded);
        // The raw block is gone once decoding succeeded, so GetSize answers 0 and callers have to
        // use GetWaveSize.
        EXPECT_EQ(l_pWave->GetSize(), 0u);
        EXPECT_EQ(l_pWave->GetWaveSize(), l_pWave->m_nDecodedSize);
        CTavWaveInfo l_info;
        ASSERT_EQ(l_pWave->GetWaveInfo(l_info), 1);
        EXPECT_EQ(l_info.m_nFormat, TAV_WAVE_FORMAT_PCM);
        EXPECT_EQ(l_info.m_nBits, 16);
        EXPECT_EQ(l_info.m_nChannels, l_case.m_nChannels);
        const std::vector<int16_t> l_decoded = Samples(l_info);
        // The loop below indexes the decoded samples by the source's length, so a shorter result
        // must stop the test. With 1200 frames the last block needs 190: one from its header and
        // 24 groups of 8 make 193, so 1203 come out.
        ASSERT_GE(l_decoded.size(), l_source.size()) << l_sName;
        // The encoder pads the last group of 8 frames; nothing else is added.
        EXPECT_LT(l_decoded.size(), l_source.size() + 8u * l_case.m_nChannels) << l_sName;
        // After the first frames, while the step size adapts, the decoded sine follows the source.
        int l_nWorst = 0;
        for (size_t i = 16u * l_case.m_nChannels; i < l_source.size(); ++i) {
            l_nWorst = std::max(l_nWorst, std::abs(l_decoded[i] - l_source[i]));
        }
        EXPECT_LT(l_nWorst, 1500) << l_sName;
    }
    // Every read block went back; the decoded images are not charged to the budget.
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());
}

TEST_F(WaveTest, MusicFormWavesAreDecodedFromTheByteAfterTheirHeader)
{
    CResWave* l_pWave = LoadWave("voice", std::string("VMU V1.0mp3:\x01\x02\x03", 15));
    ASSERT_NE(l_pWave, nullptr);
    EXPECT_EQ(m_decoder.m_seen, std::string("mp3:\x01\x02\x03", 7));
    EXPECT_TRUE(l_pWave->m_bDecoded);
    CTavWaveInfo l_info;
    ASSERT_EQ(l_pWave->GetWaveInfo(l_info), 1);
    EXPECT_EQ(Samples(l_info), (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());

    // Released and freed: the decoded image goes with the release step.
    l_pWave->Release();
    // The list is emptied because the release was made by hand just above.
    m_demanded.clear();
    l_pWave->Dump();
    EXPECT_EQ(l_pWave->GetWaveData(), nullptr);
    EXPECT_FALSE(l_pWave->m_bDecoded);
}

TEST_F(WaveTest, WavesThatCannotBeReadAreRefused)
{
    struct Case {
        const char* m_pWhat;
        std::string m_bytes;
    };
    // The builder's 44-byte header allows patching at fixed offsets: the fmt chunk's size at 16,
    // channels at 22, block align at 32, bits per sample at 34 and the data size at 40. Here 8
    // bytes of samples are announced as 1000.
    std::string l_dataPastEnd = BuildPcmWave(1, 8000, 16, {1, 2, 3, 4});
    PutU32(l_dataPastEnd, 40, 1000);
    std::string l_fmtPastEnd = BuildPcmWave(1, 8000, 16, {1, 2});
    PutU32(l_fmtPastEnd, 16, 0x7FFFFFFF);
    std::string l_twelveBits = BuildPcmWave(1, 8000, 16, {1, 2});
    PutU16(l_twelveBits, 34, 12);
    std::string l_noChannels = BuildPcmWave(1, 8000, 16, {1, 2});
    PutU16(l_noChannels, 22, 0);
    std::string l_tinyBlocks = BuildImaAdpcmWave(1, 8000, 256, std::vector<int16_t>(600, 0));
    PutU16(l_tinyBlocks, 32, 2);  // a block align that cannot hold a block header
    const Case l_cases[] = {
        {"not RIFF", "RIFX" + BuildPcmWave(1, 8000, 16, {1}).substr(4)},
        {"data chunk past the end", l_dataPastEnd},
        {"fmt chunk past the end", l_fmtPastEnd},
        {"12-bit PCM", l_twelveBits},
        {"no channels", l_noChannels},
        {"IMA ADPCM blocks too small", l_tinyBlocks},
        {"music form without MP3 audio", "VMU V1.0garbage"},
        {"music header alone", "VMU V1.0"},
    };
    for (const Case& l_case : l_cases) {
        Put("bad.wav", l_case.m_bytes);
        CResWave* l_pWave = Attach<CResWave, TAV_RESTYPE_WAV>("bad");
        ASSERT_NE(l_pWave, nullptr);
        EXPECT_EQ(l_pWave->Demand(), nullptr) << l_case.m_pWhat;
        EXPECT_FALSE(l_pWave->m_bParsed) << l_case.m_pWhat;
    }
    EXPECT_EQ(ResMan().GetAvailableMemory(), ResMan().GetMemoryBudget());

    // The same kind of data decodes while a decoder is installed, so the missing decoder alone
    // causes this refusal, and the log has to say so.
    CResWave::SetMp3Decoder(nullptr);
    Put("music.wav", "VMU V1.0mp3:\x01");
    EXPECT_EQ((Load<CResWave, TAV_RESTYPE_WAV>("music")), nullptr);
    EXPECT_NE(Log().find("no MP3 decoder is installed"), std::string::npos);
}

}  // namespace
}  // namespace qdv::test
