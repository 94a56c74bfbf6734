// The sound layer: the narrow interface through which the sound system reaches an audio backend.
// It is shaped after what the sound system asks of a sound library: a driver that starts once, 3D
// providers found by name, a listener, 2D and 3D sample voices, streams fed by decoders, room
// reverb. CTavSound and the sound sources keep every decision (voices, priorities, volumes) above
// this layer, so they run the same against OpenAL Soft, the null device or a test's fake.
//
// Conventions, as the sound system passes them:
//   - positions and vectors are left-handed (the sound system negates the game's z before they
//     get here); a backend with another handedness converts.
//   - a loop count of 0 loops for ever, 1 plays once.
//   - a 3D sample's volume is one gain 0..1; a 2D sample and a stream take a left and a right
//     level 0..1.
//   - offsets are byte offsets into the sample's PCM data; stream positions are sample frames.
//
// Ownership: the device owns nothing it hands out; the caller owns every provider, sample and
// stream and must destroy 3D samples before their provider and everything before the device.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qdv::sound {

// PCM samples as a voice plays them; the data stays the caller's while the sample uses it.
struct CSoundPcm {
    const uint8_t* m_pData = nullptr;
    uint32_t m_nBytes = 0;
    uint16_t m_nChannels = 0;
    uint32_t m_nRate = 0;
    // 8 (unsigned) or 16 (signed, little-endian).
    uint16_t m_nBits = 0;
};

// The listener reverb of a room: the 28 values of one room preset, in the units of the EAX 3
// listener properties (levels in hundredths of a decibel, times in seconds).
struct CSoundRoomProperties {
    int32_t m_nEnvironment;
    float m_fEnvironmentSize;
    float m_fEnvironmentDiffusion;
    int32_t m_nRoom;
    int32_t m_nRoomHF;
    int32_t m_nRoomLF;
    float m_fDecayTime;
    float m_fDecayHFRatio;
    float m_fDecayLFRatio;
    int32_t m_nReflections;
    float m_fReflectionsDelay;
    float m_aReflectionsPan[3];
    int32_t m_nReverb;
    float m_fReverbDelay;
    float m_aReverbPan[3];
    float m_fEchoTime;
    float m_fEchoDepth;
    float m_fModulationTime;
    float m_fModulationDepth;
    float m_fAirAbsorptionHF;
    float m_fHFReference;
    float m_fLFReference;
    float m_fRoomRolloffFactor;
    int32_t m_nFlags;
};

// One voice. A 2D sample ignores the 3D operations.
class CSoundSample {
public:
    virtual ~CSoundSample() = default;

    // Back to the state of a new sample: no data, stopped, default levels.
    virtual void Init() = 0;
    // Hands the sample its sound; false when the backend cannot play that format.
    virtual bool SetData(const CSoundPcm& a_pcm) = 0;
    virtual void SetLoopCount(int32_t a_nCount) = 0;
    // 3D samples: one gain 0..1.
    virtual void SetVolume(float a_fVolume) = 0;
    // 2D samples: left and right levels 0..1.
    virtual void SetLevels(float a_fLeft, float a_fRight) = 0;
    // 3D samples: beyond the maximum the sound is not heard; within the minimum it is at full volume.
    virtual void SetDistances(float a_fMaximum, float a_fMinimum) = 0;
    virtual void SetPosition(float a_fX, float a_fY, float a_fZ) = 0;
    virtual void SetPlaybackRate(int32_t a_nRate) = 0;
    // 3D samples: how much of the sound reaches the room reverb, 0..1; negative is the backend's default.
    virtual void SetEffectsLevel(float a_fLevel) = 0;
    virtual void SetOffset(uint32_t a_nByteOffset) = 0;
    virtual uint32_t GetOffset() = 0;
    // Plays from the current offset.
    virtual void Resume() = 0;
    // Pauses; Resume goes on from there.
    virtual void Stop() = 0;
    // Stops for good: the sample is done until it is started again.
    virtual void End() = 0;
    virtual bool IsPlaying() = 0;
};

// The 3D provider: the source of 3D samples, the listener, the speaker set-up and the room.
class CSoundProvider {
public:
    virtual ~CSoundProvider() = default;

    // A new 3D sample; null when the provider has no more.
    virtual std::unique_ptr<CSoundSample> Allocate3DSample() = 0;
    // 0 two speakers, 1 headphones, 2 surround, 3 four speakers, 4 5.1, 5 7.1, 6 other.
    virtual void SetSpeakerType(int32_t a_nType) = 0;
    virtual int32_t GetSpeakerType() = 0;
    virtual void SetRolloffFactor(float a_fFactor) = 0;
    // 0 switches the room reverb off; -1 from GetRoomType means the provider has no room effects.
    virtual void SetRoomType(int32_t a_nEnvironment) = 0;
    virtual int32_t GetRoomType() = 0;
    virtual void SetRoomProperties(const CSoundRoomProperties& a_properties) = 0;
    virtual void SetListenerPosition(float a_fX, float a_fY, float a_fZ) = 0;
    virtual void SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                        float a_fUpZ) = 0;
};

// PCM out of a file for a stream: 16-bit signed, interleaved, host byte order.
class CSoundDecoder {
public:
    virtual ~CSoundDecoder() = default;

    virtual uint16_t GetChannels() const = 0;
    virtual uint32_t GetRate() const = 0;
    // Up to a_nFrames frames into the buffer; 0 at the end of the sound or on a read error.
    virtual uint32_t Read(int16_t* r_pFrames, uint32_t a_nFrames) = 0;
    // Moves to a frame; false when the decoder cannot go there.
    virtual bool Seek(int64_t a_nFrame) = 0;
};

// A stream: long audio decoded as it plays.
class CSoundStream {
public:
    virtual ~CSoundStream() = default;

    virtual void SetLevels(float a_fLeft, float a_fRight) = 0;
    virtual void SetLoopCount(int32_t a_nCount) = 0;
    // Starts playing from the current position.
    virtual void Start() = 0;
    virtual void Pause(bool a_bPause) = 0;
    virtual bool IsPlaying() = 0;
    virtual int64_t GetPosition() = 0;
    virtual void SetPosition(int64_t a_nFrame) = 0;
};

// The driver.
class CSoundDevice {
public:
    virtual ~CSoundDevice() = default;

    // Opens the output; false when there is none (the device then offers no providers).
    virtual bool Startup(uint32_t a_nRate, uint16_t a_nBits, uint16_t a_nChannels) = 0;
    virtual void Shutdown() = 0;
    // The names of the 3D providers, at most a_nMaximum.
    virtual std::vector<std::string> EnumerateProviders(int32_t a_nMaximum) = 0;
    // The provider of that name (exact, case-sensitive); null when it does not exist or fails.
    virtual std::unique_ptr<CSoundProvider> OpenProvider(const std::string& a_sName) = 0;
    // A new 2D sample; null when there are no more.
    virtual std::unique_ptr<CSoundSample> Allocate2DSample() = 0;
    // A stream that plays what the decoder gives; null when the device cannot play it.
    virtual std::unique_ptr<CSoundStream> OpenStream(std::unique_ptr<CSoundDecoder> a_pDecoder) = 0;
    // Keeps streams fed; called once per frame.
    virtual void Service() = 0;
};

// The 3D provider the sound system falls back to when the one asked for does not open; the
// OpenAL device offers it.
inline constexpr const char* kDefaultProviderName = "Fast 2D Positional Audio";

}  // namespace qdv::sound
