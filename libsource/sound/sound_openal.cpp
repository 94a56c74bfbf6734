// The sound layer over OpenAL Soft.
//
//   COpenALDevice     one device and one context; Startup opens them, Shutdown closes them
//   COpenALProvider   the one 3D provider: listener, distance model, EFX reverb in an
//                     auxiliary effect slot
//   COpenALSample     one source and its buffer; 3D samples are placed in the world, 2D
//                     samples sit at the listener and pan by their levels
//   COpenALStream     one source fed by a queue of buffers that Service refills from a decoder
//
// The layer takes left-handed coordinates (see sounddevice.h); OpenAL is right-handed, so every z
// that comes in is negated once more here. Everything runs on the thread that drives the sound
// system; OpenAL's own mixing thread is not touched.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <AL/efx.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "sound/openaldevice.h"

namespace qdv::sound {
namespace {

// Drives playback through raw back pointers and one current OpenAL context, which the al calls
// here act on without naming it, so Startup has to come before the other calls. The device hands
// out a provider, 2D samples and streams; the provider hands out 3D samples. The caller owns each
// of these, while device and provider keep plain pointer lists to reach them. A destructor takes
// its object off the list, and an owner that goes first clears the back pointers instead. Samples
// hold their whole sound in one buffer, whereas streams depend on regular Service calls to decode
// more, restart after a gap and notice their end.
class COpenALDeviceImpl;
class COpenALProvider;

// Buffers a stream keeps queued and the frames each holds: about three quarters of a second at
// 44100 Hz, enough for a frame loop that services the device a few times a second at worst.
constexpr int kStreamBuffers = 4;
constexpr uint32_t kStreamFrames = 8192;

// Hundredths of a decibel to linear amplitude: dividing by 2000 is the division by 100 to get
// decibels and by 20 for the amplitude scale. 0 gives 1.0, -600 about 0.5, -2000 gives 0.1 and
// +1000 about 3.16.
float LevelFromMillibels(float a_fMillibels) { return std::pow(10.0f, a_fMillibels / 2000.0f); }

// Anything but one channel counts as stereo and anything but 8 bits as 16, so the caller has to
// check both values first, as SetData does.
ALenum FormatOf(uint16_t a_nChannels, uint16_t a_nBits)
{
    if (a_nChannels == 1) {
        return a_nBits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    }
    return a_nBits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// ---------------------------------------------------------------------------------------------

class COpenALSample : public CSoundSample {
public:
    COpenALSample(ALuint a_nSource, COpenALProvider* a_pProvider, bool a_b3D);
    ~COpenALSample() override;

    void Init() override;
    bool SetData(const CSoundPcm& a_pcm) override;
    // AL_LOOPING is an on/off switch that holds no count. 0 stands for endless looping, as it does
    // in the streams.
    void SetLoopCount(int32_t a_nCount) override { alSourcei(m_nSource, AL_LOOPING, a_nCount == 0 ? AL_TRUE : AL_FALSE); }
    void SetVolume(float a_fVolume) override
    {
        // Volume belongs to 3D samples; a 2D sample takes its gain from SetLevels, and each call
        // is ignored on the other kind, so the two cannot overwrite each other's AL_GAIN.
        if (m_b3D) {
            alSourcef(m_nSource, AL_GAIN, std::max(0.0f, a_fVolume));
        }
    }
    void SetLevels(float a_fLeft, float a_fRight) override;
    void SetDistances(float a_fMaximum, float a_fMinimum) override
    {
        if (m_b3D) {
            // With the inverse distance model set in OpenProvider, the gain is reference /
            // (reference + rolloff * (distance - reference)): reference 10, rolloff 1 and distance
            // 20 give 0.5. The floor of 0.001 keeps a zero minimum from making the reference zero.
            alSourcef(m_nSource, AL_REFERENCE_DISTANCE, std::max(a_fMinimum, 0.001f));
            // A maximum below the minimum is raised to it, so that the range the distance is
            // clamped to does not turn inside out.
            alSourcef(m_nSource, AL_MAX_DISTANCE, std::max(a_fMaximum, a_fMinimum));
        }
    }
    void SetPosition(float a_fX, float a_fY, float a_fZ) override
    {
        if (m_b3D) {
            alSource3f(m_nSource, AL_POSITION, a_fX, a_fY, -a_fZ);
        }
    }
    void SetPlaybackRate(int32_t a_nRate) override
    {
        // The rate is expressed as a pitch relative to the loaded data: 22050 Hz data played at
        // 44100 gets pitch 2.0. Without data there is nothing to relate it to and the call is
        // ignored. SetData puts the pitch back to 1.0, so the rate has to be set after the data.
        if (m_nBufferRate > 0 && a_nRate > 0) {
            alSourcef(m_nSource, AL_PITCH, static_cast<float>(a_nRate) / static_cast<float>(m_nBufferRate));
        }
    }
    void SetEffectsLevel(float a_fLevel) override;
    void SetOffset(uint32_t a_nByteOffset) override
    {
        // Kept as well as passed on, because Resume applies it again each time it starts the
        // source afresh. Init, SetData and End clear it, so an offset given before SetData is
        // lost.
        m_nOffset = a_nByteOffset;
        if (m_nBuffer != 0) {
            alSourcei(m_nSource, AL_BYTE_OFFSET, static_cast<ALint>(std::min<uint32_t>(a_nByteOffset, m_nBufferBytes)));
        }
    }
    uint32_t GetOffset() override
    {
        ALint l_nOffset = 0;
        alGetSourcei(m_nSource, AL_BYTE_OFFSET, &l_nOffset);
        return static_cast<uint32_t>(std::max<ALint>(l_nOffset, 0));
    }
    void Resume() override
    {
        if (m_nBuffer == 0) {
            return;
        }
        // The state has to be read before alSourcePlay changes it. A paused source carries on
        // where it stood, so its offset is left alone. From other states, playing included,
        // alSourcePlay begins at the start of the buffer, and the stored offset then moves it on:
        // with m_nOffset 4000, a sound that ran to its end starts again at byte 4000.
        ALint l_nState = 0;
        alGetSourcei(m_nSource, AL_SOURCE_STATE, &l_nState);
        alSourcePlay(m_nSource);
        if (l_nState != AL_PAUSED && m_nOffset > 0) {
            alSourcei(m_nSource, AL_BYTE_OFFSET, static_cast<ALint>(std::min(m_nOffset, m_nBufferBytes)));
        }
    }
    // Stopping is a pause to OpenAL, which keeps the play position for a later Resume. End is the
    // call that gives the position up.
    void Stop() override { alSourcePause(m_nSource); }
    void End() override
    {
        alSourceStop(m_nSource);
        // Without this the next Resume would begin at the old start offset and not at the
        // beginning of the sound.
        m_nOffset = 0;
    }
    bool IsPlaying() override
    {
        ALint l_nState = 0;
        alGetSourcei(m_nSource, AL_SOURCE_STATE, &l_nState);
        return l_nState == AL_PLAYING;
    }

    void ApplyRolloff(float a_fFactor)
    {
        // 2D samples keep the rolloff of 0 that Init gave them, which is what leaves them
        // unattenuated.
        if (m_b3D) {
            alSourcef(m_nSource, AL_ROLLOFF_FACTOR, a_fFactor);
        }
    }
    // The provider goes away first only through a caller's mistake; the sample then stops sending.
    void ForgetProvider() { m_pProvider = nullptr; }

private:
    void FreeBuffer();

    ALuint m_nSource;
    ALuint m_nBuffer = 0;
    ALuint m_nFilter = 0;
    // Rate and size of the attached buffer, both 0 while there is none. SetPlaybackRate divides by
    // the rate, and the offset calls cap their value with the size.
    uint32_t m_nBufferRate = 0;
    uint32_t m_nBufferBytes = 0;
    // Start offset in bytes for a fresh start, not the current play position; GetOffset asks the
    // source for that.
    uint32_t m_nOffset = 0;
    // Not owned, and null for 2D samples or once the provider is gone. SetEffectsLevel and the
    // destructor test it before use.
    COpenALProvider* m_pProvider;
    bool m_b3D;
};

// ---------------------------------------------------------------------------------------------

class COpenALProvider : public CSoundProvider {
public:
    explicit COpenALProvider(bool a_bEffects);
    ~COpenALProvider() override;

    std::unique_ptr<CSoundSample> Allocate3DSample() override;
    void SetSpeakerType(int32_t a_nType) override { m_nSpeakerType = a_nType; }
    int32_t GetSpeakerType() override { return m_nSpeakerType; }
    void SetRolloffFactor(float a_fFactor) override
    {
        // Remembered for samples allocated later, then applied to the existing ones, because
        // OpenAL holds the rolloff per source.
        m_fRolloff = a_fFactor;
        for (COpenALSample* l_pSample : m_samples) {
            l_pSample->ApplyRolloff(a_fFactor);
        }
    }
    void SetRoomType(int32_t a_nEnvironment) override;
    // -1 tells the caller that there is no reverb, which is the case when the device has no EFX or
    // the constructor could not create the effect.
    int32_t GetRoomType() override { return m_nEffect != 0 ? m_nRoomType : -1; }
    void SetRoomProperties(const CSoundRoomProperties& a_properties) override;
    void SetListenerPosition(float a_fX, float a_fY, float a_fZ) override { alListener3f(AL_POSITION, a_fX, a_fY, -a_fZ); }
    void SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                float a_fUpZ) override
    {
        const ALfloat l_aOrientation[6] = {a_fFrontX, a_fFrontY, -a_fFrontZ, a_fUpX, a_fUpY, -a_fUpZ};
        alListenerfv(AL_ORIENTATION, l_aOrientation);
    }

    ALuint GetEffectSlot() const { return m_nSlot; }
    // The room reverb is heard only while a room other than 0 is set.
    bool IsRoomActive() const { return m_nEffect != 0 && m_nRoomType != 0; }
    void Forget(COpenALSample* a_pSample) { std::erase(m_samples, a_pSample); }

private:
    void LoadEffect();

    int32_t m_nSpeakerType = 0;
    float m_fRolloff = 1.0f;
    int32_t m_nRoomType = 0;
    CSoundRoomProperties m_room{};
    // Effect and slot exist together or are both 0: the constructor clears the pair if creating
    // either fails. That is why testing one of them is enough elsewhere.
    ALuint m_nEffect = 0;
    ALuint m_nSlot = 0;
    // Not owned. Allocate3DSample adds to the list and the sample's destructor takes itself off
    // through Forget.
    std::vector<COpenALSample*> m_samples;
};

// ---------------------------------------------------------------------------------------------

class COpenALStream : public CSoundStream {
public:
    COpenALStream(COpenALDeviceImpl* a_pDevice, ALuint a_nSource, std::unique_ptr<CSoundDecoder> a_pDecoder);
    ~COpenALStream() override;

