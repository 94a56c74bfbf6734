// MP3 decoding over libmpg123. The decoder reads its bytes through our own reader callbacks, from
// a region of an open file or from memory, so that a music file can be decoded from an offset
// inside it (the music files carry a header in front of their MP3 data) and a wave resource from
// the block the resource manager read. Output is always 16-bit signed PCM at the stream's rate.
#include <mpg123.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "sound/sounddecoder.h"

namespace qdv::sound {
namespace {

// Where the MP3 bytes come from: a file region or a block of memory, with a read position.
struct ByteSource {
    int m_nFd = -1;
    int64_t m_nBase = 0;
    const uint8_t* m_pMemory = nullptr;
    int64_t m_nLength = 0;
    int64_t m_nPosition = 0;
};

mpg123_ssize_t ReadSource(void* a_pHandle, void* r_pBuffer, size_t a_nCount)
{
    ByteSource* l_pSource = static_cast<ByteSource*>(a_pHandle);
    const int64_t l_nLeft = l_pSource->m_nLength - l_pSource->m_nPosition;
    const size_t l_nTake = l_nLeft <= 0 ? 0 : (static_cast<uint64_t>(l_nLeft) < a_nCount ? static_cast<size_t>(l_nLeft) : a_nCount);
    if (l_nTake == 0) {
        return 0;
    }
    if (l_pSource->m_pMemory != nullptr) {
        std::memcpy(r_pBuffer, l_pSource->m_pMemory + l_pSource->m_nPosition, l_nTake);
        l_pSource->m_nPosition += static_cast<int64_t>(l_nTake);
        return static_cast<mpg123_ssize_t>(l_nTake);
    }
    ssize_t l_nRead;
    do {
        l_nRead = pread(l_pSource->m_nFd, r_pBuffer, l_nTake, l_pSource->m_nBase + l_pSource->m_nPosition);
    } while (l_nRead < 0 && errno == EINTR);
    if (l_nRead < 0) {
        return -1;
    }
    l_pSource->m_nPosition += l_nRead;
    return l_nRead;
}

off_t SeekSource(void* a_pHandle, off_t a_nOffset, int a_nWhence)
{
    ByteSource* l_pSource = static_cast<ByteSource*>(a_pHandle);
    int64_t l_nTarget = a_nOffset;
    if (a_nWhence == SEEK_CUR) {
        l_nTarget += l_pSource->m_nPosition;
    } else if (a_nWhence == SEEK_END) {
        l_nTarget += l_pSource->m_nLength;
    } else if (a_nWhence != SEEK_SET) {
        return -1;
    }
    if (l_nTarget < 0 || l_nTarget > l_pSource->m_nLength) {
        return -1;
    }
    l_pSource->m_nPosition = l_nTarget;
    return static_cast<off_t>(l_nTarget);
}

class CMpg123Decoder : public CSoundDecoder {
public:
    explicit CMpg123Decoder(const ByteSource& a_source) : m_source(a_source) {}
    ~CMpg123Decoder() override
    {
        if (m_pHandle != nullptr) {
            mpg123_close(m_pHandle);
            mpg123_delete(m_pHandle);
        }
    }
    CMpg123Decoder(const CMpg123Decoder&) = delete;
    CMpg123Decoder& operator=(const CMpg123Decoder&) = delete;

