/*
 * Gives a domain its starting values, with each spell slot at -1, and fetches its name text.
 */
#include "gamerules/qddomain.h"

#include "gamerules/gametalktable.h"

CQDDomain::CQDDomain()
    : m_nNameStrref(-1),
      m_nDescriptionStrref(-1),
      m_lstSpells{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1},
      m_nGrantedFeat(0xFFFF),
      m_bValid(1),
      m_nCastableFeat(0)
{
}

CTavString CQDDomain::GetNameText() const { return GameTalkTableText(m_nNameStrref); }
