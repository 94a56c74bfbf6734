// The area's music and ambient sound (major 40).
#include <cstdint>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdcarea.h"
#include "clientworld/qdcmodule.h"

// Eight minors share one path: the values are read by minor, written into the current area's sound
// settings, and then passed to that area's player. Nothing is changed until the whole message has
// been read and checked, so a short message leaves settings and player as they were. The flag is
// an on/off switch for minors 1, 4 and 6, and picks day or night for 3, 7 and 8.
int CQDCMessage::HandleAmbient(uint8_t a_nMinor)
{
    if (a_nMinor < 1 || a_nMinor > 8 || IsReadOverflow()) {
        return 0;
    }
    int32_t l_bFlag = 0;
    int32_t l_nValue = 0;
    switch (a_nMinor) {
    case 1:
    case 4:
    case 6:
        l_bFlag = ReadBool();
        break;
    case 2:
    case 5:
        l_nValue = ReadInt(32);
        break;
    // Minors 3, 7 and 8 carry both values, the flag before the number.
    default:
        l_bFlag = ReadBool();
        l_nValue = ReadInt(32);
        break;
    }
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CQDCModule* l_pModule = m_pApp->GetModule();
    CQDCArea* l_pArea = l_pModule != nullptr ? l_pModule->GetCurrentArea() : nullptr;
    // With no area to apply it to, the message still counts as handled.
    if (l_pArea == nullptr) {
        return 1;
    }
    CQDCAreaSoundSettings& r_sound = l_pArea->m_soundSettings;
    switch (a_nMinor) {
    case 1:
        r_sound.m_bMusicOn = l_bFlag;
        break;
    case 2:
        // A delay of zero or less leaves the stored one in place.
        if (l_nValue > 0) {
            r_sound.m_nMusicDelay = l_nValue;
        }
        break;
    case 3:
        (l_bFlag != 0 ? r_sound.m_nMusicDay : r_sound.m_nMusicNight) = l_nValue;
        break;
    case 4:
        r_sound.m_bBattleMusicOn = l_bFlag;
        break;
    case 5:
        r_sound.m_nMusicBattle = l_nValue;
        break;
    case 6:
        r_sound.m_bAmbientOn = l_bFlag;
        break;
    case 7:
        (l_bFlag != 0 ? r_sound.m_nAmbientDay : r_sound.m_nAmbientNight) = l_nValue;
        break;
    case 8: {
        // The volume is a byte of the player's; a value outside it is held at its ends.
        const uint8_t l_nVolume = static_cast<uint8_t>(l_nValue < 0 ? 0 : (l_nValue > 255 ? 255 : l_nValue));
        (l_bFlag != 0 ? r_sound.m_nAmbientDayVolume : r_sound.m_nAmbientNightVolume) = l_nVolume;
        break;
    }
    default:
        break;
    }
    // The area's player follows at once.
    CQDCAmbientSound& r_player = *l_pArea->GetAmbientSound();
    switch (a_nMinor) {
    case 1:
        r_player.PlayMusic(l_bFlag);
        break;
    case 2:
        r_player.SetMusicDelay(l_nValue);
        break;
    case 3:
        l_bFlag != 0 ? r_player.SetDayMusic(l_nValue) : r_player.SetNightMusic(l_nValue);
        break;
    case 4:
        r_player.PlayBattleMusic(l_bFlag);
        break;
    case 5:
        r_player.SetBattleMusic(l_nValue);
        break;
    case 6:
        r_player.PlayAmbient(l_bFlag);
        break;
    case 7:
        l_bFlag != 0 ? r_player.SetDayAmbient(l_nValue) : r_player.SetNightAmbient(l_nValue);
        break;
    default: {
        // The volume is taken back from the settings, so the player gets the held value: 300 was
        // stored as 255.
        const uint8_t l_nVolume = l_bFlag != 0 ? r_sound.m_nAmbientDayVolume : r_sound.m_nAmbientNightVolume;
        l_bFlag != 0 ? r_player.SetDayAmbientVolume(l_nVolume) : r_player.SetNightAmbientVolume(l_nVolume);
        break;
    }
    }
    return 1;
}
