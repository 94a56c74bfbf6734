/*
 * Keeps the play options of a game and ties their section and key names to the fields that hold
 * them. kOptionRows pairs each name with a member pointer, and the constructor turns these into
 * plain addresses in m_lstOptions. FindOption searches that list and returns an entry number, with
 * 0 for an unknown name. The addresses point into the object itself, so a member-wise copy would
 * still refer to the fields of its source.
 */
#include "gamerules/qdplayoptions.h"

namespace play_options {

constexpr const char* kJoining = "JoiningRestrictions";
constexpr const char* kPlay = "PlayOptions";
constexpr const char* kReset = "ResetOption";
constexpr const char* kAutoSave = "AutoSave";

// Describes one option independently of any object. In the table below, kind 1 goes with on/off
// fields and kind 2 with numbers.
struct OptionRow {
    const char* m_pSection;
    const char* m_pKey;
    // A member pointer names a field without needing an object, which lets one constant table
    // serve all instances.
    int32_t CQDPlayOptions::*m_pField;
    int32_t m_nKind;
};

// Entries 1 to 49, in table order.
constexpr OptionRow kOptionRows[] = {
    {kJoining, "AllowLocal", &CQDPlayOptions::m_bAllowLocal, 1},
    {kJoining, "AllowServer", &CQDPlayOptions::m_bAllowServer, 1},
    {kJoining, "AllowVault", &CQDPlayOptions::m_bAllowVault, 1},
    {kJoining, "FixedParties", &CQDPlayOptions::m_bFixedParties, 1},
    {kJoining, "AllowFighter", &CQDPlayOptions::m_bAllowFighter, 1},
    {kJoining, "AllowBarbarian", &CQDPlayOptions::m_bAllowBarbarian, 1},
    {kJoining, "AllowRanger", &CQDPlayOptions::m_bAllowRanger, 1},
    {kJoining, "AllowPaladin", &CQDPlayOptions::m_bAllowPaladin, 1},
    {kJoining, "AllowWizard", &CQDPlayOptions::m_bAllowWizard, 1},
    {kJoining, "AllowSorcerer", &CQDPlayOptions::m_bAllowSorcerer, 1},
    {kJoining, "AllowCleric", &CQDPlayOptions::m_bAllowCleric, 1},
    {kJoining, "AllowDruid", &CQDPlayOptions::m_bAllowDruid, 1},
    {kJoining, "AllowRogue", &CQDPlayOptions::m_bAllowRogue, 1},
    {kJoining, "AllowBard", &CQDPlayOptions::m_bAllowBard, 1},
    {kJoining, "AllowMonk", &CQDPlayOptions::m_bAllowMonk, 1},
    {kJoining, "AllowHuman", &CQDPlayOptions::m_bAllowHuman, 1},
    {kJoining, "AllowElf", &CQDPlayOptions::m_bAllowElf, 1},
    {kJoining, "AllowDwarf", &CQDPlayOptions::m_bAllowDwarf, 1},
    {kJoining, "AllowGnome", &CQDPlayOptions::m_bAllowGnome, 1},
    {kJoining, "AllowHalfling", &CQDPlayOptions::m_bAllowHalfling, 1},
    {kJoining, "AllowHalfOrc", &CQDPlayOptions::m_bAllowHalfOrc, 1},
    {kJoining, "AllowHalfElf", &CQDPlayOptions::m_bAllowHalfElf, 1},
    {kJoining, "MaxPlayers", &CQDPlayOptions::m_nMaxPlayers, 2},
    {kJoining, "MaxParties", &CQDPlayOptions::m_nMaxParties, 2},
    {kJoining, "MaxItemPoints", &CQDPlayOptions::m_nMaxItemPoints, 2},
    {kJoining, "MaxStatTotal", &CQDPlayOptions::m_nMaxStatTotal, 2},
    {kJoining, "MinLevel", &CQDPlayOptions::m_nMinLevel, 2},
    {kJoining, "MaxLevel", &CQDPlayOptions::m_nMaxLevel, 2},
    {kPlay, "AllKillable", &CQDPlayOptions::m_bAllKillable, 1},
    {kPlay, "NonPartyKillable", &CQDPlayOptions::m_bNonPartyKillable, 1},
    {kPlay, "RequireResurrection", &CQDPlayOptions::m_bRequireResurrection, 1},
    {kPlay, "LoseStolenItems", &CQDPlayOptions::m_bLoseStolenItems, 1},
    {kPlay, "LoseItems", &CQDPlayOptions::m_bLoseItems, 1},
    {kPlay, "LoseExp", &CQDPlayOptions::m_bLoseExp, 1},
    {kPlay, "LoseGold", &CQDPlayOptions::m_bLoseGold, 1},
    {kPlay, "LoseGoldNum", &CQDPlayOptions::m_nLoseGoldNum, 2},
    {kPlay, "LoseExpNum", &CQDPlayOptions::m_nLoseExpNum, 2},
    {kPlay, "LoseItemsNum", &CQDPlayOptions::m_nLoseItemsNum, 2},
    {kReset, "OnVacant", &CQDPlayOptions::m_bOnVacant, 1},
    {kReset, "OnVictory", &CQDPlayOptions::m_bOnVictory, 1},
    {kReset, "OnFailure", &CQDPlayOptions::m_bOnFailure, 1},
    {kReset, "OnDeath", &CQDPlayOptions::m_bOnDeath, 1},
    {kReset, "OnPartyDeath", &CQDPlayOptions::m_bOnPartyDeath, 1},
    {kAutoSave, "AtIntervals", &CQDPlayOptions::m_bAtIntervals, 1},
    {kAutoSave, "AtSavePoints", &CQDPlayOptions::m_bAtSavePoints, 1},
    {kAutoSave, "OnPlayerChange", &CQDPlayOptions::m_bOnPlayerChange, 1},
    {kAutoSave, "Interval", &CQDPlayOptions::m_nInterval, 2},
    {kPlay, "GetPVP", &CQDPlayOptions::m_nPVPSetting, 2},
    {kPlay, "PauseAndPlay", &CQDPlayOptions::m_bPauseAndPlay, 1},
};
// Entry 0 has no row, so 49 rows go with a kOptionCount of 50. A new option needs a row and a
// higher count together. A row's position fixes its entry number, so a row inserted in the middle
// renumbers those after it.
static_assert(sizeof(kOptionRows) / sizeof(kOptionRows[0]) == CQDPlayOptions::kOptionCount - 1);

}  // namespace play_options

