// Every 2DA table and column the programs read ships under data/, and every column read holds a
// value in at least one row: the scanner (testsupport/twodareads.h) finds the reads in server/,
// client/, game/, qdtoolset/ and utilities/; this test holds them against the shipped tables.
//
// Three lists below say what it does not hold yet:
//   kComputedReads  reads whose table or column is chosen at run time, with the reason;
//   kKnownGaps      tables and columns that are still placeholders in our rules data (to be
//                   filled by the second part of the rules data; the list only shrinks);
//   kItemTables     the tables that must never be in kKnownGaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>

#include "tavbase/twoda.h"
#include "testsupport/rulesfixture.h"
#include "testsupport/twodareads.h"

namespace rulesdatacolumns_test {

namespace fs = std::filesystem;
using qdv::test::TwoDARead;

std::string Lower(std::string a_s)
{
    std::transform(a_s.begin(), a_s.end(), a_s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return a_s;
}

// A read the scanner cannot follow because its table or column is chosen at run time. Matched by
// file and by the text of the table (or column) expression as written.
struct ComputedRead {
    const char* m_pFile;
    const char* m_pExpression;
    const char* m_pReason;
};

const ComputedRead kComputedReads[] = {
#include "rulesdatacolumns_computed.inc"
};

// Placeholder tables and columns of the rules data not yet designed: "table" alone for a whole
// table, "table.column" for one column.
struct KnownGap {
    const char* m_pWhat;
    const char* m_pReason;
};

const KnownGap kKnownGaps[] = {
#include "rulesdatacolumns_gaps.inc"
};

bool IsItemTable(const std::string& a_sTable)
{
    return a_sTable == "itemprops" || a_sTable == "itempropdef" || a_sTable.rfind("iprp_", 0) == 0 || a_sTable == "armor" ||
           a_sTable == "baseitems" || a_sTable == "itemvalue" || a_sTable.rfind("itmwiz", 0) == 0;
}

std::string SourceRoot()
{
    return fs::path(qdv::test::RulesDataFolder()).parent_path().parent_path().string();
}

// Every table under data/, by lower-case name.
std::map<std::string, std::unique_ptr<C2DA>> ShippedTables()
{
    std::map<std::string, std::unique_ptr<C2DA>> l_tables;
    for (const fs::directory_entry& l_entry : fs::recursive_directory_iterator(fs::path(SourceRoot()) / "data")) {
        if (!l_entry.is_regular_file() || Lower(l_entry.path().extension().string()) != ".2da") {
            continue;
        }
        std::ifstream l_in(l_entry.path(), std::ios::binary);
        std::ostringstream l_text;
        l_text << l_in.rdbuf();
        const std::string l_sText = l_text.str();
        auto l_pTable = std::make_unique<C2DA>();
        if (l_sText.size() >= CRes2DA::kHeaderSize) {
            l_pTable->Load2DArrayFromText(l_sText.data() + CRes2DA::kHeaderSize, static_cast<uint32_t>(l_sText.size() - CRes2DA::kHeaderSize));
        }
        l_tables[Lower(l_entry.path().stem().string())] = std::move(l_pTable);
    }
    return l_tables;
}

bool ColumnHasValue(const C2DA& a_table, const std::string& a_sColumn)
{
    const int32_t l_nColumn = a_table.GetColumnIndex(CTavString(a_sColumn.c_str()));
    for (int32_t r = 0; l_nColumn >= 0 && r < a_table.m_nNumRows; ++r) {
        CTavString l_sCell;
        if (a_table.GetCTavStringEntry(r, l_nColumn, l_sCell) != 0) {
            return true;
        }
    }
    return false;
}

class RulesDataColumns : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_reads = new std::vector<TwoDARead>(
            qdv::test::ScanTwoDAReads(SourceRoot(), {"server", "client", "game", "qdtoolset", "utilities", "libsource"}));
    }
    static void TearDownTestSuite()
    {
        delete s_reads;
        s_reads = nullptr;
    }
    static std::vector<TwoDARead>* s_reads;
};

std::vector<TwoDARead>* RulesDataColumns::s_reads = nullptr;

const ComputedRead* FindComputed(const TwoDARead& a_read)
{
    for (const ComputedRead& l_computed : kComputedReads) {
        if (a_read.m_sFile == l_computed.m_pFile &&
            (a_read.m_sTableExpression == l_computed.m_pExpression || a_read.m_sColumnExpression == l_computed.m_pExpression)) {
            return &l_computed;
        }
    }
    return nullptr;
}

