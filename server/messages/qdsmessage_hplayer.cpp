// Small player requests: the conversation reply, the journal panel and the module journal, map
// pins, attitudes toward other players and the difficulty, leaving the portal state, the respawn
// button, aborting a cutscene and the request to shut the server down.
//
// Each reads its fields whole before it acts; a message cut short or padded changes nothing
// (the map pins alone take a short message as zeros, and are refused only when padded).
#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "tavbase/tlktable.h"

namespace qdsmessage_hplayer {

// The minors are counted separately for each message, so the same number returns with another
// meaning: 3 is a dialog reply, a pin deletion and an attitude change. Compare a minor only with
// the constants of its own handler.
constexpr uint8_t kDialogReply = 3;
constexpr uint8_t kJournalOpened = 10;
constexpr uint8_t kJournalClosed = 11;
constexpr uint8_t kJournalAddNote = 13;
constexpr uint8_t kJournalRemoveNote = 14;
constexpr uint8_t kMapPinAdd = 2;
constexpr uint8_t kMapPinDelete = 3;
constexpr uint8_t kMapPinChange = 5;
constexpr uint8_t kPVPLike = 1;
constexpr uint8_t kPVPDislike = 2;
constexpr uint8_t kPVPAttitude = 3;
constexpr uint8_t kPVPDifficulty = 4;
constexpr uint8_t kPortalLeave = 2;
constexpr uint8_t kDeathRespawn = 1;
// Script event types that PostModuleEvent passes to the module.
constexpr uint32_t kEventRespawnButton = 33;
constexpr uint32_t kEventCutsceneAborted = 38;
constexpr uint16_t kFeedbackAttitudeEnded = 203;
// The texts of the area's player-versus-player setting 0, 1 and 2.
constexpr uint32_t kPVPSettingTexts[3] = {8015, 8014, 8013};

// The module's script event of the type, caused by the player's object; nothing without a module.
void PostModuleEvent(uint32_t a_nType, uint32_t a_oidCaller)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    if (l_pMaster == nullptr || l_pModule == nullptr) {
        return;
    }
    // The event belongs to the AI master once it is accepted. A result of 0 means it was not
    // queued, so it is deleted below; deleting it in the other case would free an event still
    // waiting to run.
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nType;
    l_pEvent->SetObject(0, 0);
    // Both delay values are 0. The player's object goes in as the caller and the module as the
    // object that receives the event.
    if (l_pMaster->AddEventAfterDelay(0, 0, a_oidCaller, l_pModule->m_idSelf, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) ==
        0) {
        delete l_pEvent;
    }
}

// Null for the invalid id, for an unknown creature and without a server app.
CQDSCreature* CreatureById(uint32_t a_oidCreature)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr && a_oidCreature != QD_OBJECT_INVALID ? l_pApp->GetCreatureById(a_oidCreature) : nullptr;
}

// Accepts a null player, which the attitude requests use to chain lookups without testing each
// one. Also null when the controlled object is not a creature.
CQDSCreature* PlayerCreature(CQDSPlayer* a_pPlayer)
{
    CQDGameObject* l_pObject = a_pPlayer != nullptr ? a_pPlayer->GetGameObject() : nullptr;
    return l_pObject != nullptr ? l_pObject->AsServerCreature() : nullptr;
}

// The network record's roles of the connection.
CNetworkPlayerInfo* ConnectionRecord(int32_t a_nPlayerId)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerTavAppInternal* l_pServer = l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
    // Null when any link is missing. The difficulty and shutdown requests treat a missing record
    // as having no rights.
    return l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr
               ? l_pServer->m_pNetworkLayer->GetPlayerInfo(a_nPlayerId)
               : nullptr;
}

// The creature must not be null; callers test it first. The record is new for each call and is
// handed over with the message.
void SendFeedbackAbout(CQDSCreature* a_pCreature, uint16_t a_nNumber, uint32_t a_oidAbout)
{
    auto* l_pRecord = new CQDFeedbackMessage;
    l_pRecord->SetObjectID(0, a_oidAbout);
    a_pCreature->SendFeedbackMessage(a_nNumber, l_pRecord, nullptr);
}

// The owner of the player's pins: its creature, or that creature's master when it is an
// associate (null when the master is gone).
CQDSCreature* PinOwner(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
    // An associate keeps no pins of its own, so pins set while controlling one end up with its
    // master.
    if (l_pCreature != nullptr && l_pCreature->m_oidMaster != QD_OBJECT_INVALID) {
        return CreatureById(l_pCreature->m_oidMaster);
    }
    return l_pCreature;
}

