// The player's messages to the server: the one core sender and the senders of each family.
#include "clientworld/qdcitem.h"
#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "client/qdcplayer.h"
#include "client/qdccreaturestats.h"
#include "gamerules/qdrules.h"
#include "net/networklayer.h"
#include "net/networkprofiler.h"
#include "net/qdmessagemajors.h"

namespace qdcmessage_send {

// This and kClassWizard are the two class numbers that give a level-up message an extra tail:
// SendLevelUp ends with two domain bytes for 2 and one school byte for 10. Any other class gets no
// tail.
constexpr uint8_t kClassCleric = 2;
constexpr uint8_t kClassWizard = 10;
// The level-up message marks changed skills in one 32-bit mask, a bit per skill index. SendLevelUp
// cuts the rules' skill count to this limit, because shifting 1u by 32 or more is undefined in
// C++.
constexpr uint32_t kMaskedSkills = 32;
// Size passed when the level-up message is created. It is a fixed figure and not a sum, since the
// body's length depends on how many skills, feats, spells and notes changed.
constexpr uint32_t kLevelUpSizeHint = 100;

// Linear search, used by SendLevelUp to compare two known-spell lists. An empty list gives false,
// and the lists need no particular order.
bool Contains(const std::vector<int32_t>& a_list, int32_t a_nValue)
{
    for (int32_t l_nValue : a_list) {
        if (l_nValue == a_nValue) {
            return true;
        }
    }
    return false;
}

// The network layer's name for the client's own connection to its server.
constexpr int32_t kToServer = -3;
// Send the frame at once rather than let the message join the frame already queued.
constexpr uint32_t kSendNow = 2;
// Stands for "no object" in the senders with an optional target. They compare against it to decide
// whether an id, or a position in its place, goes into the body, so passing 0 for "no target"
// would be written as a real id.
constexpr uint32_t kInvalidObjectId = 0x7f000000u;
// The letter 'p', the major and the minor. It is both the length of a message without a body and
// the smallest buffer SendPlayerMessage accepts.
constexpr uint32_t kHeaderBytes = 3;

}  // namespace qdcmessage_send

// Every sender here ends in this method, either directly when there is no body or through
// SendWritten when there is one. It stamps the three header bytes over the start of the buffer, so
// a caller's body has to begin at offset 3. A size of 0 selects the built-in header-only buffer
// and ignores a_pBuffer. The result is 1 when the network layer takes the message, and 0 for an
// unusable buffer, an absent app or layer, or a refused send.
int CQDCMessage::SendPlayerMessage(uint8_t a_nMajor, uint8_t a_nMinor, uint8_t* a_pBuffer, uint32_t a_nSize)
{
    using namespace qdcmessage_send;
    // m_aHeaderOnly is one member buffer shared by the messages without a body. The next such
    // message overwrites it, so nothing may rely on its contents after the send.
    uint8_t* l_pBuffer = a_nSize == 0 ? m_aHeaderOnly : a_pBuffer;
    const uint32_t l_nLength = a_nSize == 0 ? kHeaderBytes : a_nSize;
    // A buffer that cannot hold its own header is no message.
    if (l_pBuffer == nullptr || l_nLength < kHeaderBytes) {
        return 0;
    }
    l_pBuffer[0] = 'p';
    l_pBuffer[1] = a_nMajor;
    l_pBuffer[2] = a_nMinor;
    // The observer runs once the header is in place, and before the network layer is looked up. It
    // therefore sees messages even when there is no connection to carry them, and being called
    // doesn't mean the message was sent. It receives a pointer into a reused buffer, so bytes
    // needed later must be copied.
    if (m_sentObserver) {
        m_sentObserver(l_pBuffer, l_nLength);
    }
    CNetworkLayer* l_pLayer = m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr;
    if (l_pLayer == nullptr) {
        return 0;
    }
    // With frames already waiting, flag 0 lets this message travel with them. With none waiting,
    // kSendNow asks for it to go out without delay.
    const uint32_t l_nFlags = l_pLayer->HasFramesWaiting() ? 0 : kSendNow;
    const int l_nResult = l_pLayer->SendMessageToPlayer(kToServer, l_pBuffer, l_nLength, l_nFlags) ? 1 : 0;
    // Recorded whether or not the send succeeded, but not when the layer is absent. The size is
    // the caller's a_nSize, so a header-only message is counted as 0 bytes although 3 are sent.
    GetNetworkProfiler().RecordMessage('S', a_nMajor, a_nMinor, a_nSize);
    return l_nResult;
}

// Last step of the pattern the senders with a body follow: CreateWriteMessage, then the Write
// calls in wire order, then this. The message being built lives in this object and not in a
// handle, so one message must be finished before another is started. It returns 0 without sending
// when the writer has no message to hand over.
int CQDCMessage::SendWritten(uint8_t a_nMajor, uint8_t a_nMinor)
{
    uint8_t* l_pMessage = nullptr;
    uint32_t l_nSize = 0;
    if (GetWriteMessage(&l_pMessage, &l_nSize) == 0 || l_pMessage == nullptr) {
        return 0;
    }
    return SendPlayerMessage(a_nMajor, a_nMinor, l_pMessage, l_nSize);
}

// Writes x, y, z as three floats, 12 bytes in all. Size sums elsewhere that include a position
// count it as 12.
void CQDCMessage::WritePosition(const Vector& a_vPosition)
{
    WriteFloat(a_vPosition.x);
    WriteFloat(a_vPosition.y);
    WriteFloat(a_vPosition.z);
}

int CQDCMessage::SendText(uint8_t a_nMajor, uint8_t a_nMinor, const CTavString& a_sText)
{
    // Four bytes are allowed on top of the characters, so a text of 10 characters asks for 14. The
    // same allowance appears for each string in the other senders that carry text.
    CreateWriteMessage(4 + static_cast<uint32_t>(a_sText.GetLength()), -1);
    WriteString(a_sText);
    return SendWritten(a_nMajor, a_nMinor);
}

// Shared by the messages whose whole body is one object id. The id is written as given,
// kInvalidObjectId included; a caller that must not send "no object" has to check first.
int CQDCMessage::SendOneObject(uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_oidObject)
{
    CreateWriteMessage(4, -1);
    WriteObjectId(a_oidObject);
    return SendWritten(a_nMajor, a_nMinor);
}

// ---- Server status, login, module and area ----

int CQDCMessage::SendServerStatusRequest()
{
    // A null buffer with size 0 is how a sender asks SendPlayerMessage for a message of just the
    // header. Here the major says everything and the minor is 0.
    return SendPlayerMessage(QD_MAJOR_SERVER_STATUS, 0, nullptr, 0);
}

int CQDCMessage::SendCharacterVersionChoice(int32_t a_bFirst)
{
    CreateWriteMessage(1, -1);
    WriteBool(a_bFirst);
    return SendWritten(QD_MAJOR_LOGIN, 11);
}

