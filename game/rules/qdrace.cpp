/*
 * Holds the record of one race, tests for its racial feats and turns its string references into
 * text. The constructor sets defaults, CQDRules::LoadRaces writes the fields, and LoadFeatTable
 * reads the feat list from a separate table.
 */
#include "gamerules/qdrace.h"

#include "gamerules/gametalktable.h"
#include "rulestable.h"

CQDRace::CQDRace()
    : m_nNameStrref(-1),
      m_nConverNameStrref(0),
      m_nConverNameLowerStrref(0),
      m_nNamePluralStrref(-1),
      m_nDescriptionStrref(-1),
      m_nBiographyStrref(-1),
      m_nSTRAdjust(0),
      m_nDEXAdjust(0),
      m_nINTAdjust(0),
      m_nCHAAdjust(0),
      m_nWISAdjust(0),
      m_nCONAdjust(0),
      m_nEndurance(0),
      m_nFavoredClass(255),
      m_bIsPlayerRace(0),
      m_nNumberOfRacialFeats(0),
      m_nAge(0),
      m_nDefaultAppearance(0)
{
}

void CQDRace::LoadFeatTable(const CTavString& a_sTable)
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load(a_sTable);
    m_pRacialFeats.reset();
    // The narrowed count is used for both the allocation and the loop, so they agree. A table
    // without rows leaves a null array and a count of 0.
    m_nNumberOfRacialFeats = static_cast<uint16_t>(RulesTable::Rows(*l_pTable));
    if (m_nNumberOfRacialFeats == 0) {
        return;
    }
    m_pRacialFeats = std::make_unique<uint16_t[]>(m_nNumberOfRacialFeats);
    for (int32_t l_nRow = 0; l_nRow < m_nNumberOfRacialFeats; ++l_nRow) {
        // A row without a FeatIndex stays 0 and still counts as an entry.
        m_pRacialFeats[l_nRow] = 0;
        RulesTable::IntIfPresentInto(*l_pTable, l_nRow, "FeatIndex", m_pRacialFeats[l_nRow]);
    }
}

int CQDRace::IsRacialFeat(uint16_t a_nFeat) const
{
    // The null test covers a race whose feat list was not loaded.
    for (uint16_t i = 0; i < m_nNumberOfRacialFeats && m_pRacialFeats != nullptr; ++i) {
        if (m_pRacialFeats[i] == a_nFeat) {
            return 1;
        }
    }
    return 0;
}

CTavString CQDRace::GetNameText() const { return GameTalkTableText(m_nNameStrref); }
CTavString CQDRace::GetDescriptionText() const { return GameTalkTableText(m_nDescriptionStrref); }
CTavString CQDRace::GetBiographyText() const { return GameTalkTableText(m_nBiographyStrref); }
CTavString CQDRace::GetConverNameText() const { return GameTalkTableText(m_nConverNameStrref); }
CTavString CQDRace::GetConverNameLowerText() const { return GameTalkTableText(m_nConverNameLowerStrref); }
