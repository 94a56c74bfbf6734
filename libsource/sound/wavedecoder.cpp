// Stream decoders of wave files: the whole file is held in memory (ambience files are short loops)
// and read through our RIFF reader; PCM is converted to 16 bits, IMA ADPCM decoded a block at a
// time. A file that is not a wave is tried as MP3.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "sound/sounddecoder.h"
#include "tavbase/tavadpcm.h"
#include "tavbase/tavwaveinfo.h"

namespace qdv::sound {
namespace {

// The largest wave file a stream holds in memory.
constexpr int64_t kMaxWaveFileSize = 256 * 1024 * 1024;

// Takes over the bytes of a whole wave file and decodes from them. Open must succeed before the
// other methods are used, as it fills m_info and the frame counts they divide by. PCM keeps its
// place as a frame number; IMA ADPCM keeps the offset of the next block plus a position inside the
// decoded one.
class CWaveDecoder : public CSoundDecoder {
public:
    explicit CWaveDecoder(std::vector<uint8_t> a_image) : m_image(std::move(a_image)) {}

    bool Open()
    {
        // The size is tested before it is narrowed to 32 bits, so the cast keeps its value.
        if (m_image.size() > 0xFFFFFFFFu ||
            !TavGetWaveInfo(m_image.data(), static_cast<uint32_t>(m_image.size()), m_info) ||
            m_info.m_nChannels > 2) {
            return false;
        }
        if (m_info.m_nFormat == TAV_WAVE_FORMAT_PCM) {
            // Only whole frames count: 16-bit stereo has 2 * 2 = 4 bytes a frame, so 4003 bytes of
            // data make 1000 frames and the last 3 bytes are not played.
            m_nFrameBytes = m_info.m_nChannels * (m_info.m_nBits / 8u);
            m_nTotalFrames = m_info.m_nDataLength / m_nFrameBytes;
            return true;
        }
        if (m_info.m_nFormat == TAV_WAVE_FORMAT_IMA_ADPCM) {
            m_nPerBlock = TavImaAdpcmSamplesPerBlock(m_info.m_nBlockSize, m_info.m_nChannels);
            // The wave's own count may lower the frames taken from a block but not raise them
            // above what the block size gives; 0 is ignored.
            if (m_info.m_nSamplesPerBlock != 0 && m_info.m_nSamplesPerBlock < m_nPerBlock) {
                m_nPerBlock = m_info.m_nSamplesPerBlock;
            }
            // Seek divides by this count, so zero is refused here.
            return m_nPerBlock != 0;
        }
        return false;
    }

    uint16_t GetChannels() const override { return m_info.m_nChannels; }
    uint32_t GetRate() const override { return m_info.m_nRate; }

    uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) override
    {
        return m_info.m_nFormat == TAV_WAVE_FORMAT_PCM ? ReadPcm(r_pFrames, a_nFrames) : ReadAdpcm(r_pFrames, a_nFrames);
    }

    // A PCM frame past the end is clamped to the end. For ADPCM the position is split: with 505
    // frames and 256 bytes a block, frame 1200 lies in block 2, so decoding restarts at offset 512
    // and drops 190 frames.
    bool Seek(int64_t a_nFrame) override
    {
        if (a_nFrame < 0) {
            return false;
        }
        if (m_info.m_nFormat == TAV_WAVE_FORMAT_PCM) {
            m_nFrame = static_cast<uint64_t>(a_nFrame) < m_nTotalFrames ? static_cast<uint64_t>(a_nFrame) : m_nTotalFrames;
            return true;
        }
        // Decode from the start of the block that holds the frame and drop the frames before it.
        m_nBlockOffset = static_cast<uint64_t>(a_nFrame) / m_nPerBlock * m_info.m_nBlockSize;
        // The empty block makes the next ReadAdpcm decode at the new offset instead of going on
        // with the old samples.
        m_block.clear();
        m_nBlockPos = 0;
        m_nSkip = static_cast<uint32_t>(static_cast<uint64_t>(a_nFrame) % m_nPerBlock);
        return true;
    }

private:
    uint32_t ReadPcm(int16_t* r_pFrames, uint32_t a_nFrames)
    {
        uint32_t l_nDone = 0;
        for (; l_nDone < a_nFrames && m_nFrame < m_nTotalFrames; ++l_nDone, ++m_nFrame) {
            const uint8_t* l_pFrame = m_info.m_pData + m_nFrame * m_nFrameBytes;
            for (uint16_t c = 0; c < m_info.m_nChannels; ++c) {
                int16_t l_nSample;
                if (m_info.m_nBits == 8) {
                    // 8-bit samples are unsigned with silence at 128: 0 becomes -32768, 128
                    // becomes 0 and 255 becomes 32512.
                    l_nSample = static_cast<int16_t>((l_pFrame[c] - 128) * 256);
                } else {
                    // The bytes are joined low byte first, so neither alignment nor the host's
                    // byte order matters: 0x34 0x12 gives 0x1234.
                    l_nSample = static_cast<int16_t>(l_pFrame[2 * c] | (l_pFrame[2 * c + 1] << 8));
                }
                r_pFrames[l_nDone * m_info.m_nChannels + c] = l_nSample;
            }
        }
        return l_nDone;
    }

