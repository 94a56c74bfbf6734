// CQDSAmbientSound: what the players of one area hear: day, night and battle music with the pause
// between tracks, and the day and night ambient loops with their volumes. The server only keeps
// the settings and tells the players of the area of every change (message 40.x); their clients
// play the sounds. The settings are read from and written to the area's "AreaProperties"
// structure; the three on/off flags are not saved.
//
// Setters marked "always" below send even an unchanged value; the others return without effect
// when the value is unchanged (the volumes also when outside 0..100). The recipients are taken
// fresh on every call: a player who arrives later learns the settings from the area message.
#pragma once

#include <cstdint>

#include "tavbase/tavarraylist.h"

class CResGFF;
class CQDMessage;
struct CResGFFStructRef;

// The destructor is not virtual: the owning area deletes the object as a CQDSAmbientSound, and no
// class derives from it.
class CQDSAmbientSound final {
public:
    explicit CQDSAmbientSound(uint32_t a_oidArea);
    ~CQDSAmbientSound() = default;
    CQDSAmbientSound(const CQDSAmbientSound&) = delete;
    CQDSAmbientSound& operator=(const CQDSAmbientSound&) = delete;

    virtual void SetMusicOn(int32_t a_bOn);            // always, 40.1
    virtual void SetMusicDelay(int32_t a_nDelay);      // 40.2
    virtual void SetDayMusic(int32_t a_nTrack);        // always, 40.3 day
    virtual void SetNightMusic(int32_t a_nTrack);      // 40.3 night
    virtual void SetBattleMusicOn(int32_t a_bOn);      // 40.4
    virtual void SetBattleMusic(int32_t a_nTrack);     // 40.5
    virtual void SetAmbientOn(int32_t a_bOn);          // always, 40.6
    virtual void SetDayAmbient(int32_t a_nSound);      // 40.7 day
    virtual void SetNightAmbient(int32_t a_nSound);    // 40.7 night
    void SetDayAmbientVolume(int32_t a_nVolume);       // 40.8 day
    void SetNightAmbientVolume(int32_t a_nVolume);     // 40.8 night

    // Empties the array and fills it with the player ids whose controlled object is a creature
    // standing in the area; answers their number.
    int32_t GetPlayersInArea(CTavArrayList<uint32_t>& r_aPlayers) const;

    // The eight saved fields ("MusicDelay" ... "AmbientSndNitVol", INT each); a missing field
    // keeps the present value.
    void LoadData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct) const;
    // The settings as the area message carries them.
    void PackIntoMessage(CQDMessage* a_pMessage) const;

    int32_t m_bMusicOn = 1;
    int32_t m_nMusicDelay = 5000;
    int32_t m_nMusicDay = 2;
    int32_t m_nMusicNight = 3;
    int32_t m_bBattleMusicOn = 0;
    int32_t m_nMusicBattle = 1;
    int32_t m_bAmbientOn = 1;
    int32_t m_nAmbientSndDay = 1;
    int32_t m_nAmbientSndNight = 2;
    uint8_t m_nAmbientSndDayVol = 0;
    uint8_t m_nAmbientSndNitVol = 0;
    uint32_t m_oidArea;

private:
    void Send(uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue) const;
};
