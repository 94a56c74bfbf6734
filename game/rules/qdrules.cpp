/*
 * Owns the rule tables of the game and offers the lookups and dice functions that go with them.
 * The constructor fills them through LoadAll, and ReloadAll frees them and loads them again.
 * GetFeat and GetDomain return null for an unusable index, the master feat getters return an empty
 * value, and GetDifficultySetting limits its arguments instead. Feat records stay at their table
 * row; SortFeats reorders only a separate index of feat numbers. The functions from RollDice
 * onwards read no table and work from their arguments, some with the random number generator.
 */
#include "gamerules/qdrules.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "gamerules/gametalktable.h"
#include "gamerules/qdbaseitem.h"
#include "gamerules/qdclass.h"
#include "gamerules/qddomain.h"
#include "gamerules/qdfeat.h"
#include "gamerules/qdrace.h"
#include "gamerules/qdskill.h"
#include "gamerules/qdspell.h"
#include "gamerules/qdtwodimarrays.h"
#include "platform/crtrand.h"

CQDRules* g_pRules = nullptr;

namespace qdrules_rolls {

// Sums, differences and products as 32-bit arithmetic gives them, without signed overflow, so
// that extreme arguments give the 32-bit results instead of undefined behaviour.
int32_t Add32(int32_t a_nA, int32_t a_nB)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a_nA) + static_cast<uint32_t>(a_nB));
}

int32_t Sub32(int32_t a_nA, int32_t a_nB)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a_nA) - static_cast<uint32_t>(a_nB));
}

int32_t Mul32(int32_t a_nA, int32_t a_nB)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a_nA) * static_cast<uint32_t>(a_nB));
}

// The runtime's pseudo-random number modulo n, with the C remainder's sign rules; 0 for n = 0,
// which a product that wrapped around can bring here.
int32_t Random(int32_t a_nModulo) { return a_nModulo != 0 ? qdv::CrtRand() % a_nModulo : 0; }

}  // namespace qdrules_rolls

// ---- Lifetime ----

CQDRules::CQDRules()
    : m_lstRanges{},
      m_lstExperienceTable{},
      m_nNumFeats(0),
      m_nNumFeatIndex(0),
      m_nNumMasterFeats(0),
      m_nNumClasses(0),
      m_nNumRaces(0),
      m_nNumSkills(0),
      m_nNumDomains(0),
      m_lstDifficultySettings{}
{
    // The first load leaves the feat index in table order; only ReloadAll asks for sorting by
    // display name.
    LoadAll(false);
}

CQDRules::~CQDRules()
{
    if (m_p2DArrays != nullptr) {
        m_p2DArrays->ClearTables();
        m_p2DArrays.reset();
    }
    UnloadAll();
}

void CQDRules::UnloadAll()
{
    // The tables are emptied but the object stays, and LoadAll fills the same one on a reload.
    if (m_p2DArrays != nullptr) {
        m_p2DArrays->ClearTables();
    }
    m_pBaseItemArray.reset();
    m_pSpellArray.reset();
    m_lstFeats.reset();
    m_pnFeatIndex.reset();
    m_lstClasses.reset();
    m_lstRaces.reset();
    m_lstSkills.reset();
    m_lstDomains.reset();
    m_lstMasterFeatNames.reset();
    m_lstMasterFeatDescriptions.reset();
    m_lstMasterFeatIcons.reset();
    // Zero counts make GetFeat, GetDomain and the master feat getters refuse all indices until the
    // next load.
    m_nNumFeats = 0;
    m_nNumFeatIndex = 0;
    m_nNumMasterFeats = 0;
    m_nNumClasses = 0;
    m_nNumRaces = 0;
    m_nNumSkills = 0;
    m_nNumDomains = 0;
}

void CQDRules::ReloadAll()
{
    UnloadAll();
    LoadAll(true);
}

// The order matters: SortFeats needs the index and master names that LoadFeats fills, and
// LoadClasses hands this partly loaded object to its classes.
void CQDRules::LoadAll(bool a_bSortFeats)
{
    LoadRanges();
    if (m_p2DArrays == nullptr) {
        m_p2DArrays = std::make_unique<CQDTwoDimArrays>();
    }
    m_p2DArrays->Load();
    m_pSpellArray = std::make_unique<CQDSpellArray>();
    m_pSpellArray->Load();
    LoadFeats();
    if (a_bSortFeats) {
        SortFeats();
    }
    m_pBaseItemArray = std::make_unique<CQDBaseItemArray>();
    m_pBaseItemArray->Load();
    LoadExperienceTable();
    LoadDomains();
    LoadSkills();
    LoadClasses();
    LoadRaces();
    LoadDifficultySettings();
}

CQDSRules::CQDSRules() = default;

CQDSRules::~CQDSRules() = default;

// ---- Table access ----

