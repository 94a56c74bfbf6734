// CQDCCreature: the client's copy of a creature: what the server's updates tell of it (animation
// and its attack or casting data, path, stance, speeds, area, association, relation to the player,
// status flags, master), its statistics, its appearance record, and the frame update that turns all
// of it into fidgets, queued animations, walks, turns and overlays. It owns its model, its callback
// records, its path, its sounds and the engine objects of its impacts and special attacks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientvisuals/qdcattachedmodel.h"
#include "clientvisuals/qdccastvisuals.h"
#include "clientvisuals/qdccreatureappearance.h"
#include "clientworld/qdcobject.h"
#include "clientworld/qdcsoundset.h"

class CQDCArea;
class CQDCProjectile;

// One attack of an attack animation, as the creature plays it.
struct CQDCAttackData {
    uint8_t m_nRecordKind = 1;
    uint32_t m_oidAttacker = QD_OBJECT_INVALID;
    uint16_t m_nAnimationLength = 0;
    uint16_t m_nDamage = 0;
    uint8_t m_nAttackResult = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    uint16_t m_nReactionAnimation = 0;
    uint16_t m_nReactionLength = 0;
    uint16_t m_nAttackType = 0;
    int32_t m_bRanged = 0;
    int32_t m_bKillingBlow = 0;
    uint8_t m_nWeaponAttackType = 0;
};

// The target of a casting animation.
struct CQDCCastData {
    uint8_t m_nRecordKind = 4;
    uint8_t m_nTargetKind = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    float m_aTargetLocation[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_nSpell = 0;
    uint32_t m_nCastingValue = 0;
};

struct CQDCAssociation {
    int32_t m_bFlag1 = 0;
    int32_t m_bFlag2 = 0;
    int32_t m_bFlag3 = 0;
    int32_t m_bPartyLeader = 0;
    int32_t m_bHasController = 0;
    uint32_t m_oidController = QD_OBJECT_INVALID;
    CTavString m_sControllerFirstName;

    void SetControllerName(const CTavString& a_sName) { m_sControllerFirstName = a_sName; }
};

// What the creature knows of another object's relation to it: bit 0 hostile, bit 1 friendly, bit
// 4 override.
struct CQDCRelation {
    uint32_t m_oidObject;
    uint8_t m_nFlags;
};

// One line of a creature's sound set: the text shown and the sound said.
struct CQDCSoundSetEntry {
    CTavString m_sText;
    CResRef m_cSound;
};

class CQDCItem;

class CQDCCreature : public CQDCObject {
public:
    // The sound-set entry a creature says with a spoken line.
    static constexpr uint16_t kTalkSoundEntry = 34;
    static constexpr int kStatusFlagCount = 16;
    static constexpr int kImpactModels = 3;
    static constexpr int kSpecialAttackVisuals = 4;
    static constexpr int kActionModes = 12;
    static constexpr int kEquipmentSlots = 18;
    static constexpr int kHeadTrackingCandidates = 4;
    // A default animation no model has: setting it first makes the next play take the path of a
    // changed default, so that a movement's end queues the transitions back into the old state.
    static constexpr uint16_t kNoAnimation = 7483;
    // Countdowns of the per-frame update, in milliseconds.
    static constexpr int32_t kMonkCheckInterval = 6000;
    static constexpr int32_t kReadyPoseInterval = 2000;
    // The push a moving creature gives the wind about it, on the scale of an emitter's blast.
    static constexpr int32_t kWindStrength = 1;
    static constexpr int32_t kWeaponDrawnCheckInterval = 1000;
    static constexpr uint32_t kFidgetIntervalStep = 30000;
    static constexpr uint32_t kPositionCorrectionTime = 512;
    // Slot bits of the equipment the animation control looks at.
    static constexpr uint32_t kSlotHead = 1;
    static constexpr uint32_t kSlotRightHand = 16;
    static constexpr uint32_t kSlotLeftHand = 32;

    explicit CQDCCreature(uint32_t a_nId);
    ~CQDCCreature() override;

    // ---- Virtual operations of the object base, in slot order ----
    void SetLastUpdateTime(uint32_t a_nDay, uint32_t a_nTime) override;
    CQDCCreature* AsClientCreature() override { return this; }
    void AIUpdate() override;
    // A new animated model with the resource as the part; 0 (and no model) when it does not load.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart) override;
    // Part 255 destroys the whole model.
    void UnloadModelPart(uint8_t a_nPart) override;
    // Out of the scene, destroyed and deleted; nothing without a model.
    void DestroyModel() override;
    // The base's, then the area id from the area.
    void SetArea(CQDCArea* a_pArea) override;
    using CQDCObject::SetPosition;
    using CQDCObject::SetOrientation;

    // ---- Path ----
    // The point walked towards; null without points.
    Vector* GetCurrentPathPoint() const { return m_pCurrentPathPoint; }
    Vector* GetLastPathPoint() const;
    Vector* GetFirstPathPoint() const;
    // On to the next point: 1, or 0 at the last point or without points.
    int AdvancePathPoint();
    // The same count keeps the array and copies the points over it; another count gives a new
    // array (none for 0). The current point becomes the first.
    void SetPath(uint16_t a_nCount, const Vector* a_pPoints);
    // The count, the points (null without) and the index of the current point (0 when none).
    void GetPath(uint16_t& r_nCount, const Vector*& r_pPoints, uint16_t& r_nCurrent) const;
    uint16_t GetPathPointCount() const { return m_nPathPointCount; }
    // No path, and the server no longer drives the creature at a fixed speed.
    void StopPath();

    // ---- Accessors ----
    CQDCCreatureStatsFull* GetStats() { return m_pStats.get(); }
    // The statistics' portrait at the size kind (0 the base name, 1 to 5 the sizes); empty
    // without statistics.
    CResRef GetPortraitResRef(int a_nSizeKind) const;
    // The statistics' portrait id; 0xFFFF without statistics.
    uint16_t GetPortraitId() const;
    // Stores the byte and copies it into the animated model, which must exist (0 without).
    int SetModelType(uint8_t a_nModelType);
    // The item in the slot of the bit (1, 2, 4 ...); the invalid object for an empty slot or a bit
    // that names no slot.
    uint32_t GetItemInSlot(uint32_t a_nSlot) const;
    // Writes the slot of the bit; a bit that names no slot changes nothing.
    void SetItemInSlot(uint32_t a_nSlot, uint32_t a_oidItem);
    // Stance groups of the stance byte: 0 {2, 3}, 1 {0, 1}, 2 {10-13, 15, 16}, 3 {14}; any
    // other group never.
    int IsStance(uint8_t a_nGroup) const;
    // A creature of the client's object array by id; null for an unknown id or another kind.
    static CQDCCreature* GetClientCreatureById(uint32_t a_oidCreature);

