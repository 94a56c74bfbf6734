// The panels of a player's client that show server state: the open store, the character sheet,
// the own inventory with a container opened from it, and another creature's inventory. Each
// record keeps what its panel shows and what was last sent for it, so that the per-client update
// sends only what changed.
//
// The records find stores, creatures and placeables by id in the server's object array and call
// them directly; the message writers read the fields.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "gamerules/qdcombatinformation.h"
#include "gamerules/qdgameobject.h"

class CQDSPlayer;

// What an inventory panel last sent (the equipment slots and the four item grids) lives in the
// message layer's copy, which the grid writers compare against.
class CQDSLastSentInventory;

struct CQDSSheetEffectIcon {
    uint8_t m_nIcon = 0;
    int32_t m_nValue = 0;
    bool operator==(const CQDSSheetEffectIcon& a_other) const = default;
};

// The values of a character sheet as last sent. A fresh or initialised snapshot holds values no
// creature has (kUnsent, nothing listed as sent), so that the whole sheet goes out. The world
// fills one of these with a creature's current values for the comparison.
class CQDSPlayerSheetSnapshot {
public:
    static constexpr int64_t kUnsent = INT64_MIN;
    static constexpr int kAbilities = 6;
    static constexpr int kClassEntries = 3;

    CQDSPlayerSheetSnapshot() { Initialise(); }
    virtual ~CQDSPlayerSheetSnapshot() = default;
    void Initialise();
    // The rank last sent for the skill; kUnsent beyond the list.
    int64_t GetSkillRank(size_t a_nSkill) const
    {
        return a_nSkill < m_lstSkillRanks.size() ? m_lstSkillRanks[a_nSkill] : kUnsent;
    }

    uint32_t m_oidCreature = QD_OBJECT_INVALID;
    std::vector<uint16_t> m_lstFeats;
    std::vector<uint16_t> m_lstBonusFeats;
    bool m_bEffectIconsSent = false;
    std::vector<CQDSSheetEffectIcon> m_lstEffectIcons;
    // Strength, dexterity, constitution, intelligence, wisdom, charisma.
    int64_t m_aAbilities[kAbilities];
    int64_t m_aBaseAbilities[kAbilities];
    int64_t m_aAbilityBonuses[kAbilities];
    int64_t m_nArmourDexReduction;
    int64_t m_nFortitude;
    int64_t m_nWill;
    int64_t m_nReflex;
    // The classes of the entries in use (m_nClassCount of them).
    int32_t m_nClassCount = 0;
    int64_t m_aClasses[kClassEntries];
    int64_t m_nCurrentHitPoints;
    int64_t m_nMaxHitPoints;
    int64_t m_nExperience;
    int64_t m_nUnarmedProgression;
    int64_t m_nBaseAttackBonus;
    int64_t m_nBaseFortitude;
    int64_t m_nBaseWill;
    int64_t m_nBaseReflex;
    int64_t m_nArmorClass;
    bool m_bCombatInformationSent = false;
    CQDCombatInformation m_combatInformation;
    std::vector<int64_t> m_lstSkillRanks;
    uint32_t m_nChangedSkills = 0;
};

// The store the player has open.
class CQDSStorePanelState {
public:
    static constexpr uint8_t kTabs = 5;

    virtual ~CQDSStorePanelState() = default;
    void OpenStore(CQDSPlayer* a_pPlayer, uint32_t a_nStoreId, int8_t a_nMarkupAdjust, int8_t a_nMarkdownAdjust);
    void CloseStore(CQDSPlayer* a_pPlayer, bool a_bSendMessage);

    uint32_t m_nStoreId = QD_OBJECT_INVALID;
    // 0-4; 5 only until the first close.
    uint8_t m_nTab = kTabs;
    uint8_t m_nTabPage = 0;
    float m_vOpenPosition[3] = {0.0f, 0.0f, 0.0f};
};

