// The movie layer: plays the frames of a movie file one after another at the movie's own pace,
// and hands its sound track out as PCM for the sound system to play. It is shaped after what a
// video library offers a game: open, ask whether the current frame is due yet, copy the decoded
// frame into the caller's pixels, step to the next frame, know the last one, pause.
//
// The container and the codecs are FFmpeg's (libavformat, libavcodec, libswscale,
// libswresample); nothing above this layer sees them. Only the one file named is read: no other
// protocol than plain files is opened.
//
// Time comes from the process clock (qdv::os::GetClock), so that tests move a movie frame by frame
// without sleeping. A frame that cannot be decoded ends the movie: the frame before it is the
// last one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qdv::movie {

// The largest picture the layer decodes; bigger sizes in a file are refused as damaged.
inline constexpr int32_t kMaxDimension = 8192;

// How a frame is copied out.
enum class PixelLayout {
    kRGBA32,  // 4 bytes a pixel: red, green, blue, alpha 255
    kRGB565,  // 2 bytes a pixel, host order: red in the top 5 bits, blue in the low 5
};

// The sound track as 16-bit signed interleaved PCM, decoded as it is read.
class MovieAudio {
public:
    virtual ~MovieAudio() = default;

    // 1 or 2.
    virtual uint16_t GetChannels() const = 0;
    virtual uint32_t GetRate() const = 0;
    // Up to a_nFrames frames into the buffer; 0 at the end of the track or on a damaged packet.
    virtual uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) = 0;
};

class Movie {
public:
    virtual ~Movie() = default;

    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The current frame's number, 0 for the first.
    virtual uint32_t GetFrameNumber() const = 0;
    // Whether the current frame is the last one.
    virtual bool IsLastFrame() const = 0;
    // True while the current frame is not due yet, and always while paused. The movie's clock
    // starts at the first call.
    virtual bool Wait() = 0;
    // Copies the current frame into the buffer: a_nHeight rows of a_nPitch bytes, top row first
    // (a negative pitch with the buffer's last row writes it bottom row first).
    virtual void CopyFrame(uint8_t* r_pPixels, int32_t a_nPitch, PixelLayout a_eLayout) = 0;
    // Moves on to the next frame; does nothing at the last.
    virtual void NextFrame() = 0;
    // Stops and restarts the movie's clock.
    virtual void Pause(bool a_bPause) = 0;
    // The movie's sound track read from the same file, from its start; null when the file has
    // none or it cannot be decoded.
    virtual std::unique_ptr<MovieAudio> OpenAudio() = 0;
};

// Opens a movie file with at least one decodable frame; null otherwise (r_sError says why).
std::unique_ptr<Movie> OpenMovie(const std::string& a_sNativePath, std::string& r_sError);

}  // namespace qdv::movie
