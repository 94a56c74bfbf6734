/*
 * Plays an area's background sound: looping music, battle music, ambience and rain through two
 * streams, plus one-shot stingers, thunder and gusts. ReadFromMessage fills the settings and track
 * names, and Resume has to follow before music or ambience starts with two streams. Requests set
 * on/off flags and fade or open a stream; what cannot start at once waits on a countdown that
 * Update runs down while the music stream is idle. In single-stream mode the music stream carries
 * every kind, and PlaySingleStream picks which one sounds. The area creates this object on first
 * use and resumes it from ResumeSounds.
 */
#include "clientworld/qdcambientsound.h"

#include <algorithm>
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientapp/qdclientappinternal.h"
#include "clientapp/qdclientoptions.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"
#include "gamerules/qdworldtimer.h"
#include "net/qdmessage.h"
#include "platform/crtrand.h"
#include "sound/tavsound.h"
#include "sound/tavsoundsource.h"
#include "tavbase/reswave.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/twoda.h"

namespace {

const CResRef kLightRain("al_wt_rainlight1");
const CResRef kHardRain("al_wt_rainhard1");

// Without the base system or its debug log the line is dropped, so callers need no check of their
// own.
void LogLine(const char* a_pWhat, const CResRef& a_cName)
{
    if (g_pTavBase == nullptr || g_pTavBase->m_pDebug == nullptr) {
        return;
    }
    CTavString l_sLine;
    l_sLine.Format("Ambience: %s \"%s\"\n", a_pWhat, a_cName.GetTextStatic());
    g_pTavBase->m_pDebug->WriteToLogFile(l_sLine);
}

// A stream opens its file by the name itself, past the resource manager: only a plain name (letters,
// digits, '_' and '-') may reach the file system.
bool IsPlainName(const CResRef& a_cName)
{
    const char* l_pName = a_cName.GetResRef();
    // The length bound matters for a name that fills all kLength characters, where no terminator
    // is counted on. "al_wt_rainhard1" passes; "a.b" fails at the dot. An empty name passes here,
    // and OpenStream turns it away beforehand.
    for (int i = 0; i < CResRef::kLength && l_pName[i] != 0; ++i) {
        const char c = l_pName[i];
        const bool l_bPlain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!l_bPlain) {
            return false;
        }
    }
    return true;
}

// Null while there is no client application; callers have to test the result.
CQDWorldTimer* WorldTimer()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    return l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
}

}  // namespace

// Both streams exist from here on, which is why the other methods use them without a null check.
// m_bStarted holds playback back until Resume.
CQDCAmbientSound::CQDCAmbientSound(CQDCArea* a_pOwner)
    : m_pOwner(a_pOwner),
      m_pMusicStream(std::make_unique<CTavStreamingSoundSource>()),
      m_pAmbientStream(std::make_unique<CTavStreamingSoundSource>())
{
}

CQDCAmbientSound::~CQDCAmbientSound() = default;

// 1 only when the stream is playing and its resource is this name. Both names are lowered first,
// so a table cell written in capitals still matches. An empty name never counts as playing.
int CQDCAmbientSound::Plays(CTavStreamingSoundSource& a_stream, const CResRef& a_cName)
{
    if (a_stream.IsPlaying() == 0 || a_cName.IsEmpty()) {
        return 0;
    }
    CResRef l_cPlaying;
    l_cPlaying.AssignLowerCase(a_stream.GetResRef());
    CResRef l_cName;
    l_cName.AssignLowerCase(a_cName);
    return l_cPlaying == l_cName ? 1 : 0;
}

// 1 when the stream opened. An empty name fails silently, since a row without a track is normal; a
// refused name or a failed open is logged. Callers decide whether to retry.
int CQDCAmbientSound::OpenStream(CTavStreamingSoundSource& r_stream, const CResRef& a_cName, uint16_t a_nFlags)
{
    if (a_cName.IsEmpty()) {
        return 0;
    }
    if (!IsPlainName(a_cName)) {
        LogLine("refused the stream name", a_cName);
        return 0;
    }
    if (r_stream.Open(a_cName, a_nFlags) == 0) {
        LogLine("could not open", a_cName);
        return 0;
    }
    return 1;
}

