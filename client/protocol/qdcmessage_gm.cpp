// A game master's commands to the server (majors 31 and 39), the cheat commands (major 15) and the
// console's object edits (major 5), with the client's own checks before each is written, and the
// server's cheat switch (major 15 minor 21) arriving.
#include <cmath>

#include "clientapp/qdclientapp.h"
#include "clientprotocol/qdcmessage.h"
#include "clientworld/qdccreature.h"
#include "clientworld/qdcmodule.h"
#include "net/networklayer.h"
#include "net/qdmessagemajors.h"

namespace qdcmessage_gm {

// The minor numbers of major 15. HandleCheat receives kCheatEnable from the server, and the Send
// methods below pass the others to SendWritten or SendText. Minors 11 and 12 also arrive, and
// HandleCheat compares them as plain numbers.
constexpr uint8_t kCheatMoveTo = 1;
constexpr uint8_t kCheatCastSpell = 3;
constexpr uint8_t kCheatMinor7 = 7;
constexpr uint8_t kCheatRunScript = 8;
constexpr uint8_t kCheatVisualEffect = 10;
constexpr uint8_t kCheatEnable = 21;
// One minor serves all three console edits, so each of them writes a letter first ('A', 'C' or
// 'R') that tells which fields follow.
constexpr uint8_t kObjUpdateEdit = 1;
// Stands for no object: SendCheatCastSpell leaves the target out when it gets this id, and
// SendDMCommandOnSelected sends it when its list is empty.
constexpr uint32_t kInvalidObjectId = 0x7f000000u;
// The two values for a_bCheatsAdmit. With 0 only a completed game master login passes, with 1 the
// server's cheat switch passes as well.
constexpr int32_t kGuardMaster = 0;
constexpr int32_t kGuardMasterOrCheats = 1;
// The object types the search by tag names for its four choices.
constexpr int32_t kSearchTypes[4] = {5, 13, 12, 7};
// The type byte at the head of a variable message. Each SendDMSetVariable wrapper pairs one of
// these with the write call for that type, and the two must be changed together.
constexpr uint8_t kVariableInt = 0;
constexpr uint8_t kVariableFloat = 1;
constexpr uint8_t kVariableString = 2;
constexpr uint8_t kVariableObject = 3;
constexpr uint8_t kVariableVector = 4;

// Room a string takes in a size hint, four bytes more than its characters: a tag of 6 characters
// counts 10.
uint32_t TextSize(const CTavString& a_sText)
{
    return 4 + static_cast<uint32_t>(a_sText.GetLength());
}

}  // namespace qdcmessage_gm

// Returns 1 when the message was handled and 0 when the minor is unknown or the data ran short.
// Minors 11 and 12 are handed on before anything is read, so their handlers start at the first
// field.
int CQDCMessage::HandleCheat(uint8_t a_nMinor)
{
    if (a_nMinor == 11) {
        return HandleCheatBlood();
    }
    if (a_nMinor == 12) {
        return HandleCheatPony();
    }
    if (a_nMinor != qdcmessage_gm::kCheatEnable) {
        return 0;
    }
    const int l_bOn = ReadBool();
    // Tested before the switch is touched, so a message cut short leaves the cheats as they were.
    if (IsReadOverflow()) {
        return 0;
    }
    // MayUseGameMasterCommand reads this switch back through AreCheatsEnabled, so it decides at
    // once which later commands go out.
    m_pApp->SetCheatsEnabled(l_bOn);
    return 1;
}

// Asks the network layer afresh on each call, so a login that completes or ends takes effect with
// the next command. Without an app or a layer the answer is 0.
int CQDCMessage::IsGameMasterLogin() const
{
    CNetworkLayer* l_pLayer = m_pApp != nullptr ? m_pApp->GetNetworkLayer() : nullptr;
    // State 1 is a completed login; 2 is a login still waiting for the server's answer.
    return l_pLayer != nullptr && l_pLayer->GetGameMasterState() == 1 ? 1 : 0;
}

