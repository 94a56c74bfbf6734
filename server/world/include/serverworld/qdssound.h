// CQDSSound: a placed sound emitter of an area (object type 16). The server plays nothing: it keeps
// the client's settings (which sounds, positional or not, looping, continuous or at intervals,
// random order and position, volume and pitch variation, audible distances, hours of the day),
// saves them, packs them for each client that loads the area, and tells every player when a
// script starts, stops, moves or changes the volume of the sound.
//
// File form (the area's "SoundList" element; every field defaults to the current value):
//   "Tag" CTavString; "Active", "Positional", "Looping", "Volume", "VolumeVrtn", "Times" BYTE;
//   "PitchVariation" FLOAT; "Hours", "GeneratedType", "Interval", "IntervalVrtn" DWORD;
//   "MinDistance", "MaxDistance" FLOAT; "Continuous", "Random", "RandomPosition" BYTE;
//   "RandomRangeX", "RandomRangeY", "XPosition", "YPosition", "ZPosition" FLOAT;
//   "Sounds" List of { "Sound" ResRef } (struct id 0), appended to the sounds already held.
//
// Client packing (bit writer, in this order): object id; Active, Positional, Looping (1 bit each);
// Volume, VolumeVrtn, Times (8 bits); PitchVariation (raw float); Hours (32); GeneratedType (8);
// Interval, IntervalVrtn (32); MinDistance, MaxDistance (raw float); Continuous, Random,
// RandomPosition (1 bit each); RandomRangeX, RandomRangeY, x, y, z (raw float); the sound count
// (16 bits) and each name (16 bytes).
//
// Not registered with the AI master; events are ignored (a sound cannot be destroyed through
// the queue; its area or module deletes it).
#pragma once

#include <cstdint>

#include "serverobject/qdsobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"

class CQDSArea;
class CQDSMessage;
class CResGFF;
struct CResGFFStructRef;

class CQDSSound : public CQDSObject {
public:
    static constexpr int32_t kMaxVolume = 127;
    // The client reads the count in 16 bits, so no more sounds than that are kept.
    static constexpr int32_t kMaxSounds = 0xffff;

    explicit CQDSSound(uint32_t a_nId = QD_OBJECT_INVALID);
    ~CQDSSound() override;

    CQDSSound* AsServerSound() override { return this; }
    void AIUpdate() override {}
    // Every event is ignored; the data is released.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;

    // Always 1 (0 without a GFF or struct).
    int LoadSound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // A sound object of an area's instance list: registered under the element's id (a fresh one
    // for the invalid id) and read. Null when the id is taken, the element does not read or its
    // position is no number (logged).
    static CQDSSound* LoadAreaInstance(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, uint32_t a_oidObject);
    // 1, or 0 when a write failed.
    int SaveSound(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // Into the area's object list with the flag (out of the old one first); the position stays.
    void AddToArea(CQDSArea* a_pArea, int a_bRunScripts);
    void RemoveFromArea();
    void PackIntoMessage(CQDSMessage* a_pMessage) const;

    // Script control; each tells every player whose game object is a creature.
    void Play();
    void Stop();
    // Clamped to 0..127; nothing happens when it equals the current volume.
    void SetVolume(int32_t a_nVolume);
    // Nothing happens when the point is the current position.
    void SetPosition(const float* a_vPoint);

    int32_t m_bActive = 1;
    int32_t m_bPositional = 1;
    int32_t m_bLooping = 0;
    int32_t m_nVolume = kMaxVolume;
    int32_t m_nVolumeVariation = 0;
    int32_t m_nTimes = 3;
    float m_fPitchVariation = 0.0f;
    uint32_t m_nHours = 0;
    uint32_t m_nGeneratedType = 0;
    int32_t m_bRandomPosition = 0;
    float m_fRandomRangeX = 0.0f;
    float m_fRandomRangeY = 0.0f;
    CTavArrayList<CResRef> m_lstSounds;
    uint32_t m_nInterval = 0;
    uint32_t m_nIntervalVariation = 0;
    float m_fMinDistance = 10.0f;
    float m_fMaxDistance = 20.0f;
    int32_t m_bContinuous = 0;
    int32_t m_bRandom = 0;

private:
    enum class Notice { Play, Stop, Volume, Position };
    void TellPlayers(Notice a_nNotice);
};
