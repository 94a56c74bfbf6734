// CGuiQuickBarSlot: one button of the quick bar. It holds one quick-bar entry (an item, a spell, a
// feat, a skill, a mode, an emote, an associate order, a game master's tool or a chat text), shows
// it as an icon with an optional count and the button's caption, explains it in a tooltip, carries
// it out on a left click or its function key, opens a radial menu on a right click and takes
// entries dragged onto it from the inventory, container and spell boxes.
//
// Every change of the entry is reported to the server through the quick bar panel, under the
// slot's place on the bar (0-35; a slot without a place reports nothing).
//
// The player's entries (guiquickbarslot_entries.cpp) each have an assignment operation: it plays
// "gui_quick_add" when a user's action inside a GUI callback made it, empties the slot, stores the
// kind's fields, shows its icon, count, resting state ("qbMode", "qbEquip") and tooltip, and
// reports the entry. Using an entry that needs a target hands the mouse to a use-on-target picker.
//
// The boxes of the inventory, container and spell panels drag with trackers of their own whose
// kind tag names what is dragged ('InvB', 'InvR', 'Ctnr', 'SpBx'); CGuiItemBoxTracker and
// CGuiSpellBoxTracker are those trackers as far as a drop on a slot reads them.
//
// The two right-click menus are radial popups that delete themselves when they close:
// CQDItemRadialPopup for an item entry whose item exists, CQDQuickSlotRadialPopup for every other
// slot. Both offer to empty the slot.
//
// Ownership: the slot owns its icon object (which hangs on the model's node "icon") and its count
// text; the popups are owned by the GUI manager's top layer once open and hold the slot without
// owning it. The chat-text prompts delete themselves when answered; a slot destroyed before that
// deletes the prompts it opened.
#pragma once

#include <cstdint>
#include <memory>

#include "clientcontrol/guitargetpicker.h"
#include "clientcontrol/itemradialpopup.h"
#include "guitoolkit/guidragtracker.h"
#include "guitoolkit/guitext.h"
#include "guitoolkit/guitextbutton.h"
#include "guitoolkit/panelmessage.h"
#include "guitoolkit/panelradialmenu.h"
#include "math3d/vector.h"
#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CGuiIcon;
class CHitInfo;
class CQDCItem;
class Gob;

class CGuiQuickBarSlot : public CGuiTextButton {
public:
    static constexpr uint32_t kNoObject = 0x7f000000;
    static constexpr float kDisabledAlpha = 0.4f;
    static constexpr int32_t kNoBarIndex = -1;
    static constexpr int32_t kBarEntries = 36;
    // An item parameter without a property and without a sub-spell: the entry equips the item,
    // and an assignment that receives it chooses the property.
    static constexpr int32_t kItemChooseProperty = 0xff00ff;
    static constexpr uint16_t kNoProperty = 255;
    static constexpr uint16_t kNoSubSpell = 255;
    static constexpr const char* kSoundAdd = "gui_quick_add";
    static constexpr const char* kSoundErase = "gui_quick_erase";
    static constexpr const char* kStateMode = "qbMode";
    static constexpr const char* kStateEquip = "qbEquip";

    enum Kind : uint8_t {
        KIND_EMPTY = 0,
        KIND_ITEM = 1,
        KIND_SPELL = 2,
        KIND_SKILL = 3,
        KIND_FEAT = 4,
        KIND_DIALOG = 6,
        KIND_ATTACK = 7,
        KIND_EMOTE = 8,
        KIND_MODE = 10,
        KIND_CHAT_TEXT = 18,
        KIND_DICE = 37,
        KIND_POSSESS_FAMILIAR = 38,
        KIND_ASSOCIATE_ACTION = 39,
        KIND_EXAMINE = 40,
        KIND_BARTER = 41,
        KIND_ASSOCIATE_COMMAND = 42,
        KIND_CANCEL_POLYMORPH = 43,
        KIND_SPECIAL_ABILITY = 44
    };
    // The bit of a spell reference cast spontaneously.
    static constexpr uint32_t kSpellSpontaneous = 0x20000000u;
    // Chat-text labels and texts are kept to this many characters.
    static constexpr int32_t kChatTextLimit = 200;
    // Feat sub ids of the two called shots.
    static constexpr uint16_t kCalledShotLeg = 65000;
    static constexpr uint16_t kCalledShotArm = 65001;
    static constexpr int32_t kEmoteCount = 23;

