// Player admission and departure, the per-frame player update, the move into an area and the
// player lookups of the server's internal object.
//
// Admission makes one client object per role of the connection: an administrator object in the
// administrator list, a game master or player object in the player list. The player of a game
// hosted by this program is administrator and player at once, so one connection id may stand in
// both lists, but never twice in one.
#include <string>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdplayoptions.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscharacterfiles.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/qdscriptevent.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsdoor.h"
#include "serverworld/qdsencounter.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplaceable.h"
#include "serverworld/qdstrigger.h"
#include "tavbase/tavbase.h"
#include "tavbase/tavdebug.h"
#include "tavbase/tavresman.h"
#include "tavbase/tavtimers.h"

namespace server_players {

// Keeps the server's two client lists in step with its connections and does the work that falls
// due per player. AddPlayer handles joining and leaving alike; a leaving player passes through
// RemovePlayerFromGame, which takes the creature out of the world, before UnlinkPlayer and the
// delete. UpdatePlayers walks the player list within a time budget and hands each entry to
// SendPlayerUpdate, and m_nLastUpdateTime tells it whether anything was sent. The lookups walk the
// same list, so they find a player from admission until the unlinking. Departures also feed the
// shut-down: they shorten the list of awaited players and can start the procedure.
constexpr uint64_t kUpdateInterval = 200000;
// Used while the network layer still has frames waiting: 400000 microseconds means two and a half
// updates a second instead of five, so a backlog is not fed at the full rate.
constexpr uint64_t kBusyUpdateInterval = 400000;
constexpr float kWalkableSearch = 20.0f;
constexpr uint32_t kEventPlayerLeaving = 15;
constexpr uint32_t kEventPlayerLeft = 36;

// Falls back to a timer object of its own when the base or its timers do not exist. The result is
// in microseconds, the unit of the intervals above and of m_nLastUpdateTime.
uint64_t NowMicroseconds()
{
    if (g_pTavBase != nullptr && g_pTavBase->m_pTimers != nullptr) {
        return g_pTavBase->m_pTimers->GetMicroseconds();
    }
    CTavTimers l_timers;
    return l_timers.GetMicroseconds();
}

// Gives null both for a missing object and for one that is no creature, so callers need a single
// test.
CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

}  // namespace server_players

// Sends the whole listing as text, not the change, so it has to be called after the player list
// was altered.
void CServerTavAppInternal::SendPlayerListingToAdmins()
{
    if (m_pMessage != nullptr) {
        m_pMessage->SendAdminReply(kNetTargetAdministrators,
                                   CTavString("ServerStatus.PlayerList ") + GetPlayerListing());
    }
}

// Hands a script event to the AI master with the module as its target and no delay. Without an AI
// master or a module there is nobody to run it, and the event is dropped silently.
void CServerTavAppInternal::QueueModuleEvent(uint32_t a_nEventType, uint32_t a_nObjectId, uint32_t a_nCallerId)
{
    if (m_pAIMaster == nullptr || GetModule() == nullptr) {
        return;
    }
    auto* l_pEvent = new CQDScriptEvent;
    l_pEvent->m_nType = a_nEventType;
    l_pEvent->SetObject(0, a_nObjectId);
    // A result of 0 means the event was not queued and still belongs to this method, which must
    // free it; after any other result it must not be touched here.
    if (m_pAIMaster->AddEventAfterDelay(0, 0, a_nCallerId, m_nModuleId, QD_AI_EVENT_SCRIPT_EVENT, l_pEvent) == 0) {
        delete l_pEvent;
    }
}

// Takes the entry out of the list but does not delete the player; that stays with the caller.
// Players must leave m_lstPlayers through here, because m_pPlayerCursor may stand on the entry and
// would otherwise point at a removed node.
void CServerTavAppInternal::UnlinkPlayer(TavListPos a_pPos)
{
    if (m_pPlayerCursor == a_pPos) {
        m_lstPlayers.GetNext(m_pPlayerCursor);
    }
    m_lstPlayers.Remove(a_pPos);
}