    // ---- Frame update and animation control ----
    // Ends the movement or one-shot that plays, takes the next queued animation whose time has
    // come and chooses the idle variant of the stance.
    void UpdateAnimations();
    // The stationary facing turns to the look-at target while it exists.
    void TurnTowardsLookTarget();
    // Follows overlays 246 and 248: the weapon-drawn flag holds while one plays and is cleared
    // within a second after both stopped.
    void UpdateWeaponDrawnState();
    // Refresh 1 puts the combat-ready pose up where nothing blocks it; any other value releases
    // it (keeping the shield pose when asked). 0 without model.
    int UpdateCombatReadyPose(int32_t a_nRefresh, int32_t a_bKeepShield);
    // 1 releases the ready poses at once, keeping the shield pose.
    void SetCombatReady(int32_t a_bCombatReady);
    // The conjure visuals follow the conjuring and casting animations.
    void UpdateCastVisuals();
    // The player's own creature on a game master's connection: the avatar marker shows whether the
    // game master plays it or controls another creature, and the avatar takes every skill and the
    // invisibility setting once.
    void UpdateGameMasterAvatar();
    // A creature standing opaque in a stance shifts its feet now and then (a footstep at a random
    // time within five seconds); other players' characters keep still. a_bOwn: the player's own.
    void UpdateIdleFootsteps(bool a_bOwn);
    // The next fidget after 60, 90, 120 or 150 seconds.
    static uint32_t DrawFidgetInterval();

    // Walking, running and the other moving animations.
    static bool IsMovingAnimation(uint16_t a_nAnimation);
    // Animations that play once and end (attacks, casts, reactions): animations 9 to 20, 61 and
    // those from 100 up.
    static bool IsFireOnceAnimation(uint16_t a_nAnimation);
    // Stationary animations that loop until another starts.
    static bool IsLoopingAnimation(uint16_t a_nAnimation);

    // Stores the flag; visual effect 295 comes on when it turns on and goes when it turns off.
    void SetInvisible(int32_t a_bInvisible);
    // The creature leaves its area's scene: it walks no path and is no longer drawn there.
    void RemoveFromArea();
    CQDCRelation* FindRelation(uint32_t a_oidObject);
    void SetFamiliar(uint32_t a_oidFamiliar) { m_oidFamiliar = a_oidFamiliar; }
    void SetCompanion(uint32_t a_oidCompanion) { m_oidCompanion = a_oidCompanion; }

    // ---- The creature's data, in the order it keeps it ----
    // 2 after a left-side swing, 1 after a right-side one.
    uint8_t m_nSwingSide = 0;
    // Blood sprays and sparks that still play, one a slot; owned.
    Gob* m_apImpactModels[kImpactModels] = {};
    std::unique_ptr<uint8_t[]> m_pFirstBuffer;
    int32_t m_anUpdateStatus[2] = {0, 0};
    uint32_t m_nGold = 0;
    int32_t m_nUpdateStatus = 0;
    // 1 after "draw_weapon", cleared by the weapon-drawn check.
    int32_t m_bWeaponDrawn = 0;
    int32_t m_nWeaponDrawnClock = 0;
    int32_t m_nMonkCheckCountdown = kMonkCheckInterval;
    int32_t m_nReadyPoseCountdown = kReadyPoseInterval;
    int32_t m_nIdleFootstepCountdown = 0;
    // 1 releases the ready overlays.
    int32_t m_bCombatReady = 0;
    Gob* m_pOwnedObject = nullptr;
    // Ki strike right, ki strike left, stunning fist, quivering palm; owned.
    Gob* m_apSpecialAttackVisuals[kSpecialAttackVisuals] = {};
    Gob* m_pMonkEyesVisual = nullptr;
    // Evil, good, neutral.
    int32_t m_abMonkEyesKind[3] = {0, 0, 0};
    // Follows the creature; started once by the update.
    std::unique_ptr<CTavSoundSource> m_pLoopSound;
    int32_t m_bLoopSoundStarted = 0;
    // The special-attack code of the attack being animated: a feat id, or 65000 and 65001.
    uint16_t m_nSpecialAttack = 0;
    int32_t m_anCombatStatus[2] = {0, 0};
    // 1 while the tile under the creature is explored.
    int32_t m_bTileExplored = 1;
    // The twelve action-mode flags as the object update reports them, and the two words kept
    // between them; the statistics read the ninth and tenth flag for their armour class bonus.
    int32_t m_abActionModes[kActionModes] = {};
    int32_t m_anActionModeWords[2] = {0, 0};
    // 1 while the translucency that the object records call for is applied.
    int32_t m_bAlphaActive = 0;
    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint16_t m_nAssociateType = 0;
    uint32_t m_anIdPairs[4] = {QD_OBJECT_INVALID, QD_OBJECT_INVALID, 0, 0};
    int32_t m_nUpdateWord = 0;
    float m_fUpdateValue = 0.0f;
    std::unique_ptr<Vector[]> m_pPathPoints;
    // Into m_pPathPoints; null without points.
    Vector* m_pCurrentPathPoint = nullptr;
    Vector m_vMoveDirection = {1.0f, 0.0f, 0.0f};
    // The facing to turn to while standing.
    Vector m_vStationaryFacing = {1.0f, 0.0f, 0.0f};
    // Reached along the path; also the target of a position correction.
    Vector m_vPathPosition = {0.0f, 0.0f, 0.0f};
    uint32_t m_nCorrectionTimeLeft = 0;
    uint16_t m_nPathPointCount = 0;
    // Increased by the player control, 255 wrapping to 0.
    uint8_t m_nMovementCounter = 0;
    // Stored with the player control's movement request and compared by the updates.
    uint8_t m_nPathSequence = 0;
    // The movement byte of the object update.
    uint8_t m_nMovementSequence = 0;
    // 1: the path speed ramps over 500 ms, otherwise over 1000 ms.
    int32_t m_nRampKind = 1;
    float m_fLastSpeedFactor = 0.0f;
    // Of the run speed in fixed-speed mode.
    float m_fSpeedMultiplier = 1.0f;
    uint32_t m_anClearedWords[3] = {0, 0, 0};
    // Thousandths of a unit per second.
    float m_fWalkSpeed = 0.0f;
    float m_fRunSpeed = 0.0f;
    // 1 while the server drives the creature at a fixed speed.
    int32_t m_bFixedSpeedMode = 0;
    // 1 for a full character model.
    uint8_t m_nModelType = 0;
    // The appearance the model shows, and its builder.
    std::unique_ptr<CQDCCreatureAppearance> m_pAppearance;
    // By slot bit 1, 2, 4 ...: the index is the bit's position.
    uint32_t m_aEquipment[kEquipmentSlots];
    uint32_t m_nSlotStatus = 0;
    // The attack being animated, for the model's "hit" event.
    std::unique_ptr<CQDCAnimCallbackData> m_pHitCallbackData;
    // 1 from the start of a swing until its "hit" event came: a swing that ends first (a frame
    // longer than the rest of the swing) reports its hit as it ends, or the blow would never show.
    int32_t m_bHitUnreported = 0;
    // What came with the last casting animation (17 to 20, 61).
    std::unique_ptr<CQDCAnimCallbackData> m_pCastCallbackData;
    // 1 while a conjuring or casting animation drives the conjure visuals.
    int32_t m_bConjureVisualsRunning = 0;
    // The spell of a conjuring or casting animation; -1 after its visual ended.
    int32_t m_nCastSpell = -1;
    // The item the spell is used from; hiding the held items for casting compares it.
    uint32_t m_oidCastObject = QD_OBJECT_INVALID;
    // Conjuring starts its visuals without conjure sounds while it is set.
    int32_t m_bFastCast = 0;
    // 1 after "blur_start", 0 after "blur_end".
    int32_t m_bWeaponTrailActive = 0;
    // The stance word (0 releases the combat-ready pose and stops idle footsteps), the stance byte
    // (the idle animation's group; 2 comes with a stance target), the mode word and the stance
    // target, as the object update writes them.
    uint16_t m_nStanceWord = 0xFFFF;
    uint8_t m_nStanceByte = 0;
    uint16_t m_nModeWord = 0;
    uint32_t m_oidStanceTarget = QD_OBJECT_INVALID;
    // How the creature stands towards the player; above 1 hostile.
    uint8_t m_nReactionByte = 2;
    CResRef m_cResourceName;
    // The spell being cast's conjure and cast visuals.
    CQDCCastVisuals m_castVisuals;
    // The object faced while standing.
    uint32_t m_oidFacingTarget = QD_OBJECT_INVALID;
    std::unique_ptr<CQDCCreatureStatsFull> m_pStats;
    // A row of the sound set table; 0xFFFF none.
    uint16_t m_nSoundSet = 0xFFFF;
    // -1 takes "FootstepType" of the appearance table.
    int32_t m_nFootstepType = -1;
    uint32_t m_bLastSurfaceWater = 0;
    float m_fFootstepHeight = 0.0f;
    uint32_t m_nTimer = 200000;
    // The control record the object update makes.
    std::unique_ptr<CQDCAssociation> m_pAssociation;
    // Counted down by the creature's update, which applies the waiting appearance change when it
    // runs out; 0 while nothing waits.
    int32_t m_nRebuildDelay = 0;
    // After the change the camera is pointed at the player's creature again, in this mode.
    int32_t m_bCameraPending = 0;
    uint32_t m_nCameraMode = 0;
    // The appearance data last handed to the model.
    CQDCAppearanceData m_appearance;
    // Built by the model queueing, waiting to replace the model.
    std::unique_ptr<CQDCAnimBase> m_pPendingModel;
    uint32_t m_nPendingModelKind = 0;
    // One relation per object the server reports one for.
    std::vector<CQDCRelation> m_aRelations;
    std::unique_ptr<CQDCSoundSet> m_pSoundSetFile;
    uint32_t m_anCombatWords[7] = {0, 0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0, 0};
    // Objects the head may turn to.
    uint32_t m_aoidHeadTracking[kHeadTrackingCandidates] = {QD_OBJECT_INVALID, QD_OBJECT_INVALID,
                                                            QD_OBJECT_INVALID, QD_OBJECT_INVALID};
    // Applied when the appearance change countdown ends.
    uint16_t m_nPendingAppearanceType = 0xFFFF;
    uint8_t m_nPendingPhenotype = 0xFF;
    // Time since the last fidget, the time of the next and whether one (53 or 54) with data plays.
    uint32_t m_nFidgetClock = 0;
    uint32_t m_nFidgetInterval = 0;
    int32_t m_bFidgetPlaying = 0;
    // The animation of the creature's last object update, and the mark that it was played as a
    // state.
    uint32_t m_nReportedAnimation = 0;
    int32_t m_bReportedState = 0;
    // 1 while the name tag that selecting the creature showed is up.
    int32_t m_bSelectionNameTag = 0;
    // The ring the selection set puts on the creature; the set's.
    Gob* m_pSelectionFeedback = nullptr;
    // The area the creature stands in, or the id the party bar holds for it.
    uint32_t m_oidArea = QD_OBJECT_INVALID;
    std::unique_ptr<uint8_t[]> m_pLastBuffer;
    // How the object shows: 3 for a game master's avatar.
    uint8_t m_nDisplayMode = 0;