    // One row of the emote table: the icon, the caption, the animation the server plays and the
    // voice chat said with it (0xFFFF none).
    struct EmoteRow {
        const char* m_pIcon;
        int32_t m_nStrRef;
        uint16_t m_nAnimation;
        uint16_t m_nVoice;
    };
    // Rows 0-22; null beyond them.
    static const EmoteRow* GetEmoteRow(int32_t a_nIndex);

    // Kind tags of the trackers that may drop on a slot.
    static constexpr uint32_t kTagInventoryBox = 0x496E7642;  // 'InvB'
    static constexpr uint32_t kTagInventoryRow = 0x496E7652;  // 'InvR'
    static constexpr uint32_t kTagContainerBox = 0x43746E72;  // 'Ctnr'
    static constexpr uint32_t kTagSpellBox = 0x53704278;      // 'SpBx'

    // What a drop brings: the tag that names it, the item of an item box, the spell of a spell box
    // (its level as the box shows it, -1 for none).
    struct DropContent {
        uint32_t m_nTag = 0;
        uint32_t m_oidItem = kNoObject;
        uint32_t m_nSpellId = 0;
        int32_t m_nLevel = -1;
        uint8_t m_nClassSlot = 0;
        uint8_t m_nMetaMagic = 0;
    };

    CGuiQuickBarSlot();
    ~CGuiQuickBarSlot() override;

    // ---- Operations that differ from the captioned button ----
    // The right button opens the menu with the slot as the GUI event source.
    void OnRightButtonDown() override;
    void ShowTooltip() override;
    // Hover, leave and drop of a drag (flags of the drag tracker) -> the answer flags.
    int32_t OnDragNotice(int32_t a_nFlags, CGuiDragTracker* a_pTracker, CHitInfo* a_pHit) override;
    // Icon alpha 1.0 or 0.4, then the caption and the button's state.
    virtual void SetEnabled(int a_bEnable);

    // ---- Using the entry ----
    // Carries the entry out; a disabled or empty slot does nothing.
    void Activate();
    // The right-click menu: the item menu for an item that exists, else the quick-slot menu.
    void OpenMenu();

    // ---- Changing the entry ----
    // Empties the slot and reports it.
    void Clear();
    // "gui_quick_erase", then Clear.
    void Erase();
    void SetIconResRef(const CResRef& a_cName) { m_cIconResRef = a_cName; }
    // Shows a copy of the icon (with a copy of the overlay on its node "icon") on the model's node
    // "icon"; null removes the icon.
    void SetIcon(const CGuiIcon* a_pIcon, const CGuiIcon* a_pOverlay);
    // The empty string removes the count; any other shows it between "count0" and "count1".
    void SetCountText(const CTavString& a_sText);
    // An item entry for a client item; a missing item leaves the slot as it is.
    void AssignItem(uint32_t a_oidItem, int32_t a_nParameter);
    // A spell entry for a packed reference (spell id | level << 16 | class slot << 20 |
    // metamagic << 23); an unknown spell keeps kind 2 without an icon and is not reported.
    void AssignSpell(uint32_t a_nSpellData);
    // A special ability (spell id | level value << 16), counted by the creature's ready records.
    void AssignSpecialAbility(uint32_t a_nSpellData);
    // A feat (feat id | sub id << 16); an unknown feat keeps kind 4 without an icon, unreported.
    void AssignFeat(int32_t a_nParameter);
    void AssignSkill(int32_t a_nSkill);
    // Nothing without the player's creature.
    void AssignMode(int32_t a_nMode);
    void AssignEmote(int32_t a_nIndex);
    void AssignAttack();
    void AssignDialog();
    void AssignExamine();
    void AssignBarter();
    void AssignPossessFamiliar();
    void AssignAssociateCommand(int32_t a_nCommand);
    // Code << 16 | selector; the associate in m_oidAssociate is kept.
    void AssignAssociateAction(int32_t a_nParameter);
    // The feat parameter to restore once the polymorph ends (-1 none).
    void AssignCancelPolymorph(int32_t a_nFeatParameter);
    // Fewer than one side is refused and leaves the slot as it is.
    void AssignDice(int32_t a_nSides);
    // Both texts cut to 200 characters.
    void SetChatText(const CTavString& a_sLabel, const CTavString& a_sText);
    // The two prompts of a new chat text (label, then text), and the two that change one of them.
    void AskChatText();
    void EditChatLabel();
    void EditChatText();
    // The count and enabled state of an item entry from its property or its stack.
    void UpdateItemCount();
    // A feat entry becomes the last of its successors that the player has, with the same sub id.
    void UpgradeFeat();
    // Reports the entry to the server through the quick bar panel (nothing without a place on the
    // bar, a panel, or for the kinds the server does not keep).
    void SendSlot();