void CQDCAmbientSound::PlayOneShot(const CResRef& a_cName, uint8_t a_nGroup, uint8_t a_nVolume)
{
    if (g_pTavSound == nullptr || a_cName.IsEmpty()) {
        return;
    }
    // One-shots are found through the resource manager, unlike the streams, so a missing sound is
    // logged here and never requested.
    if (g_pTavResMan == nullptr || g_pTavResMan->Exists(a_cName, TAV_RESTYPE_WAV, nullptr) == 0) {
        LogLine("no sound", a_cName);
        return;
    }
    g_pTavSound->PlaySoundResource(a_cName, a_nGroup, 0, a_nVolume);
}

// Starts or replaces the wait before the next start on the music stream; 0 means no wait is
// running. The time is stamped now although Update only looks once the stream is idle, so a fade
// in between counts: after a fade of 500 ms a countdown of 10 has already run out.
void CQDCAmbientSound::StartCountdown(uint32_t a_nMilliseconds)
{
    m_nMusicCountdown = a_nMilliseconds;
    if (CQDWorldTimer* l_pTimer = WorldTimer()) {
        l_pTimer->GetWorldTime(&m_nCountdownDay, &m_nCountdownTime);
    }
}

void CQDCAmbientSound::LoadNames(Names& r_names, int32_t a_nRow, int32_t a_bMusic)
{
    // Cleared before the table is read, so a missing table, a negative row or one past the end
    // leaves no names of the previous row behind.
    r_names.fill(CResRef());
    C2DA l_table(CResRef(a_bMusic != 0 ? "AmbientMusic" : "AmbientSound"));
    if (l_table.Load2DArray() == 0 || a_nRow < 0 || a_nRow >= l_table.m_nNumRows) {
        return;
    }
    // The column order has to match the NAME_ indices, as column i fills name i. Ambience reads
    // only the first column, having no stingers.
    static const char* const s_apColumns[4] = {"Resource", "Stinger1", "Stinger2", "Stinger3"};
    const size_t l_nNames = a_bMusic != 0 ? r_names.size() : 1;
    for (size_t i = 0; i < l_nNames; ++i) {
        CTavString l_sCell;
        if (l_table.GetCTavStringEntry(a_nRow, CTavString(s_apColumns[i]), l_sCell) != 0) {
            r_names[i] = CResRef(l_sCell);
            if (a_bMusic == 0) {
                // A new ambient name deserves a fresh attempt, so Update may open the ambient
                // stream again after an earlier failure.
                m_bAmbientFailed = 0;
            }
        }
    }
}

// Reads the whole block into locals in the order it was sent and stores nothing until the overflow
// check has passed; a message cut short returns 0 and leaves the old settings intact. Playback is
// not started here.
int CQDCAmbientSound::ReadFromMessage(CQDMessage& a_message)
{
    const int32_t l_bMusicOn = a_message.ReadBool();
    const int32_t l_bBattleOn = a_message.ReadBool();
    const int32_t l_bAmbientOn = a_message.ReadBool();
    const int32_t l_nDelay = a_message.ReadInt(32);
    int32_t l_anRows[5] = {};
    for (int32_t& r_nRow : l_anRows) {
        r_nRow = a_message.ReadInt(32);
    }
    const uint8_t l_nDayVolume = a_message.ReadByte(8);
    const uint8_t l_nNightVolume = a_message.ReadByte(8);
    if (a_message.IsReadOverflow()) {
        return 0;
    }
    m_bMusicOn = l_bMusicOn;
    m_bBattleMusicOn = l_bBattleOn;
    m_bAmbientOn = l_bAmbientOn;
    // At least 1, because a countdown of 0 means none is running: a delay of 0 or -5 becomes 1.
    m_nTrackDelay = static_cast<uint32_t>(std::max<int32_t>(l_nDelay, 1));
    m_nMusicDay = l_anRows[0];
    m_nMusicNight = l_anRows[1];
    m_nMusicBattle = l_anRows[2];
    m_nAmbientDay = l_anRows[3];
    m_nAmbientNight = l_anRows[4];
    m_nAmbientDayVolume = l_nDayVolume;
    m_nAmbientNightVolume = l_nNightVolume;
    LoadNames(m_aDayMusic, m_nMusicDay, 1);
    LoadNames(m_aNightMusic, m_nMusicNight, 1);
    LoadNames(m_aBattleMusic, m_nMusicBattle, 1);
    LoadNames(m_aDayAmbient, m_nAmbientDay, 0);
    LoadNames(m_aNightAmbient, m_nAmbientNight, 0);
    return 1;
}