    // ---- What the protocol's handlers keep beside that ----
    // Animation.
    uint16_t m_nLoopingAnimation = 0;
    std::vector<CQDCAttackData> m_aAttacks;
    std::unique_ptr<CQDCCastData> m_pCastData;

    // Facing and movement.
    // Where the creature was put last by an area load.
    Vector m_vLastPosition = {0.0f, 0.0f, 0.0f};
    int32_t m_bHasDestination = 0;
    Vector m_vDestination = {0.0f, 0.0f, 0.0f};
    int32_t m_bPlacementPending = 0;
    Vector m_vLastReceivedPosition = {0.0f, 0.0f, 0.0f};

    // Life and action.
    uint8_t m_nActionData = 0;
    int32_t m_bCombatMode = 0;
    // The latest combat-animation updates run (at most kRecentAnimations), as (action flag, combat
    // flag) pairs.
    void UpdateCombatAnimation(int32_t a_nAction, int32_t a_bCombat);
    std::vector<std::pair<int32_t, int32_t>> m_aCombatAnimationUpdates;
    int32_t m_bPendingAction = 0;

    // The relation entry that the player's own creature last applied to itself.
    uint8_t m_nAppliedRelation = 0;
    int32_t m_abStatusFlags[kStatusFlagCount] = {};
    int32_t m_bInvisible = 0;

    int32_t m_bDeadSelectable = 0;
    int32_t m_bLootable = 0;
    int32_t m_nAppearanceRebuilds = 0;

    int32_t m_bHasFamiliar = 0;
    int32_t m_bHasCompanion = 0;
    uint32_t m_oidFamiliar = QD_OBJECT_INVALID;
    uint32_t m_oidCompanion = QD_OBJECT_INVALID;

    int32_t m_bInArea = 1;

    // The entry of the creature's sound set: 0 without a loaded sound set; a missing entry reads
    // empty.
    int GetSoundSetEntry(uint16_t a_nEntry, CTavString& r_sText, CResRef& r_cSound) const;
    // Says the sound-set entry when the set names an existing wave for it, in place of the voice
    // the creature was saying (1.5 above the creature when positional).
    void PlaySoundSetEntry(uint16_t a_nEntry, int32_t a_bPositional);
    // A voice chat: the creature says the sound-set entry where it stands and, with the flag,
    // shows the entry's text over itself; nothing without a sound set.
    void PlayVoiceChat(uint16_t a_nEntry, int32_t a_bShowText);
    // The priority group of the creature's voice: 6 for the player's own creature, 7 for another
    // player's, else 15 for a creature of size category below 4 and 14 for a larger one.
    uint8_t GetVoiceGroup() const;

    int32_t m_bSoundSetLoaded = 0;
    std::map<uint16_t, CQDCSoundSetEntry> m_soundSet;
    std::unique_ptr<CTavSoundSource> m_pVoiceSound;
    // The entries said, in order.
    std::vector<uint16_t> m_aSoundSetPlayed;