    // A stream is not panned: the louder of the two levels becomes its gain, so 0.2 and 0.6 play
    // at 0.6. The 0.0 in the list keeps negative levels out of AL_GAIN.
    void SetLevels(float a_fLeft, float a_fRight) override { alSourcef(m_nSource, AL_GAIN, std::max({a_fLeft, a_fRight, 0.0f})); }
    void SetLoopCount(int32_t a_nCount) override
    {
        // The count is how many times the sound plays in all, with 0 for endless. m_nLoopCount
        // keeps the request so that SetPosition can restore it, while m_nLoopsLeft is used up by
        // FillBuffer.
        m_nLoopCount = a_nCount;
        m_nLoopsLeft = a_nCount;
    }
    void Start() override
    {
        m_bStarted = true;
        m_bPaused = false;
        m_bFinished = false;
        // Data has to be queued before the play call, since a source with an empty queue stops at
        // once. Refill adds nothing after the decoder has run out, so a finished stream needs
        // SetPosition before it is started again.
        Refill();
        alSourcePlay(m_nSource);
    }
    void Pause(bool a_bPause) override;
    // Answered from the flags and not from the source's state, so a source that ran dry for a
    // moment still counts as playing. The end shows up here once Service has set m_bFinished.
    bool IsPlaying() override { return m_bStarted && !m_bPaused && !m_bFinished; }
    int64_t GetPosition() override;
    void SetPosition(int64_t a_nFrame) override;

