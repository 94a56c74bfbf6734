// Commands about the connected players: their names and addresses, the player characters and
// their parties, how player characters regard each other, texts and panels shown to them, camera,
// cutscene and fades, sending a player to another server or dropping it, and the requests that
// the server carries out in its next frame.
#include <algorithm>

#include "gamerules/qdfeedbackmessage.h"
#include "gamerules/qdgameobject.h"
#include "net/networklayer.h"
#include "gamerules/qdplayoptions.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/qdsplayerpanels.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdswaypoint.h"

namespace qdsscriptcommands_players {

using Commands = CQDSScriptCommands;

// Passed by DropPlayer to the AI master as the event kind.
constexpr int32_t kEventDropPlayer = 27;
// SetCutsceneMode hands this same value to TestPauseFlags and then to TogglePauseState, so the
// toggle only runs when the flag has just been found set.
constexpr uint8_t kPauseScript = 2;
constexpr uint16_t kServerRunning = 2;
constexpr uint8_t kChatGameMasters = 14;
constexpr uint16_t kFeedbackScriptText = 204;
// This and the next number go into integer slot 9 of a floating text record and tell its two forms
// apart: with 93 the text is a talk table reference in integer slot 0, with 94 it is a string in
// string slot 0.
constexpr int32_t kFeedbackFloatingStrRef = 93;
constexpr int32_t kFeedbackFloatingText = 94;
constexpr uint32_t kFeedbackKindPlayer = 11;

// Turns the virtual machine's answer to a push into the command's own result. Commands that return
// a value to the script end through it, while the others return kOk directly.
int32_t Pushed(int32_t a_bPushed) { return a_bPushed != 0 ? Commands::kOk : Commands::kPushFailed; }

CServerTavApp* App() { return GetServerTavApp(); }

// Null while there is no server application, so commands test the result before they send. A
// missing message object drops the sending and is not reported to the script as an error.
CQDSMessage* Message()
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
}

// The invalid id is sorted out before the lookup, so scripts may pass it freely. A null result
// means that no player is found for the object, and the commands then send nothing and still end
// normally.
CQDSPlayer* PlayerOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    return l_pApp != nullptr && a_oidObject != Commands::kInvalidObject ? l_pApp->GetPlayerByObjectId(a_oidObject) : nullptr;
}

uint32_t PlayerIdOf(CQDSPlayer* a_pPlayer) { return static_cast<uint32_t>(a_pPlayer->m_nPlayerId); }

// A creature without stats counts as neither a player character nor a DM, so this test and the
// next can be used on creatures whose m_pStats is null.
bool IsPC(const CQDSCreature* a_pCreature) { return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsPC != 0; }
bool IsDM(const CQDSCreature* a_pCreature) { return a_pCreature->m_pStats != nullptr && a_pCreature->m_pStats->m_bIsDM != 0; }

// Goes from object to faction number to faction, and gives null as soon as one step fails. The 0
// in l_nFaction is only a start value: it is never looked up when GetFactionOfObject fails.
CQDSFaction* FactionOf(uint32_t a_oidObject)
{
    CServerTavApp* l_pApp = App();
    CQDSFactionManager* l_pManager = l_pApp != nullptr ? l_pApp->GetFactionManager() : nullptr;
    int32_t l_nFaction = 0;
    if (l_pManager == nullptr || !l_pApp->GetFactionOfObject(a_oidObject, l_nFaction)) {
        return nullptr;
    }
    return l_pManager->GetFaction(l_nFaction);
}

// 370 address, 371 name; both take exactly the one argument.
int32_t GetPlayerText(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    // The count is tested before the pop, so a call with a wrong number of arguments fails without
    // taking anything off the stack.
    if (a_nArguments != 1 || !a_pCommands->GetVM()->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    // Stays empty when the player, the network layer or the name entry is missing. The script
    // therefore gets a string in those cases too, and the command does not fail.
    CTavString l_sText;
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    CNetworkLayer* l_pNetwork = App() != nullptr ? App()->GetNetworkLayer() : nullptr;
    if (l_pPlayer != nullptr && l_pNetwork != nullptr) {
        if (a_nCommand == 370) {
            l_sText = l_pNetwork->GetPlayerAddress(l_pPlayer->m_nPlayerId);
        } else if (CNetworkPlayerInfo* l_pInfo = l_pNetwork->GetPlayerInfo(l_pPlayer->m_nPlayerId)) {
            // An entry can exist without being in use. Its name is then left out and the script
            // gets the empty text.
            if (l_pInfo->m_bInUse) {
                l_sText = l_pInfo->m_sName;
            }
        }
    }
    return Pushed(a_pCommands->GetVM()->PushString(l_sText));
}

// 548 first, 549 next player character.
int32_t GetPlayerCharacter(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CServerTavApp* l_pApp = App();
    uint32_t l_oidFound = Commands::kInvalidObject;
    if (l_pApp != nullptr) {
        // Neither call takes a position, so the place in the walk is kept behind the application
        // and not in the script. A script has to begin with 548 before it goes on with 549, and
        // gets the invalid id when there is no application.
        l_oidFound = a_nCommand == 548 ? l_pApp->GetFirstPlayerObjectId() : l_pApp->GetNextPlayerObjectId();
    }
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidFound));
}

