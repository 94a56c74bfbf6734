// CQDSCreature: the server's creature. Every player character, henchman, summoned or spawned
// monster and every creature placed in an area is one: a world object of object type 5 that owns
// its statistics, its equipment and inventory, its quick bar and explored maps, and the lists of
// its relations to other objects (associates, personal reputation, perception).
//
// The creature answers the world-object interface of CQDSObject with its own behaviour where a
// creature differs (animation, names, portrait, current spell, feedback to its party, the effect
// index sweep and ability changes). It calls the classes that do the rest of the work directly:
// its items, the factions, its combat round, the server's message object and AI master.
//
// Player-controlled: m_bPlayerCharacter (the player-character flag that PostProcess copies from
// the statistics) or a familiar possessed by its master's player; most creature rules ask both.
//
// Ownership: the creature owns its statistics, equipment and inventory containers (item ids only;
// the items are world objects of their own), quick bar, explored-map blocks, personal-reputation
// and perception lists. Registered creatures leave the AI master and the object array in the
// destructor.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamegeometry/qdspathfindinfo.h"
#include "serverobject/qdsobject.h"
#include "tavbase/resref.h"
#include "tavbase/tavarraylist.h"
#include "tavbase/tavstring.h"

class CQDSAttackData;
class CQDItemProperty;
class CQDSAttackRecord;
class CGameEffect;
class CQDSActionNode;
class CQDSCombatRound;
class CQDScriptEvent;
class CQDSSpellScriptData;
class CQDSCreatureStats;
class CQDSEquippedItems;
class CQDSItem;
class CQDSItemRepository;
class CQDSBarter;
class CQDSFaction;
class CQDSPlayer;
class CQDSJournal;
class CResGFF;
struct CResGFFStructRef;

// What a creature perceives of another object: bit 0 seen, bit 1 heard, 0x04 and 0x08 concealment.
struct CQDSPerceptionEntry {
    static constexpr uint8_t kSeen = 0x01;
    static constexpr uint8_t kHeard = 0x02;
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    uint8_t m_nFlags = 0;
};

// A personal reputation entry: how much the creature's view of an object changed, and until when.
struct CQDSPersonalReputation {
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    int32_t m_nAmount = 0;
    int32_t m_bDecays = 1;
    float m_fDuration = 180.0f;
    uint32_t m_nDay = 0;
    uint32_t m_nTimeOfDay = 0;
};

// One entry of a creature's effect icon list: the icon, and whether it shows as about to expire.
struct CQDSEffectIcon {
    uint16_t m_nIcon = 0;
    int32_t m_bExpiring = 0;
    // At least one of the icon's effects runs out by itself.
    int32_t m_bTimed = 0;
};

// One of the 36 quick-bar buttons. Which fields a button uses depends on its type: 1 item (the
// item, its property pair in the parameter, a second item), 2 spell (class entry, spell in the
// parameter, metamagic, domain level), 11-17 resref buttons (resref, tooltip), 18 command (label,
// command line), 39 associate, 44 parameter and domain level, others the parameter alone.
struct CQDSQuickBarButton {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint32_t m_oidSecondaryItem = QD_OBJECT_INVALID;
    uint8_t m_nType = 0;
    uint8_t m_nClass = 0;
    CResRef m_cResRef;
    CTavString m_sCommandLabel;
    CTavString m_sCommandLine;
    CTavString m_sToolTip;
    int32_t m_nParameter = 0;
    uint8_t m_nMetaType = 0;
    uint8_t m_nDomainLevel = 0;
    uint16_t m_nAssociateType = 0;
    uint32_t m_oidAssociate = QD_OBJECT_INVALID;
};

// The appearance values kept with the creature. It begins with the visible-equipment cache that
// the object update compares: the items in the left (0x20) and right (0x10) hands with their
// visual bytes, the chest (0x2) and head (0x1) items; the cloak (0x40) item ends it.
struct CQDSCreatureAppearance {
    uint32_t m_oidLeftHand = QD_OBJECT_INVALID;
    uint32_t m_oidRightHand = QD_OBJECT_INVALID;
    uint8_t m_nRightHandVisual = 0;
    uint8_t m_nLeftHandVisual = 0;
    uint32_t m_oidChest = QD_OBJECT_INVALID;
    uint32_t m_oidHead = QD_OBJECT_INVALID;
    uint16_t m_nAppearanceType = 0;
    uint32_t m_oidCloak = QD_OBJECT_INVALID;
};

class CQDSCreature : public CQDSObject {
public:
    enum : uint8_t { ASSOCIATE_FAMILIAR = 3 };
    static constexpr int kScripts = 13;
    static constexpr int kQuickBarButtons = 36;
    static constexpr int kPolymorphItems = 18;
    static constexpr int kCounterspellers = 10;
    static constexpr int kExploredBlock = 128;
    static constexpr int kMaxEquipped = 18;
    static constexpr int kMaxInventoryItems = 360;
    static constexpr float kNearby = 30.0f;

    // Activity bits.
    static constexpr uint32_t ACTIVITY_STEALTH = 0x1;
    static constexpr uint32_t ACTIVITY_DETECT = 0x2;
    static constexpr uint32_t ACTIVITY_CONVERSATION = 0x8;
    static constexpr uint32_t ACTIVITY_RESTING = 0x10;
    static constexpr uint32_t ACTIVITY_GROUP_A = 0x3e0;
    static constexpr uint32_t ACTIVITY_SPECIAL = 0x40000;
    static constexpr uint32_t ACTIVITY_COMBAT_MODES = 0x1ffc00;
    static constexpr uint32_t ACTIVITY_EFFECT_MODE = 0x100000;

    // With the invalid id and a_bRegister it takes a fresh id in the server's object array.
    CQDSCreature(uint32_t a_nId, int a_bRegister, int a_nCounter = 1);
    ~CQDSCreature() override;

    CQDSCreature* AsServerCreature() override { return this; }
    // Event 5 applies the effect it carries, event 14 removes the effects with its effect's id;
    // the creature subsystem gives the other kinds their meaning (until then their data is
    // released). Takes over the data.
    void EventHandler(uint32_t a_nEventId, uint32_t a_oidCaller, void* a_pEventData, uint32_t a_nDay,
                      uint32_t a_nTimeOfDay) override;

