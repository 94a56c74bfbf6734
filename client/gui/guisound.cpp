/*
 * Plays interface sounds and keeps a list of the latest requests, which callers can read or clear.
 */
#include "clientgui/guisound.h"

#include "sound/tavsound.h"

namespace {

constexpr uint8_t kGuiSoundGroup = 9;
// Kept short: only the latest sounds matter to anyone who reads the list.
constexpr size_t kMaxGuiSoundRequests = 64;

std::vector<CGuiSoundRequest>& GuiSoundRequests()
{
    static std::vector<CGuiSoundRequest> s_requests;
    return s_requests;
}

}  // namespace

void PlayGuiSound(const CResRef& a_cName, uint32_t a_nDelay)
{
    std::vector<CGuiSoundRequest>& r_requests = GuiSoundRequests();
    // The oldest entry makes room before the new one is added, so the list never exceeds 64.
    if (r_requests.size() >= kMaxGuiSoundRequests) {
        r_requests.erase(r_requests.begin());
    }
    r_requests.push_back(CGuiSoundRequest{a_cName, a_nDelay});
    // The request is recorded above even when there is no sound system to play it.
    if (g_pTavSound != nullptr) {
        g_pTavSound->PlaySoundResource(a_cName, kGuiSoundGroup, a_nDelay, 0);
    }
}

const std::vector<CGuiSoundRequest>& GetGuiSoundRequests()
{
    return GuiSoundRequests();
}

void ClearGuiSoundRequests()
{
    GuiSoundRequests().clear();
}
