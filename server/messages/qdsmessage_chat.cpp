// Chat (major 9) and quick chat (major 22) to the players: who hears a line of each mode, the
// writer of each chat minor, spoken talk-table strings, conversation lines spoken in the world and
// quick-chat entries.
//
// Minors 1, 3 and 7 carry the speaker and the text; 5 the text alone. Minors 2, 4, 6, 14, 17, 19
// and 30 add the speaker's position (three raw floats) and its name: bit 1 with the first and last
// name of its statistics, or bit 0 with the name that overrides them. 8 to 10 and 15 carry an
// object id and a talk-table string reference; 11 and 12 the speaker, a second object, the line, a
// sound, a flag and a third object. Quick chat 22/0: the speaker and a 16-bit entry.
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "gamerules/qdplayoptions.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsmessage_chat {

// These are the minors on the wire, not the modes SendChatMessage takes, although many share a
// number. Mode 18, for example, goes out as minor 2 and mode 20 as minor 4.
constexpr uint8_t kMinorTalk = 1;
constexpr uint8_t kMinorShout = 2;
constexpr uint8_t kMinorWhisper = 3;
constexpr uint8_t kMinorTell = 4;
constexpr uint8_t kMinorServer = 5;
constexpr uint8_t kMinorParty = 6;
constexpr uint8_t kMinorSpoken = 7;
constexpr uint8_t kMinorSpokenTalk = 8;
constexpr uint8_t kMinorSpokenShout = 9;
constexpr uint8_t kMinorSpokenWhisper = 10;
constexpr uint8_t kMinorConversationHeard = 11;
constexpr uint8_t kMinorConversationTakesPart = 12;
constexpr uint8_t kMinorToGameMasters = 14;
constexpr uint8_t kMinorGameMasterTalk = 17;
constexpr uint8_t kMinorGameMasterWhisper = 19;
constexpr uint8_t kMinorGameMasterToGameMasters = 30;
constexpr uint8_t kQuickChatMinor = 0;

// The talk and whisper ranges decide which players hear a line. The far range picks no players; it
// is only handed to the speaker's BroadcastSpokenText for shouts, party lines and lines to the
// game masters.
constexpr float kTalkRange = 20.0f;
constexpr float kWhisperRange = 3.0f;
constexpr float kFarRange = 45.0f;

// Returns null for a missing application, the invalid id, an id that finds no object and an object
// that is no server object, so callers need a single test.
CQDSObject* FindServerObject(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr || a_oidObject == QD_OBJECT_INVALID) {
        return nullptr;
    }
    CQDGameObject* l_pObject = l_pApp->GetGameObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
}

// Narrower than FindServerObject: a speaker that is a server object but no creature gives null
// here.
CQDSCreature* FindCreature(uint32_t a_oidObject)
{
    CQDSObject* l_pObject = FindServerObject(a_oidObject);
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// Whether the player's game object stands in the speaker's area within the range; the distance
// is taken in three dimensions and the edge counts as inside.
bool HearsWithin(CQDSPlayer* a_pPlayer, const CQDSObject* a_pSpeaker, float a_fRange)
{
    // A player without a game object hears nothing. The area is compared first, because positions
    // in two different areas say nothing about distance.
    CQDGameObject* l_pGame = a_pPlayer->GetGameObject();
    CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
    if (l_pObject == nullptr || l_pObject->m_oidArea != a_pSpeaker->m_oidArea) {
        return false;
    }
    // Squares are compared, which spares the root. With range 20 the limit is 400: an offset of
    // (12, 16, 0) gives 144 + 256 = 400 and is heard, (12, 16, 1) gives 401 and is not.
    float l_fSquared = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float l_fDelta = l_pObject->m_vPosition[i] - a_pSpeaker->m_vPosition[i];
        l_fSquared += l_fDelta * l_fDelta;
    }
    return l_fSquared <= a_fRange * a_fRange;
}

