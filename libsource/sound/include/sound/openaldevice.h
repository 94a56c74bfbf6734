// The sound layer over OpenAL Soft: one context on the default output (or on a loopback device
// that renders into memory, for tests), one 3D provider named kDefaultProviderName, sources for
// samples, buffer queues for streams, and the EFX reverb for rooms when the device has it.
#pragma once

#include <cstdint>
#include <memory>

#include "sound/sounddevice.h"

namespace qdv::sound {

class COpenALDevice : public CSoundDevice {
public:
    // Renders a_nFrames stereo 16-bit frames at the rate given to Startup into the buffer; only
    // for a device made by CreateOpenALLoopbackDevice. False otherwise or before Startup.
    virtual bool Render(int16_t* r_pFrames, uint32_t a_nFrames) = 0;
    // Whether the device has the EFX extension (room reverb and effects levels).
    virtual bool HasEffects() const = 0;
};

// A device on the system's default output.
std::unique_ptr<COpenALDevice> CreateOpenALDevice();
// A device that plays into memory through the ALC_SOFT_loopback extension.
std::unique_ptr<COpenALDevice> CreateOpenALLoopbackDevice();

// A device that offers no providers: the sound system starts, finds no provider and stays silent.
std::unique_ptr<CSoundDevice> CreateNullSoundDevice();

// The device a program plays through: OpenAL on the default output when one opens, else the null
// device.
std::unique_ptr<CSoundDevice> CreateSoundDevice();

}  // namespace qdv::sound