    void Service();
    void ForgetDevice() { m_pDevice = nullptr; }

private:
    // Decodes into free buffers and queues them.
    void Refill();
    bool FillBuffer(ALuint a_nBuffer);
    void UnqueueAll();

    COpenALDeviceImpl* m_pDevice;
    ALuint m_nSource;
    ALuint m_aBuffers[kStreamBuffers] = {};
    // Buffers that are not in the source's queue. A buffer is either here or queued, and
    // FillBuffer may write to it only while it is here.
    std::vector<ALuint> m_free;
    // The decoder frame at which each queued buffer begins, in queue order. It has to gain and
    // lose entries together with the OpenAL queue, because GetPosition adds the play offset to the
    // front entry.
    std::deque<int64_t> m_queuedStarts;
    std::unique_ptr<CSoundDecoder> m_pDecoder;
    std::vector<int16_t> m_scratch;
    // The frame the decoder will deliver next. It runs ahead of what is heard by everything that
    // is still queued.
    int64_t m_nDecodeFrame = 0;
    int32_t m_nLoopCount = 1;
    int32_t m_nLoopsLeft = 1;
    bool m_bDecoderDone = false;
    bool m_bStarted = false;
    bool m_bPaused = false;
    bool m_bFinished = false;
};

// ---------------------------------------------------------------------------------------------

class COpenALDeviceImpl : public COpenALDevice {
public:
    explicit COpenALDeviceImpl(bool a_bLoopback) : m_bLoopback(a_bLoopback) {}
    ~COpenALDeviceImpl() override { Shutdown(); }

    bool Startup(uint32_t a_nRate, uint16_t a_nBits, uint16_t a_nChannels) override;
    void Shutdown() override;
    std::vector<std::string> EnumerateProviders(int32_t a_nMaximum) override
    {
        if (m_pContext == nullptr || a_nMaximum < 1) {
            return {};
        }
        return {kDefaultProviderName};
    }
    std::unique_ptr<CSoundProvider> OpenProvider(const std::string& a_sName) override
    {
        if (m_pContext == nullptr || a_sName != kDefaultProviderName) {
            return nullptr;
        }
        // The model applies to the whole context. This one makes use of the reference distance,
        // maximum distance and rolloff that the 3D samples set on their sources.
        alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
        return std::make_unique<COpenALProvider>(m_bEffects);
    }
    std::unique_ptr<CSoundSample> Allocate2DSample() override
    {
        const ALuint l_nSource = NewSource();
        return l_nSource != 0 ? std::make_unique<COpenALSample>(l_nSource, nullptr, false) : nullptr;
    }
    std::unique_ptr<CSoundStream> OpenStream(std::unique_ptr<CSoundDecoder> a_pDecoder) override
    {
        // FillBuffer has a mono and a stereo format and nothing else, and the stream's constructor
        // calls the decoder without a null test, so both conditions are settled here. The stream
        // owns the decoder from then on.
        if (a_pDecoder == nullptr || a_pDecoder->GetChannels() < 1 || a_pDecoder->GetChannels() > 2) {
            return nullptr;
        }
        const ALuint l_nSource = NewSource();
        if (l_nSource == 0) {
            return nullptr;
        }
        auto l_pStream = std::make_unique<COpenALStream>(this, l_nSource, std::move(a_pDecoder));
        // A plain pointer for Service to walk; the caller owns the stream, and its destructor
        // takes it off the list through Forget.
        m_streams.push_back(l_pStream.get());
        return l_pStream;
    }
    void Service() override
    {
        for (COpenALStream* l_pStream : m_streams) {
            l_pStream->Service();
        }
    }
    bool Render(int16_t* r_pFrames, uint32_t a_nFrames) override
    {
        if (!m_bLoopback || m_pDevice == nullptr || m_pContext == nullptr) {
            return false;
        }
        // Mixes exactly the frames asked for, and playback advances by that much and no more. The
        // buffer needs room for a_nFrames times the channel count given to Startup.
        alcRenderSamplesSOFT(m_pDevice, r_pFrames, static_cast<ALCsizei>(a_nFrames));
        return true;
    }
    bool HasEffects() const override { return m_bEffects; }

    void Forget(COpenALStream* a_pStream) { std::erase(m_streams, a_pStream); }

private:
    ALuint NewSource()
    {
        if (m_pContext == nullptr) {
            return 0;
        }
        // OpenAL keeps an error until it is read. Clearing an old one first means the check below
        // speaks for alGenSources alone.
        alGetError();
        ALuint l_nSource = 0;
        alGenSources(1, &l_nSource);
        return alGetError() == AL_NO_ERROR ? l_nSource : 0;
    }

