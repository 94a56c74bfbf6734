/*
 * Supplies small game tables as pairs of file name and content: 2DA texts for spells, domains,
 * packages and companions, and a binary letter table for names. The tables refer to each other by
 * row number, since packages point at domains and at a spell preference table whose entries are
 * spell rows, so renumbering one means changing the others. ClassScreenTables gathers them all;
 * the letter table is built from weights that AppendTable turns into cumulative floats.
 */
#include "testsupport/classscreentables.h"

#include <bit>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

namespace qdv::test {

namespace class_screen_tables {

// The class columns hold the spell's level for that class. An empty cell, ****, differs from 0:
// Acid is a level 0 bard spell, while Missile has no bard level at all.
constexpr const char* kSpells = R"(2DA V2.0

    Label   Name  IconResRef  School  Bard  Cleric  Druid  Paladin  Ranger  Wiz_Sorc  Innate  SpellDesc
0   Acid    500   qdsp_acid   C       0     ****    ****   ****     ****    0         0       600
1   Bless   501   qdsp_bless  E       0     1       ****   ****     ****    0         1       601
2   Missile 502   qdsp_miss   V       ****  ****    ****   ****     ****    1         1       602
3   ProtEl  503   qdsp_prot   A       1     ****    ****   ****     ****    1         1       603
4   ProtFi  504   qdsp_prot   A       1     ****    ****   ****     ****    1         1       604
5   ProtCo  505   qdsp_prot   I       ****  ****    ****   ****     ****    1         1       605
6   Fire    506   qdsp_fire   V       ****  ****    ****   ****     ****    1         1       606
7   Turn    507   qdsp_turn   N       ****  ****    ****   ****     ****    1         1       600
8   Breath  508   qdsp_brea   T       1     ****    ****   ****     ****    1         1       601
9   Spit    509   qdsp_spit   D       0     ****    ****   ****     ****    1         1       602
10  Gaze    510   qdsp_gaze   E       0     ****    ****   ****     ****    2         2       603
11  Howl    511   qdsp_howl   C       2     ****    ****   ****     ****    2         2       604
)";

// The first spell id that belongs to the first expansion.
constexpr int kExpansionSpell = 415;

// Rows 12 to 414 are fillers with empty cells, so that the row labelled 415 also stands at
// position 415. That last row is a level 1 spell for bards and wizards.
std::string SpellTable()
{
    std::string l_sText = kSpells;
    for (int i = 12; i < kExpansionSpell; ++i) {
        l_sText += std::to_string(i) + "  Unused  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****  ****\n";
    }
    l_sText += std::to_string(kExpansionSpell) + "  Later  502  qdsp_miss  V  1  ****  ****  ****  ****  1  1  602\n";
    return l_sText;
}

// The rows differ in what they lack: row 1 has no name, rows 3 to 5 have no icon, row 4 has no
// granted feat, and row 5 names feat 9999.
constexpr const char* kDomains = R"(2DA V2.0

   Label   Name  Description  Icon     GrantedFeat  CastableFeat
0  Air     250   600          qdd_air  0            ****
1  Unused  ****  ****         ****     ****         ****
2  War     252   601          qdd_war  5            ****
3  Storm   250   602          ****     5            ****
4  Plain   252   603          ****     ****         ****
5  Odd     250   604          ****     9999         ****
)";

// The cleric's domains 2 and 4 are the War and Plain rows of kDomains. Wizard, sorcerer and bard
// share one spell preference table; fighter and cleric name none.
constexpr const char* kPackages = R"(2DA V2.0

   Label     ClassID  Attribute  SkillPref2DA    FeatPref2DA    SpellPref2DA     School  Domain1  Domain2
0  Fighter   4        STR        qd_pkskill_fig  qd_pkfeat_fig  ****             ****    ****     ****
1  Wizard    10       INT        qd_pkskill_gen  qd_pkfeat_gen  qd_fx_spellpref  1       ****     ****
2  Sorcerer  9        CHA        qd_pkskill_gen  qd_pkfeat_gen  qd_fx_spellpref  ****    ****     ****
3  Cleric    2        WIS        qd_pkskill_gen  qd_pkfeat_gen  ****             ****    2        4
4  Bard      1        CHA        qd_pkskill_gen  qd_pkfeat_gen  qd_fx_spellpref  ****    ****     ****
)";

// The indices are rows of kSpells, listed as Fire, Missile, ProtEl and not in row order.
constexpr const char* kSpellPreferences = R"(2DA V2.0

   Label    SpellIndex
0  Fire     6
1  Missile  2
2  ProtEl   3
)";