// The login is tried first and suffices for both guards. With cheats on and no login, kGuardMaster
// gives 0 and kGuardMasterOrCheats gives 1.
int CQDCMessage::MayUseGameMasterCommand(int32_t a_bCheatsAdmit) const
{
    if (IsGameMasterLogin() != 0) {
        return 1;
    }
    return a_bCheatsAdmit != 0 && m_pApp != nullptr && m_pApp->AreCheatsEnabled() != 0 ? 1 : 0;
}

// Joins the check of rights with the opening of the message. On 0 no message has been created, so
// the caller must return before its first Write call; on 1 it writes its fields in order and ends
// with SendWritten. The size hint is in bytes.
int CQDCMessage::BeginGameMasterMessage(int32_t a_bCheatsAdmit, uint32_t a_nSizeHint)
{
    if (MayUseGameMasterCommand(a_bCheatsAdmit) == 0) {
        return 0;
    }
    CreateWriteMessage(a_nSizeHint, -1);
    return 1;
}

// ---- Cheats and the console's object edits: the console commands check their rights themselves ----

int CQDCMessage::SendCheatMoveTo(const CTavString& a_sAreaTag, const Vector& a_vPosition)
{
    using namespace qdcmessage_gm;
    // Twelve bytes for the position's three floats on top of the tag: a tag of 8 characters gives
    // 4 + 8 + 12 = 24.
    CreateWriteMessage(TextSize(a_sAreaTag) + 12, -1);
    WriteString(a_sAreaTag);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_CHEAT, kCheatMoveTo);
}

// Writes a cast whose target and position are optional. A presence byte ahead of them holds 1 for
// a target, 2 for a position and 4 for the extra flag, so a cast at an object with a position and
// no flag sends 3.
int CQDCMessage::SendCheatCastSpell(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird,
                                    uint32_t a_oidTarget, const Vector& a_vPosition, int32_t a_bExtra)
{
    using namespace qdcmessage_gm;
    const bool l_bTarget = a_oidTarget != kInvalidObjectId;
    // The length of the vector decides whether a position was given, so a zero vector means none
    // and its twelve bytes are left out. The small limit avoids comparing floats with exact zero.
    const bool l_bPosition = a_vPosition.Magnitude() >= 0.00001f;
    const uint8_t l_nPresence =
        static_cast<uint8_t>((l_bTarget ? 1 : 0) | (l_bPosition ? 2 : 0) | (a_bExtra != 0 ? 4 : 0));
    // Covers the fullest form: 4 for the spell, 3 single bytes, 1 for the presence, 4 for the
    // target and 12 for the position make 24.
    CreateWriteMessage(27, -1);
    WriteDword(a_nSpell);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    WriteByte(a_nThird);
    // Must come before the optional fields, since it alone tells the reader which of them follow.
    // The extra flag has no field of its own and travels only as bit 4 here.
    WriteByte(l_nPresence);
    if (l_bTarget) {
        // The target precedes the position, and each is written under the same condition that set
        // its bit. A change to one condition without the other would shift every later field for
        // the reader.
        WriteObjectId(a_oidTarget);
    }
    if (l_bPosition) {
        // Raised as the plain cast raises it, so that the line of sight starts above the ground.
        WritePosition(Vector{a_vPosition.x, a_vPosition.y, a_vPosition.z + 0.3f});
    }
    return SendWritten(QD_MAJOR_CHEAT, kCheatCastSpell);
}

// Chooses between the cheat cast and the plain cast with the same arguments. The cheat form has no
// room for a_nSpellFlags, so the flags reach the server only with the plain cast.
int CQDCMessage::SendSpellCast(uint32_t a_nSpell, uint8_t a_nFirst, uint8_t a_nSecond, uint8_t a_nThird,
                               uint32_t a_oidTarget, const Vector& a_vPosition, int32_t a_bExtra,
                               uint16_t a_nSpellFlags)
{
    // Either a completed login or the m_bCheatCast switch is enough; the server's cheat switch is
    // not asked here.
    if (IsGameMasterLogin() != 0 || m_bCheatCast != 0) {
        return SendCheatCastSpell(a_nSpell, a_nFirst, a_nSecond, a_nThird, a_oidTarget, a_vPosition, a_bExtra);
    }
    return SendCastSpell(a_nSpell, a_nFirst, a_nSecond, a_nThird, a_oidTarget, a_vPosition, a_bExtra, a_nSpellFlags);
}