// 380 first, 381 next member of the object's faction.
int32_t GetFactionMember(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    uint32_t l_oidObject = Commands::kInvalidObject;
    int32_t l_bPlayersOnly = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) || !a_pCommands->GetVM()->PopInteger(l_bPlayersOnly)) {
        return Commands::kPopFailed;
    }
    uint32_t l_oidFound = Commands::kInvalidObject;
    // The object has to exist before its faction is looked up. Without an object or a faction the
    // invalid id is pushed, which a script's loop can take as the end of the walk.
    CQDSFaction* l_pFaction = Commands::GetObject(l_oidObject) != nullptr ? FactionOf(l_oidObject) : nullptr;
    if (l_pFaction != nullptr) {
        // 380 starts at position 0, while 381 goes on from the cursor stored in the faction
        // itself. Walks over the same faction thus share one place, even when they were started
        // from different members or by different scripts.
        l_oidFound = l_pFaction->GetNextMember(a_nCommand == 380 ? 0 : l_pFaction->m_nMemberCursor, l_bPlayersOnly);
    }
    return Pushed(a_pCommands->GetVM()->PushObject(l_oidFound));
}

// Gives the creature only if a player controls it, and null otherwise. The party commands use it
// to refuse other creatures, and SetCutsceneMode uses it to decide whose plot flag and movement
// rate it may touch.
CQDSCreature* PartyCreature(uint32_t a_oidObject)
{
    CQDSCreature* l_pCreature = Commands::GetCreature(a_oidObject);
    return l_pCreature != nullptr && l_pCreature->GetIsPlayerControlled() ? l_pCreature : nullptr;
}

// 572: the member joins the leader's party.
int32_t AddToParty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidMember = Commands::kInvalidObject;
    uint32_t l_oidLeader = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidMember) || !a_pCommands->GetVM()->PopObject(l_oidLeader)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pMember = PartyCreature(l_oidMember);
    CQDSCreature* l_pLeader = PartyCreature(l_oidLeader);
    // Both sides have to be player controlled, and neither may be a DM. A refused pair is not a
    // script error: nothing changes and the command ends with kOk.
    if (l_pMember == nullptr || l_pLeader == nullptr || IsDM(l_pMember) || IsDM(l_pLeader)) {
        return Commands::kOk;
    }
    // The leader's faction is the party that is joined, so the order of the two arguments matters.
    // The member's own faction is not looked up here.
    if (CQDSFaction* l_pFaction = FactionOf(l_oidLeader)) {
        l_pFaction->AddMember(l_oidMember, 0);
    }
    return Commands::kOk;
}

// 573
int32_t RemoveFromParty(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    // With the one-party setting on, no one is taken out of a party. Without an application the
    // setting can't be read, but FactionOf then gives null below, so nothing is removed in that
    // case either.
    if (PartyCreature(l_oidCreature) == nullptr || (l_pApp != nullptr && l_pApp->GetInternal()->IsOnePartyOnly())) {
        return Commands::kOk;
    }
    if (CQDSFaction* l_pFaction = FactionOf(l_oidCreature)) {
        l_pFaction->RemoveMember(l_oidCreature);
    }
    return Commands::kOk;
}