int CQDCMessage::SendServerPassword(const CTavString& a_sPassword)
{
    // An empty password sends nothing and returns 0, the same value as a failed send, so the
    // caller can't tell the two apart from the result.
    if (a_sPassword.GetLength() == 0) {
        return 0;
    }
    return SendText(QD_MAJOR_LOGIN, 13, a_sPassword);
}

int CQDCMessage::SendModuleAcknowledge()
{
    return SendPlayerMessage(QD_MAJOR_LOGIN, 15, nullptr, 0);
}

int CQDCMessage::SendModuleLoaded()
{
    return SendPlayerMessage(QD_MAJOR_MODULE, 2, nullptr, 0);
}

int CQDCMessage::SendSaveGameRequest(uint32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sModuleName,
                                     const CTavString& a_sReplacedSave)
{
    // 16 is the 4-byte slot plus 4 for each of the three strings. With texts of 5, 8 and 0
    // characters the size is 29. An empty replaced-save name is still written, so the body keeps
    // its three strings.
    CreateWriteMessage(16 + static_cast<uint32_t>(a_sSaveName.GetLength() + a_sModuleName.GetLength() +
                                                  a_sReplacedSave.GetLength()),
                       -1);
    WriteDword(a_nSlot);
    WriteString(a_sSaveName);
    WriteString(a_sModuleName);
    WriteString(a_sReplacedSave);
    return SendWritten(QD_MAJOR_MODULE, 4);
}

int CQDCMessage::SendLoadGameRequest(uint32_t a_nSlot, const CTavString& a_sSaveName, const CTavString& a_sSaveFolder,
                                     int32_t a_bFlag)
{
    // 13 is the slot (4), 4 for each of the two strings and 1 for the flag. The strings are the
    // save's name and then its folder, where SendSaveGameRequest writes a name, a module name and
    // the replaced save.
    CreateWriteMessage(13 + static_cast<uint32_t>(a_sSaveName.GetLength() + a_sSaveFolder.GetLength()), -1);
    WriteDword(a_nSlot);
    WriteString(a_sSaveName);
    WriteString(a_sSaveFolder);
    WriteBool(a_bFlag);
    return SendWritten(QD_MAJOR_MODULE, 5);
}

int CQDCMessage::SendAreaMessage()
{
    return SendPlayerMessage(QD_MAJOR_AREA, 3, nullptr, 0);
}

// ---- Input ----

int CQDCMessage::SendMoveToPoint(uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nKind, int32_t a_bFirst,
                                 int32_t a_bSecond, uint8_t a_nMovementMode, uint32_t a_oidTarget)
{
    // 23 is area (4), position (12), kind (1), movement mode (1) and target (4), with one byte
    // left for both bools. The body carries no field names, so the order and width of these writes
    // are the format; SendGroupMoveToPoint begins with the same fields in the same order.
    CreateWriteMessage(23, -1);
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteByte(a_nKind);
    WriteBool(a_bFirst);
    WriteBool(a_bSecond);
    WriteByte(a_nMovementMode);
    WriteObjectId(a_oidTarget);
    return SendWritten(QD_MAJOR_INPUT, 1);
}

int CQDCMessage::SendAttackObject(uint32_t a_oidTarget)
{
    return SendOneObject(QD_MAJOR_INPUT, 2, a_oidTarget);
}

int CQDCMessage::SendOpenCloseObject(uint32_t a_oidObject, uint16_t a_nState)
{
    CreateWriteMessage(6, -1);
    WriteObjectId(a_oidObject);
    WriteWord(a_nState);
    return SendWritten(QD_MAJOR_INPUT, 3);
}

int CQDCMessage::SendPlayAnimation(uint16_t a_nAnimation, uint32_t a_oidCreature, const Vector& a_vPosition,
                                   float a_fDuration)
{
    CreateWriteMessage(22, -1);
    WriteWord(a_nAnimation);
    WriteObjectId(a_oidCreature);
    WritePosition(a_vPosition);
    WriteFloat(a_fDuration);
    return SendWritten(QD_MAJOR_INPUT, 4);
}

int CQDCMessage::SendInputMinor5(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_INPUT, 5, a_oidObject);
}

// The target and the position exclude each other: the position is written only when the target is
// kInvalidObjectId. No separate flag is sent, because the id itself tells the reader whether a
// position follows.
int CQDCMessage::SendUseFeat(uint16_t a_nFeat, uint16_t a_nSubFeat, uint32_t a_oidTarget, const Vector& a_vPosition)
{
    using namespace qdcmessage_send;
    CreateWriteMessage(20, -1);
    WriteWord(a_nFeat);
    WriteWord(a_nSubFeat);
    WriteObjectId(a_oidTarget);
    if (a_oidTarget == kInvalidObjectId) {
        WritePosition(a_vPosition);
    }
    return SendWritten(QD_MAJOR_INPUT, 6);
}

// Unlike SendUseFeat, this always writes the position, even with a valid target, so the body keeps
// one layout: 1 + 1 + 4 + 12 = 18 bytes.
int CQDCMessage::SendUseSkill(uint8_t a_nSkill, uint8_t a_nSubAction, uint32_t a_oidTarget, const Vector& a_vPosition)
{
    CreateWriteMessage(18, -1);
    WriteByte(a_nSkill);
    WriteByte(a_nSubAction);
    WriteObjectId(a_oidTarget);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_INPUT, 7);
}

int CQDCMessage::SendTalkTo(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_INPUT, 8, a_oidObject);
}

// Each of the three optional parts is preceded by a bool saying whether it is there, so the body
// varies in length. A sub-property of 255 means none. With sub-property 3, no target and a zero
// position, the body is item, property, true, 3, false, false.
int CQDCMessage::SendUseItem(uint32_t a_oidItem, uint8_t a_nProperty, uint8_t a_nSubProperty, uint32_t a_oidTarget,
                             const Vector& a_vPosition)
{
    using namespace qdcmessage_send;
    CreateWriteMessage(24, -1);
    WriteObjectId(a_oidItem);
    WriteByte(a_nProperty);
    WriteBool(a_nSubProperty != 255 ? 1 : 0);
    if (a_nSubProperty != 255) {
        WriteByte(a_nSubProperty);
    }
    WriteBool(a_oidTarget != kInvalidObjectId ? 1 : 0);
    if (a_oidTarget != kInvalidObjectId) {
        WriteObjectId(a_oidTarget);
    }
    // The exact origin stands for "no position", so a real point at (0, 0, 0) can't be sent. This
    // compares against zero exactly, while the spell senders test the vector's length against a
    // small threshold.
    const bool l_bPosition = a_vPosition.x != 0.0f || a_vPosition.y != 0.0f || a_vPosition.z != 0.0f;
    WriteBool(l_bPosition ? 1 : 0);
    if (l_bPosition) {
        WritePosition(a_vPosition);
    }
    return SendWritten(QD_MAJOR_INPUT, 9);
}

// Only mode 5 carries a target. For any other mode a_oidTarget is ignored and the body is the
// single mode byte.
int CQDCMessage::SendSetMode(uint8_t a_nMode, uint32_t a_oidTarget)
{
    CreateWriteMessage(5, -1);
    WriteByte(a_nMode);
    if (a_nMode == 5) {
        WriteObjectId(a_oidTarget);
    }
    return SendWritten(QD_MAJOR_INPUT, 10);
}

