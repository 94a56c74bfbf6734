// Sound sources: one sound the program wants heard, a wave resource played once or in a loop,
// plain (2D) or placed in the world (3D). The sound system gives a source a voice when it may
// play and takes it back when the source stops, leaves its range or is pushed out by a more
// important sound.
//
//   state 0 idle  --Play, voice-->  1 playing  --Stop, end, pushed out, out of range-->  0 idle
//   a looping source that cannot play or leaves its range waits (state 2); the system retries
//   it every frame and starts it from the beginning.
//
// Ownership: a CTavSoundSource owns its internal object. A source marked delete-when-done
// belongs to the sound system, which deletes it when it stops, cannot start or loses its voice.
// While a source holds a voice it holds one demand of its wave.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "sound/tavsound.h"
#include "tavbase/res.h"
#include "tavbase/reswave.h"

class CTavSoundSourceInternal : public CResHelper<CResWave, TAV_RESTYPE_WAV> {
public:
    static constexpr uint8_t kDefaultGroup = 21;
    enum : uint8_t { STATE_IDLE = 0, STATE_PLAYING = 1, STATE_WAITING = 2, STATE_DELAYED = 3 };

    // Attached to a sound system (null: a source that never plays).
    explicit CTavSoundSourceInternal(CTavSoundInternal* a_pSound);
    // Stops first.
    ~CTavSoundSourceInternal() override;

    // Starts the sound; the duration in milliseconds (0 while unknown). The facade plays with
    // both flags off; the system retries waiting sources in restart mode and restarts sources
    // after a provider change keeping their position.
    uint32_t Play(int a_bRestart, int a_bKeepPosition);
    void Stop();
    int IsPlaying();
    int IsInRange();
    void SetLooping(int a_bLooping);
    void Set3D(int a_b3D);
    void SetPosition(float a_fX, float a_fY, float a_fZ);
    void SetVolume(uint8_t a_nVolume, int a_bTemporary);
    void SetPriorityGroup(uint8_t a_nGroup);
    void SavePosition();
    // Holds or gives back the source's one demand of its wave; DemandWave answers whether it holds one.
    int DemandWave();
    void ReleaseWave();
    // Drops the system (at its shutdown): the source stays idle and plays no more.
    void Detach();

    uint32_t m_nDuration;
    int32_t m_bLooping;
    int32_t m_b3D;
    float m_fX;
    float m_fY;
    float m_fZ;
    uint8_t m_nVolume;
    float m_fPlaybackVariance;
    int32_t m_nPlaybackRate;
    uint8_t m_nPriorityGroup;
    CTavSoundVoice* m_p3DVoice;
    CTavSoundVoice* m_p2DVoice;
    int32_t m_bDeleteWhenDone;
    float m_fNearDistance;
    float m_fFarDistance;
    CTavSoundInternal* m_pSound;
    TavListPos m_pListPos;
    uint8_t m_nState;
    uint32_t m_nOffset;
    int32_t m_bDemanded;
    // The wave's channel count, known once the sound has been prepared.
    uint16_t m_nChannels;
    // The group whose playing count this source raised, so that a later change of group cannot
    // lower another group's count.
    uint8_t m_nCountedGroup;
    // A delayed one-shot's delay and the tick it was asked for.
    uint32_t m_nDelay;
    uint32_t m_nDelayStart;
};

class CTavSoundSource {
public:
    CTavSoundSource();
    explicit CTavSoundSource(const CResRef& a_cResRef);
    ~CTavSoundSource();
    CTavSoundSource(const CTavSoundSource&) = delete;
    CTavSoundSource& operator=(const CTavSoundSource&) = delete;

    // Stops the source, forgets its duration, runs the system's Update and points the source at
    // the wave (a_bRequest asks for background reading).
    void SetResRef(const CResRef& a_cResRef, int a_bRequest);
    void SetPriorityGroup(uint8_t a_nGroup);
    void Set3D(int a_b3D);
    void SetLooping(int a_bLooping);
    // 0..255; above 127 becomes 127.
    void SetVolume(uint8_t a_nVolume);
    void SetPlaybackVariance(float a_fVariance);
    // The source's z is a_fZ + a_fZOffset.
    void SetPosition(float a_fX, float a_fY, float a_fZ, float a_fZOffset);
    void SetDistances(float a_fNear, float a_fFar);
    uint32_t Play();
    void Stop();
    int IsPlaying();
    int Is3D();
    int IsLooping();

    CTavSoundSourceInternal* m_pInternal;
};

// Music (resource type 8, "bmu") and ambience streams.
//
// Music file:
//   0  "VMU V1.0"
//   8  MP3 data to the end of the file
// The decoder is handed the file from byte 7: the header's last character goes with the audio
// (the MP3 decoder skips it as it looks for the first frame).
constexpr uint16_t TAV_RESTYPE_BMU = 8;

class CTavStreamingSoundSourceInternal {
public:
    static constexpr char kMusicHeader[] = "VMU V1.0";
    static constexpr int64_t kMusicStreamOffset = 7;

    explicit CTavStreamingSoundSourceInternal(CTavSoundInternal* a_pSound);
    // Off the stream list; closes the stream and the file.
    ~CTavStreamingSoundSourceInternal();
    CTavStreamingSoundSourceInternal(const CTavStreamingSoundSourceInternal&) = delete;
    CTavStreamingSoundSourceInternal& operator=(const CTavStreamingSoundSourceInternal&) = delete;

    // Music from "MUSICINSTALL:", then "MUSIC:"; anything else from "AMBIENT:"; 1 when it plays.
    int Open(const CResRef& a_cResRef, uint16_t a_nKind);
    // Opens m_sPath into a stream of the device; 1 when one opened.
    int OpenFile();
    // Closes the stream and the music file.
    void CloseStream();
    void Stop();
    void Pause();
    void Resume();
    void StartFadeOut(uint32_t a_nDuration);
    void SetLooping(int a_bLooping);
    void SetVolume(uint8_t a_nVolume, int a_bTemporary);
    int IsPlaying();
    void Detach();

    std::unique_ptr<qdv::sound::CSoundStream> m_pStream;
    std::FILE* m_pFile;
    uint16_t m_nKind;
    CResRef m_cResRef;
    CTavString m_sPath;
    int64_t m_nPosition;
    int32_t m_bLooping;
    uint8_t m_nVolume;
    CTavSoundInternal* m_pSound;
    TavListPos m_pListPos;
    // The region of the music file handed to the decoder.
    int64_t m_nStreamOffset;
    int64_t m_nStreamLength;
    // A fade to silence: its start tick and duration in ms (0 when not fading).
    uint32_t m_nFadeStart;
    uint32_t m_nFadeDuration;
};

class CTavStreamingSoundSource {
public:
    CTavStreamingSoundSource();
    ~CTavStreamingSoundSource();
    CTavStreamingSoundSource(const CTavStreamingSoundSource&) = delete;
    CTavStreamingSoundSource& operator=(const CTavStreamingSoundSource&) = delete;

    int Open(const CResRef& a_cResRef, uint16_t a_nKind);
    CResRef GetResRef();
    void SetLooping(int a_bLooping);
    void SetVolume(uint8_t a_nVolume);
    void Stop();
    int IsPlaying();
    void Pause();
    // Fades a playing stream to silence over a_nDuration ms, then pauses it.
    void StartFadeOut(uint32_t a_nDuration);

    CTavStreamingSoundSourceInternal* m_pInternal;
};