// Called for both directions: a_bJoined set admits the connection, clear removes it. The network
// layer also calls it from inside DisconnectPlayer, so a departure can run nested in
// ShutDownServer, and the player list may change under any caller that disconnects somebody.
void CServerTavAppInternal::AddPlayer(int32_t a_nPlayerId, int a_bJoined, int a_bSameProcess)
{
    CNetworkPlayerInfo* l_pInfo = m_pNetworkLayer != nullptr ? m_pNetworkLayer->GetPlayerInfo(a_nPlayerId) : nullptr;
    const CTavString l_sTime = TimeStamp();
    // The name as the peer sent it; the log shows it with its control characters escaped, so
    // that no name can end a line and forge the next.
    const CTavString l_sName = CTavDebug::LoggableText(l_pInfo != nullptr ? l_pInfo->m_sName : CTavString(), 255);
    // The connection's identification in the join lines: its player id.
    CTavString l_sIdent;
    l_sIdent.Format("%d", a_nPlayerId);
    CTavString l_sLine;

    if (a_bJoined) {
        // A connection without a record has no roles to admit it by. The departure below carries
        // on without one, as it still has the traffic profile and the awaited list to tidy.
        if (l_pInfo == nullptr) {
            return;
        }
        const uint32_t l_nLanguage = l_pInfo->m_nLanguage;
        if (l_pInfo->m_bIsAdministrator) {
            // A stale object of the same connection goes first: one object per id and list.
            if (CQDSClient* l_pStale = GetClientObject(a_nPlayerId, 2)) {
                TavListPos l_pPos = m_lstAdmins.GetHeadPos();
                while (l_pPos != nullptr && m_lstAdmins.GetAtPos(l_pPos) != l_pStale) {
                    m_lstAdmins.GetNext(l_pPos);
                }
                m_lstAdmins.Remove(l_pPos);
                delete l_pStale;
            }
            m_lstAdmins.AddHead(new CQDSServerAdmin(a_nPlayerId, l_nLanguage));
            l_sLine.Format("[%s] %s [%s] (%s) Joined as Server Admin %i\n", l_sTime.CStr(), l_sName.CStr(),
                           m_pNetworkLayer->GetPlayerAddress(a_nPlayerId).CStr(), l_sIdent.CStr(),
                           m_lstAdmins.Count());
            Log(l_sLine);
        }
        // Not an else of the administrator case: the player of a hosted game has both roles and
        // gets an object in each list.
        if (l_pInfo->m_bIsGameMaster || l_pInfo->m_bIsPlayer) {
            TavListPos l_pPos = m_lstPlayers.GetHeadPos();
            while (l_pPos != nullptr) {
                CQDSPlayer* l_pStale = m_lstPlayers.GetAtPos(l_pPos);
                if (l_pStale != nullptr && l_pStale->m_nPlayerId == a_nPlayerId) {
                    // The stale player's creature has to leave the world before its object is
                    // deleted, exactly as in a departure; deleting alone would leave the creature
                    // in its area and faction.
                    RemovePlayerFromGame(l_pStale);
                    UnlinkPlayer(l_pPos);
                    delete l_pStale;
                    break;
                }
                m_lstPlayers.GetNext(l_pPos);
            }
            CQDSPlayer* l_pPlayer = nullptr;
            if (l_pInfo->m_bIsGameMaster) {
                l_pPlayer = new CQDSDungeonMaster(a_nPlayerId);
            } else {
                l_pPlayer = new CQDSPlayer(a_nPlayerId);
                // Marks the player who runs in the server's own process. The departure of such a
                // player ends the game, and game masters do not get the mark here.
                l_pPlayer->m_bIsPrimaryPlayer = a_bSameProcess ? 1 : 0;
            }
            l_pPlayer->m_nLanguage = l_nLanguage;
            // New entries go to the head, so the walks from the head meet the latest arrival
            // first. The count logged below already includes this one: the first to join is logged
            // as 1.
            m_lstPlayers.AddHead(l_pPlayer);
            if (l_pInfo->m_bIsGameMaster) {
                SendPlayerListingToAdmins();
                l_sLine.Format("[%s] %s (%s) Joined as Game Master %i\n", l_sTime.CStr(), l_sName.CStr(),
                               l_sIdent.CStr(), m_lstPlayers.Count());
            } else {
                l_sLine.Format("[%s] %s (%s) Joined as Player %i\n", l_sTime.CStr(), l_sName.CStr(), l_sIdent.CStr(),
                               m_lstPlayers.Count());
            }
            Log(l_sLine);
        }
        SendPlayerListingToAdmins();
        StartTrafficProfile(a_nPlayerId, l_sName);
        return;
    }

    // Departure.
    bool l_bRemoved = false;
    bool l_bPrimary = false;
    // The roles come from the connection's record, so it must still exist when the departure is
    // reported. With no record both lists stay as they are.
    if (l_pInfo != nullptr && l_pInfo->m_bIsAdministrator) {
        TavListPos l_pPos = m_lstAdmins.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSClient* l_pAdmin = m_lstAdmins.GetAtPos(l_pPos);
            if (l_pAdmin != nullptr && l_pAdmin->m_nPlayerId == a_nPlayerId) {
                m_lstAdmins.Remove(l_pPos);
                delete l_pAdmin;
                break;
            }
            m_lstAdmins.GetNext(l_pPos);
        }
        if (g_pAppManager != nullptr) {
            g_pAppManager->ReleaseConnectionSlot(a_nPlayerId);
        }
        l_sLine.Format("[%s] %s Left as a Server Admin (%i SA's left)\n", l_sTime.CStr(), l_sName.CStr(),
                       m_lstAdmins.Count());
        Log(l_sLine);
    }
    if (l_pInfo != nullptr && (l_pInfo->m_bIsGameMaster || l_pInfo->m_bIsPlayer)) {
        TavListPos l_pPos = m_lstPlayers.GetHeadPos();
        while (l_pPos != nullptr) {
            CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
            if (l_pPlayer != nullptr && l_pPlayer->m_nPlayerId == a_nPlayerId) {
                // Runs while the player is still in the list, and before the delete, because it
                // reads the player's creature and saves the character.
                RemovePlayerFromGame(l_pPlayer);
                UnlinkPlayer(l_pPos);
                // The message reads the server option on showing game masters itself.
                if (m_pMessage != nullptr) {
                    m_pMessage->SendPlayerListRemove(kNetTargetPlayers, a_nPlayerId);
                    m_pMessage->SendPlayerListRemove(kNetTargetGameMasters, a_nPlayerId);
                    m_pMessage->SendDMPartyBarRefreshTo(kNetTargetGameMasters);
                }
                // Copied out before the delete, since the shut-down it may cause starts only after
                // all lists are in order.
                l_bPrimary = l_pPlayer->m_bIsPrimaryPlayer != 0;
                l_bRemoved = true;
                delete l_pPlayer;
                break;
            }
            m_lstPlayers.GetNext(l_pPos);
        }
        if (g_pAppManager != nullptr) {
            g_pAppManager->ReleaseConnectionSlot(a_nPlayerId);
        }
        l_sLine.Format(l_pInfo->m_bIsGameMaster ? "[%s] %s Left as a Game Master (%i players left)\n"
                                                : "[%s] %s Left as a Player (%i players left)\n",
                       l_sTime.CStr(), l_sName.CStr(), m_lstPlayers.Count());
        Log(l_sLine);
    }
    EndTrafficProfile(a_nPlayerId);
    // Started after the player is unlinked, so that the procedure neither warns nor awaits
    // somebody who is gone. If a shut-down is already running, the call returns at once.
    if (l_bPrimary) {
        Log(CTavString("Primary player removed. Shutting down\n"));
        ShutDownServer(1, 0);
    }
    // Strikes the leaver from those the shut-down waits for. An id stands there once, so the walk
    // may stop at the first match, which also spares it from going on over a list that just
    // shrank.
    for (int32_t i = 0; i < m_lstShutdownWaiters.num; ++i) {
        if (m_lstShutdownWaiters[i] == a_nPlayerId) {
            m_lstShutdownWaiters.RemoveAt(i);
            if (m_lstShutdownWaiters.num == 0) {
                // With nobody left to wait for, the rest of the countdown is cut to one
                // microsecond, so the next check that sees more than that elapsed ends the wait.
                // Zero would not do: it means that no countdown is armed.
                m_nShutdownCountdown = 1;
            }
            break;
        }
    }
    // Reloads only when this very call removed a player and the list is now empty. An
    // administrator leaving an empty server, or a departure with no matching player, does not
    // cause a load.
    if (IsDedicatedServer() && m_bReloadModuleWhenEmpty && l_bRemoved && m_lstPlayers.Count() == 0 &&
        !m_sLastModuleName.IsEmpty()) {
        LoadModule(m_sLastModuleName, m_bLastModuleWasSavedGame ? 1 : 0, nullptr);
    }
}