// Offers the line to every player whose game object is near the speaker, in player-list order.
// With a_bStopOnFailure the walk ends at the first refused send. The AND of all sends.
template <class TSend>
bool SendToHearers(const CQDSObject* a_pSpeaker, float a_fRange, bool a_bStopOnFailure, TSend&& a_send)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    bool l_bAll = true;
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        // The speaker's own player is not left out: at distance 0 it passes the test and receives
        // its own line.
        if (l_pPlayer == nullptr || !HearsWithin(l_pPlayer, a_pSpeaker, a_fRange)) {
            continue;
        }
        // The callback gets the player id and builds and sends the message itself. It must also
        // return true when it chooses to skip a player, or the walk may end there.
        if (!a_send(static_cast<uint32_t>(l_pPlayer->m_nPlayerId))) {
            l_bAll = false;
            if (a_bStopOnFailure) {
                break;
            }
        }
    }
    // Stays true when nobody was in range; silence is not a failure.
    return l_bAll;
}

// For modes whose speaker need not resolve: without a server object the offer is dropped and the
// caller's result does not change.
void OfferToListeners(uint32_t a_oidSpeaker, const CTavString& a_sText, float a_fRange)
{
    if (CQDSObject* l_pSpeaker = FindServerObject(a_oidSpeaker)) {
        l_pSpeaker->BroadcastSpokenText(a_sText, a_fRange);
    }
}

void WriteChatLog(const CTavString& a_sLine)
{
    // Either global may be absent, and then the line is dropped. The flush follows each line, so a
    // refusal is in the log at once.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
        g_pTavBase->m_pDebug->FlushLogFile();
    }
}

// A tell reaches one connected player; group ids and ids nobody holds would spread a private line
// or send it nowhere.
bool IsTellReceiver(uint32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    const auto l_nPlayerId = static_cast<int32_t>(a_nPlayerId);
    // The id is judged as a signed number: 0xFFFFFFFF becomes -1 and is refused like every other
    // negative id. 0 and 96 are the accepted ends.
    if (l_pApp == nullptr || l_nPlayerId < 0 || l_nPlayerId > 96) {
        return false;
    }
    // Holding a client object is not enough; the client must also be a player.
    CQDSClient* l_pClient = l_pApp->GetClientObject(l_nPlayerId, 1);
    return l_pClient != nullptr && l_pClient->AsPlayer() != nullptr;
}

}  // namespace qdsmessage_chat

namespace {

// The writer of the minors that carry the speaker's position and name. Without a creature the
// line is refused, or, with a_bPlaceholder, sent with a placeholder speaker.
bool WriteNamedLine(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, uint32_t a_oidSpeaker,
                    const CTavString& a_sText, bool a_bPlaceholder)
{
    using namespace qdsmessage_chat;
    // Looked up before the message is begun, so a refused line leaves nothing half written.
    CQDSCreature* l_pCreature = FindCreature(a_oidSpeaker);
    if (l_pCreature == nullptr && !a_bPlaceholder) {
        return false;
    }
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    r_message.CreateWriteMessage(a_sText.GetLength() + 20, l_nPlayer);
    if (l_pCreature == nullptr) {
        // The placeholder keeps the field order of a real line: id, text, three floats, the name
        // bit and two names. A reader can therefore parse both alike; here the position is zero
        // and both names are empty.
        r_message.WriteObjectId(QD_OBJECT_INVALID);
        r_message.WriteString(a_sText);
        for (int i = 0; i < 3; ++i) {
            r_message.WriteFloat(0.0f);
        }
        r_message.WriteBool(1);
        r_message.WriteLocString(CTavLocString(), 0);
        r_message.WriteLocString(CTavLocString(), 0);
        return r_message.SendWriteMessage(l_nPlayer, QD_MAJOR_CHAT, a_nMinor) != 0;
    }
    r_message.WriteObjectId(a_oidSpeaker);
    r_message.WriteString(a_sText);
    for (int i = 0; i < 3; ++i) {
        r_message.WriteFloat(l_pCreature->m_vPosition[i]);
    }
    CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
    // An empty display name means there is no override, so the bit is 1 and two localized names
    // follow in the statistics' gender. Otherwise the bit is 0 and one plain string follows. The
    // bit tells the reader which form to expect, so it must agree with what is written after it.
    if (l_pCreature->m_sDisplayName.IsEmpty()) {
        r_message.WriteBool(1);
        r_message.WriteLocString(r_stats.m_sFirstName, r_stats.m_nGender);
        r_message.WriteLocString(r_stats.m_sLastName, r_stats.m_nGender);
    } else {
        r_message.WriteBool(0);
        r_message.WriteString(l_pCreature->m_sDisplayName);
    }
    return r_message.SendWriteMessage(l_nPlayer, QD_MAJOR_CHAT, a_nMinor) != 0;
}

// Writes the speaker id without looking it up, so unlike WriteNamedLine it does not fail for a
// speaker that cannot be found.
bool WritePlainLine(CQDSMessage& r_message, uint32_t a_nPlayerId, uint8_t a_nMinor, uint32_t a_oidSpeaker,
                    const CTavString& a_sText)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    r_message.CreateWriteMessage(a_sText.GetLength() + 8, -1);
    r_message.WriteObjectId(a_oidSpeaker);
    r_message.WriteString(a_sText);
    return r_message.SendWriteMessage(l_nPlayer, QD_MAJOR_CHAT, a_nMinor) != 0;
}

}  // namespace

