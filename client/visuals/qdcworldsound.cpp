/*
 * Starts positioned sounds through the global sound object and keeps a list of the one-shot
 * requests. A request enters a process-wide vector before the sound object is tried, so the list
 * fills even while that object is null. Looping sounds skip the list and are handed to the caller,
 * who owns them. Readers get a reference to the live vector, so later requests and clears change
 * what they see.
 */
#include "clientvisuals/qdcworldsound.h"

#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"

namespace qdcworldsound_cpp {

// Only the latest sounds matter to anyone who reads the list.
constexpr size_t kMaxRequests = 64;

std::vector<CQDCWorldSoundRequest>& Requests()
{
    static std::vector<CQDCWorldSoundRequest> s_requests;
    return s_requests;
}

}  // namespace qdcworldsound_cpp

void QDCPlaySoundAt(const CResRef& a_cName, const Vector& a_vPosition, float a_fRaise, uint8_t a_nGroup)
{
    if (a_cName.IsEmpty()) {
        return;
    }
    std::vector<CQDCWorldSoundRequest>& r_requests = qdcworldsound_cpp::Requests();
    // At 64 entries the oldest, at the front, makes room first, so the order stays oldest to
    // newest.
    if (r_requests.size() >= qdcworldsound_cpp::kMaxRequests) {
        r_requests.erase(r_requests.begin());
    }
    // The list keeps the raised height: z 1.0 with raise 0.5 is stored as 1.5, while the sound
    // object gets both numbers separately.
    r_requests.push_back(
        CQDCWorldSoundRequest{a_cName, a_nGroup, Vector{a_vPosition.x, a_vPosition.y, a_vPosition.z + a_fRaise}});
    if (g_pTavSound != nullptr) {
        g_pTavSound->PlaySoundResourceAt(a_cName, a_vPosition.x, a_vPosition.y, a_vPosition.z, a_fRaise, a_nGroup, 0,
                                         0);
    }
}

std::unique_ptr<CTavSoundSource> QDCStartLoopingSound(const CResRef& a_cName, const Vector& a_vPosition,
                                                      float a_fRaise, uint8_t a_nGroup)
{
    if (a_cName.IsEmpty()) {
        return nullptr;
    }
    auto l_pSource = std::make_unique<CTavSoundSource>(a_cName);
    l_pSource->SetLooping(1);
    l_pSource->SetPriorityGroup(a_nGroup);
    l_pSource->Set3D(1);
    l_pSource->SetPosition(a_vPosition.x, a_vPosition.y, a_vPosition.z, a_fRaise);
    l_pSource->Play();
    return l_pSource;
}

const std::vector<CQDCWorldSoundRequest>& GetWorldSoundRequests() { return qdcworldsound_cpp::Requests(); }

void ClearWorldSoundRequests() { qdcworldsound_cpp::Requests().clear(); }
