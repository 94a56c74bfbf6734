/*
 * Tests the random name generator on letter tables built in memory, so that the names it may
 * produce are known beforehand. A LetterTable holds plain weights, BuildLtr turns them into the
 * bytes of an .ltr file, and the NameGen fixture stores those in the override directory and
 * publishes them to the resource manager. CQDNameGen then loads tables by race and kind.
 * DrawCounter sits between the generator and the random sequence, so limits on its effort are
 * checked by counting draws.
 */
#include "tavbase/qdnamegen.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/crtrand.h"
#include "testsupport/resfixture.h"
#include "testsupport/bytes.h"

namespace qdnamegen_test {

using Weights = std::vector<float>;
using TableFn = std::function<Weights(int a_nFirst, int a_nSecond)>;

// The tables of a letter table fixture, as weights per letter (turned into cumulative tables when
// written). Tables left empty are written as all zeros.
struct LetterTable {
    // 26 for a to z, or 28 when the apostrophe and the hyphen follow at indexes 26 and 27.
    int m_nLetters = 26;
    Weights m_singleStart;
    // Called with the first letter and -1, since a table for pairs depends on one earlier letter
    // only. The triple functions receive both earlier letters.
    TableFn m_doubleStart;
    TableFn m_tripleStart;
    TableFn m_tripleMiddle;
    TableFn m_tripleEnd;
};

// With all the weight on one letter, any draw that gives a letter gives this one, which makes a
// name predictable.
Weights OneHot(int a_nLetters, int a_nIndex)
{
    Weights l_weights(static_cast<size_t>(a_nLetters), 0.0f);
    l_weights[static_cast<size_t>(a_nIndex)] = 1.0f;
    return l_weights;
}

// Equal weights for a-z (and the apostrophe and hyphen with a_fExtra each when present).
Weights Even(int a_nLetters, float a_fExtra = 0.0f)
{
    Weights l_weights(static_cast<size_t>(a_nLetters), 1.0f);
    for (int k = 26; k < a_nLetters; ++k) {
        l_weights[static_cast<size_t>(k)] = a_fExtra;
    }
    return l_weights;
}

// Cumulative entries scaled to a_fTotal (the probability that some letter is chosen at all).
void AppendTable(std::string& r_bytes, const Weights& a_weights, int a_nLetters, float a_fTotal = 1.0f)
{
    // Weights 1, 1 and 2 with a total of 1 become 0.25, 0.5 and 1. With a total of 0.35 the last
    // entry is 0.35, and a draw above it chooses no letter.
    float l_fSum = 0.0f;
    for (float l_f : a_weights) {
        l_fSum += l_f;
    }
    float l_fRunning = 0.0f;
    for (int k = 0; k < a_nLetters; ++k) {
        if (!a_weights.empty()) {
            l_fRunning += a_weights[static_cast<size_t>(k)];
        }
        // An empty or all-zero table is written as zeros, which also avoids dividing by a sum of
        // 0.
        const float l_fEntry = l_fSum > 0.0f ? a_fTotal * l_fRunning / l_fSum : 0.0f;
        qdv::test::AppendU32(r_bytes, std::bit_cast<uint32_t>(l_fEntry));
    }
}

// The file holds a header, three tables for single letters, three per first letter and three per
// pair of letters. That order is fixed, as nothing in the file marks where a table begins. Single
// and double tables that no test varies are filled evenly.
std::string BuildLtr(const LetterTable& a_table, float a_fEndTotal = 1.0f)
{
    const int N = a_table.m_nLetters;
    std::string l_bytes = "LTR V1.0";
    // The letter count is one byte at offset 8, right behind the eight characters of the header.
    l_bytes.push_back(static_cast<char>(N));
    AppendTable(l_bytes, a_table.m_singleStart, N);
    AppendTable(l_bytes, Even(N), N);
    AppendTable(l_bytes, Even(N), N);
    for (int i = 0; i < N; ++i) {
        AppendTable(l_bytes, a_table.m_doubleStart ? a_table.m_doubleStart(i, -1) : Weights(), N);
        AppendTable(l_bytes, Even(N), N);
        AppendTable(l_bytes, Even(N), N);
    }
    for (int i = 0; i < N; ++i) {
        for (int j = 0; j < N; ++j) {
            AppendTable(l_bytes, a_table.m_tripleStart ? a_table.m_tripleStart(i, j) : Weights(), N);
            AppendTable(l_bytes, a_table.m_tripleMiddle ? a_table.m_tripleMiddle(i, j) : Weights(), N);
            AppendTable(l_bytes, a_table.m_tripleEnd ? a_table.m_tripleEnd(i, j) : Weights(), N, a_fEndTotal);
        }
    }
    return l_bytes;
}

// A table whose names all begin with one letter and then run on evenly, ending after about three
// letters past the length where endings may start.
std::string OrdinaryLtr(int a_nFirstLetter, int a_nLetters = 26, float a_fExtra = 0.0f)
{
    LetterTable l_table;
    l_table.m_nLetters = a_nLetters;
    l_table.m_singleStart = OneHot(a_nLetters, a_nFirstLetter);
    l_table.m_doubleStart = [=](int, int) { return Even(a_nLetters); };
    l_table.m_tripleStart = [=](int, int) { return Even(a_nLetters); };
    l_table.m_tripleMiddle = [=](int, int) { return Even(a_nLetters, a_fExtra); };
    l_table.m_tripleEnd = [=](int, int) { return Even(a_nLetters); };
    // An ending letter comes up with a chance of 0.35 per try, or about once in 2.9 tries.
    return BuildLtr(l_table, 0.35f);
}

// Names "Anna" or "Anne" only.
std::string AnnaLtr()
{
    // The start tables force a, n, n and the end table splits evenly between a and e. The middle
    // table stays empty, so no letter can be put in between and the name has to end at four.
    LetterTable l_table;
    l_table.m_singleStart = OneHot(26, 'a' - 'a');
    l_table.m_doubleStart = [](int, int) { return OneHot(26, 'n' - 'a'); };
    l_table.m_tripleStart = [](int, int) { return OneHot(26, 'n' - 'a'); };
    l_table.m_tripleEnd = [](int, int) {
        Weights l_weights(26, 0.0f);
        l_weights['a' - 'a'] = 1.0f;
        l_weights['e' - 'a'] = 1.0f;
        return l_weights;
    };
    return BuildLtr(l_table);
}

// Counts the draws while keeping the built-in sequence, so that a test bounds the generator's
// attempts by its draws instead of by a clock.
class DrawCounter : public qdv::CrtRandSource {
public:
    // Registers its own address as the random source, which is why it cannot be copied. The
    // destructor returns to the built-in sequence, so a counter must not outlive its test.
    DrawCounter() { qdv::SetCrtRandSource(this); }
    ~DrawCounter() override { qdv::SetCrtRandSource(nullptr); }
    DrawCounter(const DrawCounter&) = delete;
    DrawCounter& operator=(const DrawCounter&) = delete;
    int Next() override
    {
        ++m_nDraws;
        return qdv::CrtRandBuiltIn();
    }
    int64_t m_nDraws = 0;
};

// The most draws one fresh start may take: three for the first letters, then at most three a
// step, over at most 60 letters appended, 100 backtracks each allowing one more letter, and the
// step that gives up.
constexpr int64_t kDrawsPerStart = 3 + 3 * (60 + 100 + 100 + 1);
// The most draws a name request may take when every start runs to its end.
constexpr int64_t kDrawsPerRequest = CQDNameGen::kMaxStarts * kDrawsPerStart + 1;

// Accepts 3 to 63 characters: a capital first, and after it lower-case letters, apostrophes or
// hyphens.
bool IsNameText(const std::string& a_sName)
{
    if (a_sName.size() < 3 || a_sName.size() > 63 || a_sName[0] < 'A' || a_sName[0] > 'Z') {
        return false;
    }
    for (size_t i = 1; i < a_sName.size(); ++i) {
        const char l_c = a_sName[i];
        if (!((l_c >= 'a' && l_c <= 'z') || l_c == '\'' || l_c == '-')) {
            return false;
        }
    }
    return true;
}

class NameGen : public qdv::test::ResFixture {
protected:
    void SetUp() override
    {
        ResFixture::SetUp();
        ASSERT_TRUE(m_install.MakeDir("override"));
        // A fixed seed makes each test draw the same numbers on each run, so a failure can be
        // repeated.
        qdv::CrtSrand(12345);
    }
    void WriteLoose(const std::string& a_sFileName, const std::string& a_bytes)
    {
        ASSERT_TRUE(m_install.WriteFile("override/" + a_sFileName, a_bytes));
    }
    // Call this after the files are written. Files added or changed later need
    // UpdateResourceDirectory, as the name filter test shows.
    void Publish() { ASSERT_EQ(ResMan().AddResourceDirectory("OVERRIDE:"), 1); }
};

// Every table of a fixture set, each with its own first letter so the name shows the table.
struct TableName {
    const char* m_pName;
    char m_cFirst;
};
// Twenty tables take the letters A to T, and no letter is used twice.
const TableName kTables[] = {
    {"dwarfm", 'A'},   {"dwarff", 'B'},   {"dwarfl", 'C'},    {"elfm", 'D'},     {"elff", 'E'},
    {"elfl", 'F'},     {"gnomem", 'G'},   {"gnomef", 'H'},    {"gnomel", 'I'},   {"halflingm", 'J'},
    {"halflingf", 'K'}, {"halflingl", 'L'}, {"halforcm", 'M'}, {"halforcf", 'N'}, {"halforcl", 'O'},
    {"humanm", 'P'},   {"humanf", 'Q'},   {"humanl", 'R'},    {"familiar", 'S'}, {"animal", 'T'},
};

char FirstLetterOf(const char* a_pTable)
{
    for (const TableName& l_table : kTables) {
        if (std::string(l_table.m_pName) == a_pTable) {
            return l_table.m_cFirst;
        }
    }
    // A well-formed name cannot begin with a question mark, so a table missing from the list makes
    // the comparison fail.
    return '?';
}

TEST_F(NameGen, EveryRaceAndKindUsesItsTableAndGivesWellFormedNamesQuickly)
{
    for (const TableName& l_table : kTables) {
        WriteLoose(std::string(l_table.m_pName) + ".ltr", OrdinaryLtr(l_table.m_cFirst - 'A'));
    }
    Publish();

    struct Request {
        int m_nRace;
        int m_nKind;
        const char* m_pTable;
    };
    // Races -2 and -1 have one table each whatever the kind, even 7. Race 4 is left out because
    // its table is chosen at random.
    const Request l_aRequests[] = {
        {0, 0, "dwarfm"},     {0, 1, "dwarff"},     {0, 2, "dwarfl"},    {1, 0, "elfm"},      {1, 1, "elff"},
        {1, 2, "elfl"},       {2, 0, "gnomem"},     {2, 1, "gnomef"},    {2, 2, "gnomel"},    {3, 0, "halflingm"},
        {3, 1, "halflingf"},  {3, 2, "halflingl"},  {5, 0, "halforcm"},  {5, 1, "halforcf"},  {5, 2, "halforcl"},
        {6, 0, "humanm"},     {6, 1, "humanf"},     {6, 2, "humanl"},    {-2, 0, "familiar"}, {-2, 7, "familiar"},
        {-1, 0, "animal"},    {-1, 2, "animal"},
    };
    CQDNameGen l_gen;
    DrawCounter l_counter;
    for (const Request& l_request : l_aRequests) {
        for (int i = 0; i < 20; ++i) {
            // Reset for each name, so the limit below applies to one request and not to the sum.
            l_counter.m_nDraws = 0;
            const std::string l_sName = l_gen.GetRandomName(l_request.m_nRace, l_request.m_nKind).CStr();
            ASSERT_TRUE(IsNameText(l_sName)) << l_request.m_pTable << ": \"" << l_sName << "\"";
            EXPECT_EQ(l_sName[0], FirstLetterOf(l_request.m_pTable)) << l_request.m_pTable << ": " << l_sName;
            // An ordinary table ends a name long before one start could run out.
            EXPECT_LT(l_counter.m_nDraws, kDrawsPerStart) << l_request.m_pTable << ": " << l_sName;
        }
    }

    // Race 4 is elf or human, drawn when the table is loaded.
    std::set<char> l_seen;
    // A new generator each time forces the table to be loaded, and so chosen, again. Forty tries
    // are enough for both choices to appear.
    for (int i = 0; i < 40; ++i) {
        CQDNameGen l_fresh;
        l_seen.insert(l_fresh.GetRandomName(4, 1).CStr()[0]);
    }
    EXPECT_EQ(l_seen, (std::set<char>{FirstLetterOf("elff"), FirstLetterOf("humanf")}));
}

// Each request that cannot be met returns an empty name and leaves m_bLoaded false. The valid one
// at the end shows that the same generator still works afterwards.
TEST_F(NameGen, UnknownRaceOrKindOrMissingTableGivesTheEmptyName)
{
    WriteLoose("humanf.ltr", OrdinaryLtr(0));
    Publish();
    CQDNameGen l_gen;
    EXPECT_TRUE(l_gen.GetRandomName(0, 3).IsEmpty());
    EXPECT_TRUE(l_gen.GetRandomName(6, -1).IsEmpty());
    EXPECT_TRUE(l_gen.GetRandomName(7, 0).IsEmpty());
    EXPECT_TRUE(l_gen.GetRandomName(-3, 0).IsEmpty());
    EXPECT_TRUE(l_gen.GetRandomName(0, 0).IsEmpty());  // no dwarfm table
    EXPECT_FALSE(l_gen.m_bLoaded);
    EXPECT_FALSE(l_gen.GetRandomName(6, 1).IsEmpty());
    EXPECT_TRUE(l_gen.m_bLoaded);
    // GenerateName draws from the table already loaded, without a race or kind. This table's names
    // begin with A.
    EXPECT_TRUE(l_gen.GenerateName().CStr()[0] == 'A');
}

// Asking for the same table twice must not add a demand, changing tables must release the old one,
// and destroying the generator must release the last.
TEST_F(NameGen, TheGeneratorHoldsOneDemandOfItsCurrentTable)
{
    WriteLoose("humanf.ltr", OrdinaryLtr(0));
    WriteLoose("elfm.ltr", OrdinaryLtr(1));
    Publish();
    auto l_pGen = std::make_unique<CQDNameGen>();
    l_pGen->GetRandomName(6, 1);
    CResLTR* l_pHuman = l_pGen->m_pRes;
    ASSERT_NE(l_pHuman, nullptr);
    EXPECT_EQ(l_pHuman->GetDemands(), 1);
    l_pGen->GetRandomName(6, 1);
    EXPECT_EQ(l_pHuman->GetDemands(), 1);
    EXPECT_EQ(l_pGen->m_pRes, l_pHuman);
    // Holding the human table ourselves keeps the object alive to look at.
    CResHelper<CResLTR, TAV_RESTYPE_LTR> l_watch;
    // The helper refers to the table without demanding it, so the count can still fall to 0 below.
    l_watch.SetResRef("humanf");
    ASSERT_EQ(l_watch.m_pRes, l_pHuman);
    l_pGen->GetRandomName(1, 0);
    EXPECT_EQ(l_pHuman->GetDemands(), 0);
    CResLTR* l_pElf = l_pGen->m_pRes;
    EXPECT_EQ(l_pElf->GetDemands(), 1);
    l_pGen->GetRandomName(6, 1);
    EXPECT_EQ(l_pHuman->GetDemands(), 1);
    l_pGen.reset();
    EXPECT_EQ(l_pHuman->GetDemands(), 0);
}

TEST_F(NameGen, FilteredNamesAreNeverReturnedAndAFullFilterEndsInTheEmptyName)
{
    WriteLoose("humanf.ltr", AnnaLtr());
    Publish();
    CQDNameGen l_gen;
    std::set<std::string> l_names;
    for (int i = 0; i < 40; ++i) {
        l_names.insert(l_gen.GetRandomName(6, 1).CStr());
    }
    EXPECT_EQ(l_names, (std::set<std::string>{"Anna", "Anne"}));

    // The filter ignores case: "ANNA" removes "Anna" and leaves "Anne" as the one possible name.
    // The same generator obeys the new filter, so it does not depend on a fresh table load.
    WriteLoose("namefilter.2da", "2DA V2.0\n\n   Name\n0  Bob\n1  ANNA\n");
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(std::string(l_gen.GetRandomName(6, 1).CStr()), "Anne");
    }