// Most options start at 0; the level limits, m_bAllowLocalChars, m_nPVPSetting, m_bPauseAndPlay,
// m_bSaveCharsInSaveGame and m_nDifficultyLevel get explicit defaults of their own. Fields without
// a row in kOptionRows, such as m_nDifficultyLevel, cannot be found by name.
CQDPlayOptions::CQDPlayOptions()
    : m_nLeadingValues{},
      m_bAllowLocal(0),
      m_bAllowServer(0),
      m_bAllowVault(0),
      m_bFixedParties(0),
      m_bAllowFighter(0),
      m_bAllowBarbarian(0),
      m_bAllowRanger(0),
      m_bAllowPaladin(0),
      m_bAllowWizard(0),
      m_bAllowSorcerer(0),
      m_bAllowCleric(0),
      m_bAllowDruid(0),
      m_bAllowRogue(0),
      m_bAllowBard(0),
      m_bAllowMonk(0),
      m_bAllowHuman(0),
      m_bAllowElf(0),
      m_bAllowDwarf(0),
      m_bAllowGnome(0),
      m_bAllowHalfling(0),
      m_bAllowHalfOrc(0),
      m_bAllowHalfElf(0),
      m_nMaxPlayers(0),
      m_nMaxParties(0),
      m_nMaxItemPoints(0),
      m_nMaxStatTotal(0),
      m_nMinLevel(1),
      m_nMaxLevel(20),
      m_bAllowLocalChars(1),
      m_bAllKillable(0),
      m_bNonPartyKillable(0),
      m_bRequireResurrection(0),
      m_bLoseStolenItems(0),
      m_bLoseItems(0),
      m_bLoseExp(0),
      m_bLoseGold(0),
      m_nLoseGoldNum(0),
      m_nLoseExpNum(0),
      m_nLoseItemsNum(0),
      m_nPVPSetting(kPVPParty),
      m_bPauseAndPlay(1),
      m_bOnePartyOnly(0),
      m_bEnforceLegalCharacters(0),
      m_bItemLevelRestrictions(0),
      m_bDisallowShouting(0),
      m_bShowDMJoinMessage(0),
      m_bBackupSavedCharacters(0),
      m_bAutoFailSaveOnOne(0),
      m_bValidateSpells(0),
      m_bExamineEffects(0),
      m_bExamineChallengeRating(0),
      m_bMaxHitPoints(0),
      m_bRestoreSpellUses(0),
      m_bResetEncounterSpawns(0),
      m_bHideHitPointsGained(0),
      m_nOtherSetting(0),
      m_bOnVacant(0),
      m_bOnVictory(0),
      m_bOnFailure(0),
      m_bOnDeath(0),
      m_bOnPartyDeath(0),
      m_bAtIntervals(0),
      m_bAtSavePoints(0),
      m_bOnPlayerChange(0),
      m_nInterval(0),
      m_bVaultCharsOnly(0),
      m_bSaveCharsInSaveGame(1),
      m_bSuppressBaseServervault(0),
      m_nGameRegion(0),
      m_nGameType(0),
      m_nTrailingValues{},
      m_nDifficultyLevel(2)
{
    // Entry 0 has a null field address, so a caller must check the result of FindOption before
    // writing through it.
    m_lstOptions[0] = {"Undefined", "UndefinedOption", nullptr, 0};
    for (int i = 1; i < kOptionCount; ++i) {
        // Entry 1 takes row 0 and entry 49 takes row 48.
        const play_options::OptionRow& l_row = play_options::kOptionRows[i - 1];
        m_lstOptions[i] = {l_row.m_pSection, l_row.m_pKey, &(this->*l_row.m_pField), l_row.m_nKind};
    }
}

// Section and key must both match: "OnDeath" under "ResetOption" gives 42, but under "PlayOptions"
// it gives 0. The search starts at 1, so the placeholder names of entry 0 are not matched.
int32_t CQDPlayOptions::FindOption(const CTavString& a_sSection, const CTavString& a_sKey) const
{
    for (int32_t i = 1; i < kOptionCount; ++i) {
        if (a_sSection == m_lstOptions[i].m_pSection && a_sKey == m_lstOptions[i].m_pKey) {
            return i;
        }
    }
    return 0;
}

// Stores the level limited to 0 to 4 and returns the stored value, which can differ from the
// argument: 7 gives 4 and -3 gives 0.
int32_t CQDPlayOptions::SetDifficultyLevel(int32_t a_nLevel, int32_t a_bSetPVP)
{
    m_nDifficultyLevel = a_nLevel < 0 ? 0 : (a_nLevel > 4 ? 4 : a_nLevel);
    // Only the value 1 touches the PVP setting. The limited level decides: 0 to 2 give kPVPNone, 3
    // and 4 give kPVPFull. Level 2 set this way therefore replaces the default kPVPParty.
    if (a_bSetPVP == 1) {
        m_nPVPSetting = m_nDifficultyLevel <= 2 ? kPVPNone : kPVPFull;
    }
    return m_nDifficultyLevel;
}
