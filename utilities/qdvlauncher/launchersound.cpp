/*
 * Plays one wave file at a time through a sound device that is started at the first sound wanted.
 * Play ends the running sound, decodes the new file whole into 16-bit frames, and hands them to a
 * single sample that is reused for later sounds. The frames belong to the object and must outlive
 * the sample's use of them, so the old sound is ended before they are replaced.
 */
#include "qdvlauncher/launchersound.h"

#include "sound/sounddecoder.h"

namespace qdv::launcher {

namespace launchersound_cpp {

// Longer sounds are not the launcher's: a bound on what one file can make it hold.
constexpr size_t kMaxFrames = 44100 * 60 * 5;

}  // namespace launchersound_cpp

CLauncherSound::CLauncherSound(std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice) : m_pDevice(std::move(a_pDevice))
{
}

CLauncherSound::~CLauncherSound()
{
    // The sample goes before the device that allocated it is shut down.
    m_pSample.reset();
    if (m_pDevice != nullptr && m_bStarted) {
        m_pDevice->Shutdown();
    }
}

void CLauncherSound::Play(const std::string& a_sWaveFile)
{
    // Requests are counted and remembered even when silent.
    ++m_nRequests;
    m_sLastRequest = a_sWaveFile;
    if (m_bSilent || m_pDevice == nullptr) {
        return;
    }
    if (!m_bStarted) {
        m_bStarted = m_pDevice->Startup(44100, 16, 2);
        if (!m_bStarted) {
            // A device that fails to start is dropped, so later calls return at once.
            m_pDevice.reset();
            return;
        }
    }
    if (m_pSample != nullptr) {
        m_pSample->End();
    }
    std::unique_ptr<qdv::sound::CSoundDecoder> l_pDecoder = qdv::sound::OpenFileDecoder(a_sWaveFile);
    if (l_pDecoder == nullptr || l_pDecoder->GetChannels() == 0) {
        return;
    }
    const uint16_t l_nChannels = l_pDecoder->GetChannels();
    std::vector<int16_t> l_frames;
    std::vector<int16_t> l_block(4096u * l_nChannels);
    for (uint32_t l_nRead = 0; (l_nRead = l_pDecoder->Read(l_block.data(), 4096)) > 0;) {
        // Read counts frames, not values: 4096 stereo frames are 8192 int16_t.
        l_frames.insert(l_frames.end(), l_block.begin(), l_block.begin() + l_nRead * l_nChannels);
        if (l_frames.size() / l_nChannels > launchersound_cpp::kMaxFrames) {
            return;
        }
    }
    if (l_frames.empty()) {
        return;
    }
    if (m_pSample == nullptr) {
        m_pSample = m_pDevice->Allocate2DSample();
        if (m_pSample == nullptr) {
            return;
        }
    }
    // The sample plays from these frames, which stay here until the next sound.
    m_frames = std::move(l_frames);
    m_pSample->Init();
    qdv::sound::CSoundPcm l_pcm;
    l_pcm.m_pData = reinterpret_cast<const uint8_t*>(m_frames.data());
    l_pcm.m_nBytes = static_cast<uint32_t>(m_frames.size() * sizeof(int16_t));
    l_pcm.m_nChannels = l_nChannels;
    l_pcm.m_nRate = l_pDecoder->GetRate();
    l_pcm.m_nBits = 16;
    if (!m_pSample->SetData(l_pcm)) {
        return;
    }
    m_pSample->SetLoopCount(1);
    m_pSample->SetLevels(1.0f, 1.0f);
    m_pSample->Resume();
}

}  // namespace qdv::launcher
