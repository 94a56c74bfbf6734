// The null device: it starts, offers no 3D provider and hands out nothing, so the sound system
// initialises without a provider and every sound stays silent. Programs get it when sound has no
// output to go to.
#include "sound/openaldevice.h"

namespace qdv::sound {
namespace {

class CNullSoundDevice : public CSoundDevice {
public:
    bool Startup(uint32_t, uint16_t, uint16_t) override { return true; }
    void Shutdown() override {}
    std::vector<std::string> EnumerateProviders(int32_t) override { return {}; }
    std::unique_ptr<CSoundProvider> OpenProvider(const std::string&) override { return nullptr; }
    std::unique_ptr<CSoundSample> Allocate2DSample() override { return nullptr; }
    std::unique_ptr<CSoundStream> OpenStream(std::unique_ptr<CSoundDecoder>) override { return nullptr; }
    void Service() override {}
};

}  // namespace

std::unique_ptr<CSoundDevice> CreateNullSoundDevice() { return std::make_unique<CNullSoundDevice>(); }

}  // namespace qdv::sound