    uint32_t ReadAdpcm(int16_t* r_pFrames, uint32_t a_nFrames)
    {
        uint32_t l_nDone = 0;
        while (l_nDone < a_nFrames) {
            // The block's size counts samples of all channels while the position counts frames,
            // hence the division. An empty block counts as used up.
            if (m_nBlockPos >= m_block.size() / m_info.m_nChannels) {
                if (m_nBlockOffset >= m_info.m_nDataLength) {
                    break;
                }
                // The last block may be short: 600 bytes of data in blocks of 256 leave 88 bytes
                // at offset 512.
                const uint32_t l_nBytes = static_cast<uint32_t>(
                    std::min<uint64_t>(m_info.m_nBlockSize, m_info.m_nDataLength - m_nBlockOffset));
                m_block.resize(size_t{m_nPerBlock} * m_info.m_nChannels);
                const uint32_t l_nGot = TavDecodeImaAdpcmBlock(m_info.m_pData + m_nBlockOffset, l_nBytes,
                                                               m_info.m_nChannels, m_block.data(), m_nPerBlock);
                // Cut to the frames really decoded, so the test above does not run on into the
                // zeros that resize put there.
                m_block.resize(size_t{l_nGot} * m_info.m_nChannels);
                m_nBlockOffset += m_info.m_nBlockSize;
                // A skip left by Seek applies to this block only. If it reaches past the decoded
                // frames, the block counts as used up and the loop goes on to the next one.
                m_nBlockPos = m_nSkip < l_nGot ? m_nSkip : l_nGot;
                m_nSkip = 0;
                continue;
            }
            for (uint16_t c = 0; c < m_info.m_nChannels; ++c) {
                r_pFrames[l_nDone * m_info.m_nChannels + c] = m_block[m_nBlockPos * m_info.m_nChannels + c];
            }
            ++m_nBlockPos;
            ++l_nDone;
        }
        return l_nDone;
    }

    // m_info.m_pData is read as a pointer into these bytes, so they must stay unchanged after
    // Open.
    std::vector<uint8_t> m_image;
    CTavWaveInfo m_info;
    // PCM
    uint32_t m_nFrameBytes = 0;
    uint64_t m_nTotalFrames = 0;
    uint64_t m_nFrame = 0;
    // IMA ADPCM: the decoded block and the read position in it, in frames.
    uint32_t m_nPerBlock = 0;
    uint64_t m_nBlockOffset = 0;
    std::vector<int16_t> m_block;
    size_t m_nBlockPos = 0;
    uint32_t m_nSkip = 0;
};

// A decoder that owns the file descriptor its MP3 decoder reads.
class CFileMp3Decoder : public CSoundDecoder {
public:
    CFileMp3Decoder(int a_nFd, std::unique_ptr<CSoundDecoder> a_pInner) : m_nFd(a_nFd), m_pInner(std::move(a_pInner)) {}
    ~CFileMp3Decoder() override
    {
        // The inner decoder goes first, while the descriptor it reads from is still open.
        m_pInner.reset();
        close(m_nFd);
    }
    uint16_t GetChannels() const override { return m_pInner->GetChannels(); }
    uint32_t GetRate() const override { return m_pInner->GetRate(); }
    uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) override { return m_pInner->Read(r_pFrames, a_nFrames); }
    bool Seek(int64_t a_nFrame) override { return m_pInner->Seek(a_nFrame); }

private:
    int m_nFd;
    std::unique_ptr<CSoundDecoder> m_pInner;
};

}  // namespace

std::unique_ptr<CSoundDecoder> OpenWaveMemoryDecoder(const uint8_t* a_pImage, uint32_t a_nSize)
{
    if (a_pImage == nullptr) {
        return nullptr;
    }
    // The decoder works on its own copy, so the caller may free the image after this call.
    auto l_pDecoder = std::make_unique<CWaveDecoder>(std::vector<uint8_t>(a_pImage, a_pImage + a_nSize));
    if (!l_pDecoder->Open()) {
        return nullptr;
    }
    return l_pDecoder;
}

std::unique_ptr<CSoundDecoder> OpenFileDecoder(const std::string& a_sNativePath)
{
    const int l_nFd = open(a_sNativePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (l_nFd < 0) {
        return nullptr;
    }
    const off_t l_nSize = lseek(l_nFd, 0, SEEK_END);
    if (l_nSize <= 0) {
        close(l_nFd);
        return nullptr;
    }
    uint8_t l_aHead[4] = {};
    // pread takes its own offset, so the lseek to the end above does not disturb it.
    if (pread(l_nFd, l_aHead, 4, 0) == 4 && l_aHead[0] == 'R' && l_aHead[1] == 'I' && l_aHead[2] == 'F' &&
        l_aHead[3] == 'F') {
        // A file that begins with RIFF is not tried as MP3: if it is too large, cannot be read in
        // full or is refused by Open, the result stays null.
        std::unique_ptr<CSoundDecoder> l_pResult;
        if (l_nSize <= kMaxWaveFileSize) {
            std::vector<uint8_t> l_image(static_cast<size_t>(l_nSize));
            size_t l_nGot = 0;
            while (l_nGot < l_image.size()) {
                const ssize_t l_nRead = pread(l_nFd, l_image.data() + l_nGot, l_image.size() - l_nGot,
                                              static_cast<off_t>(l_nGot));
                // An error or an early end of file leaves l_nGot short, and the test below then
                // drops the image.
                if (l_nRead <= 0) {
                    break;
                }
                l_nGot += static_cast<size_t>(l_nRead);
            }
            if (l_nGot == l_image.size()) {
                auto l_pWave = std::make_unique<CWaveDecoder>(std::move(l_image));
                if (l_pWave->Open()) {
                    l_pResult = std::move(l_pWave);
                }
            }
        }
        close(l_nFd);
        return l_pResult;
    }
    std::unique_ptr<CSoundDecoder> l_pMp3 = OpenMp3Decoder(l_nFd, 0, l_nSize);
    // Until CFileMp3Decoder takes the descriptor over, closing it is this function's duty.
    if (l_pMp3 == nullptr) {
        close(l_nFd);
        return nullptr;
    }
    return std::make_unique<CFileMp3Decoder>(l_nFd, std::move(l_pMp3));
}

}  // namespace qdv::sound