const KnownGap* FindGap(const std::string& a_sTable, const std::string& a_sColumn)
{
    for (const KnownGap& l_gap : kKnownGaps) {
        const std::string l_sWhat = Lower(l_gap.m_pWhat);
        if (l_sWhat == a_sTable || (!a_sColumn.empty() && l_sWhat == a_sTable + "." + a_sColumn)) {
            return &l_gap;
        }
    }
    return nullptr;
}

// The scanner finds the reads of the programs: many, and among them ones through each way of
// reaching a table (a member of the rules' set, a literal name, a wrapper, a named cost table).
TEST_F(RulesDataColumns, TheScannerFindsTheReadsOfThePrograms)
{
    ASSERT_GT(s_reads->size(), 500u);
    auto l_found = [&](const char* a_pTable, const char* a_pColumn) {
        return std::any_of(s_reads->begin(), s_reads->end(), [&](const TwoDARead& r) {
            return (r.m_tables.count(a_pTable) != 0 || r.m_indirect.count(a_pTable) != 0) && r.m_columns.count(a_pColumn) != 0;
        });
    };
    EXPECT_TRUE(l_found("armor", "dexbonus"));
    EXPECT_TRUE(l_found("itempropdef", "subtyperesref"));
    EXPECT_TRUE(l_found("baseitems", "numdice"));
    EXPECT_TRUE(l_found("iprp_costtable.name", "cost"));
    EXPECT_TRUE(l_found("feat", "label"));
}

// Every read is followed to its table and column, or listed with the reason it cannot be.
TEST_F(RulesDataColumns, EveryReadIsFollowedOrListed)
{
    std::ostringstream l_unlisted;
    int l_nUnlisted = 0;
    for (const TwoDARead& l_read : *s_reads) {
        if (!l_read.m_sUnresolved.empty() && FindComputed(l_read) == nullptr) {
            ++l_nUnlisted;
            // In the form of the list's entries, to copy once the reason is checked.
            const bool l_bTable = l_read.m_sUnresolved.rfind("table:", 0) == 0;
            l_unlisted << "  {\"" << l_read.m_sFile << "\", R\"(" << (l_bTable ? l_read.m_sTableExpression : l_read.m_sColumnExpression)
                       << ")\", \"" << l_read.m_sUnresolved << "\"},  // line " << l_read.m_nLine << "\n";
        }
    }
    EXPECT_EQ(l_nUnlisted, 0) << "reads neither followed nor listed in rulesdatacolumns_computed.inc:\n" << l_unlisted.str();
}