    // ---- World-object answers ----
    // The creature takes another id: its perception entry and its player-versus-player entry about
    // itself move along, and its path-finding state carries the new id.
    void SetId(uint32_t a_nId) override;
    // The heartbeat, perception and base update stamps all take the time.
    void SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTimeOfDay) override;
    // 0 and 1 take the ambient animation, 6 the dying pose of the model, -1 none; a creature that
    // sits keeps its pose except for the sitting animation 36.
    void SetAnimation(int32_t a_nAnimation) override;
    // The statistics' answers; the base object's without statistics.
    CResRef GetDialogResRef() override;
    int GetInterruptable() override;
    uint8_t GetGender() override;
    CTavLocString& GetFirstName() override;
    CTavLocString& GetLastName() override;
    // The spell of the creature's cast; -1 when none.
    int32_t GetCurrentSpellId() override { return m_nSpellId; }
    void SetCurrentSpellId(int32_t a_nSpellId) override { m_nSpellId = a_nSpellId; }
    void SetLockOrientationToObject(uint32_t a_oidTarget) override { m_oidLockOrientationTarget = a_oidTarget; }
    uint32_t GetLockOrientationToObject() override { return m_oidLockOrientationTarget; }
    // The statistics keep the portrait; empty and ignored without statistics.
    CResRef GetPortrait() override;
    void SetPortrait(const CResRef& a_cPortrait) override;
    // Kind 11 to every player creature of the creature's faction nearby; the record stays the
    // caller's.
    void BroadcastFeedback(CQDFeedbackMessage* a_pFeedback) override;

    // A familiar (associate type 3) that its player possesses.
    bool GetIsPossessedFamiliar() const;
    bool GetIsPlayerControlled() const { return m_bPlayerCharacter != 0 || GetIsPossessedFamiliar(); }
    // Forgets the path the creature was following (its actions were cleared).
    void ResetPathfinding() { m_bHasPath = 0; }

    // ---- Effects ----
    // Keeps the index of the first effect of each type in the sorted effect list; a type that is
    // absent points past the end, so no scan starts at a stale index.
    void OnEffectListChanged() override;
    // Ability increases and decreases (36, 37) take effect on the creature.
    void OnEffectChanged(CGameEffect* a_pEffect, int a_bLoading) override;
    // After an ability effect was applied or removed: refreshes what depends on the ability;
    // constitution may bring the creature to dying or dead. Other effects and null are ignored.
    void OnAbilityChanged(CGameEffect* a_pEffect, int a_bForced);
    // Index of the first effect of the type; the number of effects when there is none.
    int32_t GetFirstEffectIndex(uint16_t a_nType) const;

    // ---- Feedback (the records given to these are handed over unless said otherwise) ----
    // Writes the number into integer 9 of the record (a new one when null) and sends it as kind
    // 11 to the given player, else to the player who controls the creature; frees the record.
    // Nothing is sent without a player.
    virtual void SendFeedbackMessage(uint16_t a_nNumber, CQDFeedbackMessage* a_pRecord, CQDSPlayer* a_pPlayer);
    // Kind 9 to the master's player when the master is a player's creature nearby, and to the
    // creature's own player; frees the record.
    void SendFeedbackToSelfAndMaster(CQDFeedbackMessage* a_pRecord);
    // The same with kind 7; the record stays the caller's.
    void SendFeedbackToSelfAndMasterKind7(CQDFeedbackMessage* a_pRecord);
    // To the players of creatures of either creature's faction (or game masters, or their
    // associates of type 7 and 8) in the area and within 30 units of either. The record stays the
    // caller's. Attack: kind 6 for an ordinary attack, 5 for a special one or a coup de grace;
    // the rolls shown are those of the attack record, the attack as it was resolved.
    void SendAttackFeedback(CQDFeedbackMessage* a_pRecord, const CQDSAttackRecord& a_attack, CQDSCreature* a_pOther);
    void SendEffectFeedback(CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pOther);
    void SendTargetedFeedback(CQDFeedbackMessage* a_pRecord, CQDSCreature* a_pOther);
    void SendVoiceToNearby(int32_t a_nValue);
    void SendRandomVoiceToNearby();
    // Hands a record to the feedback list of the current attack of the creature's combat round,
    // shown with that attack; takes it over.
    virtual void AddFeedbackToCurrentAttack(CQDFeedbackMessage* a_pRecord);

    // ---- Identity setters ----
    // 0-12; other indexes are ignored.
    void SetScript(int32_t a_nIndex, const CTavString& a_sName);
    void SetAnimalCompanionName(const CTavString& a_sName);
    void SetFamiliarName(const CTavString& a_sName);
    // A change is stored and reported (feedback 74 on, 75 off).
    void SetPortalState(int32_t a_nState);
    // Compares the items of the hands, chest, head and cloak with the cache and stores them all
    // when any differs; 1 when the cache changed.
    int UpdateVisibleEquipmentCache();

    // ---- Activities ----
    void SetActivity(uint32_t a_nMask, int a_bOn);
    void ClearActivities(uint32_t a_nMask);
    void ResetActivitiesForAction(int32_t a_nKind);
    int GetActivity(uint32_t a_nMask) const { return (m_nActivityFlags & a_nMask) != 0 ? 1 : 0; }

    // ---- Action modes and combat state (what scripts switch) ----
    // Mode 0 detect (the effective detect mode is active), 1 stealth, 2 to 12 the combat modes 1
    // to 11: 1 when it is on.
    int GetActionMode(int32_t a_nMode);
    // Toggles the mode (with the toggle's checks and signals) when its state differs from a_bOn.
    void SetActionMode(int32_t a_nMode, int a_bOn);
    // 0 leaves combat.
    void SetCombatState(int a_bInCombat);

    // ---- Movement and reach ----
    void SetMovementRateFactor(float a_fFactor);
    float GetMovementRateFactor();
    float GetWalkRate();
    float GetRunRate();
    int HasMonkSpeed();
    // The level in the monk class (5).
    int32_t GetMonkLevel() const;
    // Range of a spell by its range letter, with both bodies' radii.
    float GetSpellRange(const CTavString& a_sRangeLetter, uint32_t a_oidTarget);
    float GetMaxAttackRange(uint32_t a_oidTarget, int a_bOwnReachOnly, int a_bShortRange);
    float GetMeleeReach(uint32_t a_oidTarget, int a_bOwnReachOnly);
    int HasRangedWeapon();
    int IsRightHandEmpty();
    int32_t GetTotalWeight();
    // The model type of the creature's appearance row ("modeltype"), as the appearance body set it.
    CTavString GetModelType() const { return m_sModelType; }
    void SetModelType(const CTavString& a_sModelType) { m_sModelType = a_sModelType; }

    // ---- Area ----
    // Puts the creature into the area at the position (out of its old area first). A player's
    // creature that changes areas is only sent the area change and waits for its player to load
    // it. With a_bForce the creature is taken out and put back even in the same area, and the
    // area's enter event is not run.
    void AddToArea(CQDSArea* a_pArea, float a_fX, float a_fY, float a_fZ, int a_bForce);
    // Out of the area (its own when none is given); without an area argument the creatures that
    // perceived it are told they no longer do.
    void RemoveFromArea(CQDSArea* a_pArea = nullptr);
    // Puts each associate read with the creature into its remembered area and place (else this
    // creature's), at the nearest walkable point within 20 units, and its own associates after it.
    void PlaceAssociates();

    // ---- Use range ----
    // 1 with the point to walk to and the distance from it that suffices; 0 when the target is
    // missing or in no area (the reach is still the creature's own personal space).
    int GetUseRange(uint32_t a_oidTarget, float* r_vPoint, float& r_fReach);
    // 1 when the creature may act on the target from where it stands.
    int GetIsInUseRange(uint32_t a_oidTarget, float a_fExtra, int a_bSeeThrough);
    // The creature's personal space, creature personal space and hit distance (its path-finding
    // state's).
    float GetPersonalSpace() const { return m_pPathfindInfo->m_fPersonalSpace; }
    float GetCreaturePersonalSpace() const { return m_pPathfindInfo->m_fCreaturePersonalSpace; }
    float GetHitDistance() const { return m_pPathfindInfo->m_fHitDistance; }
    // Brings the walk data up to date after an appearance edit changed the personal-space radius.
    void UpdateWalkData() { m_pPathfindInfo->UpdateGoalRadius(); }

    // ---- File ----
    // Writes the creature's fields after the statistics' own; 1.
    int SaveCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bWithAssociates, int a_bDesiredPlacement,
                     int a_nItemFlag);
    // 0 when the statistics refuse the structure, else 1.
    // A new registered creature under the id (a fresh one for the invalid id) read from an area's
    // instance element (with the restoring flag), its object state and, when restoring, its
    // personal reputation; null, with nothing left registered, when it cannot be read or its id is
    // taken (logged).
    static CQDSCreature* LoadInstance(CResGFF* a_pGff, CResGFFStructRef* a_pElement, uint32_t a_oidObject,
                                      int a_bRestoring);
    int LoadCreature(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bSavedState, int a_bIgnoreAreaId,
                     int a_bKeepItemIds, int a_bStatsFlag);
    void ReadScripts(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void ReadItemLists(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bKeepIds, int a_bEvents);
    void SavePersonalReputation(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void ReadPersonalReputation(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveAssociates(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_nItemFlag);
    void ReadAssociates(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void ReadPolymorph(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, int a_bEvents);
    void ReadMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveMapData(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void ReadQuickBar(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    void SaveQuickBar(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct);
    // From a creature blueprint ("UTC "); 1 or 0.
    int LoadFromTemplate(const CTavString& a_sTemplate) { return LoadFromTemplate(CResRef(a_sTemplate), CTavString()); }
    int LoadFromTemplate(const CResRef& a_cTemplate, const CTavString& a_sNewTag);
    // The blueprint's top-level structure, already open; 1, or 0 when the statistics refuse it.
    int ReadBlueprint(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, const CResRef& a_cTemplate,
                      const CTavString& a_sNewTag);
    // Finishes a loaded or created creature.
    int PostProcess();
    // The appearance row's personal space, creature personal space, hit distance and height go
    // to the path-finding state.
    void LoadAppearanceSpace();
    // Legs, arms, size, model type, weapon scale and own reach from the appearance row; 1.
    int LoadAppearanceBody();
    void BuildDefaultQuickBar();
    void ConvertOldQuickBarButton(CQDSQuickBarButton& a_button);
    // The player's creature's buttons (its master's for a creature of associate type 7 or 8).
    void CopyQuickBar(CQDSPlayer* a_pPlayer);

    // ---- Quick bar (nothing for an index above 35 or without a quick bar) ----
    CQDSQuickBarButton* GetQuickBarButton(uint8_t a_nIndex);
    // Makes the 36 buttons when missing.
    void CreateQuickBar();
    void ClearQuickBar();
    void SetQuickBarItem(uint8_t a_nIndex, uint32_t a_oidItem, int32_t a_nPropertyIndex, uint32_t a_oidSecondaryItem);
    void SetQuickBarSpell(uint8_t a_nIndex, uint8_t a_nClass, int32_t a_nSpell, uint8_t a_nMetaType,
                          uint8_t a_nDomainLevel);
    void SetQuickBarType44(uint8_t a_nIndex, int32_t a_nParameter, uint8_t a_nDomainLevel);
    void SetQuickBarAssociate(uint8_t a_nIndex, int32_t a_nParameter, uint16_t a_nAssociateType,
                              uint32_t a_oidAssociate);
    // a_nType 11 to 17.
    void SetQuickBarResRefButton(uint8_t a_nIndex, uint8_t a_nType, const CResRef& a_cResRef, const CTavString& a_sTip);
    void SetQuickBarCommand(uint8_t a_nIndex, const CTavString& a_sLabel, const CTavString& a_sCommandLine);
    void SetQuickBarTypeAndResRef(uint8_t a_nIndex, uint8_t a_nType, const CResRef& a_cResRef);
    void SetQuickBarType(uint8_t a_nIndex, uint8_t a_nType);
    void SetQuickBarTypeAndParam(uint8_t a_nIndex, uint8_t a_nType, int32_t a_nParameter);
    // Every item button naming the item (as item or second item) is emptied, the player told.
    void RemoveItemFromQuickBar(uint32_t a_oidItem);
    // Every spell button of the spell is wiped, the player told.
    void RemoveSpellFromQuickBar(int32_t a_nSpell);

    // ---- Explored map ----
    // 255 (a_bExplored) or 0 in every byte of the area's bitmap.
    void SetAreaExplored(uint32_t a_oidArea, int a_bExplored);
    void SetTileExplored(uint32_t a_oidArea, int32_t a_nX, int32_t a_nY);
    int GetTileExplored(uint32_t a_oidArea, int32_t a_nX, int32_t a_nY);
    // The tile of a bit of the bitmap; 0 when the area does not exist.
    int GetTileOfExploredBit(uint32_t a_oidArea, int32_t a_nByte, int32_t a_nBit, int32_t& r_nX, int32_t& r_nY);
    // One zeroed bitmap per area of the module, when the creature has none.
    void PrepareExploredMaps(const uint32_t* a_pAreaIds, int32_t a_nAreas);
    // Marks the tiles around the creature in its map of its area: the 3 x 3 block, or in an area
    // whose flags ask for it the tile regions in sight.
    virtual void UpdateExploration();

    // ---- Perception and reputation ----
    // The entry about the object, or null (valid until the list changes).
    CQDSPerceptionEntry* GetPerceptionEntry(uint32_t a_oidObject);
    // Adds (or replaces) the entry about the object.
    void SetPerceptionEntry(uint32_t a_oidObject, uint8_t a_nFlags);
    void RemovePerceptionEntry(uint32_t a_oidObject);
    // AddPersonalReputation under the name the reputation witnesses use.
    void SetPersonalReputation(uint32_t a_oidObject, int32_t a_nAmount, int32_t a_bDecays, float a_fDuration);
    // Changes how this creature regards the faction (a player-controlled creature its own list,
    // any other its faction's standing); an unknown faction is logged and ignored.
    virtual void AdjustReputation(int32_t a_nFactionId, int32_t a_nAmount);
    // The faction id of the statistics; 0 without statistics.
    int32_t GetFactionId() const;
    // The faction of the statistics from the faction manager; null when there is none.
    CQDSFaction* GetFaction();

    // ---- Associates (see the block on reputation and associates below) ----
    virtual void AddAssociate(uint32_t a_oidAssociate, uint8_t a_nKind);
    void RemoveAssociate(uint32_t a_oidAssociate);
    virtual void Destroy() {}

    // ---- Overridable stages the effect list update drives ----
    // A poison's second stage when its minute has passed (DoPoisonCheck), a disease's daily check
    // when its day has come (DoDiseaseCheck), a bleeding wound's tick every six seconds.
    virtual void PoisonStage(CGameEffect* a_pEffect, uint32_t a_nDay, uint32_t a_nTime);
    virtual void DiseaseStage(CGameEffect* a_pEffect, uint32_t a_nDay, uint32_t a_nTime);
    virtual void PeriodicDamage(CGameEffect* a_pEffect);

    // ---- Actions: orders, handlers, moving to a point, the AI update, exploration ----
    // Bits of the move-to-point node's flags (parameter 5).
    static constexpr int32_t MOVE_RUN = 0x1;
    static constexpr int32_t MOVE_PLAYER_PATH = 0x2;
    static constexpr int32_t MOVE_TIMEOUT = 0x4;
    static constexpr int32_t MOVE_APPROACH = 0x8;
    static constexpr int32_t MOVE_FOLLOW_SHIFT = 4;
    static constexpr int32_t MOVE_FOLLOW_MASK = 0x70;
    static constexpr int32_t MOVE_CARRIED_MASK = 0x180;
    static constexpr int32_t MOVE_NO_USE_POINT = 0x200;
    // The ability-mask bit that lets the creature walk.
    static constexpr uint16_t ABILITY_WALK = 0x2;

    // A node that was marked not clearable stays; otherwise the cancelled action's state is undone
    // and a player hears about a cancelled inventory order.
    int ClearAction(CQDSActionNode* a_pNode, int a_bIsHead) override;
    // The creature's own action ids; the shared ones go to the base.
    int HandleAction(CQDSActionNode* a_pNode) override;
    // A sequence of per-update steps: timers, script events, effects, the action queue, height,
    // combat time-outs, trap search and the AI level.
    void AIUpdate() override;

    // Orders. Each answers 1 when queued (the move and wait orders always), else 0; every check
    // runs before the first node is queued.
    int AddMoveToPointAction(uint16_t a_nGroup, float a_fX, float a_fY, float a_fZ, uint32_t a_oidArea,
                             uint32_t a_oidTarget, int a_bRun, float a_fRange, float a_fTimeout, int a_bPlayerPath = 0,
                             int32_t a_nClientPath = 0, int32_t a_nFollow = 0, int32_t a_nCarried = 0,
                             int a_bApproach = 0, int a_bNoUsePoint = 0);
    int AddMoveToPointActionToFront(uint16_t a_nGroup, float a_fX, float a_fY, float a_fZ, uint32_t a_oidArea,
                                    uint32_t a_oidTarget, int a_bRun, float a_fRange, float a_fTimeout,
                                    int a_bPlayerPath = 0, int32_t a_nClientPath = 0, int32_t a_nFollow = 0,
                                    int32_t a_nCarried = 0, int a_bApproach = 0, int a_bNoUsePoint = 0);
    int AddDriveAction(uint16_t a_nGroup, float a_fX, float a_fY, int32_t a_nFacing, int32_t a_nClientPath,
                       int32_t a_nKeys, int32_t a_nRepeat);
    int AddWaitActionToFront(uint16_t a_nGroup);
    int AddCastSpellActions(int32_t a_nSpell, uint8_t a_nClassEntry, uint8_t a_nDomainLevel, uint8_t a_nMetamagic,
                            int a_bCheat, const float* a_vTarget, uint32_t a_oidTarget, int a_bAreaTarget,
                            int a_bToFront, int a_bFake, int32_t a_nProjectilePath, int a_bInstant,
                            int32_t a_nUnused, int32_t a_nExtra1, int32_t a_nExtra2);
    int AddAttackActions(uint32_t a_oidTarget, int32_t a_nPassive, int a_bClearFirst, int a_bToFront);
    int AddUseItemActions(uint32_t a_oidItem, int32_t a_nPropertyIndex, int32_t a_nSubIndex, const float* a_vTarget,
                          uint32_t a_oidTarget, int a_bAreaTarget);
    // The state a client shows for the creature (idle, moving, attacking, a busy action).
    void UpdateActionState(uint32_t a_nActionId, uint32_t a_oidTarget);
    void RecomputeActionState();
    void ClearActionsForPlayerInput(int32_t a_nKind);
    // The orientation lock is the facing target of the world-object interface.
    void SetLockOrientationTarget(uint32_t a_oidTarget);

    // Moving to a point.
    int HandleMoveToPointAction(CQDSActionNode* a_pNode);
    int HandleWalkStepAction();
    float GetRemainingPathLength();
    // Hands a path just planned to the object update, which tells the clients its points while
    // the creature walks it, from its first point on.
    void AnnouncePath(const std::vector<float>& a_aPoints);
    // 1 when the path's end was reached or the creature is blocked, else 0.
    int StepAlongPath(float a_fDistance, float* r_vPosition, float* r_vFacing, CTavArrayList<uint32_t>* r_pPassed);
    // 1 when the step is free (a blocking friend may have been pushed aside).
    int TestStepForBlockers(const float* a_vFrom, float a_fFromZ, const float* a_vTo, float a_fToZ);
    void UpdateContainingObjects(const float* a_vOld, const float* a_vNew, int a_bHavePassed,
                                 CTavArrayList<uint32_t>* a_pPassed, int a_bTransition);
    void SendEnterExitEvents(CTavArrayList<uint32_t>& a_lstNow, CTavArrayList<uint32_t>* a_pPassed, int a_bTransition);
    void UpdateContainingObjectsAfterJump(const float* a_vPosition, uint32_t a_oidArea);
    // Whether the creature may push the other aside, and doing it along the step.
    int GetCanBump(CQDSCreature* a_pOther);
    int Bump(CQDSCreature* a_pOther, const float* a_vStart, const float* a_vEnd);
    // The walk test's answer for a creature that others do not collide with.
    int IsExemptFromCreatureCollision();
    // Posts a script event of the type to the object (AI event 10, no delay, this creature as
    // caller).
    void PostScriptEvent(uint32_t a_oidObject, uint32_t a_nType, uint32_t a_oidCaller);
    // The move node queued again with another point, area, target or time-out.
    void RequeueMove(CQDSActionNode* a_pNode, const float* a_vPoint, uint32_t a_oidArea, uint32_t a_oidTarget,
                     int32_t a_nFlags, float a_fRange);

    // Further orders; each answers 1 when queued, else 0 (pick pocket 3 for a target that
    // cannot be robbed).
    int AddPickUpItemActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX, int32_t a_nY);
    int AddDropItemActions(uint32_t a_oidItem, float a_fX, float a_fY, float a_fZ, int32_t a_nValue);
    int AddMoveItemInRepositoryActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX, int32_t a_nY);
    int AddEquipItemActions(uint32_t a_oidItem, int32_t a_nSlot, int a_bToFront, int a_bBypassRound,
                            uint32_t a_oidRequester);
    int AddUnequipActions(uint32_t a_oidItem, uint32_t a_oidDestination, int32_t a_nX, int32_t a_nY, int a_bToFront,
                          int a_bBypassRound, uint32_t a_oidRequester);
    int AddPickPocketActions(uint32_t a_oidTarget);
    int AddHealKitActions(uint32_t a_oidTarget, uint32_t a_oidKit, int32_t a_nValue);
    int AddTrapActions(uint32_t a_oidTarget, uint32_t a_nActionId, uint32_t a_oidSecond, const float* a_vPoint);
    // An equip or unequip node in a new group: at the end, or with a_bToFront behind the current
    // group during a spell-cast round and at the head otherwise.
    void QueueInventoryOrder(uint32_t a_nActionId, const CQDSActionParam* a_pParams, int a_nCount, int a_bToFront);

    // Equips the item into the slot (a slot bit) for the requesting creature's player (this
    // creature's when invalid); 1, or 0 with the equip-failed reply.
    int ExecuteEquip(uint32_t a_oidItem, uint32_t a_nSlot, uint32_t a_oidRequester);
    // 1 when the item is where this creature may take it from (moving it over from another
    // creature the player commands and that stands within reach).
    int TakeItemForEquip(uint32_t a_oidItem, CQDSPlayer* a_pPlayer);
    // Item property equips: straight into the slot (a slot bit) with the item's passive properties
    // applied when asked, and out of its slot with its properties and its effects removed (refused
    // when the creature may not let it go, unless forced). 1 on success.
    int EquipItem(uint32_t a_nSlot, CQDSItem* a_pItem, int a_bApplyProperties, int a_bApplyFlag);
    int UnequipItem(CQDSItem* a_pItem, int a_bForced);
    // Items that move without the equipment rules (copies, polymorph forms, theft, used-up kits),
    // 1 on success: into a free cell of the inventory from wherever the item is held (it goes back
    // when it does not fit); out of the inventory, a bag in it or a slot; straight into an equipment
    // slot (a slot bit) and out of it, marking the statistics for recomputation.
    int TakeItemIntoInventory(CQDSItem* a_pItem);
    int GiveUpCarriedItem(CQDSItem* a_pItem);
    int PutItemInSlot(CQDSItem* a_pItem, uint32_t a_nSlotFlag);
    int TakeItemOutOfSlot(CQDSItem* a_pItem);

    // Small services.
    int GetCannotSee();
    int32_t GetBodyBagAppearance();
    void DumpToLog();
    void SaveCutscenePlot();
    void RestoreCutscenePlot();
    // The summary of the action queue a player's client shows: one entry per group, at most 10.
    struct CQDSQueueDisplayEntry {
        int16_t m_nGroupId = -1;
        int16_t m_nActionIcon = -1;
        int16_t m_nCombatIcon = -1;
        int32_t m_nSpell = -1;
        float m_vTarget[3] = {0.0f, 0.0f, 0.0f};
        uint32_t m_oidTarget = QD_OBJECT_INVALID;
    };
    static constexpr int32_t kQueueDisplayEntries = 10;
    void UpdateActionQueueDisplay();
    // The player clicked a shown entry (its action icon and group): the group leaves the queue
    // when it is still there and shows that icon. 1 when something was cancelled.
    int CancelCombatAction(uint16_t a_nActionIcon, uint16_t a_nGroupId);
    // 1 when a queued group shows a cast, an item use or a healing kit.
    int GetIsCastingOrUsing();
    // The first integers of the creature's effects of type 77 summed, less those of type 88.
    int32_t GetNetEffectAmount();
    CQDSQueueDisplayEntry m_aQueueDisplay[kQueueDisplayEntries];
    int32_t m_bSavedPlot = 0;

    // The AI update's parts.
    void UpdateScriptEvents(int a_bFromAIUpdate);
    void UpdateRoundPause();
    // The periodic search for traps around the creature (and its master).
    void DoTrapDetection();
    // Moves the creature to the AI level through the AI master; the master's answer.
    int SetCreatureAILevel(int32_t a_nLevel);
    void RunScriptSlot(int32_t a_nSlot);
    // A player's creature that a closed door stops opens it (blocked event).
    void OpenBlockingDoor(uint32_t a_oidBlocker);
    // A perception event (heard 1, seen 3) telling the perceiver it lost this creature.
    void PostPerceptionLoss(uint32_t a_oidPerceiver, int32_t a_nHow);

    // Events, the experience award and placing the creature.
    void AwardExperience(uint32_t a_oidKiller);
    float ComputeExperienceValue(int32_t a_nAverage, int32_t a_nSecondAverage);

    int32_t m_nExcitedDuration = 0;
    int32_t m_nCombatTimeout = 0;
    int32_t m_bMadeAttackOfOpportunity = 0;
    int32_t m_nAttackOfOpportunityTimer = 0;
    uint64_t m_nLastPlayerTick = 0;
    int32_t m_nHeartbeatTally = 0;
    uint32_t m_nLastTrapSearchDay = 0;
    uint32_t m_nLastTrapSearchTime = 0;
    int32_t m_nLastExploredColumn = -1;
    int32_t m_nLastExploredRow = -1;
    uint32_t m_oidLastExploredArea = QD_OBJECT_INVALID;
    uint32_t m_oidItemSpellTarget = QD_OBJECT_INVALID;
    // Effects of type 8 hold the state (1-9) that takes the creature out of its own control.
    uint8_t m_nEffectState = 0;
    // A force-walk effect is on the creature.
    int32_t m_bForceWalk = 0;
    int32_t m_bDriving = 0;
    // The two-phase actions' flag between their two calls.
    int32_t m_bActionPhase = 0;
    int32_t m_nPassiveAttack = 0;
    uint32_t m_oidLastAttacker = QD_OBJECT_INVALID;

    // ---- What the statistics ask of the creature ----
    // The summed bonus of the creature's effects of a kind (1 attack, 2 damage, 3 saving throw of
    // a_nSaveType, 4 ability a_nAbility, 5 skill a_nSkill, 6 attack without weapon bonuses)
    // against the versus object, bonuses minus penalties; tests may override it with fakes.
    virtual int32_t GetTotalEffectBonus(uint8_t a_nKind, CQDSObject* a_pVersus, int a_nDamageClass, int a_nDamageMode,
                                        uint8_t a_nSaveType, uint8_t a_nSaveVersus, uint8_t a_nSkill,
                                        uint8_t a_nAbility, int a_bOffHand);
    // 1 when the creature cannot see; sight effects are not counted yet.
    virtual int GetBlind() { return 0; }
    // Recomputes the carried-weight state after a strength or weight change.
    virtual void UpdateEncumbranceState(int a_bFeedback);
    // A level of class 5 or 40, no body armour above armour class 3 (above 0 without class 40)
    // and no shield: the same test as the monk's speed.
    int GetCanUseUnarmouredBonus() { return HasMonkSpeed(); }
    // Movement state: non-zero without either of the bits 0x2 and 0x4 holds the creature in place
    // (dexterity 3 unless its combat mode is 11). Speed row 1 clears 0x2.
    uint32_t m_nMovementState = 0;
    // Experience given to the creature is dropped.
    int32_t m_bNoExperience = 0;

    // ---- What the combat rules ask of the creature ----
    // The creature's combat round (owned).
    std::unique_ptr<CQDSCombatRound> m_pCombatRound;
    // 1 when an invisibility or sanctuary effect hides the creature from the viewer; such effects
    // are not counted yet.
    virtual int GetIsInvisibleTo(CQDSCreature* a_pViewer);
    // Caught off guard (no dexterity to armour class), and flanked against the attacker.
    virtual int GetFlatFooted();
    // Asked of the target with the attacker: 1 when the target is busy with someone else.
    virtual int GetFlanked(CQDSCreature* a_pAttacker);
    // The damage flags of the current attack's weapon (bludgeoning, 4, without one) and its power
    // against damage reduction (none counted yet).
    virtual uint16_t GetWeaponDamageFlags();
    virtual uint8_t GetDamagePower(CQDSObject* /*a_pTarget*/, int /*a_bOffHand*/) { return 0; }
    // Bits set by effects that restrict spell casting (0 none).
    uint16_t m_nCastingRestriction = 0;
    // The condition state effects set (6 stunned).
    uint8_t m_nConditionCode = 0;

    // ---- Members ----
    int32_t m_bDebugSpeed = 0;
    // The AI level was given explicitly (by the creature's file); only then is it saved.
    int32_t m_bAILevelSet = 0;
    uint32_t m_aCounterspellers[kCounterspellers];
    int32_t m_nCounterspellerCount = 0;
    CTavString m_sScripts[kScripts];
    CTavString m_sSavedScripts[kScripts];
    std::unique_ptr<CQDSQuickBarButton[]> m_pQuickBar;
    int32_t m_bLootable = 0;
    uint32_t m_nDecayTime = 5000;
    uint32_t m_oidBodyBag = QD_OBJECT_INVALID;
    uint32_t m_oidDesiredArea = QD_OBJECT_INVALID;
    float m_vDesiredAreaPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bAreaLoaded = 1;
    CTavArrayList<uint32_t> m_aAttachedAreaEffects;
    CTavArrayList<uint32_t> m_aContainingObjects;
    uint32_t m_oidBlocker = QD_OBJECT_INVALID;
    // The creature's path-finding state; it carries the creature's id.
    std::unique_ptr<CQDSPathfindInfo> m_pPathfindInfo;
    float m_fWalkSpeedFactor = 1.0f;
    // Equipment changed: the next AI update recomputes the derived statistics.
    int32_t m_bUpdateStats = 0;
    int32_t m_nStatsViewerCount = 0;
    int32_t m_bSpawnScriptFired = 0;
    uint32_t m_nLastHeartbeatDay = 0;
    uint32_t m_nLastHeartbeatTime = 0;
    uint32_t m_nHeartbeatInterval = 6000;
    uint32_t m_oidTrapSeenByMaster = QD_OBJECT_INVALID;
    uint32_t m_nLastPerceptionDay = 0;
    uint32_t m_nLastPerceptionTime = 0;
    int32_t m_nPerceptionCounter = 0;
    int32_t m_nHeartbeatCounter = 0;
    // The creature was read as an associate and still has to be placed.
    int32_t m_bAssociatePlacementPending = 0;
    uint8_t m_nAmbientAnimState = 0;
    // Explored map: parallel lists of area ids and 128-byte bitmaps.
    CTavArrayList<uint32_t> m_aExploredAreas;
    std::vector<std::unique_ptr<uint8_t[]>> m_lstExploredBlocks;
    uint8_t m_nDetectMode = 0;
    uint8_t m_nStealthMode = 0;
    uint8_t m_nSpecialMode = 0;
    uint8_t m_nCombatMode = 0;
    uint32_t m_oidCounterspellTarget = QD_OBJECT_INVALID;
    int32_t m_bRollInitiative = 1;
    int32_t m_bInCombat = 0;
    int32_t m_bHasArms = 1;
    int32_t m_bHasLegs = 1;
    int32_t m_nCreatureSize = 0;
    float m_fPreferredAttackDistance = 0.0f;
    float m_fWeaponScale = 0.0f;
    CTavString m_sModelType;
    uint32_t m_oidAttemptedAttackTarget = QD_OBJECT_INVALID;
    uint32_t m_oidAttemptedSpellTarget = QD_OBJECT_INVALID;
    int32_t m_nPostCombatValue = 100;
    int32_t m_nEndRoundScriptTimer = 6000;
    int32_t m_nProvokeCheckTimer = 1000;
    uint8_t m_nSenseFlags = 0;
    float m_fSightRange = 0.0f;
    float m_fSightRangeCombat = 0.0f;
    float m_fHearingRangeCombat = 0.0f;
    float m_fSenseRange = 0.0f;
    int32_t m_bCutsceneMode = 0;
    float m_fCutsceneMovementRate = 1.0f;
    int32_t m_bIgnoreCreatureCollision = 0;
    uint8_t m_nHideRoll = 0;
    uint8_t m_nMoveSilentlyRoll = 0;
    uint8_t m_nSpotRoll = 0;
    uint8_t m_nListenRoll = 0;
    uint32_t m_oidLockOrientationTarget = QD_OBJECT_INVALID;
    uint32_t m_oidOpenSitObject = QD_OBJECT_INVALID;
    // Keep the item of the arrows (0x800), bullets (0x1000) and bolts (0x2000) slots out of the
    // saved equipment list.
    int32_t m_bSkipArrows = 0;
    int32_t m_bSkipBullets = 0;
    int32_t m_bSkipBolts = 0;
    std::unique_ptr<int32_t[]> m_pSkillTimers;
    int32_t m_nPortalState = 0;
    // A script already sent the creature's player to another server.
    int32_t m_bPortalRequested = 0;
    int32_t m_bImmortal = 0;
    CTavString m_sDisplayName;
    // Replaces the shown name and marks it changed, so that the object updates send it.
    void SetDisplayName(const CTavString& a_sName)
    {
        m_sDisplayName = a_sName;
        m_bNameChanged = 1;
    }
    CQDSCreatureStats* GetCreatureStats() const { return m_pStats; }
    // What the creature may do, all ones normally and 0 when dead (effects take bits away): 0x2
    // walk (and keep its distance in melee), 0x4 and 0x80 attack, 0x2 with 0x4 keep its defences.
    uint16_t m_nAbilityMask = 0xffff;
    uint8_t m_nActionState = 0;
    uint32_t m_oidActionStateTarget = QD_OBJECT_INVALID;
    uint32_t m_nActivityFlags = 0;
    uint32_t m_nForbiddenActivityFlags = 0;
    float m_fMovementRateFactor = 1.0f;
    CTavArrayList<uint32_t> m_lstAssociates;
    int32_t m_nLastAssociateCommand = 0;
    // Per faction (index faction id - 1) the standing of a player-controlled creature, 0..100;
    // absent until made.
    std::unique_ptr<CTavArrayList<int32_t>> m_pReputation;
    uint32_t m_oidEncounter = QD_OBJECT_INVALID;
    int32_t m_bEncounterNotified = 0;
    std::unique_ptr<CQDSEquippedItems> m_pEquippedItems;
    std::unique_ptr<CQDSItemRepository> m_pItemRepository;
    int32_t m_nEquippedWeight = 0;
    // Polymorph store: what a polymorph keeps of the creature's own form.
    uint32_t m_aPrePolyItems[kPolymorphItems];
    CResRef m_sPrePolyPortrait;
    uint16_t m_nPrePolyPortraitId = 0xffff;
    int32_t m_bPolymorphed = 0;
    uint16_t m_nPrePolyAppearance = 0;
    uint8_t m_nPrePolySTR = 0;
    uint8_t m_nPrePolyCON = 0;
    uint8_t m_nPrePolyDEX = 0;
    uint16_t m_nPrePolyRacialType = 0;
    int16_t m_nPrePolyHP = 0;
    int32_t m_nPolySpell1 = -1;
    int32_t m_nPolySpell2 = -1;
    int32_t m_nPolySpell3 = -1;
    uint64_t m_nPolyACBonusEffect = 0;
    uint64_t m_nPolyHPBonusEffect = 0;
    uint8_t m_bHadPolymorphFeat = 0;
    // Taken out of the area and put back (a polymorph): no exit or enter event.
    int32_t m_bReaddingToArea = 0;
    CQDSCreatureAppearance m_cAppearance;

    // The creature's statistics (owned).
    CQDSCreatureStats* m_pStats = nullptr;
    // Console switches (cheat message): harmful effects pass a creature in god mode by; the pony
    // mode carries the pony effect.
    int32_t m_bGodMode = 0;
    int32_t m_bPonyMode = 0;
    // The character sheet and combat information are recomputed on the next AI update.
    int32_t m_bStatsChanged = 0;
    // The creature casts its current spell as a special ability.
    int32_t m_bSpellAsSpecialAbility = 0;
    CTavArrayList<CQDSEffectIcon> m_lstEffectIcons;
    int32_t m_aFirstEffectIndex[96] = {};

    // A player character (copied from the statistics by PostProcess), or a creature a player
    // controls through it.
    int32_t m_bPlayerCharacter = 0;
    // 0 none, 1 henchman, 2 animal companion, 3 familiar, 4 summoned, 5 dominated, 6 other;
    // 7 and 8 are neither saved with their master nor removed by a destroy event.
    uint8_t m_nAssociateType = 0;
    int32_t m_bPossessedByPlayer = 0;
    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint32_t m_oidAttackTarget = QD_OBJECT_INVALID;
    // ---- Game-master control ----
    // The creature that controls this one (a game master's creature while it possesses it).
    uint32_t m_oidController = QD_OBJECT_INVALID;
    // The AI-suspended reasons (0 or 1) kept in the statistics.
    void SuspendAI(int32_t a_nReason);
    void ResumeAI(int32_t a_nReason);
    int IsAISuspended(int32_t a_nReason) const;
    // The creatures of the area that attack this one drop it as their target.
    void DropAsTarget();
    uint32_t m_oidSecondAttackTarget = QD_OBJECT_INVALID;
    uint32_t m_oidSpellTarget = QD_OBJECT_INVALID;
    int32_t m_bHasPath = 0;

    CTavArrayList<CQDSPerceptionEntry> m_lstPerception;
    CTavArrayList<CQDSPersonalReputation> m_lstPersonalReputation;

    // ---- Perception, invisibility, movement actions and combat state ----
    static constexpr uint8_t kPerceptionInvisible = 0x10;
    static constexpr uint8_t kSanctuaryMask = 0x0c;
    static constexpr int kSanctuaryShift = 2;
    float GetSightRange() const { return m_bInCombat != 0 ? m_fSightRangeCombat : m_fSightRange; }
    float GetHearingRange() const { return m_bInCombat != 0 ? m_fHearingRangeCombat : m_fHearingRange; }
    // 1 with the always-active detect feat, 2 while standing still out of active detection, else
    // the detect mode.
    uint8_t GetDetectMode();
    // The index of the entry about the object; an existing entry is left as it is.
    int32_t AddPerceptionEntry(uint32_t a_oidObject, int a_bSeen, int a_bHeard, uint8_t a_nSanctuary, int a_bInvisible);
    // Every entry but the one about the creature itself goes.
    void ClearPerceptionList();
    // Re-evaluates what this creature perceives of the other and posts the gain and loss events.
    void UpdatePerception(CQDSCreature* a_pPerceived, int a_bHideInPlainSight);
    // Fills seen and heard; 1 when either is set.
    int CheckPerception(CQDSCreature* a_pPerceived, int a_bLineOfSight, int& r_bSeen, int& r_bHeard, int a_bInvisible);
    int CanHear(CQDSCreature* a_pPerceived, int a_bInvisible);
    int CanSee(CQDSCreature* a_pPerceived, int a_bInvisible);
    // The periodic sweep over the perception list and the creatures within range.
    void UpdatePerceptionList();
    // The invisibility and sanctuary test of this creature against the viewer; a_bSaveFeedback is
    // handed to the sanctuary saving throw.
    int GetIsInvisibleTo(CQDSCreature* a_pViewer, int a_bSaveFeedback);
    void BreakInvisibility();
    void Pacify(uint32_t a_oidAttacker);
    void PacifyAttackers();
    void RemoveActionsAgainst(uint32_t a_oidTarget);
    int RollInitiative();
    void AlertPartyToCombat();
    void SetExcitedState(int32_t a_nRow);
    void UpdateAmbientAnimState();
    uint32_t GetNearestEnemy(float a_fMaxDistance, uint32_t a_oidExcluded, int a_bMustSee, int a_bMustReach);
    void ProvokeAttacksOfOpportunity(uint32_t a_oidAttacker, int a_bAllowTumble);
    // A follow node in a new group at the end of the queue; 1.
    int AddFollowActions(uint32_t a_oidTarget, int a_bRun, float a_fDistance, int32_t a_nPosition);
    int HandleMoveToObjectAction(CQDSActionNode* a_pNode);
    int HandleMoveAwayFromObjectAction(CQDSActionNode* a_pNode);
    int HandleMoveToNextRoutePointAction(CQDSActionNode* a_pNode);
    int HandleJumpToPointAction(CQDSActionNode* a_pNode);
    int HandleMoveToPointRepeatedAction(CQDSActionNode* a_pNode);
    int HandleMoveToObjectInRangeAction(CQDSActionNode* a_pNode);
    int HandleMoveToPointInRangeAction(CQDSActionNode* a_pNode);
    int HandleChangeFacingObjectAction(CQDSActionNode* a_pNode);
    int HandleMoveAwayFromLocationAction(CQDSActionNode* a_pNode);
    int HandleRandomWalkAction(CQDSActionNode* a_pNode);
    int HandleJumpToObjectAction(CQDSActionNode* a_pNode);
    int HandleChangeFacingPointAction(CQDSActionNode* a_pNode);
    int HandleDriveAction(CQDSActionNode* a_pNode);
    int HandleFollowAction(CQDSActionNode* a_pNode);
    int HandleFollowRestartAction(CQDSActionNode* a_pNode);
    int HandleWaitForAreaAction(CQDSActionNode* a_pNode);
    // The jump itself, shared by the jump to a point and to an object.
    int JumpTo(const float* a_vPoint, uint32_t a_oidArea, int a_bReachable, float a_fSearch, const float* a_vFacing);
    float m_fHearingRange = 0.0f;
    uint32_t m_nSenseRollDay = 0;
    uint32_t m_nSenseRollTime = 0;
    int32_t m_bInaudible = 0;
    int32_t m_nInitiative = 0;
    int32_t m_bCombatExempt = 0;
    float m_fDriveSpeedFactor = 1.0f;
    int32_t m_bJumped = 0;

    // ---- Skill uses, rest and sit, conditions, polymorph, gold and stores, rest services ----
    // Action handlers (41 animal empathy, 42 rest, 43 taunt, 50 counterspell stance, 52 and 53
    // timed animation, 54 pick pocket, 56 healer's kit, 57 sit); each answers the action status.
    int HandleAnimalEmpathyAction(CQDSActionNode* a_pNode);
    int HandleRestAction(CQDSActionNode* a_pNode);
    int HandleTauntAction(CQDSActionNode* a_pNode);
    int HandleCounterspellAction(CQDSActionNode* a_pNode);
    int HandleTimedAnimationAction(CQDSActionNode* a_pNode);
    int HandlePickPocketAction(CQDSActionNode* a_pNode);
    int HandleHealKitAction(CQDSActionNode* a_pNode);
    int HandleSitAction(CQDSActionNode* a_pNode);
    // The player's progress bar (only for a player character or a possessed familiar).
    void StartProgressBar(uint32_t a_nDuration, uint8_t a_nKind);
    void StopProgressBar();
    // The skill check shown to the actor's and its master's players.
    void SendSkillCheckFeedback(int32_t a_nNameStrRef, int32_t a_nRoll, int32_t a_nTotal, int32_t a_nDC,
                                int a_bTookTwenty, int32_t a_nResult, int a_bTaunt);
    // d20, or 20 taken out of combat; r_bTookTwenty tells which.
    int32_t RollSkillD20(int& r_bTookTwenty);
    // Daily disease check: 0 saved (or not a disease), 1 failed. Poison check: 1 took hold.
    int DoDiseaseCheck(CGameEffect* a_pEffect, uint32_t a_nDay, uint32_t a_nTime);
    int DoPoisonCheck(CGameEffect* a_pEffect);
    // Feedback 93 carrying the talk-table string to the creature's (or its master's) player.
    void SendFeedbackStrRef(int32_t a_nStrRef);
    // Force walk and the speed decrease of searching, sneaking and carrying too much.
    void UpdateMovementPenalties();
    // Back to the creature's own form; a_pEffect is the polymorph effect being removed, or null.
    void EndPolymorph(CGameEffect* a_pEffect);
    // The damage and the blood-coloured splash of a damage request.
    void ApplyBloodDamage(CGameEffect* a_pRequest);
    // Into the form of the polymorph row; false when refused.
    bool ApplyPolymorph(int32_t a_nRow, CGameEffect* a_pEffect, int a_bLoading);
    // Gold: never above kMaxGold; the feedback reports the amount that actually changed.
    static constexpr int32_t kMaxGold = 999999999;
    void SetGold(int32_t a_nAmount);
    void AddGold(int32_t a_nAmount, int a_bFeedback);
    void RemoveGold(int32_t a_nAmount, int a_bFeedback);
    int GiveGold(uint32_t a_oidDestination, const CQDSLocation* a_pLocation, int32_t a_nAmount, int a_bBarter,
                 uint8_t a_nBarterX, uint8_t a_nBarterY);
    int CanBuyFromStore(uint32_t a_oidItem, uint32_t a_oidStore, uint32_t a_oidInventory);
    int CanSellToStore(uint32_t a_oidItem, uint32_t a_oidStore);
    void PayForIdentify(uint32_t a_oidItem, uint32_t a_oidStore);
    int StartBarter(uint32_t a_oidTarget, uint32_t a_oidItem, int a_bQueued);
    void CloseDistantInteractions(int a_bMoved);
    int32_t CountItems(int a_bDroppableOnly);
    void RestoreItemUses();
    // A cancelled or failed barter hands back the gold the creature offered: only a gold item goes
    // back into its inventory.
    void ReturnGoldItem(uint32_t a_oidItem);
    // Resting and the other small services.
    void Rest(int a_bFollowMaster, int a_bMustSee);
    void InterruptRest(uint16_t a_nFeedback);
    void CheckMasterPresence(uint32_t a_nDay, uint32_t a_nTime);
    int CancelAction(uint32_t a_nKind, uint16_t a_nGroup);
    // The first special attack queued in the combat round whose action icon is the kind and whose
    // attack id is the group leaves the round; 1 when one was removed.
    int RemoveRoundAction(uint32_t a_nKind, uint16_t a_nGroup);
    // The highest spell level the creature has slots in (0 for none).
    int32_t GetHighestSpellLevel();
    // Plays the leaving animation; 2000 ms later event 4 (value 1) makes the creature leave the
    // scene with the location kept as its away record, or, without a location, event 11 destroys
    // it. 0 when the creature takes no commands.
    int AddDisappearActions(const CQDSLocation* a_pLocation, int32_t a_nAnimation);
    int AddAppearActions(int32_t a_nAnimation);
    // Event 4 with value 1: the creature steps out of its area, alive, until it lands again.
    void LeaveScene();
    // A location jump (a_oidTarget invalid) or a jump to the object, run at once.
    void JumpImmediately(const CQDSLocation& a_location, uint32_t a_oidTarget, uint16_t a_nGroup);
    void MarkPathCut();
    CQDSJournal* GetJournal();
    bool HasFamiliar();
    // Clears the four rest progress counters.
    void ClearRestCounters();

    int32_t m_nGold = 0;
    // Player panels: a player views this creature's inventory (its carried weight stays current).
    int32_t m_bInventoryViewed = 0;
    int32_t m_bTauntPhase = 0;
    int32_t m_bPickPocketRolled = 0;
    int32_t m_bPickPocketDetected = 0;
    int32_t m_bHealPhase = 0;
    uint32_t m_nRestDay = 0;
    uint32_t m_nRestTime = 0;
    uint32_t m_nRestCheckDay = 0;
    uint32_t m_nRestCheckTime = 0;
    int32_t m_nRestMsPerHitPoint = 0;
    int32_t m_nRestHitPointsToGain = 0;
    int32_t m_nRestMsPerSpellLevel = 0;
    int32_t m_nRestSpellLevelsDone = 0;
    // Set by whatever breaks a rest (damage, an attack); the rest handler ends the rest.
    int32_t m_bRestInterrupted = 0;
    // Bit 1: the creature may walk up to a target; bit 4: a broken rest ends quietly.
    uint8_t m_nActionPermissions = 0xff;
    int32_t m_nEncumbranceState = 0;
    int32_t m_nCarriedWeight = 0;
    int32_t m_bTrackWeight = 0;
    int32_t m_bMasterMissing = 0;
    uint32_t m_nMasterMissingDay = 0;
    uint32_t m_nMasterMissingTime = 0;
    int32_t m_bNoMasterCheck = 0;
    std::unique_ptr<CQDSJournal> m_pJournal;
    // The away record: where a creature that left the scene lands (the landing area) and where it
    // stood when it left. Event 4 carries only a byte, so the place travels here.
    CQDSLocation m_cAwayRecord;
    // ---- Event records, stacks and keys ----
    // Merges the item into the stack when they stack (the item is deleted), else equips it beside
    // an equipped stack; then the carried weight is checked again.
    void MergeItemIntoStack(CQDSItem* a_pStack, CQDSItem* a_pItem);
    // Splits the count off the item into the first free cell of its repository (on the ground at
    // the creature when it does not fit).
    void SplitItemStack(CQDSItem* a_pItem, int32_t a_nCount);
    // Locks (1) or unlocks (0) the door or placeable with the key the creature carries; 1 when
    // the object is then in that state.
    int UseKey(uint32_t a_oidObject, int a_bLock);
    // The event kinds with records; none of them takes the record over except the feedback one.
    void HandleSpellImpactEvent(uint32_t a_oidCaller, CQDSSpellScriptData* a_pRecord, bool a_bFromItem);
    void HandleAttackedEvent(uint32_t a_oidCaller, CQDSAttackRecord* a_pRecord);
    void HandleRangedAttackEvent(uint32_t a_oidCaller, CQDSAttackRecord* a_pRecord);
    void HandleFeedbackEvent(uint32_t a_oidCaller, CQDFeedbackMessage* a_pRecord);
    void HandleSummonEvent(CQDScriptEvent* a_pEvent);
    void HandleSpellCastAtEvent(CQDScriptEvent* a_pEvent);
    // The spell an impact event runs for the creature (-1 none), from an item when the flag is set.
    int32_t m_nLastSpellId = -1;
    int32_t m_bSpellFromItem = 0;
    uint32_t m_oidSpellCastItem = QD_OBJECT_INVALID;
    uint16_t m_nLastSpellFeat = 0xffff;
    // The weapon of the creature's last attack, noted when its target heard of it.
    uint32_t m_oidLastWeaponUsed = QD_OBJECT_INVALID;
    // Milliseconds to the next running-speed chat line while that debug switch is on.
    int32_t m_nRunningDebugTimer = 0;

    // ---- Combat round, attack rolls, saving throws and combat steps ----
    int32_t m_bHasted = 0;
    int32_t m_bSlowed = 0;
    // Attack speed: each point brings the round's first attack 37.5 ms (hasted 12.5 ms) earlier.
    uint8_t m_nAttackSpeed = 0;
    // Switched on when the next round starts.
    uint8_t m_nPendingCombatMode = 0;
    // Vision flags: 0x1, 0x2 and 0x4 name what hidden things the creature sees.
    uint8_t m_nVisionFlags = 0;
    // The creature stands ready to fight; only then does it step around its opponent.
    int32_t m_bCombatReady = 0;
    // The distance the creature wants to keep to the target: its melee reach toward it.
    virtual float GetDesiredAttackRange(uint32_t a_oidTarget) { return GetMeleeReach(a_oidTarget, 0); }
    // The item's "WeaponSize" minus the creature's size; -10 outside -2..1 or without a row.
    int32_t GetWeaponSizeRelation(uint32_t a_oidItem);
    // Resolves the current attack of the round against the target.
    void ResolveAttackRoll(CQDSObject* a_pTarget);
    // 1 when the attack ended through a miss chance, concealment or a deflected missile.
    int ResolveMissChance(CQDSObject* a_pTarget, int a_bWouldHit);
    void ResolveSneakAttack(CQDSCreature* a_pTarget);
    void ResolveDeathAttack(CQDSCreature* a_pTarget);
    void ResolveCoupDeGrace(CQDSObject* a_pTarget);
    // 0 failed, 1 saved, 2 immune.
    uint8_t SavingThrowRoll(uint8_t a_nSaveType, uint16_t a_nDC, uint8_t a_nSaveKind, uint32_t a_oidVersus,
                            int a_bFeedback, uint16_t a_nFeat, int a_bFromCombat);
    // Step types: 0 automatic (may stand), 1 automatic, 2 toward, 3 away, 4 and 5 circling.
    void PerformCombatStep(uint8_t a_nStepType, int32_t a_nUnused, uint32_t a_oidOpponent);
    // Drops the due spell actions of the co-casters' rounds and the creature's own.
    void CancelRoundSpells();
    // Hands the round's equip and unequip actions back to the action queue once the round is due.
    void RequeueRoundEquips();
    // The round's attack list to the players nearby (form 1 or 2 by the flag).
    void BroadcastAttackList(int a_bFirstForm);

    // ---- Trade with another player (the barter object is made on first request) ----
    CQDSBarter* GetBarter(int a_bCreate);
    // The players' creatures that saw this creature's player enter the module.
    void AddSeenPlayer(uint32_t a_oidCreature)
    {
        if (m_lstSeenPlayers.Contains(a_oidCreature) == 0) {
            m_lstSeenPlayers.Add(a_oidCreature);
        }
    }
    CTavArrayList<uint32_t> m_lstSeenPlayers;
    std::unique_ptr<CQDSBarter> m_pBarter;
    // ---- Effect bonuses, hit points, armour class, weapon choice and item actions ----
    // The attack (which 1) or damage (2) effects, those alike merged, the stronger one kept.
    void GetBonusEffectList(CTavArrayList<CGameEffect*>& r_lstEffects, int32_t a_nWhich);
    // With a_bFlag the epic toughness and class bonuses count.
    int16_t GetMaxHitPoints(int a_bFlag) override;
    // Temporary hit points absorb first; the answer is the hit points before.
    int16_t ApplyDamage(int32_t a_nDamage);
    int16_t GetArmorClass();
    void UpdateArmorStats(CQDSItem* a_pItem, int a_bUpdate, int a_bSilent);
    int RemoveStateEffectsByFaction(int32_t a_nFactionId, int32_t a_nAmount);
    void ClearStateNineEffects();
    void RemoveTemporaryEffects();
    void RemoveEffectsOfType84();
    int EquipMostDamagingMelee(uint32_t a_oidTarget, int a_bOffHand, int a_bRetry);
    int EquipMostDamagingRanged(uint32_t a_oidTarget);
    int EquipMostDamagingAmmunition(uint32_t a_oidTarget, CQDSItem* a_pLauncher);
    int EquipMostEffectiveArmor();
    int CanDamageWithWeapon(uint32_t a_oidTarget, int a_bOffHand);
    int32_t GetWeaponSizeDifference(CQDSItem* a_pItem);
    int32_t GetWeaponEnhancementEffect(CQDSObject* a_pTarget, int a_bOffHand);
    int32_t GetAttackEnhancement(CQDSObject* a_pTarget, int a_bOffHand);
    // The equipment rules: 0 refused, 1 into the slot, 2 after the slot's item is removed, 3 after
    // both hands are emptied; the slot may move between the hands.
    int IsProficientWithItem(CQDSItem* a_pItem, uint32_t a_nSlot);
    int CanEquipItem(CQDSItem* a_pItem, uint32_t* r_pSlot, int a_bFeedback, int a_bLoading, int a_bFeedback2,
                     CQDSPlayer* a_pPlayer);
    int CanEquipWeapon(CQDSItem* a_pItem, uint32_t* r_pHand, int a_bFeedback, int a_bFeedback2, CQDSPlayer* a_pPlayer);
    int CanEquipLeftHandItem(CQDSItem* a_pItem, int a_bFeedback, int a_bFeedback2);
    int CanEquipOtherSlot(CQDSItem* a_pItem, uint32_t a_nSlot, int a_bFeedback, int a_bFeedback2);
    int CanUnequipItem(CQDSItem* a_pItem);
    int MoveItemToRepository(CQDSItem* a_pItem, uint32_t a_oidHolder, uint32_t a_oidDestination, uint8_t a_nX,
                             uint8_t a_nY, int32_t a_nFlags);
    int RemoveItem(CQDSItem* a_pItem, int a_bTellUnequip, int a_bStack, int a_bKeepInInventory, int a_bClearPossessor);
    // The item into the inventory at the cell (255, 255: the first free one), off the ground when
    // it lay there; 1 when it went in. A stack it merges into is already the creature's: the
    // reference then names the stack and the merged item is gone.
    int AcquireItem(CQDSItem*& r_pItem, uint32_t a_oidPreviousHolder, uint8_t a_nX, uint8_t a_nY, int a_bFeedback);
    int ExecuteUnequip(uint32_t a_oidItem, uint32_t a_oidDestination, uint8_t a_nX, uint8_t a_nY, int32_t a_nFlag,
                       uint32_t a_oidRequester);
    void SaveLostItems();
    int HandlePickUpItemAction(CQDSActionNode* a_pNode);
    int HandleEquipItemAction(CQDSActionNode* a_pNode);
    int HandleDropItemAction(CQDSActionNode* a_pNode);
    int HandleUnequipItemAction(CQDSActionNode* a_pNode);
    int HandleRepositoryMoveAction(CQDSActionNode* a_pNode);
    int HandleUseItemAction(CQDSActionNode* a_pNode);
    // Between the two calls of the pick-up, drop and use-item handlers.
    int32_t m_bPickUpInProgress = 0;
    int32_t m_bDropInProgress = 0;
    int32_t m_bItemUseStarted = 0;
    int32_t m_bItemUseFired = 0;
    // ---- Creature fields of the statistics block of the creature's file ----
    uint16_t m_nSoundSetFile = 0;
    int32_t m_nFootstepType = 0;
    int32_t m_bNoPermDeath = 0;
    int32_t m_bDisarmable = 0;
    // Every spell is available and casting spends nothing.
    int32_t m_bUnlimitedSpells = 0;
    // The two perception ranges (sight, then hearing), in metres; they are the ranges the
    // creature sees and hears within out of combat.
    float m_fPerceptionRange = 0.0f;
    float m_fSecondaryPerceptionRange = 0.0f;
    void SetPerceptionRanges(float a_fSight, float a_fHearing)
    {
        m_fPerceptionRange = a_fSight;
        m_fSecondaryPerceptionRange = a_fHearing;
        m_fSightRange = a_fSight;
        m_fHearingRange = a_fHearing;
    }

    // ---- Attack execution, damage and special attacks ----
    // The attack action (12): 1 while the attack goes on, 2 finished, 3 failed.
    int AIActionAttackObject(CQDSActionNode* a_pNode);
    // One attack group against the target (a_nAnimationTime per attack), melee or ranged by the
    // right hand's weapon.
    void ResolveAttack(uint32_t a_oidTarget, int32_t a_nAttacks, int32_t a_nAnimationTime);
    void ResolveMeleeAttacks(CQDSObject* a_pTarget, int32_t a_nAttacks, int32_t a_nAnimationTime);
    void ResolveRangedAttack(CQDSObject* a_pTarget, int32_t a_nAttacks, int32_t a_nAnimationTime);
    // The shots possible out of a_nAttacks; refills an empty ammunition slot from the inventory.
    int32_t GetAmmunitionAvailable(int32_t a_nAttacks);
    void ResolveMeleeAnimations(int32_t a_nAttack, int32_t a_nAttacks, CQDSObject* a_pTarget, int32_t a_nAnimationTime);
    void ResolveRangedAnimations(CQDSObject* a_pTarget, int32_t a_nAnimationTime);
    // Where a missed missile lands, stored as the current attack's ranged target.
    void ResolveRangedMissTarget(CQDSObject* a_pTarget);
    void SignalMeleeDamage(CQDSObject* a_pTarget, int32_t a_nAttacks);
    void SignalRangedDamage(CQDSObject* a_pTarget, int32_t a_nAttacks);
    void SignalProjectile(CQDSObject* a_pTarget, int32_t a_nDelay, int32_t a_nAttack);
    void SignalAmmunitionUse(int32_t a_nDelay);
    // The rolled damage of the current attack, also stored as its slot 12.
    int32_t ResolveDamage(CQDSObject* a_pTarget);
    void ResolvePostMeleeDamage(CQDSObject* a_pTarget);
    void ResolvePostRangedDamage(CQDSObject* a_pTarget);
    void ResolveMeleeSpecialAttack(int32_t a_nAttack, int32_t a_nAttacks, CQDSObject* a_pTarget,
                                   int32_t a_nAnimationTime);
    void ResolveRangedSpecialAttack(CQDSObject* a_pTarget, int32_t a_nAnimationTime);
    void ResolveOnHitCastSpells(CQDSObject* a_pTarget);
    void AddOnHitSpell(CQDSObject* a_pTarget, const CQDItemProperty& a_property, CQDSItem* a_pItem);
    int32_t GetDamageBonusVersus(CQDSObject* a_pTarget);
    // Whether this hand can hurt the target at all.
    int GetCanDamage(uint32_t a_oidTarget, int a_bOffHand);
    static int GetAttackResultIsHit(const CQDSAttackData* a_pAttack);
    // On-hit item properties and damage shields: the weapon's (or its ammunition's) on-hit effects,
    // spells and the hit visuals go into the current attack record; a shield strikes back at once.
    void ResolveOnHitEffect(CQDSObject* a_pTarget, int a_bCritical);
    void ResolveOnHitVisualEffects(CQDSObject* a_pTarget);
    void AddTimedStateEffect(CQDSObject* a_pTarget, int32_t a_nRounds);
    int TargetHasSpecificAlignment(CQDSObject* a_pTarget, const CQDItemProperty& a_property);
    void ResolveDamageShields(CQDSCreature* a_pDamager);
    void ResolveSingleAttack(uint32_t a_oidTarget, int32_t a_nDelay);
    // Plays the ready animation, drops the round's queued and scheduled attacks and, with the
    // notice, tells that there is no attack target.
    void StandDownFromAttack(int a_bNotice);
    // Last ammunition count the creature was warned about.
    int32_t m_nAmmunitionWarning = 100;
    // Where the creature stood when it last lost sight of its attack target.
    int32_t m_bHasStuckPosition = 0;
    float m_vStuckPosition[3] = {0.0f, 0.0f, 0.0f};
    // The creature whose body stopped this creature's last step, and where this one stood then: a
    // melee attacker stopped by its own target stands against it, whatever corner the line between
    // their centres grazes, and no walk brings it nearer.
    uint32_t m_oidStepBlocker = QD_OBJECT_INVALID;
    float m_vStepBlockedAt[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bRetargeting = 0;
    // The condition bits that state effects set beside the condition code.
    uint8_t m_nConditionBits = 0;

    // ---- Reputation, player-versus-player standing, associates, summoning and possession ----
    // How this creature regards the object (of faction a_nFactionId) before clamping to 0..100;
    // with a_bOwnFaction an associate answers from its own faction instead of asking its master.
    int32_t GetPVPReputation(uint32_t a_oidObject, int32_t a_nFactionId, int32_t a_bOwnFaction);
    // -1 when no value exists.
    int32_t GetFactionReputation(int32_t a_nFactionId);
    void SetFactionReputation(int32_t a_nFactionId, int32_t a_nValue);
    // Recorded only about a creature that is no player character, has no master and is not of
    // this creature's faction; the duration keeps whole seconds.
    void AddPersonalReputation(uint32_t a_oidObject, int32_t a_nAmount, int32_t a_bDecays, float a_fDuration);
    void RemovePersonalReputation(uint32_t a_oidObject);
    // The sum of the entries about the object and its master; a decaying entry weighs less as its
    // three minutes pass, and one past its duration is dropped.
    int32_t GetPersonalReputationAdjustment(uint32_t a_oidObject);
    // Drops entries about objects that are gone and decaying entries past their duration.
    void UpdatePersonalReputation();

    // One player character as this creature likes it (or not) in player-versus-player areas.
    struct CQDSPVPEntry {
        uint32_t m_oidObject = QD_OBJECT_INVALID;
        int32_t m_bSecond = 1;
        int32_t m_bLike = 1;
    };
    // A sent invitation or an ignored inviter, with the world time it was made.
    struct CQDSTimedEntry {
        uint32_t m_oidObject = QD_OBJECT_INVALID;
        uint32_t m_nDay = 0;
        uint32_t m_nTime = 0;
    };
    static constexpr uint32_t kInvitationLifetime = 30000;
    static constexpr uint32_t kIgnoreLifetime = 60000;
    void InitialisePVPList();
    void AddPVPListEntry(uint32_t a_oidObject);
    void RemovePVPListEntry(uint32_t a_oidObject);
    // 1 when there is no list or no entry.
    int32_t GetPVPListFlag(uint32_t a_oidObject);
    // With a_bMirror the other creature's entry about this one changes too; liking ends the
    // party hostilities between the two.
    void SetPVPListFlag(uint32_t a_oidObject, int32_t a_bFlag, int32_t a_bMirror);
    void ClearPartyHostilities(uint32_t a_oidOther);
    void SetInvitationPending(int32_t a_bValue);
    void AddSentInvitation(uint32_t a_oidInvited);
    int IsInvitationValid(uint32_t a_oidInvited);
    // 0 accept, 1 decline, 2 ignore; 1 when answered, 0 for a stale or unknown invitation.
    int AnswerInvitation(int32_t a_nAnswer, uint32_t a_oidInviter);
    void AddIgnoredInviter(uint32_t a_oidInviter);
    int IsIgnoringInviter(uint32_t a_oidInviter);
    // With a_bAll every sent invitation ends, whatever its age (the inviter leaves).
    void UpdateInvitations(int a_bAll);
    int32_t GetSentInvitationCount() const { return m_pSentInvitations != nullptr ? m_pSentInvitations->num : 0; }
    std::unique_ptr<CTavArrayList<CQDSPVPEntry>> m_pPVPList;
    uint32_t m_oidInvitedBy = QD_OBJECT_INVALID;
    int32_t m_bInvitationPending = 0;
    uint32_t m_nInvitationDay = 0;
    uint32_t m_nInvitationTime = 0;
    std::unique_ptr<CTavArrayList<CQDSTimedEntry>> m_pSentInvitations;
    std::unique_ptr<CTavArrayList<CQDSTimedEntry>> m_pIgnoredInviters;

    // Associate types and the commands associates hear.
    enum : uint16_t {
        ASSOCIATE_NONE = 0,
        ASSOCIATE_HENCHMAN = 1,
        ASSOCIATE_ANIMAL_COMPANION = 2,
        ASSOCIATE_SUMMONED = 4,
        ASSOCIATE_DOMINATED_BY_PLAYER = 5,
        ASSOCIATE_DOMINATED = 6,
        ASSOCIATE_GAME_MASTER = 7,
        ASSOCIATE_GAME_MASTER_OTHER = 8,
    };
    // Type 0 also forgets the master.
    void SetAssociateType(uint16_t a_nType);
    // Lists the id once (associates read back from a file).
    void AddAssociateId(uint32_t a_oidAssociate);
    // The n-th (from 1) listed associate of the type that still exists; invalid when none.
    uint32_t GetAssociateId(uint16_t a_nType, int32_t a_nNth);
    uint32_t GetDominatedCreatureId();
    // After loading: every associate but the dominated ones joins again, with its listen patterns.
    void RejoinAssociates();
    void AddAssociateListenPatterns();
    void ReceiveAssociateCommand(int32_t a_nCommand);
    void Unsummon();
    void SignalAssociates(int32_t a_nSignal);
    void RelayVoiceCommand(int32_t a_nVoice);
    void TellAssociatesTrapSeen(uint32_t a_oidTrap);
    void TellAssociatesLockpickFailed();
    void DismissAssociates();
    void ReleaseDependentAssociates();
    void MoveAssociatesToFaction(int32_t a_nFactionId);
    void SetDominatedScripts();
    void RestoreScripts();
    void EndDomination();
    // The domination ends on the creature's own side when its dominator no longer exists.
    void EndDominationWithoutMaster();
    int32_t m_bAnimalCompanionSummoned = 0;
    int32_t m_bFamiliarSummoned = 0;
    int32_t m_bStandGround = 0;

    void SummonAnimalCompanion();
    void SummonFamiliar();
    // The blueprint made an associate of the type at the spot near this creature that the fewest
    // players see; nothing is left behind when it cannot be placed.
    void SummonAssociate(const CResRef& a_cTemplate, const CTavString& a_sName, uint16_t a_nType);
    CTavString GetAnimalCompanionName() const;
    CTavString GetFamiliarName() const;

    void PossessFamiliar();
    void UnpossessFamiliar();
    // The player's possession of this creature ends: the player goes back to its own character
    // and its client is told to drop this one.
    void EndPossessionBy(CQDSPlayer* a_pPlayer);
    // This creature left its master: the master's player no longer sees its inventory or sheet.
    void CloseViewsOfPlayer(CQDSPlayer* a_pPlayer);
    void PossessCreature(uint32_t a_oidTarget);
    void GameMasterPossess(uint32_t a_oidTarget, uint16_t a_nType);
    void GameMasterUnpossess();
    void ReturnPlayerToAvatar();
    // Kind 0 possession by a game master, 1 scripts switched off; the creature's own scripts come
    // back only when neither holds.
    void SetPossessedScripts(int32_t a_nKind);
    void RestorePossessedScripts(int32_t a_nKind);
    // Replaces the explored maps by a_nCount areas; a null block list gives zeroed blocks.
    void SetExploredMap(int32_t a_nCount, const uint32_t* a_pAreaIds, const uint8_t* const* a_pBlocks);
    // Copies the blocks of the other creature into this one's for every area both list.
    void CopyExploredBlocksFrom(const CQDSCreature& a_source);
    // The 36 buttons, made when missing, all cleared.
    void InitQuickBar();
    // The quick bar as a GFF file of the local vault, and back. Only a plain name (a-z, 0-9 and
    // "_", 1 to 16 characters) is accepted; 1 on success.
    int SaveQuickBarToVault(const CTavString& a_sName);
    int LoadQuickBarFromVault(const CTavString& a_sName);
    static bool IsPlainVaultName(const CTavString& a_sName);

    // ---- What the last perception event told, for the perception script ----
    // The flags stand in the order of the event's values 0 (heard), 2 (seen), 1 (no longer heard)
    // and 3 (no longer seen); exactly one of them is set.
    uint32_t m_oidLastPerceived = QD_OBJECT_INVALID;
    int32_t m_bLastPerceptionHeard = 0;
    int32_t m_bLastPerceptionSeen = 0;
    int32_t m_bLastPerceptionInaudible = 0;
    int32_t m_bLastPerceptionVanished = 0;
    // ---- Further event fields that event scripts read back ----
    // The sender of script event 31 when no player sent it; the object of the last inventory
    // change; what the master last passed with associate command -14; a flag byte whose value 16
    // the scripts test; the special attack last received (feat number and attack kind).
    uint32_t m_oidLastEvent31Sender = QD_OBJECT_INVALID;
    uint32_t m_oidLastInventoryChange = QD_OBJECT_INVALID;
    uint32_t m_oidAssociatePassedObject = QD_OBJECT_INVALID;
    uint8_t m_nEventFlagByte = 0;
    uint16_t m_nLastSpecialAttackFeat = 0;
    uint8_t m_nLastSpecialAttackKind = 0;
    // ---- State the effect handlers keep ----
    // A hindrance is on the creature (a second one is refused while it is set).
    int32_t m_bHindered = 0;
    // Read by the area's movement test; one effect sets it at a time.
    int32_t m_bMovementTestFlag = 0;
    int32_t m_bCannotHear = 0;
    // Client-visible state value and state flag.
    int32_t m_nStateValue = 0;
    int32_t m_bStateFlag = 0;
    int32_t m_bPoisonedIcon = 0;
    int32_t m_bDiseasedIcon = 0;
    // Cleared by death, set again by resurrection.
    int32_t m_bActive = 1;
    // The polymorph may not be replaced by another one.
    int32_t m_bPolymorphLocked = 0;

    // ---- Casting, item use rules, counterspell, talents, traps and combat modes ----
    // Item use: DM and associate type 8 free; use limitations (with Use Magic Device), opposed
    // scrolls, polymorph, level restriction, identification, size and proficiency.
    int CanUseItem(CQDSItem* a_pItem, int a_bIgnoreIdentified);
    int CheckUseLimitationClass(CQDSItem* a_pItem);
    int CheckUseLimitationRace(CQDSItem* a_pItem);
    int CheckUseLimitationAlignment(CQDSItem* a_pItem);
    // Kind 0 class, 1 race, 2 alignment.
    int CheckUseMagicDevice(CQDSItem* a_pItem, int32_t a_nKind);
    int LearnSpellFromScroll(uint32_t a_oidScroll);
    int32_t GetSpellSaveDC(int32_t a_nSpell);
    int RemoveItemFromPossession(CQDSItem* a_pItem, int a_bSearchContainers);
    void ClaimCarriedItems();
    // The spell a scroll or other item's first active property casts; -1 without one.
    static int32_t GetItemFirstSpell(CQDSItem* a_pItem);
    // Casting and counterspell.
    int HandleCastSpellAction(CQDSActionNode* a_pNode);
    void BroadcastSpellCast(int32_t a_nSpell, uint8_t a_nClassValue, int32_t a_nFeatOrItem);
    int32_t CountCounterspellAllies(int32_t a_nSpell);
    void SetCounterspellSlot(int32_t a_nSpell, uint8_t a_nClassEntry, uint8_t a_nLevel);
    int AddCounterspellActions(uint32_t a_oidTarget);
    int HasSpellReady(int32_t a_nSpell, uint8_t a_nClassValue, uint8_t a_nMetaMagic, uint8_t a_nDomain,
                      int32_t a_nAbility);
    // Gives a spent spell back: a special ability (class entry 254) is ready again, a prepared
    // slot of the class entry that holds the spell is ready again, or a spontaneous caster gets the
    // cast of the spell's level back; nothing for a cast from no class entry (255).
    void RestoreSpell(int32_t a_nSpell, uint8_t a_nClassEntry);
    // Conjuring ends: the cast flags (0 for a spell cast from an item) go into the spell record.
    void PrepareSpellCast(uint32_t a_nCastFlags);
    // The player's record of what it was last sent of this creature is reset, so that the client
    // drops the path it is walking ahead (a move or drive that found no way): its position and path
    // state no longer match anything, and the order's client path number is taken back by one.
    void ResetMovementRecordOf(CQDSPlayer* a_pPlayer, int32_t a_nClientPath);
    // The first ready counterspell for the caster's spell (spell, class entry, level); false when
    // the creature holds none.
    bool FindReadyCounterspell(int32_t a_nSpell, int32_t& r_nSpell, uint8_t& r_nEntry, uint8_t& r_nLevel);
    // Talents (type 0 spell, 1 feat, 2 skill).
    int AddUseTalentOnObjectActions(int32_t a_nType, int32_t a_nId, uint32_t a_oidTarget, uint32_t a_oidItem,
                                    int32_t a_nPropertyIndex, int32_t a_nSubValue, uint8_t a_nClass,
                                    uint8_t a_nMetaMagic, int a_bFeatSubValue);
    int AddUseTalentAtLocationActions(int32_t a_nType, int32_t a_nSpell, const float* a_vLocation, uint8_t a_nClass,
                                      uint8_t a_nMetaMagic, uint32_t a_oidItem, int32_t a_nPropertyIndex);
    int UseFeat(uint16_t a_nFeat, uint16_t a_nSubValue, uint32_t a_oidTarget, const float* a_vLocation);
    int UseSkill(uint8_t a_nSkill, uint8_t a_nSubAction, uint32_t a_oidTarget, const float* a_vLocation,
                 uint32_t a_oidItem, int32_t a_nPropertyIndex);
    int UseItemTalent(uint32_t a_oidItem, int32_t a_nPropertyIndex, int32_t a_nSubValue, uint32_t a_oidTarget,
                      const float* a_vLocation, uint32_t a_oidArea);
    int ToggleActionMode(int32_t a_nMode);
    int UseAnimalEmpathy(uint32_t a_oidTarget);
    int UseTaunt(uint32_t a_oidTarget);
    int IdentifyWithLore(CQDSItem* a_pItem);
    // Combat modes and the small actions.
    void SetCombatMode(uint8_t a_nMode, int a_bForce);
    // The mode bytes behind the detect (2), stealth (1) and special (0x40000) activities; a change
    // of detect or stealth reapplies the movement penalties. The special mode needs the player's
    // first expansion: 0 and no change without it.
    void SetDetectMode(int a_bOn);
    void SetStealthMode(int a_bOn);
    int SetSpecialMode(int a_bOn);
    int HandleDisarmTrapAction(CQDSActionNode* a_pNode);
    int HandleRecoverTrapAction(CQDSActionNode* a_pNode);
    int HandleFlagTrapAction(CQDSActionNode* a_pNode);
    int HandleExamineTrapAction(CQDSActionNode* a_pNode);
    // The four trap actions share their two phases; the node's id says which check runs.
    int HandleTrapAction(CQDSActionNode* a_pNode);
    int HandleSetTrapAction(CQDSActionNode* a_pNode);
    int HandleStartBarterAction(CQDSActionNode* a_pNode);
    int HandleExamineAction(CQDSActionNode* a_pNode);
    int HandleSetCameraFacingAction(CQDSActionNode* a_pNode);
    int HandleWaitForEndOfRoundAction(CQDSActionNode* a_pNode);
    int HandleEncounterCreatureDestroySelfAction(CQDSActionNode* a_pNode);
    // The spell being cast: what the conjuring recorded for the moment it fires.
    struct CQDSCurrentSpell {
        int32_t m_nSpell = -1;
        uint8_t m_nLevelOverride = 0;
        float m_vTarget[3] = {0.0f, 0.0f, 0.0f};
        uint32_t m_oidTarget = QD_OBJECT_INVALID;
        int32_t m_bFired = 0;
        uint16_t m_nFeat = 0xffff;
        uint8_t m_nMetaMagic = 0;
        uint8_t m_nClassSlot = 255;
        int32_t m_bSpontaneous = 0;
        uint32_t m_oidSourceItem = QD_OBJECT_INVALID;
        // Set for a spell an item casts, with the caster level the item's property names.
        int32_t m_bItemUse = 0;
        uint8_t m_nCasterLevel = 0;
    };
    CQDSCurrentSpell m_cCurrentSpell;
    CTavArrayList<uint32_t> m_aSpellWitnesses;
    int32_t m_nCounterspellSpell = -1;
    uint8_t m_nCounterspellClass = 255;
    uint8_t m_nCounterspellLevel = 0;
    uint8_t m_nCounterspellMetaMagic = 0;
    // Set and cleared by the effect that halves conjuring.
    int32_t m_bEffect41State = 0;
    // The cast has spent its slot; while set every spell counts as ready.
    int32_t m_bCastWithoutSlot = 0;
    // ---- Caster-level override (applied effects and caster-level queries take it when set) ----
    int32_t m_bCasterLevelOverride = 0;
    int32_t m_nCasterLevelOverride = 0;

    // ---- Object update: what the per-player update compares, sends and keeps a copy of ----
    // The state words and the mode (byte and object) that the update record carries.
    uint32_t m_nStateWord = 0;
    uint8_t m_nModeByte = 0;
    uint32_t m_nSecondStateWord = 0;
    uint32_t m_oidModeObject = QD_OBJECT_INVALID;
    // The path the client is told to walk: its state byte and its points (x, y pairs).
    uint8_t m_nPathState = 0;
    std::vector<float> m_lstPathPoints;
    int32_t m_bTurnWhileMoving = 0;
    int32_t m_bMasterFlag1 = 0;
    int32_t m_bMasterFlag2 = 0;
    // The appearance bytes that the visible-appearance block carries beside the type.
    uint8_t m_aAppearanceBytes[3] = {};
    uint16_t m_nAppearanceValue16 = 0;
    int32_t m_nAppearanceValue32 = 0;
    // ---- Object records: path, cast and party values the records carry as stored ----
    // Path points the client was already told; the announced word clears the own path byte once.
    int32_t m_nPathPointsSent = 0;
    // Counts the announced paths: a viewer's record that knows the points it was sent of this
    // path number gets only the ones after them.
    uint32_t m_nPathNumber = 0;
    int32_t m_nPathAnnounced = 0;
    int32_t m_bPathFlag = 0;
    float m_fPathFloat = 0.0f;
    int32_t m_nSpellCastValue = 0;
    int32_t m_bSpellCastFlag = 0;
    // The second of the two flags sent with the party and control part (the first is the pending
    // invitation).
    int32_t m_bSecondPartyFlag = 0;
    int32_t m_bExcludedFromPartyUpdates = 0;

    // ---- Per-player object update progress ----
    // 1 once an update of its player reached every stage in the current area; cleared whenever the
    // creature is put into an area, so that the first updates there carry the progress record.
    int32_t m_bCompleteUpdateReached = 0;
    // A game master's creature is seen by players only while this is set.
    int32_t m_bShownToPlayers = 0;
    // Weight report: set when a recount finds another carried weight; the character record
    // sends its weight part and clears it.
    int32_t m_bWeightChanged = 0;

    // ---- A player's creature: its remembered place (saved games, departed players) ----
    uint32_t m_oidRememberedArea = QD_OBJECT_INVALID;
    float m_vRememberedPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bAreaChangePending = 0;

    // ---- Module change ----
    // Set when the creature was written to the list of players carried into the next module.
    int32_t m_bCarriedToNextModule = 0;

private:
    // The dying creature's script event (type 32) to the module, without delay.
    void PostDyingEvent();
    // Kind k of a feedback record to the player.
    void SendFeedbackKind(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord);

public:
    // A feedback message of the kind (major 18) to the player; attack kinds (5, 6) also carry an
    // attack: the one given, else the current attack of the attacker, object 0 of the record. The
    // record stays the caller's.
    static void SendFeedbackRecord(CQDSPlayer* a_pPlayer, uint8_t a_nKind, CQDFeedbackMessage* a_pRecord,
                                   const CQDSAttackData* a_pAttack = nullptr);

private:
    void SendToSelfAndMaster(CQDFeedbackMessage* a_pRecord, uint8_t a_nKind);
    // The players for the attack, effect and targeted senders.
    void SendToWitnesses(CQDFeedbackMessage* a_pRecord, uint8_t a_nKind, CQDSCreature* a_pOther,
                         const CQDSAttackData* a_pAttack = nullptr);
    // The explored bitmap of the area (last occurrence), or null.
    uint8_t* FindExploredBlock(uint32_t a_oidArea);
    void ReadItem(CResGFF* a_pGFF, CResGFFStructRef* a_pElement, bool a_bEquipList, int a_bKeepIds, int a_bEvents,
                  uint32_t a_nSlotBit, uint32_t& r_nUsedSlots);
    void EquipLoadedItem(uint32_t a_oidItem, uint32_t a_nSlotBit, int a_bEvents);
    uint32_t FindQuickBarItem(uint32_t a_nSlot, uint8_t a_nX, uint8_t a_nY, uint8_t a_nContX, uint8_t a_nContY);
    void SaveQuickBarItemPlace(CResGFF* a_pGFF, CResGFFStructRef* a_pStruct, uint32_t a_oidItem, bool a_bSecond);
};
