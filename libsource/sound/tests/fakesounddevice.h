// A sound layer device for tests: it plays nothing and records what the sound system asks of it.
// Every sample's state lives in a shared world that the test reads and changes (a test ends a
// sound by clearing its playing flag).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sound/sounddevice.h"

namespace qdv::test {

// Lets a test stand in for the sound hardware: each call from the sound system lands in a plain
// state struct that the test can read or alter. FakeDevice hands out the provider, the 2D samples
// and the streams, FakeProvider the 3D samples; each successful allocation appends a state to a
// list in FakeWorld and shares it with the returned object. Destroying that object only clears
// m_bAlive, so its last values stay readable through the world. Nothing moves with time here:
// playing flags, offsets and positions change only through a call or by the test's own hand.
struct FakeSampleState {
    bool m_b3D = false;
    bool m_bAlive = true;
    bool m_bPlaying = false;
    int32_t m_nLoopCount = -1;
    // Negative until the first SetVolume, so a volume of 0 that was sent can be told from none
    // sent at all.
    float m_fVolume = -1.0f;
    float m_fLeft = -1.0f;
    float m_fRight = -1.0f;
    float m_fMaxDistance = 0.0f;
    float m_fMinDistance = 0.0f;
    float m_aPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_nRate = 0;
    float m_fEffectsLevel = -2.0f;
    // In bytes. It does not advance while the sample plays.
    uint32_t m_nOffset = 0;
    qdv::sound::CSoundPcm m_pcm;
    // Counts the Resume calls, also those on a sample that already plays. Init leaves it alone, so
    // it covers the whole life of the sample.
    int m_nStarts = 0;
};

struct FakeStreamState {
    bool m_bAlive = true;
    bool m_bPlaying = false;
    // The left level only; FakeStream::SetLevels drops the right one.
    float m_fLevel = -1.0f;
    int32_t m_nLoopCount = -1;
    int64_t m_nPosition = 0;
    uint16_t m_nChannels = 0;
};

struct FakeWorld {
    std::vector<std::string> m_providers = {"Fast 2D Positional Audio"};
    // Names whose provider fails to open.
    std::vector<std::string> m_failing;
    // Both limits are compared with the samples alive at the moment, not with the length of the
    // lists, so destroying a sample makes room for another.
    int32_t m_n3DLimit = 1000;
    int32_t m_n2DLimit = 1000;
    int m_nStartups = 0;
    int m_nShutdowns = 0;
    // Set by a successful OpenProvider and emptied when a FakeProvider is destroyed. A failed open
    // leaves it as it was.
    std::string m_sOpenProvider;
    int32_t m_nSpeakerType = 0;
    float m_fRolloff = 0.0f;
    int32_t m_nRoomType = 0;
    // Gains an entry with each SetRoomProperties call, so a test sees the whole sequence; the
    // speaker type, rolloff and room type keep just the last value.
    std::vector<qdv::sound::CSoundRoomProperties> m_rooms;
    float m_aListener[3] = {0.0f, 0.0f, 0.0f};
    float m_aOrientation[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    // Counts SetListenerPosition calls; a new orientation does not raise it.
    int m_nListenerSends = 0;
    std::vector<std::shared_ptr<FakeSampleState>> m_samples3D;
    std::vector<std::shared_ptr<FakeSampleState>> m_samples2D;
    std::vector<std::shared_ptr<FakeStreamState>> m_streams;

    // Walks the whole list on each call, because dead samples stay in it.
    int LiveSamples(bool a_b3D) const
    {
        int l_nCount = 0;
        for (const auto& l_pState : a_b3D ? m_samples3D : m_samples2D) {
            l_nCount += l_pState->m_bAlive ? 1 : 0;
        }
        return l_nCount;
    }
    int PlayingSamples() const
    {
        int l_nCount = 0;
        // The list holds pointers, as a braced list of the vectors themselves would copy both of
        // them.
        for (const auto* l_pList : {&m_samples3D, &m_samples2D}) {
            for (const auto& l_pState : *l_pList) {
                // Both flags are needed: a sample destroyed while playing keeps m_bPlaying set and
                // would otherwise still be counted.
                l_nCount += l_pState->m_bAlive && l_pState->m_bPlaying ? 1 : 0;
            }
        }
        return l_nCount;
    }
};

class FakeSample : public qdv::sound::CSoundSample {
public:
    explicit FakeSample(std::shared_ptr<FakeSampleState> a_pState) : m_pState(std::move(a_pState)) {}
    ~FakeSample() override { m_pState->m_bAlive = false; }
    // The pointer stays good after the sample is gone for as long as the world keeps the state in
    // its list.
    FakeSampleState* State() const { return m_pState.get(); }
    // Resets the playing flag, the data and the offset only. Volume, levels, distances, position
    // and loop count keep what an earlier use of the sample left there.
    void Init() override
    {
        m_pState->m_bPlaying = false;
        m_pState->m_pcm = {};
        m_pState->m_nOffset = 0;
    }
    bool SetData(const qdv::sound::CSoundPcm& a_pcm) override
    {
        // Only mono and stereo are taken. With 0 or 3 channels the call fails before anything is
        // written, so the former data and offset remain.
        if (a_pcm.m_nChannels < 1 || a_pcm.m_nChannels > 2) {
            return false;
        }
        m_pState->m_pcm = a_pcm;
        m_pState->m_nOffset = 0;
        return true;
    }
    void SetLoopCount(int32_t a_nCount) override { m_pState->m_nLoopCount = a_nCount; }
    void SetVolume(float a_fVolume) override { m_pState->m_fVolume = a_fVolume; }
    void SetLevels(float a_fLeft, float a_fRight) override
    {
        m_pState->m_fLeft = a_fLeft;
        m_pState->m_fRight = a_fRight;
    }
    void SetDistances(float a_fMaximum, float a_fMinimum) override
    {
        m_pState->m_fMaxDistance = a_fMaximum;
        m_pState->m_fMinDistance = a_fMinimum;
    }
    void SetPosition(float a_fX, float a_fY, float a_fZ) override
    {
        m_pState->m_aPosition[0] = a_fX;
        m_pState->m_aPosition[1] = a_fY;
        m_pState->m_aPosition[2] = a_fZ;
    }
    void SetPlaybackRate(int32_t a_nRate) override { m_pState->m_nRate = a_nRate; }
    void SetEffectsLevel(float a_fLevel) override { m_pState->m_fEffectsLevel = a_fLevel; }
    void SetOffset(uint32_t a_nByteOffset) override { m_pState->m_nOffset = a_nByteOffset; }
    uint32_t GetOffset() override { return m_pState->m_nOffset; }
    // Leaves the offset alone, so playing goes on from where SetOffset or an earlier Stop left it.
    void Resume() override
    {
        m_pState->m_bPlaying = true;
        ++m_pState->m_nStarts;
    }
    void Stop() override { m_pState->m_bPlaying = false; }
    // Unlike Stop, this also rewinds to the first byte.
    void End() override
    {
        m_pState->m_bPlaying = false;
        m_pState->m_nOffset = 0;
    }
    bool IsPlaying() override { return m_pState->m_bPlaying; }

private:
    std::shared_ptr<FakeSampleState> m_pState;
};

class FakeProvider : public qdv::sound::CSoundProvider {
public:
    explicit FakeProvider(std::shared_ptr<FakeWorld> a_pWorld) : m_pWorld(std::move(a_pWorld)) {}
    ~FakeProvider() override { m_pWorld->m_sOpenProvider.clear(); }
    std::unique_ptr<qdv::sound::CSoundSample> Allocate3DSample() override
    {
        // With a limit of 2 and two live samples the answer is null; once one of them is destroyed
        // the count is 1 and the next call succeeds.
        if (m_pWorld->LiveSamples(true) >= m_pWorld->m_n3DLimit) {
            return nullptr;
        }
        auto l_pState = std::make_shared<FakeSampleState>();
        l_pState->m_b3D = true;
        // The world and the sample share this one state, which is how a change made by the test
        // reaches IsPlaying.
        m_pWorld->m_samples3D.push_back(l_pState);
        return std::make_unique<FakeSample>(l_pState);
    }
    void SetSpeakerType(int32_t a_nType) override { m_pWorld->m_nSpeakerType = a_nType; }
    int32_t GetSpeakerType() override { return m_pWorld->m_nSpeakerType; }
    void SetRolloffFactor(float a_fFactor) override { m_pWorld->m_fRolloff = a_fFactor; }
    void SetRoomType(int32_t a_nEnvironment) override { m_pWorld->m_nRoomType = a_nEnvironment; }
    int32_t GetRoomType() override { return m_pWorld->m_nRoomType; }
    void SetRoomProperties(const qdv::sound::CSoundRoomProperties& a_properties) override
    {
        m_pWorld->m_rooms.push_back(a_properties);
    }
    void SetListenerPosition(float a_fX, float a_fY, float a_fZ) override
    {
        m_pWorld->m_aListener[0] = a_fX;
        m_pWorld->m_aListener[1] = a_fY;
        m_pWorld->m_aListener[2] = a_fZ;
        ++m_pWorld->m_nListenerSends;
    }
    void SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                float a_fUpZ) override
    {
        // The front vector fills elements 0 to 2 and the up vector 3 to 5.
        const float l_a[6] = {a_fFrontX, a_fFrontY, a_fFrontZ, a_fUpX, a_fUpY, a_fUpZ};
        std::copy(l_a, l_a + 6, m_pWorld->m_aOrientation);
    }

private:
    std::shared_ptr<FakeWorld> m_pWorld;
};

class FakeStream : public qdv::sound::CSoundStream {
public:
    FakeStream(std::shared_ptr<FakeStreamState> a_pState, std::unique_ptr<qdv::sound::CSoundDecoder> a_pDecoder)
        : m_pState(std::move(a_pState)), m_pDecoder(std::move(a_pDecoder))
    {
    }
    ~FakeStream() override { m_pState->m_bAlive = false; }
    void SetLevels(float a_fLeft, float) override { m_pState->m_fLevel = a_fLeft; }
    void SetLoopCount(int32_t a_nCount) override { m_pState->m_nLoopCount = a_nCount; }
    void Start() override { m_pState->m_bPlaying = true; }
    // Pause(false) sets the playing flag even on a stream that was never started.
    void Pause(bool a_bPause) override { m_pState->m_bPlaying = !a_bPause; }
    bool IsPlaying() override { return m_pState->m_bPlaying; }
    int64_t GetPosition() override { return m_pState->m_nPosition; }
    void SetPosition(int64_t a_nFrame) override { m_pState->m_nPosition = a_nFrame; }

private:
    std::shared_ptr<FakeStreamState> m_pState;
    // Held for the life of the stream, but no method here reads from it.
    std::unique_ptr<qdv::sound::CSoundDecoder> m_pDecoder;
};

class FakeDevice : public qdv::sound::CSoundDevice {
public:
    explicit FakeDevice(std::shared_ptr<FakeWorld> a_pWorld) : m_pWorld(std::move(a_pWorld)) {}
    bool Startup(uint32_t, uint16_t, uint16_t) override
    {
        ++m_pWorld->m_nStartups;
        return true;
    }
    void Shutdown() override { ++m_pWorld->m_nShutdowns; }
    std::vector<std::string> EnumerateProviders(int32_t) override { return m_pWorld->m_providers; }
    std::unique_ptr<qdv::sound::CSoundProvider> OpenProvider(const std::string& a_sName) override
    {
        // Names are compared exactly. A failing provider is still listed by EnumerateProviders as
        // long as it is in m_providers; only opening it gives null.
        for (const std::string& l_sFailing : m_pWorld->m_failing) {
            if (l_sFailing == a_sName) {
                return nullptr;
            }
        }
        m_pWorld->m_sOpenProvider = a_sName;
        return std::make_unique<FakeProvider>(m_pWorld);
    }
    std::unique_ptr<qdv::sound::CSoundSample> Allocate2DSample() override
    {
        // The 2D limit is counted apart from the 3D one, so using up one kind does not block the
        // other.
        if (m_pWorld->LiveSamples(false) >= m_pWorld->m_n2DLimit) {
            return nullptr;
        }
        auto l_pState = std::make_shared<FakeSampleState>();
        m_pWorld->m_samples2D.push_back(l_pState);
        return std::make_unique<FakeSample>(l_pState);
    }
    std::unique_ptr<qdv::sound::CSoundStream> OpenStream(std::unique_ptr<qdv::sound::CSoundDecoder> a_pDecoder) override
    {
        // A missing decoder is refused before a state is made, so m_streams gains no entry for it.
        if (a_pDecoder == nullptr) {
            return nullptr;
        }
        auto l_pState = std::make_shared<FakeStreamState>();
        // The channel count has to be read before the decoder is moved into the stream below;
        // afterwards a_pDecoder is null.
        l_pState->m_nChannels = a_pDecoder->GetChannels();
        m_pWorld->m_streams.push_back(l_pState);
        return std::make_unique<FakeStream>(l_pState, std::move(a_pDecoder));
    }
    void Service() override {}

private:
    std::shared_ptr<FakeWorld> m_pWorld;
};

}  // namespace qdv::test
