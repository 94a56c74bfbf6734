// The records of the game object update ('U') as the client reads them off the wire. A sub-message
// is read whole into its record before anything of it is applied, so that a short or hostile
// message changes nothing and the stream never goes on from the middle of a record.
#pragma once

#include <cstdint>
#include <vector>

#include "clientworld/qdccreature.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

struct CQDCVisualEffectChange {
    // 'A' adds, 'D' removes; other letters are read and ignored.
    char m_cOperation;
    uint16_t m_nVisualEffect;
    uint32_t m_oidOtherEnd;
    uint8_t m_nAttachment;
};

// The fields every kind shares: position, facing, portrait, animation and visual effects.
struct CQDCCommonUpdate {
    uint32_t m_nMask = 0;
    Vector m_vPosition = {0.0f, 0.0f, 0.0f};
    int32_t m_bExplicitFacing = 0;
    // The facing in degrees when it came as an angle.
    float m_fFacingAngle = 0.0f;
    Vector m_vFacing = {0.0f, 1.0f, 0.0f};
    // Creatures only: what the creature turns to.
    int32_t m_bHasFacingTarget = 0;
    uint32_t m_oidFacingTarget = QD_OBJECT_INVALID;
    uint16_t m_nPortraitId = 0;
    CResRef m_cPortrait;
    float m_fAnimationSpeed = 0.0f;
    uint16_t m_nAnimation = 0;
    std::vector<CQDCVisualEffectChange> m_aVisualEffects;
};

// An item, door or placeable: the common fields, the trap state (doors and placeables) and the name.
struct CQDCObjectUpdate : CQDCCommonUpdate {
    int32_t m_abTrap[5] = {};
    int32_t m_bNameLocalized = 0;
    CTavString m_sName;
};

struct CQDCCreatureClassUpdate {
    uint8_t m_nClass;
    uint8_t m_nLevel;
    uint8_t m_nSchool;
    uint8_t m_nDomain1;
    uint8_t m_nDomain2;
};

struct CQDCCreatureUpdate : CQDCCommonUpdate {
    // Animation 9.
    std::vector<CQDCAttackData> m_aAttacks;
    // Casting animations (15 to 20 and 61); the target for 17 to 20 and 61.
    uint32_t m_nSpell = 0;
    uint32_t m_oidSpellObject = QD_OBJECT_INVALID;
    int32_t m_bFastCast = 0;
    CQDCCastData m_cast;

    // Movement.
    uint8_t m_nMovementSequence = 0;
    uint16_t m_nPointCount = 0;
    int32_t m_bHasRate = 0;
    float m_fRate = 0.0f;
    std::vector<Vector> m_aPoints;

    // Life and action.
    uint16_t m_nLifeFlags = 0;
    uint8_t m_nActionKind = 0;
    uint16_t m_nActionValue = 0;
    uint8_t m_nActionData = 0;
    int32_t m_bCombatMode = 0;
    uint32_t m_oidActionTarget = QD_OBJECT_INVALID;

    float m_aMovementRates[2] = {0.0f, 0.0f};
    uint32_t m_oidArea = QD_OBJECT_INVALID;
    int32_t m_aMapPosition[2] = {0, 0};
    // Current, base, temporary, maximum.
    int16_t m_aHitPoints[4] = {0, 0, 0, 0};

    int32_t m_bNamesLocalized = 0;
    CTavString m_sFirstName;
    CTavString m_sLastName;

    int32_t m_abAssociation[4] = {};  // flag 1, flag 2, flag 3, party leader
    int32_t m_bHasController = 0;
    uint32_t m_oidController = QD_OBJECT_INVALID;
    CTavString m_sControllerFirstName;
    CTavString m_sControllerLastName;
    int32_t m_bDiseased = 0;
    int32_t m_bPoisoned = 0;

    int32_t m_bHostile = 0;
    int32_t m_bFriendly = 0;
    int32_t m_bRelationOverride = 0;

    uint16_t m_nStatusFlags = 0;
    uint8_t m_nStatisticsByte = 0;

    uint16_t m_nRace = 0;
    CTavString m_sCharacterFirstName;
    CTavString m_sCharacterLastName;
    uint8_t m_nGender = 0;
    int16_t m_nGoodEvil = 0;
    int16_t m_nLawfulChaotic = 0;
    int32_t m_bDeadSelectable = 0;
    int32_t m_bLootable = 0;
    uint8_t m_nClassCount = 0;
    std::vector<CQDCCreatureClassUpdate> m_aClasses;

    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint16_t m_nAssociateType = 0;
    int32_t m_bHasFamiliar = 0;
    int32_t m_bHasCompanion = 0;
};
