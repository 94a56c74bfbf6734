// CTavSound: the sound system of a program, and CTavSoundInternal, its state.
//
// The system owns the sound layer's device, the open 3D provider, a fixed pool of 3D voices and
// one of 2D voices, and the lists of sound sources that play (state 1), that wait for a voice or
// for the listener to come in range (state 2), and of started streams. Every list adds new members
// at its head. The table "PriorityGroups" says which sounds may take a voice from which (a smaller
// priority number is more important), how many of a group play at once and what a full group
// does. Three volume categories (music, sound effects, voice), the balance between positional and
// plain sounds and the room reverb apply to everything that plays.
//
// Voices: the 3D pool and the 2D pool each hold 8 to 64 slots; the last two 2D slots stay empty
// (their place goes to the music and ambience streams), so 2D sounds use count - 2 of them.
//
// Volume of a source, v = source volume 0..127, c = its category's effective volume:
//   3D voice:  gain (v x c' / 127) ^ 0.6, with c' = c x balance when the balance is below 1
//   2D voice:  both levels v x c' / 127, with c' = c x (2 - balance) when the balance is above 1
//   stream:    both levels v x c / 127 (music streams use the music volume, others sound effects)
// Categories by group: 1 music; 6, 7, 14 and 15 voice; every other group sound effects.
//
// While the process-wide switch "sound disabled" is on, CTavSound and the source facades create
// no internal object and every call does nothing. Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/sounddevice.h"
#include "tavbase/resref.h"
#include "tavbase/tavlist.h"
#include "tavbase/tavstring.h"

class CTavSoundSourceInternal;
class CTavStreamingSoundSourceInternal;

// The process-wide "sound disabled" switch; off unless a program turns it on from its settings.
void TavSetSoundDisabled(int a_bDisabled);
int TavIsSoundDisabled();

// One row of "PriorityGroups".
class CPriorityGroup {
public:
    uint8_t m_nPriority = 0;
    uint8_t m_nVolume = 127;
    uint8_t m_nMaxPlaying = 255;
    uint8_t m_nPlaying = 0;
    // When the group is full: 1 a new sound stops the group's most recently started one, 0 the
    // new sound does not play.
    int32_t m_bInterrupt = 1;
    float m_fMaxVolumeDistance = 10.0f;
    float m_fMinVolumeDistance = 20.0f;
    uint16_t m_nFadeTime = 0;
    float m_fPlaybackVariance = 0.0f;
};

// A voice slot: the sample handle and the source that plays on it (null when free).
struct CTavSoundVoice {
    CTavSoundSourceInternal* m_pOwner = nullptr;
    std::unique_ptr<qdv::sound::CSoundSample> m_pSample;
};

// The room presets: 113 rows, preset numbers 0 to 112. Rows 0-25 are the 26 standard
// environments (environment number = row), rows 26-112 further presets of environment 26.
constexpr int32_t TAV_ROOM_PRESET_COUNT = 113;
const qdv::sound::CSoundRoomProperties& TavGetRoomPreset(int32_t a_nPreset);

class CTavSoundInternal {
public:
    static constexpr int32_t kMinVoices = 8;
    static constexpr int32_t kMaxVoices = 64;
    // 2D slots kept empty for the music and the ambience stream.
    static constexpr int32_t kStreamVoices = 2;
    static constexpr int32_t kMaxProviders = 64;
    static constexpr uint32_t kGlobalFadeMs = 500;

    // Empty lists, no provider, the defaults, then the priority groups. The device is the one the
    // system plays through; it is started by the first Initialize.
    explicit CTavSoundInternal(std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice);
    // Shutdown.
    ~CTavSoundInternal();
    CTavSoundInternal(const CTavSoundInternal&) = delete;
    CTavSoundInternal& operator=(const CTavSoundInternal&) = delete;

    // Loads "PriorityGroups"; a table that does not load leaves no groups. At most 255 rows are
    // taken, so that the 8-bit count and the array always agree.
    void LoadPriorityGroups();
    // Starts the device (first time) or moves every sound to a new provider; 1 when sound runs.
    int Initialize(const CTavString& a_sProviderName, int32_t a_n2DVoices, int32_t a_n3DVoices);
    // Deletes the sources marked delete-when-done, detaches every other source and stream (their
    // owners may still use and destroy them), frees the voices, closes provider and device.
    void Shutdown();
    // Keeps streams fed, retires what stopped or left its range, retries what waits, resends the
    // listener. Only while a provider is open.
    void Update();