// Builds the variable name of one part of a pin: "XPOS" and 4 give QD_MAP_PIN_XPOS_4. Storing and
// deleting both go through here, so the names cannot drift apart.
CTavString PinName(const char* a_pKind, int32_t a_nNumber)
{
    CTavString l_sName;
    l_sName.Format("QD_MAP_PIN_%s_%i", a_pKind, a_nNumber);
    return l_sName;
}

// A pin is five local variables on its owner that share a number. MapPinRequest deletes the same
// five, so a part added here must be added there too. The area is the owner's current one and does
// not come from the message.
void StorePin(CQDSCreature* a_pOwner, int32_t a_nNumber, const float a_vPoint[3], const CTavString& a_sNote)
{
    CQDSVarTable& r_vars = a_pOwner->m_cLocalVariables;
    r_vars.SetString(PinName("NTRY", a_nNumber), a_sNote);
    r_vars.SetFloat(PinName("XPOS", a_nNumber), a_vPoint[0]);
    r_vars.SetFloat(PinName("YPOS", a_nNumber), a_vPoint[1]);
    r_vars.SetFloat(PinName("ZPOS", a_nNumber), a_vPoint[2]);
    r_vars.SetObject(PinName("AREA", a_nNumber), a_pOwner->m_oidArea);
}

}  // namespace qdsmessage_hplayer

int CQDSMessage::HandleDialogMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    if (a_nMinor != kDialogReply) {
        return 0;
    }
    // The order of the reads is the layout of the message: owner, reply, flag, sequence.
    const uint32_t l_oidOwner = ReadObjectId();
    const uint32_t l_nReply = ReadDword();
    const uint8_t l_nFlag = ReadByte();
    const uint32_t l_nSequence = ReadDword();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    // The owner is whatever object holds the conversation, not only a creature, hence the general
    // lookup. The invalid id is not looked up at all.
    CQDGameObject* l_pObject = l_pApp != nullptr && l_oidOwner != QD_OBJECT_INVALID ? l_pApp->GetGameObject(l_oidOwner)
                                                                                    : nullptr;
    CQDSObject* l_pOwner = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    if (l_pOwner == nullptr) {
        return 0;
    }
    // The sequence goes before the flag here, the reverse of the message. Any flag other than 0 is
    // passed as 1, and the owner's result becomes the result of the request.
    return l_pOwner->HandleDialogReply(a_pPlayer->m_nPlayerId, l_nReply, l_nSequence, l_nFlag != 0 ? 1 : 0);
}

int CQDSMessage::HandleJournalMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSModule* l_pModule = l_pApp != nullptr ? l_pApp->GetModule() : nullptr;
    switch (a_nMinor) {
        case kJournalOpened:
            // A player may have no journal object; the sync is requested all the same.
            if (a_pPlayer->m_pJournal != nullptr) {
                a_pPlayer->m_pJournal->m_bPendingClosed = 0;
            }
            SendJournalSync(a_pPlayer);
            return 1;
        case kJournalClosed:
            // Nothing is tracked while the panel is closed, so its next opening sends it all.
            if (a_pPlayer->m_pJournal != nullptr) {
                a_pPlayer->m_pJournal->m_bPendingClosed = 1;
                a_pPlayer->m_pJournal->m_lstPending.SetSize(0);
                a_pPlayer->m_pJournal->m_bResend = 1;
            }
            return 1;
        case kJournalAddNote: {
            const CTavString l_sName = ReadString();
            const CTavString l_sText = ReadString();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            // Without a module the note is dropped, but the request was well formed and counts as
            // handled.
            if (l_pModule != nullptr) {
                l_pModule->AddJournalNoteForPlayer(a_pPlayer, l_sName, l_sText);
            }
            return 1;
        }
        case kJournalRemoveNote: {
            const int32_t l_nNumber = ReadInt();
            const int l_bOtherKind = ReadBool();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            if (l_pModule != nullptr) {
                // The number is read signed and passed on unsigned with the same bits, so -1
                // arrives as 4294967295.
                l_pModule->RemoveJournalNoteForPlayer(a_pPlayer, static_cast<uint32_t>(l_nNumber), l_bOtherKind);
            }
            return 1;
        }
        default:
            // Unknown journal minors count as handled, while the dialog handler answers 0 to those
            // it does not know.
            return 1;
    }
}

