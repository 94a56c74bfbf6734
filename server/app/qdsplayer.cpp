// The server's player objects: what they control, what they last sent, the records they leave in
// the module, the game master's set-up and possession.
#include "serverapp/qdsplayer.h"

#include <algorithm>

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/servertavapp.h"
#include "serverarea/qdsarea.h"
#include "servercreature/qdscreature.h"
#include "servermessages/qdslastsent.h"
#include "servermessages/qdsmessage.h"
#include "servermodule/qdsmodule.h"
#include "serverobject/gameeffect.h"
#include "serverobject/qdsactionnode.h"
#include "serverobject/serveraimaster.h"
#include "serverstats/qdscreaturestats.h"
#include "serverworld/qdsfaction.h"
#include "serverworld/qdsplayerturd.h"
#include "serverworld/qdsworldcreatures.h"

namespace server_player {

// Search distance for the walkable point at which a released game master's own creature is set
// down.
constexpr float kWalkableSearch = 20.0f;
constexpr uint8_t kDurationTypeNotRestored = 3;
constexpr uint16_t kEffectGameMaster = 69;
constexpr uint8_t kDurationPermanentInnate = 4;
// The one possession kind that sets POSSESSION_FULL; every other kind gives POSSESSION_OTHER.
constexpr uint8_t kPossessFull = 7;
// The move action a returning game-master creature is given.
constexpr uint32_t kActionMoveToPoint = 5;

// The game master's feats, in the order they are given.
constexpr uint16_t kGameMasterFeats[] = {
    1,    2,    3,    4,    5,    6,    9,    13,   16,   17,   18,   19,   21,   23,   24,   27,   28,   30,
    31,   32,   39,   41,   42,   44,   45,   46,   194,  196,  198,  201,  204,  207,  208,  209,  211,  212,
    213,  214,  215,  216,  217,  219,  222,  225,  228,  248,  249,  250,  255,  258,  259,  260,  294,  296,
    297,  300,  301,  472,  306,  307,  308,  310,  311,  312,  313,  314,  315,  316,  317,  318,  319,  320,
    321,  322,  323,  324,  325,  331,  334,  339,  342,  344,  353,  874,  875,  876,  877,  878,  1096, 1097,
    1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115,
    1089};
// A feat added to or dropped from the list must change this count too, or the build stops.
static_assert(sizeof(kGameMasterFeats) / sizeof(kGameMasterFeats[0]) == 109);

// The lookups below go through here, so they give null, and do not fail, while there is no server
// application.
CServerTavAppInternal* Server()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

CQDSCreature* Creature(uint32_t a_nId)
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer != nullptr ? l_pServer->GetCreatureById(a_nId) : nullptr;
}

CQDSCreature* AsCreature(CQDGameObject* a_pObject)
{
    return a_pObject != nullptr ? a_pObject->AsServerCreature() : nullptr;
}

CQDSMessage* Message()
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer != nullptr ? l_pServer->m_pMessage : nullptr;
}

CQDSModule* Module()
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer != nullptr ? l_pServer->GetModule() : nullptr;
}

// The area of an object that is neither a module nor an area; null otherwise.
CQDSArea* AreaOfPlayable(CQDGameObject* a_pObject)
{
    if (a_pObject == nullptr || a_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
        return nullptr;
    }
    CQDSObject* l_pObject = a_pObject->AsServerObject();
    return l_pObject != nullptr ? l_pObject->GetArea() : nullptr;
}

// The creature must not be null, as its faction id is read without a check. The result is null
// without a server or a faction manager.
CQDSFaction* FactionOf(CQDSCreature* a_pCreature)
{
    CServerTavAppInternal* l_pServer = Server();
    return l_pServer != nullptr && l_pServer->m_pFactionManager != nullptr
               ? l_pServer->m_pFactionManager->GetFaction(a_pCreature->GetFactionId())
               : nullptr;
}

// Takes the record out of its area and out of the module's list; it is not deleted.
void UnlinkTurd(CQDSPlayerTurd* a_pTurd)
{
    a_pTurd->RemoveFromArea();
    if (CQDSModule* l_pModule = Module()) {
        CTavLinkedList<CQDSPlayerTurd>& r_list = l_pModule->m_lstTURDs;
        for (TavListPos l_pos = r_list.GetHeadPos(); l_pos != nullptr; r_list.GetNext(l_pos)) {
            if (r_list.GetAtPos(l_pos) == a_pTurd) {
                // The loop ends right after the removal, so GetNext never steps on from a position
                // that has left the list.
                r_list.Remove(l_pos);
                break;
            }
        }
    }
}

}  // namespace server_player