    // ---- Queries of the quick-slot menu (-1 when the kind does not match) ----
    int32_t GetSpellId() const;
    int32_t GetEmoteIndex() const;
    int32_t GetSkillId() const;
    int32_t GetFeatId() const;

    // ---- game master entries ----
    // Creator entries place a blueprint (or a typed name) where the game master clicks; command,
    // amount and item entries act on a picked creature. Each starts the slot's picker on use and
    // sends one game-master message when the pick completes.
    enum DmKind : uint8_t {
        KIND_DM_CREATE_CREATURE = 11,
        KIND_DM_CREATE_ITEM = 12,
        KIND_DM_CREATE_ENCOUNTER = 13,
        KIND_DM_CREATE_WAYPOINT = 14,
        KIND_DM_CREATE_TRIGGER = 15,
        KIND_DM_CREATE_TYPE15 = 16,
        KIND_DM_CREATE_PLACEABLE = 17,
        KIND_DM_GOD = 19,
        KIND_DM_REST = 20,
        KIND_DM_GOTO = 21,
        KIND_DM_HEAL = 22,
        KIND_DM_KILL = 23,
        KIND_DM_CONTROL = 24,
        KIND_DM_POSSESS = 25,
        KIND_DM_GIVE_GOLD = 27,
        KIND_DM_TAKE_GOLD = 28,
        KIND_DM_GIVE_ITEM = 29,
        KIND_DM_TAKE_ITEM = 30,
        KIND_DM_GIVE_XP = 31,
        KIND_DM_TAKE_XP = 32,
        KIND_DM_GIVE_LEVEL = 33,
        KIND_DM_TAKE_LEVEL = 34,
        KIND_DM_LIMBO = 35,
        KIND_DM_AI = 36,
        KIND_DM_SHIFT_GOOD = 45,
        KIND_DM_SHIFT_EVIL = 46,
        KIND_DM_SHIFT_LAW = 47,
        KIND_DM_SHIFT_CHAOS = 48
    };
    static constexpr const char* kSoundDmDrop = "gui_dm_drop";
    static constexpr uint32_t kDmAmountTitle = 6659;
    static constexpr int32_t kCursorCreate = 47;
    static constexpr int32_t kCursorCannotCreate = 49;

    static bool IsDmCreatorKind(uint8_t a_nKind) { return a_nKind >= 11 && a_nKind <= 17; }
    static bool IsDmCommandKind(uint8_t a_nKind)
    {
        return (a_nKind >= 19 && a_nKind <= 25) || a_nKind == 35 || a_nKind == 36;
    }
    static bool IsDmAmountKind(uint8_t a_nKind)
    {
        return (a_nKind >= 27 && a_nKind <= 34 && a_nKind != 29 && a_nKind != 30) || (a_nKind >= 45 && a_nKind <= 48);
    }
    static bool IsDmKind(uint8_t a_nKind)
    {
        return IsDmCreatorKind(a_nKind) || IsDmCommandKind(a_nKind) || IsDmAmountKind(a_nKind) || a_nKind == 29 ||
               a_nKind == 30;
    }
    // The game object type a creator kind places (5, 6, 13, 12, 7, 15, 9); -1 for other kinds.
    static int32_t DmCreationType(uint8_t a_nKind);