int CQDCMessage::SendCheatMinor7(uint32_t a_oidControlled, uint32_t a_oidPicked)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidControlled);
    WriteObjectId(a_oidPicked);
    return SendWritten(QD_MAJOR_CHEAT, qdcmessage_gm::kCheatMinor7);
}

int CQDCMessage::SendCheatRunScript(const CTavString& a_sScript)
{
    return SendText(QD_MAJOR_CHEAT, qdcmessage_gm::kCheatRunScript, a_sScript);
}

// The one cheat sender here that goes through BeginGameMasterMessage. Its hint is 4 for the
// target, 2 for the effect, 4 for the value and 12 for the position, 22 in all.
int CQDCMessage::SendCheatVisualEffect(uint32_t a_oidTarget, uint16_t a_nEffect, float a_fValue,
                                       const Vector& a_vPosition)
{
    // A visual effect shows to everyone in the area: only a game master, or a client the server
    // has given cheats, may ask for one.
    if (BeginGameMasterMessage(1, 22) == 0) {
        return 0;
    }
    WriteObjectId(a_oidTarget);
    WriteWord(a_nEffect);
    WriteFloat(a_fValue);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_CHEAT, qdcmessage_gm::kCheatVisualEffect);
}

// Sends a cheat that has at most one switch. A negative a_nBool means the command takes no
// argument and goes out with an empty body; 0 sends false and any positive value, such as 5, sends
// true.
int CQDCMessage::SendCheatCommand(uint8_t a_nMinor, int32_t a_nBool)
{
    if (a_nBool < 0) {
        return SendPlayerMessage(QD_MAJOR_CHEAT, a_nMinor, nullptr, 0);
    }
    CreateWriteMessage(4, -1);
    WriteBool(a_nBool != 0 ? 1 : 0);
    return SendWritten(QD_MAJOR_CHEAT, a_nMinor);
}

int CQDCMessage::SendConsoleSpawnItem(uint32_t a_oidArea, const Vector& a_vPosition, uint8_t a_nFirst,
                                      uint8_t a_nSecond, uint8_t a_nThird, const CResRef& a_cItem)
{
    // The letter takes 1 byte, the area 4, the position 12, the three bytes 3 and the resource
    // name 16, which makes 36.
    CreateWriteMessage(36, -1);
    WriteChar('A');
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteByte(a_nFirst);
    WriteByte(a_nSecond);
    WriteByte(a_nThird);
    WriteResRef(a_cItem);
    return SendWritten(QD_MAJOR_GAME_OBJ_UPDATE, qdcmessage_gm::kObjUpdateEdit);
}

int CQDCMessage::SendConsoleSpawnCreature(uint32_t a_oidArea, const Vector& a_vPosition,
                                          const CTavString& a_sBlueprint)
{
    // The 17 bytes ahead of the text are the letter, the area id and the position: 1 + 4 + 12.
    CreateWriteMessage(17 + qdcmessage_gm::TextSize(a_sBlueprint), -1);
    WriteChar('C');
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteString(a_sBlueprint);
    return SendWritten(QD_MAJOR_GAME_OBJ_UPDATE, qdcmessage_gm::kObjUpdateEdit);
}

int CQDCMessage::SendConsoleSetRace(uint32_t a_oidCreature, uint16_t a_nRace)
{
    // One byte for the letter, four for the creature and two for the race.
    CreateWriteMessage(7, -1);
    WriteChar('R');
    WriteObjectId(a_oidCreature);
    WriteWord(a_nRace);
    return SendWritten(QD_MAJOR_GAME_OBJ_UPDATE, qdcmessage_gm::kObjUpdateEdit);
}

// ---- The game master's commands (major 31) ----