// The panel states exist from the start because other methods, SetGameObject among them, write to
// the journal state without a null check.
CQDSPlayer::CQDSPlayer(int32_t a_nPlayerId)
    : CQDSClient(a_nPlayerId),
      m_pLastUpdatePartyMembers(new CTavLinkedList<CQDSLastUpdatePartyMember>()),
      m_pJournal(std::make_unique<CQDSJournalPanelState>()),
      m_pStoreState(std::make_unique<CQDSStorePanelState>()),
      m_pCharacterSheetState(std::make_unique<CQDSCharacterSheetState>()),
      m_pInventoryState(std::make_unique<CQDSInventoryPanelState>()),
      m_pOtherInventoryState(std::make_unique<CQDSInventoryPanelState>())
{
}

CQDSPlayer::~CQDSPlayer()
{
    delete[] m_pDMSelection;
    ClearLastUpdateObjects();
    // The list holds bare pointers, so its entries are deleted one by one before the list itself.
    while (m_pLastUpdatePartyMembers->Count() > 0) {
        delete m_pLastUpdatePartyMembers->RemoveHead();
    }
    delete m_pLastUpdatePartyMembers;
}

void CQDSPlayer::ClearLastUpdateObjects()
{
    while (m_lstLastUpdateObjects.Count() > 0) {
        delete m_lstLastUpdateObjects.RemoveHead();
    }
}

// The player keeps only an id and looks the object up on each call, so an object that is gone
// gives null and not a dangling pointer. An id that names a module or an area also gives null.
CQDGameObject* CQDSPlayer::GetGameObject() const
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDGameObject* l_pObject = l_pServer != nullptr ? l_pServer->GetGameObject(m_nGameObjectId) : nullptr;
    return l_pObject != nullptr && l_pObject->m_nObjectType > QD_OBJECT_TYPE_AREA ? l_pObject : nullptr;
}

CQDGameObject* CQDSPlayer::GetCreature() const
{
    CQDGameObject* l_pObject = GetGameObject();
    return l_pObject != nullptr && l_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE ? l_pObject : nullptr;
}

CTavString CQDSPlayer::GetPlayerName() const
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CNetworkPlayerInfo* l_pInfo = l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr
                                      ? l_pServer->m_pNetworkLayer->GetPlayerInfo(m_nPlayerId)
                                      : nullptr;
    return l_pInfo != nullptr ? l_pInfo->m_sName : CTavString();
}

// Expansion n is held as bit n-1, and expansion 0 counts as held by everyone. With a_bOrLater the
// whole mask is compared as a number, since the bits below bit n-1 can add up to no more than its
// value less one. For expansion 2 the mask is 2: a player holding only expansion 3 has the value
// 4, so the exact test gives 4 & 2 = 0 and fails, while the other gives 4 >= 2 and passes. A
// player holding only expansion 1 has the value 1 and fails both.
int CQDSPlayer::HasExpansionPack(uint8_t a_nExpansion, int a_bOrLater) const
{
    if (a_nExpansion == 0) {
        return 1;
    }
    CServerTavAppInternal* l_pServer = server_player::Server();
    CNetworkPlayerInfo* l_pInfo = l_pServer != nullptr && l_pServer->m_pNetworkLayer != nullptr
                                      ? l_pServer->m_pNetworkLayer->GetPlayerInfo(m_nPlayerId)
                                      : nullptr;
    // Only 16 expansion bits exist; a higher number is never held.
    if (l_pInfo == nullptr || a_nExpansion > 16) {
        return 0;
    }
    const uint32_t l_nMask = 1u << (a_nExpansion - 1);
    if (a_bOrLater) {
        return l_pInfo->m_nExpansions >= l_nMask ? 1 : 0;
    }
    return (l_pInfo->m_nExpansions & l_nMask) != 0 ? 1 : 0;
}

int CQDSPlayer::IsPrimaryPlayerOrDM()
{
    return m_bIsPrimaryPlayer != 0 || AsDungeonMaster() != nullptr ? 1 : 0;
}

