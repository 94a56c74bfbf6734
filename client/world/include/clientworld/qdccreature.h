// CQDCCreature: the client's copy of a creature: what the server's updates tell of it (animation
// and its attack or casting data, path, life and action, rates, area, association, relation to the
// player, status flags, master) and its statistics.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "client/qdccreaturestats.h"
#include "clientworld/qdcobject.h"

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

class CQDCCreature : public CQDCObject {
public:
    // The sound-set entry a creature says with a spoken line.
    static constexpr uint16_t kTalkSoundEntry = 34;
    static constexpr int kStatusFlagCount = 16;

    explicit CQDCCreature(uint32_t a_nId);
    ~CQDCCreature() override;

    CQDCCreature* AsClientCreature() override { return this; }

    CQDCCreatureStats* GetStats() { return m_pStats.get(); }
    // Walking, running and the other moving animations.
    static bool IsMovingAnimation(uint16_t a_nAnimation);
    // Animations that play once and end (attacks, casts, reactions): animations 9 to 20, 61 and
    // those from 100 up.
    static bool IsFireOnceAnimation(uint16_t a_nAnimation);
    // Stationary animations that loop until another starts.
    static bool IsLoopingAnimation(uint16_t a_nAnimation);

    // Follows the points from the position it has; the sequence number tells the path apart.
    void FollowPath(const std::vector<Vector>& a_aPoints, uint8_t a_nSequence);
    void StopPath();
    // Stores the flag; visual effect 295 comes on when it turns on and goes when it turns off.
    void SetInvisible(int32_t a_bInvisible);
    // The creature leaves its area's scene: it walks no path and is no longer drawn there.
    void RemoveFromArea();
    CQDCRelation* FindRelation(uint32_t a_oidObject);
    void SetFamiliar(uint32_t a_oidFamiliar) { m_oidFamiliar = a_oidFamiliar; }
    void SetCompanion(uint32_t a_oidCompanion) { m_oidCompanion = a_oidCompanion; }

    std::unique_ptr<CQDCCreatureStats> m_pStats;

    // Animation.
    uint16_t m_nLoopingAnimation = 0;
    std::vector<CQDCAttackData> m_aAttacks;
    std::unique_ptr<CQDCCastData> m_pCastData;
    uint32_t m_nCastSpell = 0;
    uint32_t m_oidCastObject = QD_OBJECT_INVALID;
    int32_t m_bFastCast = 0;

    // Facing and movement.
    uint32_t m_oidFacingTarget = QD_OBJECT_INVALID;
    Vector m_vTargetFacing = {0.0f, 1.0f, 0.0f};
    uint8_t m_nMovementSequence = 0;
    std::vector<Vector> m_aPath;
    // Where the creature was put last by an area load.
    Vector m_vLastPosition = {0.0f, 0.0f, 0.0f};
    uint8_t m_nPathSequence = 0;
    int32_t m_bMoving = 0;
    float m_fMovementRate = 1.0f;
    int32_t m_bHasDestination = 0;
    Vector m_vDestination = {0.0f, 0.0f, 0.0f};
    int32_t m_bPlacementPending = 0;
    Vector m_vLastReceivedPosition = {0.0f, 0.0f, 0.0f};

    // Life and action.
    uint16_t m_nLifeFlags = 1;
    uint8_t m_nActionKind = 0;
    uint16_t m_nActionValue = 0;
    uint32_t m_oidActionTarget = QD_OBJECT_INVALID;
    uint8_t m_nActionData = 0;
    int32_t m_bCombatMode = 0;
    // The latest combat-animation updates run (at most kRecentAnimations), as (action flag, combat
    // flag) pairs.
    void UpdateCombatAnimation(int32_t a_nAction, int32_t a_bCombat);
    std::vector<std::pair<int32_t, int32_t>> m_aCombatAnimationUpdates;
    int32_t m_bPendingAction = 0;

    float m_aMovementRates[2] = {0.0f, 0.0f};
    // The model's flag for a creature whose second rate is below 2000.
    int32_t m_bSlowModel = 0;
    uint32_t m_oidArea = QD_OBJECT_INVALID;

    std::unique_ptr<CQDCAssociation> m_pAssociation;
    std::vector<CQDCRelation> m_aRelations;
    // The relation entry that the player's own creature last applied to itself.
    uint8_t m_nAppliedRelation = 0;
    int32_t m_abStatusFlags[kStatusFlagCount] = {};
    int32_t m_bInvisible = 0;

    int32_t m_bDeadSelectable = 0;
    int32_t m_bLootable = 0;
    int32_t m_nAppearanceRebuilds = 0;

    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint16_t m_nAssociateType = 0;
    int32_t m_bHasFamiliar = 0;
    int32_t m_bHasCompanion = 0;
    uint32_t m_oidFamiliar = QD_OBJECT_INVALID;
    uint32_t m_oidCompanion = QD_OBJECT_INVALID;

    int32_t m_bInArea = 1;
    // Item visual refreshes asked of the hands: left (slot bit 32) and right (slot bit 16).
    int32_t m_nLeftHandRefreshes = 0;
    int32_t m_nRightHandRefreshes = 0;

    // The entry of the creature's sound set: 0 without a loaded sound set; a missing entry reads
    // empty.
    int GetSoundSetEntry(uint16_t a_nEntry, CTavString& r_sText, CResRef& r_cSound) const;
    // Says the sound-set entry when the set names an existing wave for it, in place of the voice
    // the creature was saying (1.5 above the creature when positional).
    void PlaySoundSetEntry(uint16_t a_nEntry, int32_t a_bPositional);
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

    // ---- Control, conversation and effect ends ----
    // The model is rebuilt, and the camera takes the creature, at the next frame.
    int32_t m_bRebuildPending = 0;
    int32_t m_bCameraPending = 0;
    // The object the creature is in conversation with, and whether the player speaks to it.
    uint32_t m_oidConversationPartner = QD_OBJECT_INVALID;
    int32_t m_bTalkedTo = 0;
    // The model a stand-in for an effect end is drawn with, and the frames its rebuild waits.
    CResRef m_cModel;
    int32_t m_nRebuildDelay = -1;
};
