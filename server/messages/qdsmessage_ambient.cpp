// The area's music and ambient sound as the client plays them, and how two players' characters
// regard each other (like or dislike).
#include "servermessages/qdsmessage.h"

namespace qdsmessage_ambient {

// Minors 1 to 8 go out under QD_MAJOR_AMBIENT and are the numbers SendAmbient switches on, so a
// new one needs its own case there, or SendAmbient returns false for it. They are part of the
// message format, so the client has to know the same numbers.
constexpr uint8_t kMinorMusicPlaying = 1;
constexpr uint8_t kMinorMusicDelay = 2;
constexpr uint8_t kMinorMusicTrack = 3;
constexpr uint8_t kMinorBattleMusicPlaying = 4;
constexpr uint8_t kMinorBattleMusicTrack = 5;
constexpr uint8_t kMinorSoundPlaying = 6;
constexpr uint8_t kMinorSound = 7;
constexpr uint8_t kMinorVolume = 8;
// The same 3 as kMinorMusicTrack, without a clash, because SendPVPAttitude sends it under
// QD_MAJOR_PVP.
constexpr uint8_t kMinorPVPAttitude = 3;

// A switch: one bit.
int SendAmbientFlag(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bOn)
{
    r_message.CreateWriteMessage(4, static_cast<int32_t>(a_nPlayerId));
    // Any nonzero value becomes 1, so 2 and -1 switch on just as 1 does.
    r_message.WriteBool(a_bOn != 0 ? 1 : 0);
    return r_message.SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AMBIENT, a_nMinor);
}

// A track number or a pause: one integer.
int SendAmbientValue(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_nValue)
{
    r_message.CreateWriteMessage(4, static_cast<int32_t>(a_nPlayerId));
    r_message.WriteInt(a_nValue);
    return r_message.SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AMBIENT, a_nMinor);
}

// A setting that exists once for the day and once for the night: the day bit, then the value.
int SendAmbientDayValue(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bDay,
                        int32_t a_nValue)
{
    r_message.CreateWriteMessage(8, static_cast<int32_t>(a_nPlayerId));
    r_message.WriteBool(a_bDay != 0 ? 1 : 0);
    r_message.WriteInt(a_nValue);
    return r_message.SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_AMBIENT, a_nMinor);
}

}  // namespace qdsmessage_ambient

int CQDSMessage::SendAmbientMusicPlaying(uint32_t a_nPlayerId, int32_t a_bOn)
{
    return qdsmessage_ambient::SendAmbientFlag(*this, a_nPlayerId, qdsmessage_ambient::kMinorMusicPlaying, a_bOn);
}

int CQDSMessage::SendAmbientMusicDelay(uint32_t a_nPlayerId, int32_t a_nDelay)
{
    return qdsmessage_ambient::SendAmbientValue(*this, a_nPlayerId, qdsmessage_ambient::kMinorMusicDelay, a_nDelay);
}

// One call sets one half of the day. With a_bDay 1 and track 12 the day's track is set to 12; the
// night's track takes a second call with a_bDay 0. The sound and the volume work the same way.
int CQDSMessage::SendAmbientMusicTrack(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nTrack)
{
    return qdsmessage_ambient::SendAmbientDayValue(*this, a_nPlayerId, qdsmessage_ambient::kMinorMusicTrack, a_bDay,
                                                   a_nTrack);
}

int CQDSMessage::SendAmbientBattleMusicPlaying(uint32_t a_nPlayerId, int32_t a_bOn)
{
    return qdsmessage_ambient::SendAmbientFlag(*this, a_nPlayerId, qdsmessage_ambient::kMinorBattleMusicPlaying,
                                               a_bOn);
}

int CQDSMessage::SendAmbientBattleMusicTrack(uint32_t a_nPlayerId, int32_t a_nTrack)
{
    return qdsmessage_ambient::SendAmbientValue(*this, a_nPlayerId, qdsmessage_ambient::kMinorBattleMusicTrack,
                                                a_nTrack);
}