bool CQDSMessage::SendChatTalk(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WritePlainLine(*this, a_nPlayerId, qdsmessage_chat::kMinorTalk, a_oidSpeaker, a_sText);
}

// With the placeholder allowed, a shout goes out even when its speaker is no creature, which lets
// a line without a speaker in the world reach the players.
bool CQDSMessage::SendChatShout(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorShout, a_oidSpeaker, a_sText, true);
}

bool CQDSMessage::SendChatWhisper(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WritePlainLine(*this, a_nPlayerId, qdsmessage_chat::kMinorWhisper, a_oidSpeaker, a_sText);
}

// Refused for a speaker that is no creature. SendChatMessage checks the receiver beforehand; this
// method does not.
bool CQDSMessage::SendChatTell(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorTell, a_oidSpeaker, a_sText, false);
}

// The speaker is accepted but ignored, because this minor carries the text alone.
bool CQDSMessage::SendChatServerMessage(uint32_t a_nPlayerId, uint32_t /*a_oidSpeaker*/, const CTavString& a_sText)
{
    const auto l_nPlayer = static_cast<int32_t>(a_nPlayerId);
    CreateWriteMessage(a_sText.GetLength() + 4, -1);
    WriteString(a_sText);
    return SendWriteMessage(l_nPlayer, QD_MAJOR_CHAT, qdsmessage_chat::kMinorServer) != 0;
}

bool CQDSMessage::SendChatParty(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorParty, a_oidSpeaker, a_sText, false);
}

// Allows the placeholder speaker, while its counterpart for minor 30 further down requires a
// creature.
bool CQDSMessage::SendChatToGameMasters(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorToGameMasters, a_oidSpeaker, a_sText, true);
}

bool CQDSMessage::SendChatGameMasterTalk(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorGameMasterTalk, a_oidSpeaker, a_sText, false);
}

bool CQDSMessage::SendChatGameMasterWhisper(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorGameMasterWhisper, a_oidSpeaker, a_sText,
                          false);
}

bool CQDSMessage::SendChatGameMasterToGameMasters(uint32_t a_nPlayerId, uint32_t a_oidSpeaker,
                                                  const CTavString& a_sText)
{
    return WriteNamedLine(*this, a_nPlayerId, qdsmessage_chat::kMinorGameMasterToGameMasters, a_oidSpeaker,
                          a_sText, false);
}

bool CQDSMessage::SendChatSpokenText(uint32_t a_nPlayerId, uint32_t a_oidSpeaker, const CTavString& a_sText)
{
    return WritePlainLine(*this, a_nPlayerId, qdsmessage_chat::kMinorSpoken, a_oidSpeaker, a_sText);
}