// Takes the player's creature out of conversation, combat, area and faction and saves it, but
// deletes neither the player nor the creature. A player without a creature has nothing to undo.
// AddPlayer calls it for real departures and for stale entries alike.
void CServerTavAppInternal::RemovePlayerFromGame(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = server_players::AsCreature(a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr);
    if (l_pCreature == nullptr) {
        return;
    }
    l_pCreature->EndConversation();
    // Both flags must agree: the player's says the cutscene was entered, the creature's that its
    // changes are still in force. Only the creature's flag is cleared, so the player's can still
    // be tested further down.
    if (a_pPlayer->m_bCutsceneMode && l_pCreature->m_bCutsceneMode != 0) {
        // A player who leaves in a cutscene gets back what the cutscene changed.
        l_pCreature->RestoreCutscenePlot();
        l_pCreature->m_bCutsceneMode = 0;
    }

    // The character list names the master of a possessed familiar.
    CQDSCreature* l_pMaster =
        l_pCreature->m_oidMaster != QD_OBJECT_INVALID ? GetCreatureById(l_pCreature->m_oidMaster) : nullptr;
    // For a possessed familiar the others' lists hold the master, so the removal must carry the
    // master's id; for a creature with some other master its own id goes out.
    const uint32_t l_nListedId =
        l_pMaster != nullptr && l_pCreature->GetIsPossessedFamiliar() ? l_pMaster->m_idSelf : l_pCreature->m_idSelf;
    TavListPos l_pPos = m_lstPlayers.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSPlayer* l_pOther = m_lstPlayers.GetAtPos(l_pPos);
        // Steps on before the entry is used, so the walk no longer depends on it.
        m_lstPlayers.GetNext(l_pPos);
        if (l_pOther != nullptr && l_pOther->m_bWantsCharacterList && m_pMessage != nullptr) {
            m_pMessage->SendPlayCharacterEntry(static_cast<uint32_t>(l_pOther->m_nPlayerId), l_nListedId, 0);
        }
    }

    // From here on everything concerns the master, the character proper. The conversation and
    // cutscene above were ended on the creature the player actually controlled.
    if (l_pMaster != nullptr) {
        l_pCreature = l_pMaster;
    }
    l_pCreature->DismissAssociates();
    l_pCreature->CloseDistantInteractions(0);
    l_pCreature->UpdateInvitations(1);
    l_pCreature->SetCombatMode(0, 1);
    // Saved while the creature still has its area and faction; both are taken away below.
    a_pPlayer->SaveServerCharacter(0);
    // The two events differ in their parts: this one names the creature as its object and the
    // player id as caller, and is queued before the area is left. The last one has no object and
    // gives the creature as caller.
    QueueModuleEvent(server_players::kEventPlayerLeaving, l_pCreature->m_idSelf,
                     static_cast<uint32_t>(a_pPlayer->m_nPlayerId));
    // Tests the player's flag, which the cutscene branch above left alone: somebody who leaves in
    // a cutscene drops nothing.
    if (!a_pPlayer->m_bCutsceneMode) {
        a_pPlayer->DropTurd();
    }
    if (l_pCreature->GetArea() != nullptr) {
        l_pCreature->RemoveFromArea();
    }
    CQDSFaction* l_pFaction =
        m_pFactionManager != nullptr ? m_pFactionManager->GetFaction(l_pCreature->GetFactionId()) : nullptr;
    if (l_pFaction != nullptr) {
        l_pFaction->Leave(l_pCreature->m_idSelf, false);
    }
    l_pCreature->SaveLostItems();
    QueueModuleEvent(server_players::kEventPlayerLeft, QD_OBJECT_INVALID, l_pCreature->m_idSelf);
}