// Sets m_bStarted first, since PlayMusic and PlayAmbient return at once without it. The stream
// mode is the low two bits of the option, 0 (also without options) meaning separate streams.
// Battle music, when on, takes the place of the area's music.
void CQDCAmbientSound::Resume()
{
    m_bStarted = 1;
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDClientOptions* l_pOptions = l_pApp != nullptr ? l_pApp->GetOptions() : nullptr;
    m_nSingleStreamMode = l_pOptions != nullptr ? (l_pOptions->m_nMusicMode & 3) : 0;
    if (m_bMusicAllowed != 0) {
        if (m_bBattleMusicOn != 0) {
            PlayBattleMusic(1);
        } else {
            PlayMusic(m_bMusicOn);
        }
    }
    if (m_bAmbientAllowed != 0) {
        PlayAmbient(m_bAmbientOn);
    }
}

void CQDCAmbientSound::Stop()
{
    StopMusic();
    PlayAmbient(0);
}

// With two streams, a countdown that runs out starts music without looking at m_bMusicOn, so it is
// cleared here along with the battle flag to keep the music stopped.
void CQDCAmbientSound::StopMusic()
{
    PlayMusic(0);
    m_bBattleMusicOn = 0;
    m_nMusicCountdown = 0;
}

// With two streams, switching on opens the track of the current time of day only if the stream is
// idle; otherwise just the flag is set and Update brings the track in later. A failed open still
// leaves the music on and retries after kRetryDelay.
void CQDCAmbientSound::PlayMusic(int32_t a_bOn)
{
    if (m_bStarted == 0) {
        return;
    }
    if (m_nSingleStreamMode != 0) {
        PlaySingleStream(a_bOn, KIND_MUSIC);
        return;
    }
    if (a_bOn == 0) {
        m_pMusicStream->StartFadeOut(m_bLongFade != 0 ? kLongFade : kShortFade);
        m_bMusicOn = 0;
        return;
    }
    if (m_bMusicAllowed == 0) {
        return;
    }
    if (m_pMusicStream->IsPlaying() == 0) {
        // No countdown may stay behind a track that starts: with 0 left, Update begins the full
        // pause between tracks when this one ends.
        m_nMusicCountdown = 0;
        if (OpenStream(*m_pMusicStream, CurrentMusic()[NAME_RESOURCE], kMusicStreamFlags) == 0) {
            StartCountdown(kRetryDelay);
        }
    }
    m_bMusicOn = 1;
}

// Zero and negative delays are ignored, which keeps the track delay at 1 or more.
void CQDCAmbientSound::SetMusicDelay(int32_t a_nDelay)
{
    if (a_nDelay > 0) {
        m_nTrackDelay = static_cast<uint32_t>(a_nDelay);
    }
}

void CQDCAmbientSound::SetDayMusic(int32_t a_nRow)
{
    // Asked before the names are replaced, because the playing track can only be recognised by its
    // old name.
    if (Plays(*m_pMusicStream, m_aDayMusic[NAME_RESOURCE]) != 0) {
        PlayMusic(0);
    }
    LoadNames(m_aDayMusic, a_nRow, 1);
    m_nMusicDay = a_nRow;
    PlayMusic(1);
    // PlayMusic opens nothing while the old track is still fading; this shortest countdown lets
    // Update open the new one as soon as the stream is idle.
    StartCountdown(1);
}

void CQDCAmbientSound::SetNightMusic(int32_t a_nRow)
{
    if (Plays(*m_pMusicStream, m_aNightMusic[NAME_RESOURCE]) != 0) {
        PlayMusic(0);
    }
    LoadNames(m_aNightMusic, a_nRow, 1);
    m_nMusicNight = a_nRow;
    PlayMusic(1);
    StartCountdown(1);
}

