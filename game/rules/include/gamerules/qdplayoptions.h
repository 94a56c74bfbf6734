// CQDPlayOptions: a server's play settings (who may join, what death costs, when the module
// resets and saves, player-versus-player, pause behaviour, difficulty) with the option table
// through which the server administration reads and changes settings by section and key.
//
// Option table (entry: section / keys / kind, 1 flag, 2 integer):
//    0      Undefined / UndefinedOption (no value, never found)
//    1-22   JoiningRestrictions / AllowLocal .. AllowHalfElf                        1
//   23-28   JoiningRestrictions / MaxPlayers MaxParties MaxItemPoints MaxStatTotal
//                                 MinLevel MaxLevel                                 2
//   29-35   PlayOptions / AllKillable .. LoseGold                                   1
//   36-38   PlayOptions / LoseGoldNum LoseExpNum LoseItemsNum                       2
//   39-43   ResetOption / OnVacant OnVictory OnFailure OnDeath OnPartyDeath         1
//   44-46   AutoSave / AtIntervals AtSavePoints OnPlayerChange                      1
//   47      AutoSave / Interval                                                     2
//   48      PlayOptions / GetPVP (0 none, 1 party, 2 full)                          2
//   49      PlayOptions / PauseAndPlay                                              1
// Each entry points at the field of its name in this record, so the record is not copied.
#pragma once

#include <cstdint>

#include "tavbase/tavstring.h"

struct CQDPlayOption {
    const char* m_pSection = nullptr;
    const char* m_pKey = nullptr;
    int32_t* m_pValue = nullptr;
    // 0 none, 1 flag, 2 integer.
    int32_t m_nKind = 0;
};

class CQDPlayOptions {
public:
    static constexpr int kOptionCount = 50;
    static constexpr int kJoinFlags = 22;
    static constexpr int kPlayFlags = 7;
    static constexpr int kResetFlags = 5;
    static constexpr int32_t kPVPNone = 0;
    static constexpr int32_t kPVPParty = 1;
    static constexpr int32_t kPVPFull = 2;

    CQDPlayOptions();
    CQDPlayOptions(const CQDPlayOptions&) = delete;
    CQDPlayOptions& operator=(const CQDPlayOptions&) = delete;

    // The index (1 to 49) of the first entry whose section and key equal the texts exactly; 0 when
    // none does.
    int32_t FindOption(const CTavString& a_sSection, const CTavString& a_sKey) const;
    // Stores the level clamped into 0..4 and answers it; with the flag 1, player-versus-player
    // follows it: none up to level 2, full from level 3.
    int32_t SetDifficultyLevel(int32_t a_nLevel, int32_t a_bSetPVP);

    int32_t m_nLeadingValues[2];
    CTavString m_sTexts[8];
    // The listed module's name, shown to server browsers.
    CTavString m_sModuleName;

    // JoiningRestrictions, in the order of the option table.
    int32_t m_bAllowLocal;
    int32_t m_bAllowServer;
    int32_t m_bAllowVault;
    int32_t m_bFixedParties;
    int32_t m_bAllowFighter;
    int32_t m_bAllowBarbarian;
    int32_t m_bAllowRanger;
    int32_t m_bAllowPaladin;
    int32_t m_bAllowWizard;
    int32_t m_bAllowSorcerer;
    int32_t m_bAllowCleric;
    int32_t m_bAllowDruid;
    int32_t m_bAllowRogue;
    int32_t m_bAllowBard;
    int32_t m_bAllowMonk;
    int32_t m_bAllowHuman;
    int32_t m_bAllowElf;
    int32_t m_bAllowDwarf;
    int32_t m_bAllowGnome;
    int32_t m_bAllowHalfling;
    int32_t m_bAllowHalfOrc;
    int32_t m_bAllowHalfElf;
    int32_t m_nMaxPlayers;
    int32_t m_nMaxParties;
    int32_t m_nMaxItemPoints;
    int32_t m_nMaxStatTotal;
    int32_t m_nMinLevel;
    int32_t m_nMaxLevel;
    // The player-ini setting "AllowLocalChars".
    int32_t m_bAllowLocalChars;

    // PlayOptions.
    int32_t m_bAllKillable;
    int32_t m_bNonPartyKillable;
    int32_t m_bRequireResurrection;
    int32_t m_bLoseStolenItems;
    int32_t m_bLoseItems;
    int32_t m_bLoseExp;
    int32_t m_bLoseGold;
    int32_t m_nLoseGoldNum;
    int32_t m_nLoseExpNum;
    int32_t m_nLoseItemsNum;
    int32_t m_nPVPSetting;
    int32_t m_bPauseAndPlay;

    // Settings the server's settings reader fills.
    int32_t m_bOnePartyOnly;
    int32_t m_bEnforceLegalCharacters;
    int32_t m_bItemLevelRestrictions;
    int32_t m_bDisallowShouting;
    int32_t m_bShowDMJoinMessage;
    int32_t m_bBackupSavedCharacters;
    int32_t m_bAutoFailSaveOnOne;
    int32_t m_bValidateSpells;
    int32_t m_bExamineEffects;
    int32_t m_bExamineChallengeRating;
    int32_t m_bMaxHitPoints;
    int32_t m_bRestoreSpellUses;
    int32_t m_bResetEncounterSpawns;
    int32_t m_bHideHitPointsGained;
    int32_t m_nOtherSetting;

    // ResetOption.
    int32_t m_bOnVacant;
    int32_t m_bOnVictory;
    int32_t m_bOnFailure;
    int32_t m_bOnDeath;
    int32_t m_bOnPartyDeath;

    // AutoSave.
    int32_t m_bAtIntervals;
    int32_t m_bAtSavePoints;
    int32_t m_bOnPlayerChange;
    int32_t m_nInterval;

    int32_t m_bVaultCharsOnly;
    int32_t m_bSaveCharsInSaveGame;
    int32_t m_bSuppressBaseServervault;
    int32_t m_nGameRegion;
    CTavString m_sServerDescription;
    int32_t m_nGameType;
    int32_t m_nTrailingValues[2];
    int32_t m_nDifficultyLevel;
    // The game client's HUD shows no pause indicator while this is 1.
    int32_t m_bPauseIndicatorDisabled = 0;

    CQDPlayOption m_lstOptions[kOptionCount];
};