    // A creator entry (kinds 11-17); the display name, when given, names it in the tooltip (after
    // the kind's own text with the name flag).
    void AssignDmCreator(uint8_t a_nKind, const CResRef& a_cBlueprint, const CTavString& a_sName, int32_t a_bNameFlag);
    // Kinds 19-25, 35, 36.
    void AssignDmCommand(uint8_t a_nKind);
    // Kinds 29 and 30: give or take an item blueprint.
    void AssignDmItem(uint8_t a_nKind, const CResRef& a_cBlueprint);
    // Kinds 27, 28, 31-34 and 45-48: the entry is set up without its amount, which a popup asks
    // for. Closing the popup without an amount leaves the slot empty, as the server has it.
    void AskDmAmount(uint8_t a_nKind);
    // The amount setters: the sign picks the kind of each pair.
    void SetDmGoldAmount(int32_t a_nAmount);
    void SetDmXpAmount(int32_t a_nAmount);
    void SetDmLevelAmount(int32_t a_nAmount);
    void SetDmGoodEvilAmount(int32_t a_nAmount);
    void SetDmEvilGoodAmount(int32_t a_nAmount);
    void SetDmLawChaosAmount(int32_t a_nAmount);
    void SetDmChaosLawAmount(int32_t a_nAmount);
    // Asks for the name to place with (type 12: 6630, type 15: 6631), then starts the creator pick.
    void PlaceNamedObject(int32_t a_nType);
    // The use of a game master's entry; false for every other kind.
    bool ActivateDmEntry();
    // The creator pick of a creation type, and its completion.
    void StartCreatorPick(int32_t a_nType);
    void PlaceCreatorEntry(int32_t a_nType);
    // The command and amount picks, and their completion.
    void StartCommandPick();
    void SendDmCommand(int32_t a_nValue);
    // A blueprint row dragged from the game master's creator tree.
    void DropDmCreatorRow(const class CGuiDMCreatorTreeTracker& a_tracker);

    static constexpr uint32_t kTagDmCreatorTree = 0x44547265;  // 'DTre'
    // The panel's refreshes bring its own slots' state and counts up to date.
    friend class CPanelQuickBar;
    // The popup that asks for an amount or a name; gone with the slot.
    CPanelHandle<CPanelEditPopup> m_pDmPopup;

private:
    void OnPickSpot(float a_fX, float a_fY, float a_fZ);
    void OnPickObject(uint32_t a_oidObject);
    void OnDmAmountText(const CTavString& a_sText);
    void OnDmPopupDone(uint32_t a_nResult);
    void OnDmNameText(const CTavString& a_sText);
    // The shared steps of an amount setter: the kind, its icon and tooltip and the amount, then
    // the record.
    void SetDmAmountEntry(uint8_t a_nKind, int32_t a_nAmount);
    // The kind, icon and tooltip of a DM entry's table row.
    void ShowDmKind(uint8_t a_nKind);
    // The picker's common setup: callbacks for spot, object and object position, no target kinds.
    void PrepareDmPicker();
    int32_t m_nDmNameType = 0;
    int32_t m_bDmAmountGiven = 0;
    // ---- end game master entries ----
public:

    // The slot's place on the bar (0-35), set by the panel that owns it.
    void SetBarIndex(int32_t a_nIndex)
    {
        m_nBarIndex = a_nIndex >= 0 && a_nIndex < kBarEntries ? a_nIndex : kNoBarIndex;
    }
    int32_t GetBarIndex() const { return m_nBarIndex; }

    uint8_t GetEntryKind() const { return m_nKind; }
    Gob* GetIconModel() const;
    CGuiIcon* GetIcon() const { return m_pIcon.get(); }
    CGuiText* GetCountText() const { return m_pCountText.get(); }
    // The text the tooltip shows for the entry; empty when it shows none.
    CTavString GetTooltipText() const;

    uint32_t m_oidAssociate = kNoObject;
    uint32_t m_oidItem = kNoObject;
    uint32_t m_oidSecondItem = kNoObject;
    CTavString m_sTooltipText;
    uint32_t m_nSpellData = 0;
    int32_t m_nParam = 0;
    CResRef m_cIconResRef;
    uint8_t m_nKind = KIND_EMPTY;
    CResRef m_cBlueprintResRef;
    CTavString m_sText;
    CTavString m_sLabel;
    CGuiTargetPicker m_picker;
    Vector m_vPickedPosition{0.0f, 0.0f, 0.0f};
    uint32_t m_oidPicked = kNoObject;

private:
    // The steps every assignment shares before it stores its kind: the sound when a user did it,
    // then Clear.
    void BeginAssignment();
    // Drops of the item and spell boxes.
    void DropItem(uint32_t a_oidItem);
    void DropSpell(const DropContent& a_content);