// 372 like, 373 dislike: both take exactly two arguments.
int32_t SetLikes(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oidFirst = Commands::kInvalidObject;
    uint32_t l_oidSecond = Commands::kInvalidObject;
    if (a_nArguments != 2 || !a_pCommands->GetVM()->PopObject(l_oidFirst) || !a_pCommands->GetVM()->PopObject(l_oidSecond)) {
        return Commands::kPopFailed;
    }
    const int32_t l_bLikes = a_nCommand == 372 ? 1 : 0;
    CQDSCreature* l_pFirst = Commands::GetCreature(l_oidFirst);
    CQDSCreature* l_pSecond = Commands::GetCreature(l_oidSecond);
    // Only the first creature's list changes, and only for the second one. To set the attitude the
    // other way round, a script has to call the command again with the arguments swapped.
    if (l_pFirst != nullptr && l_pSecond != nullptr && IsPC(l_pFirst) && IsPC(l_pSecond)) {
        l_pFirst->SetPVPListFlag(l_oidSecond, l_bLikes, 1);
    }
    CQDSPlayer* l_pFirstPlayer = PlayerOf(l_oidFirst);
    CQDSPlayer* l_pSecondPlayer = PlayerOf(l_oidSecond);
    CQDSMessage* l_pMessage = Message();
    // This part stands apart from the list change above: it needs two connected players, not two
    // player character creatures. The two messages carry the ids in swapped order, so each player
    // appears once in each place.
    if (l_pMessage != nullptr && l_pFirstPlayer != nullptr && l_pSecondPlayer != nullptr) {
        l_pMessage->SendPVPAttitude(PlayerIdOf(l_pFirstPlayer), PlayerIdOf(l_pSecondPlayer), l_bLikes);
        l_pMessage->SendPVPAttitude(PlayerIdOf(l_pSecondPlayer), PlayerIdOf(l_pFirstPlayer), l_bLikes);
    }
    return Commands::kOk;
}

// 374: exactly two arguments.
int32_t SendServerText(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidCreature = Commands::kInvalidObject;
    CTavString l_sText;
    if (a_nArguments != 2 || !a_pCommands->GetVM()->PopObject(l_oidCreature) || !a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    // An id that names no creature drops the text without an error, and the record is only created
    // once the creature is known.
    if (CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature)) {
        auto* l_pRecord = new CQDFeedbackMessage;
        l_pRecord->SetString(0, l_sText);
        l_pCreature->SendFeedbackMessage(kFeedbackScriptText, l_pRecord, nullptr);
    }
    return Commands::kOk;
}

// 525 from the talk table, 526 a text.
int32_t FloatingText(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nStrRef = 0;
    CTavString l_sText;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_bBroadcast = 1;
    // The first argument differs in type between the two numbers, so the number has to pick the
    // pop. Object and optional flag follow in the same order for both. With two arguments
    // l_bBroadcast keeps its 1 and the text is broadcast.
    if ((a_nCommand == 525 ? !l_pVM->PopInteger(l_nStrRef) : !l_pVM->PopString(l_sText)) ||
        !l_pVM->PopObject(l_oidCreature) || (a_nArguments > 2 && !l_pVM->PopInteger(l_bBroadcast))) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidCreature);
    if (l_pCreature == nullptr) {
        return Commands::kOk;
    }
    CQDFeedbackMessage l_record;
    // The object id, the number and the string each go in with index 0 through their own setter.
    // They do not displace one another, because the record keeps a separate row of slots for each
    // type.
    l_record.SetObjectID(0, l_oidCreature);
    if (a_nCommand == 525) {
        l_record.SetInteger(9, kFeedbackFloatingStrRef);
        l_record.SetInteger(0, l_nStrRef);
    } else {
        l_record.SetInteger(9, kFeedbackFloatingText);
        l_record.SetString(0, l_sText);
    }
    // With the flag set, the creature passes the record on itself. With the flag at 0 only the
    // player of that creature gets it, so a creature without a player shows nothing at all.
    if (l_bBroadcast != 0) {
        l_pCreature->BroadcastFeedback(&l_record);
    } else if (CQDSPlayer* l_pPlayer = PlayerOf(l_oidCreature)) {
        if (CQDSMessage* l_pMessage = Message()) {
            l_pMessage->SendFeedbackMessage(PlayerIdOf(l_pPlayer), kFeedbackKindPlayer, &l_record, nullptr);
        }
    }
    return Commands::kOk;
}

