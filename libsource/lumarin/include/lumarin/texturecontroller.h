// Texture controllers: what makes a texture move. A texture-info "proceduretype" line gives a basic
// texture one controller, which it owns. The controller is started (Initialize) by the texture's
// load, right after the first upload of its uncompressed pixels, and advanced (Update) whenever the
// texture is bound, at most once per value of the texture frame counter.
//
//   "water"   WaterTextureController     damped height field, rotating pulsing kernel, impulses
//   "wave"    WaveTextureController      wave equation on the texture's own grid
//   "tovrin"  TovrinTextureController    ripples on a small grid, sampled over three frames
//   "perlin"  PerlinTextureController    fade between two octave-noise images
//   "life"    LifeTextureController      cellular automaton with colour ageing
//   "cycle"   CycleTIDTextureController  the next tile of numx x numy at a fixed rate
//
// The first five compute a grey image (texture width x height bytes) and write it into the texture
// as a sub-image update: as it is for a one-byte bump map, else displaced by distortion or spread
// over the channels by the channel scale and translate lists. Distortion moves the texels of a
// snapshot of the texture's own pixels by the grey value into one buffer that all controllers
// share; it works on power-of-two textures of at most kDistortionBufferSize bytes only.
//
// A controller is started at the texture's size as it is then (width, height, bytes per pixel);
// when the texture comes back from a load at another size, its next Initialize starts it again at
// that size, and until then Update does nothing. A controller that was never started (a compressed
// texture, a texture bound before its first load) does nothing when its texture is bound.
//
// Main thread only (the thread of the GL context), like the rest of the engine.
#pragma once

#include <cstdint>

#include "math3d/list.h"

struct OpenResource;
class CLumTextureBasic;

class TextureController {
public:
    // Bytes of the distortion output buffer that every controller shares.
    static constexpr int32_t kDistortionBufferSize = 262144;

    explicit TextureController(CLumTextureBasic* a_pTexture);
    virtual ~TextureController();
    TextureController(const TextureController&) = delete;
    TextureController& operator=(const TextureController&) = delete;

    // One frame's step; nothing when the controller has not been started, when the texture's size
    // is no longer the one it was started at, or when it already ran at this frame counter value.
    virtual void Update() = 0;
    // Starts the controller on the texture's present size and pixels; once per size.
    virtual void Initialize() = 0;
    // Applies one texture-info line when its keyword is a controller keyword; list lines read
    // their elements from a_pSource (null: the innermost text source). True when it was one.
    virtual bool ParseLine(const char* a_pLine, OpenResource* a_pSource = nullptr);
    // Copies the texture's loaded pixels into the snapshot, for a texture that distortion can
    // work on; without loaded pixels, or on a texture it cannot work on, the snapshot is dropped.
    virtual void SnapshotPixels();
    // The snapshot displaced by the grey image (width x height bytes) into the shared distortion
    // buffer, which the caller does not free; null when there is no snapshot of the present size.
    virtual uint8_t* Distort(const uint8_t* a_pGrey);

    // The grey image (width x height bytes) spread over the channels: a new buffer of width x
    // height x bytes per pixel that the caller deletes with delete[]; null without a started size.
    uint8_t* ApplyChannelMapping(const uint8_t* a_pGrey) const;
    // The started texture: power-of-two sides and at most kDistortionBufferSize bytes.
    bool CanDistort() const;
    bool IsInitialized() const { return m_bInitialized; }

    // Shared by every controller; kDistortionBufferSize bytes.
    static uint8_t* GetDistortionBuffer();

    CLumTextureBasic* m_pTexture;
    // Texture frame counter value of the last update.
    int32_t m_nLastFrame = 0;
    // 0: channel mapping; otherwise distortion.
    int32_t m_nDistort = 0;
    // Non-zero: the grey value turns the displacement; zero: it lengthens it along the diagonal.
    int32_t m_nDistortAngle = 1;
    // Displacement in texels.
    float m_fDistortionAmplitude = 5.0f;
    float m_fSpeed = 1.0f;
    List<float> m_channelScale;
    List<float> m_channelTranslate;
    // Width x height x bytes per pixel of the started size; null when none was taken.
    uint8_t* m_pSnapshot = nullptr;
    bool m_bInitialized = false;
    // The size the controller was started at.
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBytesPerPixel = 0;

protected:
    // The first step of every Initialize: false when the controller already runs at the texture's
    // present size, or the texture has no size it can run at (logged). Otherwise it records the
    // size, takes the snapshot when distorting and leaves the controller not started until the
    // caller has its state.
    bool BeginInitialize();
    // Started, and the texture still has the started size.
    bool IsRunnable() const;
    // The frame test: false when the texture frame counter still equals the last frame; otherwise
    // the counter becomes the last frame.
    bool AdvanceFrame();
    // Writes a grey image of the started size into the texture: as it is when a_bRaw, else
    // distorted when distorting (and distortion can run), else channel-mapped.
    void WriteGrey(uint8_t* a_pGrey, bool a_bRaw);
    // Texels of the started size.
    int32_t TexelCount() const { return m_nWidth * m_nHeight; }
};