// Row 7 with the base "fam" gets name 507, description 600 + 7 % 6 = 601 and resource base
// "fam7_". The remainder keeps descriptions within 600 to 605.
std::string KindTable(int a_nRows, const char* a_pBase)
{
    std::string l_sText = "2DA V2.0\n\n   Label  STRREF  DESCRIPTION  BASERESREF\n";
    for (int i = 0; i < a_nRows; ++i) {
        l_sText += std::to_string(i) + "  Kind" + std::to_string(i) + "  " + std::to_string(500 + i) + "  " +
                   std::to_string(600 + i % 6) + "  " + a_pBase + std::to_string(i) + "_\n";
    }
    return l_sText;
}

using Weights = std::vector<float>;

void AppendU32(std::string& r_bytes, uint32_t a_nValue)
{
    // Lowest byte first, whatever the byte order of the machine running the test.
    for (int i = 0; i < 4; ++i) {
        r_bytes.push_back(static_cast<char>((a_nValue >> (8 * i)) & 0xff));
    }
}

// One table of cumulative probabilities, little-endian floats.
void AppendTable(std::string& r_bytes, const Weights& a_weights, int a_nLetters)
{
    // The weights are summed first so that any scale works and the running share ends at 1.
    // Weights of 1 for 'a' and 'e' sum to 2, so a to d get 0.5 and e to z get 1.0. Weights that
    // are not empty need at least a_nLetters values.
    float l_fSum = 0.0f;
    for (const float l_f : a_weights) {
        l_fSum += l_f;
    }
    float l_fRunning = 0.0f;
    for (int k = 0; k < a_nLetters; ++k) {
        if (!a_weights.empty()) {
            l_fRunning += a_weights[static_cast<size_t>(k)];
        }
        // A sum of 0, as with empty weights, writes zeros instead of dividing by zero.
        AppendU32(r_bytes, std::bit_cast<uint32_t>(l_fSum > 0.0f ? l_fRunning / l_fSum : 0.0f));
    }
}

// Accepts lower-case a to z only, because the letter minus 'a' is used as the index.
Weights OneOf(std::initializer_list<char> a_letters)
{
    Weights l_weights(26, 0.0f);
    for (const char l_c : a_letters) {
        l_weights[static_cast<size_t>(l_c - 'a')] = 1.0f;
    }
    return l_weights;
}

}  // namespace class_screen_tables

std::vector<std::pair<std::string, std::string>> ClassScreenTables()
{
    using namespace class_screen_tables;
    return {{"spells.2da", SpellTable()},
            {"domains.2da", kDomains},
            {"packages.2da", kPackages},
            {"qd_fx_spellpref.2da", kSpellPreferences},
            {"hen_familiar.2da", KindTable(11, "fam")},
            {"hen_companion.2da", KindTable(9, "com")},
            {"familiar.ltr", FixedNameLetterTable()}};
}

// The result is 9 bytes of header, then 3 + 26 * 3 + 26 * 26 * 3 = 2109 tables of 26 floats, 104
// bytes each, or 219345 bytes in all. The order of the appends is the file's layout.
std::string FixedNameLetterTable()
{
    using namespace class_screen_tables;
    // "LTR V1.0", the letter count, then the start, middle and end tables of single letters, of
    // letter pairs and of letter triples: "a" starts, "n" follows twice, "a" or "e" ends.
    constexpr int kLetters = 26;
    // Equal weights give a ramp that rises by 1/26 per letter.
    const Weights l_even(kLetters, 1.0f);
    std::string l_bytes = "LTR V1.0";
    l_bytes.push_back(static_cast<char>(kLetters));
    AppendTable(l_bytes, OneOf({'a'}), kLetters);
    AppendTable(l_bytes, l_even, kLetters);
    AppendTable(l_bytes, l_even, kLetters);
    for (int i = 0; i < kLetters; ++i) {
        AppendTable(l_bytes, OneOf({'n'}), kLetters);
        AppendTable(l_bytes, l_even, kLetters);
        AppendTable(l_bytes, l_even, kLetters);
    }
    for (int i = 0; i < kLetters; ++i) {
        for (int j = 0; j < kLetters; ++j) {
            AppendTable(l_bytes, OneOf({'n'}), kLetters);
            // Empty weights fill this table with zeros, unlike the even middle tables of single
            // letters and pairs.
            AppendTable(l_bytes, Weights(), kLetters);
            AppendTable(l_bytes, OneOf({'a', 'e'}), kLetters);
        }
    }
    return l_bytes;
}

}  // namespace qdv::test