namespace qdsmessage_hplayer {

// The three pin requests share their fields: add and change carry the point and the note, delete
// and change the pin number.
int MapPinRequest(CQDSMessage& r_message, CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    // These defaults stand for the fields a request does not carry: a deletion has no point or
    // note, an addition no number.
    float l_vPoint[3] = {0.0f, 0.0f, 0.0f};
    CTavString l_sNote;
    int32_t l_nNumber = 0;
    // Layouts by minor: delete is the number alone, add is three floats and the note, change is
    // the same as add with the number at the end.
    if (a_nMinor == kMapPinDelete) {
        l_nNumber = r_message.ReadInt();
    } else {
        l_vPoint[0] = r_message.ReadFloat();
        l_vPoint[1] = r_message.ReadFloat();
        l_vPoint[2] = r_message.ReadFloat();
        l_sNote = r_message.ReadString();
        if (a_nMinor == kMapPinChange) {
            l_nNumber = r_message.ReadInt();
        }
    }
    // A short message reads as zeros and an empty note; only one that carries more is refused.
    if (r_message.IsReadUnderflow()) {
        return 0;
    }
    CQDSCreature* l_pOwner = PinOwner(a_pPlayer);
    // Happens when the player controls no creature or when the master of its associate cannot be
    // found.
    if (l_pOwner == nullptr) {
        return 0;
    }
    CQDSVarTable& r_vars = l_pOwner->m_cLocalVariables;
    // Deletion comes before the area test because it needs no area. The running total is left as
    // it is, which keeps the freed number out of use.
    if (a_nMinor == kMapPinDelete) {
        r_vars.DestroyString(PinName("NTRY", l_nNumber));
        r_vars.DestroyFloat(PinName("XPOS", l_nNumber));
        r_vars.DestroyFloat(PinName("YPOS", l_nNumber));
        r_vars.DestroyFloat(PinName("ZPOS", l_nNumber));
        r_vars.DestroyObject(PinName("AREA", l_nNumber));
        return 1;
    }
    // Add and change both record the owner's area, so a pin cannot be stored while the owner is in
    // none.
    if (l_pOwner->m_oidArea == QD_OBJECT_INVALID) {
        return 0;
    }
    if (a_nMinor == kMapPinAdd) {
        // Numbers only grow: a deleted pin's number is never given again.
        const CTavString l_sTotal("QD_TOTAL_MAP_PINS");
        const int32_t l_nTotal = r_vars.GetInt(l_sTotal);
        // Adding 1 to the largest int would overflow, which is undefined for signed values, so the
        // request is refused with the total unchanged.
        if (l_nTotal == INT32_MAX) {
            return 0;
        }
        // With a total of 4 the new pin is number 5 and the total becomes 5. If pin 5 is then
        // deleted, the total stays 5 and the next pin is number 6.
        l_nNumber = l_nTotal + 1;
        r_vars.SetInt(l_sTotal, l_nNumber);
        StorePin(l_pOwner, l_nNumber, l_vPoint, l_sNote);
        // Only an addition is answered, because its number is chosen here and the client needs it
        // to name the pin in a later change or deletion.
        r_message.SendMapPinAdded(static_cast<uint32_t>(a_pPlayer->m_nPlayerId), l_vPoint[0], l_vPoint[1], l_vPoint[2], l_sNote,
                        static_cast<uint32_t>(l_nNumber));
        return 1;
    }
    // A change rewrites all five parts, the area included, so the pin moves to the area its owner
    // is in now.
    StorePin(l_pOwner, l_nNumber, l_vPoint, l_sNote);
    return 1;
}

}  // namespace qdsmessage_hplayer

int CQDSMessage::HandleMapPinMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    switch (a_nMinor) {
        case kMapPinAdd:
            return HandleMapPinAddMessage(a_pPlayer, a_nMinor);
        case kMapPinDelete:
            return HandleMapPinDeleteMessage(a_pPlayer, a_nMinor);
        case kMapPinChange:
            return HandleMapPinChangeMessage(a_pPlayer, a_nMinor);
        // Other minors are accepted without reading anything.
        default:
            return 1;
    }
}

// This and the next two only pass the message on. MapPinRequest chooses the fields and the action
// from a_nMinor, so each must be called with its own minor, as the switch above does.
int CQDSMessage::HandleMapPinAddMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hplayer::MapPinRequest(*this, a_pPlayer, a_nMinor);
}

int CQDSMessage::HandleMapPinDeleteMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hplayer::MapPinRequest(*this, a_pPlayer, a_nMinor);
}

int CQDSMessage::HandleMapPinChangeMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    return qdsmessage_hplayer::MapPinRequest(*this, a_pPlayer, a_nMinor);
}