// 563
int32_t SendToGameMasters(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CTavString l_sText;
    if (!a_pCommands->GetVM()->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    if (CQDSMessage* l_pMessage = Message()) {
        // The invalid id stands in the sender's place, as the text does not come from an object.
        // The group constant fills the place of a receiver, so no loop over the players is needed
        // here.
        l_pMessage->SendChatMessage(kChatGameMasters, Commands::kInvalidObject, l_sText,
                                    static_cast<uint32_t>(QD_PLAYER_GROUP_GAME_MASTERS), CTavString());
    }
    return Commands::kOk;
}

// 421
int32_t QuickChat(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    int32_t l_nPhrase = 0;
    uint32_t l_oidCreature = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopInteger(l_nPhrase) || !a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    // A script can pass the invalid id to let the object that runs it speak. The creature test
    // below still applies, so a caller that is not a creature says nothing.
    if (l_oidCreature == Commands::kInvalidObject) {
        l_oidCreature = a_pCommands->GetCallerId();
    }
    CQDSMessage* l_pMessage = Message();
    if (Commands::GetCreature(l_oidCreature) != nullptr && l_pMessage != nullptr) {
        // Only the low 16 bits of the phrase number are sent: 65537 would arrive as 1, and -1 as
        // 65535.
        l_pMessage->SendQuickChat(l_oidCreature, static_cast<uint16_t>(l_nPhrase));
    }
    return Commands::kOk;
}

// 386
int32_t SetMapNoteEnabled(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidWaypoint = Commands::kInvalidObject;
    int32_t l_bEnabled = 0;
    if (!a_pCommands->GetVM()->PopObject(l_oidWaypoint) || !a_pCommands->GetVM()->PopInteger(l_bEnabled)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    CQDSWaypoint* l_pWaypoint = l_pApp != nullptr ? l_pApp->GetWaypointById(l_oidWaypoint) : nullptr;
    // A waypoint without a map note is left as it is, and no player is told. Past this point
    // l_pApp is known to be set, since the waypoint came from it, and the player loop below relies
    // on that.
    if (l_pWaypoint == nullptr || l_pWaypoint->m_bHasMapNote == 0) {
        return Commands::kOk;
    }
    // Stored before the sending, so the waypoint keeps its new state even when no message object
    // exists and the loop below does not run.
    l_pWaypoint->m_bMapNoteEnabled = l_bEnabled;
    CQDSMessage* l_pMessage = Message();
    CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
    // GetNext moves l_pos on through its reference, so the loop body must not advance it as well.
    // GetAtPos only reads the entry at the current position.
    for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr && l_pMessage != nullptr; r_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
        // A player without a game object is passed over, and this command does not send the pin to
        // that player later.
        if (l_pPlayer != nullptr && l_pPlayer->GetGameObject() != nullptr) {
            l_pMessage->SendMapPinEnabled(PlayerIdOf(l_pPlayer), l_oidWaypoint, l_bEnabled);
        }
    }
    return Commands::kOk;
}

// 504 camera mode, 521 party bar button.
int32_t PlayerInterface(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    int32_t l_nFirst = 0;
    int32_t l_nSecond = 0;
    // The short-circuit keeps 504 from popping a third value that its script never pushed.
    // l_nSecond is used for 521 only.
    if (!l_pVM->PopObject(l_oidPlayer) || !l_pVM->PopInteger(l_nFirst) || (a_nCommand == 521 && !l_pVM->PopInteger(l_nSecond))) {
        return Commands::kPopFailed;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    CQDSMessage* l_pMessage = Message();
    if (l_pPlayer == nullptr || l_pMessage == nullptr) {
        return Commands::kOk;
    }
    if (a_nCommand == 504) {
        // The mode is cut to 8 bits without a range check, so 256 would be sent as 0. The button
        // number of 521 is cut in the same way, while its second value goes out in full.
        l_pMessage->SendCameraMode(PlayerIdOf(l_pPlayer), static_cast<uint8_t>(l_nFirst));
    } else {
        l_pMessage->SendPartyBarButton(PlayerIdOf(l_pPlayer), static_cast<uint8_t>(l_nFirst), l_nSecond);
    }
    return Commands::kOk;
}

// 388 and 554: only to a connected player's player character.
int32_t PopUpPanel(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    int32_t l_nPanel = 0;
    // Command 388 has no arguments for the buttons, the reference or the text, so these start
    // values are what its panel is sent with: both buttons on, reference 0 and no text.
    int32_t l_bFirst = 1;
    int32_t l_bSecond = 1;
    int32_t l_nStrRef = 0;
    CTavString l_sText;
    if (!l_pVM->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    // 388 chooses the panel kind, while 554 never sets l_nPanel and so always asks for kind 0,
    // described by its own four further arguments.
    if (a_nCommand == 388) {
        if (!l_pVM->PopInteger(l_nPanel)) {
            return Commands::kPopFailed;
        }
    } else if (!l_pVM->PopInteger(l_bFirst) || !l_pVM->PopInteger(l_bSecond) || !l_pVM->PopInteger(l_nStrRef) ||
               !l_pVM->PopString(l_sText)) {
        return Commands::kPopFailed;
    }
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidPlayer);
    CQDSMessage* l_pMessage = Message();
    // The kind is tested as a full integer before it is narrowed to 8 bits below. In the other
    // order a 256 would turn into 0 and pass as a known panel.
    if (l_pCreature == nullptr || !IsPC(l_pCreature) || PlayerOf(l_oidPlayer) == nullptr || l_pMessage == nullptr ||
        (l_nPanel != 0 && l_nPanel != 1)) {
        return Commands::kOk;
    }
    CQDSPopUpPanel l_panel;
    l_panel.m_oidTarget = l_oidPlayer;
    l_panel.m_nKind = static_cast<uint8_t>(l_nPanel);
    // Both button flags are brought to exactly 0 or 1, so a script's 5 is sent as 1.
    l_panel.m_bFirstButton = l_bFirst != 0 ? 1 : 0;
    l_panel.m_bSecondButton = l_bSecond != 0 ? 1 : 0;
    l_panel.m_nStrRef = static_cast<uint32_t>(l_nStrRef);
    l_panel.m_sText = l_sText;
    l_pMessage->SendPopUpPanel(l_panel);
    return Commands::kOk;
}

// 692: the plot flag a creature had before its cutscene comes back whenever the cutscene ends.
int32_t SetCutsceneMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidCreature = Commands::kInvalidObject;
    int32_t l_nOn = 0;
    int32_t l_nThird = 0;
    // The third value is optional and stays 0 when left out. It is not used on the server here,
    // only passed on in the cutscene message.
    if (!l_pVM->PopObject(l_oidCreature) || !l_pVM->PopInteger(l_nOn) || (a_nArguments > 2 && !l_pVM->PopInteger(l_nThird))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    CQDSMessage* l_pMessage = Message();
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidCreature);
    // Has to be read before the player's flag is overwritten below. The creature part needs the
    // old state to know whether the plot flag still has to be saved.
    const bool l_bWasInCutscene = l_pPlayer != nullptr && l_pPlayer->m_bCutsceneMode != 0;
    if (l_pPlayer != nullptr) {
        // Only the value 1 switches the cutscene on. Every other value, not just 0, takes the
        // branch that restores the camera and ends the mode.
        if (l_nOn == 1) {
            if (l_pMessage != nullptr) {
                l_pMessage->SendCameraStore(PlayerIdOf(l_pPlayer));
            }
            l_pPlayer->DropTurd();
            // TogglePauseState flips the flag, so the test is what makes this a pure release.
            // Without it, starting a cutscene in a game that is not paused by a script would pause
            // it.
            if (l_pApp != nullptr && l_pApp->TestPauseFlags(kPauseScript)) {
                l_pApp->TogglePauseState(kPauseScript);
            }
        } else {
            if (l_pMessage != nullptr) {
                l_pMessage->SendCameraRestore(PlayerIdOf(l_pPlayer));
            }
            l_pPlayer->RemoveTurds();
        }
        l_pPlayer->m_bCutsceneMode = l_nOn == 1 ? 1 : 0;
        if (l_pMessage != nullptr) {
            l_pMessage->SendCutsceneMode(PlayerIdOf(l_pPlayer), l_nOn, l_nThird);
        }
    }
    // Runs apart from the player part above, since a creature can be player controlled by this
    // test while PlayerOf finds no player for its id.
    if (CQDSCreature* l_pCreature = PartyCreature(l_oidCreature)) {
        l_pCreature->m_bCutsceneMode = l_nOn;
        if (l_nOn == 1) {
            // Saves only on the way in. Say the plot flag was 0: the first call saves 0 and sets
            // 1. A second call with 1 would save that 1 if it were not held back here, and the
            // creature would stay plot after the cutscene.
            if (!l_bWasInCutscene) {
                l_pCreature->SaveCutscenePlot();
            }
            l_pCreature->m_bPlot = 1;
        } else {
            l_pCreature->RestoreCutscenePlot();
        }
        // Set on the way in and on the way out, so a rate that was changed during a cutscene does
        // not outlive it.
        l_pCreature->m_fCutsceneMovementRate = 1.0f;
    }
    // Whoever c is, the creatures around it perceive it anew.
    CQDSObject* l_pObject = Commands::GetWorldObject(l_oidCreature);
    // The area comes from the object's own record. An object whose area id finds no area skips the
    // loop, and the command still ends with kOk.
    CQDSArea* l_pArea = l_pApp != nullptr && l_pObject != nullptr ? l_pApp->GetAreaById(l_pObject->m_oidArea) : nullptr;
    if (l_pArea != nullptr) {
        for (int32_t i = 0; i < l_pArea->m_aGameObjects.num; ++i) {
            // The area's list holds objects of several types, and ids that are no creature come
            // back as null. Only the perception entries of the others are removed, so the list
            // being walked keeps its length.
            CQDSCreature* l_pOther = Commands::GetCreature(l_pArea->m_aGameObjects[i]);
            if (l_pOther != nullptr && l_pOther->GetPerceptionEntry(l_oidCreature) != nullptr) {
                l_pOther->RemovePerceptionEntry(l_oidCreature);
            }
        }
    }
    return Commands::kOk;
}

// 781
int32_t GetCutsceneMode(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    // The caller is the start value and is only replaced when the script passes an object.
    uint32_t l_oidCreature = a_pCommands->GetCallerId();
    if (a_nArguments > 0 && !a_pCommands->GetVM()->PopObject(l_oidCreature)) {
        return Commands::kPopFailed;
    }
    // The answer comes from the player's flag, not from the creature's field of the same name. A
    // creature without a connected player therefore answers 0, whatever its own field holds.
    CQDSPlayer* l_pPlayer = Commands::GetCreature(l_oidCreature) != nullptr ? PlayerOf(l_oidCreature) : nullptr;
    return Pushed(a_pCommands->GetVM()->PushInteger(l_pPlayer != nullptr && l_pPlayer->m_bCutsceneMode != 0 ? 1 : 0));
}

// 695 fade from black, 696 fade to black, 697 stop fading, 698 black screen.
int32_t Fade(Commands* a_pCommands, int32_t a_nCommand, int32_t a_nArguments)
{
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    float l_fSpeed = 0.0f;
    if (!a_pCommands->GetVM()->PopObject(l_oidPlayer) ||
        (a_nCommand <= 696 && a_nArguments > 1 && !a_pCommands->GetVM()->PopFloat(l_fSpeed))) {
        return Commands::kPopFailed;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    CQDSMessage* l_pMessage = Message();
    if (l_pPlayer == nullptr || l_pMessage == nullptr) {
        return Commands::kOk;
    }
    switch (a_nCommand) {
    case 695: l_pMessage->SendFadeFromBlack(PlayerIdOf(l_pPlayer), l_fSpeed); break;
    case 696: l_pMessage->SendFadeToBlack(PlayerIdOf(l_pPlayer), l_fSpeed); break;
    case 697: l_pMessage->SendStopFade(PlayerIdOf(l_pPlayer)); break;
    default: l_pMessage->SendBlackScreen(PlayerIdOf(l_pPlayer)); break;
    }
    return Commands::kOk;
}

// 516
int32_t SendAreaLights(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    uint32_t l_oidArea = Commands::kInvalidObject;
    if (!a_pCommands->GetVM()->PopObject(l_oidArea)) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    CQDSMessage* l_pMessage = Message();
    // The id is checked to be an area first, as SendAreaLighting gets just the id and not the
    // area.
    if (l_pApp != nullptr && l_pApp->GetAreaById(l_oidArea) != nullptr && l_pMessage != nullptr) {
        l_pMessage->SendAreaLighting(l_oidArea);
    }
    return Commands::kOk;
}

// 378
int32_t OpenStore(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidStore = Commands::kInvalidObject;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    int32_t l_nMarkup = 0;
    int32_t l_nMarkdown = 0;
    if (!l_pVM->PopObject(l_oidStore) || !l_pVM->PopObject(l_oidPlayer) ||
        (a_nArguments > 2 && !l_pVM->PopInteger(l_nMarkup)) || (a_nArguments > 3 && !l_pVM->PopInteger(l_nMarkdown))) {
        return Commands::kPopFailed;
    }
    // Both values are narrowed to a signed byte further down, and limiting them first keeps that
    // exact. A markup of 300 becomes 100; without the clamp the cast would make it 44.
    l_nMarkup = std::clamp(l_nMarkup, -100, 100);
    l_nMarkdown = std::clamp(l_nMarkdown, -100, 100);
    CServerTavApp* l_pApp = App();
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    // A player whose m_pStoreState is null can't be shown a store, so the command ends quietly.
    // The store id is checked here because OpenStore below is given only the id.
    if (l_pApp == nullptr || l_pApp->GetStoreById(l_oidStore) == nullptr || l_pPlayer == nullptr ||
        l_pPlayer->m_pStoreState == nullptr) {
        return Commands::kOk;
    }
    l_pPlayer->m_pStoreState->OpenStore(l_pPlayer, l_oidStore, static_cast<int8_t>(l_nMarkup), static_cast<int8_t>(l_nMarkdown));
    return Commands::kOk;
}

// 474: only in a networked, running game; the password goes to that one player and nowhere else.
int32_t SendToServer(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    CTavString l_sAddress;
    CTavString l_sPassword;
    CTavString l_sWaypoint;
    int32_t l_bSeamless = 0;
    // Each optional argument is popped only if the count says it was pushed. They can be left out
    // from the end only: to pass the last flag, a script has to give password and waypoint too.
    if (!l_pVM->PopObject(l_oidPlayer) || !l_pVM->PopString(l_sAddress) ||
        (a_nArguments > 2 && !l_pVM->PopString(l_sPassword)) || (a_nArguments > 3 && !l_pVM->PopString(l_sWaypoint)) ||
        (a_nArguments > 4 && !l_pVM->PopInteger(l_bSeamless))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    CQDSCreature* l_pCreature = Commands::GetCreature(l_oidPlayer);
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    if (g_pAppManager == nullptr || !g_pAppManager->m_bMultiplayer || l_pApp == nullptr || l_pCreature == nullptr ||
        l_pPlayer == nullptr) {
        return Commands::kOk;
    }
    // A placeable that runs the script can supply the destination itself. Any other caller leaves
    // the address empty, and the test below then holds back the message.
    if (l_sAddress.IsEmpty()) {
        CQDGameObject* l_pCaller = Commands::GetObject(a_pCommands->GetCallerId());
        if (CQDSPlaceable* l_pPlaceable = l_pCaller != nullptr ? l_pCaller->AsServerPlaceable() : nullptr) {
            l_sAddress = l_pPlaceable->m_sPortal;
        }
    }
    const bool l_bLoadPending = g_pAppManager->GetLoadSaveRequest()->m_bPending != 0;
    // The player is not sent away while a character export is requested or a load is pending, nor
    // when the server is in another state than running.
    if (!l_pApp->GetCharacterExportRequested() && !l_bLoadPending && l_pApp->GetServerState() == kServerRunning &&
        !l_sAddress.IsEmpty()) {
        if (CQDSMessage* l_pMessage = Message()) {
            l_pMessage->SendPortal(PlayerIdOf(l_pPlayer), l_sAddress, l_sPassword, l_sWaypoint, l_bSeamless);
        }
    }
    // This is reached even when the message above was held back. The state is worked out from
    // m_bPortalRequested before the next line sets it, so the first call gives 1 and later ones
    // give 2. With the two lines swapped it would be 2 at once.
    l_pCreature->SetPortalState(l_pCreature->m_bPortalRequested != 0 ? 2 : 1);
    l_pCreature->m_bPortalRequested = 1;
    return Commands::kOk;
}

// 565: exactly one argument.
int32_t DropPlayer(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    if (a_nArguments != 1 || !a_pCommands->GetVM()->PopObject(l_oidPlayer)) {
        return Commands::kPopFailed;
    }
    CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer);
    CServerTavApp* l_pApp = App();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    // A player with m_bProtected set stays connected, and the script gets no error for it.
    if (l_pPlayer != nullptr && l_pPlayer->m_bProtected == 0 && l_pMaster != nullptr) {
        // The drop is queued as an event with no delay instead of being done here. The script that
        // asked for it can thus run on while the player object still exists.
        l_pMaster->AddEventAfterDelay(0, 0, l_oidPlayer, l_oidPlayer, kEventDropPlayer, nullptr);
    }
    return Commands::kOk;
}

// 509 start a module, 564 end the game, 557 and 719 export characters, 512 auto-save.
int32_t ServerRequest(Commands* a_pCommands, int32_t a_nCommand, int32_t /*a_nArguments*/)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    CTavString l_sText;
    uint32_t l_oidPlayer = Commands::kInvalidObject;
    // Only 509 and 564 take a text and only 719 takes an object. 557 and 512 must not pop
    // anything, as their scripts push nothing.
    if (((a_nCommand == 509 || a_nCommand == 564) && !l_pVM->PopString(l_sText)) ||
        (a_nCommand == 719 && !l_pVM->PopObject(l_oidPlayer))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = App();
    if (l_pApp == nullptr) {
        return Commands::kOk;
    }
    // The cases only note requests and their values on the application. A second request of the
    // same kind before the first is carried out replaces its name, movie or target.
    switch (a_nCommand) {
    case 509:
        l_pApp->SetNewModuleRequested(true);
        l_pApp->SetNewModuleName(l_sText);
        break;
    case 564:
        l_pApp->SetEndGameRequested(true);
        l_pApp->SetEndGameMovie(l_sText);
        break;
    case 557:
        l_pApp->SetCharacterExportRequested(true);
        // The invalid id takes the place of a player id, so this request names no single player.
        // It also clears a target that an earlier 719 may have left.
        l_pApp->SetCharacterExportTarget(Commands::kInvalidObject);
        break;
    case 719:
        // If the object has no player, neither value is touched, and an export that was already
        // requested keeps its target.
        if (CQDSPlayer* l_pPlayer = PlayerOf(l_oidPlayer)) {
            l_pApp->SetCharacterExportRequested(true);
            l_pApp->SetCharacterExportTarget(PlayerIdOf(l_pPlayer));
        }
        break;
    default: {
        // Auto-save is for single-player games only. A missing application manager does not stop
        // it, as it counts as not multiplayer here.
        if (g_pAppManager != nullptr && g_pAppManager->m_bMultiplayer) {
            break;
        }
        bool l_bPlaced = false;
        CTavLinkedList<CQDSPlayer>& r_players = l_pApp->GetPlayerList();
        // The walk ends at the first player whose creature stands in an existing area. The stop is
        // also needed for the result: l_bPlaced is assigned anew on each pass, so a later player
        // without an area would turn it back to false.
        for (TavListPos l_pos = r_players.GetHeadPos(); l_pos != nullptr && !l_bPlaced; r_players.GetNext(l_pos)) {
            CQDSPlayer* l_pPlayer = r_players.GetAtPos(l_pos);
            CQDSCreature* l_pCreature = l_pPlayer != nullptr ? Commands::GetCreature(l_pPlayer->m_nGameObjectId) : nullptr;
            l_bPlaced = l_pCreature != nullptr && l_pApp->GetAreaById(l_pCreature->m_oidArea) != nullptr;
        }
        if (l_bPlaced) {
            l_pApp->SetSinglePlayerAutoSaveRequested(true);
        }
        break;
    }
    }
    return Commands::kOk;
}

}  // namespace qdsscriptcommands_players

// Each text lists the arguments in the order in which the handler pops them: o object, i integer,
// s string, f float, with optional ones after the bar. A change to a handler's pops has to be made
// here as well.
void CQDSScriptCommands::InitializePlayerCommands()
{
    using namespace qdsscriptcommands_players;
    SetCommand(370, GetPlayerText, "o");
    // Several numbers share one handler, which tells them apart by the number it is called with.
    // Often only one is tested and the rest take the other branch, so a further number registered
    // here would act like the untested one.
    SetCommand(371, GetPlayerText, "o");
    SetCommand(548, GetPlayerCharacter, "");
    SetCommand(549, GetPlayerCharacter, "");
    SetCommand(380, GetFactionMember, "oi");
    SetCommand(381, GetFactionMember, "oi");
    SetCommand(572, AddToParty, "oo");
    SetCommand(573, RemoveFromParty, "o");
    SetCommand(372, SetLikes, "oo");
    SetCommand(373, SetLikes, "oo");
    SetCommand(374, SendServerText, "os");
    SetCommand(525, FloatingText, "io|i");
    SetCommand(526, FloatingText, "so|i");
    SetCommand(563, SendToGameMasters, "s");
    SetCommand(421, QuickChat, "io");
    SetCommand(386, SetMapNoteEnabled, "oi");
    SetCommand(504, PlayerInterface, "oi");
    SetCommand(521, PlayerInterface, "oii");
    SetCommand(388, PopUpPanel, "oi");
    SetCommand(554, PopUpPanel, "oiiis");
    SetCommand(692, SetCutsceneMode, "oi|i");
    SetCommand(781, GetCutsceneMode, "|o");
    SetCommand(695, Fade, "o|f");
    SetCommand(696, Fade, "o|f");
    SetCommand(697, Fade, "o");
    SetCommand(698, Fade, "o");
    SetCommand(516, SendAreaLights, "o");
    SetCommand(378, OpenStore, "oo|ii");
    SetCommand(474, SendToServer, "os|ssi");
    SetCommand(565, DropPlayer, "o");
    SetCommand(509, ServerRequest, "s");
    SetCommand(564, ServerRequest, "s");
    SetCommand(557, ServerRequest, "");
    SetCommand(719, ServerRequest, "o");
    // Auto-save has no case of its own in ServerRequest and is reached through its default branch.
    SetCommand(512, ServerRequest, "");
}