int CQDSMessage::SendAmbientSoundPlaying(uint32_t a_nPlayerId, int32_t a_bOn)
{
    return qdsmessage_ambient::SendAmbientFlag(*this, a_nPlayerId, qdsmessage_ambient::kMinorSoundPlaying, a_bOn);
}

int CQDSMessage::SendAmbientSound(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nSound)
{
    return qdsmessage_ambient::SendAmbientDayValue(*this, a_nPlayerId, qdsmessage_ambient::kMinorSound, a_bDay,
                                                   a_nSound);
}

int CQDSMessage::SendAmbientVolume(uint32_t a_nPlayerId, int32_t a_bDay, int32_t a_nVolume)
{
    return qdsmessage_ambient::SendAmbientDayValue(*this, a_nPlayerId, qdsmessage_ambient::kMinorVolume, a_bDay,
                                                   a_nVolume);
}

// Picks the sender by its minor number and turns the int result into a bool. The three switches
// read a_bFlag alone, the delay and the battle track read a_nValue alone, and the music track,
// sound and volume take a_bFlag as the day bit with a_nValue as the setting. An argument that the
// minor does not need is ignored.
bool CQDSMessage::SendAmbient(uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bFlag, int32_t a_nValue)
{
    using namespace qdsmessage_ambient;
    switch (a_nMinor) {
    case kMinorMusicPlaying: return SendAmbientMusicPlaying(a_nPlayerId, a_bFlag) != 0;
    case kMinorMusicDelay: return SendAmbientMusicDelay(a_nPlayerId, a_nValue) != 0;
    case kMinorMusicTrack: return SendAmbientMusicTrack(a_nPlayerId, a_bFlag, a_nValue) != 0;
    case kMinorBattleMusicPlaying: return SendAmbientBattleMusicPlaying(a_nPlayerId, a_bFlag) != 0;
    case kMinorBattleMusicTrack: return SendAmbientBattleMusicTrack(a_nPlayerId, a_nValue) != 0;
    case kMinorSoundPlaying: return SendAmbientSoundPlaying(a_nPlayerId, a_bFlag) != 0;
    case kMinorSound: return SendAmbientSound(a_nPlayerId, a_bFlag, a_nValue) != 0;
    case kMinorVolume: return SendAmbientVolume(a_nPlayerId, a_bFlag, a_nValue) != 0;
    // An unknown minor sends nothing.
    default: return false;
    }
}

// Sends the pair once to each player. For players 5 and 9, player 5 gets 5, 9, the attitude and 0,
// and player 9 gets 9, 5, the attitude and 1. The result is 1 only when both sends returned
// nonzero, but a failed first send does not hold back the second.
int CQDSMessage::SendPVPAttitude(uint32_t a_nPlayerA, uint32_t a_nPlayerB, int32_t a_bLikes)
{
    using qdsmessage_ambient::kMinorPVPAttitude;
    // Each side hears the pair with its own id first; the last bit tells the two copies apart.
    CreateWriteMessage(12, -1);
    WriteDword(a_nPlayerA);
    WriteDword(a_nPlayerB);
    WriteBool(a_bLikes != 0 ? 1 : 0);
    WriteBool(0);
    uint8_t* l_pBuffer = nullptr;
    uint32_t l_nSize = 0;
    // Without a finished message there is nothing to send, so this returns before either player
    // has been told.
    if (GetWriteMessage(&l_pBuffer, &l_nSize) == 0 || l_pBuffer == nullptr) {
        return 0;
    }
    const int l_nFirst =
        SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerA), QD_MAJOR_PVP, kMinorPVPAttitude, l_pBuffer, l_nSize);
    // The first copy must have been sent by now: l_pBuffer came from the same writer that starts a
    // new message here.
    CreateWriteMessage(12, -1);
    WriteDword(a_nPlayerB);
    WriteDword(a_nPlayerA);
    WriteBool(a_bLikes != 0 ? 1 : 0);
    WriteBool(1);
    const int l_nSecond = SendWriteMessage(static_cast<int32_t>(a_nPlayerB), QD_MAJOR_PVP, kMinorPVPAttitude);
    return l_nFirst != 0 && l_nSecond != 0 ? 1 : 0;
}