int CQDCMessage::SendInputMinor11(uint32_t a_oidObject, int32_t a_bFirst, int32_t a_bSecond)
{
    CreateWriteMessage(5, -1);
    WriteObjectId(a_oidObject);
    WriteBool(a_bFirst);
    WriteBool(a_bSecond);
    return SendWritten(QD_MAJOR_INPUT, 11);
}

int CQDCMessage::SendPickLock(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_INPUT, 12, a_oidObject);
}

int CQDCMessage::SendRest()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 13, nullptr, 0);
}

int CQDCMessage::SendLockObject(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_INPUT, 14, a_oidObject);
}

int CQDCMessage::SendInputMinor15()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 15, nullptr, 0);
}

// The spell number is a full 32-bit value here, while the four values around it are bytes: 1 + 4 +
// 1 + 1 + 1 = 8. SendEraseSpellSlot sends no spell number, only three bytes.
int CQDCMessage::SendMemorizeSpell(uint8_t a_nFirst, uint32_t a_nSpell, uint8_t a_nSecond, uint8_t a_nThird,
                                   uint8_t a_nFourth)
{
    CreateWriteMessage(8, -1);
    WriteByte(a_nFirst);
    WriteDword(a_nSpell);
    WriteByte(a_nSecond);
    WriteByte(a_nThird);
    WriteByte(a_nFourth);
    return SendWritten(QD_MAJOR_INPUT, 16);
}

int CQDCMessage::SendEraseSpellSlot(uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird)
{
    CreateWriteMessage(3, -1);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    WriteByte(a_nThird);
    return SendWritten(QD_MAJOR_INPUT, 17);
}

// One presence byte describes the optional parts, in place of a bool before each as in
// SendUseItem. Bit 1 means a target id follows, bit 2 a position, and bit 4 carries a_bExtra,
// which has no field of its own. A target with the extra flag and no position gives 1 | 4 = 5,
// followed by the id alone.
int CQDCMessage::SendCastSpell(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird,
                               uint32_t a_oidTarget, const Vector& a_vPosition, int32_t a_bExtra,
                               uint16_t a_nSpellFlags)
{
    using namespace qdcmessage_send;
    const bool l_bTarget = a_oidTarget != kInvalidObjectId;
    // Measured on the position as passed, before the 0.3 is added to z below. Testing the raised
    // vector would make a zero position look real, since its length would already be 0.3.
    const bool l_bPosition = a_vPosition.Magnitude() >= 0.00001f;
    const uint8_t l_nPresence =
        static_cast<uint8_t>((l_bTarget ? 1 : 0) | (l_bPosition ? 2 : 0) | (a_bExtra != 0 ? 4 : 0));
    CreateWriteMessage(29, -1);
    WriteDword(a_nSpell);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    WriteByte(a_nThird);
    WriteByte(l_nPresence);
    if (l_bTarget) {
        WriteObjectId(a_oidTarget);
    }
    if (l_bPosition) {
        // Raised so that the server's line of sight starts above the ground.
        WritePosition(Vector{a_vPosition.x, a_vPosition.y, a_vPosition.z + 0.3f});
    }
    // The flags come after the optional parts, so their offset in the body depends on the presence
    // byte. A reader has to handle the target and position first.
    WriteWord(a_nSpellFlags);
    return SendWritten(QD_MAJOR_INPUT, 18);
}

int CQDCMessage::SendInputMinor19()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 19, nullptr, 0);
}

// Two 16-bit values and nothing else. Arguments are already uint16_t, so a caller holding wider
// numbers loses their upper bits at the call.
int CQDCMessage::SendActionQueueEntry(uint16_t a_nFirst, uint16_t a_nSecond)
{
    CreateWriteMessage(4, -1);
    WriteWord(a_nFirst);
    WriteWord(a_nSecond);
    return SendWritten(QD_MAJOR_INPUT, 20);
}

int CQDCMessage::SendInputMinor21(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_INPUT, 21, a_oidObject);
}

int CQDCMessage::SendPutItemInContainer(uint32_t a_oidItem, uint32_t a_oidContainer)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidItem);
    WriteObjectId(a_oidContainer);
    return SendWritten(QD_MAJOR_INPUT, 22);
}

int CQDCMessage::SendSplitStack(uint32_t a_oidItem, uint16_t a_nCount)
{
    CreateWriteMessage(6, -1);
    WriteObjectId(a_oidItem);
    WriteWord(a_nCount);
    return SendWritten(QD_MAJOR_INPUT, 23);
}

int CQDCMessage::SendTogglePause()
{
    // Carries no state, so the sender doesn't say whether the game should end up paused or
    // running. SendSetPause names the wanted state explicitly.
    return SendPlayerMessage(QD_MAJOR_INPUT, 24, nullptr, 0);
}

int CQDCMessage::SendSetPause(int32_t a_bPause)
{
    CreateWriteMessage(1, -1);
    WriteBool(a_bPause);
    return SendWritten(QD_MAJOR_INPUT, 25);
}

int CQDCMessage::SendAssociateCommand(uint32_t a_oidObject, int32_t a_nCommand)
{
    // Object id first, then the command as a signed 32-bit value. No range check is made on the
    // command.
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidObject);
    WriteInt(a_nCommand);
    return SendWritten(QD_MAJOR_INPUT, 27);
}

int CQDCMessage::SendSetFacing(float a_fX, float a_fY)
{
    CreateWriteMessage(8, -1);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    return SendWritten(QD_MAJOR_INPUT, 28);
}

// Body of 12 bytes: two floats, a 16-bit facing and two single bytes. The facing is already an
// integer when it gets here, so scaling an angle to it is the caller's job.
int CQDCMessage::SendDriveUpdate(float a_fX, float a_fY, uint16_t a_nFacing, uint8_t a_nFirst, uint8_t a_nSecond)
{
    CreateWriteMessage(12, -1);
    WriteFloat(a_fX);
    WriteFloat(a_fY);
    WriteWord(a_nFacing, 12);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    return SendWritten(QD_MAJOR_INPUT, 29);
}

int CQDCMessage::SendRemoveEffect(uint32_t a_oidCreature)
{
    return SendOneObject(QD_MAJOR_INPUT, 30, a_oidCreature);
}

int CQDCMessage::SendInputMinor31()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 31, nullptr, 0);
}

int CQDCMessage::SendQuickSave()
{
    // Header only: no slot or name is sent, unlike SendSaveGameRequest. It also goes out under the
    // input major and not the module one.
    return SendPlayerMessage(QD_MAJOR_INPUT, 32, nullptr, 0);
}

int CQDCMessage::SendInputMinor33()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 33, nullptr, 0);
}

int CQDCMessage::SendCancelActions()
{
    return SendPlayerMessage(QD_MAJOR_INPUT, 34, nullptr, 0);
}

