// CServerWorldServices: the server application's services table with the world objects' entries.
// It derives from the creature's table and fills in what the area asks of items and stores (their
// instance readers and placement). What items and stores need of subsystems that are not built yet
// it reaches through its own entries: the creature's gold and the message writers of items,
// containers and stores. Tests install small recording tables.
//
// Making the table registers the item property effect (type 91) with the effect list handlers
// built after it.
#pragma once

#include <cstdint>

#include "servercreature/servercreatureservices.h"

class CQDSItem;
class CQDSPlayer;
class CQDSObject;

class CServerWorldServices : public CServerCreatureServices {
public:
    CServerWorldServices();

    // ---- The creature's gold ----
    // The creature's own purse (capped at 999999999, feedback 148 and 149 with the amount that
    // actually changed when asked).
    virtual int32_t GetCreatureGold(CQDSCreature* a_pCreature);
    virtual void AddCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback);
    virtual void RemoveCreatureGold(CQDSCreature* a_pCreature, int32_t a_nAmount, int a_bFeedback);

    // ---- What the creature's later parts fill in ----
    // The trade of that creature gives up the item it offered.
    virtual void PullItemFromBarter(uint32_t a_oidBarterOwner, CQDSItem* a_pItem);

    // ---- Messages ----
    // The item's use state: with a_bFull the whole item update, else the usable mask, the mask of
    // changed uses and the eight uses.
    virtual void SendItemUseState(CQDSPlayer* a_pPlayer, CQDSItem* a_pItem, int a_bFull, uint8_t a_nChangedUses);
    // An added item merged into a stack elsewhere in the grid.
    virtual void SendItemStacked(CQDSPlayer* a_pPlayer, uint32_t a_oidItem);
    // The container shown in the player's panel (the invalid id: none): the container panel of the
    // player's first inventory panel is the client's main one (1), that of the other its second (0).
    virtual void SendOpenContainer(CQDSPlayer* a_pPlayer, uint32_t a_oidContainer, int a_bMainPanel);
    // The answer to a purchase or sale: result, item and the store's gold.
    virtual void SendStoreReply(CQDSPlayer* a_pPlayer, int a_nResult, uint32_t a_oidItem, int32_t a_nStoreGold);

    // ---- Factions, reactions, trades and departed players ----
    // Party messages: the member list (every id but the receiver's), a member joined, a member left.
    enum : uint8_t { kPartyList = 0, kPartyJoined = 1, kPartyLeft = 2 };
    virtual void SendPartyMessage(CQDSPlayer* a_pPlayer, uint8_t a_nKind, const uint32_t* a_pIds, int32_t a_nCount);
    // The player-versus-player relation of the pair: each player hears it from its own side.
    virtual void SendPVPRelation(CQDSPlayer* a_pTo, CQDSPlayer* a_pAbout, int32_t a_nValue);
    virtual void SendPartyChat(CQDSPlayer* a_pPlayer, uint32_t a_oidSpeaker, const CTavString& a_sText);
    // What the creature keeps of its player-versus-player relations and invitations.
    virtual void SetPVPRelation(CQDSCreature* a_pCreature, uint32_t a_oidOther, int32_t a_nValue, int a_bBothWays);
    virtual void MoveAssociatesToFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId);
    virtual void NoteInvitation(CQDSCreature* a_pInvitee, CQDSCreature* a_pInviter);
    // Drops the creature's personal reputation entries about the other object.
    virtual void RemovePersonalReputation(CQDSCreature* a_pCreature, uint32_t a_oidOther);
    // The creature's own reputation towards another object.
    virtual int32_t GetPVPReputation(CQDSCreature* a_pCreature, uint32_t a_oidOther, int32_t a_nOtherFaction,
                                     int32_t a_nPassed);
    // The creator keeps the area of effect among the objects that carry what it made, so that
    // ending its effects also destroys the area of effect.
    void AddCreatedAreaEffect(CQDSObject* a_pCreator, uint32_t a_oidAreaEffect) override;
    // A creature whose mode word holds 7 or 8 reacts to nobody.
    virtual bool IsReactionSuspended(CQDSCreature* a_pCreature);
    // A creature's faction is its statistics'; other kinds are answered by their own libraries.
    bool GetObjectFactionId(CQDGameObject* a_pObject, int32_t& r_nFaction) override;
    // The creature's side of the faction manager.
    bool FactionExists(int32_t a_nFactionId) override;
    void JoinFaction(CQDSCreature* a_pCreature, int32_t a_nFactionId) override;
    int32_t CreateOwnFaction(CQDSCreature* a_pCreature) override;
    int32_t GetDefaultFactionId() override;
    int32_t GetFactionCount() override;
    int32_t GetDefaultReputation(int32_t a_nFactionId) override;
    void GetFactionMembers(CQDSCreature* a_pCreature, CTavArrayList<uint32_t>& r_lstMembers) override;
    void LeaveFaction(CQDGameObject* a_pCreature) override;
    void NotifyFactionMembers(CQDGameObject* a_pCreature) override;
    void ChangeFactionMemberId(CQDGameObject* a_pCreature, uint32_t a_nOldId, uint32_t a_nNewId) override;
    // Departed-player records: made from the character, kept by the module, handed back.
    CQDSPlayerTurd* CreateTurd(CQDGameObject* a_pCreature, const CTavString& a_sPlayerName, uint32_t a_nDay,
                               uint32_t a_nTime) override;
    void DeleteTurd(CQDSPlayerTurd* a_pTurd) override;
    void PlaceTurd(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pArea, const float* a_pPosition) override;
    CQDSPlayerTurd* FindDepartedPlayer(CQDSPlayer* a_pPlayer) override;
    void UnlinkTurd(CQDSPlayerTurd* a_pTurd) override;
    uint32_t GetTurdObjectId(CQDSPlayerTurd* a_pTurd) override;
    // The character takes the lists over (the record no longer owns them), its place, variables
    // and map data.
    void RestoreTurdState(CQDSPlayerTurd* a_pTurd, CQDGameObject* a_pCreature) override;
    int32_t GetTurdEffectCount(CQDSPlayerTurd* a_pTurd) override;
    uint8_t GetTurdEffectDurationType(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex) override;
    void ApplyTurdEffectCopy(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex, CQDGameObject* a_pCreature) override;
    // The trade messages to one player.
    virtual void SendBarterOfferChanged(CQDSPlayer* a_pPlayer, uint32_t a_oidItem, int a_bFlag);
    // The end, lock and acceptance go to a_pOwn only (the trade tells each side in turn).
    virtual void SendBarterEnded(CQDSPlayer* a_pOwn, CQDSPlayer* a_pOther, int a_bCompleted);
    virtual void SendBarterLock(CQDSPlayer* a_pOwn, CQDSPlayer* a_pOther, int a_bInitiator, int a_bValue);
    virtual void SendBarterAccept(CQDSPlayer* a_pOwn, CQDSPlayer* a_pOther, int a_bInitiator, int a_bValue);
    virtual void SendBarterStatus(CQDSPlayer* a_pPlayer, int32_t a_nCode, uint8_t a_nState, uint32_t a_oidItem);

    // ---- Doors and placeables: the area's entries, what movement, sight and keys ask of them ----
    // A creature that starts to open, close, lock or unlock something stops what it was busy with.
    virtual void CancelCreatureActivities(CQDSCreature* a_pCreature);
    // The creature's watchers learn that it failed at a lock.
    virtual void NotifyFailedLockAttempt(CQDSCreature* /*a_pCreature*/, uint32_t /*a_oidTarget*/) {}
    // The players see anew whether the dead creature's weapons can be taken.
    virtual void RefreshCorpseWeapons(CQDSCreature* a_pCorpse);
    CQDSObject* LoadDoorInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                 const float* a_pFacing) override;
    void AddDoorToArea(CQDSObject* a_pDoor, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                       int a_bNotRestoring) override;
    CQDSObject* LoadPlaceableInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                      float a_fBearing, const float* a_pFacing) override;
    void AddPlaceableToArea(CQDSObject* a_pPlaceable, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                            int a_bNotRestoring) override;
    bool IsTrapInstance(CQDSObject* a_pObject) override;
    bool HasHeartbeatScript(CQDSObject* a_pDoor) override;
    bool IsStaticPlaceable(CQDSObject* a_pPlaceable) override;
    void GetBlockerApproachPoint(uint32_t a_oidBlocker, CQDSObject* a_pCreature, float* r_pPoint) override;
    CQDDoorObstacle* GetDoorObstacle(CQDSObject* a_pDoor) override;
    void GetDoorTypes(CQDSObject* a_pDoor, int32_t& r_nAppearance, int32_t& r_nGeneric) override;
    bool HasDoorTransitionLink(CQDSObject* a_pDoor) override;
    uint32_t GetDoorTransitionTarget(CQDSObject* a_pDoor) override;
    void GetDoorApproachPoint(CQDSObject* a_pDoor, const float* a_vPosition, float* r_vPoint) override;
    bool GetObjectLocked(CQDSObject* a_pObject) override;
    bool GetLockState(CQDSObject* a_pObject, CQDSLockState& r_state) override;
    void SetLocked(CQDSObject* a_pObject, int a_bLocked) override;
    bool GetTrapState(CQDSObject* a_pObject, CQDSTrapState& r_state) override;
    bool HasFoundTrap(CQDSObject* a_pObject, uint32_t a_oidCreature) override;
    void AddTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature) override;
    bool GetTrapData(CQDSObject* a_pObject, CQDSTrapData& r_trap) override;
    void SetTrapData(CQDSObject* a_pObject, const CQDSTrapData& a_trap) override;
    void RemoveTrapFinder(CQDSObject* a_pObject, uint32_t a_oidCreature) override;
    void ReleaseSeat(uint32_t a_oidPlaceable) override;
    uint32_t GetSeatSitter(uint32_t a_oidPlaceable) override;
    void TakeSeat(uint32_t a_oidPlaceable, uint32_t a_oidCreature) override;

    // ---- The area's item and store entries ----
    CQDSObject* LoadItemInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddItemToArea(CQDSObject* a_pItem, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                       int a_bNotRestoring) override;
    CQDSObject* LoadStoreInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                  const float* a_pFacing) override;
    void AddStoreToArea(CQDSObject* a_pStore, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                        int a_bNotRestoring) override;

    // ---- Triggers, areas of effect and waypoints: the area's entries, region tests, trap data ----
    CQDSObject* LoadTriggerInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddTriggerToArea(CQDSObject* a_pTrigger, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                          int a_bNotRestoring) override;
    CQDSObject* LoadWaypointInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddWaypointToArea(CQDSObject* a_pWaypoint, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                           int a_bNotRestoring) override;
    CQDSObject* LoadAreaEffectInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                       const float* a_pFacing) override;
    void AddAreaEffectToArea(CQDSObject* a_pAreaEffect, CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ,
                             int a_bNotRestoring) override;
    bool AttachAreaEffect(CQDSObject* a_pCreature, uint32_t a_oidAreaEffect) override;
    CQDSObject* CreateAreaEffectObject(uint32_t a_oidCreator, int32_t a_nShape, uint16_t a_nDurationType,
                                       float a_fDuration, const float* a_pFacing, int32_t a_nSpellId,
                                       const CTavString* a_pScripts) override;
    bool FootprintMeetsSegment(CQDSObject* a_pObject, const float* a_vStart, const float* a_vEnd) override;
    bool FootprintContainsPoint(CQDSObject* a_pObject, const float* a_vPoint) override;
    bool IsAreaTransitionTrigger(CQDSObject* a_pTrigger) override;
    uint32_t GetTriggerTransitionArea(CQDSObject* a_pTrigger) override;
    bool GetTriggerNearestPoint(CQDSObject* a_pTrigger, const float* a_vPosition, float* r_vPoint) override;
    uint32_t CreateTrapTrigger(CQDSArea* a_pArea, const float* a_vPoint, float a_fSide, const float* a_vPosition,
                               const CQDSTrapData& a_trap) override;
    // ---- Encounters and sound objects: the area's entries and a spawned creature's loss ----
    // Instances whose position is no number are refused (they would break the area's x order).
    CQDSObject* LoadEncounterInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddEncounterToArea(CQDSObject* a_pEncounter, CQDSArea* a_pArea, int a_bNotRestoring) override;
    CQDSObject* LoadSoundInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject) override;
    void AddSoundToArea(CQDSObject* a_pSound, CQDSArea* a_pArea, int a_bNotRestoring) override;
    void EncounterCreatureDestroyed(uint32_t a_oidEncounter, float a_fRating, int a_bReturnPoints) override;
    // ---- Player panels: stores, viewed inventories, repositories and character sheets ----
    uint8_t GetFirstStockedStoreTab(CQDGameObject* a_pStore) override;
    void AddStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer* a_pPlayer, int8_t a_nMarkupAdjust,
                          int8_t a_nMarkdownAdjust) override;
    void RemoveStoreCustomer(CQDGameObject* a_pStore, CQDSPlayer* a_pPlayer) override;

    // ---- Feedback, player list and party, store, shutdown and character-in-play entries of the
    // server and its creatures: they reach the server's message object (nothing without one) ----
    void SendPartyChange(int32_t a_nTarget, int32_t a_nPlayerId, uint32_t a_nObjectId) override;
    void SendPlayerLeft(int32_t a_nTarget, bool a_bShowDMJoined, int32_t a_nPlayerId) override;
    void SendShutdownNotice(int32_t a_nPlayerId, uint32_t a_nValue) override;
    void SendCharacterListEntry(int32_t a_nPlayerId, uint32_t a_nCreatureId, int a_bAdd) override;
    // A numbered feedback line (minor 11); the number travels as integer 9 of a copy of the record.
    void SendFeedbackMessage(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint16_t a_nNumber,
                             CQDFeedbackMessage* a_pRecord) override;
    void SendStoreOpen(CQDSPlayer* a_pPlayer, uint32_t a_nStoreId, uint8_t a_nTab) override;
    void SendStoreClose(CQDSPlayer* a_pPlayer) override;
    // Attack kinds (5, 6) carry the current attack of the attacker (object 0 of the record).
    void SendCreatureFeedback(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord) override;
    void SendVoice(CQDSPlayer* a_pPlayer, uint32_t a_oidCreature, int32_t a_nValue) override;
    void SendFeedbackText(CQDSPlayer* a_pPlayer, const CTavString& a_sText) override;
    void SendBarterRefusal(CQDSPlayer* a_pPlayer, uint32_t a_oidTarget, uint8_t a_nReason) override;
    // The ranged attack's projectile (34.1) to every player whose creature is in the attacker's
    // area within 45 units of the attacker or of the point aimed at.
    void BroadcastRangedAttack(CQDSCreature* a_pAttacker, uint32_t a_oidTarget, const float* a_vTarget,
                               int32_t a_nLook, int32_t a_nSecond, uint8_t a_nResult, uint32_t a_nDelay) override;
    // The creature's first and last name joined, in the player's language (tells by name).
    CTavString GetNameForPlayer(CQDGameObject* a_pCreature, CQDSPlayer* a_pPlayer) override;
    // ---- Game masters' party bar (31/9): one player is told only when it is a game master; a group
    // id goes to the group ----
    void SendPlayerListRefresh(int32_t a_nTarget) override;

    void SetInventoryViewed(CQDGameObject* a_pCreature, int a_bViewed) override;
    bool GetItemRepositoryShape(CQDGameObject* a_pObject, uint32_t& r_nWidth, uint32_t& r_nHeight,
                                uint32_t& r_nPageSize) override;
    bool ReadSheetValues(CQDGameObject* a_pCreature, CQDSPlayerSheetSnapshot& r_values) override;
    bool IsPlayerCharacter(CQDGameObject* a_pCreature) override;

    // ---- Area instances saved: each kind's instance writer, then its object state ----
    bool IsPlayerOrGameMasterCreature(CQDSObject* a_pCreature) override;
    uint32_t GetCreatureMaster(CQDSObject* a_pCreature, int32_t& r_nAssociateType) override;
    void SetCreatureMaster(CQDSObject* a_pCreature, uint32_t a_oidMaster) override;
    int SaveAreaInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, CQDSObject* a_pObject) override;

    // ---- Players' messages: these entries reach the server's message object (nothing without one) ----
    void SendModuleChange(CServerTavAppInternal* a_pServer) override;
    void SendEndGame(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId, const CTavString& a_sMovie) override;
    void SendCharacterPrompt(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId) override;
    void SendCameraFacing(int32_t a_nPlayerId, uint8_t a_nMinor) override;
    void SendPauseState(uint8_t a_nKind, bool a_bOn, const CTavArrayList<uint32_t>* a_pExempt) override;
    void SendAreaFlag(int32_t a_nPlayerId, bool a_bFlag) override;
    void SendArea(CQDSPlayer* a_pPlayer, CQDGameObject* a_pArea, const float* a_pPosition,
                  const float* a_pOrientation) override;
    void SendInventoryClose(CQDSPlayer* a_pPlayer, uint32_t a_nOwnerId) override;
    bool SendDialogEntry(int32_t a_nPlayerId, uint32_t a_oidOwner, uint32_t a_oidSpeaker, uint32_t a_oidPartner,
                         const CTavLocString& a_sText, uint8_t a_nGender) override;
    bool SendDialogReplyList(const CQDSDialogReplyList& a_list) override;
    bool SendDialogReplyChosen(int32_t a_nPlayerId, const CTavLocString& a_sText, uint8_t a_bEnd, uint32_t a_nReply,
                               uint32_t a_nEntry, uint32_t a_oidSpeaker, uint8_t a_nGender) override;
    bool SendDialogClose(int32_t a_nPlayerId) override;
    void SendInventoryReply(CQDSPlayer* a_pPlayer, uint8_t a_nMinor, uint32_t a_oidItem, int a_bFromAnother,
                            uint32_t a_nSlotFlag) override;
    void SendCamera(CQDSPlayer* a_pPlayer, uint8_t a_nFlags, float a_fFacing, float a_fDistance, float a_fPitch,
                    int32_t a_nTransition) override;
    // The examine popup by the object's kind (creature, item, placeable, door); nothing for others.
    void SendExamineData(CQDSPlayer* a_pPlayer, CQDSObject* a_pObject) override;
    void SendTrapInformation(CQDSPlayer* a_pPlayer, uint32_t a_oidTrap, uint32_t a_oidCreature,
                             int a_bSuccess) override;
    // ---- Object update, quick bar, sheet and item uses (bodies in serverworldservices_update.cpp) ----
    void SendObjectUpdate(CQDSPlayer* a_pPlayer) override;
    void SendPlayerArea(int32_t a_nPlayerId, uint32_t a_nObjectId) override;
    void SendQuickBar(CQDSPlayer* a_pPlayer) override;
    void SendQuickBarButton(CQDSPlayer* a_pPlayer, uint8_t a_nIndex) override;
    void SendSheetClosed(CQDSPlayer* a_pPlayer, uint32_t a_nCreatureId) override;
    // ---- Chat spoken by objects' actions and party lines: the chat senders of the message object ----
    // A line of the chat mode (1 talk, 2 shout, 3 whisper, ...) heard as that mode is heard.
    void SendChatFromObject(CServerTavAppInternal* a_pServer, uint8_t a_nVolume, uint32_t a_oidSpeaker,
                            const CTavString& a_sText) override;
    void SendChatStrRefFromObject(CServerTavAppInternal* a_pServer, uint8_t a_nVolume, uint32_t a_oidSpeaker,
                                  uint32_t a_nStrRef) override;
    void SendChatToPlayer(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint32_t a_oidSpeaker,
                          const CTavString& a_sText) override;
    // ---- Entries of the server, its objects and conversations that reach creatures, statistics, the
    // module, the AI master and the message object (bodies in serverworldservices_wiring.cpp) ----
    void SetLastUpdateTime(CQDGameObject* a_pObject, uint32_t a_nDay, uint32_t a_nTime) override;
    void AddMoveAction(CQDGameObject* a_pCreature, const float* a_pPoint, uint32_t a_nAreaId) override;
    void AddOutsideCreature(uint32_t a_nCreatureId) override;
    void RemoveOutsideCreature(uint32_t a_nCreatureId) override;
    int32_t GetAILevel(CQDGameObject* a_pObject) override;
    void RemoveFromAIMaster(CQDGameObject* a_pObject) override;
    void AddToAIMaster(CQDGameObject* a_pObject, int32_t a_nLevel) override;
    void SetItemsPossessor(CQDGameObject* a_pCreature) override;
    void MarkGameMaster(CQDGameObject* a_pCreature) override;
    void SetCommandable(CQDGameObject* a_pCreature) override;
    int32_t GetMaxHitPoints(CQDGameObject* a_pCreature) override;
    int32_t GetCurrentHitPoints(CQDGameObject* a_pCreature) override;
    void SetCurrentHitPoints(CQDGameObject* a_pCreature, int32_t a_nHitPoints) override;
    void AddFeat(CQDGameObject* a_pCreature, uint16_t a_nFeat) override;
    void ApplyOwnEffect(CQDGameObject* a_pCreature, uint16_t a_nType, uint8_t a_nDurationType,
                        int32_t a_nInteger0) override;
    bool IsTurdEffectNotReapplied(CQDSPlayerTurd* a_pTurd, int32_t a_nIndex) override;
    void SendFloatingStrRef(CServerTavAppInternal* a_pServer, CQDSPlayer* a_pPlayer, uint32_t a_oidObject,
                            uint32_t a_nStrRef) override;
    CTavString GetCharacterFullName(CQDGameObject* a_pCreature) override;
    int32_t GetCharacterTotalLevel(CQDGameObject* a_pCreature) override;
    void SendDialogSpokenText(const CQDSDialogSpokenLine& a_line) override;
    void SendConversationEvent(int32_t a_nPlayerId, uint32_t a_oidObject, int32_t a_nCode) override;
    void SendSpokenTalk(uint32_t a_oidSpeaker, const CTavLocString& a_sText, const CResRef& a_cSound,
                        uint8_t a_nGender) override;
};

// The world's table: the installed services table when it is one (or derives from one), else a
// table of least bodies.
CServerWorldServices& GetWorldServices();
