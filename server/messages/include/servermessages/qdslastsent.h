// What a player's client was last sent, kept per player so that the object update sends only what
// changed:
//
//   CQDSLastSentObject     one per object the client knows (held in the player's sent-object
//                          list): every value the update and appearance masks compare, the
//                          visible-appearance copy of a creature and, for players' creatures, a
//                          quick-bar copy made when first needed.
//   CQDSLastSentInventory  the equipment slots and the four item grids of an inventory panel
//                          (1 inventory, 0 container, 2 barter offer, 3 store page).
//   CQDSLastSentCharacter  the controlled creature's lists: spells, feats, uses, perception,
//                          action entries, effect icons, special abilities and the explored map.
//   CQDSLastSentSheet      the character sheet values; the sheet panel's snapshot, whose start
//                          values no creature can have, so that the first comparison sends all.
//
// Start values are chosen so that the first comparison reports every value as changed; a reset
// puts them back and the next update resends the whole part.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gamerules/qdgameobject.h"
#include "serverapp/qdsplayerrecords.h"
#include "serverstats/qdssheetvalues.h"
#include "tavbase/resref.h"
#include "tavbase/tavlocstring.h"
#include "tavbase/tavstring.h"

class CQDSItem;
struct CQDSVisualEffect;

// The sheet values last sent live in the sheet panel's snapshot (serverapp), which the panel
// compares against on every update.
using CQDSLastSentSheet = CQDSPlayerSheetSnapshot;

// A creature's looks as the appearance record carries them: the visible equipment (slots 5, 4,
// 1, 0 and 6 by slot index, with the hand items' visual bytes), the appearance type, the
// appearance and colour bytes, the body parts, the tail and the wings.
struct CQDSVisibleAppearance {
    static constexpr int kBodyParts = 19;
    uint32_t m_oidSlot5 = 0;
    uint32_t m_oidSlot4 = 0;
    uint8_t m_nSlot4Visual = 0;
    uint8_t m_nSlot5Visual = 0;
    uint32_t m_oidSlot1 = 0;
    uint32_t m_oidSlot0 = 0;
    uint16_t m_nAppearanceType = 0;
    uint8_t m_aAppearanceBytes[2] = {};
    uint8_t m_aColors[4] = {};
    uint8_t m_aBodyParts[kBodyParts] = {};
    uint8_t m_nThirdAppearanceByte = 0;
    int32_t m_nTail = 0;
    int32_t m_nWings = 0;
    uint32_t m_oidSlot6 = 0;

    bool operator==(const CQDSVisibleAppearance&) const = default;
};

// One visual effect as last sent: the effect, the object it aims at and the node it plays on.
struct CQDSSentVisualEffect {
    uint16_t m_nVisualEffect = 0;
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
    uint8_t m_nNode = 0;
};

// One quick-bar slot as last sent, with the uses shown for its item.
struct CQDSSentQuickbarSlot {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint8_t m_nType = 0;
    uint32_t m_nPropertyValue = 255;
    uint16_t m_nUses = 0;
};

// The record derives from the player's per-object entry so that the player's sent-object list
// holds and frees it without knowing the message writers.
class CQDSLastSentObject : public CQDSLastUpdateObject {
public:
    static constexpr int kQuickbarSlots = 36;
    static constexpr int kClassEntries = 3;

    CQDSLastSentObject() = default;
    ~CQDSLastSentObject() override = default;
    CQDSLastSentObject(const CQDSLastSentObject&) = delete;
    CQDSLastSentObject& operator=(const CQDSLastSentObject&) = delete;

    // The quick-bar copy, made with its start values when missing.
    CQDSSentQuickbarSlot* CreateQuickbarCopy();

    CQDSVisibleAppearance m_cAppearance;
    uint8_t m_nObjectType = 0;