// Follows SendCastSpell in its presence bits and in the 0.3 added to z, but has no extra flag, so
// the presence byte runs from 0 to 3. A target and a position together give 3 and use the full 22
// bytes: 4 + 1 + 1 + 4 + 12.
int CQDCMessage::SendUseSpecialAbility(uint32_t a_nAbility, uint8_t a_nValue, uint32_t a_oidTarget,
                                       const Vector& a_vPosition)
{
    using namespace qdcmessage_send;
    const bool l_bTarget = a_oidTarget != kInvalidObjectId;
    const bool l_bPosition = a_vPosition.Magnitude() >= 0.00001f;
    CreateWriteMessage(22, -1);
    WriteDword(a_nAbility);
    WriteByte(a_nValue);
    WriteByte(static_cast<uint8_t>((l_bTarget ? 1 : 0) | (l_bPosition ? 2 : 0)));
    if (l_bTarget) {
        WriteObjectId(a_oidTarget);
    }
    if (l_bPosition) {
        WritePosition(Vector{a_vPosition.x, a_vPosition.y, a_vPosition.z + 0.3f});
    }
    return SendWritten(QD_MAJOR_INPUT, 35);
}

// ---- Store and gold ----

void CQDCMessage::MarkItemPending(uint32_t a_oidItem)
{
    // An id the client doesn't know, or an absent app, is passed over quietly. The buy, sell and
    // drop senders call this before building their message, and the message goes out either way.
    if (CQDCItem* l_pItem = m_pApp != nullptr ? m_pApp->GetClientItem(a_oidItem) : nullptr) {
        l_pItem->m_bPending = 1;
    }
}

int CQDCMessage::SendStoreBuy(uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY, uint32_t a_oidDestination)
{
    MarkItemPending(a_oidItem);
    // 10 bytes: the item, the x and y bytes, then the destination. SendStoreSell needs only the
    // item, so it uses the one-object body.
    CreateWriteMessage(10, -1);
    WriteObjectId(a_oidItem);
    WriteByte(a_nX);
    WriteByte(a_nY);
    WriteObjectId(a_oidDestination);
    return SendWritten(QD_MAJOR_STORE, 1);
}

int CQDCMessage::SendStoreSell(uint32_t a_oidItem)
{
    MarkItemPending(a_oidItem);
    return SendOneObject(QD_MAJOR_STORE, 2, a_oidItem);
}

int CQDCMessage::SendStoreMinor4(uint8_t a_nValue)
{
    CreateWriteMessage(1, -1);
    WriteByte(a_nValue);
    return SendWritten(QD_MAJOR_STORE, 4);
}

int CQDCMessage::SendStoreMinor5(uint8_t a_nValue)
{
    CreateWriteMessage(1, -1);
    WriteByte(a_nValue);
    return SendWritten(QD_MAJOR_STORE, 5);
}

int CQDCMessage::SendStoreClose()
{
    return SendPlayerMessage(QD_MAJOR_STORE, 6, nullptr, 0);
}

int CQDCMessage::SendStoreIdentify(uint32_t a_oidItem)
{
    // Names the item but doesn't mark it pending, unlike buying and selling.
    return SendOneObject(QD_MAJOR_STORE, 7, a_oidItem);
}

// The two optional parts follow different tests. A position is written when there is no target,
// and the x and y bytes when a_bInGrid is set. Gold put on the ground sends invalid id, amount,
// false, position; gold put at a grid place of a target sends id, amount, true, x, y.
int CQDCMessage::SendGoldMessage(uint32_t a_oidTarget, int32_t a_nAmount, int32_t a_bInGrid, const Vector& a_vPosition,
                                 uint8_t a_nX, uint8_t a_nY)
{
    using namespace qdcmessage_send;
    CreateWriteMessage(23, -1);
    WriteObjectId(a_oidTarget);
    WriteInt(a_nAmount);
    // Written before both optional parts, because the reader needs it to know whether two grid
    // bytes end the body. The presence of the position is told by the target id alone.
    WriteBool(a_bInGrid);
    if (a_oidTarget == kInvalidObjectId) {
        WritePosition(a_vPosition);
    }
    if (a_bInGrid != 0) {
        WriteByte(a_nX);
        WriteByte(a_nY);
    }
    return SendWritten(QD_MAJOR_GOLD, 1);
}

// ---- Chat ----

int CQDCMessage::SendChatTalk(const CTavString& a_sText)
{
    // The plain chat channels share one body, a single string, and differ only in the minor. Empty
    // text is not filtered here and would be sent.
    return SendText(QD_MAJOR_CHAT, 1, a_sText);
}

int CQDCMessage::SendChatShout(const CTavString& a_sText)
{
    return SendText(QD_MAJOR_CHAT, 2, a_sText);
}

int CQDCMessage::SendChatWhisper(const CTavString& a_sText)
{
    return SendText(QD_MAJOR_CHAT, 3, a_sText);
}

int CQDCMessage::SendChatTellById(uint32_t a_nPlayerId, const CTavString& a_sText)
{
    CreateWriteMessage(9 + static_cast<uint32_t>(a_sText.GetLength()), -1);
    // Minor 4 has two forms, and this leading bool tells them apart: false means a 32-bit player
    // id comes next, true means a name string as in SendChatTellByName. The two senders must keep
    // opposite values here.
    WriteBool(0);
    WriteDword(a_nPlayerId);
    WriteString(a_sText);
    return SendWritten(QD_MAJOR_CHAT, 4);
}

int CQDCMessage::SendChatTellByName(const CTavString& a_sName, const CTavString& a_sText)
{
    CreateWriteMessage(9 + static_cast<uint32_t>(a_sName.GetLength() + a_sText.GetLength()), -1);
    WriteBool(1);
    WriteString(a_sName);
    WriteString(a_sText);
    return SendWritten(QD_MAJOR_CHAT, 4);
}

int CQDCMessage::SendChatParty(const CTavString& a_sText)
{
    return SendText(QD_MAJOR_CHAT, 6, a_sText);
}

int CQDCMessage::SendChatDM(const CTavString& a_sText)
{
    return SendText(QD_MAJOR_CHAT, 14, a_sText);
}

// ---- Party, lists, conversation and panels ----

int CQDCMessage::SendPartyCommand(int32_t a_nKind, uint32_t a_oidPlayer)
{
    // Maps the command kind to its minor. The order isn't numeric: kind 2 gives 13, while kinds 3
    // to 7 give 8 to 12. For example, kind 4 sends minor 9 with the player's id.
    static constexpr uint8_t s_aMinors[8] = {6, 7, 13, 8, 9, 10, 11, 12};
    // Kind 8 lies outside the table and names no player: it sends minor 2 with no body and ignores
    // a_oidPlayer. It has to be handled before the range check, which would reject it.
    if (a_nKind == 8) {
        return SendPlayerMessage(QD_MAJOR_PARTY, 2, nullptr, 0);
    }
    // Guards the table index. A negative kind or one above 8 sends nothing and returns 0.
    if (a_nKind < 0 || a_nKind > 7) {
        return 0;
    }
    return SendOneObject(QD_MAJOR_PARTY, s_aMinors[a_nKind], a_oidPlayer);
}