// Uses the area and position the creature already carries as its wish, so those must be set first.
// If the area does not exist the creature is not placed, but its associates, perception and
// exploration are still brought up to date.
void CServerTavAppInternal::MovePlayerToArea(CQDSPlayer* a_pPlayer)
{
    CQDSCreature* l_pCreature = server_players::AsCreature(a_pPlayer != nullptr ? a_pPlayer->GetCreature() : nullptr);
    if (l_pCreature == nullptr) {
        return;
    }
    if (CQDSArea* l_pArea = GetAreaById(l_pCreature->m_oidDesiredArea)) {
        const float* l_vDesired = l_pCreature->m_vDesiredAreaPosition;
        float l_vPoint[3];
        // With pathfinding data the search can take the creature itself into account; without it
        // the area's plain search is used. Both fill l_vPoint, which counts only when a point was
        // found.
        const int l_bFound =
            l_pCreature->m_pPathfindInfo != nullptr
                ? l_pArea->FindNearestWalkablePoint(l_vDesired[0], l_vDesired[1], l_vDesired[2],
                                                    server_players::kWalkableSearch,
                                                    l_pCreature->m_pPathfindInfo.get(), 0, l_vPoint)
                : l_pArea->FindNearestWalkablePoint(l_vDesired, server_players::kWalkableSearch, l_vPoint);
        // No walkable point within 20 units: the wanted position is taken as it stands, because
        // the creature has to end up somewhere in the area.
        if (!l_bFound) {
            l_vPoint[0] = l_vDesired[0];
            l_vPoint[1] = l_vDesired[1];
            l_vPoint[2] = l_vDesired[2];
        }
        l_pCreature->SetPosition(l_vPoint[0], l_vPoint[1], l_vPoint[2], 1);
        l_pCreature->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
    }
    l_pCreature->PlaceAssociates();
    l_pCreature->UpdatePerceptionList();
    const bool l_bPlayerCharacter = l_pCreature->m_pStats != nullptr && l_pCreature->m_pStats->m_bIsPC != 0;
    if (l_bPlayerCharacter || l_pCreature->GetIsPossessedFamiliar()) {
        l_pCreature->UpdateExploration();
    }
}

