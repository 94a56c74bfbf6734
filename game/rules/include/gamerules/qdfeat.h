// CQDFeat: one row of the table "Feat"; the row number is the feat id. Rows whose "Feat" cell is
// empty are unused: their valid flag is 0 and the rules object answers null for them.
#pragma once

#include <cstdint>

#include "tavbase/resref.h"
#include "tavbase/tavstring.h"

class CQDFeat {
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr uint8_t kNoMasterFeat = 255;
    static constexpr int kOrPrereqFeats = 5;

    CQDFeat();

    // The talk-table texts of the name and the description.
    CTavString GetNameText() const;
    CTavString GetDescriptionText() const;

    int32_t m_nNameStrref;
    int32_t m_nDescriptionStrref;
    int32_t m_nCategory;
    int32_t m_nMaxCR;
    CResRef m_cIcon;
    // 1 only when the "GainMultiple" cell is exactly 1.
    int32_t m_bGainMultiple;
    int32_t m_bAllClassesCanUse;
    int32_t m_bTargetSelf;
    int32_t m_bHostileFeat;
    // Using the feat takes an action (a queued cast) rather than working at once.
    int32_t m_bReqAction;
    uint8_t m_nMinAttackBonus;
    uint8_t m_nMinSTR;
    uint8_t m_nMinDEX;
    uint8_t m_nMinINT;
    uint8_t m_nMinWIS;
    uint8_t m_nMinCON;
    uint8_t m_nMinCHA;
    uint8_t m_nMinSpellLevel;
    uint16_t m_nRequiredFeats[2];
    uint16_t m_lstOrPrereqFeats[kOrPrereqFeats];
    uint16_t m_nRequiredSkill;
    uint16_t m_nMinRequiredSkillRank;
    uint16_t m_nRequiredSkill2;
    uint16_t m_nMinRequiredSkillRank2;
    int32_t m_nSuccessor;
    // Row of "MasterFeats" that groups this feat; 255 for none.
    uint8_t m_nMasterFeat;
    uint8_t m_nMinLevel;
    uint8_t m_nMaxLevel;
    uint8_t m_nMinLevelClass;
    uint8_t m_nMinFortSave;
    int32_t m_nSpellId;
    uint8_t m_nUsesPerDay;
    int32_t m_bValid;
    int32_t m_bRequiresEpic;
};