    // ---- Voices and lists, for the sound sources ----
    CTavSoundVoice* GetFree3DVoice(uint8_t a_nGroup);
    CTavSoundVoice* GetFree2DVoice(uint8_t a_nGroup);
    // Stops the group's most recently started playing source (deletes it when so marked; a
    // looping one waits).
    void InterruptGroup(uint8_t a_nGroup);
    // Binds source and slot and starts the sample; 0 when the sample refuses the wave.
    int Start3DVoice(CTavSoundSourceInternal* a_pSource, CTavSoundVoice* a_pVoice);
    int Start2DVoice(CTavSoundSourceInternal* a_pSource, CTavSoundVoice* a_pVoice);
    void AddPlaying(CTavSoundSourceInternal* a_pSource);
    void RemovePlaying(CTavSoundSourceInternal* a_pSource);
    void AddWaiting(CTavSoundSourceInternal* a_pSource);
    void RemoveWaiting(CTavSoundSourceInternal* a_pSource);
    void AddStream(CTavStreamingSoundSourceInternal* a_pStream);
    void RemoveStream(CTavStreamingSoundSourceInternal* a_pStream);
    void AddDelayed(CTavSoundSourceInternal* a_pSource);
    void RemoveDelayed(CTavSoundSourceInternal* a_pSource);

    // ---- Providers ----
    // Rebuilds the list of providers the player may choose: every provider the device reports
    // (at most kMaxProviders) that no "3D Provider Filter<n>" key of ".\qdv.ini" names and that
    // opens; "Enumeration Logging" writes each step to the debug log.
    void EnumerateProviders();

    // ---- Sounds played once and forgotten ----
    // The wave in a group, after a_nDelay ms (0 at once); a non-zero volume replaces the group's.
    void PlaySoundResource(const CResRef& a_cName, uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume);
    void PlaySoundResourceAt(const CResRef& a_cName, float a_fX, float a_fY, float a_fZ, uint8_t a_nGroup,
                             uint32_t a_nDelay, uint8_t a_nVolume);
    // Deletes every playing one-shot.
    void DeleteOneShots();
    // The whole mix down or up over kGlobalFadeMs.
    void FadeOutAll();
    void FadeInAll();
    // The base sound-effects volume (a_bBase 1) or the current one.
    float GetSoundFXVolume(int a_bBase) const;
    // The test sound of the 2D/3D balance: once plain, once at the listener.
    void PlayBiasTest();

    // The group of an index; an index past the loaded table gets a row of defaults (as a row
    // whose cells are all empty), so no index reads outside the table.
    CPriorityGroup& GetGroup(uint8_t a_nGroup);
    // The effective volume of a group's category.
    float GetCategoryVolume(uint8_t a_nGroup) const;
    float Get3DVolume(uint8_t a_nVolume, uint8_t a_nGroup) const;
    float Get2DLevel(uint8_t a_nVolume, uint8_t a_nGroup) const;
    float GetStreamLevel(uint8_t a_nVolume, uint16_t a_nKind) const;
    // The effects level a 3D voice gets now.
    float Get3DEffectsLevel();
    // Takes a source off its voice: the sample is ended and the slot freed.
    void FreeVoice(CTavSoundSourceInternal* a_pSource);
    // A source pushed off its voice or out of range: deleted when so marked, otherwise stopped
    // and, when it loops, put on the waiting list.
    void Retire(CTavSoundSourceInternal* a_pSource);

    // ---- Volumes, room, listener ----
    void SetMusicVolume(float a_fValue, int a_bTemporary);
    void SetSoundFXVolume(float a_fValue, int a_bTemporary);
    void SetVoiceVolume(float a_fValue, int a_bTemporary);
    void ApplyVolumes(int a_bTemporary);
    void SetEffectsLevel(float a_fValue);
    void SetRoomType(uint8_t a_nPreset);
    void SetListenerPosition(float a_fX, float a_fY, float a_fZ);
    void SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                float a_fUpZ);
    void SetSpeakerType(int8_t a_nType);
    int32_t GetSpeakerType();

    bool IsRunning() const { return m_bRunning != 0; }
    qdv::sound::CSoundDevice* GetDevice() const { return m_pDevice.get(); }
    qdv::sound::CSoundProvider* GetProvider() const { return m_pProvider.get(); }
    uint8_t Get2DVoiceCount() const { return m_n2DVoices; }
    uint8_t Get3DVoiceCount() const { return m_n3DVoices; }
    CTavSoundVoice* Get2DVoice(int32_t a_nIndex) { return &m_a2DVoices[a_nIndex]; }
    CTavSoundVoice* Get3DVoice(int32_t a_nIndex) { return &m_a3DVoices[a_nIndex]; }

    CTavLinkedList<CTavStreamingSoundSourceInternal> m_lStreams;
    CTavLinkedList<CTavSoundSourceInternal> m_lPlaying;
    CTavLinkedList<CTavSoundSourceInternal> m_lWaiting;
    // One-shots waiting for their delay (state 3).
    CTavLinkedList<CTavSoundSourceInternal> m_lDelayed;
    // The providers offered to the player, in the device's order; filled at the first start.
    std::vector<CTavString> m_lProviderNames;
    std::unique_ptr<CTavSoundVoice[]> m_a3DVoices;
    std::unique_ptr<CTavSoundVoice[]> m_a2DVoices;
    uint8_t m_n3DVoices;
    uint8_t m_n2DVoices;
    std::unique_ptr<qdv::sound::CSoundProvider> m_pProvider;
    CTavString m_sProviderName;
    int32_t m_bRunning;
    float m_aListenerPosition[3];
    float m_aListenerFront[3];
    float m_aListenerUp[3];
    std::unique_ptr<CPriorityGroup[]> m_aPriorityGroups;
    uint8_t m_nPriorityGroups;
    // [0] base, [1] effective.
    float m_aMusicVolume[2];
    float m_aSoundFXVolume[2];
    float m_aVoiceVolume[2];
    float m_fBalance;
    float m_fEffectsLevel;
    uint8_t m_nRoomType;
    int32_t m_bRoomEffects;
    // The global fade: durations in ms (0 when not fading), its start tick, and whether the mix
    // is (being) faded out.
    uint32_t m_nFadeOutDuration;
    uint32_t m_nFadeInDuration;
    uint32_t m_nFadeStart;
    int32_t m_bFadedOut;