// A game master may control any creature that exists. A player may control its own creature and
// those whose direct master is that creature; the chain of masters is not followed further, so a
// follower's own follower is refused.
int CQDSPlayer::CanControlCreature(uint32_t a_nCreatureId)
{
    if (server_player::Server() == nullptr) {
        return 0;
    }
    CQDSCreature* l_pCreature = server_player::Creature(a_nCreatureId);
    if (l_pCreature == nullptr) {
        return 0;
    }
    // This is asked before the player's own creature is looked up, so a game master without a
    // creature still passes.
    if (AsDungeonMaster() != nullptr) {
        return 1;
    }
    CQDGameObject* l_pOwn = GetCreature();
    if (l_pOwn == nullptr) {
        return 0;
    }
    return l_pCreature == l_pOwn || l_pCreature->m_oidMaster == l_pOwn->m_idSelf ? 1 : 0;
}

// Whoever may steer a creature may read its sheet and its inventory, and no one else.
int CQDSPlayer::MayViewCharacterSheet(uint32_t a_nCreatureId)
{
    return CanControlCreature(a_nCreatureId);
}

// The record stays in the player's list and belongs to it. The pointer must not be kept across
// ClearLastUpdateObjects or ResetClientState, which delete the records.
CQDSLastUpdateObject* CQDSPlayer::GetLastSentObject(uint32_t a_nObjectId) const
{
    // Every object of every player's update asks here: the nodes are walked directly.
    for (TavListPos l_pPos = m_lstLastUpdateObjects.GetHeadPos(); l_pPos != nullptr; l_pPos = l_pPos->m_pNext) {
        auto* l_pRecord = static_cast<CQDSLastUpdateObject*>(l_pPos->m_pData);
        if (l_pRecord != nullptr && l_pRecord->m_nObjectId == a_nObjectId) {
            return l_pRecord;
        }
    }
    return nullptr;
}

// Changes which object the player controls, tells the players concerned and moves the player count
// from the old area to the new one. Null leaves the player without an object, and the old area
// then loses a player without another gaining one.
void CQDSPlayer::SetGameObject(CQDGameObject* a_pObject)
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDGameObject* l_pCurrent = GetGameObject();
    // The old area must be read before m_nGameObjectId changes, because GetGameObject looks the
    // object up by that id.
    CQDSArea* l_pOldArea = server_player::AreaOfPlayable(l_pCurrent);
    CQDSArea* l_pNewArea = nullptr;
    const uint32_t l_nOldId = m_nGameObjectId;
    if (a_pObject == nullptr) {
        m_nGameObjectId = QD_OBJECT_INVALID;
    } else {
        m_nGameObjectId = a_pObject->m_idSelf;
        l_pNewArea = server_player::AreaOfPlayable(a_pObject);
        // Setting the same object again keeps the journal state and the snapshot. A different id
        // asks for the journal to be resent and drops the snapshot taken of the former object.
        if (m_nGameObjectId != l_nOldId) {
            m_pJournal->m_bResend = 1;
            m_pCreatureSnapshot.reset();
        }
        CQDSCreature* l_pNew = server_player::AsCreature(a_pObject);
        CQDSMessage* l_pMessage = server_player::Message();
        // Party control is announced only on a change from an object that still exists to a
        // creature, so a player's first object is taken without a message.
        if (l_pCurrent != nullptr && l_pNew != nullptr && l_pServer != nullptr && l_pMessage != nullptr) {
            const int32_t l_nFaction = l_pNew->GetFactionId();
            TavListPos l_pPos = l_pServer->m_lstPlayers.GetHeadPos();
            while (l_pPos != nullptr) {
                CQDSPlayer* l_pOther = l_pServer->m_lstPlayers.GetAtPos(l_pPos);
                // The position moves on before the entry is examined, so the continue below cannot
                // leave the loop standing on one player.
                l_pServer->m_lstPlayers.GetNext(l_pPos);
                if (l_pOther == nullptr || l_pOther->AsPlayer() == nullptr) {
                    continue;
                }
                CQDSCreature* l_pTheirs = server_player::AsCreature(l_pOther->GetCreature());
                // Game masters are told whatever their faction, other players only if their
                // creature shares the new creature's faction. m_nGameObjectId has already changed,
                // so this player's own entry is judged by its new creature.
                if (l_pOther->AsDungeonMaster() != nullptr ||
                    (l_pTheirs != nullptr && l_pTheirs->GetFactionId() == l_nFaction)) {
                    l_pMessage->SendPartyControl(l_pOther->m_nPlayerId, m_nPlayerId, m_nGameObjectId);
                }
            }
        }
    }
    // A change of object within one area leaves the counts alone. Without this test the area would
    // count the player up and down again for no move at all.
    if (l_pOldArea != l_pNewArea) {
        // The first player to come wakes an area; the last to leave puts it to sleep.
        if (l_pNewArea != nullptr) {
            l_pNewArea->IncrementPlayersInArea();
        }
        if (l_pOldArea != nullptr) {
            l_pOldArea->DecrementPlayersInArea();
        }
    }
}