// Every path returns 0, whether the request was carried out or not, so the result does not show if
// anything changed.
int CQDSMessage::HandlePVPMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    CServerTavApp* l_pApp = GetServerTavApp();
    if (l_pApp == nullptr) {
        return 0;
    }
    switch (a_nMinor) {
        case kPVPLike:
        case kPVPDislike: {
            // Like and dislike name the other player by player number, while the attitude request
            // below names a creature by object id.
            const int32_t l_nOther = ReadInt();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            CQDSClient* l_pClient = l_pApp->GetClientObject(l_nOther, 1);
            // A number that matches no client, or a client that is no player, ends as a null
            // creature, and the request does nothing.
            CQDSCreature* l_pOther = PlayerCreature(l_pClient != nullptr ? l_pClient->AsPlayer() : nullptr);
            CQDSCreature* l_pOwn = PlayerCreature(a_pPlayer);
            // Only the sender's own list changes; the other player's list is left alone and no
            // message is sent.
            if (l_pOwn != nullptr && l_pOther != nullptr) {
                if (a_nMinor == kPVPLike) {
                    l_pOwn->AddPVPListEntry(l_pOther->m_idSelf);
                } else {
                    l_pOwn->RemovePVPListEntry(l_pOther->m_idSelf);
                }
            }
            return 0;
        }
        case kPVPAttitude: {
            const uint32_t l_oidOther = ReadObjectId();
            const int32_t l_bLikes = ReadBool();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            CQDSCreature* l_pOwn = CreatureById(a_pPlayer->m_nCreatureId);
            CQDSCreature* l_pOther = CreatureById(l_oidOther);
            const uint32_t l_oidOwn = a_pPlayer->m_nCreatureId;
            if (l_pOther != nullptr) {
                // The flag is kept on the other creature, about the sender. If A likes B, B's flag
                // for A is set and A's flag for B stays as it was. Withdrawing is mutual: both
                // flags are cleared.
                l_pOther->SetPVPListFlag(l_oidOwn, l_bLikes, 0);
                if (l_bLikes == 0 && l_pOwn != nullptr) {
                    l_pOwn->SetPVPListFlag(l_oidOther, 0, 0);
                }
            }
            // Attitudes are between players: a creature no player controls has nobody to tell.
            const int32_t l_nOtherPlayer = l_pApp->GetPlayerIdByObjectId(l_oidOther);
            const bool l_bOtherPlayer = l_nOtherPlayer >= 0;
            // Meaningful only when l_bOtherPlayer holds. A negative result would turn into a huge
            // id here, so both sends below test the flag first.
            const uint32_t l_nOtherId = static_cast<uint32_t>(l_nOtherPlayer);
            const uint32_t l_nOwnId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
            if (l_bOtherPlayer) {
                SendPVPAttitude(l_nOtherId, l_nOwnId, l_bLikes);
            }
            // The end of a like concerns both sides: each creature gets feedback naming the other,
            // and the attitude goes out a second time with the two player ids swapped.
            if (l_bLikes == 0) {
                if (CQDSCreature* l_pControlled = PlayerCreature(a_pPlayer)) {
                    SendFeedbackAbout(l_pControlled, kFeedbackAttitudeEnded, l_oidOther);
                }
                if (l_bOtherPlayer) {
                    SendPVPAttitude(l_nOwnId, l_nOtherId, l_bLikes);
                }
                if (l_pOther != nullptr) {
                    SendFeedbackAbout(l_pOther, kFeedbackAttitudeEnded, l_oidOwn);
                }
            }
            return 0;
        }
        case kPVPDifficulty: {
            const int32_t l_nDifficulty = ReadInt();
            if (IsReadOverflow() || IsReadUnderflow()) {
                return 0;
            }
            CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer);
            // The area of the sender's creature is needed for the comparison of its setting below.
            // Without a creature in a known area the difficulty is not changed.
            CQDSArea* l_pArea = l_pCreature != nullptr ? l_pApp->GetAreaById(l_pCreature->m_oidArea) : nullptr;
            CNetworkPlayerInfo* l_pRecord = ConnectionRecord(a_pPlayer->m_nPlayerId);
            CQDPlayOptions* l_pOptions = l_pApp->GetInternal()->m_pServerOptions;
            // Either role is enough, administrator or game master. A request from anyone else is
            // dropped without an answer.
            if (l_pArea == nullptr || l_pRecord == nullptr || l_pOptions == nullptr ||
                !(l_pRecord->m_bIsAdministrator || l_pRecord->m_bIsGameMaster)) {
                return 0;
            }
            // Read before the difficulty changes, because the area's setting may come out
            // differently afterwards and the text is sent only if it did.
            const uint8_t l_nBefore = l_pArea->GetPVPSetting();
            const int32_t l_nNew = l_pOptions->SetDifficultyLevel(l_nDifficulty, l_pApp->IsMultiplayer() ? 0 : 1);
            // Sends the level that SetDifficultyLevel returned, which need not be the one
            // requested.
            SendDMDifficulty(l_nNew);
            const uint8_t l_nAfter = l_pArea->GetPVPSetting();
            // The table has three entries, so a setting above 2 must not be used as an index. A
            // change from 0 to 2, for example, fetches text 8013.
            if (l_nAfter != l_nBefore && l_nAfter <= 2 && g_pTlkTable != nullptr) {
                CTavString l_sText;
                // The fetched text goes in as an argument and not as the format, so a percent sign
                // in it stays plain text.
                l_sText.Format("%s", g_pTlkTable->FetchText(kPVPSettingTexts[l_nAfter]).CStr());
                SendChatMessage(QD_CHAT_MODE_SERVER, QD_OBJECT_INVALID, l_sText,
                                static_cast<uint32_t>(a_pPlayer->m_nPlayerId), CTavString());
            }
            return 0;
        }
        default:
            return 0;
    }
}

