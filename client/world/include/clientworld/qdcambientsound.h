// CQDCAmbientSound: the music and the acoustic background of the current area. Day and night
// music, battle music that takes over the music stream while it is on, day and night ambient
// loops with their own volumes, rain loops, thunder, gusts and short stingers.
//
// Music plays on one stream (opened with the music flags), the ambient and rain loops on another
// (ambient flags); stingers, thunder and gusts are one-shots of the sound system. Nothing plays
// before Resume; a stopped background stays started. In single-stream mode every kind shares the
// music stream, one at a time, by priority battle (4) > rain (3) > ambient (2) > music (1).
//
// Track names come from the cells of the rules' "AmbientMusic" and "AmbientSound" rows the server
// names: the server sends rows, never names.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tavbase/resref.h"

class CQDCArea;
class CQDMessage;
class CTavStreamingSoundSource;

// The ambience settings an area carries, with the operations that change them.
class CQDAmbientSound {
public:
    virtual ~CQDAmbientSound() = default;

    virtual void PlayMusic(int32_t a_bOn) = 0;
    virtual void SetMusicDelay(int32_t a_nDelay) = 0;
    virtual void SetDayMusic(int32_t a_nRow) = 0;
    virtual void SetNightMusic(int32_t a_nRow) = 0;
    virtual void PlayBattleMusic(int32_t a_bOn) = 0;
    virtual void SetBattleMusic(int32_t a_nRow) = 0;
    virtual void PlayAmbient(int32_t a_bOn) = 0;
    virtual void SetDayAmbient(int32_t a_nRow) = 0;
    virtual void SetNightAmbient(int32_t a_nRow) = 0;

    int32_t m_bMusicOn = 1;
    int32_t m_nMusicDelay = 5000;
    int32_t m_nMusicDay = 2;
    int32_t m_nMusicNight = 3;
    int32_t m_bBattleMusicOn = 0;
    int32_t m_nMusicBattle = 1;
    int32_t m_bAmbientOn = 1;
    int32_t m_nAmbientDay = 1;
    int32_t m_nAmbientNight = 2;
    uint8_t m_nAmbientDayVolume = 0;
    uint8_t m_nAmbientNightVolume = 0;
};

class CQDCAmbientSound final : public CQDAmbientSound {
public:
    // The stream flags of a music file and of an ambient loop.
    static constexpr uint16_t kMusicStreamFlags = 8;
    static constexpr uint16_t kAmbientStreamFlags = 4;
    static constexpr uint8_t kStingerGroup = 1;
    static constexpr uint8_t kWeatherGroup = 19;
    static constexpr uint32_t kShortFade = 800;
    static constexpr uint32_t kLongFade = 10000;
    static constexpr uint32_t kAmbientFade = 6000;
    static constexpr uint32_t kSingleStreamFade = 1000;
    static constexpr uint32_t kRetryDelay = 10000;
    // Single-stream playing kinds.
    enum : int32_t { KIND_NONE = 0, KIND_MUSIC = 1, KIND_AMBIENT = 2, KIND_RAIN = 3, KIND_BATTLE = 4 };
    // Indices of a row's names: the track, then the three stingers.
    enum : size_t { NAME_RESOURCE = 0, NAME_STINGER1 = 1, NAME_STINGER2 = 2, NAME_STINGER3 = 3 };
    using Names = std::array<CResRef, 4>;

    explicit CQDCAmbientSound(CQDCArea* a_pOwner);
    ~CQDCAmbientSound() override;
    CQDCAmbientSound(const CQDCAmbientSound&) = delete;
    CQDCAmbientSound& operator=(const CQDCAmbientSound&) = delete;

    void PlayMusic(int32_t a_bOn) override;
    // Only a delay above 0 is kept.
    void SetMusicDelay(int32_t a_nDelay) override;
    void SetDayMusic(int32_t a_nRow) override;
    void SetNightMusic(int32_t a_nRow) override;
    void PlayBattleMusic(int32_t a_bOn) override;
    void SetBattleMusic(int32_t a_nRow) override;
    void PlayAmbient(int32_t a_bOn) override;
    void SetDayAmbient(int32_t a_nRow) override;
    void SetNightAmbient(int32_t a_nRow) override;