// With two streams, battle music shares the music stream with the area's track. Switching on does
// nothing without a battle track; switching off fades it, plays a stinger and hands the stream
// back to the area's music.
void CQDCAmbientSound::PlayBattleMusic(int32_t a_bOn)
{
    if (m_nSingleStreamMode != 0) {
        PlaySingleStream(a_bOn, KIND_BATTLE);
        return;
    }
    const CResRef& r_cBattle = m_aBattleMusic[NAME_RESOURCE];
    if (a_bOn != 0) {
        if (m_bMusicAllowed == 0 || m_bStarted == 0 || r_cBattle.IsEmpty()) {
            return;
        }
        // Set before the fade, as this flag makes Update call back here, and not PlayMusic, when
        // the countdown ends.
        m_bBattleMusicOn = 1;
        if (m_pMusicStream->IsPlaying() != 0) {
            if (Plays(*m_pMusicStream, r_cBattle) == 0) {
                // The battle track follows the fade through the countdown.
                m_pMusicStream->StartFadeOut(kShortFade);
                m_bMusicOn = 0;
                StartCountdown(10);
            }
        } else if (OpenStream(*m_pMusicStream, r_cBattle, kMusicStreamFlags) != 0) {
            m_nMusicCountdown = 0;
        } else {
            StartCountdown(kRetryDelay);
        }
        return;
    }
    // When no battle music was on, the stream holds the area's own track, which must not be faded.
    if (m_bBattleMusicOn == 0) {
        return;
    }
    m_pMusicStream->StartFadeOut(kShortFade);
    if (m_bMusicAllowed != 0) {
        PlayStinger(m_aBattleMusic);
        // While the battle track fades this only sets the music flag; Update then waits the track
        // delay before the area's music returns.
        PlayMusic(1);
    }
    m_bBattleMusicOn = 0;
}

void CQDCAmbientSound::SetBattleMusic(int32_t a_nRow)
{
    const int32_t l_bWasPlaying = Plays(*m_pMusicStream, m_aBattleMusic[NAME_RESOURCE]);
    if (l_bWasPlaying != 0) {
        // Has to come before LoadNames: the stinger that closes the battle music is taken from the
        // old row's names.
        PlayBattleMusic(0);
    }
    LoadNames(m_aBattleMusic, a_nRow, 1);
    m_nMusicBattle = a_nRow;
    if (l_bWasPlaying != 0) {
        PlayBattleMusic(1);
    }
}

// Switching on picks the rain loop or the area's loop and opens it only on an idle stream; during
// a fade it sets the flag and Update opens the loop afterwards. Switching off also clears the
// failure mark, so the next start tries again.
void CQDCAmbientSound::PlayAmbient(int32_t a_bOn)
{
    if (m_bStarted == 0) {
        return;
    }
    if (m_nSingleStreamMode != 0) {
        PlaySingleStream(a_bOn, KIND_AMBIENT);
        return;
    }
    if (a_bOn == 0) {
        m_pAmbientStream->StartFadeOut(kAmbientFade);
        m_bAmbientOn = 0;
        m_bAmbientFailed = 0;
        return;
    }
    if (m_bAmbientAllowed == 0) {
        return;
    }
    if (m_pAmbientStream->IsPlaying() == 0) {
        CResRef l_cLoop;
        uint8_t l_nVolume = m_nAmbientDayVolume;
        // Rain replaces the area's loop and plays at the day volume at any hour; only the area's
        // own loop has a night volume.
        if (m_nWeatherState == 1) {
            l_cLoop = kLightRain;
        } else if (m_nWeatherState == 2) {
            l_cLoop = kHardRain;
        } else {
            l_cLoop = CurrentAmbient()[NAME_RESOURCE];
            l_nVolume = m_bIsDay != 0 ? m_nAmbientDayVolume : m_nAmbientNightVolume;
        }
        // Capped at 127 for the stream only, the stored setting keeping its value: 200 plays at
        // 127.
        m_pAmbientStream->SetVolume(std::min<uint8_t>(l_nVolume, 127));
        // Remembered so that Update does not try, and log, the same failing open every frame.
        m_bAmbientFailed = OpenStream(*m_pAmbientStream, l_cLoop, kAmbientStreamFlags) == 0 ? 1 : 0;
    }
    m_bAmbientOn = 1;
}

void CQDCAmbientSound::SetDayAmbient(int32_t a_nRow)
{
    if (Plays(*m_pAmbientStream, m_aDayAmbient[NAME_RESOURCE]) != 0) {
        PlayAmbient(0);
    }
    LoadNames(m_aDayAmbient, a_nRow, 0);
    m_nAmbientDay = a_nRow;
    // If the old loop is still fading, this leaves the flag on and Update opens the new loop when
    // the stream falls idle.
    PlayAmbient(1);
}