private:
    // Stops and frees every voice and closes the provider (before a new one, and at shutdown).
    void ReleaseVoices();
    CTavSoundVoice* GetFreeVoice(CTavSoundVoice* a_pVoices, int32_t a_nCount, uint8_t a_nGroup);
    void PlayOneShot(const CResRef& a_cName, bool a_b3D, float a_fX, float a_fY, float a_fZ, uint8_t a_nGroup,
                     uint32_t a_nDelay, uint8_t a_nVolume);

    std::unique_ptr<qdv::sound::CSoundDevice> m_pDevice;
    bool m_bDeviceStarted;
    bool m_bProvidersEnumerated;
    // The row that groups past the table use.
    CPriorityGroup m_outOfTableGroup;
};

class CTavSound {
public:
    // Creates the internal object on the device CreateSoundDevice gives (OpenAL, or the null
    // device without an output) and initialises it with the provider name and voice counts.
    CTavSound(int32_t a_n2DVoices, int32_t a_n3DVoices, const CTavString& a_sProviderName);
    // The same on a given device (a loopback device, a test's fake).
    CTavSound(int32_t a_n2DVoices, int32_t a_n3DVoices, const CTavString& a_sProviderName,
              std::unique_ptr<qdv::sound::CSoundDevice> a_pDevice);
    ~CTavSound();
    CTavSound(const CTavSound&) = delete;
    CTavSound& operator=(const CTavSound&) = delete;

    void SetMusicVolume(float a_fValue);
    void SetSoundFXVolume(float a_fValue);
    void SetVoiceVolume(float a_fValue);
    float GetMusicVolume();
    float GetSoundFXVolume();
    float GetVoiceVolume();
    void SetSpatialBalance(float a_fValue);
    float GetSpatialBalance();
    void Update();
    void SetListenerPosition(float a_fX, float a_fY, float a_fZ);
    void SetListenerOrientation(float a_fFrontX, float a_fFrontY, float a_fFrontZ, float a_fUpX, float a_fUpY,
                                float a_fUpZ);
    void SetSpeakerType(int8_t a_nType);
    int32_t GetSpeakerType();
    void SetRoomType(uint8_t a_nPreset);
    void SetRoomEffectsEnabled(int a_bEnabled);
    int GetRoomEffectsEnabled();
    void SetEffectsLevel(float a_fValue);
    float GetEffectsLevel();

    // The providers the player may choose; null without sound.
    const std::vector<CTavString>* GetProviderList();
    // Restarts on the named provider (the fallback provider when it does not open).
    void Set3DProvider(const CTavString& a_sName, int32_t a_n2DVoices, int32_t a_n3DVoices);
    // The open provider's name; empty without sound.
    CTavString Get3DProviderName();
    // The voices in use; 8 without sound.
    int32_t GetNumber2DVoices();
    int32_t GetNumber3DVoices();
    void PlayBiasTest();
    void PlaySoundResource(const CResRef& a_cName, uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume);
    // The sound's z is a_fZ + a_fZOffset.
    void PlaySoundResourceAt(const CResRef& a_cName, float a_fX, float a_fY, float a_fZ, float a_fZOffset,
                             uint8_t a_nGroup, uint32_t a_nDelay, uint8_t a_nVolume);
    void DeleteOneShots();
    void FadeOutAll();
    void FadeInAll();

    CTavSoundInternal* m_pInternal;
};

// Milliseconds from a_nStart to a_nNow of the 32-bit tick count; one less across its wrap.
uint32_t TavElapsedTicks(uint32_t a_nStart, uint32_t a_nNow);

// The program's sound system, set by the program after it creates it; the source facades reach
// the system through it. Null before and after.
extern CTavSound* g_pTavSound;
// The internal object of the program's sound system; null without one or while sound is disabled.
CTavSoundInternal* TavProgramSoundSystem();