void CQDSPlayer::SetTransitionPicture(int32_t a_nKind, const CTavString& a_sName)
{
    // The name is taken over only for kind 1; with any other kind the name stored earlier stays as
    // it was.
    m_nTransitionPictureKind = a_nKind;
    if (a_nKind == 1) {
        m_sTransitionPictureName = a_sName;
    }
}

// Replaces the selection with a_nCount free slots, a free slot being one that holds
// QD_OBJECT_INVALID. A count of 3 gives three free slots. A count of 0 or -2 gives no array and a
// count of 0, so the loop in AddToSelection does not run and nothing is read through the null
// pointer.
void CQDSPlayer::AllocateSelection(int32_t a_nCount)
{
    delete[] m_pDMSelection;
    m_pDMSelection = nullptr;
    m_nDMSelectionCount = a_nCount > 0 ? a_nCount : 0;
    if (m_nDMSelectionCount > 0) {
        m_pDMSelection = new uint32_t[static_cast<size_t>(m_nDMSelectionCount)];
        for (int32_t i = 0; i < m_nDMSelectionCount; ++i) {
            m_pDMSelection[i] = QD_OBJECT_INVALID;
        }
    }
}

// Takes the first free slot and gives 0 when none is left. Ids already present are not looked for,
// so the same object added twice fills two slots.
int CQDSPlayer::AddToSelection(uint32_t a_nObjectId)
{
    for (int32_t i = 0; i < m_nDMSelectionCount; ++i) {
        if (m_pDMSelection[i] == QD_OBJECT_INVALID) {
            m_pDMSelection[i] = a_nObjectId;
            return 1;
        }
    }
    return 0;
}

CQDSCreatureSnapshot* CQDSPlayer::NewCreatureSnapshot()
{
    return CreateLastSentCharacter();
}

// Replaces the present snapshot with a freshly initialised one, which deletes the old one and ends
// any pointer to it. The player keeps ownership; the caller gets a borrowed pointer that lasts
// until the next change of snapshot.
CQDSLastSentCharacter* CQDSPlayer::CreateLastSentCharacter()
{
    auto l_pCharacter = std::make_unique<CQDSLastSentCharacter>();
    l_pCharacter->Initialise();
    // The bare pointer must be taken before the move, which leaves l_pCharacter empty.
    CQDSLastSentCharacter* l_pRaw = l_pCharacter.get();
    m_pCreatureSnapshot = std::move(l_pCharacter);
    return l_pRaw;
}

CQDSLastSentCharacter* CQDSPlayer::GetLastSentCharacter() const
{
    // The cast is not checked at run time and needs the snapshot to be a CQDSLastSentCharacter,
    // the type CreateLastSentCharacter stores. Without a snapshot the result is null.
    return static_cast<CQDSLastSentCharacter*>(m_pCreatureSnapshot.get());
}

// Starts the records of what the client holds afresh: the party members, the objects and each
// panel state. Pointers into any of them are dead afterwards. The controlled object and the
// creature snapshot are not touched.
void CQDSPlayer::ResetClientState()
{
    while (m_pLastUpdatePartyMembers->Count() > 0) {
        delete m_pLastUpdatePartyMembers->RemoveHead();
    }
    delete m_pLastUpdatePartyMembers;
    m_pLastUpdatePartyMembers = new CTavLinkedList<CQDSLastUpdatePartyMember>();
    ClearLastUpdateObjects();
    m_pCharacterSheetState = std::make_unique<CQDSCharacterSheetState>();
    m_pJournal = std::make_unique<CQDSJournalPanelState>();
    m_pStoreState = std::make_unique<CQDSStorePanelState>();
    m_pInventoryState = std::make_unique<CQDSInventoryPanelState>();
    m_pOtherInventoryState = std::make_unique<CQDSInventoryPanelState>();
}