    // The ambience block of the area message: the three flags, the delay (at least 1), the five
    // rows and the two volumes; then the names of every row. A block cut short changes nothing.
    int ReadFromMessage(CQDMessage& a_message);
    // Starts the background after an area load, in the player's music mode.
    void Resume();
    // Music, battle music and the ambient loop off.
    void Stop();
    // Music and battle music off; the ambient loop goes on.
    void StopMusic();
    void SetDayAmbientVolume(uint8_t a_nVolume);
    void SetNightAmbientVolume(uint8_t a_nVolume);
    // Rain and hard rain (2), rain (1) or none (0); a change restarts the ambient loop so that the
    // rain loop takes its place or gives it back.
    void SetWeatherState(int32_t a_bRain, int32_t a_bHard, int32_t a_nFade);
    // One of four close or distant thunders; only while the ambient loop is on.
    void PlayThunder(int32_t a_bDistant);
    // A soft or strong gust; only while the ambient loop is on.
    void PlayGust();
    // The frame's step: a finished track is followed, after the countdown, by the next; a stopped
    // ambient loop that did not fail to open is opened again.
    void Update();
    // Follows the module's day phase: night and dusk are night, day, dawn and 0 are day.
    void UpdateDayNight();

    // The four names of a row: "Resource" and the three stingers of "AmbientMusic", or only
    // "Resource" of "AmbientSound" (which clears the ambient failure when the cell is there).
    void LoadNames(Names& r_names, int32_t a_nRow, int32_t a_bMusic);
    // One stinger of the names, if the first is set: a choice of as many as are set.
    void PlayStinger(const Names& a_names);
    // The single stream: the kind's wish is stored, the stream yields to a higher kind and the
    // highest kind wanted starts once it is free.
    void PlaySingleStream(int32_t a_bOn, int32_t a_nKind);

    CTavStreamingSoundSource* GetMusicStream() const { return m_pMusicStream.get(); }
    CTavStreamingSoundSource* GetAmbientStream() const { return m_pAmbientStream.get(); }

    Names m_aDayMusic;
    Names m_aNightMusic;
    Names m_aBattleMusic;
    Names m_aDayAmbient;
    Names m_aNightAmbient;
    // The pause between two tracks, never below 1 ms.
    uint32_t m_nTrackDelay = 30000;
    // Time left before the music stream starts again, and the world time it was last advanced at.
    uint32_t m_nMusicCountdown = 0;
    uint32_t m_nCountdownDay = 0;
    uint32_t m_nCountdownTime = 0;
    CQDCArea* m_pOwner;
    int32_t m_bMusicAllowed = 1;
    int32_t m_bAmbientAllowed = 1;
    int32_t m_bStarted = 0;
    int32_t m_bIsDay = 1;
    int32_t m_nWeatherState = 0;
    int32_t m_nWeatherFade = 0;
    int32_t m_nSingleStreamMode = 0;
    int32_t m_nPlayingKind = KIND_NONE;
    int32_t m_bAmbientFailed = 0;
    int32_t m_bLongFade = 0;

private:
    // Starts the countdown now.
    void StartCountdown(uint32_t a_nMilliseconds);
    // Opens a stream; a name a stream cannot take is refused with a log line.
    int OpenStream(CTavStreamingSoundSource& r_stream, const CResRef& a_cName, uint16_t a_nFlags);
    // A one-shot of the sound system; a name no wave answers to is dropped with a log line.
    void PlayOneShot(const CResRef& a_cName, uint8_t a_nGroup, uint8_t a_nVolume);
    // Whether the stream plays the name (ignoring case).
    static int Plays(CTavStreamingSoundSource& a_stream, const CResRef& a_cName);
    const Names& CurrentMusic() const { return m_bIsDay != 0 ? m_aDayMusic : m_aNightMusic; }
    const Names& CurrentAmbient() const { return m_bIsDay != 0 ? m_aDayAmbient : m_aNightAmbient; }

    std::unique_ptr<CTavStreamingSoundSource> m_pMusicStream;
    std::unique_ptr<CTavStreamingSoundSource> m_pAmbientStream;
};