// The minor is passed through unchecked; SendChatSpokenStrRef is where it is limited to 8, 9 and
// 10. The 8 bytes are the object id and the string reference.
bool CQDSMessage::SendChatStrRef(uint32_t a_nPlayerId, uint32_t a_oidObject, uint8_t a_nMinor, uint32_t a_nStrRef)
{
    CreateWriteMessage(8, -1);
    WriteObjectId(a_oidObject);
    WriteDword(a_nStrRef);
    return SendWriteMessage(static_cast<int32_t>(a_nPlayerId), QD_MAJOR_CHAT, a_nMinor) != 0;
}

bool CQDSMessage::SendChatSpokenStrRef(uint8_t a_nMinor, uint32_t a_oidSpeaker, uint32_t a_nStrRef)
{
    using namespace qdsmessage_chat;
    // Handled before the speaker is looked up: a shouted string is one send to the whole player
    // group and needs neither a position nor an existing speaker.
    if (a_nMinor == kMinorSpokenShout) {
        return SendChatStrRef(static_cast<uint32_t>(QD_PLAYER_GROUP_PLAYERS), a_oidSpeaker, a_nMinor, a_nStrRef);
    }
    if (a_nMinor != kMinorSpokenTalk && a_nMinor != kMinorSpokenWhisper) {
        return false;
    }
    // Talk and whisper need the object itself, since its area and position decide who hears. Any
    // server object will do, not just a creature.
    CQDSObject* l_pSpeaker = FindServerObject(a_oidSpeaker);
    if (l_pSpeaker == nullptr) {
        return false;
    }
    // A spoken string goes on to every hearer even when one of them refused it.
    return SendToHearers(l_pSpeaker, a_nMinor == kMinorSpokenTalk ? kTalkRange : kWhisperRange, false,
                         [&](uint32_t a_nPlayer) { return SendChatStrRef(a_nPlayer, a_oidSpeaker, a_nMinor, a_nStrRef); });
}

bool CQDSMessage::SendConversationLine(const CQDSConversationLine& a_line)
{
    using namespace qdsmessage_chat;
    // Only lines of kind 8 are spoken here; for others the answer is false and no player is
    // visited.
    if (a_line.m_nKind != 8) {
        return false;
    }
    CQDSObject* l_pSpeaker = FindServerObject(a_line.m_oidSpeaker);
    if (l_pSpeaker == nullptr) {
        return false;
    }
    // A null list or a count of zero or less is treated as an empty list, so the loop below never
    // touches the pointer in those cases.
    const int32_t l_nListed = a_line.m_pPlayerIds != nullptr && a_line.m_nPlayerCount > 0 ? a_line.m_nPlayerCount : 0;
    // SendToHearers filters by distance first, so a listed player in another area or more than 20
    // away does not get the line.
    return SendToHearers(l_pSpeaker, kTalkRange, true, [&](uint32_t a_nPlayer) {
        bool l_bListed = false;
        for (int32_t i = 0; i < l_nListed; ++i) {
            l_bListed = l_bListed || a_line.m_pPlayerIds[i] == static_cast<int32_t>(a_nPlayer);
        }
        // A skipped hearer answers true because this walk stops at the first false; otherwise one
        // unlisted player would cut off those after it.
        if (!l_bListed && a_line.m_bOnlyListed != 0) {
            return true;
        }
        const auto l_nPlayer = static_cast<int32_t>(a_nPlayer);
        // The message is built anew for each hearer, as the minor differs: 12 for a listed player,
        // 11 for one who merely stands near.
        CreateWriteMessage(36, l_nPlayer);
        WriteObjectId(a_line.m_oidSpeaker);
        WriteObjectId(a_line.m_oidSecond);
        WriteLocString(a_line.m_sLine, a_line.m_nGender);
        WriteResRef(a_line.m_cSound);
        WriteBool(a_line.m_bFlag != 0 ? 1 : 0);
        WriteObjectId(a_line.m_oidThird);
        return SendWriteMessage(l_nPlayer, QD_MAJOR_CHAT, l_bListed ? kMinorConversationTakesPart
                                                                    : kMinorConversationHeard) != 0;
    });
}