int CQDCMessage::SendDMListRequest(uint32_t a_oidNode, int32_t a_nKind)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 8) == 0) {
        return 0;
    }
    WriteObjectId(a_oidNode);
    WriteInt(a_nKind);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 1);
}

int CQDCMessage::SendDMSearchByTag(const CTavString& a_sTag, int32_t a_nChoice)
{
    using namespace qdcmessage_gm;
    // The empty tag is tested first so that the short circuit keeps a message from being opened
    // for a search that will not be sent.
    if (a_sTag.IsEmpty() || BeginGameMasterMessage(kGuardMasterOrCheats, TextSize(a_sTag) + 4) == 0) {
        return 0;
    }
    WriteString(a_sTag);
    // The choice is an index into kSearchTypes, so choice 2 sends type 12. A choice outside 0 to 3
    // sends 0 and never reaches the table.
    WriteInt(a_nChoice >= 0 && a_nChoice < 4 ? kSearchTypes[a_nChoice] : 0);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 3);
}

// Writes the count ahead of the ids so that the reader knows where the list ends. Three objects
// take 4 + 4 * 3 = 16 bytes; an empty list is still sent, with a count of 0.
int CQDCMessage::SendDMModuleList(const std::vector<uint32_t>& a_objects)
{
    const uint32_t l_nCount = static_cast<uint32_t>(a_objects.size());
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 4 + 4 * l_nCount) == 0) {
        return 0;
    }
    WriteInt(static_cast<int32_t>(l_nCount));
    for (uint32_t l_oid : a_objects) {
        WriteObjectId(l_oid);
    }
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 8);
}

// The common body of the spawns that name a blueprint, minors 10, 11, 12 and 14. The layout is the
// same for all of them, 4 + 12 + 16 = 32 bytes, so a field added here changes each of those
// messages. Cheats alone do not admit it.
int CQDCMessage::SendDMSpawn(uint8_t a_nMinor, uint32_t a_oidArea, const Vector& a_vPosition,
                             const CResRef& a_cBlueprint)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 32) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteResRef(a_cBlueprint);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, a_nMinor);
}

// The counterpart of SendDMSpawn for minors 13 and 15, which end in a string of free length
// instead of a resource name. The fixed 16 bytes are the area and the position.
int CQDCMessage::SendDMSpawnText(uint8_t a_nMinor, uint32_t a_oidArea, const Vector& a_vPosition,
                                 const CTavString& a_sText)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 16 + qdcmessage_gm::TextSize(a_sText)) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteString(a_sText);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, a_nMinor);
}

int CQDCMessage::SendDMSpawnCreature(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint)
{
    return SendDMSpawn(10, a_oidArea, a_vPosition, a_cBlueprint);
}

int CQDCMessage::SendDMSpawnItem(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint)
{
    return SendDMSpawn(11, a_oidArea, a_vPosition, a_cBlueprint);
}

int CQDCMessage::SendDMSpawnTrigger(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint)
{
    return SendDMSpawn(12, a_oidArea, a_vPosition, a_cBlueprint);
}

int CQDCMessage::SendDMSpawnWaypoint(uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sText)
{
    return SendDMSpawnText(13, a_oidArea, a_vPosition, a_sText);
}

int CQDCMessage::SendDMSpawnEncounter(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint)
{
    return SendDMSpawn(14, a_oidArea, a_vPosition, a_cBlueprint);
}

int CQDCMessage::SendDMSpawnPortal(uint32_t a_oidArea, const Vector& a_vPosition, const CTavString& a_sText)
{
    return SendDMSpawnText(15, a_oidArea, a_vPosition, a_sText);
}