void CQDSPlayer::StoreCameraFacing()
{
    if (CQDSMessage* l_pMessage = server_player::Message()) {
        l_pMessage->SendCameraStore(static_cast<uint32_t>(m_nPlayerId));
    }
}

void CQDSPlayer::RestoreCameraFacing()
{
    if (CQDSMessage* l_pMessage = server_player::Message()) {
        l_pMessage->SendCameraRestore(static_cast<uint32_t>(m_nPlayerId));
    }
}

// Leaves a record of the player's character in the world, from which RestoreFromTurd can later
// bring the character back. Nothing is left if the player has no creature or if neither its
// present nor its remembered area can be found.
void CQDSPlayer::DropTurd()
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDSCreature* l_pCreature = server_player::AsCreature(GetCreature());
    if (l_pCreature == nullptr || l_pServer == nullptr) {
        return;
    }
    // A player steering its familiar leaves the record of the familiar's master. If the master
    // cannot be found, the familiar itself is recorded.
    if (l_pCreature->GetIsPossessedFamiliar()) {
        if (CQDSCreature* l_pMaster = server_player::Creature(l_pCreature->m_oidMaster)) {
            l_pCreature = l_pMaster;
        }
    }
    // The record stands where the character stands, or, out of every area, where it was last.
    CQDSArea* l_pArea = l_pCreature->GetArea();
    const float* l_vPosition = l_pCreature->m_vPosition;
    if (l_pArea == nullptr) {
        l_pArea = l_pServer->GetAreaById(l_pCreature->m_oidRememberedArea);
        // The position must change together with the area, as the coordinates belong to the
        // remembered area and not to the one the creature has left.
        l_vPosition = l_pCreature->m_vRememberedPosition;
    }
    if (l_pArea == nullptr) {
        return;
    }
    // Without a world timer the record is stamped with day 0 and time 0.
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pServer->m_pWorldTimer != nullptr) {
        l_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    // After release no smart pointer guards the record. It lives on in the area and in the
    // module's list until it is taken out of both and deleted, as RestoreFromTurd does.
    CQDSPlayerTurd* l_pTurd = CQDSPlayerTurd::CreateFromCharacter(l_pCreature, GetPlayerName(), l_nDay, l_nTime).release();
    if (l_pTurd == nullptr) {
        return;
    }
    // The position is written before the record enters the area, so it is never there with the
    // place it was created with.
    for (int i = 0; i < 3; ++i) {
        l_pTurd->m_vPosition[i] = l_vPosition[i];
    }
    l_pTurd->AddToArea(l_pArea, 0);
    if (CQDSModule* l_pModule = l_pServer->GetModule()) {
        l_pModule->AddTURD(l_pTurd);
    }
}

void CQDSPlayer::RemoveTurds()
{
    CQDSModule* l_pModule = server_player::Module();
    // A player may have several records and each pass takes out one, so the search is repeated
    // until it finds none. The loop ends only because RemoveTURDForPlayer removes what
    // FindTURDForPlayer has found.
    while (l_pModule != nullptr && l_pModule->FindTURDForPlayer(this) != nullptr) {
        l_pModule->RemoveTURDForPlayer(this);
    }
}

