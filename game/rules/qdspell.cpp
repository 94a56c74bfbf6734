/*
 * Fills the spell list from the SPELLS table and answers questions about single spells.
 * CQDSpellArray::Load makes one CQDSpell per row and passes each to LoadRow, which turns text
 * cells into numbers through word lists and small decoders. The row number is the spell id, so
 * GetSpell is a bounds check followed by an array index. Until Load has run GetSpell gives null,
 * and a later Load frees the spells it handed out before. A level of 255 stands for no level at
 * all.
 */
#include "gamerules/qdspell.h"

#include "gamerules/gametalktable.h"
#include "rulestable.h"

namespace qdspell_load {

// One entry of a word list for ByWord. The word must be written in lower case, because the cell is
// lower-cased before the comparison and an entry with a capital could not match.
struct WordValue {
    const char* m_pWord;
    int32_t m_nValue;
};

// The value of a cell compared by word: the text lower-cased, then matched exactly; 0 for any
// other text.
template <size_t N>
int32_t ByWord(const CTavString& a_sCell, const WordValue (&a_words)[N])
{
    const CTavString l_sLower = a_sCell.LowerCase();
    for (const WordValue& l_word : a_words) {
        if (l_sLower == l_word.m_pWord) {
            return l_word.m_nValue;
        }
    }
    // 0 is the answer for an unknown word, so no list below uses 0 as the value of a real one.
    return 0;
}

constexpr WordValue kConjAnims[] = {{"hand", 1}, {"head", 2}};
// "point" and "touch" share the value 6, so the word cannot be recovered from the stored number.
constexpr WordValue kCastAnims[] = {{"out", 1},   {"self", 2},   {"up", 3},       {"area", 4},
                                    {"point", 6}, {"touch", 6}, {"attack", 7}, {"creature", 8}};
constexpr WordValue kProjTypes[] = {{"homing", 1}, {"ballistic", 2}, {"highballistic", 3}, {"accelerating", 5},
                                    {"spiral", 6}, {"linked", 7},    {"bounce", 8},        {"burst", 9},
                                    {"test", 50}};
constexpr WordValue kProjSpawnPoints[] = {{"hand", 1}, {"head", 2}};
constexpr WordValue kProjOrientations[] = {{"target", 1}, {"path", 2}};

// Only the first character decides, and only as a capital: "Evocation" would give 4 through its E,
// since V is the letter for 5, and a lower-case letter falls through to 0.
uint8_t SchoolOf(const CTavString& a_sCell)
{
    switch (a_sCell[0]) {
    case 'A':
        return 1;
    case 'C':
        return 2;
    case 'D':
        return 3;
    case 'E':
        return 4;
    case 'V':
        return 5;
    case 'I':
        return 6;
    case 'N':
        return 7;
    case 'T':
        return 8;
    default:
        return 0;
    }
}

// "hand", "head", or "monster" followed by a number n (cut to 0-9), which gives 3 + n.
uint8_t SpawnPointOf(const CTavString& a_sCell)
{
    const CTavString l_sLower = a_sCell.LowerCase();
    // The prefix is 7 characters long, so the number starts at index 7. "monster2" gives 5, while
    // "monster12" is cut to 9 and gives 12. The results run from 3 to 12 and cannot collide with 1
    // and 2 for "hand" and "head".
    if (l_sLower.Left(7) == "monster") {
        int32_t l_nNumber = l_sLower.SubString(7).AsINT();
        l_nNumber = l_nNumber < 0 ? 0 : (l_nNumber > 9 ? 9 : l_nNumber);
        return static_cast<uint8_t>(3 + l_nNumber);
    }
    return static_cast<uint8_t>(ByWord(a_sCell, kProjSpawnPoints));
}

CResRef ResRefCell(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)
{
    return CResRef(RulesTable::Text(a_table, a_nRow, a_pColumn));
}

// Collects the filled SubRadSpell columns in two passes: the first counts them so that the array
// can be sized exactly, the second copies the values. Gaps are closed up, so if only columns 1 and
// 3 are filled the array has two entries, with column 3 at index 1.
void LoadSubRadials(const C2DA& a_table, int32_t a_nRow, CQDSpell& r_spell)
{
    CTavString l_aColumns[CQDSpell::kSubRadialColumns];
    int l_nPresent = 0;
    int32_t l_nValue = 0;
    for (int i = 0; i < CQDSpell::kSubRadialColumns; ++i) {
        // Column names count from 1 while the loop counts from 0. They are kept in an array so
        // that the second pass can use them again.
        l_aColumns[i].Format("SubRadSpell%i", i + 1);
        if (RulesTable::IntIfPresent(a_table, a_nRow, l_aColumns[i].CStr(), l_nValue)) {
            ++l_nPresent;
        }
    }
    // Pointer and count are cleared together before the early return, so a row with no sub-spells
    // ends with a null array and a count of 0, which GetSubSpell relies on.
    r_spell.m_pSubRadialSpell.reset();
    r_spell.m_nSubRadialSpellCount = 0;
    if (l_nPresent == 0) {
        return;
    }
    r_spell.m_pSubRadialSpell = std::make_unique<int32_t[]>(l_nPresent);
    r_spell.m_nSubRadialSpellCount = static_cast<uint8_t>(l_nPresent);
    int l_nNext = 0;
    // The second condition stops the scan once the array is full, and also keeps the write within
    // the allocated size.
    for (int i = 0; i < CQDSpell::kSubRadialColumns && l_nNext < l_nPresent; ++i) {
        if (RulesTable::IntIfPresent(a_table, a_nRow, l_aColumns[i].CStr(), l_nValue)) {
            r_spell.m_pSubRadialSpell[l_nNext++] = l_nValue;
        }
    }
}

// Copies one table row into a spell. Optional cells follow one pattern: the default is stored
// first, then the IfPresent helper replaces it if the cell has a value.
void LoadRow(const C2DA& a_table, int32_t a_nRow, CQDSpell& r_spell)
{
    using namespace RulesTable;
    r_spell.m_nCategory = Int(a_table, a_nRow, "Category");
    // Turns a spell level into a caster level: an Innate cell of 1 gives 1, 3 gives 5 and 9 gives
    // 17. A cell of 0 gives -1.
    r_spell.m_nInnateCasterLevel = 2 * Int(a_table, a_nRow, "Innate") - 1;
    r_spell.SetLabel(Text(a_table, a_nRow, "Label"));
    r_spell.m_nName = Int(a_table, a_nRow, "Name");
    r_spell.m_nDescription = Int(a_table, a_nRow, "SpellDesc");
    r_spell.m_bUseConcentration = Int(a_table, a_nRow, "UseConcentration");
    r_spell.SetIcon(ResRefCell(a_table, a_nRow, "IconResRef"));
    r_spell.m_nSchool = SchoolOf(Text(a_table, a_nRow, "School"));
    r_spell.SetComponents(Text(a_table, a_nRow, "VS"));
    // Only the first character of the Range cell is kept.
    r_spell.SetRange(Text(a_table, a_nRow, "Range").Left(1));
    r_spell.m_nTargetType = static_cast<uint16_t>(Int(a_table, a_nRow, "TargetType"));
    r_spell.SetImpactScript(Text(a_table, a_nRow, "ImpactScript"));

    // Every level starts at 255, so a class with an empty column is told apart from one that gets
    // the spell at level 0.
    for (uint8_t& r_nLevel : r_spell.m_lstSpellLevel) {
        r_nLevel = 255;
    }
    IntIfPresentInto(a_table, a_nRow, "Bard", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_BARD]);
    IntIfPresentInto(a_table, a_nRow, "Cleric", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_CLERIC]);
    IntIfPresentInto(a_table, a_nRow, "Druid", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_DRUID]);
    IntIfPresentInto(a_table, a_nRow, "Paladin", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_PALADIN]);
    IntIfPresentInto(a_table, a_nRow, "Ranger", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_RANGER]);
    // One column serves both classes, so sorcerer and wizard end up with the same level for a
    // spell.
    IntIfPresentInto(a_table, a_nRow, "Wiz_Sorc", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_SORCERER]);
    IntIfPresentInto(a_table, a_nRow, "Wiz_Sorc", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_WIZARD]);
    IntIfPresentInto(a_table, a_nRow, "Innate", r_spell.m_lstSpellLevel[CQDSpell::LEVEL_INNATE]);

    r_spell.m_nConjureTime = Int(a_table, a_nRow, "ConjTime");
    r_spell.m_nConjAnimation = static_cast<uint16_t>(ByWord(Text(a_table, a_nRow, "ConjAnim"), kConjAnims));
    r_spell.SetConjSoundMale(ResRefCell(a_table, a_nRow, "ConjSoundMale"));
    r_spell.SetConjSoundFemale(ResRefCell(a_table, a_nRow, "ConjSoundFemale"));
    r_spell.SetConjSoundVFX(ResRefCell(a_table, a_nRow, "ConjSoundVFX"));
    r_spell.SetConjHeadVisual(ResRefCell(a_table, a_nRow, "ConjHeadVisual"));
    r_spell.SetConjHandVisual(ResRefCell(a_table, a_nRow, "ConjHandVisual"));
    r_spell.SetConjGrndVisual(ResRefCell(a_table, a_nRow, "ConjGrndVisual"));
    r_spell.m_nCastTime = Int(a_table, a_nRow, "CastTime");
    r_spell.m_nCastAnimation = static_cast<uint16_t>(ByWord(Text(a_table, a_nRow, "CastAnim"), kCastAnims));
    r_spell.SetCastHeadVisual(ResRefCell(a_table, a_nRow, "CastHeadVisual"));
    r_spell.SetCastHandVisual(ResRefCell(a_table, a_nRow, "CastHandVisual"));
    r_spell.SetCastSound(ResRefCell(a_table, a_nRow, "CastSound"));
    r_spell.SetCastGrndVisual(ResRefCell(a_table, a_nRow, "CastGrndVisual"));

    LoadSubRadials(a_table, a_nRow, r_spell);

    // A spell without a Master cell is its own master. The counterspells below use -1 for none,
    // since 0 is a valid row.
    r_spell.m_nMasterSpell = a_nRow;
    IntIfPresent(a_table, a_nRow, "Master", r_spell.m_nMasterSpell);
    r_spell.m_nCounterSpell1 = -1;
    IntIfPresent(a_table, a_nRow, "Counter1", r_spell.m_nCounterSpell1);
    r_spell.m_nCounterSpell2 = -1;
    IntIfPresent(a_table, a_nRow, "Counter2", r_spell.m_nCounterSpell2);

    r_spell.m_nProjectile = Int(a_table, a_nRow, "Proj");
    // With a Proj cell of 0 the projectile columns are not read, and model, type and sound get the
    // same values as in the constructor. Spawn point and orientation are not written here, so in a
    // spell newly made by Load they stay 0.
    if (r_spell.m_nProjectile == 0) {
        r_spell.SetProjectileModel(CResRef("sp_sumfire"));
        r_spell.m_nProjectileType = 1;
        r_spell.SetProjectileSound(CResRef("amb_e14"));
    } else {
        r_spell.SetProjectileModel(ResRefCell(a_table, a_nRow, "ProjModel"));
        r_spell.m_nProjectileType = ByWord(Text(a_table, a_nRow, "ProjType"), kProjTypes);
        r_spell.m_nProjectileSpawnPoint = SpawnPointOf(Text(a_table, a_nRow, "ProjSpwnPoint"));
        r_spell.SetProjectileSound(ResRefCell(a_table, a_nRow, "ProjSound"));
        r_spell.m_nProjectileOrientation =
            static_cast<uint8_t>(ByWord(Text(a_table, a_nRow, "ProjOrientation"), kProjOrientations));
    }

    r_spell.m_nUserType = static_cast<uint8_t>(Int(a_table, a_nRow, "UserType"));
    r_spell.m_bSpontaneouslyCast = Int(a_table, a_nRow, "SpontaneouslyCast");
    r_spell.m_nAllowedMetamagic = static_cast<uint8_t>(Int(a_table, a_nRow, "MetaMagic"));
    r_spell.m_nAltMessage = Int(a_table, a_nRow, "AltMessage");
    // Any nonzero cell becomes 1 here, whereas the other flags of the row keep the number found in
    // the cell.
    r_spell.m_bHostile = Int(a_table, a_nRow, "HostileSetting") != 0 ? 1 : 0;
    r_spell.m_nFeatId = Int(a_table, a_nRow, "FeatID");
    r_spell.m_bHasProjectile = Int(a_table, a_nRow, "HasProjectile");
}

}  // namespace qdspell_load

