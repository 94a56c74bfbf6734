/*
 * Builds a feat record with neutral defaults and turns its stored string references into text on
 * request.
 */
#include "gamerules/qdfeat.h"

#include "gamerules/gametalktable.h"

// The minimums start at 0, while feat and skill slots start at kNone. The master feat has its own
// marker, kNoMasterFeat, so a test for an empty slot must use the constant that belongs to that
// field.
CQDFeat::CQDFeat()
    : m_nNameStrref(-1),
      m_nDescriptionStrref(-1),
      m_nCategory(0),
      m_nMaxCR(0),
      m_bGainMultiple(0),
      m_bAllClassesCanUse(0),
      m_bTargetSelf(0),
      m_bHostileFeat(0),
      m_bReqAction(1),
      m_nMinAttackBonus(0),
      m_nMinSTR(0),
      m_nMinDEX(0),
      m_nMinINT(0),
      m_nMinWIS(0),
      m_nMinCON(0),
      m_nMinCHA(0),
      m_nMinSpellLevel(0),
      m_nRequiredFeats{kNone, kNone},
      m_lstOrPrereqFeats{kNone, kNone, kNone, kNone, kNone},
      m_nRequiredSkill(kNone),
      m_nMinRequiredSkillRank(0),
      m_nRequiredSkill2(kNone),
      m_nMinRequiredSkillRank2(0),
      m_nSuccessor(-1),
      m_nMasterFeat(kNoMasterFeat),
      m_nMinLevel(0),
      m_nMaxLevel(0),
      m_nMinLevelClass(255),
      m_nMinFortSave(0),
      m_nSpellId(-1),
      m_nUsesPerDay(0),
      m_bValid(1),
      m_bRequiresEpic(0)
{
}

CTavString CQDFeat::GetNameText() const { return GameTalkTableText(m_nNameStrref); }

CTavString CQDFeat::GetDescriptionText() const { return GameTalkTableText(m_nDescriptionStrref); }