// Every table and column read ships, and every column read has a value in some row.
TEST_F(RulesDataColumns, EveryTableAndColumnReadShipsWithValues)
{
    const auto l_tables = ShippedTables();
    std::map<std::string, std::set<std::string>> l_faults;  // fault -> sites
    std::set<std::string> l_gapsUsed;
    auto l_check = [&](const std::string& a_sTable, const TwoDARead& a_read) {
        const std::string l_sSite = a_read.m_sFile + ":" + std::to_string(a_read.m_nLine);
        const auto it = l_tables.find(a_sTable);
        if (it == l_tables.end() || it->second->m_nNumColumns <= 0) {
            if (const KnownGap* l_pGap = FindGap(a_sTable, "")) {
                l_gapsUsed.insert(l_pGap->m_pWhat);
            } else {
                l_faults["table " + a_sTable + " is not shipped"].insert(l_sSite);
            }
            return;
        }
        const C2DA& l_table = *it->second;
        for (const std::string& l_sColumn : a_read.m_columns) {
            const int32_t l_nColumn = l_table.GetColumnIndex(CTavString(l_sColumn.c_str()));
            if (ColumnHasValue(l_table, l_sColumn)) {
                continue;
            }
            if (const KnownGap* l_pGap = FindGap(a_sTable, l_sColumn)) {
                l_gapsUsed.insert(l_pGap->m_pWhat);
                continue;
            }
            l_faults[a_sTable + "." + l_sColumn + (l_nColumn < 0 ? " is not shipped" : " is empty in every row")].insert(l_sSite);
        }
    };
    for (const TwoDARead& l_read : *s_reads) {
        if (!l_read.m_sUnresolved.empty()) {
            continue;
        }
        for (const std::string& l_sTable : l_read.m_tables) {
            l_check(l_sTable, l_read);
        }
        for (const std::string& l_sIndirect : l_read.m_indirect) {
            // Every table that column names: the cost tables that IPRP_COSTTABLE lists, say.
            const size_t l_nDot = l_sIndirect.find('.');
            const std::string l_sOwner = l_sIndirect.substr(0, l_nDot);
            const auto it = l_tables.find(l_sOwner);
            if (it == l_tables.end()) {
                l_faults["table " + l_sOwner + " is not shipped"].insert(l_read.m_sFile);
                continue;
            }
            // The tables that column names (the cost tables IPRP_COSTTABLE lists, say) differ in
            // their columns: each column read must ship with values in one of them at least.
            const CTavString l_sColumn(l_sIndirect.substr(l_nDot + 1).c_str());
            std::set<std::string> l_named;
            for (int32_t r = 0; r < it->second->m_nNumRows; ++r) {
                CTavString l_sName;
                if (it->second->GetCTavStringEntry(r, l_sColumn, l_sName)) {
                    l_named.insert(Lower(l_sName.CStr()));
                }
            }
            for (const std::string& l_sColumnRead : l_read.m_columns) {
                const bool l_bSomewhere = std::any_of(l_named.begin(), l_named.end(), [&](const std::string& a_sTable) {
                    const auto t = l_tables.find(a_sTable);
                    return t != l_tables.end() && ColumnHasValue(*t->second, l_sColumnRead);
                });
                const KnownGap* l_pGap = l_bSomewhere ? nullptr : FindGap(l_sIndirect, l_sColumnRead);
                if (l_pGap != nullptr) {
                    l_gapsUsed.insert(l_pGap->m_pWhat);
                } else if (!l_bSomewhere) {
                    l_faults["no table named by " + l_sIndirect + " has a value in " + l_sColumnRead].insert(
                        l_read.m_sFile + ":" + std::to_string(l_read.m_nLine));
                }
            }
            for (const std::string& l_sTable : l_named) {
                if (l_tables.count(l_sTable) == 0 && FindGap(l_sTable, "") == nullptr) {
                    l_faults["table " + l_sTable + " (named by " + l_sIndirect + ") is not shipped"].insert(l_read.m_sFile);
                }
            }
        }
    }
    std::ostringstream l_report;
    for (const auto& [l_sFault, l_sites] : l_faults) {
        l_report << "  " << l_sFault << " (read at " << *l_sites.begin() << (l_sites.size() > 1 ? " and more" : "") << ")\n";
    }
    EXPECT_TRUE(l_faults.empty()) << l_faults.size() << " faults:\n" << l_report.str();
    // A gap that is filled now should leave the list; say so without failing, so that filling a
    // table in another change does not break this one.
    for (const KnownGap& l_gap : kKnownGaps) {
        if (l_gapsUsed.count(l_gap.m_pWhat) == 0) {
            std::cout << "known gap no longer needed, remove it from the list: " << l_gap.m_pWhat << "\n";
        }
    }
}

// A table is found by its resource name, which holds 16 letters at most: a longer file name is a
// table no program can load.
TEST_F(RulesDataColumns, EveryShippedTableHasAResourceName)
{
    for (const auto& [l_sName, l_pTable] : ShippedTables()) {
        EXPECT_LE(l_sName.size(), 16u) << l_sName;
    }
}

// The item tables are complete: none of them is a known gap.
TEST_F(RulesDataColumns, NoItemTableIsAKnownGap)
{
    for (const KnownGap& l_gap : kKnownGaps) {
        const std::string l_sWhat = Lower(l_gap.m_pWhat);
        EXPECT_FALSE(IsItemTable(l_sWhat.substr(0, l_sWhat.find('.')))) << l_gap.m_pWhat;
    }
}

}  // namespace rulesdatacolumns_test

