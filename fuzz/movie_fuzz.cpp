// Feeds arbitrary bytes to the movie layer as a movie file of a module or the installation: the
// file is opened, every frame (up to 64) is decoded and copied out, and the sound track is read.
//
// Input layout: byte 0 chooses how frames are copied out (bit 0: 16-bit pixels, clear: 32-bit;
// bit 1: bottom row first through a negative pitch; bit 2: a pitch wider than the row); the rest
// is the file.
// Checks: an opened movie is 1 to kMaxDimension pixels on each side; frame numbers count up by
// one until the last frame, which stays; a copied frame writes exactly its rows (a guard behind
// the buffer stays untouched: the video libraries are not instrumented); a sound track has 1 or 2
// channels and a rate, and no read returns more frames than asked for or writes past them. No
// crash, no read outside the file, no leak.
//
// The file lives in a mkdtemp folder that is removed at exit. Seeds (clips made with the test's
// movie writer, with and without sound) are in fuzz/corpus/movie; they are remade with
//   MOVIE_WRITE_SEEDS=fuzz/corpus/movie build-fuzz/fuzz/movie_fuzz -runs=0
// Run it with a fresh folder first:
//   mkdir -p build-fuzz/corpus-movie
//   build-fuzz/fuzz/movie_fuzz -max_total_time=180 build-fuzz/corpus-movie fuzz/corpus/movie
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie.h"
#include "testsupport/moviewriter.h"
#include "testsupport/tempinstall.h"
#include "fuzzsupport.h"

