/*
 * Encodes 16-bit samples with LAME in one pass and returns the stream as a byte string; the music
 * file is that stream of a generated sine with eight header characters in front. A refusal by LAME
 * gives an empty stream, so the music file is then its header alone.
 */
#include "testsupport/mp3writer.h"

#include <lame/lame.h>

#include "testsupport/wavewriter.h"

namespace qdv::test {

std::string EncodeMp3(const std::vector<int16_t>& a_mono, int a_nRate)
{
    lame_t l_pLame = lame_init();
    lame_set_in_samplerate(l_pLame, a_nRate);
    lame_set_out_samplerate(l_pLame, a_nRate);
    lame_set_num_channels(l_pLame, 1);
    lame_set_mode(l_pLame, MONO);
    lame_set_brate(l_pLame, 64);
    lame_set_bWriteVbrTag(l_pLame, 0);
    if (lame_init_params(l_pLame) < 0) {
        lame_close(l_pLame);
        return {};
    }
    // LAME's worst case for one call is 1.25 bytes per sample plus 7200: 44100 samples get 62325
    // bytes.
    std::vector<unsigned char> l_out(a_mono.size() * 5 / 4 + 7200);
    std::vector<short> l_pcm(a_mono.begin(), a_mono.end());
    int l_nBytes = lame_encode_buffer(l_pLame, l_pcm.data(), l_pcm.data(), static_cast<int>(l_pcm.size()), l_out.data(),
                                      static_cast<int>(l_out.size()));
    if (l_nBytes >= 0) {
        // LAME still holds back the last frames; the flush appends them behind the bytes already
        // written.
        const int l_nFlushed = lame_encode_flush(l_pLame, l_out.data() + l_nBytes, static_cast<int>(l_out.size()) - l_nBytes);
        l_nBytes = l_nFlushed >= 0 ? l_nBytes + l_nFlushed : -1;
    }
    lame_close(l_pLame);
    return l_nBytes > 0 ? std::string(reinterpret_cast<const char*>(l_out.data()), static_cast<size_t>(l_nBytes)) : std::string();
}

std::string MusicFile(double a_fSeconds, double a_fFrequency)
{
    return "VMU V1.0" + EncodeMp3(SineSamples(static_cast<uint32_t>(44100 * a_fSeconds), 1, 44100, a_fFrequency, 12000.0), 44100);
}

}  // namespace qdv::test
