// Use-on-target: when the player chooses something that acts on a target (an item's power, an
// attack, a feat, a skill, a combat mode, a conversation, an examination, a barter, a spell or a
// special ability), one of these pickers either carries it out at once (it can only be aimed at the
// player) or takes the mouse as a target picker and, once the target is chosen, sends the action
// with the chosen object or ground spot.
//
// Target kinds from a spell's "TargetType" bits, each with the cast cursor 29, appended in this
// order: 0x1 and 0x2 creature (5), 0x4 ground (2), 0x8 item (6), 0x10 door (10), 0x20 placeable (9),
// 0x40 trigger (7).
//
// Ownership: the caller makes a picker with new and calls its Start. From then on the picker owns
// itself: every completion carries the action out and deletes the picker, a cancel (right click,
// Escape, the capture taken away) deletes it, and a Start that does not begin a pick (the action
// was done at once, or there was nothing to do) has deleted it before it answers 0. The caller
// touches the picker no more after Start.
#pragma once

#include <cstdint>

#include "clientcontrol/guitargetpicker.h"
#include "math3d/vector.h"

class CQDSpell;

// What the three pickers share: the chosen spot and object, and the callbacks that keep them.
class CGuiUseTargetPicker : public CGuiTargetPicker {
public:
    // The user value of a spell and the cast cursors.
    static constexpr int32_t kCursorCast = 29;
    static constexpr int32_t kCursorNoCast = 31;
    static constexpr int32_t kCursorAction = 37;
    static constexpr int32_t kCursorNoAction = 39;

    // Spot callback: the ground position chosen.
    void StoreTargetSpot(float a_fX, float a_fY, float a_fZ);
    // Object callback: the object chosen.
    void StoreTargetObject(uint32_t a_oidTarget);
    // Cancel callback: the picker deletes itself.
    void DeleteActionPicker();

    // The kinds that a "TargetType" bit set allows, each with the cast cursor.
    void AddSpellTargetKinds(uint16_t a_nTargetType);
    // Whether a spell's targets allow a creature (the filter of spell targets; nonzero rejects):
    // anything but a creature passes; the player's own creature only with bit 0x1, other creatures
    // only with bit 0x2. No spell rejects everything.
    static int32_t RejectSpellTarget(const CQDSpell* a_pSpell, uint32_t a_oidTarget);
    // Whether the player's inventory panel or the second one is open.
    static bool IsInventoryOpen();

    Vector m_vSpot{0.0f, 0.0f, 0.0f};
    uint32_t m_oidTarget = kInvalidObjectId;

protected:
    // The start every picker shares: no kinds, no spot, no target, the icon (when named) shown
    // with the pointer, and the spot, object and cancel callbacks.
    void StartCommon(const char* a_pIconName);
};

class CGuiUseItemPicker : public CGuiUseTargetPicker {
public:
    // Property kinds that pick a target.
    static constexpr uint16_t kPropertyCastSpell = 15;
    static constexpr uint16_t kPropertyUnlock = 55;
    static constexpr uint16_t kPropertyDisarm = 70;
    static constexpr uint16_t kPropertyHeal = 80;
    // The sub-spell half of a selector that names none.
    static constexpr uint32_t kNoSubSpell = 255;

    // The selector: the property index in its low 16 bits, the sub-spell index in the high 16
    // bits (255 none). 1 when a pick has begun, 0 when it has not (and the picker is gone).
    int Start(uint32_t a_oidItem, uint32_t a_nSelector, const char* a_pIconName);

    // Completion: the item is used on the target (an item target is aimed at where it lies).
    void OnChosen(int32_t a_nSelector);
    int32_t RejectTarget(uint32_t a_oidTarget);

    uint32_t m_oidItem = kInvalidObjectId;
    uint32_t m_nSelector = 0xff0000;

private:
    // 1 when the pick goes on, 0 when the power was used at once (the picker is gone).
    int SetupCastSpell();
    // The property's spell, or its sub-spell that the selector names; null when none.
    const CQDSpell* GetSpell() const;
};

class CGuiActionPicker : public CGuiUseTargetPicker {
public:
    enum ActionKind : int32_t {
        ACTION_ATTACK = 0,
        ACTION_FEAT = 1,
        ACTION_SKILL = 2,
        ACTION_COMBAT_MODE = 3,
        ACTION_TALK = 5,
        ACTION_EXAMINE = 6,
        ACTION_BARTER = 7
    };
    static constexpr int32_t kSkillDoorsAndPlaceables = 9;
    static constexpr int32_t kSkillCombatMode = 10;
    static constexpr int32_t kModeNeedingTarget = 5;

    // The value: for a feat the feat id with a sub-choice in the high 16 bits, for a skill the
    // skill with a sub-skill there, for a combat mode the mode. 1 when a pick has begun, 0 when it has
    // not (and the picker is gone).
    int Start(int32_t a_nActionKind, int32_t a_nValue, const char* a_pIconName);
    // The combat mode a feat switches at once; -1 for the other feats.
    static int32_t CombatModeOfFeat(uint16_t a_nFeat);

    void OnAttackChosen(int32_t a_nValue);
    void OnFeatChosen(int32_t a_nValue);
    void OnSkillChosen(int32_t a_nValue);
    void OnCombatModeChosen(int32_t a_nValue);
    void OnTalkChosen(int32_t a_nValue);
    void OnExamineChosen(int32_t a_nValue);
    void OnBarterChosen(int32_t a_nValue);
    int32_t RejectSelf(uint32_t a_oidTarget);
    int32_t RejectTalkTarget(uint32_t a_oidTarget);

private:
    // 1 when the pick goes on, 0 when the feat was used at once (the picker is gone).
    int SetupFeat(int32_t a_nValue);
    void SetupBarter();
};

class CGuiSpellPicker : public CGuiUseTargetPicker {
public:
    // The selector's bits: 0-11 the spell, 16-19 the domain level (for an ability: its caster
    // level), 20-21 the class slot, 23-28 the metamagic, 29 spontaneous.
    static constexpr uint32_t kSpellMask = 0xfff;

    // a_bSpecialAbility 0 casts a spell, nonzero uses a special ability. 1 when a pick has begun,
    // 0 when it has not (and the picker is gone).
    int Start(uint32_t a_nSelector, const char* a_pIconName, int32_t a_bSpecialAbility);

    void OnSpellChosen(int32_t a_nSelector);
    void OnAbilityChosen(int32_t a_nSelector);
    int32_t RejectTarget(uint32_t a_oidTarget);

    uint32_t m_nSpellSelector = 0;

private:
    // 1 when the pick goes on, 0 when the spell was cast at once (the picker is gone).
    int Setup(int32_t a_bSpecialAbility);
    // The selector's spell, or its first sub-spell; null when none.
    const CQDSpell* GetSpell() const;
    // Sends the cast or the ability use with the stored target and spot.
    void Send(int32_t a_bSpecialAbility);
};