// Sends one player what is due and keeps the client's idea of its controlled object current.
// a_bForce skips the interval but not the login test, so a player who is not ready gets nothing
// either way. m_nLastUpdateTime changes only when something fell due, which UpdatePlayers relies
// on.
void CServerTavAppInternal::SendPlayerUpdate(CQDSPlayer* a_pPlayer, int a_bForce, uint64_t a_nNow)
{
    if (a_pPlayer == nullptr) {
        return;
    }
    // A forced call may pass 0 for the time. Storing that 0 would make the next regular update
    // count as due at once, so the clock is read instead.
    if (a_bForce && a_nNow == 0) {
        a_nNow = server_players::NowMicroseconds();
    }
    CQDGameObject* l_pObject = a_pPlayer->GetGameObject();
    bool l_bEligible = a_pPlayer->m_nLoginState == CQDSPlayer::LOGIN_IN_GAME;
    // A player still loading is served early once the module information has arrived and the
    // creature has an area to go to; before that there is nothing to describe.
    if (!l_bEligible && a_pPlayer->m_nLoginState == CQDSPlayer::LOGIN_LOADING && a_pPlayer->m_bModuleInfoLoaded) {
        CQDSCreature* l_pCreature = server_players::AsCreature(a_pPlayer->GetCreature());
        l_bEligible = l_pCreature != nullptr && l_pCreature->m_oidDesiredArea != QD_OBJECT_INVALID;
    }
    if (!l_bEligible) {
        return;
    }
    const bool l_bBusy = m_pNetworkLayer != nullptr && m_pNetworkLayer->HasFramesWaiting();
    const uint64_t l_nInterval = l_bBusy ? server_players::kBusyUpdateInterval : server_players::kUpdateInterval;
    // A clock that went backwards counts as due rather than waiting for the old time to return.
    const bool l_bDue = a_nNow < a_pPlayer->m_nLastUpdateTime || a_nNow - a_pPlayer->m_nLastUpdateTime >= l_nInterval;
    CQDSObject* l_pServerObject = l_pObject != nullptr ? l_pObject->AsServerObject() : nullptr;
    const CQDSArea* l_pArea = l_pServerObject != nullptr ? l_pServerObject->GetArea() : nullptr;
    const uint32_t l_nPlayerId = static_cast<uint32_t>(a_pPlayer->m_nPlayerId);
    // For example, after an update at 1000000 the player is due at 1200000, or at 1400000 while
    // frames are waiting; at 1150000 nothing is sent.
    if (a_bForce || l_bDue) {
        if (m_pMessage != nullptr) {
            m_pMessage->SendObjectUpdate(a_pPlayer);
        }
        // The announcement goes out once per change of object: the id is remembered and compared
        // each time. An object without an area is not announced.
        if (l_pObject != nullptr && l_pObject->m_idSelf != a_pPlayer->m_nAnnouncedObjectId && l_pArea != nullptr) {
            if (m_pMessage != nullptr) {
                m_pMessage->SendControlledObject(l_nPlayerId, l_pObject->m_idSelf);
                m_pMessage->SendQuickbar(a_pPlayer, 0, 1);
            }
            a_pPlayer->m_nAnnouncedObjectId = l_pObject->m_idSelf;
        }
        a_pPlayer->m_nLastUpdateTime = a_nNow;
    }
    // Not bound to the interval: an object that lost its area is withdrawn at the next call.
    // Forgetting the id also makes the branch above announce the same object again once it has an
    // area.
    if (l_pObject != nullptr && l_pArea == nullptr && a_pPlayer->m_nAnnouncedObjectId != QD_OBJECT_INVALID) {
        a_pPlayer->m_nAnnouncedObjectId = QD_OBJECT_INVALID;
        if (m_pMessage != nullptr) {
            m_pMessage->SendControlledObject(l_nPlayerId, QD_OBJECT_INVALID);
            m_pMessage->SendQuickbar(a_pPlayer, 0, 1);
        }
        a_pPlayer->m_nLastUpdateTime = a_nNow;
    }
}

