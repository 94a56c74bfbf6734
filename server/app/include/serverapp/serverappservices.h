// CServerAppServices: what the server application asks of the subsystems above it (the AI master,
// the module, the players, the save games, the server messages, the online services, the script
// commands and the campaign database). Those live in libraries that link this one, so the server
// reaches them through this table: each library that provides a subsystem overrides the entries of
// its subsystem in a table of its own and installs it with SetServerAppServices before the server
// is created.
//
// The bodies here are the least a server needs while a subsystem is missing: objects are not
// created, requests find nothing to do, questions answer "no". Owned objects are deleted through the
// matching Delete entry, because this library only knows their names.
#pragma once

#include <cstdint>

#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CServerTavAppInternal;
class CServerTavApp;
class CServerAIMaster;
class CQDSFactionManager;
class CQDSMessage;
class CQDOnlineServices;
class CQDSScriptCommands;
class CQDCampaignDB;
class CQDSPlayer;
class CQDSClient;
class CScriptCommandInterface;
class CQDGameObject;
class CQDSPlayerTurd;
class CQDSPlayerSheetSnapshot;
template <class T>
class CTavArrayList;
class CQDFeedbackMessage;
class CQDSObject;
class CQDSArea;
class CQDSPathfindInfo;
class CQDDoorObstacle;
class CResGFF;
struct CResGFFStructRef;

class CServerAppServices {
public:
    virtual ~CServerAppServices() = default;

    // ---- Owned objects of the internal object (created by start-up, deleted by shut-down) ----
    virtual CQDSFactionManager* CreateFactionManager() { return nullptr; }
    virtual void DeleteFactionManager(CQDSFactionManager* /*a_pManager*/) {}
    // The server's own online services (the network library's facade), made and deleted here.
    virtual CQDOnlineServices* CreateOnlineServices(CServerTavApp* a_pApp);
    virtual void DeleteOnlineServices(CQDOnlineServices* a_pServices);
    virtual CQDCampaignDB* CreateCampaignDatabase() { return nullptr; }
    virtual void DeleteCampaignDatabase(CQDCampaignDB* /*a_pDatabase*/) {}
    virtual CQDSMessage* CreateMessage() { return nullptr; }
    virtual void DeleteMessage(CQDSMessage* /*a_pMessage*/) {}
    virtual CServerAIMaster* CreateAIMaster(CServerTavAppInternal* /*a_pOwner*/) { return nullptr; }
    virtual void DeleteAIMaster(CServerAIMaster* /*a_pMaster*/) {}
    // The script command object; the server registers it with the virtual machine.
    virtual CQDSScriptCommands* CreateScriptCommands() { return nullptr; }
    virtual void DeleteScriptCommands(CQDSScriptCommands* /*a_pCommands*/) {}
    // The virtual machine's view of the command object (its command implementer); null when none.
    virtual CScriptCommandInterface* GetCommandImplementer(CQDSScriptCommands* /*a_pCommands*/) { return nullptr; }