    // With both names filtered no attempt can succeed. The draw count shows that the generator did
    // try and that it stopped within its limit.
    WriteLoose("namefilter.2da", "2DA V2.0\n\n   Name\n0  anne\n1  ANNA\n");
    ASSERT_EQ(ResMan().UpdateResourceDirectory("OVERRIDE:"), 1);
    DrawCounter l_counter;
    EXPECT_TRUE(l_gen.GetRandomName(6, 1).IsEmpty());
    EXPECT_GT(l_counter.m_nDraws, 0);
    EXPECT_LE(l_counter.m_nDraws, kDrawsPerRequest);
}

TEST_F(NameGen, ATableThatNeverEndsANameGivesUpInsteadOfLooping)
{
    // Names start a, b, c and go on with d for ever, because the end table is left empty and
    // offers no last letter.
    LetterTable l_table;
    l_table.m_singleStart = OneHot(26, 0);
    l_table.m_doubleStart = [](int, int) { return OneHot(26, 1); };
    l_table.m_tripleStart = [](int, int) { return OneHot(26, 2); };
    l_table.m_tripleMiddle = [](int, int) { return OneHot(26, 3); };
    WriteLoose("animal.ltr", BuildLtr(l_table));
    // Start tables that never give a letter.
    WriteLoose("familiar.ltr", BuildLtr(LetterTable{}));
    Publish();
    CQDNameGen l_gen;
    DrawCounter l_counter;
    EXPECT_TRUE(l_gen.GetRandomName(-1, 0).IsEmpty());
    EXPECT_GE(l_counter.m_nDraws, CQDNameGen::kMaxStarts);
    EXPECT_LE(l_counter.m_nDraws, kDrawsPerRequest);
    // A start table that never gives a letter costs one draw a start.
    l_counter.m_nDraws = 0;
    EXPECT_TRUE(l_gen.GetRandomName(-2, 0).IsEmpty());
    // The first draw of each start already fails to give a letter, so the draws equal the number
    // of starts exactly.
    EXPECT_EQ(l_counter.m_nDraws, CQDNameGen::kMaxStarts);
    EXPECT_NE(Log().find("gives no name"), std::string::npos);
}

