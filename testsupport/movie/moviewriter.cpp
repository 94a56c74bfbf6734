/*
 * Encodes a clip description into a NUT file, with FFV1 pictures and, if a tone is asked for, a
 * PCM sine track. WriteMovieClip sets up the container, encoders and streams, then opens the file
 * and writes the header, the pictures interleaved with sound, the drained remainder and the
 * trailer, in that order. Output owns the FFmpeg objects, so a failing step can simply return.
 * Both tracks share one frame and one packet, which works because Encode takes out the ready
 * packets before the next frame is filled.
 */
#include "testsupport/moviewriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

#include <algorithm>
#include <cmath>
#include <memory>

namespace qdv::test {

namespace {

// Upper limit for one sound frame. At 22050 Hz and 10 pictures a second, a picture's 2205 samples
// are split into 1024, 1024 and 157.
constexpr int kAudioFrameSamples = 1024;

std::string Failure(const char* a_pStep, int a_nCode)
{
    char l_aText[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(a_nCode, l_aText, sizeof(l_aText));
    return std::string(a_pStep) + ": " + l_aText;
}

// Owner of what one clip needs, at whatever stage the work stops: the free functions accept null.
// The streams are not freed here because they belong to m_pFormat.
struct Output {
    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pVideo = nullptr;
    AVCodecContext* m_pAudio = nullptr;
    AVStream* m_pVideoStream = nullptr;
    AVStream* m_pAudioStream = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVPacket* m_pPacket = nullptr;

    ~Output()
    {
        avcodec_free_context(&m_pVideo);
        avcodec_free_context(&m_pAudio);
        av_frame_free(&m_pFrame);
        av_packet_free(&m_pPacket);
        if (m_pFormat != nullptr) {
            // Freeing the format context does not close its file, so the file is closed first. pb
            // is still null when the work stopped before avio_open, which avio_closep accepts.
            avio_closep(&m_pFormat->pb);
            avformat_free_context(m_pFormat);
        }
    }
};

// Returns an open encoder that the caller must free, with r_pStream set to its new stream, or null
// with r_sError filled. The format context must already exist.
AVCodecContext* OpenEncoder(Output& r_out, AVCodecID a_eCodec, AVStream*& r_pStream, std::string& r_sError,
                            void (*a_pSetUp)(AVCodecContext*, const MovieClip&), const MovieClip& a_clip)
{
    const AVCodec* l_pCodec = avcodec_find_encoder(a_eCodec);
    AVCodecContext* l_pContext = l_pCodec != nullptr ? avcodec_alloc_context3(l_pCodec) : nullptr;
    if (l_pContext == nullptr) {
        r_sError = "no encoder";
        return nullptr;
    }
    a_pSetUp(l_pContext, a_clip);
    // This has to be decided before the encoder opens: such containers keep the codec's setup data
    // in their own header instead of in the packets.
    if ((r_out.m_pFormat->oformat->flags & AVFMT_GLOBALHEADER) != 0) {
        l_pContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    }
    int l_nResult = avcodec_open2(l_pContext, l_pCodec, nullptr);
    // The stream comes after the opening because the parameters copied into it include setup data
    // that the encoder produces while it opens.
    r_pStream = l_nResult >= 0 ? avformat_new_stream(r_out.m_pFormat, nullptr) : nullptr;
    if (r_pStream != nullptr) {
        l_nResult = avcodec_parameters_from_context(r_pStream->codecpar, l_pContext);
        r_pStream->time_base = l_pContext->time_base;
    }
    if (l_nResult < 0 || r_pStream == nullptr) {
        r_sError = Failure("encoder", l_nResult);
        // The context has not been handed to Output yet, so it is freed here.
        avcodec_free_context(&l_pContext);
        return nullptr;
    }
    return l_pContext;
}

// Every packet the encoder gives for the frame (null drains it) into the file.
bool Encode(Output& r_out, AVCodecContext* a_pEncoder, AVStream* a_pStream, const AVFrame* a_pFrame,
            std::string& r_sError)
{
    int l_nResult = avcodec_send_frame(a_pEncoder, a_pFrame);
    while (l_nResult >= 0) {
        l_nResult = avcodec_receive_packet(a_pEncoder, r_out.m_pPacket);
        // Both codes are normal ends: EAGAIN means the encoder wants another frame, EOF that
        // draining is complete.
        if (l_nResult == AVERROR(EAGAIN) || l_nResult == AVERROR_EOF) {
            return true;
        }
        if (l_nResult < 0) {
            break;
        }
        // The muxer may replace a stream's time base when it writes the header, so timestamps are
        // converted from the encoder's units.
        av_packet_rescale_ts(r_out.m_pPacket, a_pEncoder->time_base, a_pStream->time_base);
        r_out.m_pPacket->stream_index = a_pStream->index;
        // This call takes over the packet's data and leaves the packet blank, ready for the next
        // round without an unref.
        l_nResult = av_interleaved_write_frame(r_out.m_pFormat, r_out.m_pPacket);
    }
    r_sError = Failure("encode", l_nResult);
    return false;
}

bool WriteVideoFrame(Output& r_out, const MovieClip& a_clip, int64_t a_nIndex, std::string& r_sError)
{
    AVFrame* l_pFrame = r_out.m_pFrame;
    // Drops the buffer and fields of the previous picture or sound frame. Format and size must
    // then be set before av_frame_get_buffer, which computes the allocation from them.
    av_frame_unref(l_pFrame);
    l_pFrame->format = AV_PIX_FMT_BGR0;
    l_pFrame->width = a_clip.m_nWidth;
    l_pFrame->height = a_clip.m_nHeight;
    if (av_frame_get_buffer(l_pFrame, 0) < 0) {
        r_sError = "frame buffer";
        return false;
    }
    const MovieClipFrame& r_colours = a_clip.m_aFrames[static_cast<size_t>(a_nIndex)];
    for (int32_t y = 0; y < a_clip.m_nHeight; ++y) {
        // Row 0 is the top. A height of 5 gives 5 / 2 = 2 top rows and 3 bottom rows.
        const uint32_t l_nColour = y < a_clip.m_nHeight / 2 ? r_colours.m_nTop : r_colours.m_nBottom;
        // Rows may be padded for alignment, so the step is linesize rather than width * 4.
        uint8_t* l_pRow = l_pFrame->data[0] + static_cast<ptrdiff_t>(y) * l_pFrame->linesize[0];
        for (int32_t x = 0; x < a_clip.m_nWidth; ++x) {
            // The bytes are stored blue first: 0x112233 becomes 33 22 11 00.
            l_pRow[x * 4 + 0] = static_cast<uint8_t>(l_nColour);
            l_pRow[x * 4 + 1] = static_cast<uint8_t>(l_nColour >> 8);
            l_pRow[x * 4 + 2] = static_cast<uint8_t>(l_nColour >> 16);
            l_pRow[x * 4 + 3] = 0;
        }
    }
    // The time base is one picture, so the index itself is the timestamp.
    l_pFrame->pts = a_nIndex;
    return Encode(r_out, r_out.m_pVideo, r_out.m_pVideoStream, l_pFrame, r_sError);
}

bool WriteAudioFrame(Output& r_out, const MovieClip& a_clip, int64_t a_nFirstSample, int a_nSamples,
                     std::string& r_sError)
{
    AVFrame* l_pFrame = r_out.m_pFrame;
    av_frame_unref(l_pFrame);
    l_pFrame->format = AV_SAMPLE_FMT_S16;
    l_pFrame->sample_rate = a_clip.m_nSampleRate;
    l_pFrame->nb_samples = a_nSamples;
    av_channel_layout_copy(&l_pFrame->ch_layout, &r_out.m_pAudio->ch_layout);
    if (av_frame_get_buffer(l_pFrame, 0) < 0) {
        r_sError = "sample buffer";
        return false;
    }
    int16_t* l_pSamples = reinterpret_cast<int16_t*>(l_pFrame->data[0]);
    for (int i = 0; i < a_nSamples; ++i) {
        // The phase comes from the sample's position in the whole track, so the wave runs on
        // without a jump between frames.
        const double l_fPhase = 2.0 * M_PI * a_clip.m_nToneHz * static_cast<double>(a_nFirstSample + i) /
                                static_cast<double>(a_clip.m_nSampleRate);
        // The peak of 16000 stays well inside the 16-bit range.
        const auto l_nValue = static_cast<int16_t>(std::lround(16000.0 * std::sin(l_fPhase)));
        for (int c = 0; c < a_clip.m_nChannels; ++c) {
            // Channels are interleaved and carry the same value: with two channels, sample 3 fills
            // entries 6 and 7.
            l_pSamples[i * a_clip.m_nChannels + c] = l_nValue;
        }
    }
    // The audio time base is one sample, so the timestamp is the number of samples before this
    // frame.
    l_pFrame->pts = a_nFirstSample;
    return Encode(r_out, r_out.m_pAudio, r_out.m_pAudioStream, l_pFrame, r_sError);
}

void SetUpVideo(AVCodecContext* r_pContext, const MovieClip& a_clip)
{
    r_pContext->width = a_clip.m_nWidth;
    r_pContext->height = a_clip.m_nHeight;
    r_pContext->pix_fmt = AV_PIX_FMT_BGR0;
    r_pContext->time_base = AVRational{1, a_clip.m_nFramesPerSecond};
    r_pContext->framerate = AVRational{a_clip.m_nFramesPerSecond, 1};
}

void SetUpAudio(AVCodecContext* r_pContext, const MovieClip& a_clip)
{
    r_pContext->sample_fmt = AV_SAMPLE_FMT_S16;
    r_pContext->sample_rate = a_clip.m_nSampleRate;
    av_channel_layout_default(&r_pContext->ch_layout, a_clip.m_nChannels);
    r_pContext->time_base = AVRational{1, a_clip.m_nSampleRate};
}

}  // namespace

std::vector<MovieClipFrame> SolidFrames(const std::vector<uint32_t>& a_aColours)
{
    std::vector<MovieClipFrame> l_aFrames;
    for (uint32_t l_nColour : a_aColours) {
        l_aFrames.push_back({l_nColour, l_nColour});
    }
    return l_aFrames;
}

bool WriteMovieClip(const std::string& a_sPath, const MovieClip& a_clip, std::string& r_sError)
{
    Output l_out;
    int l_nResult = avformat_alloc_output_context2(&l_out.m_pFormat, nullptr, "nut", a_sPath.c_str());
    if (l_nResult < 0 || l_out.m_pFormat == nullptr) {
        r_sError = Failure("container", l_nResult);
        return false;
    }
    // Video is opened first and so becomes stream 0; sound, if present, is stream 1.
    l_out.m_pVideo = OpenEncoder(l_out, AV_CODEC_ID_FFV1, l_out.m_pVideoStream, r_sError, &SetUpVideo, a_clip);
    if (l_out.m_pVideo == nullptr) {
        return false;
    }
    if (a_clip.m_nToneHz != 0) {
        l_out.m_pAudio =
            OpenEncoder(l_out, AV_CODEC_ID_PCM_S16LE, l_out.m_pAudioStream, r_sError, &SetUpAudio, a_clip);
        if (l_out.m_pAudio == nullptr) {
            return false;
        }
    }
    l_out.m_pFrame = av_frame_alloc();
    l_out.m_pPacket = av_packet_alloc();
    if (l_out.m_pFrame == nullptr || l_out.m_pPacket == nullptr) {
        r_sError = "out of memory";
        return false;
    }
    // The file is created only once the encoders are open, so an earlier failure leaves the path
    // untouched. A later one can leave a partial file. The header needs all streams to exist
    // already.
    l_nResult = avio_open(&l_out.m_pFormat->pb, a_sPath.c_str(), AVIO_FLAG_WRITE);
    if (l_nResult >= 0) {
        l_nResult = avformat_write_header(l_out.m_pFormat, nullptr);
    }
    if (l_nResult < 0) {
        r_sError = Failure("header", l_nResult);
        return false;
    }
    // The sound runs as long as the pictures; each picture is followed by the sound up to its end.
    const int64_t l_nFrames = static_cast<int64_t>(a_clip.m_aFrames.size());
    int64_t l_nSamplesWritten = 0;
    for (int64_t i = 0; i < l_nFrames; ++i) {
        if (!WriteVideoFrame(l_out, a_clip, i, r_sError)) {
            return false;
        }
        if (l_out.m_pAudio == nullptr) {
            continue;
        }
        // The target is computed from the start of the clip, so rounding does not build up. At
        // 22050 Hz and 12 pictures a second the first two targets are 1837 and 3675, giving 1837
        // and then 1838 samples.
        const int64_t l_nUntil = (i + 1) * a_clip.m_nSampleRate / a_clip.m_nFramesPerSecond;
        while (l_nSamplesWritten < l_nUntil) {
            const int l_nCount = static_cast<int>(std::min<int64_t>(kAudioFrameSamples, l_nUntil - l_nSamplesWritten));
            if (!WriteAudioFrame(l_out, a_clip, l_nSamplesWritten, l_nCount, r_sError)) {
                return false;
            }
            l_nSamplesWritten += l_nCount;
        }
    }
    // Encoders may hold packets back, so both are drained before the trailer ends the file.
    if (!Encode(l_out, l_out.m_pVideo, l_out.m_pVideoStream, nullptr, r_sError) ||
        (l_out.m_pAudio != nullptr && !Encode(l_out, l_out.m_pAudio, l_out.m_pAudioStream, nullptr, r_sError))) {
        return false;
    }
    l_nResult = av_write_trailer(l_out.m_pFormat);
    if (l_nResult < 0) {
        r_sError = Failure("trailer", l_nResult);
        return false;
    }
    return true;
}

}  // namespace qdv::test