// Turns the player's present creature back into the recorded character. The creature first changes
// to the recorded id, then the player and the faction follow that id, and only then are the
// character's data and effects restored. The record is used up: it is deleted at the end and the
// caller must not touch it again. If the record, the creature or the server is missing, nothing
// changes and the record stays.
void CQDSPlayer::RestoreFromTurd(CQDSPlayerTurd* a_pTurd)
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDSCreature* l_pCreature = server_player::AsCreature(GetCreature());
    if (a_pTurd == nullptr || l_pCreature == nullptr || l_pServer == nullptr) {
        return;
    }
    const uint32_t l_nOldId = l_pCreature->m_idSelf;
    const int32_t l_nAILevel = l_pCreature->m_nAILevel;
    // The creature leaves the AI master before its id can change and is added again under the
    // final id, with the level noted above.
    if (l_pServer->m_pAIMaster != nullptr) {
        l_pServer->m_pAIMaster->RemoveObject(l_pCreature);
    }

    // The creature takes the record's id, under which the world knew the character.
    const uint32_t l_nNewId = a_pTurd->m_oidPlayer;
    // An id that another object holds meanwhile stays that object's; the creature keeps its own.
    if (l_pServer->m_pGameObjects != nullptr && l_nNewId != QD_OBJECT_INVALID && l_nNewId != l_nOldId &&
        l_pServer->GetGameObject(l_nNewId) == nullptr) {
        // Say the creature has id 50 and the record 20, and 20 is free. Id 50 is given up, the
        // creature becomes 20 and is entered there. If that entry fails, with an answer other than
        // 0, it becomes 50 again and goes back to its old place, so it is not left out of the
        // object array.
        l_pServer->m_pGameObjects->DeleteId(l_nOldId);
        l_pCreature->SetId(l_nNewId);
        if (l_pServer->m_pGameObjects->AddObjectAtPos(l_nNewId, l_pCreature) != 0) {
            l_pCreature->SetId(l_nOldId);
            l_pServer->m_pGameObjects->AddObjectAtPos(l_nOldId, l_pCreature);
        }
    }
    if (l_pServer->m_pAIMaster != nullptr) {
        l_pServer->m_pAIMaster->AddObject(l_pCreature, l_nAILevel);
    }

    // The player's object is the same creature under its new id: it stays in its area, so the
    // area's player count must not move (the old id no longer finds the creature).
    if (m_nGameObjectId == l_nOldId && l_pCreature->m_idSelf != l_nOldId) {
        m_nGameObjectId = l_pCreature->m_idSelf;
        // SetGameObject below finds the id already changed and so skips these two steps; they have
        // to be done here.
        m_pJournal->m_bResend = 1;
        m_pCreatureSnapshot.reset();
    }
    // With the id already in place, the old and the new area are the same and no count moves. The
    // call still tells the party and the game masters the id now in control.
    SetGameObject(l_pCreature);
    m_nCreatureId = l_pCreature->m_idSelf;
    if (CQDSFaction* l_pFaction = server_player::FactionOf(l_pCreature)) {
        // The faction still lists the creature under its old id, so that entry is exchanged for
        // the id it ended up with. If the swap did not take place, both ids are the same.
        l_pFaction->ReplaceMember(l_nOldId, l_pCreature->m_idSelf);
    }
    l_pCreature->ClaimCarriedItems();
    a_pTurd->RestoreCharacter(l_pCreature);

    // The record's lasting effects come back as loaded effects; those of duration type 3 and
    // those marked not to be applied again stay behind.
    for (int32_t i = 0; i < a_pTurd->m_lstEffects.num; ++i) {
        const CGameEffect* l_pEffect = a_pTurd->m_lstEffects[i];
        if (l_pEffect == nullptr || l_pEffect->GetDurationType() == server_player::kDurationTypeNotRestored ||
            l_pEffect->m_bSkipOnLoad == 1) {
            continue;
        }
        // The creature is given an effect object of its own, because the record is deleted at the
        // end of this method.
        auto* l_pCopy = new CGameEffect(1);
        l_pCopy->CopyEffect(l_pEffect, 0);
        l_pCreature->ApplyEffect(l_pCopy, 1, 0);
    }
    l_pCreature->ClearAllActions();

    m_bRestoredFromTurd = 1;
    // This record must leave the lists before RemoveTurds runs, which then clears any others that
    // match the player.
    server_player::UnlinkTurd(a_pTurd);
    RemoveTurds();
    // The record is in no list any more, so the matching above did not find it.
    delete a_pTurd;
}