// Does not use SendDMSpawn because a facing vector stands between the position and the blueprint,
// which raises the size to 4 + 12 + 12 + 16 = 44.
int CQDCMessage::SendDMSpawnPlaceable(uint32_t a_oidArea, const Vector& a_vPosition, const CResRef& a_cBlueprint)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 44) == 0) {
        return 0;
    }
    // Stays zero when there is no player creature to measure from, and is sent that way, since the
    // message has the field in every case.
    Vector l_vFacing{0.0f, 0.0f, 0.0f};
    const CQDCCreature* l_pPlayer = m_pApp != nullptr ? m_pApp->GetPlayerCreature() : nullptr;
    if (l_pPlayer != nullptr) {
        // The facing is the unit vector from the player's creature to the drop, with height
        // ignored. From (10, 10) to (13, 14) the difference is (3, 4), the length 5 and the facing
        // (0.6, 0.8, 0).
        const float l_fX = a_vPosition.x - l_pPlayer->GetPosition().x;
        const float l_fY = a_vPosition.y - l_pPlayer->GetPosition().y;
        const float l_fLength = std::sqrt(l_fX * l_fX + l_fY * l_fY);
        // A drop onto the creature's own spot has no direction: it faces east.
        l_vFacing = l_fLength > 0.0f ? Vector{l_fX / l_fLength, l_fY / l_fLength, 0.0f} : Vector{1.0f, 0.0f, 0.0f};
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    // A direction, not a place; it uses the position writer because it is three floats as well.
    WritePosition(l_vFacing);
    WriteResRef(a_cBlueprint);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 16);
}

int CQDCMessage::SendDMSetDifficulty(int32_t a_nDifficulty)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 4) == 0) {
        return 0;
    }
    WriteInt(a_nDifficulty);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 17);
}

// The common form for minors that set one number on one object; the caller picks the minor. The
// value goes before the object id, the reverse of SendDMSetFactionByName and SendDMGiveItem.
int CQDCMessage::SendDMObjectValue(uint8_t a_nMinor, int32_t a_nValue, uint32_t a_oidObject)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 8) == 0) {
        return 0;
    }
    WriteInt(a_nValue);
    WriteObjectId(a_oidObject);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, a_nMinor);
}

int CQDCMessage::SendDMPlaceTrap(uint32_t a_oidArea, uint32_t a_oidTarget, const CResRef& a_cTrap)
{
    // Two object ids of 4 bytes and a resource name of 16 make 24.
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 24) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WriteObjectId(a_oidTarget);
    WriteResRef(a_cTrap);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 19);
}

// The common form for minors that need nothing but an object. SendDMCommandOnSelected may pass
// kInvalidObjectId through it, and the id is written without a test.
int CQDCMessage::SendDungeonMasterObjectCommand(uint8_t a_nMinor, uint32_t a_oidObject)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 4) == 0) {
        return 0;
    }
    WriteObjectId(a_oidObject);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, a_nMinor);
}

// Has the same fields as SendDMJumpAllPlayers, so the minor alone (80 here, 131 there) tells one
// jump from the other.
int CQDCMessage::SendDMJumpSelf(uint32_t a_oidArea, const Vector& a_vPosition)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 16) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 80);
}

int CQDCMessage::SendDMSetFactionByName(uint32_t a_oidObject, const CTavString& a_sFaction)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 4 + qdcmessage_gm::TextSize(a_sFaction)) == 0) {
        return 0;
    }
    WriteObjectId(a_oidObject);
    WriteString(a_sFaction);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 100);
}

int CQDCMessage::SendDMGiveItem(uint8_t a_nMinor, uint32_t a_oidTarget, const CResRef& a_cItem)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 20) == 0) {
        return 0;
    }
    WriteObjectId(a_oidTarget);
    WriteResRef(a_cItem);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, a_nMinor);
}

// Moves a named object, so its id follows the destination: 4 + 12 + 4 = 20 bytes. Enabled cheats
// suffice here, while SendDMJumpSelf and SendDMJumpAllPlayers ask for the login.
int CQDCMessage::SendDMJumpObject(uint32_t a_oidArea, const Vector& a_vPosition, uint32_t a_oidObject)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 20) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteObjectId(a_oidObject);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 130);
}

int CQDCMessage::SendDMJumpAllPlayers(uint32_t a_oidArea, const Vector& a_vPosition)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMaster, 16) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 131);
}

