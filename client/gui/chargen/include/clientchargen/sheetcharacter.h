// CPanelSheetCharacter: the character page of the character sheet. It shows the header (race,
// alignment, classes), the six scores with their modifiers, hit points, armour class, experience
// and the next level, the portrait and an information list (weapons, attacks, damage, saves, base
// attack, school and domains, combat values, alignment) followed by the icons of the effects on
// the creature; the player's own creature with a level-up pending also gets a level-up button.
//
// Texts carry colour markup: a raised value starts with a green token, a lowered one with a red
// token (neither is closed); each information row starts with its grey heading closed by "</c>".
//
// Ownership: the page owns its labels, its list, its button and its effect icons.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "clientchargen/guiiconlist.h"
#include "clientgui/panelcharsheetpage.h"
#include "guitoolkit/guiicon.h"
#include "guitoolkit/guilabel.h"
#include "guitoolkit/guitextbutton.h"
#include "tavbase/tavstring.h"

class CQDCCreature;
class CQDCCreatureStats;
struct CharacterListEntry;

// One active effect's icon: its row of "EffectIcons", the picture and the name.
class CSheetEffectIcon {
public:
    uint8_t m_nIcon = 0;
    CTavString m_sIcon;
    CTavString m_sName;
};

// The maximum character level of the server the client plays on (the client's server settings);
// 255 until a server has told it, and without a client.
uint8_t SheetServerMaxLevel();

class CPanelSheetCharacter : public CPanelCharSheetPage {
public:
    enum Label : int32_t {
        kRaceAlignClass,
        kSTRStat,
        kSTRMod,
        kDEXStat,
        kDEXMod,
        kCONStat,
        kCONMod,
        kINTStat,
        kINTMod,
        kWISStat,
        kWISMod,
        kCHAStat,
        kCHAMod,
        kHitPoints,
        kArmorClass,
        kLStrength,
        kLDexterity,
        kLConstitution,
        kLIntelligence,
        kLWisdom,
        kLCharisma,
        kLHP,
        kLAC,
        kExperience,
        kNextLevel,
        kLabelCount
    };
    static constexpr const char* kRaised = "<c\x20\xFF\x20>";
    static constexpr const char* kLowered = "<c\xFF\x01\x01>";
    static constexpr const char* kHeading = "<c\xAA\xAA\xAA>";
    static constexpr const char* kEnd = "</c>";
    static constexpr uint8_t kSectionRace = 2;
    static constexpr uint8_t kSectionClasses = 4;
    static constexpr uint8_t kSectionAbilities = 8;
    static constexpr uint8_t kSectionAlignment = 16;
    // Shown through a statistics record, the level limit is the game's.
    static constexpr uint32_t kStatsLevelLimit = 40;
    static constexpr int32_t kRowHeight = 20;

    explicit CPanelSheetCharacter(const char* a_pLayout);
    ~CPanelSheetCharacter() override;

    void ShowStats(CQDCCreatureStats* a_pStats, uint8_t a_nSections) override;
    void ShowCreature(uint32_t a_oidCreature, uint8_t a_nSections) override;
    // The information list's lower text edge and scroll end follow the sheet's bar.
    void SetBottomEdge(float a_fHeight) override;

    // A character list entry's classes and portrait, before the server sent its details.
    void ShowCharacterSummary(const CharacterListEntry& a_entry);
    // Null takes the level-up button off the page; the HUD's pending level-ups hang it on.
    void SetLevelUpList(const int32_t* a_pPending);
    void OnLevelUpButton();

    void AddEffectIcon(uint8_t a_nIcon);
    void RemoveEffectIcon(uint8_t a_nIcon);
    void ClearEffectIcons();
    // Replaces the list's effect rows with one row per icon, while the in-game GUI is up.
    void RebuildEffectIcons();
    void OnListScroll(int32_t a_nPixels);
    // The byte offset of the first comma of a double-byte text, counting a lead byte's trail byte
    // with it (a trail byte that looks like a comma is never taken); -1 without one.
    static int32_t FirstCommaBetweenCharacters(const CTavString& a_sText);

    const CTavString& GetLabelText(int32_t a_nLabel) const;
    CGuiLabel* GetLabel(int32_t a_nLabel) const;
    // The information list's rows as texts (markup included).
    std::vector<CTavString> GetRows() const;
    const std::vector<std::unique_ptr<CSheetEffectIcon>>& GetEffectIcons() const { return m_effectIcons; }
    int32_t GetFirstEffectRow() const { return m_nFirstEffectRow; }
    const int32_t* GetLevelUpList() const { return m_pLevelUpList; }
    bool IsLevelUpButtonShown() const { return m_bLevelUpShown; }
    const CResRef& GetShownPortrait() const { return m_cShownPortrait; }

    CGuiIconList m_list;
    CGuiTextButton m_levelUpButton;

private:
    // The page's fill; the creature is null when only a statistics record is shown.
    void Fill(const CQDCCreatureStats& a_stats, uint8_t a_nSections, CQDCCreature* a_pCreature);
    void SetLabel(int32_t a_nLabel, const CTavString& a_sText);
    void FillAbilities(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature);
    void FillExperience(const CQDCCreatureStats& a_stats, uint32_t a_nLimit);
    void ShowPortrait(const CResRef& a_cPortrait);
    void AddInfoRow(const CTavString& a_sText);
    void AddHeadingRow(int32_t a_nStrRef, const CTavString& a_sValue, const char* a_pHeadingEnd = "");
    void AddObjectRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature);
    void AddStatsRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature);
    void AddHandRows(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature, int32_t a_nHand);
    CTavString WeaponText(const CQDCCreatureStats& a_stats, CQDCCreature* a_pCreature, int32_t a_nHand) const;

    std::array<std::unique_ptr<CGuiLabel>, kLabelCount> m_labels;
    // The six ability pictures; each keeps the model that hangs on the page.
    std::array<std::unique_ptr<CGuiIcon>, 6> m_abilityIcons;
    std::array<CTavString, kLabelCount> m_texts;
    std::vector<std::unique_ptr<CSheetEffectIcon>> m_effectIcons;
    int32_t m_nFirstEffectRow = 0;
    const int32_t* m_pLevelUpList = nullptr;
    bool m_bLevelUpShown = false;
    CResRef m_cShownPortrait;
};