    // While the equipment is locked, equipping answers a feedback line instead; the exemption keeps
    // the quick bar usable meanwhile. The panels that show the lock read them.
    void SetEquipmentLocked(int32_t a_bLocked) { m_bEquipmentLocked = a_bLocked; }
    void SetQuickBarExempt(int32_t a_bExempt) { m_bQuickBarExempt = a_bExempt; }
    int32_t m_bEquipmentLocked = 0;
    int32_t m_bQuickBarExempt = 0;

    // The row of the appearance table.
    uint16_t m_nAppearanceType = 0;

    // ---- Equipment, looks and their model ----
    // Model change flags: body and armour, head and helmet, tail, wings, cloak, colours and body
    // parts, a new appearance type; a full rebuild is every flag but the last.
    static constexpr uint32_t kChangeBody = 0x01;
    static constexpr uint32_t kChangeHead = 0x02;
    static constexpr uint32_t kChangeTail = 0x04;
    static constexpr uint32_t kChangeWings = 0x08;
    static constexpr uint32_t kChangeCloak = 0x10;
    static constexpr uint32_t kChangeColors = 0x20;
    static constexpr uint32_t kChangeAppearanceType = 0x40;
    static constexpr uint32_t kFullRebuild = 0xBF;

    // Puts the item into the equipment slot of the slot bit (the invalid object empties it) and
    // rebuilds the visuals of the slot; the log tells of it.
    void EquipToHand(uint32_t a_nSlot, uint32_t a_oidItem);
    // The same for an item at hand (null empties the slot), which takes the creature as possessor.
    void EquipToHand(uint32_t a_nSlot, CQDCItem* a_pItem);
    // The looks the record holds, with the creature's appearance type.
    CQDCAppearanceData GetAppearance() const;
    // The model is rebuilt from the record for the change flags at once; 1 on success.
    int RebuildAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags);
    // The record takes the values and the flags wait for the rebuild that the delay brings; 1.
    int StoreAppearance(const CQDCAppearanceData& a_appearance, uint32_t a_nFlags);

    // The change flags that wait for that rebuild, and the rebuilds done, with the flags of the last.
    uint32_t m_nPendingRebuildFlags = 0;
    int32_t m_nModelRebuilds = 0;
    uint32_t m_nLastRebuildFlags = 0;
    // The player's own creature's mark that its model waits for a rebuild.
    int32_t m_bRebuildPending = 0;
    // Whether the creature's model is put together (hands take items only then).
    int32_t m_bModelAssembled = 1;
    // The parts and colours of the armour and of the cloak worn, kept for the rebuild.
    int32_t m_bHasKeptArmor = 0;
    uint8_t m_anKeptArmorParts[CQDCAppearanceData::kBodyParts] = {};
    uint8_t m_anKeptArmorColors[6] = {};
    int32_t m_bHasKeptCloak = 0;
    uint8_t m_anKeptCloakParts[CQDCAppearanceData::kBodyParts] = {};
    uint8_t m_anKeptCloakColors[6] = {};
    // The carried weight in tenths of a unit.
    int32_t m_nCarriedWeight = 0;
    // The scene the creature was put back into after a full rebuild, counted.
    int32_t m_nSceneReadds = 0;

    // ---- Added by the server ----
    // The creature enters the area's scene: it stands in the area (its id) and is drawn there.
    void AddToScene(CQDCArea* a_pArea);
    // The player's own creature is told of another creature it may see: its visibility entry for
    // that id is refreshed.
    void RefreshVisibilityEntry(uint32_t a_oidCreature);
    // Set once the creature's visibility has been tested against the explored ground.
    int32_t m_bVisibilityTested = 0;
    // The two map values a game master's party bar keeps for a member.
    uint16_t m_anMapValues[2] = {0, 0};
    uint32_t m_oidLastVisibilityRefresh = QD_OBJECT_INVALID;
    int32_t m_nVisibilityRefreshes = 0;
    int32_t m_nSceneEntries = 0;

    // ---- What the creature information update of a controlled creature carries ----
    // One creature the controlled creature perceives: bit 0 seen, bit 1 heard, bit 4 the third flag.
    struct CVisibilityEntry {
        uint32_t m_oidObject;
        uint8_t m_nFlags;
    };
    struct CSpecialAbility {
        uint32_t m_nSpell = 0;
        int32_t m_bReady = 0;
        uint8_t m_nCasterLevel = 0;
    };
    static constexpr int kStateFlagCount = 32;

    // The creature of the entry is drawn translucent when bit 4 is set, or bit 1 without bit 0.
    static bool IsSeenTranslucent(uint8_t a_nFlags);
    void ClearVisibilityList() { m_aVisibility.clear(); }
    // State bit 8: the model's injured walk; without a model nothing changes.
    void SetStateBit8(int32_t a_bValue);
    void SetLockedModeSpells(int32_t a_nFirst, int32_t a_nSecond, int32_t a_nThird);
    void CreateSpecialAbilityList();
    void ClearSpecialAbilities() { m_pSpecialAbilities.reset(); }

    // One flag (0 or 1) for each bit of the creature state word.
    int32_t m_abStateFlags[kStateFlagCount] = {};
    // The spells a locked (polymorphed) creature may still cast; -1 none.
    int32_t m_anLockedModeSpells[3] = {-1, -1, -1};
    std::vector<CVisibilityEntry> m_aVisibility;
    // Null until the server sizes the list.
    std::unique_ptr<std::vector<CSpecialAbility>> m_pSpecialAbilities;
    // Times the player's own creature played "sdr_invisible" as it turned invisible or visible.
    int32_t m_nInvisibilitySounds = 0;
    // The items in its hands recompute their state (a dropped item may have been one of them).
    void RecomputeHandItems() { ++m_nHandItemRecomputes; }
    int32_t m_nHandItemRecomputes = 0;

    // ---- The models a cheat puts on the creature ----
    // The blood of the latest cheat strike; the pony in its hand and the pony's sound while the
    // toggle is on (the animated model's extra-model flag).
    std::unique_ptr<CQDCAttachedModel> m_pBloodModel;
    std::unique_ptr<CQDCAttachedModel> m_pExtraModel;
    std::unique_ptr<CTavSoundSource> m_pExtraSound;

    // ---- Control, conversation and effect ends ----
    // The object the creature is in conversation with, and whether the player speaks to it.
    uint32_t m_oidConversationPartner = QD_OBJECT_INVALID;
    int32_t m_bTalkedTo = 0;
    // The model a stand-in for an effect end is drawn with.
    CResRef m_cModel;

