// The movie player: one movie of "MOVIESINSTALL:" or "MOVIES:" played to its end, in one of two
// ways. In the texture mode each frame is copied into a GL texture drawn as one quad over the
// screen (at its own size in a window, scaled to 800x600 proportions in full screen). In the
// window mode the frame is drawn unscaled, centred, straight into the render window. Either way
// the player clears, draws and swaps the render window itself, and the sound track plays as a
// stream of the client's sound system.
//
// CTavMoviePlayer is the outer object the client application holds; it keeps the paused state.
#pragma once

#include <cstdint>
#include <memory>

#include "lumarin/lumtexturedquad.h"
#include "tavbase/tavstring.h"

namespace qdv::movie {
class Movie;
}
namespace qdv::sound {
class CSoundStream;
}
namespace qdv::window {
class GLWindow;
}

class CTavMoviePlayerInternal {
public:
    static constexpr int32_t kMaxMovieWidth = 800;
    static constexpr int32_t kMaxMovieHeight = 600;
    static constexpr uint16_t kMovieResourceType = 2063;
    static constexpr int32_t kMaxMovieName = 16;

    // Opens the movie and prepares its drawing; on any failure the player exists without a movie.
    CTavMoviePlayerInternal(const CTavString& a_sName, int32_t a_bTextureMode);
    ~CTavMoviePlayerInternal();
    CTavMoviePlayerInternal(const CTavMoviePlayerInternal&) = delete;
    CTavMoviePlayerInternal& operator=(const CTavMoviePlayerInternal&) = delete;

    // A movie name comes from modules and servers too: only a plain resource name of letters,
    // digits and underscores, 1 to 16 of them, can name a file in the movie folders.
    static bool IsMovieName(const CTavString& a_sName);

    void Close();
    // 1 while the movie goes on (also while its next frame is not due), 0 at its last frame or
    // without a movie.
    int PlayFrame();
    // The renderer's context was made again: the texture is made afresh at the next frame.
    void OnRendererReset() { m_bFirstFrame = 1; }
    void SetPaused(int32_t a_bPaused);
    // The texture mode's drawing of the frame the caller copied into the bound frame texture
    // (with the texture attributes pushed; the caller pops them and swaps): the screen cleared, a
    // flat textured state, an orthographic projection of the half-extents, the frame quad, depth
    // testing and blending on again, and the movie moved on to its next frame. In a window the
    // half-extents are the display mode's width / 800 and height / 600, so the movie keeps its
    // pixel size in the middle; in full screen both are 1 and an 800 x 600 movie fills the screen.
    // The projection, lighting, alpha function and texture environment stay as set here.
    void DrawFrame();
    bool HasMovie() const { return m_pMovie != nullptr; }
    // Window mode: the render window the frames are drawn into; null in the texture mode.
    qdv::window::GLWindow* GetWindow() const;

    std::unique_ptr<qdv::movie::Movie> m_pMovie;
    int32_t m_nBufferX = 0;
    int32_t m_nBufferY = 0;
    int32_t m_bFirstFrame = 1;
    CTavString m_sName;
    int32_t m_bTextureMode = 0;
    std::unique_ptr<uint8_t[]> m_pFrameBuffer;
    int32_t m_nTextureWidth = 0;
    int32_t m_nTextureHeight = 0;
    CLumTexturedQuad m_quad;
    uint32_t m_nTexture = 0;
    // The projection's half-extents of the last frame drawn.
    float m_fHalfWidth = 1.0f;
    float m_fHalfHeight = 1.0f;
    int32_t m_bPaused = 0;
    // Pixels of 4 bytes on a 32-bit display, else of 2 (5-6-5).
    int32_t m_b32BitPixels = 1;
    std::unique_ptr<qdv::sound::CSoundStream> m_pSoundStream;
    int32_t m_bSoundStarted = 0;
    // The name asked for.
    CTavString m_sRequested;

private:
    // The resolved file of the name under the alias; empty when there is none.
    CTavString FindMovieFile(const char* a_pAlias) const;
    // Window mode: the picture in the middle of the render window as it is now.
    void CentreInWindow();
    void OpenSound();
    void PrepareTexture();
    void MakeTexture();
    int PlayTextureFrame();
    int PlayWindowFrame();
    // Steps on unless the frame shown was the last, swaps; the answer of PlayFrame.
    int FinishFrame();
    // Swaps; the answer of PlayFrame for a frame that was or was not the last.
    int SwapFrame(bool a_bLast);
};

class CTavMoviePlayer {
public:
    CTavMoviePlayer(const CTavString& a_sName, int32_t a_bTextureMode);
    ~CTavMoviePlayer();
    CTavMoviePlayer(const CTavMoviePlayer&) = delete;
    CTavMoviePlayer& operator=(const CTavMoviePlayer&) = delete;

    int PlayFrame();
    void Pause();
    void Resume();
    int IsPaused() const;
    void OnRendererReset();
    // The window mode's window, null in the texture mode.
    qdv::window::GLWindow* GetWindow() const;

    std::unique_ptr<CTavMoviePlayerInternal> m_pInternal;
};