int CQDCMessage::SendCharacterListRequest()
{
    return SendPlayerMessage(QD_MAJOR_CHAR_LIST, 1, nullptr, 0);
}

int CQDCMessage::SendCharacterListChoice(uint8_t a_nKind, const CResRef& a_cName)
{
    // One byte for the kind and 16 for the resource name. The quick bar senders also count a
    // CResRef as 16, so its size doesn't vary with the length of the name.
    CreateWriteMessage(17, -1);
    WriteByte(a_nKind);
    WriteResRef(a_cName);
    return SendWritten(QD_MAJOR_CHAR_LIST, 3);
}

int CQDCMessage::SendDialogMessage(uint32_t a_oidConversation, uint32_t a_nReplyId, uint8_t a_nLeave,
                                   uint32_t a_nConversation)
{
    // 4 + 4 + 1 + 4 = 13. The conversation is identified twice, by object id at the front and by
    // number at the end, with the reply and the leave byte between them.
    CreateWriteMessage(13, -1);
    WriteObjectId(a_oidConversation);
    WriteDword(a_nReplyId);
    WriteByte(a_nLeave);
    WriteDword(a_nConversation);
    return SendWritten(QD_MAJOR_DIALOG, 3);
}

int CQDCMessage::SendCharacterSheetMessage(int8_t a_nValue, uint32_t a_oidCreature)
{
    CreateWriteMessage(5, -1);
    // Written as a signed byte, so negative values are allowed.
    WriteChar(a_nValue);
    WriteObjectId(a_oidCreature);
    return SendWritten(QD_MAJOR_GUI_CHARACTER_SHEET, 1);
}

int CQDCMessage::SendQuickChat(uint16_t a_nVoiceLine)
{
    CreateWriteMessage(2, -1);
    WriteWord(a_nVoiceLine);
    return SendWritten(QD_MAJOR_QUICK_CHAT, 0);
}

int CQDCMessage::SendContainerOpen(uint32_t a_oidObject)
{
    return SendOneObject(QD_MAJOR_GUI_CONTAINER, 1, a_oidObject);
}

int CQDCMessage::SendContainerMinor2()
{
    return SendPlayerMessage(QD_MAJOR_GUI_CONTAINER, 2, nullptr, 0);
}

int CQDCMessage::SendContainerMinor3()
{
    return SendPlayerMessage(QD_MAJOR_GUI_CONTAINER, 3, nullptr, 0);
}

int CQDCMessage::SendJournalMessage()
{
    return SendPlayerMessage(QD_MAJOR_JOURNAL, 11, nullptr, 0);
}

int CQDCMessage::SendLevelUpRequest()
{
    return SendPlayerMessage(QD_MAJOR_LEVEL_UP, 4, nullptr, 0);
}

// ---- Inventory ----

int CQDCMessage::SendItemAndTwoBytes(uint8_t a_nMajor, uint8_t a_nMinor, uint32_t a_oidItem, uint8_t a_nFirst,
                                     uint8_t a_nSecond)
{
    // Shared by three barter senders, which differ only in the minor. The two bytes are passed on
    // unchecked.
    CreateWriteMessage(6, -1);
    WriteObjectId(a_oidItem);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    return SendWritten(a_nMajor, a_nMinor);
}

// Body of one bool, used for barter, portal and server shutdown. Some callers pass a fixed 1, so
// their message always carries true.
int CQDCMessage::SendOneBool(uint8_t a_nMajor, uint8_t a_nMinor, int32_t a_bValue)
{
    CreateWriteMessage(1, -1);
    WriteBool(a_bValue);
    return SendWritten(a_nMajor, a_nMinor);
}

int CQDCMessage::SendEquipItem(uint32_t a_oidItem, uint32_t a_oidCreature, uint32_t a_nSlotMask)
{
    CreateWriteMessage(12, -1);
    WriteObjectId(a_oidItem);
    WriteObjectId(a_oidCreature);
    // A full 32-bit mask and not a slot number, so the caller must convert an index to its bit
    // first.
    WriteDword(a_nSlotMask);
    return SendWritten(QD_MAJOR_INVENTORY, 1);
}

int CQDCMessage::SendDropItem(uint32_t a_oidItem, const Vector& a_vPosition)
{
    MarkItemPending(a_oidItem);
    CreateWriteMessage(16, -1);
    WriteObjectId(a_oidItem);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_INVENTORY, 3);
}

// This sender, SendInventoryPlace7 and SendInventoryPlace9 build the same 10-byte body and differ
// only in the minor. A change to the layout of one doesn't reach the other two.
int CQDCMessage::SendInventoryPlace5(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond)
{
    CreateWriteMessage(10, -1);
    WriteObjectId(a_oidItem);
    WriteObjectId(a_oidTarget);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    return SendWritten(QD_MAJOR_INVENTORY, 5);
}

int CQDCMessage::SendInventoryPlace7(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond)
{
    CreateWriteMessage(10, -1);
    WriteObjectId(a_oidItem);
    WriteObjectId(a_oidTarget);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    return SendWritten(QD_MAJOR_INVENTORY, 7);
}

int CQDCMessage::SendInventoryPlace9(uint32_t a_oidItem, uint32_t a_oidTarget, uint8_t a_nFirst, uint8_t a_nSecond)
{
    CreateWriteMessage(10, -1);
    WriteObjectId(a_oidItem);
    WriteObjectId(a_oidTarget);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    return SendWritten(QD_MAJOR_INVENTORY, 9);
}

int CQDCMessage::SendEquipFromQuickbar(uint32_t a_oidItem, uint32_t a_oidSecond)
{
    using namespace qdcmessage_send;
    CreateWriteMessage(9, -1);
    WriteObjectId(a_oidItem);
    // The bool says whether a second id follows, so the body is item and false, or item, true and
    // the second id. SendQuickbarItemSlot stores its optional second object the same way.
    WriteBool(a_oidSecond != kInvalidObjectId ? 1 : 0);
    if (a_oidSecond != kInvalidObjectId) {
        WriteObjectId(a_oidSecond);
    }
    return SendWritten(QD_MAJOR_INVENTORY, 11);
}

int CQDCMessage::SendInventoryMinor13(uint32_t a_oidItem)
{
    return SendOneObject(QD_MAJOR_INVENTORY, 13, a_oidItem);
}

int CQDCMessage::SendInventoryPanelOpen(int32_t a_bOpen, uint32_t a_oidCreature)
{
    CreateWriteMessage(5, -1);
    WriteBool(a_bOpen);
    WriteObjectId(a_oidCreature);
    return SendWritten(QD_MAJOR_GUI_INVENTORY, 1);
}

int CQDCMessage::SendInventoryPage(uint8_t a_nPage, int32_t a_bMode)
{
    CreateWriteMessage(2, -1);
    WriteByte(a_nPage);
    WriteBool(a_bMode);
    return SendWritten(QD_MAJOR_GUI_INVENTORY, 2);
}

// ---- Quick bar ----