// Visits each entry at most once per call. a_nNow must come from the same clock as a_pClock, as
// the time spent is their difference; a null a_pClock means no budget at all.
void CServerTavAppInternal::UpdatePlayers(uint64_t a_nNow, uint64_t a_nBudget, uint64_t (*a_pClock)())
{
    const int32_t l_nCount = m_lstPlayers.Count();
    if (l_nCount <= 0) {
        m_nUpdatePassStart = 0;
        return;
    }
    // The pass begins where the last one stopped, so that the players late in the list are not
    // the ones that wait each time the budget runs out.
    const int32_t l_nStart = m_nUpdatePassStart >= 0 && m_nUpdatePassStart < l_nCount ? m_nUpdatePassStart : 0;
    TavListPos l_pPos = m_lstPlayers.GetHeadPos();
    for (int32_t i = 0; i < l_nStart && l_pPos != nullptr; ++i) {
        m_lstPlayers.GetNext(l_pPos);
    }
    int32_t l_nIndex = l_nStart;
    for (int32_t l_nVisited = 0; l_nVisited < l_nCount; ++l_nVisited) {
        if (l_pPos == nullptr) {
            l_pPos = m_lstPlayers.GetHeadPos();
            l_nIndex = 0;
        }
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
        m_lstPlayers.GetNext(l_pPos);
        ++l_nIndex;
        // The update itself reports nothing, so a changed m_nLastUpdateTime is taken as the sign
        // that something was sent.
        const uint64_t l_nBefore = l_pPlayer != nullptr ? l_pPlayer->m_nLastUpdateTime : 0;
        SendPlayerUpdate(l_pPlayer, 0, a_nNow);
        // Only an update sent takes time worth a look at the clock.
        if (l_pPlayer == nullptr || l_pPlayer->m_nLastUpdateTime == l_nBefore || a_pClock == nullptr) {
            continue;
        }
        const uint64_t l_nClock = a_pClock();
        // The first test keeps a clock that ran backwards from wrapping into a huge difference.
        // With a_nNow at 5000000 and a budget of 1000 the pass stops at 5001000.
        if (l_nClock >= a_nNow && l_nClock - a_nNow >= a_nBudget) {
            // l_nIndex already points at the next entry, so the next pass starts with the first
            // player not reached; past the last one it begins at 0. A pass that finishes leaves
            // the start unchanged.
            m_nUpdatePassStart = l_nIndex < l_nCount ? l_nIndex : 0;
            return;
        }
    }
}

