// Commands that put a new object into an area from a blueprint, destroy an object after a delay,
// start a conversation and name the player partner of the current one.
#include <memory>
#include <type_traits>

#include "gamerules/qdgameobject.h"
#include "gamerules/qdworldtimer.h"
#include "scriptvm/virtualmachine.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/qdsplayer.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsdialog.h"
#include "serverobject/qdslocation.h"
#include "serverobject/qdsobject.h"
#include "serverobject/serveraimaster.h"
#include "serverscript/qdsscriptcommands.h"
#include "serverworld/qdsitem.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdsstore.h"
#include "serverworld/qdswaypoint.h"
#include "tavbase/resref.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"

namespace qdsscriptcommands_create {

using Commands = CQDSScriptCommands;
constexpr uint32_t kInvalid = CQDSScriptCommands::kInvalidObject;

// These are the values a script passes as the kind. CreateObject answers any other value with the
// invalid id.
constexpr int32_t kKindCreature = 1;
constexpr int32_t kKindItem = 2;
constexpr int32_t kKindWaypoint = 32;
constexpr int32_t kKindPlaceable = 64;
constexpr int32_t kKindStore = 128;
// The effect that makes a new creature appear with its entrance animation.
constexpr uint16_t kEffectAppear = 81;
// How far from the location a new creature may be moved to stand.
constexpr float kStandingSearch = 20.0f;
constexpr int32_t kIdleAnimation = 1;

int32_t PushObject(Commands* a_pCommands, uint32_t a_oidValue)
{
    return a_pCommands->GetVM()->PushObject(a_oidValue) != 0 ? Commands::kOk : Commands::kPushFailed;
}

void LogLine(const CTavString& a_sLine)
{
    // Without the base object or its debug log the line is dropped, so callers need no check of
    // their own.
    if (g_pTavBase != nullptr && g_pTavBase->m_pDebug != nullptr) {
        g_pTavBase->m_pDebug->WriteToLogFile(a_sLine);
    }
}

// 238: the partner of the caller's conversation while one participant at least is in it.
int32_t GetPCSpeaker(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t /*a_nArguments*/)
{
    CQDSObject* l_pCaller = a_pCommands->GetCaller();
    uint32_t l_oidPartner = kInvalid;
    // The tests run left to right, each guarding the next. If one fails the invalid id is still
    // pushed, because the script expects a result on its stack.
    if (l_pCaller != nullptr && l_pCaller->m_pDialog != nullptr && l_pCaller->m_pDialog->GetPlayerCount() > 0) {
        l_oidPartner = l_pCaller->m_pDialog->GetPartnerId();
    }
    return PushObject(a_pCommands, l_oidPartner);
}

// 241: the AI master destroys the object when the delay is over; nothing is checked before.
int32_t DestroyObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    uint32_t l_oidObject = kInvalid;
    float l_fSeconds = 0.0f;
    // With one argument the delay stays at 0 seconds, and the destruction still goes through the
    // AI master's queue instead of happening here.
    if (!a_pCommands->GetVM()->PopObject(l_oidObject) ||
        (a_nArguments == 2 && !a_pCommands->GetVM()->PopFloat(l_fSeconds))) {
        return Commands::kPopFailed;
    }
    CServerTavApp* l_pApp = GetServerTavApp();
    CServerAIMaster* l_pMaster = l_pApp != nullptr ? l_pApp->GetServerAIMaster() : nullptr;
    CQDWorldTimer* l_pTimer = l_pApp != nullptr ? l_pApp->GetWorldTimer() : nullptr;
    // If the AI master or the timer is missing, nothing is queued and the command still returns
    // kOk.
    if (l_pMaster != nullptr && l_pTimer != nullptr) {
        // The delay is handed over in two parts, whole days and time of day, both worked out from
        // the same number of seconds. The script's own object is named as the source of the event.
        l_pMaster->AddEventAfterDelay(l_pTimer->ConvertSecondsToDays(l_fSeconds),
                                      l_pTimer->ConvertSecondsToTimeOfDay(l_fSeconds), a_pCommands->m_oidObjectRunScript,
                                      l_oidObject, QD_AI_EVENT_DESTROY, nullptr);
    }
    return Commands::kOk;
}