// The hint is 4 for the statistic, 4 for the value, 1 for the flag and 4 for the object. The flag
// is brought to 0 or 1 before it is written.
int CQDCMessage::SendDMSetStatistic(int32_t a_nStatistic, float a_fValue, int32_t a_bModify, uint32_t a_oidObject)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 13) == 0) {
        return 0;
    }
    WriteInt(a_nStatistic);
    WriteFloat(a_fValue);
    WriteBool(a_bModify != 0 ? 1 : 0);
    WriteObjectId(a_oidObject);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 132);
}

// Starts with the same type byte, object id and name as SendDMSetVariable, and ends where that one
// adds the value. The fixed 5 bytes are the type and the id.
int CQDCMessage::SendDMGetVariable(uint8_t a_nType, uint32_t a_oidObject, const CTavString& a_sName)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 5 + qdcmessage_gm::TextSize(a_sName)) == 0) {
        return 0;
    }
    WriteByte(a_nType);
    WriteObjectId(a_oidObject);
    WriteString(a_sName);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 133);
}

// Writes the head shared by all variable types and lets the callback add the value. The callback
// does not run when the guard refuses, and a_nValueSize must state the bytes it will write, since
// the hint is computed before it runs.
int CQDCMessage::SendDMSetVariable(uint8_t a_nType, uint32_t a_oidObject, const CTavString& a_sName,
                                   uint32_t a_nValueSize, const std::function<void()>& a_writeValue)
{
    // Setting an int under a name of 5 characters gives 5 + 9 + 4 = 18.
    const uint32_t l_nHint = 5 + qdcmessage_gm::TextSize(a_sName) + a_nValueSize;
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, l_nHint) == 0) {
        return 0;
    }
    WriteByte(a_nType);
    WriteObjectId(a_oidObject);
    WriteString(a_sName);
    // Runs while the message is open and just before it is sent, so it may only append the value.
    // Opening or sending another message inside it would break this one.
    a_writeValue();
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 134);
}

int CQDCMessage::SendDMSetVariableInt(uint32_t a_oidObject, const CTavString& a_sName, int32_t a_nValue)
{
    // Capturing by reference is sound here and in the wrappers below because the callback has
    // finished before SendDMSetVariable returns.
    return SendDMSetVariable(qdcmessage_gm::kVariableInt, a_oidObject, a_sName, 4, [&] { WriteInt(a_nValue); });
}

int CQDCMessage::SendDMSetVariableFloat(uint32_t a_oidObject, const CTavString& a_sName, float a_fValue)
{
    return SendDMSetVariable(qdcmessage_gm::kVariableFloat, a_oidObject, a_sName, 4, [&] { WriteFloat(a_fValue); });
}

int CQDCMessage::SendDMSetVariableString(uint32_t a_oidObject, const CTavString& a_sName, const CTavString& a_sValue)
{
    // The value is a string too, so its size counts the four extra bytes: a value of 3 characters
    // adds 7 to the hint.
    return SendDMSetVariable(qdcmessage_gm::kVariableString, a_oidObject, a_sName, qdcmessage_gm::TextSize(a_sValue),
                             [&] { WriteString(a_sValue); });
}

int CQDCMessage::SendDMSetVariableObject(uint32_t a_oidObject, const CTavString& a_sName, uint32_t a_oidValue)
{
    return SendDMSetVariable(qdcmessage_gm::kVariableObject, a_oidObject, a_sName, 4,
                             [&] { WriteObjectId(a_oidValue); });
}

int CQDCMessage::SendDMSetVariableVector(uint32_t a_oidObject, const CTavString& a_sName, const Vector& a_vValue)
{
    return SendDMSetVariable(qdcmessage_gm::kVariableVector, a_oidObject, a_sName, 12,
                             [&] { WritePosition(a_vValue); });
}

// The four numbers are sent as given, 4 bytes each, with no check of their range on this side.
int CQDCMessage::SendDMSetTime(int32_t a_nHour, int32_t a_nMinute, int32_t a_nSecond, int32_t a_nMillisecond)
{
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 16) == 0) {
        return 0;
    }
    WriteInt(a_nHour);
    WriteInt(a_nMinute);
    WriteInt(a_nSecond);
    WriteInt(a_nMillisecond);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 135);
}

