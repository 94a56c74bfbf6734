/*
 * A new skill has both text references at -1, and its name and description are looked up in the
 * game talk table at each call.
 */
#include "gamerules/qdskill.h"

#include "gamerules/gametalktable.h"

CQDSkill::CQDSkill()
    : m_nNameStrref(-1),
      m_nDescriptionStrref(-1),
      m_nCategory(0),
      m_nMaxCR(0),
      m_nKeyAbility(0),
      m_bHostileSkill(0),
      m_bUntrained(0),
      m_bArmorCheckPenalty(0),
      m_bAllClassesCanUse(1)
{
}

CTavString CQDSkill::GetNameText() const { return GameTalkTableText(m_nNameStrref); }

CTavString CQDSkill::GetDescriptionText() const { return GameTalkTableText(m_nDescriptionStrref); }