CQDFeat* CQDRules::GetFeat(uint16_t a_nFeat) const
{
    // A row without a name keeps its slot with m_bValid at 0, so null is possible even for an
    // index below the count.
    if (a_nFeat >= m_nNumFeats || m_lstFeats == nullptr || !m_lstFeats[a_nFeat].m_bValid) {
        return nullptr;
    }
    return &m_lstFeats[a_nFeat];
}

CQDDomain* CQDRules::GetDomain(uint16_t a_nDomain) const
{
    if (a_nDomain >= m_nNumDomains || m_lstDomains == nullptr || !m_lstDomains[a_nDomain].m_bValid) {
        return nullptr;
    }
    return &m_lstDomains[a_nDomain];
}

CTavString CQDRules::GetMasterFeatNameText(int8_t a_nIndex) const
{
    // The lower check matters because SortFeats casts a uint8_t to int8_t, which turns 200 into
    // -56.
    if (a_nIndex < 0 || a_nIndex >= m_nNumMasterFeats || m_lstMasterFeatNames == nullptr) {
        return CTavString();
    }
    return GameTalkTableText(m_lstMasterFeatNames[a_nIndex]);
}

CTavString CQDRules::GetMasterFeatDescriptionText(int8_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nNumMasterFeats || m_lstMasterFeatDescriptions == nullptr) {
        return CTavString();
    }
    return GameTalkTableText(m_lstMasterFeatDescriptions[a_nIndex]);
}

CResRef CQDRules::GetMasterFeatIcon(int8_t a_nIndex) const
{
    if (a_nIndex < 0 || a_nIndex >= m_nNumMasterFeats || m_lstMasterFeatIcons == nullptr) {
        return CResRef();
    }
    return m_lstMasterFeatIcons[a_nIndex];
}

uint8_t CQDRules::GetDifficultySetting(int32_t a_nSetting, int32_t a_nDifficulty) const
{
    // The difficulty comes from the server's options; a value out of range must not read past
    // the table.
    a_nSetting = std::clamp(a_nSetting, 0, kDifficultySettings - 1);
    a_nDifficulty = std::clamp(a_nDifficulty, 0, kDifficultyLevels - 1);
    return m_lstDifficultySettings[a_nDifficulty * kDifficultySettings + a_nSetting];
}

void CQDRules::SortFeats()
{
    if (m_pnFeatIndex == nullptr) {
        return;
    }
    // Display names are built once; the index holds used rows only, so every entry has one (an
    // entry that named no feat would sort with the empty name).
    std::vector<std::pair<CTavString, uint16_t>> l_entries;
    l_entries.reserve(m_nNumFeatIndex);
    for (uint16_t i = 0; i < m_nNumFeatIndex; ++i) {
        const uint16_t l_nFeat = m_pnFeatIndex[i];
        CTavString l_sName;
        if (const CQDFeat* l_pFeat = GetFeat(l_nFeat)) {
            l_sName = l_pFeat->GetNameText();
            if (l_pFeat->m_nMasterFeat != CQDFeat::kNoMasterFeat) {
                // The master name in front keeps feats of the same master together in the sorted
                // index.
                l_sName = GetMasterFeatNameText(static_cast<int8_t>(l_pFeat->m_nMasterFeat)) + l_sName;
            }
        }
        l_entries.emplace_back(std::move(l_sName), l_nFeat);
    }
    // Stable, so feats with equal names keep their earlier order.
    std::stable_sort(l_entries.begin(), l_entries.end(),
                     [](const auto& a_a, const auto& a_b) { return a_a.first < a_b.first; });
    for (uint16_t i = 0; i < m_nNumFeatIndex; ++i) {
        m_pnFeatIndex[i] = l_entries[i].second;
    }
}

// ---- Rule functions ----

uint16_t CQDRules::RollDice(uint8_t a_nNumDice, uint8_t a_nDieSize)
{
    if (a_nNumDice == 0 || a_nDieSize == 0) {
        return 0;
    }
    uint16_t l_nSum = 0;
    for (uint8_t i = 0; i < a_nNumDice; ++i) {
        // Each die gives 1 to a_nDieSize, so 3 dice of size 6 give 3 to 18. The largest sum, 255 *
        // 255 = 65025, still fits in 16 bits.
        l_nSum = static_cast<uint16_t>(l_nSum + qdv::CrtRand() % a_nDieSize + 1);
    }
    return l_nSum;
}

// Expects a single flag. A combination such as 3 reaches the default and gives 0, not the sum of
// its parts.
uint8_t CQDRules::GetMetaMagicAdjustment(uint8_t a_nMetaMagic)
{
    switch (a_nMetaMagic) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 3;
    case 8:
        return 4;
    case 16:
    case 32:
        return 1;
    default:
        return 0;
    }
}