// The character sheet the client shows.
class CQDSCharacterSheetState {
public:
    static constexpr uint32_t kChangedAbilities = 0x1;
    static constexpr uint32_t kChangedFortitude = 0x2;
    static constexpr uint32_t kChangedWill = 0x4;
    static constexpr uint32_t kChangedReflex = 0x8;
    static constexpr uint32_t kChangedExperience = 0x10;
    static constexpr uint32_t kChangedAttackBonus = 0x20;
    static constexpr uint32_t kChangedCombatInformation = 0x40;
    static constexpr uint32_t kChangedSkills = 0x80;
    static constexpr uint32_t kChangedEffectIcons = 0x100;
    static constexpr uint32_t kChangedFeats = 0x200;
    static constexpr uint32_t kChangedArmorClass = 0x400;
    static constexpr uint32_t kChangedHitPoints = 0x800;
    static constexpr uint32_t kChangedClasses = 0x1000;
    static constexpr uint32_t kChangedBaseFortitude = 0x2000;
    static constexpr uint32_t kChangedBaseWill = 0x4000;
    static constexpr uint32_t kChangedBaseReflex = 0x8000;
    enum : int8_t { kNoPage = -1, kMainPage = 0, kSkillsPage = 1, kFeatsPage = 2 };

    virtual ~CQDSCharacterSheetState() = default;
    int32_t SetCreature(uint32_t a_nCreatureId);
    // What of the sheet must be sent; 0 for nothing.
    uint32_t GetChanges(CQDSPlayer* a_pPlayer);
    // The same for the viewed creature's values a_now (as its statistics fill them): the bits of
    // the page shown whose values differ from those last sent and that the player may see.
    uint32_t CompareWithSent(CQDSPlayer* a_pPlayer, const CQDSPlayerSheetSnapshot& a_now);

    uint32_t m_nSheetCreatureId = QD_OBJECT_INVALID;
    int8_t m_nSheetPage = kNoPage;
    std::unique_ptr<CQDSPlayerSheetSnapshot> m_pSheetSnapshot = std::make_unique<CQDSPlayerSheetSnapshot>();
};

// A container open in an inventory panel: an item with contents, or a placeable.
class CQDSContainerPanelState {
public:
    virtual ~CQDSContainerPanelState() = default;
    // a_pPlayer may be null; answers a_bOpenedPanel.
    int32_t SetContainer(CQDSPlayer* a_pPlayer, uint32_t a_nContainerId, int32_t a_bOpenedPanel);
    // Pages turn only for placeables.
    void NextPage(CQDSPlayer* a_pPlayer);
    void PreviousPage(CQDSPlayer* a_pPlayer);

    uint32_t m_nContainerId = QD_OBJECT_INVALID;
    // Opening the container opened the inventory panel too: closing it closes the panel again.
    int32_t m_bOpenedPanel = 0;
    uint8_t m_nContainerPage = 0;
};

// The player's own inventory, or another creature's.
class CQDSInventoryPanelState {
public:
    CQDSInventoryPanelState();
    virtual ~CQDSInventoryPanelState();
    CQDSInventoryPanelState(const CQDSInventoryPanelState&) = delete;
    CQDSInventoryPanelState& operator=(const CQDSInventoryPanelState&) = delete;

    void SetOpen(int32_t a_bOpen);
    void SetOwner(uint32_t a_nCreatureId);
    // The page count is always that of the player's own creature.
    void SetPage(CQDSPlayer* a_pPlayer, uint8_t a_nPage);

    std::unique_ptr<CQDSLastSentInventory> m_pLastSentInventory;
    int32_t m_bIsOpen = 0;
    uint8_t m_nInventoryPage = 0;
    // Only the other-inventory panel names its owner; the own panel shows the game object.
    uint32_t m_nOwnerId = QD_OBJECT_INVALID;
    std::unique_ptr<CQDSContainerPanelState> m_pContainerPanel;
};