// A damped height field of water width x water height cells (wrapping), driven by a kernel that
// rotates and pulses with two phases and by one random impulse per step; it runs every second
// frame and is stretched over the texture.
class WaterTextureController : public TextureController {
public:
    // Each side of the grid; larger values are refused.
    static constexpr int32_t kMaxGridSide = 1024;

    explicit WaterTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture) {}
    ~WaterTextureController() override;

    void Update() override;
    void Initialize() override;
    bool ParseLine(const char* a_pLine, OpenResource* a_pSource = nullptr) override;

    // The grey image of the last step (width x height bytes of the started size).
    const uint8_t* GetGreyImage() const { return m_pGrey; }

    int32_t m_nWaterWidth = 31;
    int32_t m_nWaterHeight = 31;
    // Heights, next heights and velocities, water height rows of water width cells.
    float* m_pHeights = nullptr;
    float* m_pNextHeights = nullptr;
    float* m_pVelocities = nullptr;
    float m_fForcePhase = 0.0f;
    float m_fAnglePhase = 0.0f;
    // Degrees per second.
    float m_fForceCycleSpeed = 57.29578f;
    float m_fAngleCycleSpeed = 2.864789f;
    uint8_t* m_pGrey = nullptr;
    int32_t m_nFrameToggle = 0;

private:
    void Step(float a_fStep);
    void Sample();
};

// The discrete wave equation on the texture's own grid (wrapping), with one random impulse per
// frame.
class WaveTextureController : public TextureController {
public:
    explicit WaveTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture) {}
    ~WaveTextureController() override;

    void Update() override;
    void Initialize() override;

    const uint8_t* GetGreyImage() const { return m_pGrey; }

    float* m_pCurrent = nullptr;
    float* m_pPrevious = nullptr;
    uint8_t* m_pGrey = nullptr;
};

// Ripples on a small grid (wrapping), stepped by a clock that all Tovrin controllers share; the
// grid is sampled into the upper half of the texture in one frame, the lower half in the next, and
// written in the third.
class TovrinTextureController : public TextureController {
public:
    static constexpr int32_t kMaxGridSide = 1024;
    // Seconds of the shared step clock.
    static constexpr float kStepPeriod = 0.03f;

    explicit TovrinTextureController(CLumTextureBasic* a_pTexture);
    ~TovrinTextureController() override;

    void Update() override;
    void Initialize() override;
    bool ParseLine(const char* a_pLine, OpenResource* a_pSource = nullptr) override;
    // One ripple step with one random impulse.
    virtual void Step();

    const uint8_t* GetGreyImage() const { return m_pGrey; }
    // The shared clock and phase counter back to their start (timer 0, phase -1), for a host that
    // starts its engine anew and for tests.
    static void ResetSharedClock();
    // The phase (0, 1, 2) of the last update that passed the clock and the frame test; -1 before any.
    static int32_t GetSharedPhase();

    int32_t m_nGridWidth = 15;
    int32_t m_nGridHeight = 15;
    float* m_pNext = nullptr;
    float* m_pCurrent = nullptr;
    float* m_pPrevious = nullptr;
    float m_fBlend = 0.0f;
    uint8_t* m_pGrey = nullptr;

private:
    void SampleRows(int32_t a_nFirst, int32_t a_nEnd);
};

// A fade between two octave-noise images; when the fade passes 1 the second image becomes the
// first and a new second one is made. Square textures only.
class PerlinTextureController : public TextureController {
public:
    explicit PerlinTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture) {}
    ~PerlinTextureController() override;

    void Update() override;
    void Initialize() override;
    // Fills a_nSide x a_nSide bytes with octave noise (octaves of 4, 8, 16, ... cells, each half
    // as strong as the one before, until the cells are finer than the side).
    virtual void GenerateNoise(uint8_t* r_pBuffer, int32_t a_nSide);

    const uint8_t* GetGreyImage() const { return m_pGrey; }

    uint8_t* m_pNoiseA = nullptr;
    uint8_t* m_pNoiseB = nullptr;
    float m_fFade = 0.0f;
    uint8_t* m_pGrey = nullptr;
};

// Birth on 3, survival on 2 or 3, on the texture's own grid (wrapping), one generation every fifth
// frame: live cells redden to white, dead cells fade out of blue. The cells are the texture's
// pixels; no channel mapping or distortion applies.
class LifeTextureController : public TextureController {
public:
    explicit LifeTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture) {}
    ~LifeTextureController() override;

    void Update() override;
    void Initialize() override;

    // Width x height x bytes per pixel; a cell lives when its first byte is not 0.
    uint8_t* m_pCells = nullptr;
};

// Shows the next of the texture's numx x numy tiles every 1 / fps seconds.
class CycleTIDTextureController : public TextureController {
public:
    explicit CycleTIDTextureController(CLumTextureBasic* a_pTexture) : TextureController(a_pTexture) {}

    void Update() override;
    void Initialize() override;
    bool ParseLine(const char* a_pLine, OpenResource* a_pSource = nullptr) override;

    float m_fFramesPerSecond = 1.0f;
    int32_t m_nCurrentTile = 0;
    float m_fAccumulator = 0.0f;
};