// ---- CQDSpell ----

CQDSpell::CQDSpell()
    : m_nName(0),
      m_nDescription(0),
      m_nSchool(0),
      m_nTargetType(0),
      m_sImpactScript("default"),
      m_lstSpellLevel{255, 255, 255, 255, 255, 255, 255, 255},
      m_nConjureTime(3000),
      m_nConjAnimation(0),
      m_cConjSoundMale("amb_e08b"),
      m_cConjSoundFemale("amb_e09a"),
      m_nCastAnimation(0),
      m_nCastTime(0),
      m_nProjectile(0),
      m_cProjectileModel("sp_sumfire"),
      m_nProjectileType(1),
      m_nProjectileSpawnPoint(0),
      m_cProjectileSound("amb_e14"),
      m_nProjectileOrientation(0),
      m_nCategory(0),
      m_nInnateCasterLevel(0),
      m_nSubRadialSpellCount(0),
      m_bUseConcentration(1),
      m_nMasterSpell(-1),
      m_nCounterSpell1(-1),
      m_nCounterSpell2(-1),
      m_nUserType(0),
      m_bSpontaneouslyCast(0),
      m_nAllowedMetamagic(0),
      m_nAltMessage(0),
      m_bHostile(0),
      m_nFeatId(0),
      m_bHasProjectile(1)
{
}

