// Feeds arbitrary bytes to the sound layer's decoders, which read the wave and MP3 files of
// modules and haks: the wave reader (PCM and IMA ADPCM) over a file image in memory and over a
// file, the MP3 stream decoder over a file, and the MP3 decoder that turns a music resource into
// one wave image.
//
// Input layout: byte 0 chooses the set-up, the rest is the file.
//   bit 0  clear: a wave file: read from memory and from a file (the file decoder falls back to
//          MP3 when the bytes are no wave); set: an MP3 file: streamed from a file at the offset
//          of bits 4-7 (so that a stream inside a larger file is read as the music resources
//          are), and decoded whole into a wave image
//   bits 1-3  the seek pattern after the first pass: frame (bits * 977) and then frame 0
// Every decoder that opens has at least one channel and a rate; a read never returns more
// frames than asked for (the buffer holds exactly those, so a longer write is caught), and for a
// wave the frames read after seeking back to 0 are the frames of the first read. A decoded wave image is
// a wave the memory reader opens, with the decoder's channel count. No crash, no read outside
// the file, no leak.
//
// Files are written into a mkdtemp folder that is removed at exit. Seeds (waves and MP3 streams
// made with the test writers) are in fuzz/corpus/sound; they are remade with
//   SOUND_WRITE_SEEDS=fuzz/corpus/sound build-fuzz/fuzz/sound_fuzz -runs=0
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-sound
//   build-fuzz/fuzz/sound_fuzz -max_total_time=180 build-fuzz/corpus-sound fuzz/corpus/sound
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "sound/sounddecoder.h"
#include "testsupport/mp3writer.h"
#include "testsupport/tempinstall.h"
#include "testsupport/wavewriter.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

// At most this many frames are read per pass, so that a long sound does not hold the fuzzer.
constexpr uint32_t kMaxFrames = 1u << 18;
constexpr uint32_t kChunk = 1000;
constexpr size_t kGuard = 4096;

// Reads up to kMaxFrames frames in chunks; the samples read.
std::vector<int16_t> ReadFrames(qdv::sound::CSoundDecoder& a_decoder)
{
    const uint16_t l_nChannels = a_decoder.GetChannels();
    std::vector<int16_t> l_samples;
    uint32_t l_nTotal = 0;
    while (l_nTotal < kMaxFrames) {
        // The frames asked for and a guard behind them: the MP3 decoding library is not
        // instrumented, so a longer write is caught by the guard, not by the sanitizer.
        const size_t l_nSamples = static_cast<size_t>(kChunk) * l_nChannels;
        std::unique_ptr<int16_t[]> l_pBuffer(new int16_t[l_nSamples + kGuard]);
        std::fill(l_pBuffer.get() + l_nSamples, l_pBuffer.get() + l_nSamples + kGuard, int16_t{0x5A5A});
        const uint32_t l_nRead = a_decoder.Read(l_pBuffer.get(), kChunk);
        Check(std::all_of(l_pBuffer.get() + l_nSamples, l_pBuffer.get() + l_nSamples + kGuard,
                          [](int16_t a_nSample) { return a_nSample == 0x5A5A; }));
        Check(l_nRead <= kChunk);
        if (l_nRead == 0) {
            break;
        }
        l_samples.insert(l_samples.end(), l_pBuffer.get(),
                         l_pBuffer.get() + static_cast<size_t>(l_nRead) * l_nChannels);
        l_nTotal += l_nRead;
    }
    return l_samples;
}

// a_bRepeats: seeking back to 0 gives the first read's frames again. Wave decoders promise it;
// the MP3 decoder resynchronises a damaged stream from wherever it lands, so it is only read.
void Exercise(qdv::sound::CSoundDecoder& a_decoder, uint8_t a_nControl, bool a_bRepeats)
{
    Check(a_decoder.GetChannels() >= 1 && a_decoder.GetRate() > 0);
    const std::vector<int16_t> l_first = ReadFrames(a_decoder);
    if (a_decoder.Seek(static_cast<int64_t>((a_nControl >> 1) & 7) * 977)) {
        (void)ReadFrames(a_decoder);
    }
    if (a_decoder.Seek(0)) {
        const std::vector<int16_t> l_again = ReadFrames(a_decoder);
        Check(!a_bRepeats || l_again == l_first);
    }
}