    // ---- Server messages ----
    // A player's message ('p') to the server's message object, which reads and dispatches it.
    virtual void HandleClientMessage(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId, const uint8_t* a_pData,
                                     uint32_t a_nLength);
    // An administrator's message ('s') to the server's message object's admin reader.
    virtual void HandleAdminMessage(CServerTavAppInternal* a_pServer, int32_t a_nPlayerId, const uint8_t* a_pData,
                                    uint32_t a_nLength);
    // 3.11 to every player: the server switches modules.
    virtual void SendModuleChange(CServerTavAppInternal* /*a_pServer*/) {}
    // 3.14 with the movie name to a player.
    virtual void SendEndGame(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/,
                             const CTavString& /*a_sMovie*/)
    {
    }
    // 2.16 to a player.
    virtual void SendCharacterPrompt(CServerTavAppInternal* /*a_pServer*/, int32_t /*a_nPlayerId*/) {}
    // The object update of one player.
    virtual void SendObjectUpdate(CQDSPlayer* /*a_pPlayer*/) {}
    // 5.2: the object the player controls (the invalid id for none).
    virtual void SendPlayerArea(int32_t /*a_nPlayerId*/, uint32_t /*a_nObjectId*/) {}
    // 30.1: the quick bar of the player's creature, all 36 slots.
    virtual void SendQuickBar(CQDSPlayer* /*a_pPlayer*/) {}
    // 14.14 to a_nTarget: player a_nPlayerId now controls a_nObjectId.
    virtual void SendPartyChange(int32_t /*a_nTarget*/, int32_t /*a_nPlayerId*/, uint32_t /*a_nObjectId*/) {}
    // 16.3 (store) or 16.4 (restore) of the camera; nothing when there is no message object.
    virtual void SendCameraFacing(int32_t /*a_nPlayerId*/, uint8_t /*a_nMinor*/) {}
    // 3.9 to every player in the game: the pause kind, its new state and the active exempt list.
    virtual void SendPauseState(uint8_t /*a_nKind*/, bool /*a_bOn*/, const CTavArrayList<uint32_t>* /*a_pExempt*/) {}
    // 10.3 to a target: a player left.
    virtual void SendPlayerLeft(int32_t /*a_nTarget*/, bool /*a_bShowDMJoined*/, int32_t /*a_nPlayerId*/) {}
    // 31.9 to a target: the game masters' player list changed.
    virtual void SendPlayerListRefresh(int32_t /*a_nTarget*/) {}
    // The player listing to every administrator (target -11).
    virtual void SendAdminListing(const CTavString& a_sText);
    // 47.0: the shut-down notice with its value.
    virtual void SendShutdownNotice(int32_t /*a_nPlayerId*/, uint32_t /*a_nValue*/) {}
    // 49.3: adds (flag 1) or removes (0) a creature in the player's character list.
    virtual void SendCharacterListEntry(int32_t /*a_nPlayerId*/, uint32_t /*a_nCreatureId*/, int /*a_bAdd*/) {}
    // 4.10 with the flag.
    virtual void SendAreaFlag(int32_t /*a_nPlayerId*/, bool /*a_bFlag*/) {}
    // The area change for the player: area, position and orientation.
    virtual void SendArea(CQDSPlayer* /*a_pPlayer*/, CQDGameObject* /*a_pArea*/, const float* /*a_pPosition*/,
                          const float* /*a_pOrientation*/)
    {
    }

