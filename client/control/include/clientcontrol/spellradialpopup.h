// CQDSpellRadialPopup: the radial menu tree of the spells the player's creature can cast, opened
// on a target (a creature, an item, a door, a placeable, a spot on the ground) or on a quick-bar
// slot that is to receive the choice (assignment mode). Its top level holds the caster classes,
// their metamagic menus, the epic spells and the casting modes; a class opens its spell levels, a
// level the castable spells seven at a time with the casts left on each icon. A game master, or a
// client whose all-spells switch is on, sees the complete spell lists of six caster classes. The
// same popup carries the creature's special abilities (FillSpecialAbilityPage), which the
// creature menu puts on an unfilled popup.
//
// Every spell entry carries a 32-bit value whose bit fields are the whole state between levels:
//
//   bits 0-11   spell id (cast, sub-spell menu); start index (spell list page)
//   bits 12-19  class id (class entries); the list page reads only bits 12-15
//   bits 16-19  spell level (list page); domain level (cast)
//   bits 20-21  class slot 0-2, 3 in the all-spells lists
//   bit  22     all-spells list
//   bits 23-28  metamagic: 1 Empower, 2 Extend, 4 Maximize, 8 Quicken, 16 Silent, 32 Still
//   bit  29     spontaneous cast (class 2 in place of another prepared spell)
//
// A special-ability entry carries the spell id with the caster level from bit 16 (8 bits); a feat
// entry the feat id, with a sub-spell's feat sub id in the high half.
//
// Ownership: the creator marks the popup auto-delete and hands it out as a submenu or opens it;
// every menu built here is a plain auto-delete CPanelRadialMenu whose callbacks name the popup,
// so the tree dies together (CPanelRadialMenu releases it). The popup holds the quick-bar slot
// without owning it, and owns the list of epic spell feats its "more" pages still have to show.
#pragma once

#include <cstdint>
#include <vector>

#include "guitoolkit/panelradialmenu.h"
#include "math3d/vector.h"

class CGuiQuickBarSlot;
class CQDCCreature;
class CQDCCreatureStats;
class CQDSpell;

class CQDSpellRadialPopup : public CPanelRadialMenu {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr uint16_t kAllTargetTypes = 0xffff;
    // The item menu's popup aims at items only.
    static constexpr uint16_t kTargetTypeItem = 0x8;

    // ---- Bit fields of an entry's value ----
    static constexpr uint32_t kSpellMask = 0xfff;
    static constexpr int kClassShift = 12;
    static constexpr int kLevelShift = 16;
    static constexpr int kSlotShift = 20;
    static constexpr uint32_t kAllSpellsBit = 1u << 22;
    static constexpr int kMetaMagicShift = 23;
    static constexpr uint32_t kMetaMagicMask = 0x3f;
    static constexpr uint32_t kSpontaneousBit = 1u << 29;
    // The class slot of the all-spells lists.
    static constexpr uint32_t kAllSpellsSlot = 3;
    static constexpr int kCasterLevelShift = 16;

    // ---- Places on the menus ----
    static constexpr int32_t kEntryAllSpells = 4;
    static constexpr int32_t kEntryEpicSpells = 2;
    static constexpr int32_t kEntryCastingModes = 6;
    static constexpr int32_t kEntryMore = 7;
    static constexpr int32_t kPageEntries = 7;
    static constexpr int32_t kAbilityOrder[kPageEntries] = {2, 6, 0, 4, 1, 5, 3};

    // ---- Combat modes of the casting-mode entries ----
    static constexpr uint8_t kModeCounterspell = 5;
    static constexpr uint8_t kModeDefensiveCasting = 10;

    // Bits of a spell's target types that CanTarget tests.
    enum TargetBit : uint16_t {
        TARGET_SELF = 0x1,
        TARGET_CREATURE = 0x2,
        TARGET_GROUND = 0x4,
        TARGET_ITEM = 0x8,
        TARGET_DOOR = 0x10,
        TARGET_PLACEABLE = 0x20,
        TARGET_TRIGGER = 0x40
    };

    // The target spot (0, 0, 0 when the caller has none), the target object (kNoObject for a
    // spot), the quick-bar slot being filled (null when choices act), and whether the top level is
    // filled now.
    CQDSpellRadialPopup(const Vector& a_vPosition, uint32_t a_oidTarget, CGuiQuickBarSlot* a_pSlot, int32_t a_bFill);
    ~CQDSpellRadialPopup() override;

    bool IsAssignmentMode() const { return m_pSlot != nullptr; }

    // ---- Submenu builders (each answers a new auto-delete radial menu) ----
    CPanelRadialMenu* BuildSpellLevelMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildMetaMagicMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildSpellListMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildSubSpellMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildAllSpellsClassMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildCastingModeMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildEpicSpellMenu(int32_t a_nValue);
    CPanelRadialMenu* BuildEpicSpellMorePage(int32_t a_nValue);
    // a_nValue: the feat id.
    CPanelRadialMenu* BuildFeatSubSpellMenu(int32_t a_nValue);
    // a_nValue: the index of the first special ability to look at.
    CPanelRadialMenu* BuildSpecialAbilityMenu(int32_t a_nValue);

    // ---- Choices ----
    void OnCastSpell(int32_t a_nValue);
    void OnCounterspell(int32_t a_nValue);
    void OnDefensiveCasting(int32_t a_nValue);
    void OnUseFeat(int32_t a_nValue);
    void OnUseSpecialAbility(int32_t a_nValue);

    // Whether the spell can aim at the popup's target, through the target-type mask.
    bool CanTarget(int32_t a_nSpell) const;
    // The feat's entry on a menu: its icon with the uses left, its name, the callback (or the
    // feat's sub-spell menu).
    void AddFeatEntry(uint16_t a_nFeat, CPanelRadialMenu* a_pMenu, int32_t a_nEntry, const SelectCallback& a_select);
    // Up to seven special abilities from the start index on the menu (null: the popup itself), in
    // the places 2, 6, 0, 4, 1, 5, 3, each spell once; "IR_MORE_SP_AB" continues.
    void FillSpecialAbilityPage(CPanelRadialMenu* a_pMenu, int32_t a_nStart);

    // Ready special abilities of the creature with the spell and caster level.
    static int32_t CountSpecialAbilityUses(const CQDCCreature* a_pCreature, int32_t a_nSpell, uint8_t a_nCasterLevel);
    // The client joined as a game master and plays its own avatar (no master, or associate kind 8).
    static bool IsGameMaster();
    // The all-spells switch ("dm_allspells").
    static bool IsAllSpellsOn();
    // The console function "dm_allspells" (the reply text lives as long as the program).
    static char* AllSpellsCommand(char* a_pArgument);
    static void RegisterConsoleCommands();
    static void UnregisterConsoleCommands();

    Vector m_vTarget{0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = kNoObject;
    CGuiQuickBarSlot* m_pSlot = nullptr;
    uint16_t m_nTargetTypeMask = kAllTargetTypes;
    // The epic spell feats the "more" pages have still to show, front first.
    std::vector<uint16_t> m_aEpicFeats;

private:
    // The top level.
    void Fill();
    bool IsTargetOtherCreature() const;
    // Seven feats of the epic list on the menu, taken from its front, and "more" when some remain.
    void PlaceEpicFeats(CPanelRadialMenu* a_pMenu);
    // A new auto-delete menu.
    static CPanelRadialMenu* NewMenu();
};