namespace {

using qdv::fuzz::Check;

constexpr size_t kGuard = 4096;
constexpr uint8_t kGuardByte = 0xA5;

bool GuardHolds(const std::vector<uint8_t>& a_buffer, size_t a_nUsed)
{
    return std::all_of(a_buffer.begin() + static_cast<std::ptrdiff_t>(a_nUsed), a_buffer.end(),
                       [](uint8_t a_n) { return a_n == kGuardByte; });
}

void CopyFrame(qdv::movie::Movie& a_movie, uint8_t a_nControl)
{
    const bool l_bShort = (a_nControl & 1) != 0;
    const int64_t l_nRow = static_cast<int64_t>(a_movie.GetWidth()) * (l_bShort ? 2 : 4);
    const int64_t l_nPitch = l_nRow + ((a_nControl & 4) != 0 ? 12 : 0);
    const int64_t l_nHeight = a_movie.GetHeight();
    // Big pictures are decoded but not copied, so that one input does not take seconds.
    if (l_nPitch * l_nHeight > (int64_t{16} << 20)) {
        return;
    }
    const size_t l_nUsed = static_cast<size_t>(l_nPitch * l_nHeight);
    std::vector<uint8_t> l_buffer(l_nUsed + kGuard, kGuardByte);
    const auto l_eLayout = l_bShort ? qdv::movie::PixelLayout::kRGB565 : qdv::movie::PixelLayout::kRGBA32;
    if ((a_nControl & 2) != 0) {
        a_movie.CopyFrame(l_buffer.data() + l_nUsed - static_cast<size_t>(l_nPitch), -static_cast<int32_t>(l_nPitch),
                          l_eLayout);
    } else {
        a_movie.CopyFrame(l_buffer.data(), static_cast<int32_t>(l_nPitch), l_eLayout);
    }
    Check(GuardHolds(l_buffer, l_nUsed));
}

void ReadAudio(qdv::movie::Movie& a_movie)
{
    std::unique_ptr<qdv::movie::MovieAudio> l_pAudio = a_movie.OpenAudio();
    if (l_pAudio == nullptr) {
        return;
    }
    const uint16_t l_nChannels = l_pAudio->GetChannels();
    Check((l_nChannels == 1 || l_nChannels == 2) && l_pAudio->GetRate() > 0);
    constexpr uint32_t kFrames = 1024;
    uint32_t l_nTotal = 0;
    while (l_nTotal < (1u << 18)) {
        const size_t l_nUsed = static_cast<size_t>(kFrames) * l_nChannels * sizeof(int16_t);
        std::vector<uint8_t> l_buffer(l_nUsed + kGuard, kGuardByte);
        const uint32_t l_nRead = l_pAudio->Read(reinterpret_cast<int16_t*>(l_buffer.data()), kFrames);
        Check(l_nRead <= kFrames && GuardHolds(l_buffer, l_nUsed));
        if (l_nRead == 0) {
            break;
        }
        l_nTotal += l_nRead;
    }
}

void WriteSeeds(const std::string& a_sFolder)
{
    qdv::fuzz::ScratchFolder& r_folder = qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    const auto l_write = [&](const char* a_pName, uint8_t a_nControl, const qdv::test::MovieClip& a_clip) {
        std::string l_sError;
        const std::string l_sPath = r_folder.install.Path("seed.nut");
        Check(qdv::test::WriteMovieClip(l_sPath, a_clip, l_sError));
        std::ifstream l_in(l_sPath, std::ios::binary);
        const std::string l_sBytes((std::istreambuf_iterator<char>(l_in)), std::istreambuf_iterator<char>());
        std::ofstream l_out(a_sFolder + "/" + a_pName, std::ios::binary);
        l_out.put(static_cast<char>(a_nControl));
        l_out << l_sBytes;
    };
    qdv::test::MovieClip l_clip;
    l_clip.m_nWidth = 8;
    l_clip.m_nHeight = 6;
    l_clip.m_aFrames = qdv::test::SolidFrames({0xFF0000, 0x00FF00, 0x0000FF});
    l_write("silent.nut", 0x00, l_clip);
    l_clip.m_nToneHz = 440;
    l_clip.m_nChannels = 2;
    l_write("tone.nut", 0x03, l_clip);
    l_clip.m_nWidth = 5;
    l_clip.m_nHeight = 3;
    l_clip.m_nToneHz = 300;
    l_clip.m_nChannels = 1;
    l_clip.m_nSampleRate = 11025;
    l_write("odd.nut", 0x05, l_clip);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*a_pArgc*/, char*** /*a_pArgv*/)
{
    qdv::fuzz::WriteSeedsIfAsked("MOVIE_WRITE_SEEDS", WriteSeeds);
    qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* a_pData, size_t a_nSize)
{
    if (a_nSize < 1 || a_nSize > (1u << 17)) {
        return 0;
    }
    qdv::fuzz::ScratchFolder& r_folder = qdv::fuzz::Kept<qdv::fuzz::ScratchFolder>();
    Check(
        r_folder.install.WriteFile("movie.bik", std::string(reinterpret_cast<const char*>(a_pData + 1), a_nSize - 1)));
    std::string l_sError;
    std::unique_ptr<qdv::movie::Movie> l_pMovie = qdv::movie::OpenMovie(r_folder.install.Path("movie.bik"), l_sError);
    if (l_pMovie == nullptr) {
        return 0;
    }
    Check(l_pMovie->GetWidth() >= 1 && l_pMovie->GetWidth() <= qdv::movie::kMaxDimension &&
          l_pMovie->GetHeight() >= 1 && l_pMovie->GetHeight() <= qdv::movie::kMaxDimension);
    Check(l_pMovie->GetFrameNumber() == 0);
    for (uint32_t i = 0; i < 64; ++i) {
        CopyFrame(*l_pMovie, a_pData[0]);
        if (l_pMovie->IsLastFrame()) {
            l_pMovie->NextFrame();
            Check(l_pMovie->GetFrameNumber() == i && l_pMovie->IsLastFrame());
            break;
        }
        l_pMovie->NextFrame();
        Check(l_pMovie->GetFrameNumber() == i + 1);
    }
    ReadAudio(*l_pMovie);
    return 0;
}