int32_t CQDRules::AdjustRollByPercent(int32_t a_nRoll, int32_t a_nMaximum, int32_t a_bRaise, int32_t a_bLower,
                                      int32_t a_nPercent)
{
    using namespace qdrules_rolls;
    // Only the value 1 switches a mode on, and raising wins when both are 1.
    if (a_bRaise == 1) {
        if (a_nPercent == 0) {
            return a_nRoll;
        }
        // The percentage alone yields the maximum, as 100 does, so no random number is drawn.
        if (Mul32(a_nMaximum, a_nPercent) / 100 == a_nMaximum) {
            return a_nMaximum;
        }
        // The spread runs from the percentage up to 99. For roll 5, maximum 20 and 50 percent it
        // is 50 to 99, which adds 10 to 19, and the result is capped at 20.
        const int32_t l_nSpread = Add32(a_nPercent, Random(Sub32(100, a_nPercent)));
        const int32_t l_nRaised = Add32(a_nRoll, Mul32(a_nMaximum, l_nSpread) / 100);
        return l_nRaised >= a_nMaximum ? a_nMaximum : l_nRaised;
    }
    if (a_bLower == 1 && a_nPercent != 0) {
        if (a_nPercent < 100) {
            // Lowering by a fixed share: roll 15, maximum 20 and 75 percent take off 25 * 20 / 100
            // = 5 and give 10. Roll 3 would give -2 and is held at 1.
            const int32_t l_nLowered = Sub32(a_nRoll, Mul32(Sub32(100, a_nPercent), a_nMaximum) / 100);
            return l_nLowered >= 1 ? l_nLowered : 1;
        }
        if (a_nPercent == 100) {
            return a_nRoll;
        }
        // Above 100 percent the roll goes up in spite of a_bLower, and without a cap: 150 percent
        // of maximum 20 adds 0 to 9.
        return Add32(a_nRoll, Mul32(a_nMaximum, Random(Sub32(a_nPercent, 100))) / 100);
    }
    return a_nRoll;
}

// Gives the position of the highest set bit: 16 gives 4 and 6 gives 2. Both 0 and 1 give 0, so
// test for no flags beforehand.
int32_t CQDRules::GetFlagIndex(uint32_t a_nFlags)
{
    int32_t l_nIndex = 0;
    while (a_nFlags > 1) {
        a_nFlags >>= 1;
        ++l_nIndex;
    }
    return l_nIndex;
}

uint8_t CQDRules::GetFeatExpansion(uint16_t a_nFeat)
{
    if (a_nFeat >= 376 && a_nFeat <= 489) {
        return 1;
    }
    if (a_nFeat >= 490 && a_nFeat <= 1071) {
        switch (a_nFeat) {
        case 945:
        case 952:
        case 953:
        case 954:
        case 960:
        case 993:
        case 994:
        case 995:
            // Exceptions inside the second range: 944 gives 2, but 945 gives 0.
            return 0;
        default:
            return 2;
        }
    }
    return 0;
}

uint8_t CQDRules::GetSkillExpansion(uint16_t a_nSkill)
{
    if (a_nSkill >= 20 && a_nSkill <= 22) {
        return 1;
    }
    if (a_nSkill >= 23 && a_nSkill <= 26) {
        return 2;
    }
    return 0;
}

uint8_t CQDRules::GetSpellExpansion(uint32_t a_nSpell)
{
    // The second expansion's ranges first: 512-569 lies inside the first expansion's range.
    if ((a_nSpell >= 512 && a_nSpell <= 569) || (a_nSpell >= 622 && a_nSpell <= 628) ||
        (a_nSpell >= 636 && a_nSpell <= 802)) {
        return 2;
    }
    if (a_nSpell == 75) {
        return 1;
    }
    // What remains of this range after the test above includes 570 to 620; 621 falls through to 0.
    if (a_nSpell >= 414 && a_nSpell <= 620 && a_nSpell != 416 && a_nSpell != 424 && a_nSpell != 439) {
        return 1;
    }
    return 0;
}

uint8_t CQDRules::GetClassExpansion(uint8_t a_nClass)
{
    if (a_nClass >= 27 && a_nClass <= 31) {
        return 1;
    }
    if (a_nClass >= 32 && a_nClass <= 40) {
        return 2;
    }
    return 0;
}

uint8_t CQDRules::GetAssociateExpansion(uint8_t a_nAssociateType, int a_bAnimalCompanion)
{
    if (a_bAnimalCompanion) {
        // Types 9 and 10 count as expansion content only when the associate is not an animal
        // companion.
        return a_nAssociateType == 8 ? 1 : 0;
    }
    if (a_nAssociateType == 8 || a_nAssociateType == 9) {
        return 1;
    }
    return a_nAssociateType == 10 ? 2 : 0;
}

int CQDRules::IsArcaneClass(uint8_t a_nClass) { return (a_nClass == 1 || a_nClass == 9 || a_nClass == 10) ? 1 : 0; }