TEST_F(NameGen, ApostropheAndHyphenComeFromTwentyEightLetterTables)
{
    // The extra weight of 4 applies to the middle tables alone. Each sign gets 4 of 34 parts
    // there, about 12 percent, while the first three letters stay a to z.
    WriteLoose("elff.ltr", OrdinaryLtr(4, 28, 4.0f));
    Publish();
    CQDNameGen l_gen;
    bool l_bApostrophe = false;
    bool l_bHyphen = false;
    for (int i = 0; i < 200; ++i) {
        const std::string l_sName = l_gen.GetRandomName(1, 1).CStr();
        ASSERT_TRUE(IsNameText(l_sName)) << l_sName;
        l_bApostrophe = l_bApostrophe || l_sName.find('\'') != std::string::npos;
        l_bHyphen = l_bHyphen || l_sName.find('-') != std::string::npos;
    }
    EXPECT_TRUE(l_bApostrophe);
    EXPECT_TRUE(l_bHyphen);
}

TEST_F(NameGen, LetterTablesWithAnotherHeaderOrTooFewBytesDoNotLoad)
{
    const std::string l_good = OrdinaryLtr(0, 28);
    // Each of the 1 + 28 + 784 groups has three tables of 28 four-byte numbers, which gives 273177
    // bytes with the 9-byte header.
    EXPECT_EQ(l_good.size(), 9u + 12u * 28u * (1u + 28u + 784u));
    std::string l_longer = l_good + "trailing bytes are ignored";
    std::string l_version = l_good;
    // Index 7 is the last digit of the version, so V1.0 becomes V1.1.
    l_version[7] = '1';
    std::string l_tooMany = l_good;
    l_tooMany[8] = 29;
    const struct {
        const char* m_pName;
        std::string m_bytes;
        bool m_bLoads;
    } l_aCases[] = {
        {"exact", l_good, true},
        {"longer", l_longer, true},
        {"one byte short", l_good.substr(0, l_good.size() - 1), false},
        {"V1.1", l_version, false},
        {"29 letters", l_tooMany, false},
        {"no letters", std::string("LTR V1.0\0", 9), false},
        {"header only", "LTR V1.", false},
    };
    int l_nIndex = 0;
    for (const auto& l_case : l_aCases) {
        WriteLoose("t" + std::to_string(l_nIndex++) + ".ltr", l_case.m_bytes);
    }
    Publish();
    // Both loops count from 0, so each case meets its own file again under the same name.
    l_nIndex = 0;
    for (const auto& l_case : l_aCases) {
        CQDNameGen l_gen;
        EXPECT_EQ(l_gen.LoadTable(CTavString(("t" + std::to_string(l_nIndex++)).c_str())), l_case.m_bLoads ? 1 : 0)
            << l_case.m_pName;
        // A generator whose table did not load must return an empty name when asked for one.
        EXPECT_EQ(!l_gen.GenerateName().IsEmpty(), l_case.m_bLoads) << l_case.m_pName;
    }
}

}  // namespace qdnamegen_test