// Every player whose creature stands in the waypoint's area learns its map note.
void SendMapNote(CQDSWaypoint* a_pWaypoint)
{
    CServerTavApp* l_pApp = GetServerTavApp();
    CQDSMessage* l_pMessage = l_pApp != nullptr ? l_pApp->GetQDSMessage() : nullptr;
    if (l_pMessage == nullptr) {
        return;
    }
    CTavLinkedList<CQDSPlayer>& l_players = l_pApp->GetPlayerList();
    // The position advances in the loop header, so players skipped by the tests below do not stall
    // the walk.
    for (TavListPos l_pos = l_players.GetHeadPos(); l_pos != nullptr; l_players.GetNext(l_pos)) {
        CQDSPlayer* l_pPlayer = l_players.GetAtPos(l_pos);
        CQDSObject* l_pObject = l_pPlayer != nullptr ? Commands::GetWorldObject(l_pPlayer->m_nGameObjectId) : nullptr;
        // This compares against the waypoint's own area id, which is why CreatePlain sends the
        // note after it has added the waypoint to the area.
        if (l_pObject != nullptr && l_pObject->m_oidArea == a_pWaypoint->m_oidArea) {
            l_pMessage->SendMapNote(l_pPlayer->m_nPlayerId, a_pWaypoint->m_idSelf, a_pWaypoint->m_vPosition[0],
                                    a_pWaypoint->m_vPosition[1], a_pWaypoint->m_vPosition[2], a_pWaypoint->m_sMapNote,
                                    a_pWaypoint->m_bMapNoteEnabled);
        }
    }
}