void CQDCAmbientSound::SetNightAmbient(int32_t a_nRow)
{
    if (Plays(*m_pAmbientStream, m_aNightAmbient[NAME_RESOURCE]) != 0) {
        PlayAmbient(0);
    }
    LoadNames(m_aNightAmbient, a_nRow, 0);
    m_nAmbientNight = a_nRow;
    PlayAmbient(1);
}

void CQDCAmbientSound::SetDayAmbientVolume(uint8_t a_nVolume)
{
    if (a_nVolume == m_nAmbientDayVolume) {
        return;
    }
    // The stream is touched only while it plays the day loop, so neither rain nor the night loop
    // changes volume; the new value is stored either way for the next start.
    if (Plays(*m_pAmbientStream, m_aDayAmbient[NAME_RESOURCE]) != 0) {
        m_pAmbientStream->SetVolume(std::min<uint8_t>(a_nVolume, 127));
    }
    m_nAmbientDayVolume = a_nVolume;
}

void CQDCAmbientSound::SetNightAmbientVolume(uint8_t a_nVolume)
{
    if (a_nVolume == m_nAmbientNightVolume) {
        return;
    }
    if (Plays(*m_pAmbientStream, m_aNightAmbient[NAME_RESOURCE]) != 0) {
        m_pAmbientStream->SetVolume(std::min<uint8_t>(a_nVolume, 127));
    }
    m_nAmbientNightVolume = a_nVolume;
}

void CQDCAmbientSound::SetWeatherState(int32_t a_bRain, int32_t a_bHard, int32_t a_nFade)
{
    m_nWeatherFade = a_nFade;
    // 0 dry, 1 light rain, 2 hard rain; the hard flag counts only together with rain.
    const int32_t l_nState = a_bRain != 0 ? (a_bHard != 0 ? 2 : 1) : 0;
    if (l_nState == m_nWeatherState) {
        return;
    }
    m_nWeatherState = l_nState;
    // Off and on again makes the choice of loop anew, since PlayAmbient leaves a playing stream's
    // loop as it is.
    PlayAmbient(0);
    PlayAmbient(1);
}

void CQDCAmbientSound::PlayThunder(int32_t a_bDistant)
{
    if (m_bAmbientOn == 0) {
        return;
    }
    // Draw 0 is the fourth of each kind.
    static const char* const s_apDistant[4] = {"as_wt_thunderds4", "as_wt_thunderds1", "as_wt_thunderds2",
                                               "as_wt_thunderds3"};
    static const char* const s_apClose[4] = {"as_wt_thundercl4", "as_wt_thundercl1", "as_wt_thundercl2",
                                             "as_wt_thundercl3"};
    const int l_nDraw = qdv::CrtRand() % 4;
    PlayOneShot(CResRef(a_bDistant != 0 ? s_apDistant[l_nDraw] : s_apClose[l_nDraw]), kWeatherGroup, 0);
}

void CQDCAmbientSound::PlayGust()
{
    if (m_bAmbientOn == 0) {
        return;
    }
    const int l_nDraw = qdv::CrtRand() % 3;
    // Draw 0 is the strong gust with 16, draw 1 the soft one with 24, draw 2 the strong one with
    // 24.
    PlayOneShot(CResRef(l_nDraw == 1 ? "as_wt_gustsoft1" : "as_wt_guststrng1"), kWeatherGroup, l_nDraw == 0 ? 16 : 24);
}

void CQDCAmbientSound::PlayStinger(const Names& a_names)
{
    if (m_bStarted == 0 || a_names[NAME_STINGER1].IsEmpty()) {
        return;
    }
    // The stingers count only without gaps: with the first and third named but the second empty,
    // there is one choice, the first.
    const int l_nChoices = a_names[NAME_STINGER2].IsEmpty() ? 1 : (a_names[NAME_STINGER3].IsEmpty() ? 2 : 3);
    const int l_nDraw = qdv::CrtRand() % l_nChoices;
    PlayOneShot(a_names[NAME_STINGER1 + static_cast<size_t>(l_nDraw)], kStingerGroup, 0);
}

