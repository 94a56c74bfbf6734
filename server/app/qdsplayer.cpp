// The server's player objects: what they control, what they last sent, the records they leave in
// the module, the game master's set-up and possession.
#include "serverapp/qdsplayer.h"

#include "gamerules/qdgameobjectarray.h"
#include "gamerules/qdworldtimer.h"
#include "net/networklayer.h"
#include "serverapp/qdappmanager.h"
#include "serverapp/serverappservices.h"
#include "serverapp/servertavapp.h"
#include "servermessages/qdslastsent.h"

namespace server_player {

constexpr float kWalkableSearch = 20.0f;
constexpr uint8_t kDurationTypeNotRestored = 3;
constexpr uint16_t kEffectGameMaster = 69;
constexpr uint8_t kDurationPermanentInnate = 4;
constexpr uint8_t kPossessFull = 7;
constexpr uint8_t kCameraStore = 3;
constexpr uint8_t kCameraRestore = 4;

// The game master's feats, in the order they are given.
constexpr uint16_t kGameMasterFeats[] = {
    1,    2,    3,    4,    5,    6,    9,    13,   16,   17,   18,   19,   21,   23,   24,   27,   28,   30,
    31,   32,   39,   41,   42,   44,   45,   46,   194,  196,  198,  201,  204,  207,  208,  209,  211,  212,
    213,  214,  215,  216,  217,  219,  222,  225,  228,  248,  249,  250,  255,  258,  259,  260,  294,  296,
    297,  300,  301,  472,  306,  307,  308,  310,  311,  312,  313,  314,  315,  316,  317,  318,  319,  320,
    321,  322,  323,  324,  325,  331,  334,  339,  342,  344,  353,  874,  875,  876,  877,  878,  1096, 1097,
    1098, 1099, 1100, 1101, 1102, 1103, 1104, 1105, 1106, 1107, 1108, 1109, 1110, 1111, 1112, 1113, 1114, 1115,
    1089};
static_assert(sizeof(kGameMasterFeats) / sizeof(kGameMasterFeats[0]) == 109);

CServerTavAppInternal* Server()
{
    CServerTavApp* l_pApp = GetServerTavApp();
    return l_pApp != nullptr ? l_pApp->GetInternal() : nullptr;
}

CQDGameObject* ObjectOfType(uint32_t a_nId, uint8_t a_nType)
{
    CServerTavAppInternal* l_pServer = Server();
    CQDGameObject* l_pObject = l_pServer != nullptr ? l_pServer->GetGameObject(a_nId) : nullptr;
    return l_pObject != nullptr && l_pObject->m_nObjectType == a_nType ? l_pObject : nullptr;
}

CQDGameObject* Creature(uint32_t a_nId)
{
    return ObjectOfType(a_nId, QD_OBJECT_TYPE_CREATURE);
}

// The area of an object that is neither a module nor an area; null otherwise.
CQDGameObject* AreaOfPlayable(CQDGameObject* a_pObject)
{
    if (a_pObject == nullptr || a_pObject->m_nObjectType <= QD_OBJECT_TYPE_AREA) {
        return nullptr;
    }
    return GetServerAppServices().GetAreaOf(a_pObject);
}

}  // namespace server_player

CQDSPlayer::CQDSPlayer(int32_t a_nPlayerId)
    : CQDSClient(a_nPlayerId),
      m_pLastUpdatePartyMembers(new CTavLinkedList<CQDSLastUpdatePartyMember>()),
      m_pJournal(std::make_unique<CQDSJournalPanelState>()),
      m_pStoreState(std::make_unique<CQDSPlayerStorePanel>()),
      m_pCharacterSheetState(std::make_unique<CQDSPlayerSheetPanel>()),
      m_pInventoryState(std::make_unique<CQDSPlayerInventoryPanel>()),
      m_pOtherInventoryState(std::make_unique<CQDSPlayerInventoryPanel>())
{
}