    bool m_bLoopback;
    bool m_bEffects = false;
    ALCdevice* m_pDevice = nullptr;
    ALCcontext* m_pContext = nullptr;
    std::vector<COpenALStream*> m_streams;
};

// ---- COpenALSample ----

COpenALSample::COpenALSample(ALuint a_nSource, COpenALProvider* a_pProvider, bool a_b3D)
    : m_nSource(a_nSource), m_pProvider(a_pProvider), m_b3D(a_b3D)
{
    // Relies on the member defaults having been applied already: Init calls FreeBuffer, which
    // tests m_nBuffer.
    Init();
}

COpenALSample::~COpenALSample()
{
    alSourceStop(m_nSource);
    // OpenAL refuses to delete a buffer that is attached to a source, so the source lets go of it
    // before FreeBuffer runs. The filter is likewise taken off the send before it is deleted.
    alSourcei(m_nSource, AL_BUFFER, 0);
    if (m_nFilter != 0) {
        alSource3i(m_nSource, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        alDeleteFilters(1, &m_nFilter);
    }
    alDeleteSources(1, &m_nSource);
    FreeBuffer();
    if (m_pProvider != nullptr) {
        m_pProvider->Forget(this);
    }
}

// The caller has to detach the buffer from the source first. Zeroing the rate also makes
// SetPlaybackRate do nothing until new data arrives.
void COpenALSample::FreeBuffer()
{
    if (m_nBuffer != 0) {
        alDeleteBuffers(1, &m_nBuffer);
        m_nBuffer = 0;
    }
    m_nBufferRate = 0;
    m_nBufferBytes = 0;
}

void COpenALSample::Init()
{
    alSourceStop(m_nSource);
    alSourcei(m_nSource, AL_BUFFER, 0);
    FreeBuffer();
    m_nOffset = 0;
    alSourcef(m_nSource, AL_GAIN, 1.0f);
    alSourcef(m_nSource, AL_PITCH, 1.0f);
    alSourcei(m_nSource, AL_LOOPING, AL_FALSE);
    // For a 3D sample, position, distances, rolloff and reverb send stay as they were, so the
    // provider's rolloff outlives an Init.
    if (m_b3D) {
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_FALSE);
    } else {
        // A 2D sample stays at the listener whatever the listener does, without attenuation.
        alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
    }
}

bool COpenALSample::SetData(const CSoundPcm& a_pcm)
{
    // The old sound goes before the new one is checked, so after any failure below the sample is
    // empty and Resume does nothing. The stop comes first because the buffer of a playing source
    // cannot be changed.
    alSourceStop(m_nSource);
    alSourcei(m_nSource, AL_BUFFER, 0);
    FreeBuffer();
    m_nOffset = 0;
    // These checks also protect the division below: with 1 or 2 channels and 8 or 16 bits a frame
    // is 1, 2 or 4 bytes, never 0.
    if (a_pcm.m_pData == nullptr || a_pcm.m_nChannels < 1 || a_pcm.m_nChannels > 2 || a_pcm.m_nRate == 0 ||
        (a_pcm.m_nBits != 8 && a_pcm.m_nBits != 16)) {
        return false;
    }
    // OpenAL takes whole frames only.
    const uint32_t l_nFrameBytes = a_pcm.m_nChannels * (a_pcm.m_nBits / 8u);
    // Rounds down to whole frames: 1003 bytes of 16-bit stereo, at 4 bytes a frame, become 1000.
    // Fewer bytes than one frame give 0 and are refused. The upper limit is the largest value the
    // signed ALsizei can carry.
    const uint32_t l_nBytes = a_pcm.m_nBytes / l_nFrameBytes * l_nFrameBytes;
    if (l_nBytes == 0 || l_nBytes > 0x7FFFFFFFu) {
        return false;
    }
    alGetError();
    alGenBuffers(1, &m_nBuffer);
    // OpenAL copies the samples here, so the caller may release its block as soon as SetData
    // returns.
    alBufferData(m_nBuffer, FormatOf(a_pcm.m_nChannels, a_pcm.m_nBits), a_pcm.m_pData, static_cast<ALsizei>(l_nBytes),
                 static_cast<ALsizei>(a_pcm.m_nRate));
    alSourcei(m_nSource, AL_BUFFER, static_cast<ALint>(m_nBuffer));
    // One check covers creating, filling and attaching the buffer, as the error stays set until it
    // is read.
    if (alGetError() != AL_NO_ERROR) {
        alSourcei(m_nSource, AL_BUFFER, 0);
        FreeBuffer();
        return false;
    }
    m_nBufferRate = a_pcm.m_nRate;
    m_nBufferBytes = l_nBytes;
    alSourcef(m_nSource, AL_PITCH, 1.0f);
    return true;
}

void COpenALSample::SetLevels(float a_fLeft, float a_fRight)
{
    if (m_b3D) {
        return;
    }
    const float l_fLeft = std::max(a_fLeft, 0.0f);
    const float l_fRight = std::max(a_fRight, 0.0f);
    // The louder side sets the gain and the ratio between the sides sets the direction. Left 0.5
    // and right 1.0 give gain 1.0 and pan 0.5 / 1.5 = 0.33, a point to the right at z = -0.94.
    // Equal levels give pan 0, straight ahead. Both levels at 0 would divide by zero, hence the
    // test on the gain.
    const float l_fGain = std::max(l_fLeft, l_fRight);
    alSourcef(m_nSource, AL_GAIN, l_fGain);
    // Unequal levels pan a mono sound: a point on the unit circle in front of the listener.
    const float l_fPan = l_fGain > 0.0f ? (l_fRight - l_fLeft) / (l_fLeft + l_fRight) : 0.0f;
    alSource3f(m_nSource, AL_POSITION, l_fPan, 0.0f, -std::sqrt(std::max(0.0f, 1.0f - l_fPan * l_fPan)));
}

void COpenALSample::SetEffectsLevel(float a_fLevel)
{
    if (!m_b3D || m_pProvider == nullptr || m_pProvider->GetEffectSlot() == 0) {
        return;
    }
    // The filter is created on first use, so samples that never send to the reverb do without one.
    if (m_nFilter == 0) {
        alGetError();
        alGenFilters(1, &m_nFilter);
        alFilteri(m_nFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteFilters(1, &m_nFilter);
            m_nFilter = 0;
            return;
        }
    }
    // A negative level is the reverb's full send.
    alFilterf(m_nFilter, AL_LOWPASS_GAIN, a_fLevel < 0.0f ? 1.0f : std::min(a_fLevel, 1.0f));
    // With the high frequencies passed in full, the low-pass filter works as a plain volume
    // control on the send.
    alFilterf(m_nFilter, AL_LOWPASS_GAINHF, 1.0f);
    // A source takes over the filter's values at the moment it is attached. Changing the filter
    // alone would not be heard, so it is attached again on every call.
    alSource3i(m_nSource, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(m_pProvider->GetEffectSlot()), 0,
               static_cast<ALint>(m_nFilter));
}

// ---- COpenALProvider ----

COpenALProvider::COpenALProvider(bool a_bEffects)
{
    if (!a_bEffects) {
        return;
    }
    // The three creation calls share one error check. If any fails, the provider goes on without
    // reverb: both ids become 0, GetRoomType answers -1 and SetEffectsLevel returns early.
    alGetError();
    alGenEffects(1, &m_nEffect);
    alEffecti(m_nEffect, AL_EFFECT_TYPE, AL_EFFECT_EAXREVERB);
    alGenAuxiliaryEffectSlots(1, &m_nSlot);
    if (alGetError() != AL_NO_ERROR) {
        if (m_nSlot != 0) {
            alDeleteAuxiliaryEffectSlots(1, &m_nSlot);
        }
        if (m_nEffect != 0) {
            alDeleteEffects(1, &m_nEffect);
        }
        m_nSlot = 0;
        m_nEffect = 0;
    }
}

COpenALProvider::~COpenALProvider()
{
    // Samples that outlive the provider would otherwise call Forget on a destroyed object from
    // their own destructors.
    for (COpenALSample* l_pSample : m_samples) {
        l_pSample->ForgetProvider();
    }
    if (m_nSlot != 0) {
        alAuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_EFFECT, AL_EFFECT_NULL);
        alDeleteAuxiliaryEffectSlots(1, &m_nSlot);
    }
    if (m_nEffect != 0) {
        alDeleteEffects(1, &m_nEffect);
    }
}

std::unique_ptr<CSoundSample> COpenALProvider::Allocate3DSample()
{
    alGetError();
    ALuint l_nSource = 0;
    alGenSources(1, &l_nSource);
    if (alGetError() != AL_NO_ERROR || l_nSource == 0) {
        return nullptr;
    }
    auto l_pSample = std::make_unique<COpenALSample>(l_nSource, this, true);
    // The sample may come after SetRolloffFactor, whose loop reaches only samples that are already
    // in the list.
    l_pSample->ApplyRolloff(m_fRolloff);
    m_samples.push_back(l_pSample.get());
    return l_pSample;
}

void COpenALProvider::SetRoomType(int32_t a_nEnvironment)
{
    if (m_nEffect == 0) {
        return;
    }
    // The number picks no preset: LoadEffect asks only whether it is 0, and the character of the
    // room comes from SetRoomProperties.
    m_nRoomType = a_nEnvironment;
    LoadEffect();
}

void COpenALProvider::SetRoomProperties(const CSoundRoomProperties& a_properties)
{
    m_room = a_properties;
    if (m_nEffect == 0) {
        return;
    }
    // EAX levels are in hundredths of a decibel, EFX gains are linear; each value is kept inside
    // the range the EFX reverb accepts, since an out-of-range value would be refused whole.
    const CSoundRoomProperties& r = m_room;
    const float l_fSize = std::max(r.m_fEnvironmentSize, 0.0f);
    auto l_set = [this](ALenum a_nParam, float a_fValue, float a_fMin, float a_fMax) {
        alEffectf(m_nEffect, a_nParam, std::clamp(a_fValue, a_fMin, a_fMax));
    };
    // Density grows with the cube of the room size: size 2 gives 8 / 16 = 0.5, while size 7.5
    // gives about 26.4 and is held at the maximum of 1.0.
    l_set(AL_EAXREVERB_DENSITY, l_fSize * l_fSize * l_fSize / 16.0f, AL_EAXREVERB_MIN_DENSITY, AL_EAXREVERB_MAX_DENSITY);
    l_set(AL_EAXREVERB_DIFFUSION, r.m_fEnvironmentDiffusion, AL_EAXREVERB_MIN_DIFFUSION, AL_EAXREVERB_MAX_DIFFUSION);
    l_set(AL_EAXREVERB_GAIN, LevelFromMillibels(static_cast<float>(r.m_nRoom)), AL_EAXREVERB_MIN_GAIN,
          AL_EAXREVERB_MAX_GAIN);
    l_set(AL_EAXREVERB_GAINHF, LevelFromMillibels(static_cast<float>(r.m_nRoomHF)), AL_EAXREVERB_MIN_GAINHF,
          AL_EAXREVERB_MAX_GAINHF);
    l_set(AL_EAXREVERB_GAINLF, LevelFromMillibels(static_cast<float>(r.m_nRoomLF)), AL_EAXREVERB_MIN_GAINLF,
          AL_EAXREVERB_MAX_GAINLF);
    l_set(AL_EAXREVERB_DECAY_TIME, r.m_fDecayTime, AL_EAXREVERB_MIN_DECAY_TIME, AL_EAXREVERB_MAX_DECAY_TIME);
    l_set(AL_EAXREVERB_DECAY_HFRATIO, r.m_fDecayHFRatio, AL_EAXREVERB_MIN_DECAY_HFRATIO,
          AL_EAXREVERB_MAX_DECAY_HFRATIO);
    l_set(AL_EAXREVERB_DECAY_LFRATIO, r.m_fDecayLFRatio, AL_EAXREVERB_MIN_DECAY_LFRATIO,
          AL_EAXREVERB_MAX_DECAY_LFRATIO);
    l_set(AL_EAXREVERB_REFLECTIONS_GAIN, LevelFromMillibels(static_cast<float>(r.m_nReflections)),
          AL_EAXREVERB_MIN_REFLECTIONS_GAIN, AL_EAXREVERB_MAX_REFLECTIONS_GAIN);
    l_set(AL_EAXREVERB_REFLECTIONS_DELAY, r.m_fReflectionsDelay, AL_EAXREVERB_MIN_REFLECTIONS_DELAY,
          AL_EAXREVERB_MAX_REFLECTIONS_DELAY);
    l_set(AL_EAXREVERB_LATE_REVERB_GAIN, LevelFromMillibels(static_cast<float>(r.m_nReverb)),
          AL_EAXREVERB_MIN_LATE_REVERB_GAIN, AL_EAXREVERB_MAX_LATE_REVERB_GAIN);
    l_set(AL_EAXREVERB_LATE_REVERB_DELAY, r.m_fReverbDelay, AL_EAXREVERB_MIN_LATE_REVERB_DELAY,
          AL_EAXREVERB_MAX_LATE_REVERB_DELAY);
    l_set(AL_EAXREVERB_ECHO_TIME, r.m_fEchoTime, AL_EAXREVERB_MIN_ECHO_TIME, AL_EAXREVERB_MAX_ECHO_TIME);
    l_set(AL_EAXREVERB_ECHO_DEPTH, r.m_fEchoDepth, AL_EAXREVERB_MIN_ECHO_DEPTH, AL_EAXREVERB_MAX_ECHO_DEPTH);
    l_set(AL_EAXREVERB_MODULATION_TIME, r.m_fModulationTime, AL_EAXREVERB_MIN_MODULATION_TIME,
          AL_EAXREVERB_MAX_MODULATION_TIME);
    l_set(AL_EAXREVERB_MODULATION_DEPTH, r.m_fModulationDepth, AL_EAXREVERB_MIN_MODULATION_DEPTH,
          AL_EAXREVERB_MAX_MODULATION_DEPTH);
    // Also in hundredths of a decibel, but already a float in the properties, so it needs no cast:
    // -5 gives about 0.994.
    l_set(AL_EAXREVERB_AIR_ABSORPTION_GAINHF, LevelFromMillibels(r.m_fAirAbsorptionHF),
          AL_EAXREVERB_MIN_AIR_ABSORPTION_GAINHF, AL_EAXREVERB_MAX_AIR_ABSORPTION_GAINHF);
    l_set(AL_EAXREVERB_HFREFERENCE, r.m_fHFReference, AL_EAXREVERB_MIN_HFREFERENCE, AL_EAXREVERB_MAX_HFREFERENCE);
    l_set(AL_EAXREVERB_LFREFERENCE, r.m_fLFReference, AL_EAXREVERB_MIN_LFREFERENCE, AL_EAXREVERB_MAX_LFREFERENCE);
    l_set(AL_EAXREVERB_ROOM_ROLLOFF_FACTOR, r.m_fRoomRolloffFactor, AL_EAXREVERB_MIN_ROOM_ROLLOFF_FACTOR,
          AL_EAXREVERB_MAX_ROOM_ROLLOFF_FACTOR);
    // EAX flag 0x20 limits the high-frequency decay.
    alEffecti(m_nEffect, AL_EAXREVERB_DECAY_HFLIMIT, (r.m_nFlags & 0x20) ? AL_TRUE : AL_FALSE);
    // An effect slot works on a copy of the effect taken when it was loaded. Without loading it
    // again, the values set above would stay unheard.
    LoadEffect();
}

// Callers first make sure that m_nEffect is not 0, which means the slot exists too. For room 0 the
// null effect is loaded, which silences the reverb while the effect object keeps its settings for
// the next room.
void COpenALProvider::LoadEffect()
{
    alAuxiliaryEffectSloti(m_nSlot, AL_EFFECTSLOT_EFFECT,
                           m_nRoomType != 0 ? static_cast<ALint>(m_nEffect) : static_cast<ALint>(AL_EFFECT_NULL));
}

// ---- COpenALStream ----

COpenALStream::COpenALStream(COpenALDeviceImpl* a_pDevice, ALuint a_nSource, std::unique_ptr<CSoundDecoder> a_pDecoder)
    : m_pDevice(a_pDevice), m_nSource(a_nSource), m_pDecoder(std::move(a_pDecoder))
{
    alGenBuffers(kStreamBuffers, m_aBuffers);
    m_free.assign(m_aBuffers, m_aBuffers + kStreamBuffers);
    // Room for one full buffer of interleaved samples: 8192 for mono, 16384 for stereo.
    m_scratch.resize(size_t{kStreamFrames} * m_pDecoder->GetChannels());
    // Pinned to the listener without attenuation, so that moving the listener does not change the
    // music.
    alSourcei(m_nSource, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_nSource, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(m_nSource, AL_ROLLOFF_FACTOR, 0.0f);
}

COpenALStream::~COpenALStream()
{
    // The order matters: buffers still queued on a source cannot be deleted, so the queue is
    // emptied and the source removed before the buffers go.
    UnqueueAll();
    alDeleteSources(1, &m_nSource);
    alDeleteBuffers(kStreamBuffers, m_aBuffers);
    if (m_pDevice != nullptr) {
        m_pDevice->Forget(this);
    }
}

void COpenALStream::UnqueueAll()
{
    // Stopping marks every queued buffer as processed, and OpenAL hands back only processed ones.
    alSourceStop(m_nSource);
    ALint l_nQueued = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_QUEUED, &l_nQueued);
    for (ALint i = 0; i < l_nQueued; ++i) {
        ALuint l_nBuffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &l_nBuffer);
    }
    alSourcei(m_nSource, AL_BUFFER, 0);
    // The free list is rebuilt from the full set, whatever it held before. Decoder position and
    // loop count are left to the caller.
    m_free.assign(m_aBuffers, m_aBuffers + kStreamBuffers);
    m_queuedStarts.clear();
}