int CQDSMessage::HandlePortalMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    // This runs before the minor is looked at, so any portal message from a player with a creature
    // resets the portal state, even one that is then answered with 0.
    if (CQDSCreature* l_pCreature = PlayerCreature(a_pPlayer)) {
        // A creature already sent on (state 2) keeps its mark so that a second portal request
        // is still recognised as one.
        if (l_pCreature->m_nPortalState != 2) {
            l_pCreature->m_bPortalRequested = 0;
        }
        // Has to follow the test above: with the state already 0, the test for 2 could not succeed
        // and the mark would be lost.
        l_pCreature->SetPortalState(0);
    }
    if (a_nMinor != kPortalLeave) {
        return 0;
    }
    // The value is not used, but it has to be read, or the check below would take it for surplus
    // data.
    ReadBool();
    return IsReadOverflow() || IsReadUnderflow() ? 0 : 1;
}

int CQDSMessage::HandleDeathMessage(CQDSPlayer* a_pPlayer, uint8_t a_nMinor)
{
    using namespace qdsmessage_hplayer;
    // A malformed message or another minor posts no event, and the result is 1 in every case.
    if (a_nMinor == kDeathRespawn && !IsReadOverflow() && !IsReadUnderflow()) {
        PostModuleEvent(kEventRespawnButton, a_pPlayer->GetGameObjectId());
    }
    return 1;
}

int CQDSMessage::HandleCutsceneMessage(CQDSPlayer* a_pPlayer, uint8_t /*a_nMinor*/)
{
    using namespace qdsmessage_hplayer;
    // The message carries no fields, so anything left in it makes it invalid. The minor is not
    // examined.
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    // Returns quietly when there is no module, so RemoveTurds runs whether or not an event was
    // posted.
    PostModuleEvent(kEventCutsceneAborted, a_pPlayer->GetGameObjectId());
    a_pPlayer->RemoveTurds();
    return 1;
}

int CQDSMessage::HandleShutDownServerMessage(CQDSPlayer* a_pPlayer, uint8_t /*a_nMinor*/)
{
    using namespace qdsmessage_hplayer;
    const int l_bWarn = ReadBool();
    if (IsReadOverflow() || IsReadUnderflow()) {
        return 0;
    }
    CNetworkPlayerInfo* l_pRecord = ConnectionRecord(a_pPlayer->m_nPlayerId);
    CServerTavApp* l_pApp = GetServerTavApp();
    // Only an administrator may shut the server down; the game master role, which is enough for
    // the difficulty, is not enough here. A refused request returns 1 like an accepted one and
    // leaves no log line.
    if (l_pRecord == nullptr || !l_pRecord->m_bIsAdministrator || l_pApp == nullptr) {
        return 1;
    }
    CServerTavAppInternal* l_pServer = l_pApp->GetInternal();
    CTavString l_sLine;
    l_sLine.Format("[%s] Received Player to Server Shutdown message. Shutting down\n", l_pServer->TimeStamp().CStr());
    // Logged before the call below, so the reason is on record before the shutdown begins.
    l_pServer->Log(l_sLine);
    // The flag is turned round on the way: a message value of 0 passes 1 as the first argument,
    // any other value passes 0.
    l_pApp->ShutDownServer(l_bWarn == 0 ? 1 : 0, 1);
    return 1;
}