// A new creature from the blueprint at the location; its id, or the invalid id.
uint32_t CreateCreature(Commands* a_pCommands, const CResRef& a_cTemplate, const CQDSLocation& a_location,
                        CQDSArea* a_pArea, int32_t a_bAppear, const CTavString& a_sTag)
{
    auto* l_pCreature = new CQDSCreature(kInvalid, 1);
    // Until the blueprint has loaded, the object belongs to this function and is deleted on
    // failure. After that it is placed in the area and no longer freed here.
    if (l_pCreature->LoadFromTemplate(a_cTemplate, a_sTag) == 0) {
        delete l_pCreature;
        return kInvalid;
    }
    l_pCreature->SetOrientation(a_location.m_vOrientation[0], a_location.m_vOrientation[1], a_location.m_vOrientation[2]);
    float l_vPoint[3] = {a_location.m_vPosition[0], a_location.m_vPosition[1], a_location.m_vPosition[2]};
    float l_vFound[3] = {l_vPoint[0], l_vPoint[1], l_vPoint[2]};
    // A result of 0 keeps the requested point, so the creature is created even when no standing
    // place is found within the search distance.
    if (a_pArea->FindNearestWalkablePoint(l_vPoint, kStandingSearch, l_vFound) != 0) {
        l_vPoint[0] = l_vFound[0];
        l_vPoint[1] = l_vFound[1];
        l_vPoint[2] = l_vFound[2];
    }
    // The height is taken after the move, since the old one belongs to the old point. If a request
    // at x 10, y 10 is moved to x 12, y 10, the height is worked out at 12, 10.
    l_vPoint[2] = a_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
    if (a_bAppear != 0) {
        auto* l_pEffect = new CGameEffect(1);
        l_pEffect->m_nType = kEffectAppear;
        l_pEffect->SetCreator(a_pCommands->m_oidObjectRunScript);
        // Applied before AddToArea, so the creature already carries the effect when it enters the
        // area. The effect is handed over and not deleted here.
        l_pCreature->ApplyEffect(l_pEffect, 0, 0);
    }
    l_pCreature->AddToArea(a_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
    return l_pCreature->m_idSelf;
}

// Shared by items, waypoints, placeables and stores. Unlike CreateCreature it makes no search for
// a standing place and no height correction: the object goes exactly where the location says.
template <class T>
uint32_t CreatePlain(const CTavString& a_sTemplate, const CQDSLocation& a_location, CQDSArea* a_pArea,
                     const CTavString& a_sTag)
{
    auto* l_pObject = new T();
    if (l_pObject->LoadFromTemplate(a_sTemplate, a_sTag) == 0) {
        delete l_pObject;
        return kInvalid;
    }
    // Points into the caller's location, which CreateObject keeps alive until the command returns.
    const float* l_v = a_location.m_vPosition;
    l_pObject->SetPosition(l_v[0], l_v[1], l_v[2], 0);
    l_pObject->SetOrientation(a_location.m_vOrientation[0], a_location.m_vOrientation[1], a_location.m_vOrientation[2]);
    l_pObject->AddToArea(a_pArea, l_v[0], l_v[1], l_v[2], 1);
    // Decided at compile time, so the other types need no map note members. The same holds for the
    // trap test below.
    if constexpr (std::is_same_v<T, CQDSWaypoint>) {
        if (l_pObject->m_bHasMapNote != 0) {
            SendMapNote(l_pObject);
        }
    }
    if constexpr (std::is_same_v<T, CQDSPlaceable>) {
        if (l_pObject->m_bTrapped != 0) {
            // The area's trap list holds ids, so a trapped placeable is entered under its own id
            // once it has been added to the area.
            a_pArea->m_aTrapObjects.Add(l_pObject->m_idSelf);
        }
    }
    return l_pObject->m_idSelf;
}

// 243: a new object of the kind from the blueprint (its name cut to a resource name) at the
// location; the invalid id when nothing was made.
int32_t CreateObject(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CVirtualMachine* l_pVM = a_pCommands->GetVM();
    int32_t l_nKind = 0;
    CTavString l_sTemplate;
    void* l_pData = nullptr;
    int32_t l_bAppear = 0;
    CTavString l_sTag;
    if (!l_pVM->PopInteger(l_nKind) || !l_pVM->PopString(l_sTemplate)) {
        return Commands::kPopFailed;
    }
    if (!l_pVM->PopEngineStructure(Commands::STRUCTURE_LOCATION, l_pData)) {
        return Commands::kPopFailed;
    }
    // From here the location is freed on every return, including a failed pop of an optional
    // argument. The returns above come before there is a location to free.
    std::unique_ptr<CQDSLocation> l_pLocation(static_cast<CQDSLocation*>(l_pData));
    // The optional arguments depend on position: a call with four gives the appear flag and leaves
    // the tag empty, so a script that wants a tag must pass the flag as well.
    if ((a_nArguments > 3 && !l_pVM->PopInteger(l_bAppear)) || (a_nArguments > 4 && !l_pVM->PopString(l_sTag))) {
        return Commands::kPopFailed;
    }
    CQDGameObject* l_pAreaObject = Commands::GetObject(l_pLocation->m_oidArea);
    CQDSArea* l_pArea = l_pAreaObject != nullptr ? l_pAreaObject->AsServerArea() : nullptr;
    // A location whose area id finds nothing, or finds something other than an area, ends here
    // before any object is allocated.
    if (l_pArea == nullptr) {
        return PushObject(a_pCommands, kInvalid);
    }
    // The name goes through the resource name type first, so the creature loader, the string
    // loaders and the log line all work with the same cut form.
    const CResRef l_cTemplate(l_sTemplate);
    const CTavString l_sName = l_cTemplate.GetResRefStr();
    uint32_t l_oidNew = kInvalid;
    switch (l_nKind) {
    case kKindCreature: l_oidNew = CreateCreature(a_pCommands, l_cTemplate, *l_pLocation, l_pArea, l_bAppear, l_sTag); break;
    // The appear flag has no effect on this kind or the ones below; CreateCreature alone receives
    // it.
    case kKindItem: l_oidNew = CreatePlain<CQDSItem>(l_sName, *l_pLocation, l_pArea, l_sTag); break;
    case kKindWaypoint: l_oidNew = CreatePlain<CQDSWaypoint>(l_sName, *l_pLocation, l_pArea, l_sTag); break;
    case kKindPlaceable: l_oidNew = CreatePlain<CQDSPlaceable>(l_sName, *l_pLocation, l_pArea, l_sTag); break;
    case kKindStore: l_oidNew = CreatePlain<CQDSStore>(l_sName, *l_pLocation, l_pArea, l_sTag); break;
    // Returns directly, so an unknown kind does not reach the log line about a blueprint that did
    // not load.
    default: return PushObject(a_pCommands, kInvalid);
    }
    if (l_oidNew == kInvalid) {
        LogLine(CTavString("Script object creation: blueprint \"") + l_sName + CTavString("\" did not load\n"));
    }
    return PushObject(a_pCommands, l_oidNew);
}

// The creature side of a conversation's start: its player's panels close, it stands idle and
// faces the other.
void TurnToConversation(CQDSCreature* a_pCreature, uint32_t a_oidOther, bool a_bClearActions)
{
    // Used for both sides of a conversation. The action queue is cleared only on request:
    // ActionStartConversation asks for it for the speaker and leaves the partner's queue alone.
    a_pCreature->CloseDistantInteractions(0);
    if (a_bClearActions) {
        a_pCreature->ClearAllActions();
    }
    a_pCreature->SetAnimation(kIdleAnimation);
    a_pCreature->SetConversationPartner(a_oidOther);
}

// 255: the caller starts a conversation with the partner (by default the one of its last dialog
// event); 1 when it started.
int32_t ActionStartConversation(Commands* a_pCommands, int32_t /*a_nCommand*/, int32_t a_nArguments)
{
    CTavString l_sDialog;
    uint32_t l_oidPartner = kInvalid;
    // The partner is taken only when the call carries it, never a cell past the call's arguments.
    if (a_nArguments >= 1 && (!a_pCommands->GetVM()->PopString(l_sDialog) ||
                              (a_nArguments >= 2 && !a_pCommands->GetVM()->PopObject(l_oidPartner)))) {
        return Commands::kPopFailed;
    }
    CQDSObject* l_pSpeaker = a_pCommands->GetCaller();
    if (l_pSpeaker == nullptr) {
        return a_pCommands->GetVM()->PushInteger(0) != 0 ? Commands::kOk : Commands::kPushFailed;
    }
    // Applies when the argument is left out and also when the script passes the invalid id.
    if (l_oidPartner == kInvalid) {
        l_oidPartner = l_pSpeaker->m_oidLastSpeaker;
    }
    CQDSObject* l_pPartner = Commands::GetWorldObject(l_oidPartner);
    if (l_pPartner == nullptr) {
        return a_pCommands->GetVM()->PushInteger(0) != 0 ? Commands::kOk : Commands::kPushFailed;
    }
    // Both sides are turned before the start is attempted, so the partner links set here have to
    // be undone below if it fails.
    if (CQDSCreature* l_pCreature = l_pPartner->AsServerCreature()) {
        TurnToConversation(l_pCreature, l_pSpeaker->m_idSelf, false);
    }
    if (CQDSCreature* l_pCreature = l_pSpeaker->AsServerCreature()) {
        TurnToConversation(l_pCreature, l_oidPartner, true);
    }
    // An empty name falls back to the speaker's own dialog, even when the partner is the object
    // that starts the conversation below.
    const CResRef l_cDialog = l_sDialog.IsEmpty() ? l_pSpeaker->GetDialogResRef() : CResRef(l_sDialog);
    const int32_t l_nFirst = l_pSpeaker->m_nConversationFlag1;
    int32_t l_nSecond = l_pSpeaker->m_nConversationFlag2;
    // The second flag is read and then reset to -1, so a value set on the speaker lasts for one
    // attempt, whether or not it succeeds. The first flag is left as it is.
    l_pSpeaker->m_nConversationFlag2 = -1;
    CServerTavApp* l_pApp = GetServerTavApp();
    // Without the server application the partner counts as a non-player and the second branch is
    // taken.
    const bool l_bPlayerPartner = l_pApp != nullptr && l_pApp->GetPlayerByObjectId(l_oidPartner) != nullptr;
    int l_bStarted = 0;
    if (l_bPlayerPartner) {
        // With a player as partner, the speaker starts the conversation. A second flag of -1 means
        // unset and becomes 1, while a stored 0 is passed as 0.
        l_bStarted = l_pSpeaker->StartConversation(l_oidPartner, l_cDialog, l_nFirst, l_nSecond == -1 ? 1 : l_nSecond);
    } else {
        // The roles are swapped here: the partner starts the conversation with the speaker as the
        // other side. The stored second flag is not used and 0 is passed instead.
        l_bStarted = l_pPartner->StartConversation(l_pSpeaker->m_idSelf, l_cDialog, l_nFirst, 0);
    }
    // Only the partner links are taken back. The speaker's cleared actions and the closed panels
    // are not restored.
    if (l_bStarted == 0) {
        l_pSpeaker->SetConversationPartner(kInvalid);
        l_pPartner->SetConversationPartner(kInvalid);
    }
    return a_pCommands->GetVM()->PushInteger(l_bStarted != 0 ? 1 : 0) != 0 ? Commands::kOk : Commands::kPushFailed;
}

}  // namespace qdsscriptcommands_create

void CQDSScriptCommands::InitializeCreateCommands()
{
    using namespace qdsscriptcommands_create;
    // Optional arguments follow the bar, and each handler compares a_nArguments with the position
    // of its own. The last signature has no required argument, so its handler must accept a call
    // with none.
    SetCommand(238, GetPCSpeaker, "");
    SetCommand(241, DestroyObject, "o|f");
    SetCommand(243, CreateObject, "is2|is");
    SetCommand(255, ActionStartConversation, "|so");
}