void WriteSeeds(const std::string& a_sFolder)
{
    using namespace qdv::test;
    const auto l_write = [&](const char* a_pName, uint8_t a_nControl, const std::string& a_sBytes) {
        std::ofstream l_out(a_sFolder + "/" + a_pName, std::ios::binary);
        l_out.put(static_cast<char>(a_nControl));
        l_out << a_sBytes;
    };
    l_write("pcm16_stereo.wav", 0x04, BuildPcmWave(2, 22050, 16, SineSamples(3000, 2, 22050, 440.0, 8000.0)));
    l_write("pcm8_mono.wav", 0x02, BuildPcmWave(1, 11025, 8, SineSamples(1500, 1, 11025, 300.0, 8000.0)));
    l_write("adpcm_mono.wav", 0x06, BuildImaAdpcmWave(1, 22050, 256, SineSamples(2100, 1, 22050, 440.0, 9000.0)));
    l_write("adpcm_stereo.wav", 0x08, BuildImaAdpcmWave(2, 44100, 512, SineSamples(1900, 2, 44100, 500.0, 9000.0)));
    l_write("mono.mp3", 0x01, EncodeMp3(SineSamples(4000, 1, 22050, 440.0, 8000.0), 22050));
    const std::string l_sMusic = MusicFile(0.1);
    l_write("music.bmu", 0x81, l_sMusic);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("SOUND_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 16)) {
        return 0;
    }
    const uint8_t l_nControl = a_pData[0];
    const uint8_t* l_pFile = a_pData + 1;
    const uint32_t l_nFileSize = static_cast<uint32_t>(a_nSize - 1);
    qdv::fuzz::ScratchFolder& r_folder = qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    const std::string l_sBytes(reinterpret_cast<const char*>(l_pFile), l_nFileSize);
    Check(r_folder.install.WriteFile("sound.bin", l_sBytes));
    const std::string l_sPath = r_folder.install.Path("sound.bin");

    if ((l_nControl & 1) == 0) {
        if (auto l_pDecoder = qdv::sound::OpenWaveMemoryDecoder(l_pFile, l_nFileSize)) {
            Exercise(*l_pDecoder, l_nControl, true);
        }
        if (auto l_pDecoder = qdv::sound::OpenFileDecoder(l_sPath)) {
            // A wave file when the memory reader took the bytes; otherwise the MP3 fall-back.
            Exercise(*l_pDecoder, l_nControl, qdv::sound::OpenWaveMemoryDecoder(l_pFile, l_nFileSize) != nullptr);
        }
        return 0;
    }

    const int64_t l_nOffset = std::min<int64_t>(l_nControl >> 4, l_nFileSize);
    const int l_nFd = ::open(l_sPath.c_str(), O_RDONLY | O_CLOEXEC);
    Check(l_nFd >= 0);
    if (auto l_pDecoder = qdv::sound::OpenMp3Decoder(l_nFd, l_nOffset, l_nFileSize - l_nOffset)) {
        Exercise(*l_pDecoder, l_nControl, false);
    }
    ::close(l_nFd);

    qdv::sound::CMpg123WaveDecoder l_waveDecoder;
    uint32_t l_nImageSize = 0;
    uint8_t* l_pImage =
        l_waveDecoder.DecodeToWave(l_pFile + l_nOffset, static_cast<uint32_t>(l_nFileSize - l_nOffset), l_nImageSize);
    if (l_pImage != nullptr) {
        auto l_pWave = qdv::sound::OpenWaveMemoryDecoder(l_pImage, l_nImageSize);
        Check(l_pWave != nullptr);
        std::free(l_pImage);
    }
    return 0;
}