namespace qdcmessage_send {

// Slots run from 0 to 35. BeginQuickbarSlot holds the one check of this limit, so a new slot
// sender should start its message there.
constexpr uint8_t kQuickbarSlots = 36;

// Kinds whose slot holds just one 32-bit number. None of them overlaps with IsPlainKind or with
// the kinds that have their own sender, so a kind goes through one sender only.
bool IsNumberKind(uint8_t a_nKind)
{
    return a_nKind == 3 || a_nKind == 4 || a_nKind == 8 || a_nKind == 10 || a_nKind == 27 || a_nKind == 28 ||
           (a_nKind >= 31 && a_nKind <= 34) || a_nKind == 42 || a_nKind == 43;
}

// Kinds that need nothing beyond slot and kind. Taken together, the slot senders accept 0 to 44
// except 5, 9, 26 and 37, which no sender here will write.
bool IsPlainKind(uint8_t a_nKind)
{
    return a_nKind == 0 || a_nKind == 6 || a_nKind == 7 || (a_nKind >= 19 && a_nKind <= 25) || a_nKind == 35 ||
           a_nKind == 36 || a_nKind == 38 || a_nKind == 40 || a_nKind == 41;
}

}  // namespace qdcmessage_send

// Opens a quick bar message and writes the two bytes that begin each one, slot and kind. The
// caller then adds the fields of that kind and calls SendWritten. For a slot of 36 or more it
// returns 0 before creating any message, and the caller must stop there.
int CQDCMessage::BeginQuickbarSlot(uint8_t a_nSlot, uint8_t a_nKind, uint32_t a_nSizeHint)
{
    if (a_nSlot >= qdcmessage_send::kQuickbarSlots) {
        return 0;
    }
    // a_nSizeHint covers only what the caller adds; the 2 is for the slot and kind bytes. The item
    // slot passes 13, so its message is created with 15.
    CreateWriteMessage(2 + a_nSizeHint, -1);
    WriteByte(a_nSlot);
    WriteByte(a_nKind);
    return 1;
}