CQDSPlayer::~CQDSPlayer()
{
    delete[] m_pDMSelection;
    ClearLastUpdateObjects();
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

int CQDSPlayer::CanControlCreature(uint32_t a_nCreatureId)
{
    if (server_player::Server() == nullptr) {
        return 0;
    }
    CQDGameObject* l_pCreature = server_player::Creature(a_nCreatureId);
    if (l_pCreature == nullptr) {
        return 0;
    }
    if (AsDungeonMaster() != nullptr) {
        return 1;
    }
    CQDGameObject* l_pOwn = GetCreature();
    if (l_pOwn == nullptr) {
        return 0;
    }
    return l_pCreature == l_pOwn || GetServerAppServices().GetMasterId(l_pCreature) == l_pOwn->m_idSelf ? 1 : 0;
}

CQDSLastUpdateObject* CQDSPlayer::GetLastUpdateObject(uint32_t a_nObjectId) const
{
    TavListPos l_pPos = m_lstLastUpdateObjects.GetHeadPos();
    while (l_pPos != nullptr) {
        CQDSLastUpdateObject* l_pRecord = m_lstLastUpdateObjects.GetAtPos(l_pPos);
        m_lstLastUpdateObjects.GetNext(l_pPos);
        if (l_pRecord != nullptr && l_pRecord->m_nObjectId == a_nObjectId) {
            return l_pRecord;
        }
    }
    return nullptr;
}

void CQDSPlayer::SetGameObject(CQDGameObject* a_pObject)
{
    CServerAppServices& l_services = GetServerAppServices();
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDGameObject* l_pCurrent = GetGameObject();
    CQDGameObject* l_pOldArea = server_player::AreaOfPlayable(l_pCurrent);
    CQDGameObject* l_pNewArea = nullptr;
    const uint32_t l_nOldId = m_nGameObjectId;
    if (a_pObject == nullptr) {
        m_nGameObjectId = QD_OBJECT_INVALID;
    } else {
        m_nGameObjectId = a_pObject->m_idSelf;
        l_pNewArea = server_player::AreaOfPlayable(a_pObject);
        if (m_nGameObjectId != l_nOldId) {
            m_pJournal->m_bResend = 1;
            m_pCreatureSnapshot.reset();
        }
        if (l_pCurrent != nullptr && a_pObject->m_nObjectType == QD_OBJECT_TYPE_CREATURE && l_pServer != nullptr) {
            const int32_t l_nFaction = l_services.GetFactionId(a_pObject);
            TavListPos l_pPos = l_pServer->m_lstPlayers.GetHeadPos();
            while (l_pPos != nullptr) {
                CQDSPlayer* l_pOther = l_pServer->m_lstPlayers.GetAtPos(l_pPos);
                l_pServer->m_lstPlayers.GetNext(l_pPos);
                if (l_pOther == nullptr || l_pOther->AsPlayer() == nullptr) {
                    continue;
                }
                CQDGameObject* l_pTheirs = l_pOther->GetCreature();
                if (l_pOther->AsDungeonMaster() != nullptr ||
                    (l_pTheirs != nullptr && l_services.GetFactionId(l_pTheirs) == l_nFaction)) {
                    l_services.SendPartyChange(l_pOther->m_nPlayerId, m_nPlayerId, m_nGameObjectId);
                }
            }
        }
    }
    if (l_pOldArea != l_pNewArea) {
        if (l_pNewArea != nullptr) {
            l_services.AdjustAreaPlayerCount(l_pNewArea, 1);
        }
        if (l_pOldArea != nullptr) {
            l_services.AdjustAreaPlayerCount(l_pOldArea, -1);
        }
    }
}

void CQDSPlayer::SetTransitionPicture(int32_t a_nKind, const CTavString& a_sName)
{
    m_nTransitionPictureKind = a_nKind;
    if (a_nKind == 1) {
        m_sTransitionPictureName = a_sName;
    }
}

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

CQDSLastSentCharacter* CQDSPlayer::CreateLastSentCharacter()
{
    auto l_pCharacter = std::make_unique<CQDSLastSentCharacter>();
    l_pCharacter->Initialise();
    CQDSLastSentCharacter* l_pRaw = l_pCharacter.get();
    m_pCreatureSnapshot = std::move(l_pCharacter);
    return l_pRaw;
}

CQDSLastSentCharacter* CQDSPlayer::GetLastSentCharacter() const
{
    return static_cast<CQDSLastSentCharacter*>(m_pCreatureSnapshot.get());
}

void CQDSPlayer::ResetClientState()
{
    while (m_pLastUpdatePartyMembers->Count() > 0) {
        delete m_pLastUpdatePartyMembers->RemoveHead();
    }
    delete m_pLastUpdatePartyMembers;
    m_pLastUpdatePartyMembers = new CTavLinkedList<CQDSLastUpdatePartyMember>();
    ClearLastUpdateObjects();
    m_pCharacterSheetState = std::make_unique<CQDSPlayerSheetPanel>();
    m_pJournal = std::make_unique<CQDSJournalPanelState>();
    m_pStoreState = std::make_unique<CQDSPlayerStorePanel>();
    m_pInventoryState = std::make_unique<CQDSPlayerInventoryPanel>();
    m_pOtherInventoryState = std::make_unique<CQDSPlayerInventoryPanel>();
}

void CQDSPlayer::StoreCameraFacing()
{
    GetServerAppServices().SendCameraFacing(m_nPlayerId, server_player::kCameraStore);
}

void CQDSPlayer::RestoreCameraFacing()
{
    GetServerAppServices().SendCameraFacing(m_nPlayerId, server_player::kCameraRestore);
}

void CQDSPlayer::DropTurd()
{
    CServerAppServices& l_services = GetServerAppServices();
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDGameObject* l_pCreature = GetCreature();
    if (l_pCreature == nullptr || l_pServer == nullptr) {
        return;
    }
    if (l_services.IsPossessedFamiliar(l_pCreature)) {
        if (CQDGameObject* l_pMaster = server_player::Creature(l_services.GetMasterId(l_pCreature))) {
            l_pCreature = l_pMaster;
        }
    }
    uint32_t l_nDay = 0;
    uint32_t l_nTime = 0;
    if (l_pServer->m_pWorldTimer != nullptr) {
        l_pServer->m_pWorldTimer->GetWorldTime(&l_nDay, &l_nTime);
    }
    CQDSPlayerTurd* l_pTurd = l_services.CreateTurd(l_pCreature, GetPlayerName(), l_nDay, l_nTime);
    if (l_pTurd == nullptr) {
        return;
    }
    float l_vPosition[3];
    CQDGameObject* l_pArea = l_services.GetAreaOf(l_pCreature);
    if (l_pArea != nullptr) {
        l_services.GetPosition(l_pCreature, l_vPosition);
    } else {
        l_pArea = server_player::ObjectOfType(l_services.GetLastAreaId(l_pCreature), QD_OBJECT_TYPE_AREA);
        l_services.GetLastPosition(l_pCreature, l_vPosition);
    }
    if (l_pArea == nullptr) {
        l_services.DeleteTurd(l_pTurd);
        return;
    }
    l_services.PlaceTurd(l_pTurd, l_pArea, l_vPosition);
}

void CQDSPlayer::RemoveTurds()
{
    CServerAppServices& l_services = GetServerAppServices();
    while (CQDSPlayerTurd* l_pTurd = l_services.FindDepartedPlayer(this)) {
        l_services.UnlinkTurd(l_pTurd);
        l_services.DeleteTurd(l_pTurd);
    }
}

void CQDSPlayer::RestoreFromTurd(CQDSPlayerTurd* a_pTurd)
{
    CServerAppServices& l_services = GetServerAppServices();
    CServerTavAppInternal* l_pServer = server_player::Server();
    CQDGameObject* l_pCreature = GetCreature();
    if (a_pTurd == nullptr || l_pCreature == nullptr || l_pServer == nullptr) {
        return;
    }
    const uint32_t l_nOldId = l_pCreature->m_idSelf;
    const int32_t l_nAILevel = l_services.GetAILevel(l_pCreature);
    l_services.RemoveFromAIMaster(l_pCreature);

    // The creature takes the record's id, under which the world knew the character.
    const uint32_t l_nNewId = l_services.GetTurdObjectId(a_pTurd);
    // An id that another object holds meanwhile stays that object's; the creature keeps its own.
    if (l_pServer->m_pGameObjects != nullptr && l_nNewId != QD_OBJECT_INVALID && l_nNewId != l_nOldId &&
        l_pServer->GetGameObject(l_nNewId) == nullptr) {
        l_pServer->m_pGameObjects->DeleteId(l_nOldId);
        l_pCreature->SetId(l_nNewId);
        if (l_pServer->m_pGameObjects->AddObjectAtPos(l_nNewId, l_pCreature) != 0) {
            l_pCreature->SetId(l_nOldId);
            l_pServer->m_pGameObjects->AddObjectAtPos(l_nOldId, l_pCreature);
        }
    }
    l_services.AddToAIMaster(l_pCreature, l_nAILevel);

    // The player's object is the same creature under its new id: it stays in its area, so the
    // area's player count must not move (the old id no longer finds the creature).
    if (m_nGameObjectId == l_nOldId && l_pCreature->m_idSelf != l_nOldId) {
        m_nGameObjectId = l_pCreature->m_idSelf;
        m_pJournal->m_bResend = 1;
        m_pCreatureSnapshot.reset();
    }
    SetGameObject(l_pCreature);
    m_nCreatureId = l_pCreature->m_idSelf;
    l_services.ChangeFactionMemberId(l_pCreature, l_nOldId, l_pCreature->m_idSelf);
    l_services.SetItemsPossessor(l_pCreature);
    l_services.RestoreTurdState(a_pTurd, l_pCreature);

    const int32_t l_nEffects = l_services.GetTurdEffectCount(a_pTurd);
    for (int32_t i = 0; i < l_nEffects; ++i) {
        if (l_services.GetTurdEffectDurationType(a_pTurd, i) != server_player::kDurationTypeNotRestored &&
            !l_services.IsTurdEffectNotReapplied(a_pTurd, i)) {
            l_services.ApplyTurdEffectCopy(a_pTurd, i, l_pCreature);
        }
    }
    l_services.ClearActions(l_pCreature);

    m_bRestoredFromTurd = 1;
    l_services.UnlinkTurd(a_pTurd);
    RemoveTurds();
    // The record is in no list any more, so the matching above did not find it.
    l_services.DeleteTurd(a_pTurd);
}

void CQDSPlayer::PrepareDMCreature(CQDGameObject* a_pCreature)
{
    CServerAppServices& l_services = GetServerAppServices();
    CServerTavAppInternal* l_pServer = server_player::Server();
    if (a_pCreature == nullptr) {
        return;
    }
    l_services.MarkGameMaster(a_pCreature);
    if (l_pServer != nullptr) {
        l_pServer->AddPauseExemptObject(a_pCreature->m_idSelf, QD_PAUSE_FIRST);
        l_pServer->AddPauseExemptObject(a_pCreature->m_idSelf, QD_PAUSE_SECOND);
    }
    l_services.SetCommandable(a_pCreature);
    const int32_t l_nMaxBefore = l_services.GetMaxHitPoints(a_pCreature);
    for (uint16_t l_nFeat : server_player::kGameMasterFeats) {
        l_services.AddFeat(a_pCreature, l_nFeat);
    }
    l_services.ApplyOwnEffect(a_pCreature, server_player::kEffectGameMaster, server_player::kDurationPermanentInnate,
                              2);
    const int32_t l_nMaxAfter = l_services.GetMaxHitPoints(a_pCreature);
    if (l_nMaxAfter != l_nMaxBefore) {
        l_services.SetCurrentHitPoints(a_pCreature,
                                       l_services.GetCurrentHitPoints(a_pCreature) + (l_nMaxAfter - l_nMaxBefore));
    }
}

void CQDSDungeonMaster::PossessCreature(uint32_t a_nTargetId, uint8_t a_nKind)
{
    using namespace server_player;
    CServerAppServices& l_services = GetServerAppServices();
    CQDGameObject* l_pControlled = GetCreature();
    CQDGameObject* l_pTarget = Creature(a_nTargetId);
    CQDGameObject* l_pOwn = Creature(m_nDMOwnCreatureId);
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
            l_services.Unpossess(l_pControlled);
        }
        const uint32_t l_nOwnId = m_nDMOwnCreatureId;
        m_nDMOwnCreatureId = QD_OBJECT_INVALID;
        l_services.RemoveOutsideCreature(l_nOwnId);
        l_services.SendAreaFlag(m_nPlayerId, false);
        if (l_pOwn == nullptr || l_services.GetAreaOf(l_pOwn) != nullptr || l_pControlled == nullptr) {
            return;
        }
        CQDGameObject* l_pArea = l_services.GetAreaOf(l_pControlled);
        if (l_pArea == nullptr) {
            return;
        }
        float l_vFrom[3];
        float l_vPoint[3];
        l_services.GetPosition(l_pControlled, l_vFrom);
        if (!l_services.FindNearestWalkablePoint(l_pArea, l_vFrom, kWalkableSearch, l_pOwn, l_vPoint)) {
            return;
        }
        l_vPoint[2] = l_services.ComputeHeight(l_pArea, l_vPoint);
        l_services.ClearActions(l_pOwn);
        l_services.SetLastPlace(l_pOwn, l_pArea->m_idSelf, l_vPoint);
        l_services.AddToArea(l_pOwn, l_pArea, l_vPoint, 0);
        l_services.ClearActions(l_pOwn);
        l_services.AddMoveAction(l_pOwn, l_vPoint, l_pArea->m_idSelf);
        return;
    }

    // Possess.
    CQDGameObject* l_pTargetArea = l_services.GetAreaOf(l_pTarget);
    if (l_pTargetArea == nullptr) {
        return;
    }
    CQDGameObject* l_pAreaBefore = l_pControlled != nullptr ? l_services.GetAreaOf(l_pControlled) : nullptr;
    if (l_pControlled == nullptr) {
        return;
    }
    m_nPossessionMode = a_nKind == kPossessFull ? POSSESSION_FULL : POSSESSION_OTHER;
    if (m_nDMOwnCreatureId == QD_OBJECT_INVALID) {
        l_services.Possess(l_pControlled, l_pTarget, a_nKind);
        m_nDMOwnCreatureId = l_pControlled->m_idSelf;
        l_services.RemoveFromArea(l_pControlled);
        l_services.AddOutsideCreature(l_pControlled->m_idSelf);
    } else {
        l_services.Unpossess(l_pControlled);
        if (l_pOwn != nullptr) {
            l_services.Possess(l_pOwn, l_pTarget, a_nKind);
        }
    }
    if (l_pTargetArea != l_pAreaBefore) {
        float l_vPosition[3];
        float l_vOrientation[3];
        l_services.GetPosition(l_pTarget, l_vPosition);
        l_services.GetOrientation(l_pTarget, l_vOrientation);
        l_services.SetLastPlace(l_pTarget, l_pTargetArea->m_idSelf, l_vPosition);
        SetTransitionPicture(l_services.GetLoadingPicture(l_pTargetArea), CTavString());
        l_services.SendArea(this, l_pTargetArea, l_vPosition, l_vOrientation);
    }
}