// Decodes up to kStreamFrames frames and queues them, running across the loop point so that no gap
// is heard. A looped sound of 10000 frames fills the first buffer from frame 0; the second starts
// at 8192 and takes the last 1808 frames plus 6384 from the beginning, so the third starts at
// 6384. Returns false, with the buffer left unqueued, when there was nothing to decode.
bool COpenALStream::FillBuffer(ALuint a_nBuffer)
{
    const uint16_t l_nChannels = m_pDecoder->GetChannels();
    const int64_t l_nStart = m_nDecodeFrame;
    uint32_t l_nFilled = 0;
    bool l_bRewound = false;
    while (l_nFilled < kStreamFrames && !m_bDecoderDone) {
        const uint32_t l_nGot = m_pDecoder->Read(m_scratch.data() + size_t{l_nFilled} * l_nChannels, kStreamFrames - l_nFilled);
        l_nFilled += l_nGot;
        m_nDecodeFrame += l_nGot;
        // A short read is not the end; only a read of 0 frames is. Any data clears the rewind
        // mark, so each pass through the sound may rewind again.
        if (l_nGot > 0) {
            l_bRewound = false;
            continue;
        }
        // The end of the sound: once more from the start while loops are left (0 loops for ever).
        const bool l_bAgain = m_nLoopCount == 0 || m_nLoopsLeft > 1;
        if (!l_bAgain || l_bRewound || !m_pDecoder->Seek(0)) {
            m_bDecoderDone = true;
            break;
        }
        // The pass that has just ended is counted off. A count of 3 rewinds at 3 and at 2 and ends
        // at 1, which makes three passes. Endless looping leaves the counter alone.
        if (m_nLoopCount != 0) {
            --m_nLoopsLeft;
        }
        m_nDecodeFrame = 0;
        l_bRewound = true;  // a sound that gives nothing after a rewind ends instead of spinning
    }
    if (l_nFilled == 0) {
        return false;
    }
    // Only the frames that were filled are passed on, so the last buffer may be shorter than the
    // others.
    alBufferData(a_nBuffer, l_nChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, m_scratch.data(),
                 static_cast<ALsizei>(size_t{l_nFilled} * l_nChannels * sizeof(int16_t)),
                 static_cast<ALsizei>(m_pDecoder->GetRate()));
    alSourceQueueBuffers(m_nSource, 1, &a_nBuffer);
    m_queuedStarts.push_back(l_nStart);
    return true;
}