// Records the wish in its flag, then decides what the one stream does. The kind passed in does not
// settle what is opened: the flags do, in the order battle, rain, ambience, music. Update relies
// on this when it asks for music and gets whatever ranks highest.
void CQDCAmbientSound::PlaySingleStream(int32_t a_bOn, int32_t a_nKind)
{
    switch (a_nKind) {
        case KIND_MUSIC:
            m_bMusicOn = a_bOn;
            break;
        case KIND_AMBIENT:
            m_bAmbientOn = a_bOn;
            break;
        case KIND_BATTLE:
            m_bBattleMusicOn = a_bOn;
            break;
        default:
            break;
    }
    // Started before any return below, so that Update looks at the flags again once the stream is
    // idle.
    StartCountdown(10);
    if (m_pMusicStream->IsPlaying() != 0) {
        // Relies on the KIND_ values rising with rank. A request ranking below the playing kind
        // changes only its flag; one of the same kind matters only when it switches off.
        if (m_nPlayingKind >= a_nKind) {
            if (m_nPlayingKind == a_nKind && a_bOn == 0) {
                m_pMusicStream->StartFadeOut(kSingleStreamFade);
                if (a_nKind == KIND_BATTLE) {
                    PlayStinger(m_aBattleMusic);
                }
            }
        } else if (a_bOn != 0) {
            // The higher kind starts after the fade, through the countdown.
            m_pMusicStream->StartFadeOut(kSingleStreamFade);
        }
        return;
    }
    if (a_bOn == 0) {
        return;
    }
    CResRef l_cName;
    uint16_t l_nFlags = kAmbientStreamFlags;
    int32_t l_nKind = KIND_NONE;
    if (m_bBattleMusicOn != 0) {
        l_cName = m_aBattleMusic[NAME_RESOURCE];
        l_nFlags = kMusicStreamFlags;
        l_nKind = KIND_BATTLE;
    } else if (m_bAmbientOn != 0 && (m_nWeatherState == 1 || m_nWeatherState == 2)) {
        l_cName = m_nWeatherState == 1 ? kLightRain : kHardRain;
        l_nKind = KIND_RAIN;
    } else if (m_bAmbientOn != 0) {
        l_cName = CurrentAmbient()[NAME_RESOURCE];
        l_nKind = KIND_AMBIENT;
    } else if (m_bMusicOn != 0) {
        l_cName = CurrentMusic()[NAME_RESOURCE];
        l_nFlags = kMusicStreamFlags;
        l_nKind = KIND_MUSIC;
    }
    m_nPlayingKind = l_nKind;
    if (l_nKind == KIND_NONE || OpenStream(*m_pMusicStream, l_cName, l_nFlags) == 0) {
        // Replaces the countdown of 10 from above, so a failing track is not tried again almost at
        // once.
        StartCountdown(kRetryDelay);
    }
}

// The frame's step. An idle music stream first gets a countdown, and its end starts the next
// track; a playing stream leaves the countdown alone. Without a world timer no time passes and the
// countdown stands still.
void CQDCAmbientSound::Update()
{
    if (m_pMusicStream->IsPlaying() == 0) {
        if (m_nMusicCountdown > 0) {
            uint32_t l_nPassed = 0;
            if (CQDWorldTimer* l_pTimer = WorldTimer()) {
                uint32_t l_nDay = 0;
                uint32_t l_nTime = 0;
                l_pTimer->GetWorldTime(&l_nDay, &l_nTime);
                uint32_t l_nDays = 0;
                uint32_t l_nMilliseconds = 0;
                // A clock that went back counts as no time passed; a whole day more than any countdown.
                if (l_pTimer->GetTimeDifference(l_nDay, l_nTime, m_nCountdownDay, m_nCountdownTime, &l_nDays,
                                                &l_nMilliseconds) == 0) {
                    l_nPassed = l_nDays > 0 ? UINT32_MAX : l_nMilliseconds;
                }
                // Stamped anew each time so that only the time since the last look is taken off:
                // 1000 left with frames of 16 ms gives 984, then 968.
                m_nCountdownDay = l_nDay;
                m_nCountdownTime = l_nTime;
            }
            if (l_nPassed < m_nMusicCountdown) {
                m_nMusicCountdown -= l_nPassed;
            } else {
                m_nMusicCountdown = 0;
                if (m_nSingleStreamMode != 0) {
                    PlaySingleStream(1, KIND_MUSIC);
                } else if (m_bBattleMusicOn != 0) {
                    PlayBattleMusic(1);
                } else {
                    PlayMusic(1);
                }
            }
        } else if (m_bMusicOn != 0 || m_bBattleMusicOn != 0) {
            // The pause after a track: 10 in single-stream mode, 1000 for battle music, else the
            // track delay. It must not be 0, or this branch would be taken every frame and nothing
            // would ever start.
            StartCountdown(m_nSingleStreamMode != 0 ? 10
                                                    : (m_bBattleMusicOn != 0 ? 1000 : std::max(m_nTrackDelay, 1u)));
        }
    }
    if (m_nSingleStreamMode == 0 && m_pAmbientStream->IsPlaying() == 0 && m_bAmbientOn != 0 && m_bAmbientFailed == 0) {
        PlayAmbient(1);
    }
}