// The order of the two names is part of the message, and SendDMGetFactionReputation writes them in
// the same order. Both need the login; cheats do not admit them.
int CQDCMessage::SendDMSetFactionReputation(const CTavString& a_sFirst, const CTavString& a_sSecond, int32_t a_nValue)
{
    using namespace qdcmessage_gm;
    if (BeginGameMasterMessage(kGuardMaster, TextSize(a_sFirst) + TextSize(a_sSecond) + 4) == 0) {
        return 0;
    }
    WriteString(a_sFirst);
    WriteString(a_sSecond);
    WriteInt(a_nValue);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 137);
}

int CQDCMessage::SendDMGetFactionReputation(const CTavString& a_sFirst, const CTavString& a_sSecond)
{
    using namespace qdcmessage_gm;
    if (BeginGameMasterMessage(kGuardMaster, TextSize(a_sFirst) + TextSize(a_sSecond)) == 0) {
        return 0;
    }
    WriteString(a_sFirst);
    WriteString(a_sSecond);
    return SendWritten(QD_MAJOR_DUNGEON_MASTER, 138);
}

// ---- Groups (major 39) ----

int CQDCMessage::SendDMGroupCommand(uint8_t a_nMinor, const std::vector<uint32_t>& a_objects)
{
    // The count goes into the hint and the body alike: 3 objects give 4 + 4 * 3 = 16 bytes. An
    // empty list would go out with a count of 0; of the callers here, both test the size of the
    // list first.
    const uint32_t l_nCount = static_cast<uint32_t>(a_objects.size());
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 4 + 4 * l_nCount) == 0) {
        return 0;
    }
    WriteDword(l_nCount);
    for (uint32_t l_oid : a_objects) {
        WriteObjectId(l_oid);
    }
    return SendWritten(QD_MAJOR_DUNGEON_MASTER_GROUP, a_nMinor);
}

// Applies a group command to what the module holds as selected. With no module or nothing selected
// it returns 0 and sends nothing, which spares the server an empty group.
int CQDCMessage::SendDMSelectionCommand(uint8_t a_nMinor)
{
    const CQDCModule* l_pModule = m_pApp != nullptr ? m_pApp->GetModule() : nullptr;
    if (l_pModule == nullptr || l_pModule->m_selectionSet.GetCurrentIds().empty()) {
        return 0;
    }
    return SendDMGroupCommand(a_nMinor, l_pModule->m_selectionSet.GetCurrentIds());
}

// The destination comes once, ahead of the list, so all the objects share it. The fixed 20 bytes
// are the area, the position and the count; 5 objects give 40.
int CQDCMessage::SendDMGroupJump(uint32_t a_oidArea, const Vector& a_vPosition, const std::vector<uint32_t>& a_objects)
{
    const uint32_t l_nCount = static_cast<uint32_t>(a_objects.size());
    if (BeginGameMasterMessage(qdcmessage_gm::kGuardMasterOrCheats, 20 + 4 * l_nCount) == 0) {
        return 0;
    }
    WriteObjectId(a_oidArea);
    WritePosition(a_vPosition);
    WriteDword(l_nCount);
    for (uint32_t l_oid : a_objects) {
        WriteObjectId(l_oid);
    }
    return SendWritten(QD_MAJOR_DUNGEON_MASTER_GROUP, 130);
}

// Two or more objects go as one group message under major 39, fewer go as a single object command
// under major 31. The same minor is used in both, so it must mean the same command in each major.
int CQDCMessage::SendDMCommandOnSelected(uint8_t a_nMinor, const std::vector<uint32_t>& a_objects)
{
    if (a_objects.size() >= 2) {
        return SendDMGroupCommand(a_nMinor, a_objects);
    }
    // An empty list is still sent, with kInvalidObjectId as the object, whereas
    // SendDMSelectionCommand sends nothing for an empty selection.
    return SendDungeonMasterObjectCommand(a_nMinor,
                                          a_objects.empty() ? qdcmessage_gm::kInvalidObjectId : a_objects.front());
}