void COpenALStream::Refill()
{
    while (!m_free.empty() && !m_bDecoderDone) {
        // The buffer leaves the free list only after it was queued, so one that got no data stays
        // available.
        if (!FillBuffer(m_free.back())) {
            break;
        }
        m_free.pop_back();
    }
}

void COpenALStream::Service()
{
    // A paused stream is skipped, as the state check further down would take its source for one
    // that had run dry and start it again.
    if (!m_bStarted || m_bPaused || m_bFinished) {
        return;
    }
    ALint l_nProcessed = 0;
    alGetSourcei(m_nSource, AL_BUFFERS_PROCESSED, &l_nProcessed);
    for (ALint i = 0; i < l_nProcessed; ++i) {
        ALuint l_nBuffer = 0;
        alSourceUnqueueBuffers(m_nSource, 1, &l_nBuffer);
        m_free.push_back(l_nBuffer);
        // Keeps the list of start frames in step with the queue: OpenAL returns the oldest buffer
        // first, which is the front entry.
        if (!m_queuedStarts.empty()) {
            m_queuedStarts.pop_front();
        }
    }
    Refill();
    // Judged after the refill, so a source that stopped because decoding came too late has new
    // buffers by now and goes on. With nothing queued even then, the decoder has run out and the
    // last buffer has been played.
    ALint l_nState = 0;
    ALint l_nQueued = 0;
    alGetSourcei(m_nSource, AL_SOURCE_STATE, &l_nState);
    alGetSourcei(m_nSource, AL_BUFFERS_QUEUED, &l_nQueued);
    if (l_nState != AL_PLAYING) {
        if (l_nQueued > 0) {
            alSourcePlay(m_nSource);  // it ran dry before this call: go on
        } else {
            m_bFinished = true;
        }
    }
}

