/*
 * Looks up the lines of a creature's sound set and plays them as its voice. A line is played when
 * the set is loaded, the entry names a valid sound and the wave resource exists; otherwise the
 * request ends silently.
 */
#include "client/qdccreature.h"

#include "clientapp/qdclientapp.h"
#include "sound/tavsoundsource.h"
#include "tavbase/tavresman.h"

namespace qdccreature {

constexpr uint16_t kWaveResourceType = 4;
// Priority groups of a creature's voice: the player's own creature, and everyone else.
constexpr uint8_t kPlayerVoiceGroup = 6;
constexpr uint8_t kOtherVoiceGroup = 14;

}  // namespace qdccreature

CQDCCreature::CQDCCreature(uint32_t a_nId) : CQDCObject(QD_OBJECT_TYPE_CREATURE, a_nId) {}

CQDCCreature::~CQDCCreature() = default;

// Answers whether the set is loaded, not whether the entry exists: an unknown entry gives 1 with
// empty text and sound, so callers must check the sound too.
int CQDCCreature::GetSoundSetEntry(uint16_t a_nEntry, CTavString& r_sText, CResRef& r_cSound) const
{
    r_sText = CTavString();
    r_cSound = CResRef();
    if (m_bSoundSetLoaded == 0) {
        return 0;
    }
    const auto l_it = m_soundSet.find(a_nEntry);
    if (l_it != m_soundSet.end()) {
        r_sText = l_it->second.m_sText;
        r_cSound = l_it->second.m_cSound;
    }
    return 1;
}

void CQDCCreature::PlaySoundSetEntry(uint16_t a_nEntry, int32_t a_bPositional)
{
    using namespace qdccreature;
    CTavString l_sText;
    CResRef l_cSound;
    if (GetSoundSetEntry(a_nEntry, l_sText, l_cSound) == 0 || !l_cSound.IsValid()) {
        return;
    }
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(l_cSound, kWaveResourceType, nullptr) == 0) {
        return;
    }
    const CQDClientApp* l_pApp = GetQDClientApp();
    const bool l_bPlayer = l_pApp != nullptr && l_pApp->GetPlayerCreatureId() == m_idSelf;
    // Replaces and destroys the previous source, so a creature holds one voice at a time.
    m_pVoiceSound = std::make_unique<CTavSoundSource>(l_cSound);
    m_pVoiceSound->SetPriorityGroup(l_bPlayer ? kPlayerVoiceGroup : kOtherVoiceGroup);
    if (a_bPositional != 0) {
        m_pVoiceSound->Set3D(1);
        m_pVoiceSound->SetPosition(m_vPosition.x, m_vPosition.y, m_vPosition.z, 1.5f);
    }
    m_pVoiceSound->Play();
    // Reached only after Play, so refused entries are not recorded; repeats are recorded again.
    m_aSoundSetPlayed.push_back(a_nEntry);
}