namespace rulesdatacolumns_scanner_test {

using qdv::test::ScanTwoDAReadsInTexts;
using qdv::test::SourceText;
using qdv::test::TwoDARead;

// Each way the code reaches a table, in a small source of its own: the scanner must name the table
// and column, or say it could not.
struct ScannerCase {
    const char* m_pName;
    const char* m_pSource;
    const char* m_pTable;  // "" when the read must stay unresolved
    const char* m_pColumn;
};

const char* const kHeader =
    "namespace RulesTable {\nint32_t Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn);\n}\n";
const char* const kWrapper =
    "#include \"rulestable.h\"\nnamespace RulesTable {\nint32_t Int(const C2DA& a_table, int32_t a_nRow, const char* a_pColumn)\n"
    "{\n    int32_t l_nValue = 0;\n    a_table.GetINTEntry(a_nRow, CTavString(a_pColumn), l_nValue);\n    return l_nValue;\n}\n}\n";

const ScannerCase kScannerCases[] = {
    {"MemberOfTheSet", "const NamedTable k[] = {{\"Armor\", &CQDTwoDimArrays::m_pArmor, kAlways}};\n"
                       "void F(CQDTwoDimArrays* a_p)\n{\n    a_p->m_pArmor->GetINTEntry(1, CTavString(\"DEXBONUS\"), x);\n}\n",
     "armor", "dexbonus"},
    {"LocalWithLiteralName", "void F()\n{\n    C2DA l_t{CResRef(\"baseitems\")};\n    l_t.GetFLOATEntry(0, CTavString(\"TenthLBS\"), f);\n}\n",
     "baseitems", "tenthlbs"},
    {"WrapperAcrossFiles", "#include \"rulestable.h\"\nvoid F(const C2DA& a_x)\n{\n    auto l_p = RulesTable::Load(\"feat\");\n"
                           "    RulesTable::Int(*l_p, 2, \"Category\");\n}\n",
     "feat", "category"},
    {"LambdaCapturingTheTable", "#include \"rulestable.h\"\nvoid Row(const C2DA& a_table, int32_t a_nRow)\n{\n"
                                "    auto l_byte = [&](const char* a_pColumn) { return RulesTable::Int(a_table, a_nRow, a_pColumn); };\n"
                                "    l_byte(\"NumDice\");\n}\nvoid G()\n{\n    C2DA l_t{CResRef(\"baseitems\")};\n    Row(l_t, 1);\n}\n",
     "baseitems", "numdice"},
    {"TableNamedByACell", "void F()\n{\n    C2DA l_c{CResRef(\"classes\")};\n    CTavString l_s;\n"
                          "    l_c.GetCTavStringEntry(0, CTavString(\"FeatsTable\"), l_s);\n    C2DA l_f{CResRef(l_s)};\n"
                          "    l_f.GetINTEntry(0, CTavString(\"FeatIndex\"), n);\n}\n",
     "classes.featstable", "featindex"},
    {"ColumnChosenAtRunTime", "void F(const CTavString& a_s)\n{\n    C2DA l_t{CResRef(\"keymap\")};\n"
                              "    l_t.GetINTEntry(0, CTavString(LanguageColumn(a_s)), n);\n}\n",
     "", ""},
};

// A case prints as its name, so that the listing of the test program reads the same every run.
void PrintTo(const ScannerCase& a_case, std::ostream* a_pOut)
{
    *a_pOut << a_case.m_pName;
}

class RulesDataColumnsScanner : public ::testing::TestWithParam<ScannerCase> {};

TEST_P(RulesDataColumnsScanner, FollowsTheReadToItsTableAndColumn)
{
    const ScannerCase& c = GetParam();
    const std::vector<TwoDARead> l_reads =
        ScanTwoDAReadsInTexts({{"game/rules/rulestable.h", kHeader}, {"game/rules/rulestable.cpp", kWrapper}, {"x/case.cpp", c.m_pSource}});
    std::vector<TwoDARead> l_mine;
    std::copy_if(l_reads.begin(), l_reads.end(), std::back_inserter(l_mine), [](const TwoDARead& r) { return r.m_sFile == "x/case.cpp"; });
    // The read of the case is its last (a table named by a cell reads that cell first).
    ASSERT_FALSE(l_mine.empty());
    const TwoDARead& r = l_mine.back();
    if (std::string(c.m_pTable).empty()) {
        EXPECT_FALSE(r.m_sUnresolved.empty());
        return;
    }
    EXPECT_EQ(r.m_sUnresolved, "");
    EXPECT_TRUE(r.m_tables.count(c.m_pTable) != 0 || r.m_indirect.count(c.m_pTable) != 0) << c.m_pTable;
    EXPECT_EQ(r.m_columns, std::set<std::string>{c.m_pColumn});
}

INSTANTIATE_TEST_SUITE_P(Ways, RulesDataColumnsScanner, ::testing::ValuesIn(kScannerCases),
                         [](const ::testing::TestParamInfo<ScannerCase>& a_info) { return std::string(a_info.param.m_pName); });

}  // namespace rulesdatacolumns_scanner_test