// Phases 2 and 4 are night, 0, 1 and 3 day, and later ones are ignored. A change is acted on only
// when the ending half's track or loop is what plays; battle music or rain plays on, and the next
// start uses the new names.
void CQDCAmbientSound::UpdateDayNight()
{
    CQDClientApp* l_pApp = GetQDClientApp();
    const CQDCModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr) {
        return;
    }
    const uint8_t l_nPhase = l_pModule->m_nTimeOfDay;
    if (l_nPhase > 4) {
        return;
    }
    const int32_t l_bDay = l_nPhase == 2 || l_nPhase == 4 ? 0 : 1;
    if (l_bDay == m_bIsDay) {
        return;
    }
    // The names of the time of day that ends.
    const Names& r_music = CurrentMusic();
    const Names& r_ambient = CurrentAmbient();
    // In single-stream mode ambience ranks above music, so the music stream is compared with the
    // ambient loop.
    const CResRef& r_cOnMusicStream = m_nSingleStreamMode != 0 ? r_ambient[NAME_RESOURCE] : r_music[NAME_RESOURCE];
    const int32_t l_bMusicFollows = Plays(*m_pMusicStream, r_cOnMusicStream);
    const int32_t l_bAmbientFollows = Plays(*m_pAmbientStream, r_ambient[NAME_RESOURCE]);
    // Switched only after the comparisons, and before the restarts below, which pick their names
    // by it.
    m_bIsDay = l_bDay;
    if (l_bMusicFollows != 0) {
        // Holds for this one change, making PlayMusic fade with kLongFade; it is reset below so
        // that other stops use the short fade.
        m_bLongFade = 1;
        PlayMusic(0);
        // The new track normally cannot open while the old one fades, so the countdown has Update
        // open it afterwards.
        StartCountdown(10);
        PlayMusic(1);
        m_bLongFade = 0;
    }
    if (l_bAmbientFollows != 0) {
        PlayAmbient(0);
        PlayAmbient(1);
    }
}

// ---------------------------------------------------------------------------------------------
// The area's side

CQDCAmbientSound* CQDCArea::GetAmbientSound()
{
    if (m_pAmbientSound == nullptr) {
        m_pAmbientSound = std::make_unique<CQDCAmbientSound>(this);
    }
    return m_pAmbientSound.get();
}

// Brings the area's sound back: sounds faded in, the loading music removed, the room preset set,
// then music and ambience resumed. The last step runs even without a sound system.
void CQDCArea::ResumeSounds()
{
    if (g_pTavSound != nullptr) {
        g_pTavSound->FadeInAll();
    }
    // The loading screens' music gives way to the area's.
    CQDClientApp* l_pApp = GetQDClientApp();
    if (l_pApp != nullptr && l_pApp->GetInternal() != nullptr) {
        l_pApp->GetInternal()->DeleteMainThemeStream();
    }
    if (g_pTavSound != nullptr) {
        // Presets past the table are not the sound system's to look up.
        const int32_t l_nPreset = m_nEnvironmentAudio;
        // Tested at full width before the cast to a byte, which would turn 256 into preset 0.
        if (l_nPreset >= 0 && l_nPreset < TAV_ROOM_PRESET_COUNT) {
            g_pTavSound->SetRoomType(static_cast<uint8_t>(l_nPreset));
        }
    }
    GetAmbientSound()->Resume();
}
