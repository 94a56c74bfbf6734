// The launcher's two sounds: a wave file named relative to the working folder, played once
// through the sound layer without waiting for it. A new sound replaces the one playing, as one
// asynchronous wave playback of the system does; a missing or unreadable file plays nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sounddevice.h"

namespace qdv::launcher {

class CLauncherSound {
public:
    // a_pDevice null: silent. The device is started on the first sound.
    explicit CLauncherSound(std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice);
    ~CLauncherSound();
    CLauncherSound(const CLauncherSound&) = delete;
    CLauncherSound& operator=(const CLauncherSound&) = delete;

    // The settings' "DisableSound": asked-for sounds are then not played.
    void SetSilent(bool a_bSilent) { m_bSilent = a_bSilent; }
    void Play(const std::string& a_sWaveFile);

    // How many sounds were asked for and the last one (the launcher's pictures and sounds are
    // checked by what they asked for).
    int GetRequestCount() const { return m_nRequests; }
    const std::string& GetLastRequest() const { return m_sLastRequest; }

private:
    std::unique_ptr<qdv::sound::CSoundDevice> m_pDevice;
    std::unique_ptr<qdv::sound::CSoundSample> m_pSample;
    std::vector<int16_t> m_frames;
    bool m_bStarted = false;
    bool m_bSilent = false;
    int m_nRequests = 0;
    std::string m_sLastRequest;
};

}  // namespace qdv::launcher