    // ---- The sound set's file ----
    // Takes the sound set of the table's row (0xFFFF none): the set held before is dropped, the
    // row's file is bound and, when its data can be had, its entries become the creature's set.
    // A row without a file, or a file without data, leaves the creature without a loaded set.
    void SetSoundSet(uint16_t a_nSoundSet, const CQDCSoundSetTable* a_pTable);
    // ---- Projectiles, casting and the attacks of a whirlwind ----
    // The projectiles stuck in the creature; each leaves the list as it goes.
    std::vector<CQDCProjectile*> m_aStuckProjectiles;
    // The creature takes the results of a whirlwind's attacks while this is not 0; it stays 1, as
    // no message of the server turns a creature's reactions off.
    uint16_t m_nAttackReaction = 1;
    int32_t m_bCasting = 0;
    // Attack results that hit: 1, 3, 5, 7 and 10.
    static bool IsHitResult(uint8_t a_nResult);
    uint16_t m_nChosenAttackAnimation = 0;
    uint16_t m_nLastAttackType = 0;
    uint16_t m_nReactionLength = 0;
    std::vector<CTavString> m_aImpactVisualNodes;
    // The projectile this creature stands in as a target for; it goes with that projectile, and
    // tells it when the object array takes it first.
    CQDCProjectile* m_pStandInFor = nullptr;

    // ---- What the object's animation control asks of the creature ----
    static constexpr float kDefaultPersonalSpace = 0.6f;
    // The radius other creatures keep clear of: the personal space of the appearance the model
    // shows.
    float GetPersonalSpaceRadius() const;
    // Nonzero for a creature whose statistics let it pass through others on the client's walk test.
    int32_t WalksThroughCreatures() const;
    // A new animation other than 0 restarts the fidget clock.
    void ClearAttackState()
    {
        m_nFidgetClock = 0;
        m_bFidgetPlaying = 0;
    }
    // The held items go onto the model's hand dummies for casting or for reaching, or back.
    void SetCastHandDummies();
    void SetPickupHandDummies();
    void RemoveHandDummies();
    int32_t IsWeaponTrailActive() const { return m_bWeaponTrailActive; }
    void EndWeaponTrail() { m_bWeaponTrailActive = 0; }
    uint16_t GetReportedAnimation() const { return static_cast<uint16_t>(m_nReportedAnimation); }

    // ---- Action modes ----
    // Movement, turning, ground height, walk test, way points
    // What the object update hands over with new way points: the points (the caller's) and how many
    // it read, the count the server announced, the sequence byte (0: none) and where the server has
    // the creature.
    struct CWayPointUpdate {
        uint32_t m_nPointCount = 0;
        const Vector* m_pPoints = nullptr;
        size_t m_nPointsGiven = 0;
        uint8_t m_nSequence = 0;
        Vector m_vServerPosition = {0.0f, 0.0f, 0.0f};
    };
    // The height a position takes before the walk surfaces are searched, and keeps off them.
    static constexpr float kNoGroundHeight = 9.0f;

    // One frame of walking along the path while a movement animation plays.
    void FollowPath();
    // Moves the distance along the path from the path position: the new position, the direction of
    // motion and the ground normal there; 1 once the end of the path is reached.
    int AdvanceAlongPath(float a_fDistance, Vector& r_vPosition, Vector& r_vDirection, Vector& r_vNormal);
    // The path speed factor (0.1 to 1) for a speed: it ramps up from the last one and falls towards
    // the end of the path.
    float GetPathSpeedFactor(float a_fSpeed);
    // Turns the facing part of the way towards the direction for this frame's time step.
    void TurnTowards(const Vector& a_vDirection);
    // Moves the creature towards the target over the correction time left.
    void SmoothPosition(const Vector& a_vTarget);
    void StartPositionCorrection() { m_nCorrectionTimeLeft = kPositionCorrectionTime; }
    // The height of the walk surfaces at the position (stored into it) and their normal, searched
    // near the guess first; kNoGroundHeight and (0, 0, 1) off every walk surface or without area.
    static void ComputeZValue(CQDCArea* a_pArea, Vector& r_vPosition, float a_fGuess, Vector* r_pNormal);
    // Stores the position, shows or hides the creature by the exploration of the ground under it and
    // moves the model.
    void SetPosition(float a_fX, float a_fY, float a_fZ) override;
    // The player's walk started on the client: 1 when the creature walks, the point then being the
    // end of the walk. Mode 1 walks towards the point, mode 2 may slide past an obstacle; other modes
    // take only a point walkable in a straight line.
    int TestClientWalk(Vector& r_vPoint, int32_t a_bRun, int32_t a_nMode);
    // Installs the path of the server's way points, chosen so that the creature walks on from where
    // the client shows it.
    void StoreNewWayPoints(const CWayPointUpdate& a_update);

    // The movement animation the pacing last played; 0 when none.
    uint16_t m_nPreviousMovementAnimation = 0;
    // The client-walk and must-walk flags of the creature's status bits (11 and 7).
    int32_t m_bClientWalk = 1;
    int32_t m_bMustWalk = 0;
    // The halving fractions the last walk test tried, and the fraction of the way it kept for the
    // player control's walk timing (-1 when it kept none).
    std::vector<float> m_aWalkTestFractions;
    float m_fWalkFraction = -1.0f;