namespace rulesdatarows_test {

namespace fs = std::filesystem;
using rulesdatacolumns_test::Lower;
using rulesdatacolumns_test::ShippedTables;
using rulesdatacolumns_test::SourceRoot;

// A row some program or script names by a constant: where, the constant, its table and row.
struct NamedRow {
    std::string m_sWhere;
    std::string m_sConstant;
    std::string m_sTable;
    int32_t m_nRow = 0;
};

// The kinds of constant that name a row, by the name's prefix: "kFeat..." in the code,
// "FEAT_..." in the scripts' header.
struct RowKind {
    const char* m_pCode;
    const char* m_pScript;
    const char* m_pTable;
};
const RowKind kRowKinds[] = {
    {"Feat", "FEAT_", "feat"},           {"Skill", "SKILL_", "skills"},          {"BaseItem", "BASE_ITEM_", "baseitems"},
    {"Spell", "SPELL_", "spells"},       {"Visual", "VFX_", "visualeffects"},    {"Appearance", "APPEARANCE_TYPE_", "appearance"},
    {"Trap", "TRAP_BASE_TYPE_", "traps"}, {"Placeable", "PLACEABLE_", "placeables"}, {"Class", "CLASS_TYPE_", "classes"},
    {"Race", "RACIAL_TYPE_", "racialtypes"}, {"Gender", "GENDER_", "gender"},
};

// A row the code or a script names that our rules data does not have yet, with the reason.
struct MissingRow {
    const char* m_pRow;  // "table.row"
    const char* m_pReason;
};
const MissingRow kMissingRows[] = {
#include "rulesdatarows_missing.inc"
};

std::string ReadText(const fs::path& a_path)
{
    std::ifstream l_in(a_path, std::ios::binary);
    std::ostringstream l_text;
    l_text << l_in.rdbuf();
    return l_text.str();
}

// Finds the constants: in the programs' sources (not their tests) "constexpr <integer> k<Kind>Name = N;",
// a name going on in capitals (kSkills, a count, is not a row); in the scripts under data/ the
// header's "int <KIND>NAME = N;".
std::vector<NamedRow> FindNamedRows(const std::vector<std::pair<std::string, std::string>>& a_sources)
{
    std::vector<NamedRow> l_rows;
    const std::regex l_code(R"(constexpr\s+(?:u?int(?:8|16|32)_t|int)\s+(k\w+)\s*=\s*(\d+)\s*;)");
    const std::regex l_script(R"(^\s*int\s+([A-Z][A-Z0-9_]*)\s*=\s*(\d+)\s*;)", std::regex::multiline);
    for (const auto& [l_sPath, l_sText] : a_sources) {
        const bool l_bScript = Lower(fs::path(l_sPath).extension().string()) == ".nss";
        const std::regex& l_pattern = l_bScript ? l_script : l_code;
        for (auto it = std::sregex_iterator(l_sText.begin(), l_sText.end(), l_pattern); it != std::sregex_iterator(); ++it) {
            const std::string l_sName = (*it)[1].str();
            const std::string l_sNumber = (*it)[2].str();
            for (const RowKind& l_kind : kRowKinds) {
                const std::string l_sPrefix = l_bScript ? std::string(l_kind.m_pScript) : "k" + std::string(l_kind.m_pCode);
                const bool l_bNamed = l_sName.rfind(l_sPrefix, 0) == 0 && l_sName.size() > l_sPrefix.size() &&
                                      (l_bScript || std::isupper(static_cast<unsigned char>(l_sName[l_sPrefix.size()])) != 0);
                if (l_bNamed) {
                    l_rows.push_back({l_sPath, l_sName, l_kind.m_pTable, l_sNumber.size() > 6 ? -1 : std::stoi(l_sNumber)});
                    break;
                }
            }
        }
    }
    return l_rows;
}

std::vector<std::pair<std::string, std::string>> ProgramAndScriptSources()
{
    std::vector<std::pair<std::string, std::string>> l_sources;
    const fs::path l_root(SourceRoot());
    for (const char* l_pFolder : {"server", "client", "game", "qdtoolset", "utilities", "libsource", "data"}) {
        for (const fs::directory_entry& l_entry : fs::recursive_directory_iterator(l_root / l_pFolder)) {
            const std::string l_sExtension = Lower(l_entry.path().extension().string());
            const std::string l_sRelative = fs::relative(l_entry.path(), l_root).generic_string();
            if (!l_entry.is_regular_file() || l_sRelative.find("/tests/") != std::string::npos ||
                (l_sExtension != ".cpp" && l_sExtension != ".h" && l_sExtension != ".nss")) {
                continue;
            }
            l_sources.emplace_back(l_sRelative, ReadText(l_entry.path()));
        }
    }
    return l_sources;
}

const MissingRow* FindMissing(const std::string& a_sRow)
{
    for (const MissingRow& l_missing : kMissingRows) {
        if (a_sRow == l_missing.m_pRow) {
            return &l_missing;
        }
    }
    return nullptr;
}

// The finder takes the constants that name rows and leaves counts and other numbers.
TEST(RulesDataRowsFinder, TakesRowConstantsOfCodeAndScriptsOnly)
{
    const std::vector<NamedRow> l_rows = FindNamedRows({
        {"server/a.cpp", "constexpr uint16_t kFeatToughness = 10;\nstatic constexpr int kSkills = 28;\n"
                         "constexpr int32_t kBaseItemArmour = 16;\nconstexpr float kFeatScale = 2.0f;\n"
                         "constexpr int32_t kVisualDiseasePoison = 84;\nconstexpr int32_t kMaxFeats = 3;\n"},
        {"data/rules/qdscript.nss", "int FEAT_DODGE = 3;\nint TRUE = 1;\nint RACIAL_TYPE_GOBLIN = 8;\n"},
    });
    std::set<std::string> l_found;
    for (const NamedRow& r : l_rows) {
        l_found.insert(r.m_sConstant + ">" + r.m_sTable + "." + std::to_string(r.m_nRow));
    }
    EXPECT_EQ(l_found, (std::set<std::string>{"kFeatToughness>feat.10", "kBaseItemArmour>baseitems.16",
                                              "kVisualDiseasePoison>visualeffects.84", "FEAT_DODGE>feat.3",
                                              "RACIAL_TYPE_GOBLIN>racialtypes.8"}));
}

// A row that is more than padding: some cell beside its label holds a value (the tables fill the
// gaps before a high row with rows of "****").
bool RowHasValues(const C2DA& a_table, int32_t a_nRow)
{
    for (int32_t c = 1; c < a_table.m_nNumColumns; ++c) {
        CTavString l_sCell;
        if (a_table.GetCTavStringEntry(a_nRow, c, l_sCell) != 0 && !l_sCell.IsEmpty()) {
            return true;
        }
    }
    return false;
}

// Every row the programs and the scripts name by a constant is a row of its shipped table with
// values of its own, or is listed in rulesdatarows_missing.inc with its reason (the lookups answer
// "no row" for those).
TEST(RulesDataRows, EveryRowNamedByAConstantShips)
{
    const auto l_tables = ShippedTables();
    const std::vector<NamedRow> l_rows = FindNamedRows(ProgramAndScriptSources());
    ASSERT_GT(l_rows.size(), 40u) << "the finder lost the constants";
    std::map<std::string, std::string> l_faults;
    std::set<std::string> l_listedUsed;
    for (const NamedRow& l_row : l_rows) {
        const std::string l_sRow = l_row.m_sTable + "." + std::to_string(l_row.m_nRow);
        const auto it = l_tables.find(l_row.m_sTable);
        const bool l_bShips = it != l_tables.end() && l_row.m_nRow >= 0 && l_row.m_nRow < it->second->m_nNumRows;
        if (l_bShips && RowHasValues(*it->second, l_row.m_nRow)) {
            continue;
        }
        if (FindMissing(l_sRow) != nullptr) {
            l_listedUsed.insert(l_sRow);
            continue;
        }
        l_faults.emplace(l_sRow, l_row.m_sConstant + " (" + l_row.m_sWhere + ")");
    }
    std::ostringstream l_report;
    for (const auto& [l_sRow, l_sWhere] : l_faults) {
        l_report << "    {\"" << l_sRow << "\", \"\"},  // " << l_sWhere << "\n";
    }
    EXPECT_TRUE(l_faults.empty()) << l_faults.size() << " rows named by constants that no shipped table has:\n" << l_report.str();
    for (const MissingRow& l_missing : kMissingRows) {
        if (l_listedUsed.count(l_missing.m_pRow) == 0) {
            std::cout << "listed missing row that ships now (or is no longer named), remove it: " << l_missing.m_pRow << "\n";
        }
    }
}

}  // namespace rulesdatarows_test