    // ---- Entries (guiquickbarslot_entries.cpp) ----
    // Stores the icon name and shows it as a 1 x 1 icon.
    void ShowIconNamed(const CResRef& a_cName);
    // The kinds without a value of their own: the kind, its icon and its tooltip, then the report.
    void AssignFixedEntry(uint8_t a_nKind, const char* a_pIcon, uint32_t a_nTooltip);
    // Pairs the item with the one the entry holds; false when they form no pair.
    bool PairItem(CQDCItem& a_item, int32_t a_nParameter);
    // The feat parameter as a cancel-polymorph entry, without clearing.
    void BecomeCancelPolymorph(int32_t a_nFeatParameter);
    // Mode state and tooltip of a feat entry; false for a feat that is no mode.
    bool ShowFeatMode(uint16_t a_nFeat);
    // The uses of a spell entry as its count and enabled state.
    void ShowSpellCount(const class CQDSpell& a_spell);
    // Chat-text prompts and their answers.
    void OpenChatPopup(int32_t a_nStrRef, void (CGuiQuickBarSlot::*a_pAnswer)(const CTavString&));
    void OnNewChatLabel(const CTavString& a_sText);
    void OnNewChatText(const CTavString& a_sText);
    void OnChangedChatLabel(const CTavString& a_sText);
    void OnChangedChatText(const CTavString& a_sText);
    void ShowChatLabel();
    // What Activate does for each player kind.
    void UseItem();
    void UseAssociateAction();
    void RollDice();
    void SayChatText();

    // The icon's description and the model it shows (kept by the description).
    std::unique_ptr<CGuiIcon> m_pIcon;
    std::unique_ptr<CGuiIcon> m_pOverlay;
    std::unique_ptr<CGuiText> m_pCountText;
    int32_t m_nBarIndex = kNoBarIndex;
    // The chat-text prompts open now; a slot that goes first takes them with it.
    CPanelHandle<CPanelEditPopup> m_labelPopup;
    CPanelHandle<CPanelEditPopup> m_textPopup;
};

// The tracker of an inventory item box ('InvB'), an inventory list row ('InvR') or a container box
// ('Ctnr'): the item the box shows.
class CGuiItemBoxTracker : public CGuiDragTracker {
public:
    CGuiItemBoxTracker(CGuiMan* a_pOwner, uint32_t a_nKindTag) : CGuiDragTracker(a_pOwner), m_nKindTag(a_nKindTag) {}
    uint32_t GetKind() override { return m_nKindTag; }

    uint32_t m_oidItem = CGuiQuickBarSlot::kNoObject;

private:
    uint32_t m_nKindTag;
};

// The tracker of a spell box of the spellbook and memorize panels ('SpBx'): the spell it shows.
class CGuiSpellBoxTracker : public CGuiDragTracker {
public:
    static constexpr int32_t kNoLevel = -1;

    explicit CGuiSpellBoxTracker(CGuiMan* a_pOwner) : CGuiDragTracker(a_pOwner) {}
    uint32_t GetKind() override { return CGuiQuickBarSlot::kTagSpellBox; }

    uint32_t m_nSpellId = 0;
    // The level the box shows (with the metamagic's adjustment); kNoLevel when it shows none.
    int32_t m_nLevel = kNoLevel;
    uint8_t m_nClassSlot = 0;
    uint8_t m_nMetaMagic = 0;
};

// ---- game master entries ----
// The tracker of the game master's creator tree ('DTre'): the tree's own tag ('DMCr' for the
// creator) and its selected blueprint row, if any.
class CGuiDMCreatorTreeTracker : public CGuiDragTracker {
public:
    static constexpr uint32_t kTagCreator = 0x444D4372;  // 'DMCr'

    explicit CGuiDMCreatorTreeTracker(CGuiMan* a_pOwner) : CGuiDragTracker(a_pOwner) {}
    uint32_t GetKind() override { return CGuiQuickBarSlot::kTagDmCreatorTree; }

    uint32_t m_nTreeTag = kTagCreator;
    int32_t m_bRowSelected = 0;
    int32_t m_nObjectType = 0;
    CResRef m_cResRef;
    CTavString m_sName;
};
// ---- end game master entries ----

