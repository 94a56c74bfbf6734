/*
 * Decodes movie files with FFmpeg and gives out picture and sound through two independent objects.
 * OpenMovie opens the container, sets up the video decoder and hands both to a movie object that
 * keeps the current frame and the one after it decoded. The caller polls Wait until the current
 * frame is due, copies it out and then calls NextFrame. OpenAudio opens the same path a second
 * time, so reading sound never moves the picture's place in the container. The objects do no
 * locking, so calls on one of them must not overlap.
 */
#include "platform/movie.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/os.h"

namespace qdv::movie {

namespace {

// Timestamps that jump backwards or further than this between two frames come from a damaged
// file; the frame then follows its predecessor at the movie's frame rate.
constexpr int64_t kMaxFrameGapMs = 10000;
// Sound beyond either limit is treated as no usable track; OpenAudioTrack checks both before it
// sets up the resampler.
constexpr int32_t kMaxAudioChannels = 64;
constexpr int32_t kMaxAudioRate = 768000;

void QuietLibraryLog()
{
    // The library would print every complaint about a damaged file on stderr; the layer's callers
    // report what matters themselves.
    static std::once_flag s_once;
    // The level is global to the library, so one call serves every later open, even when two
    // threads open movies at the same moment.
    std::call_once(s_once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// Joins the failing step and the library's own wording for a negative result code, as in "open: No
// such file or directory".
std::string LibraryError(const char* a_pStep, int a_nCode)
{
    char l_aText[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(a_nCode, l_aText, sizeof(l_aText));
    return std::string(a_pStep) + ": " + l_aText;
}

// The library's free functions take the address of a pointer so that they can null it. Each
// deleter passes the address of its own parameter, which is enough because unique_ptr drops its
// copy itself.
struct FormatDeleter {
    void operator()(AVFormatContext* a_pContext) const { avformat_close_input(&a_pContext); }
};
struct CodecDeleter {
    void operator()(AVCodecContext* a_pContext) const { avcodec_free_context(&a_pContext); }
};
struct FrameDeleter {
    void operator()(AVFrame* a_pFrame) const { av_frame_free(&a_pFrame); }
};
struct PacketDeleter {
    void operator()(AVPacket* a_pPacket) const { av_packet_free(&a_pPacket); }
};
struct ResamplerDeleter {
    void operator()(SwrContext* a_pContext) const { swr_free(&a_pContext); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatDeleter>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecDeleter>;
using FramePtr = std::unique_ptr<AVFrame, FrameDeleter>;
using PacketPtr = std::unique_ptr<AVPacket, PacketDeleter>;
using ResamplerPtr = std::unique_ptr<SwrContext, ResamplerDeleter>;

// The file alone: the "file:" prefix keeps a colon in the name from naming a protocol, and the
// white list keeps the container from opening anything but plain files.
FormatPtr OpenContainer(const std::string& a_sPath, std::string& r_sError)
{
    QuietLibraryLog();
    AVDictionary* l_pOptions = nullptr;
    av_dict_set(&l_pOptions, "protocol_whitelist", "file", 0);
    AVFormatContext* l_pContext = nullptr;
    const std::string l_sUrl = "file:" + a_sPath;
    // On failure the library frees the context itself, so ownership passes to a FormatPtr only
    // after the result has been checked.
    const int l_nOpened = avformat_open_input(&l_pContext, l_sUrl.c_str(), nullptr, &l_pOptions);
    // Options the library did not use are left in the dictionary, so it has to be freed on success
    // and on failure alike.
    av_dict_free(&l_pOptions);
    if (l_nOpened < 0) {
        r_sError = LibraryError("open", l_nOpened);
        return nullptr;
    }
    FormatPtr l_pFormat(l_pContext);
    // Reads ahead to fill in what the header leaves out, such as the frame rate. The packets read
    // here are buffered and still come out of av_read_frame later.
    const int l_nInfo = avformat_find_stream_info(l_pFormat.get(), nullptr);
    if (l_nInfo < 0) {
        r_sError = LibraryError("stream info", l_nInfo);
        return nullptr;
    }
    return l_pFormat;
}

// The decoder of the best stream of a kind; r_nStream its index.
CodecPtr OpenDecoder(AVFormatContext* a_pFormat, AVMediaType a_eType, int& r_nStream, std::string& r_sError)
{
    const AVCodec* l_pCodec = nullptr;
    // The two -1 values ask for no particular stream and no related one. Because a decoder is
    // asked for as well, streams the library cannot decode are passed over.
    r_nStream = av_find_best_stream(a_pFormat, a_eType, -1, -1, &l_pCodec, 0);
    if (r_nStream < 0 || l_pCodec == nullptr) {
        r_sError = a_eType == AVMEDIA_TYPE_VIDEO ? "no decodable video stream" : "no decodable audio stream";
        return nullptr;
    }
    CodecPtr l_pDecoder(avcodec_alloc_context3(l_pCodec));
    if (l_pDecoder == nullptr) {
        r_sError = "out of memory";
        return nullptr;
    }
    // The decoder needs the container's parameters, such as size, sample format and codec setup
    // data, before it is opened; without them many codecs cannot start.
    int l_nResult = avcodec_parameters_to_context(l_pDecoder.get(), a_pFormat->streams[r_nStream]->codecpar);
    if (l_nResult >= 0) {
        // One thread: frames come out in the order asked for, and nothing runs behind the game's back.
        l_pDecoder->thread_count = 1;
        l_nResult = avcodec_open2(l_pDecoder.get(), l_pCodec, nullptr);
    }
    if (l_nResult < 0) {
        r_sError = LibraryError("decoder", l_nResult);
        return nullptr;
    }
    return l_pDecoder;
}

// Packets of one stream into its decoder until a frame comes out; false at the end of the stream
// or on a damaged packet.
class StreamDecoder {
public:
    // Takes over container and decoder together, so the stream that Stream() returns lives as long
    // as this object. A failed packet allocation shows only through IsReady, which has to be
    // checked before Receive.
    StreamDecoder(FormatPtr a_pFormat, CodecPtr a_pDecoder, int a_nStream)
        : m_pFormat(std::move(a_pFormat)), m_pDecoder(std::move(a_pDecoder)), m_nStream(a_nStream),
          m_pPacket(av_packet_alloc())
    {
    }

    bool IsReady() const { return m_pPacket != nullptr; }
    AVCodecContext* Decoder() const { return m_pDecoder.get(); }
    AVStream* Stream() const { return m_pFormat->streams[m_nStream]; }

    bool Receive(AVFrame* r_pFrame)
    {
        // The decoder is asked for a frame before any packet is read, because one packet may give
        // several frames or none at all.
        for (;;) {
            const int l_nReceived = avcodec_receive_frame(m_pDecoder.get(), r_pFrame);
            if (l_nReceived == 0) {
                return true;
            }
            // Only EAGAIN asks for more input; the end of the stream and decoding errors stop
            // here. After draining there is no input left to give, so the flag keeps the loop from
            // reading on.
            if (l_nReceived != AVERROR(EAGAIN) || m_bDrained) {
                return false;
            }
            const int l_nRead = av_read_frame(m_pFormat.get(), m_pPacket.get());
            // A read error is taken like the end of the file, so frames the decoder still holds
            // come out of a cut-off movie too.
            if (l_nRead < 0) {
                // The end of the file: what the decoder still holds comes out next.
                m_bDrained = true;
                avcodec_send_packet(m_pDecoder.get(), nullptr);
                continue;
            }
            // Packets of other streams are dropped for good, which is why picture and sound cannot
            // share one container.
            if (m_pPacket->stream_index != m_nStream) {
                av_packet_unref(m_pPacket.get());
                continue;
            }
            // The decoder has just asked for input, so a negative result means that it rejects the
            // packet, not that its queue is full.
            const int l_nSent = avcodec_send_packet(m_pDecoder.get(), m_pPacket.get());
            av_packet_unref(m_pPacket.get());
            if (l_nSent < 0) {
                return false;
            }
        }
    }

private:
    FormatPtr m_pFormat;
    CodecPtr m_pDecoder;
    int m_nStream;
    PacketPtr m_pPacket;
    // Set when the null packet goes in; after that the decoder takes no further packets.
    bool m_bDrained = false;
};

// Gives the sound as interleaved 16-bit samples at the stream's own rate. Converted samples wait
// in m_aPending, since a decoded frame seldom has just the length the caller asks for.
class FFmpegAudio final : public MovieAudio {
public:
    FFmpegAudio(StreamDecoder a_decoder, ResamplerPtr a_pResampler, uint16_t a_nChannels, uint32_t a_nRate)
        : m_decoder(std::move(a_decoder)), m_pResampler(std::move(a_pResampler)), m_pFrame(av_frame_alloc()),
          m_nChannels(a_nChannels), m_nRate(a_nRate)
    {
    }

    bool IsReady() const { return m_pFrame != nullptr && m_decoder.IsReady(); }
    uint16_t GetChannels() const override { return m_nChannels; }
    uint32_t GetRate() const override { return m_nRate; }

    // Counts are sample frames, one sample for each channel, so r_pFrames needs room for a_nFrames
    // times the channel count. With 700 stereo frames asked for and 576 pending, the first pass
    // copies 1152 samples and the next takes the other 124 frames after a refill. A result below
    // a_nFrames means the sound has ended.
    uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) override
    {
        uint32_t l_nDone = 0;
        while (l_nDone < a_nFrames) {
            const size_t l_nHeld = (m_aPending.size() - m_nPendingRead) / m_nChannels;
            if (l_nHeld == 0) {
                if (!Refill()) {
                    break;
                }
                // Refill may succeed with nothing pending, when a frame gave no output yet, so the
                // count is taken again rather than assumed.
                continue;
            }
            const size_t l_nTake = std::min<size_t>(l_nHeld, a_nFrames - l_nDone);
            std::memcpy(r_pFrames + static_cast<size_t>(l_nDone) * m_nChannels, m_aPending.data() + m_nPendingRead,
                        l_nTake * m_nChannels * sizeof(int16_t));
            m_nPendingRead += l_nTake * m_nChannels;
            l_nDone += static_cast<uint32_t>(l_nTake);
        }
        return l_nDone;
    }

private:
    // Converts the next decoded frame (or, at the end, what the resampler still holds) into the
    // pending samples; false when nothing more comes.
    bool Refill()
    {
        // Read comes here only when every pending sample has been used, so clearing loses nothing.
        m_aPending.clear();
        m_nPendingRead = 0;
        if (m_bEnded) {
            return false;
        }
        // A damaged packet looks like the end of the stream here: the resampler is flushed and no
        // further decoding is tried.
        const bool l_bFrame = m_decoder.Receive(m_pFrame.get());
        const int l_nIn = l_bFrame ? m_pFrame->nb_samples : 0;
        const int l_nRoom = swr_get_out_samples(m_pResampler.get(), l_nIn);
        if (l_nRoom < 0) {
            m_bEnded = true;
            return false;
        }
        // One sample frame more than the library's upper bound, so there is always a buffer to
        // point at. A bound of 1024 in stereo gives 2050 samples, matching the 1025 frames offered
        // to swr_convert.
        m_aPending.resize(static_cast<size_t>(l_nRoom) * m_nChannels + m_nChannels);
        uint8_t* l_pOut = reinterpret_cast<uint8_t*>(m_aPending.data());
        // Interleaved output needs a single plane. The input goes through extended_data because
        // planar sound may have more channels than the frame's fixed array has entries; a null
        // input flushes what is buffered.
        const int l_nOut =
            swr_convert(m_pResampler.get(), &l_pOut, l_nRoom + 1,
                        l_bFrame ? const_cast<const uint8_t**>(m_pFrame->extended_data) : nullptr, l_nIn);
        if (l_bFrame) {
            av_frame_unref(m_pFrame.get());
        } else {
            m_bEnded = true;
        }
        // No output, or a frame that fails to convert, costs only that frame: true sends Read back
        // for the next one until m_bEnded is set.
        if (l_nOut <= 0) {
            m_aPending.clear();
            return !m_bEnded;
        }
        m_aPending.resize(static_cast<size_t>(l_nOut) * m_nChannels);
        return true;
    }

    StreamDecoder m_decoder;
    ResamplerPtr m_pResampler;
    FramePtr m_pFrame;
    uint16_t m_nChannels;
    uint32_t m_nRate;
    std::vector<int16_t> m_aPending;
    // Counts single samples, not sample frames, and stays a multiple of m_nChannels.
    size_t m_nPendingRead = 0;
    bool m_bEnded = false;
};

// Null stands for a movie without sound and for any failure alike; the error text is not passed
// on.
std::unique_ptr<MovieAudio> OpenAudioTrack(const std::string& a_sPath)
{
    std::string l_sError;
    FormatPtr l_pFormat = OpenContainer(a_sPath, l_sError);
    if (l_pFormat == nullptr) {
        return nullptr;
    }
    int l_nStream = -1;
    CodecPtr l_pDecoder = OpenDecoder(l_pFormat.get(), AVMEDIA_TYPE_AUDIO, l_nStream, l_sError);
    if (l_pDecoder == nullptr) {
        return nullptr;
    }
    const int l_nInChannels = l_pDecoder->ch_layout.nb_channels;
    const int l_nRate = l_pDecoder->sample_rate;
    if (l_nInChannels < 1 || l_nInChannels > kMaxAudioChannels || l_nRate < 1 || l_nRate > kMaxAudioRate) {
        return nullptr;
    }
    // Mono stays mono and everything wider is mixed down to two channels, so six channels come out
    // as stereo.
    const uint16_t l_nChannels = l_nInChannels == 1 ? 1 : 2;
    AVChannelLayout l_outLayout;
    av_channel_layout_default(&l_outLayout, l_nChannels);
    SwrContext* l_pRaw = nullptr;
    // Input and output rate are the same, so only sample format and channel layout change and the
    // timing stays as it was.
    if (swr_alloc_set_opts2(&l_pRaw, &l_outLayout, AV_SAMPLE_FMT_S16, l_nRate, &l_pDecoder->ch_layout,
                            l_pDecoder->sample_fmt, l_nRate, 0, nullptr) < 0) {
        swr_free(&l_pRaw);
        return nullptr;
    }
    ResamplerPtr l_pResampler(l_pRaw);
    if (swr_init(l_pResampler.get()) < 0) {
        return nullptr;
    }
    // The decoder is moved away here, so its layout, format and rate have to be read before this
    // point.
    auto l_pAudio = std::make_unique<FFmpegAudio>(StreamDecoder(std::move(l_pFormat), std::move(l_pDecoder), l_nStream),
                                                  std::move(l_pResampler), l_nChannels, static_cast<uint32_t>(l_nRate));
    if (!l_pAudio->IsReady()) {
        return nullptr;
    }
    return l_pAudio;
}

// Holds m_pCurrent, the frame on show, and m_pNext, decoded ahead of time; the look-ahead lets
// IsLastFrame answer before the caller steps on. All times are milliseconds from the first frame.
class FFmpegMovie final : public Movie {
public:
    FFmpegMovie(std::string a_sPath, StreamDecoder a_decoder, int32_t a_nWidth, int32_t a_nHeight)
        : m_sPath(std::move(a_sPath)), m_decoder(std::move(a_decoder)), m_nWidth(a_nWidth), m_nHeight(a_nHeight),
          m_pCurrent(av_frame_alloc()), m_pNext(av_frame_alloc())
    {
        // Spacing for frames without a usable timestamp: 10/1 gives 100 ms and 30000/1001 gives 33
        // ms. The lower bound of 1 keeps time moving at very high rates, and without a known rate
        // the member's default stands.
        const AVRational l_rate = av_guess_frame_rate(nullptr, m_decoder.Stream(), nullptr);
        if (l_rate.num > 0 && l_rate.den > 0) {
            m_nFrameMs = std::clamp<int64_t>(av_rescale(1000, l_rate.den, l_rate.num), 1, kMaxFrameGapMs);
        }
    }

    // The scaler is made on the first CopyFrame; sws_freeContext accepts the null left when no
    // frame was ever copied.
    ~FFmpegMovie() override { sws_freeContext(m_pScaler); }

    // Decodes the first two frames; false when not even the first one decodes.
    bool Start()
    {
        // Decoding comes last because Receive uses packet and frame without checking them. Until
        // this has succeeded there is no picture for CopyFrame to read.
        if (m_pCurrent == nullptr || m_pNext == nullptr || !m_decoder.IsReady() || !DecodeInto(m_pCurrent.get())) {
            return false;
        }
        // The first timestamp is the zero point, so a stream that begins at 5000 ms still shows
        // its first frame at once. If it is unknown, FrameTime goes by the frame rate alone.
        m_nFirstPts = m_pCurrent->best_effort_timestamp;
        m_nCurrentMs = 0;
        m_bHasNext = DecodeInto(m_pNext.get());
        m_nNextMs = m_bHasNext ? FrameTime(m_pNext.get(), m_nCurrentMs) : 0;
        return true;
    }

    int32_t GetWidth() const override { return m_nWidth; }
    int32_t GetHeight() const override { return m_nHeight; }
    uint32_t GetFrameNumber() const override { return m_nFrame; }
    bool IsLastFrame() const override { return !m_bHasNext; }

    // True while the current frame is not yet due or the movie is paused. The first call starts
    // the clock, so the time between opening and first showing does not count.
    bool Wait() override
    {
        const uint32_t l_nNow = qdv::os::GetClock().TickCount();
        if (!m_bClockStarted) {
            m_bClockStarted = true;
            m_nStartTick = l_nNow;
        }
        if (m_bPaused) {
            return true;
        }
        // Unsigned subtraction survives the wrap of the 32-bit tick count: from 0xFFFFFFF0 to
        // 0x00000010 gives 32 ms.
        return static_cast<int64_t>(static_cast<uint32_t>(l_nNow - m_nStartTick)) < m_nCurrentMs;
    }

    // a_nPitch is the byte distance from one row to the next and may be negative, with r_pPixels
    // then at the last row in memory. If no scaler can be made, the caller's pixels stay as they
    // were.
    void CopyFrame(uint8_t* r_pPixels, int32_t a_nPitch, PixelLayout a_eLayout) override
    {
        const AVPixelFormat l_eOut = a_eLayout == PixelLayout::kRGBA32 ? AV_PIX_FMT_RGBA : AV_PIX_FMT_RGB565;
        const int l_nBytes = a_eLayout == PixelLayout::kRGBA32 ? 4 : 2;
        // Returns the same scaler while size and formats agree and replaces it otherwise, so a
        // pixel format that changes midway is followed. Size in and out is equal, so only the
        // colours are converted.
        m_pScaler = sws_getCachedContext(m_pScaler, m_nWidth, m_nHeight, static_cast<AVPixelFormat>(m_pCurrent->format),
                                         m_nWidth, m_nHeight, l_eOut, SWS_POINT, nullptr, nullptr, nullptr);
        const size_t l_nRowBytes = static_cast<size_t>(m_nWidth) * static_cast<size_t>(l_nBytes);
        if (m_pScaler == nullptr) {
            return;
        }
        // Converted at a pitch of the scaler's own choosing, then copied row by row in the
        // caller's order.
        m_aConverted.assign(l_nRowBytes * static_cast<size_t>(m_nHeight), 0);
        uint8_t* l_apOut[4] = {m_aConverted.data(), nullptr, nullptr, nullptr};
        int l_anPitch[4] = {static_cast<int>(l_nRowBytes), 0, 0, 0};
        sws_scale(m_pScaler, m_pCurrent->data, m_pCurrent->linesize, 0, m_nHeight, l_apOut, l_anPitch);
        for (int32_t y = 0; y < m_nHeight; ++y) {
            // The signed product lets a negative pitch step backwards through the caller's buffer.
            std::memcpy(r_pPixels + static_cast<ptrdiff_t>(y) * a_nPitch,
                        m_aConverted.data() + static_cast<size_t>(y) * l_nRowBytes, l_nRowBytes);
        }
    }

    void NextFrame() override
    {
        if (!m_bHasNext) {
            return;
        }
        // Swapping the pointers moves the decoded frame into place without copying pixels; the old
        // one is emptied and takes the next decode.
        std::swap(m_pCurrent, m_pNext);
        av_frame_unref(m_pNext.get());
        // Has to happen before FrameTime below, which measures the new frame against the one now
        // current.
        m_nCurrentMs = m_nNextMs;
        ++m_nFrame;
        m_bHasNext = DecodeInto(m_pNext.get());
        m_nNextMs = m_bHasNext ? FrameTime(m_pNext.get(), m_nCurrentMs) : 0;
    }

    void Pause(bool a_bPause) override
    {
        // A second Pause(true) would otherwise move m_nPauseTick and make part of the pause count
        // as playing time.
        if (a_bPause == m_bPaused) {
            return;
        }
        const uint32_t l_nNow = qdv::os::GetClock().TickCount();
        if (a_bPause) {
            m_nPauseTick = l_nNow;
        } else {
            // The time spent paused does not count toward the frames.
            m_nStartTick += l_nNow - m_nPauseTick;
        }
        m_bPaused = a_bPause;
    }

    std::unique_ptr<MovieAudio> OpenAudio() override { return OpenAudioTrack(m_sPath); }

private:
    // A frame of the movie's own size; one of another size ends the movie as a damaged one.
    bool DecodeInto(AVFrame* r_pFrame)
    {
        if (!m_decoder.Receive(r_pFrame)) {
            return false;
        }
        // CopyFrame reads m_nHeight rows of m_nWidth pixels, so a smaller frame would be read past
        // its end.
        if (r_pFrame->width != m_nWidth || r_pFrame->height != m_nHeight || r_pFrame->format < 0) {
            av_frame_unref(r_pFrame);
            return false;
        }
        return true;
    }

    // Milliseconds from the first frame at which the frame is due.
    int64_t FrameTime(const AVFrame* a_pFrame, int64_t a_nPreviousMs) const
    {
        const int64_t l_nPts = a_pFrame->best_effort_timestamp;
        // A timestamp counts only when it is known and not before the first one. In units of a
        // tenth of a second, 3 after a first 0 gives 300 ms.
        if (l_nPts != AV_NOPTS_VALUE && m_nFirstPts != AV_NOPTS_VALUE && l_nPts >= m_nFirstPts) {
            const int64_t l_nMs =
                av_rescale_q(l_nPts - m_nFirstPts, m_decoder.Stream()->time_base, AVRational{1, 1000});
            // With the previous frame at 100 ms, 10100 is accepted, while 100 or 10101 falls back
            // to 100 plus m_nFrameMs. Due times therefore always increase.
            if (l_nMs > a_nPreviousMs && l_nMs - a_nPreviousMs <= kMaxFrameGapMs) {
                return l_nMs;
            }
        }
        return a_nPreviousMs + m_nFrameMs;
    }

    std::string m_sPath;
    StreamDecoder m_decoder;
    int32_t m_nWidth;
    int32_t m_nHeight;
    FramePtr m_pCurrent;
    FramePtr m_pNext;
    bool m_bHasNext = false;
    int64_t m_nFirstPts = AV_NOPTS_VALUE;
    int64_t m_nCurrentMs = 0;
    int64_t m_nNextMs = 0;
    int64_t m_nFrameMs = 33;
    uint32_t m_nFrame = 0;
    bool m_bClockStarted = false;
    uint32_t m_nStartTick = 0;
    bool m_bPaused = false;
    uint32_t m_nPauseTick = 0;
    SwsContext* m_pScaler = nullptr;
    std::vector<uint8_t> m_aConverted;
};

}  // namespace

// Null on failure, with the reason in r_sError; on success r_sError is left as it was and the
// first frame is already decoded.
std::unique_ptr<Movie> OpenMovie(const std::string& a_sNativePath, std::string& r_sError)
{
    FormatPtr l_pFormat = OpenContainer(a_sNativePath, r_sError);
    if (l_pFormat == nullptr) {
        return nullptr;
    }
    int l_nStream = -1;
    CodecPtr l_pDecoder = OpenDecoder(l_pFormat.get(), AVMEDIA_TYPE_VIDEO, l_nStream, r_sError);
    if (l_pDecoder == nullptr) {
        return nullptr;
    }
    const int32_t l_nWidth = l_pDecoder->width;
    const int32_t l_nHeight = l_pDecoder->height;
    // The size comes from the movie itself, so it is bounded before any buffer is sized from it.
    if (l_nWidth < 1 || l_nHeight < 1 || l_nWidth > kMaxDimension || l_nHeight > kMaxDimension) {
        r_sError = "picture size out of range";
        return nullptr;
    }
    auto l_pMovie = std::make_unique<FFmpegMovie>(
        a_sNativePath, StreamDecoder(std::move(l_pFormat), std::move(l_pDecoder), l_nStream), l_nWidth, l_nHeight);
    if (!l_pMovie->Start()) {
        r_sError = "no frame decodes";
        return nullptr;
    }
    return l_pMovie;
}

}  // namespace qdv::movie