// Makes a creature fit for a game master: it is marked as one, exempted from both kinds of pause,
// and given the feats and the game master effect. An object that is not a creature is left alone.
void CQDSPlayer::PrepareDMCreature(CQDGameObject* a_pCreature)
{
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDSCreature* l_pCreature = server_player::AsCreature(a_pCreature);
    if (l_pCreature == nullptr) {
        return;
    }
    if (l_pCreature->m_pStats != nullptr) {
        l_pCreature->m_pStats->m_bIsDM = 1;
    }
    if (l_pServer != nullptr) {
        l_pServer->AddPauseExemptObject(l_pCreature->m_idSelf, QD_PAUSE_FIRST);
        l_pServer->AddPauseExemptObject(l_pCreature->m_idSelf, QD_PAUSE_SECOND);
    }
    l_pCreature->m_bCommandable = 1;
    // The maximum is read before the feats and the effect are added, so that the change they cause
    // can be measured at the end.
    const int32_t l_nMaxBefore = l_pCreature->GetMaxHitPoints(1);
    if (l_pCreature->m_pStats != nullptr) {
        for (uint16_t l_nFeat : server_player::kGameMasterFeats) {
            l_pCreature->m_pStats->AddFeat(l_nFeat);
        }
    }
    // The game master effect, made by the creature itself.
    auto* l_pEffect = new CGameEffect(1);
    l_pEffect->m_nType = server_player::kEffectGameMaster;
    l_pEffect->SetDurationType(server_player::kDurationPermanentInnate);
    l_pEffect->SetCreator(l_pCreature->m_idSelf);
    l_pEffect->SetNumIntegers(CGameEffect::kDefaultIntegers);
    l_pEffect->SetInteger(0, 2);
    l_pCreature->ApplyEffect(l_pEffect, 0, 0);
    // The hit points the effects added are there at once; temporary points stay as they were.
    const int32_t l_nMaxAfter = l_pCreature->GetMaxHitPoints(1);
    if (l_nMaxAfter != l_nMaxBefore) {
        // With 40 of 50 points and a new maximum of 60, the creature gets 40 + (60 - 50) = 50
        // points, so it lacks 10 as before. A maximum that falls takes the same amount away.
        l_pCreature->m_nCurrentHitPoints = l_pCreature->GetCurrentHitPoints(1) + (l_nMaxAfter - l_nMaxBefore);
    }
}

