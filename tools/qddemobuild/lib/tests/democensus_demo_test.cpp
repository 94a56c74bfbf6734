#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "democensus_fixture.h"

namespace qdv::demobuild {
namespace democensus_demo_test {

// Every name the client loads by name is in the demo installation (with the item icons and
// portraits it names from the module's data), and every resource named in its code is listed in a
// `.needs` file, so that the demo build itself stops when one goes missing. The list
// of what is missing is also written to /tmp/census/missing.txt.
TEST(DemoInstallation, EveryResourceTheClientLoadsByNameIsThere)
{
    const BuiltDemo l_demo;
    ASSERT_TRUE(l_demo.Built()) << l_demo.FirstError();
    const std::vector<CensusName> l_census = ScanClientSources(QDV_SOURCE_DIR);
    ASSERT_FALSE(l_census.empty());
    // The names the module's items and creatures make from the rules tables are looked up too.
    const std::filesystem::path l_data = std::filesystem::path(QDV_SOURCE_DIR) / "data";
    const std::vector<CensusName> l_fromTables = ScanModuleTableNames(l_data / "demo" / "module", l_data / "rules");
    ASSERT_FALSE(l_fromTables.empty());
    std::vector<CensusName> l_everything = l_census;
    l_everything.insert(l_everything.end(), l_fromTables.begin(), l_fromTables.end());
    const std::vector<CensusName> l_missing = MissingFromInstallation(l_everything, l_demo.Installation());
    const std::vector<CensusName> l_unlisted =
        MissingFromNeeds(l_census, std::filesystem::path(QDV_SOURCE_DIR) / "data" / "demo" / "gui");
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/missing.txt", std::ios::trunc);
    l_out << CensusReport(l_missing);
    EXPECT_TRUE(l_missing.empty()) << l_missing.size() << " of " << l_everything.size()
                                   << " names the client loads are not in the demo installation:\n"
                                   << CensusReport(l_missing);
    EXPECT_TRUE(l_unlisted.empty()) << l_unlisted.size() << " resources the client loads are in no .needs list:\n"
                                    << CensusReport(l_unlisted);
}

// No number a program's code asks the talk table for (the client's, the servers', the editor's,
// the tools') is one the rules data gives to a rules text (a name, description or message a 2DA
// cell names): the program would show that text instead of its own.
TEST(DemoInstallation, NoTextNumberOfAProgramIsARulesText)
{
    const std::filesystem::path l_source = QDV_SOURCE_DIR;
    const std::vector<CensusName> l_uses = ScanProgramTextUses(l_source);
    ASSERT_FALSE(l_uses.empty());
    ASSERT_FALSE(RulesTextCells(l_source / "data" / "rules").empty());
    const std::vector<TextClash> l_clashes = ClientRulesTextClashes(l_uses, l_source / "data" / "rules");
    // The uses are written to /tmp/census/text-uses.txt for whoever moves a text.
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/text-uses.txt", std::ios::trunc);
    l_out << CensusReport(l_uses);
    std::string l_sReport;
    for (const TextClash& r_clash : l_clashes) {
        l_sReport += ClashLine(r_clash) + "\n";
    }
    EXPECT_TRUE(l_clashes.empty()) << l_clashes.size() << " uses of program texts are rules texts:\n" << l_sReport;
}

// The numbers a program or the data names on purpose without words of their own, each with why.
const std::map<uint32_t, const char*> kTextsWithoutWords = {
};

// Every talk-table number the programs' code names (the client's, the servers', the module
// editor's and the tools') and every one the data names (the rules tables' text columns, the
// layouts' and GFF texts' text fields, the scripts) has words in the demo installation's talk
// table. The list is also written to /tmp/census/texts-without-words.txt.
TEST(EveryTextHasWords, InTheDemoInstallation)
{
    const BuiltDemo l_demo;
    ASSERT_TRUE(l_demo.Built()) << l_demo.FirstError();
    const std::filesystem::path l_source = QDV_SOURCE_DIR;
    std::vector<CensusName> l_references = ScanProgramTextUses(l_source);
    const size_t l_nInCode = l_references.size();
    const std::vector<CensusName> l_inData = ScanDataTextReferences(l_source / "data");
    // Each kind of place is found: a scan that finds none of one has gone blind.
    ASSERT_GT(l_nInCode, 1000u);
    ASSERT_TRUE(std::any_of(l_inData.begin(), l_inData.end(), [](const CensusName& a_name) {
        return a_name.where.find(".2da:") != std::string::npos;
    }));
    ASSERT_TRUE(std::any_of(l_inData.begin(), l_inData.end(), [](const CensusName& a_name) {
        return a_name.where.find(".gui:") != std::string::npos;
    }));
    l_references.insert(l_references.end(), l_inData.begin(), l_inData.end());
    std::vector<CensusName> l_missing;
    for (CensusName& r_name : MissingFromInstallation(l_references, l_demo.Installation())) {
        if (kTextsWithoutWords.count(static_cast<uint32_t>(std::stoul(r_name.name))) == 0) {
            l_missing.push_back(std::move(r_name));
        }
    }
    std::error_code l_error;
    std::filesystem::create_directories("/tmp/census", l_error);
    std::ofstream l_out("/tmp/census/texts-without-words.txt", std::ios::trunc);
    l_out << CensusReport(l_missing);
    EXPECT_TRUE(l_missing.empty()) << l_missing.size() << " of " << l_references.size()
                                   << " text references have no words in the demo installation:\n"
                                   << CensusReport(l_missing);
}

// The tools' own texts (data/tools/dialog.txt) ship for the launcher and the configuration
// program only: the installations the game, the servers and the editor are tested in leave them
// out. A number that the others name and that only the tools' texts give words shows blank
// there, or shows the tools' words in their place (the inventory editor's last page tab read
// "Performance"). Every reference outside the tools' own folder has words in another source.
TEST(EveryTextHasWords, InTheTextsOfItsOwnProgram)
{
    const std::filesystem::path l_source = QDV_SOURCE_DIR;
    std::vector<CensusName> l_references = ScanProgramTextUses(l_source);
    const std::vector<CensusName> l_inData = ScanDataTextReferences(l_source / "data");
    l_references.insert(l_references.end(), l_inData.begin(), l_inData.end());
    const std::string l_sToolsTexts = "tools/dialog.txt:";
    std::set<uint32_t> l_worded;
    bool l_bToolsRead = false;
    for (const SourceText& r_text : ReadTextSources(l_source / "data")) {
        const bool l_bTools = r_text.where.compare(0, l_sToolsTexts.size(), l_sToolsTexts) == 0;
        l_bToolsRead = l_bToolsRead || l_bTools;
        if (!l_bTools && r_text.text.find_first_not_of(' ') != std::string::npos) {
            l_worded.insert(r_text.strRef);
        }
    }
    ASSERT_TRUE(l_bToolsRead) << "the tools' texts were not read";
    // The editor's caption tables are followed row by row: the inventory editor's last page tab.
    ASSERT_TRUE(std::any_of(l_references.begin(), l_references.end(), [](const CensusName& a_name) {
        return a_name.name == "1592" && a_name.where.rfind("qdtoolset/objectdialogs/qdtinventory.cpp:", 0) == 0;
    })) << "the inventory editor's caption table was not followed";
    std::string l_sReport;
    size_t l_nMissing = 0;
    for (const CensusName& r_name : l_references) {
        if (r_name.where.rfind("utilities/", 0) == 0 || r_name.name.empty() ||
            r_name.name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (l_worded.count(static_cast<uint32_t>(std::stoul(r_name.name))) == 0) {
            ++l_nMissing;
            l_sReport += CensusLine(r_name) + "\n";
        }
    }
    EXPECT_EQ(l_nMissing, 0u) << l_nMissing << " text references outside the tools have words only in the tools' texts "
                              << "(or none):\n" << l_sReport;
}

// No two of the text sources the talk table is merged from (the rules', the compiler's messages,
// the dedicated server's, the module editor's, the tools' and the GUI's) give one number different
// words: whichever came last would show its words in the other's place.
TEST(TextNumbersUnique, AcrossTheTextSourcesOfTheTalkTable)
{
    const std::vector<SourceText> l_texts = ReadTextSources(std::filesystem::path(QDV_SOURCE_DIR) / "data");
    // The sources are all found: the rules', the compiler's, the other programs' and the GUI's.
    for (const char* l_pSource : {"rules/dialog.txt:", "rules/scripterrors.txt:", "host/dialog.txt:",
                                  "toolset/dialog.txt:", "tools/dialog.txt:", ".texts:"}) {
        EXPECT_TRUE(std::any_of(l_texts.begin(), l_texts.end(), [&](const SourceText& a_text) {
            return a_text.where.find(l_pSource) != std::string::npos;
        })) << "no texts from " << l_pSource;
    }
    std::string l_sReport;
    const std::vector<std::string> l_clashes = TextNumberClashes(l_texts);
    for (const std::string& r_sClash : l_clashes) {
        l_sReport += r_sClash + "\n";
    }
    EXPECT_TRUE(l_clashes.empty()) << l_clashes.size() << " numbers have different words in two places:\n" << l_sReport;
}

}  // namespace democensus_demo_test
}  // namespace qdv::demobuild
