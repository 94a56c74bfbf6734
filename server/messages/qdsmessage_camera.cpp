// Camera (major 16) and sound-object (major 23) senders.
//
//   16.1 set       byte mask; then, for each bit set in this order: 0x1 float facing (radians),
//                  0x2 float distance, 0x4 float pitch, 0x8 int transition
//   16.2 mode      byte
//   16.3, 16.4     no fields: store and restore the camera
//   16.5 height    float (0.0 the default)
//   16.6-8 lock    bool: pitch, distance, facing
//   23.2 play, 23.3 stop     object id
//   23.4 volume              object id; int (0-127)
//   23.5 position            object id; float x, y, z
#include "servermessages/qdsmessage.h"

namespace qdsmessage_camera {

// The eight camera minors belong to QD_MAJOR_CAMERA and the four sound minors to QD_MAJOR_SOUND.
// The numbers 2 to 5 occur in both groups, so a sound minor sent under the camera major would be
// taken for a camera message.
constexpr uint8_t kMinorSet = 1;
constexpr uint8_t kMinorMode = 2;
constexpr uint8_t kMinorStore = 3;
constexpr uint8_t kMinorRestore = 4;
constexpr uint8_t kMinorHeight = 5;
constexpr uint8_t kMinorLockPitch = 6;
constexpr uint8_t kMinorLockDistance = 7;
constexpr uint8_t kMinorLockFacing = 8;
constexpr uint8_t kMinorSoundPlay = 2;
constexpr uint8_t kMinorSoundStop = 3;
constexpr uint8_t kMinorSoundVolume = 4;
constexpr uint8_t kMinorSoundPosition = 5;

}  // namespace qdsmessage_camera

// An argument whose bit is not set is ignored and takes no space in the message. Mask 0x5 gives
// the mask byte, the facing and the pitch; the reader has to use the mask to know that the second
// float is not a distance. Bits above 0x8 travel in the mask byte but add no field.
bool CQDSMessage::SendCameraSet(uint32_t a_nPlayerId, uint8_t a_nMask, float a_fFacing, float a_fDistance,
                                float a_fPitch, int32_t a_nTransition)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(256, l_nPlayer);
    WriteByte(a_nMask);
    if (a_nMask & 0x1) {
        WriteFloat(a_fFacing);
    }
    if (a_nMask & 0x2) {
        WriteFloat(a_fDistance);
    }
    if (a_nMask & 0x4) {
        WriteFloat(a_fPitch);
    }
    if (a_nMask & 0x8) {
        WriteInt(a_nTransition);
    }
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CAMERA, qdsmessage_camera::kMinorSet) != 0;
}

bool CQDSMessage::SendCameraMode(uint32_t a_nPlayerId, uint8_t a_nMode)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(1, l_nPlayer);
    WriteByte(a_nMode);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CAMERA, qdsmessage_camera::kMinorMode) != 0;
}

// With no fields to write, no message is started: the send gets a null buffer and size 0 directly.
bool CQDSMessage::SendCameraStore(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CAMERA, qdsmessage_camera::kMinorStore,
                                     nullptr, 0) != 0;
}

// Goes out the same way as SendCameraStore. The server keeps no note here of whether a store came
// before.
bool CQDSMessage::SendCameraRestore(uint32_t a_nPlayerId)
{
    return SendServerToPlayerMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CAMERA,
                                     qdsmessage_camera::kMinorRestore, nullptr, 0) != 0;
}

bool CQDSMessage::SendCameraHeight(uint32_t a_nPlayerId, float a_fHeight)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteFloat(a_fHeight);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CAMERA, qdsmessage_camera::kMinorHeight) != 0;
}

namespace qdsmessage_camera {

// Shared by the three locks, which differ only in their minor number. Unlike the ambient switches,
// which treat any nonzero value as on, this takes bit 0: 1 and 3 lock, 0 and 2 unlock. Callers
// should pass plain 0 or 1.
bool SendLock(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, int32_t a_bLock)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    r_message.CreateWriteMessage(4, l_nPlayer);
    // One bit: only the lowest bit of the value reaches the client.
    r_message.WriteBool(a_bLock & 1);
    return r_message.SendWriteMessage(l_nPlayer, QD_MAJOR_CAMERA, a_nMinor) != 0;
}

}  // namespace qdsmessage_camera

bool CQDSMessage::SendCameraLockPitch(uint32_t a_nPlayerId, int32_t a_bLock)
{
    return qdsmessage_camera::SendLock(*this, a_nPlayerId, qdsmessage_camera::kMinorLockPitch, a_bLock);
}

bool CQDSMessage::SendCameraLockDistance(uint32_t a_nPlayerId, int32_t a_bLock)
{
    return qdsmessage_camera::SendLock(*this, a_nPlayerId, qdsmessage_camera::kMinorLockDistance, a_bLock);
}

bool CQDSMessage::SendCameraLockFacing(uint32_t a_nPlayerId, int32_t a_bLock)
{
    return qdsmessage_camera::SendLock(*this, a_nPlayerId, qdsmessage_camera::kMinorLockFacing, a_bLock);
}

// The sound object is named by its id alone. Its volume and position are not part of this message
// and have senders of their own, so a caller that wants to change them along with the start sends
// up to three messages.
bool CQDSMessage::SendSoundPlay(uint32_t a_nPlayerId, uint32_t a_oidSound)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteObjectId(a_oidSound);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_SOUND, qdsmessage_camera::kMinorSoundPlay) != 0;
}

// Has the same layout as SendSoundPlay, so only the minor number tells the client to stop instead
// of start.
bool CQDSMessage::SendSoundStop(uint32_t a_nPlayerId, uint32_t a_oidSound)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(4, l_nPlayer);
    WriteObjectId(a_oidSound);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_SOUND, qdsmessage_camera::kMinorSoundStop) != 0;
}

// The volume goes out as a full integer exactly as given; keeping it within 0 to 127 is up to the
// caller.
bool CQDSMessage::SendSoundVolume(uint32_t a_nPlayerId, uint32_t a_oidSound, int32_t a_nVolume)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(8, l_nPlayer);
    WriteObjectId(a_oidSound);
    WriteInt(a_nVolume);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_SOUND, qdsmessage_camera::kMinorSoundVolume) != 0;
}

// Sends the whole position each time. There is no mask as in SendCameraSet, so a caller that moves
// the sound along one axis still has to pass the other two coordinates.
bool CQDSMessage::SendSoundPosition(uint32_t a_nPlayerId, uint32_t a_oidSound, float a_fX, float a_fY, float a_fZ)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(16, l_nPlayer);
    WriteObjectId(a_oidSound);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteFloat(a_fZ);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_SOUND, qdsmessage_camera::kMinorSoundPosition) != 0;
}