bool CQDSMessage::SendQuickChat(uint32_t a_oidSpeaker, uint16_t a_nQuickChat)
{
    using namespace qdsmessage_chat;
    // Only a creature can use quick chat, and its position is the centre of the 20 range.
    CQDSCreature* l_pSpeaker = FindCreature(a_oidSpeaker);
    if (l_pSpeaker == nullptr) {
        return false;
    }
    // The walk stops at the first failed send, so players later in the list may get nothing when
    // the result is false.
    return SendToHearers(l_pSpeaker, kTalkRange, true, [&](uint32_t a_nPlayer) {
        CreateWriteMessage(10, -1);
        WriteObjectId(a_oidSpeaker);
        WriteWord(a_nQuickChat);
        return SendWriteMessage(static_cast<int32_t>(a_nPlayer), QD_MAJOR_QUICK_CHAT, kQuickChatMinor) != 0;
    });
}

// Chooses by mode who receives the line, through which writer, and how far the speaker's
// BroadcastSpokenText is asked to carry it. Tells and modes 5 and 22 make no such call here. A
// true result can also mean that nobody was there to hear.
bool CQDSMessage::SendChatMessage(uint8_t a_nMode, uint32_t a_nSpeakerId, const CTavString& a_sText,
                                  uint32_t a_nPlayerId, const CTavString& /*a_sExtra*/)
{
    using namespace qdsmessage_chat;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return false;
    }
    CQDPlayOptions* l_pOptions = l_pApp->GetServerOptions();
    // Must run before the switch so that the line is handled as talk throughout: it then needs a
    // speaker that resolves and reaches 20 instead of all players. Mode 18 also shouts but is not
    // affected by the option.
    if (a_nMode == 2 && l_pOptions != nullptr && l_pOptions->m_bDisallowShouting != 0) {
        a_nMode = 1;
    }
    const auto l_gameMasters = static_cast<uint32_t>(QD_PLAYER_GROUP_GAME_MASTERS);
    switch (a_nMode) {
        case 1:
        case 17:
        case 3:
        case 19: {
            const bool l_bWhisper = a_nMode == 3 || a_nMode == 19;
            // A whisper needs a creature, while talk takes any server object.
            CQDSObject* l_pSpeaker = l_bWhisper ? FindCreature(a_nSpeakerId) : FindServerObject(a_nSpeakerId);
            if (l_pSpeaker == nullptr) {
                return false;
            }
            const float l_fRange = l_bWhisper ? kWhisperRange : kTalkRange;
            // Called before the players are served, so a send that fails and ends the walk does
            // not take it back.
            l_pSpeaker->BroadcastSpokenText(a_sText, l_fRange);
            // The capture is by reference, so a shout turned into talk above arrives here as mode
            // 1.
            return SendToHearers(l_pSpeaker, l_fRange, true, [&](uint32_t a_nPlayer) {
                switch (a_nMode) {
                    case 1: return SendChatTalk(a_nPlayer, a_nSpeakerId, a_sText);
                    case 17: return SendChatGameMasterTalk(a_nPlayer, a_nSpeakerId, a_sText);
                    case 3: return SendChatWhisper(a_nPlayer, a_nSpeakerId, a_sText);
                    default: return SendChatGameMasterWhisper(a_nPlayer, a_nSpeakerId, a_sText);
                }
            });
        }
        case 2:
        case 18: {
            // One send addresses the whole player group, without regard to area or distance. The
            // offer that follows happens whether or not the send succeeded.
            const bool l_bSent = SendChatShout(static_cast<uint32_t>(QD_PLAYER_GROUP_PLAYERS), a_nSpeakerId, a_sText);
            OfferToListeners(a_nSpeakerId, a_sText, kFarRange);
            return l_bSent;
        }
        case 4:
        case 20: {
            // Tested before anything is sent, so a refused tell does not show up as sent on the
            // speaker's side either.
            if (!IsTellReceiver(a_nPlayerId)) {
                CTavString l_sLine;
                l_sLine.Format("Chat: a tell to player id %d, which is no connected player, was refused\n",
                               static_cast<int32_t>(a_nPlayerId));
                WriteChatLog(l_sLine);
                return false;
            }
            bool l_bAll = true;
            CQDSPlayer* l_pSpeaking = l_pApp->GetPlayerByObjectId(a_nSpeakerId);
            // The speaker's player gets a copy of its own tell. Someone who tells himself
            // something is skipped here and receives the line once, from the send below.
            if (l_pSpeaking != nullptr && static_cast<uint32_t>(l_pSpeaking->m_nPlayerId) != a_nPlayerId) {
                l_bAll = SendChatTell(static_cast<uint32_t>(l_pSpeaking->m_nPlayerId), a_nSpeakerId, a_sText);
            }
            // The receiver's send comes first in the expression, so a failed copy to the speaker
            // cannot suppress the tell itself.
            return SendChatTell(a_nPlayerId, a_nSpeakerId, a_sText) && l_bAll;
        }
        case 5:
            return SendChatServerMessage(a_nPlayerId, a_nSpeakerId, a_sText);
        case 6:
        case 22: {
            bool l_bAll = true;
            CQDSPlayer* l_pSpeaking = l_pApp->GetPlayerByObjectId(a_nSpeakerId);
            // The chain from player to faction may break at any link; l_pParty is then null and
            // the member send is left out without counting as a failure.
            CQDGameObject* l_pGame = l_pSpeaking != nullptr ? l_pSpeaking->GetCreature() : nullptr;
            CQDSObject* l_pObject = l_pGame != nullptr ? l_pGame->AsServerObject() : nullptr;
            CQDSCreature* l_pCreature = l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
            CQDSFactionManager* l_pFactions = l_pApp->GetFactionManager();
            CQDSFaction* l_pParty =
                l_pCreature != nullptr && l_pFactions != nullptr ? l_pFactions->GetFaction(l_pCreature->GetFactionId())
                                                                 : nullptr;
            if (l_pParty != nullptr) {
                l_bAll = l_pParty->SendChatToMembers(a_nSpeakerId, a_sText);
            }
            // Mode 22 ends here: the members alone get the line, with no copy to the game masters
            // and no offer, and the answer is true even when a member send failed.
            if (a_nMode == 22) {
                return true;
            }
            // The game masters get their copy even when a member send failed, because the call
            // stands left of the &&.
            l_bAll = SendChatParty(l_gameMasters, a_nSpeakerId, a_sText) && l_bAll;
            OfferToListeners(a_nSpeakerId, a_sText, kFarRange);
            return l_bAll;
        }
        case 13: {
            bool l_bSent = true;
            // With cheats disabled no player receives the line, yet the answer stays true and the
            // text is still offered within 20.
            if (l_pApp->GetCheatsEnabled()) {
                l_bSent = SendChatShout(l_gameMasters, a_nSpeakerId, a_sText);
            }
            OfferToListeners(a_nSpeakerId, a_sText, kTalkRange);
            return l_bSent;
        }
        case 14:
        case 30: {
            // Both modes address the game master group and differ in the writer: 14 lets a
            // placeholder stand in for an unknown speaker, 30 fails without a creature. The offer
            // follows in either case.
            const bool l_bSent = a_nMode == 14 ? SendChatToGameMasters(l_gameMasters, a_nSpeakerId, a_sText)
                                               : SendChatGameMasterToGameMasters(l_gameMasters, a_nSpeakerId, a_sText);
            OfferToListeners(a_nSpeakerId, a_sText, kFarRange);
            return l_bSent;
        }
        default:
            return false;
    }
}
