/*
 * Builds the client's sound system from the "Sound Options" section of .\qdv.ini and plays sounds
 * at places in the world through it. LoadSoundOptions replaces the program's CTavSound, publishes
 * it in g_pTavSound and then applies the volumes and effect settings the ini holds. The play
 * functions enter a named sound in one shared list before they hand it to g_pTavSound, so the list
 * fills even while no sound system exists. The record functions write the list only.
 */
#include "clientapp/clientsound.h"

#include <algorithm>
#include <utility>

#include "clientapp/clientprogram.h"
#include "sound/tavsound.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavini.h"

namespace client_sound {

constexpr int32_t kDefaultVoices = 16;

// An absent base, an absent ini and an entry that cannot be read all give false, so callers handle
// the three alike and keep their default.
bool ReadSoundKey(const char* a_pKey, CTavString& r_sValue)
{
    CTavIni* l_pIni = g_pTavBase != nullptr ? g_pTavBase->m_pIni : nullptr;
    return l_pIni != nullptr && l_pIni->ReadIniEntry(r_sValue, CTavString(".\\qdv.ini"), CTavString("Sound Options"),
                                                     CTavString(a_pKey)) != 0;
}

}  // namespace client_sound

void LoadSoundOptions(CQDClientProgram& r_program, std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice)
{
    using namespace client_sound;
    // One buffer serves all the reads below, so a value has to be converted or copied before the
    // next key is read.
    CTavString l_sValue;
    // Kept in one byte each, as the sound system counts its voices.
    const uint8_t l_n2DVoices =
        static_cast<uint8_t>(ReadSoundKey("Number 2D Voices", l_sValue) ? l_sValue.AsINT() : kDefaultVoices);
    const uint8_t l_n3DVoices =
        static_cast<uint8_t>(ReadSoundKey("Number 3D Voices", l_sValue) ? l_sValue.AsINT() : kDefaultVoices);
    CTavString l_sProvider(qdv::sound::kDefaultProviderName);
    if (ReadSoundKey("3D Provider", l_sValue)) {
        l_sProvider = l_sValue;
    }

    TavSetSoundDisabled(r_program.m_bSoundDisabled);
    // Cleared before the reset destroys the object it points to; a global that points to another
    // sound system is left alone.
    if (g_pTavSound == r_program.m_pSound.get()) {
        g_pTavSound = nullptr;
    }
    // Destroys the old system before the new one is built; the assignment alone would construct
    // the new one while the old still lived.
    r_program.m_pSound.reset();
    r_program.m_pSound = std::make_unique<CTavSound>(l_n2DVoices, l_n3DVoices, l_sProvider, std::move(a_pDevice));
    CTavSound& r_sound = *r_program.m_pSound;
    g_pTavSound = &r_sound;

    auto l_readFloat = [&](const char* a_pKey, float& r_fValue) {
        if (!ReadSoundKey(a_pKey, l_sValue)) {
            return false;
        }
        r_fValue = static_cast<float>(l_sValue.AsFLOAT());
        return true;
    };
    float l_fValue = 0.0f;
    if (l_readFloat("Voice Volume", l_fValue)) {
        // An entry of 1.7 is applied as 1.0 and one of -0.2 as 0.0; without an entry the setter is
        // not called.
        r_sound.SetVoiceVolume(std::clamp(l_fValue, 0.0f, 1.0f));
    }
    if (l_readFloat("Music Volume", l_fValue)) {
        r_sound.SetMusicVolume(std::clamp(l_fValue, 0.0f, 1.0f));
    }
    if (l_readFloat("SoundFX Volume", l_fValue)) {
        r_sound.SetSoundFXVolume(std::clamp(l_fValue, 0.0f, 1.0f));
    }
    if (ReadSoundKey("Speaker Type", l_sValue)) {
        r_sound.SetSpeakerType(static_cast<int8_t>(l_sValue.AsINT()));
    }
    if (ReadSoundKey("Environment Effects", l_sValue)) {
        r_sound.SetRoomEffectsEnabled(l_sValue.AsINT());
    }
    if (l_readFloat("Environment Effects Level", l_fValue)) {
        r_sound.SetEffectsLevel(l_fValue);
    }
    if (l_readFloat("2D3D Bias", l_fValue)) {
        // Kept off both ends of the scale: 0 becomes 0.1 and 2.5 becomes 1.9.
        r_sound.SetSpatialBalance(std::clamp(l_fValue, 0.1f, 1.9f));
    }
}

// ---- Sounds of the client world at a place ----

namespace client_sound {

std::vector<CQDCPlayedSound>& PlayedSounds()
{
    static std::vector<CQDCPlayedSound> s_aPlayed;
    return s_aPlayed;
}

void Record(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup, int32_t a_bLooping)
{
    std::vector<CQDCPlayedSound>& r_played = PlayedSounds();
    // A full list drops its oldest entry first, so it runs from oldest to newest.
    if (r_played.size() >= kPlayedSoundsKept) {
        r_played.erase(r_played.begin());
    }
    CQDCPlayedSound l_sound;
    l_sound.m_cName = a_cName;
    l_sound.m_nGroup = a_nGroup;
    // The height is folded into z here: z 2.0 with height 1.5 is kept as 3.5, while the sound
    // system receives the two separately.
    l_sound.m_vPosition = Vector{a_vAt.x, a_vAt.y, a_vAt.z + a_fHeight};
    l_sound.m_bLooping = a_bLooping;
    r_played.push_back(l_sound);
}

}  // namespace client_sound

void PlayClientSoundAt(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup)
{
    if (a_cName.IsEmpty()) {
        return;
    }
    client_sound::Record(a_cName, a_vAt, a_fHeight, a_nGroup, 0);
    if (g_pTavSound != nullptr) {
        g_pTavSound->PlaySoundResourceAt(a_cName, a_vAt.x, a_vAt.y, a_vAt.z, a_fHeight, a_nGroup, 0, 0);
    }
}

void PlayClientSoundAtAfter(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup,
                            uint32_t a_nDelay)
{
    if (a_cName.IsEmpty()) {
        return;
    }
    client_sound::Record(a_cName, a_vAt, a_fHeight, a_nGroup, 0);
    // Record has just appended this sound, so back() is its entry even when an older one was
    // dropped.
    client_sound::PlayedSounds().back().m_nDelay = a_nDelay;
    if (g_pTavSound != nullptr) {
        g_pTavSound->PlaySoundResourceAt(a_cName, a_vAt.x, a_vAt.y, a_vAt.z, a_fHeight, a_nGroup, a_nDelay, 0);
    }
}

void RecordClientSound(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup)
{
    if (!a_cName.IsEmpty()) {
        client_sound::Record(a_cName, a_vAt, a_fHeight, a_nGroup, 0);
    }
}

void RecordClientLoopingSound(const CResRef& a_cName, const Vector& a_vAt, float a_fHeight, uint8_t a_nGroup)
{
    if (!a_cName.IsEmpty()) {
        client_sound::Record(a_cName, a_vAt, a_fHeight, a_nGroup, 1);
    }
}

// The reference is to the live list, so later sounds and a clear show through it.
const std::vector<CQDCPlayedSound>& GetPlayedClientSounds() { return client_sound::PlayedSounds(); }

void ClearPlayedClientSounds() { client_sound::PlayedSounds().clear(); }