CQDSpell::~CQDSpell() = default;

// Maps a class id to its slot in the level list. Ids 0, 4, 5 and 8 have no slot and give 255,
// while each id above 10 gets the innate level. For example, 9 reads the sorcerer slot and 11 the
// innate one.
uint8_t CQDSpell::GetSpellLevel(uint8_t a_nClassId) const
{
    switch (a_nClassId) {
    case 1:
        return m_lstSpellLevel[LEVEL_BARD];
    case 2:
        return m_lstSpellLevel[LEVEL_CLERIC];
    case 3:
        return m_lstSpellLevel[LEVEL_DRUID];
    case 6:
        return m_lstSpellLevel[LEVEL_PALADIN];
    case 7:
        return m_lstSpellLevel[LEVEL_RANGER];
    case 9:
        return m_lstSpellLevel[LEVEL_SORCERER];
    case 10:
        return m_lstSpellLevel[LEVEL_WIZARD];
    default:
        return a_nClassId > 10 ? m_lstSpellLevel[LEVEL_INNATE] : 255;
    }
}

// Find returns a position, so a letter in first place gives 0. The test is therefore >= 0 and not
// > 0.
int CQDSpell::HasVerbalComponent() const { return m_sComponents.Find('v') >= 0 ? 1 : 0; }