    // Model loading and animation events
    // The four settings every new creature model gets, whatever its kind.
    static constexpr float kModelSettings[CQDCModelSettings::kSettings] = {1850.0f, 6600.0f, 0.925f, 3.3f};
    // The model class of the kind (0 plain, 1 head, 2 hands, 3 head and hands, 4 part-based, 11
    // simple with tail, wings and cloak); null for any other kind.
    static std::unique_ptr<CQDCAnimBase> MakeModelOfKind(uint8_t a_nKind);
    // A pending model replaces the current one; a model of another kind is replaced by a new one of
    // the kind; then the part loads. The body (255) gets the animation events and sets the head
    // height. 0 for an unknown kind or a part that does not load.
    int LoadModel(const CResRef& a_cModel, uint8_t a_nPart, uint8_t a_nKind);
    // A model of the kind waits as the pending model (or becomes the model when there is none) and
    // both names are queued for loading ahead; 0 for an unknown kind.
    int QueueModel(const CResRef& a_cModel, const CResRef& a_cTexture, uint8_t a_nKind);
    // The appearance builder runs for the change bits at once; 1 on success.
    int ApplyAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags);
    // The names the change bits would load are queued; the build waits for the body to be asked
    // for (GetPartObject) and then runs as one update of the model bit and one of 0xbf.
    int PreloadAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags);
    Gob* GetPartObject(uint8_t a_nPart) override;
    // "hit": the attack's outcome on the target, and the next attack of the round.
    void OnHit(CQDCAnimCallbackData* a_pData);
    // "draw_weapon": the held items hang in the model's hands.
    void OnDrawWeapon();
    // "snd_hitground": the fall sound of the appearance for the falling animations 219 and 220.
    void OnHitGround();
    // The monk eyes come off (before the head or body they hang on goes).
    void RemoveMonkEyes();
    // The builder's record of what the model shows.
    CQDCCreatureAppearance* GetAppearanceRecord() const { return m_pAppearance.get(); }

    // Set while the stored appearance waits for its build; the answer of the last build.
    int32_t m_bAppearanceBuildPending = 0;
    int32_t m_bLastAppearanceBuilt = 0;
    // The fall sound of the last "snd_hitground" (empty when the animation named none).
    CResRef m_cHitGroundSound;
    std::unique_ptr<CTavSoundSource> m_pHitGroundSound;

    // ==== Equipment changes and character-file appearance ====
    // Slot bits the equipment rules name beside the hands and the head.
    static constexpr uint32_t kSlotChest = 2;
    static constexpr uint32_t kSlotCloak = 64;
    // How an item fits the creature's hands: not at all, held (or a shield or torch), a ranged weapon.
    static constexpr int kHandFitNone = 0;
    static constexpr int kHandFitHeld = 1;
    static constexpr int kHandFitRanged = 2;
    // The draw animations of the right hand and of the left hand (bows), with the model part of the
    // item each one shows.
    static constexpr uint16_t kDrawRightAnimation = 246;
    static constexpr uint16_t kDrawLeftAnimation = 248;
    static constexpr uint8_t kRightItemPart = 247;
    static constexpr uint8_t kLeftItemPart = 251;
    // The countdowns the object update gives a deferred appearance change.
    static constexpr int32_t kAppearanceDelay = 500;
    static constexpr int32_t kPausedAppearanceDelay = 1;
    static constexpr uint16_t kNoPendingAppearance = 0xFFFF;
    // The loop sound's priority groups: the player's own creature and any other.
    static constexpr uint8_t kPlayerLoopSoundGroup = 4;
    static constexpr uint8_t kOtherLoopSoundGroup = 5;

    // Derives the model's weapon kind (and the weapon type byte) from the items in both hands.
    void UpdateAttackStyle();
    // The item's "WeaponSize" above the creature's "SIZECATEGORY"; 0 for base item 111 or without a
    // base item.
    int GetWeaponSizeDifference(const CQDCItem* a_pItem) const;
    // kHandFitNone, kHandFitHeld or kHandFitRanged.
    int GetHandFit(const CQDCItem* a_pItem) const;
    // Starts the draw animation of the hand, or hangs the hand items at once.
    void DrawHandItem(uint32_t a_nSlot, CQDCItem* a_pItem);
    // The items of the flagged hands lose their possessor and the model's hands empty; the slots
    // keep their ids.
    void ClearHands(int32_t a_bLeft, int32_t a_bRight);
    void HideHeldItemsForGesture();
    // As for a gesture, unless the item being used is one of those held.
    void HideHeldItemsForCasting();
    void ShowHeldItems();
    // Rebuilds what the change bits name while the creature keeps its place, facing and animation;
    // 0 when the model or the body parts failed.
    int UpdateAppearance(const CQDCAppearanceData& a_data, uint32_t a_nFlags);
    // The waiting appearance change: the pending type and phenotype, the whole model, then the rest.
    void ApplyPendingAppearance();
    // The engine object of the part; with the flag a waiting change is applied first when the whole
    // model is asked for and missing.
    Gob* GetPartObject(uint8_t a_nPart, int32_t a_bApply);
    // Whether the id names a slot (one bit among the 18).
    static bool IsEquipmentSlot(uint32_t a_nSlot);

    // The client objects hung on the creature that a new chest or cloak takes off, and with them
    // the impact models.
    std::vector<uint32_t> m_aoidAttachedObjects;
    void ClearAttachedObjects();
    // The appearance updates run (whatever started them), for the traces.
    int32_t m_nAppearanceUpdates = 0;

    // ---- The character file, names, portraits, area id and loop sound ----
    // The appearance labels of a character file's top struct, and the armour of its chest slot
    // (from the "UTI " blueprint the element names when that loads); 1.
    int ReadAppearanceFromFile(CResGFF* a_pFile, CResGFFStructRef* a_pStruct);
    // The statistics' names; the speech bubble's name line follows.
    void SetName(const CTavString& a_sFirstName, const CTavString& a_sLastName);
    // "[" + full name + "]": the line the speech bubble keeps showing.
    CTavString GetSpeechNameText() const;
    void SetPortraitResRef(const CResRef& a_cPortrait);
    void SetPortraitId(uint16_t a_nPortraitId);
    // The area's id, or the one the party bar holds for the creature.
    void UpdateAreaId();
    uint32_t GetAreaId() const { return m_oidArea; }
    // Whether the speech bubble belongs on screen: the creature's area id is the module's current
    // area. false without module or current area.
    bool IsInShownArea() const;
    // The bubble shows only while the creature is in the area the player sees.
    void UpdateSpeechBubble() override;
    // A looping sound of the name follows the creature (the frame update starts it).
    void StartLoopSound(const CResRef& a_cSound);
    void StopLoopSound();
    // The model's injured walk and run flags; nothing without a model.
    void SetInjuredWalk(int32_t a_bValue);
    void SetInjuredRun(int32_t a_bValue);
    // ==== end ====

    // ==== Attack animations, combat impacts, weapon trails and monk visuals ====
    // Range classes of an attack: the target too close, in range (or not there), too far.
    static constexpr int kRangeClose = 1;
    static constexpr int kRangeInReach = 2;
    static constexpr int kRangeFar = 3;
    // Special-attack visual kinds: the two ki strikes, the stunning fist, the quivering palm.
    static constexpr uint8_t kVisualKiStrike = 0;
    static constexpr uint8_t kVisualStunningFist = 2;
    static constexpr uint8_t kVisualQuiveringPalm = 3;

    // Plays the animation by the record's kind: an attack is chosen, stretched to the record's
    // duration and answered by its target; a spell cast fills 500 ms; a two-stage animation queues
    // its follow-up; a fixed-duration one fills the record's duration. Takes the record.
    void QueueAnimation(uint16_t a_nAnimation, CQDCAnimCallbackData* a_pData) override;
    // A generic attack request (9, or 92 for a whirlwind) becomes the concrete swing for the
    // distance, the weapon and the swing side; the record's reaction becomes the target's reply.
    void ChooseAttackAnimation(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data);
    // kRangeClose, kRangeInReach or kRangeFar from the target's distance and the preferred distance
    // of the weapon of the record's attack type.
    int GetAttackRangeClass(const CQDCAnimCallbackData& a_data);
    void ChooseCloseAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data);
    void ChooseMeleeAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data);
    void ChooseReachAttack(uint16_t& r_nAnimation, CQDCAnimCallbackData& r_data);
    // On the target of a missed attack: the record's reply animation, fitted to the reply duration.
    void PlayReplyAnimation(const CQDCAnimCallbackData& a_data);
    // The result of a whirlwind's attack at once: the reply of a miss, and the hit event's sounds,
    // reactions and blood.
    void ApplyAttackResult(CQDCAnimCallbackData& r_data);
    // The chain of attack records of a combat round as the object update reads it, first attack
    // first; null for no attacks. The caller owns the chain.
    static CQDCAnimCallbackData* MakeAttackRecords(uint32_t a_oidAttacker,
                                                   const std::vector<CQDCAttackData>& a_attacks);
    // The item id in the equipment slot that the record's attack type names; none for other types.
    uint32_t GetWeaponOfAttackType(uint8_t a_nAttackType) const;

    // Mode 1, on the struck creature: a blood spray at the node (empty: "impact") turned by the
    // direction towards the attacker. Mode 0, on the attacker: a spark where its parried weapon
    // meets its look-at target. 0 when nothing was shown.
    int PlayImpactVisual(int32_t a_nMode, const CQDCAnimCallbackData* a_pData, const Vector& a_vDirection,
                         const CTavString& a_sNode);
    // On the attacker: the swing's hit, critical, parry or miss sound; with a_bRoundStart the first
    // attack of a round whistles when it misses. 0 when the target is not there.
    int PlayCombatSound(const CQDCAnimCallbackData& a_data, int32_t a_bRoundStart);
    // The "visualeffects" row of the blood spray of the record on this creature; -1 for none.
    int32_t ChooseBloodSprayRow(const CQDCAnimCallbackData& a_data) const;
    // The "WeaponSounds" row of a swing, and the material word of a struck object ("Custom" answers
    // the sound itself through r_cCustom and an empty word).
    int32_t GetSwingSoundRow(const CQDCAnimCallbackData& a_data) const;
    static CTavString GetStruckMaterial(CQDCObject* a_pTarget, CResRef& r_cCustom);

    // "blur_start" (1) and "blur_end" (0): the weapon trail of a three-part weapon in the right hand,
    // or the glow of an unarmed special attack. A repeated state changes nothing.
    void SetWeaponTrail(int32_t a_bOn);
    // The six-second check: unarmed special-attack visuals by the weapon kind, monk eyes from level 20.
    void UpdateMonkVisuals();
    void ShowMonkEyes();
    void AttachSpecialAttackVisual(uint8_t a_nKind);
    void PlaySpecialAttackImpact(uint8_t a_nKind);
    void PlaySpecialAttackCessation(uint8_t a_nKind);
    // Class 5 in a class slot with feat 213 in either feat list.
    bool HasUnarmedSpecialAttacks() const;
    // The level of the last class slot holding class 5; 0 without.
    uint8_t GetMonkLevel() const;

    // The attacks the creature set out to play, oldest first (at most kRecentAnimations), for the
    // client's traces: the record's target, outcome and reaction code as they came, and the swing
    // and reply chosen for them.
    struct CPlayedAttack {
        uint32_t m_oidTarget;
        uint8_t m_nResult;
        int16_t m_nDamage;
        uint16_t m_nReactionCode;
        uint16_t m_nSwing;
        uint16_t m_nReply;
    };
    std::vector<CPlayedAttack> m_aPlayedAttacks;
    // The trail's colour (red, green, blue) while set.
    int32_t m_bTrailColorSet = 0;
    float m_afTrailColor[3] = {1.0f, 1.0f, 1.0f};
    // ==== end ====

    // ==== Action requests and quick-bar state ====
    // Every order the player gives about a creature goes to the server as a request; the client
    // changes nothing itself but the marks and the checks each request names. A request that
    // answers a value answers the sender's (non-zero when the message went out), and 0 without a
    // client message object.
    static constexpr int32_t kEmoteCount = 24;
    // The feedback lines of a refused request.
    static constexpr uint16_t kFeedbackItemActionsLocked = 23;
    static constexpr uint16_t kFeedbackModeRefused = 195;
    // A creature with this feat, as a feat or bonus feat, may not take mode 0.
    static constexpr uint16_t kFeatRefusingModeZero = 240;

    // No creature needed: nothing is sent for target none without a location.
    static int RequestInput6(uint32_t a_nValue, uint32_t a_oidTarget, const Vector* a_pLocation);
    // 0x7f000000, and nothing sent, for object none.
    uint32_t RequestInput7(uint32_t a_nValue, uint32_t a_oidObject);
    // Indices 0 to 23; another index sends nothing.
    int RequestEmote(int32_t a_nIndex);
    int RequestInput9(uint32_t a_oidObject, uint32_t a_nValue, uint32_t a_oidSecond, const Vector& a_vLocation);
    void RequestEquipItem(uint32_t a_oidItem, uint32_t a_nSlotValue);
    void RequestInventoryMinor7(uint32_t a_oidItem);
    void RequestInventoryMinor11(uint32_t a_oidItem, uint32_t a_oidSecond);
    void RequestInventoryMinor5Or9(uint32_t a_oidItem);
    void RequestInventoryMinor3(uint32_t a_oidItem);
    // With Shift held and a current group in the module's selection set, the whole group attacks.
    int RequestInput2(uint32_t a_oidObject);
    int RequestInput10(uint8_t a_nMode, uint32_t a_oidTarget);
    int RequestInput8(uint32_t a_oidObject);
    int RequestInput11(uint32_t a_oidObject);
    // Opens an examine panel for the object before asking for its description.
    int RequestExamine(uint32_t a_oidObject);
    int RequestBarter(uint32_t a_oidObject);
    // A game master's connection or the all-spells switch sends the cheat form; the server's reader
    // decides whether it is obeyed.
    int RequestCastSpell(uint32_t a_nSpell, uint32_t a_oidTarget, const Vector& a_vLocation, uint8_t a_nFirst,
                         uint8_t a_nSecond, uint8_t a_nThird, int32_t a_nFourth);
    int RequestInput35(uint32_t a_nValue, uint8_t a_nSecond, uint32_t a_oidTarget, const Vector* a_pLocation);
    int RequestQuickChat(uint16_t a_nQuickChat);
    int RequestInput30();
    // The emote table: the animation the server plays, the quick chat line (-1 none) and the
    // duration.
    static uint16_t GetEmoteAnimation(int32_t a_nIndex);
    static int32_t GetEmoteQuickChat(int32_t a_nIndex);
    static float GetEmoteDuration(int32_t a_nIndex);

    // ---- Quick-bar state the object update writes ----
    int32_t GetItemActionLock() const { return static_cast<int32_t>(m_anCombatWords[0]); }
    // The server marks a polymorphed creature by the item-action lock, and a polymorph the player
    // may not end by the quick-bar exemption beside it.
    bool IsPolymorphed() const { return GetItemActionLock() != 0; }
    bool MayEndPolymorph() const { return IsPolymorphed() && m_bQuickBarExempt == 0; }
    // A changed lock enables (0) or disables the player's equipment slots; the quick bar is redrawn.
    void SetItemActionLock(int32_t a_nLock);
    // The ready special abilities of the spell at the caster level, at most 255; 0 without a list.
    uint8_t CountReadyUses(int32_t a_nSpell, uint8_t a_nCasterLevel) const;

    // ==== end ====

    // ==== Voice, footsteps, shadows, highlight, name tags and head tracking ====
    // Whether the body takes highlights itself ("Targetable"), or the items in its hands do.
    bool IsTargetableBody() const;
    // Priority groups of footsteps: the player's own creature, small creatures, every other one.
    static constexpr uint8_t kOwnFootstepGroup = 17;
    static constexpr uint8_t kSmallFootstepGroup = 18;
    static constexpr uint8_t kFootstepGroup = 16;
    // The footstep type of a creature whose second action mode is on.
    static constexpr int32_t kQuietFootstepType = 3;
    static constexpr int32_t kCreakingSurface = 5;
    static constexpr float kHeadTrackingRange = 8.0f;
    static constexpr float kPlayerTrackingRange = 5.0f;
    static constexpr float kHeadTrackingCone = 110.0f;

    // Takes the sound set of the client's table; nothing when the id is the one held.
    void SetSoundSet(uint16_t a_nSoundSet);
    // The footstep group by the table of the creature's size.
    uint8_t GetFootstepGroup() const;
    // The creature's own footstep type, the appearance's "FootstepType", or the quiet one while
    // the second action mode is on.
    int32_t GetFootstepType() const;
    // One footstep: its sound by the surface under the creature, and the surface's visual.
    void PlayFootstep();
    // The surface's visual left at the foot as an effect object of its own that deletes itself.
    void ShowFootstepVisual(const CTavString& a_sVisual, int32_t a_bFirstSplash, int32_t a_nWater);
    // Now and then the floor creaks under the player's own creature or its henchman.
    void PlayFloorCreak(uint8_t a_bSkip);
    // The footstep visuals shown, with the first-splash flag and the place of the last (traces).
    int32_t m_nFootstepVisuals = 0;
    int32_t m_bLastFirstSplash = 0;
    Vector m_vLastFootstepVisual = {0.0f, 0.0f, 0.0f};
    // The answer of "GetPath": the second word the number of floats, the third the first point.
    struct CPathAnswer {
        uint32_t m_nFirst = 0;
        uint32_t m_nFloatCount = 0;
        const float* m_pPoints = nullptr;
    };
    // The engine's questions to the model, answered for the creature that owns the asking object.
    static void OnGetPersonalRadius(Gob* a_pAsking, void* a_pRegistered, float& r_fRadius);
    static void OnGetPath(Gob* a_pAsking, void* a_pRegistered, CPathAnswer& r_answer);
    // The body's footstep event and the two questions.
    void RegisterPresenceEvents(Gob* a_pBody);

    void Select() override;
    void Deselect() override;
    // On the body, or for an appearance that is not "Targetable" on the items in the hands.
    int SetHighlight(float a_fRed, float a_fGreen, float a_fBlue, uint8_t a_nLayer, int32_t a_bAreaLight) override;
    int ClearHighlight(uint8_t a_nLayer) override;
    // The blob of the creature's size, turned to the ground; 0 without model.
    int LoadShadowBlob() override;
    void EnableShadowCasting() override;
    void DisableShadowCasting() override;
    // The shadow for the current "CreatureShadowDetail".
    void ApplyShadowDetail();
    // The name in the colour of the creature's reaction, and its damage level in that level's colour.
    void ShowNameTag();
    // Takes the selection's name tag down, a spoken text staying; nothing without the tag.
    void HideNameTag();
    CTavString BuildNameTag() const;
    CTavString GetDisplayName() const;
    void SetSpeechTimeLeft(float a_fSeconds);
    // The engine object of the first shown light effect (only a dynamic one when asked); null.
    Gob* GetEffectLight(int32_t a_bDynamicOnly);
    // The translucency the record asks for of its creature (visual effect 6, once).
    void UpdateVisibilityAlpha(const CVisibilityEntry& a_record);
    void UpdateVisibilityAlphaFor(uint32_t a_oidObject);
    // "<c" + the three bytes + ">", a byte 0 written as 1 so that the text never ends inside.
    static CTavString ColorToken(uint8_t a_nRed, uint8_t a_nGreen, uint8_t a_nBlue);
    // The damage-level row of "DamageLevels" the creature shows.
    uint8_t m_nDamageLevel = 0;
    // Set once the server has told the creature's reaction towards the player's creature.
    int32_t m_bReactionReceived = 0;

    // The head's choice of the frame among the four candidates.
    void UpdateHeadTracking();
    // Points the head at the target within the limit, or stops the look (none).
    void StartHeadTracking(uint32_t a_oidTarget, float a_fLimit);
    // What the head was last told to do, as the engine was asked.
    struct CLookAtRequest {
        Gob* m_pTarget = nullptr;
        CTavString m_sTargetNode;
        CTavString m_sOwnNode;
        float m_fArcH = 0.0f;
        float m_fArcV = 0.0f;
        float m_fRate = 0.0f;
        float m_fLimit = 0.0f;
    };
    CLookAtRequest m_lastLookAt;
    int32_t m_nLookAts = 0;
    int32_t m_nLookAtStops = 0;
    uint32_t m_oidLookTarget = QD_OBJECT_INVALID;
    // ==== end ====

    // ==== Walk flags and announced paths ====