int CQDCMessage::SendQuickbarItemSlot(uint8_t a_nSlot, uint32_t a_oidItem, int32_t a_nValue, uint32_t a_oidSecond)
{
    using namespace qdcmessage_send;
    if (BeginQuickbarSlot(a_nSlot, 1, 13) == 0) {
        return 0;
    }
    WriteObjectId(a_oidItem);
    WriteInt(a_nValue);
    WriteBool(a_oidSecond != kInvalidObjectId ? 1 : 0);
    if (a_oidSecond != kInvalidObjectId) {
        WriteObjectId(a_oidSecond);
    }
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

// The word packs four fields, which are sent apart: bits 20-21, the low 12 bits, bits 23-28 and
// bits 16-19, in that order. The word 0x01A50045 sends 2, 69, 3 and 5. Bits 12-15, 22 and 29-31
// are dropped.
int CQDCMessage::SendQuickbarSpellSlot(uint8_t a_nSlot, uint32_t a_nSpellWord)
{
    if (BeginQuickbarSlot(a_nSlot, 2, 7) == 0) {
        return 0;
    }
    WriteByte(static_cast<uint8_t>((a_nSpellWord >> 20) & 0x3u));
    WriteDword(a_nSpellWord & 0xFFFu);
    WriteByte(static_cast<uint8_t>((a_nSpellWord >> 23) & 0x3Fu));
    WriteByte(static_cast<uint8_t>((a_nSpellWord >> 16) & 0xFu));
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarNumberSlot(uint8_t a_nSlot, uint8_t a_nKind, int32_t a_nValue)
{
    // The kind is tested first, so a wrong kind stops before BeginQuickbarSlot starts a message
    // that would never be sent. The named, resource and plain slot senders rely on the same order.
    if (!qdcmessage_send::IsNumberKind(a_nKind) || BeginQuickbarSlot(a_nSlot, a_nKind, 4) == 0) {
        return 0;
    }
    WriteInt(a_nValue);
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarNamedSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName,
                                       const CTavString& a_sText)
{
    // Accepts kinds 11 to 17. The 20 is 16 for the resource name and 4 on top of the text's own
    // length.
    if (a_nKind < 11 || a_nKind > 17 ||
        BeginQuickbarSlot(a_nSlot, a_nKind, 20 + static_cast<uint32_t>(a_sText.GetLength())) == 0) {
        return 0;
    }
    WriteResRef(a_cName);
    WriteString(a_sText);
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarTextSlot(uint8_t a_nSlot, const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    // Kind 18 is fixed here, so only the slot can be refused. The 8 allows 4 for each of the two
    // strings, which may be empty.
    if (BeginQuickbarSlot(a_nSlot, 18, 8 + static_cast<uint32_t>(a_sFirst.GetLength() + a_sSecond.GetLength())) ==
        0) {
        return 0;
    }
    WriteString(a_sFirst);
    WriteString(a_sSecond);
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarResRefSlot(uint8_t a_nSlot, uint8_t a_nKind, const CResRef& a_cName)
{
    if ((a_nKind != 29 && a_nKind != 30) || BeginQuickbarSlot(a_nSlot, a_nKind, 16) == 0) {
        return 0;
    }
    WriteResRef(a_cName);
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarObjectSlot(uint8_t a_nSlot, int32_t a_nNumber, uint32_t a_oidObject)
{
    if (BeginQuickbarSlot(a_nSlot, 39, 10) == 0) {
        return 0;
    }
    // The number travels split: its high half sign-extended, then its low half.
    WriteInt(static_cast<int32_t>(static_cast<int16_t>(static_cast<uint32_t>(a_nNumber) >> 16)));
    // For -2, which is 0xFFFFFFFE, the high half goes out as -1 and this low half as 65534. For
    // 0x00020005 the two are 2 and 5. A reader joins them again by shifting the first left by 16
    // and adding the low half.
    WriteWord(static_cast<uint16_t>(static_cast<uint32_t>(a_nNumber) & 0xFFFFu));
    WriteObjectId(a_oidObject);
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

// Keeps two fields of the word: the low 12 bits, widened to 32 for sending, and bits 16-23. The
// word 0x00050012 sends 18 and then 5. Bits 12-15 and 24-31 don't reach the server.
int CQDCMessage::SendQuickbarAbilitySlot(uint8_t a_nSlot, uint32_t a_nWord)
{
    if (BeginQuickbarSlot(a_nSlot, 44, 5) == 0) {
        return 0;
    }
    WriteDword(a_nWord & 0xFFFu);
    // The ability's caster level takes 8 bits (16-23).
    WriteByte(static_cast<uint8_t>((a_nWord >> 16) & 0xFFu));
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

int CQDCMessage::SendQuickbarPlainSlot(uint8_t a_nSlot, uint8_t a_nKind)
{
    // The size hint is 0 because the slot and kind bytes are the entire body.
    if (!qdcmessage_send::IsPlainKind(a_nKind) || BeginQuickbarSlot(a_nSlot, a_nKind, 0) == 0) {
        return 0;
    }
    return SendWritten(QD_MAJOR_GUI_QUICKBAR, 2);
}

// ---- Map pins, barter, death, PvP, portal and the rest ----

int CQDCMessage::SendMapPinAdd(const Vector& a_vPosition, const CTavString& a_sText)
{
    CreateWriteMessage(16 + static_cast<uint32_t>(a_sText.GetLength()), -1);
    WritePosition(a_vPosition);
    WriteString(a_sText);
    return SendWritten(QD_MAJOR_MAP_PIN, 2);
}

int CQDCMessage::SendMapPinDelete(int32_t a_nPin)
{
    CreateWriteMessage(4, -1);
    WriteInt(a_nPin);
    return SendWritten(QD_MAJOR_MAP_PIN, 3);
}

// Sends the whole pin again, position and text, with the pin number last. A caller changing only
// the text must still pass the current position, since no part can be left out.
int CQDCMessage::SendMapPinChange(const Vector& a_vPosition, const CTavString& a_sText, int32_t a_nPin)
{
    CreateWriteMessage(20 + static_cast<uint32_t>(a_sText.GetLength()), -1);
    WritePosition(a_vPosition);
    WriteString(a_sText);
    WriteInt(a_nPin);
    return SendWritten(QD_MAJOR_MAP_PIN, 5);
}

int CQDCMessage::SendBarterStart(uint32_t a_oidCreature, uint32_t a_oidItem)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidCreature);
    WriteObjectId(a_oidItem);
    return SendWritten(QD_MAJOR_BARTER, 1);
}

int CQDCMessage::SendBarterCancel()
{
    // The value is fixed at true: the message only means cancel and has no opposite form.
    // SendBarterDecline and SendBarterAccept pass the caller's value, so those can be switched on
    // and off.
    return SendOneBool(QD_MAJOR_BARTER, 3, 1);
}

int CQDCMessage::SendBarterFromInventory(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond)
{
    return SendItemAndTwoBytes(QD_MAJOR_BARTER, 5, a_oidItem, a_nFirst, a_nSecond);
}

int CQDCMessage::SendBarterToInventory(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond)
{
    return SendItemAndTwoBytes(QD_MAJOR_BARTER, 6, a_oidItem, a_nFirst, a_nSecond);
}

int CQDCMessage::SendBarterDecline(int32_t a_bOn)
{
    return SendOneBool(QD_MAJOR_BARTER, 7, a_bOn);
}

int CQDCMessage::SendBarterAccept(int32_t a_bOn)
{
    return SendOneBool(QD_MAJOR_BARTER, 9, a_bOn);
}

int CQDCMessage::SendBarterPanelShown(int32_t a_bShown)
{
    return SendOneBool(QD_MAJOR_BARTER, 12, a_bShown);
}

int CQDCMessage::SendBarterMoveOffer(uint32_t a_oidItem, uint8_t a_nFirst, uint8_t a_nSecond)
{
    return SendItemAndTwoBytes(QD_MAJOR_BARTER, 13, a_oidItem, a_nFirst, a_nSecond);
}

int CQDCMessage::SendDeathMessage()
{
    return SendPlayerMessage(QD_MAJOR_DEATH, 1, nullptr, 0);
}

int CQDCMessage::SendGameDifficulty(int32_t a_nDifficulty)
{
    CreateWriteMessage(4, -1);
    // Sent as a full signed 32-bit value with no range check. It travels under the PvP major,
    // beside the hostility message.
    WriteInt(a_nDifficulty);
    return SendWritten(QD_MAJOR_PVP, 4);
}

int CQDCMessage::SendPortalMessage(int32_t a_bAccept)
{
    return SendOneBool(QD_MAJOR_PORTAL, 2, a_bAccept);
}

int CQDCMessage::SendCharacterDownload()
{
    const int l_nResult = SendPlayerMessage(QD_MAJOR_CHARACTER_DOWNLOAD, 1, nullptr, 0);
    // Only an asked-for character file is stored when it comes back.
    if (l_nResult != 0) {
        // Set only after the send succeeded, so a request that never left doesn't make the client
        // expect a file. Nothing in this method clears it.
        m_bCharacterDownloadRequested = 1;
    }
    return l_nResult;
}

int CQDCMessage::SendShutDownServer()
{
    return SendOneBool(QD_MAJOR_SHUT_DOWN_SERVER, 0, 1);
}

int CQDCMessage::SendCharacterListOpened()
{
    return SendPlayerMessage(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 1, nullptr, 0);
}

int CQDCMessage::SendCharacterListClosed()
{
    return SendPlayerMessage(QD_MAJOR_PLAY_MODULE_CHARACTER_LIST, 2, nullptr, 0);
}

int CQDCMessage::SendCutsceneMessage()
{
    return SendPlayerMessage(QD_MAJOR_CUTSCENE, 2, nullptr, 0);
}

// ---- Group orders and player hostility ----

void CQDCMessage::WriteGroupMembers(const std::vector<CQDGroupMember>& a_selection, uint32_t a_oidCurrentArea)
{
    // The count goes on the wire before the ids, so the list is walked twice. Both walks must use
    // the same area test, or the count would disagree with the ids after it. With three selected
    // and two in the current area, this writes 2 and then two ids; with none there, it writes only
    // 0.
    uint32_t l_nCount = 0;
    for (const CQDGroupMember& r_member : a_selection) {
        l_nCount += r_member.m_oidArea == a_oidCurrentArea ? 1 : 0;
    }
    WriteDword(l_nCount);
    for (const CQDGroupMember& r_member : a_selection) {
        if (r_member.m_oidArea == a_oidCurrentArea) {
            WriteObjectId(r_member.m_oidObject);
        }
    }
}

int CQDCMessage::SendGroupMoveToPoint(const std::vector<CQDGroupMember>& a_selection, uint32_t a_oidCurrentArea,
                                      uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nKind, int32_t a_bFirst,
                                      int32_t a_bSecond, uint8_t a_nMovementMode, uint32_t a_oidTarget)
{
    // Needs a selection and a loaded module. Only an empty selection is refused: if all the
    // members are in other areas, the order is still sent with a count of 0.
    if (a_selection.empty() || m_pApp == nullptr || m_pApp->GetModule() == nullptr) {
        return 0;
    }
    // 27 is the 23 of the single move message plus 4 for the member count. The 4 per member
    // assumes that the whole selection is in the area, so it is an upper bound: three selected
    // give 39 even if only one id is written.
    CreateWriteMessage(27 + 4 * static_cast<uint32_t>(a_selection.size()), -1);
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteByte(a_nKind);
    WriteBool(a_bFirst);
    WriteBool(a_bSecond);
    WriteByte(a_nMovementMode);
    WriteObjectId(a_oidTarget);
    WriteGroupMembers(a_selection, a_oidCurrentArea);
    return SendWritten(QD_MAJOR_GROUP_INPUT, 1);
}

// Target first, then the member list, then a bool that is always false. The 9 covers target, count
// and that bool. Unlike the group move, this doesn't ask for a loaded module.
int CQDCMessage::SendGroupAttackObject(uint32_t a_oidTarget, const std::vector<CQDGroupMember>& a_selection,
                                       uint32_t a_oidCurrentArea)
{
    if (a_selection.empty()) {
        return 0;
    }
    CreateWriteMessage(9 + 4 * static_cast<uint32_t>(a_selection.size()), -1);
    WriteObjectId(a_oidTarget);
    WriteGroupMembers(a_selection, a_oidCurrentArea);
    WriteBool(0);
    return SendWritten(QD_MAJOR_GROUP_INPUT, 2);
}

int CQDCMessage::SendPlayerHostility(uint32_t a_nPlayerId, int32_t a_bHostile)
{
    // The caller has a player id, but the message carries that player's creature id, so the player
    // must be known to this client. An unknown id or an absent app returns 0 and sends nothing.
    const CQDCPlayer* l_pPlayer = m_pApp != nullptr ? m_pApp->FindPlayerById(a_nPlayerId) : nullptr;
    if (l_pPlayer == nullptr) {
        return 0;
    }
    CreateWriteMessage(5, -1);
    WriteObjectId(l_pPlayer->m_nCreatureId);
    WriteBool(a_bHostile);
    return SendWritten(QD_MAJOR_PVP, 3);
}

// ---- Level-up ----

int CQDCMessage::SendLevelUp(const CQDCCreatureStats& a_old, const CQDCCreatureStats& a_new)
{
    using namespace qdcmessage_send;
    const uint8_t l_nSlot = a_new.m_nCurrentClassSlot;
    // A slot past the three names no class to raise: nothing is written.
    if (l_nSlot >= CQDCCreatureStats::kClassSlots) {
        return 0;
    }
    const uint8_t l_nClass = a_new.m_ClassInfo[l_nSlot].m_nClass;
    CreateWriteMessage(kLevelUpSizeHint, -1);
    // The class goes first so that the reader knows early whether domains or a school will end the
    // body.
    WriteByte(l_nClass);
    // Looked at only when the new total level is a multiple of 4, such as 4, 8 or 12. At level 5 a
    // changed ability is not reported.
    if (a_new.GetTotalLevel() % 4 == 0) {
        for (int i = 0; i < CQDCCreatureStats::kAbilities; ++i) {
            if (a_new.m_anAbilities[i] > a_old.m_anAbilities[i]) {
                WriteByte(static_cast<uint8_t>(i));
                // One ability index is sent, the lowest one that rose. The byte says which
                // ability, not by how much.
                break;
            }
        }
    }
    // Only the gain is sent, as one unsigned byte. Going from 24 to 32 sends 8, and the gain must
    // lie between 0 and 255 to survive the cast.
    WriteByte(static_cast<uint8_t>(a_new.m_nMaxHitPoints - a_old.m_nMaxHitPoints));

    // Without loaded rules the skill count is 0, so the mask is 0 and no skill bytes follow it.
    uint32_t l_nSkills = g_pRules != nullptr ? g_pRules->m_nNumSkills : 0;
    l_nSkills = l_nSkills < kMaskedSkills ? l_nSkills : kMaskedSkills;
    uint32_t l_nMask = 0;
    for (uint32_t i = 0; i < l_nSkills; ++i) {
        // Any difference sets the bit, a drop in rank included, which is why the changes are
        // written as signed bytes further down.
        if (a_new.GetSkillRank(i) != a_old.GetSkillRank(i)) {
            l_nMask |= 1u << i;
        }
    }
    WriteDword(l_nMask);
    // One byte for each set bit, lowest skill index first; the reader matches them to skills
    // through the mask. If skill 0 gained 1 and skill 3 gained 2, the mask is 1 | 8 = 9 and the
    // bytes are 1 and 2.
    for (uint32_t i = 0; i < l_nSkills; ++i) {
        if ((l_nMask & (1u << i)) != 0) {
            WriteChar(static_cast<int8_t>(a_new.GetSkillRank(i) - a_old.GetSkillRank(i)));
        }
    }
    // The points left over are sent as their new total, unlike the ranks, which go out as
    // differences.
    WriteWord(a_new.m_nSkillPoints);

    // The count is the difference of the list lengths, while the loop writes the feats that a_old
    // lacks. The two agree as long as a_new keeps the old feats and holds no duplicates.
    WriteByte(static_cast<uint8_t>(a_new.m_aFeats.size() - a_old.m_aFeats.size()));
    for (uint16_t l_nFeat : a_new.m_aFeats) {
        bool l_bOld = false;
        for (uint16_t l_nOldFeat : a_old.m_aFeats) {
            l_bOld = l_bOld || l_nOldFeat == l_nFeat;
        }
        if (!l_bOld) {
            WriteWord(l_nFeat);
        }
    }

    // Covers the spell levels in order, for the raised class slot only. Each level writes two
    // lists, even when both are empty, so an unchanged level costs two zero bytes and the reader
    // can keep count of levels.
    for (int l_nLevel = 0; l_nLevel < CQDCCreatureStats::kSpellLevels; ++l_nLevel) {
        const std::vector<int32_t>& r_new = a_new.m_ClassInfo[l_nSlot].m_aKnownSpells[l_nLevel];
        const std::vector<int32_t>& r_old = a_old.m_ClassInfo[l_nSlot].m_aKnownSpells[l_nLevel];
        // Runs the same comparison in both directions: first the spells in the new list but not
        // the old, then those in the old but not the new. With new {5, 7} and old {5, 9}, the
        // level writes 1, 7, 1, 9. Swapping the pairs would turn learned spells into removed ones.
        for (const auto& [r_from, r_against] : {std::pair{&r_new, &r_old}, std::pair{&r_old, &r_new}}) {
            // Gathered before writing because the count has to go ahead of the spells. That count
            // is one byte, so a list may hold at most 255.
            std::vector<int32_t> l_only;
            for (int32_t l_nSpell : *r_from) {
                if (!Contains(*r_against, l_nSpell)) {
                    l_only.push_back(l_nSpell);
                }
            }
            WriteByte(static_cast<uint8_t>(l_only.size()));
            for (int32_t l_nSpell : l_only) {
                WriteDword(static_cast<uint32_t>(l_nSpell));
            }
        }
    }

    for (const CQDCCreatureStats::CLevelUpNote& r_note : a_new.m_aLevelUpNotes) {
        WriteInt(r_note.m_nNumber);
        WriteString(r_note.m_sText);
    }
    // The tail depends on the class byte sent at the start: two bytes for a cleric, one for a
    // wizard, none otherwise. The values are read from a_new alone and sent at each level-up of
    // that class, changed or not.
    if (l_nClass == kClassCleric) {
        WriteByte(a_new.m_ClassInfo[l_nSlot].m_nDomain1);
        WriteByte(a_new.m_ClassInfo[l_nSlot].m_nDomain2);
    } else if (l_nClass == kClassWizard) {
        WriteByte(a_new.m_ClassInfo[l_nSlot].m_nSchool);
    }
    return SendWritten(QD_MAJOR_LEVEL_UP, 0);
}