int CQDSpell::HasSomaticComponent() const { return m_sComponents.Find('s') >= 0 ? 1 : 0; }

// The index counts filled columns, not column numbers, because LoadSubRadials closes the gaps. An
// index at or past the count gives -1 without touching the array, which is null if the count is 0.
int32_t CQDSpell::GetSubSpell(uint8_t a_nIndex) const
{
    return a_nIndex < m_nSubRadialSpellCount ? m_pSubRadialSpell[a_nIndex] : -1;
}

CTavString CQDSpell::GetNameText() const { return GameTalkTableText(m_nName); }

// ---- CQDSpellArray ----

CQDSpellArray::CQDSpellArray() : m_nNumSpells(0) {}

CQDSpellArray::~CQDSpellArray()
{
    m_pSpells.reset();
    m_nNumSpells = 0;
}

// Replaces the whole list. The old array is freed before the new one is built, so pointers from
// GetSpell must not be kept across this call.
void CQDSpellArray::Load()
{
    std::unique_ptr<C2DA> l_pTable = RulesTable::Load("SPELLS");
    m_pSpells.reset();
    m_nNumSpells = RulesTable::Rows(*l_pTable);
    // An empty table leaves the array null and the count 0, and GetSpell then answers null for
    // every id.
    if (m_nNumSpells == 0) {
        return;
    }
    m_pSpells = std::make_unique<CQDSpell[]>(static_cast<size_t>(m_nNumSpells));
    for (int32_t l_nRow = 0; l_nRow < m_nNumSpells; ++l_nRow) {
        qdspell_load::LoadRow(*l_pTable, l_nRow, m_pSpells[l_nRow]);
    }
}

// The pointer stays owned by the array. Valid ids run from 0 to the row count less one; others,
// including negative ones such as the -1 stored for a missing counterspell, give null.
CQDSpell* CQDSpellArray::GetSpell(int32_t a_nSpellId) const
{
    if (m_pSpells == nullptr || a_nSpellId < 0 || a_nSpellId >= m_nNumSpells) {
        return nullptr;
    }
    return &m_pSpells[a_nSpellId];
}