// Handles both possession and release. m_nDMOwnCreatureId is QD_OBJECT_INVALID while no possession
// runs; during one it names the game master's own creature, which waits in limbo outside every
// area. Passing that id or QD_OBJECT_INVALID releases, and any other id possesses that creature,
// directly or by switching over from the one possessed now.
void CQDSDungeonMaster::PossessCreature(uint32_t a_nTargetId, uint8_t a_nKind)
{
    using namespace server_player;
    CServerTavAppInternal* l_pServer = Server();
    CQDSCreature* l_pControlled = AsCreature(GetCreature());
    CQDSCreature* l_pTarget = Creature(a_nTargetId);
    CQDSCreature* l_pOwn = Creature(m_nDMOwnCreatureId);
    CQDSModule* l_pModule = Module();
    CQDSMessage* l_pMessage = Message();
    // An unknown target is refused, except for the id of the game master's own creature: if that
    // creature no longer exists, the release must still go ahead so that the possession state is
    // cleared.
    if (l_pTarget == nullptr && a_nTargetId != QD_OBJECT_INVALID && a_nTargetId != m_nDMOwnCreatureId) {
        return;
    }
    if (a_nTargetId == QD_OBJECT_INVALID && l_pOwn == nullptr) {
        return;
    }

    if (a_nTargetId == m_nDMOwnCreatureId || a_nTargetId == QD_OBJECT_INVALID) {
        // Release: the game master's own creature comes back next to the one it controlled.
        m_nPossessionMode = POSSESSION_NONE;
        if (l_pControlled != nullptr) {
            l_pControlled->GameMasterUnpossess();
        }
        // The id is copied before the field is cleared, since taking the creature out of limbo
        // still needs it.
        const uint32_t l_nOwnId = m_nDMOwnCreatureId;
        m_nDMOwnCreatureId = QD_OBJECT_INVALID;
        if (l_pModule != nullptr) {
            l_pModule->RemoveObjectFromLimbo(l_nOwnId);
        }
        if (l_pMessage != nullptr) {
            l_pMessage->SendAreaPossession(static_cast<uint32_t>(m_nPlayerId), 0);
        }
        // The possession is already over at this point; these cases only skip setting the own
        // creature down. It may be gone, may stand in an area already, or there may be no
        // controlled creature to place it beside.
        if (l_pOwn == nullptr || l_pOwn->GetArea() != nullptr || l_pControlled == nullptr) {
            return;
        }
        CQDSArea* l_pArea = l_pControlled->GetArea();
        if (l_pArea == nullptr) {
            return;
        }
        const float* l_vFrom = l_pControlled->m_vPosition;
        float l_vPoint[3];
        // The search uses the own creature's path-finding data if it has any, as that creature has
        // to stand there, and a plain search by position otherwise.
        const int l_bFound =
            l_pOwn->m_pPathfindInfo != nullptr
                ? l_pArea->FindNearestWalkablePoint(l_vFrom[0], l_vFrom[1], l_vFrom[2], kWalkableSearch,
                                                    l_pOwn->m_pPathfindInfo.get(), 0, l_vPoint)
                : l_pArea->FindNearestWalkablePoint(l_vFrom, kWalkableSearch, l_vPoint);
        if (!l_bFound) {
            return;
        }
        // The search settles the spot on the ground; the height is then worked out anew for
        // exactly that x and y.
        l_vPoint[2] = l_pArea->ComputeHeight(l_vPoint[0], l_vPoint[1], l_vPoint[2]);
        l_pOwn->ClearAllActions();
        l_pOwn->m_oidRememberedArea = l_pArea->m_idSelf;
        std::copy(l_vPoint, l_vPoint + 3, l_pOwn->m_vRememberedPosition);
        l_pOwn->m_bAreaChangePending = 0;
        l_pOwn->AddToArea(l_pArea, l_vPoint[0], l_vPoint[1], l_vPoint[2], 0);
        // Cleared once more after entering the area, so that the move queued below is the
        // creature's only action.
        l_pOwn->ClearAllActions();
        // The parameters are passed by address, so the area id and the zero need variables of
        // their own.
        uint32_t l_oidArea = l_pArea->m_idSelf;
        int32_t l_nZero = 0;
        l_pOwn->AddAction(kActionMoveToPoint, CQDSObject::kNewGroup,
                          {{CQDSActionNode::PARAM_FLOAT, &l_vPoint[0]},
                           {CQDSActionNode::PARAM_FLOAT, &l_vPoint[1]},
                           {CQDSActionNode::PARAM_FLOAT, &l_vPoint[2]},
                           {CQDSActionNode::PARAM_OBJECT, &l_oidArea},
                           {CQDSActionNode::PARAM_INTEGER, &l_nZero}});
        return;
    }

    // Possess.
    CQDSArea* l_pTargetArea = l_pTarget->GetArea();
    if (l_pTargetArea == nullptr || l_pControlled == nullptr || l_pServer == nullptr) {
        return;
    }
    // Noted before RemoveFromArea below takes the creature out, as the comparison at the end needs
    // the area the player is coming from.
    CQDSArea* l_pAreaBefore = l_pControlled->GetArea();
    m_nPossessionMode = a_nKind == kPossessFull ? POSSESSION_FULL : POSSESSION_OTHER;
    // Take creature A possessing B and then C. The first call finds no stored id, so A possesses
    // B, its id is stored, and it goes from its area into limbo. The second call finds A stored
    // and B controlled: B is let go and A, still in limbo, possesses C. The stored id stays A
    // throughout, so a release leads back to A and not to B.
    if (m_nDMOwnCreatureId == QD_OBJECT_INVALID) {
        l_pControlled->GameMasterPossess(l_pTarget->m_idSelf, a_nKind);
        m_nDMOwnCreatureId = l_pControlled->m_idSelf;
        l_pControlled->RemoveFromArea();
        if (l_pModule != nullptr) {
            l_pModule->AddObjectToLimbo(l_pControlled->m_idSelf);
        }
    } else {
        l_pControlled->GameMasterUnpossess();
        if (l_pOwn != nullptr) {
            l_pOwn->GameMasterPossess(l_pTarget->m_idSelf, a_nKind);
        }
    }
    // Within one area the client already has the surroundings and needs no load. Otherwise the
    // target's present place is also written down as its remembered one, with no area change
    // pending, before the client is told to load.
    if (l_pTargetArea != l_pAreaBefore) {
        const float* l_vPosition = l_pTarget->m_vPosition;
        l_pTarget->m_oidRememberedArea = l_pTargetArea->m_idSelf;
        std::copy(l_vPosition, l_vPosition + 3, l_pTarget->m_vRememberedPosition);
        l_pTarget->m_bAreaChangePending = 0;
        // The load screen is set before SendAreaLoad is called, which is handed this player.
        SetTransitionPicture(static_cast<int32_t>(l_pTargetArea->m_nLoadScreenId), CTavString());
        if (l_pMessage != nullptr) {
            l_pMessage->SendAreaLoad(this, l_pTargetArea->m_idSelf, l_vPosition[0], l_vPosition[1], l_vPosition[2],
                                     l_pTarget->m_vOrientation, 0);
        }
    }
}