    float m_vPosition[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidArea = QD_OBJECT_INVALID;
    float m_vOrientation[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_nAnimation = 0;
    float m_fAnimationSpeed = 1.0f;
    // Wider than the creature's path state byte, so that a reset record (kNoPathState) differs from
    // every state a creature can have.
    static constexpr uint16_t kNoPathState = 0xFFFF;
    uint16_t m_nPathState = 0;
    float m_vPathEnd[3] = {0.0f, 0.0f, 0.0f};
    // The client path number of the player's last move order as the record knows it; a move that
    // found no way sets it one below that order's number.
    int32_t m_nLastClientPathNumber = 0;
    // The creature's path (its path number) and how many of its points this viewer was sent.
    uint32_t m_nPathNumber = 0;
    int32_t m_nPathPointsSent = 0;
    uint16_t m_nPortraitId = 0;
    CResRef m_cPortrait;
    std::vector<CQDSSentVisualEffect> m_lstVisualEffects;

    // Doors, placeables and trap triggers.
    int32_t m_bLocked = 0;
    int32_t m_bTrapFlag = 0;
    int32_t m_bTrapDetected = 0;
    int32_t m_bLockable = 0;
    int32_t m_bTrapRecoverable = 0;
    int32_t m_nTrapFaction = 0;
    std::vector<uint32_t> m_lstTrapFinders;

    // Creatures.
    CTavLocString m_sFirstName;
    CTavLocString m_sLastName;
    uint32_t m_nStateWord = 0;
    uint8_t m_nModeByte = 0;
    uint32_t m_nSecondStateWord = 0;
    uint32_t m_oidModeObject = QD_OBJECT_INVALID;
    uint8_t m_nReaction = 0;
    int32_t m_bPlayerCharacter = 0;
    uint32_t m_oidFacedObject = QD_OBJECT_INVALID;
    uint32_t m_oidAttackTarget = QD_OBJECT_INVALID;
    float m_fWalkRate = 0.0f;
    float m_fRunRate = 0.0f;
    int32_t m_nCurrentHitPoints = 0;
    int32_t m_nBaseHitPoints = 0;
    int32_t m_nTemporaryHitPoints = 0;
    int32_t m_nMaxHitPoints = 0;
    uint8_t m_nHealthBand = 0;
    uint8_t m_aClasses[kClassEntries] = {};
    uint8_t m_aClassLevels[kClassEntries] = {};
    uint8_t m_aSchools[kClassEntries] = {};
    uint8_t m_aDomain1[kClassEntries] = {};
    uint8_t m_aDomain2[kClassEntries] = {};
    uint16_t m_nRace = 0;
    CTavString m_sSubRace;
    CTavString m_sDeity;
    uint8_t m_nGender = 0;
    uint16_t m_nGoodEvil = 0;
    uint16_t m_nLawfulChaotic = 0;
    int32_t m_bDeadSelectable = 0;
    int32_t m_bLootable = 0;
    uint32_t m_oidMaster = QD_OBJECT_INVALID;
    uint8_t m_nAssociateType = 0;
    int32_t m_bMasterFlag1 = 0;
    int32_t m_bMasterFlag2 = 0;
    int32_t m_bControlledByPlayer = 0;
    int32_t m_bStateBit40 = 0;
    int32_t m_bAtMostOnePlayer = 0;
    int32_t m_bInvitationPending = 0;
    int32_t m_bFactionLeader = 0;
    int32_t m_nTrackedCount = 0;
    int32_t m_bHeard = 0;
    int32_t m_bSeen = 0;
    int32_t m_bFifthPerceptionFlag = 0;
    uint16_t m_nStateFlags16 = 0;
    uint16_t m_nAppearanceValue16 = 0;
    int32_t m_nAppearanceValue32 = 0;
    uint8_t m_aBaseAbilities[6] = {};
    uint8_t m_aAbilities[6] = {};

    std::unique_ptr<CQDSSentQuickbarSlot[]> m_pQuickbar;
};

// One item of a grid as last sent.
struct CQDSSentGridEntry {
    uint32_t m_oidItem = QD_OBJECT_INVALID;
    uint8_t m_nX = 0;
    uint8_t m_nY = 0;
    uint32_t m_nStackSize = 0;
    uint32_t m_nValue = 0;
};

class CQDSLastSentInventory {
public:
    static constexpr int kEquipmentSlots = 18;
    static constexpr int kLists = 4;
    enum : int { LIST_CONTAINER = 0, LIST_INVENTORY = 1, LIST_BARTER = 2, LIST_STORE = 3 };

    CQDSLastSentInventory() { ResetEquipment(); }
    virtual ~CQDSLastSentInventory() = default;

    void ResetEquipment();
    void ClearInventoryList() { m_aLists[LIST_INVENTORY].clear(); }
    void ClearContainerList();
    void ClearBarterList() { m_aLists[LIST_BARTER].clear(); }
    void ClearStoreList();

    // List k (0 to 3); any other k is an empty list that nothing changes.
    int32_t GetCount(int a_nList) const;
    // The entry at a position; null outside the list.
    const CQDSSentGridEntry* GetEntry(int a_nList, int32_t a_nIndex) const;
    const CQDSSentGridEntry* GetFirst(int a_nList) const { return GetEntry(a_nList, 0); }
    const CQDSSentGridEntry* GetPrevious(int a_nList, int32_t a_nIndex) const { return GetEntry(a_nList, a_nIndex - 1); }
    void RemoveAt(int a_nList, int32_t a_nIndex);
    void Append(int a_nList, uint32_t a_oidItem, uint8_t a_nX, uint8_t a_nY, uint32_t a_nStackSize, uint32_t a_nValue);
    // Replaces the entry at a position; nothing outside the list.
    void SetEntry(int a_nList, int32_t a_nIndex, const CQDSSentGridEntry& a_entry)
    {
        std::vector<CQDSSentGridEntry>* l_pList = List(a_nList);
        if (l_pList != nullptr && a_nIndex >= 0 && static_cast<size_t>(a_nIndex) < l_pList->size()) {
            (*l_pList)[static_cast<size_t>(a_nIndex)] = a_entry;
        }
    }
    // The id at a position; the invalid id at or past the end.
    uint32_t GetId(int a_nList, int32_t a_nIndex) const;
    // The live item of a position; null when it is gone.
    CQDSItem* GetItem(int a_nList, int32_t a_nIndex) const;

    uint32_t m_aEquipmentIds[kEquipmentSlots];
    int32_t m_aEquipmentWords[kEquipmentSlots];
    // The creature the panel shows; invalid for the player's own creature.
    uint32_t m_oidOwner = QD_OBJECT_INVALID;
    uint32_t m_oidContainer = QD_OBJECT_INVALID;
    uint8_t m_nContainerPageCount = 1;
    uint8_t m_nStorePageCount = 1;
    uint8_t m_nStoreCategory = 255;

private:
    std::vector<CQDSSentGridEntry>* List(int a_nList);
    const std::vector<CQDSSentGridEntry>* List(int a_nList) const;
    std::vector<CQDSSentGridEntry> m_aLists[kLists];
};

// A memorised spell slot as last sent.
struct CQDSSentMemorisedSpell {
    uint32_t m_nSpell = 0;
    int32_t m_bReady = 0;
    uint8_t m_nMetaMagic = 0;
    int32_t m_bDomainSpell = 0;
};

// One of the ten action-queue entries shown on the action bar.
struct CQDSSentActionEntry {
    int16_t m_nId = -1;
    int16_t m_nType = -1;
    int16_t m_nFurther = -1;
    int32_t m_nValue = -1;
    float m_vLocation[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = QD_OBJECT_INVALID;
};

struct CQDSSentPerception {
    uint32_t m_oidObject = QD_OBJECT_INVALID;
    uint8_t m_nFlags = 0;
};

// A feat with limited uses and the uses spent, as last sent.
struct CQDSSentFeatUses {
    uint16_t m_nFeat = 0;
    uint16_t m_nUsed = 0;
};

struct CQDSSentSpecialAbility {
    int32_t m_nSpell = -1;
    int32_t m_bReady = 0;
    uint8_t m_nCasterLevel = 0;
};

// Derives from the player's creature snapshot so that the player holds and frees it.
class CQDSLastSentCharacter : public CQDSCreatureSnapshot {
public:
    static constexpr int kClassEntries = 3;
    static constexpr int kSpellLevels = 10;
    static constexpr int kActionEntries = 10;
    static constexpr int kExploredBytes = 128;
    // The four groups of change lists: known spells added and removed, memorised slots added and
    // removed.
    static constexpr int kChangeGroups = 4;

    CQDSLastSentCharacter();
    ~CQDSLastSentCharacter() override;
    CQDSLastSentCharacter(const CQDSLastSentCharacter&) = delete;
    CQDSLastSentCharacter& operator=(const CQDSLastSentCharacter&) = delete;

    // Known spells by class entry and spell level; reads beyond give -1, writes beyond nothing.
    void ClearKnownSpells();
    void AddKnownSpell(int a_nEntry, int a_nLevel, uint32_t a_nSpell);
    int64_t GetKnownSpell(int a_nEntry, int a_nLevel, int32_t a_nIndex) const;
    int32_t GetKnownSpellCount(int a_nEntry, int a_nLevel) const;

    // Memorised slots: an empty slot holds no entry.
    void ClearMemorisedSpells();
    int64_t GetMemorisedSpell(int a_nEntry, int a_nLevel, int32_t a_nSlot) const;
    const CQDSSentMemorisedSpell* GetMemorisedEntry(int a_nEntry, int a_nLevel, int32_t a_nSlot) const;
    // Whether the rules' spell table holds the spell: the copy stores no other.
    static bool IsRulesSpell(uint32_t a_nSpell);
    // Only for a spell the rules know; 1 when set.
    int SetMemorisedSpell(int a_nEntry, int a_nLevel, int32_t a_nSlot, const CQDSSentMemorisedSpell& a_entry);
    void ResizeMemorisedSlots(int a_nEntry, int a_nLevel, int32_t a_nSlots);
    int32_t GetMemorisedSlotCount(int a_nEntry, int a_nLevel) const;

    // Null outside the four groups and three class entries.
    std::vector<uint32_t>* ChangeList(int a_nGroup, int a_nEntry)
    {
        return a_nGroup >= 0 && a_nGroup < kChangeGroups && a_nEntry >= 0 && a_nEntry < kClassEntries
                   ? &m_aChangeLists[a_nGroup][a_nEntry]
                   : nullptr;
    }
    void ClearChangeLists();

    void ResetUses();
    uint8_t GetUses(int a_nEntry, int a_nLevel) const;
    void SetUses(int a_nEntry, int a_nLevel, uint8_t a_nUses);

    void ResetActionEntries();
    void ClearPerception() { m_lstPerception.clear(); }

    // The explored-map copy: made once (all zero, no area), bound to an area (cleared), freed.
    void AllocateExploredMap();
    void BindExploredMap(uint32_t a_oidArea);
    void FreeExploredMap();
    // Copies the area's explored bits: a_nLength bytes at most, never past 128 nor the source.
    void CopyExploredMap(const uint8_t* a_pBytes, size_t a_nLength);

    uint32_t m_nGold = 0;
    int16_t m_nArmorClass = 0;
    // Kept in 32 bits so that a weight above 32767 is not found changed in every update.
    int32_t m_nCarriedWeight = 0;
    int16_t m_nExaminedArmorClass = 0;
    int32_t m_nExaminedCarriedWeight = 0;
    uint8_t m_nLevel = 0;
    uint8_t m_nLevelUpAnswer = 0;
    uint32_t m_nUsableSkills = 0;
    uint32_t m_nStateFlags = 0;
    int32_t m_aPolymorphSpells[3] = {-1, -1, -1};
    std::vector<uint16_t> m_lstFeats;
    std::vector<uint16_t> m_lstBonusFeats;
    std::vector<CQDSSentFeatUses> m_lstFeatUses;
    std::vector<CQDSSentPerception> m_lstPerception;
    CQDSSentActionEntry m_aActionEntries[kActionEntries];
    CTavArrayList<CQDSSheetListEntry> m_lstEffectIcons;
    std::unique_ptr<std::vector<CQDSSentSpecialAbility>> m_pSpecialAbilities;
    std::unique_ptr<uint8_t[]> m_pExploredMap;
    uint32_t m_oidExploredArea = QD_OBJECT_INVALID;

private:
    static bool InRange(int a_nEntry, int a_nLevel)
    {
        return a_nEntry >= 0 && a_nEntry < kClassEntries && a_nLevel >= 0 && a_nLevel < kSpellLevels;
    }
    std::vector<uint32_t> m_aKnownSpells[kClassEntries][kSpellLevels];
    std::vector<std::unique_ptr<CQDSSentMemorisedSpell>> m_aMemorised[kClassEntries][kSpellLevels];
    std::vector<uint32_t> m_aChangeLists[kChangeGroups][kClassEntries];
    uint8_t m_aUses[kClassEntries][kSpellLevels] = {};
};

// One member of the player's party list as last sent: only what the party display needs. A new
// record is zero but for the member's id (the base's m_nObjectId) and the seen word.
struct CQDSPartyRecord : public CQDSLastUpdatePartyMember {
    CResRef m_cPortrait;
    uint16_t m_nPortraitId = 0;
    // Set while the member is visited in the current pass; a record left unset is dropped.
    int32_t m_bSeen = 1;
    uint32_t m_nStateWord = 0;
    uint8_t m_nModeByte = 0;
    uint32_t m_nSecondStateWord = 0;
    uint32_t m_oidModeObject = 0;
    int32_t m_nCurrentHitPoints = 0;
    int32_t m_nBaseHitPoints = 0;
    int32_t m_nTemporaryHitPoints = 0;
    int32_t m_nMaxHitPoints = 0;
    uint8_t m_nReaction = 0;
    int32_t m_bPlayerCharacter = 0;
    uint32_t m_oidArea = 0;
    float m_vPosition[3] = {0.0f, 0.0f, 0.0f};
    int32_t m_bControlledByPlayer = 0;
    int32_t m_bStateBit40 = 0;
    int32_t m_bFactionLeader = 0;
    int32_t m_bAtMostOnePlayer = 0;
    int32_t m_bHasMaster = 0;
    int32_t m_bMasterFlag2 = 0;
    uint16_t m_nAssociateType = 0;
    uint32_t m_oidMaster = 0;
    int32_t m_bMasterFlag1 = 0;
    int32_t m_aFlags[2] = {0, 0};
};
