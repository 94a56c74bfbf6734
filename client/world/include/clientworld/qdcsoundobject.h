// CQDCSoundObject: a sound placed in an area (object type 16). It plays its list through a sound
// source of its own, made as the area's record is read; the server switches it on and off, changes
// its volume and moves it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "clientworld/qdcobject.h"
#include "tavbase/resref.h"

class CTavSoundSource;
class CQDCArea;
class CQDCPlaceable;
class CQDGameObjectArray;
struct CQDCAreaSound;

class CQDCSoundObject final : public CQDCObject {
public:
    static constexpr uint8_t kMaxSourceVolume = 127;

    CQDCSoundObject(uint32_t a_nId, const CResRef& a_cSound);
    ~CQDCSoundObject() override;
    CQDCSoundObject(const CQDCSoundObject&) = delete;
    CQDCSoundObject& operator=(const CQDCSoundObject&) = delete;

    // The frame's step: an inactive or inaudible object stops its source (a looping one restarts
    // its list once audible again); an idle source counts the time since the last idle frame off
    // the sound just played, then off the pause, then plays the next sound (a sound that does not
    // play leaves the list; the last one makes the object inactive); a playing looping source only
    // restarts its list when asked to.
    void AIUpdate() override;
    // On or off; the pause is dropped, and a looping source switched on restarts its list.
    void SetActive(int32_t a_bActive);
    // A new place within the ranges around the object (the area's whole side for a range of 0),
    // in hundredths, at the ground height there plus the elevation; 0 when random places are off.
    int PlaceRandomly();
    // A sound object has no model.
    int LoadModel(const CResRef& /*a_cModel*/, uint8_t /*a_nPart*/) override { return 0; }
    void UnloadModelPart(uint8_t /*a_nPart*/) override {}
    void DestroyModel() override {}
    using CQDCObject::SetOrientation;
    using CQDCObject::SetPosition;

    // Switched on by the server: an idle source starts its list from the first sound without a
    // wait, the time counted from now; the object becomes active.
    void Play();
    // Switched off by the server or as the area unloads: inactive, the source stopped (kept for a
    // later Play), no wait or pause left.
    void Stop();
    // Joins the area: refused (0, nothing holds the object) when the id is taken or the frame list
    // refuses it; else the area lists its id, the time is counted from now and an active looping
    // source starts its list with the next frame.
    int AddToArea(CQDCArea* a_pArea, CQDGameObjectArray* a_pObjects);
    // The object keeps the value as sent; its source plays at most at kMaxSourceVolume.
    void SetVolume(int32_t a_nVolume);
    // The source stands at the position raised by the height offset; the marker moves with it.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;

    // ---- As the area's description sends it ----
    // Takes the sound object's record as the area load read it: the list, the play and time
    // settings, the place (x, y, elevation); the source gets its priority group (3 looping, else 20,
    // one less when not positional), its distances and the looping of a repeating single sound
    // that stays in place without a pause; a pause starts as the interval and its random spread.
    void Load(const CQDCAreaSound& a_record);
    // Audible by the module's hour (time mode 0: the hour's bit) or its day phase: phases 2 and 4
    // unless the mode is day only, 0, 1 and 3 unless it is night only; later phases leave it.
    void UpdateAudible();
    // The next sound of the list, or empty when it is done; a repeating list starts again, shuffled
    // first when it shuffles.
    CResRef NextSound();
    // A new order: the entry at rand() mod what remains, taken out one after another.
    void Shuffle();
    // Shows (with the model of the object's state, at the source) or removes the marker.
    void SetMarker(int32_t a_bOn);
    // The marker takes the model and is put back at the source in the area's scene.
    void SetMarkerModel(const CResRef& a_cModel);
    // The marker models of the states: inactive, playing a loop, playing, waiting.
    static constexpr const char* kMarkerInactive = "vco_ato2yelo";
    static constexpr const char* kMarkerLooping = "vco_ato2purp";
    static constexpr const char* kMarkerPlaying = "vco_ato2blue";
    static constexpr const char* kMarkerWaiting = "vco_ato2red";
    static constexpr uint8_t kMarkerPart = 255;
    static constexpr uint8_t kTimeByHours = 0;
    static constexpr uint8_t kTimeDayOnly = 1;
    static constexpr uint8_t kTimeNightOnly = 2;

    int32_t m_bActive = 0;
    uint8_t m_nBaseVolume = kMaxSourceVolume;
    uint8_t m_nVolumeSpread = 0;
    uint8_t m_nTimeMode = 3;
    int32_t m_bAudible = 0;
    float m_fElevation = 0.0f;
    float m_fLevel = 1.0f;
    uint32_t m_nHours = 0;
    uint8_t m_nKeptByte = 0;
    int32_t m_bRestartPending = 0;
    int32_t m_bRandomPlace = 0;
    float m_fRangeX = 0.0f;
    float m_fRangeY = 0.0f;
    std::vector<CResRef> m_aSoundList;
    int32_t m_nCurrentIndex = 0;
    uint32_t m_nInterval = 0;
    uint32_t m_nIntervalSpread = 0;
    int32_t m_nDelay = 0;
    // Milliseconds left of the sound just started.
    int32_t m_nWait = 0;
    // The world time of the last frame the source was idle in; no step before the first.
    uint32_t m_nIdleDay = 0;
    uint32_t m_nIdleTime = 0;
    int32_t m_bIdleSeen = 0;
    int32_t m_bRepeat = 0;
    int32_t m_bShuffle = 0;
    int32_t m_bFromFirst = 1;
    // What the source was told, kept for a source the sound system could not open.
    int32_t m_bLoopingSource = 0;
    uint8_t m_nPriorityGroup = 20;

    CResRef m_cSound;
    int32_t m_nVolume = kMaxSourceVolume;
    // The volume the source was last given.
    uint8_t m_nSourceVolume = kMaxSourceVolume;
    float m_fHeightOffset = 0.0f;
    // The object that shows where the sound stands (an editor's marker); not owned, may be null.
    CQDCObject* m_pMarker = nullptr;
    // The marker SetMarker made, and the model it shows.
    std::unique_ptr<CQDCPlaceable> m_pOwnMarker;
    int32_t m_bMarkerOn = 0;
    CResRef m_cMarkerModel;
    std::unique_ptr<CTavSoundSource> m_pSource;

private:
    // The elapsed time of the frames counts from the current world time.
    void TakeStartTime();
};