    bool Open()
    {
        int l_nError = MPG123_OK;
        m_pHandle = mpg123_new(nullptr, &l_nError);
        if (m_pHandle == nullptr) {
            return false;
        }
        // No stitched streams: the output format stays the first frame's, so the library never
        // has to change its buffers under a stream that changes its headers half-way. The
        // library's own handling of such streams writes decoded samples outside its buffers on
        // damaged input (the fuzz seeds stitched_stream_*.mp3 are streams of that kind); with
        // this flag it ends the stream at the change instead.
        mpg123_param(m_pHandle, MPG123_FLAGS, MPG123_QUIET | MPG123_NO_FRANKENSTEIN, 0.0);
        // Every rate, mono or stereo, but only 16-bit signed samples.
        mpg123_format_none(m_pHandle);
        const long* l_pRates = nullptr;
        size_t l_nRates = 0;
        mpg123_rates(&l_pRates, &l_nRates);
        for (size_t i = 0; i < l_nRates; ++i) {
            mpg123_format(m_pHandle, l_pRates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
        }
        if (mpg123_replace_reader_handle(m_pHandle, ReadSource, SeekSource, nullptr) != MPG123_OK ||
            mpg123_open_handle(m_pHandle, &m_source) != MPG123_OK) {
            return false;
        }
        long l_nRate = 0;
        int l_nChannels = 0;
        int l_nEncoding = 0;
        if (mpg123_getformat(m_pHandle, &l_nRate, &l_nChannels, &l_nEncoding) != MPG123_OK || l_nRate <= 0 ||
            l_nChannels < 1 || l_nChannels > 2 || l_nEncoding != MPG123_ENC_SIGNED_16) {
            return false;
        }
        // The format stays fixed from here on, whatever later frames say.
        mpg123_format_none(m_pHandle);
        mpg123_format(m_pHandle, l_nRate, l_nChannels, MPG123_ENC_SIGNED_16);
        m_nRate = static_cast<uint32_t>(l_nRate);
        m_nChannels = static_cast<uint16_t>(l_nChannels);
        return true;
    }

    uint16_t GetChannels() const override { return m_nChannels; }
    uint32_t GetRate() const override { return m_nRate; }

    uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) override
    {
        const size_t l_nWanted = size_t{a_nFrames} * m_nChannels * sizeof(int16_t);
        size_t l_nGot = 0;
        while (l_nGot < l_nWanted) {
            size_t l_nDone = 0;
            const int l_nResult = mpg123_read(m_pHandle, reinterpret_cast<unsigned char*>(r_pFrames) + l_nGot,
                                              l_nWanted - l_nGot, &l_nDone);
            l_nGot += l_nDone;
            if (l_nResult == MPG123_NEW_FORMAT) {
                continue;
            }
            if (l_nResult != MPG123_OK) {
                break;  // the end of the data, or a stream that cannot go on
            }
            if (l_nDone == 0) {
                break;
            }
        }
        return static_cast<uint32_t>(l_nGot / (sizeof(int16_t) * m_nChannels));
    }

    bool Seek(int64_t a_nFrame) override { return mpg123_seek(m_pHandle, static_cast<off_t>(a_nFrame), SEEK_SET) >= 0; }

private:
    ByteSource m_source;
    mpg123_handle* m_pHandle = nullptr;
    uint32_t m_nRate = 0;
    uint16_t m_nChannels = 0;
};

std::unique_ptr<CSoundDecoder> OpenSource(const ByteSource& a_source)
{
    auto l_pDecoder = std::make_unique<CMpg123Decoder>(a_source);
    if (!l_pDecoder->Open()) {
        return nullptr;
    }
    return l_pDecoder;
}

}  // namespace

std::unique_ptr<CSoundDecoder> OpenMp3Decoder(int a_nFd, int64_t a_nOffset, int64_t a_nLength)
{
    if (a_nFd < 0 || a_nOffset < 0 || a_nLength <= 0) {
        return nullptr;
    }
    ByteSource l_source;
    l_source.m_nFd = a_nFd;
    l_source.m_nBase = a_nOffset;
    l_source.m_nLength = a_nLength;
    return OpenSource(l_source);
}

uint8_t* CMpg123WaveDecoder::DecodeToWave(const uint8_t* a_pData, uint32_t a_nSize, uint32_t& r_nImageSize)
{
    r_nImageSize = 0;
    if (a_pData == nullptr || a_nSize == 0) {
        return nullptr;
    }
    ByteSource l_source;
    l_source.m_pMemory = a_pData;
    l_source.m_nLength = a_nSize;
    std::unique_ptr<CSoundDecoder> l_pDecoder = OpenSource(l_source);
    if (l_pDecoder == nullptr) {
        return nullptr;
    }
    const uint16_t l_nChannels = l_pDecoder->GetChannels();
    std::vector<int16_t> l_samples;
    std::vector<int16_t> l_chunk(4096 * size_t{l_nChannels});
    for (;;) {
        const uint32_t l_nFrames = l_pDecoder->Read(l_chunk.data(), 4096);
        if (l_nFrames == 0) {
            break;
        }
        if ((l_samples.size() + size_t{l_nFrames} * l_nChannels) * 2 > kMaxDecodedBytes - TAV_PCM_WAVE_HEADER_SIZE) {
            return nullptr;
        }
        l_samples.insert(l_samples.end(), l_chunk.begin(), l_chunk.begin() + size_t{l_nFrames} * l_nChannels);
    }
    if (l_samples.empty()) {
        return nullptr;
    }
    uint8_t* l_pImage = TavAllocPcmWave(l_nChannels, l_pDecoder->GetRate(), 16,
                                        static_cast<uint32_t>(l_samples.size() * 2), r_nImageSize);
    if (l_pImage == nullptr) {
        return nullptr;
    }
    uint8_t* l_pOut = l_pImage + TAV_PCM_WAVE_HEADER_SIZE;
    for (int16_t l_nSample : l_samples) {
        const uint16_t l_nBits = static_cast<uint16_t>(l_nSample);
        *l_pOut++ = static_cast<uint8_t>(l_nBits);
        *l_pOut++ = static_cast<uint8_t>(l_nBits >> 8);
    }
    return l_pImage;
}

}  // namespace qdv::sound