uint32_t CServerTavAppInternal::GetPlayerLanguage(int32_t a_nPlayerId) const
{
    CQDSClient* l_pClient = GetClientObject(a_nPlayerId, 1);
    return l_pClient != nullptr ? l_pClient->m_nLanguage : 0;
}

// Answers -2 when nobody controls the object. The lookup by name below has another failure value,
// so results of the two cannot be tested alike.
int32_t CServerTavAppInternal::GetPlayerIdByObjectId(uint32_t a_nId) const
{
    if (a_nId == QD_OBJECT_INVALID) {
        return -2;
    }
    const CQDSPlayer* l_pPlayer = GetPlayerByObjectId(a_nId);
    return l_pPlayer != nullptr ? l_pPlayer->m_nPlayerId : -2;
}

// The first match from the head wins, so of two characters with one name the player admitted later
// is found. Players without a creature or statistics are passed over.
int32_t CServerTavAppInternal::GetPlayerIdByCharacterName(const CTavString& a_sName) const
{
    TavListPos l_pPos = m_lstPlayers.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSPlayer* l_pPlayer = m_lstPlayers.GetAtPos(l_pPos);
        m_lstPlayers.GetNext(l_pPos);
        CQDSCreature* l_pCreature =
            server_players::AsCreature(l_pPlayer != nullptr ? l_pPlayer->GetCreature() : nullptr);
        if (l_pCreature == nullptr || l_pCreature->m_pStats == nullptr) {
            continue;
        }
        // The name as that player reads it, in the player's language.
        CQDSCreatureStats& r_stats = *l_pCreature->m_pStats;
        CTavString l_sName;
        float l_fSoundLength = 0.0f;
        CombineLocStringsForPlayer(l_pPlayer->m_nPlayerId, r_stats.m_sFirstName, r_stats.m_sLastName, l_sName,
                                   l_fSoundLength, r_stats.m_nGender);
        if (l_sName == a_sName) {
            return l_pPlayer->m_nPlayerId;
        }
    }
    return static_cast<int32_t>(QD_OBJECT_INVALID);
}