    // ---- World: creatures, areas, the module and departed-player records ----
    // Creatures and areas are passed as their game-object base; the subsystems that own them
    // answer for their own kinds. The least bodies know nothing: no area, no master, no record.
    // The object's last update stamp (a server object's SetLastUpdateTime).
    virtual void SetLastUpdateTime(CQDGameObject* /*a_pObject*/, uint32_t /*a_nDay*/, uint32_t /*a_nTime*/) {}
    // The area the object is in; null when none.
    virtual CQDGameObject* GetAreaOf(CQDGameObject* /*a_pObject*/) { return nullptr; }
    virtual void GetPosition(CQDGameObject* /*a_pObject*/, float* r_pPosition) { r_pPosition[0] = r_pPosition[1] = r_pPosition[2] = 0.0f; }
    virtual void GetOrientation(CQDGameObject* /*a_pObject*/, float* r_pOrientation)
    {
        r_pOrientation[0] = 1.0f;
        r_pOrientation[1] = r_pOrientation[2] = 0.0f;
    }
    // The creature's master; the invalid id when none.
    virtual uint32_t GetMasterId(CQDGameObject* /*a_pCreature*/) { return 0x7f000000; }
    virtual bool IsPossessedFamiliar(CQDGameObject* /*a_pCreature*/) { return false; }
    virtual bool IsPlayerCharacter(CQDGameObject* /*a_pCreature*/) { return false; }
    // The faction id of the creature's statistics.
    virtual int32_t GetFactionId(CQDGameObject* /*a_pCreature*/) { return -1; }
    // The faction of a creature (its statistics') or of a door, encounter, placeable or trigger
    // (their own field); false for other kinds.
    virtual bool GetObjectFactionId(CQDGameObject* /*a_pObject*/, int32_t& /*r_nFaction*/) { return false; }
    // The creature's name as that player reads it.
    virtual CTavString GetNameForPlayer(CQDGameObject* /*a_pCreature*/, CQDSPlayer* /*a_pPlayer*/) { return CTavString(); }
    virtual uint32_t GetDesiredAreaId(CQDGameObject* /*a_pCreature*/) { return 0x7f000000; }
    virtual void GetDesiredPosition(CQDGameObject* a_pCreature, float* r_pPosition) { GetPosition(a_pCreature, r_pPosition); }
    // The remembered last area (invalid when none) and position.
    virtual uint32_t GetLastAreaId(CQDGameObject* /*a_pCreature*/) { return 0x7f000000; }
    virtual void GetLastPosition(CQDGameObject* a_pCreature, float* r_pPosition) { GetPosition(a_pCreature, r_pPosition); }
    // Remembered last area and position, area-change flag 0.
    virtual void SetLastPlace(CQDGameObject* /*a_pCreature*/, uint32_t /*a_nAreaId*/, const float* /*a_pPosition*/) {}
    // Raising a count from 0 wakes the area, lowering it to 0 puts it to sleep.
    virtual void AdjustAreaPlayerCount(CQDGameObject* /*a_pArea*/, int /*a_nDelta*/) {}
    virtual int32_t GetLoadingPicture(CQDGameObject* /*a_pArea*/) { return -1; }
    // 1 and the nearest walkable point within the distance, else 0.
    virtual int FindNearestWalkablePoint(CQDGameObject* /*a_pArea*/, const float* /*a_pPosition*/, float /*a_fDistance*/,
                                         CQDGameObject* /*a_pCreature*/, float* /*r_pPoint*/)
    {
        return 0;
    }
    virtual float ComputeHeight(CQDGameObject* /*a_pArea*/, const float* a_pPosition) { return a_pPosition[2]; }
    // The creature takes the position in that area.
    virtual void SetCreaturePosition(CQDGameObject* /*a_pCreature*/, const float* /*a_pPosition*/, uint32_t /*a_nAreaId*/) {}
    virtual void AddToArea(CQDGameObject* /*a_pCreature*/, CQDGameObject* /*a_pArea*/, const float* /*a_pPosition*/,
                           int /*a_nFlag*/)
    {
    }
    virtual void RemoveFromArea(CQDGameObject* /*a_pCreature*/) {}
    virtual void BringAssociatesAlong(CQDGameObject* /*a_pCreature*/) {}
    virtual void UpdatePerception(CQDGameObject* /*a_pCreature*/) {}
    virtual void ExploreSurroundings(CQDGameObject* /*a_pCreature*/) {}
    // Departure clean-up steps of a creature.
    virtual void EndConversation(CQDGameObject* /*a_pCreature*/) {}
    virtual void ReleaseAssociates(CQDGameObject* /*a_pCreature*/) {}
    virtual void CloseOpenPanels(CQDGameObject* /*a_pCreature*/, int /*a_nFlag*/) {}
    virtual void WithdrawPendingRequests(CQDGameObject* /*a_pCreature*/, int /*a_nFlag*/) {}
    virtual void SetCombatMode(CQDGameObject* /*a_pCreature*/, uint8_t /*a_nMode*/, int /*a_nFlag*/) {}
    virtual void LeaveFaction(CQDGameObject* /*a_pCreature*/) {}
    // Party notice on a restored location: every player member of the creature's faction is told
    // about the creature.
    virtual void NotifyFactionMembers(CQDGameObject* /*a_pCreature*/) {}
    virtual void HandleLostItems(CQDGameObject* /*a_pCreature*/) {}
    // A creature whose player leaves in a cutscene gets back what the cutscene changed.
    virtual void EndCutscene(CQDGameObject* /*a_pCreature*/) {}
    // The player's character into the server vault, without backup.
    virtual void SaveServerCharacter(CQDSPlayer* /*a_pPlayer*/) {}
    // A script event of that type (object 0 = a_nObjectId, 0x7f000000 for none) queued on the
    // module, no delay, from the caller.
    virtual void QueueModuleEvent(uint32_t /*a_nEventType*/, uint32_t /*a_nObjectId*/, uint32_t /*a_nCallerId*/) {}
    virtual void ClearActions(CQDGameObject* /*a_pCreature*/) {}
    // The move action (kind 5) to the point in the area.
    virtual void AddMoveAction(CQDGameObject* /*a_pCreature*/, const float* /*a_pPoint*/, uint32_t /*a_nAreaId*/) {}
    // Possession: a_pBy takes control of a_pTarget with the kind, or gives its possession up.
    virtual void Possess(CQDGameObject* /*a_pBy*/, CQDGameObject* /*a_pTarget*/, uint8_t /*a_nKind*/) {}
    virtual void Unpossess(CQDGameObject* /*a_pBy*/) {}
    // The module's list of creatures outside every area.
    virtual void AddOutsideCreature(uint32_t /*a_nCreatureId*/) {}
    virtual void RemoveOutsideCreature(uint32_t /*a_nCreatureId*/) {}
    // AI master membership.
    virtual int32_t GetAILevel(CQDGameObject* /*a_pObject*/) { return 0; }
    virtual void RemoveFromAIMaster(CQDGameObject* /*a_pObject*/) {}
    virtual void AddToAIMaster(CQDGameObject* /*a_pObject*/, int32_t /*a_nLevel*/) {}
    // The creature's faction changes the member's id; the creature's items learn their possessor.
    virtual void ChangeFactionMemberId(CQDGameObject* /*a_pCreature*/, uint32_t /*a_nOldId*/, uint32_t /*a_nNewId*/) {}
    virtual void SetItemsPossessor(CQDGameObject* /*a_pCreature*/) {}
    // Game master creature set-up.
    virtual void MarkGameMaster(CQDGameObject* /*a_pCreature*/) {}
    virtual void SetCommandable(CQDGameObject* /*a_pCreature*/) {}
    virtual int32_t GetMaxHitPoints(CQDGameObject* /*a_pCreature*/) { return 0; }
    virtual int32_t GetCurrentHitPoints(CQDGameObject* /*a_pCreature*/) { return 0; }
    virtual void SetCurrentHitPoints(CQDGameObject* /*a_pCreature*/, int32_t /*a_nHitPoints*/) {}
    virtual void AddFeat(CQDGameObject* /*a_pCreature*/, uint16_t /*a_nFeat*/) {}
    // A new effect of that type and duration type made by the creature itself, integer 0 set.
    virtual void ApplyOwnEffect(CQDGameObject* /*a_pCreature*/, uint16_t /*a_nType*/, uint8_t /*a_nDurationType*/,
                                int32_t /*a_nInteger0*/)
    {
    }
    // Departed-player records. Made filled from the creature (names, id, the world time, personal
    // reputations, position, orientation, variables, effects, map data); null when none can be.
    virtual CQDSPlayerTurd* CreateTurd(CQDGameObject* /*a_pCreature*/, const CTavString& /*a_sPlayerName*/,
                                       uint32_t /*a_nDay*/, uint32_t /*a_nTime*/)
    {
        return nullptr;
    }
    virtual void DeleteTurd(CQDSPlayerTurd* /*a_pTurd*/) {}
    // Puts the record into the area at the position and appends it to the module's records.
    virtual void PlaceTurd(CQDSPlayerTurd* /*a_pTurd*/, CQDGameObject* /*a_pArea*/, const float* /*a_pPosition*/) {}
    // The first module record whose player and character names match the player's.
    virtual CQDSPlayerTurd* FindDepartedPlayer(CQDSPlayer* /*a_pPlayer*/) { return nullptr; }
    // Takes the record out of its area and out of the module's list (not deleted).
    virtual void UnlinkTurd(CQDSPlayerTurd* /*a_pTurd*/) {}
    virtual uint32_t GetTurdObjectId(CQDSPlayerTurd* /*a_pTurd*/) { return 0x7f000000; }
    // The record's personal reputations, place (last area and position, orientation), local
    // variables and map data go to the creature.
    virtual void RestoreTurdState(CQDSPlayerTurd* /*a_pTurd*/, CQDGameObject* /*a_pCreature*/) {}
    virtual int32_t GetTurdEffectCount(CQDSPlayerTurd* /*a_pTurd*/) { return 0; }
    virtual uint8_t GetTurdEffectDurationType(CQDSPlayerTurd* /*a_pTurd*/, int32_t /*a_nIndex*/) { return 0; }
    // Effects marked as not to be applied again.
    virtual bool IsTurdEffectNotReapplied(CQDSPlayerTurd* /*a_pTurd*/, int32_t /*a_nIndex*/) { return false; }
    // A copy of the record's effect applied to the creature as a loaded effect.
    virtual void ApplyTurdEffectCopy(CQDSPlayerTurd* /*a_pTurd*/, int32_t /*a_nIndex*/, CQDGameObject* /*a_pCreature*/) {}
    // A feedback message (major 18) with that number to a player; the record stays the caller's.
    virtual void SendFeedbackMessage(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/,
                                     uint16_t /*a_nNumber*/, CQDFeedbackMessage* /*a_pRecord*/)
    {
    }
    // 5.5 to a player: floating text (a talk-table string reference) over an object.
    virtual void SendFloatingStrRef(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/,
                                    uint32_t /*a_oidObject*/, uint32_t /*a_nStrRef*/)
    {
    }
    // ---- Chat spoken by objects' actions ----
    // Chat (major 9, minor = volume) from the speaker: volume 8 to the players whose creatures
    // stand in its area within 20 units, 10 within 3, 9 to every player, other volumes to nobody.
    virtual void SendChatFromObject(CServerTavAppInternal* /*a_pServer*/, uint8_t /*a_nVolume*/,
                                    uint32_t /*a_oidSpeaker*/, const CTavString& /*a_sText*/)
    {
    }
    virtual void SendChatStrRefFromObject(CServerTavAppInternal* /*a_pServer*/, uint8_t /*a_nVolume*/,
                                          uint32_t /*a_oidSpeaker*/, uint32_t /*a_nStrRef*/)
    {
    }
    // Chat (major 9, minor 7) from the speaker to one player.
    virtual void SendChatToPlayer(CServerTavAppInternal* /*a_pServer*/, CQDSPlayer* /*a_pPlayer*/,
                                  uint32_t /*a_oidSpeaker*/, const CTavString& /*a_sText*/)
    {
    }