void COpenALStream::Pause(bool a_bPause)
{
    if (a_bPause) {
        alSourcePause(m_nSource);
        m_bPaused = true;
        return;
    }
    // Starting a source that is already playing would throw it back to the head of its queue, so a
    // resume without a pause does nothing.
    if (!m_bPaused) {
        return;
    }
    m_bPaused = false;
    if (m_bStarted && !m_bFinished) {
        // SetPosition during a pause fills the queue without starting the source, and that data
        // begins to sound here.
        Refill();
        alSourcePlay(m_nSource);
    }
}

int64_t COpenALStream::GetPosition()
{
    // With nothing queued, what has been decoded has also been played, so the decoder's position
    // is the answer.
    if (m_queuedStarts.empty()) {
        return m_nDecodeFrame;
    }
    ALint l_nOffset = 0;
    alGetSourcei(m_nSource, AL_SAMPLE_OFFSET, &l_nOffset);
    // The sample offset counts from the head of the queue, including buffers already played that
    // Service has not yet removed. With a front entry of 8192 and an offset of 9000, the position
    // is 17192.
    return m_queuedStarts.front() + std::max<ALint>(l_nOffset, 0);
}

void COpenALStream::SetPosition(int64_t a_nFrame)
{
    // What was decoded for the old position is dropped first, or it would be heard before the new
    // place.
    UnqueueAll();
    m_bDecoderDone = false;
    m_bFinished = false;
    // A jump starts the loop count over, also for a stream that had used up its passes.
    m_nLoopsLeft = m_nLoopCount;
    // If the decoder cannot reach the frame, playback falls back to the beginning. The second Seek
    // brings the decoder there, so that it agrees with m_nDecodeFrame.
    m_nDecodeFrame = m_pDecoder->Seek(a_nFrame) ? a_nFrame : 0;
    if (m_nDecodeFrame == 0 && a_nFrame != 0) {
        m_pDecoder->Seek(0);
    }
    Refill();
    if (m_bStarted && !m_bPaused) {
        alSourcePlay(m_nSource);
    }
}