public:
    // Takes the client-walk flag (a commandable creature, bit 11) and the must-walk flag (an
    // encumbered one, bit 7) from the creature's 32-bit state word.
    void SetWalkFlags(uint32_t a_nStateWord);

    // ==== end ====

    // ==== player control: movement word, action mode and click repeat ====
    // The server's movement word: bit 1 lets the client start the creature's movements itself.
    // No message of the server writes it, so it keeps the bit and the client may.
    static constexpr uint16_t kMovementClientSide = 0x2;
    uint16_t m_nMovementWord = kMovementClientSide;
    // The stance byte that says the creature attacks its stance target.
    static constexpr uint8_t kActionModeAttack = 2;
    // How long the select button stays held before its click repeats, in microseconds.
    uint32_t m_nClickRepeatDelay = 200000;
    // A body that can be searched (with movement word 0).
    int32_t m_bDeadBody = 0;
    // ==== end ====

    // ---- radial menus (creature menus) ----
    // The right click on the creature: its radial menu.
    void OpenContextMenu() override;
    // With a player creature: a radial popup for this creature, filled with the creature menu.
    void OpenRadialMenu();
    // The identity update's second flag: the creature is used like an object.
    int32_t m_bSecondIdentity = 0;
    // 1 while the mode of feat 947 is on.
    int32_t m_nFeat947Flag = 0;
    // ---- end radial menus ----

    // ==== Character files of new characters ====
    // The file name of a character: the joined texts, or without them the statistics' first and
    // last names, cut to 16 characters, lower case, without what a file name may not hold ("0"
    // for nothing left), numbered within 16 characters while a character of that name exists.
    CTavString MakeCharacterFileName(const CTavString* a_pFirst = nullptr, const CTavString* a_pSecond = nullptr) const;
    // Writes the new character (its statistics, gold, sound set and looks, the clothing blueprint
    // worn) as a character file into the local vault (the DM vault for a game master's) and
    // selects it in the character selection. 1 when written; a failed write is logged and adds no
    // entry.
    int SaveNewCharacter(const CResRef& a_cClothing);
    // Writes a copy of the existing character file with this creature's names, description and
    // looks under the file name of its names; 0 when the file cannot be read or written.
    int UpdateCharacterFile(const CResRef& a_cFile);
    // The resource type of a character file.
    static constexpr uint16_t kCharacterFileType = 2015;

    // ==== end ====
};