    // ---- Area instances: one reader and one placement per kind of the area's instance file ----
    // Each Load entry creates the object of an instance-list element with the element's id
    // (0x7f000000: a fresh id), reads it (its instance reader, then its object state) and answers it,
    // not yet placed; null when it was refused (nothing of it stays registered). The matching Add
    // entry puts it into the area at the position. Until a kind's subsystem overrides its entries
    // the area skips the kind's elements.
    //
    // Creatures: the instance reader with the restoring flag, then the object state, then, when
    // restoring, the personal reputation. The restoring flag of the add is the area's own.
    virtual CQDSObject* LoadCreatureInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/,
                                             uint32_t /*a_oidObject*/, int /*a_bRestoring*/)
    {
        return nullptr;
    }
    virtual void AddCreatureToArea(CQDSObject* /*a_pCreature*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                                   float /*a_fZ*/, int /*a_bRestoring*/)
    {
    }
    // Doors, placeables, stores and areas of effect take the facing that the area worked out of the
    // element before their object state is read (doors through the object's orientation setter,
    // placeables through their own, which also keeps the bearing).
    virtual CQDSObject* LoadDoorInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, uint32_t /*a_oidObject*/,
                                         const float* /*a_pFacing*/)
    {
        return nullptr;
    }
    // The flag of every add below is "run the enter rules": the area passes not-restoring.
    virtual void AddDoorToArea(CQDSObject* /*a_pDoor*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                               float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    virtual CQDSObject* LoadPlaceableInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/,
                                              uint32_t /*a_oidObject*/, float /*a_fBearing*/, const float* /*a_pFacing*/)
    {
        return nullptr;
    }
    virtual void AddPlaceableToArea(CQDSObject* /*a_pPlaceable*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                                    float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    // Items: the list entry reader, then the object state of the item's server-object part.
    virtual CQDSObject* LoadItemInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, uint32_t /*a_oidObject*/)
    {
        return nullptr;
    }
    virtual void AddItemToArea(CQDSObject* /*a_pItem*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                               float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    virtual CQDSObject* LoadTriggerInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, uint32_t /*a_oidObject*/)
    {
        return nullptr;
    }
    virtual void AddTriggerToArea(CQDSObject* /*a_pTrigger*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                                  float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    // Encounters and sounds read their position themselves and are placed where they read it.
    virtual CQDSObject* LoadEncounterInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/,
                                              uint32_t /*a_oidObject*/)
    {
        return nullptr;
    }
    virtual void AddEncounterToArea(CQDSObject* /*a_pEncounter*/, CQDSArea* /*a_pArea*/, int /*a_bNotRestoring*/) {}
    virtual CQDSObject* LoadWaypointInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/,
                                             uint32_t /*a_oidObject*/)
    {
        return nullptr;
    }
    virtual void AddWaypointToArea(CQDSObject* /*a_pWaypoint*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                                   float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    // Sounds: the instance reader only (a sound has no object state in the file).
    virtual CQDSObject* LoadSoundInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, uint32_t /*a_oidObject*/)
    {
        return nullptr;
    }
    virtual void AddSoundToArea(CQDSObject* /*a_pSound*/, CQDSArea* /*a_pArea*/, int /*a_bNotRestoring*/) {}
    virtual CQDSObject* LoadStoreInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, uint32_t /*a_oidObject*/,
                                          const float* /*a_pFacing*/)
    {
        return nullptr;
    }
    virtual void AddStoreToArea(CQDSObject* /*a_pStore*/, CQDSArea* /*a_pArea*/, float /*a_fX*/, float /*a_fY*/,
                                float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    virtual CQDSObject* LoadAreaEffectInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/,
                                               uint32_t /*a_oidObject*/, const float* /*a_pFacing*/)
    {
        return nullptr;
    }
    virtual void AddAreaEffectToArea(CQDSObject* /*a_pAreaEffect*/, CQDSArea* /*a_pArea*/, float /*a_fX*/,
                                     float /*a_fY*/, float /*a_fZ*/, int /*a_bNotRestoring*/)
    {
    }
    // Whether a placed door or placeable is trapped, or a trigger is a trap.
    virtual bool IsTrapInstance(CQDSObject* /*a_pObject*/) { return false; }
    // Attaches an area of effect to the creature that carries it (its attached areas of effect);
    // false when the creature takes none (the area then places the area of effect itself).
    virtual bool AttachAreaEffect(CQDSObject* /*a_pCreature*/, uint32_t /*a_oidAreaEffect*/) { return false; }
    // ---- Area instances saved (the instance file of a saved game) ----
    // Whether the creature is a player character or a game master's (saved with the players).
    virtual bool IsPlayerOrGameMasterCreature(CQDSObject* /*a_pCreature*/) { return false; }
    // The creature's master id (0x7f000000 for none) and its associate type; the setter puts a
    // master link in place.
    virtual uint32_t GetCreatureMaster(CQDSObject* /*a_pCreature*/, int32_t& r_nAssociateType)
    {
        r_nAssociateType = 0;
        return 0x7f000000;
    }
    virtual void SetCreatureMaster(CQDSObject* /*a_pCreature*/, uint32_t /*a_oidMaster*/) {}
    // Writes the object's own instance fields and its object state into the element (after its
    // "ObjectId"); 1 written, 0 when a write failed. Until a kind's subsystem overrides it nothing
    // is written.
    virtual int SaveAreaInstance(CResGFF* /*a_pGff*/, CResGFFStructRef* /*a_pElement*/, CQDSObject* /*a_pObject*/)
    {
        return 1;
    }
    // A new area of effect with a fresh id, not yet placed, made from an area-of-effect effect:
    // its creator, shape, duration type and duration, facing, spell id, and the scripts OnObjEnter,
    // OnHeartbeat and OnObjExit (an empty name keeps the object's own). Null until its subsystem
    // lands (the effect then places nothing).
    virtual CQDSObject* CreateAreaEffectObject(uint32_t /*a_oidCreator*/, int32_t /*a_nShape*/, uint16_t /*a_nDurationType*/,
                                               float /*a_fDuration*/, const float* /*a_pFacing*/, int32_t /*a_nSpellId*/,
                                               const CTavString* /*a_pScripts*/)
    {
        return nullptr;
    }
    // The creator's list of the areas of effect it made gets the id (once).
    virtual void AddCreatedAreaEffect(CQDSObject* /*a_pCreator*/, uint32_t /*a_oidAreaEffect*/) {}

    // ---- What the area asks of the kinds of object that stand in it ----
    // A creature taken out of its area and added again (a polymorph): no OnExit or OnEnter event.
    virtual bool IsReaddingToArea(CQDSObject* /*a_pCreature*/) { return false; }
    // A door with a heartbeat script, a placeable that is static: they decide whether the first
    // player in the area wakes them.
    virtual bool HasHeartbeatScript(CQDSObject* /*a_pDoor*/) { return false; }
    virtual bool IsStaticPlaceable(CQDSObject* /*a_pPlaceable*/) { return false; }
    // The creature's path-finding state (its size for standing-point tests); null when none.
    virtual CQDSPathfindInfo* GetPathfindInfo(CQDSObject* /*a_pCreature*/) { return nullptr; }
    // The walkable approach point of a door, or the use point of a placeable, nearest the
    // creature; r_pPoint is left alone for any other id.
    virtual void GetBlockerApproachPoint(uint32_t /*a_oidBlocker*/, CQDSObject* /*a_pCreature*/, float* /*r_pPoint*/) {}
    // What the area's door tests ask of a door (its open state and walk mesh); null when the
    // object is no door.
    virtual CQDDoorObstacle* GetDoorObstacle(CQDSObject* /*a_pDoor*/) { return nullptr; }
    // The door's appearance (its row of "DoorTypes", 0 for a generic door) and its generic type
    // (its row of "GenericDoors"); both stay as given when the object is no door.
    virtual void GetDoorTypes(CQDSObject* /*a_pDoor*/, int32_t& /*r_nAppearance*/, int32_t& /*r_nGeneric*/) {}

    // ---- What the area's straight-walk test asks of creatures ----
    // Whether the walker may push the other creature aside (the other then does not block it).
    virtual bool GetCanBump(CQDSObject* /*a_pWalker*/, CQDSObject* /*a_pOther*/) { return false; }
    // A creature that walks through others and lets them walk through it (a game master, or
    // collisions lifted by an effect or a script command).
    virtual bool IsExemptFromCreatureCollision(CQDSObject* /*a_pCreature*/) { return false; }

    // ---- What movement and route planning ask of triggers, areas of effect, encounters and doors ----
    // Until the world objects land nothing is met, nothing leads anywhere and no point is found.
    // Whether the segment meets the shape of a trigger, area of effect or encounter.
    virtual bool FootprintMeetsSegment(CQDSObject* /*a_pObject*/, const float* /*a_vStart*/, const float* /*a_vEnd*/)
    {
        return false;
    }
    // Whether a trigger, area of effect or encounter contains the point.
    virtual bool FootprintContainsPoint(CQDSObject* /*a_pObject*/, const float* /*a_vPoint*/) { return false; }
    // Whether a trigger is of the area-transition type.
    virtual bool IsAreaTransitionTrigger(CQDSObject* /*a_pTrigger*/) { return false; }
    // The area a transition trigger leads to (the area of the waypoint its destination tag
    // names); the invalid id when none.
    virtual uint32_t GetTriggerTransitionArea(CQDSObject* /*a_pTrigger*/) { return 0x7f000000; }
    // True with the point of the trigger nearest to the position.
    virtual bool GetTriggerNearestPoint(CQDSObject* /*a_pTrigger*/, const float* /*a_vPosition*/, float* /*r_vPoint*/)
    {
        return false;
    }
    // Whether a door carries a transition link (open or not).
    virtual bool HasDoorTransitionLink(CQDSObject* /*a_pDoor*/) { return false; }
    // The object a door's transition leads to; the invalid id when none.
    virtual uint32_t GetDoorTransitionTarget(CQDSObject* /*a_pDoor*/) { return 0x7f000000; }
    // The walkable point in front of the door on the side of the position; r_vPoint is left
    // alone when the door has none.
    virtual void GetDoorApproachPoint(CQDSObject* /*a_pDoor*/, const float* /*a_vPosition*/, float* /*r_vPoint*/) {}

    // ---- What a player's orders ask of the combat round, doors and placeables ----
    // The combat round's queued attack entries are dropped (the player ordered something else).
    virtual void DropQueuedAttacks(CQDSObject* /*a_pCreature*/) {}
    // The creature's combat round pauses for the milliseconds on behalf of the object.
    virtual void PauseCombatRound(CQDSObject* /*a_pCreature*/, uint32_t /*a_oidOnBehalf*/, uint32_t /*a_nMilliseconds*/)
    {
    }
    // One combat step relative to the opponent: 2 forward, 3 back, 4 and 5 to either side.
    virtual void PerformCombatStep(CQDSObject* /*a_pCreature*/, int32_t /*a_nStep*/, uint32_t /*a_oidOpponent*/) {}
    // Whether the door or placeable is locked.
    virtual bool GetObjectLocked(CQDSObject* /*a_pObject*/) { return false; }

    // ---- Player panels: what the store, sheet and inventory records ask of the world ----
    // The first of the store's five tabs that holds an item; 0 when all are empty.
    virtual uint8_t GetFirstStockedStoreTab(CQDGameObject* /*a_pStore*/) { return 0; }
    // The player's game object joins (leaves) the store's customers with its price adjustments.
    virtual void AddStoreCustomer(CQDGameObject* /*a_pStore*/, CQDSPlayer* /*a_pPlayer*/, int8_t /*a_nMarkupAdjust*/,
                                  int8_t /*a_nMarkdownAdjust*/)
    {
    }
    virtual void RemoveStoreCustomer(CQDGameObject* /*a_pStore*/, CQDSPlayer* /*a_pPlayer*/) {}
    // A script event of that type for the object from the caller, queued on the AI master at once.
    virtual void QueueObjectScriptEvent(uint32_t /*a_nEventType*/, uint32_t /*a_nCallerId*/, uint32_t /*a_nObjectId*/)
    {
    }
    // The store-open message (store id, tab) and the store-close message.
    virtual void SendStoreOpen(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_nStoreId*/, uint8_t /*a_nTab*/) {}
    virtual void SendStoreClose(CQDSPlayer* /*a_pPlayer*/) {}
    // The inventory-close message for the creature's inventory, and the character-sheet message
    // (21.2) naming a creature whose sheet the player no longer sees.
    virtual void SendInventoryClose(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_nOwnerId*/) {}
    virtual void SendSheetClosed(CQDSPlayer* /*a_pPlayer*/, uint32_t /*a_nCreatureId*/) {}
    // A player views (no longer views) the creature's inventory; a viewed creature keeps its
    // carried weight current.
    virtual void SetInventoryViewed(CQDGameObject* /*a_pCreature*/, int /*a_bViewed*/) {}
    // The width, height and page size of the object's item repository; false when it has none.
    virtual bool GetItemRepositoryShape(CQDGameObject* /*a_pObject*/, uint32_t& /*r_nWidth*/, uint32_t& /*r_nHeight*/,
                                        uint32_t& /*r_nPageSize*/)
    {
        return false;
    }
    // The creature's current character-sheet values; false when there is no such creature.
    virtual bool ReadSheetValues(CQDGameObject* /*a_pCreature*/, CQDSPlayerSheetSnapshot& /*r_values*/) { return false; }

    // ---- AI master ----
    virtual void UpdateAIMaster(CServerTavAppInternal* /*a_pServer*/) {}

    // ---- The module (passed as its game-object base, object type 3) ----
    // The module's turn in the AI master's update: its own update or one of its areas.
    virtual void UpdateModule(CQDGameObject* /*a_pModule*/) {}
    // A queued event for the module. True when the module took it over with its data; false leaves
    // the data to the caller, who releases it.
    virtual bool HandleModuleEvent(CQDGameObject* /*a_pModule*/, uint32_t /*a_nEventId*/, uint32_t /*a_oidCaller*/,
                                   void* /*a_pEventData*/, uint32_t /*a_nDay*/, uint32_t /*a_nTimeOfDay*/)
    {
        return false;
    }

    // ---- Modules, saves, characters ----
    // Whether a module of that name can be loaded.
    virtual bool ModuleExists(CServerTavAppInternal* /*a_pServer*/, const CTavString& /*a_sName*/) { return false; }
    // Writes the campaign chapter progress of the current module.
    virtual void WriteChapterProgress(CServerTavAppInternal* /*a_pServer*/) {}
    // Writes the carried player list for the next module; the number of players written.
    virtual int SaveCarriedPlayerList(CServerTavAppInternal* /*a_pServer*/) { return 0; }
    // Starts loading a module or saved game; true when the load was started.
    virtual bool LoadModule(CServerTavAppInternal* /*a_pServer*/, const CTavString& /*a_sName*/, int /*a_bSavedGame*/,
                            CQDSPlayer* /*a_pPlayer*/)
    {
        return false;
    }
    // One step of a pending load (request kind 1 or 3) or save (kind 2).
    virtual void LoadStep(CServerTavAppInternal* /*a_pServer*/) {}
    virtual void SaveStep(CServerTavAppInternal* /*a_pServer*/) {}
    virtual void SaveGame(CServerTavAppInternal* /*a_pServer*/, uint32_t /*a_nSlot*/, const CTavString& /*a_sName*/,
                          const CTavString& /*a_sModuleName*/, CQDSPlayer* /*a_pPlayer*/, int /*a_bAutomatic*/,
                          const CTavString& /*a_sPreviousFolder*/)
    {
    }
    // The loaded module's name (Mod_Name, language 0); empty without a module.
    virtual CTavString GetModuleName(CServerTavAppInternal* /*a_pServer*/) { return CTavString(); }
    // The loaded module's Mod_Description; an empty localized text without a module.
    virtual CTavLocString GetModuleDescription(CServerTavAppInternal* /*a_pServer*/) { return CTavLocString(); }
    virtual void ExportPlayerCharacter(CServerTavAppInternal* /*a_pServer*/, CQDSClient* /*a_pClient*/) {}

    // ---- Master server and online services ----
    // These forward to the server and to its facade (null does nothing).
    virtual void PollMasterServerLookup(CServerTavAppInternal* a_pServer);
    virtual void RunMasterServerCycle(CServerTavAppInternal* a_pServer);
    virtual bool HandleDatagram(CQDOnlineServices* a_pServices, const uint8_t* a_pData, uint32_t a_nLength);
    virtual bool HandleReportingQuery(CQDOnlineServices* a_pServices, int32_t a_nAddressId, const uint8_t* a_pData,
                                      uint32_t a_nLength);
    virtual void SetRegion(CQDOnlineServices* a_pServices, int32_t a_nLanguage);
    // The master server's host name; empty when the services know none.
    virtual CTavString GetMasterServerHost(CQDOnlineServices* a_pServices);
    // The shut-down announcement, and the end of the online service reporting.
    virtual void EndMasterServerConnection(CQDOnlineServices* a_pServices);
    // Announces the loaded module (its required-expansion mask and name) to the master server
    // while the link is active.
    virtual void AnnounceModule(CQDOnlineServices* a_pServices, uint16_t a_nRequiredExpansions,
                                const CTavString& a_sModuleName);
    // Loads the services' game rooms (for the options report).
    virtual void LoadGameRooms(CQDOnlineServices* a_pServices);
    // The full name and the total level of a creature's statistics, for the online service's
    // player keys; nothing known without the creature subsystem.
    virtual CTavString GetCharacterFullName(CQDGameObject* /*a_pCreature*/) { return CTavString(); }
    virtual int32_t GetCharacterTotalLevel(CQDGameObject* /*a_pCreature*/) { return 0; }
};

// The table in use; a table of least bodies until one is installed. Not owned; null restores the
// least bodies.
CServerAppServices& GetServerAppServices();
void SetServerAppServices(CServerAppServices* a_pServices);