// Leaves r_nFaction untouched when it returns false, which covers both an unknown id and an object
// of a kind that has no faction here.
bool CServerTavAppInternal::GetFactionOfObject(uint32_t a_nId, int32_t& r_nFaction) const
{
    CQDGameObject* l_pObject = GetGameObject(a_nId);
    if (l_pObject == nullptr) {
        return false;
    }
    // Creatures take theirs from their statistics; doors, encounters, placeables and triggers keep
    // their own.
    if (CQDSCreature* l_pCreature = l_pObject->AsServerCreature()) {
        r_nFaction = l_pCreature->GetFactionId();
    } else if (CQDSDoor* l_pDoor = l_pObject->AsServerDoor()) {
        r_nFaction = l_pDoor->m_nFactionId;
    } else if (CQDSEncounter* l_pEncounter = l_pObject->AsServerEncounter()) {
        r_nFaction = l_pEncounter->m_nFaction;
    } else if (CQDSPlaceable* l_pPlaceable = l_pObject->AsServerPlaceable()) {
        r_nFaction = l_pPlaceable->m_nFactionId;
    } else if (CQDSTrigger* l_pTrigger = l_pObject->AsServerTrigger()) {
        r_nFaction = l_pTrigger->m_nFaction;
    } else {
        return false;
    }
    return true;
}

// True for a pending save as well as a load, because both use the one request object of the app
// manager.
bool CServerTavAppInternal::IsGameLoadPending() const
{
    return g_pAppManager != nullptr && g_pAppManager->GetLoadSaveRequest()->m_bPending == 1;
}

// Returns true only if something was removed, and leaves the text alone otherwise. Openings and
// closings need not pair up.
bool CServerTavAppInternal::StripColourTokens(CTavString& r_sText)
{
    std::string l_sText = r_sText.CStr();
    if (l_sText.find("<c") == std::string::npos && l_sText.find("</c") == std::string::npos) {
        return false;
    }
    // Searches from the start after each removal, since joining the two halves can form a new
    // token. Openings go first: "<cabc>Hi</c>" becomes "Hi</c>" and then "Hi". Each round removes
    // at least two characters, so the loop ends.
    for (;;) {
        size_t l_nStart = l_sText.find("<c");
        if (l_nStart == std::string::npos) {
            l_nStart = l_sText.find("</c");
        }
        if (l_nStart == std::string::npos) {
            break;
        }
        // An unterminated token ends two characters after its start, never past the text.
        const size_t l_nClose = l_sText.find('>', l_nStart);
        size_t l_nEnd = l_nClose != std::string::npos ? l_nClose : l_nStart + 2;
        // Clamps the end for a token cut off at the end of the text: in "abc<c" the start is 3 and
        // the end would be 5, one past the last character, so it becomes 4 and "abc" remains.
        if (l_nEnd >= l_sText.size()) {
            l_nEnd = l_sText.size() - 1;
        }
        l_sText.erase(l_nStart, l_nEnd - l_nStart + 1);
    }
    r_sText = l_sText.c_str();
    return true;
}

void CServerTavAppInternal::CreateLostAndFoundFolder()
{
    if (g_pTavResMan == nullptr) {
        return;
    }
    // The game client makes no vault of its own at start-up; the folder needs its parent.
    g_pTavResMan->CreateDirectory(CTavString("SERVERVAULT:"));
    CTavString l_sFolder;
    l_sFolder.Format("SERVERVAULT:%s", "lost+found");
    g_pTavResMan->CreateDirectory(l_sFolder);
}