// ---- COpenALDeviceImpl ----

bool COpenALDeviceImpl::Startup(uint32_t a_nRate, uint16_t a_nBits, uint16_t a_nChannels)
{
    // A second Startup keeps the running context with its first rate and channels; new values need
    // a Shutdown before.
    if (m_pContext != nullptr) {
        return true;
    }
    (void)a_nBits;
    if (m_bLoopback) {
        m_pDevice = alcLoopbackOpenDeviceSOFT(nullptr);
        if (m_pDevice == nullptr) {
            return false;
        }
        // Render exactly what tests read back: 16-bit frames, plain stereo panning without HRTF.
        const ALCint l_aAttributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                        a_nChannels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT,
                                        ALC_FORMAT_TYPE_SOFT,
                                        ALC_SHORT_SOFT,
                                        ALC_FREQUENCY,
                                        static_cast<ALCint>(a_nRate),
                                        ALC_HRTF_SOFT,
                                        ALC_FALSE,
                                        0};
        // A loopback device has no hardware to take a format from, so channels, sample type and
        // rate have to be given here. Render depends on the 16-bit type for its buffer.
        m_pContext = alcCreateContext(m_pDevice, l_aAttributes);
    } else {
        m_pDevice = alcOpenDevice(nullptr);
        if (m_pDevice == nullptr) {
            return false;
        }
        const ALCint l_aAttributes[] = {ALC_FREQUENCY, static_cast<ALCint>(a_nRate), 0};
        m_pContext = alcCreateContext(m_pDevice, l_aAttributes);
    }
    if (m_pContext == nullptr || alcMakeContextCurrent(m_pContext) != ALC_TRUE) {
        // Undoes a half-finished start: Shutdown tests context and device separately and closes
        // whichever exists.
        Shutdown();
        return false;
    }
    // Found out once per start and handed to the provider, which creates no effect objects without
    // it.
    m_bEffects = alcIsExtensionPresent(m_pDevice, "ALC_EXT_EFX") == ALC_TRUE;
    return true;
}

void COpenALDeviceImpl::Shutdown()
{
    // Streams may outlive the device, and their destructors would otherwise call Forget on it.
    for (COpenALStream* l_pStream : m_streams) {
        l_pStream->ForgetDevice();
    }
    m_streams.clear();
    if (m_pContext != nullptr) {
        // A context must not be current when it is destroyed, and the device can be closed only
        // after its contexts are gone.
        if (alcGetCurrentContext() == m_pContext) {
            alcMakeContextCurrent(nullptr);
        }
        alcDestroyContext(m_pContext);
        m_pContext = nullptr;
    }
    if (m_pDevice != nullptr) {
        alcCloseDevice(m_pDevice);
        m_pDevice = nullptr;
    }
    m_bEffects = false;
}

}  // namespace

std::unique_ptr<COpenALDevice> CreateOpenALDevice() { return std::make_unique<COpenALDeviceImpl>(false); }

std::unique_ptr<COpenALDevice> CreateOpenALLoopbackDevice() { return std::make_unique<COpenALDeviceImpl>(true); }

std::unique_ptr<CSoundDevice> CreateSoundDevice()
{
    // Look for an output first, so that a machine without one gets the null device.
    ALCdevice* l_pProbe = alcOpenDevice(nullptr);
    if (l_pProbe == nullptr) {
        return CreateNullSoundDevice();
    }
    // The probe only answers whether an output can be opened. The returned device opens its own in
    // Startup, which can still fail.
    alcCloseDevice(l_pProbe);
    return CreateOpenALDevice();
}

}  // namespace qdv::sound
